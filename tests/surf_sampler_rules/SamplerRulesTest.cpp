// The sampler's edge rules, parity walk and vertex grading on loaded
// reference faces whose edges the library's edge mesher meshed.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

#include "CaeUtils_Threads.h"
#include "IMeshEdge.h"
#include "IMeshVertex.h"
#include "ITriangleMap.h"
#include "LoadedFaceTestBase.h"
#include "PlanarFaceHarness.h"
#include "SamplerTestSupport.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"

namespace {

// Rediscretising re-meshes the face's edges with the library's edge mesher.
class MeshingSampler : public TestSampler {
public:
    int discretizeBoundary(IMeshFace* face) override
    {
        TestSampler::discretizeBoundary(face);
        std::vector<IMeshEdge*> edges;
        face->getEdgeVector(edges);
        return qorMeshToolFactory::getInstance()->get1DMesher(0)->meshEdges(static_cast<int>(edges.size()),
                                                                             edges.data());
    }
};

class SamplerRulesTest : public LoadedFaceTestBase {
protected:
    IMeshFace* prepare(qorhost::ReferenceGeometry geometry, std::vector<double> perEdge)
    {
        IMeshFace* face = loadedFace(std::move(geometry));
        if (face == nullptr)
            return nullptr;
        const int faceId = model.faces().front().id;
        // A negative spacing: no host control (so no constrained count), the
        // size given to the edge itself.
        size_t k = 0;
        for (const qorhost::ReferenceGeometry::Loop& loop : model.face(faceId)->loops)
            for (int edge : loop.edges) {
                const double spacing = perEdge[std::min(k++, perEdge.size() - 1)];
                if (spacing > 0.0)
                    attributes.edgeMeshControls[edge] = {5, spacing};
                else
                    factory().getMeshEdge(edge)->setElementSize(-spacing);
            }
        EXPECT_EQ(qorhost::meshFaceEdges(factory(), model, faceId), 0);
        return face;
    }
    // A 10 x 10 square whose sides carry 10, 10, 10 and 3 elements (33
    // boundary segments), by host controls or by sizes set on the edges.
    IMeshFace* oddSquare(bool constrained = true)
    {
        const double k = constrained ? 1.0 : -1.0;
        return prepare(qorhost::ReferenceGeometry::planarPolygon(kSquare, 4), {k, k, k, k * 3.5});
    }

    // The interval assignment's marks, which give the face's boundary count.
    static void markIntervals(IMeshFace* face)
    {
        for (IMeshEdge* edge : edgesOfFace(face))
            edge->setIntervalMark(edge->queryNumNodes() - 1);
    }

    static int boundarySegments(IMeshFace* face)
    {
        int n = 0;
        for (IMeshEdge* edge : edgesOfFace(face))
            n += edge->queryNumNodes() - 1;
        return n;
    }

    const qorhost::Corners2 kSquare{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
};

TEST_F(SamplerRulesTest, ParityLeavesFacesAloneUnlessQuadOnlyInAQuadMode)
{
    IMeshFace* face = oddSquare();
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(boundarySegments(face), 33);
    markIntervals(face);
    ASSERT_EQ(face->queryNumBoundaryNodes(), 33);
    for (const auto& [quadOnly, mode] : std::vector<std::pair<int, int>>{{0, 3}, {1, 0}, {1, 4}}) {
        qorOptionCache::overrideQuadOnlyOption(quadOnly);
        setMeshingMode(mode);
        MeshingSampler sampler;
        EXPECT_EQ(sampler.modifyBoundaryDiscretizationForParity(1, &face), 0);
        EXPECT_TRUE(sampler.rediscretised.empty()) << quadOnly << " " << mode;
        EXPECT_EQ(boundarySegments(face), 33);
        EXPECT_EQ(face->queryNumBoundaryNodes(), 33);
    }
}

// A face whose every edge carries a constrained count is no first choice of
// a walk; the check after the first walk finds it odd and walks from it:
// one edge takes one more element, the face is rediscretised once and ends
// even.
TEST_F(SamplerRulesTest, ParityCheckWalksFromAnOddFaceAndMakesItEven)
{
    IMeshFace* face = oddSquare();
    ASSERT_NE(face, nullptr);
    markIntervals(face);
    ASSERT_EQ(face->queryNumBoundaryNodes(), 33);
    qorOptionCache::overrideQuadOnlyOption(1);
    setMeshingMode(3);
    TestSampler sampler;
    EXPECT_EQ(sampler.pickFirstParityFace(1, &face), nullptr);
    EXPECT_EQ(sampler.modifyBoundaryDiscretizationForParity(1, &face), 0);
    EXPECT_EQ(sampler.rediscretised, std::vector<IMeshFace*>{face});
    EXPECT_EQ(face->queryNumBoundaryNodes(), 34);
}

// The sampler's own boundary discretisation, the parity walk and its
// rediscretisation run for real: the face's edges carry no interval marks
// beforehand, as after the boundary pass of a sampling run.
class BoundarySampler : public qorSurfaceSampler {
public:
    BoundarySampler() = default;
};

TEST_F(SamplerRulesTest, OddBoundaryIsMadeEvenByARealRediscretisation)
{
    // Sizes on the edges, no host count controls.
    IMeshFace* face = oddSquare(false);
    ASSERT_NE(face, nullptr);
    qorOptionCache::overrideQuadOnlyOption(1);
    setMeshingMode(3);
    BoundarySampler sampler;
    ASSERT_EQ(sampler.discretizeFaceBoundaries(1, &face), 0);
    ASSERT_EQ(boundarySegments(face), 33);
    EXPECT_EQ(sampler.modifyBoundaryDiscretizationForParity(1, &face), 0);
    // One edge took one element more and was meshed again: the edge meshes
    // and the count the parity is read from agree and are even.
    EXPECT_EQ(boundarySegments(face), 34);
    EXPECT_EQ(face->queryNumBoundaryNodes(), 34);
    for (IMeshEdge* edge : edgesOfFace(face))
        EXPECT_EQ(edge->queryIntervalMark(), edge->queryNumNodes() - 1);
}

TEST_F(SamplerRulesTest, GradingUnderTransitionControlChangesNothing)
{
    IMeshFace* face = oddSquare();
    ASSERT_NE(face, nullptr);
    qorOptionCache::overrideSizeControlOption(2);
    TestSampler sampler;
    std::vector<double> before;
    for (IMeshVertex* vertex : verticesOf(face)) {
        double size = -1.0;
        vertex->querySize(&size);
        before.push_back(size);
    }
    EXPECT_EQ(sampler.synchronizeGrading(1, &face), 0);
    size_t k = 0;
    for (IMeshVertex* vertex : verticesOf(face)) {
        double size = -1.0;
        vertex->querySize(&size);
        EXPECT_DOUBLE_EQ(size, before[k++]);
    }
}

// Under smart size control a vertex takes the mean of the end element
// lengths of its meshed edges, serially and on the thread pool alike.
TEST_F(SamplerRulesTest, GradingGivesEachVertexTheMeanEndLengthOfItsEdges)
{
    for (const int threads : {1, 4}) {
        restart();
        TYX::CaeUtils::CAE_SetNumberOfThreadsToOperate(threads);
        IMeshFace* face = prepare(qorhost::ReferenceGeometry::planarPolygon(kSquare, 4), {1.0, 2.0, 1.0, 2.0});
        ASSERT_NE(face, nullptr);
        qorOptionCache::overrideSizeControlOption(3);
        TestSampler sampler;
        EXPECT_EQ(sampler.synchronizeGrading(1, &face), 0) << threads;
        for (IMeshVertex* vertex : verticesOf(face)) {
            double size = 0.0;
            vertex->querySize(&size);
            EXPECT_NEAR(size, 1.5, 1e-9) << threads;
        }
    }
    TYX::CaeUtils::CAE_SetNumberOfThreadsToOperate(0);
}

// The face updates of three loaded faces run on the thread pool (three
// chunks, three workers) and give the same map sizes as the serial run.
TEST_F(SamplerRulesTest, GradingOnThePoolMatchesTheSerialRun)
{
    std::vector<std::vector<double>> sizes[2];
    for (int run = 0; run < 2; ++run) {
        restart();
        TYX::CaeUtils::CAE_SetNumberOfThreadsToOperate(run == 0 ? 1 : 4);
        use(qorhost::ReferenceGeometry::threeFacesOnOneLine());
        std::vector<IMeshFace*> faces;
        for (const qorhost::ReferenceGeometry::Face& f : model.faces()) {
            for (const qorhost::ReferenceGeometry::Loop& loop : f.loops)
                for (int edge : loop.edges)
                    attributes.edgeMeshControls[edge] = {5, 0.5};
            IMeshFace* face = factory().getMeshSurface(f.id, 0, 0);
            ASSERT_NE(face, nullptr);
            face->load();
            ASSERT_NE(face->getLoadedTriangleMap(), nullptr);
            faces.push_back(face);
        }
        for (const qorhost::ReferenceGeometry::Face& f : model.faces())
            ASSERT_EQ(qorhost::meshFaceEdges(factory(), model, f.id), 0);
        qorOptionCache::overrideSizeControlOption(3);
        TestSampler sampler;
        ASSERT_EQ(sampler.synchronizeGrading(3, faces.data()), 0) << run;
        for (IMeshFace* face : faces) {
            ITriangleMap* map = face->getLoadedTriangleMap();
            std::vector<double> values;
            for (int node = 0; node < map->GetNumNodes(); ++node) {
                double value = 0.0;
                map->GetNodeValues(node, 2, &value);
                values.push_back(value);
            }
            sizes[run].push_back(values);
        }
    }
    TYX::CaeUtils::CAE_SetNumberOfThreadsToOperate(0);
    EXPECT_EQ(sizes[0], sizes[1]);
}

TEST_F(SamplerRulesTest, EdgeRulesLeaveAPlainMeshedFaceAlone)
{
    IMeshFace* face = oddSquare();
    ASSERT_NE(face, nullptr);
    TestSampler sampler;
    EXPECT_EQ(sampler.resolveFrozenShortEdges(1, &face), 0);
    EXPECT_EQ(sampler.checkFrozenLoopCollapse(face), 0);
    EXPECT_EQ(sampler.checkShortEdgeFaces(face), 0);
    EXPECT_EQ(sampler.adjustSmartSizeEdgesOfFaces(1, &face), 0);
    EXPECT_EQ(sampler.balancePeriodicSides(1, &face), 0);
    EXPECT_EQ(sampler.fixPeriodicSideCounts(1, &face), 0);
    for (IMeshEdge* edge : edgesOfFace(face))
        EXPECT_NE(edge->queryShortEdgeStatus(), 2);
    EXPECT_EQ(boundarySegments(face), 33);
}

// A request of -6 (at least six elements) becomes the edge's target and the
// face is rediscretised once; a positive request is left as it is.
TEST_F(SamplerRulesTest, NegativeRequestBecomesTheTargetCount)
{
    IMeshFace* face = oddSquare(false);
    ASSERT_NE(face, nullptr);
    const std::vector<IMeshEdge*> edges = edgesOfFace(face);
    ASSERT_EQ(edges.size(), 4u);
    IMeshEdge* raised = nullptr;
    IMeshEdge* kept = nullptr;
    for (IMeshEdge* edge : edges)
        if (edge->queryNumNodes() == 4)
            raised = edge;
        else if (kept == nullptr)
            kept = edge;
    ASSERT_NE(raised, nullptr);
    ASSERT_NE(kept, nullptr);

    raised->setRequestedNodeCount(-6);
    kept->setRequestedNodeCount(4);
    const int keptCount = kept->queryIntervals();
    MeshingSampler sampler;
    EXPECT_EQ(sampler.applyRequestedEdgeCounts(1, &face), 0);
    EXPECT_EQ(sampler.rediscretised.size(), 1u);
    EXPECT_EQ(raised->queryIntervals(), 6);
    EXPECT_EQ(raised->queryNumNodes(), 7);
    EXPECT_EQ(kept->queryIntervals(), keptCount);
    EXPECT_EQ(kept->queryRequestedNodeCount(), 4);
}

// Each edge's element count becomes its request; a request on an edge with
// a constrained count is then cleared, one on a free edge stays.
TEST_F(SamplerRulesTest, CountsAreRecordedAsRequestsAndConstrainedCountsClearThem)
{
    IMeshFace* face = prepare(qorhost::ReferenceGeometry::planarPolygon(kSquare, 4), {-1.0, 1.0, 1.0, 3.5});
    ASSERT_NE(face, nullptr);
    const std::vector<IMeshEdge*> edges = edgesOfFace(face);
    TestSampler sampler;
    EXPECT_EQ(sampler.recordEdgeCountsAsRequested(1, &face), 0);
    for (IMeshEdge* edge : edges)
        EXPECT_EQ(edge->queryRequestedNodeCount(), edge->queryNumNodes() - 1);
    EXPECT_EQ(sampler.clearSatisfiedRequests(1, &face), 0);
    EXPECT_EQ(edges.front()->queryRequestedNodeCount(), edges.front()->queryNumNodes() - 1);
    for (size_t k = 1; k < edges.size(); ++k) {
        ASSERT_TRUE(edges[k]->hasFixedIntervals());
        EXPECT_EQ(edges[k]->queryRequestedNodeCount(), -1);
    }
}

// The alternative parity rule: an edge shared by faces with an odd element
// count (an even number of interior nodes) gets one more element, then
// every face is rediscretised; an even shared edge and the edges of one
// face only keep their meshes.
TEST_F(SamplerRulesTest, OddSharedEdgesTakeOneMoreElement)
{
    for (const auto& [spacing, elements, target] :
         std::vector<std::tuple<double, int, int>>{{2.0 / 3.0, 3, 4}, {0.5, 4, 4}}) {
        restart();
        use(qorhost::ReferenceGeometry::threeFacesOnOneLine());
        std::vector<IMeshFace*> faces;
        std::map<int, int> uses;
        for (const qorhost::ReferenceGeometry::Face& f : model.faces()) {
            faces.push_back(factory().getMeshSurface(f.id, 0, 0));
            for (const qorhost::ReferenceGeometry::Loop& loop : f.loops)
                for (int edge : loop.edges)
                    ++uses[edge];
        }
        ASSERT_EQ(faces.size(), 3u);
        int shared = 0;
        for (const auto& [edge, n] : uses) {
            if (n > 1) {
                // No host control: the count stays free to change.
                factory().getMeshEdge(edge)->setElementSize(spacing);
                shared = edge;
            } else {
                attributes.edgeMeshControls[edge] = {5, 1.0};
            }
        }
        ASSERT_NE(shared, 0);
        for (const qorhost::ReferenceGeometry::Face& f : model.faces())
            ASSERT_EQ(qorhost::meshFaceEdges(factory(), model, f.id), 0);
        IMeshEdge* sharedEdge = factory().getMeshEdge(shared);
        ASSERT_EQ(sharedEdge->queryNumNodes(), elements + 1);

        std::map<IMeshEdge*, int> before;
        for (IMeshFace* face : faces)
            for (IMeshEdge* edge : edgesOfFace(face))
                before[edge] = edge->queryNumNodes();

        TestSampler sampler;
        EXPECT_EQ(sampler.makeInteriorEdgeCountsEven(3, faces.data()), 0);
        EXPECT_EQ(sampler.rediscretised, faces);
        if (target != elements) {
            EXPECT_EQ(sharedEdge->queryIntervals(), target);
        }
        for (const auto& [edge, n] : before) {
            if (edge != sharedEdge || target == elements) {
                EXPECT_EQ(edge->queryNumNodes(), n) << spacing;
            }
        }
    }
}

// An edge marked as lying on a mapped face keeps its count: a negative
// request on it is not applied (no face is rediscretised), and an odd
// shared edge takes no element more.
TEST_F(SamplerRulesTest, EdgesWithTheMappedFaceMarkKeepTheirCounts)
{
    {
        IMeshFace* face = oddSquare(false);
        ASSERT_NE(face, nullptr);
        IMeshEdge* marked = nullptr;
        for (IMeshEdge* edge : edgesOfFace(face))
            if (edge->queryNumNodes() == 4)
                marked = edge;
        ASSERT_NE(marked, nullptr);
        marked->setRequestedNodeCount(-6);
        marked->setUniformSpacing(1);
        MeshingSampler sampler;
        EXPECT_EQ(sampler.applyRequestedEdgeCounts(1, &face), 0);
        EXPECT_TRUE(sampler.rediscretised.empty());
        EXPECT_EQ(marked->queryNumNodes(), 4);
    }
    restart();
    use(qorhost::ReferenceGeometry::threeFacesOnOneLine());
    std::vector<IMeshFace*> faces;
    std::map<int, int> uses;
    for (const qorhost::ReferenceGeometry::Face& f : model.faces()) {
        faces.push_back(factory().getMeshSurface(f.id, 0, 0));
        for (const qorhost::ReferenceGeometry::Loop& loop : f.loops)
            for (int edge : loop.edges)
                ++uses[edge];
    }
    ASSERT_EQ(faces.size(), 3u);
    int shared = 0;
    for (const auto& [edge, n] : uses) {
        if (n > 1) {
            factory().getMeshEdge(edge)->setElementSize(2.0 / 3.0);
            shared = edge;
        } else {
            attributes.edgeMeshControls[edge] = {5, 1.0};
        }
    }
    ASSERT_NE(shared, 0);
    for (const qorhost::ReferenceGeometry::Face& f : model.faces())
        ASSERT_EQ(qorhost::meshFaceEdges(factory(), model, f.id), 0);
    IMeshEdge* sharedEdge = factory().getMeshEdge(shared);
    ASSERT_EQ(sharedEdge->queryNumNodes(), 4);
    sharedEdge->setUniformSpacing(1);
    TestSampler sampler;
    EXPECT_EQ(sampler.makeInteriorEdgeCountsEven(3, faces.data()), 0);
    EXPECT_EQ(sharedEdge->queryNumNodes(), 4);
}

TEST_F(SamplerRulesTest, FaceMeshTypePassAnswersTheModeOutsideQuadMode)
{
    IMeshFace* face = oddSquare();
    ASSERT_NE(face, nullptr);
    TestSampler sampler;
    setMeshingMode(0);
    EXPECT_EQ(sampler.applyFaceMeshType(1, &face), 0);
    setMeshingMode(4);
    EXPECT_EQ(sampler.applyFaceMeshType(1, &face), 4);
}

}  // namespace
