// Separating the faces at a non-manifold element edge, and finding triangles
// that repeat the same three nodes.
#include <algorithm>
#include <array>
#include <exception>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "AElement.h"
#include "CElementEdge.h"
#include "CUtilElementEdge.h"
#include "CUtilElementEdgeSplitSupport.h"
#include "ERROR_assertion.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IElementFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "INode.h"
#include "ITriangleMap.h"
#include "qorReportChannels.h"

using namespace qorSplit;

namespace {

// Splits the triangles at an element edge shared by three or four shells so that the faces meeting
// there no longer share one edge, and separately looks for triangles on the same three nodes.
// plumpNonManifoldEdgeAtMidPoint first rules out edges it does not handle, then repeats one
// sequence: make a mid-node, detach it from the edge, orient the pair of triangles and let
// splitPair replace them. The local pending tracks a mid-node that is not yet in the result, so
// that the failure path can decide what becomes of it. findDuplicateTriangles changes no element;
// it compares sorted node ids and logs what it finds.
std::string faceLabel(IMeshFace* face) { return std::to_string(face ? face->queryAppId() : -1); }

// The pair (A, B, N_AB) / (B, A, N_BA) on the hinted faces, replaced by
// (A, M, N_AB), (M, B, N_AB) on the first face and (A, N_BA, M), (M, N_BA, B)
// on the second.  The old triangles' ids go to removedIds.  A triangle that
// cannot be made or deleted leaves the pair as it was (the new triangles over
// it go again) and fails.
void splitPair(INode* const* keys, IElement* const* pair, IMeshFace* faceAB, IMeshFace* faceBA, INode* mid,
               std::vector<int>& removedIds)
{
    INode* const a = keys[0];
    INode* const b = keys[1];
    INode* const nab = keys[2];
    INode* const nba = keys[3];
    // The new triangles keep the winding of the old ones. The first pair runs A -> M -> B along
    // the edge as the A -> B triangle did; the second pair runs B -> M -> A. The order also
    // matters for the rollback below, which takes entries 0 and 1 as the replacement of pair[0]
    // and entries 2 and 3 as that of pair[1].
    const std::array<INode*, 3> triangles[4] = {{a, mid, nab}, {mid, b, nab}, {a, nba, mid}, {mid, nba, b}};
    // Parallel to triangles: entry k is the owner of triangle k.
    IMeshGeometry* const owners[4] = {dynamic_cast<IMeshGeometry*>(faceAB), dynamic_cast<IMeshGeometry*>(faceAB),
                                      dynamic_cast<IMeshGeometry*>(faceBA), dynamic_cast<IMeshGeometry*>(faceBA)};
    std::vector<IElement*> created;
    createTriangles(owners, triangles, 4, true, created);
    for (int k = 0; k < 2; ++k) {
        IElement* old = pair[k];
        // The id is read before the removal because the message and removedIds need it afterwards,
        // when the element may be gone.
        const int id = old->queryId();
        if (removeOldElement(old) != 0) {
            // Only replacements of triangles that still exist are discarded. If pair[0] cannot be
            // deleted, k is 0 and all four go; if pair[1] cannot, k is 1 and the first two stay,
            // since the triangle they replace has already been deleted.
            std::vector<IElement*> over(created.begin() + 2 * k, created.end());
            discardElements(over);
            throw std::logic_error("Failed to delete element ID : " + std::to_string(id) + " Face ID : " +
                                   faceLabel(k == 0 ? faceAB : faceBA));
        }
        removedIds.push_back(id);
    }
}

// Turns the return code into an exception, so that a failure reaches the handlers of the plump
// method. With two hints the list may come back reordered to match pair.
void orientOrFail(IElementEdge* edge, INode** keys, IElement** pair, std::vector<IMeshFace*>& hints)
{
    if (CUtilElementEdge::orientAdjacentTrisKeyNodes(edge, keys, pair, &hints) != 0)
        throw std::logic_error("CUtilElementEdge::orientAdjacentTrisKeyNodes returned an error");
}

// True for a face that has a triangle map with its mode flag set; the plump method leaves the
// triangles of such a face alone.
bool mapKeepsTriangles(IMeshFace* face)
{
    ITriangleMap* map = face->getTriangleMap();
    return map && map->queryModeFlag();
}

}  // namespace

std::vector<INode*> CUtilElementEdge::plumpNonManifoldEdgeAtMidPoint(IElementEdge* edge,
                                                                    std::vector<int>& removedIds, bool curved)
{
    std::vector<INode*> made;
    if (!edge)
        return made;
    const int straight = curved ? 0 : 1;
    // A node made here that no triangle uses yet: it goes again on failure.
    INode* pending = nullptr;
    try {
        const std::vector<IElement*> elements = collectElementsOfElementEdge(edge);
        const size_t n = elements.size();
        if (n <= 2) {
            // A single null entry tells the caller that at most two elements share the edge, as
            // opposed to the empty list returned for cases that are not handled.
            made.push_back(nullptr);
            return made;
        }
        if (n >= 5)
            return made;
        if (INode* existing = edge->queryMidNode()) {
            qorLogPrintf(" CUtilElementEdge::plumpNonManifoldEdgeAtMidPoint : Elem Edge ID %d existing midnode ID "
                         "%d found - only linear tris supported\n",
                         edge->queryId(), existing->queryId());
            return made;
        }
        // The set reduces the elements to distinct faces, and their number picks the branch below.
        // It is ordered by pointer, so the order in which faces are visited is not fixed from run
        // to run.
        std::set<IMeshFace*> faces;
        for (IElement* element : elements) {
            if (element->queryDimension() != 2)
                throw std::logic_error("Some elements are not shell elements");
            IMeshFace* face = faceOf(element);
            // A triangle outside every face cannot be given a face's mid-node.
            if (!face)
                return made;
            faces.insert(face);
        }
        // One frozen face is enough to leave the whole edge untouched; this is settled before any
        // node is made.
        for (IMeshFace* face : faces)
            if (face->isFrozen())
                return made;
        CElementEdge* concrete = asElementEdge(edge);
        if (!concrete)
            return made;

        INode* keys[4] = {nullptr, nullptr, nullptr, nullptr};
        IElement* pair[2] = {nullptr, nullptr};
        // Two faces, each handled on its own with its own mid-node. With two triangles on each,
        // the first orientation sees four elements and needs the hint; after that split two are
        // left at the edge for the second face.
        if (faces.size() == 2) {
            for (IMeshFace* face : faces) {
                if (mapKeepsTriangles(face) || face->isFrozen() || face->queryMeshingMethod() == 9)
                    continue;
                std::vector<IMeshFace*> hints{face};
                orientOrFail(edge, keys, pair, hints);
                pending = concrete->createMidNode(dynamic_cast<IMeshGeometry*>(face), straight, true);
                if (!pending)
                    throw std::logic_error("Failed to create Midnode on Face ID : " + faceLabel(face));
                ERROR_ASSERT(pending->queryGeometry() == dynamic_cast<IMeshGeometry*>(face));
                // The node becomes a corner of the new triangles, so it must stop being the
                // mid-node of the old edge.
                edge->detachMidNode(false);
                splitPair(keys, pair, face, face, pending, removedIds);
                made.push_back(pending);
                // Cleared once the node is in made; otherwise a failure on the next face would
                // handle the same node a second time.
                pending = nullptr;
            }
            return made;
        }
        if (faces.size() != 3)
            return made;

        pending = concrete->createMidNodeOnSharedGeometry(straight, false);
        IMeshEdge* meshEdge = edgeOfNode(pending);
        if (!pending || !meshEdge)
            throw std::logic_error("Failed to create Midnode on Edge for non-manifold element edge ID : " +
                                   std::to_string(edge->queryId()));
        edge->detachMidNode(false);

        // The mid-node lies on a mesh edge. The two faces bounded by that edge share this node,
        // while the third face gets a node of its own below.
        std::vector<IMeshFace*> sharing;
        std::vector<IMeshFace*> notSharing;
        for (IMeshFace* face : faces)
            (face->hasEdge(meshEdge) ? sharing : notSharing).push_back(face);
        ERROR_ASSERT(2 == sharing.size());
        ERROR_ASSERT(1 == notSharing.size());
        if (sharing.size() != 2 || notSharing.size() != 1)
            throw std::logic_error("Failed to create Midnode on Edge for non-manifold element edge ID : " +
                                   std::to_string(edge->queryId()));
        // Orientation may swap the two entries of sharing, so that sharing[0] is the face of the A
        // -> B triangle. splitPair depends on this to put the new triangles on the right faces.
        orientOrFail(edge, keys, pair, sharing);
        splitPair(keys, pair, sharing[0], sharing[1], pending, removedIds);
        made.push_back(pending);
        pending = nullptr;

        // The third face comes last. With four triangles, one on each sharing face and two on this
        // one, the first split leaves just the two on this face at the edge.
        IMeshFace* third = notSharing[0];
        if (mapKeepsTriangles(third))
            return made;
        pending = concrete->createMidNode(dynamic_cast<IMeshGeometry*>(third), straight, true);
        if (!pending)
            throw std::logic_error("Failed to create Midnode on Face ID : " + faceLabel(third));
        edge->detachMidNode(false);
        ERROR_ASSERT(faceOfNode(pending) == third);
        if (faceOfNode(pending)) {
            concrete->updateMidNodeUV(third);
            std::vector<IMeshFace*> hints{third};
            orientOrFail(edge, keys, pair, hints);
            splitPair(keys, pair, third, third, pending, removedIds);
        }
        made.push_back(pending);
        pending = nullptr;
        return made;
    } catch (const std::logic_error& error) {
        // Errors end here and the list is still returned, so nodes from completed splits stay in
        // made and their triangles stay in removedIds.
        qorLogPrintf(" CUtilElementEdge::plumpNonManifoldEdgeAtMidPoint : Logic error - %s\n", error.what());
    } catch (const std::exception& error) {
        qorLogPrintf(" CUtilElementEdge::plumpNonManifoldEdgeAtMidPoint : Exception thrown - %s\n", error.what());
    } catch (...) {
    }
    // A mid-node that new triangles already use counts as made; one that
    // none uses goes again.
    if (pending && pending->queryNumElements() > 0)
        made.push_back(pending);
    else
        discardMidNode(edge, pending, true);
    return made;
}

namespace {

// The hash depends on order, so triples must be sorted first. The casts through unsigned keep a
// negative id from being sign-extended. For (1, 2, 3) and a 64-bit size_t, h goes 1, 1000001,
// 1000004000000.
struct TripleHash {
    size_t operator()(const std::array<int, 3>& t) const
    {
        size_t h = static_cast<size_t>(static_cast<unsigned>(t[0]));
        h = h * 1000003u ^ static_cast<size_t>(static_cast<unsigned>(t[1]));
        h = h * 1000003u ^ static_cast<size_t>(static_cast<unsigned>(t[2]));
        return h;
    }
};

// Gives the id of the first element face, or -1 when there is none; the caller logs only ids that
// are not negative.
int elementFaceId(const IElement* element)
{
    IElementFace* faces[6] = {};
    if (element->queryNumElementFaces() <= 0)
        return -1;
    element->queryElementFaces(faces);
    return faces[0] ? faces[0]->queryId() : -1;
}

}  // namespace

// Walks the map in key order and pairs each repeat with the first triangle seen on those nodes. If
// keys 5, 8 and 9 hold the same three nodes, the result is 8, 5, 9, 5, so an element can appear
// more than once.
std::vector<IElement*> findDuplicateTriangles(const std::map<int, IElement*>& triangles)
{
    std::vector<IElement*> duplicates;
    std::unordered_map<std::array<int, 3>, IElement*, TripleHash> seen;
    seen.reserve(triangles.size());
    for (const auto& entry : triangles) {
        IElement* element = entry.second;
        if (!element)
            continue;
        INode* keys[8] = {};
        // One element without exactly three key nodes voids the search, including pairs already
        // found.
        if (element->queryNumKeyNodes() != 3)
            return {};
        element->queryKeyNodes(keys);
        std::array<int, 3> triple{keys[0]->queryId(), keys[1]->queryId(), keys[2]->queryId()};
        // Sorting removes both starting corner and winding: (7, 3, 5) and (5, 3, 7) both become
        // (3, 5, 7).
        std::sort(triple.begin(), triple.end());
        auto [it, inserted] = seen.emplace(triple, element);
        if (inserted)
            continue;
        IElement* earlier = it->second;
        duplicates.push_back(element);
        duplicates.push_back(earlier);
        IMeshFace* earlierFace = faceOf(earlier);
        IMeshFace* face = faceOf(element);
        // Only the logging needs both faces; the pair is already in the result.
        if (earlierFace && face) {
            qorLogPrintf("  Found duplicate tris ID :  %d  (faceID : %d)  %d (faceID : %d) nodes %d %d %d \n",
                         earlier->queryId(), earlierFace->queryAppId(), element->queryId(), face->queryAppId(),
                         triple[0], triple[1], triple[2]);
            const int faceId = elementFaceId(element);
            const int earlierFaceId = elementFaceId(earlier);
            if (faceId >= 0 && earlierFaceId >= 0) {
                qorLogPrintf(" tri ID :  %d  has Element Face ID %d \n", element->queryId(), faceId);
                qorLogPrintf(" tri ID :  %d  has Element Face ID %d \n", earlier->queryId(), earlierFaceId);
            }
        }
    }
    return duplicates;
}
