// Utilities on mesh edges.
#ifndef CUTIL_MESH_EDGE_H
#define CUTIL_MESH_EDGE_H

#include <array>
#include <unordered_map>
#include <utility>
#include <vector>

#include "qorNodeMap.h"

class IMeshEdge;
class IMeshFace;
class IMeshLoop;
class IMeshVertex;
class INode;
class ISoftPoint;
class ISuperMeshEdge;

class CurveSizeControl;

class CUtilMeshEdge {
public:
    // True when the edge's short-edge status equals 1.
    static bool isShort(const IMeshEdge* edge);
    // True when a face of the edge lies on a cylindrical geometry face (not
    // block-decomposed, not sized from its base face) and, in one of that
    // face's loops, the edge before or after this edge is closed.
    static bool isShortEdgeOnCylinder(IMeshEdge* edge);

    // Edge flags, predicates, node/face helpers, loop runs and count tests.

    // Bits of the mesh-edge flag word (bits are only ever added).
    static constexpr int ET_MATCHED_BY_FROZEN_NODES = 0x2;
    static constexpr int ET_FROZEN_MATCH = 0x4;
    static constexpr int ET_FROZEN = 0x10;
    static constexpr int ET_FROZEN_BL_DISTRIBUTION = 0x400;
    static constexpr int ET_REVERSED_TO_MASTER = 0x800;
    static constexpr int ET_VIRTUAL_OVER_LISTED_EDGE = 0x1000;
    static constexpr int ET_VIRTUAL_SPLIT = 0x2000;
    static constexpr int ET_SIZE_FROM_VERTICES = 0x4000;
    static constexpr int ET_SIZE_AFTER_VERTEX_SIZED = 0x8000;
    static constexpr int ET_TINY_TOPO_FEATURE = 0x10000;
    static constexpr int ET_PAIRED_FREE_MATCH = 0x20000;
    static constexpr int ET_STRAIGHT = 0x40000;
    static constexpr int ET_CIRC_ARC = 0x80000;
    static constexpr int ET_MIN_TWO_ELEMENTS = 0x100000;
    static constexpr int ET_SWAP_LOCKED = 0x200000;
    static constexpr int ET_MATCH_PROCESSED = 0x400000;

    // Single-flag tests (false for a null edge).
    static bool isMarkedFrozen(IMeshEdge* edge);
    static bool hasBoundaryLayerDistribution(IMeshEdge* edge);
    static bool isFrozenMatchedEdge(IMeshEdge* edge);
    static bool isReversedToMaster(IMeshEdge* edge);
    static bool isPairedFreeMatchEdge(IMeshEdge* edge);
    static bool isMarkedStraight(IMeshEdge* edge);
    static bool isMatchEdgeProcessed(IMeshEdge* edge);
    // Adds ET_FROZEN_BL_DISTRIBUTION.
    static void markBoundaryLayerDistribution(IMeshEdge* edge);

    // The host gives the edge a free-match definition with at least one
    // entry; frozen or so; exactly one entry, of kind 0.
    static bool isFreeMatchedEdge(IMeshEdge* edge);
    static bool isFrozenOrFreeMatched(IMeshEdge* edge);
    static bool isSingleFreeMatchEdge(IMeshEdge* edge);
    // The edge's geometry edge is sharp (false without one).
    static bool isFeatureEdge(IMeshEdge* edge);
    // Neither master nor slave, and exactly one real face.
    static bool isFreeEdge(IMeshEdge* edge);
    // Some face using the edge is a fillet (map-meshable) face; or has an
    // explicit element count or size.
    static bool isOnMappedMeshFace(IMeshEdge* edge);
    static bool isOnMappedOrSizedFace(IMeshEdge* edge);
    // A virtual edge used by a virtual face made with its flag on.
    static bool isOnFlaggedVirtualFace(IMeshEdge* edge);
    // Every member lies on no face or on two fillet faces of mesh type 4.
    static bool isBetweenMappedFaces(ISuperMeshEdge* superEdge);
    // Every member has two sub-edges or more (true without members).
    static bool areAllEdgesSplit(ISuperMeshEdge* superEdge);
    // Whether a node on a vertex or edge touches one of the count listed
    // faces: by the faces' host tags, or (useRule) by their interval rule.
    static bool isNodeOnListedFace(INode* node, bool useRule, int count, const int* faceIds);

    // The edge's nodes without the first and the last: copies them into out
    // and answers the node count minus 2 (0 for an edge without nodes).
    static int getInteriorNodes(IMeshEdge* edge, INode** out);
    static int countInteriorNodes(IMeshEdge* edge);
    // The faces using the edge that are neither virtual nor repair faces,
    // in the edge's order, copied to out when given; their number.
    static int getRealFaces(IMeshEdge* edge, IMeshFace** out);
    // The mesh vertices registered under minus the label of a node of the
    // edge (the virtual vertices standing on its nodes): their number, and a
    // copy in node order.
    static int countVirtualVerticesAtNodes(IMeshEdge* edge);
    static int getVirtualVerticesAtNodes(IMeshEdge* edge, IMeshVertex** out);
    // The edge's sub-edges chained from the start vertex; the number chained.
    static int getSubEdgeChain(IMeshEdge* edge, IMeshVertex* start, IMeshEdge** out);
    // The tessellation points of a sub-edge, from the one nearest its start
    // vertex to the one nearest its end vertex (ids and three doubles each),
    // into arrays of the parent's tessellation count; their number, 0 when
    // the edge is not a sub-edge.
    static int getSubEdgeTessPoints(IMeshEdge* edge, int* ids, double* points);
    // Scales the edge's element size and caps its end vertices' and their
    // nodes' sizes by the result.
    static void scaleEdgeSize(IMeshEdge* edge, double factor);
    // Removes the soft points of the kind that have no vertex yet from an
    // unsplit edge; 1 for virtual, sub- and repair edges or without a mesh
    // database, else 0.
    static int removeSoftPointsOfKind(IMeshEdge* edge, int kind);
    // Resets (forced) the interval count of every sub-edge of a split edge.
    static void resetSubEdgeIntervals(IMeshEdge* edge);
    // Orders 4 (or 3 when the fourth is null) corners along the loop: 0
    // unchanged or rearranged, 1 reversed, -1 bad input.
    static int orientCornersAlongLoop(int count, IMeshEdge* const* edges, const int* senses, IMeshVertex** corners);
    // Keeps (marks meshed) or undoes (status -1) the collapse of a tiny
    // edge; always 0.
    static int confirmCollapsedEdge(IMeshEdge* edge);
    // Splits the edge into sub-edges at its soft points; frozen, meshed,
    // short and already split edges and edges without soft points are left
    // alone.  A failed split is undone.  Always 0.
    static int splitEdgeAtSoftPoints(IMeshEdge* edge);
    // Collapses a tiny edge: marks it short (status 1) and links one vertex
    // node to the other as its partner, rewiring the dropped node's elements
    // to the kept node.  Refused (logged, status kept) when both vertices are
    // frozen, both touch non-collapsible edges or both touch seam edges.
    // 0 when collapsed, 1 when refused or without both vertex nodes.
    static int collapseTinyEdge(IMeshEdge* edge);

    // The run of the loop's pieces from vertex a to vertex b (or b to a),
    // into out (sized to the loop's piece count); 0, or 1 with count 0.
    static int collectEdgesBetween(IMeshFace* face, IMeshLoop* loop, IMeshVertex* a, IMeshVertex* b, int* count,
                                   IMeshEdge** out);
    // The edge both boundary nodes lie on or that joins their vertices.
    static IMeshEdge* findEdgeOfTwoNodes(INode* a, INode* b);
    // The other sub-edges of the parent that share a vertex with sub; their
    // number (0 for an unsplit parent).
    static int collectAdjacentSubEdges(IMeshEdge* parent, IMeshEdge* sub, IMeshEdge** out);
    // The parameter on the parent edge of parameter t of a sub-edge.
    static double subEdgeParameterToParent(IMeshEdge* edge, double t);
    // Label and point of each end vertex of a sub-edge (one when both ends
    // are the same vertex): 0 for another edge, else 1 or 2.
    static int querySubEdgeEnds(IMeshEdge* edge, int* ids, double* points);
    static bool isBetweenTwoMapMeshableFaces(IMeshEdge* edge);
    // Another edge joins the same two vertices.
    static bool hasParallelEdge(IMeshEdge* edge);
    static bool hasMasterNeighbourInFaceLoop(IMeshEdge* edge);
    static bool hasMeshControlOnParentLoop(IMeshEdge* edge);
    static bool hasHostEdgeAttribute(IMeshEdge* edge);

    // Element-count tests.  reduceCountForMinSize: true when count elements
    // would be shorter than the edge's minimum size; count out gets the
    // reduced count and length out the element length.
    static bool reduceCountForMinSize(IMeshEdge* edge, int count, int* countOut, double* lengthOut);
    static bool needsMoreElements(IMeshEdge* edge, int count);
    static double closedEdgePolygonLength(IMeshEdge* edge, int count);
    static double elementLengthRatioLimit();
    // The shortest edge at the vertex other than excluded (null and 1e10
    // when none).
    static IMeshEdge* shortestOtherEdgeAtVertex(IMeshVertex* vertex, IMeshEdge* excluded, double* length);
    static bool getMinAdjacentFaceValue(IMeshEdge* edge, double* value);
    static bool hasNodeSizeControl(IMeshEdge* edge);
    static int superEdgeElementCount(ISuperMeshEdge* superEdge);
    static int subEdgeIntervalSum(IMeshEdge* edge);
    static bool superEdgeHasMarkedEdge(ISuperMeshEdge* superEdge);
    static bool needsTwoElements(IMeshEdge* edge);

    // Loop walks, curvature radii and vertex helpers.

    // Joins the tessellations of the super edge's members into one polyline
    // (junction points once): points (three doubles each) and host ids, in
    // arrays of sum(member points) - (members - 1) entries.  0, or 1 when a
    // member does not join the chain (the arrays are then incomplete).
    static int buildSuperEdgePolyline(ISuperMeshEdge* superEdge, double* points, int* ids);
    // Length-weighted mean radius of curvature of a super edge (1e30 for a
    // side that counts as straight, 0 when nothing could be measured); range
    // receives the smallest and the largest radius.
    static double superEdgeMeanRadius(ISuperMeshEdge* superEdge, double* range);
    // Length-weighted mean radius of curvature of one edge's tessellation
    // (0 when nothing is curved); range receives the smallest and largest.
    static double meanCurvatureRadius(IMeshEdge* edge, double* range);
    // Radii of curvature of the edge's curve at its tessellation points
    // (straight points, radius 1e30, counting 0): values[0] their mean
    // weighted by the tessellation segment lengths, values[1] their median.
    // Both 0 without a geometry edge or tessellation.
    static void meanAndMedianCurvature(IMeshEdge* edge, double values[2]);
    // The edge's tessellation sampled at the spacing (its length over the
    // spacing, rounded, at least one segment): the mean length of the first
    // and last segments into length.  0; length 0 without an edge, left
    // alone (answer 1) without a tessellation of length.
    static int sampleEndSegmentLength(IMeshEdge* edge, double spacing, double* length);
    // True when the edge joins two sharp features (logged on channel 1).
    static bool isBridgingSharpFeatures(IMeshEdge* edge);
    // The triangle of the face's triangle map holding each tessellation point
    // of the edge; 0, or a failure code.
    static int locateTessPointsOnFace(IMeshEdge* edge, IMeshFace* face, int* triangles);
    // Median radius of curvature over the facet points with flat spots
    // removed (1e30 for straight); range receives the smallest and largest.
    static double computeFacetCurvatureRadius(IMeshEdge* edge, double* range);
    static double computeSuperEdgeFacetCurvatureRadius(ISuperMeshEdge* superEdge, double* range);
    // The facet measure for sides of master or seam-slave members only, else
    // the mean radius.
    static double computeSuperEdgeCurvatureRadius(ISuperMeshEdge* superEdge, double* range);

    // Size sampling.

    // Replaces the size sampling of a straight edge in flat surroundings by
    // 13 evenly spaced samples at the edge size (the end samples kept) and
    // corrects their size shocks.  count, parameters and sizes are in/out;
    // the arrays are blocks of SM_alloc, replaced when the sampling changes.
    // 0 when done or not applicable; 1 without size control or after an
    // integer error.
    static int refineSamplingOfStraightEdge(IMeshEdge* edge, int* count, double** parameters, double** sizes);

    // Sub-edge lists (of a CMeshEdge; other edges are left unchanged).
    // Deletes the pieces of a split edge and empties its list; with
    // deleteVertices the pieces' interior vertices leave the mesh database
    // and are deleted too (never the edge's own end vertices).
    static void deleteSubEdges(IMeshEdge* edge, bool deleteVertices);
    static void appendSubEdge(IMeshEdge* edge, IMeshEdge* piece);
    // Takes every occurrence of the piece out of its parent's list.
    static void detachSubEdge(IMeshEdge* piece);

    // Mesh transfer between matched edges.

    // Copies the nodes of the meshed source onto the target (same or
    // opposite direction), gives the target locked element edges (with
    // mid-nodes when it is quadratic) and marks it meshed.  0; 1 when the
    // source is not meshed (nothing is made); an integer error code of a
    // called operation otherwise.
    static int DuplicateNodesOnFreeMatchedEdge(IMeshEdge* source, IMeshEdge* target, bool sameDirection);

    // Sub-edges between nodes, counts over sub-edges, super edges over a loop stretch, given split points.
    // The piece of the edge between the first and the last of the nodes
    // (sense -1: they run against the edge), found among its pieces or made
    // by splitting it there (a slave edge of the edge is split alike); null
    // when an end is not on the edge.  A null end stands for a vertex
    // without node.
    static IMeshEdge* getSubEdgeBetweenNodes(IMeshEdge* edge, const std::vector<INode*>& nodes, int sense);
    // Shares the edge's interval count over its pieces in proportion to
    // their parameter spans, keeping the pieces' own counts.  With
    // checkStretch no count is assigned (and the edge's count is reset) when
    // a piece would get elements longer than the limit ratio times the
    // edge's size.  0 when nothing was to be done or the counts were
    // applied, else the failure of the distribution.
    static int distributeIntervalsOverSubEdges(IMeshEdge* edge, bool checkStretch);
    // A super edge of the face over the stretch of one of its loops (count
    // edges with their senses, in loop order) from one vertex to the other,
    // wrapping around the loop's end when needed; null on any failure.
    static ISuperMeshEdge* createSuperEdgeBetweenVertices(IMeshFace* face, IMeshVertex* from, IMeshVertex* to,
                                                          int count, IMeshEdge* const* edges, const int* senses);
    // Splits the parent of the edge at the n given soft points (in order
    // from the edge's start vertex): n + 1 new pieces are appended to the
    // parent's list and written to pieces (count gets their number).  0 when
    // split or nothing is to be done (frozen or collapsed parent, no mesh
    // database), 1 for a slave parent, else the failure's code (the parent's
    // pieces are then deleted and no piece is handed out).
    static int splitEdgeAtGivenSoftPoints(IMeshEdge* edge, int n, ISoftPoint* const* softPoints, int* count,
                                          IMeshEdge** pieces);

    // Graded interval count over a curve size control: its distribution over
    // the whole edge (ends pinned to 0 and 1) counted at the given length;
    // 0 without samples.
    static int countGradedIntervalsOfControl(CurveSizeControl* control, double length);

    // Copies and pairings of edge meshes: parameter copies, node maps,
    // frozen sizes, facet nodes.

    // Gives the unmeshed target the interior nodes of the source at the
    // same edge parameters (mirrored when reversed), placed on the target's
    // geometry, and marks it meshed.  Vertex nodes (and their seam clones,
    // crossed over with swapSeamNodes) and the new nodes are entered in the
    // map source -> target.  The fifth argument is not used.  0, or the
    // integer error code of a called operation.
    static int copyEdgeNodesByParameter(IMeshEdge* from, IMeshEdge* to, bool reversed, NodeToNodeMap& map,
                                        int unused, bool swapSeamNodes);
    // Gives a quadratic target the element edges of the source, their nodes
    // looked up in the map (source -> target); a linear target is left
    // alone.  Always 0.
    static int copyEdgeMeshThroughNodeMap(IMeshEdge* source, IMeshEdge* target, NodeToNodeMap& map);
    // Sizes the nodes of a meshed edge from the distances between them (the
    // mean of the two neighbouring segments inside, the end segment at each
    // end, where the end vertices are sized too).  endSizes receives the
    // first and last size when the edge has two nodes or more.  Always 0.
    static int setNodeSizesFromFrozenNodes(IMeshEdge* edge, double* endSizes);
    // The smallest minimum element size of the faces using the edge; the
    // largest double when no face uses it.
    static double getMinFaceElementSize(IMeshEdge* edge);
    // Loads the frozen data of each frozen edge, in order.
    static void loadFrozenDataOfEdges(const std::vector<IMeshEdge*>& edges);
    // Deletes the meshes of the faces using the edge (frozen faces keep
    // theirs); an emptied face gets mesh state -2.  Always 0.
    static int deleteTransientMeshOnFaces(IMeshEdge* edge);
    // Turns the tessellation points of a plain unmeshed edge into its nodes
    // (point ids as node ids) and marks it meshed.  0 when done or nothing
    // is to be done; 1 for another edge kind or a failure.
    static int createEdgeNodesFromFacets(IMeshEdge* edge);
    // Pairs the nodes of two meshed edges into the map (source -> target),
    // the end nodes first, then the own nodes in parameter order (reversed:
    // against it).  A quadratic source against a linear target gives the
    // target its missing mid-nodes; a linear source ignores a quadratic
    // target's mid-nodes.  checkOnly stops after the count check of equal
    // orders.  0 when paired; 1 when there are no own nodes to pair or
    // after a logic error; 111 or 271 when the counts do not match.
    static int mapFrozenEdgeNodes(IMeshEdge* source, IMeshEdge* target, bool reversed, NodeToNodeMap& map,
                                  bool checkOnly);
    // For two quadratic edges whose nodes are paired in the map: pairs the
    // mid-nodes of the source's element edges with those of the target's
    // (made and locked where missing).  Always 0.
    static int mapFrozenEdgeMidNodes(IMeshEdge* source, IMeshEdge* target, NodeToNodeMap& map);

    // Point location on the tessellation, node insertion, movability near
    // thin faces.

    // The edge's geometry tessellation as a polyline.  Per point (count 3-D
    // points): its arc-length parameter on the polyline, the closest polyline
    // point and the distance to it; each output may be null.  False without
    // a tessellation, for fewer than two points, or (parameters wanted) for a
    // polyline without length.
    static bool projectPointsOntoTessellation(IMeshEdge* edge, int count, const double* points, double* params,
                                              double* closest, double* distances);
    // Kinks of the tessellation: resampled at the spacing, interior points
    // whose turn cosine lies strictly inside the window, at least the gap
    // apart; never the ends.  The outputs (may be null) are emptied first and
    // get the tessellation id, point and arc-length parameter of each kink.
    static bool findTessellationKinks(IMeshEdge* edge, const double window[2], double spacing, double gap,
                                      std::vector<int>* ids, std::vector<std::array<double, 3>>* points,
                                      std::vector<double>* params);
    // Whether the tessellation crosses itself (closed when its first and last
    // ids agree); a negative tolerance means 1e-4 of its box diagonal.
    static bool isTessellationSelfIntersecting(IMeshEdge* edge, double tolerance);
    // Projects the point onto the triangle maps of the edge's real faces; the
    // nearest projection goes to closest.  0 when the last face's projection
    // succeeded, non-zero otherwise (1 without real faces or a face without
    // triangle map).
    static int projectPointOntoAdjacentFaces(IMeshEdge* edge, const double point[3], double closest[3]);
    // The face's (u, v) at fraction x between the nodes of ids pair.first and
    // pair.second, through their images in the face's triangle map (seam
    // nodes: by the edge's master or slave role, else by a shared triangle
    // side).  False when no image pair can be chosen.
    static bool interpolateUVOnFace(IMeshEdge* edge, IMeshFace* face, const std::pair<int, int>& pair, double x,
                                    double uv[2]);
    // For every non-virtual face of the edge, one (u, v) per fraction (the
    // pair of the same index; a pair with a negative id gives (0, 0)), stored
    // under the face id unless the map holds that id already.  False at the
    // first face that is null or where a pair cannot be placed.
    static bool collectNodeUVsOnFaces(IMeshEdge* edge, const std::vector<std::pair<int, int>>& pairs,
                                      const std::vector<double>& fractions,
                                      std::unordered_map<int, std::vector<std::array<double, 2>>>& points);
    // Puts the node into the edge's mesh: onto the nearest element edge's end
    // node within the tolerance (the node replaces it) or into that element
    // edge (its elements are split at the node).  The node joins the edge
    // (parameter, owner, node list) when placed.  0 when placed, 1 when no
    // element edge takes it, else the split's failure code.
    static int insertNodeIntoEdgeMesh(IMeshEdge* edge, INode* node, double tolerance);
    // A soft point of the kind (with the size when positive) where the node,
    // which must stand on this edge, projects onto it; null otherwise or when
    // the edge refuses it.
    static ISoftPoint* createNodeAtProjection(IMeshEdge* edge, INode* node, double size, int kind);
    // 1 when smoothing may move the boundary node: always in the
    // post-processing step, and next to a thin map-meshable face unless the
    // node has drifted more than 0.2 of that face's size value from its
    // recorded position; else 0.  Records whether it stands on an edge or a
    // vertex.
    static int isBoundaryNodeMovable(INode* node);

    // Arc, straightness and sampling decisions.
    // Two tessellation points, or no curvature of the geometry edge and no
    // curved interior tessellation point.
    static bool isStraightEdge(IMeshEdge* edge);
    // Offers a circular arc of nearly constant radius the element count of
    // elementsPerQuarter per quarter turn as its minimum, and marks it
    // ET_CIRC_ARC when that count is above 2.  Always 0.
    static int markCircularArc(IMeshEdge* edge, int elementsPerQuarter);
    // Gives a short, strongly curved side of master edges (at most one
    // interval at its size) two intervals.  Always 0.
    static int setSuperEdgeArcIntervals(ISuperMeshEdge* superEdge);
    // Mean of the sizes of the edge's size control; 0 without one.
    static double getMeanSizeControlValue(IMeshEdge* edge);
    // Switches the size-control option to constant sizing (1) when a face of
    // the edge has a host size value and the edge is on no map-meshed face;
    // option, when given, is the current option and receives the new one.
    // True when the option was switched.
    static bool selectConstantSizeControl(IMeshEdge* edge, int* option);
    // Mean of the first and last segment of the geometry edge discretised
    // at the spacing, capped by its length over the point count.  0 and the
    // size (0 first), or 1 on failure with the size left 0.
    static int getEndSegmentSize(IMeshEdge* edge, double spacing, double* size);

    // Boundary-edge debug dumps.
    // Writes the nodes and segments of the boundary edges of the faces to
    // one universal file in the report directory, named after the face's
    // host id, or "..._All" for several faces.
    static void writeBoundaryEdgesDiscretization(int count, IMeshFace* const* faces);
    // Switched off: writes nothing.
    static void writeBoundaryEdgesLineCurvature(const char* fileName, int count, IMeshFace* const* faces);

    // Loop tests and measures, corner angles, the virtual-face walk.

    // The corner two edges of the face make at their common vertex (or at a
    // virtual end vertex of one lying on the other), in the face's triangle
    // map: the signed area of (point one tenth along the first arm, corner,
    // point one tenth along the second arm), positive counter-clockwise, and
    // the angle at the corner in degrees (written only when a corner forms).
    // 0.0 when no corner forms.
    static double cornerAngle2D(IMeshFace* face, IMeshEdge* first, IMeshEdge* second, double* angle);
    // The same corner measured along nine samples of the second arm, which
    // must be a sub-edge of a closed edge: minus the area of (corner,
    // samples) and the angle at the first sample.  0.0 otherwise.
    static double cornerAngle2DSampled(IMeshFace* face, IMeshEdge* first, IMeshEdge* second, double* angle);
    // The folded corner angles (into 0..180) of the edge with each real
    // neighbour on the face at its start vertex, then at its end vertex.
    static void endCornerAngles2D(IMeshFace* face, IMeshEdge* edge, int* count, double* angles);

    // The virtual-face walk of a block-decomposed face: the edge that
    // continues the walk at the vertex after the edge, turning the way of
    // orientation (the sign of the walk's corner areas); null when none.
    static IMeshEdge* chooseNextWalkEdge(IMeshFace* face, double orientation, IMeshEdge* edge, IMeshVertex* vertex,
                                         int excludedCount, IMeshEdge* const* excluded, int loopCount,
                                         IMeshEdge** loopEdges);
    // Block tracing of a decomposed face: which side of a split edge with
    // one block beside it is still free (+1 or -1), and whether the walk
    // at a boundary vertex of a face of several loops must end (non-zero:
    // the vertex ends no piece of any of the loops).
    static int chooseFreeSideOfSplitEdge(IMeshFace* face, IMeshEdge* splitEdge);
    static int resolveLoopCrossing(IMeshFace* face, IMeshVertex* vertex, IMeshEdge* edge, int loopCount,
                                   IMeshLoop* const* loops);
    // Keeps the sense of a virtual edge consistent with the walk; 0 when it
    // ran, 1 when it does not apply.
    static int orientVirtualEdge(IMeshFace* face, double orientation, IMeshEdge* edge, int* sense);
    // The loop edges after the edge (cyclically, from its last occurrence)
    // that touch the vertex, into out: only the first for a real edge, one
    // side of each master/slave pair for a virtual one.  Their number.
    static int collectLoopEdgesAtVertex(IMeshVertex* vertex, IMeshEdge* edge, int loopCount,
                                        IMeshEdge* const* loopEdges, IMeshEdge** out);
    // The candidate furthest along the loop list (rotated in place to start
    // at the edge) that passes the tests; null when none.
    static IMeshEdge* chooseByLoopOrder(IMeshFace* face, IMeshEdge* edge, double orientation, int count,
                                        IMeshEdge* const* candidates, int loopCount, IMeshEdge** loopEdges);
    // The candidate with the smallest corner angle that turns the right way
    // (never a straight one); the first virtual candidate when none does.
    static IMeshEdge* chooseSmallestTurn(IMeshFace* face, double orientation, IMeshEdge* edge, int count,
                                         IMeshEdge* const* candidates);
    // True for a virtual edge of a real face running from the outer loop to
    // another loop.
    static bool bridgesOuterAndInnerLoop(IMeshEdge* edge, IMeshFace* face);

    // A virtual edge bordering a virtual face prepared as a box around a
    // mapped hole (a two-loop base of virtual sub-faces) whose loops' host
    // edge control is set, with its second flag, as the last loop answers.
    static bool isMappedBoxSeamEdge(IMeshEdge* edge);

};

#endif
