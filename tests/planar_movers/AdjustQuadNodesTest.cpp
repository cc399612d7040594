// Lengthening of short quad edges towards the host's target minimum element
// length.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "MeshGeometryTestBase.h"
#include "qorAdjustQuadNodes.h"

namespace {

class AdjustQuadNodesTest : public ReferenceHostTestBase {
protected:
    // 3 x 3 nodes of unit squares; node 5 (interior) is free and starts at
    // (x, 1).
    void grid(double x)
    {
        int id = 1;
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i, ++id) {
                const double p[3] = {id == 5 ? x : double(i), double(j), 0.0};
                nodes[id] = std::make_unique<nodesmooth>(id, id == 5 ? 0 : 1, p);
            }
        const int quads[4][4] = {{1, 2, 5, 4}, {2, 3, 6, 5}, {4, 5, 8, 7}, {5, 6, 9, 8}};
        for (int e = 0; e < 4; ++e) {
            ElementRecord record{e + 1, 4, {quads[e][0], quads[e][1], quads[e][2], quads[e][3]}};
            elements[e + 1] = record;
            for (int n : quads[e])
                nodes[n]->addElement(e + 1);
        }
    }
    void target(double length)
    {
        host.meshOptions.on_queryTargetMELQuadMeshing = [] { return 1; };
        host.meshOptions.on_queryTargetMELForQuadMeshing = [length] { return length; };
    }
    double x5()
    {
        double p[3];
        nodes[5]->getPosition(p);
        EXPECT_EQ(p[1], 1.0);
        return p[0];
    }
    int adjust()
    {
        const int ids[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
        return adjustQuadNodesToTargetMel(nullptr, nullptr, nodes, elements, 9, ids);
    }

    SmoothNodeMap nodes;
    SmoothElementMap elements;
};

}  // namespace

TEST_F(AdjustQuadNodesTest, ShortEdgeIsLengthenedAndFixedNodesStay)
{
    grid(1.6);
    target(0.6);  // 0.63 against the 0.4 edge to node 6
    EXPECT_EQ(adjust(), 0);
    const double x = x5();
    EXPECT_LT(x, 1.6);
    EXPECT_GT(x, 1.0);
    double p[3];
    nodes[6]->getPosition(p);
    EXPECT_EQ(p[0], 2.0);
    // The edge to node 6 is two (one per quad) of eight terms; both move
    // from 1.6 to 2 - 0.63.
    EXPECT_NEAR(x, 1.6 + 2.0 * (1.37 - 1.6) / 8.0, 1e-12);
}

TEST_F(AdjustQuadNodesTest, NothingMovesWithoutAShortEdgeOrATarget)
{
    grid(1.1);
    target(0.5);
    adjust();
    EXPECT_EQ(x5(), 1.1);

    // No target and no global size: nothing moves.
    grid(1.9);
    host.meshOptions.on_queryTargetMELQuadMeshing = [] { return 0; };
    adjust();
    EXPECT_EQ(x5(), 1.9);

    // No target: the global maximum element size stands in.
    host.meshOptions.on_queryMaxElementSize = [] { return 0.6; };
    adjust();
    EXPECT_LT(x5(), 1.9);
}
