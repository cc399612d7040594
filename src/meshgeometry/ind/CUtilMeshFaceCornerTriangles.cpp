// Duplicate triangles in the corners of a face, and the edge meshes of faces
// whose meshing failed.
#include <algorithm>
#include <cmath>
#include <vector>

#include "AElement.h"
#include "CUtilElementEdge.h"
#include "CUtilMeshFace.h"
#include "ERROR_assertion.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "INode.h"
#include "mutVectorHelpers.h"
#include "qorMeshFaceAdjacency.h"
#include "qorReportChannels.h"

namespace {

// Swaps the interior edge of a triangle sitting in a face corner, and clears the edge nodes around
// faces whose mesh state is 1. The corner repair sorts the triangle's edges into boundary and
// interior by counting the shells of the face on each, compares the unit normals on both sides of
// the interior edge, and only then asks CUtilElementEdge for the swap. The edge reset filters the
// faces first, then counts their edges and fetches them in a second call that must give the same
// number.
constexpr const char* kSourceFile = "meshgeometry/ind/CUtilMeshFace";
const double kTiny52 = std::ldexp(1.0, -52);

// Unit normal (P0 - P1) x (P0 - P2) of a shell element from its first three
// corners.
void unitNormal(const IElement* element, double normal[3])
{
    // An element without three usable corners keeps this zero vector. Its dot product with any
    // normal is 0, so the 0.999 test in the swap does not reject it.
    normal[0] = normal[1] = normal[2] = 0.0;
    INode* corners[4] = {nullptr, nullptr, nullptr, nullptr};
    // Must come before queryKeyNodes, because the array has room for four corners.
    if (element->queryNumKeyNodes() < 3 || element->queryNumKeyNodes() > 4)
        return;
    element->queryKeyNodes(corners);
    if (corners[0] == nullptr || corners[1] == nullptr || corners[2] == nullptr)
        return;
    double p[3][3];
    for (int k = 0; k < 3; ++k)
        corners[k]->queryCoordinates(p[k]);
    const double a[3] = {p[0][0] - p[1][0], p[0][1] - p[1][1], p[0][2] - p[1][2]};
    const double b[3] = {p[0][0] - p[2][0], p[0][1] - p[2][1], p[0][2] - p[2][2]};
    mutCrossProduct3D(normal, a, b);
    mutNormalizeWithTolerance(normal, kTiny52);
}

// A two-dimensional element of the face or of its base face.
bool isFaceShell(const IElement* element, const IMeshGeometry* face, const IMeshGeometry* base)
{
    if (element == nullptr || element->queryDimension() != 2)
        return false;
    const IMeshGeometry* owner = element->queryOwner();
    // base may be null, and testing owner first keeps an element without an owner from matching
    // it.
    return owner != nullptr && (owner == face || owner == base);
}

}  // namespace

int CUtilMeshFace::removeDuplicateCornerTriangle(IMeshFace* face, IElement* element, IElement** neighbour)
{
    // Cleared ahead of the early returns, so the caller gets a neighbour only together with a
    // result of 0.
    if (neighbour != nullptr)
        *neighbour = nullptr;
    if (face == nullptr || element == nullptr)
        return 1;
    const IMeshGeometry* ownFace = dynamic_cast<const IMeshGeometry*>(face);
    IMeshFace* baseFace = face->queryBaseFace();
    const IMeshGeometry* base = baseFace != nullptr ? dynamic_cast<const IMeshGeometry*>(baseFace) : nullptr;

    IElementEdge* edges[12] = {};
    const int numEdges = std::clamp(element->queryElementEdges(edges), 0, 12);
    int boundaryEdges = 0, interiorEdges = 0;
    IElementEdge* bridging = nullptr;
    IElement* other = nullptr;
    double otherNormal[3] = {0.0, 0.0, 0.0};
    std::vector<IElement*> around;
    for (int e = 0; e < numEdges; ++e) {
        IElementEdge* edge = edges[e];
        if (edge == nullptr)
            continue;
        const int count = countElementsOfElementEdge(edge);
        if (count <= 1) {
            ++boundaryEdges;
            continue;
        }
        around.assign(static_cast<size_t>(count), nullptr);
        around.resize(static_cast<size_t>(std::clamp(queryElementsOfElementEdge(edge, around.data()), 0, count)));
        int onFace = 0;
        for (IElement* candidate : around) {
            if (!isFaceShell(candidate, ownFace, base))
                continue;
            ++onFace;
            if (candidate != element) {
                other = candidate;
                unitNormal(candidate, otherNormal);
            }
        }
        // Shells of other faces are not counted. An edge shared by three shells, of which one lies
        // on this face, is still a boundary edge here.
        if (onFace == 1) {
            ++boundaryEdges;
        } else if (onFace > 1) {
            ++interiorEdges;
            bridging = edge;
        }
    }

    // A triangle has three edges, so it passes only with 2 boundary and 1 interior. One with 3 and
    // 0 has no neighbour to swap with, and one with 1 and 2 is not in a corner.
    if (boundaryEdges < 2 || interiorEdges < 1 || bridging == nullptr) {
        qorLogPrintf("  FAILED Dup. Elem. ID %d IS NOT a corner triangle - nBdryEdges (2) = %d nInteriorEdge (1) = %d \n",
                     element->queryId(), boundaryEdges, interiorEdges);
        return 1;
    }

    double normal[3];
    unitNormal(element, normal);
    const double d = normal[0] * otherNormal[0] + normal[1] * otherNormal[1] + normal[2] * otherNormal[2];
    INode* keys[2] = {nullptr, nullptr};
    bridging->getEndNodes(keys);
    const int first = keys[0] != nullptr ? keys[0]->queryLabel() : 0;
    const int second = keys[1] != nullptr ? keys[1]->queryLabel() : 0;
    // 0.999 is the cosine of about 2.6 degrees. Neighbours that are nearly coplanar and face the
    // same way are refused, while a pair folded onto each other gives about -1 and goes on to the
    // swap.
    if (d > 0.999) {
        qorLogPrintf("  FAILED Dup. Elem. Id %d Face %d : Bridging element edge to swap with Key nodes  %d  %d has "
                     "(adj. tris) dUnitNormalsDotProduct = %g \n",
                     element->queryId(), face->queryAppId(), first, second, d);
        return 1;
    }

    qorLogPrintf("CUtilMeshFace::removeDuplicateCornerTriangle : Bridging element edge to swap with Key nodes  %d  %d  \n",
                 first, second);
    if (neighbour != nullptr)
        *neighbour = other;
    if (CUtilElementEdge::stableSwapBridgingEdge(face, bridging, 0) != 0) {
        qorLogPrintf("  : Face %d has remaing bridging element edges at duplicate corner tris to swap \n",
                     face->queryAppId());
        if (neighbour != nullptr)
            *neighbour = nullptr;
        return 1;
    }
    return 0;
}

// The failed faces alone select the edges, so an edge they share with a well meshed face loses its
// nodes too. The result is 0 on every path and does not tell whether anything was reset.
int CUtilMeshFace::resetEdgesOfFailedFaces(int count, IMeshFace** faces)
{
    if (count <= 0 || faces == nullptr)
        return 0;
    std::vector<IMeshFace*> failed;
    for (int i = 0; i < count; ++i)
        if (faces[i] != nullptr && faces[i]->queryMeshState() == 1)
            failed.push_back(faces[i]);
    if (failed.empty())
        return 0;
    const int nMeshEdgesToVisit = countEdgesOfFaces(static_cast<int>(failed.size()), failed.data());
    std::vector<IMeshEdge*> edges(static_cast<size_t>(std::max(nMeshEdgesToVisit, 0)), nullptr);
    const int nRetMeshEdgesToVisit = queryEdgesOfFaces(static_cast<int>(failed.size()), failed.data(), edges.data());
    ERROR_ASSERT_AT(nMeshEdgesToVisit == nRetMeshEdgesToVisit, kSourceFile, __LINE__);
    // Keeps the loop inside the array should the two calls disagree.
    const int visited = std::clamp(nRetMeshEdgesToVisit, 0, static_cast<int>(edges.size()));
    for (int i = 0; i < visited; ++i)
        if (edges[static_cast<size_t>(i)] != nullptr)
            edges[static_cast<size_t>(i)]->deleteNodes(true);
    return 0;
}
