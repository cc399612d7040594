// The strip of members through one member, the spacing of a sequence, the
// corner angles of the quadrilaterals between rows, and sweep candidacy.
#include <cmath>

#include "ClanFixture.h"
#include "IFace.h"

using namespace clan_test;

namespace {

constexpr double kPi = 3.14159265358979323846;

class ClanSequenceTest : public ClanTest {
protected:
    FakeVertex* vertexAt(double x, double y, bool withNode = true)
    {
        const double p[3] = {x, y, 0.0};
        INode* node = withNode ? CFemFactory::getInstance()->createNodeAtPoint(p) : nullptr;
        m_zVertices.push_back(std::make_unique<FakeVertex>(static_cast<int>(m_zVertices.size()) + 1,
                                                           std::array<double, 3>{x, y, 0.0}, node));
        return m_zVertices.back().get();
    }
    // A straight side between two points, running along (direction 1).
    FakeSide* sideBetween(int id, double x0, double y0, double x1, double y1)
    {
        FakeSide* s = fake(id);
        s->start = vertexAt(x0, y0);
        s->end = vertexAt(x1, y1);
        s->length = std::hypot(x1 - x0, y1 - y0);
        s->direction = 1;
        return s;
    }
    static void facing(FakeSide* a, FakeSide* b)
    {
        a->opposite = b;
        b->opposite = a;
    }
    static void shared(FakeSide* a, FakeSide* b)
    {
        a->twin = b;
        b->twin = a;
        a->sharing = {b};
        b->sharing = {a};
    }

private:
    std::vector<std::unique_ptr<FakeVertex>> m_zVertices;
};

}  // namespace

TEST_F(ClanSequenceTest, TwoOppositeSidesOfOneFace)
{
    FakeSide* a = fake(1);
    FakeSide* b = fake(2);
    facing(a, b);
    ISuperMeshEdgeClan* clan = clanOf({a, b});
    SuperEdgeSequence sequence;
    int start = -1;
    ASSERT_TRUE(clan->getSimpleSequence(a, sequence, &start));
    EXPECT_EQ(sequence, (SuperEdgeSequence{a, b}));
    EXPECT_EQ(start, 0);
    ASSERT_TRUE(clan->getSimpleSequence(b, sequence, &start));
    EXPECT_EQ(sequence, (SuperEdgeSequence{b, a}));
}

TEST_F(ClanSequenceTest, StripOfThreeFacesThroughTheMiddle)
{
    // Faces (a, a2), (b, b2), (c, c2); a2 and b, b2 and c share mesh edges.
    // b and c are not members: their twins stand in.
    FakeSide* a = fake(1);
    FakeSide* a2 = fake(2);
    FakeSide* b = fake(3);
    FakeSide* b2 = fake(4);
    FakeSide* c = fake(5);
    FakeSide* c2 = fake(6);
    facing(a, a2);
    facing(b, b2);
    facing(c, c2);
    shared(a2, b);
    shared(b2, c);
    ISuperMeshEdgeClan* clan = clanOf({a, a2, b2, c2});
    SuperEdgeSequence sequence;
    int start = -1;
    ASSERT_TRUE(clan->getSimpleSequence(b2, sequence, &start));
    EXPECT_EQ(sequence, (SuperEdgeSequence{c2, b2, a2, a}));
    EXPECT_EQ(start, 1);
}

TEST_F(ClanSequenceTest, RingsBranchesAndStrangersFail)
{
    // Two faces closing on each other: (a, b) and (c, d), b~c and d~a.
    FakeSide* a = fake(1);
    FakeSide* b = fake(2);
    FakeSide* c = fake(3);
    FakeSide* d = fake(4);
    facing(a, b);
    facing(c, d);
    shared(b, c);
    shared(d, a);
    ISuperMeshEdgeClan* ring = clanOf({a, b, c, d});
    SuperEdgeSequence sequence = {d};
    int start = -1;
    EXPECT_FALSE(ring->getSimpleSequence(a, sequence, &start));
    EXPECT_EQ(sequence, (SuperEdgeSequence{d}));
    EXPECT_EQ(start, -1);

    // A side sharing mesh edges with two others, a side of no member, a
    // side whose opposite is marked, and null.
    FakeSide* e = fake(5);
    FakeSide* f = fake(6);
    FakeSide* g = fake(7);
    FakeSide* stranger = fake(8);
    facing(e, f);
    e->sharing = {g, stranger};
    ISuperMeshEdgeClan* clan = clanOf({e, f});
    EXPECT_FALSE(clan->getSimpleSequence(e, sequence, &start));
    EXPECT_FALSE(clan->getSimpleSequence(stranger, sequence, &start));
    EXPECT_FALSE(clan->getSimpleSequence(nullptr, sequence, &start));
    f->chainLength = 2;
    EXPECT_FALSE(clan->getSimpleSequence(f, sequence, &start));
    EXPECT_EQ(sequence, (SuperEdgeSequence{d}));
}

TEST_F(ClanSequenceTest, SpacingBetweenConsecutiveSides)
{
    // The previous side must be at least as long as the gap to the next.
    struct Case {
        double length, gap;
        bool passes;
    };
    const Case cases[] = {{4.0, 5.0, false}, {5.0, 5.0, true}, {6.0, 5.0, true}, {4.0, 0.0, false}};
    int id = 1;
    for (const Case& c : cases) {
        FakeSide* p = sideBetween(id++, 0.0, 0.0, c.length, 0.0);
        FakeSide* q = sideBetween(id++, 0.0, c.gap, c.length, c.gap);
        EXPECT_EQ(checkSequenceSpacing({p, q}, 1.0), c.passes) << c.length << " " << c.gap;
    }
    // Sides read in their direction: a reversed next side is measured end
    // to end.
    FakeSide* p = sideBetween(id++, 0.0, 0.0, 5.0, 0.0);
    FakeSide* q = sideBetween(id++, 5.0, 5.0, 0.0, 5.0);
    EXPECT_FALSE(checkSequenceSpacing({p, q}, 1.0));
    q->direction = -1;
    EXPECT_TRUE(checkSequenceSpacing({p, q}, 1.0));

    // A vertex without a node.
    FakeSide* r = sideBetween(id++, 0.0, 10.0, 5.0, 10.0);
    r->start = vertexAt(0.0, 10.0, false);
    EXPECT_FALSE(checkSequenceSpacing({q, r}, 1.0));
    EXPECT_TRUE(checkSequenceSpacing({}, 1.0));
}

TEST_F(ClanSequenceTest, QuadrilateralCornersWithinTheRange)
{
    // Parallelograms over the unit bottom side: corners alpha and
    // 180 - alpha.
    struct Case {
        double alpha;
        bool passes;
    };
    const Case cases[] = {{50.0, true}, {90.0, true}, {60.0, true}, {44.5, false}, {30.0, false}};
    const double range[2] = {45.0, 135.0};
    int id = 1;
    for (const Case& c : cases) {
        const double dx = 1.0 / std::tan(c.alpha * kPi / 180.0);
        FakeSide* p = sideBetween(id++, 0.0, 0.0, 1.0, 0.0);
        FakeSide* q = sideBetween(id++, dx, 1.0, 1.0 + dx, 1.0);
        SweepDataMap data;
        EXPECT_EQ(checkRowQuads({p, q}, data, range), c.passes) << c.alpha;
    }

    // Rows between the ends: a row that bends past 135 degrees fails.
    FakeSide* p = sideBetween(id++, 0.0, 0.0, 2.0, 0.0);
    FakeSide* q = sideBetween(id++, 0.0, 1.0, 2.0, 1.0);
    SweepDataMap data;
    data[p].points = {{1.0, 0.0, 0.0}};
    data[q].points = {{1.0, 1.0, 0.0}};
    EXPECT_TRUE(checkRowQuads({p, q}, data, range));
    const double bent = 1.0 / std::tan(44.5 * kPi / 180.0);
    data[q].points = {{1.0 + bent, 1.0, 0.0}};
    EXPECT_FALSE(checkRowQuads({p, q}, data, range));
    // Sides whose rows do not pair up.
    data[q].points.clear();
    EXPECT_FALSE(checkRowQuads({p, q}, data, range));
}

TEST_F(ClanSequenceTest, CornerOf135DegreesPassesAnd135Point5Fails)
{
    // A right trapezoid (0,0) (1,0) (1+h,1) (0,1): the corner at (1,0) is
    // 90 + atan(h) degrees.
    const double range[2] = {45.0, 135.0};
    struct Case {
        double corner;
        bool passes;
    };
    int id = 1;
    for (const Case& c : {Case{135.0, true}, Case{135.5, false}, Case{134.5, true}}) {
        const double h = std::tan((c.corner - 90.0) * kPi / 180.0);
        FakeSide* p = sideBetween(id++, 0.0, 0.0, 1.0, 0.0);
        FakeSide* q = sideBetween(id++, 0.0, 1.0, 1.0 + h, 1.0);
        SweepDataMap data;
        EXPECT_EQ(checkRowQuads({p, q}, data, range), c.passes) << c.corner;
    }
}

TEST_F(ClanSequenceTest, SweepCandidacyNeedsAMapMeshingMode)
{
    FakeSide* a = fake(1);
    FakeSide* b = fake(2);
    facing(a, b);
    ISuperMeshEdgeClan* clan = clanOf({a, b});
    setMeshingMode(3);
    EXPECT_FALSE(clan->isSweepCandidate());
    setMeshingMode(6);
    // Straight members never qualify.
    EXPECT_FALSE(clan->isSweepCandidate());
    clan->setNumIntervals(4);
    EXPECT_FALSE(clan->isSweepCandidate());
}

// On a face of the reference box, whose geometry face carries neither of
// the two sweep-blocking marks, a clan of two curved facing sides is a sweep
// candidate; another blocking condition (a hard point on a member) still
// stops it.
TEST_F(ClanSequenceTest, UnmarkedBoxFaceLetsCurvedSidesSweep)
{
    use(qorhost::ReferenceGeometry::boxVolume());
    IMeshFace* wall = factory().getMeshSurface(model.volumes()[0].faces[2], 0, 0);
    ASSERT_NE(wall, nullptr);
    ASSERT_NE(wall->queryGeomFace(), nullptr);
    EXPECT_FALSE(wall->queryGeomFace()->querySurfaceFlag());
    EXPECT_FALSE(wall->queryGeomFace()->queryHostFaceFlag());

    FakeSide* a = sideBetween(1, 0.0, 0.0, 1.0, 0.0);
    FakeSide* b = sideBetween(2, 0.0, 1.0, 1.0, 1.0);
    facing(a, b);
    for (FakeSide* s : {a, b}) {
        s->curved = true;
        s->face = wall;
    }
    ISuperMeshEdgeClan* clan = clanOf({a, b});
    setMeshingMode(6);
    qorOptionCache::overrideSuperEdgeSweepOption(1);
    EXPECT_TRUE(clan->isSweepCandidate());
    b->hardPoints = 1;
    EXPECT_FALSE(clan->isSweepCandidate());
}
