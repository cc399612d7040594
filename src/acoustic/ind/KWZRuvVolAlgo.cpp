// The volumizer's phase driver.
#include "KWZRuvVolAlgo.h"

#include "KWZRuvMushroomProgressReporter.h"
#include "KWZRuvVolMesh.h"
#include "qorDebugWrappers.h"
#include "qorMeshToolFactory.h"
#include "qorProgressMonitor.h"
#include "qorReportChannels.h"
#include "qor_error.h"

namespace {

// The progress monitor's slot that times a thickening run.
constexpr int kThickenTimerSlot = 29;

// Between two phases: stop on the host's abort request, tell the host how
// far the run is, and name the phase in the log when there is a reporter.
void volAlgoBeginPhase(qorProgressMonitor* monitor, int phase, const char* line,
                       KWZRuvVolProgressReporter* reporter)
{
    if (qorDebugIsAbortRequested())
        throw TYX::CaeQor::Error(QOR_GENERAL_PROCESS_ABORTED);
    if (monitor != nullptr)
        monitor->reportThickenMesh(phase);
    if (reporter != nullptr && line != nullptr)
        qorLogWrite(1, line);
}

}  // namespace

KWZRuvVolAlgo::KWZRuvVolAlgo(std::unique_ptr<KWZRuvVolMesh> mesh) : m_pzMesh(std::move(mesh)) {}
KWZRuvVolAlgo::~KWZRuvVolAlgo() = default;

void KWZRuvVolAlgo::Run(double thickness, double tol, KWZRuvVolProgressReporter* reporter)
{
    if (!m_pzMesh)
        throw TYX::CaeQor::Error(QOR_GENERAL_FAILED);
    KWZRuvVolMesh& mesh = *m_pzMesh;

    qorMeshToolFactory* factory = qorMeshToolFactory::getInstance();
    qorProgressMonitor* monitor = factory != nullptr ? factory->getProgressMonitor() : nullptr;
    if (monitor != nullptr) {
        monitor->setBasePercent(0.0);
        monitor->startTimer(kThickenTimerSlot);
    }

    mesh.SetThickness(thickness);
    mesh.ScaleUp();

    volAlgoBeginPhase(monitor, 0, "  Splitting mesh in domains\n", reporter);
    mesh.SplitMeshInDomains(reporter);

    volAlgoBeginPhase(monitor, 1, "  Extruding domains\n", reporter);
    mesh.ExtrudeDomains(reporter, tol);

    volAlgoBeginPhase(monitor, 2, "  Merging domains\n", reporter);
    mesh.MergeDomains(reporter, tol);
    mesh.MergePinchNodes();

    volAlgoBeginPhase(monitor, 3, nullptr, reporter);
    mesh.CloseHoles();
    mesh.OrientElements();
    mesh.ScaleBack();

    if (monitor != nullptr)
        monitor->stopTimer(kThickenTimerSlot);
}

void KWZRuvVolAlgo::OutputNodes(KWZRuvMushrmAlgoOutput* collector)
{
    if (collector == nullptr || !m_pzMesh || m_pzMesh->nodes.empty())
        return;
    // A copy: the collector may hold on to the nodes while the mesh changes.
    const KWZNodeSet zNodes = m_pzMesh->nodes;
    for (const KWZNodePtr& node : zNodes)
        collector->AddNode(node);
}

void KWZRuvVolAlgo::OutputElements(KWZRuvMushrmAlgoOutput* collector)
{
    if (collector == nullptr || !m_pzMesh || m_pzMesh->elements.empty())
        return;
    const KWZElementList zElements = m_pzMesh->elements;
    for (const KWZElementPtr& element : zElements)
        collector->AddElement(element);
}

const std::vector<int>& KWZRuvVolAlgo::GetIntsNodes() const
{
    static const std::vector<int> zNone;
    return m_pzMesh ? m_pzMesh->intsNodes : zNone;
}
