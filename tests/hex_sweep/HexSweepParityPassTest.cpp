// Quad-only sweeps whose source faces come out with an odd boundary count
// from the element size alone: the box's bottom cut along a stepped line
// into two L-shaped sources that share the three cut edges (each source 17
// intervals round at size 0.5), and a prism on a trapezoid whose long side
// takes one interval more than its short side (a single source of 21).
// Quad-only on, the parity passes mend the count before the sources are
// meshed (one cut edge takes one interval more, or on the single source
// the chosen chain of sides); quad-only off the sources are meshed as the
// sizes give them.  Either way the sweep fills the prism
// with sound elements at every scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <vector>

#include "ReferenceFlatRun.h"
#include "ReferenceMeshAttributes.h"
#include "SweptBoxes.h"
#include "qor/qor.h"
#include "qorMirloHexSweepMesher.h"

namespace {

using ParityPoint = std::array<double, 3>;

// The 2 x 3 x 4 box with its bottom cut along (0.8, 0) - (0.8, 1.5) -
// (1.2, 1.5) - (1.2, 3): sources 301 (the L at x = 0) and 302, the top 303,
// the walls y = 0, y = 3, x = 0, x = 2 (304 to 307); volume 401.
qorhost::ReferenceGeometry parityZCutBox(double scale)
{
    qorhost::ReferenceGeometry g;
    const double a = 2 * scale, b = 3 * scale, c = 4 * scale;
    int v[2][2][2];
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i)
                v[i][j][k] = g.addVertex(i * a, j * b, k * c);
    const int p0 = g.addVertex(0.8 * scale, 0.0, 0.0), p1 = g.addVertex(0.8 * scale, 1.5 * scale, 0.0);
    const int p2 = g.addVertex(1.2 * scale, 1.5 * scale, 0.0), p3 = g.addVertex(1.2 * scale, b, 0.0);
    g.addLine(v[0][0][0], p0, 1);
    g.addLine(p0, v[1][0][0], 1);
    g.addLine(v[0][1][0], p3, 1);
    g.addLine(p3, v[1][1][0], 1);
    g.addLine(v[0][0][0], v[0][1][0], 1);
    g.addLine(v[1][0][0], v[1][1][0], 1);
    g.addLine(p0, p1, 1);
    g.addLine(p1, p2, 1);
    g.addLine(p2, p3, 1);
    for (int j = 0; j < 2; ++j)
        g.addLine(v[0][j][1], v[1][j][1], 1);
    for (int i = 0; i < 2; ++i)
        g.addLine(v[i][0][1], v[i][1][1], 1);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            g.addLine(v[i][j][0], v[i][j][1], 1);
    const std::vector<std::vector<int>> cycles = {
        {v[0][0][0], v[0][1][0], p3, p2, p1, p0},
        {p0, p1, p2, p3, v[1][1][0], v[1][0][0]},
        {v[0][0][1], v[1][0][1], v[1][1][1], v[0][1][1]},
        {v[0][0][0], p0, v[1][0][0], v[1][0][1], v[0][0][1]},
        {v[0][1][0], v[0][1][1], v[1][1][1], v[1][1][0], p3},
        {v[0][0][0], v[0][0][1], v[0][1][1], v[0][1][0]},
        {v[1][0][0], v[1][1][0], v[1][1][1], v[1][0][1]},
    };
    std::vector<int> faces;
    for (const std::vector<int>& cycle : cycles)
        faces.push_back(g.addPlanarFace({sweptBoxLoop(g, cycle)}));
    g.addVolume(faces);
    return g;
}

// A prism of height 4 on the trapezoid (0, 0), (2, 0), (2, 3.6), (0, 3):
// the bottom 301, the top 302, the walls y = 0, the slanted side, x = 0,
// x = 2 (303 to 306); volume 401.
qorhost::ReferenceGeometry parityTrapezoidPrism(double scale)
{
    qorhost::ReferenceGeometry g;
    const double xy[4][2] = {{0, 0}, {2, 0}, {2, 3.6}, {0, 3}};
    int v[4][2];
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < 4; ++i)
            v[i][k] = g.addVertex(xy[i][0] * scale, xy[i][1] * scale, 4 * k * scale);
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < 4; ++i)
            g.addLine(v[i][k], v[(i + 1) % 4][k], 1);
    for (int i = 0; i < 4; ++i)
        g.addLine(v[i][0], v[i][1], 1);
    const std::vector<std::vector<int>> cycles = {
        {v[0][0], v[3][0], v[2][0], v[1][0]},          {v[0][1], v[1][1], v[2][1], v[3][1]},
        {v[0][0], v[1][0], v[1][1], v[0][1]},          {v[2][0], v[3][0], v[3][1], v[2][1]},
        {v[3][0], v[0][0], v[0][1], v[3][1]},          {v[1][0], v[2][0], v[2][1], v[1][1]},
    };
    std::vector<int> faces;
    for (const std::vector<int>& cycle : cycles)
        faces.push_back(g.addPlanarFace({sweptBoxLoop(g, cycle)}));
    g.addVolume(faces);
    return g;
}

double paritySignedTet(const ParityPoint& p, const ParityPoint& q, const ParityPoint& r, const ParityPoint& t)
{
    const double u[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
    const double w[3] = {r[0] - p[0], r[1] - p[1], r[2] - p[2]};
    const double z[3] = {t[0] - p[0], t[1] - p[1], t[2] - p[2]};
    return (u[0] * (w[1] * z[2] - w[2] * z[1]) - u[1] * (w[0] * z[2] - w[2] * z[0]) +
            u[2] * (w[0] * z[1] - w[1] * z[0])) /
           6.0;
}

// Element edges used once by a face's elements, and its triangles.
int parityBoundaryCount(int face, int* triangles)
{
    const int fe = qorQueryNumFaceElements(face);
    std::vector<int> ids(static_cast<size_t>(fe)), counts(static_cast<size_t>(fe)), rows(8 * static_cast<size_t>(fe));
    qorQueryFaceElements(face, ids.data(), counts.data(), rows.data());
    std::map<std::pair<int, int>, int> uses;
    *triangles = 0;
    for (int e = 0; e < fe; ++e) {
        const int c = counts[e];
        *triangles += c == 3 ? 1 : 0;
        for (int i = 0; i < c; ++i) {
            const int p = rows[8 * e + i], q = rows[8 * e + (i + 1) % c];
            ++uses[{std::min(p, q), std::max(p, q)}];
        }
    }
    int boundary = 0;
    for (const auto& [edge, n] : uses)
        boundary += n == 1 ? 1 : 0;
    return boundary;
}

struct ParityCase {
    const char* name;
    bool zCut;      // the two L-shaped sources, else the trapezoid prism
    bool quadOnly;  // the host's quad-only option: the switch of both passes
    double scale;
};

void PrintTo(const ParityCase& c, std::ostream* os) { *os << c.name; }

// What one sweep of a case gave.
struct ParityResult {
    std::vector<int> boundaries;  // per source
    int sourceTriangles = 0;
    int wedges = 0;
    int hexahedra = 0;
};

class HexSweepParityPass : public ::testing::TestWithParam<ParityCase> {
protected:
    // Sweeps the case and checks the volume mesh; the sources' boundary
    // counts and element kinds go back for the case's own checks.
    void sweepAndCheck(const ParityCase& c, ParityResult& out)
    {
        const double s = c.scale;
        const qorhost::ReferenceGeometry g = c.zCut ? parityZCutBox(s) : parityTrapezoidPrism(s);
        const std::vector<int> sources = c.zCut ? std::vector<int>{301, 302} : std::vector<int>{301};
        const int target = c.zCut ? 303 : 302;
        qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
        options.elementShape = 4;
        options.faceElementType = 4;
        options.mesherOption = 3;
        options.defaultFaceSize = 0.5 * s;
        auto run = std::make_unique<qorhost::FlatRun>(g, options);
        const int quadOnly = c.quadOnly ? 1 : 0;
        run->host().meshOptions.on_queryQuadOnlyOption = [quadOnly] { return quadOnly; };
        ASSERT_EQ(run->init(), 0);
        int volume[1] = {g.volumes().at(0).id};
        int targets[1] = {target};
        std::vector<int> sourceIds = sources;
        ASSERT_EQ(qorHexSweepVolumes(1, volume, static_cast<int>(sourceIds.size()), sourceIds.data(), 1, targets), 0);

        int sourceElements = 0;
        std::set<int> sourceNodes;
        for (int id : sources) {
            int triangles = 0;
            out.boundaries.push_back(parityBoundaryCount(id, &triangles));
            out.sourceTriangles += triangles;
            sourceElements += qorQueryNumFaceElements(id);
            const int m = qorQueryNumFaceNodes(id);
            std::vector<int> ids(static_cast<size_t>(m));
            std::vector<double> xyz(3 * static_cast<size_t>(m));
            qorQueryFaceNodes(id, ids.data(), xyz.data(), nullptr);
            sourceNodes.insert(ids.begin(), ids.end());
        }

        const int layers = qorMirloHexSweepMesher::getInstance()->queryNumberOfLayers();
        ASSERT_GT(layers, 0);
        const int n = qorQueryNumVolumeElements(volume[0]);
        EXPECT_EQ(n, sourceElements * layers);
        const int m = qorQueryNumVolumeNodes(volume[0]);
        EXPECT_EQ(m, static_cast<int>(sourceNodes.size()) * (layers + 1));
        std::vector<int> nodeIds(static_cast<size_t>(m));
        std::vector<double> xyz(3 * static_cast<size_t>(m));
        qorQueryVolumeNodes(volume[0], nodeIds.data(), xyz.data());
        std::map<int, ParityPoint> at;
        for (int i = 0; i < m; ++i)
            at[nodeIds[i]] = {xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]};

        std::vector<int> ids(static_cast<size_t>(n)), counts(static_cast<size_t>(n)),
            rows(20 * static_cast<size_t>(n));
        qorQueryVolumeElements(volume[0], ids.data(), counts.data(), rows.data());
        static const std::vector<std::vector<int>> kHexTets = {{0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6},
                                                               {0, 7, 4, 6}, {0, 4, 5, 6}, {0, 5, 1, 6}};
        static const std::vector<std::vector<int>> kWedgeTets = {{0, 1, 2, 3}, {1, 2, 3, 4}, {2, 3, 4, 5}};
        static const std::vector<std::vector<int>> kHexFaces = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                                                {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
        static const std::vector<std::vector<int>> kWedgeFaces = {{0, 1, 2}, {3, 4, 5}, {0, 1, 4, 3},
                                                                  {1, 2, 5, 4}, {2, 0, 3, 5}};
        const double scale3 = s * s * s;
        double total = 0.0;
        std::set<int> used;
        std::map<std::vector<int>, int> faceUses;
        for (int e = 0; e < n; ++e) {
            ASSERT_TRUE(counts[e] == 8 || counts[e] == 6) << counts[e];
            const bool hex = counts[e] == 8;
            ++(hex ? out.hexahedra : out.wedges);
            const int* k = rows.data() + 20 * e;
            used.insert(k, k + counts[e]);
            for (const auto& t : hex ? kHexTets : kWedgeTets) {
                const double part =
                    paritySignedTet(at.at(k[t[0]]), at.at(k[t[1]]), at.at(k[t[2]]), at.at(k[t[3]]));
                EXPECT_GT(part / scale3, 1e-9) << e;
            }
            // The volume through the element's and its faces' centroids: the
            // smoothed inner layers leave faces that are not quite planar,
            // and neighbours share each face's centroid, so the parts add up
            // to what the skin encloses.
            ParityPoint centre = {0.0, 0.0, 0.0};
            for (int i = 0; i < counts[e]; ++i)
                for (int x = 0; x < 3; ++x)
                    centre[x] += at.at(k[i])[x] / counts[e];
            for (const auto& f : hex ? kHexFaces : kWedgeFaces) {
                ParityPoint mid = {0.0, 0.0, 0.0};
                for (int i : f)
                    for (int x = 0; x < 3; ++x)
                        mid[x] += at.at(k[i])[x] / static_cast<double>(f.size());
                for (size_t i = 0; i < f.size(); ++i)
                    total += std::abs(paritySignedTet(centre, at.at(k[f[i]]), at.at(k[f[(i + 1) % f.size()]]), mid));
            }
            for (const auto& f : hex ? kHexFaces : kWedgeFaces) {
                std::vector<int> key;
                for (int i : f)
                    key.push_back(k[i]);
                std::sort(key.begin(), key.end());
                ++faceUses[key];
            }
        }
        // Volumes 24 and 4 x 6.6 = 26.4.
        EXPECT_NEAR(total / scale3, c.zCut ? 24.0 : 26.4, 1e-7);
        EXPECT_EQ(static_cast<int>(used.size()), m);
        EXPECT_EQ(out.wedges, out.sourceTriangles * layers);
        for (const auto& [key, uses] : faceUses)
            EXPECT_LE(uses, 2);
        qorEnd();
    }
};

TEST_P(HexSweepParityPass, OddSourcesAreMendedBeforeTheyAreMeshed)
{
    const ParityCase& c = GetParam();
    ParityResult r;
    sweepAndCheck(c, r);
    if (HasFatalFailure())
        return;
    if (!c.quadOnly) {
        // The sizes' own counts: an odd boundary takes triangles.
        for (int boundary : r.boundaries)
            EXPECT_EQ(boundary % 2, 1);
        EXPECT_GT(r.wedges, 0);
        return;
    }
    if (c.zCut) {
        // One cut edge, shared by both odd sources, took one interval more:
        // both even, all quadrilaterals, all hexahedra.
        ASSERT_EQ(r.boundaries.size(), 2u);
        EXPECT_EQ(r.boundaries[0], 18);
        EXPECT_EQ(r.boundaries[1], 18);
        EXPECT_EQ(r.sourceTriangles, 0);
        EXPECT_EQ(r.wedges, 0);
        return;
    }
    // The single source's sides are counted, not meshed, when the parity
    // pass runs: the chosen chain takes one interval more, the boundary of
    // 21 becomes 22 and the sweep is all hexahedra.
    ASSERT_EQ(r.boundaries.size(), 1u);
    EXPECT_EQ(r.boundaries[0], 22);
    EXPECT_EQ(r.sourceTriangles, 0);
    EXPECT_EQ(r.wedges, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HexSweepParityPass,
    ::testing::Values(ParityCase{"TwoLShapesAt1", true, true, 1.0}, ParityCase{"TwoLShapesAt1em6", true, true, 1e-6},
                      ParityCase{"TwoLShapesAt1e6", true, true, 1e6},
                      ParityCase{"TwoLShapesWithoutQuadOnly", true, false, 1.0},
                      ParityCase{"TrapezoidAt1", false, true, 1.0}, ParityCase{"TrapezoidAt1em6", false, true, 1e-6},
                      ParityCase{"TrapezoidAt1e6", false, true, 1e6},
                      ParityCase{"TrapezoidWithoutQuadOnly", false, false, 1.0}),
    [](const ::testing::TestParamInfo<ParityCase>& info) { return info.param.name; });

}  // namespace

namespace {

// The two L-shaped sources swept quad-only at three scales: the first sweep
// holds at each (no layer check fails, so there is no second attempt after
// a remesh), and the volume is the sources' elements times the layers.  The
// layer fit measures its residuals against the section's extent: with
// lengths taken as absolute, at 1e-6 every fit passed and the layers built
// from it failed (198, then the retry).  The sources' interiors may come
// out otherwise from scale to scale (their meshing is sensitive to
// rounding), so only the layer counts are compared across scales.
TEST(HexSweepParityScales, TheFirstSweepHoldsAtEveryScale)
{
    struct Counts {
        int elements, nodes, source0, source1, layers;
    };
    std::vector<Counts> seen;
    for (const double s : {1.0, 1e-6, 1e6}) {
        SCOPED_TRACE(s);
        const qorhost::ReferenceGeometry g = parityZCutBox(s);
        qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
        options.elementShape = 4;
        options.faceElementType = 4;
        options.mesherOption = 3;
        options.defaultFaceSize = 0.5 * s;
        auto run = std::make_unique<qorhost::FlatRun>(g, options);
        run->host().meshOptions.on_queryQuadOnlyOption = [] { return 1; };
        ASSERT_EQ(run->init(), 0);
        int volume[1] = {g.volumes().at(0).id};
        int sources[2] = {301, 302};
        int targets[1] = {303};
        EXPECT_EQ(qorHexSweepVolumes(1, volume, 2, sources, 1, targets), 0);
        int layerFailures = 0;
        for (const qorhost::HostErrorReport& r : run->host().errorHandler.fatalErrors)
            layerFailures += r.code == 198 ? 1 : 0;
        EXPECT_EQ(layerFailures, 0);
        const Counts c{qorQueryNumVolumeElements(volume[0]), qorQueryNumVolumeNodes(volume[0]),
                       qorQueryNumFaceElements(301), qorQueryNumFaceElements(302),
                       qorMirloHexSweepMesher::getInstance()->queryNumberOfLayers()};
        EXPECT_EQ(c.layers, 8);
        EXPECT_EQ(c.elements, (c.source0 + c.source1) * c.layers);
        seen.push_back(c);
        qorEnd();
    }
    ASSERT_EQ(seen.size(), 3u);
    for (const Counts& c : seen)
        EXPECT_EQ(c.layers, seen[0].layers);
}

}  // namespace
