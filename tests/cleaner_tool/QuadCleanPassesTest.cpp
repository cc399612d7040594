// The size, boundary and shape passes run in turn on the plate with a hole,
// as cleaning cycles do: after every pass the mesh is consistent, the loop
// nodes have not moved and the elements still tile the same area; packed, the
// mesh comes back with valid records.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "CleanerFixture.h"
#include "qorRunState.h"

namespace {

using qorhost::PlanarMesh;

// Reads one plate mesh, distorts and scales it, and runs the cleaning passes on it through a
// CleanerFixture. Each test records the signed area before the first pass and compares against it
// afterwards; two of them also record the loop node coordinates, and the parameterised one the
// number of folded quads. The pass order is size, boundary, shape, and the size samples are
// prepared once before the first size pass. A pass reports 0 or 1, or throws an int, which ends
// the cleaning of that mesh but not the checks after it.
PlanarMesh platePlanar(double scale, double jitter, uint32_t seed = 11)
{
    PlanarMesh plate;
    EXPECT_TRUE(qorhost::readMsh2(std::string(QOR_TEST_DATA_DIR) + "/plate_circular_hole.msh", plate));
    // Jitter comes before scaling, so one seed gives the same distorted plate at every scale, up
    // to rounding.
    if (jitter > 0.0)
        qorhost::jitterInteriorNodes(plate.nodes, plate.elements, jitter, seed);
    for (planarNodeRecord& n : plate.nodes) {
        n.u *= scale;
        n.v *= scale;
    }
    return plate;
}

// Signed area of every live quadrilateral and triangle, summed.
double signedArea(const fmuCleanMesh& mesh)
{
    // Shoelace formula, positive for counterclockwise corners: the unit square (0,0), (1,0),
    // (1,1), (0,1) sums to 0 + 1 + 1 + 0 = 2 and gives 1. An inverted element counts negative, and
    // a side shared by two consistently oriented elements cancels, so the total depends on the
    // boundary alone and folded meshes can be compared too.
    auto poly = [](nodClass* const* n, int k) {
        double a = 0.0;
        for (int i = 0; i < k; ++i) {
            const nodClass* p = n[i];
            const nodClass* q = n[(i + 1) % k];
            a += p->x * q->y - q->x * p->y;
        }
        return a / 2;
    };
    double sum = 0.0;
    for (const elmQClass* q : mesh.quads)
        if (q)
            sum += poly(q->nodes, 4);
    for (const elmTClass* t : mesh.trias)
        if (t)
            sum += poly(t->nodes, 3);
    return sum;
}

// Adds, at each corner, the angle about the normal from the side to the next corner round to the
// side to the previous one. Empty slots in the quad list are skipped.
unsigned foldedQuads(const fmuCleanMesh& mesh, const fmuVector& normal)
{
    unsigned folded = 0;
    for (elmQClass* q : mesh.quads) {
        if (!q)
            continue;
        double sum = 0.0;
        for (int k = 0; k < 4; ++k) {
            nodClass* c = q->nodes[k];
            sum += fmuAngle(normal, fmuVector(c, q->nodes[(k + 1) % 4]), fmuVector(c, q->nodes[(k + 3) % 4]));
        }
        // A counterclockwise square gives 4 times 90 degrees, or 2 pi; the same square turned
        // clockwise gives 4 times 270 degrees, or 6 pi. The limit of 3 pi lies between them.
        folded += sum > 3 * M_PI ? 1 : 0;
    }
    return folded;
}

// Keeps copies of the coordinates keyed by node id, so the comparison does not depend on the node
// objects seen at construction.
struct LoopPositions {
    std::map<int, std::pair<double, double>> at;
    explicit LoopPositions(const fmuCleanMesh& mesh)
    {
        for (const fmuChain* chain : mesh.loops)
            for (const nodClass* n : *chain)
                at[n->id] = {n->x, n->y};
    }
    std::string moved(const fmuCleanMesh& mesh) const
    {
        for (const fmuChain* chain : mesh.loops)
            for (const nodClass* n : *chain) {
                const auto it = at.find(n->id);
                // The comparison is exact, because a pass must not write loop coordinates at all,
                // not even with a rounding difference. A loop node whose id was not recorded also
                // counts as moved.
                if (it == at.end() || it->second.first != n->x || it->second.second != n->y)
                    return "loop node " + std::to_string(n->id) + " moved";
            }
        return "";
    }
};

// Sizes of 1 or more defer to the boundary's edge lengths: ask for elements
// of a third of the plate's element size on its left part only.
double smallOnTheLeft(double u, double, double, double)
{
    // The limit at u = 3 is in unscaled plate coordinates, so this map suits a plate built with
    // scale 1.0.
    return u < 3.0 ? 0.15 : 5.0;
}

double recordArea(const std::vector<planarNodeRecord>& nodes, const std::vector<planarElementRecord>& elements)
{
    const auto index = qorhost::planarNodeIndex(nodes);
    double sum = 0.0;
    for (const planarElementRecord& e : elements)
        for (int i = 0; i < e.nodeCount; ++i) {
            // Elements refer to nodes by id, not by position, hence the index; an id without a
            // node record makes at() throw.
            const planarNodeRecord& p = nodes[index.at(e.nodes[i])];
            const planarNodeRecord& q = nodes[index.at(e.nodes[(i + 1) % e.nodeCount])];
            sum += (p.u * q.v - q.u * p.v) / 2;
        }
    return sum;
}

// The tuple holds the scale first and the jitter second.
class CleaningCycles : public ::testing::TestWithParam<std::tuple<double, double>> {};

}  // namespace

TEST_P(CleaningCycles, PassesKeepTheMeshSound)
{
    const double scale = std::get<0>(GetParam());
    const double jitter = std::get<1>(GetParam());
    qorRunState::setFaceQuadShape(0);
    qorhost::CleanerFixture m(platePlanar(scale, jitter));
    ASSERT_EQ(m.check(), "");
    const double area0 = signedArea(m.mesh);
    // The area also scales the tolerances below, so it has to be positive.
    ASSERT_GT(area0, 0.0);
    const LoopPositions loops(m.mesh);
    const unsigned folded0 = foldedQuads(m.mesh, m.tool.normal);
    // The final check asks for fewer folded quads than at the start, which is impossible if there
    // were none.
    if (jitter > 0.0) {
        EXPECT_GT(folded0, 0u);
    }
    m.tool.prepareSizeSamples();

    int changes = 0;
    try {
        for (int cycle = 0; cycle < 4; ++cycle) {
            SCOPED_TRACE(cycle);
            int r = m.tool.sizeClean();
            ASSERT_TRUE(r == 0 || r == 1) << "size " << r;
            ASSERT_EQ(m.check(), "") << "after size";
            // Counts the passes that changed something, at most 12 in four cycles.
            changes += r;
            r = m.tool.boundaryClean();
            ASSERT_TRUE(r == 0 || r == 1) << "boundary " << r;
            ASSERT_EQ(m.check(), "") << "after boundary";
            changes += r;
            r = m.tool.shapeClean();
            ASSERT_TRUE(r == 0 || r == 1) << "shape " << r;
            ASSERT_EQ(m.check(), "") << "after shape";
            changes += r;
            ASSERT_EQ(loops.moved(m.mesh), "");
            // The tolerance is relative because the area goes with the square of the scale: 1e-4
            // shrinks it by 1e-8, and 1e4 enlarges it by 1e8.
            ASSERT_NEAR(signedArea(m.mesh), area0, 1e-9 * area0);
        }
    } catch (int code) {
        // A re-split refused for its shape stops cleaning; what was done
        // must still be sound.
        EXPECT_EQ(code, 6401);
        EXPECT_EQ(m.check(), "");
        EXPECT_NEAR(signedArea(m.mesh), area0, 1e-9 * area0);
    }
    if (jitter > 0.0) {
        EXPECT_GT(changes, 0);
        EXPECT_LT(foldedQuads(m.mesh, m.tool.normal), folded0);
    }

    std::vector<planarNodeRecord> outNodes;
    std::vector<planarElementRecord> outElements;
    writeLoopNodes(m.loops.count(), m.loops.data(), outNodes);
    // Starts at -1 so that a count left unset cannot match the number of live quads.
    int written = -1;
    ASSERT_EQ(packCleanerMesh(m.mesh, outNodes, outElements, &written), 0);
    EXPECT_EQ(written, static_cast<int>(m.liveQuads()));
    const auto index = qorhost::planarNodeIndex(outNodes);
    // The index is keyed by node id, so equal sizes mean that no id occurs twice.
    EXPECT_EQ(index.size(), outNodes.size());
    for (size_t e = 0; e < outElements.size(); ++e) {
        EXPECT_EQ(outElements[e].id, static_cast<int>(e) + 1);
        for (int k = 0; k < outElements[e].nodeCount; ++k)
            EXPECT_TRUE(index.count(outElements[e].nodes[k])) << "element " << e;
    }
    EXPECT_NEAR(recordArea(outNodes, outElements), area0, 1e-9 * area0);
}

INSTANTIATE_TEST_SUITE_P(ScalesAndJitter, CleaningCycles,
                         ::testing::Combine(::testing::Values(1.0, 1e-4, 1e4), ::testing::Values(0.0, 0.6)));

// A size map asking for much smaller elements on one side re-connects the
// long edges there and keeps the mesh sound.
TEST(CleaningCyclesSized, SizeMapDrivesTheSizePass)
{
    qorRunState::setFaceQuadShape(0);
    qorhost::CleanerFixture m(platePlanar(1.0, 0.0));
    const double area0 = signedArea(m.mesh);
    const unsigned quads0 = m.liveQuads();
    m.tool.prepareSizeSamples();
    m.tool.sizeCallback = smallOnTheLeft;
    int r = 0;
    try {
        r = m.tool.sizeClean();
    } catch (int code) {
        // Putting a thrown code into r makes the check below fail with that code in its message.
        r = code;
    }
    EXPECT_EQ(r, 1);
    EXPECT_EQ(m.check(), "");
    EXPECT_NE(m.liveQuads(), quads0);
    EXPECT_NEAR(signedArea(m.mesh), area0, 1e-9 * area0);
}

// Heavily tangled plates, many seeds: every cycle leaves a consistent mesh
// over the same area, whatever the passes find.
TEST(CleaningCyclesTangled, ManySeeds)
{
    qorRunState::setFaceQuadShape(0);
    for (uint32_t seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE(seed);
        qorhost::CleanerFixture m(platePlanar(1.0, 0.9, seed));
        const double area0 = signedArea(m.mesh);
        const LoopPositions loops(m.mesh);
        m.tool.prepareSizeSamples();
        try {
            for (int cycle = 0; cycle < 3; ++cycle) {
                for (int pass = 0; pass < 3; ++pass) {
                    const int r = pass == 0 ? m.tool.sizeClean()
                                            : (pass == 1 ? m.tool.boundaryClean() : m.tool.shapeClean());
                    ASSERT_TRUE(r == 0 || r == 1) << "pass " << pass << " cycle " << cycle << ": " << r;
                    ASSERT_EQ(m.check(), "") << "pass " << pass << " cycle " << cycle;
                }
                // Smoothing moves nodes between cycles, so the loop and area checks after the loop
                // cover it as well as the passes.
                m.tool.smoothNodes(m.mesh.nodes);
            }
        } catch (int code) {
            EXPECT_EQ(code, 6401);
        }
        EXPECT_EQ(m.check(), "");
        EXPECT_EQ(loops.moved(m.mesh), "");
        EXPECT_NEAR(signedArea(m.mesh), area0, 1e-9 * area0);
    }
}
