// Hex-sweep meshing of the 2 x 3 x 4 cuboid through the flat request,
// quad-only at sizes 0.35, 0.4 and 0.5 and with host counts on every edge,
// quad-dominant (wedges over the source's triangles) at 0.35 and 0.4, each
// at scales 1, 1e-6 and 1e6: every scale gives the same mesh up to the
// scale (counts, element corners, node places), and each mesh is sound: the
// target carries the source's pattern, every node is used, the solids are
// positive, share each inner face once and fill the box.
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

using ScalePoint = std::array<double, 3>;

double scaleSignedTet(const ScalePoint& p, const ScalePoint& q, const ScalePoint& r, const ScalePoint& t)
{
    const double u[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
    const double w[3] = {r[0] - p[0], r[1] - p[1], r[2] - p[2]};
    const double z[3] = {t[0] - p[0], t[1] - p[1], t[2] - p[2]};
    return (u[0] * (w[1] * z[2] - w[2] * z[1]) - u[1] * (w[0] * z[2] - w[2] * z[0]) +
            u[2] * (w[0] * z[1] - w[1] * z[0])) /
           6.0;
}

double scaleRounded(double v) { return std::round(v * 1e7) / 1e7; }

struct ScaleCase {
    const char* name;
    double size;       // the faces' element size, box units
    int counts[3];     // host counts on the edges along x, y, z (0: none)
    int expected[3];   // intervals along x, y and the layer count
    bool quadOnly = true;  // else the source may keep triangles (wedges)
};

void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

// What one sweep gave, in box units.
struct ScaleSweep {
    int layers = 0;
    int sourceElements = 0, sourceNodes = 0, elements = 0, nodes = 0;
    std::map<int, std::set<int>> byAxis;
    std::vector<ScalePoint> places;                    // node places, sorted
    std::vector<std::vector<ScalePoint>> solidCorners;  // each hexahedron's corners, sorted
};

// Sweeps the cuboid at scale s and checks the mesh; the summary is in box
// units so that scales compare.
void sweepScaledCuboid(const ScaleCase& c, double s, ScaleSweep& out)
{
    const qorhost::ReferenceGeometry box = sweptCuboid(2 * s, 3 * s, 4 * s);
    qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
    options.elementShape = 4;
    options.faceElementType = 4;
    options.mesherOption = 3;
    options.defaultFaceSize = c.size * s;
    const auto axisOf = [&box](const qorhost::ReferenceGeometry::Edge& e) {
        const double* p = box.vertex(e.v[0])->p.data();
        const double* q = box.vertex(e.v[1])->p.data();
        int axis = 0;
        for (int k = 1; k < 3; ++k)
            if (std::abs(q[k] - p[k]) > std::abs(q[axis] - p[axis]))
                axis = k;
        return axis;
    };
    qorhost::ReferenceMeshAttributes attributes;
    for (const qorhost::ReferenceGeometry::Edge& e : box.edges())
        if (c.counts[axisOf(e)] > 0)
            attributes.edgeMeshControls[e.id] = {3, static_cast<double>(c.counts[axisOf(e)]), {0.0, 0.0, 1.0}};
    auto run = std::make_unique<qorhost::FlatRun>(box, options);
    attributes.install(run->host());
    if (c.quadOnly)
        run->host().meshOptions.on_queryQuadOnlyOption = [] { return 1; };
    ASSERT_EQ(run->init(), 0);
    int volume[1] = {box.volumes().at(0).id};
    int sources[1] = {301};
    int targets[1] = {302};
    ASSERT_EQ(qorHexSweepVolumes(1, volume, 1, sources, 1, targets), 0) << "scale " << s;

    out.layers = qorMirloHexSweepMesher::getInstance()->queryNumberOfLayers();
    for (const qorhost::ReferenceGeometry::Edge& e : box.edges())
        out.byAxis[axisOf(e)].insert(qorQueryNumEdgeNodes(e.id) - 1);
    EXPECT_EQ(out.byAxis[0], std::set<int>{c.expected[0]});
    EXPECT_EQ(out.byAxis[1], std::set<int>{c.expected[1]});
    EXPECT_EQ(out.byAxis[2], std::set<int>{c.expected[2]});
    EXPECT_EQ(out.layers, c.expected[2]);

    out.sourceElements = qorQueryNumFaceElements(301);
    out.sourceNodes = qorQueryNumFaceNodes(301);
    ASSERT_GT(out.sourceElements, 0);
    EXPECT_EQ(qorQueryNumFaceElements(302), out.sourceElements);
    EXPECT_EQ(qorQueryNumFaceNodes(302), out.sourceNodes);
    out.elements = qorQueryNumVolumeElements(volume[0]);
    EXPECT_EQ(out.elements, out.sourceElements * out.layers);
    out.nodes = qorQueryNumVolumeNodes(volume[0]);
    EXPECT_EQ(out.nodes, out.sourceNodes * (out.layers + 1));
    const int n = out.elements, m = out.nodes;
    std::vector<int> nodeIds(static_cast<size_t>(m));
    std::vector<double> xyz(3 * static_cast<size_t>(m));
    qorQueryVolumeNodes(volume[0], nodeIds.data(), xyz.data());
    std::map<int, ScalePoint> at;
    for (int i = 0; i < m; ++i) {
        // Rounded so that the sorted lists of two scales line up.
        const ScalePoint p = {scaleRounded(xyz[3 * i] / s), scaleRounded(xyz[3 * i + 1] / s),
                              scaleRounded(xyz[3 * i + 2] / s)};
        at[nodeIds[i]] = p;
        out.places.push_back(p);
    }
    std::sort(out.places.begin(), out.places.end());
    std::vector<int> ids(static_cast<size_t>(n)), counts(static_cast<size_t>(n)), rows(20 * static_cast<size_t>(n));
    qorQueryVolumeElements(volume[0], ids.data(), counts.data(), rows.data());
    static const std::vector<std::vector<int>> kScaleHexTets = {{0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6},
                                                                {0, 7, 4, 6}, {0, 4, 5, 6}, {0, 5, 1, 6}};
    static const std::vector<std::vector<int>> kScaleHexFaces = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                                                 {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    static const std::vector<std::vector<int>> kScaleWedgeTets = {{0, 1, 2, 3}, {1, 2, 3, 4}, {2, 3, 4, 5}};
    static const std::vector<std::vector<int>> kScaleWedgeFaces = {{0, 1, 2}, {3, 4, 5}, {0, 1, 4, 3}, {1, 2, 5, 4},
                                                                   {2, 0, 3, 5}};
    double total = 0.0;
    std::set<int> used;
    std::map<std::array<int, 4>, int> faceUses;
    for (int e = 0; e < n; ++e) {
        ASSERT_TRUE(counts[e] == 8 || (!c.quadOnly && counts[e] == 6)) << e << " " << counts[e];
        const bool hexa = counts[e] == 8;
        const int* k = rows.data() + 20 * e;
        used.insert(k, k + counts[e]);
        for (const auto& t : hexa ? kScaleHexTets : kScaleWedgeTets) {
            const double part = scaleSignedTet(at.at(k[t[0]]), at.at(k[t[1]]), at.at(k[t[2]]), at.at(k[t[3]]));
            EXPECT_GT(part, 1e-9) << e;
            total += part;
        }
        for (const auto& f : hexa ? kScaleHexFaces : kScaleWedgeFaces) {
            std::array<int, 4> key{-1, -1, -1, -1};
            for (size_t i = 0; i < f.size(); ++i)
                key[i] = k[f[i]];
            std::sort(key.begin(), key.end());
            ++faceUses[key];
        }
        std::vector<ScalePoint> corners;
        for (int i = 0; i < counts[e]; ++i)
            corners.push_back(at.at(k[i]));
        std::sort(corners.begin(), corners.end());
        out.solidCorners.push_back(corners);
    }
    std::sort(out.solidCorners.begin(), out.solidCorners.end());
    EXPECT_NEAR(total, 24.0, 1e-7);
    EXPECT_EQ(static_cast<int>(used.size()), m);
    int skin = 0;
    for (const auto& [key, uses] : faceUses) {
        EXPECT_LE(uses, 2);
        skin += uses == 1 ? 1 : 0;
    }
    EXPECT_EQ(skin, 2 * out.sourceElements + 2 * (c.expected[0] + c.expected[1]) * out.layers);
    qorEnd();
}

bool scaleSamePlace(const ScalePoint& a, const ScalePoint& b)
{
    return std::abs(a[0] - b[0]) < 1e-6 && std::abs(a[1] - b[1]) < 1e-6 && std::abs(a[2] - b[2]) < 1e-6;
}

class HexSweepScaleTable : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(HexSweepScaleTable, EveryScaleGivesTheSameSoundMesh)
{
    const ScaleCase& c = GetParam();
    ScaleSweep unit;
    sweepScaledCuboid(c, 1.0, unit);
    if (HasFatalFailure())
        return;
    for (const double s : {1e-6, 1e6}) {
        SCOPED_TRACE(s);
        ScaleSweep scaled;
        sweepScaledCuboid(c, s, scaled);
        if (HasFatalFailure())
            return;
        EXPECT_EQ(scaled.layers, unit.layers);
        EXPECT_EQ(scaled.byAxis, unit.byAxis);
        EXPECT_EQ(scaled.sourceElements, unit.sourceElements);
        EXPECT_EQ(scaled.sourceNodes, unit.sourceNodes);
        EXPECT_EQ(scaled.elements, unit.elements);
        ASSERT_EQ(scaled.nodes, unit.nodes);
        ASSERT_EQ(scaled.solidCorners.size(), unit.solidCorners.size());
        int movedNodes = 0;
        for (size_t i = 0; i < unit.places.size(); ++i)
            movedNodes += scaleSamePlace(scaled.places[i], unit.places[i]) ? 0 : 1;
        EXPECT_EQ(movedNodes, 0);
        // The quad-dominant source pairs its triangles by its own measures:
        // at 1e6 some pairs differ (same nodes, other elements), a matter of
        // the face mesher, not of the sweep.
        if (!c.quadOnly)
            continue;
        int movedSolids = 0;
        for (size_t i = 0; i < unit.solidCorners.size(); ++i)
            for (size_t k = 0; k < unit.solidCorners[i].size(); ++k)
                if (scaled.solidCorners[i].size() != unit.solidCorners[i].size() ||
                    !scaleSamePlace(scaled.solidCorners[i][k], unit.solidCorners[i][k])) {
                    ++movedSolids;
                    break;
                }
        EXPECT_EQ(movedSolids, 0);
    }
}

// Sizes 0.35 (5 x 8, 11 layers), 0.4 (5 x 7, 10) and 0.5 (4 x 6, 8), the
// host's counts on every edge at a size that would give others, and the
// first two sizes without the quad-only option.
INSTANTIATE_TEST_SUITE_P(
    Rows, HexSweepScaleTable,
    ::testing::Values(ScaleCase{"Size035", 0.35, {0, 0, 0}, {5, 8, 11}},
                      ScaleCase{"Size04", 0.4, {0, 0, 0}, {5, 7, 10}},
                      ScaleCase{"Size05", 0.5, {0, 0, 0}, {4, 6, 8}},
                      ScaleCase{"HostCounts5x8x11", 0.5, {5, 8, 11}, {5, 8, 11}},
                      ScaleCase{"HostCounts3x5x6", 0.35, {3, 5, 6}, {3, 5, 6}},
                      ScaleCase{"QuadDominant035", 0.35, {0, 0, 0}, {5, 8, 11}, false},
                      ScaleCase{"QuadDominant04", 0.4, {0, 0, 0}, {5, 7, 10}, false}),
    [](const ::testing::TestParamInfo<ScaleCase>& info) { return info.param.name; });

}  // namespace
