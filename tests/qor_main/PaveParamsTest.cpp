// The planar generation parameter block.
#include <gtest/gtest.h>

#include "qorPaveParams.h"

namespace {

// The parameter block is static and outlives a test, so it is cleared on both sides. The clear
// also matters because a set-up call on a block already set up has no effect.
class PaveParamsTest : public ::testing::Test {
protected:
    void SetUp() override { qorPaveParams::clear(); }
    void TearDown() override { qorPaveParams::clear(); }
};

TEST_F(PaveParamsTest, DefaultSets)
{
    // A value other than the default, so the check below proves that setDefaults() writes the
    // switch.
    qorPaveParams::setSwitch(5);
    qorPaveParams::setDefaults();
    EXPECT_EQ(qorPaveParams::getSwitch(), 0);
    EXPECT_EQ(qorPaveParams::isPassEnabled(1), 1);
    EXPECT_EQ(qorPaveParams::getPassIterations(1), 2);
    EXPECT_EQ(qorPaveParams::isPassEnabled(2), 0);
    EXPECT_EQ(qorPaveParams::getValueF(2), 1);
    EXPECT_EQ(qorPaveParams::isPassEnabled(3), 1);
    EXPECT_EQ(qorPaveParams::getPassIterations(3), 50);
    EXPECT_EQ(qorPaveParams::getValueF(3), 1);
    EXPECT_EQ(qorPaveParams::getValueH(3), 1);

    qorPaveParams::clear();
    // Takes effect only because of the clear() just above. The two sets differ in pass 2, which is
    // off in the first and on with 50 iterations here.
    qorPaveParams::setDefaultsAlt();
    EXPECT_EQ(qorPaveParams::isPassEnabled(2), 1);
    EXPECT_EQ(qorPaveParams::getPassIterations(2), 50);
    EXPECT_EQ(qorPaveParams::getValueF(2), 0);
    EXPECT_EQ(qorPaveParams::getValueH(3), 0);
}

TEST_F(PaveParamsTest, SecondSetUpWithoutClearChangesNothing)
{
    qorPaveParams::setDefaultsAlt();
    qorPaveParams::setSwitch(1);
    // Ignored, since the block is already set up. Had it run, pass 2 would be 0, its F value 1 and
    // the switch 0.
    qorPaveParams::setDefaults();
    EXPECT_EQ(qorPaveParams::isPassEnabled(2), 1);
    EXPECT_EQ(qorPaveParams::getValueF(2), 0);
    EXPECT_EQ(qorPaveParams::getSwitch(), 1);
}

TEST_F(PaveParamsTest, SetKeepsZerosAndClearsNegatives)
{
    qorPaveParams::setDefaults();
    // Negative arguments store 0. The H value stays 1 because set() doesn't change it; setValueH()
    // does.
    qorPaveParams::set(3, -1, -1, -1, -1, -1, -1, -1);
    EXPECT_EQ(qorPaveParams::isPassEnabled(3), 0);
    EXPECT_EQ(qorPaveParams::getPassIterations(3), 0);
    EXPECT_EQ(qorPaveParams::getValueF(3), 0);
    EXPECT_EQ(qorPaveParams::getValueG(3), 0);
    EXPECT_EQ(qorPaveParams::getValueH(3), 1);

    // A zero argument keeps the stored value: only the iterations change, to 7, and F stays at its
    // default 1.
    qorPaveParams::set(2, 0, 7, 0, 0, 0, 0, 0);
    EXPECT_EQ(qorPaveParams::isPassEnabled(2), 0);
    EXPECT_EQ(qorPaveParams::getPassIterations(2), 7);
    EXPECT_EQ(qorPaveParams::getValueF(2), 1);

    // Unlike set(), this stores a negative value as given.
    qorPaveParams::setValueH(2, -4);
    EXPECT_EQ(qorPaveParams::getValueH(2), -4);
    // Kinds 4 and 0 lie outside 1 to 3. Nothing is asserted afterwards; the calls just have to
    // return.
    qorPaveParams::set(4, 9, 9, 9, 9, 9, 9, 9);
    qorPaveParams::setValueH(0, 9);
}

TEST_F(PaveParamsTest, GettersAnswerZeroForOtherKinds)
{
    qorPaveParams::setDefaults();
    for (int iKind : {0, 4, -1}) {
        EXPECT_EQ(qorPaveParams::isPassEnabled(iKind), 0);
        EXPECT_EQ(qorPaveParams::getPassIterations(iKind), 0);
        EXPECT_EQ(qorPaveParams::getValueF(iKind), 0);
        EXPECT_EQ(qorPaveParams::getValueG(iKind), 0);
        EXPECT_EQ(qorPaveParams::getValueH(iKind), 0);
    }
}

}  // namespace
