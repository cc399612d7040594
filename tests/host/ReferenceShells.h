/* Reference shells for the shell-thickening job, as a host hands them over:
 * node ids, coordinates (x, y, z per node), triangles (three node ids each)
 * and quadrilaterals (four node ids each); plus checks a host runs over the
 * closed surface it reads back.  Usable from C (qorhostC...) and C++.
 *
 * Shells by name (all ids from 1 unless said otherwise; "normal" is the
 * right-hand normal of the node order):
 *  "Plate4x2Quads"        [0,4] x [0,2] in z = 0, 8 unit quadrilaterals,
 *                         15 nodes, normal +z; area 8.
 *  "Plate4x2Triangles"    the same nodes, every cell split along its
 *                         diagonal (i,j)-(i+1,j+1): 16 triangles.
 *  "Plate4x2Mixed"        the same cells, those with i + j even as
 *                         quadrilaterals (4), the others as two triangles
 *                         (8); node ids 10, 20, ... 150 (not from 1).
 *  "PlateWithSquareHole"  [0,4] x [0,4] in z = 0 without the cells of
 *                         [1,3] x [1,3]: 12 unit quadrilaterals, 24 nodes (the
 *                         unused centre node is left out, so ids have a
 *                         gap), normal +z; area 12.
 *  "RightAngleFold"       two unit quadrilaterals on the fold edge x = z = 0,
 *                         y in [0,1]: one in z = 0 (normal +z), one in x = 0
 *                         (normal +x), consistently oriented; 6 nodes, area 2.
 *  "CoincidentOppositeTriangles"  one triangle (0,0,0) (1,0,0) (0,1,0) given
 *                         twice over the same three nodes, in opposite
 *                         orders; area 1 (counted twice).
 *  "ThreeSheetsOnChain"   an open chain of 3 edges on the x axis (nodes 1 to
 *                         4 at x = 0..3) shared by three sheets of unit
 *                         quadrilaterals leaving it 120 degrees apart, along
 *                         (0,1,0), (0,-1/2,s) and (0,-1/2,-s) with
 *                         s = sqrt(3)/2; the first sheet is two strips wide
 *                         (6 quadrilaterals), the other two one strip (3
 *                         each); each sheet's normal is x cross its
 *                         direction; 20 nodes.
 *  "TJunction"            "Plate4x2Quads" with a 4 x 1 fin of unit
 *                         quadrilaterals standing on its middle line y = 1,
 *                         z in [0,1], fin normal -y; 20 nodes, 12
 *                         quadrilaterals.  At thickness t the union of the
 *                         slabs holds 8t + 4t(1 - t/2).
 *  "FourSheetsOnLine"     four sheets of 4 x 1 unit quadrilaterals meeting on
 *                         the line y = z = 0, x in [0,4], leaving it along
 *                         +y, -y, +z and -z; the y sheets have normal +z, the
 *                         z sheets normal -y; 25 nodes, 16 quadrilaterals.
 *                         Union of the slabs at t: 16t - 4t^2.
 *  "CrossingFins"         [0,4] x [0,4] in z = 0 (16 unit quadrilaterals,
 *                         normal +z) with two fins of height 1 on the lines
 *                         y = 2 (normal -y) and x = 2 (normal +x), 4 unit
 *                         quadrilaterals each, crossing on the vertical edge
 *                         over (2,2,0); 34 nodes, 24 quadrilaterals.
 *  "CornerTouchingSheets" two 2 x 2 sheets of unit quadrilaterals in z = 0,
 *                         [0,2]^2 and [2,4]^2, normal +z, sharing only the
 *                         node (2,2,0) (id 9 of the first sheet's nodes); 17
 *                         nodes, 8 quadrilaterals.
 *  "ShallowFinJunction"   "TJunction" with its fin leaning over the +y half
 *                         of the plate at 3 degrees and sheared along x by
 *                         0.3 (fin top nodes at (x + 0.3, 1 + cos 3deg,
 *                         sin 3deg)): at thickness 0.1 the fin's slab runs
 *                         into the plate's, and at the two ends of the
 *                         junction line the fin's end walls pass through the
 *                         plate's top (not in one plane with the plate's end
 *                         walls), so the merged neighbourhood of those
 *                         junction nodes crosses itself. */
#ifndef QOR_REFERENCE_SHELLS_H
#define QOR_REFERENCE_SHELLS_H

#ifdef __cplusplus
extern "C" {
#endif

/* Sizes of the named shell: sets the three counts, answers 0, or -1 for an
 * unknown name. */
int qorhostCShellSize(const char* name, int* nodeCount, int* triangleCount, int* quadrilateralCount);
/* Writes the named shell into arrays of the sizes qorhostCShellSize gives
 * (node ids, 3 doubles a node, 3 ids a triangle, 4 a quadrilateral; an array
 * may be null when its count is 0); answers the node count, or -1 for an
 * unknown name. */
int qorhostCShell(const char* name, int* nodeIds, double* xyz, int* triangles, int* quadrilaterals);

/* The number of element edges (pairs of node ids, either order) that are not
 * used by exactly two elements in opposite directions; an edge from a node to
 * itself counts too.  0 for a closed, consistently oriented surface. */
int qorhostCEdgeUseFaults(int triangleCount, const int* triangles, int quadrilateralCount,
                          const int* quadrilaterals);
/* The volume that the elements enclose, positive when their normals point
 * outwards (a quadrilateral counts as the mean of its two splits into
 * triangles).  NaN when an element names an id that is not in nodeIds. */
double qorhostCEnclosedVolume(int nodeCount, const int* nodeIds, const double* xyz, int triangleCount,
                              const int* triangles, int quadrilateralCount, const int* quadrilaterals);
/* The summed area of the elements (quadrilaterals as the mean of their two
 * splits); NaN when an element names an unknown id. */
double qorhostCSurfaceArea(int nodeCount, const int* nodeIds, const double* xyz, int triangleCount,
                           const int* triangles, int quadrilateralCount, const int* quadrilaterals);
/* The number of the nodeCount points of xyz that lie within eps (on every
 * axis) of one of the pointCount points of points. */
int qorhostCNodesAt(int nodeCount, const double* xyz, int pointCount, const double* points, double eps);

#ifdef __cplusplus
}

#include <string>
#include <vector>

namespace qorhost {

// A shell as the host holds it; also the form of a result read back through
// the queries (ids, coordinates, triangles, quadrilaterals).
struct ReferenceShell {
    std::vector<int> nodeIds;
    std::vector<double> xyz;
    std::vector<int> triangles;
    std::vector<int> quadrilaterals;

    int numNodes() const { return static_cast<int>(nodeIds.size()); }
    int numTriangles() const { return static_cast<int>(triangles.size() / 3); }
    int numQuadrilaterals() const { return static_cast<int>(quadrilaterals.size() / 4); }
    // Pointers for the job's and the driver's arguments (null when empty).
    int* idData() { return nodeIds.empty() ? nullptr : nodeIds.data(); }
    double* xyzData() { return xyz.empty() ? nullptr : xyz.data(); }
    int* triangleData() { return triangles.empty() ? nullptr : triangles.data(); }
    int* quadrilateralData() { return quadrilaterals.empty() ? nullptr : quadrilaterals.data(); }
    // Position of the node with this id (null when unknown).
    const double* position(int id) const;

    // Every coordinate multiplied by factor.
    ReferenceShell scaled(double factor) const;

    enum class Cells { Quadrilaterals, Triangles, Mixed };
    // An nx x ny plate of unit cells in z = 0, node (i, j) with id
    // j * (nx + 1) + i + 1 (firstId and idStep change the numbering), normal +z.
    static ReferenceShell plate(int nx, int ny, Cells cells, int firstId = 1, int idStep = 1);
    static ReferenceShell plateWithSquareHole();
    static ReferenceShell rightAngleFold();
    static ReferenceShell coincidentOppositeTriangles();
    // Three sheets on an open chain of chainEdges edges (see the list above);
    // the first sheet is widest strips wide, the others one strip.
    static ReferenceShell threeSheetsOnChain(int chainEdges = 3, int widest = 2);
    static ReferenceShell tJunction();
    static ReferenceShell fourSheetsOnLine();
    static ReferenceShell crossingFins();
    static ReferenceShell cornerTouchingSheets();
    // The T-junction's fin leaning over the plate at this angle (degrees),
    // its top nodes shifted by shear along x.
    static ReferenceShell shallowFinJunction(double degrees = 3.0, double shear = 0.3);
    // The surface of the cube [0, side]^3 of cells x cells x cells squares a
    // face (split along a diagonal into two triangles when asked), normals
    // outward.
    static ReferenceShell cubeSurface(double side = 2.0, int cells = 2, Cells kind = Cells::Quadrilaterals);
    // A closed strip of segments quadrilaterals around the circle of radius
    // 2 in z = 0, width 0.5, whose direction across turns by halfTwists
    // half turns on the way round (0: the flat ring 1.75 <= r <= 2.25).
    // With an odd count it cannot be oriented: at the seam both
    // quadrilaterals run the edge across the strip the same way.
    static ReferenceShell twistedStrip(int segments = 12, int halfTwists = 1);
    // "Plate4x2Quads" (or its triangles, plateCells) with a fin of height 1
    // on the middle line y = 1 over x in [from, to], of unit quadrilaterals
    // (or each split into two triangles, finCells), fin normal -y.  At
    // thickness t the union of the slabs holds
    // 8t + (to - from) t (1 - t/2).
    static ReferenceShell plateWithShortFin(Cells plateCells, Cells finCells, int from, int to);
    // The shell of qorhostCShell; an empty shell for an unknown name.
    static ReferenceShell named(const std::string& name);
    // The names qorhostCShell knows, in the order of the list above.
    static std::vector<std::string> names();
};

// The checks of the C functions over a shell (or a result read back).
int edgeUseFaults(const ReferenceShell& shell);
double enclosedVolume(const ReferenceShell& shell);
double surfaceArea(const ReferenceShell& shell);
// Nodes of result within eps of a node of shell.
int nodesAt(const ReferenceShell& result, const ReferenceShell& shell, double eps);

}  // namespace qorhost

#endif

#endif
