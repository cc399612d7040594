// The medial axis of a face: its medial edges and vertices, read as copies
// of their records.  A face hands out the object it holds
// (IMeshFace::queryMedialObject).
#ifndef IMEDIALOBJECT_H
#define IMEDIALOBJECT_H

#include "MedialRecords.h"

class IMedialObject {
public:
    virtual ~IMedialObject() = default;
    // Computes the medial axis (once per object): 0 on success, else an
    // error code.
    virtual int compute2DMedialObject() = 0;
    // Number of medial edges, and copies of their records into the list
    // (answers the number copied).
    virtual int queryNumMedialEdges() = 0;
    virtual int getMedialEdges(MedialEdgeList& edges) = 0;
    // The same for the medial vertices.
    virtual int queryNumMedialVertices() = 0;
    virtual int getMedialVertices(MedialVertexList& vertices) = 0;
    // Switches between the full and the pruned view of the axis.
    virtual void setPruned(bool pruned) = 0;
    virtual bool isPruned() = 0;
};

#endif
