// Small helpers of the free mesher's steps: a progress timer held over one
// step, and the allocation-failure lines of the steps that feed or read a
// planar generator.
#ifndef QOR_SURFACE_FREE_MESHER_SUPPORT_H
#define QOR_SURFACE_FREE_MESHER_SUPPORT_H

#include <cstdio>

#include "qorProgressMonitor.h"

// Starts a progress timer (when there is a monitor) and stops it on every
// way out of the scope.
class qorProgressTimerScope {
public:
    explicit qorProgressTimerScope(int timer) : m_pzMonitor(qorProgressMonitor::getInstance()), m_iTimer(timer)
    {
        if (m_pzMonitor != nullptr)
            m_pzMonitor->startTimer(m_iTimer);
    }
    ~qorProgressTimerScope()
    {
        if (m_pzMonitor != nullptr)
            m_pzMonitor->stopTimer(m_iTimer);
    }
    qorProgressTimerScope(const qorProgressTimerScope&) = delete;
    qorProgressTimerScope& operator=(const qorProgressTimerScope&) = delete;

private:
    qorProgressMonitor* m_pzMonitor;
    int m_iTimer;
};

// The three standard-output lines of an allocation failure in a step.
inline void qorPrintAllocationFailure(const char* operation, const char* what)
{
    std::printf("Error: in %s ..\n", operation);
    std::printf("... catch(bad_alloc&) ...\n");
    std::printf("... exception: %s\n", what);
}

#endif
