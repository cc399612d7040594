// Which faces take the multiblock treatment, the clean-up of box-imprint
// soft points, and the shape marks set before a decomposition (analytic
// cylinder, neighbours of host-marked faces).
#include <gtest/gtest.h>

#include <functional>
#include "CBoxCorner.h"
#include "CFeWorkSpace.h"
#include <utility>
#include <vector>

#include "../face_axis/FaceAxisFixture.h"
#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "MeshGeometryTestBase.h"
#include "ReferenceShapeFaces.h"
#include "TriangleMapDoubles.h"
#include "qorLoopTests.h"
#include "qorMeshToolFactory.h"
#include "qorMultiblockFace.h"
#include "qorMultiblockShapeMarks.h"
#include "qorOptionCache.h"
#include "qorRunState.h"

namespace {

using qorhost::ReferenceGeometry;

// A cylinder fit that answers as scripted and records what it was given.
// The face owns it once set as its working map.
struct ScriptedFitMap : EmptyTriangleMap {
    bool excluded = false;
    bool answer = true;
    int calls = 0;
    double tolerance = 0.0, residual = 0.0;

    void SetTargetSize(double) override {}
    bool isExcludedFromFit() override { return excluded; }
    bool IsCylindrical(double offsetTolerance, double maxSumSquares, double* centroid, double* axis,
                       double* meanRadius) override
    {
        ++calls;
        tolerance = offsetTolerance;
        residual = maxSumSquares;
        for (int k = 0; k < 3; ++k) {
            centroid[k] = 1.0 + k;
            axis[k] = k == 2 ? 1.0 : 0.0;
        }
        *meanRadius = 2.5;
        return answer;
    }
};

class MultiblockEligibilityTest : public FaceShapeTest {
protected:
    // The shape-analysis face (facet map loaded, outer loop marked),
    // flattened with a good score.
    IMeshFace* faceOf(ReferenceGeometry geometry)
    {
        IMeshFace* face = FaceShapeTest::faceOf(std::move(geometry));
        if (face != nullptr)
            face->setFlatteningResult(1, 0.9);
        return face;
    }

    // A triangle: not rectilinear, not map-meshable.
    static ReferenceGeometry triangle() { return ReferenceGeometry::planarPolygon({{0, 0}, {4, 0}, {0, 3}}, 2); }

    // Options and run state under which a plain face is a multiblock face.
    void allowMultiblock()
    {
        qorRunState::setBoxImprintingActive(1);
        qorOptionCache::overrideQuadOnlyOption(1);
        qorOptionCache::overrideSizeControlOption(1);
        host.meshOptions.on_queryMesherOption = [] { return 1; };
        host.meshOptions.on_queryMultiblockOption = [] { return 1; };
        setMeshingMode(3);
    }
};

// Each check alone turns an eligible face away.
TEST_F(MultiblockEligibilityTest, EveryCheckCanExcludeTheFace)
{
    struct Case {
        const char* name;
        std::function<void(qorhost::ReferenceHost&, IMeshFace*)> change;
        bool answer;
    };
    const Case cases[] = {
        {"all checks pass", [](qorhost::ReferenceHost&, IMeshFace*) {}, true},
        {"size control 2", [](qorhost::ReferenceHost&, IMeshFace*) { qorOptionCache::overrideSizeControlOption(2); },
         true},
        {"box imprinting off", [](qorhost::ReferenceHost&, IMeshFace*) { qorRunState::setBoxImprintingActive(0); },
         false},
        {"orphan-patch remeshing", [](qorhost::ReferenceHost&, IMeshFace*) { qorRunState::setOrphanPatchRemeshing(1); },
         false},
        {"anchor-point remeshing", [](qorhost::ReferenceHost&, IMeshFace*) { qorRunState::setAnchorPointRemeshing(1); },
         false},
        {"quad-only 0", [](qorhost::ReferenceHost&, IMeshFace*) { qorOptionCache::overrideQuadOnlyOption(0); }, false},
        {"meshing mode 9", [](qorhost::ReferenceHost&, IMeshFace*) { setMeshingMode(9); }, false},
        {"meshing mode 4", [](qorhost::ReferenceHost&, IMeshFace*) { setMeshingMode(4); }, false},
        {"status bit 0x40", [](qorhost::ReferenceHost&, IMeshFace* f) { f->setMeshFaceStatus(0x40); }, false},
        {"size control 0", [](qorhost::ReferenceHost&, IMeshFace*) { qorOptionCache::overrideSizeControlOption(0); },
         false},
        {"size control 3", [](qorhost::ReferenceHost&, IMeshFace*) { qorOptionCache::overrideSizeControlOption(3); },
         false},
        {"mesher option 0",
         [](qorhost::ReferenceHost& h, IMeshFace*) { h.meshOptions.on_queryMesherOption = [] { return 0; }; },
         false},
        {"multiblock option 2",
         [](qorhost::ReferenceHost& h, IMeshFace*) { h.meshOptions.on_queryMultiblockOption = [] { return 2; }; },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        IMeshFace* face = faceOf(triangle());
        ASSERT_NE(face, nullptr);
        allowMultiblock();
        c.change(host, face);
        EXPECT_EQ(isMultiblockFace(face), c.answer);
    }
}

// Any special meshing type from the host excludes the face, whatever its code.
TEST_F(MultiblockEligibilityTest, AnyHostFaceTypeExcludesTheFace)
{
    for (int type : {14, 0, 3}) {
        SCOPED_TRACE(type);
        restart();
        host.meshFace.on_queryShapeCode = [type](int, int* code) {
            *code = type;
            return true;
        };
        IMeshFace* face = faceOf(triangle());
        ASSERT_NE(face, nullptr);
        allowMultiblock();
        EXPECT_FALSE(isMultiblockFace(face));
    }
}

// A rectilinear face (class 5) is left to the other meshers.
TEST_F(MultiblockEligibilityTest, RectilinearFaceIsNotAMultiblockFace)
{
    IMeshFace* face = faceOf(ReferenceGeometry::lShapedPlate());
    ASSERT_NE(face, nullptr);
    allowMultiblock();
    EXPECT_FALSE(isMultiblockFace(face));
}

class BoxImprintCleanUpTest : public MultiblockEligibilityTest {
protected:
    // A plate with a square hole whose edges carry host counts and edge
    // controls (imprint candidates; no counts with 0); every edge gets two kind-4 soft points
    // and one of kind 6.
    IMeshFace* imprintedPlate(int hostCount = 4)
    {
        host.meshEdge.on_queryIntervals = [hostCount](int) { return hostCount; };
        host.meshEdge.on_queryHostEdgeFlagWithValue = [](int, int* value) {
            *value = 1;
            return true;
        };
        IMeshFace* face = faceOf(qorhost::plateWithPolygonHoles({{0, 0}, {10, 0}, {10, 10}, {0, 10}},
                                                                {{{4, 4}, {6, 4}, {6, 6}, {4, 6}}}, 2));
        if (face == nullptr)
            return nullptr;
        for (IMeshLoop* loop : loopsOf(face))
            for (IMeshEdge* edge : edgesOf(loop)) {
                if (hostCount > 0)
                    edge->setFixedIntervals(&hostCount);
                for (double t : {0.25, 0.5, 0.75}) {
                    double xyz[3] = {0.0, 0.0, 0.0};
                    edge->queryPointAtParameter(t, xyz);
                    edge->createSoftPointOnEdge(0, t == 0.5 ? 6 : 4, t, xyz, nullptr, 0.0);
                }
            }
        return face;
    }

    // Gives the loop a box whose corner records name the given (edge id,
    // vertex id) pairs; the loop's box record takes them over.
    static void linkBoxSides(IMeshLoop* loop, const std::vector<std::pair<int, int>>& sides)
    {
        double corners[8] = {3, 3, 7, 3, 7, 7, 3, 7};
        loop->setHoleBox(corners, 4, 2);
        CBoxCorner* links[4] = {nullptr, nullptr, nullptr, nullptr};
        for (size_t i = 0; i < sides.size() && i < 4; ++i) {
            links[i] = new CBoxCorner();
            links[i]->m_nEdgeId = sides[i].first;
            links[i]->m_nVertexId = sides[i].second;
        }
        loop->setHoleBoxLinks(links);
    }

    IMeshEdge* edgeWithId(IMeshFace* face, int id)
    {
        for (IMeshLoop* loop : loopsOf(face))
            for (IMeshEdge* edge : edgesOf(loop))
                if (edge->queryAppId() == id)
                    return edge;
        return nullptr;
    }
};

// Edges named by box sides lose their kind-4 soft points, also when two
// loops name the same edge; sides with id 0 or below and other kinds stay.
TEST_F(BoxImprintCleanUpTest, RemovesKind4SoftPointsOfNamedEdgesOnly)
{
    IMeshFace* face = imprintedPlate();
    ASSERT_NE(face, nullptr);
    std::vector<IMeshLoop*> loops = loopsOf(face);
    ASSERT_EQ(loops.size(), 2u);
    const std::vector<IMeshEdge*> outer = edgesOf(loops[0]);
    ASSERT_GE(outer.size(), 2u);
    const int named = outer[0]->queryAppId();
    const int other = outer[1]->queryAppId();
    ASSERT_EQ(outer[0]->queryNumSoftPoints(), 3);

    const std::vector<std::pair<int, int>> first{{named, 0}, {0, 5}, {-3, 0}};
    const std::vector<std::pair<int, int>> second{{named, 0}};
    linkBoxSides(loops[0], first);
    linkBoxSides(loops[1], second);

    IMeshFace* faces[] = {face, face};
    // The edge's soft points as the mesh database registers them.
    const int before = CFeWorkSpace::getInstance()->querySoftPointCount();
    EXPECT_EQ(removeBoxImprintSoftPoints(2, faces), 0);
    EXPECT_EQ(CFeWorkSpace::getInstance()->querySoftPointCount(), before - 2) << "the two kind-4 points of one edge";
    (void)other;
}

// Without host element counts on its loops a face is skipped, whatever box
// records it has; an empty list does nothing.
TEST_F(BoxImprintCleanUpTest, FaceWithoutEdgeCountsIsSkipped)
{
    IMeshFace* face = imprintedPlate(0);
    ASSERT_NE(face, nullptr);
    std::vector<IMeshLoop*> loops = loopsOf(face);
    const int named = edgesOf(loops[0])[0]->queryAppId();
    const std::vector<std::pair<int, int>> sides{{named, 0}};
    linkBoxSides(loops[0], sides);
    IMeshFace* faces[] = {face};
    const int before = CFeWorkSpace::getInstance()->querySoftPointCount();
    EXPECT_EQ(removeBoxImprintSoftPoints(1, faces), 0);
    EXPECT_EQ(CFeWorkSpace::getInstance()->querySoftPointCount(), before);
    EXPECT_EQ(removeBoxImprintSoftPoints(0, nullptr), 0);
}

// The cylinder fit is asked with tolerance 0.02 and accepted residual
// 0.001 (the fit accepts only residuals strictly below it); its answer and
// record are stored on the face.
TEST_F(MultiblockEligibilityTest, AnalyticCylinderMarkFromTheFit)
{
    IMeshFace* face = faceOf(triangle());
    ASSERT_NE(face, nullptr);
    host.meshOptions.on_queryMultiblockOption = [] { return 2; };
    setMeshingMode(3);
    auto& map = *new ScriptedFitMap;
    face->setTriangleMap(&map);
    IMeshFace* faces[] = {face};
    EXPECT_EQ(multiblockMarkAnalyticCylinderFaces(1, faces), 0);
    EXPECT_EQ(map.calls, 1);
    EXPECT_DOUBLE_EQ(map.tolerance, 0.02);
    EXPECT_DOUBLE_EQ(map.residual, 0.001);
    EXPECT_TRUE(face->isCylindricalAnalytic());
    double radius = 0.0, centroid[3] = {0, 0, 0}, axis[3] = {0, 0, 0};
    face->getCylindricalData(&radius, centroid, axis);
    EXPECT_DOUBLE_EQ(radius, 2.5);
    EXPECT_DOUBLE_EQ(centroid[2], 3.0);
    EXPECT_DOUBLE_EQ(axis[2], 1.0);
}

// Refusals: a failed fit, a map kept out of fits, no multiblock option.
TEST_F(MultiblockEligibilityTest, AnalyticCylinderRefusals)
{
    struct Case {
        const char* name;
        bool fit, excluded;
        int multiblock;
        int calls;
    };
    const Case cases[] = {
        {"fit refused", false, false, 1, 1},
        {"map excluded from fits", true, true, 1, 0},
        {"multiblock option 0", true, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        IMeshFace* face = faceOf(triangle());
        ASSERT_NE(face, nullptr);
        const int multiblock = c.multiblock;
        host.meshOptions.on_queryMultiblockOption = [multiblock] { return multiblock; };
        setMeshingMode(3);
        auto& map = *new ScriptedFitMap;
        map.answer = c.fit;
        map.excluded = c.excluded;
        face->setTriangleMap(&map);
        double radius = 0.0, centroid[3], axis[3];
        EXPECT_FALSE(detectAnalyticCylinder(face, &radius, centroid, axis));
        EXPECT_EQ(map.calls, c.calls);
        }
}

// A face whose geometry is a cylinder is never marked.
TEST_F(MultiblockEligibilityTest, CylindricalGeometryIsNeverMarked)
{
    ReferenceGeometry g;
    g.addCylinderSide(0.0, 0.0, 0.0, 2.0, 5.0, 16, 4);
    IMeshFace* face = faceOf(std::move(g));
    ASSERT_NE(face, nullptr);
    ASSERT_NE(face->queryGeomFace()->isCylindrical(), 0);
    host.meshOptions.on_queryMultiblockOption = [] { return 1; };
    setMeshingMode(3);
    auto& map = *new ScriptedFitMap;
    face->setTriangleMap(&map);
    IMeshFace* faces[] = {face};
    double radius = 0.0, centroid[3], axis[3];
    EXPECT_FALSE(detectAnalyticCylinder(face, &radius, centroid, axis));
    EXPECT_EQ(multiblockMarkAnalyticCylinderFaces(1, faces), 0);
    EXPECT_EQ(map.calls, 0);
    EXPECT_FALSE(face->isCylindricalAnalytic());
}

// Outside host patch mode the neighbour pass does nothing; in it, faces
// without the host marker are not touched and the size passes run.
TEST_F(MultiblockEligibilityTest, HostMarkedNeighbourPass)
{
    IMeshFace* face = faceOf(triangle());
    ASSERT_NE(face, nullptr);
    IMeshFace* faces[] = {face};
    EXPECT_EQ(multiblockMarkHostType14Neighbours(1, faces), 0);
    EXPECT_FALSE(face->hasNeighbourMarker());
    qorRunState::setHostPatchMode(1);
    EXPECT_EQ(multiblockMarkHostType14Neighbours(1, faces), 0);
    EXPECT_FALSE(face->hasNeighbourMarker());
    face->setHostType14Neighbour(1);
    EXPECT_TRUE(face->hasNeighbourMarker());
}

}  // namespace
