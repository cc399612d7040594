// The fold angle between neighbouring elements, the small list and set
// tests of unzipping, and how an end element picks its wing by the angle.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "UnzipShellBuilder.h"

namespace {

const double kFoldPi = 3.14159265358979323846;

}  // namespace

TEST(UnzipFoldAngle, AngleBetweenHalfPlanesAtTheCommonEdge)
{
    // A lies in z = 0 on the +y side of the edge F-K; B leaves the edge at
    // the half-plane angle theta from A: 0 folded onto A, pi flat.
    for (const double degrees : {0.0, 60.0, 90.0, 150.0, 180.0}) {
        const double theta = degrees * kFoldPi / 180.0;
        UnzipShellBuilder b;
        const int f = b.Node(0, 0, 0), k = b.Node(1, 0, 0), a = b.Node(0, 1, 0);
        const int x = b.Node(0.3, 2 * std::cos(theta), 2 * std::sin(theta));
        const int ya = b.Node(1, 1, 0);
        const KWZElementPtr triangleA = b.Element({f, k, a});
        const KWZElementPtr quadA = b.Element({f, k, ya, a});
        for (const std::vector<int>& order : {std::vector<int>{k, f, x}, {f, x, k}, {f, k, x}}) {
            const KWZElementPtr triangleB = b.Element(order);
            SCOPED_TRACE(testing::Message() << degrees << " degrees, B from node " << order[0]);
            EXPECT_NEAR(theta, KWZRuvVolDomain::FoldAngle(triangleA, triangleB), 1e-9);
            EXPECT_NEAR(theta, KWZRuvVolDomain::FoldAngle(triangleB, triangleA), 1e-9);
            EXPECT_NEAR(theta, KWZRuvVolDomain::FoldAngle(quadA, triangleB), 1e-9);
        }
    }
}

TEST(UnzipFoldAngle, WarpedQuadrilateralIsSeenThroughItsCornerAtTheFirstCommonNode)
{
    UnzipShellBuilder b;
    const int f = b.Node(0, 0, 0), k = b.Node(1, 0, 0), a = b.Node(0, 1, 0);
    const int m = b.Node(0, -1, 0), w = b.Node(1, -1, 0.8);
    const KWZElementPtr warped = b.Element({k, f, m, w});
    // From F (A's first node) the corner (K, F, m) continues A flat.
    const KWZElementPtr fromF = b.Element({f, k, a});
    EXPECT_NEAR(kFoldPi, KWZRuvVolDomain::FoldAngle(fromF, warped), 1e-12);
    // From K the corner (w, K, F) is tilted by the warp.
    const KWZElementPtr fromK = b.Element({a, k, f});
    const double tilted = KWZRuvVolDomain::FoldAngle(fromK, warped);
    EXPECT_NEAR(kFoldPi - std::atan(0.8), tilted, 1e-12);
}

TEST(UnzipFoldAngle, NoCommonEdgeGivesZeroAndADegenerateCornerNoAngle)
{
    UnzipShellBuilder b;
    const int f = b.Node(0, 0, 0), k = b.Node(1, 0, 0), a = b.Node(0, 1, 0);
    const int far0 = b.Node(5, 5, 5), far1 = b.Node(6, 5, 5), far2 = b.Node(5, 6, 5);
    const int onLine = b.Node(2, 0, 0), below = b.Node(0, -1, 0);
    const KWZElementPtr base = b.Element({f, k, a});
    const KWZElementPtr apart = b.Element({far0, far1, far2});
    const KWZElementPtr oneNode = b.Element({f, far1, far2});
    const KWZElementPtr sliver = b.Element({k, f, onLine});
    const KWZElementPtr shortEdge = b.Element({k, f, f});
    const KWZElementPtr regular = b.Element({k, f, below});

    EXPECT_EQ(0.0, KWZRuvVolDomain::FoldAngle(base, apart));
    EXPECT_EQ(0.0, KWZRuvVolDomain::FoldAngle(base, oneNode));
    EXPECT_EQ(0.0, KWZRuvVolDomain::FoldAngle(base, KWZElementPtr()));
    EXPECT_TRUE(std::isnan(KWZRuvVolDomain::FoldAngle(base, sliver)));
    EXPECT_TRUE(std::isnan(KWZRuvVolDomain::FoldAngle(sliver, base)));
    EXPECT_TRUE(std::isnan(KWZRuvVolDomain::FoldAngle(base, shortEdge)));
    EXPECT_NEAR(kFoldPi, KWZRuvVolDomain::FoldAngle(base, regular), 1e-12);

    // Tiny and huge elements give the same angles.
    for (const double scale : {1e-4, 1e4}) {
        UnzipShellBuilder s;
        const int sf = s.Node(0, 0, 0), sk = s.Node(scale, 0, 0), sa = s.Node(0, scale, 0);
        const int sx = s.Node(0, 0, scale), sl = s.Node(2 * scale, 0, 0);
        EXPECT_NEAR(kFoldPi / 2, KWZRuvVolDomain::FoldAngle(s.Element({sf, sk, sa}), s.Element({sk, sf, sx})), 1e-9);
        EXPECT_TRUE(std::isnan(KWZRuvVolDomain::FoldAngle(s.Element({sf, sk, sa}), s.Element({sk, sf, sl}))));
    }

    // A position that is not a number has no angle either.
    const int nan = b.Node(std::nan(""), 0, 0);
    EXPECT_TRUE(std::isnan(KWZRuvVolDomain::FoldAngle(base, b.Element({k, f, nan}))));
}

TEST(UnzipFoldAngle, SmallListAndSetTests)
{
    UnzipShellBuilder b;
    const int n0 = b.Node(0, 0, 0), n1 = b.Node(1, 0, 0), n2 = b.Node(0, 1, 0), n3 = b.Node(1, 1, 0);
    const KWZEdgePtr e01 = b.Edge(n0, n1);
    const KWZEdgePtr e01Again = KWZCftMake<KWZNIB3DEdge>(b.nodes[n1], b.nodes[n0]);
    const KWZEdgePtr e23 = b.Edge(n2, n3);
    const KWZEdgePtr e12 = b.Edge(n1, n2);

    EXPECT_TRUE(KWZRuvVolDomain::ShareAnEdge({e12, e01}, {e01Again}));
    EXPECT_FALSE(KWZRuvVolDomain::ShareAnEdge({e01, KWZEdgePtr()}, {KWZEdgePtr(), e23}));
    EXPECT_FALSE(KWZRuvVolDomain::ShareAnEdge({}, {e01}));

    const KWZEdgeHashSet set{e01};
    EXPECT_TRUE(KWZRuvVolDomain::HasEdgeIn({e23, e01Again}, set));
    EXPECT_FALSE(KWZRuvVolDomain::HasEdgeIn({e23, KWZEdgePtr(), e12}, set));

    const KWZNodeSet left{b.nodes[n0], b.nodes[n1]};
    const KWZNodeSet right{b.nodes[n1], b.nodes[n3]};
    const KWZNodeSet apart{b.nodes[n2], b.nodes[n3]};
    EXPECT_TRUE(KWZRuvVolDomain::NodeSetsIntersect(left, right));
    EXPECT_TRUE(KWZRuvVolDomain::NodeSetsIntersect(right, apart));
    EXPECT_FALSE(KWZRuvVolDomain::NodeSetsIntersect(left, apart));
    EXPECT_FALSE(KWZRuvVolDomain::NodeSetsIntersect(left, KWZNodeSet()));

    EXPECT_TRUE(KWZRuvVolDomain::HasNodeIn({b.nodes[n2], b.nodes[n1]}, left));
    EXPECT_FALSE(KWZRuvVolDomain::HasNodeIn({b.nodes[n2], KWZNodePtr()}, left));

    // By identity: an element over the same nodes is another element.
    const KWZElementPtr first = b.Element({n0, n1, n2});
    const KWZElementPtr twin = b.Element({n0, n1, n2});
    EXPECT_TRUE(KWZRuvVolDomain::ContainsNodeRef({twin, first}, first));
    EXPECT_FALSE(KWZRuvVolDomain::ContainsNodeRef({twin}, first));
}

TEST(UnzipFoldAngle, EndElementJoinsTheWingItContinuesMostNearly)
{
    // A T on the chain edge a0-a1 (+y, +z and -y sheets).  Past the chain
    // end a1, T1 continues the +y sheet and T2 the +z sheet; R touches both
    // only through them and joins the wing whose element it continues flat
    // or folded; a degenerate T1 gives no angle and takes no part.
    struct Case {
        const char* name;
        KWZVec3 e;
        KWZVec3 g;
        bool joinsT2;
    };
    const Case cases[] = {
        {"R flat with T2", {2, 0, 0}, {2, 0, 1}, true},
        {"R flat with T1", {2, 0, 0}, {2, -1, 0}, false},
        {"T1 degenerate", {1, 2, 0}, {2, -1, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnzipShellBuilder b;
        const int a0 = b.Node(0, 0, 0), a1 = b.Node(1, 0, 0);
        const int p0 = b.Node(0, 1, 0), p1 = b.Node(1, 1, 0);
        const int z0 = b.Node(0, 0, 1), z1 = b.Node(1, 0, 1);
        const int m0 = b.Node(0, -1, 0), m1 = b.Node(1, -1, 0);
        const int e = b.Node(c.e[0], c.e[1], c.e[2]), g = b.Node(c.g[0], c.g[1], c.g[2]);
        b.Element({a0, a1, p1, p0});
        b.Element({a1, a0, z0, z1});
        b.Element({a1, a0, m0, m1});
        const KWZElementPtr t1 = b.Element({a1, e, p1});
        const KWZElementPtr t2 = b.Element({a1, z1, g});
        const KWZElementPtr r = b.Element({a1, g, e});
        KWZDomainPtr domain = b.Domain({{a0, a1}});
        domain->UnzipNonManifoldEdges();

        // R's wing has three elements: it is the largest and keeps a1.
        EXPECT_EQ(b.nodes[a1], r->nodes[0]);
        const KWZElementPtr& mate = c.joinsT2 ? t2 : t1;
        const KWZElementPtr& other = c.joinsT2 ? t1 : t2;
        EXPECT_EQ(r->nodes[0], mate->nodes[0]);
        EXPECT_NE(r->nodes[0], other->nodes[0]);
        EXPECT_EQ(-1, other->nodes[0]->hostId);
        ExpectUnzipTablesConsistent(*domain, false);
    }
}
