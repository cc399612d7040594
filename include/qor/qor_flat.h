/* The flat exported interface: functions with unmangled names for hosts
 * that cannot use the driver class.  qorInit wraps the host's callback tables
 * and creates the driver, qorEnd tears both down, and every other function
 * forwards one call to the driver.  Without a driver each function gives a
 * fixed answer: -1 (all ones for unsigned results) for most meshing entries,
 * 1 for the id forms of the iterators, 1.0 for the size reduction factor,
 * nothing for functions without a result, and 0 or null otherwise.  No
 * exception leaves these functions, except the abort code that qorAbort
 * throws on purpose.  An operation that answers a code (meshing,
 * remeshing, quality, partitioning, thickening, medial objects, the
 * unit-test entries) answers 321 ("Internal error") when an exception
 * reaches it that carries no code of the library's own, and writes a line
 * naming the operation to report channel 1; -1 is never the answer to such
 * a failure.
 *
 * Compiles as C and as C++. */
#ifndef QOR_FLAT_H
#define QOR_FLAT_H

#ifndef __cplusplus
#include <stdbool.h>
#endif

#include "qor/qor_export.h"
#include "qor/qor_callbacks.h"
#include "qor/qor_failed_faces.h"
#include "qor/qor_records.h"

/* Library objects a C host only passes through. */
#ifdef __cplusplus
struct MedialAxisGenerationParameters;
namespace TYX::CaeQor {
class Node;
class Element;
class IAmSupportMeshingSupport;
class IMeshingFromFacetsSupport;
class IPxbLibraryLoader;
}
namespace TYX::PolyContainer {
class IAbsPolyContainerAccess;
}
typedef TYX::CaeQor::Node QOR_Node;
typedef TYX::CaeQor::Element QOR_Element;
typedef TYX::CaeQor::IAmSupportMeshingSupport QOR_AmSupport;
typedef TYX::CaeQor::IMeshingFromFacetsSupport QOR_MeshingFromFacetsSupport;
typedef TYX::CaeQor::IPxbLibraryLoader QOR_PxbLibraryLoader;
typedef TYX::PolyContainer::IAbsPolyContainerAccess QOR_PolyContainerAccess;
typedef ::MedialAxisGenerationParameters QOR_MedialAxisParameters;
#else
typedef struct QOR_Node QOR_Node;
typedef struct QOR_Element QOR_Element;
typedef struct QOR_AmSupport QOR_AmSupport;
typedef struct QOR_MeshingFromFacetsSupport QOR_MeshingFromFacetsSupport;
typedef struct QOR_PxbLibraryLoader QOR_PxbLibraryLoader;
typedef struct QOR_PolyContainerAccess QOR_PolyContainerAccess;
typedef struct MedialAxisGenerationParameters QOR_MedialAxisParameters;
#endif

/* Host pointers.  No function reads or writes through a null pointer; a
 * null pointer that a function needs gives its bad-input answer without
 * calling anything: code 111 ("Bad input") for the operations that answer a
 * code (meshing, remeshing, quality, partitioning, thickening, medial
 * objects, the unit-test entries), and the answer without a driver, with
 * nothing written, for the queries.  Without a driver every function gives
 * its answer without a driver first.
 * - An input array that comes with a count in the same call (faceIds of
 *   qorMeshFaces, the coordinates and element ids of the quality
 *   evaluations, the loops of the node-loop entries, ...) may be null only
 *   when that count is 0 or less; so may the sections of qorMeshEdgeSections,
 *   and none of its count entries may be null.
 * - Values passed by address (the reals, flags and counts of qorShellToSolid,
 *   qorRemeshSurfaceMesh, qorMeshPartitioning, qorPartitionFaceFromMesh,
 *   qorRemeshPartitionMesh and UnitTestMeshSmoothingAlgorithms) and the
 *   records an operation reads (qorMeshDependentFace's dependency,
 *   qorGenerateMedialObject's parameters, the file names) must be given.
 * - Outputs of the entity, loop-family, iterator, error-type, failed-face,
 *   local-patch and medial queries, and qorQueryNodes' arrays, may be null:
 *   nothing is written there (an iterator still steps on).
 * - Outputs of the virtual-topology, shell-to-solid, thickening and remesher
 *   queries, the three result counts of qorKWZAmlMushroom and qorKWZThicken,
 *   the five result arrays of qorShellToSolid, both errors of
 *   qorQueryAffineTransformationErrors and the outputs of qorComputeFaceAxis
 *   must be given.  qorQueryPartitionFreeEdges clears each count it is given
 *   and asks the driver only when both are given.
 * - May be null: the density of qorMeshEdgeDensity, the hole data of
 *   qorLocalPatchRemesh, the flag and count of qorQueryFaceNarrowRegion, the
 *   access of qorPolyContainerAccessInit, every table and support of
 *   qorInit, and the node ids, element ids and node counts of
 *   qorMeshPartitioning (nodes are then known by their position, elements
 *   have no ids and every element is a linear triangle of 3 node ids).  The remaining arrays of qorMapSourceTargetMesh,
 *   qorHexSweepRepairVolume, qorRemeshSurfaceMesh, qorShellToSolid,
 *   qorQueryFaceNarrowRegion, qorGenerateMedialObject, qorKWZThicken and
 *   qorPartitionFaceFromMesh are handed to the mesher unchanged, which
 *   defines when they may be null.
 * - qorKWZAmlMushroom: the node ids may be null (the nodes are then numbered
 *   1 to nodeCount) and so may the centre point (values). */

QOR_BEGIN_C

/* Wraps each non-null table in its adapter, fills a new services record and
 * creates the driver (replacing an existing one); returns 0.
 * Refused with code 320 ("Refused while a library operation is in
 * progress"), changing nothing, while a library operation runs: called from
 * a host callback of a run (progress, report, geometry query, abort poll)
 * or from another thread during one.  The run then completes normally. */
QOR_API int qorInit(const struct QOR_TzVertexSupportTable* vertexTable,
                    const struct QOR_TzEdgeSupportTable* edgeTable,
                    const struct QOR_TzFaceSupportTable* faceTable,
                    const struct QOR_TzVolumeSupportTable* volumeTable,
                    const struct QOR_TzMeshVertexSupportTable* meshVertexTable,
                    const struct QOR_TzMeshEdgeSupportTable* meshEdgeTable,
                    const struct QOR_TzMeshFaceSupportTable* meshFaceTable,
                    const struct QOR_TzPatchSupportTable* patchTable,
                    const struct QOR_TzMeshVolumeSupportTable* meshVolumeTable,
                    const struct QOR_TzRepairVolumeSupportTable* repairVolumeTable,
                    const struct QOR_TzAnalysisSupportTable* analysisTable,
                    const struct QOR_TzErrorSupportTable* errorTable,
                    const struct QOR_TzDebugSupportTable* debugTable,
                    const struct QOR_TzElementSupportTable* elementTable,
                    const struct QOR_TzMeshOptionsSupportTable* meshOptionsTable,
                    const struct QOR_TzHybridMesherSupportTable* hybridMesherTable,
                    const struct QOR_TzBLOptionsSupportTable* blOptionsTable,
                    QOR_AmSupport* amSupport,
                    QOR_MeshingFromFacetsSupport* meshingFromFacetsSupport,
                    QOR_PxbLibraryLoader* pxbLibraryLoader);
/* Deletes the adapters and the driver and closes the report files; 0, or 1
 * when a step failed.  While a library operation runs (a call from a host
 * callback of a run, or from another thread during one) it is refused with
 * code 320 and changes nothing; the run completes normally. */
QOR_API int qorEnd(void);
/* A loader of the mesh toolkit for qorInit: it loads the library file
 * libraryPath (its full name; one without a '/' is taken from the working
 * folder) when the remesher first needs it, and keeps it loaded until it is
 * deleted.  Null for a null or empty path.  Delete it with
 * qorDeletePxbLibraryLoader after qorEnd (or after the qorInit that replaces
 * it), and never a loader of the host's own with it. */
QOR_API QOR_PxbLibraryLoader* qorCreatePxbLibraryLoader(const char* libraryPath);
QOR_API void qorDeletePxbLibraryLoader(QOR_PxbLibraryLoader* loader);
/* Releases the mesh database and throws the abort code 27: for use from a
 * host callback while a library operation runs, which then returns 27.
 * Outside an operation, and while an earlier abort is being cleaned up, it
 * does nothing and returns. */
QOR_API void qorAbort(void);
/* The message of an error code (a buffer the next call overwrites); null
 * without a driver. */
QOR_API char* qorDecodeError(int code);
QOR_API void qorCleanupShellToSolid(void);
/* Empties the mesh database (the driver stays); 0, or -1 without a driver.
 * While a library operation runs it is refused with code 320 and deletes
 * nothing. */
QOR_API int qorReleaseMainMeshMemory(void);
QOR_API int qorPolyContainerAccessInit(QOR_PolyContainerAccess* access);
QOR_API void qorCreateNodeIterator(int entityType, int entityId, int flag);

/* Node-loop meshing; coordinates and normals of qorMeshLoopsWithNormals are
 * triples, those of the other entries one flat array. */
QOR_API int qorMeshLoops(int entityId, int loopCount, int* pointsPerLoop, int* pointIds, double* coordinates,
                         int nextNodeId, double elementSize, int elementType, int elementOrder);
QOR_API int qorMeshLoopsExplicitDominantType(int entityId, int loopCount, int* pointsPerLoop, int* pointIds,
                                             double* coordinates, int nextNodeId, double elementSize,
                                             int elementType, int elementOrder, int dominantElementType);
QOR_API int qorMeshLoopsWithNormals(int entityId, int pointCount, int* pointIds, double (*coordinates)[3],
                                    double (*normals)[3], int nextNodeId, double elementSize, int elementType,
                                    int elementOrder);
QOR_API int qorMesh2DLoopsImprint(int entityId, int loopCount, int* pointsPerLoop, int* pointIds,
                                  double* coordinates, int nextNodeId, double elementSize, int elementType,
                                  int imprintCount, int* imprintIds, double* imprintCoordinates, int second,
                                  int* secondIds, double* secondCoordinates);
QOR_API int qorMesh2DLoopsImprintTol(int entityId, int loopCount, int* pointsPerLoop, int* pointIds,
                                     double* coordinates, int nextNodeId, double elementSize, int elementType,
                                     int imprintCount, int* imprintIds, double* imprintCoordinates, int second,
                                     int* secondIds, double* secondCoordinates, double tolerance);
/* sections: count pointers to the host's records, which are copied. */
QOR_API int qorMeshEdgeSections(int edgeId, int count, QOR_TzEdgeSection** sections);
/* Each given count is set to 0 first, even without a driver. */
QOR_API void qorQueryPartitionFreeEdges(int* first, int* second);
/* Shell to solid.  Quadrilateral diagonals (pyramids) are built in the host's
 * mesh volume of id 1: a host without the volume tables gets 20 ("Volume not
 * found").  A hard point on the shell or closer to it than a millionth of
 * the shell's extent gets 8 ("Hardpoint is too close to boundary") and is
 * listed by qorQueryShellToSolidFailedNodes.  After any failure the five
 * results are 0 and the result queries answer -1 and write nothing; the
 * failed-node and failed-element queries still answer. */
QOR_API int qorShellToSolid(const double* first, const double* second, const double* third,
                            const int* firstFlag, const int* secondFlag, const unsigned char* thirdFlag,
                            const int* pointCount, const int* secondCount, const double* coordinates,
                            int* secondArray, const int* thirdCount, int* thirdArray, int* firstArray,
                            const int* fourthCount, int* fourthArray, double* firstReals, double* secondReals,
                            int* result1, int* result2, int* result3, int* result4, int* result5);

/* Lifecycle, meshing, remeshing, quality, tests and other entries */
QOR_API int UnitTestMeshSmoothingAlgorithms(int* nodeCount, int* triangleCount, double* coordinates, int* triangles, int* nodeIds);
QOR_API int UnitTestOptimisationSmoother(const char* meshFileName);
QOR_API int qorAdaptiveRemesh(int count, int* faceIds);
QOR_API int qorAdaptiveTetRemesh(int count, int* volumeIds);
QOR_API int qorComputeFaceAxis(int faceId, double* first, double* second, bool* flag);
QOR_API void qorDummyEntry(void);
QOR_API int qorEvaluateQualityOfTheMesh(int nodeCount, int elementCount, double* coordinates, int* elements);
QOR_API int qorEvaluateUnvSurfaceMeshQuality(int nodeCount, int elementCount, double* coordinates, int* elements, double threshold);
QOR_API int qorHexSweepRepairVolume(int volumeId, int count, int* ids, int second, int* firstIds, int* secondIds, QOR_TzFaceDependency* dependency);
QOR_API int qorHexSweepVolumes(int volumeCount, int* volumeIds, int sourceCount, int* sourceFaceIds, int targetCount, int* targetFaceIds);
QOR_API int qorMapMeshFaces(int count, int* faceIds);
QOR_API int qorMapSourceTargetMesh(int first, int second, int third, int* firstIds, int* secondIds, int* thirdIds, int fourth, int* fourthIds, int* fifthIds, int* sixthIds, int* seventhIds, int* eighthIds, int* ninthIds);
QOR_API int qorMeshDependentFace(QOR_TzFaceDependency* dependency);
QOR_API int qorMeshEdgeDensity(int edgeId, QOR_TzEdgeDensityData* density);
QOR_API int qorMeshEdges(int count, int* edgeIds);
QOR_API int qorMeshFaceEdges(int count, int* faceIds);
/* qorMeshFaces: a count of 0 or less is refused with 111 ("Bad input");
 * an id no face has fails the request with 19, reported to the host on
 * that id, while the other faces are meshed.  A face that fails makes the
 * answer the code the host was told for it (qorMapMeshFaces alike): never
 * a negative count of failed faces. */
QOR_API int qorMeshFaces(int count, const int* faceIds);
QOR_API int qorMeshVolumes(int count, int* volumeIds);
QOR_API int qorRemeshFaces(int count, int* faceIds);
QOR_API int qorRemeshSurfaceMesh(const double* first, const double* second, const double* third, const double* fourth, bool flag, const double* fifth, const double* sixth, unsigned int nodeCount, unsigned int* nodeIds, double* coordinates, unsigned int count1, unsigned int* array1, unsigned int count2, unsigned int* array2, unsigned int count3, unsigned int* array3, unsigned int* array4, unsigned int* array5, unsigned int count6, unsigned int* array6, unsigned int count7, unsigned int* array7);

/* Entity queries.  qorQueryEdgeElements, qorQueryFaceElements and
 * qorQueryVolumeElements (qorQueryRepairVolumeElements alike) write each
 * element's node ids in a row of 3 (edges), 8 (faces) or 20 (volumes) ints
 * and its node count in nodeCounts; qorGetNextElement writes one element's
 * node ids in the same order.  A linear element lists its corners.  A
 * second-order element lists corner and mid-side nodes in turn along its
 * edges, not the corners first: edge c0 m01 c1; triangle c0 m01 c1 m12 c2
 * m20; quadrilateral c0 m01 c1 m12 c2 m23 c3 m30; tetrahedron c0 m01 c1 m12
 * c2 m20 m03 m13 m23 c3 (its corners at positions 0, 2, 4 and 9).  In the
 * rows of qorQueryEdgeElements a negative id marks a dropped mid-node. */
QOR_API double qorGetVolElemSizeReductionFactor(int volumeId);
QOR_API int qorIsEdgeShort(int edgeId);
QOR_API bool qorIsFaceMapMeshable(int faceId, double* values, int count, double tolerance);
QOR_API int qorQueryAffineTransformation(int masterFaceId, int targetFaceId, double matrix[3][3], double vector[3]);
QOR_API int qorQueryAffineTransformationErrors(int masterFaceId, int targetFaceId, double* first, double* second);
QOR_API int qorQueryBoundaryLayerWarningType(void);
QOR_API int qorQueryEdgeElements(int edgeId, int* elementIds, int* nodeCounts, int* nodeIds);
QOR_API int qorQueryEdgeHardPoints(int edgeId, int* hardPointIds, int* nodeIds, double* coordinates);
QOR_API int qorQueryEdgeInteriorNodes(int edgeId, int* nodeIds, double* coordinates);
QOR_API int qorQueryEdgeNodes(int edgeId, int* nodeIds, double* coordinates, int* extra);
QOR_API int qorQueryFaceCorners(int faceId, int* corners);
QOR_API int qorQueryFaceElements(int faceId, int* elementIds, int* nodeCounts, int* nodeIds);
QOR_API int qorQueryFaceHardPoints(int faceId, int* hardPointIds, int* nodeIds, double* coordinates, double* second);
QOR_API int qorQueryFaceInteriorNodes(int faceId, int* nodeIds, double* coordinates, double* second);
QOR_API int qorQueryFaceNarrowRegion(int faceId, double first, double second, bool* found, int* count, int* ids, int* secondCount);
QOR_API int qorQueryFaceNodes(int faceId, int* nodeIds, double* coordinates, double* second);
QOR_API void qorQueryHardPointNode(int hardPointId, int* nodeId, double* coordinates);
QOR_API int qorQueryMasterTargetNodeMap(int masterFaceId, int targetFaceId, int* masterNodes, int* targetNodes);
QOR_API void qorQueryNodes(int count, int* nodeIds, double* coordinates);
QOR_API int qorQueryNumEdgeElementCount(int edgeId);
QOR_API int qorQueryNumEdgeElements(int edgeId);
QOR_API int qorQueryNumEdgeHardPoints(int edgeId);
QOR_API int qorQueryNumEdgeInteriorNodes(int edgeId);
QOR_API int qorQueryNumEdgeNodes(int edgeId);
QOR_API int qorQueryNumFaceElements(int faceId);
QOR_API int qorQueryNumFaceHardPoints(int faceId);
QOR_API int qorQueryNumFaceInteriorNodes(int faceId);
QOR_API int qorQueryNumFaceNodes(int faceId);
QOR_API int qorQueryNumRepairVolumeElements(int volumeId);
QOR_API int qorQueryNumRepairVolumeInteriorNodes(int volumeId);
QOR_API int qorQueryNumVolumeElements(int volumeId);
QOR_API int qorQueryNumVolumeInteriorNodes(int volumeId);
QOR_API int qorQueryNumVolumeNodes(int volumeId);
QOR_API int qorQueryRepairVolumeElements(int volumeId, int* elementIds, int* nodeCounts, int* nodeIds);
QOR_API int qorQueryRepairVolumeInteriorNodes(int volumeId, int* nodeIds, double* coordinates);
QOR_API int qorQueryRepairVolumeSourceFaceElementNormal(int volumeId, double* first, double* second);
QOR_API void qorQueryVertexNode(int vertexId, int* nodeId, double* coordinates);
QOR_API int qorQueryVolumeElements(int volumeId, int* elementIds, int* nodeCounts, int* nodeIds);
QOR_API int qorQueryVolumeInteriorNodes(int volumeId, int* nodeIds, double* coordinates);
QOR_API int qorQueryVolumeNodes(int volumeId, int* nodeIds, double* coordinates);
QOR_API int qorWasFaceAnnulusMeshed(int faceId);
QOR_API int qorWasFaceBeadMeshed(int faceId);
QOR_API int qorWasFaceFlangeMeshed(int faceId);
QOR_API int qorWasFaceMappedMeshed(int faceId);
QOR_API int qorWasFaceMeshSeamed(int faceId);
QOR_API int qorWasFaceRidgeCurveMeshed(int faceId);

/* Loop families */
QOR_API int qorQuery2DLoopFamilyInteriorNodes(int familyId, int loopIndex, int* nodeIds, double* coordinates);
QOR_API int qorQuery2DLoopFamilyNodes(int familyId, int loopIndex, int* nodeIds, double* coordinates);
QOR_API int qorQueryLoopFamilyElements(int familyId, int* elementIds, int* nodeCounts, int* nodeIds);
QOR_API int qorQueryLoopFamilyFacetNormals(int familyId, double* normals);
QOR_API int qorQueryLoopFamilyInteriorNodes(int familyId, int* nodeIds, double* coordinates);
QOR_API int qorQueryLoopFamilyNodes(int familyId, int* nodeIds, double* coordinates);
QOR_API int qorQueryNumLoopFamilyElements(int familyId);
QOR_API int qorQueryNumLoopFamilyInteriorNodes(int familyId);
QOR_API int qorQueryNumLoopFamilyNodes(int familyId);

/* Iterators */
QOR_API void qorCreateElemIterator(int entityType, int entityId);
QOR_API void qorDeleteElemIterator(void);
QOR_API void qorDeleteNodeIterator(void);
QOR_API int qorGetNextElement(int* elementId, int* nodeCount, int* nodeIds);
QOR_API QOR_Element* qorGetNextElementObj(void);
QOR_API int qorGetNextNode(int* nodeId, double* coordinates, int* hardPointId);
QOR_API QOR_Node* qorGetNextNodeObj(void);
QOR_API int qorQueryNumElems(void);
QOR_API int qorQueryNumNodes(void);

/* Error types and failed faces */
QOR_API int qorQueryBodyErrorTypesByIndex(int index);
QOR_API int qorQueryBodyForErrorType(int errorType, int* ids);
QOR_API int qorQueryEdgeErrorTypesByIndex(int index);
QOR_API int qorQueryEdgeForErrorType(int errorType, int* ids);
QOR_API int qorQueryFacesErrorTypesByIndex(int index);
QOR_API int qorQueryFacesFailedIntersCheck(int volumeId, int* faceIds);
QOR_API int qorQueryFacesForErrorType(int errorType, int* ids);
QOR_API void qorQueryFailedFaces(QOR_TzFailedFaceData* data);
QOR_API int qorQueryNumBodyErrorTypes(void);
QOR_API int qorQueryNumBodyForErrorType(int errorType);
QOR_API int qorQueryNumEdgeErrorTypes(void);
QOR_API int qorQueryNumEdgeForErrorType(int errorType);
QOR_API int qorQueryNumFacesErrorTypes(void);
QOR_API int qorQueryNumFacesFailedIntersCheck(int volumeId);
QOR_API int qorQueryNumFacesForErrorType(int errorType);
QOR_API int qorQueryNumFailedFaces(int volumeId);

/* Local patches */
QOR_API int qorLocalPatchRemesh(int count, int* faceIds, QOR_TzLocalMappedHoleData* holeData);
QOR_API int qorQueryAdaptLocalPatchElements(int faceId, int* elementIds);
QOR_API int qorQueryAdaptLocalPatchNumElements(int faceId);
QOR_API int qorQueryAdaptiveRemeshMethodUsed(void);
QOR_API int qorQueryLocalPatchNewElements(int faceId, int* elementIds, int* nodeCounts, int* nodeIds);
QOR_API int qorQueryLocalPatchNumNewElements(int faceId);

/* Shell to solid */
QOR_API int qorQueryNumShellToSolidFailedElements(void);
QOR_API int qorQueryNumShellToSolidFailedNodes(void);
QOR_API int qorQueryNumShellToSolidHexaElements(void);
QOR_API int qorQueryNumShellToSolidInteriorNodes(void);
QOR_API int qorQueryNumShellToSolidPyraElements(void);
QOR_API int qorQueryNumShellToSolidTetElements(void);
QOR_API int qorQueryShellToSolidFailedElements(int* elements);
QOR_API int qorQueryShellToSolidFailedNodes(int* nodes);
QOR_API int qorQueryShellToSolidHexaComponents(int* components);
QOR_API int qorQueryShellToSolidHexaElements(int* elements);
QOR_API int qorQueryShellToSolidInteriorNodes(int* nodeIds, double* coordinates);
QOR_API int qorQueryShellToSolidPyraComponents(int* components);
QOR_API int qorQueryShellToSolidPyraElements(int* elements);
QOR_API int qorQueryShellToSolidTetComponents(int* components);
QOR_API int qorQueryShellToSolidTetElements(int* elements);

/* Partitioning and virtual topology */
QOR_API int qorCleanupMeshPartitioning(void);
QOR_API int qorMeshPartitioning(const int* nodeCount, const int* elementCount, const int* nodeIds, const double* coordinates, const int* elementIds, const int* nodeCounts, const int* elementNodeIds, const int* featureEdgeCount, const int* featureEdgeNodeIds, const int* frozenEdgeCount, const int* frozenEdgeNodeIds, const int* frozenEdgeIds, const double* dihedralCosine, const double* turningAngle, const bool* keepInternalEdges, const bool* secondSwitch);
QOR_API int qorPartitionFaceFromMesh(int* nodeCount, int* elementCount, double* coordinates, int* elements, int* unused);
QOR_API void qorQueryBadElemToReportBack(int* elements);
QOR_API void qorQueryManifoldGroupFaces(int group, int* faces);
QOR_API void qorQueryNonZeroGenusFaces(int group, int* faces);
QOR_API int qorQueryNumEdgesInVirtualLoop(int group, int faceIndex, int loopIndex, int* loopRow);
QOR_API int qorQueryNumberOfBadElemToReportBack(void);
QOR_API int qorQueryNumberOfFacesInManifoldGroup(int group);
QOR_API int qorQueryNumberOfManifoldGroups(void);
QOR_API int qorQueryNumberOfNonZeroGenusFaces(int group);
QOR_API int qorQueryNumberOfVirtualFaces(int group);
QOR_API int qorQueryNumberOfVirtualFeatureEdges(void);
QOR_API int qorQueryNumberOfVirtualLoops(int group, int faceIndex);
QOR_API int qorQueryNumberOfVirtualVolumeNodes(int group);
QOR_API int qorQueryNumberOfVirtualVolumes(void);
QOR_API int qorQueryNumberVirtualEdges(int group);
QOR_API void qorQueryVirtualEdge(int group, int edgeIndex, int* edgeId, int* nodeCount);
QOR_API void qorQueryVirtualEdgeNodes(int group, int edgeIndex, int* nodes, int* labels);
QOR_API void qorQueryVirtualEdgeUse(int group, int faceIndex, int loopIndex, int useIndex, int* edgeId, int* sense);
QOR_API void qorQueryVirtualFace(int group, int faceIndex, int* faceId, int* triangleCount, int* normalCount, int* fourth, int* fifth);
QOR_API int qorQueryVirtualFaceElementLabel(int group, int faceIndex, int index);
QOR_API int qorQueryVirtualFaceInteriorNodeLabel(int group, int faceIndex, int index);
QOR_API void qorQueryVirtualFaceNormals(int group, int faceIndex, int normalIndex, double* normal);
QOR_API void qorQueryVirtualFaceTris(int group, int faceIndex, int triangleIndex, int* nodes, int* extra);
QOR_API void qorQueryVirtualFeatureEdgeNodepair(int index, int* nodes);
QOR_API void qorQueryVirtualVolumeNode(int group, int nodeIndex, int* label, double* coordinates);
QOR_API int qorRemeshPartitionMesh(int* nodeCount, int* triangleCount, double* coordinates, int* triangles, int* nodeIds, double targetSize);

/* Medial objects */
QOR_API int qorGenerateMedialAxisFromOrphanDelaunayMesh(const char* fileName);
QOR_API int qorGenerateMedialObject(int count, int* faceIds, QOR_MedialAxisParameters* parameters, int* first, int* second);
QOR_API int qorQueryMedialEdgeData(int faceId, int* edgeIds, double* values, int* counts);
QOR_API int qorQueryMedialEdgeUVData(int faceId, int edgeId, double* first, double* second);
QOR_API int qorQueryMedialEdgeXYZData(int faceId, int edgeId, double* first, double* second);
QOR_API int qorQueryMedialVertexData(int faceId, int* vertexIds, int* kinds, int* counts, double* values);
QOR_API int qorQueryMedialVertexEdgeIds(int faceId, int vertexId, int* first, int* second);

/* Acoustic meshes and thickening */
QOR_API int qorCleanupKWZAmlMushroom(void);
QOR_API int qorCleanupKWZThicken(void);
QOR_API int qorKWZAmlMushroom(int nodeCount, double* coordinates, int* nodeIds, int elementCount, int* elementNodeIds, double first, double second, double third, double fourth, double* values, int* nodeResultCount, int* elementResultCount, int* thirdResultCount);
QOR_API int qorKWZThicken(int nodeCount, double* coordinates, int* nodeIds, int triangleCount, int* triangleNodes, int quadrilateralCount, int* quadrilateralNodes, double thickness, int* nodeResultCount, int* triangleResultCount, int* quadrilateralResultCount);
QOR_API int qorQueryKWZAmlMushroomElements(int* elementIds, int* nodeIds);
QOR_API int qorQueryKWZAmlMushroomNodes(int* nodeIds, double* coordinates);
QOR_API int qorQueryKWZAmlMushroomNumNodes(void);
QOR_API int qorQueryKWZThickenElements(int* triangleNodes, int* quadrilateralNodes);
QOR_API int qorQueryKWZThickenIntsNodes(int* nodeIds);
QOR_API int qorQueryKWZThickenNodes(int* nodeIds, double* coordinates);
QOR_API int qorQueryKWZThickenNumIntsNodes(void);

/* Remesher output */
QOR_API unsigned int qorQueryRemesherNumOutputFrozenNodes(void);
QOR_API unsigned int qorQueryRemesherNumOutputMeshes(void);
QOR_API unsigned int qorQueryRemesherNumOutputNodes(void);
QOR_API unsigned int qorQueryRemesherNumOutputTris(void);
QOR_API unsigned int qorQueryRemesherNumOutputTrisInMesh(unsigned int meshIndex);
QOR_API unsigned int qorQueryRemesherNumOutputTrisPerMesh(unsigned int* counts);
QOR_API unsigned int qorQueryRemesherOutputFrozenNodeIdMap(unsigned int* map);
QOR_API unsigned int qorQueryRemesherOutputMeshes(unsigned int* meshes);
QOR_API unsigned int qorQueryRemesherOutputNodes(unsigned int* nodeIds, double* coordinates);
QOR_API unsigned int qorQueryRemesherOutputTris(unsigned int* triangles);
QOR_API unsigned int qorQueryRemesherOutputTrisInMesh(unsigned int meshIndex, unsigned int* triangles);

QOR_END_C

#endif
