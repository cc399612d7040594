/*
 * Copies the run's repair-face defaults once at construction, so a later change of those defaults
 * leaves existing faces alone; the hard-point and frozen-data loaders answer 0 without touching
 * their arguments.
 */
#include "CMeshRepairFace.h"

#include "qorRunState.h"

CMeshRepairFace::CMeshRepairFace(int id, TYX::CaeQor::IMeshFaceSupport* faceSupport,
                                 TYX::CaeQor::IPatchSupport* patchSupport, IFace* geomFace)
    : AMeshSurface(id, faceSupport, patchSupport, geomFace),
      m_iElementShape(qorRunState::getRepairFaceElementShape()),
      m_iElementOrder(qorRunState::getRepairFaceElementOrder()),
      m_dElementSize(qorRunState::getRepairFaceElementSize())
{
}

CMeshRepairFace::~CMeshRepairFace() = default;

int CMeshRepairFace::queryInteriorHardPoints(int*, double*, double*) { return 0; }

int CMeshRepairFace::loadFrozenData(bool, bool, bool) { return 0; }

// The stored size itself: no host size and no scale.
int CMeshRepairFace::queryElementSize(double* size)
{
    // A null size is skipped; a zero or negative stored size passes through unchanged.
    if (size)
        *size = m_dElementSize;
    return 0;
}

int CMeshRepairFace::detachFromBounds()
{
    AMeshSurface::detachFromBounds();
    return 0;
}
