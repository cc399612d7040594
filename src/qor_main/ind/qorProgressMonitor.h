// Progress of long runs for the host (a text line and a numeric record of
// task id, entity id, entity kind, message id and percent through the debug
// interface) and 65 phase time slots whose totals the performance summary
// prints.  One process-wide instance, reached through the mesh tool factory.
#ifndef QOR_PROGRESS_MONITOR_H
#define QOR_PROGRESS_MONITOR_H

#include <memory>
#include <vector>

#include "CaeUtils_Timer.h"

class IMeshFace;
class IMeshVolume;

class qorProgressMonitor {
public:
    static constexpr int kNumSlots = 65;

    static qorProgressMonitor* getInstance();
    static void deleteInstance();

    virtual ~qorProgressMonitor() = default;

    // Task, filter and base percent to 0, times to 0, every timer replaced.
    void reset();
    void setCurrentTask(int task) { m_iCurrentTask = task; }
    int getCurrentTask() const { return m_iCurrentTask; }
    void setBasePercent(double percent) { m_dBasePercent = percent; }
    void setFaceCount(int count) { m_iFaceCount = count; }
    void setSecondFaceCount(int count) { m_iSecondFaceCount = count; }
    void setThirdFaceCount(int count) { m_iThirdFaceCount = count; }
    // Keeps the first filter set since the last reset.
    void setActiveTaskFilter(int task);

    void startTimer(int slot);
    void stopTimer(int slot);
    void startGeometryQueryTimer(int which);
    void stopGeometryQueryTimer(int which);
    double getAccumulatedTime(int slot) const;
    void clearSurfaceMeshingTimes();

    // Face and volume reports take the host id of the face (queried through
    // the face objects).
    void reportLoadingFaces(int total, int index, IMeshFace* face);
    void reportLoadingVolume(IMeshVolume* volume, int index, IMeshFace* face);
    void reportFaceMeshing(int count, int index, IMeshFace* face);
    void reportVolumeMeshing(int step);
    void reportRemeshFailedFaces();
    void reportMidnodeGeneration(double percent);
    void reportPercent28(double percent);
    void reportThickenMesh(int step);
    void reportPartitioning(double percent);
    void reportTrayMeshing(int messageId, double percent);
    // Makes the monitor when there is none; does nothing if that fails.
    static void reportPercent(int task, double percent);

    // The parts of the face reports that need only numbers: the face's host
    // (or application) id is given directly.
    void reportLoadingFacesById(int total, int index, int faceHostId);
    void reportLoadingVolumeById(int numVolumeFaces, int index, int faceHostId);
    void reportFaceMeshingById(int count, int index, int faceAppId);

private:
    friend class qorProgressMonitorTestAccess;

    qorProgressMonitor() = default;

    void send(const char* text, int task, int entity, int kind, int message, double percent);

    int m_iCurrentTask = 0;
    int m_iTaskFilter = 0;
    int m_iVolumeLoading = 0;
    int m_iFaceCount = 0;
    int m_iSecondFaceCount = 0;
    int m_iThirdFaceCount = 0;
    double m_dBasePercent = 0.0;
    std::vector<double> m_zTimes;
    std::vector<std::unique_ptr<TYX::CaeUtils::Timer>> m_zTimers;
};

#endif
