// Mesh-geometry owners and a small triangle element for the node, element
// edge and element face tests.
#ifndef MESH_TOPOLOGY_DOUBLES_H
#define MESH_TOPOLOGY_DOUBLES_H

#include <algorithm>
#include <vector>

#include "AElement.h"
#include "CElementEdge.h"
#include "CElementFace.h"
#include "CFeWorkSpace.h"
#include "CNode.h"
#include "IElementVisitor.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshVertex.h"
#include "qorElementTypes.h"
#include "MeshGeometryAdapter.h"
#include "MeshFaceAdapter.h"
#include "MeshVertexAdapter.h"

namespace topo_test {

// An owner that keeps node and element lists as the mesh entities do.
template <class Primary>
struct Owner : Primary, qorhost::MeshGeometryAdapter {
    // The id doubles as the application id, so an owner made with id 5 answers 5 to both queries.
    Owner(int id, int dimension) : m_iId(id), m_iDimension(dimension) {}
    int queryId() const override { return m_iId; }
    int queryAppId() const override { return m_iId; }
    int queryDimension() const override { return m_iDimension; }
    // Drops the pointer from the list without deleting the node or touching the workspace. It
    // answers 0 even when the node was not listed, so a repeated call does no harm.
    int removeNode(INode* node) override
    {
        nodes.erase(std::remove(nodes.begin(), nodes.end(), node), nodes.end());
        return 0;
    }
    int removeElement(IElement* element) override
    {
        elements.erase(std::remove(elements.begin(), elements.end(), element), elements.end());
        return 0;
    }
    // Removes the node from the workspace by its id and does not edit the list here itself. Null
    // or a missing workspace gives 1; hasInstance is asked first because getInstance would create
    // a workspace just to remove something from it.
    int deleteNode(INode* node) override
    {
        if (!node || !CFeWorkSpace::hasInstance())
            return 1;
        CFeWorkSpace::getInstance()->removeNode(node->queryId());
        return 0;
    }
    // Follows the rules of deleteNode: 1 for null or without a workspace, otherwise removal by id
    // and 0.
    int deleteElement(IElement* element) override
    {
        if (!element || !CFeWorkSpace::hasInstance())
            return 1;
        CFeWorkSpace::getInstance()->removeElement(element->queryId());
        return 0;
    }
    // Both steps are needed, since setGeometry records the owner in the node but does not add the
    // node to this list. A second call for the same node could list it twice, as nothing here
    // looks for duplicates.
    void own(INode* node)
    {
        node->setGeometry(this);
        nodes.push_back(node);
    }
    int m_iId;
    int m_iDimension;
    // The lists hold plain pointers and free nothing when the owner is destroyed.
    std::vector<INode*> nodes;
    std::vector<IElement*> elements;
};

struct FaceOwner : Owner<qorhost::MeshFaceAdapter> {
    explicit FaceOwner(int id) : Owner<qorhost::MeshFaceAdapter>(id, 2) {}
};
// Dimension 0 is what places a node owned by this class on geometry below dimension 2; a
// FaceOwner, with dimension 2, does not.
struct VertexOwner : Owner<qorhost::MeshVertexAdapter> {
    explicit VertexOwner(int id) : Owner<qorhost::MeshVertexAdapter>(id, 0) {}
    int queryDisplayId() const override { return m_iId; }
};

// A linear triangle with its one element face.
struct TestTria : AElement {
    TestTria(int id, INode* const* nodes) : AElement(id, QOR_TRIA, 1, nodes) {}
    // A linear triangle has corner nodes only, so its whole node list is the key node list.
    std::vector<INode*> queryKeyNodeVector() const override { return {m_zNodes.begin(), m_zNodes.end()}; }
    int queryNumElementFaces() const override { return m_pzFace ? 1 : 0; }
    // The slot is written even when there is no face, so out needs room for one entry and receives
    // null together with the answer 0.
    int queryElementFaces(IElementFace** out) const override
    {
        out[0] = m_pzFace;
        return m_pzFace ? 1 : 0;
    }
    int queryDimension() const override { return 2; }
    void accept(IElementVisitor* visitor) override { visitor->visitShell(this); }
    // Reads faces[0] only and links both ways: the element keeps the face and the face lists the
    // element. An earlier face is not told, so call detachFromElementFaces before giving another
    // one.
    void setElementFaces(IElementFace* const* faces) override
    {
        m_pzFace = faces[0];
        if (m_pzFace)
            m_pzFace->addElement(this);
    }
    // Clears the element's side of the link only, without calling back into the face. A face other
    // than the stored one changes nothing.
    void forgetElementFace(IElementFace* face) override
    {
        if (face == m_pzFace)
            m_pzFace = nullptr;
    }
    // Undoes the link from the element's side: the face drops the element first, while the pointer
    // is still there to reach it, and then the pointer is cleared. A second call finds null and
    // does nothing.
    void detachFromElementFaces() override
    {
        if (m_pzFace)
            m_pzFace->removeElement(this);
        m_pzFace = nullptr;
    }
    IElementFace* m_pzFace = nullptr;
};

inline const double* origin3()
{
    static const double o[3] = {0.0, 0.0, 0.0};
    return o;
}

// Makes the node in the z = 0 plane and files it in the workspace, so tests can look it up by id.
// Nodes made with an id alone all lie at the origin.
inline CNode* makeNode(int id, double x = 0.0, double y = 0.0)
{
    const double p[3] = {x, y, 0.0};
    auto* n = new CNode(id, p);
    CFeWorkSpace::getInstance()->addNode(n);
    return n;
}

// The element edge between two nodes, made and filed when there is none.
inline IElementEdge* edgeBetween(INode* a, INode* b)
{
    if (IElementEdge* e = getElementEdgeBetweenNodes(a, b))
        return e;
    CFeWorkSpace* db = CFeWorkSpace::getInstance();
    // The id comes from the workspace's own counter, so it fits in with the edges already filed.
    // The null last argument means the edge has no mid node.
    auto* e = new CElementEdge(db->queryNextElementEdgeId(), a, b, nullptr);
    db->addElementEdge(e);
    return e;
}

// A triangle with its face and edges, filed as the element factory would.
inline TestTria* makeTria(int id, INode* a, INode* b, INode* c)
{
    CFeWorkSpace* db = CFeWorkSpace::getInstance();
    // The edges run around the triangle as a-b, b-c, c-a. Because edgeBetween returns an existing
    // edge, two triangles with two nodes in common share one edge object.
    IElementEdge* edges[3] = {edgeBetween(a, b), edgeBetween(b, c), edgeBetween(c, a)};
    IElementFace* face = new CElementFace(db->queryNextElementFaceId(), 3, edges);
    db->addElementFace(face);
    INode* nodes[3] = {a, b, c};
    auto* t = new TestTria(id, nodes);
    t->setElementFaces(&face);
    db->addElement(t);
    return t;
}

}  // namespace topo_test

#endif
