// The open-duct job through the flat interface hands back one surface run
// consistently (each shared edge once in each direction, normals out of the
// region it closes with the opening), open only along the ring; input that
// cannot give such a surface is refused with its code and a line on log
// channel 1, never answered with 0.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "CFeWorkSpace.h"
#include "OpenDuctJobFixture.h"

namespace {

using qorhost::OpenDuctParameters;
using qorhost::OpenDuctResult;
using qorhost::ReferenceRing;

// Comparisons such as < and > are false for NaN, so a limit check that asks only "is it too small"
// or "is it too large" lets it through. The cases below expect a refusal instead.
constexpr double kValidityNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kValidityInf = std::numeric_limits<double>::infinity();

// Holds the one test of a good surface that the cases below share, built on the edge counts and
// the signed volume taken from the result.
class OpenDuctValidity : public qorhost::OpenDuctJobTest {
protected:
    // A surface answered with 0: every shared edge run once each way, the
    // ring's edges the only free ones, the normals pointing out.
    static void expectClosedAndOriented(const OpenDuctResult& r, const ReferenceRing& ring)
    {
        const qorhost::OpenDuctEdgeDirections d = qorhost::edgeDirections(r, ring.edges);
        // Guards against an empty result, for which the zero counts below would hold trivially.
        EXPECT_GT(d.sharedOpposite, 0);
        EXPECT_EQ(d.sharedSameWay, 0);
        EXPECT_EQ(d.otherEdgesOnce, 0);
        EXPECT_EQ(d.usedThrice, 0);
        // Compares with the number of edges listed, so the ring passed in must name each edge
        // once; a ring listing its edges twice would fail here on a good surface.
        EXPECT_EQ(d.ringEdgesOnce, ring.numEdges());
        // The sign follows the order of the nodes in the elements: a surface turned inside out
        // passes the edge checks above but gives a negative volume.
        EXPECT_GT(d.signedVolume, 0.0);
        // A disc: nodes - edges + elements = 1.
        const int iEdges = d.sharedOpposite + d.ringEdgesOnce;
        // The edge total is complete only because the other two kinds were checked to be zero. A
        // single triangle gives 3 - 3 + 1 = 1; a separate closed piece would add 2 and a handle
        // would take 2 away, so this catches faults that edge counts alone miss.
        EXPECT_EQ(r.numNodes - iEdges + r.numTriangles + r.numQuadrilaterals, 1);
    }
};

// The 16-node circle with its edges listed backwards from node 1: the walk
// round the ring then runs against the node order.
ReferenceRing validityCircleWalkedBackwards()
{
    ReferenceRing zRing = ReferenceRing::named("Circle16");
    zRing.edges.clear();
    // i = 16 gives {1, 16}, i = 15 gives {16, 15}, and so on down to {2, 1}.
    for (int i = 16; i >= 1; --i)
        zRing.edges.insert(zRing.edges.end(), {i % 16 + 1, i});
    return zRing;
}

// The 16 nodes of the circle joined as the star polygon {16/5}: a ring
// whose edges cross each other.
ReferenceRing validityStarRing()
{
    ReferenceRing zRing = ReferenceRing::named("Circle16");
    zRing.edges.clear();
    // Steps of 5 run 1, 6, 11, 16, 5 and so on. As 5 and 16 have no common factor, they visit all
    // 16 nodes before closing, so each node has two edges and the connectivity is that of a proper
    // ring. Only the positions show the fault.
    for (int i = 0; i < 16; ++i)
        zRing.edges.insert(zRing.edges.end(), {i + 1, (i + 5) % 16 + 1});
    return zRing;
}

// Applies one change to a fresh copy of the circle. The parameter is a plain function pointer, so
// the lambdas passed in cannot capture anything.
ReferenceRing validityCircleWith(void (*change)(ReferenceRing&))
{
    ReferenceRing zRing = ReferenceRing::named("Circle16");
    change(zRing);
    return zRing;
}

TEST_F(OpenDuctValidity, TheReferenceSurfaceIsClosedAndOrientedOutwards)
{
    const ReferenceRing zRing = ReferenceRing::named("Circle16");
    const OpenDuctResult r = run(zRing);
    ASSERT_EQ(r.code, 0);
    expectClosedAndOriented(r, zRing);

    // The cap's triangles (every node above the opening's plane z = 0) face
    // away from the opening's centre.
    std::map<int, size_t> zAt;
    // Triangles name their corners by node id, while the coordinates lie in the order in which the
    // database returned the nodes; the map leads from an id to its place in that order.
    for (size_t i = 0; i < r.nodeIds.size(); ++i)
        zAt[r.nodeIds[i]] = i;
    int iCap = 0;
    for (size_t t = 0; t + 2 < r.triangles.size(); t += 3) {
        double p[3][3];
        bool bAbove = true;
        for (size_t k = 0; k < 3; ++k) {
            for (size_t c = 0; c < 3; ++c)
                p[k][c] = r.xyz[3 * zAt.at(r.triangles[t + k]) + c];
            // The small margin keeps a node that lies in the plane, give or take rounding, from
            // counting as above it. One such corner is enough to leave the triangle out.
            bAbove = bAbove && p[k][2] > 1e-9;
        }
        if (!bAbove)
            continue;
        ++iCap;
        // u and v run from the first corner to the other two, and n is their cross product, so its
        // direction follows the order in which the triangle lists its nodes.
        const double u[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
        const double v[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
        const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        // The dot product of the normal with the sum of the corners, which is three times the
        // triangle's centre measured from the origin, the centre of the opening; the factor does
        // not affect the sign. Corners (1, 0, 1), (0, 1, 1), (0, 0, 1) give n = (0, 0, 1) and the
        // sum (1, 1, 3), hence 3: facing outwards.
        const double dOut = n[0] * (p[0][0] + p[1][0] + p[2][0]) + n[1] * (p[0][1] + p[1][1] + p[2][1]) +
                            n[2] * (p[0][2] + p[1][2] + p[2][2]);
        EXPECT_GT(dOut, 0.0) << "cap triangle " << t / 3;
    }
    // Without this the loop could skip every triangle and the test would still pass.
    EXPECT_GT(iCap, 100);
}

TEST_F(OpenDuctValidity, RingsAndSizesThatGiveASurfaceGiveAClosedOrientedOne)
{
    const struct {
        const char* psName;
        ReferenceRing zRing;
        // The four numbers at the end of a row follow this order: 30, 120, 40, 5 is mushroom
        // radius 30, fold-back radius 120, fold-back distance 40 and element size 5.
        double dRadius, dFoldBackRadius, dFoldBackDistance, dElementSize;
    } azCases[] = {
        {"walked against the node order", validityCircleWalkedBackwards(), 30, 120, 40, 5},
        {"mirrored circle", validityCircleWith([](ReferenceRing& z) {
             // Changing the sign of y reverses the sense in which the ring turns while ids and
             // edges stay the same. The normals must still point out, so the orientation cannot
             // rest on the order of the input.
             for (size_t i = 0; i < 16; ++i)
                 z.xyz[3 * i + 1] = -z.xyz[3 * i + 1];
         }),
         30, 120, 40, 5},
        {"eight nodes", ReferenceRing::named("Ring8"), 30, 120, 40, 5},
        {"ellipse", ReferenceRing::named("Ellipse20x10"), 60, 110, 80, 6},
        {"fold-back radius below 100", ReferenceRing::named("Circle16"), 30, 60, 40, 5},
        {"small fold-back radius", ReferenceRing::named("Circle16"), 30, 20, 40, 5},
        {"fine elements", ReferenceRing::named("Circle16"), 30, 120, 40, 1.5},
        {"coarse elements", ReferenceRing::named("Circle16"), 30, 120, 40, 14},
        {"short fold-back distance", ReferenceRing::named("Circle16"), 30, 120, 27, 5},
        {"large mushroom", ReferenceRing::named("Circle16"), 300, 150, 400, 10},
        // The zone's last rings much coarser than the element size's reach.
        {"coarse zone end, eight nodes", ReferenceRing::named("Ring8"), 30, 20, 42, 12},
        {"coarse zone end, sixteen nodes", ReferenceRing::named("Circle16"), 60, 20, 84, 5},
    };
    for (const auto& zCase : azCases) {
        SCOPED_TRACE(zCase.psName);
        // A run adds to what the database holds, and the result is read from the whole database.
        // Without clearing it, the previous surface would be counted too and the edge checks would
        // fail.
        CFeWorkSpace::getInstance()->clear();
        OpenDuctParameters p;
        p.radius = zCase.dRadius;
        p.foldBackRadius = zCase.dFoldBackRadius;
        p.foldBackDistance = zCase.dFoldBackDistance;
        p.elementSize = zCase.dElementSize;
        const OpenDuctResult r = run(zCase.zRing, p);
        // Ends the whole test, so the rows after a failing one are not run.
        ASSERT_EQ(r.code, 0);
        expectClosedAndOriented(r, zCase.zRing);
    }
}

// Every element size from far below to far beyond the ring: a closed,
// oriented surface or a failure code with nothing added, never 0 over a
// broken surface.
TEST_F(OpenDuctValidity, EveryElementSizeGivesASurfaceOrAFailure)
{
    const ReferenceRing zRing = ReferenceRing::named("Circle16");
    int iAnswered = 0;
    // Grows by a quarter each time: 23 sizes from 0.75 to about 101.6, close enough together to
    // meet the changes from accepted to refused.
    for (double dSize = 0.75; dSize < 120.0; dSize *= 1.25) {
        SCOPED_TRACE(dSize);
        CFeWorkSpace::getInstance()->clear();
        OpenDuctParameters p;
        p.elementSize = dSize;
        const OpenDuctResult r = run(zRing, p);
        if (r.code == 0) {
            ++iAnswered;
            expectClosedAndOriented(r, zRing);
        } else {
            // The database was cleared before the run, so zero here means that the failed run left
            // no partial surface.
            EXPECT_EQ(r.numNodes, 0);
            EXPECT_EQ(r.numTriangles + r.numQuadrilaterals, 0);
        }
    }
    // Keeps the test from passing when nearly every size is refused.
    EXPECT_GT(iAnswered, 5);
}

TEST_F(OpenDuctValidity, InputThatCannotGiveASurfaceIsRefusedWithItsCode)
{
    const char* const kRingMessage = "  The input nodes and edges don't form a ring.\n";
    // The circle has radius 10 about the origin, so this point lies well outside it.
    const double adOutside[3] = {30.0, 0.0, 0.0};
    // The position of a node of the circle, where the direction from the centre to that node is
    // undefined.
    const double adOnNode[3] = {10.0, 0.0, 0.0};
    const double adNaN[3] = {0.0, kValidityNaN, 0.0};
    const struct {
        const char* psName;
        ReferenceRing zRing;
        double dRadius, dFoldBackRadius, dFoldBackDistance, dElementSize;
        // Null leaves the run without a given centre point.
        const double* pdCentre;
        int iCode;
        // May stand anywhere in the log, whereas psMessage must be the beginning of the host's
        // last message.
        const char* psLine;     // on log channel 1
        const char* psMessage;  // to the host, or null for none
    } azCases[] = {
        {"element size beyond the ring", ReferenceRing::named("Circle16"), 30, 120, 40, 100, nullptr, 279,
         "  The element size 100 is too large for the mushroom", nullptr},
        // The fold ring's 5 nodes would join the tube's 16 by triangles
        // reaching across the tube.
        {"element size too large for the fold", ReferenceRing::named("Circle16"), 30, 120, 40, 20, nullptr, 279,
         "  The element size 20 is too large for the fold", nullptr},
        {"element size infinite", ReferenceRing::named("Circle16"), 30, 120, 40, kValidityInf, nullptr, 279,
         "  The element size inf is refused", nullptr},
        {"element size NaN", ReferenceRing::named("Circle16"), 30, 120, 40, kValidityNaN, nullptr, 279,
         "  The element size nan is refused", nullptr},
        {"radius 0", ReferenceRing::named("Circle16"), 0, 120, 40, 5, nullptr, 278,
         "  The mushroom radius 0 is refused", nullptr},
        {"radius negative", ReferenceRing::named("Circle16"), -30, 120, 40, 5, nullptr, 278,
         "  The mushroom radius -30 is refused", nullptr},
        {"radius infinite", ReferenceRing::named("Circle16"), kValidityInf, 120, 40, 5, nullptr, 278,
         "  The mushroom radius inf is refused", nullptr},
        {"fold-back radius 0", ReferenceRing::named("Circle16"), 30, 0, 40, 5, nullptr, 277,
         "  The selected fold back radius is too small.", "  The selected fold back radius is too small."},
        {"fold-back radius negative", ReferenceRing::named("Circle16"), 30, -20, 40, 5, nullptr, 277,
         "  The selected fold back radius is too small.", "  The selected fold back radius is too small."},
        {"fold-back radius NaN", ReferenceRing::named("Circle16"), 30, kValidityNaN, 40, 5, nullptr, 277,
         "  The selected fold back radius is too small.", "  The selected fold back radius is too small."},
        {"fold-back distance infinite", ReferenceRing::named("Circle16"), 30, 120, kValidityInf, 5, nullptr, 279,
         "  The fold back distance inf is refused", nullptr},
        {"fold-back distance negative", ReferenceRing::named("Circle16"), 30, 120, -40, 5, nullptr, 279,
         "  The fold back distance -40 is refused", nullptr},
        {"crossing edges", validityStarRing(), 30, 120, 40, 5, nullptr, 274, "its edges cross", kRingMessage},
        {"all nodes coincident", validityCircleWith([](ReferenceRing& z) {
             // i % 3 picks the axis, so each node lands on (3, 4, 5). Unlike the case at the
             // origin, this one would slip past a check that only looks for zero coordinates.
             for (size_t i = 0; i < z.xyz.size(); ++i)
                 z.xyz[i] = 3.0 + static_cast<double>(i % 3);
         }),
         30, 120, 40, 5, nullptr, 274, "its nodes coincide or lie on one line", kRingMessage},
        {"all nodes at the origin", validityCircleWith([](ReferenceRing& z) {
             for (double& d : z.xyz)
                 d = 0.0;
         }),
         30, 120, 40, 5, nullptr, 274, "its nodes coincide or lie on one line", kRingMessage},
        {"nodes on one line", validityCircleWith([](ReferenceRing& z) {
             // With y and z both 0 the nodes differ only in x, and the ring encloses no area.
             for (size_t i = 0; i < 16; ++i)
                 z.xyz[3 * i + 1] = 0.0;
         }),
         30, 120, 40, 5, nullptr, 274, "its nodes coincide or lie on one line", kRingMessage},
        {"two neighbours coincident", validityCircleWith([](ReferenceRing& z) {
             // Puts the second node on the first, so the edge between them has no length.
             for (size_t c = 0; c < 3; ++c)
                 z.xyz[3 + c] = z.xyz[c];
         }),
         30, 120, 40, 5, nullptr, 274, "two neighbouring nodes coincide", kRingMessage},
        {"opposite nodes coincident", validityCircleWith([](ReferenceRing& z) {
             // Moves the ninth node onto the first. They are not neighbours, so no edge shrinks to
             // nothing; instead the ring touches itself, which is reported as a crossing.
             for (size_t c = 0; c < 3; ++c)
                 z.xyz[3 * 8 + c] = z.xyz[c];
         }),
         30, 120, 40, 5, nullptr, 274, "its edges cross", kRingMessage},
        {"a coordinate NaN", validityCircleWith([](ReferenceRing& z) { z.xyz[7] = kValidityNaN; }), 30, 120, 40, 5,
         nullptr, 274, "not a finite number", kRingMessage},
        {"centre point NaN", ReferenceRing::named("Circle16"), 30, 120, 40, 5, adNaN, 274, "not a finite number",
         kRingMessage},
        {"centre point outside the ring", ReferenceRing::named("Circle16"), 30, 120, 40, 5, adOutside, 274,
         "does not turn one way round its centre", kRingMessage},
        {"centre point on a node", ReferenceRing::named("Circle16"), 30, 120, 40, 5, adOnNode, 274,
         "a node lies at the centre of the opening", kRingMessage},
    };
    for (const auto& zCase : azCases) {
        SCOPED_TRACE(zCase.psName);
        // Messages from earlier cases stay in the list, so each case is measured against the
        // number before its own run.
        const size_t iMessagesBefore = hostMessages().size();
        OpenDuctParameters p;
        p.radius = zCase.dRadius;
        p.foldBackRadius = zCase.dFoldBackRadius;
        p.foldBackDistance = zCase.dFoldBackDistance;
        p.elementSize = zCase.dElementSize;
        p.centre = zCase.pdCentre;
        const OpenDuctResult r = run(zCase.zRing, p);
        EXPECT_EQ(r.code, zCase.iCode);
        // The database is not cleared between these cases, so nodes added by one refused run would
        // make the following cases fail too.
        EXPECT_EQ(r.numNodes, 0);
        EXPECT_EQ(r.numTriangles + r.numQuadrilaterals, 0);
        EXPECT_NE(channel1().find(zCase.psLine), std::string::npos) << channel1();
        if (zCase.psMessage != nullptr) {
            // (A fold-back radius below 100 gives the section warning first.)
            ASSERT_GE(hostMessages().size(), iMessagesBefore + 1);
            // rfind with position 0 can match only at the very start, so this asks whether the
            // message begins with psMessage and leaves the rest of its text open.
            EXPECT_EQ(hostMessages().back().rfind(zCase.psMessage, 0), 0u) << hostMessages().back();
        } else {
            // The rows without a message all use fold-back radius 120, which keeps the section
            // warning away, so even one extra message is a failure.
            EXPECT_EQ(hostMessages().size(), iMessagesBefore);
        }
    }
}

}  // namespace
