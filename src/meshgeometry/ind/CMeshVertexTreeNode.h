// The vertex tree's node (see IMeshVertexTreeNode).
#ifndef CMESHVERTEXTREENODE_H
#define CMESHVERTEXTREENODE_H

#include <vector>

#include "IMeshVertexTreeNode.h"

// A node holding plain pointers to its vertex, parent and children. Destroying it deletes none of
// them, so their lifetimes are managed elsewhere, and copying is disabled.
class CMeshVertexTreeNode : public IMeshVertexTreeNode {
public:
    explicit CMeshVertexTreeNode(IMeshVertex* vertex);
    CMeshVertexTreeNode(const CMeshVertexTreeNode&) = delete;
    CMeshVertexTreeNode& operator=(const CMeshVertexTreeNode&) = delete;
    ~CMeshVertexTreeNode() override = default;

    int queryId() const override { return m_iId; }
    IMeshVertex* queryVertex() const override { return m_pzVertex; }
    void setParent(IMeshVertexTreeNode* parent) override { m_pzParent = parent; }
    IMeshVertexTreeNode* queryParent() const override { return m_pzParent; }
    void addChild(IMeshVertexTreeNode* child) override;
    // Counts null entries too, which makes it the upper bound for the array passed to getChildren.
    int queryNumChildren() const override { return static_cast<int>(m_zChildren.size()); }
    int getChildren(IMeshVertexTreeNode** out) const override;
    int hasDescendant(const IMeshVertexTreeNode* node) const override;
    void mark() override { m_iMarked = 1; }
    void unmark() override { m_iMarked = 0; }
    int isMarked() const override { return m_iMarked; }
    IMeshVertexTreeNode* markParent() override;
    IMeshVertexTreeNode* unmarkParent() override;
    void markPathToRoot() override;
    void visitMarkedPath(IMeshVertexTreeNodeVisitor& visitor) override;

private:
    // A root has either no parent or itself as parent; markParent and unmarkParent then change
    // nothing but still return the stored pointer.
    bool isRoot() const { return m_pzParent == nullptr || m_pzParent == this; }

    int m_iId = -1;
    int m_iMarked = 0;
    IMeshVertex* m_pzVertex;
    // Set only by setParent; addChild on the parent leaves it alone.
    IMeshVertexTreeNode* m_pzParent = nullptr;
    std::vector<IMeshVertexTreeNode*> m_zChildren;
};

#endif
