// One sweep request naming several volumes, each with its own source and
// target: every volume is swept from its source to its target, two boxes
// apart or two boxes sharing a wall.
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
#include "SweptBoxes.h"
#include "qor/qor.h"

namespace {

using SvPoint = std::array<double, 3>;

struct SvBox {
    double x0, x1, y0, y1, z0, z1;
};

// Boxes built on shared vertices, edges and faces: boxes that touch share
// the face between them.  Each box's faces are bottom (source), top
// (target), y = y0, y = y1, x = x0, x = x1; a face already made for an
// earlier box is reused.  Volumes are 401, 402, ... in box order.
struct SvModel {
    qorhost::ReferenceGeometry geometry;
    std::vector<std::array<int, 6>> faces;  // per box, in the order above
    std::vector<SvBox> boxes;
};

SvModel svBuild(const std::vector<SvBox>& boxes)
{
    SvModel m;
    m.boxes = boxes;
    std::map<std::array<double, 3>, int> vertices;
    std::map<std::pair<int, int>, int> lines;
    std::map<std::set<int>, int> faces;
    auto vertex = [&](double x, double y, double z) {
        const std::array<double, 3> key{x, y, z};
        auto it = vertices.find(key);
        if (it != vertices.end())
            return it->second;
        const int id = m.geometry.addVertex(x, y, z);
        vertices.emplace(key, id);
        return id;
    };
    auto line = [&](int a, int b) {
        const std::pair<int, int> key{std::min(a, b), std::max(a, b)};
        if (lines.count(key) == 0)
            lines.emplace(key, m.geometry.addLine(a, b, 1));
    };
    for (const SvBox& box : boxes) {
        int v[2][2][2];
        for (int k = 0; k < 2; ++k)
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 2; ++i)
                    v[i][j][k] = vertex(i ? box.x1 : box.x0, j ? box.y1 : box.y0, k ? box.z1 : box.z0);
        for (int k = 0; k < 2; ++k)
            for (int j = 0; j < 2; ++j)
                line(v[0][j][k], v[1][j][k]);
        for (int k = 0; k < 2; ++k)
            for (int i = 0; i < 2; ++i)
                line(v[i][0][k], v[i][1][k]);
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
                line(v[i][j][0], v[i][j][1]);
        const std::vector<std::vector<int>> cycles = {
            {v[0][0][0], v[0][1][0], v[1][1][0], v[1][0][0]}, {v[0][0][1], v[1][0][1], v[1][1][1], v[0][1][1]},
            {v[0][0][0], v[1][0][0], v[1][0][1], v[0][0][1]}, {v[0][1][0], v[0][1][1], v[1][1][1], v[1][1][0]},
            {v[0][0][0], v[0][0][1], v[0][1][1], v[0][1][0]}, {v[1][0][0], v[1][1][0], v[1][1][1], v[1][0][1]},
        };
        std::array<int, 6> ids{};
        std::vector<int> volumeFaces;
        for (size_t f = 0; f < cycles.size(); ++f) {
            const std::set<int> key(cycles[f].begin(), cycles[f].end());
            auto it = faces.find(key);
            if (it == faces.end())
                it = faces.emplace(key, m.geometry.addPlanarFace({sweptBoxLoop(m.geometry, cycles[f])})).first;
            ids[f] = it->second;
            volumeFaces.push_back(it->second);
        }
        m.faces.push_back(ids);
        m.geometry.addVolume(volumeFaces);
    }
    return m;
}

SvPoint svMinus(const SvPoint& a, const SvPoint& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

double svTriple(const SvPoint& a, const SvPoint& b, const SvPoint& c)
{
    return a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
           a[2] * (b[0] * c[1] - b[1] * c[0]);
}

// What the host reads back of one volume.
struct SvVolumeMesh {
    std::vector<int> elementIds;
    std::vector<std::array<int, 8>> hexes;
    std::map<int, SvPoint> nodes;
    int otherElements = 0;
};

SvVolumeMesh svRead(int volume)
{
    SvVolumeMesh mesh;
    const int n = qorQueryNumVolumeElements(volume);
    std::vector<int> ids(static_cast<size_t>(std::max(0, n))), counts(ids.size()), rows(20 * ids.size());
    if (n > 0)
        qorQueryVolumeElements(volume, ids.data(), counts.data(), rows.data());
    for (int e = 0; e < n; ++e) {
        mesh.elementIds.push_back(ids[e]);
        if (counts[e] != 8) {
            ++mesh.otherElements;
            continue;
        }
        std::array<int, 8> hex{};
        std::copy(rows.begin() + 20 * e, rows.begin() + 20 * e + 8, hex.begin());
        mesh.hexes.push_back(hex);
    }
    const int m = qorQueryNumVolumeNodes(volume);
    std::vector<int> nodeIds(static_cast<size_t>(std::max(0, m)));
    std::vector<double> xyz(3 * nodeIds.size());
    if (m > 0)
        qorQueryVolumeNodes(volume, nodeIds.data(), xyz.data());
    for (int i = 0; i < m; ++i)
        mesh.nodes[nodeIds[i]] = {xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]};
    return mesh;
}

// Six tetrahedra around the diagonal 0-6 (bottom 0-3, top 4-7); the
// smallest of them tells an inverted or flat hexahedron.
double svHexVolume(const std::map<int, SvPoint>& nodes, const std::array<int, 8>& hex, double* smallest)
{
    static const int kTets[6][4] = {{0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6}, {0, 7, 4, 6}, {0, 4, 5, 6}, {0, 5, 1, 6}};
    double volume = 0.0;
    for (const auto& t : kTets) {
        const SvPoint& a = nodes.at(hex[t[0]]);
        const double v =
            svTriple(svMinus(nodes.at(hex[t[1]]), a), svMinus(nodes.at(hex[t[2]]), a), svMinus(nodes.at(hex[t[3]]), a)) /
            6.0;
        *smallest = std::min(*smallest, std::fabs(v));
        volume += v;
    }
    return volume;
}

class HexSweepSeveralVolumes : public ::testing::TestWithParam<double> {
protected:
    void TearDown() override
    {
        if (m_pzRun)
            qorEnd();
    }

    void start(const SvModel& model, double scale)
    {
        qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
        options.elementShape = 4;
        options.faceElementType = 4;
        options.mesherOption = 3;
        options.defaultFaceSize = 1.0 * scale;
        m_pzRun = std::make_unique<qorhost::FlatRun>(model.geometry, options);
        ASSERT_EQ(m_pzRun->init(), 0);
    }

    // The sweep of every box of the model in one request, checked volume by
    // volume and as a whole.
    void sweepAndCheck(const SvModel& model, double scale)
    {
        const int count = static_cast<int>(model.boxes.size());
        std::vector<int> volumes, sources, targets;
        for (int b = 0; b < count; ++b) {
            volumes.push_back(401 + b);
            sources.push_back(model.faces[b][0]);
            targets.push_back(model.faces[b][1]);
        }
        ASSERT_EQ(qorHexSweepVolumes(count, volumes.data(), count, sources.data(), count, targets.data()), 0);

        std::set<int> elementIds;
        std::set<int> allNodes;
        int totalElements = 0;
        std::map<std::array<int, 4>, int> faceUses;
        for (int b = 0; b < count; ++b) {
            SCOPED_TRACE(volumes[b]);
            const SvBox& box = model.boxes[b];
            const SvVolumeMesh mesh = svRead(volumes[b]);
            // L: the intervals of a vertical edge of the box.
            const int layers = static_cast<int>(std::lround((box.z1 - box.z0) / scale));
            const int sourceElements = qorQueryNumFaceElements(sources[b]);
            const int sourceNodes = qorQueryNumFaceNodes(sources[b]);
            ASSERT_GT(sourceElements, 0);
            EXPECT_EQ(mesh.otherElements, 0);
            EXPECT_EQ(static_cast<int>(mesh.hexes.size()), sourceElements * layers);
            EXPECT_EQ(static_cast<int>(mesh.nodes.size()), sourceNodes * (layers + 1));
            EXPECT_EQ(qorQueryNumFaceElements(targets[b]), sourceElements);
            double sum = 0.0, smallest = 1e300;
            std::set<int> used;
            for (const std::array<int, 8>& hex : mesh.hexes) {
                sum += svHexVolume(mesh.nodes, hex, &smallest);
                used.insert(hex.begin(), hex.end());
                static const int kFaces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                                 {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
                for (const auto& f : kFaces) {
                    std::array<int, 4> key{hex[f[0]], hex[f[1]], hex[f[2]], hex[f[3]]};
                    std::sort(key.begin(), key.end());
                    ++faceUses[key];
                }
            }
            const double expected = (box.x1 - box.x0) * (box.y1 - box.y0) * (box.z1 - box.z0);
            EXPECT_NEAR(sum, expected, 1e-9 * expected);
            EXPECT_GT(smallest, 1e-3 * expected / std::max<size_t>(1, mesh.hexes.size()));
            EXPECT_EQ(used.size(), mesh.nodes.size()) << "every node of the volume is used";
            for (int id : mesh.elementIds)
                EXPECT_TRUE(elementIds.insert(id).second) << "element " << id << " in two volumes";
            totalElements += static_cast<int>(mesh.elementIds.size());
            for (const auto& [id, p] : mesh.nodes)
                allNodes.insert(id);
        }
        // Every face of the union lies on one hexahedron (the skin) or two
        // (inside, across a shared wall too): a wall swept twice, or
        // meshed differently from its two sides, leaves more skin faces.
        int skinUses = 0;
        for (const auto& [key, uses] : faceUses) {
            EXPECT_LE(uses, 2);
            if (uses == 1)
                ++skinUses;
        }
        std::map<int, int> faceVolumes;
        for (const auto& ids : model.faces)
            for (int f : ids)
                ++faceVolumes[f];
        int skinElements = 0;
        for (const auto& [face, owners] : faceVolumes)
            if (owners == 1)
                skinElements += qorQueryNumFaceElements(face);
        EXPECT_EQ(skinUses, skinElements);
        EXPECT_GT(totalElements, 0);
    }

    std::unique_ptr<qorhost::FlatRun> m_pzRun;
};

// The 2 x 3 x 4 box and a unit cube 10 further along x.
TEST_P(HexSweepSeveralVolumes, TwoBoxesApartAreEachSwept)
{
    const double s = GetParam();
    const SvModel model = svBuild({{0, 2 * s, 0, 3 * s, 0, 4 * s}, {10 * s, 11 * s, 0, s, 0, s}});
    start(model, s);
    sweepAndCheck(model, s);
}

// The 2 x 3 x 4 box and a 1 x 3 x 4 box beside it on the wall x = 2.
TEST_P(HexSweepSeveralVolumes, TwoBoxesSharingAWallAreSweptConforming)
{
    const double s = GetParam();
    const SvModel model = svBuild({{0, 2 * s, 0, 3 * s, 0, 4 * s}, {2 * s, 3 * s, 0, 3 * s, 0, 4 * s}});
    start(model, s);
    ASSERT_EQ(model.faces[0][5], model.faces[1][4]);
    sweepAndCheck(model, s);
}

// The second volume's ids are wrong: the source-and-wall step fails the
// request at once (209: the volume has no source to sweep from; 191: its
// source and target share an edge) before any volume is swept, so neither
// volume has a mesh; the request with the right ids then sweeps both.
TEST_P(HexSweepSeveralVolumes, WrongIdsOfTheSecondVolumeFailTheRequest)
{
    const double s = GetParam();
    struct Case {
        const char* name;
        int source;  // of the second volume
        int target;
        int answer;
    };
    for (const Case c : {Case{"UnknownSource", 999, 308, 209}, Case{"SourceOfTheFirst", 301, 308, 209},
                         Case{"UnknownTarget", 307, 999, 209}, Case{"TargetIsAWall", 307, 309, 191}}) {
        SCOPED_TRACE(c.name);
        const SvModel model = svBuild({{0, 2 * s, 0, 3 * s, 0, 4 * s}, {10 * s, 11 * s, 0, s, 0, s}});
        start(model, s);
        int volumes[2] = {401, 402};
        int sources[2] = {301, c.source};
        int targets[2] = {302, c.target};
        const int code = qorHexSweepVolumes(2, volumes, 2, sources, 2, targets);
        EXPECT_EQ(code, c.answer);
        int reported = 0;
        for (const qorhost::HostErrorReport& r : m_pzRun->host().errorHandler.fatalErrors)
            reported += r.code == c.answer && r.entityKind == 0 && r.entityId == 401 ? 1 : 0;
        EXPECT_EQ(reported, 1) << "the request's report names the first volume";
        EXPECT_EQ(qorQueryNumVolumeElements(401), 0);
        EXPECT_EQ(qorQueryNumVolumeElements(402), 0);
        // The same request with the right ids sweeps both.
        sources[1] = 307;
        targets[1] = 308;
        EXPECT_EQ(qorHexSweepVolumes(2, volumes, 2, sources, 2, targets), 0);
        EXPECT_EQ(qorQueryNumVolumeElements(401), qorQueryNumFaceElements(301) * 4);
        EXPECT_EQ(qorQueryNumVolumeElements(402), qorQueryNumFaceElements(307));
        qorEnd();
        m_pzRun.reset();
    }
}

// The second volume's sweep fails (its source is marked failed whenever the
// first is swept and the second not yet, in the attempt and in its retry):
// 204, and the first volume's sweep is taken back with the failed request,
// since the retry meshes every source and wall again.
TEST_P(HexSweepSeveralVolumes, ASecondVolumeFailingInItsSweepTakesTheFirstBack)
{
    const double s = GetParam();
    const SvModel model = svBuild({{0, 2 * s, 0, 3 * s, 0, 4 * s}, {10 * s, 11 * s, 0, s, 0, s}});
    start(model, s);
    int sweptFirst = 0;
    m_pzRun->host().debug.on_isAbortRequested = [&] {
        CMeshGeomFactory* geometry = CMeshGeomFactory::getInstance();
        IMeshVolume* first = geometry != nullptr ? geometry->getMeshVolume(401, 0) : nullptr;
        IMeshVolume* second = geometry != nullptr ? geometry->getMeshVolume(402, 0) : nullptr;
        IMeshFace* source = geometry != nullptr ? geometry->getMeshSurface(307, 0, 0) : nullptr;
        if (first == nullptr || second == nullptr || source == nullptr || first->queryNumElements() == 0 ||
            second->queryNumElements() > 0 || source->queryNumElements() == 0)
            return false;
        if (source->queryMeshState() != 1)
            ++sweptFirst;
        source->setMeshState(1);
        return false;
    };
    int volumes[2] = {401, 402};
    int sources[2] = {301, 307};
    int targets[2] = {302, 308};
    EXPECT_EQ(qorHexSweepVolumes(2, volumes, 2, sources, 2, targets), 204);
    m_pzRun->host().debug.on_isAbortRequested = nullptr;
    EXPECT_EQ(sweptFirst, 2) << "the first volume swept in the attempt and in the retry";
    EXPECT_EQ(qorQueryNumVolumeElements(401), 0);
    EXPECT_EQ(qorQueryNumVolumeElements(402), 0);
}

INSTANTIATE_TEST_SUITE_P(Scales, HexSweepSeveralVolumes, ::testing::Values(1.0, 1e-6, 1e6));

}  // namespace
