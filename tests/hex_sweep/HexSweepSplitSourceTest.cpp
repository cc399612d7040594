// Several source faces swept to one target through the flat request: the
// nodes inside the edges the sources share, and the vertex inside the
// source side, start interior node lines; the columns of every source fill
// the box.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "INode.h"
#include "INodeLine.h"
#include "ReferenceFlatRun.h"
#include "SweptBoxes.h"
#include "qor/qor.h"
#include "qorMirloHexSweepMesher.h"

namespace {

// Sweeps one box volume from several source faces to a single target and checks that the resulting
// hexahedra form a complete, properly oriented mesh. Each test hands a box and its face ids to the
// shared helper, which starts a host run, issues the flat sweep request, then compares element,
// node and line counts between the faces, the mesher and the volume. Geometry is judged by cutting
// each hexahedron into signed tetrahedra, so an inverted element shows as a negative part. The run
// has to be initialised before the request, and the results are read before the session ends.
double signedTet(const std::array<double, 3>& p, const std::array<double, 3>& q, const std::array<double, 3>& r,
                 const std::array<double, 3>& t)
{
    const double u[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
    const double w[3] = {r[0] - p[0], r[1] - p[1], r[2] - p[2]};
    const double z[3] = {t[0] - p[0], t[1] - p[1], t[2] - p[2]};
    return (u[0] * (w[1] * z[2] - w[2] * z[1]) - u[1] * (w[0] * z[2] - w[2] * z[0]) +
            u[2] * (w[0] * z[1] - w[1] * z[0])) /
           6.0;
}

void sweepSeveralSources(const qorhost::ReferenceGeometry& box, std::vector<int> sources, int target,
                         bool quadOnly = false)
{
    qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
    options.elementShape = 4;
    options.faceElementType = 4;
    options.mesherOption = 3;
    options.defaultFaceSize = 0.5;
    auto run = std::make_unique<qorhost::FlatRun>(box, options);
    // The callback goes onto the host before init, so it is in place for everything the run does.
    if (quadOnly)
        run->host().meshOptions.on_queryQuadOnlyOption = [] { return 1; };
    ASSERT_EQ(run->init(), 0);
    int volume[1] = {box.volumes().at(0).id};
    int targets[1] = {target};
    ASSERT_EQ(qorHexSweepVolumes(1, volume, static_cast<int>(sources.size()), sources.data(), 1, targets), 0);
    // Elements belong to one face each, so plain addition works here; nodes on shared edges would
    // be counted twice and need the set below.
    int sourceElements = 0;
    for (int id : sources)
        sourceElements += qorQueryNumFaceElements(id);
    qorMirloHexSweepMesher* mesher = qorMirloHexSweepMesher::getInstance();
    // Read after the sweep, so the expected totals follow the layer count in use instead of a
    // fixed number.
    const int layers = mesher->queryNumberOfLayers();
    const int n = qorQueryNumVolumeElements(volume[0]);
    EXPECT_EQ(n, sourceElements * layers);
    EXPECT_EQ(qorQueryNumFaceElements(target), sourceElements);
    // Every node of the source side starts one line.
    std::set<int> sourceNodes;
    // Two sources list the same ids along their common edge, and the set keeps each once. Two
    // faces of 15 nodes sharing 3 would give 27, not 30.
    for (int id : sources) {
        const int m = qorQueryNumFaceNodes(id);
        std::vector<int> ids(static_cast<size_t>(m));
        std::vector<double> xyz(3 * static_cast<size_t>(m));
        qorQueryFaceNodes(id, ids.data(), xyz.data(), nullptr);
        sourceNodes.insert(ids.begin(), ids.end());
    }
    EXPECT_EQ(mesher->boundaryNodeLines().size() + mesher->interiorNodeLines().size(), sourceNodes.size());
    // Valid hexahedra filling the box, every node used.
    const int m = qorQueryNumVolumeNodes(volume[0]);
    std::vector<int> nodeIds(static_cast<size_t>(m));
    std::vector<double> xyz(3 * static_cast<size_t>(m));
    qorQueryVolumeNodes(volume[0], nodeIds.data(), xyz.data());
    // A column of L hexahedra has L + 1 levels of nodes.
    EXPECT_EQ(m, static_cast<int>(sourceNodes.size()) * (layers + 1));
    std::map<int, std::array<double, 3>> at;
    for (int i = 0; i < m; ++i)
        at[nodeIds[i]] = {xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]};
    // Each element owns a row of 20 ids, of which a hexahedron fills the first 8.
    std::vector<int> ids(static_cast<size_t>(n)), counts(static_cast<size_t>(n)), rows(20 * static_cast<size_t>(n));
    qorQueryVolumeElements(volume[0], ids.data(), counts.data(), rows.data());
    // Six tetrahedra fanned around the diagonal from corner 0 to corner 6. In a unit cube each
    // contributes 1/6, together 1.
    static const int kTets[6][4] = {{0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6}, {0, 7, 4, 6}, {0, 4, 5, 6}, {0, 5, 1, 6}};
    double total = 0.0;
    std::set<int> used;
    for (int e = 0; e < n; ++e) {
        ASSERT_EQ(counts[e], 8);
        const int* k = rows.data() + 20 * e;
        used.insert(k, k + 8);
        double volumeOfHex = 0.0;
        for (const auto& t : kTets) {
            // The lookup throws on an id missing from the node list, where operator[] would
            // quietly place it at the origin.
            const double part = signedTet(at.at(k[t[0]]), at.at(k[t[1]]), at.at(k[t[2]]), at.at(k[t[3]]));
            EXPECT_GT(part, 0.0) << e;
            volumeOfHex += part;
        }
        total += volumeOfHex;
    }
    // The sum alone could hide a negative part cancelled by a surplus, so it counts together with
    // the sign check above.
    EXPECT_NEAR(total, 24.0, 1e-9);
    EXPECT_EQ(static_cast<int>(used.size()), m);
    if (quadOnly)
        for (int id : sources) {
            // Each source is all quadrilaterals on an even boundary: the
            // element edges used once.
            const int fe = qorQueryNumFaceElements(id);
            std::vector<int> fi(static_cast<size_t>(fe)), fc(static_cast<size_t>(fe)), fr(8 * static_cast<size_t>(fe));
            qorQueryFaceElements(id, fi.data(), fc.data(), fr.data());
            // Neighbouring quadrilaterals run along a shared edge in opposite directions; ordering
            // the pair gives both the same key.
            std::map<std::pair<int, int>, int> edgeUses;
            for (int e = 0; e < fe; ++e) {
                EXPECT_EQ(fc[e], 4) << id;
                for (int i = 0; i < fc[e]; ++i) {
                    const int a = fr[8 * e + i], b = fr[8 * e + (i + 1) % fc[e]];
                    ++edgeUses[{std::min(a, b), std::max(a, b)}];
                }
            }
            // Four sides per quadrilateral equal twice the inner edges plus the boundary edges, so
            // the boundary must be even: two joined quadrilaterals give 8 = 2 + 6.
            int boundary = 0;
            for (const auto& [edge, uses] : edgeUses)
                boundary += uses == 1 ? 1 : 0;
            EXPECT_EQ(boundary % 2, 0) << id;
        }
    qorEnd();
}

TEST(HexSweepSeveralSources, TwoSourcesSharingAnEdgeSweepIntoOneTarget)
{
    sweepSeveralSources(splitSourceBox(), {301, 302}, 303);
}

// Quad-only meshing of several sources runs the sources' parity pass
// before they are meshed.
TEST(HexSweepSeveralSources, QuadOnlySourcesPassTheParityCheck)
{
    sweepSeveralSources(splitSourceBox(), {301, 302}, 303, true);
}

// The vertex where the four quarters meet has a line of its own.
TEST(HexSweepSeveralSources, FourQuartersAboutAnInnerVertexSweepIntoOneTarget)
{
    sweepSeveralSources(quarteredSourceBox(), {301, 302, 303, 304}, 305);
}

}  // namespace
