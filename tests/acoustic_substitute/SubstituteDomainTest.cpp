// The domain's substitution operations and the queries the merge uses to
// tell side copies apart.
#include <gtest/gtest.h>

#include "SubstituteScene.h"

namespace {

// One domain holding the triangle (S 1, O 2, P 3), its side-B partner
// triangle (4, 5, 6), and a shell edge X (7, 8) whose copies they are.
SubstituteScene domainScene()
{
    // Triangle 3 (7, 8, 9) is in the mesh but not in the domain, so its edges serve as shell edges
    // whose copies the tests enter by hand; no side table is filled here. Nodes 100 and 101 belong
    // to no triangle and serve as source nodes.
    return MakeSubstituteScene(
        {
            {1, 0, 0, 0.05},
            {2, 1, 0, 0.05},
            {3, 0, 1, 0.05},
            {4, 0, 0, -0.05},
            {5, 1, 0, -0.05},
            {6, 0, 1, -0.05},
            {7, 0, 0, 0},
            {8, 1, 0, 0},
            {9, 0, 1, 0},
            {100, 5, 5, 5},
            {101, 6, 6, 6},
        },
        {1, 2, 3, 4, 5, 6, 7, 8, 9}, {}, {{1, 2}});
}

}  // namespace

// Replaces edge G = (S, O) by H = (M, O), once as a side-A copy and once as a side-B copy of X.
// The edge set, the copy and source tables and the extrusion set no longer hold G afterwards,
// while nodeEdges[S], edgeElements[G] and edgeExtrusions[G] keep their old entries. Code that
// walks those tables can therefore still meet G after a substitution.
TEST(SubstituteDomain, SubstituteEdgeMovesEveryTableEntryOfTheOldEdgeToTheNewOne)
{
    for (const bool sideA : {true, false}) {
        SCOPED_TRACE(sideA);
        SubstituteScene s = domainScene();
        KWZRuvVolDomain& d = *s.domain[0];
        const KWZNodePtr S = s.Node(1), O = s.Node(2);
        const KWZEdgePtr G = s.MeshEdge(1, 2), X = s.MeshEdge(7, 8), Y = s.MeshEdge(4, 5);
        auto& copies = sideA ? d.sideAEdges : d.sideBEdges;
        auto& sources = sideA ? d.sideAEdgeSources : d.sideBEdgeSources;
        auto& otherCopies = sideA ? d.sideBEdges : d.sideAEdges;
        copies[X] = G;
        sources[G] = X;
        // The other side's copy of X is filled as well, to show that the substitution leaves it
        // alone.
        otherCopies[X] = Y;
        d.edgeExtrusions[G] = Y;
        // The pairing is entered both ways, so the call has to redirect Y's entry to H besides
        // giving H an entry of its own.
        d.edgeExtrusions[Y] = G;
        d.extrusionEdgeSet.insert(G);

        const KWZNodePtr M = KWZMakeNode({0, 0, 0.06});
        const KWZEdgePtr H = KWZCftMake<KWZNIB3DEdge>(M, O);
        d.SubstituteEdge(G, H, S, M);

        EXPECT_EQ(0u, d.nodeEdges[O].count(G));
        EXPECT_EQ(1u, d.nodeEdges[O].count(H));
        EXPECT_EQ(1u, d.nodeEdges[M].count(H));
        EXPECT_EQ(1u, d.nodeEdges[S].count(G)) << "the copy's own entry stays";
        EXPECT_EQ((KWZElementSet{s.Element(1)}), d.edgeElements[H]);
        EXPECT_EQ((KWZElementSet{s.Element(1)}), d.edgeElements[G]) << "the old edge's entry stays";
        EXPECT_EQ(0u, d.edges.count(G));
        EXPECT_EQ(1u, d.edges.count(H));
        EXPECT_EQ(H, copies[X]);
        EXPECT_EQ(0u, sources.count(G));
        EXPECT_EQ(X, sources[H]);
        EXPECT_EQ(Y, otherCopies[X]);
        EXPECT_EQ(0u, d.extrusionEdgeSet.count(G));
        EXPECT_EQ(1u, d.extrusionEdgeSet.count(H));
        // H is paired with G's partner both ways; G still names the partner.
        EXPECT_EQ(H, d.edgeExtrusions[Y]);
        EXPECT_EQ(Y, d.edgeExtrusions[H]);
        EXPECT_EQ(Y, d.edgeExtrusions[G]);
    }
}

TEST(SubstituteDomain, SubstituteEdgeOfAnEdgeWithoutSideEntriesTouchesOnlyTheIncidenceTables)
{
    SubstituteScene s = domainScene();
    KWZRuvVolDomain& d = *s.domain[0];
    const KWZEdgePtr G = s.MeshEdge(1, 3);
    const KWZNodePtr M = KWZMakeNode({0, 0, 0.06});
    const KWZEdgePtr H = KWZCftMake<KWZNIB3DEdge>(s.Node(3), M);
    d.SubstituteEdge(G, H, s.Node(1), M);
    // A lookup may leave a key with an empty handle behind, so the loop checks the values and not
    // the size of the tables.
    for (const auto* table : {&d.sideAEdges, &d.sideBEdges, &d.sideAEdgeSources, &d.sideBEdgeSources,
                              &d.edgeExtrusions})
        for (const auto& entry : *table)
            EXPECT_FALSE(entry.second);
    EXPECT_TRUE(d.extrusionEdgeSet.empty());
    EXPECT_EQ(1u, d.edges.count(H));
    EXPECT_EQ(1u, d.nodeEdges[s.Node(3)].count(H));
    // Empty handles change nothing.
    const std::size_t edgeCount = d.edges.size();
    d.SubstituteEdge({}, H, s.Node(1), M);
    d.SubstituteEdge(H, {}, s.Node(1), M);
    EXPECT_EQ(edgeCount, d.edges.size());
}

// The third argument names the shell node whose side entries may change: whichever of its two
// copies equals the old node is redirected to the new one. The domain's node set swaps the two
// nodes, and the new node gets the old one's elements while the old entry in nodeElements stays.
TEST(SubstituteDomain, SubstituteNodeFollowsOnlyTheSourceNodesOwnEntries)
{
    SubstituteScene s = domainScene();
    KWZRuvVolDomain& d = *s.domain[0];
    const KWZNodePtr S = s.Node(1), B = s.Node(4), n = s.Node(100), x = s.Node(101);
    d.sideANodes[n] = S;
    d.sideBNodes[n] = B;
    d.nodeDuplicates[n] = {x};
    // S is also entered as a side-B copy of the duplicate x, so the call would change this entry
    // if it went through n's duplicates.
    d.sideBNodes[x] = S;
    const KWZNodePtr M = KWZMakeNode({0, 0, 0.06});
    d.SubstituteNode(S, M, n);
    EXPECT_EQ(M, d.sideANodes[n]);
    EXPECT_EQ(B, d.sideBNodes[n]);
    EXPECT_EQ(S, d.sideBNodes[x]);
    EXPECT_EQ(0u, d.nodes.count(S));
    EXPECT_EQ(1u, d.nodes.count(M));
    EXPECT_EQ((KWZElementSet{s.Element(1)}), d.nodeElements[M]);
    EXPECT_EQ((KWZElementSet{s.Element(1)}), d.nodeElements[S]);

    // The side-B copy of the source follows in the same way.
    const KWZNodePtr MB = KWZMakeNode({0, 0, -0.06});
    d.SubstituteNode(B, MB, n);
    EXPECT_EQ(M, d.sideANodes[n]);
    EXPECT_EQ(MB, d.sideBNodes[n]);
}

// The query goes from a copy to its source edge through either source table, then asks whether
// that source is in one of the three sets. The two plain-edge rows have a source that is in none
// of them, so a source alone does not give true.
TEST(SubstituteDomain, SideCopyOfANonManifoldEdgeLooksAtTheSourceOfEitherSide)
{
    enum Table { kNone, kNonManifold, kDuplicatedChain, kSplitNonManifold };
    struct Case {
        const char* name;
        bool sideA;  // which source table names X
        Table table;  // where X stands
        bool expected;
    };
    const Case cases[] = {
        {"A, non-manifold", true, kNonManifold, true},
        {"A, duplicated chain edge", true, kDuplicatedChain, true},
        {"A, split non-manifold", true, kSplitNonManifold, true},
        {"B, non-manifold", false, kNonManifold, true},
        {"B, split non-manifold", false, kSplitNonManifold, true},
        {"A, a plain edge", true, kNone, false},
        {"B, a plain edge", false, kNone, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SubstituteScene s = domainScene();
        KWZRuvVolDomain& d = *s.domain[0];
        const KWZEdgePtr G = s.MeshEdge(1, 2);
        const KWZEdgePtr X = s.MeshEdge(7, 8);
        // An edge object of its own over X's nodes: the tables compare nodes.
        const KWZEdgePtr sameNodes = KWZCftMake<KWZNIB3DEdge>(s.Node(8), s.Node(7));
        (c.sideA ? d.sideAEdgeSources : d.sideBEdgeSources)[G] = X;
        if (c.table == kNonManifold)
            d.nonManifoldEdges.insert(sameNodes);
        if (c.table == kDuplicatedChain)
            d.duplicatedChainEdges.insert(sameNodes);
        if (c.table == kSplitNonManifold)
            d.splitNonManifoldEdges.insert(sameNodes);
        EXPECT_EQ(c.expected, d.IsSideCopyOfNonManifoldEdge(G));
        // Asking with the reversed edge (2, 1), a separate object, must find G's entry: node order
        // does not matter to the lookup.
        EXPECT_EQ(c.expected, d.IsSideCopyOfNonManifoldEdge(KWZCftMake<KWZNIB3DEdge>(s.Node(2), s.Node(1))));
        EXPECT_FALSE(d.IsSideCopyOfNonManifoldEdge(s.MeshEdge(2, 3)));
        EXPECT_FALSE(d.IsSideCopyOfNonManifoldEdge({}));
    }
}

// G counts as a copy of E when some edge, either E itself or one listed for E as a chain duplicate
// or replacement, has both side copies set and G is one of them. A single set copy is not enough,
// even if it is G.
TEST(SubstituteDomain, SideCopyOfNeedsBothCopiesOfTheEdgeOrOfAReplacement)
{
    enum Where { kItself, kChainDuplicate, kReplacement };
    struct Case {
        const char* name;
        Where where;   // whose copies are set: E's, or an edge of one of E's lists
        bool setA, setB;
        bool gIsA;     // G is the side-A copy (else the side-B copy)
        bool expected;
    };
    const Case cases[] = {
        {"both set, G side A", kItself, true, true, true, true},
        {"both set, G side B", kItself, true, true, false, true},
        {"only side A set, matching", kItself, true, false, true, false},
        {"only side B set, matching", kItself, false, true, false, false},
        {"chain edge duplicate", kChainDuplicate, true, true, false, true},
        {"chain edge duplicate, only A", kChainDuplicate, true, false, true, false},
        {"non-manifold edge replacement", kReplacement, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SubstituteScene s = domainScene();
        KWZRuvVolDomain& d = *s.domain[0];
        const KWZEdgePtr E = s.MeshEdge(7, 8);
        const KWZEdgePtr copyA = s.MeshEdge(1, 2), copyB = s.MeshEdge(4, 5);
        KWZEdgePtr holder = E;
        if (c.where != kItself) {
            // The copies belong to the second edge of the list; the first, (7, 9), has none, so
            // the search has to go on past it. E itself has no copies in these rows.
            holder = s.MeshEdge(8, 9);
            (c.where == kChainDuplicate ? d.chainEdgeDuplicates : d.nonManifoldEdgeReplacements)[E] = {
                s.MeshEdge(7, 9), holder};
        }
        if (c.setA)
            d.sideAEdges[holder] = copyA;
        if (c.setB)
            d.sideBEdges[holder] = copyB;
        const KWZEdgePtr G = c.gIsA ? copyA : copyB;
        EXPECT_EQ(c.expected, d.IsSideCopyOf(E, G));
        EXPECT_EQ(c.expected, d.IsSideCopyOf(E, KWZCftMake<KWZNIB3DEdge>(G->Second(), G->First())));
        EXPECT_FALSE(d.IsSideCopyOf(E, s.MeshEdge(2, 3)));
        EXPECT_FALSE(d.IsSideCopyOf(E, {}));
        EXPECT_FALSE(d.IsSideCopyOf({}, G));
    }
}

TEST(SubstituteDomain, SourceNodeAndSideCopiesOfOneNode)
{
    SubstituteScene s = domainScene();
    KWZRuvVolDomain& d = *s.domain[0];
    const KWZNodePtr n = s.Node(100), x = s.Node(101);
    const KWZNodePtr a = s.Node(1), b = s.Node(4), xa = s.Node(2), xb = s.Node(5), other = s.Node(3);
    d.sideANodes[n] = a;
    d.sideBNodes[n] = b;
    d.nodeDuplicates[n] = {x};
    d.sideANodes[x] = xa;
    d.sideBNodes[x] = xb;

    struct SourceCase {
        KWZNodePtr P;
        KWZNodePtr expected;
    };
    // The nodes xa and xb lead to the duplicate x, not to n. A node that is nobody's copy, or an
    // empty one, falls back to the node passed in.
    for (const SourceCase& c : {SourceCase{a, n}, SourceCase{b, n}, SourceCase{xa, x}, SourceCase{xb, x},
                                SourceCase{other, n}, SourceCase{{}, n}})
        EXPECT_EQ(c.expected, d.GetSourceNode(c.P, n));
    // Here a is a copy of n, but the search covers the given node and its duplicates, so asking
    // from another node returns that node.
    EXPECT_EQ(other, d.GetSourceNode(a, other));

    struct PairCase {
        KWZNodePtr A, B;
        bool expected;
    };
    // The two nodes must be the two copies of the same node, in either order: a with xb fails
    // because a belongs to n and xb to its duplicate x.
    const PairCase pairs[] = {
        {a, b, true}, {b, a, true}, {xa, xb, true}, {xb, xa, true},
        {a, xb, false}, {xa, b, false}, {a, other, false}, {a, {}, false}, {{}, {}, false},
    };
    for (const PairCase& c : pairs)
        EXPECT_EQ(c.expected, d.AreSideCopiesOfOneNode(n, c.A, c.B));
    // The pair is valid for n, but this node has neither copies nor duplicates, so the answer
    // depends on the node asked about.
    EXPECT_FALSE(d.AreSideCopiesOfOneNode(other, a, b));
    // A node without copies of its own: empty nodes are still nobody's copies.
    EXPECT_FALSE(d.AreSideCopiesOfOneNode(other, {}, {}));
}

TEST(SubstituteDomain, ExtrusionPairsAndDuplicatedChainEdges)
{
    SubstituteScene s = domainScene();
    KWZRuvVolDomain& d = *s.domain[0];
    const KWZEdgePtr G = s.MeshEdge(1, 2), Y = s.MeshEdge(4, 5), Z = s.MeshEdge(2, 3);
    const KWZElementPtr t = s.Element(1), u = s.Element(2), shell = s.Element(3);
    d.edgeExtrusions[G] = Y;
    d.elementExtrusions[t] = u;

    EXPECT_EQ(Y, d.GetEdgeExtrusion(G));
    EXPECT_EQ(Y, d.GetEdgeExtrusion(KWZCftMake<KWZNIB3DEdge>(s.Node(2), s.Node(1))));
    EXPECT_FALSE(d.GetEdgeExtrusion(Z));
    EXPECT_FALSE(d.GetEdgeExtrusion({}));
    EXPECT_EQ(u, d.GetElementExtrusion(t));
    EXPECT_FALSE(d.GetElementExtrusion(shell));
    EXPECT_FALSE(d.GetElementExtrusion({}));

    EXPECT_TRUE(d.IsEdgeExtrusion(G, Y));
    EXPECT_TRUE(d.IsEdgeExtrusion(G, KWZCftMake<KWZNIB3DEdge>(s.Node(5), s.Node(4))));
    EXPECT_FALSE(d.IsEdgeExtrusion(G, Z));
    EXPECT_FALSE(d.IsEdgeExtrusion(Z, Y));
    // Z has no partner, so its lookup yields an empty handle; comparing that with the empty
    // argument would match, and the answer must still be false.
    EXPECT_FALSE(d.IsEdgeExtrusion(Z, {}));
    EXPECT_TRUE(d.IsElementExtrusion(t, u));
    EXPECT_FALSE(d.IsElementExtrusion(t, shell));
    EXPECT_FALSE(d.IsElementExtrusion(shell, {}));

    // The mesh asks every domain; a mesh without domains answers false.
    KWZRuvVolMesh& mesh = *s.mesh;
    const KWZEdgePtr X = s.MeshEdge(7, 8);
    EXPECT_FALSE(mesh.IsDuplicatedChainEdge(X));
    // The second domain is built from the shell triangle with no edges passed in, and gets the
    // chain edge by hand, so the first domain does not know X while the mesh must find it in the
    // second.
    KWZDomainPtr second = KWZCftMake<KWZRuvVolDomain>(KWZElementList{shell}, KWZEdgeHashSet{});
    second->duplicatedChainEdges.insert(X);
    mesh.domains.push_back(second);
    EXPECT_FALSE(d.IsDuplicatedChainEdge(X));
    EXPECT_TRUE(second->IsDuplicatedChainEdge(KWZCftMake<KWZNIB3DEdge>(s.Node(8), s.Node(7))));
    EXPECT_TRUE(mesh.IsDuplicatedChainEdge(X));
    EXPECT_FALSE(mesh.IsDuplicatedChainEdge(G));
    EXPECT_FALSE(mesh.IsDuplicatedChainEdge({}));
    mesh.domains.clear();
    EXPECT_FALSE(mesh.IsDuplicatedChainEdge(X));
}
