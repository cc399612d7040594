// Edge meshes over the reference host for the transfer and pairing tests:
// nodes placed by hand on an edge (vertex nodes and interior nodes at given
// parameters), frozen edges read from the host, the node map and the locked
// element-edge set.  Report channel 1 is captured.
#ifndef QOR_TEST_EDGE_TRANSFER_FIXTURE_H
#define QOR_TEST_EDGE_TRANSFER_FIXTURE_H

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "AElement.h"
#include "CElementEdge.h"
#include "CFeWorkSpace.h"
#include "CUtilMeshEdge.h"
#include "IElementEdge.h"
#include "IMeshEdge.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ReferenceFrozenEdges.h"
#include "ReportCaptureTestBase.h"
#include "qorNodeMap.h"
#include "MeshEdgeAdapter.h"

namespace edgetransfer {

using qorhost::ReferenceFrozenEdges;
using qorhost::ReferenceGeometry;

// Plate edges: bottom 201 from (0,0,0) to (10,0,0), top 203 from (10,10,0)
// to (0,10,0).
constexpr int kBottom = 201;
constexpr int kTop = 203;

// An edge kind that answers none of the operations: each fails with the
// library's error code 3.
struct UnbuiltEdge : qorhost::MeshEdgeAdapter {
    int queryId() const override { return 1; }
    int queryAppId() const override { return 1; }
};

class EdgeTransferTest : public ReportCaptureTestBase {
protected:
    void SetUp() override
    {
        ReportCaptureTestBase::SetUp();
        createLockedElementEdgeSet();
    }
    void TearDown() override
    {
        ReportCaptureTestBase::TearDown();
        deleteLockedElementEdgeSet();
    }

    IMeshEdge* edge(int id) { return factory().getMeshEdge(id); }
    static INode* node(int id) { return CFeWorkSpace::getInstance()->findNode(id); }

    // Two parallel straight edges of the given length: 201 along y = 0 and
    // 202 along y = 1, both from x = 0; each with `segments` facet segments.
    void useTwoLines(double length, int segments = 4)
    {
        ReferenceGeometry g;
        const int a = g.addVertex(0, 0, 0);
        const int b = g.addVertex(length, 0, 0);
        const int c = g.addVertex(0, 1, 0);
        const int d = g.addVertex(length, 1, 0);
        g.addLine(a, b, segments);
        g.addLine(c, d, segments);
        use(std::move(g));
        frozen.install(host);
    }

    // Gives the edge its vertex nodes and interior nodes at the parameters
    // (placed on the straight edge) and marks it meshed.
    static std::vector<INode*> meshAt(IMeshEdge* e, const std::vector<double>& parameters)
    {
        std::vector<INode*> nodes;
        INode* first = e->queryStartVertex()->createNode(nullptr);
        INode* last = e->queryEndVertex()->createNode(nullptr);
        first->setThirdSize(0.0);
        last->setThirdSize(1.0);
        const std::array<double, 3> p = first->queryCoordinates();
        const std::array<double, 3> q = last->queryCoordinates();
        nodes.push_back(first);
        for (double t : parameters) {
            const double xyz[3] = {p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1]), p[2] + t * (q[2] - p[2])};
            INode* n = e->createNodeOnEdge(xyz);
            n->setThirdSize(t);
            nodes.push_back(n);
        }
        nodes.push_back(last);
        e->sortNodes();
        e->setFrozenDataLoaded(true);
        return nodes;
    }

    static std::vector<INode*> chain(IMeshEdge* e)
    {
        std::vector<INode*> nodes;
        e->queryNodeChain(nodes);
        return nodes;
    }
    static std::vector<INode*> own(IMeshEdge* e)
    {
        std::vector<INode*> nodes;
        e->queryOwnNodes(nodes);
        return nodes;
    }
    static std::array<double, 3> at(const INode* n) { return n->queryCoordinates(); }
    static void expectAt(const INode* n, double x, double y)
    {
        ASSERT_NE(n, nullptr);
        EXPECT_NEAR(at(n)[0], x, 1e-9);
        EXPECT_NEAR(at(n)[1], y, 1e-9);
        EXPECT_NEAR(at(n)[2], 0.0, 1e-9);
    }

    ReferenceFrozenEdges frozen;
    NodeToNodeMap map;
};

}  // namespace edgetransfer

#endif
