/*
 * Implements a tree node that records its children and its parent as two separate links. Adding a
 * child does not set the child's parent, so whoever builds the tree must make both calls, as
 * CMeshVertexQueue::appendNode does. Marking climbs through the parent links, while
 * visitMarkedPath descends through the child lists, so a path marked from a leaf can be replayed
 * from the root only if both links agree.
 */
#include "CMeshVertexTreeNode.h"

#include <cstddef>
#include <new>

#include "qor_error.h"

CMeshVertexTreeNode::CMeshVertexTreeNode(IMeshVertex* vertex) : m_pzVertex(vertex) { m_zChildren.reserve(100); }

void CMeshVertexTreeNode::addChild(IMeshVertexTreeNode* child) { m_zChildren.push_back(child); }

// Null entries are skipped but queryNumChildren counts them, so size out by that count and trust
// only the returned number: children A, null, B write A, B and return 2.
int CMeshVertexTreeNode::getChildren(IMeshVertexTreeNode** out) const
{
    int n = 0;
    for (IMeshVertexTreeNode* child : m_zChildren)
        if (child)
            out[n++] = child;
    return n;
}

// Depth first, children in order, on an explicit stack so that a long chain
// does not nest calls.
int CMeshVertexTreeNode::hasDescendant(const IMeshVertexTreeNode* node) const
{
    if (!node)
        return 0;
    try {
        // The start node is only expanded, not compared, so a node is not its own descendant. No
        // visited set is kept, so the child links must be free of cycles.
        std::vector<const IMeshVertexTreeNode*> pending(1, this);
        std::vector<IMeshVertexTreeNode*> children;
        while (!pending.empty()) {
            const IMeshVertexTreeNode* current = pending.back();
            pending.pop_back();
            children.resize(static_cast<size_t>(current->queryNumChildren()));
            children.resize(static_cast<size_t>(current->getChildren(children.data())));
            for (IMeshVertexTreeNode* child : children)
                if (child == node)
                    return 1;
            // Last child pushed first, so the first child is searched first.
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                pending.push_back(*it);
        }
    } catch (...) {
        // Running out of memory gives the same answer as not found.
        return 0;
    }
    return 0;
}

IMeshVertexTreeNode* CMeshVertexTreeNode::markParent()
{
    if (!isRoot())
        m_pzParent->mark();
    return m_pzParent;
}

IMeshVertexTreeNode* CMeshVertexTreeNode::unmarkParent()
{
    if (!isRoot())
        m_pzParent->unmark();
    return m_pzParent;
}

void CMeshVertexTreeNode::markPathToRoot()
{
    IMeshVertexTreeNode* node = this;
    node->mark();
    // A node that is its own parent counts as a root, and without that test the climb would not
    // end.
    for (IMeshVertexTreeNode* parent = node->queryParent(); parent && parent != node; parent = node->queryParent()) {
        node = parent;
        node->mark();
    }
}

void CMeshVertexTreeNode::visitMarkedPath(IMeshVertexTreeNodeVisitor& visitor)
{
    try {
        std::vector<IMeshVertexTreeNode*> children;
        IMeshVertexTreeNode* node = this;
        while (node && node->isMarked()) {
            visitor.visit(node);
            // Children are read after the visit, so the visitor must leave the node alive, and
            // children it adds are considered.
            children.resize(static_cast<size_t>(node->queryNumChildren()));
            children.resize(static_cast<size_t>(node->getChildren(children.data())));
            IMeshVertexTreeNode* next = nullptr;
            // The first marked child wins; further marked branches are not visited.
            for (IMeshVertexTreeNode* child : children)
                if (child->isMarked()) {
                    next = child;
                    break;
                }
            node = next;
        }
    } catch (const std::bad_alloc&) {
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    }
}
