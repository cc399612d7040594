#include "qorSurfaceLocalPatchMesher.h"

#include "qor_error.h"

qorSurfaceLocalPatchMesher* qorSurfaceLocalPatchMesher::m_pzInstance = nullptr;

qorSurfaceLocalPatchMesher* qorSurfaceLocalPatchMesher::getInstance()
{
    QOR_NOT_YET_BUILT();
}

void qorSurfaceLocalPatchMesher::releaseInstance()
{
    delete m_pzInstance;
    m_pzInstance = nullptr;
}

int qorSurfaceLocalPatchMesher::remesh(int /*count*/, IMeshFace* const* /*faces*/)
{
    QOR_NOT_YET_BUILT();
}

int qorSurfaceLocalPatchMesher::remeshSlaveEdges()
{
    QOR_NOT_YET_BUILT();
}

int qorSurfaceLocalPatchMesher::collectTheSplitPoints(int /*count*/, IMeshFace* const* /*faces*/,
                                                      SplitPointSet& /*splitPoints*/)
{
    QOR_NOT_YET_BUILT();
}

void qorSurfaceLocalPatchMesher::resetDegenerateEdgeMeshes(int /*count*/, IMeshFace* const* /*faces*/)
{
    QOR_NOT_YET_BUILT();
}

void qorSurfaceLocalPatchMesher::setInnerLoopEdgeSizes(std::vector<IMeshFace*> /*faces*/)
{
    QOR_NOT_YET_BUILT();
}

int qorSurfaceLocalPatchMesher::meshPatchVirtualFaces(int /*count*/, IMeshFace* const* /*faces*/)
{
    QOR_NOT_YET_BUILT();
}
