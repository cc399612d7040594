// The virtual-face walk over a block-decomposed face: which edge continues
// the walk at a vertex, and the sense of virtual edges along it.
#include <algorithm>
#include <cmath>
#include <vector>

#include "CUtilMeshEdge.h"
#include "CUtilMeshFace.h"
#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "ITriangleMap.h"
#include "mutAngles.h"
#include "qorLoopTests.h"
#include "qorLoopTraversal.h"
#include "qorMeshFaceAdjacency.h"
#include "qorSubEdgeHelpers.h"
#include "qorVertexHelpers.h"
#include "qorVirtualFaceWalk.h"
#include "qor_error.h"

namespace {

// Decides how a walk around the blocks of a decomposed face goes on when it reaches a vertex.
// chooseNextWalkEdge gathers the edges there, from the vertex itself or through
// collectLoopEdgesAtVertex, and sorts them into real pieces and virtual edges that still have a
// free side. Real pieces compete by loop position in chooseByLoopOrder, and virtual edges by angle
// in chooseSmallestTurn. orientVirtualEdge runs the same choice as a probe to set an edge's
// direction, while two further functions answer which side of a split edge is free and whether a
// vertex lies on given loops. A null edge means that the walk has no continuation.
constexpr double kEps = 1.1920928955078125e-7;

// A corner area that turns against the walk's orientation.  Areas are
// compared with a zero relative to the square of the face's element size
// (faces come in any unit).
bool isOpposite(double area, double orientation, double zero)
{
    // Both comparisons are strict, so an area inside the zero band, or an orientation of 0, is
    // never opposite. With a zero of 1e-5, an area of 0.2 opposes orientation -1, while 5e-6
    // opposes neither sign.
    return (area > zero && orientation < zero) || (area < zero && orientation > zero);
}

double areaZeroOf(IMeshFace* face)
{
    double size = 0.0;
    face->queryElementSize(&size);
    // Areas grow with the square of length, so the band does too: size 10 gives about 1.19e-5 and
    // size 0.001 about 1.19e-13. A size that is zero, negative, infinite or NaN falls back to kEps
    // itself.
    return size > 0.0 && std::isfinite(size) ? kEps * size * size : kEps;
}

// The value of cornerAngle2D is used as a signed area: only its sign outside the zero band counts.
// A corner with almost no area therefore passes as not turning against the walk.
bool turnsAgainst(IMeshFace* face, IMeshEdge* edge, IMeshEdge* candidate, double orientation)
{
    return isOpposite(CUtilMeshEdge::cornerAngle2D(face, edge, candidate, nullptr), orientation, areaZeroOf(face));
}

std::vector<IMeshEdge*> edgesAt(IMeshVertex* vertex)
{
    // The array gets its room from queryNumEdges before getEdges fills it, then takes the length
    // getEdges reports. Negative answers become 0, and a vertex without edges gives an empty
    // vector.
    std::vector<IMeshEdge*> edges(static_cast<size_t>(std::max(vertex->queryNumEdges(), 0)), nullptr);
    if (!edges.empty())
        edges.resize(static_cast<size_t>(std::max(vertex->getEdges(edges.data()), 0)));
    return edges;
}

// Appends behind what out already holds, so that chooseNextWalkEdge can put a virtual vertex's own
// edges in front of the pieces.
void appendPiecesAt(IMeshFace* face, IMeshVertex* vertex, bool virtualForm, std::vector<IMeshEdge*>& out)
{
    const int n = virtualForm ? countSubEdgesAtVirtualVertex(vertex) : countSubEdgesAtVertex(vertex);
    if (n <= 0)
        return;
    std::vector<IMeshEdge*> pieces(static_cast<size_t>(n), nullptr);
    const int m = virtualForm ? collectSubEdgesAtVirtualVertex(face, vertex, pieces.data())
                              : collectSubEdgesAtVertex(face, vertex, pieces.data());
    // The reported number is clamped to the room allocated, which keeps the copied range inside
    // pieces even if the two helpers disagree.
    out.insert(out.end(), pieces.begin(), pieces.begin() + std::clamp(m, 0, n));
}

// A virtual candidate with at most one virtual face (unlisted virtual faces
// of the face not counted), or none at all.
bool isOpenVirtualCandidate(IMeshFace* face, IMeshEdge* candidate)
{
    std::vector<IMeshFace*> faces;
    candidate->queryFaces(faces);
    if (faces.empty())
        return true;
    // Real faces and null entries do not count. A count of 0 or 1 leaves a side for another block;
    // at 2 both sides are taken and the walk must not use the edge again.
    int virtualFaces = 0;
    for (IMeshFace* f : faces)
        if (f != nullptr && f->isVirtual() && !CUtilMeshFace::isUnlistedVirtualFaceOf(face, f))
            ++virtualFaces;
    return virtualFaces <= 1;
}

// The pieces of all loops of the face, loop after loop.
std::vector<IMeshEdge*> loopPiecesOfFace(IMeshFace* face)
{
    // The order of this list carries meaning: chooseByLoopOrder compares positions in it, so
    // pieces must stay in the sequence their loop gives them.
    std::vector<IMeshEdge*> all;
    const int n = face->queryNumLoops();
    if (n <= 0)
        return all;
    std::vector<IMeshLoop*> loops(static_cast<size_t>(n), nullptr);
    loops.resize(static_cast<size_t>(std::clamp(face->getLoops(loops.data()), 0, n)));
    for (IMeshLoop* loop : loops) {
        const int k = countLoopSubEdges(loop);
        if (k <= 0)
            continue;
        std::vector<IMeshEdge*> pieces(static_cast<size_t>(k), nullptr);
        const int m = std::clamp(getLoopSubEdges(loop, pieces.data()), 0, k);
        all.insert(all.end(), pieces.begin(), pieces.begin() + m);
    }
    return all;
}

// The loop of the face that an end vertex of a virtual edge belongs to.
IMeshLoop* loopOfEndVertex(IMeshFace* face, IMeshVertex* vertex)
{
    if (vertex == nullptr)
        return nullptr;
    // A virtual vertex is placed through its host edge, and the loop of that edge counts as its
    // own. Without a host edge there is no loop.
    if (vertex->isVirtual()) {
        IMeshEdge* host = getHostEdgeOfVirtualVertex(vertex);
        return host != nullptr ? findFaceLoopOfEdge(face, host) : nullptr;
    }
    // For a real vertex, the first of its edges found on a loop of the face decides.
    for (IMeshEdge* edge : edgesAt(vertex))
        if (IMeshLoop* loop = findFaceLoopOfEdge(face, edge))
            return loop;
    return nullptr;
}

}  // namespace

// Answers the edge on which the walk leaves the vertex after arriving along edge, or null when it
// cannot go on. The excluded list is tested against real candidates only. loopEdges is not
// read-only: chooseByLoopOrder may rotate the caller's array in place, so its starting point can
// differ after the call.
IMeshEdge* CUtilMeshEdge::chooseNextWalkEdge(IMeshFace* face, double orientation, IMeshEdge* edge,
                                             IMeshVertex* vertex, int excludedCount, IMeshEdge* const* excluded,
                                             int loopCount, IMeshEdge** loopEdges)
{
    try {
        if (face == nullptr || edge == nullptr || vertex == nullptr)
            return nullptr;
        IFace* geom = face->queryGeomFace();
        const bool surfaceFlag = geom != nullptr && geom->querySurfaceFlag();
        // A real edge that already has a virtual face of this face beside it is used up, since its
        // other side is not part of the face's block layout. The walk ends here.
        if (!edge->isVirtual() && getVirtualFacesOfParentOnEdge(face, edge, nullptr) >= 1)
            return nullptr;

        // The candidates at the vertex; fewer than two neighbours (on the
        // loop path: loop pieces) give no continuation.
        std::vector<IMeshEdge*> candidates;
        // The vertex is asked directly when it is virtual, when virtual edges meet there, or when
        // the geometry face is absent or lacks the flag. Otherwise only the loop through the
        // vertex supplies candidates. The minimum of two counts raw entries, including the
        // arriving edge, which is dropped later.
        if (vertex->isVirtual() || !surfaceFlag || countVirtualEdgesAtVertex(vertex) >= 1) {
            if (vertex->isVirtual())
                candidates = edgesAt(vertex);
            appendPiecesAt(face, vertex, vertex->isVirtual(), candidates);
            if (candidates.size() < 2)
                return nullptr;
        } else {
            IMeshLoop* loop = findFaceLoopOfVertex(face, vertex);
            if (loop == nullptr)
                return nullptr;
            const int k = countLoopSubEdges(loop);
            if (k < 2)
                return nullptr;
            std::vector<IMeshEdge*> pieces(static_cast<size_t>(k), nullptr);
            const int m = std::clamp(getLoopSubEdges(loop, pieces.data()), 0, k);
            // collectLoopEdgesAtVertex writes at most one entry per loop piece, so room for k
            // entries is enough. It answers 0 when fewer than two pieces were delivered.
            candidates.assign(static_cast<size_t>(k), nullptr);
            candidates.resize(static_cast<size_t>(
                collectLoopEdgesAtVertex(vertex, edge, m, pieces.data(), candidates.data())));
        }

        std::vector<IMeshEdge*> real;
        std::vector<IMeshEdge*> open;
        for (IMeshEdge* k : candidates) {
            if (k == nullptr || k == edge)
                continue;
            if (!k->isVirtual()) {
                // An edge split into two or more sub-edges is skipped because its sub-edges stand
                // for it. Keeping both would offer the same stretch of boundary twice.
                const bool isPiece = k->isSubEdge() || k->queryNumSubEdges() < 2;
                // A negative excludedCount is read as 0, which makes the search range empty and
                // excludes nothing.
                const bool isExcluded = excluded != nullptr && std::find(excluded, excluded + std::max(excludedCount, 0),
                                                                         k) != excluded + std::max(excludedCount, 0);
                if (isPiece && !isExcluded && getVirtualFacesOfParentOnEdge(face, k, nullptr) == 0)
                    real.push_back(k);
            } else {
                // Virtual edges marked as split, or not used by this face, can't continue the walk
                // whatever lies beside them.
                if ((k->queryEdgeFlags() & ET_VIRTUAL_SPLIT) != 0 || !k->isUsedByFace(face))
                    continue;
                if (isOpenVirtualCandidate(face, k))
                    open.push_back(k);
            }
        }

        const int nReal = static_cast<int>(real.size());
        if (open.empty()) {
            // A single real piece is taken without an angle test, even if it turns against the
            // orientation, because there is nothing to choose between.
            if (nReal == 1)
                return real[0];
            if (nReal >= 2)
                return chooseByLoopOrder(face, edge, orientation, nReal, real.data(), loopCount, loopEdges);
            return nullptr;
        }
        if (open.size() == 1) {
            IMeshEdge* w = open[0];
            // Arriving on a whole real edge, the walk turns into the virtual edge at once. Only
            // from a virtual edge or a sub-edge is the virtual edge weighed against the real
            // pieces.
            if ((!edge->isVirtual() && !edge->isSubEdge()) || real.empty())
                return w;
            IMeshEdge* r = chooseByLoopOrder(face, edge, orientation, nReal, real.data(), loopCount, loopEdges);
            // The order of these two tests matters: when both r and w turn against the walk, w
            // wins because r is rejected first.
            if (r == nullptr || turnsAgainst(face, edge, r, orientation))
                return w;
            if (turnsAgainst(face, edge, w, orientation))
                return r;
            IMeshEdge* pair[2] = {r, w};
            return chooseSmallestTurn(face, orientation, edge, 2, pair);
        }
        // The best real piece joins the virtual edges only if it turns with the walk. It goes in
        // last, so it wins a tie in angle, as chooseSmallestTurn lets a later equal candidate
        // replace an earlier one.
        if (!real.empty()) {
            IMeshEdge* r = chooseByLoopOrder(face, edge, orientation, nReal, real.data(), loopCount, loopEdges);
            if (r != nullptr && !turnsAgainst(face, edge, r, orientation))
                open.push_back(r);
        }
        return chooseSmallestTurn(face, orientation, edge, static_cast<int>(open.size()), open.data());
    } catch (...) {
        return nullptr;
    }
}

// Takes the candidate that comes last in the loop after edge, going round cyclically. For loop
// pieces a, b, e, c, d and edge e, the array becomes e, c, d, a, b; of candidates c (position 1)
// and b (position 4), b is chosen. Without loopEdges, or when no candidate is in the list, the
// scan finds nothing and the answer is null.
IMeshEdge* CUtilMeshEdge::chooseByLoopOrder(IMeshFace* face, IMeshEdge* edge, double orientation, int count,
                                            IMeshEdge* const* candidates, int loopCount, IMeshEdge** loopEdges)
{
    try {
        if (count <= 0 || candidates == nullptr)
            return nullptr;
        const int n = loopEdges != nullptr ? std::max(loopCount, 0) : 0;
        // An edge that is not in the list, such as a virtual one, leaves the order as it was.
        IMeshEdge** first = std::find(loopEdges, loopEdges + n, edge);
        if (n > 0 && first != loopEdges + n && first != loopEdges)
            std::rotate(loopEdges, first, loopEdges + n);

        // Loop position alone cannot separate two pieces of one parent edge, nor candidates
        // reached over a bridge between the outer and an inner loop. In these cases a candidate
        // must also not turn against the orientation.
        bool angleTest = false;
        for (int i = 0; i < count && !angleTest; ++i)
            for (int j = i + 1; j < count && !angleTest; ++j)
                angleTest = candidates[i]->isSubEdge() && candidates[j]->isSubEdge() &&
                            candidates[i]->queryParentEdge() == candidates[j]->queryParentEdge();
        if (!angleTest && edge->isVirtual() && (edge->queryEdgeFlags() & ET_VIRTUAL_SPLIT) == 0)
            angleTest = bridgesOuterAndInnerLoop(edge, face);

        // Two halves of a closed edge: the sampled corner picks the half
        // that turns with the walk.
        if (count == 2 && candidates[0]->isSubEdge() && candidates[1]->isSubEdge()) {
            IMeshEdge* parent = candidates[0]->queryParentEdge();
            if (parent != nullptr && parent == candidates[1]->queryParentEdge() && parent->isClosed()) {
                IMeshLoop* loop = findFaceLoopOfEdge(face, parent);
                // The shortcut needs exactly two halves. On an outer loop it also needs the face's
                // decomposition mark.
                if (loop != nullptr && !(loop->isOuterLoop() && !face->hasDecompositionMark()) &&
                    parent->queryNumSubEdges() == 2) {
                    for (int i = 0; i < 2; ++i) {
                        const double d = cornerAngle2DSampled(face, edge, candidates[i], nullptr);
                        // A sampled corner of exactly 0 matches neither sign. If both halves fail,
                        // the general scan below decides.
                        if ((d > 0.0 && orientation > 0.0) || (d < 0.0 && orientation < 0.0))
                            return candidates[i];
                    }
                }
            }
        }

        IMeshEdge* choice = nullptr;
        int position = -1;
        for (int i = 0; i < count; ++i) {
            IMeshEdge* c = candidates[i];
            // Each candidate is searched only beyond the position already chosen, so the position
            // never moves back, whatever order the candidates come in.
            for (int k = position + 1; k < n; ++k) {
                if (loopEdges[k] != c || k <= position)
                    continue;
                // The list is treated as a ring: its last entry lies just before entry 0 and does
                // not count as later. With n = 6, a choice at 0 is not replaced by a candidate at
                // 5.
                if (k == n - 1 && position == 0 && choice != nullptr)
                    continue;
                if (!angleTest) {
                    if (choice == nullptr) {
                        choice = c, position = k;
                        continue;
                    }
                    if (c->isSubEdge() && choice->isSubEdge()) {
                        if (c->queryParentEdge() != choice->queryParentEdge()) {
                            choice = c, position = k;
                            continue;
                        }
                        // Different candidates with one parent have switched the angle test on
                        // before the scan, so this is reached when the same piece occurs again
                        // further along the list. From here on, later positions must pass the
                        // angle test too.
                        angleTest = true;
                    } else {
                        choice = c, position = k;
                        continue;
                    }
                }
                if (!turnsAgainst(face, edge, c, orientation))
                    choice = c, position = k;
            }
        }
        return choice;
    } catch (...) {
        return nullptr;
    }
}

// Among candidates that do not turn against the walk, takes the one with the smallest angle to
// edge at their shared vertex, measured in the parameter plane. Needs the face's triangle map;
// without one the answer is null.
IMeshEdge* CUtilMeshEdge::chooseSmallestTurn(IMeshFace* face, double orientation, IMeshEdge* edge, int count,
                                             IMeshEdge* const* candidates)
{
    try {
        if (face == nullptr || edge == nullptr)
            return nullptr;
        ITriangleMap* map = face->getTriangleMap();
        if (map == nullptr)
            return nullptr;
        // The first virtual candidate is the fallback, kept when no angle qualifies, even if it
        // turns against the walk itself. With real candidates only, the fallback is null.
        IMeshEdge* choice = nullptr;
        for (int i = 0; i < count && choice == nullptr; ++i)
            if (candidates[i] != nullptr && candidates[i]->isVirtual())
                choice = candidates[i];
        double best = 1e10;
        IMeshVertex* e[2] = {edge->queryStartVertex(), edge->queryEndVertex()};
        for (int i = 0; i < count; ++i) {
            IMeshEdge* k = candidates[i];
            if (k == nullptr || turnsAgainst(face, edge, k, orientation))
                continue;
            IMeshVertex* c[2] = {k->queryStartVertex(), k->queryEndVertex()};
            // q is the shared vertex, s the far end of edge and t the far end of the candidate. If
            // the two share both ends, the first match in this order counts; a candidate that
            // shares none is skipped.
            IMeshVertex *q = nullptr, *s = nullptr, *t = nullptr;
            if (e[0] == c[0])
                q = e[0], s = e[1], t = c[1];
            else if (e[0] == c[1])
                q = e[0], s = e[1], t = c[0];
            else if (e[1] == c[0])
                q = e[1], s = e[0], t = c[1];
            else if (e[1] == c[1])
                q = e[1], s = e[0], t = c[0];
            if (q == nullptr || s == nullptr || t == nullptr)
                continue;
            double xyz[3], s2[2] = {0.0, 0.0}, q2[2] = {0.0, 0.0}, t2[2] = {0.0, 0.0};
            s->queryCoordinates(xyz);
            map->ProjectPointTo2D(xyz, s2, 0);
            q->queryCoordinates(xyz);
            map->ProjectPointTo2D(xyz, q2, 0);
            t->queryCoordinates(xyz);
            map->ProjectPointTo2D(xyz, t2, 0);
            double bisector[2] = {0.0, 0.0};
            const double angle = mutAngleAndBisector2D(s2, q2, t2, bisector);
            // Angles up to kEps (folding back onto the edge) and from 179 to 181 degrees are not
            // taken. Of 120, 90 and 180 degrees, 90 wins.
            if (angle > kEps && angle <= best && std::fabs(angle - 180.0) > 1.0) {
                choice = k;
                best = angle;
            }
        }
        return choice;
    } catch (...) {
        return nullptr;
    }
}

// Writes the loop edges that touch the vertex, in loop order, and answers their number. For a real
// edge this stops at the first hit; for a virtual edge all hits are examined. out needs room for
// loopCount entries.
int CUtilMeshEdge::collectLoopEdgesAtVertex(IMeshVertex* vertex, IMeshEdge* edge, int loopCount,
                                            IMeshEdge* const* loopEdges, IMeshEdge** out)
{
    if (loopCount < 2 || loopEdges == nullptr)
        return 0;
    const int n = loopCount;
    int last = -1;
    for (int i = 0; i < n; ++i)
        if (loopEdges[i] == edge)
            last = i;
    // The edges after the last occurrence of the edge, cyclically.
    const int begin = last >= 0 ? 1 : 0;
    // Example with n = 5 and the edge last found at 3: the visit runs 4, 0, 1, 2 and leaves out
    // place 3. If the edge is not in the list, all places are visited from 0.
    const int origin = last >= 0 ? last : 0;
    IMeshEdge* master = nullptr;
    IMeshEdge* slave = nullptr;
    const bool virtualEdge = edge != nullptr && edge->isVirtual();
    // A virtual edge that is itself a master or slave fills that role from the start, so the first
    // hit of the opposite role is dropped below.
    if (virtualEdge) {
        master = edge->hasSlaveEdge() ? edge : nullptr;
        slave = edge->hasMasterEdge() ? edge : nullptr;
    }
    int written = 0;
    for (int j = begin; j < n; ++j) {
        IMeshEdge* hit = loopEdges[(origin + j) % n];
        if (hit == nullptr || (hit->queryStartVertex() != vertex && hit->queryEndVertex() != vertex))
            continue;
        if (!virtualEdge) {
            out[written++] = hit;
            return written;
        }
        // Once one side of a master and slave pairing has been met, the first hit of the other
        // side is recorded but not written. Otherwise both copies of a seam could be offered as
        // separate ways on.
        bool stays = true;
        if (hit->hasSlaveEdge()) {
            if (master == nullptr) {
                stays = slave == nullptr;
                master = hit;
            }
        } else if (hit->isNodeCopySlave() && slave == nullptr) {
            stays = master == nullptr;
            slave = hit;
        }
        if (stays)
            out[written++] = hit;
    }
    return written;
}

// Answers false for a virtual face, and when either end cannot be placed on a loop, so
// chooseByLoopOrder then adds no angle test on this ground.
bool CUtilMeshEdge::bridgesOuterAndInnerLoop(IMeshEdge* edge, IMeshFace* face)
{
    try {
        if (edge == nullptr || face == nullptr || !edge->isVirtual() || face->isVirtual())
            return false;
        IMeshLoop* a = loopOfEndVertex(face, edge->queryStartVertex());
        IMeshLoop* b = loopOfEndVertex(face, edge->queryEndVertex());
        if (a == nullptr || b == nullptr)
            return false;
        return a->isOuterLoop() != b->isOuterLoop();
    } catch (...) {
        return false;
    }
}

// Sets sense to the direction in which the next block is to run the virtual edge. Answers 1 with
// sense untouched when there is nothing to orient, including an edge with virtual faces on both
// sides, else 0. sense must hold a non-zero direction on entry, as it is only ever negated.
int CUtilMeshEdge::orientVirtualEdge(IMeshFace* face, double orientation, IMeshEdge* edge, int* sense)
{
    if (face == nullptr || edge == nullptr || sense == nullptr || !edge->isVirtual() ||
        face->queryNumVirtualFaces() <= 0 || getVirtualFacesOfParentOnEdge(face, edge, nullptr) == 2)
        return 1;
    IMeshVertex* p = edge->queryStartVertex();
    IMeshVertex* q = edge->queryEndVertex();
    // p is kept as the vertex where the edge starts in the current direction, here and after the
    // flip below.
    if (*sense < 0)
        std::swap(p, q);
    std::vector<IMeshFace*> faces;
    edge->queryFaces(faces);
    // Only the first usable face decides, through its first loop; the break ends the search even
    // when that face has no loop.
    for (IMeshFace* g : faces) {
        if (g == nullptr || CUtilMeshFace::isUnlistedVirtualFaceOf(face, g))
            continue;
        IMeshLoop* loop = nullptr;
        if (g->queryNumLoops() > 0) {
            std::vector<IMeshLoop*> loops(static_cast<size_t>(g->queryNumLoops()), nullptr);
            if (g->getLoops(loops.data()) > 0)
                loop = loops[0];
        }
        if (loop != nullptr && !isVertexPairInLoopOrder(g, loop, p, q)) {
            *sense = -*sense;
            p = q;
        }
        break;
    }
    std::vector<IMeshEdge*> pieces = loopPiecesOfFace(face);
    IMeshEdge* excluded[1] = {edge};
    // The walk is probed backwards, from the start vertex p. If a virtual face already holds both
    // the edge and the one found, that side is occupied and the sense flips. Two flips cancel: 1
    // becomes -1 and then 1 again.
    IMeshEdge* next = chooseNextWalkEdge(face, orientation, edge, p, 1, excluded, static_cast<int>(pieces.size()),
                                         pieces.data());
    if (next != nullptr && findVirtualFaceWithEdges(face, edge, next) != nullptr)
        *sense = -*sense;
    return 0;
}

// Walks turn one way round (the face's orientation), so a block's loop runs
// along a split edge from its start to its end exactly when the block lies
// where a walk started at the edge's end (direction -1) puts it.  The free
// side is the other one: +1 when the block beside runs the edge forwards,
// -1 when backwards.  With no block (or two) beside the edge, +1.
int CUtilMeshEdge::chooseFreeSideOfSplitEdge(IMeshFace* face, IMeshEdge* splitEdge)
{
    if (face == nullptr || splitEdge == nullptr)
        return 1;
    const int n = getVirtualFacesOfParentOnEdge(face, splitEdge, nullptr);
    if (n != 1)
        return 1;
    // The number was asked first without an output, because this call offers room for a single
    // face.
    IMeshFace* block = nullptr;
    if (getVirtualFacesOfParentOnEdge(face, splitEdge, &block) != 1 || block == nullptr)
        return 1;
    const int nLoops = block->queryNumLoops();
    if (nLoops <= 0)
        return 1;
    std::vector<IMeshLoop*> loops(static_cast<size_t>(nLoops), nullptr);
    loops.resize(static_cast<size_t>(std::clamp(block->getLoops(loops.data()), 0, nLoops)));
    for (IMeshLoop* loop : loops) {
        if (loop == nullptr)
            continue;
        // The first loop that answers 1 or -1 decides. Any other value means going on to the next
        // loop, and 1 is the default when none decides.
        const int sense = loop->queryEdgeSense(splitEdge);
        if (sense == 1)
            return 1;
        if (sense == -1)
            return -1;
    }
    return 1;
}

// The walk may step onto the boundary only at a vertex that ends a piece of
// one of the face's loops; a boundary vertex on none of them means the walk
// has left the face (non-zero ends it).
int CUtilMeshEdge::resolveLoopCrossing(IMeshFace* face, IMeshVertex* vertex, IMeshEdge* /*edge*/, int loopCount,
                                       IMeshLoop* const* loops)
{
    // Missing input answers 1, so the walk ends rather than going on unchecked.
    if (face == nullptr || vertex == nullptr || loops == nullptr || loopCount <= 0)
        return 1;
    std::vector<IMeshEdge*> pieces;
    for (int i = 0; i < loopCount; ++i) {
        IMeshLoop* loop = loops[i];
        if (loop == nullptr)
            continue;
        const int k = countLoopSubEdges(loop);
        if (k <= 0)
            continue;
        pieces.assign(static_cast<size_t>(k), nullptr);
        pieces.resize(static_cast<size_t>(std::clamp(getLoopSubEdges(loop, pieces.data()), 0, k)));
        // Vertices are compared by pointer, and one match on any loop is enough to let the walk
        // continue.
        for (IMeshEdge* piece : pieces)
            if (piece != nullptr && (piece->queryStartVertex() == vertex || piece->queryEndVertex() == vertex))
                return 0;
    }
    return 1;
}
