/*
 * Runs mutPowellMinimize on small objectives whose optimum is known by hand, and checks the return
 * code, the point left in the caller's variables and the values left in out. Each test takes a
 * problem from the fixture, adjusts it and passes a callback that fills out and answers 0 for
 * evaluated, 1 for declined or -1 for failed. A Recorder travels through the callback's data
 * pointer to count calls and to set where a callback declines or fails. The minimiser keeps a
 * large value between runs, so the fixture resets that state around each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "mutPowellMinimize.h"

namespace {

class Powell : public ::testing::Test {
protected:
    void SetUp() override { mutPowellResetState(); }
    void TearDown() override { mutPowellResetState(); }

    // A problem over n variables in the box [lo, hi]^n.
    mutPowellProblem problem(int n, double lo, double hi)
    {
        // The returned struct points into these three vectors, so a second call overwrites the
        // values that an earlier problem refers to.
        m_x.assign(n, 0.0);
        m_lo.assign(n, lo);
        m_hi.assign(n, hi);
        mutPowellProblem p{};
        p.tolerance1 = 0.1;
        p.tolerance2 = 0.001;
        p.functionTolerance = 0.001;
        p.tolerance4 = 0.01;
        p.iterationBudget = 250;
        p.sense = -1;
        p.variables = m_x.data();
        p.lowerBounds = m_lo.data();
        p.upperBounds = m_hi.data();
        p.numVariables = n;
        return p;
    }

    std::vector<double> m_x, m_lo, m_hi;
};

struct Recorder {
    int calls = 0;
    // Compared with the count before it is incremented, so 0 fails the first call and -1 never
    // matches.
    int failAt = -1;      // call number that fails
    double declineAbove = 1e300;
    std::vector<double> first;
};

int32_t boxedQuadratic(const double* x, double* out, void* data)
{
    auto* r = static_cast<Recorder*>(data);
    if (r->calls++ == 0)
        r->first.assign(x, x + 2);
    // The constraint value comes first in out and the objective follows it; in the tests without
    // constraints the objective is out[0].
    out[0] = x[0];                                                // constraint x <= 2
    out[1] = (x[0] - 3) * (x[0] - 3) + (x[1] - 2) * (x[1] - 2);  // objective
    return 0;
}

TEST_F(Powell, BoxedQuadraticWithAConstraint)
{
    mutPowellProblem p = problem(2, 0.0, 5.0);
    double limit = 2.0;
    int32_t kind = 1;
    p.constraintLimits = &limit;
    p.constraintKinds = &kind;
    p.numConstraints = 1;
    m_x = {-10.0, 1.0};  // outside the box in x: started from the middle
    // Assigning to a vector may move its storage, so the pointer is taken again afterwards.
    p.variables = m_x.data();
    Recorder rec;
    double out[2];
    ASSERT_EQ(mutPowellMinimize(&p, boxedQuadratic, &rec, out), 1);
    EXPECT_EQ(rec.first[0], 2.5);
    EXPECT_EQ(rec.first[1], 1.0);
    // The optimum (3, 2) cut back to x = 0.99 * 2 by the penalty.
    EXPECT_NEAR(m_x[0], 1.98, 0.01);
    EXPECT_NEAR(m_x[1], 2.0, 0.01);
    EXPECT_EQ(out[0], m_x[0]);
    EXPECT_NEAR(out[1], (m_x[0] - 3) * (m_x[0] - 3) + (m_x[1] - 2) * (m_x[1] - 2), 1e-12);
}

int32_t square(const double* x, double* out, void*)
{
    out[0] = x[0] * x[0];
    return 0;
}

TEST_F(Powell, GoalMode)
{
    mutPowellProblem p = problem(1, 0.0, 5.0);
    m_x = {0.5};
    p.variables = m_x.data();
    double goal = 4.0;
    p.goalValue = &goal;
    p.goalMode = 1;
    p.functionTolerance = 0.001;
    double out[1];
    ASSERT_EQ(mutPowellMinimize(&p, square, nullptr, out), 1);
    // A squared miss of at most 0.001 means x * x is within about 0.032 of 4, so x is within about
    // 0.008 of 2; the 0.02 below leaves room for that.
    EXPECT_LE((out[0] - 4.0) * (out[0] - 4.0), 0.001);
    EXPECT_NEAR(m_x[0], 2.0, 0.02);
}

int32_t declineAbove(const double* x, double* out, void* data)
{
    auto* r = static_cast<Recorder*>(data);
    ++r->calls;
    // A declined point leaves out unwritten, so the return value has to be looked at before out is
    // used.
    if (x[0] > r->declineAbove)
        return 1;
    out[0] = (x[0] - 3) * (x[0] - 3);
    return 0;
}

TEST_F(Powell, DeclinedPointsAreAvoided)
{
    mutPowellProblem p = problem(1, 0.0, 5.0);
    m_x = {1.0};
    p.variables = m_x.data();
    Recorder rec;
    rec.declineAbove = 2.5;
    double out[1];
    ASSERT_EQ(mutPowellMinimize(&p, declineAbove, &rec, out), 1);
    EXPECT_LE(m_x[0], 2.5);
    // The free minimum at 3 is declined, so the best point that can be evaluated is the border at
    // 2.5.
    EXPECT_NEAR(m_x[0], 2.5, 0.05);
}

TEST_F(Powell, DeclinedStartScalesFromThePreviousLargeValue)
{
    mutPowellProblem p = problem(1, 0.0, 5.0);
    m_x = {4.0};
    p.variables = m_x.data();
    Recorder rec;
    rec.declineAbove = 3.5;
    double out[1];
    mutPowellMinimize(&p, declineAbove, &rec, out);
    // The start at 4.0 lies above 3.5 and gives no objective to scale from. The expected 1e10
    // relies on the reset in SetUp, since it builds on the previous value.
    EXPECT_DOUBLE_EQ(mutPowellLargeValue(), 1e6 * 1e4);
}

int32_t failing(const double* x, double* out, void* data)
{
    auto* r = static_cast<Recorder*>(data);
    out[0] = (x[0] - 1) * (x[0] - 1) + 1;
    return r->calls++ == r->failAt ? -1 : 0;
}

TEST_F(Powell, FailingCallbackEndsTheRun)
{
    struct Case {
        int failAt;
    } cases[] = {{0}, {5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failAt);
        mutPowellProblem p = problem(1, -5.0, 5.0);
        m_x = {4.0};
        p.variables = m_x.data();
        Recorder rec;
        rec.failAt = c.failAt;
        // The objective is never below 1, so a -1 left here would show that out was not written.
        double out[1] = {-1};
        EXPECT_EQ(mutPowellMinimize(&p, failing, &rec, out), -1);
        // A final call still reports the point reached.
        EXPECT_EQ(rec.calls, c.failAt + 2);
        EXPECT_DOUBLE_EQ(out[0], (m_x[0] - 1) * (m_x[0] - 1) + 1);
        if (c.failAt == 0) {
            EXPECT_EQ(m_x[0], 4.0);
        }
    }
}

int32_t negatedParabola(const double* x, double* out, void*)
{
    out[0] = -((x[0] - 1.5) * (x[0] - 1.5) + (x[1] + 0.5) * (x[1] + 0.5)) + 3;
    return 0;
}

int32_t parabola(const double* x, double* out, void*)
{
    out[0] = (x[0] - 1.5) * (x[0] - 1.5) + (x[1] + 0.5) * (x[1] + 0.5) - 3;
    return 0;
}

TEST_F(Powell, MaximisingMatchesMinimisingTheNegation)
{
    mutPowellProblem p = problem(2, -4.0, 4.0);
    m_x = {3.0, 3.0};
    p.variables = m_x.data();
    p.sense = 1;
    double out[1];
    ASSERT_EQ(mutPowellMinimize(&p, negatedParabola, nullptr, out), 1);
    // Copied, because the next call of problem() overwrites m_x.
    const std::vector<double> maxPoint = m_x;
    mutPowellProblem q = problem(2, -4.0, 4.0);
    m_x = {3.0, 3.0};
    q.variables = m_x.data();
    q.sense = 0;  // counts as minimise
    ASSERT_EQ(mutPowellMinimize(&q, parabola, nullptr, out), 1);
    // The objectives are exact negatives of each other, so the two runs are held to 1e-9 of one
    // another but only to 1e-3 of the true optimum.
    EXPECT_NEAR(m_x[0], maxPoint[0], 1e-9);
    EXPECT_NEAR(m_x[1], maxPoint[1], 1e-9);
    EXPECT_NEAR(m_x[0], 1.5, 1e-3);
    EXPECT_NEAR(m_x[1], -0.5, 1e-3);
}

int32_t zeroAtStart(const double* x, double* out, void*)
{
    out[0] = x[0] * (x[0] - 2);
    return 0;
}

TEST_F(Powell, ZeroObjectiveAtStartClearsTheLargeValue)
{
    mutPowellProblem p = problem(1, -1.0, 3.0);
    m_x = {0.0};
    p.variables = m_x.data();
    double out[1];
    mutPowellMinimize(&p, zeroAtStart, nullptr, out);
    // The objective at the start is 0 * (0 - 2) = 0, and that zero carries over to the large
    // value.
    EXPECT_EQ(mutPowellLargeValue(), 0.0);
}

TEST_F(Powell, VariableCountOutsideTheLimitIsRefused)
{
    mutPowellProblem p = problem(11, 0.0, 1.0);
    double out[1] = {42};
    EXPECT_EQ(mutPowellMinimize(&p, square, nullptr, out), -1);
    // Had the callback run at the zero start, it would have replaced 42 with 0.
    EXPECT_EQ(out[0], 42);
}

}  // namespace
