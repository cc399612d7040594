#include "CUtilMeshFace.h"

#include "IMeshFace.h"
#include "qor_error.h"

// Face flattening and the frozen-record check come with the face-mesh
// utilities.
void CUtilMeshFace::qorFlattening(std::vector<IMeshFace*>&) { QOR_NOT_YET_BUILT(); }

bool CUtilMeshFace::isFrozenWithoutHostRecord(IMeshFace*) { QOR_NOT_YET_BUILT(); }

bool CUtilMeshFace::isUnmeshable(IMeshFace* face)
{
    return face != nullptr && (face->queryMeshFaceStatus() & 0x100) != 0;
}

void CUtilMeshFace::resetFaceNodeSizes(IMeshFace* /*face*/)
{
    QOR_NOT_YET_BUILT();
}

int CUtilMeshFace::getMasterEdges(IMeshFace* /*face*/, IMeshEdge** /*out*/)
{
    QOR_NOT_YET_BUILT();
}

int CUtilMeshFace::splitQuadIntoTriangles(IMeshFace* /*face*/, IElement* /*element*/, int /*choice*/)
{
    QOR_NOT_YET_BUILT();
}
