// Smart boundary seeding of face sets: the driver's passes outside and
// inside surface meshing, the interval-count matching of two-loop faces,
// the interval count of circular faces, boundary discretisation and the
// boundary nodes of a face.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "CFeWorkSpace.h"
#include "CUtilMeshEdge.h"
#include "CUtilMeshFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "LoadedFaceTestBase.h"
#include "ReferenceGeometry.h"
#include "TriMapFacade.h"
#include "ReferenceMappedHoles.h"
#include "ReportCaptureTestBase.h"
#include "qorMeshToolFactory.h"
#include "qorRunState.h"
#include "qorSurfaceGeneralMesher.h"
#include "qor_error.h"
#include "qorFaceLoopPointClusters.h"
#include "qorSmartBoundarySeeder.h"

using qorhost::ReferenceGeometry;

namespace {

constexpr double kTwoPiSeeding = 6.283185307179586;
constexpr int kSurfaceMode = 3;

// A disc about the origin whose facet polygon of `segments` sides has the
// area of the circle of the given radius; one closed edge.
ReferenceGeometry seedingDisc(double radius, int segments)
{
    const double step = kTwoPiSeeding / segments;
    const double r = radius * std::sqrt(step / std::sin(step)) * (1.0 + 1e-9);
    ReferenceGeometry g;
    const int v = g.addVertex(r, 0, 0);
    const int circle = g.addArc(v, v, {0, 0, 0}, {0, 0, 1}, kTwoPiSeeding, segments);
    g.addPlanarFace({{{circle, 1}}});
    return g;
}

class SmartSeeding : public LoadedFaceTestBase {
protected:
    static std::vector<IMeshLoop*> loopsOfFace(IMeshFace* face)
    {
        std::vector<IMeshLoop*> loops(static_cast<size_t>(face->queryNumLoops()), nullptr);
        loops.resize(static_cast<size_t>(face->getLoops(loops.data())));
        return loops;
    }
    static IMeshLoop* outerLoop(IMeshFace* face)
    {
        for (IMeshLoop* loop : loopsOfFace(face))
            if (loop->isOuterLoop())
                return loop;
        return nullptr;
    }
    // The face's outer loop marked as meshing marks it.
    static void markOuterLoop(IMeshFace* face)
    {
        if (outerLoop(face) == nullptr)
            face->setOuterLoopByArea();
    }
    static IMeshLoop* innerLoop(IMeshFace* face)
    {
        for (IMeshLoop* loop : loopsOfFace(face))
            if (!loop->isOuterLoop())
                return loop;
        return nullptr;
    }
    // Counts over the loop's edges; 0 leaves the loop without counts.
    static void giveIntervals(IMeshLoop* loop, int n)
    {
        if (n > 0)
            loop->distributeIntervals(1, 0, &n);
    }

    // Face and element sizes the host gives every face.
    void setFaceSizes(double elementSize, double targetSize)
    {
        host.meshFace.on_queryElementSize = [elementSize](int, double* size) {
            if (size != nullptr)
                *size = elementSize;
            return 0;
        };
        host.meshFace.on_queryMinElementSize = [targetSize](int) { return targetSize; };
    }

    // The 10 x 10 plate with its 4 x 4 square hole, marked for block data;
    // the hole's edges count-controlled by the host when asked.
    IMeshFace* markedPlate(bool controlledHole, bool controlledOuter = false)
    {
        ReferenceGeometry g = ReferenceGeometry::squarePlateWithSquareHole();
        const ReferenceGeometry::Face& f = g.faces()[0];
        std::set<int> controlled;
        for (size_t l = 0; l < f.loops.size(); ++l)
            if ((l == 1 && controlledHole) || (l == 0 && controlledOuter))
                controlled.insert(f.loops[l].edges.begin(), f.loops[l].edges.end());
        g.withholdParameters = true;
        use(std::move(g));
        if (!controlled.empty()) {
            qorhost::MappedHoleControl control;
            control.count = 4;
            installMappedHoleControl(host, controlled, control);
        }
        IMeshFace* face = factory().getMeshSurface(model.faces()[0].id, 0, 0);
        if (face != nullptr) {
            face->load();
            markOuterLoop(face);
            face->setMultiblockState(1, 0);
        }
        return face;
    }
};

// Outside surface meshing every pass answers 0 and leaves the state alone.
TEST_F(SmartSeeding, OutsideSurfaceMeshingEveryPassDoesNothing)
{
    IMeshFace* face = markedPlate(false);
    ASSERT_NE(face, nullptr);
    giveIntervals(outerLoop(face), 8);
    giveIntervals(innerLoop(face), 12);
    IMeshFace* faces[] = {face};
    for (int mode : {0, 4, 5}) {
        setMeshingMode(mode);
        for (int pass : {-1, 0, 1, 4, 5, 6, 7}) {
            qorRunState::setBoundarySeedingState(0);
            EXPECT_EQ(qorSmartBoundarySeeder::seedFaceBoundaries(pass, 1, faces), 0) << mode << " " << pass;
            EXPECT_FALSE(qorRunState::isBoundarySeedingRunning());
            EXPECT_FALSE(qorRunState::isBoundarySeedingComplete());
        }
    }
    EXPECT_EQ(outerLoop(face)->queryNumIntervals(), 8);
    // Without a tool factory, likewise.
    qorMeshToolFactory::deleteInstance();
    EXPECT_EQ(qorSmartBoundarySeeder::seedFaceBoundaries(6, 1, faces), 0);
}

// Pass 6 on a face set without mapped holes runs only the count matching:
// the multiblock face's outer loop takes the inner loop's count, and the
// seeding is complete; a second pass 6 does nothing more, pass 4 runs again.
TEST_F(SmartSeeding, PassSixWithoutMappedHolesOnlyMatchesCounts)
{
    IMeshFace* face = markedPlate(false);
    ASSERT_NE(face, nullptr);
    ASSERT_FALSE(face->hasMappedHoles());
    setMeshingMode(kSurfaceMode);
    giveIntervals(outerLoop(face), 8);
    giveIntervals(innerLoop(face), 12);
    IMeshFace* faces[] = {face};
    EXPECT_EQ(qorSmartBoundarySeeder::seedFaceBoundaries(6, 1, faces), 0);
    EXPECT_TRUE(qorRunState::isBoundarySeedingComplete());
    EXPECT_EQ(outerLoop(face)->queryNumIntervals(), 12);
    EXPECT_TRUE(outerLoop(face)->isCountMatched());
    EXPECT_FALSE(innerLoop(face)->isCountMatched());
    // No boundary was meshed by the pass.
    for (IMeshEdge* edge : edgesOfFace(face))
        EXPECT_EQ(edge->queryNumOwnNodes(), 0);

    giveIntervals(outerLoop(face), 8);
    EXPECT_EQ(qorSmartBoundarySeeder::seedFaceBoundaries(6, 1, faces), 0);
    EXPECT_EQ(outerLoop(face)->queryNumIntervals(), 8);
    EXPECT_EQ(qorSmartBoundarySeeder::seedFaceBoundaries(4, 1, faces), 0);
    EXPECT_EQ(outerLoop(face)->queryNumIntervals(), 8);
}

// The count matching alone: which loop takes which count, and when nothing
// changes.
TEST_F(SmartSeeding, CountMatchingChoosesTheLoopAndItsLimits)
{
    struct Case {
        const char* name;
        bool controlledHole, controlledOuter;
        int outer, inner;
        double faceSize, maxSize;
        bool marked;
        int expectOuter, expectInner;
    };
    const Case cases[] = {
        {"inner gives its count", false, false, 8, 12, 0.0, 0.0, true, 12, 12},
        {"controlled hole of 16", true, false, 8, 16, 1.0, 0.0, true, 16, 16},
        {"both controlled", true, true, 8, 16, 0.0, 0.0, true, 8, 16},
        {"controlled outer gives its count", false, true, 16, 8, 0.0, 0.0, true, 16, 16},
        {"outer without count takes it", false, false, 0, 12, 0.0, 0.0, true, 12, 12},
        {"no counts at all", false, false, 0, 0, 0.0, 0.0, true, 0, 0},
        {"face size above the new spacing", false, false, 8, 16, 3.0, 0.0, true, 8, 16},
        {"spacing above the maximum size", false, false, 8, 12, 0.0, 3.0, true, 8, 12},
        {"not marked for block data", false, false, 8, 12, 0.0, 0.0, false, 8, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        setFaceSizes(1.0, c.faceSize);
        host.meshOptions.on_queryMaxElementSize = [&c] { return c.maxSize; };
        IMeshFace* face = markedPlate(c.controlledHole, c.controlledOuter);
        ASSERT_NE(face, nullptr);
        if (!c.marked)
            face->setMultiblockState(0, 0);
        giveIntervals(outerLoop(face), c.outer);
        giveIntervals(innerLoop(face), c.inner);
        IMeshFace* faces[] = {nullptr, face};
        EXPECT_EQ(qorSmartBoundarySeeder::matchTwoLoopIntervalCounts(2, faces), 0);
        EXPECT_EQ(outerLoop(face)->queryNumIntervals(), c.expectOuter);
        EXPECT_EQ(innerLoop(face)->queryNumIntervals(), c.expectInner);
    }
}

// The reference plate in a surface meshing run: marked for multiblock, hole
// count-controlled at 16 intervals, outer loop at 8, no maximum size: pass 6
// gives the outer loop 16 intervals (40 / 16 is not below the face size 1).
TEST_F(SmartSeeding, ReferencePlateWithControlledHoleGetsMatchingOuterCount)
{
    setFaceSizes(1.0, 1.0);
    IMeshFace* face = markedPlate(true);
    ASSERT_NE(face, nullptr);
    ASSERT_TRUE(face->hasMappedHoles());
    setMeshingMode(kSurfaceMode);
    giveIntervals(outerLoop(face), 8);
    giveIntervals(innerLoop(face), 16);
    IMeshFace* faces[] = {face};
    // The hole carries no hole flag: no ring work, only the matching.
    EXPECT_EQ(qorSmartBoundarySeeder::seedFaceBoundaries(6, 1, faces), 0);
    EXPECT_EQ(outerLoop(face)->queryNumIntervals(), 16);
    EXPECT_EQ(innerLoop(face)->queryNumIntervals(), 16);
}

// Circular faces of radius 10 and 1 with face and element size 1 get 57 and
// 5 intervals, by either name of the operation.
TEST_F(SmartSeeding, CircularFacesGetTheirCountFromTheEquivalentRadius)
{
    struct Case {
        double radius;
        int expected;
        bool byRoundFaceName;
    };
    for (const Case& c : {Case{10.0, 57, false}, Case{1.0, 5, false}, Case{10.0, 57, true}, Case{1.0, 5, true}}) {
        SCOPED_TRACE(c.radius);
        restart();
        setFaceSizes(1.0, 1.0);
        IMeshFace* face = loadedFace(seedingDisc(c.radius, 200));
        ASSERT_NE(face, nullptr);
        ASSERT_EQ(face->queryNumLoops(), 1);
        if (c.byRoundFaceName)
            qorSmartBoundarySeeder::setRoundFaceLoopIntervals(face);
        else
            EXPECT_EQ(qorSmartBoundarySeeder::seedCircularFace(face), 0);
        EXPECT_EQ(loopsOfFace(face)[0]->queryNumIntervals(), c.expected);
    }
}

// A face without a triangle map or with two loops keeps its counts.
TEST_F(SmartSeeding, CircularCountLeavesOtherFacesAlone)
{
    setFaceSizes(1.0, 1.0);
    IMeshFace* plain = faceOf(ReferenceGeometry::unitSquare());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(qorSmartBoundarySeeder::seedCircularFace(plain), 0);
    EXPECT_EQ(loopsOfFace(plain)[0]->queryNumIntervals(), 0);
    EXPECT_EQ(qorSmartBoundarySeeder::seedCircularFace(nullptr), 0);
    restart();
    setFaceSizes(1.0, 1.0);
    IMeshFace* ring = loadedFace(ReferenceGeometry::squarePlateWithSquareHole());
    ASSERT_NE(ring, nullptr);
    markOuterLoop(ring);
    EXPECT_EQ(qorSmartBoundarySeeder::seedCircularFace(ring), 0);
    EXPECT_EQ(outerLoop(ring)->queryNumIntervals(), 0);
}

// The boundary of a loaded plate is meshed and its loops do not cross: 0,
// every edge meshed; a second call finds nothing to do.
TEST_F(SmartSeeding, DiscretisationMeshesEveryEdgeOnce)
{
    setFaceSizes(1.0, 1.0);
    IMeshFace* face = loadedFace(ReferenceGeometry::squarePlateWithSquareHole());
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(qorSmartBoundarySeeder::discretizeFaceBoundary(face, true, 1), 0);
    std::vector<int> counts;
    for (IMeshEdge* edge : edgesOfFace(face)) {
        EXPECT_TRUE(edge->isFrozenDataLoaded());
        counts.push_back(edge->queryNumOwnNodes());
        EXPECT_GT(counts.back(), 0);
    }
    EXPECT_EQ(qorSmartBoundarySeeder::discretizeBoundary(face, 0), 0);
    size_t k = 0;
    for (IMeshEdge* edge : edgesOfFace(face))
        EXPECT_EQ(edge->queryNumOwnNodes(), counts[k++]);
    // A face set: the same answer, and without force a face without
    // mapped holes is not touched.
    IMeshFace* faces[] = {face};
    EXPECT_EQ(qorSmartBoundarySeeder::discretizeFaceBoundaries(1, faces), 0);
    EXPECT_EQ(qorSmartBoundarySeeder::discretizeBoundary(nullptr, 1), 0);
    EXPECT_EQ(qorSmartBoundarySeeder::discretizeFaceBoundary(nullptr, true, 1), 0);
}

// A projection status other than 0 or -1 asks for no check: one meshing, 0.
TEST_F(SmartSeeding, DiscretisationWithoutProjectionCheck)
{
    setFaceSizes(1.0, 1.0);
    IMeshFace* face = loadedFace(ReferenceGeometry::lShapedPlate());
    ASSERT_NE(face, nullptr);
    face->setMeshState(5);
    EXPECT_EQ(qorSmartBoundarySeeder::discretizeBoundary(face, 0), 0);
    for (IMeshEdge* edge : edgesOfFace(face))
        EXPECT_TRUE(edge->isFrozenDataLoaded());
    EXPECT_EQ(face->queryMeshState(), 5);
}

// Boundary nodes of a meshed plate: the loop nodes in order with their
// (u,v); each vertex entity finds its node, an entity twice finds it once,
// edges keep -1.
TEST_F(SmartSeeding, BoundaryNodesGiveTheVertexPositions)
{
    setFaceSizes(1.0, 1.0);
    IMeshFace* face = loadedFace(ReferenceGeometry::squarePlateWithSquareHole());
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(qorSmartBoundarySeeder::discretizeFaceBoundary(face, true, 1), 0);
    std::vector<IMeshGeometry*> entities;
    const std::vector<IMeshVertex*> vertices = verticesOf(face);
    ASSERT_EQ(vertices.size(), 8u);
    for (IMeshVertex* vertex : vertices)
        entities.push_back(dynamic_cast<IMeshGeometry*>(vertex));
    entities.push_back(dynamic_cast<IMeshGeometry*>(vertices[0]));
    for (IMeshEdge* edge : edgesOfFace(face))
        entities.push_back(dynamic_cast<IMeshGeometry*>(edge));
    std::vector<int> positions(entities.size(), 7);
    std::vector<INode*> nodes;
    std::vector<double> uv;
    ASSERT_EQ(qorSmartBoundarySeeder::collectBoundaryNodes(face, nodes, uv, static_cast<int>(entities.size()),
                                                           entities.data(), positions.data()),
              0);
    ASSERT_FALSE(nodes.empty());
    EXPECT_EQ(uv.size(), 2 * nodes.size());
    for (size_t k = 0; k < vertices.size(); ++k) {
        ASSERT_GE(positions[k], 0);
        EXPECT_EQ(nodes[static_cast<size_t>(positions[k])], vertices[k]->queryNode());
        const double* p = &uv[2 * static_cast<size_t>(positions[k])];
        EXPECT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]));
    }
    for (size_t k = vertices.size(); k < entities.size(); ++k)
        EXPECT_EQ(positions[k], -1) << k;
}

}  // namespace

namespace {

// A 10 x 10 plate with square holes of side 2 about the given centres
// (their edges walked clockwise, as holes run).
ReferenceGeometry plateWithSquareHoles(const std::vector<std::array<double, 2>>& centres)
{
    ReferenceGeometry g;
    const int a = g.addVertex(0, 0, 0), b = g.addVertex(10, 0, 0), c = g.addVertex(10, 10, 0),
              d = g.addVertex(0, 10, 0);
    std::vector<ReferenceGeometry::LoopSpec> loops = {
        {{g.addLine(a, b, 10), 1}, {g.addLine(b, c, 10), 1}, {g.addLine(c, d, 10), 1}, {g.addLine(d, a, 10), 1}}};
    for (const auto& m : centres) {
        const int p = g.addVertex(m[0] - 1, m[1] - 1, 0), q = g.addVertex(m[0] - 1, m[1] + 1, 0),
                  r = g.addVertex(m[0] + 1, m[1] + 1, 0), s = g.addVertex(m[0] + 1, m[1] - 1, 0);
        loops.push_back({{g.addLine(p, q, 4), 1}, {g.addLine(q, r, 4), 1}, {g.addLine(r, s, 4), 1},
                         {g.addLine(s, p, 4), 1}});
    }
    g.addPlanarFace(loops);
    return g;
}

// A centred round hole of a square plate: the diagonals through the four
// outer corners cross the hole four times, at 45 degrees to the sides, all
// on the hole's one edge.
TEST_F(SmartSeeding, IdealStartVerticesOfARingFaceLieOnTheDiagonals)
{
    setFaceSizes(1.0, 1.0);
    IMeshFace* face = loadedFace(ReferenceGeometry::plateWithCircularHole());
    ASSERT_NE(face, nullptr);
    markOuterLoop(face);
    IMeshLoop* outer = outerLoop(face);
    IMeshLoop* hole = innerLoop(face);
    ASSERT_NE(outer, nullptr);
    ASSERT_NE(hole, nullptr);
    int count = -1;
    int ids[4] = {0, 0, 0, 0};
    std::vector<double> points;
    qorSmartBoundarySeeder::findIdealStartVertices(face, outer, hole, &count, ids, points);
    ASSERT_EQ(count, 4);
    ASSERT_EQ(points.size(), 12u);
    std::vector<IMeshEdge*> holeEdges = edgesOf(hole);
    ASSERT_EQ(holeEdges.size(), 1u);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(ids[k], holeEdges[0]->queryAppId());
        const double dx = points[3 * static_cast<size_t>(k)] - 5.0;
        const double dy = points[3 * static_cast<size_t>(k) + 1] - 5.0;
        EXPECT_NEAR(std::fabs(dx), std::fabs(dy), 0.05) << k;
        EXPECT_NEAR(std::hypot(dx, dy), 2.0, 0.05) << k;
    }
}

// A face of three loops gets one location, on the hole node seen from the
// hole's centre along the stored direction turned by 45 degrees; without a
// stored direction nothing.
TEST_F(SmartSeeding, IdealStartVertexOfAFaceOfThreeLoopsFollowsTheDirection)
{
    setFaceSizes(1.0, 1.0);
    IMeshFace* face = loadedFace(plateWithSquareHoles({{3, 5}, {7, 5}}));
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(face->queryNumLoops(), 3);
    markOuterLoop(face);
    IMeshLoop* hole = loopsOfFace(face)[1]->isOuterLoop() ? loopsOfFace(face)[2] : loopsOfFace(face)[1];
    int count = -1;
    int ids[4] = {0, 0, 0, 0};
    std::vector<double> points;
    qorSmartBoundarySeeder::findIdealStartVertices(face, outerLoop(face), hole, &count, ids, points);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(points.empty());

    ASSERT_EQ(buildFaceLoopPointClusters(face, 0.25), 0);
    const double direction[3] = {1.0, 0.0, 0.0};
    face->setFaceAxis(0.0, direction, 0, false);
    qorSmartBoundarySeeder::findIdealStartVertices(face, outerLoop(face), hole, &count, ids, points);
    ASSERT_EQ(count, 1);
    ASSERT_GE(points.size(), 3u);
    EXPECT_GE(ids[0], 1);
    // The node lies on the diagonal of the square hole: a corner.
    EXPECT_NEAR(std::fabs(points[1] - 5.0), 1.0, 1e-6);
    EXPECT_TRUE(std::fabs(std::fabs(points[0] - 3.0) - 1.0) < 1e-6 || std::fabs(std::fabs(points[0] - 7.0) - 1.0) < 1e-6);
    std::vector<IMeshEdge*> holeEdges = edgesOf(hole);
    bool onHole = false;
    for (IMeshEdge* edge : holeEdges)
        onHole = onHole || edge->queryAppId() == ids[0];
    EXPECT_TRUE(onHole);
    clearFaceLoopPointClusters(face);
}

}  // namespace

namespace {

// A convex single-loop face of 8 intervals and loop length 100: at face size
// 7.5 the loop holds at least 12 elements and gets 12; at size 10 it keeps 8.
TEST_F(SmartSeeding, ConvexSingleLoopFaceGetsTwelveIntervalsWhenLongEnough)
{
    struct Case {
        double faceSize;
        int expected;
    };
    for (const Case& c : {Case{7.5, 12}, Case{10.0, 8}}) {
        SCOPED_TRACE(c.faceSize);
        restart();
        setFaceSizes(1.0, c.faceSize);
        host.meshFace.on_queryElementType = [](int) { return 4; };
        host.meshOptions.on_queryMesherOption = [] { return 1; };
        IMeshFace* face = loadedFace(seedingDisc(100.0 / kTwoPiSeeding, 200));
        ASSERT_NE(face, nullptr);
        ASSERT_EQ(face->queryNumLoops(), 1);
        IMeshLoop* loop = loopsOfFace(face)[0];
        giveIntervals(loop, 8);
        ASSERT_EQ(loop->queryNumIntervals(), 8);
        ASSERT_NEAR(loop->queryLength(), 100.0, 0.5);
        double centre[2] = {0.0, 0.0};
        double radius = 0.0;
        // The face is one the circle test accepts.
        ASSERT_TRUE(CUtilMeshFace::detectCircularLoop(face, centre, &radius));
        giveIntervals(loop, 8);
        IMeshFace* faces[] = {face};
        EXPECT_EQ(qorSmartBoundarySeeder::seedSingleLoopConvexFaces(1, faces), 0);
        EXPECT_EQ(loop->queryNumIntervals(), c.expected);
    }
}

// An edge split by two soft points whose only face is in the set is whole
// again after the merge.
TEST_F(SmartSeeding, SplitEdgeOfFacesInTheSetIsWholeAgain)
{
    setFaceSizes(1.0, 1.0);
    IMeshFace* face = loadedFace(ReferenceGeometry::unitSquare());
    ASSERT_NE(face, nullptr);
    ASSERT_NE(CFeWorkSpace::getInstance(), nullptr);
    IMeshEdge* edge = edgesOfFace(face)[0];
    for (const double t : {0.3, 0.6}) {
        double at[3] = {0.0, 0.0, 0.0};
        ASSERT_EQ(edge->queryPointAtParameter(t, at), 0);
        const int id = CFeWorkSpace::getInstance()->queryNextSoftPointId();
        ASSERT_NE(edge->createSoftPointOnEdge(id, 6, t, at, nullptr, 0.1), nullptr);
    }
    CUtilMeshEdge::splitEdgeAtSoftPoints(edge);
    ASSERT_EQ(edge->queryNumSubEdges(), 3);
    IMeshFace* faces[] = {face};
    EXPECT_EQ(qorSmartBoundarySeeder::mergeSubEdgesOfFaces(1, faces), 0);
    EXPECT_EQ(edge->queryNumSubEdges(), 1);
    // Nothing left to merge: still 0, still whole.
    EXPECT_EQ(qorSmartBoundarySeeder::mergeSubEdgesOfFaces(1, faces), 0);
    EXPECT_EQ(edge->queryNumSubEdges(), 1);
}

}  // namespace

namespace {

// The reference plate with its square hole, whose facet map puts the hole's
// nodes 5 further in u: in the parameter plane the hole loop crosses the
// outer loop whatever the edge sizes.
class SmartSeedingCrossing : public SmartSeeding {
protected:
    IMeshFace* crossingFace()
    {
        ReferenceGeometry g = ReferenceGeometry::squarePlateWithSquareHole();
        use(g);
        IMeshFace* face = factory().getMeshSurface(model.faces()[0].id, 0, 0);
        if (face == nullptr)
            return nullptr;
        qorhost::FaceArrays a = qorhost::arraysOf(g.faces()[0]);
        for (size_t k = 0; 3 * k + 1 < a.xyz.size() && 2 * k < a.uv.size(); ++k) {
            const double x = a.xyz[3 * k], y = a.xyz[3 * k + 1];
            if (x > 2.9 && x < 7.1 && y > 2.9 && y < 7.1)
                a.uv[2 * k] += 5.0;
        }
        std::vector<int> labels(a.tris.size());
        for (size_t k = 0; k < labels.size(); ++k)
            labels[k] = static_cast<int>(std::find(a.ids.begin(), a.ids.end(), a.tris[k]) - a.ids.begin());
        std::vector<double> normals;
        for (const auto& n : g.faces()[0].normals)
            normals.insert(normals.end(), n.begin(), n.end());
        ITriangleMap* map = new TriMapFacade(g.faces()[0].id, a.numNodes(), a.ids.data(), a.xyz.data(), a.uv.data(),
                                             a.numTriangles(), a.tris.data(), labels.data(),
                                             static_cast<int>(g.faces()[0].normals.size()), normals.data());
        face->setLoadedTriangleMap(map);
        face->setTriangleMap(map);
        return face;
    }
};

// Loops crossing at every attempt: after the last attempt the face is
// marked (status 1), every edge and edge end has its first size back and is
// meshed once more as at first; the answer is 0.
TEST_F(SmartSeedingCrossing, LoopsCrossingAtEveryAttemptGetTheirFirstSizesBack)
{
    // One meshing without the check gives each edge's first size.
    setFaceSizes(1.0, 1.0);
    IMeshFace* reference = crossingFace();
    ASSERT_NE(reference, nullptr);
    reference->setMeshState(5);
    ASSERT_EQ(qorSmartBoundarySeeder::discretizeBoundary(reference, 0), 0);
    std::vector<double> firstSizes;
    std::vector<int> firstCounts;
    for (IMeshEdge* edge : edgesOfFace(reference)) {
        firstSizes.push_back(edge->queryElementSize());
        firstCounts.push_back(edge->queryNumOwnNodes());
    }
    ASSERT_TRUE(CUtilMeshFace::checkLoopsSelfIntersection(reference, 1));

    restart();
    setFaceSizes(1.0, 1.0);
    IMeshFace* face = crossingFace();
    ASSERT_NE(face, nullptr);
    // Not loaded yet: the status asks for the check.
    ASSERT_EQ(face->queryMeshState(), -1);
    EXPECT_EQ(qorSmartBoundarySeeder::discretizeBoundary(face, 1), 0);
    EXPECT_EQ(face->queryMeshState(), 1);
    const std::vector<IMeshEdge*> edges = edgesOfFace(face);
    ASSERT_EQ(edges.size(), firstSizes.size());
    for (size_t k = 0; k < edges.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(edges[k]->isFrozenDataLoaded());
        EXPECT_GT(edges[k]->queryNumOwnNodes(), 0);
        EXPECT_NEAR(edges[k]->queryElementSize(), firstSizes[k], 1e-9 * firstSizes[k]);
        // The last meshing is the first one again, not one at the shrunk
        // end sizes.
        EXPECT_EQ(edges[k]->queryNumOwnNodes(), firstCounts[k]);
    }
}

// Without retries the first crossing fails with 1; the face-level call
// answers 98 and leaves the boundary without a mesh.
TEST_F(SmartSeedingCrossing, LoopsCrossingWithoutRetriesFail)
{
    setFaceSizes(1.0, 1.0);
    IMeshFace* face = crossingFace();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(qorSmartBoundarySeeder::discretizeBoundary(face, 0), 1);
    EXPECT_EQ(face->queryMeshState(), -1);

    restart();
    setFaceSizes(1.0, 1.0);
    face = crossingFace();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(qorSmartBoundarySeeder::discretizeFaceBoundary(face, true, 0), 98);
    for (IMeshEdge* edge : edgesOfFace(face)) {
        EXPECT_FALSE(edge->isFrozenDataLoaded());
        EXPECT_EQ(edge->queryNumOwnNodes(), 0);
    }
}

}  // namespace

namespace {

// The error code of what call throws; -1 when it returns.
template <class Call>
int seedingThrownCode(Call call)
{
    try {
        call();
    } catch (const TYX::CaeQor::Error& error) {
        return error.queryCode();
    }
    return -1;
}

// Runs whose report channel 1 is read back; channels opened by earlier
// tests of the program are closed first.  The report folder is read once per
// process, so these run in a process of their own (as ctest runs them).
class SmartSeedingRun : public ReportCaptureTest<SmartSeeding> {
protected:
    void SetUp() override
    {
        qorLogReset();
        ReportCaptureTest<SmartSeeding>::SetUp();
    }
};

// The reference plates in a surface meshing run, and in mode 0 with the
// attempt-mapping option: the seeding passes of the general mesher answer 0
// and the request goes on past them to the planar meshing.
TEST_F(SmartSeedingRun, SeedingPassesOfTheGeneralMesherLetReferencePlatesGoOn)
{
    struct Case {
        const char* name;
        ReferenceGeometry (*plate)();
        int mode;
        bool attemptMapping;
    };
    const Case cases[] = {
        {"square hole, mode 3", &ReferenceGeometry::squarePlateWithSquareHole, kSurfaceMode, false},
        {"L-plate, mode 3", &ReferenceGeometry::lShapedPlate, kSurfaceMode, false},
        {"round hole, mode 3", &ReferenceGeometry::plateWithCircularHole, kSurfaceMode, false},
        {"square hole, mode 0 with mapping", &ReferenceGeometry::squarePlateWithSquareHole, 0, true},
        {"L-plate, mode 0 with mapping", &ReferenceGeometry::lShapedPlate, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The passes alone.
        restart();
        setFaceSizes(1.0, 1.0);
        const bool mapping = c.attemptMapping;
        host.meshOptions.on_queryAttemptMapping = [mapping] { return mapping; };
        setMeshingMode(c.mode);
        IMeshFace* face = loadedFace(c.plate());
        ASSERT_NE(face, nullptr);
        IMeshFace* faces[] = {face};
        qorRunState::setBoundarySeedingState(0);
        if (c.mode == kSurfaceMode) {
            EXPECT_EQ(qorSmartBoundarySeeder::seedFaceBoundaries(5, 1, faces), 0);
            EXPECT_EQ(qorSmartBoundarySeeder::seedSingleLoopConvexFaces(1, faces), 0);
        }
        EXPECT_EQ(qorSmartBoundarySeeder::seedFaceBoundaries(6, 1, faces), 0);

        // The whole request.
        restart();
        setFaceSizes(1.0, 1.0);
        host.meshOptions.on_queryAttemptMapping = [mapping] { return mapping; };
        setMeshingMode(c.mode);
        qorRunState::setSmartBoundarySeeding(1);
        qorRunState::setBoundarySeedingState(0);
        face = faceOf(c.plate());
        ASSERT_NE(face, nullptr);
        faces[0] = face;
        const int code = seedingThrownCode([&] { (void)qorSurfaceGeneralMesher::getInstance()->mesh(1, faces); });
        EXPECT_EQ(code, -1);
        // Outside surface meshing the passes leave the state alone.
        EXPECT_EQ(qorRunState::isBoundarySeedingComplete(), c.mode == kSurfaceMode);
        EXPECT_FALSE(qorRunState::isBoundarySeedingRunning());
        // The run reached the planar meshing of its free faces.
        const std::string report = channel1();
        const size_t start = report.rfind(" qorSurfaceGeneralMesher::mesh - start");
        ASSERT_NE(start, std::string::npos);
        EXPECT_NE(report.find(" qorSurfaceGeneralMesher::mesh - End Free Faces Group", start), std::string::npos);
    }
}

}  // namespace
