/*
 * Checks that a failed assertion writes its report to stderr and lets the caller carry on, and
 * that the checking level decides whether the condition is evaluated at all. Each test captures
 * stderr around the assertion and searches the text.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ERROR_assertion.h"

// The checking level is read from VUQE_CHECKING_LEVEL on first use; every
// test runs in its own process, so each sets the variable before that.

namespace {

// Tells a skipped check from one that ran without reporting; the expected counts of 1 and 0 need
// it to start at zero.
int g_evaluations = 0;

bool falseCondition()
{
    ++g_evaluations;
    return false;
}

}  // namespace

TEST(Assertion, ReportNamesFileLineAndConditionAndReturns)
{
    testing::internal::CaptureStderr();
    ERROR_assertion_failed("mesh3d/ind/qorSurfaceSampler", 1584, "fIsPointInside");
    std::string text = testing::internal::GetCapturedStderr();
    EXPECT_NE(text.find("mesh3d/ind/qorSurfaceSampler"), std::string::npos) << text;
    EXPECT_NE(text.find("1584"), std::string::npos) << text;
    EXPECT_NE(text.find("fIsPointInside"), std::string::npos) << text;
}

TEST(Assertion, LevelFromEnvironmentReportsAndContinues)
{
    setenv("VUQE_CHECKING_LEVEL", "2", 1);
    EXPECT_EQ(MACH__checking_level, 2);
    testing::internal::CaptureStderr();
    int after = 0;
    // The condition must run once only, so the report has to quote its source text,
    // falseCondition(), rather than evaluate it again.
    ERROR_ASSERT_AT(falseCondition(), "unit", 42);
    after = 1;
    std::string text = testing::internal::GetCapturedStderr();
    EXPECT_EQ(after, 1);
    EXPECT_EQ(g_evaluations, 1);
    EXPECT_NE(text.find("falseCondition()"), std::string::npos) << text;
    EXPECT_NE(text.find("unit"), std::string::npos) << text;
    EXPECT_NE(text.find("42"), std::string::npos) << text;
}

TEST(Assertion, UnsetLevelIsZeroAndSkipsTheCheck)
{
    unsetenv("VUQE_CHECKING_LEVEL");
    EXPECT_EQ(MACH__checking_level, 0);
    EXPECT_FALSE(MACH__checking_level);
    testing::internal::CaptureStderr();
    ERROR_ASSERT(falseCondition());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(g_evaluations, 0);
}

TEST(Assertion, NonNumericLevelIsZero)
{
    setenv("VUQE_CHECKING_LEVEL", "high", 1);
    EXPECT_EQ(MACH__checking_level(), 0);
}

TEST(Assertion, HoldingConditionReportsNothing)
{
    // The level is switched on first, so the silence comes from the condition holding and not from
    // disabled checks.
    MACH_set_checking_level(1);
    testing::internal::CaptureStderr();
    ERROR_ASSERT(1 + 1 == 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
