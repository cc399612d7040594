// Element alignment with meshed neighbours, for the map-meshing modes: a
// quadrilateral face takes the corner order of a marked neighbour across
// their common boundary (mode 6), and a face whose triangles come from split
// quadrilaterals takes the split diagonal that continues a neighbour's
// triangles at one of its map corners (mode 7).
#include <algorithm>
#include <vector>

#include "CShellElement.h"
#include "CUtilMeshFace.h"
#include "IElement.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ITriangleMap.h"
#include "qorMeshFaceAdjacency.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorQuadAlignment.h"
#include "qor_error.h"

namespace {

IMeshGeometry* geometryOf(IMeshFace* face) { return dynamic_cast<IMeshGeometry*>(face); }

// The meshing mode; -1 without a tool factory, so that nothing applies.
int meshingMode()
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    return tools != nullptr ? tools->getMeshingMode() : -1;
}

std::vector<IMeshFace*> adjacentFacesOf(IMeshFace* face)
{
    std::vector<IMeshFace*> faces(static_cast<size_t>(std::max(countAdjacentFaces(face), 0)), nullptr);
    faces.resize(static_cast<size_t>(std::clamp(queryAdjacentFaces(face, faces.data()), 0, int(faces.size()))));
    return faces;
}

std::vector<IMeshFace*> facesAroundVertexOf(IMeshVertex* vertex)
{
    std::vector<IMeshFace*> faces(static_cast<size_t>(std::max(countFacesAroundVertex(vertex), 0)), nullptr);
    faces.resize(static_cast<size_t>(std::clamp(queryFacesAroundVertex(vertex, faces.data()), 0, int(faces.size()))));
    return faces;
}

// The first edge of the neighbour that the face also has, or null.
IMeshEdge* firstCommonEdge(IMeshFace* face, IMeshFace* neighbour)
{
    std::vector<IMeshEdge*> edges(static_cast<size_t>(std::max(queryCommonEdgesOfFaces(face, neighbour, nullptr), 0)));
    if (edges.empty())
        return nullptr;
    edges.resize(static_cast<size_t>(std::clamp(queryCommonEdgesOfFaces(face, neighbour, edges.data()), 0,
                                                int(edges.size()))));
    return edges.empty() ? nullptr : edges.front();
}

// A face that shares an edge with the face (listed in `adjacent`), is not
// the face itself, and is frozen or meshed; with `needMark`, it also carries
// the surface mesher's visit mark.
bool isQualifyingNeighbour(IMeshFace* other, IMeshFace* face, const std::vector<IMeshFace*>& adjacent,
                           bool needMark)
{
    if (other == nullptr || other == face || std::find(adjacent.begin(), adjacent.end(), other) == adjacent.end())
        return false;
    if (!other->isFrozen() && !other->isMeshed())
        return false;
    return !needMark || other->markVisited(0) != 0;
}

// The four corners of a quadrilateral (its first four corner nodes); false
// for any other element.
bool quadCorners(const IElement* element, INode* corners[4])
{
    if (element->queryNumKeyNodes() != 4)
        return false;
    return element->queryKeyNodes(corners) == 4;
}

int positionOf(INode* const* corners, const INode* node)
{
    return static_cast<int>(std::find(corners, corners + 4, node) - corners);
}

// Whether q follows p cyclically in the corner list.
bool runsFrom(INode* const* corners, const INode* p, const INode* q)
{
    const int i = positionOf(corners, p);
    return i < 4 && corners[(i + 1) % 4] == q;
}

// Whether the node's owning geometry lies on the face: the face itself, one
// of its edges, or an end vertex of one of its edges.  A node without
// geometry passes.
bool isNodeOnFace(INode* node, IMeshFace* face)
{
    IMeshGeometry* geometry = node->queryGeometry();
    if (geometry == nullptr)
        return true;
    switch (geometry->queryDimension()) {
    case 2: return geometry == geometryOf(face);
    case 1: {
        IMeshEdge* edge = dynamic_cast<IMeshEdge*>(geometry);
        return edge != nullptr && face->hasEdge(edge);
    }
    case 0: {
        const IMeshVertex* vertex = dynamic_cast<IMeshVertex*>(geometry);
        if (vertex == nullptr)
            return false;
        std::vector<IMeshEdge*> edges;
        face->getEdgeVector(edges);
        return std::any_of(edges.begin(), edges.end(),
                           [vertex](IMeshEdge* edge) { return edge != nullptr && edge->isEndVertex(vertex); });
    }
    default: return false;
    }
}

// The split diagonal the free-map kernel option asks for.
int diagonalFromKernelOption() { return qorOptionCache::getFreeMapKernelOption() != 0 ? 2 : 1; }

}  // namespace

void rotateCornersToDirectedEdge(INode* a, INode* b, INode* corners[4], INode* out[4])
{
    int start = 0;
    for (int i = 0; i < 4; ++i)
        if (corners[i] == a && corners[(i + 1) % 4] == b) {
            start = i;
            break;
        }
    INode* turned[4];
    for (int k = 0; k < 4; ++k)
        turned[k] = corners[(start + k) % 4];
    std::copy(turned, turned + 4, out);
}

int computeQuadRotationAcrossEdge(INode* node, IElement* neighbourElement, IElement* faceElement)
{
    if (node == nullptr || neighbourElement == nullptr || faceElement == nullptr ||
        neighbourElement->queryNumNodes() != faceElement->queryNumNodes())
        return 0;
    INode* a[4];
    INode* b[4];
    if (!quadCorners(neighbourElement, a) || !quadCorners(faceElement, b))
        return 0;

    // The shared corners in the face element's order: exactly two.
    INode* shared[2] = {nullptr, nullptr};
    int nShared = 0;
    for (INode* corner : b) {
        if (positionOf(a, corner) == 4)
            continue;
        if (nShared == 2)
            return 0;
        shared[nShared++] = corner;
    }
    if (nShared < 2)
        return 0;
    INode* p = shared[0];
    INode* q = shared[1];
    if (node != p && node != q)
        return 0;
    // Two shared corners that are not a side of both quadrilaterals give no
    // edge to align across.
    const bool aRuns = runsFrom(a, p, q);
    const bool bRuns = runsFrom(b, p, q);
    if ((!aRuns && !runsFrom(a, q, p)) || (!bRuns && !runsFrom(b, q, p)))
        return 0;

    INode* oa[4];
    INode* ob[4];
    rotateCornersToDirectedEdge(aRuns ? p : q, aRuns ? q : p, a, oa);
    rotateCornersToDirectedEdge(bRuns ? p : q, bRuns ? q : p, b, ob);
    const int e = positionOf(oa, a[0]);
    const int m = positionOf(ob, b[0]);
    // Opposite directions (the usual case, both elements of one
    // orientation): the face's first corner goes two places on from the
    // neighbour's, across the edge.  The same direction (one element
    // mirrored): it goes to the mirror place of the neighbour's.
    const bool opposite = aRuns != bRuns;
    const int target = opposite ? (e + 2) % 4 : (4 - e) % 4;
    return (target - m + 4) % 4;
}

int chooseSplitDiagonalAtCorner(IMeshFace* neighbour, IMeshFace* face, IMeshVertex* corner, IElement** quad,
                                int* choice)
{
    if (quad != nullptr)
        *quad = nullptr;
    if (choice != nullptr)
        *choice = 0;
    INode* node = corner != nullptr ? corner->queryNode() : nullptr;
    if (node == nullptr || face == nullptr || !isNodeOnFace(node, face))
        return 0;

    IMeshGeometry* faceGeometry = geometryOf(face);
    IMeshGeometry* neighbourGeometry = geometryOf(neighbour);
    IElement* found = nullptr;
    std::vector<IElement*> listed;
    int count = 0;
    for (IElement* element : node->queryElementVector()) {
        IMeshGeometry* owner = element != nullptr ? element->queryOwner() : nullptr;
        if (owner == nullptr || (owner != faceGeometry && owner != neighbourGeometry))
            continue;
        const int kind = element->queryNeutralType();
        if (kind != 1 && kind != 2)
            continue;
        ++count;
        if (kind == 2 && quad != nullptr)
            found = element;
        else
            listed.push_back(element);
    }
    if (quad != nullptr)
        *quad = found;
    if (choice == nullptr)
        return count;

    if (count < 2 || count > 7) {
        found = nullptr;
        if (quad != nullptr)
            *quad = nullptr;
    }
    INode* corners[4];
    if (found == nullptr || !quadCorners(found, corners))
        return count;
    // Corners 0 and 2 lie on the diagonal 1, corners 1 and 3 on the
    // diagonal 2.
    const int position = positionOf(corners, node);
    const int parity = (position < 4 ? position : 0) & 1;
    switch (count) {
    case 2:
    case 5:
    case 7: *choice = parity == 0 ? 1 : 2; break;  // through the node
    case 3:
    case 6: *choice = parity == 0 ? 2 : 1; break;  // avoiding the node
    case 4: {
        const CShellElement* shell = dynamic_cast<const CShellElement*>(found);
        *choice = shell != nullptr ? shell->querySplitDiagonal(node, static_cast<int>(listed.size()), listed.data())
                                   : 0;
        break;
    }
    default: break;
    }
    return count;
}

int CUtilMeshFace::findNeighbourQuadRotation(IMeshFace* face)
{
    if (face == nullptr)
        return 0;
    int rotation = 0;
    try {
        if (meshingMode() != 6 || face->queryElementType() != 4)
            return 0;
        const int mesher = face->queryMesherUsed();
        if (mesher != 4 && mesher != 5)
            return 0;

        const std::vector<IMeshFace*> adjacent = adjacentFacesOf(face);
        IMeshFace* neighbour = nullptr;
        INode* node = nullptr;
        IMeshVertex* corners[4] = {nullptr, nullptr, nullptr, nullptr};
        const int nCorners = std::clamp(face->getCorners(corners), 0, 4);
        if (nCorners > 0) {
            // The first map corner with a node and a marked neighbour
            // around it.
            for (int k = 0; k < nCorners && node == nullptr; ++k) {
                INode* cornerNode = corners[k] != nullptr ? corners[k]->queryNode() : nullptr;
                if (cornerNode == nullptr)
                    continue;
                for (IMeshFace* other : facesAroundVertexOf(corners[k]))
                    if (isQualifyingNeighbour(other, face, adjacent, true)) {
                        neighbour = other;
                        node = cornerNode;
                        break;
                    }
            }
        } else {
            // The first marked neighbour whose first common edge has a node
            // at its start, else at its end.
            for (IMeshFace* other : adjacent) {
                if (!isQualifyingNeighbour(other, face, adjacent, true))
                    continue;
                IMeshEdge* edge = firstCommonEdge(face, other);
                if (edge == nullptr)
                    continue;
                IMeshVertex* ends[2] = {nullptr, nullptr};
                edge->queryVertices(ends);
                INode* endNode = ends[0] != nullptr ? ends[0]->queryNode() : nullptr;
                if (endNode == nullptr && ends[1] != nullptr)
                    endNode = ends[1]->queryNode();
                if (endNode != nullptr) {
                    neighbour = other;
                    node = endNode;
                    break;
                }
            }
        }
        if (node == nullptr)
            return 0;

        // The first element of each face at the node.
        IMeshGeometry* faceGeometry = geometryOf(face);
        IMeshGeometry* neighbourGeometry = geometryOf(neighbour);
        IElement* faceElement = nullptr;
        IElement* neighbourElement = nullptr;
        for (IElement* element : node->queryElementVector()) {
            IMeshGeometry* owner = element != nullptr ? element->queryOwner() : nullptr;
            if (owner == nullptr || owner->queryDimension() != 2)
                continue;
            if (faceElement == nullptr && owner == faceGeometry)
                faceElement = element;
            else if (neighbourElement == nullptr && owner == neighbourGeometry)
                neighbourElement = element;
            if (faceElement != nullptr && neighbourElement != nullptr)
                break;
        }
        if (faceElement == nullptr || neighbourElement == nullptr)
            return 0;
        rotation = computeQuadRotationAcrossEdge(node, neighbourElement, faceElement);
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
    }
    return rotation;
}

int CUtilMeshFace::chooseSplitDiagonalFromNeighbours(IMeshFace* face)
{
    if (face == nullptr)
        return 0;
    try {
        if (meshingMode() != 7 || face->queryElementType() != 3)
            return 0;
        if (face->isThreeSidedMapFace())
            return diagonalFromKernelOption();

        const std::vector<IMeshFace*> adjacent = adjacentFacesOf(face);
        IMeshVertex* corners[4] = {nullptr, nullptr, nullptr, nullptr};
        const int nCorners = std::clamp(face->getCorners(corners), 0, 4);
        for (int k = 0; k < nCorners; ++k) {
            if (corners[k] == nullptr)
                continue;
            // The neighbour at the corner with the largest facet area.
            IMeshFace* best = nullptr;
            double bestArea = 0.0;
            for (IMeshFace* other : facesAroundVertexOf(corners[k])) {
                if (!isQualifyingNeighbour(other, face, adjacent, false))
                    continue;
                ITriangleMap* map = other->getLoadedTriangleMap();
                if (map == nullptr)
                    continue;
                double area = 0.0;
                map->Compute3DArea(&area);
                if (area > bestArea) {
                    bestArea = area;
                    best = other;
                }
            }
            if (best == nullptr)
                continue;
            IElement* quad = nullptr;
            int choice = 0;
            chooseSplitDiagonalAtCorner(best, face, corners[k], &quad, &choice);
            if (choice > 0)
                return choice;
        }
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
    }
    return diagonalFromKernelOption();
}
