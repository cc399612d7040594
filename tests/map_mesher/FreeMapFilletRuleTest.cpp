// The free-map mesher's fillet counts on the quarter annulus of the
// reference host called a fillet: its arcs cross the blend and take the
// count their turn asks for at the host's count per quarter circle, its
// straight sides run along it; without any host count the face is left to
// the free mesher.  Reported and set, at every scale, and through the face
// road of the flat interface.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CMeshGeomFactory.h"
#include "CUtilMeshFace.h"
#include "IMeshFace.h"
#include "ISuperMeshEdge.h"
#include "ReferenceFlatRun.h"
#include "qor/qor.h"
#include "qorSurfaceFreeMapMesher.h"

namespace {

struct HostFilletCount {
    int count;  // the host's answer
    int whole;  // 1: given for the whole circle
};

class FreeMapFilletRule : public ::testing::Test {
protected:
    void TearDown() override { close(); }

    // The quarter annulus (radii 1 and 2) at a scale, a fillet with the
    // host's count, its sides built by the free-map assignment.
    IMeshFace* openFillet(double scale, HostFilletCount host, bool prepare = true)
    {
        close();
        qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
        options.elementShape = 4;
        options.faceElementType = 4;
        options.mesherOption = 3;
        options.defaultFaceSize = 0.2 * scale;
        m_pzRun = std::make_unique<qorhost::FlatRun>(qorhost::ReferenceGeometry::quarterAnnulus().scaled(scale),
                                                     options);
        m_pzRun->host().meshOptions.on_queryAttemptMapping = [] { return true; };
        if (m_pzRun->init() != 0)
            return nullptr;
        m_bOpen = true;
        m_iFace = m_pzRun->faceIds().front();
        const int id = m_iFace;
        m_pzRun->host().face.on_isFillet = [id](int face) { return face == id; };
        m_pzRun->host().meshFace.on_queryFilletElementCount = [id, host](int face, int* whole) {
            if (whole)
                *whole = face == id ? host.whole : 0;
            return face == id ? host.count : 0;
        };
        IMeshFace* face = CMeshGeomFactory::getInstance()->getMeshSurface(m_iFace, 0, 0);
        if (face == nullptr || !prepare)
            return face;
        std::vector<IMeshFace*> taken{face};
        CUtilMeshFace::qorFlattening(taken);
        face->prepareForMeshing();
        IMeshFace* list[1] = {face};
        if (qorSurfaceFreeMapMesher::getInstance()->assignIntervals(1, list) != 0 || !face->hasMapSides())
            return nullptr;
        return face;
    }

    void close()
    {
        if (m_bOpen)
            qorEnd();
        m_bOpen = false;
        m_pzRun.reset();
    }

    std::unique_ptr<qorhost::FlatRun> m_pzRun;
    bool m_bOpen = false;
    int m_iFace = 0;
};

TEST_F(FreeMapFilletRule, TheArcsTakeTheHostsQuarterCountAndTheRailsTheirOwn)
{
    struct Case {
        const char* name;
        HostFilletCount host;
        int arcs;  // 0: the face fails its assignment
    };
    // The rails are 1 long at size 0.2: 5 elements, far within the aspect
    // limit of arc elements of at most pi / 2.
    const Case cases[] = {
        {"2 per quarter", {2, 0}, 2},
        {"4 per quarter", {4, 0}, 4},
        {"no host count", {0, 0}, 0},
    };
    for (const Case& c : cases)
        for (double scale : {1e-6, 1.0, 1e6}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(scale));
            IMeshFace* face = openFillet(scale, c.host);
            ASSERT_NE(face, nullptr);
            int counts[4] = {-1, -1, -1, -1};
            qorSurfaceFreeMapMesher::getInstance()->assignFilletCounts(face, true, counts);
            ISuperMeshEdge* sides[4] = {nullptr, nullptr, nullptr, nullptr};
            ASSERT_EQ(face->getMapSides(sides), 4);
            if (c.arcs == 0) {
                EXPECT_EQ(face->queryMeshType(), 5);
                for (int k = 0; k < 4; ++k)
                    EXPECT_EQ(counts[k], 0) << k;
                continue;
            }
            EXPECT_NE(face->queryMeshType(), 5);
            for (int k = 0; k < 4; ++k) {
                // The arcs cross the blend (end mark), the straight sides
                // run along it.
                const bool arc = sides[k]->isStripEnd();
                EXPECT_NE(arc, sides[k]->isStripSide()) << k;
                EXPECT_EQ(counts[k], arc ? c.arcs : 5) << k;
            }
            // Set, not reported: the rails carry their count (the arcs' is
            // the edges' to take against their sizes).
            qorSurfaceFreeMapMesher::getInstance()->assignFilletCounts(face, false, nullptr);
            EXPECT_NE(face->queryMeshType(), 5);
            for (int k = 0; k < 4; ++k)
                if (!sides[k]->isStripEnd())
                    EXPECT_EQ(sides[k]->computeIntervalSum(), 5) << k;
        }
}

TEST_F(FreeMapFilletRule, AFaceThatIsNoFilletIsLeftAlone)
{
    close();
    qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
    options.defaultFaceSize = 0.2;
    m_pzRun = std::make_unique<qorhost::FlatRun>(qorhost::ReferenceGeometry::quarterAnnulus(), options);
    ASSERT_EQ(m_pzRun->init(), 0);
    m_bOpen = true;
    IMeshFace* plain = CMeshGeomFactory::getInstance()->getMeshSurface(m_pzRun->faceIds().front(), 0, 0);
    ASSERT_NE(plain, nullptr);
    int counts[4] = {-1, -1, -1, -1};
    qorSurfaceFreeMapMesher::getInstance()->assignFilletCounts(plain, true, counts);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(counts[k], 0) << k;
    qorSurfaceFreeMapMesher::getInstance()->assignFilletCounts(nullptr, true, counts);
    EXPECT_EQ(counts[0], 0);
}

// The face road with attempt mapping: with the host's count per quarter
// circle the fillet is assigned and mapped with its arcs at that count;
// without any count its assignment fails (free-map status 5) and the face
// is still meshed soundly.
TEST_F(FreeMapFilletRule, TheFaceRoadMapsAFilletByTheHostsCount)
{
    for (double scale : {1e-6, 1.0, 1e6})
        for (int quarter : {0, 12}) {
            SCOPED_TRACE(std::to_string(quarter) + " per quarter at " + std::to_string(scale));
            IMeshFace* meshFace = openFillet(scale, {quarter, 0}, false);
            ASSERT_NE(meshFace, nullptr);
            int face = m_iFace;
            ASSERT_EQ(qorMeshFaces(1, &face), 0);
            if (quarter > 0)
                EXPECT_EQ(qorWasFaceMappedMeshed(face), 1);
            else
                EXPECT_EQ(meshFace->queryMeshType(), 5);
            const int elements = qorQueryNumFaceElements(face);
            ASSERT_GT(elements, 0);
            std::vector<int> ids(static_cast<size_t>(elements)), counts(ids.size()), connectivity(8 * ids.size());
            qorQueryFaceElements(face, ids.data(), counts.data(), connectivity.data());
            const int nodes = qorQueryNumFaceNodes(face);
            std::vector<int> nodeIds(static_cast<size_t>(nodes) + 1);
            std::vector<double> xyz(3 * nodeIds.size()), uv(2 * nodeIds.size());
            ASSERT_EQ(qorQueryFaceNodes(face, nodeIds.data(), xyz.data(), uv.data()), nodes);
            std::vector<std::array<double, 2>> at(static_cast<size_t>(nodes));
            std::vector<int> known(static_cast<size_t>(nodes));
            for (int k = 0; k < nodes; ++k) {
                known[static_cast<size_t>(k)] = std::abs(nodeIds[static_cast<size_t>(k)]);
                at[static_cast<size_t>(k)] = {xyz[3 * static_cast<size_t>(k)], xyz[3 * static_cast<size_t>(k) + 1]};
            }
            double area = 0.0;
            int quads = 0;
            for (int e = 0; e < elements; ++e) {
                const int n = counts[static_cast<size_t>(e)];
                quads += n == 4 ? 1 : 0;
                double twice = 0.0;
                for (int k = 0; k < n; ++k) {
                    const int a = std::abs(connectivity[static_cast<size_t>(8 * e + k)]);
                    const int b = std::abs(connectivity[static_cast<size_t>(8 * e + (k + 1) % n)]);
                    size_t ia = known.size(), ib = known.size();
                    for (size_t i = 0; i < known.size(); ++i) {
                        ia = known[i] == a ? i : ia;
                        ib = known[i] == b ? i : ib;
                    }
                    ASSERT_TRUE(ia < known.size() && ib < known.size());
                    twice += at[ia][0] * at[ib][1] - at[ib][0] * at[ia][1];
                }
                EXPECT_GT(twice, 0.0) << e;
                area += 0.5 * twice;
            }
            const double expected = 0.75 * M_PI * scale * scale;
            EXPECT_NEAR(area, expected, 0.03 * expected);
            if (quarter > 0) {
                // Arcs of 12 across, straight sides of 5 along: a 12 x 5 grid.
                EXPECT_EQ(elements, 60);
                EXPECT_EQ(quads, 60);
                EXPECT_EQ(nodes, 78);
            } else {
                // The sizes' count on the arcs instead (16 on the outer one).
                EXPECT_NE(elements, 60);
            }
            close();
        }
}

}  // namespace
