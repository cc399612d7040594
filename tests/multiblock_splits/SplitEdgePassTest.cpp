// Split edges drawn between split vertices and their partners, the
// obstruction test of a prospective split edge, and the partners a face
// falls back to.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "CUtilMeshFace.h"
#include "DecompositionFixture.h"
#include "qorSplitEdges.h"

namespace {

class SplitEdgePass : public DecompositionFixture {
protected:
    static int createOn(IMeshFace* face)
    {
        IMeshFace* faces[1] = {face};
        return multiblockCreateSplitEdges(1, faces);
    }
    static void listSplit(IMeshFace* face, IMeshVertex* vertex) { face->addSplitEdge(vertex); }
    static std::vector<IMeshVertex*> fallbackPartnersOf(IMeshVertex* vertex)
    {
        std::vector<IMeshVertex*> out(static_cast<size_t>(vertex->countFallbackPartners()), nullptr);
        out.resize(static_cast<size_t>(vertex->getFallbackPartners(out.data())));
        return out;
    }
};

TEST_F(SplitEdgePass, MutualPartnersGetOneSplitEdge)
{
    IMeshFace* face = square();
    ASSERT_NE(face, nullptr);
    IMeshVertex* a = boundaryVertex(face, 4, 0);
    IMeshVertex* b = boundaryVertex(face, 4, 10);
    ASSERT_TRUE(a && b);
    link(a, b);
    listSplit(face, a);
    listSplit(face, b);
    EXPECT_EQ(createOn(face), 0);
    const std::vector<IMeshEdge*> cuts = cutsOf(face);
    ASSERT_EQ(cuts.size(), 1u);
    EXPECT_EQ(cuts[0]->queryStartVertex(), a);
    EXPECT_EQ(cuts[0]->queryEndVertex(), b);
    EXPECT_EQ(cuts[0]->queryEdgeFlags() & 4096, 0);
    EXPECT_FALSE(cuts[0]->isFrozenDataLoaded()) << "a new split edge is open to edge meshing";
    // A second run finds the edge in place.
    EXPECT_EQ(createOn(face), 0);
    EXPECT_EQ(cutsOf(face).size(), 1u);
}

TEST_F(SplitEdgePass, PairsTheFaceCannotTakeGetNoEdge)
{
    IMeshFace* face = plateWithHole();
    ASSERT_NE(face, nullptr);
    // Two partners on one boundary edge closer than the element size.
    IMeshVertex* near1 = boundaryVertex(face, 4.0, 0.0);
    IMeshVertex* near2 = boundaryVertex(face, 4.5, 0.0);
    // Two partners on the hole loop.
    IMeshVertex* hole1 = boundaryVertex(face, 4.0, 3.0);
    IMeshVertex* hole2 = boundaryVertex(face, 7.0, 5.0);
    // Two partners on the outer loop whose chord cuts a corner off.
    IMeshVertex* out1 = boundaryVertex(face, 0.0, 9.0);
    IMeshVertex* out2 = boundaryVertex(face, 1.0, 10.0);
    // A good pair: bottom of the plate to the hole.
    IMeshVertex* good1 = boundaryVertex(face, 5.0, 0.0);
    IMeshVertex* good2 = boundaryVertex(face, 5.0, 3.0);
    for (IMeshVertex* v : {near1, near2, hole1, hole2, out1, out2, good1, good2})
        ASSERT_NE(v, nullptr);
    link(near1, near2);
    link(hole1, hole2);
    link(out1, out2);
    link(good1, good2);
    for (IMeshVertex* v : {near1, hole1, out1, good1})
        listSplit(face, v);
    EXPECT_EQ(createOn(face), 0);
    const std::vector<IMeshEdge*> cuts = cutsOf(face);
    ASSERT_EQ(cuts.size(), 2u) << "the corner chord (0, 9)-(1, 10) lies inside the plate";
    EXPECT_EQ(cuts[1]->queryStartVertex(), good1);
    EXPECT_EQ(cuts[1]->queryEndVertex(), good2);
    EXPECT_EQ(cuts[0]->queryStartVertex(), out1);
}

TEST_F(SplitEdgePass, AChordOutsideTheFaceGetsNoEdge)
{
    IMeshFace* face = faceOf(qorhost::ReferenceGeometry::lShapedPlate());
    ASSERT_NE(face, nullptr);
    face->setElementSize(0.2);
    // Either side of the reflex corner (1, 1): the chord's middle lies in the notch.
    IMeshVertex* a = boundaryVertex(face, 1.5, 1.0);
    IMeshVertex* b = boundaryVertex(face, 1.0, 1.5);
    // From the reflex corner's edge across the plate.
    IMeshVertex* c = boundaryVertex(face, 1.0, 1.8);
    IMeshVertex* d = boundaryVertex(face, 0.0, 1.8);
    ASSERT_TRUE(a && b && c && d);
    link(a, b);
    link(c, d);
    listSplit(face, a);
    listSplit(face, c);
    EXPECT_EQ(createOn(face), 0);
    const std::vector<IMeshEdge*> cuts = cutsOf(face);
    ASSERT_EQ(cuts.size(), 1u);
    EXPECT_EQ(cuts[0]->queryStartVertex(), c);
}

TEST_F(SplitEdgePass, PartnersOnOneEdgeMustBeMoreThanTheMinimumElementLengthApart)
{
    // A circular face, whose split edges may run beside its boundary: only
    // the distance along the common edge decides.  Minimum element length
    // 1 from the host, element size 1.
    host.meshFace.on_queryMinElementSize = [](int) { return 1.0; };
    struct Case {
        double second;  // x of the second vertex; the first at x = 3
        size_t cuts;
    };
    const Case cases[] = {{4.0, 0u}, {4.5, 1u}, {3.5, 0u}};
    for (const Case& c : cases) {
        restart();
        host.meshFace.on_queryMinElementSize = [](int) { return 1.0; };
        IMeshFace* face = square();
        ASSERT_NE(face, nullptr);
        ASSERT_DOUBLE_EQ(face->queryMinElementSize(), 1.0);
        face->setCircular();
        IMeshVertex* a = boundaryVertex(face, 3.0, 0.0);
        IMeshVertex* b = boundaryVertex(face, c.second, 0.0);
        ASSERT_TRUE(a && b);
        link(a, b);
        listSplit(face, a);
        EXPECT_EQ(createOn(face), 0);
        EXPECT_EQ(cutsOf(face).size(), c.cuts) << c.second;
    }
}

TEST_F(SplitEdgePass, AFallbackEndMarksTheEdge)
{
    IMeshFace* face = square();
    ASSERT_NE(face, nullptr);
    IMeshVertex* a = boundaryVertex(face, 6, 0);
    IMeshVertex* b = boundaryVertex(face, 6, 10);
    link(a, b);
    listSplit(face, a);
    face->addLatestSplitEdge(b);
    EXPECT_EQ(createOn(face), 0);
    ASSERT_EQ(cutsOf(face).size(), 1u);
    EXPECT_NE(cutsOf(face)[0]->queryEdgeFlags() & 4096, 0);
}

TEST_F(SplitEdgePass, AVertexInsideTheWidenedBoxObstructsOneOnItsBorderDoesNot)
{
    // The box of a cut from (2, h) to (8, h) is [2, 8] x [h - 1/6, h + 1/6]
    // (element size 1); a split vertex of the bottom edge at (5, 0).
    struct Case {
        double h;
        bool obstructed;
    };
    const Case cases[] = {{1.0 / 6.0, false}, {1.0 / 6.0 - 1e-3, true}, {1.0 / 6.0 + 1e-3, false}};
    for (const Case& c : cases) {
        restart();
        IMeshFace* face = square();
        ASSERT_NE(face, nullptr);
        IMeshVertex* a = inside(face, 2.0, c.h);
        IMeshVertex* b = inside(face, 8.0, c.h);
        ASSERT_TRUE(a && b);
        EXPECT_FALSE(isSplitEdgeObstructed(face, a, b));
        ASSERT_NE(boundaryVertex(face, 5.0, 0.0), nullptr);
        EXPECT_EQ(isSplitEdgeObstructed(face, a, b), c.obstructed) << c.h;
    }
    EXPECT_FALSE(isSplitEdgeObstructed(nullptr, nullptr, nullptr));
}

TEST_F(SplitEdgePass, TheObstructionTestHoldsAtAnyScale)
{
    for (double scale : {1e-6, 1e6}) {
        for (const bool within : {true, false}) {
            restart();
            IMeshFace* face =
                faceOf(qorhost::ReferenceGeometry::planarPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 4).scaled(scale));
            ASSERT_NE(face, nullptr);
            face->setElementSize(scale);
            const double h = (1.0 / 6.0 - (within ? 1e-3 : 0.0)) * scale;
            IMeshVertex* a = inside(face, 2.0 * scale, h);
            IMeshVertex* b = inside(face, 8.0 * scale, h);
            IMeshEdge* bottom = edgeThrough(face, 5.0 * scale, 0.0);
            ASSERT_TRUE(a && b && bottom) << scale;
            const double p[3] = {5.0 * scale, 0.0, 0.0};
            double closest[3], t = 0.0, d = 0.0;
            bottom->projectPointOnEdge(p, closest, &t, &d, false);
            ASSERT_NE(createVertexAtEdgePoint(bottom, nullptr, t, p, 5, 0.1 * scale, scale), nullptr) << scale;
            EXPECT_EQ(isSplitEdgeObstructed(face, a, b), within) << scale;
        }
    }
}

TEST_F(SplitEdgePass, PartnersRemovedForARetryComeBackFromTheFallbackList)
{
    IMeshFace* face = square();
    ASSERT_NE(face, nullptr);
    IMeshVertex* a = boundaryVertex(face, 3, 0);
    IMeshVertex* b = boundaryVertex(face, 3, 10);
    IMeshVertex* c = boundaryVertex(face, 10, 5);
    ASSERT_TRUE(a && b && c);
    link(a, b);
    a->addFallbackPartner(b);
    a->addFallbackPartner(b);
    b->addFallbackPartner(a);
    link(a, c);  // no fallback for this pairing
    listSplit(face, a);
    EXPECT_EQ(fallbackPartnersOf(a), std::vector<IMeshVertex*>{b}) << "each partner listed once";

    EXPECT_EQ(CUtilMeshFace::removeSplitPartnersOnFace(face), 0);
    EXPECT_TRUE(partnersOf(a).empty());
    EXPECT_EQ(CUtilMeshFace::restoreSplitPartnersOnFace(face), 0);
    EXPECT_EQ(partnersOf(a), std::vector<IMeshVertex*>{b});
    EXPECT_EQ(partnersOf(b), std::vector<IMeshVertex*>{a}) << "both ways, once";

    a->removeFallbackPartner(b);
    EXPECT_TRUE(fallbackPartnersOf(a).empty()) << "the last entry can be removed";
    EXPECT_EQ(a->countFallbackPartners(), 0);
    EXPECT_EQ(CUtilMeshFace::restoreSplitPartnersOnFace(nullptr), 0);
}

}  // namespace
