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

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <deque>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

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

// One element of the input as the checks see it: its kind, its number in
// its array (from 1) and its node ids.
struct ShellThickenElementRef {
    const char* kind;
    int number;
    const int* ids;
    int count;
};

// The node-id set of an element, sorted, a triangle's padded with its
// largest id: equal for two elements over the same nodes.
struct ShellThickenNodeSetHash {
    std::size_t operator()(const std::array<int, 4>& key) const
    {
        std::size_t h = 0;
        for (int id : key)
            h = h * 1000003u + static_cast<std::size_t>(static_cast<unsigned>(id));
        return h;
    }
};

// An undirected input edge by its two node ids, lower first.
struct ShellThickenEdgeHash {
    std::size_t operator()(const std::pair<int, int>& key) const
    {
        return static_cast<std::size_t>(static_cast<unsigned>(key.first)) * 1000003u +
               static_cast<std::size_t>(static_cast<unsigned>(key.second));
    }
};

// The users of one input edge: up to two elements with the direction each
// runs it in (true: lower id to higher), and how many use it.
struct ShellThickenEdgeUsers {
    int count = 0;
    int element[2] = {-1, -1};
    bool forward[2] = {false, false};
};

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

    // A surface that is not closed and consistently oriented is no boundary
    // of a volume: nothing goes to the database, the shell nodes nearest to
    // the faults are listed as intersection nodes, and the run fails.
    KWZRuvVolMesh& zResult = *m_pzAlgorithm->Mesh();
    const int iFaults = zResult.CheckClosedSurface();
    if (iFaults > 0) {
        std::snprintf(acLine, sizeof acLine,
                      "qorShellThicken::run: the thickened surface is not closed: %d element edges or elements are "
                      "faulty, near %d listed nodes\n",
                      iFaults, static_cast<int>(zResult.openNodes.size()));
        qorLogWrite(1, acLine);
        throw ShellThickenBadInput();
    }
    zResult.DropUnusedNodes();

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
    checkShellTopology();
}

void qorShellThicken::checkShellTopology() const
{
    // The elements in the volumizer's order: quadrilaterals, then triangles.
    std::vector<ShellThickenElementRef> zElements;
    zElements.reserve(static_cast<size_t>(m_iQuadrilateralCount) + static_cast<size_t>(m_iTriangleCount));
    for (int q = 0; q < m_iQuadrilateralCount; ++q)
        zElements.push_back({"quadrilateral", q + 1, m_piQuadrilateralNodes + 4 * q, 4});
    for (int t = 0; t < m_iTriangleCount; ++t)
        zElements.push_back({"triangle", t + 1, m_piTriangleNodes + 3 * t, 3});

    // An element over fewer distinct nodes than corners has no area and no
    // side to offset; two elements over the same nodes would be extruded
    // into each other.
    std::unordered_map<std::array<int, 4>, int, ShellThickenNodeSetHash> zNodeSets;
    zNodeSets.reserve(zElements.size());
    for (size_t e = 0; e < zElements.size(); ++e) {
        const ShellThickenElementRef& r = zElements[e];
        std::array<int, 4> zKey{};
        std::copy(r.ids, r.ids + r.count, zKey.begin());
        std::sort(zKey.begin(), zKey.begin() + r.count);
        for (int k = 1; k < r.count; ++k)
            if (zKey[k] == zKey[k - 1]) {
                qorLogPrintf("qorShellThicken::run: %s %d names node id %d twice\n", r.kind, r.number, zKey[k]);
                throw ShellThickenBadInput();
            }
        for (int k = r.count; k < 4; ++k)
            zKey[k] = zKey[r.count - 1];
        const auto zInserted = zNodeSets.emplace(zKey, static_cast<int>(e));
        if (!zInserted.second) {
            const ShellThickenElementRef& zFirst = zElements[static_cast<size_t>(zInserted.first->second)];
            qorLogPrintf("qorShellThicken::run: %s %d names the same nodes as %s %d\n", r.kind, r.number,
                         zFirst.kind, zFirst.number);
            throw ShellThickenBadInput();
        }
    }

    // Orientability: across every edge of two elements the neighbour must
    // run the edge against the element once one of them may be turned; an
    // edge of three or more elements separates the sheets the volumizer
    // thickens one by one, as does a free edge.  A closed walk that comes
    // back turned (a strip with a half twist) leaves no side to offset to.
    std::unordered_map<std::pair<int, int>, ShellThickenEdgeUsers, ShellThickenEdgeHash> zEdges;
    zEdges.reserve(2 * zElements.size());
    for (size_t e = 0; e < zElements.size(); ++e) {
        const ShellThickenElementRef& r = zElements[e];
        for (int k = 0; k < r.count; ++k) {
            const int a = r.ids[k];
            const int b = r.ids[(k + 1) % r.count];
            ShellThickenEdgeUsers& zUsers = zEdges[{std::min(a, b), std::max(a, b)}];
            if (zUsers.count < 2) {
                zUsers.element[zUsers.count] = static_cast<int>(e);
                zUsers.forward[zUsers.count] = a < b;
            }
            ++zUsers.count;
        }
    }
    // 0 not reached yet, 1 kept, 2 turned.
    std::vector<unsigned char> zTurn(zElements.size(), 0);
    std::deque<int> zQueue;
    for (size_t seed = 0; seed < zElements.size(); ++seed) {
        if (zTurn[seed] != 0)
            continue;
        zTurn[seed] = 1;
        zQueue.push_back(static_cast<int>(seed));
        while (!zQueue.empty()) {
            const int e = zQueue.front();
            zQueue.pop_front();
            const ShellThickenElementRef& r = zElements[static_cast<size_t>(e)];
            for (int k = 0; k < r.count; ++k) {
                const int a = r.ids[k];
                const int b = r.ids[(k + 1) % r.count];
                const ShellThickenEdgeUsers& zUsers = zEdges.at({std::min(a, b), std::max(a, b)});
                if (zUsers.count != 2)
                    continue;
                const int iSelf = zUsers.element[0] == e ? 0 : 1;
                const int iOther = zUsers.element[1 - iSelf];
                // The turn that makes the neighbour run the edge against e.
                const bool bSameDirection = zUsers.forward[0] == zUsers.forward[1];
                const unsigned char cWanted =
                    bSameDirection ? static_cast<unsigned char>(3 - zTurn[static_cast<size_t>(e)])
                                   : zTurn[static_cast<size_t>(e)];
                unsigned char& cOther = zTurn[static_cast<size_t>(iOther)];
                if (cOther == 0) {
                    cOther = cWanted;
                    zQueue.push_back(iOther);
                } else if (cOther != cWanted) {
                    const ShellThickenElementRef& zOther = zElements[static_cast<size_t>(iOther)];
                    qorLogPrintf("qorShellThicken::run: %s %d cannot be oriented with its neighbours (the shell "
                                 "is not orientable)\n",
                                 zOther.kind, zOther.number);
                    throw ShellThickenBadInput();
                }
            }
        }
    }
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
