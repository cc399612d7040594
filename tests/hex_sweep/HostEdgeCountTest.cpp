// A host's element count on an edge (a count control) holds under map
// meshing and sweeps: the side it lies on governs the count of its
// opposite side, the sweep's layer count or the source side.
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

using CountPoint = std::array<double, 3>;

// The straight edge of the box between the two corners given in box units.
int countEdgeBetween(const qorhost::ReferenceGeometry& g, const CountPoint& a, const CountPoint& b, double s)
{
    const auto near = [s](const CountPoint& p, const double* q) {
        return std::abs(p[0] * s - q[0]) < 1e-9 * s && std::abs(p[1] * s - q[1]) < 1e-9 * s &&
               std::abs(p[2] * s - q[2]) < 1e-9 * s;
    };
    for (const qorhost::ReferenceGeometry::Edge& e : g.edges()) {
        const double* p = g.vertex(e.v[0])->p.data();
        const double* q = g.vertex(e.v[1])->p.data();
        if ((near(a, p) && near(b, q)) || (near(a, q) && near(b, p)))
            return e.id;
    }
    return 0;
}

double countSignedTet(const CountPoint& p, const CountPoint& q, const CountPoint& r, const CountPoint& t)
{
    const double u[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
    const double w[3] = {r[0] - p[0], r[1] - p[1], r[2] - p[2]};
    const double z[3] = {t[0] - p[0], t[1] - p[1], t[2] - p[2]};
    return (u[0] * (w[1] * z[2] - w[2] * z[1]) - u[1] * (w[0] * z[2] - w[2] * z[0]) +
            u[2] * (w[0] * z[1] - w[1] * z[0])) /
           6.0;
}

// An element's volume as tetrahedra from its centroid over each face
// fanned about the face's centroid: the parts of neighbours meet on every
// shared face, planar or not.
double countCentroidVolume(const std::map<int, CountPoint>& at, const int* k, int numNodes)
{
    static const std::vector<std::vector<int>> kHexFaces = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                                            {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    static const std::vector<std::vector<int>> kWedgeFaces = {{0, 1, 2}, {3, 4, 5}, {0, 1, 4, 3}, {1, 2, 5, 4},
                                                              {2, 0, 3, 5}};
    CountPoint centre = {0.0, 0.0, 0.0};
    for (int i = 0; i < numNodes; ++i)
        for (int x = 0; x < 3; ++x)
            centre[x] += at.at(k[i])[x] / numNodes;
    double volume = 0.0;
    for (const auto& f : numNodes == 8 ? kHexFaces : kWedgeFaces) {
        CountPoint mid = {0.0, 0.0, 0.0};
        for (int i : f)
            for (int x = 0; x < 3; ++x)
                mid[x] += at.at(k[i])[x] / static_cast<double>(f.size());
        for (size_t i = 0; i < f.size(); ++i)
            volume += std::abs(countSignedTet(centre, at.at(k[f[i]]), at.at(k[f[(i + 1) % f.size()]]), mid));
    }
    return volume;
}

qorhost::ReferenceMeshOptions countOptions(double s)
{
    qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
    options.elementShape = 4;
    options.faceElementType = 4;
    options.mesherOption = 3;
    options.defaultFaceSize = 0.5 * s;
    return options;
}

// ---- map meshing of the box's 2 x 3 bottom (4 x 6 at size 0.5)

struct MapCountCase {
    const char* name;
    int left;   // host count on the y edge at x = 0 (0: none)
    int right;  // host count on the y edge at x = 2 (0: none)
    int along;  // intervals expected on both y edges
    double scale;
};

void PrintTo(const MapCountCase& c, std::ostream* os) { *os << c.name; }

class MapMeshHostCount : public ::testing::TestWithParam<MapCountCase> {};

TEST_P(MapMeshHostCount, TheCountedSideGovernsItsOppositeSide)
{
    const MapCountCase& c = GetParam();
    const double s = c.scale;
    const qorhost::ReferenceGeometry box = sweptCuboid(2 * s, 3 * s, 4 * s);
    const int left = countEdgeBetween(box, {0, 0, 0}, {0, 3, 0}, s);
    const int right = countEdgeBetween(box, {2, 0, 0}, {2, 3, 0}, s);
    const int front = countEdgeBetween(box, {0, 0, 0}, {2, 0, 0}, s);
    const int back = countEdgeBetween(box, {0, 3, 0}, {2, 3, 0}, s);
    ASSERT_TRUE(left > 0 && right > 0 && front > 0 && back > 0);
    qorhost::ReferenceMeshAttributes attributes;
    if (c.left > 0)
        attributes.edgeMeshControls[left] = {3, static_cast<double>(c.left), {0.0, 0.0, 1.0}};
    if (c.right > 0)
        attributes.edgeMeshControls[right] = {3, static_cast<double>(c.right), {0.0, 0.0, 1.0}};
    auto run = std::make_unique<qorhost::FlatRun>(box, countOptions(s));
    attributes.install(run->host());
    ASSERT_EQ(run->init(), 0);
    int faces[1] = {301};
    ASSERT_EQ(qorMapMeshFaces(1, faces), 0);

    EXPECT_EQ(qorQueryNumEdgeNodes(left), c.along + 1);
    EXPECT_EQ(qorQueryNumEdgeNodes(right), c.along + 1);
    EXPECT_EQ(qorQueryNumEdgeNodes(front), 5);
    EXPECT_EQ(qorQueryNumEdgeNodes(back), 5);
    // A 4 x along grid of quadrilaterals with every node used.
    const int n = qorQueryNumFaceElements(301);
    ASSERT_EQ(n, 4 * c.along);
    std::vector<int> ids(static_cast<size_t>(n)), counts(static_cast<size_t>(n)), rows(8 * static_cast<size_t>(n));
    qorQueryFaceElements(301, ids.data(), counts.data(), rows.data());
    std::set<int> used;
    for (int e = 0; e < n; ++e) {
        ASSERT_EQ(counts[e], 4);
        used.insert(rows.begin() + 8 * e, rows.begin() + 8 * e + 4);
    }
    EXPECT_EQ(qorQueryNumFaceNodes(301), 5 * (c.along + 1));
    EXPECT_EQ(static_cast<int>(used.size()), 5 * (c.along + 1));
    qorEnd();
}

// Opposite sides with different host counts: the larger governs.
INSTANTIATE_TEST_SUITE_P(Rows, MapMeshHostCount,
                         ::testing::Values(MapCountCase{"NoCount", 0, 0, 6, 1.0},
                                           MapCountCase{"ThreeOnOneSide", 3, 0, 3, 1.0},
                                           MapCountCase{"ThreeOnOneSideMicro", 3, 0, 3, 1e-6},
                                           MapCountCase{"ThreeOnOneSideMega", 0, 3, 3, 1e6},
                                           MapCountCase{"ThreeAgainstFive", 3, 5, 5, 1.0},
                                           MapCountCase{"FiveAgainstThree", 5, 3, 5, 1e-6}),
                         [](const ::testing::TestParamInfo<MapCountCase>& info) { return info.param.name; });

// ---- sweeps of the box from its bottom 301 to its top 302

struct SweepCountCase {
    const char* name;
    CountPoint from, to;  // the counted edge, in box units
    int layers;           // expected layer count
    int alongY;           // expected intervals of the counted source side (0: not checked)
    double scale;
};

void PrintTo(const SweepCountCase& c, std::ostream* os) { *os << c.name; }

class HexSweepHostCount : public ::testing::TestWithParam<SweepCountCase> {};

TEST_P(HexSweepHostCount, TheCountHoldsAndTheSweepIsSound)
{
    const SweepCountCase& c = GetParam();
    const double s = c.scale;
    const qorhost::ReferenceGeometry box = sweptCuboid(2 * s, 3 * s, 4 * s);
    const int counted = countEdgeBetween(box, c.from, c.to, s);
    ASSERT_GT(counted, 0);
    qorhost::ReferenceMeshAttributes attributes;
    attributes.edgeMeshControls[counted] = {3, 3.0, {0.0, 0.0, 1.0}};
    auto run = std::make_unique<qorhost::FlatRun>(box, countOptions(s));
    attributes.install(run->host());
    ASSERT_EQ(run->init(), 0);
    int volume[1] = {box.volumes().at(0).id};
    int sources[1] = {301};
    int targets[1] = {302};
    ASSERT_EQ(qorHexSweepVolumes(1, volume, 1, sources, 1, targets), 0);

    const int layers = qorMirloHexSweepMesher::getInstance()->queryNumberOfLayers();
    EXPECT_EQ(layers, c.layers);
    for (const auto& corner : std::vector<std::array<double, 2>>{{0, 0}, {2, 0}, {2, 3}, {0, 3}})
        EXPECT_EQ(qorQueryNumEdgeNodes(countEdgeBetween(box, {corner[0], corner[1], 0}, {corner[0], corner[1], 4}, s)),
                  layers + 1);
    if (c.alongY > 0) {
        EXPECT_EQ(qorQueryNumEdgeNodes(counted), c.alongY + 1);
        const int above = countEdgeBetween(box, {c.from[0], c.from[1], 4}, {c.to[0], c.to[1], 4}, s);
        EXPECT_EQ(qorQueryNumEdgeNodes(above), c.alongY + 1);
    }

    const int sourceElements = qorQueryNumFaceElements(301);
    ASSERT_GT(sourceElements, 0);
    const int sourceNodes = qorQueryNumFaceNodes(301);
    int sourceTriangles = 0;
    {
        std::vector<int> fids(static_cast<size_t>(sourceElements)), fcounts(static_cast<size_t>(sourceElements)),
            frows(8 * static_cast<size_t>(sourceElements));
        qorQueryFaceElements(301, fids.data(), fcounts.data(), frows.data());
        for (int c3 : fcounts)
            sourceTriangles += c3 == 3 ? 1 : 0;
    }
    const int n = qorQueryNumVolumeElements(volume[0]);
    EXPECT_EQ(n, sourceElements * layers);
    EXPECT_EQ(qorQueryNumFaceElements(302), sourceElements);
    const int m = qorQueryNumVolumeNodes(volume[0]);
    EXPECT_EQ(m, sourceNodes * (layers + 1));
    std::vector<int> nodeIds(static_cast<size_t>(m));
    std::vector<double> xyz(3 * static_cast<size_t>(m));
    qorQueryVolumeNodes(volume[0], nodeIds.data(), xyz.data());
    std::map<int, CountPoint> at;
    for (int i = 0; i < m; ++i)
        at[nodeIds[i]] = {xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]};
    std::vector<int> ids(static_cast<size_t>(n)), counts(static_cast<size_t>(n)), rows(20 * static_cast<size_t>(n));
    qorQueryVolumeElements(volume[0], ids.data(), counts.data(), rows.data());
    static const std::vector<std::vector<int>> kCountHexTets = {{0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6},
                                                                {0, 7, 4, 6}, {0, 4, 5, 6}, {0, 5, 1, 6}};
    static const std::vector<std::vector<int>> kCountWedgeTets = {{0, 1, 2, 3}, {1, 2, 3, 4}, {2, 3, 4, 5}};
    const double scale3 = s * s * s;
    double total = 0.0;
    std::set<int> used;
    int wedges = 0;
    for (int e = 0; e < n; ++e) {
        ASSERT_TRUE(counts[e] == 8 || counts[e] == 6) << counts[e];
        wedges += counts[e] == 6 ? 1 : 0;
        const int* k = rows.data() + 20 * e;
        used.insert(k, k + counts[e]);
        for (const auto& t : counts[e] == 8 ? kCountHexTets : kCountWedgeTets) {
            const double part = countSignedTet(at.at(k[t[0]]), at.at(k[t[1]]), at.at(k[t[2]]), at.at(k[t[3]]));
            EXPECT_GT(part / scale3, 1e-9) << e;
            total += part;
        }
    }
    EXPECT_NEAR(total / scale3, 24.0, 1e-7);
    EXPECT_EQ(static_cast<int>(used.size()), m);
    EXPECT_EQ(wedges, sourceTriangles * layers);
    qorEnd();
}

// The layer count the sizes give (8) is the sweep's: the clan of sides
// along the sweep takes it, and a host's 3 on a wall edge, the one the
// layer chain starts from (x = 0, y = 0) or another, gives way to the
// larger count of its opposite sides.  A source edge along y sets its side
// and the target's edge above it.
INSTANTIATE_TEST_SUITE_P(
    Rows, HexSweepHostCount,
    ::testing::Values(SweepCountCase{"ChainWallEdge", {0, 0, 0}, {0, 0, 4}, 8, 0, 1.0},
                      SweepCountCase{"ChainWallEdgeMicro", {0, 0, 0}, {0, 0, 4}, 8, 0, 1e-6},
                      SweepCountCase{"ChainWallEdgeMega", {0, 0, 0}, {0, 0, 4}, 8, 0, 1e6},
                      SweepCountCase{"OtherWallEdge", {2, 3, 0}, {2, 3, 4}, 8, 0, 1.0},
                      SweepCountCase{"OtherWallEdgeMicro", {0, 3, 0}, {0, 3, 4}, 8, 0, 1e-6},
                      SweepCountCase{"OtherWallEdgeMega", {2, 0, 0}, {2, 0, 4}, 8, 0, 1e6},
                      SweepCountCase{"SourceEdge", {0, 0, 0}, {0, 3, 0}, 8, 3, 1.0},
                      SweepCountCase{"SourceEdgeMicro", {0, 0, 0}, {0, 3, 0}, 8, 3, 1e-6},
                      SweepCountCase{"SourceEdgeMega", {2, 0, 0}, {2, 3, 0}, 8, 3, 1e6}),
    [](const ::testing::TestParamInfo<SweepCountCase>& info) { return info.param.name; });

// The box whose bottom is cut at x = 1 into two sources, quad-only, with a
// count of 3 on its two y edges at x = 0: the count holds on both and
// across the box to x = 2 the sizes' 6 stays, so the sources cannot both be
// even and take triangles; the sweep stays sound.
class HexSweepSplitHostCount : public ::testing::TestWithParam<double> {};

TEST_P(HexSweepSplitHostCount, TheCountHoldsOnTheCutBox)
{
    const double s = GetParam();
    const qorhost::ReferenceGeometry box = splitSourceBox(s);
    const int bottom = countEdgeBetween(box, {0, 0, 0}, {0, 3, 0}, s);
    const int top = countEdgeBetween(box, {0, 0, 4}, {0, 3, 4}, s);
    const int across = countEdgeBetween(box, {2, 0, 0}, {2, 3, 0}, s);
    ASSERT_TRUE(bottom > 0 && top > 0 && across > 0);
    qorhost::ReferenceMeshAttributes attributes;
    for (int id : {bottom, top})
        attributes.edgeMeshControls[id] = {3, 3.0, {0.0, 0.0, 1.0}};
    auto run = std::make_unique<qorhost::FlatRun>(box, countOptions(s));
    run->host().meshOptions.on_queryQuadOnlyOption = [] { return 1; };
    attributes.install(run->host());
    ASSERT_EQ(run->init(), 0);
    int volume[1] = {box.volumes().at(0).id};
    int sources[2] = {301, 302};
    int targets[1] = {303};
    ASSERT_EQ(qorHexSweepVolumes(1, volume, 2, sources, 1, targets), 0);
    EXPECT_EQ(qorQueryNumEdgeNodes(bottom), 4);
    EXPECT_EQ(qorQueryNumEdgeNodes(top), 4);
    EXPECT_EQ(qorQueryNumEdgeNodes(across), 7);
    const int layers = qorMirloHexSweepMesher::getInstance()->queryNumberOfLayers();
    ASSERT_GT(layers, 0);
    int sourceElements = 0, sourceTriangles = 0;
    std::set<int> sourceNodes;
    for (int id : sources) {
        const int fe = qorQueryNumFaceElements(id);
        std::vector<int> ids(static_cast<size_t>(fe)), counts(static_cast<size_t>(fe)), rows(8 * static_cast<size_t>(fe));
        qorQueryFaceElements(id, ids.data(), counts.data(), rows.data());
        for (int c3 : counts)
            sourceTriangles += c3 == 3 ? 1 : 0;
        sourceElements += fe;
        const int m = qorQueryNumFaceNodes(id);
        std::vector<int> nodeIds(static_cast<size_t>(m));
        std::vector<double> xyz(3 * static_cast<size_t>(m));
        qorQueryFaceNodes(id, nodeIds.data(), xyz.data(), nullptr);
        sourceNodes.insert(nodeIds.begin(), nodeIds.end());
    }
    EXPECT_GT(sourceTriangles, 0);
    const int n = qorQueryNumVolumeElements(volume[0]);
    EXPECT_EQ(n, sourceElements * layers);
    const int m = qorQueryNumVolumeNodes(volume[0]);
    EXPECT_EQ(m, static_cast<int>(sourceNodes.size()) * (layers + 1));
    std::vector<int> nodeIds(static_cast<size_t>(m));
    std::vector<double> xyz(3 * static_cast<size_t>(m));
    qorQueryVolumeNodes(volume[0], nodeIds.data(), xyz.data());
    std::map<int, CountPoint> at;
    for (int i = 0; i < m; ++i)
        at[nodeIds[i]] = {xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]};
    std::vector<int> ids(static_cast<size_t>(n)), counts(static_cast<size_t>(n)), rows(20 * static_cast<size_t>(n));
    qorQueryVolumeElements(volume[0], ids.data(), counts.data(), rows.data());
    static const std::vector<std::vector<int>> kSplitHexTets = {{0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6},
                                                                {0, 7, 4, 6}, {0, 4, 5, 6}, {0, 5, 1, 6}};
    static const std::vector<std::vector<int>> kSplitWedgeTets = {{0, 1, 2, 3}, {1, 2, 3, 4}, {2, 3, 4, 5}};
    double total = 0.0;
    int wedges = 0;
    std::set<int> used;
    for (int e = 0; e < n; ++e) {
        ASSERT_TRUE(counts[e] == 8 || counts[e] == 6) << counts[e];
        wedges += counts[e] == 6 ? 1 : 0;
        const int* k = rows.data() + 20 * e;
        used.insert(k, k + counts[e]);
        for (const auto& t : counts[e] == 8 ? kSplitHexTets : kSplitWedgeTets) {
            const double part = countSignedTet(at.at(k[t[0]]), at.at(k[t[1]]), at.at(k[t[2]]), at.at(k[t[3]]));
            EXPECT_GT(part / (s * s * s), 1e-9) << e;
        }
        // The volume through the element's and its faces' centroids (faces
        // of layers whose target nodes do not repeat the source's are not
        // quite planar; neighbours share each face's centroid).
        total += countCentroidVolume(at, k, counts[e]);
    }
    EXPECT_NEAR(total / (s * s * s), 24.0, 1e-7);
    EXPECT_EQ(static_cast<int>(used.size()), m);
    EXPECT_EQ(wedges, sourceTriangles * layers);
    qorEnd();
}

INSTANTIATE_TEST_SUITE_P(Scales, HexSweepSplitHostCount, ::testing::Values(1.0, 1e-6, 1e6));

// The box as a repair volume swept from 301 to 302 over all its walls: a
// host count of 4 on the source and target edges along y at x = 2 holds on
// both and on their opposite edges at x = 0, as on the plain sweep, though
// the repair meshes the source face alone first; the sweep stays sound and
// its node list holds every node of its hexahedra.
class HexSweepRepairHostCount : public ::testing::TestWithParam<double> {};

TEST_P(HexSweepRepairHostCount, TheSourceAndTargetCountsHold)
{
    const double s = GetParam();
    const qorhost::ReferenceGeometry box = qorhost::ReferenceGeometry::boxVolume().scaled(s);
    const int bottom = countEdgeBetween(box, {2, 0, 0}, {2, 3, 0}, s);
    const int top = countEdgeBetween(box, {2, 0, 4}, {2, 3, 4}, s);
    const int bottomOpposite = countEdgeBetween(box, {0, 0, 0}, {0, 3, 0}, s);
    const int topOpposite = countEdgeBetween(box, {0, 0, 4}, {0, 3, 4}, s);
    ASSERT_TRUE(bottom > 0 && top > 0 && bottomOpposite > 0 && topOpposite > 0);
    qorhost::ReferenceMeshAttributes attributes;
    for (int id : {bottom, top})
        attributes.edgeMeshControls[id] = {3, 4.0, {0.0, 0.0, 1.0}};
    auto run = std::make_unique<qorhost::FlatRun>(box, countOptions(s));
    attributes.install(run->host());
    ASSERT_EQ(run->init(), 0);
    std::vector<int> walls;
    for (const auto& f : box.faces())
        if (f.id != 301 && f.id != 302)
            walls.push_back(f.id);
    int source = 301, target = 302;
    ASSERT_EQ(qorHexSweepRepairVolume(901, 1, &source, static_cast<int>(walls.size()), walls.data(), &target, nullptr),
              0);
    for (int id : {bottom, top, bottomOpposite, topOpposite})
        EXPECT_EQ(qorQueryNumEdgeNodes(id), 5) << id;
    const int sourceElements = qorQueryNumFaceElements(301);
    ASSERT_GT(sourceElements, 0);
    EXPECT_EQ(qorQueryNumFaceElements(302), sourceElements);
    const int layers = qorMirloHexSweepMesher::getInstance()->queryNumberOfLayers();
    EXPECT_EQ(layers, 8);
    EXPECT_EQ(qorQueryNumVolumeElements(901), sourceElements * layers);
    // The volume's nodes are the source's once a layer and once more.
    EXPECT_EQ(qorQueryNumVolumeNodes(901), qorQueryNumFaceNodes(301) * (layers + 1));
    qorEnd();
}

INSTANTIATE_TEST_SUITE_P(Scales, HexSweepRepairHostCount, ::testing::Values(1.0, 1e-6, 1e6));

}  // namespace
