// The sampler's hand-over to the planar generator: the loops of a loaded
// reference face (edges meshed by the library's edge mesher) with their
// sizes under the size-control options, the sliver rule, the point loops,
// and the whole hand-over meshed by the real Delaunay generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "CMeshLoop.h"
#include "CMeshLoopFamily.h"
#include "I2DLinMeshGen.h"
#include "IMeshLoop.h"
#include "INode.h"
#include "LoadedFaceTestBase.h"
#include "PlanarFaceHarness.h"
#include "RecordingGenerator.h"
#include "SamplerTestSupport.h"
#include "qorLoopTraversal.h"
#include "qorNodeLocation.h"
#include "qorOptionCache.h"
#include "qorSurfaceDependencyMesher.h"
#include "qor/qor_records.h"

namespace {

using qorhost::Corners2;

class SamplerLoopsTest : public LoadedFaceTestBase {
protected:
    // The model's first face, loaded, with every edge meshed at the spacing
    // (or at the spacing given per edge, in the face's loop order).
    IMeshFace* prepare(qorhost::ReferenceGeometry geometry, double spacing, std::vector<double> perEdge = {})
    {
        IMeshFace* face = loadedFace(std::move(geometry));
        if (face == nullptr)
            return nullptr;
        const int faceId = model.faces().front().id;
        qorhost::setFaceEdgeSize(attributes, model, faceId, spacing);
        size_t k = 0;
        for (const qorhost::ReferenceGeometry::Loop& loop : model.face(faceId)->loops)
            for (int edge : loop.edges)
                if (k < perEdge.size())
                    attributes.edgeMeshControls[edge] = {5, perEdge[k++]};
        EXPECT_EQ(qorhost::meshFaceEdges(factory(), model, faceId), 0);
        return face;
    }

    static std::vector<INode*> walkedNodes(IMeshLoop* loop)
    {
        std::vector<INode*> nodes(static_cast<size_t>(countLoopNodes(loop, false)), nullptr);
        nodes.resize(static_cast<size_t>(getLoopNodesFiltered(loop, nodes.data())));
        return nodes;
    }

    TestSampler sampler;
};

// The hole of the plate is walked clockwise; it goes to the generator
// counter-clockwise with its first node first, like the outer loop.
TEST_F(SamplerLoopsTest, ClockwiseLoopGoesOverCounterClockwiseFromTheSameFirstNode)
{
    qorOptionCache::overrideSizeControlOption(2);
    IMeshFace* face = prepare(qorhost::ReferenceGeometry::squarePlateWithSquareHole(), 1.0);
    ASSERT_NE(face, nullptr);
    face->setElementSize(1.0);
    LoopRecorder generator;
    ASSERT_EQ(sampler.set2DMeshLoops(face, &generator, nullptr), 0);

    const std::vector<IMeshLoop*> loops = loopsOf(face);
    ASSERT_EQ(loops.size(), 2u);
    ASSERT_EQ(generator.loops.size(), 2u);
    EXPECT_EQ(generator.innerLoopsAnnounced, 1);
    for (size_t i = 0; i < loops.size(); ++i) {
        const std::vector<INode*> walked = walkedNodes(loops[i]);
        const RecordedLoop& handed = generator.loops[i];
        ASSERT_EQ(handed.nodes.size(), walked.size()) << "loop " << i;
        EXPECT_EQ(handed.nodes.front(), walked.front()) << "loop " << i;
        EXPECT_GT(handed.signedArea(), 0.0) << "loop " << i;
        // The (u, v) handed in are the nodes' own.
        for (size_t k = 0; k < walked.size(); ++k) {
            double u = 0.0, v = 0.0;
            get2dLocationUV(handed.nodes[k], face, u, v);
            EXPECT_DOUBLE_EQ(handed.u[k], u);
            EXPECT_DOUBLE_EQ(handed.v[k], v);
        }
    }
    // The hole was walked clockwise: the hand-over turned it.
    const std::vector<INode*> hole = walkedNodes(loops[1]);
    EXPECT_EQ(generator.loops[1].nodes[1], hole.back());
}

// Under option 2 the nodes go in with their spacing, floored at a tenth of
// the face size, and their boundary sizes are lowered to it, node by node:
// spacings 4.0, 2.0, 1.0 at face size 5.0 give those sizes, a spacing of
// 0.25 gives 0.5, never less.
TEST_F(SamplerLoopsTest, TransitionControlSizesAreTheSpacingNeverBelowATenthOfTheFaceSize)
{
    qorOptionCache::overrideSizeControlOption(2);
    const Corners2 rectangle{{0, 0}, {8, 0}, {8, 4}, {0, 4}};
    IMeshFace* face =
        prepare(qorhost::ReferenceGeometry::planarPolygon(rectangle, 4), 1.0, {4.0, 2.0, 1.0, 0.25});
    ASSERT_NE(face, nullptr);
    face->setElementSize(5.0);
    LoopRecorder generator;
    ASSERT_EQ(sampler.set2DMeshLoops(face, &generator, nullptr), 0);
    ASSERT_EQ(generator.loops.size(), 1u);
    EXPECT_DOUBLE_EQ(generator.elementSize, 5.0);

    const RecordedLoop& loop = generator.loops[0];
    const size_t n = loop.nodes.size();
    ASSERT_EQ(n, 2u + 2u + 8u + 16u);
    std::vector<double> seen;
    for (size_t k = 0; k < n; ++k) {
        const size_t p = (k + n - 1) % n, q = (k + 1) % n;
        const double spacing = 0.5 * (std::hypot(loop.u[k] - loop.u[p], loop.v[k] - loop.v[p]) +
                                      std::hypot(loop.u[q] - loop.u[k], loop.v[q] - loop.v[k]));
        const double expected = std::max(spacing, 0.5);
        EXPECT_NEAR(loop.sizes[k], expected, 1e-9) << "node " << k;
        // Boundary sizes are only ever lowered (reading a node's (u, v) may
        // have sized it already).
        EXPECT_LE(loop.nodes[k]->querySecondSize(), expected + 1e-9) << "node " << k;
        seen.push_back(loop.sizes[k]);
    }
    // Mid-edge nodes of the 4.0, 2.0, 1.0 and 0.25 sides.
    const std::vector<std::pair<size_t, double>> middles = {{1, 4.0}, {3, 2.0}, {8, 1.0}, {20, 0.5}};
    for (const auto& [k, size] : middles) {
        EXPECT_NEAR(loop.sizes[k], size, 1e-9) << k;
        if (size > 0.5) {
            EXPECT_NEAR(loop.nodes[k]->querySecondSize(), size, 1e-9) << k;
        }
    }
    for (const double size : {4.0, 2.0, 1.0, 0.5})
        EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [&](double s) { return std::fabs(s - size) < 1e-9; }))
            << size;
    EXPECT_GE(*std::min_element(seen.begin(), seen.end()), 0.5 - 1e-12);
}

// Under constant size control every node, on the outer loop and on the
// holes, takes ten times the diagonal of the outer loop's parameter box, and
// so does the generator's element size.
TEST_F(SamplerLoopsTest, ConstantControlGivesEveryLoopTheCoarseSizeOfTheOuterLoop)
{
    qorOptionCache::overrideSizeControlOption(0);
    IMeshFace* face = prepare(qorhost::ReferenceGeometry::squarePlateWithSquareHole(), 1.0);
    ASSERT_NE(face, nullptr);
    face->setElementSize(1.0);
    LoopRecorder generator;
    ASSERT_EQ(sampler.set2DMeshLoops(face, &generator, nullptr), 0);
    ASSERT_EQ(generator.loops.size(), 2u);
    const RecordedLoop& outer = generator.loops[0];
    const double du = *std::max_element(outer.u.begin(), outer.u.end()) -
                      *std::min_element(outer.u.begin(), outer.u.end());
    const double dv = *std::max_element(outer.v.begin(), outer.v.end()) -
                      *std::min_element(outer.v.begin(), outer.v.end());
    const double coarse = 10.0 * std::hypot(du, dv);
    EXPECT_NEAR(coarse, 10.0 * std::sqrt(200.0), 1e-9);
    for (const RecordedLoop& loop : generator.loops)
        for (double size : loop.sizes)
            EXPECT_DOUBLE_EQ(size, coarse);
    EXPECT_DOUBLE_EQ(generator.elementSize, coarse);
}

// A face narrower than a tenth of its element size is a sliver: flag 1024
// and the coarse sizes whatever the option.
TEST_F(SamplerLoopsTest, SliverFaceIsFlaggedAndSampledCoarsely)
{
    qorOptionCache::overrideSizeControlOption(2);
    IMeshFace* face = prepare(qorhost::ReferenceGeometry::planarPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 4), 2.0);
    ASSERT_NE(face, nullptr);
    double diameter = 0.0;
    ASSERT_EQ(face->queryHydraulicDiameter(&diameter), 0);
    ASSERT_NEAR(diameter, 5.0, 1e-6);
    for (const double size : {40.0, 60.0}) {
        face->setElementSize(size);
        double s = 0.0;
        face->queryElementSize(&s);
        ASSERT_DOUBLE_EQ(s, size);
        LoopRecorder generator;
        ASSERT_EQ(sampler.set2DMeshLoops(face, &generator, nullptr), 0);
        const bool sliver = size == 60.0;
        EXPECT_EQ((face->queryStateBits() & 1024u) != 0, sliver) << size;
        ASSERT_EQ(generator.loops.size(), 1u);
        const double first = generator.loops[0].sizes.front();
        if (sliver)
            EXPECT_NEAR(first, 10.0 * std::sqrt(200.0), 1e-9);
        else
            EXPECT_NEAR(first, 0.1 * size, 1e-9);
    }
}

// The point loops: under constant control the outer loop and the element
// size go in as 0.0 and the holes with the face size; without node objects.
TEST_F(SamplerLoopsTest, PointLoopsUnderConstantControlHandTheOuterLoopWithZeroSizes)
{
    qorOptionCache::overrideSizeControlOption(0);
    IMeshFace* face = prepare(qorhost::ReferenceGeometry::squarePlateWithSquareHole(), 1.0);
    ASSERT_NE(face, nullptr);
    face->setElementSize(1.5);
    LoopRecorder generator;
    ASSERT_EQ(sampler.set2DMeshPointLoops(face, &generator), 0);
    EXPECT_EQ(generator.innerLoopsAnnounced, 1);
    ASSERT_EQ(generator.loops.size(), 2u);
    EXPECT_DOUBLE_EQ(generator.elementSize, 0.0);
    for (const RecordedLoop& loop : generator.loops) {
        EXPECT_TRUE(std::all_of(loop.nodes.begin(), loop.nodes.end(), [](INode* n) { return n == nullptr; }));
        EXPECT_GT(loop.signedArea(), 0.0);
    }
    for (double size : generator.loops[0].sizes)
        EXPECT_DOUBLE_EQ(size, 0.0);
    for (double size : generator.loops[1].sizes)
        EXPECT_DOUBLE_EQ(size, 1.5);
}

// The constraint step: quality level 3 for the "Delaunay Mesher Min. Angle"
// face, the face's size map as the size function under smart sizing
// (never the quad flag), and no size function while a source/target
// dependency is set.
TEST_F(SamplerLoopsTest, ConstraintStepHandsTheSizeMapUnlessADependencyIsSet)
{
    IMeshFace* face = prepare(qorhost::ReferenceGeometry::squarePlateWithSquareHole(), 1.0);
    ASSERT_NE(face, nullptr);
    face->setElementSize(1.0);
    qorOptionCache::overrideSizeControlOption(3);
    face->set2DMesherType(5);
    {
        LoopRecorder generator;
        ASSERT_EQ(sampler.set2DMeshConstraint(face, &generator, nullptr), 0);
        EXPECT_EQ(generator.qualityMode, 3);
        EXPECT_NE(generator.sizeFunction, nullptr);
        EXPECT_EQ(generator.quadFlag, 0);
        EXPECT_EQ(generator.sizeMapFlag, face->getSizeMap() != nullptr ? 1 : 0);
    }
    int edges[1] = {0}, senses[1] = {1};
    QOR_TzFaceDependency record{};
    record.iMasterFaceId = model.faces().front().id;
    record.iTargetFaceId = model.faces().front().id;
    record.iNumEdgePairs = 1;
    record.piMasterEdgeIds = edges;
    record.piMasterEdgeSenses = senses;
    record.piTargetEdgeIds = edges;
    record.piTargetEdgeSenses = senses;
    record.iCsysKind = 3;
    qorSurfaceDependencyMesher::getInstance();
    qorSurfaceDependencyMesher::setDependencyObject(&record);
    ASSERT_TRUE(qorSurfaceDependencyMesher::getInstance()->hasDependencyObject());
    face->set2DMesherType(2);
    LoopRecorder generator;
    ASSERT_EQ(sampler.set2DMeshConstraint(face, &generator, nullptr), 0);
    EXPECT_EQ(generator.qualityMode, -1);
    EXPECT_EQ(generator.sizeFunction, nullptr);
    EXPECT_EQ(generator.sizeMapFlag, 0);
    qorSurfaceDependencyMesher::releaseInstance();
}

TEST_F(SamplerLoopsTest, NoFaceOrNoGeneratorAnswersZero)
{
    LoopRecorder generator;
    EXPECT_EQ(sampler.set2DMeshLoops(nullptr, &generator, nullptr), 0);
    EXPECT_EQ(sampler.set2DMeshPointLoops(nullptr, &generator), 0);
    EXPECT_EQ(sampler.set2DMeshConstraint(nullptr, &generator, nullptr), 0);
    IMeshFace* face = prepare(qorhost::ReferenceGeometry::unitSquare(), 0.25);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(sampler.set2DMeshLoops(face, nullptr, nullptr), 0);
    EXPECT_EQ(sampler.set2DMeshPointLoops(face, nullptr), 0);
    EXPECT_EQ(sampler.set2DMeshConstraint(face, nullptr, nullptr), 0);
    EXPECT_TRUE(generator.loops.empty());
}

// The whole hand-over (loops, then the constraint step) meshed by the real
// Delaunay generator: the plates are covered exactly, every triangle turns
// counter-clockwise, and the boundary nodes are the handed-in ones.
TEST_F(SamplerLoopsTest, HandOverMeshesThePlatesWithTheDelaunayGenerator)
{
    struct Case {
        std::string name;
        qorhost::ReferenceGeometry (*model)();
        double area;
        int option;
    };
    const std::vector<Case> cases = {
        {"square hole, transition", &qorhost::ReferenceGeometry::squarePlateWithSquareHole, 84.0, 2},
        {"square hole, constant", &qorhost::ReferenceGeometry::squarePlateWithSquareHole, 84.0, 0},
        {"L plate, transition", &qorhost::ReferenceGeometry::lShapedPlate, 3.0, 2},
    };
    for (const Case& c : cases) {
        restart();
        qorOptionCache::overrideSizeControlOption(c.option);
        IMeshFace* face = prepare(c.model(), c.area > 10.0 ? 1.0 : 0.25);
        ASSERT_NE(face, nullptr) << c.name;
        face->setElementSize(c.area > 10.0 ? 1.0 : 0.25);
        I2DLinMeshGen* generator = create2DMeshGenerator(5);
        ASSERT_NE(generator, nullptr);
        generator->setNodeMap(new GeneratorNodeMap());
        ASSERT_EQ(sampler.set2DMeshLoops(face, generator, nullptr), 0) << c.name;
        ASSERT_EQ(sampler.set2DMeshConstraint(face, generator, nullptr), 0) << c.name;
        ASSERT_EQ(generator->Generate(), 0) << c.name;
        int handedIn = 0;
        for (IMeshLoop* loop : loopsOf(face))
            handedIn += static_cast<int>(walkedNodes(loop).size());
        qorhost::PlanarMesh mesh;
        ASSERT_EQ(qorhost::readPlanarMesh(*generator, handedIn, mesh), 0) << c.name;
        double area = 0.0;
        for (int e = 0; e < mesh.elementCount; ++e) {
            EXPECT_EQ(mesh.corners(e), 3) << c.name;
            const double a = qorhost::elementArea(mesh, e);
            EXPECT_GT(a, 0.0) << c.name << " element " << e;
            area += a;
        }
        EXPECT_NEAR(area, c.area, 1e-9 * c.area) << c.name;
        EXPECT_GE(mesh.nodeCount, handedIn) << c.name;
        delete generator;
    }
}

// The host's further interior points with sizes are constraint items of
// the face: announced with the loops and handed over by the constraint step
// as single-node loops at their place and size, so that the Delaunay
// generator meshes through them; one in the hole fails the step with 8.
TEST_F(SamplerLoopsTest, HostInteriorPointsAreAnnouncedAndHandedOver)
{
    struct Case {
        const char* name;
        std::vector<std::array<double, 3>> points;
        int code;
    };
    const Case cases[] = {
        {"inside", {{1.5, 1.5, 0.0}, {8.5, 8.0, 0.0}}, 0},
        {"one in the hole", {{1.5, 1.5, 0.0}, {5.0, 5.0, 0.0}}, 8},
        {"one without coordinates", {{1.5, 1.5, 0.0}, {std::nan(""), 8.0, 0.0}}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        qorOptionCache::overrideSizeControlOption(2);
        const std::vector<std::array<double, 3>> points = c.points;
        host.meshFace.on_queryNumInteriorSizePoints = [points](int) { return static_cast<int>(points.size()); };
        host.meshFace.on_getInteriorSizePoints = [points](int, double* xyz, double* values) {
            for (size_t i = 0; i < points.size(); ++i) {
                std::copy(points[i].begin(), points[i].end(), xyz + 3 * i);
                values[i] = 0.3 + 0.1 * static_cast<double>(i);
            }
            return static_cast<int>(points.size());
        };
        IMeshFace* face = prepare(qorhost::ReferenceGeometry::squarePlateWithSquareHole(), 1.0);
        ASSERT_NE(face, nullptr);
        face->ensureOuterLoops();
        face->setElementSize(1.0);
        LoopRecorder recorder;
        ASSERT_EQ(sampler.set2DMeshLoops(face, &recorder, nullptr), 0);
        EXPECT_EQ(recorder.innerLoopsAnnounced, 1 + 2) << "the hole and the host's two points";
        EXPECT_EQ(sampler.set2DMeshConstraint(face, &recorder, nullptr), c.code);
        std::vector<const RecordedLoop*> singles;
        for (const RecordedLoop& loop : recorder.loops)
            if (loop.nodes.size() == 1)
                singles.push_back(&loop);
        const size_t inside = c.code == 0 ? 2u : 1u;
        ASSERT_EQ(singles.size(), inside);
        for (size_t i = 0; i < inside; ++i) {
            ASSERT_NE(singles[i]->nodes[0], nullptr);
            EXPECT_NEAR(singles[i]->sizes[0], 0.3 + 0.1 * static_cast<double>(i), 1e-12);
            double p[3];
            singles[i]->nodes[0]->queryCoordinates(p);
            EXPECT_NEAR(p[0], points[i][0], 1e-9);
            EXPECT_NEAR(p[1], points[i][1], 1e-9);
        }
        if (c.code != 0)
            continue;

        // The real generator meshes through them.
        restart();
        qorOptionCache::overrideSizeControlOption(2);
        host.meshFace.on_queryNumInteriorSizePoints = [points](int) { return static_cast<int>(points.size()); };
        host.meshFace.on_getInteriorSizePoints = [points](int, double* xyz, double* values) {
            for (size_t i = 0; i < points.size(); ++i) {
                std::copy(points[i].begin(), points[i].end(), xyz + 3 * i);
                values[i] = 0.5;
            }
            return static_cast<int>(points.size());
        };
        face = prepare(qorhost::ReferenceGeometry::squarePlateWithSquareHole(), 1.0);
        ASSERT_NE(face, nullptr);
        face->ensureOuterLoops();
        face->setElementSize(1.0);
        I2DLinMeshGen* generator = create2DMeshGenerator(5);
        ASSERT_NE(generator, nullptr);
        generator->setNodeMap(new GeneratorNodeMap());
        ASSERT_EQ(sampler.set2DMeshLoops(face, generator, nullptr), 0);
        ASSERT_EQ(sampler.set2DMeshConstraint(face, generator, nullptr), 0);
        EXPECT_EQ(generator->Generate(), 0);
        delete generator;
    }
}

// A recording loop for the loop size pass.
class SizedLoop : public CMeshLoop {
public:
    SizedLoop() : CMeshLoop(0, nullptr, nullptr) {}
    void updateNodeSizes() override { ++passes; }
    int passes = 0;
};

// The edge sizes the faces limit are followed by each loop's own size pass.
TEST_F(SamplerLoopsTest, LimitingTheEdgeSizesRunsTheLoopSizePass)
{
    IMeshFace* face = prepare(qorhost::ReferenceGeometry::squarePlateWithSquareHole(), 1.0);
    ASSERT_NE(face, nullptr);
    auto* loop = new SizedLoop();
    IMeshLoop* loops[1] = {loop};
    face->addLoopFamily(new CMeshLoopFamily(1, loops));
    EXPECT_EQ(sampler.limitEdgeSizesByFaces(1, &face), 0);
    EXPECT_EQ(loop->passes, 1);
}

}  // namespace
