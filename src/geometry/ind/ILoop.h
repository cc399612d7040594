// One boundary loop of a face: an ordered cycle of edges with a sense (+1
// or -1) per edge.  Loops have no ids and are not filed in the workspaces.
#ifndef ILOOP_H
#define ILOOP_H

class IEdge;
class ILoopFamily;

class ILoop {
public:
    virtual ~ILoop() = default;
    // Entries of the edge array, null entries included.
    virtual int queryNumEdges() = 0;
    // The non-null edges and their senses; answers the count.
    virtual int queryEdgesAndSenses(IEdge** edges, int* senses) = 0;
    // The non-null edges in loop order; answers the count.
    virtual int queryEdges(IEdge** edges) = 0;
    virtual ILoopFamily* queryLoopFamily() = 0;
    virtual void setLoopFamily(ILoopFamily* family) = 0;
    // The last edge ends where the first begins.
    virtual bool isClosed() = 0;
    // Consecutive edges meet.
    virtual bool isValid() = 0;
    virtual IEdge* queryFirstEdge() = 0;
    virtual IEdge* queryLastEdge() = 0;
    // The sense of the edge's first occurrence; 0 when not in the loop.
    virtual int querySense(IEdge* edge) = 0;
    virtual bool isMarked() = 0;
    virtual void setMarked(bool marked) = 0;
    virtual void setOwner(void* owner) = 0;
    virtual void* queryOwner() = 0;
};

#endif
