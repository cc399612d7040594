#include "qorGeometryOnFace.h"

#include "IMeshEdge.h"
#include "qorVertexHelpers.h"

// An edge belongs to a face only as one of the face's own edges.
bool isGeometryOnFace(IMeshEdge* edge, IMeshFace* face, int* kind)
{
    if (kind)
        *kind = -1;
    if (!edge || !face || !edge->isUsedByFace(face))
        return false;
    if (kind)
        *kind = 0;
    return true;
}

// A vertex answers where it lies on the face: 0 a vertex of the face, 1 on
// one of its edges, 2 inside it.
bool isGeometryOnFace(IMeshVertex* vertex, IMeshFace* face, int* kind)
{
    if (kind)
        *kind = -1;
    return isVertexOnFace(vertex, face, kind);
}
