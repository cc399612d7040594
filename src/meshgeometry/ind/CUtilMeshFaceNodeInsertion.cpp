// Node insertion into the finished triangle mesh of a face: the node is
// located on a tessellation of the face's triangles and takes over a mesh
// node, splits an element edge or splits a triangle.
#include <array>
#include <unordered_map>
#include <vector>

#include "CUtilElementEdge.h"
#include "CUtilMeshFace.h"
#include "CaeUtils_Tesselation.h"
#include "ERROR_assertion.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "INode.h"
#include "ISpaceStrategy.h"
#include "ITriangleMap.h"
#include "qorReportChannels.h"

namespace {

// The tessellation of the face's three-cornered elements together with the
// element behind each of its triangles.
struct FaceTessellation {
    TYX::CaeUtils::Tesselation tessellation;
    std::vector<IElement*> elements;
};

FaceTessellation tessellateFace(IMeshFace* face)
{
    FaceTessellation result;
    std::vector<IElement*> elements;
    face->getElementVector(elements);
    std::vector<double> points;
    std::vector<int> triangles;
    std::unordered_map<int, int> pointOfNode;
    pointOfNode.reserve(elements.size() * 3);
    triangles.reserve(elements.size() * 3);
    result.elements.reserve(elements.size());
    for (IElement* element : elements) {
        if (element == nullptr)
            continue;
        const std::vector<INode*> corners = element->queryKeyNodeVector();
        if (corners.size() != 3)
            continue;
        for (INode* node : corners) {
            const auto [it, added] = pointOfNode.try_emplace(node->queryId(), static_cast<int>(points.size() / 3));
            if (added) {
                const std::array<double, 3> p = node->queryCoordinates();
                points.insert(points.end(), p.begin(), p.end());
            }
            triangles.push_back(it->second);
        }
        result.elements.push_back(element);
    }
    result.tessellation = TYX::CaeUtils::Tesselation(points, triangles);
    return result;
}

// The element edge of the element that joins the two nodes, or null.
IElementEdge* elementEdgeJoining(IElement* element, INode* a, INode* b)
{
    for (IElementEdge* edge : getElementEdgesVector(element)) {
        if (edge == nullptr)
            continue;
        INode* ends[2] = {nullptr, nullptr};
        edge->getEndNodes(ends);
        if ((ends[0] == a && ends[1] == b) || (ends[0] == b && ends[1] == a))
            return edge;
    }
    return nullptr;
}

}  // namespace

TYX::CaeUtils::Tesselation CUtilMeshFace::buildFaceTessellation(IMeshFace* face)
{
    if (face == nullptr)
        return {};
    return tessellateFace(face).tessellation;
}

int CUtilMeshFace::insertNodeIntoTriangleMesh(IMeshFace* face, INode* node, double tolerance)
{
    if (face == nullptr || node == nullptr)
        return 1;
    if (face->queryElementType() != 3 || (face->isFrozen() && face->queryFrozenOrder() > 1))
        return 1;

    double point[3] = {0.0, 0.0, 0.0};
    node->queryCoordinates(point);

    // Where the mesh comes closest to the node.  The triangle found is
    // carried as its element: a position in the face's element list would
    // name another element as soon as the list holds a non-triangle.
    bool located = false;
    double closest[3] = {0.0, 0.0, 0.0};
    int location = 0;
    IElement* element = nullptr;
    {
        const FaceTessellation mesh = tessellateFace(face);
        int triangle = -1;
        if (mesh.tessellation.GetNumTriangles() > 0 &&
            mesh.tessellation.SquaredDistanceToPoint(point, tolerance, closest, triangle, location) >= 0.0) {
            located = true;
            element = mesh.elements[static_cast<size_t>(triangle)];
        }
    }

    // The node's place in the face's working plane.
    IMeshGeometry* geometry = dynamic_cast<IMeshGeometry*>(face);
    if (ISpaceStrategy* strategy = face->getSpaceStrategy()) {
        bool found = false;
        double onFace[3] = {closest[0], closest[1], closest[2]};
        if (located) {
            found = true;
        } else if (ITriangleMap* map = face->getLoadedTriangleMap()) {
            // Without triangles the facets tell where the node lies.
            onFace[0] = point[0];
            onFace[1] = point[1];
            onFace[2] = point[2];
            map->ProjectPointsClosest(1, point, onFace, nullptr, nullptr);
            found = true;
        }
        if (found) {
            double u = 0.0, v = 0.0;
            strategy->mapToPlane(onFace[0], onFace[1], onFace[2], &u, &v);
            if (!face->isPointInside2D(u, v, tolerance)) {
                face->setMeshState(8);
                return 8;
            }
            node->setParametricLocation(geometry, u, v);
        }
    }

    node->setGeometry(geometry);
    face->addNode(node);
    if (!located)
        return 0;

    const int corners = element->queryNumKeyNodes();
    if (corners != 3) {
        qorLogPrintf("Unexpected element with %d key nodes\n", corners);
        return 1;
    }
    INode* corner[3] = {nullptr, nullptr, nullptr};
    element->queryKeyNodes(corner);

    if (location <= 2) {
        qorLogPrintf("Falls on vertex\n");
        INode* nodeToReplace = corner[location];
        ERROR_ASSERT(dynamic_cast<IMeshFace*>(nodeToReplace->queryGeometry()) == face);
        for (IElement* user : nodeToReplace->queryElementVector())
            if (user != nullptr)
                user->replaceNode(nodeToReplace, node);
        if (nodeToReplace->release() == 0)
            delete nodeToReplace;
        return 0;
    }

    if (location > 5) {
        qorLogPrintf("Falls inside triangle\n");
        for (int i = 0; i < 3; ++i) {
            INode* const triangle[3] = {corner[i], corner[(i + 1) % 3], node};
            face->addTria(triangle, false);
        }
        if (element->release(false) == 0)
            delete element;
        return 0;
    }

    qorLogPrintf("Falls on edge\n");
    // Codes 3, 4 and 5 name the side opposite corner 0, 1 and 2.
    const int opposite = location - 3;
    IElementEdge* edge = elementEdgeJoining(element, corner[(opposite + 1) % 3], corner[(opposite + 2) % 3]);
    if (edge == nullptr)
        return 1;
    return CUtilElementEdge::splitElementsAtMidNode(edge, node, false, false);
}
