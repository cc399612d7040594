// The cylinder (radius 1, height 2) swept disc to disc: the bottom disc's
// quadrilaterals and triangles become columns of hexahedra and wedges.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "CMeshGeomFactory.h"
#include "IMeshFace.h"
#include "IMeshVolume.h"
#include "ReferenceFlatRun.h"
#include "qor/qor.h"
#include "qorMeshToolFactory.h"
#include "qorMirloHexSweepMesher.h"
#include "qorSweepErrorTypes.h"

namespace {

// The cylinder swept bottom disc to top disc, either its walls and source
// meshed first and the mesher called on the volume, or through the flat
// request alone; then one column of prisms per source element that fills
// what the skin encloses.
void sweepCylinder(bool flatRequest, bool smoothTarget = false, std::map<int, std::array<double, 3>>* targetNodes = nullptr)
{
    qorhost::ReferenceGeometry cylinder = qorhost::ReferenceGeometry::cylinderVolume();
    qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
    options.elementShape = 4;
    options.faceElementType = 4;
    options.defaultFaceSize = 0.3;
    auto run = std::make_unique<qorhost::FlatRun>(cylinder, options);
    if (smoothTarget)
        run->host().meshOptions.on_querySweepTargetSmoothing = [] { return 1; };
    ASSERT_EQ(run->init(), 0);
    const auto& faces = cylinder.faces();
    ASSERT_EQ(faces.size(), 4u);
    const int wall0 = faces[0].id, wall1 = faces[1].id, bottom = faces[2].id, top = faces[3].id;
    int walls[2] = {wall0, wall1};
    CMeshGeomFactory* geometry = CMeshGeomFactory::getInstance();
    IMeshVolume* v = nullptr;
    if (flatRequest) {
        int volume[1] = {cylinder.volumes().at(0).id};
        int source[1] = {bottom};
        int target[1] = {top};
        ASSERT_EQ(qorHexSweepVolumes(1, volume, 1, source, 1, target), 0);
        v = geometry->getMeshVolume(cylinder.volumes().at(0).id, 0);
        ASSERT_NE(v, nullptr);
    } else {
        ASSERT_EQ(qorMapMeshFaces(2, walls), 0);
        int source[1] = {bottom};
        ASSERT_EQ(qorMeshFaces(1, source), 0);
        int topIds[1] = {top};
        ASSERT_EQ(qorMeshFaceEdges(1, topIds), 0);
        v = geometry->getMeshVolume(cylinder.volumes().at(0).id, 0);
        ASSERT_NE(v, nullptr);
        IMeshFace* sourceFace = geometry->getMeshSurface(bottom, 0, 0);
        IMeshFace* targetFace = geometry->getMeshSurface(top, 0, 0);
        v->addSourceFace(sourceFace);
        sourceFace->setSweepSource();
        v->addTargetFace(targetFace);
        targetFace->setSweepTarget();
        for (int id : walls)
            geometry->getMeshSurface(id, 0, 0)->setWallFace();
        qorMirloHexSweepMesher* mesher = qorMeshToolFactory::getInstance()->getHexSweepMesher(0);
        int code = -1;
        try {
            mesher->setSweepVolume(v, 1, &targetFace);
            code = mesher->mesh(1, &v);
        } catch (qor_TeSweepErrorType error) {
            code = static_cast<int>(error);
        }
        ASSERT_EQ(code, 0);
    }
    const int layers = v->queryNumLayers();
    const int sourceElements = qorQueryNumFaceElements(bottom);
    EXPECT_EQ(v->queryNumElements(), sourceElements * layers);
    EXPECT_EQ(qorQueryNumFaceElements(top), sourceElements);
    // Volumes: the prisms fill what the faceted skin encloses, close to the
    // cylinder's pi r^2 h.
    const int n = qorQueryNumVolumeElements(cylinder.volumes().at(0).id);
    std::vector<int> ids(static_cast<size_t>(n)), counts(static_cast<size_t>(n)), rows(20 * static_cast<size_t>(n));
    qorQueryVolumeElements(cylinder.volumes().at(0).id, ids.data(), counts.data(), rows.data());
    int wedges = 0;
    for (int e = 0; e < n; ++e) {
        EXPECT_TRUE(counts[e] == 6 || counts[e] == 8) << e;
        wedges += counts[e] == 6 ? 1 : 0;
    }
    int sourceTriangles = 0;
    {
        const int m = qorQueryNumFaceElements(bottom);
        std::vector<int> fi(static_cast<size_t>(m)), fc(static_cast<size_t>(m)), fr(8 * static_cast<size_t>(m));
        qorQueryFaceElements(bottom, fi.data(), fc.data(), fr.data());
        for (int c : fc)
            sourceTriangles += c == 3 ? 1 : 0;
    }
    EXPECT_EQ(wedges, sourceTriangles * layers);

    // The prisms' volumes (tetrahedra of their corners) add up to the
    // cylinder's within the facetting of its wall.
    const int m = qorQueryNumVolumeNodes(cylinder.volumes().at(0).id);
    std::vector<int> nodeIds(static_cast<size_t>(m));
    std::vector<double> xyz(3 * static_cast<size_t>(m));
    qorQueryVolumeNodes(cylinder.volumes().at(0).id, nodeIds.data(), xyz.data());
    std::map<int, std::array<double, 3>> at;
    for (int i = 0; i < m; ++i)
        at[nodeIds[i]] = {xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]};
    auto tet = [&](int a, int b, int c, int d) {
        const auto &p = at.at(a), &q = at.at(b), &r = at.at(c), &t = at.at(d);
        const double u[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
        const double w[3] = {r[0] - p[0], r[1] - p[1], r[2] - p[2]};
        const double z[3] = {t[0] - p[0], t[1] - p[1], t[2] - p[2]};
        return (u[0] * (w[1] * z[2] - w[2] * z[1]) - u[1] * (w[0] * z[2] - w[2] * z[0]) +
                u[2] * (w[0] * z[1] - w[1] * z[0])) /
               6.0;
    };
    double total = 0.0;
    for (int e = 0; e < n; ++e) {
        const int* k = rows.data() + 20 * e;
        double volume = 0.0;
        if (counts[e] == 6)
            volume = tet(k[0], k[1], k[2], k[3]) + tet(k[1], k[2], k[3], k[4]) + tet(k[2], k[3], k[4], k[5]);
        else
            volume = tet(k[0], k[1], k[2], k[6]) + tet(k[0], k[2], k[3], k[6]) + tet(k[0], k[3], k[7], k[6]) +
                     tet(k[0], k[7], k[4], k[6]) + tet(k[0], k[4], k[5], k[6]) + tet(k[0], k[5], k[1], k[6]);
        EXPECT_GT(volume, 0.0) << e;
        total += volume;
    }
    // What the skin encloses, from its faces' elements as a fan of
    // tetrahedra about the axis point (0, 0, 1) (the cylinder is star-shaped
    // about it): the prisms fill exactly that.  It is about 2 % less than
    // the bottom disc's mesh area times the height, because the wall nodes
    // between the two rims lie on the host's facets, inside the arcs the
    // rims' nodes lie on.
    double skinVolume = 0.0;
    for (const auto& f : faces) {
        const int fe = qorQueryNumFaceElements(f.id);
        std::vector<int> fi(static_cast<size_t>(fe)), fc(static_cast<size_t>(fe)), fr(8 * static_cast<size_t>(fe));
        qorQueryFaceElements(f.id, fi.data(), fc.data(), fr.data());
        for (int e = 0; e < fe; ++e) {
            const int* k = fr.data() + 8 * e;
            for (int i = 1; i + 1 < fc[e]; ++i) {
                const auto &p = at.at(k[0]), &q = at.at(k[i]), &r = at.at(k[i + 1]);
                const double a[3] = {p[0], p[1], p[2] - 1.0}, b[3] = {q[0], q[1], q[2] - 1.0},
                             c[3] = {r[0], r[1], r[2] - 1.0};
                skinVolume += std::abs(a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                                       a[2] * (b[0] * c[1] - b[1] * c[0])) /
                              6.0;
            }
        }
    }
    // (A smoothed target leaves the prisms' side faces slightly warped: the
    // tetrahedra of two neighbours then split a shared face differently.)
    EXPECT_NEAR(total / skinVolume, 1.0, smoothTarget ? 1e-4 : 1e-9);
    // The prisms conform: every face of one is shared with at most one
    // other.
    std::map<std::vector<int>, int> uses;
    for (int e = 0; e < n; ++e) {
        const int* k = rows.data() + 20 * e;
        std::vector<std::vector<int>> sides;
        if (counts[e] == 6)
            sides = {{k[0], k[1], k[2]}, {k[3], k[4], k[5]}, {k[0], k[1], k[4], k[3]}, {k[1], k[2], k[5], k[4]},
                     {k[2], k[0], k[3], k[5]}};
        else
            sides = {{k[0], k[1], k[2], k[3]}, {k[4], k[5], k[6], k[7]}, {k[0], k[1], k[5], k[4]},
                     {k[1], k[2], k[6], k[5]}, {k[2], k[3], k[7], k[6]}, {k[3], k[0], k[4], k[7]}};
        for (auto& side : sides) {
            std::sort(side.begin(), side.end());
            ++uses[side];
        }
    }
    int skin = 0;
    for (const auto& [side, count] : uses) {
        EXPECT_LE(count, 2);
        skin += count == 1 ? 1 : 0;
    }
    int skinElements = 0;
    for (const auto& f : faces)
        skinElements += qorQueryNumFaceElements(f.id);
    EXPECT_EQ(skin, skinElements);
    const double pi = std::acos(-1.0);
    EXPECT_NEAR(total / (2.0 * pi), 1.0, 0.06);
    // No node of the volume is left out of the prisms.
    std::set<int> used;
    for (int e = 0; e < n; ++e)
        used.insert(rows.begin() + 20 * e, rows.begin() + 20 * e + counts[e]);
    for (int id : nodeIds)
        EXPECT_EQ(used.count(id), 1u) << id;
    if (targetNodes != nullptr) {
        const int t = qorQueryNumFaceNodes(top);
        std::vector<int> ti(static_cast<size_t>(t));
        std::vector<double> tx(3 * static_cast<size_t>(t));
        qorQueryFaceNodes(top, ti.data(), tx.data(), nullptr);
        for (int i = 0; i < t; ++i)
            (*targetNodes)[ti[i]] = {tx[3 * i], tx[3 * i + 1], tx[3 * i + 2]};
    }
    qorEnd();
}

TEST(HexSweepCylinder, DiscToDiscGivesOneColumnPerSourceElement) { sweepCylinder(false); }

TEST(HexSweepCylinder, TheFlatRequestSweepsDiscToDisc) { sweepCylinder(true); }

// The host's target smoothing moves the target's interior nodes after the
// sweep; the prisms stay valid (checked as above) and the target stays on
// its plane.
TEST(HexSweepCylinder, TargetSmoothingMovesTheTargetNodes)
{
    std::map<int, std::array<double, 3>> plain, smoothed;
    sweepCylinder(true, false, &plain);
    sweepCylinder(true, true, &smoothed);
    ASSERT_EQ(plain.size(), smoothed.size());
    double largest = 0.0;
    auto a = plain.begin();
    auto b = smoothed.begin();
    for (; a != plain.end(); ++a, ++b) {
        EXPECT_NEAR(b->second[2], 2.0, 1e-9);
        largest = std::max({largest, std::abs(a->second[0] - b->second[0]), std::abs(a->second[1] - b->second[1])});
    }
    EXPECT_GT(largest, 1e-6);
}

}  // namespace
