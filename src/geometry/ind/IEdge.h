// A geometry edge: the library's wrapper of a host edge.
#ifndef IEDGE_H
#define IEDGE_H

class IEdge {
public:
    virtual ~IEdge() = default;
    virtual int queryId() const = 0;
    virtual int queryAppId() const = 0;
};

#endif
