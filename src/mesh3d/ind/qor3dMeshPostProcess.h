// Local topology operators of the triangle-mesh post-processing that the
// element-edge collapse uses: the link condition, the element edges only
// one end node has, swapping around a node and removing trivalent nodes;
// and the chains of failed triangles that the angle search filters out.
#ifndef QOR_3D_MESH_POST_PROCESS_H
#define QOR_3D_MESH_POST_PROCESS_H

#include <map>
#include <vector>

#include "qorElementIdSets.h"

struct qorGlobalSmoothFaceSettings;
class IElement;
class IElementEdge;
class IElementFace;
class IMeshFace;
class IMeshVolume;
class INode;

namespace qor3dMeshPostProcess {
// True when the two end nodes of the edge have fewer than three common
// neighbour nodes (collapsing it keeps the surface a manifold).
bool passesLinkCondition(IElementEdge* edge);
// Appends, in ascending id order, the element edges of replace that are not
// element edges of keep.
void elementEdgesOnlyAtNode(INode* replace, INode* keep, std::vector<IElementEdge*>& out);
// Swaps, in list order, each edge with exactly two elements that is not on a
// face boundary, when the strict 3-D swap accepts it; the candidates that
// were not swapped go to notSwapped.  Answers the number of swaps.
int swapRingEdges(const std::vector<IElementEdge*>& ring, std::vector<IElementEdge*>& notSwapped);

// Splits the failing element edges of a face at their mid-points, boundary
// edges first (then the rings of their new nodes are swapped), then the
// interior edges chosen by selectInteriorEdgesToSplit (each ring swapped at
// once); a face with status 0x800 (thin sliver) keeps its interior edges.
// splitMode is passed on to the split.  Answers the number of splits.
int splitFailingElementEdges(const ElementEdgeIdSet& failing, unsigned int faceStatus, int splitMode);
// Adds to chosen the interior failing edges to split: all but the bridges
// between two boundary nodes whose first node already has two or more
// failing boundary edges (those are logged).
void selectInteriorEdgesToSplit(const ElementEdgeIdSet& boundary, const ElementEdgeIdSet& interior,
                                ElementEdgeIdSet& chosen);
// Collapses the face's element edges shorter than shortLimit (length over
// node size, shortest first) and splits those longer than longLimit
// (longest first).  Answers collapses plus splits.
int smartSplitAndCollapseEdges3D(IMeshFace* face, int iteration, double shortLimit, double longLimit);
// The end node a collapse of the edge keeps, or null when the edge must not
// be collapsed (more than two elements, or two boundary nodes joined across
// one face).
INode* chooseNodeToKeep(IElementEdge* edge);
// Laplace smoothing of the given volume-mesh nodes, one node at a time
// towards its neighbours (equal or inverse-distance weights); nodes on a
// face, edge or vertex stay.  `passes` is handed to the kernel as its
// coordinate selection (callers pass 3: x, y and z).  laplaceSmooth blends a
// move that spoils a solid element back towards the old position; the
// constrained variant only moves nodes with poor elements and keeps a move
// only where it improves them.  Answer 0; after a failure a library
// error's code (28 for exhausted memory), else 1; the not-built error and
// the abort pass on.
int laplaceSmooth(int passes, const std::vector<INode*>& nodes, bool inverseDistance);
int constrainedLaplaceSmooth(int passes, const std::vector<INode*>& nodes, bool inverseDistance);
// HC Laplace smoothing of the listed nodes, their other neighbours held
// fixed: dimension 1 moves curve parameters, 2 the (u, v) on the face, 3
// coordinates; alpha and beta weigh the HC correction, a non-zero hcFactor
// selects it.  The reserved flag is not read.  Answers 0 on success (and
// for nothing to do), 1 when a node has no (u, v) on the face; failures
// answer as laplaceSmooth's.
int laplaceSmoothFairingHC(int dimension, double alpha, double beta, double hcFactor, int passes,
                           bool inverseDistance, bool reserved, const std::vector<INode*>& nodes, IMeshFace* face);
// True when every solid element at the node passes the radius quality
// measure: non-negative signed volume and radius ratio at least 0.001
// (elements the measure does not cover are not judged).  minQuality (may be
// null) receives the smallest radius ratio of the elements accepted, the
// largest double when none was.
bool isNodeSolidQualityValid(INode* node, double* minQuality);
// Plumps each element edge of the set, in id order, at its mid-point
// (CUtilElementEdge::plumpNonManifoldEdgeAtMidPoint, curved); the ids of the
// deleted triangles are appended to removedIds.  1 when one of them made no
// node, else 0.
int plumpNonManifoldEdges(const ElementEdgeIdSet& edges, std::vector<int>& removedIds);

// The smallest-angle high-water mark of a face improved by improveTrisMesh.
struct MinAngleHighWaterMark {
    double dMinAngle = 0.0;
};
using MinAngleHighWaterMarkMap = std::map<IMeshFace*, MinAngleHighWaterMark>;

// Improves the smallest and largest corner angles of the faces' triangle
// meshes (meshing mode 0 only; other modes answer 0 and change nothing):
// up to five iterations of failing-edge splits, smoothing in the parameter
// plane, one swap pass and trivalent-node removal, then the quality
// statistics of the faces.  Answers the quality check of the last face.
int improveTrisMeshEntry(int count, IMeshFace** faces);
int improveTrisMesh(int count, IMeshFace** faces);
// Quad-dominant surface-mesh post-processing of the faces just meshed: the
// global smoothing stage, optimisation smoothing and five improvement cycles
// (splits, swaps, seaming, length fixes, angle optimisation, warp
// correction, tris-to-quad), then the irregularity summary and the node
// movement measure.  Nothing happens when the host's debug support refuses
// the passes or during orphan-patch remeshing.  Pass results are not read;
// the not-built error and the abort pass on.  Answers 0.
int postProcessSurfaceMesh(int count, IMeshFace** faces);
// The shorter chain over the faces of a remeshed patch (orphan-patch
// remeshing in meshing mode 9 only, else 0): three cycles, then the node
// movement measure, the irregularity summary, the quality report and the
// debug mesh "RemeshedOEPAfterPostprocessing<n>.unv" (n from 1001).
// Answers the quality check of the last face (0 when not run).
int postProcessRemeshedPatch(int count, IMeshFace** faces);
// The chain over a face rebuilt from an orphan element patch: five cycles
// without global or optimisation smoothing.  Answers 0.
int postProcessQualityCorrectionPatch(int count, IMeshFace** faces);

// Per-face settings of a global smoothing run.
using GlobalSmoothFaceOptions = qorGlobalSmoothFaceSettings;
// The two per-face presets of the post-processing's global smoothing stage;
// qualityCorrectionCount is the host's quality-correction count.
GlobalSmoothFaceOptions firstStageGlobalSmoothOptions(int qualityCorrectionCount);
GlobalSmoothFaceOptions secondStageGlobalSmoothOptions(int qualityCorrectionCount);
// Global smoothing of the faces together: firstPasses passes with the first
// options (one record per face, in face order), then secondPasses with the
// second; with lengthStage, short-segment relaxation towards targetLength
// and one variational pass over the faces next to the relaxed edges.
// weightExponents: Laplacian weight powers (open-boundary nodes, others);
// edgeTargetLength: the edge passes work towards the target length.
// Answers 0 when smoothed and written back, 2 when the final (u, v) check
// refused the write-back, 1 on any failure (the mesh is then unchanged);
// the not-built error and the abort pass on.
int globalSmoothFaces(int count, IMeshFace** faces, double tolerance, int firstPasses,
                      const std::vector<GlobalSmoothFaceOptions>& first, int secondPasses,
                      const std::vector<GlobalSmoothFaceOptions>& second, const double weightExponents[2],
                      bool lengthStage, double targetLength, bool edgeTargetLength);
// The faces to improve, in input order: not dependency faces or their
// sources, not status 0x200, not meshing method 5, 7 or 9, flattening value
// above 0.1.
void collectFacesToImprove(int count, IMeshFace** faces, std::vector<IMeshFace*>& out);
// Flags (0x200000) the edges of sliver faces (status 0x400) with a paired
// free-match edge, and of the other sliver faces sharing a flagged edge.
void markSliverFaceMatchEdges(std::vector<IMeshFace*>& faces);
// Whether the face's new smallest angle is an acceptable change from the
// previous one and the face's high-water mark (raised when reached); an
// unacceptable drop is logged.
bool checkMinAngleHighWaterMark(IMeshFace* face, double previous, double current, MinAngleHighWaterMarkMap& marks);
// The elements of the faces whose smallest or largest corner angle fails the
// triangle angle options (5 and 175 when off), or whose side-length ratio is
// above 10; face by face in element-list order.
std::vector<IElement*> collectFailingTriangles(int count, IMeshFace** faces);
// The nodes of the list with exactly three element edges and more than two
// elements.
int countTrivalentNodes(const std::vector<INode*>& nodes);

// Chains of failed triangles behind a triangle that cannot be repaired.
// The first element edge of the element, in element order, that is not on
// a face boundary and not in visited; null when there is none.
IElementEdge* findUnvisitedInteriorEdge(IElement* element, const ElementEdgeIdSet& visited);
// Walks from the element across its first unvisited interior edge while the
// element on the other side is in failed: that element leaves failed, the
// edge joins visited and the walk goes on from it.
void dropChainOfFailedElements(IElement* element, ElementEdgeIdSet& visited, ElementIdSet& failed);
// When both sets hold something: takes out of failed (logging each for the
// face) every element with a corner at an end node of a visited edge.
void dropFailedElementsTouchingEdges(IMeshFace* face, const ElementEdgeIdSet& visited, ElementIdSet& failed);

// Pyramid layers: one pyramid on each quadrilateral of the volume's skin
// split by a diagonal edge (the set, extended by the pass).  0 or a code.
int pyramidLayersInsertion(IMeshVolume* volume, ElementEdgeIdSet& diagonalEdges);
// Pyramid layer steps: merge, open, tetrahedral flips around diagonal edges
// and the diagonal edges of frozen quadrilateral face meshes.
// Merges the two tetrahedra at the diagonal edge into one pyramid on its
// quadrilateral: 0 merged, 1 refused (nothing changed).
int mergeTetsIntoPyramid(IMeshVolume* volume, IElementEdge* edge);
// Opens the quadrilateral of each remaining edge, in list order, at a new
// node on the diagonal's mid-point (appended to newApexes); failed is set
// when an edge could not be opened (the later ones are not tried).
// Answers the number of edges opened.
int openPyramids(IMeshVolume* volume, const std::vector<IElementEdge*>& remaining, std::vector<INode*>& newApexes,
                 bool& failed);
// Reduces the tetrahedra around every diagonal edge by face flips and
// rebuilds the set from the element edges between the same node pairs.
// Answers the number of edges that already had three element faces.
int transformDiagonalEdges(IMeshVolume* volume, ElementEdgeIdSet& diagonalEdges);
// Greedy two-to-three flips around one edge until one interior face is left
// or no flip is good enough: 0 when the edge had three faces, else 1.
int reduceDiagonalEdgeShell(IMeshVolume* volume, IElementEdge* edge);
// Orders the element faces of the edge around it, from one boundary face to
// the other; empty when the edge has exactly three faces.  0 or 1 (failed).
int tetrahedralTransformations(IElementEdge* edge, std::vector<IElementFace*>& ring);
// The value of flipping the interior face (the worst shape quality of the
// three new tetrahedra, -1 or a non-positive validity when refused); slots
// receive the three new tetrahedra, four nodes each.
double evaluateFaceFlip(IElementEdge* edge, IElementFace* face, INode* slots[12]);
// Replaces the two tetrahedra at the face by the three of slots: 0 or 1.
int flipFace(IMeshVolume* volume, IElementEdge* edge, IElementFace* face, INode* slots[12]);
// Adds the element edges of the volume's frozen face meshes that are not
// frozen edges (the split diagonals) to the set, and gives frozen edges of a
// quadratic volume dropped mid-nodes where needed.  0, or 1 on a failure.
int collectFrozenQuadDiagonalEdges(IMeshVolume* volume, ElementEdgeIdSet& diagonalEdges);
// Extra quality passes after the pyramid layers: QOR_PYRAMID_SMOOTH above 0.
bool isPyramidSmoothEnabled();
}  // namespace qor3dMeshPostProcess

namespace qor3dMeshPostProcessLEM {
// Removes the listed interior trivalent nodes (three element edges, at least
// three elements, not on a vertex); mode 3 collapses each along its first
// element edge into that edge's other end node; mode 2 replaces a node of
// the face with three elements, not on the face boundary or frozen geometry,
// by one triangle over its three neighbours.  Answers the number removed.
int removeTrivalentNodes(const std::vector<INode*>& nodes, IMeshFace* face, int mode);
}  // namespace qor3dMeshPostProcessLEM

#endif
