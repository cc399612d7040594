// A geometry vertex: the library's wrapper of a host vertex.
#ifndef IVERTEX_H
#define IVERTEX_H

class IVertex {
public:
    virtual ~IVertex() = default;
    virtual int queryId() const = 0;
    virtual int queryAppId() const = 0;
};

#endif
