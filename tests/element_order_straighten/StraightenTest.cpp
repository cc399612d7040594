// Straightening of second-order elements that fail the Jacobian test: the
// four equal steps towards the straight mid-point, the mid-node geometry
// tolerance that stops them and marks faces for remeshing, the boundary-only
// mode and the repeated passes over an element list.
#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "ERROR_assertion.h"
#include "IElementEdge.h"
#include "StraightenFixture.h"

using namespace straighten_test;

namespace {

// n mid-nodes, each dz off its straight position along z.
std::vector<P3> liftedBy(double dz, size_t n) { return std::vector<P3>(n, P3{0.0, 0.0, dz}); }

}  // namespace

// An element that passes, or an object that was never asked for the
// Jacobian test, is left as it is: result 0, curved mid-nodes kept, nothing
// counted.
TEST_F(StraightenTest, APassingElementOrAnUncheckedObjectKeepsItsCurvedMidNodes)
{
    for (const bool check : {true, false}) {
        Quadratic q = tet10(tetCorners(), liftedBy(0.4, 6), allIn(g(volume), 6));
        const std::vector<P3> before = {at(q.mids[0]), at(q.mids[5])};
        host.element.on_queryJacobianFailure = [this](int, const double*, bool) {
            kinds.push_back(0);
            return false;
        };
        kinds.clear();
        qorElementOrder order;
        order.m_bApplyJacobianCheck = check;
        order.m_dJacobianLimit = 10.0;
        std::vector<INode*> nodes = hostNodes(q);
        EXPECT_EQ(order.straightenInvalidElement(q.element, 10, nodes.data(), false), 0) << check;
        EXPECT_EQ(at(q.mids[0]), before[0]);
        EXPECT_EQ(at(q.mids[5]), before[1]);
        EXPECT_TRUE(order.m_vQualityAdjustedElements.empty());
        // The Jacobian test is asked only when it was requested.
        EXPECT_EQ(kinds.size(), check ? 1u : 0u);
        // Nothing is saved before a first step.
        EXPECT_TRUE(!order.m_pzSavedMidNodeX || order.m_pzSavedMidNodeX->empty());
    }
}

// An element that fails until its mid-nodes are straight takes all four
// steps (1/4, 1/3, 1/2 and the rest of the way: equal quarters of the
// distance), ends straight with result 2 and leaves the list after one
// pass; the same at scales 1e-4 and 1e4.
TEST_F(StraightenTest, FourEqualStepsReachTheStraightPosition)
{
    for (const double scale : {1.0, 1e-4, 1e4}) {
        restart();
        std::array<P3, 4> corners = tetCorners();
        for (P3& c : corners)
            c = {c[0] * scale, c[1] * scale, c[2] * scale};
        Quadratic q = tet10(corners, liftedBy(0.4 * scale, 6), allIn(g(volume), 6));
        failWhileFar(4, q.straight[0], 1e-12 * scale);
        qorElementOrder order;
        order.m_bApplyJacobianCheck = true;
        order.m_dJacobianLimit = 10.0;
        IElement* list[1] = {q.element};
        order.fixInvalidElementsByStraightening(1, list, false);

        ASSERT_EQ(seen.size(), 4u) << scale;  // one pass: the straight element is not tried again
        const double expected[4] = {0.4, 0.3, 0.2, 0.1};
        for (size_t k = 0; k < 4; ++k)
            EXPECT_NEAR(seen[k], expected[k] * scale, 1e-12 * scale) << k << " at " << scale;
        EXPECT_EQ(kinds, std::vector<int>(4, 3));
        EXPECT_EQ(flags, std::vector<bool>(4, true));
        for (size_t k = 0; k < 6; ++k)
            EXPECT_LT(distance(at(q.mids[k]), q.straight[k]), 1e-12 * scale) << k << " at " << scale;
        EXPECT_EQ(order.m_vQualityAdjustedElements, std::vector<IElement*>{q.element});
        // Positions as first met are kept, one per mid-node.
        ASSERT_TRUE(order.m_pzSavedMidNodeZ);
        EXPECT_EQ(order.m_pzSavedMidNodeZ->size(), 6u);
        EXPECT_DOUBLE_EQ(order.m_pzSavedMidNodeZ->at(q.mids[0]->queryId()), q.straight[0][2] + 0.4 * scale);
        // Completely straightened elements are not named in the log.
        EXPECT_EQ(channel1().find("fixInvalidElementsByStraightening"), std::string::npos);
    }
}

// Straightening stops as soon as the element passes (result 1); the element
// stays in the list, so the next pass tries it again and finds it passing.
TEST_F(StraightenTest, StopsWhenTheElementPassesAndTriesItAgainNextPass)
{
    Quadratic q = tet10(tetCorners(), liftedBy(0.4, 6), allIn(g(volume), 6));
    failWhileFar(4, q.straight[0], 0.25);
    qorElementOrder order;
    order.m_bApplyJacobianCheck = true;
    IElement* list[1] = {q.element};
    order.fixInvalidElementsByStraightening(1, list, false);

    // Pass 1: 0.4 and 0.3 fail, 0.2 passes; pass 2: 0.2 passes at once.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_NEAR(seen[2], 0.2, 1e-12);
    EXPECT_NEAR(seen[3], 0.2, 1e-12);
    for (size_t k = 0; k < 6; ++k)
        EXPECT_NEAR(distance(at(q.mids[k]), q.straight[k]), 0.2, 1e-12) << k;
    EXPECT_EQ(order.m_vQualityAdjustedElements.size(), 1u);
    EXPECT_NE(channel1().find("\n \t fixInvalidElementsByStraightening : Solids \n\n"), std::string::npos);
}

// The log names the kinds of element moved part of the way.
TEST_F(StraightenTest, TheLogNamesShellsSolidsOrBoth)
{
    struct Case {
        bool shell;
        bool solid;
        const char* text;
    };
    const Case cases[] = {
        {false, true, "\n \t fixInvalidElementsByStraightening : Solids \n\n"},
        {true, false, "\n \tfixInvalidElementsByStraightening : Shells \n\n"},
        {true, true, "\n \t fixInvalidElementsByStraightening : Shells and Solids \n\n"},
    };
    for (const Case& c : cases) {
        restart();
        std::vector<IElement*> list;
        if (c.solid) {
            Quadratic t = tet10(tetCorners(), liftedBy(0.4, 6), allIn(g(volume), 6));
            list.push_back(t.element);
        }
        if (c.shell) {
            Quadratic s = tri6({P3{0.2, 0.2, 0}, P3{1.2, 0.2, 0}, P3{0.2, 1.2, 0}}, std::vector<P3>(3, P3{0, -0.4, 0}),
                               allIn(g(face(0)), 3));
            list.push_back(s.element);
        }
        // Host index 3 is the first mid-node of the triangle, 4 of the
        // tetrahedron; both start 0.4 off.
        host.element.on_queryJacobianFailure = [](int kind, const double* xyz, bool) {
            const int index = kind == 1 ? 3 : 4;
            const double* a = xyz + 0;
            const double* b = xyz + 3;
            const P3 m{xyz[3 * index], xyz[3 * index + 1], xyz[3 * index + 2]};
            return distance(m, midPoint({a[0], a[1], a[2]}, {b[0], b[1], b[2]})) > 0.25;
        };
        qorElementOrder order;
        order.m_bApplyJacobianCheck = true;
        order.fixInvalidElementsByStraightening(static_cast<int>(list.size()), list.data(), false);
        const std::string text = channel1();
        for (const Case& other : cases)
            EXPECT_EQ(text.find(other.text) != std::string::npos, &other == &c) << c.text << "\n" << text;
        EXPECT_EQ(order.m_vQualityAdjustedElements.size(), list.size());
    }
}

// Elements are taken in id order whatever the caller's order; the caller's
// array is not reordered and null entries are passed over.
TEST_F(StraightenTest, ElementsAreTakenInIdOrder)
{
    Quadratic t = tet10(tetCorners(), liftedBy(0.4, 6), allIn(g(volume), 6));
    Quadratic s = tri6({P3{0.2, 0.2, 0}, P3{1.2, 0.2, 0}, P3{0.2, 1.2, 0}}, std::vector<P3>(3, P3{0, -0.4, 0}),
                       allIn(g(face(0)), 3));
    ASSERT_LT(t.element->queryId(), s.element->queryId());
    host.element.on_queryJacobianFailure = [this](int kind, const double*, bool) {
        kinds.push_back(kind);
        return false;
    };
    qorElementOrder order;
    order.m_bApplyJacobianCheck = true;
    IElement* list[3] = {s.element, nullptr, t.element};
    order.fixInvalidElementsByStraightening(3, list, false);
    EXPECT_EQ(kinds, (std::vector<int>{3, 1}));
    EXPECT_EQ(list[0], s.element);
    EXPECT_EQ(list[1], nullptr);
    EXPECT_EQ(list[2], t.element);
    // Nothing at all to straighten.
    order.fixInvalidElementsByStraightening(0, list, false);
    order.fixInvalidElementsByStraightening(3, nullptr, false);
}

// The mid-node geometry tolerance: with 0.5, a mid-node whose straight
// position lies 0.6 from where it started moves 0.15, 0.3 and 0.45 away;
// the last step (0.6) is refused with the message, the faces around the
// element's mid-nodes are marked for remeshing and the result is 0.  From
// remesh iteration 2 on, or with no tolerance, it goes all the way.
TEST_F(StraightenTest, TheGeometryToleranceStopsTheLastStepAndMarksTheFaces)
{
    struct Case {
        double tolerance;
        int iteration;
        bool stops;
    };
    const Case cases[] = {{0.5, 0, true}, {0.5, 1, true}, {0.5, 2, false}, {0.5, 5, false}, {1e-8, 0, false},
                          {0.0, 0, false}};
    for (const Case& c : cases) {
        restart();
        qorRunState::setMidnodeGeometryTolerance(c.tolerance);
        qorRunState::setRemeshIteration(c.iteration);
        // The first mid-node on the face z = 0, 0.6 below its straight
        // position; the second on the box edge along x; the rest inside.
        std::vector<P3> offsets = {P3{0, 0, -0.6}, P3{0, 0, 0.1}, P3{0, 0, 0.1},
                                   P3{0, 0, 0.1}, P3{0, 0, 0.1}, P3{0, 0, 0.1}};
        std::vector<IMeshGeometry*> owners = {g(face(0)), g(edgeAlongX()), g(volume), g(volume), g(volume), nullptr};
        face(4)->setFrozenReuse(1);  // x = 0 holds a status of its own
        Quadratic q = tet10(tetCorners(), offsets, owners);
        failWhileFar(4, q.straight[0], 1e-12);
        qorElementOrder order;
        order.m_bApplyJacobianCheck = true;
        std::vector<INode*> nodes = hostNodes(q);
        const int result = order.straightenInvalidElement(q.element, 10, nodes.data(), false);
        const std::string text = channel1();
        const std::string message =
            "Midnode geometry needs remeshing, NodeId=" + std::to_string(q.mids[0]->queryId()) + "\n";
        if (c.stops) {
            EXPECT_EQ(result, 0);
            EXPECT_NEAR(distance(at(q.mids[0]), q.straight[0]), 0.15, 1e-12);
            EXPECT_NE(text.find(message), std::string::npos) << text;
            // z = 0 for the face mid-node, z = 0 and y = 0 for the edge one.
            EXPECT_EQ(face(0)->queryFrozenReuse(), 999);
            EXPECT_EQ(face(2)->queryFrozenReuse(), 999);
            EXPECT_EQ(face(1)->queryFrozenReuse(), 0);
            EXPECT_EQ(face(3)->queryFrozenReuse(), 0);
            EXPECT_EQ(face(4)->queryFrozenReuse(), 1);
            EXPECT_TRUE(order.m_vQualityAdjustedElements.empty());
            // The mid-nodes after the refused one keep their third step.
            EXPECT_NEAR(distance(at(q.mids[1]), q.straight[1]), 0.025, 1e-12);
        } else {
            EXPECT_EQ(result, 2);
            for (size_t k = 0; k < 6; ++k)
                EXPECT_LT(distance(at(q.mids[k]), q.straight[k]), 1e-12) << k;
            EXPECT_EQ(text.find("Midnode geometry needs remeshing"), std::string::npos);
            EXPECT_EQ(face(0)->queryFrozenReuse(), 0);
            EXPECT_EQ(face(2)->queryFrozenReuse(), 0);
            EXPECT_EQ(order.m_vQualityAdjustedElements.size(), 1u);
        }
    }
}

// A later straightening of the same object measures from the position the
// mid-node had when it was first straightened, not from where the refused
// attempt left it.
TEST_F(StraightenTest, TheFirstSavedPositionIsKeptAcrossCalls)
{
    qorRunState::setMidnodeGeometryTolerance(0.5);
    std::vector<P3> offsets(6, P3{0, 0, 0});
    offsets[0] = {0, 0, -0.6};
    Quadratic q = tet10(tetCorners(), offsets, allIn(g(face(0)), 6));
    failWhileFar(4, q.straight[0], 1e-12);
    qorElementOrder order;
    order.m_bApplyJacobianCheck = true;
    std::vector<INode*> nodes = hostNodes(q);
    ASSERT_EQ(order.straightenInvalidElement(q.element, 10, nodes.data(), false), 0);
    ASSERT_NEAR(distance(at(q.mids[0]), q.straight[0]), 0.15, 1e-12);
    // From 0.45 off the start: a quarter of the rest (0.4875) still lies
    // within 0.5, a third of what is left then (0.525) does not.
    EXPECT_EQ(order.straightenInvalidElement(q.element, 10, nodes.data(), false), 0);
    EXPECT_NEAR(distance(at(q.mids[0]), q.straight[0]), 0.1125, 1e-12);
    EXPECT_DOUBLE_EQ(order.m_pzSavedMidNodeZ->at(q.mids[0]->queryId()), q.straight[0][2] - 0.6);
    // The list passes give up on it after one ineffective pass.
    IElement* list[1] = {q.element};
    seen.clear();
    order.fixInvalidElementsByStraightening(1, list, false);
    EXPECT_EQ(seen.size(), 1u);
}

// Boundary-only straightening moves only mid-nodes on a vertex, edge or
// face; an element whose mid-nodes all lie inside (or have no geometry) is
// done (result 2) without a Jacobian test.
TEST_F(StraightenTest, BoundaryOnlyMovesBoundaryMidNodes)
{
    {
        std::vector<IMeshGeometry*> owners = allIn(g(volume), 6);
        owners[2] = nullptr;
        Quadratic q = tet10(tetCorners(), liftedBy(0.4, 6), owners);
        failWhileFar(4, q.straight[0], 1e-12);
        qorElementOrder order;
        order.m_bApplyJacobianCheck = true;
        std::vector<INode*> nodes = hostNodes(q);
        EXPECT_EQ(order.straightenInvalidElement(q.element, 10, nodes.data(), true), 2);
        EXPECT_TRUE(seen.empty());
        for (size_t k = 0; k < 6; ++k)
            EXPECT_NEAR(distance(at(q.mids[k]), q.straight[k]), 0.4, 1e-12) << k;
        EXPECT_TRUE(order.m_vQualityAdjustedElements.empty());
    }
    {
        // Mid-nodes on a vertex, an edge and a face move; those inside stay.
        std::vector<IMeshGeometry*> owners = {g(volume),           g(originVertex()), g(volume),
                                              g(edgeAlongX()),     g(face(0)),        nullptr};
        Quadratic q = tet10(tetCorners(), liftedBy(0.4, 6), owners);
        // Fails while the mid-node on the face (host index 8) is off.
        failWhileFar(8, q.straight[4], 1e-12);
        qorElementOrder order;
        order.m_bApplyJacobianCheck = true;
        IElement* list[1] = {q.element};
        order.fixInvalidElementsByStraightening(1, list, true);
        for (size_t k : {1u, 3u, 4u})
            EXPECT_LT(distance(at(q.mids[k]), q.straight[k]), 1e-12) << k;
        for (size_t k : {0u, 2u, 5u})
            EXPECT_NEAR(distance(at(q.mids[k]), q.straight[k]), 0.4, 1e-12) << k;
        EXPECT_EQ(seen.size(), 4u);
        // Only boundary mid-nodes matter: the interior ones are curved, the
        // boundary ones straight, so a second call has nothing to do.
        std::vector<INode*> nodes = hostNodes(q);
        EXPECT_EQ(order.straightenInvalidElement(q.element, 10, nodes.data(), true), 2);
        EXPECT_EQ(seen.size(), 4u);
    }
}

// A mid-node that two element edges claim is not moved (and is reported
// when checking is on); the others still are.  When it is the only curved
// one there is nothing to do.
TEST_F(StraightenTest, AMidNodeOfTwoElementEdgesIsPassedOver)
{
    MACH_set_checking_level(1);
    std::vector<P3> offsets(6, P3{0, 0, 0});
    offsets[0] = {0, 0, 0.4};
    Quadratic q = tet10(tetCorners(), offsets, allIn(g(volume), 6));
    // The first mid-node also ends up as the mid-node of another edge.
    INode* far = node({1.0, 2.5, 3.5}, g(volume));
    ASSERT_NE(fem->createElementEdge(q.corners[0], far, q.mids[0]), nullptr);
    ASSERT_EQ(q.mids[0]->queryNumElementEdges(), 2);
    failWhileFar(4, q.straight[0], 1e-12);
    qorElementOrder order;
    order.m_bApplyJacobianCheck = true;
    std::vector<INode*> nodes = hostNodes(q);
    testing::internal::CaptureStderr();
    EXPECT_EQ(order.straightenInvalidElement(q.element, 10, nodes.data(), false), 2);
    EXPECT_TRUE(seen.empty());
    EXPECT_NEAR(distance(at(q.mids[0]), q.straight[0]), 0.4, 1e-12);

    // With a second curved mid-node the steps run; only that one moves.
    q.mids[1]->setCoordinates(add(q.straight[1], P3{0, 0, 0.4}).data());
    EXPECT_EQ(order.straightenInvalidElement(q.element, 10, nodes.data(), false), 2);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("iNumElemEdges == 0"), std::string::npos) << err;
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_NEAR(distance(at(q.mids[0]), q.straight[0]), 0.4, 1e-12);
    EXPECT_LT(distance(at(q.mids[1]), q.straight[1]), 1e-12);
    MACH_set_checking_level(0);
}

// Kinds without a straightening (beams) and lists that lie answer -1.
TEST_F(StraightenTest, UnsupportedElementsAnswerMinusOne)
{
    Quadratic s = tri6({P3{0.2, 0.2, 0}, P3{1.2, 0.2, 0}, P3{0.2, 1.2, 0}}, std::vector<P3>(3, P3{0, -0.4, 0}),
                       allIn(g(face(0)), 3));
    IElement* beam = fem->createBeam({s.corners[0], s.corners[1]});
    ASSERT_NE(beam, nullptr);
    qorElementOrder order;
    order.m_bApplyJacobianCheck = true;
    INode* nodes[20] = {s.corners[0], s.corners[1]};
    EXPECT_EQ(order.straightenInvalidElement(beam, 2, nodes, false), -1);
    std::vector<INode*> six = hostNodes(s);
    EXPECT_EQ(order.straightenInvalidElement(nullptr, 6, six.data(), false), -1);
    EXPECT_EQ(order.straightenInvalidElement(s.element, 6, nullptr, false), -1);
    EXPECT_EQ(order.straightenInvalidElement(s.element, 2, six.data(), false), -1);
    EXPECT_EQ(order.straightenInvalidElement(s.element, 21, six.data(), false), -1);
    six[4] = nullptr;
    EXPECT_EQ(order.straightenInvalidElement(s.element, 6, six.data(), false), -1);
    // A beam in a list leaves it at once.
    IElement* list[1] = {beam};
    order.fixInvalidElementsByStraightening(1, list, false);
    EXPECT_TRUE(order.m_vQualityAdjustedElements.empty());
}

// The faces marked for remeshing: those around a vertex, those of an edge,
// the face itself; nothing for nodes inside or without geometry, nothing
// for the corners before the first mid-node, and a face with a status of
// its own keeps it.
TEST_F(StraightenTest, FacesAroundMidNodesAreMarkedForRemeshing)
{
    struct Case {
        int owner;  // 0 vertex at the origin, 1 edge along x, 2 face z = 0, 3 volume, 4 none
        std::vector<int> marked;
    };
    // The face x = 0, around the origin vertex, holds a status of its own.
    const Case cases[] = {{0, {0, 2}}, {1, {0, 2}}, {2, {0}}, {3, {}}, {4, {}}};
    for (const Case& c : cases) {
        restart();
        face(4)->setFrozenReuse(7);
        IMeshGeometry* owners[5] = {g(originVertex()), g(edgeAlongX()), g(face(0)), g(volume), nullptr};
        INode* corner = node({0, 0, 0}, g(face(5)));  // before the first mid-node: ignored
        INode* mid = node({0, 0, 0}, owners[c.owner]);
        INode* nodes[2] = {corner, mid};
        qorElementOrder order;
        EXPECT_FALSE(order.markFacesForMidNodeRemeshing(2, 1, nodes));
        for (int f = 0; f < 6; ++f) {
            const bool marked = std::find(c.marked.begin(), c.marked.end(), f) != c.marked.end();
            EXPECT_EQ(face(f)->queryFrozenReuse(), f == 4 ? 7 : marked ? 999 : 0) << c.owner << " face " << f;
        }
    }
}

// A face that fails while it is marked ends the marking: true, the faces
// before it marked, the later ones not.
TEST_F(StraightenTest, AnErrorEndsTheMarking)
{
    int asked = 0;
    host.meshFace.on_queryFrozenReuse = [&asked](int) -> int {
        if (++asked == 2)
            throw std::runtime_error("face status unavailable");
        return 0;
    };
    INode* a = node({0, 0, 0}, g(face(0)));
    INode* b = node({0, 0, 0}, g(face(1)));
    INode* c = node({0, 0, 0}, g(face(2)));
    INode* nodes[3] = {a, b, c};
    qorElementOrder order;
    EXPECT_TRUE(order.markFacesForMidNodeRemeshing(3, 0, nodes));
    host.meshFace.on_queryFrozenReuse = [](int) { return 0; };
    EXPECT_EQ(face(0)->queryFrozenReuse(), 999);
    EXPECT_EQ(face(1)->queryFrozenReuse(), 0);
    EXPECT_EQ(face(2)->queryFrozenReuse(), 0);
    EXPECT_FALSE(order.markFacesForMidNodeRemeshing(0, 0, nullptr));
}
