// Utilities on mesh faces.
#ifndef CUTIL_MESH_FACE_H
#define CUTIL_MESH_FACE_H

#include <unordered_set>
#include <vector>

class IElement;
class IMeshEdge;
class IMeshFace;
class IMeshLoop;
class INode;
class IMeshVertex;

class CUtilMeshFace {
public:
    // Whether the face lets the node move, for the count listed face
    // categories (fails with code 3 until built).
    static bool isNodeMovableOnFace(IMeshFace* face, INode* node, int count, const int* categories);
    // Loads and flattens the listed faces into their parameter planes.
    static void qorFlattening(std::vector<IMeshFace*>& faces);
    // Face utilities the face lists call; not in this build yet (code 3).
    // Clears the two sizes of every node of a meshed face.
    static void resetFaceNodeSizes(IMeshFace* face);
    // The face's edges that are masters, in the face's edge order, into a
    // caller array with room for all its edges; answers how many.
    static int getMasterEdges(IMeshFace* face, IMeshEdge** out);
    // Replaces a first-order quadrilateral of the face by two triangles
    // (diagonal choice 0 automatic, 1 corners 0-2, 2 corners 1-3); 0.
    static int splitQuadIntoTriangles(IMeshFace* face, IElement* element, int choice);

    // Appends the face's seam master edges (on a closed surface, edges that
    // master a same-direction slave and are used by more than one face);
    // true when at least one was appended.
    static bool getSeamMasterEdges(IMeshFace* face, std::vector<IMeshEdge*>& edges);
    // Classifies a two-loop face as a box with a hole and stores the kind
    // found on the face.
    static void storeBoxWithHoleKind(IMeshFace* face);

    // Face lines and the face's existing mesh.
    // One node per point of the face's host node lines, with the line's node
    // id, its (u,v) from the face's triangle map (when the map holds the
    // point) and the line spacing at the point as its size.  Nothing for a
    // face without lines.  Answers the number of nodes made.
    static int createFaceLineNodes(IMeshFace* face);
    // Locks the free element edges inside the face (edges of one element
    // whose nodes are not both on a mesh edge or vertex).
    static void lockInteriorFreeElementEdges(IMeshFace* face);
    // Whether some edge of the face is a free matched edge / a paired free
    // match edge.
    static bool hasFreeMatchedEdge(IMeshFace* face);
    static bool hasPairedFreeMatchEdge(IMeshFace* face);
    // Whether some edge of the face is frozen, meshed, a processed match
    // edge, a paired free match edge or a free matched edge that is not a
    // single free match (fails with code 3 until built).
    static bool hasPreMeshedOrMatchedEdge(IMeshFace* face);
    // Whether some edge of the face is used by more than two faces.
    static bool hasNonManifoldEdge(IMeshFace* face);

    // Scar edges (read by the sweep sides of a volume).
    // Whether some edge of the face is a scar slave: a slave that shares its
    // master's nodes.
    static bool hasScarEdges(IMeshFace* face);

    // Structured mesh of a two-loop wall face between the sweep source and
    // target loops, with the given number of layers: 0 meshed, 1 not
    // applicable (fails with code 3 until built).
    static int mapMeshWallFace(IMeshFace* face, int* layers);

    // Point sizes: whether the face's vertices, frozen facet nodes or frozen
    // edge nodes carry a host size pair (outputs optional).
    static bool hasNodeSizeControl(IMeshFace* face, bool* fromVertices, bool* fromNodes);

    // Frozen edges: true when some edge of the face carries frozen mesh.
    static bool hasFrozenEdge(IMeshFace* face);

    // Node rules of the element-edge utilities.
    // True when the node has no seam partner, or the face lies on the seam
    // the node and its partner sit on.
    static bool isFaceOnNodeSeam(IMeshFace* face, INode* node);
    // True when a face around the given edge (else vertex), other than the
    // face, is a fillet or of host kind 3, 8, 12, 13 or 14.
    static bool isFaceRuleExempt(IMeshFace* face, IMeshEdge* edge, IMeshVertex* vertex);
    // False when the face's kind is among the count codes and the node must
    // stay on it (a nearest neighbour closer than the face size, but within
    // 85 percent of it, lets it move).
    static bool mayNodeMoveOnFace(IMeshFace* face, INode* node, int count, const int* codes);

    // Seam nodes of the universal-file face dump: true when the node lies on
    // the face.
    static bool isScarNodeOnFace(IMeshFace* face, INode* node);

    // Element connectivity of the face in its element order: ids, node
    // counts and node ids (eight per element, corners first; entries past an
    // element's node count are left alone), into caller arrays sized by the
    // face's element count.  Answers the number of elements.
    static int getElementConnectivity(IMeshFace* face, int* ids, int* nodeCounts, int* nodeIds);
    // Quad-mesh measures the face's condition number combines: mean 2-D quad
    // Jacobian, mean 3-D distortion and largest element metric; fractions of
    // well-shaped and on-size elements (either output may be null); share of
    // four- and eight-node elements (-1 when none or not a quad face).
    static void evaluateMeanQuadDistortion(IMeshFace* face, double* meanJacobian2D, double* meanDistortion3D,
                                           double* largestMetric);
    static void evaluateElementShapeRatios(IMeshFace* face, double* angleFraction, double* sizeFraction);
    static double computeQuadFraction(IMeshFace* face);
    // Soft points on the edges of loop B where loop A's facet points project
    // within the tolerance (point source passed on to the matching); 0 on
    // success, else an error code.
    static int createFacetNodesOnLoops(IMeshFace* face, int pointSource, double tolerance, IMeshLoop* loopA,
                                       IMeshLoop* loopB);
    // True when the parameter-plane centroids of the two loops lie within
    // the distance (fails with code 3 until built).
    static bool areLoopCentroidsClose(IMeshFace* face, IMeshLoop* loopA, IMeshLoop* loopB, double distance);
    // Gives the two loops of an annular face one common node count, starting
    // from count (fails with code 3 until built).
    static void balanceTwoLoopCounts(int count, IMeshFace* face);

    // Face tests of the meshed-face report (fail with code 3 until built).
    // Whether some edge of the face carries a boundary-layer edge control
    // for this face.
    static bool hasBoundaryLayerEdgeControl(IMeshFace* face);
    // Whether the face's pairing record has kind 1, for the first edge with
    // both pairing attributes.
    static bool hasEdgeWithFaceRecordKind1(IMeshFace* face);
    // Appends the face's interior hard points that carry their own size
    // (id; point, three values; first and second size) to the four lists;
    // answers the length of the id list.
    static int collectSizedHardPoints(IMeshFace* face, std::vector<int>& ids, std::vector<double>& points,
                                      std::vector<double>& firstSizes, std::vector<double>& secondSizes);
    // The number of distinct nodes of the face's facet data.
    static int countDistinctNodes(IMeshFace* face);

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


    // ---- (end of section)

    // ================================================================
    // Size-control option selection and face loading helpers
    // ================================================================


    // ---- (end of section)

    // ================================================================
    // Parallel face flattening
    // ================================================================


    // ---- (end of section)

    // ================================================================
    // Dependent faces and master choice
    // ================================================================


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
};


#endif
