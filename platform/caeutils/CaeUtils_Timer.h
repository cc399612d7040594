// Accumulating stopwatch of the CAE utilities layer over a monotonic clock.
// A timer keeps two doubles: the start stamp (clock ticks; 0 = not running)
// and the accumulated total (ticks).  Both at zero mean no time measured.
#ifndef QOR_CAEUTILS_TIMER_H
#define QOR_CAEUTILS_TIMER_H

namespace TYX::CaeUtils {

class Timer {
public:
    Timer() = default;

    // Current reading of the monotonic clock in ticks (never 0).
    static double Stamp();
    // Ticks per second of Stamp.
    static double TicksPerSecond();

    // Starts (or restarts) the running interval at the current stamp.
    void Start() { m_dStart = Stamp(); }
    // Adds the ticks since the start stamp to the total and stops the
    // interval; does nothing when the timer is not running.
    void Stop();
    // Zeroes the start stamp and the total.
    void Reset() { m_dStart = 0.0; m_dTotal = 0.0; }

    // Accumulated total in seconds (a running interval is not included).
    double GetTime() const { return m_dTotal / TicksPerSecond(); }

    // Writes "<caption> = <seconds> sec" to the CAE log file, or to standard
    // output when no log file is set, holding the log file lock.
    void Print(const char* caption) const;

    bool IsRunning() const { return m_dStart != 0.0; }
    double GetStartStamp() const { return m_dStart; }
    // For callers that take the start stamp themselves (a value of Stamp()).
    void SetStartStamp(double stamp) { m_dStart = stamp; }
    double GetTotalTicks() const { return m_dTotal; }

private:
    double m_dStart = 0.0;
    double m_dTotal = 0.0;
};

}  // namespace TYX::CaeUtils

#endif
