// A repair volume whose wall is missing, swept through the flat interface:
// the volume repair closes the hole with a four-sided repair face, and the
// map mesher meshes it in three dimensions as a transfinite grid before the
// other walls.  The reference box (2 x 3 x 4) is handed over without its
// wall x = 2 (306).  Beside it the roads that must fail cleanly: the split
// walls between two cylinders, a box with no walls, sides that disagree.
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
#include "ReferenceMeshAttributes.h"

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

    void start(double scale, double size = 0.5) { start(qorhost::ReferenceGeometry::boxVolume().scaled(scale), scale, size); }
    // `container`: the host registers its facet container, through which
    // a repair face without a surface of its own is flattened.
    void start(const qorhost::ReferenceGeometry& model, double scale, double size = 0.5, bool container = true)
    {
        stop();
        m_dScale = scale;
        m_zBox = model;
        qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
        options.elementShape = 4;
        options.faceElementType = 4;
        options.mesherOption = 3;
        options.defaultFaceSize = size * scale;
        m_pzRun = std::make_unique<qorhost::FlatRun>(m_zBox, options);
        m_zAttributes.install(m_pzRun->host());
        TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(container ? &m_zContainer : nullptr);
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
        std::vector<int> walls;
        for (int id : {303, 304, 305, 306})
            if (id != omitted)
                walls.push_back(id);
        return sweep(301, 302, walls, nullptr);
    }
    int sweep(int source, int target, std::vector<int> walls, QOR_TzFaceDependency* dependency)
    {
        m_aiWalls = std::move(walls);
        return qorHexSweepRepairVolume(kVolume, 1, &source, static_cast<int>(m_aiWalls.size()), m_aiWalls.data(),
                                       &target, dependency);
    }

    int reports(int code) const
    {
        int n = 0;
        for (const qorhost::HostErrorReport& r : m_pzRun->host().errorHandler.fatalErrors)
            n += r.code == code ? 1 : 0;
        return n;
    }

    // The host id of the edge from a to b (box units), or 0.
    int edgeBetween(const RwtPoint& a, const RwtPoint& b) const
    {
        const auto near = [this](const RwtPoint& p, const RwtPoint& q) {
            return std::abs(p[0] * m_dScale - q[0]) < 1e-9 * m_dScale &&
                   std::abs(p[1] * m_dScale - q[1]) < 1e-9 * m_dScale && std::abs(p[2] * m_dScale - q[2]) < 1e-9 * m_dScale;
        };
        for (const qorhost::ReferenceGeometry::Edge& e : m_zBox.edges()) {
            const RwtPoint& p = m_zBox.vertex(e.v[0])->p;
            const RwtPoint& q = m_zBox.vertex(e.v[1])->p;
            if ((near(a, p) && near(b, q)) || (near(a, q) && near(b, p)))
                return e.id;
        }
        return 0;
    }

    // Every quadrilateral of the face is a face of exactly one hexahedron
    // of the volume.
    void expectClosedByHexahedra(int id)
    {
        const int n = qorQueryNumVolumeElements(kVolume);
        std::vector<int> ids(static_cast<size_t>(std::max(n, 0)) + 1), counts(ids.size()), rows(20 * ids.size());
        ASSERT_EQ(qorQueryVolumeElements(kVolume, ids.data(), counts.data(), rows.data()), n);
        static const int kSides[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                         {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
        std::map<std::array<int, 4>, int> sides;
        for (int e = 0; e < n; ++e) {
            ASSERT_EQ(counts[static_cast<size_t>(e)], 8);
            for (const auto& f : kSides) {
                std::array<int, 4> key{};
                for (int k = 0; k < 4; ++k)
                    key[static_cast<size_t>(k)] = rows[static_cast<size_t>(20 * e + f[k])];
                std::sort(key.begin(), key.end());
                ++sides[key];
            }
        }
        for (const std::vector<int>& quad : rwtReadFace(id).elements) {
            std::array<int, 4> key{};
            std::copy(quad.begin(), quad.begin() + 4, key.begin());
            std::sort(key.begin(), key.end());
            const auto it = sides.find(key);
            EXPECT_TRUE(it != sides.end() && it->second == 1);
        }
    }

    // The volume's node list, as a host reads it to place the hexahedra:
    // the source's nodes once a layer and once more (boundary nodes of
    // the faces included), every element node in it, no node unused.
    void expectVolumeNodesAreTheElementNodes(int sourceNodes, int layers)
    {
        const int m = qorQueryNumVolumeNodes(kVolume);
        EXPECT_EQ(m, sourceNodes * (layers + 1));
        std::vector<int> nodeIds(static_cast<size_t>(std::max(m, 0)) + 1);
        std::vector<double> xyz(3 * nodeIds.size());
        ASSERT_EQ(qorQueryVolumeNodes(kVolume, nodeIds.data(), xyz.data()), m);
        const std::set<int> listed(nodeIds.begin(), nodeIds.begin() + m);
        EXPECT_EQ(static_cast<int>(listed.size()), m);
        const int n = qorQueryNumVolumeElements(kVolume);
        std::vector<int> ids(static_cast<size_t>(std::max(n, 0)) + 1), counts(ids.size()), rows(20 * ids.size());
        ASSERT_EQ(qorQueryVolumeElements(kVolume, ids.data(), counts.data(), rows.data()), n);
        std::set<int> used;
        for (int e = 0; e < n; ++e)
            used.insert(rows.begin() + 20 * e, rows.begin() + 20 * e + counts[static_cast<size_t>(e)]);
        EXPECT_TRUE(used == listed) << used.size() << " element nodes, " << listed.size() << " listed";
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
            // Every corner of every quadrilateral turns with the first one.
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
        if (area > 0.0) {
            EXPECT_NEAR(sum / area, 1.0, 1e-9);
        }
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
        for (const auto& [node, count] : uses) {
            if (count == 4) {
                EXPECT_FALSE(neighbours.count(node)) << node;
            }
        }
    }

    double m_dScale = 1.0;
    qorhost::ReferenceGeometry m_zBox;
    std::unique_ptr<qorhost::FlatRun> m_pzRun;
    TYX::PolyContainer::EigenPolyContainerAccess m_zContainer;
    qorhost::ReferenceMeshAttributes m_zAttributes;
    std::vector<int> m_aiWalls;
};

// The hole of wall x = 2 (3 x 4) is closed by one repair face, a sweep wall
// that the map mesher could map: it gets the 6 x 8 grid its edges carry at
// size 0.5 (mesh origin 5), and the volume sweeps into 24 x 8 hexahedra
// that close on it.  (On a plane the common pipeline would give the same
// grid; the leaning wall below tells the two apart.)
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
        expectClosedByHexahedra(wall->queryAppId());
        expectVolumeNodesAreTheElementNodes(qorQueryNumFaceNodes(301), 8);
        EXPECT_EQ(fatalReports(), 0);
        stop();
    }
}

// The step acts on repair faces only: handed over by the host, the wall
// x = 2 is no repair face and the common pipeline maps it (the same 6 x 8
// grid), no repair face is made; left out, the host's face keeps no mesh
// and the repair face takes the grid.
TEST_F(HexSweepRepairWall, OnlyAMissingWallTakesTheTransfiniteStep)
{
    start(1.0);
    ASSERT_EQ(sweep(0), 0);
    EXPECT_TRUE(repairFaces().empty());
    expectTransfiniteGrid(kMissingWall, 6, 8, 12.0, {301, 302, 303, 304});
    EXPECT_EQ(qorQueryNumVolumeElements(kVolume), 24 * 8);
    expectVolumeNodesAreTheElementNodes(35, 8);

    start(1.0);
    ASSERT_EQ(sweep(kMissingWall), 0);
    ASSERT_EQ(repairFaces().size(), 1u);
    EXPECT_EQ(qorQueryNumFaceElements(kMissingWall), 0);
    EXPECT_EQ(qorQueryNumFaceElements(repairFaces()[0]->queryAppId()), 48);
    expectVolumeNodesAreTheElementNodes(35, 8);
}

// The repair face closing the hole has no surface of its own: it is
// flattened over the host's facet container.  A host that registers none
// is told so (14, failed to flatten, on the repair face, then 107) and
// gets no hexahedra; with the container the same request sweeps.
TEST_F(HexSweepRepairWall, WithoutTheHostsFacetContainerTheHoleIsNotClosedAndTheRequestFails)
{
    for (const bool container : {false, true}) {
        SCOPED_TRACE(container);
        start(qorhost::ReferenceGeometry::boxVolume(), 1.0, 0.5, container);
        const int code = sweep(kMissingWall);
        const std::vector<IMeshFace*> repaired = repairFaces();
        ASSERT_EQ(repaired.size(), 1u);
        const int wall = repaired[0]->queryAppId();
        if (container) {
            EXPECT_EQ(code, 0);
            EXPECT_EQ(qorQueryNumVolumeElements(kVolume), 24 * 8);
            EXPECT_EQ(fatalReports(), 0);
            continue;
        }
        EXPECT_EQ(code, 107);
        EXPECT_EQ(qorQueryNumVolumeElements(kVolume), 0);
        EXPECT_EQ(qorQueryNumFaceElements(wall), 0);
        EXPECT_EQ(qorQueryNumFaceElements(302), 0);
        int flatten = 0, failed = 0;
        for (const qorhost::HostErrorReport& r : m_pzRun->host().errorHandler.fatalErrors) {
            flatten += r.code == 14 && r.entityId == wall ? 1 : 0;
            failed += r.code == 107 && r.entityId == wall ? 1 : 0;
        }
        EXPECT_EQ(flatten, 1);
        EXPECT_EQ(failed, 1);
    }
}

// A missing wall whose corners are not in one plane: the transfinite grid
// lies on the surface its four sides span, every inner node on the
// bilinear patch x = 2 + lean (1 - y / 3)(z / 4), not on the flat
// triangles that close the hole (without the step the inner nodes lie up
// to 0.004 off it).  At any scale.
TEST_F(HexSweepRepairWall, ALeaningMissingWallIsMappedOntoTheSurfaceItsSidesSpan)
{
    constexpr double kLean = 0.2;
    for (double scale : {1.0, 1e-6, 1e6}) {
        SCOPED_TRACE(scale);
        start(qorhost::ReferenceGeometry::leaningBoxWithoutWall(kLean).scaled(scale), scale);
        ASSERT_EQ(sweep(kMissingWall), 0);
        const std::vector<IMeshFace*> repaired = repairFaces();
        ASSERT_EQ(repaired.size(), 1u);
        const int id = repaired[0]->queryAppId();
        EXPECT_EQ(repaired[0]->queryMesherUsed(), 5);
        expectTransfiniteGrid(id, 6, 8, 0.0, {301, 302, 303, 304});
        const RwtFaceMesh mesh = rwtReadFace(id);
        std::map<int, int> uses;
        for (const std::vector<int>& quad : mesh.elements)
            for (int node : quad)
                ++uses[node];
        int inner = 0;
        for (const auto& [node, p] : mesh.nodes) {
            const double y = p[1] / scale, z = p[2] / scale;
            EXPECT_NEAR(p[0] / scale, 2.0 + kLean * (1.0 - y / 3.0) * (z / 4.0), 1e-12) << node;
            inner += uses[node] == 4 ? 1 : 0;
        }
        EXPECT_EQ(inner, 35);
        EXPECT_EQ(qorQueryNumVolumeElements(kVolume), 24 * 8);
        expectClosedByHexahedra(id);
        EXPECT_EQ(fatalReports(), 0);
        stop();
    }
}

// The two sides of the hole that run from source to target carry host
// counts 3 and 5: the layer counts disagree, the request fails with 225
// after reporting 226, and no face but the source keeps a mesh, no
// hexahedron is made.
TEST_F(HexSweepRepairWall, SidesAlongTheSweepWithDifferentCountsAreRefused)
{
    for (double scale : {1.0, 1e-6, 1e6}) {
        SCOPED_TRACE(scale);
        m_zAttributes = {};
        m_dScale = scale;
        m_zBox = qorhost::ReferenceGeometry::boxVolume().scaled(scale);
        const int front = edgeBetween({2, 0, 0}, {2, 0, 4});
        const int back = edgeBetween({2, 3, 0}, {2, 3, 4});
        ASSERT_TRUE(front > 0 && back > 0);
        m_zAttributes.edgeMeshControls[front] = {3, 3.0, {0.0, 0.0, 1.0}};
        m_zAttributes.edgeMeshControls[back] = {3, 5.0, {0.0, 0.0, 1.0}};
        start(m_zBox, scale);
        EXPECT_EQ(sweep(kMissingWall), 225);
        EXPECT_EQ(reports(226), 1);
        EXPECT_EQ(qorQueryNumVolumeElements(kVolume), 0);
        EXPECT_GT(qorQueryNumFaceElements(301), 0);
        for (int id : {302, 303, 304, 305})
            EXPECT_EQ(qorQueryNumFaceElements(id), 0) << id;
        for (IMeshFace* face : repairFaces())
            EXPECT_FALSE(face->isMeshed()) << face->queryAppId();
        stop();
    }
}

// Two cylinders, the tube's inner side 303 (the source) and its outer side
// 302 (the target), with the face dependency pairing their bottom rims,
// seams and top rims, and no wall: the volume repair builds the split
// walls between the rims, one for the rims before the seam's second use and
// one after it.  They are annuli (two loops), not four-sided faces, and
// with no edge along the sweep between them the request fails with 209
// before any wall is mapped: no hexahedron, the split walls without a
// mesh, no copy left on the target, the source sound.  Without the seam
// pair the dependency is refused first: 205 after 271, and the target
// keeps no mesh.
class HexSweepSplitWalls : public HexSweepRepairWall {
protected:
    void startTube(double scale)
    {
        m_zAttributes = {};
        start(qorhost::ReferenceGeometry::tubeVolume(1.0, 2.0, 2.0, 24, 4, 4).scaled(scale), scale);
    }
    // The bottom rim, the seam and the top rim of a side.
    std::array<int, 3> rims(int face) const
    {
        std::array<int, 3> out{};
        for (int id : m_zBox.face(face)->loops.front().edges) {
            const qorhost::ReferenceGeometry::Edge* e = m_zBox.edge(id);
            if (!e->arc)
                out[1] = id;
            else
                out[m_zBox.node(e->nodes.front())->at(2) < 0.5 * 2.0 * m_dScale ? 0 : 2] = id;
        }
        return out;
    }
    int sweepTube(bool withSeam)
    {
        const std::array<int, 3> inner = rims(303), outer = rims(302);
        m_aiMaster.clear();
        m_aiTarget.clear();
        for (int k = 0; k < 3; ++k)
            if (k != 1 || withSeam) {
                m_aiMaster.push_back(inner[static_cast<size_t>(k)]);
                m_aiTarget.push_back(outer[static_cast<size_t>(k)]);
            }
        m_aiSenses.assign(m_aiMaster.size(), 1);
        QOR_TzFaceDependency dependency{};
        dependency.iMasterFaceId = 303;
        dependency.iTargetFaceId = 302;
        dependency.iNumEdgePairs = static_cast<int32_t>(m_aiMaster.size());
        dependency.piMasterEdgeIds = m_aiMaster.data();
        dependency.piMasterEdgeSenses = m_aiSenses.data();
        dependency.piTargetEdgeIds = m_aiTarget.data();
        dependency.piTargetEdgeSenses = m_aiSenses.data();
        dependency.bMappingMode = true;
        dependency.iCsysKind = 3;
        return sweep(303, 302, {}, &dependency);
    }
    // Quadrilaterals wound one way on the cylinder of `radius` about z.
    void expectSoundSide(int id, double radius)
    {
        SCOPED_TRACE(id);
        const RwtFaceMesh mesh = rwtReadFace(id);
        ASSERT_FALSE(mesh.elements.empty());
        int outward = 0;
        for (const std::vector<int>& element : mesh.elements) {
            ASSERT_GE(element.size(), 3u);
            for (int node : element)
                ASSERT_TRUE(mesh.nodes.count(node)) << node;
            const RwtPoint& a = mesh.nodes.at(element[0]);
            const RwtPoint normal = rwtCross(rwtMinus(mesh.nodes.at(element[1]), a),
                                             rwtMinus(mesh.nodes.at(element.back()), a));
            const double size = std::sqrt(rwtDot(normal, normal));
            EXPECT_GT(size, 1e-6 * m_dScale * m_dScale);
            outward += rwtDot(normal, {a[0], a[1], 0.0}) > 0.0 ? 1 : 0;
        }
        EXPECT_TRUE(outward == 0 || outward == static_cast<int>(mesh.elements.size())) << outward;
        for (const auto& [node, p] : mesh.nodes)
            EXPECT_NEAR(std::hypot(p[0], p[1]) / (radius * m_dScale), 1.0, 0.02) << node;
    }
    std::vector<int32_t> m_aiMaster, m_aiTarget, m_aiSenses;
};

TEST_F(HexSweepSplitWalls, TheSplitWallsOfTwoCylindersAreAnnuliThatCannotBeSwept)
{
    for (double scale : {1.0, 1e-6, 1e6}) {
        SCOPED_TRACE(scale);
        startTube(scale);
        EXPECT_EQ(sweepTube(true), 209);
        EXPECT_EQ(reports(209), 1);
        EXPECT_EQ(qorQueryNumVolumeElements(kVolume), 0);
        const std::vector<IMeshFace*> walls = repairFaces();
        ASSERT_EQ(walls.size(), 2u);
        for (IMeshFace* wall : walls) {
            EXPECT_EQ(wall->queryNumLoops(), 2) << wall->queryAppId();
            EXPECT_NE(wall->queryWallState(), 0);
            EXPECT_FALSE(wall->isMeshed());
            EXPECT_EQ(qorQueryNumFaceElements(wall->queryAppId()), 0);
        }
        // The copy the request made on the target is not handed back.
        EXPECT_EQ(qorQueryNumFaceElements(302), 0);
        EXPECT_EQ(qorQueryNumFaceInteriorNodes(302), 0);
        expectSoundSide(303, 1.0);
        stop();
    }
}

TEST_F(HexSweepSplitWalls, ADependencyWithoutTheSeamPairIsRefused)
{
    for (double scale : {1.0, 1e-6, 1e6}) {
        SCOPED_TRACE(scale);
        startTube(scale);
        EXPECT_EQ(sweepTube(false), 205);
        EXPECT_EQ(reports(271), 1);
        EXPECT_EQ(qorQueryNumVolumeElements(kVolume), 0);
        EXPECT_TRUE(repairFaces().empty());
        EXPECT_EQ(qorQueryNumFaceElements(302), 0);
        expectSoundSide(303, 1.0);
        stop();
    }
}

// A box handed over as its source and target alone (planar, no seam): no
// split walls; the wall the repair builds around the source loop is no
// four-sided face, and the request fails with 209, nothing swept.
TEST_F(HexSweepRepairWall, ASourceAndTargetWithoutWallsAreNotSwept)
{
    for (double scale : {1.0, 1e-6, 1e6}) {
        SCOPED_TRACE(scale);
        start(scale);
        EXPECT_EQ(sweep(301, 302, {}, nullptr), 209);
        EXPECT_EQ(qorQueryNumVolumeElements(kVolume), 0);
        EXPECT_EQ(qorQueryNumFaceElements(302), 0);
        for (IMeshFace* face : repairFaces())
            EXPECT_FALSE(face->isMeshed()) << face->queryAppId();
        stop();
    }
}

}  // namespace
