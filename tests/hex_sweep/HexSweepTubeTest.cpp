// The tube (radii 1 and 2, height 2) swept through the flat request from its
// bottom annulus (301) to its top (304) through the outer and inner sides:
// every face runs over a seam edge twice, and the source's seam nodes become
// interior node lines, so that the ring of hexahedra closes across the seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "CMeshGeomFactory.h"
#include "IFace.h"
#include "IMeshFace.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "INodeLine.h"
#include "PolyContainerEigen.h"
#include "ReferenceFlatRun.h"
#include "qor/qor.h"
#include "qor/qor_driver.h"
#include "qorMirloHexSweepMesher.h"
#include "qorMeshToolFactory.h"
#include "qorSweepErrorTypes.h"

namespace {

using TubePoint = std::array<double, 3>;

TubePoint tubeMinus(const TubePoint& a, const TubePoint& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

double tubeTriple(const TubePoint& a, const TubePoint& b, const TubePoint& c)
{
    return a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
           a[2] * (b[0] * c[1] - b[1] * c[0]);
}

constexpr double kTubePiValue = 3.14159265358979323846;
// The bottom annulus, its seam line (inner to outer circle) and the top.
constexpr int kTubeSource = 301, kTubeTarget = 304, kTubeSourceSeam = 203;

struct TubeCase {
    double scale;
    double size;
};

class HexSweepTube : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (m_pzRun)
            stop();
    }

    void start(double scale, double size)
    {
        m_zTube = qorhost::ReferenceGeometry::tubeVolume().scaled(scale);
        qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
        options.elementShape = 4;
        options.faceElementType = 4;
        options.mesherOption = 3;
        options.defaultFaceSize = size * scale;
        m_pzRun = std::make_unique<qorhost::FlatRun>(m_zTube, options);
        TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(&m_zContainer);
        ASSERT_EQ(m_pzRun->init(), 0);
    }

    void stop()
    {
        TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(nullptr);
        qorEnd();
        m_pzRun.reset();
    }

    int volumeId() const { return m_zTube.volumes().at(0).id; }

    int sweep()
    {
        int volume[1] = {volumeId()};
        int source[1] = {kTubeSource};
        int target[1] = {kTubeTarget};
        return qorHexSweepVolumes(1, volume, 1, source, 1, target);
    }

    // The swept tube: one column of L prisms per source element (hexahedra
    // over quadrilaterals, wedges over triangles), nodes = source nodes x
    // (L + 1), positive corner Jacobians, the ring's volume within the
    // facets' chord deficit, inner faces shared by two prisms and skin faces
    // by one, every node used and none doubled along the seam.
    void expectSweptTube(double scale)
    {
        IMeshVolume* volume = CMeshGeomFactory::getInstance()->getMeshVolume(volumeId(), 0);
        ASSERT_NE(volume, nullptr);
        const int layers = volume->queryNumLayers();
        ASSERT_GE(layers, 1);
        const int sourceElements = qorQueryNumFaceElements(kTubeSource);
        const int sourceNodes = qorQueryNumFaceNodes(kTubeSource);
        ASSERT_GT(sourceElements, 0);
        int sourceQuads = 0, sourceTriangles = 0;
        {
            std::vector<int> fi(static_cast<size_t>(sourceElements)), fc(fi.size()), fr(8 * fi.size());
            qorQueryFaceElements(kTubeSource, fi.data(), fc.data(), fr.data());
            for (int c : fc) {
                sourceQuads += c == 4 ? 1 : 0;
                sourceTriangles += c == 3 ? 1 : 0;
            }
        }
        EXPECT_EQ(sourceQuads + sourceTriangles, sourceElements);
        EXPECT_GT(sourceQuads, sourceTriangles);
        EXPECT_EQ(qorQueryNumFaceElements(kTubeTarget), sourceElements);
        EXPECT_EQ(qorQueryNumFaceNodes(kTubeTarget), sourceNodes);

        const int n = qorQueryNumVolumeElements(volumeId());
        std::vector<int> ids(static_cast<size_t>(std::max(n, 0)) + 1), counts(ids.size()), rows(20 * ids.size());
        ASSERT_EQ(qorQueryVolumeElements(volumeId(), ids.data(), counts.data(), rows.data()), n);
        EXPECT_EQ(n, sourceElements * layers);
        const int m = qorQueryNumVolumeNodes(volumeId());
        std::vector<int> nodeIds(static_cast<size_t>(std::max(m, 0)) + 1);
        std::vector<double> xyz(3 * nodeIds.size());
        ASSERT_EQ(qorQueryVolumeNodes(volumeId(), nodeIds.data(), xyz.data()), m);
        EXPECT_EQ(m, sourceNodes * (layers + 1));
        std::map<int, TubePoint> at;
        for (int i = 0; i < m; ++i)
            at[nodeIds[i]] = {xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]};

        // Per prism kind: the three edges at each corner, the tetrahedra
        // that fill it and its faces.
        struct Prism {
            std::vector<std::array<int, 4>> corners;  // corner, then its three neighbours
            std::vector<std::array<int, 4>> tets;
            std::vector<std::vector<int>> faces;
        };
        static const Prism kHex{{{0, 1, 3, 4}, {1, 2, 0, 5}, {2, 3, 1, 6}, {3, 0, 2, 7},
                                 {4, 7, 5, 0}, {5, 4, 6, 1}, {6, 5, 7, 2}, {7, 6, 4, 3}},
                                {{0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6}, {0, 7, 4, 6}, {0, 4, 5, 6}, {0, 5, 1, 6}},
                                {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}}};
        static const Prism kWedge{{{0, 1, 2, 3}, {1, 2, 0, 4}, {2, 0, 1, 5}, {3, 5, 4, 0}, {4, 3, 5, 1}, {5, 4, 3, 2}},
                                  {{0, 1, 2, 3}, {1, 2, 3, 4}, {2, 3, 4, 5}},
                                  {{0, 1, 2}, {3, 4, 5}, {0, 1, 4, 3}, {1, 2, 5, 4}, {2, 0, 3, 5}}};
        double total = 0.0;
        int hexes = 0, wedges = 0;
        std::map<std::vector<int>, int> uses;
        std::set<int> used;
        for (int e = 0; e < n; ++e) {
            ASSERT_TRUE(counts[e] == 8 || counts[e] == 6) << e;
            const Prism& prism = counts[e] == 8 ? kHex : kWedge;
            (counts[e] == 8 ? hexes : wedges) += 1;
            const int* k = rows.data() + 20 * e;
            for (int c = 0; c < counts[e]; ++c)
                ASSERT_EQ(at.count(k[c]), 1u) << e;
            double smallest = 1e300;
            for (const auto& c : prism.corners) {
                const TubePoint& p = at.at(k[c[0]]);
                smallest = std::min(smallest, tubeTriple(tubeMinus(at.at(k[c[1]]), p), tubeMinus(at.at(k[c[2]]), p),
                                                         tubeMinus(at.at(k[c[3]]), p)));
            }
            EXPECT_GT(smallest, 0.0) << e;
            for (const auto& t : prism.tets) {
                const TubePoint& a = at.at(k[t[0]]);
                total += tubeTriple(tubeMinus(at.at(k[t[1]]), a), tubeMinus(at.at(k[t[2]]), a),
                                    tubeMinus(at.at(k[t[3]]), a)) /
                         6.0;
            }
            used.insert(k, k + counts[e]);
            for (const auto& f : prism.faces) {
                std::vector<int> key;
                for (int c : f)
                    key.push_back(k[c]);
                std::sort(key.begin(), key.end());
                ++uses[key];
            }
        }
        EXPECT_EQ(hexes, sourceQuads * layers);
        EXPECT_EQ(wedges, sourceTriangles * layers);
        // The mesh nodes on the rims lie on the circles, those inside the
        // sides on the host's facets: less volume outside than the outer
        // cylinder, more inside than the inner one, by at most the facets'
        // chord deficit.
        const double inner = 1.5 * scale, outer = 2.0 * scale, height = 2.0 * scale;
        const double step = 2.0 * kTubePiValue / 32.0;
        const double deficit = 1.0 - std::sin(step) / step;
        EXPECT_GT(total, kTubePiValue * (outer * outer * (1.0 - deficit) - inner * inner) * height);
        EXPECT_LT(total, kTubePiValue * (outer * outer - inner * inner * (1.0 - deficit)) * height);
        for (const auto& entry : at)
            EXPECT_EQ(used.count(entry.first), 1u) << entry.first;
        // Skin faces close one prism and are elements of the tube's faces;
        // inner faces close two.
        int skin = 0;
        for (const auto& [key, count] : uses) {
            EXPECT_LE(count, 2);
            skin += count == 1 ? 1 : 0;
        }
        int skinElements = 0;
        for (const auto& f : m_zTube.faces()) {
            const int q = qorQueryNumFaceElements(f.id);
            std::vector<int> fi(static_cast<size_t>(std::max(q, 0)) + 1), fc(fi.size()), fr(8 * fi.size());
            qorQueryFaceElements(f.id, fi.data(), fc.data(), fr.data());
            for (int e = 0; e < q; ++e) {
                std::vector<int> key(fr.begin() + 8 * e, fr.begin() + 8 * e + fc[e]);
                std::sort(key.begin(), key.end());
                auto it = uses.find(key);
                EXPECT_TRUE(it != uses.end() && it->second == 1) << f.id << " element " << fi[e];
            }
            skinElements += q;
        }
        EXPECT_EQ(skin, skinElements);
        // No two nodes at one place: the seam's nodes are not doubled.
        std::vector<TubePoint> sorted;
        for (const auto& entry : at)
            sorted.push_back(entry.second);
        std::sort(sorted.begin(), sorted.end());
        int doubled = 0;
        const double near = 1e-9 * scale;
        for (size_t i = 0; i < sorted.size(); ++i)
            for (size_t j = i + 1; j < sorted.size() && sorted[j][0] - sorted[i][0] <= near; ++j)
                if (std::abs(sorted[j][1] - sorted[i][1]) <= near && std::abs(sorted[j][2] - sorted[i][2]) <= near)
                    ++doubled;
        EXPECT_EQ(doubled, 0);
        // The source's seam has nodes inside it: each began an interior
        // line, L + 1 nodes up the tube in the seam's half-plane (y = 0,
        // x > 0) between the two sides (the layers may move them along it,
        // and the layer smoothing off it by a trace of the element size).
        const int seamNodes = qorQueryNumEdgeInteriorNodes(kTubeSourceSeam);
        EXPECT_GT(seamNodes, 0);
        const double offPlane = 1e-4 * scale;
        int inSeamPlane = 0;
        for (const auto& entry : at) {
            const TubePoint& p = entry.second;
            inSeamPlane += std::abs(p[1]) <= offPlane && p[0] > inner + near && p[0] < outer - near ? 1 : 0;
        }
        EXPECT_EQ(inSeamPlane, seamNodes * (layers + 1));
    }

    qorhost::ReferenceGeometry m_zTube;
    TYX::PolyContainer::EigenPolyContainerAccess m_zContainer;
    std::unique_ptr<qorhost::FlatRun> m_pzRun;
};

TEST_F(HexSweepTube, TheFlatRequestSweepsTheTubeAcrossItsSeam)
{
    for (const TubeCase c : {TubeCase{1.0, 0.25}, TubeCase{1.0, 0.2}, TubeCase{1e-3, 0.25}, TubeCase{1e-6, 0.25},
                              TubeCase{100.0, 0.25}, TubeCase{1e6, 0.25}}) {
        SCOPED_TRACE(c.scale);
        SCOPED_TRACE(c.size);
        start(c.scale, c.size);
        ASSERT_EQ(sweep(), 0);
        expectSweptTube(c.scale);
        stop();
    }
}

}  // namespace
