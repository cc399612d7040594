// An element edge: two end nodes, an optional mid-node.
#ifndef IELEMENTEDGE_H
#define IELEMENTEDGE_H

class IElementEdge {
public:
    virtual ~IElementEdge() = default;
    virtual int queryId() const = 0;
};

#endif
