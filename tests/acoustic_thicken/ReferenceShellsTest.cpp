// The reference shells of the thickening tests and the checks run over the
// surfaces read back.
#include "ReferenceShells.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

using qorhost::ReferenceShell;
using Cells = qorhost::ReferenceShell::Cells;

struct ShellSizeCase {
    const char* name;
    int nodes, triangles, quadrilaterals;
    double area;
    int edgeFaults;  // boundary edges plus edges used more than twice
};

const ShellSizeCase kShellSizes[] = {
    {"Plate4x2Quads", 15, 0, 8, 8.0, 12},
    {"Plate4x2Triangles", 15, 16, 0, 8.0, 12},
    {"Plate4x2Mixed", 15, 8, 4, 8.0, 12},
    {"PlateWithSquareHole", 24, 0, 12, 12.0, 24},
    {"RightAngleFold", 6, 0, 2, 2.0, 6},
    {"CoincidentOppositeTriangles", 3, 2, 0, 1.0, 0},
    {"ThreeSheetsOnChain", 20, 0, 12, 12.0, 20},
    {"TJunction", 20, 0, 12, 12.0, 22},
    {"FourSheetsOnLine", 25, 0, 16, 16.0, 28},
    {"CrossingFins", 34, 0, 24, 24.0, 37},
    {"CornerTouchingSheets", 17, 0, 8, 8.0, 16},
    {"ShallowFinJunction", 20, 0, 12, 12.0, 22},
};

TEST(ReferenceShells, NamedShellsHaveTheirSizesAreasAndOpenEdges)
{
    EXPECT_EQ(ReferenceShell::names().size(), std::size(kShellSizes));
    for (const ShellSizeCase& c : kShellSizes) {
        SCOPED_TRACE(c.name);
        ReferenceShell zShell = ReferenceShell::named(c.name);
        EXPECT_EQ(zShell.numNodes(), c.nodes);
        EXPECT_EQ(zShell.numTriangles(), c.triangles);
        EXPECT_EQ(zShell.numQuadrilaterals(), c.quadrilaterals);
        EXPECT_NEAR(qorhost::surfaceArea(zShell), c.area, 1e-12);
        EXPECT_EQ(qorhost::edgeUseFaults(zShell), c.edgeFaults);
        // Ids unique, every element names a given id.
        const std::set<int> zIds(zShell.nodeIds.begin(), zShell.nodeIds.end());
        EXPECT_EQ(static_cast<int>(zIds.size()), zShell.numNodes());
        for (int id : zShell.triangles)
            EXPECT_TRUE(zIds.count(id)) << id;
        for (int id : zShell.quadrilaterals)
            EXPECT_TRUE(zIds.count(id)) << id;
        // The C form gives the same arrays.
        int n = -1, t = -1, q = -1;
        ASSERT_EQ(qorhostCShellSize(c.name, &n, &t, &q), 0);
        std::vector<int> zNodeIds(n), zTriangles(3 * t), zQuadrilaterals(4 * q);
        std::vector<double> zXyz(3 * n);
        EXPECT_EQ(qorhostCShell(c.name, zNodeIds.data(), zXyz.data(), zTriangles.data(), zQuadrilaterals.data()), n);
        EXPECT_EQ(zNodeIds, zShell.nodeIds);
        EXPECT_EQ(zXyz, zShell.xyz);
        EXPECT_EQ(zTriangles, zShell.triangles);
        EXPECT_EQ(zQuadrilaterals, zShell.quadrilaterals);
    }
    EXPECT_EQ(qorhostCShellSize("NoSuchShell", nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(qorhostCShell("NoSuchShell", nullptr, nullptr, nullptr, nullptr), -1);
}

TEST(ReferenceShells, NormalsPointAsDescribed)
{
    // Signed area vector of a plate's first element, from its node order.
    auto normalZ = [](const ReferenceShell& s) {
        const double* p = s.position(s.quadrilaterals.empty() ? s.triangles[0] : s.quadrilaterals[0]);
        const double* q = s.position(s.quadrilaterals.empty() ? s.triangles[1] : s.quadrilaterals[1]);
        const double* r = s.position(s.quadrilaterals.empty() ? s.triangles[2] : s.quadrilaterals[2]);
        return (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0]);
    };
    for (const char* name : {"Plate4x2Quads", "Plate4x2Triangles", "Plate4x2Mixed", "PlateWithSquareHole"})
        EXPECT_GT(normalZ(ReferenceShell::named(name)), 0.0) << name;
    // The fold: two quadrilaterals, consistently oriented over their edge.
    const ReferenceShell zFold = ReferenceShell::rightAngleFold();
    EXPECT_EQ(qorhost::edgeUseFaults(zFold), 6);
    // The mixed plate's ids are not numbered from 1.
    EXPECT_EQ(ReferenceShell::named("Plate4x2Mixed").nodeIds.front(), 10);
}

// A closed unit cube [0,s]^3 with outward quadrilaterals.
ReferenceShell shellsUnitCube(double s)
{
    ReferenceShell c;
    for (int k = 0; k < 8; ++k) {
        c.nodeIds.push_back(k + 1);
        c.xyz.insert(c.xyz.end(), {s * (k & 1), s * ((k >> 1) & 1), s * ((k >> 2) & 1)});
    }
    // Node k + 1 at bits (x, y, z) of k.
    c.quadrilaterals = {1, 3, 4, 2, 5, 6, 8, 7, 1, 2, 6, 5, 3, 7, 8, 4, 1, 5, 7, 3, 2, 4, 8, 6};
    return c;
}

TEST(ReferenceShells, ChecksOfClosedSurfaces)
{
    ReferenceShell zCube = shellsUnitCube(2.0);
    EXPECT_EQ(qorhost::edgeUseFaults(zCube), 0);
    EXPECT_NEAR(qorhost::enclosedVolume(zCube), 8.0, 1e-12);
    EXPECT_NEAR(qorhost::surfaceArea(zCube), 24.0, 1e-12);
    // The volume does not depend on where the solid lies.
    ReferenceShell zMoved = zCube;
    for (size_t k = 0; k < zMoved.xyz.size(); ++k)
        zMoved.xyz[k] += 1000.0 + k % 3;
    EXPECT_NEAR(qorhost::enclosedVolume(zMoved), 8.0, 1e-9);
    // Inside out: negative volume, still closed.
    ReferenceShell zInverted = zCube;
    for (size_t e = 0; e < zInverted.quadrilaterals.size(); e += 4)
        std::swap(zInverted.quadrilaterals[e + 1], zInverted.quadrilaterals[e + 3]);
    EXPECT_EQ(qorhost::edgeUseFaults(zInverted), 0);
    EXPECT_NEAR(qorhost::enclosedVolume(zInverted), -8.0, 1e-12);
    // One face reversed: its four edges are used twice in one direction.
    ReferenceShell zOneFlipped = zCube;
    std::swap(zOneFlipped.quadrilaterals[1], zOneFlipped.quadrilaterals[3]);
    EXPECT_EQ(qorhost::edgeUseFaults(zOneFlipped), 4);
    // One face missing: four edges used once.
    ReferenceShell zOpen = zCube;
    zOpen.quadrilaterals.resize(20);
    EXPECT_EQ(qorhost::edgeUseFaults(zOpen), 4);
    // The same cube in triangles; an unknown id gives no volume.
    ReferenceShell zTriangles = zCube;
    zTriangles.quadrilaterals.clear();
    for (size_t e = 0; e < zCube.quadrilaterals.size(); e += 4) {
        const int* q = &zCube.quadrilaterals[e];
        zTriangles.triangles.insert(zTriangles.triangles.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
    }
    EXPECT_EQ(qorhost::edgeUseFaults(zTriangles), 0);
    EXPECT_NEAR(qorhost::enclosedVolume(zTriangles), 8.0, 1e-12);
    zTriangles.triangles[0] = 99;
    EXPECT_TRUE(std::isnan(qorhost::enclosedVolume(zTriangles)));
    // A degenerate edge is a fault.
    const int aDegenerate[3] = {1, 1, 2};
    EXPECT_GE(qorhostCEdgeUseFaults(1, aDegenerate, 0, nullptr), 1);
    // Nodes at given points.
    EXPECT_EQ(qorhost::nodesAt(zCube, shellsUnitCube(2.0 + 1e-9), 1e-6), 8);
    EXPECT_EQ(qorhost::nodesAt(zCube, shellsUnitCube(1.0), 1e-6), 1);
}

TEST(ReferenceShells, ScaledAndParameterisedShells)
{
    const ReferenceShell zSmall = ReferenceShell::tJunction().scaled(1e-4);
    EXPECT_NEAR(qorhost::surfaceArea(zSmall), 12e-8, 1e-18);
    const ReferenceShell zChain = ReferenceShell::threeSheetsOnChain(5, 1);
    EXPECT_EQ(zChain.numQuadrilaterals(), 15);
    EXPECT_EQ(zChain.numNodes(), 24);
    const ReferenceShell zShallow = ReferenceShell::shallowFinJunction(10.0);
    const double* pTop = zShallow.position(16);
    ASSERT_NE(pTop, nullptr);
    EXPECT_NEAR(pTop[2], std::sin(10.0 * M_PI / 180.0), 1e-12);
}

TEST(ReferenceShells, CubeSurfacesStripsAndShortFins)
{
    // The cube's surface: closed, outward, the same solid in every cell kind.
    for (Cells kind : {Cells::Quadrilaterals, Cells::Triangles, Cells::Mixed}) {
        const ReferenceShell zCube = ReferenceShell::cubeSurface(2.0, 2, kind);
        EXPECT_EQ(zCube.numNodes(), 26);
        EXPECT_EQ(qorhost::edgeUseFaults(zCube), 0);
        EXPECT_NEAR(qorhost::enclosedVolume(zCube), 8.0, 1e-12);
        EXPECT_NEAR(qorhost::surfaceArea(zCube), 24.0, 1e-12);
    }
    // Three cells a side whose width is no binary fraction still close.
    EXPECT_EQ(qorhost::edgeUseFaults(ReferenceShell::cubeSurface(0.7, 3)), 0);
    // Strips: the twisted ones run the seam edge twice the same way, the
    // others not; every strip has its two rims open.
    for (int iHalfTwists : {0, 1, 2, 3}) {
        SCOPED_TRACE(iHalfTwists);
        const ReferenceShell zStrip = ReferenceShell::twistedStrip(12, iHalfTwists);
        EXPECT_EQ(zStrip.numQuadrilaterals(), 12);
        EXPECT_EQ(zStrip.numNodes(), 24);
        EXPECT_EQ(qorhost::edgeUseFaults(zStrip), 24 + (iHalfTwists % 2));
    }
    // The flat ring lies in z = 0.
    const ReferenceShell zRing = ReferenceShell::twistedStrip(8, 0);
    for (size_t k = 2; k < zRing.xyz.size(); k += 3)
        EXPECT_EQ(zRing.xyz[k], 0.0);
    // Short fins: 8 plate cells plus the fin's, its foot on the plate's nodes.
    const ReferenceShell zFin = ReferenceShell::plateWithShortFin(Cells::Triangles, Cells::Triangles, 1, 3);
    EXPECT_EQ(zFin.numNodes(), 18);
    EXPECT_EQ(zFin.numTriangles(), 16 + 4);
    EXPECT_NEAR(qorhost::surfaceArea(zFin), 10.0, 1e-12);
}

}  // namespace
