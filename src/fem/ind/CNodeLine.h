// Node lines and the process-wide registry from a node to the line that
// begins with it.  Destroying any node line clears the whole registry: the
// lines of one sweep are made and destroyed together.
#ifndef CNODELINE_H
#define CNODELINE_H

#include <vector>

#include "INodeLine.h"
#include "SM_alloc.h"

class CNodeLine : public INodeLine {
public:
    explicit CNodeLine(int id);
    ~CNodeLine() override;
    CNodeLine(const CNodeLine&) = delete;
    CNodeLine& operator=(const CNodeLine&) = delete;

    int queryId() const override { return m_iId; }
    int queryLabel() const override { return queryId(); }
    int queryNumNodes() const override { return static_cast<int>(m_zNodes.size()); }
    INode* getNode(int index) const override;
    INode* getNextNode(const INode* node) const override;
    INode* getPreviousNode(const INode* node) const override;
    INode* getFirstNode() const override;
    INode* getLastNode() const override;
    void appendNode(INode* node) override;
    void insertNodeBefore(const INode* before, INode* node) override;
    int queryNumNeighbourLines() const override { return static_cast<int>(m_zNeighbours.size()); }
    int getNeighbourLines(INodeLine** out) const override;
    void addNeighbourLine(INodeLine* line) override { m_zNeighbours.push_back(line); }
    void addToDirection(const double* vector) override;
    void averageDirection() override;
    void getDirection(double** direction) const override { *direction = m_pdDirection; }
    void reverseDirection() override;
    void keepFirstNodeOnly() override;
    void getSegmentVector(int index, double* vector) const override;
    void forgetNodes() override;

private:
    int m_iId;
    std::vector<INode*, TYX::Memory::SMAlloc<INode*>> m_zNodes;
    std::vector<INodeLine*, TYX::Memory::SMAlloc<INodeLine*>> m_zNeighbours;
    double* m_pdDirection = nullptr;
};

// The line that registered the node (the line it begins), or null.
INodeLine* findNodeLineOfNode(INode* node);
// Enters node -> line unless either is null or the node has an entry.
void registerNodeLineNode(INode* node, INodeLine* line);
// Forgets the line registered under the node's id (a node about to go, or
// one whose line is given up).
void unregisterNodeLineNode(INode* node);
// Empties the node -> line registry (its entries are keyed by node ids,
// which are handed out again once the nodes are gone).
void clearNodeLineRegistry();

#endif
