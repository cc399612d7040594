// The reference host's geometry: a small boundary model (vertices, straight
// and circular-arc edges, planar and cylindrical faces with outer and inner
// loops, volumes) with a facet tessellation, from which the vertex, edge,
// face and volume supports of a ReferenceHost answer every query.
//
// Ids: host ids of vertices start at 101, edges at 201, loops at 601, faces
// at 301, volumes at 401; user ids are the host id plus 5000.  Tessellation
// node ids start at 1 and are shared: a vertex has one node, an edge's facet
// points are its start vertex's node, its own interior nodes and its end
// vertex's node, and a face's facet nodes are the nodes of its edges plus
// its own interior nodes.  A cylinder side is cut open along its seam: its
// seam nodes appear twice, at u = 0 (the seam edge's nodes) and at
// u = 2 pi radius (the same points under their own ids).
#ifndef QOR_REFERENCE_GEOMETRY_H
#define QOR_REFERENCE_GEOMETRY_H

#include <array>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace qorhost {

struct ReferenceHost;

using Point3 = std::array<double, 3>;

class ReferenceGeometry {
public:
    static constexpr int kUserIdOffset = 5000;

    // Out of line: a test that makes, copies or moves one compiles none of
    // its containers' code.
    ReferenceGeometry();
    ReferenceGeometry(const ReferenceGeometry&);
    ReferenceGeometry(ReferenceGeometry&&) noexcept;
    ReferenceGeometry& operator=(const ReferenceGeometry&);
    ReferenceGeometry& operator=(ReferenceGeometry&&) noexcept;
    ~ReferenceGeometry();

    struct Vertex {
        int id = 0;
        int node = 0;
        Point3 p{};
    };

    struct Edge {
        int id = 0;
        int v[2] = {0, 0};
        bool arc = false;
        Point3 centre{};    // arc only
        Point3 normal{};    // arc only: the sweep turns about it
        double radius = 0.0;
        double sweep = 0.0;  // signed angle, radians
        int segments = 1;
        // Not an arc and not a line: the curve is its facet polyline,
        // parameters by arc length.
        bool polyline = false;
        std::vector<int> nodes;  // facet point node ids, start to end
        std::vector<Point3> points;
    };

    // One edge use of a loop: host edge id and sense (+1 or -1).
    using EdgeUse = std::pair<int, int>;
    using LoopSpec = std::vector<EdgeUse>;

    struct Loop {
        int id = 0;
        std::vector<int> edges;
        std::vector<int> senses;
    };

    struct Face {
        int id = 0;
        bool cylinder = false;
        // Plane: origin and in-plane axes; cylinder: base centre, axis,
        // seam direction (u = radius * angle from it, v = height).
        Point3 origin{}, axis1{}, axis2{};
        double radius = 0.0;
        // A cone's side (a cylinder whose radius changes along the axis):
        // the change of radius per unit of height; radius is then the mean
        // of its rims' radii, which u is measured by.
        double slope = 0.0;
        std::vector<Loop> loops;
        std::vector<int> nodes;
        std::vector<Point3> xyz;
        std::vector<std::array<double, 2>> uv;
        std::vector<Point3> normals;
        std::vector<std::array<int, 3>> facets;  // node ids
        // A planar face answered as periodic: cut open along a seam line
        // that its loop runs over twice (see addSeamedAnnulus).
        bool periodic = false;
    };

    struct Volume {
        int id = 0;
        std::vector<int> faces;
    };

    // A host that lies about its counts: a set entry replaces the count the
    // supports answer for every entity of that kind; the data they write
    // stays the model's.  For tests of the library's checks of host counts.
    struct CountLies {
        std::optional<int> numLoops;        // IFaceSupport::queryNumLoops
        std::optional<int> loopEdgeCount;   // IFaceSupport::queryLoopEdgeCount
        std::optional<int> numLoopEdges;    // IFaceSupport::queryNumLoopEdges
        std::optional<int> loopEdgesAnswer; // the count IFaceSupport::queryLoopEdges answers
        std::optional<int> numFaces;        // IVolumeSupport::queryNumFaces
        std::optional<int> numFacetPoints;  // IEdgeSupport::queryNumFacetPoints
        std::optional<int> numFacetNodes;   // queryNumFacetNodes, normal count of queryFacetMesh
        std::optional<int> numFacets;       // queryNumFacets, answer of queryFacetMesh
    };
    CountLies lies;

    // A host that lies about points: a set entry replaces what the supports
    // answer for that entity; the rest of the model, its edges' curves and
    // facet points included, stays as built.  For tests of the library's
    // checks of the host's geometry.
    struct PointLies {
        std::map<int, Point3> vertexAt;     // IVertexSupport::queryCoordinates writes this point
        std::set<int> vertexUnwritten;      // IVertexSupport::queryCoordinates writes nothing
        std::map<int, Point3> facetNodeAt;  // the (x, y, z) IFaceSupport::queryFacetNodes writes for this node id
        std::map<int, Point3> edgeFacetPointAt;  // the same in IEdgeSupport::queryFacetPoints
    };
    PointLies pointLies;
    // A host that lies about single edges (by edge id): its length, or its
    // points along the curve.  The other answers stay the model's.
    struct EdgeLie {
        // queryLength answers these in turn, over and over (one value: always
        // that one; {L, 2 L}: a length that alternates).  Empty: the model's.
        std::vector<double> lengths;
        bool pointFails = false;  // queryPointAtParameter answers -1, writes nothing
        bool pointNaN = false;    // queryPointAtParameter answers 0 with x not a number
        // queryPointAtParameter answers -1 for a parameter strictly between
        // these (a curve that fails only somewhere along it).
        double failFrom = 0.0, failTo = 0.0;
        mutable size_t lengthAnswers = 0;
    };
    std::map<int, EdgeLie> edgeLies;
    // A host that lies about a face's loops (by face id).
    struct LoopLie {
        int droppedEdge = 0;    // every loop answer of the face leaves this edge out
        int unknownLoopId = 0;  // queryLoopIds answers this id for the first (outer) loop
    };
    std::map<int, LoopLie> loopLies;

    // A host that keeps its facet (u,v) to itself: hasFacetParameters
    // answers false and queryFacetNodes writes no (u,v), so that the library
    // flattens the facets itself.
    bool withholdParameters = false;

    // Building.  Each answers the new host id.
    int addVertex(double x, double y, double z);
    // A straight edge split into `segments` facet segments.
    int addLine(int v0, int v1, int segments);
    // A circular arc from v0 about `centre`, turning by `sweep` radians about
    // `normal` (right hand); v1 must sit where the sweep ends (v1 == v0 for a
    // full circle).
    int addArc(int v0, int v1, const Point3& centre, const Point3& normal, double sweep,
               int segments);
    // An edge whose curve is the polyline from v0 through the given points
    // to v1 (v1 == v0 for a closed edge), each point a facet point.
    int addPolyline(int v0, int v1, const std::vector<Point3>& interior);
    // A planar face: the first loop is the outer one (counter-clockwise
    // about the face normal), the others are holes.
    int addPlanarFace(const std::vector<LoopSpec>& loops);
    // The side of a cylinder about the z axis through (cx, cy), from z0 to
    // z0 + height: two full-circle edges and a seam line at angle 0; the
    // loop is {bottom +1, seam +1, top -1, seam -1}; `around` and `up` facet
    // segments.  Answers the face id; the edges are found through the face.
    // The facets are cut open along the seam (the far side has points of its
    // own) unless `closedTessellation`, where they close around it.
    // With `bottomArc` the side stands on that full-circle edge (a rim of
    // the side below, of `around` segments), starting at its vertex.
    int addCylinderSide(double cx, double cy, double z0, double radius, double height, int around,
                        int up, bool closedTessellation = false, int bottomArc = 0);
    // The side of a truncated cone about the z axis through (cx, cy): a
    // cylinder side (as above, facets cut open along the seam) whose radius
    // runs from `bottomRadius` at z0 to `topRadius` at z0 + height; (u, v)
    // = (mean radius * angle, height above z0).  Answers the face id.
    int addConeSide(double cx, double cy, double z0, double bottomRadius, double topRadius, double height,
                    int around, int up, int bottomArc = 0);
    // The same side with its seam cut into two coincident edges, the second
    // running from the top vertex down: the loop is {bottom +1, seam +1,
    // top -1, second seam +1} and holds no edge twice.  Its facets stay
    // those of the plain side; for tests of loops, not of loading.
    int addCylinderSideWithCutSeam(double cx, double cy, double z0, double radius, double height,
                                   int around, int up);
    // A patch of a cylinder's side about the z axis through (cx, cy): the
    // angles a0 to a1 (radians, a0 < a1 < a0 + 2 pi) from z0 to z0 + height,
    // bounded by the bottom arc, the straight side at a1, the top arc and the
    // side at a0 (four vertices); (u, v) = (radius (angle - a0), height
    // above z0), as on a cylinder side.  Answers the face id.
    int addCylinderPatch(double cx, double cy, double z0, double radius, double height, double a0, double a1,
                         int around, int up);
    // The same patch on existing edges: the bottom arc (a0 to a1), the
    // straight side at a1 (upwards), the top arc (a0 to a1) and the side at
    // a0 (upwards); the grid follows their facet points.
    int addCylinderPatchOnEdges(int bottom, int right, int top, int left, double cx, double cy, double z0,
                                double radius, double height, double a0, double a1);
    int addVolume(const std::vector<int>& faces);
    // Scales the whole model about the origin: points, radii, plane origins
    // and facet (u, v) alike, so that a model meshes at any scale.
    void scaleBy(double factor);

    // A copy of the model with every length multiplied by `factor` (about
    // the origin): points, arc centres and radii, facet (u, v).  For models
    // at scales far from 1.
    ReferenceGeometry scaled(double factor) const;
    // A copy whose faces answer their facet (u, v) multiplied by `factor`,
    // every length in space unchanged: a host whose parameter plane is not
    // in model units.
    ReferenceGeometry withParametersScaled(double factor) const;

    // Sets the vertex, edge, face and volume operations of the host to
    // answer from this model (the model must outlive the host's use).
    void install(ReferenceHost& host) const;

    // Prepared models.
    static ReferenceGeometry unitSquare();                 // one face, 1 x 1
    static ReferenceGeometry squarePlateWithSquareHole();  // 10 x 10, hole 4 x 4
    // `count` such plates side by side in z = 0, the k-th from x = 20k
    // (faces in order, no entity shared).
    static ReferenceGeometry squarePlatesWithSquareHoles(int count);
    // The same plate (face 301: edges 201 to 204 from (0, 0) counter-
    // clockwise, the hole 205 to 208) and beside it, apart, the 2 x 2 square
    // from (12, 0) (face 302, edges 209 to 212).
    static ReferenceGeometry squarePlateWithSquareHoleAndSquare();
    // Three rectangles on the line (0,0,0) (2,0,0): the 2 x 3 face in z = 0
    // first, then one above and one below it (the line is used three times).
    static ReferenceGeometry threeFacesOnOneLine();
    static ReferenceGeometry plateWithCircularHole();      // 10 x 10, hole radius 2
    // A 25 x 20 plate with twenty circular holes of radius 1 on a 5 x 4 grid,
    // centres 5 apart from (2.5, 2.5).
    static ReferenceGeometry plateWithTwentyHoles();
    // A regular hexagon of circumradius 5 centred at (5, 5), corners at 0, 60,
    // ... 300 degrees, with a centred circular hole of radius 2.
    static ReferenceGeometry hexagonalPlateWithCircularHole();
    // A full annulus centred at (5, 5): outer radius 5, hole radius 2, each
    // loop one closed arc.
    static ReferenceGeometry fullAnnulus();
    // A disc of radius 5 centred at (5, 5), its loop one closed arc.
    static ReferenceGeometry roundDisc();
    // A slot (a long strip with round ends): the lines (0,0)-(10,0) and
    // (10,2)-(0,2) joined by half circles of radius 1 about (10,1) and (0,1).
    static ReferenceGeometry roundEndedSlot();
    // A stadium (the lines (4,0)-(8,0) and (8,8)-(4,8) joined by half
    // circles of radius 4 about (8,4) and (4,4)) with a centred circular
    // hole of radius 1.5: two loops without a corner, neither a circle.
    static ReferenceGeometry stadiumWithCircularHole();
    static ReferenceGeometry lShapedPlate();               // 2 x 2 less 1 x 1
    // A 20 x 10 plate with two 4 x 4 square holes, from (3, 3) and (13, 3).
    static ReferenceGeometry plateWithTwoSquareHoles();
    // A quarter annulus in z = 0 about the origin, radii 1 and 2, from the
    // x axis to the y axis: the line (1,0)-(2,0), the outer arc, the line
    // (0,2)-(0,1) and the inner arc back to (1,0).
    static ReferenceGeometry quarterAnnulus();
    static ReferenceGeometry cylinderSide();               // radius 1, height 2
    // A seamed truncated cone's side about the z axis (face 301): its
    // bottom rim of radius `bottomRadius` at z = 0, its top rim of radius
    // `topRadius` at z = `height`; 32 facet segments round, 4 up.
    static ReferenceGeometry coneSide(double bottomRadius, double topRadius, double height);
    static ReferenceGeometry cylinderSideClosedFacets();   // the same, facets closed around the seam
    // `count` cylinder sides (radius 1, height 2 each) stacked along z, each
    // standing on the top rim of the one below (faces 301, 302, ...).
    static ReferenceGeometry stackedCylinderSides(int count);
    static ReferenceGeometry boxVolume();                  // 2 x 3 x 4 box
    // A closed cylinder about the z axis, radius 1, height 2 (volume 401):
    // two half sides (faces 301 and 302, angles 0 to pi and pi to 2 pi,
    // sharing their straight sides at angles 0 and pi), the bottom disc
    // (303) and the top disc (304), each bounded by the two half arcs.
    static ReferenceGeometry cylinderVolume();
    // The same box with only some of its faces, for repair volumes: the
    // faces made are those chosen, in the box's order (z = 0, the sweep
    // source; z = 4, the target; then the walls y = 0, y = 3, x = 0, x = 2);
    // every vertex and edge of the box is made, and one volume (401) over
    // the faces made.
    static ReferenceGeometry boxVolumeWith(bool source, bool target, bool walls);
    // The same with each face chosen in that order (source, target, the
    // walls y = 0, y = 3, x = 0, x = 2): a box with only some of its walls.
    static ReferenceGeometry boxVolumeWithFaces(const std::array<bool, 6>& chosen);
    static ReferenceGeometry boxSourceAndTargetOnly() { return boxVolumeWith(true, true, false); }
    static ReferenceGeometry boxSourceAndWalls() { return boxVolumeWith(true, false, true); }
    static ReferenceGeometry boxWallsOnly() { return boxVolumeWith(false, false, true); }
    // One planar face bounded by the polygon through the corners (counter-
    // clockwise), every side a straight edge of `segments` facet segments.
    static ReferenceGeometry planarPolygon(const std::vector<std::array<double, 2>>& corners, int segments);
    // `count` separate unit squares in z = 0, the k-th from x = 2k, each
    // side a straight edge of `segments` facet segments (faces in order).
    static ReferenceGeometry separateUnitSquares(int count, int segments);
    // A 12 x 12 square (edges 201 to 204 from (0, 0) counter-clockwise, six
    // facet segments each, face 301), the face of the weld-row fixtures
    // (ReferenceMeshAttributes::addWeldRow puts a row on an edge).
    static ReferenceGeometry weldRowSquare();

    // A 4 x 4 plate over two squares that meet at their corner (2, 2): one
    // loop of eight edges that touches itself there.
    static ReferenceGeometry touchingLoopPlate();
    // A 4 x 4 square with a slit from the middle of its top side down to its
    // centre: the loop runs down the slit edge and back up it.
    static ReferenceGeometry slitSquare();
    // A 4 x 4 square whose hole, a diamond over (2, 0), (3, 1), (2, 2) and
    // (1, 1), touches the outer loop at the vertex (2, 0) of its bottom side.
    static ReferenceGeometry touchingHoleSquare();
    // Two 2 x 1 rectangles side by side over their common edge x = 2: face
    // 301 (edges 201 bottom, 202 the common edge, 203 top, 204 left) and
    // face 302 (205 bottom, 206 right, 207 top, the common edge reversed).
    static ReferenceGeometry rectanglesOnACommonEdge();
    // Planar faces in z = 0 over the given points: each face is a cycle of
    // point indices (counter-clockwise), every side a straight edge of
    // `segments` facet segments, made once and shared by the faces that run
    // along it (faces and edges in order of first use).
    static ReferenceGeometry planarFaceSet(const std::vector<std::array<double, 2>>& points,
                                           const std::vector<std::vector<int>>& faces, int segments);

    // The model.
    const std::vector<Vertex>& vertices() const { return m_zVertices; }
    const std::vector<Edge>& edges() const { return m_zEdges; }
    const std::vector<Face>& faces() const { return m_zFaces; }
    const std::vector<Volume>& volumes() const { return m_zVolumes; }
    const Vertex* vertex(int id) const;
    const Edge* edge(int id) const;
    const Face* face(int id) const;
    const Volume* volume(int id) const;
    // Coordinates of a tessellation node, or null.
    const Point3* node(int nodeId) const;

    // Host answers, as the supports give them.  Unknown ids answer -1 for
    // counts and statuses (0 for user ids) and write nothing.
    int vertexUserId(int id) const;
    void vertexCoordinates(int id, double* xyz) const;

    int edgeUserId(int id) const;
    int edgeEndVertices(int id, int* vertexIds) const;
    double edgeLength(int id) const;
    int edgePointAtParameter(int id, double t, double* xyz) const;
    int edgeParameterAtPoint(int id, const double* xyz, double* t) const;
    int edgeCurvatureVector(int id, double t, double* vector) const;
    int edgeRadiusOfCurvature(int id, double t, double* radius) const;
    int edgeNumFacetPoints(int id) const;
    int edgeFacetPoints(int id, int* ids, double* xyz) const;
    int edgeFacetParameters(int id, double* t) const;
    int edgeFacetRadii(int id, double* radii) const;
    double edgeFacetTolerance(int id) const;
    int edgeType(int id) const;  // 0 straight, 1 arc

    int faceUserId(int id) const;
    bool facePeriodic(int id) const;
    int faceNumLoops(int id) const;
    int faceLoopIds(int id, int* loopIds) const;
    int faceLoopEdgeCount(int id, int loopId) const;
    int faceLoopEdges(int id, int loopId, int* edgeIds, int* senses) const;
    int faceNumLoopEdges(int id) const;
    int faceAllLoopEdges(int id, int* edgeIds) const;
    int faceSurfaceType(int id) const;  // 1: evaluable through its parameters
    int faceNumFacetNodes(int id) const;
    int faceFacetNodes(int id, int* ids, double* xyz, double* uv, double* vectors) const;
    int faceNumFacets(int id) const;
    int faceFacets(int id, int* facets) const;
    // Facets as 0-based positions into the node list; answers the facet count.
    // Facets as node ids; one normal per facet node, the corner labels
    // naming the corner node's normal.
    int faceFacetMesh(int id, int* facets, int* labels, int* normalCount, double* normals) const;
    // Principal curvatures per facet node (1 / radius and 0 on a cylinder,
    // 0 and 0 on a plane); the ids are the facet node ids less one.
    int faceFacetNodeCurvatures(int id, int* ids, double* a, double* b, double* k1, double* k2,
                                double* d1, double* d2) const;

    int volumeUserId(int id) const;
    int volumeNumFaces(int id) const;
    int volumeFaceIds(int id, int* faceIds) const;

    // Sum of the facet triangle areas of a face (0 for an unknown face).
    double facetArea(int id) const;

    // A planar rectangle with corners origin, origin + a, origin + a + b,
    // origin + b (a and b perpendicular), its sides straight edges of `nu`
    // and `nv` facet segments; the facets cover a grid whose interior
    // nodes are shifted off the grid lines in the plane.  The loop runs
    // counter-clockwise about a x b.  Answers the face id.
    int addPlanarGridFace(const Point3& origin, const Point3& a, const Point3& b, int nu, int nv);
    // A developable sheet that is no cylinder: an S-shaped section in the
    // x-z plane (from the origin along +x, an arc of radius r1 turning up
    // by `angle`, then an arc of radius r2 turning back by `angle`) swept
    // along y by `width`.  Each arc has `segments` facet segments, the
    // sweep `rows`; the facet nodes lie on the ruling lines, so the facet
    // surface unfolds into the plane without stretching.  Edges: the two
    // section arcs at y = 0 and at y = width and the straight end rulings.
    // The host answers plane curvatures for it (0 and 0).
    int addSCurveSheet(double r1, double r2, double angle, double width, int segments, int rows);
    static ReferenceGeometry planarGridPlate();  // 4 x 3 rectangle in a tilted plane, interior facet nodes
    static ReferenceGeometry sCurveSheet();      // radii 2 and 1, 60 degrees each, width 3

    // A full annulus in the plane z = `z` about the z axis, between the
    // full-circle edges `outerArc` and `innerArc` (counter-clockwise about
    // +z, each starting on the straight `seam` edge that runs from the inner
    // to the outer circle at angle 0).  The loop runs over the seam twice:
    // facing up {outer +1, seam -1, inner -1, seam +1}, facing down the
    // reverse.  The facets are a polar grid cut open along the seam (the far
    // side has points of its own); (u, v) is (r, mean radius x angle) facing
    // up, the two swapped facing down.  Periodic; answers the face id.
    int addSeamedAnnulus(int outerArc, int innerArc, int seam, double z, bool facingUp);
    // A tube about the z axis from z = 0 to `height` (volume 401): the
    // bottom annulus (301, the sweep source, facing down), the outer side
    // (302), the inner side (303, its loop and facets reversed so that it
    // faces the axis) and the top annulus (304, facing up).  Each annulus
    // and each side runs over a seam edge twice; `around` facet segments
    // round, `across` along the annuli's seams, `up` along the sides'.
    static ReferenceGeometry tubeVolume(double inner = 1.5, double outer = 2.0, double height = 2.0, int around = 32,
                                        int across = 4, int up = 4);
    // The box of boxVolume with its corner (2, 0, 4) moved to (2 + lean,
    // 0, 4) and without the wall x = 2, which that corner would bend out of
    // its plane: faces 301 (z = 0, the sweep source), 302 (the target), 303
    // (y = 0), 304 (y = 3) and 305 (x = 0), the edges numbered as in
    // boxVolume, one volume (401) over the five faces.
    static ReferenceGeometry leaningBoxWithoutWall(double lean);

private:
    Point3 arcPoint(const Edge& e, double t) const;
    int droppedLoopEdge(int faceId) const;
    void tessellatePlanar(Face& f) const;
    int newNode(const Point3& p);
    // A cylinder's or a truncated cone's side (see addCylinderSide).
    int addRevolvedSide(double cx, double cy, double z0, double bottomRadius, double topRadius, double height,
                        int around, int up, bool closedTessellation, int bottomArc);

    std::vector<Vertex> m_zVertices;
    std::vector<Edge> m_zEdges;
    std::vector<Face> m_zFaces;
    std::vector<Volume> m_zVolumes;
    std::vector<Point3> m_zNodes;  // by node id - 1
    int m_iNextLoopId = 601;
};

// A face's facet lists flattened into the arrays a triangle map is built
// from: node ids, (x, y, z) and (u, v) per node, triangles as node ids.
struct FaceArrays {
    std::vector<int> ids;
    std::vector<double> xyz, uv;
    std::vector<int> tris;
    int numNodes() const { return static_cast<int>(ids.size()); }
    int numTriangles() const { return static_cast<int>(tris.size() / 3); }
};
FaceArrays arraysOf(const ReferenceGeometry::Face& f);

}  // namespace qorhost

#endif
