// The dependent-face mesher: its singleton and current record (kept as a
// copy), the node maps, the edge correspondence of the record, the record
// check's report and the result queries of a master/target pair.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CAppWorkSpace.h"
#include "CFemFactory.h"
#include "CMeshDataQuery.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "INode.h"
#include "ReportCaptureTestBase.h"
#include "qorFaceDependencyRecord.h"
#include "qorMeshToolFactory.h"
#include "qorSurfaceDependencyMesher.h"
#include "MeshEdgeAdapter.h"
#include "MeshFaceAdapter.h"

namespace {

// An edge known by its host id, with an optional master or slave partner.
class PairEdge : public qorhost::MeshEdgeAdapter {
public:
    // The same number answers queryId() and queryAppId(), so an edge is found whichever of the two
    // is asked for.
    explicit PairEdge(int id) : m_iId(id) {}
    int queryId() const override { return m_iId; }
    int queryAppId() const override { return m_iId; }
    // Both flags are derived from the partner pointers, so a test changes an edge's role just by
    // setting a pointer.
    bool hasMasterEdge() override { return m_pzMaster != nullptr; }
    bool hasSlaveEdge() override { return m_pzSlave != nullptr; }
    IMeshEdge* queryMasterEdge() override { return m_pzMaster; }
    IMeshEdge* querySlaveEdge() override { return m_pzSlave; }

    // The partners are not owned, and a link is one-sided: setting the master here does not give
    // that master a slave.
    IMeshEdge* m_pzMaster = nullptr;
    IMeshEdge* m_pzSlave = nullptr;

private:
    int m_iId;
};

// A face known by its host id; its boundary-node list is given.
class ListedFace : public qorhost::MeshFaceAdapter {
public:
    explicit ListedFace(int id) : m_iId(id) {}
    int queryId() const override { return m_iId; }
    int queryAppId() const override { return m_iId; }
    int queryNumBoundaryNodes() override { return static_cast<int>(boundary.size()); }
    // The caller provides room for queryNumBoundaryNodes() entries. The nodes are copied in list
    // order, which the node map query is expected to keep.
    int getBoundaryNodes(INode** out) override
    {
        for (size_t i = 0; i < boundary.size(); ++i)
            out[i] = boundary[i];
        return static_cast<int>(boundary.size());
    }

    // Filled directly by the tests; it stays empty for faces whose boundary does not matter.
    std::vector<INode*> boundary;

private:
    int m_iId;
};

// A target-dependent face whose host record pairs masters[i] with targets[i].
class DependentFace : public qorhost::MeshFaceAdapter {
public:
    // Both lists must have the same length, because getDependencyRecord() indexes the targets by
    // the position of the master.
    DependentFace(int id, std::vector<int> masters, std::vector<int> targets)
        : m_iId(id), m_aiMasters(std::move(masters)), m_aiTargets(std::move(targets))
    {
    }
    int queryId() const override { return m_iId; }
    int queryAppId() const override { return m_iId; }
    // Reports the number of pairs, which is the room the arrays need when getDependencyRecord()
    // fills them.
    bool queryDependencySource(int* n) override
    {
        *n = static_cast<int>(m_aiMasters.size());
        return true;
    }
    // Writes through the arrays already in the record and allocates nothing, so they must hold at
    // least one entry per pair. The master face id and the edge senses are left as they were.
    int getDependencyRecord(QOR_TzFaceDependency* record) override
    {
        record->iTargetFaceId = m_iId;
        record->iNumEdgePairs = static_cast<int>(m_aiMasters.size());
        for (size_t i = 0; i < m_aiMasters.size(); ++i) {
            record->piMasterEdgeIds[i] = m_aiMasters[i];
            record->piTargetEdgeIds[i] = m_aiTargets[i];
        }
        return 0;
    }

private:
    int m_iId;
    std::vector<int> m_aiMasters;
    std::vector<int> m_aiTargets;
};

// A record the host fills and frees: arrays on the heap, scribbled over and
// released when the test says so.
struct HostRecord {
    QOR_TzFaceDependency record{};
    // These own the memory that the record's raw pointers refer to. Their order is master ids,
    // master senses, target ids, target senses.
    std::unique_ptr<int32_t[]> arrays[4];

    // The number of pairs is taken from the master edges; surplus entries in the other lists are
    // ignored.
    HostRecord(int master, int target, std::vector<int> masterEdges, std::vector<int> targetEdges,
               std::vector<int> masterSenses = {}, std::vector<int> targetSenses = {})
    {
        const size_t n = masterEdges.size();
        // The order here must match the pointer assignments below, or ids and senses would trade
        // places.
        const std::vector<int>* lists[4] = {&masterEdges, &masterSenses, &targetEdges, &targetSenses};
        for (int a = 0; a < 4; ++a) {
            arrays[a].reset(new int32_t[n]);
            // A list that is too short is filled up with 0, so a test that gives no senses gets 0
            // for every one of them.
            for (size_t i = 0; i < n; ++i)
                arrays[a][i] = lists[a]->size() > i ? (*lists[a])[i] : 0;
        }
        record.iMasterFaceId = master;
        record.iTargetFaceId = target;
        record.iNumEdgePairs = static_cast<int>(n);
        record.piMasterEdgeIds = arrays[0].get();
        record.piMasterEdgeSenses = arrays[1].get();
        record.piTargetEdgeIds = arrays[2].get();
        record.piTargetEdgeSenses = arrays[3].get();
        record.iCsysKind = 3;
    }

    // What a host does once the call is over: overwrite, then free.
    void scribbleAndFree()
    {
        // Every entry is overwritten before the release, so a mesher that kept the pointers
        // instead of the contents could not go on giving the right answers. The pair count is left
        // as it was while the arrays become null, so this may be called only once per record.
        for (auto& array : arrays) {
            for (int i = 0; i < record.iNumEdgePairs; ++i)
                array[static_cast<size_t>(i)] = -99;
            array.reset();
        }
        record.iMasterFaceId = -1;
        record.iTargetFaceId = -1;
        // The pointers are cleared along with the arrays, leaving nothing in the record that
        // refers to freed memory.
        record.piMasterEdgeIds = record.piMasterEdgeSenses = nullptr;
        record.piTargetEdgeIds = record.piTargetEdgeSenses = nullptr;
    }
};

// Gives each test sixty registered edges and faces made on demand. The mesher, the workspace, the
// query object and the node factory are singletons, so they are torn down after every test to keep
// records, maps and nodes from reaching the next.
class DependencyMesherTest : public ReportCaptureTest<ReferenceHostTestBase> {
protected:
    void SetUp() override
    {
        ReportCaptureTest<ReferenceHostTestBase>::SetUp();
        // Starts from an empty workspace, so that only this fixture's edges can be found in it.
        CAppWorkSpace::deleteInstance();
        // Ids run from 1 without gaps, which edge() relies on to turn an id into an index.
        for (int id = 1; id <= 60; ++id) {
            m_azEdges.push_back(std::make_unique<PairEdge>(id));
            CAppWorkSpace::getInstance()->addMeshEdge(m_azEdges.back().get());
        }
    }
    void TearDown() override
    {
        // The singletons go while the edges and faces still exist: the fixture's vectors free
        // those only after TearDown, so the workspace is never left holding pointers to dead
        // objects.
        qorSurfaceDependencyMesher::releaseInstance();
        CMeshDataQuery::deleteInstance();
        CAppWorkSpace::deleteInstance();
        CFemFactory::deleteInstance();
        ReportCaptureTest<ReferenceHostTestBase>::TearDown();
    }

    // Valid for ids 1 to 60 only, without a check: edge(11) is entry 10 of the vector.
    PairEdge* edge(int id) { return m_azEdges[static_cast<size_t>(id - 1)].get(); }

    // Makes and registers a new face on each call and is not a lookup, so a test keeps the pointer
    // it gets. That pointer stays valid as the vector grows, because the vector holds only the
    // owning pointers.
    ListedFace* face(int id)
    {
        m_azFaces.push_back(std::make_unique<ListedFace>(id));
        CAppWorkSpace::getInstance()->addMeshFace(m_azFaces.back().get());
        return m_azFaces.back().get();
    }

    // Nodes at increasing ids.
    static std::vector<INode*> nodes(int count)
    {
        std::vector<INode*> made;
        for (int i = 0; i < count; ++i) {
            // Node i lies at x = i, so no two nodes of one call coincide.
            const double p[3] = {double(i), 0.0, 0.0};
            made.push_back(CFemFactory::getInstance()->createNodeAtPoint(p));
        }
        return made;
    }

    // The first call creates the mesher and thereby clears the current record. Tests therefore
    // call this once before they set a record.
    static qorSurfaceDependencyMesher* mesher() { return qorSurfaceDependencyMesher::getInstance(); }

    std::vector<std::unique_ptr<PairEdge>> m_azEdges;
    std::vector<std::unique_ptr<ListedFace>> m_azFaces;
};

TEST_F(DependencyMesherTest, OneMesherWhoseFirstCreationAndReleaseClearTheRecord)
{
    HostRecord given(401, 402, {1}, {2});
    // A record set before the mesher exists does not survive its creation.
    qorSurfaceDependencyMesher::setDependencyObject(&given.record);
    // The first access creates the mesher, which drops the record set just above.
    qorSurfaceDependencyMesher* first = mesher();
    EXPECT_FALSE(first->hasDependencyObject());
    EXPECT_EQ(mesher(), first);

    qorSurfaceDependencyMesher::setDependencyObject(&given.record);
    EXPECT_TRUE(first->hasDependencyObject());
    EXPECT_EQ(mesher(), first);
    EXPECT_TRUE(mesher()->hasDependencyObject());
    // Setting null is the way to clear the record without releasing the mesher.
    qorSurfaceDependencyMesher::setDependencyObject(nullptr);
    EXPECT_FALSE(mesher()->hasDependencyObject());

    qorSurfaceDependencyMesher::setDependencyObject(&given.record);
    qorSurfaceDependencyMesher::releaseInstance();
    // The second release finds no mesher and must be harmless.
    qorSurfaceDependencyMesher::releaseInstance();
    EXPECT_FALSE(mesher()->hasDependencyObject());
}

TEST_F(DependencyMesherTest, RecordIsKeptAfterTheHostFreesIt)
{
    ListedFace* master = face(401);
    ListedFace* target = face(402);
    // The senses of the second pair differ, 1 against -1, while those of the first and third
    // agree. Only the second may therefore be reported as reversed.
    HostRecord given(401, 402, {1, 2, 3}, {11, 12, 13}, {1, 1, 1}, {1, -1, 1});
    qorSurfaceDependencyMesher* m = mesher();
    qorSurfaceDependencyMesher::setDependencyObject(&given.record);
    // Done before any query, so all the answers below must come from the mesher's own copy.
    given.scribbleAndFree();

    EXPECT_EQ(m->queryMasterFace(), master);
    EXPECT_EQ(m->queryTargetFace(), target);
    // Starts as true so that the first query has to write false, not merely leave the flag alone.
    bool reversed = true;
    EXPECT_EQ(m->queryTargetEdge(edge(1), &reversed), edge(11));
    EXPECT_FALSE(reversed);
    EXPECT_EQ(m->queryTargetEdge(edge(2), &reversed), edge(12));
    EXPECT_TRUE(reversed);
    // The reversed flag is optional.
    EXPECT_EQ(m->queryTargetEdge(edge(3)), edge(13));

    // A later record replaces the first, and is kept the same way.
    HostRecord again(401, 402, {5}, {15});
    qorSurfaceDependencyMesher::setDependencyObject(&again.record);
    again.scribbleAndFree();
    EXPECT_EQ(m->queryTargetEdge(edge(5)), edge(15));
}

TEST_F(DependencyMesherTest, FacesAndEdgesAreNullWithoutRecordOrRegistry)
{
    face(401);
    qorSurfaceDependencyMesher* m = mesher();
    EXPECT_EQ(m->queryMasterFace(), nullptr);
    EXPECT_EQ(m->queryTargetFace(), nullptr);
    // With no record at all the answer is null; the throw is kept for a record that does not pair
    // the edge.
    EXPECT_EQ(m->queryTargetEdge(edge(1)), nullptr);

    HostRecord given(401, 499, {1}, {2});
    qorSurfaceDependencyMesher::setDependencyObject(&given.record);
    EXPECT_NE(m->queryMasterFace(), nullptr);
    EXPECT_EQ(m->queryTargetFace(), nullptr);  // 499 is not registered
    CAppWorkSpace::deleteInstance();
    EXPECT_EQ(m->queryMasterFace(), nullptr);
    // The face queries must not bring the deleted workspace back by asking for its instance.
    EXPECT_FALSE(CAppWorkSpace::hasInstance());
}

TEST_F(DependencyMesherTest, UnpairedOrUnregisteredTargetEdgeIsReportedAndThrows271)
{
    // The two ways to fail: edge 3 is in no pair, and edge 2 is paired with 77, beyond the sixty
    // registered edges.
    HostRecord given(401, 402, {1, 2}, {11, 77});
    mesher();
    qorSurfaceDependencyMesher::setDependencyObject(&given.record);
    for (int masterId : {3, 2}) {
        SCOPED_TRACE(masterId);
        // Emptied on each pass, so that the count of one below refers to this query alone.
        host.errorHandler.fatalErrors.clear();
        try {
            mesher()->queryTargetEdge(edge(masterId));
            ADD_FAILURE() << "no throw";
        } catch (int code) {
            // The error is reported to the host first and then thrown as a plain int with the same
            // code.
            EXPECT_EQ(code, 271);
        }
        ASSERT_EQ(host.errorHandler.fatalErrors.size(), 1u);
        const qorhost::HostErrorReport& report = host.errorHandler.fatalErrors[0];
        EXPECT_EQ(report.code, 271);
        EXPECT_EQ(report.entityKind, 3);
        // The report names the master edge asked for, even when the target is what cannot be
        // found: for the second case it is 2, not 77.
        EXPECT_EQ(report.entityId, masterId);
    }
    EXPECT_NE(channel1().find("qorSurfaceDependencyMesher::queryTargetEdge"), std::string::npos);
}

TEST_F(DependencyMesherTest, RecordWithoutArraysPairsNoEdge)
{
    // Value initialisation leaves the four array pointers null while the count claims four pairs.
    // The lookup has to notice this and treat the edge as unpaired.
    QOR_TzFaceDependency bare{};
    bare.iNumEdgePairs = 4;
    bare.iCsysKind = 3;
    mesher();
    qorSurfaceDependencyMesher::setDependencyObject(&bare);
    EXPECT_TRUE(mesher()->hasDependencyObject());
    EXPECT_THROW(mesher()->queryTargetEdge(edge(1)), int);
}

TEST_F(DependencyMesherTest, MatchedMasterEdgeAnswersWithTheTargetsSlave)
{
    // Master edge 1 is a slave (of 2), master edge 3 a master (of 4); each
    // target edge 11, 13 has a slave 21, 23.
    edge(1)->m_pzMaster = edge(2);
    edge(3)->m_pzSlave = edge(4);
    edge(11)->m_pzSlave = edge(21);
    edge(13)->m_pzSlave = edge(23);
    struct Case {
        int master;
        bool reverse;
        int expected;
    };
    // Without reversal a slave master edge gets the target's slave (1 to 21) and a master edge the
    // target itself (3 to 13). Reversal swaps the two, giving 11 and 23. Edge 5 has no partner, so
    // it answers 15 either way.
    const Case cases[] = {{1, false, 21}, {1, true, 11}, {3, false, 13}, {3, true, 23}, {5, false, 15},
                          {5, true, 15}};
    mesher();
    for (const Case& c : cases) {
        // Packs both inputs into one number: 31 is master edge 3 with reversal.
        SCOPED_TRACE(c.master * 10 + c.reverse);
        HostRecord given(401, 402, {1, 3, 5}, {11, 13, 15});
        // The flag must be set before the record is handed over, because the mesher works on a
        // copy.
        given.record.bReverseOrientation = c.reverse;
        qorSurfaceDependencyMesher::setDependencyObject(&given.record);
        EXPECT_EQ(mesher()->queryTargetEdge(edge(c.master)), edge(c.expected));
    }
}

TEST_F(DependencyMesherTest, NodePairsMirrorEachOtherAndOverwrite)
{
    std::vector<INode*> n = nodes(6);
    qorSurfaceDependencyMesher* m = mesher();
    m->addNodePair(n[0], n[1]);
    // A pair with a null on either side is ignored altogether, so the count below stays at 1.
    m->addNodePair(n[2], nullptr);
    m->addNodePair(nullptr, n[3]);
    EXPECT_EQ(m->queryNumMappedPairs(), 1);
    EXPECT_EQ(m->getTargetNode(n[0]), n[1]);
    EXPECT_EQ(m->getMasterNode(n[1]), n[0]);
    EXPECT_EQ(m->getMasterNode(n[3]), nullptr);
    EXPECT_EQ(m->getTargetNode(nullptr), nullptr);

    // A new target for the same master: both maps follow; the old target
    // still names its master until removed.
    m->addNodePair(n[0], n[4]);
    EXPECT_EQ(m->getTargetNode(n[0]), n[4]);
    EXPECT_EQ(m->getMasterNode(n[4]), n[0]);
    EXPECT_EQ(m->getMasterNode(n[1]), n[0]);
    // Pairs are counted by master: two targets now name n[0], yet it is one pair.
    EXPECT_EQ(m->queryNumMappedPairs(), 1);

    // Removing a target removes its master's entry too, and the reverse.
    m->addNodePair(n[2], n[3]);
    m->removeNode(n[3]);
    EXPECT_EQ(m->getTargetNode(n[2]), nullptr);
    EXPECT_EQ(m->getMasterNode(n[3]), nullptr);
    // This time the master is removed, and the entry of its current target n[4] has to go with it.
    m->removeNode(n[0]);
    EXPECT_EQ(m->getTargetNode(n[0]), nullptr);
    EXPECT_EQ(m->getMasterNode(n[4]), nullptr);
    // Null and a node that was never mapped are both accepted and change nothing.
    m->removeNode(nullptr);
    m->removeNode(n[5]);
    EXPECT_EQ(m->queryNumMappedPairs(), 0);
}

TEST_F(DependencyMesherTest, FixedFlagsKeepTheFirstValueAndOutliveClearedMaps)
{
    std::vector<INode*> n = nodes(3);
    qorSurfaceDependencyMesher* m = mesher();
    m->setFixedNodeFlag(n[0], 1);
    // The second value is ignored: 1 is what the query returns below.
    m->setFixedNodeFlag(n[0], 2);
    m->addNodePair(n[1], n[2]);
    m->clearNodeMaps();
    EXPECT_EQ(m->queryNumMappedPairs(), 0);
    EXPECT_EQ(m->getMasterNode(n[2]), nullptr);
    EXPECT_EQ(m->queryFixedNodeFlag(n[0]), 1);
    // A node without a flag reads as 0, so a flag of 0 cannot be told from none.
    EXPECT_EQ(m->queryFixedNodeFlag(n[1]), 0);
    qorSurfaceDependencyMesher::releaseInstance();
    // Clearing the maps keeps the flags; releasing the mesher is what drops them.
    EXPECT_EQ(mesher()->queryFixedNodeFlag(n[0]), 0);
}

TEST_F(DependencyMesherTest, MappedPairsComeInMasterIdOrder)
{
    std::vector<INode*> n = nodes(6);
    qorSurfaceDependencyMesher* m = mesher();
    // The filler -7 shows which slots were written: none for an empty map, and only the first
    // three of four later on.
    int masters[4] = {-7, -7, -7, -7};
    int targets[4] = {-7, -7, -7, -7};
    EXPECT_EQ(m->queryMappedPairs(masters, targets), 0);
    EXPECT_EQ(masters[0], -7);
    EXPECT_EQ(targets[0], -7);

    // Added in the master order 4, 0, 2 and expected back as 0, 2, 4. The targets then read 5, 3,
    // 1, which rules out sorting by target.
    m->addNodePair(n[4], n[1]);
    m->addNodePair(n[0], n[5]);
    m->addNodePair(n[2], n[3]);
    ASSERT_EQ(m->queryNumMappedPairs(), 3);
    EXPECT_EQ(m->queryMappedPairs(masters, targets), 3);
    EXPECT_EQ(masters[0], n[0]->queryLabel());
    EXPECT_EQ(targets[0], n[5]->queryLabel());
    EXPECT_EQ(masters[1], n[2]->queryLabel());
    EXPECT_EQ(targets[1], n[3]->queryLabel());
    EXPECT_EQ(masters[2], n[4]->queryLabel());
    EXPECT_EQ(targets[2], n[1]->queryLabel());
    EXPECT_EQ(masters[3], -7);
}

TEST_F(DependencyMesherTest, FactoryWithRecordSetsItAndDependentMode)
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    // Sets a known mode first, so that the change made by a record, and the lack of one without
    // it, can both be seen.
    tools->setMeshingMode(0);
    qorSurfaceDependencyMesher* m = tools->getSurfaceDependencyMesher(nullptr);
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->hasDependencyObject());
    EXPECT_EQ(tools->getMeshingMode(), 0);

    HostRecord given(401, 402, {1}, {11});
    // The factory returns the same mesher, now with the record set and the meshing mode switched
    // to 8.
    EXPECT_EQ(tools->getSurfaceDependencyMesher(&given.record), m);
    EXPECT_TRUE(m->hasDependencyObject());
    EXPECT_EQ(tools->getMeshingMode(), 8);
    // A record that comes in through the factory must be copied as well.
    given.scribbleAndFree();
    EXPECT_EQ(m->queryTargetEdge(edge(1)), edge(11));
}

TEST_F(DependencyMesherTest, CyclicEdgesAreLoggedFivePerLine)
{
    // Face 501 takes edges 1 to 11 to 21 to 31, and face 502 takes 21 to 31 on to 41 to 51. The
    // middle eleven are thus target and source at once, logged as lines of five, five and one.
    std::vector<int> first, second, third;
    for (int i = 0; i < 11; ++i) {
        first.push_back(1 + i);
        second.push_back(21 + i);
        third.push_back(41 + i);
    }
    DependentFace a(501, first, second);
    DependentFace b(502, second, third);
    EXPECT_FALSE(mesher()->checkFaceDependencies({&a, &b}));
    const std::string log = channel1();
    EXPECT_NE(log.find(" Warning : Failed Cyclic dependency : an edge cannot be both a source and a target"),
              std::string::npos);
    EXPECT_NE(log.find("definition : \n  21  22  23  24  25\n  26  27  28  29  30\n  31\n"), std::string::npos);
}

TEST_F(DependencyMesherTest, TargetWithTwoMastersListsThemInIdOrder)
{
    // Edges 7 and 3 both lead to target 11. They are given out of order, so the list "3 7" in the
    // message shows the sorting.
    DependentFace a(501, {7, 3}, {11, 11});
    EXPECT_FALSE(mesher()->checkFaceDependencies({&a}));
    EXPECT_NE(channel1().find(" Warning : Failed one to one invariant - Target Edge : 11 has 2 Master Edges :  3 7\n"),
              std::string::npos);
}

// ---------------------------------------------------------------------------
// Result queries of the pair named by the current record

class DependencyResultQueryTest : public DependencyMesherTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because it replaces the workspace in which face() registers.
        DependencyMesherTest::SetUp();
        master = face(401);
        target = face(402);
        n = nodes(8);
        // Boundary list not in id order; n[3] is a seam clone of n[7].
        master->boundary = {n[2], n[0], n[1]};
        n[3]->setMasterScarNode(n[7]);
    }

    CMeshDataQuery& query() { return *CMeshDataQuery::getInstance(); }

    // Plain views of the faces; m_azFaces owns them.
    ListedFace* master = nullptr;
    ListedFace* target = nullptr;
    std::vector<INode*> n;
};

TEST_F(DependencyResultQueryTest, NodeMapFollowsTheMasterBoundaryList)
{
    HostRecord given(401, 402, {1}, {11});
    // Going through the factory creates the mesher before the record is set, so the record is not
    // lost.
    qorMeshToolFactory::getInstance()->getSurfaceDependencyMesher(&given.record);
    // Boundary node n[0] is deliberately left unmapped.
    mesher()->addNodePair(n[2], n[5]);
    mesher()->addNodePair(n[1], n[3]);
    mesher()->addNodePair(n[6], n[4]);  // not on the master boundary
    int masters[4] = {-7, -7, -7, -7};
    int targets[4] = {-7, -7, -7, -7};
    // One entry per boundary node is returned, whatever the map holds: n[0] is listed with -1 as
    // its target, while the mapped n[6] is absent.
    ASSERT_EQ(query().queryMasterTargetNodeMap(401, 402, masters, targets), 3);
    EXPECT_EQ(masters[0], n[2]->queryLabel());
    EXPECT_EQ(targets[0], n[5]->queryLabel());
    EXPECT_EQ(masters[1], n[0]->queryLabel());
    EXPECT_EQ(targets[1], -1);
    EXPECT_EQ(masters[2], n[1]->queryLabel());
    // n[1] is paired with the clone n[3], but the label reported is that of its master scar node
    // n[7].
    EXPECT_EQ(targets[2], n[7]->queryLabel());
    EXPECT_EQ(masters[3], -7);

    // Only the current pair, in its order, is answered.
    EXPECT_EQ(query().queryMasterTargetNodeMap(402, 401, masters, targets), 0);
    qorSurfaceDependencyMesher::releaseInstance();
    EXPECT_EQ(query().queryMasterTargetNodeMap(401, 402, masters, targets), 0);
}

TEST_F(DependencyResultQueryTest, AffineResultsReadAsNoFitBeforeAnyFit)
{
    HostRecord given(401, 402, {1}, {11});
    qorMeshToolFactory::getInstance()->getSurfaceDependencyMesher(&given.record);
    // Filled with 7 so that the zeros expected below must have been written by the query.
    double matrix[3][3] = {{7, 7, 7}, {7, 7, 7}, {7, 7, 7}};
    double vector[3] = {7, 7, 7};
    EXPECT_EQ(query().queryAffineTransformation(401, 402, matrix, vector), 0);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(vector[r], 0.0);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(matrix[r][c], 0.0);
    }
    double first = 7.0;
    double second = 7.0;
    // For the current pair the errors are written as -1 even though the number of points is 0.
    EXPECT_EQ(query().queryAffineTransformationErrors(401, 402, first, second), 0);
    EXPECT_EQ(first, -1.0);
    EXPECT_EQ(second, -1.0);

    // Another pair, swapped ids or no record: nothing is written.
    for (auto ids : {std::pair{402, 401}, std::pair{401, 403}}) {
        // Refilled on each pass, since a 7 that survives is the sign that nothing was written.
        first = second = 7.0;
        EXPECT_EQ(query().queryAffineTransformationErrors(ids.first, ids.second, first, second), 0);
        EXPECT_EQ(first, 7.0);
    }
    qorSurfaceDependencyMesher::releaseInstance();
    // The earlier query left 0 here; with the record gone the new value has to stay.
    vector[0] = 7.0;
    EXPECT_EQ(query().queryAffineTransformation(401, 402, matrix, vector), 0);
    EXPECT_EQ(vector[0], 7.0);
}

}  // namespace
