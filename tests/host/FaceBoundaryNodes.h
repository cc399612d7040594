// Boundary nodes of a reference face as edge meshing leaves them (a node on
// every vertex, the edge's interior facet points as its interior nodes),
// and the node-id maps a planar generator's set-up hands to the face.
#ifndef QOR_FACE_BOUNDARY_NODES_H
#define QOR_FACE_BOUNDARY_NODES_H

#include <algorithm>
#include <map>
#include <vector>

#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ReferenceGeometry.h"
#include "qorLoopTraversal.h"

namespace qorhost {

// Nodes on the vertices and edges of every loop of the face.
inline void placeBoundaryNodes(IMeshFace* face, const ReferenceGeometry& model)
{
    std::vector<IMeshLoop*> loops(static_cast<size_t>(face->queryNumLoops()), nullptr);
    loops.resize(static_cast<size_t>(face->getLoops(loops.data())));
    for (IMeshLoop* loop : loops) {
        std::vector<IMeshEdge*> edges(static_cast<size_t>(loop->queryNumEdges()), nullptr);
        edges.resize(static_cast<size_t>(loop->getEdges(edges.data())));
        for (IMeshEdge* edge : edges) {
            // An edge is meshed once; its vertices may have nodes from the
            // edges before it.
            if (edge->queryNumOwnNodes() > 0)
                continue;
            const auto& points = model.edge(edge->queryAppId())->points;
            for (IMeshVertex* vertex : {edge->queryStartVertex(), edge->queryEndVertex()})
                if (vertex->queryNode() == nullptr) {
                    const ReferenceGeometry::Vertex* v = model.vertex(vertex->queryAppId());
                    vertex->createNode(v->p.data());
                }
            for (size_t k = 1; k + 1 < points.size(); ++k)
                edge->createNodeOnEdge(points[k].data());
            // A slave that copies its master's nodes ends at the clone nodes
            // of its vertices.
            if (edge->isNodeCopySlave())
                for (IMeshVertex* vertex : {edge->queryStartVertex(), edge->queryEndVertex()})
                    vertex->createCloneNode();
        }
    }
}

// A loop's nodes in order, as the weld rows and size lines walk them.
inline std::vector<INode*> loopNodes(IMeshLoop* loop)
{
    std::vector<INode*> nodes(static_cast<size_t>(countLoopNodes(loop, false)), nullptr);
    nodes.resize(static_cast<size_t>(getLoopNodesFiltered(loop, nodes.data())));
    return nodes;
}

// An edge's nodes from its start vertex to its end vertex.
inline std::vector<INode*> edgeNodes(IMeshEdge* edge)
{
    std::vector<INode*> nodes(static_cast<size_t>(edge->queryNumChainNodes()), nullptr);
    nodes.resize(static_cast<size_t>(edge->getNodeChain(nodes.data())));
    return nodes;
}

// Node id -> one plus the node's position over the face's loops in order.
inline std::map<int, int> generatorNodeMap(IMeshFace* face)
{
    std::map<int, int> map;
    std::vector<IMeshLoop*> loops(static_cast<size_t>(face->queryNumLoops()), nullptr);
    loops.resize(static_cast<size_t>(face->getLoops(loops.data())));
    int position = 0;
    for (IMeshLoop* loop : loops)
        for (INode* node : loopNodes(loop))
            map.emplace(node->queryId(), ++position);
    return map;
}

// The nodes' values in the map, -1 for a node without one.
inline std::vector<int> mapped(const std::map<int, int>& map, const std::vector<INode*>& nodes)
{
    std::vector<int> out;
    for (INode* node : nodes) {
        const auto found = map.find(node->queryId());
        out.push_back(found != map.end() ? found->second : -1);
    }
    return out;
}

}  // namespace qorhost

#endif
