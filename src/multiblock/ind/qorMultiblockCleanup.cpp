/*
 * Removes virtual split vertices that no virtual edge uses, and sets sizes on vertices and edges
 * of the decomposed faces. Removal works either face by face, after the face's sub-edges and mesh
 * are deleted, or over the vertices of a set of faces. Both ways go through dropSplitVertex, which
 * clears partners, face lists and the database entry, and then dropSoftPoint, which disposes of
 * the point beneath; that order has to be kept. The size steps are separate and delete nothing.
 */
#include "qorMultiblockCleanup.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "CFeWorkSpace.h"
#include "CUtilMeshEdge.h"
#include "CUtilMeshFace.h"
#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "qorNodeVertices.h"
#include "qorSplitEdges.h"
#include "qorSubEdgeHelpers.h"
#include "qorVertexHelpers.h"
#include "qor_error.h"

namespace {

// Returns a copy of one of the vertex's two partner lists, so the caller may change the lists
// while walking through it. The number reported by the getter is clamped to the space allocated:
// with room for 3, a reported 5 gives 3 and a negative code gives an empty list.
std::vector<IMeshVertex*> partnerList(IMeshVertex* vertex, bool fallback)
{
    const int n = fallback ? vertex->countFallbackPartners() : vertex->queryNumPartnerVertices();
    std::vector<IMeshVertex*> out(static_cast<size_t>(std::max(n, 0)), nullptr);
    if (n > 0)
        out.resize(static_cast<size_t>(std::clamp(
            fallback ? vertex->getFallbackPartners(out.data()) : vertex->getPartnerVertices(out.data()), 0, n)));
    return out;
}

// Takes the vertex out of the face's split-vertex list (it is about to be
// deleted; the list must not keep it).
void unlistSplitVertex(IMeshFace* face, IMeshVertex* vertex)
{
    const int n = face->queryNumSplitEdges();
    if (n <= 0)
        return;
    std::vector<IMeshVertex*> listed(static_cast<size_t>(n), nullptr);
    listed.resize(static_cast<size_t>(std::clamp(face->getSplitEdges(listed.data()), 0, n)));
    const size_t before = listed.size();
    listed.erase(std::remove(listed.begin(), listed.end(), vertex), listed.end());
    // If the vertex was not listed, the face's list is left untouched instead of being cleared and
    // built again.
    if (listed.size() == before)
        return;
    // The list is replaced as a whole: it is cleared, then the remaining vertices are added back
    // in their old order.
    face->clearSplitEdges();
    if (!listed.empty())
        face->addSplitEdges(static_cast<int>(listed.size()), listed.data());
}

// Removes the fallback entry (every copy of it) from the face's list.
bool unlistFallbackVertex(IMeshFace* face, IMeshVertex* vertex)
{
    bool removed = false;
    // Repeats until a call reports that nothing was removed. The flag starts at false in each
    // round, so a call that leaves it alone ends the loop.
    for (bool again = true; again;) {
        bool one = false;
        face->removeLatestSplitEdge(vertex, &one);
        again = one;
        removed = removed || one;
    }
    return removed;
}

// The soft point leaves its owner and the mesh database and is deleted
// unless something still holds its node.
void dropSoftPoint(CFeWorkSpace* database, ISoftPoint* soft)
{
    INode* node = dynamic_cast<INode*>(soft);
    // The id is read first because the object may be deleted at the end of this function.
    const int id = soft->queryId();
    database->removeSoftPoint(id);
    // A soft point that is not a node is only taken out of the database; it is not deleted here.
    if (node == nullptr)
        return;
    if (IMeshGeometry* owner = node->queryGeometry())
        node->detachFromGeometry(owner);
    // A result of 0 is taken to mean that nobody holds the node any more. Node and soft point are
    // the same object, so the caller must not touch soft after this call.
    if (node->release() == 0)
        delete node;
}

// Unhooks an unused split vertex from its partners, the face lists and the
// database, and deletes it.
void dropSplitVertex(CFeWorkSpace* database, IMeshFace* face, IMeshVertex* vertex, int registeredId,
                     const std::vector<IMeshFace*>& moreFaces = {})
{
    // Both lists of every vertex the vertex names lose it: no list keeps a
    // deleted vertex.
    for (bool fallback : {false, true})
        for (IMeshVertex* partner : partnerList(vertex, fallback))
            if (partner != nullptr) {
                // The vertex is taken out of both lists of the partner, whichever list named it,
                // because the two sides need not use the same kind of link.
                partner->removePartnerVertex(vertex);
                partner->removeFallbackPartner(vertex);
            }
    // The faces around the vertex are gathered while it still exists. The extra faces and the
    // given face are added only if not yet present, so each of them is handled once.
    std::vector<IMeshFace*> around(static_cast<size_t>(std::max(countVirtualVertexFaces(vertex), 0)), nullptr);
    if (!around.empty())
        around.resize(static_cast<size_t>(std::max(getVirtualVertexFaces(vertex, around.data()), 0)));
    for (IMeshFace* extra : moreFaces)
        if (extra != nullptr && std::find(around.begin(), around.end(), extra) == around.end())
            around.push_back(extra);
    if (face != nullptr && std::find(around.begin(), around.end(), face) == around.end())
        around.push_back(face);
    // Once the given face has yielded the fallback entry, the other faces are not searched for it.
    // With a null face, or when nothing was found there, the others are searched. The split-vertex
    // list is cleaned on every face gathered, in either case.
    const bool onFace = face != nullptr && unlistFallbackVertex(face, vertex);
    for (IMeshFace* other : around)
        if (other != nullptr) {
            if (!onFace && other != face)
                unlistFallbackVertex(other, vertex);
            unlistSplitVertex(other, vertex);
        }
    // Uses the id under which the vertex is registered, which the caller supplies because it can
    // differ from the vertex's own id. The database entry goes before the object does, so it does
    // not point to freed memory.
    database->removeMeshVertex(registeredId);
    delete vertex;
}

// The soft point under a virtual vertex: its node's linked soft point, or
// the node itself when it was made as one.
ISoftPoint* softPointOfVertex(IMeshVertex* vertex)
{
    if (ISoftPoint* linked = getVirtualVertexSoftPoint(vertex))
        return linked;
    return dynamic_cast<ISoftPoint*>(vertex->queryNode());
}

}  // namespace

int multiblockCleanFaces(int faceCount, IMeshFace** faces)
{
    // Stops at the first face that fails, leaving the faces after it uncleaned. A null array gives
    // 0.
    for (int f = 0; f < faceCount && faces != nullptr; ++f)
        if (!isSkippedByDecompositionPasses(faces[f]))
            if (multiblockCleanFace(faces[f]) != 0)
                return 1;
    return 0;
}

int multiblockCleanFace(IMeshFace* face)
{
    try {
        // A null face, a missing workspace and a circular face all count as nothing to do, not as
        // errors.
        if (face == nullptr || !CFeWorkSpace::hasInstance() || face->isCircular())
            return 0;
        CFeWorkSpace* database = CFeWorkSpace::getInstance();
        std::vector<IMeshEdge*> edges;
        face->getEdgeVector(edges);
        // An edge with fewer than two sub-edges is not divided and is left as it is.
        for (IMeshEdge* edge : edges)
            if (edge != nullptr && edge->queryNumSubEdges() >= 2)
                CUtilMeshEdge::deleteSubEdges(edge, false);
        face->deleteMesh(true);

        const int n = CUtilMeshFace::countSoftPoints(face);
        std::vector<ISoftPoint*> points(static_cast<size_t>(std::max(n, 0)), nullptr);
        if (n > 0)
            points.resize(static_cast<size_t>(std::clamp(CUtilMeshFace::getSoftPoints(face, points.data()), 0, n)));
        // Walks a list copied beforehand, so deleting a soft point in the loop does not disturb
        // the iteration.
        for (ISoftPoint* soft : points) {
            if (soft == nullptr || soft->queryKind() != 5)
                continue;
            // An id of 0 means that no vertex is recorded on the soft point, and the point is then
            // kept.
            const int vertexId = soft->queryVertexId();
            IMeshVertex* vertex = vertexId != 0 ? database->findMeshVertex(vertexId) : nullptr;
            // A vertex with at least one virtual edge is in use by a decomposition and stays,
            // together with its soft point.
            if (vertex == nullptr || !vertex->isVirtual() || countVirtualEdgesAtVertex(vertex) > 0)
                continue;
            // The vertex goes before its soft point: the point may itself be the vertex's node,
            // and dropSplitVertex still queries the vertex.
            dropSplitVertex(database, face, vertex, vertex->queryId());
            dropSoftPoint(database, soft);
        }
        return 0;
    } catch (...) {
        qorRethrowIfNotBuilt();
        return 1;
    }
}

// Does the removal across a whole set of faces, starting from their vertices instead of their soft
// points. Unlike multiblockCleanFace it leaves the face meshes alone and divides no work by face.
void multiblockRemoveUnusedSplitVertices(int faceCount, IMeshFace** faces)
{
    try {
        if (!CFeWorkSpace::hasInstance())
            return;
        CFeWorkSpace* database = CFeWorkSpace::getInstance();
        std::vector<IMeshFace*> users;
        for (IMeshVertex* vertex : queryNodeVerticesOfFacesById(faceCount, faces)) {
            ISoftPoint* soft = vertex->isVirtual() ? softPointOfVertex(vertex) : nullptr;
            if (soft == nullptr || soft->queryKind() != 5)
                continue;
            IMeshEdge* edge = getHostEdgeOfVirtualVertex(vertex);
            if (edge == nullptr)
                continue;
            edge->queryFaces(users);
            // One decomposed face on the host edge is enough to keep the vertex, even if the other
            // faces of that edge do not use it.
            const bool decomposed =
                std::any_of(users.begin(), users.end(), [](IMeshFace* f) { return f != nullptr && f->isBlockDecomposed(); });
            if (decomposed || countVirtualEdgesAtVertex(vertex) > 0)
                continue;
            // The host edge loses its sub-edges while the vertex still exists, before the vertex
            // that may divide it is deleted.
            CUtilMeshEdge::deleteSubEdges(edge, false);
            INode* node = dynamic_cast<INode*>(soft);
            // Finds the id the vertex is registered under. A soft point with vertex id 12 gives
            // 12; with vertex id 0 and node id 37 it gives -37; if the point is not a node, the
            // vertex's own id is used. It has to be worked out before the two drops below, which
            // may delete both objects.
            const int registered = soft->queryVertexId() != 0 ? soft->queryVertexId()
                                                              : (node != nullptr ? -node->queryId() : vertex->queryId());
            // No single face is favoured here, so null is passed and the faces of the host edge go
            // in as extra faces; all of them then lose the vertex from both of their lists.
            dropSplitVertex(database, nullptr, vertex, registered, users);
            dropSoftPoint(database, soft);
        }
    } catch (...) {
        qorRethrowIfNotBuilt();
    }
}

// Gives each split vertex on a host edge the plain mean of the element sizes of the faces sharing
// that edge, so that no one face decides the size alone.
void multiblockAverageSplitVertexSizes(int faceCount, IMeshFace** faces)
{
    try {
        std::vector<IMeshFace*> users;
        for (IMeshVertex* vertex : queryNodeVerticesOfFacesById(faceCount, faces)) {
            IMeshEdge* edge = getHostEdgeOfVirtualVertex(vertex);
            if (edge == nullptr)
                continue;
            edge->queryFaces(users);
            double sum = 0.0;
            int count = 0;
            for (IMeshFace* f : users)
                if (f != nullptr) {
                    double size = 0.0;
                    f->queryElementSize(&size);
                    sum += size;
                    ++count;
                }
            // Faces of size 2.0 and 3.0 propose 2.5. With no face on the edge nothing is proposed,
            // which also avoids a division by zero.
            if (count > 0)
                vertex->proposeSize(sum / count);
        }
    } catch (...) {
        qorRethrowIfNotBuilt();
    }
}

// Works only on real faces whose geometry reports itself cylindrical, in two independent steps:
// intervals are raised on the pieces of divided edges, then the override size is put on the face's
// virtual edges.
void multiblockFinishFaces(int faceCount, IMeshFace** faces)
{
    constexpr double kGeomZero = 1.1920928955078125e-7;
    try {
        std::vector<IMeshEdge*> edges, pieces;
        for (int f = 0; f < faceCount && faces != nullptr; ++f) {
            IMeshFace* face = faces[f];
            if (face == nullptr || face->isVirtual())
                continue;
            IFace* geometry = face->queryGeomFace();
            if (geometry == nullptr || geometry->isCylindrical() != 1)
                continue;
            // The host's element size and count of the face are its loop
            // values; its target size is the face's override size.
            if (face->queryNumVirtualFaces() >= 2 && !CUtilMeshFace::isMeshedFromFacets(face) &&
                !CUtilMeshFace::isLowFlatteningQualityFace(face) &&
                (face->queryLoopElementSize() >= kGeomZero || face->queryLoopElementCount() >= 1)) {
                face->getEdgeVector(edges);
                // Only edges in two or more pieces are treated, and the interval request goes to
                // the pieces, not to the edge that contains them.
                for (IMeshEdge* edge : edges) {
                    const int k = edge != nullptr ? edge->queryNumSubEdges() : 0;
                    if (k < 2)
                        continue;
                    pieces.assign(static_cast<size_t>(k), nullptr);
                    pieces.resize(static_cast<size_t>(std::clamp(edge->getSubEdges(pieces.data()), 0, k)));
                    for (IMeshEdge* piece : pieces)
                        if (piece != nullptr) {
                            int one = 1;
                            piece->raiseIntervals(&one);
                        }
                }
            }
            const int n = face->queryNumVirtualEdges();
            if (n <= 0)
                continue;
            double target = 0.0, size = 0.0;
            if (!face->queryOverrideSize(&target))
                target = 0.0;
            face->queryElementSize(&size);
            // Nothing is set without a usable override, or when it already equals the face's
            // element size within the tolerance. A target of 1.5 against a size of 2.0 puts 1.5 on
            // every virtual edge; 2.0 against 2.0 changes nothing.
            if (target < kGeomZero || std::fabs(target - size) < kGeomZero)
                continue;
            edges.assign(static_cast<size_t>(n), nullptr);
            edges.resize(static_cast<size_t>(std::clamp(face->getVirtualEdges(edges.data()), 0, n)));
            for (IMeshEdge* edge : edges)
                if (edge != nullptr)
                    edge->setElementSize(target);
        }
    } catch (...) {
        qorRethrowIfNotBuilt();
    }
}
