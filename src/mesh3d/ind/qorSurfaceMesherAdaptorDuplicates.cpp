// Repair of duplicate shell elements (two triangles over the same three
// boundary nodes, left where an element edge bridges a thin region), the
// bridging element edges around them, and the meshing of the edges that
// carry host edge sections before the faces are meshed.
#include <algorithm>
#include <map>
#include <typeinfo>
#include <unordered_set>
#include <vector>

#include "AElement.h"
#include "CFeWorkSpace.h"
#include "CShellElement.h"
#include "CUtilElementEdge.h"
#include "CUtilMeshFace.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "ITriangleMap.h"
#include "qor3dMeshPostProcess.h"
#include "qorCurveFreeMesher.h"
#include "qorElementTypes.h"
#include "qorMeshFaceAdjacency.h"
#include "qorReportChannels.h"
#include "qorSurfaceMesherAdaptor.h"
#include "qor_error.h"

namespace {

constexpr int kPatchRemeshMethod = 9;

CFeWorkSpace* meshDatabase() { return CFeWorkSpace::hasInstance() ? CFeWorkSpace::getInstance() : nullptr; }

IMeshFace* owningFace(const IElement* element)
{
    return element != nullptr ? dynamic_cast<IMeshFace*>(element->queryOwner()) : nullptr;
}

// Every element of the mesh database.
std::vector<IElement*> allElements(CFeWorkSpace* database)
{
    const int count = database != nullptr ? database->queryElementCount() : 0;
    std::vector<IElement*> elements(static_cast<size_t>(std::max(count, 0)), nullptr);
    if (count > 0)
        elements.resize(static_cast<size_t>(std::clamp(database->queryAllElements(elements.data()), 0, count)));
    return elements;
}

// The shell triangles of the list keyed by element id (a pair search over
// another kind of element would find nothing at all).
std::map<int, IElement*> shellTriangles(const std::vector<IElement*>& elements)
{
    std::map<int, IElement*> triangles;
    for (IElement* element : elements)
        if (element != nullptr && element->queryDimension() == 2 && element->queryShape() == QOR_TRIA)
            triangles.emplace(element->queryId(), element);
    return triangles;
}

// The ids of the element edges of the set: the repairs below delete element
// edges, so each is found again by its id before it is worked on.
void collectIds(const ElementEdgeIdSet& edges, std::vector<int>& ids)
{
    ids.clear();
    for (IElementEdge* edge : edges)
        if (edge != nullptr)
            ids.push_back(edge->queryId());
}

}  // namespace

namespace qorSurfaceMesherAdaptor {

bool shellKeyNodesOnBoundary(IElement* element)
{
    if (element == nullptr || typeid(*element) != typeid(CShellElement))
        return areAllKeyNodesOnBoundary(element);
    const int shape = element->queryShape();
    if (shape != QOR_TRIA && shape != QOR_QUAD)
        return areAllKeyNodesOnBoundary(element);
    // A shell's key nodes are its whole node list, or every second node of
    // a second-order list of 6 or 8: read in place, without the key-node
    // list the general question builds for each element.
    const ElementNodeList& nodes = element->queryNodeVector();
    const size_t count = nodes.size();
    const size_t step = (count == 6 || count == 8) && element->queryOrder() == 2 ? 2 : 1;
    for (size_t i = 0; i < count; i += step)
        if (nodes[i] == nullptr || !nodes[i]->isOnGeometryBelowDimension(2))
            return false;
    return true;
}

int removeDuplicateCornerTrianglesOfElements(const std::vector<IElement*>& elements, std::vector<IElement*>& removed)
{
    int status = 0;
    try {
        for (IElement* element : elements) {
            IMeshFace* face = owningFace(element);
            if (face == nullptr || face->isFrozen() || face->queryMeshingMethod() == kPatchRemeshMethod)
                continue;
            IElement* neighbour = nullptr;
            status = CUtilMeshFace::removeDuplicateCornerTriangle(face, element, &neighbour);
            if (status == 0) {
                // The swap replaced the triangle and its neighbour across the
                // bridging element edge: both are gone.
                removed.push_back(element);
                if (neighbour != nullptr)
                    removed.push_back(neighbour);
                break;
            }
        }
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
    }
    return status;
}

ElementEdgeIdSet findNonManifoldElementEdgesBridgingTheBoundary(const MeshFaceIdSet& faces)
{
    ElementEdgeIdSet bridging;
    for (IMeshFace* face : faces)
        CUtilMeshFace::findBoundaryBridgingElementEdges(face, bridging);
    ElementEdgeIdSet nonManifold;
    int freeEdges = 0;
    for (IElementEdge* edge : bridging) {
        const int count = countElementsOfElementEdge(edge);
        if (count == 2)
            continue;
        if (count == 1)
            ++freeEdges;
        else
            nonManifold.insert(edge);
    }
    if (freeEdges > 0)
        qorLogPrintf(" qorSurfaceMesherAdaptor::findNonManifoldElementEdgesBridgingTheBoundary : %d free element "
                     "edges found \n\n",
                     freeEdges);
    if (!nonManifold.empty())
        qorLogPrintf(" qorSurfaceMesherAdaptor::findNonManifoldElementEdgesBridgingTheBoundary : %d non-manifold "
                     "bridging element edges found \n\n",
                     static_cast<int>(nonManifold.size()));
    return nonManifold;
}

int breakBridgingElementEdges(const MeshFaceIdSet& faces)
{
    CFeWorkSpace* database = meshDatabase();
    std::vector<int> ids;
    std::vector<int> removedIds;
    for (IMeshFace* face : faces) {
        if (face == nullptr || face->queryMeshingMethod() == kPatchRemeshMethod)
            continue;
        ITriangleMap* map = face->getTriangleMap();
        if (map != nullptr && map->queryModeFlag())
            continue;
        ElementEdgeIdSet bridging;
        CUtilMeshFace::findBoundaryBridgingElementEdges(face, bridging);
        const int total = static_cast<int>(bridging.size());
        collectIds(bridging, ids);
        int swaps = 0;
        int midPoints = 0;
        for (int id : ids) {
            IElementEdge* edge = database != nullptr ? database->findElementEdge(id) : nullptr;
            if (edge == nullptr)
                continue;
            if (CUtilElementEdge::isSwapAcceptableIn2D(edge, face)) {
                if (CUtilElementEdge::stableSwapBridgingEdge(face, edge, 0) == 0)
                    ++swaps;
            } else {
                removedIds.clear();
                if (CUtilElementEdge::splitEdgeAtMidPointOnGeom(edge, removedIds, true) != nullptr)
                    ++midPoints;
            }
        }
        if (total <= 0)
            continue;
        if (swaps + midPoints == total)
            qorLogPrintf(" qorSurfaceMesherAdaptor::breakBridgingElementEdges : All %d bridging element edges were "
                         "fixed \n",
                         total);
        else
            qorLogPrintf(" qorSurfaceMesherAdaptor::breakBridgingElementEdges : Only %d bridging element edges out of "
                         "%d were fixed by swap \n",
                         swaps + midPoints, total);
        if (swaps > 0)
            qorLogPrintf(" qorSurfaceMesherAdaptor::breakBridgingElementEdges :  %d bridging element edges were fixed "
                         "by swap \n",
                         swaps);
        if (midPoints > 0)
            qorLogPrintf(" qorSurfaceMesherAdaptor::breakBridgingElementEdges :  %d bridging element edges were fixed "
                         "by Midpoint\n",
                         midPoints);
    }
    return 0;
}

int checkAndFixDuplicateShellElements()
{
    CFeWorkSpace* database = meshDatabase();
    const std::vector<IElement*> elements = allElements(database);
    if (elements.empty())
        throw 1;

    // Candidates: triangles whose corners all lie on vertices or edges.  A
    // quadrilateral anywhere keeps the mesh from being repaired here.
    bool hasQuadrilaterals = false;
    std::map<int, IElement*> candidates;
    for (IElement* element : elements) {
        if (element == nullptr || element->queryDimension() != 2)
            continue;
        if (element->queryShape() == QOR_QUAD) {
            hasQuadrilaterals = true;
            continue;
        }
        if (shellKeyNodesOnBoundary(element))
            candidates.emplace(element->queryId(), element);
    }
    if (candidates.empty())
        return 0;

    std::vector<IElement*> duplicates = findDuplicateTriangles(candidates);
    const size_t pairs = duplicates.size() / 2;
    if (hasQuadrilaterals || pairs == 0)
        return 0;

    MeshFaceIdSet faces;
    for (IElement* element : duplicates)
        if (IMeshFace* face = owningFace(element))
            faces.insert(face);
    for (IElementEdge* edge : findNonManifoldElementEdgesBridgingTheBoundary(faces))
        edge->releaseAuxiliaryData();

    // A pair one of whose elements an earlier repair deleted is skipped:
    // the list was made before any repair, so an entry found among the
    // deleted elements is gone.
    int result = 0;
    std::vector<IElement*> pair(2, nullptr);
    std::vector<IElement*> deleted;
    std::unordered_set<IElement*> gone;
    for (size_t i = 0; i < pairs; ++i) {
        pair[0] = duplicates[2 * i];
        pair[1] = duplicates[2 * i + 1];
        if (pair[0] == nullptr || pair[1] == nullptr || gone.count(pair[0]) != 0 || gone.count(pair[1]) != 0)
            continue;
        deleted.clear();
        int status = removeDuplicateCornerTrianglesOfElements(pair, deleted);
        if (status == 0) {
            qorLogPrintf("  EDGE SWAPPING - SUCCESSFULLY FIXED DUPLICATE ELEMENTS \n");
            gone.insert(deleted.begin(), deleted.end());
        } else {
            qorLogPrintf("  EDGE SWAPPING - FAILED TO FIX DUPLICATE ELEMENTS \n");
            deleted.clear();
            status = CUtilElementEdge::PlumpBridgingElemEdges(pair, deleted);
            gone.insert(deleted.begin(), deleted.end());
            if (status == 0)
                qorLogPrintf("  EDGE PLUMPING - SUCCESSFULLY FIXED ALL DUPLICATE ELEMENTS  \n");
            else
                qorLogPrintf("  FAILED TO FIX ALL DUPLICATE ELEMENTS BY EDGE PLUMPING\n");
        }
        result = status;
    }

    const size_t remaining = findDuplicateTriangles(shellTriangles(allElements(database))).size() / 2;
    if (remaining > 0)
        qorLogPrintf("  checkAndFixDuplicateShellElements FAILURE : %d duplicate elements found remaining \n",
                     static_cast<int>(remaining));
    // Non-manifold bridging element edges left over: plump them, then break
    // the bridging element edges of the faces.
    const ElementEdgeIdSet nonManifold = findNonManifoldElementEdgesBridgingTheBoundary(faces);
    if (!nonManifold.empty()) {
        std::vector<int> removedIds;
        if (qor3dMeshPostProcess::plumpNonManifoldEdges(nonManifold, removedIds) == 0)
            qorLogPrintf("  NON-MANIFOLD EDGE PLUMPING - SUCCESSFULLY FIXED ALL NON-MANIFOLD EDGE  \n");
        else
            qorLogPrintf("  FAILED TO FIX ALL NON-MANIFOLD EDGE BY NON-MANIFOLD EDGE PLUMPING\n");
        result = breakBridgingElementEdges(faces);
    }
    return result;
}

int meshEdgesOfFaces(int count, IMeshFace** faces)
{
    const int total = countEdgesOfFaces(count, faces);
    if (total <= 0)
        return 0;
    std::vector<IMeshEdge*> edges(static_cast<size_t>(total), nullptr);
    edges.resize(static_cast<size_t>(std::clamp(queryEdgesOfFaces(count, faces, edges.data()), 0, total)));
    qorCurveFreeMesher* mesher = qorCurveFreeMesher::getInstance();
    std::vector<QOR_TzEdgeSection> sections;
    int result = 0;
    for (IMeshEdge* edge : edges) {
        if (edge == nullptr || edge->hasMasterEdge() || edge->isFrozen() || edge->isFrozenDataLoaded())
            continue;
        qorMeshControlRecord density;
        if (!edge->queryMeshControl(&density) || edge->queryNumSections() < 1)
            continue;
        sections.clear();
        edge->querySections(&sections);
        const int status = mesher->mesh(edge, sections);
        if (status != 0)
            return status;
        // Too few elements for the edge's minimum: leave it to the later
        // meshing steps.
        const int minimum = edge->queryRequestedNodeCount();
        if (minimum > 0 && edge->queryNumNodes() - 1 < minimum)
            result = edge->deleteNodes(true);
    }
    return result;
}

}  // namespace qorSurfaceMesherAdaptor
