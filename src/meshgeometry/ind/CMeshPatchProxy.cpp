/*
 * Routes each patch question to one of two sources and holds the single proxy that does so. The
 * running remesh is looked up afresh on every call, so answers switch over as soon as a remesh
 * instance appears or goes, with no state to update here. Only when there is none does the call
 * reach the host's support, and a null host gives a fixed fallback. The current proxy sits in one
 * file-level pointer with no locking, and createInstance must run before queryInstance returns
 * anything but null.
 */
#include "CMeshPatchProxy.h"

#include <new>

#include "qorSurfaceAdaptiveLocalRemesh.h"

namespace {
CMeshPatchProxy* s_pzInstance = nullptr;
}

CMeshPatchProxy* CMeshPatchProxy::createInstance(TYX::CaeQor::IPatchSupport* hostPatchSupport)
{
    deleteInstance();
    s_pzInstance = new (std::nothrow) CMeshPatchProxy(hostPatchSupport);
    return s_pzInstance;
}

CMeshPatchProxy* CMeshPatchProxy::queryInstance()
{
    return s_pzInstance;
}

void CMeshPatchProxy::deleteInstance()
{
    // The pointer is cleared before the delete, so queryInstance already returns null while the
    // old proxy is being destroyed. Without a proxy this deletes null, which does nothing.
    CMeshPatchProxy* pzOld = s_pzInstance;
    s_pzInstance = nullptr;
    delete pzOld;
}

int CMeshPatchProxy::queryNumPatchElements(int faceId)
{
    if (qorSurfaceAdaptiveLocalRemesh* pzRemesh = qorSurfaceAdaptiveLocalRemesh::queryInstance())
        return pzRemesh->queryNumPatchElements(faceId);
    return m_pzHostPatchSupport != nullptr ? m_pzHostPatchSupport->queryNumPatchElements(faceId) : -1;
}

int CMeshPatchProxy::getPatchElements(int faceId, int* elementIds)
{
    if (qorSurfaceAdaptiveLocalRemesh* pzRemesh = qorSurfaceAdaptiveLocalRemesh::queryInstance())
        return pzRemesh->getPatchElements(faceId, elementIds);
    return m_pzHostPatchSupport != nullptr ? m_pzHostPatchSupport->getPatchElements(faceId, elementIds) : -1;
}

// A running remesh has no patch size to offer: it reports -1.0 with factor 1.0 and still returns
// 0. With neither source the result is -1 and both outputs stay as they were.
int CMeshPatchProxy::queryPatchElementSize(double* size, double* factor)
{
    if (qorSurfaceAdaptiveLocalRemesh::queryInstance() != nullptr) {
        if (size != nullptr)
            *size = -1.0;
        if (factor != nullptr)
            *factor = 1.0;
        return 0;
    }
    return m_pzHostPatchSupport != nullptr ? m_pzHostPatchSupport->queryPatchElementSize(size, factor) : -1;
}

int CMeshPatchProxy::queryPatchGrowthRate(double* rate)
{
    if (qorSurfaceAdaptiveLocalRemesh::queryInstance() != nullptr) {
        if (rate != nullptr)
            *rate = 0.5;
        return 0;
    }
    return m_pzHostPatchSupport != nullptr ? m_pzHostPatchSupport->queryPatchGrowthRate(rate) : -1;
}

// Count and list come from the same remesh call, here with a null buffer. Without any source the
// answer is 0 pairs, not -1.
int CMeshPatchProxy::queryNumLockedNodePairs(int edgeId)
{
    if (qorSurfaceAdaptiveLocalRemesh* pzRemesh = qorSurfaceAdaptiveLocalRemesh::queryInstance())
        return pzRemesh->queryLockedNodePairs(edgeId, nullptr);
    return m_pzHostPatchSupport != nullptr ? m_pzHostPatchSupport->queryNumLockedNodePairs(edgeId) : 0;
}

int CMeshPatchProxy::getLockedNodePairs(int edgeId, int* nodePairs)
{
    if (qorSurfaceAdaptiveLocalRemesh* pzRemesh = qorSurfaceAdaptiveLocalRemesh::queryInstance())
        return pzRemesh->queryLockedNodePairs(edgeId, nodePairs);
    return m_pzHostPatchSupport != nullptr ? m_pzHostPatchSupport->getLockedNodePairs(edgeId, nodePairs) : 0;
}
