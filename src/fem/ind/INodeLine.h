// An ordered column of nodes (a sweep line) with its neighbouring lines and
// an accumulated direction.
#ifndef INODELINE_H
#define INODELINE_H

class INode;

class INodeLine {
public:
    virtual ~INodeLine() = default;
    virtual int queryId() const = 0;
    virtual int queryLabel() const = 0;
    virtual int queryNumNodes() const = 0;
    virtual INode* getNode(int index) const = 0;
    virtual INode* getNextNode(const INode* node) const = 0;
    virtual INode* getPreviousNode(const INode* node) const = 0;
    virtual INode* getFirstNode() const = 0;
    virtual INode* getLastNode() const = 0;
    virtual void appendNode(INode* node) = 0;
    virtual void insertNodeBefore(const INode* before, INode* node) = 0;
    virtual int queryNumNeighbourLines() const = 0;
    virtual int getNeighbourLines(INodeLine** out) const = 0;
    virtual void addNeighbourLine(INodeLine* line) = 0;
    virtual void addToDirection(const double* vector) = 0;
    virtual void averageDirection() = 0;
    virtual void getDirection(double** direction) const = 0;
    virtual void reverseDirection() = 0;
    virtual void keepFirstNodeOnly() = 0;
    virtual void getSegmentVector(int index, double* vector) const = 0;
    // The mesh database is about to delete every node: the line drops its
    // nodes and the node-to-line entries made for them.
    virtual void forgetNodes() = 0;
};

#endif
