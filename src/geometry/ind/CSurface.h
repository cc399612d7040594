// The library's wrapper of a host face.  Geometric questions go to the
// host's face support with the host face id first; the fillet flag, the
// surface type, the area and the abstraction tolerance are kept once known.
// The face owns its loop families; its edges are its topology bounds and
// the volumes that contain it its uses.
#ifndef CSURFACE_H
#define CSURFACE_H

#include <vector>

#include "ATopology.h"
#include "IFace.h"
#include "SM_alloc.h"
#include "qor/qor_supports.h"

class CSurface : public virtual IFace, public virtual ATopology {
public:
    // Sentinel of an abstraction tolerance not yet computed.
    static constexpr double kToleranceNotComputed = -999999.0;

    CSurface(int id, int appId, TYX::CaeQor::IFaceSupport* support);
    ~CSurface() override;
    CSurface(const CSurface&) = delete;
    CSurface& operator=(const CSurface&) = delete;

    int queryId() const override { return ATopology::queryId(); }
    int queryAppId() const override { return ATopology::queryAppId(); }
    int queryUserId() override;
    bool isRepairFace() override { return false; }
    void setOrphanPatchId(int id) override { m_iOrphanPatchId = id; }
    int queryOrphanPatchId() override { return m_iOrphanPatchId; }
    int isCylindrical() override;
    bool isPeriodic() override;
    bool isFillet() override;
    bool hasRepeatedEdge() override { return m_iRepeatedEdge == 1; }
    bool checkRepeatedEdges(int count, const int* edgeIds) override;
    int queryNumLoopFamilies() override { return static_cast<int>(m_apLoopFamilies.size()); }
    int queryLoopFamilies(ILoopFamily** families) override;
    int queryNumLoops() override;
    int queryLoops(ILoop** loops) override;
    int queryNumEdges() override { return queryNumBounds(); }
    int queryEdges(IEdge** edges) override;
    bool addEdge(IEdge* edge) override;
    void addLoopFamily(ILoopFamily* family) override;
    void addVolume(IVolume* volume) override;
    int queryNumVolumes() override { return queryNumUses(); }
    int queryVolumes(IVolume** volumes) override;
    int querySurfaceType() override;
    int queryHostFaceData1(void* a, void* b) override;
    int queryHostFaceData2(void* a, void* b) override;
    int queryHostFaceData3(void* a, void* b) override;
    void* queryHostFaceData4() override;
    int queryHostFaceData5(void* a) override;
    int queryHostFaceData6(int a, void* b, void* c) override;
    int queryHostFaceData7(int a, void* b, void* c) override;
    int queryHostFaceData8(int a, void* b, void* c, void* d) override;
    bool hasFacetParameters() override;
    bool hasFacets() override;
    int queryNumFacetNodes() override;
    int queryFacetNodes(int* ids, double* xyz, double* uv, double* vectors) override;
    int queryNumFacets() override;
    int queryFacets(int* facets) override;
    int queryFacetMesh(int* facets, int* cornerNormalLabels, int* normalCount, double* normals,
                       int option) override;
    int queryFacetNodeCurvatures(int* ids, double* valuesA, double* valuesB, double* curvature1,
                                 double* curvature2, double* direction1,
                                 double* direction2) override;
    int queryHostFaceData9(int a, void* b) override;
    double queryAbstractionTolerance() override;
    double queryArea() override;
    // A host face takes its facets from the host.
    void setFacets(int, const int*, const double*, int, const int*) override {}
    void setCylindrical(int value) override { m_iCylindrical = value; }
    int queryFaceKind() override { return isCylindrical(); }
    void setRepairFlag(int value) override { m_iRepairFlag = value; }
    int queryRepairFlag() override { return m_iRepairFlag; }
    // Two yes/no marks of a geometry face that keep its clans from sweeping.
    // The host's face support offers no query for either, so a face reads
    // as unmarked; a repair face has no host face to carry them.
    bool querySurfaceFlag() override { return false; }
    bool queryHostFaceFlag() override { return false; }
    bool queryUnreadLoop(int* loopId) override
    {
        if (m_bUnreadLoop && loopId != nullptr)
            *loopId = m_iUnreadLoopId;
        return m_bUnreadLoop;
    }
    // Keeps the first loop the host named without giving its edges.
    void setUnreadLoop(int loopId)
    {
        if (m_bUnreadLoop)
            return;
        m_bUnreadLoop = true;
        m_iUnreadLoopId = loopId;
    }

private:
    TYX::CaeQor::IFaceSupport* m_pzSupport;
    std::vector<ILoopFamily*, TYX::Memory::SMAlloc<ILoopFamily*>> m_apLoopFamilies;
    double m_dAbstractionTolerance = kToleranceNotComputed;
    double m_dArea = 0.0;
    int m_iSurfaceType = -1;
    int m_iRepeatedEdge = -1;
    int m_iOrphanPatchId = -1;
    int m_iCylindrical = -1;
    int m_iFillet = -1;
    int m_iRepairFlag = 0;
    int m_iUnreadLoopId = 0;
    bool m_bUnreadLoop = false;
};

#endif
