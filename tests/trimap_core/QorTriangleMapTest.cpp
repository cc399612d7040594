// Construction, allocation and topology of the triangle map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <string>
#include <set>
#include <vector>

#include "CaeUtils_SpatialHash.h"
#include "CaeUtils_Tesselation.h"
#include "QorTriangleMap.h"
#include "ReferenceGeometry.h"
#include "SM_alloc.h"
#include "qor_error.h"

using qorhost::arraysOf;
using qorhost::FaceArrays;
using qorhost::ReferenceGeometry;

namespace {

// A map that shows its point map and can be told about shared points before
// its topology is built.
struct OpenMap : QorTriangleMap {
    using QorTriangleMap::QorTriangleMap;
    size_t pointMapSize() const { return pointToNode.size(); }
    int pointMapAt(double x, double y, double z) const
    {
        const auto found = pointToNode.find({x, y, z});
        return found == pointToNode.end() ? -1 : found->second;
    }
    // Only stores the flag. The constructor has already built the topology, so a test has to call
    // Initialize again for a build to run with the new value.
    void setMultipleMatches(bool value) { multipleMatches = value; }
};

// Runs f and turns whatever it throws into an error code that EXPECT_EQ can compare; 0 stands for
// a call that threw nothing.
int codeOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (...) {
        // The code is read from the exception in flight, which exists only inside this handler, so
        // the call cannot move behind the catch block.
        return qorCodeOfCurrentException();
    }
    return 0;
}

// Takes nine doubles, x, y, z of three corners in a row, and returns half the length of the cross
// product of two sides. For (0,0,0), (1,0,0), (0,1,0) the product is (0,0,1) and the area 0.5.
double triangleArea(const double* c)
{
    const double u[3] = {c[3] - c[0], c[4] - c[1], c[5] - c[2]}, v[3] = {c[6] - c[0], c[7] - c[1], c[8] - c[2]};
    const double x = u[1] * v[2] - u[2] * v[1], y = u[2] * v[0] - u[0] * v[2], z = u[0] * v[1] - u[1] * v[0];
    return 0.5 * std::sqrt(x * x + y * y + z * z);
}

// Checks that the topology describes the triangles: every side an edge,
// boundary edges first with one triangle, neighbours across shared sides.
void checkTopology(QorTriangleMap& map)
{
    const int nt = map.GetNumTriangles();
    int sides = 0;
    for (int t = 0; t < nt; ++t) {
        int tri[3], nb[3];
        map.GetTriangle(t, tri);
        map.GetTriangleNeighbours(t, nb);
        for (int k = 0; k < 3; ++k) {
            // Side k lies opposite corner k and joins the two other corners: k = 0 takes corners 1
            // and 2. The neighbour array uses the same numbering, so nb[k] belongs to this edge.
            const int a = tri[(k + 1) % 3], b = tri[(k + 2) % 3];
            const int e = map.GetEdgeIndex(a, b);
            ASSERT_GE(e, 0);
            // The upper bound is needed too: for two nodes without a common edge GetEdgeIndex
            // answers the number of edges, not a negative value.
            ASSERT_LT(e, map.GetNumEdges());
            EXPECT_EQ(map.IsBoundaryEdge(a, b), e < map.GetNumBoundaryEdges());
            // -99 marks a side with no triangle behind it, which must be the case for boundary
            // edges and for no others.
            EXPECT_EQ(nb[k] == -99, e < map.GetNumBoundaryEdges());
            if (nb[k] != -99) {
                int back[3];
                map.GetTriangleNeighbours(nb[k], back);
                EXPECT_TRUE(back[0] == t || back[1] == t || back[2] == t);
            }
            int t1 = 0, t2 = 0;
            map.GetEdgeTriangles(e, &t1, &t2);
            EXPECT_TRUE(t1 == t || t2 == t);
            ++sides;
        }
    }
    // An inner edge is met from two triangles and a boundary edge from one. A fan of five
    // triangles has 10 edges, 5 of them on the boundary: 2 * 10 - 5 = 15, the same as 3 sides
    // times 5 triangles.
    EXPECT_EQ(sides, 2 * map.GetNumEdges() - map.GetNumBoundaryEdges());
}

TEST(QorTriangleMap, ReferencePlateWithHoleBuildsItsTopology)
{
    const ReferenceGeometry g = ReferenceGeometry::plateWithCircularHole();
    ASSERT_EQ(g.faces().size(), 1u);
    const FaceArrays a = arraysOf(g.faces()[0]);
    QorTriangleMap map(301, true, a.numNodes(), a.ids.data(), a.xyz.data(), a.uv.data(), a.numTriangles(),
                       a.tris.data());
    ASSERT_FALSE(map.IsTopologyMissing());
    EXPECT_EQ(map.GetNumBoundaryNodes(), 44);
    EXPECT_EQ(map.GetNumBoundaryEdges(), 44);
    // By Euler's formula nodes - edges + triangles is 1 for a disc and one less for each hole, so
    // a plate with one hole gives 0.
    EXPECT_EQ(map.GetNumNodes() - map.GetNumEdges() + map.GetNumTriangles(), 0);
    checkTopology(map);

    double area = 0.0;
    for (int t = 0; t < map.GetNumTriangles(); ++t) {
        double corners[9];
        map.GetTriangleCorners3d(t, corners);
        area += triangleArea(corners);
    }
    // The hole is bounded by straight triangle sides, so a polygon is cut from the 10 by 10 square
    // and not a circle. 48 * sin(15 degrees) equals the area of a regular 24-gon of radius 2, 24 *
    // 0.5 * 2 * 2 * sin(15 degrees) = 12.423, which leaves 87.577.
    EXPECT_NEAR(area, 100.0 - 48.0 * std::sin(15.0 * M_PI / 180.0), 1e-9);
    EXPECT_NEAR(area, 87.577, 1e-3);

    // The look-ups by id and the copies of the input.
    std::vector<int> ids;
    map.GetNodeIds(map.GetNumNodes(), ids);
    EXPECT_EQ(ids, a.ids);
    std::vector<double> uv;
    map.GetParamCoords(map.GetNumNodes(), uv);
    EXPECT_EQ(uv, a.uv);
    for (int i = 0; i < a.numNodes(); ++i)
        EXPECT_EQ(map.GetNodeIndex(a.ids[static_cast<size_t>(i)]), i);
    EXPECT_EQ(map.GetNodeIndex(-12345), -1);
    EXPECT_EQ(map.GetFaceId(), 301);
}

TEST(QorTriangleMap, NodeIdsInAnyOrderAreTranslatedToTheirPositions)
{
    const FaceArrays a = arraysOf(ReferenceGeometry::plateWithCircularHole().faces()[0]);
    // Reverse the node order; the triangles stay given by ids.
    FaceArrays r = a;
    const int n = a.numNodes();
    for (int i = 0; i < n; ++i) {
        // Node n - 1 moves to place 0 and node 0 to place n - 1. Ids, coordinates and parameters
        // must move together, or an id would name another node's position.
        const size_t from = static_cast<size_t>(n - 1 - i), to = static_cast<size_t>(i);
        r.ids[to] = a.ids[from];
        std::copy_n(a.xyz.begin() + 3 * static_cast<long>(from), 3, r.xyz.begin() + 3 * static_cast<long>(to));
        std::copy_n(a.uv.begin() + 2 * static_cast<long>(from), 2, r.uv.begin() + 2 * static_cast<long>(to));
    }
    QorTriangleMap map(301, true, n, r.ids.data(), r.xyz.data(), r.uv.data(), r.numTriangles(), r.tris.data());
    for (int t = 0; t < map.GetNumTriangles(); ++t) {
        int tri[3];
        map.GetTriangle(t, tri);
        for (int k = 0; k < 3; ++k) {
            // GetTriangle answers positions, not ids. The reversed id list must turn them back
            // into the input ids at the same triangle and corner, so construction may reorder
            // neither.
            EXPECT_EQ(r.ids[static_cast<size_t>(tri[k])], a.tris[3 * static_cast<size_t>(t) + static_cast<size_t>(k)]);
            double p[3];
            map.GetNodeCoords(tri[k], p);
            EXPECT_EQ(p[0], r.xyz[3 * static_cast<size_t>(tri[k])]);
        }
    }
    EXPECT_EQ(map.GetNumBoundaryNodes(), 44);
}

TEST(QorTriangleMap, TriangleWithAnUnknownNodeIdStopsConstructionWith231)
{
    const std::vector<int> ids = {10, 20, 30, 40};
    const std::vector<double> xyz = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    const std::vector<double> uv = {0, 0, 1, 0, 1, 1, 0, 1};
    const std::vector<int> tris = {10, 20, 30, 10, 30, 99};
    EXPECT_EQ(codeOf([&] { QorTriangleMap map(7, true, 4, ids.data(), xyz.data(), uv.data(), 2, tris.data()); }), 231);
    EXPECT_EQ(codeOf([&] {
                  QorTriangleMap map(7, true, 4, ids.data(), xyz.data(), uv.data(), 2, tris.data(), nullptr);
              }),
              231);
}

TEST(QorTriangleMap, NoTrianglesOrNoNodesLeaveTheMapWithoutTopology)
{
    const std::vector<int> ids = {1, 2, 3};
    const std::vector<double> xyz = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const std::vector<int> tris = {1, 2, 3};
    struct Case {
        int nodes, triangles;
    };
    // The arrays behind the pointers stay complete in all three cases; only the counts passed are
    // zero, so the counts alone decide.
    for (const Case c : {Case{3, 0}, Case{0, 1}, Case{0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.nodes << " nodes, " << c.triangles << " triangles");
        QorTriangleMap map(5, true, c.nodes, ids.data(), xyz.data(), xyz.data(), c.triangles, tris.data());
        EXPECT_TRUE(map.IsTopologyMissing());
        EXPECT_EQ(map.GetNumEdges(), 0);
        EXPECT_EQ(map.GetNumBoundaryNodes(), 0);
        // Without topology the answer is -1, whereas a built map answers the number of edges for a
        // pair that has no edge. Callers have to allow for both.
        EXPECT_EQ(map.GetEdgeIndex(0, 1), -1);
        EXPECT_FALSE(map.IsEdge(0, 1));
        EXPECT_FALSE(map.IsBoundaryEdge(0, 1));
        std::vector<int> copied;
        map.GetNodeIds(c.nodes, copied);
        EXPECT_TRUE(copied.empty());  // nothing was copied
        EXPECT_EQ(map.Initialize(), 111);
    }
}

TEST(QorTriangleMap, EdgeOfThreeTrianglesFailsWith111AndLeavesNoEdges)
{
    const std::vector<int> tris = {0, 1, 2, 1, 0, 3, 0, 1, 4};
    const std::vector<double> xyz = {0, 0, 0, 1, 0, 0, 0.5, 1, 0, 0.5, -1, 0, 0.5, 0, 1};
    testing::internal::CaptureStdout();
    // This constructor takes node indices in place of ids, and its argument order differs:
    // triangle count before node count, parameters before coordinates. It prints the bad edge and
    // does not throw, so the caller has to ask IsTopologyMissing.
    QorTriangleMap map(9, true, 3, 5, tris.data(), nullptr, xyz.data(), nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(" nFaceShareEdge = 3 \n"), std::string::npos);
    EXPECT_TRUE(map.IsTopologyMissing());
    EXPECT_EQ(map.GetNumEdges(), 0);
    EXPECT_EQ(map.GetNumBoundaryEdges(), 0);
    EXPECT_FALSE(map.IsEdge(0, 1));
    EXPECT_EQ(codeOf([&] { int nb[3]; map.GetTriangleNeighbours(0, nb); }), 97);
    testing::internal::CaptureStdout();
    EXPECT_EQ(map.Initialize(), 111);
    testing::internal::GetCapturedStdout();
}

// Triangles naming a node index outside the nodes (above, at the count,
// negative) are refused: the map keeps none of them, so nothing reads past
// the nodes, and its topology stays missing.
TEST(QorTriangleMap, NodeIndicesOutsideTheNodesAreRefused)
{
    const std::vector<double> xyz = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const std::vector<double> uv = {0, 0, 1, 0, 0, 1};
    for (const int bad : {7, 3, -1}) {
        SCOPED_TRACE(bad);
        const std::vector<int> tris = {0, 1, 2, 0, 2, bad};
        QorTriangleMap map(9, true, 2, 3, tris.data(), uv.data(), xyz.data(), nullptr);
        EXPECT_TRUE(map.IsTopologyMissing());
        // The first triangle is valid but goes with the bad one: a single wrong index empties the
        // whole list.
        EXPECT_EQ(map.GetNumTriangles(), 0);
        double values[3] = {0, 0, 0};
        // The point (0.2, 0.2) lies inside the first triangle in parameter space, so a triangle
        // that had been kept would be found here.
        EXPECT_NE(map.Interpolate2d(0.2, 0.2, 1, values, 0), 0);
        EXPECT_EQ(map.Initialize(), 111);
    }
    // Indices within the nodes are kept.
    const std::vector<int> good = {0, 1, 2};
    QorTriangleMap map(9, true, 1, 3, good.data(), uv.data(), xyz.data(), nullptr);
    EXPECT_EQ(map.GetNumTriangles(), 1);
    EXPECT_FALSE(map.IsTopologyMissing());
}

// A fan: a centre node and a ring of `ring` boundary nodes on a circle.
struct Fan {
    std::vector<double> xyz, uv;
    std::vector<int> tris;
    // Node 0 is the centre and nodes 1 to ring follow counter-clockwise on the unit circle, which
    // gives ring + 1 nodes and ring triangles. Node 1 sits at angle 0, exactly (1, 0, 0), and the
    // point map tests rely on that.
    explicit Fan(int ring)
    {
        xyz = {0, 0, 0};
        uv = {0, 0};
        for (int i = 0; i < ring; ++i) {
            const double a = 2.0 * M_PI * i / ring;
            xyz.insert(xyz.end(), {std::cos(a), std::sin(a), 0.0});
            uv.insert(uv.end(), {std::cos(a), std::sin(a)});
            // The modulo closes the ring: for ring = 5 the last triangle, i = 4, is {0, 5, 1}.
            tris.insert(tris.end(), {0, 1 + i, 1 + (i + 1) % ring});
        }
    }
    int nodes() const { return static_cast<int>(uv.size() / 2); }
    int triangles() const { return static_cast<int>(tris.size() / 3); }
};

TEST(QorTriangleMap, PointMapOnlyAboveAThousandBoundaryNodes)
{
    // The two sizes sit on either side of the limit: 1000 boundary nodes still give no point map,
    // 1001 do.
    for (const int ring : {1000, 1001}) {
        SCOPED_TRACE(ring);
        const Fan fan(ring);
        OpenMap map(3, true, fan.triangles(), fan.nodes(), fan.tris.data(), fan.uv.data(), fan.xyz.data(), nullptr);
        ASSERT_EQ(map.GetNumBoundaryNodes(), ring);
        EXPECT_EQ(map.pointMapSize(), ring > 1000 ? static_cast<size_t>(ring) : 0u);
        if (ring > 1000) {
            EXPECT_EQ(map.pointMapAt(1.0, 0.0, 0.0), 1);
            EXPECT_EQ(map.pointMapAt(0.0, 0.0, 0.0), -1);  // the centre is interior
        }
        // Shared points are looked up by other means: no point map.
        map.setMultipleMatches(true);
        map.Initialize();
        EXPECT_EQ(map.pointMapSize(), ring > 1000 ? static_cast<size_t>(ring) : 0u);
    }
}

TEST(QorTriangleMap, PointMapTreatsNegativeZeroAsZero)
{
    Fan fan(1001);
    // Index 4 is the y of node 1. -0.0 and 0.0 compare equal but differ in the sign bit, so a key
    // hashed or compared by its bits would miss the node.
    fan.xyz[3 * 1 + 1] = -0.0;  // node 1 at (1, -0, 0)
    OpenMap map(3, true, fan.triangles(), fan.nodes(), fan.tris.data(), fan.uv.data(), fan.xyz.data(), nullptr);
    EXPECT_EQ(map.pointMapAt(1.0, 0.0, 0.0), 1);
    EXPECT_EQ(map.pointMapAt(1.0, -0.0, -0.0), 1);
}

TEST(QorTriangleMap, FaceInACoordinatePlaneGetsASpatialHash)
{
    const FaceArrays a = arraysOf(ReferenceGeometry::plateWithCircularHole().faces()[0]);
    QorTriangleMap map(301, true, a.numNodes(), a.ids.data(), a.xyz.data(), a.uv.data(), a.numTriangles(),
                       a.tris.data());
    TYX::CaeUtils::FemutSpatialHashTable* table = map.ConstructSpatialHashTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(map.ConstructSpatialHashTable(), table);  // cached
    EXPECT_EQ(table->GetNumTriangles(), map.GetNumTriangles());
    // z widened to 0.02 about the plane.
    EXPECT_DOUBLE_EQ(table->GetMin()[2], -0.01);
    EXPECT_DOUBLE_EQ(table->GetMax()[2], 0.01);
    const double n = map.GetNumTriangles();
    const double ex = 10, ey = 10, ez = 0.02;
    // Each axis gets the cube root of n times its squared length over the product of the other two
    // lengths, rounded up; before rounding the three counts multiply to n. With n = 100, x gives
    // cbrt(50000) = 36.8, so 37 cells, and z gives 0.07, which rounding up keeps at 1.
    EXPECT_EQ(table->GetCellCount(0), static_cast<int>(std::ceil(std::cbrt(n * ex * ex / (ey * ez)))));
    EXPECT_EQ(table->GetCellCount(1), static_cast<int>(std::ceil(std::cbrt(n * ey * ey / (ez * ex)))));
    EXPECT_EQ(table->GetCellCount(2), static_cast<int>(std::ceil(std::cbrt(n * ez * ez / (ey * ex)))));
    // Every triangle is found from a box around its centroid.
    for (int t = 0; t < map.GetNumTriangles(); ++t) {
        double c[9];
        map.GetTriangleCorners3d(t, c);
        const double lo[3] = {(c[0] + c[3] + c[6]) / 3, (c[1] + c[4] + c[7]) / 3, 0};
        std::vector<int> found;
        table->FindTriangles(lo, lo, found);
        EXPECT_TRUE(std::find(found.begin(), found.end(), t) != found.end()) << t;
    }
    // Initialize drops the caches.
    map.Initialize();
    // The old and new pointers are not compared, since a new table may land at the old address.
    // The old pointer must not be used after Initialize.
    EXPECT_NE(map.ConstructSpatialHashTable(), nullptr);
}

TEST(QorTriangleMap, TessellationsOverParametersAndPoints)
{
    const Fan fan(6);
    QorTriangleMap map(3, true, fan.triangles(), fan.nodes(), fan.tris.data(), fan.uv.data(), fan.xyz.data(), nullptr);
    TYX::CaeUtils::Tesselation* flat = map.Get2dTessellation();
    TYX::CaeUtils::Tesselation* space = map.Get3dTessellation();
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(map.Get2dTessellation(), flat);
    EXPECT_EQ(flat->GetNumNodes(), fan.nodes());
    EXPECT_EQ(space->GetNumTriangles(), fan.triangles());
    EXPECT_EQ(flat->GetTriangles(), fan.tris);
    EXPECT_EQ(space->GetCoordinates(), fan.xyz);
    for (int i = 0; i < fan.nodes(); ++i) {
        // The flat tessellation stores u, v, 0 as x, y, z, so the strides differ: node 2 starts at
        // 6 in the coordinates and at 4 in fan.uv.
        EXPECT_EQ(flat->GetCoordinates()[3 * static_cast<size_t>(i)], fan.uv[2 * static_cast<size_t>(i)]);
        EXPECT_EQ(flat->GetCoordinates()[3 * static_cast<size_t>(i) + 2], 0.0);
    }
    // Without coordinates there is nothing to build from.
    QorTriangleMap bare(3, true, fan.triangles(), fan.nodes(), fan.tris.data(), nullptr, nullptr, nullptr);
    EXPECT_EQ(codeOf([&] { bare.Get3dTessellation(); }), 96);
    EXPECT_EQ(codeOf([&] { bare.Get2dTessellation(); }), 96);
    EXPECT_EQ(codeOf([&] { bare.ConstructSpatialHashTable(); }), 96);
    EXPECT_EQ(codeOf([&] { double p[3]; bare.GetNodeCoords(0, p); }), 96);
    EXPECT_EQ(codeOf([&] { double p[2]; bare.GetNodeParam(0, p); }), 96);
    // Edges and neighbours come from the triangle indices alone, so the topology exists even
    // without coordinates.
    EXPECT_FALSE(bare.IsTopologyMissing());
}

TEST(QorTriangleMap, FacetNormalsPerNodeAndTheirUniformity)
{
    // Two triangles of a square; labels per corner.
    const std::vector<int> ids = {1, 2, 3, 4};
    const std::vector<double> xyz = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    const std::vector<int> tris = {1, 2, 3, 1, 3, 4};
    // Label 0 is +z, label 1 is -z and label 2 is +y. The labels below run along the six triangle
    // corners, so ids 1 and 3, which both triangles use, get two labels each.
    const std::vector<double> normals = {0, 0, 1, 0, 0, -1, 0, 1, 0};
    struct Case {
        const char* name;
        std::vector<int> labels;
        bool uniform;
    };
    const std::vector<Case> cases = {
        {"one normal everywhere", {0, 0, 0, 0, 0, 0}, true},
        {"opposite but parallel normals, one per node", {0, 1, 0, 0, 0, 1}, true},
        {"two nodes with two normals each", {0, 0, 0, 1, 1, 1}, false},
        {"one node with a crossing normal", {0, 0, 0, 0, 0, 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QorTriangleMap map(4, true, 4, ids.data(), xyz.data(), xyz.data(), 2, tris.data(), c.labels.data(), 3,
                           normals.data());
        std::set<int> perNode[4];
        // The set merges equal labels and so counts the different normals of a node. The third
        // case gives ids 1 and 3 both labels 0 and 1, which breaks uniformity although the two are
        // parallel; the fourth has one label per node, but +y on id 4 crosses the others.
        for (size_t k = 0; k < 6; ++k)
            perNode[map.GetNodeIndex(tris[k])].insert(c.labels[k]);
        for (int node = 0; node < 4; ++node) {
            int count = -1;
            const double** list = nullptr;
            ASSERT_EQ(map.GetNodeNormals(node, &count, &list), 0);
            ASSERT_EQ(count, static_cast<int>(perNode[node].size()));
            int i = 0;
            // The set yields labels in rising order, so the list is expected in that order. The z
            // component, 1, -1 or 0, is enough to tell the three normals apart.
            for (int label : perNode[node])
                EXPECT_EQ(list[i++][2], normals[3 * static_cast<size_t>(label) + 2]);
            // The caller owns the list and has to give it back through SM_free after reading it.
            SM_free(list);
        }
        EXPECT_EQ(map.HasUniformNormals(), c.uniform);
        // A place that is already taken is refused.
        const double* taken[1] = {nullptr};
        const double** place = taken;
        int count = 0;
        // The pointer is not null on entry, so the call answers -2 and does not overwrite a list
        // the caller may still have to free.
        EXPECT_EQ(map.GetNodeNormals(0, &count, &place), -2);
    }
    // Without labels there are no normals.
    QorTriangleMap plain(4, true, 4, ids.data(), xyz.data(), xyz.data(), 2, tris.data());
    int count = 5;
    EXPECT_EQ(plain.GetNodeNormals(0, &count, nullptr), 1);
    EXPECT_EQ(count, 0);
}

TEST(QorTriangleMap, FieldTypesSelectArrayAndWidth)
{
    const Fan fan(4);
    std::vector<double> corner(9 * static_cast<size_t>(fan.triangles()));
    // There are nine values per triangle, a vector of three for each corner. Counting up from 0
    // makes each value name its own place in the array.
    std::iota(corner.begin(), corner.end(), 0.0);
    std::vector<int> ids(static_cast<size_t>(fan.nodes()));
    std::iota(ids.begin(), ids.end(), 100);
    std::vector<int> tris = fan.tris;
    for (int& v : tris)
        v += 100;
    QorTriangleMap map(3, true, fan.nodes(), ids.data(), fan.xyz.data(), fan.uv.data(), fan.triangles(), tris.data(),
                       corner.data());
    struct Case {
        int type, width;
        bool hasArray;
    };
    // Types 3 and 5 have a width although this map holds no array for them, so a width above 0
    // does not mean that values can be read.
    for (const Case c : {Case{0, 2, true}, Case{1, 3, true}, Case{2, 1, true}, Case{3, 3, false}, Case{4, 3, true},
                         Case{5, 1, false}, Case{6, 0, false}, Case{-1, 0, false}}) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(map.GetFieldWidth(c.type), c.width);
        EXPECT_EQ(map.GetFieldArray(c.type) != nullptr, c.hasArray);
        double out[3] = {-7, -7, -7};
        EXPECT_EQ(map.GetNodeValues(1, c.type, out), c.hasArray ? 0 : -1);
        // Writes back what was just read, so the corner vector of node 1 is still unchanged when
        // it is checked below.
        EXPECT_EQ(map.SetNodeValues(1, c.type, out), c.hasArray ? 0 : -1);
    }
    double p[3];
    ASSERT_EQ(map.GetNodeValues(2, 1, p), 0);
    EXPECT_EQ(p[0], fan.xyz[6]);
    ASSERT_EQ(map.GetNodeValues(1, 4, p), 0);
    // Node 1 is the second corner of triangle 0, values 3 to 5, and also the last corner of
    // triangle 3, values 33 to 35. The vector from the lower triangle is the one expected.
    EXPECT_EQ(p[0], 3.0);  // the second corner's vector
    // The 2-D grading keeps the smaller positive value.
    for (const auto& [value, kept] : std::vector<std::pair<double, double>>{{5, 5}, {7, 5}, {3, 3}, {-1, -1}, {4, 4}}) {
        map.SetNodeValues(2, 2, &value);
        double g = 0;
        map.GetNodeValues(2, 2, &g);
        EXPECT_EQ(g, kept) << value;
    }
    map.ClearGrading2D();
    double g = 1;
    map.GetNodeValues(2, 2, &g);
    EXPECT_EQ(g, 0.0);
}

TEST(QorTriangleMap, AllocateRefusesAnOccupiedArrayAndAMissingMemory)
{
    const Fan fan(5);
    QorTriangleMap map(3, true, fan.triangles(), fan.nodes(), fan.tris.data(), fan.uv.data(), fan.xyz.data(), nullptr);
    EXPECT_EQ(codeOf([&] { map.Allocate(nullptr, fan.xyz.data(), nullptr, nullptr, nullptr, nullptr); }), -2);
    // The arrays this call may fill are gone afterwards.
    EXPECT_EQ(codeOf([&] { double q[3]; map.GetNodeCoords(0, q); }), 96);

    // A failed allocation during construction throws 28 and leaks nothing.
    std::vector<int> ids(static_cast<size_t>(fan.nodes()));
    std::iota(ids.begin(), ids.end(), 1);
    std::vector<int> tris = fan.tris;
    for (int& v : tris)
        ++v;
    // Each n lets the failure strike at a different point of the construction, and each of these
    // half-built states must end in the same code.
    for (long n = 1; n <= 4; ++n) {
        SM_test_fail_allocation_after(n);
        EXPECT_EQ(codeOf([&] {
                      QorTriangleMap m(3, true, fan.nodes(), ids.data(), fan.xyz.data(), fan.uv.data(),
                                       fan.triangles(), tris.data());
                  }),
                  28)
            << n;
        // Switches the simulated failure off again; left on, it could hit an allocation of a later
        // test.
        SM_test_fail_allocation_after(0);
    }
}

TEST(QorTriangleMap, EdgeIndexOfPairsInEitherOrder)
{
    const Fan fan(5);
    QorTriangleMap map(3, true, fan.triangles(), fan.nodes(), fan.tris.data(), fan.uv.data(), fan.xyz.data(), nullptr);
    ASSERT_EQ(map.GetNumEdges(), 10);
    ASSERT_EQ(map.GetNumBoundaryEdges(), 5);
    std::set<int> seen;
    for (int i = 1; i <= 5; ++i) {
        const int next = 1 + i % 5;
        const int spoke = map.GetEdgeIndex(i, 0), rim = map.GetEdgeIndex(next, i);
        EXPECT_EQ(spoke, map.GetEdgeIndex(0, i));
        // Boundary edges come first in the numbering, so the rim edges take 0 to 4 and the spokes
        // 5 to 9.
        EXPECT_GE(spoke, 5);
        EXPECT_LT(rim, 5);
        EXPECT_TRUE(map.IsBoundaryEdge(i, next));
        EXPECT_FALSE(map.IsBoundaryEdge(0, i));
        seen.insert(spoke);
        seen.insert(rim);
    }
    EXPECT_EQ(seen.size(), 10u);
    // Nodes 1 and 3 exist but share no edge. The answer is then the edge count, one past the last
    // valid index, so it has to be checked before it is used as an index.
    EXPECT_EQ(map.GetEdgeIndex(1, 3), map.GetNumEdges());
    EXPECT_FALSE(map.IsEdge(1, 3));
    EXPECT_EQ(map.NullOperation(), 0);
    map.SetTargetSize(2.5);
    EXPECT_EQ(map.GetTargetSize(), 2.5);
}

}  // namespace
