// Edge node tests: the unit square of the reference host, with helpers
// that put nodes on its vertices and edges.
#ifndef EDGE_NODES_FIXTURE_H
#define EDGE_NODES_FIXTURE_H

#include <array>
#include <vector>

#include "CFemFactory.h"
#include "CMeshEdge.h"
#include "CUtilMeshEdge.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "MeshGeometryTestBase.h"

class EdgeNodesTest : public MeshGeometryTestBase {
protected:
    void SetUp() override
    {
        MeshGeometryTestBase::SetUp();
        use(qorhost::ReferenceGeometry::unitSquare());
    }

    CMeshEdge* edge(size_t index) { return dynamic_cast<CMeshEdge*>(factory().getMeshEdge(model.edges()[index].id)); }
    int edgeId(size_t index) const { return model.edges()[index].id; }

    // The point at parameter t of the edge's straight line.
    std::array<double, 3> pointOn(CMeshEdge* e, double t)
    {
        double a[3] = {0, 0, 0};
        double b[3] = {0, 0, 0};
        e->queryStartVertex()->queryCoordinates(a);
        e->queryEndVertex()->queryCoordinates(b);
        return {a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]), a[2] + t * (b[2] - a[2])};
    }

    // An interior node of the edge at parameter t (kept in the node's third
    // size, as edge meshing keeps it).
    INode* nodeAt(CMeshEdge* e, double t)
    {
        const std::array<double, 3> p = pointOn(e, t);
        INode* node = e->createNodeOnEdge(p.data());
        if (node)
            node->setThirdSize(t);
        return node;
    }

    static INode* vertexNode(IMeshVertex* vertex) { return vertex->createNode(nullptr); }

    // Nodes at both vertices and at the given parameters; the chain the edge
    // should answer.
    std::vector<INode*> meshLine(CMeshEdge* e, const std::vector<double>& parameters)
    {
        std::vector<INode*> chain{vertexNode(e->queryStartVertex())};
        for (double t : parameters)
            chain.push_back(nodeAt(e, t));
        chain.push_back(vertexNode(e->queryEndVertex()));
        return chain;
    }

    static std::vector<INode*> chainOf(IMeshEdge* e)
    {
        std::vector<INode*> out(static_cast<size_t>(e->queryNumChainNodes()) + 1, nullptr);
        out.resize(static_cast<size_t>(e->getNodeChain(out.data())));
        std::vector<INode*> viaVector;
        e->queryNodeChain(viaVector);
        EXPECT_EQ(viaVector, out);
        return out;
    }

    static std::vector<INode*> ownNodesOf(CMeshEdge* e) { return {e->getNodeList()->begin(), e->getNodeList()->end()}; }
};

#endif
