/*
 * Answers which edges, vertices and faces of a mesh meet, by walking from an entity to its edges
 * or faces, collecting the neighbours, and then removing repeats or filtering them with a test.
 * Anonymous helpers gather into Scratch lists or id sets; the public functions built on them
 * choose the start entity, the test and the form of the answer, a new vector or a copy into the
 * caller's array. That array comes without a capacity, so the mesh must stay unchanged between the
 * count that sizes it and the query that fills it.
 */
#include "qorMeshFaceAdjacency.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "IMeshVolume.h"
#include "PlanarIntHelpers.h"
#include "qor_error.h"
#include "qorMeshNavigationScratch.h"
#include "qorMeshToolFactory.h"
#include "qorSubEdgeHelpers.h"

using namespace qorNavigation;

namespace {

// The distinct entries, by id, that fill lists for the items (null items
// and entries left out).
template <class T, class Items, class Fill>
Scratch<T*> gatherById(const Items& items, Fill fill)
{
    // The vector one is reused for each item without being cleared here. An entry met more than
    // once is dropped in the final pass: two faces giving edges 3, 1 and 3, 2 collect 3, 1, 3, 2
    // and end as 1, 2, 3.
    Scratch<T*> all;
    std::vector<T*> one;
    for (auto* item : items) {
        if (!item)
            continue;
        fill(item, one);
        for (T* entry : one)
            if (entry)
                all.push_back(entry);
    }
    sortByIdDroppingRepeats(all);
    return all;
}

// The distinct edges of the faces, by id.
template <class Faces>
Scratch<IMeshEdge*> edgesOfFacesById(const Faces& faces)
{
    const auto edgesOf = [](IMeshFace* face, std::vector<IMeshEdge*>& edges) { face->getEdgeVector(edges); };
    return gatherById<IMeshEdge>(faces, edgesOf);
}

// The distinct end vertices of the edges, by id.
template <class Edges>
Scratch<IMeshVertex*> endVerticesById(const Edges& edges)
{
    // In a ring of edges each vertex arrives twice, once from either edge: four edges push eight
    // pointers, and the last step leaves four.
    Scratch<IMeshVertex*> all;
    for (IMeshEdge* edge : edges) {
        if (!edge)
            continue;
        if (IMeshVertex* start = edge->queryStartVertex())
            all.push_back(start);
        if (IMeshVertex* end = edge->queryEndVertex())
            all.push_back(end);
    }
    sortByIdDroppingRepeats(all);
    return all;
}

template <class T>
std::vector<T*> toVector(const Scratch<T*>& list)
{
    return std::vector<T*>(list.begin(), list.end());
}

// The full size is answered even when out is null. No capacity is passed, so out must hold the
// whole list.
template <class T>
int copyOut(const Scratch<T*>& list, T** out)
{
    if (out)
        std::copy(list.begin(), list.end(), out);
    return static_cast<int>(list.size());
}

Scratch<IMeshFace*> facesOfArray(int count, IMeshFace* const* faces)
{
    // A null array or a count of zero or less gives an empty list; null faces stay in it and are
    // skipped later by gatherById.
    Scratch<IMeshFace*> list;
    if (count > 0 && faces)
        list.assign(faces, faces + count);
    return list;
}

Scratch<IMeshFace*> facesOfVolume(IMeshVolume* volume)
{
    Scratch<IMeshFace*> faces;
    const int n = volume ? volume->queryNumFaces() : 0;
    if (n <= 0)
        return faces;
    // The first resize makes room for getFaces and the second cuts the list to the number it
    // answers, held within 0..n, so a short answer leaves no unfilled slots.
    faces.resize(static_cast<size_t>(n));
    faces.resize(static_cast<size_t>(std::clamp(volume->getFaces(faces.data()), 0, n)));
    return faces;
}

// The faces of the vertex's edges, one per id.
IdSet<IMeshFace> facesAroundVertexById(IMeshVertex* vertex)
{
    IdSet<IMeshFace> set;
    std::vector<IMeshFace*> faces;
    for (IMeshEdge* edge : edgesOfVertex(vertex)) {
        if (!edge)
            continue;
        edge->queryFaces(faces);
        for (IMeshFace* face : faces)
            if (face)
                set.emplace(face->queryId(), face);
    }
    return set;
}

// Writes the entries of the list that pass the test to out when given, in
// list order; answers how many passed.
template <class List, class T, class Test>
int writeWhere(const List& list, T** out, Test test)
{
    // Null entries reach the test too, so a test that follows the pointer has to check it first. n
    // is both the next free slot and the answer, which leaves no gaps in out.
    int n = 0;
    for (T* item : list) {
        if (!test(item))
            continue;
        if (out)
            out[n] = item;
        ++n;
    }
    return n;
}

// Writes the faces of the edge that pass the test to out when given.
template <class Test>
int facesOfEdgeWhere(IMeshEdge* edge, IMeshFace** out, Test test)
{
    return writeWhere(facesOfEdge(edge), out, [&test](IMeshFace* face) { return face && test(face); });
}

bool isRealFaceEdge(IMeshEdge* edge)
{
    return edge && !edge->isVirtual() && !edge->isRepairEdge() && !edge->isSubEdge() && !edge->queryHostFlagB();
}

// The distinct faces other than the face across its edges, discovery order.
Scratch<IMeshFace*> adjacentFaces(IMeshFace* face)
{
    // Repeats are dropped by a linear search because sorting would lose the discovery order. If
    // the edges of F list the faces (F, G), (F, H) and (G, F), the result is G, H.
    Scratch<IMeshFace*> found;
    for (IMeshEdge* edge : edgesOfFace(face))
        for (IMeshFace* other : facesOfEdge(edge))
            if (other && other != face && !contains(found, other))
                found.push_back(other);
    return found;
}

}  // namespace

// ---- Face, edge and vertex sets

std::vector<IMeshEdge*> collectEdgesOfFaces(const std::vector<IMeshFace*>& faces)
{
    return toVector(edgesOfFacesById(faces));
}

int queryEdgesOfFaces(int count, IMeshFace* const* faces, IMeshEdge** out)
{
    if (count <= 0)
        return 0;
    return copyOut(edgesOfFacesById(facesOfArray(count, faces)), out);
}

// The null array skips only the copying, not the gathering, so counting costs nearly as much as
// the query itself.
int countEdgesOfFaces(int count, IMeshFace* const* faces) { return queryEdgesOfFaces(count, faces, nullptr); }

std::vector<IMeshEdge*> collectEdgesOfVolume(IMeshVolume* volume)
{
    return toVector(edgesOfFacesById(facesOfVolume(volume)));
}

int queryEdgesOfVolume(IMeshVolume* volume, IMeshEdge** out)
{
    return copyOut(edgesOfFacesById(facesOfVolume(volume)), out);
}

int countEdgesOfVolume(IMeshVolume* volume) { return queryEdgesOfVolume(volume, nullptr); }

std::vector<IMeshVertex*> collectVerticesOfFace(IMeshFace* face)
{
    return toVector(endVerticesById(edgesOfFace(face)));
}

int queryVerticesOfFace(IMeshFace* face, IMeshVertex** out) { return copyOut(endVerticesById(edgesOfFace(face)), out); }

int countVerticesOfFace(IMeshFace* face) { return queryVerticesOfFace(face, nullptr); }

std::vector<IMeshVertex*> collectVerticesOfFaces(const std::vector<IMeshFace*>& faces)
{
    return toVector(endVerticesById(edgesOfFacesById(faces)));
}

int queryVerticesOfFaces(int count, IMeshFace* const* faces, IMeshVertex** out)
{
    if (count <= 0)
        return 0;
    return copyOut(endVerticesById(edgesOfFacesById(facesOfArray(count, faces))), out);
}

int countVerticesOfFaces(int count, IMeshFace* const* faces) { return queryVerticesOfFaces(count, faces, nullptr); }

int queryVerticesOfEdges(int count, IMeshEdge* const* edges, IMeshVertex** out)
{
    // Exceptions other than the two types caught below pass on to the caller.
    try {
        IdSet<IMeshVertex> set;
        for (int i = 0; edges && i < count; ++i) {
            IMeshEdge* edge = edges[i];
            if (!edge)
                continue;
            if (IMeshVertex* start = edge->queryStartVertex())
                set.emplace(start->queryId(), start);
            if (IMeshVertex* end = edge->queryEndVertex())
                set.emplace(end->queryId(), end);
        }
        return copyIdSet(set, out);
    } catch (int) {
        return 0;
    } catch (qor_TeGeneralErrorType) {
        return 0;
    }
}

int countVerticesOfEdges(int count, IMeshEdge* const* edges) { return queryVerticesOfEdges(count, edges, nullptr); }

std::vector<IMeshFace*> collectFacesAroundVertex(IMeshVertex* vertex)
{
    const auto facesOf = [](IMeshEdge* edge, std::vector<IMeshFace*>& faces) { edge->queryFaces(faces); };
    return toVector(gatherById<IMeshFace>(edgesOfVertex(vertex), facesOf));
}

int queryFacesAroundVertex(IMeshVertex* vertex, IMeshFace** out)
{
    return copyIdSet(facesAroundVertexById(vertex), out);
}

int countFacesAroundVertex(IMeshVertex* vertex) { return queryFacesAroundVertex(vertex, nullptr); }

std::vector<IMeshFace*> getFacesOfEdge(IMeshEdge* edge)
{
    std::vector<IMeshFace*> faces;
    if (edge)
        edge->queryFaces(faces);
    return faces;
}

void refreshFaceSizesOfEdge(IMeshEdge* edge)
{
    // getFacesOfEdge answers a separate vector, so the loop does not depend on the edge's own list
    // while the triggers run.
    for (IMeshFace* face : getFacesOfEdge(edge))
        if (face && !face->isSmartSizeTriggered())
            face->updateSmartSizeTrigger();
}

int queryEdgeFaceCount(IMeshEdge* edge) { return edge ? edge->queryNumFaces() : 0; }

std::vector<IMeshFace*> queryEdgeFacesVector(IMeshEdge* edge) { return getFacesOfEdge(edge); }

int queryEdgeFaces(IMeshEdge* edge, IMeshFace** out) { return edge ? edge->getFaces(out) : 0; }

int queryFaceEdgeCount(IMeshFace* face) { return face ? face->queryNumEdges() : 0; }

int queryFaceEdgeArray(IMeshFace* face, IMeshEdge** out) { return face ? face->getEdges(out) : 0; }

int queryNumEdgeVertices(IMeshEdge* edge) { return edge ? 2 : 0; }

int queryEdgeVertices(IMeshEdge* edge, IMeshVertex** out)
{
    if (!edge)
        return 0;
    // Both slots are written without a null test on out. They hold the same vertex when the edge
    // starts and ends at one, and null where the edge answers no vertex.
    out[0] = edge->queryStartVertex();
    out[1] = edge->queryEndVertex();
    return 2;
}

// ---- Faces of an edge by kind

int queryRealFacesOfEdge(IMeshEdge* edge, IMeshFace** out)
{
    if (!isRealFaceEdge(edge))
        return 0;
    return facesOfEdgeWhere(edge, out, [](IMeshFace* face) { return !face->isVirtual() && !face->isRepairFace(); });
}

int countRealFacesOfEdge(IMeshEdge* edge) { return queryRealFacesOfEdge(edge, nullptr); }

int countVirtualFacesOfEdge(IMeshEdge* edge)
{
    // A virtual edge passes this test although isRealFaceEdge rejects it, so the virtual faces of
    // a virtual edge are counted.
    if (!edge || edge->isRepairEdge() || edge->isSubEdge() || edge->queryHostFlagB())
        return 0;
    return facesOfEdgeWhere(edge, nullptr, [](IMeshFace* face) { return face->isVirtual(); });
}

std::vector<IMeshFace*> collectVisibleFacesOfEdge(IMeshEdge* edge)
{
    std::vector<IMeshFace*> faces = getFacesOfEdge(edge);
    if (faces.empty())
        return faces;
    // The first pass collects the faces to hide, the second keeps the rest. With faces F1, V, F2
    // where V has the base face F1, bases holds F1 and the result is V, F2. A face that is its own
    // base is not collected, or it would hide itself.
    Scratch<IMeshFace*> bases;
    for (IMeshFace* face : faces) {
        if (!face)
            continue;
        IMeshFace* base = face->queryBaseFace();
        if (base && base != face)
            bases.push_back(base);
    }
    if (bases.empty())
        return faces;
    // Addresses serve the lookup only: the faces keep their order, so it is
    // the same from one run to the next.
    std::sort(bases.begin(), bases.end(), std::less<IMeshFace*>());
    std::vector<IMeshFace*> visible;
    visible.reserve(faces.size());
    for (IMeshFace* face : faces)
        if (!std::binary_search(bases.begin(), bases.end(), face, std::less<IMeshFace*>()))
            visible.push_back(face);
    return visible;
}

// ---- Adjacency

int queryAdjacentFaces(IMeshFace* face, IMeshFace** out) { return copyOut(adjacentFaces(face), out); }

int countAdjacentFaces(IMeshFace* face) { return queryAdjacentFaces(face, nullptr); }

int queryAdjacentCylindricalFaces(IMeshFace* face, IMeshFace** out)
{
    if (!face || face->isVirtual())
        return 0;
    return writeWhere(adjacentFaces(face), out, [](IMeshFace* other) {
        IFace* geometry = other->queryGeomFace();
        return geometry && geometry->isCylindrical();
    });
}

int countAdjacentCylindricalFaces(IMeshFace* face) { return queryAdjacentCylindricalFaces(face, nullptr); }

int queryNeighbourFaceIds(IMeshFace* face, std::vector<IMeshFace*>& faces, std::vector<int>& ids)
{
    const Scratch<IMeshFace*> adjacent = adjacentFaces(face);
    // Room is made for every adjacent face, so the slots behind the last accepted one stay null in
    // faces.
    faces.assign(adjacent.size(), nullptr);
    ids.assign(adjacent.size(), 0);
    if (adjacent.empty())
        return 0;
    const int own = face->queryAppId();
    int n = 0;
    for (IMeshFace* other : adjacent) {
        const int id = other->queryAppId();
        if (id == own)
            continue;
        faces[static_cast<size_t>(n)] = other;
        ids[static_cast<size_t>(n)] = id;
        ++n;
    }
    // Sorting breaks the pairing of ids with faces, and n shrinks to the distinct ids. With own id
    // 7 and adjacent ids 9, 7, 4, 9, faces receives three entries, ids goes from 9, 4, 9 to 4, 9,
    // and the answer is 2, which is less than the number of faces stored.
    sortUniqueInts(ids.data(), &n);
    return n;
}

// ---- Common entities of two entities

int queryCommonEdgesOfVertices(IMeshVertex* a, IMeshVertex* b, IMeshEdge** out)
{
    if (!a || !b)
        return 0;
    const Scratch<IMeshEdge*> first = edgesOfVertex(a);
    const Scratch<IMeshEdge*> second = edgesOfVertex(b);
    if (first.empty() || second.empty())
        return 0;
    return writeWhere(first, out, [&second](IMeshEdge* edge) { return contains(second, edge); });
}

int countCommonEdgesOfVertices(IMeshVertex* a, IMeshVertex* b) { return queryCommonEdgesOfVertices(a, b, nullptr); }

IMeshEdge* findEdgeBetweenVertices(IMeshVertex* a, IMeshVertex* b)
{
    if (!a || !b)
        return nullptr;
    const Scratch<IMeshEdge*> first = edgesOfVertex(a);
    if (first.empty())
        return nullptr;
    // This case needs its own branch: compared with itself, the vertex shares all its edges, and
    // the search below would answer the first one even if it ends elsewhere. Two closed edges at
    // the vertex make numClosed 2, and the answer is null rather than an arbitrary pick.
    if (a == b) {
        IMeshEdge* closed = nullptr;
        int numClosed = 0;
        for (IMeshEdge* edge : first)
            if (edge && edge->isClosed()) {
                closed = edge;
                ++numClosed;
            }
        return numClosed == 1 ? closed : nullptr;
    }
    const Scratch<IMeshEdge*> second = edgesOfVertex(b);
    // Where several edges join the two vertices, the order of a's edges decides, so swapping the
    // arguments can give another edge.
    for (IMeshEdge* edge : first)
        if (edge && contains(second, edge))
            return edge;
    return nullptr;
}

IMeshEdge* findVirtualEdgeBetweenVertices(IMeshVertex* a, IMeshVertex* b)
{
    if (!a || !b)
        return nullptr;
    const Scratch<IMeshEdge*> second = edgesOfVertex(b);
    for (IMeshEdge* edge : edgesOfVertex(a))
        if (edge && contains(second, edge) && edge->isVirtual())
            return edge;
    return nullptr;
}

IMeshVertex* findCommonVertexOfEdges(IMeshEdge* a, IMeshEdge* b)
{
    if (!a || !b || a == b)
        return nullptr;
    IMeshVertex* const bStart = b->queryStartVertex();
    IMeshVertex* const bEnd = b->queryEndVertex();
    IMeshVertex* const aStart = a->queryStartVertex();
    // The null check keeps two missing end vertices from counting as a match. When the edges share
    // both ends, as P-Q and Q-P do, a's start P is answered.
    if (aStart && (aStart == bStart || aStart == bEnd))
        return aStart;
    IMeshVertex* const aEnd = a->queryEndVertex();
    if (aEnd && (aEnd == bStart || aEnd == bEnd))
        return aEnd;
    return nullptr;
}

int queryCommonFacesOfEdges(IMeshEdge* a, IMeshEdge* b, IMeshFace** out)
{
    if (!a || !b || a->isVirtual() || b->isVirtual())
        return 0;
    const Scratch<IMeshFace*> second = facesOfEdge(b);
    return facesOfEdgeWhere(a, out, [&](IMeshFace* face) { return contains(second, face) && !face->isVirtual(); });
}

int countCommonFacesOfEdges(IMeshEdge* a, IMeshEdge* b) { return queryCommonFacesOfEdges(a, b, nullptr); }

int queryCommonFacesOfVertices(IMeshVertex* a, IMeshVertex* b, IMeshFace** out)
{
    if (!a || !b || a->isVirtual() || b->isVirtual())
        return 0;
    const IdSet<IMeshFace> first = facesAroundVertexById(a);
    const IdSet<IMeshFace> second = facesAroundVertexById(b);
    int n = 0;
    for (const auto& entry : first) {
        IMeshFace* face = entry.second;
        bool shared = false;
        // Faces are matched by address, although the sets are keyed by id. Walking the first set
        // in the outer loop gives the output that set's order.
        for (const auto& other : second)
            if (other.second == face) {
                shared = true;
                break;
            }
        if (!shared || face->isVirtual())
            continue;
        if (out)
            out[n] = face;
        ++n;
    }
    return n;
}

int countCommonFacesOfVertices(IMeshVertex* a, IMeshVertex* b) { return queryCommonFacesOfVertices(a, b, nullptr); }

int queryCommonEdgesOfFaces(IMeshFace* a, IMeshFace* b, IMeshEdge** out)
{
    if (!a || !b)
        return 0;
    const Scratch<IMeshEdge*> first = edgesOfFace(a);
    // Edges are matched by id here, not by address as in queryCommonEdgesOfVertices, so two edge
    // objects with equal ids count as common. A null edge in either list never matches.
    return writeWhere(edgesOfFace(b), out, [&first](IMeshEdge* edge) {
        if (!edge)
            return false;
        const int id = edge->queryId();
        return std::any_of(first.begin(), first.end(), [id](IMeshEdge* e) { return e && e->queryId() == id; });
    });
}

namespace {

Scratch<IMeshEdge*> piecesAtVertex(IMeshVertex* vertex)
{
    Scratch<IMeshEdge*> pieces;
    const int n = countSubEdgesAtVertex(vertex);
    if (n <= 0)
        return pieces;
    pieces.resize(static_cast<size_t>(n));
    // The list is cut to the pieces delivered: with n = 4 and an answer of 3, three entries
    // remain.
    pieces.resize(static_cast<size_t>(std::clamp(collectSubEdgesAtVertex(nullptr, vertex, pieces.data()), 0, n)));
    return pieces;
}

}  // namespace

int querySubEdgesBetweenVertices(IMeshVertex* a, IMeshVertex* b, IMeshEdge** out)
{
    if (!a || !b || (!a->isVirtual() && !b->isVirtual()))
        return 0;
    const Scratch<IMeshEdge*> first = piecesAtVertex(a);
    if (first.empty())
        return 0;
    const Scratch<IMeshEdge*> second = piecesAtVertex(b);
    return writeWhere(first, out, [&second](IMeshEdge* piece) { return contains(second, piece); });
}

int countSubEdgesBetweenVertices(IMeshVertex* a, IMeshVertex* b) { return querySubEdgesBetweenVertices(a, b, nullptr); }

bool isSecondaryWallFace(IMeshFace* face)
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    if (face == nullptr || tools == nullptr || tools->getMeshingMode() != 5)
        return false;
    // A secondary wall sits between two wall rows: it is a wall that
    // touches neither a source nor a target face.
    if (face->isSweepSource() || face->isSweepTarget())
        return false;
    std::vector<IMeshEdge*> edges;
    face->getEdgeVector(edges);
    // One neighbouring source or target face settles the answer, so the walk stops at the first.
    // The face itself is skipped, having been tested above.
    for (IMeshEdge* edge : edges) {
        if (edge == nullptr)
            continue;
        std::vector<IMeshFace*> around(static_cast<size_t>(std::max(0, edge->queryNumFaces())), nullptr);
        around.resize(static_cast<size_t>(std::max(0, edge->getFaces(around.data()))));
        for (IMeshFace* other : around)
            if (other != nullptr && other != face && (other->isSweepSource() || other->isSweepTarget()))
                return false;
    }
    // A face without edges has no neighbour that could rule it out, so it is turned down here.
    return !edges.empty();
}

// Collects candidates widely first and filters them afterwards. Take a real edge E from P to Q
// that hosts the virtual vertex V and has the sub-edges P-V and V-Q. Asked for P and V, the walk
// reaches E from P and again as V's host, adding both pieces each time; E and V-Q fail the tests,
// P-V passes once, and the answer is 1.
int queryCommonEntitiesOfEdges(IMeshVertex* a, IMeshVertex* b, IMeshEdge** out)
{
    if (a == nullptr || b == nullptr || a == b || (!a->isVirtual() && !b->isVirtual()))
        return 0;
    std::vector<IMeshEdge*> candidates;
    auto addWithPieces = [&candidates](IMeshEdge* edge) {
        if (edge == nullptr)
            return;
        candidates.push_back(edge);
        // With 0 or 1 sub-edges only the edge itself is a candidate; from 2 on its pieces join it.
        const int n = edge->queryNumSubEdges();
        if (n > 1) {
            std::vector<IMeshEdge*> pieces(static_cast<std::size_t>(n), nullptr);
            pieces.resize(static_cast<std::size_t>(std::clamp(edge->getSubEdges(pieces.data()), 0, n)));
            candidates.insert(candidates.end(), pieces.begin(), pieces.end());
        }
    };
    for (IMeshVertex* v : {a, b}) {
        for (IMeshEdge* edge : edgesOfVertex(v))
            addWithPieces(edge);
        // The host edge is added separately, so its pieces are found even when the vertex does not
        // list that edge among its own.
        addWithPieces(getHostEdgeOfVirtualVertex(v));
    }
    int count = 0;
    std::vector<IMeshEdge*> seen;
    for (IMeshEdge* edge : candidates) {
        // Edges that are neither virtual nor sub-edges were gathered only as a way to their pieces
        // and drop out here.
        if (edge == nullptr || (!edge->isVirtual() && !edge->isSubEdge()))
            continue;
        // The same edge can arrive from a, from b and from a host edge. Only accepted edges are
        // remembered; one that fails the end test is simply tested again.
        if (std::find(seen.begin(), seen.end(), edge) != seen.end())
            continue;
        IMeshVertex* s = edge->queryStartVertex();
        IMeshVertex* e = edge->queryEndVertex();
        // Direction does not matter, but both ends must match, so an edge that merely touches one
        // of the vertices is left out.
        if (!((s == a && e == b) || (s == b && e == a)))
            continue;
        seen.push_back(edge);
        if (out != nullptr)
            out[count] = edge;
        ++count;
    }
    return count;
}

int countCommonEntitiesOfEdges(IMeshVertex* a, IMeshVertex* b) { return queryCommonEntitiesOfEdges(a, b, nullptr); }
