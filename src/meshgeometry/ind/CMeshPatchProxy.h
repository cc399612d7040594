// The patch support the library installs in front of the host's: while a
// local adaptive remesh runs, patch questions are answered from its own
// bookkeeping; otherwise the host's patch support answers.
#ifndef CMESH_PATCH_PROXY_H
#define CMESH_PATCH_PROXY_H

#include "qor/qor_supports.h"

class CMeshPatchProxy : public TYX::CaeQor::IPatchSupport {
public:
    // Replaces the current proxy by a new one around the host's support
    // (null allowed); null when the allocation fails, and then there is no
    // current proxy.
    static CMeshPatchProxy* createInstance(TYX::CaeQor::IPatchSupport* hostPatchSupport);
    static CMeshPatchProxy* queryInstance();
    static void deleteInstance();

    // The host's support is not the proxy's to delete.
    ~CMeshPatchProxy() override = default;

    TYX::CaeQor::IPatchSupport* queryHostPatchSupport() const { return m_pzHostPatchSupport; }

    int queryNumPatchElements(int faceId) override;
    int getPatchElements(int faceId, int* elementIds) override;
    int queryPatchElementSize(double* size, double* factor) override;
    int queryPatchGrowthRate(double* rate) override;
    int queryNumLockedNodePairs(int edgeId) override;
    int getLockedNodePairs(int edgeId, int* nodePairs) override;

private:
    explicit CMeshPatchProxy(TYX::CaeQor::IPatchSupport* hostPatchSupport) : m_pzHostPatchSupport(hostPatchSupport) {}

    TYX::CaeQor::IPatchSupport* m_pzHostPatchSupport;
};

#endif
