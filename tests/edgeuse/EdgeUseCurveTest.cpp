// The polyline of an edge use in the parameter plane, and turning angles
// between uses over hand-made polylines: arc lengths, points by arc length
// and parameter, chords, twins, and the freeing of shared curves.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "CMeshEdgeUse.h"

namespace {

constexpr double kPi = std::numbers::pi;

// A curve holding a copy of the points.
CMeshEdgeUse2DCurve* curveOf(const std::vector<std::array<double, 2>>& points)
{
    auto* curve = new CMeshEdgeUse2DCurve();
    std::vector<double> flat;
    for (const auto& p : points) {
        flat.push_back(p[0]);
        flat.push_back(p[1]);
    }
    EXPECT_EQ(curve->setPoints(static_cast<int>(points.size()), reinterpret_cast<double(*)[2]>(flat.data()), false),
              0);
    return curve;
}

TEST(EdgeUseCurve, ArcLengthsAndTheirInverse)
{
    CMeshEdgeUse2DCurve empty;
    double none[1][2] = {{0.0, 0.0}};
    EXPECT_EQ(empty.setPoints(0, none, false), -1);
    EXPECT_EQ(empty.m_iNumPoints, 0);

    CMeshEdgeUse2DCurve* curve = curveOf({{0, 0}, {3, 0}, {3, 4}});
    ASSERT_EQ(curve->m_iNumPoints, 3);
    EXPECT_DOUBLE_EQ(curve->m_pArcLengths[0], 0.0);
    EXPECT_DOUBLE_EQ(curve->m_pArcLengths[1], 3.0);
    EXPECT_DOUBLE_EQ(curve->m_pArcLengths[2], 7.0);
    EXPECT_DOUBLE_EQ(curve->m_dInvLength, 1.0 / 7.0);
    delete curve;

    CMeshEdgeUse2DCurve* point = curveOf({{1, 1}, {1, 1}});
    EXPECT_EQ(point->m_dInvLength, 0.0);
    delete point;
}

TEST(EdgeUseCurve, ASecondSetIsRefusedAndLeavesTheCurveAsItWas)
{
    CMeshEdgeUse2DCurve* curve = curveOf({{0, 0}, {2, 0}});
    double copy[2][2] = {{5, 5}, {6, 6}};
    EXPECT_THROW(curve->setPoints(2, copy, false), int);
    auto* adopted = new double[3][2]{{0, 0}, {0, 1}, {0, 2}};
    try {
        curve->setPoints(3, adopted, true);
        ADD_FAILURE() << "no throw";
    } catch (int code) {
        EXPECT_EQ(code, -2);
    }
    delete[] adopted;  // still the caller's
    EXPECT_EQ(curve->m_iNumPoints, 2);
    EXPECT_DOUBLE_EQ(curve->m_pArcLengths[1], 2.0);
    EXPECT_DOUBLE_EQ(curve->m_pPoints[1][0], 2.0);
    delete curve;
}

TEST(EdgeUseCurve, PointsByArcLengthAndParameter)
{
    CMeshEdgeUse2DCurve* curve = curveOf({{0, 0}, {1, 0}, {1, 0}, {1, 2}, {1, 3}});
    struct Case {
        double s;
        int result;
        double x, y;
    };
    // Before the start, at it, inside segments, at a coincident pair,
    // at and beyond the end.
    const Case cases[] = {{-0.5, -1, 0, 0}, {0.0, 0, 0, 0},   {0.25, 0, 0.25, 0}, {1.0, 0, 1, 0},
                          {2.0, 0, 1, 1},   {3.5, 0, 1, 2.5}, {4.0, 0, 1, 3},     {9.0, 0, 1, 3}};
    for (const Case& c : cases) {
        double out[2] = {-7, -7};
        EXPECT_EQ(curve->pointAtArcLength(c.s, out), c.result) << c.s;
        EXPECT_DOUBLE_EQ(out[0], c.x) << c.s;
        EXPECT_DOUBLE_EQ(out[1], c.y) << c.s;
    }
    double out[2] = {0, 0};
    EXPECT_EQ(curve->pointAtParameter(0.5, out), 0);
    EXPECT_DOUBLE_EQ(out[0], 1.0);
    EXPECT_DOUBLE_EQ(out[1], 1.0);
    delete curve;

    CMeshEdgeUse2DCurve empty;
    EXPECT_EQ(empty.pointAtArcLength(0.0, out), -1);
    EXPECT_EQ(out[0], 0.0);
    EXPECT_EQ(empty.pointAtParameter(0.5, out), -1);
}

TEST(EdgeUseCurve, ChordsFromTheStartTheEndAndWhole)
{
    CMeshEdgeUse2DCurve* curve = curveOf({{0, 0}, {0.5, 0}, {0.5, 0.5}});
    double out[2] = {0, 0};
    // From the end, 0.25 back: from (0.5, 0.25) to (0.5, 0.5).
    EXPECT_EQ(curve->chordDirection(out, 0.25, false), 0);
    EXPECT_NEAR(out[0], 0.0, 1e-15);
    EXPECT_NEAR(out[1], 1.0, 1e-15);
    // From the start to arc length 0.25: along x.
    EXPECT_EQ(curve->chordDirection(out, 0.25, true), 0);
    EXPECT_NEAR(out[0], 1.0, 1e-15);
    EXPECT_NEAR(out[1], 0.0, 1e-15);
    // At or past the total, the whole chord whichever end.
    for (bool fromStart : {true, false}) {
        EXPECT_EQ(curve->chordDirection(out, 1.0, fromStart), 0);
        EXPECT_NEAR(out[0], std::sqrt(0.5), 1e-15);
        EXPECT_NEAR(out[1], std::sqrt(0.5), 1e-15);
    }
    delete curve;

    CMeshEdgeUse2DCurve* point = curveOf({{2, 3}, {2, 3}});
    out[0] = out[1] = 9.0;
    EXPECT_EQ(point->chordDirection(out, 0.5, true), -1);
    EXPECT_EQ(out[0], 0.0);
    EXPECT_EQ(out[1], 0.0);
    delete point;
}

TEST(EdgeUseAngle, SignedAngleBetweenVectors)
{
    const double x[2] = {1, 0}, y[2] = {0, 2}, minusY[2] = {0, -3}, minusX[2] = {-1, 0}, zero[2] = {0, 0};
    EXPECT_DOUBLE_EQ(CMeshEdgeUse::signedAngle(x, y), kPi / 2);
    EXPECT_DOUBLE_EQ(CMeshEdgeUse::signedAngle(x, minusY), -kPi / 2);
    EXPECT_DOUBLE_EQ(CMeshEdgeUse::signedAngle(x, x), 0.0);
    EXPECT_DOUBLE_EQ(std::fabs(CMeshEdgeUse::signedAngle(x, minusX)), kPi);
    EXPECT_EQ(CMeshEdgeUse::signedAngle(x, zero), -10.0);
}

// Two uses of a loop over hand-made curves, linked both ways.
struct UsePair {
    CMeshEdgeUse first;
    CMeshEdgeUse second;
    UsePair(const std::vector<std::array<double, 2>>& a, bool aReversed,
            const std::vector<std::array<double, 2>>& b, bool bReversed)
    {
        first.m_p2DCurve = curveOf(a);
        second.m_p2DCurve = curveOf(b);
        first.m_iFlags = aReversed ? CMeshEdgeUse::kReversed : 0;
        second.m_iFlags = bReversed ? CMeshEdgeUse::kReversed : 0;
        first.linkNext(&second);
        second.linkNext(&first);
    }
};

TEST(EdgeUseAngle, TurnsToTheNextUseInEitherSense)
{
    struct Case {
        const char* name;
        std::vector<std::array<double, 2>> a;
        bool aReversed;
        std::vector<std::array<double, 2>> b;
        bool bReversed;
        double expected;
    };
    // Each use travels along x and then turns at (2, 0); a reversed use's
    // curve is stored the other way round.
    const Case cases[] = {
        {"left", {{0, 0}, {1, 0}, {2, 0}}, false, {{2, 0}, {2, 1}, {2, 2}}, false, kPi / 2},
        {"right", {{0, 0}, {1, 0}, {2, 0}}, false, {{2, 0}, {2, -1}, {2, -2}}, false, -kPi / 2},
        {"left, both reversed", {{2, 0}, {1, 0}, {0, 0}}, true, {{2, 2}, {2, 1}, {2, 0}}, true, kPi / 2},
        {"right, this reversed", {{2, 0}, {0, 0}}, true, {{2, 0}, {2, -2}}, false, -kPi / 2},
        {"straight on", {{0, 0}, {2, 0}}, false, {{2, 0}, {4, 0}}, false, 0.0},
    };
    for (const Case& c : cases) {
        UsePair pair(c.a, c.aReversed, c.b, c.bReversed);
        EXPECT_NEAR(pair.first.queryAngleToNext(0.5, 0.5), c.expected, 1e-12) << c.name;
        EXPECT_NEAR(pair.first.queryAngleToNextAt(0.25, 0.25), c.expected, 1e-12) << c.name;
    }
}

TEST(EdgeUseAngle, ChordsNearTheCornerFollowTheCurves)
{
    // This use bends: its last 1.0 of arc runs along +y; the next use
    // leaves along -x for 1.0 and then turns.
    UsePair pair({{0, 0}, {2, 0}, {2, 1}}, false, {{2, 1}, {1, 1}, {1, 3}}, false);
    EXPECT_NEAR(pair.first.queryAngleToNext(1.0, 1.0), kPi / 2, 1e-12);
    // Whole chords: (2, 1) then (-1, 2).
    const double in[2] = {2, 1}, out[2] = {-1, 2};
    EXPECT_NEAR(pair.first.queryAngleToNext(10.0, 10.0), CMeshEdgeUse::signedAngle(in, out), 1e-12);
    EXPECT_NEAR(pair.first.queryAngleToNextAt(1.0, 1.0), CMeshEdgeUse::signedAngle(in, out), 1e-12);
}

TEST(EdgeUseAngle, DegenerateCurvesGiveMinusTen)
{
    UsePair pair({{1, 1}, {1, 1}}, false, {{1, 1}, {2, 1}}, false);
    EXPECT_EQ(pair.first.queryAngleToNext(0.5, 0.5), -10.0);
    EXPECT_EQ(pair.first.queryAngleToNextAt(0.5, 0.5), -10.0);
    CMeshEdgeUse alone;
    EXPECT_EQ(alone.queryAngleToNext(0.5, 0.5), -10.0);
    EXPECT_EQ(alone.queryAngleToNextAt(0.5, 0.5), -10.0);
}

TEST(EdgeUseAngle, TurningBackAlongASharedTwinCurve)
{
    CMeshEdgeUse a;
    CMeshEdgeUse b;
    a.m_p2DCurve = curveOf({{0, 0}, {1, 0}});
    b.m_p2DCurve = a.m_p2DCurve;
    b.m_iFlags = CMeshEdgeUse::kReversed;
    a.linkNext(&b);
    b.linkNext(&a);
    a.m_pTwin = &b;
    b.m_pTwin = &a;
    EXPECT_TRUE(a.isTwinNext());
    EXPECT_DOUBLE_EQ(a.queryAngleToNextAt(0.5, 0.5), -kPi);
    // With separate curves the angle is measured.
    a.m_iFlags |= CMeshEdgeUse::kSeparateTwinCurves;
    EXPECT_FALSE(a.isTwinNext());
    EXPECT_NEAR(std::fabs(a.queryAngleToNextAt(0.5, 0.5)), kPi, 1e-12);
    a.clearSeparateTwinCurves();
    EXPECT_EQ(a.m_iFlags & CMeshEdgeUse::kSeparateTwinCurves, 0);
}

TEST(EdgeUseLoop, EqualKeysPairAsTwins)
{
    const int keys[] = {7, 3, 7, 5};
    CMeshEdgeUse uses[4];
    for (int i = 0; i < 4; ++i) {
        uses[i].m_iKey = keys[i];
        uses[i].linkNext(&uses[(i + 1) % 4]);
    }
    EXPECT_EQ(uses[0].m_pPrev, &uses[3]);
    // Any use of the list may start the pairing.
    EXPECT_EQ(uses[1].pairTwins(), 0);
    EXPECT_EQ(uses[0].m_pTwin, &uses[2]);
    EXPECT_EQ(uses[2].m_pTwin, &uses[0]);
    EXPECT_EQ(uses[1].m_pTwin, nullptr);
    EXPECT_EQ(uses[3].m_pTwin, nullptr);
}

TEST(EdgeUseLoop, AThirdUseOfAKeyPairsWithTheSecond)
{
    CMeshEdgeUse uses[3];
    for (int i = 0; i < 3; ++i) {
        uses[i].m_iKey = 4;
        uses[i].linkNext(&uses[(i + 1) % 3]);
    }
    uses[0].pairTwins();
    // Twin links stay mutual: the first use loses the second to the third
    // (a one-way link would dangle once the second is destroyed).
    EXPECT_EQ(uses[0].m_pTwin, nullptr);
    EXPECT_EQ(uses[1].m_pTwin, &uses[2]);
    EXPECT_EQ(uses[2].m_pTwin, &uses[1]);
}

// Destroying twins in either order frees a shared curve once (the
// sanitizer build checks double frees and leaks), also when the twins
// were told to keep separate curves after sharing one, or when one twin
// alone has its own.
TEST(EdgeUseLoop, SharedCurvesAreFreedOnce)
{
    for (int order = 0; order < 2; ++order) {
        for (int variant = 0; variant < 3; ++variant) {
            auto* a = new CMeshEdgeUse();
            auto* b = new CMeshEdgeUse();
            a->m_pTwin = b;
            b->m_pTwin = a;
            a->m_p2DCurve = curveOf({{0, 0}, {1, 0}});
            b->m_p2DCurve = variant == 2 ? curveOf({{0, 0}, {0, 1}}) : a->m_p2DCurve;
            if (variant == 1) {
                a->m_iFlags |= CMeshEdgeUse::kSeparateTwinCurves;
                b->m_iFlags |= CMeshEdgeUse::kSeparateTwinCurves;
            }
            CMeshEdgeUse* first = order == 0 ? a : b;
            CMeshEdgeUse* second = order == 0 ? b : a;
            delete first;
            EXPECT_EQ(second->m_pTwin, nullptr);
            ASSERT_NE(second->m_p2DCurve, nullptr);
            EXPECT_EQ(second->m_p2DCurve->m_iNumPoints, 2);
            delete second;
        }
    }
}

}  // namespace
