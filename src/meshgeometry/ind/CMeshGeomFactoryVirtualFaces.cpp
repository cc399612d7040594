// Mesh-geometry factory: virtual faces of a decomposed face.
#include <algorithm>
#include <vector>

#include "CMeshGeomFactory.h"
#include "CMeshSurface.h"
#include "CMeshVirtualFace.h"
#include "IMeshEdge.h"
#include "IMeshLoop.h"
#include "IMeshLoopFamily.h"
#include "qor_error.h"

namespace {

// One block over the base face: a family of the loops, the block listed on
// the base face, the loops' edges as the block's bounds.  Edges of the
// adopted set go to the base face, which owns them from then on.  The block
// is not registered; a failure on the way answers what was built so far.
IMeshFace* makeVirtualFace(CMeshGeomFactory& factory, IMeshFace* baseFace, int loopCount, IMeshLoop* const* loops,
                           const MeshEdgeIdSet* adopted, int flag)
{
    // Checked before the family is made, so that a refused base face
    // leaves the loops with the caller.
    if (dynamic_cast<CMeshSurface*>(baseFace) == nullptr)
        return nullptr;
    IMeshFace* pzFace = nullptr;
    try {
        IMeshLoopFamily* pzFamily = factory.createMeshLoopFamily(loopCount, loops);
        pzFace = new CMeshVirtualFace(baseFace->queryNumVirtualFaces() + 1, baseFace, flag);
        baseFace->addVirtualFaces(1, &pzFace);
        pzFace->addLoopFamily(pzFamily);

        std::vector<IMeshEdge*> zEdges;
        for (int i = 0; i < loopCount && loops != nullptr; ++i) {
            IMeshLoop* pzLoop = loops[i];
            if (pzLoop == nullptr)
                continue;
            const int nEdges = pzLoop->queryNumEdges();
            if (nEdges <= 0)
                continue;
            zEdges.assign(static_cast<size_t>(nEdges), nullptr);
            zEdges.resize(static_cast<size_t>(std::max(0, pzLoop->getEdges(zEdges.data()))));
            for (IMeshEdge* pzEdge : zEdges) {
                if (pzEdge == nullptr)
                    continue;
                pzFace->addEdge(pzEdge);
                if (adopted != nullptr) {
                    auto it = adopted->find(pzEdge);
                    if (it != adopted->end() && *it == pzEdge)
                        baseFace->addVirtualEdges(1, &pzEdge);
                }
            }
        }
    } catch (...) {
        qorRethrowIfNotBuilt();
    }
    return pzFace;
}

}  // namespace

IMeshFace* CMeshGeomFactory::createMeshVirtualFace(IMeshFace* baseFace, int loopCount, IMeshLoop* const* loops,
                                                   int flag)
{
    return makeVirtualFace(*this, baseFace, loopCount, loops, nullptr, flag);
}

IMeshFace* CMeshGeomFactory::createMeshVirtualFaceAdoptingEdges(IMeshFace* baseFace, int loopCount,
                                                                IMeshLoop* const* loops, const MeshEdgeIdSet& edges,
                                                                int flag)
{
    return makeVirtualFace(*this, baseFace, loopCount, loops, &edges, flag);
}
