// Preparation of box-with-hole faces with a mapped hole: corners, sides,
// interval counts and the mapped-hole record; the helpers it uses; and the
// hard-point test of the free mesher's loop hand-over.
#include <algorithm>
#include <cmath>

#include "IFace.h"
#include "IHardPoint.h"
#include "IMeshGeometry.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "MappedHoleFixture.h"
#include "qorMeshFaceAdjacency.h"
#include "qorRunState.h"

using qorhost::Corners2;
using HostControl = qorhost::MappedHoleControl;
using qorhost::ReferenceGeometry;

namespace {

constexpr double kPi = 3.14159265358979323846;
const Corners2 kBox4x2 = {{0, 0}, {4, 0}, {4, 2}, {0, 2}};
const Corners2 kSquareHole = {{1.5, 0.5}, {2.5, 0.5}, {2.5, 1.5}, {1.5, 1.5}};
const Corners2 kOctagonHole = qorhost::regularPolygonCorners(2.0, 1.0, 0.5, 8);
const double kOctagonLength = 8.0 * std::sin(kPi / 8.0);

ReferenceGeometry plate(const Corners2& outer, const Corners2& hole)
{
    return qorhost::plateWithPolygonHoles(outer, {hole}, 2);
}

// A control whose element size makes a hole of the length carry g elements.
HostControl controlFor(double holeLength, int g, int countValue = 0)
{
    HostControl control;
    control.size = holeLength / (g + 0.2);
    control.width = 0.2;
    control.countValue = countValue;
    return control;
}

}  // namespace

// The element count around the hole spread over the box's sides: the longer
// pair takes the larger share, a hole of two count pairs is matched side for
// side, and the face gets its record and corner points.
TEST_F(MappedHoleTest, SpreadsHoleCountOverOuterSides)
{
    struct Case {
        const char* name;
        Corners2 hole;
        double holeLength;
        std::vector<int> holeCounts;
        int g;
        int longCount, shortCount;
    };
    const Case cases[] = {
        {"octagon, g 10", kOctagonHole, kOctagonLength, {}, 10, 3, 2},
        {"octagon, g 12", kOctagonHole, kOctagonLength, {}, 12, 3, 3},
        {"square 3 2 3 2, g 10", kSquareHole, 4.0, {3, 2, 3, 2}, 10, 3, 2},
        // Equal shares give way to the hole's own pairs.
        {"square 4 2 4 2, g 12", kSquareHole, 4.0, {4, 2, 4, 2}, 12, 4, 2},
        // Counts that do not pair up are ignored.
        {"square 4 1 3 4, g 12", kSquareHole, 4.0, {4, 1, 3, 4}, 12, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        IMeshFace* face = controlledFace(plate(kBox4x2, c.hole), controlFor(c.holeLength, c.g, 5), c.holeCounts);
        ASSERT_NE(face, nullptr);
        ASSERT_EQ(CUtilMeshFace::prepareBoxWithMappedHole(face), 0);
        const std::vector<ISuperMeshEdge*> sides = sidesOf(face);
        ASSERT_EQ(sides.size(), 4u);
        int total = 0;
        for (ISuperMeshEdge* side : sides) {
            const bool isLong = side->queryLength() > 3.0;
            EXPECT_EQ(side->queryIntervalSum(), isLong ? c.longCount : c.shortCount) << side->queryLength();
            total += side->queryIntervalSum();
        }
        EXPECT_EQ(total, c.g);
        EXPECT_EQ(mappedHoleRecord(face), (std::vector<int>{c.g, 0, 0, 1, 22, 5}));

        // The four corner points are the box's corners.
        double u[6] = {}, v[6] = {};
        ASSERT_EQ(face->getBoxCorners(u, v), 4);
        for (int i = 0; i < 4; ++i) {
            const bool atCorner = std::any_of(kBox4x2.begin(), kBox4x2.end(), [&](const auto& p) {
                return std::hypot(p[0] - u[i], p[1] - v[i]) < 1e-9;
            });
            EXPECT_TRUE(atCorner) << u[i] << ", " << v[i];
        }
    }
}

// An odd count: sides 0, 2 and 1 take (g + 1) / 4, side 3 one less.
TEST_F(MappedHoleTest, OddHoleCountLeavesTheLastSideShort)
{
    IMeshFace* face = controlledFace(plate(kBox4x2, kOctagonHole), controlFor(kOctagonLength, 11, -2));
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(CUtilMeshFace::prepareBoxWithMappedHole(face), 0);
    const std::vector<ISuperMeshEdge*> sides = sidesOf(face);
    ASSERT_EQ(sides.size(), 4u);
    EXPECT_EQ(sides[0]->queryIntervalSum(), 3);
    EXPECT_EQ(sides[1]->queryIntervalSum(), 3);
    EXPECT_EQ(sides[2]->queryIntervalSum(), 3);
    EXPECT_EQ(sides[3]->queryIntervalSum(), 2);
    // A count value that is not positive is stored as 0.
    EXPECT_EQ(mappedHoleRecord(face), (std::vector<int>{11, 0, 0, 1, 22, 0}));
}

// Opposite sides of 6.5 and 4 differ by more than 1.5: answer 1 with the
// sides left on the loop and no record.
TEST_F(MappedHoleTest, UnequalOppositeSidesAnswerOne)
{
    const Corners2 trapezoid = {{0, 0}, {6.5, 0}, {5.25, 2}, {1.25, 2}};
    IMeshFace* face = controlledFace(plate(trapezoid, qorhost::regularPolygonCorners(3.25, 1.0, 0.5, 8)),
                                     controlFor(kOctagonLength, 10));
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(CUtilMeshFace::prepareBoxWithMappedHole(face), 1);
    EXPECT_EQ(sidesOf(face).size(), 4u);
    EXPECT_EQ(mappedHoleRecord(face), (std::vector<int>(6, 0)));
}

// Faces that do not qualify are left alone (0); once a control record with
// a kind is found the mapped-hole record is reset.
TEST_F(MappedHoleTest, FacesThatDoNotQualifyAreLeftAlone)
{
    struct Case {
        const char* name;
        int boxKind;
        int controlKind;
        unsigned char firstFlag;
        int g;
        bool recordReset;
    };
    const Case cases[] = {
        {"not a box with hole", 0, 4, 1, 10, false},
        {"no control record", 11, 0, 1, 10, false},
        {"control of kind 3", 11, 3, 1, 10, true},
        {"first flag clear", 11, 4, 0, 10, true},
        {"seven elements around the hole", 9, 4, 1, 7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        HostControl control = controlFor(kOctagonLength, c.g, 3);
        control.kind = c.controlKind;
        control.firstFlag = c.firstFlag;
        IMeshFace* face = controlledFace(plate(kBox4x2, kOctagonHole), control, {}, c.boxKind);
        ASSERT_NE(face, nullptr);
        const int before[6] = {9, 9, 9, 9, 9, 9};
        face->setShaperValues(before);
        EXPECT_EQ(CUtilMeshFace::prepareBoxWithMappedHole(face), 0);
        EXPECT_EQ(mappedHoleRecord(face), c.recordReset ? std::vector<int>(6, 0) : std::vector<int>(6, 9));
        EXPECT_TRUE(sidesOf(face).empty());
        double u[6] = {}, v[6] = {};
        EXPECT_EQ(face->getBoxCorners(u, v), 0);
    }
}

// A triangle has three corners only: no box, answer 1 at once.
TEST_F(MappedHoleTest, FewerThanFourCornersAnswerOne)
{
    const Corners2 triangle = {{0, 0}, {6, 0}, {3, 5}};
    IMeshFace* face = controlledFace(plate(triangle, qorhost::regularPolygonCorners(3.0, 1.5, 0.5, 8)),
                                     controlFor(kOctagonLength, 10));
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(CUtilMeshFace::prepareBoxWithMappedHole(face), 1);
    EXPECT_TRUE(sidesOf(face).empty());
    double u[6] = {}, v[6] = {};
    EXPECT_EQ(face->getBoxCorners(u, v), 0);
}

// On a cylindrical geometry face with four outer vertices nothing beyond
// the record's reset is stored.
TEST_F(MappedHoleTest, CylindricalFaceStopsBeforeItsSides)
{
    IMeshFace* face = controlledFace(plate(kBox4x2, kOctagonHole), controlFor(kOctagonLength, 10));
    ASSERT_NE(face, nullptr);
    face->queryGeomFace()->setCylindrical(1);
    EXPECT_EQ(CUtilMeshFace::prepareBoxWithMappedHole(face), 0);
    double u[6] = {}, v[6] = {};
    EXPECT_EQ(face->getBoxCorners(u, v), 0);
    EXPECT_TRUE(sidesOf(face).empty());
    EXPECT_EQ(mappedHoleRecord(face), (std::vector<int>(6, 0)));
}

// The corner angles of a chosen loop, also on a two-loop face; the point
// indices of the vertices are appended.
TEST_F(MappedHoleTest, CornerAnglesOfAGivenLoop)
{
    IMeshFace* face = faceOf(plate(kBox4x2, kSquareHole));
    ASSERT_NE(face, nullptr);
    const int room = 64;
    std::vector<int> ids(room);
    std::vector<double> u(room), v(room), x(room), y(room), z(room), angles(room);
    std::vector<IMeshVertex*> vertices(room);
    auto read = [&](IMeshLoop* loop, int capacity, std::vector<int>& indices, int* numVertices) {
        int n = capacity;
        const int status = CUtilMeshFace::getLoopCornerAnglesForLoop(face, loop, &n, ids.data(), u.data(), v.data(),
                                                                     x.data(), y.data(), z.data(), angles.data(),
                                                                     numVertices, vertices.data(), indices);
        return std::make_pair(status, n);
    };

    std::vector<int> indices = {-5};
    int numVertices = 0;
    const auto [status, n] = read(outerLoop(face), room, indices, &numVertices);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(n, 8);  // four sides of two facet segments
    ASSERT_EQ(numVertices, 4);
    ASSERT_EQ(indices.size(), 5u);
    EXPECT_EQ(indices[0], -5);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(angles[static_cast<size_t>(i)], 90.0, 1e-6);
        const int p = indices[static_cast<size_t>(i) + 1];
        ASSERT_GE(p, 0);
        ASSERT_LT(p, n);
        double xyz[3] = {0, 0, 0};
        vertices[static_cast<size_t>(i)]->queryCoordinates(xyz);
        EXPECT_NEAR(x[static_cast<size_t>(p)], xyz[0], 1e-9);
        EXPECT_NEAR(y[static_cast<size_t>(p)], xyz[1], 1e-9);
    }

    // The hole turns the other way: its corners are reflex.
    std::vector<int> holeIndices;
    ASSERT_EQ(read(holeLoop(face), room, holeIndices, &numVertices).first, 0);
    ASSERT_EQ(numVertices, 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(angles[static_cast<size_t>(i)], 270.0, 1e-6);

    // Too little room, or no loop: 1 and nothing appended.
    std::vector<int> none;
    EXPECT_EQ(read(outerLoop(face), 7, none, &numVertices).first, 1);
    EXPECT_EQ(read(nullptr, room, none, &numVertices).first, 1);
    EXPECT_TRUE(none.empty());
}

// Of five or six candidates the four forming the best quad win, in
// candidate order; four candidates, other counts and a skipped multiblock
// change nothing.
TEST_F(MappedHoleTest, BestFourCornersByJacobianRatio)
{
    // Point indices 10 to 15: a 4 x 4 square with two points just off it.
    std::vector<double> u(16, 0.0), v(16, 0.0);
    const double points[6][2] = {{0, 0}, {2, -0.5}, {4, 0}, {4, 4}, {2, 4.2}, {0, 4}};
    for (int i = 0; i < 6; ++i) {
        u[static_cast<size_t>(10 + i)] = points[i][0];
        v[static_cast<size_t>(10 + i)] = points[i][1];
    }
    int six[6] = {10, 11, 12, 13, 14, 15};
    double ratio = -1.0;
    CUtilMeshFace::selectBestFourCorners(nullptr, 6, u.data(), v.data(), six, &ratio);
    EXPECT_EQ(std::vector<int>(six, six + 4), (std::vector<int>{10, 12, 13, 15}));
    EXPECT_NEAR(ratio, 1.0, 1e-12);

    int five[6] = {10, 12, 13, 14, 15, 0};
    CUtilMeshFace::selectBestFourCorners(nullptr, 5, u.data(), v.data(), five, &ratio);
    EXPECT_EQ(std::vector<int>(five, five + 4), (std::vector<int>{10, 12, 13, 15}));

    int four[4] = {11, 12, 13, 14};
    ratio = -1.0;
    CUtilMeshFace::selectBestFourCorners(nullptr, 4, u.data(), v.data(), four, &ratio);
    EXPECT_EQ(std::vector<int>(four, four + 4), (std::vector<int>{11, 12, 13, 14}));
    EXPECT_EQ(ratio, -1.0);

    qorRunState::setSkipMultiblock(1);
    int skipped[6] = {10, 11, 12, 13, 14, 15};
    CUtilMeshFace::selectBestFourCorners(nullptr, 6, u.data(), v.data(), skipped, &ratio);
    EXPECT_EQ(std::vector<int>(skipped, skipped + 6), (std::vector<int>{10, 11, 12, 13, 14, 15}));
}

// The vertices at the points, in point order; a point off every vertex of
// an ordinary face answers 17.
TEST_F(MappedHoleTest, VerticesAtPoints)
{
    IMeshFace* face = faceOf(plate(kBox4x2, kSquareHole));
    ASSERT_NE(face, nullptr);
    const double corners[12] = {4, 2, 0, 0, 0, 0, 2.5, 0.5, 0, 0, 2, 0};
    std::vector<IMeshVertex*> found = {nullptr};
    ASSERT_EQ(CUtilMeshFace::findVerticesAtPoints(4, corners, face, found), 0);
    ASSERT_EQ(found.size(), 5u);
    for (int k = 0; k < 4; ++k) {
        ASSERT_NE(found[static_cast<size_t>(k) + 1], nullptr);
        double xyz[3] = {0, 0, 0};
        found[static_cast<size_t>(k) + 1]->queryCoordinates(xyz);
        EXPECT_NEAR(xyz[0], corners[3 * k], 1e-9);
        EXPECT_NEAR(xyz[1], corners[3 * k + 1], 1e-9);
    }

    const double off[6] = {0, 0, 0, 1, 1, 0};
    std::vector<IMeshVertex*> none;
    EXPECT_EQ(CUtilMeshFace::findVerticesAtPoints(2, off, face, none), 17);
}

// Sides between corners given in any order follow the loop; a face of two
// loops needs its loop named; a corner off the loop makes no side and
// clears the loop's sides.
TEST_F(MappedHoleTest, LoopSidesBetweenCorners)
{
    IMeshFace* face = faceOf(ReferenceGeometry::planarPolygon(kBox4x2, 2));
    ASSERT_NE(face, nullptr);
    IMeshLoop* loop = loopsOf(face)[0];
    std::vector<IMeshVertex*> onLoop;
    for (IMeshEdge* edge : edgesOf(loop))
        onLoop.push_back(edge->queryFirstVertex(loop->queryEdgeSense(edge)));
    ASSERT_EQ(onLoop.size(), 4u);
    // Given against the loop's direction.
    IMeshVertex* corners[4] = {onLoop[0], onLoop[3], onLoop[2], onLoop[1]};
    ASSERT_EQ(CUtilMeshFace::buildLoopSides(face, nullptr, corners, 4), 0);
    const std::vector<ISuperMeshEdge*> sides = sidesOf(face);
    ASSERT_EQ(sides.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        ISuperMeshEdge* side = sides[static_cast<size_t>(i)];
        EXPECT_EQ(side->queryNumEdges(), 1);
        EXPECT_EQ(side->queryStartVertex(), corners[i]);
        EXPECT_EQ(side->queryEndVertex(), sides[static_cast<size_t>((i + 1) % 4)]->queryStartVertex());
        EXPECT_EQ(side->queryOpposite(), sides[static_cast<size_t>((i + 2) % 4)]);
        EXPECT_FALSE(side->isCurved());
    }

    // Three corners: three sides, the last over two edges.
    IMeshVertex* three[4] = {onLoop[0], onLoop[1], onLoop[2], nullptr};
    ASSERT_EQ(CUtilMeshFace::buildLoopSides(face, nullptr, three, 0), 0);
    ISuperMeshEdge* got[4] = {nullptr, nullptr, nullptr, nullptr};
    loop->getSides(got);
    ASSERT_NE(got[2], nullptr);
    EXPECT_EQ(got[2]->queryNumEdges(), 2);
    EXPECT_EQ(got[3], nullptr);

    // A vertex of another face is met nowhere on the loop.
    restart();
    IMeshFace* twoLoops = faceOf(plate(kBox4x2, kSquareHole));
    ASSERT_NE(twoLoops, nullptr);
    std::vector<IMeshVertex*> all(static_cast<size_t>(countVerticesOfFace(twoLoops)));
    all.resize(static_cast<size_t>(queryVerticesOfFace(twoLoops, all.data())));
    ASSERT_EQ(all.size(), 8u);
    EXPECT_EQ(CUtilMeshFace::buildLoopSides(twoLoops, nullptr, all.data(), 4), 21);
    IMeshLoop* outer = outerLoop(twoLoops);
    IMeshVertex* onOuter[4] = {nullptr, nullptr, nullptr, nullptr};
    int k = 0;
    for (IMeshEdge* edge : edgesOf(outer))
        onOuter[k++] = edge->queryFirstVertex(outer->queryEdgeSense(edge));
    IMeshVertex* holeCorner = nullptr;
    for (IMeshVertex* vertex : all)
        if (std::find(onOuter, onOuter + 4, vertex) == onOuter + 4)
            holeCorner = vertex;
    ASSERT_EQ(CUtilMeshFace::buildLoopSides(twoLoops, outer, onOuter, 4), 0);
    IMeshVertex* mixed[4] = {onOuter[0], onOuter[1], holeCorner, onOuter[3]};
    EXPECT_EQ(CUtilMeshFace::buildLoopSides(twoLoops, outer, mixed, 4), 29);
    EXPECT_FALSE(outer->hasSides());
}

// Hard points against a circular hole of radius 5, ring width 2 and face
// size 10: within 2 + 5 + 1 of the hole's centre they are too close.
TEST_F(MappedHoleTest, HardPointNearCircularHole)
{
    IMeshFace* face = faceOf(qorhost::plateWithCircularHole({{0, 0}, {30, 0}, {30, 30}, {0, 30}}, 2, 15, 15, 5, 64));
    ASSERT_NE(face, nullptr);
    HostControl control;
    control.width = 2.0;
    const auto& holeEdges = model.faces()[0].loops[1].edges;
    qorhost::installMappedHoleControl(host, std::set<int>(holeEdges.begin(), holeEdges.end()), control);
    face->setElementSize(10.0);
    IMeshLoop* hole = holeLoop(face);
    ASSERT_NE(hole, nullptr);
    hole->setCircular();
    auto* geometry = dynamic_cast<IMeshGeometry*>(face);
    ASSERT_NE(geometry, nullptr);

    auto hardPointAt = [&](int id, double distance) {
        const double xyz[3] = {15.0 + distance, 15.0, 0.0};
        INode* node = dynamic_cast<INode*>(face->createHardPoint(id, xyz));
        if (node != nullptr)
            node->setParametricLocation(geometry, 15.0 + distance, 15.0);
        return node;
    };
    INode* near = hardPointAt(1, 7.5);
    INode* far = hardPointAt(2, 8.5);
    ASSERT_NE(near, nullptr);
    ASSERT_NE(far, nullptr);
    EXPECT_TRUE(CUtilMeshFace::hasHardPointNearMappedHole(face, hole, 2, {nullptr, near}));
    EXPECT_FALSE(CUtilMeshFace::hasHardPointNearMappedHole(face, hole, 2, {far, nullptr}));
    // Only the first numHardPoints entries count.
    EXPECT_FALSE(CUtilMeshFace::hasHardPointNearMappedHole(face, hole, 1, {far, near}));

    // No ring width, or no facet map: false.
    control.width = 0.0;
    qorhost::installMappedHoleControl(host, std::set<int>(holeEdges.begin(), holeEdges.end()), control);
    EXPECT_FALSE(CUtilMeshFace::hasHardPointNearMappedHole(face, hole, 1, {near}));
    control.width = 2.0;
    qorhost::installMappedHoleControl(host, std::set<int>(holeEdges.begin(), holeEdges.end()), control);
    ASSERT_TRUE(CUtilMeshFace::hasHardPointNearMappedHole(face, hole, 1, {near}));
    face->setLoadedTriangleMap(nullptr);
    EXPECT_FALSE(CUtilMeshFace::hasHardPointNearMappedHole(face, hole, 1, {near}));
}

// Around a hole that is not circular the box of its points grown by half
// the ring width decides.
TEST_F(MappedHoleTest, HardPointNearPolygonalHole)
{
    IMeshFace* face = faceOf(plate({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{4, 4}, {6, 4}, {6, 6}, {4, 6}}));
    ASSERT_NE(face, nullptr);
    HostControl control;
    control.width = 2.0;
    const auto& holeEdges = model.faces()[0].loops[1].edges;
    qorhost::installMappedHoleControl(host, std::set<int>(holeEdges.begin(), holeEdges.end()), control);
    auto* geometry = dynamic_cast<IMeshGeometry*>(face);
    ASSERT_NE(geometry, nullptr);
    auto hardPointAt = [&](int id, double u, double v) {
        const double xyz[3] = {u, v, 0.0};
        INode* node = dynamic_cast<INode*>(face->createHardPoint(id, xyz));
        if (node != nullptr)
            node->setParametricLocation(geometry, u, v);
        return node;
    };
    INode* inside = hardPointAt(1, 6.9, 6.9);
    INode* outside = hardPointAt(2, 7.1, 5.0);
    IMeshLoop* hole = holeLoop(face);
    EXPECT_TRUE(CUtilMeshFace::hasHardPointNearMappedHole(face, hole, 1, {inside}));
    EXPECT_FALSE(CUtilMeshFace::hasHardPointNearMappedHole(face, hole, 1, {outside}));
}
