// The plate with a circular hole meshed coarse and raised to second order
// with curving on: the mid-nodes on the hole distort the elements beside
// it, the face pass counts the failing elements, curves the face and counts
// again.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "CaeQor_QorPWNodeOrdering.h"
#include "CurvingFixture.h"
#include "CUtilMeshFace.h"
#include "ReferenceLayerEdges.h"
#include "qorElementJacobians.h"

namespace {

// The host's Jacobian test: the ratio of the largest to the smallest
// Jacobian value of a six-node triangle at its nodes must not pass the
// limit.
constexpr double kPlateJacobianLimit = 1.5;

bool plateElementFails(int kind, const double* corners)
{
    if (kind != 1)
        return false;
    double ratio = -1.0;
    double minimum = 0.0;
    computeElementJacobians(6, corners, kind, &ratio, &minimum);
    return !(ratio >= 0.0 && ratio <= kPlateJacobianLimit);
}

int countPlateFailures(IMeshFace* face)
{
    int failing = 0;
    std::vector<IElement*> elements;
    face->getElementVector(elements);
    for (IElement* e : elements) {
        INode* nodes[20] = {};
        const int n = ReorderNodesQORToPW(e, nodes);
        double xyz[60];
        for (int i = 0; i < n; ++i)
            nodes[i]->queryCoordinates(xyz + 3 * i);
        failing += plateElementFails(e->queryNeutralType(), xyz) ? 1 : 0;
    }
    return failing;
}

int loggedCount(const std::string& log, const std::string& head)
{
    const size_t at = log.find(head);
    if (at == std::string::npos)
        return -1;
    return std::atoi(log.c_str() + at + head.size());
}

}  // namespace

class PlateCurvingTest : public CurvingFaceTest {};

// At two coarse sizes: fewer failing elements after curving than before,
// the nodes on the plate's edges and vertices keep their positions (when no
// element fails any more, every boundary mid-node still lies on the hole or
// on the plate's sides), and the face is recorded as curved.
TEST_F(PlateCurvingTest, CurvingLowersTheFailedCountAndKeepsTheBoundary)
{
    for (double size : {3.0, 2.0}) {
        SCOPED_TRACE(size);
        restart();
        IMeshFace* face = quadraticFace(qorhost::ReferenceGeometry::plateWithCircularHole(), size, 0, 0.0, 1);
        ASSERT_NE(face, nullptr);
        std::map<int, std::array<double, 3>> corners;
        for (INode* n : elementNodesOf(face))
            corners[n->queryId()] = n->queryCoordinates();

        face->setElementOrder(2);
        face->setMidNodeControls(1, kPlateJacobianLimit, 0, 0.0, 0, 0.0);
        host.meshOptions.on_queryMidnodeCurvingOption = []() { return 1; };
        host.element.on_queryJacobianFailure = [](int kind, const double* c, bool) {
            return plateElementFails(kind, c);
        };
        qorElementOrder pass;
        ASSERT_EQ(pass.modifyElementOrder(1, &face), 0);
        EXPECT_TRUE(pass.m_bFacesCurved);
        EXPECT_EQ(pass.m_zCurvedFaceSet.count(face->queryLabel()), 1u);

        const std::string log = channel1();
        const int before = loggedCount(log, "Total number of failed surface elements before curving: ");
        const int after = loggedCount(
            log, "Total number of failed surface elements after curving (this value is incorrect in XML mode): ");
        EXPECT_GT(before, 0) << log;
        EXPECT_GE(after, 0) << log;
        EXPECT_LT(after, before);
        // Elements still failing have their boundary mid-nodes straightened
        // after the count, which can only lower it.
        EXPECT_LE(countPlateFailures(face), after);
        EXPECT_EQ(log.find("FAILED"), std::string::npos) << log;

        for (INode* n : elementNodesOf(face)) {
            const auto p = n->queryCoordinates();
            const auto c = corners.find(n->queryId());
            if (c != corners.end() && dimensionOf(n) < 2) {
                EXPECT_EQ(c->second, p) << n->queryId();
            }
            if (dimensionOf(n) < 2 && after == 0) {
                const double onHole = std::abs(std::hypot(p[0] - 5.0, p[1] - 5.0) - 2.0);
                const double onSide = std::min(std::min(std::abs(p[0]), std::abs(p[0] - 10.0)),
                                               std::min(std::abs(p[1]), std::abs(p[1] - 10.0)));
                EXPECT_LT(std::min(onHole, onSide), 1e-9) << n->queryId();
            }
            EXPECT_NEAR(p[2], 0.0, 1e-12);
        }
    }
}

// No element fails: the face is curved only when one of its edges carries a
// host boundary-layer control on it.
TEST_F(PlateCurvingTest, WithoutFailuresOnlyALayerEdgeControlCurvesTheFace)
{
    for (bool layerEdge : {false, true}) {
        SCOPED_TRACE(layerEdge);
        restart();
        IMeshFace* face = quadraticFace(qorhost::ReferenceGeometry::plateWithCircularHole(), 3.0, 0, 0.0, 1);
        ASSERT_NE(face, nullptr);
        if (layerEdge) {
            const auto [edge, faceId] = qorhost::plateHoleEdgeAndFace(model);
            qorhost::installLayerEdges(host, {{{edge, faceId}, qorhost::LayerEdgeSetting{1, 2, 0.1, 1.2}}});
        }
        face->setElementOrder(2);
        face->setMidNodeControls(1, kPlateJacobianLimit, 0, 0.0, 0, 0.0);
        host.meshOptions.on_queryMidnodeCurvingOption = []() { return 1; };
        host.element.on_queryJacobianFailure = [](int, const double*, bool) { return false; };
        qorElementOrder pass;
        ASSERT_EQ(pass.modifyElementOrder(1, &face), 0);
        EXPECT_EQ(pass.m_bFacesCurved, layerEdge);
        EXPECT_EQ(CUtilMeshFace::hasBoundaryLayerEdgeControl(face), layerEdge);
    }
}
