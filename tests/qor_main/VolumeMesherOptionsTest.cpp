// Volume-mesher options: known flags, local switches and the sliver rule.
#include <gtest/gtest.h>

#include "ReferenceHost.h"
#include "qorMeshToolFactory.h"
#include "qorServices.h"
#include "qorVolumeMesherOptions.h"

namespace {

// Compares the answers of the volume-mesher options with the number of queries that reach a
// scripted reference host, which shows which answers are kept after the first query and which are
// asked for again. The options object and the mesh tool factory are singletons and the services
// are registered globally, so the fixture resets all three before and after a test. Host answers
// are scripted through the hooks in meshOptions before the getter is called.
class VolumeMesherOptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come before the registration below, because reset() also clears the services.
        reset();
        m_zServices = m_zHost.services();
        // Registers the address of a member, so TearDown has to clear it before the fixture is
        // destroyed.
        qorServices::set(&m_zServices);
    }
    void TearDown() override { reset(); }
    static void reset()
    {
        qorVolumeMesherOptions::resetOverrides();
        qorMeshToolFactory::deleteInstance();
        qorServices::clear();
    }
    int calls(const char* operation) const { return m_zHost.meshOptions.calls(operation); }

    qorhost::ReferenceHost m_zHost;
    TYX::CaeQor::MeshGeomSupportServices m_zServices;
};

TEST(VolumeMesherOptionsNoSupportTest, ResetCreatesTheObjectAndAnswersAreZero)
{
    // This test stands outside the fixture so that no services are registered; the getters must
    // then answer zero or false. Without a TearDown it has to delete the factory itself.
    qorServices::clear();
    qorVolumeMesherOptions::resetOverrides();
    qorVolumeMesherOptions* pzOptions = qorVolumeMesherOptions::getInstance();
    ASSERT_NE(pzOptions, nullptr);
    EXPECT_EQ(pzOptions->getVolumeRemeshOption(), 0);
    EXPECT_FALSE(pzOptions->getMidnodeOption());
    EXPECT_FALSE(pzOptions->isTwoElementsThroughThickness());
    EXPECT_FALSE(pzOptions->querySliverFaceOption());
    EXPECT_EQ(pzOptions->getVolumeMesherType(), 0);
    qorMeshToolFactory::deleteInstance();
}

TEST_F(VolumeMesherOptionsTest, MidnodeCurvingOnlyInVolumeModes)
{
    m_zHost.meshOptions.on_queryMidnodeCurvingOption = [] { return 1; };
    qorVolumeMesherOptions* pzOptions = qorVolumeMesherOptions::getInstance();
    qorMeshToolFactory::getInstance()->setMeshingMode(3);
    // The host would answer 1, but in mode 3 the getter returns false without asking it.
    EXPECT_FALSE(pzOptions->getVolumeMidnodeCurvingOption());
    EXPECT_EQ(calls("queryMidnodeCurvingOption"), 0);
    for (int iMode : {4, 5, 4}) {
        qorMeshToolFactory::getInstance()->setMeshingMode(iMode);
        EXPECT_TRUE(pzOptions->getVolumeMidnodeCurvingOption());
    }
    // Three reads in modes 4, 5 and 4 cost one query: a change of mode does not drop the kept
    // answer.
    EXPECT_EQ(calls("queryMidnodeCurvingOption"), 1);
}

TEST_F(VolumeMesherOptionsTest, TwoElementsOverrideKeepsTheHostOut)
{
    // The host says false, so a true answer can only come from the override.
    m_zHost.meshOptions.on_queryTwoElementsThroughThickness = [] { return false; };
    qorVolumeMesherOptions* pzOptions = qorVolumeMesherOptions::getInstance();
    pzOptions->setTwoElementsThroughThickness(1);
    EXPECT_TRUE(pzOptions->isTwoElementsThroughThickness());
    EXPECT_TRUE(pzOptions->isTwoElementsThroughThickness());
    EXPECT_EQ(calls("queryTwoElementsThroughThickness"), 0);
    // Clearing drops the override and the next read asks the host. Its false is kept as well: two
    // reads, one query, so a false answer is not taken for an unknown one.
    pzOptions->clearTwoElementsThroughThickness();
    EXPECT_FALSE(pzOptions->isTwoElementsThroughThickness());
    EXPECT_FALSE(pzOptions->isTwoElementsThroughThickness());
    EXPECT_EQ(calls("queryTwoElementsThroughThickness"), 1);
}

TEST_F(VolumeMesherOptionsTest, SliverOptionAndRemeshOption)
{
    qorVolumeMesherOptions* pzOptions = qorVolumeMesherOptions::getInstance();
    EXPECT_FALSE(pzOptions->querySliverFaceOption());
    pzOptions->setVolumeMesherType(6);
    EXPECT_TRUE(pzOptions->querySliverFaceOption());
    // The option is not kept: the host was asked on both reads, also when mesher type 6 made the
    // answer true.
    EXPECT_EQ(calls("querySliverFaceOption"), 2);

    int iAnswer = 3;
    // The hook captures iAnswer by reference, so the change from 3 to 0 shows on the next read.
    // This option is asked for every time, unlike the midnode option below, where two reads make
    // one query.
    m_zHost.meshOptions.on_queryReTetVolumeOption = [&iAnswer] { return iAnswer; };
    EXPECT_EQ(pzOptions->getVolumeRemeshOption(), 3);
    iAnswer = 0;
    EXPECT_EQ(pzOptions->getVolumeRemeshOption(), 0);
    EXPECT_EQ(calls("queryReTetVolumeOption"), 2);

    m_zHost.meshOptions.on_queryMidnodeOption = [] { return true; };
    EXPECT_TRUE(pzOptions->getMidnodeOption());
    EXPECT_TRUE(pzOptions->getMidnodeOption());
    EXPECT_EQ(calls("queryMidnodeOption"), 1);
}

TEST_F(VolumeMesherOptionsTest, LocalSwitchesAndReset)
{
    qorVolumeMesherOptions* pzOptions = qorVolumeMesherOptions::getInstance();
    pzOptions->setElementFaceSwitchOn();
    EXPECT_TRUE(pzOptions->isElementFaceSwitchOn());
    pzOptions->setElementFaceSwitchOff();
    EXPECT_FALSE(pzOptions->isElementFaceSwitchOn());
    // A value other than 1 also counts as on.
    pzOptions->setElementFaceSwitch(0x101);
    EXPECT_TRUE(pzOptions->isElementFaceSwitchOn());
    pzOptions->clearElementFaceSwitch();
    EXPECT_FALSE(pzOptions->isElementFaceSwitchOn());

    // The return value tells whether the given state is non-zero: 5 gives true, 0 gives false.
    EXPECT_TRUE(pzOptions->setVolumeRemeshState(5));
    EXPECT_FALSE(pzOptions->setVolumeRemeshState(0));
    EXPECT_EQ(pzOptions->getVolumeRemeshState(), 0);
    EXPECT_FALSE(pzOptions->isPartialFacetDataLoad());
    EXPECT_FALSE(pzOptions->isFullFacetDataLoad());

    pzOptions->setVolumeMesherType(4);
    pzOptions->setElementFaceSwitchOn();
    qorVolumeMesherOptions::resetOverrides();
    // The reset works on the existing object, so a pointer taken earlier stays usable and sees the
    // restored values.
    EXPECT_EQ(qorVolumeMesherOptions::getInstance(), pzOptions);
    EXPECT_EQ(pzOptions->getVolumeMesherType(), 0);
    EXPECT_FALSE(pzOptions->isElementFaceSwitchOn());
}

}  // namespace
