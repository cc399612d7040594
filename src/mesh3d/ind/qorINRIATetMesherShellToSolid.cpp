// Shell-to-solid requests of the tetrahedral mesher: the converter of each
// request replaces the previous one and answers the result queries until
// the next request or the cleanup.
#include <memory>
#include <vector>

#include "qorHybridHexMesher.h"
#include "qorINRIATetMesher.h"
#include "qorReportChannels.h"
#include "qorShellToHybrid.h"
#include "qorShellToSolid.h"
#include "qorShellToVolume.h"
#include "qor_error.h"

namespace {

// Picks the converter for a shell request. Without a hybrid mesher instance the request falls back
// to the plain tetrahedral converter instead of failing.
bool hybridShellRouteOn()
{
    // The hybrid mesher is made on first use: it asks the host's switch.
    qorHybridHexMesher* pzHybrid = qorHybridHexMesher::getInstance();
    return pzHybrid != nullptr && pzHybrid->isHybridOn();
}

// Diagonal labels must name input nodes.
bool labelsWithin(const int* labels, size_t count, int nodeCount)
{
    // Valid labels run from 0 to nodeCount - 1, so with 8 nodes the label 8 is already refused. A
    // count of 0 leaves the pointer unread, so a null array passes then.
    for (size_t k = 0; k < count; ++k)
        if (labels[k] < 0 || labels[k] >= nodeCount)
            return false;
    return true;
}

}  // namespace

// Short form of shellToSolid for a bare shell record: linear input and output, with no diagonals,
// hard points, required edges or bounding volumes.
int qorINRIATetMesher::shellToSolidFromTriangles(const qorTetraParameters& parameters, const qorTriangleShell& shell)
{
    // An empty shell counts as success and returns before shellToSolid runs. The converter of the
    // previous request therefore stays in place and the result queries still answer from it.
    if (shell.pointCount == 0 || shell.triangleCount == 0)
        return 0;
    std::list<std::vector<int>> zRequiredEdges;
    const std::list<TYX::CaeQor::qorBoundingVolumeData> zBoundingVolumes;
    // The counts have to go somewhere but are dropped on return. A caller of this form reads them
    // afterwards through the query methods, which ask the stored converter.
    int aiResults[5] = {0, 0, 0, 0, 0};
    // The record's vectors must hold what its counts promise.
    if (shell.pointCount < 0 || shell.triangleCount < 0 ||
        shell.coordinates.size() < 3 * static_cast<size_t>(shell.pointCount) ||
        shell.triangles.size() < 3 * static_cast<size_t>(shell.triangleCount))
        return QOR_GENERAL_FAILED;
    // The cast is needed because shellToSolid takes the triangles as a plain int pointer while the
    // record is const here.
    return shellToSolid(nullptr, parameters, false, false, shell.pointCount, shell.coordinates.data(), nullptr,
                        shell.triangleCount, const_cast<int*>(shell.triangles.data()), 0, nullptr, 0, nullptr,
                        nullptr, nullptr, zRequiredEdges, zBoundingVolumes, &aiResults[0], &aiResults[1],
                        &aiResults[2], &aiResults[3], &aiResults[4]);
}

// Runs one request: drops the old converter, checks the labels, makes the hybrid or the solid
// converter, stores it in m_pzShellConverter and runs it. The count pointers are optional and are
// filled after a successful run. The converter outlives the call, so that the query methods can
// copy the mesh or the failed nodes and elements out of it.
int qorINRIATetMesher::shellToSolid(const char* timerName, const qorTetraParameters& parameters,
                                    bool quadraticInput, bool quadraticOutput, int nodeCount,
                                    const double* coordinates, int* /*unread*/, int triangleCount, int* triangles,
                                    int diagonalCount, int* diagonals, int hardPointCount, int* hardPointIds,
                                    double* hardPointCoordinates, double* hardPointSizes,
                                    std::list<std::vector<int>>& requiredEdges,
                                    const std::list<TYX::CaeQor::qorBoundingVolumeData>& boundingVolumes,
                                    int* tetCount, int* pyramidCount, int* hexaCount, int* componentCount,
                                    int* interiorNodeCount)
{
    try {
        // The results of the previous request go whatever this one answers.
        m_pzShellConverter.reset();
        // Cleared together with the converter, so that a request refused by the checks below
        // leaves neither an old mesh nor an old failure behind.
        m_bShellConverterFailed = false;
        // A request that fails reports no element and no node.
        for (int* pCount : {tetCount, pyramidCount, hexaCount, componentCount, interiorNodeCount})
            if (pCount != nullptr)
                *pCount = 0;
        const int iId = qorShellToVolume::queryVirtualVolumeCounter();
        // Labels outside the shell fail the request before any run.
        if (qorShellToVolume::validateShellLabels(quadraticInput, nodeCount, triangleCount, triangles,
                                                  coordinates) != 0)
            return QOR_GENERAL_FAILED;
        // The hybrid converter takes no diagonals, hard points or required edges. On this route
        // those arguments are neither checked nor passed on.
        if (hybridShellRouteOn()) {
            auto pzHybrid = std::make_unique<qorShellToHybrid>(iId, quadraticInput, quadraticOutput, &parameters,
                                                               nodeCount, triangleCount, triangles, coordinates,
                                                               boundingVolumes);
            // The plain pointer keeps the concrete type for the calls below, since the unique_ptr
            // gives up its object in the move on the next line.
            qorShellToHybrid* pzConverter = pzHybrid.get();
            m_pzShellConverter = std::move(pzHybrid);
            // Set before the run and cleared after a 0, so a non-zero answer and an exception both
            // leave it set. The converter is stored already and can still be asked for its failed
            // nodes and elements.
            m_bShellConverterFailed = true;
            const int iResult = pzConverter->generateTetMesh(timerName);
            if (iResult != 0)
                return iResult;
            m_bShellConverterFailed = false;
            if (tetCount != nullptr)
                *tetCount = pzConverter->queryNumTetElements();
            if (pyramidCount != nullptr)
                *pyramidCount = pzConverter->numPyramids();
            if (hexaCount != nullptr)
                *hexaCount = pzConverter->numHexas();
            if (componentCount != nullptr)
                *componentCount = pzConverter->queryComponentCount();
            if (interiorNodeCount != nullptr)
                *interiorNodeCount = pzConverter->queryNumInteriorNodes();
            return 0;
        }
        // Each diagonal is a pair of labels, so 3 diagonals mean 6 entries to check. The negative
        // count is tested first, because its conversion to size_t would give a huge length.
        if (diagonalCount < 0 || (diagonalCount > 0 && diagonals == nullptr) ||
            !labelsWithin(diagonals, 2 * static_cast<size_t>(diagonalCount), nodeCount))
            return QOR_GENERAL_FAILED;
        // Only the coordinates are demanded when there are hard points. The ids and sizes go to
        // the converter as they came, null included.
        if (hardPointCount < 0 || (hardPointCount > 0 && hardPointCoordinates == nullptr))
            return QOR_GENERAL_FAILED;
        std::vector<int> aiDiagonals;
        if (diagonalCount > 0)
            aiDiagonals.assign(diagonals, diagonals + 2 * static_cast<size_t>(diagonalCount));
        std::vector<int> aiRequiredEdges;
        // Each vector is read as separate pairs, not as a chain: {4, 7, 9, 12} gives the edges 4-7
        // and 9-12, but not 7-9. A last label without a partner is left out, and so is a vector
        // with fewer than two entries.
        for (const std::vector<int>& zEdge : requiredEdges)
            for (size_t k = 0; k + 1 < zEdge.size(); k += 2) {
                aiRequiredEdges.push_back(zEdge[k]);
                aiRequiredEdges.push_back(zEdge[k + 1]);
            }
        auto pzSolid = std::make_unique<qorShellToSolid>(
            iId, quadraticInput, quadraticOutput, &parameters, nodeCount, triangleCount, triangles, coordinates,
            aiDiagonals, hardPointCount, hardPointIds, hardPointCoordinates, hardPointSizes, aiRequiredEdges,
            boundingVolumes);
        qorShellToSolid* pzConverter = pzSolid.get();
        // Stored before the run, because the failed node and element queries read this member
        // after a run that did not succeed.
        m_pzShellConverter = std::move(pzSolid);
        if (parameters.verbose > 0)
            qorLogPrintf("\n >>>>>> BEGIN SOLID FROM SHELL - VIRTUAL VOLUME ID : %i <<<<< \n\n", iId);
        // Failed until the run answers success (also when it throws).
        m_bShellConverterFailed = true;
        const int iResult = pzConverter->generateTetMesh(timerName);
        if (iResult != 0)
            return iResult;
        m_bShellConverterFailed = false;
        if (tetCount != nullptr)
            *tetCount = pzConverter->queryNumTetElements();
        if (pyramidCount != nullptr)
            *pyramidCount = pzConverter->numPyramids();
        if (hexaCount != nullptr)
            *hexaCount = pzConverter->numHexas();
        if (componentCount != nullptr)
            *componentCount = pzConverter->queryComponentCount();
        if (interiorNodeCount != nullptr)
            *interiorNodeCount = pzConverter->queryNumInteriorNodes();
        return iResult;
    } catch (const TYX::CaeQor::Error&) {
        // Abort and unbuilt steps keep their own codes.
        throw;
    } catch (...) {
        // Other exceptions, running out of memory among them, become a plain failure code. The
        // counts were set to 0 at the start, so the caller does not read stale numbers.
        return QOR_GENERAL_FAILED;
    }
}

// A -1 means that there are no results to ask, which differs from a 0 for a result without such
// elements. The other result queries below follow the same rule.
int qorINRIATetMesher::queryNumShellToSolidTetElements()
{
    return shellResults() != nullptr ? shellResults()->queryNumTetElements() : -1;
}

int qorINRIATetMesher::queryNumShellToSolidPyraElements()
{
    return shellResults() != nullptr ? shellResults()->numPyramids() : -1;
}

int qorINRIATetMesher::queryNumShellToSolidHexaElements()
{
    return shellResults() != nullptr ? shellResults()->numHexas() : -1;
}

// No buffer length is passed, so the caller has to provide enough room beforehand, going by the
// matching count query. Without results the buffer is left untouched and -1 comes back.
int qorINRIATetMesher::queryShellToSolidTetElements(int* elements)
{
    return shellResults() != nullptr ? shellResults()->copyTetElements(elements) : -1;
}

int qorINRIATetMesher::queryShellToSolidPyraElements(int* elements)
{
    return shellResults() != nullptr ? shellResults()->copyPyramids(elements) : -1;
}

int qorINRIATetMesher::queryShellToSolidHexaElements(int* elements)
{
    return shellResults() != nullptr ? shellResults()->copyHexas(elements) : -1;
}

int qorINRIATetMesher::queryNumShellToSolidInteriorNodes()
{
    return shellResults() != nullptr ? shellResults()->queryNumInteriorNodes() : -1;
}

// Fills two caller buffers in one call, the ids and the coordinates. Both have to be sized from
// queryNumShellToSolidInteriorNodes.
int qorINRIATetMesher::queryShellToSolidInteriorNodes(int* nodeIds, double* coordinates)
{
    return shellResults() != nullptr ? shellResults()->copyInteriorNodes(nodeIds, coordinates) : -1;
}

int qorINRIATetMesher::queryShellToSolidTetComponents(int* components)
{
    return shellResults() != nullptr ? shellResults()->copyTetComponents(components) : -1;
}

int qorINRIATetMesher::queryShellToSolidPyraComponents(int* components)
{
    return shellResults() != nullptr ? shellResults()->copyPyramidComponents(components) : -1;
}

int qorINRIATetMesher::queryShellToSolidHexaComponents(int* components)
{
    return shellResults() != nullptr ? shellResults()->copyHexaComponents(components) : -1;
}

// The failure queries go to the converter itself and not through shellResults(), so they can
// answer after a failed run. Without a converter they give 0 rather than -1, as nothing has
// failed.
int qorINRIATetMesher::queryNumShellToSolidFailedNodes()
{
    return m_pzShellConverter ? m_pzShellConverter->queryNumFailedNodes() : 0;
}

int qorINRIATetMesher::queryNumShellToSolidFailedElements()
{
    return m_pzShellConverter ? m_pzShellConverter->queryNumFailedElements() : 0;
}

int qorINRIATetMesher::queryShellToSolidFailedNodes(int* nodes)
{
    return m_pzShellConverter ? m_pzShellConverter->copyFailedNodes(nodes) : 0;
}

int qorINRIATetMesher::queryShellToSolidFailedElements(int* elements)
{
    return m_pzShellConverter ? m_pzShellConverter->copyFailedElements(elements) : 0;
}

// Frees the converter and with it the results it holds. The failure queries answer 0 from then on,
// until another request stores a converter.
void qorINRIATetMesher::cleanupShellToSolid() { m_pzShellConverter.reset(); }
