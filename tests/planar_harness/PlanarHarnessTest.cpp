// The planar-face harness on the three reference plates: edges meshed by
// the library's edge mesher at spacing 1 (and 0.5), loops handed in intake
// order to the Delaunay generator from the mesh tool factory, the mesh read
// back and checked (conformity, positive areas, total area, Euler
// characteristic, intake indices, node map).
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "MeshGeometryTestBase.h"
#include "PlanarFaceHarness.h"
#include "qor_error.h"

namespace {

using qorhost::PlanarFace;
using qorhost::PlanarMesh;
using qorhost::ReferencePlate;

struct PlateCase {
    ReferencePlate plate;
    double spacing;
    std::vector<int> loopSizes;  // after edge meshing
};

const std::vector<PlateCase> kPlates = {
    {ReferencePlate::Square, 1.0, {40}},
    {ReferencePlate::SquareHole, 1.0, {40, 16}},
    {ReferencePlate::TwoHoles, 1.0, {40, 8, 10}},
    {ReferencePlate::Square, 0.5, {80}},
    {ReferencePlate::SquareHole, 0.5, {80, 32}},
    {ReferencePlate::TwoHoles, 0.5, {80, 16, 20}},
};

std::string label(const PlateCase& c)
{
    return std::string(qorhost::referencePlateData(c.plate).name) + " at " + std::to_string(c.spacing);
}

class PlanarHarnessTest : public MeshGeometryTestBase {
protected:
    // The plate's edges meshed at the spacing and its loops in `face`.
    void loadPlate(const PlateCase& c, bool asWalked = false)
    {
        restart();
        use(qorhost::referencePlate(c.plate));
        const int faceId = model.faces().front().id;
        qorhost::setFaceEdgeSize(attributes, model, faceId, c.spacing);
        ASSERT_EQ(qorhost::meshFaceEdges(factory(), model, faceId), 0) << label(c);
        std::string why;
        ASSERT_TRUE(qorhost::planarLoopsOf(factory(), model, faceId, c.spacing, face, &why, asWalked)) << label(c) << why;
    }

    // A generator of the kind from the mesh tool factory, in quality mode
    // 0 or 1, handed the loaded face.
    I2DLinMeshGen* handIn(int kind, int quality, double spacing)
    {
        I2DLinMeshGen* generator = qorMeshToolFactory::getInstance()->get2DMesher(kind);
        if (generator == nullptr)
            return nullptr;
        if (quality == 1)
            generator->setQualityMode(2);
        EXPECT_EQ(qorhost::handInPlanarFace(*generator, face, spacing), 0);
        return generator;
    }

    PlanarFace face;
};

TEST_F(PlanarHarnessTest, EdgeMeshingGivesCounterClockwiseLoopsOfDistinctNodesAtTheSpacing)
{
    for (const PlateCase& c : kPlates) {
        loadPlate(c);
        ASSERT_EQ(face.loops.size(), c.loopSizes.size()) << label(c);
        std::set<INode*> seen;
        for (size_t k = 0; k < face.loops.size(); ++k) {
            const qorhost::PlanarLoop& loop = face.loops[k];
            EXPECT_EQ(loop.size(), c.loopSizes[k]) << label(c) << " loop " << k;
            EXPECT_GT(qorhost::signedLoopArea(loop), 0.0) << label(c) << " loop " << k;
            for (int i = 0; i < loop.size(); ++i) {
                EXPECT_TRUE(seen.insert(loop.nodes[static_cast<size_t>(i)]).second) << label(c);
                const int j = (i + 1) % loop.size();
                EXPECT_NEAR(std::hypot(loop.u[static_cast<size_t>(j)] - loop.u[static_cast<size_t>(i)],
                                       loop.v[static_cast<size_t>(j)] - loop.v[static_cast<size_t>(i)]),
                            c.spacing, 1e-9)
                    << label(c) << " loop " << k << " node " << i;
            }
        }
    }
}

// Mode 0 inserts no node: n boundary nodes and h holes give n + 2h - 2
// triangles (56 on the square-hole plate at spacing 1).
TEST_F(PlanarHarnessTest, PlainDelaunayMeshesEachPlateWithBoundaryNodesOnly)
{
    for (const int kind : {2, 5})
        for (const PlateCase& c : kPlates) {
            loadPlate(c);
            I2DLinMeshGen* generator = handIn(kind, 0, c.spacing);
            ASSERT_NE(generator, nullptr) << kind;
            ASSERT_EQ(generator->Generate(), 0) << label(c) << " kind " << kind;
            PlanarMesh mesh;
            ASSERT_EQ(qorhost::readPlanarMesh(*generator, face.nodeCount(), mesh), 0) << label(c);
            const qorhost::ReferencePlateData plate = qorhost::referencePlateData(c.plate);
            EXPECT_EQ(qorhost::checkPlanarMesh(face, mesh, plate.area), "") << label(c) << " kind " << kind;
            const int n = face.nodeCount();
            EXPECT_EQ(mesh.nodeCount, n) << label(c);
            EXPECT_EQ(mesh.elementCount, n + 2 * plate.holes - 2) << label(c);
            for (int e = 0; e < mesh.elementCount; ++e) {
                EXPECT_EQ(mesh.nodeCounts[static_cast<size_t>(e)], 3);
                EXPECT_EQ(mesh.node(e, 3), -1);
            }
        }
}

// Holes handed in as the face walks them (clockwise) get the same sound
// mesh from the Delaunay generator, in both modes.
TEST_F(PlanarHarnessTest, DelaunayTakesClockwiseHolesAsWalked)
{
    for (const PlateCase& c : {kPlates[1], kPlates[2]})
        for (const int quality : {0, 1}) {
            loadPlate(c, true);
            ASSERT_LT(qorhost::signedLoopArea(face.loops[1]), 0.0);
            I2DLinMeshGen* generator = handIn(2, quality, c.spacing);
            ASSERT_EQ(generator->Generate(), 0) << label(c) << " mode " << quality;
            PlanarMesh mesh;
            ASSERT_EQ(qorhost::readPlanarMesh(*generator, face.nodeCount(), mesh), 0);
            const qorhost::ReferencePlateData plate = qorhost::referencePlateData(c.plate);
            EXPECT_EQ(qorhost::checkPlanarMesh(face, mesh, plate.area), "") << label(c) << " mode " << quality;
            if (quality == 0)
                EXPECT_EQ(mesh.elementCount, face.nodeCount() + 2 * plate.holes - 2) << label(c);
        }
}

TEST_F(PlanarHarnessTest, SquareHolePlateAtSpacingOneGivesFiftySixTriangles)
{
    loadPlate(kPlates[1]);
    I2DLinMeshGen* generator = handIn(2, 0, 1.0);
    ASSERT_EQ(generator->Generate(), 0);
    int count = -1;
    EXPECT_EQ(generator->queryMeshCount(1, &count), 0);
    EXPECT_EQ(count, 56);
}

// Mode 1 refines to the triangulator's default 20 degree bound wherever it
// can without splitting a boundary segment; the boundary nodes stay first.
TEST_F(PlanarHarnessTest, QualityDelaunayKeepsTheBoundaryAndBoundsTheAnglesItCanRefine)
{
    for (const PlateCase& c : kPlates) {
        loadPlate(c);
        I2DLinMeshGen* generator = handIn(5, 1, c.spacing);
        ASSERT_NE(generator, nullptr);
        ASSERT_EQ(generator->Generate(), 0) << label(c);
        PlanarMesh mesh;
        ASSERT_EQ(qorhost::readPlanarMesh(*generator, face.nodeCount(), mesh), 0) << label(c);
        EXPECT_EQ(qorhost::checkPlanarMesh(face, mesh, qorhost::referencePlateData(c.plate).area), "")
            << label(c);
        EXPECT_GE(mesh.nodeCount, face.nodeCount()) << label(c);
        int checked = 0;
        EXPECT_GE(qorhost::smallestRefinableAngle(face, mesh, &checked), 20.0 - 1e-9) << label(c);
        EXPECT_GT(checked, 0) << label(c);
    }
}

// The checks are not vacuous: a read-back mesh with an element lost, one
// turned over or a boundary node's host node swapped is caught.
TEST_F(PlanarHarnessTest, ChecksCatchALostOrTurnedElementAndASwappedHostNode)
{
    loadPlate(kPlates[2]);
    I2DLinMeshGen* generator = handIn(2, 0, 1.0);
    ASSERT_EQ(generator->Generate(), 0);
    PlanarMesh mesh;
    ASSERT_EQ(qorhost::readPlanarMesh(*generator, face.nodeCount(), mesh), 0);
    const double area = qorhost::referencePlateData(kPlates[2].plate).area;
    ASSERT_EQ(qorhost::checkPlanarMesh(face, mesh, area), "");

    PlanarMesh lost = mesh;
    lost.elementCount -= 1;
    EXPECT_NE(qorhost::checkConformity(face, lost), "");
    EXPECT_NE(qorhost::eulerCharacteristic(lost), 1 - face.holes());
    EXPECT_GT(std::abs(qorhost::totalArea(lost) - area), 1e-6);

    PlanarMesh turned = mesh;
    std::swap(turned.nodes[0], turned.nodes[1]);
    EXPECT_EQ(qorhost::firstNonPositiveElement(turned), 1);

    PlanarMesh swapped = mesh;
    std::swap(swapped.nodeMap[0].second, swapped.nodeMap[1].second);
    EXPECT_NE(qorhost::checkNodeMap(face, swapped), "");

    PlanarMesh renumbered = mesh;
    std::swap(renumbered.boundaryIds[0], renumbered.boundaryIds[1]);
    EXPECT_NE(qorhost::checkIntakeIndices(face, renumbered), "");
}

}  // namespace

namespace {

// Every generator type takes the loops in intake order with their node
// objects, and its Generate either fails with a code or leaves a mesh that
// passes every check: never success without a sound mesh.
TEST_F(PlanarHarnessTest, EveryGeneratorTypeTakesTheLoopsAndFailsOrMeshesSoundly)
{
    const PlateCase& c = kPlates[1];
    for (int kind = 0; kind <= 6; ++kind) {
        loadPlate(c);
        I2DLinMeshGen* generator = handIn(kind, 0, c.spacing);
        ASSERT_NE(generator, nullptr) << kind;
        PlanarMesh intake;
        const int* ids = generator->queryBoundaryNodeIds();
        ASSERT_NE(ids, nullptr) << kind;
        for (int p = 0; p < face.nodeCount(); ++p)
            EXPECT_EQ(ids[p], p + 1) << "kind " << kind << " node " << p;
        intake.nodeMap.assign(generator->queryNodeMap()->begin(), generator->queryNodeMap()->end());
        EXPECT_EQ(qorhost::checkNodeMap(face, intake), "") << kind;

        int code = 0;
        try {
            code = generator->Generate();
        } catch (const TYX::CaeQor::Error& e) {
            code = e.queryCode();
        }
        if (code != 0)
            continue;
        PlanarMesh mesh;
        ASSERT_EQ(qorhost::readPlanarMesh(*generator, face.nodeCount(), mesh), 0) << kind;
        EXPECT_EQ(qorhost::checkPlanarMesh(face, mesh, qorhost::referencePlateData(c.plate).area), "")
            << "kind " << kind;
    }
}

}  // namespace

namespace {

// The paving generator in meshing mode 3: rows paved along the loops, the
// region inside them decomposed, cleaned and smoothed.  Quadrilateral faces
// come out mostly quadrilaterals, triangle faces all triangles; every mesh
// passes the harness's checks.
TEST_F(PlanarHarnessTest, PavingGeneratorMeshesEachPlateWithQuadrilateralsAndWithTriangles)
{
    for (const int shape : {4, 3})
        for (const PlateCase& c : kPlates) {
            loadPlate(c);
            qorMeshToolFactory::getInstance()->setMeshingMode(3);
            I2DLinMeshGen* generator = nullptr;
            ASSERT_EQ(qorhost::generatePlanarFace(1, face, c.spacing, shape, &generator), 0)
                << label(c) << " shape " << shape;
            PlanarMesh mesh;
            ASSERT_EQ(qorhost::readPlanarMesh(*generator, face.nodeCount(), mesh), 0) << label(c);
            EXPECT_EQ(qorhost::checkPlanarMesh(face, mesh, qorhost::referencePlateData(c.plate).area), "")
                << label(c) << " shape " << shape;
            const qorhost::PlanarSizeFigures figures = qorhost::planarSizeFigures(
                mesh, qorhost::referencePlateData(c.plate).area, c.spacing);
            if (shape == 4)
                EXPECT_GT(2 * figures.quadrilaterals, mesh.elementCount) << label(c);
            else
                EXPECT_EQ(figures.quadrilaterals, 0) << label(c);
            EXPECT_GT(mesh.nodeCount, face.nodeCount()) << label(c) << " shape " << shape;
        }
}

}  // namespace

#include "PavedFaceLoops.h"

namespace {

// The loops of a loaded plate as the paving driver takes them.
std::vector<qorhost::PlaneLoop> planeLoopsOf(const PlanarFace& face)
{
    std::vector<qorhost::PlaneLoop> loops;
    for (const qorhost::PlanarLoop& loop : face.loops) {
        qorhost::PlaneLoop plane;
        for (int i = 0; i < loop.size(); ++i)
            plane.push_back({loop.u[static_cast<size_t>(i)], loop.v[static_cast<size_t>(i)]});
        loops.push_back(std::move(plane));
    }
    return loops;
}

// One pass of the paving driver over each plate: a row of elements along
// the outer loop and one around each hole, where the rows have room.  Every
// segment of a paved loop is a side of exactly one element; a loop whose
// row would run into another loop's keeps its front and no element touches
// it (the 2 x 2 hole of the two-hole plate at spacings 1 and 0.5, whose
// rows would meet the 3 x 2 hole's at their near corners; at 0.25 all
// rows fit).  No element is turned over, the fronts go back counter-
// clockwise, and the elements fill exactly the strips between the loops
// and their fronts.
TEST_F(PlanarHarnessTest, OnePavingPassLeavesARowAlongEveryLoopWithRoom)
{
    std::vector<PlateCase> plates = kPlates;
    plates.push_back({ReferencePlate::TwoHoles, 0.25, {160, 32, 40}});
    for (const int shape : {4, 3})
        for (const PlateCase& c : plates) {
            loadPlate(c);
            const std::vector<qorhost::PlaneLoop> loops = planeLoopsOf(face);
            qorhost::PavedFaceLoops paved(loops, c.spacing, shape);
            const std::string name = label(c) + " shape " + std::to_string(shape);
            int code = 0;
            try {
                code = paved.pave(1);
            } catch (const TYX::CaeQor::Error& e) {
                code = e.queryCode();
            }
            ASSERT_EQ(code, 0) << name;
            ASSERT_EQ(paved.loopCount(), static_cast<int>(loops.size())) << name;

            std::map<std::pair<int, int>, int> sides;
            for (const Mesh2DElement& e : paved.context.elements)
                for (int k = 0; k < e.nodeCount; ++k) {
                    const int a = e.nodes[k], b = e.nodes[(k + 1) % e.nodeCount];
                    ++sides[std::make_pair(std::min(a, b), std::max(a, b))];
                }
            const bool tight = c.plate == ReferencePlate::TwoHoles && c.spacing > 0.3;
            double strips = 0.0;
            int first = 1, paved_loops = 0;
            for (size_t k = 0; k < loops.size(); ++k) {
                const int n = static_cast<int>(loops[k].size());
                std::vector<int> original(static_cast<size_t>(n));
                int used = 0, once = 0;
                for (int i = 0; i < n; ++i) {
                    original[static_cast<size_t>(i)] = first + i;
                    const int a = first + i, b = first + (i + 1) % n;
                    const auto it = sides.find(std::make_pair(std::min(a, b), std::max(a, b)));
                    const int uses = it == sides.end() ? 0 : it->second;
                    used += uses > 0 ? 1 : 0;
                    once += uses == 1 ? 1 : 0;
                }
                first += n;
                const bool rowPaved = once == n;
                EXPECT_TRUE(rowPaved || used == 0) << name << " loop " << k << ": " << once << " of " << n
                                                   << " segments in one element, " << used << " in some";
                EXPECT_TRUE(rowPaved || tight) << name << " loop " << k << " has no row";
                const qorhost::PlaneLoop front = paved.front(static_cast<int>(k));
                EXPECT_GT(qorhost::signedArea(front), 0.0) << name << " loop " << k;
                if (!rowPaved)
                    EXPECT_EQ(paved.frontIds(static_cast<int>(k)), original) << name << " loop " << k;
                paved_loops += rowPaved ? 1 : 0;
                const double between = qorhost::signedArea(loops[k]) - qorhost::signedArea(front);
                strips += k == 0 ? between : -between;
            }
            EXPECT_GE(paved_loops, 1) << name;
            int turned = -1;
            EXPECT_NEAR(paved.elementArea(&turned), strips, 1e-9 * std::abs(strips) + 1e-12) << name;
            EXPECT_EQ(turned, 0) << name;
            EXPECT_GT(strips, 0.0) << name;
        }
}

}  // namespace

namespace {

// A planar mesh from node positions and elements (three or four 1-based
// node indices each).
PlanarMesh handMadeMesh(const std::vector<std::array<double, 2>>& points, const std::vector<std::vector<int>>& elements)
{
    PlanarMesh mesh;
    mesh.nodeCount = static_cast<int>(points.size());
    for (const auto& p : points) {
        mesh.uv.push_back(p[0]);
        mesh.uv.push_back(p[1]);
    }
    for (const std::vector<int>& e : elements) {
        mesh.nodeCounts.push_back(static_cast<int>(e.size()));
        mesh.marks.push_back(0);
        for (size_t k = 0; k < 4; ++k)
            mesh.nodes.push_back(k < e.size() ? e[k] : -1);
    }
    mesh.elementCount = static_cast<int>(elements.size());
    return mesh;
}

// The quadrilateral figures of the benches count what they say: a 2 x 2
// grid is regular; three quadrilaterals around an interior node make it
// trivalent (and of valence 3); two triangles that share a node are both
// non-isolated, a triangle only among quadrilaterals is not; a triangle
// counts once on the boundary however many of its nodes lie there.
TEST(QuadMeshFiguresTest, CountsIrregularNodesAndTriangles)
{
    const std::vector<std::array<double, 2>> grid = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1},
                                                     {2, 1}, {0, 2}, {1, 2}, {2, 2}};
    const qorhost::QuadMeshFigures regular =
        qorhost::quadMeshFigures(handMadeMesh(grid, {{1, 2, 5, 4}, {2, 3, 6, 5}, {4, 5, 8, 7}, {5, 6, 9, 8}}));
    EXPECT_DOUBLE_EQ(regular.quadShare, 1.0);
    EXPECT_NEAR(regular.smallestQuadAngle, 90.0, 1e-9);
    EXPECT_NEAR(regular.largestQuadAngle, 90.0, 1e-9);
    EXPECT_EQ(regular.irregularInteriorNodes, 0);
    EXPECT_EQ(regular.trivalentInteriorNodes, 0);

    // A hexagon around node 7 cut into three quadrilaterals.
    const std::vector<std::array<double, 2>> hexagon = {{2, 0}, {1, 1.7}, {-1, 1.7}, {-2, 0},
                                                        {-1, -1.7}, {1, -1.7}, {0, 0}};
    const qorhost::QuadMeshFigures three =
        qorhost::quadMeshFigures(handMadeMesh(hexagon, {{7, 1, 2, 3}, {7, 3, 4, 5}, {7, 5, 6, 1}}));
    EXPECT_EQ(three.trivalentInteriorNodes, 1);
    EXPECT_EQ(three.irregularInteriorNodes, 1);
    EXPECT_GT(three.largestQuadAngle, 90.0);

    // Grid with its lower left cell split into two triangles (they share
    // nodes 1 and 5) and a reflex quadrilateral corner nowhere.
    const qorhost::QuadMeshFigures mixed = qorhost::quadMeshFigures(
        handMadeMesh(grid, {{1, 2, 5}, {1, 5, 4}, {2, 3, 6, 5}, {4, 5, 8, 7}, {5, 6, 9, 8}}));
    EXPECT_DOUBLE_EQ(mixed.quadShare, 3.0 / 5.0);
    EXPECT_EQ(mixed.nonIsolatedTriangles, 2);
    EXPECT_EQ(mixed.boundaryTriangles, 2);
    EXPECT_EQ(mixed.irregularInteriorNodes, 1);  // node 5 has five edges

    // A triangle among quadrilaterals only is isolated.
    const std::vector<std::array<double, 2>> fan = {{0, 0}, {2, 0}, {1, 1}, {0, 2}, {2, 2}, {1, 3}};
    const qorhost::QuadMeshFigures lone =
        qorhost::quadMeshFigures(handMadeMesh(fan, {{1, 2, 3}, {2, 5, 6, 3}, {1, 3, 6, 4}}));
    EXPECT_EQ(lone.nonIsolatedTriangles, 0);
    EXPECT_EQ(lone.boundaryTriangles, 1);
}

}  // namespace

namespace {

// The paving generator on the square-hole plate scaled by 1e-4 and 1e4 (the
// loops' (u, v) and sizes scaled, nodes and order unchanged): the mesh
// passes the same checks at every scale and keeps the element count and
// the quadrilateral share it has at scale 1.
TEST_F(PlanarHarnessTest, PavingGeneratorMeshesThePlateAlikeAtEveryScale)
{
    for (const int shape : {4, 3}) {
        int unitCount = 0;
        for (const double scale : {1.0, 1e-4, 1e4}) {
            loadPlate(kPlates[1]);
            for (qorhost::PlanarLoop& loop : face.loops) {
                for (double& u : loop.u)
                    u *= scale;
                for (double& v : loop.v)
                    v *= scale;
                for (double& s : loop.sizes)
                    s *= scale;
            }
            qorMeshToolFactory::getInstance()->setMeshingMode(3);
            I2DLinMeshGen* generator = nullptr;
            ASSERT_EQ(qorhost::generatePlanarFace(1, face, kPlates[1].spacing * scale, shape, &generator), 0)
                << "scale " << scale << " shape " << shape;
            PlanarMesh mesh;
            ASSERT_EQ(qorhost::readPlanarMesh(*generator, face.nodeCount(), mesh), 0);
            const double area = qorhost::referencePlateData(kPlates[1].plate).area * scale * scale;
            EXPECT_EQ(qorhost::checkPlanarMesh(face, mesh, area), "") << "scale " << scale << " shape " << shape;
            const qorhost::PlanarSizeFigures figures = qorhost::planarSizeFigures(mesh, area, scale);
            if (shape == 4)
                EXPECT_GT(2 * figures.quadrilaterals, mesh.elementCount) << "scale " << scale;
            if (scale == 1.0)
                unitCount = mesh.elementCount;
            else
                EXPECT_EQ(mesh.elementCount, unitCount) << "scale " << scale << " shape " << shape;
        }
    }
}

}  // namespace

namespace {

// Loops that lie never crash the paving generator: a node at NaN is refused
// with a code; a size NaN, zero, negative or huge still gives a mesh that
// passes the harness's checks.
TEST_F(PlanarHarnessTest, PavingGeneratorRefusesOrMeshesSoundlyOnLyingLoops)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Lie {
        const char* what;
        int loop, node;
        bool atU;
        double value;
    };
    const Lie lies[] = {{"outer u NaN", 0, 3, true, nan},   {"hole u NaN", 1, 2, true, nan},
                        {"outer size NaN", 0, 5, false, nan}, {"outer size 0", 0, 5, false, 0.0},
                        {"hole size -1", 1, 0, false, -1.0}, {"outer size 1e300", 0, 7, false, 1e300}};
    for (const int shape : {4, 3})
        for (const Lie& lie : lies) {
            loadPlate(kPlates[1]);
            qorhost::PlanarLoop& loop = face.loops[static_cast<size_t>(lie.loop)];
            (lie.atU ? loop.u : loop.sizes)[static_cast<size_t>(lie.node)] = lie.value;
            qorMeshToolFactory::getInstance()->setMeshingMode(3);
            I2DLinMeshGen* generator = nullptr;
            int code = 0;
            try {
                code = qorhost::generatePlanarFace(1, face, kPlates[1].spacing, shape, &generator);
            } catch (const TYX::CaeQor::Error& error) {
                code = error.queryCode();
            }
            // A node off the plane (NaN) is refused; a lying size is not.
            if (lie.atU) {
                EXPECT_TRUE(code != 0 && code != 3) << lie.what << " shape " << shape << ": " << code;
                continue;
            }
            ASSERT_EQ(code, 0) << lie.what << " shape " << shape;
            PlanarMesh mesh;
            ASSERT_EQ(qorhost::readPlanarMesh(*generator, face.nodeCount(), mesh), 0) << lie.what;
            EXPECT_EQ(qorhost::checkPlanarMesh(face, mesh, qorhost::referencePlateData(kPlates[1].plate).area), "")
                << lie.what << " shape " << shape;
        }
}

}  // namespace
