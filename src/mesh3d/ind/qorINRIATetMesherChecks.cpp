// Skin checks before a tetrahedral run, and what follows a run that named
// failing skin nodes: the faces around them are remeshed with a smaller
// size and the volume meshed again, or they are reported.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "CFeWorkSpace.h"
#include "CUtilMeshFace.h"
#include "CUtilMeshVolume.h"
#include "IElement.h"
#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "qorErrorReport.h"
#include "qorINRIATetMesher.h"
#include "qorMeshFaceAdjacency.h"
#include "qorReportChannels.h"
#include "qorSurfaceMesherAdaptor.h"
#include "qor_error.h"

namespace {

// Element edges by their two end node ids (smaller first).
uint64_t edgeKey(const INode* a, const INode* b)
{
    // The casts go through uint32_t so that a negative id cannot sign-extend into the upper half
    // of the key.
    uint32_t i = static_cast<uint32_t>(a->queryId());
    uint32_t j = static_cast<uint32_t>(b->queryId());
    if (i > j)
        std::swap(i, j);
    // The smaller id fills the high 32 bits, so both directions of an edge meet in one key: nodes
    // 7 and 3, in either order, give (3 << 32) | 7.
    return (static_cast<uint64_t>(i) << 32) | j;
}

// Calls visit(a, b) for each corner edge of the element.
template <class Visit>
void forEachCornerEdge(IElement* pzElement, Visit&& visit)
{
    INode* apzCorners[8] = {};
    const int iCorners = pzElement->queryNumKeyNodes();
    // queryKeyNodes is given no array size, so the corner count is checked against the eight slots
    // before the call. Elements outside 2 to 8 corners contribute no edges.
    if (iCorners < 2 || iCorners > 8)
        return;
    pzElement->queryKeyNodes(apzCorners);
    for (int k = 0; k < iCorners; ++k) {
        INode* a = apzCorners[k];
        // The modulo closes the ring: a triangle yields 0-1, 1-2 and 2-0. Corners must therefore
        // be numbered around the outline, as in triangles and quadrilaterals.
        INode* b = apzCorners[(k + 1) % iCorners];
        if (a != nullptr && b != nullptr)
            visit(a, b);
    }
}

// The faces the node lies on: those around its vertex, those of its edge,
// or its face.
void addFacesOfNode(INode* pzNode, MeshFaceIdSet& faces, bool bBaseFaces)
{
    IMeshGeometry* pzGeometry = pzNode != nullptr ? pzNode->queryGeometry() : nullptr;
    if (pzGeometry == nullptr)
        return;
    auto add = [&](IMeshFace* pzFace) {
        if (pzFace == nullptr)
            return;
        // With bBaseFaces a virtual face is replaced by its base face, so several virtual faces
        // over one base lead to one entry. A virtual face without a base is entered itself.
        if (bBaseFaces && pzFace->isVirtual() && pzFace->queryBaseFace() != nullptr)
            pzFace = pzFace->queryBaseFace();
        faces.insert(pzFace);
    };
    // The dimension of the geometry the node sits on decides how many faces it brings in: a vertex
    // or edge node touches all the neighbouring faces, a node inside a face just that one. Other
    // dimensions add nothing.
    switch (pzGeometry->queryDimension()) {
    case 0:
        if (auto* pzVertex = dynamic_cast<IMeshVertex*>(pzGeometry))
            for (IMeshFace* pzFace : collectFacesAroundVertex(pzVertex))
                add(pzFace);
        break;
    case 1:
        if (auto* pzEdge = dynamic_cast<IMeshEdge*>(pzGeometry))
            for (IMeshFace* pzFace : getFacesOfEdge(pzEdge))
                add(pzFace);
        break;
    case 2:
        add(dynamic_cast<IMeshFace*>(pzGeometry));
        break;
    default:
        break;
    }
}

// The nodes of the report's failing ids that the mesh database holds.
std::vector<INode*> failedNodes(qorTetFailureReport& report)
{
    std::vector<INode*> zNodes;
    // Sorting comes first because the loop below reads the ids through querySortedIds.
    report.sortFailedNodeIds();
    // The workspace pointer is used without a null test. Callers ask CFeWorkSpace::hasInstance()
    // before they come here.
    CFeWorkSpace* pzWorkSpace = CFeWorkSpace::getInstance();
    zNodes.reserve(report.querySortedIds().size());
    for (int64_t iId : report.querySortedIds()) {
        // Ids are 64 bits wide in the report but findNode takes an int. Without this range test a
        // large id would be narrowed and could match an unrelated node.
        if (iId < 0 || iId > INT32_MAX)
            continue;
        if (INode* pzNode = pzWorkSpace->findNode(static_cast<int>(iId)))
            zNodes.push_back(pzNode);
    }
    return zNodes;
}

const char* const kDashLine = " ---------------------------------------------------------------------------- \n";

}  // namespace

// Stops at the first face that is neither meshed nor excused, with status 89 on the volume. A null
// volume passes with 0, and a thrown int becomes the answer without a status being set here.
int qorINRIATetMesher::CheckSurfaceMesh(IMeshVolume* volume)
{
    if (volume == nullptr)
        return 0;
    try {
        const std::vector<IMeshFace*> zFaces = volume->getFaceVector();
        if (zFaces.empty())
            return -1;
        // Collected over the whole loop and handed to the volume after the last face has passed,
        // so a return of 1 leaves the volume's orphan check untouched.
        bool bOrphanCheck = false;
        for (IMeshFace* pzFace : zFaces) {
            if (pzFace == nullptr)
                continue;
            // A face with a non-manifold edge is let through without asking whether it is meshed;
            // it just requests the orphan check.
            if (CUtilMeshFace::hasNonManifoldEdge(pzFace)) {
                bOrphanCheck = true;
                continue;
            }
            if (CUtilMeshFace::hasFreeEdge(pzFace)) {
                bOrphanCheck = true;
                IFace* pzGeometry = pzFace->queryGeomFace();
                // A free edge excuses the face from the meshed test as well, unless its geometry
                // is a repair face or has a repeated edge. Those two kinds go on to the test
                // below.
                if (pzGeometry == nullptr || (!pzGeometry->isRepairFace() && !pzGeometry->hasRepeatedEdge()))
                    continue;
            }
            if (pzFace->isMeshed() || CUtilMeshFace::isFrozenWithoutHostRecord(pzFace))
                continue;
            REPORT_FATAL_ERROR("qorINRIATetMesher::CheckSurfaceMesh", 89, pzFace->queryAppId(), 1);
            volume->setVolumeStatus(89);
            return 1;
        }
        if (bOrphanCheck)
            volume->setOrphanCheck(1);
        return 0;
    } catch (int iCode) {
        return iCode;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
        volume->setVolumeStatus(89);
        return -1;
    }
}

// Works in two passes: element edges are counted over the whole skin, then the frozen faces are
// searched for an edge used once. The count needs every face, since the neighbour sharing an edge
// may belong to a face that is not frozen.
int qorINRIATetMesher::CheckFrozenFaces(IMeshVolume* volume)
{
    if (volume == nullptr)
        return 0;
    try {
        const std::vector<IMeshFace*> zFaces = volume->getFaceVector();
        if (zFaces.empty())
            return -1;
        std::vector<IMeshFace*> zCandidates;
        // Faces with a non-manifold edge are left out of the search, though their elements still
        // count as neighbours in the pass below.
        for (IMeshFace* pzFace : zFaces)
            if (pzFace != nullptr && pzFace->isFrozen() && !CUtilMeshFace::hasNonManifoldEdge(pzFace))
                zCandidates.push_back(pzFace);
        if (zCandidates.empty())
            return 0;
        // How many skin elements use each element edge: an edge of a frozen
        // face that no other skin element shares is an opening in the skin.
        std::unordered_map<uint64_t, int> zUses;
        std::vector<IElement*> zElements;
        for (IMeshFace* pzFace : zFaces) {
            if (pzFace == nullptr)
                continue;
            zElements.clear();
            pzFace->getElementVector(zElements);
            // Three edges per element is the triangle count without sharing. It is a reservation
            // to limit rehashing, not a limit on the entries.
            zUses.reserve(zUses.size() + 3 * zElements.size());
            for (IElement* pzElement : zElements)
                forEachCornerEdge(pzElement, [&](INode* a, INode* b) { ++zUses[edgeKey(a, b)]; });
        }
        for (IMeshFace* pzFace : zCandidates) {
            zElements.clear();
            pzFace->getElementVector(zElements);
            INode* pzFreeA = nullptr;
            INode* pzFreeB = nullptr;
            for (IElement* pzElement : zElements) {
                forEachCornerEdge(pzElement, [&](INode* a, INode* b) {
                    // An edge between two triangles has count 2, an outer edge count 1. The null
                    // test keeps the first edge found, because the visitor cannot stop the walk
                    // around the element.
                    if (pzFreeA == nullptr && zUses[edgeKey(a, b)] < 2) {
                        pzFreeA = a;
                        pzFreeB = b;
                    }
                });
                if (pzFreeA != nullptr)
                    break;
            }
            if (pzFreeA == nullptr)
                continue;
            // The open boundary of a face with a free geometric edge.
            if (CUtilMeshFace::hasFreeEdge(pzFace))
                continue;
            // The volume's status, the face's state and the report all carry 103, and the search
            // ends with this face.
            volume->setVolumeStatus(103);
            qorLogPrintf(" $$$$ Element edge %d %d is a free edge   \n", pzFreeA->queryId(), pzFreeB->queryId());
            pzFace->setMeshState(103);
            REPORT_FATAL_ERROR("qorINRIATetMesher::CheckFrozenFaces", 103, pzFace->queryAppId(), 1);
            return 103;
        }
        return 0;
    } catch (int iCode) {
        return iCode;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
        volume->setVolumeStatus(103);
        return -1;
    }
}

int qorINRIATetMesher::remeshVolume(IMeshVolume* volume, qorTetFailureReport& report)
{
    try {
        // Each attempt takes two thirds of the last factor. From 1.05 that gives 0.7, 0.467,
        // 0.311, 0.207 and 0.138, if the surface mesher leaves the value alone; the next, 0.092,
        // falls under the 0.1 limit. The member keeps its old value until a branch below stores
        // the new one.
        const double dFactor = m_dElementSizeFactor * 2.0 / 3.0;
        if (!m_bRemeshAllowed)
            return 1;
        if (dFactor < 0.1) {
            qorLogWrite(1, kDashLine);
            qorLogPrintf(" #### FAILURE - Final RemeshVolume iteration exhausted - dElemSizeFactor = %g  \n", dFactor);
            qorLogWrite(1, kDashLine);
            // Stays off until mesh() sets the flag again at the start of its next call, so later
            // volumes of the same call get no remeshing either.
            m_bRemeshAllowed = false;
            return 1;
        }
        // Nothing to remesh: the volume is not meshed by this call.
        if (volume == nullptr || !report.hasFailedNodes() || !CFeWorkSpace::hasInstance())
            return 1;
        MeshFaceIdSet zFaces;
        // The returned code is not used; an empty set is what steers the next step.
        collectFacesOfFailedNodes(report, zFaces);
        if (zFaces.empty()) {
            // The failing nodes are none of the skin's: only a smaller size.
            m_dElementSizeFactor = dFactor;
            const int iResult = MeshVolume(volume);
            return iResult != 0 ? iResult : 0;
        }
        if (!CUtilMeshVolume::filterExclusiveFaces(volume, zFaces)) {
            qorLogPrintf(" ..... No face of volume %d around the failing nodes may be remeshed  \n",
                         volume->queryAppId());
            return -1;
        }
        std::vector<IMeshFace*> zRemesh;
        std::vector<IMeshFace*> zConstrained;
        for (IMeshFace* pzFace : zFaces) {
            // Boundary-layer faces are reported with 104 and kept out of the remesh. The attempt
            // goes on as long as one other face remains.
            if (CUtilMeshFace::isBoundaryLayerFace(pzFace)) {
                qorLogPrintf(" ..... Skipping constrained face %d for remesh  \n", pzFace->queryLabel());
                REPORT_FATAL_ERROR("qorINRIATetMesher::remeshVolume", 104, pzFace->queryAppId(), 1);
                zConstrained.push_back(pzFace);
                continue;
            }
            pzFace->setMeshState(1);
            zRemesh.push_back(pzFace);
        }
        if (zRemesh.empty()) {
            qorLogPrintf(" \t ===== All %d faces flagged for remesh are frozen ===== \n \n",
                         static_cast<int>(zConstrained.size()));
            qorLogWrite(1, " ------------------------------------------------------------------ \n");
            qorLogWrite(1, " ---------------------------ABORT---REMESHING---------------------- \n");
            qorLogWrite(1, " ------------------------------------------------------------------ \n");
            // Constrained faces that are not frozen were reported above but keep their mesh state.
            for (IMeshFace* pzFace : zConstrained)
                if (pzFace->isFrozen())
                    pzFace->setMeshState(104);
            return -1;
        }
        // A local copy goes in by pointer, and whatever the surface mesher leaves in it becomes
        // the start for the next attempt, even when the remesh fails.
        double dRemeshFactor = dFactor;
        bool bAbort = false;
        int iResult = qorSurfaceMesherAdaptor::remeshFailedFaces(volume, static_cast<int>(zRemesh.size()),
                                                                 zRemesh.data(), false, &dRemeshFactor, &bAbort);
        m_dElementSizeFactor = dRemeshFactor;
        if (iResult != 0)
            return iResult;
        if (bAbort)
            return 1;
        // A pass over every face of the volume with the full size; what it
        // answers does not decide the retry.
        std::vector<IMeshFace*> zAll = volume->getFaceVector();
        // Separate variables keep this pass from overwriting the reduced factor in
        // m_dElementSizeFactor or the abort answer already tested.
        double dFullFactor = 1.0;
        bool bIgnored = false;
        qorSurfaceMesherAdaptor::remeshFailedFaces(volume, static_cast<int>(zAll.size()), zAll.data(), false,
                                                   &dFullFactor, &bIgnored);
        // Must come before MeshVolume, since the hybrid core was built against the skin that has
        // just been replaced.
        restartHybridMeshing(volume);
        iResult = MeshVolume(volume);
        if (iResult == 0)
            return 0;
        // The factor here is the one from the full pass. Left at 1.0 it gives 0.667 and no face is
        // marked; it has to come back below 0.15 for the faces to be reported.
        if (dFullFactor * 2.0 / 3.0 < 0.1) {
            for (IMeshFace* pzFace : zRemesh) {
                // A face whose state is no longer 0 keeps the code it has.
                if (pzFace->queryMeshState() != 0)
                    continue;
                pzFace->setMeshState(104);
                REPORT_FATAL_ERROR("qorINRIATetMesher::remeshVolume", 104, pzFace->queryAppId(), 1);
            }
        }
        return iResult;
    } catch (int iCode) {
        return iCode;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
        return -1;
    }
}

int qorINRIATetMesher::reportFacesFailedInriaChecks(qorTetFailureReport& report)
{
    if (!report.hasFailedNodes())
        return 0;
    try {
        if (!CFeWorkSpace::hasInstance())
            return 0;
        MeshFaceIdSet zFaces;
        // Passes false, so virtual faces are reported under their own id, where the remesh route
        // works on base faces. Gathering into a set first reports a face once however many of its
        // nodes failed.
        for (INode* pzNode : failedNodes(report))
            addFacesOfNode(pzNode, zFaces, false);
        for (IMeshFace* pzFace : zFaces)
            REPORT_FATAL_ERROR("qorINRIATetMesher::reportFacesFailedInriaChecks", 104, pzFace->queryAppId(), 1);
        return 0;
    } catch (int iCode) {
        return iCode;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
        return -1;
    }
}

// Without a workspace the answer is 0 and the set stays as it was. Unlike the functions above,
// this one turns every exception into 1, the abort error included.
int qorINRIATetMesher::collectFacesOfFailedNodes(qorTetFailureReport& report, MeshFaceIdSet& faces)
{
    try {
        if (!CFeWorkSpace::hasInstance())
            return 0;
        return collectFacesOfNodes(failedNodes(report), faces);
    } catch (...) {
        return 1;
    }
}

// Adds to what the set already holds and does not clear it. After an exception the faces found so
// far stay in it.
int qorINRIATetMesher::collectFacesOfNodes(const std::vector<INode*>& nodes, MeshFaceIdSet& faces)
{
    try {
        for (INode* pzNode : nodes)
            addFacesOfNode(pzNode, faces, true);
        return 0;
    } catch (...) {
        return 1;
    }
}
