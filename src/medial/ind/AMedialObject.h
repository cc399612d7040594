// The medial object of one mesh face: the medial axis of the face in its
// flattened plane.
#ifndef AMEDIALOBJECT_H
#define AMEDIALOBJECT_H

#include "IMedialObject.h"

class IMeshFace;

class AMedialObject : public IMedialObject {
public:
    // Built on a face; with bfIgnorePointTolerance no skeleton segment
    // counts as short.  Throws 238 when the face's element size lies below
    // the point tolerance, 192 for a face with scar edges.
    AMedialObject(IMeshFace* face, bool bfIgnorePointTolerance);
    ~AMedialObject() override;

    // Computes the medial axis: 0 on success.
    int compute2DMedialObject() override;
    int queryNumMedialEdges() override;
    int getMedialEdges(MedialEdgeList& edges) override;
    int queryNumMedialVertices() override;
    int getMedialVertices(MedialVertexList& vertices) override;

    void setPruned(bool pruned) override { m_bIsMedialObjectPruned = pruned; }
    bool isPruned() override { return m_bIsMedialObjectPruned; }

private:
    bool m_bIsMedialObjectPruned = false;
};

#endif
