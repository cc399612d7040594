// A geometry face with no host face behind it, made for the repair volumes
// of hex sweeping.  Its loops, edges, volumes, cylindrical mark, area and
// abstraction tolerance behave as those of a host face; its facets are what
// its owner hands it through setFacets; host-only questions get fixed
// answers.
#ifndef CREPAIRFACE_H
#define CREPAIRFACE_H

#include "CSurface.h"

class CRepairFace : public CSurface {
public:
    explicit CRepairFace(int id);
    ~CRepairFace() override;

    // Filed under its workspace id everywhere.
    int queryAppId() const override { return queryId(); }
    int queryUserId() override { return -1; }
    bool isRepairFace() override { return true; }
    void setOrphanPatchId(int) override {}
    int queryOrphanPatchId() override { return 0; }
    bool isPeriodic() override { return false; }
    bool isFillet() override { return m_iFillet >= 1; }
    int queryNumEdges() override;
    int querySurfaceType() override { return 4; }
    // Kind 0, whatever its cylindrical mark.
    int queryFaceKind() override { return 0; }
    int queryHostFaceData1(void*, void*) override { return 0; }
    int queryHostFaceData2(void*, void*) override { return 0; }
    int queryHostFaceData3(void* a, void* b) override;
    void* queryHostFaceData4() override { return nullptr; }
    int queryHostFaceData5(void*) override { return 0; }
    int queryHostFaceData6(int, void*, void*) override { return 0; }
    int queryHostFaceData7(int, void*, void*) override { return 0; }
    int queryHostFaceData8(int, void*, void*, void*) override { return 0; }
    int queryHostFaceData9(int, void*) override { return 0; }
    bool hasFacetParameters() override { return false; }
    bool hasFacets() override { return true; }
    int queryNumFacetNodes() override { return m_nFacetNodes; }
    int queryFacetNodes(int* ids, double* xyz, double* uv, double* vectors) override;
    int queryNumFacets() override { return m_nFacets; }
    int queryFacets(int* facets) override;
    int queryFacetMesh(int* facets, int* cornerNormalLabels, int* normalCount, double* normals,
                       int option) override;
    int queryFacetNodeCurvatures(int*, double*, double*, double*, double*, double*, double*) override { return 0; }
    void setFacets(int nodeCount, const int* nodeIds, const double* xyz, int facetCount, const int* facets) override;

private:
    int m_iFillet = -1;  // never set: a repair face is no fillet
    int m_nFacetNodes = 0;
    int* m_piFacetNodeIds = nullptr;
    double* m_pdFacetNodeCoordinates = nullptr;
    double* m_pdFacetNodeParameters = nullptr;
    double* m_pdFacetNodeVectors = nullptr;
    int m_nFacets = 0;
    int* m_piFacets = nullptr;
    // Entries held by the id, coordinate and facet arrays: a count set
    // without its array never reads past the array last given.
    int m_nIdsHeld = 0;
    int m_nCoordinatesHeld = 0;
    int m_nFacetsHeld = 0;
};

#endif
