// The progress monitor: texts and records sent to the reference host's
// debug support, the task filter, percent clamps and the time slots.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "../fem/FemTestDoubles.h"
#include "ReferenceHost.h"
#include "qorMeshToolFactory.h"
#include "qorProgressMonitor.h"
#include "qorServices.h"

namespace {

// Spends a little processor time so that a timed interval is not empty.
void burn()
{
    // Volatile makes each store count, so the compiler can't drop a loop whose result nobody
    // reads.
    volatile double dSink = 0.0;
    for (int i = 0; i < 200000; ++i) {
        dSink = dSink + std::sqrt(static_cast<double>(i));
    }
}

// One reportProgress call, with the five values copied out of the pointers the host receives.
struct ProgressRecord {
    int iTask;
    int iEntity;
    int iKind;
    int iMessage;
    double dPercent;
};

// Watches two outputs of the monitor side by side: the texts, collected by the reference host, and
// the numeric records, collected by the callback set in SetUp(). They are checked separately
// because the task filter, the mutes and some reports affect them differently.
class ProgressMonitorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset();
        m_zServices = m_zHost.services();
        qorServices::set(&m_zServices);
        // The arguments arrive as untyped pointers, so the casts must match the order and types
        // sent: four ints, then a double. The values are copied at once, so a record doesn't
        // depend on the pointers after the call.
        m_zHost.debug.on_reportProgress = [this](void* a, void* b, void* c, void* d, void* e) {
            m_zRecords.push_back({*static_cast<int*>(a), *static_cast<int*>(b), *static_cast<int*>(c),
                                  *static_cast<int*>(d), *static_cast<double*>(e)});
            return 0;
        };
        // Fetched after reset(), because a pointer taken before the instances are deleted would
        // dangle.
        m_pzMonitor = qorMeshToolFactory::getInstance()->getProgressMonitor();
        // A fatal failure in SetUp() makes googletest skip the test body, so the tests can use the
        // pointer without checking it.
        ASSERT_NE(m_pzMonitor, nullptr);
    }
    void TearDown() override { reset(); }
    static void reset()
    {
        qorProgressMonitor::deleteInstance();
        qorMeshToolFactory::deleteInstance();
        qorServices::clear();
    }
    // A reference to the live list, so later calls see new texts. Tests that check for silence
    // therefore save the size first.
    const std::vector<std::string>& texts() const { return m_zHost.debug.progressTexts; }

    qorhost::ReferenceHost m_zHost;
    TYX::CaeQor::MeshGeomSupportServices m_zServices;
    std::vector<ProgressRecord> m_zRecords;
    qorProgressMonitor* m_pzMonitor = nullptr;
};

TEST_F(ProgressMonitorTest, IntervalAssignmentThreeOfSix)
{
    m_pzMonitor->setCurrentTask(8);
    m_pzMonitor->setFaceCount(6);
    m_pzMonitor->setSecondFaceCount(6);
    // Three of six faces are done. The text says 10 while the record carries 5.0, so the two
    // outputs are checked on their own.
    m_pzMonitor->reportFaceMeshingById(6, 3, 12);
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_EQ(texts()[0], "Task::Assigning Element Intervals, Status::Percent complete 10 ...");
    ASSERT_EQ(m_zRecords.size(), 1u);
    EXPECT_EQ(m_zRecords[0].iTask, 4);
    EXPECT_EQ(m_zRecords[0].iEntity, 12);
    EXPECT_EQ(m_zRecords[0].iKind, 1);
    EXPECT_EQ(m_zRecords[0].iMessage, 144);
    EXPECT_DOUBLE_EQ(m_zRecords[0].dPercent, 5.0);
}

TEST_F(ProgressMonitorTest, SampleAndFinalMeshingTexts)
{
    m_pzMonitor->setFaceCount(4);
    m_pzMonitor->setSecondFaceCount(4);
    m_pzMonitor->setBasePercent(10.0);
    // The base percent is added to a share of 45: 45 * 2 / 4 + 10 = 32.5. The record keeps the
    // fraction and the text cuts it to 32. With base 10 the text says Sample, with 55 below it
    // says Final.
    m_pzMonitor->reportFaceMeshingById(4, 2, 7);
    m_pzMonitor->setBasePercent(55.0);
    // 45 * 4 / 4 + 55 gives exactly 100.
    m_pzMonitor->reportFaceMeshingById(4, 4, 8);
    m_pzMonitor->setCurrentTask(26);
    // Tasks 26 and 27 replace the text by one without face or percent, but a record still goes out
    // for each, hence four records in all.
    m_pzMonitor->reportFaceMeshingById(4, 1, 9);
    m_pzMonitor->setCurrentTask(27);
    m_pzMonitor->reportFaceMeshingById(4, 1, 9);
    ASSERT_EQ(texts().size(), 4u);
    EXPECT_EQ(texts()[0], "Task::Sample Meshing Surfaces, Entity::Face Tag =7 , Status::Percent complete 32 ...");
    EXPECT_EQ(texts()[1], "Task::Final Meshing Surfaces, Entity::Face Tag =8 , Status::Percent complete 100 ...");
    EXPECT_EQ(texts()[2], "Task::Smart Boundary Seeding ...");
    EXPECT_EQ(texts()[3], "Task::Multiblock Decomposing ...");
    ASSERT_EQ(m_zRecords.size(), 4u);
    EXPECT_DOUBLE_EQ(m_zRecords[0].dPercent, 45.0 * 2 / 4 + 10.0);
    EXPECT_DOUBLE_EQ(m_zRecords[1].dPercent, 100.0);
}

TEST_F(ProgressMonitorTest, FaceMeshingDenominators)
{
    // No second count: first + third; nothing at all without counts.
    m_pzMonitor->reportFaceMeshingById(2, 1, 5);
    EXPECT_TRUE(texts().empty());
    m_pzMonitor->setFaceCount(3);
    m_pzMonitor->setThirdFaceCount(1);
    // The total is 3 + 1 = 4 from the counts and not the 2 passed as first argument, so the
    // percent is 45 * 2 / 4 = 22.5.
    m_pzMonitor->reportFaceMeshingById(2, 2, 5);
    ASSERT_EQ(m_zRecords.size(), 1u);
    EXPECT_DOUBLE_EQ(m_zRecords[0].dPercent, 45.0 * 2 / 4);
    // A zero first argument stops the report even though the counts are set.
    m_pzMonitor->reportFaceMeshingById(0, 1, 5);
    EXPECT_EQ(m_zRecords.size(), 1u);
}

TEST_F(ProgressMonitorTest, TaskFilterKeepsTheFirstAndStillSendsTexts)
{
    m_pzMonitor->setActiveTaskFilter(44);
    // The second filter is ignored while the first one is in force; the rejected report for task
    // 45 below proves it.
    m_pzMonitor->setActiveTaskFilter(45);
    m_pzMonitor->setFaceCount(2);
    m_pzMonitor->setSecondFaceCount(2);
    // The filter holds back only the record, because this task isn't 44. The text is still sent.
    m_pzMonitor->reportFaceMeshingById(2, 1, 3);
    EXPECT_EQ(texts().size(), 1u);
    EXPECT_TRUE(m_zRecords.empty());
    m_pzMonitor->reportTrayMeshing(44, 50.0);
    ASSERT_EQ(m_zRecords.size(), 1u);
    EXPECT_EQ(m_zRecords[0].iTask, 44);
    EXPECT_EQ(texts().back(), "Task::Build Tray Meshing, Status::Percent complete 50 ...");
    m_pzMonitor->reportPercent(45, 10.0);
    EXPECT_EQ(m_zRecords.size(), 1u);

    // A reset clears the filter.
    m_pzMonitor->reset();
    m_pzMonitor->reportPercent(45, 10.0);
    EXPECT_EQ(m_zRecords.size(), 2u);
}

TEST_F(ProgressMonitorTest, PercentClamps)
{
    // NaN is expected to end at 100 and not at 0. Comparisons such as < and > are false for NaN,
    // so rewriting the clamp with the opposite test could let it through. The last case shows that
    // the record keeps 42.7 while the text is cut to 42.
    const struct {
        double dGiven;
        double dSent;
        const char* psText;
    } azCases[] = {
        {150.0, 100.0, "Status::Percent complete 100 ..."},
        {-5.0, 0.0, "Status::Percent complete 0 ..."},
        {std::numeric_limits<double>::quiet_NaN(), 100.0, "Status::Percent complete 100 ..."},
        {42.7, 42.7, "Status::Percent complete 42 ..."},
    };
    for (const auto& zCase : azCases) {
        // Only the records are cleared. The host's texts keep growing, so the text is checked
        // through back().
        m_zRecords.clear();
        qorProgressMonitor::reportPercent(60, zCase.dGiven);
        ASSERT_EQ(m_zRecords.size(), 1u);
        EXPECT_EQ(m_zRecords[0].iTask, 60);
        EXPECT_DOUBLE_EQ(m_zRecords[0].dPercent, zCase.dSent);
        EXPECT_EQ(texts().back(), zCase.psText);
    }
    m_zRecords.clear();
    m_pzMonitor->reportTrayMeshing(44, 250.0);
    // at() throws when nothing was recorded, which fails the test where operator[] would be
    // undefined.
    EXPECT_DOUBLE_EQ(m_zRecords.at(0).dPercent, 100.0);
    // The other reports send their percent as given.
    m_zRecords.clear();
    m_pzMonitor->reportMidnodeGeneration(150.0);
    m_pzMonitor->reportPartitioning(-3.0);
    EXPECT_DOUBLE_EQ(m_zRecords.at(0).dPercent, 150.0);
    EXPECT_DOUBLE_EQ(m_zRecords.at(1).dPercent, -3.0);
}

TEST_F(ProgressMonitorTest, StepReports)
{
    // The argument is a step number and not a percent: step 3 gives 75, and for volume meshing
    // below step 2 gives 40.
    m_pzMonitor->reportThickenMesh(3);
    EXPECT_EQ(texts().back(), "Task::Thicken Mesh, Status::Percent complete 75 ...");
    EXPECT_DOUBLE_EQ(m_zRecords.back().dPercent, 75.0);
    EXPECT_EQ(m_zRecords.back().iTask, 29);
    m_pzMonitor->reportVolumeMeshing(2);
    EXPECT_EQ(texts().back(), "Task::Volume Meshing, Status::Percent complete 40 ...");
    EXPECT_EQ(m_zRecords.back().iTask, 11);
    EXPECT_EQ(m_zRecords.back().iEntity, 1);
    EXPECT_EQ(m_zRecords.back().iMessage, 146);
    const std::size_t uTexts = texts().size();
    m_pzMonitor->reportRemeshFailedFaces();
    m_pzMonitor->reportPercent28(12.0);
    EXPECT_EQ(texts().size(), uTexts) << "these reports send no text";
    // The last record comes from reportPercent28(), so a report without text still sends its
    // record.
    EXPECT_EQ(m_zRecords.back().iTask, 28);
}

TEST_F(ProgressMonitorTest, VolumeLoadingMutesFaceLoadingUntilReset)
{
    m_pzMonitor->reportLoadingFacesById(4, 1, 30);
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_EQ(texts()[0], "Task::Loading Faces - Face YB-Id = 30 , Status::Percent complete 25 ...");
    // From here on face loading is muted: the next reportLoadingFacesById() adds no text, although
    // its arguments would be valid.
    m_pzMonitor->reportLoadingVolumeById(2, 1, 31);
    EXPECT_EQ(texts().back(), "Task::Loading Volume - Face YB-Id = 31 , Status::Percent complete 50 ...");
    const std::size_t uTexts = texts().size();
    m_pzMonitor->reportLoadingFacesById(4, 2, 30);
    EXPECT_EQ(texts().size(), uTexts);
    // A volume report with no faces still marks volume loading.
    m_pzMonitor->reset();
    m_pzMonitor->reportLoadingVolumeById(0, 1, 31);
    m_pzMonitor->reportLoadingFacesById(4, 2, 30);
    // Neither call added a text. The volume report has a face total of zero and the face report is
    // muted by it.
    EXPECT_EQ(texts().size(), uTexts);
    // The next run loads faces again.
    m_pzMonitor->reset();
    m_pzMonitor->reportLoadingFacesById(4, 2, 30);
    EXPECT_EQ(texts().size(), uTexts + 1);
    // A total of zero sends nothing, even with loading no longer muted.
    m_pzMonitor->reportLoadingFacesById(0, 2, 30);
    EXPECT_EQ(texts().size(), uTexts + 1);
}

TEST_F(ProgressMonitorTest, FaceReportsUseTheFaceHostId)
{
    // The reports must carry 77, the second constructor argument, and not 3.
    fem_test::FakeMeshFace zFace(3, 77);
    m_pzMonitor->reportLoadingFaces(2, 1, &zFace);
    // A null face is skipped, so only the first call leaves a text.
    m_pzMonitor->reportLoadingFaces(2, 1, nullptr);
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_EQ(texts()[0], "Task::Loading Faces - Face YB-Id = 77 , Status::Percent complete 50 ...");
    EXPECT_EQ(m_zRecords.at(0).iEntity, 77);
    EXPECT_EQ(m_zRecords.at(0).iMessage, 141);

    m_pzMonitor->setFaceCount(1);
    m_pzMonitor->setSecondFaceCount(1);
    // 45 * 1 / 1 + 55 gives the 100 expected below.
    m_pzMonitor->setBasePercent(55.0);
    m_pzMonitor->reportFaceMeshing(1, 1, &zFace);
    m_pzMonitor->reportFaceMeshing(1, 1, nullptr);
    ASSERT_EQ(texts().size(), 2u);
    EXPECT_EQ(texts()[1], "Task::Final Meshing Surfaces, Entity::Face Tag =77 , Status::Percent complete 100 ...");

    // A volume report marks volume loading even when it cannot send.
    m_pzMonitor->reportLoadingVolume(nullptr, 1, &zFace);
    // The face is valid, so the missing text is due only to the mute set by the volume report with
    // the null volume.
    m_pzMonitor->reportLoadingFaces(2, 2, &zFace);
    EXPECT_EQ(texts().size(), 2u);

    // The percentage counts the faces of the volume.
    struct VolumeOfFourFaces : fem_test::FakeMeshVolume {
        using fem_test::FakeMeshVolume::FakeMeshVolume;
        // Fixes the total at four, so face 3 gives 75 percent.
        int queryNumFaces() const override { return 4; }
    } zVolume(1, 9);
    m_pzMonitor->reportLoadingVolume(&zVolume, 3, &zFace);
    ASSERT_EQ(texts().size(), 3u);
    EXPECT_EQ(texts()[2], "Task::Loading Volume - Face YB-Id = 77 , Status::Percent complete 75 ...");
    EXPECT_DOUBLE_EQ(m_zRecords.back().dPercent, 75.0);
}

TEST_F(ProgressMonitorTest, NoDebugSupportSendsNothing)
{
    // The monitor was fetched while the services were installed. Sending nothing now means it must
    // not go on using a debug support found earlier. The host still has its callback, so a stray
    // record would be seen.
    qorServices::clear();
    m_pzMonitor->reportThickenMesh(1);
    qorProgressMonitor::reportPercent(60, 5.0);
    EXPECT_TRUE(texts().empty());
    EXPECT_TRUE(m_zRecords.empty());
}

TEST_F(ProgressMonitorTest, TimeSlots)
{
    // An exact comparison with 0.0 is right here, since a slot that was never timed has had
    // nothing added to it.
    EXPECT_EQ(m_pzMonitor->getAccumulatedTime(5), 0.0);
    m_pzMonitor->startTimer(5);
    burn();
    m_pzMonitor->stopTimer(5);
    const double dFirst = m_pzMonitor->getAccumulatedTime(5);
    EXPECT_GT(dFirst, 0.0);
    m_pzMonitor->startTimer(5);
    m_pzMonitor->stopTimer(5);
    // The second interval has no burn() and may measure as zero, so the check allows equality. It
    // shows that a slot adds up its intervals and doesn't start over.
    EXPECT_GE(m_pzMonitor->getAccumulatedTime(5), dFirst);

    for (int iWhich : {0, 1, 2}) {
        m_pzMonitor->startGeometryQueryTimer(iWhich);
        burn();
        m_pzMonitor->stopGeometryQueryTimer(iWhich);
    }
    EXPECT_GT(m_pzMonitor->getAccumulatedTime(36), 0.0);
    EXPECT_GT(m_pzMonitor->getAccumulatedTime(37), 0.0);

    // A stop without a start adds nothing.
    m_pzMonitor->stopTimer(20);
    EXPECT_EQ(m_pzMonitor->getAccumulatedTime(20), 0.0);

    // Time is put into each slot first; otherwise the zeros after the clear would prove nothing.
    for (int iSlot : {38, 43, 58, 61, 62}) {
        m_pzMonitor->startTimer(iSlot);
        burn();
        m_pzMonitor->stopTimer(iSlot);
        EXPECT_GT(m_pzMonitor->getAccumulatedTime(iSlot), 0.0) << iSlot;
    }
    m_pzMonitor->clearSurfaceMeshingTimes();
    for (int iSlot : {38, 43, 58, 61, 62}) {
        EXPECT_EQ(m_pzMonitor->getAccumulatedTime(iSlot), 0.0) << iSlot;
    }
    // Slot 5 isn't among the surface meshing times, so it keeps its time until the full reset()
    // below.
    EXPECT_EQ(m_pzMonitor->getAccumulatedTime(5) > 0.0, true);
    m_pzMonitor->reset();
    EXPECT_EQ(m_pzMonitor->getAccumulatedTime(5), 0.0);
}

}  // namespace
