// Splitting and collapsing element edges of a triangle face mesh: the
// failing edges of the angle improvement, and the short and long edges of
// the size-driven refinement.
#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "AElement.h"
#include "CFeWorkSpace.h"
#include "CUtilElementEdge.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshFace.h"
#include "INode.h"
#include "qor3dMeshPostProcess.h"
#include "qorEdgeSizeRatio.h"
#include "qorMeshFaceAdjacency.h"
#include "qorReportChannels.h"

namespace {

// Edges that could not be swapped are left as they are; the list of them is not used.
void swapRingOf(INode* node)
{
    std::vector<IElementEdge*> ring;
    collectNodeRingEdges(node, ring);
    std::vector<IElementEdge*> notSwapped;
    qor3dMeshPostProcess::swapRingEdges(ring, notSwapped);
}

// Splits the edge at its mid-point (straight, not on separate owners) and,
// when asked, swaps the ring of the new node at once.  The new node or null.
INode* splitAtMidPoint(IElementEdge* edge, int splitMode, bool swapRing)
{
    // Null means that the edge was not split. Callers test for it and leave such an edge out of
    // their split count.
    INode* node = CUtilElementEdge::splitEdgeAtMidPoint(edge, false, splitMode != 0, true);
    if (node && swapRing)
        swapRingOf(node);
    return node;
}

// Both end nodes must exist, as they are read without a test. The value serves only for ordering,
// so no root is taken.
double squaredLength(const IElementEdge* edge)
{
    INode* ends[2] = {};
    edge->getEndNodes(ends);
    double p[3], q[3];
    ends[0]->queryCoordinates(p);
    ends[1]->queryCoordinates(q);
    return (p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]);
}

// Ids of the edges sorted by ascending length, equal lengths by ascending id.
std::vector<int> idsByLength(std::vector<std::pair<double, int>>& edges)
{
    // Pairs compare by length and then by id, which keeps the order repeatable. (4.0, 12), (1.0,
    // 30), (4.0, 7) becomes 30, 7, 12. The caller's vector is sorted in place.
    std::sort(edges.begin(), edges.end());
    std::vector<int> ids;
    ids.reserve(edges.size());
    for (const auto& e : edges)
        ids.push_back(e.second);
    return ids;
}

}  // namespace

// Copies the interior edges to chosen except the bridging ones. An edge with a missing end node,
// or with an end off the boundary geometry, is not a bridge and is kept.
void qor3dMeshPostProcess::selectInteriorEdgesToSplit(const ElementEdgeIdSet& boundary,
                                                      const ElementEdgeIdSet& interior, ElementEdgeIdSet& chosen)
{
    for (IElementEdge* edge : interior) {
        INode* ends[2] = {};
        edge->getEndNodes(ends);
        if (ends[0] && ends[1] && ends[0]->isOnGeometryBelowDimension(2) && ends[1]->isOnGeometryBelowDimension(2)) {
            // A bridge between two boundary nodes: splitting it as well as two
            // boundary edges at its first node would crowd that corner.
            int failingAtFirst = 0;
            // Looks at the first end node only. If two of its element edges are in the failing
            // boundary set the bridge is dropped; with one it is still split.
            for (auto it = ends[0]->beginElementEdges(); it != ends[0]->endElementEdges(); ++it)
                if (boundary.count(*it) != 0)
                    ++failingAtFirst;
            if (failingAtFirst >= 2) {
                qorLogPrintf("\t^^ removing bridging edge ID %d nodes : %d %d  \n", edge->queryId(),
                             ends[0]->queryId(), ends[1]->queryId());
                continue;
            }
        }
        chosen.insert(edge);
    }
}

// Boundary edges are split first and interior ones after them, and the answer counts both kinds.
// Each id is looked up again just before its split, so an edge that a previous step removed is
// passed over.
int qor3dMeshPostProcess::splitFailingElementEdges(const ElementEdgeIdSet& failing, unsigned int faceStatus,
                                                   int splitMode)
{
    ElementEdgeIdSet boundary;
    ElementEdgeIdSet interior;
    for (IElementEdge* edge : failing)
        (CUtilElementEdge::isOnFaceBoundary(edge) ? boundary : interior).insert(edge);
    ElementEdgeIdSet chosen;
    // A thin sliver face is only split along its boundary.
    if ((faceStatus & 0x800) == 0)
        selectInteriorEdgesToSplit(boundary, interior, chosen);

    // Ids first: a split removes the edge it splits and a ring swap others.
    std::vector<int> boundaryIds;
    std::vector<int> chosenIds;
    for (const IElementEdge* edge : boundary)
        boundaryIds.push_back(edge->queryId());
    for (const IElementEdge* edge : chosen)
        chosenIds.push_back(edge->queryId());

    CFeWorkSpace* db = CFeWorkSpace::getInstance();
    int splits = 0;
    std::vector<INode*> made;
    for (int id : boundaryIds)
        if (IElementEdge* edge = db->findElementEdge(id))
            if (INode* node = splitAtMidPoint(edge, splitMode, false)) {
                made.push_back(node);
                ++splits;
            }
    // Waits until the boundary splits are done, so that a ring is swapped with its new neighbours
    // on the boundary already in place. Interior splits swap their ring at once instead.
    for (INode* node : made)
        swapRingOf(node);
    for (int id : chosenIds)
        if (IElementEdge* edge = db->findElementEdge(id))
            if (splitAtMidPoint(edge, splitMode, true))
                ++splits;
    return splits;
}

// Each rule is tried on both ends before the next, weaker one: vertex, then boundary geometry,
// hard point and free edge. If A lies on an edge and B on a vertex, B is kept. Null tells the
// caller not to collapse.
INode* qor3dMeshPostProcess::chooseNodeToKeep(IElementEdge* edge)
{
    INode* ends[2] = {};
    edge->getEndNodes(ends);
    INode* A = ends[0];
    INode* B = ends[1];
    const int elements = countElementsOfElementEdge(edge);
    if (elements > 2 || !A || !B)
        return nullptr;
    // An edge with a single element runs along a free border, so two boundary nodes do not rule
    // out its collapse.
    if (elements == 2 && A->isOnGeometryBelowDimension(2) && B->isOnGeometryBelowDimension(2)) {
        // Two boundary nodes joined across one face: the collapse would pinch it.
        const std::vector<IElement*> pair = collectElementsOfElementEdge(edge);
        if (pair.size() == 2 && pair[0]->queryOwner() == pair[1]->queryOwner())
            return nullptr;
    }
    for (INode* n : {A, B})
        if (n->isOnVertex())
            return n;
    for (INode* n : {A, B})
        if (n->isOnGeometryBelowDimension(2))
            return n;
    for (INode* n : {A, B})
        if (n->isHardPoint())
            return n;
    if (elements > 1)
        for (INode* n : {A, B})
            if (isNodeOnFreeElementEdge(n))
                return n;
    // With no geometric reason to prefer either, the node with more elements stays; on a tie it is
    // A.
    return B->queryNumElements() > A->queryNumElements() ? B : A;
}

// Sorts the face's edges into short and long by their ratio to the wanted size, does the collapses
// and then the splits. Both lists are fixed beforehand, so edges created on the way are not
// treated, and the answer is 0 when nothing changed.
int qor3dMeshPostProcess::smartSplitAndCollapseEdges3D(IMeshFace* face, int iteration, double shortLimit,
                                                       double longLimit)
{
    std::vector<std::pair<double, int>> shortEdges;
    std::vector<std::pair<double, int>> longEdges;
    for (IElementEdge* edge : collectElementEdgesOfFace(face)) {
        // The ratio decides the group, while the real length decides the order within it. Limits
        // are exclusive: with 0.7 and 1.4, an edge at exactly 0.7 is left alone.
        const double r = edgeLengthToSizeRatio(edge);
        if (r < shortLimit)
            shortEdges.emplace_back(squaredLength(edge), edge->queryId());
        else if (r > longLimit)
            longEdges.emplace_back(squaredLength(edge), edge->queryId());
    }
    char text[256];
    std::snprintf(text, sizeof text, " Found %d short edges and %d long edges \n", static_cast<int>(shortEdges.size()),
                  static_cast<int>(longEdges.size()));
    qorLogWrite(1, text);
    const std::vector<int> shortIds = idsByLength(shortEdges);
    std::vector<int> longIds = idsByLength(longEdges);
    // Long edges are split longest first, whereas the short ones are collapsed shortest first.
    std::reverse(longIds.begin(), longIds.end());

    CFeWorkSpace* db = CFeWorkSpace::getInstance();
    int collapses = 0;
    std::vector<IElementEdge*> removed;
    for (int id : shortIds) {
        // A previous collapse may have taken this edge along; the lookup by id then gives null.
        IElementEdge* edge = db->findElementEdge(id);
        if (!edge)
            continue;
        INode* keep = chooseNodeToKeep(edge);
        removed.clear();
        if (keep && CUtilElementEdge::collapseElementEdge(edge, keep, removed) == 0)
            ++collapses;
    }
    int splits = 0;
    for (int id : longIds) {
        IElementEdge* edge = db->findElementEdge(id);
        if (!edge)
            continue;
        INode* ends[2] = {};
        edge->getEndNodes(ends);
        // Read before the split, which removes the edge. The new node gets the mean of both ends:
        // sizes 2.0 and 4.0 give 3.0.
        const double size = 0.5 * (ends[0]->querySecondSize() + ends[1]->querySecondSize());
        INode* node = splitAtMidPoint(edge, 0, true);
        if (!node)
            continue;
        node->setSecondSize(size);
        ++splits;
    }
    std::snprintf(text, sizeof text,
                  " \t qor3dMeshPostProcess::smartSplitAndCollapseEdges3D - Face ID %d iter  %d  :  %d collapse %d "
                  "split edges  \n",
                  face->queryLabel(), iteration, collapses, splits);
    qorLogPrintf("%s", text);
    return collapses + splits;
}
