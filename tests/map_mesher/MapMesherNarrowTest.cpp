// Three-sided faces turning their sides, narrow faces by width, the minimum
// element size of fillets, pairs of fillet sides meeting other fillets and
// fillet counts brought to agree through their clans.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "CFeWorkSpace.h"
#include "MeshEdgeAdapter.h"
#include "MeshFaceAdapter.h"
#include "MeshVertexAdapter.h"
#include "SuperMeshEdgeAdapter.h"
#include "SuperMeshEdgeClanAdapter.h"
#include "qorMeshToolFactory.h"
#include "qorSurfaceFreeMapMesher.h"

namespace {

using FM = qorSurfaceFreeMapMesher;

// The result tells how far the sides are turned, 0 for not at all. Two equal counts that lie next
// to each other need a turn to become opposite sides, as {0, 9, 9} gives 2 and {9, 9, 0} gives 1.
// With side 1 open, {9, 0, 9}, nothing is turned.
TEST(MapMesherThreeSided, EqualFixedCountsNextToTheOpenSideFaceEachOtherUnderQuadOnly)
{
    struct Case {
        const char* name;
        std::array<int, 3> fixed;
        bool quadOnly;
        int expected;
    };
    const Case cases[] = {
        {"sides 1 and 2 alike, side 0 open", {0, 9, 9}, true, 2},
        {"sides 0 and 1 alike, side 2 open", {9, 9, 0}, true, 1},
        {"without quad-only nothing turns", {0, 9, 9}, false, 0},
        {"sides 1 and 2 differ", {0, 9, 8}, true, 0},
        {"every side fixed", {9, 9, 9}, true, 0},
        {"side 1 open", {9, 0, 9}, true, 0},
        {"nothing fixed", {0, 0, 0}, true, 0},
        {"negative counts read as open", {-4, 7, 7}, true, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FM::triangularRotation(c.fixed.data(), c.quadOnly), c.expected) << c.name;
}

TEST(MapMesherNarrowFaces, TheWidthTestIsFreeOfTheModelsUnit)
{
    // A 10 x 0.5 strip: width 2 x 5 / 21 = 0.476, its square 0.23 within 5.
    for (double scale : {1e-6, 1.0, 1e6}) {
        // The width is twice the area over the perimeter, 2 x 5 / 21. It grows with the scale and
        // the area with its square, so comparing the squared width with the area gives the same
        // answer in any unit.
        const double area = 5.0 * scale * scale, width = 10.0 / 21.0 * scale;
        EXPECT_TRUE(FM::isNarrowByWidth(area, width)) << scale;
        // The sign of the area does not matter, so a face measured with the opposite orientation
        // is judged alike.
        EXPECT_TRUE(FM::isNarrowByWidth(-area, width)) << scale;
        // A width whose square exceeds the area is not narrow.
        EXPECT_FALSE(FM::isNarrowByWidth(area, 3.0 * scale)) << scale;
    }
    // A width of zero says nothing about the shape and does not count as narrow. The NaN inputs
    // after it must come out false as well.
    EXPECT_FALSE(FM::isNarrowByWidth(1.0, 0.0));
    EXPECT_FALSE(FM::isNarrowByWidth(std::nan(""), 0.1));
    EXPECT_FALSE(FM::isNarrowByWidth(1.0, std::nan("")));
    EXPECT_EQ(FM::getInstance()->analyseNarrowFace(nullptr), 0);
}

// Counts are changed in place and in pairs of opposite sides, 0 with 2 and 1 with 3. A side whose
// elements fall below the minimum gets as many as fit, 1.0 / 0.25 = 4, and its partner takes the
// same number so that the two still match.
TEST(MapMesherFilletMinimumSize, ElementsShorterThanTheMinimumAreFewer)
{
    struct Case {
        const char* name;
        std::array<double, 4> lengths;
        std::array<int, 4> counts;
        std::array<bool, 4> shared;
        double minimum;
        std::array<int, 4> expected;
    };
    // In the shared row one shared side is enough to hold back the whole pair, since changing its
    // partner alone would break the match. In the row at the minimum, 1.0 / 4 is exactly 0.25 and
    // is not too short.
    const Case cases[] = {
        // Side 0 first: 1.0 / 10 = 0.1 below 0.25: 4; side 2 at 0.3 is no
        // new shortest: the pair takes 4.
        {"the shorter pair is reset", {1.0, 2.0, 3.0, 2.0}, {10, 4, 10, 4}, {false, false, false, false}, 0.25,
         {4, 4, 4, 4}},
        // Side 2 at 0.1 is the new shortest after side 0 at 0.3 (6 fit on
        // side 0 not reduced, 4 on side 2): the pair takes 4.
        {"the larger reduced count of the pair", {3.0, 2.0, 1.0, 2.0}, {10, 4, 10, 4}, {false, false, false, false},
         0.25, {4, 4, 4, 4}},
        {"rails too: the later pair", {2.0, 1.0, 2.0, 1.0}, {4, 10, 4, 10}, {false, false, false, false}, 0.25,
         {4, 4, 4, 4}},
        {"a shared side keeps its pair", {1.0, 2.0, 3.0, 2.0}, {10, 4, 10, 4}, {true, false, false, false}, 0.25,
         {10, 4, 10, 4}},
        {"elements at the minimum stay", {1.0, 1.0, 1.0, 1.0}, {4, 4, 4, 4}, {false, false, false, false}, 0.25,
         {4, 4, 4, 4}},
        {"no minimum", {1.0, 2.0, 3.0, 2.0}, {10, 4, 10, 4}, {false, false, false, false}, 0.0, {10, 4, 10, 4}},
        {"a side without a count", {1.0, 2.0, 3.0, 2.0}, {0, 4, 0, 4}, {false, false, false, false}, 0.25,
         {0, 4, 0, 4}},
    };
    // A largest count of 0 means no cap: the pairs still come out at 4 with these zeros.
    const int maxCounts[4] = {0, 0, 0, 0};
    for (double scale : {1e-6, 1.0, 1e6}) {
        // The minimum acts the same whether it is flagged as explicit or not, so both runs share
        // one set of expected counts.
        for (bool explicitMinimum : {false, true}) {
            for (const Case& c : cases) {
                double lengths[4];
                int counts[4];
                bool shared[4];
                for (size_t k = 0; k < 4; ++k) {
                    lengths[k] = c.lengths[k] * scale;
                    // Working copies, because the call writes its result into the counts and the
                    // case table is used again for the next scale.
                    counts[k] = c.counts[k];
                    shared[k] = c.shared[k];
                }
                // The minimum is a length and is scaled with the sides, while the limit of 8 is a
                // ratio and is not. The result is 1 whether or not a count was changed.
                EXPECT_EQ(FM::applyFilletSizeLimits(lengths, counts, maxCounts, shared, 8.0, false, 7,
                                                    c.minimum * scale, explicitMinimum),
                          1)
                    << c.name;
                for (size_t k = 0; k < 4; ++k)
                    EXPECT_EQ(counts[k], c.expected[k]) << c.name << " side " << k << " scale " << scale;
            }
        }
    }
    // The reset count stays within the sides' largest counts.
    double lengths[4] = {1.0, 2.0, 3.0, 2.0};
    int counts[4] = {10, 4, 10, 4};
    // Four elements of 0.25 fit on side 0, but its cap is 3. Side 2 could take up to 5 and still
    // gets 3, since the pair keeps one count.
    const int most[4] = {3, 0, 5, 0};
    const bool alone[4] = {false, false, false, false};
    EXPECT_EQ(FM::applyFilletSizeLimits(lengths, counts, most, alone, 8.0, false, 7, 0.25, true), 1);
    EXPECT_EQ(counts[0], 3);
    EXPECT_EQ(counts[2], 3);
    // A limit R below 5 leaves the counts.
    int kept[4] = {10, 4, 10, 4};
    // With 4.0 in place of 8.0 the same input stays at 10, even though its elements of 0.1 are
    // below the minimum.
    EXPECT_EQ(FM::applyFilletSizeLimits(lengths, kept, most, alone, 4.0, false, 7, 0.25, true), 1);
    EXPECT_EQ(kept[0], 10);
}

// The count follows the angle, length / radius, at a given number per quarter circle, and is then
// held to the elements of the wanted size that fit in the shorter length. In the third row 90
// degrees at 8 per quarter asks for 8, but 3 / 1 allows 3.
TEST(MapMesherFilletPairs, APairMeetingAFilletTakesItsArcCountWithinItsLength)
{
    struct Case {
        double shorter, size;
        std::array<double, 2> lengths, radii;
        int quarter, expected;
    };
    // In the first row the sides span 90 and 45 degrees and the result is 4, the count of the
    // wider one; 45 degrees alone would give 2. A size of 0 switches the length cap off instead of
    // dividing by it.
    const Case cases[] = {
        {10.0, 1.0, {M_PI / 2.0, M_PI / 4.0}, {1.0, 1.0}, 4, 4},   // 90 degrees at 4 per quarter
        {10.0, 1.0, {M_PI / 4.0, M_PI / 4.0}, {1.0, 1.0}, 4, 2},   // 45 degrees
        {3.0, 1.0, {M_PI / 2.0, M_PI / 2.0}, {1.0, 1.0}, 8, 3},    // capped by 3 / 1
        {10.0, 1.0, {M_PI / 2.0, M_PI / 2.0}, {0.0, 0.0}, 4, 1},   // no radius: at least 1
        {10.0, 0.0, {M_PI / 2.0, M_PI / 2.0}, {1.0, 1.0}, 2, 2},   // no size: the arc count
    };
    for (double scale : {1e-6, 1.0, 1e6})
        for (const Case& c : cases) {
            const double lengths[2] = {c.lengths[0] * scale, c.lengths[1] * scale};
            const double radii[2] = {c.radii[0] * scale, c.radii[1] * scale};
            EXPECT_EQ(FM::filletPairCount(c.shorter * scale, c.size * scale, lengths, radii, c.quarter), c.expected)
                << c.shorter << " " << c.quarter << " scale " << scale;
        }
}

// A fillet's neighbour over one edge of a side.
class PairNeighbour : public qorhost::MeshFaceAdapter {
public:
    explicit PairNeighbour(bool blend) : fillet(blend) {}
    bool isFillet() override { return fillet; }
    int queryId() const override { return 41; }
    int queryAppId() const override { return 41; }
    bool fillet;
};

// The faces that share this edge. A test adds a neighbour to the list to let a side meet another
// face.
class PairEdge : public qorhost::MeshEdgeAdapter {
public:
    int queryId() const override { return 3; }
    int queryAppId() const override { return 3; }
    void queryFaces(std::vector<IMeshFace*>& out) override { out = faces; }
    std::vector<IMeshFace*> faces;
};

class PairVertex : public qorhost::MeshVertexAdapter {
public:
    int queryId() const override { return 2; }
    int queryAppId() const override { return 2; }
    int queryDisplayId() const override { return 2; }
    int queryNumEdges() const override { return 0; }
    int getEdges(IMeshEdge** /*out*/) const override { return 0; }
};

// A side made of one edge. It logs each total passed to distributeIntervals, so an empty log shows
// that the side was left alone, and a log of one entry that it was set once.
class PairSideEdge : public qorhost::SuperMeshEdgeAdapter {
public:
    int queryId() const override { return 5; }
    int queryNumEdges() override { return 1; }
    int getEdges(IMeshEdge** out) override
    {
        out[0] = &edge;
        return 1;
    }
    void getEndVertices(IMeshVertex** pair) override
    {
        pair[0] = &ends[0];
        pair[1] = &ends[1];
    }
    // Taken from the edge's list, so that the number of faces and the faces themselves agree once
    // a neighbour is added.
    int queryNumFaces() override { return static_cast<int>(edge.faces.size()); }
    int queryClanId() override { return 0; }
    // High enough never to cap the small counts expected here.
    int queryMaxIntervals() override { return 1000; }
    double queryLength() override { return length; }
    void distributeIntervals(int total) override { set.push_back(total); }
    PairEdge edge;
    PairVertex ends[2];
    double length = 1.0;
    std::vector<int> set;
};

class PairFace : public qorhost::MeshFaceAdapter {
public:
    bool isFillet() override { return true; }
    int queryId() const override { return 40; }
    int queryAppId() const override { return 40; }
};

TEST(MapMesherFilletPairs, OnlyAPairMeetingAnotherFilletGetsACount)
{
    qorMeshToolFactory::getInstance()->setMeshingMode(0);
    struct Case {
        const char* name;
        bool aMeets, bMeets, aNeighbourIsFillet;
        int expected;
    };
    // A result of 0 means that the pair was given a count, 1 that it was left. The first case
    // needs a fillet across just one of the two sides, and still both sides are set.
    const Case cases[] = {
        {"one side over another fillet: an intersection", true, false, true, 0},
        {"both sides over fillets: a T junction", true, true, true, 0},
        {"a neighbour that is no fillet", true, false, false, 1},
        {"lone sides", false, false, false, 1},
    };
    for (double scale : {1e-6, 1.0, 1e6}) {
        for (const Case& c : cases) {
            PairFace face;
            PairNeighbour blend(c.aNeighbourIsFillet), other(true);
            PairSideEdge sides[4];
            double lengths[4], radii[4];
            bool constant[4];
            for (int k = 0; k < 4; ++k) {
                // The face itself is on each of its edges, so the check has to tell it from a
                // neighbour: it is a fillet too, and lone sides must still give 1.
                sides[k].edge.faces = {&face};
                // Sides 1 and 3 are the pair after index 0: quarter arcs of
                // radius 1, sides 0 and 2 straight rails of 10.
                lengths[k] = (k % 2 == 1 ? M_PI / 2.0 : 10.0) * scale;
                radii[k] = (k % 2 == 1 ? 1.0 : 1e30) * scale;
                constant[k] = true;
                sides[k].length = lengths[k];
            }
            if (c.aMeets)
                sides[1].edge.faces.push_back(&blend);
            if (c.bMeets)
                sides[3].edge.faces.push_back(&other);
            // The pair passed on its own, sides 1 and 3, must be the same objects as in this list,
            // whose order matches the lengths and radii.
            ISuperMeshEdge* list[4] = {&sides[0], &sides[1], &sides[2], &sides[3]};
            EXPECT_EQ(FM::checkFilletPairs(0, 2, 0.5 * scale, &face, &sides[1], &sides[3], list, lengths, constant,
                                           radii),
                      c.expected)
                << c.name << " scale " << scale;
            if (c.expected == 0) {
                // 90 degrees at 2 per quarter: 2, within pi / 2 / 0.5 = 3.
                ASSERT_EQ(sides[1].set.size(), 1u) << c.name;
                EXPECT_EQ(sides[1].set[0], 2) << c.name;
                ASSERT_EQ(sides[3].set.size(), 1u) << c.name;
                EXPECT_EQ(sides[3].set[0], 2) << c.name;
            } else {
                EXPECT_TRUE(sides[1].set.empty()) << c.name;
                EXPECT_TRUE(sides[3].set.empty()) << c.name;
            }
        }
    }
    // With null for the face, the sides and the arrays, the call has to return the result for no
    // count.
    EXPECT_EQ(FM::checkFilletPairs(0, 2, 0.5, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
}

}  // namespace

namespace {

// A side that is an end or a rail, never both or neither, as both answers come from one flag. Like
// the sides above it logs the totals it is given.
class MatchSide : public qorhost::SuperMeshEdgeAdapter {
public:
    MatchSide(int clanId, bool radial, int kindOfSide, int fixedCount)
        : clan(clanId), end(radial), kind(kindOfSide), fixed(fixedCount)
    {
    }
    int queryId() const override { return 7; }
    int queryClanId() override { return clan; }
    bool isStripEnd() override { return end; }
    bool isStripSide() override { return !end; }
    int queryIntervalStatus(bool /*recompute*/) override { return kind; }
    // A fixed count of 0 or less means that nothing is locked, and the caller then reads 0. The
    // pointer may be null when just the yes or no is wanted.
    bool getLockedIntervals(int* count) override
    {
        if (count != nullptr)
            *count = fixed > 0 ? fixed : 0;
        return fixed > 0;
    }
    int queryMaxIntervals() override { return 1000; }
    void resetEdgeIntervals() override { ++resets; }
    void distributeIntervals(int total) override { set.push_back(total); }
    int clan;
    bool end;
    int kind, fixed;
    int resets = 0;
    std::vector<int> set;
};

// A clan with a count that can be read and changed. It borrows its members, which the test has to
// take out before those sides go out of scope.
class MatchClan : public qorhost::SuperMeshEdgeClanAdapter {
public:
    MatchClan(int clanId, int intervals) : id(clanId), count(intervals) {}
    int queryId() const override { return id; }
    int queryNumMembers() override { return static_cast<int>(members.size()); }
    int getMembers(ISuperMeshEdge** out) override
    {
        std::copy(members.begin(), members.end(), out);
        return static_cast<int>(members.size());
    }
    int queryNumIntervals() override { return count; }
    void setNumIntervals(int n) override { count = n; }
    int id, count;
    std::vector<ISuperMeshEdge*> members;
};

class MatchFace : public qorhost::MeshFaceAdapter {
public:
    int queryId() const override { return 12; }
    int queryAppId() const override { return 12; }
    bool hasMapSides() override { return true; }
    int getMapSides(ISuperMeshEdge** out) override
    {
        for (size_t k = 0; k < 4; ++k)
            out[k] = sides[k];
        return 4;
    }
    std::array<ISuperMeshEdge*, 4> sides{};
};

struct MatchCase {
    const char* name;
    bool sameClan, radial;
    int kind, fixedA, fixedB, clanA, clanB;
    int expectedSet;     // count given to both sides, 0 for none
    int expectedClanA;   // clan counts afterwards
    int expectedClanB;
};

// The clan's count comes before the sides' own: with 4 on the clan and 6 fixed on both sides, the
// sides are set to 4. When the clans have no count, the agreed 6 goes to the clans and the sides
// are not set again.
TEST(MapMesherFilletMatch, CountedFilletSidesAgreeThroughTheirClans)
{
    // Where there are two sources that disagree, such as clans of 5 and 4 or fixed counts of 6 and
    // 7, nothing is changed, as there is no reason to prefer one of them.
    const MatchCase cases[] = {
        {"one rail clan without a count takes the fixed count", true, false, 5, 6, 6, 0, 0, 0, 6, 6},
        {"one rail clan's count replaces the sides' own", true, false, 5, 6, 6, 4, 4, 4, 4, 4},
        {"a radial clan with a count is left", true, true, 5, 6, 6, 4, 4, 0, 4, 4},
        {"sides that are not counted are left", true, false, 0, 6, 6, 0, 0, 0, 0, 0},
        {"two clans without counts take the fixed count", false, false, 5, 6, 6, 0, 0, 0, 6, 6},
        {"two clans of one count give it to both sides", false, false, 5, 6, 6, 5, 5, 5, 5, 5},
        {"two clans of different counts are left", false, false, 5, 6, 6, 5, 4, 0, 5, 4},
        {"different fixed counts are left", false, false, 5, 6, 7, 0, 0, 0, 0, 0},
    };
    for (const MatchCase& c : cases) {
        CFeWorkSpace* workspace = CFeWorkSpace::getInstance();
        auto* first = new MatchClan(0, c.clanA);
        const int idA = workspace->addSuperMeshEdgeClan(first);
        // The workspace hands out the id when the clan is added, so it is written back afterwards.
        // The sides below carry this id to name their clan.
        first->id = idA;
        // With one clan for both sides, second is the same object as first, and the checks and the
        // clean-up below have to allow for that.
        MatchClan* second = first;
        int idB = idA;
        if (!c.sameClan) {
            second = new MatchClan(0, c.clanB);
            idB = workspace->addSuperMeshEdgeClan(second);
            second->id = idB;
        }
        MatchSide a(idA, c.radial, c.kind, c.fixedA), b(idB, c.radial, c.kind, c.fixedB);
        // The other pair: sides in no clan.
        MatchSide p(0, !c.radial, 0, 0), q(0, !c.radial, 0, 0);
        first->members.push_back(&a);
        second->members.push_back(&b);
        MatchFace face;
        face.sides = {&a, &p, &b, &q};
        FM::getInstance()->matchFilletPairCounts(&face);
        if (c.expectedSet > 0) {
            EXPECT_EQ(a.set, std::vector<int>{c.expectedSet}) << c.name;
            EXPECT_EQ(b.set, std::vector<int>{c.expectedSet}) << c.name;
        } else {
            EXPECT_TRUE(a.set.empty()) << c.name;
            EXPECT_TRUE(b.set.empty()) << c.name;
        }
        EXPECT_EQ(first->count, c.expectedClanA) << c.name;
        // For a shared clan this looks at the same object again, so the value expected for the
        // first clan applies.
        EXPECT_EQ(second->count, c.sameClan ? c.expectedClanA : c.expectedClanB) << c.name;
        EXPECT_TRUE(p.set.empty() && q.set.empty()) << c.name;
        // The members are local to this round of the loop. They are taken out before the clans are
        // removed, so that no clan is left pointing at sides that are gone.
        first->members.clear();
        second->members.clear();
        workspace->removeSuperMeshEdgeClan(idA);
        // A shared clan has been removed by the line above and must not be removed twice.
        if (idB != idA)
            workspace->removeSuperMeshEdgeClan(idB);
    }
    // There is nothing to check afterwards: the call just has to return for a null face.
    FM::getInstance()->matchFilletPairCounts(nullptr);
}

}  // namespace

namespace {

// A side with a live count: resetting sets it to 0, distributing replaces it, and
// computeIntervalSum reads the current value. The log in set keeps what was distributed even after
// a reset.
class EqualSide : public qorhost::SuperMeshEdgeAdapter {
public:
    EqualSide(bool radial, double sideLength, int count) : end(radial), length(sideLength), present(count) {}
    int queryId() const override { return 8; }
    int queryClanId() override { return clan; }
    bool isStripEnd() override { return end; }
    bool isStripSide() override { return !end; }
    double queryLength() override { return length; }
    int queryMaxIntervals() override { return 1000; }
    // Never locked, so a count on this side can come from its clan or from its present intervals,
    // not from a fixed one.
    bool getLockedIntervals(int* count) override
    {
        if (count != nullptr)
            *count = 0;
        return false;
    }
    int computeIntervalSum() override { return present; }
    int queryIntervalStatus(bool /*recompute*/) override { return 0; }
    void resetEdgeIntervals() override { present = 0; }
    void distributeIntervals(int total) override
    {
        present = total;
        set.push_back(total);
    }
    bool end;
    double length;
    int present;
    int clan = 0;
    std::vector<int> set;
};

class EqualFace : public qorhost::MeshFaceAdapter {
public:
    int queryId() const override { return 13; }
    int queryAppId() const override { return 13; }
    bool isFillet() override { return true; }
    bool hasMapSides() override { return true; }
    int getMapSides(ISuperMeshEdge** out) override
    {
        for (size_t k = 0; k < 4; ++k)
            out[k] = sides[k];
        return 4;
    }
    // Opposite sides are two places apart, with wrap-around: side 3 leads to (3 + 2) % 4 = 1. A
    // side that is not on this face gives null.
    ISuperMeshEdge* getOppositeMapSide(ISuperMeshEdge* side) override
    {
        for (size_t k = 0; k < 4; ++k)
            if (side == sides[k])
                return sides[(k + 2) % 4];
        return nullptr;
    }
    int queryElementSize(double* value) override
    {
        *value = size;
        return 0;
    }
    int queryMeshType() override { return status; }
    void setMeshType(int type) override { status = type; }
    // No minimum element size, so no count is lowered on that account.
    double queryMinElementSize() override { return 0.0; }
    IFace* queryGeomFace() override { return nullptr; }
    std::array<ISuperMeshEdge*, 4> sides{};
    double size = 0.2;
    int status = 4;
};

// The two directions get their counts from different places. A radial side takes the count of a
// clan, even if just its partner has one, and the rails keep their present count but not fewer
// than 2.
TEST(MapMesherFilletEqualize, RadialSidesTakeTheirClanCountAndRailsTheirOwnOnBothSides)
{
    qorMeshToolFactory::getInstance()->setMeshingMode(0);
    struct Case {
        const char* name;
        int radialClanA, radialClanB, railCount, status;
        bool expected;
        int radialSet, railSet;  // 0: nothing set
    };
    // In the first row only r0 has a clan, of 5, and r2 must be set to 5 as well. Clans of 5 and
    // 4, no clan at all, or a status other than 4 give false with nothing set on any of the four
    // sides.
    const Case cases[] = {
        {"one radial clan counted", 5, 0, 3, 4, true, 5, 3},
        {"a rail of one element takes two", 5, 0, 1, 4, true, 5, 2},
        {"radial clans of different counts", 5, 4, 3, 4, false, 0, 0},
        {"no radial clan counted", 0, 0, 3, 4, false, 0, 0},
        {"a face not assigned", 5, 0, 3, 5, false, 0, 0},
    };
    for (double scale : {1e-6, 1.0, 1e6}) {
        for (const Case& c : cases) {
            CFeWorkSpace* workspace = CFeWorkSpace::getInstance();
            EqualSide r0(true, 1.0 * scale, 0), r2(true, 1.0 * scale, 0);
            EqualSide t1(false, 3.0 * scale, c.railCount), t3(false, 3.0 * scale, c.railCount);
            std::vector<MatchClan*> clans;
            // A count of 0 means that no clan is made and the side keeps clan id 0, so one loop
            // covers both the counted and the uncounted sides.
            for (auto [side, count] : {std::pair<EqualSide*, int>{&r0, c.radialClanA}, {&r2, c.radialClanB}}) {
                if (count < 1)
                    continue;
                auto* clan = new MatchClan(0, count);
                clan->members.push_back(side);
                clan->id = workspace->addSuperMeshEdgeClan(clan);
                // Set after the clan is added, since the id comes from the workspace. From here on
                // the side leads to its clan.
                side->clan = clan->id;
                clans.push_back(clan);
            }
            EqualFace face;
            face.sides = {&r0, &t1, &r2, &t3};
            face.size = 0.2 * scale;
            face.status = c.status;
            EXPECT_EQ(FM::getInstance()->equalizeFilletCounts(&face), c.expected) << c.name;
            for (EqualSide* side : {&r0, &r2}) {
                // Comparing the whole log, not just its last entry, also catches a side that is
                // set twice.
                if (c.radialSet > 0)
                    EXPECT_EQ(side->set, std::vector<int>{c.radialSet}) << c.name << " scale " << scale;
                else
                    EXPECT_TRUE(side->set.empty()) << c.name;
            }
            for (EqualSide* side : {&t1, &t3}) {
                if (c.railSet > 0)
                    EXPECT_EQ(side->set, std::vector<int>{c.railSet}) << c.name << " scale " << scale;
                else
                    EXPECT_TRUE(side->set.empty()) << c.name;
            }
            for (MatchClan* clan : clans) {
                // The clans point at sides that end with this round, so they are emptied and
                // removed before the next case adds its own.
                clan->members.clear();
                workspace->removeSuperMeshEdgeClan(clan->id);
            }
        }
    }
    EXPECT_FALSE(FM::getInstance()->equalizeFilletCounts(nullptr));
}

}  // namespace

namespace {

// The rail elements are 3 / 0.1 = 30 times as long as the radial ones. One call adds a single
// element, 1 to 2, although 1.5 / 0.1 = 15 is still a long way from even.
TEST(MapMesherFilletAspect, TheLongerElementsOfAStretchedFilletTakeOneMoreAndFrozenFacesAreLeft)
{
    qorMeshToolFactory::getInstance()->setMeshingMode(0);
    for (double scale : {1e-6, 1.0, 1e6}) {
        for (bool frozen : {false, true}) {
            // Radial elements of 0.1 against rail elements of 3: the rails
            // take one more.
            EqualSide r0(true, 1.0 * scale, 10), r2(true, 1.0 * scale, 10);
            EqualSide t1(false, 3.0 * scale, 1), t3(false, 3.0 * scale, 1);
            // Adds just a frozen flag to the face above, so the two runs differ in nothing else.
            class AspectFace : public EqualFace {
            public:
                bool isFrozen() override { return frozenFace; }
                bool frozenFace = false;
            } face;
            face.frozenFace = frozen;
            face.sides = {&r0, &t1, &r2, &t3};
            face.size = 0.2 * scale;
            // The null second entry is counted in the length of 2, so the check has to step over
            // gaps in the list.
            IMeshFace* list[2] = {&face, nullptr};
            EXPECT_EQ(FM::getInstance()->checkFilletAspectRatios(2, list), 0);
            // The radial sides have the shorter elements and are left alone in both runs; more
            // elements there would stretch the face further.
            EXPECT_TRUE(r0.set.empty() && r2.set.empty()) << scale;
            if (frozen) {
                EXPECT_TRUE(t1.set.empty() && t3.set.empty()) << scale;
            } else {
                EXPECT_EQ(t1.set, std::vector<int>{2}) << scale;
                EXPECT_EQ(t3.set, std::vector<int>{2}) << scale;
            }
        }
    }
    // A missing list returns 0 as well, even with a count of 1.
    EXPECT_EQ(FM::getInstance()->checkFilletAspectRatios(1, nullptr), 0);
}

}  // namespace
