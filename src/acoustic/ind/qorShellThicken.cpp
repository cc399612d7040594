// The shell-thickening job.
#include "qorShellThicken.h"

#include "CQorUnvWrite.h"
#include "KWZRuvMeshTest.h"
#include "KWZRuvMushroomProgressReporter.h"
#include "KWZRuvResultQueries.h"
#include "KWZRuvVolAlgo.h"
#include "KWZRuvVolMesh.h"
#include "TimerFactory.h"
#include "qorReportChannels.h"
#include "qor_error.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <unordered_set>

namespace {

qorShellThicken* g_pzShellThicken = nullptr;

// The volumizer's fixed tolerance.
constexpr double kShellThickenTolerance = 1e-7;
// Codes of a run that failed on a logic error, and on any other failure.
constexpr int kShellThickenLogicError = 313;
constexpr int kShellThickenOtherFailure = 314;

// Input the job cannot build a mesh from: the run answers the other-failure
// code after its line in the log.
struct ShellThickenBadInput {};

qorTimerRecord* g_pzShellThickenTimer = nullptr;

// The debug copy of the input: the thickness, then the nodes, triangles and
// quadrilaterals as given (the writer shifts labels in the file only).
void shellThickenWriteInput(int nodeCount, const int* nodeIds, const double* coordinates, int triangleCount,
                            const int* triangleNodes, int quadrilateralCount, const int* quadrilateralNodes,
                            double thickness)
{
    const std::string sPrefix = qorLogPathPrefix();
    if (sPrefix.empty())
        return;
    const std::string sPath = sPrefix + "_thicken_input.unv";
    CQorUnvWrite zWriter(sPath, false);
    zWriter.writeValueDataset(thickness);
    zWriter.writeTriaQuadMesh(nodeCount, nodeIds, coordinates, triangleCount, triangleNodes, nullptr,
                              quadrilateralCount, quadrilateralNodes, nullptr);
}

}  // namespace

qorShellThicken* qorShellThicken::getInstance()
{
    if (g_pzShellThicken == nullptr)
        g_pzShellThicken = new qorShellThicken();
    return g_pzShellThicken;
}

void qorShellThicken::releaseInstance()
{
    delete g_pzShellThicken;
    g_pzShellThicken = nullptr;
}

qorShellThicken::qorShellThicken() = default;
qorShellThicken::~qorShellThicken() = default;

int qorShellThicken::setNodes(int nodeCount, const int* nodeIds, const double* coordinates)
{
    m_iNodeCount = nodeCount;
    m_piNodeIds = nodeIds;
    m_pdCoordinates = coordinates;
    return 0;
}

int qorShellThicken::setElements(int triangleCount, const int* triangleNodes, int quadrilateralCount,
                                 const int* quadrilateralNodes)
{
    m_iTriangleCount = triangleCount;
    m_piTriangleNodes = triangleNodes;
    m_iQuadrilateralCount = quadrilateralCount;
    m_piQuadrilateralNodes = quadrilateralNodes;
    return 0;
}

int qorShellThicken::setThickness(double thickness)
{
    m_dThickness = thickness;
    return 0;
}

int qorShellThicken::run()
{
    qorLogReset();
    qorLogStart(1);
    int iResult = 0;
    try {
        runSteps();
    } catch (const TYX::CaeQor::Error& error) {
        iResult = error.queryCode();
    } catch (const std::logic_error& error) {
        qorLogPrintf("qorShellThicken::run: Encountered a logic error, but letting it go -- \n %s\n", error.what());
        iResult = kShellThickenLogicError;
    } catch (const std::bad_alloc&) {
        iResult = QOR_GENERAL_NOT_ENOUGH_MEMORY;
    } catch (qor_TeGeneralErrorType eCode) {
        // The allocator's out-of-memory code.
        iResult = eCode == QOR_GENERAL_NOT_ENOUGH_MEMORY ? static_cast<int>(eCode) : kShellThickenOtherFailure;
    } catch (...) {
        iResult = kShellThickenOtherFailure;
    }
    qorPrintPerformanceSummary();
    qorLogClose(1);
    return iResult;
}

void qorShellThicken::runSteps()
{
    // The previous run's algorithm and mesh go first: a run that fails before
    // it builds its own leaves no stale results to query.
    m_pzAlgorithm.reset();

    // Arrays that cannot be read are refused before anything is read.
    const bool bArraysGiven = m_iNodeCount >= 0 && m_iTriangleCount >= 0 && m_iQuadrilateralCount >= 0 &&
                              (m_iNodeCount == 0 || (m_piNodeIds != nullptr && m_pdCoordinates != nullptr)) &&
                              (m_iTriangleCount == 0 || m_piTriangleNodes != nullptr) &&
                              (m_iQuadrilateralCount == 0 || m_piQuadrilateralNodes != nullptr);
    if (!bArraysGiven) {
        qorLogWrite(1, "qorShellThicken::run: a node or element array is missing, or a count is negative\n");
        throw ShellThickenBadInput();
    }

    if (qorReportDirectory() != nullptr)
        shellThickenWriteInput(m_iNodeCount, m_piNodeIds, m_pdCoordinates, m_iTriangleCount, m_piTriangleNodes,
                               m_iQuadrilateralCount, m_piQuadrilateralNodes, m_dThickness);

    char acLine[256];
    std::snprintf(acLine, sizeof acLine, "\n  Running with Thickness = %g  (tolerance= %g) \n\n", m_dThickness,
                  kShellThickenTolerance);
    qorLogWrite(1, acLine);

    checkInput();

    std::printf("Create mesh object\n");
    std::unique_ptr<KWZRuvVolMesh> zMesh =
        KWZRuvVolMeshFromArrays(m_iNodeCount, m_piNodeIds, m_pdCoordinates, m_iTriangleCount, m_piTriangleNodes,
                                m_iQuadrilateralCount, m_piQuadrilateralNodes);
    KWZRuvVolumizeTestReporter zReporter;
    m_pzAlgorithm = std::make_unique<KWZRuvVolAlgo>(std::move(zMesh));

    std::printf("Run algorithm\n");
    {
        const qorDebugTimerScope zTimer(&g_pzShellThickenTimer, "thicken/qorShellThicken::run");
        m_pzAlgorithm->Run(m_dThickness, kShellThickenTolerance, &zReporter);
    }

    KWZRuvMeshTest zCollector(0, false);
    m_pzAlgorithm->OutputNodes(&zCollector);
    m_pzAlgorithm->OutputElements(&zCollector);
    zCollector.Export();
}

void qorShellThicken::checkInput() const
{
    // A coordinate or thickness that is not a number would spread through
    // every offset and merge.
    bool bFinite = std::isfinite(m_dThickness);
    for (int k = 0; k < 3 * m_iNodeCount && bFinite; ++k)
        bFinite = std::isfinite(m_pdCoordinates[k]);
    if (!bFinite) {
        qorLogWrite(1, "qorShellThicken::run: the thickness or a node coordinate is not a finite number\n");
        throw ShellThickenBadInput();
    }
    // A slab of no or negative thickness has no volume (its two sides would
    // coincide or swap): refused when there is anything to thicken.
    if (m_iTriangleCount + m_iQuadrilateralCount > 0 && !(m_dThickness > 0.0)) {
        qorLogWrite(1, "qorShellThicken::run: the thickness is not positive\n");
        throw ShellThickenBadInput();
    }
    // Every element names given nodes.
    const std::unordered_set<int> zIds(m_piNodeIds, m_piNodeIds + m_iNodeCount);
    auto checkElements = [&](const char* psKind, int count, const int* nodes, int perElement) {
        for (int e = 0; e < count; ++e)
            for (int k = 0; k < perElement; ++k) {
                const int iId = nodes[perElement * e + k];
                if (zIds.count(iId) == 0) {
                    qorLogPrintf("qorShellThicken::run: %s %d names node id %d, which is not among the nodes\n",
                                 psKind, e + 1, iId);
                    throw ShellThickenBadInput();
                }
            }
    };
    checkElements("quadrilateral", m_iQuadrilateralCount, m_piQuadrilateralNodes, 4);
    checkElements("triangle", m_iTriangleCount, m_piTriangleNodes, 3);
}

int qorShellThicken::queryNumNodes() { return KWZRuvQueryNumNodes(); }

int qorShellThicken::queryNodes(int* nodeIds, double* coordinates) { return KWZRuvQueryNodes(nodeIds, coordinates); }

int qorShellThicken::queryNumElements(int& triangleCount, int& quadrilateralCount)
{
    return KWZRuvQueryNumElements(triangleCount, quadrilateralCount);
}

int qorShellThicken::queryElements(int* triangleNodes, int* quadrilateralNodes)
{
    return KWZRuvQueryElements(triangleNodes, quadrilateralNodes);
}

int qorShellThicken::queryNumIntsNodes()
{
    // Before the first run and after a failure before the mesh was built
    // there is no list: nothing to count.
    return m_pzAlgorithm ? static_cast<int>(m_pzAlgorithm->GetIntsNodes().size()) : 0;
}

int qorShellThicken::queryIntsNodes(int* nodeIds)
{
    if (!m_pzAlgorithm || nodeIds == nullptr)
        return 0;
    const std::vector<int>& zIds = m_pzAlgorithm->GetIntsNodes();
    for (size_t k = 0; k < zIds.size(); ++k)
        nodeIds[k] = zIds[k];
    return 0;
}
