// Quad-only sweeps with a host element count on an edge that leaves a
// source's sides uneven (3 against 6 across the face): whatever the face
// and parity steps make of it, the sweep fills the box with sound
// hexahedra (and wedges over triangles), every source boundary even when
// it is all quadrilaterals, at every scale.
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

using OddPoint = std::array<double, 3>;

// The result is one sixth of the triple product of the three edge vectors from p, so its sign
// tells the order of the corners. With p at the origin and q, r, t one unit along x, y and z it is
// +1/6; swapping any two corners gives -1/6.
double oddSignedTet(const OddPoint& p, const OddPoint& q, const OddPoint& r, const OddPoint& t)
{
    const double u[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
    const double w[3] = {r[0] - p[0], r[1] - p[1], r[2] - p[2]};
    const double z[3] = {t[0] - p[0], t[1] - p[1], t[2] - p[2]};
    return (u[0] * (w[1] * z[2] - w[2] * z[1]) - u[1] * (w[0] * z[2] - w[2] * z[0]) +
            u[2] * (w[0] * z[1] - w[1] * z[0])) /
           6.0;
}

// The edges running along y at x = 0 (bottom and top) of a model.
std::vector<int> oddEdgesAlongYAtXZero(const qorhost::ReferenceGeometry& g, double scale)
{
    std::vector<int> out;
    for (const qorhost::ReferenceGeometry::Edge& e : g.edges()) {
        const auto* a = g.vertex(e.v[0]);
        const auto* b = g.vertex(e.v[1]);
        // The limits grow with the scale, so the same edges are picked at 1e-6 as at 1e6. Equal z
        // rules out the upright edges at x = 0, and the length test in y rules out short ones.
        if (std::abs(a->p[0]) < 1e-12 * scale && std::abs(b->p[0]) < 1e-12 * scale &&
            std::abs(a->p[2] - b->p[2]) < 1e-12 * scale && std::abs(a->p[1] - b->p[1]) > 0.5 * scale)
            out.push_back(e.id);
    }
    return out;
}

// Boundary element-edge count of a face's mesh (element edges used once).
int oddBoundaryCount(int face, int* triangles)
{
    const int fe = qorQueryNumFaceElements(face);
    // Rows have a fixed stride of 8 entries per face element, of which only the first counts[e]
    // are read as corners.
    std::vector<int> ids(static_cast<size_t>(fe)), counts(static_cast<size_t>(fe)), rows(8 * static_cast<size_t>(fe));
    qorQueryFaceElements(face, ids.data(), counts.data(), rows.data());
    std::map<std::pair<int, int>, int> uses;
    *triangles = 0;
    for (int e = 0; e < fe; ++e) {
        const int c = counts[e];
        *triangles += c == 3 ? 1 : 0;
        for (int i = 0; i < c; ++i) {
            const int a = rows[8 * e + i], b = rows[8 * e + (i + 1) % c];
            // The smaller node goes first because neighbours may run along a shared edge in
            // opposite directions: 7 to 4 and 4 to 7 both count under (4, 7).
            ++uses[{std::min(a, b), std::max(a, b)}];
        }
    }
    int boundary = 0;
    for (const auto& [edge, n] : uses)
        boundary += n == 1 ? 1 : 0;
    return boundary;
}

// One row of the suite. The split flag also decides the face ids: sources 301 and 302 with target
// 303, or source 301 with target 302.
struct OddSweepCase {
    const char* name;
    bool splitSource;  // two sources sharing an edge, else the plain box
    double scale;
};

// gtest names a case by this rather than by its raw bytes.
void PrintTo(const OddSweepCase& c, std::ostream* os) { *os << c.name; }

class HexSweepOddSourceParity : public ::testing::TestWithParam<OddSweepCase> {};

// A count of 3 on the two y edges at x = 0 (6 at size 0.5 elsewhere).
TEST_P(HexSweepOddSourceParity, TheSweepFillsTheBoxWithSoundElements)
{
    const OddSweepCase& c = GetParam();
    const double s = c.scale;
    const qorhost::ReferenceGeometry box = c.splitSource ? splitSourceBox(s) : sweptCuboid(2 * s, 3 * s, 4 * s);
    const std::vector<int> sources = c.splitSource ? std::vector<int>{301, 302} : std::vector<int>{301};
    const int target = c.splitSource ? 303 : 302;
    const std::vector<int> counted = oddEdgesAlongYAtXZero(box, s);
    // The later checks rely on exactly one bottom and one top edge here, each in one piece.
    ASSERT_EQ(counted.size(), 2u);

    qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
    options.elementShape = 4;
    options.faceElementType = 4;
    options.mesherOption = 3;
    // The size follows the scale, so the side of length 3 asks for 6 intervals (3 / 0.5) at each
    // scale.
    options.defaultFaceSize = 0.5 * s;
    qorhost::ReferenceMeshAttributes attributes;
    for (int id : counted)
        attributes.edgeMeshControls[id] = {3, 3.0, {0.0, 0.0, 1.0}};
    auto run = std::make_unique<qorhost::FlatRun>(box, options);
    // The quad-only answer and the edge controls are put on the host before init and the sweep, so
    // both are in place whenever the mesher asks.
    run->host().meshOptions.on_queryQuadOnlyOption = [] { return 1; };
    attributes.install(run->host());
    ASSERT_EQ(run->init(), 0);
    int volume[1] = {box.volumes().at(0).id};
    int targets[1] = {target};
    std::vector<int> sourceIds = sources;
    ASSERT_EQ(qorHexSweepVolumes(1, volume, static_cast<int>(sourceIds.size()), sourceIds.data(), 1, targets), 0);

    for (int id : counted)
        EXPECT_GE(qorQueryNumEdgeNodes(id), 4) << id;

    int sourceElements = 0, sourceTriangles = 0;
    // A set, because two sources that share an edge both report its nodes, and the node count
    // below needs each once.
    std::set<int> sourceNodes;
    for (int id : sources) {
        int triangles = 0;
        const int boundary = oddBoundaryCount(id, &triangles);
        sourceTriangles += triangles;
        // With quadrilaterals only, 4 times the elements equals twice the inner edges plus the
        // boundary edges, so the boundary must be even. Triangles lift that rule, hence the
        // condition.
        if (triangles == 0) {
            EXPECT_EQ(boundary % 2, 0) << id;
        }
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
    EXPECT_EQ(qorQueryNumFaceElements(target), sourceElements);
    const int m = qorQueryNumVolumeNodes(volume[0]);
    // Layers lie between sheets of nodes, one sheet more than there are layers: 8 layers over 50
    // source nodes would give 450 nodes.
    EXPECT_EQ(m, static_cast<int>(sourceNodes.size()) * (layers + 1));
    std::vector<int> nodeIds(static_cast<size_t>(m));
    std::vector<double> xyz(3 * static_cast<size_t>(m));
    qorQueryVolumeNodes(volume[0], nodeIds.data(), xyz.data());
    std::map<int, OddPoint> at;
    for (int i = 0; i < m; ++i)
        at[nodeIds[i]] = {xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]};

    std::vector<int> ids(static_cast<size_t>(n)), counts(static_cast<size_t>(n)), rows(20 * static_cast<size_t>(n));
    qorQueryVolumeElements(volume[0], ids.data(), counts.data(), rows.data());
    // Six tetrahedra round the diagonal from corner 0 to corner 6. On a unit cube in this corner
    // order each has signed volume +1/6, and together they fill it.
    static const std::vector<std::vector<int>> kHexTets = {{0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6},
                                                           {0, 7, 4, 6}, {0, 4, 5, 6}, {0, 5, 1, 6}};
    static const std::vector<std::vector<int>> kWedgeTets = {{0, 1, 2, 3}, {1, 2, 3, 4}, {2, 3, 4, 5}};
    // Corners run round each face, so consecutive entries are element edges. The faces do not all
    // turn the same way seen from outside, which is why the volume sum takes absolute values.
    static const std::vector<std::vector<int>> kHexFaces = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                                            {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    static const std::vector<std::vector<int>> kWedgeFaces = {{0, 1, 2}, {3, 4, 5}, {0, 1, 4, 3}, {1, 2, 5, 4},
                                                              {2, 0, 3, 5}};
    // Volumes are divided by this before comparison; at scale 1e-6 the whole box holds only
    // 2.4e-17, far below the bare limit of 1e-9.
    const double scale3 = s * s * s;
    double total = 0.0;
    int wedges = 0;
    std::set<int> used;
    std::map<std::vector<int>, int> faceUses;
    for (int e = 0; e < n; ++e) {
        // Other corner counts must stop the test here, since the tables below index corners for 8
        // or 6 only.
        ASSERT_TRUE(counts[e] == 8 || counts[e] == 6) << counts[e];
        const bool hex = counts[e] == 8;
        wedges += hex ? 0 : 1;
        const int* k = rows.data() + 20 * e;
        used.insert(k, k + counts[e]);
        for (const auto& t : hex ? kHexTets : kWedgeTets) {
            const double part = oddSignedTet(at.at(k[t[0]]), at.at(k[t[1]]), at.at(k[t[2]]), at.at(k[t[3]]));
            // This is the check that catches a turned-over element: its parts come out negative,
            // while the absolute values summed further down would hide it.
            EXPECT_GT(part / scale3, 1e-9) << e;
        }
        // The volume through the element's and its faces' centroids: layers
        // over a source boundary whose nodes the target does not repeat
        // leave faces that are not quite planar, and neighbours share each
        // face's centroid, so the parts add up to what the skin encloses.
        OddPoint centre = {0.0, 0.0, 0.0};
        for (int i = 0; i < counts[e]; ++i)
            for (int x = 0; x < 3; ++x)
                centre[x] += at.at(k[i])[x] / counts[e];
        for (const auto& f : hex ? kHexFaces : kWedgeFaces) {
            OddPoint mid = {0.0, 0.0, 0.0};
            for (int i : f)
                for (int x = 0; x < 3; ++x)
                    mid[x] += at.at(k[i])[x] / static_cast<double>(f.size());
            // Each face is a fan of triangles about its centroid, joined to the element's
            // centroid. A hexahedron gives 6 x 4 = 24 parts, a wedge 2 x 3 + 3 x 4 = 18.
            for (size_t i = 0; i < f.size(); ++i)
                total += std::abs(oddSignedTet(centre, at.at(k[f[i]]), at.at(k[f[(i + 1) % f.size()]]), mid));
        }
        for (const auto& f : hex ? kHexFaces : kWedgeFaces) {
            std::vector<int> key;
            for (int i : f)
                key.push_back(k[i]);
            // Neighbours list a shared face from different starting corners and in different
            // directions; sorting gives both the same key.
            std::sort(key.begin(), key.end());
            ++faceUses[key];
        }
    }
    // The box measures 2 x 3 x 4 in units of the scale, so gaps or overlaps move the sum away from
    // 24.
    EXPECT_NEAR(total / scale3, 24.0, 1e-7);
    // A node that the volume reports but no element uses would leave this set smaller than m.
    EXPECT_EQ(static_cast<int>(used.size()), m);
    // Each source triangle is swept into one wedge per layer.
    EXPECT_EQ(wedges, sourceTriangles * layers);
    // Inner faces shared by two elements, skin faces (on a box side) by one.
    const double extent[3] = {2 * s, 3 * s, 4 * s};
    // A crack between elements would show as faces used once inside the box, so each such face has
    // to lie on one of the six side planes.
    for (const auto& [key, uses] : faceUses) {
        ASSERT_LE(uses, 2);
        if (uses == 2)
            continue;
        bool onSide = false;
        for (int axis = 0; axis < 3 && !onSide; ++axis)
            for (double plane : {0.0, extent[axis]}) {
                // All nodes must lie on the same plane; an inner face with one node on x = 0 and
                // another on y = 0 does not pass.
                bool all = true;
                for (int id : key)
                    all = all && std::abs(at.at(id)[axis] - plane) < 1e-9 * s;
                onSide = onSide || all;
            }
        EXPECT_TRUE(onSide);
    }
    // The session ends while the run, and with it the host and its callbacks, is still alive; the
    // run is released only when the function returns.
    qorEnd();
}

// gtest accepts only letters, digits and underscores in these names, and they must be unique, so
// 1e-6 is written 1em6.
INSTANTIATE_TEST_SUITE_P(Scales, HexSweepOddSourceParity,
                         ::testing::Values(OddSweepCase{"TwoSourcesAt1", true, 1.0},
                                           OddSweepCase{"TwoSourcesAt1em6", true, 1e-6},
                                           OddSweepCase{"TwoSourcesAt1e6", true, 1e6},
                                           OddSweepCase{"OneSourceAt1", false, 1.0},
                                           OddSweepCase{"OneSourceAt1em6", false, 1e-6},
                                           OddSweepCase{"OneSourceAt1e6", false, 1e6}),
                         [](const ::testing::TestParamInfo<OddSweepCase>& info) { return info.param.name; });

}  // namespace
