// Utilities on mesh faces.
#ifndef CUTIL_MESH_FACE_H
#define CUTIL_MESH_FACE_H

#include <array>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "qorElementIdSets.h"
#include "qorIdTables.h"
#include "qorNodeMap.h"

class IElement;
class IElementEdge;
class IMeshEdge;
class IMeshFace;
class IMeshLoop;
class INode;
class IMeshVertex;
class ISoftPoint;
class ISuperMeshEdgeClan;
namespace TYX::CaeUtils {
class Tesselation;
}

class CUtilMeshFace {
public:
    // Classifies a two-loop face as a box with a hole and stores the kind
    // found on the face.
    static void storeBoxWithHoleKind(IMeshFace* face);

    // Structured mesh of a two-loop wall face between the sweep source and
    // target loops, with the given number of layers: 0 meshed, 1 not
    // applicable (layers below 1, not two loops, no source/target
    // dependency) or failed; an int thrown inside is the result and a sweep
    // error code passes on.
    static int mapMeshWallFace(IMeshFace* face, int* layers);

    // ================================================================
    // Face status and meshing-route tests
    // ================================================================
    // Status word bits: 0x8 failed to flatten, 0x80 duplicated facets,
    // 0x100 unmeshable, 0x200 flattening refused for a genus.
    static bool hasFailedToFlatten(IMeshFace* face);
    static bool hasDuplicatedFacets(IMeshFace* face);
    static bool isUnmeshable(IMeshFace* face);
    static bool hasFlatteningGenusFailure(IMeshFace* face);
    // A frozen mesh was loaded (bit 0x1) but the host now gives the face no
    // frozen elements.
    static bool isFrozenWithoutHostRecord(IMeshFace* face);
    // The face is meshed and its meshing method is 9 (from facets).
    static bool isMeshedFromFacets(IMeshFace* face);
    // The face carries shaper records (touch points).
    static bool hasShaperCount(IMeshFace* face);
    // True for a virtual face whose geometry face is cylindrical.
    static bool isVirtualFaceOnFlaggedSurface(IMeshFace* face);
    // True when the face's first loop edge with a host edge record has
    // record kind 4 (a patch-remesh face).
    static bool hasKind4EdgeRecord(IMeshFace* face);
    // The face's element size times the minimum element size ratio option.
    static double getMinElementSize(IMeshFace* face);
    // The host gives the face an explicit element count or size (on a
    // cylindrical geometry face also a count or size on the surface).
    static bool hasExplicitCountOrSize(IMeshFace* face);
    // 1 when feature abstraction may apply to the face (counts and sizes on
    // the surface, the fillet flag, the meshing mode and its option), else 0.
    static int allowsFeatureAbstraction(IMeshFace* face);
    // The same, with the surface count taken per quarter on fillets and the
    // count branch also on faces with their own count controls; 1 without a
    // tool factory.
    static int allowsFeatureAbstractionWithCounts(IMeshFace* face);
    // Flattening is not worth trusting (poor score, very many loops, or no
    // hard points under volume mesh method 6) and no edge constrains the face.
    static bool isLowFlatteningQualityFace(IMeshFace* face);
    // Area over boundary length against the element size; with the flag,
    // against twice the target size on a face with narrow-region sides.
    static bool isNarrowFace(IMeshFace* face, bool narrowRegion);
    // A virtual face over an annular face with at most half as many
    // virtual faces as the base face's annular pair entries.
    static bool isVirtualFaceWithShortLoopPairs(IMeshFace* face);
    // True when other is a virtual face over face that face does not list
    // among its virtual faces (also when it lists none).
    static bool isUnlistedVirtualFaceOf(IMeshFace* face, IMeshFace* other);
    // Neither virtual nor repair face, and a loop has a host edge control or
    // the face qualifies for multiblock decomposition.
    static bool isImprintCandidate(IMeshFace* face);
    // The first non-zero host edge-control kind of the face's loops (out 0
    // and false when none).
    static bool getEdgeControlKind(IMeshFace* face, int* kind);
    // A virtual face with virtual faces of its own and exactly two loops, one
    // of which has a host edge-control kind (out: the last kind asked).
    static bool hasShortLoopPairControl(IMeshFace* face, int* kind);
    // Whether the first outer loop's points lie on one line.
    static bool isOuterLoopStraight(IMeshFace* face, int dimension);
    // Frozen, meshed from facets outside mode 14, target-dependent, or among
    // the boundary-layer mesher's faces.
    static bool isBoundaryLayerFace(IMeshFace* face);
    // A one-loop face with four edges of which exactly two carry edge flag
    // 0x100000 gets attribute bit 0x100; cylindrical faces answer true.
    static bool markFourSidedFaceWithTwoFlaggedEdges(IMeshFace* face);
    // In host patch mode: an ordinary face with an outer loop that is partly
    // free; flange faces always.
    static bool isPatchModeFreeEdgeFace(IMeshFace* face);
    // Chooses the cleaner's face option for the face.
    static void selectCleanerFaceOption(IMeshFace* face);
    // Clears the mesh-reset flag of a real face together with its virtual
    // faces and virtual edges; always 0.
    static int resetFlaggedFaceMesh(IMeshFace* face);
    // On a one-loop face whose curved edges would all get fewer than two
    // intervals, asks two of the longest; 0 when asked, 1 when nothing done.
    static int markSingleIntervalEdge(IMeshFace* face);

    // ---- (end of section)

    // ================================================================
    // Edge, loop and element passes over a face
    // ================================================================
    // Tests over the face's edges, in the face's edge order; false for a
    // face without edges.
    // Some edge is frozen, meshed, a processed match edge, a paired free
    // match edge, or a free matched edge that is not a single free match.
    static bool hasPreMeshedOrMatchedEdge(IMeshFace* face);
    static bool hasPairedFreeMatchEdge(IMeshFace* face);
    // Whether one of the face's edges is a slave matched to a master edge.
    static bool hasEdgeSlavedToMaster(IMeshFace* face);
    static bool hasFreeMatchedEdge(IMeshFace* face);
    // Some edge carries frozen mesh (every edge is visited).
    static bool hasFrozenEdge(IMeshFace* face);
    // Some edge that carries the edge mark is frozen.
    static bool hasFrozenSubEdge(IMeshFace* face);
    // Some edge is used by fewer than two faces / more than two faces.
    static bool hasFreeEdge(IMeshFace* face);
    static bool hasNonManifoldEdge(IMeshFace* face);
    // Some edge is a scar slave: a slave that shares its master's nodes.
    static bool hasScarEdges(IMeshFace* face);
    // Some edge carries a boundary-layer edge control for this face.
    static bool hasBoundaryLayerEdgeControl(IMeshFace* face);
    // For the first edge with both pairing attributes: the face's pairing
    // record has kind 1.
    static bool hasEdgeWithFaceRecordKind1(IMeshFace* face);
    // Walks the frozen edges: a master or seam slave makes the answer true;
    // the first frozen edge that is neither ends the walk.
    static bool hasFrozenEdgeWithoutMaster(IMeshFace* face);

    // Tests over the face's loops.
    // Some inner loop runs an edge twice and passes the inner-loop test.
    static bool hasQualifyingSlitLoop(IMeshFace* face);
    // The inner loops with host edge controls and a hole control: their
    // indices and number (outputs optional; without them the first such
    // loop answers true).  Any failure answers false.
    static bool getMappedHoleLoops(IMeshFace* face, int* count, int* indices);
    // Some loop has host edge controls and a box-with-hole record.
    static bool hasMappedHoleLoop(IMeshFace* face);
    // Some loop passes the loop test of the loop helpers.
    static bool hasEdgeWithLoopCriterion(IMeshFace* face);

    // Tests over the adjacent faces, hard points and the parameter plane.
    // Some adjacent face is a bead face.
    static bool isFaceAdjacentToFlaggedFace(IMeshFace* face);
    // Some other adjacent face has the mesh-reset flag and a cylindrical
    // geometry face.
    static bool hasAdjacentFrozenFacetFace(IMeshFace* face);
    // Not on a base of virtual faces: some hard point has a host entity
    // record with a positive count.
    static bool hasHardPointWithHostRecord(IMeshFace* face);
    // The facet triangle map holds the (u, v) point; false without a map.
    static bool isPointInsideParameterDomain(IMeshFace* face, const double* uv);

    // Counters and measures.
    // Element edges the boundary will carry: a meshed edge its node count
    // less one, an unmeshed edge its positive count request; short edges
    // left out.
    static int sumEdgeElementCounts(IMeshFace* face);
    // The face's soft points and those of its edges: their number, or the
    // points themselves (face first, then edge by edge) into out.
    static int countSoftPoints(IMeshFace* face);
    static int getSoftPoints(IMeshFace* face, ISoftPoint** out);
    // The face's node count; on a seam face or a face cut open along a seam
    // the distinct ids of the nodes that are no slave copies.
    static int countDistinctNodes(IMeshFace* face);
    // The quality value of the facet triangle map (0 without one).
    static double queryFlatteningQuality(IMeshFace* face);
    // Midpoint of the largest and smallest clamped facet sizes scaled by the
    // map's length-scale factors; -1.0 without a map or on failure.
    static double computeMeanFlatteningSizeRatio(IMeshFace* face);
    // The element size the face's curvature limits it to under a curvature
    // size control (options 2 to 4): the smallest, over the nodes of the
    // face's triangle map, of the face size bounded by the circle deviation
    // alpha times the node's smallest radius of curvature and by the minimum
    // size ratio; 0 without such a control, map or curvature.
    static double computeCurvatureSize(IMeshFace* face);
    // The quality statistics' element total (into total) and accumulated
    // value (the answer).
    static double queryQualityTotals(IMeshFace* face, int* total, int* count);
    // With the flag the statistics are reset and the face quality-checked
    // first; then criterion 13 of the statistics.
    static double queryQualityCriterion13(bool check, IMeshFace* face);

    // Small operations.
    // Meshes the face's added edges (clearing meshed ones first): 0, or 1
    // when one fails.
    static int meshAddedEdges(IMeshFace* face);
    // Meshes the virtual edges listed on a real face: 0, 45 when one fails,
    // or the code thrown.
    static int meshVirtualEdgesOfFace(IMeshFace* face);
    // On a base of virtual faces: kind-5 soft points that name a virtual
    // vertex forget it.
    static void resetSoftPointVertexLinks(IMeshFace* face);
    // Restores the saved split partners of the face's split vertices that
    // lie on the face; 0.
    static int restoreSplitPartnersOnFace(IMeshFace* face);
    // Interior nodes of the added edges join the face's nodes: 0, the code
    // thrown, or 1.
    static int attachImprintNodes(IMeshFace* face);
    // Re-creates each quadrilateral of a quad face with its corners rotated
    // by r places (r 1 to 3; else nothing and 0): the last creation's code,
    // 1 on failure.
    static int rotateQuadNodeOrder(IMeshFace* face, int r);
    // Recomputes the (u, v) of the mid-nodes of element edges across
    // geometry or starting on a mesh edge; 0.
    static int updateMidNodeUVOnFace(IMeshFace* face);
    // Caps the six sizes of a facet (kind 6) at sqrt(A / 3) of its (u, v)
    // area on a one-loop surface-meshing face; 0.
    static int capFacetSizesByArea(IMeshFace* face, int kind, int unused, const double* u, const double* v,
                                   double* sizes);
    // Locks the free element edges inside the face (edges of one element
    // whose nodes are not both on a mesh edge or vertex).
    static void lockInteriorFreeElementEdges(IMeshFace* face);

    // ---- (end of section)

    // ================================================================
    // Size-control option selection and face loading helpers
    // ================================================================
    // Point sizes given by the host: a vertex of the face or a hard point on
    // one of its edges with a size pair sets the first output, an interior
    // hard point with one the second (outputs optional, cleared first).
    // False on any failure.
    static bool hasNodeSizeControl(IMeshFace* face, bool* fromVertices, bool* fromInteriorPoints);
    // Whether the loop's node polygon has a corner (any vertex whose angle is
    // more than 10 degrees from straight); false for a loop without nodes.
    static bool hasLoopCorners(IMeshFace* face, IMeshLoop* loop);
    // Chooses the run's size-control option for the face before its sample
    // mesh: the transition control (3) for point sizes and paired faces, the
    // host's own setting back (-1) for some fillets, constant (1) for some
    // patch faces.  option (optional) is read in place of the cached option
    // and receives the option chosen.  True when the option was changed.
    static bool selectSizeControlOption(IMeshFace* face, int* option);
    // Some face next to the face across its edges, other than itself, has a
    // host pairing record; a failure answers what was found so far.
    static bool hasAdjacentFaceWithHostPairing(IMeshFace* face);

    // True when the parameter-plane centroids of the two loops (of samples at
    // a fifth of the face's element size, else of their tessellation points)
    // lie within the distance; false without a facet triangle map or on any
    // failure.
    static bool areLoopCentroidsClose(IMeshFace* face, IMeshLoop* loopA, IMeshLoop* loopB, double distance);
    // Gives the two loops of an annular face without host edge controls one
    // common node count, falling back on count, and marks them circular.
    static void balanceTwoLoopCounts(int count, IMeshFace* face);
    // Soft points (kind 4) on the edges of loop B where loop A's facet points
    // project within the tolerance (point source passed on to the matching);
    // 0 at once for a tolerance of about 0, 1 when the face's geometry has no
    // facet points, the loop's code when its facet data fail, else 0.
    static int createFacetNodesOnLoops(IMeshFace* face, int pointSource, double tolerance, IMeshLoop* loopA,
                                       IMeshLoop* loopB);

    // ---- (end of section)

    // ================================================================
    // Parallel face flattening
    // ================================================================
    // Loads every listed face that still has to be loaded and flattened
    // (spread over a thread pool, one face at a time per thread), then
    // completes the loading of every non-null face of the list.  Null
    // entries are skipped; the list itself is left alone.
    static void qorFlattening(std::vector<IMeshFace*>& faces);

    // ---- (end of section)

    // ================================================================
    // Dependent faces and master choice
    // ================================================================

    // Appends to dependentFaces the faces of the request meshed later from a
    // source face (for a match-mesh-control pair, the face of the pair that
    // is not master) and to matchEdges, in ascending id, the host match-edge
    // pairs that lie between ordinary faces only.  Never appends null.
    static void collectTargetDependentFaces(int count, IMeshFace* faces[], std::vector<IMeshFace*>& dependentFaces,
                                            std::vector<IMeshEdge*>& matchEdges);
    // Creates (and so registers) the source face of each listed dependent
    // face that has none yet, unless the target copies the master's mesh.
    static void createSourceFacesOfDependentFaces(std::vector<IMeshFace*>& dependentFaces);
    // Appends the unmeshed target-dependent faces on match edges of the
    // faces, and the unmeshed match edges that have no such face; each once.
    static void collectDependentFacesOfMatchEdges(int count, IMeshFace* faces[],
                                                  std::vector<IMeshFace*>& dependentFaces,
                                                  std::vector<IMeshEdge*>& matchEdges);
    // Drops the target-dependent faces from the list (keeping the master of
    // a match-mesh-control pair); when nothing is dropped the list and the
    // count stay as they are, order included.
    static void removeTargetDependentFaces(int* count, IMeshFace* faces[]);
    // The face of a source/target pair that is meshed first; null when
    // either face is null.
    static IMeshFace* chooseMasterFace(IMeshFace* target, IMeshFace* source);
    // Replaces out by the face's edges that carry frozen mesh, a free-match
    // definition or an element count request, in the face's edge order;
    // answers out.
    static std::vector<IMeshEdge*>& collectConstrainedEdges(std::vector<IMeshEdge*>& out, IMeshFace* face);
    // Adds every element edge of the face's elements to the locked set.
    static void lockFaceElementEdges(IMeshFace* face);

    // ---- (end of section)

    // ================================================================
    // Narrow boundary at marked loop nodes
    // ================================================================
    // Whether a loop point of the face whose node id is in the set lies
    // within the tolerance of a facing part of the face's boundary, in the
    // parameter plane.  Faces with scar edges or loops that run an edge twice
    // answer false.
    static bool hasNarrowBoundaryAtNodes(IMeshFace* face, const std::unordered_set<int>& nodeIds,
                                         double tolerance);

    // ---- (end of section)

    // ================================================================
    // Final 2-D mesh validity, repair and quality measures; duplicate corner triangles
    // ================================================================
    // Element connectivity of the face in its element order: ids, node
    // counts and node ids (eight per element, corners first; entries past an
    // element's node count are left alone), into caller arrays sized by the
    // face's element count.  Answers the number of elements.
    static int getElementConnectivity(IMeshFace* face, int* ids, int* nodeCounts, int* nodeIds);
    // Whether every first-order element of the face runs counter-clockwise
    // in (u, v) (degenerate triangles pass, flat quadrilaterals do not).
    // Faces without elements, seam faces and second-order meshes answer
    // true; a node missing from the mesh database answers false; other
    // failures are warned about and answer true.  With report an invalid
    // mesh is logged.
    static bool isFinal2DMeshValid(IMeshFace* face, bool report);
    // Repairs one flipped triangle (swapping its element edges) or two
    // flipped neighbours (collapsing their shared edge); quadrilateral meshes
    // are left alone.  True when the mesh is, or was made, valid.
    static bool fix2dMesh(IMeshFace* face);
    // Quad-mesh measures the face's condition number combines: mean 2-D quad
    // Jacobian, mean 3-D distortion and largest element metric; fractions of
    // well-shaped and on-size elements (either output may be null); share of
    // four- and eight-node elements (-1 when none or not a quad face).
    static void evaluateMeanQuadDistortion(IMeshFace* face, double* meanJacobian2D, double* meanDistortion3D,
                                           double* largestMetric);
    static void evaluateElementShapeRatios(IMeshFace* face, double* angleFraction, double* sizeFraction);
    static double computeQuadFraction(IMeshFace* face);

    // Swaps away a duplicate triangle in a corner of its face (two boundary
    // element edges, one interior) by swapping its interior edge with the
    // neighbour across it, unless the two are nearly coplanar: 0 swapped
    // (neighbour out set), 1 otherwise (neighbour out null).  The swap
    // replaces both triangles, so the neighbour out only names the element
    // that was removed.
    static int removeDuplicateCornerTriangle(IMeshFace* face, IElement* element, IElement** neighbour);
    // Clears the edge meshes of the listed faces whose meshing failed
    // (meshing state 1); 0.
    static int resetEdgesOfFailedFaces(int count, IMeshFace** faces);

    // ---- (end of section)

    // ================================================================
    // Projection from the parameter plane, loop crossings, boundary parity, crushed seams
    // ================================================================
    // Nodes ordered by id, and groups of elements whose interior nodes are
    // to be projected.
    using ProjectionNodeSet = std::set<INode*, NodeByIdLess>;
    using ProjectionElementSets = std::vector<std::set<IElement*>>;
    // Gives each node of the set, in id order, the 3-D point its (u,v)
    // stands for: through the facet triangle map, else the space strategy,
    // else (u, v, 0).  A mid-node that cannot be mapped is placed again by
    // its element edge; hard points keep their position; every node gets the
    // face's element size as a size bound.  Answers the code of the last
    // mapping made (0 when none).  A face that failed to flatten or is
    // unmeshable throws its mesh state before any node moves.
    static int projectNodesFrom2D(IMeshFace* face, const ProjectionNodeSet& nodes);
    // The 3-D point of the parameter point (u, v) by the same route: the
    // facet triangle map, else the space strategy, else (u, v, 0).  0 when
    // mapped, non-zero when not (xyz then holds what the route left).  When
    // a route ran and routeCode is given, it receives the route's own code.
    static int mapPointFrom2D(IMeshFace* face, double u, double v, double* xyz, int* routeCode = nullptr);
    // The same over the face's own nodes, or, with element sets, over the
    // interior nodes (on the face itself) of the given elements.
    static int projectFaceNodesFrom2D(IMeshFace* face, const ProjectionElementSets* elementSets = nullptr);

    // True when the face's loops cross in the parameter plane: a single loop
    // itself, or two loops each other (point source 0 tessellation points,
    // 1 mesh nodes).  The answer is stored on the face.  With point source 1
    // a crossing single loop is shown and, with a report directory, written
    // to two debug files.  A user abort (27) or running out of memory (28)
    // reaches the caller and leaves the face's stored answer as it was.
    static bool checkLoopsSelfIntersection(IMeshFace* face, int pointSource);

    // Gives one well-chosen boundary edge of a face with an odd boundary
    // node count one element more (its mesh cleared, its count raised and
    // assigned); always 0.
    static int fixBoundaryParity(IMeshFace* face);
    // 1 when the face is meshed or all its edges are, 0 when none is, 2
    // otherwise (0 also on any failure).
    static int queryEdgeMeshState(IMeshFace* face);
    // A face cut open along a seam whose stored mesh piles elements up at
    // the boundary: some element edge with one boundary and one interior
    // node is used by more than two elements.
    static bool hasCrushedSeamElements(IMeshFace* face);

    // ---- (end of section)

    // ================================================================
    // Two elements across boundaries; splitting quadrilaterals into triangles
    // ================================================================
    // Splits at its midpoint the single element edge of each bounding edge
    // (seam slaves aside) that has only its two end nodes, unless that
    // element edge is shorter than minLength (a minLength below 1e-10 lets
    // every one be split); option is the split's curved switch.  1 when a
    // split failed, else 0.
    static int enforceTwoElementsOnEdges(IMeshFace* face, double minLength, int option);
    // Removes, by swapping or splitting, the interior element edges that run
    // from boundary to boundary on a triangle face with a feature boundary
    // edge (at most three passes); always 0.
    static int enforceTwoElementsThruThickness(IMeshFace* face);
    // Adds the face's bridging element edges (used by two of its elements,
    // both nodes on a mesh edge or vertex) to the set; answers its size.
    static int findBoundaryBridgingElementEdges(IMeshFace* face, ElementEdgeIdSet& bridging);
    // Some bounding edge of the face is a feature edge.
    static bool hasFeatureBoundaryEdge(IMeshFace* face);

    // Splits the first-order quadrilaterals of the face that fail the warp or
    // Jacobian-ratio threshold (a ratio below 1 stands for its reciprocal) or
    // are invalid; 1 when a split failed or anything was thrown, else 0.
    static int splitBadQuads(IMeshFace* face, double warpThreshold, double ratioThreshold);
    // Where triangles may not be made: a free interior node at a corner of
    // more than 179 degrees of a quadrilateral moves towards the mean of its
    // neighbours, as far as the elements around it stay sound and less
    // stretched.  Answers the number of nodes moved.
    static int relaxStraightQuadCorners(IMeshFace* face);
    // Splits the quadrilaterals whose smallest angle is below minQuadAngle or
    // largest above maxQuadAngle (degrees; a bound at or below 0 is off) when
    // both triangles keep minTriAngle; 1 on failure, else 0.
    static int splitQuadsFailingAngles(IMeshFace* face, double maxQuadAngle, double minQuadAngle,
                                       double minTriAngle);
    // Replaces a first-order quadrilateral of the face by two paired
    // triangles (diagonal choice 0 automatic, 1 corners 0-2, 2 corners 1-3);
    // a quadrilateral that cannot or may not be split stays.  Always 0.
    static int splitQuadIntoTriangles(IMeshFace* face, IElement* element, int choice);
    // The same judged in the face's parameter plane, with the diagonal chosen
    // there; quadrilaterals with the second marker stay.  Always 0.
    static int splitQuadIntoTriangles2D(IMeshFace* face, IElement* element);
    // Triangle pairs left by quadrilateral splits on a meshed or frozen
    // first-order quadrilateral face; 0 for any other face.
    static int countSplitQuadTriaPairs(IMeshFace* face);

    // ---- (end of section)

    // ================================================================
    // Failing triangle angles; long element edges and the swap pass
    // ================================================================
    // Element edges to repair on a triangle face mesh whose corner angles
    // fail the host's minimum or maximum triangle angle (degrees; an angle
    // equal to its limit passes).  extremes[0] / [1] receive the smallest
    // small angle / largest large angle found (from 180 / 0); with report on
    // they receive the face's smallest and largest angle and nothing else is
    // gathered.  Triangles pinned in a face corner or with two boundary
    // edges, and the failed triangles chained to them, are left out; flag is
    // set to 1 when failed or left-out triangles remain.  False normally,
    // also for a frozen face; true, with the edge set emptied, when the face
    // has an element that is not a triangle.  The mesh is not changed.
    static bool FindFailingMinMaxAngle(IMeshFace* face, ElementEdgeIdSet& edges, double* extremes, char* flag,
                                       bool report);
    // The same classification over the given triangles only: the three sets
    // and the extremes are replaced.  True, with the sets emptied, when a
    // given element is not a triangle.
    static bool recomputeFailingMinMaxAngle(IMeshFace* face, const std::vector<IElement*>& triangles,
                                            NodeIdSet& smallAngleNodes, NodeIdSet& largeAngleNodes,
                                            ElementEdgeIdSet& edges, double* extremes);

    // When the host's maximum element size applies and is positive, splits
    // at their mid-points the element edges of every unfrozen face that are
    // longer than it.
    static void splitLongElementEdges(int count, IMeshFace** faces);
    // Splits at their mid-points the listed element edges whose squared
    // length exceeds the limit and that are not on a frozen mesh edge; the
    // element edges at the new nodes are examined the same way, for at most
    // five generations from depth 1.  The list keeps, in order, the
    // over-long edges that were not split.
    static void splitElementEdgesLongerThan(std::vector<IElementEdge*>& edges, double squaredLimit, int depth);
    // One pass of strict bridging-edge swaps over the element edges the face
    // owns; the number of swaps made.
    static int swapOwnElementEdges(IMeshFace* face);

    // ---- (end of section)

    // ================================================================
    // Node insertion into a triangle mesh; triangle patches
    // ================================================================
    // Puts the node (made already, not yet on the face) into the face's
    // linear triangle mesh where the mesh comes closest to it, within the
    // tolerance: it takes over a mesh node, splits an element edge or splits
    // a triangle into three.  The node's (u,v) comes from the face's space
    // strategy (nothing without one); its coordinates stay.  0 done (also a
    // free node on a face without triangles), 1 face or element not
    // suitable, 8 (the face's meshing state too) when its (u,v) lies outside
    // the face, else the code of the failed element-edge split.
    static int insertNodeIntoTriangleMesh(IMeshFace* face, INode* node, double tolerance);
    // The face's three-cornered elements in list order as a tessellation of
    // their nodes' coordinates (empty when there is none).
    static TYX::CaeUtils::Tesselation buildFaceTessellation(IMeshFace* face);

    // Splits the face's three-node elements into patches connected through
    // sides that exactly two of them share.  adjacency: element id to the
    // ids of its neighbours (only elements that have one); patches: number
    // from 0 to the element ids of a patch of at least two.  0, or 1 on any
    // failure (the maps then hold what was built).
    static int findTrianglePatches(IMeshFace* face, std::map<int, std::set<int>>& patches,
                                   std::unordered_map<int, std::set<int>>& adjacency);

    // ---- (end of section)

    // ================================================================
    // Facet data as frozen mesh
    // ================================================================
    // Turns the host's facets of the face into its frozen mesh (nodes with
    // the facet-point ids, one triangle per facet) and sets meshing state 9.
    // 0 on success or when already loaded; 1 for a face that is no
    // surface; otherwise the failure code (93 for a facet that gives no
    // triangle), reported as a warning.
    static int loadFacetDataAsFrozenData(IMeshFace* face);
    // Makes hardline nodes of the face's frozen sections, projected onto its
    // facet triangle map, and records each section's node chain.
    static void loadFrozenSectionNodes(IMeshFace* face);
    // Clears the two sizes of every node of a meshed face.
    static void resetFaceNodeSizes(IMeshFace* face);
    // Appends the face's interior hard points that carry their own size
    // (id; point, three values; first and second size) to the four lists;
    // answers the length of the id list (0, lists untouched, while orphan
    // patches are remeshed).
    static int collectSizedHardPoints(IMeshFace* face, std::vector<int>& ids, std::vector<double>& points,
                                      std::vector<double>& firstSizes, std::vector<double>& secondSizes);

    // ---- (end of section)

    // ================================================================
    // Seam and scar edges and seam refinement
    // ================================================================
    // The face's edges that are masters, in the face's edge order, into a
    // caller array with room for all its edges; answers how many.
    static int getMasterEdges(IMeshFace* face, IMeshEdge** out);
    // Appends the face's seam master edges (on a closed surface, edges that
    // master a seam slave and are used by more than one face); true when at
    // least one was appended.
    static bool getSeamMasterEdges(IMeshFace* face, std::vector<IMeshEdge*>& edges);
    // Appends the pairs of consecutive nodes of every master edge of the face
    // with a seam slave, edge by edge in the face's edge order and, within an
    // edge, in the direction the face's loop runs it.
    static void getSeamMasterNodePairs(IMeshFace* face, std::vector<std::pair<INode*, INode*>>& pairs);
    // Fills the set with the element edges between the seam node pairs of a
    // seam-cut face: 0, or 1 when a pair has no element edge (the edges found
    // so far stay in the set).
    static int getSeamElementEdges(IMeshFace* face, ElementEdgeIdSet& edges);
    // Whether the face is to use the node's own (u,v) rather than its seam or
    // scar partner's: true for a node without partner, for a node of a master
    // edge, and for a node on a vertex when the face lies on that vertex's
    // seam.
    static bool isScarNodeOnFace(IMeshFace* face, INode* node);
    // One refinement step on the seam of a seam-cut face: every seam element
    // edge longer than 1.4142 times its nodes' mean size is split at its
    // mid-point, and the new master node gets a slave node on the slave edge.
    // 1 when something was split, else the result of getSeamElementEdges.
    static int refineSeamElementEdges(IMeshFace* face);
    // Recomputes the (u,v) of the mid-nodes of the face's own element edges
    // that start or end on an edge or vertex: 0, or 1 when that failed.
    static int updateBoundaryMidNodeUV(IMeshFace* face);

    // ---- (end of section)

    // ================================================================
    // Seam side split; triangle data and the triangle map over a face mesh
    // ================================================================
    // Consecutive node pairs along seam master edges, first node first in
    // the direction the face's loops run the edge.
    using SeamNodePairs = std::vector<std::pair<INode*, INode*>>;

    // Slave-side elements of a seam-cut face in ascending element id; empty
    // for a face without seam cut and on any failure.
    static std::vector<IElement*> collectSeamElementData(IMeshFace* face);
    // Splits the elements touching the seam given by its node pairs into a
    // master side and a slave side; answers the slave side by element id.
    static std::vector<IElement*> getSlaveSideSeamElements(IMeshFace* face, const SeamNodePairs& pairs);
    // The same split over a plain triangle list (three nodes per triangle,
    // changed in place): writes, for every master node in ascending id, its
    // slave's label, (u,v) on the face and 3-D point at the cursors (which
    // end after the last entry written) and puts the slave nodes into the
    // slave-side triangles.
    static void cutTrianglesAlongSeam(IMeshFace* face, int numTriangles, INode** triangles,
                                      const SeamNodePairs& pairs, int*& nodeIds, double*& uv, double*& points);

    // A frozen face's mesh as plain arrays: node labels, 3-D points, (u,v)
    // and corner triangles (quadrilaterals split in two), cut open along the
    // seam of a seam-cut face.  The face's element count, or 1 when the face
    // is not frozen or its mesh has an element that cannot be taken.
    static int getTriangulatedMesh(IMeshFace* face, std::vector<int>& nodeIds, std::vector<double>& points,
                                   std::vector<double>& uv, int& numTriangles, std::vector<int>& triangles);
    // Installs a triangle map built over the frozen face's current mesh,
    // with size values seeded from its nodes: 0 (also for a face that is not
    // frozen), 1 on failure.
    static int buildTriangleMapFromMesh(IMeshFace* face);
    // The same over any meshed face, frozen or not (the global adaptive
    // remesh carries the analysis sizes of the library's own mesh to the
    // free mesher this way): 0, 1 on failure.
    static int buildTriangleMapOverCurrentMesh(IMeshFace* face);
    // Per element of the face: its id, neutral kind and up to four corner
    // node labels (4 places per element).  Answers the element count.
    static int getElementTable(IMeshFace* face, int* ids, int* kinds, int* cornerLabels);

    // ---- (end of section)

    // ================================================================
    // Boundary preparation and clean-up; second-order shells and mid-nodes
    // ================================================================

    // Boundary preparation and clean-up.
    // Matches up to two points (skip 1: the second is skipped, 2: the
    // first) to the edges of the loop within the tolerance (mode 0 the
    // nearest edge, 1 every edge) and, with create, puts a soft point of the
    // kind on every hit edge that is neither frozen nor free-matched.  In
    // mode 0 each hit is recorded (point, distance, edge, the point's id);
    // count receives their number.  0; 1 when the face's geometry has no
    // facet point or on failure; else the facet map's answer for the last
    // soft point made.
    static int projectPointsOnLoopEdges(IMeshFace* face, int mode, int skip, int firstId, int secondId,
                                        const double* first, const double* second, double tolerance, bool create,
                                        int kind, int* count, int* ids, double* points, double* distances,
                                        IMeshEdge** edges, IMeshLoop* loop);
    // Clears the meshes of the face's unfrozen bounding edges (free-matched
    // ones only with clearFreeMatched), optionally resets their count
    // requests and lowers their element sizes to 0, then deletes the nodes
    // of the face's vertices that no meshed edge uses.  0 or a failure code.
    static int clearBoundaryEdgeMeshes(IMeshFace* face, bool clearFreeMatched, bool resetCounts, bool resetSizes);
    // Removes the vertices made at mesh nodes of the bounding edges (sub-edges
    // of an edge outside super edges are deleted first) and the end vertices
    // of the added edges.  True on failure.
    static bool removeNodeVertices(IMeshFace* face);
    // Clears the meshes that depend on the face's added edges, removes their
    // end vertices and deletes them.
    static void clearAddedEdges(IMeshFace* face);
    // Detaches and unregisters the end vertices of the face's added edges;
    // 0, 1 on failure.
    static int removeAddedEdgeVertices(IMeshFace* face);
    // Deletes the face's soft points as nodes (a node still in use stays)
    // and forgets them in the mesh database's registry in any case.
    static void deleteSoftPoints(IMeshFace* face);
    // Element size 0 and no count request on every bounding edge and its
    // sub-edges; size 0 and no size samples on every vertex.
    static void resetEdgeAndVertexValues(IMeshFace* face);
    // True for a base face of virtual sub-faces with a loop without host
    // edge controls that has a real (not virtual) edge.
    static bool hasUncontrolledRealLoopEdge(IMeshFace* face);
    // Whether an adjacent face is a bead, an annular or a circular face
    // (all false for a virtual or repair face).
    static void queryAdjacentFaceFlags(IMeshFace* face, bool* bead, bool* annular, bool* circular);
    // True when a loop of the face has been clocked.
    static bool hasClockedLoop(IMeshFace* face);

    // Second-order shells, mid-node release and directional projection.
    // Raises the shell elements of every face whose element order is not 1
    // to second order from the mid-nodes their element edges carry; faces of
    // order 1 are skipped.  A failure ends the walk silently.
    static void raiseShellsToSecondOrder(int count, IMeshFace* const* faces);
    // Detaches and deletes the mid-nodes of the element edges of the faces,
    // up to the first face of element order 1 (that face and later ones are
    // left out).  A failure ends the work silently.
    static void releaseMidNodes(int count, IMeshFace* const* faces);
    // Moves the face's own corner nodes onto its facets along the direction
    // (the nearer hit along or against it); a frozen face, a face without
    // facet triangle map or own corner nodes, and a null direction move
    // nothing.  0, or 1 when a failure ended the work.
    static int projectNodesAlongDirection(IMeshFace* face, const double* direction);

    // ---- (end of section)

    // ================================================================
    // Node mobility on faces; soft points from bounding volumes
    // ================================================================
    // Whether the face lets the node move, given the count face categories
    // (8 fillet, 14 host marker, 12 bead, 15 flange, else the host kind)
    // that the caller treats as restricting.  A restricting face still lets
    // the node move when its nearest neighbour lies between 0.85 and 1 of
    // the face's target size, when hasRestrictedNeighbour holds, or while
    // the surface post-process runs an inner step.
    static bool isNodeMovableOnFace(IMeshFace* face, INode* node, int count, const int* categories);
    // True when the face (not null) is exempt from holding nodes: a bead
    // face across one of its edges (for a face without the bead flag), its
    // neighbour marker, or a face around the edge (else the vertex), other
    // than itself, that is a fillet, a flange or of host kind 3, 8, 12, 13
    // or 14.
    static bool hasRestrictedNeighbour(IMeshFace* face, IMeshEdge* edge, IMeshVertex* vertex);

    // Soft points of kind 9 where the face's bounding volumes meet its
    // facets, spaced by half the local size; answers their number (0 when
    // not applicable, 1 when the face's element size is below 1e-10).
    static int createBoundingVolumeSoftPoints(IMeshFace* face);

    // ---- (end of section)

    // ================================================================
    // Node rings and node normals.
    // ================================================================
    // The ordered one-ring of a node of a shell mesh: its neighbours as one
    // walks around it and the element between each pair of consecutive
    // neighbours (entry i between ring entries i and i + 1); `isBoundary` is
    // set when the node has one neighbour more than elements.  Answers 0, 2
    // when an element had to be walked against its orientation, 1 when the
    // ring cannot be built.
    static int getNodeOneRing(std::vector<INode*>& ring, std::vector<IElement*>& elements, bool* isBoundary,
                              INode* node);
    // The same ring over id tables (node -> neighbour ids, node -> element
    // ids, element -> node ids): ring node ids and element ids in fan order
    // and whether the fan is open.  Answers 1 when the node has two or more
    // neighbours more than elements, else 0.
    static int getOrderedNodeRing(std::vector<int>& ring, std::vector<int>& elements, bool* open, int node,
                                  const qorIdSetTable& neighbours, const qorIdSetTable& nodeElements,
                                  const qorElementNodeTable& elementNodes);
    // The unit normal at `centre` as the sum of the unit normals of the fan
    // triangles (centre, ring point i, ring point i + 1) weighted by their
    // fan angles.  False when written; true when the sum vanished (`normal`
    // then left as it was).
    static bool computeAngleWeightedNodeNormal(const double centre[3],
                                               const std::vector<std::vector<double>>& ringPoints, bool closed,
                                               double normal[3]);
    // The unit normal at `centre` as the sum of the fan triangles' area
    // normals; answers the length of the sum before it was made unit.
    static double computeAreaWeightedNodeNormal(double normal[3], const double centre[3],
                                                const std::vector<std::vector<double>>& ringPoints, bool open);

    // ---- (end of section)

    // ================================================================
    // Face axis, principal direction, box-with-hole classes and the axis candidate
    // ================================================================
    // Whether the face lacks a usable meshing axis in its parameter plane:
    // false when its outer loop fills the rectangle along its principal
    // direction well enough and is partly straight.  The three reserved
    // values do not influence the answer.  With compute 0 nothing is
    // measured and the answer is false.  angle, direction (2-D unit vector,
    // z = 0) and code (1 from the loop, 3 from the local mesh direction, 0
    // none) are written when the direction was found; axis3D (may be null)
    // receives the matching direction on the surface.
    static bool computeFaceAxis(IMeshFace* face, double reservedA, double reservedB, double reservedC, int compute,
                                double ratioLimit, double* angle, double direction[3], double axis3D[3], int* code);
    // Principal direction of the face's outer loop (cluster points): its
    // angle in (0, 180], the areas of the loop and of its enclosing
    // rectangle along the direction, the loop's curvature index (1 straight,
    // larger for tighter arcs) and whether the local mesh direction replaced
    // it.  0, 1 when there is no direction (or on a failure inside), or the
    // direction kernel's code.  angle is required, every other output
    // optional.
    static int computePrincipalDirection(IMeshFace* face, double turnTolerance, double ratioLimit, double* angle,
                                         double* boxArea, double* polygonArea, double* curvatureIndex,
                                         double direction[3], int* code, bool* localDirectionUsed);
    // Whether the outer loop has a straight run of at least minFraction of
    // its length; straightFraction receives the straight runs' share of the
    // length (1 when the loop has 29 cluster points or fewer).
    static bool measureStraightRuns(IMeshFace* face, double turnTolerance, double maxTurn, double minFraction,
                                    double* straightFraction);
    // Areas of the n points rotated by -angle degrees: of their axis-aligned
    // bounding box and of the polygon they form (signed).
    static void computeRotatedBoxArea(int n, const int* ids, const double* u, const double* v, double angle,
                                      double* boxArea, double* polygonArea);
    // Sum of the signed (u, v) areas of the face's loops.
    static double computeLoopsSignedArea2D(IMeshFace* face);
    // Mean size control value at the facet triangle map's vertices (interior
    // ones unless includeBoundary); 1e20 when too few vertices (not more
    // than minHalfCount halves, 0 meaning 100) or sizes are known.
    static double meanInteriorNodeSize(IMeshFace* face, bool includeBoundary, int minHalfCount);
    // The surface direction of a 2-D direction, averaged over the facet
    // triangles: 0 when found, 1 otherwise (axis3D then zero).
    static int computeAxis3D(IMeshFace* face, const double direction2D[3], double axis3D[3]);

    // Box-with-hole kind of a two-loop face (9 circular hole, 11 convex
    // polygonal hole, 0 none) from the corner angles of its loops' cluster
    // points; tolerances (inner, outer; null or 0 for 15 and 25).  True for
    // kinds 9 and 11.
    static bool classifyBoxWithHole(IMeshFace* face, int* kind, const double tolerances[2]);
    // Rectilinear class of one loop of the face: 5 when enough of its corners
    // are right angles (convex or reflex), else 0.  loopIndex 0 takes the
    // outer loop; angleTolerance <= 0 means 15, minRightPercent 0 means 67.
    static int classifyFaceShape(IMeshFace* face, int loopIndex = 0, double angleTolerance = 0.0,
                                 double straightTolerance = 0.0, double minRightPercent = 0.0);
    // Whether the face is a plain face to mesh along its own axis rather
    // than by multiblock decomposition; stores the face axis (primary when
    // the answer is true, secondary otherwise).
    static bool isAxisAlignedCandidate(IMeshFace* face, bool requireTask6);

    // ---- (end of section)

    // ================================================================
    // Map-meshability test, loop corner angles, cylinder and free-map corners
    // ================================================================
    // Whether the face's single loop splits into four sides for a mapped
    // mesh: no virtual face, second loop, periodic seam, scar edge or kind-7
    // edge soft point; no reflex or degenerate vertex and at most four sharp
    // or right ones; four corners within cornerLimits (lower, upper,
    // degrees); with checkSides, opposite sides within maxSideRatio.
    static bool isFaceMapMeshable(IMeshFace* face, double* cornerLimits, int checkSides, double maxSideRatio);
    // The face's loop points (ids, u, v, x, y, z; *n in: capacity hint,
    // out: count), its vertices and, when angles is given, their corner
    // angles (all 0 when a corner of 30 to 150 degrees has a segment below
    // the length tolerance).  On a fillet or cylindrical geometry face the
    // point arrays hold the vertices instead.  0; 1 for more than one loop,
    // no loop, no facet points or too little room; else the loop's code.
    static int getLoopCornerAngles(IMeshFace* face, int* n, int* ids, double* u, double* v, double* x, double* y,
                                   double* z, double* angles, int* numVertices, IMeshVertex** vertices);
    // Some edge of the face carries a soft point of kind 7.
    static bool hasKind7EdgeSoftPoint(IMeshFace* face);
    // Some neighbour across an edge (reset-flagged ones only when asked) is a
    // single-loop fillet, no bead, and map-meshable with limits (30, 150).
    static bool hasAdjacentMapMeshableFillet(IMeshFace* face, bool includeResetFlagged);
    // Four corners of a cylindrical face's loop of n vertices: 4 with the
    // corners written, else 0.
    static int findCylinderLoopCorners(IMeshFace* face, int n, double* x, double* y, double* z, double* u, double* v,
                                       double* cornerLimits, double* angles, int corners[4]);
    // Four corners among the n vertices by their angles (closest to 90 first),
    // scored among five or six candidates: 4 or 0.
    static int selectFourCorners(IMeshFace* face, int n, double* u, double* v, double* cornerLimits, double* angles,
                                 int corners[4]);
    // Whether the n-point loop, split at its four corners, is an annular
    // sector: two equal radial sides and the points of the other two sides
    // within 5 percent of the radius about the radial lines' meeting point.
    static bool isAnnularSectorLoop(IMeshFace* face, int n, double* u, double* v, int numCorners, int corners[4]);
    // The free-map mesher's four corners among the n vertices: 4 with the
    // corners written in loop order, else 0 (corners untouched).
    static int selectFourCornersForFreeMap(IMeshFace* face, int n, double* limits, double* angles, int corners[4]);

    // ---- (end of section)

    // ================================================================
    // Circular loops, mean boundary segment and narrow regions
    // ================================================================
    // Quick circle test on the loop's vertices: true when the cluster points
    // that stand on loop vertices lie at distances from the centroid of all
    // cluster points whose ratio (largest / smallest) is at most maxRatio.
    // Builds (and clears again) the face's point clusters when none exist.
    static bool isLoopCircular(IMeshFace* face, IMeshLoop* loop, double maxRatio);
    // Thorough circle test of a one-loop quadrilateral face from the loop's
    // tessellation, curvature and its images in the facet triangle map.  On
    // success marks the loop circular, writes the radius measure and answers
    // true; the (u,v) centre is written once the map lookup was reached.
    static bool detectCircularLoop(IMeshFace* face, double centre[2], double* radius);
    // Mean length of the tessellation segments of the face's edges, leaving
    // out segments below 0.001 of the face element size and above it; the
    // element size when none counts, 0 when the size is not positive.
    static double meanBoundarySegmentLength(IMeshFace* face);
    // Point pairs of the narrow places: number -> number, edge label or
    // 3-D position.
    using NarrowPartnerMap = std::map<int, int>;
    using NarrowLabelMap = std::map<int, int>;
    using NarrowPointMap = std::map<int, std::array<double, 3>>;
    using NarrowNodeSet = std::set<INode*, NodeByIdLess>;
    // Whether the face's triangle mesh holds a place narrower than the
    // threshold: triangles reaching from one boundary edge across to a
    // boundary node on the other side with a height within the threshold.
    // Writes the host ids of the edges involved into ids (room for one per
    // face edge; may be null) with their number in count; nodes (optional)
    // receives the node through which each edge entered; the three maps
    // (optional) receive one numbered point pair per narrow place.  A
    // boundary loop (other than a one-node loop) without nodes raises 28.
    static bool detectNarrowRegion(IMeshFace* face, double threshold, int* count, int* ids,
                                   NarrowNodeSet* nodes, NarrowPartnerMap* partners,
                                   NarrowLabelMap* labels, NarrowPointMap* points);

    // ---- (end of section)

    // ================================================================
    // Element alignment with meshed neighbours
    // ================================================================
    // In meshing mode 6, for a quadrilateral face (mesher used 4 or 5): the
    // number of places (0 to 3) by which the face's quadrilateral corners
    // must be rotated (rotateQuadNodeOrder) so that they continue the corner
    // order of a marked, meshed neighbour across their common boundary; 0
    // when nothing applies or on a failure.
    static int findNeighbourQuadRotation(IMeshFace* face);
    // In meshing mode 7, for a triangle face: the diagonal (1 through
    // corners 0 and 2, 2 through corners 1 and 3) along which its
    // quadrilaterals are split so that the split continues the triangles of
    // a meshed neighbour at one of its map corners; without such a corner
    // the free-map kernel option decides (2 when set, else 1).  0 when
    // nothing applies.
    static int chooseSplitDiagonalFromNeighbours(IMeshFace* face);

    // ---- (end of section)

    // ================================================================
    // Face smoothing engines: facets, distortion optimiser, variational
    // smoothing, Powell one-ring smoothing
    // ================================================================
    // Smooths the face's nodes in the parameter plane with the planar
    // smoothing driver (settings: the seven smoothing options).  0 for a
    // frozen face or after smoothing; 1 for an unmeshed face, a face without
    // nodes or elements, an element of other than 3 or 4 nodes, a failed
    // engine or an exception; an int thrown inside is returned.
    static int smoothFaceOnFacets(IMeshFace* face, int settings[7]);
    // Distortion smoothing of the face's elements in 3-D: the smoother's
    // result (28 when memory ran out), 1 without smoothing for an element of
    // other than 3 or 4 nodes.
    static int SmoothFaceDistortionOptimiser(IMeshFace* face);
    // Variational smoothing of the listed nodes in the parameter plane over
    // the corner nodes of the face's elements: 0 (an engine failure leaves
    // the nodes where they were), 1 without smoothing for an element of
    // other than 3 or 4 corners; std::out_of_range for a listed node that
    // is no corner of the face's elements.
    static int SmoothFaceQuadPatchVariational(IMeshFace* face, const std::vector<INode*>& nodes);
    // Moves each free interior node to the point of its one-ring that sees
    // the ring edges under equal angles, when no element turns over.
    static int SmoothFacePowellsMethod(IMeshFace* face);
    // True when the polygon of the rows' first two values (three doubles per
    // row) has a negative signed area.
    static bool isElementInverted(const double (*rows)[3], int count);

    // ---- (end of section)

    // ================================================================
    // Face smoothing dispatcher, target-face smoothing, triangle-map updates
    // ================================================================
    using SmoothNodeSet = std::set<INode*, NodeByIdLess>;
    // Smooths the face (or the given nodes) with the algorithm of the code:
    // the algorithm's result, 1 for a code without an algorithm.
    static int SmoothFace(int dimension, IMeshFace* face, SmoothNodeSet& nodes, bool updateMidNodes,
                          bool projectFrom2D, int algorithm);
    static int updateFaceMidNodesUV(IMeshFace* face);
    static int smoothAdaptiveRegion(int dimension, IMeshFace* face, SmoothNodeSet& smoothed);
    static int smoothTargetNodes(IMeshFace* face);
    static int updateFaceInteriorNodes(IMeshFace* face);
    static int projectFrozenFaceNodes(IMeshFace* face);

    // ---- (end of section)

    // ================================================================
    // Decomposition split vertices and split-pair filters
    // ================================================================
    // Cuts of the multiblock decomposition are recorded as split vertices:
    // each cut's end vertices are split partners of each other, and the
    // face lists one end of every cut (its split-edge list; the primary
    // list holds the ends of the cuts a retry keeps).
    //
    // Turns the end points of polylines, given as (u, v) points of the face
    // (pointCounts[i] points for polyline i, all points one after another),
    // into boundary vertices: each point goes to the closest point of the
    // face's loop edges within the larger of the tolerance and a tenth of
    // the element size (a new or existing soft-point vertex there), else
    // to a face vertex it coincides with.  Entries 0 and 1, 2 and 3, ... of
    // the points are linked as cuts (a three-point polyline counts as P1 P2
    // P2 P3), and the first vertex of each cut is listed on the face.  0;
    // 1 without a facet triangle map or after a failure (the face's list
    // then stays as it was).
    static int splitEdgesForDecomposition(IMeshFace* face, double tolerance, int numPolylines, const int* pointCounts,
                                          const double* points);
    // True when the face's primary split-vertex list holds either non-null
    // vertex (among listed vertices of one id, the first counts).
    static bool hasEitherVertexInPrimarySplitList(IMeshFace* face, IMeshVertex* first, IMeshVertex* second);
    // Every split vertex of the face forgets its split partners that lie on
    // the face (the partners keep their own entries).  0.
    static int removeSplitPartnersOnFace(IMeshFace* face);
    // False when either edge (by id) is one of the base face's virtual
    // edges marked as a block side, otherwise true.
    static bool hasNoBlockSideEdge(IMeshFace* face, IMeshEdge* first, IMeshEdge* second);
    // Compacts the new split vertices in place, keeping their order: a new
    // vertex goes when an existing one has its id, or when one of its split
    // lines on the face crosses a split line of an existing vertex.  0; 1
    // without a facet triangle map (nothing changes).
    static int removeCrossingSplitVertices(IMeshFace* face, int numExisting, IMeshVertex* const* existing,
                                           int* numNew, IMeshVertex** newVertices);
    // True when the single loop of the face already outlines one block:
    // four convex corners (up to cornerLimit + 10 degrees) and no reflex
    // one, or at most 12 boundary nodes.  The weight is not read.  False
    // for a face of several loops, a repair face, a face without facets or
    // loop nodes, and after any failure.
    static bool isFourCornerOutline(IMeshFace* face, double weight, double cornerLimit);

    // ---- (end of section)

    // ================================================================
    // Corner and contour split pairs
    // ================================================================
    // Split lines of a single-loop face from its concave corners and from
    // the virtual vertices already on its edges for this face, found on a
    // fresh boundary discretisation: each start vertex is linked with a new
    // vertex at the nearest acceptable boundary point (split rated at most
    // 4) and with its best partner corner (rated below 10).  The start
    // vertices kept go to the caller's list (room for countVerticesOfFace
    // entries), in ascending vertex id.  0, also for a face of several
    // loops or without a facet triangle map; 1 when its geometry face has
    // no facet points or the list would overflow; 129 when the boundary
    // cannot be discretised; else the code of the failing step (what was
    // output and linked before stays).  The face's mesh is deleted and its
    // split sub-edges are merged again in every case.
    static int createCornerSplitPairs(IMeshFace* face, int* count, IMeshVertex** vertices);
    // Split pairs from the face's joined contour: the bridges between its
    // loops and the split lines of the contour kernel, each turned into two
    // linked boundary vertices.  The first vertex of every pair goes to the
    // caller's list (room for queryNumBoundaryNodes entries).  0 (also
    // without a sampler or a facet triangle map), else the code of the
    // failing step, 1 when the list would overflow (what was output and
    // linked before stays).  Sets the face's size scale to 1 once it
    // starts.
    static int createContourSplitPairs(IMeshFace* face, int* count, IMeshVertex** vertices);
    // Runs createContourSplitPairs and appends to the face's split-vertex
    // list the new start vertices that are not listed yet and whose split
    // lines cross none of the listed ones.  0, or the first failing code
    // (the list then stays as it was).
    static int addContourSplitVertices(IMeshFace* face);

    // ---- (end of section)

    // ================================================================
    // Virtual-face outlines and seam nodes of virtual sub-faces
    // ================================================================
    // The boundary of a virtual face in its base face's flattened plane
    // (through the base face's facet triangle map): the loops one after the
    // other, each vertex after the interior tessellation points of the edge
    // it ends, a loop's first point not repeated.  The point count and the
    // u and v lists are appended to.  0 traced, and when the base face has
    // no facet triangle map (nothing written); 1 for a face that is not
    // virtual or a failed trace (the count is not written then).
    static int traceVirtualFaceBoundary2D(IMeshFace* face, int* count, std::vector<double>& u,
                                          std::vector<double>& v);
    // The same trace with the point ids (the last point's id first, then
    // those of points 0 .. count-2), the number of distinct loop vertices,
    // their indices in the u and v lists (count-1 first, then every earlier
    // point that is a loop vertex) and, for each of those earlier ones, the
    // vertex's plane position (u then v).
    static int traceVirtualFaceBoundaryWithVertices2D(IMeshFace* face, int* count, std::vector<int>& ids,
                                                      std::vector<double>& u, std::vector<double>& v,
                                                      int* vertexCount, std::vector<int>& vertexIndices,
                                                      std::vector<double>& vertexPositions);
    // Area of a one-loop virtual face in its base face's plane; with a
    // centre (two doubles) also the centre of the traced polygon's bounding
    // box.  0, centre untouched, when it cannot be measured.
    static double computeVirtualFaceArea2D(IMeshFace* face, double* centre);
    // After the virtual sub-faces of a face are meshed: the interior nodes
    // of every virtual edge listed on the face join the face's nodes and are
    // marked pending; the nodes of seams of a box around a mapped hole are
    // held in the face's smoothing (mark 1).  On a base of virtual sub-faces
    // the seam's end nodes are marked pending too (the last one held as
    // well).  0, or the failure code.
    static int adoptVirtualSeamNodes(IMeshFace* face);

    // ---- (end of section)

    // ================================================================
    // Thin-face measures and clans of narrow regions
    // ================================================================
    // The face's loop of largest length (loops of length 0 or less never
    // count; the first of equal lengths wins), or null.
    static IMeshLoop* findLoopWithLargestMeasure(IMeshFace* face);
    // Extents (min, max along the first axis, min, max along the second) of
    // the smallest rectangle around the point cluster of the face's outer
    // loop in the parameter plane: 0 written, 1 no rectangle (no outer loop,
    // a loop of no length or fewer than four cluster points, no hull), or
    // the code of a failure raised inside.
    static int computeOuterLoopMinAreaRectangle2D(IMeshFace* face, double extents[4]);
    // Smallest, largest and mean medial radius (half width) of an elongated
    // flange face, measured on a temporary sample mesh made at the given
    // element size: 0 written, 1 when the face does not qualify.  Failures
    // of the measurement are thrown as code 1; the face and its edges are
    // restored on every exit.
    static int computeMedialThicknessStatistics(IMeshFace* face, double size, double statistics[3]);
    // Puts the opposite sides of the face's narrow region (sides 0 and 2,
    // sides 1 and 3) into one clan each: creating, joining or merging
    // clans.  0, or the result of a merge.
    static int setupOppositeSideClans(IMeshFace* face);
    // Merges the two clans into the dominant one: 0 without a mesh-geometry
    // factory, 1 when no clan dominates (a clan is missing), else the
    // result of the merge.
    static int mergeSuperEdgeClans(ISuperMeshEdgeClan* first, ISuperMeshEdgeClan* second);

    // ---- (end of section)

    // ================================================================
    // Fillet width analysis and the axis cut line of a revolved face
    // ================================================================
    // Measures the widths of a fillet face along its medial axis on a coarse
    // sample mesh and, when they suit the requested sizes, stores the width
    // record, the medial chains and the fillet mesh kind on the face.  0
    // when analysed, rejected or not eligible (also when analysed before);
    // 1 without a sample mesher or when the medial object fails; else the
    // sample mesh's failure code.  The face's mesh and edge requests are
    // restored in every case.
    static int analyseFaceWithMedialObject(IMeshFace* face);
    // Chains (point counts, ids and 3-D points in chain order) whose end
    // points coincide get one id there: the later end takes the earlier's.
    static void unifyChainEndIds(int numChains, const int* pointCounts, int* ids, const double* points);

    // The two ends of a meridian cut of a face marked as revolved about the
    // axis (direction, point on it; value scales the cut direction): where
    // the plane through the axis at the median angle of the outer loop's
    // facet points crosses the loop lowest (first) and highest (second)
    // along the axis.  0 with both written; 1 and nothing written when the
    // face is not revolved, has no facet map, facet points or loops, a loop
    // point lies on the axis or fewer than two crossings are found.
    static int findAxisCutLine(IMeshFace* face, const double direction[3], const double axisPoint[3], double value,
                               double first[3], double second[3]);

    // ---- (end of section)

    // ================================================================
    // Ridge-curve edges, fillet size reduction, ridge-curve node-loop segments
    // ================================================================
    // Makes one ridge-curve edge (id = the curve's 1-based position) for
    // every ridge curve of the face longer than its element size and appends
    // them to the face's ridge-curve edge list.  0 when edges were made, when
    // the face has such edges already or has no ridge curves; 1 on any
    // failure, also when the fillet is too narrow for the target minimum
    // element length (skipped for fillet mesh kind 3).
    static int createRidgeCurveEdges(IMeshFace* face);
    // In surface meshing, lowers the element size of a plain face with ridge
    // curves whose fillet widths exceed the target size: 0.7 of the size when
    // the widest part is above 1.2 sizes and the result stays above 1.2
    // target sizes, else back to the host's size.  Raises 28 when memory
    // runs out.
    static void reduceFilletElementSize(IMeshFace* face);
    // Sum of the n - 1 segment lengths of the points xyz[3i .. 3i+2].
    static double polylineLength3D(int n, const double* xyz);

    // A closed node chain that runs along a connected network of ridge-curve
    // edges and back, handed to the planar generator as one more inner loop.
    // The node array comes from SM_alloc and the caller frees it (SM_free).
    struct RidgeNodeLoopSegment {
        int count = 0;
        INode** nodes = nullptr;
    };
    // Fills one segment per network of the face's ridge-curve edges into
    // segments (one entry per edge, node arrays null).  0 on success and at
    // once for a face without such edges (numSegments then untouched); 1 on
    // any failure.
    static int buildRidgeCurveNodeLoopSegments(IMeshFace* face, int* numSegments, RidgeNodeLoopSegment* segments);
    // One step of a segment's walk at the vertex: splices the remaining edge
    // to its partner with the fewest partners into the chain (out and back,
    // at the vertex node's last occurrence) and answers that partner in
    // next; without one, next is the nearest vertex on the way back that
    // still has a remaining edge.  0, or the failure's code.
    static int extendRidgeCurveNodeLoopSegment(IMeshFace* face, IMeshVertex* vertex, IMeshVertex** next,
                                               int* numRemaining, std::vector<IMeshEdge*>& remaining, int capacity,
                                               int* count, INode** nodes);
    // The first vertex at or after the last occurrence of the vertex's node
    // in nodes[0 .. count-1] that still has a remaining ridge-curve edge.
    static IMeshVertex* findRidgeCurveBranchVertex(std::vector<IMeshEdge*> remaining, int count, INode** nodes,
                                                   IMeshVertex* vertex);
    // True when an edge joining the vertex to one of its ridge partners is
    // still remaining.
    static bool hasRemainingRidgeCurve(IMeshVertex* vertex, std::vector<IMeshEdge*> remaining);
    // Turns a closed chain (last node repeating the first) into planar loop
    // data: drops the last node, writes each node's (u,v) and the face's
    // element size, and reverses nodes 1 .. count-1 when the loop runs
    // clockwise.  0, or 1 with count unchanged.
    static int prepareNodeLoop2D(IMeshFace* face, int* count, INode** nodes, double* u, double* v, double* sizes);
    // Shows the chain in the debug display and pauses.
    static void displayRidgeCurveNodeLoopSegment(IMeshFace* face, int count, INode** nodes);

    // ---- (end of section)

    // ================================================================
    // Mapped holes and element sizes around marked faces
    // ================================================================
    // Prepares a box-with-hole face (kind 9 or 11) whose hole carries a
    // kind-4 control record with its first flag set: four corners on the
    // outer loop, the loop's four sides with interval counts that match the
    // element count around the hole, the mapped corner points, the
    // virtual-parent mark and the mapped-hole record.  0 when the face does
    // not qualify, stops after storing its corner points, or is prepared; 1
    // when the outer loop has fewer than four corner candidates or its sides
    // fail the checks; else the code of the step that failed.
    static int prepareBoxWithMappedHole(IMeshFace* face);
    // getLoopCornerAngles for one given loop of the face.  On entry *n is
    // the room of ids, u, v, x, y, z, angles and vertices; on return the
    // number of points.  The vertices' point indices are appended to
    // vertexPointIndices.  0; 1 without a loop, without facet points or when
    // the loop does not fit; else the loop's code.
    static int getLoopCornerAnglesForLoop(IMeshFace* face, IMeshLoop* loop, int* n, int* ids, double* u, double* v,
                                          double* x, double* y, double* z, double* angles, int* numVertices,
                                          IMeshVertex** vertices, std::vector<int>& vertexPointIndices);
    // Of k = 5 or 6 candidate points (indices into u, v), the four whose quad
    // has the best corner Jacobian ratio, in candidate order, into
    // corners[0..3]; bestRatio receives the ratio.  Nothing for other k or
    // when multiblock work is skipped.
    static void selectBestFourCorners(IMeshFace* face, int k, double* u, double* v, int* corners, double* bestRatio);
    // For each of the n points (three doubles each) in order, the face's
    // vertices standing at it (a fillet takes the nearest one closer than
    // the points' spacing), appended to result.  0; 1 without facet points;
    // 17 without vertices or for a point without a vertex.
    static int findVerticesAtPoints(int n, const double* points, IMeshFace* face,
                                    std::vector<IMeshVertex*>& result);
    // Sets the three or four sides (a null fourth corner: three) between the
    // corners on the loop (null: the face's only loop) and marks the curved
    // ones.  0, or the failure code with the loop's sides cleared.
    static int buildLoopSides(IMeshFace* face, IMeshLoop* loop, IMeshVertex** corners, int count);
    // Whether a hard point of the face lies too close to the loop's mapped
    // hole for its ring of elements (null entries are skipped); false on
    // any failure.
    static bool hasHardPointNearMappedHole(IMeshFace* face, IMeshLoop* loop, int numHardPoints,
                                           std::vector<INode*> hardPoints);

    // Element sizes around host-marked faces.  Over the faces with the
    // neighbour marker: paired two-loop faces get matching loop counts, and
    // a small face touching two or more host-marked faces takes the mean of
    // its size and the element length along those faces (at most its target
    // size when that length exceeds 1.5 times it).  0, or the code raised
    // while a face was handled (later faces are left alone).
    static int adjustSizesNearMarkedFaces(int count, IMeshFace* const* faces);
    // For an annular two-loop face with the neighbour marker whose longer
    // loop has a count: the longer loop takes the shorter loop's count, or
    // is cleared (-1) when the shorter has none or fewer than the maximum
    // element size asks along the longer.
    static void matchPairedLoopIntervals(IMeshFace* face);
    // A small unmarked face whose neighbours carry the neighbour marker in
    // more than 80 percent takes the mean of its size and its neighbours'
    // mean size.  A failure ends the pass; faces done before keep theirs.
    static void adjustSizesOfEnclosedFaces(int count, IMeshFace* const* faces);
    // Face area over the summed loop lengths; 0 (and area 0) when the
    // perimeter is not above 2^-23.  Either output may be null; the
    // perimeter is written in every case.
    static double computeAreaPerimeterRatio(IMeshFace* face, double* area, double* perimeter);

    // ---- (end of section)

    // ================================================================
    // Discontinuity soft points of face edges
    // ================================================================
    // Whether the face refuses discontinuity soft points at the candidate
    // points for the given element size.  No face refuses them yet: false.
    static bool rejectDiscontinuityPoints(IMeshFace* face, const std::vector<std::array<double, 3>>& points,
                                          double size);

    // ---- (end of section)

    // ================================================================
    // G: face tests and passes of the general surface mesher
    // ================================================================
    // A face with exactly four edges that is periodic: its geometry face has
    // a seam edge, or (at most one loop) exactly two of its edges carry the
    // host's periodic edge bit, which then clears the face's status flag
    // 0x100.  False for the volume mesher type 6.
    static bool isFourSidedPeriodicFace(IMeshFace* face);
    // Whether the face may be paved on a Cartesian grid.
    static bool isCartesianCandidate(IMeshFace* face, int mode);
    // Preparation of a two-loop face of shape kind 9 or 11: the face is left
    // as it is.
    static void prepareTwoLoopFace(IMeshFace* face);
    // Per-face size preparation.
    static void prepareFaceSizeData(IMeshFace* face);
    // Visits the edges of the faces after they were meshed as a group.
    static void visitFaceEdges(int count, IMeshFace** faces);

    // ---- (end of section)

    // ================================================================
    // Planar meshing stage support (B2)
    // ================================================================
    // Area of the face's own triangle map in its (u,v) plane; 0 without a map.
    static double queryParameterArea(IMeshFace* face);
    // Whether the face is spared the element coverage test of the planar
    // store-back.  No face is spared: false.
    static bool isCoverageExempt(IMeshFace* face);
    // Whether the face carries spot welds: interior hard points.
    static bool hasSpotWelds(IMeshFace* face);
    // Weld rows handed to a planar generator as loops.  A weld row is the
    // node chain, vertex to vertex, of a face edge that carries weld rows;
    // its record walks it there and back to its first node (a closed row
    // once round).  The loop is made of a record (or, with the run state's
    // record switch off, of a row), with (u,v) and the face's element size
    // per node; 0, or 1 when it could not be made.
    static int collectWeldRows(IMeshFace* face, std::vector<std::vector<INode*>>& rows);
    static int buildWeldRowRecords(IMeshFace* face, std::vector<std::vector<INode*>>& records);
    static int prepareWeldRowLoop(IMeshFace* face, int& count, std::vector<INode*>& nodes, std::vector<double>& u,
                                  std::vector<double>& v, std::vector<double>& spacings);
    // Host-patch strip test of a face (not built yet).
    static bool isPatchStripCandidate(IMeshFace* face);
    // The edge-control kind of a virtual face (not built yet).
    static bool getVirtualFaceEdgeControlKind(IMeshFace* face, int* kind);
    // Virtual-face meshing of a block face: check, join and finish (not built yet).
    static int checkVirtualFaces(IMeshFace* face);
    static int joinVirtualFaceMeshes(IMeshFace* face);
    static int finishVirtualFaceMesh(IMeshFace* face);

    // ---- (end of section)

    // ================================================================
    // Per-face steps of the surface-mesher base
    // ================================================================
    // Sample-stage preparation of the face's triangles before its sample
    // mesh is made.
    static int prepareSampleStageFace(IMeshFace* face);
    // Releases the face's node marks (a positive mark becomes 0) on the
    // nodes of its bounding edges once the face is meshed.
    static void releaseEdgeNodeMarks(IMeshFace* face);
    // The two mapped-mesh checks after a mapped fallback: non-zero reports a
    // problem.
    static int checkMappedFallbackA(IMeshFace* face);
    static int checkMappedFallbackB(IMeshFace* face);

    // ---- (end of section)

    // ================================================================
    // Adaptive remeshing.
    // Marks the nodes on mesh edges that two or more of the faces share.
    static void flagSharedFaceNodes(int count, IMeshFace* const* faces);
    // Gives the second-order faces' shell elements their mid-nodes back from
    // the mid-point nodes of their element edges; linear faces are skipped.
    static void restoreElementMidNodes(int count, IMeshFace* const* faces);

    // ---- (end of section)

};

#endif
