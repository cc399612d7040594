// A node at a soft point.  queryId is the soft-point id; the node itself is
// reached by dynamic_cast to INode.
#ifndef ISOFTPOINT_H
#define ISOFTPOINT_H

class ISoftPoint {
public:
    virtual ~ISoftPoint() = default;
    virtual int queryId() const = 0;
};

#endif
