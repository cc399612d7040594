// Weld rows in the free mesher's loop hand-over of final quad meshing: switch
// A before the face's mapped fallback, the rows as loops of their records in
// a retry after it, and the loops the face utility makes of records and rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "A2DMeshGeneration.h"
#include "AMeshSurface.h"
#include "CUtilMeshFace.h"
#include "IMeshEdge.h"
#include "INode.h"
#include "LoadedFaceTestBase.h"
#include "MeshRequest2D.h"
#include "PlanarFaceHarness.h"
#include "RecordingGenerator.h"
#include "qorNodeLocation.h"
#include "qorProgressMonitor.h"
#include "qorSurfaceFreeMesher.h"

using qorhost::ReferenceGeometry;

namespace {

constexpr int kWeldSquare = 301;

class WeldRowLoopHandOver : public LoadedFaceTestBase {
protected:
    void TearDown() override
    {
        qorProgressMonitor::getInstance()->setCurrentTask(0);
        qorSurfaceFreeMesher::releaseInstance();
        LoadedFaceTestBase::TearDown();
    }

    // The model's face loaded and its edges meshed at spacing 1, in the
    // meshing mode and progress task given.
    AMeshSurface* meshedFace(ReferenceGeometry geometry, int mode = 3, int task = 6)
    {
        setMeshingMode(mode);
        host.meshFace.on_queryElementSize = [](int, double* out) {
            *out = 1.0;
            return 0;
        };
        qorProgressMonitor::getInstance()->setCurrentTask(task);
        AMeshSurface* face = loadedFace(std::move(geometry));
        if (face == nullptr)
            return nullptr;
        face->ensureOuterLoops();
        const int faceId = model.faces().front().id;
        qorhost::setFaceEdgeSize(attributes, model, faceId, 1.0);
        EXPECT_EQ(qorhost::meshFaceEdges(factory(), model, faceId), 0);
        return face;
    }

    IMeshEdge* edge(int hostId) { return factory().getMeshEdge(hostId); }

    static std::vector<INode*> chainOf(IMeshEdge* edge)
    {
        std::vector<INode*> chain;
        edge->queryNodeChain(chain);
        return chain;
    }

    // The nodes of the request's loop k (0 the outer loop).
    static std::vector<INode*> requestLoop(const MeshRequest2D& request, int k)
    {
        std::vector<INode*> nodes;
        const int from = k == 0 ? 0 : request.piLoopEnds[k - 1];
        for (int i = from; i < request.piLoopEnds[k]; ++i)
            nodes.push_back(request.pzNodeMap->at(request.piNodeIds[i] - 1));
        return nodes;
    }

    // The row walked there and back, without coming back to its first node.
    static std::vector<INode*> thereAndBack(const std::vector<INode*>& row)
    {
        std::vector<INode*> loop = row;
        loop.insert(loop.end(), row.rbegin() + 1, row.rend() - 1);
        return loop;
    }

    qorSurfaceFreeMesher* mesher() { return qorSurfaceFreeMesher::getInstance(); }
    qorhost::RecordingGenerator generator;
};

// Which hand-over a face gets, by its mapped fallback state, the task and
// the meshing mode: switch A only before the fallback in final quad
// meshing; the rows as loops (one each, the weld-row switch on) only in a
// retry after it.
TEST_F(WeldRowLoopHandOver, MappedFallbackStateChoosesSwitchAOrRowLoops)
{
    struct Case {
        const char* name;
        int state, mode, task;
        std::vector<int> weldEdges;
        int switchA;
        int rowLoops;
    };
    const Case cases[] = {
        {"no fallback yet", 0, 3, 6, {201}, 1, 0},
        {"no fallback yet, no weld rows", 0, 3, 6, {}, 1, 0},
        {"retry after the mapped generator failed", 1, 3, 6, {201}, 0, 1},
        {"retry of a face with added edges, two rows", 3, 3, 6, {201, 203}, 0, 2},
        {"retry without weld rows", 1, 3, 6, {}, 0, 0},
        {"fallback tried", 2, 3, 6, {201}, 0, 0},
        {"fallback did not help", -1, 3, 6, {201}, 0, 0},
        {"not final meshing", 1, 3, 5, {201}, 0, 0},
        {"triangle meshing", 1, 0, 6, {201}, 0, 0},
        {"triangle meshing, no fallback", 0, 0, 6, {201}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        generator = qorhost::RecordingGenerator();
        for (int id : c.weldEdges)
            attributes.addWeldRow(id, kWeldSquare, 0, 2, 1.0, 1.0);
        AMeshSurface* face = meshedFace(ReferenceGeometry::weldRowSquare(), c.mode, c.task);
        ASSERT_NE(face, nullptr);
        face->setMappedFallback(c.state);

        ASSERT_EQ(mesher()->set2DMeshLoops(face, &generator, nullptr), 0);

        const MeshRequest2D* request = generator.getRequest();
        ASSERT_NE(request, nullptr);
        EXPECT_EQ(request->iAuxiliarySwitchA, c.switchA);
        EXPECT_EQ(request->iInnerLoopCount, c.rowLoops);
        EXPECT_EQ(request->iLoopsEntered, 1 + c.rowLoops);
        EXPECT_EQ(generator.skipValue, c.rowLoops > 0 ? 1 : 0);
        // Each row: the edge's nodes there and back, after the outer loop.
        for (int k = 0; k < c.rowLoops; ++k)
            EXPECT_EQ(requestLoop(*request, 1 + k), thereAndBack(chainOf(edge(c.weldEdges[static_cast<size_t>(k)]))))
                << "row " << k;
    }
}

// A record walks its row there and back to the first node; the loop drops
// that last node.  Its nodes get their (u,v) on the face and the face's
// element size.
TEST_F(WeldRowLoopHandOver, ARecordIsItsRowThereAndBack)
{
    attributes.addWeldRow(202, kWeldSquare, 0, 2, 1.0, 1.0);
    attributes.addWeldRow(204, kWeldSquare, 0, 2, 1.0, 1.0);
    AMeshSurface* face = meshedFace(ReferenceGeometry::weldRowSquare());
    ASSERT_NE(face, nullptr);

    std::vector<std::vector<INode*>> rows, records;
    ASSERT_EQ(CUtilMeshFace::collectWeldRows(face, rows), 2);
    ASSERT_EQ(CUtilMeshFace::buildWeldRowRecords(face, records), 2);
    const IMeshEdge* edges[] = {edge(202), edge(204)};
    for (size_t k = 0; k < 2; ++k) {
        const std::vector<INode*> chain = chainOf(const_cast<IMeshEdge*>(edges[k]));
        ASSERT_EQ(chain.size(), 13u);
        EXPECT_EQ(rows[k], chain);
        std::vector<INode*> closed = thereAndBack(chain);
        closed.push_back(chain.front());
        EXPECT_EQ(records[k], closed);

        std::vector<INode*> nodes = records[k];
        int count = static_cast<int>(nodes.size());
        std::vector<double> u, v, spacings;
        ASSERT_EQ(CUtilMeshFace::prepareWeldRowLoop(face, count, nodes, u, v, spacings), 0);
        ASSERT_EQ(count, 24);
        EXPECT_EQ(nodes, thereAndBack(chain));
        for (int i = 0; i < count; ++i) {
            double uv[2];
            ASSERT_TRUE(get2dLocation(nodes[static_cast<size_t>(i)], face, uv));
            EXPECT_DOUBLE_EQ(u[static_cast<size_t>(i)], uv[0]);
            EXPECT_DOUBLE_EQ(v[static_cast<size_t>(i)], uv[1]);
            EXPECT_DOUBLE_EQ(spacings[static_cast<size_t>(i)], 1.0);
        }
    }
}

// A closed row (a circle of one edge) is its own record; its loop goes
// round once, counter-clockwise from its first node.
TEST_F(WeldRowLoopHandOver, AClosedRowGoesRoundOnceCounterClockwise)
{
    ReferenceGeometry disc;
    const int start = disc.addVertex(2, 0, 0);
    const int circle = disc.addArc(start, start, {0, 0, 0}, {0, 0, 1}, 2 * std::numbers::pi, 16);
    disc.addPlanarFace({{{circle, 1}}});
    const int faceId = 300 + 1;
    attributes.addWeldRow(circle, faceId, 0, 2, 0.5, 1.0);
    AMeshSurface* face = meshedFace(std::move(disc));
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(face->queryAppId(), faceId);

    std::vector<std::vector<INode*>> records;
    ASSERT_EQ(CUtilMeshFace::buildWeldRowRecords(face, records), 1);
    const std::vector<INode*> chain = chainOf(edge(circle));
    ASSERT_GT(chain.size(), 3u);
    ASSERT_EQ(chain.front(), chain.back());
    EXPECT_EQ(records[0], chain);

    // Given clockwise, the loop is turned after its first node.
    std::vector<INode*> nodes(chain.rbegin(), chain.rend());
    int count = static_cast<int>(nodes.size());
    std::vector<double> u, v, spacings;
    ASSERT_EQ(CUtilMeshFace::prepareWeldRowLoop(face, count, nodes, u, v, spacings), 0);
    ASSERT_EQ(count, static_cast<int>(chain.size()) - 1);
    EXPECT_EQ(nodes.front(), chain.front());
    EXPECT_EQ(std::vector<INode*>(nodes.begin() + 1, nodes.end()),
              std::vector<INode*>(chain.begin() + 1, chain.end() - 1));
    double area = 0.0;
    for (int i = 0; i < count; ++i) {
        const int j = (i + 1) % count;
        area += u[static_cast<size_t>(i)] * v[static_cast<size_t>(j)] - u[static_cast<size_t>(j)] * v[static_cast<size_t>(i)];
    }
    EXPECT_GT(area, 0.0);
}

// Records the face utility cannot make a loop of: too short, a node
// without a place on the face, no face.
TEST_F(WeldRowLoopHandOver, ARecordWithoutALoopIsRefused)
{
    attributes.addWeldRow(201, kWeldSquare, 0, 2, 1.0, 1.0);
    AMeshSurface* face = meshedFace(ReferenceGeometry::weldRowSquare());
    ASSERT_NE(face, nullptr);
    const std::vector<INode*> chain = chainOf(edge(201));
    std::vector<double> u, v, spacings;

    std::vector<INode*> one = {chain.front()};
    int count = 1;
    EXPECT_EQ(CUtilMeshFace::prepareWeldRowLoop(face, count, one, u, v, spacings), 0);
    EXPECT_EQ(count, 0);

    std::vector<INode*> withNull = {chain[0], chain[1], nullptr, chain[0]};
    count = 4;
    EXPECT_EQ(CUtilMeshFace::prepareWeldRowLoop(face, count, withNull, u, v, spacings), 1);

    std::vector<INode*> nodes = chain;
    count = static_cast<int>(nodes.size());
    EXPECT_EQ(CUtilMeshFace::prepareWeldRowLoop(nullptr, count, nodes, u, v, spacings), 1);

    // A count beyond the list is held to the list.
    nodes = {chain[0], chain[1], chain[0]};
    count = 50;
    EXPECT_EQ(CUtilMeshFace::prepareWeldRowLoop(face, count, nodes, u, v, spacings), 0);
    EXPECT_EQ(count, 2);
}

// A face without weld rows, or none at all, has no rows or records.
TEST_F(WeldRowLoopHandOver, NoWeldRowsNoRecords)
{
    AMeshSurface* face = meshedFace(ReferenceGeometry::weldRowSquare());
    ASSERT_NE(face, nullptr);
    std::vector<std::vector<INode*>> records = {{nullptr}};
    EXPECT_EQ(CUtilMeshFace::buildWeldRowRecords(face, records), 0);
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(CUtilMeshFace::buildWeldRowRecords(nullptr, records), 0);
    EXPECT_EQ(CUtilMeshFace::collectWeldRows(nullptr, records), 0);
}

// A weld edge not meshed yet gives no row: the retry hands over the face's
// loops only (and fails on them as any unmeshed face does).
TEST_F(WeldRowLoopHandOver, AnUnmeshedWeldEdgeGivesNoRow)
{
    attributes.addWeldRow(201, kWeldSquare, 0, 2, 1.0, 1.0);
    setMeshingMode(3);
    AMeshSurface* face = loadedFace(ReferenceGeometry::weldRowSquare());
    ASSERT_NE(face, nullptr);
    face->ensureOuterLoops();
    std::vector<std::vector<INode*>> rows;
    EXPECT_EQ(CUtilMeshFace::collectWeldRows(face, rows), 0);
    qorProgressMonitor::getInstance()->setCurrentTask(6);
    face->setMappedFallback(1);
    EXPECT_EQ(mesher()->set2DMeshLoops(face, &generator, nullptr), 53);
}

}  // namespace
