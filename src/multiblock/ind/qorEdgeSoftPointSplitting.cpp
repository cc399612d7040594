/*
 * Cuts edges at their soft points and rewrites the loops of the virtual faces along them, so that
 * a use of the old edge becomes a chain of its pieces. A splitter notes those faces before it
 * cuts, makes the pieces and passes them to substituteInFace, which orders them by shared vertices
 * anew for each use. Old sub-edges and virtual edges are retired after the loops have let go of
 * them, because loops and callers elsewhere may still hold the pointer. Inside, failures travel as
 * thrown int codes; the three splitters turn them into return values, while
 * splitLoopEdgesAtSoftPoints throws them on to its caller.
 */
#include "qorEdgeSoftPointSplitting.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <unordered_map>

#include "CFeWorkSpace.h"
#include "CMeshEdge.h"
#include "CMeshGeomFactory.h"
#include "CMeshLoop.h"
#include "CMeshVirtualEdge.h"
#include "CUtilMeshEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "mutSortHelpers.h"
#include "qorDecompositionEntities.h"
#include "qorMeshFaceAdjacency.h"
#include "qorRetiredVirtualEdges.h"
#include "qor_error.h"

namespace {

// Parameters on a parent edge below this count as lying at its start, and parameter differences
// below it count as zero.
constexpr double kEndTolerance = 1.1920928955078125e-07;  // 2^-23
// Soft points this close to an end of a sub-edge, measured in the parent's parameter, do not cut
// it. For a piece from 0.2 to 0.6 a point at 0.2005 is passed over and one at 0.202 cuts.
constexpr double kInsideMargin = 0.001;

// The short circuit asks for the factory only once a workspace exists.
bool haveDatabaseAndFactory() { return CFeWorkSpace::hasInstance() && CMeshGeomFactory::getInstance() != nullptr; }

// Keeps the order of queryFaces and drops nulls, real faces and repeats. The order matters, since
// callers take the base face from the first entry. A face that runs along the edge twice is listed
// once, and substituteInFace finds both uses itself.
std::vector<IMeshFace*> virtualFacesUsing(IMeshEdge* edge)
{
    std::vector<IMeshFace*> faces;
    edge->queryFaces(faces);
    std::vector<IMeshFace*> kept;
    for (IMeshFace* face : faces)
        if (face != nullptr && face->isVirtual() && std::find(kept.begin(), kept.end(), face) == kept.end())
            kept.push_back(face);
    return kept;
}

// The list is cut to the number getLoops reports; entries can be null, so callers test them.
std::vector<IMeshLoop*> loopsOf(IMeshFace* face)
{
    std::vector<IMeshLoop*> loops(static_cast<std::size_t>(std::max(0, face->queryNumLoops())), nullptr);
    if (!loops.empty())
        loops.resize(static_cast<std::size_t>(std::max(0, face->getLoops(loops.data()))));
    return loops;
}

// Both arrays end with the same length, even when the loop hands out fewer edges than it
// announced, so one index serves both.
void edgesAndSenses(IMeshLoop* loop, std::vector<IMeshEdge*>& edges, std::vector<int>& senses)
{
    const int n = std::max(0, loop->queryNumEdges());
    edges.assign(static_cast<std::size_t>(n), nullptr);
    senses.assign(static_cast<std::size_t>(n), 1);
    if (n > 0) {
        const int got = std::max(0, std::min(n, loop->getEdgesAndSenses(edges.data(), senses.data())));
        edges.resize(static_cast<std::size_t>(got));
        senses.resize(static_cast<std::size_t>(got));
    }
}

// Every position of the loops of the face that holds the edge runs along the
// pieces instead, chained for that position's sense; then the pieces join
// the face's own edges.  A failure throws 1 or the substitution's code.
void substituteInFace(IMeshFace* face, IMeshEdge* edge, const std::vector<IMeshEdge*>& pieces)
{
    std::vector<IMeshEdge*> edges, chain;
    std::vector<int> senses, chainSenses;
    for (IMeshLoop* loop : loopsOf(face)) {
        if (loop == nullptr)
            continue;
        edgesAndSenses(loop, edges, senses);
        // The uses are counted before any is replaced, and the loop is read again each round
        // because a replacement shifts the positions. An edge used once forward and once backward
        // by the same loop takes two rounds.
        const auto holds = static_cast<std::size_t>(std::count(edges.begin(), edges.end(), edge));
        for (std::size_t round = 0; round < holds; ++round) {
            edgesAndSenses(loop, edges, senses);
            const auto at = std::find(edges.begin(), edges.end(), edge);
            if (at == edges.end())
                break;
            const int sense = senses[static_cast<std::size_t>(at - edges.begin())] < 0 ? -1 : 1;
            // Chaining reorders its array in place, so each use starts from the untouched pieces.
            // With pieces A from P to M and B from M to Q, a forward use gives A, B with senses
            // +1, +1, and a backward use starts at Q and gives B, A with senses -1, -1.
            chain = pieces;
            chainSenses.assign(chain.size(), 1);
            if (chainEdgesBetweenVertices(edge->queryFirstVertex(sense), edge->queryLastVertex(sense),
                                          static_cast<int>(chain.size()), chain.data(), chainSenses.data()) != 0)
                throw 1;
            const int code = loop->replaceEdge(edge, static_cast<int>(chain.size()), chain.data(), chainSenses.data());
            if (code != 0)
                throw code;
        }
    }
    // Done once per face after its loops, however many uses were replaced.
    for (IMeshEdge* piece : pieces)
        face->addEdge(piece);
}

// At least one slot is reserved, so getSubEdges gets a real buffer even from an edge that reports
// no sub-edges; the result has the length that call returns.
std::vector<IMeshEdge*> subEdgesOf(IMeshEdge* edge)
{
    std::vector<IMeshEdge*> pieces(static_cast<std::size_t>(std::max(1, edge->queryNumSubEdges())), nullptr);
    pieces.resize(static_cast<std::size_t>(std::max(0, edge->getSubEdges(pieces.data()))));
    return pieces;
}

// The point stays NaN when there is no vertex or no node, which sortVerticesByDistance turns into
// the largest distance.
void pointOf(IMeshVertex* vertex, double* p)
{
    p[0] = p[1] = p[2] = std::numeric_limits<double>::quiet_NaN();
    if (vertex != nullptr)
        if (INode* node = vertex->queryNode())
            node->queryCoordinates(p);
}

// Hands back the parameter alone; the closest point and the distance are dropped.
double projectOnEdge(IMeshEdge* edge, const double* p)
{
    double closest[3], t = 0.0, dist = 0.0;
    edge->projectPointOnEdge(p, closest, &t, &dist, true);
    return t;
}

bool listsVirtualEdge(IMeshFace* face, IMeshEdge* edge)
{
    const int n = face->queryNumVirtualEdges();
    if (n <= 0)
        return false;
    std::vector<IMeshEdge*> edges(static_cast<std::size_t>(n), nullptr);
    edges.resize(static_cast<std::size_t>(std::clamp(face->getVirtualEdges(edges.data()), 0, n)));
    return std::find(edges.begin(), edges.end(), edge) != edges.end();
}

// Must run inside a catch block, since the bare throw raises the current exception again to sort
// it by type. Ints keep their value, a failed allocation gives 28, and the rest give 1 unless
// qorRethrowIfNotBuilt throws on. Two splitters drop the result and call it just for that last
// effect.
int failureCode()
{
    try {
        throw;
    } catch (int code) {
        return code;
    } catch (const std::bad_alloc&) {
        return 28;
    } catch (...) {
        qorRethrowIfNotBuilt();
        return 1;
    }
}

}  // namespace

// Sorts an index array along with the distances and then rebuilds the vertex list from it:
// distances 5, 2, 9 give the order 1, 0, 2. Vertices without a node go to the back.
void sortVerticesByDistance(IMeshVertex* from, IMeshVertex*, int count, IMeshVertex** vertices)
{
    if (count < 2 || vertices == nullptr)
        return;
    double origin[3];
    pointOf(from, origin);
    std::vector<double> keys(static_cast<std::size_t>(count));
    std::vector<int> order(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        double p[3];
        pointOf(vertices[i], p);
        const double d = std::hypot(p[0] - origin[0], p[1] - origin[1], p[2] - origin[2]);
        // NaN compares false with everything and would upset the sort, so it becomes the largest
        // finite key.
        keys[static_cast<std::size_t>(i)] = std::isfinite(d) ? d : std::numeric_limits<double>::max();
        order[static_cast<std::size_t>(i)] = i;
    }
    mutSortByKeys(count, keys.data(), order.data());
    // Built apart, because the old order is still being read while the new one is written.
    std::vector<IMeshVertex*> sorted(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        sorted[static_cast<std::size_t>(i)] = vertices[order[static_cast<std::size_t>(i)]];
    std::copy(sorted.begin(), sorted.end(), vertices);
}

// Walks greedily from vertex to vertex without going back on a choice. At each vertex it takes the
// first free edge that starts there, else the first that ends there, which is then run backward.
// Given M to Q and P to M with from = P, it answers P to M, M to Q, both +1. Edges left over when
// the walk stops mean failure.
int chainEdgesBetweenVertices(IMeshVertex* from, IMeshVertex* to, int count, IMeshEdge** edges, int* senses)
{
    if (count < 1 || edges == nullptr || senses == nullptr || from == nullptr)
        return 1;
    // Every edge is indexed under its first and under its second vertex, so
    // that a vertex ending two edges (one already taken) still leads on.
    // Keyed by the vertices themselves: decomposition vertices need not have
    // distinct ids.
    std::unordered_map<const IMeshVertex*, std::vector<int>> byFirst, bySecond;
    for (int i = 0; i < count; ++i) {
        if (edges[i] == nullptr)
            return 1;
        IMeshVertex* ends[2] = {edges[i]->queryStartVertex(), edges[i]->queryEndVertex()};
        if (ends[0] != nullptr)
            byFirst[ends[0]].push_back(i);
        if (ends[1] != nullptr)
            bySecond[ends[1]].push_back(i);
    }
    std::vector<char> taken(static_cast<std::size_t>(count), 0);
    std::vector<IMeshEdge*> chain;
    std::vector<int> chainSenses;
    IMeshVertex* at = from;
    while (static_cast<int>(chain.size()) < count) {
        auto untaken = [&](const std::unordered_map<const IMeshVertex*, std::vector<int>>& index) {
            auto it = index.find(at);
            if (it != index.end())
                for (int i : it->second)
                    if (taken[static_cast<std::size_t>(i)] == 0)
                        return i;
            return -1;
        };
        int sense = 1;
        int index = untaken(byFirst);
        // Forward is tried first, so a closed edge, indexed under the same vertex in both maps,
        // gets sense +1.
        if (index < 0) {
            index = untaken(bySecond);
            sense = -1;
        }
        if (index < 0)
            return 1;
        taken[static_cast<std::size_t>(index)] = 1;
        chain.push_back(edges[index]);
        chainSenses.push_back(sense);
        at = sense > 0 ? edges[index]->queryEndVertex() : edges[index]->queryStartVertex();
        // The end is tested after a step and not before, so a closed chain with from equal to to
        // still gets under way. Reaching to too early leaves edges unused, and the size test below
        // rejects that.
        if (at == nullptr || at == to)
            break;
    }
    if (static_cast<int>(chain.size()) != count)
        return 1;
    std::copy(chain.begin(), chain.end(), edges);
    std::copy(chainSenses.begin(), chainSenses.end(), senses);
    return 0;
}

// Applies to real edges not yet cut; virtual edges, sub-edges and repair edges answer 0 with no
// piece, so callers need not sort them out beforehand.
int splitEdgeAtSoftPointsInFaces(IMeshEdge* edge, int& count, std::vector<IMeshEdge*>& pieces)
{
    count = 0;
    pieces.clear();
    try {
        if (edge == nullptr || edge->isVirtual() || edge->isSubEdge() || edge->isRepairEdge())
            return 0;
        // An edge already in pieces is refused here; its pieces must go through
        // splitSubEdgeAtSoftPoints one by one.
        if (edge->queryNumSubEdges() > 1)
            return 1;
        if (!haveDatabaseAndFactory() || edge->queryNumSoftPoints() <= 0)
            return 0;
        if (edge->queryNumFaces() <= 0)
            return 0;
        // Taken before the cut, so these are the faces that ran along the whole edge.
        const std::vector<IMeshFace*> faces = virtualFacesUsing(edge);
        edge->sortNodes();
        (void)CUtilMeshEdge::splitEdgeAtSoftPoints(edge);
        std::vector<IMeshEdge*> made = subEdgesOf(edge);
        // Fewer than two pieces means nothing was cut: the loops stay as they are and the answer
        // is still 0.
        if (made.size() < 2)
            return 0;
        for (IMeshFace* face : faces)
            substituteInFace(face, edge, made);
        pieces = made;
        count = static_cast<int>(made.size());
        return 0;
    } catch (...) {
        (void)failureCode();
        count = 0;
        pieces.clear();
        return 1;
    }
}

// Soft points belong to the parent edge, so the piece's ends and the points are all projected on
// the parent and compared by its parameter. The points between the ends cut the piece, the loops
// move to the new pieces, and the old piece is retired last.
int splitSubEdgeAtSoftPoints(IMeshEdge* subEdge, int& count, std::vector<IMeshEdge*>& pieces)
{
    count = 0;
    pieces.clear();
    try {
        if (subEdge == nullptr || !subEdge->isSubEdge())
            return 0;
        IMeshEdge* parent = subEdge->queryParentEdge();
        if (parent == nullptr)
            return 0;
        const bool closed = parent->isClosed();
        if (!haveDatabaseAndFactory())
            return 0;
        if (subEdge->queryNumFaces() <= 0 && parent->queryNumFaces() <= 0)
            return 0;
        // The piece is asked and not its parent, because the loops to rewrite are those that name
        // this piece.
        const std::vector<IMeshFace*> faces = virtualFacesUsing(subEdge);
        parent->sortNodes();
        const int softCount = parent->queryNumSoftPoints();
        if (softCount <= 0)
            return 0;
        std::vector<ISoftPoint*> soft(static_cast<std::size_t>(softCount), nullptr);
        soft.resize(static_cast<std::size_t>(std::max(0, parent->getSoftPoints(soft.data()))));

        IMeshVertex* first = subEdge->queryStartVertex();
        IMeshVertex* second = subEdge->queryEndVertex();
        double p0[3], p1[3];
        pointOf(first, p0);
        pointOf(second, p1);
        double t0 = projectOnEdge(parent, p0);
        double t1 = projectOnEdge(parent, p1);
        // On a closed parent, start and end are the same point, so an end that belongs at 1 can
        // project to 0. The midpoint of the two ends decides. With t0 = 0.7 and t1 = 0, a midpoint
        // at 0.85 lies beyond t0, so the piece runs on to the seam and t1 becomes 1; a midpoint at
        // 0.35 leaves t1 at 0.
        if (closed && (t0 < kEndTolerance || t1 < kEndTolerance)) {
            const double mid[3] = {(p0[0] + p1[0]) / 2.0, (p0[1] + p1[1]) / 2.0, (p0[2] + p1[2]) / 2.0};
            const double tm = projectOnEdge(parent, mid);
            if (t1 < kEndTolerance && t0 - tm < kEndTolerance)
                t1 = 1.0;
            else if (t0 < kEndTolerance && t1 - tm < kEndTolerance)
                t0 = 1.0;
        }
        auto strictlyInside = [](double u, double a, double b) {
            return u - a > kInsideMargin && u - a < 1.0 && b - u > kInsideMargin && b - u < 1.0;
        };
        std::vector<double> keys;
        std::vector<int> order;
        for (std::size_t i = 0; i < soft.size(); ++i) {
            INode* node = dynamic_cast<INode*>(soft[i]);
            if (node == nullptr)
                continue;
            double p[3];
            node->queryCoordinates(p);
            const double u = projectOnEdge(parent, p);
            // Tested both ways round because the piece may run against its parent, which makes t0
            // the larger value.
            if (strictlyInside(u, t0, t1) || strictlyInside(u, t1, t0)) {
                // The key and the index into soft are pushed together, so sorting the keys carries
                // the indices along.
                keys.push_back(u);
                order.push_back(static_cast<int>(i));
            }
        }
        if (order.empty())
            return 0;
        mutSortByKeys(static_cast<int>(order.size()), keys.data(), order.data());
        std::vector<ISoftPoint*> kept;
        kept.reserve(order.size());
        for (int i : order)
            kept.push_back(soft[static_cast<std::size_t>(i)]);
        // Cutting at n points leaves n + 1 pieces, so three kept points need four slots.
        std::vector<IMeshEdge*> made(kept.size() + 1, nullptr);
        int madeCount = 0;
        const int code = CUtilMeshEdge::splitEdgeAtGivenSoftPoints(subEdge, static_cast<int>(kept.size()), kept.data(),
                                                                   &madeCount, made.data());
        if (code != 0)
            throw code;
        made.resize(static_cast<std::size_t>(std::max(0, madeCount)));
        if (made.empty())
            return 0;
        // Must come before the old piece is retired: the substitution looks for it in the loops
        // and reads its end vertices.
        for (IMeshFace* face : faces)
            substituteInFace(face, subEdge, made);
        // The old piece leaves its parent's list; loops outside the virtual
        // faces may still name it, so a face keeps it until it goes: the
        // base face of the blocks along it, else a face of its parent.
        IMeshFace* keeper = faces.empty() ? nullptr : faces.front()->queryBaseFace();
        // A virtual face without a base face does not end this search; the next face of the parent
        // is tried.
        if (keeper == nullptr) {
            std::vector<IMeshFace*> parentFaces;
            parent->queryFaces(parentFaces);
            for (IMeshFace* face : parentFaces)
                if (face != nullptr && keeper == nullptr)
                    keeper = face->isVirtual() ? face->queryBaseFace() : face;
        }
        // With no face to keep it, the old piece is just taken off its parent's list.
        if (keeper != nullptr)
            qorRetireSubEdge(keeper, subEdge);
        else if (auto* owner = dynamic_cast<CMeshEdge*>(parent))
            owner->removeSubEdge(subEdge);
        pieces = made;
        count = static_cast<int>(made.size());
        return 0;
    } catch (...) {
        count = 0;
        pieces.clear();
        // The code itself is passed on here, where the other two splitters answer 1 for whatever
        // went wrong.
        return failureCode();
    }
}

// The edge is not cut but rebuilt: new straight edges are made between its start, the vertices of
// its soft points and its end. Soft points without a mesh vertex are ignored; if none has one, a
// single new edge from start to end takes the old one's place.
int splitVirtualEdgeAtSoftPoints(IMeshEdge* edge, int& count, std::vector<IMeshEdge*>& pieces)
{
    count = 0;
    pieces.clear();
    try {
        if (edge == nullptr || !edge->isVirtual() || !haveDatabaseAndFactory())
            return 0;
        if (edge->queryNumSoftPoints() <= 0 || edge->queryNumFaces() <= 0)
            return 0;
        const std::vector<IMeshFace*> faces = virtualFacesUsing(edge);
        IMeshFace* base = faces.empty() ? nullptr : faces.front()->queryBaseFace();
        if (base == nullptr)
            return 1;
        IMeshVertex* p = edge->queryStartVertex();
        IMeshVertex* q = edge->queryEndVertex();
        if (p == nullptr || q == nullptr)
            return 1;
        edge->sortNodes();
        std::vector<ISoftPoint*> soft(static_cast<std::size_t>(edge->queryNumSoftPoints()), nullptr);
        soft.resize(static_cast<std::size_t>(std::max(0, edge->getSoftPoints(soft.data()))));
        std::vector<IMeshVertex*> through;
        for (ISoftPoint* point : soft)
            if (point != nullptr)
                if (IMeshVertex* vertex = point->queryMeshVertex())
                    through.push_back(vertex);
        // The edge is straight, so distance from its start is also the order along it. Vertices at
        // distances 4 and 2 are swapped, and with both ends added the list holds four vertices and
        // yields three pieces.
        sortVerticesByDistance(p, q, static_cast<int>(through.size()), through.data());
        through.insert(through.begin(), p);
        through.push_back(q);
        std::vector<IMeshEdge*> made;
        std::size_t from = 0;
        // The clean-up passes are switched off, as they may take a new piece out of the face's
        // list before the loops run along it.
        for (std::size_t i = 1; i < through.size(); ++i) {
            // A piece that cannot be made is left out; the chain goes on
            // from its far vertex.
            CMeshVirtualEdge* piece = createVirtualEdgeBetweenVertices(base, through[from], through[i], false);
            from = i;
            if (piece != nullptr)
                made.push_back(piece);
        }
        // The old edge leaves every list; its one owner (the base face, else
        // the first block that listed it) keeps it until it goes, since
        // vertices and callers may still hold it.
        bool kept = listsVirtualEdge(base, edge);
        // Faces using the edge come first, then the other blocks of the base face, current and
        // retired, without repeats. The order decides which block becomes the owner below.
        std::vector<IMeshFace*> listing = faces;
        std::vector<IMeshFace*> blocks(static_cast<std::size_t>(std::max(0, base->queryNumVirtualFaces())), nullptr);
        if (!blocks.empty())
            blocks.resize(static_cast<std::size_t>(
                std::clamp(base->getVirtualFaces(blocks.data()), 0, static_cast<int>(blocks.size()))));
        for (IMeshFace* block : qorRetiredVirtualFaces(base))
            blocks.push_back(block);
        for (IMeshFace* block : blocks)
            if (block != nullptr && std::find(listing.begin(), listing.end(), block) == listing.end())
                listing.push_back(block);
        for (IMeshFace* face : faces)
            substituteInFace(face, edge, made);
        // Exactly one list may keep the edge. If the base face does not list it but blocks X and Y
        // do, X retires it and Y merely removes it. If the base face lists it, kept is true from
        // the start, the blocks remove it, and the base face retires it after the loop.
        for (IMeshFace* face : listing) {
            if (!kept && listsVirtualEdge(face, edge)) {
                qorRetireVirtualEdge(face, edge);
                kept = true;
            } else {
                face->removeVirtualEdge(edge);
            }
        }
        qorRetireVirtualEdge(base, edge);
        // The edge may still name faces after this, which is harmless unless one of their loops
        // really contains it. That is a failure, and since pieces and count are set further down,
        // both are still empty.
        std::vector<IMeshFace*> still;
        edge->queryFaces(still);
        for (IMeshFace* face : still)
            if (face != nullptr)
                for (IMeshLoop* loop : loopsOf(face)) {
                    std::vector<IMeshEdge*> edges;
                    std::vector<int> senses;
                    if (loop != nullptr) {
                        edgesAndSenses(loop, edges, senses);
                        if (std::find(edges.begin(), edges.end(), edge) != edges.end())
                            return 1;
                    }
                }
        edge->addEdgeFlags(CUtilMeshEdge::ET_VIRTUAL_SPLIT);
        pieces = made;
        count = static_cast<int>(made.size());
        return 0;
    } catch (...) {
        (void)failureCode();
        count = 0;
        pieces.clear();
        return 1;
    }
}

// Virtual edges are split first, and the edges of the faces are collected only afterwards, so that
// list reflects the rewritten loops' state. Work stops at the first failure.
int splitFaceEdgesAtSoftPoints(int faceCount, IMeshFace** faces)
{
    try {
        if (faceCount < 1 || faces == nullptr)
            return 0;
        int count = 0;
        std::vector<IMeshEdge*> pieces;
        for (int f = 0; f < faceCount; ++f) {
            IMeshFace* face = faces[f];
            if (face == nullptr)
                continue;
            // Copied before splitting, because a split takes the old edge off the face's list.
            std::vector<IMeshEdge*> split(static_cast<std::size_t>(std::max(0, face->queryNumVirtualEdges())));
            if (!split.empty())
                split.resize(static_cast<std::size_t>(std::max(0, face->getVirtualEdges(split.data()))));
            for (IMeshEdge* edge : split)
                if (edge != nullptr && edge->queryNumSoftPoints() > 0 &&
                    splitVirtualEdgeAtSoftPoints(edge, count, pieces) != 0)
                    return 1;
        }
        std::vector<IMeshEdge*> edges(static_cast<std::size_t>(std::max(0, countEdgesOfFaces(faceCount, faces))));
        if (!edges.empty())
            edges.resize(static_cast<std::size_t>(std::max(0, queryEdgesOfFaces(faceCount, faces, edges.data()))));
        for (IMeshEdge* edge : edges) {
            if (edge == nullptr)
                continue;
            const int c = edge->queryNumSoftPoints();
            if (c <= 0)
                continue;
            // An edge in k pieces has been cut k - 1 times, so fewer cuts than soft points means
            // some point may still be uncut. Three pieces with three soft points go on to the
            // sub-edge splitter; three pieces with two are done.
            const int k = edge->queryNumSubEdges();
            if (k <= 1) {
                if (splitEdgeAtSoftPointsInFaces(edge, count, pieces) != 0)
                    return 1;
            } else if (k - 1 < c) {
                // Runs over a copy, since splitting a piece changes the parent's list of
                // sub-edges.
                for (IMeshEdge* sub : subEdgesOf(edge))
                    if (splitSubEdgeAtSoftPoints(sub, count, pieces) != 0)
                        return 1;
            }
        }
        return 0;
    } catch (...) {
        qorRethrowIfNotBuilt();
        return 1;
    }
}

// The given loop is changed as well: its edges are replaced in place, and the newly allocated loop
// is built from what it then holds. The edge list is read once before the walk, so the index stays
// valid while the loop grows.
CMeshLoop* splitLoopEdgesAtSoftPoints(CMeshLoop* loop)
{
    if (loop == nullptr)
        return nullptr;
    std::vector<IMeshEdge*> edges, chain;
    std::vector<int> senses, chainSenses;
    edgesAndSenses(loop, edges, senses);
    int count = 0;
    std::vector<IMeshEdge*> pieces;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        IMeshEdge* edge = edges[i];
        if (edge == nullptr || edge->queryNumSoftPoints() <= 0)
            continue;
        const int k = edge->queryNumSubEdges();
        if (k <= 1) {
            const int code = splitEdgeAtSoftPointsInFaces(edge, count, pieces);
            if (code != 0)
                throw code;
        } else if (k - 1 < edge->queryNumSoftPoints()) {
            for (IMeshEdge* sub : subEdgesOf(edge)) {
                const int code = splitSubEdgeAtSoftPoints(sub, count, pieces);
                if (code != 0)
                    throw code;
            }
            // Here the loop may still name the whole edge although it is already in pieces, so the
            // parent is replaced by its sub-edges. They are read again after the splitting above,
            // which may have added some.
            const int sense = senses[i] < 0 ? -1 : 1;
            chain = subEdgesOf(edge);
            chainSenses.assign(chain.size(), 1);
            if (chainEdgesBetweenVertices(edge->queryFirstVertex(sense), edge->queryLastVertex(sense),
                                          static_cast<int>(chain.size()), chain.data(), chainSenses.data()) != 0)
                throw 1;
            const int code = loop->replaceEdge(edge, static_cast<int>(chain.size()), chain.data(), chainSenses.data());
            if (code != 0)
                throw code;
        }
    }
    // Read again, because the lists from the start still name the edges that were replaced.
    edgesAndSenses(loop, edges, senses);
    if (edges.empty())
        return nullptr;
    return new CMeshLoop(static_cast<int>(edges.size()), edges.data(), senses.data());
}
