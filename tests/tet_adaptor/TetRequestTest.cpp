// The tetrahedral request of the volume adaptor over the reference host's
// box: the request's answers for volumes left out, the re-tet loop's end,
// the mid-node step of linear and quadratic volumes, and what a request
// leaves behind (driver singletons, report channel, element faces, files).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "CFeWorkSpace.h"
#include "CMeshDataQuery.h"
#include "IMeshVolume.h"
#include "MeshVolumeAdapter.h"
#include "ReportCaptureTestBase.h"
#include "qorBoundaryLayerMesher.h"
#include "qorHybridHexMesher.h"
#include "qorReportChannels.h"
#include "qorVolumeMesherAdaptor.h"
#include "qorVolumeMesherOptions.h"
#include "qor_error.h"

using qorhost::ReferenceGeometry;

namespace {

int tetRequestCodeOf(const std::function<int()>& call)
{
    try {
        return call();
    } catch (const TYX::CaeQor::Error& error) {
        return error.queryCode();
    }
}

// A volume of the re-tet loop: its quality check asks for a remesh, its
// factor is what the test sets; it counts what the loop does to it.
class RemeshedVolume : public qorhost::MeshVolumeAdapter {
public:
    explicit RemeshedVolume(double factor) : factor(factor) {}
    int queryId() const override { return 7; }
    int queryAppId() const override { return 407; }
    int queryNumElements() const override { return 0; }
    int queryNumFaces() const override { return 0; }
    std::vector<IMeshFace*> getFaceVector() const override { return {}; }
    int queryElementShape() override { return 5; }
    bool reportTetQuality(bool, bool, int, int* deleted) override
    {
        if (deleted)
            *deleted = 0;
        ++checks;
        return true;
    }
    double queryElemSizeReductionFactor() const override { return factor; }
    void setElementSizeReductionFactor(double value) override { factor = value; }
    int deleteMesh() override
    {
        ++deletions;
        return 0;
    }
    void setVolumeStatus(int value) override { status = value; }

    double factor;
    int checks = 0;
    int deletions = 0;
    int status = -1;
};

class TetRequestTest : public ReportCaptureTestBase {
protected:
    void SetUp() override
    {
        ReportCaptureTestBase::SetUp();
        qorVolumeMesherOptions::resetOverrides();
        use(ReferenceGeometry::boxVolume());
    }
    void TearDown() override
    {
        qorBoundaryLayerMesher::releaseInstance();
        qorHybridHexMesher::deleteInstance();
        ReportCaptureTestBase::TearDown();
        qorVolumeMesherOptions::resetOverrides();
    }
    int boxId() const { return model.volumes().front().id; }
    IMeshVolume* box() { return factory().getMeshVolume(boxId(), 0); }
};

// ---- the re-tet loop ----

TEST_F(TetRequestTest, AFactorOf0_4EndsTheReTetLoopWithoutRemeshing)
{
    host.meshOptions.on_queryReTetVolumeOption = [] { return 1; };
    RemeshedVolume volume(0.4);
    IMeshVolume* list[] = {&volume};
    EXPECT_EQ(qorVolumeMesherAdaptor::reTetMesh(1, list), 0);
    EXPECT_EQ(volume.checks, 1);
    EXPECT_EQ(volume.deletions, 0);
    EXPECT_DOUBLE_EQ(volume.factor, 0.4);
    EXPECT_NE(channel1().find(" #### FAILURE - Final reTetMesh iteration exhausted - dElemSizeRF = 0.4  \n"),
              std::string::npos);
}

TEST_F(TetRequestTest, AVolumeTheHostKeepsFromReTetIsLeftAlone)
{
    RemeshedVolume volume(1.0);  // the host's re-tet volume option is 0
    IMeshVolume* list[] = {&volume};
    EXPECT_EQ(qorVolumeMesherAdaptor::reTetMesh(1, list), 0);
    EXPECT_EQ(volume.checks, 1);
    EXPECT_EQ(volume.deletions, 0);
    EXPECT_DOUBLE_EQ(volume.factor, 1.0);
}

// A remeshed volume loses its mesh and 0.1 of its factor; its skin remesh
// then runs (here it has no faces) and the tetrahedral mesher is asked.
TEST_F(TetRequestTest, ARemeshedVolumeLosesATenthOfItsFactorAndItsMesh)
{
    host.meshOptions.on_queryReTetVolumeOption = [] { return 1; };
    RemeshedVolume volume(1.0);
    IMeshVolume* list[] = {&volume};
    tetRequestCodeOf([&] { return qorVolumeMesherAdaptor::reTetMesh(1, list); });
    EXPECT_DOUBLE_EQ(volume.factor, 0.9);
    EXPECT_EQ(volume.deletions, 1);
    EXPECT_EQ(volume.status, 1);
}

// The host turns re-tet meshing off: the loop returns at once and the
// remeshing flag is off again, so the remesh state asks the host.
TEST_F(TetRequestTest, TheReTetLoopsEarlyReturnClearsTheRemeshingFlag)
{
    host.meshOptions.on_queryReTetMeshing = [] { return false; };
    RemeshedVolume volume(1.0);
    IMeshVolume* list[] = {&volume};
    EXPECT_EQ(qorVolumeMesherAdaptor::reTetMesh(1, list), 0);
    EXPECT_EQ(volume.checks, 0);
    host.meshOptions.clearCalls();
    qorVolumeMesherOptions::getInstance()->getVolumeRemeshState();
    EXPECT_EQ(host.meshOptions.calls("queryReTetVolumeOption"), 1);
}

// The factor a volume records is applied to its element size and answered
// by the mesh query.
TEST_F(TetRequestTest, TheReductionFactorIsAppliedToTheVolumesSize)
{
    host.meshVolume.on_queryElementSize = [](int, double* size) {
        *size = 2.0;
        return 0;
    };
    IMeshVolume* volume = box();
    double size = 0.0;
    volume->queryElementSize(&size);
    EXPECT_DOUBLE_EQ(size, 2.0);
    EXPECT_DOUBLE_EQ(CMeshDataQuery::getInstance()->getVolElemSizeReductionFactor(boxId()), 1.0);
    volume->setElementSizeReductionFactor(0.7);
    volume->queryElementSize(&size);
    EXPECT_DOUBLE_EQ(size, 1.4);
    EXPECT_DOUBLE_EQ(volume->queryElemSizeReductionFactor(), 0.7);
    EXPECT_EQ(volume->queryElemSizeReductionCount(), 1);
    EXPECT_DOUBLE_EQ(CMeshDataQuery::getInstance()->getVolElemSizeReductionFactor(boxId()), 0.7);
}

// ---- mid-nodes ----

TEST_F(TetRequestTest, ALinearRequestSkipsTheMidNodes)
{
    IMeshVolume* list[] = {box()};
    ASSERT_NE(list[0], nullptr);
    EXPECT_EQ(qorVolumeMesherAdaptor::generateMidnodes(1, list, true), 0);
    EXPECT_EQ(qorVolumeMesherAdaptor::generateMidnodes(0, list, true), 0);
    EXPECT_EQ(qorVolumeMesherAdaptor::generateMidnodes(1, nullptr, true), 0);
    EXPECT_TRUE(qorVolumeMesherAdaptor::midnodeFacesAreValid(list[0]));
}

// A second-order volume whose skin is not meshed yet has nothing to raise.
TEST_F(TetRequestTest, MidNodesOfAnUnmeshedVolumeAreNothingToDo)
{
    host.meshVolume.on_queryElementOrder = [](int) { return 2; };
    IMeshVolume* list[] = {box()};
    ASSERT_NE(list[0], nullptr);
    ASSERT_EQ(list[0]->queryElementOrder(), 2);
    EXPECT_EQ(tetRequestCodeOf([&] { return qorVolumeMesherAdaptor::generateMidnodes(1, list, true); }), 0);
    EXPECT_EQ(list[0]->queryNumElements(), 0);
}

// ---- what a request leaves behind ----

// The host aborts while the skin is meshed: the volume list, channel 1
// and both driver singletons are released before the abort goes on.
TEST_F(TetRequestTest, AnAbortReleasesTheRequestBeforeItGoesOn)
{
    host.debug.abortRequested = true;
    int ids[] = {boxId()};
    EXPECT_EQ(tetRequestCodeOf([&] { return qorVolumeMesherAdaptor::tetMesh(1, ids); }), 27);
    EXPECT_FALSE(qorBoundaryLayerMesher::hasInstance());
    EXPECT_FALSE(qorHybridHexMesher::hasInstance());
    EXPECT_EQ(qorLogFile(1), nullptr);
}

// A request left the element faces on; the next one switches them off,
// whatever its answer.
TEST_F(TetRequestTest, ElementFacesAreOffAfterARequest)
{
    qorVolumeMesherOptions::getInstance()->setElementFaceSwitchOn();
    box()->setVolumeStatus(89);
    int ids[] = {boxId()};
    EXPECT_NE(tetRequestCodeOf([&] { return qorVolumeMesherAdaptor::tetMesh(1, ids); }), 0);
    EXPECT_FALSE(qorVolumeMesherOptions::getInstance()->isElementFaceSwitchOn());
    EXPECT_FALSE(qorBoundaryLayerMesher::hasInstance());
    EXPECT_FALSE(qorHybridHexMesher::hasInstance());
}

}  // namespace
