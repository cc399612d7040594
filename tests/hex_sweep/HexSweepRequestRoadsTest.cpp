// The hex-sweep request's own roads through the flat interface: a frozen
// target turns the sweep round (the caller's arrays come back swapped) and
// a sweep that fails on its source is retried once after the source and
// the walls are meshed again.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "CMeshGeomFactory.h"
#include "IMeshFace.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "INodeLine.h"
#include "ReferenceFlatRun.h"
#include "qor/qor.h"
#include "qorMeshToolFactory.h"
#include "qorMirloHexSweepMesher.h"
#include "qorProgressMonitor.h"

namespace {

class HexSweepRequestRoads : public ::testing::Test {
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
    }

    int volumeId() const { return m_zBox.volumes().at(0).id; }
    static IMeshFace* face(int id) { return CMeshGeomFactory::getInstance()->getMeshSurface(id, 0, 0); }

    int reportsOf(int code, int kind, int id) const
    {
        int n = 0;
        for (const qorhost::HostErrorReport& r : m_pzRun->host().errorHandler.fatalErrors)
            n += r.code == code && r.entityKind == kind && r.entityId == id ? 1 : 0;
        return n;
    }

    qorhost::ReferenceGeometry m_zBox = qorhost::ReferenceGeometry::boxVolume();
    std::unique_ptr<qorhost::FlatRun> m_pzRun;
};

// Frozen face meshes as the host hands them over: per face a grid of
// nx x ny quadrilaterals over the 2 x 3 rectangle at height z,
// counter-clockwise seen from above; `split` cuts the first one into two
// triangles.
struct FrozenGrid {
    std::vector<int> nodeIds;
    std::vector<double> xyz;
    std::vector<std::vector<int>> elements;

    FrozenGrid(int nx, int ny, double z, int firstNode, bool split = false)
    {
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i) {
                nodeIds.push_back(firstNode + j * (nx + 1) + i);
                xyz.insert(xyz.end(), {2.0 * i / nx, 3.0 * j / ny, z});
            }
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                const int q = firstNode + j * (nx + 1) + i;
                if (split && elements.empty()) {
                    elements.push_back({q, q + 1, q + nx + 2});
                    elements.push_back({q, q + nx + 2, q + nx + 1});
                } else {
                    elements.push_back({q, q + 1, q + nx + 2, q + nx + 1});
                }
            }
    }
};

struct FrozenFaces {
    struct FrozenEdge {
        std::vector<int> ids;
        std::vector<double> xyz;
        std::vector<double> t;
    };
    std::map<int, FrozenGrid> faces;
    std::map<int, FrozenEdge> edges;
    std::map<int, int> vertices;  // vertex host id to its node id

    const FrozenGrid* of(int id) const
    {
        auto it = faces.find(id);
        return it == faces.end() ? nullptr : &it->second;
    }

    // The grid node at this place of a frozen face, else 0.
    template <class P>
    int nodeAt(const P& p) const
    {
        for (const auto& [id, g] : faces)
            for (size_t i = 0; i < g.nodeIds.size(); ++i)
                if (std::abs(g.xyz[3 * i] - p[0]) < 1e-9 && std::abs(g.xyz[3 * i + 1] - p[1]) < 1e-9 &&
                    std::abs(g.xyz[3 * i + 2] - p[2]) < 1e-9)
                    return g.nodeIds[i];
        return 0;
    }

    // The table must outlive the host's use.  The edges and vertices of
    // the frozen faces are frozen with the faces' boundary nodes, as a
    // host freezes a face mesh with its boundary.
    void install(qorhost::ReferenceHost& host, const qorhost::ReferenceGeometry& model)
    {
        for (const auto& e : model.edges()) {
            const auto* a = model.vertex(e.v[0]);
            const auto* b = model.vertex(e.v[1]);
            // An edge of one frozen face (the frozen faces here are
            // horizontal): both ends on the same grid, at one height.
            if (a == nullptr || b == nullptr || nodeAt(a->p) == 0 || nodeAt(b->p) == 0 ||
                std::abs(a->p[2] - b->p[2]) > 1e-9)
                continue;
            std::vector<std::pair<double, int>> along;
            for (const auto& [id, g] : faces)
                for (size_t i = 0; i < g.nodeIds.size(); ++i) {
                    const std::array<double, 3> q{g.xyz[3 * i], g.xyz[3 * i + 1], g.xyz[3 * i + 2]};
                    double t = 0.0, off = 0.0, len2 = 0.0;
                    for (int k = 0; k < 3; ++k)
                        len2 += (b->p[k] - a->p[k]) * (b->p[k] - a->p[k]);
                    for (int k = 0; k < 3; ++k)
                        t += (q[k] - a->p[k]) * (b->p[k] - a->p[k]) / len2;
                    for (int k = 0; k < 3; ++k) {
                        const double d = q[k] - (a->p[k] + t * (b->p[k] - a->p[k]));
                        off += d * d;
                    }
                    if (off < 1e-18 && t > -1e-9 && t < 1 + 1e-9)
                        along.push_back({t, g.nodeIds[i]});
                }
            std::sort(along.begin(), along.end());
            FrozenEdge edge;
            for (const auto& [t, id] : along) {
                edge.ids.push_back(id);
                edge.t.push_back(t);
                for (const auto& [fid, g] : faces)
                    for (size_t i = 0; i < g.nodeIds.size(); ++i)
                        if (g.nodeIds[i] == id)
                            edge.xyz.insert(edge.xyz.end(), {g.xyz[3 * i], g.xyz[3 * i + 1], g.xyz[3 * i + 2]});
            }
            edges[e.id] = edge;
        }
        for (const auto& v : model.vertices())
            if (const int id = nodeAt(v.p))
                vertices[v.id] = id;
        host.meshVertex.on_hasFrozenNode = [this](int id) { return vertices.count(id) != 0; };
        host.meshVertex.on_queryFrozenNodeLabel = [this](int id, int* label) {
            auto it = vertices.find(id);
            if (it == vertices.end())
                return -1;
            if (label != nullptr)
                *label = it->second;
            return 0;
        };
        host.meshEdge.on_hasFrozenMesh = [this](int id) { return edges.count(id) != 0; };
        host.meshEdge.on_queryNumFrozenNodes = [this](int id) {
            auto it = edges.find(id);
            return it == edges.end() ? 0 : static_cast<int>(it->second.ids.size());
        };
        host.meshEdge.on_getFrozenNodes = [this](int id, int* ids, double* xyz, double* t, int* order) {
            auto it = edges.find(id);
            if (it == edges.end())
                return 0;
            const FrozenEdge& e = it->second;
            for (size_t i = 0; i < e.ids.size(); ++i) {
                if (ids != nullptr)
                    ids[i] = e.ids[i];
                if (t != nullptr)
                    t[i] = e.t[i];
                if (xyz != nullptr)
                    for (int k = 0; k < 3; ++k)
                        xyz[3 * i + static_cast<size_t>(k)] = e.xyz[3 * i + static_cast<size_t>(k)];
            }
            if (order != nullptr)
                *order = 1;
            return 0;
        };
        host.meshFace.on_isFaceFrozen = [this](int id) { return of(id) != nullptr; };
        host.meshFace.on_queryNumFrozenNodes = [this](int id) {
            return of(id) ? static_cast<int>(of(id)->nodeIds.size()) : 0;
        };
        host.meshFace.on_getFrozenNodes = [this](int id, int* ids, double* out) {
            const FrozenGrid* g = of(id);
            if (g == nullptr)
                return 0;
            std::copy(g->nodeIds.begin(), g->nodeIds.end(), ids);
            std::copy(g->xyz.begin(), g->xyz.end(), out);
            return static_cast<int>(g->nodeIds.size());
        };
        host.meshFace.on_queryNumFrozenElements = [this](int id) {
            return of(id) ? static_cast<int>(of(id)->elements.size()) : 0;
        };
        host.meshFace.on_getFrozenElements = [this](int id, int* ids, int* counts, int* nodes, int* order) {
            const FrozenGrid* g = of(id);
            if (g == nullptr)
                return 0;
            for (size_t e = 0; e < g->elements.size(); ++e) {
                ids[e] = 100 * id + static_cast<int>(e);
                counts[e] = static_cast<int>(g->elements[e].size());
                for (size_t k = 0; k < 8; ++k)
                    nodes[8 * e + k] = k < g->elements[e].size() ? g->elements[e][k] : 0;
            }
            if (order != nullptr)
                *order = 1;
            return static_cast<int>(g->elements.size());
        };
    }
};

// Every target frozen: the request sweeps from the frozen face, hands the
// caller the ids it used (source and target swapped) and the hexahedra
// close on the host's quadrilaterals.
TEST_F(HexSweepRequestRoads, FrozenTargetsSwapTheCallersArrays)
{
    start(1.0);
    FrozenFaces frozen;
    frozen.faces.emplace(302, FrozenGrid(2, 3, 4.0, 9001));
    frozen.install(m_pzRun->host(), m_zBox);
    ASSERT_EQ(m_pzRun->init(), 0);
    int volume[1] = {volumeId()};
    int source[1] = {301};
    int target[1] = {302};
    EXPECT_EQ(qorHexSweepVolumes(1, volume, 1, source, 1, target), 0);
    EXPECT_EQ(source[0], 302);
    EXPECT_EQ(target[0], 301);
    EXPECT_EQ(qorQueryNumFaceElements(302), 6);
    // The frozen boundary nodes are the edges' nodes: none doubled.
    EXPECT_EQ(qorQueryNumFaceNodes(302), 12);
    EXPECT_EQ(qorQueryNumFaceElements(301), 6);
    EXPECT_EQ(qorQueryNumVolumeElements(volumeId()), 6 * 4);
}

// A target that is not frozen leaves the caller's arrays as they were.
TEST_F(HexSweepRequestRoads, UnfrozenTargetsKeepTheCallersArrays)
{
    start(1.0);
    ASSERT_EQ(m_pzRun->init(), 0);
    int volume[1] = {volumeId()};
    int source[1] = {301};
    int target[1] = {302};
    EXPECT_EQ(qorHexSweepVolumes(1, volume, 1, source, 1, target), 0);
    EXPECT_EQ(source[0], 301);
    EXPECT_EQ(target[0], 302);
}

// Both faces frozen: the sweep runs from the former target onto the
// frozen former source.  Its exact image gives every line its target node;
// a target with one element more than the source cannot be matched (202)
// and leaves the volume without elements.
TEST_F(HexSweepRequestRoads, AFrozenTargetMustMatchTheSource)
{
    struct Case {
        bool splitTarget;
        int answer;
    };
    for (const Case c : {Case{false, 0}, Case{true, 202}}) {
        SCOPED_TRACE(c.splitTarget);
        start(1.0);
        FrozenFaces frozen;
        frozen.faces.emplace(301, FrozenGrid(2, 3, 0.0, 9001, c.splitTarget));
        frozen.faces.emplace(302, FrozenGrid(2, 3, 4.0, 9101));
        frozen.install(m_pzRun->host(), m_zBox);
        ASSERT_EQ(m_pzRun->init(), 0);
        int volume[1] = {volumeId()};
        int source[1] = {301};
        int target[1] = {302};
        EXPECT_EQ(qorHexSweepVolumes(1, volume, 1, source, 1, target), c.answer);
        EXPECT_EQ(source[0], 302);
        EXPECT_EQ(target[0], 301);
        if (c.answer == 0) {
            EXPECT_EQ(qorQueryNumVolumeElements(volumeId()), 6 * 4);
            // Every line ends on a node of the host's frozen bottom.
            qorMirloHexSweepMesher* mesher = qorMirloHexSweepMesher::getInstance();
            const int layers = mesher->queryNumberOfLayers();
            for (const auto* lines : {&mesher->boundaryNodeLines(), &mesher->interiorNodeLines()})
                for (INodeLine* line : *lines) {
                    ASSERT_EQ(line->queryNumNodes(), layers + 1);
                    INode* last = line->getNode(layers);
                    EXPECT_EQ(last->queryCoordinates()[2], 0.0);
                    EXPECT_NEAR(last->queryCoordinates()[0], line->getFirstNode()->queryCoordinates()[0], 1e-9);
                    EXPECT_NEAR(last->queryCoordinates()[1], line->getFirstNode()->queryCoordinates()[1], 1e-9);
                }
            EXPECT_EQ(qorQueryNumFaceNodes(301), 12);
        } else {
            EXPECT_EQ(qorQueryNumVolumeElements(volumeId()), 0);
            EXPECT_GE(reportsOf(202, 1, 301), 1);
        }
        qorEnd();
        m_pzRun.reset();
    }
}

// The first sweep finds its source failed (204): the request meshes the
// source and the walls again and sweeps once more; a second failure ends
// the request with the sweep's code, there is no third attempt.
TEST_F(HexSweepRequestRoads, ASweepFailingOnItsSourceIsRetriedOnce)
{
    struct Case {
        bool failAgain;
        int answer;
        int attempts;  // sweeps started
    };
    for (const Case c : {Case{false, 0, 2}, Case{true, 204, 2}}) {
        SCOPED_TRACE(c.failAgain);
        start(1.0);
        ASSERT_EQ(m_pzRun->init(), 0);
        // The sweep mesher polls the host for an abort before each volume,
        // the source meshed and the volume still empty: the first sweep
        // runs as task 20, the retry after the remesh (its face tasks
        // ended) as task 0.  There the source is marked failed: in the
        // first sweep, and in the retry when asked.
        int attempts = 0;
        m_pzRun->host().debug.on_isAbortRequested = [&] {
            qorProgressMonitor* monitor = qorMeshToolFactory::getInstance()->getProgressMonitor();
            IMeshFace* source = face(301);
            IMeshVolume* v = CMeshGeomFactory::getInstance()->getMeshVolume(volumeId(), 0);
            if (monitor == nullptr || source == nullptr || source->queryNumElements() == 0 || v == nullptr ||
                v->queryNumElements() > 0)
                return false;
            const int task = monitor->getCurrentTask();
            if (task != 20 && task != 0)
                return false;
            ++attempts;
            if (attempts == 1 || c.failAgain)
                source->setMeshState(1);
            return false;
        };
        int volume[1] = {volumeId()};
        int source[1] = {301};
        int target[1] = {302};
        EXPECT_EQ(qorHexSweepVolumes(1, volume, 1, source, 1, target), c.answer);
        m_pzRun->host().debug.on_isAbortRequested = nullptr;
        EXPECT_EQ(attempts, c.attempts);
        EXPECT_EQ(reportsOf(204, 0, volumeId()), c.answer == 204 ? 1 : 0);
        if (c.answer == 0)
            EXPECT_EQ(qorQueryNumVolumeElements(volumeId()), qorQueryNumFaceElements(301) * 4);
        else
            EXPECT_EQ(qorQueryNumVolumeElements(volumeId()), 0);
        qorEnd();
        m_pzRun.reset();
    }
}

}  // namespace
