// Free coincident dependency orientation: before the master face of a
// duplicate record is meshed, the side that carries a mesh handed over
// through mating becomes the target, and the frozen-through-mating state of
// the edges is dropped so that the master can be meshed.
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "CElementEdge.h"
#include "ERROR_assertion.h"
#include "IElementEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "qorMeshFaceAdjacency.h"
#include "qorReportChannels.h"
#include "qorSurfaceMesherAdaptor.h"

namespace {

constexpr const char* kSourceFile = "mesh3d/ind/qorSurfaceMesherAdaptor";

// With the checking level at 0 a failed condition is ignored and the caller runs on, so the code
// after a check still has to do its whole work.
void check(bool ok, int line, const char* text)
{
    if (MACH__checking_level.value() != 0 && !ok)
        ERROR_assertion_failed(kSourceFile, line, text);
}

// A null face gives an empty list, so the loops over it simply do nothing.
std::vector<IMeshEdge*> edgesOf(IMeshFace* face)
{
    std::vector<IMeshEdge*> edges;
    if (face != nullptr)
        face->getEdgeVector(edges);
    return edges;
}

// Swaps the caller's face pointers together with the record, so that the ids in the record keep
// naming the faces the pointers hold.
void reverse(IMeshFace*& master, IMeshFace*& target, QOR_TzFaceDependency& dependency)
{
    qorSurfaceMesherAdaptor::reverseFaceDependency(dependency);
    std::swap(master, target);
}

}  // namespace

namespace qorSurfaceMesherAdaptor {

// Works in place and pair by pair: pair i stays pair i and only its two sides change places. Ids
// and senses are swapped only where both sides have their array. A second call restores the
// record.
void reverseFaceDependency(QOR_TzFaceDependency& dependency)
{
    std::swap(dependency.iMasterFaceId, dependency.iTargetFaceId);
    for (int i = 0; i < dependency.iNumEdgePairs; ++i) {
        if (dependency.piMasterEdgeIds != nullptr && dependency.piTargetEdgeIds != nullptr)
            std::swap(dependency.piMasterEdgeIds[i], dependency.piTargetEdgeIds[i]);
        if (dependency.piMasterEdgeSenses != nullptr && dependency.piTargetEdgeSenses != nullptr)
            std::swap(dependency.piMasterEdgeSenses[i], dependency.piTargetEdgeSenses[i]);
    }
}

void orientFreeCoincidentDependency(IMeshFace*& master, IMeshFace*& target, QOR_TzFaceDependency& dependency)
{
    if (master == nullptr || target == nullptr)
        return;
    // This reversal comes before the edge lists are taken, so the counts below belong to the faces
    // in their new roles.
    if (master->isFrozenThroughMating() && target->isFrozen())
        reverse(master, target, dependency);

    const std::vector<IMeshEdge*> masterEdges = edgesOf(master);
    const std::vector<IMeshEdge*> targetEdges = edgesOf(target);
    int onMaster = 0;
    int onTarget = 0;
    // Edges are compared by position; the index test covers a target with fewer edges than the
    // master.
    for (size_t i = 0; i < masterEdges.size(); ++i) {
        if (masterEdges[i] != nullptr && masterEdges[i]->isFrozenThroughMating())
            ++onMaster;
        if (i < targetEdges.size() && targetEdges[i] != nullptr && targetEdges[i]->isFrozenThroughMating())
            ++onTarget;
    }
    // The side with more handed-over edges has to be the target. Counts of 1 on the master and 2
    // on the target, or a tie, keep the roles; 2 and 0 reverse them; 2 and 1 fit neither way and
    // end in the exception.
    if (onMaster <= onTarget)
        return;
    if (onTarget == 0) {
        reverse(master, target, dependency);
        return;
    }
    qorLogPrintf("Ambiguous use of surface dependency for Free Coincident MMC : source face Id %d, target face Id %d \n",
                 master->queryAppId(), target->queryAppId());
    qorLogPrintf(" nMasterFrozenThruMating = %d, nTargetFrozenThruMating = %d \n", onMaster, onTarget);
    throw std::logic_error(" Ambiguous use of surface dependency for Free Coincident MMC : source face ID " +
                           std::to_string(master->queryAppId()) + " target face ID  : " +
                           std::to_string(target->queryAppId()));
}

void resetFrozenThruMatingEdges(IMeshFace* master, IMeshFace* target)
{
    for (IMeshEdge* edge : edgesOf(master)) {
        if (edge == nullptr || !edge->isFrozenThroughMating())
            continue;
        check(false, __LINE__, "!\"Free Coincident MMC - NOT supported yet : a source edge is frozen thru mating\"");
        edge->resetFrozenStatus();
    }
    for (IMeshEdge* edge : edgesOf(target)) {
        // On the target only edges whose frozen data is already loaded are reset; the others keep
        // their frozen state.
        if (edge == nullptr || !edge->isFrozenDataLoaded() || !edge->isFrozenThroughMating())
            continue;
        check(false, __LINE__,
              "!\"Free Coincident MMC - NOT supported yet: a target edge is frozen thru mating BUT already loaded as "
              "frozen data\"");
        // Second-order frozen data also has element edges locked on the mesh edge. Each is
        // unlocked and released before the nodes of the edge are deleted below.
        if (edge->queryFrozenElementOrder() == 2) {
            for (IElementEdge* elementEdge : collectElementEdgesOfMeshEdge(edge)) {
                if (elementEdge == nullptr)
                    continue;
                removeLockedElementEdge(elementEdge);
                const int released = elementEdge->release(true);
                check(released == 0, __LINE__, "0 == ret");
            }
        }
        edge->resetFrozenStatus();
        const int deleted = edge->deleteNodes(true);
        check(deleted == 0, __LINE__, "0 == ret");
        // Cleared after the nodes have been deleted, so the edge no longer counts as loaded once
        // its data is gone.
        edge->setFrozenDataLoaded(false);
        qorLogPrintf(" Target edge Id %d Frozen thru mating - frozen status reset \n", edge->queryAppId());
    }
}

}  // namespace qorSurfaceMesherAdaptor
