// The class interface of the library: the driver singleton through which a
// host meshes and reads results, and the three functions that create, fetch
// and destroy it.
//
// The order of the virtual operations below is part of the binary interface
// (a host compiled against this header calls them by position): new
// operations go nowhere but the end, and none is ever reordered.
#ifndef QOR_DRIVER_H
#define QOR_DRIVER_H

#include <cstdint>
#include <list>
#include <map>
#include <vector>

#include "qor/qor_export.h"
#include "qor/qor_records.h"
#include "qor/qor_services.h"
#include "qor/qor_values.h"

// Declares the abstract surface of a meshing library: a single driver object that a host creates
// over a record of callback services, then asks to mesh edges, faces and volumes. Most operations
// return an int status and leave their results in the library, and the host fetches them
// afterwards with a count query followed by a query that fills arrays the host supplies.
// Iterators, partitioning, thickening and shell-to-solid results follow the same run, query, clean
// up order on state held behind the driver. Private helpers swap the services record for one
// answering from the existing mesh and later put the host's record back.
struct MedialAxisGenerationParameters;
// These types stay incomplete here, which is enough because the class passes them by pointer or
// reference. A host that builds such an argument needs the full definition. They belong to the
// global namespace, and they must stay declared as struct: some compilers encode struct and class
// differently in mangled names, so a mismatch can end in a link failure.
struct QOR_TzBoundaryFrozenElementEdgeData;
struct QOR_TzCrossFieldParams;
struct QOR_TzEdgeDensityData;
struct QOR_TzElementQualityCorrectionOption;
struct QOR_TzFailedFaceData;
struct QOR_TzLocalRemeshMeshDefinition;
struct QOR_TzMesh;

namespace TYX::PolyContainer {
// The forward declaration has to sit in its own namespace. Naming the class inside TYX::CaeQor
// instead would declare a different, unrelated type, and PolyContainerAccessInit would then reject
// the host's pointer.
class IAbsPolyContainerAccess;
}

namespace TYX::CaeQor {

// Node and Element are opaque to a user of this header: a pointer from an iterator can be held and
// handed on, but not dereferenced without the class definition. The iterator overloads that write
// ids and coordinates into caller variables avoid that need.
class Node;
class Element;

// Construction, copying and destruction are closed to hosts, so the static functions are the way
// in and out. Static members take no virtual slot and are bound by name, while the virtual
// operations are bound by position. Changing the parameters of a virtual operation keeps its slot
// but breaks hosts already compiled, because they go on passing the old argument list.
class QOR_API MeshDriverQOR {
public:
    // Replaces any existing driver by a new one over the services record
    // (which must be given) and returns it; null when the allocation failed
    // or a library operation is in progress (a call from a host callback of
    // a run, or from another thread during one): the existing driver then
    // stays.
    static MeshDriverQOR* createInstance(MeshGeomSupportServices* services);
    // Being static, it can be called before a driver exists. A pointer obtained here goes stale
    // once createInstance replaces the driver or deleteInstance destroys it, so fetch it again
    // after either call.
    static MeshDriverQOR* getInstance();
    // Destroys the driver, if any; every library singleton goes with it.
    // Does nothing while a library operation is in progress.
    static void deleteInstance();
    // Registers the host's poly-container access (null allowed); needs no
    // driver.  Returns 0.
    static int PolyContainerAccessInit(TYX::PolyContainer::IAbsPolyContainerAccess* access);
    // Releases the shell-to-solid results of the tetrahedral mesher.
    static void cleanupShellToSolid();

    // --- driver as a whole and services ----------------------------------
    // Empties the mesh database; does nothing while a library operation is
    // in progress.
    virtual void ReleaseMainMeshMemory();
    // Returns a pointer to the record, not a copy. The record in use can be exchanged during the
    // driver's life by the private existing-mesh functions below, so do not assume that a pointer
    // kept from earlier still describes the current one.
    virtual MeshGeomSupportServices* GetMeshGeomSupportServices();
    virtual IVolumeSupport* GetVolumeSupport();
    virtual IMeshEdgeSupport* GetMeshEdgeSupport();
    virtual IMeshFaceSupport* GetMeshFaceSupport();
    virtual IMeshVertexSupport* GetMeshVertexSupport();

    // --- face and volume meshing (0 success, else an error code) ----------
    virtual int meshFaces(int count, const int* faceIds);
    // Takes its ids as const, like meshFaces, while mapMeshFaces and the later meshing calls take
    // a plain int pointer. Those signatures let the library write to the array, so pass them a
    // modifiable one.
    virtual int meshFacesFromFacets(int count, const int* faceIds);
    virtual int mapMeshFaces(int count, int* faceIds);
    virtual int meshDependentFace(QOR_TzFaceDependency* dependency);
    virtual int remeshFaces(int count, int* faceIds);
    virtual int tetMesh(int count, int* volumeIds);
    // Sources and targets come as two separate id lists with their own counts, so they need not be
    // equally long as far as the signature goes. For one volume swept from two faces to one, the
    // counts are 1, 2 and 1.
    virtual int HexSweepMesh(int volumeCount, int* volumeIds, int sourceCount, int* sourceFaceIds,
                             int targetCount, int* targetFaceIds);
    // The results of a repair have their own queries, those with RepairVolume in the name, which
    // mirror the ordinary volume queries and likewise take the volume id.
    virtual int HexSweepMeshRepairVolume(int volumeId, int count, int* ids, int second, int* firstIds,
                                         int* secondIds, QOR_TzFaceDependency* dependency);
    virtual int HexMeshVarkol(int count, int* volumeIds);
    // The boundingVolumes argument is a standard list crossing the library boundary, so host and
    // library must be built with compatible standard library layouts. The five int pointers are
    // filled by the call itself; the mesh is fetched afterwards through the queryShellToSolid
    // operations, and must be read before cleanupShellToSolid releases it.
    QOR_VIRTUAL_ONLY virtual int shellToSolid(double first, double second, double third, bool firstFlag,
                                              bool secondFlag, bool thirdFlag, int pointCount,
                                              const double* coordinates, int* firstArray, int secondCount,
                                              int* secondArray, int thirdCount, int* thirdArray, int fourthCount,
                                              int* fourthArray, double* firstReals, double* secondReals,
                                              const std::list<qorBoundingVolumeData>& boundingVolumes,
                                              int* result1, int* result2, int* result3, int* result4, int* result5);
    // Each element kind has its own count and its own fill call, because tetrahedra, pyramids and
    // hexahedra differ in nodes per element. The fill calls take no array length, so the caller
    // has to size the array from the matching count first.
    virtual int queryNumShellToSolidTetElements();
    virtual int queryNumShellToSolidPyraElements();
    virtual int queryNumShellToSolidHexaElements();
    virtual int queryShellToSolidTetElements(int* elements);
    virtual int queryShellToSolidPyraElements(int* elements);
    virtual int queryShellToSolidHexaElements(int* elements);
    virtual int queryNumShellToSolidInteriorNodes();
    virtual int queryShellToSolidInteriorNodes(int* nodeIds, double* coordinates);
    // Failed nodes and failed elements are counted separately, and each count belongs to the fill
    // call of the same kind below. Neither count can stand in for the other when arrays are sized.
    virtual int queryNumShellToSolidFailedNodes();
    virtual int queryNumShellToSolidFailedElements();
    virtual int queryShellToSolidFailedNodes(int* nodes);
    virtual int queryShellToSolidFailedElements(int* elements);
    virtual int queryShellToSolidTetComponents(int* components);
    virtual int queryShellToSolidPyraComponents(int* components);
    virtual int queryShellToSolidHexaComponents(int* components);

    // --- additive-manufacturing supports ------------------------------------
    virtual int generateAmSupportMeshes();
    // Read whatever is still wanted from the support queries before calling this, since they
    // report on the output that it clears.
    virtual void clearAmSupportOutputData();
    virtual int queryAmSupportNumNodes();
    virtual void queryAmSupportNodes(double* coordinates);
    // The map is returned by value, so the caller owns its copy and later library calls do not
    // alter it. Its memory is allocated on one side of the library boundary and freed on the
    // other, which needs a shared runtime and the same map layout on both sides.
    virtual std::map<int, int> QueryAmSupportNodeToHardPointsAssociation();
    virtual int queryAmSupportNumPowderMeshes();
    // The meshIndex argument selects one of the meshes counted by queryAmSupportNumPowderMeshes.
    // Support and specimen meshes are counted separately, so an index that is valid for one kind
    // need not be valid for another.
    virtual int queryAmSupportNumPowderElements(int meshIndex);
    virtual void queryAmSupportPowderMesh(int meshIndex, int* elements);
    virtual int queryAmSupportNumSupportMeshes();
    virtual int queryAmSupportNumSupportElements(int meshIndex);
    virtual void queryAmSupportSupportMesh(int meshIndex, int* elements);
    virtual int queryAmSupportNumSpecimenMeshes();
    virtual int queryAmSupportNumSpecimenElements(int meshIndex);
    virtual void queryAmSupportSpecimenMesh(int meshIndex, int* elements);
    virtual int queryAmSupports_onError_numSurfaceElements();
    virtual void queryAmSupports_onError_surfaceElements(int* elements);
    // Powder surface elements come as a single list, without a mesh index, whereas the support and
    // specimen versions below take one. Code that loops over mesh indexes therefore has to treat
    // powder apart from the other two.
    virtual int queryAmSupport_onError_numPowderSurfaceElements();
    virtual void queryAmSupport_onError_powderSurfaceElements(int* elements);
    virtual int queryAmSupport_onError_numSupportSurfaceElements(int meshIndex);
    virtual void queryAmSupport_onError_supportSurfaceElements(int meshIndex, int* elements);
    virtual int queryAmSupport_onError_numSpecimenSurfaceElements(int meshIndex);
    virtual void queryAmSupport_onError_specimenSurfaceElements(int meshIndex, int* elements);

    // The support interface is an argument of this call instead of a member of the services
    // record, so a different one can be given for each run. The result goes into the caller's
    // VoxelMesh, not into a later query.
    virtual int Voxelize(IVoxelizerSupport* support, VoxelMesh* mesh);

    // --- edge meshing ----------------------------------------------------------
    virtual int meshFaceEdges(int count, int* faceIds);
    virtual int meshEdges(int count, int* edgeIds);
    virtual int meshEdgeDensity(int edgeId, QOR_TzEdgeDensityData* density);
    // The sections travel as a standard vector, which ties host and library to the same vector
    // layout. They are taken by const reference, so the caller's vector is left as it was.
    QOR_VIRTUAL_ONLY virtual int meshEdgeSections(int edgeId, const std::vector<QOR_TzEdgeSection>& sections);

    // --- entity queries ----------------------------------------------------------
    virtual void queryNodes(int count, int* nodeIds, double* coordinates);
    // Returns nothing, so the outcome can be seen in the output variables alone. A caller that
    // needs to notice an absent node should set them to a recognisable value beforehand.
    virtual void queryVertexNode(int vertexId, int* nodeId, double* coordinates);
    virtual int queryNumEdgeNodes(int edgeId);
    // This is one of the fill calls that receive no array capacity. Call queryNumEdgeNodes first,
    // allocate for that count, and do not remesh in between, or the count may no longer fit the
    // data. The same order applies to the interior-node, hard-point and element queries of edges,
    // faces and volumes.
    virtual int queryEdgeNodes(int edgeId, int* nodeIds, double* coordinates, int* extra);
    virtual int queryNumEdgeInteriorNodes(int edgeId);
    virtual int queryEdgeInteriorNodes(int edgeId, int* nodeIds, double* coordinates);
    virtual int queryNumEdgeHardPoints(int edgeId);
    virtual int queryEdgeHardPoints(int edgeId, int* hardPointIds, int* nodeIds, double* coordinates);
    virtual int queryNumEdgeElements(int edgeId);
    virtual int queryNumEdgeElementCount(int edgeId);
    // The counts are written per element because elements can differ in their number of nodes.
    // Read nodeCounts before interpreting nodeIds instead of assuming one fixed element type.
    virtual int queryEdgeElements(int edgeId, int* elementIds, int* nodeCounts, int* nodeIds);
    virtual int isEdgeShort(int edgeId);
    virtual int queryNumFaceNodes(int faceId);
    virtual int queryFaceNodes(int faceId, int* nodeIds, double* coordinates, double* second);
    virtual int queryNumFaceInteriorNodes(int faceId);
    virtual int queryFaceInteriorNodes(int faceId, int* nodeIds, double* coordinates, double* second);
    virtual int queryNumFaceHardPoints(int faceId);
    virtual int queryFaceHardPoints(int faceId, int* hardPointIds, int* nodeIds, double* coordinates,
                                    double* second);
    virtual int queryNumFaceElements(int faceId);
    virtual int queryFaceElements(int faceId, int* elementIds, int* nodeCounts, int* nodeIds);
    virtual int queryFaceCorners(int faceId, int* corners);
    virtual int wasFaceMappedMeshed(int faceId);
    virtual int wasFaceMeshSeamed(int faceId);
    virtual int wasFaceBeadMeshed(int faceId);
    virtual int wasFaceAnnulusMeshed(int faceId);
    virtual int wasFaceFlangeMeshed(int faceId);
    virtual int wasFaceRidgeCurveMeshed(int faceId);
    virtual int queryNumVolumeNodes(int volumeId);
    virtual int queryVolumeNodes(int volumeId, int* nodeIds, double* coordinates);
    virtual int queryNumVolumeInteriorNodes(int volumeId);
    // Repair results are counted apart from ordinary volume results. Pair this count with
    // queryRepairVolumeInteriorNodes, not with queryVolumeInteriorNodes, when sizing the arrays.
    virtual int queryNumRepairVolumeInteriorNodes(int volumeId);
    virtual int queryVolumeInteriorNodes(int volumeId, int* nodeIds, double* coordinates);
    virtual int queryRepairVolumeInteriorNodes(int volumeId, int* nodeIds, double* coordinates);
    virtual int queryNumVolumeElements(int volumeId);
    virtual int queryNumRepairVolumeElements(int volumeId);
    virtual int queryRepairVolumeSourceFaceElementNormal(int volumeId, double* first, double* second);
    virtual int queryVolumeElements(int volumeId, int* elementIds, int* nodeCounts, int* nodeIds);
    virtual int queryRepairVolumeElements(int volumeId, int* elementIds, int* nodeCounts, int* nodeIds);
    virtual void queryHardPointNode(int hardPointId, int* nodeId, double* coordinates);
    virtual int queryNumFailedFaces(int volumeId);
    // Unlike the count above, this takes no volume id and returns no status: whatever it reports
    // travels through the data record, which the caller must provide.
    virtual void queryFailedFaces(QOR_TzFailedFaceData* data);
    virtual int queryNumFacesFailedIntersCheck(int volumeId);
    virtual int queryFacesFailedIntersCheck(int volumeId, int* faceIds);

    // Throws the abort code 27 after releasing the mesh database; for use
    // from a host callback while an operation runs.
    virtual void abort();
    // The message of an error code, in a buffer the next call overwrites.
    virtual char* decodeError(int code);

    // --- node-loop meshing ---------------------------------------------------------
    virtual int meshLoops(int entityId, int pointCount, int* pointIds, double (*coordinates)[3],
                          double (*normals)[3], int nextNodeId, double elementSize, int elementType,
                          int elementOrder);
    // Coordinates are one flat array here, while the overload above takes rows of three. Some
    // compilers group overloads of one name in the virtual table whatever their place in the
    // class. A new operation therefore needs a name of its own: another overload of an existing
    // name could shift existing slots even when declared last.
    virtual int meshLoops(int entityId, int loopCount, int* pointsPerLoop, int* pointIds, double* coordinates,
                          int nextNodeId, double elementSize, int elementType, int elementOrder,
                          int dominantElementType);
    // The tolerance is a const reference, so compiled callers pass its address. Turning it into a
    // plain double would keep the slot but break those callers; the same holds for the other
    // scalars passed by const reference in this class.
    virtual int mesh2DLoopsImprint(int entityId, int loopCount, int* pointsPerLoop, int* pointIds,
                                   double* coordinates, int nextNodeId, double elementSize, int elementType,
                                   int imprintCount, int* imprintIds, double* imprintCoordinates, int second,
                                   int* secondIds, double* secondCoordinates, const double& tolerance);
    // Its parameter types match the first meshLoops exactly, so it could not be an overload of
    // that name and has to differ by name. In the row form, coordinates[i][2] is the third
    // component of point i.
    virtual int meshLoopsWithNormals(int entityId, int pointCount, int* pointIds, double (*coordinates)[3],
                                     double (*normals)[3], int nextNodeId, double elementSize, int elementType,
                                     int elementOrder);
    virtual int queryNumLoopFamilyNodes(int familyId);
    // The overloads with loopIndex and those without differ in that one int argument. Because
    // their other arguments match, leaving the index out still compiles and silently selects the
    // other operation.
    virtual int queryLoopFamilyNodes(int familyId, int loopIndex, int* nodeIds, double* coordinates);
    virtual int queryLoopFamilyNodes(int familyId, int* nodeIds, double* coordinates);
    virtual int queryNumLoopFamilyInteriorNodes(int familyId);
    virtual int queryLoopFamilyFacetNormals(int familyId, double* normals);
    virtual int queryLoopFamilyInteriorNodes(int familyId, int loopIndex, int* nodeIds, double* coordinates);
    virtual int queryLoopFamilyInteriorNodes(int familyId, int* nodeIds, double* coordinates);
    virtual int queryNumLoopFamilyElements(int familyId);
    virtual int queryLoopFamilyElements(int familyId, int* elementIds, int* nodeCounts, int* nodeIds);

    // --- iterators (entity type 0 volume, 1 face, 2 edge, 3 vertex) ------------------
    virtual void createNodeIterator(int entityType, int entityId, bool flag);
    // Iterator calls carry no handle, so the current position lives in the library and one node
    // walk is open per driver. Nested code that creates its own node iterator would disturb the
    // outer walk. The element iterator has separate calls and its own position.
    virtual void deleteNodeIterator();
    virtual void rewindNodeIterator();
    virtual int queryNumNodes();
    virtual Node* getNextNode();
    // 0 when a node was delivered, 1 at the end.
    virtual int getNextNode(int* nodeId, double* coordinates, int* hardPointId);
    virtual Node* getPrevNode();
    // Shares its position with getNextNode, so the two directions move one cursor and are not
    // independent walks. After rewinding, start again with the forward call.
    virtual int getPrevNode(int* nodeId, double* coordinates, int* hardPointId);
    // Takes the same entity type codes as the node iterator. For example, type 1 with id 12 walks
    // the elements of face 12, while type 2 with id 12 walks those of edge 12.
    virtual void createElemIterator(int entityType, int entityId);
    virtual void deleteElemIterator();
    virtual void rewindElemIterator();
    virtual int queryNumElems();
    virtual Element* getNextElement();
    virtual int getNextElement(int* elementId, int* nodeCount, int* nodeIds);
    virtual Element* getPrevElement();
    virtual int getPrevElement(int* elementId, int* nodeCount, int* nodeIds);

    // --- mapped faces, quality, partitioning ----------------------------------------------
    virtual int queryMasterTargetNodeMap(int masterFaceId, int targetFaceId, int* masterNodes, int* targetNodes);
    // An array parameter decays to a pointer to rows of three, so the call writes into the
    // caller's own array. It must be nine contiguous doubles; an array of three row pointers has a
    // different layout and does not fit.
    virtual int queryAffineTransformation(int masterFaceId, int targetFaceId, double matrix[3][3],
                                          double vector[3]);
    virtual int queryAffineTransformationErrors(int masterFaceId, int targetFaceId, double& first, double& second);
    virtual int evaluateQualityOfTheMesh(int nodeCount, int elementCount, double* coordinates, int* elements);
    virtual int evaluateUnvSurfaceMeshQuality(int nodeCount, int elementCount, double* coordinates, int* elements,
                                              double threshold);
    // The counts are non-const references: they go in with the size of the mesh and the call may
    // change them. Pass variables, not literals, and read them again afterwards before walking the
    // arrays.
    virtual int partitionFaceFromMesh(int& nodeCount, int& elementCount, double* coordinates, int* elements,
                                      int* unused);
    // There is no per-element node count here because the elements are all triangles. The nodeIds
    // array accompanies the coordinates, and both counts may be changed by the call, as in
    // partitionFaceFromMesh.
    virtual int remeshPartitionMesh(int& nodeCount, int& triangleCount, double* coordinates, int* triangles,
                                    int* nodeIds, double targetSize);
    // The operation is const, and its inputs are too, so results reach the caller through the
    // Query operations that follow. If a limit is given as a cosine, it runs against the angle: 30
    // degrees is about 0.866 and 60 degrees is 0.5, so raising the angle means lowering the
    // number.
    virtual int runMeshPartitioning(const int& nodeCount, const int& elementCount, const int* nodeIds,
                                    const double* coordinates, const int* elementIds, const int* nodeCounts,
                                    const int* elementNodeIds, const int& featureEdgeCount,
                                    const int* featureEdgeNodeIds, const int& frozenEdgeCount,
                                    const int* frozenEdgeNodeIds, const int* frozenEdgeIds,
                                    const double& dihedralCosine, const double& turningAngle,
                                    const bool& keepInternalEdges, const bool& secondSwitch) const;
    virtual void QueryPartitionFreeEdges(int& first, int& second);
    virtual int QueryNumberOfVirtualFeatureEdges();
    virtual void QueryVirtualFeatureEdgeNodepair(int index, int* nodes);
    virtual int QueryNumberOfVirtualVolumes();
    // The group argument selects one of the virtual volumes counted by
    // QueryNumberOfVirtualVolumes, and the edge, face and loop queries below take it first as
    // well. Their indexes count within that group, so the same face index under two groups means
    // two different faces.
    virtual int QueryNumberOfVirtualVolumeNodes(int group);
    virtual void QueryVirtualVolumeNode(int group, int nodeIndex, int& label, double* coordinates);
    virtual int QueryNumberVirtualEdges(int group);
    // Returns the edge's node count next to its id. That count is needed before
    // QueryVirtualEdgeNodes, which fills two arrays and takes no capacity for either.
    virtual void QueryVirtualEdge(int group, int edgeIndex, int& edgeId, int& nodeCount);
    virtual void QueryVirtualEdgeNodes(int group, int edgeIndex, int* nodes, int* labels);
    virtual int QueryNumberOfVirtualFaces(int group);
    // The triangle and normal counts returned here bound the indexes passed to
    // QueryVirtualFaceTris and QueryVirtualFaceNormals, so this call comes before both. The two
    // counts are separate and should not be used for one another.
    virtual void QueryVirtualFace(int group, int faceIndex, int& faceId, int& triangleCount, int& normalCount,
                                  int& fourth, int& fifth);
    virtual void QueryVirtualFaceTris(int group, int faceIndex, int triangleIndex, int* nodes, int* extra);
    virtual void QueryVirtualFaceNormals(int group, int faceIndex, int normalIndex, double* normal);
    virtual int QueryVirtualFaceElementLabel(int group, int faceIndex, int index);
    virtual int QueryVirtualFaceInteriorNodeLabel(int group, int faceIndex, int index);
    virtual int QueryNumberOfNonZeroGenusFaces(int group);
    virtual void QueryNonZeroGenusFaces(int group, int* faces);
    virtual int QueryNumberOfVirtualLoops(int group, int faceIndex);
    // Two results come back: the edge count as the return value and loopRow through the reference.
    // To walk a boundary, go from group to face to loop, take this count, then call
    // QueryVirtualEdgeUse once per use.
    virtual int QueryNumEdgesInVirtualLoop(int group, int faceIndex, int loopIndex, int& loopRow);
    // Reports a use of an edge, not the edge itself: an edge shared by two faces turns up in a
    // loop of each. The sense goes with the use for that reason, since neighbouring faces can run
    // along the same edge in opposite directions.
    virtual void QueryVirtualEdgeUse(int group, int faceIndex, int loopIndex, int useIndex, int& edgeId,
                                     int& sense);
    virtual int QueryNumberOfManifoldGroups();
    virtual int QueryNumberOfFacesInManifoldGroup(int group);
    virtual void QueryManifoldGroupFaces(int group, int* faces);
    virtual int QueryNumberOfBadElemToReportBack();
    virtual void QueryBadElemToReportBack(int* elements);
    // Ends the sequence begun by runMeshPartitioning. Copy out whatever the Query operations above
    // should deliver before calling it.
    virtual int CleanupMeshPartitioning();

    // --- acoustic meshes and thickening ------------------------------------------------------
    virtual int runKWZThicken(int nodeCount, double* coordinates, int* nodeIds, int triangleCount,
                              int* triangleNodes, int quadrilateralCount, int* quadrilateralNodes, double thickness,
                              int& nodeResultCount, int& triangleResultCount, int& quadrilateralResultCount);
    // Takes no capacities: size the arrays from the node, triangle and quadrilateral counts that
    // runKWZThicken hands back through its references. A caller that drops those counts has no
    // matching node count query to fall back on.
    virtual int queryKWZThickenNodes(int* nodeIds, double* coordinates);
    virtual int queryKWZThickenElements(int* triangleNodes, int* quadrilateralNodes);
    virtual int queryKWZThickenNumIntsNodes();
    virtual int queryKWZThickenIntsNodes(int* nodeIds);
    virtual int cleanupKWZThicken();
    // Returns its result sizes through the last three references. The node count can also be asked
    // for later with queryKWZAmlMushroomNumNodes, and the results have their own cleanup, separate
    // from that of the thickening.
    virtual int runKWZAmlMushroom(int nodeCount, double* coordinates, int* nodeIds, int elementCount,
                                  int* elementNodeIds, double first, double second, double third, double fourth,
                                  double* values, int& nodeResultCount, int& elementResultCount,
                                  int& thirdResultCount);
    virtual int queryKWZAmlMushroomNodes(int* nodeIds, double* coordinates);
    virtual int queryKWZAmlMushroomElements(int* elementIds, int* nodeIds);
    virtual int queryKWZAmlMushroomNumNodes();
    virtual int cleanupKWZAmlMushroom();

    virtual double getVolElemSizeReductionFactor(int volumeId);

    // --- error types and failed elements ------------------------------------------------------
    virtual int queryNumBodyErrorTypes();
    // Turns a position in the list of error types into the error type itself, and that value, not
    // the position, goes into queryNumBodyForErrorType. If two types are recorded, make two calls
    // here, then one count and one fill per type. Faces and edges below follow the same three
    // steps.
    virtual int queryBodyErrorTypesByIndex(int index);
    virtual int queryNumBodyForErrorType(int errorType);
    virtual int queryBodyForErrorType(int errorType, int* ids);
    virtual int queryNumBodyFailedElements(int volumeId);
    virtual int queryBodyFailedElements(int volumeId, int* elementIds);
    virtual int queryNumFacesErrorTypes();
    virtual int queryFacesErrorTypesByIndex(int index);
    virtual int queryNumFacesForErrorType(int errorType);
    virtual int queryFacesForErrorType(int errorType, int* ids);
    virtual int queryNumFaceFailedElements(int faceId);
    virtual int queryFaceFailedElements(int faceId, int* elementIds);
    virtual int queryNumEdgeErrorTypes();
    virtual int queryEdgeErrorTypesByIndex(int index);
    virtual int queryNumEdgeForErrorType(int errorType);
    virtual int queryEdgeForErrorType(int errorType, int* ids);
    virtual int queryNumEdgeFailedElements(int edgeId);
    virtual int queryEdgeFailedElements(int edgeId, int* elementIds);

    // --- local and orphan patches, remeshing ----------------------------------------------------
    virtual int localPatchRemesh(int count, int* faceIds, QOR_TzLocalMappedHoleData* holeData);
    // The definition, hole data, frozen edges and quality options are references, so each must
    // exist even when the caller has nothing special to ask for. By contrast, localPatchRemesh
    // takes its hole data by pointer.
    virtual int remeshOrphanElementPatch(int patchId, int elementCount, int* elementIds, int* nodeCounts,
                                         int* elementNodeIds, int nodeCount, int* nodeIds, double* coordinates,
                                         QOR_TzLocalRemeshMeshDefinition& definition,
                                         QOR_TzLocalMappedHoleData& holeData,
                                         QOR_TzBoundaryFrozenElementEdgeData& frozenEdges, bool postProcess,
                                         QOR_TzElementQualityCorrectionOption& qualityOptions);
    virtual int remeshMeshPatchWithAnchorPoints(QOR_TzMesh& mesh, QOR_TzLocalRemeshMeshDefinition& definition,
                                                bool deriveFrozenEdges,
                                                QOR_TzBoundaryFrozenElementEdgeData& frozenEdges,
                                                bool postProcess,
                                                QOR_TzElementQualityCorrectionOption& qualityOptions);
    // The quality options come before the frozen edges here, the reverse of their order in the two
    // remeshing calls above. The types differ, so the compiler rejects swapped arguments.
    virtual int correctQualityOrphanElementPatch(int patchId, int elementCount, int* elementIds, int* nodeCounts,
                                                 int* elementNodeIds, int nodeCount, int* nodeIds,
                                                 double* coordinates,
                                                 QOR_TzElementQualityCorrectionOption& qualityOptions,
                                                 QOR_TzBoundaryFrozenElementEdgeData& frozenEdges);
    virtual int queryAdaptLocalPatchNumElements(int faceId);
    virtual int queryAdaptLocalPatchElements(int faceId, int* elementIds);
    virtual int queryLocalPatchNumNewElements(int faceId);
    // This overload hands out pointers to Element objects, while the next one copies ids and
    // connectivity into plain arrays. Both are sized from queryLocalPatchNumNewElements.
    virtual int queryLocalPatchNewElements(int faceId, Element** elements);
    virtual int queryLocalPatchNewElements(int faceId, int* elementIds, int* nodeCounts, int* nodeIds);
    virtual int adaptiveRemesh(int count, int* faceIds);
    virtual int adaptiveTetRemesh(int count, int* volumeIds);
    virtual int queryOrphanPatchNumNodes(int patchId);
    virtual int queryOrphanPatchNewNodes(int patchId, int* nodeIds, double* coordinates, int* first, int* second,
                                         double* values) const;
    virtual int queryOrphanPatchNumNewElements(int patchId);
    virtual int queryOrphanPatchNewElements(int patchId, int* elementIds, int* typeCodes, int* nodeIds,
                                            Element** elements, int* pairs) const;
    virtual int queryAdaptiveRemeshMethodUsedInternally();
    virtual int mapSourceTargetMesh(int first, int second, int third, int* firstIds, int* secondIds, int* thirdIds,
                                    int fourth, int* fourthIds, int* fifthIds, int* sixthIds, int* seventhIds,
                                    int* eighthIds, int* ninthIds);
    // Occupies a slot in the virtual table like any other operation. Removing it would move
    // generateMedialObject and the operations after it up by one, and compiled hosts would then
    // call the wrong functions.
    virtual void dummyEntry();

    // --- medial objects, cross fields, face analysis ----------------------------------------------
    virtual int generateMedialObject(int count, int* faceIds, MedialAxisGenerationParameters& parameters,
                                     int* first, int* second);
    virtual int queryMedialEdgeData(int faceId, int* edgeIds, double* values, int* counts);
    virtual int queryMedialEdgeXYZData(int faceId, int edgeId, double* first, double* second);
    virtual int queryMedialEdgeUVData(int faceId, int edgeId, double* first, double* second);
    virtual int queryMedialVertexData(int faceId, int* vertexIds, int* kinds, int* counts, double* values);
    // Needs both ids: the vertex id comes from queryMedialVertexData for the same face, so that
    // query has to run first.
    virtual int queryMedialVertexEdgeIds(int faceId, int vertexId, int* first, int* second);
    virtual int generateMedialObjectFromOrphanDelaunayMesh(const char* fileName);
    virtual int queryFaceNarrowRegion(int faceId, double first, double second, bool* found, int* count,
                                      int* ids, int* secondCount);
    virtual int queryFaceNarrowRegionPointData(int faceId, int* count, int* first, int* second, double* points);
    // Counts and data come back from the same call, and no later query delivers them. The caller
    // therefore provides the count variables and the arrays up front, including the two arrays
    // that hold the map as separate keys and values.
    virtual int generateCrossField(int faceCount, const int* faceIds, const QOR_TzCrossFieldParams& parameters,
                                   bool backgroundMeshOnly, bool report, int* pointCount, int* triangleCount,
                                   int* mapEntryCount, double* points, int* triangles, double* firstDirections,
                                   double* secondDirections, int* mapKeys, int* mapValues);
    virtual bool isFaceMapMeshable(int faceId, double* values, int count, double tolerance);
    // Counts and arrays mostly alternate, but count3 is followed by three arrays: array4 and
    // array5 have no count argument of their own. Keep that in mind when adding or checking
    // arguments, since neighbouring unsigned arrays can be swapped without a compiler message.
    virtual int remeshSurfaceMesh(const double& first, const double& second, const double& third,
                                  const double& fourth, bool flag, const double& fifth, const double& sixth,
                                  unsigned int nodeCount, unsigned int* nodeIds, double* coordinates,
                                  unsigned int count1, unsigned int* array1, unsigned int count2,
                                  unsigned int* array2, unsigned int count3, unsigned int* array3,
                                  unsigned int* array4, unsigned int* array5, unsigned int count6,
                                  unsigned int* array6, unsigned int count7, unsigned int* array7);
    // The remesher queries return unsigned values, so a negative error code cannot be told apart
    // by sign. With a 32-bit unsigned int, -1 would read as 4294967295 and, taken as a count, lead
    // to a huge allocation.
    virtual unsigned int queryRemesherNumOutputNodes();
    virtual unsigned int queryRemesherOutputNodes(unsigned int* nodeIds, double* coordinates);
    virtual unsigned int queryRemesherNumOutputFrozenNodes();
    virtual unsigned int queryRemesherOutputFrozenNodeIdMap(unsigned int* map);
    virtual unsigned int queryRemesherNumOutputMeshes();
    virtual unsigned int queryRemesherOutputMeshes(unsigned int* meshes);
    // Fills one count per output mesh, so size the array from queryRemesherNumOutputMeshes. The
    // next operation gives the same kind of count for a single mesh and needs no array.
    virtual unsigned int queryRemesherNumOutputTrisPerMesh(unsigned int* counts);
    virtual unsigned int queryRemesherNumOutputTrisInMesh(unsigned int meshIndex);
    virtual unsigned int queryRemesherOutputTrisInMesh(unsigned int meshIndex, unsigned int* triangles);
    virtual unsigned int queryRemesherNumOutputTris();
    virtual unsigned int queryRemesherOutputTris(unsigned int* triangles);
    virtual unsigned int queryRemesherNumFailedElements();
    virtual unsigned int queryRemesherFailedElements(unsigned int* elements);
    // Returns 64 bits, whereas the per-entity counts above return int, which with 32 bits ends at
    // 2147483647. Storing this total in an int could therefore cut it off on a very large mesh.
    virtual uint64_t QueryNodeCount();
    virtual uint64_t QueryElementCount();
    virtual int computeFaceCrashDirection(int faceId, double* first, double* second);
    virtual int computeFaceAxis(int faceId, double* first, double* second, bool* flag);
    virtual int queryBoundaryLayerWarningType();

    // --- tests and developer entries ---------------------------------------------------------------
    virtual int runUnitTests();
    virtual int UnitTestMeshSmoothingAlgorithms(int& nodeCount, int& triangleCount, double* coordinates,
                                                int* triangles, int* nodeIds);
    // The test entries are ordinary virtual operations and hold their slots in the binary
    // interface. They cannot be dropped or compiled out for some builds without shifting the
    // operations behind them.
    virtual int UnitTestOptimisationSmoother(const char* meshFileName);
    virtual int runGeodesicTest(const int& nodeCount, const int& triangleCount, const double* coordinates,
                                const int* triangles) const;
    virtual int getIdealStartVertexLocationsOnCircularEdges(int faceCount, const int* faceIds, int* edgeCount,
                                                            int* edgeIds, int* pointCounts, double* points);

    // Static, so it adds nothing to the object's size or virtual table. It is public and writable,
    // but assigning to it directly would bypass the replacement and teardown done by
    // createInstance and deleteInstance.
    static MeshDriverQOR* m_pzInstance;

private:
    // Gives that class access to the private constructor and the existing-mesh helpers below. The
    // unqualified name refers to a class in TYX::CaeQor, so a class of the same name in another
    // namespace gains nothing.
    friend class MeshDriverQORTestAccess;

    // Options support of an orphan-patch quality correction, owned by the
    // caller; null when the record asks for no correction.
    static IMeshOptionsSupport* fillUpQualityOptions(QOR_TzElementQualityCorrectionOption& qualityOptions);
    // Install a new services record whose geometry, mesh-entity and service
    // members answer from the existing mesh (the second also with the
    // quality-correction options; nothing when the record asks for no
    // correction).  restoreHostSupports puts back the record the first of
    // them replaced; the records and supports they made stay until the
    // process ends (the geometry made over them keeps pointers to them).
    static void updateExistingMeshDriverUsingKVDSupport();
    // Where several exchanges follow one another, the record to return to is still the host's.
    // After this call on top of the previous function, restoreHostSupports goes back to the host's
    // record and not to the intermediate one.
    static void updateExistingMeshDriverUsingElementQualityCorrectionKVDSupport(
        QOR_TzElementQualityCorrectionOption& qualityOptions);
    // Has to be reached on failure paths too: until it runs, geometry and mesh questions are
    // answered from the existing mesh instead of by the host.
    static void restoreHostSupports();
    // True when an element has an edge shorter than 1e-5.  Per element:
    // node count at k, four node ids at 4k, twelve coordinates at 12k.
    static bool doesElemHaveCoincidentNodes(int elementCount, const int* elementIds, const int* nodeCounts,
                                            const int* nodeIds, const double* coordinates);

    // Private, so a driver is made through the static functions and a host cannot place a second
    // one beside it. The explicit keyword also prevents a services pointer from turning silently
    // into a driver.
    explicit MeshDriverQOR(MeshGeomSupportServices* services);
    // Private, so a host's delete on the driver pointer does not compile and teardown has to go
    // through deleteInstance. It is the last virtual declared and sits behind the operations in
    // the table; hosts cannot call it, so they do not depend on its position.
    virtual ~MeshDriverQOR();
    // Deleting the copy operations stops code such as a local variable initialised from
    // *getInstance(), which would create a second driver sharing the first one's services.
    MeshDriverQOR(const MeshDriverQOR&) = delete;
    MeshDriverQOR& operator=(const MeshDriverQOR&) = delete;
};

}  // namespace TYX::CaeQor

// Unmangled entries of the class interface.
extern "C" {
// C linkage gives a plain symbol name that can be looked up at run time. It changes the name
// alone: the returned pointer is still a C++ object, so the caller needs a compiler with the same
// virtual table layout and calling convention.
QOR_API TYX::CaeQor::MeshDriverQOR* CreateMeshDriver(TYX::CaeQor::MeshGeomSupportServices* services);
QOR_API TYX::CaeQor::MeshDriverQOR* GetMeshDriver();
// Takes no argument because there is a single driver to destroy. Pointers obtained earlier from
// CreateMeshDriver or GetMeshDriver must not be used once it is gone.
QOR_API void DestroyMeshDriver();
}

#endif
