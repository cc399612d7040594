/*
 * Keeps a process-wide list of named step timers and writes two kinds of timing text: one line per
 * step timer, and a summary of the progress monitor's phase times. The first enabled start on an
 * empty slot creates a record, stores it in the slot and registers the slot's address; later
 * starts reuse that record. A report prints the records and resets them but does not delete them,
 * so slots stay usable between reports. Deleting the registry empties the slots, and the next
 * enabled start builds everything anew. The summary reads only the monitor and does not touch the
 * registry.
 */
#include "TimerFactory.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "qorDebugWrappers.h"
#include "qorMeshToolFactory.h"
#include "qorProgressMonitor.h"
#include "qorReportChannels.h"

namespace {

TimerFactory* g_pzTimerFactory = nullptr;

}  // namespace

// Created at the first call, and again at the first call after deleteInstance.
TimerFactory* TimerFactory::getInstance()
{
    if (g_pzTimerFactory == nullptr) {
        g_pzTimerFactory = new TimerFactory();
    }
    return g_pzTimerFactory;
}

// The global pointer is cleared before the delete, so it never refers to a registry being
// destroyed. Calling this with no registry does nothing.
void TimerFactory::deleteInstance()
{
    TimerFactory* pzFactory = g_pzTimerFactory;
    g_pzTimerFactory = nullptr;
    delete pzFactory;
}

// Writes through the registered slot addresses, so each slot variable must still exist when the
// registry is deleted. The next start then finds null and makes a new record instead of using a
// freed one.
TimerFactory::~TimerFactory()
{
    for (qorTimerRecord** ppzSlot : m_zSlots) {
        *ppzSlot = nullptr;
    }
    for (qorTimerRecord* pzRecord : m_zRecords) {
        delete pzRecord;
    }
}

// The registry keeps ownership of the returned record; callers must not delete it. Two calls with
// the same name make two separate records.
qorTimerRecord* TimerFactory::createTimer(const char* name)
{
    qorTimerRecord* pzRecord = new qorTimerRecord();
    std::memset(pzRecord->m_acName, 0, sizeof pzRecord->m_acName);
    if (name != nullptr) {
        // Copies at most 78 characters into the zeroed 80-byte array, so the name is always
        // terminated, even when strncpy cuts it.
        std::strncpy(pzRecord->m_acName, name, 78);
    }
    // Until the list holds the record nothing else owns it, so a failed push_back has to free it
    // here.
    try {
        m_zRecords.push_back(pzRecord);
    } catch (...) {
        delete pzRecord;
        throw;
    }
    return pzRecord;
}

// Stores the address of the slot, not its content. A record whose slot is not registered would
// leave that slot dangling after deleteInstance.
void TimerFactory::registerSlot(qorTimerRecord** slot)
{
    m_zSlots.push_back(slot);
}

void TimerFactory::report()
{
    qorDebugPrintText("*************Report Timing Information***************\n");
    for (const qorTimerRecord* pzRecord : m_zRecords) {
        const double dTime = pzRecord->m_zTimer.GetTime();
        // Leaves out timers with practically no time since the last reset: 0.000005 is skipped,
        // 0.00002 is printed.
        if (std::fabs(dTime) > 1e-5) {
            char acLine[128];
            // The longest usual line is 78 name characters, 5 for the arrow, 12 for the number and
            // 5 for the unit and newline, 100 in all, which fits the 128 bytes.
            std::snprintf(acLine, sizeof acLine, "%s --> %12.4E sec\n", pzRecord->m_acName, dTime);
            qorDebugPrintText(acLine);
        }
    }
    qorDebugPrintText("*************End Report Timing Information**********\n");
}

// Clears the times but keeps the records, because slots still point at them.
void TimerFactory::resetTimers()
{
    for (qorTimerRecord* pzRecord : m_zRecords) {
        pzRecord->m_zTimer.Reset();
    }
}

// Expects a non-null slot; qorDebugTimerStart checks that and the timing switch first. The start
// stamp is taken last, so creating the record is not counted in the step's time.
void qorDebugTimerStartEnabled(qorTimerRecord** slot, const char* name)
{
    if (*slot == nullptr) {
        TimerFactory* pzFactory = TimerFactory::getInstance();
        *slot = pzFactory->createTimer(name);
        pzFactory->registerSlot(slot);
    }
    (*slot)->m_zTimer.SetStartStamp(TYX::CaeUtils::Timer::Stamp());
}

void qorDebugTimerStopEnabled(qorTimerRecord* record) { record->m_zTimer.Stop(); }

void qorDebugReportTimers()
{
    if (!qorDebugTimingEnabled()) {
        return;
    }
    TimerFactory* pzFactory = TimerFactory::getInstance();
    // The reset must follow the report, so that each report covers only the time since the one
    // before.
    pzFactory->report();
    pzFactory->resetTimers();
}

namespace {

// Destination H: to the host when timing is on, and to channel 1.
void toHostAndLog(bool timing, const char* text)
{
    if (timing) {
        qorDebugPrintText(text);
    }
    qorLogWrite(1, text);
}

// The format must hold exactly one floating-point conversion, as value is the only argument
// passed. Text beyond 159 characters would be cut.
void lineH(bool timing, const char* format, double value)
{
    char acLine[160];
    std::snprintf(acLine, sizeof acLine, format, value);
    toHostAndLog(timing, acLine);
}

// Goes to channel 1 only, whatever the timing switch says.
void lineL(const char* format, double value)
{
    char acLine[160];
    std::snprintf(acLine, sizeof acLine, format, value);
    qorLogWrite(1, acLine);
}

}  // namespace

// Prints nothing when there is no tool factory or no monitor. Times are read by slot number, and a
// slot may feed both its own line and the total, so a change to a slot has to be made in both
// places.
void qorPrintPerformanceSummary()
{
    qorMeshToolFactory* pzFactory = qorMeshToolFactory::getInstance();
    if (pzFactory == nullptr) {
        return;
    }
    qorProgressMonitor* pzMonitor = pzFactory->getProgressMonitor();
    if (pzMonitor == nullptr) {
        return;
    }
    auto t = [pzMonitor](int slot) { return pzMonitor->getAccumulatedTime(slot); };
    // Read once, so that the whole summary goes to the same destinations.
    const bool bTiming = qorDebugTimingEnabled();

    toHostAndLog(bTiming, "============== P E R F O R M A N C E     S U M M A R Y ================ \n");
    lineH(bTiming, "###Time taken to load geometry and generate 2d domains = %g \n", t(3));
    lineH(bTiming, "###Time taken to assign element intervals              = %g \n", t(8));
    lineH(bTiming, "###Time taken to generate sample mesh on surfaces      = %g \n", t(5));
    lineH(bTiming, "###Time taken to generate the final surface mesh       = %g \n", t(6));
    // Two slots share this line, and both are added to the total below.
    lineH(bTiming, "###Time taken to generate volume mesh                  = %g \n", t(20) + t(11));
    // Slots 32 to 35 are printed as details under slot 31, and only slot 31 enters the total.
    if (t(31) > 0.0) {
        lineL("###Time taken to generate pyramids (layer insertion)   = %g \n", t(31));
        lineL("\t ###Time tet transformations  = %g \n", t(32));
        lineL("\t ###Time merge tets  = %g \n", t(33));
        lineL("\t ###Time pyramid open  = %g \n", t(34));
        lineL("\t ###Time constrained laplace  = %g \n", t(35));
    }
    // Slot 44 decides whether this block appears. The steps in slots 45 to 57 are printed for
    // information and are not added to the total, which takes slot 44 alone.
    if (t(44) > 1e-10) {
        qorLogPrintf("###Time taken to generate AM supports/powder meshes    = %f \n", t(44));
        qorLogPrintf("###                        0 - Initialization               = %f \n", t(45));
        qorLogPrintf("###                        1 - Background mesh generation   = %f \n", t(46));
        qorLogPrintf("###                        2 - Distances computation        = %f \n", t(47));
        if (t(48) > 1e-10) {
            qorLogPrintf("###                        2.5 - Mesh refinement              = %f \n", t(48));
        }
        qorLogPrintf("###                        3 - Rifts and bridges elimin.    = %f \n", t(49));
        qorLogPrintf("###                        4 - Mesh split with offset       = %f \n", t(50));
        qorLogPrintf("###                        5 - Bubbles elimination - take 1 = %f \n", t(51));
        qorLogPrintf("###                        6 - Offset removal               = %f \n", t(52));
        qorLogPrintf("###                        7 - Bubbles elimination - take 2 = %f \n", t(53));
        qorLogPrintf("###                        8 - Mesh classification          = %f \n", t(54));
        qorLogPrintf("###                        9 - 2D Remeshing                 = %f \n", t(55));
        qorLogPrintf("###                        10- 3D Remeshing                 = %f \n", t(56));
        qorLogPrintf("###                        11- Finalization                 = %f \n", t(57));
    }
    lineH(bTiming, "###Time taken to generate midnodes                     = %g \n", t(13));
    lineH(bTiming, "###Time taken to discretize boundary                   = %g \n", t(7));
    lineH(bTiming, "###Time taken to build virtual topology with PGE       = %g \n", t(63));
    if (t(23) > 1e-10) {
        lineH(bTiming, "###Time taken to modify boundary nodes for parity      = %g \n", t(23));
    }
    if (t(24) > 1e-10) {
        lineH(bTiming, "###Time taken to modify bdry nodes for parity (algo A) = %g \n", t(24));
    }
    if (t(25) > 1e-10) {
        lineH(bTiming, "###Time taken to modify bdry nodes for parity (algo B) = %g \n", t(25));
    }
    if (t(59) > 1e-10) {
        lineH(bTiming, "###Time taken to perform variational taper smoothing   = %g \n", t(59));
    }
    if (t(60) > 1e-10) {
        lineH(bTiming, "###Time taken to perform voxelization                  = %g \n", t(60));
    }
    lineH(bTiming, "###Time taken to store nodes in FE Workspace           = %g \n", t(36));
    lineH(bTiming, "###Time taken to store elements in FE Workspace        = %g \n", t(37));
    if (t(61) > 0.0) {
        lineH(bTiming, "###Time taken to perform surface mesh global smoothing = %g \n", t(61));
    }
    if (t(58) > 1e-10) {
        lineH(bTiming, "###Time taken to perform surface mesh opt. smoothing   = %g \n", t(58));
    }
    if (t(38) > 0.0) {
        lineH(bTiming, "###Time taken to seam quad meshes                      = %g \n", t(38));
    }
    if (t(39) > 0.0) {
        lineH(bTiming, "###Time taken to move and slide Quad mesh nodes        = %g \n", t(39));
    }
    if (t(40) > 0.0) {
        lineH(bTiming, "###Time taken to optimize Quad Jacobian                = %g \n", t(40));
    }
    if (t(41) > 0.0) {
        lineH(bTiming, "###Time taken to smooth Quad Warp                      = %g \n", t(41));
    }
    if (t(42) > 0.0) {
        lineH(bTiming, "###Time taken to split Quads failing warp, jacobian    = %g \n", t(42));
    }
    if (t(43) > 0.0) {
        lineH(bTiming, "###Time taken to optimize remaining element angles     = %g \n", t(43));
    }
    if (t(62) > 0.0) {
        lineH(bTiming, "###Time taken to evaluate node movement off geometry   = %g \n", t(62));
    }

    // Summed from the slots, not from the printed lines. Slot 29 is included without a line of its
    // own, while slots 23, 24, 25, 59 and 60 have lines but are not included.
    double dTotal = 0.0;
    for (int iSlot : {3, 5, 6, 20, 11, 13, 7, 63, 8, 31, 36, 37}) {
        dTotal += t(iSlot);
    }
    if (t(44) > 1e-10) {
        dTotal += t(44);
    }
    for (int iSlot : {29, 61, 58, 38, 39, 40, 41, 42, 43, 62}) {
        dTotal += t(iSlot);
    }
    lineH(bTiming, "###Total time                                          = %g \n", dTotal);

    // The break-up appears only with timing on, and goes to both the host and channel 1. It
    // repeats slots 7, 63, 36 and 37 from above, so its lines must not be added to the total.
    if (bTiming) {
        toHostAndLog(true, "============================================================ \n");
        toHostAndLog(true, "Meshing Time Break up \n");
        lineH(true, "###Time taken to discretize boundary                   = %g \n", t(7));
        lineH(true, "###Time taken to build virtual topology with PGE      = %g \n", t(63));
        lineH(true, "###Time taken to setup 2D Mesh                         = %g \n", t(16));
        lineH(true, "###Time taken to use size control                      = %g \n", t(18));
        lineH(true, "###Time taken to use 2D meshing                        = %g \n", t(19));
        lineH(true, "###Time taken to store 2D mesh                         = %g \n", t(15) + t(14));
        lineH(true, "###Time taken to store elements in vectors             = %g \n", t(22));
        lineH(true, "###Time taken to store nodes in FE Workspace           = %g \n", t(36));
        lineH(true, "###Time taken to store elements in FE Workspace        = %g \n", t(37));
        toHostAndLog(true, "============================================================ \n");
    }
}
