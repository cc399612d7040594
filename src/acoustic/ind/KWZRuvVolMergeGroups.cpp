// Angular order and grouping of the side copies at a junction node: the
// records are sorted by their angle about the line from the junction node to
// a reference node, neighbours are merged in pairs (and, where touching side
// copies enclose a non-touching one, in triples), and the side copies of the
// far list and the side list receive merged nodes of their own.
#include "KWZRuvVolMesh.h"

#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace {

const double kGroupPi = 3.14159265358979323846;

KWZVec3 groupMidpoint(const KWZNodePtr& a, const KWZNodePtr& b)
{
    return KWZVecMul(KWZVecAdd(a->Position(), b->Position()), 0.5);
}

// Looks a key up without entering it into the table.
template <class Map, class Key>
const typename Map::mapped_type* groupFind(const Map& table, const Key& key)
{
    const auto it = table.find(key);
    return it == table.end() ? nullptr : &it->second;
}

bool groupSameNodes(const KWZEdgePtr& a, const KWZEdgePtr& b)
{
    return a && b && a->First() == b->First() && a->Second() == b->Second();
}

}  // namespace

void KWZRuvVolMesh::OrderAndGroupRecords(KWZRuvVolJunction& junction, KWZRuvVolProgressReporter* reporter, double tol)
{
    MergeRecordList& records = junction.records;
    const KWZNodePtr n = junction.node;
    const std::size_t m = records.size();
    // Without a record there is nothing to order or to merge, and the
    // junction node stays as it is (far and side lists included).
    if (m == 0 || !n)
        return;
    const KWZVec3 origin = n->Position();
    static const KWZEdgeHashSet kNoEdges;
    static const KWZDomainList kNoDomains;
    auto edgesAt = [this](const KWZNodePtr& node) -> const KWZEdgeHashSet& {
        const KWZEdgeHashSet* entry = node ? groupFind(nodeEdges, node) : nullptr;
        return entry ? *entry : kNoEdges;
    };
    auto domainsAt = [this](const KWZNodePtr& node) -> const KWZDomainList& {
        const KWZDomainList* entry = node ? groupFind(nodeDomains, node) : nullptr;
        return entry ? *entry : kNoDomains;
    };
    auto domainsOf = [this](const KWZEdgePtr& edge) -> const KWZDomainList& {
        const KWZDomainList* entry = edge ? groupFind(edgeDomains, edge) : nullptr;
        return entry ? *entry : kNoDomains;
    };

    // Reference: the first record lies at angle 0, its point1 spans the
    // reference plane with the axis from n to the reference node.
    records[0].angle = 0.0;
    KWZNodePtr p1 = records[0].point1;
    KWZNodePtr referenceNode;
    if (junction.cornerChosenEdge) {
        referenceNode = junction.cornerChosenEdge->GetOtherNode(n);
    } else if (junction.coplanarChosenEdge) {
        referenceNode = junction.coplanarChosenEdge->GetOtherNode(n);
    } else {
        // The non-manifold edge at n whose line deviates most from every
        // record's direction.
        struct Candidate {
            KWZNodePtr node;
            std::vector<double> values;
            double value = 0.0;
        };
        std::vector<Candidate> candidates;
        for (const KWZEdgePtr& edge : edgesAt(n))
            if (IsNonManifoldEdge(edge))
                candidates.push_back({edge->GetOtherNode(n), {}, 0.0});
        for (Candidate& candidate : candidates) {
            for (const MergeRecord& record : records) {
                if (record.point1) {
                    const double a = Angle(origin, candidate.node->Position(), record.point1->Position());
                    candidate.values.push_back(a);
                    candidate.values.push_back(kGroupPi - a);
                } else {
                    RaiseCase(7, reporter);
                }
            }
            if (!candidate.values.empty()) {
                candidate.value = candidate.values[0];
                for (double v : candidate.values)
                    if (v < candidate.value)
                        candidate.value = v;
            }
        }
        for (std::size_t i = 0; i < candidates.size(); ++i)
            for (std::size_t j = i + 1; j < candidates.size(); ++j)
                if (candidates[i].value > candidates[j].value)
                    std::swap(candidates[i], candidates[j]);
        if (!candidates.empty())
            referenceNode = candidates.back().node;
    }

    // The edge whose side copies make a record touch.
    KWZEdgePtr groupingEdge = junction.cornerChosenEdge;
    bool skipPointSwap = false;
    if (junction.foldFlag) {
        groupingEdge = nullptr;
        if (!referenceNode) {
            skipPointSwap = true;
        } else if (!junction.junctionEdges.empty()) {
            const KWZEdgePtr& e0 = junction.junctionEdges[0];
            if (e0->GetOtherNode(n) == referenceNode)
                groupingEdge = e0;
            else if (junction.junctionEdges.size() > 1)
                groupingEdge = junction.junctionEdges[1];
        }
    }

    // Point swap: a pair whose first direction points back along the
    // reference line takes its second far point as the first.  The partner
    // of an odd last record does not exist and is skipped.
    if (referenceNode && !skipPointSwap) {
        for (std::size_t i = 0; i < m; i += 2) {
            MergeRecord& record = records[i];
            if (record.point1 && record.point2 &&
                Angle(origin, referenceNode->Position(), record.point1->Position()) > kGroupPi - 0.5) {
                std::swap(record.point1, record.point2);
                if (i + 1 < m)
                    std::swap(records[i + 1].point1, records[i + 1].point2);
            }
        }
    }

    // Angles about the reference line.  A single record needs none.
    if (m >= 2) {
        if (p1 && referenceNode && records[1].point1) {
            const KWZVec3 refPos = referenceNode->Position();
            KWZNIB3DPlane plane(origin, p1->Position(), refPos);
            auto signedAngleOf = [&](const KWZVec3& x) {
                return SignedAngle(origin, refPos, p1->Position(), x, plane, tol);
            };
            records[1].angle = signedAngleOf(records[1].point1->Position());
            if (std::fabs(kGroupPi - records[1].angle) < 0.01 && records[0].point2 && records[1].point2) {
                // The second record lies almost opposite the first: the
                // origin moves to the middle of the first record's two points.
                p1 = KWZMakeNode(groupMidpoint(records[0].point1, records[0].point2), -1);
                plane = KWZNIB3DPlane(origin, p1->Position(), refPos);
                records[1].angle = signedAngleOf(groupMidpoint(records[1].point1, records[1].point2));
            }
            for (std::size_t j = 2; j < m; ++j) {
                if (records[j].point1)
                    records[j].angle = signedAngleOf(records[j].point1->Position());
                else
                    RaiseCase(22, reporter);
            }
            if (m > 2) {
                for (std::size_t j = 0; j + 1 < m; ++j) {
                    MergeRecord& a = records[j];
                    MergeRecord& b = records[j + 1];
                    if (std::fabs(a.angle - b.angle) < 0.01 && a.point1 && a.point2 && b.point1 && b.point2) {
                        if (j != 0)
                            a.angle = signedAngleOf(groupMidpoint(a.point1, a.point2));
                        b.angle = signedAngleOf(groupMidpoint(b.point1, b.point2));
                    }
                }
            }
        } else {
            RaiseCase(8, reporter);
        }
    }

    for (std::size_t i = 0; i < m; ++i)
        for (std::size_t j = i + 1; j < m; ++j)
            if (records[i].angle > records[j].angle)
                std::swap(records[i], records[j]);

    // Tie-break of equal angles by the plain angle to the reference line.
    if (m > 2 && referenceNode) {
        const KWZVec3 refPos = referenceNode->Position();
        for (std::size_t j = 1; j + 1 < m; ++j) {
            MergeRecord& a = records[j];
            MergeRecord& b = records[j + 1];
            if (std::fabs(a.angle - b.angle) < tol && a.point1 && b.point1 &&
                Angle(origin, refPos, a.point1->Position()) > Angle(origin, refPos, b.point1->Position()))
                std::swap(a, b);
        }
    }

    // Touch flags: a record touches when one of its edges is a side copy of
    // the grouping edge or of one of its chain duplicates.
    if (groupingEdge) {
        KWZEdgeList family{groupingEdge};
        for (const KWZDomainPtr& domain : domainsOf(groupingEdge))
            for (const KWZEdgePtr& duplicate : domain->GetChainEdgeDuplicates(groupingEdge))
                family.push_back(duplicate);
        for (MergeRecord& record : records) {
            bool touches = false;
            for (const KWZEdgePtr& edge : edgesAt(record.node)) {
                for (const KWZDomainPtr& domain : domainsOf(edge)) {
                    for (const KWZEdgePtr& h : family)
                        if (domain->IsSideCopyOf(h, edge)) {
                            touches = true;
                            break;
                        }
                    if (touches)
                        break;
                }
                if (touches)
                    break;
            }
            if (touches)
                record.touch = 1;
        }
    }

    if (junction.foldFlag) {
        // Fold junction: one pair of side copies of the two non-manifold
        // edges, then two triples of the remaining six records.
        std::size_t s = 0;
        std::vector<std::size_t> pair;
        if (m == 8) {
            auto weightOf = [&](const MergeRecord& record) {
                int weight = 0;
                const KWZEdgeHashSet& recordEdges = edgesAt(record.node);
                for (const KWZDomainPtr& domain : domainsAt(record.node))
                    for (const KWZEdgePtr& edge : recordEdges)
                        if (domain->IsSideCopyOfNonManifoldEdge(edge))
                            ++weight;
                return weight;
            };
            int weights[8];
            for (std::size_t i = 0; i < 8; ++i)
                weights[i] = weightOf(records[i]);
            for (std::size_t i = 0; i < 8 && pair.empty(); ++i) {
                const std::size_t j = (i + 1) % 8;
                if (weights[i] != 2 || weights[j] != 2)
                    continue;
                bool oneNode = false;
                for (const KWZDomainPtr& domain : domainsAt(records[i].node))
                    if (domain->AreSideCopiesOfOneNode(n, records[i].node, records[j].node)) {
                        oneNode = true;
                        break;
                    }
                if (!oneNode) {
                    pair = {i, j};
                    s = (i + 2) % 8;
                }
            }
        }
        // Six positions from s on; positions past the last record are skipped.
        std::vector<std::size_t> group1;
        std::vector<std::size_t> group2;
        int touchingIn1 = 0;
        int otherIn1 = 0;
        for (std::size_t k = 0; k < 6; ++k) {
            const std::size_t position = (s + k) % 8;
            if (position >= m)
                continue;
            if (records[position].touch) {
                if (touchingIn1 < 2) {
                    group1.push_back(position);
                    ++touchingIn1;
                } else {
                    group2.push_back(position);
                }
            } else if (otherIn1 < 1) {
                group1.push_back(position);
                ++otherIn1;
            } else {
                group2.push_back(position);
            }
        }
        if (pair.size() == 2)
            Merge2Nodes(n, records[pair[0]], records[pair[1]], reporter, tol);
        if (group1.size() == 3)
            Merge3Nodes(n, records[group1[0]], records[group1[1]], records[group1[2]], reporter, tol);
        if (group2.size() == 3)
            Merge3Nodes(n, records[group2[0]], records[group2[1]], records[group2[2]], reporter, tol);
        // A fold junction has neither far list nor side list.
        return;
    }

    // Cyclic grouping: pairs of neighbours from an opening position on, and
    // triples where touching, non-touching, touching records follow.
    std::size_t s = 0;
    if (m >= 3) {
        if (groupingEdge) {
            for (std::size_t i = 0; i + 2 < m; ++i)
                if (records[i].touch && !records[i + 1].touch && records[i + 2].touch) {
                    s = i;
                    break;
                }
        } else {
            const MergeRecord& r0 = records[0];
            const MergeRecord& r1 = records[1];
            if (!r0.edge1 && !r1.edge1) {
                if (r0.element && r1.element)
                    for (const KWZDomainPtr& domain : domainsAt(r0.node))
                        if (domain->IsElementExtrusion(r0.element, r1.element)) {
                            s = 1;
                            break;
                        }
            } else if (r0.edge1 && r1.edge1) {
                for (const KWZDomainPtr& domain : domainsOf(r0.edge1))
                    if (domain->IsEdgeExtrusion(r0.edge1, r1.edge1)) {
                        s = 1;
                        break;
                    }
            }
        }
    }

    int boundaryCount = 0;
    for (const KWZEdgePtr& edge : edgesAt(n)) {
        const KWZElementSet* users = groupFind(edgeElements, edge);
        if (users && users->size() == 1 && !IsNonManifoldEdge(edge) && !IsDuplicatedChainEdge(edge))
            ++boundaryCount;
    }

    for (std::size_t i = s; i + 1 < s + m;) {
        MergeRecord& a = records[i % m];
        MergeRecord& b = records[(i + 1) % m];
        MergeRecord& c = records[(i + 2) % m];
        // A triple whose third record lies beyond the walk's end would reach
        // back to a record the walk has already grouped (with two records,
        // to the first record itself) and merge it a second time.
        bool tripleAllowed = boundaryCount == 0 && i + 2 < s + m;
        if (boundaryCount >= 1 && i + 2 < s + m) {
            const double a0 = a.angle;
            const double a2 = c.angle;
            const double span = a2 > a0 ? a2 - a0 : a2 + (kGroupPi - a0);
            tripleAllowed = span <= 5.0 * kGroupPi / 6.0;
        }
        if (a.touch && !b.touch && c.touch && tripleAllowed) {
            Merge3Nodes(n, a, b, c, reporter, tol);
            i += 3;
        } else {
            Merge2Nodes(n, a, b, reporter, tol);
            i += 2;
        }
    }

    // Far list (corner junction): the copies away from the chosen edge share
    // one new node at their centroid.
    if (!junction.farList.empty()) {
        KWZVec3 sum{0.0, 0.0, 0.0};
        for (const KWZNodePtr& node : junction.farList)
            sum = KWZVecAdd(sum, node->Position());
        const KWZNodePtr centroid =
            KWZMakeNode(KWZVecDiv(sum, static_cast<double>(junction.farList.size())), -1);
        for (const KWZNodePtr& node : junction.farList) {
            MergeRecord record;
            record.node = node;
            record.mergedNode = centroid;
            records.push_back(std::move(record));
        }
    }

    // Side list (coplanar junction): each pair of side copies takes the
    // merged nodes of the two groups that touch two junction edges it also
    // touches, crosswise when the straight assignment makes their elements
    // cross.  An odd last entry has no partner and is skipped.
    const KWZNodeList& sideList = junction.sideList;
    for (std::size_t p = 0; p + 1 < sideList.size(); p += 2) {
        const KWZNodePtr& s0 = sideList[p];
        const KWZNodePtr& s1 = sideList[p + 1];
        KWZEdgeList touched;
        for (const KWZEdgePtr& e : junction.junctionEdges) {
            if (groupSameNodes(e, junction.coplanarChosenEdge))
                continue;
            for (const KWZEdgePtr& edge : edgesAt(s0))
                for (const KWZDomainPtr& domain : domainsAt(s0))
                    if (domain->IsSideCopyOf(e, edge))
                        touched.push_back(e);
        }
        if (touched.size() < 2)
            continue;
        KWZNodeList merged;
        for (std::size_t i = s; i < s + m; i += 2) {
            bool first = false;
            bool second = false;
            for (std::size_t k = i; k <= i + 1; ++k) {
                const MergeRecord& record = records[k % m];
                for (const KWZEdgePtr& edge : edgesAt(record.node))
                    for (const KWZDomainPtr& domain : domainsAt(record.node)) {
                        if (domain->IsSideCopyOf(touched[0], edge))
                            first = true;
                        if (domain->IsSideCopyOf(touched[1], edge))
                            second = true;
                    }
            }
            // A group whose merge gave no node has nothing to hand on.
            if (first && second && records[i % m].mergedNode)
                merged.push_back(records[i % m].mergedNode);
        }
        if (merged.size() < 2)
            continue;
        KWZElementPtr e0;
        if (const KWZElementSet* users = groupFind(nodeElements, s0); users && !users->empty())
            e0 = *users->begin();
        KWZElementPtr e1;
        if (e0)
            if (const KWZElementSet* users = groupFind(nodeElements, s1))
                for (const KWZElementPtr& element : *users) {
                    for (const KWZDomainPtr& domain : domainsAt(s0))
                        if (domain->IsElementExtrusion(e0, element)) {
                            e1 = element;
                            break;
                        }
                    if (e1)
                        break;
                }
        if (!e1) {
            RaiseCase(25, reporter);
            continue;
        }
        KWZNodeList shapeNodes0 = e0->GetNodes();
        for (KWZNodePtr& node : shapeNodes0)
            if (node == s0)
                node = merged[0];
        KWZNodeList shapeNodes1 = e1->GetNodes();
        for (KWZNodePtr& node : shapeNodes1)
            if (node == s1)
                node = merged[1];
        const KWZElementPtr shape0 = KWZMakeElement(shapeNodes0);
        const KWZElementPtr shape1 = KWZMakeElement(shapeNodes1);
        const bool crossing = shape0->Intersects(merged[0], *shape1, merged[1], tol);
        MergeRecord record0;
        record0.node = s0;
        record0.mergedNode = crossing ? merged[1] : merged[0];
        MergeRecord record1;
        record1.node = s1;
        record1.mergedNode = crossing ? merged[0] : merged[1];
        records.push_back(std::move(record0));
        records.push_back(std::move(record1));
    }
}
