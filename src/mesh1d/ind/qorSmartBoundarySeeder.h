// Boundary seeding services: node distributions on the boundary edges of
// faces before they are decomposed or meshed in their parameter plane.
#ifndef QOR_SMART_BOUNDARY_SEEDER_H
#define QOR_SMART_BOUNDARY_SEEDER_H

#include <vector>

#include "Mesh2DRecords.h"

class CPassContourloop;
class IMeshEdge;
class IMeshFace;
class IMeshGeometry;
class IMeshLoop;
class INode;

class qorSmartBoundarySeeder {
public:
    // ---- Boundary discretisation
    // Meshes every edge of the face and checks the projected loops for
    // crossings, refining and retrying when they cross: 0, or an error code.
    static int discretizeBoundary(IMeshFace* face, int allowRetry);
    // One face, with clean-up after a failure: 0, 98 when the
    // discretisation failed, 129 passed through, 1 for any other exception.
    static int discretizeFaceBoundary(IMeshFace* face, bool force, int allowRetry);
    // Every face in array order (no force, retries allowed); 1 at the first
    // face that fails, later faces are not visited.
    static int discretizeFaceBoundaries(int count, IMeshFace** faces);

    // ---- Face-set passes
    // Smart boundary seeding of the faces for the caller's pass number;
    // 0 or an error code.
    static int seedFaceBoundaries(int pass, int count, IMeshFace** faces);
    // Presets the interval count of the single loop of convex (round) faces;
    // 0, or 1 after an exception.
    static int seedSingleLoopConvexFaces(int count, IMeshFace** faces);
    // Imprints the loops of multiblock-marked faces without block data on
    // each other.
    static void imprintMultiblockFaceLoops(int count, IMeshFace** faces);
    // Gives the two loops of ring-shaped multiblock faces the same interval
    // count; 0, or 1 after an exception.
    static int matchTwoLoopIntervalCounts(int count, IMeshFace** faces);

    // ---- Contour loops, rings and nearest approach
    // Replaces contour loop `loopIndex` of the list by the next ring inward,
    // paved by the loop paver (no mesh nodes are created); 0 or an error
    // code, the contour loop unchanged on failure.  The list is the caller's
    // copy of the contour-loop pointers; the contour loops stay the caller's.
    static int paveNextRing(IMeshFace* face, int loopIndex, int loopCount, std::vector<CPassContourloop*> loops);
    // A coarse quad-dominant mesh of contour loop `loopIndex` (the outer
    // contour of the face), made by the decomposition mesher and cleaned:
    // 0, 62 for a self-intersecting contour, or the failing step's code.
    // The outputs that are given receive the mesh; the list is the caller's
    // copy of the contour-loop pointers.
    static int meshContourRegion(IMeshFace* face, int loopIndex, int loopCount, std::vector<CPassContourloop*> loops,
                                 std::vector<Mesh2DElement>* elements, std::vector<Mesh2DNode>* nodes);
    // Segments of the closed polyline (n nodes, 3-D x/y/z and 2-D u/v) that
    // come within `distance` of `other`.  records receives six doubles per
    // segment (start and end point) and must be empty on entry; pairs, when
    // given, receives (i, i+1) per segment.  1 when segments were found, 0
    // when none, -2 for a non-empty record list, 28 without memory.
    static int collectSegmentsNearLoop(IMeshFace* face, int n, const double* x, const double* y, const double* z,
                                       const double* u, const double* v, double distance, IMeshLoop* other,
                                       int sideFlag, int* overlap, int* segmentCount, std::vector<int>* pairs,
                                       std::vector<double>& records);
    // Projects the segment end points onto `other` (soft points on the hit
    // edges when `imprint` is 1) and answers the nearest hit: polyline
    // index (-1 when none or ambiguous), point and edge, each optional.
    // Result: the projection's error code or 0.
    static int findNearestApproach(IMeshFace* face, int imprint, int segmentCount, const int* pairs,
                                   const double* records, double distance, int* index, double* point,
                                   IMeshEdge** edge, IMeshLoop* other);

    // ---- Mapped holes: gap sizing and ring imprinting
    // Refits the ring depth of holes whose neighbours are too close for all
    // their rings; 0 normally, 1 without a triangle map.
    static int sizeMappedHoleGaps(IMeshFace* face);
    // Paves the rings of every hole and imprints them as soft points on the
    // neighbouring loops; 0 normally, 1 without an outer loop.
    static int imprintMappedHoleRings(IMeshFace* face);

    // ---- Clocking of circular mapped holes
    // Turns the start vertex of circular count-matched holes so that a ring
    // segment lines up with the nearest neighbour or the face direction;
    // 0, or 1 without a triangle map or after an exception.
    static int clockMappedHoles(IMeshFace* face);
    // Turns hole `holeIndex` (ring of ringNodeCount nodes at u/v) towards
    // the face's stored start direction when the turn is below `fraction`
    // of the loop; clears the stored direction.
    static void clockHoleToFaceDirection(IMeshFace* face, int holeIndex, int ringNodeCount, std::vector<double> u,
                                         std::vector<double> v, double fraction);
    // Moves the start vertex of a single-edge count-matched loop by the
    // fraction `offset` of the loop and marks the loop clocked.
    static void rotateLoopStartVertex(IMeshLoop* loop, double offset);
    // Stores the face's first start direction (host axis or corner
    // direction) when none is stored.
    static void computeLoopStartVertexOffset(IMeshFace* face);
    // Fraction of the loop by which the segment start-end must turn to run
    // along `edge` at `point` (0 when above 0.25); the folded angle in
    // degrees goes to `angle` when given.
    static void segmentAngleOffset(const double start[3], const double end[3], const double point[3],
                                   IMeshEdge* edge, double loopLength, double* offset, double* angle);

    // ---- Ideal start vertices on circular holes
    // Start locations on `hole`: 0, 1 or 4 (ring-like face with four outer
    // corners).  edgeIds receives one application edge id per location (room
    // for 4), points three coordinates per location.
    static void findIdealStartVertices(IMeshFace* face, IMeshLoop* outer, IMeshLoop* hole, int* count, int* edgeIds,
                                       std::vector<double>& points);
    // One location: the hole node seen from the hole centre closest to the
    // face's start direction turned by 45 degrees.
    static void findIdealStartVertexAlongAxis(IMeshFace* face, IMeshLoop* hole, int* edgeId,
                                              std::vector<double>& points);
    // Four locations where the diagonals of the outer loop's first four
    // corners (u,v pairs) cross the hole; 0 when four were found.
    static int findIdealStartVerticesFromCorners(IMeshFace* face, IMeshLoop* outer, IMeshLoop* hole,
                                                 int cornerCount, const double* cornerUV, int* edgeIds,
                                                 std::vector<double>& points);

    // ---- Services for the multiblock decomposition
    // Merges again the sub-edges of edges whose using faces all lie in the
    // given set: 0, or 1 after an exception.
    static int mergeSubEdgesOfFaces(int count, IMeshFace* const* faces);
    // Interval count of the single loop of a face from the circle of equal
    // area; always 0.
    static int seedCircularFace(IMeshFace* face);
    // The same, under the name the host-patch marking uses.
    static void setRoundFaceLoopIntervals(IMeshFace* face);
    // The face's loop nodes in loop order with their (u,v); positions[k] is
    // the index of the node of entity k when it is a vertex, else -1.
    static int collectBoundaryNodes(IMeshFace* face, std::vector<INode*>& nodes, std::vector<double>& uv,
                                    int entityCount, IMeshGeometry* const* entities, int* positions);

    // ---- Box sides around mapped holes
    // Seeds the box sides of the box-with-hole sub-faces of a face cut by
    // the box decomposition from the last ring paved around each hole:
    // 0 (also when the face does not qualify), 1 without a triangle map or
    // sub-faces, 129 when the boundary could not be discretised, else the
    // seeding's code.
    static int buildBoundaryContourLoops(IMeshFace* face);
    // A two-loop box sub-face whose mapped hole has a box, an even positive
    // element count and is not clocked.
    static bool isBoxWithHoleCandidate(IMeshFace* subFace);
    // Node parameters of the sub-face's outer loop edges from the contour's
    // nodes projected onto each edge; all are cleared when the spacing along
    // an edge varies too much.  0, or 1 when the sub-face cannot be used.
    static int seedLoopFromContour(IMeshFace* subFace, CPassContourloop* contour);
    // Meshes the loop's edges and hands its nodes back as a contour loop
    // (sizes: the ring height): 0, 1 without nodes, 3 without a curve
    // mesher, 45 when an edge could not be meshed.
    static int loadLoopContour(IMeshFace* face, IMeshLoop* loop, CPassContourloop* contour);
};

#endif
