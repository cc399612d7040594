/*
 * Decides whether a face may be decomposed into blocks, and removes the soft points that box
 * imprinting left on edges. The decision is a chain of vetoes over run state, options and face
 * marks, where one refusal is enough. The clean-up first gathers edge ids from the box corners of
 * all the faces and then visits each edge once, since neighbouring faces can name the same edge.
 */
#include "qorMultiblockFace.h"

#include <set>

#include "CAppWorkSpace.h"
#include "CBoxCorner.h"
#include "CUtilMeshEdge.h"
#include "CUtilMeshFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "qorFaceEntityLists.h"
#include "qorLoopTests.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorRunState.h"

namespace {
constexpr unsigned int kExcludedFromMultiblock = 0x40;
constexpr int kRectilinearShape = 5;
constexpr int kImprintSoftPointKind = 4;
}  // namespace

// The run-wide tests come before those that look at the face, and the face pointer must not be
// null by the time the host shape is queried.
bool isMultiblockFace(IMeshFace* face)
{
    if (!qorRunState::isBoxImprintingActive())
        return false;
    if (qorRunState::isOrphanPatchRemeshing())
        return false;
    if (qorRunState::classifyPatchRemeshMode(nullptr) == 3)
        return false;
    if (qorOptionCache::getEffectiveQuadOnlyOption() == 0)
        return false;
    if (qorRunState::classifyPatchRemeshMode(face) == 2)
        return false;
    qorMeshToolFactory* factory = qorMeshToolFactory::getInstance();
    if (factory == nullptr)
        return false;
    const int meshingMode = factory->getMeshingMode();
    if (meshingMode == 9)
        return false;
    // Any special meshing type from the host excludes the face.
    int hostType = -1;
    // The type itself is not used; it is enough that the host has set one.
    if (face->queryHostShape(&hostType))
        return false;
    if ((face->queryMeshFaceStatus() & kExcludedFromMultiblock) != 0)
        return false;
    if (CUtilMeshFace::classifyFaceShape(face, 0, 0.0, 0.0, 0.0) == kRectilinearShape)
        return false;
    const int sizeControl = qorOptionCache::getSizeControlOption();
    // From here on a face passes only with size control 1 or 2, meshing mode 3, mesher option 1
    // and multiblock option 1 together.
    if (sizeControl != 1 && sizeControl != 2)
        return false;
    if (meshingMode != 3)
        return false;
    if (qorOptionCache::getMesherOption() != 1)
        return false;
    return qorOptionCache::getMultiblockOption() == 1;
}

int removeBoxImprintSoftPoints(int faceCount, IMeshFace** faces)
{
    try {
        // Ordered so that each edge is cleaned once, in ascending host id.
        std::set<int> edgeIds;
        for (int i = 0; i < faceCount; ++i) {
            IMeshFace* face = faces[i];
            if (face == nullptr || !face->hasFlaggedLoopEdge() || !CUtilMeshFace::isImprintCandidate(face))
                continue;
            for (IMeshLoop* loop : qorFaceLists::withoutNulls(qorFaceLists::loops(face))) {
                CBoxCorner* corners[4] = {nullptr, nullptr, nullptr, nullptr};
                // The array starts as nulls, so a corner that is not filled in is skipped below,
                // as is one whose edge id is not positive.
                loop->getHoleBoxLinks(corners);
                // A moved box corner names the boundary edge it lies on.
                for (const CBoxCorner* corner : corners)
                    if (corner != nullptr && corner->m_nEdgeId > 0)
                        edgeIds.insert(corner->m_nEdgeId);
            }
        }
        CAppWorkSpace* workspace = CAppWorkSpace::getInstance();
        // An id for which the workspace has no edge is passed over without an error.
        for (int id : edgeIds)
            if (IMeshEdge* edge = workspace->findMeshEdge(id))
                CUtilMeshEdge::removeSoftPointsOfKind(edge, kImprintSoftPointKind);
        return 0;
    } catch (...) {
        return 1;
    }
}
