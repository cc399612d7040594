// Node size controls before face meshing over the reference plate with a
// circular hole (face 301; bottom edge 201 from corner 101 at (0,0,0) to
// corner 102 at (10,0,0); left edge 204 from (0,10,0) back to corner 101).
//
// Edges carrying a node size control are then seeded from their vertex sizes
// (their own tests are elsewhere); these tests look at the sizes, soft points
// and pairs placed before that.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "CFeWorkSpace.h"
#include "CMeshVertex.h"
#include "CNodeVariants.h"
#include "IHardPoint.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "MeshGeometryTestBase.h"
#include "ReferenceHardPoints.h"
#include "qorSurfaceMesherAdaptor.h"
#include "qorVolumeMesherOptions.h"
#include "qor/qor_exception.h"

namespace {

using qorSurfaceMesherAdaptor::applyNodeSizeControls;

constexpr int kBottom = 201;
constexpr int kLeft = 204;
constexpr int kTop = 203;
constexpr int kPlateFace = 301;
constexpr int kOrigin = 101;
constexpr int kHardPoint = 900;

struct SizePair {
    double size = 0.0;
    double distance = 0.0;
};

// A seeded point: where it is and the size of its virtual vertex.
struct Seed {
    double x = 0.0;
    double y = 0.0;
    double size = 0.0;
};

class NodeSizeControlsTest : public MeshGeometryTestBase {
protected:
    void SetUp() override
    {
        MeshGeometryTestBase::SetUp();
        qorVolumeMesherOptions::resetOverrides();
        host.meshOptions.on_queryEntitySizePair = [this](int key, double* a, double* b) {
            auto it = pointSizes.find(key);
            if (it == pointSizes.end())
                return false;
            *a = it->second.size;
            *b = it->second.distance;
            return true;
        };
        host.meshFace.on_queryElementSize = [this](int, double* size) {
            *size = faceSize;
            return 0;
        };
    }

    void usePlate()
    {
        use(qorhost::ReferenceGeometry::plateWithCircularHole());
        hardPoints.install(host);
        face = factory().getMeshSurface(kPlateFace, 0, 0);
        ASSERT_NE(face, nullptr);
    }

    void addHardPoint(int edge, double x, double y, SizePair local)
    {
        hardPoints.edgeHardPoints[edge] = {{kHardPoint, {x, y, 0.0}}};
        pointSizes[kHardPoint] = local;
    }

    int apply() { return applyNodeSizeControls(1, &face); }

    // Runs the step on a plate with some node size control, through the
    // seeding of the sized edges.
    void applyUpToEdgeMeshing() { EXPECT_EQ(apply(), 0); }
    // As above where only hard points are sized.
    void applyUpToEdgeMeshingOfHardPoints() { EXPECT_EQ(apply(), 0); }

    static std::vector<Seed> seeds(IMeshEdge* edge)
    {
        std::vector<ISoftPoint*> points(static_cast<size_t>(edge->queryNumSoftPoints()), nullptr);
        points.resize(static_cast<size_t>(edge->getSoftPoints(points.data())));
        std::vector<Seed> out;
        for (ISoftPoint* soft : points) {
            EXPECT_EQ(soft->queryKind(), 6);
            double p[3];
            dynamic_cast<INode*>(soft)->queryCoordinates(p);
            IMeshVertex* vertex = soft->queryMeshVertex();
            EXPECT_NE(vertex, nullptr);
            out.push_back({p[0], p[1], vertex ? sizeOf(vertex) : -1.0});
        }
        std::sort(out.begin(), out.end(), [](const Seed& a, const Seed& b) {
            return a.x + a.y < b.x + b.y;
        });
        return out;
    }
    static void expectSeeds(IMeshEdge* edge, const std::vector<Seed>& expected)
    {
        SCOPED_TRACE(edge->queryAppId());
        const std::vector<Seed> got = seeds(edge);
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].x, expected[i].x, 1e-9) << i;
            EXPECT_NEAR(got[i].y, expected[i].y, 1e-9) << i;
            EXPECT_DOUBLE_EQ(got[i].size, expected[i].size) << i;
        }
    }
    static double sizeOf(IMeshVertex* vertex)
    {
        double size = -1.0;
        vertex->querySize(&size);
        return size;
    }
    IMeshVertex* vertex(int hostId) { return factory().getMeshVertex(hostId); }
    int cornerPairs() { return dynamic_cast<CMeshVertex*>(vertex(kOrigin))->queryNumVertexPairs(); }
    static std::vector<std::pair<int, int>> flankingPairs(int hostHardPointId)
    {
        auto* hard = dynamic_cast<AHardPointData*>(CFeWorkSpace::getInstance()->findHardPoint(1, hostHardPointId));
        return hard ? hard->queryFlankingPairs() : std::vector<std::pair<int, int>>{};
    }

    qorhost::ReferenceHardPoints hardPoints;
    std::map<int, SizePair> pointSizes;
    double faceSize = 2.0;
    IMeshFace* face = nullptr;
};

// ---- controlled vertices

// Edges of length 10 and face size 2: the first ring at d with the vertex
// size, the second at 3d with the face size when the edge is longer than
// 3d + h; measured from the end on an edge that ends at the vertex.
TEST_F(NodeSizeControlsTest, ControlledCornerPlacesRingsFromEitherEndAndRecordsItsPair)
{
    struct Case {
        double distance;
        std::vector<Seed> bottom;  // edge 201 starts at the corner
        std::vector<Seed> left;    // edge 204 ends at it
        double farCorner;          // size of corner 102 afterwards
    };
    // The seeding of the sized edges then grades the piece beyond the first
    // ring from 0.5 to max(0.5, (0.5 + 2) / 3), lowering the size at its far
    // end: the second ring's point, or without one the far corner.
    constexpr double graded = 2.5 / 3.0;
    const Case cases[] = {
        {1.0, {{1, 0, 0.5}, {3, 0, graded}}, {{0, 1, 0.5}, {0, 3, graded}}, -1.0},
        // 3d + h = 10.1 is not below the length: first ring only.
        {2.7, {{2.7, 0, 0.5}}, {{0, 2.7, 0.5}}, graded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        restart();
        hardPoints = {};
        attributes.vertexSizes[kOrigin] = {0.5, c.distance};
        usePlate();
        applyUpToEdgeMeshing();
        expectSeeds(factory().getMeshEdge(kBottom), c.bottom);
        expectSeeds(factory().getMeshEdge(kLeft), c.left);
        EXPECT_DOUBLE_EQ(sizeOf(vertex(kOrigin)), 0.5);
        // The two first-ring points flank the corner on the plate.
        EXPECT_EQ(cornerPairs(), 1);
        // The far corners have no control; one gets a size only from the
        // grading.
        if (c.farCorner > 0.0) {
            EXPECT_DOUBLE_EQ(sizeOf(vertex(102)), c.farCorner);
        } else {
            EXPECT_LE(sizeOf(vertex(102)), 0.0);
        }
        EXPECT_EQ(factory().getMeshEdge(kTop)->queryNumSoftPoints(), 0);
    }
}

TEST_F(NodeSizeControlsTest, WithoutAnySizeControlNothingChangesAndNoEdgeIsMeshed)
{
    // A size below the threshold does nothing, whatever its distance.
    attributes.vertexSizes[kOrigin] = {1e-7, 2.0};
    usePlate();
    ASSERT_EQ(apply(), 0);
    for (int edge = 201; edge <= 204; ++edge)
        EXPECT_EQ(factory().getMeshEdge(edge)->queryNumSoftPoints(), 0) << edge;
    EXPECT_EQ(cornerPairs(), 0);
    EXPECT_EQ(applyNodeSizeControls(0, nullptr), 0);
}

TEST_F(NodeSizeControlsTest, VolumeMesherSizingItsOwnBoundaryLeavesEverythingAlone)
{
    attributes.vertexSizes[kOrigin] = {0.5, 1.0};
    addHardPoint(kTop, 5.0, 10.0, {0.2, 1.0});
    usePlate();
    qorVolumeMesherOptions::getInstance()->setVolumeMesherType(6);
    EXPECT_EQ(apply(), 0);
    for (int edge = 201; edge <= 204; ++edge)
        EXPECT_EQ(factory().getMeshEdge(edge)->queryNumSoftPoints(), 0) << edge;
    EXPECT_EQ(cornerPairs(), 0);
    EXPECT_EQ(CFeWorkSpace::getInstance()->findHardPoint(1, kHardPoint), nullptr);
}

// A reach past the far end of both edges places nothing on them, the corner
// records no pair, and the pass goes on to the hard points.
TEST_F(NodeSizeControlsTest, ReachBeyondTheEdgesPlacesNothingAndLaterPointsStillPair)
{
    attributes.vertexSizes[kOrigin] = {0.5, 12.0};
    addHardPoint(kTop, 5.0, 10.0, {0.2, 1.0});
    usePlate();
    applyUpToEdgeMeshing();
    EXPECT_EQ(factory().getMeshEdge(kBottom)->queryNumSoftPoints(), 0);
    EXPECT_EQ(factory().getMeshEdge(kLeft)->queryNumSoftPoints(), 0);
    EXPECT_DOUBLE_EQ(sizeOf(vertex(kOrigin)), 0.5);
    EXPECT_EQ(cornerPairs(), 0);
    // Edge 203 runs from (10,10) to (0,10): points at x = 6 and x = 4.
    expectSeeds(factory().getMeshEdge(kTop), {{4, 10, 0.2}, {6, 10, 0.2}});
    EXPECT_EQ(flankingPairs(kHardPoint).size(), 1u);
}

// ---- hard points

TEST_F(NodeSizeControlsTest, SizedHardPointGetsFlankingPointsAndItsSizeAndParameter)
{
    addHardPoint(kBottom, 4.0, 0.0, {0.2, 1.0});
    usePlate();
    applyUpToEdgeMeshingOfHardPoints();
    IMeshEdge* edge = factory().getMeshEdge(kBottom);
    expectSeeds(edge, {{3, 0, 0.2}, {5, 0, 0.2}});
    const std::vector<Seed> placed = seeds(edge);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(flankingPairs(kHardPoint).size(), 1u);

    auto* node = dynamic_cast<INode*>(CFeWorkSpace::getInstance()->findHardPoint(1, kHardPoint));
    ASSERT_NE(node, nullptr);
    EXPECT_NEAR(node->queryThirdSize(), 0.4, 1e-9);
    EXPECT_DOUBLE_EQ(node->queryFirstSize(), 0.2);
    EXPECT_DOUBLE_EQ(node->querySecondSize(), 0.2);
    EXPECT_LE(sizeOf(vertex(kOrigin)), 0.0);
}

// A hard point at parameter 0.05 with reach 0.1: the lower candidate falls
// before the start, so the start vertex takes the size (unless it has its
// own control) and only the upper point is placed; one point, no pair.
TEST_F(NodeSizeControlsTest, HardPointNearAnEndSizesThatEndUnlessItIsControlled)
{
    struct Case {
        bool cornerControlled;
        double cornerSize;
    };
    for (const Case& c : {Case{false, 0.2}, Case{true, 0.3}}) {
        SCOPED_TRACE(c.cornerControlled);
        restart();
        hardPoints = {};
        pointSizes.clear();
        if (c.cornerControlled)
            attributes.vertexSizes[kOrigin] = {0.3, 0.2};
        addHardPoint(kBottom, 0.5, 0.0, {0.2, 1.0});
        usePlate();
        applyUpToEdgeMeshingOfHardPoints();
        EXPECT_DOUBLE_EQ(sizeOf(vertex(kOrigin)), c.cornerSize);
        const std::vector<Seed> placed = seeds(factory().getMeshEdge(kBottom));
        const bool hasUpper = std::any_of(placed.begin(), placed.end(), [](const Seed& s) {
            return std::fabs(s.x - 1.5) < 1e-9 && s.size == 0.2;
        });
        EXPECT_TRUE(hasUpper);
        EXPECT_TRUE(flankingPairs(kHardPoint).empty());
    }
}

}  // namespace
