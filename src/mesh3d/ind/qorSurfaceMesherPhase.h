// One progress phase of a surface mesher's driver: base percentage, timer
// and task set at its start; the timer stopped and the task cleared at its
// end (also when the run leaves inside it).
#ifndef QOR_QOR_SURFACE_MESHER_PHASE_H
#define QOR_QOR_SURFACE_MESHER_PHASE_H

#include "qorMeshToolFactory.h"
#include "qorProgressMonitor.h"

class qorSurfaceMesherPhase {
public:
    qorSurfaceMesherPhase(int task, double base) : m_iTask(task), m_pzMonitor(progressMonitor())
    {
        if (m_pzMonitor == nullptr)
            return;
        m_pzMonitor->setBasePercent(base);
        m_pzMonitor->startTimer(task);
        m_pzMonitor->setCurrentTask(task);
    }
    ~qorSurfaceMesherPhase() { end(); }
    qorSurfaceMesherPhase(const qorSurfaceMesherPhase&) = delete;
    qorSurfaceMesherPhase& operator=(const qorSurfaceMesherPhase&) = delete;
    void end()
    {
        if (m_pzMonitor == nullptr)
            return;
        m_pzMonitor->stopTimer(m_iTask);
        m_pzMonitor->setCurrentTask(0);
        m_pzMonitor = nullptr;
    }
    // The run's progress monitor, null without a tool factory or monitor.
    static qorProgressMonitor* progressMonitor()
    {
        qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
        return tools != nullptr ? tools->getProgressMonitor() : nullptr;
    }

private:
    int m_iTask;
    qorProgressMonitor* m_pzMonitor;
};

#endif
