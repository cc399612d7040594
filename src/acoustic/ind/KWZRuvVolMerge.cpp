// Merging the extruded domains at the junction nodes of the shell: the walk
// over the ends of the non-manifold edges, the classification of each
// junction node and the gathering of its side copies, then the strip of the
// shell and the check of the merged neighbourhoods for intersecting elements.
#include "KWZRuvVolMesh.h"

#include "KWZRuvMushroomProgressReporter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_set>
#include <utility>

namespace {

const double kMergePi = 3.14159265358979323846;

// The entry of a node- or edge-keyed table, or an empty value when the key
// is absent (the mesh's tables are read without inserting keys).
template <class Map>
const typename Map::mapped_type& mergeEntryOf(const Map& table, const typename Map::key_type& key)
{
    static const typename Map::mapped_type empty{};
    const auto found = table.find(key);
    return found == table.end() ? empty : found->second;
}

// Whether a junction edge has the two nodes of the given edge.
bool mergeSameNodes(const KWZEdgePtr& a, const KWZEdgePtr& b) { return a->SameNodes(*b); }

// Classification of junction.node and the gathering of its side copies;
// nonManifold holds the mesh's non-manifold edges.
void mergeGatherJunction(KWZRuvVolMesh& mesh, KWZRuvVolJunction& junction, KWZRuvVolProgressReporter* reporter,
                         double tol, const KWZEdgeHashSet& nonManifold)
{
    const KWZNodePtr& n = junction.node;
    const KWZVec3 pn = n->Position();
    const KWZEdgeHashSet& nEdges = mergeEntryOf(mesh.nodeEdges, n);
    const KWZDomainList nDomains = mergeEntryOf(mesh.nodeDomains, n);

    // Junction edges, in the iteration order of n's edge set.
    junction.junctionEdges.clear();
    for (const KWZEdgePtr& edge : nEdges)
        if (nonManifold.count(edge) != 0)
            junction.junctionEdges.push_back(edge);
    junction.foldFlag = 0;
    const KWZEdgeList& E = junction.junctionEdges;
    const std::size_t k = E.size();

    if (k <= 2) {
        // Plain junction: both copies of n and of its duplicates, per domain.
        for (const KWZDomainPtr& domain : nDomains) {
            const KWZNodePtr a = domain->GetSideANode(n);
            const KWZNodePtr b = domain->GetSideBNode(n);
            if (a && b) {
                junction.mergeList.push_back(a);
                junction.mergeList.push_back(b);
            }
            for (const KWZNodePtr& x : domain->GetNodeDuplicates(n)) {
                const KWZNodePtr xa = domain->GetSideANode(x);
                const KWZNodePtr xb = domain->GetSideBNode(x);
                if (xa && xb) {
                    junction.mergeList.push_back(xa);
                    junction.mergeList.push_back(xb);
                }
            }
        }
        // Fold test: two junction edges at an angle, two boundary edges of
        // which one lies nearly in their plane.
        if (k == 2 && !E[0]->IsCollinear(*E[1], tol)) {
            const KWZNIB3DPlane plane(pn, E[0]->GetOtherNode(n)->Position(), E[1]->GetOtherNode(n)->Position());
            int boundaryCount = 0;
            int nearCount = 0;
            for (const KWZEdgePtr& edge : nEdges) {
                if (mergeEntryOf(mesh.edgeElements, edge).size() != 1 || nonManifold.count(edge) != 0 ||
                    mesh.IsDuplicatedChainEdge(edge))
                    continue;
                ++boundaryCount;
                if (plane.Distance(edge->GetOtherNode(n)->Position(), tol) < 0.1 * edge->Length())
                    ++nearCount;
            }
            if (boundaryCount == 2 && nearCount >= 1)
                junction.foldFlag = 1;
        }
        return;
    }

    // Three or more junction edges: coplanar or corner junction.
    KWZNodeList others;
    others.reserve(k);
    for (const KWZEdgePtr& edge : E)
        others.push_back(edge->GetOtherNode(n));
    {
        const KWZVec3 c = KWZVecCross(KWZVecSub(others[1]->Position(), pn), KWZVecSub(others[0]->Position(), pn));
        if (std::fabs(c[0]) < 0.1 && std::fabs(c[1]) < 0.1 && std::fabs(c[2]) < 0.1)
            std::swap(others[1], others[2]);
    }
    bool coplanar = true;
    {
        const KWZVec3 normal =
            KWZVecCross(KWZVecSub(others[0]->Position(), pn), KWZVecSub(others[1]->Position(), pn));
        const double normalLength = KWZVecLength(normal);
        for (std::size_t j = 2; j < k; ++j) {
            const KWZVec3 v = KWZVecSub(others[j]->Position(), pn);
            const double denominator = normalLength * KWZVecLength(v);
            // A degenerate reference pair or a zero-length edge gives no
            // elevation.
            double s = denominator > 0.0 ? KWZVecDot(normal, v) / denominator : 0.0;
            s = std::clamp(s, -1.0, 1.0);
            const double elevation = std::asin(s);
            if (elevation > kMergePi / 12.0 || elevation < -kMergePi / 12.0)
                coplanar = false;
        }
    }

    // Weight of a junction edge: its elements and those of its chain edge
    // copies in every domain that holds it.
    std::vector<std::size_t> weights(k, 0);
    for (std::size_t i = 0; i < k; ++i) {
        std::size_t weight = mergeEntryOf(mesh.edgeElements, E[i]).size();
        for (const KWZDomainPtr& domain : KWZDomainList(mergeEntryOf(mesh.edgeDomains, E[i])))
            for (const KWZEdgePtr& copy : domain->GetChainEdgeDuplicates(E[i]))
                weight += mergeEntryOf(mesh.edgeElements, copy).size();
        weights[i] = weight;
    }
    std::size_t heaviest = 0;
    for (std::size_t i = 1; i < k; ++i)
        if (weights[i] > weights[heaviest])
            heaviest = i;

    if (!coplanar) {
        std::size_t chosen = heaviest;
        const auto tied = std::count(weights.begin(), weights.end(), weights[heaviest]);
        if (tied >= 2) {
            // Spread: the widest angle an edge makes with the other edges at
            // n (0 counting as pi); the narrowest spread wins.
            double bestSpread = 0.0;
            for (std::size_t i = 0; i < k; ++i) {
                const KWZVec3 end = E[i]->GetOtherNode(n)->Position();
                double spread = 0.0;
                bool first = true;
                for (const KWZEdgePtr& g : nEdges) {
                    if (mergeSameNodes(g, E[i]))
                        continue;
                    double angle = KWZRuvVolMesh::Angle(pn, end, g->GetOtherNode(n)->Position());
                    if (angle == 0.0)
                        angle = kMergePi;
                    if (first || angle > spread)
                        spread = angle;
                    first = false;
                }
                if (i == 0 || spread < bestSpread) {
                    bestSpread = spread;
                    chosen = i;
                }
            }
        }
        junction.cornerChosenEdge = E[chosen];
        const KWZVec3 kEnd = E[chosen]->GetOtherNode(n)->Position();
        // The copy nearer the chosen edge is merged, the other one goes far.
        auto sortPair = [&](const KWZNodePtr& a, const KWZNodePtr& b, double equalWithin) {
            const double angleA = KWZRuvVolMesh::Angle(pn, kEnd, a->Position());
            const double angleB = KWZRuvVolMesh::Angle(pn, kEnd, b->Position());
            if (std::fabs(angleA - angleB) < equalWithin) {
                junction.mergeList.push_back(a);
                junction.mergeList.push_back(b);
            } else if (angleA < angleB) {
                junction.mergeList.push_back(a);
                junction.farList.push_back(b);
            } else {
                junction.mergeList.push_back(b);
                junction.farList.push_back(a);
            }
        };
        for (const KWZDomainPtr& domain : nDomains) {
            const KWZNodePtr a = domain->GetSideANode(n);
            const KWZNodePtr b = domain->GetSideBNode(n);
            if (a && b)
                sortPair(a, b, 1e-7);
            else
                mesh.RaiseCase(13, reporter);
            for (const KWZNodePtr& x : domain->GetNodeDuplicates(n)) {
                const KWZNodePtr xa = domain->GetSideANode(x);
                const KWZNodePtr xb = domain->GetSideBNode(x);
                if (xa && xb)
                    sortPair(xa, xb, tol);
                else
                    mesh.RaiseCase(14, reporter);
            }
        }
        return;
    }

    // Coplanar junction: the copies that touch the heaviest junction edge's
    // family are merged, the others go to the side list.
    junction.coplanarChosenEdge = E[heaviest];
    const KWZEdgePtr& K = E[heaviest];
    KWZNodeList pairList;
    for (const KWZDomainPtr& domain : nDomains) {
        const KWZNodePtr a = domain->GetSideANode(n);
        const KWZNodePtr b = domain->GetSideBNode(n);
        if (a && b) {
            pairList.push_back(a);
            pairList.push_back(b);
        } else {
            mesh.RaiseCase(24, reporter);
        }
        for (const KWZNodePtr& x : domain->GetNodeDuplicates(n)) {
            const KWZNodePtr xa = domain->GetSideANode(x);
            const KWZNodePtr xb = domain->GetSideBNode(x);
            if (xa && xb) {
                pairList.push_back(xa);
                pairList.push_back(xb);
            } else {
                mesh.RaiseCase(23, reporter);
            }
        }
    }
    KWZEdgeList family{K};
    for (const KWZDomainPtr& domain : KWZDomainList(mergeEntryOf(mesh.edgeDomains, K)))
        for (const KWZEdgePtr& copy : domain->GetChainEdgeDuplicates(K))
            family.push_back(copy);
    for (const KWZNodePtr& p : pairList) {
        bool touches = false;
        const KWZDomainList pDomains = mergeEntryOf(mesh.nodeDomains, p);
        for (const KWZEdgePtr& g : KWZEdgeHashSet(mergeEntryOf(mesh.nodeEdges, p))) {
            for (const KWZDomainPtr& domain : pDomains) {
                for (const KWZEdgePtr& h : family)
                    if (domain->IsSideCopyOf(h, g)) {
                        touches = true;
                        break;
                    }
                if (touches)
                    break;
            }
            if (touches)
                break;
        }
        (touches ? junction.mergeList : junction.sideList).push_back(p);
    }
}

} // namespace

void KWZRuvVolMesh::GatherJunction(KWZRuvVolJunction& junction, KWZRuvVolProgressReporter* reporter, double tol)
{
    const KWZEdgeHashSet nonManifold(nonManifoldEdges.begin(), nonManifoldEdges.end());
    mergeGatherJunction(*this, junction, reporter, tol, nonManifold);
}

bool KWZRuvVolMesh::CheckMergedJunction(const KWZNodePtr& junctionNode, const KWZNodeSet& mergedNodes,
                                        KWZRuvVolProgressReporter* reporter, double tol)
{
    // The elements around the merged nodes, each with the last merged node
    // (in serial order) that it uses.
    std::map<KWZElementPtr, KWZNodePtr, KWZElementSerialLess> around;
    for (const KWZNodePtr& merged : mergedNodes)
        for (const KWZElementPtr& element : mergeEntryOf(nodeElements, merged))
            around[element] = merged;
    for (const auto& [a, ma] : around) {
        for (const auto& [b, mb] : around) {
            if (a == b || !a->Intersects(ma, *b, mb, tol))
                continue;
            if (reporter != nullptr) {
                char acLine[200];
                std::snprintf(acLine, sizeof acLine,
                              "  Merge failed for node %i. There are intersecting elements around this node. You "
                              "need to fix the mesh manually.\n",
                              junctionNode->hostId);
                reporter->ReportMessage(acLine);
                reporter->Flush();
            }
            intsNodes.push_back(junctionNode->hostId);
            return true;
        }
    }
    return false;
}

void KWZRuvVolMesh::MergeDomains(KWZRuvVolProgressReporter* reporter, double tol)
{
    // Junction nodes in serial order.
    KWZNodeSet junctionNodes;
    for (const KWZEdgePtr& edge : nonManifoldEdges) {
        junctionNodes.insert(edge->First());
        junctionNodes.insert(edge->Second());
    }

    const KWZEdgeHashSet nonManifold(nonManifoldEdges.begin(), nonManifoldEdges.end());

    std::vector<std::pair<KWZNodePtr, KWZNodeSet>> mergedJunctions;
    for (const KWZNodePtr& n : junctionNodes) {
        KWZRuvVolJunction junction;
        junction.node = n;
        mergeGatherJunction(*this, junction, reporter, tol, nonManifold);
        // A junction node without side copies is passed over; the walk goes on.
        if (junction.mergeList.empty())
            continue;
        BuildMergeRecords(junction, reporter);
        // Without a record nothing can be merged here: the junction node
        // keeps its side copies.
        if (junction.records.empty())
            continue;
        OrderAndGroupRecords(junction, reporter, tol);
        SubstituteMergedNodes(n, junction.records, reporter);
        KWZNodeSet result;
        for (const MergeRecord& record : junction.records)
            if (record.mergedNode)
                result.insert(record.mergedNode);
        if (!result.empty())
            mergedJunctions.emplace_back(n, std::move(result));
    }

    // Strip the shell: its nodes and edges, the unzipping copies, and the
    // shell elements at the front of the element list.
    for (const KWZNodePtr& node : originalNodes)
        nodes.erase(node);
    for (const KWZEdgePtr& edge : originalEdges)
        edges.erase(edge);
    std::unordered_set<const KWZNIB3DNode*> stripped;
    for (const KWZNodePtr& node : originalNodes)
        stripped.insert(node.get());
    for (const KWZDomainPtr& domain : domains) {
        for (const KWZNodePtr& node : domain->duplicateNodes) {
            nodes.erase(node);
            stripped.insert(node.get());
        }
        for (const KWZEdgePtr& edge : domain->duplicatedChainEdges)
            edges.erase(edge);
    }
    // The other edges that unzipping gave the shell's extra wings end at a
    // shell node or a copy of one too; left in the mesh they would stand as
    // boundary edges of stripped elements.
    for (auto it = edges.begin(); it != edges.end();) {
        if (stripped.count((*it)->First().get()) != 0 || stripped.count((*it)->Second().get()) != 0)
            it = edges.erase(it);
        else
            ++it;
    }
    const std::size_t shellCount = std::min(originalElements.size(), elements.size());
    elements.erase(elements.begin(), elements.begin() + static_cast<std::ptrdiff_t>(shellCount));

    // At most one report per junction.
    for (const auto& [junctionNode, mergedNodes] : mergedJunctions)
        CheckMergedJunction(junctionNode, mergedNodes, reporter, tol);
}
