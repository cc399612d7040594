// The driver-side face meshing sequence: free functions that run the face
// meshing, medial-object and face-analysis requests and return 0 or an
// error code.
#ifndef QOR_SURFACE_MESHER_ADAPTOR_H
#define QOR_SURFACE_MESHER_ADAPTOR_H

#include <string>
#include <vector>

#include "qor/qor_records.h"

struct MedialAxisGenerationParameters;
class IMeshEdge;
class IMeshFace;

namespace qorSurfaceMesherAdaptor {

int meshFaces(int count, const int* faceIds);
int meshFromFacets(int count, const int* faceIds);
int mapMeshFaces(int count, int* faceIds);
// The common mapped-meshing step: the faces' loops prepared, then all of
// them mapped by the map surface mesher; 0 or an error code.
int MapMeshFaces(int count, IMeshFace** faces, bool generateMidNodes);
int meshDependentFace(QOR_TzFaceDependency* dependency);
// Copies each listed target face's source mesh through the host's
// dependency records; 0, or the last target's record answer when it was not
// copied (meshed already or no source face).  A record the host does not
// fill throws 209 as a sweep error, a failed copy its code as an int.
int meshTargetFaces(int count, const int* targetIds);
int remeshFaces(int count, int* faceIds);
// Adaptive remesh of the listed meshed faces from the host's analysis
// values; flag non-zero is passed on to the remesher.  0, 229 when no face
// holds a mesh, 230 when the node limit is exceeded, or the remesher's code
// (thrown as an int).
int adaptiveRemesh(int count, int* faceIds, int flag);
int localPatchRemesh(int count, int* faceIds);
int mapSourceTargetMesh(int first, int second, int third, int* firstIds, int* secondIds, int* thirdIds, int fourth,
                        int* fourthIds, int* fifthIds, int* sixthIds, int* seventhIds, int* eighthIds,
                        int* ninthIds);
int GenerateMedialObject(int count, int* faceIds, MedialAxisGenerationParameters& parameters, int* first,
                         int* second);
int generateMedialObjectFromOrphanDelaunayMesh(const char* fileName);
// The lines of a text file (split at line feeds, a carriage return before
// one dropped), appended; false when the file cannot be opened.
bool readTextLines(const char* path, std::vector<std::string>& lines);
// The white-space separated tokens of a text.
std::vector<std::string> splitAtWhiteSpace(const std::string& text);
int queryFaceNarrowRegion(int faceId, double first, double second, bool* found, int* count, int* ids,
                          int* secondCount);
int queryFaceNarrowRegionPointData(int faceId, int* count, int* first, int* second, double* points);
bool isFaceMapMeshable(int faceId, double* values, int count, double tolerance);
// Asks every face of the list once whether the host marks it as a fillet,
// so that the face keeps the answer; only in meshing mode 3 or without a
// tool factory.
void cacheFilletFlags(int count, IMeshFace** faces);
int computeFaceAxis(int faceId, double* first, double* second, bool* flag);
int computeFaceCrashDirection(int faceId, double* first, double* second);
int evaluateUnvSurfaceMeshQuality(double threshold);
// The start vertices of the face's circular inner loops, appended to the
// three lists: per accepted loop its one edge, the number of start vertices
// on it (1, or 4 for the four-position placement) and three coordinates per
// start vertex.  0 when an edge was appended, 1 when none was (or the start
// vertices of a loop did not all lie on one edge), else a code raised
// inside; what was appended before a failure stays.
int getIdealStartVertexLocationsOnCircularEdges(IMeshFace* face, std::vector<IMeshEdge*>& edges,
                                                std::vector<int>& counts, std::vector<double>& coordinates);

// ---- group S: asleep match edges and target-dependent faces

// ---- Q: edge preparation before face meshing
// Fixes the vertex nodes of short frozen edges next to seam slaves.  0, or
// an integer code raised inside.
int snapShortFrozenEdgeVertexNodes(int count, IMeshFace** faces);
// Minimum element counts of all mesh edges: closed edges, edges that need
// two elements, double edges between one vertex pair; straight and circular
// arc marks.  0, or 1 when an exception was caught.
int setMinimumEdgeElementCounts();
// Meshes the free match pairs among the faces' edges; the status of the
// last pair (1 when none), or an integer code raised inside.
int pairFreeMatchEdges(int count, IMeshFace** faces);
// Soft points of kind 7 on unmeshed edges of faces with bounding-volume
// size controls, where the local size asks for them.  Always 0.
int seedEdgesForBoundingVolumeSizes(int count, IMeshFace** faces);
// Soft points of kind 10 at kinks of the faces' unmeshed edges.
void seedEdgeDiscontinuities(int count, IMeshFace** faces);
// Whether one of the edge's faces narrows to a spike at an end of the edge
// (face angle below angle, measured at the given distance).
bool isEdgeAtSharpFaceCorner(IMeshEdge* edge, double angle, double distance);
// ---- (end of Q)

}  // namespace qorSurfaceMesherAdaptor

#include <cstdint>
#include <vector>

#include "CaeUtils_TransformDependentLocations.h"
#include "qorNodeMap.h"

class IMeshEdge;
class IMeshFace;

// The host's dependency record of a match edge: a word, the coordinate-system
// kind (3: no transformation) and the coordinate-system block.
struct qorEdgeDependencyRecord {
    int32_t iValue = 0;
    int32_t iCsysKind = 3;
    CSYS_s zCsys = {};
};

namespace qorSurfaceMesherAdaptor {

// Gives each resolved asleep match pair corresponding nodes and meshes the
// target-dependent faces from their sources, then locks the element edges of
// quadratic dependent faces that duplicate or map through a coordinate
// system.  0, or the last code of a mid-node or dependent-face step.
int processAsleepMatchEdges(int count, IMeshFace** faces, std::vector<IMeshFace*>& dependentFaces,
                            std::vector<IMeshEdge*>& asleepEdges);
// 0 when edge is to be the source of the pair, 1 when match is.
int findSourceEdge(IMeshEdge* edge, IMeshEdge* match);
// Moves every target node of the map to its source node's position carried
// through the record's coordinate system (kind 3: nothing).  0, the anchor
// search's failure code, or 1 when the transformation cannot be made or
// fails part-way.
int transformDependentEdgeNodes(NodeToNodeMap& map, const qorEdgeDependencyRecord& record);
// Finds the dependent faces and asleep match edges of the faces, creates
// missing source faces and loads the frozen data of the match edges.
void collectFaceDependencies(int count, IMeshFace** faces, std::vector<IMeshFace*>& dependentFaces,
                             std::vector<IMeshEdge*>& asleepEdges);
// ---- end of group S

// Free coincident dependencies (a record asking for a duplicate): the side
// that carries the mesh handed over through mating must be the target.
// Swaps master and target of the record, face ids and every edge pair.
void reverseFaceDependency(QOR_TzFaceDependency& dependency);
// Reverses the record (and swaps the two faces with it) so that the master
// is the side to be meshed; throws std::logic_error for an ambiguous record.
void orientFreeCoincidentDependency(IMeshFace*& master, IMeshFace*& target, QOR_TzFaceDependency& dependency);
// Drops the frozen-through-mating state of the two faces' edges so that the
// master can be meshed and the target rebuilt from it.
void resetFrozenThruMatingEdges(IMeshFace* master, IMeshFace* target);

}  // namespace qorSurfaceMesherAdaptor

// --- group R: mid-side nodes and support steps of the face meshing ---
#include <vector>

class IMeshFace;

namespace qorSurfaceMesherAdaptor {

// Raises the faces (taken in workspace-id order) to second order when the
// first is quadratic; 0, or the code of the failure (already reported).
int generateFaceMidNodes(int count, IMeshFace** faces);
// Meshes the faces of poor flattening quality from their facets (meshing
// modes 0 and 4 only), once more after clearing their errors on failure.
int meshLowQualityFacesFromFacets(const std::vector<IMeshFace*>& faces);
// False while the first face asks for adaptivity and a meshed face of the
// list carries the host's request for another remesh iteration.
bool isRemeshIterationDone(int count, IMeshFace** faces);
// Runs the feature abstraction when the host asks for it in meshing mode 3.
void applyFeatureAbstractionIfSet(int count, IMeshFace** faces);
// Free-map parameters of the remesh entries.
void setRemeshFreeMapParameters();

}  // namespace qorSurfaceMesherAdaptor
// --- end group R ---

// ---- [P] node size controls
class IMeshEdge;
class IMeshFace;

namespace qorSurfaceMesherAdaptor {

// Turns the host size pairs of the faces' vertices and edge hard points into
// sized vertices, kind-6 soft points with sized virtual vertices and the
// flanking pairs of every controlled point per face, then meshes each edge
// with a node size control.  0, or the status of the last edge meshed.
int applyNodeSizeControls(int count, IMeshFace** faces);

}  // namespace qorSurfaceMesherAdaptor
// ---- [P] end


// ---- W: duplicate shell elements and edges with host sections
#include <vector>

#include "CUtilMeshVolume.h"
#include "qorElementIdSets.h"

class IElement;
class IMeshEdge;
class IMeshFace;

namespace qorSurfaceMesherAdaptor {

// Reports a failure code of a run over the faces against each face of the
// run left without a mesh (entity kind 1 and the face's host id), so that
// the host learns which faces failed; against no entity (id 0) when every
// face has its mesh or there is none.
void reportFailureOnUnmeshedFaces(const char* text, int code, int count, IMeshFace* const* faces);

// Finds the pairs of triangles over the same three boundary nodes in the
// mesh database and repairs them by edge swapping, else by plumping; where
// non-manifold bridging element edges are left, plumps them and breaks the
// bridging element edges of the faces involved.  0, the status of the last
// repair attempt, or the result of the bridging-edge break; throws int 1
// when the mesh database holds no element.  A mesh with quadrilaterals is
// only reported.
int checkAndFixDuplicateShellElements();
// areAllKeyNodesOnBoundary, answered from a shell element's own node list.
bool shellKeyNodesOnBoundary(IElement* element);
// The bridging element edges of the faces used by no element or by three
// or more.
ElementEdgeIdSet findNonManifoldElementEdgesBridgingTheBoundary(const MeshFaceIdSet& faces);
// Swaps, or splits at its mid-point, each bridging element edge of the faces
// that are not patch-remeshed and keep no triangle map that holds their
// triangles.  Always 0.
int breakBridgingElementEdges(const MeshFaceIdSet& faces);
// Has the owning face of each element in turn (not frozen, not patch
// remeshed) remove its duplicate corner triangle there, up to the first
// success; the elements that removal deleted are appended to removed.  The
// last status (0 for an empty list or when no face was asked).
int removeDuplicateCornerTrianglesOfElements(const std::vector<IElement*>& elements,
                                             std::vector<IElement*>& removed);
// Meshes the unmeshed edges of the faces that carry host edge sections,
// taking the mesh away again where it falls short of the edge's minimum
// element count.  0, the status of the last mesh deletion, or the first
// failing status of the curve mesher.
int meshEdgesOfFaces(int count, IMeshFace** faces);

}  // namespace qorSurfaceMesherAdaptor
// ---- end of W

// ---- X: vertex-size seeding of split edges
class IMeshEdge;

namespace qorSurfaceMesherAdaptor {

// Splits the edge at its soft points (when not split yet) and flags its
// pieces: those within reach of a vertex size control take that size (flag
// 0x4000), a piece after one between two node-size soft points grades
// (0x8000).  Match slaves, frozen and meshed edges are left alone.  0, or
// the code of an integer exception raised inside.
int assignSubEdgeSizesFromVertices(IMeshEdge* edge);
// Meshes the flagged pieces of an edge with a vertex size control at an end
// through the curve mesher (uniform or graded); other pieces stay for the
// edge meshing.  0, the last curve-mesher code, or a caught integer code.
int seedSubEdgesFromVertexSizes(IMeshEdge* edge);

}  // namespace qorSurfaceMesherAdaptor
// ---- X end

// ---- G: failed-face summary and orphan-node removal
class IMeshFace;

namespace qorSurfaceMesherAdaptor {

// After a run with failed faces or faces that leave stray nodes behind:
// detaches the nodes of the faces that no triangle or quadrilateral uses.
// Detaches from their geometry the nodes of the faces that no triangle or
// quadrilateral holds any more (cutting their scar-node links first when
// asked); answers their number.
int detachOrphanNodes(int count, IMeshFace** faces, bool dissolveCloneLinks);
void removeOrphanNodes(int count, IMeshFace** faces);
// The last check of the meshed faces of a request: a face with nodes no
// element holds, elements turned over or flat in its parameter plane,
// element edges or edge-mesh segments used the wrong number of times, or
// elements not covering the area its loops enclose is repaired where an
// existing pass can (orphan-node removal, the flipped-triangle repair);
// otherwise it is reported (fatal error 83 on the face, a line in channel
// 1).  Answers 0, or 83 when some face stays invalid.  Linear in each
// face's elements and nodes.
int checkFaceMeshes(int count, IMeshFace** faces);
// Sends the host the summary of the request: the failed faces, and the
// faces with clocked mapped holes, imprinted boxes and dimple meshes.
void reportFailedFaces(int count, const int* faceIds);

}  // namespace qorSurfaceMesherAdaptor
// ---- end of G

// ---- Q: face meshing sequence and failed-face remeshing
#include <vector>

class IMeshFace;
class IMeshVolume;

namespace qorSurfaceMesherAdaptor {

// Meshes the faces with the general surface mesher; with generateMidNodes
// also raises their element order.  0 for a count of 0 or less; otherwise
// the mesher's code, or the mid-node step's code when that failed.
int mesh(int count, IMeshFace** faces, bool generateMidNodes);
// Retries the failed faces of the list (status 1 or -2) with a smaller
// element size; threshold is the element stretch threshold, read and
// written.  volume may be null.  abortFlag, when given, is cleared.  0 when
// nothing needed doing, 1 when failed faces could not be retried, else an
// error code.
int remeshFailedFaces(IMeshVolume* volume, int count, IMeshFace** faces, bool generateMidNodes,
                      double* threshold, bool* abortFlag = nullptr);
// ---- failed-face remesh step
// Deletes the faces' meshes, meshes them again with the general surface
// mesher and retries what failed with two thirds of the threshold (read and
// written); with generateMidNodes raises their element order.  0 when the
// count is 0 or less, the code of a failure, or the quality-check answer of
// the last face.
int remesh(IMeshVolume* volume, int count, IMeshFace** faces, bool generateMidNodes, double* threshold);
// In tetrahedral meshing, resets the sub-edges of the face's split edges
// that a still unmeshed face split into four sides uses.
void resetSplitEdgesForRemesh(IMeshFace* face);
// Runs the collapse of every short edge (status 1) of the faces again; 0,
// or an integer code raised inside.
int reprocessShortEdges(int count, IMeshFace** faces);
// ---- end of failed-face remesh step
// The edge pass before edge meshing: edges with host per-face data load it
// and hand it to their faces.  0, or the code of an integer exception.
int loadEdgeFaceData(int count, IMeshFace** faces);
// In host patch mode with meshing mode 3: marks the edges of fillet faces
// and of faces the host types 8 or 13 as constrained.
void markMappedFaceEdges(int count, IMeshFace** faces);
// Meshed, unfrozen faces that ask for another remesh iteration: the request
// is cleared and the face's scale lowered by 0.7.
void reduceSizeForRemeshRequest(int count, IMeshFace** faces);
// Flags faces narrower than 10 % (0x400) and 1 % (0x800) of their element
// size; answers those of 1 %, in input order.
std::vector<IMeshFace*> findTopoSliverFaces(int count, IMeshFace** faces);
// In triangle meshing, seeds the edges of flagged sliver faces with more
// than three edges by their length over eight widths.  0, the last curve
// mesher code, or a caught integer code.
int seedEdgesOnTopoSliverFace(int count, IMeshFace** faces);

}  // namespace qorSurfaceMesherAdaptor

// Orders faces by workspace id (the neighbour list of the failed-face
// remeshing).
bool compareFacesById(IMeshFace* a, IMeshFace* b);
// ---- end of Q

// ---- volume skins
class IMeshFace;
class IMeshVolume;

namespace qorSurfaceMesherAdaptor {

// Meshes the skin faces of the host volumes, as one face set, before they
// are filled with tetrahedra.  1 for an empty request, 88 when no volume
// exists, else 0 or an error code.
int meshVolumeSkin(int count, const int* volumeIds);
// Remeshes the failed skin faces of volumes whose tetrahedra were deleted;
// with force 1 every unfrozen face is remeshed.  28 without a tool
// factory, else 0 or an error code.
int remeshVolumeSkin(int count, IMeshVolume** volumes, int force);
// A debugging aid of the volume requests: with QOR_STOP_FAIL_FLATTEN set
// (and VUQE_TEMP_DISPLAY_SKIN_MESH not), meshes the volume's faces that
// failed to flatten again; true when one of them still fails.
bool checkFailedToFlattenFaces(IMeshVolume* volume);
// Adaptive remesh of the meshed faces of the volumes' skins (from the
// adaptive tetrahedral remesh); 0 or an error code.
int adaptiveRemeshVolumeSkin(int count, int* volumeIds);
// ---- sweep faces
// The free-map parameter block for sweeps: context 0, the defaults with
// the second limit 360 and switch A, block-interval and pre-seeding on.
void setSweepFreeMapParameters();
// Remeshes the sweep sources and wall faces of the host volumes through the
// map mesher; 28 without a tool factory or without any volume, else 0 or an
// error code.  A source or wall with a slaved edge sets the volume's status
// and throws the sweep error (192, 194).  The last two arguments are not
// read.
int remeshSourceAndWalls(int count, int* volumeIds, int unused, int* unusedIds);
// Prepares the hex-sweep volumes: classifies each volume's faces into
// sources (the listed ids), targets (the listed ids or the volume's entry)
// and walls, checks them and maps the sources and walls.  88 without any
// volume, 28 without the factories; the sweep errors (191, 193, 194, 207,
// 209, 213) are thrown.
int meshSourceAndWalls(int volumeCount, int* volumeIds, int sourceCount, int* sourceIds, int targetCount,
                       int* targetIds);
// The map mesher's remesh of the faces (28 thrown without it), then with
// generateMidNodes their mid-nodes: the remesh code when it failed, else
// the mid-node code.  0 for an empty list.
int remeshMappedFaces(int count, IMeshFace** faces, bool generateMidNodes);
// Whether the face's element size can be meshed: finite, positive and not
// vanishing against the face's boundary.
bool hasMeshableElementSize(IMeshFace* face);
// The face's boundary as the host gives it, checked before the face is
// meshed: every loop the host names known (111 otherwise) and closed (35),
// every edge still to mesh with a finite positive length that does not
// vanish against the face, is not shorter than the path through its points
// and holds when asked again, and finite points along it (111).  A failure is
// written to channel 1 and reported to the host (on the edge and the face);
// answers its code, 0 for a sound boundary.
int screenFaceBoundary(IMeshFace* face);
// The meshed faces over an edge the run left without its mesh (its edge
// mesher failed and reported it): each face's mesh is deleted, a line names
// the edge in channel 1 and the face is reported (fatal error 45).  Answers
// 45 when some face was, else 0.
int failFacesOverUnmeshedEdges(int count, IMeshFace** faces);

}  // namespace qorSurfaceMesherAdaptor
// ---- end of volume skins

// ---- cross field of faces
#include <array>
#include <map>
#include <vector>

namespace qorSurfaceMesherAdaptor {

// The background mesh of the host's faces (ids without a face dropped) and,
// unless backgroundMeshOnly, the cross field on it: per node two orthogonal
// unit directions in model space, and the singular triangles (index into
// elements) with the solver's value.  The five outputs are emptied first.
// 0, or 1 when the background mesh or a face's field could not be made;
// exceptions of the background mesher pass on.
int generateCrossField(const std::vector<int>& faceIds, const QOR_TzCrossFieldParams& params,
                       bool backgroundMeshOnly, bool verbose, std::vector<std::array<double, 3>>& nodes,
                       std::vector<std::array<int, 3>>& elements, std::vector<std::array<double, 3>>& firstDirections,
                       std::vector<std::array<double, 3>>& secondDirections, std::map<int, int>& singularElements);
// The frame of each node of a face's triangulation (uv and xyz per node,
// triangles as node indices): unit normal (angle-weighted over its
// triangles), the direction to the next corner of its first triangle in
// space (made tangent) and in (u, v), and that (u, v) direction's angle in
// [0, 2 pi).  A node whose first triangle is degenerate keeps zero
// references.  False when a triangle names a node that does not exist.
bool computeNodeFrames(const std::vector<std::array<double, 2>>& uv, const std::vector<std::array<double, 3>>& xyz,
                       const std::vector<std::array<int, 3>>& triangles, std::vector<std::array<double, 3>>& normals,
                       std::vector<std::array<double, 2>>& referenceDirections2d,
                       std::vector<std::array<double, 3>>& referenceDirections3d,
                       std::vector<double>& referenceAngles);

}  // namespace qorSurfaceMesherAdaptor
// ---- end of cross field

#endif
