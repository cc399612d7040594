// Utilities on mesh faces.
#ifndef CUTIL_MESH_FACE_H
#define CUTIL_MESH_FACE_H

#include <vector>

class IElement;
class IMeshEdge;
class IMeshFace;
class IMeshLoop;
class INode;
class IMeshVertex;

class CUtilMeshFace {
public:
    // The host gives the face an explicit element count or size (on a
    // cylindrical geometry face also a count or size on the surface).
    static bool hasExplicitCountOrSize(IMeshFace* face);
    // Whether the face lets the node move, for the count listed face
    // categories (fails with code 3 until built).
    static bool isNodeMovableOnFace(IMeshFace* face, INode* node, int count, const int* categories);
    // Loads and flattens the listed faces into their parameter planes.
    static void qorFlattening(std::vector<IMeshFace*>& faces);
    // True when the face's status shows a loaded frozen mesh that the host
    // no longer holds a record of.
    static bool isFrozenWithoutHostRecord(IMeshFace* face);
    // True when the face's first loop edge with a host edge record has
    // record kind 4 (a patch-remesh face).
    static bool hasKind4EdgeRecord(IMeshFace* face);

    // True when the face's UnMeshable bit (0x100 of its mesh-face status)
    // is set.
    static bool isUnmeshable(IMeshFace* face);
    // True for a virtual face whose geometry face is cylindrical.
    static bool isVirtualFaceOnFlaggedSurface(IMeshFace* face);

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

    // Route tests of the interval assignment on sides of mapped faces.
    // 1 when feature abstraction may apply to the face (counts and sizes on
    // the surface, the fillet flag, the meshing mode and its option), else 0.
    static int allowsFeatureAbstraction(IMeshFace* face);
    // The same, with the surface count taken per quarter on fillets and the
    // count branch also on faces with their own count controls; 1 without a
    // tool factory.
    static int allowsFeatureAbstractionWithCounts(IMeshFace* face);
    // The face's element size times the minimum element size ratio option.
    static double getMinElementSize(IMeshFace* face);
    // True when other is a virtual face over face that face does not list
    // among its virtual faces (also when it lists none).
    static bool isUnlistedVirtualFaceOf(IMeshFace* face, IMeshFace* other);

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


    // ---- (end of section)

    // ================================================================
    // Edge, loop and element passes over a face
    // ================================================================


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


    // ---- (end of section)

    // ================================================================
    // Dependent faces and master choice
    // ================================================================


    // ---- (end of section)

    // ================================================================
    // Narrow boundary at marked loop nodes
    // ================================================================


    // ---- (end of section)
};


#endif
