// A node of a vertex tree: it stands for one mesh vertex, knows its parent
// (a root is its own parent; a node without parent also counts as a root)
// and the children added to it, and carries a mark used to pick out one path
// of the tree.  Nodes never own their children.
#ifndef IMESHVERTEXTREENODE_H
#define IMESHVERTEXTREENODE_H

class IMeshVertex;
class IMeshVertexTreeNode;

// What visitMarkedPath hands each node of the marked path to.
class IMeshVertexTreeNodeVisitor {
public:
    virtual ~IMeshVertexTreeNodeVisitor() = default;
    virtual void visit(IMeshVertexTreeNode* node) = 0;
};

class IMeshVertexTreeNode {
public:
    virtual ~IMeshVertexTreeNode() = default;
    virtual int queryId() const = 0;
    virtual IMeshVertex* queryVertex() const = 0;
    virtual void setParent(IMeshVertexTreeNode* parent) = 0;
    virtual IMeshVertexTreeNode* queryParent() const = 0;
    // Appends the node to the children, unchecked.
    virtual void addChild(IMeshVertexTreeNode* child) = 0;
    virtual int queryNumChildren() const = 0;
    // Copies the non-null children, in the order they were added; answers
    // their number.
    virtual int getChildren(IMeshVertexTreeNode** out) const = 0;
    // 1 when the node is a child of this node or of one of its descendants,
    // else 0 (also on any failure).
    virtual int hasDescendant(const IMeshVertexTreeNode* node) const = 0;
    virtual void mark() = 0;
    virtual void unmark() = 0;
    virtual int isMarked() const = 0;
    // Mark or unmark the parent unless this node is a root; answer the parent.
    virtual IMeshVertexTreeNode* markParent() = 0;
    virtual IMeshVertexTreeNode* unmarkParent() = 0;
    // Marks this node and every ancestor up to the root.
    virtual void markPathToRoot() = 0;
    // From a marked node, visits it and then follows the first marked child,
    // child after child, until a node has no marked child.  Nothing happens
    // on an unmarked node.
    virtual void visitMarkedPath(IMeshVertexTreeNodeVisitor& visitor) = 0;
};

#endif
