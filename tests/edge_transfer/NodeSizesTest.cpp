// Node sizes from the spacing of a meshed edge, the faces' smallest element
// size, frozen loading of an edge list and clearing the face meshes around
// an edge.
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "EdgeTransferFixture.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"

namespace edgetransfer {
namespace {

using NodeSizesTest = EdgeTransferTest;

TEST_F(NodeSizesTest, InteriorNodesTakeTheMeanOfTheirSegmentsAndEndsTheEndSegment)
{
    host.meshOptions.on_querySmallFeatureFactor = [] { return 0.1; };
    useTwoLines(6.0);
    IMeshEdge* e = edge(201);
    // On a length of 6 the nodes lie at x = 0, 1, 3 and 6, so the segments measure 1, 2 and 3. The
    // interior sizes are (1 + 2) / 2 = 1.5 and (2 + 3) / 2 = 2.5; the ends take 1 and 3.
    const std::vector<INode*> nodes = meshAt(e, {1.0 / 6.0, 0.5});
    // Starts at -1, which no segment length can equal, so a value that was not written would show.
    double ends[2] = {-1.0, -1.0};

    EXPECT_EQ(CUtilMeshEdge::setNodeSizesFromFrozenNodes(e, ends), 0);
    EXPECT_DOUBLE_EQ(ends[0], 1.0);
    EXPECT_DOUBLE_EQ(ends[1], 3.0);
    const std::vector<double> expected = {1.0, 1.5, 2.5, 3.0};
    for (size_t i = 0; i < nodes.size(); ++i)
        EXPECT_DOUBLE_EQ(nodes[i]->queryFirstSize(), expected[i]) << i;
    double size = 0.0;
    // The vertices themselves must report the end sizes too, besides their nodes and the output
    // array.
    e->queryStartVertex()->querySize(&size);
    EXPECT_DOUBLE_EQ(size, 1.0);
    e->queryEndVertex()->querySize(&size);
    EXPECT_DOUBLE_EQ(size, 3.0);
}

// Without a small-feature factor a single segment is raised to the faces'
// smallest element size; an edge on no face keeps its segment length.
TEST_F(NodeSizesTest, ASingleSegmentTakesTheFacesFloorOnlyWhenTheEdgeHasFaces)
{
    struct Case {
        bool onFace;
        double expected;
    };
    // On the face the floor is ratio 0.5 times element size 4.0, which is 2.0 and replaces the
    // segment length. Without a face the line's own length of 0.5 stays.
    for (const Case& c : {Case{true, 2.0}, Case{false, 0.5}}) {
        SCOPED_TRACE(c.onFace);
        restart();
        // The host's answers are set after restart() and before the edge is built, in both passes,
        // so the two cases differ just in the geometry.
        host.meshOptions.on_queryMinElementSizeRatio = [] { return 0.5; };
        host.meshFace.on_queryElementSize = [](int, double* size) {
            *size = 4.0;
            return 0;
        };
        IMeshEdge* e = nullptr;
        if (c.onFace) {
            use(ReferenceGeometry::unitSquare());
            ASSERT_NE(factory().getMeshSurface(model.faces()[0].id, 0, 0), nullptr);
            e = edge(201);
            // Confirms the floor itself first, so that a wrong end size below points to
            // setNodeSizesFromFrozenNodes and not to its input.
            ASSERT_DOUBLE_EQ(CUtilMeshEdge::getMinFaceElementSize(e), 2.0);
        } else {
            useTwoLines(0.5);
            e = edge(201);
            // With no face to ask, the minimum keeps its largest value. DBL_MAX must then not be
            // taken as a floor, or the size of 0.5 would be lost.
            ASSERT_EQ(CUtilMeshEdge::getMinFaceElementSize(e), DBL_MAX);
        }
        // No interior parameters: the chain is the two vertex nodes, and the edge is one segment
        // whose length counts for both ends.
        const std::vector<INode*> nodes = meshAt(e, {});
        double ends[2] = {-1.0, -1.0};
        EXPECT_EQ(CUtilMeshEdge::setNodeSizesFromFrozenNodes(e, ends), 0);
        EXPECT_DOUBLE_EQ(ends[0], c.expected);
        EXPECT_DOUBLE_EQ(ends[1], ends[0]);
        EXPECT_DOUBLE_EQ(nodes.front()->queryFirstSize(), ends[0]);
        EXPECT_DOUBLE_EQ(nodes.back()->queryFirstSize(), ends[0]);
    }
}

TEST_F(NodeSizesTest, AnUnmeshedEdgeIsLeftAlone)
{
    // No nodes are made here, and that is not an error: the call returns 0, leaves the output
    // array as it was and creates no vertex node.
    useTwoLines(6.0);
    IMeshEdge* e = edge(201);
    double ends[2] = {-1.0, -1.0};
    EXPECT_EQ(CUtilMeshEdge::setNodeSizesFromFrozenNodes(e, ends), 0);
    EXPECT_EQ(ends[0], -1.0);
    EXPECT_EQ(ends[1], -1.0);
    EXPECT_EQ(e->queryStartVertex()->queryNode(), nullptr);
}

TEST_F(NodeSizesTest, OnlyFrozenEdgesOfTheListAreLoaded)
{
    // Uneven positions with four nodes; 202 gets no frozen data and is not in the frozen set.
    frozen.edges[201] = ReferenceFrozenEdges::alongX({0, 1, 2, 4}, 1001, 4.0, 1);
    attributes.frozenEdges.insert(201);
    useTwoLines(4.0);
    IMeshEdge* first = edge(201);
    IMeshEdge* second = edge(202);
    // The edge that is not frozen comes first, so the test also shows that passing over it does
    // not end the loop.
    CUtilMeshEdge::loadFrozenDataOfEdges({second, first});
    EXPECT_TRUE(first->isFrozenDataLoaded());
    EXPECT_EQ(chain(first).size(), 4u);
    EXPECT_FALSE(second->isFrozenDataLoaded());
    // The skipped edge gets no nodes at all, not even at its vertices.
    EXPECT_EQ(chain(second).size(), 0u);
}

// The faces around the edge lose their meshes; a frozen face keeps its
// mesh and its state.  Progress texts name the routine and each face.
TEST_F(NodeSizesTest, TransientFaceMeshesAreDeletedAndFrozenOnesKept)
{
    for (bool frozenFace : {false, true}) {
        SCOPED_TRACE(frozenFace);
        restart();
        // The flag is captured by value because the host keeps the callback beyond this statement.
        host.meshFace.on_isFaceFrozen = [frozenFace](int) { return frozenFace; };
        use(ReferenceGeometry::unitSquare());
        ASSERT_NE(factory().getMeshSurface(model.faces()[0].id, 0, 0), nullptr);
        IMeshEdge* e = edge(201);
        std::vector<IMeshFace*> faces;
        e->queryFaces(faces);
        ASSERT_EQ(faces.size(), 1u);
        // One triangle of the face's own nodes.
        IMeshGeometry* surface = dynamic_cast<IMeshGeometry*>(faces[0]);
        // The node and triangle calls belong to another interface of the same face object; the
        // cast gives null if the object does not have it.
        ASSERT_NE(surface, nullptr);
        const double xyz[3][3] = {{0.2, 0.2, 0.0}, {0.8, 0.2, 0.0}, {0.5, 0.8, 0.0}};
        INode* corners[3] = {surface->createNodeAtPoint(xyz[0]), surface->createNodeAtPoint(xyz[1]),
                             surface->createNodeAtPoint(xyz[2])};
        // The face needs an element, or the two cases could not be told apart by the element
        // count.
        ASSERT_NE(surface->createTriaWithId(90001, corners, 0), nullptr);
        ASSERT_EQ(faces[0]->queryNumElements(), 1);
        // State 3 is set by hand so that a kept state differs from the -2 that a deletion leaves.
        faces[0]->setMeshState(3);

        EXPECT_EQ(CUtilMeshEdge::deleteTransientMeshOnFaces(e), 0);
        EXPECT_EQ(faces[0]->queryMeshState(), frozenFace ? 3 : -2);
        EXPECT_EQ(faces[0]->queryNumElements(), frozenFace ? 1 : 0);
        const std::vector<std::string>& texts = host.debug.progressTexts;
        // Both cases give two texts: the face is named even when it is frozen and its mesh stays.
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0], " CUtilMeshEdge::deleteTransientMeshOnFaces \n");
        EXPECT_EQ(texts[1], " \t deleteElements Face : " + std::to_string(faces[0]->queryAppId()) + "  \n");
    }
}

}  // namespace
}  // namespace edgetransfer
