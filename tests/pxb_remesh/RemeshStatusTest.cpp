// The remesher's kept entities and statuses: frozen patches, tagged vertices,
// a closed box, interrupts, invalid settings, duplicated facets, inconsistent
// orientation, degenerate and intersecting output.
#include "RemeshSession.h"

#include <algorithm>

using namespace remeshtest;

namespace {

typedef std::array<P3, 3> Corners;

std::vector<Corners> cornersOfTag(const TriSurface& s, unsigned tag)
{
    std::vector<Corners> result;
    for (std::size_t f = 0; f < s.faces.size(); ++f) {
        if (s.faceTags[f] != tag)
            continue;
        Corners c{s.points[s.faces[f][0]], s.points[s.faces[f][1]], s.points[s.faces[f][2]]};
        // Same triangle whatever corner it starts from.
        const auto first = std::min_element(c.begin(), c.end()) - c.begin();
        std::rotate(c.begin(), c.begin() + first, c.end());
        result.push_back(c);
    }
    std::sort(result.begin(), result.end());
    return result;
}

// A frozen patch (surface control with option 37 false) comes out face for
// face as it went in; its neighbour is remeshed and stays conforming.
TEST(RemeshFrozen, FrozenPatchIsCopiedUnchanged)
{
    const TriSurface in = gridSquare(10, 1.0, [](double x, double) { return x < 0.5 ? 1u : 2u; });
    RemeshSession session;
    ASSERT_TRUE(session.loaded());
    session.send(in);
    session.setSize(0.2, 0.001);
    const PxbNode frozen = session.addControl(33, {1});
    session.t->settings->setBool(session.option(frozen, 37), false);
    ASSERT_EQ(0, session.execute());
    const TriSurface out = session.readOutput();
    EXPECT_EQ(cornersOfTag(in, 1), cornersOfTag(out, 1));
    EXPECT_NE(cornersOfTag(in, 2), cornersOfTag(out, 2));
    EXPECT_NEAR(0.5, area(out, 2), 1e-12);
    for (const auto& e : edgeUses(out))
        EXPECT_LE(e.second, 2);
}

// Tagged vertices keep their position and tag (inside a patch, on its border
// and at a corner); untagged vertices come out with tag 0.
TEST(RemeshKeptVertices, TaggedVerticesStayWhereTheyAre)
{
    TriSurface in = gridSquare(1, 1.0, 6u);
    // Split the square around an inner point (0.37, 0.41) and a side point (0.5, 0).
    in.faces.clear();
    in.faceTags.clear();
    const unsigned inner = in.addPoint({0.37, 0.41, 0.0}, 501);
    const unsigned side = in.addPoint({0.5, 0.0, 0.0}, 502);
    in.pointTags[3] = 503;  // corner (1, 1)
    in.addFace(0, side, inner, 6);
    in.addFace(side, 1, inner, 6);
    in.addFace(1, 3, inner, 6);
    in.addFace(3, 2, inner, 6);
    in.addFace(2, 0, inner, 6);
    RemeshSession session;
    ASSERT_TRUE(session.loaded());
    session.send(in, 40);
    session.setSize(0.05, 0.005);
    ASSERT_EQ(0, session.execute());
    const TriSurface out = session.readOutput();
    ASSERT_GT(out.faces.size(), 200u);
    std::map<unsigned, P3> tagged;
    for (std::size_t i = 0; i < out.points.size(); ++i)
        if (out.pointTags[i] != 0) {
            EXPECT_TRUE(tagged.emplace(out.pointTags[i], out.points[i]).second) << "tag twice";
        }
    ASSERT_EQ(3u, tagged.size());
    EXPECT_EQ((P3{0.37, 0.41, 0.0}), tagged[501]);
    EXPECT_EQ((P3{0.5, 0.0, 0.0}), tagged[502]);
    EXPECT_EQ((P3{1.0, 1.0, 0.0}), tagged[503]);
    EXPECT_NEAR(1.0, area(out), 1e-12);
}

// The closed 2 x 3 x 4 box (times a scale), one patch per side, corners
// tagged, at a quarter: closed, outward, volume and area kept, sides flat,
// corners in place.
class RemeshBox : public ::testing::TestWithParam<double> {};

TEST_P(RemeshBox, ClosedBoxStaysClosedWithItsSidesAndCorners)
{
    const double scale = GetParam();
    TriSurface box;
    const double size[3] = {2.0 * scale, 3.0 * scale, 4.0 * scale};
    for (int k = 0; k < 8; ++k)
        box.addPoint({size[0] * (k & 1), size[1] * ((k >> 1) & 1), size[2] * ((k >> 2) & 1)}, unsigned(100 + k));
    // Outward quads (corner indices), one tag per side.
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (int q = 0; q < 6; ++q) {
        box.addFace(unsigned(quads[q][0]), unsigned(quads[q][1]), unsigned(quads[q][2]), unsigned(11 + q));
        box.addFace(unsigned(quads[q][0]), unsigned(quads[q][2]), unsigned(quads[q][3]), unsigned(11 + q));
    }
    RemeshSession session;
    ASSERT_TRUE(session.loaded());
    session.send(box, 1);
    session.setSize(0.25 * scale, 0.025 * scale);
    session.setPointsAroundCircle(18.0);
    ASSERT_EQ(0, session.execute());
    const TriSurface out = session.readOutput();
    EXPECT_NEAR(24.0, signedVolume(out) / (scale * scale * scale), 1e-9);
    EXPECT_NEAR(52.0, area(out) / (scale * scale), 1e-9);
    for (const auto& e : edgeUses(out))
        EXPECT_EQ(2, e.second);
    // Each side's nodes on its plane.
    const int axisOfTag[6] = {2, 2, 1, 1, 0, 0};
    const double valueOfTag[6] = {0.0, 4.0, 0.0, 3.0, 0.0, 2.0};
    for (std::size_t f = 0; f < out.faces.size(); ++f) {
        const unsigned side = out.faceTags[f] - 11;
        ASSERT_LT(side, 6u);
        for (unsigned v : out.faces[f])
            EXPECT_NEAR(valueOfTag[side] * scale, out.points[v][axisOfTag[side]], 1e-9 * scale);
    }
    int corners = 0;
    for (std::size_t i = 0; i < out.points.size(); ++i)
        if (out.pointTags[i] != 0) {
            ++corners;
            EXPECT_EQ(box.points[out.pointTags[i] - 100], out.points[i]);
        }
    EXPECT_EQ(8, corners);
    EXPECT_GE(fractionWithin(edgeLengths(out), 0.125 * scale, 0.375 * scale), 0.95);
}

INSTANTIATE_TEST_SUITE_P(Scales, RemeshBox, ::testing::Values(1.0, 1e-4, 1e4));

// Interrupts: before the first pass and between passes, status 1.
int interruptCalls = 0;
bool interruptAlways() { return true; }
bool interruptOnThirdCall() { return ++interruptCalls >= 3; }

TEST(RemeshInterrupt, CallbackAskingToStopGivesStatusOne)
{
    for (PxbInterruptCallback callback : {&interruptAlways, &interruptOnThirdCall}) {
        interruptCalls = 0;
        RemeshSession session;
        ASSERT_TRUE(session.loaded());
        session.send(gridSquare(10, 1.0, 1u));
        session.setSize(0.05, 0.005);
        EXPECT_EQ(1, session.execute(callback));
        EXPECT_EQ(1, session.reportStatus());
        EXPECT_EQ("interrupted", session.reportText("status_name"));
        EXPECT_EQ(0u, session.t->surfaceMesh->queries->numFaces(session.output));
    }
    EXPECT_EQ(3, interruptCalls);
}

// Settings the remesher refuses with status 3.
struct BadSettingsCase {
    const char* what;
    double size;      // < -1: not written
    double minimum;   // < -1: not written
    double controlSize;  // surface-control size, < -1: no control
};

class RemeshBadSettings : public ::testing::TestWithParam<BadSettingsCase> {};

TEST_P(RemeshBadSettings, AnswerStatusThree)
{
    const BadSettingsCase c = GetParam();
    RemeshSession session;
    ASSERT_TRUE(session.loaded());
    session.send(gridSquare(2, 1.0, 1u));
    if (c.size >= -1.0)
        session.t->settings->setDouble(session.option(session.sizeGroup(), 39), c.size);
    if (c.minimum >= -1.0)
        session.t->settings->setDouble(session.option(session.sizeGroup(), 19), c.minimum);
    if (c.controlSize >= -1.0)
        session.t->settings->setDouble(session.option(session.addControl(33, {1}), 39), c.controlSize);
    EXPECT_EQ(3, session.execute()) << c.what;
    EXPECT_EQ(3, session.reportStatus());
    EXPECT_FALSE(session.reportText("message").empty());
    EXPECT_EQ(0u, session.t->surfaceMesh->queries->numVertices(session.output));
}

INSTANTIATE_TEST_SUITE_P(Cases, RemeshBadSettings,
                         ::testing::Values(BadSettingsCase{"size 0", 0.0, 0.0, -2.0},
                                           BadSettingsCase{"size missing", -2.0, 0.01, -2.0},
                                           BadSettingsCase{"size below 1e-10", 5e-11, -2.0, -2.0},
                                           BadSettingsCase{"size not a number", std::nan(""), -2.0, -2.0},
                                           BadSettingsCase{"minimum negative", 0.1, -0.5, -2.0},
                                           BadSettingsCase{"surface control size 0", 0.1, 0.01, 0.0}));

// Two faces on the same three vertices: status 7, their tags as model ids.
TEST(RemeshInputChecks, DuplicatedFacetsGiveStatusSevenWithTheirTags)
{
    TriSurface in = gridSquare(2, 1.0, 1u);
    in.faceTags[3] = 4;
    in.addFace(in.faces[3][1], in.faces[3][2], in.faces[3][0], 9);  // same corners, rotated
    RemeshSession session;
    ASSERT_TRUE(session.loaded());
    session.send(in, 0, 1);
    session.setSize(0.1, 0.01);
    EXPECT_EQ(7, session.execute());
    EXPECT_EQ(7, session.reportStatus());
    EXPECT_EQ("duplicated_facets", session.reportText("status_name"));
    EXPECT_EQ((std::vector<int>{4, 9}), session.modelIds());
}

// Two neighbouring faces of opposite orientation: status 8, their tags.
TEST(RemeshInputChecks, InconsistentOrientationGivesStatusEight)
{
    TriSurface in = gridSquare(2, 1.0, 1u);
    in.faceTags[0] = 3;
    std::swap(in.faces[0][1], in.faces[0][2]);  // face 0 reversed, its neighbours not
    RemeshSession session;
    ASSERT_TRUE(session.loaded());
    session.send(in);
    session.setSize(0.1, 0.01);
    EXPECT_EQ(8, session.execute());
    EXPECT_EQ(8, session.reportStatus());
    EXPECT_EQ((std::vector<int>{1, 3}), session.modelIds());
}

// A frozen patch holding a zero-area triangle: the output holds it too, status 9.
TEST(RemeshOutputChecks, DegenerateTriangleInTheOutputGivesStatusNine)
{
    TriSurface in = gridSquare(2, 1.0, 1u);
    const unsigned mid = in.addPoint({0.75, 0.0, 0.0});
    // Face 0 is (0,0)-(0.5,0)-(0.5,0.5); add a flat sliver under the side from (0.5,0) to (1,0).
    in.addFace(1, mid, 2, 5);
    RemeshSession session;
    ASSERT_TRUE(session.loaded());
    session.send(in);
    session.setSize(0.2, 0.01);
    session.t->settings->setBool(session.option(session.addControl(33, {5}), 37), false);
    EXPECT_EQ(9, session.execute());
    EXPECT_EQ(9, session.reportStatus());
    EXPECT_EQ(std::vector<int>{5}, session.modelIds());
    const TriSurface out = session.readOutput();
    EXPECT_FALSE(out.faces.empty());
}

// Two squares crossing each other: status 10, the intersections listed on the
// output mesh with valid face ids, both tags as model ids.
TEST(RemeshOutputChecks, CrossingSurfacesGiveStatusTenWithIntersections)
{
    TriSurface in = gridSquare(2, 1.0, 1u);
    const unsigned base = unsigned(in.points.size());
    // A vertical square x = 0.5 crossing the first one along its middle.
    in.addPoint({0.5, 0.2, -0.5});
    in.addPoint({0.5, 0.8, -0.5});
    in.addPoint({0.5, 0.8, 0.5});
    in.addPoint({0.5, 0.2, 0.5});
    in.addFace(base, base + 1, base + 2, 2);
    in.addFace(base, base + 2, base + 3, 2);
    RemeshSession session;
    ASSERT_TRUE(session.loaded());
    session.send(in);
    session.setSize(0.1, 0.01);
    EXPECT_EQ(10, session.execute());
    EXPECT_EQ(10, session.reportStatus());
    EXPECT_EQ((std::vector<int>{1, 2}), session.modelIds());
    const TriSurface out = session.readOutput();
    const PxbSurfaceMeshFunctions* m = session.t->surfaceMesh;
    const unsigned n = m->numIntersections(session.output);
    ASSERT_GT(n, 0u);
    for (unsigned i = 0; i < n; ++i) {
        double x[3] = {0, 0, 0};
        unsigned edge = 0, face = 0;
        ASSERT_NE(0, m->getIntersection(session.output, i, x, &edge, &face));
        ASSERT_LT(face, out.faces.size());
        ASSERT_LT(edge / 3, out.faces.size());
        EXPECT_NE(out.faceTags[face], out.faceTags[edge / 3]);
        EXPECT_NEAR(0.5, x[0], 1e-9);  // on the crossing line x = 0.5, z = 0
        EXPECT_NEAR(0.0, x[2], 1e-9);
    }
}

// An input without faces: nothing to remesh, success.
TEST(RemeshInputChecks, EmptyInputSucceeds)
{
    RemeshSession session;
    ASSERT_TRUE(session.loaded());
    session.setSize(0.1, 0.01);
    EXPECT_EQ(0, session.execute());
    EXPECT_EQ(0u, session.t->surfaceMesh->queries->numFaces(session.output));
}

}  // namespace

namespace {

// Three fins on one common edge (the z axis from 0 to 1), each its own tag:
// the common edge is shared by all three remeshed fins, node for node.
TEST(RemeshNonManifold, ThreeFinsShareTheirCommonEdgeConformingly)
{
    TriSurface in;
    const int n = 4;
    std::vector<unsigned> axis;
    for (int k = 0; k <= n; ++k)
        axis.push_back(in.addPoint({0.0, 0.0, double(k) / n}));
    const P3 directions[3] = {{1.0, 0.0, 0.0}, {-1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}};
    for (int fin = 0; fin < 3; ++fin) {
        std::vector<unsigned> outer;
        for (int k = 0; k <= n; ++k)
            outer.push_back(in.addPoint({directions[fin][0], directions[fin][1], double(k) / n}));
        for (int k = 0; k < n; ++k) {
            in.addFace(axis[k], outer[k], outer[k + 1], unsigned(fin + 1));
            in.addFace(axis[k], outer[k + 1], axis[k + 1], unsigned(fin + 1));
        }
    }
    RemeshSession session;
    ASSERT_TRUE(session.loaded());
    session.send(in);
    session.setSize(0.1, 0.01);
    ASSERT_EQ(0, session.execute()) << session.reportText("message");
    const TriSurface out = session.readOutput();
    for (int fin = 1; fin <= 3; ++fin)
        EXPECT_NEAR(1.0, area(out, fin), 1e-12);
    double axisLength = 0.0;
    for (const auto& e : edgeUses(out)) {
        const P3 &a = out.points[e.first.first], &b = out.points[e.first.second];
        const bool onAxis = std::abs(a[0]) + std::abs(a[1]) + std::abs(b[0]) + std::abs(b[1]) < 1e-12;
        if (onAxis) {
            EXPECT_EQ(3, e.second);
            axisLength += norm(sub(a, b));
        } else {
            EXPECT_LE(e.second, 2);
        }
    }
    EXPECT_NEAR(1.0, axisLength, 1e-12);
}

}  // namespace

namespace {

// As between the driver's attempts: after a first run, some input faces get
// a new tag (createFace on their ids) and a surface control with a smaller
// size; the second run remeshes that region as a patch of its own.
TEST(RemeshAttempts, RetaggedRegionIsRemeshedAsItsOwnPatchOnTheNextRun)
{
    const TriSurface in = gridSquare(10, 1.0, 1u);
    RemeshSession session;
    ASSERT_TRUE(session.loaded());
    session.send(in);
    session.setSize(0.1, 0.001);
    ASSERT_EQ(0, session.execute());
    const std::size_t firstFaces = session.readOutput().faces.size();
    // Cells with x < 0.3 become tag 99 with size 0.03.
    for (std::size_t f = 0; f < in.faces.size(); ++f) {
        const double cx = (in.points[in.faces[f][0]][0] + in.points[in.faces[f][1]][0] + in.points[in.faces[f][2]][0]) / 3.0;
        if (cx < 0.3) {
            const unsigned ids[3] = {in.faces[f][0], in.faces[f][1], in.faces[f][2]};
            ASSERT_TRUE(session.t->surfaceMesh->edits->createFace(session.input, unsigned(f), ids, 99u));
        }
    }
    session.t->settings->setDouble(session.option(session.addControl(33, {99}), 39), 0.03);
    ASSERT_EQ(0, session.execute());
    const TriSurface out = session.readOutput();
    EXPECT_NEAR(0.3, area(out, 99), 1e-12);
    EXPECT_NEAR(0.7, area(out, 1), 1e-12);
    std::size_t fine = 0;
    for (unsigned tag : out.faceTags)
        fine += tag == 99u;
    EXPECT_GT(fine, 2 * firstFaces);  // 0.3 of the area at a third of the size
}

}  // namespace
