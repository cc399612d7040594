// The cleaner's core: the pointer list with its cursor, nodes, edges and
// elements linked both ways, the planar sweep angle, sharp triangle corners,
// the element displays and the release of a whole mesh.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CleanTool.h"
#include "MeshGeometryTestBase.h"
#include "fmuCleanMesh.h"
#include "fmuVector.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Items for the list tests: addresses of a fixed array.
int listItems[8];

// n may be at most 8, the size of the array. Only the addresses matter, so a test can tell which
// slot an item came from.
fmuList<int> listOf(unsigned n, unsigned cursor)
{
    fmuList<int> list;
    for (unsigned i = 0; i < n; ++i)
        list.append(&listItems[i]);
    list.setCursor(cursor);
    return list;
}

}  // namespace

TEST(CleanerList, GrowingAccessExtendsWithNullItems)
{
    // at returns a reference and may grow the list: index 5 on three items raises the count to 6
    // and fills slots 3 to 5 with null. Use get for reads that must not grow it.
    fmuList<int> list = listOf(3, 0);
    EXPECT_EQ(list.at(5), nullptr);
    ASSERT_EQ(list.count(), 6u);
    for (unsigned i = 3; i < 6; ++i)
        EXPECT_EQ(list.get(i), nullptr);
    EXPECT_EQ(list.get(2), &listItems[2]);
    // At count it appends exactly one.
    list.at(6) = &listItems[7];
    EXPECT_EQ(list.count(), 7u);
    // item(7) reaches the pointer just put in slot 6, so its argument here is one higher than the
    // slot number that get takes.
    EXPECT_EQ(list.item(7), &listItems[7]);
}

TEST(CleanerList, CursorOffsetsWrapOnce)
{
    struct Case {
        unsigned count, cursor;
        bool forward;
        unsigned offset, expected;
    };
    // The target is the cursor plus or minus the offset, corrected by one count when it leaves the
    // list: 3 + 2 - 4 = 1 going forward, 0 - 1 + 4 = 3 going back.
    const Case cases[] = {
        {4, 3, true, 2, 1},  {4, 0, false, 1, 3}, {4, 1, true, 0, 1},
        {4, 2, false, 2, 0}, {5, 4, true, 4, 3},  {5, 0, false, 4, 1},
    };
    for (const Case& c : cases) {
        fmuList<int> list = listOf(c.count, c.cursor);
        int* got = c.forward ? list.next(c.offset) : list.prev(c.offset);
        EXPECT_EQ(got, &listItems[c.expected]) << c.count << " " << c.cursor << " " << c.offset;
        EXPECT_EQ(list.cursor(), c.cursor);
    }
    fmuList<int> list = listOf(4, 3);
    // Unlike next and prev, advance moves the cursor and returns its new position: 3 + 3 - 4 = 2.
    EXPECT_EQ(list.advance(3), 2u);
    EXPECT_EQ(list.current(), &listItems[2]);
}

TEST(CleanerList, IndexOfLeavesTheCursorOnTheHit)
{
    // A search that starts on the wanted item finds it in place; the next one moves the cursor
    // from 2 to 4. Callers that need their old position after a hit must save it.
    fmuList<int> list = listOf(5, 2);
    EXPECT_EQ(list.indexOf(&listItems[2]), 2);
    EXPECT_EQ(list.indexOf(&listItems[4]), 4);
    EXPECT_EQ(list.cursor(), 4u);
    // A miss puts the cursor back.
    EXPECT_EQ(list.indexOf(&listItems[7]), -1);
    EXPECT_EQ(list.cursor(), 4u);
    fmuList<int> empty;
    // Position 3 does not exist in an empty list, and after the failed search the cursor reads 0.
    empty.setCursor(3);
    EXPECT_EQ(empty.indexOf(&listItems[0]), -1);
    EXPECT_EQ(empty.cursor(), 0u);
}

TEST(CleanerList, RemovalClosesTheGapAndClampsTheCursor)
{
    fmuList<int> list = listOf(4, 3);
    list.removeAt(1);
    ASSERT_EQ(list.count(), 3u);
    EXPECT_EQ(list.get(1), &listItems[2]);
    // The cursor was on slot 3, the last of four. With three items left it has to come down to 2,
    // or current would read past the end.
    EXPECT_EQ(list.cursor(), 2u);
    list.removeAt(0);
    list.removeAt(0);
    EXPECT_EQ(list.cursor(), 0u);
    list.removeAt(0);
    EXPECT_EQ(list.count(), 0u);
    EXPECT_EQ(list.cursor(), 0u);
    // A list with its first items inline keeps them across growth and copy.
    fmuList<int, 2> small;
    for (int i = 0; i < 8; ++i)
        small.append(&listItems[i]);
    small.setCursor(5);
    fmuList<int> copy;
    // The copy takes the cursor as well as the items, and source and target may differ in inline
    // capacity.
    copy.assign(small);
    ASSERT_EQ(copy.count(), 8u);
    EXPECT_EQ(copy.cursor(), 5u);
    for (unsigned i = 0; i < 8; ++i)
        EXPECT_EQ(copy.get(i), &listItems[i]);
    // Releasing the source must not disturb the copy's own storage, and the emptied list can be
    // filled again.
    small.release();
    EXPECT_EQ(small.count(), 0u);
    small.append(&listItems[1]);
    EXPECT_EQ(small.get(0), &listItems[1]);
}

TEST(CleanerMesh, TwoQuadsOnOneSideShareOneEdge)
{
    fmuCleanMesh mesh;
    nodClass* n[6];
    // Two unit squares side by side, with nodes numbered counter-clockwise around the outline;
    // n[1] and n[4] are the ends of the common side.
    const double xy[6][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 1}};
    for (int i = 0; i < 6; ++i)
        n[i] = mesh.makeNode(xy[i][0], xy[i][1], 0.0, true);
    elmQClass* a = mesh.makeQuad(n[0], n[1], n[4], n[5]);
    elmQClass* b = mesh.makeQuad(n[1], n[2], n[3], n[4]);
    // Each quad has four sides, and the second finds the side n[1]-n[4] already present: 4 + 4 - 1
    // = 7.
    EXPECT_EQ(mesh.edges.count(), 7u);
    EXPECT_EQ(a->index, 0);
    EXPECT_EQ(b->index, 1);
    fmuEdge* shared = n[1]->findEdgeTo(n[4]);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(n[4]->findEdgeTo(n[1]), shared);
    EXPECT_EQ(shared->elmCount, 2u);
    EXPECT_EQ(shared->elm1, a);
    EXPECT_EQ(shared->elm2, b);
    // Side i runs from corner i to the next corner, so the common side is number 1 of a and,
    // walked the other way, number 3 of b. One edge object serves both directions.
    EXPECT_EQ(a->edges[1], shared);
    EXPECT_EQ(b->edges[3], shared);
    EXPECT_EQ(n[0]->findEdgeTo(n[2]), nullptr);
    for (unsigned i = 0; i < mesh.edges.count(); ++i)
        EXPECT_EQ(mesh.edges.get(i)->index, i);
    // Ids follow lastNodeId, slots the node list.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(n[i]->id, i + 1);
        EXPECT_EQ(n[i]->nodeSlot, i);
    }
    EXPECT_EQ(n[1]->edgeCount(), 3u);
    EXPECT_EQ(shared->otherQuad(a), b);
    EXPECT_EQ(shared->otherElement(b), a);
    // The other end is defined only for a node on the edge; n[0] is not on it and gives null.
    EXPECT_EQ(shared->otherNode(n[1]), n[4]);
    EXPECT_EQ(shared->otherNode(n[0]), nullptr);
    EXPECT_EQ(a->edges[0]->commonQuad(shared), a);
    // These two sides meet at n[1], but no element uses both, so touching at a node is not enough.
    EXPECT_EQ(a->edges[0]->commonElement(b->edges[0]), nullptr);
}

TEST(CleanerMesh, EdgeElementSlots)
{
    fmuCleanMesh mesh;
    nodClass* p = mesh.makeNode(0, 0, 0, true);
    nodClass* q = mesh.makeNode(1, 0, 0, true);
    nodClass* r = mesh.makeNode(0, 1, 0, true);
    nodClass* s = mesh.makeNode(1, -1, 0, true);
    nodClass* t = mesh.makeNode(1, 1, 0, true);
    // The two triangles run along p-q in opposite directions and must still receive the same edge
    // as their side 0.
    elmTClass* first = mesh.makeTria(p, q, r);
    elmTClass* second = mesh.makeTria(q, p, s);
    fmuEdge* edge = first->edges[0];
    ASSERT_EQ(edge, second->edges[0]);
    // A repeated element and a third element are both ignored.
    edge->addElement(first);
    edge->addElement(second);
    EXPECT_EQ(edge->elmCount, 2u);
    // A third triangle on p-q keeps its pointer to the edge, but the edge has only two element
    // slots and does not record it. The link is then one-way.
    elmTClass* third = mesh.makeTria(p, q, t);
    EXPECT_EQ(third->edges[0], edge);
    EXPECT_EQ(edge->elmCount, 2u);
    EXPECT_EQ(edge->elm1, first);
    EXPECT_EQ(edge->elm2, second);
    // Removing elm1 moves elm2 up.
    edge->removeElement(first);
    EXPECT_EQ(edge->elmCount, 1u);
    EXPECT_EQ(edge->elm1, second);
    EXPECT_EQ(edge->elm2, nullptr);
    // first is no longer on the edge, so removing it again changes nothing.
    edge->removeElement(first);
    EXPECT_EQ(edge->elmCount, 1u);
    edge->addElement(first);
    EXPECT_EQ(edge->elm2, first);
    // A node's edge list holds each edge once.
    const unsigned before = p->edgeCount();
    // p is joined to q, r, s and t, one edge each, although three triangles meet there.
    EXPECT_EQ(before, 4u);
    // The answer is true even though the edge is already listed; the unchanged count is what shows
    // that nothing was added.
    EXPECT_TRUE(p->addEdge(edge));
    EXPECT_EQ(p->edgeCount(), before);
}

TEST(CleanerMesh, CornerLookups)
{
    fmuCleanMesh mesh;
    nodClass* n[5];
    for (int i = 0; i < 5; ++i)
        n[i] = mesh.makeNode(i, i * i, 0, true);
    elmQClass* quad = mesh.makeQuad(n[0], n[1], n[2], n[3]);
    // Neighbours wrap around the corners, so after the last comes the first. As a side effect
    // cornerCursor is left on the corner asked about, here 3, not on the one returned.
    EXPECT_EQ(quad->nextNode(n[3]), n[0]);
    EXPECT_EQ(quad->cornerCursor, 3);
    EXPECT_EQ(quad->prevNode(n[0]), n[3]);
    EXPECT_EQ(quad->oppositeNode(n[1]), n[3]);
    EXPECT_EQ(quad->cornerCursor, 1);
    // n[4] is not a corner of the quad: the lookup gives null and the cursor goes back to 0, so a
    // cursor of 0 alone does not prove a hit.
    EXPECT_EQ(quad->prevNode(n[4]), nullptr);
    EXPECT_EQ(quad->cornerCursor, 0);
    elmTClass* tria = mesh.makeTria(n[0], n[2], n[4]);
    EXPECT_EQ(tria->prevNode(n[0]), n[4]);
    EXPECT_EQ(tria->nextNode(n[4]), n[0]);
    EXPECT_EQ(tria->cornerCursor, 2);
    EXPECT_EQ(tria->nextNode(n[1]), nullptr);
    EXPECT_EQ(tria->cornerCursor, 0);
    nodClass* corners[4];
    fmuEdge* edges[4];
    quad->getNodes(corners);
    quad->getEdges(edges);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(corners[i], n[i]);
        // Edge i joins corners i and i + 1, with edge 3 closing back to corner 0; code that walks
        // both arrays in step relies on this pairing.
        EXPECT_EQ(edges[i]->otherNode(n[i]), n[(i + 1) % 4]);
    }
}

// Deleting an element detaches it and leaves its edges; deleting an edge
// takes it off its nodes; deleting a node empties its slot without moving
// the others.
TEST(CleanerMesh, DeletionKeepsTheOtherObjectsConsistent)
{
    fmuCleanMesh mesh;
    nodClass* n[6];
    const double xy[6][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 1}};
    for (int i = 0; i < 6; ++i)
        n[i] = mesh.makeNode(xy[i][0], xy[i][1], 0.0, true);
    elmQClass* a = mesh.makeQuad(n[0], n[1], n[4], n[5]);
    elmQClass* b = mesh.makeQuad(n[1], n[2], n[3], n[4]);
    fmuEdge* shared = a->edges[1];
    // The list slot is emptied before the element is destroyed, while its index can still be read.
    // Otherwise the mesh would be left holding a pointer to a dead quad.
    mesh.quads.at(static_cast<unsigned>(a->index)) = nullptr;
    fmuCleanMesh::destroyElement(a);
    EXPECT_EQ(shared->elmCount, 1u);
    EXPECT_EQ(shared->elm1, b);
    EXPECT_EQ(mesh.edges.count(), 7u);
    // This side belonged to a alone, so it now has no element, yet it stays linked to both its
    // nodes until it is destroyed explicitly.
    fmuEdge* left = n[5]->findEdgeTo(n[0]);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->elmCount, 0u);
    mesh.edges.at(left->index) = nullptr;
    fmuCleanMesh::destroyEdge(left);
    EXPECT_EQ(n[0]->edgeCount(), 1u);
    EXPECT_EQ(n[5]->edgeCount(), 1u);
    EXPECT_EQ(n[0]->findEdgeTo(n[5]), nullptr);
    // n[0] and n[5] still have their edge from a; drop those edges too.
    for (nodClass* node : {n[0], n[5]}) {
        fmuEdge* e = node->firstEdge();
        mesh.edges.at(e->index) = nullptr;
        fmuCleanMesh::destroyEdge(e);
    }
    EXPECT_EQ(n[0]->edgeCount(), 0u);
    // The cursor is put elsewhere first, so the 5 read below shows that clearing a slot leaves the
    // cursor on it.
    mesh.nodes.setCursor(1);
    EXPECT_TRUE(mesh.clearNodeSlot(n[5]));
    EXPECT_EQ(mesh.nodes.get(5), nullptr);
    EXPECT_EQ(mesh.nodes.cursor(), 5u);
    EXPECT_EQ(mesh.nodes.count(), 6u);
    // The slot is already empty, so a second clearing finds nothing and answers false.
    EXPECT_FALSE(mesh.clearNodeSlot(n[5]));
    // The node is destroyed only after its edges are gone and its slot is cleared, so nothing
    // still points to it.
    fmuCleanMesh::destroyNode(n[5]);
    // A slot that no longer matches falls back to a search.
    n[0]->nodeSlot = 3;
    // Slot 3 holds n[3], so trusting the stale number would wipe the wrong node. The mismatch is
    // noticed and the search finds slot 0.
    EXPECT_TRUE(mesh.clearNodeSlot(n[0]));
    EXPECT_EQ(mesh.nodes.get(0), nullptr);
    EXPECT_EQ(mesh.nodes.get(3), n[3]);
    fmuCleanMesh::destroyNode(n[0]);
    // The quad made afterwards reuses storage and still links correctly.
    elmQClass* c = mesh.makeQuad(n[1], n[4], mesh.makeNode(0, 1, 0, true), mesh.makeNode(0, 0, 0, true));
    // Emptied slots are not filled again: the quad list still counts two entries, so the new quad
    // gets index 2. The two new nodes likewise take ids 7 and 8.
    EXPECT_EQ(c->index, 2);
    EXPECT_EQ(shared->elmCount, 2u);
    EXPECT_EQ(shared->elm2, c);
    EXPECT_EQ(mesh.lastNodeId, 8);
}

// Nodes listed in the node list, a chain and its copy are destroyed once
// (checked under the sanitizers); objects made with new mix with the mesh's.
TEST(CleanerMesh, ReleaseDestroysSharedNodesOnce)
{
    fmuCleanMesh mesh;
    fmuChain* chain = new fmuChain;
    // The test deletes nothing itself, so from here on the release of the mesh has to account for
    // the chain and its nodes.
    mesh.loops.append(chain);
    nodClass* loopNodes[4];
    const double xy[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        // Made with false, the node takes no number and is reachable through the chain only. This
        // is why centre, created later, gets id 1.
        loopNodes[i] = mesh.makeNode(xy[i][0], xy[i][1], 0.0, false);
        chain->append(loopNodes[i]);
        if (i > 0)
            mesh.makeBoundaryEdge(loopNodes[i - 1], loopNodes[i]);
    }
    mesh.makeBoundaryEdge(loopNodes[3], loopNodes[0]);
    // The copied chain holds the same node pointers. With the node list entry added next,
    // loopNodes[2] is reachable in three ways and must still be destroyed once.
    mesh.loopCopies.append(new fmuChain(*chain));
    mesh.appendNode(loopNodes[2]);
    nodClass* centre = new nodClass(0.5, 0.5, 0.0, &mesh);
    EXPECT_EQ(centre->id, 1);
    // The result can be dropped because the constructor enters the triangle in the mesh, as the
    // count of 2 below confirms.
    new elmTClass(loopNodes[0], loopNodes[1], centre, &mesh);
    mesh.makeQuad(loopNodes[1], loopNodes[2], loopNodes[3], centre);
    mesh.makeTria(loopNodes[3], loopNodes[0], centre);
    EXPECT_EQ(mesh.trias.count(), 2u);
    // Four boundary sides plus three spokes from centre to corners 0, 1 and 3; the elements reuse
    // the sides that exist.
    EXPECT_EQ(mesh.edges.count(), 7u);
    mesh.releaseAll();
    EXPECT_EQ(mesh.edges.count(), 0u);
    EXPECT_EQ(mesh.nodes.count(), 0u);
    EXPECT_EQ(mesh.loops.count(), 0u);
    EXPECT_EQ(mesh.loopCopies.count(), 0u);
}

TEST(CleanerAngle, SweepAngles)
{
    const fmuVector up(0, 0, 1), down(0, 0, -1);
    const double tiny = 1e-10;
    struct Case {
        const char* name;
        fmuVector normal, a, b;
        double expected;
    };
    // The angle sweeps from a to b, counter-clockwise for an upward normal, and a downward normal
    // reverses it: a quarter turn becomes three quarters. Equal directions are the seam, 2 pi
    // upward and 0 downward. The tolerance of 1e-12 is finer than the turn of 1e-10, so the tiny
    // counter-clockwise case must come out as 0 while the clockwise one keeps its distance from 2
    // pi.
    const Case cases[] = {
        {"equal vectors", up, {1, 0, 0}, {2, 0, 0}, 2 * kPi},
        {"equal vectors, normal down", down, {1, 0, 0}, {2, 0, 0}, 0.0},
        {"tiny counter-clockwise turn", up, {1e3, 0, 0}, {1e3 * std::cos(tiny), 1e3 * std::sin(tiny), 0}, 0.0},
        {"tiny clockwise turn", up, {1e3, 0, 0}, {1e3 * std::cos(tiny), -1e3 * std::sin(tiny), 0}, 2 * kPi - tiny},
        {"quarter turn", up, {1, 0, 0}, {0, 1, 0}, kPi / 2},
        {"quarter turn, normal down", down, {1, 0, 0}, {0, 1, 0}, 3 * kPi / 2},
        {"three quarters", up, {1, 0, 0}, {0, -3, 0}, 3 * kPi / 2},
        {"half turn", up, {0, 1, 0}, {0, -1, 0}, kPi},
        {"z ignored", up, {1, 0, 5}, {0, 1, -7}, kPi / 2},
        {"zero vectors", up, {0, 0, 0}, {0, 0, 0}, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(fmuAngle(c.normal, c.a, c.b), c.expected, 1e-12) << c.name;
}

TEST(CleanerAngle, VectorOperations)
{
    fmuCleanMesh mesh;
    nodClass* a = mesh.makeNode(1, 2, 0, true);
    nodClass* b = mesh.makeNode(4, 6, 0, true);
    fmuVector ab(a, b);
    EXPECT_EQ(ab.x, 3.0);
    EXPECT_EQ(ab.y, 4.0);
    // normalize returns the length from before the scaling, here that of (3, 4).
    EXPECT_EQ(ab.normalize(), 5.0);
    EXPECT_NEAR(ab.length(), 1.0, 1e-15);
    const fmuVector c = fmuVector(1, 0, 0).cross(fmuVector(0, 1, 0));
    EXPECT_EQ(c.z, 1.0);
    // With the normal pointing down a positive angle turns clockwise, so (1, 0) goes to (0, -1).
    // The result lies in the plane: the input's z of 3 is dropped.
    const fmuVector turned = fmuVector::rotatedInPlane(fmuVector(0, 0, -1), fmuVector(1, 0, 3), kPi / 2);
    EXPECT_NEAR(turned.x, 0.0, 1e-15);
    EXPECT_NEAR(turned.y, -1.0, 1e-15);
    EXPECT_EQ(turned.z, 0.0);
    fmuVector zero;
    // A zero vector has no direction, and x is not finite afterwards. Callers that may have
    // coincident points need to check the length first.
    zero.normalize();
    EXPECT_FALSE(std::isfinite(zero.x));
    CleanTool tool;
    EXPECT_EQ(tool.mesh, nullptr);
    EXPECT_EQ(tool.sizeCallback, nullptr);
    EXPECT_EQ(tool.showSteps, 0);
    EXPECT_EQ(tool.normal.length(), 0.0);
}

// Two boundary sides meeting at a corner below about 45 degrees make the
// triangle sharp; the corner may be any of the three.
TEST(CleanerMesh, SharpTriangleCorners)
{
    struct Case {
        const char* name;
        double degrees;
        int sharpCorner;        // corner whose two sides meet at `degrees`
        bool boundary[3];       // which sides are boundary edges
        bool expected;
    };
    // Sharpness needs both sides at the narrow corner to be boundary. With 30 degrees at corner 1
    // those are sides 0 and 1; marking sides 0 and 2 picks corner 0 instead, which has (180 - 30)
    // / 2 = 75 degrees and is not sharp.
    const Case cases[] = {
        {"30 degrees", 30, 1, {true, true, false}, true},
        {"60 degrees", 60, 1, {true, true, false}, false},
        {"30 degrees, one of its sides boundary", 30, 1, {true, false, true}, false},
        {"30 degrees, one boundary side", 30, 1, {false, true, false}, false},
        {"30 degrees at corner 0", 30, 0, {false, true, true}, false},
        {"30 degrees at corner 0, its sides boundary", 30, 0, {true, false, true}, true},
        {"all sides boundary, sharp corner last", 30, 0, {true, true, true}, true},
        {"30 degrees at corner 2", 30, 2, {false, true, true}, true},
    };
    for (const Case& c : cases) {
        fmuCleanMesh mesh;
        // Corner `sharpCorner` at the origin between two sides of length 1
        // (the other corners are then blunt).
        const double t = c.degrees * kPi / 180.0;
        const double xy[3][2] = {{0, 0}, {1, 0}, {std::cos(t), std::sin(t)}};
        nodClass* n[3];
        for (int i = 0; i < 3; ++i) {
            // Rotates the three positions so that the chosen corner lands on the origin while the
            // order stays counter-clockwise. For corner 2, corners 0, 1 and 2 take positions 1, 2
            // and 0.
            const int k = (i - c.sharpCorner + 3) % 3;
            n[i] = mesh.makeNode(xy[k][0], xy[k][1], 0, true);
        }
        // The boundary edges are made first, so that the triangle picks them up as its sides and
        // its sharp flag can take them into account.
        for (int i = 0; i < 3; ++i)
            if (c.boundary[i])
                mesh.makeBoundaryEdge(n[i], n[(i + 1) % 3]);
        elmTClass* tria = mesh.makeTria(n[0], n[1], n[2]);
        EXPECT_EQ(tria->isSharpCorner != 0, c.expected) << c.name;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(tria->edges[i]->isBoundary != 0, c.boundary[i]) << c.name;
    }
}

namespace {

// Supplies one quad and one triangle with the debug switches on; the host records questions and
// drawings, which the tests count.
class CleanerDisplay : public ReferenceHostTestBase {
protected:
    void SetUp() override
    {
        ReferenceHostTestBase::SetUp();
        // The display states are static, one for each element class, so an answer given in an
        // earlier test would otherwise carry over into this one.
        elmQClass::displayState = 0;
        elmTClass::displayState = 0;
        host.debug.debugDisplay = true;
        host.debug.cleanerDisplay = true;
        host.debug.debugLevel = 2;
        n[0] = mesh.makeNode(0, 0, 0, true);
        n[1] = mesh.makeNode(1, 0, 0, true);
        n[2] = mesh.makeNode(1, 1, 0, true);
        n[3] = mesh.makeNode(0, 1, 0, true);
        quad = mesh.makeQuad(n[0], n[1], n[2], n[3]);
        tria = mesh.makeTria(n[0], n[2], n[3]);
    }
    int asked(const char* text) const
    {
        int count = 0;
        for (const std::string& q : host.debug.questions)
            count += q == text ? 1 : 0;
        return count;
    }
    fmuCleanMesh mesh;
    nodClass* n[4] = {};
    elmQClass* quad = nullptr;
    elmTClass* tria = nullptr;
};

}  // namespace

TEST_F(CleanerDisplay, AnswerStatesPerElementKind)
{
    struct Case {
        int answer;
        int state;
        size_t drawingsPerCall;
        int questionsAfterTwoCalls;
    };
    // Answer 7 refuses: nothing is drawn and the question is not repeated. Answer 6 draws but asks
    // again on the next call, and 0 draws from then on without asking. Two calls are needed to
    // tell the last two apart.
    const Case cases[] = {{7, -1, 0, 1}, {6, 2, 1, 2}, {0, 1, 1, 1}};
    for (const Case& c : cases) {
        elmQClass::displayState = 0;
        host.debug.questions.clear();
        host.debug.drawings.clear();
        host.debug.questionAnswer = c.answer;
        quad->displayAsk(3);
        EXPECT_EQ(elmQClass::displayState, c.state) << c.answer;
        quad->displayAsk(3);
        EXPECT_EQ(asked("Display cleaner element generation?"), c.questionsAfterTwoCalls) << c.answer;
        EXPECT_EQ(host.debug.drawings.size(), 2 * c.drawingsPerCall) << c.answer;
        // The triangles keep their own state.
        EXPECT_EQ(elmTClass::displayState, 0);
    }
    // A refused kind stays quiet; slot 7 still draws.
    elmQClass::displayState = -1;
    host.debug.drawings.clear();
    host.debug.questions.clear();
    quad->displayAsk(1);
    EXPECT_TRUE(host.debug.drawings.empty());
    // display draws whatever the stored answer is, even for the refused quads, and neither asks
    // nor changes the state.
    quad->display(1);
    tria->display(2);
    EXPECT_EQ(host.debug.drawings.size(), 2u);
    EXPECT_EQ(asked("Display cleaner element generation?"), 0);
    EXPECT_EQ(elmQClass::displayState, -1);
}

TEST_F(CleanerDisplay, NothingWithoutTheCleanerSwitch)
{
    // The switch overrides both the asking and the direct display. The state stays 0, so the
    // question remains open, and since the records are not cleared here, they also show that
    // building the elements in SetUp asked and drew nothing.
    host.debug.cleanerDisplay = false;
    quad->displayAsk(1);
    tria->displayAsk(1);
    quad->display(1);
    EXPECT_TRUE(host.debug.questions.empty());
    EXPECT_TRUE(host.debug.drawings.empty());
    EXPECT_EQ(elmQClass::displayState, 0);
}

TEST(CleanerDisplayColour, CodesToColours)
{
    // Codes 10, 11 and -3 lie outside the mapped range and fall back to 8, the colour that codes 0
    // and 2 also get.
    const int expected[12] = {8, 6, 8, 5, 7, 9, 4, 10, 3, 1, 8, 8};
    for (int code = 0; code < 12; ++code)
        EXPECT_EQ(cleanerDisplayColour(code), expected[code]) << code;
    EXPECT_EQ(cleanerDisplayColour(-3), 8);
}
