// The free mesher's loop and constraint hand-over against the Delaunay
// generator on reference plates whose edges are meshed, and the background
// sizes of bounding volumes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "A2DMeshGeneration.h"
#include "AMeshSurface.h"
#include "IMeshLoop.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "LoadedFaceTestBase.h"
#include "MeshRequest2D.h"
#include "PlanarFaceHarness.h"
#include "TriMapFacade.h"
#include "RecordingGenerator.h"
#include "qorLoopTraversal.h"
#include "qorMeshToolFactory.h"
#include "qorNodeLocation.h"
#include "qorOptionCache.h"
#include "qorProgressMonitor.h"
#include "qorSurfaceFreeMesher.h"
#include "qor_error.h"

using qorhost::ReferenceGeometry;
using TYX::CaeQor::qorBoundingVolumeData;
using TYX::CaeQor::qorBvBox;

namespace {

constexpr double kPi = 3.14159265358979323846;

class FreeMesherHandOver : public LoadedFaceTestBase {
protected:
    void TearDown() override
    {
        qorSurfaceFreeMesher::releaseInstance();
        LoadedFaceTestBase::TearDown();
    }

    void setFaceSize(double size)
    {
        host.meshFace.on_queryElementSize = [size](int, double* out) {
            *out = size;
            return 0;
        };
    }

    // The model's face loaded, its edges meshed at the spacing.
    AMeshSurface* meshedFace(ReferenceGeometry geometry, double spacing)
    {
        AMeshSurface* face = loadedFace(std::move(geometry));
        if (face == nullptr)
            return nullptr;
        face->ensureOuterLoops();
        const int faceId = model.faces().front().id;
        qorhost::setFaceEdgeSize(attributes, model, faceId, spacing);
        EXPECT_EQ(qorhost::meshFaceEdges(factory(), model, faceId), 0);
        return face;
    }

    static std::vector<INode*> walkedLoop(IMeshLoop* loop)
    {
        std::vector<INode*> nodes(static_cast<size_t>(countLoopNodes(loop, false)), nullptr);
        nodes.resize(static_cast<size_t>(std::max(getLoopNodesFiltered(loop, nodes.data()), 0)));
        return nodes;
    }

    static std::vector<IMeshLoop*> loopsOf(IMeshFace* face)
    {
        std::vector<IMeshLoop*> loops(static_cast<size_t>(face->queryNumLoops()), nullptr);
        loops.resize(static_cast<size_t>(face->getLoops(loops.data())));
        return loops;
    }

    static double signedArea(IMeshFace* face, const std::vector<INode*>& nodes)
    {
        double area = 0.0;
        for (size_t i = 0; i < nodes.size(); ++i) {
            double a[2], b[2];
            get2dLocation(nodes[i], face, a);
            get2dLocation(nodes[(i + 1) % nodes.size()], face, b);
            area += a[0] * b[1] - b[0] * a[1];
        }
        return 0.5 * area;
    }

    static MeshRequest2D* requestOf(I2DLinMeshGen* generator)
    {
        auto* base = dynamic_cast<A2DMeshGeneration*>(generator);
        return base != nullptr ? base->getRequest() : nullptr;
    }

    qorSurfaceFreeMesher* mesher() { return qorSurfaceFreeMesher::getInstance(); }

    struct BoxedFace {
        std::vector<qorBoundingVolumeData> volumes;
        AMeshSurface* face = nullptr;
        TriMapFacade* map = nullptr;
    };
    void loadBoxedFace(BoxedFace& boxed);
};

struct PlateCase {
    const char* name;
    ReferenceGeometry (*make)();
    int holes;
    double area;  // enclosed by the boundary nodes
};

ReferenceGeometry squareHolePlate() { return ReferenceGeometry::squarePlateWithSquareHole(); }
ReferenceGeometry lPlate() { return ReferenceGeometry::lShapedPlate(); }
ReferenceGeometry roundHolePlate() { return ReferenceGeometry::plateWithCircularHole(); }

// Loops, constraints and sizes handed over, the Delaunay generator meshes
// the plate: positive triangles, the area the boundary nodes enclose,
// V - E + F = 1 - holes, and every boundary node handed in once.
TEST_F(FreeMesherHandOver, DelaunayGeneratorMeshesTheHandedOverPlates)
{
    const PlateCase cases[] = {
        {"square hole", &squareHolePlate, 1, 84.0},
        {"L plate", &lPlate, 0, 3.0},
        {"round hole", &roundHolePlate, 1, 0.0},
    };
    for (const PlateCase& c : cases) {
        restart();
        setMeshingMode(0);
        setFaceSize(0.5);
        AMeshSurface* face = meshedFace(c.make(), 0.5);
        ASSERT_NE(face, nullptr) << c.name;
        I2DLinMeshGen* generator = qorMeshToolFactory::getInstance()->get2DMesher(5);
        ASSERT_NE(generator, nullptr);
        generator->setFaceId(face->queryAppId());
        ASSERT_EQ(mesher()->set2DMeshLoops(face, generator, nullptr), 0) << c.name;
        ASSERT_EQ(mesher()->set2DMeshConstraint(face, generator, nullptr), 0) << c.name;
        int handedIn = 0;
        for (IMeshLoop* loop : loopsOf(face))
            handedIn += static_cast<int>(walkedLoop(loop).size());
        double enclosed = 0.0;
        for (IMeshLoop* loop : loopsOf(face))
            enclosed += enclosed == 0.0 ? std::abs(signedArea(face, walkedLoop(loop)))
                                        : -std::abs(signedArea(face, walkedLoop(loop)));
        ASSERT_EQ(generator->Generate(), 0) << c.name;

        qorhost::PlanarMesh mesh;
        ASSERT_EQ(qorhost::readPlanarMesh(*generator, handedIn, mesh), 0) << c.name;
        ASSERT_GT(mesh.elementCount, 0) << c.name;
        EXPECT_EQ(qorhost::firstNonPositiveElement(mesh), 0) << c.name;
        EXPECT_NEAR(qorhost::totalArea(mesh), enclosed, 1e-9 * enclosed) << c.name;
        if (c.area > 0.0)
            EXPECT_NEAR(enclosed, c.area, 1e-9 * c.area) << c.name;
        else
            EXPECT_GT(enclosed, 100.0 - 4.0 * kPi) << c.name << ": chords cut into the hole";
        EXPECT_EQ(qorhost::eulerCharacteristic(mesh), 1 - c.holes) << c.name;
        EXPECT_EQ(static_cast<int>(mesh.nodeMap.size()), handedIn) << c.name;
    }
}

// A hole walked clockwise is handed over counter-clockwise from the same
// first node; the outer loop goes over as walked.
TEST_F(FreeMesherHandOver, ClockwiseLoopGoesOverCounterClockwiseFromItsFirstNode)
{
    setMeshingMode(0);
    setFaceSize(1.0);
    AMeshSurface* face = meshedFace(ReferenceGeometry::squarePlateWithSquareHole(), 1.0);
    ASSERT_NE(face, nullptr);
    qorhost::RecordingGenerator recorder;
    I2DLinMeshGen* generator = &recorder;
    ASSERT_EQ(mesher()->set2DMeshLoops(face, generator, nullptr), 0);

    std::vector<IMeshLoop*> loops = loopsOf(face);
    ASSERT_EQ(loops.size(), 2u);
    const std::vector<INode*> outer = walkedLoop(loops[0]);
    const std::vector<INode*> hole = walkedLoop(loops[1]);
    ASSERT_GT(signedArea(face, outer), 0.0);
    ASSERT_LT(signedArea(face, hole), 0.0) << "the hole is walked clockwise";

    const GeneratorNodeMap* map = generator->queryNodeMap();
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->size(), outer.size() + hole.size());
    std::vector<INode*> handed;
    for (const auto& [index, node] : *map)
        handed.push_back(node);
    EXPECT_TRUE(std::equal(outer.begin(), outer.end(), handed.begin()));
    const size_t h = outer.size();
    EXPECT_EQ(handed[h], hole.front());
    for (size_t i = 1; i < hole.size(); ++i)
        EXPECT_EQ(handed[h + i], hole[hole.size() - i]) << "position " << i;

    MeshRequest2D* request = requestOf(generator);
    ASSERT_NE(request, nullptr);
    double area = 0.0;
    for (size_t i = 0; i < hole.size(); ++i) {
        const size_t a = h + i, b = h + (i + 1) % hole.size();
        area += request->pdU[a] * request->pdV[b] - request->pdU[b] * request->pdV[a];
    }
    EXPECT_GT(area, 0.0);
}

// Spacings: the mean of the two adjacent sides, each side raised to 1 % of
// the face's element size; a 200 face size makes every spacing 2.
TEST_F(FreeMesherHandOver, LoopSpacingsAreFlooredAtOnePercentOfTheElementSize)
{
    const struct {
        double faceSize;
        double expected;
    } cases[] = {{1.0, 0.5}, {200.0, 2.0}};
    for (const auto& c : cases) {
        restart();
        setMeshingMode(0);
        setFaceSize(c.faceSize);
        AMeshSurface* face = meshedFace(ReferenceGeometry::squarePlateWithSquareHole(), 0.5);
        ASSERT_NE(face, nullptr);
        qorhost::RecordingGenerator recorder;
        I2DLinMeshGen* generator = &recorder;
        ASSERT_EQ(mesher()->set2DMeshLoops(face, generator, nullptr), 0);
        MeshRequest2D* request = requestOf(generator);
        ASSERT_NE(request, nullptr);
        const int n = request->piLoopEnds[1];
        ASSERT_GT(n, 0);
        for (int i = 0; i < n; ++i)
            ASSERT_NEAR(request->pdSizes[i], c.expected, 1e-12) << "face size " << c.faceSize << " node " << i;
    }
}

// Every hard point and kind-9 soft point is announced as a loop of one
// node; hard points inside the face become nodes handed over after the
// loops, one inside the hole fails the face with 8.
TEST_F(FreeMesherHandOver, HardPointsGoOverAsSingleNodeLoops)
{
    const struct {
        std::vector<std::array<double, 3>> points;
        int code;
    } cases[] = {
        {{{1.0, 1.0, 0.0}, {9.0, 8.5, 0.0}}, 0},
        {{{1.0, 1.0, 0.0}, {5.0, 5.0, 0.0}}, 8},
    };
    for (const auto& c : cases) {
        restart();
        setMeshingMode(0);
        setFaceSize(1.0);
        const auto points = c.points;
        host.meshFace.on_queryNumInteriorHardPoints = [points](int) { return static_cast<int>(points.size()); };
        host.meshFace.on_getInteriorHardPoints = [points](int, int* ids, double* xyz) {
            for (size_t i = 0; i < points.size(); ++i) {
                if (ids != nullptr)
                    ids[i] = 700 + static_cast<int>(i);
                if (xyz != nullptr)
                    std::copy(points[i].begin(), points[i].end(), xyz + 3 * i);
            }
            return static_cast<int>(points.size());
        };
        AMeshSurface* face = meshedFace(ReferenceGeometry::squarePlateWithSquareHole(), 1.0);
        ASSERT_NE(face, nullptr);
        ISoftPoint* soft = face->createSoftPoint(900, std::array<double, 3>{2.0, 8.0, 0.0}.data());
        ASSERT_NE(soft, nullptr);
        soft->setKind(9);
        const int nodesBefore = face->queryNumNodes();

        qorhost::RecordingGenerator recorder;
        I2DLinMeshGen* generator = &recorder;
        ASSERT_EQ(mesher()->set2DMeshLoops(face, generator, nullptr), 0);
        MeshRequest2D* request = requestOf(generator);
        ASSERT_NE(request, nullptr);
        EXPECT_EQ(request->iInnerLoopCount, 1 + 2 + 1) << "the hole, two hard points, one soft point";
        EXPECT_EQ(request->iLoopsEntered, 2);

        EXPECT_EQ(mesher()->set2DMeshConstraint(face, generator, nullptr), c.code);
        if (c.code == 0) {
            EXPECT_EQ(face->queryNumNodes(), nodesBefore + 2) << "two hard-point nodes";
            EXPECT_GE(request->iLoopsEntered, 4);
        } else {
            EXPECT_EQ(face->queryMeshState(), 8);
            EXPECT_EQ(face->queryNumNodes(), nodesBefore + 1) << "the point inside is still handed over";
        }
    }
}

// The host's further interior points with sizes are host hard points of
// the face: announced as loops of one node and handed over by the
// constraint step as plain nodes (no hard-point id) at their place and
// size; one inside the hole fails the face with 8.
TEST_F(FreeMesherHandOver, HostInteriorPointsGoOverAsPlainNodes)
{
    const double nan = std::nan("");
    const struct {
        std::vector<std::array<double, 3>> points;
        std::vector<double> sizes;  // a size that is no positive number gives the face size 1
        int code;
    } cases[] = {
        {{{1.0, 1.0, 0.0}, {9.0, 8.5, 0.0}}, {0.25, 0.25}, 0},
        {{{1.0, 1.0, 0.0}, {9.0, 8.5, 0.0}}, {0.25, nan}, 0},
        {{{1.0, 1.0, 0.0}, {9.0, 8.5, 0.0}}, {0.25, -2.0}, 0},
        {{{1.0, 1.0, 0.0}, {5.0, 5.0, 0.0}}, {0.25, 0.25}, 8},
        {{{1.0, 1.0, 0.0}, {nan, 5.0, 0.0}}, {0.25, 0.25}, 8},
    };
    for (const auto& c : cases) {
        restart();
        setMeshingMode(0);
        setFaceSize(1.0);
        const auto points = c.points;
        const auto sizes = c.sizes;
        host.meshFace.on_queryNumInteriorSizePoints = [points](int) { return static_cast<int>(points.size()); };
        host.meshFace.on_getInteriorSizePoints = [points, sizes](int, double* xyz, double* values) {
            for (size_t i = 0; i < points.size(); ++i) {
                std::copy(points[i].begin(), points[i].end(), xyz + 3 * i);
                values[i] = sizes[i];
            }
            return static_cast<int>(points.size());
        };
        AMeshSurface* face = meshedFace(ReferenceGeometry::squarePlateWithSquareHole(), 1.0);
        ASSERT_NE(face, nullptr);
        const int nodesBefore = face->queryNumNodes();

        qorhost::RecordingGenerator recorder;
        I2DLinMeshGen* generator = &recorder;
        ASSERT_EQ(mesher()->set2DMeshLoops(face, generator, nullptr), 0);
        MeshRequest2D* request = requestOf(generator);
        ASSERT_NE(request, nullptr);
        EXPECT_EQ(request->iInnerLoopCount, 1 + 2) << "the hole and the host's two points";

        EXPECT_EQ(mesher()->set2DMeshConstraint(face, generator, nullptr), c.code);
        const int added = c.code == 0 ? 2 : 1;
        EXPECT_EQ(face->queryNumNodes(), nodesBefore + added);
        std::vector<INode*> nodes(static_cast<size_t>(face->queryNumNodes()), nullptr);
        nodes.resize(static_cast<size_t>(face->getNodes(nodes.data())));
        int plain = 0;
        for (INode* node : nodes) {
            double p[3];
            node->queryCoordinates(p);
            for (int i = 0; i < added; ++i)
                if (std::hypot(p[0] - points[static_cast<size_t>(i)][0], p[1] - points[static_cast<size_t>(i)][1]) <
                    1e-9) {
                    ++plain;
                    EXPECT_FALSE(node->isHardPoint());
                    const double given = sizes[static_cast<size_t>(i)];
                    EXPECT_DOUBLE_EQ(node->queryFirstSize(), given > 0.0 ? given : 1.0);
                }
        }
        EXPECT_EQ(plain, added);
        if (c.code != 0) {
            EXPECT_EQ(face->queryMeshState(), 8);
        }
    }
}

// The target size handed to the generator: the face's element size on the
// flat plate; on a cylinder patch of radius 1 under curvature sizing the
// size its curvature asks for (alpha 0.28 times the radius).
TEST_F(FreeMesherHandOver, TargetSizeIsLimitedByTheFaceCurvature)
{
    const struct {
        const char* name;
        ReferenceGeometry (*make)();
        double expected;
    } cases[] = {
        {"plate", &squareHolePlate, 1.0},
        {"cylinder patch", [] { ReferenceGeometry g; g.addCylinderPatch(0, 0, 0, 1.0, 2.0, 0.0, 1.5, 12, 4); return g; },
         0.28},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        setMeshingMode(0);
        setFaceSize(1.0);
        host.meshOptions.on_querySizeControlOption = [] { return 2; };
        host.meshOptions.on_queryMinElementSizeRatio = [] { return 0.1; };
        qorOptionCache::resetAll();
        AMeshSurface* face = meshedFace(c.make(), 0.5);
        ASSERT_NE(face, nullptr);
        face->setElementType(3);
        qorhost::RecordingGenerator recorder;
        I2DLinMeshGen* generator = &recorder;
        ASSERT_EQ(mesher()->set2DMeshLoops(face, generator, nullptr), 0);
        ASSERT_EQ(mesher()->set2DMeshConstraint(face, generator, nullptr), 0);
        MeshRequest2D* request = requestOf(generator);
        ASSERT_NE(request, nullptr);
        EXPECT_NEAR(request->dElementSize, c.expected, 1e-3);
    }
}

// A regular hexagon of side 1 with one node per corner, in final quad
// meshing: its spacings (1) exceed the face size and the side of a third of
// its area, so all six become sqrt(A / 3); in triangle meshing they stay.
TEST_F(FreeMesherHandOver, HexagonInFinalQuadMeshingGetsOneSpacing)
{
    const double area = 1.5 * std::sqrt(3.0);
    const struct {
        int mode;
        double expected;
    } cases[] = {{3, std::sqrt(area / 3.0)}, {0, 1.0}};
    for (const auto& c : cases) {
        restart();
        setMeshingMode(c.mode);
        setFaceSize(0.1);
        host.meshOptions.on_queryMaxElementSize = [] { return 5.0; };
        qorProgressMonitor::getInstance()->setCurrentTask(6);
        std::vector<std::array<double, 2>> corners;
        for (int k = 0; k < 6; ++k)
            corners.push_back({std::cos(k * kPi / 3.0), std::sin(k * kPi / 3.0)});
        AMeshSurface* face = loadedFace(ReferenceGeometry::planarPolygon(corners, 1));
        ASSERT_NE(face, nullptr);
        face->ensureOuterLoops();
        qorhost::setFaceEdgeSize(attributes, model, model.faces().front().id, 1.0);
        ASSERT_EQ(qorhost::meshFaceEdges(factory(), model, model.faces().front().id), 0);
        qorhost::RecordingGenerator recorder;
        ASSERT_EQ(mesher()->set2DMeshLoops(face, &recorder, nullptr), 0);
        MeshRequest2D* request = requestOf(&recorder);
        ASSERT_NE(request, nullptr);
        ASSERT_EQ(request->piLoopEnds[0], 6) << "mode " << c.mode;
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(request->pdSizes[i], c.expected, 1e-9) << "mode " << c.mode << " node " << i;
        qorProgressMonitor::getInstance()->setCurrentTask(0);
    }
}

// The loop walk answers 53 for a loop without nodes (edges not meshed yet),
// 0 once they are.
TEST_F(FreeMesherHandOver, LoopNodePairsNeedMeshedLoops)
{
    setMeshingMode(0);
    setFaceSize(1.0);
    AMeshSurface* face = loadedFace(ReferenceGeometry::squarePlateWithSquareHole());
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(mesher()->visitLoopNodePairs(face), 53);
    qorhost::setFaceEdgeSize(attributes, model, model.faces().front().id, 1.0);
    ASSERT_EQ(qorhost::meshFaceEdges(factory(), model, model.faces().front().id), 0);
    EXPECT_EQ(mesher()->visitLoopNodePairs(face), 0);
    EXPECT_EQ(mesher()->visitLoopNodePairs(nullptr), 0);
}

TEST_F(FreeMesherHandOver, NullFaceOrGeneratorHandsNothingOver)
{
    I2DLinMeshGen* generator = qorMeshToolFactory::getInstance()->get2DMesher(5);
    EXPECT_EQ(mesher()->set2DMeshLoops(nullptr, generator, nullptr), 0);
    EXPECT_EQ(mesher()->set2DMeshConstraint(nullptr, generator, nullptr), 0);
    EXPECT_EQ(mesher()->applyBoundingVolumeSizes(nullptr), 1);
    EXPECT_EQ(mesher()->applyFacetPointSizes(nullptr), 1);
}

qorBoundingVolumeData box(const std::array<double, 3>& lo, double side, double size)
{
    auto* shape = new qorBvBox();
    for (int k = 0; k < 3; ++k) {
        shape->m_adCorner[k] = lo[static_cast<size_t>(k)];
        for (int e = 0; e < 3; ++e)
            shape->m_adEdgeEnds[e][k] = lo[static_cast<size_t>(k)] + (e == k ? side : 0.0);
    }
    return qorBoundingVolumeData(shape, size, false, 0);
}

// A unit square under face size 10 and growth 1.3, with these boxes as its
// bounding volumes and a background map of three points: inside both boxes
// of the first test; 2 beyond the small box and 1 beyond the large one;
// far off (its graded size exceeds the face's).
void FreeMesherHandOver::loadBoxedFace(BoxedFace& boxed)
{
    host.meshFace.on_queryNumBoundingVolumes = [&boxed](int) { return static_cast<int>(boxed.volumes.size()); };
    host.meshFace.on_getBoundingVolumes = [&boxed](int, qorBoundingVolumeData* out) {
        std::copy(boxed.volumes.begin(), boxed.volumes.end(), out);
        return static_cast<int>(boxed.volumes.size());
    };
    setMeshingMode(0);
    setFaceSize(10.0);
    qorOptionCache::setBetaShockCorrectionThreshold(1.3);
    boxed.face = loadedFace(ReferenceGeometry::unitSquare());
    ASSERT_NE(boxed.face, nullptr);
    const int ids[3] = {1, 2, 3};
    const double coords[9] = {0.5, 0.5, 0.5, 3.0, 0.5, 0.5, 0.5, 40.0, 0.5};
    const double params[6] = {0.5, 0.5, 3.0, 0.5, 0.5, 40.0};
    const int triangles[3] = {1, 2, 3};
    boxed.map = new TriMapFacade(boxed.face->queryId(), 3, ids, coords, params, 1, triangles);
    boxed.face->setTriangleMap(boxed.map);
}

// Background points inside boxes take the smallest containing size (or keep
// a smaller stored one); outside, the size grows from the nearest box.
TEST_F(FreeMesherHandOver, BoundingVolumesLowerTheBackgroundSizes)
{
    BoxedFace boxed;
    boxed.volumes = {box({0, 0, 0}, 1.0, 2.0), box({0, 0, 0}, 2.0, 3.0)};
    ASSERT_NO_FATAL_FAILURE(loadBoxedFace(boxed));
    TriMapFacade* map = boxed.map;
    double before = 0.0;
    ASSERT_EQ(map->GetNodeValues(2, 2, &before), 0);

    ASSERT_EQ(mesher()->applyBoundingVolumeSizes(boxed.face), 0);
    double size = 0.0;
    ASSERT_EQ(map->GetNodeValues(0, 2, &size), 0);
    EXPECT_DOUBLE_EQ(size, 2.0);
    ASSERT_EQ(map->GetNodeValues(1, 2, &size), 0);
    EXPECT_NEAR(size, 0.3 * 2.0 + 2.0, 1e-12);
    ASSERT_EQ(map->GetNodeValues(2, 2, &size), 0);
    EXPECT_EQ(size, before) << "a graded size above the face's is not written";
}

// One box of size 2 and growth 1.3: a point 1 beyond it gets 2.3; a point
// inside keeps its smaller stored size.
TEST_F(FreeMesherHandOver, BackgroundSizeGrowsFromTheNearestBox)
{
    BoxedFace boxed;
    boxed.volumes = {box({0, 0, 0}, 2.0, 2.0)};
    ASSERT_NO_FATAL_FAILURE(loadBoxedFace(boxed));
    TriMapFacade* map = boxed.map;
    const double preset = 1.5;
    ASSERT_EQ(map->SetNodeValues(0, 2, &preset), 0);
    ASSERT_EQ(mesher()->applyBoundingVolumeSizes(boxed.face), 0);
    double size = 0.0;
    ASSERT_EQ(map->GetNodeValues(0, 2, &size), 0);
    EXPECT_DOUBLE_EQ(size, 1.5);
    ASSERT_EQ(map->GetNodeValues(1, 2, &size), 0);
    EXPECT_NEAR(size, 2.3, 1e-12);
}

}  // namespace
