/*
 * Checks how CFeWorkSpace files mesh and geometry objects under integer ids, finds them again,
 * hands out the next free id and deletes what it holds. An object that was added belongs to the
 * database; one that was refused, or taken out with a remove call such as removeNode, belongs to
 * the caller again. Fakes meant to be filed are therefore created with new, and those meant to be
 * refused are often locals. The fakes keep a count of living objects, liveCount, which shows
 * whether a bulk delete reached everything it should. CAppWorkSpace is a second registry for some
 * of the same objects, and it is emptied or deleted together with the database.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CAppWorkSpace.h"
#include "CFeWorkSpace.h"
#include "FemTestDoubles.h"

using namespace fem_test;

namespace {

// Every test starts and ends without a database.
class FeWorkSpace : public ::testing::Test {
protected:
    void SetUp() override { CFeWorkSpace::deleteInstance(); }
    void TearDown() override { CFeWorkSpace::deleteInstance(); }
    // Creates the database on first use, so a test that calls this after SetUp starts with an
    // empty one.
    CFeWorkSpace* db() { return CFeWorkSpace::getInstance(); }
};

}  // namespace

TEST_F(FeWorkSpace, FreshDatabaseIsEmpty)
{
    CFeWorkSpace* w = db();
    // Each kind has its own id sequence, and each starts at 1 because 1 is the next id when
    // nothing is filed.
    for (int next : {w->queryNextNodeId(), w->queryNextElementEdgeId(), w->queryNextElementFaceId(),
                     w->queryNextElementId(), w->queryNextHardPointId(), w->queryNextSoftPointId(),
                     w->queryNextNodeLineId(), w->queryNextGeomVolumeId(), w->queryNextGeomFaceId(),
                     w->queryNextGeomEdgeId(), w->queryNextGeomVertexId(), w->queryNextMeshVertexId(),
                     w->queryNextSuperMeshEdgeClanId(), w->queryNextSuperMeshEdgeId()})
        EXPECT_EQ(next, 1);
    for (int count : {w->queryNodeCount(), w->queryElementEdgeCount(), w->queryElementFaceCount(),
                      w->queryElementCount(), w->queryDropMidNodeCount(), w->querySoftPointCount(),
                      w->queryMeshVolumeCount(), w->queryMeshFaceCount(), w->queryMeshEdgeCount(),
                      w->querySuperMeshEdgeCount(), w->queryClanCount(), w->queryOrphanElementPatchCount(),
                      w->queryMeshNodeLoopFamilyCount()})
        EXPECT_EQ(count, 0);
    EXPECT_EQ(w->findNode(1), nullptr);
    EXPECT_EQ(w->findElement(1), nullptr);
    EXPECT_EQ(w->findElementEdge(1), nullptr);
    EXPECT_EQ(w->findMeshFace(1), nullptr);
    EXPECT_EQ(w->findMeshVertex(0), nullptr);
    EXPECT_EQ(w->findHardPoint(0, 1), nullptr);
    EXPECT_EQ(w->findSoftPoint(1), nullptr);
    EXPECT_EQ(w->findOrphanElementPatch(1), nullptr);
    // Null is acceptable as the output array because there is nothing to write.
    EXPECT_EQ(w->queryAllSuperMeshEdgeClans(nullptr), 0);
}

TEST_F(FeWorkSpace, FiniteElementEntitiesAreFiledFoundListedAndRemoved)
{
    CFeWorkSpace* w = db();
    auto* n1 = new FakeNode(1);
    auto* n2 = new FakeNode(2);
    EXPECT_TRUE(w->addNode(n1));
    EXPECT_TRUE(w->addNode(n2));
    EXPECT_TRUE(w->addElementEdge(new FakeElementEdge(1)));
    EXPECT_TRUE(w->addElementFace(new FakeElementFace(4)));
    EXPECT_TRUE(w->addElement(new FakeElement(9)));
    // The next id is the largest filed id plus one, not the count plus one: the only face has id
    // 4, so the next is 5, and the only element has id 9, so the next is 10.
    EXPECT_EQ(w->queryNextNodeId(), 3);
    EXPECT_EQ(w->queryNextElementFaceId(), 5);
    EXPECT_EQ(w->queryNextElementId(), 10);
    EXPECT_EQ(w->findNode(2), n2);

    // A second node under a taken id is refused and the first stays.
    FakeNode intruder(2);
    EXPECT_FALSE(w->addNode(&intruder));
    EXPECT_EQ(w->findNode(2), n2);
    EXPECT_EQ(w->queryNodeCount(), 2);

    std::vector<INode*> all(w->queryNodeCount());
    EXPECT_EQ(w->queryAllNodes(all.data()), 2);
    EXPECT_EQ(all, (std::vector<INode*>{n1, n2}));
    // The vector is a new copy that the caller has to delete; the nodes in it still belong to the
    // database.
    std::vector<INode*>* vec = w->queryNodeVector();
    EXPECT_EQ(*vec, all);
    delete vec;

    // Removing takes the node out without deleting it, so the test frees n2 itself. The next id
    // falls back from 3 to 2, which means ids are reused.
    w->removeNode(2);
    EXPECT_EQ(w->findNode(2), nullptr);
    EXPECT_EQ(w->queryNextNodeId(), 2);
    delete n2;
    // Four objects are still filed: n1, the edge, the face and the element. The intruder is a
    // local that was never filed, so it is alive in both counts.
    const int live = liveCount();
    CFeWorkSpace::deleteInstance();
    EXPECT_EQ(liveCount(), live - 4);
}

TEST_F(FeWorkSpace, MeshVerticesWithNonPositiveIds)
{
    CFeWorkSpace* w = db();
    auto* v5 = new FakeMeshVertex(5);
    auto* v0 = new FakeMeshVertex(0);
    auto* vm3 = new FakeMeshVertex(-3);
    for (FakeMeshVertex* v : {v5, v0, vm3})
        EXPECT_TRUE(w->addMeshVertex(v));
    EXPECT_EQ(w->findMeshVertex(5), v5);
    EXPECT_EQ(w->findMeshVertex(0), v0);
    EXPECT_EQ(w->findMeshVertex(-3), vm3);
    // The vertex with id -3 must not turn up under 3, so the sign has to be kept in the lookup.
    EXPECT_EQ(w->findMeshVertex(3), nullptr);
    // Zero and negative ids are filed but do not disturb the sequence: the largest id is 5, so the
    // next is 6.
    EXPECT_EQ(w->queryNextMeshVertexId(), 6);
    w->removeMeshVertex(-3);
    EXPECT_EQ(w->findMeshVertex(-3), nullptr);
    delete vm3;
}

TEST_F(FeWorkSpace, OrderedMapsKeepTheFirstEntry)
{
    CFeWorkSpace* w = db();
    auto* first = new FakeMeshEdge(4);
    // A local, because the database must refuse it; had it been filed, TearDown would delete an
    // object that was not created with new.
    FakeMeshEdge second(4);
    EXPECT_TRUE(w->addMeshEdge(first));
    EXPECT_FALSE(w->addMeshEdge(&second));
    EXPECT_FALSE(w->addMeshEdge(nullptr));
    FakeMeshEdge negative(-1);
    EXPECT_FALSE(w->addMeshEdge(&negative));
    EXPECT_EQ(w->findMeshEdge(4), first);
    EXPECT_EQ(w->queryMeshEdgeCount(), 1);

    auto* face = new FakeGeomFace(7, 70);
    EXPECT_TRUE(w->addGeomFace(face));
    EXPECT_EQ(w->findGeomFace(7), face);
    // The next id follows the first number, 7, and not the second, 70.
    EXPECT_EQ(w->queryNextGeomFaceId(), 8);
}

TEST_F(FeWorkSpace, SuperEdgesAndClans)
{
    CFeWorkSpace* w = db();
    auto* s1 = new FakeSuperEdge(1);
    auto* s2 = new FakeSuperEdge(2);
    auto* s4 = new FakeSuperEdge(4);
    // The result is the key the edge was filed under, and 0 means refused.
    EXPECT_EQ(w->addSuperMeshEdge(s1), 1);
    EXPECT_EQ(w->addSuperMeshEdge(s2), 2);
    EXPECT_EQ(w->addSuperMeshEdge(s4), 4);
    // The walk copies the filed edges, not the ids 1 to the count.
    ISuperMeshEdge* out[3] = {};
    EXPECT_EQ(w->queryAllSuperMeshEdges(out), 3);
    EXPECT_EQ(out[0], s1);
    EXPECT_EQ(out[1], s2);
    EXPECT_EQ(out[2], s4);
    EXPECT_EQ(w->queryNextSuperMeshEdgeId(), 5);

    // A key that is taken is refused; the edge filed there stays.
    FakeSuperEdge taken(2);
    EXPECT_EQ(w->addSuperMeshEdge(&taken), 0);
    EXPECT_EQ(w->addSuperMeshEdge(nullptr), 0);
    // An edge without id goes under the largest id + 1, never under the
    // count + 1 that another edge may hold.
    w->removeSuperMeshEdge(1);
    delete s1;
    auto* s5 = new FakeSuperEdge(0);
    // After s1 is removed, two edges are left with ids 2 and 4. Count plus one would be 3, but the
    // edge goes under 4 + 1 = 5.
    EXPECT_EQ(w->addSuperMeshEdge(s5), 5);
    EXPECT_EQ(w->queryAllSuperMeshEdges(out), 3);
    EXPECT_EQ(out[0], s2);
    EXPECT_EQ(out[2], s5);

    auto* c5 = new FakeClan(5);
    auto* cAuto = new FakeClan(0);
    EXPECT_EQ(w->addSuperMeshEdgeClan(c5), 5);
    // Clans follow the same rule: the largest id is 5, so the one without an id goes under 6.
    EXPECT_EQ(w->addSuperMeshEdgeClan(cAuto), 6);
    EXPECT_EQ(w->findSuperMeshEdgeClan(6), cAuto);
    EXPECT_EQ(w->queryClanCount(), 2);
    const int live = liveCount();
    // Deletes the clan objects as well as their entries, so neither c5 nor cAuto may be used
    // afterwards.
    w->deleteSuperMeshEdgeClans();
    EXPECT_EQ(liveCount(), live - 2);
    EXPECT_EQ(w->queryClanCount(), 0);
    EXPECT_EQ(w->queryNextSuperMeshEdgeClanId(), 1);
}

TEST_F(FeWorkSpace, OrphanPatchRefusals)
{
    CFeWorkSpace* w = db();
    auto* patch = new FakePatch(3);
    FakePatch other(3);
    EXPECT_EQ(w->addOrphanElementPatch(3, patch), 0);
    // Here 0 means success and 1 means refused, unlike the add calls that return true or a key.
    EXPECT_EQ(w->addOrphanElementPatch(3, &other), 1);
    EXPECT_EQ(w->findOrphanElementPatch(3), patch);
    EXPECT_EQ(w->addOrphanElementPatch(-1, &other), 1);
    // A null patch also returns 0 although nothing is filed, so 0 alone does not prove that the id
    // now has a patch.
    EXPECT_EQ(w->addOrphanElementPatch(4, nullptr), 0);
    EXPECT_EQ(w->findOrphanElementPatch(4), nullptr);
    EXPECT_EQ(w->queryOrphanElementPatchCount(), 1);
}

// A removed patch is deleted and its id takes a new one; an unknown id is
// passed over.
TEST_F(FeWorkSpace, ARemovedOrphanPatchFreesItsId)
{
    CFeWorkSpace* w = db();
    EXPECT_EQ(w->addOrphanElementPatch(3, new FakePatch(3)), 0);
    w->removeOrphanElementPatch(7);
    EXPECT_EQ(w->queryOrphanElementPatchCount(), 1);
    w->removeOrphanElementPatch(3);
    EXPECT_EQ(w->findOrphanElementPatch(3), nullptr);
    EXPECT_EQ(w->queryOrphanElementPatchCount(), 0);
    auto* second = new FakePatch(3);
    EXPECT_EQ(w->addOrphanElementPatch(3, second), 0);
    EXPECT_EQ(w->findOrphanElementPatch(3), second);
}

TEST_F(FeWorkSpace, HardAndSoftPoints)
{
    CFeWorkSpace* w = db();
    // Own id 2, second key 77 and node id 10: three different numbers, so a lookup by the wrong
    // one finds nothing.
    auto* hp = new FakeHardPoint(2, 77, 10);
    EXPECT_TRUE(w->addHardPoint(hp));
    EXPECT_EQ(w->findNode(10), static_cast<INode*>(hp));
    EXPECT_EQ(w->findHardPoint(0, 2), static_cast<IHardPoint*>(hp));
    // The first argument picks the key: 0 searches by own id and 1 by the second key. Any other
    // selector, such as the 2 tried below, finds nothing.
    EXPECT_EQ(w->findHardPoint(1, 77), static_cast<IHardPoint*>(hp));
    EXPECT_EQ(w->findHardPoint(1, 2), nullptr);
    EXPECT_EQ(w->findHardPoint(2, 2), nullptr);
    EXPECT_EQ(w->queryNextHardPointId(), 3);
    // Both hard-point lookups lose the entry, but the object stays filed as node 10. The database
    // still owns it, so it is not deleted here.
    w->removeHardPoint(2);
    EXPECT_EQ(w->findHardPoint(0, 2), nullptr);
    EXPECT_EQ(w->findHardPoint(1, 77), nullptr);
    EXPECT_EQ(w->findNode(10), static_cast<INode*>(hp));

    // A soft point's node is filed even when its soft-point id is refused.
    auto* sp = new FakeSoftPoint(4, 11);
    auto* spDup = new FakeSoftPoint(4, 12);
    EXPECT_TRUE(w->addSoftPoint(sp));
    // The refusal concerns the soft-point id only. Because spDup is now node 12, the database
    // deletes it, and the test must not do so after the false result.
    EXPECT_FALSE(w->addSoftPoint(spDup));
    EXPECT_EQ(w->findSoftPoint(4), static_cast<ISoftPoint*>(sp));
    EXPECT_EQ(w->findNode(12), static_cast<INode*>(spDup));
    EXPECT_EQ(w->querySoftPointCount(), 1);
    EXPECT_EQ(w->queryNextSoftPointId(), 5);
    // Empties the soft-point lookup without deleting anything; the objects remain filed as nodes.
    w->forgetSoftPoints();
    EXPECT_EQ(w->querySoftPointCount(), 0);
    EXPECT_EQ(w->findNode(11), static_cast<INode*>(sp));
}

TEST_F(FeWorkSpace, ReleaseMeshMemoryKeepsTheTopology)
{
    CFeWorkSpace* w = db();
    auto* face = new FakeMeshFace(1, 100);
    auto* vertex = new FakeMeshVertex(2, 200, 20);
    w->addMeshFace(face);
    w->addMeshVertex(vertex);
    // The cache stores a plain number: no node 5 has been filed, and none is needed.
    w->addVertexNodeId(vertex, 5);
    auto* slave = new FakeNode(1);
    auto* mid = new FakeNode(2);
    w->addNode(slave);
    w->addNode(mid);
    w->addSlaveNode(slave);
    w->addDropMidNode(mid);
    w->addHardPoint(new FakeHardPoint(1, 9, 3));
    w->addSoftPoint(new FakeSoftPoint(1, 4));
    for (int i = 1; i <= 3; ++i) {
        w->addElement(new FakeElement(i));
        w->addElementEdge(new FakeElementEdge(i));
        w->addElementFace(new FakeElementFace(i));
    }
    const int live = liveCount();
    w->releaseMeshMemory();
    // Four nodes go, among them the hard and the soft point, plus three elements, three edges and
    // three faces: 4 + 9 = 13. The slave, mid, hard and soft nodes are filed in two places but
    // must be deleted once.
    EXPECT_EQ(liveCount(), live - 13);
    for (int id = 1; id <= 4; ++id)
        EXPECT_EQ(w->findNode(id), nullptr);
    EXPECT_EQ(w->findElement(1), nullptr);
    EXPECT_EQ(w->queryNodeCount(), 0);
    EXPECT_EQ(w->queryElementCount(), 0);
    EXPECT_EQ(w->queryElementEdgeCount(), 0);
    EXPECT_EQ(w->queryElementFaceCount(), 0);
    EXPECT_EQ(w->queryAllElements(nullptr), 0);
    // The node-variant maps no longer name deleted nodes.
    EXPECT_EQ(w->findSlaveNode(1), nullptr);
    EXPECT_EQ(w->queryDropMidNodeCount(), 0);
    EXPECT_EQ(w->findHardPoint(0, 1), nullptr);
    EXPECT_EQ(w->findHardPoint(1, 9), nullptr);
    EXPECT_EQ(w->querySoftPointCount(), 0);
    // Mesh geometry stays; node ids start again at 1, so the vertex node
    // cache, which would name other nodes now, goes with the mesh.
    EXPECT_EQ(w->findMeshFace(1), face);
    EXPECT_EQ(w->findMeshVertex(2), vertex);
    EXPECT_EQ(w->findVertexNodeId(vertex), -1);
    EXPECT_EQ(w->queryMeshFaceCount(), 1);
    EXPECT_EQ(w->queryNextNodeId(), 1);
    // The old entry has to be gone for this to work, because the cache keeps the first number it
    // is given for a vertex.
    w->addVertexNodeId(vertex, 1);
    EXPECT_EQ(w->findVertexNodeId(vertex), 1);
}

TEST_F(FeWorkSpace, VertexNodeCacheKeepsTheFirstEntry)
{
    CFeWorkSpace* w = db();
    // Two vertices with different ids that share the value 42. The cache treats them as one, so it
    // goes by a shared value and not by id or address.
    FakeMeshVertex a(1, 0, 42), b(2, 0, 42);
    EXPECT_EQ(w->findVertexNodeId(&a), -1);
    w->addVertexNodeId(&a, 8);
    // Ignored, because the 8 stored through a already covers b.
    w->addVertexNodeId(&b, 9);
    EXPECT_EQ(w->findVertexNodeId(&b), 8);
    EXPECT_EQ(w->findVertexNodeId(nullptr), -1);
}

TEST_F(FeWorkSpace, DeleteInstanceDeletesEverythingAndTheRegistry)
{
    CFeWorkSpace* w = db();
    auto* face = new FakeMeshFace(1, 100);
    w->addMeshFace(face);
    // The face is now known to both the database and the registry, yet it must be deleted only
    // once. The database files it under 1 and the registry under 100.
    CAppWorkSpace::getInstance()->addMeshFace(face);
    w->addGeomVolume(new FakeGeomVolume(1, 1));
    w->addGeomEdge(new FakeGeomEdge(1, 1));
    w->addGeomVertex(new FakeGeomVertex(1, 1));
    w->addMeshVolume(new FakeMeshVolume(1, 1));
    w->addMeshEdge(new FakeMeshEdge(1, 1));
    w->addNodeLine(new FakeNodeLine(1));
    w->addMeshNodeLoopFamily(new FakeNodeLoopFamily(1));
    w->addOrphanElementPatch(1, new FakePatch(1));
    w->addSuperMeshEdge(new FakeSuperEdge(1));
    w->addSuperMeshEdgeClan(new FakeClan(1));
    w->addNode(new FakeNode(1));
    EXPECT_GT(liveCount(), 0);
    CFeWorkSpace::deleteInstance();
    // Every kind added above was deleted, whichever map held it; one forgotten map would leave the
    // count above 0.
    EXPECT_EQ(liveCount(), 0);
    EXPECT_FALSE(CFeWorkSpace::hasInstance());
    EXPECT_FALSE(CAppWorkSpace::hasInstance());

    // Asking again builds a new database, with no entries and with ids starting at 1.
    CFeWorkSpace* fresh = CFeWorkSpace::getInstance();
    EXPECT_EQ(fresh->findMeshFace(1), nullptr);
    EXPECT_EQ(fresh->queryMeshFaceCount(), 0);
    EXPECT_EQ(fresh->queryNextNodeId(), 1);
    EXPECT_EQ(CAppWorkSpace::getInstance()->findMeshFace(100), nullptr);
}

TEST_F(FeWorkSpace, ClearEmptiesTheRegistryButKeepsTheDatabase)
{
    CFeWorkSpace* w = db();
    auto* face = new FakeGeomFace(1, 5);
    w->addGeomFace(face);
    CAppWorkSpace::getInstance()->addFace(face);
    // Unlike deleteInstance, this deletes the contents but leaves the database object, so w stays
    // usable for the checks that follow.
    w->clear();
    EXPECT_EQ(w->findGeomFace(1), nullptr);
    EXPECT_EQ(CAppWorkSpace::getInstance()->findFace(5), nullptr);
    EXPECT_TRUE(CFeWorkSpace::hasInstance());
    EXPECT_EQ(liveCount(), 0);
}

TEST_F(FeWorkSpace, NextIdsStopAtTheTopOfTheIntRange)
{
    // Past the largest int there is no next id: -1, which every add refuses,
    // not a wrapped negative number.
    CFeWorkSpace* w = db();
    const int top = INT32_MAX;
    w->addNode(new FakeNode(top));
    w->addElementEdge(new FakeElementEdge(top));
    w->addElementFace(new FakeElementFace(top));
    w->addElement(new FakeElement(top));
    // The hard and soft points take small node ids, 7 and 8, so only their own sequences reach the
    // top and the node sequence is tested by the plain node alone.
    w->addHardPoint(new FakeHardPoint(top, 1, 7));
    w->addSoftPoint(new FakeSoftPoint(top, 8));
    w->addNodeLine(new FakeNodeLine(top));
    for (int next : {w->queryNextNodeId(), w->queryNextElementEdgeId(), w->queryNextElementFaceId(),
                     w->queryNextElementId(), w->queryNextHardPointId(), w->queryNextSoftPointId(),
                     w->queryNextNodeLineId()})
        EXPECT_EQ(next, -1);
    // One below the top still has a next id.
    INode* highest = w->findNode(top);
    w->removeNode(top);
    delete highest;
    w->addNode(new FakeNode(top - 1));
    // The largest node id is now top - 1, so the next one is top itself, the last id that can be
    // handed out.
    EXPECT_EQ(w->queryNextNodeId(), top);
}

TEST_F(FeWorkSpace, HardPointOnATakenNodeIdIsNotFiled)
{
    CFeWorkSpace* w = db();
    auto* node = new FakeNode(10);
    ASSERT_TRUE(w->addNode(node));
    auto* hp = new FakeHardPoint(2, 77, 10);
    // The add fails as a whole: node 10 keeps its first owner, neither hard-point lookup gets an
    // entry, and the next hard-point id is still 1.
    EXPECT_FALSE(w->addHardPoint(hp));
    EXPECT_EQ(w->findNode(10), static_cast<INode*>(node));
    EXPECT_EQ(w->findHardPoint(0, 2), nullptr);
    EXPECT_EQ(w->findHardPoint(1, 77), nullptr);
    EXPECT_EQ(w->queryNextHardPointId(), 1);
    // A refused hard point was filed nowhere, so the test still owns it.
    delete hp;
}
