// Shape measures of the partitioner: angle defects and mean curvatures,
// the Gauss-Bonnet genus line, crease directions from the medial quadric,
// principal axes and edge convexity.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "AMeshPartitionerCurvature.h"
#include "PartitionFeaturesFixture.h"

namespace {

constexpr double kCurvTestPi = 3.14159265358979323846;

// Six equilateral triangles around node 0 in z = 0.
FeatureSurface curvatureFlatFan()
{
    FeatureSurface s;
    s.addNode(0, 0, 0);
    for (int k = 0; k < 6; ++k)
        s.addNode(std::cos(k * kCurvTestPi / 3), std::sin(k * kCurvTestPi / 3), 0);
    // The rim nodes run counterclockwise, so the normals point to +z. The modulo closes the fan:
    // the last triangle is 0, 6, 1.
    for (int k = 0; k < 6; ++k)
        s.addTriangle(0, 1 + k, 1 + (k + 1) % 6);
    return s;
}

// Regular tetrahedron with edge length 2 sqrt 2, faces outwards.
FeatureSurface curvatureTetrahedron()
{
    // The nodes are alternate corners of the cube from -1 to 1. Two of them differ by 2 in exactly
    // two coordinates, hence the length 2 sqrt 2.
    FeatureSurface s;
    s.addNode(1, 1, 1);
    s.addNode(1, -1, -1);
    s.addNode(-1, 1, -1);
    s.addNode(-1, -1, 1);
    // The winding matters for the sign of the edge angles. This face has the normal direction (1,
    // 1, -1), pointing away from node 3 at (-1, -1, 1).
    s.addTriangle(0, 1, 2);
    s.addTriangle(0, 3, 1);
    s.addTriangle(0, 2, 3);
    s.addTriangle(1, 3, 2);
    return s;
}

// Unit square in z = 0 split on its diagonal 0-2.
FeatureSurface curvatureSquare()
{
    FeatureSurface s;
    s.addNode(0, 0, 0);
    s.addNode(1, 0, 0);
    s.addNode(1, 1, 0);
    s.addNode(0, 1, 0);
    // The diagonal gives nodes 0 and 2 two corners of 45 degrees each, while nodes 1 and 3 have
    // one corner of 90 degrees.
    s.addTriangle(0, 1, 2);
    s.addTriangle(0, 2, 3);
    return s;
}

// Three mutually orthogonal triangles at the origin (node 0) with areas in
// the proportion 1 (normal x) : medium (normal y) : large (normal z).
FeatureSurface curvatureCorner(double medium, double large)
{
    // Solves yz / 2 = 1, xz / 2 = medium and xy / 2 = large for the three leg lengths. With medium
    // 5 and large 10 this gives x = 10, y = 2, z = 1 and areas 1, 5 and 10. Both arguments must be
    // positive, or the divisions by x fail.
    const double x = std::sqrt(2.0 * medium * large);
    const double y = 2.0 * large / x;
    const double z = 2.0 * medium / x;
    FeatureSurface s;
    s.addNode(0, 0, 0);
    s.addNode(x, 0, 0);
    s.addNode(0, y, 0);
    s.addNode(0, 0, z);
    // The three edges at node 0 are each shared by two triangles, so node 0 is no free-edge node
    // by itself. The other three nodes lie on the open rim.
    s.addTriangle(0, 2, 3);  // x = 0, area yz / 2 = 1
    s.addTriangle(0, 3, 1);  // y = 0, area xz / 2 = medium
    s.addTriangle(0, 1, 2);  // z = 0, area xy / 2 = large
    return s;
}

using CurvatureTest = PartitionFeaturesTest;

TEST_F(CurvatureTest, FlatFanInteriorNodeIsFlat)
{
    AMeshPartitioner& p = classify(curvatureFlatFan(), 0.5);
    ASSERT_EQ(0, p.computeDiscreteInvariantCurvature(false));
    // Six corners of 60 degrees fill the full turn, so 2 pi minus their sum is zero. The normals
    // are parallel, so no edge adds mean curvature either.
    EXPECT_NEAR(0.0, p.m_adAngleDefect[0], 1e-12);
    EXPECT_NEAR(0.0, p.m_adMeanCurvature[0], 1e-12);
    EXPECT_NEAR(0.0, p.m_adInvGaussCurvature[0], 1e-12);
    EXPECT_NEAR(0.0, p.m_adInvMeanCurvature[0], 1e-12);
    EXPECT_NEAR(0.0, p.m_adAbsCurvature[0], 1e-12);
    // Rim nodes: two corners of 60 degrees on the boundary, 2 (pi - 2 pi/3).
    for (int n = 1; n <= 6; ++n) {
        // A boundary node is measured against pi instead of 2 pi and the difference is doubled,
        // here to 2 pi / 3. Flag 0x1 is expected on these nodes and not on the centre.
        EXPECT_NEAR(2.0 * (kCurvTestPi - 2.0 * kCurvTestPi / 3), p.m_adAngleDefect[n], 1e-12) << n;
        EXPECT_TRUE(p.queryNodeFlags(n) & 0x1) << n;
    }
    EXPECT_FALSE(p.queryNodeFlags(0) & 0x1);
}

// Three corners of 60 degrees meet at each node, leaving a defect of 2 pi - pi = pi. The four
// defects add up to 4 pi, the value of a closed surface of genus 0, for which no genus line is
// expected.
TEST_F(CurvatureTest, TetrahedronApexHasDefectPiAndNoGenusLine)
{
    AMeshPartitioner& p = classify(curvatureTetrahedron(), 0.5);
    ASSERT_EQ(0, p.computeDiscreteInvariantCurvature(false));
    // Angle between the normals of two faces: pi - acos(1/3); edges 2 sqrt 2.
    const double theta = kCurvTestPi - std::acos(1.0 / 3.0);
    // A quarter of the sum of edge length times normal angle over the three edges at a node, not
    // divided by any area. With theta about 1.911 this is about 4.053.
    const double mean = 0.25 * 3.0 * 2.0 * std::sqrt(2.0) * theta;
    for (int n = 0; n < 4; ++n) {
        EXPECT_NEAR(kCurvTestPi, p.m_adAngleDefect[n], 1e-12) << n;
        EXPECT_NEAR(mean, p.m_adMeanCurvature[n], 1e-12) << n;
        // The sum of the squared principal curvatures written as 4 H * H - 2 K, with the mean
        // value as H and the defect pi as K: about 65.71 - 6.28 = 59.42.
        EXPECT_NEAR(4.0 * mean * mean - 2.0 * kCurvTestPi, p.m_adAbsCurvature[n], 1e-9) << n;
        EXPECT_EQ(0, p.queryNodeFlags(n) & 0x1) << n;
    }
    EXPECT_EQ(std::string::npos, channel1().find("Discrete Gauss-Bonnet"));
}

TEST_F(CurvatureTest, SquareCornersOnTheBoundaryHaveDefectPi)
{
    AMeshPartitioner& p = classify(curvatureSquare(), 0.5);
    ASSERT_EQ(0, p.computeDiscreteInvariantCurvature(false));
    // The corner angles add up to 90 degrees at each node, however the diagonal divides them, so
    // the boundary rule gives 2 * (pi - pi / 2) = pi.
    for (int n = 0; n < 4; ++n)
        EXPECT_NEAR(kCurvTestPi, p.m_adAngleDefect[n], 1e-12) << n;
}

TEST_F(CurvatureTest, GaussBonnetGenusLineOfClosedSurfaces)
{
    struct Case {
        const char* name;
        qorhost::ReferencePartitionSurface surface;
        bool line;
    };
    const Case cases[] = {
        {"sphere", qorhost::ReferencePartitionSurface::icosphere(2), false},
        {"box", qorhost::ReferencePartitionSurface::box(), false},
        {"torus", qorhost::ReferencePartitionSurface::torus(), true},
    };
    for (const Case& c : cases) {
        AMeshPartitioner& p = classify(featureSurfaceFromHost(c.surface), 0.5);
        ASSERT_EQ(0, p.computeDiscreteInvariantCurvature(false)) << c.name;
        // By Gauss-Bonnet the defects of a closed surface sum to 2 pi times its Euler
        // characteristic: 4 pi for sphere and box, 0 for the torus. Genus is 1 minus half that
        // characteristic, so the torus must report 1.
        double total = 0.0;
        for (const double k : p.m_adAngleDefect)
            total += k;
        const std::string log = channel1();
        if (c.line) {
            EXPECT_NEAR(0.0, total, 1e-9) << c.name;
            EXPECT_NE(std::string::npos, log.find("Discrete Gauss-Bonnet Thm (closed surface mesh) : Total gaussian "
                                                  "Curvature = "))
                << c.name;
            EXPECT_NE(std::string::npos, log.find("corresponding to a genus of 1 \n")) << c.name;
        } else {
            EXPECT_NEAR(4.0 * kCurvTestPi, total, 1e-9) << c.name;
            EXPECT_EQ(std::string::npos, log.find("Gauss-Bonnet")) << c.name;
        }
        qorLogReset();
    }
}

TEST_F(CurvatureTest, ComputedOnceThenReused)
{
    AMeshPartitioner& p = classify(curvatureTetrahedron(), 0.5);
    ASSERT_EQ(0, p.computeDiscreteInvariantCurvature(false));
    // A marker that differs from the true defect pi. If it survives the second call, the stored
    // values were reused, which also means that later changes to the mesh would not show up in
    // them.
    p.m_adAngleDefect[0] = 42.0;
    EXPECT_EQ(0, p.computeDiscreteInvariantCurvature(false));
    EXPECT_EQ(42.0, p.m_adAngleDefect[0]);
}

TEST_F(CurvatureTest, MissingCornerAnglesEndWithResultOne)
{
    const FeatureSurface s = curvatureTetrahedron();
    ATriangulation t(s.nodes(), s.xyz.data(), s.triangles(), s.tris.data());
    // Normals and edges are prepared here but no corner angles, and the call must then answer 1
    // instead of 0.
    t.computeTriangleNormals();
    t.buildEdges();
    EXPECT_EQ(1, t.computeDiscreteInvariantCurvature(false));
}

TEST_F(CurvatureTest, MedialQuadricWeights)
{
    // The weight is medium over smallest, as in 3.0 / 0.2 = 15, capped at 20. Ratios of 1.4 and
    // about 1.43 fall back to 1. A smallest value of zero or 1e-17 gives 0.01 instead of a huge
    // quotient, and a free edge gives 0.001 whatever the eigenvalues, even when both are zero.
    struct Case {
        double smallest, medium;
        bool freeEdge;
        double weight;
    };
    const Case cases[] = {
        {1.0, 5.0, false, 5.0},       {1.0, 25.0, false, 20.0},  {1.0, 1.4, false, 1.0},
        {0.7, 1.0, false, 1.0},       {0.0, 1.0, false, 0.01},   {1e-17, 1.0, false, 0.01},
        {1.0, 5.0, true, 0.001},      {0.0, 0.0, true, 0.001},   {0.2, 3.0, false, 15.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(c.weight, partitionMedialQuadricWeight(c.smallest, c.medium, c.freeEdge))
            << c.smallest << " " << c.medium << " " << c.freeEdge;
}

// The two larger faces have normals y and z and meet along the x axis, so the crease must run
// along x, the eigenvector of the smallest eigenvalue. Rejected nodes hold exact zeros, not small
// numbers.
TEST_F(CurvatureTest, CreaseDirectionFollowsTheSmallestEigenvector)
{
    struct Case {
        double medium, large;
        int extraFlags;
        bool crease;
    };
    // Eigenvalues in the proportion 1 : medium : large.
    const Case cases[] = {
        {5.0, 10.0, 0, true},     // w = 5
        {25.0, 50.0, 0, true},    // w = 20
        {1.4, 3.0, 0, false},     // w = 1
        {5.0, 1e6, 0, false},     // medium / large below 1e-4
        {5.0, 10.0, 0x2, false},  // on a free edge
    };
    for (const Case& c : cases) {
        AMeshPartitioner& p = prepare(curvatureCorner(c.medium, c.large));
        // The flag has to be set before the directions are computed, because a later call keeps
        // the stored ones.
        if (c.extraFlags)
            p.setNodeFlags(0, c.extraFlags);
        p.computeMedialQuadricCreaseDirections();
        ASSERT_EQ(4u, p.m_adNodeCreaseDirection.size());
        const std::array<double, 3>& d = p.m_adNodeCreaseDirection[0];
        if (c.crease) {
            // An eigenvector has no preferred sign, so only the magnitude is compared.
            EXPECT_NEAR(1.0, std::fabs(d[0]), 1e-9) << c.medium;
            EXPECT_NEAR(0.0, d[1], 1e-9) << c.medium;
            EXPECT_NEAR(0.0, d[2], 1e-9) << c.medium;
        } else {
            EXPECT_EQ(0.0, d[0]) << c.medium;
            EXPECT_EQ(0.0, d[1]) << c.medium;
            EXPECT_EQ(0.0, d[2]) << c.medium;
        }
    }
}

TEST_F(CurvatureTest, FlatNodesGetNoCreaseAndTheDirectionsAreKept)
{
    AMeshPartitioner& p = prepare(curvatureFlatFan());
    p.computeMedialQuadricCreaseDirections();
    ASSERT_EQ(7u, p.m_adNodeCreaseDirection.size());
    for (const std::array<double, 3>& d : p.m_adNodeCreaseDirection)
        EXPECT_EQ(0.0, std::fabs(d[0]) + std::fabs(d[1]) + std::fabs(d[2]));
    // Not a unit vector, so the computation could not produce it; finding it unchanged afterwards
    // shows that the second call did not recompute.
    p.m_adNodeCreaseDirection[0] = {1.0, 2.0, 3.0};
    p.computeMedialQuadricCreaseDirections();
    EXPECT_EQ(2.0, p.m_adNodeCreaseDirection[0][1]);
}

TEST_F(CurvatureTest, PrincipalAxesOfTheBoxFollowItsSides)
{
    AMeshPartitioner& p = prepare(featureSurfaceFromHost(qorhost::ReferencePartitionSurface::box()));
    p.computePrincipalComponentAxis();
    EXPECT_NEAR(1.0, p.m_adPrincipalCentre[0], 1e-12);
    EXPECT_NEAR(1.5, p.m_adPrincipalCentre[1], 1e-12);
    EXPECT_NEAR(2.0, p.m_adPrincipalCentre[2], 1e-12);
    // Increasing variance: x (side 2), y (side 3), z (side 4).
    EXPECT_NEAR(1.0, std::fabs(p.m_adPrincipalAxisX[0]), 1e-12);
    // Magnitudes again, since the axes may point either way along the box sides.
    EXPECT_NEAR(1.0, std::fabs(p.m_adPrincipalAxisY[1]), 1e-12);
    EXPECT_NEAR(1.0, std::fabs(p.m_adPrincipalAxisZ[2]), 1e-12);
    const std::string log = channel1();
    EXPECT_NE(std::string::npos, log.find("\n\tAMeshPartitioner::computePrincipalComponentAxis\n\n"));
    // With 16 decimals the text matches only if the centre comes out as exactly 1.0 and 1.5, which
    // is stricter than the 1e-12 above.
    EXPECT_NE(std::string::npos, log.find(" Center/Origin    (   1.0000000000000000e+00,   1.5000000000000000e+00,"));
    EXPECT_NE(std::string::npos, log.find(" X-Principal Axis ("));
    EXPECT_NE(std::string::npos, log.find(" Z-Principal Axis ("));
}

TEST_F(CurvatureTest, EdgeConvexity)
{
    // First triangle (0, 1, 2) in z = 0 with normal +z; the second runs
    // back over 1-0 to node 3.
    struct Case {
        const char* name;
        double apex[3];
        double bound;
        bool convex;
    };
    // The side of the fold decides first: flat and convex edges pass under any bound listed. A
    // concave edge passes only when the cosine between the normals reaches the bound: about
    // 0.99995 for the apex height 0.01, which passes 0.99 but not 2.0, and about 0.447 for the
    // steep fold, which passes only -2.0.
    const Case cases[] = {
        {"flat", {0.5, -1.0, 0.0}, 0.99, true},
        {"flat, bound above any cosine", {0.5, -1.0, 0.0}, 2.0, true},
        {"convex fold", {0.5, -0.5, -1.0}, 0.99, true},
        {"convex fold, bound above any cosine", {0.5, -0.5, -1.0}, 2.0, true},
        {"almost flat concave, bound above any cosine", {0.5, -1.0, 0.01}, 2.0, false},
        {"concave fold", {0.5, -0.5, 1.0}, 0.99, false},
        {"concave fold, low bound", {0.5, -0.5, 1.0}, -2.0, true},
        {"almost flat concave", {0.5, -1.0, 0.01}, 0.99, true},
    };
    for (const Case& c : cases) {
        FeatureSurface s;
        s.addNode(0, 0, 0);
        s.addNode(1, 0, 0);
        s.addNode(0.5, 1, 0);
        s.addNode(c.apex[0], c.apex[1], c.apex[2]);
        s.addTriangle(0, 1, 2);
        s.addTriangle(1, 0, 3);
        AMeshPartitioner& p = prepare(s);
        // The free edge 1-2 is tried below with the bound -2.0, which every cosine exceeds, so its
        // refusal cannot come from the angle.
        const int shared = p.findEdgeBetweenNodes(0, 1);
        ASSERT_GE(shared, 0);
        EXPECT_EQ(c.convex, p.isEdgeConvex(shared, c.bound)) << c.name;
        // A free edge is never convex.
        EXPECT_FALSE(p.isEdgeConvex(p.findEdgeBetweenNodes(1, 2), -2.0)) << c.name;
    }
}

TEST_F(CurvatureTest, NonManifoldEdgeIsConvex)
{
    FeatureSurface s;
    s.addNode(0, 0, 0);
    s.addNode(1, 0, 0);
    s.addNode(0.5, 1, 0);
    s.addNode(0.5, -1, 0);
    s.addNode(0.5, 0, 1);
    s.addTriangle(0, 1, 2);
    s.addTriangle(1, 0, 3);
    s.addTriangle(0, 1, 4);
    // Edge 0-1 carries three triangles, so there is no single pair of normals to compare. No
    // cosine reaches the bound 2.0, so the answer cannot come from the cosine test.
    AMeshPartitioner& p = prepare(s);
    EXPECT_TRUE(p.isEdgeConvex(p.findEdgeBetweenNodes(0, 1), 2.0));
}

TEST_F(CurvatureTest, DebugFilesOfCurvatureAndQuadric)
{
    AMeshPartitioner& p = classify(curvatureTetrahedron(), 0.5);
    // Both switches are set before the first computation, since a repeated call reuses its
    // results.
    p.m_bDebugFiles = true;
    p.m_bDebugCurvatureFiles = true;
    ASSERT_EQ(0, p.computeDiscreteInvariantCurvature(true));
    p.computeMedialQuadricCreaseDirections();
    p.computePrincipalComponentAxis();
    int found = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_zDir)) {
        const std::string name = entry.path().filename().string();
        // The size check comes before the suffix comparison because size() - 4 would wrap around
        // for a shorter name. The wanted names do not contain one another, so a file counts for
        // one of them at most.
        for (const char* wanted : {"DiscreteCurvatureInvariants", "partitionerInputSurfaceMedialQuadricNormals",
                                   "MedialQuadricEigenValEigenVector", "tensorDifferenceMedQuadricEigenValEigenVec",
                                   "partitionerInputPrincipalAxis"})
            if (name.find(wanted) != std::string::npos && name.size() > 4 &&
                name.compare(name.size() - 4, 4, ".unv") == 0)
                ++found;
    }
    EXPECT_EQ(5, found);
    const std::string curvature =
        qortest::readWholeFile((m_zDir / qorDebugUnvFileName(0, "DiscreteCurvatureInvariants", false)).string());
    // One file holds both families of values, the invariant ones and the std ones. The double
    // blanks belong to the titles searched for.
    for (const char* title : {"Inv. Gauss Curv.", "Inv. Mean Curv.", "Inv. Abs. Curv.", "std  Gauss Curv.",
                              "std  Mean  Curv.", "std  Abs.  Curv."})
        EXPECT_NE(std::string::npos, curvature.find(title)) << title;
}

}  // namespace
