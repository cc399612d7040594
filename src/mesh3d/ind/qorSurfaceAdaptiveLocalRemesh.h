// The local adaptive surface remesh: turns the analysis values into patches
// (per face, the elements touching a refinement node), gives each affected
// face an element size and hands the faces to the local patch remesh.
// While an object exists it answers the patch questions (patch elements,
// locked node pairs) in place of the host.
#ifndef QOR_SURFACE_ADAPTIVE_LOCAL_REMESH_H
#define QOR_SURFACE_ADAPTIVE_LOCAL_REMESH_H

#include <map>
#include <set>

#include "IqorAdaptiveMesher.h"

class qorSurfaceAdaptiveLocalRemesh : public IqorAdaptiveMesher {
public:
    // Replaces the current object by a new one over the faces, its patches
    // built; null when it cannot be made.
    static qorSurfaceAdaptiveLocalRemesh* createInstance(int count, IMeshFace** faces);
    // The current object, or null.
    static qorSurfaceAdaptiveLocalRemesh* queryInstance();
    static void releaseInstance();

    ~qorSurfaceAdaptiveLocalRemesh() override = default;

    int remesh(int count, IMeshFace** faces, bool generateMidNodes) override;

    // Per face (host id): its patch elements (ascending ids) and the distinct
    // nodes of those elements (ascending ids); counts, then copies answering
    // the number written.  0 for an unknown face or a face without a patch.
    virtual int queryNumPatchElements(int faceId);
    virtual int getPatchElements(int faceId, int* elementIds);
    virtual int queryNumPatchNodes(int faceId);
    virtual int queryPatchNodes(int faceId, int* nodeIds);
    // No absolute size (-1), factor 1 on the face element size; growth 0.5.
    virtual int queryPatchElementSize(double* absolute, double* factor);
    virtual int queryPatchGrowthRate(double* rate);
    // The consecutive node pairs of the edge whose segment has an element
    // outside the patch (written when pairs is given); their number.
    virtual int queryLockedNodePairs(int edgeId, int* nodePairs);
    // Each face's element size: half the mean patch element-edge length,
    // lowered by the host values of its patch nodes, at least the host's
    // minimum element size.
    virtual void setPatchElementSizes(int count, IMeshFace** faces);

    void buildLocalPatches(int count, IMeshFace** faces);

private:
    std::map<int, std::set<int>> m_zPatchElementsByFace;     // host face id -> element ids
    std::map<int, std::set<int>> m_zRefinementNodesByFace;   // host face id -> node ids
    std::set<int> m_zRefinementNodes;
    std::set<int> m_zPatchElementIds;
};

#endif
