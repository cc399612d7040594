// Environment switches: conversion, defaults and caching.  Each case runs in
// its own process, so a cached switch is read for the first time here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "qorEnvSwitches.h"

namespace {

// One environment value and the number that all four cached accessors are expected to answer for
// it.
struct OnOffCase {
    const char* psValue;  // null: unset
    int iExpected;
};

class CachedSwitch : public ::testing::TestWithParam<OnOffCase> {};

}  // namespace

// All four switches get the same value, are read once, and are read again after the variables were
// changed. As the first reading sticks for the life of the process, two of these cases run in one
// process would disturb each other.
TEST_P(CachedSwitch, OnlyExactlyOneTurnsItOn)
{
    const OnOffCase& zCase = GetParam();
    const char* apsNames[] = {"QOR_ENABLE_2D_INFER", "QOR_ENABLE_GHS3D_INTERSECTION_CHECKS_ONLY",
                              "QOR_ENABLE_GHS3D_EMPTY_TET_MESH_ONLY", "QOR_PREVENT_INFER_DISTANCE_CHECK"};
    for (const char* psName : apsNames) {
        if (zCase.psValue)
            setenv(psName, zCase.psValue, 1);
        else
            unsetenv(psName);
    }
    EXPECT_EQ(qorEnvEnable2DInfer(), zCase.iExpected);
    EXPECT_EQ(qorEnvGhs3dIntersectionChecksOnly(), zCase.iExpected);
    EXPECT_EQ(qorEnvGhs3dEmptyTetMeshOnly(), zCase.iExpected);
    EXPECT_EQ(qorEnvPreventInferDistanceCheck(), zCase.iExpected);

    // Changing the environment after the first read has no effect.
    for (const char* psName : apsNames)
        setenv(psName, zCase.iExpected ? "0" : "1", 1);
    // For "1" the variables now hold "0" and 1 is still expected. For the other 0 cases they now
    // hold "1", so a second look at the environment would show up in every case.
    EXPECT_EQ(qorEnvEnable2DInfer(), zCase.iExpected);
    EXPECT_EQ(qorEnvGhs3dIntersectionChecksOnly(), zCase.iExpected);
    EXPECT_EQ(qorEnvGhs3dEmptyTetMeshOnly(), zCase.iExpected);
    EXPECT_EQ(qorEnvPreventInferDistanceCheck(), zCase.iExpected);
}

// "1" and "1.0" both give 1 while "2" and "-1" give 0, so the value counts as a number that must
// equal one; being non-zero is not enough.
INSTANTIATE_TEST_SUITE_P(Values, CachedSwitch,
                         ::testing::Values(OnOffCase{nullptr, 0}, OnOffCase{"1", 1}, OnOffCase{"1.0", 1},
                                           OnOffCase{"2", 0}, OnOffCase{"yes", 0}, OnOffCase{"", 0},
                                           OnOffCase{"-1", 0}),
                         [](const ::testing::TestParamInfo<OnOffCase>& zInfo) {
                             // Named by index because "", "1.0" and "-1" cannot be used in a
                             // GoogleTest case name.
                             return "case" + std::to_string(zInfo.index);
                         });

TEST(UncachedSwitch, FollowTheEnvironmentAtEveryCall)
{
    struct {
        const char* psName;
        int (*pfAccessor)();
        // Answer while the variable is unset. The -1 of VUQE_QOR_ENABLE_WHEM keeps unset apart
        // from an explicit "0".
        int iUnset;
    } azSwitches[] = {
        {"QOR_PREVENT_REMESH", qorEnvPreventRemesh, 0},
        {"QOR_PYRAMID_SMOOTH", qorEnvPyramidSmooth, 0},
        {"QOR_STOP_FAIL_FLATTEN", qorEnvStopFailFlatten, 0},
        {"VUQE_QOR_ALL_QUAD", qorEnvAllQuad, 0},
        {"VUQE_QOR_ENABLE_WHEM", qorEnvEnableWhem, -1},
        {"VUQE_TEMP_DISPLAY_SKIN_MESH", qorEnvTempDisplaySkinMesh, 0},
    };
    for (const auto& zSwitch : azSwitches) {
        SCOPED_TRACE(zSwitch.psName);
        unsetenv(zSwitch.psName);
        EXPECT_EQ(zSwitch.pfAccessor(), zSwitch.iUnset);
        setenv(zSwitch.psName, "0", 1);
        EXPECT_EQ(zSwitch.pfAccessor(), 0);
        setenv(zSwitch.psName, "-3", 1);
        EXPECT_EQ(zSwitch.pfAccessor(), -3);
        // Leading digits count and the rest is ignored, so "7abc" gives 7; a text without leading
        // digits gives 0.
        setenv(zSwitch.psName, "7abc", 1);
        EXPECT_EQ(zSwitch.pfAccessor(), 7);
        setenv(zSwitch.psName, "word", 1);
        EXPECT_EQ(zSwitch.pfAccessor(), 0);
        // Unsetting after several values must bring the default back, which fails if an earlier
        // value is kept.
        unsetenv(zSwitch.psName);
        EXPECT_EQ(zSwitch.pfAccessor(), zSwitch.iUnset);
    }
}
