// The driver operations that hand a request to one component and pass its
// answer back: partitioning, remesher output, additive manufacturing,
// acoustic jobs, medial objects and face analysis, mesh quality, tests.
#include "qor/qor_driver.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "CaeUtils_UnitTest.h"
#include "IEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "OptSmoothTestRunner.h"
#include "qorDriverFrames.h"
#include "qorDriverSingletons.h"
#include "qorReportChannels.h"
#include "qorTextMeshFile.h"
#include "qor_error.h"

namespace TYX::CaeQor {

namespace {

// Each query fetches the singleton afresh, so a partitioner deleted between two calls is never
// used through a stale pointer. A null instance becomes a thrown enumerator, not an Error object,
// and since the partition queries have no handler of their own it travels as far as the host.
IqorMeshPartition* partitioner()
{
    IqorMeshPartition* pzPartitioner = AMeshPartitioner::getInstance();
    if (pzPartitioner == nullptr)
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    return pzPartitioner;
}

// Face analysis: reset, work, timing report whatever the result, scratch
// release.
template <class Result, class Work>
Result runFaceAnalysis(Result failure, Work&& work)
{
    // The scope sits outside the try so that it is still open while the handler runs: an abort
    // caught there only marks the run, and the mesh database goes when the outermost scope on this
    // thread closes. Inside the try, it would close first and the handler would see no operation
    // in progress.
    const qorOperationScope zOperation;
    try {
        qorLogReset();
        // The value is kept in a local so that the timing report and the scratch release come
        // after the work but before the return, for a result of false just as for true.
        Result zResult = work();
        qorDebugReportTimers();
        releaseNodeScratchData();
        return zResult;
    } catch (...) {
        // The code is dropped because Result need not be a code. The call still matters: for an
        // Error carrying the abort code it marks the run as aborted, which makes the closing scope
        // delete the mesh database. Control then falls through to the failure value.
        qorCodeOfCurrentException(QOR_FRAME_ERROR_ONLY);
    }
    return failure;
}

// Counterpart of runFaceAnalysis for work that answers with a code: a failure comes back as its
// own code, not as a fixed failure value, and an abort overrides whatever the work returned.
template <class Work>
int runCodeAnalysis(Work&& work)
{
    const qorOperationScope zOperation;
    // The inner lambda runs to its end before answer() looks at the thread's abort flag. If a
    // handler deeper in the library swallowed the abort and the work still returned 0, the caller
    // gets the abort code and not 0.
    return zOperation.answer([&]() -> int {
        try {
            qorLogReset();
            const int iResult = work();
            qorDebugReportTimers();
            releaseNodeScratchData();
            return iResult;
        } catch (...) {
            return qorCodeOfCurrentException(QOR_FRAME_ERROR_ONLY);
        }
    }());
}

// Files the given nodes (ids 1..n) and four-node elements, tetrahedra or
// quadrilaterals, for a quality evaluation; 15 when an element names a node
// that was not given, 118 ("Invalid input mesh") before anything is filed
// when a coordinate is not a finite number (no measure of such an element
// means anything).
int loadFourNodeElements(int nodeCount, int elementCount, const double* coordinates, const int* elements,
                         bool tetrahedra)
{
    // All coordinates are checked before the first node is created, so a refusal with this code
    // leaves the database as it was.
    constexpr int kInvalidInputMesh = 118;
    // The count is clamped before the cast: a count of -1 would otherwise turn into a huge
    // unsigned bound and the loop would run far past the array. With 2 nodes the loop reads
    // coordinates[0] to coordinates[5]; with 0 or fewer it reads nothing.
    for (size_t k = 0; k < 3 * static_cast<size_t>(std::max(nodeCount, 0)); ++k)
        if (!std::isfinite(coordinates[k]))
            return kInvalidInputMesh;
    CFemFactory* pzFactory = CFemFactory::getInstance();
    // Ids start at 1 while the array starts at 0: i = 2 makes node 3 from coordinates[6] to
    // coordinates[8]. The element array has to name nodes by these ids, not by array position.
    for (int i = 0; i < nodeCount; ++i)
        pzFactory->createNodeWithIdAtPoint(i + 1, coordinates + 3 * i);
    CFeWorkSpace* pzDatabase = CFeWorkSpace::getInstance();
    for (int e = 0; e < elementCount; ++e) {
        // Each element takes four consecutive ids, so element e = 2 reads elements[8] to
        // elements[11].
        const int* piNodes = elements + 4 * e;
        INode* apzNodes[4] = {pzDatabase->findNode(piNodes[0]), pzDatabase->findNode(piNodes[1]),
                               pzDatabase->findNode(piNodes[2]), pzDatabase->findNode(piNodes[3])};
        // An id outside the given nodes is found here as a null pointer, before the factory sees
        // it. Nodes and elements filed up to this point stay in the database; both callers return
        // the code without evaluating anything.
        if (!apzNodes[0] || !apzNodes[1] || !apzNodes[2] || !apzNodes[3])
            return 15;
        // The flag alone decides how the same four nodes are read: evaluateQualityOfTheMesh passes
        // true, evaluateUnvSurfaceMeshQuality false. A wrong flag would not be noticed here,
        // because both kinds have four nodes.
        if (tetrahedra)
            pzFactory->createTetra(apzNodes);
        else
            pzFactory->createQuad(apzNodes);
    }
    return 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Partitioning (no handlers: a failure reaches the caller)

void MeshDriverQOR::QueryPartitionFreeEdges(int& first, int& second)
{
    // Both outputs are set before partitioner() is called, since that call may throw; the caller
    // then finds two zeros and not leftover values.
    first = 0;
    second = 0;
    partitioner()->queryPartitionFreeEdges(first, second);
}

// Like the partition queries around it, this opens no operation scope, so it does not count as a
// run: deleteInstance is not held off by it, and a host with several threads has to keep the two
// apart itself.
int MeshDriverQOR::QueryNumberOfVirtualFeatureEdges()
{
    return partitioner()->queryNumberOfVirtualFeatureEdges();
}

// The index and the array go through unchecked. The array carries no length, so the caller must
// make it large enough beforehand; the same holds for the other partition queries that fill
// arrays.
void MeshDriverQOR::QueryVirtualFeatureEdgeNodepair(int index, int* nodes)
{
    partitioner()->queryVirtualFeatureEdgeNodepair(index, nodes);
}

int MeshDriverQOR::QueryNumberOfVirtualVolumes()
{
    return partitioner()->queryNumberOfVirtualVolumes();
}

int MeshDriverQOR::QueryNumberOfVirtualVolumeNodes(int group)
{
    return partitioner()->queryNumberOfVirtualVolumeNodes(group);
}

// Results come back in two ways: the label through the reference, the coordinates through the
// caller's array. The node index counts within the group, whose size
// QueryNumberOfVirtualVolumeNodes gives.
void MeshDriverQOR::QueryVirtualVolumeNode(int group, int nodeIndex, int& label, double* coordinates)
{
    partitioner()->queryVirtualVolumeNode(group, nodeIndex, label, coordinates);
}

int MeshDriverQOR::QueryNumberVirtualEdges(int group)
{
    return partitioner()->queryNumberVirtualEdges(group);
}

void MeshDriverQOR::QueryVirtualEdge(int group, int edgeIndex, int& edgeId, int& nodeCount)
{
    partitioner()->queryVirtualEdge(group, edgeIndex, edgeId, nodeCount);
}

void MeshDriverQOR::QueryVirtualEdgeNodes(int group, int edgeIndex, int* nodes, int* labels)
{
    partitioner()->queryVirtualEdgeNodes(group, edgeIndex, nodes, labels);
}

int MeshDriverQOR::QueryNumberOfVirtualFaces(int group)
{
    return partitioner()->queryNumberOfVirtualFaces(group);
}

void MeshDriverQOR::QueryVirtualFace(int group, int faceIndex, int& faceId, int& triangleCount, int& normalCount,
                                     int& fourth, int& fifth)
{
    partitioner()->queryVirtualFace(group, faceIndex, faceId, triangleCount, normalCount, fourth, fifth);
}

void MeshDriverQOR::QueryVirtualFaceTris(int group, int faceIndex, int triangleIndex, int* nodes, int* extra)
{
    partitioner()->queryVirtualFaceTris(group, faceIndex, triangleIndex, nodes, extra);
}

void MeshDriverQOR::QueryVirtualFaceNormals(int group, int faceIndex, int normalIndex, double* normal)
{
    partitioner()->queryVirtualFaceNormals(group, faceIndex, normalIndex, normal);
}

int MeshDriverQOR::QueryVirtualFaceElementLabel(int group, int faceIndex, int index)
{
    return partitioner()->queryVirtualFaceElementLabel(group, faceIndex, index);
}

int MeshDriverQOR::QueryVirtualFaceInteriorNodeLabel(int group, int faceIndex, int index)
{
    return partitioner()->queryVirtualFaceInteriorNodeLabel(group, faceIndex, index);
}

int MeshDriverQOR::QueryNumberOfNonZeroGenusFaces(int group)
{
    return partitioner()->queryNumberOfNonZeroGenusFaces(group);
}

// Without a length parameter the array has to be sized from QueryNumberOfNonZeroGenusFaces, asked
// for the same group and with no cleanup or new partitioning in between.
void MeshDriverQOR::QueryNonZeroGenusFaces(int group, int* faces)
{
    partitioner()->queryNonZeroGenusFaces(group, faces);
}

int MeshDriverQOR::QueryNumberOfVirtualLoops(int group, int faceIndex)
{
    return partitioner()->queryNumberOfVirtualLoops(group, faceIndex);
}

// One call gives two answers: the number of edges is returned and loopRow is set through the
// reference. The returned number bounds useIndex in QueryVirtualEdgeUse for the same group, face
// and loop.
int MeshDriverQOR::QueryNumEdgesInVirtualLoop(int group, int faceIndex, int loopIndex, int& loopRow)
{
    return partitioner()->queryNumEdgesInVirtualLoop(group, faceIndex, loopIndex, loopRow);
}

void MeshDriverQOR::QueryVirtualEdgeUse(int group, int faceIndex, int loopIndex, int useIndex, int& edgeId,
                                        int& sense)
{
    partitioner()->queryVirtualEdgeUse(group, faceIndex, loopIndex, useIndex, edgeId, sense);
}

int MeshDriverQOR::QueryNumberOfManifoldGroups()
{
    return partitioner()->queryNumberOfManifoldGroups();
}

int MeshDriverQOR::QueryNumberOfFacesInManifoldGroup(int group)
{
    return partitioner()->queryNumberOfFacesInManifoldGroup(group);
}

void MeshDriverQOR::QueryManifoldGroupFaces(int group, int* faces)
{
    partitioner()->queryManifoldGroupFaces(group, faces);
}

int MeshDriverQOR::QueryNumberOfBadElemToReportBack()
{
    return partitioner()->queryNumberOfBadElemToReportBack();
}

void MeshDriverQOR::QueryBadElemToReportBack(int* elements)
{
    partitioner()->queryBadElemToReportBack(elements);
}

// What the Query methods read lives in the partitioner, so the host must copy out everything it
// needs before this call. The answer is 0 whenever the deletion returns; a failure could only show
// as an exception.
int MeshDriverQOR::CleanupMeshPartitioning()
{
    AMeshPartitioner::deleteInstance();
    return 0;
}

// A shortcut to runMeshPartitioning for callers that have only nodes and elements: inputs they
// cannot supply go in as null with a zero count, and the settings are fixed here. The last
// parameter is accepted but ignored.
int MeshDriverQOR::partitionFaceFromMesh(int& nodeCount, int& elementCount, double* coordinates, int* elements,
                                         int* /*unused*/)
{
    const int iZero = 0;
    // This setting is a cosine, while the next one is an angle passed as it is: 0.5 is the cosine
    // of 60 degrees. Changing one in the unit of the other would move the limit a long way.
    const double dDihedralCosine = 0.5;
    const double dTurningAngle = 30.0;
    const bool bFalse = false;
    return runMeshPartitioning(nodeCount, elementCount, nullptr, coordinates, nullptr, nullptr, elements, iZero,
                               nullptr, iZero, nullptr, nullptr, dDihedralCosine, dTurningAngle, bFalse, bFalse);
}

// ---------------------------------------------------------------------------
// Remesher output (no handlers)

unsigned int MeshDriverQOR::queryRemesherNumOutputNodes()
{
    // The remesher's output stays in its singleton, which the driver's destructor deletes, so the
    // host has to fetch it before it destroys the driver.
    return qorSurfaceRemesher::getInstance()->queryNumOutputNodes();
}

// The caller's arrays are handed on without a size, so they must be allocated from
// queryRemesherNumOutputNodes first. The other output queries with an array follow the same
// pattern of count first, then fill.
unsigned int MeshDriverQOR::queryRemesherOutputNodes(unsigned int* nodeIds, double* coordinates)
{
    return qorSurfaceRemesher::getInstance()->queryOutputNodes(nodeIds, coordinates);
}

unsigned int MeshDriverQOR::queryRemesherNumOutputFrozenNodes()
{
    return qorSurfaceRemesher::getInstance()->queryNumOutputFrozenNodes();
}

unsigned int MeshDriverQOR::queryRemesherOutputFrozenNodeIdMap(unsigned int* map)
{
    return qorSurfaceRemesher::getInstance()->queryOutputFrozenNodeIdMap(map);
}

unsigned int MeshDriverQOR::queryRemesherNumOutputMeshes()
{
    return qorSurfaceRemesher::getInstance()->queryNumOutputMeshes();
}

unsigned int MeshDriverQOR::queryRemesherOutputMeshes(unsigned int* meshes)
{
    return qorSurfaceRemesher::getInstance()->queryOutputMeshes(meshes);
}

unsigned int MeshDriverQOR::queryRemesherNumOutputTrisPerMesh(unsigned int* counts)
{
    return qorSurfaceRemesher::getInstance()->queryNumOutputTrisPerMesh(counts);
}

unsigned int MeshDriverQOR::queryRemesherNumOutputTrisInMesh(unsigned int meshIndex)
{
    return qorSurfaceRemesher::getInstance()->queryNumOutputTrisInMesh(meshIndex);
}

unsigned int MeshDriverQOR::queryRemesherOutputTrisInMesh(unsigned int meshIndex, unsigned int* triangles)
{
    return qorSurfaceRemesher::getInstance()->queryOutputTrisInMesh(meshIndex, triangles);
}

unsigned int MeshDriverQOR::queryRemesherNumOutputTris()
{
    return qorSurfaceRemesher::getInstance()->queryNumOutputTris();
}

unsigned int MeshDriverQOR::queryRemesherOutputTris(unsigned int* triangles)
{
    return qorSurfaceRemesher::getInstance()->queryOutputTris(triangles);
}

unsigned int MeshDriverQOR::queryRemesherNumFailedElements()
{
    return qorSurfaceRemesher::getInstance()->queryNumFailedElements();
}

unsigned int MeshDriverQOR::queryRemesherFailedElements(unsigned int* elements)
{
    return qorSurfaceRemesher::getInstance()->queryFailedElements(elements);
}

// ---------------------------------------------------------------------------
// Local and orphan patches

int MeshDriverQOR::queryOrphanPatchNumNodes(int patchId)
{
    // After an abort the database no longer exists. That case, an unknown patch id and a patch
    // without new nodes all answer 0, so a caller cannot tell them apart by the number.
    if (!CFeWorkSpace::hasInstance())
        return 0;
    IOrphanElementPatch* pzPatch = CFeWorkSpace::getInstance()->findOrphanElementPatch(patchId);
    return pzPatch != nullptr ? pzPatch->queryNumNewNodes() : 0;
}

int MeshDriverQOR::queryOrphanPatchNumNewElements(int patchId)
{
    if (!CFeWorkSpace::hasInstance())
        return 0;
    IOrphanElementPatch* pzPatch = CFeWorkSpace::getInstance()->findOrphanElementPatch(patchId);
    return pzPatch != nullptr ? pzPatch->queryNumNewElements() : 0;
}

// The patch fills the driver's own buffers for ids, coordinates, type codes,
// connectivity and depths; the host's pair and element arrays go straight
// through.  No database, no patch or a failure answers 0.
int MeshDriverQOR::queryOrphanPatchNewNodes(int patchId, int* nodeIds, double* coordinates, int* first, int* second,
                                            double* values) const
{
    // While this scope is open qorRunInProgress() is true, so ReleaseMainMeshMemory refuses to
    // empty the database under the patch being read. The method returns a count, not a code, so
    // answer() is not used and an abort caught below shows as 0.
    const qorOperationScope zOperation;
    try {
        if (!CFeWorkSpace::hasInstance())
            return 0;
        IOrphanElementPatch* pzPatch = CFeWorkSpace::getInstance()->findOrphanElementPatch(patchId);
        if (pzPatch == nullptr)
            return 0;
        const int nNodes = pzPatch->queryNumNewNodes();
        // This test has to come before the cast, because a negative count would become an enormous
        // size for the buffers.
        if (nNodes <= 0)
            return 0;
        const size_t n = static_cast<size_t>(nNodes);
        // Five new nodes need 5 ids, 15 coordinates and 5 depths. Thanks to these buffers the host
        // may pass null for any of the three arrays, and an exception from the patch leaves them
        // untouched; first and second have no such cover, as the patch writes into them directly.
        std::vector<int> zIds(n, 0);
        std::vector<double> zXyz(3 * n, 0.0), zDepths(n, 0.0);
        pzPatch->queryNewNodes(zIds.data(), zXyz.data(), first, second, zDepths.data());
        if (nodeIds != nullptr)
            std::copy(zIds.begin(), zIds.end(), nodeIds);
        if (coordinates != nullptr)
            std::copy(zXyz.begin(), zXyz.end(), coordinates);
        if (values != nullptr)
            std::copy(zDepths.begin(), zDepths.end(), values);
        return nNodes;
    } catch (...) {
        qorCodeOfCurrentException(QOR_FRAME_ERROR_ONLY);
    }
    return 0;
}

int MeshDriverQOR::queryOrphanPatchNewElements(int patchId, int* elementIds, int* typeCodes, int* nodeIds,
                                               Element** elements, int* pairs) const
{
    const qorOperationScope zOperation;
    try {
        if (!CFeWorkSpace::hasInstance())
            return 0;
        IOrphanElementPatch* pzPatch = CFeWorkSpace::getInstance()->findOrphanElementPatch(patchId);
        if (pzPatch == nullptr)
            return 0;
        const int nElements = pzPatch->queryNumNewElements();
        if (nElements <= 0)
            return 0;
        const size_t n = static_cast<size_t>(nElements);
        // Node and pair slots start at -1, so a slot the patch leaves alone reaches the host as -1
        // and cannot be taken for an id of 0. If the patch writes three ids for an element, the
        // fourth place of its row stays -1.
        std::vector<int> zIds(n, 0), zCodes(n, 0), zNodes(4 * n, -1), zPairs(2 * n, -1);
        // The patch's own answer is capped at the announced number, as the buffers hold no more.
        // With 3 announced, an answer of 5 is cut to 3, while an answer of 2 copies two rows only.
        const int nWritten =
            std::min(pzPatch->queryNewElements(zIds.data(), zCodes.data(), zNodes.data(), elements, nullptr,
                                               zPairs.data()),
                     nElements);
        // Zero or a negative answer goes back unchanged and nothing is copied; the cast below
        // needs a positive number.
        if (nWritten <= 0)
            return nWritten;
        const size_t m = static_cast<size_t>(nWritten);
        if (elementIds != nullptr)
            std::copy_n(zIds.begin(), m, elementIds);
        if (typeCodes != nullptr)
            std::copy_n(zCodes.begin(), m, typeCodes);
        // Rows are four ids wide whatever the element type, so two written elements fill eight
        // places of the host's array.
        if (nodeIds != nullptr)
            std::copy_n(zNodes.begin(), 4 * m, nodeIds);
        if (pairs != nullptr)
            std::copy_n(zPairs.begin(), 2 * m, pairs);
        return nWritten;
    } catch (...) {
        qorCodeOfCurrentException(QOR_FRAME_ERROR_ONLY);
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Medial objects, cross fields and face analysis

int MeshDriverQOR::generateMedialObject(int count, int* faceIds, MedialAxisGenerationParameters& parameters,
                                        int* first, int* second)
{
    return qorRunStandardFrame(QOR_FRAME_ERROR_ONLY, [&] {
        return qorSurfaceMesherAdaptor::GenerateMedialObject(count, faceIds, parameters, first, second);
    });
}

int MeshDriverQOR::generateMedialObjectFromOrphanDelaunayMesh(const char* fileName)
{
    return qorRunStandardFrame(QOR_FRAME_ERROR_ONLY, [&] {
        return qorSurfaceMesherAdaptor::generateMedialObjectFromOrphanDelaunayMesh(fileName);
    });
}

int MeshDriverQOR::queryFaceNarrowRegion(int faceId, double first, double second, bool* found, int* count,
                                         int* ids, int* secondCount)
{
    // Set before the frame starts, so a failure at any point before the query writes its result
    // leaves false and 0. The ids and secondCount are not preset; the caller should read them only
    // after a successful answer.
    if (found != nullptr)
        *found = false;
    if (count != nullptr)
        *count = 0;
    return qorRunStandardFrame(QOR_FRAME_ERROR_ONLY, [&] {
        return qorSurfaceMesherAdaptor::queryFaceNarrowRegion(faceId, first, second, found, count, ids,
                                                              secondCount);
    });
}

int MeshDriverQOR::queryFaceNarrowRegionPointData(int faceId, int* count, int* first, int* second, double* points)
{
    // Only the scope and the handler are used here: unlike runCodeAnalysis, this query itself
    // neither resets the logs nor reports timers nor releases scratch data.
    const qorOperationScope zOperation;
    return zOperation.answer([&]() -> int {
        if (count != nullptr)
            *count = 0;
        try {
            return qorSurfaceMesherAdaptor::queryFaceNarrowRegionPointData(faceId, count, first, second, points);
        } catch (...) {
            return qorCodeOfCurrentException(QOR_FRAME_ERROR_ONLY);
        }
    }());
}

namespace {

// The cross field computed on a thread waits here for that thread's copying
// call.
struct qorCrossFieldStore {
    std::vector<std::array<double, 3>> points;
    std::vector<std::array<int, 3>> triangles;
    std::vector<std::array<double, 3>> firstDirections;
    std::vector<std::array<double, 3>> secondDirections;
    // An ordered map holds each key once, so its size is the number of distinct keys, and the
    // copying call writes the keys in ascending order.
    std::map<int, int> singularElements;

    // The vectors keep their capacity when cleared, so the memory of a large field stays with the
    // thread until the thread ends.
    void clear()
    {
        points.clear();
        triangles.clear();
        firstDirections.clear();
        secondDirections.clear();
        singularElements.clear();
    }
};

// Every thread has its own store, which lets threads compute fields side by side without a lock.
// The price is that both calls of generateCrossField must come from the same thread: on another
// one the copying call finds an empty store.
qorCrossFieldStore& crossFieldStore()
{
    thread_local qorCrossFieldStore zStore;
    return zStore;
}

}  // namespace

// Works in two calls. With all three count pointers given it computes the field, keeps it in the
// thread's store and reports the sizes; with any of them null it copies the stored field out and
// empties the store. A field of 4 points and 2 triangles needs room for 12 doubles and 6 ints in
// the second call.
int MeshDriverQOR::generateCrossField(int faceCount, const int* faceIds, const QOR_TzCrossFieldParams& parameters,
                                      bool backgroundMeshOnly, bool report, int* pointCount, int* triangleCount,
                                      int* mapEntryCount, double* points, int* triangles, double* firstDirections,
                                      double* secondDirections, int* mapKeys, int* mapValues)
{
    qorCrossFieldStore& zStore = crossFieldStore();
    // One missing count pointer is enough to make this a copying call, even when the other two are
    // given and a computation was meant.
    if (pointCount != nullptr && triangleCount != nullptr && mapEntryCount != nullptr) {
        const int iResult = qorRunStandardFrame(QOR_FRAME_ERROR_ONLY, [&] {
            std::vector<int> aiFaces;
            // A null list or a count of zero or less gives the mesher an empty list, and the
            // pointer is not read.
            if (faceIds != nullptr && faceCount > 0)
                aiFaces.assign(faceIds, faceIds + faceCount);
            return qorSurfaceMesherAdaptor::generateCrossField(aiFaces, parameters, backgroundMeshOnly, report,
                                                               zStore.points, zStore.triangles,
                                                               zStore.firstDirections, zStore.secondDirections,
                                                               zStore.singularElements);
        });
        // After a failure all sizes are reported as 0, whatever the computation had already put
        // into the store, so the host does not make room for a partial field. On success the store
        // must stay filled, since the copying call reads it.
        const bool bDone = iResult == 0;
        *pointCount = bDone ? static_cast<int>(zStore.points.size()) : 0;
        *triangleCount = bDone ? static_cast<int>(zStore.triangles.size()) : 0;
        *mapEntryCount = bDone ? static_cast<int>(zStore.singularElements.size()) : 0;
        return iResult;
    }

    // This answer stands when the points or the triangles array is missing. The store is emptied
    // all the same, so the field has to be computed again before another attempt to copy it.
    int iResult = 1;
    if (points != nullptr && triangles != nullptr) {
        iResult = 0;
        // std::copy returns the place after the last value written, so the output pointer moves on
        // by three for each point; after two points it stands at offset 6.
        for (const std::array<double, 3>& p : zStore.points)
            points = std::copy(p.begin(), p.end(), points);
        for (const std::array<int, 3>& t : zStore.triangles)
            triangles = std::copy(t.begin(), t.end(), triangles);
        if (firstDirections != nullptr)
            for (const std::array<double, 3>& d : zStore.firstDirections)
                firstDirections = std::copy(d.begin(), d.end(), firstDirections);
        if (secondDirections != nullptr)
            for (const std::array<double, 3>& d : zStore.secondDirections)
                secondDirections = std::copy(d.begin(), d.end(), secondDirections);
        // Keys and values are written only as pairs, so both arrays are needed. Entries 3 to 1 and
        // 7 to 4 come out as keys 3, 7 and values 1, 4.
        if (mapKeys != nullptr && mapValues != nullptr)
            for (const auto& [iKey, iValue] : zStore.singularElements) {
                *mapKeys++ = iKey;
                *mapValues++ = iValue;
            }
    }
    // A field can be copied once. A second copying call with valid arrays finds nothing, writes
    // nothing and still answers 0.
    zStore.clear();
    return iResult;
}

// Gathers the results of all given faces first and writes them out as flat lists: one id and one
// count per edge, then three doubles per position. Two edges with counts 2 and 1 take 2 ids, 2
// counts and 9 doubles.
int MeshDriverQOR::getIdealStartVertexLocationsOnCircularEdges(int faceCount, const int* faceIds, int* edgeCount,
                                                                int* edgeIds, int* pointCounts, double* points)
{
    if (edgeCount != nullptr)
        *edgeCount = 0;
    const qorOperationScope zOperation;
    return zOperation.answer([&]() -> int {
        try {
            CFeWorkSpace::getInstance();
            CMeshGeomFactory* pzFactory = CMeshGeomFactory::getInstance();
            std::vector<IMeshEdge*> zEdges;
            std::vector<int> zCounts;
            std::vector<double> zPoints;
            std::vector<IMeshEdge*> zFaceEdges;
            std::vector<int> zFaceCounts;
            std::vector<double> zFacePoints;
            // The factory and the list are tested in the loop condition, so if either is null the
            // loop is skipped and the answer is 0 with no edges.
            for (int i = 0; pzFactory != nullptr && faceIds != nullptr && i < faceCount; ++i) {
                IMeshFace* pzFace = pzFactory->getMeshSurface(faceIds[i], 1, 0);
                // A face that cannot be resolved is passed over and the remaining ones are still
                // handled; the answer does not say which faces were left out.
                if (pzFace == nullptr || pzFace->queryGeomFace() == nullptr)
                    continue;
                // The per-face lists are reused, so they must be emptied here; otherwise the edges
                // of an earlier face would be added to the results again.
                zFaceEdges.clear();
                zFaceCounts.clear();
                zFacePoints.clear();
                if (qorSurfaceMesherAdaptor::getIdealStartVertexLocationsOnCircularEdges(pzFace, zFaceEdges, zFaceCounts,
                                                                                         zFacePoints) != 0)
                    continue;
                // Each edge pairs with its count: a face whose lists do not
                // pair is dropped as a failed one.
                size_t nPositions = 0;
                // A negative count adds nothing to the sum. Counts of 2, 0 and 3 make 5 positions,
                // so the face is kept only if it brought exactly 15 coordinates.
                for (int n : zFaceCounts)
                    nPositions += static_cast<size_t>(std::max(n, 0));
                if (zFaceCounts.size() != zFaceEdges.size() || zFacePoints.size() != 3 * nPositions)
                    continue;
                // The three lists grow together and only after the face passed its checks. This
                // keeps zCounts[j] the count of zEdges[j], which the output loop relies on when it
                // indexes both. An edge reported by two faces is listed twice, as duplicates are
                // not removed.
                zEdges.insert(zEdges.end(), zFaceEdges.begin(), zFaceEdges.end());
                zCounts.insert(zCounts.end(), zFaceCounts.begin(), zFaceCounts.end());
                zPoints.insert(zPoints.end(), zFacePoints.begin(), zFacePoints.end());
            }
            if (!zEdges.empty()) {
                // The host's arrays are first touched here, once all faces are done, so an
                // exception from the loop above leaves them as they were, with an edge count of 0.
                // Every array is optional: a call with null arrays gives the number of edges to
                // allocate for.
                if (edgeCount != nullptr)
                    *edgeCount = static_cast<int>(zEdges.size());
                for (size_t j = 0; j < zEdges.size(); ++j) {
                    IEdge* pzGeom = zEdges[j]->queryGeomEdge();
                    // The id of the geometry edge is preferred; a mesh edge without one gives its
                    // own id, so the two kinds of id can be mixed in one list.
                    if (edgeIds != nullptr)
                        edgeIds[j] = pzGeom != nullptr ? pzGeom->queryAppId() : zEdges[j]->queryAppId();
                    if (pointCounts != nullptr)
                        pointCounts[j] = zCounts[j];
                }
                if (points != nullptr)
                    std::copy(zPoints.begin(), zPoints.end(), points);
            }
            return 0;
        } catch (...) {
            bool bWasError = false;
            const int iCode = qorCodeOfCurrentException(QOR_FRAME_ERROR_ONLY, &bWasError);
            // Only an Error gives its code. Any other exception, such as a failed allocation,
            // answers 0, so the caller has to look at the edge count as well. An abort still
            // replaces this value in answer().
            return bWasError ? iCode : 0;
        }
    }());
}

bool MeshDriverQOR::isFaceMapMeshable(int faceId, double* values, int count, double tolerance)
{
    // False is also the failure value: an exception, an abort among them, looks the same to the
    // caller as a face that cannot be map meshed.
    return runFaceAnalysis(false, [&] {
        return qorSurfaceMesherAdaptor::isFaceMapMeshable(faceId, values, count, tolerance);
    });
}

int MeshDriverQOR::computeFaceAxis(int faceId, double* first, double* second, bool* flag)
{
    // Unlike isFaceMapMeshable, the answer is a code, so failures can be told apart. The output
    // arguments are not preset here and should be read only after success.
    return runCodeAnalysis([&] { return qorSurfaceMesherAdaptor::computeFaceAxis(faceId, first, second, flag); });
}

int MeshDriverQOR::computeFaceCrashDirection(int faceId, double* first, double* second)
{
    return runCodeAnalysis(
        [&] { return qorSurfaceMesherAdaptor::computeFaceCrashDirection(faceId, first, second); });
}

// The last tetrahedral request's layer warning: 256 when it had layer faces
// but found no layer library (and meshed without layers), else 0.
int MeshDriverQOR::queryBoundaryLayerWarningType()
{
    // The warning is kept apart from the request that caused it and can be asked for later;
    // destroying the driver clears it.
    return qorBoundaryLayerMesher::queryLastRequestWarning();
}

// ---------------------------------------------------------------------------
// Mesh quality

int MeshDriverQOR::evaluateQualityOfTheMesh(int nodeCount, int elementCount, double* coordinates, int* elements)
{
    const qorOperationScope zOperation;
    return zOperation.answer([&]() -> int {
        try {
            qorLogReset();
            // A refused mesh leaves before the log channel is opened, so no channel has to be
            // closed on that path.
            if (const int iCode = loadFourNodeElements(nodeCount, elementCount, coordinates, elements, true))
                return iCode;
            qorLogOpen(1);
            // The findings go to the log, not to the caller: an answer of 0 means that the
            // evaluation ran, not that the elements are good.
            qorVolumeMesherAdaptor::reportTetMeshQuality(nullptr);
            qorLogClose(1);
            return 0;
        } catch (...) {
            return qorCodeOfCurrentException(QOR_FRAME_ERROR_ONLY);
        }
    }());
}

int MeshDriverQOR::evaluateUnvSurfaceMeshQuality(int nodeCount, int elementCount, double* coordinates,
                                                 int* elements, double threshold)
{
    const qorOperationScope zOperation;
    return zOperation.answer([&]() -> int {
        try {
            qorLogReset();
            // The false asks for quadrilaterals: each element needs four ids that can be found,
            // and one unknown id ends the call with 15.
            if (const int iCode = loadFourNodeElements(nodeCount, elementCount, coordinates, elements, false))
                return iCode;
            qorLogOpen(1);
            qorSurfaceMesherAdaptor::evaluateUnvSurfaceMeshQuality(threshold);
            qorLogClose(1);
            return 0;
        } catch (...) {
            return qorCodeOfCurrentException(QOR_FRAME_ERROR_ONLY);
        }
    }());
}

// ---------------------------------------------------------------------------
// Additive manufacturing

int MeshDriverQOR::generateAmSupportMeshes()
{
    const qorOperationScope zOperation;
    return zOperation.answer([&]() -> int {
        try {
            qorLogReset();
            qorAmSupportMesher* pzMesher = qorAmSupportMesher::getInstance();
            int iResult = 0;
            try {
                // Inside this block an int or an Error keeps its identity and everything else
                // becomes a general failure. A failed allocation during the meshing therefore does
                // not answer with the out-of-memory code, while one from getInstance() above,
                // outside the block, does.
                iResult = pzMesher->runGlobalMeshing();
            } catch (int) {
                throw;
            } catch (const TYX::CaeQor::Error&) {
                throw;
            } catch (...) {
                // The cast matters: a bare enumerator would not match a handler for int, so the
                // value would take another path through qorCodeOfCurrentException.
                throw int(QOR_GENERAL_FAILED);
            }
            releaseNodeScratchData();
            return iResult;
        } catch (...) {
            // With this mask a thrown int becomes the answer as it is; without that bit
            // qorCodeOfCurrentException would turn it into QOR_GENERAL_FAILED and the mesher's own
            // codes would be lost.
            return qorCodeOfCurrentException(QOR_FRAME_INT);
        }
    }());
}

// The queries below read what the mesher singleton holds, so the host should clear only after it
// has copied the nodes and meshes it wants.
void MeshDriverQOR::clearAmSupportOutputData()
{
    qorAmSupportMesher::getInstance()->clearOutputData();
}

int MeshDriverQOR::queryAmSupportNumNodes()
{
    return qorAmSupportMesher::getInstance()->queryNumNodes();
}

void MeshDriverQOR::queryAmSupportNodes(double* coordinates)
{
    qorAmSupportMesher::getInstance()->queryNodes(coordinates);
}

// The map is returned by value, so the host's copy stays valid after the output is cleared or the
// mesher is deleted.
std::map<int, int> MeshDriverQOR::QueryAmSupportNodeToHardPointsAssociation()
{
    return qorAmSupportMesher::getInstance()->queryNodeToHardPointsAssociation();
}

// Powder, support and specimen meshes are read alike: ask for the number of meshes, then for the
// number of elements of one mesh index, then fill an array sized from that number.
int MeshDriverQOR::queryAmSupportNumPowderMeshes()
{
    return qorAmSupportMesher::getInstance()->queryNumPowderMeshes();
}

int MeshDriverQOR::queryAmSupportNumPowderElements(int meshIndex)
{
    return qorAmSupportMesher::getInstance()->queryNumPowderElements(meshIndex);
}

void MeshDriverQOR::queryAmSupportPowderMesh(int meshIndex, int* elements)
{
    qorAmSupportMesher::getInstance()->queryPowderMesh(meshIndex, elements);
}

int MeshDriverQOR::queryAmSupportNumSupportMeshes()
{
    return qorAmSupportMesher::getInstance()->queryNumSupportMeshes();
}

int MeshDriverQOR::queryAmSupportNumSupportElements(int meshIndex)
{
    return qorAmSupportMesher::getInstance()->queryNumSupportElements(meshIndex);
}

void MeshDriverQOR::queryAmSupportSupportMesh(int meshIndex, int* elements)
{
    qorAmSupportMesher::getInstance()->querySupportMesh(meshIndex, elements);
}

int MeshDriverQOR::queryAmSupportNumSpecimenMeshes()
{
    return qorAmSupportMesher::getInstance()->queryNumSpecimenMeshes();
}

int MeshDriverQOR::queryAmSupportNumSpecimenElements(int meshIndex)
{
    return qorAmSupportMesher::getInstance()->queryNumSpecimenElements(meshIndex);
}

void MeshDriverQOR::queryAmSupportSpecimenMesh(int meshIndex, int* elements)
{
    qorAmSupportMesher::getInstance()->querySpecimenMesh(meshIndex, elements);
}

int MeshDriverQOR::queryAmSupports_onError_numSurfaceElements()
{
    return 0;
}

void MeshDriverQOR::queryAmSupports_onError_surfaceElements(int*) {}

int MeshDriverQOR::queryAmSupport_onError_numPowderSurfaceElements()
{
    // The powder queries on error use mesh index 0 here and in the call that fills the array; the
    // two must stay the same, or the count would not fit the elements written. The support and
    // specimen versions take the index from the caller.
    return qorAmSupportMesher::getInstance()->queryNumPowderSurfaceElementsOnError(0);
}

void MeshDriverQOR::queryAmSupport_onError_powderSurfaceElements(int* elements)
{
    qorAmSupportMesher::getInstance()->queryPowderSurfaceElementsOnError(0, elements);
}

int MeshDriverQOR::queryAmSupport_onError_numSupportSurfaceElements(int meshIndex)
{
    return qorAmSupportMesher::getInstance()->queryNumSupportSurfaceElementsOnError(meshIndex);
}

void MeshDriverQOR::queryAmSupport_onError_supportSurfaceElements(int meshIndex, int* elements)
{
    qorAmSupportMesher::getInstance()->querySupportSurfaceElementsOnError(meshIndex, elements);
}

int MeshDriverQOR::queryAmSupport_onError_numSpecimenSurfaceElements(int meshIndex)
{
    return qorAmSupportMesher::getInstance()->queryNumSpecimenSurfaceElementsOnError(meshIndex);
}

void MeshDriverQOR::queryAmSupport_onError_specimenSurfaceElements(int meshIndex, int* elements)
{
    qorAmSupportMesher::getInstance()->querySpecimenSurfaceElementsOnError(meshIndex, elements);
}

// ---------------------------------------------------------------------------
// Acoustic meshes and thickening (no handlers)

int MeshDriverQOR::runKWZAmlMushroom(int nodeCount, double* coordinates, int* nodeIds, int elementCount,
                                     int* elementNodeIds, double first, double second, double third, double fourth,
                                     double* values, int& nodeResultCount, int& elementResultCount,
                                     int& thirdResultCount)
{
    // The element arrays are the ring's edges; the four reals are radius,
    // fold-back radius, fold-back distance and element size; the real array
    // is the centre point.  The counts are those of the mesh database, also
    // after a failed run.
    qorAmlMushroom* pzJob = qorAmlMushroom::getInstance();
    // The job takes ids before coordinates, the reverse of this method's own parameter order. All
    // inputs are set before run(), which gets no arguments itself.
    pzJob->setNodes(nodeCount, nodeIds, coordinates);
    pzJob->setEdges(elementCount, elementNodeIds);
    pzJob->setParameters(first, second, third, fourth, values);
    const int iResult = pzJob->run();
    nodeResultCount = pzJob->queryNumNodes();
    pzJob->queryNumElements(elementResultCount, thirdResultCount);
    return iResult;
}

// The 0 says only that the call returned. With no handler here, a failure in the job reaches the
// host as an exception.
int MeshDriverQOR::queryKWZAmlMushroomNodes(int* nodeIds, double* coordinates)
{
    qorAmlMushroom::getInstance()->queryNodes(nodeIds, coordinates);
    return 0;
}

int MeshDriverQOR::queryKWZAmlMushroomElements(int* elementIds, int* nodeIds)
{
    qorAmlMushroom::getInstance()->queryElements(elementIds, nodeIds);
    return 0;
}

int MeshDriverQOR::queryKWZAmlMushroomNumNodes()
{
    return qorAmlMushroom::getInstance()->queryNumNodes();
}

// The job holds what the mushroom queries read, so nodes and elements have to be fetched before
// this call.
int MeshDriverQOR::cleanupKWZAmlMushroom()
{
    qorAmlMushroom::releaseInstance();
    return 0;
}

int MeshDriverQOR::runKWZThicken(int nodeCount, double* coordinates, int* nodeIds, int triangleCount,
                                 int* triangleNodes, int quadrilateralCount, int* quadrilateralNodes, double thickness,
                                 int& nodeResultCount, int& triangleResultCount, int& quadrilateralResultCount)
{
    qorShellThicken* pzJob = qorShellThicken::getInstance();
    pzJob->setNodes(nodeCount, nodeIds, coordinates);
    pzJob->setElements(triangleCount, triangleNodes, quadrilateralCount, quadrilateralNodes);
    pzJob->setThickness(thickness);
    // The code is held back until the counts have been read, because a 0 stands only if something
    // was made: 8 nodes and 1 quadrilateral keep the 0, while three zero counts turn it into 1. A
    // nonzero code goes out unchanged, with the counts filled in.
    const int iResult = pzJob->run();
    nodeResultCount = pzJob->queryNumNodes();
    pzJob->queryNumElements(triangleResultCount, quadrilateralResultCount);
    // A run that left nothing in the database failed.
    if (iResult == 0 && nodeResultCount + triangleResultCount + quadrilateralResultCount == 0)
        return 1;
    return iResult;
}

int MeshDriverQOR::queryKWZThickenNodes(int* nodeIds, double* coordinates)
{
    qorShellThicken::getInstance()->queryNodes(nodeIds, coordinates);
    return 0;
}

int MeshDriverQOR::queryKWZThickenElements(int* triangleNodes, int* quadrilateralNodes)
{
    qorShellThicken::getInstance()->queryElements(triangleNodes, quadrilateralNodes);
    return 0;
}

int MeshDriverQOR::queryKWZThickenNumIntsNodes()
{
    return qorShellThicken::getInstance()->queryNumIntsNodes();
}

int MeshDriverQOR::queryKWZThickenIntsNodes(int* nodeIds)
{
    // The job's own answer is returned here, unlike the node and element queries above, which
    // answer 0 regardless.
    return qorShellThicken::getInstance()->queryIntsNodes(nodeIds);
}

int MeshDriverQOR::cleanupKWZThicken()
{
    qorShellThicken::releaseInstance();
    return 0;
}

// ---------------------------------------------------------------------------
// Tests and developer entries

int MeshDriverQOR::runUnitTests()
{
    qorLogReset();
    qorLogOpen(1);
    // The tests need the log file, so nothing is run without one. The 1 returned here looks the
    // same as a single failed test.
    if (qorLogFile(1) == nullptr)
        return 1;
    // The answer is the sum of the failures of all suites: 0, 2, 0 and 1 failures give 3.
    int iFailed = utlMatrixRunUnitTests();
    iFailed += mutRunUnitTests();
    iFailed += TetrahedronMathRunUnitTests();
    {
        // Written into the channel's file directly: the file is fetched
        // again under the lock (another thread may have closed it).
        qorLogChannelLock zLock;
        // If the file cannot be had at this point, the last suite is skipped and adds nothing to
        // the total.
        qorLogOpen(1);
        if (FILE* pzFile = qorLogFile(1))
            iFailed += static_cast<int>(TYX::CaeUtils::UnitTest::RunCaeMathUnitTests(pzFile));
    }
    qorLogWrite(1, "\n");
    qorLogWrite(1, "-------------------------------------------\n");
    qorLogPrintf("TOTAL NUMBER OF FAILED TESTS: %d\n", iFailed);
    qorLogWrite(1, "-------------------------------------------\n");
    qorLogClose(1);
    return iFailed;
}


int MeshDriverQOR::UnitTestOptimisationSmoother(const char* meshFileName)
{
    // Exercises the smoother on a file without judging it: the answer is 0
    // whatever the outcome.  A missing evaluator or a smoother failure leaves
    // as an exception.
    constexpr double kDegree = 3.14159265358979323846 / 180.0;
    // The limits are given in radians, hence the factor: 20 and 140 degrees become about 0.349 and
    // 2.443, 30 and 150 degrees about 0.524 and 2.618.
    const std::vector<OptSmooth::GeometryLimit> zAngleTargets = {{1, 20.0 * kDegree, 140.0 * kDegree},
                                                                 {2, 30.0 * kDegree, 150.0 * kDegree}};
    // The objective is a local copy, so the mode set on the next line does not change the registry
    // entry for later users.
    OptSmooth::Objective zObjective = OptSmooth::ObjectiveRegistry.at({0, 0});
    zObjective.mode = 2;
    OptSmooth::QualityBound zTarget;
    // The bound is measured with the same evaluator as the objective. The lowest finite double as
    // lower limit leaves only the upper one in effect: 0.4 lies within the bound, 0.6 does not.
    zTarget.eval = zObjective.eval;
    zTarget.lo = -DBL_MAX;
    zTarget.hi = 0.5;
    uint64_t uInitial = 0;
    uint64_t uFinal = 0;
    OptSmooth::RunVTKTestCase(meshFileName ? meshFileName : "", zObjective, zAngleTargets, {}, {zTarget}, true, true,
                              true, 6, uInitial, uFinal);
    return 0;
}

void MeshDriverQOR::dummyEntry()
{
    const qorOperationScope zOperation;
    try {
        qorLogReset();
        // The developer conversion reads "thepart.mesh" from the report
        // directory and writes its universal file there; without a report
        // directory there is nothing to read or write.
        const char* psDirectory = qorReportDirectory();
        if (psDirectory == nullptr)
            return;
        // The two texts are joined as they are, so the directory has to end with its separator:
        // "out/" gives "out/thepart.mesh", but "out" would give "outthepart.mesh".
        const std::string sInput = std::string(psDirectory) + "thepart.mesh";
        qorTextMeshFile zFile("dummy.mesh");
        zFile.convertToUnv(sInput.c_str());
    } catch (...) {
        // The entry returns nothing, so a failed conversion ends here unseen by the caller; an
        // abort is still noted for the closing scope.
        qorCodeOfCurrentException(QOR_FRAME_ERROR_ONLY);
    }
}

}  // namespace TYX::CaeQor
