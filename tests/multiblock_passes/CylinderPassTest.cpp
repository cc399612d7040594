// The seam cut pass on faces on cylinders and the analytic-cylinder cut
// pass on faces whose facets fit one.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "PassFixture.h"
#include "qorCylinderCuts.h"

namespace {

class CylinderPass : public PassFixture {
protected:
    // The reference cylinder side (radius 1, height 2, seam at angle 0),
    // element size h.
    IMeshFace* cylinderSide(double h = 0.5)
    {
        IMeshFace* face = flattened(faceOf(qorhost::ReferenceGeometry::cylinderSide()));
        if (face != nullptr)
            face->setElementSize(h);
        return face;
    }
    // The same side from a host that lists the seam's second side (u = 2 pi)
    // first among its facet nodes: the seam's first image is then the one
    // the face lies to the left of.
    IMeshFace* cylinderSideSecondSideFirst(double h = 0.5)
    {
        IMeshFace* face = cylinderSide(h);
        if (face == nullptr)
            return nullptr;
        qorhost::ReferenceGeometry::Face f = model.faces()[0];
        std::vector<size_t> order;
        for (size_t i = 0; i < f.nodes.size(); ++i)
            if (f.uv[i][0] > kPi)
                order.push_back(i);
        for (size_t i = 0; i < f.nodes.size(); ++i)
            if (!(f.uv[i][0] > kPi))
                order.push_back(i);
        qorhost::ReferenceGeometry::Face g = f;
        for (size_t k = 0; k < order.size(); ++k) {
            g.nodes[k] = f.nodes[order[k]];
            g.xyz[k] = f.xyz[order[k]];
            g.uv[k] = f.uv[order[k]];
            g.normals[k] = f.normals[order[k]];
        }
        ITriangleMap* map = qorhost::facadeFromFacets(g, g.id);
        face->setLoadedTriangleMap(map);
        face->setTriangleMap(map);
        // Read through this map the side's four corners would let it be map
        // meshed; a kind-7 soft point on the bottom arc rules that out.
        addKind7SoftPoint(face, 2.0 * kPi);
        return face;
    }
    // A kind-7 soft point inside the bottom edge of the given length.
    static void addKind7SoftPoint(IMeshFace* face, double length)
    {
        for (IMeshLoop* loop : loopsOf(face))
            for (IMeshEdge* edge : edgesOf(loop)) {
                if (std::fabs(edge->queryLength() - length) > 1e-2 * length)
                    continue;
                double p[3], closest[3], t = 0.5, d = 0.0;
                edge->queryPointAtParameter(0.37, p);
                edge->projectPointOnEdge(p, closest, &t, &d, false);
                if (closest[2] < 0.5) {
                    EXPECT_NE(createVertexAtEdgePoint(edge, nullptr, t, closest, 7, 0.1, 1.0), nullptr);
                    return;
                }
            }
        ADD_FAILURE() << "no bottom edge";
    }
    // A quarter cylinder (radius 2, height 3, axis z) whose geometry is not
    // marked cylindrical, marked as an analytic cylinder with its fit.
    IMeshFace* markedQuarter(double h = 0.25)
    {
        qorhost::ReferenceGeometry g;
        g.addCylinderPatch(0, 0, 0, 2.0, 3.0, 0.0, kPi / 2.0, 8, 4);
        IMeshFace* face = flattened(faceOf(std::move(g)));
        if (face == nullptr)
            return nullptr;
        face->setElementSize(h);
        const double centroid[3] = {0.0, 0.0, 1.5}, axis[3] = {0.0, 0.0, 1.0};
        face->setCylindricalAnalytic();
        face->setCylindricalData(2.0, centroid, axis);
        // A kind-7 soft point on the bottom arc: the face is not map
        // meshable, so the pass takes it.
        addKind7SoftPoint(face, kPi);
        return face;
    }
    // Two quarter cylinders (radius 2, height 3, axis z) side by side on a
    // shared straight edge, both marked with the fit and kept from being
    // map meshed; their faces in a and b.
    void markedPair(IMeshFace** a, IMeshFace** b)
    {
        qorhost::ReferenceGeometry g;
        auto at = [](double angle, double z) { return std::array<double, 3>{2 * std::cos(angle), 2 * std::sin(angle), z}; };
        auto vertex = [&g, &at](double angle, double z) {
            const auto p = at(angle, z);
            return g.addVertex(p[0], p[1], p[2]);
        };
        const int v00 = vertex(0, 0), v10 = vertex(kPi / 2, 0), v20 = vertex(kPi, 0);
        const int v01 = vertex(0, 3), v11 = vertex(kPi / 2, 3), v21 = vertex(kPi, 3);
        const int bottomA = g.addArc(v00, v10, {0, 0, 0}, {0, 0, 1}, kPi / 2, 8);
        const int shared = g.addLine(v10, v11, 4);
        const int topA = g.addArc(v01, v11, {0, 0, 3}, {0, 0, 1}, kPi / 2, 8);
        const int leftA = g.addLine(v00, v01, 4);
        const int bottomB = g.addArc(v10, v20, {0, 0, 0}, {0, 0, 1}, kPi / 2, 8);
        const int rightB = g.addLine(v20, v21, 4);
        const int topB = g.addArc(v11, v21, {0, 0, 3}, {0, 0, 1}, kPi / 2, 8);
        g.addCylinderPatchOnEdges(bottomA, shared, topA, leftA, 0, 0, 0, 2.0, 3.0, 0.0, kPi / 2);
        g.addCylinderPatchOnEdges(bottomB, rightB, topB, shared, 0, 0, 0, 2.0, 3.0, kPi / 2, kPi);
        *a = flattened(faceOf(std::move(g)));
        *b = factory().getMeshSurface(model.faces()[1].id, 0, 0);
        ASSERT_TRUE(*a && *b);
        ITriangleMap* map = qorhost::facadeFromFacets(model.faces()[1], model.faces()[1].id);
        (*b)->setLoadedTriangleMap(map);
        (*b)->setTriangleMap(map);
        flattened(*b);
        const double centroid[3] = {0.0, 0.0, 1.5}, axis[3] = {0.0, 0.0, 1.0};
        for (IMeshFace* f : {*a, *b}) {
            f->setElementSize(0.25);
            f->setCylindricalAnalytic();
            f->setCylindricalData(2.0, centroid, axis);
            addKind7SoftPoint(f, kPi);
        }
    }
    static int seamPass(IMeshFace* face)
    {
        IMeshFace* faces[2] = {nullptr, face};
        return cutPeriodicFacesAtSeam(2, faces);
    }
    static int cylinderPass(std::vector<IMeshFace*> faces)
    {
        return cutAnalyticCylinderFaces(static_cast<int>(faces.size()), faces.data());
    }
    // Every listed split vertex and its partners stand on one line along z
    // (one angle around the axis): the cuts run parallel to the axis.
    void expectCutsAlongZ(IMeshFace* face)
    {
        const std::vector<IMeshVertex*> listed = splitList(face);
        ASSERT_FALSE(listed.empty());
        for (IMeshVertex* v : listed) {
            double p[3];
            v->queryCoordinates(p);
            const std::vector<IMeshVertex*> partners = partnersOf(v);
            ASSERT_FALSE(partners.empty());
            for (IMeshVertex* w : partners) {
                double q[3];
                w->queryCoordinates(q);
                EXPECT_NEAR(std::atan2(p[1], p[0]), std::atan2(q[1], q[0]), 2e-3);
                EXPECT_GT(std::fabs(p[2] - q[2]), 1.0);
            }
        }
    }
};

TEST_F(CylinderPass, CylinderSideIsCutParallelToItsSeam)
{
    IMeshFace* face = cylinderSideSecondSideFirst();
    ASSERT_NE(face, nullptr);
    // Loop 2 (2 pi) + 2 x 2 less the seam's two uses, over 0.5: 25 strips.
    EXPECT_EQ(estimateStripCount(face), 25);
    EXPECT_EQ(seamPass(face), 0);
    expectCutsAlongZ(face);
    EXPECT_EQ(face->queryNumSplitEdges(), 24);
}

TEST_F(CylinderPass, ClockwiseSeamQuadrilateralGivesNoCandidate)
{
    // The reference host lists the seam's first side (u = 0) first: the
    // face lies to the right of that image.
    IMeshFace* face = cylinderSide();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(seamPass(face), 0);
    EXPECT_EQ(face->queryNumSplitEdges(), 0);
}

TEST_F(CylinderPass, SeamWithOneImageGivesNoCandidate)
{
    // The facets close around the seam: each seam point is one map node.
    IMeshFace* face = flattened(faceOf(qorhost::ReferenceGeometry::cylinderSideClosedFacets()));
    ASSERT_NE(face, nullptr);
    face->setElementSize(0.5);
    addKind7SoftPoint(face, 2.0 * kPi);
    EXPECT_EQ(seamPass(face), 0);
    EXPECT_EQ(face->queryNumSplitEdges(), 0);
}

TEST_F(CylinderPass, HostCountOrSizeLeavesTheFaceUncut)
{
    for (int which = 0; which < 2; ++which) {
        IMeshFace* face = cylinderSideSecondSideFirst();
        ASSERT_NE(face, nullptr);
        if (which == 0)
            host.meshFace.on_queryLoopElementCount = [](int) { return 8; };
        else
            host.meshFace.on_queryLoopElementSize = [](int) { return 0.3; };
        EXPECT_EQ(seamPass(face), 0);
        EXPECT_EQ(face->queryNumSplitEdges(), 0) << which;
        host.meshFace.on_queryLoopElementCount = nullptr;
        host.meshFace.on_queryLoopElementSize = nullptr;
    }
}

TEST_F(CylinderPass, StripEstimates)
{
    IMeshFace* face = cylinderSide(2.0);
    ASSERT_NE(face, nullptr);
    // 4 pi / 2 = 6.28: 6 strips; a large size gives none, a small one is
    // halved above 50.
    EXPECT_EQ(estimateStripCount(face), 6);
    face->setElementSize(7.0);
    EXPECT_EQ(estimateStripCount(face), 0);
    face->setElementSize(0.1);
    EXPECT_EQ(estimateStripCount(face), 62) << "4 pi / 0.1 = 125, halved";
    host.meshFace.on_queryLoopElementCount = [](int) { return 9; };
    EXPECT_EQ(estimateStripCount(face), 9);
    EXPECT_EQ(estimateStripCount(nullptr), 0);
}

TEST_F(CylinderPass, PlanarFaceHasNoStripEstimate)
{
    IMeshFace* flat = plate({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 2, 1.0);
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(estimateStripCount(flat), 0);
}

TEST_F(CylinderPass, AStripEstimateOfZeroFailsThePass)
{
    IMeshFace* face = cylinderSideSecondSideFirst(7.0);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(seamPass(face), 1);
    EXPECT_EQ(cutPeriodicFacesAtSeam(0, nullptr), 0);
}

TEST_F(CylinderPass, MarkedFaceIsCutParallelToItsFittedAxis)
{
    IMeshFace* face = markedQuarter();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(cylinderPass({face}), 0);
    EXPECT_TRUE(face->isCylindricalAnalytic());
    expectCutsAlongZ(face);
}

TEST_F(CylinderPass, FitPointsTooCloseLoseTheMark)
{
    // Height 3 against an element size of 2: the fit's ends lie at most two
    // sizes apart.
    IMeshFace* face = markedQuarter(2.0);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(cylinderPass({face}), 0);
    EXPECT_FALSE(face->isCylindricalAnalytic());
    EXPECT_EQ(face->queryNumSplitEdges(), 0);
}

TEST_F(CylinderPass, FaceMostlyOnSoftPointEdgesIsNeverCut)
{
    IMeshFace* face = markedQuarter();
    ASSERT_NE(face, nullptr);
    // Soft points on the two arcs and one straight side.
    bool skipped = false;
    for (IMeshLoop* loop : loopsOf(face))
        for (IMeshEdge* edge : edgesOf(loop)) {
            if (!skipped && std::fabs(edge->queryLength() - 3.0) < 1e-6) {
                skipped = true;
                continue;
            }
            double mid[3], closest[3], t = 0.5, d = 0.0;
            edge->queryPointAtParameter(0.5, mid);
            edge->projectPointOnEdge(mid, closest, &t, &d, false);
            ASSERT_NE(createVertexAtEdgePoint(edge, nullptr, t, closest, 5, 0.1, 1.0), nullptr);
        }
    std::vector<IMeshFace*> candidates{face};
    FaceSet done;
    const double weights[2] = {2.0, 1.0};
    EXPECT_EQ(rankAnalyticCylinderFaces(candidates, weights, done), 0);
    EXPECT_TRUE(candidates.empty());
    EXPECT_EQ(done.count(face), 1u);
    const int before = face->queryNumSplitEdges();
    EXPECT_EQ(cylinderPass({face}), 0);
    EXPECT_TRUE(face->isCylindricalAnalytic()) << "set aside, not failed";
    EXPECT_EQ(face->queryNumSplitEdges(), before);
}

TEST_F(CylinderPass, OneAttemptPerFace)
{
    IMeshFace* face = markedQuarter();
    ASSERT_NE(face, nullptr);
    FaceSet done;
    EXPECT_EQ(cutAnalyticCylinderFace(face, done), 0);
    EXPECT_EQ(done.count(face), 1u);
    EXPECT_EQ(cutAnalyticCylinderFace(face, done), 1) << "already done";
    FaceSet front;
    collectAnalyticCylinderNeighbours(face, done, front);
    EXPECT_TRUE(front.empty());
    EXPECT_EQ(cylinderPass({}), 0);
    face->clearCylindricalData();
    FaceSet none;
    EXPECT_EQ(cutAnalyticCylinderFace(face, none), 1) << "no mark";
    EXPECT_TRUE(none.empty());
}

TEST_F(CylinderPass, MarkedNeighboursJoinTheFrontOnce)
{
    IMeshFace *a = nullptr, *b = nullptr;
    markedPair(&a, &b);
    ASSERT_TRUE(a && b);
    FaceSet done, front;
    collectAnalyticCylinderNeighbours(a, done, front);
    ASSERT_EQ(front.size(), 1u);
    EXPECT_EQ(*front.begin(), b);
    collectAnalyticCylinderNeighbours(a, done, front);
    EXPECT_EQ(front.size(), 1u) << "not twice";
    front.clear();
    done.insert(b);
    collectAnalyticCylinderNeighbours(a, done, front);
    EXPECT_TRUE(front.empty()) << "done";
    done.clear();
    b->clearCylindricalData();
    collectAnalyticCylinderNeighbours(a, done, front);
    EXPECT_TRUE(front.empty()) << "unmarked";
}

TEST_F(CylinderPass, CutSpreadsToTheMarkedNeighbour)
{
    IMeshFace *a = nullptr, *b = nullptr;
    markedPair(&a, &b);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(cylinderPass({a, b}), 0);
    for (IMeshFace* f : {a, b}) {
        EXPECT_TRUE(f->isCylindricalAnalytic());
        EXPECT_GT(f->queryNumSplitEdges(), 0);
        expectCutsAlongZ(f);
    }
}

}  // namespace
