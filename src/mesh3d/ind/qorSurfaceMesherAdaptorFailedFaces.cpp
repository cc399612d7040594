// The closing steps of face meshing: removal of the nodes that no surface
// element uses any more, and the summary of the request for the host.
#include <algorithm>
#include <exception>
#include <vector>

#include "CAppWorkSpace.h"
#include "CUtilMeshFace.h"
#include "IElement.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "INode.h"
#include "qor/qor_supports.h"
#include "qorDebugWrappers.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorReportChannels.h"
#include "qorRunState.h"
#include "qorServices.h"
#include "qorSurfaceMesherAdaptor.h"
#include "qor_error.h"

namespace {

// Cleans up after face meshing and tells the host how the request went. The cleanup first decides,
// from the meshing mode and the state of the faces, whether a search is worthwhile; a single
// triggering face is enough, and the search then covers the whole list. Nodes held by no triangle
// or quadrilateral are detached from their geometry. The summary is independent of that: it looks
// the faces up by id in the workspace, tallies failures, mapped holes, imprinted boxes and
// dimples, and sends a line only for tallies that are not zero.
constexpr int kFailedToMesh = 1;
constexpr int kFailedToFlatten = 14;
constexpr int kSelfIntersectingBoundary = 129;
constexpr int kStackOverflowInTqm = 132;
constexpr int kDimpleMesherCode = 11;
// The box count line is only sent for small requests.
constexpr int kMaxFacesForBoxCount = 5;

// Gate on the meshing mode; in other modes removeOrphanNodes returns before it opens the channel
// or looks at a face.
bool isOrphanSearchMode(int mode) { return mode == 0 || mode == 3 || mode == 6 || mode == 7; }

// A node is in use while a triangle or a quadrilateral holds it.
bool isUsedBySurfaceElement(const INode* node, std::vector<IElement*>& elements)
{
    const int n = node->queryNumElements();
    if (n <= 0)
        return false;
    // The vector is the caller's scratch buffer, refilled for each node to save an allocation; its
    // old content means nothing.
    elements.assign(static_cast<size_t>(n), nullptr);
    // The returned count is held to 0..n, so the loop cannot run past the buffer.
    const int got = std::clamp(node->queryElements(elements.data()), 0, n);
    for (int i = 0; i < got; ++i) {
        const IElement* element = elements[static_cast<size_t>(i)];
        if (element == nullptr)
            continue;
        const int type = element->queryNeutralType();
        // Elements of other types do not count, so a node held only by those is still treated as
        // an orphan.
        if (type == 1 || type == 2)
            return true;
    }
    return false;
}

// Whether the face calls for the orphan-node search.  flaggedLoopFaces
// counts the faces with a mapped-hole loop seen so far, this one included.
bool triggersSearch(IMeshFace* face, int mode, bool hostPatch, int multiblock, int& flaggedLoopFaces)
{
    // Counted before the early returns, because the last test also relies on faces seen earlier in
    // the list.
    if (face->hasMappedHoles())
        ++flaggedLoopFaces;
    const int status = face->queryMeshState();
    if (status == kFailedToMesh)
        return true;
    if (status == kFailedToFlatten) {
        // A failure to flatten starts the search only with one of these two details; with another
        // one the tests below still decide.
        const int detail = face->queryFacetQuality();
        if (detail == kStackOverflowInTqm || detail == kSelfIntersectingBoundary)
            return true;
    }
    if (face->queryNumRidgeCurveDefs() > 0 || (hostPatch && multiblock == 1))
        return true;
    // The mapped hole may belong to an earlier face: if face 0 has one but triggers nothing, the
    // counter is 1, and face 1 triggers in mode 3 as an imprint candidate without a hole of its
    // own.
    return mode == 3 && CUtilMeshFace::isImprintCandidate(face) && flaggedLoopFaces >= 1;
}


// Cuts the node's scar-node link on both sides.
void dissolveCloneLink(INode* node)
{
    if (INode* master = node->queryMasterScarNode()) {
        // The partner's pointer is cleared only if it points back here, so a partner linked to a
        // different node keeps that link.
        if (master->querySlaveScarNode() == node)
            master->setSlaveScarNode(nullptr);
        node->setMasterScarNode(nullptr);
    } else if (INode* slave = node->querySlaveScarNode()) {
        if (slave->queryMasterScarNode() == node)
            slave->setMasterScarNode(nullptr);
        node->setSlaveScarNode(nullptr);
    }
}

}  // namespace

namespace qorSurfaceMesherAdaptor {

// Returns the number of nodes detached. Null faces are skipped, but the array itself must be valid
// when count is positive. Nodes are only detached here, not deleted.
int detachOrphanNodes(int count, IMeshFace** faces, bool dissolveCloneLinks)
{
    int removed = 0;
    std::vector<INode*> nodes;
    std::vector<IElement*> elements;
    for (int i = 0; i < count; ++i) {
        IMeshFace* face = faces[i];
        if (face == nullptr)
            continue;
        const int n = face->queryNumAllNodes();
        if (n < 1)
            continue;
        nodes.assign(static_cast<size_t>(n), nullptr);
        // The nodes are copied out before any is detached, so the loop does not walk a list that
        // it is changing.
        const int got = std::clamp(face->getAllNodes(nodes.data()), 0, n);
        for (int k = 0; k < got; ++k) {
            INode* node = nodes[static_cast<size_t>(k)];
            if (node == nullptr || isUsedBySurfaceElement(node, elements))
                continue;
            // Detaching uses the geometry the node itself names, which need not be the face being
            // walked; a node without one is skipped and not counted.
            IMeshGeometry* owner = node->queryGeometry();
            if (owner == nullptr)
                continue;
            // Links are cut while the node is still attached, and only on request;
            // removeOrphanNodes passes false and leaves them alone.
            if (dissolveCloneLinks)
                dissolveCloneLink(node);
            node->detachFromGeometry(owner);
            ++removed;
        }
    }
    return removed;
}

void removeOrphanNodes(int count, IMeshFace** faces)
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    if (tools == nullptr || !isOrphanSearchMode(tools->getMeshingMode()))
        return;
    qorLogOpen(1);
    if (count < 1 || faces == nullptr)
        return;
    const int mode = tools->getMeshingMode();
    const int featureAbstraction = qorOptionCache::getFeatureAbstraction();
    const bool hostPatch = qorRunState::isHostPatchMode();
    const int multiblock = qorOptionCache::getMultiblockOption();

    int removed = 0;
    std::exception_ptr pending;
    try {
        int flaggedLoopFaces = 0;
        bool triggered = false;
        // Stops at the first face that triggers, since one is enough to search the full list.
        for (int i = 0; i < count && !triggered; ++i)
            triggered = faces[i] != nullptr && triggersSearch(faces[i], mode, hostPatch, multiblock, flaggedLoopFaces);
        if (!triggered)
            return;
        const char* text = "Searching for orphan nodes in qorSurfaceMesherAdaptor::removeOrphanNodes ...\n";
        qorLogWrite(1, text);
        qorDebugWriteProgressText(text);
        removed = detachOrphanNodes(count, faces, false);
    } catch (...) {
        // The search is best effort; only a part not built yet and a
        // host's abort request go on, after the channel is closed.
        try {
            qorRethrowIfNotBuiltOrAborted();
        } catch (...) {
            pending = std::current_exception();
        }
    }
    if (removed == 0 && featureAbstraction == 0)
        qorLogWrite(1, "No orphan nodes found\n");
    qorLogClose(1);
    if (pending)
        std::rethrow_exception(pending);
}

void reportFailedFaces(int count, const int* faceIds)
{
    // Without debug support, an existing workspace or any ids there is nothing to report, and the
    // function returns silently.
    TYX::CaeQor::IDebugSupport* debug = qorServices::getDebugSupport();
    if (debug == nullptr || !CAppWorkSpace::hasInstance() || count < 1 || faceIds == nullptr)
        return;
    CAppWorkSpace* workspace = CAppWorkSpace::getInstance();

    std::vector<int> failedLabels;
    int clockedFaces = 0;
    int boxFaces = 0;
    int boxes = 0;
    std::vector<IMeshFace*> subFaces;
    for (int i = 0; i < count; ++i) {
        IMeshFace* face = workspace->findMeshFace(faceIds[i]);
        if (face == nullptr)
            continue;
        // Being unmeshed is not enough to count as failed: frozen faces and faces whose mesh state
        // is 0 are left out.
        if (!face->isMeshed() && !face->isFrozen() && face->queryMeshState() != 0)
            failedLabels.push_back(face->queryLabel());
        // The tallies below concern mapped holes only, so other faces end here.
        if (!face->hasMappedHoles())
            continue;
        if (CUtilMeshFace::hasClockedLoop(face))
            ++clockedFaces;
        if (CUtilMeshFace::isImprintCandidate(face) && face->isBoxWithHole()) {
            // Faces and boxes are counted apart: a face with six virtual faces, four of them boxes
            // with a hole, adds 1 here and 4 to boxes.
            ++boxFaces;
            const int n = face->queryNumVirtualFaces();
            subFaces.assign(static_cast<size_t>(std::max(n, 0)), nullptr);
            // With no virtual faces the buffer is empty, so the query is not made.
            const int got = n > 0 ? std::clamp(face->getVirtualFaces(subFaces.data()), 0, n) : 0;
            for (int k = 0; k < got; ++k)
                if (subFaces[static_cast<size_t>(k)] != nullptr && subFaces[static_cast<size_t>(k)]->isBoxWithHole())
                    ++boxes;
        }
    }

    // The total goes out first, followed by one line for each failed label.
    if (!failedLabels.empty()) {
        debug->printReportValue(static_cast<int>(failedLabels.size()), "NUMBER OF FACES FAILED TO MESH");
        for (int label : failedLabels)
            debug->printReportValue(label, "FAILED TO MESH FACE ID");
    }
    if (clockedFaces > 0)
        debug->printReportValue(clockedFaces, "NUMBER OF FACES WITH CLOCKED MAPPED HOLES");
    // The limit applies to the number of ids requested, not to the faces found: with six ids this
    // line is dropped, while the next one is still sent.
    if (boxes > 0 && count <= kMaxFacesForBoxCount)
        debug->printReportValue(boxes, "NUMBER OF BOXES IMPRINTED ON FACES AROUND MAPPED HOLES");
    if (boxFaces > 0)
        debug->printReportValue(boxFaces, "NUMBER OF FACES WITH BOXES IMPRINTED AROUND MAPPED HOLES");

    // Dimples need their own pass, because the loop above leaves faces without mapped holes early
    // and would miss them.
    int dimpleFaces = 0;
    for (int i = 0; i < count; ++i) {
        IMeshFace* face = workspace->findMeshFace(faceIds[i]);
        // A dimple face counts only if the dimple mesher meshed it; one handled by another mesher
        // is not reported.
        if (face != nullptr && face->isDimple() && face->queryMesherUsed() == kDimpleMesherCode)
            ++dimpleFaces;
    }
    if (dimpleFaces > 0)
        debug->printReportValue(dimpleFaces, "NUMBER OF FACES WITH DIMPLE MESH");
}

}  // namespace qorSurfaceMesherAdaptor
