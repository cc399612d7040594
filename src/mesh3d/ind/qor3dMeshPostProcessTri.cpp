// Link condition, one-sided element edges, ring swaps and trivalent-node
// removal over linear triangle meshes.
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <unordered_set>
#include <vector>

#include "AElement.h"
#include "CFeWorkSpace.h"
#include "CUtilElementEdge.h"
#include "CUtilMeshFace.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "INode.h"
#include "qor3dMeshPostProcess.h"
#include "qorReportChannels.h"
#include "qor_error.h"

namespace {

std::vector<int> sortedNeighbourIds(const INode* node)
{
    std::vector<INode*> neighbours(static_cast<size_t>(node->queryNumElementEdges()));
    neighbours.resize(static_cast<size_t>(node->queryAdjacentNodes(neighbours.data())));
    std::vector<int> ids;
    ids.reserve(neighbours.size());
    for (const INode* n : neighbours)
        if (n)
            ids.push_back(n->queryId());
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

bool byId(const IElementEdge* a, const IElementEdge* b) { return a->queryId() < b->queryId(); }

}  // namespace

bool qor3dMeshPostProcess::passesLinkCondition(IElementEdge* edge)
{
    INode* ends[2] = {};
    edge->getEndNodes(ends);
    const std::vector<int> first = sortedNeighbourIds(ends[0]);
    const std::vector<int> second = sortedNeighbourIds(ends[1]);
    std::vector<int> common;
    std::set_intersection(first.begin(), first.end(), second.begin(), second.end(), std::back_inserter(common));
    return common.size() < 3;
}

void qor3dMeshPostProcess::elementEdgesOnlyAtNode(INode* replace, INode* keep, std::vector<IElementEdge*>& out)
{
    if (!replace || !keep || replace->queryNumElementEdges() == 0 || keep->queryNumElementEdges() == 0)
        return;
    std::vector<IElementEdge*> atReplace = replace->queryElementEdgeVector();
    std::vector<IElementEdge*> atKeep = keep->queryElementEdgeVector();
    std::sort(atReplace.begin(), atReplace.end(), byId);
    std::sort(atKeep.begin(), atKeep.end(), byId);
    std::set_difference(atReplace.begin(), atReplace.end(), atKeep.begin(), atKeep.end(), std::back_inserter(out),
                        byId);
}

int qor3dMeshPostProcess::swapRingEdges(const std::vector<IElementEdge*>& ring,
                                        std::vector<IElementEdge*>& notSwapped)
{
    // An earlier swap may remove a later edge of the list: every edge is
    // looked up again by id right before it is used.
    std::vector<int> ids;
    ids.reserve(ring.size());
    for (const IElementEdge* edge : ring)
        if (edge)
            ids.push_back(edge->queryId());
    CFeWorkSpace* db = CFeWorkSpace::getInstance();
    int swapped = 0;
    std::vector<IElement*> removed;
    for (int id : ids) {
        IElementEdge* edge = db->findElementEdge(id);
        if (!edge || countElementsOfElementEdge(edge) != 2 || CUtilElementEdge::isOnFaceBoundary(edge))
            continue;
        const std::vector<IElement*> elements = collectElementsOfElementEdge(edge);
        IMeshFace* face = dynamic_cast<IMeshFace*>(elements.front()->queryOwner());
        IElement* created[2] = {};
        removed.clear();
        if (CUtilElementEdge::swapElementEdge3D(edge, face, created, removed, true) == 0)
            ++swapped;
        else
            notSwapped.push_back(edge);
    }
    return swapped;
}

namespace {

// Replaces an interior node with three elements by one triangle over its
// three neighbours, in ring order (the orientation of the elements).  The
// new triangle is made before the old ones go, so a refusal leaves the mesh
// as it was; a ring that had to be walked against an element's orientation
// is left alone.  True when the node was removed.
bool replaceByOneTriangle(INode* node, IMeshFace* face)
{
    if (!face || node->queryNumElements() != 3 || isNodeOnFrozenGeometry(node) ||
        node->isOnGeometryBelowDimension(2))
        return false;
    std::vector<INode*> ring;
    std::vector<IElement*> elements;
    bool open = false;
    if (CUtilMeshFace::getNodeOneRing(ring, elements, &open, node) != 0 || ring.size() != 3 || open)
        return false;
    for (IElement* element : elements)
        if (!element || dynamic_cast<IMeshFace*>(element->queryOwner()) != face)
            return false;
    INode* const corners[3] = {ring[0], ring[1], ring[2]};
    if (!face->addTria(corners, false))
        return false;
    for (IElement* element : elements) {
        face->deleteElement(element);
        if (element->release(false) == 0)
            delete element;
    }
    if (node->release() == 0)
        delete node;
    return true;
}

}  // namespace

int qor3dMeshPostProcessLEM::removeTrivalentNodes(const std::vector<INode*>& nodes, IMeshFace* face, int mode)
{
    int removedCount = 0;
    std::unordered_set<const INode*> removed;
    for (INode* node : nodes) {
        // A node listed twice is gone after its first removal.
        if (!node || removed.count(node) != 0)
            continue;
        if (node->queryNumElementEdges() != 3 || node->queryNumElements() < 3 || node->isOnVertex())
            continue;
        if (mode == 2) {
            if (replaceByOneTriangle(node, face)) {
                removed.insert(node);
                ++removedCount;
            }
            continue;
        }
        if (mode != 3)
            continue;
        IElementEdge* edge = *node->beginElementEdges();
        INode* ends[2] = {};
        edge->getEndNodes(ends);
        INode* other = ends[0] == node ? ends[1] : ends[0];
        const int id = node->queryId();
        if (CUtilElementEdge::bruteForceCollapseElementEdge(edge, node, other) == 0) {
            char text[256];
            std::snprintf(text, sizeof text, " \t .... qor3dMeshPostProcessLEM::removeTrivalentNodes node ID %d \n", id);
            qorLogWrite(1, text);
            removed.insert(node);
            ++removedCount;
        }
    }
    return removedCount;
}
