// A repair volume whose wall is missing, swept through the flat interface:
// the volume repair closes the hole with a four-sided repair face, and the
// map mesher meshes it in three dimensions as a transfinite grid before the
// other walls.  The reference box (2 x 3 x 4) is handed over without its
// wall x = 2 (306).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "CAppWorkSpace.h"
#include "IMeshFace.h"
#include "IMeshVolume.h"
#include "PolyContainerEigen.h"
#include "ReferenceFlatRun.h"
#include "qor/qor.h"
#include "qor/qor_driver.h"

namespace {

using RwtPoint = std::array<double, 3>;

RwtPoint rwtMinus(const RwtPoint& a, const RwtPoint& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
RwtPoint rwtCross(const RwtPoint& a, const RwtPoint& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double rwtDot(const RwtPoint& a, const RwtPoint& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// What the flat queries give back for one face: its nodes by id and its
// elements' node ids.
struct RwtFaceMesh {
    std::map<int, RwtPoint> nodes;
    std::vector<std::vector<int>> elements;
    int interior = 0;
};

RwtFaceMesh rwtReadFace(int id)
{
    RwtFaceMesh mesh;
    const int k = qorQueryNumFaceNodes(id);
    std::vector<int> ids(static_cast<size_t>(std::max(k, 0)) + 1);
    std::vector<double> xyz(3 * ids.size()), uv(2 * ids.size());
    const int got = k > 0 ? qorQueryFaceNodes(id, ids.data(), xyz.data(), uv.data()) : 0;
    for (int i = 0; i < got; ++i)
        mesh.nodes[ids[static_cast<size_t>(i)]] = {xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]};
    const int n = qorQueryNumFaceElements(id);
    std::vector<int> eids(static_cast<size_t>(std::max(n, 0)) + 1), counts(eids.size()), rows(8 * eids.size());
    const int m = n > 0 ? qorQueryFaceElements(id, eids.data(), counts.data(), rows.data()) : 0;
    for (int e = 0; e < m; ++e)
        mesh.elements.emplace_back(rows.begin() + 8 * e, rows.begin() + 8 * e + counts[static_cast<size_t>(e)]);
    mesh.interior = qorQueryNumFaceInteriorNodes(id);
    return mesh;
}

class HexSweepRepairWall : public ::testing::Test {
protected:
    static constexpr int kVolume = 901;
    static constexpr int kMissingWall = 306;

    void TearDown() override { stop(); }

    void start(double scale, double size = 0.5)
    {
        stop();
        m_dScale = scale;
        m_zBox = qorhost::ReferenceGeometry::boxVolume().scaled(scale);
        qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
        options.elementShape = 4;
        options.faceElementType = 4;
        options.mesherOption = 3;
        options.defaultFaceSize = size * scale;
        m_pzRun = std::make_unique<qorhost::FlatRun>(m_zBox, options);
        TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(&m_zContainer);
        ASSERT_EQ(m_pzRun->init(), 0);
    }
    void stop()
    {
        if (!m_pzRun)
            return;
        TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(nullptr);
        qorEnd();
        m_pzRun.reset();
    }

    // Source 301, target 302 and the walls 303 to 306 but `omitted`.
    int sweep(int omitted)
    {
        m_aiWalls.clear();
        for (int id : {303, 304, 305, 306})
            if (id != omitted)
                m_aiWalls.push_back(id);
        int source = 301, target = 302;
        return qorHexSweepRepairVolume(kVolume, 1, &source, static_cast<int>(m_aiWalls.size()), m_aiWalls.data(),
                                       &target, nullptr);
    }

    // The repair faces the volume holds.
    std::vector<IMeshFace*> repairFaces() const
    {
        std::vector<IMeshFace*> out;
        if (IMeshVolume* volume = CAppWorkSpace::getInstance()->findMeshVolume(kVolume))
            for (IMeshFace* face : volume->getFaceVector())
                if (face != nullptr && face->isRepairFace())
                    out.push_back(face);
        return out;
    }

    int fatalReports() const { return static_cast<int>(m_pzRun->host().errorHandler.fatalErrors.size()); }

    // The face's mesh is an m x n grid of quadrilaterals on (m + 1)(n + 1)
    // nodes, every inner node in four of them, every quadrilateral turning
    // the same way with a positive area, the areas summing to `area`; its
    // boundary nodes are the nodes of the faces around it.
    void expectTransfiniteGrid(int id, int m, int n, double area, const std::vector<int>& around)
    {
        SCOPED_TRACE(id);
        const RwtFaceMesh mesh = rwtReadFace(id);
        ASSERT_EQ(static_cast<int>(mesh.elements.size()), m * n);
        EXPECT_EQ(static_cast<int>(mesh.nodes.size()), (m + 1) * (n + 1));
        EXPECT_EQ(mesh.interior, (m - 1) * (n - 1));
        std::map<int, int> uses;
        double sum = 0.0;
        RwtPoint first{};
        for (const std::vector<int>& quad : mesh.elements) {
            ASSERT_EQ(quad.size(), 4u);
            std::array<RwtPoint, 4> p;
            for (int k = 0; k < 4; ++k) {
                ++uses[quad[static_cast<size_t>(k)]];
                p[static_cast<size_t>(k)] = mesh.nodes.at(quad[static_cast<size_t>(k)]);
            }
            // Both triangles of either diagonal turn with the first quad.
            for (int k = 0; k < 4; ++k) {
                const RwtPoint& a = p[static_cast<size_t>(k)];
                const RwtPoint normal = rwtCross(rwtMinus(p[static_cast<size_t>((k + 1) % 4)], a),
                                                 rwtMinus(p[static_cast<size_t>((k + 3) % 4)], a));
                if (first == RwtPoint{})
                    first = normal;
                EXPECT_GT(rwtDot(normal, first), 0.0);
            }
            sum += 0.5 * std::sqrt(rwtDot(rwtCross(rwtMinus(p[2], p[0]), rwtMinus(p[3], p[1])),
                                          rwtCross(rwtMinus(p[2], p[0]), rwtMinus(p[3], p[1]))));
        }
        EXPECT_NEAR(sum / area, 1.0, 1e-9);
        std::set<int> boundary;
        for (const auto& [node, count] : uses) {
            EXPECT_TRUE(count == 1 || count == 2 || count == 4) << node;
            if (count < 4)
                boundary.insert(node);
        }
        EXPECT_EQ(static_cast<int>(boundary.size()), 2 * (m + n));
        std::set<int> neighbours;
        for (int other : around)
            for (const auto& [node, p] : rwtReadFace(other).nodes)
                neighbours.insert(node);
        for (int node : boundary)
            EXPECT_TRUE(neighbours.count(node)) << node;
        for (const auto& [node, count] : uses)
            if (count == 4)
                EXPECT_FALSE(neighbours.count(node)) << node;
    }

    double m_dScale = 1.0;
    qorhost::ReferenceGeometry m_zBox;
    std::unique_ptr<qorhost::FlatRun> m_pzRun;
    TYX::PolyContainer::EigenPolyContainerAccess m_zContainer;
    std::vector<int> m_aiWalls;
};

// The hole of wall x = 2 (3 x 4) is closed by one repair face, a sweep wall
// that the map mesher could map: it gets the 6 x 8 grid its edges carry at
// size 0.5, made by the transfinite step (mesh origin 5), and the volume
// sweeps into 24 x 8 hexahedra.
TEST_F(HexSweepRepairWall, AMissingWallBecomesATransfiniteGridAtAnyScale)
{
    for (double scale : {1.0, 1e-6, 1e6}) {
        SCOPED_TRACE(scale);
        start(scale);
        ASSERT_EQ(sweep(kMissingWall), 0);
        const std::vector<IMeshFace*> repaired = repairFaces();
        ASSERT_EQ(repaired.size(), 1u);
        IMeshFace* wall = repaired[0];
        EXPECT_NE(wall->queryWallState(), 0);
        EXPECT_EQ(wall->queryMeshType(), 4);
        EXPECT_EQ(wall->queryMesherUsed(), 5);
        EXPECT_EQ(wall->queryMeshState(), 0);
        EXPECT_EQ(qorQueryNumFaceElements(kMissingWall), 0);
        expectTransfiniteGrid(wall->queryAppId(), 6, 8, 12.0 * scale * scale, {301, 302, 303, 304});
        EXPECT_EQ(qorQueryNumFaceElements(301), 24);
        EXPECT_EQ(qorQueryNumVolumeElements(kVolume), 24 * 8);
        EXPECT_EQ(fatalReports(), 0);
        stop();
    }
}

}  // namespace
