// The triangle-surface base: edges, adjacency, triangle keys, normals,
// corner angles and the small vector helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ATriangulation.h"
#include "ReportCaptureTestBase.h"

namespace {

// A surface held by the base class from host arrays.
struct TriangulationSurface {
    // Three coordinates per node and three zero-based node indices per triangle, both flat. The
    // counts below come from dividing the sizes by 3, so 12 coordinates give 4 nodes; a trailing
    // incomplete triple would be dropped by the integer division.
    std::vector<double> adCoords;
    std::vector<int> aiTris;
    int nodes() const { return static_cast<int>(adCoords.size() / 3); }
    int tris() const { return static_cast<int>(aiTris.size() / 3); }
};

// Regular tetrahedron-like closed surface, outward.
TriangulationSurface tetrahedronSurface()
{
    // The origin and the unit point on each axis. Each edge is run once in each direction, which
    // makes the surface closed and consistently oriented: side 0-2 belongs to triangle 0, and 2-0
    // to triangle 3.
    return {{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 2, 1, 0, 1, 3, 1, 2, 3, 0, 3, 2}};
}

TEST(Triangulation, DefaultConstructionIsEmpty)
{
    ATriangulation zTri;
    EXPECT_EQ(zTri.m_nNodes, 0);
    EXPECT_EQ(zTri.m_nTris, 0);
    EXPECT_EQ(zTri.m_aiTriNodes, nullptr);
    EXPECT_EQ(zTri.m_adNodeCoords, nullptr);
    EXPECT_EQ(zTri.m_adTriNormals, nullptr);
    EXPECT_EQ(zTri.m_nHoles, -1);
    EXPECT_FALSE(zTri.m_bDebugFiles);
    EXPECT_FALSE(zTri.m_bDebugCurvatureFiles);
    EXPECT_EQ(zTri.m_pEdgeTable, nullptr);
    // Zero triangles: zero edges, both counts 0.
    zTri.buildEdges();
    zTri.countFreeAndNonManifoldEdges();
    EXPECT_EQ(zTri.m_nEdges, 0);
    EXPECT_EQ(zTri.m_nFreeEdges, 0);
    EXPECT_EQ(zTri.m_nNonManifoldEdges, 0);
    // The result tells whether a degenerate triangle was met, so false is the good outcome and an
    // empty surface has none.
    EXPECT_FALSE(zTri.computeTriangleNormals());
    EXPECT_EQ(zTri.computeTriangleAngles(), 0);
}

TEST(Triangulation, ConstructorCopiesTheArrays)
{
    TriangulationSurface zSurface = tetrahedronSurface();
    ATriangulation zTri(zSurface.nodes(), zSurface.adCoords.data(), zSurface.tris(), zSurface.aiTris.data());
    // The host arrays are changed after construction: x of node 1 and the first node of triangle
    // 0. An object that kept the host's pointers would show 99 and 3 in the checks below.
    zSurface.adCoords[3] = 99.0;
    zSurface.aiTris[0] = 3;
    EXPECT_EQ(zTri.m_nNodes, 4);
    EXPECT_EQ(zTri.m_nTris, 4);
    EXPECT_DOUBLE_EQ(zTri.m_adNodeCoords[3], 1.0);
    EXPECT_EQ(zTri.m_aiTriNodes[0], 0);
    EXPECT_EQ(zTri.m_aiTriNodes[11], 2);
}

// One triangle list with its expected counts. A free edge has a single triangle; a non-manifold
// edge has more than two.
struct SharedSideCase {
    const char* psName;
    std::vector<int> aiTris;
    int nEdges;
    int nFree;
    int nNonManifold;
};

TEST(Triangulation, EdgesOfSharedSidesInEitherDirection)
{
    // Nodes: a square 0..3 and a point 4 above the diagonal's middle.
    const std::vector<double> adCoords = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0.5, 0.5, 1};
    // Two triangles have 6 sides, and sharing the diagonal leaves 5 edges, 4 of them free. With a
    // third triangle on the diagonal, 9 sides collapse to 7 edges: 6 free and one with three
    // triangles. The direction in which a neighbour runs the shared side must not matter.
    const SharedSideCase kCases[] = {
        {"opposite directions", {0, 1, 2, 0, 2, 3}, 5, 4, 0},
        {"same direction", {0, 1, 2, 0, 3, 2}, 5, 4, 0},
        {"three triangles on one side", {0, 1, 2, 0, 2, 3, 0, 2, 4}, 7, 6, 1},
    };
    for (const SharedSideCase& zCase : kCases) {
        SCOPED_TRACE(zCase.psName);
        // Five nodes are passed in each case, though the first two leave node 4 unused; a node
        // without triangles adds no edge.
        ATriangulation zTri(5, adCoords.data(), static_cast<int>(zCase.aiTris.size() / 3), zCase.aiTris.data());
        zTri.buildEdges();
        zTri.countFreeAndNonManifoldEdges();
        EXPECT_EQ(zTri.m_nEdges, zCase.nEdges);
        EXPECT_EQ(zTri.m_nFreeEdges, zCase.nFree);
        EXPECT_EQ(zTri.m_nNonManifoldEdges, zCase.nNonManifold);
        // These sizes are asserted because the checks below index into the lists, and a short list
        // would be read past its end.
        ASSERT_EQ(zTri.m_aaiEdgeNodes.size(), static_cast<size_t>(zCase.nEdges));
        ASSERT_EQ(zTri.m_aaiEdgeTris.size(), static_cast<size_t>(zCase.nEdges));
        // The first triangle's sides are edges 0, 1, 2 in its order 0-1, 1-2, 2-0.
        EXPECT_EQ(zTri.m_aaiTriEdges[0], (std::vector<int>{0, 1, 2}));
        // The first triangle runs this side as 2-0, but an edge stores its smaller node first, so
        // both directions find the same edge.
        EXPECT_EQ(zTri.m_aaiEdgeNodes[2], (std::vector<int>{0, 2}));
        // The diagonal 0-2 carries every triangle, ascending.
        std::vector<int> aiExpected;
        for (int t = 0; t < zTri.m_nTris; ++t)
            aiExpected.push_back(t);
        EXPECT_EQ(zTri.m_aaiEdgeTris[2], aiExpected);
        for (const std::vector<int>& aiNodes : zTri.m_aaiEdgeNodes) {
            ASSERT_EQ(aiNodes.size(), 2u);
            EXPECT_LT(aiNodes[0], aiNodes[1]);
        }
        for (const std::vector<int>& aiEdges : zTri.m_aaiTriEdges)
            EXPECT_EQ(aiEdges.size(), 3u);
        // A second build gives the same lists.
        const auto aaiNodes = zTri.m_aaiEdgeNodes;
        // Both lists are kept as copies, since the rebuild rewrites the members they are compared
        // with.
        const auto aaiTris = zTri.m_aaiEdgeTris;
        zTri.buildEdges();
        EXPECT_EQ(zTri.m_aaiEdgeNodes, aaiNodes);
        EXPECT_EQ(zTri.m_aaiEdgeTris, aaiTris);
    }
}

TEST(Triangulation, ClosedSurfaceEulerCharacteristicAndAdjacency)
{
    const TriangulationSurface zSurface = tetrahedronSurface();
    ATriangulation zTri(zSurface.nodes(), zSurface.adCoords.data(), zSurface.tris(), zSurface.aiTris.data());
    zTri.buildEdges();
    zTri.countFreeAndNonManifoldEdges();
    // Four triangles have 12 sides, and each edge takes two of them.
    EXPECT_EQ(zTri.m_nEdges, 6);
    EXPECT_EQ(zTri.m_nFreeEdges, 0);
    // Nodes minus edges plus triangles: 4 - 6 + 4 = 2, the value for a closed surface without
    // handles.
    EXPECT_EQ(zTri.computeEulerCharacteristic(), 2);
    // Node adjacency is built on first need.
    const std::vector<int> aiEdges = zTri.queryNodeEdges(0);
    ASSERT_EQ(aiEdges.size(), 3u);
    EXPECT_TRUE(std::is_sorted(aiEdges.begin(), aiEdges.end()));
    // The node lists are read here as plain members, so the queryNodeEdges call above has to come
    // first to fill them.
    ASSERT_EQ(zTri.m_aaiNodeTris.size(), 4u);
    // Triangle 2 is the face 1 2 3 opposite node 0, hence the gap in the list.
    EXPECT_EQ(zTri.m_aaiNodeTris[0], (std::vector<int>{0, 1, 3}));
    std::vector<int> aiNeighbours = zTri.m_aaiNodeNeighbours[3];
    // Sorted before comparing, so the test does not depend on the order in which neighbours are
    // collected.
    std::sort(aiNeighbours.begin(), aiNeighbours.end());
    EXPECT_EQ(aiNeighbours, (std::vector<int>{0, 1, 2}));
    const int iEdge = zTri.findEdgeBetweenNodes(1, 3);
    // A result of -1 cast to size_t would become a huge index, so the test has to stop here.
    ASSERT_GE(iEdge, 0);
    EXPECT_EQ(zTri.m_aaiEdgeNodes[static_cast<size_t>(iEdge)], (std::vector<int>{1, 3}));
    EXPECT_EQ(zTri.findEdgeBetweenNodes(3, 1), iEdge);
}

TEST(Triangulation, NodesThatShareNoEdgeHaveNone)
{
    const std::vector<double> adCoords = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    const std::vector<int> aiTris = {0, 1, 2, 0, 2, 3};
    ATriangulation zTri(4, adCoords.data(), 2, aiTris.data());
    zTri.buildEdges();
    // Nodes 1 and 3 are opposite corners of the square, whose diagonal runs 0-2. A node paired
    // with itself and an index beyond the four nodes get the same -1.
    EXPECT_EQ(zTri.findEdgeBetweenNodes(1, 3), -1);
    EXPECT_EQ(zTri.findEdgeBetweenNodes(0, 0), -1);
    EXPECT_EQ(zTri.findEdgeBetweenNodes(0, 17), -1);
    EXPECT_TRUE(zTri.queryNodeEdges(-1).empty());
}

TEST(Triangulation, TriangleKeysKeepTheOrientation)
{
    const std::vector<double> adCoords = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    // Triangle 2 repeats triangle 0 rotated: the first keeps the key.
    const std::vector<int> aiTris = {2, 0, 1, 0, 2, 3, 1, 2, 0};
    ATriangulation zTri(4, adCoords.data(), 3, aiTris.data());
    zTri.buildTriangleKeyMap();
    EXPECT_EQ(zTri.m_mapTriKeyToTri.size(), 2u);
    // A lookup succeeds for each rotation of a stored triangle but not for its reverse: 3 0 2
    // rotates to 0 2 3, which is triangle 1, while 0 3 2 cannot be rotated into it.
    const struct {
        int aiTriple[3];
        int iTriangle;
    } kLookups[] = {
        {{0, 1, 2}, 0}, {{1, 2, 0}, 0}, {{2, 0, 1}, 0}, {{0, 2, 1}, -1}, {{3, 0, 2}, 1}, {{2, 3, 0}, 1}, {{0, 3, 2}, -1},
    };
    for (const auto& zLookup : kLookups)
        EXPECT_EQ(zTri.findTriangleByNodes(zLookup.aiTriple), zLookup.iTriangle)
            << zLookup.aiTriple[0] << " " << zLookup.aiTriple[1] << " " << zLookup.aiTriple[2];
    // The key is rotated until its smallest node leads, and the cyclic order stays. Sorting the
    // nodes instead would give both calls 3 4 5 and lose the orientation.
    EXPECT_EQ(ATriangulation::makeTriangleKey(5, 3, 4), (ATriangleKey{3, 4, 5}));
    EXPECT_EQ(ATriangulation::makeTriangleKey(5, 4, 3), (ATriangleKey{3, 5, 4}));
    // A rebuild starts from an empty map.
    zTri.buildTriangleKeyMap();
    EXPECT_EQ(zTri.m_mapTriKeyToTri.size(), 2u);
}

TEST(Triangulation, NormalsAreasAndCornerAngles)
{
    // A right triangle and an equilateral one, both scaled far from 1.
    for (const double dScale : {1e-4, 1.0, 1e4}) {
        SCOPED_TRACE(dScale);
        const double h = std::sqrt(3.0) / 2.0;
        // The first triangle has legs of 2 and 1 times the scale, so its area is the scale
        // squared. The second has sides of one scale length and lies in the plane z = 5, an offset
        // that must not affect its normal or area.
        const std::vector<double> adCoords = {0, 0, 0, 2 * dScale, 0, 0, 0, dScale, 0,
                                              0, 0, 5, dScale, 0, 5, 0.5 * dScale, h * dScale, 5};
        const std::vector<int> aiTris = {0, 1, 2, 3, 4, 5};
        ATriangulation zTri(6, adCoords.data(), 2, aiTris.data());
        // At scale 1e-4 the cross products are still about 2e-8 and 9e-9 long, and such small but
        // well-shaped triangles must not count as degenerate.
        EXPECT_FALSE(zTri.computeTriangleNormals());
        ASSERT_NE(zTri.m_adTriNormals, nullptr);
        for (int t = 0; t < 2; ++t) {
            EXPECT_NEAR(zTri.m_adTriNormals[3 * t + 0], 0.0, 1e-12);
            EXPECT_NEAR(zTri.m_adTriNormals[3 * t + 1], 0.0, 1e-12);
            EXPECT_NEAR(zTri.m_adTriNormals[3 * t + 2], 1.0, 1e-12);
        }
        // The tolerance grows with the area. At scale 1e-4 the area is 1e-8, and a fixed 1e-9
        // would let an error of ten percent pass.
        EXPECT_NEAR(zTri.m_adTriAreas[0], dScale * dScale, 1e-9 * dScale * dScale);
        EXPECT_NEAR(zTri.m_adTriAreas[1], 0.5 * h * dScale * dScale, 1e-9 * dScale * dScale);
        EXPECT_EQ(zTri.computeTriangleAngles(), 0);
        ASSERT_EQ(zTri.m_aadTriAngles.size(), 2u);
        // Angles are in degrees and follow the triangle's node order, so entry 0 is the right
        // angle at node 0.
        EXPECT_NEAR(zTri.m_aadTriAngles[0][0], 90.0, 1e-9);
        EXPECT_NEAR(zTri.m_aadTriAngles[0][1] + zTri.m_aadTriAngles[0][2], 90.0, 1e-9);
        // At node 1 the opposite leg is half the adjacent one, which gives about 26.57 degrees.
        EXPECT_NEAR(zTri.m_aadTriAngles[0][1], std::atan(0.5) * 180.0 / M_PI, 1e-9);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(zTri.m_aadTriAngles[1][static_cast<size_t>(k)], 60.0, 1e-9);
    }
}

TEST(Triangulation, ReversedTriangleHasTheOppositeNormal)
{
    const std::vector<double> adCoords = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    // Seen from +z these nodes run clockwise, so the right-hand rule points the normal to -z.
    const std::vector<int> aiTris = {0, 2, 1};
    ATriangulation zTri(3, adCoords.data(), 1, aiTris.data());
    EXPECT_FALSE(zTri.computeTriangleNormals());
    EXPECT_DOUBLE_EQ(zTri.m_adTriNormals[2], -1.0);
}

using TriangulationLog = ReportCaptureTest<ReferenceHostTestBase>;

TEST_F(TriangulationLog, SliverIsDegenerateAndLoggedOnceWithLabels)
{
    // The sliver's cross product has length 1e-17; the NaN triangle is
    // degenerate as well.
    const std::vector<double> adCoords = {0, 0, 0, 1, 0, 0, 0.5, 1e-17, 0, 0, 1, 0, NAN, 0, 0};
    // Without labels the message falls back to node index plus one, so nodes 0 1 4 print as 1 2 5.
    // The last expected line stops after "area = " because the printed form of NaN differs between
    // platforms.
    struct {
        const char* psName;
        std::vector<int> aiTris;
        std::vector<int> aiLabels;
        std::string sLine;
        int nLines;
    } kCases[] = {
        {"labels", {0, 1, 2, 0, 1, 3}, {11, 12, 13, 14, 15}, "\t Invalid normal triangle labels : 11 12 13 area = 1e-17 \n", 1},
        {"indices", {0, 1, 2, 0, 1, 3}, {}, "\t Invalid normal triangle labels : 1 2 3 area = 1e-17 \n", 1},
        {"not a number", {0, 1, 4}, {}, "\t Invalid normal triangle labels : 1 2 5 area = ", 1},
    };
    // The captured log keeps growing across the cases; this marks where the current case's text
    // begins.
    size_t nOffset = 0;
    for (const auto& zCase : kCases) {
        SCOPED_TRACE(zCase.psName);
        ATriangulation zTri(5, adCoords.data(), static_cast<int>(zCase.aiTris.size() / 3), zCase.aiTris.data());
        // Labels have to be in place before the normals are computed, because the message is
        // written during that call.
        zTri.m_aiNodeLabels = zCase.aiLabels;
        EXPECT_TRUE(zTri.computeTriangleNormals());
        // The stored area and normal are set to exactly 0, although the log line shows the 1e-17
        // that was measured.
        EXPECT_EQ(zTri.m_adTriAreas[0], 0.0);
        EXPECT_EQ(zTri.m_adTriNormals[0], 0.0);
        EXPECT_EQ(zTri.m_adTriNormals[1], 0.0);
        EXPECT_EQ(zTri.m_adTriNormals[2], 0.0);
        // The NaN case has a single triangle, so there is no second area to read. In the other
        // cases the sound triangle must keep its area beside the degenerate one.
        if (zTri.m_nTris > 1) {
            EXPECT_GT(zTri.m_adTriAreas[1], 0.0);
        }
        const std::string sLog = channel1();
        // substr throws when its start lies beyond the end, so the offset is capped at the log's
        // length.
        const std::string sNew = sLog.substr(std::min(nOffset, sLog.size()));
        nOffset = sLog.size();
        EXPECT_NE(sNew.find(zCase.sLine), std::string::npos) << sNew;
        size_t nFound = 0;
        for (size_t p = sNew.find("Invalid normal"); p != std::string::npos; p = sNew.find("Invalid normal", p + 1))
            ++nFound;
        EXPECT_EQ(nFound, static_cast<size_t>(zCase.nLines));
    }
}

TEST_F(TriangulationLog, EdgeCountIsLogged)
{
    const TriangulationSurface zSurface = tetrahedronSurface();
    ATriangulation zTri(zSurface.nodes(), zSurface.adCoords.data(), zSurface.tris(), zSurface.aiTris.data());
    zTri.buildEdges();
    EXPECT_NE(channel1().find("\ttotal # edges found = 6 \n"), std::string::npos);
}

TEST(Triangulation, NodeFlagsAreOredIn)
{
    const TriangulationSurface zSurface = tetrahedronSurface();
    ATriangulation zTri(zSurface.nodes(), zSurface.adCoords.data(), zSurface.tris(), zSurface.aiTris.data());
    EXPECT_EQ(zTri.queryNodeFlags(2), 0);
    // 0x2 and 0x400 combine to 0x402, and setting 0x2 again changes nothing; adding instead of
    // or-ing would give 0x404.
    zTri.setNodeFlags(2, 0x2);
    zTri.setNodeFlags(2, 0x400);
    zTri.setNodeFlags(2, 0x2);
    EXPECT_EQ(zTri.queryNodeFlags(2), 0x402);
    EXPECT_EQ(zTri.queryNodeFlags(1), 0);
    // Outside the nodes nothing is stored and nothing is read.
    zTri.setNodeFlags(4, 0x1);
    zTri.setNodeFlags(-1, 0x1);
    EXPECT_EQ(zTri.queryNodeFlags(4), 0);
    EXPECT_EQ(zTri.queryNodeFlags(-1), 0);
    // Still one entry per node: the writes to 4 and -1 did not enlarge the storage.
    EXPECT_EQ(zTri.m_aiNodeFlags.size(), 4u);
}

TEST(Triangulation, VectorHelpers)
{
    double adPoint[3] = {1.0, 2.0, 3.0};
    // Axes 1 and 2 select y and z, and the other values tried here fall back to x. The index is
    // not wrapped: 5 modulo 3 would pick z and 4 modulo 3 would pick y.
    const struct {
        int iAxis;
        double dValue;
    } kAxes[] = {{0, 1.0}, {1, 2.0}, {2, 3.0}, {5, 1.0}, {-1, 1.0}, {4, 1.0}};
    for (const auto& zAxis : kAxes)
        EXPECT_EQ(*ATriangulation::getCoordinateByAxis(adPoint, zAxis.iAxis), zAxis.dValue) << zAxis.iAxis;

    double adZero[3] = {0.0, 0.0, 0.0};
    // A zero vector has no direction; it reports length 0 and stays as it is instead of turning
    // into NaN by a division by zero.
    EXPECT_EQ(ATriangulation::normaliseVector(adZero), 0.0);
    EXPECT_EQ(adZero[0], 0.0);
    EXPECT_EQ(adZero[1], 0.0);
    EXPECT_EQ(adZero[2], 0.0);
    double adVector[3] = {3.0, 0.0, -4.0};
    // The return value is the length before scaling, sqrt(9 + 16) = 5, and the vector itself is
    // divided by it in place.
    EXPECT_DOUBLE_EQ(ATriangulation::normaliseVector(adVector), 5.0);
    EXPECT_DOUBLE_EQ(adVector[0], 0.6);
    EXPECT_DOUBLE_EQ(adVector[2], -0.8);

    const double adScaled[3] = {1.0, -2.0, 0.5};
    // Unlike normaliseVector, this leaves its input alone and returns the scaled vector as a new
    // array.
    const std::array<double, 3> adResult = ATriangulation::scaleVector(adScaled, -2.0);
    EXPECT_EQ(adResult, (std::array<double, 3>{-2.0, 4.0, -1.0}));
}

}  // namespace
