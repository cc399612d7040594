// A chain of vertex-tree nodes from a head to a tail, each appended node a
// child of the one before, and the face edges that join the chain's
// vertices.  The queue owns its head and tail node; the nodes between them
// belong to the caller.
#ifndef CMESHVERTEXQUEUE_H
#define CMESHVERTEXQUEUE_H

#include <vector>

class IMeshEdge;
class IMeshFace;
class IMeshVertexTreeNode;

class CMeshVertexQueue {
public:
    // id: the host id of the start vertex; head: the first node, also the tail.
    CMeshVertexQueue(int id, IMeshVertexTreeNode* head);
    CMeshVertexQueue(const CMeshVertexQueue&) = delete;
    CMeshVertexQueue& operator=(const CMeshVertexQueue&) = delete;
    ~CMeshVertexQueue();

    int queryId() const { return m_iId; }
    // The node becomes a child of the tail and the new tail.
    void appendNode(IMeshVertexTreeNode* node);
    // 0 without head, else the nodes from head to tail along each node's
    // first child (the walk stops early at a node without children).
    int queryNumNodes() const;
    // Writes those nodes into out (room for queryNumNodes); their number.
    int getNodes(IMeshVertexTreeNode** out) const;
    // The edges of the face joining each chain vertex to the next and the
    // last back to the head's, one per node into out (room for
    // queryNumNodes); their number, or 0 when the chain has fewer than two
    // nodes or some step has no edge of the face.  Where several edges of
    // the face join two vertices, a preferred edge not used yet wins, else
    // the last of them.
    int getEdgesAlongChain(IMeshFace* face, IMeshEdge** out);
    // Null and an edge already listed are ignored.
    void addPreferredEdge(IMeshEdge* edge);
    int queryNumPreferredEdges() const { return static_cast<int>(m_zPreferredEdges.size()); }
    int getPreferredEdges(IMeshEdge** out) const;
    bool hasPreferredEdge(const IMeshEdge* edge) const;

private:
    int m_iId;
    IMeshVertexTreeNode* m_pzHead;
    IMeshVertexTreeNode* m_pzTail;
    std::vector<IMeshEdge*> m_zPreferredEdges;
};

#endif
