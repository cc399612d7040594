// Substitution of merged nodes for side copies, and the domain queries of
// the merge.
#include "KWZRuvVolReplaceCopy.h"

#include <functional>

namespace {

// The value stored for a key, or an empty handle when the key is absent.
// The queries look keys up without inserting, so that a query never changes
// a table another walk may be iterating.
template <class Map, class Key>
typename Map::mapped_type kwzSubstituteValueOf(const Map& table, const Key& key)
{
    // The handle is returned by value, so it stays usable when the caller then rewrites the table,
    // as SubstituteEdge does with an edge's partner.
    const auto it = table.find(key);
    return it == table.end() ? typename Map::mapped_type() : it->second;
}

// Two empty handles do not count as the same edge: with either one empty the answer is false.
bool kwzSubstituteSameNodes(const KWZEdgePtr& a, const KWZEdgePtr& b) { return a && b && a->SameNodes(*b); }

// The new edge between M and O of the current shell node: the one made
// before for the same two nodes, or a new one.
KWZEdgePtr kwzSubstituteNewEdge(KWZNewEdgeMap& newEdges, const KWZNodePtr& M, const KWZNodePtr& O)
{
    // std::less gives a total order over addresses of unrelated objects, which the built-in
    // comparison does not promise. With it, M-O and O-M lead to one key.
    const std::less<KWZNIB3DNode*> lower;
    const auto key = lower(O.get(), M.get()) ? std::make_pair(O.get(), M.get()) : std::make_pair(M.get(), O.get());
    KWZEdgePtr& slot = newEdges[key];
    if (!slot)
        slot = KWZCftMake<KWZNIB3DEdge>(M, O);
    return slot;
}

}  // namespace

// Edges go first, then elements, the node set and the owning domains. Each replacement edge is
// also entered at the neighbour O, so when O is a side copy replaced by a later call, that call
// picks the edge up. For an edge S1-S2, replacing S1 by M1 gives M1-S2, and replacing S2 by M2
// then gives M1-M2.
void KWZRuvVolReplaceCopy(KWZRuvVolMesh& mesh, const KWZNodePtr& S, const KWZNodePtr& M, const KWZNodePtr& source,
                          KWZNewEdgeMap& newEdges)
{
    // Own handles: the arguments may be entries of the tables changed below.
    const KWZNodePtr copy = S;
    const KWZNodePtr merged = M;
    const KWZNodePtr shellNode = source;
    if (!copy || !merged || copy == merged)
        return;

    // Edges at the copy, rebuilt to end at the merged node.
    KWZEdgeList copyEdges;
    // The list is a snapshot: the loop below can add keys to nodeEdges, and a rehash would
    // invalidate iterators into it. It also keeps each old edge alive after the tables drop it.
    if (const auto it = mesh.nodeEdges.find(copy); it != mesh.nodeEdges.end())
        copyEdges.assign(it->second.begin(), it->second.end());
    KWZDomainList edgeOwners;
    for (const KWZEdgePtr& G : copyEdges) {
        const KWZNodePtr O = G->GetOtherNode(copy);
        const KWZEdgePtr H = kwzSubstituteNewEdge(newEdges, merged, O);

        // These sets compare edges by their nodes, so the old edge leaves before the new one
        // enters; an equal edge still present would block the insertion. An H already put in for
        // an earlier copy is simply kept.
        mesh.edges.erase(G);
        mesh.edges.insert(H);

        KWZEdgeHashSet& otherEnd = mesh.nodeEdges[O];
        otherEnd.erase(G);
        otherEnd.insert(H);
        mesh.nodeEdges[merged].insert(H);

        // With equal keys both entries would be the same set, and the clear below would wipe the
        // users just gathered.
        if (!kwzSubstituteSameNodes(G, H)) {
            // H's entry is made before G is looked up, because an insertion may rehash and
            // invalidate the iterator, while the reference stays valid. Users accumulate: if S1-O
            // and S2-O each have one element and both copies become M, the entry of M-O ends with
            // those two elements.
            KWZElementSet& newUsers = mesh.edgeElements[H];
            if (const auto it = mesh.edgeElements.find(G); it != mesh.edgeElements.end()) {
                for (const KWZElementPtr& t : it->second) {
                    t->ReplaceEdge(G, H);
                    newUsers.insert(t);
                }
                it->second.clear();
            }
        }

        // A copy: H's entry, appended to below, may be G's own.
        edgeOwners.clear();
        if (const auto it = mesh.edgeDomains.find(G); it != mesh.edgeDomains.end())
            edgeOwners.assign(it->second.begin(), it->second.end());
        for (const KWZDomainPtr& D : edgeOwners) {
            if (!D)
                continue;
            D->SubstituteEdge(G, H, copy, merged);
            // The list does not filter repeats: a domain that owned two old edges now joined in H
            // is listed twice.
            mesh.edgeDomains[H].push_back(D);
        }
    }

    // Elements that use the copy.
    {
        // As with the edges, the entry that may be inserted comes before the lookup of the copy's
        // entry.
        KWZElementSet& mergedUsers = mesh.nodeElements[merged];
        if (const auto it = mesh.nodeElements.find(copy); it != mesh.nodeElements.end()) {
            for (const KWZElementPtr& t : it->second) {
                t->ReplaceNode(copy, merged);
                mergedUsers.insert(t);
            }
        }
    }

    mesh.nodes.erase(copy);
    mesh.nodes.insert(merged);

    KWZDomainList nodeOwners;
    // The owners are copied because adding the merged node's entry below may rehash nodeDomains.
    if (const auto it = mesh.nodeDomains.find(copy); it != mesh.nodeDomains.end())
        nodeOwners = it->second;
    for (const KWZDomainPtr& D : nodeOwners) {
        if (!D)
            continue;
        D->SubstituteNode(copy, merged, shellNode);
        mesh.nodeDomains[merged].push_back(D);
    }
}

void KWZRuvVolMesh::SubstituteMergedNodes(const KWZNodePtr& n, MergeRecordList& records,
                                          KWZRuvVolProgressReporter* reporter)
{
    const KWZNodePtr junctionNode = n;
    // One table serves all records of this junction node, so side copies with the same merged node
    // and a common neighbour get one edge object between them.
    KWZNewEdgeMap newEdges;
    for (std::size_t i = 0; i < records.size(); ++i) {
        // Own handles: a table entry may hold the last other reference.
        const KWZNodePtr S = records[i].node;
        const KWZNodePtr M = records[i].mergedNode;
        if (!M) {
            // Passed over: the side copy stays unmerged.
            RaiseCase(10, reporter);
            continue;
        }
        // Records take effect one after another, so a case raised at a later record leaves the
        // earlier substitutions in place.
        KWZRuvVolReplaceCopy(*this, S, M, junctionNode, newEdges);
    }
}

bool KWZRuvVolMesh::IsDuplicatedChainEdge(const KWZEdgePtr& edge) const
{
    if (!edge)
        return false;
    for (const KWZDomainPtr& domain : domains)
        if (domain && domain->IsDuplicatedChainEdge(edge))
            return true;
    return false;
}

// Repeats in the domain's own tables what the mesh did in its tables, and also redirects the links
// between shell edges, side copies and extrusion partners.
void KWZRuvVolDomain::SubstituteEdge(const KWZEdgePtr& G, const KWZEdgePtr& H, const KWZNodePtr& S,
                                     const KWZNodePtr& M)
{
    const KWZEdgePtr oldEdge = G;
    const KWZEdgePtr newEdge = H;
    const KWZNodePtr merged = M;
    if (!oldEdge || !newEdge)
        return;
    const KWZNodePtr O = oldEdge->GetOtherNode(S);

    KWZEdgeHashSet& otherEnd = nodeEdges[O];
    otherEnd.erase(oldEdge);
    otherEnd.insert(newEdge);
    if (merged)
        nodeEdges[merged].insert(newEdge);

    // The old edge's element entry stays.
    if (!kwzSubstituteSameNodes(oldEdge, newEdge)) {
        // The users are added to those H already has from an earlier copy.
        KWZElementSet& newUsers = edgeElements[newEdge];
        if (const auto it = edgeElements.find(oldEdge); it != edgeElements.end())
            newUsers.insert(it->second.begin(), it->second.end());
    }

    edges.erase(oldEdge);
    edges.insert(newEdge);

    // Keeps both directions in step: copies[X] = G with sources[G] = X becomes copies[X] = H with
    // sources[H] = X. If the copies of X1 and X2 both turn into H, both shell edges lead to H, but
    // H leads back only to the one moved last.
    auto moveSource = [&](KWZEdgeHashMap<KWZEdgePtr>& copies, KWZEdgeHashMap<KWZEdgePtr>& sources) {
        const auto it = sources.find(oldEdge);
        if (it == sources.end() || !it->second)
            return;
        // This handle keeps X alive when its entry is erased below.
        const KWZEdgePtr X = it->second;
        copies[X] = newEdge;
        sources.erase(it);
        sources[newEdge] = X;
    };
    moveSource(sideAEdges, sideAEdgeSources);
    moveSource(sideBEdges, sideBEdgeSources);

    // The new edge takes over membership only if the old one had it.
    if (extrusionEdgeSet.erase(oldEdge) != 0)
        extrusionEdgeSet.insert(newEdge);

    // The old edge's own entry keeps naming its partner.
    const KWZEdgePtr partner = kwzSubstituteValueOf(edgeExtrusions, oldEdge);
    // The links stay mutual, so both ends can be replaced in turn: with G and P as partners, G
    // becoming H links P and H, and P becoming Q then links H and Q.
    if (partner) {
        edgeExtrusions[partner] = newEdge;
        edgeExtrusions[newEdge] = partner;
    }
}

void KWZRuvVolDomain::SubstituteNode(const KWZNodePtr& S, const KWZNodePtr& M, const KWZNodePtr& source)
{
    const KWZNodePtr copy = S;
    const KWZNodePtr merged = M;
    if (!copy || !merged || copy == merged)
        return;

    KWZElementSet& mergedUsers = nodeElements[merged];
    if (const auto it = nodeElements.find(copy); it != nodeElements.end())
        mergedUsers.insert(it->second.begin(), it->second.end());

    nodes.erase(copy);
    nodes.insert(merged);

    // Only the shell node's own entries follow; its duplicates keep theirs.
    if (const auto it = sideANodes.find(source); it != sideANodes.end() && it->second == copy)
        it->second = merged;
    if (const auto it = sideBNodes.find(source); it != sideBNodes.end() && it->second == copy)
        it->second = merged;
}

// Works on merged edges too, because SubstituteEdge carries the source entry over to the new edge.
bool KWZRuvVolDomain::IsSideCopyOfNonManifoldEdge(const KWZEdgePtr& G)
{
    if (!G)
        return false;
    auto copiesJunctionEdge = [&](const KWZEdgeHashMap<KWZEdgePtr>& sources) {
        const KWZEdgePtr X = kwzSubstituteValueOf(sources, G);
        return X && (nonManifoldEdges.count(X) != 0 || duplicatedChainEdges.count(X) != 0 ||
                     splitNonManifoldEdges.count(X) != 0);
    };
    return copiesJunctionEdge(sideAEdgeSources) || copiesJunctionEdge(sideBEdgeSources);
}

// Compares by nodes, so another edge object over the same two nodes also counts. E itself is tried
// first, then its duplicates and replacements in this domain.
bool KWZRuvVolDomain::IsSideCopyOf(const KWZEdgePtr& E, const KWZEdgePtr& G)
{
    if (!E || !G)
        return false;
    // Both copies of e must be set; either may be G.
    auto copiedAs = [&](const KWZEdgePtr& e) {
        if (!e)
            return false;
        const KWZEdgePtr a = kwzSubstituteValueOf(sideAEdges, e);
        const KWZEdgePtr b = kwzSubstituteValueOf(sideBEdges, e);
        return a && b && (a->SameNodes(*G) || b->SameNodes(*G));
    };
    if (copiedAs(E))
        return true;
    for (const auto* table : {&chainEdgeDuplicates, &nonManifoldEdgeReplacements}) {
        const auto it = table->find(E);
        if (it == table->end())
            continue;
        for (const KWZEdgePtr& x : it->second)
            if (copiedAs(x))
                return true;
    }
    return false;
}

// Finds which shell node P was copied from: Q itself or one of Q's duplicates. Q is also the
// answer when nothing matches, so getting Q back does not prove that P is its copy.
KWZNodePtr KWZRuvVolDomain::GetSourceNode(const KWZNodePtr& P, const KWZNodePtr& Q)
{
    if (!P)
        return Q;
    // P is not empty here, so an absent entry, read as an empty handle, cannot match.
    auto isCopyOf = [&](const KWZNodePtr& x) {
        return kwzSubstituteValueOf(sideANodes, x) == P || kwzSubstituteValueOf(sideBNodes, x) == P;
    };
    if (isCopyOf(Q))
        return Q;
    if (const auto it = nodeDuplicates.find(Q); it != nodeDuplicates.end())
        for (const KWZNodePtr& x : it->second)
            if (isCopyOf(x))
                return x;
    return Q;
}

KWZEdgePtr KWZRuvVolDomain::GetEdgeExtrusion(const KWZEdgePtr& G)
{
    return G ? kwzSubstituteValueOf(edgeExtrusions, G) : KWZEdgePtr();
}

KWZElementPtr KWZRuvVolDomain::GetElementExtrusion(const KWZElementPtr& t)
{
    return kwzSubstituteValueOf(elementExtrusions, t);
}

bool KWZRuvVolDomain::IsDuplicatedChainEdge(const KWZEdgePtr& G) const
{
    return G && duplicatedChainEdges.count(G) != 0;
}

// The partner is compared by nodes, whereas IsElementExtrusion below asks for the very same
// object.
bool KWZRuvVolDomain::IsEdgeExtrusion(const KWZEdgePtr& E, const KWZEdgePtr& G)
{
    return E && kwzSubstituteSameNodes(kwzSubstituteValueOf(edgeExtrusions, E), G);
}

bool KWZRuvVolDomain::IsElementExtrusion(const KWZElementPtr& t, const KWZElementPtr& u)
{
    const KWZElementPtr partner = kwzSubstituteValueOf(elementExtrusions, t);
    // Without the first test, an element with no partner would match an empty u.
    return partner && partner == u;
}

// Both nodes must come from the same shell node. If n has copies a0 and b0 and its duplicate has
// a1 and b1, then a0 with b0 and a1 with b1 pass, but a0 with b1 fails. The same copy given twice
// passes.
bool KWZRuvVolDomain::AreSideCopiesOfOneNode(const KWZNodePtr& n, const KWZNodePtr& A, const KWZNodePtr& B)
{
    // An empty node is nobody's side copy.
    if (!A || !B)
        return false;
    auto bothCopiesOf = [&](const KWZNodePtr& x) {
        const KWZNodePtr a = kwzSubstituteValueOf(sideANodes, x);
        const KWZNodePtr b = kwzSubstituteValueOf(sideBNodes, x);
        return (A == a || A == b) && (B == a || B == b);
    };
    if (bothCopiesOf(n))
        return true;
    if (const auto it = nodeDuplicates.find(n); it != nodeDuplicates.end())
        for (const KWZNodePtr& x : it->second)
            if (bothCopiesOf(x))
                return true;
    return false;
}
