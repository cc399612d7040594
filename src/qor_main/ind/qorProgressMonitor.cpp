/*
 * Turns the steps of a long run into progress messages and adds up the time spent in numbered
 * phases. The report methods work out a percentage and a text, and all of them hand over to send,
 * which passes the text on and applies the task filter to the numeric record. Face meshing reports
 * also depend on the current task, base percent and face counts, which the caller must set
 * beforehand. Timer slots are independent of the reports, and a slot's total grows with each start
 * and stop pair until it is cleared.
 */
#include "qorProgressMonitor.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "IMeshFace.h"
#include "IMeshVolume.h"
#include "qorDebugWrappers.h"
#include "qor_error.h"

namespace {

qorProgressMonitor* g_pzMonitor = nullptr;

// Percent clamp of the tray and generic reports: below 100 (NaN gives 100),
// and 0 unless positive.
double clampPercent(double percent)
{
    const double dValue = percent < 100.0 ? percent : 100.0;
    return dValue > 0.0 ? dValue : 0.0;
}

}  // namespace

// The pointer is published only after reset has succeeded, so callers never get a monitor without
// its slots and timers. On failure the result is null and the next call tries again.
qorProgressMonitor* qorProgressMonitor::getInstance()
{
    if (g_pzMonitor == nullptr) {
        qorProgressMonitor* pzMonitor = new (std::nothrow) qorProgressMonitor();
        if (pzMonitor == nullptr) {
            return nullptr;
        }
        // reset allocates the time table and the timers and may throw; the exception is turned
        // into a null result here.
        try {
            pzMonitor->reset();
        } catch (...) {
            delete pzMonitor;
            return nullptr;
        }
        g_pzMonitor = pzMonitor;
    }
    return g_pzMonitor;
}

// Pointers handed out earlier become invalid; a later getInstance builds a new monitor with zero
// totals.
void qorProgressMonitor::deleteInstance()
{
    qorProgressMonitor* pzMonitor = g_pzMonitor;
    g_pzMonitor = nullptr;
    delete pzMonitor;
}

// The three face counts are not touched and keep their values into the next run until they are set
// again. A timer still running is replaced, so its unfinished stretch is lost.
void qorProgressMonitor::reset()
{
    m_iCurrentTask = 0;
    m_iTaskFilter = 0;
    m_dBasePercent = 0.0;
    // A new run loads faces again: without this, one volume run would mute
    // the face-loading progress for the rest of the driver's life.
    m_iVolumeLoading = 0;
    m_zTimes.assign(kNumSlots, 0.0);
    m_zTimers.resize(kNumSlots);
    for (auto& pzTimer : m_zTimers) {
        pzTimer = std::make_unique<TYX::CaeUtils::Timer>();
    }
}

void qorProgressMonitor::setActiveTaskFilter(int task)
{
    // Zero means no filter, so passing 0 leaves the place free for a later task.
    if (m_iTaskFilter == 0) {
        m_iTaskFilter = task;
    }
}

void qorProgressMonitor::startTimer(int slot)
{
    if (slot < 0 || slot >= static_cast<int>(m_zTimers.size()) || !m_zTimers[slot]) {
        return;
    }
    m_zTimers[slot]->Reset();
    m_zTimers[slot]->Start();
}

void qorProgressMonitor::stopTimer(int slot)
{
    if (slot < 0 || slot >= static_cast<int>(m_zTimers.size()) || !m_zTimers[slot]) {
        return;
    }
    TYX::CaeUtils::Timer& zTimer = *m_zTimers[slot];
    zTimer.Stop();
    // The stretch is added to the slot's total, so two stretches of 2 and 3 give 5.
    m_zTimes[slot] += zTimer.GetTime();
    zTimer.Reset();
}

// Maps 0 to slot 36 and 1 to slot 37; other values are ignored. The stop method must use the same
// pairing.
void qorProgressMonitor::startGeometryQueryTimer(int which)
{
    if (which == 0) {
        startTimer(36);
    } else if (which == 1) {
        startTimer(37);
    }
}

void qorProgressMonitor::stopGeometryQueryTimer(int which)
{
    if (which == 0) {
        stopTimer(36);
    } else if (which == 1) {
        stopTimer(37);
    }
}

double qorProgressMonitor::getAccumulatedTime(int slot) const
{
    if (slot < 0 || slot >= static_cast<int>(m_zTimes.size())) {
        return 0.0;
    }
    return m_zTimes[slot];
}

// Zeroes the totals only; a timer running in one of these slots carries on and adds its stretch
// when stopped. The indices are unchecked and rely on reset having sized the table.
void qorProgressMonitor::clearSurfaceMeshingTimes()
{
    for (int iSlot : {38, 39, 40, 41, 42, 43, 58, 61, 62}) {
        m_zTimes[iSlot] = 0.0;
    }
}

// The text goes out whatever the filter says; only the numeric record is held back when a filter
// is set and names another task. A null text sends the record alone.
void qorProgressMonitor::send(const char* text, int task, int entity, int kind, int message, double percent)
{
    if (text != nullptr) {
        qorDebugWriteProgressText(text);
    }
    if (m_iTaskFilter == 0 || m_iTaskFilter == task) {
        qorDebugReportProgress(&task, &entity, &kind, &message, &percent);
    }
}

void qorProgressMonitor::reportLoadingFaces(int total, int index, IMeshFace* face)
{
    if (face == nullptr) {
        return;
    }
    reportLoadingFacesById(total, index, face->queryAppId());
}

void qorProgressMonitor::reportLoadingFacesById(int total, int index, int faceHostId)
{
    // A total of 0 would divide by zero, and once a volume has started loading its own reports
    // replace these.
    if (total == 0 || m_iVolumeLoading != 0) {
        return;
    }
    // The factor 100.0 forces floating-point division: face 1 of 3 gives 33.33 in the record and,
    // cut to an integer, 33 in the text.
    const double dPercent = index * 100.0 / total;
    char acText[256];
    std::snprintf(acText, sizeof acText,
                  "Task::Loading Faces - Face YB-Id = %d , Status::Percent complete %d ...", faceHostId,
                  static_cast<int>(dPercent));
    send(acText, 3, faceHostId, 1, 141, dPercent);
}

void qorProgressMonitor::reportLoadingVolume(IMeshVolume* volume, int index, IMeshFace* face)
{
    // Set before the null check, so even a call without a volume or face silences the face-loading
    // reports until reset.
    m_iVolumeLoading = 1;
    if (volume == nullptr || face == nullptr) {
        return;
    }
    reportLoadingVolumeById(volume->queryNumFaces(), index, face->queryAppId());
}

void qorProgressMonitor::reportLoadingVolumeById(int numVolumeFaces, int index, int faceHostId)
{
    m_iVolumeLoading = 1;
    if (numVolumeFaces == 0) {
        return;
    }
    const double dPercent = index * 100.0 / numVolumeFaces;
    char acText[256];
    std::snprintf(acText, sizeof acText,
                  "Task::Loading Volume - Face YB-Id = %d , Status::Percent complete %d ...", faceHostId,
                  static_cast<int>(dPercent));
    send(acText, 3, faceHostId, 1, 141, dPercent);
}

void qorProgressMonitor::reportFaceMeshing(int count, int index, IMeshFace* face)
{
    if (face == nullptr) {
        return;
    }
    reportFaceMeshingById(count, index, face->queryAppId());
}

// Reports the share of faces done under task 4, whatever the current task is. The current task
// selects the formula and the wording, and nothing is sent while count or the denominator is not
// positive.
void qorProgressMonitor::reportFaceMeshingById(int count, int index, int faceAppId)
{
    int iDenominator = 0;
    // The first face count is used while no second count is set; once there is one, it takes over
    // except in task 8. The third count is added in both cases outside that task's own branch.
    if (m_iSecondFaceCount <= 0 && m_iFaceCount > 0) {
        iDenominator = m_iFaceCount + m_iThirdFaceCount;
    } else if (m_iCurrentTask == 8) {
        iDenominator = m_iFaceCount;
    } else {
        iDenominator = m_iSecondFaceCount + m_iThirdFaceCount;
    }
    if (count <= 0 || iDenominator <= 0) {
        return;
    }
    char acText[256];
    double dPercent = 0.0;
    if (m_iCurrentTask == 8) {
        // Interval assignment fills the first 10 percent: index 3 of 4 gives 7.5. The denominator
        // serves only as a guard here.
        dPercent = static_cast<double>(index) / count * 10.0;
        std::snprintf(acText, sizeof acText,
                      "Task::Assigning Element Intervals, Status::Percent complete %d ...", 10);
    } else {
        // Each pass adds up to 45 percent on top of its base. With base 10, count 20, denominator
        // 20 and index 10 this is 22.5 + 10 = 32.5.
        dPercent = 45.0 * index / iDenominator + m_dBasePercent * count / iDenominator;
        if (m_iCurrentTask == 26) {
            std::snprintf(acText, sizeof acText, "Task::Smart Boundary Seeding ...");
        } else if (m_iCurrentTask == 27) {
            std::snprintf(acText, sizeof acText, "Task::Multiblock Decomposing ...");
        } else if (m_dBasePercent == 10.0) {
            // A base of exactly 10.0 marks the sample pass, so a caller changing that base also
            // changes this wording.
            std::snprintf(acText, sizeof acText,
                          "Task::Sample Meshing Surfaces, Entity::Face Tag =%d , Status::Percent complete %d ...",
                          faceAppId, static_cast<int>(dPercent));
        } else {
            std::snprintf(acText, sizeof acText,
                          "Task::Final Meshing Surfaces, Entity::Face Tag =%d , Status::Percent complete %d ...",
                          faceAppId, static_cast<int>(dPercent));
        }
    }
    send(acText, 4, faceAppId, 1, 144, dPercent);
}

void qorProgressMonitor::reportVolumeMeshing(int step)
{
    // Volume meshing counts in five steps, so step 2 reports 40; the step is not clamped.
    const double dPercent = step * 100.0 / 5.0;
    char acText[256];
    std::snprintf(acText, sizeof acText, "Task::Volume Meshing, Status::Percent complete %d ...",
                  static_cast<int>(dPercent));
    send(acText, 11, 1, 0, 146, dPercent);
}

void qorProgressMonitor::reportRemeshFailedFaces() { send(nullptr, 12, 0, 1, 144, 0.0); }

void qorProgressMonitor::reportMidnodeGeneration(double percent) { send(nullptr, 13, 0, 0, 148, percent); }

void qorProgressMonitor::reportPercent28(double percent) { send(nullptr, 28, 0, 0, 0, percent); }

void qorProgressMonitor::reportThickenMesh(int step)
{
    // Four steps make up the whole: step 3 gives 300 * 0.25 = 75.
    const double dPercent = step * 100 * 0.25;
    char acText[256];
    std::snprintf(acText, sizeof acText, "Task::Thicken Mesh, Status::Percent complete %d ...",
                  static_cast<int>(dPercent));
    send(acText, 29, 0, 0, 0, dPercent);
}

void qorProgressMonitor::reportPartitioning(double percent) { send(nullptr, 30, 0, 0, 0, percent); }

void qorProgressMonitor::reportTrayMeshing(int messageId, double percent)
{
    const double dPercent = clampPercent(percent);
    char acText[256];
    std::snprintf(acText, sizeof acText, "Task::Build Tray Meshing, Status::Percent complete %d ...",
                  static_cast<int>(dPercent));
    send(acText, 44, 1, 0, messageId, dPercent);
}

// Static, so callers need no monitor of their own. The task given here is still subject to the
// filter of the shared instance, which may hold back the record but not the text.
void qorProgressMonitor::reportPercent(int task, double percent)
{
    qorProgressMonitor* pzMonitor = getInstance();
    if (pzMonitor == nullptr) {
        return;
    }
    const double dPercent = clampPercent(percent);
    char acText[256];
    std::snprintf(acText, sizeof acText, "Status::Percent complete %d ...", static_cast<int>(dPercent));
    pzMonitor->send(acText, task, 0, 0, 0, dPercent);
}
