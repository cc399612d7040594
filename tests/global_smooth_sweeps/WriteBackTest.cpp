// Final validity test and write-back of the global smoother: what reaches
// the mesh database, and that nothing does when a needed entity is missing.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "CElementEdge.h"
#include "CFeWorkSpace.h"
#include "CFemFactory.h"
#include "INode.h"
#include "SweepMeshes.h"
#include "qorGlobalSmoother.h"

namespace write_back_test {

using sweep_meshes::GridFace;

// A 2 x 2 grid filed in the database whose centre node 5 moved to (1.2, 0.9)
// in the records and whose edges are fixed.
class WriteBack : public ::testing::Test {
protected:
    void SetUp() override
    {
        createLockedElementEdgeSet();
        face = sweep_meshes::fileGrid(grid, true);
        for (auto& [id, edge] : grid.smoother.edgeRecords()) edge.isFree = false;
        grid.face().uv[4] = {1.2, 0.9};
        grid.mesh().positions[4] = {1.2, 0.9, 0.0};
    }
    void TearDown() override
    {
        CFeWorkSpace::deleteInstance();
        CFemFactory::deleteInstance();
        deleteLockedElementEdgeSet();
    }

    INode* node(int id) { return CFeWorkSpace::getInstance()->findNode(id); }
    std::array<double, 2> uvOf(int id)
    {
        std::array<double, 2> uv{-9.0, -9.0};
        node(id)->queryParametricLocation(face, uv.data());
        return uv;
    }
    std::array<double, 3> at(int id) { return node(id)->queryCoordinates(); }

    // Coordinates and (u, v) of every node, to compare a database before and
    // after.
    std::vector<double> snapshot()
    {
        std::vector<double> all;
        for (int id = 1; id <= 9; ++id) {
            for (double c : at(id)) all.push_back(c);
            for (double c : uvOf(id)) all.push_back(c);
        }
        return all;
    }

    GridFace grid{2};
    sweep_meshes::FlatFace* face = nullptr;
};

TEST_F(WriteBack, WritesMovedFaceNodes)
{
    grid.mesh().positions[0] = {-5.0, -5.0, 0.0};  // a fixed corner: never written
    ASSERT_TRUE(grid.smoother.writeBack());
    EXPECT_EQ(uvOf(5), (std::array<double, 2>{1.2, 0.9}));
    EXPECT_EQ(at(5), (std::array<double, 3>{1.2, 0.9, 0.0}));
    EXPECT_EQ(at(1), (std::array<double, 3>{0.0, 0.0, 0.0}));
    EXPECT_EQ(uvOf(2), (std::array<double, 2>{1.0, 0.0}));
}

TEST_F(WriteBack, QuadraticMeshPlacesMidNodesAndLinearSkipsThem)
{
    for (int order : {1, 2}) {
        SCOPED_TRACE(order);
        grid.smoother.setElementOrder(order);
        EXPECT_TRUE(grid.smoother.writeBack());
    }
    // Without its element edges a quadratic mesh writes nothing; a linear one
    // does not need them.
    CFeWorkSpace::deleteInstance();
    CFemFactory::deleteInstance();
    face = sweep_meshes::fileGrid(grid, false);
    const std::vector<double> before = snapshot();
    grid.smoother.setElementOrder(2);
    EXPECT_FALSE(grid.smoother.writeBack());
    EXPECT_EQ(snapshot(), before);
    grid.smoother.setElementOrder(1);
    EXPECT_TRUE(grid.smoother.writeBack());
    EXPECT_EQ(at(5), (std::array<double, 3>{1.2, 0.9, 0.0}));
}

TEST_F(WriteBack, FreeEdgeNodesGetParametersOnTheirFacesUnlessMissing)
{
    // Edge 9 (nodes 1 and 2, both ends) is free; node 2 slid to u = 1.1.
    EdgeMesh& edge = sweep_meshes::addEdge(grid.smoother, 9, {1, 2}, {1});
    edge.isFree = true;
    grid.face().uv[1] = {1.1, 0.0};
    ASSERT_TRUE(grid.smoother.writeBack());
    EXPECT_EQ(uvOf(2), (std::array<double, 2>{1.1, 0.0}));

    grid.face().uv[1] = {1.3, 0.0};
    grid.face().uvMissingNodes.insert(2);
    ASSERT_TRUE(grid.smoother.writeBack());
    EXPECT_EQ(uvOf(2), (std::array<double, 2>{1.1, 0.0}));
}

TEST_F(WriteBack, MissingEntityWritesNothing)
{
    struct Case {
        const char* name;
        void (*spoil)(GridFace&);
    };
    const Case cases[] = {
        {"free edge on a face without record",
         [](GridFace& g) { sweep_meshes::addEdge(g.smoother, 9, {1, 2}, {1, 4}); }},
        {"free edge node the face does not index",
         [](GridFace& g) {
             sweep_meshes::addEdge(g.smoother, 9, {1, 2}, {1});
             g.face().localIndex.erase(2);
         }},
        {"free edge without database edge",
         [](GridFace& g) { sweep_meshes::addEdge(g.smoother, 9, {1, 2, 3}, {1}); }},
        {"free face without database face",
         [](GridFace& g) {
             g.smoother.faceRecords()[6] = g.face();
             g.smoother.faceRecords()[6].isFree = true;
         }},
        {"moved node the face does not index",
         [](GridFace& g) { g.face().localIndex.erase(5); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridFace spoiled(2);
        spoiled.face().uv[4] = {1.2, 0.9};
        spoiled.mesh().positions[4] = {1.2, 0.9, 0.0};
        for (auto& [id, edge] : spoiled.smoother.edgeRecords()) edge.isFree = false;
        c.spoil(spoiled);
        const std::vector<double> before = snapshot();
        EXPECT_FALSE(spoiled.smoother.writeBack());
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(WriteBack, GateAcceptsConsistentAndUniformlyReversedFaces)
{
    EXPECT_TRUE(grid.smoother.areFreeFacesValid());
    // Node 5 pulled over node 6 turns two of the four quads.
    grid.face().uv[4] = {2.5, 1.0};
    EXPECT_FALSE(grid.smoother.areFreeFacesValid());
    // A fixed face is not tested.
    grid.face().isFree = false;
    EXPECT_TRUE(grid.smoother.areFreeFacesValid());
}

}  // namespace write_back_test
