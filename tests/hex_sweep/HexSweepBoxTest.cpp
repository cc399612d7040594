// The hex sweep through the flat interface on the reference box (2 x 3 x 4):
// the bottom (301) swept to the top (302) through the four walls.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <cmath>
#include <map>
#include <set>
#include <memory>
#include <vector>

#include "CMeshGeomFactory.h"
#include "CQorUnvWrite.h"
#include "IMeshFace.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "INodeLine.h"
#include "qorMeshToolFactory.h"
#include "qorMirloHexSweepMesher.h"
#include "qorSweepErrorTypes.h"
#include "ReferenceFlatRun.h"
#include "SweptBoxes.h"
#include "qor/qor.h"

namespace {

using Point = std::array<double, 3>;

Point minus(const Point& a, const Point& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

double triple(const Point& a, const Point& b, const Point& c)
{
    return a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
           a[2] * (b[0] * c[1] - b[1] * c[0]);
}

struct SweptMesh {
    std::vector<std::array<int, 8>> hexes;
    // Prisms over the source's triangles (bottom 0-2, top 3-5).
    std::vector<std::array<int, 6>> wedges;
    std::map<int, Point> nodes;
};

// The corner Jacobians of a hexahedron (bottom 0-3, top 4-7): the three
// edges at each corner, in the right-handed order of the bottom face.
double smallestCornerJacobian(const SweptMesh& mesh, const std::array<int, 8>& hex)
{
    static const int kCorner[8][3] = {{1, 3, 4}, {2, 0, 5}, {3, 1, 6}, {0, 2, 7},
                                      {7, 5, 0}, {4, 6, 1}, {5, 7, 2}, {6, 4, 3}};
    double smallest = 1e300;
    for (int c = 0; c < 8; ++c) {
        const Point& p = mesh.nodes.at(hex[c]);
        smallest = std::min(smallest, triple(minus(mesh.nodes.at(hex[kCorner[c][0]]), p),
                                             minus(mesh.nodes.at(hex[kCorner[c][1]]), p),
                                             minus(mesh.nodes.at(hex[kCorner[c][2]]), p)));
    }
    return smallest;
}

// Six tetrahedra around the diagonal 0-6.
double hexVolume(const SweptMesh& mesh, const std::array<int, 8>& hex)
{
    static const int kTets[6][4] = {{0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6}, {0, 7, 4, 6}, {0, 4, 5, 6}, {0, 5, 1, 6}};
    double volume = 0.0;
    for (const auto& t : kTets) {
        const Point& a = mesh.nodes.at(hex[t[0]]);
        volume += triple(minus(mesh.nodes.at(hex[t[1]]), a), minus(mesh.nodes.at(hex[t[2]]), a),
                         minus(mesh.nodes.at(hex[t[3]]), a)) /
                  6.0;
    }
    return volume;
}

class HexSweepBox : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (m_pzRun)
            qorEnd();
    }

    void start(double size)
    {
        qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
        options.elementShape = 4;
        options.faceElementType = 4;
        options.mesherOption = 3;
        options.defaultFaceSize = size;
        m_pzRun = std::make_unique<qorhost::FlatRun>(m_zBox, options);
        ASSERT_EQ(m_pzRun->init(), 0);
    }

    int volumeId() const { return m_zBox.volumes().at(0).id; }

    IMeshFace* face(int id) { return CMeshGeomFactory::getInstance()->getMeshSurface(id, 0, 0); }
    IMeshVolume* volume() { return CMeshGeomFactory::getInstance()->getMeshVolume(volumeId(), 0); }

    // The walls and the source mapped as plain faces, the roles set as the
    // sweep request sets them, then the hex-sweep mesher on the volume: the
    // sweep error it threw, else its answer.
    int sweepPremapped(int unmeshedWall = 0, int sourceState = 0)
    {
        std::vector<int> ids{301};
        for (const auto& f : m_zBox.faces())
            if (f.id != 301 && f.id != 302)
                ids.push_back(f.id);
        std::vector<int> mapped;
        for (int id : ids)
            if (id != unmeshedWall)
                mapped.push_back(id);
        if (qorMapMeshFaces(static_cast<int>(mapped.size()), mapped.data()) != 0)
            return -100;
        if (sourceState != 0)
            face(301)->setMeshState(sourceState);
        // The target is loaded with its edges, as the request loads every
        // face of the volume.
        int top[1] = {302};
        if (qorMeshFaceEdges(1, top) != 0)
            return -101;
        IMeshVolume* v = volume();
        for (int id : ids) {
            if (id == 301) {
                v->addSourceFace(face(id));
                face(id)->setSweepSource();
            } else {
                face(id)->setWallFace();
            }
        }
        IMeshFace* target = face(302);
        v->addTargetFace(target);
        target->setSweepTarget();
        qorMirloHexSweepMesher* mesher = qorMeshToolFactory::getInstance()->getHexSweepMesher(0);
        try {
            mesher->setSweepVolume(v, 1, &target);
            return mesher->mesh(1, &v);
        } catch (qor_TeSweepErrorType code) {
            return static_cast<int>(code);
        } catch (int code) {
            return 10000 + code;
        }
    }

    int sweep()
    {
        int volume[1] = {volumeId()};
        int source[1] = {301};
        int target[1] = {302};
        return qorHexSweepVolumes(1, volume, 1, source, 1, target);
    }

    SweptMesh readMesh()
    {
        SweptMesh mesh;
        const int n = qorQueryNumVolumeElements(volumeId());
        std::vector<int> ids(static_cast<size_t>(n)), counts(static_cast<size_t>(n)), nodes(20 * static_cast<size_t>(n));
        EXPECT_EQ(qorQueryVolumeElements(volumeId(), ids.data(), counts.data(), nodes.data()), n);
        for (int e = 0; e < n; ++e) {
            EXPECT_TRUE(counts[e] == 8 || counts[e] == 6) << e;
            if (counts[e] == 6) {
                std::array<int, 6> wedge{};
                std::copy(nodes.begin() + 20 * e, nodes.begin() + 20 * e + 6, wedge.begin());
                mesh.wedges.push_back(wedge);
                continue;
            }
            std::array<int, 8> hex{};
            std::copy(nodes.begin() + 20 * e, nodes.begin() + 20 * e + 8, hex.begin());
            mesh.hexes.push_back(hex);
        }
        const int m = qorQueryNumVolumeNodes(volumeId());
        std::vector<int> nodeIds(static_cast<size_t>(m));
        std::vector<double> xyz(3 * static_cast<size_t>(m));
        qorQueryVolumeNodes(volumeId(), nodeIds.data(), xyz.data());
        for (int i = 0; i < m; ++i)
            mesh.nodes[nodeIds[i]] = {xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]};
        return mesh;
    }

    // Interval count of the box's vertical edges (the layers of its walls);
    // -1 when they disagree.
    int verticalEdgeIntervals()
    {
        int count = 0;
        for (const auto& e : m_zBox.edges()) {
            const auto* a = m_zBox.vertex(e.v[0]);
            const auto* b = m_zBox.vertex(e.v[1]);
            if (a == nullptr || b == nullptr || a->p[2] == b->p[2])
                continue;
            // The edge's nodes between its two vertices, one fewer than
            // its intervals.
            const int n = qorQueryNumEdgeInteriorNodes(e.id) + 1;
            if (count != 0 && n != count)
                return -1;
            count = n;
        }
        return count;
    }

    // The swept box at this scale and element size: hexahedra (prisms over
    // the source's triangles, where hexahedra only are not asked for) fill
    // it, conform with the skin, use every node and carry the source pattern
    // to the target.
    void expectSweptBox(double scale, double size, bool hexahedraOnly = true)
    {
        IMeshVolume* volume = CMeshGeomFactory::getInstance()->getMeshVolume(volumeId(), 0);
        ASSERT_NE(volume, nullptr);
        const int layers = volume->queryNumLayers();
        ASSERT_GE(layers, 1);
        EXPECT_EQ(verticalEdgeIntervals(), layers);
        const int sourceElements = qorQueryNumFaceElements(301);
        const int sourceNodes = qorQueryNumFaceNodes(301);
        ASSERT_GT(sourceElements, 0);
        int sourceTriangles = 0;
        {
            std::vector<int> ids(static_cast<size_t>(sourceElements)), counts(static_cast<size_t>(sourceElements)),
                rows(8 * static_cast<size_t>(sourceElements));
            qorQueryFaceElements(301, ids.data(), counts.data(), rows.data());
            for (int c : counts)
                sourceTriangles += c == 3 ? 1 : 0;
        }
        if (hexahedraOnly) {
            EXPECT_EQ(sourceTriangles, 0);
        }
        const int sourceQuads = sourceElements - sourceTriangles;
        EXPECT_EQ(qorQueryNumFaceElements(302), sourceElements);
        EXPECT_EQ(qorQueryNumFaceNodes(302), sourceNodes);
        // The element size along the sweep and across the source: 4 / L and
        // the mean quadrilateral near the requested size.
        EXPECT_NEAR(4.0 * scale / layers, size, 0.5 * size);
        EXPECT_NEAR(std::sqrt(6.0 * scale * scale / sourceElements), size, 0.5 * size);

        const SweptMesh mesh = readMesh();
        EXPECT_EQ(static_cast<int>(mesh.hexes.size()), sourceQuads * layers);
        EXPECT_EQ(static_cast<int>(mesh.wedges.size()), sourceTriangles * layers);
        EXPECT_EQ(static_cast<int>(mesh.nodes.size()), sourceNodes * (layers + 1));
        double total = 0.0;
        std::map<std::vector<int>, int> faces;
        std::set<int> used;
        static const int kFaces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                         {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
        for (const auto& hex : mesh.hexes) {
            EXPECT_GT(smallestCornerJacobian(mesh, hex), 0.0);
            total += hexVolume(mesh, hex);
            used.insert(hex.begin(), hex.end());
            for (const auto& f : kFaces) {
                std::vector<int> key{hex[f[0]], hex[f[1]], hex[f[2]], hex[f[3]]};
                std::sort(key.begin(), key.end());
                ++faces[key];
            }
        }
        // A prism as three tetrahedra, each of positive volume.
        static const int kWedgeTets[3][4] = {{0, 1, 2, 3}, {1, 2, 3, 4}, {2, 3, 4, 5}};
        static const std::vector<std::vector<int>> kWedgeFaces = {{0, 1, 2}, {3, 4, 5}, {0, 1, 4, 3}, {1, 2, 5, 4},
                                                                  {2, 0, 3, 5}};
        for (const auto& wedge : mesh.wedges) {
            for (const auto& t : kWedgeTets) {
                const Point& a = mesh.nodes.at(wedge[t[0]]);
                const double part = triple(minus(mesh.nodes.at(wedge[t[1]]), a), minus(mesh.nodes.at(wedge[t[2]]), a),
                                           minus(mesh.nodes.at(wedge[t[3]]), a)) /
                                    6.0;
                EXPECT_GT(part, 0.0);
                total += part;
            }
            used.insert(wedge.begin(), wedge.end());
            for (const auto& f : kWedgeFaces) {
                std::vector<int> key;
                for (int i : f)
                    key.push_back(wedge[static_cast<size_t>(i)]);
                std::sort(key.begin(), key.end());
                ++faces[key];
            }
        }
        EXPECT_NEAR(total / (24.0 * scale * scale * scale), 1.0, 1e-9);
        // No node of the volume is left out of the hexahedra.
        for (const auto& entry : mesh.nodes)
            EXPECT_TRUE(used.count(entry.first) == 1) << entry.first;
        // Every skin face of the hexahedra is a quadrilateral of a box face
        // and every quadrilateral of the skin closes exactly one hexahedron.
        int skin = 0;
        for (const auto& [key, uses] : faces) {
            EXPECT_LE(uses, 2);
            skin += uses == 1 ? 1 : 0;
        }
        int skinQuads = 0;
        for (const auto& f : m_zBox.faces()) {
            const int n = qorQueryNumFaceElements(f.id);
            std::vector<int> ids(static_cast<size_t>(n)), counts(static_cast<size_t>(n)),
                rows(8 * static_cast<size_t>(n));
            qorQueryFaceElements(f.id, ids.data(), counts.data(), rows.data());
            for (int e = 0; e < n; ++e) {
                ASSERT_TRUE(counts[e] == 4 || (!hexahedraOnly && counts[e] == 3)) << f.id;
                std::vector<int> key(rows.begin() + 8 * e, rows.begin() + 8 * e + counts[e]);
                std::sort(key.begin(), key.end());
                auto it = faces.find(key);
                EXPECT_TRUE(it != faces.end() && it->second == 1) << f.id << " element " << ids[e];
            }
            skinQuads += n;
        }
        EXPECT_EQ(skin, skinQuads);
    }

    struct SweepCase {
        double scale;
        double size;
    };
    static constexpr SweepCase kSweepCases[] = {
        {1.0, 1.0}, {1.0, 0.5}, {1.0, 0.3}, {1e-6, 0.5}, {1e6, 0.5}};
    qorhost::ReferenceGeometry m_zBox = qorhost::ReferenceGeometry::boxVolume();
    std::unique_ptr<qorhost::FlatRun> m_pzRun;
};


// The box at three sizes and two extreme scales, its source and walls
// mapped first and the mesher called on the volume.
TEST_F(HexSweepBox, TheBoxSweepsIntoValidHexahedra)
{
    for (const SweepCase c : kSweepCases) {
        SCOPED_TRACE(c.scale);
        SCOPED_TRACE(c.size);
        m_zBox = qorhost::ReferenceGeometry::boxVolume().scaled(c.scale);
        start(c.size * c.scale);
        ASSERT_EQ(sweepPremapped(), 0);
        expectSweptBox(c.scale, c.size * c.scale);
        qorEnd();
        m_pzRun.reset();
    }
}

// The same through the flat request alone, as a host asks for it: the
// request maps the walls itself, meshes the source freely and sweeps.  At
// size 0.3 the sides of length 2 take trunc(2 / 0.3) = 6 intervals (no
// more than the face's size allows); the free source mesh of that boundary
// (quad-only is off) may hold triangles, swept into prisms.
TEST_F(HexSweepBox, TheFlatRequestSweepsTheBox)
{
    for (const SweepCase c : kSweepCases) {
        SCOPED_TRACE(c.scale);
        SCOPED_TRACE(c.size);
        m_zBox = qorhost::ReferenceGeometry::boxVolume().scaled(c.scale);
        start(c.size * c.scale);
        ASSERT_EQ(sweep(), 0);
        expectSweptBox(c.scale, c.size * c.scale, c.size > 0.4);
        qorEnd();
        m_pzRun.reset();
    }
}

// The node lines of the sweep: one per source node, boundary lines in loop
// order, interior lines by rings from the boundary inward, each holding one
// node per layer boundary from the source to the target.  Cuboids of
// whole element counts: nx x ny source quadrilaterals, L layers.
TEST_F(HexSweepBox, NodeLinesRunFromSourceToTargetRingByRing)
{
    struct Case {
        double a, b, c, size;
        int boundary;
        std::vector<int> rings;  // interior lines per ring, outermost first
        int layers;
    };
    const Case cases[] = {
        {2, 3, 4, 0.5, 20, {12, 3}, 8},  // the reference box
        {3, 3, 2, 1.0, 12, {4}, 2},      // 3 x 3 source
        {5, 5, 2, 1.0, 20, {12, 4}, 2},  // 5 x 5 source
        {2, 2, 3, 1.0, 8, {1}, 3},       // 2 x 2 source, L = 3
        {3, 3, 1, 1.0, 12, {4}, 1},      // one layer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a * 100 + c.b * 10 + c.c);
        m_zBox = sweptCuboid(c.a, c.b, c.c);
        start(c.size);
        ASSERT_EQ(sweepPremapped(), 0);
        qorMirloHexSweepMesher* mesher = qorMirloHexSweepMesher::getInstance();
        const int layers = mesher->queryNumberOfLayers();
        EXPECT_EQ(layers, c.layers);
        const int nx = static_cast<int>(std::lround(c.a / c.size));
        const int ny = static_cast<int>(std::lround(c.b / c.size));
        const int sourceNodes = qorQueryNumFaceNodes(301);
        EXPECT_EQ(sourceNodes, (nx + 1) * (ny + 1));
        EXPECT_EQ(qorQueryNumVolumeElements(volumeId()), nx * ny * layers);
        EXPECT_EQ(qorQueryNumFaceElements(302), nx * ny);
        const auto& boundary = mesher->boundaryNodeLines();
        const auto& interior = mesher->interiorNodeLines();
        EXPECT_EQ(static_cast<int>(boundary.size()), c.boundary);
        EXPECT_EQ(static_cast<int>(boundary.size() + interior.size()), sourceNodes);
        EXPECT_EQ(static_cast<int>(boundary.size()), mesher->queryNumSourceBoundaryNodes());
        EXPECT_EQ(static_cast<int>(interior.size()), mesher->queryNumSourceInteriorNodes());
        for (const auto* lines : {&boundary, &interior})
            for (INodeLine* line : *lines) {
                ASSERT_EQ(line->queryNumNodes(), layers + 1);
                const auto first = line->getFirstNode()->queryCoordinates();
                const auto last = line->getLastNode()->queryCoordinates();
                EXPECT_NEAR(first[2], 0.0, 1e-9);
                EXPECT_NEAR(last[2], c.c, 1e-9);
                // A straight extrusion keeps every line vertical and its
                // layers in order.
                for (int k = 1; k <= layers; ++k) {
                    const auto p = line->getNode(k)->queryCoordinates();
                    EXPECT_NEAR(p[0], first[0], 1e-9);
                    EXPECT_NEAR(p[1], first[1], 1e-9);
                    EXPECT_GT(p[2], line->getNode(k - 1)->queryCoordinates()[2]);
                }
            }
        // The interior lines are visited in the order they were placed:
        // ring 1 (next to the boundary) before ring 2.
        std::vector<int> ringOf;
        for (INodeLine* line : interior) {
            const auto p = line->getFirstNode()->queryCoordinates();
            const double toBoundary = std::min({p[0], c.a - p[0], p[1], c.b - p[1]});
            ringOf.push_back(static_cast<int>(std::lround(toBoundary / c.size)));
        }
        EXPECT_TRUE(std::is_sorted(ringOf.begin(), ringOf.end()));
        std::vector<int> perRing;
        for (int r : ringOf) {
            if (r < 1)
                continue;
            if (static_cast<int>(perRing.size()) < r)
                perRing.resize(static_cast<size_t>(r), 0);
            ++perRing[static_cast<size_t>(r - 1)];
        }
        EXPECT_EQ(perRing, c.rings);
        qorEnd();
        m_pzRun.reset();
    }
}

// The request through the flat interface: the checks before the sweep
// refuse bad requests and leave the volume without elements; the sound
// request after them sweeps it.
TEST_F(HexSweepBox, TheFlatRequestChecksItsArguments)
{
    start(0.5);
    int volume[1] = {volumeId()};
    int same[1] = {301};
    EXPECT_EQ(qorHexSweepVolumes(1, volume, 1, same, 1, same), 190);
    int two[2] = {volumeId(), volumeId()};
    int source[1] = {301};
    int target[1] = {302};
    // Fewer source or target ids than volumes are refused before one is read.
    EXPECT_EQ(qorHexSweepVolumes(2, two, 1, source, 1, target), 111);
    EXPECT_EQ(qorHexSweepVolumes(1, volume, 0, source, 1, target), 111);
    EXPECT_EQ(qorQueryNumVolumeElements(volumeId()), 0);
    EXPECT_EQ(sweep(), 0);
    EXPECT_EQ(qorQueryNumVolumeElements(volumeId()), qorQueryNumFaceElements(301) * verticalEdgeIntervals());
}

// The checks before the layers: a source that failed to mesh (204), an
// unmeshed wall (200) and a source without parity (74, thrown as an
// integer) each stop the sweep and leave their code on the volume.
TEST_F(HexSweepBox, FailedSourcesAndUnmappedWallsStopTheSweep)
{
    struct Case {
        int unmeshedWall;
        int sourceState;
        int answer;
        int status;
    };
    for (const Case c : {Case{0, 1, 204, 204}, Case{0, 74, 10074, 74}, Case{-1, 0, 200, 200}}) {
        SCOPED_TRACE(c.answer);
        start(1.0);
        int wall = c.unmeshedWall;
        if (wall < 0)
            for (const auto& f : m_zBox.faces())
                if (f.id != 301 && f.id != 302)
                    wall = f.id;
        EXPECT_EQ(sweepPremapped(wall, c.sourceState), c.answer);
        EXPECT_EQ(volume()->queryVolumeStatus(), c.status);
        EXPECT_EQ(qorQueryNumVolumeElements(volumeId()), 0);
        if (c.status == 200)
            EXPECT_EQ(face(wall)->queryMeshState(), 200);
        qorEnd();
        m_pzRun.reset();
    }
}

// A discarded sweep leaves nothing behind: the volume sweeps again into the
// same mesh.
TEST_F(HexSweepBox, ADiscardedSweepSweepsAgain)
{
    start(0.5);
    ASSERT_EQ(sweepPremapped(), 0);
    IMeshVolume* v = volume();
    const int elements = v->queryNumElements();
    const int nodes = qorQueryNumVolumeNodes(volumeId());
    const int targetElements = qorQueryNumFaceElements(302);
    qorMirloHexSweepMesher* mesher = qorMirloHexSweepMesher::getInstance();
    mesher->discardFailedSweep(v);
    EXPECT_EQ(v->queryNumElements(), 0);
    EXPECT_EQ(qorQueryNumFaceElements(302), 0);
    EXPECT_EQ(mesher->mesh(1, &v), 0);
    EXPECT_EQ(v->queryNumElements(), elements);
    EXPECT_EQ(qorQueryNumVolumeNodes(volumeId()), nodes);
    EXPECT_EQ(qorQueryNumFaceElements(302), targetElements);
    const SweptMesh mesh = readMesh();
    double total = 0.0;
    for (const auto& hex : mesh.hexes) {
        EXPECT_GT(smallestCornerJacobian(mesh, hex), 0.0);
        total += hexVolume(mesh, hex);
    }
    EXPECT_NEAR(total, 24.0, 1e-9);
}

// The extrusion fallback: the layers projected along the sweep directions
// of the source elements fill the box with the same valid hexahedra.
TEST_F(HexSweepBox, TheExtrusionFallbackRebuildsTheLayers)
{
    start(0.5);
    ASSERT_EQ(sweepPremapped(), 0);
    IMeshVolume* v = volume();
    const int elements = v->queryNumElements();
    const int nodes = qorQueryNumVolumeNodes(volumeId());
    qorMirloHexSweepMesher* mesher = qorMirloHexSweepMesher::getInstance();
    mesher->discardElementsAndLayers();
    EXPECT_EQ(v->queryNumElements(), 0);
    for (INodeLine* line : mesher->interiorNodeLines())
        EXPECT_EQ(line->queryNumNodes(), 1);
    mesher->computeSweepDirections();
    for (INodeLine* line : mesher->interiorNodeLines()) {
        double* d = nullptr;
        line->getDirection(&d);
        ASSERT_NE(d, nullptr);
        // Along the first wall step: up the box.
        EXPECT_GT(d[2], 0.0);
        EXPECT_NEAR(d[0], 0.0, 1e-9 * std::abs(d[2]));
    }
    ASSERT_EQ(mesher->extrudedLayersToTarget(), 0);
    EXPECT_TRUE(mesher->CreateValidHexesAndWedges());
    EXPECT_EQ(v->queryNumElements(), elements);
    EXPECT_EQ(qorQueryNumVolumeNodes(volumeId()), nodes);
    const SweptMesh mesh = readMesh();
    double total = 0.0;
    for (const auto& hex : mesh.hexes) {
        EXPECT_GT(smallestCornerJacobian(mesh, hex), 0.0);
        total += hexVolume(mesh, hex);
    }
    EXPECT_NEAR(total, 24.0, 1e-9);
}

// Binding several targets needs a source dependency on each: every target
// without one is reported, then the binding fails with 209.
TEST_F(HexSweepBox, SeveralTargetsWithoutDependenciesAreRefused)
{
    start(1.0);
    IMeshVolume* v = volume();
    int wall = 0;
    for (const auto& f : m_zBox.faces())
        if (f.id != 301 && f.id != 302)
            wall = f.id;
    IMeshFace* targets[2] = {face(302), face(wall)};
    qorMirloHexSweepMesher* mesher = qorMirloHexSweepMesher::getInstance();
    EXPECT_EQ(mesher->setSweepVolume(v, 1, targets), 0);
    EXPECT_EQ(mesher->getSweepVolume(), v);
    int code = 0;
    try {
        mesher->setSweepVolume(v, 2, targets);
    } catch (qor_TeSweepErrorType error) {
        code = static_cast<int>(error);
    }
    EXPECT_EQ(code, 209);
    int reports = 0;
    for (const qorhost::HostErrorReport& r : m_pzRun->host().errorHandler.fatalErrors)
        if (r.code == 209 && r.entityKind == 1 && (r.entityId == 302 || r.entityId == wall))
            ++reports;
    EXPECT_EQ(reports, 2);
}

// The debug file of one layer: the layer's nodes and every source element
// moved onto them as a quadrilateral.
TEST_F(HexSweepBox, ALayerIsWrittenAsASurfaceMesh)
{
    start(1.0);
    ASSERT_EQ(sweepPremapped(), 0);
    qorMirloHexSweepMesher* mesher = qorMirloHexSweepMesher::getInstance();
    const std::string path =
        (std::filesystem::temp_directory_path() / ("qor_h153_layer_" + std::to_string(::getpid()) + ".unv")).string();
    {
        CQorUnvWrite writer(path, false);
        writer.writeSweepLayer(mesher, 1);
    }
    std::ifstream in(path);
    std::string line;
    int quads = 0;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::vector<int> v;
        int x = 0;
        while (words >> x)
            v.push_back(x);
        if (v.size() == 6 && v[1] == 94 && v[5] == 4)
            ++quads;
    }
    EXPECT_EQ(quads, qorQueryNumFaceElements(301));
    std::filesystem::remove(path);
}

// A sweep of a volume that already has its elements changes nothing, and
// the mesher hands the bound volume back.
TEST_F(HexSweepBox, AMeshedVolumeIsLeftAlone)
{
    start(1.0);
    ASSERT_EQ(sweepPremapped(), 0);
    IMeshVolume* v = volume();
    const int elements = v->queryNumElements();
    qorMirloHexSweepMesher* mesher = qorMirloHexSweepMesher::getInstance();
    EXPECT_EQ(mesher->getSweepVolume(), v);
    EXPECT_EQ(mesher->MeshVolume(v), 0);
    EXPECT_EQ(mesher->MeshVolume(nullptr), 0);
    EXPECT_EQ(v->queryNumElements(), elements);
}

}  // namespace
