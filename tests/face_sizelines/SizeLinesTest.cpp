// Boundary size lines a face hands to a planar generator, over the
// reference host: a vertex's size pair on the chain between the two
// vertices paired with it.
#include <map>
#include <utility>
#include <vector>

#include "FaceBoundaryNodes.h"
#include "MeshGeometryTestBase.h"
#include "IHardPoint.h"
#include "RecordingGenerator.h"
#include "ReferenceHardPoints.h"

using qorhost::RecordedBand;
using qorhost::RecordingGenerator;
using qorhost::ReferenceGeometry;

namespace {

constexpr int kFace = 301;
constexpr double kTiny = 1.1920928955078125e-7;  // 2^-23

class SizeLinesTest : public MeshGeometryTestBase {
protected:
    IMeshFace* meshedFace(ReferenceGeometry geometry)
    {
        use(std::move(geometry));
        IMeshFace* face = factory().getMeshSurface(model.faces()[0].id, 0, 0);
        EXPECT_NE(face, nullptr);
        if (face != nullptr) {
            qorhost::placeBoundaryNodes(face, model);
            nodeMap = qorhost::generatorNodeMap(face);
        }
        return face;
    }

    IMeshVertex* vertex(int hostId) { return factory().getMeshVertex(hostId); }

    // The nodes of the edges in turn, each edge's first node left out after
    // the first edge.
    std::vector<int> along(std::vector<int> edges)
    {
        std::vector<INode*> nodes;
        for (int id : edges) {
            const std::vector<INode*> more = qorhost::edgeNodes(factory().getMeshEdge(id));
            nodes.insert(nodes.end(), more.begin() + (nodes.empty() ? 0 : 1), more.end());
        }
        return qorhost::mapped(nodeMap, nodes);
    }

    std::map<int, int> nodeMap;
    RecordingGenerator generator;
};

// Vertex 101 of the square, paired with its neighbours 102 and 104: one
// chain from 104 through 101 to 102, filled only when both values of the
// size pair are sizes.
TEST_F(SizeLinesTest, AVertexSizeGoesOnTheChainBetweenItsPair)
{
    struct Case {
        const char* name;
        std::pair<double, double> size;
        bool filled;
    };
    const Case cases[] = {
        {"size and second value", {0.5, 0.2}, true},
        {"size at 2^-23", {kTiny, 0.2}, false},
        {"second value 0", {0.5, 0.0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        generator = RecordingGenerator();
        attributes.vertexSizes[101] = c.size;
        IMeshFace* face = meshedFace(ReferenceGeometry::weldRowSquare());
        ASSERT_NE(face, nullptr);
        vertex(101)->addVertexPair(vertex(102), vertex(104));

        EXPECT_EQ(face->processSizeLines(&generator, nodeMap, {}), 0);

        ASSERT_EQ(generator.sizedBands.size(), 1u);
        EXPECT_EQ(generator.sizedBandCount, 1);
        const RecordedBand& line = generator.sizedBands[0];
        EXPECT_EQ(line.filled, c.filled);
        EXPECT_EQ(generator.count("setSizedRowBand"), c.filled ? 1 : 0);
        if (!c.filled)
            continue;
        EXPECT_EQ(line.faceId, kFace);
        EXPECT_EQ(line.endMode, 2);
        EXPECT_EQ(line.rowsWanted, 0);
        EXPECT_DOUBLE_EQ(line.elementSize, 0.5);
        EXPECT_DOUBLE_EQ(line.bandWidth, 0.2);
        EXPECT_EQ(line.chain, along({204, 201}));
    }
}

TEST_F(SizeLinesTest, AFaceWithACloneVertexHandsNoSizeLine)
{
    attributes.vertexSizes[101] = {0.5, 0.2};
    IMeshFace* face = meshedFace(ReferenceGeometry::weldRowSquare());
    ASSERT_NE(face, nullptr);
    vertex(101)->addVertexPair(vertex(102), vertex(104));
    IMeshVertex* clone = factory().createMeshVertexClone(vertex(103));
    ASSERT_NE(clone, nullptr);
    factory().getMeshEdge(203)->setStartVertex(clone);

    EXPECT_EQ(face->processSizeLines(&generator, nodeMap, {}), 0);
    EXPECT_TRUE(generator.calls.empty());
}

TEST_F(SizeLinesTest, NoPairedVertexNoSizeLine)
{
    attributes.vertexSizes[101] = {0.5, 0.2};
    IMeshFace* face = meshedFace(ReferenceGeometry::weldRowSquare());
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->processSizeLines(&generator, nodeMap, {}), 0);
    EXPECT_TRUE(generator.calls.empty());
}

// A loop that meets only one end of a line keeps its one chain, closed round
// the loop from that end; the hole, where the other end lies, has no line
// of its own to start from.
TEST_F(SizeLinesTest, ALoopWithOneChainKeepsItClosed)
{
    attributes.vertexSizes[101] = {0.5, 0.2};
    IMeshFace* face = meshedFace(ReferenceGeometry::squarePlateWithSquareHole());
    ASSERT_NE(face, nullptr);
    vertex(101)->addVertexPair(vertex(102), vertex(105));

    EXPECT_EQ(face->processSizeLines(&generator, nodeMap, {}), 0);

    ASSERT_EQ(generator.sizedBands.size(), 1u);
    const RecordedBand& line = generator.sizedBands[0];
    ASSERT_TRUE(line.filled);
    EXPECT_DOUBLE_EQ(line.elementSize, 0.5);
    std::vector<int> expected = along({202, 203, 204, 201});
    EXPECT_EQ(line.chain, expected);
    EXPECT_EQ(line.chain.front(), line.chain.back());
}

// A hard point on edge 201 at x = 5 whose flanking pair is the edge's two
// vertices: its line runs from vertex 101 through the point to vertex 102,
// with the size pair the host gives the point.
TEST_F(SizeLinesTest, AHardPointSizeGoesOnTheChainBetweenItsFlanks)
{
    qorhost::ReferenceHardPoints hardPoints;
    hardPoints.edgeHardPoints[201] = {{71, {5.0, 0.0, 0.0}}};
    hardPoints.install(host);
    host.meshOptions.on_queryEntitySizePair = [](int key, double* a, double* b) {
        *a = key == 71 ? 0.4 : 0.0;
        *b = key == 71 ? 0.1 : 0.0;
        return key == 71;
    };
    use(ReferenceGeometry::weldRowSquare());
    IMeshFace* face = factory().getMeshSurface(kFace, 0, 0);
    ASSERT_NE(face, nullptr);
    IMeshEdge* bottom = factory().getMeshEdge(201);
    const double at[3] = {5.0, 0.0, 0.0};
    INode* point = bottom->createHardPointOnEdge(71, at);
    ASSERT_NE(point, nullptr);
    qorhost::placeBoundaryNodes(face, model);  // leaves the edge that has a node
    const double left[3] = {2.5, 0.0, 0.0};
    const double right[3] = {7.5, 0.0, 0.0};
    bottom->createNodeOnEdge(left);
    bottom->createNodeOnEdge(right);
    ASSERT_EQ(qorhost::edgeNodes(bottom).size(), 5u);
    dynamic_cast<IHardPoint*>(point)->addFlankingPair(vertex(101), vertex(102));
    nodeMap = qorhost::generatorNodeMap(face);

    EXPECT_EQ(face->processSizeLines(&generator, nodeMap, {}), 0);

    ASSERT_EQ(generator.sizedBands.size(), 1u);
    const RecordedBand& line = generator.sizedBands[0];
    ASSERT_TRUE(line.filled);
    EXPECT_DOUBLE_EQ(line.elementSize, 0.4);
    EXPECT_DOUBLE_EQ(line.bandWidth, 0.1);
    EXPECT_EQ(line.chain, along({201}));
}

}  // namespace
