// Shared steps of the element-edge splitting and plumping.
#ifndef QOR_CUTILELEMENTEDGESPLITSUPPORT_H
#define QOR_CUTILELEMENTEDGESPLITSUPPORT_H

#include <array>
#include <cstddef>
#include <vector>

class CElementEdge;
class IElement;
class IElementEdge;
class IMeshEdge;
class IMeshFace;
class IMeshGeometry;
class INode;

namespace qorSplit {

// The free element edges that one split locks for its duration, so that
// deleting the old elements does not release them before the new elements
// use them.  Without a locked set the split makes one and deletes it again;
// edges locked before the split are left as they are.
class TransientLocks {
public:
    TransientLocks() = default;
    TransientLocks(const TransientLocks&) = delete;
    TransientLocks& operator=(const TransientLocks&) = delete;
    ~TransientLocks() { unlock(); }

    // Locks each element edge of the element, except the given one, that
    // has exactly one element.
    void lockFreeNeighbours(IElement* element, const IElementEdge* except);
    // Takes this split's locks away again (deletes a set it made).
    void unlock();

private:
    void lock(IElementEdge* edge);

    std::vector<IElementEdge*> m_zExisting;
    std::vector<IElementEdge*> m_zCreated;
    bool m_bCreatedSet = false;
};

// The mesh face owning the element, or null.
IMeshFace* faceOf(const IElement* element);
// The mesh face, respectively mesh edge, the node lies on, or null.
IMeshFace* faceOfNode(const INode* node);
IMeshEdge* edgeOfNode(const INode* node);
// Re-sorts the node list of a closed mesh edge the node lies on.
void resortClosedEdgeOf(const INode* node);
CElementEdge* asElementEdge(IElementEdge* edge);
// A new triangle: on the owner face (flag as its register-edges flag),
// through the owner's creation, or through the element factory.
IElement* createTriangle(IMeshGeometry* owner, INode* a, INode* b, INode* c, bool flag);
// The triangles corners[i] on owners[i], appended to created; when one
// cannot be made (a logic error) or its creation fails, the ones made by
// this call go again and the failure passes on.
void createTriangles(IMeshGeometry* const* owners, const std::array<INode*, 3>* corners, size_t count, bool flag,
                     std::vector<IElement*>& created);
// Releases and deletes the elements; empties the list.
void discardElements(std::vector<IElement*>& elements);
// Takes an old element out of its face and the mesh and deletes it; on a
// failed release the element stays filed and the release's answer returns.
int removeOldElement(IElement* element);
// A mid-node made for a split that did not happen goes again (unless
// elements use it); one the edge had before stays the edge's mid-node.
void discardMidNode(IElementEdge* edge, INode* midNode, bool createdHere);

}  // namespace qorSplit

#endif
