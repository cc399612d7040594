// Clan passes: vertex mapping by fractions, the grouping and selection of
// projected vertices, carrying sweep rows, and the seeding pass.  The
// members are small doubles of a side so that each case fixes exactly the
// counts, directions and vertex fractions it needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "CFeWorkSpace.h"
#include "CSuperMeshEdgeClan.h"
#include "ISoftPoint.h"
#include "ISuperMeshEdge.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "CNode.h"
#include "MeshVertexAdapter.h"
#include "MeshGeometryTestBase.h"
#include "ReferenceSuperEdgeFixtures.h"
#include "qorMeshToolFactory.h"
#include "SuperMeshEdgeAdapter.h"

namespace {

struct FakeSoftPoint : ISoftPoint {
    explicit FakeSoftPoint(int id) : m_iId(id) {}
    int queryId() const override { return m_iId; }
    void setParent(ISoftPoint* parent) override
    {
        if (m_pParent == nullptr)
            m_pParent = parent;
    }
    ISoftPoint* queryParent() const override { return m_pParent; }
    bool isOwnParent() const override { return m_pParent == this; }
    int pushValue(int value) override
    {
        const int before = static_cast<int>(m_zValues.size());
        if (before < 2)
            m_zValues.push_back(value);
        return before;
    }
    int queryValues(int* values) const override
    {
        for (size_t i = 0; i < m_zValues.size(); ++i)
            values[i] = m_zValues[i];
        return static_cast<int>(m_zValues.size());
    }
    int clearValues() override
    {
        m_zValues.clear();
        return 0;
    }
    int queryVertexId() const override { return 0; }
    void setVertexId(int) override {}
    void setKind(int) override {}
    int queryKind() const override { return 0; }
    void setEdgeId(int) override {}
    int queryEdgeId() const override { return 0; }
    IMeshVertex* queryMeshVertex() const override { return nullptr; }
    void setAttachedObject(void*) override {}
    void* queryAttachedObject() const override { return nullptr; }
    double querySize() const override { return 0.0; }
    void setSize(double) override {}
    void setExtent(double) override {}
    double queryExtent() const override { return 0.0; }

    int m_iId;
    ISoftPoint* m_pParent = nullptr;
    std::vector<int> m_zValues;
};

// A straight side from (0, y, 0) to (length, y, 0) with given vertex
// fractions, direction, count and kind.
struct FakeSide : qorhost::SuperMeshEdgeAdapter {
    struct Made {
        double fraction;
        double tolerance;
        int kind;
        FakeSoftPoint* point;
    };

    FakeSide(int id, std::vector<double> vertexFractions, int direction = 1, int intervals = 4, int kind = 0)
        : m_iId(id), m_zFractions(std::move(vertexFractions)), m_iDirection(direction), m_iIntervals(intervals),
          m_iKind(kind)
    {
    }

    int queryId() const override { return m_iId; }
    int queryNumEdges() override { return static_cast<int>(m_zFractions.size()) + 1; }
    int getEdges(IMeshEdge**) override { return 0; }
    int getVertexFractions(double* out) override
    {
        for (size_t i = 0; i < m_zFractions.size(); ++i)
            out[i] = m_zFractions[i];
        return static_cast<int>(m_zFractions.size());
    }
    int queryDirection() override { return m_iDirection; }
    int computeIntervals(bool, bool) override { return m_iIntervals; }
    int queryIntervalStatus(bool) override { return m_iKind; }
    bool areEdgeIntervalsFixed() override { return m_bFixed; }
    int countEdgeIntervals(bool) override { return m_iIntervals; }
    double queryLength() override { return m_dLength; }
    int setClanId(int id, int) override
    {
        m_iClan = id;
        return 0;
    }
    int queryClanId() override { return m_iClan; }
    ISoftPoint* createSoftPoint(int, int kind, double fraction, double tolerance, double) override
    {
        s_zPoints.push_back(std::make_unique<FakeSoftPoint>(static_cast<int>(s_zPoints.size()) + 1));
        FakeSoftPoint* point = s_zPoints.back().get();
        m_zMade.push_back({fraction, tolerance, kind, point});
        return point;
    }
    bool containsSoftPoint(ISoftPoint* point) override { return point == m_pHeld; }
    double querySoftPointFraction(int id) override
    {
        return m_pHeld != nullptr && m_pHeld->queryId() == id ? m_dHeldFraction : -1.0;
    }
    bool hasMatchingSoftPoint(ISoftPoint*) override { return false; }
    int meshEdges(bool) override
    {
        ++m_iMeshCalls;
        return m_iMeshCode;
    }
    bool isMeshed() override { return false; }
    void projectPoint(const double* point, double* closest, double* fraction, double* distance, bool) override
    {
        double x = point[0] < 0.0 ? 0.0 : (point[0] > m_dLength ? m_dLength : point[0]);
        closest[0] = x;
        closest[1] = m_dY;
        closest[2] = 0.0;
        *fraction = x / m_dLength;
        *distance = std::abs(point[1] - m_dY);
    }

    int m_iId;
    std::vector<double> m_zFractions;
    int m_iDirection;
    int m_iIntervals;
    int m_iKind;
    bool m_bFixed = false;
    double m_dLength = 10.0;
    double m_dY = 0.0;
    int m_iClan = 0;
    ISoftPoint* m_pHeld = nullptr;
    double m_dHeldFraction = -1.0;
    std::vector<Made> m_zMade;
    int m_iMeshCode = 0;
    int m_iMeshCalls = 0;
    static std::vector<std::unique_ptr<FakeSoftPoint>> s_zPoints;
};

std::vector<std::unique_ptr<FakeSoftPoint>> FakeSide::s_zPoints;

std::unique_ptr<CSuperMeshEdgeClan> clanOf(std::vector<FakeSide*> sides)
{
    std::vector<ISuperMeshEdge*> members(sides.begin(), sides.end());
    return std::make_unique<CSuperMeshEdgeClan>(static_cast<int>(members.size()), members.data());
}

std::vector<double> collect(CSuperMeshEdgeClan& clan)
{
    std::vector<double> out(static_cast<size_t>(clan.queryNumInteriorVertices() + 1), -9.0);
    out.resize(static_cast<size_t>(clan.collectMappedParameters(out.data())));
    return out;
}

// ---- collecting and merging fractions

TEST(ClanMapping, CloseFractionsMergeWithoutChainDropping)
{
    // Tolerance 0.1: the frozen member limits a quarter interval (0.25) to
    // the stored mapping tolerance.  0.25 arrives turned from 0.75 on a side
    // that runs against the reference.
    FakeSide reference(1, {0.2, 0.35}, 1, 1, 3);
    FakeSide against(2, {0.75}, -1, 1, 0);
    auto clan = clanOf({&reference, &against});
    clan->setMappingTolerance(0.1);
    const std::vector<double> merged = collect(*clan);
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_DOUBLE_EQ(merged[0], 0.2);
    EXPECT_DOUBLE_EQ(merged[1], 0.35);
}

TEST(ClanMapping, RunOfCloseValuesKeepsEveryOther)
{
    // Interval count 1 and no frozen member: tolerance 0.25.
    FakeSide a(1, {0.1, 0.3, 0.5, 0.7}, 1, 1);
    auto clan = clanOf({&a});
    EXPECT_EQ(collect(*clan), (std::vector<double>{0.1, 0.5}));
}

TEST(ClanMapping, SingleFractionIsReturnedUnchangedEvenZero)
{
    FakeSide a(1, {0.0}, 1, 4);
    FakeSide b(2, {}, 1, 4);
    auto clan = clanOf({&a, &b});
    EXPECT_EQ(collect(*clan), (std::vector<double>{0.0}));
}

TEST(ClanMapping, ReferenceWithoutDirectionCollectsAndMapsNothing)
{
    FakeSide a(1, {0.3, 0.6}, 0, 4);
    FakeSide b(2, {}, 1, 4);
    auto clan = clanOf({&a, &b});
    EXPECT_TRUE(collect(*clan).empty());
    EXPECT_EQ(clan->mapInteriorVertices(), 0);
    EXPECT_TRUE(a.m_zMade.empty());
    EXPECT_TRUE(b.m_zMade.empty());
}

// ---- inserting mapped vertices

TEST(ClanMapping, InsertLinksPointsOfOneFractionToOneMaster)
{
    FakeSide reference(1, {0.5}, 1, 5);  // length 10, 5 intervals: 0.6 by size
    FakeSide against(2, {}, -1, 5);
    FakeSide prescribed(3, {}, 1, 5, 2);
    auto clan = clanOf({&reference, &against, &prescribed});
    clan->setMappingTolerance(0.01);
    const double fractions[] = {0.3};
    EXPECT_EQ(clan->insertMappedVertices(1, fractions), 0);
    EXPECT_EQ(clan->queryVertexMapState(), 1);
    ASSERT_EQ(reference.m_zMade.size(), 1u);
    ASSERT_EQ(against.m_zMade.size(), 1u);
    EXPECT_TRUE(prescribed.m_zMade.empty());  // kind 1 to 4 takes none
    EXPECT_DOUBLE_EQ(reference.m_zMade[0].fraction, 0.3);
    EXPECT_DOUBLE_EQ(against.m_zMade[0].fraction, 0.7);
    EXPECT_EQ(reference.m_zMade[0].kind, 0);
    FakeSoftPoint* master = reference.m_zMade[0].point;
    EXPECT_EQ(master->queryParent(), master);
    EXPECT_EQ(against.m_zMade[0].point->queryParent(), master);
    EXPECT_EQ(master->m_zValues, (std::vector<int>{clan->queryId()}));
}

TEST(ClanMapping, FixedKind5MemberWithTooFewIntervalsTakesNoPoints)
{
    FakeSide reference(1, {0.5}, 1, 4);
    FakeSide fixed(2, {}, 1, 2, 5);
    fixed.m_bFixed = true;
    auto clan = clanOf({&reference, &fixed});
    clan->setMappingTolerance(0.01);
    const double fractions[] = {0.25, 0.75};
    EXPECT_EQ(clan->insertMappedVertices(2, fractions), 0);
    EXPECT_TRUE(fixed.m_zMade.empty());
    EXPECT_EQ(reference.m_zMade.size(), 2u);
}

// ---- carrying one soft point

TEST(ClanMapping, MapVertexCarriesThePointToTheOtherMembers)
{
    FakeSoftPoint held(100);
    held.setParent(&held);
    FakeSide source(1, {}, 1, 4);
    source.m_pHeld = &held;
    source.m_dHeldFraction = 0.4;
    FakeSide other(2, {}, -1, 5);
    auto clan = clanOf({&source, &other});
    EXPECT_EQ(clan->mapVertex(&held), 0);
    EXPECT_TRUE(source.m_zMade.empty());
    ASSERT_EQ(other.m_zMade.size(), 1u);
    EXPECT_DOUBLE_EQ(other.m_zMade[0].fraction, 0.6);
    EXPECT_DOUBLE_EQ(other.m_zMade[0].tolerance, 10.0 / 5 * 0.2);
    EXPECT_EQ(other.m_zMade[0].point->queryParent(), &held);
}

TEST(ClanMapping, MapVertexRefusesClanWithPrescribedMember)
{
    FakeSoftPoint held(100);
    FakeSide source(1, {}, 1, 4);
    source.m_pHeld = &held;
    source.m_dHeldFraction = 0.4;
    FakeSide other(2, {}, 1, 4);
    FakeSide prescribed(3, {}, 1, 4, 2);
    auto clan = clanOf({&source, &other, &prescribed});
    EXPECT_EQ(clan->mapVertex(&held), 1);
    EXPECT_EQ(clan->mapVertex(nullptr), 1);
    EXPECT_TRUE(other.m_zMade.empty());
    EXPECT_TRUE(prescribed.m_zMade.empty());
}

// ---- real sides on the reference host

// Sides over the reference host's mesh edges, clans filed by the factory.
class StripClanTest : public MeshGeometryTestBase {
protected:
    IMeshEdge* edge(int hostId) { return factory().getMeshEdge(hostId); }
    IMeshVertex* vertex(int hostId) { return factory().getMeshVertex(hostId); }

    ISuperMeshEdge* side(std::vector<int> edgeIds, int startVertex = 0, int endVertex = 0)
    {
        std::vector<IMeshEdge*> edges;
        for (int id : edgeIds)
            edges.push_back(edge(id));
        ISuperMeshEdge* made = factory().createSuperMeshEdge(static_cast<int>(edges.size()), edges.data(), nullptr);
        if (made != nullptr && startVertex != 0) {
            IMeshVertex* ends[2] = {vertex(startVertex), vertex(endVertex)};
            made->setEndVertices(ends);
        }
        return made;
    }

    static void oppose(ISuperMeshEdge* a, ISuperMeshEdge* b)
    {
        a->setOpposite(b);
        b->setOpposite(a);
    }

    ISuperMeshEdgeClan* file(std::vector<ISuperMeshEdge*> sides)
    {
        return factory().createSuperMeshEdgeClan(static_cast<int>(sides.size()), sides.data());
    }

    // The x coordinates of soft points, sorted.
    static std::vector<double> xOf(const SoftPointList& points)
    {
        std::vector<double> xs;
        for (ISoftPoint* point : points) {
            INode* node = dynamic_cast<INode*>(point);
            if (node != nullptr)
                xs.push_back(node->queryCoordinates()[0]);
        }
        std::sort(xs.begin(), xs.end());
        return xs;
    }
};

class ClanProjection : public StripClanTest {};
class ClanSweep : public StripClanTest {};
class ClanSeeding : public StripClanTest {};

// ---- projection: grouping and selection

SMEProjCandidate candidate(int own, double fraction)
{
    SMEProjCandidate c;
    c.own = own;
    c.fraction = fraction;
    c.point = {fraction * 10.0, 0.0, 0.0};
    return c;
}

TEST_F(ClanProjection, MatchingVerticesFormOneGroupEachAndKeepTheirOwn)
{
    // Two members of length 10 and 4 intervals: tolerance 0.75.
    FakeSide a(1, {0.5});
    FakeSide b(2, {0.52});
    VertProjDataMap data;
    data[&a].candidates = {candidate(1, 0.5), candidate(0, 0.52)};
    data[&b].candidates = {candidate(0, 0.5), candidate(1, 0.52)};
    ASSERT_TRUE(getCandidateVertProjPtData(&a, data));
    ASSERT_TRUE(getCandidateVertProjPtData(&b, data));
    EXPECT_DOUBLE_EQ(data[&a].tolerance, 0.75);
    ASSERT_EQ(data[&a].groups.size(), 1u);
    ASSERT_TRUE(selectProjectedVertices(data));
    EXPECT_EQ(data[&a].selected, (std::vector<int>{0}));
    EXPECT_EQ(data[&b].selected, (std::vector<int>{1}));
}

// A frozen member of nodes at fractions 0, 0.25, ..., 1 of its length.
struct NodedVertex : qorhost::MeshVertexAdapter {
    int queryId() const override { return 0; }
    int queryAppId() const override { return 0; }
    int queryDisplayId() const override { return 0; }
    INode* queryNode() const override { return node; }
    INode* node = nullptr;
};

struct NodedSide : FakeSide {
    NodedSide(int id, double length) : FakeSide(id, {}, 1, 4, 3)
    {
        m_dLength = length;
        for (int k = 0; k <= 4; ++k) {
            const double p[3] = {0.25 * k * length, 0.0, 0.0};
            nodes.push_back(std::make_unique<CNode>(100 + k, p));
        }
        start.node = nodes.front().get();
    }
    IMeshVertex* queryStartVertex() override { return &start; }
    int queryNumNodes() override { return static_cast<int>(nodes.size()); }
    int getNodes(INode** out) override
    {
        for (size_t k = 0; k < nodes.size(); ++k)
            out[k] = nodes[k].get();
        return static_cast<int>(nodes.size());
    }
    std::vector<std::unique_ptr<CNode>> nodes;
    NodedVertex start;
};

// A frozen member shorter than 2^-23 counts only against the clan's
// longest member: a member of a tenth of a micron in a clan of such
// members gives its value (the smallest step of its squared distances
// over twice its length, 0.03125 of its length, taken as a fraction of the
// clan's extent), not the default.
TEST(ClanMapping, AShortFrozenMemberCountsAgainstItsClan)
{
    for (double scale : {1e-6, 1.0, 1e6}) {
        SCOPED_TRACE(scale);
        NodedSide a(1, 0.1 * scale), b(2, 0.1 * scale);
        auto clan = clanOf({&a, &b});
        EXPECT_NEAR(clan->computeMappingTolerance(), 0.03125, 1e-12);
    }
    // Beside a member ten million times longer it has no length.
    NodedSide tiny(3, 1e-8), large(4, 0.1);
    auto mixed = clanOf({&tiny, &large});
    EXPECT_NEAR(mixed->computeMappingTolerance(), 0.03125, 1e-12);
}

// The mapping tolerance is a fraction in every unit: its cap and its
// fallback do not move with the model's size, and the fractions it merges
// are the same at 1e-6, 1 and 1e6.
TEST(ClanMapping, TheMappingToleranceIsTheSameFractionInEveryUnit)
{
    for (double scale : {1e-6, 1.0, 1e6}) {
        SCOPED_TRACE(scale);
        // A frozen member of steps of a quarter beside an open member twice
        // its length: a thirty-second of the member, over the clan's extent.
        NodedSide frozen(1, 0.5 * scale);
        FakeSide twice(2, {}, 1, 4);
        twice.m_dLength = scale;
        auto clan = clanOf({&frozen, &twice});
        EXPECT_NEAR(clan->computeMappingTolerance(), 0.015625, 1e-12);

        // A frozen member of one node has no step: the fallback.
        NodedSide lone(3, scale);
        lone.nodes.resize(1);
        auto single = clanOf({&lone});
        EXPECT_DOUBLE_EQ(single->computeMappingTolerance(), 0.0025);

        // The stored tolerance (0.03125) keeps 0.5 and 0.55 apart, where a
        // quarter interval (0.0625) would merge them.
        NodedSide rail(4, scale);
        FakeSide broken(5, {0.5, 0.55}, 1, 4);
        broken.m_dLength = scale;
        auto mapped = clanOf({&rail, &broken});
        EXPECT_EQ(mapped->insertMappedVertices(0, nullptr), 0);
        EXPECT_NEAR(mapped->queryMappingTolerance(), 0.03125, 1e-12);
        EXPECT_EQ(collect(*mapped), (std::vector<double>{0.5, 0.55}));
    }
}

// The grouping distance follows the member's length: a member of length 1
// in 4 intervals groups within 0.075 of it, in every unit.
TEST_F(ClanProjection, TheGroupingDistanceScalesWithTheMember)
{
    for (double scale : {1e-6, 1.0, 1e6}) {
        SCOPED_TRACE(scale);
        FakeSide a(1, {0.5});
        a.m_dLength = scale;
        VertProjDataMap data;
        SMEProjCandidate near = candidate(1, 0.5), close = candidate(0, 0.52), far = candidate(0, 0.9);
        near.point = {0.5 * scale, 0.0, 0.0};
        close.point = {0.52 * scale, 0.0, 0.0};
        far.point = {0.9 * scale, 0.0, 0.0};
        data[&a].candidates = {near, close, far};
        ASSERT_TRUE(getCandidateVertProjPtData(&a, data));
        EXPECT_NEAR(data[&a].tolerance, 0.075 * scale, 1e-12 * scale);
        EXPECT_EQ(data[&a].groups.size(), 2u);
    }
}

TEST_F(ClanProjection, TwoOwnVerticesInOneGroupFail)
{
    FakeSide a(1, {0.5, 0.55});
    VertProjDataMap data;
    data[&a].candidates = {candidate(1, 0.5), candidate(1, 0.55)};
    ASSERT_TRUE(getCandidateVertProjPtData(&a, data));
    EXPECT_FALSE(selectProjectedVertices(data));
}

TEST_F(ClanProjection, GroupsThatDifferBetweenMembersFail)
{
    FakeSide a(1, {0.2});
    FakeSide b(2, {0.8});
    VertProjDataMap data;
    data[&a].candidates = {candidate(1, 0.2), candidate(0, 0.8)};
    data[&b].candidates = {candidate(0, 0.2), candidate(0, 0.25)};  // one group on b, two on a
    ASSERT_TRUE(getCandidateVertProjPtData(&a, data));
    ASSERT_TRUE(getCandidateVertProjPtData(&b, data));
    EXPECT_FALSE(selectProjectedVertices(data));
}

TEST_F(ClanProjection, MemberWithoutCountFails)
{
    FakeSide a(1, {0.5}, 1, 0);
    VertProjDataMap data;
    data[&a].candidates = {candidate(1, 0.5)};
    EXPECT_FALSE(getCandidateVertProjPtData(&a, data));
}

TEST_F(ClanProjection, ClanOfSingleEdgeMembersDoesNothing)
{
    FakeSide a(1, {});
    FakeSide b(2, {});
    auto clan = clanOf({&a, &b});
    EXPECT_EQ(clan->projectInteriorVertices(), 0);
    EXPECT_FALSE(clan->isInteriorProjected());
    EXPECT_TRUE(a.m_zMade.empty());
}

TEST_F(ClanProjection, StripOfTwoMembersNeedsTheSimpleSequence)
{
    // One quadrilateral face: the bottom is split at x = 1 and 2, the top
    // (running back along -x, as the face's loop does) at x = 1.5.  Each
    // side takes the vertices of the other that it does not have.
    qorhost::ReferenceGeometry g;
    const int b0 = g.addVertex(0.0, 0.0, 0.0), b1 = g.addVertex(1.0, 0.0, 0.0), b2 = g.addVertex(2.0, 0.0, 0.0),
              b3 = g.addVertex(3.0, 0.0, 0.0);
    const int t0 = g.addVertex(0.0, 1.0, 0.0), t1 = g.addVertex(1.5, 1.0, 0.0), t2 = g.addVertex(3.0, 1.0, 0.0);
    const int l0 = g.addLine(b0, b1, 1), l1 = g.addLine(b1, b2, 1), l2 = g.addLine(b2, b3, 1);
    const int u0 = g.addLine(t0, t1, 1), u1 = g.addLine(t1, t2, 1);
    const int left = g.addLine(b0, t0, 1), right = g.addLine(b3, t2, 1);
    g.addPlanarFace({{{l0, 1}, {l1, 1}, {l2, 1}, {right, 1}, {u1, -1}, {u0, -1}, {left, -1}}});
    use(std::move(g));
    for (int id : {201, 202, 203, 204, 205})
        edge(id)->offerElementSize(0.5);

    ISuperMeshEdge* bottom = side({201, 202, 203}, 101, 104);
    ISuperMeshEdge* top = side({205, 204}, 107, 105);
    ASSERT_TRUE(bottom && top);
    oppose(bottom, top);
    ISuperMeshEdgeClan* clan = file({bottom, top});
    ASSERT_NE(clan, nullptr);
    clan->orientMembers();

    EXPECT_EQ(clan->projectInteriorVertices(), 0);
    EXPECT_TRUE(clan->isInteriorProjected());
    EXPECT_EQ(xOf(bottom->getProjectedSoftPoints()), (std::vector<double>{1.5}));
    EXPECT_EQ(xOf(top->getProjectedSoftPoints()), (std::vector<double>{1.0, 2.0}));
    for (ISoftPoint* point : top->getProjectedSoftPoints()) {
        EXPECT_NEAR(dynamic_cast<INode*>(point)->queryCoordinates()[1], 1.0, 1e-12);
        EXPECT_EQ(point->queryParent(), point);
    }
}

TEST_F(ClanProjection, StripWhoseSidesShareEveryVertexMakesNoPoint)
{
    use(qorhost::threeUnitSquaresInARow());
    for (int id : {201, 202, 203, 204, 205, 206})
        edge(id)->offerElementSize(0.5);
    ISuperMeshEdge* bottom = side({201, 202, 203}, 101, 104);
    ISuperMeshEdge* top = side({206, 205, 204}, 108, 105);
    ASSERT_TRUE(bottom && top);
    oppose(bottom, top);
    ISuperMeshEdgeClan* clan = file({bottom, top});
    ASSERT_NE(clan, nullptr);
    clan->orientMembers();
    EXPECT_EQ(clan->projectInteriorVertices(), 0);
    EXPECT_TRUE(clan->isInteriorProjected());
    EXPECT_TRUE(bottom->getProjectedSoftPoints().empty());
    EXPECT_TRUE(top->getProjectedSoftPoints().empty());
}

// ---- sweep: carrying rows

TEST_F(ClanSweep, RowsCarryByProjectionOrTakeExistingPositions)
{
    FakeSide from(1, {}, 1, 4);
    FakeSide to(2, {}, -1, 4);
    to.m_dY = 5.0;
    SweepDataMap data;
    data[&from].points = {{2.0, 0.0, 0.0}, {6.0, 0.0, 0.0}};
    data[&from].fractions = {0.2, 0.6};
    data[&to].records = {{0.35, {6.5, 5.0, 0.0}}};
    const SweepRowFlags rows = {true, false};
    carryRows(&from, &to, rows, data);
    ASSERT_EQ(data[&to].fractions.size(), 2u);
    EXPECT_DOUBLE_EQ(data[&to].fractions[0], 0.8);  // 0.2 turned by direction -1
    EXPECT_DOUBLE_EQ(data[&to].points[0][0], 2.0);
    EXPECT_DOUBLE_EQ(data[&to].points[0][1], 5.0);
    EXPECT_DOUBLE_EQ(data[&to].fractions[1], 0.35);  // existing position
    EXPECT_DOUBLE_EQ(data[&to].points[1][0], 6.5);
}

TEST_F(ClanSweep, SweepAlongTheStripNeedsTheSimpleSequence)
{
    // The bottom of the three-square strip is meshed with two intervals a
    // square; its nodes at x = 0.5, 1.5, 2.5 are new rows, those at x = 1
    // and 2 lie on the top's own vertices.
    host.meshOptions.on_querySizeControlOption = [] { return 1; };
    use(qorhost::threeUnitSquaresInARow());
    for (int id : {201, 202, 203}) {
        edge(id)->setElementSize(0.5);
        int two = 2;
        edge(id)->raiseIntervals(&two);
    }
    for (int id : {204, 205, 206})
        edge(id)->offerElementSize(0.5);
    ISuperMeshEdge* bottom = side({201, 202, 203}, 101, 104);
    ISuperMeshEdge* top = side({206, 205, 204}, 108, 105);
    ASSERT_TRUE(bottom && top);
    oppose(bottom, top);
    ISuperMeshEdgeClan* clan = file({bottom, top});
    ASSERT_NE(clan, nullptr);
    clan->orientMembers();

    // Without a source there is nothing to sweep.
    EXPECT_EQ(clan->sweepInteriorVertices(), 1);

    // The top's corners need nodes, as after the mesher's vertex step:
    // without them its rows cannot pair up with the bottom's.
    ASSERT_EQ(bottom->meshEdges(true), 0);
    clan->setSweepSource(bottom);
    EXPECT_EQ(clan->sweepInteriorVertices(), 1);
    for (int id : {105, 108}) {
        double xyz[3];
        vertex(id)->queryCoordinates(xyz);
        ASSERT_NE(vertex(id)->createNode(xyz), nullptr);
    }
    ASSERT_TRUE(bottom->isMeshed());
    EXPECT_EQ(clan->sweepInteriorVertices(), 0);
    EXPECT_TRUE(clan->isInteriorSwept());
    for (int id : {204, 205, 206})
        EXPECT_EQ(edge(id)->queryNumSoftPoints(), 1) << id;
    for (int id : {201, 202, 203})
        EXPECT_EQ(edge(id)->queryNumSoftPoints(), 0) << id;

    // Each top edge then takes the count its point asks for: the source's.
    top->applyProjectedSoftPointCounts();
    for (int id : {204, 205, 206})
        EXPECT_EQ(edge(id)->queryIntervals(), 2) << id;
}

TEST_F(ClanSweep, SourceWithOnlyItsEndNodesFails)
{
    use(qorhost::threeUnitSquaresInARow());
    edge(201)->setElementSize(1.0);
    int one = 1;
    edge(201)->raiseIntervals(&one);
    edge(204)->offerElementSize(1.0);
    ISuperMeshEdge* bottom = side({201}, 101, 102);
    ISuperMeshEdge* top = side({204}, 106, 105);
    ASSERT_TRUE(bottom && top);
    oppose(bottom, top);
    ISuperMeshEdgeClan* clan = file({bottom, top});
    ASSERT_NE(clan, nullptr);
    clan->orientMembers();
    ASSERT_EQ(bottom->meshEdges(true), 0);
    clan->setSweepSource(bottom);
    EXPECT_EQ(clan->sweepInteriorVertices(), 1);
    EXPECT_FALSE(clan->isInteriorSwept());
    EXPECT_EQ(edge(204)->queryNumSoftPoints(), 0);
}

// ---- seeding

TEST_F(ClanSeeding, ThreeSquareStripInMode3ResolvesEveryClan)
{
    // Each square's bottom and top form a clan, the four uprights another.
    // The members ask for different counts; every clan settles on one and
    // hands it to every member edge.
    setMeshingMode(3);
    use(qorhost::threeUnitSquaresInARow());
    const std::pair<int, double> sizes[] = {{201, 0.25}, {204, 0.2},  {202, 0.5},  {205, 0.5},  {203, 0.34},
                                            {206, 0.3},  {207, 0.34}, {208, 0.25}, {209, 0.34}, {210, 0.5}};
    for (const auto& s : sizes)
        edge(s.first)->offerElementSize(s.second);
    std::vector<ISuperMeshEdge*> rows[4];
    for (int k = 0; k < 3; ++k) {
        ISuperMeshEdge* bottom = side({201 + k}, 101 + k, 102 + k);
        ISuperMeshEdge* top = side({204 + k}, 106 + k, 105 + k);
        ASSERT_TRUE(bottom && top);
        oppose(bottom, top);
        rows[k] = {bottom, top};
    }
    for (int k = 0; k < 4; ++k)
        rows[3].push_back(side({207 + k}, 101 + k, 105 + k));
    std::vector<ISuperMeshEdgeClan*> clans;
    for (auto& row : rows) {
        clans.push_back(file(row));
        ASSERT_NE(clans.back(), nullptr);
    }

    EXPECT_EQ(CSuperMeshEdgeClan::seedClans(0, nullptr), 0);
    const std::vector<int> members[4] = {{201, 204}, {202, 205}, {203, 206}, {207, 208, 209, 210}};
    for (int k = 0; k < 4; ++k) {
        const int count = clans[static_cast<size_t>(k)]->queryNumIntervals();
        EXPECT_GE(count, 1) << "clan " << k;
        for (int id : members[k])
            EXPECT_EQ(edge(id)->queryIntervals(), count) << "clan " << k << " edge " << id;
    }
    EXPECT_EQ(clans[1]->queryNumIntervals(), 2);
}

// A clan that takes the sweep route of the map modes, with a governing side
// that cannot be meshed.
class SweptClan : public CSuperMeshEdgeClan {
public:
    SweptClan(int count, ISuperMeshEdge* const* sides, ISuperMeshEdge* governing)
        : CSuperMeshEdgeClan(count, sides), m_pGoverning(governing)
    {
    }
    bool isSweepCandidate() override { return true; }
    ISuperMeshEdge* findGoverningEdge() override { return m_pGoverning; }
    ISuperMeshEdge* m_pGoverning;
};

TEST_F(ClanSeeding, UnmeshableGoverningSideEndsWithItsCode)
{
    for (int code : {3, 45}) {
        restart();
        setMeshingMode(6);
        use(qorhost::threeUnitSquaresInARow());
        edge(201)->offerElementSize(0.25);
        edge(204)->offerElementSize(0.25);
        ISuperMeshEdge* bottom = side({201}, 101, 102);
        ISuperMeshEdge* top = side({204}, 106, 105);
        ASSERT_TRUE(bottom && top);
        oppose(bottom, top);
        FakeSide governing(900, {});
        governing.m_iMeshCode = code;
        ISuperMeshEdge* sides[] = {bottom, top};
        auto* clan = new SweptClan(2, sides, &governing);
        ASSERT_GT(CFeWorkSpace::getInstance()->addSuperMeshEdgeClan(clan), 0);

        EXPECT_EQ(CSuperMeshEdgeClan::seedClans(0, nullptr), code) << code;
        EXPECT_EQ(governing.m_iMeshCalls, 1) << code;
        // The clan went the way of any unmeshed side: not swept, counted.
        EXPECT_EQ(clan->querySweepSource(), nullptr) << code;
        EXPECT_FALSE(clan->isInteriorProjected()) << code;
        EXPECT_EQ(clan->queryNumIntervals(), 4) << code;
        EXPECT_EQ(edge(201)->queryIntervals(), 4) << code;
        EXPECT_EQ(edge(204)->queryIntervals(), 4) << code;
    }
}

}  // namespace
