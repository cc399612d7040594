// Named step timers for tuning: a meshing step starts and stops its own
// timer (kept in a caller-owned process-wide slot) and each successful driver
// operation prints one line per timer and clears them.  All of it runs only
// while the host's timing switch is on.  Also the performance summary of the
// progress monitor's phase times.
#ifndef QOR_TIMER_FACTORY_H
#define QOR_TIMER_FACTORY_H

#include <vector>

#include "CaeUtils_Timer.h"

// One named step timer: at most 78 characters of the name, zero-filled.
struct qorTimerRecord {
    char m_acName[80];
    TYX::CaeUtils::Timer m_zTimer;
};

class TimerFactory {
public:
    static TimerFactory* getInstance();
    // Deletes the registry with its records; every slot that held one of
    // them is cleared, so no slot is left pointing at a freed record.
    static void deleteInstance();

    virtual ~TimerFactory();

    qorTimerRecord* createTimer(const char* name);
    // Remembers a caller's slot that holds one of this registry's records.
    void registerSlot(qorTimerRecord** slot);
    void report();
    void resetTimers();

private:
    TimerFactory() = default;
    TimerFactory(const TimerFactory&) = delete;
    TimerFactory& operator=(const TimerFactory&) = delete;

    std::vector<qorTimerRecord*> m_zRecords;
    std::vector<qorTimerRecord**> m_zSlots;
};

bool qorDebugTimingEnabled();

// The record work of a start and a stop while timing is enabled: out of line,
// so that a timed step asks the host's switch and, when it is off, does
// nothing more (some steps are timed millions of times a run).
void qorDebugTimerStartEnabled(qorTimerRecord** slot, const char* name);
void qorDebugTimerStopEnabled(qorTimerRecord* record);

// Starts the step timer of a slot (filled with a new record at the first
// start) when timing is enabled.
inline void qorDebugTimerStart(qorTimerRecord** slot, const char* name)
{
    if (slot != nullptr && qorDebugTimingEnabled())
        qorDebugTimerStartEnabled(slot, name);
}
inline void qorDebugTimerStop(qorTimerRecord* record)
{
    if (record != nullptr && qorDebugTimingEnabled())
        qorDebugTimerStopEnabled(record);
}

// Times one operation in a slot's step timer; stopped on every way out.
class qorDebugTimerScope {
public:
    qorDebugTimerScope(qorTimerRecord** slot, const char* name) : m_ppzSlot(slot) { qorDebugTimerStart(slot, name); }
    ~qorDebugTimerScope() { qorDebugTimerStop(*m_ppzSlot); }
    qorDebugTimerScope(const qorDebugTimerScope&) = delete;
    qorDebugTimerScope& operator=(const qorDebugTimerScope&) = delete;

private:
    qorTimerRecord** m_ppzSlot;
};
// Prints and clears the step timers when timing is enabled.
void qorDebugReportTimers();

// Prints the progress monitor's phase times to report channel 1 (and to the
// host when timing is enabled).
void qorPrintPerformanceSummary();

#endif
