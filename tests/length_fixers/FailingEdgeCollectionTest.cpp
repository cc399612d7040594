// The search for element edges that break the length criterion: which ends
// become movable partners, which stay fixed, the order the fixers take them
// in, the non-manifold seams left out, the recollection over the local
// tables and the tables themselves.
#include <gtest/gtest.h>

#include <vector>

#include "LengthFixerFixtures.h"
#include "qorRunState.h"

using fixer_test::LengthFixerTest;
using fixer_test::SizedFace;

namespace {

// A strip of five quadrilaterals, 2 high, at MEL 1:
//
//   t0 ------ t2 ---- t3 t4 t5        (y = 2)
//      t1(0.5, 0.5)
//   b0 b1 b2 ------ b3 b4 b5          (y = 0)
//   x: 0 0.5 1        3 3.5 4
//
// Failing edges (0.5 long): b0-b1, b1-b2, b1-t1, b3-b4, b4-b5, t3-t4, t4-t5.
// So b1 has three, b4 and t4 two, the others one; the middle quadrilateral
// (b2, b3, t3, t2) passes.
class Strip : public LengthFixerTest {
protected:
    void build(SizedFace* owner)
    {
        setLimits(1.0);
        const double xs[6] = {0.0, 0.5, 1.0, 3.0, 3.5, 4.0};
        for (int i = 0; i < 6; ++i)
            b[i] = node(xs[i], 0.0, 0.0, owner);
        for (int i = 0; i < 6; ++i)
            t[i] = node(xs[i], i == 1 ? 0.5 : 2.0, 0.0, owner);
        for (int i = 0; i < 5; ++i)
            quad(101 + i, b[i], b[i + 1], t[i + 1], t[i]);
    }

    int collect(const std::vector<int>& moved = {}, int criterion = kLengthCriterionMel)
    {
        return collectFailingEdges(partners, movable, fixed, moved, priority, elements, failingNodes, criterion,
                                   &failingElements);
    }

    INode* b[6] = {};
    INode* t[6] = {};
    qorIdSetTable partners;
    qorIdSet movable;
    qorIdSet fixed;
    std::vector<int> priority;
    NodeIdSet failingNodes;
    int failingElements = -1;
};

}  // namespace

TEST_F(Strip, MovableEndsBecomePartnersOrderedByTheirNumberOfFailingEdges)
{
    build(face(1, 2.0));
    ASSERT_EQ(collect(), 0);
    EXPECT_EQ(failingElements, 4);
    const qorIdSetTable expected = {
        {id(b[0]), ids({b[1]})},       {id(b[1]), ids({b[0], b[2], t[1]})}, {id(b[2]), ids({b[1]})},
        {id(b[3]), ids({b[4]})},       {id(b[4]), ids({b[3], b[5]})},       {id(b[5]), ids({b[4]})},
        {id(t[1]), ids({b[1]})},       {id(t[3]), ids({t[4]})},             {id(t[4]), ids({t[3], t[5]})},
        {id(t[5]), ids({t[4]})},
    };
    EXPECT_EQ(partners, expected);
    EXPECT_EQ(movable, ids({b[0], b[1], b[2], b[3], b[4], b[5], t[1], t[3], t[4], t[5]}));
    EXPECT_TRUE(fixed.empty());
    EXPECT_EQ(failingNodes.size(), 10u);
    // Three failing edges before two, two before one, ascending id within.
    const std::vector<int> order = {id(b[1]), id(b[4]), id(t[4]), id(b[0]), id(b[2]),
                                    id(b[3]), id(b[5]), id(t[1]), id(t[3]), id(t[5])};
    EXPECT_EQ(priority, order);
}

TEST_F(Strip, NeighboursOfTheLastMovedNodeLeadThePriority)
{
    build(face(1, 2.0));
    // b3 moved last: its failing neighbours b2, b4 and t3 come first, ahead
    // of b1 with its three failing edges.
    ASSERT_EQ(collect({id(b[1]), id(b[3])}), 0);
    const std::vector<int> order = {id(b[2]), id(b[4]), id(t[3]), id(b[1]), id(t[4]),
                                    id(b[0]), id(b[3]), id(b[5]), id(t[1]), id(t[5])};
    EXPECT_EQ(priority, order);
}

TEST_F(Strip, EdgesAtANonManifoldSeamCountButGivePartnersNothing)
{
    SizedFace* plate = face(1, 2.0);
    // b1 lies on a mesh edge used by three faces.
    loc_test::Edge* seam = edge(50, {plate, face(2), face(3)});
    build(plate);
    seam->own(b[1]);
    ASSERT_TRUE(isNodeOnNonManifoldEdge(b[1]));
    ASSERT_EQ(collect(), 0);
    // The elements still count.
    EXPECT_EQ(failingElements, 4);
    for (const INode* n : {b[0], b[1], b[2], t[1]}) {
        EXPECT_EQ(partners.count(id(n)), 0u) << id(n);
        EXPECT_EQ(movable.count(id(n)), 0u) << id(n);
        EXPECT_EQ(failingNodes.count(const_cast<INode*>(n)), 0u) << id(n);
    }
    EXPECT_EQ(partners.size(), 6u);
    EXPECT_EQ(priority.size(), 6u);
    EXPECT_TRUE(fixed.empty());
}

TEST_F(Strip, AFixedNodeStaysOutOfEveryRecollection)
{
    SizedFace* plate = face(1, 2.0);
    SizedFace* frozen = face(2, 2.0);
    frozen->frozen = true;
    build(plate);
    frozen->own(b[4]);
    ASSERT_EQ(collect(), 0);
    EXPECT_EQ(fixed, ids({b[4]}));
    EXPECT_EQ(partners.count(id(b[4])), 0u);
    EXPECT_EQ(partners.at(id(b[3])), ids({b[4]}));
    EXPECT_EQ(partners.at(id(b[5])), ids({b[4]}));

    qorCoordinateTable coordinates;
    qorIdSetTable nodeElements, neighbours;
    qorElementNodeTable elementNodes;
    buildLengthFixerTables(failingNodes, coordinates, nodeElements, neighbours, elementNodes);
    // Thawed, b4 is still not asked again: its edges still fail.
    frozen->frozen = false;
    ASSERT_EQ(recollectFailingEdges(coordinates, elementNodes, partners, neighbours, movable, fixed, {}, priority,
                                    kLengthCriterionMel, &failingElements),
              0);
    EXPECT_EQ(partners.count(id(b[4])), 0u);
    EXPECT_EQ(movable.count(id(b[4])), 0u);
    EXPECT_EQ(partners.at(id(b[3])), ids({b[4]}));
    EXPECT_EQ(fixed, ids({b[4]}));
}

TEST_F(Strip, LocalTablesHoldTheNeighbourhoodOfTheFailingNodes)
{
    build(face(1, 2.0));
    ASSERT_EQ(collect(), 0);
    qorCoordinateTable coordinates;
    qorIdSetTable nodeElements, neighbours;
    qorElementNodeTable elementNodes;
    buildLengthFixerTables(failingNodes, coordinates, nodeElements, neighbours, elementNodes);

    // Every node of an element around a failing node has coordinates; only
    // the failing nodes have elements and neighbours.
    EXPECT_EQ(coordinates.size(), 12u);
    const std::array<double, 3> t1 = {0.5, 0.5, 0.0};
    EXPECT_EQ(coordinates.at(id(t[1])), t1);
    EXPECT_EQ(nodeElements.size(), 10u);
    EXPECT_EQ(neighbours.size(), 10u);
    EXPECT_EQ(nodeElements.count(id(t[0])), 0u);
    EXPECT_EQ(nodeElements.at(id(b[1])), (qorIdSet{101, 102}));
    EXPECT_EQ(nodeElements.at(id(b[2])), (qorIdSet{102, 103}));
    EXPECT_EQ(neighbours.at(id(b[1])), ids({b[0], b[2], t[1]}));
    EXPECT_EQ(neighbours.at(id(t[4])), ids({t[3], t[5], b[4]}));
    EXPECT_EQ(elementNodes.size(), 5u);
    EXPECT_EQ(elementNodes.at(101), (std::vector<int>{id(b[0]), id(b[1]), id(t[1]), id(t[0])}));
    EXPECT_EQ(elementNodes.at(103), (std::vector<int>{id(b[2]), id(b[3]), id(t[3]), id(t[2])}));
}

TEST_F(Strip, RecollectionReadsTheCoordinateTable)
{
    build(face(1, 2.0));
    ASSERT_EQ(collect(), 0);
    qorCoordinateTable coordinates;
    qorIdSetTable nodeElements, neighbours;
    qorElementNodeTable elementNodes;
    buildLengthFixerTables(failingNodes, coordinates, nodeElements, neighbours, elementNodes);

    // b2 slid to x = 1.5 in the table only: b1-b2 is 1.0 long and passes.
    coordinates[id(b[2])] = {1.5, 0.0, 0.0};
    ASSERT_EQ(recollectFailingEdges(coordinates, elementNodes, partners, neighbours, movable, fixed, {id(b[2])},
                                    priority, kLengthCriterionMel, &failingElements),
              0);
    EXPECT_EQ(failingElements, 4);
    EXPECT_EQ(partners.count(id(b[2])), 0u);
    EXPECT_EQ(partners.at(id(b[1])), ids({b[0], t[1]}));
    EXPECT_EQ(movable.size(), 9u);
    // The node itself has not moved.
    EXPECT_DOUBLE_EQ(b[2]->queryCoordinates()[0], 1.0);
    // b1 and b3, the failing neighbours of the moved b2 in the neighbour
    // table, lead; then by number.
    const std::vector<int> order = {id(b[1]), id(b[3]), id(b[4]), id(t[4]), id(b[0]),
                                    id(b[5]), id(t[1]), id(t[3]), id(t[5])};
    EXPECT_EQ(priority, order);
}

// A triangle with two coincident corners a and b and a third corner c 0.5
// away: the zero-length edge a-b never fails.
TEST_F(LengthFixerTest, CriteriaLimitsAndZeroLengthEdges)
{
    struct Case {
        const char* name;
        int criterion;
        double mel;
        double maxel;
        double faceTarget;
        bool fails;
        int count;  // -1: not written
    };
    const Case cases[] = {
        {"MEL", kLengthCriterionMel, 1.0, 100.0, 0.0, true, 1},
        {"MAXEL", kLengthCriterionMaxel, 1.0, 0.25, 0.0, true, 1},
        {"MEL from the face target size", kLengthCriterionMel, 1e-9, 100.0, 1.0, true, 1},
        {"no MEL, no face target size", kLengthCriterionMel, 1e-9, 100.0, 0.0, false, -1},
        {"MAXEL below 2^-23", kLengthCriterionMaxel, 1.0, 1e-9, 0.0, false, -1},
        {"MEL long enough", kLengthCriterionMel, 0.4, 100.0, 0.0, false, 0},
        {"other criterion", 2, 1.0, 0.25, 0.0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        elements.clear();
        setLimits(c.mel, c.maxel);
        qorRunState::setFaceTargetSize(c.faceTarget);
        SizedFace* plate = face(1, 2.0);
        INode* a = node(0.0, 0.0, 0.0, plate);
        INode* bb = node(0.0, 0.0, 0.0, plate);
        INode* cc = node(0.5, 0.0, 0.0, plate);
        tria(7, a, bb, cc);
        // Whatever the tables held before is cleared.
        qorIdSetTable partners = {{99, {98}}};
        qorIdSet movable = {99};
        qorIdSet fixed;
        std::vector<int> priority = {99};
        NodeIdSet failing;
        int count = -1;
        ASSERT_EQ(
            collectFailingEdges(partners, movable, fixed, {}, priority, elements, failing, c.criterion, &count), 0);
        EXPECT_EQ(count, c.count);
        if (c.fails) {
            const qorIdSetTable expected = {{id(a), ids({cc})}, {id(bb), ids({cc})}, {id(cc), ids({a, bb})}};
            EXPECT_EQ(partners, expected);
            EXPECT_EQ(priority, (std::vector<int>{id(cc), id(a), id(bb)}));
            EXPECT_EQ(failing.size(), 3u);
        } else {
            EXPECT_TRUE(partners.empty());
            EXPECT_TRUE(movable.empty());
            EXPECT_TRUE(priority.empty());
            EXPECT_TRUE(failing.empty());
        }
    }
}

// Seams by the number of distinct faces at the node's mesh edge, or at any
// edge of its mesh vertex; a virtual face counts as its base face.
TEST_F(LengthFixerTest, NonManifoldSeams)
{
    SizedFace* f1 = face(1);
    SizedFace* f2 = face(2);
    SizedFace* f3 = face(3);
    SizedFace* f4 = face(4);
    SizedFace* base = face(7);
    SizedFace* otherBase = face(8);
    SizedFace* v1 = face(21);
    SizedFace* v2 = face(22);
    SizedFace* v3 = face(23);
    v1->base = base;
    v2->base = base;
    v3->base = otherBase;
    struct Case {
        const char* name;
        std::vector<IMeshFace*> faces;
        bool seam;
    };
    const Case cases[] = {
        {"two faces", {f1, f2}, false},
        {"three faces", {f1, f2, f3}, true},
        {"two virtual faces over one base face", {f1, v1, v2}, false},
        {"virtual faces over two base faces", {f1, v1, v3}, true},
        {"the same face twice", {f1, f1, f2}, false},
    };
    int edgeId = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        INode* onEdge = node(0.0, 0.0, 0.0, edge(++edgeId, c.faces));
        EXPECT_EQ(isNodeOnNonManifoldEdge(onEdge), c.seam);
    }

    // Four faces meet at a vertex, each of its edges used by two of them.
    loc_test::Vertex* corner = vertex(60);
    corner->edges = {edge(61, {f1, f2}), edge(62, {f2, f3}), edge(63, {f3, f4}), edge(64, {f4, f1})};
    INode* atCorner = node(0.0, 0.0, 0.0, corner);
    EXPECT_FALSE(isNodeOnNonManifoldEdge(atCorner));
    corner->edges.push_back(edge(65, {f1, f2, f3}));
    EXPECT_TRUE(isNodeOnNonManifoldEdge(atCorner));

    EXPECT_FALSE(isNodeOnNonManifoldEdge(node(0.0, 0.0)));
    EXPECT_FALSE(isNodeOnNonManifoldEdge(node(0.0, 0.0, 0.0, f1)));
}
