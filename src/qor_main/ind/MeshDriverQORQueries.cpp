// The driver's queries: nearly all forward to the result query object;
// the shell-to-solid results come from the tetrahedral mesher.  No query
// lets an exception out: a failure gives the query's default answer.
#include "qor/qor_driver.h"

#include <vector>

#include "qorDriverFrames.h"
#include "qorDriverSingletons.h"
#include "qor_error.h"

namespace TYX::CaeQor {

namespace {

// The query frame: the query object (made on first use) answers; any
// failure gives the default (code 27 also releases the mesh database).
template <class Result, class Query>
Result runQuery(Result defaultAnswer, Query&& query)
{
    // Declared outside the try block, so the scope is still open while the handler runs and the
    // default is returned.
    const qorOperationScope zOperation;
    try {
        // Fetching the query object is inside the try block too, so a failure to create it ends in
        // the default answer like a failure of the query itself.
        return query(CMeshDataQuery::getInstance());
    } catch (...) {
        // The translated code is dropped, because the caller receives only the default; the call
        // is made for what it does with the exception.
        qorCodeOfCurrentException(QOR_FRAME_ERROR_ONLY);
    }
    return defaultAnswer;
}

// Form for queries without a result, picked by the single argument. A failure leaves the caller no
// sign, and output arguments hold whatever had been written before it.
template <class Query>
void runQuery(Query&& query)
{
    const qorOperationScope zOperation;
    try {
        query(CMeshDataQuery::getInstance());
    } catch (...) {
        qorCodeOfCurrentException(QOR_FRAME_ERROR_ONLY);
    }
}

// The shell-to-solid frame: the tetrahedral mesher answers, 0 without one
// or on any failure; the abort code releases the shell-to-solid results.
template <class Query>
int runShellToSolidQuery(Query&& query)
{
    // Opened before the mesher is looked up, so it spans the lookup, the query and any cleanup
    // made in the handler.
    const qorOperationScope zOperation;
    try {
        IqorTetMesher* pzMesher = qorMeshToolFactory::getInstance()->getTetMesher(0);
        // A missing mesher is not treated as an error: it gives the same 0 as a mesher with
        // nothing to report.
        if (pzMesher == nullptr)
            return 0;
        return query(pzMesher);
    } catch (const Error& zError) {
        // Other error codes just give 0 and leave the results in place. The cleanup swallows its
        // own exceptions, so none can escape from this handler.
        if (zError.queryCode() == QOR_GENERAL_PROCESS_ABORTED)
            MeshDriverQOR::cleanupShellToSolid();
    } catch (...) {
    }
    return 0;
}

// The failed element ids the error container holds for one entity, as the
// query object collects them.
template <class Collect>
int collectFailedElements(Collect&& collect, int* elementIds)
{
    // Shared by the body, face and edge versions, which differ only in the collect callable. The
    // return value is the number of ids, whether or not they are copied out.
    const qorOperationScope zOperation;
    try {
        // The ids are gathered in a local vector first, so an exception during collection leaves
        // the caller's array untouched.
        std::vector<int> zIds;
        collect(CMeshDataQuery::getInstance(), zIds);
        // A null array asks for the count alone. Otherwise the array must have room for every id,
        // as no capacity is passed in; a count call beforehand gives the size.
        if (elementIds != nullptr) {
            for (size_t i = 0; i < zIds.size(); ++i)
                elementIds[i] = zIds[i];
        }
        return static_cast<int>(zIds.size());
    } catch (...) {
        qorCodeOfCurrentException(QOR_FRAME_ERROR_ONLY);
    }
    // Reached after an exception only, so 0 can mean either no failed elements or a failed
    // collection.
    return 0;
}

}  // namespace

// Nothing is returned, so a caller who must detect a failure has to preset nodeId to a value it
// can recognise and check whether it changed.
void MeshDriverQOR::queryVertexNode(int vertexId, int* nodeId, double* coordinates)
{
    runQuery([&](CMeshDataQuery* pzQuery) { pzQuery->queryVertexNode(vertexId, nodeId, coordinates); });
}

void MeshDriverQOR::queryHardPointNode(int hardPointId, int* nodeId, double* coordinates)
{
    runQuery([&](CMeshDataQuery* pzQuery) { pzQuery->queryHardPointNode(hardPointId, nodeId, coordinates); });
}

// The 0 given on failure looks the same as an edge without nodes; this holds for the other
// counting queries below as well.
int MeshDriverQOR::queryNumEdgeNodes(int edgeId)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryNumEdgeNodes(edgeId); });
}

// No array size is passed here or in the other array-filling queries, so the caller must provide
// arrays large enough for the whole answer before calling.
int MeshDriverQOR::queryEdgeNodes(int edgeId, int* nodeIds, double* coordinates, int* extra)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryEdgeNodes(edgeId, nodeIds, coordinates, extra); });
}

// Asks a separate query of the query object; the number is not derived here from
// queryNumEdgeNodes, so arrays for one query should not be sized by the count of the other.
int MeshDriverQOR::queryNumEdgeInteriorNodes(int edgeId)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryNumEdgeInteriorNodes(edgeId); });
}

int MeshDriverQOR::queryEdgeInteriorNodes(int edgeId, int* nodeIds, double* coordinates)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryEdgeInteriorNodes(edgeId, nodeIds, coordinates); });
}

int MeshDriverQOR::queryNumEdgeHardPoints(int edgeId)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryNumEdgeHardPoints(edgeId); });
}

// Fills three arrays in one call, hard point ids, node ids and coordinates, so all three need room
// before the call.
int MeshDriverQOR::queryEdgeHardPoints(int edgeId, int* hardPointIds, int* nodeIds, double* coordinates)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryEdgeHardPoints(edgeId, hardPointIds, nodeIds, coordinates); });
}

int MeshDriverQOR::queryNumEdgeElements(int edgeId)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryNumEdgeElements(edgeId); });
}

// Distinct from queryNumEdgeElements despite the near-identical name and signature: each forwards
// to its own method of the query object, so the two must not be swapped.
int MeshDriverQOR::queryNumEdgeElementCount(int edgeId)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryNumEdgeElementCount(edgeId); });
}

// Element ids, node counts and node ids go to separate arrays. With mixed elements, the node id
// array has to be sized by the sum of the node counts, not by the number of elements: a triangle
// and a quadrilateral need 3 + 4 = 7 entries.
int MeshDriverQOR::queryEdgeElements(int edgeId, int* elementIds, int* nodeCounts, int* nodeIds)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryEdgeElements(edgeId, elementIds, nodeCounts, nodeIds); });
}

// The result is an int used as a flag. A failure gives 0, which a caller testing it as true or
// false reads as not short.
int MeshDriverQOR::isEdgeShort(int edgeId)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->isEdgeShort(edgeId); });
}

int MeshDriverQOR::queryNumFaceNodes(int faceId)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryNumFaceNodes(faceId); });
}

// Both double arrays are handed on untouched; nothing here checks them for null or for size.
int MeshDriverQOR::queryFaceNodes(int faceId, int* nodeIds, double* coordinates, double* second)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryFaceNodes(faceId, nodeIds, coordinates, second); });
}

int MeshDriverQOR::queryNumFaceInteriorNodes(int faceId)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryNumFaceInteriorNodes(faceId); });
}

// Takes the same arguments as queryFaceNodes but asks a different query, so a mistaken swap of the
// two would still compile.
int MeshDriverQOR::queryFaceInteriorNodes(int faceId, int* nodeIds, double* coordinates, double* second)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryFaceInteriorNodes(faceId, nodeIds, coordinates, second); });
}

int MeshDriverQOR::queryNumFaceHardPoints(int faceId)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryNumFaceHardPoints(faceId); });
}

int MeshDriverQOR::queryFaceHardPoints(int faceId, int* hardPointIds, int* nodeIds, double* coordinates, double* second)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryFaceHardPoints(faceId, hardPointIds, nodeIds, coordinates, second); });
}

int MeshDriverQOR::queryNumFaceElements(int faceId)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryNumFaceElements(faceId); });
}

int MeshDriverQOR::queryFaceElements(int faceId, int* elementIds, int* nodeCounts, int* nodeIds)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryFaceElements(faceId, elementIds, nodeCounts, nodeIds); });
}

// The caller's array is passed on without its length, and the answer is 0 on failure, so the array
// should not be read on a result of 0.
int MeshDriverQOR::queryFaceCorners(int faceId, int* corners)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryFaceCorners(faceId, corners); });
}

// This and the five flag queries that follow share one convention: an exception gives 0, so a
// failure cannot be told from a plain no.
int MeshDriverQOR::wasFaceMappedMeshed(int faceId)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->wasFaceMappedMeshed(faceId); });
}

int MeshDriverQOR::wasFaceMeshSeamed(int faceId)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->wasFaceMeshSeamed(faceId); });
}

int MeshDriverQOR::wasFaceBeadMeshed(int faceId)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->wasFaceBeadMeshed(faceId); });
}

int MeshDriverQOR::wasFaceAnnulusMeshed(int faceId)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->wasFaceAnnulusMeshed(faceId); });
}

// Each meshing method has its own flag query; the wrapper does not combine them or check that they
// exclude one another.
int MeshDriverQOR::wasFaceFlangeMeshed(int faceId)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->wasFaceFlangeMeshed(faceId); });
}

int MeshDriverQOR::wasFaceRidgeCurveMeshed(int faceId)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->wasFaceRidgeCurveMeshed(faceId); });
}

int MeshDriverQOR::queryNumVolumeNodes(int volumeId)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryNumVolumeNodes(volumeId); });
}

int MeshDriverQOR::queryVolumeNodes(int volumeId, int* nodeIds, double* coordinates)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryVolumeNodes(volumeId, nodeIds, coordinates); });
}

int MeshDriverQOR::queryNumVolumeInteriorNodes(int volumeId)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryNumVolumeInteriorNodes(volumeId); });
}

// The repair-volume queries have methods of their own on the query object rather than a switch on
// the plain volume queries, so a count from one family should not size arrays for the other.
int MeshDriverQOR::queryNumRepairVolumeInteriorNodes(int volumeId)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryNumRepairVolumeInteriorNodes(volumeId); });
}

int MeshDriverQOR::queryVolumeInteriorNodes(int volumeId, int* nodeIds, double* coordinates)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryVolumeInteriorNodes(volumeId, nodeIds, coordinates); });
}

int MeshDriverQOR::queryRepairVolumeInteriorNodes(int volumeId, int* nodeIds, double* coordinates)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryRepairVolumeInteriorNodes(volumeId, nodeIds, coordinates); });
}

int MeshDriverQOR::queryNumVolumeElements(int volumeId)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryNumVolumeElements(volumeId); });
}

int MeshDriverQOR::queryNumRepairVolumeElements(int volumeId)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryNumRepairVolumeElements(volumeId); });
}

// Results come back through the two pointers while the int is 0 on failure, so the int has to be
// looked at before the values are used.
int MeshDriverQOR::queryRepairVolumeSourceFaceElementNormal(int volumeId, double* first, double* second)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryRepairVolumeSourceFaceElementNormal(volumeId, first, second); });
}

int MeshDriverQOR::queryVolumeElements(int volumeId, int* elementIds, int* nodeCounts, int* nodeIds)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryVolumeElements(volumeId, elementIds, nodeCounts, nodeIds); });
}

int MeshDriverQOR::queryRepairVolumeElements(int volumeId, int* elementIds, int* nodeCounts, int* nodeIds)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryRepairVolumeElements(volumeId, elementIds, nodeCounts, nodeIds); });
}

double MeshDriverQOR::getVolElemSizeReductionFactor(int volumeId)
{
    // The default is written 1.0 and not 1 because its type becomes the return type of runQuery:
    // with an int, a factor of 0.75 would be cut to 0. As a factor, 1.0 also leaves a size
    // unchanged when the query fails.
    return runQuery(1.0, [&](CMeshDataQuery* pzQuery) { return pzQuery->getVolElemSizeReductionFactor(volumeId); });
}

int MeshDriverQOR::queryNumFailedFaces(int volumeId)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryNumFailedFaces(volumeId); });
}

// The record is the sole argument and there is no return value, so anything the query reports,
// including how much it filled in, has to be read from the record.
void MeshDriverQOR::queryFailedFaces(QOR_TzFailedFaceData* data)
{
    runQuery([&](CMeshDataQuery* pzQuery) { pzQuery->queryFailedFaces(data); });
}

int MeshDriverQOR::queryNumFacesFailedIntersCheck(int volumeId)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryNumFacesFailedIntersCheck(volumeId); });
}

// Pairs with queryNumFacesFailedIntersCheck for the same volume id; faceIds has to be sized by the
// caller, as its length is not passed.
int MeshDriverQOR::queryFacesFailedIntersCheck(int volumeId, int* faceIds)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryFacesFailedIntersCheck(volumeId, faceIds); });
}

int MeshDriverQOR::queryNumLoopFamilyNodes(int familyId)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryNumLoopFamilyNodes(familyId); });
}

// The overload with a loop index; the three-argument one below leaves the index out and forwards
// to a different overload of the query object. The argument count alone selects between them.
int MeshDriverQOR::queryLoopFamilyNodes(int familyId, int loopIndex, int* nodeIds, double* coordinates)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryLoopFamilyNodes(familyId, loopIndex, nodeIds, coordinates); });
}

int MeshDriverQOR::queryLoopFamilyNodes(int familyId, int* nodeIds, double* coordinates)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryLoopFamilyNodes(familyId, nodeIds, coordinates); });
}

int MeshDriverQOR::queryNumLoopFamilyInteriorNodes(int familyId)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryNumLoopFamilyInteriorNodes(familyId); });
}

// There is no separate count argument for the normals, so the caller has to know the needed length
// of the array before calling.
int MeshDriverQOR::queryLoopFamilyFacetNormals(int familyId, double* normals)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryLoopFamilyFacetNormals(familyId, normals); });
}

// As with queryLoopFamilyNodes, the presence of loopIndex picks the overload on the query object
// as well as here.
int MeshDriverQOR::queryLoopFamilyInteriorNodes(int familyId, int loopIndex, int* nodeIds, double* coordinates)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryLoopFamilyInteriorNodes(familyId, loopIndex, nodeIds, coordinates); });
}

int MeshDriverQOR::queryLoopFamilyInteriorNodes(int familyId, int* nodeIds, double* coordinates)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryLoopFamilyInteriorNodes(familyId, nodeIds, coordinates); });
}

int MeshDriverQOR::queryNumLoopFamilyElements(int familyId)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryNumLoopFamilyElements(familyId); });
}

int MeshDriverQOR::queryLoopFamilyElements(int familyId, int* elementIds, int* nodeCounts, int* nodeIds)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryLoopFamilyElements(familyId, elementIds, nodeCounts, nodeIds); });
}

// No handle is returned: the rewind, next, previous and delete calls name no iterator and reach it
// through the query object. Callers therefore share it, and a failed creation shows up only in the
// calls that follow.
void MeshDriverQOR::createNodeIterator(int entityType, int entityId, bool flag)
{
    runQuery([&](CMeshDataQuery* pzQuery) { pzQuery->createNodeIterator(entityType, entityId, flag); });
}

void MeshDriverQOR::deleteNodeIterator()
{
    runQuery([&](CMeshDataQuery* pzQuery) { pzQuery->deleteNodeIterator(); });
}

void MeshDriverQOR::rewindNodeIterator()
{
    runQuery([&](CMeshDataQuery* pzQuery) { pzQuery->rewindNodeIterator(); });
}

// Takes no entity id, unlike the counts above, so the answer depends on what the query object
// already holds when it is called.
int MeshDriverQOR::queryNumNodes()
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryNumNodes(); });
}

Node* MeshDriverQOR::getNextNode()
{
    // The cast fixes the result type as Node*. A bare nullptr would make it std::nullptr_t, to
    // which the pointer returned by the lambda cannot convert, and the code would not compile.
    return runQuery(static_cast<Node*>(nullptr), [&](CMeshDataQuery* pzQuery) { return pzQuery->getNextNode(); });
}

// Failure gives 1 here, not the 0 of the counting queries, so a loop that continues while the
// answer is 0 stops when a query fails instead of running on.
int MeshDriverQOR::getNextNode(int* nodeId, double* coordinates, int* hardPointId)
{
    return runQuery(1, [&](CMeshDataQuery* pzQuery) { return pzQuery->getNextNode(nodeId, coordinates, hardPointId); });
}

// Null is also the answer to an exception, so a backward walk that stops at null ends quietly on a
// failure.
Node* MeshDriverQOR::getPrevNode()
{
    return runQuery(static_cast<Node*>(nullptr), [&](CMeshDataQuery* pzQuery) { return pzQuery->getPrevNode(); });
}

// Uses the same failure value 1 as the forward version, so one loop condition serves both
// directions.
int MeshDriverQOR::getPrevNode(int* nodeId, double* coordinates, int* hardPointId)
{
    return runQuery(1, [&](CMeshDataQuery* pzQuery) { return pzQuery->getPrevNode(nodeId, coordinates, hardPointId); });
}

// The element iterator has its own create, delete and rewind calls, separate from those of the
// node iterator, and takes no flag argument.
void MeshDriverQOR::createElemIterator(int entityType, int entityId)
{
    runQuery([&](CMeshDataQuery* pzQuery) { pzQuery->createElemIterator(entityType, entityId); });
}

void MeshDriverQOR::deleteElemIterator()
{
    runQuery([&](CMeshDataQuery* pzQuery) { pzQuery->deleteElemIterator(); });
}

void MeshDriverQOR::rewindElemIterator()
{
    runQuery([&](CMeshDataQuery* pzQuery) { pzQuery->rewindElemIterator(); });
}

int MeshDriverQOR::queryNumElems()
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryNumElems(); });
}

// Returns the object itself, while the overload below copies its data into plain arrays; both
// forward to a getNextElement of the query object.
Element* MeshDriverQOR::getNextElement()
{
    return runQuery(static_cast<Element*>(nullptr), [&](CMeshDataQuery* pzQuery) { return pzQuery->getNextElement(); });
}

// nodeIds receives the nodes of one element and its capacity is not passed, so it must fit the
// largest element the walk can meet. A failure gives 1.
int MeshDriverQOR::getNextElement(int* elementId, int* nodeCount, int* nodeIds)
{
    return runQuery(1, [&](CMeshDataQuery* pzQuery) { return pzQuery->getNextElement(elementId, nodeCount, nodeIds); });
}

Element* MeshDriverQOR::getPrevElement()
{
    return runQuery(static_cast<Element*>(nullptr), [&](CMeshDataQuery* pzQuery) { return pzQuery->getPrevElement(); });
}

// Backward counterpart with the same arguments and the same failure value 1 as getNextElement.
int MeshDriverQOR::getPrevElement(int* elementId, int* nodeCount, int* nodeIds)
{
    return runQuery(1, [&](CMeshDataQuery* pzQuery) { return pzQuery->getPrevElement(elementId, nodeCount, nodeIds); });
}

// The two arrays are filled by a single call and both need room beforehand. Neither length is
// passed, and the face ids are not checked here.
int MeshDriverQOR::queryMasterTargetNodeMap(int masterFaceId, int targetFaceId, int* masterNodes, int* targetNodes)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryMasterTargetNodeMap(masterFaceId, targetFaceId, masterNodes, targetNodes); });
}

// As parameters, both arrays are pointers to the caller's storage, so results are written in
// place. The caller should initialise them if it might read them after an answer of 0.
int MeshDriverQOR::queryAffineTransformation(int masterFaceId, int targetFaceId, double matrix[3][3], double vector[3])
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryAffineTransformation(masterFaceId, targetFaceId, matrix, vector); });
}

// The two values come back by reference; after an exception they may still hold what the caller
// put there.
int MeshDriverQOR::queryAffineTransformationErrors(int masterFaceId, int targetFaceId, double& first, double& second)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryAffineTransformationErrors(masterFaceId, targetFaceId, first, second); });
}

int MeshDriverQOR::queryNumBodyErrorTypes()
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryNumBodyErrorTypes(); });
}

// The index is forwarded without a range check. An exception, such as one raised for a bad index,
// gives 0 in place of an error type.
int MeshDriverQOR::queryBodyErrorTypesByIndex(int index)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryBodyErrorTypesByIndex(index); });
}

int MeshDriverQOR::queryNumBodyForErrorType(int errorType)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryNumBodyForErrorType(errorType); });
}

// Takes an error type, not an index: a value passed to queryBodyErrorTypesByIndex must first be
// turned into the type that query returns.
int MeshDriverQOR::queryBodyForErrorType(int errorType, int* ids)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryBodyForErrorType(errorType, ids); });
}

int MeshDriverQOR::queryNumFacesErrorTypes()
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryNumFacesErrorTypes(); });
}

int MeshDriverQOR::queryFacesErrorTypesByIndex(int index)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryFacesErrorTypesByIndex(index); });
}

// Bodies, faces and edges have parallel sets of four error queries; each set forwards to its own
// methods, so a type or index from one set should not be carried over to another.
int MeshDriverQOR::queryNumFacesForErrorType(int errorType)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryNumFacesForErrorType(errorType); });
}

int MeshDriverQOR::queryFacesForErrorType(int errorType, int* ids)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryFacesForErrorType(errorType, ids); });
}

int MeshDriverQOR::queryNumEdgeErrorTypes()
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryNumEdgeErrorTypes(); });
}

int MeshDriverQOR::queryEdgeErrorTypesByIndex(int index)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryEdgeErrorTypesByIndex(index); });
}

int MeshDriverQOR::queryNumEdgeForErrorType(int errorType)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryNumEdgeForErrorType(errorType); });
}

// Writes ids without being told the array's length; size it from queryNumEdgeForErrorType with the
// same error type.
int MeshDriverQOR::queryEdgeForErrorType(int errorType, int* ids)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryEdgeForErrorType(errorType, ids); });
}

int MeshDriverQOR::queryAdaptLocalPatchNumElements(int faceId)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryAdaptLocalPatchNumElements(faceId); });
}

int MeshDriverQOR::queryAdaptLocalPatchElements(int faceId, int* elementIds)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryAdaptLocalPatchElements(faceId, elementIds); });
}

int MeshDriverQOR::queryLocalPatchNumNewElements(int faceId)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryLocalPatchNumNewElements(faceId); });
}

// Hands out element pointers, whereas the overload below gives ids, node counts and node ids. The
// type of the second argument and the number of arguments separate the two.
int MeshDriverQOR::queryLocalPatchNewElements(int faceId, TYX::CaeQor::Element** elements)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryLocalPatchNewElements(faceId, elements); });
}

int MeshDriverQOR::queryLocalPatchNewElements(int faceId, int* elementIds, int* nodeCounts, int* nodeIds)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryLocalPatchNewElements(faceId, elementIds, nodeCounts, nodeIds); });
}

// Takes no face or volume id, so the answer cannot be tied to a particular entity through this
// call.
int MeshDriverQOR::queryAdaptiveRemeshMethodUsedInternally()
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryAdaptiveRemeshMethodUsedInternally(); });
}

// Three arrays of different kinds are filled by one call; the wrapper adds no check that they
// belong together or are long enough.
int MeshDriverQOR::queryMedialEdgeData(int faceId, int* edgeIds, double* values, int* counts)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryMedialEdgeData(faceId, edgeIds, values, counts); });
}

int MeshDriverQOR::queryMedialEdgeXYZData(int faceId, int edgeId, double* first, double* second)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryMedialEdgeXYZData(faceId, edgeId, first, second); });
}

// Has the same argument list as queryMedialEdgeXYZData, so the compiler will not notice if one is
// called in place of the other.
int MeshDriverQOR::queryMedialEdgeUVData(int faceId, int edgeId, double* first, double* second)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryMedialEdgeUVData(faceId, edgeId, first, second); });
}

int MeshDriverQOR::queryMedialVertexData(int faceId, int* vertexIds, int* kinds, int* counts, double* values)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryMedialVertexData(faceId, vertexIds, kinds, counts, values); });
}

// Two id arrays are returned for one vertex of one face; an exception gives 0 and may leave them
// partly filled.
int MeshDriverQOR::queryMedialVertexEdgeIds(int faceId, int vertexId, int* first, int* second)
{
    return runQuery(0, [&](CMeshDataQuery* pzQuery) { return pzQuery->queryMedialVertexEdgeIds(faceId, vertexId, first, second); });
}

// ---------------------------------------------------------------------------
// Outside the query frame

void MeshDriverQOR::queryNodes(int count, int* nodeIds, double* coordinates)
{
    try {
        // Nothing is looked up while there is no query object.
        CMeshDataQuery::getInstance();
        // A static call, which is why the pointer fetched above is not kept: that call matters
        // only because an exception from it skips this lookup.
        CMeshDataQuery::queryNodes(count, nodeIds, coordinates);
    } catch (...) {
        // No scope is opened here, unlike in runQuery, but an exception is still translated and
        // goes no further. The caller gets no sign of it, and the coordinates may be incomplete.
        qorCodeOfCurrentException(QOR_FRAME_ERROR_ONLY);
    }
}

// The null array makes collectFailedElements skip the copy and return the size. The ids are still
// collected in full, so a count followed by a fetch does the work twice.
int MeshDriverQOR::queryNumBodyFailedElements(int volumeId)
{
    return queryBodyFailedElements(volumeId, nullptr);
}

// With three failed elements, three ids are written and 3 is returned; with a null array nothing
// is written and the answer is still 3.
int MeshDriverQOR::queryBodyFailedElements(int volumeId, int* elementIds)
{
    return collectFailedElements(
        [&](CMeshDataQuery* pzQuery, std::vector<int>& zIds) { pzQuery->queryBodyFailedElements(volumeId, zIds); },
        elementIds);
}

int MeshDriverQOR::queryNumFaceFailedElements(int faceId)
{
    return queryFaceFailedElements(faceId, nullptr);
}

// Same contract as the body version, but the id names a face and the ids come from the face query.
int MeshDriverQOR::queryFaceFailedElements(int faceId, int* elementIds)
{
    return collectFailedElements(
        [&](CMeshDataQuery* pzQuery, std::vector<int>& zIds) { pzQuery->queryFaceFailedElements(faceId, zIds); },
        elementIds);
}

int MeshDriverQOR::queryNumEdgeFailedElements(int edgeId)
{
    return queryEdgeFailedElements(edgeId, nullptr);
}

// The vector filled by the lambda is local to collectFailedElements, so the ids outlive the call
// only in the caller's array.
int MeshDriverQOR::queryEdgeFailedElements(int edgeId, int* elementIds)
{
    return collectFailedElements(
        [&](CMeshDataQuery* pzQuery, std::vector<int>& zIds) { pzQuery->queryEdgeFailedElements(edgeId, zIds); },
        elementIds);
}

// Asks the workspace directly instead of the query object, so neither the scope nor the default
// answer of runQuery applies here.
uint64_t MeshDriverQOR::QueryNodeCount()
{
    // A negative count would wrap to a huge unsigned number, -1 becoming 18446744073709551615,
    // rather than being clamped to 0.
    return static_cast<uint64_t>(static_cast<int64_t>(CFeWorkSpace::getInstance()->queryNodeCount()));
}

uint64_t MeshDriverQOR::QueryElementCount()
{
    return static_cast<uint64_t>(static_cast<int64_t>(CFeWorkSpace::getInstance()->queryElementCount()));
}

// ---------------------------------------------------------------------------
// Shell-to-solid results

void MeshDriverQOR::cleanupShellToSolid()
{
    // Called from the abort handler of runShellToSolidQuery as well as by users of the driver, so
    // every exception is swallowed. Without a mesher there is nothing to release and the call does
    // nothing.
    try {
        if (IqorTetMesher* pzMesher = qorMeshToolFactory::getInstance()->getTetMesher(0))
            pzMesher->cleanupShellToSolid();
    } catch (...) {
    }
}

// A 0 has three possible causes: no such elements, no mesher, or an exception. The same holds for
// the other shell-to-solid counts.
int MeshDriverQOR::queryNumShellToSolidTetElements()
{
    // The lambda receives a mesher already checked for null, so it can call it directly; this goes
    // for all the lambdas below.
    return runShellToSolidQuery([&](IqorTetMesher* pzMesher) { return pzMesher->queryNumShellToSolidTetElements(); });
}

int MeshDriverQOR::queryNumShellToSolidPyraElements()
{
    return runShellToSolidQuery([&](IqorTetMesher* pzMesher) { return pzMesher->queryNumShellToSolidPyraElements(); });
}

int MeshDriverQOR::queryNumShellToSolidHexaElements()
{
    return runShellToSolidQuery([&](IqorTetMesher* pzMesher) { return pzMesher->queryNumShellToSolidHexaElements(); });
}

// The mesher writes into the caller's array without knowing its length, so the array must be sized
// before the call. After an aborted query the results are released, and earlier counts no longer
// describe them.
int MeshDriverQOR::queryShellToSolidTetElements(int* elements)
{
    return runShellToSolidQuery([&](IqorTetMesher* pzMesher) { return pzMesher->queryShellToSolidTetElements(elements); });
}

int MeshDriverQOR::queryShellToSolidPyraElements(int* elements)
{
    return runShellToSolidQuery([&](IqorTetMesher* pzMesher) { return pzMesher->queryShellToSolidPyraElements(elements); });
}

int MeshDriverQOR::queryShellToSolidHexaElements(int* elements)
{
    return runShellToSolidQuery([&](IqorTetMesher* pzMesher) { return pzMesher->queryShellToSolidHexaElements(elements); });
}

int MeshDriverQOR::queryNumShellToSolidInteriorNodes()
{
    return runShellToSolidQuery([&](IqorTetMesher* pzMesher) { return pzMesher->queryNumShellToSolidInteriorNodes(); });
}

// Ids and coordinates are written together, so both arrays need room; an answer of 0 gives no
// assurance that either was filled.
int MeshDriverQOR::queryShellToSolidInteriorNodes(int* nodeIds, double* coordinates)
{
    return runShellToSolidQuery([&](IqorTetMesher* pzMesher) { return pzMesher->queryShellToSolidInteriorNodes(nodeIds, coordinates); });
}

int MeshDriverQOR::queryNumShellToSolidFailedNodes()
{
    return runShellToSolidQuery([&](IqorTetMesher* pzMesher) { return pzMesher->queryNumShellToSolidFailedNodes(); });
}

// Counts elements, whereas the query above counts nodes; the two numbers size different arrays and
// must not be exchanged.
int MeshDriverQOR::queryNumShellToSolidFailedElements()
{
    return runShellToSolidQuery([&](IqorTetMesher* pzMesher) { return pzMesher->queryNumShellToSolidFailedElements(); });
}

int MeshDriverQOR::queryShellToSolidFailedNodes(int* nodes)
{
    return runShellToSolidQuery([&](IqorTetMesher* pzMesher) { return pzMesher->queryShellToSolidFailedNodes(nodes); });
}

int MeshDriverQOR::queryShellToSolidFailedElements(int* elements)
{
    return runShellToSolidQuery([&](IqorTetMesher* pzMesher) { return pzMesher->queryShellToSolidFailedElements(elements); });
}

// Tetrahedra, pyramids and hexahedra have separate component queries, each with its own array, in
// the same way as the element queries above.
int MeshDriverQOR::queryShellToSolidTetComponents(int* components)
{
    return runShellToSolidQuery([&](IqorTetMesher* pzMesher) { return pzMesher->queryShellToSolidTetComponents(components); });
}

int MeshDriverQOR::queryShellToSolidPyraComponents(int* components)
{
    return runShellToSolidQuery([&](IqorTetMesher* pzMesher) { return pzMesher->queryShellToSolidPyraComponents(components); });
}

int MeshDriverQOR::queryShellToSolidHexaComponents(int* components)
{
    return runShellToSolidQuery([&](IqorTetMesher* pzMesher) { return pzMesher->queryShellToSolidHexaComponents(components); });
}

}  // namespace TYX::CaeQor
