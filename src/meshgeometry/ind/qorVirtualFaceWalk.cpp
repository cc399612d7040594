/*
 * Narrows an edge's faces to the listed virtual ones whose base is the given face; a null out only
 * counts them, so a caller can size its array first.
 */
#include "qorVirtualFaceWalk.h"

#include <vector>

#include "CUtilMeshFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"

int getVirtualFacesOfParentOnEdge(IMeshFace* face, IMeshEdge* edge, IMeshFace** out)
{
    if (face == nullptr || edge == nullptr)
        return 0;
    std::vector<IMeshFace*> faces;
    edge->queryFaces(faces);
    int n = 0;
    for (IMeshFace* f : faces) {
        if (f == nullptr || !f->isVirtual() || f->queryBaseFace() != face ||
            CUtilMeshFace::isUnlistedVirtualFaceOf(face, f))
            continue;
        if (out != nullptr)
            out[n] = f;
        ++n;
    }
    return n;
}
