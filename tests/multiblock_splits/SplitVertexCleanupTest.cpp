// Boundary node pairs turned into split vertices, the face clean-up that
// removes unused split vertices, and the edge-node map of a face.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "CFeWorkSpace.h"
#include "DecompositionFixture.h"
#include "ISoftPoint.h"
#include "ITriangleMap.h"
#include "qorMultiblockCleanup.h"
#include "qorSplitVertexPairs.h"

namespace {

// Checks how split vertices are made on a face's boundary, how unused ones are cleaned away, and
// how edge nodes are matched to triangle map indices. Each test starts from the fixture's square
// face, which spans 0 to 10 in x and y, and gets its boundary points either as mesh nodes after
// meshBoundary or as vertices from boundaryVertex. The effect of a call is read back from state
// that must agree: the face's split and latest split lists, the partner lists of the vertices, the
// soft points on the edges and the vertex ids in the workspace.
class SplitVertexCleanup : public DecompositionFixture {
protected:
    // The boundary node at (x, y), after meshBoundary.
    static INode* nodeAt(IMeshFace* face, double x, double y)
    {
        std::vector<INode*> nodes;
        for (IMeshLoop* loop : loopsOf(face))
            for (IMeshEdge* edge : edgesOf(loop)) {
                edge->queryNodeChain(nodes);
                for (INode* node : nodes) {
                    const std::array<double, 3> p = node->queryCoordinates();
                    // The match is to 1e-9, so a test can only ask for places where the meshing
                    // put a node. Anything else gives null, which the callers assert against
                    // before using the node.
                    if (std::fabs(p[0] - x) < 1e-9 && std::fabs(p[1] - y) < 1e-9)
                        return node;
                }
            }
        return nullptr;
    }
    static std::vector<IMeshVertex*> fallbackList(IMeshFace* face)
    {
        // The list is sized from the announced count, then cut to the number actually written, so
        // that no null tail entries upset the comparisons.
        std::vector<IMeshVertex*> out(static_cast<size_t>(face->queryNumLatestSplitEdges()), nullptr);
        out.resize(static_cast<size_t>(face->getLatestSplitEdges(out.data())));
        return out;
    }
    // Counts the soft points of kind 5 over all edges of the face. The tests use it as a measure
    // of the vertices made inside edges: a corner adds none, because its own vertex is used.
    static int kindFiveCount(IMeshFace* face)
    {
        int n = 0;
        for (IMeshLoop* loop : loopsOf(face))
            for (IMeshEdge* edge : edgesOf(loop)) {
                std::vector<ISoftPoint*> points(static_cast<size_t>(edge->queryNumSoftPoints()), nullptr);
                // A negative result would turn into a huge size_t, so it is raised to 0 and leaves
                // an empty list.
                points.resize(static_cast<size_t>(std::max(edge->getSoftPoints(points.data()), 0)));
                for (ISoftPoint* p : points)
                    n += p != nullptr && p->queryKind() == 5 ? 1 : 0;
            }
        return n;
    }
    // Reads the registry by id and compares pointers. A deleted vertex can't be asked for its id,
    // so tests that expect a deletion save the id first and look that up.
    static bool registered(IMeshVertex* vertex, int id)
    {
        return CFeWorkSpace::getInstance()->findMeshVertex(id) == vertex;
    }
};

using NodePair = std::pair<INode*, INode*>;

TEST_F(SplitVertexCleanup, NodePairsBecomeMutualSplitAndFallbackPartnersOnce)
{
    IMeshFace* face = square();
    ASSERT_NE(face, nullptr);
    meshBoundary(face);
    // The second pair lacks its first end. It is passed over without spoiling the first pair: the
    // call still answers 0 and one split vertex is listed.
    const NodePair pairs[2] = {{nodeAt(face, 5.0, 0.0), nodeAt(face, 5.0, 10.0)}, {nullptr, nodeAt(face, 0, 5)}};
    ASSERT_TRUE(pairs[0].first && pairs[0].second);
    EXPECT_EQ(createSplitVertexPairs(face, 2, pairs), 0);
    const std::vector<IMeshVertex*> listed = splitList(face);
    // Only the vertex of the pair's first end goes on the face's list; the second is reached
    // through its partner.
    ASSERT_EQ(listed.size(), 1u);
    IMeshVertex* a = listed[0];
    EXPECT_TRUE(isAt(a, 5.0, 0.0));
    ASSERT_EQ(partnersOf(a).size(), 1u);
    IMeshVertex* b = partnersOf(a)[0];
    EXPECT_TRUE(isAt(b, 5.0, 10.0));
    EXPECT_EQ(partnersOf(b), std::vector<IMeshVertex*>{a});
    EXPECT_EQ(a->countFallbackPartners(), 1);
    EXPECT_EQ(b->countFallbackPartners(), 1);
    EXPECT_EQ(fallbackList(face), std::vector<IMeshVertex*>{a});
    EXPECT_EQ(kindFiveCount(face), 2);

    // The same pairs again: nothing new.
    EXPECT_EQ(createSplitVertexPairs(face, 2, pairs), 1);
    EXPECT_EQ(splitList(face).size(), 1u);
    EXPECT_EQ(partnersOf(a).size(), 1u);
    EXPECT_EQ(kindFiveCount(face), 2);
    EXPECT_EQ(createSplitVertexPairs(face, 0, pairs), 1);
    EXPECT_EQ(createSplitVertexPairs(nullptr, 2, pairs), 1);
}

TEST_F(SplitVertexCleanup, ANodeOnAVertexUsesItAndAFrozenEdgeVoidsThePair)
{
    IMeshFace* face = square();
    ASSERT_NE(face, nullptr);
    meshBoundary(face);
    INode* corner = nodeAt(face, 0.0, 0.0);
    INode* top = nodeAt(face, 5.0, 10.0);
    INode* right = nodeAt(face, 10.0, 5.0);
    ASSERT_TRUE(corner && top && right);
    const NodePair atCorner[1] = {{corner, right}};
    EXPECT_EQ(createSplitVertexPairs(face, 1, atCorner), 0);
    ASSERT_EQ(splitList(face).size(), 1u);
    EXPECT_FALSE(splitList(face)[0]->isVirtual()) << "the corner's own vertex";
    EXPECT_EQ(kindFiveCount(face), 1) << "only the right end needed a soft point";

    // Frozen only now, after the corner pair is made, so the counts below start from one soft
    // point and one listed vertex.
    edgeThrough(face, 5.0, 10.0)->setFrozen();
    const NodePair frozenFirst[1] = {{top, nodeAt(face, 0.0, 5.0)}};
    EXPECT_EQ(createSplitVertexPairs(face, 1, frozenFirst), 1);
    EXPECT_EQ(kindFiveCount(face), 1) << "nothing made for a pair whose first end is frozen";
    // The same two nodes in reverse order. The left end is handled first and gets its soft point,
    // raising the count from 1 to 2, before the frozen top edge voids the pair. The answer is
    // therefore 1 and the split list doesn't grow.
    const NodePair frozenSecond[1] = {{nodeAt(face, 0.0, 5.0), top}};
    EXPECT_EQ(createSplitVertexPairs(face, 1, frozenSecond), 1);
    EXPECT_EQ(kindFiveCount(face), 2) << "the first end's vertex stays";
    EXPECT_EQ(splitList(face).size(), 1u);
}

TEST_F(SplitVertexCleanup, CleaningKeepsTheEndsOfSplitEdgesAndDeletesUnusedSplitVertices)
{
    IMeshFace* face = square();
    ASSERT_NE(face, nullptr);
    IMeshVertex* a = boundaryVertex(face, 4.0, 0.0);
    IMeshVertex* b = boundaryVertex(face, 4.0, 10.0);
    IMeshVertex* unused = boundaryVertex(face, 10.0, 6.0);
    ASSERT_TRUE(a && b && unused);
    // Taken before the cleaning, since the vertex no longer exists afterwards.
    const int unusedId = unused->queryId();
    link(a, b);
    link(a, unused);
    // Together with the link above and the two face lists below, this puts the doomed vertex in
    // every list checked later, so a pointer left behind in one of them shows up.
    a->addFallbackPartner(unused);
    face->addSplitEdge(a);
    face->addSplitEdge(unused);
    face->addLatestSplitEdge(unused);
    // The cut from a to b is what makes these two used; the third vertex has partners and list
    // entries but ends no cut.
    ASSERT_NE(cut(face, a, b), nullptr);
    ASSERT_EQ(kindFiveCount(face), 3);

    EXPECT_EQ(multiblockCleanFace(face), 0);
    EXPECT_EQ(kindFiveCount(face), 2) << "the unused vertex goes with its soft point";
    EXPECT_EQ(CFeWorkSpace::getInstance()->findMeshVertex(unusedId), nullptr);
    EXPECT_TRUE(registered(a, a->queryId()));
    EXPECT_TRUE(registered(b, b->queryId()));
    EXPECT_EQ(partnersOf(a), std::vector<IMeshVertex*>{b});
    EXPECT_EQ(a->countFallbackPartners(), 0);
    EXPECT_EQ(splitList(face), std::vector<IMeshVertex*>{a}) << "the face lists no deleted vertex";
    EXPECT_TRUE(fallbackList(face).empty());
    EXPECT_EQ(cutsOf(face).size(), 1u);
}

TEST_F(SplitVertexCleanup, ACircularFaceKeepsEverything)
{
    IMeshFace* face = square();
    ASSERT_NE(face, nullptr);
    face->setCircular();
    ASSERT_TRUE(face->isCircular());
    // Ends no cut, like the vertex that is deleted in the test above; here the circular flag alone
    // keeps it.
    IMeshVertex* unused = boundaryVertex(face, 10.0, 6.0);
    ASSERT_NE(unused, nullptr);
    EXPECT_EQ(multiblockCleanFace(face), 0);
    EXPECT_EQ(kindFiveCount(face), 1);
    EXPECT_TRUE(registered(unused, unused->queryId()));
    IMeshFace* faces[1] = {face};
    EXPECT_EQ(multiblockCleanFaces(1, faces), 0);
    EXPECT_EQ(kindFiveCount(face), 1);
}

TEST_F(SplitVertexCleanup, UnusedSplitVerticesOfUndecomposedFacesGoAndSizesAreEvenedOut)
{
    IMeshFace* face = square();
    ASSERT_NE(face, nullptr);
    IMeshVertex* a = boundaryVertex(face, 4.0, 0.0);
    IMeshVertex* b = boundaryVertex(face, 4.0, 10.0);
    IMeshVertex* unused = boundaryVertex(face, 10.0, 6.0);
    ASSERT_TRUE(a && b && unused);
    const int unusedId = unused->queryId();
    face->addSplitEdge(unused);
    // Here a and b are neither linked nor listed on the face, so being the ends of this cut is
    // what saves them.
    ASSERT_NE(cut(face, a, b), nullptr);
    IMeshFace* faces[1] = {face};
    multiblockRemoveUnusedSplitVertices(1, faces);
    EXPECT_EQ(CFeWorkSpace::getInstance()->findMeshVertex(unusedId), nullptr);
    EXPECT_TRUE(splitList(face).empty());
    EXPECT_EQ(kindFiveCount(face), 2);

    multiblockAverageSplitVertexSizes(1, faces);
    // Starts at 0 so that a query which writes nothing fails the check.
    double size = 0.0;
    a->querySize(&size);
    EXPECT_NEAR(size, 1.0, 1e-12);
}

TEST_F(SplitVertexCleanup, EdgeNodesAreFoundInTheTriangleMapAtTheirParameterPoints)
{
    IMeshFace* face = square();
    ASSERT_NE(face, nullptr);
    meshBoundary(face);
    std::map<int, INode*> nodeMap;
    EXPECT_EQ(mapEdgeNodesToTriangleMapIndices(face, nodeMap), 0);
    // An empty map would let the loop below pass without comparing anything.
    ASSERT_FALSE(nodeMap.empty());
    ITriangleMap* map = face->getTriangleMap();
    for (const auto& [index, node] : nodeMap) {
        double uv[2] = {0.0, 0.0};
        map->GetNodeParam(index, uv);
        const std::array<double, 3> p = node->queryCoordinates();
        // Parameters can be compared directly with x and y because the square's parameter plane
        // coincides with its coordinates.
        EXPECT_NEAR(uv[0], p[0], 1e-7);
        EXPECT_NEAR(uv[1], p[1], 1e-7);
    }
    EXPECT_NE(std::find_if(nodeMap.begin(), nodeMap.end(), [&](const auto& e) { return e.second == nodeAt(face, 0, 0); }),
              nodeMap.end());
    std::map<int, INode*> none;
    EXPECT_EQ(mapEdgeNodesToTriangleMapIndices(nullptr, none), -1);

    // Without a medial object the record stays as it was.
    double record[3] = {7.0, 8.0, 9.0};
    // Answers 0 even though nothing is written, so the marker values 7 and 9 are the evidence, not
    // the return value.
    EXPECT_EQ(computeMedialRecord(face, record, record + 1, record + 2), 0);
    EXPECT_EQ(record[0], 7.0);
    EXPECT_EQ(record[2], 9.0);
}

}  // namespace
