// Boundary checks before and after a face's two-dimensional mesh: an even
// boundary for all-quadrilateral meshing, how far a face's edges are meshed,
// and the crushed mesh of a face cut open along a seam.
#include <algorithm>
#include <vector>

#include "AElement.h"
#include "CUtilMeshEdge.h"
#include "CUtilMeshFace.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "INode.h"
#include "qorFaceEntityLists.h"
#include "qorMeshFaceAdjacency.h"
#include "qor_error.h"

namespace {

// The face's boundary node count is odd: its boundary has an odd number of
// element edges.
bool hasOddBoundary(IMeshFace* face) { return face->queryNumLoopNodes() % 2 != 0; }

// The count an edge has been given for its mesh (positive once given).
int assignedCount(IMeshEdge* edge) { return edge->queryIntervalMark(); }

// Some face using the edge is being visited by a pass of the surface mesher.
bool isUsedByMarkedFace(const std::vector<IMeshFace*>& faces)
{
    return std::any_of(faces.begin(), faces.end(),
                       [](IMeshFace* face) { return face != nullptr && face->markVisited(0) != 0; });
}

// Edges that must keep their count: controlled, frozen, soft-pointed,
// free-matched, counted on a loop that is not circular (while some edge has
// no count yet), short, or paired with another edge.
bool isPassedOver(IMeshFace* face, IMeshEdge* edge, bool allAssigned)
{
    if (edge->queryUniformSpacing() != 0 || edge->isFrozen() || edge->queryNumSoftPoints() > 0 ||
        CUtilMeshEdge::isFreeMatchedEdge(edge))
        return true;
    if (!allAssigned && edge->queryIntervals() > 0) {
        IMeshLoop* loop = findFaceLoopOfEdge(face, edge);
        if (loop != nullptr && !loop->isCircular())
            return true;
    }
    return CUtilMeshEdge::isShort(edge) || edge->hasSlaveEdge() || edge->hasMasterEdge();
}

// A running choice of the longest edge.
struct Candidate {
    IMeshEdge* edge = nullptr;
    double length = 0.0;

    void offer(IMeshEdge* e, double l)
    {
        if (edge == nullptr || l > length) {
            edge = e;
            length = l;
        }
    }
};

}  // namespace

int CUtilMeshFace::fixBoundaryParity(IMeshFace* face)
{
    if (face == nullptr)
        return 0;
    try {
        if (!hasOddBoundary(face))
            return 0;
        const std::vector<IMeshEdge*> edges = qorFaceLists::withoutNulls(qorFaceLists::edges(face));
        const bool allAssigned = std::all_of(edges.begin(), edges.end(), [](IMeshEdge* edge) {
            return assignedCount(edge) > 0 || CUtilMeshEdge::isShort(edge);
        });

        Candidate anyEdge, openEdge, sharedEdge;
        for (IMeshEdge* edge : edges) {
            if (isPassedOver(face, edge, allAssigned))
                continue;
            const double length = edge->queryLength();
            std::vector<IMeshFace*> users;
            edge->queryFaces(users);
            // The first edge that no marked face uses, then the longest.
            if (anyEdge.edge != nullptr || !isUsedByMarkedFace(users))
                anyEdge.offer(edge, length);
            if (edge->queryNumFaces() == 1) {
                openEdge.offer(edge, length);
                continue;
            }
            // An edge shared with a meshed neighbour whose boundary is odd
            // too: one more element makes both even.
            for (IMeshFace* other : users)
                if (other != nullptr && other != face && queryEdgeMeshState(other) == 1 && hasOddBoundary(other))
                    sharedEdge.offer(edge, length);
        }

        IMeshEdge* chosen = nullptr;
        int count = 0;
        if (openEdge.edge != nullptr || sharedEdge.edge != nullptr) {
            chosen = openEdge.edge != nullptr ? openEdge.edge : sharedEdge.edge;
            count = chosen->queryNumNodes();
        } else if (anyEdge.edge != nullptr) {
            chosen = anyEdge.edge;
            count = chosen->queryNumChainNodes();
        }
        if (chosen == nullptr)
            return 0;
        // The node count is one more than the element count: the new count.
        chosen->deleteNodes(false);
        chosen->raiseIntervals(&count);
        chosen->setIntervalMark(count);
    } catch (...) {
        qorRethrowIfNotBuilt();
    }
    return 0;
}

int CUtilMeshFace::queryEdgeMeshState(IMeshFace* face)
{
    if (face == nullptr)
        return 0;
    try {
        if (face->isMeshed())
            return 1;
        const std::vector<IMeshEdge*> edges = qorFaceLists::withoutNulls(qorFaceLists::edges(face));
        if (edges.empty())
            return 0;
        const auto meshed = std::count_if(edges.begin(), edges.end(),
                                          [](IMeshEdge* edge) { return edge->isFrozenDataLoaded(); });
        if (meshed == static_cast<long>(edges.size()))
            return 1;
        return meshed == 0 ? 0 : 2;
    } catch (...) {
        qorRethrowIfNotBuilt();
        return 0;
    }
}

bool CUtilMeshFace::hasCrushedSeamElements(IMeshFace* face)
{
    if (face == nullptr || !face->isTessellationChanged())
        return false;
    // Element edges with one node on the boundary (an edge or a vertex) and
    // one inside, each once, in id order.
    std::vector<IElementEdge*> crossing;
    qorFaceLists::appendElementEdges(face, crossing, [](INode* const* ends) {
        return ends[0]->isOnGeometryBelowDimension(2) != ends[1]->isOnGeometryBelowDimension(2);
    });
    auto byId = [](const IElementEdge* a, const IElementEdge* b) { return a->queryId() < b->queryId(); };
    std::sort(crossing.begin(), crossing.end(), byId);
    crossing.erase(std::unique(crossing.begin(), crossing.end()), crossing.end());
    return std::any_of(crossing.begin(), crossing.end(),
                       [](const IElementEdge* edge) { return countElementsOfElementEdge(edge) > 2; });
}
