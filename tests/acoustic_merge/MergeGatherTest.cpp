// Classification of a junction node and the gathering of its side copies:
// plain junctions with the fold test, the elevation rule between coplanar
// and corner junctions, the nearer and farther copies of a corner junction,
// the touching copies of a coplanar one, and the unsupported cases.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "MergeTestShell.h"

using mergetest::Copies;
using mergetest::kPi;
using mergetest::RecordingReporter;
using mergetest::Shell;

namespace {

// Unit vectors at 0, 120 and 240 degrees about z, tilted by tau out of the
// xy-plane: a junction whose three edges make the same elevation with the
// plane of any two of them, whatever order the junction edges come in.
KWZVec3 gatherUmbrellaSpoke(int i, double tau)
{
    const double phi = 2.0 * kPi * i / 3.0;
    return {std::cos(tau) * std::cos(phi), std::cos(tau) * std::sin(phi), std::sin(tau)};
}

// The elevation of one spoke over the plane of the two others.
double gatherUmbrellaElevation(double tau)
{
    const double c = std::cos(tau), s = std::sin(tau);
    const double det = s * c * c * 3.0 * std::sqrt(3.0) / 2.0;
    const double cosPair = s * s - c * c / 2.0;
    return std::asin(det / std::sqrt(1.0 - cosPair * cosPair));
}

// The tilt whose elevation is the given angle (bisection; the elevation
// grows with the tilt up to well beyond 30 degrees).
double gatherTiltFor(double elevation)
{
    double lo = 0.0, hi = kPi / 6.0;
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (lo + hi);
        (gatherUmbrellaElevation(mid) < elevation ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

// Junction node 1 at the origin with junction edges to 2, 3 and 4 (the
// umbrella) and a fourth triangle on the edge 1-2, which makes that edge
// the heaviest.
Shell gatherUmbrella(double tau)
{
    Shell shell({{0, 0, 0}, gatherUmbrellaSpoke(0, tau), gatherUmbrellaSpoke(1, tau), gatherUmbrellaSpoke(2, tau),
                 {0.3, 0.0, -1.0}},
                {1, 2, 3, 1, 3, 4, 1, 4, 2, 1, 2, 5});
    shell.markNonManifold(1, 2);
    shell.markNonManifold(1, 3);
    shell.markNonManifold(1, 4);
    return shell;
}

} // namespace

TEST(MergeGather, PlainJunctionTakesBothCopiesOfEveryDomainAndDuplicate)
{
    // A straight junction line 3-1-2 with node 1 in its middle.
    Shell shell({{0, 0, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}}, {1, 2, 4, 1, 4, 3});
    shell.markNonManifold(1, 2);
    shell.markNonManifold(1, 3);
    const KWZNodePtr n = shell.node(1);
    const KWZVec3 pa{0, 0, 0.1}, pb{0, 0, -0.1};
    const KWZDomainPtr d1 = shell.addDomain(), d2 = shell.addDomain(), d3 = shell.addDomain();
    const Copies c1 = shell.giveCopies(d1, n, &pa, &pb);
    shell.giveCopies(d2, n, &pa, nullptr);  // a missing copy: the domain adds nothing
    shell.giveCopies(d3, n, nullptr, nullptr);
    const KWZNodePtr x = shell.addDuplicate(d3, n);
    const Copies cx = shell.giveCopies(d3, x, &pa, &pb);

    const KWZRuvVolJunction junction = shell.gather(1);
    EXPECT_EQ(2u, junction.junctionEdges.size());
    EXPECT_EQ((KWZNodeList{c1.a, c1.b, cx.a, cx.b}), junction.mergeList);
    EXPECT_TRUE(junction.farList.empty());
    EXPECT_TRUE(junction.sideList.empty());
    EXPECT_FALSE(junction.cornerChosenEdge);
    EXPECT_FALSE(junction.coplanarChosenEdge);
    EXPECT_EQ(0, junction.foldFlag);

    // The end node of the line has one junction edge and no copies here.
    const KWZRuvVolJunction end = shell.gather(2);
    ASSERT_EQ(1u, end.junctionEdges.size());
    EXPECT_TRUE(end.junctionEdges[0]->SameNodes(*shell.edge(1, 2)));
    EXPECT_TRUE(end.mergeList.empty());
}

TEST(MergeGather, FoldTestNeedsTwoBoundaryEdgesOneNearThePlaneOfTheJunctionEdges)
{
    // Node 1 with junction edges to 2 and 3 and boundary edges to 4 and 5;
    // node 6 (when used) adds a third boundary edge.
    struct Case {
        const char* name;
        KWZVec3 n, a, b, u, w;
        bool thirdBoundaryEdge;
        int fold;
    };
    const Case cases[] = {
        {"one boundary edge in the plane", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, -1, 0}, {-1, 1, 1}, false, 1},
        {"both boundary edges off the plane", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, -1, 1}, {-1, 1, 1}, false, 0},
        {"three boundary edges", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, -1, 0}, {-1, 1, 1}, true, 0},
        // Collinear junction edges skip the test: their plane is degenerate
        // and would put node 4, at the origin, at distance 0 from it.
        {"straight junction line", {0.05, 0, 0}, {1.05, 0, 0}, {-0.95, 0, 0}, {0, 0, 0}, {0.05, 1, 1}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> triangles{1, 2, 4, 1, 3, 5};
        if (c.thirdBoundaryEdge)
            triangles.insert(triangles.end(), {1, 2, 6});
        Shell shell({c.n, c.a, c.b, c.u, c.w, {0.5, -1.0, 0.7}}, triangles);
        shell.markNonManifold(1, 2);
        shell.markNonManifold(1, 3);
        const KWZRuvVolJunction junction = shell.gather(1);
        EXPECT_EQ(2u, junction.junctionEdges.size());
        EXPECT_EQ(c.fold, junction.foldFlag);
    }
}

TEST(MergeGather, ElevationUpToAFifteenthOfPiIsCoplanarAboveItCorner)
{
    struct Case {
        double elevation;
        bool coplanar;
    };
    const Case cases[] = {
        {0.0, true},
        {10.0 * kPi / 180.0, true},
        {kPi / 12.0 - 1e-9, true},
        {kPi / 12.0 + 1e-7, false},
        {20.0 * kPi / 180.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elevation);
        Shell shell = gatherUmbrella(gatherTiltFor(c.elevation));
        const KWZRuvVolJunction junction = shell.gather(1);
        EXPECT_EQ(3u, junction.junctionEdges.size());
        const KWZEdgePtr& chosen = c.coplanar ? junction.coplanarChosenEdge : junction.cornerChosenEdge;
        const KWZEdgePtr& other = c.coplanar ? junction.cornerChosenEdge : junction.coplanarChosenEdge;
        ASSERT_TRUE(chosen);
        EXPECT_FALSE(other);
        // The heaviest junction edge is chosen.
        EXPECT_TRUE(chosen->SameNodes(*shell.edge(1, 2)));
        EXPECT_EQ(0, junction.foldFlag);
    }
}

TEST(MergeGather, TwoCollinearJunctionEdgesDoNotHideACornerJunction)
{
    // Four junction edges +x, -x, +y and +z: whichever two come first, the
    // elevation of the others is measured from a proper plane (the second
    // and third ends are swapped when the first two are collinear).
    Shell shell({{0, 0, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.5, -1, 0}},
                {1, 2, 4, 1, 4, 3, 1, 2, 5, 1, 3, 5, 1, 2, 6});
    for (auto [a, b] : {std::pair{1, 2}, {1, 3}, {1, 4}, {1, 5}})
        shell.markNonManifold(a, b);
    const KWZRuvVolJunction junction = shell.gather(1);
    EXPECT_EQ(4u, junction.junctionEdges.size());
    ASSERT_TRUE(junction.cornerChosenEdge);
    EXPECT_TRUE(junction.cornerChosenEdge->SameNodes(*shell.edge(1, 2)));
}

TEST(MergeGather, CornerJunctionSendsTheCopyFartherFromTheChosenEdgeToTheFarList)
{
    const double tau = kPi / 4.0;
    Shell shell = gatherUmbrella(tau);
    const KWZNodePtr n = shell.node(1);
    const KWZVec3 d = gatherUmbrellaSpoke(0, tau);  // towards the chosen edge's other end
    const KWZVec3 side{0.0, 0.1, 0.0};             // at a right angle to it
    const KWZVec3 towards = KWZVecMul(d, 0.1), away = KWZVecMul(d, -0.1);
    const KWZVec3 halfway = KWZVecAdd(towards, side), across = KWZVecMul(side, -1.0);
    const KWZDomainPtr d1 = shell.addDomain(), d2 = shell.addDomain(), d3 = shell.addDomain();
    const Copies c1 = shell.giveCopies(d1, n, &side, &across);  // equal angles: both merged
    const Copies c2 = shell.giveCopies(d2, n, &halfway, &away);
    const Copies c3 = shell.giveCopies(d3, n, &away, &towards);
    const KWZNodePtr x = shell.addDuplicate(d3, n);
    const Copies cx = shell.giveCopies(d3, x, &away, &halfway);

    const KWZRuvVolJunction junction = shell.gather(1);
    ASSERT_TRUE(junction.cornerChosenEdge);
    EXPECT_TRUE(junction.cornerChosenEdge->SameNodes(*shell.edge(1, 2)));
    EXPECT_EQ((KWZNodeList{c1.a, c1.b, c2.a, c3.b, cx.b}), junction.mergeList);
    EXPECT_EQ((KWZNodeList{c2.b, c3.a, cx.a}), junction.farList);
    EXPECT_TRUE(junction.sideList.empty());
}

TEST(MergeGather, CornerJunctionOfEqualWeightsChoosesTheEdgeOfSmallestSpread)
{
    // Junction edges to 2, 3 and 4, each in two triangles of the fan: 2 and
    // 4 lie 120 degrees apart in the xy-plane, 3 between them lifted by 40
    // degrees, 67.5 degrees from either.  The edge to 3 spreads least.
    const double lift = 40.0 * kPi / 180.0;
    const KWZVec3 middle{0.5 * std::cos(lift), 0.8660254037844386 * std::cos(lift), std::sin(lift)};
    Shell shell({{0, 0, 0}, {1, 0, 0}, middle, {-0.5, 0.8660254037844386, 0}}, {1, 2, 3, 1, 3, 4, 1, 4, 2});
    shell.markNonManifold(1, 2);
    shell.markNonManifold(1, 3);
    shell.markNonManifold(1, 4);
    const KWZRuvVolJunction junction = shell.gather(1);
    ASSERT_TRUE(junction.cornerChosenEdge);
    EXPECT_TRUE(junction.cornerChosenEdge->SameNodes(*shell.edge(1, 3)));
}

TEST(MergeGather, CoplanarJunctionMergesTheCopiesThatTouchTheChosenEdgesFamily)
{
    Shell shell = gatherUmbrella(0.0);
    const KWZNodePtr n = shell.node(1);
    const KWZEdgePtr k = shell.edge(1, 2);
    const KWZVec3 pa{0, 0, 0.1}, pb{0, 0, -0.1};
    const KWZDomainPtr d1 = shell.addDomain(), d2 = shell.addDomain(), d3 = shell.addDomain();
    const Copies c1 = shell.giveCopies(d1, n, &pa, &pb);
    const Copies c2 = shell.giveCopies(d2, n, &pa, &pb);
    const Copies c3 = shell.giveCopies(d3, n, &pa, &pb);
    // A copy touches when one of its edges is a side copy of the chosen
    // edge, or of a chain copy of it, in one of its domains.
    auto touchThrough = [&](const KWZDomainPtr& domain, const KWZEdgePtr& source, const Copies& copies) {
        const KWZEdgePtr ea = KWZCftMake<KWZNIB3DEdge>(copies.a, KWZMakeNode({1, 0, 0.1}));
        const KWZEdgePtr eb = KWZCftMake<KWZNIB3DEdge>(copies.b, KWZMakeNode({1, 0, -0.1}));
        domain->sideAEdges[source] = ea;
        domain->sideBEdges[source] = eb;
        shell.mesh->nodeEdges[copies.a].insert(ea);
        shell.mesh->nodeEdges[copies.b].insert(eb);
    };
    touchThrough(d1, k, c1);
    const KWZEdgePtr chainCopy = KWZCftMake<KWZNIB3DEdge>(shell.addDuplicate(d3, shell.node(2)), n);
    d3->chainEdgeDuplicates[k].push_back(chainCopy);
    shell.mesh->edgeDomains[k].push_back(d3);
    touchThrough(d3, chainCopy, c3);
    // d2's copies have an edge, but not a side copy of the family.
    const KWZEdgePtr loose = KWZCftMake<KWZNIB3DEdge>(c2.a, KWZMakeNode({0, 1, 0.1}));
    shell.mesh->nodeEdges[c2.a].insert(loose);

    const KWZRuvVolJunction junction = shell.gather(1);
    ASSERT_TRUE(junction.coplanarChosenEdge);
    EXPECT_TRUE(junction.coplanarChosenEdge->SameNodes(*k));
    EXPECT_EQ((KWZNodeList{c1.a, c1.b, c3.a, c3.b}), junction.mergeList);
    EXPECT_EQ((KWZNodeList{c2.a, c2.b}), junction.sideList);
    EXPECT_TRUE(junction.farList.empty());
}

TEST(MergeGather, MissingCopiesRaiseTheirCasesOnceEachAndOnlyWithAReporter)
{
    struct Case {
        double tau;
        int nodeCase;
        int duplicateCase;
    };
    const Case cases[] = {{kPi / 4.0, 13, 14}, {0.0, 24, 23}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nodeCase);
        auto message = [](int number) {
            return "KWZRuvVolMesh::MergeDomains: Parts of this mesh are unsupported (case " + std::to_string(number) +
                   ").";
        };
        Shell shell = gatherUmbrella(c.tau);
        const KWZNodePtr n = shell.node(1);
        const KWZDomainPtr d = shell.addDomain();
        const KWZVec3 p{0, 0, 0.1};
        shell.giveCopies(d, n, &p, nullptr);
        shell.giveCopies(d, shell.addDuplicate(d, n), nullptr, &p);

        // Without a reporter the copies are passed over.
        const KWZRuvVolJunction quiet = shell.gather(1);
        EXPECT_TRUE(quiet.mergeList.empty());
        EXPECT_TRUE(quiet.farList.empty());
        EXPECT_TRUE(quiet.sideList.empty());

        RecordingReporter reporter;
        for (int expected : {c.nodeCase, c.duplicateCase}) {
            try {
                shell.gather(1, &reporter);
                ADD_FAILURE() << "case " << expected << " not raised";
            } catch (const std::logic_error& e) {
                EXPECT_EQ(message(expected), e.what());
            }
        }
        // Both flags are spent: the mesh passes over them now.
        EXPECT_NO_THROW(shell.gather(1, &reporter));
        // The merge walk's own cases send nothing to the reporter.
        EXPECT_TRUE(reporter.lines.empty());

        // A new mesh object raises the first case again.
        Shell again = gatherUmbrella(c.tau);
        const KWZDomainPtr d2 = again.addDomain();
        again.giveCopies(d2, again.node(1), &p, nullptr);
        EXPECT_THROW(again.gather(1, &reporter), std::logic_error);
    }
}
