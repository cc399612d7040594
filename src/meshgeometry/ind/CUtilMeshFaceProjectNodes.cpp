// Carrying nodes moved in a face's parameter plane back onto the face: each
// node's (u,v) is mapped to its 3-D point through the face's facet triangle
// map, else its space strategy, else taken as (u, v, 0).
#include <vector>

#include "CUtilMeshFace.h"
#include "ERROR_assertion.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "INode.h"
#include "ISpaceStrategy.h"
#include "ITriangleMap.h"
#include "qorNodeLocation.h"
#include "qorOptionCache.h"

namespace {

// The result the mapping routes give for a point they cannot map.
constexpr int kNotMapped = -1;

// Faces that failed to flatten or are unmeshable have no usable plane: they
// are refused with their mesh state before anything moves.
void refuseUnusableFace(IMeshFace* face)
{
    const int state = face->queryMeshState();
    if (state == 14 || CUtilMeshFace::isUnmeshable(face))
        throw state;
}

// A mid-node that cannot be mapped is put back on its element edge over its
// own geometry; the answer is where the edge placed it, when it did.
bool placeMidNodeAgain(INode* node, double* point)
{
    const std::vector<IElementEdge*> edges = node->queryElementEdgeVector();
    const int iNumElemEdges = static_cast<int>(edges.size());
    ERROR_ASSERT(1 == iNumElemEdges);
    if (edges.empty() || edges.front() == nullptr)
        return false;
    INode* placed = edges.front()->placeMidNode(node->queryGeometry(), true);
    if (placed == nullptr)
        return false;
    placed->queryCoordinates(point);
    return true;
}

bool isInteriorFaceNode(const INode* node)
{
    const IMeshGeometry* geometry = node != nullptr ? node->queryGeometry() : nullptr;
    return geometry != nullptr && geometry->queryDimension() == 2;
}

}  // namespace

int CUtilMeshFace::mapPointFrom2D(IMeshFace* face, double u, double v, double* xyz, int* routeCode)
{
    xyz[0] = u;
    xyz[1] = v;
    xyz[2] = 0.0;
    if (face == nullptr)
        return 0;
    int code = 0;
    if (ITriangleMap* map = face->getLoadedTriangleMap(); map != nullptr)
        code = map->Interpolate2d(u, v, 1, xyz, qorOptionCache::getInterpolationOption());
    else if (ISpaceStrategy* strategy = face->getSpaceStrategy(); strategy != nullptr)
        code = strategy->mapToSpace(u, v, &xyz[0], &xyz[1], &xyz[2], qorOptionCache::getInterpolationOption());
    else
        return 0;
    if (routeCode != nullptr)
        *routeCode = code;
    return code == kNotMapped ? 1 : 0;
}

int CUtilMeshFace::projectNodesFrom2D(IMeshFace* face, const ProjectionNodeSet& nodes)
{
    if (face == nullptr)
        return 0;
    refuseUnusableFace(face);

    double size = 0.0;
    face->queryElementSize(&size);

    int result = 0;
    for (INode* node : nodes) {
        if (node == nullptr)
            continue;
        double uv[2] = {0.0, 0.0};
        if (!get2dLocation(node, face, uv))
            continue;
        double point[3];
        const bool mapped = mapPointFrom2D(face, uv[0], uv[1], point, &result) == 0;
        bool hasPosition = mapped;
        if (!mapped && node->isMidnode())
            hasPosition = placeMidNodeAgain(node, point);
        if (hasPosition && !node->isHardPoint())
            node->setCoordinates(point);
        node->setFirstSize(size);
    }
    return result;
}

int CUtilMeshFace::projectFaceNodesFrom2D(IMeshFace* face, const ProjectionElementSets* elementSets)
{
    if (face == nullptr)
        return 0;
    refuseUnusableFace(face);

    ProjectionNodeSet nodes;
    if (elementSets != nullptr) {
        for (const auto& entry : *elementSets)
            for (IElement* element : entry) {
                if (element == nullptr)
                    continue;
                for (INode* node : element->queryNodeVector())
                    if (isInteriorFaceNode(node))
                        nodes.insert(node);
            }
    } else {
        IMeshGeometry* geometry = dynamic_cast<IMeshGeometry*>(face);
        const NodeList* own = geometry != nullptr ? geometry->getNodeList() : nullptr;
        if (own == nullptr || own->empty())
            return 0;
        for (INode* node : *own)
            if (node != nullptr)
                nodes.insert(node);
    }
    if (nodes.empty())
        return 0;
    return projectNodesFrom2D(face, nodes);
}
