// Chains of failed triangles behind a triangle that cannot be repaired: the
// angle search of a face drops them, since repairing them would only push
// the failure back into the unrepairable one.
#include <algorithm>
#include <iterator>
#include <vector>

#include "AElement.h"
#include "CUtilElementEdge.h"
#include "ERROR_assertion.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshFace.h"
#include "INode.h"
#include "qor3dMeshPostProcess.h"
#include "qorReportChannels.h"

namespace {

constexpr const char* kSourceFile = "mesh3d/ind/qor3dMeshPostProcessTri";

// Does nothing while the checking level is zero, so callers can't rely on it as a guard. Both
// callers still skip null nodes and bad counts themselves.
void check(bool ok, int line, const char* text)
{
    if (MACH__checking_level.value() != 0 && !ok)
        ERROR_assertion_failed(kSourceFile, line, text);
}

}  // namespace

// Returns the first edge, in the element's own order, that is neither on the face boundary nor in
// visited. A null element or an element with no such edge gives nullptr, which ends the walk in
// dropChainOfFailedElements.
IElementEdge* qor3dMeshPostProcess::findUnvisitedInteriorEdge(IElement* element, const ElementEdgeIdSet& visited)
{
    if (!element)
        return nullptr;
    IElementEdge* edges[12] = {};
    // The count is forced into 0 to 12, so a negative result means no edges and the loop stays
    // inside the array.
    const int n = std::clamp(element->queryElementEdges(edges), 0, static_cast<int>(std::size(edges)));
    for (int i = 0; i < n; ++i) {
        IElementEdge* edge = edges[i];
        if (edge && !CUtilElementEdge::isOnFaceBoundary(edge) && visited.find(edge) == visited.end())
            return edge;
    }
    return nullptr;
}

// Walks from the given element across one interior edge at a time, erasing each neighbour found in
// failed. With U next to A and A next to B, both failed, the walk crosses U-A, erases A, then
// crosses A-B and erases B. Only the first unvisited edge is tried at each step, so the walk stops
// there if the neighbour is absent or not failed, even when another edge leads to a failed one.
// The starting element itself is not erased.
void qor3dMeshPostProcess::dropChainOfFailedElements(IElement* element, ElementEdgeIdSet& visited,
                                                     ElementIdSet& failed)
{
    // Every step takes one element out of failed, so the walk ends.
    while (element) {
        IElementEdge* edge = findUnvisitedInteriorEdge(element, visited);
        if (!edge)
            return;
        IElement* across = queryOtherElementOfElementEdge(element, edge);
        if (!across)
            return;
        const auto it = failed.find(across);
        if (it == failed.end())
            return;
        failed.erase(it);
        // Without this the next step could choose the same edge again and look back at the element
        // just left. An edge that ends the walk is not recorded.
        visited.insert(edge);
        element = across;
    }
}

// Widens the removal from edge neighbours to elements that share just a node with a visited edge.
// The end nodes are gathered first, then each failed element's key nodes are looked up among them.
void qor3dMeshPostProcess::dropFailedElementsTouchingEdges(IMeshFace* face, const ElementEdgeIdSet& visited,
                                                           ElementIdSet& failed)
{
    if (visited.empty() || failed.empty())
        return;
    std::vector<INode*> ends;
    ends.reserve(2 * visited.size());
    for (IElementEdge* edge : visited) {
        INode* pair[2] = {nullptr, nullptr};
        edge->getEndNodes(pair);
        check(pair[0] != nullptr && pair[1] != nullptr, __LINE__, "2 == nKeyNodes");
        for (INode* node : pair)
            if (node)
                ends.push_back(node);
    }
    // Sorting by pointer value serves only the binary search below, and duplicates go because
    // consecutive chain edges can share a node.
    std::sort(ends.begin(), ends.end());
    ends.erase(std::unique(ends.begin(), ends.end()), ends.end());

    const int label = face ? face->queryLabel() : 0;
    for (auto it = failed.begin(); it != failed.end();) {
        const int count = (*it)->queryNumKeyNodes();
        check(count == 3, __LINE__, "3 == nKeyNodes");
        INode* corners[8] = {};
        // A count outside 1 to 8 would not fit corners, so n becomes 0 and the element stays in
        // failed.
        const int n = count > 0 && count <= 8 ? std::clamp((*it)->queryKeyNodes(corners), 0, count) : 0;
        bool touches = false;
        for (int i = 0; i < n && !touches; ++i)
            touches = std::binary_search(ends.begin(), ends.end(), corners[i]);
        if (touches) {
            qorLogPrintf(" removing failed element sharing a node with visited element edged. Face ID %d", label);
            // The iterator returned by erase continues the loop, since the erased one is no longer
            // valid.
            it = failed.erase(it);
        } else {
            ++it;
        }
    }
}
