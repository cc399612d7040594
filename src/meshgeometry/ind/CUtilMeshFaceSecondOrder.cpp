// Second-order shells of meshed faces, release of their mid-nodes, and the
// projection of a face's own corner nodes onto its facets along a direction.
#include <unordered_set>
#include <vector>

#include "CUtilMeshFace.h"
#include "ERROR_assertion.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshFace.h"
#include "INode.h"
#include "ITriangleMap.h"
#include "qorMeshFaceAdjacency.h"

void CUtilMeshFace::raiseShellsToSecondOrder(int count, IMeshFace* const* faces)
{
    try {
        std::vector<IElement*> elements;
        for (int f = 0; f < count; ++f) {
            IMeshFace* face = faces[f];
            if (face == nullptr || face->queryElementOrder() == 1)
                continue;
            elements.clear();
            face->getElementVector(elements);
            for (IElement* element : elements)
                if (element != nullptr && element->queryDimension() == 2)
                    element->raiseOrderFromMidNodes();
        }
    }
    catch (...) {
        // The faces after the failing one stay as they are.
    }
}

void CUtilMeshFace::releaseMidNodes(int count, IMeshFace* const* faces)
{
    try {
        // One set for the whole call: an element edge shared by two faces is
        // released once.
        std::vector<IElementEdge*> collected;
        std::unordered_set<IElementEdge*> seen;
        std::vector<IElementEdge*> edges;
        for (int f = 0; f < count; ++f) {
            IMeshFace* face = faces[f];
            if (face == nullptr)
                continue;
            if (face->queryElementOrder() == 1)
                break;
            edges.assign(static_cast<size_t>(4 * face->queryNumElements()), nullptr);
            const int n = edges.empty() ? 0 : queryElementEdgesOfFace(face, edges.data());
            for (int k = 0; k < n; ++k)
                if (edges[k] != nullptr && seen.insert(edges[k]).second)
                    collected.push_back(edges[k]);
        }
        for (IElementEdge* edge : collected)
            if (edge->queryMidNode() != nullptr)
                edge->detachMidNode(true);
    }
    catch (...) {
        // Mid-nodes not yet released stay where they are.
    }
}

int CUtilMeshFace::projectNodesAlongDirection(IMeshFace* face, const double* direction)
{
    if (face == nullptr || face->isFrozen())
        return 0;
    ITriangleMap* map = face->getLoadedTriangleMap();
    const int count = face->queryNumCornerNodes();
    if (map == nullptr || count <= 0)
        return 0;
    try {
        std::vector<INode*> nodes(static_cast<size_t>(count), nullptr);
        const int n = face->getCornerNodes(nodes.data());
        nodes.resize(static_cast<size_t>(n));
        std::vector<double> points(3 * nodes.size());
        for (size_t k = 0; k < nodes.size(); ++k)
            nodes[k]->queryCoordinates(&points[3 * k]);
        if (direction == nullptr) {
            // Projection along each node's own normal is not offered.
            ERROR_ASSERT_AT(!" projection of a 3D mesh along each node individual normals - NYI", "meshgeometry/ind/CUtilMeshFace", __LINE__);
            return 0;
        }
        std::vector<double> directions(points.size());
        for (size_t k = 0; k < nodes.size(); ++k)
            for (int i = 0; i < 3; ++i)
                directions[3 * k + i] = direction[i];
        std::vector<double> projected(points.size());
        // All nodes move, or none does.
        if (map->ProjectPointsDirectional(n, points.data(), directions.data(), projected.data(), nullptr) == 0)
            for (size_t k = 0; k < nodes.size(); ++k)
                nodes[k]->setCoordinates(&projected[3 * k]);
        return 0;
    }
    catch (...) {
        return 1;
    }
}
