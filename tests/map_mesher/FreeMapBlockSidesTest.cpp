// Corners and sides of the free-map block procedure on a plain face: the
// corner vertices found at points, put in loop order, and the sides built
// between them, a side that turns through its arc marked curved.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CMeshGeomFactory.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ISuperMeshEdge.h"
#include "ReferenceFlatRun.h"
#include "qor/qor.h"
#include "qorFaceEntityLists.h"
#include "qorSurfaceFreeMapMesher.h"

namespace {

class FreeMapBlockSides : public ::testing::Test {
protected:
    void TearDown() override { stop(); }

    IMeshFace* start(double scale)
    {
        qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
        options.elementShape = 4;
        options.faceElementType = 4;
        options.defaultFaceSize = 0.25 * scale;
        m_pzRun = std::make_unique<qorhost::FlatRun>(qorhost::ReferenceGeometry::quarterAnnulus().scaled(scale), options);
        if (m_pzRun->init() != 0)
            return nullptr;
        m_bStarted = true;
        IMeshFace* face = CMeshGeomFactory::getInstance()->getMeshSurface(m_pzRun->faceIds().front(), 0, 0);
        if (face == nullptr || qorFaceLists::loops(face).size() != 1)
            return nullptr;
        IMeshLoop* loop = qorFaceLists::loops(face).front();
        const int n = loop->queryNumEdges();
        m_zEdges.assign(static_cast<size_t>(std::max(n, 0)), nullptr);
        m_zSenses.assign(m_zEdges.size(), 1);
        if (n != 4 || loop->getEdgesAndSenses(m_zEdges.data(), m_zSenses.data()) != n)
            return nullptr;
        m_zStarts.clear();
        for (size_t i = 0; i < m_zEdges.size(); ++i)
            m_zStarts.push_back(m_zEdges[i]->queryFirstVertex(m_zSenses[i]));
        return face;
    }

    void stop()
    {
        if (m_bStarted)
            qorEnd();
        m_bStarted = false;
        m_pzRun.reset();
    }

    static std::array<double, 3> sidesPointOf(IMeshVertex* vertex)
    {
        std::array<double, 3> p{};
        if (INode* node = vertex->queryNode())
            node->queryCoordinates(p.data());
        else
            vertex->queryCoordinates(p.data());
        return p;
    }

    std::unique_ptr<qorhost::FlatRun> m_pzRun;
    bool m_bStarted = false;
    std::vector<IMeshEdge*> m_zEdges;
    std::vector<int> m_zSenses;
    std::vector<IMeshVertex*> m_zStarts;
};

// Four corners given against the loop's turn come back in loop order with
// the first kept; three given in order stand; a missing or foreign corner
// fails.
TEST_F(FreeMapBlockSides, CornersArePutInLoopOrder)
{
    ASSERT_NE(start(1.0), nullptr);
    IMeshVertex* reversed[4] = {m_zStarts[0], m_zStarts[3], m_zStarts[2], m_zStarts[1]};
    EXPECT_EQ(qorSurfaceFreeMapMesher::orderCorners(4, m_zStarts.data(), reversed), 1);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(reversed[k], m_zStarts[static_cast<size_t>(k)]);
    IMeshVertex* three[4] = {m_zStarts[1], m_zStarts[2], m_zStarts[3], nullptr};
    EXPECT_EQ(qorSurfaceFreeMapMesher::orderCorners(4, m_zStarts.data(), three), 0);
    EXPECT_EQ(three[0], m_zStarts[1]);
    IMeshVertex* missing[4] = {m_zStarts[0], m_zStarts[1], nullptr, nullptr};
    EXPECT_EQ(qorSurfaceFreeMapMesher::orderCorners(4, m_zStarts.data(), missing), -1);
    IMeshVertex* foreign[4] = {nullptr, m_zStarts[1], m_zStarts[2], m_zStarts[3]};
    EXPECT_EQ(qorSurfaceFreeMapMesher::orderCorners(4, m_zStarts.data(), foreign), -1);
    // Nothing to order on a loop of one use.
    EXPECT_EQ(qorSurfaceFreeMapMesher::orderCorners(1, m_zStarts.data(), foreign), 0);
}

// The vertex at each point, at every scale (a point off a vertex by a
// billionth of the face's size still finds it); a point far from every
// vertex gives 17; a vertex is taken once.
TEST_F(FreeMapBlockSides, CornerVerticesAreFoundAtTheirPoints)
{
    for (double scale : {1e-6, 1.0, 1e6}) {
        SCOPED_TRACE(scale);
        IMeshFace* face = start(scale);
        ASSERT_NE(face, nullptr);
        double points[12];
        for (int k = 0; k < 4; ++k) {
            const std::array<double, 3> p = sidesPointOf(m_zStarts[static_cast<size_t>(3 - k)]);
            for (int d = 0; d < 3; ++d)
                points[3 * k + d] = p[static_cast<size_t>(d)] + (d == 0 ? 1e-9 * scale : 0.0);
        }
        IMeshVertex* found[4] = {nullptr, nullptr, nullptr, nullptr};
        ASSERT_EQ(qorSurfaceFreeMapMesher::matchCornerVertices(4, points, face, nullptr, found), 0);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(found[k], m_zStarts[static_cast<size_t>(3 - k)]);
        // The same point twice: its vertex is taken by the first.
        double twice[6] = {points[0], points[1], points[2], points[0], points[1], points[2]};
        EXPECT_EQ(qorSurfaceFreeMapMesher::matchCornerVertices(2, twice, face, nullptr, found), 17);
        double far[3] = {points[0] + 100.0 * scale, points[1], points[2]};
        EXPECT_EQ(qorSurfaceFreeMapMesher::matchCornerVertices(1, far, face, nullptr, found), 17);
        EXPECT_EQ(qorSurfaceFreeMapMesher::matchCornerVertices(0, far, face, nullptr, found), 17);
        const double bad[3] = {NAN, 0.0, 0.0};
        EXPECT_EQ(qorSurfaceFreeMapMesher::matchCornerVertices(1, bad, face, nullptr, found), 17);
        stop();
    }
}

// The four sides over the quarter annulus's loop: each side one edge, from
// its corner to the next; the arcs marked curved, the straight sides not.
TEST_F(FreeMapBlockSides, SidesRunBetweenTheCornersAndArcsAreCurved)
{
    for (double scale : {1e-6, 1.0, 1e6}) {
        SCOPED_TRACE(scale);
        IMeshFace* face = start(scale);
        ASSERT_NE(face, nullptr);
        IMeshVertex* corners[4] = {m_zStarts[0], m_zStarts[1], m_zStarts[2], m_zStarts[3]};
        ASSERT_EQ(qorSurfaceFreeMapMesher::createSides(face, corners, 4), 0);
        ISuperMeshEdge* sides[4] = {nullptr, nullptr, nullptr, nullptr};
        ASSERT_EQ(face->getMapSides(sides), 4);
        int curved = 0;
        for (int k = 0; k < 4; ++k) {
            ASSERT_NE(sides[k], nullptr);
            IMeshEdge* edges[2] = {nullptr, nullptr};
            ASSERT_EQ(sides[k]->queryNumEdges(), 1);
            sides[k]->getEdges(edges);
            EXPECT_EQ(edges[0], m_zEdges[static_cast<size_t>(k)]);
            const std::array<double, 3> a = sidesPointOf(m_zStarts[static_cast<size_t>(k)]);
            const std::array<double, 3> b = sidesPointOf(m_zStarts[static_cast<size_t>((k + 1) % 4)]);
            const double chord = std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
            const bool arc = sides[k]->queryLength() > 1.01 * chord;
            EXPECT_EQ(sides[k]->isCurved(), arc) << k;
            curved += arc ? 1 : 0;
        }
        EXPECT_EQ(curved, 2);
        face->resetMapSides();
        // A corner off the loop, or a missing one, makes no sides.
        IMeshVertex* broken[4] = {m_zStarts[0], m_zStarts[1], nullptr, m_zStarts[3]};
        EXPECT_NE(qorSurfaceFreeMapMesher::createSides(face, broken, 4), 0);
        EXPECT_FALSE(face->hasMapSides());
        stop();
    }
}

struct SidesLoopCase {
    const char* name;
    std::vector<std::array<double, 2>> points;
    int expected;
    std::vector<int> corners;
};

// The loop mapping solve over plain loops: a loop turning 90, 90, 170, 90,
// 90 gives its four right angles; a triangle three; six corners in the
// window or fewer than three give none; a repeated point is one point; at
// every scale.
TEST(FreeMapBlockSidesSolve, CornersWithinTheWindowAreFound)
{
    const SidesLoopCase cases[] = {
        {"pentagon 90 90 170 90 90", {{{0, 0}}, {{2, 0}}, {{2, 1}}, {{1, 1.0875}}, {{0, 1}}}, 4, {0, 1, 2, 4}},
        {"triangle", {{{0, 0}}, {{1, 0}}, {{0, 1}}}, 3, {0, 1, 2}},
        {"square with a repeated point", {{{0, 0}}, {{1, 0}}, {{1, 0}}, {{1, 1}}, {{0, 1}}}, 4, {0, 1, 3, 4}},
        {"hexagon", {{{2, 0}}, {{1, 1.7320508}}, {{-1, 1.7320508}}, {{-2, 0}}, {{-1, -1.7320508}}, {{1, -1.7320508}}},
         0, {}},
        {"straight run of two", {{{0, 0}}, {{1, 0}}}, 0, {}},
    };
    const double limits[2] = {35.0, 145.0};
    for (const SidesLoopCase& c : cases)
        for (double scale : {1e-6, 1.0, 1e6}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(scale));
            std::vector<double> u, v;
            for (const std::array<double, 2>& p : c.points) {
                u.push_back(p[0] * scale);
                v.push_back(p[1] * scale);
            }
            int corners[4] = {-1, -1, -1, -1};
            const int got = qorSurfaceFreeMapMesher::solveLoopMappingSystem(static_cast<int>(u.size()), u.data(),
                                                                             v.data(), limits, corners);
            EXPECT_EQ(got, c.expected);
            for (size_t k = 0; k < c.corners.size() && got == c.expected; ++k)
                EXPECT_EQ(corners[k], c.corners[k]);
        }
    double u[4] = {0.0, 1.0, NAN, 0.0}, v[4] = {0.0, 0.0, 1.0, 1.0};
    int corners[4];
    EXPECT_EQ(qorSurfaceFreeMapMesher::solveLoopMappingSystem(4, u, v, limits, corners), 0);
}

}  // namespace
