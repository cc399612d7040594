// The two maps a face keeps between loop point-cluster node numbers and the
// vertices at them while its split lines get their vertices.
#ifndef QOR_NODE_VERTEX_MAPS_H
#define QOR_NODE_VERTEX_MAPS_H

#include <unordered_map>

class IMeshVertex;

class qorNodeVertexMaps {
public:
    void setNodeVertex(int node, IMeshVertex* vertex) { m_zNodeVertex[node] = vertex; }
    IMeshVertex* queryNodeVertex(int node) const
    {
        auto it = m_zNodeVertex.find(node);
        return it != m_zNodeVertex.end() ? it->second : nullptr;
    }
    // A vertex registered under two different nodes has no single node.
    void setVertexNode(IMeshVertex* vertex, int node)
    {
        auto [it, added] = m_zVertexNode.emplace(vertex, node);
        if (!added && it->second != node)
            it->second = -1;
    }
    int queryVertexNode(IMeshVertex* vertex) const
    {
        auto it = m_zVertexNode.find(vertex);
        return it != m_zVertexNode.end() ? it->second : -1;
    }
    void clearNodeVertex() { m_zNodeVertex.clear(); }
    void clearVertexNode() { m_zVertexNode.clear(); }

private:
    std::unordered_map<int, IMeshVertex*> m_zNodeVertex;
    std::unordered_map<const IMeshVertex*, int> m_zVertexNode;
};

#endif
