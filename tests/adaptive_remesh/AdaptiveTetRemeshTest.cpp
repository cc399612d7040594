// The adaptive tetrahedral remesh through the flat interface on the
// reference box (2 x 3 x 4): the skin remeshed from the host's analysis
// factors, then the volume meshed again with tetrahedra.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <vector>

#include "AdaptiveFixture.h"
#include "CFeWorkSpace.h"

namespace {

using TetPoint = std::array<double, 3>;

struct TetVolumeMesh {
    std::vector<std::array<int, 4>> tets;
    std::map<int, TetPoint> nodes;
    int otherElements = 0;
};

TetVolumeMesh readTetVolume(int volumeId)
{
    TetVolumeMesh mesh;
    const int n = qorQueryNumVolumeElements(volumeId);
    std::vector<int> ids(static_cast<size_t>(std::max(n, 0)) + 1), counts(ids.size()), rows(20 * ids.size());
    const int got = qorQueryVolumeElements(volumeId, ids.data(), counts.data(), rows.data());
    for (int e = 0; e < got; ++e) {
        if (counts[static_cast<size_t>(e)] != 4) {
            ++mesh.otherElements;
            continue;
        }
        mesh.tets.push_back({rows[20 * e], rows[20 * e + 1], rows[20 * e + 2], rows[20 * e + 3]});
    }
    const int m = qorQueryNumVolumeNodes(volumeId);
    std::vector<int> nodeIds(static_cast<size_t>(std::max(m, 0)) + 1);
    std::vector<double> xyz(3 * nodeIds.size());
    const int read = qorQueryVolumeNodes(volumeId, nodeIds.data(), xyz.data());
    for (int i = 0; i < read; ++i)
        mesh.nodes[std::abs(nodeIds[static_cast<size_t>(i)])] = {xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]};
    return mesh;
}

double signedTetVolume(const TetVolumeMesh& mesh, const std::array<int, 4>& t)
{
    const TetPoint& a = mesh.nodes.at(t[0]);
    const TetPoint& b = mesh.nodes.at(t[1]);
    const TetPoint& c = mesh.nodes.at(t[2]);
    const TetPoint& d = mesh.nodes.at(t[3]);
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const double w[3] = {d[0] - a[0], d[1] - a[1], d[2] - a[2]};
    return (u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) +
            u[2] * (v[0] * w[1] - v[1] * w[0])) /
           6.0;
}

class AdaptiveTetRemeshTest : public AdaptiveTest {
protected:
    int boxId() const { return m_zBox.volumes().at(0).id; }

    // The box's skin meshed with triangles at this scale and size.
    void startBox(double scale, double size)
    {
        m_zBox = qorhost::ReferenceGeometry::boxVolume().scaled(scale);
        ASSERT_EQ(meshModel(m_zBox, 3, true, size * scale), 0);
    }
    int skinElements()
    {
        int n = 0;
        for (int id : faceIds())
            n += qorQueryNumFaceElements(id);
        return n;
    }

    // The tetrahedra fill the box, are all positive, use every node of the
    // volume and close every skin triangle exactly once.
    void expectTetBox(double scale)
    {
        const TetVolumeMesh mesh = readTetVolume(boxId());
        ASSERT_FALSE(mesh.tets.empty());
        EXPECT_EQ(mesh.otherElements, 0);
        double total = 0.0;
        std::set<int> used;
        std::map<std::array<int, 3>, int> faces;
        static const int kTetFaces[4][3] = {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}};
        for (const auto& t : mesh.tets) {
            const double v = signedTetVolume(mesh, t);
            EXPECT_GT(std::abs(v), 1e-12 * scale * scale * scale);
            total += std::abs(v);
            used.insert(t.begin(), t.end());
            for (const auto& f : kTetFaces) {
                std::array<int, 3> key{t[f[0]], t[f[1]], t[f[2]]};
                std::sort(key.begin(), key.end());
                ++faces[key];
            }
        }
        // One orientation for all.
        int positive = 0;
        for (const auto& t : mesh.tets)
            positive += signedTetVolume(mesh, t) > 0.0 ? 1 : 0;
        EXPECT_TRUE(positive == 0 || positive == static_cast<int>(mesh.tets.size()));
        EXPECT_NEAR(total / (24.0 * scale * scale * scale), 1.0, 1e-9);
        for (const auto& entry : mesh.nodes)
            EXPECT_EQ(used.count(entry.first), 1u) << entry.first;
        int open = 0;
        for (const auto& [key, uses] : faces) {
            EXPECT_LE(uses, 2);
            open += uses == 1 ? 1 : 0;
        }
        int skin = 0;
        for (int id : faceIds()) {
            const adaptivetest::FaceMesh face = adaptivetest::readFaceMesh(id);
            for (const auto& e : face.elements) {
                ASSERT_EQ(e.size(), 3u);
                std::array<int, 3> key{e[0], e[1], e[2]};
                std::sort(key.begin(), key.end());
                auto it = faces.find(key);
                EXPECT_TRUE(it != faces.end() && it->second == 1) << id;
            }
            skin += static_cast<int>(face.elements.size());
        }
        EXPECT_EQ(open, skin);
    }

    qorhost::ReferenceGeometry m_zBox = qorhost::ReferenceGeometry::boxVolume();
};

// Factors of 0.5 on every node refine the skin and the tetrahedra fill the
// finer skin, at three scales.
TEST_F(AdaptiveTetRemeshTest, TheRemeshedSkinIsFilledWithTetrahedra)
{
    for (double scale : {1.0, 1e-6, 1e6}) {
        SCOPED_TRACE(scale);
        startBox(scale, 1.0);
        const int before = skinElements();
        giveNodes(faceIds(), 0.5);
        m_zAnalysis.minElementSize = 0.25 * scale;
        int box = boxId();
        ASSERT_EQ(qorAdaptiveTetRemesh(1, &box), 0);
        EXPECT_GT(skinElements(), before);
        expectTetBox(scale);
        TearDown();
        m_bStarted = false;
        m_pzAccess = nullptr;
        m_zAnalysis = qorhost::ReferenceAnalysis();
    }
}

// A box meshed with tetrahedra before: the old tetrahedra go with the old
// skin, the new ones fill the new skin.
TEST_F(AdaptiveTetRemeshTest, AnEarlierTetMeshIsReplaced)
{
    startBox(1.0, 1.0);
    int box = boxId();
    ASSERT_EQ(qorMeshVolumes(1, &box), 0);
    const int firstTets = qorQueryNumVolumeElements(box);
    ASSERT_GT(firstTets, 0);
    giveNodes(faceIds(), 0.5);
    m_zAnalysis.minElementSize = 0.25;
    ASSERT_EQ(qorAdaptiveTetRemesh(1, &box), 0);
    EXPECT_GT(qorQueryNumVolumeElements(box), firstTets);
    expectTetBox(1.0);
}

// The host's node limit: the skin step allows it, the tetrahedra then
// exceed 1.2 times it: 230 with the mesh kept; a limit the whole mesh
// keeps answers 0.
TEST_F(AdaptiveTetRemeshTest, TheNodeLimitAnswers230AndKeepsTheMesh)
{
    int skinNodes = 0;
    int allNodes = 0;
    for (int pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE(pass);
        startBox(1.0, 1.0);
        giveNodes(faceIds(), 0.5);
        m_zAnalysis.minElementSize = 0.25;
        m_zAnalysis.maxNodes = pass == 0 ? 0 : (pass == 1 ? skinNodes : allNodes);
        int box = boxId();
        const int code = qorAdaptiveTetRemesh(1, &box);
        if (pass == 0) {
            ASSERT_EQ(code, 0);
            std::set<int> skin;
            for (int id : faceIds())
                for (const auto& n : adaptivetest::readFaceMesh(id).nodes)
                    skin.insert(n.first);
            skinNodes = static_cast<int>(skin.size());
            allNodes = CFeWorkSpace::getInstance()->queryNodeCount();
            ASSERT_GT(allNodes, 1.2 * skinNodes);
        } else {
            EXPECT_EQ(code, pass == 1 ? 230 : 0);
            EXPECT_EQ(CFeWorkSpace::getInstance()->queryNodeCount(), allNodes);
        }
        expectTetBox(1.0);
        TearDown();
        m_bStarted = false;
        m_pzAccess = nullptr;
        m_zAnalysis = qorhost::ReferenceAnalysis();
    }
}

// Unknown, negative and empty volume lists fail without a mesh.
TEST_F(AdaptiveTetRemeshTest, UnknownVolumesAreRefused)
{
    startBox(1.0, 1.0);
    for (int id : {999, -4}) {
        SCOPED_TRACE(id);
        EXPECT_NE(qorAdaptiveTetRemesh(1, &id), 0);
    }
    EXPECT_NE(qorAdaptiveTetRemesh(0, nullptr), 0);
    EXPECT_EQ(qorQueryNumVolumeElements(boxId()), 0);
}

}  // namespace
