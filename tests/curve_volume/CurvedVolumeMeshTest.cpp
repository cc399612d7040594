// The curved-volume entry: which faces are curved first, whether the volume
// is curved whole or patch by patch, the repair, and an abort on the way.
#include "CurveVolumeFixture.h"

#include <string>

#include "CFeWorkSpace.h"

namespace curve_volume_test {
namespace {

class CurvedVolumeMeshTest : public CurveVolumeTest {
protected:
    // A boundary mid-node of the lattice's bottom pulled 0.05 below it: the
    // free nodes follow when the volume is curved as a whole.
    INode* pullBottomMidNode(Lattice& l)
    {
        INode* mid = l.midOf(l.corner(1, 1, 0), l.corner(2, 1, 0));
        EXPECT_NE(mid, nullptr);
        if (mid != nullptr) {
            const P3 p = at(mid);
            mid->setCoordinates(p[0], p[1], p[2] - 0.05);
        }
        return mid;
    }
    static std::vector<P3> positionsOf(const std::vector<INode*>& nodes)
    {
        std::vector<P3> out;
        for (INode* n : nodes)
            out.push_back(at(n));
        return out;
    }
    static std::vector<INode*> nodesOf(const Lattice& l)
    {
        std::vector<INode*> nodes(l.corners);
        for (const auto& entry : l.mids)
            nodes.push_back(entry.second);
        return nodes;
    }
    // A six-node triangle in the face's own lists whose nodes have no
    // (u, v): curving the face reports its first corner.
    INode* triangleWithoutParameters()
    {
        IMeshGeometry* g = faceGeometry();
        INode* n[6] = {nodeAt({0.1, 0.1, 0}, g),  nodeAt({0.2, 0.1, 0}, g), nodeAt({0.3, 0.1, 0}, g),
                       nodeAt({0.2, 0.15, 0}, g), nodeAt({0.1, 0.2, 0}, g), nodeAt({0.1, 0.15, 0}, g)};
        INode* corners[3] = {n[0], n[2], n[4]};
        IElement* triangle = fem->createTria(corners);
        EXPECT_NE(triangle, nullptr);
        triangle->setOrder(2);
        triangle->setNodes(6, n);
        for (INode* node : n)
            g->getNodeList()->push_back(node);
        g->getElementList()->push_back(triangle);
        return n[0];
    }
};

// Hex-sweep meshing below 10000 elements curves the volume whole (the
// interior follows the pulled boundary mid-node); other meshing modes, or
// 10000 elements and more, curve it patch by patch, and with no failing
// element there is no patch: nothing moves.  Linear tetrahedra pad the list
// to the element count.
TEST_F(CurvedVolumeMeshTest, HexSweepBelowTenThousandElementsCurvesTheVolumeWhole)
{
    struct Case {
        const char* name;
        int mode;
        size_t elements;
        bool whole;
    };
    const Case cases[] = {{"hex sweep, lattice only", 5, 48, true},
                          {"tetrahedral meshing", 4, 48, false},
                          {"hex sweep, 9999 elements", 5, 9999, true},
                          {"hex sweep, 10000 elements", 5, 10000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        linearAbout = c.elements > 48;
        Lattice l = lattice(2, 2, 2);
        ASSERT_EQ(l.tets.size(), 48u);
        INode* pulled = pullBottomMidNode(l);
        ASSERT_NE(pulled, nullptr);
        std::vector<IElement*> list = l.tets;
        if (c.elements > list.size()) {
            INode* pad[4] = {nodeAt({1.8, 2.6, 3.6}, volumeGeometry()), nodeAt({1.9, 2.6, 3.6}, volumeGeometry()),
                             nodeAt({1.8, 2.7, 3.6}, volumeGeometry()), nodeAt({1.8, 2.6, 3.7}, volumeGeometry())};
            while (list.size() < c.elements)
                list.push_back(fem->createTetra(pad));
            ASSERT_NE(list.back(), nullptr);
        }
        setMeshingMode(c.mode);
        const std::vector<INode*> nodes = nodesOf(l);
        const std::vector<P3> before = positionsOf(nodes);
        const P3 centre = at(l.corner(1, 1, 1));

        qorElementOrder order;
        checkOn(order, true);
        EXPECT_EQ(errorCodeOf([&] { order.generateCurvedParabolicVolumeMesh(volume, list, 0); }), 0);
        EXPECT_TRUE(order.m_bVolumeCurved);
        EXPECT_EQ(at(pulled), before[static_cast<size_t>(std::find(nodes.begin(), nodes.end(), pulled) -
                                                          nodes.begin())]);
        if (c.whole) {
            // The centre moves down with the boundary, and only
            // volume-owned nodes move.
            EXPECT_LT(at(l.corner(1, 1, 1))[2], centre[2] - 1e-6);
            for (size_t i = 0; i < nodes.size(); ++i)
                if (nodes[i]->queryGeometry() != volumeGeometry())
                    EXPECT_EQ(at(nodes[i]), before[i]);
        } else {
            EXPECT_EQ(positionsOf(nodes), before);
        }
    }
}

// The faces the patches touch are curved first only when the face pass
// curved none and the Jacobian check is off.
TEST_F(CurvedVolumeMeshTest, FacesAtThePatchesAreCurvedOnceWithTheCheckOff)
{
    struct Case {
        const char* name;
        bool failing;
        bool facesCurved;
        int checkOff;
        bool faceCurved;
    };
    const Case cases[] = {{"check off", true, false, 1, true},
                          {"faces already curved", true, true, 1, false},
                          {"check on", true, false, 0, false},
                          {"nothing fails", false, false, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        failingCentroids.clear();
        setMeshingMode(4);
        Lattice l = lattice(2, 1, 1);
        INode* reported = triangleWithoutParameters();
        if (c.failing)
            failingCentroids.push_back(l.centroidOf(3));
        qorElementOrder order;
        checkOn(order, c.checkOff == 0);
        order.m_bFacesCurved = c.facesCurved;
        EXPECT_EQ(errorCodeOf([&] { order.generateCurvedParabolicVolumeMesh(volume, l.tets, c.checkOff); }), 0);
        EXPECT_TRUE(order.m_bVolumeCurved);
        const std::string message = "FAILED: CurveSurfaceMeshGlobal -  node " + std::to_string(reported->queryId()) +
                                    " (u,v) not found  Face ID : " + std::to_string(face->queryLabel()) + "\n";
        EXPECT_EQ(channel1().find(message) != std::string::npos, c.faceCurved) << channel1();
    }
}

// With the check off the repair follows the curving and records what still
// fails; with the check on it does not run.
TEST_F(CurvedVolumeMeshTest, TheRepairFollowsOnlyWithTheCheckOff)
{
    for (const int checkOff : {1, 0}) {
        SCOPED_TRACE(checkOff);
        restart();
        poisoned.clear();
        poisonHits.clear();
        setMeshingMode(4);
        Lattice l = lattice(2, 2, 2);
        INode* centre = l.corner(1, 1, 1);
        const P3 home = at(centre);
        const P3 bad = offset(home, {0.03, 0.02, -0.01});
        centre->setCoordinates(bad.data());
        poison(bad);
        poison(home);
        qorElementOrder order;
        checkOn(order, checkOff == 0);
        order.m_bFacesCurved = true;
        EXPECT_EQ(errorCodeOf([&] { order.generateCurvedParabolicVolumeMesh(volume, l.tets, checkOff); }), 0);
        EXPECT_EQ(at(centre), bad);
        EXPECT_EQ(poisonHits[1], checkOff == 1 ? 1 : 0);
        EXPECT_EQ(order.m_vFailedElements.size(), checkOff == 1 ? l.around(centre).size() : 0u);
    }
}

// An abort while the patches are curved is passed on; the mesh database and
// its elements stay.
TEST_F(CurvedVolumeMeshTest, AnAbortPassesOnAndKeepsTheMeshDatabase)
{
    setMeshingMode(4);
    Lattice l = lattice(2, 1, 1);
    failingCentroids.push_back(l.centroidOf(3));
    const int elements = CFeWorkSpace::getInstance()->queryElementCount();
    host.debug.abortRequested = true;
    qorElementOrder order;
    checkOn(order, true);
    EXPECT_EQ(errorCodeOf([&] { order.generateCurvedParabolicVolumeMesh(volume, l.tets, 0); }),
              QOR_GENERAL_PROCESS_ABORTED);
    EXPECT_FALSE(order.m_bVolumeCurved);
    ASSERT_TRUE(CFeWorkSpace::hasInstance());
    EXPECT_EQ(CFeWorkSpace::getInstance()->queryElementCount(), elements);
    EXPECT_EQ(l.tets.front()->queryNumNodes(), 10);
    const std::string text = channel1();
    EXPECT_NE(text.find("qorElementOrder::generateCurvedParabolicVolumeMesh - User Abort \n"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("catching an error"), std::string::npos);
}

}  // namespace
}  // namespace curve_volume_test
