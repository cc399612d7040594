// Faces of the reference host meshed for the smoothing tests: an n x n plate
// of unit squares (cut into two triangles along the diagonal from (i, j) to
// (i + 1, j + 1), or kept as quadrilaterals) whose corner nodes lie on the
// plate's vertices, the other boundary nodes on its edges and the inner ones
// on its face, optionally with the inner nodes shifted; the regular
// hexagonal fan; and a fan whose fixed ring has a reflex spike, so that the
// mean of its ring lies outside it.  Report channel 1 is captured; the
// minimum element length option is 0.
#ifndef QOR_TEST_FACE_SMOOTHING_FIXTURE_H
#define QOR_TEST_FACE_SMOOTHING_FIXTURE_H

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "CFemFactory.h"
#include "IElement.h"
#include "IHardPoint.h"
#include "IMeshFace.h"
#include "INode.h"
#include "ReportCaptureTestBase.h"
#include "TriangleMeshTestBase.h"
#include "qorNodeLocation.h"

class FaceSmoothingTest : public ReportCaptureTest<TriangleMeshTestBase> {
protected:
    void SetUp() override
    {
        ReportCaptureTest::SetUp();
        host.meshOptions.on_queryTargetMELForQuadMeshing = [] { return 0.0; };
    }
    void TearDown() override
    {
        ReportCaptureTest::TearDown();
        CFemFactory::deleteInstance();
    }

    // The shift of inner plate node (i, j) on the shifted grid.
    static std::array<double, 2> shiftOf(int i, int j)
    {
        return {0.15 * (((7 * i + 3 * j) % 5) - 2), 0.15 * (((3 * i + 5 * j) % 5) - 2)};
    }

    // Index of plate node (i, j).
    int at(int i, int j) const { return j * (side + 1) + i; }
    bool isInner(int i, int j) const { return i > 0 && j > 0 && i < side && j < side; }

    // Builds the plate of n x n unit squares; inner node `hardPoint` ((i, j);
    // none by default) is made a hard point of the face, and it is never
    // shifted.
    // Lengths are in units of `unit` (1 by default).
    void buildPlate(int n, bool quads, bool shifted, std::array<int, 2> hardPoint = {-1, -1}, double unit = 1.0)
    {
        side = n;
        Mesh m;
        const double w = unit * n;
        m.model = qorhost::ReferenceGeometry::planarPolygon({{0, 0}, {w, 0}, {w, w}, {0, w}}, n);
        use(m.model);
        mesh = m;
        faceId = m.model.faces().front().id;
        plate = factory().getMeshSurface(faceId, 0, 0);
        ASSERT_NE(plate, nullptr);
        const auto& vertices = m.model.vertices();
        const auto& edges = m.model.edges();
        nodes.clear();
        gridUV.clear();
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                qorhost::Point3 p{unit * i, unit * j, 0.0};
                gridUV.push_back(m.uvOn(faceId, p));
                const bool onX = i == 0 || i == n, onY = j == 0 || j == n;
                INode* node = nullptr;
                if (onX && onY) {
                    const size_t corner = j == 0 ? (i == 0 ? 0 : 1) : (i == n ? 2 : 3);
                    node = vertex(vertices[corner].id)->createNode(p.data());
                } else if (onX || onY) {
                    const size_t edgeAt = j == 0 ? 0 : i == n ? 1 : j == n ? 2 : 3;
                    node = edge(edges[edgeAt].id)->createNodeOnEdge(p.data());
                } else if (i == hardPoint[0] && j == hardPoint[1]) {
                    node = dynamic_cast<INode*>(plate->createHardPoint(900 + at(i, j), p.data()));
                } else {
                    if (shifted) {
                        const auto s = shiftOf(i, j);
                        p[0] += unit * s[0];
                        p[1] += unit * s[1];
                    }
                    node = plate->createNodeAtPoint(p.data());
                }
                ASSERT_NE(node, nullptr) << i << "," << j;
                const auto uv = m.uvOn(faceId, p);
                node->setParametricLocation(geometryOf(plate), uv[0], uv[1]);
                nodes.push_back(node);
            }
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                if (quads) {
                    INode* corners[4] = {node(at(i, j)), node(at(i + 1, j)), node(at(i + 1, j + 1)),
                                         node(at(i, j + 1))};
                    ASSERT_NE(plate->addQuad(corners, false), nullptr);
                } else {
                    INode* lower[3] = {node(at(i, j)), node(at(i + 1, j)), node(at(i + 1, j + 1))};
                    INode* upper[3] = {node(at(i, j)), node(at(i + 1, j + 1)), node(at(i, j + 1))};
                    ASSERT_NE(plate->addTria(lower, false), nullptr);
                    ASSERT_NE(plate->addTria(upper, false), nullptr);
                }
            }
    }

    // The regular hexagonal fan (ring on the face's vertices; node 0 the
    // centre).
    void buildHexagonalFan()
    {
        ASSERT_TRUE(build(Mesh::fanOfSix(true)));
        faceId = model.faces().front().id;
        plate = face(faceId);
    }

    // One face node (node 0, at (0.6, 0.6)) inside a ring of six vertex
    // nodes (0, 0), (1, 0), (3, -2), (3.2, -1.8), (1, 1), (0, 1): every fan
    // triangle runs counter-clockwise, but the mean of the ring,
    // (1.3667, -0.3), lies below the first ring side.
    void buildSpikedFan()
    {
        const std::vector<std::array<double, 2>> ring = {{0, 0}, {1, 0}, {3, -2}, {3.2, -1.8}, {1, 1}, {0, 1}};
        Mesh m;
        m.model = qorhost::ReferenceGeometry::planarPolygon(ring, 1);
        const int f = m.model.faces().front().id;
        m.addNode({0.6, 0.6, 0.0}, Mesh::On::Face, f, {f});
        for (size_t k = 0; k < ring.size(); ++k)
            m.addNode({ring[k][0], ring[k][1], 0.0}, Mesh::On::Vertex, m.model.vertices()[k].id, {f});
        for (int k = 0; k < 6; ++k)
            m.addTria(f, 0, 1 + k, 1 + (k + 1) % 6);
        ASSERT_TRUE(build(m));
        faceId = f;
        plate = face(faceId);
    }

    std::array<double, 2> uvOf(INode* n)
    {
        std::array<double, 2> uv{0.0, 0.0};
        EXPECT_TRUE(get2dLocation(n, plate, uv.data()));
        return uv;
    }
    void setUV(INode* n, const std::array<double, 2>& uv)
    {
        n->setParametricLocation(geometryOf(plate), uv[0], uv[1]);
    }
    // The mean (u,v) of nodes first .. last (indices).
    std::array<double, 2> meanUV(int first, int last)
    {
        std::array<double, 2> sum{0.0, 0.0};
        for (int k = first; k <= last; ++k) {
            const auto uv = uvOf(node(k));
            sum[0] += uv[0];
            sum[1] += uv[1];
        }
        return {sum[0] / (last - first + 1), sum[1] / (last - first + 1)};
    }

    struct Snapshot {
        std::vector<std::array<double, 2>> uv;
        std::vector<std::array<double, 3>> xyz;
    };
    Snapshot snapshot()
    {
        Snapshot s;
        for (INode* n : nodes) {
            s.uv.push_back(uvOf(n));
            s.xyz.push_back(n->queryCoordinates());
        }
        return s;
    }
    static double distance(const std::array<double, 2>& a, const std::array<double, 2>& b)
    {
        return std::hypot(a[0] - b[0], a[1] - b[1]);
    }
    void expectUnchanged(const Snapshot& before)
    {
        const Snapshot after = snapshot();
        for (size_t k = 0; k < nodes.size(); ++k) {
            EXPECT_EQ(after.uv[k], before.uv[k]) << "node " << k;
            EXPECT_EQ(after.xyz[k], before.xyz[k]) << "node " << k;
        }
    }

    // Standard output of a call (the Laplace passes print there).
    template <class F>
    static std::string stdoutOf(F&& call)
    {
        std::fflush(stdout);
        testing::internal::CaptureStdout();
        call();
        std::fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }

    int side = 0;
    int faceId = 0;
    IMeshFace* plate = nullptr;
    std::vector<std::array<double, 2>> gridUV;
};

#endif
