// Repair edges and repair faces: geometry without a host.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CAppWorkSpace.h"
#include "CFeWorkSpace.h"
#include "CGeomFactory.h"
#include "CRepairEdge.h"
#include "CRepairFace.h"
#include "CSurface.h"
#include "ILoop.h"
#include "ILoopFamily.h"
#include "SM_alloc.h"
#include "SyntheticGeometry.h"

namespace {

// Exercises repair edges built from plain vertices and repair faces built from facet arrays, with
// no host model behind them. Edges come mostly from the geometry factory, which registers them by
// id in the application workspace; most faces are built directly, and one is assembled from edges
// through a loop and a loop family. The factory and the workspaces are process-wide state, so the
// fixture resets the factory before a test and deletes it and the mesh workspace after. The tests
// use ids that do not overlap.
class RepairTest : public ::testing::Test {
protected:
    void SetUp() override { CGeomFactory::resetInstance(); }
    void TearDown() override
    {
        CGeomFactory::deleteInstance();
        CFeWorkSpace::deleteInstance();
    }
    IEdge* repairEdge(int id, IVertex* a, IVertex* b) { return CGeomFactory::getInstance()->createRepairEdge(id, a, b); }

    // The two points span a 3-4-5 triangle, so the edge between them has length exactly 5 and
    // direction (0.6, 0.8). GoogleTest builds a new fixture object for each test, so both vertices
    // start with empty edge lists.
    PointVertex origin{11, 0, 0, 0};
    PointVertex corner{12, 3, 4, 0};
};

}  // namespace

TEST_F(RepairTest, StraightEdgeBetweenTwoVertices)
{
    IEdge* e = repairEdge(50, &origin, &corner);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(CAppWorkSpace::getInstance()->findEdge(50), e);
    // Asking again with an id that exists returns the registered edge instead of building a second
    // one.
    EXPECT_EQ(CGeomFactory::getInstance()->createRepairEdge(50, &origin, &corner), e);
    EXPECT_TRUE(e->isRepairEdge());
    EXPECT_EQ(e->queryId(), 50);
    EXPECT_EQ(e->queryAppId(), 50);
    EXPECT_EQ(e->queryUserId(), 50);
    EXPECT_EQ(e->queryLength(), 5.0);
    EXPECT_EQ(e->queryEdgeType(), -1);
    // The tolerance is a power of two and so has an exact double value, which is why it can be
    // compared with EXPECT_EQ.
    EXPECT_EQ(e->queryFacetTolerance(), 1.0 / 8388608.0);
    EXPECT_EQ(e->queryMeanRadius(), 1e30);
    EXPECT_EQ(e->queryRadiusAtParameter(0.5), 1e30);
    EXPECT_FALSE(e->isClosed());

    // The facet radii need the facet count first; without it they fail.
    double radii[2] = {0.0, 0.0};
    // Built directly instead of through the factory, so nothing has asked this edge for its facet
    // count yet. The failure arrives as a thrown int, not as a return code.
    CRepairEdge fresh(59, &origin, &corner);
    try {
        fresh.queryFacetRadii(radii, 0.1);
        ADD_FAILURE() << "no failure without a facet count";
    } catch (int code) {
        EXPECT_NE(code, 0);
    }
    // This query has to come before queryFacetRadii, and it also confirms that the two-entry
    // buffers below are large enough.
    ASSERT_EQ(e->queryNumFacetPoints(), 2);
    EXPECT_EQ(e->queryFacetRadii(radii, 0.1), 0);
    EXPECT_EQ(radii[1], 1e30);

    double p[3];
    // Parameters run from 0 to 1 along the length: 0.4 of (3, 4) is (1.2, 1.6).
    e->queryPointAtParameter(0.4, p);
    EXPECT_NEAR(p[0], 1.2, 1e-15);
    EXPECT_NEAR(p[1], 1.6, 1e-15);
    double params[2];
    ASSERT_EQ(e->queryFacetParameters(params), 2);
    EXPECT_EQ(params[0], 0.0);
    EXPECT_EQ(params[1], 1.0);
    int ids[2];
    double xyz[6];
    ASSERT_EQ(e->queryFacetPoints(ids, xyz), 2);
    EXPECT_EQ(ids[0], 11);
    EXPECT_EQ(ids[1], 12);

    struct Case {
        double q[3];
        // The parameter is the distance from the start divided by the length, capped at 1. (1.5,
        // 2) gives 2.5 / 5 = 0.5 and (6, 8) gives 10 / 5, cut to 1. (0, 5) lies off the edge but
        // is also 5 away, so it gives 1.0, where a projection would give 0.8.
        double t;
    } cases[] = {{{1.5, 2, 0}, 0.5}, {{6, 8, 0}, 1.0}, {{0, 5, 0}, 1.0}, {{0, 0, 0}, 0.0}};
    for (const Case& c : cases) {
        double t = -1.0;
        EXPECT_EQ(e->queryParameterAtPoint(c.q, &t), 0);
        EXPECT_NEAR(t, c.t, 1e-15) << c.q[0] << "," << c.q[1];
    }

    // A tolerance of 10 exceeds the edge's length, yet both end points must survive the thinning.
    double t0 = 0.0, t1 = 1.0, tol = 10.0;
    int count = 0;
    double* sp = nullptr;
    double* pts = nullptr;
    ASSERT_FALSE(e->querySimplifiedFacets(&t0, &t1, &tol, &count, &sp, &pts));
    ASSERT_EQ(count, 2);
    EXPECT_EQ(sp[0], 0.0);
    EXPECT_EQ(sp[1], 1.0);
    // The call allocates both arrays and hands them over, so the caller releases them with
    // SM_free.
    SM_free(sp);
    SM_free(pts);

    // With tangents built the cubic of a straight edge is its chord.
    double tangents[6];
    // Two unit vectors are written one after the other, so index 4 is the y component at the
    // second end.
    ASSERT_EQ(e->computeFacetTangents(tangents, true, nullptr, false, false), 0);
    EXPECT_NEAR(tangents[0], 0.6, 1e-15);
    EXPECT_NEAR(tangents[4], 0.8, 1e-15);
    // This mesh edge carries the same application id, 50, as the geometry edge and is registered
    // before the interpolated point is requested.
    SizedMeshEdge coarse(50, 1.0);
    CAppWorkSpace::getInstance()->addMeshEdge(&coarse);
    ASSERT_EQ(e->queryInterpolatedPoint(0.5, tangents, p, 0.0, nullptr, false, false), 0);
    EXPECT_NEAR(p[0], 1.5, 1e-12);
    EXPECT_NEAR(p[1], 2.0, 1e-12);
    // The workspace was given the address of the local mesh edge, so it is cleared while that
    // object still exists.
    CAppWorkSpace::getInstance()->clear();
}

TEST_F(RepairTest, EdgeOnOneVertex)
{
    IEdge* e = repairEdge(51, &origin, &origin);
    ASSERT_NE(e, nullptr);
    // PointVertex appends without looking for duplicates, so a count of 1 shows that the edge
    // registers once even when both ends are the same vertex.
    EXPECT_EQ(origin.queryNumEdges(), 1);
    EXPECT_EQ(e->queryNumFacetPoints(), 2);
    EXPECT_EQ(e->queryLength(), 0.0);
    double p[3];
    EXPECT_EQ(e->queryInterpolatedPoint(0.5, nullptr, p, 0.0, nullptr, false, false), 1);
    double t = -1.0;
    const double q[3] = {1, 0, 0};
    EXPECT_NE(e->queryParameterAtPoint(q, &t), 0);
    // On an edge of zero length no parameter can be computed; the call reports failure and leaves
    // the output at its initial value.
    EXPECT_EQ(t, -1.0);

    // One vertex only: one facet point, and no thinning (counts disagree).
    IEdge* single = repairEdge(52, &corner, nullptr);
    EXPECT_EQ(single->queryNumFacetPoints(), 1);
    double t0 = 0.0, t1 = 1.0, tol = 1.0;
    int count = 0;
    double* sp = nullptr;
    // True means failure here: the successful call on the straight edge returns false.
    EXPECT_TRUE(single->querySimplifiedFacets(&t0, &t1, &tol, &count, &sp, nullptr));
}

TEST_F(RepairTest, FaceWithoutFacets)
{
    CRepairFace face(70);
    EXPECT_EQ(face.queryNumFacetNodes(), 0);
    EXPECT_EQ(face.queryNumFacets(), 0);
    EXPECT_EQ(face.queryArea(), 0.0);
    // This answer does not follow the facet count, which is 0 here.
    EXPECT_TRUE(face.hasFacets());
    EXPECT_FALSE(face.hasFacetParameters());
    EXPECT_TRUE(face.isRepairFace());
    EXPECT_FALSE(face.isPeriodic());
    EXPECT_FALSE(face.isFillet());
    EXPECT_EQ(face.querySurfaceType(), 4);
    EXPECT_EQ(face.queryUserId(), -1);
    EXPECT_EQ(face.queryAppId(), 70);
    EXPECT_EQ(face.queryId(), 70);
    EXPECT_EQ(face.queryNumEdges(), 0);
    double value = 0.0;
    EXPECT_EQ(face.queryHostFaceData3(nullptr, &value), 0);
    // The variable starts at 0, so 1e10 proves that the call wrote its default even though the
    // first argument is null.
    EXPECT_EQ(value, 1e10);
}

// The repair flag, the cylindrical mark and the face kind are three
// answers: setting one leaves the others.  A repair face is of kind 0
// whatever its mark; a host face's kind is its mark.
TEST_F(RepairTest, RepairFlagCylindricalMarkAndKindStayApart)
{
    CRepairFace wall(72);
    EXPECT_EQ(wall.queryFaceKind(), 0);
    EXPECT_EQ(wall.queryRepairFlag(), 0);
    wall.setRepairFlag(1);
    EXPECT_EQ(wall.queryRepairFlag(), 1);
    EXPECT_EQ(wall.isCylindrical(), 0);
    EXPECT_EQ(wall.queryFaceKind(), 0);
    wall.setCylindrical(1);
    EXPECT_EQ(wall.isCylindrical(), 1);
    EXPECT_EQ(wall.queryFaceKind(), 0);
    EXPECT_EQ(wall.queryRepairFlag(), 1);

    CSurface hostFace(5, 55, nullptr);
    EXPECT_EQ(hostFace.queryFaceKind(), 0);
    hostFace.setRepairFlag(1);
    EXPECT_EQ(hostFace.isCylindrical(), 0);
    EXPECT_EQ(hostFace.queryFaceKind(), 0);
    hostFace.setCylindrical(1);
    EXPECT_EQ(hostFace.queryFaceKind(), 1);
    hostFace.setRepairFlag(0);
    EXPECT_EQ(hostFace.isCylindrical(), 1);
}

// The two sweep-blocking marks have no host query behind them: a host face
// and a repair face read as unmarked, whatever their other marks.
TEST_F(RepairTest, NoFaceCarriesTheSweepBlockingMarks)
{
    CRepairFace wall(73);
    CSurface hostFace(6, 56, nullptr);
    // Going through IFace pointers sends both classes through the same virtual calls.
    for (IFace* face : {static_cast<IFace*>(&wall), static_cast<IFace*>(&hostFace)}) {
        face->setRepairFlag(1);
        face->setCylindrical(1);
        EXPECT_FALSE(face->querySurfaceFlag()) << face->queryAppId();
        EXPECT_FALSE(face->queryHostFaceFlag()) << face->queryAppId();
    }
}

TEST_F(RepairTest, FaceFacetsAndArea)
{
    CRepairFace face(71);
    const int ids[4] = {1, 2, 3, 4};
    const double xyz[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    const int facets[6] = {1, 2, 3, 1, 3, 4};
    // A unit square cut along the diagonal from 1 to 3: two triangles of 0.5 each give the area
    // 1.0.
    face.setFacets(4, ids, xyz, 2, facets);
    EXPECT_NEAR(face.queryArea(), 1.0, 1e-15);

    // The first positive area is kept.
    const int other[3] = {1, 2, 3};
    // This single triangle alone would have area 0.5, so an unchanged 1.0 shows that the stored
    // value was not recomputed.
    face.setFacets(4, nullptr, nullptr, 1, other);
    EXPECT_NEAR(face.queryArea(), 1.0, 1e-15);

    int mesh[6] = {0, 0, 0, 0, 0, 0};
    int nodes = -1;
    face.setFacets(4, nullptr, nullptr, 2, facets);
    EXPECT_EQ(face.queryFacetMesh(mesh, nullptr, &nodes, nullptr, 0), 2);
    EXPECT_EQ(nodes, 0);
    EXPECT_EQ(mesh[5], 4);

    // A new node count without new ids keeps the old ids; copies never read
    // beyond what was given.
    face.setFacets(6, nullptr, nullptr, 2, nullptr);
    EXPECT_EQ(face.queryNumFacetNodes(), 6);
    // The -7 fill marks untouched slots. Four ids and four points were given, so entries 0 to 3
    // and 0 to 11 are written, while index 4 and index 12 keep the mark although the call returns
    // 6.
    std::vector<int> outIds(6, -7);
    std::vector<double> outXyz(18, -7.0);
    EXPECT_EQ(face.queryFacetNodes(outIds.data(), outXyz.data(), nullptr, nullptr), 6);
    EXPECT_EQ(outIds[3], 4);
    EXPECT_EQ(outIds[4], -7);
    EXPECT_EQ(outXyz[12], -7.0);
}

TEST_F(RepairTest, FactoryFaceOverRepairEdges)
{
    // Edge i runs from corner i to corner i + 1, and the modulo closes the ring from the last
    // corner to the first. Each edge therefore points along the loop and has sense 1.
    PointVertex v[4] = {{1, 0, 0, 0}, {2, 1, 0, 0}, {3, 1, 1, 0}, {4, 0, 1, 0}};
    IEdge* edges[4];
    for (int i = 0; i < 4; ++i)
        edges[i] = repairEdge(60 + i, &v[i], &v[(i + 1) % 4]);
    const int senses[4] = {1, 1, 1, 1};
    ILoop* loop = CVolumeRepairFactory::getInstance()->createLoop(4, edges, senses);
    ILoopFamily* family = CGeomFactory::getInstance()->createLoopFamily(1, &loop);
    IFace* face = CGeomFactory::getInstance()->createRepairFace(80, family);
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(face->isRepairFace());
    EXPECT_EQ(face->queryNumEdges(), 4);
    EXPECT_EQ(CAppWorkSpace::getInstance()->findFace(80), face);
    EXPECT_EQ(edges[0]->queryNumFaces(), 1);
    // The largest facet tolerance of its edges.
    EXPECT_EQ(face->queryAbstractionTolerance(), 1.0 / 8388608.0);
    // TearDown does not cover this factory, so the test that used it deletes it.
    CVolumeRepairFactory::deleteInstance();
}
