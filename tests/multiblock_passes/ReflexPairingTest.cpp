// Partners of reflex corners on a triangulation of the boundary points, and
// the boundary check of a one-loop face.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "PassFixture.h"
#include "qorReflexCornerPairing.h"

namespace {

using P = std::array<double, 2>;
using T = std::array<P, 3>;

class ReflexPairing : public PassFixture {
protected:
    // The L-shaped plate: 2 x 2 less the upper right 1 x 1, reflex corner
    // (1, 1), midpoints on every side.  Its triangles give the corner the
    // interior neighbours (1, 0), (0, 0) and (0, 1), in that order.
    IMeshFace* lPlate()
    {
        IMeshFace* face = plate({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 2, 0.25);
        if (face == nullptr)
            return nullptr;
        const P A{0, 0}, B{1, 0}, C{2, 0}, D{2, 0.5}, E{2, 1}, F{1.5, 1}, K{1, 1}, G{1, 1.5}, H{1, 2}, I{0.5, 2},
            J{0, 2}, L{0, 1};
        useTriangles(face, {T{B, C, D}, T{B, D, E}, T{B, E, F}, T{B, F, K}, T{L, K, G}, T{L, G, H}, T{L, H, I},
                            T{L, I, J}, T{A, B, K}, T{A, K, L}});
        return face;
    }
};

TEST_F(ReflexPairing, LShapedPlateCornerFindsTheSquarePartner)
{
    IMeshFace* face = lPlate();
    ASSERT_NE(face, nullptr);
    ITriangleMap* map = face->getTriangleMap();
    const int k = nodeAt(map, 1, 1);
    ASSERT_GE(k, 0);
    std::map<int, int> pairs;
    EXPECT_EQ(pairReflexCorners({k}, face, pairs), 0);
    ASSERT_EQ(pairs.size(), 1u);
    // (1, 0) and (0, 1) both leave 90 and 180 at the corner and 90, 90 at
    // the partner, at the same length: the first met wins; the diagonal to
    // (0, 0) leaves 45-degree angles and is refused.
    EXPECT_EQ(pairs.at(k), nodeAt(map, 1, 0));
}

TEST_F(ReflexPairing, OfEqualAnglesTheShorterLineWins)
{
    IMeshFace* face = plate({{0, 0}, {2, 0}, {2, 2}, {1, 2}, {1, 3}, {0, 3}}, 1, 0.25);
    ASSERT_NE(face, nullptr);
    // Extra side points are not in the model: the plate's sides are single
    // segments, so (1, 0) and (0, 2) come in as nodes of their own.
    const P A{0, 0}, B{1, 0}, C{2, 0}, E{2, 2}, K{1, 2}, H{1, 3}, J{0, 3}, L{0, 2};
    ITriangleMap* map = useTriangles(face, {T{B, C, E}, T{B, E, K}, T{L, K, H}, T{L, H, J}, T{A, B, K}, T{A, K, L}},
                                     {B, L});
    ASSERT_EQ(map->GetNumNodes(), map->GetNumBoundaryNodes());
    const int k = nodeAt(map, 1, 2);
    std::map<int, int> pairs;
    EXPECT_EQ(pairReflexCorners({k}, face, pairs), 0);
    ASSERT_EQ(pairs.count(k), 1u);
    EXPECT_EQ(pairs.at(k), nodeAt(map, 0, 2)) << "length 1 beats length 2 at equal angles";
}

TEST_F(ReflexPairing, CornerWhoseOnlyFreeNeighbourIsACornerPairsBothWays)
{
    // A stair: reflex corners (2, 1) and (1, 1) joined by an interior edge.
    IMeshFace* face = plate({{0, 0}, {2, 0}, {2, 1}, {3, 1}, {3, 2}, {1, 2}, {1, 1}, {0, 1}}, 1, 0.25);
    ASSERT_NE(face, nullptr);
    const P P0{0, 0}, P1{2, 0}, P2{2, 1}, P3{3, 1}, P4{3, 2}, P5{1, 2}, P6{1, 1}, P7{0, 1};
    ITriangleMap* map = useTriangles(
        face, {T{P0, P1, P2}, T{P0, P2, P6}, T{P0, P6, P7}, T{P2, P3, P4}, T{P2, P4, P5}, T{P2, P5, P6}});
    const int a = nodeAt(map, 2, 1), b = nodeAt(map, 1, 1);
    std::map<int, int> pairs;
    EXPECT_EQ(pairReflexCorners({a, b}, face, pairs), 0);
    ASSERT_EQ(pairs.count(a), 1u);
    ASSERT_EQ(pairs.count(b), 1u);
    EXPECT_EQ(pairs.at(a), b);
    EXPECT_EQ(pairs.at(b), a);
}

TEST_F(ReflexPairing, InteriorNodeOrMissingMapRefused)
{
    IMeshFace* face = plate({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 1, 0.25);
    ASSERT_NE(face, nullptr);
    const P A{0, 0}, B{2, 0}, C{2, 2}, D{0, 2}, M{1, 1};
    ITriangleMap* map = useTriangles(face, {T{A, B, M}, T{B, C, M}, T{C, D, M}, T{D, A, M}}, {M});
    ASSERT_EQ(map->GetNumNodes(), map->GetNumBoundaryNodes() + 1);
    std::map<int, int> pairs;
    EXPECT_EQ(pairReflexCorners({nodeAt(map, 0, 0)}, face, pairs), 1);
    EXPECT_TRUE(pairs.empty());
    EXPECT_EQ(pairReflexCorners({0}, nullptr, pairs), -1);
}

TEST_F(ReflexPairing, AngleTargets)
{
    struct Case {
        double angle, target;
    } cases[] = {{30, 270}, {60, 270}, {60.5, 90}, {119.9, 90}, {120, 270},
                 {120.1, 180}, {215.9, 180}, {216, 270}, {300, 270}};
    for (const Case& c : cases)
        EXPECT_EQ(reflexPairAngleTarget(c.angle), c.target) << c.angle;
}

// One scale per test: a second plate in one test replaces the model under
// the first.
class ReflexPairingScale : public ReflexPairing, public ::testing::WithParamInterface<double> {};

TEST_P(ReflexPairingScale, ScaleFreeAtMicroAndMegaSizes)
{
    const double s = GetParam();
    IMeshFace* face = plate({{0, 0}, {2 * s, 0}, {2 * s, 2 * s}, {s, 2 * s}, {s, 3 * s}, {0, 3 * s}}, 1, 0.25 * s);
    ASSERT_NE(face, nullptr);
    const P A{0, 0}, B{s, 0}, C{2 * s, 0}, E{2 * s, 2 * s}, K{s, 2 * s}, H{s, 3 * s}, J{0, 3 * s}, L{0, 2 * s};
    ITriangleMap* map =
        useTriangles(face, {T{B, C, E}, T{B, E, K}, T{L, K, H}, T{L, H, J}, T{A, B, K}, T{A, K, L}}, {B, L});
    std::map<int, int> pairs;
    const int k = nodeAt(map, s, 2 * s);
    EXPECT_EQ(pairReflexCorners({k}, face, pairs), 0);
    ASSERT_EQ(pairs.count(k), 1u) << s;
    EXPECT_EQ(pairs.at(k), nodeAt(map, 0, 2 * s)) << s;
}

INSTANTIATE_TEST_SUITE_P(Scales, ReflexPairingScale, ::testing::Values(1e-6, 1e6));

TEST_F(ReflexPairing, SingleLoopBoundaryCheck)
{
    IMeshFace* face = lPlate();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(checkSingleLoopBoundary(face, 0), 0);
    EXPECT_EQ(checkSingleLoopBoundary(face, 2), 0);
    EXPECT_EQ(checkSingleLoopBoundary(nullptr, 2), 0);
}

TEST_F(ReflexPairing, SingleLoopBoundaryCheckSkipsSeveralLoops)
{
    IMeshFace* holed = plateWithHole();
    ASSERT_NE(holed, nullptr);
    EXPECT_EQ(checkSingleLoopBoundary(holed, 2), 0);
}

}  // namespace
