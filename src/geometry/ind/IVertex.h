// A geometry vertex: the library's wrapper of a host vertex.
#ifndef IVERTEX_H
#define IVERTEX_H

class IEdge;
class IFace;

class IVertex {
public:
    virtual ~IVertex() = default;
    // Workspace id and host id.
    virtual int queryId() const = 0;
    virtual int queryAppId() const = 0;
    // The host's user-visible id (asked each time).
    virtual int queryUserId() = 0;
    // The host node id of the facet point of an adjacent edge that sits on
    // the vertex (0 when none), and the vertex coordinates.
    virtual void queryNodeIdAndPoint(int* nodeId, double* xyz) = 0;
    virtual void queryCoordinates(double* xyz) = 0;
    // The edges that start or end at the vertex.
    virtual void addEdge(IEdge* edge) = 0;
    virtual int queryNumEdges() = 0;
    virtual int queryEdges(IEdge** edges) = 0;
    // The distinct faces of those edges.
    virtual int queryNumFaces() = 0;
    virtual int queryFaces(IFace** faces) = 0;
};

#endif
