// The adaptive remesh entries over the reference box: qorAdaptiveRemesh as
// a host calls it (faces without a mesh, meshed faces, unknown and repeated
// ids), and the volume-skin entry with the failed-flatten check switched on
// and off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BackgroundMeshHost.h"
#include "CFeWorkSpace.h"
#include "CMeshGeomFactory.h"
#include "IMeshFace.h"
#include "IMeshVolume.h"
#include "ReportCaptureTestBase.h"
#include "qorOptionCache.h"
#include "qorSurfaceMesherAdaptor.h"

namespace {

using qorhost::ReferenceGeometry;

class AdaptiveRemeshBoxTest : public qorhost::BackgroundMeshHostTest {
protected:
    void SetUp() override { unsetenv("QOR_STOP_FAIL_FLATTEN"); }
    void TearDown() override
    {
        unsetenv("QOR_STOP_FAIL_FLATTEN");
        qorhost::BackgroundMeshHostTest::TearDown();
    }

    int fatalCount(int code, int id = -1) const
    {
        const auto& errors = host.errorHandler.fatalErrors;
        return static_cast<int>(std::count_if(errors.begin(), errors.end(), [&](const qorhost::HostErrorReport& r) {
            return r.code == code && (id < 0 || (r.entityId == id && r.entityKind == 1));
        }));
    }
};

}  // namespace

// Faces that hold no mesh are each reported with 233 and dropped; with none
// left the request answers 229 (reported once).
TEST_F(AdaptiveRemeshBoxTest, FacesWithoutAMeshGiveOne233EachAnd229)
{
    ASSERT_EQ(start(ReferenceGeometry::boxVolume(), 0.5), 0);
    std::vector<int> ids = hostFaceIds();
    ASSERT_EQ(qorAdaptiveRemesh(static_cast<int>(ids.size()), ids.data()), 229);
    for (int id : ids)
        EXPECT_EQ(fatalCount(233, id), 1) << "face " << id;
    EXPECT_EQ(fatalCount(229), 1);
}

// Ids naming no face, and a face named twice, change nothing of that.
TEST_F(AdaptiveRemeshBoxTest, UnknownAndRepeatedIdsAreDropped)
{
    ASSERT_EQ(start(ReferenceGeometry::boxVolume(), 0.5), 0);
    const std::vector<int> all = hostFaceIds();
    std::vector<int> ids = {987654, -3, all[0], all[0]};
    ASSERT_EQ(qorAdaptiveRemesh(static_cast<int>(ids.size()), ids.data()), 229);
    EXPECT_EQ(fatalCount(233, all[0]), 1);
    EXPECT_EQ(fatalCount(233), 1);
    EXPECT_EQ(qorAdaptiveRemesh(0, nullptr), 229);
    // The flat layer refuses a count without its array.
    EXPECT_EQ(qorAdaptiveRemesh(4, nullptr), 111);
}

// Meshed faces reach the adaptive remesher: without analysis values the
// local element modification runs over them.
TEST_F(AdaptiveRemeshBoxTest, AMeshedFaceReachesTheRemesher)
{
    ASSERT_EQ(start(ReferenceGeometry::boxVolume(), 0.5), 0);
    ASSERT_EQ(meshAllFaces(), 0);
    std::vector<int> ids = hostFaceIds();
    EXPECT_EQ(qorAdaptiveRemesh(2, ids.data()), 0);
    EXPECT_EQ(qorQueryAdaptiveRemeshMethodUsed(), 1);
    EXPECT_EQ(fatalCount(233), 0);
    EXPECT_EQ(fatalCount(229), 0);
}

// The volume skin: with QOR_STOP_FAIL_FLATTEN set, a volume whose faces
// failed to flatten (and fail again) gets status 89 and nothing is
// remeshed (result 0, no face reported); without it the check passes and
// the unmeshed skin goes to the remesh, which finds no mesh (229).
TEST_F(AdaptiveRemeshBoxTest, TheFlattenCheckOfTheVolumeSkinNeedsItsSwitch)
{
    ASSERT_EQ(start(ReferenceGeometry::boxVolume(), 0.5), 0);
    int volumeId = model.volumes().front().id;
    for (const char* stop : std::vector<const char*>{"1", nullptr}) {
        SCOPED_TRACE(stop ? "switch set" : "switch unset");
        if (stop)
            setenv("QOR_STOP_FAIL_FLATTEN", stop, 1);
        else
            unsetenv("QOR_STOP_FAIL_FLATTEN");
        IMeshVolume* volume = CMeshGeomFactory::getInstance()->getMeshVolume(volumeId, 0);
        ASSERT_NE(volume, nullptr);
        volume->setVolumeStatus(0);
        for (IMeshFace* face : volume->getFaceVector())
            face->setMeshState(14);
        host.errorHandler.fatalErrors.clear();
        const int result = qorSurfaceMesherAdaptor::adaptiveRemeshVolumeSkin(1, &volumeId);
        if (stop) {
            EXPECT_TRUE(qorSurfaceMesherAdaptor::checkFailedToFlattenFaces(volume));
            EXPECT_EQ(result, 0);
            EXPECT_EQ(volume->queryVolumeStatus(), 89);
            EXPECT_EQ(fatalCount(229), 0);
            EXPECT_EQ(fatalCount(233), 0);
        } else {
            EXPECT_FALSE(qorSurfaceMesherAdaptor::checkFailedToFlattenFaces(volume));
            EXPECT_EQ(result, 229);
            EXPECT_NE(volume->queryVolumeStatus(), 89);
            EXPECT_EQ(fatalCount(233), 6);
        }
    }
    // No volume at all.
    int unknown = -5;
    EXPECT_EQ(qorSurfaceMesherAdaptor::adaptiveRemeshVolumeSkin(1, &unknown), 88);
    EXPECT_EQ(qorSurfaceMesherAdaptor::adaptiveRemeshVolumeSkin(0, nullptr), 88);
}

namespace {
class AdaptiveRemeshReportTest : public ReportCaptureTest<AdaptiveRemeshBoxTest> {};
}  // namespace

// In a fresh database the run's report opens with the option report, which
// shows the adaptive run's size control (3) and beta shock threshold (1.3);
// the host's size control is in force again afterwards.  A database whose
// run state is set writes no option report.
TEST_F(AdaptiveRemeshReportTest, AFreshDatabaseOpensTheReportWithTheAdaptiveOptions)
{
    ASSERT_EQ(start(ReferenceGeometry::boxVolume(), 0.5), 0);
    const int hostSizeControl = qorOptionCache::getSizeControlOption();
    std::vector<int> ids = hostFaceIds();
    ASSERT_EQ(qorAdaptiveRemesh(static_cast<int>(ids.size()), ids.data()), 229);
    const std::string fresh = channel1();
    EXPECT_NE(fresh.find("Beta Shock Correction Threshold  = 1.3 \n"), std::string::npos) << fresh;
    EXPECT_NE(fresh.find("Mesher Option "), std::string::npos);
    EXPECT_EQ(qorOptionCache::getSizeControlOption(), hostSizeControl);

    CFeWorkSpace::getInstance()->setRunState(1);
    ASSERT_EQ(qorAdaptiveRemesh(static_cast<int>(ids.size()), ids.data()), 229);
    const char* name = qorLogFileName(1);
    const std::string later = name && std::filesystem::exists(name) ? channel1() : std::string();
    EXPECT_EQ(later.find("Mesher Option "), std::string::npos) << later;
}
