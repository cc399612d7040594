// Weld rows a face hands to a planar generator, over the reference host:
// the rows along the host's weld edges and along the side-marked edges of a
// flange face, their node indices and their numbering.
#include <algorithm>
#include <map>
#include <numbers>
#include <vector>

#include "AMeshSurface.h"
#include "ISuperMeshEdge.h"
#include "FaceBoundaryNodes.h"
#include "MeshFaceRecords.h"
#include "MeshGeometryTestBase.h"
#include "RecordingGenerator.h"
#include "SuperMeshEdgeAdapter.h"

using qorhost::RecordedBand;
using qorhost::RecordingGenerator;
using qorhost::ReferenceGeometry;

namespace {

constexpr int kFace = 301;

class WeldRowsTest : public MeshGeometryTestBase {
protected:
    // The weld-row square (edges 201 to 204) with its boundary nodes.
    IMeshFace* meshedFace(ReferenceGeometry geometry = ReferenceGeometry::weldRowSquare())
    {
        use(std::move(geometry));
        IMeshFace* face = factory().getMeshSurface(model.faces()[0].id, 0, 0);
        EXPECT_NE(face, nullptr);
        if (face != nullptr) {
            qorhost::placeBoundaryNodes(face, model);
            nodeMap = qorhost::generatorNodeMap(face);
        }
        return face;
    }

    IMeshEdge* edge(int hostId) { return factory().getMeshEdge(hostId); }

    // The node indices an edge's row should carry, start to end.
    std::vector<int> rowOf(int hostId) { return qorhost::mapped(nodeMap, qorhost::edgeNodes(edge(hostId))); }

    // A flange face whose flange row gives the rows a count and a width.
    static void makeFlange(IMeshFace* face, int rows, double width)
    {
        face->setFlange();
        MeshFaceEdgeRecord row;
        row.ints[0] = rows;
        row.valuesA[1] = width;
        face->addFlangeRow(row);
    }

    std::map<int, int> nodeMap;
    RecordingGenerator generator;
};

TEST_F(WeldRowsTest, FlangeRowsOfConsecutiveMarkedEdgesShareTheirVertexNode)
{
    IMeshFace* face = meshedFace();
    ASSERT_NE(face, nullptr);
    makeFlange(face, 3, 0.25);
    edge(201)->setSideMark(1);
    edge(202)->setSideMark(1);
    // The vertex node between them stands twice in the generator's loops.
    const int shared = nodeMap.at(edge(201)->queryEndVertex()->queryNode()->queryId());
    const std::map<int, int> repeatMap = {{shared, 900}};

    std::vector<int> first = rowOf(201);
    std::vector<int> second = rowOf(202);
    ASSERT_EQ(first.back(), shared);
    ASSERT_EQ(second.front(), shared);
    second.front() = 900;

    face->processFlangeWeldRows(&generator, nodeMap, repeatMap);

    ASSERT_EQ(generator.weldBands.size(), 2u);
    const RecordedBand& a = generator.weldBands.at(0);
    const RecordedBand& b = generator.weldBands.at(1);
    EXPECT_EQ(a.kind, 201);
    EXPECT_EQ(b.kind, 202);
    EXPECT_EQ(a.chain, first);
    EXPECT_EQ(b.chain, second);
    for (const RecordedBand* band : {&a, &b}) {
        EXPECT_EQ(band->faceId, kFace);
        EXPECT_EQ(band->endMode, 1);        // the flange row's side, edges used forward
        EXPECT_EQ(band->markingSwitch, 1);  // flange
        EXPECT_EQ(band->rowsWanted, 3);
        EXPECT_DOUBLE_EQ(band->bandWidth, 0.25);
    }
    EXPECT_EQ(generator.weldBandCount, 2);
}

TEST_F(WeldRowsTest, AOneEdgeOuterLoopOfAFlangeIsOneRowOfAllItsNodes)
{
    ReferenceGeometry disc;
    const int v = disc.addVertex(2, 0, 0);
    const int circle = disc.addArc(v, v, {0, 0, 0}, {0, 0, 1}, 2 * std::numbers::pi, 8);
    disc.addPlanarFace({{{circle, 1}}});
    IMeshFace* face = meshedFace(std::move(disc));
    ASSERT_NE(face, nullptr);
    makeFlange(face, 2, 0.5);  // the edge carries no side mark

    face->processFlangeWeldRows(&generator, nodeMap, {});

    ASSERT_EQ(generator.weldBands.size(), 1u);
    const RecordedBand& row = generator.weldBands.at(0);
    EXPECT_EQ(row.kind, circle);
    IMeshLoop* loop = loopsOf(face).at(0);
    EXPECT_EQ(row.chain, qorhost::mapped(nodeMap, qorhost::loopNodes(loop)));
    EXPECT_EQ(row.chain.size(), 8u);
    EXPECT_EQ(generator.weldBandCount, 1);
}

// The host's weld edges of the square: which rows the face hands on, where
// they go, and the count it sets.
TEST_F(WeldRowsTest, HostWeldEdgesGiveOneRowEach)
{
    struct HostRow {
        int edge;
        int face;
        int side;
    };
    struct Band {
        int index;
        int kind;
        int endMode;
    };
    struct Case {
        const char* name;
        std::vector<HostRow> rows;
        std::vector<Band> bands;
        int count;  // -1: never set
    };
    const Case cases[] = {
        {"no weld edge", {}, {}, -1},
        {"one edge, both uses", {{201, kFace, 0}}, {{0, 201, 0}}, 1},
        {"one edge, side 2", {{203, kFace, 2}}, {{0, 203, 2}}, 1},
        {"two edges apart", {{201, kFace, 0}, {203, kFace, 1}}, {{0, 201, 0}, {1, 203, 1}}, 2},
        // The row number is still counted when the face is not listed.
        {"another face's row", {{201, 999, 0}}, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        generator = RecordingGenerator();
        for (const HostRow& row : c.rows)
            attributes.addWeldRow(row.edge, row.face, row.side, 2, 0.5, 0.3);
        IMeshFace* face = meshedFace();
        ASSERT_NE(face, nullptr);
        face->processWeldRowDefinition(&generator, nodeMap, {});

        ASSERT_EQ(generator.weldBands.size(), c.bands.size());
        for (const Band& band : c.bands) {
            const RecordedBand& got = generator.weldBands.at(band.index);
            EXPECT_EQ(got.kind, band.kind);
            EXPECT_EQ(got.faceId, kFace);
            EXPECT_EQ(got.endMode, band.endMode);
            EXPECT_EQ(got.markingSwitch, 0);
            EXPECT_EQ(got.rowsWanted, 2);
            EXPECT_DOUBLE_EQ(got.elementSize, 0.3);
            EXPECT_DOUBLE_EQ(got.bandWidth, 0.5);
            EXPECT_EQ(got.chain, rowOf(band.kind));
        }
        if (c.count < 0)
            EXPECT_TRUE(generator.calls.empty());
        else
            EXPECT_EQ(generator.weldBandCount, c.count);
    }
}

TEST_F(WeldRowsTest, ARowTheGeneratorHoldsAlreadyGivesItsNumberBack)
{
    attributes.addWeldRow(201, kFace, 1, 2, 0.5, 0.3);
    attributes.addWeldRow(203, kFace, 1, 2, 0.5, 0.3);
    IMeshFace* face = meshedFace();
    ASSERT_NE(face, nullptr);
    RecordedBand held;
    held.kind = 201;
    held.faceId = kFace;
    held.chain = {7};
    generator.weldBands[5] = held;

    face->processWeldRowDefinition(&generator, nodeMap, {});

    ASSERT_EQ(generator.weldBands.size(), 2u);
    EXPECT_EQ(generator.weldBands.at(5).chain, std::vector<int>{7});
    EXPECT_EQ(generator.weldBands.at(0).kind, 203);
    EXPECT_EQ(generator.weldBandCount, 1);
}

// A chain of edges given as it is, for the interrupted-run question.
struct EdgeChain : qorhost::SuperMeshEdgeAdapter {
    std::vector<IMeshEdge*> edges;
    int queryId() const override { return 1; }
    int queryNumEdges() override { return static_cast<int>(edges.size()); }
    int getEdges(IMeshEdge** out) override
    {
        std::copy(edges.begin(), edges.end(), out);
        return static_cast<int>(edges.size());
    }
};

// Within the first half of a chain, a weld edge, then another edge, then a
// weld edge again interrupt the run; a chain of two entries never does.
TEST_F(WeldRowsTest, AWeldRunIsInterruptedWithinTheFirstHalfOfAChain)
{
    attributes.addWeldRow(201, kFace, 1, 2, 0.5, 0.3);
    IMeshFace* face = meshedFace();
    ASSERT_NE(face, nullptr);
    auto* surface = dynamic_cast<AMeshSurface*>(face);
    ASSERT_NE(surface, nullptr);
    IMeshEdge* w = edge(201);
    IMeshEdge* o = edge(202);
    const struct Case {
        const char* name;
        std::vector<IMeshEdge*> chain;
        bool interrupted;
    } cases[] = {
        {"weld, other, weld in the first half", {w, o, w, o, o, o}, true},
        {"the second weld in the second half", {w, o, o, w, o, o}, false},
        {"one unbroken run", {w, w, w, o, o, o}, false},
        {"two entries", {w, o}, false},
        {"no chain", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EdgeChain chain;
        chain.edges = c.chain;
        EXPECT_EQ(surface->hasInterruptedFlaggedRun(c.chain.empty() ? nullptr : &chain), c.interrupted);
    }
}

// A flange face with a host weld edge: the flange run after the plain run
// numbers its rows after the plain run's rows.
TEST_F(WeldRowsTest, FlangeRowsFollowTheRowsOfTheFirstRun)
{
    attributes.addWeldRow(203, kFace, 0, 2, 0.5, 0.3);
    IMeshFace* face = meshedFace();
    ASSERT_NE(face, nullptr);
    makeFlange(face, 3, 0.25);
    edge(201)->setSideMark(1);

    face->processWeldRowDefinition(&generator, nodeMap, {});
    face->processFlangeWeldRows(&generator, nodeMap, {});

    ASSERT_EQ(generator.weldBands.size(), 2u);
    EXPECT_EQ(generator.weldBands.at(0).kind, 203);
    EXPECT_EQ(generator.weldBands.at(1).kind, 201);
    EXPECT_EQ(generator.weldBandCount, 2);
}

// The record handed to the generator: stored as a new row, merged into the
// row held for the same edge and face, or dropped.
TEST_F(WeldRowsTest, ARowForAnEdgeAndFaceHeldAlreadyIsMergedOrDropped)
{
    struct Case {
        const char* name;
        int side;
        int merge;
        bool held;  // a row for the edge and face at index 1
        bool answer;
        std::vector<int> indices;  // the generator's rows after
        int chainAt;               // where the new chain went, -1 nowhere
        int count;
    };
    const Case cases[] = {
        {"no side, held", 0, 1, true, false, {1, 3}, 3, 4},
        {"side, not held", 1, 0, false, false, {3}, 3, 4},
        {"side, held, merge", 1, 1, true, true, {1}, 1, 0},
        {"side, held, no merge", 2, 0, true, true, {1}, -1, 0},
    };
    IMeshFace* face = meshedFace();
    ASSERT_NE(face, nullptr);
    auto* surface = dynamic_cast<AMeshSurface*>(face);
    ASSERT_NE(surface, nullptr);
    const int chain[2] = {11, 12};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        generator = RecordingGenerator();
        if (c.held) {
            RecordedBand held;
            held.kind = 201;
            held.faceId = kFace;
            generator.weldBands[1] = held;
        }
        EXPECT_EQ(surface->addWeldRowToGenerator(&generator, c.merge, 4, 201, kFace, c.side, 0, 2, 0.3, 0.5, 2, chain),
                  c.answer);
        std::vector<int> indices;
        for (const auto& entry : generator.weldBands)
            indices.push_back(entry.first);
        EXPECT_EQ(indices, c.indices);
        for (const auto& [index, band] : generator.weldBands)
            EXPECT_EQ(band.chain == std::vector<int>({11, 12}), index == c.chainAt) << index;
        EXPECT_EQ(generator.weldBandCount, c.count);
    }
}

// The 12 x 12 square with a slit inside: a polyline of `pieces` edges
// (4 facet segments each) from (3, 6) to the right, walked there and back.
// Answers the slit's edge ids.
std::vector<int> addSlitSquare(ReferenceGeometry& g, int pieces)
{
    std::vector<int> corners;
    for (auto [x, y] : {std::pair{0.0, 0.0}, {12.0, 0.0}, {12.0, 12.0}, {0.0, 12.0}})
        corners.push_back(g.addVertex(x, y, 0));
    ReferenceGeometry::LoopSpec outer;
    for (size_t k = 0; k < 4; ++k)
        outer.push_back({g.addLine(corners[k], corners[(k + 1) % 4], 6), 1});
    std::vector<int> slit;
    int from = g.addVertex(3, 6, 0);
    for (int k = 1; k <= pieces; ++k) {
        const int to = g.addVertex(3 + 2 * k, 6, 0);
        slit.push_back(g.addLine(from, to, 4));
        from = to;
    }
    ReferenceGeometry::LoopSpec inner;
    for (int e : slit)
        inner.push_back({e, 1});
    for (auto it = slit.rbegin(); it != slit.rend(); ++it)
        inner.push_back({*it, -1});
    g.addPlanarFace({outer, inner});
    return slit;
}

// The face's loop that starts with the edge.
IMeshLoop* loopStartingWith(IMeshFace* face, int edgeId)
{
    std::vector<IMeshLoop*> loops(static_cast<size_t>(face->queryNumLoops()), nullptr);
    loops.resize(static_cast<size_t>(face->getLoops(loops.data())));
    for (IMeshLoop* loop : loops) {
        std::vector<IMeshEdge*> edges(static_cast<size_t>(loop->queryNumEdges()), nullptr);
        edges.resize(static_cast<size_t>(loop->getEdges(edges.data())));
        if (!edges.empty() && edges.front()->queryAppId() == edgeId)
            return loop;
    }
    return nullptr;
}

// A slit of one edge: its row takes the half of the slit's nodes on the
// row's side, or all of them without a side.  The loop walks the edge and
// then its twin (a slave with its own copies of the nodes): the edge's 5
// nodes from tip to tip, then the twin's 3 inner copies back, 8 in all.
TEST_F(WeldRowsTest, ASlitRowTakesTheNodesOfItsSide)
{
    struct Case {
        const char* name;
        int side;
        int nodes;  // of the slit loop's 8: 0 none, 1 first half, 2 second half, 3 all
    };
    const Case cases[] = {
        {"no side", 0, 3},
        {"side 1", 1, 1},
        {"side 2", 2, 2},
        {"side 3", 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        generator = RecordingGenerator();
        ReferenceGeometry g;
        const int slit = addSlitSquare(g, 1).front();
        attributes.addWeldRow(slit, kFace, c.side, 2, 0.5, 0.3);
        IMeshFace* face = meshedFace(std::move(g));
        ASSERT_NE(face, nullptr);
        IMeshLoop* loop = loopStartingWith(face, slit);
        ASSERT_NE(loop, nullptr);
        const std::vector<int> all = qorhost::mapped(nodeMap, qorhost::loopNodes(loop));
        ASSERT_EQ(all.size(), 8u);
        std::vector<int> expected;
        if (c.nodes == 1)
            expected.assign(all.begin(), all.begin() + 5);
        if (c.nodes == 2) {
            expected.assign(all.begin() + 4, all.end());
            expected.push_back(all.front());
        }
        if (c.nodes == 3)
            expected = all;

        face->processWeldRowDefinition(&generator, nodeMap, {});

        ASSERT_EQ(generator.weldBands.size(), 1u);
        EXPECT_EQ(generator.weldBands.at(0).kind, slit);
        EXPECT_EQ(generator.weldBands.at(0).chain, expected);
    }
}

// A slit of three edges with weld rows on the first and the third: the run
// is interrupted, reported, and the slit gives no row.
TEST_F(WeldRowsTest, AnInterruptedWeldRunOnASlitIsReportedAndSkipped)
{
    ReferenceGeometry g;
    const std::vector<int> slit = addSlitSquare(g, 3);
    attributes.addWeldRow(slit[0], kFace, 0, 2, 0.5, 0.3);
    attributes.addWeldRow(slit[2], kFace, 0, 2, 0.5, 0.3);
    IMeshFace* face = meshedFace(std::move(g));
    ASSERT_NE(face, nullptr);
    IMeshLoop* loop = loopStartingWith(face, slit[0]);
    ASSERT_NE(loop, nullptr);
    ASSERT_FALSE(qorhost::loopNodes(loop).empty());

    face->processWeldRowDefinition(&generator, nodeMap, {});

    EXPECT_TRUE(generator.weldBands.empty());
    EXPECT_EQ(generator.weldBandCount, 0);
    ASSERT_EQ(host.errorHandler.fatalErrors.size(), 1u);
    EXPECT_EQ(host.errorHandler.fatalErrors[0].code, 82);
    EXPECT_EQ(host.errorHandler.fatalErrors[0].entityId, kFace);
    EXPECT_EQ(host.errorHandler.fatalErrors[0].entityKind, 1);
}

}  // namespace
