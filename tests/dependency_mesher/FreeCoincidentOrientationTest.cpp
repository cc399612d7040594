// Free coincident dependencies: which side of a duplicate record is master,
// the record's reversal, and the frozen-through-mating state dropped from
// the edges before the master is meshed.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "AElement.h"
#include "CFemFactory.h"
#include "IElementEdge.h"
#include "INode.h"
#include "MeshEdgeAdapter.h"
#include "MeshFaceAdapter.h"
#include "ReportCaptureTestBase.h"
#include "qorSurfaceMesherAdaptor.h"

namespace {

// An edge frozen through mating or not, with a frozen mesh of some order.
class MatingEdge : public qorhost::MeshEdgeAdapter {
public:
    // A mated edge starts with its frozen data loaded as well, since one argument sets both flags.
    // A test that needs a mated edge without loaded data has to clear `meshed` afterwards.
    MatingEdge(int id, bool throughMating) : m_iId(id), thruMating(throughMating), meshed(throughMating) {}
    int queryId() const override { return m_iId; }
    int queryAppId() const override { return m_iId; }
    bool isFrozenThroughMating() override { return thruMating; }
    // Shares its flag with isFrozenThroughMating, so one resetFrozenStatus call turns both answers
    // to false.
    bool isFrozen() override { return thruMating; }
    bool isFrozenDataLoaded() override { return meshed; }
    void setFrozenDataLoaded(bool loaded) override { meshed = loaded; }
    // Leaves `meshed` as it is; that flag changes only through setFrozenDataLoaded or a direct
    // write by a test.
    void resetFrozenStatus() override
    {
        thruMating = false;
        ++resets;
    }
    int queryFrozenElementOrder() override { return order; }
    int queryElementOrder() override { return order; }
    // Only counts the call. The nodes in `chain` stay, so a test can still look at them
    // afterwards.
    int deleteNodes(bool) override
    {
        ++deletions;
        return 0;
    }
    void queryNodeChain(std::vector<INode*>& out) override { out = chain; }

    bool thruMating;
    bool meshed;
    int order = 1;
    int resets = 0;
    int deletions = 0;
    std::vector<INode*> chain;

private:
    int m_iId;
};

class MatingFace : public qorhost::MeshFaceAdapter {
public:
    explicit MatingFace(int id) : m_iId(id) {}
    int queryId() const override { return m_iId; }
    int queryAppId() const override { return m_iId; }
    bool isFrozen() override { return frozen; }
    bool isFrozenThroughMating() override { return thruMating; }
    // Hands out borrowed pointers: the edges stay owned by this face and are valid only while it
    // lives.
    void getEdgeVector(std::vector<IMeshEdge*>& out) override
    {
        out.clear();
        for (auto& e : edges)
            out.push_back(e.get());
    }

    // Unlike on the edges, the two flags are independent here, so a face can be frozen without
    // having come through mating.
    bool frozen = false;
    bool thruMating = false;
    std::vector<std::unique_ptr<MatingEdge>> edges;

private:
    int m_iId;
};

// Faces 11 (master) and 12 (target), four edges each (101.. and 201..),
// `onMaster` / `onTarget` of them frozen through mating.
struct MatingPair {
    MatingFace master{11};
    MatingFace target{12};
    // In order: master ids, master senses, target ids, target senses. The two sense rows differ
    // only in the second pair (1 against -1), which is what reveals a reversal that forgets to
    // swap the senses.
    std::vector<int32_t> arrays[4] = {{101, 102, 103, 104}, {1, 1, -1, 1}, {201, 202, 203, 204}, {1, -1, -1, 1}};
    QOR_TzFaceDependency record{};

    MatingPair(int onMaster, int onTarget)
    {
        for (int i = 0; i < 4; ++i) {
            // The mated edges are the first ones of each side: MatingPair(2, 1) freezes 101, 102
            // and 201.
            master.edges.push_back(std::make_unique<MatingEdge>(101 + i, i < onMaster));
            target.edges.push_back(std::make_unique<MatingEdge>(201 + i, i < onTarget));
        }
        record.iMasterFaceId = 11;
        record.iTargetFaceId = 12;
        record.iNumEdgePairs = 4;
        // The record points into `arrays` and owns nothing, so the vectors must not be resized
        // while it is in use.
        record.piMasterEdgeIds = arrays[0].data();
        record.piMasterEdgeSenses = arrays[1].data();
        record.piTargetEdgeIds = arrays[2].data();
        record.piTargetEdgeSenses = arrays[3].data();
        record.bDuplicateMesh = true;
    }
    // Tells the final state only: a record reversed twice has master 11 again and reads as not
    // reversed.
    bool reversed() const { return record.iMasterFaceId == 12; }
};

using FreeCoincidentTest = ReportCaptureTestBase;

TEST_F(FreeCoincidentTest, ReversingSwapsFacesAndEveryPair)
{
    MatingPair p(0, 0);
    qorSurfaceMesherAdaptor::reverseFaceDependency(p.record);
    EXPECT_EQ(p.record.iMasterFaceId, 12);
    EXPECT_EQ(p.record.iTargetFaceId, 11);
    // The ids are read from the arrays, not through the record, so the reversal has to exchange
    // the values in place; swapping the record's pointers would fail here.
    EXPECT_EQ(p.arrays[0], (std::vector<int32_t>{201, 202, 203, 204}));
    EXPECT_EQ(p.arrays[1], (std::vector<int32_t>{1, -1, -1, 1}));
    EXPECT_EQ(p.arrays[2], (std::vector<int32_t>{101, 102, 103, 104}));
    EXPECT_EQ(p.arrays[3], (std::vector<int32_t>{1, 1, -1, 1}));
}

TEST_F(FreeCoincidentTest, TheMatedSideBecomesTheTarget)
{
    struct Case {
        bool masterThruMating, targetFrozen;
        int onMaster, onTarget;
        bool reversed;
    };
    // In the third row the face test reverses first, which makes face 12 with its two mated edges
    // the master; the edge counts, now 2 against 0, then reverse it back to 11.
    const Case cases[] = {
        {true, true, 0, 0, true},     // the face test alone
        {false, false, 2, 0, true},   // the master's edges came through mating
        {true, true, 0, 2, false},    // reversed twice
        {false, false, 1, 1, false},  // equal counts
        {false, false, 0, 3, false},
    };
    for (const Case& c : cases) {
        // Two digits name the row by its edge counts, for example 20 for two mated master edges
        // and none on the target.
        SCOPED_TRACE(c.onMaster * 10 + c.onTarget);
        MatingPair p(c.onMaster, c.onTarget);
        p.master.thruMating = c.masterThruMating;
        p.target.frozen = c.targetFrozen;
        // Local pointers, because the call exchanges them along with the record: after a reversal
        // `master` must point to face 12.
        IMeshFace* master = &p.master;
        IMeshFace* target = &p.target;
        qorSurfaceMesherAdaptor::orientFreeCoincidentDependency(master, target, p.record);
        EXPECT_EQ(p.reversed(), c.reversed);
        EXPECT_EQ(master->queryAppId(), p.record.iMasterFaceId);
        EXPECT_EQ(target->queryAppId(), p.record.iTargetFaceId);
    }
}

TEST_F(FreeCoincidentTest, AnAmbiguousRecordIsRefused)
{
    // Both sides have mated edges and the counts differ, so neither can be preferred; equal counts
    // of 1 and 1 are accepted in the test above.
    MatingPair p(2, 1);
    IMeshFace* master = &p.master;
    IMeshFace* target = &p.target;
    try {
        qorSurfaceMesherAdaptor::orientFreeCoincidentDependency(master, target, p.record);
        ADD_FAILURE() << "no throw";
    } catch (const std::logic_error& error) {
        EXPECT_EQ(std::string(error.what()),
                  " Ambiguous use of surface dependency for Free Coincident MMC : source face ID 11 target face ID  : 12");
    }
    // The refusal must leave the record as it was given, with face 11 still master.
    EXPECT_FALSE(p.reversed());
    const std::string log = channel1();
    EXPECT_NE(log.find("Ambiguous use of surface dependency for Free Coincident MMC : source face Id 11, target face Id 12 \n"),
              std::string::npos);
    EXPECT_NE(log.find(" nMasterFrozenThruMating = 2, nTargetFrozenThruMating = 1 \n"), std::string::npos);
}

TEST_F(FreeCoincidentTest, MatedEdgesLoseTheirFrozenState)
{
    // Edges 101, 201 and 202 start as mated, the others as free.
    MatingPair p(1, 2);
    // The target's first edge carries a linear frozen mesh over two nodes
    // joined by an element edge, which it keeps.
    const double a[3] = {0, 0, 0};
    const double b[3] = {1, 0, 0};
    INode* n0 = CFemFactory::getInstance()->createNodeAtPoint(a);
    INode* n1 = CFemFactory::getInstance()->createNodeAtPoint(b);
    ASSERT_NE(CFemFactory::getInstance()->createElementEdge(n0, n1, nullptr), nullptr);
    p.target.edges[0]->chain = {n0, n1};
    p.target.edges[1]->meshed = false;  // not loaded: left alone

    qorSurfaceMesherAdaptor::resetFrozenThruMatingEdges(&p.master, &p.target);
    EXPECT_EQ(p.master.edges[0]->resets, 1);
    EXPECT_FALSE(p.master.edges[0]->isFrozen());
    // Edge 101 has an empty node chain and is reset without a deletion, whereas 201 with its two
    // nodes gets one deleteNodes call.
    EXPECT_EQ(p.master.edges[0]->deletions, 0);
    EXPECT_EQ(p.target.edges[0]->resets, 1);
    EXPECT_EQ(p.target.edges[0]->deletions, 1);
    EXPECT_EQ(p.target.edges[1]->resets, 0);
    // Edge 203 was never mated, so it is passed over for a different reason than 202, which is
    // mated but has no loaded data.
    EXPECT_EQ(p.target.edges[2]->resets, 0);
    EXPECT_NE(getElementEdgeBetweenNodes(n0, n1), nullptr);
    EXPECT_NE(channel1().find(" Target edge Id 201 Frozen thru mating - frozen status reset \n"), std::string::npos);
    EXPECT_EQ(channel1().find(" Target edge Id 202 "), std::string::npos);
    CFemFactory::deleteInstance();
}

}  // namespace
