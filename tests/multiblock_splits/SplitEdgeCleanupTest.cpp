// The clean-up passes over a face's split edges: sharp pairs at the
// boundary, crossing edges and edges leaving a cylindrical face's boundary
// too flat.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "CUtilMeshEdge.h"
#include "DecompositionFixture.h"
#include "qorSplitEdgeCleanup.h"

namespace {

class SplitEdgeCleanup : public DecompositionFixture {
protected:
    static bool listed(IMeshFace* face, IMeshEdge* edge)
    {
        const std::vector<IMeshEdge*> cuts = cutsOf(face);
        return std::find(cuts.begin(), cuts.end(), edge) != cuts.end();
    }
    // Two split edges from the boundary point (x, 0) of the bottom edge at
    // the two directions; the corner angle they form on the face.
    struct Pair {
        IMeshEdge* first = nullptr;
        IMeshEdge* second = nullptr;
        double angle = -1.0;
    };
    Pair pairAt(IMeshFace* face, double x, double first, double second)
    {
        Pair pair;
        IMeshVertex* base = boundaryVertex(face, x, 0.0);
        IMeshVertex* a = towards(face, x, 0.0, first, 4.0);
        IMeshVertex* b = towards(face, x, 0.0, second, 4.0);
        if (base == nullptr || a == nullptr || b == nullptr)
            return pair;
        pair.first = cut(face, base, a);
        pair.second = cut(face, base, b);
        CUtilMeshEdge::cornerAngle2D(face, pair.first, pair.second, &pair.angle);
        return pair;
    }
};

TEST_F(SplitEdgeCleanup, OfASharpPairAtTheBoundaryTheEdgeFurtherFromARightAngleGoes)
{
    IMeshFace* face = square();
    ASSERT_NE(face, nullptr);
    // 90 and 110 degrees from the bottom edge: 20 degrees apart.
    const Pair pair = pairAt(face, 5.0, 90.0, 110.0);
    ASSERT_TRUE(pair.first && pair.second);
    ASSERT_NEAR(std::min(pair.angle, 360.0 - pair.angle), 20.0, 1e-6);
    EXPECT_NEAR(splitEdgeMeanDeviation(face, pair.first), 0.0, 1e-6);
    EXPECT_GT(splitEdgeMeanDeviation(face, pair.second), 1.0);
    EXPECT_EQ(removeSharpSplitEdgePairs(face), 0);
    EXPECT_TRUE(listed(face, pair.first));
    EXPECT_FALSE(listed(face, pair.second));
    EXPECT_NE(pair.second->queryStartVertex(), nullptr) << "the edge object stays";
}

TEST_F(SplitEdgeCleanup, FoldedCornerAnglesDecide)
{
    struct Case {
        double first, second;  // directions from +x
        double corner;         // the corner angle of the pair as measured
        bool oneGoes;
    };
    // 10 and 170 degrees: a corner of 160 or 200; 30 and 150 degrees: 120
    // or 240 (folded to 60); 80 and 100: 20 or 340 (folded to 20); 60 and
    // 120: 60 or 300 (folded to 60).
    const Case cases[] = {{10.0, 170.0, 200.0, true},  {170.0, 10.0, 200.0, true}, {30.0, 150.0, 240.0, false},
                          {150.0, 30.0, 240.0, false}, {80.0, 100.0, 340.0, true}, {100.0, 80.0, 340.0, true},
                          {60.0, 120.0, 300.0, false}, {120.0, 60.0, 300.0, false}};
    int measuredCases = 0;
    for (const Case& c : cases) {
        restart();
        IMeshFace* face = square();
        ASSERT_NE(face, nullptr);
        const Pair pair = pairAt(face, 5.0, c.first, c.second);
        ASSERT_TRUE(pair.first && pair.second);
        const bool measured = std::fabs(pair.angle - c.corner) < 1e-6;
        const bool other = std::fabs(pair.angle - (360.0 - c.corner)) < 1e-6;
        ASSERT_TRUE(measured || other) << pair.angle;
        if (!measured)
            continue;  // the pair measured the other way round
        ++measuredCases;
        EXPECT_EQ(removeSharpSplitEdgePairs(face), 0);
        EXPECT_EQ(cutsOf(face).size(), c.oneGoes ? 1u : 2u) << c.first << " " << c.second << " " << pair.angle;
    }
    EXPECT_EQ(measuredCases, 4) << "one order of each pair measures the stated corner";
}

TEST_F(SplitEdgeCleanup, SharpPairsInsideTheFaceAndOnCylindricalFacesStay)
{
    IMeshFace* face = square();
    ASSERT_NE(face, nullptr);
    IMeshVertex* centre = inside(face, 5.0, 5.0);
    IMeshEdge* a = cut(face, centre, towards(face, 5.0, 5.0, 0.0, 3.0));
    IMeshEdge* b = cut(face, centre, towards(face, 5.0, 5.0, 10.0, 3.0));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(removeSharpSplitEdgePairs(face), 0);
    EXPECT_EQ(cutsOf(face).size(), 2u);

    restart();
    IMeshFace* round = square();
    ASSERT_NE(round, nullptr);
    makeCylindrical(round);
    pairAt(round, 5.0, 90.0, 110.0);
    EXPECT_EQ(removeSharpSplitEdgePairs(round), 0);
    EXPECT_EQ(cutsOf(round).size(), 2u);
}

TEST_F(SplitEdgeCleanup, ASecondSharpPairEndsThePassWithOne)
{
    IMeshFace* face = square();
    ASSERT_NE(face, nullptr);
    const Pair first = pairAt(face, 3.0, 90.0, 110.0);
    const Pair second = pairAt(face, 7.0, 90.0, 70.0);
    ASSERT_TRUE(first.first && second.first);
    EXPECT_EQ(removeSharpSplitEdgePairs(face), 1);
    EXPECT_FALSE(listed(face, first.second)) << "the first pair loses its edge";
    EXPECT_TRUE(listed(face, second.first));
    EXPECT_TRUE(listed(face, second.second)) << "the pass stopped at the second pair";
    EXPECT_EQ(removeSharpSplitEdgePairsGuarded(face), 0) << "now only one sharp pair is left";
}

TEST_F(SplitEdgeCleanup, OfTwoCrossingEdgesTheOneFurtherFromRightAnglesGoes)
{
    {
        // Mirror images: equal deviations, the first goes.
        IMeshFace* face = square();
        ASSERT_NE(face, nullptr);
        IMeshEdge* a = cut(face, boundaryVertex(face, 2, 0), boundaryVertex(face, 8, 10));
        IMeshEdge* b = cut(face, boundaryVertex(face, 8, 0), boundaryVertex(face, 2, 10));
        ASSERT_TRUE(a && b);
        EXPECT_NEAR(splitEdgeMeanDeviation(face, a), splitEdgeMeanDeviation(face, b), 1e-9);
        EXPECT_EQ(removeCrossingSplitEdges(face, false), 0);
        EXPECT_FALSE(listed(face, a));
        EXPECT_TRUE(listed(face, b));
    }
    {
        restart();
        IMeshFace* face = square();
        ASSERT_NE(face, nullptr);
        IMeshEdge* upright = cut(face, boundaryVertex(face, 5, 0), boundaryVertex(face, 5, 10));
        IMeshEdge* slanted = cut(face, boundaryVertex(face, 2, 0), boundaryVertex(face, 8, 10));
        ASSERT_TRUE(upright && slanted);
        EXPECT_EQ(removeCrossingSplitEdgesGuarded(face, false), 0);
        EXPECT_TRUE(listed(face, upright));
        EXPECT_FALSE(listed(face, slanted));
    }
}

TEST_F(SplitEdgeCleanup, EdgesMeetingAtAnEndAreNoCrossing)
{
    IMeshFace* face = square();
    ASSERT_NE(face, nullptr);
    // The stem ends on the bar (its parameter 1 there) without sharing a vertex.
    IMeshEdge* bar = cut(face, boundaryVertex(face, 0, 5), boundaryVertex(face, 10, 5));
    IMeshEdge* stem = cut(face, boundaryVertex(face, 5, 0), inside(face, 5.0, 5.0));
    ASSERT_TRUE(bar && stem);
    EXPECT_EQ(removeCrossingSplitEdges(face, false), 0);
    EXPECT_EQ(cutsOf(face).size(), 2u);
}

TEST_F(SplitEdgeCleanup, ATouchWithinAThousandthOfAnEndIsNoCrossing)
{
    // A vertical stem of length 4 meets the bar (0.5, 5)-(9.5, 5) at the bar's
    // middle and at the stem parameter t; neither edge shares a vertex.
    struct Case {
        double t;
        bool crossing;
    };
    const Case cases[] = {{0.9995, false}, {0.998, true}, {0.5, true}, {0.002, true}, {0.0005, false}};
    for (double scale : {1.0, 1e-6, 1e6}) {
        for (const Case& c : cases) {
            restart();
            IMeshFace* face = faceOf(
                qorhost::ReferenceGeometry::planarPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 4).scaled(scale));
            ASSERT_NE(face, nullptr);
            face->setElementSize(scale);
            const double low = 5.0 - 4.0 * c.t;
            IMeshEdge* bar = cut(face, inside(face, 0.5 * scale, 5.0 * scale), inside(face, 9.5 * scale, 5.0 * scale));
            IMeshEdge* stem = cut(face, inside(face, 5.0 * scale, low * scale), inside(face, 5.0 * scale, (low + 4.0) * scale));
            ASSERT_TRUE(bar && stem) << c.t << " at " << scale;
            EXPECT_EQ(removeCrossingSplitEdges(face, false), 0);
            EXPECT_EQ(cutsOf(face).size(), c.crossing ? 1u : 2u) << c.t << " at " << scale;
        }
    }
}

TEST_F(SplitEdgeCleanup, AdjacentEdgesGoOnlyWhenAsked)
{
    IMeshFace* face = square();
    ASSERT_NE(face, nullptr);
    IMeshVertex* A = inside(face, 2, 2);
    IMeshVertex* B = inside(face, 8, 2);
    IMeshVertex* C = inside(face, 8, 8);
    IMeshVertex* D = inside(face, 2, 8);
    IMeshEdge* ab = cut(face, A, B);
    IMeshEdge* bc = cut(face, B, C);
    IMeshEdge* cd = cut(face, C, D);
    ASSERT_TRUE(ab && bc && cd);
    EXPECT_EQ(removeCrossingSplitEdges(face, false), 0);
    EXPECT_EQ(cutsOf(face).size(), 3u);
    EXPECT_EQ(removeCrossingSplitEdges(face, true), 0);
    EXPECT_EQ(cutsOf(face), (std::vector<IMeshEdge*>{ab, cd}));
}

TEST_F(SplitEdgeCleanup, AFlatBoundaryAngleRemovesAnEdgeOnACylindricalFaceOnly)
{
    for (bool cylindrical : {true, false}) {
        restart();
        IMeshFace* face = square();
        ASSERT_NE(face, nullptr);
        if (cylindrical)
            makeCylindrical(face);
        // From (5, 0) at 25 degrees to the right edge; an upright edge beside it.
        IMeshEdge* flat = cut(face, boundaryVertex(face, 5, 0), boundaryVertex(face, 10, 5.0 * std::tan(25.0 * kPi / 180.0)));
        IMeshEdge* upright = cut(face, boundaryVertex(face, 2, 0), boundaryVertex(face, 2, 10));
        ASSERT_TRUE(flat && upright);
        EXPECT_EQ(removeSplitEdgesAtSharpBoundaryAngles(face), 0);
        EXPECT_EQ(listed(face, flat), !cylindrical);
        EXPECT_TRUE(listed(face, upright));
        // The crossing and sharp-pair passes leave cylindrical faces alone.
        EXPECT_EQ(removeCrossingSplitEdges(face, true), 0);
    }
}

TEST_F(SplitEdgeCleanup, PassesOnFacesWithoutMapOrEdgesAnswerPlainly)
{
    IMeshFace* face = square();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(removeSharpSplitEdgePairs(face), 0);
    EXPECT_EQ(removeCrossingSplitEdges(face, true), 0);
    EXPECT_EQ(removeSplitEdgesAtSharpBoundaryAngles(face), 0);
    EXPECT_EQ(removeSharpSplitEdgePairs(nullptr), 1);
    EXPECT_EQ(removeCrossingSplitEdgesGuarded(nullptr, false), 1);
    EXPECT_EQ(splitEdgeMeanDeviation(face, nullptr), -1.0);
}

}  // namespace
