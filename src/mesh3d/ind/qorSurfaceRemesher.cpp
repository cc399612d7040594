/*
 * Runs the remesher over a mesh given as flat arrays and answers queries about the outcome. A run
 * makes a new driver, loads the toolkit, sets the parameters, sends the mesh and starts the
 * remesher, each step only if the one before it returned 0. The driver stays in m_pzDriver
 * afterwards and the queries read from it, so they must follow a run. The triangles of a single
 * mesh are cut out of one concatenated table, using the per-mesh counts to find where they start.
 */
#include "qorSurfaceRemesher.h"

#include <algorithm>

#include "qorReportChannels.h"
#include "qor_error.h"

namespace {

// A plain pointer instead of a static object, so that the instance can be deleted and later made
// anew.
qorSurfaceRemesher* theRemesher = nullptr;

// Returned when a run ends in an exception that yields no integer code.
constexpr int kRemeshingFailed = 289;

// The title brings its own line end and goes through "%s", so a percent sign in it is not read as
// a format.
void writeRemesherBanner(const char* title)
{
    qorLogPrintf("\n");
    qorLogPrintf("===========================================================\n");
    qorLogPrintf("%s", title);
    qorLogPrintf("===========================================================\n");
    qorLogPrintf("\n");
}

}  // namespace

// After deleteInstance this makes a fresh facade without a driver, whose queries answer 0 until
// its first run.
qorSurfaceRemesher* qorSurfaceRemesher::getInstance()
{
    if (theRemesher == nullptr)
        theRemesher = new qorSurfaceRemesher();
    return theRemesher;
}

// Destroys the driver of the latest run too, so pointers obtained from getInstance or queryDriver
// must not be used afterwards. Calling it with no instance does nothing.
void qorSurfaceRemesher::deleteInstance()
{
    delete theRemesher;
    theRemesher = nullptr;
}

qorSurfaceRemesher::~qorSurfaceRemesher() = default;

// Five of the seven arguments are doubles, so two swapped at the call still compile; keep the call
// in remeshSurfaceMesh in this order.
qorRemeshParameters qorSurfaceRemesher::parametersOf(double elementSize, double sizeOption,
                                                     double pointsAroundCircle, double minimumSizeRatio,
                                                     bool circleOptionsSet, double circleOption11,
                                                     double circleOption16)
{
    // Every later field keeps its default.
    qorRemeshParameters p;
    p.elementSize = elementSize;
    p.sizeOption15 = sizeOption;
    // No argument feeds this option; it is 0 for each run made here.
    p.remesherOption18 = 0.0;
    p.minimumSizeRatio = minimumSizeRatio;
    p.pointsAroundCircle = pointsAroundCircle;
    p.circleOptionsSet = circleOptionsSet;
    p.circleOption11 = circleOption11;
    p.circleOption16 = circleOption16;
    return p;
}

int qorSurfaceRemesher::remeshSurfaceMesh(
    const double& elementSize, const double& sizeOption, const double& pointsAroundCircle,
    const double& minimumSizeRatio, bool circleOptionsSet, const double& circleOption11, const double& circleOption16,
    unsigned int nodeCount, unsigned int* nodeIds, double* coordinates, unsigned int triangleCount,
    unsigned int* triangles, unsigned int quadCount, unsigned int* quads, unsigned int meshCount,
    unsigned int* meshIds, unsigned int* trianglesPerMesh, unsigned int* quadsPerMesh, unsigned int featureEdgeCount,
    unsigned int* featureEdgeNodes, unsigned int frozenNodeCount, unsigned int* frozenNodeIds)
{
    qorLogStart(1);
    writeRemesherBanner("         RUNNING THE REMESHER  -  PRE-EXISTING MESH        \n");
    int result = 0;
    try {
        // The previous run's output goes with its driver.
        m_pzDriver.reset();
        // The old driver is already gone here, so two drivers never hold their output at once. If
        // this construction throws, m_pzDriver stays null and the queries answer 0 instead of
        // giving stale results.
        m_pzDriver = std::make_unique<qorVorbRemesherDriver>();
        qorVorbRemesherDriver& driver = *m_pzDriver;
        int code = driver.loadToolkit();
        if (code != 0)
            return code;
        code = driver.setRemeshParameters(parametersOf(elementSize, sizeOption, pointsAroundCircle, minimumSizeRatio,
                                                       circleOptionsSet, circleOption11, circleOption16));
        if (code != 0)
            return code;
        code = driver.sendSurfaceMeshToRemesher(nodeCount, nodeIds, coordinates, triangleCount, triangles, quadCount,
                                                quads, meshCount, meshIds, trianglesPerMesh, quadsPerMesh,
                                                featureEdgeCount, featureEdgeNodes, frozenNodeCount, frozenNodeIds);
        if (code != 0)
            return code;
        result = driver.runRemesher(true);
    } catch (const TYX::CaeQor::Error&) {
        // The library's own errors (the host's abort, a part not built yet)
        // go on to the caller, after the closing banner.
        writeRemesherBanner("               COMPLETED THE REMESHER RUN                  \n");
        qorLogClose(1);
        // A bare throw passes on the original exception object, so the caller still sees its full
        // type and code.
        throw;
    } catch (...) {
        int code = 0;
        // An exception that carries an integer code becomes the return value; anything else is
        // reported as kRemeshingFailed.
        if (qorIntegerCodeOfCurrentException(code)) {
            qorLogPrintf("ERROR: received exception %d\n", code);
            result = code;
        } else {
            result = kRemeshingFailed;
        }
    }
    writeRemesherBanner("               COMPLETED THE REMESHER RUN                  \n");
    qorLogClose(1);
    return result;
}

// As in the queries below, 0 can mean an empty result or that no driver exists yet.
unsigned int qorSurfaceRemesher::queryNumOutputNodes()
{
    return m_pzDriver ? m_pzDriver->queryNumOutputNodes() : 0;
}

unsigned int qorSurfaceRemesher::queryOutputNodes(unsigned int* nodeIds, double* coordinates)
{
    return m_pzDriver ? m_pzDriver->queryOutputNodes(nodeIds, coordinates) : 0;
}

unsigned int qorSurfaceRemesher::queryNumOutputFrozenNodes()
{
    return m_pzDriver ? m_pzDriver->queryNumOutputFrozenNodes() : 0;
}

unsigned int qorSurfaceRemesher::queryOutputFrozenNodeIdMap(unsigned int* map)
{
    return m_pzDriver ? m_pzDriver->queryOutputFrozenNodeIdMap(map) : 0;
}

unsigned int qorSurfaceRemesher::queryNumOutputMeshes()
{
    return m_pzDriver ? m_pzDriver->queryNumOutputMeshes() : 0;
}

unsigned int qorSurfaceRemesher::queryOutputMeshes(unsigned int* meshes)
{
    return m_pzDriver ? m_pzDriver->queryOutputMeshes(meshes) : 0;
}

unsigned int qorSurfaceRemesher::queryNumOutputTrisInMesh(unsigned int meshId)
{
    return m_pzDriver ? m_pzDriver->queryNumOutputTrisInMesh(meshId) : 0;
}

unsigned int qorSurfaceRemesher::queryOutputTrisInMesh(unsigned int meshId, unsigned int* triangles)
{
    if (!m_pzDriver)
        return 0;
    return copyTrianglesOfMesh(m_pzDriver->outputMeshIds(), m_pzDriver->outputTrianglesPerMesh(),
                               m_pzDriver->outputTriangles(), meshId, triangles);
}

// Walks the meshes in order, summing their counts in first. With ids {4, 9} and counts {2, 3},
// asking for 9 reaches first = 2 and n = 3, so table entries 6 to 14 are copied and 3 is returned.
unsigned int qorSurfaceRemesher::copyTrianglesOfMesh(const std::vector<unsigned int>& meshIds,
                                                     const std::vector<unsigned int>& trianglesPerMesh,
                                                     const std::vector<unsigned int>& table, unsigned int meshId,
                                                     unsigned int* triangles)
{
    // If the two lists differ in length, the surplus entries are ignored.
    const size_t meshes = std::min(meshIds.size(), trianglesPerMesh.size());
    size_t first = 0;
    for (size_t i = 0; i < meshes; ++i) {
        const size_t n = trianglesPerMesh[i];
        if (meshIds[i] == meshId) {
            // Only triangles the table holds are copied.
            if (triangles != nullptr && 3 * (first + n) <= table.size())
                std::copy(table.begin() + static_cast<std::ptrdiff_t>(3 * first),
                          table.begin() + static_cast<std::ptrdiff_t>(3 * (first + n)), triangles);
            // The count comes back even when nothing was copied, so a call with null triangles
            // gives the size to allocate: three ids per triangle. Returning here also means a
            // later mesh with the same id is not reached.
            return trianglesPerMesh[i];
        }
        first += n;
    }
    return 0;
}

unsigned int qorSurfaceRemesher::queryNumOutputTris()
{
    return m_pzDriver ? m_pzDriver->queryNumOutputTris() : 0;
}

// The caller's buffer needs room for three ids per triangle; with null only the count is returned.
unsigned int qorSurfaceRemesher::queryOutputTris(unsigned int* triangles)
{
    if (!m_pzDriver)
        return 0;
    const unsigned int n = m_pzDriver->queryNumOutputTris();
    if (n > 0 && triangles != nullptr) {
        const std::vector<unsigned int>& table = m_pzDriver->outputTriangles();
        // The cast comes before the multiplication by 3, so the product is formed in the signed
        // pointer-difference type and not in unsigned int.
        std::copy(table.begin(), table.begin() + 3 * static_cast<std::ptrdiff_t>(n), triangles);
    }
    return n;
}

unsigned int qorSurfaceRemesher::queryNumOutputTrisPerMesh(unsigned int* counts)
{
    return m_pzDriver ? m_pzDriver->queryNumOutputTrisPerMesh(counts) : 0;
}

// A 0 from here does not prove a run without failures, since it is also the answer before the
// first run; queryDriver tells the two apart.
unsigned int qorSurfaceRemesher::queryNumFailedElements()
{
    return m_pzDriver ? m_pzDriver->queryNumFailedElements() : 0;
}

unsigned int qorSurfaceRemesher::queryFailedElements(unsigned int* elements)
{
    return m_pzDriver ? m_pzDriver->queryFailedElements(elements) : 0;
}
