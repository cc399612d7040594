// Triangle row pass: the row walk, the point ring, emission and gap closing.
#include "pass_trianglerow.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "CPassContourloop.h"
#include "PlanarDebugDisplay.h"
#include "mutAngles.h"
#include "mutPolygonOrientation.h"
#include "pass_loopobj.h"
#include "pass_sizes.h"
#include "qor_error.h"

namespace {

// Used as "no usable value": isTriangleFlat replaces a tolerance at or below it, and pavePointRing
// refuses a point whose size does not exceed it.
constexpr double kRowEps = 1.0 / 8388608.0;  // 2^-23
constexpr double kRowPi = 3.14159265358979323846;

// Loop nodes the paver really holds (the arrays may be shorter than the count).
int rowLoopCount(const CPassLoopPaverObj* paver)
{
    if (!paver || paver->m_nNodes <= 0)
        return 0;
    // Taking the shortest of the four arrays lets callers index ids, coordinates and sizes with
    // one counter. A count of 8 over arrays of 8, 8, 8 and 6 entries gives 6.
    const size_t held = std::min({paver->m_NodeIds.size(), paver->m_U.size(), paver->m_V.size(), paver->m_W.size()});
    return static_cast<int>(std::min<size_t>(static_cast<size_t>(paver->m_nNodes), held));
}

// Position of the record of id in the list: through the paver's index when
// it still points at that id, else by a scan.  -1 when absent.
int rowRecordPosition(const PaveNodeList* nodes, int32_t id, CPassLoopPaverObj* paver)
{
    if (!nodes)
        return -1;
    if (paver) {
        // The index is only a hint: it counts when it lies inside this list and the record there
        // carries the same id, so an outdated index costs a scan and does not yield a wrong node.
        const int at = paver->findNodeIndex(id);
        if (at >= 0 && static_cast<size_t>(at) < nodes->size() && (*nodes)[static_cast<size_t>(at)].id == id)
            return at;
    }
    for (size_t k = 0; k < nodes->size(); ++k)
        if ((*nodes)[k].id == id)
            return static_cast<int>(k);
    return -1;
}

bool rowTriangleIdsValid(const PaveTriangleItem& t)
{
    return t.nodes[0].id > 0 && t.nodes[1].id > 0 && t.nodes[2].id > 0;
}

bool rowTriangleIdsDistinct(const PaveTriangleItem& t)
{
    return t.nodes[0].id != t.nodes[1].id && t.nodes[1].id != t.nodes[2].id && t.nodes[0].id != t.nodes[2].id;
}

MeshElement2D rowTriangleElement(int32_t id, int32_t a, int32_t b, int32_t c, int32_t mark)
{
    MeshElement2D element;
    element.id = id;
    element.nodeCount = 3;
    element.nodes[0] = a;
    element.nodes[1] = b;
    element.nodes[2] = c;
    element.nodes[3] = 0;
    element.kind = mark;
    element.reserved = 0;
    return element;
}

bool rowSameTriangle(const MeshElement2D& e, int32_t a, int32_t b, int32_t c)
{
    // Both id triples are sorted before comparing, so (4, 9, 7) matches (7, 4, 9) as well as the
    // reversed (9, 4, 7). Orientation plays no part.
    if (e.nodeCount != 3)
        return false;
    int32_t x[3] = {e.nodes[0], e.nodes[1], e.nodes[2]};
    int32_t y[3] = {a, b, c};
    std::sort(x, x + 3);
    std::sort(y, y + 3);
    return x[0] == y[0] && x[1] == y[1] && x[2] == y[2];
}

// Appends one planned triangle.  0 appended or skipped (repeated ids, or a
// repeat of one of the last two elements when checkRepeat is set), 1 for a
// bad id or a flat triangle.
int rowEmitTriangle(const PaveTriangleItem& t, PaveNodeList* nodes, PaveElementList* elements, bool checkRepeat,
                    CPassLoopPaverObj* paver)
{
    if (!rowTriangleIdsValid(t))
        return 1;
    // A triangle with a repeated corner has collapsed, which is accepted as nothing to emit. A
    // non-positive id was caught above and fails the row.
    if (!rowTriangleIdsDistinct(t))
        return 0;
    const int32_t a = t.nodes[0].id, b = t.nodes[1].id, c = t.nodes[2].id;
    // The look back starts only once the list holds more than three elements, so a very short row
    // is appended without it.
    if (checkRepeat && elements->size() > 3) {
        const size_t size = elements->size();
        if (rowSameTriangle((*elements)[size - 1], a, b, c) || rowSameTriangle((*elements)[size - 2], a, b, c))
            return 0;
    }
    // The id is the one-based position the element will take. Skipped triangles return before this
    // point and leave no hole in the numbering.
    const MeshElement2D element = rowTriangleElement(static_cast<int32_t>(elements->size()) + 1, a, b, c, 0);
    if (getElementDisplaySwitch())
        displayElementTriangle(nodes, element);
    // The flatness test comes before the append, so a refused triangle is not in the list when
    // emitCornerTriangles handles the failure. Tolerance 0.0 asks for the limit scaled to the
    // triangle's first edge.
    if (isTriangleFlat(0.0, nodes, element, paver))
        return 1;
    elements->push_back(element);
    return 0;
}

void rowEdgeKeep(EdgeMultimap& map, int32_t a, int32_t b, int32_t element)
{
    // When the element cannot be added to (a, b), the edge is entered as (b, a), without the
    // element number. Edges filed this way read backwards when listed, which rowCloseGap has to
    // allow for.
    if (edgeMapAddEdgeElement(map, a, b, element) != 0)
        edgeMapAddEdge(map, b, a);
}

bool rowHasEdge(const EdgeMultimap& map, int32_t a, int32_t b)
{
    int count = 0;
    return edgeMapFindEdgeEither(map, a, b, &count, nullptr) == 0;
}

// Files the triangle edge (a, b) met in the walk over the row; true when it
// went into the open map (first met as an interior edge).
bool rowFileEdge(PaveGapMaps& maps, int32_t a, int32_t b, int32_t element)
{
    // An edge reaches allEdges once it needs no further partner: a loop or front edge on its first
    // meeting, an interior edge on its second. An interior edge shared by triangles 5 and 6 goes
    // to openEdges at 6 and moves to allEdges at 5; further meetings change nothing. What stays in
    // the other three maps is the outline of whatever the row left uncovered.
    if (a <= 0 || b <= 0 || a == b || rowHasEdge(maps.allEdges, a, b))
        return false;
    if (rowHasEdge(maps.loopEdges, a, b)) {
        edgeMapRemoveEdge(maps.loopEdges, a, b);
        rowEdgeKeep(maps.allEdges, a, b, element);
        return false;
    }
    if (rowHasEdge(maps.frontEdges, a, b)) {
        edgeMapRemoveEdge(maps.frontEdges, a, b);
        rowEdgeKeep(maps.allEdges, a, b, element);
        return false;
    }
    if (rowHasEdge(maps.openEdges, a, b)) {
        edgeMapRemoveEdge(maps.openEdges, a, b);
        rowEdgeKeep(maps.allEdges, a, b, element);
        return false;
    }
    rowEdgeKeep(maps.openEdges, a, b, element);
    return true;
}

int rowNeighbourCount(const EdgeMultimap& map, int32_t id, std::vector<int>& scratch)
{
    // The callee gets a bare pointer with no length, so the buffer is sized from the map before
    // each call. A failed query answers -1, which differs from a node with no neighbours (0) and
    // still makes a counting loop run zero times.
    scratch.resize(map.size() + 1);
    int count = 0;
    if (edgeMapNodeNeighbours(map, id, &count, scratch.data()) != 0)
        return -1;
    return count;
}

bool rowTriangleCCW(const PaveNodeList* nodes, CPassLoopPaverObj* paver, const int32_t t[3], bool* known)
{
    double x[3], y[3];
    *known = false;
    for (int k = 0; k < 3; ++k) {
        // A missing node answers false with known left false, so a caller that looks only at the
        // result treats it like a clockwise triangle.
        const int at = rowRecordPosition(nodes, t[k], paver);
        if (at < 0)
            return false;
        x[k] = (*nodes)[static_cast<size_t>(at)].u;
        y[k] = (*nodes)[static_cast<size_t>(at)].v;
    }
    *known = true;
    return mutIsPolygonCCW(3, x, y);
}

// Twice the signed area of the triangle (NaN when a node is unknown).
double rowTriangleCross(const PaveNodeList* nodes, CPassLoopPaverObj* paver, const int32_t t[3])
{
    double x[3], y[3];
    for (int k = 0; k < 3; ++k) {
        const int at = rowRecordPosition(nodes, t[k], paver);
        // Not-a-number fails every ordered comparison, so a test written as !(cross > 0.0) also
        // rejects a triangle with an unknown corner.
        if (at < 0)
            return std::nan("");
        x[k] = (*nodes)[static_cast<size_t>(at)].u;
        y[k] = (*nodes)[static_cast<size_t>(at)].v;
    }
    return (x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]);
}

// The gap closing proper; the maps are released by the caller.
int rowCloseGap(CPassLoopPaverObj* paver, PaveNodeList* nodes, PaveElementList* elements, PaveGapMaps& maps)
{
    const int n = rowLoopCount(paver);
    const size_t total = nodes->size();
    // The list must begin with the loop's nodes in loop order, followed by the new nodes in front
    // order. This split alone decides which map a node enters and which neighbours form loop and
    // front edges.
    const size_t loopCount = std::min(static_cast<size_t>(n), total);
    for (size_t k = 0; k < total; ++k) {
        const MeshNode2D& r = (*nodes)[k];
        Node2DRecord record;
        record.id = r.id;
        record.kind = r.tag;
        record.u = r.u;
        record.v = r.v;
        record.w = r.size;
        nodeMapInsert(k < loopCount ? &maps.loopNodes : &maps.newNodes, record);
    }
    for (size_t k = 0; k < loopCount; ++k) {
        const int32_t a = (*nodes)[k].id;
        const int32_t b = (*nodes)[(k + 1) % loopCount].id;
        if (a > 0 && b > 0 && a != b)
            rowEdgeKeep(maps.loopEdges, a, b, 1);
    }
    const size_t newCount = total - loopCount;
    // The modulo closes the front from its last new node to its first. A single new node would be
    // joined to itself and is dropped by the a != b test.
    for (size_t k = 0; k < newCount; ++k) {
        const int32_t a = (*nodes)[loopCount + k].id;
        const int32_t b = (*nodes)[loopCount + (k + 1) % newCount].id;
        if (a > 0 && b > 0 && a != b)
            rowEdgeKeep(maps.frontEdges, a, b, 1);
    }

    // Walk the row back from its last element.
    bool lastThirdOpen = false;
    // Filing the elements strikes off the loop and front edges they cover and pairs the interior
    // ones. lastThirdOpen is overwritten at each step, so after a full walk it describes the third
    // edge of element 0, and the early returns below answer from it.
    for (size_t k = elements->size(); k-- > 0;) {
        const MeshElement2D& e = (*elements)[k];
        if (e.nodeCount != 3)
            return lastThirdOpen ? 1 : 0;
        const int32_t id = e.id > 0 ? e.id : static_cast<int32_t>(k) + 1;
        rowFileEdge(maps, e.nodes[0], e.nodes[1], id);
        rowFileEdge(maps, e.nodes[1], e.nodes[2], id);
        lastThirdOpen = rowFileEdge(maps, e.nodes[2], e.nodes[0], id);
    }

    // One missing triangle leaves exactly three unmatched edges, for example two open edges and
    // one front edge. Any other total is not a single gap, and three open edges are refused
    // because at least one side must lie on the loop or the front.
    const size_t openCount = maps.openEdges.size();
    const size_t left = openCount + maps.loopEdges.size() + maps.frontEdges.size();
    if (left != 3 || openCount > 2)
        return lastThirdOpen ? 1 : 0;

    // Open edges first, then loop edges, then front edges.
    int pairs[6] = {0, 0, 0, 0, 0, 0};
    // The array has room for three pairs, which the check that left is 3 guarantees to be enough.
    // Each list call writes behind the pairs already collected.
    int listed = edgeMapListEdges(maps.openEdges, pairs);
    const bool firstIsLoop = listed == 0 && !maps.loopEdges.empty();
    listed += edgeMapListEdges(maps.loopEdges, pairs + 2 * listed);
    listed += edgeMapListEdges(maps.frontEdges, pairs + 2 * listed);
    if (listed != 3)
        return lastThirdOpen ? 1 : 0;
    // The first edge fixes two corners and the direction, the second supplies the third corner,
    // and the last edge must join known corners. With pairs (3, 8), (8, 11), (11, 3) and no swap,
    // x is 3, y is 8, z is 11 and both final ids pass. A second edge that adds no new node leaves
    // z at 0 and is refused.
    int32_t x = pairs[0], y = pairs[1];
    if (x <= 0 || y <= 0 || x == y)
        return lastThirdOpen ? 1 : 0;
    // Loop edges are kept against the loop's sense; the gap lies on the
    // loop's inner side.
    if (firstIsLoop)
        std::swap(x, y);
    int32_t z = 0;
    if (pairs[2] != x && pairs[2] != y)
        z = pairs[2];
    else if (pairs[3] != x && pairs[3] != y)
        z = pairs[3];
    const auto among = [&](int32_t w) { return w == x || w == y || w == z; };
    if (z <= 0 || !among(pairs[4]) || !among(pairs[5]))
        return lastThirdOpen ? 1 : 0;

    const int32_t elementId = static_cast<int32_t>(elements->size()) + 1;
    elements->push_back(rowTriangleElement(elementId, x, y, z, 0));
    const int32_t corners[3] = {x, y, z};
    // The new sides go into allEdges before any relaxing, because relaxGapNode counts and averages
    // neighbours from allEdges and frontEdges. Removing a side from frontEdges first keeps it from
    // being counted in both.
    for (int k = 0; k < 3; ++k) {
        const int32_t a = corners[k], b = corners[(k + 1) % 3];
        edgeMapRemoveEdge(maps.frontEdges, a, b);
        if (!rowHasEdge(maps.allEdges, a, b))
            rowEdgeKeep(maps.allEdges, a, b, elementId);
    }
    Node2DRecord found;
    int answer = nodeMapFind(&maps.newNodes, z, &found);
    if (answer != 0)
        answer = nodeMapFind(&maps.loopNodes, z, &found);

    bool known = false;
    // The branch is also entered when a corner is not in the node list. No relaxing cures that:
    // the area below is then not a number and the element is removed again.
    if (!rowTriangleCCW(nodes, paver, corners, &known)) {
        // A corner found in neither map keeps -1, which relaxGapNode does not accept as movable;
        // it moves only nodes of kind 0.
        int32_t kinds[3] = {-1, -1, -1};
        for (int k = 0; k < 3; ++k) {
            Node2DRecord r;
            if (nodeMapFind(&maps.newNodes, corners[k], &r) == 0 || nodeMapFind(&maps.loopNodes, corners[k], &r) == 0)
                kinds[k] = r.kind;
        }
        relaxGapNode(paver, nodes, elements, maps, corners, kinds);
        // A gap triangle still turned the wrong way would be an inverted
        // element in the mesh: it is taken out and the row fails.
        if (!(rowTriangleCross(nodes, paver, corners) > 0.0)) {
            // The gap element is still the last entry, since relaxGapNode moves a node and appends
            // nothing, so pop_back removes exactly that one.
            elements->pop_back();
            return 1;
        }
    }
    return answer;
}

}  // namespace

// ---- Row pass --------------------------------------------------------------

int paveTriangleRow(CPassLoopPaverObj* paver, int* newNodeCount, PaveElementList* elements, PaveNodeList* nodes,
                    CPassContourloop* nextLoop)
{
    PaveCornerRecord A, F, P, D;
    initPaveCorner(&A);
    initPaveCorner(&F);
    initPaveCorner(&P);
    initPaveCorner(&D);
    if (!paver)
        return 1;
    // Cleared before the other arguments are checked, so a caller that passed a paver reads 0
    // after a failure and not an old count.
    if (newNodeCount)
        *newNodeCount = 0;
    if (!elements || !nodes || !nextLoop)
        return 1;
    try {
        const int n = rowLoopCount(paver);
        if (n <= 0)
            return 1;
        // This is the size of the first node before averaging and before chooseRowStart turns the
        // loop. It is kept because both steps can change entry 0, and the next loop may need it.
        const double s0 = paver->m_W[0];
        // The row is laid with one common size: 1, 2 and 3 all become 2. The paver's own array is
        // overwritten and is not restored on any later return.
        double mean = 0.0;
        for (int k = 0; k < n; ++k)
            mean += paver->m_W[static_cast<size_t>(k)];
        mean /= n;
        for (int k = 0; k < n; ++k)
            paver->m_W[static_cast<size_t>(k)] = mean;

        chooseRowStart(paver);

        const int capacity = n == 1 ? 10 : 3 * n;
        if (resetContourLoop(capacity, nextLoop) != 0)
            return 1;

        if (n == 1) {
            if (pavePointRing(paver, nodes, elements, nextLoop) != 0)
                return 1;
            // The list holds the point itself as record 0, so it is not counted as new.
            if (newNodeCount)
                *newNodeCount = static_cast<int>(nodes->size()) - 1;
            paver->setRowState(0, 0, 1);
            return 0;
        }

        // Wraps indices on either side of the loop; with n = 5, at(-2) gives 3 and at(6) gives 1.
        const auto at = [n](int k) { return ((k % n) + n) % n; };
        // The walk holds a window of corners: P is i - 1, A is i, D is i + 1, and F keeps corner
        // 0. P must be rebuilt from the old A, with its planned state copied over, before A is
        // refilled for the new corner. Swapping those calls would lose the plan of the previous
        // corner.
        for (int i = 0; i < n; ++i) {
            if (i == 0) {
                fillPaveCorner(at(n - 2), at(n - 1), 0, paver, &P);
            } else if (i == 1) {
                fillPaveCorner(F.prevIndex, F.index, F.nextIndex, paver, &P);
                copyPaveCornerState(&P, &F);
            } else {
                fillPaveCorner(A.prevIndex, A.index, A.nextIndex, paver, &P);
                copyPaveCornerState(&P, &A);
            }
            fillPaveCorner(i, at(i + 1), at(i + 2), paver, &D);
            fillPaveCorner(at(i - 1), i, at(i + 1), paver, &A);

            // These four steps work on the same corner records, so their order matters: nodes are
            // placed first, then may be snapped to a neighbour, then merged, and the reflex check
            // sees the outcome. Any failure ends the row.
            if (placeCornerNodes(paver, &F, &P, &A, &D, nodes) != 0)
                return 1;
            if (snapToNextNode(paver, &F, &P, &A, &D, nodes, 0.5 * A.node.size) != 0)
                return 1;
            if (mergeWithIncomingApex(paver, &F, &P, &A, &D, nodes) != 0)
                return 1;
            if (checkReflexCornerNodes(paver, &A) != 0)
                return 1;
            // Corner 0 emits nothing yet, because its P was filled from the loop without a planned
            // state. Its plan is saved in F for the later corners.
            if (i == 0) {
                F = A;
                continue;
            }
            // Emission lags one corner: P's triangles are written only after A has been planned
            // and finishPreviousCorner has run, since that step receives both records.
            if (finishPreviousCorner(paver, &F, &P, &A, &D, elements, nodes) != 0)
                return 1;
            if (emitCornerTriangles(&P, nodes, elements, i == n - 2 ? 1 : 0, paver) != 0)
                return 1;
            // No later step would emit the last corner as a P, so it is written here. Gap closing
            // has to follow it, because it looks for the edges left over by the complete row.
            if (A.isLast) {
                if (emitCornerTriangles(&A, nodes, elements, 1, paver) != 0)
                    return 1;
                if (closeGapTriangle(paver, nodes, elements) != 0)
                    return 1;
            }
            if (i == 1)
                adoptFirstApex(elements, &F, &P, &A, &D);
        }

        // Records past the first n are the nodes this row made. They are copied only now, so a
        // node moved by relaxGapNode enters the next loop at its final position.
        const size_t added = nodes->size() > static_cast<size_t>(n) ? nodes->size() - static_cast<size_t>(n) : 0;
        const size_t room = nextLoop->m_NodeIds.size();
        const size_t start = static_cast<size_t>(std::max(nextLoop->m_nNodes, 0));
        // The reserved entries hold every row the corners can make; anything
        // beyond them is refused rather than written past the arrays.
        if (start + added > room || nextLoop->m_U.size() < room || nextLoop->m_V.size() < room ||
            nextLoop->m_W.size() < room)
            return 1;
        const bool keepFirstSize = paver->m_iFullHeightRows == 1 || paver->m_iInnerRowBand == 1;
        for (size_t k = 0; k < added; ++k) {
            const MeshNode2D& r = (*nodes)[static_cast<size_t>(n) + k];
            const size_t to = start + k;
            nextLoop->m_NodeIds[to] = r.id;
            nextLoop->m_U[to] = r.u;
            nextLoop->m_V[to] = r.v;
            // Under either flag the next loop carries the size read before averaging; otherwise it
            // carries the size stored with each new node.
            nextLoop->m_W[to] = keepFirstSize ? s0 : r.size;
            ++nextLoop->m_nNodes;
        }
        if (newNodeCount)
            *newNodeCount = static_cast<int>(added);
        paver->setRowState(0, 0, 1);
        return 0;
    } catch (const ::TYX::CaeQor::Error&) {
        throw;  // the library's own errors (a missing part, an abort) go up
    } catch (const std::bad_alloc&) {
        throw;
    } catch (qor_TeGeneralErrorType code) {
        // Lack of memory is passed up whether it arrives as bad_alloc or as this code. Other codes
        // become an ordinary failed row.
        if (code == QOR_GENERAL_NOT_ENOUGH_MEMORY)
            throw;
        return 1;
    } catch (...) {
        return 1;
    }
}

void chooseRowStart(CPassLoopPaverObj* paver)
{
    const int n = rowLoopCount(paver);
    // Loops of fewer than five nodes keep their start.
    if (n < 5)
        return;
    std::vector<double>& scores = paver->m_CornerScores;
    scores.assign(static_cast<size_t>(n), 0.0);
    for (int i = 0; i < n; ++i) {
        const size_t p = static_cast<size_t>((i + n - 1) % n), o = static_cast<size_t>(i),
                     q = static_cast<size_t>((i + 1) % n);
        const double P1[2] = {paver->m_U[p], paver->m_V[p]};
        const double P0[2] = {paver->m_U[o], paver->m_V[o]};
        const double P2[2] = {paver->m_U[q], paver->m_V[q]};
        double bisector[2] = {0.0, 0.0};
        const double angle = mutAngleAndBisector2D(P1, P0, P2, bisector);
        // The score ranks how well a corner suits the start: nearly straight gives 4, about square
        // 3, sharp 2, reflex 1. An angle outside (0, 360] stays 0.
        int score = 0;
        if (angle > 0.0 && angle < 70.0)
            score = 2;
        else if (angle >= 70.0 && angle <= 135.0)
            score = 3;
        else if (angle > 135.0 && angle <= 225.0)
            score = 4;
        else if (angle > 225.0 && angle <= 360.0)
            score = 1;
        scores[o] = score;
    }
    int chosen = 0;
    double best = 0.0;
    // Each candidate i is judged with the two corners before it, because after turning they sit at
    // n - 2, n - 1 and 0, the three that paveTriangleRow uses for its first P. Three straight
    // corners (4 + 4 + 4 = 12) end the search. Otherwise the highest mean wins and ties keep the
    // earlier one: scores 3, 4, 4, 3, 4 give sums 10, 11, 11, 11, 11 and choose 1.
    for (int i = 0; i < n; ++i) {
        const double a = scores[static_cast<size_t>((i + n - 2) % n)];
        const double b = scores[static_cast<size_t>((i + n - 1) % n)];
        const double c = scores[static_cast<size_t>(i)];
        if (a < 0.0 || b == 0.0)
            continue;
        if (a + b + c == 12.0) {
            chosen = i;
            break;
        }
        const double m = (a + b + c) / 3.0;
        if (m > best) {
            best = m;
            chosen = i;
        }
    }
    scores.clear();
    if (chosen <= 0)
        return;
    // Only the first n entries turn, and all four arrays turn by the same amount so that ids,
    // coordinates and sizes stay matched. With n = 5 and chosen = 2, ids 10 to 14 become 12, 13,
    // 14, 10, 11.
    const auto turn = [n, chosen](auto& array) {
        std::rotate(array.begin(), array.begin() + chosen, array.begin() + n);
    };
    turn(paver->m_NodeIds);
    turn(paver->m_U);
    turn(paver->m_V);
    turn(paver->m_W);
}

int pavePointRing(CPassLoopPaverObj* paver, PaveNodeList* nodes, PaveElementList* elements,
                  CPassContourloop* nextLoop)
{
    if (!paver || !nodes || !elements || !nextLoop || rowLoopCount(paver) != 1)
        return 1;
    // Six nodes, 60 degrees apart, unless point records are present and supply the count. A
    // negative count becomes 0, which skips the checks below and yields an empty ring with
    // success.
    int m = 6;
    if (paver->m_pPointRecords) {
        unsigned char request[kPointEntityRecordSize] = {};
        readPointRowRecord(paver->m_pPointRecords, paver->m_NodeIds[0], request);
        int32_t ring = 0;
        std::memcpy(&ring, request + kEntityRecordFillSwitchOffset, sizeof ring);
        m = std::max(ring, 0);
    }
    if (m > 0) {
        // A ring whose widest gap reaches 180 degrees (fewer than three
        // nodes, or steps that round to 1 degree past 180 nodes) has flat or
        // overlapping triangles; a point without a usable size gives
        // coincident nodes.
        const int step = 360 / m;
        // Whole-degree steps leave the remainder in the last gap: 7 nodes give a step of 51 and a
        // last gap of 54, while 181 nodes give a step of 1 and a last gap of 180, which is
        // refused.
        const int lastGap = 360 - (m - 1) * step;
        const double s = paver->m_W[0];
        if (m < 3 || std::max(step, lastGap) >= 180 || !(std::isfinite(s) && s > kRowEps) ||
            !std::isfinite(paver->m_U[0]) || !std::isfinite(paver->m_V[0]))
            return 1;
    }
    // Nodes come first because the triangles are built from the records they add to the list.
    if (createPointRingNodes(m, paver, elements, nodes, nextLoop) != 0 ||
        createPointRingTriangles(m, paver, nodes, elements) != 0) {
        nextLoop->m_nNodes = 0;
        return 1;
    }
    nextLoop->m_nNodes = m;
    // The nodes were created at rising angles, so the ring is turned clockwise for the next loop.
    // The triangles took their order from the node list and are not affected.
    if (m > 0)
        mutOrientPolygonCW(m, nextLoop->m_NodeIds.data(), nextLoop->m_U.data(), nextLoop->m_V.data(),
                           nextLoop->m_W.data());
    return 0;
}

int createPointRingNodes(int count, CPassLoopPaverObj* paver, PaveElementList* /*elements*/, PaveNodeList* nodes,
                         CPassContourloop* nextLoop)
{
    if (!paver || !nodes || !nextLoop || rowLoopCount(paver) < 1)
        return 1;
    const int m = std::max(count, 0);
    const double pu = paver->m_U[0], pv = paver->m_V[0], s = paver->m_W[0];
    nextLoop->resize(m);
    nextLoop->m_nTag = 0;
    // Must be the same whole-degree division that pavePointRing checked, or its gap test would not
    // describe this ring.
    const int step = m > 0 ? 360 / m : 0;
    for (int i = 0; i < m; ++i) {
        const double turn = static_cast<double>(i * step) * kRowPi / 180.0;
        MeshNode2D record;
        record.id = paver->m_iNextNodeId++;
        record.tag = 0;
        record.u = pu + s * std::cos(turn);
        record.v = pv + s * std::sin(turn);
        record.work = 0;
        record.size = s;
        paver->addNodeRecord(record, 0, *nodes);
        const size_t k = static_cast<size_t>(i);
        nextLoop->m_NodeIds[k] = record.id;
        nextLoop->m_U[k] = record.u;
        nextLoop->m_V[k] = record.v;
        nextLoop->m_W[k] = s;
    }
    return 0;
}

int createPointRingTriangles(int count, CPassLoopPaverObj* paver, PaveNodeList* nodes, PaveElementList* elements)
{
    if (!paver || !nodes || !elements || rowLoopCount(paver) < 1)
        return 1;
    const int m = std::max(count, 0);
    if (m == 0)
        return 0;
    // Record 0 is expected to be the point and records 1 to m the ring, so m + 1 records are
    // needed.
    if (nodes->size() < static_cast<size_t>(m) + 1)
        return 1;
    const int32_t point = paver->m_NodeIds[0];
    const int32_t mark = paver->m_iFixedRow ? 3 : 0;
    for (int i = 0; i < m; ++i) {
        const int32_t a = (*nodes)[static_cast<size_t>(i) + 1].id;
        // The last triangle wraps to record 1: with six nodes it joins records 6 and 1. Going
        // round by rising angle gives point, a, b counter-clockwise.
        const int32_t b = (*nodes)[i + 1 < m ? static_cast<size_t>(i) + 2 : 1].id;
        if (point <= 0 || a <= 0 || b <= 0)
            return 1;
        if (point == a || a == b || point == b)
            continue;
        const MeshElement2D element =
            rowTriangleElement(static_cast<int32_t>(elements->size()) + 1, point, a, b, mark);
        if (getElementDisplaySwitch())
            displayElementTriangle(nodes, element);
        elements->push_back(element);
    }
    return 0;
}

int emitCornerTriangles(PaveCornerRecord* record, PaveNodeList* nodes, PaveElementList* elements,
                        int duplicateCheck, CPassLoopPaverObj* paver)
{
    if (!record || !nodes || !elements)
        return 1;
    int failed = 0;
    if (record->triangleState == 1)
        failed = rowEmitTriangle(record->triangle, nodes, elements, false, paver);
    // At most three fan triangles are read, whatever the count says. Only the first is compared
    // with the elements already written, and only when the caller asks.
    const int fans = std::min(record->fanCount, 3);
    for (int k = 0; !failed && k < fans; ++k)
        failed = rowEmitTriangle(record->fan[k], nodes, elements, k == 0 && duplicateCheck != 0, paver);
    if (failed) {
        // The whole list is emptied, including triangles of earlier corners, so a failed row
        // leaves no partial mesh.
        elements->clear();
        return 1;
    }
    return 0;
}

bool isTriangleFlat(double tolerance, const PaveNodeList* nodes, const MeshElement2D& element,
                    CPassLoopPaverObj* paver)
{
    double x[3], y[3];
    for (int k = 0; k < 3; ++k) {
        const int at = rowRecordPosition(nodes, element.nodes[k], paver);
        // A triangle with an unknown node is reported as not flat, so emission goes on.
        if (at < 0)
            return false;
        x[k] = (*nodes)[static_cast<size_t>(at)].u;
        y[k] = (*nodes)[static_cast<size_t>(at)].v;
    }
    double t = tolerance;
    if (t <= kRowEps) {
        const double du = x[1] - x[0], dv = y[1] - y[0];
        // The cross product is twice the area, so one percent of the squared first edge asks for a
        // height of at least one percent of that edge. A first edge of length 2 gives a limit of
        // 0.04, or a height of 0.02. A clockwise triangle has a negative cross product and counts
        // as flat too.
        t = 0.01 * (du * du + dv * dv);
    }
    const double cross = (x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]);
    // Zero area counts as flat even when the first edge has no length (the
    // tolerance is 0 then), and so do not-a-number coordinates.
    return !(cross >= t && cross > 0.0);
}

int closeGapTriangle(CPassLoopPaverObj* paver, PaveNodeList* nodes, PaveElementList* elements)
{
    if (!paver || !nodes || !elements)
        return 1;
    PaveGapMaps maps;
    int answer = 1;
    try {
        answer = rowCloseGap(paver, nodes, elements, maps);
    } catch (...) {
        // The two node maps are released by hand on both ways out, so an exception needs the same
        // clearing before it travels on.
        idMapClear(&maps.loopNodes);
        idMapClear(&maps.newNodes);
        throw;
    }
    idMapClear(&maps.loopNodes);
    idMapClear(&maps.newNodes);
    return answer;
}

int relaxGapNode(CPassLoopPaverObj* /*paver*/, PaveNodeList* nodes, PaveElementList* /*elements*/,
                 PaveGapMaps& maps, const int32_t triangle[3], const int32_t kinds[3])
{
    if (!nodes || !triangle || !kinds)
        return 1;
    std::vector<int> scratch;
    int32_t chosen = 0;
    int most = -1;
    for (int k = 0; k < 3; ++k) {
        // Among the corners of kind 0, the one with the most neighbours is moved, and equal counts
        // go to the higher id. Corners of other kinds stay put.
        if (kinds[k] != 0)
            continue;
        const int32_t id = triangle[k];
        if (id <= 0)
            break;
        const int count = rowNeighbourCount(maps.allEdges, id, scratch) + rowNeighbourCount(maps.frontEdges, id, scratch);
        if (count > most || (count == most && id > chosen)) {
            most = count;
            chosen = id;
        }
    }
    if (chosen <= 0 || most <= 0)
        return 1;
    Node2DRecord own;
    if (nodeMapFind(&maps.newNodes, chosen, &own) != 0 && nodeMapFind(&maps.loopNodes, chosen, &own) != 0)
        return 1;
    double su = 0.0, sv = 0.0;
    int found = 0;
    // The node moves to the plain average of its neighbours: (0, 0), (4, 0) and (2, 3) give (2,
    // 1). Neighbours without a record in either map are left out of both sum and divisor.
    for (const EdgeMultimap* map : {&maps.allEdges, &maps.frontEdges}) {
        int count = rowNeighbourCount(*map, chosen, scratch);
        for (int k = 0; k < count; ++k) {
            Node2DRecord r;
            if (nodeMapFind(&maps.newNodes, scratch[static_cast<size_t>(k)], &r) == 0 ||
                nodeMapFind(&maps.loopNodes, scratch[static_cast<size_t>(k)], &r) == 0) {
                su += r.u;
                sv += r.v;
                ++found;
            }
        }
    }
    if (found == 0)
        return 1;
    su /= found;
    sv /= found;
    for (MeshNode2D& r : *nodes)
        if (r.id == chosen) {
            // Only the node list is updated; the copies in the maps keep the old position. The
            // caller must therefore measure the triangle again from the list.
            r.u = su;
            r.v = sv;
        }
    return 0;
}

void displayElementTriangle(const PaveNodeList* nodes, const MeshElement2D& element)
{
    if (!nodes)
        return;
    int ids[3];
    double points[6];
    for (int k = 0; k < 3; ++k) {
        // With no paver given, the lookup is a scan of the list. A missing corner drops the
        // drawing without an error.
        const int at = rowRecordPosition(nodes, element.nodes[k], nullptr);
        if (at < 0)
            return;
        ids[k] = element.nodes[k];
        points[2 * k] = (*nodes)[static_cast<size_t>(at)].u;
        points[2 * k + 1] = (*nodes)[static_cast<size_t>(at)].v;
    }
    displayTria2D(element.id, ids, points, 0, 1);
}

void initPaveCorner(PaveCornerRecord* record)
{
    if (!record)
        return;
    *record = PaveCornerRecord{};
    // The nested triangles are reset through initPaveTriangle, so their empty state is defined in
    // one place.
    initPaveTriangle(&record->triangle);
    for (PaveTriangleItem& fan : record->fan)
        initPaveTriangle(&fan);
}

void initPaveTriangle(PaveTriangleItem* item)
{
    if (item)
        *item = PaveTriangleItem{};
}
