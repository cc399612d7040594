// A node at a soft point.  queryId is the soft-point id; the node itself is
// reached by dynamic_cast to INode (the two ids differ, so the interface is
// not itself a node).
#ifndef ISOFTPOINT_H
#define ISOFTPOINT_H

class IMeshVertex;

class ISoftPoint {
public:
    virtual ~ISoftPoint() = default;
    virtual int queryId() const = 0;
    // Stores the parent only while none is stored.
    virtual void setParent(ISoftPoint* parent) = 0;
    virtual ISoftPoint* queryParent() const = 0;
    virtual bool isOwnParent() const = 0;
    // Stores up to two values; answers the count before the call.
    virtual int pushValue(int value) = 0;
    virtual int queryValues(int* values) const = 0;
    virtual int clearValues() = 0;
    // A negative vertex id is the workspace id of a mesh vertex.
    virtual int queryVertexId() const = 0;
    virtual void setVertexId(int id) = 0;
    virtual void setKind(int kind) = 0;
    virtual int queryKind() const = 0;
    virtual void setEdgeId(int id) = 0;
    virtual int queryEdgeId() const = 0;
    virtual IMeshVertex* queryMeshVertex() const = 0;
    virtual void setAttachedObject(void* object) = 0;
    virtual void* queryAttachedObject() const = 0;
    virtual double querySize() const = 0;
    virtual void setSize(double size) = 0;
    // A length kept with the soft point (the extent of the bounding volume
    // that placed it); 0 until one is set.
    virtual void setExtent(double length) = 0;
    virtual double queryExtent() const = 0;
};

#endif
