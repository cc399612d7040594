// The cleaner's entry on the stored plate with a circular hole (all
// quadrilaterals, 40 of its interior nodes with three or five edges): as
// stored, jittered, with triangles, mirrored and scaled.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "PlanarMeshTools.h"
#include "ReferenceHost.h"
#include "fmucwrap.h"
#include "qorRunState.h"
#include "qorServices.h"
#include "qor_cleanmesh.h"

namespace entryplate {

// Whether the quadrilateral cleaning driver is in this build; without it a
// run that reaches the driver answers 3 and hands back nothing.
constexpr bool kQuadDriverBuilt = true;

using qorhost::PlanarLoops;
using qorhost::PlanarMesh;

// A failed read is recorded with EXPECT, since gtest's ASSERT macros can't be used in a function
// that returns a value. The calling test therefore goes on with whatever the reader left in the
// mesh.
PlanarMesh readPlate()
{
    PlanarMesh mesh;
    EXPECT_TRUE(qorhost::readMsh2(std::string(QOR_TEST_DATA_DIR) + "/plate_circular_hole.msh", mesh));
    return mesh;
}

// Every tenth quadrilateral split into two triangles along its 0-2 diagonal.
void splitEveryTenthQuad(PlanarMesh& mesh)
{
    std::vector<planarElementRecord> elements;
    for (size_t i = 0; i < mesh.elements.size(); ++i) {
        planarElementRecord e = mesh.elements[i];
        // Quadrilaterals at index 0, 10, 20 and so on are split; a triangle at such an index is
        // copied unchanged. For the 344 quadrilaterals of the plate, 35 are split, which gives 309
        // + 70 = 379 elements.
        if (i % 10 != 0 || e.nodeCount != 4) {
            elements.push_back(e);
            continue;
        }
        planarElementRecord t = e;
        t.nodeCount = 3;
        t.nodes[3] = 0;
        elements.push_back(t);
        // The record still holds corners 0, 1, 2, so replacing the last two gives 0, 2, 3. Corners
        // 5, 6, 7, 8 become 5, 6, 7 and 5, 7, 8, and both halves turn the same way as the
        // quadrilateral.
        t.nodes[1] = e.nodes[2];
        t.nodes[2] = e.nodes[3];
        elements.push_back(t);
    }
    // Both halves inherited the id of their quadrilateral, so ids are given out again from 1 to
    // stay unique.
    for (size_t i = 0; i < elements.size(); ++i)
        elements[i].id = static_cast<int>(i) + 1;
    mesh.elements = std::move(elements);
}

// Scales about the origin, so areas change by the square of the factor: at 1e-4 the total area
// shrinks by 1e-8.
void scale(PlanarMesh& mesh, double factor)
{
    for (planarNodeRecord& n : mesh.nodes) {
        n.u *= factor;
        n.v *= factor;
    }
}

double totalArea(const std::vector<planarNodeRecord>& nodes, const std::vector<planarElementRecord>& elements)
{
    const auto index = qorhost::planarNodeIndex(nodes);
    double sum = 0.0;
    for (const planarElementRecord& e : elements)
        sum += qorhost::planarElementArea(nodes, index, e);
    return sum;
}

// "" when the output is a conforming mesh of the input's region: loop
// records first and unmoved, every corner a written node, every element
// counter-clockwise, every side in one or two elements, boundary sides
// exactly the loops' sides, the same area.
std::string checkOutput(const PlanarLoops& loops, const PlanarMesh& in, const PlanarMesh& out)
{
    // Runs on across all loops without a reset, because the loop records lie one loop after
    // another at the front of the output.
    size_t k = 0;
    for (int i = 0; i < loops.count(); ++i)
        for (size_t j = 0; j < loops.ids[i].size(); ++j, ++k) {
            if (k >= out.nodes.size())
                return "loop records missing";
            const planarNodeRecord& r = out.nodes[k];
            // Coordinates are compared exactly: the cleaner must hand boundary nodes through
            // without any rounding.
            if (r.id != loops.ids[i][j] || r.tag != 7 || r.u != loops.u[i][j] || r.v != loops.v[i][j])
                return "loop record " + std::to_string(k) + " differs";
        }
    const auto index = qorhost::planarNodeIndex(out.nodes);
    // The index has one entry per id, so a repeated id makes it smaller than the node list. A loop
    // that visits a node twice would fail here too, so this check needs loops with distinct ids.
    if (index.size() != out.nodes.size())
        return "a node id written twice";
    std::map<std::pair<int, int>, int> sides;
    for (const planarElementRecord& e : out.elements) {
        if (e.nodeCount != 3 && e.nodeCount != 4)
            return "bad corner count";
        for (int c = 0; c < e.nodeCount; ++c)
            if (!index.count(e.nodes[c]))
                return "corner " + std::to_string(e.nodes[c]) + " not written";
        // Written as a negated comparison so that a NaN area is rejected along with zero and
        // negative ones.
        if (!(qorhost::planarElementArea(out.nodes, index, e) > 0.0))
            return "element " + std::to_string(e.id) + " not counter-clockwise";
        for (int c = 0; c < e.nodeCount; ++c) {
            const int a = e.nodes[c], b = e.nodes[(c + 1) % e.nodeCount];
            if (a == b)
                return "repeated corner";
            // The smaller id goes first because two neighbours with the same turning run along
            // their shared side in opposite directions: 4-7 and 7-4 both count under (4, 7).
            ++sides[{std::min(a, b), std::max(a, b)}];
        }
    }
    std::map<std::pair<int, int>, int> loopSides;
    for (int i = 0; i < loops.count(); ++i)
        for (size_t j = 0; j < loops.ids[i].size(); ++j) {
            const int a = loops.ids[i][j], b = loops.ids[i][(j + 1) % loops.ids[i].size()];
            loopSides[{std::min(a, b), std::max(a, b)}] = 1;
        }
    for (const auto& [side, count] : sides) {
        if (count > 2)
            return "side in more than two elements";
        // Fails when exactly one of the two holds: a side used once must be a loop side, and a
        // side used twice must not be.
        if ((count == 1) != (loopSides.count(side) == 1))
            return "side " + std::to_string(side.first) + "-" + std::to_string(side.second) +
                   (count == 1 ? " open inside" : " not on the boundary");
    }
    // The pass above only sees sides that some element has, so loop sides that no element touches
    // need this second pass.
    for (const auto& [side, one] : loopSides)
        if (!sides.count(side))
            return "loop side without element";
    const double a0 = totalArea(in.nodes, in.elements), a1 = totalArea(out.nodes, out.elements);
    // The tolerance is relative so that the same limit works for the plates scaled by 1e-4 and
    // 1e4. The sign counts as well: the output elements have positive area by now, so the input
    // must be counter-clockwise too.
    if (std::fabs(a1 - a0) > 1e-9 * std::fabs(a0))
        return "area " + std::to_string(a1) + " instead of " + std::to_string(a0);
    return "";
}

int triangles(const std::vector<planarElementRecord>& elements)
{
    int n = 0;
    for (const planarElementRecord& e : elements)
        n += e.nodeCount == 3;
    return n;
}

class CleanerEntryPlate : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_services = m_host.services();
        qorServices::set(&m_services);
        qorRunState::resetAll();
        fmucwrapResetSwitches();
    }
    // Services and run state are shared beyond the fixture, so they are put back here; otherwise
    // the next test would inherit switches, or a pointer to the destroyed m_services.
    void TearDown() override
    {
        qorRunState::resetAll();
        fmucwrapResetSwitches();
        qorServices::clear();
    }
    // Fills loops as well as out, since checkOutput later needs the same loops that the cleaner
    // was given.
    int clean(const PlanarMesh& in, PlanarLoops& loops, PlanarMesh& out, int option = 0)
    {
        std::vector<planarNodeRecord> interior;
        EXPECT_TRUE(qorhost::planarBoundaryLoops(in, loops, interior));
        return qor_cleanmesh(1, loops.count(), loops.data(), option, nullptr, interior, in.elements, out.nodes,
                             out.elements);
    }
    // False (after checking the answer 3, the warning 112 and the empty
    // outputs) when the driver is not in this build.
    bool driverRan(int result, const PlanarMesh& out)
    {
        // The result is not looked at in this case; callers must still assert that it is 0.
        if (kQuadDriverBuilt)
            return true;
        EXPECT_EQ(result, 3);
        EXPECT_TRUE(out.nodes.empty());
        EXPECT_TRUE(out.elements.empty());
        EXPECT_FALSE(m_host.errorHandler.warnings.empty());
        // EXPECT does not stop the function, so back() needs its own guard against an empty list.
        if (!m_host.errorHandler.warnings.empty()) {
            EXPECT_EQ(m_host.errorHandler.warnings.back().code, 112);
        }
        return false;
    }

    qorhost::ReferenceHost m_host;
    TYX::CaeQor::MeshGeomSupportServices m_services;
};

TEST_F(CleanerEntryPlate, StoredPlateLosesIrregularNodes)
{
    const PlanarMesh in = readPlate();
    const qorhost::PlanarMeshStats before = qorhost::planarMeshStats(in.nodes, in.elements);
    // Pins the starting count, as the comparison after cleaning is only relative: 39 or fewer must
    // remain.
    ASSERT_EQ(before.irregularInterior, 40);
    PlanarLoops loops;
    PlanarMesh out;
    const int result = clean(in, loops, out);
    if (!driverRan(result, out))
        return;
    ASSERT_EQ(result, 0);
    EXPECT_EQ(checkOutput(loops, in, out), "");
    EXPECT_EQ(triangles(out.elements), 0);
    const qorhost::PlanarMeshStats after = qorhost::planarMeshStats(out.nodes, out.elements);
    EXPECT_LT(after.irregularInterior, before.irregularInterior);
    EXPECT_EQ(after.inverted, 0);
}

// Jittered by 0.15 of the mean side, with and without triangles, and at
// scales 1e-4 and 1e4: consistent output of the same region.
TEST_F(CleanerEntryPlate, JitteredSplitAndScaledPlatesStayConsistent)
{
    struct Case {
        const char* name;
        bool jitter;
        bool split;
        double scale;
        int option;
    };
    const Case cases[] = {{"jittered", true, false, 1.0, 0},  {"split", false, true, 1.0, 0},
                          {"jittered split", true, true, 1.0, 0}, {"split option 1", true, true, 1.0, 1},
                          {"small", true, true, 1e-4, 0},      {"large", true, true, 1e4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlanarMesh in = readPlate();
        // Jitter comes before the split, so it works on the same quadrilaterals in each jittered
        // case; scaling comes last and acts on the finished mesh.
        if (c.jitter)
            qorhost::jitterInteriorNodes(in.nodes, in.elements, 0.15, 53);
        if (c.split)
            splitEveryTenthQuad(in);
        if (c.scale != 1.0)
            scale(in, c.scale);
        PlanarLoops loops;
        PlanarMesh out;
        const int result = clean(in, loops, out, c.option);
        if (!driverRan(result, out))
            continue;
        // A failure here leaves the whole test, so the remaining cases are not run.
        ASSERT_EQ(result, 0);
        EXPECT_EQ(checkOutput(loops, in, out), "");
    }
}

// The plate mirrored (every element clockwise) is cleaned like the plate:
// the same records with v negated.
TEST_F(CleanerEntryPlate, ClockwiseMeshIsCleanedLikeItsMirrorImage)
{
    PlanarMesh in = readPlate();
    qorhost::jitterInteriorNodes(in.nodes, in.elements, 0.15, 53);
    splitEveryTenthQuad(in);
    PlanarLoops loops;
    PlanarMesh out;
    const int result = clean(in, loops, out);
    if (!driverRan(result, out))
        return;
    ASSERT_EQ(result, 0);

    // The mirror image with the elements' corners in the same order: every
    // element turns clockwise.
    PlanarMesh mirror = in;
    for (planarNodeRecord& n : mirror.nodes)
        n.v = -n.v;
    // Loops and interior are built by hand instead of through clean(), so that the loops keep the
    // ids, starting node and direction of the first run. The comparison record by record depends
    // on that.
    std::vector<planarNodeRecord> interior;
    PlanarLoops mirrorLoops;
    for (size_t i = 0; i < loops.ids.size(); ++i) {
        std::vector<double> v = loops.v[i];
        for (double& x : v)
            x = -x;
        mirrorLoops.add(loops.ids[i], loops.u[i], v);
    }
    for (const planarNodeRecord& n : mirror.nodes)
        if (n.tag == 0)
            interior.push_back(n);
    PlanarMesh mirrorOut;
    ASSERT_EQ(qor_cleanmesh(1, mirrorLoops.count(), mirrorLoops.data(), 0, nullptr, interior, mirror.elements,
                            mirrorOut.nodes, mirrorOut.elements),
              0);
    ASSERT_EQ(mirrorOut.nodes.size(), out.nodes.size());
    ASSERT_EQ(mirrorOut.elements.size(), out.elements.size());
    for (size_t i = 0; i < out.nodes.size(); ++i) {
        EXPECT_EQ(mirrorOut.nodes[i].id, out.nodes[i].id) << i;
        // Ids must agree exactly while coordinates get a tolerance: both runs have to make the
        // same choices and may differ only by rounding.
        EXPECT_NEAR(mirrorOut.nodes[i].u, out.nodes[i].u, 1e-9) << i;
        EXPECT_NEAR(mirrorOut.nodes[i].v, -out.nodes[i].v, 1e-9) << i;
    }
    // All four slots are compared, for triangles too. With equal corner order and negated v, the
    // mirrored output stays clockwise like its input.
    for (size_t i = 0; i < out.elements.size(); ++i)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(mirrorOut.elements[i].nodes[c], out.elements[i].nodes[c]) << i;
}

}  // namespace entryplate
