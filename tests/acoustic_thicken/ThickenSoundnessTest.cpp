// Shell thickening through the flat interface, as a host calls it: shells
// the job cannot thicken are refused with 314 and a line naming the element;
// a closed shell comes out as an outer surface facing out and a cavity
// surface facing in; a fin ending inside a plate of triangles is merged as
// exactly as one inside a plate of quadrilaterals; and a run never answers 0
// over a surface that is not closed.
#include "ThickenJobFixture.h"

#include "CFeWorkSpace.h"
#include "KWZRuvVolAlgo.h"
#include "KWZRuvVolMesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

namespace {

using qorhost::ReferenceShell;
using qorhost::ThickenJobTest;
using qorhost::ThickenResult;
using Cells = qorhost::ReferenceShell::Cells;

constexpr int kSoundnessOtherFailure = 314;

// The smallest ratio over the surface's elements of the area vector's length
// to the longest edge squared: 0 for an element whose corners lie on a line.
double soundnessSmallestAreaRatio(const ReferenceShell& surface)
{
    double smallest = std::numeric_limits<double>::infinity();
    auto check = [&](const int* ids, int count) {
        const double* p[4] = {};
        for (int k = 0; k < count; ++k)
            if ((p[k] = surface.position(ids[k])) == nullptr)
                return void(smallest = 0.0);
        auto sub = [](const double* a, const double* b) {
            return std::array<double, 3>{a[0] - b[0], a[1] - b[1], a[2] - b[2]};
        };
        const std::array<double, 3> u = count == 3 ? sub(p[1], p[0]) : sub(p[2], p[0]);
        const std::array<double, 3> v = count == 3 ? sub(p[2], p[0]) : sub(p[3], p[1]);
        const double cross =
            std::hypot(u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]);
        double longest = 0.0;
        for (int k = 0; k < count; ++k) {
            const std::array<double, 3> e = sub(p[(k + 1) % count], p[k]);
            longest = std::max(longest, std::hypot(e[0], e[1], e[2]));
        }
        smallest = std::min(smallest, longest > 0.0 ? cross / (longest * longest) : 0.0);
    };
    for (int t = 0; t < surface.numTriangles(); ++t)
        check(&surface.triangles[3 * t], 3);
    for (int q = 0; q < surface.numQuadrilaterals(); ++q)
        check(&surface.quadrilaterals[4 * q], 4);
    return smallest;
}

// A shell the job refuses before it builds a mesh, and the line it writes.
struct DegenerateShellCase {
    const char* name;
    ReferenceShell (*shell)();
    const char* line;
};

ReferenceShell soundnessPlateWithQuadrilateralTwice(bool reversed)
{
    ReferenceShell s = ReferenceShell::named("Plate4x2Quads");
    const std::vector<int> zThird(s.quadrilaterals.begin() + 8, s.quadrilaterals.begin() + 12);
    if (reversed)
        s.quadrilaterals.insert(s.quadrilaterals.end(), zThird.rbegin(), zThird.rend());
    else
        s.quadrilaterals.insert(s.quadrilaterals.end(), zThird.begin(), zThird.end());
    return s;
}

const DegenerateShellCase kDegenerateShells[] = {
    {"QuadrilateralListedTwice", [] { return soundnessPlateWithQuadrilateralTwice(false); },
     "quadrilateral 9 names the same nodes as quadrilateral 3\n"},
    {"QuadrilateralListedTwiceTurned", [] { return soundnessPlateWithQuadrilateralTwice(true); },
     "quadrilateral 9 names the same nodes as quadrilateral 3\n"},
    {"TrianglesOverTheSameNodes", [] { return ReferenceShell::named("CoincidentOppositeTriangles"); },
     "triangle 2 names the same nodes as triangle 1\n"},
    {"QuadrilateralNamesANodeTwice",
     [] {
         ReferenceShell s = ReferenceShell::named("Plate4x2Quads");
         s.quadrilaterals[4 + 2] = s.quadrilaterals[4 + 0];  // quadrilateral 2: 2 3 2 7
         return s;
     },
     "quadrilateral 2 names node id 2 twice\n"},
    {"TriangleNamesANodeTwice",
     [] {
         ReferenceShell s = ReferenceShell::named("Plate4x2Triangles");
         s.triangles[3 * 4 + 1] = s.triangles[3 * 4 + 2];
         return s;
     },
     "triangle 5 names node id"},
    {"MoebiusStrip", [] { return ReferenceShell::twistedStrip(12, 1); }, "(the shell is not orientable)\n"},
    {"StripOfThreeHalfTwists", [] { return ReferenceShell::twistedStrip(5, 3); }, "(the shell is not orientable)\n"},
};

TEST_F(ThickenJobTest, DegenerateShellsAreRefusedWithALineNamingTheElement)
{
    for (const DegenerateShellCase& c : kDegenerateShells) {
        SCOPED_TRACE(c.name);
        CFeWorkSpace::deleteInstance();
        const ThickenResult r = runFlat(c.shell(), 0.1);
        EXPECT_EQ(r.code, kSoundnessOtherFailure);
        EXPECT_EQ(r.numNodes + r.numTriangles + r.numQuadrilaterals, 0);
        EXPECT_NE(channel1().find(c.line), std::string::npos) << channel1();
        EXPECT_EQ(channel1().find("Splitting"), std::string::npos);
        EXPECT_TRUE(r.intsNodes.empty());
    }
}

TEST_F(ThickenJobTest, ClosedStripsThatCanBeOrientedAreThickened)
{
    // The flat ring: a slab of its area times the thickness.
    const ReferenceShell zRing = ReferenceShell::twistedStrip(12, 0);
    const ThickenResult r = runFlat(zRing, 0.05);
    ASSERT_EQ(r.code, 0) << channel1();
    EXPECT_EQ(qorhost::edgeUseFaults(r.surface), 0);
    const double dVolume = qorhost::surfaceArea(zRing) * 0.05;
    EXPECT_NEAR(qorhost::enclosedVolume(r.surface), dVolume, 1e-9 * dVolume);
    // A full twist can be oriented too: not refused, and closed.
    CFeWorkSpace::deleteInstance();
    const ThickenResult zTwisted = runFlat(ReferenceShell::twistedStrip(24, 2), 0.05);
    EXPECT_EQ(channel1().find("not orientable"), std::string::npos) << channel1();
    ASSERT_EQ(zTwisted.code, 0) << channel1();
    EXPECT_EQ(qorhost::edgeUseFaults(zTwisted.surface), 0);
    EXPECT_GT(qorhost::enclosedVolume(zTwisted.surface), 0.0);
}

// The cube's surface thickened: the slab between the outer and the cavity
// surface, whichever way the shell's normals point and whatever element
// comes first.
struct ClosedShellCase {
    const char* name;
    Cells cells;
    double scale;
    bool inward;
    bool rotated;
};

const ClosedShellCase kClosedShells[] = {
    {"Quadrilaterals", Cells::Quadrilaterals, 1.0, false, false},
    {"Triangles", Cells::Triangles, 1.0, false, false},
    {"Mixed", Cells::Mixed, 1.0, false, false},
    {"NormalsInward", Cells::Quadrilaterals, 1.0, true, false},
    {"OtherFirstElement", Cells::Quadrilaterals, 1.0, false, true},
    {"TrianglesInwardScaledUp", Cells::Triangles, 1e3, true, true},
    {"ScaledDown", Cells::Quadrilaterals, 1e-3, false, false},
};

TEST_F(ThickenJobTest, ClosedShellEnclosesTheVolumeBetweenItsOuterAndItsCavitySurface)
{
    for (const ClosedShellCase& c : kClosedShells) {
        SCOPED_TRACE(c.name);
        CFeWorkSpace::deleteInstance();
        ReferenceShell zCube = ReferenceShell::cubeSurface(2.0, 2, c.cells).scaled(c.scale);
        if (c.inward) {
            for (size_t k = 0; k + 4 <= zCube.quadrilaterals.size(); k += 4)
                std::reverse(zCube.quadrilaterals.begin() + k, zCube.quadrilaterals.begin() + k + 4);
            for (size_t k = 0; k + 3 <= zCube.triangles.size(); k += 3)
                std::reverse(zCube.triangles.begin() + k, zCube.triangles.begin() + k + 3);
        }
        if (c.rotated) {
            // Another element first in each list.
            std::vector<int>& q = zCube.quadrilaterals;
            std::vector<int>& tr = zCube.triangles;
            if (zCube.numQuadrilaterals() > 1)
                std::rotate(q.begin(), q.begin() + 4 * (zCube.numQuadrilaterals() / 2 + 1), q.end());
            if (zCube.numTriangles() > 1)
                std::rotate(tr.begin(), tr.begin() + 3 * (zCube.numTriangles() / 2 + 5), tr.end());
        }
        const double t = 0.1 * c.scale;
        const ThickenResult r = runFlat(zCube, t);
        ASSERT_EQ(r.code, 0) << channel1();
        EXPECT_TRUE(r.intsNodes.empty());
        EXPECT_EQ(r.numNodes, 2 * zCube.numNodes());
        EXPECT_EQ(r.numTriangles, 2 * zCube.numTriangles());
        EXPECT_EQ(r.numQuadrilaterals, 2 * zCube.numQuadrilaterals());
        EXPECT_EQ(qorhost::edgeUseFaults(r.surface), 0);
        EXPECT_GT(soundnessSmallestAreaRatio(r.surface), 1e-3);
        const double s = 2.0 * c.scale;
        const double dVolume = std::pow(s + t, 3) - std::pow(s - t, 3);  // 2.402 at scale 1
        EXPECT_NEAR(qorhost::enclosedVolume(r.surface), dVolume, 1e-9 * dVolume);
    }
}

TEST_F(ThickenJobTest, TwoNestedClosedShellsEncloseTheirTwoSlabs)
{
    // A cube inside a cube: four surfaces, each facing away from its slab.
    ReferenceShell zOuter = ReferenceShell::cubeSurface(4.0, 2);
    ReferenceShell zInner = ReferenceShell::cubeSurface(2.0, 2);
    const int iOffset = 1000;
    for (size_t k = 0; k < zInner.xyz.size(); ++k)
        zOuter.xyz.push_back(zInner.xyz[k] + 1.0);
    for (int iId : zInner.nodeIds)
        zOuter.nodeIds.push_back(iId + iOffset);
    for (int iId : zInner.quadrilaterals)
        zOuter.quadrilaterals.push_back(iId + iOffset);
    const double t = 0.2;
    const ThickenResult r = runFlat(zOuter, t);
    ASSERT_EQ(r.code, 0) << channel1();
    EXPECT_EQ(qorhost::edgeUseFaults(r.surface), 0);
    const double dVolume = std::pow(4.2, 3) - std::pow(3.8, 3) + std::pow(2.2, 3) - std::pow(1.8, 3);
    EXPECT_NEAR(qorhost::enclosedVolume(r.surface), dVolume, 1e-9 * dVolume);
}

// A fin shorter than the plate it stands on: its ends are junction-chain
// ends inside the plate.  Of quadrilaterals or triangles, the union of the
// slabs comes out exact.
struct ShortFinCase {
    const char* name;
    Cells plate;
    Cells fin;
    int from;
    int to;
    double scale;
};

const ShortFinCase kShortFins[] = {
    {"QuadPlateQuadFinInside", Cells::Quadrilaterals, Cells::Quadrilaterals, 1, 3, 1.0},
    {"TriaPlateQuadFinInside", Cells::Triangles, Cells::Quadrilaterals, 1, 3, 1.0},
    {"TriaPlateQuadFinOneEndInside", Cells::Triangles, Cells::Quadrilaterals, 0, 2, 1.0},
    {"TriaPlateQuadFinOtherEndInside", Cells::Triangles, Cells::Quadrilaterals, 2, 4, 1.0},
    {"TriaPlateTriaFinInside", Cells::Triangles, Cells::Triangles, 1, 3, 1.0},
    {"TriaPlateTriaFinOfOneCell", Cells::Triangles, Cells::Triangles, 1, 2, 1.0},
    {"MixedPlateMixedFinOfOneCell", Cells::Mixed, Cells::Mixed, 1, 2, 1.0},
    {"MixedPlateQuadFinInside", Cells::Mixed, Cells::Quadrilaterals, 1, 3, 1.0},
    {"TriaPlateQuadFinInsideScaledDown", Cells::Triangles, Cells::Quadrilaterals, 1, 3, 1e-4},
    {"TriaPlateTriaFinInsideScaledUp", Cells::Triangles, Cells::Triangles, 1, 3, 1e4},
};

TEST_F(ThickenJobTest, FinEndingInsideAPlateOfTrianglesGivesTheExactUnionOfTheSlabs)
{
    for (const ShortFinCase& c : kShortFins) {
        SCOPED_TRACE(c.name);
        CFeWorkSpace::deleteInstance();
        const ReferenceShell zShell = ReferenceShell::plateWithShortFin(c.plate, c.fin, c.from, c.to).scaled(c.scale);
        const double t = 0.1 * c.scale;
        const ThickenResult r = runFlat(zShell, t);
        ASSERT_EQ(r.code, 0) << channel1();
        EXPECT_TRUE(r.intsNodes.empty());
        EXPECT_EQ(qorhost::edgeUseFaults(r.surface), 0);
        EXPECT_EQ(qorhost::nodesAt(r.surface, zShell, 1e-3 * t), 0);
        const double s = c.scale;
        const double dVolume = 8 * s * s * t + (c.to - c.from) * s * t * (s - t / 2);
        EXPECT_NEAR(qorhost::enclosedVolume(r.surface), dVolume, 1e-9 * dVolume);
        // No element of the result without area (the plate's face is split
        // where the fin's foot ends, not patched with a sliver).
        EXPECT_GT(soundnessSmallestAreaRatio(r.surface), 1e-3);
    }
}

// The fin leaning over the plate at 170 degrees, thickness 0.3: its slab
// runs through the plate's.  The run fails with 314 and a line in channel 1,
// leaves nothing in the database, and lists shell nodes near the faults.
TEST_F(ThickenJobTest, FinLeaningAt170DegreesFailsWithTheNodesNearTheFaultsListed)
{
    struct Case {
        double shear;
        double scale;
    };
    for (const Case& c : {Case{0.0, 1.0}, Case{0.3, 1.0}, Case{0.0, 1e-4}, Case{0.0, 1e3}}) {
        SCOPED_TRACE(testing::Message() << "shear " << c.shear << " scale " << c.scale);
        CFeWorkSpace::deleteInstance();
        const ReferenceShell zShell = ReferenceShell::shallowFinJunction(170.0, c.shear).scaled(c.scale);
        const ThickenResult r = runFlat(zShell, 0.3 * c.scale);
        if (r.code == 0) {
            // A closed result is as good: then it must be one.
            EXPECT_EQ(qorhost::edgeUseFaults(r.surface), 0);
            EXPECT_GT(qorhost::enclosedVolume(r.surface), 0.0);
            continue;
        }
        EXPECT_EQ(r.code, kSoundnessOtherFailure);
        EXPECT_EQ(r.numNodes + r.numTriangles + r.numQuadrilaterals, 0);
        EXPECT_NE(channel1().find("qorShellThicken::run: the thickened surface is not closed"), std::string::npos)
            << channel1();
        ASSERT_FALSE(r.intsNodes.empty());
        std::vector<int> zListed = r.intsNodes;
        std::sort(zListed.begin(), zListed.end());
        EXPECT_EQ(std::adjacent_find(zListed.begin(), zListed.end()), zListed.end()) << "listed twice";
        for (int iId : zListed)
            EXPECT_NE(zShell.position(iId), nullptr) << iId;
    }
}

}  // namespace

namespace {

std::unique_ptr<KWZRuvVolMesh> soundnessMeshOf(ReferenceShell& shell)
{
    return KWZRuvVolMeshFromArrays(shell.numNodes(), shell.idData(), shell.xyzData(), shell.numTriangles(),
                                   shell.triangleData(), shell.numQuadrilaterals(), shell.quadrilateralData());
}

TEST_F(ThickenJobTest, ClosureCheckAFinishedSlabHasNoFaultAndAHoleIsTracedToTheShellNodesAroundIt)
{
    for (double dScale : {1.0, 1e-4}) {
        SCOPED_TRACE(dScale);
        ReferenceShell zShell = ReferenceShell::named("Plate4x2Quads").scaled(dScale);
        KWZRuvVolAlgo zAlgorithm(soundnessMeshOf(zShell));
        zAlgorithm.Run(0.1 * dScale, 1e-7, nullptr);
        KWZRuvVolMesh& zMesh = *zAlgorithm.Mesh();
        EXPECT_EQ(zMesh.CheckClosedSurface(), 0);
        EXPECT_TRUE(zMesh.openNodes.empty());
        // Without the copy of quadrilateral 1 (nodes 1 2 7 6) its four edges
        // are open.
        const auto zCopy = std::find_if(zMesh.elements.begin(), zMesh.elements.end(),
                                        [](const KWZElementPtr& e) { return e->label == 1000001; });
        ASSERT_NE(zCopy, zMesh.elements.end());
        zMesh.elements.erase(zCopy);
        EXPECT_EQ(zMesh.CheckClosedSurface(), 4);
        std::vector<int> zOpen = zMesh.openNodes;
        std::sort(zOpen.begin(), zOpen.end());
        EXPECT_EQ(zOpen, (std::vector<int>{1, 2, 6, 7}));
        std::vector<int> zListed = zMesh.intsNodes;
        std::sort(zListed.begin(), zListed.end());
        EXPECT_EQ(zListed, zOpen);
        // Checked again, nothing is listed twice.
        EXPECT_EQ(zMesh.CheckClosedSurface(), 4);
        EXPECT_EQ(zMesh.intsNodes.size(), 4u);
    }
}

TEST_F(ThickenJobTest, ClosureCheckAnElementOverARepeatedNodeIsAFaultAndUnusedNodesAreDropped)
{
    ReferenceShell zShell = ReferenceShell::named("Plate4x2Quads");
    KWZRuvVolAlgo zAlgorithm(soundnessMeshOf(zShell));
    zAlgorithm.Run(0.1, 1e-7, nullptr);
    KWZRuvVolMesh& zMesh = *zAlgorithm.Mesh();
    const size_t iNodes = zMesh.nodes.size();
    zMesh.nodes.insert(KWZMakeNode({9.0, 9.0, 9.0}));
    EXPECT_EQ(zMesh.CheckClosedSurface(), 0);
    zMesh.DropUnusedNodes();
    EXPECT_EQ(zMesh.nodes.size(), iNodes);
    // A copy whose corners are moved onto one line has no area: a fault,
    // though its edges still pair up.
    {
        KWZElementPtr zFlat = zMesh.elements.back();
        for (const KWZElementPtr& e : zMesh.elements)
            if (e->label == 1000001)
                zFlat = e;
        std::vector<KWZVec3> zSaved;
        for (const KWZNodePtr& node : zFlat->nodes)
            zSaved.push_back(node->Position());
        for (size_t k = 0; k < zFlat->nodes.size(); ++k) {
            zFlat->nodes[k]->x = static_cast<double>(k);
            zFlat->nodes[k]->y = 0.0;
        }
        EXPECT_GE(zMesh.CheckClosedSurface(), 1);
        EXPECT_FALSE(zMesh.openNodes.empty());
        for (size_t k = 0; k < zFlat->nodes.size(); ++k) {
            zFlat->nodes[k]->x = zSaved[k][0];
            zFlat->nodes[k]->y = zSaved[k][1];
        }
        EXPECT_EQ(zMesh.CheckClosedSurface(), 0);
    }
    // A quadrilateral whose third node is its first: the element and its
    // two edges that now run differently.
    KWZElementPtr zElement = zMesh.elements.front();
    zElement->nodes[2] = zElement->nodes[0];
    EXPECT_GE(zMesh.CheckClosedSurface(), 1);
    EXPECT_FALSE(zMesh.openNodes.empty());
}

}  // namespace
