// Repair of duplicate linear triangles by plumping their bridging element
// edges: a new node at the edge's mid-point replaces the two triangles on
// the edge by four around it.
#include <algorithm>
#include <array>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "AElement.h"
#include "CElementEdge.h"
#include "CFeWorkSpace.h"
#include "CUtilElementEdge.h"
#include "CUtilElementEdgeSplitSupport.h"
#include "ERROR_assertion.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "INode.h"
#include "ITriangleMap.h"
#include "qorReportChannels.h"
#include "qor_error.h"

using namespace qorSplit;

namespace {

constexpr const char* kSourceFile = "fem/ind/CUtilElementEdge";
constexpr int kFacetMeshingMethod = 9;
// plumpEdge's answer when the edge's mid-point node could not be made.
constexpr int kNoMidPoint = -1;

bool isHandled(const std::vector<IElement*>& handled, const IElement* element)
{
    return std::find(handled.begin(), handled.end(), element) != handled.end();
}

// Faces whose mesh is not plumped: frozen, meshed from facets, or mapped
// onto a single point.
bool isFaceLeftAlone(IMeshFace* face)
{
    if (face->isFrozen() || face->queryMeshingMethod() == kFacetMeshingMethod)
        return true;
    ITriangleMap* map = face->getTriangleMap();
    return map && map->isCollapsedToPoint();
}

// The ids of the triangle's bridging edges: one entry for every other
// element of the same face on each of its element edges.  Ids, since a
// plumping deletes the edge it plumps and an edge can be listed twice.
void collectBridgingEdgeIds(IElement* triangle, IMeshGeometry* owner, std::vector<int>& ids)
{
    ids.clear();
    IElementEdge* edges[3] = {nullptr, nullptr, nullptr};
    triangle->queryElementEdges(edges);
    for (IElementEdge* edge : edges) {
        if (!edge)
            continue;
        for (IElement* other : collectElementsOfElementEdge(edge))
            if (other && other != triangle && other->queryOwner() == owner)
                ids.push_back(edge->queryId());
    }
}

// Plumps one bridging edge of the face: 0 done, kNoMidPoint when no node
// could be made, else the status of the triangle-pair search (the edge is
// then left alone).  Throws a logic error when a triangle cannot be made or
// an old triangle cannot be deleted; the mesh is then as it was.
int plumpEdge(IElementEdge* edge, IMeshFace* face, std::vector<IElement*>& handled)
{
    INode* corners[4] = {nullptr, nullptr, nullptr, nullptr};
    IElement* pair[2] = {nullptr, nullptr};
    std::vector<IMeshFace*> hints{face};
    const int status = CUtilElementEdge::orientAdjacentTrisKeyNodes(edge, corners, pair, &hints);
    if (status != 0)
        return status;

    CElementEdge* concrete = asElementEdge(edge);
    IMeshGeometry* owner = dynamic_cast<IMeshGeometry*>(face);
    INode* mid = concrete ? concrete->createMidNode(owner, 0, true) : nullptr;
    if (!mid)
        return kNoMidPoint;
    // An ordinary node of the face, not the edge's mid-side node.
    edge->detachMidNode(false);

    // Corners c0, c1 (the edge's ends), c2, c3 (the far corners of the pair)
    // ring c0, c3, c1, c2 around the new node.
    INode* const a = corners[0];
    INode* const b = corners[1];
    INode* const nab = corners[2];
    INode* const nba = corners[3];
    const std::array<INode*, 3> triangles[4] = {{a, nba, mid}, {nba, b, mid}, {b, nab, mid}, {nab, a, mid}};
    IMeshGeometry* const owners[4] = {owner, owner, owner, owner};
    std::vector<IElement*> created;
    try {
        createTriangles(owners, triangles, 4, true, created);
    } catch (...) {
        discardMidNode(nullptr, mid, true);
        throw;
    }

    // An old triangle that cannot be deleted must not stay under the new
    // ones: they and the node go again, and a first old triangle already
    // deleted is made anew.
    const std::vector<INode*> firstCorners = pair[0]->queryKeyNodeVector();
    const auto undo = [&](int k) {
        discardElements(created);
        if (k == 1 && firstCorners.size() == 3)
            createTriangle(owner, firstCorners[0], firstCorners[1], firstCorners[2], true);
        discardMidNode(nullptr, mid, true);
    };
    for (int k = 0; k < 2; ++k) {
        IElement* old = pair[k];
        const int id = old->queryId();
        int released = 0;
        try {
            released = removeOldElement(old);
        } catch (...) {
            undo(k);
            throw;
        }
        if (released != 0) {
            undo(k);
            throw std::logic_error("Failed to delete element ID : " + std::to_string(id) +
                                   " Face ID : " + std::to_string(face->queryAppId()));
        }
        handled.push_back(old);
    }
    return 0;
}

}  // namespace

int CUtilElementEdge::PlumpBridgingElemEdges(const std::vector<IElement*>& duplicates, std::vector<IElement*>& handled)
{
    for (IElement* element : duplicates)
        if (element && element->queryOrder() == 2) {
            qorLogPrintf(" CUtilElementEdge::PlumpBridgingElemEdges : 2nd order element ID  %d found - only linear "
                         "tris supported\n",
                         element->queryId());
            return 1;
        }

    int result = 0;
    try {
        CFeWorkSpace* database = CFeWorkSpace::hasInstance() ? CFeWorkSpace::getInstance() : nullptr;
        std::vector<int> bridging;
        bool skippedMidNode = false;
        for (IElement* triangle : duplicates) {
            if (!triangle || isHandled(handled, triangle))
                continue;
            IMeshGeometry* owner = triangle->queryOwner();
            if (!owner)
                return 1;
            IMeshFace* face = dynamic_cast<IMeshFace*>(owner);
            if (!face)
                throw std::logic_error(" NO GEOM FACE FOUND DURING FIX DUPLICATE ELEMENTS BY EDGE PLUMPING");
            if (isFaceLeftAlone(face))
                continue;
            if (triangle->queryNumEdges() != 3)
                return 1;
            collectBridgingEdgeIds(triangle, owner, bridging);
            if (bridging.empty()) {
                ERROR_ASSERT_AT(!"All element edges are boundary edges - not yet supported", kSourceFile, __LINE__);
                continue;
            }
            for (int id : bridging) {
                // An edge an earlier plumping deleted is gone.
                IElementEdge* edge = database ? database->findElementEdge(id) : nullptr;
                if (!edge)
                    continue;
                if (INode* existing = edge->queryMidNode()) {
                    qorLogPrintf(" CUtilElementEdge::PlumpBridgingElemEdges : Elem Edge ID %d existing midnode ID %d "
                                 "found - only linear tris supported\n",
                                 edge->queryId(), existing->queryId());
                    skippedMidNode = true;
                    continue;
                }
                result = plumpEdge(edge, face, handled);
                if (result == kNoMidPoint)
                    return 1;
            }
        }
        // An edge left alone for its mid-side node is no success, whatever
        // the later edges gave.
        if (skippedMidNode && result == 0)
            result = 1;
    } catch (const std::logic_error& error) {
        qorLogPrintf(" qor3dMeshPostProcess::PlumpBridgingElemEdges : Logic error - %s\n", error.what());
        result = 1;
    } catch (const std::exception& error) {
        qorLogPrintf(" qor3dMeshPostProcess::PlumpBridgingElemEdges : Exception thrown - %s\n", error.what());
        result = 1;
    } catch (const TYX::CaeQor::Error& error) {
        qorRethrowIfNotBuiltOrAborted();
        result = error.queryCode();
    } catch (...) {
        result = 1;
    }
    return result;
}
