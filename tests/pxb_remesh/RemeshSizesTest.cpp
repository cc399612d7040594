// The remesher towards element sizes: flat surfaces at several scales, patches
// with their own sizes, curve and bounding-volume controls, curvature.
#include "RemeshSession.h"

#include <algorithm>

using namespace remeshtest;

namespace {

struct ScaleCase {
    double side;
    int grid;
};

class RemeshFlatSquare : public ::testing::TestWithParam<ScaleCase> {};

// A unit square scaled by `side`, remeshed to side / 20: edges near the
// target, area and boundary kept, ids dense, one tag.
TEST_P(RemeshFlatSquare, ReachesTheTargetSizeAndKeepsTheSquare)
{
    const ScaleCase c = GetParam();
    RemeshSession session;
    ASSERT_TRUE(session.loaded());
    session.send(gridSquare(c.grid, c.side, 4u), 1000);
    const double h = c.side / 20.0;
    session.setSize(h, 0.1 * h);
    session.setPointsAroundCircle(18.0);  // flat: no curvature, corners are no curves
    ASSERT_EQ(0, session.execute());
    EXPECT_EQ(0, session.reportStatus());
    const TriSurface out = session.readOutput();
    ASSERT_GT(out.faces.size(), 400u);
    EXPECT_LT(out.faces.size(), 2000u);
    EXPECT_NEAR(c.side * c.side, area(out), 1e-9 * c.side * c.side);
    EXPECT_GE(fractionWithin(edgeLengths(out), 0.5 * h, 1.5 * h), 0.95);
    for (unsigned tag : out.faceTags)
        EXPECT_EQ(4u, tag);
    for (const P3& p : out.points)
        EXPECT_EQ(0.0, p[2]);
    // Boundary edges lie on the square's sides; no edge has three faces.
    for (const auto& e : edgeUses(out)) {
        ASSERT_LE(e.second, 2);
        if (e.second == 1) {
            const P3 &a = out.points[e.first.first], &b = out.points[e.first.second];
            const double tol = 1e-12 * c.side;
            const bool onSide = (std::abs(a[0] - b[0]) < tol && (std::abs(a[0]) < tol || std::abs(a[0] - c.side) < tol)) ||
                                (std::abs(a[1] - b[1]) < tol && (std::abs(a[1]) < tol || std::abs(a[1] - c.side) < tol));
            EXPECT_TRUE(onSide);
        }
    }
    // The four corners stay.
    for (const P3& corner : {P3{0, 0, 0}, P3{c.side, 0, 0}, P3{c.side, c.side, 0}, P3{0, c.side, 0}})
        EXPECT_TRUE(std::any_of(out.points.begin(), out.points.end(),
                                [&](const P3& p) { return norm(sub(p, corner)) <= 1e-12 * c.side; }));
    // Outward normal kept (+z, as the input).
    for (std::size_t f = 0; f < out.faces.size(); ++f) {
        const auto& v = out.faces[f];
        EXPECT_GT(cross(sub(out.points[v[1]], out.points[v[0]]), sub(out.points[v[2]], out.points[v[0]]))[2], 0.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, RemeshFlatSquare,
                         ::testing::Values(ScaleCase{1.0, 1}, ScaleCase{1.0, 50}, ScaleCase{1e-4, 8},
                                           ScaleCase{1e4, 8}));

// Two patches with their own sizes from surface controls: each reaches its
// size, the border between them stays on x = 0.5 and the mesh stays conforming.
TEST(RemeshPatches, SurfaceControlSizesPerPatchWithAConformingBorder)
{
    RemeshSession session;
    ASSERT_TRUE(session.loaded());
    session.send(gridSquare(10, 1.0, [](double x, double) { return x < 0.5 ? 5u : 9u; }));
    session.setSize(0.1, 0.001);
    const PxbNode fine = session.addControl(33, {9}, "fine");
    session.t->settings->setDouble(session.option(fine, 39), 0.04);
    ASSERT_EQ(0, session.execute());
    const TriSurface out = session.readOutput();
    EXPECT_NEAR(0.5, area(out, 5), 1e-12);
    EXPECT_NEAR(0.5, area(out, 9), 1e-12);
    std::vector<double> coarseEdges, fineEdges;
    std::map<std::pair<unsigned, unsigned>, std::set<unsigned>> tagsOfEdge;
    for (std::size_t f = 0; f < out.faces.size(); ++f)
        for (int k = 0; k < 3; ++k) {
            unsigned a = out.faces[f][k], b = out.faces[f][(k + 1) % 3];
            tagsOfEdge[{std::min(a, b), std::max(a, b)}].insert(out.faceTags[f]);
        }
    double borderLength = 0.0;
    for (const auto& e : tagsOfEdge) {
        const P3 &a = out.points[e.first.first], &b = out.points[e.first.second];
        const double length = norm(sub(a, b));
        if (e.second.size() == 2) {
            EXPECT_NEAR(0.5, a[0], 1e-12);
            EXPECT_NEAR(0.5, b[0], 1e-12);
            borderLength += length;
        } else if (*e.second.begin() == 5u) {
            coarseEdges.push_back(length);
        } else {
            fineEdges.push_back(length);
        }
    }
    EXPECT_NEAR(1.0, borderLength, 1e-12);
    for (const auto& e : edgeUses(out))
        EXPECT_LE(e.second, 2);
    std::sort(coarseEdges.begin(), coarseEdges.end());
    std::sort(fineEdges.begin(), fineEdges.end());
    // Medians near each patch's size.
    EXPECT_NEAR(0.1, coarseEdges[coarseEdges.size() / 2], 0.03);
    EXPECT_NEAR(0.04, fineEdges[fineEdges.size() / 2], 0.012);
}

// A feature line across the square with a curve control: output feature
// edges along it keep its tag, cover its whole length and respect the size.
TEST(RemeshFeatureEdges, CurveControlBoundsTheLengthAlongAFeatureLine)
{
    const int n = 10;
    TriSurface s = gridSquare(n, 1.0, 2u);
    for (int i = 0; i < n; ++i)  // the grid line y = 0.5
        s.addEdge(unsigned(5 * (n + 1) + i), unsigned(5 * (n + 1) + i + 1), 77u);
    RemeshSession session;
    ASSERT_TRUE(session.loaded());
    session.send(s, 10);
    session.setSize(0.2, 0.001);
    const PxbNode curve = session.addControl(8, {77}, "line");
    session.t->settings->setDouble(session.option(curve, 39), 0.05);
    ASSERT_EQ(0, session.execute());
    const TriSurface out = session.readOutput();
    ASSERT_FALSE(out.edges.empty());
    double length = 0.0;
    for (std::size_t e = 0; e < out.edges.size(); ++e) {
        EXPECT_EQ(77u, out.edgeTags[e]);
        const P3 &a = out.points[out.edges[e][0]], &b = out.points[out.edges[e][1]];
        EXPECT_NEAR(0.5, a[1], 1e-12);
        EXPECT_NEAR(0.5, b[1], 1e-12);
        EXPECT_LE(norm(sub(a, b)), 0.05 * 4.0 / 3.0 + 1e-12);
        length += norm(sub(a, b));
    }
    EXPECT_NEAR(1.0, length, 1e-12);
    // Every output feature edge is an edge of two output faces.
    const auto uses = edgeUses(out);
    for (const auto& e : out.edges)
        EXPECT_EQ(2, uses.at({std::min(e[0], e[1]), std::max(e[0], e[1])}));
}

// A sphere bounding volume refines inside it only.
TEST(RemeshVolumes, SphereBoundsTheSizeInside)
{
    RemeshSession session;
    ASSERT_TRUE(session.loaded());
    session.send(gridSquare(4, 1.0, 1u));
    session.setSize(0.1, 0.001);
    const PxbNode sphere = session.topology("topology_bvmc0");
    session.t->settings->setString(session.option(sphere, 32), "sphere");
    const double centre[3] = {0.5, 0.5, 0.0};
    session.t->settings->setVector(session.t->settings->childByName(sphere, "origin"), centre);
    session.t->settings->setDouble(session.t->settings->childByName(sphere, "radius"), 0.2);
    const PxbNode control = session.t->settings->addListEntry(session.option(session.remesherGroup(), 9), 40,
                                                              "BoundingVolumeControl_on_topology_bvmc0");
    session.t->settings->setString(session.t->settings->appendItem(session.option(control, 22)), "topology_bvmc0");
    session.t->settings->setDouble(session.option(control, 39), 0.025);
    ASSERT_EQ(0, session.execute());
    const TriSurface out = session.readOutput();
    EXPECT_NEAR(1.0, area(out), 1e-12);
    std::vector<double> inside, outside;
    for (const auto& e : edgeUses(out)) {
        const P3 &a = out.points[e.first.first], &b = out.points[e.first.second];
        const P3 mid{0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1]), 0.0};
        const double r = norm(sub(mid, P3{0.5, 0.5, 0.0}));
        if (r < 0.12)
            inside.push_back(norm(sub(a, b)));
        else if (r > 0.35)
            outside.push_back(norm(sub(a, b)));
    }
    ASSERT_FALSE(inside.empty());
    ASSERT_FALSE(outside.empty());
    std::sort(inside.begin(), inside.end());
    std::sort(outside.begin(), outside.end());
    EXPECT_LT(inside[inside.size() / 2], 0.04);
    EXPECT_GT(outside[outside.size() / 2], 0.07);
}

// An open cylinder (radius r, height h, 48 x 8 facets) for the curvature tests.
TriSurface openCylinder(double r, double h)
{
    const int around = 48, along = 8;
    TriSurface s;
    for (int j = 0; j <= along; ++j)
        for (int i = 0; i < around; ++i) {
            const double a = 2.0 * M_PI * i / around;
            s.addPoint({r * std::cos(a), r * std::sin(a), h * j / along});
        }
    auto id = [&](int i, int j) { return unsigned(j * around + (i % around)); };
    for (int j = 0; j < along; ++j)
        for (int i = 0; i < around; ++i) {
            s.addFace(id(i, j), id(i + 1, j), id(i + 1, j + 1), 3u);
            s.addFace(id(i, j), id(i + 1, j + 1), id(i, j + 1), 3u);
        }
    return s;
}

// A cylinder (radius 0.1, height 0.2) at 180 points around a circle under an
// element size of 1 and no minimum: the curvature bound (2 pi 0.1 / 180 =
// 0.0035) stops at a hundredth of the size, 0.01 (about 3 x 10^3 triangles,
// not 2.4 x 10^4).
TEST(RemeshCurvature, CurvatureBoundStopsAtAHundredthOfTheSize)
{
    RemeshSession session;
    ASSERT_TRUE(session.loaded());
    session.send(openCylinder(0.1, 0.2));
    session.setSize(1.0, 1e-9);
    session.setPointsAroundCircle(180.0);
    ASSERT_EQ(0, session.execute()) << session.reportText("message");
    const TriSurface out = session.readOutput();
    EXPECT_GT(out.faces.size(), 1000u);
    EXPECT_LT(out.faces.size(), 8000u);
}

// An open cylinder of radius 1 at 18 points around a circle, with an element
// size far above that: about 18 edges around each rim, nodes on the input.
TEST(RemeshCurvature, CylinderGetsAboutEighteenPointsAroundTheCircle)
{
    const int around = 48;
    const double height = 2.0;
    const TriSurface s = openCylinder(1.0, height);
    RemeshSession session;
    ASSERT_TRUE(session.loaded());
    session.send(s);
    session.setSize(10.0, 0.01);
    session.setPointsAroundCircle(18.0);
    ASSERT_EQ(0, session.execute());
    const TriSurface out = session.readOutput();
    int bottom = 0, top = 0;
    for (const P3& p : out.points) {
        const double r = std::hypot(p[0], p[1]);
        EXPECT_GT(r, std::cos(M_PI / around) - 1e-9);
        EXPECT_LT(r, 1.0 + 1e-9);
        bottom += std::abs(p[2]) < 1e-12;
        top += std::abs(p[2] - height) < 1e-12;
    }
    EXPECT_GE(bottom, 15);
    EXPECT_LE(bottom, 24);
    EXPECT_GE(top, 15);
    EXPECT_LE(top, 24);
    std::vector<double> lengths = edgeLengths(out);
    std::sort(lengths.begin(), lengths.end());
    EXPECT_NEAR(2.0 * M_PI / 18.0, lengths[lengths.size() / 2], 0.1);
}

}  // namespace

namespace {

// Slivers and short edges in the input (a fan of needles from one corner and
// a 1e-7 edge): the output is well shaped at the target size.
TEST(RemeshBadInput, SliversAndShortEdgesComeOutWellShaped)
{
    TriSurface in;
    const unsigned origin = in.addPoint({0.0, 0.0, 0.0});
    std::vector<unsigned> rim;
    // The far sides of the unit square, with a pair of points 1e-7 apart.
    for (int i = 0; i <= 40; ++i)
        rim.push_back(in.addPoint({1.0, i / 40.0, 0.0}));
    rim.push_back(in.addPoint({1.0 - 1e-7, 1.0, 0.0}));
    for (int i = 39; i >= 0; --i)
        rim.push_back(in.addPoint({i / 40.0, 1.0, 0.0}));
    for (std::size_t i = 0; i + 1 < rim.size(); ++i)
        in.addFace(origin, rim[i], rim[i + 1], 1u);
    // Close the fan with the bottom side.
    RemeshSession session;
    ASSERT_TRUE(session.loaded());
    session.send(in);
    session.setSize(0.05, 0.005);
    ASSERT_EQ(0, session.execute()) << session.reportText("message");
    const TriSurface out = session.readOutput();
    EXPECT_NEAR(1.0, area(out), 1e-9);
    double worst = 1.0;
    for (std::size_t f = 0; f < out.faces.size(); ++f) {
        const auto& v = out.faces[f];
        const P3 &a = out.points[v[0]], &b = out.points[v[1]], &c = out.points[v[2]];
        const double la = norm(sub(b, c)), lb = norm(sub(c, a)), lc = norm(sub(a, b));
        const double longest = std::max({la, lb, lc});
        worst = std::min(worst, 2.0 * faceArea(out, f) / (longest * longest));  // 0 flat, 0.87 equilateral
    }
    EXPECT_GT(worst, 0.1);
    EXPECT_GE(fractionWithin(edgeLengths(out), 0.025, 0.075), 0.9);
}

}  // namespace

namespace {

// A plate with a circular hole handed over as host faces are (corners tagged,
// each side and the hole a feature line of its own tag, the facets one face
// tag), at 18 points around a circle: every feature line comes back whole
// with its tag, the hole with at least 18 pieces, the corners in place.
TEST(RemeshFeatureEdges, PlateWithAHoleKeepsItsLinesAndCorners)
{
    TriSurface in;
    const int perSide = 8, aroundHole = 64;
    const double side = 4.0, radius = 0.5;
    // Outer loop, counter-clockwise, corners tagged 1-4; sides are lines 11-14.
    std::vector<unsigned> outer;
    const P3 corners[4] = {{0, 0, 0}, {side, 0, 0}, {side, side, 0}, {0, side, 0}};
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < perSide; ++i) {
            const P3 &a = corners[c], &b = corners[(c + 1) % 4];
            const double t = double(i) / perSide;
            outer.push_back(in.addPoint({a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]), 0.0},
                                        i == 0 ? unsigned(1 + c) : 0u));
        }
    for (std::size_t i = 0; i < outer.size(); ++i)
        in.addEdge(outer[i], outer[(i + 1) % outer.size()], unsigned(11 + i / perSide));
    // Hole around the centre, one point tagged 5; the rim is line 15.
    std::vector<unsigned> hole;
    for (int i = 0; i < aroundHole; ++i) {
        const double a = 2.0 * M_PI * i / aroundHole;
        hole.push_back(in.addPoint({2.0 + radius * std::cos(a), 2.0 + radius * std::sin(a), 0.0}, i == 0 ? 5u : 0u));
    }
    for (int i = 0; i < aroundHole; ++i)
        in.addEdge(hole[i], hole[(i + 1) % aroundHole], 15u);
    // Facets: each hole point joined to the nearest outer point by angle (a ring of triangles).
    const unsigned n = unsigned(outer.size());
    auto angleOf = [&](unsigned v) { return std::atan2(in.points[v][1] - 2.0, in.points[v][0] - 2.0); };
    std::vector<std::pair<double, std::pair<int, unsigned>>> ring;  // (angle, (0 outer / 1 hole, vertex))
    for (unsigned v : outer)
        ring.push_back({angleOf(v), {0, v}});
    for (unsigned v : hole)
        ring.push_back({angleOf(v), {1, v}});
    std::sort(ring.begin(), ring.end());
    unsigned lastOuter = 0, lastHole = 0;
    for (const auto& r : ring) {  // the last of each kind before the start, cyclically
        if (r.second.first == 0)
            lastOuter = r.second.second;
        else
            lastHole = r.second.second;
    }
    for (const auto& r : ring) {
        if (r.second.first == 0) {
            in.addFace(lastOuter, r.second.second, lastHole, 7u);
            lastOuter = r.second.second;
        } else {
            in.addFace(lastHole, lastOuter, r.second.second, 7u);
            lastHole = r.second.second;
        }
    }
    ASSERT_EQ(size_t(n + aroundHole), in.faces.size());
    const double plateArea = side * side - aroundHole * 0.5 * radius * radius * std::sin(2.0 * M_PI / aroundHole);
    ASSERT_NEAR(plateArea, area(in), 1e-9);

    RemeshSession session;
    ASSERT_TRUE(session.loaded());
    session.send(in, 500, 1);
    session.setSize(0.4, 0.04);
    session.setPointsAroundCircle(18.0);
    ASSERT_EQ(0, session.execute()) << session.reportText("message");
    const TriSurface out = session.readOutput();
    // The rim's nodes lie on the input rim: the hole shrinks by what its chords cut off.
    const double innerRadius = radius * std::cos(M_PI / aroundHole);
    EXPECT_GT(area(out), plateArea - 1e-9);
    EXPECT_LT(area(out), side * side - 9.0 * innerRadius * innerRadius * std::sin(2.0 * M_PI / 18.0));
    std::map<unsigned, double> lineLength;
    std::map<unsigned, int> linePieces;
    for (std::size_t e = 0; e < out.edges.size(); ++e) {
        lineLength[out.edgeTags[e]] += norm(sub(out.points[out.edges[e][0]], out.points[out.edges[e][1]]));
        linePieces[out.edgeTags[e]]++;
    }
    ASSERT_EQ(5u, lineLength.size());
    for (unsigned tag = 11; tag <= 14; ++tag)
        EXPECT_NEAR(side, lineLength[tag], 1e-9) << tag;
    EXPECT_GE(linePieces[15], 18);
    EXPECT_LE(lineLength[15], 2.0 * M_PI * radius);
    EXPECT_GT(lineLength[15], 2.0 * M_PI * radius * 0.98);
    std::map<unsigned, P3> tagged;
    for (std::size_t i = 0; i < out.points.size(); ++i)
        if (out.pointTags[i] != 0)
            tagged[out.pointTags[i]] = out.points[i];
    ASSERT_EQ(5u, tagged.size());
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(corners[c], tagged[unsigned(1 + c)]);
    EXPECT_EQ((P3{2.0 + radius, 2.0, 0.0}), tagged[5]);
    // The hole stays a hole: each output feature edge borders one face.
    const auto uses = edgeUses(out);
    for (const auto& e : out.edges)
        EXPECT_EQ(1, uses.at({std::min(e[0], e[1]), std::max(e[0], e[1])}));
}

}  // namespace

namespace {

// The same input and settings give the same output, id for id.
TEST(RemeshDeterminism, SameInputGivesTheSameOutput)
{
    TriSurface results[2];
    for (TriSurface& out : results) {
        RemeshSession session;
        ASSERT_TRUE(session.loaded());
        session.send(gridSquare(6, 1.0, [](double x, double y) { return x + y < 1.0 ? 1u : 2u; }));
        session.setSize(0.07, 0.007);
        session.setPointsAroundCircle(18.0);
        ASSERT_EQ(0, session.execute());
        out = session.readOutput();
    }
    EXPECT_EQ(results[0].points, results[1].points);
    EXPECT_EQ(results[0].faces, results[1].faces);
    EXPECT_EQ(results[0].faceTags, results[1].faceTags);
}

}  // namespace
