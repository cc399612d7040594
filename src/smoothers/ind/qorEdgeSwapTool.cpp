/*
 * Replaces the side shared by two triangles with the one joining their opposite nodes, to even out
 * triangle counts, improve shape or untangle. A pass picks candidate sides, asks checkSwap whether
 * the new pair is acceptable and lets swapEdge carry it out. Each swap must keep three containers
 * in step: the element records, the edge multimap and the element list of each node. init has to
 * supply the maps before setNodeIds is called. The stretch pass also needs the face and node
 * index, because it first computes 3D points for the nodes.
 */
#include "qorEdgeSwapTool.h"

#include <algorithm>
#include <cmath>

#include "CUtilMeshFace.h"
#include "INode.h"
#include "SM_alloc.h"
#include "mutElementMeasures.h"
#include "mutSegmentCrossings.h"
#include "qorElementCornerJacobians.h"
#include "qorRunState.h"
#include "qorSmoothStore.h"
#include "sizeGeometryRoutines.h"

namespace {

// About 1.2e-7, used alike as the lower limit for corner values, radius qualities and areas.
const double kSwapTolerance = std::ldexp(1.0, -23);
// Compared with a squared length, so the limit on the length itself is 2^-52.
const double kTinyNormalSquared = std::ldexp(1.0, -104);

// The last node of a triangle that is neither a nor b; 0 when none.
int apexOf(const ElementRecord& triangle, int a, int b)
{
    // For nodes 4, 7, 9 and the edge 4-9 this gives 7. Callers refuse the swap when the result is
    // not positive.
    int apex = 0;
    for (int i = 0; i < 3; ++i)
        if (triangle.nodes[i] != a && triangle.nodes[i] != b)
            apex = triangle.nodes[i];
    return apex;
}

// The triangle with the node that follows its apex replaced by the other apex.
ElementRecord swappedTriangle(const ElementRecord& triangle, int apex, int otherApex)
{
    // Keeps id, count and turning direction. With triangles {1,2,3} and {2,1,4} sharing 1-2, apex
    // 3 is followed by 1, so the first becomes {4,2,3}; apex 4 is followed by 2, so the second
    // becomes {3,1,4}.
    ElementRecord result = triangle;
    for (int i = 0; i < 3; ++i)
        if (triangle.nodes[i] == apex) {
            result.nodes[(i + 1) % 3] = otherApex;
            break;
        }
    return result;
}

bool contains(const ElementRecord& element, int nodeId)
{
    for (int i = 0; i < element.count && i < 4; ++i)
        if (element.nodes[i] == nodeId)
            return true;
    return false;
}

// The nodes before and after the centre in the element's node order; false
// when the centre is not a node of the element.
bool sideOpposite(const ElementRecord& element, int centre, int& before, int& after)
{
    // In a triangle these two nodes are the ends of the side opposite the centre: {5,8,2} with
    // centre 8 gives before 5 and after 2. Adding n before subtracting 1 keeps the index from
    // going negative at i = 0.
    const int n = std::clamp(element.count, 0, 4);
    for (int i = 0; i < n; ++i)
        if (element.nodes[i] == centre) {
            before = element.nodes[(i + n - 1) % n];
            after = element.nodes[(i + 1) % n];
            return true;
        }
    return false;
}

// Grows a block of the system allocator to at least `slots` ints.
void ensureSlots(int*& block, int& slots, int wanted)
{
    // The block never shrinks. Growing may move it, so a pointer taken from it before the call
    // must not be used afterwards.
    if (wanted <= slots)
        return;
    block = static_cast<int*>(SM_realloc(block, static_cast<size_t>(wanted) * sizeof(int)));
    slots = wanted;
}

}  // namespace

// ---- edgeswaptool ----------------------------------------------------------

edgeswaptool::~edgeswaptool()
{
    // The pair and id arrays belong to the tool. The maps are never deleted here; with ownership
    // set, only their contents are cleared.
    SM_free(pairs);
    SM_free(nodeIds);
    if (ownsData) {
        if (nodeMap)
            nodeMap->clear();
        if (elementMap)
            elementMap->clear();
        if (edgeMap)
            edgeMap->clear();
    }
}

void edgeswaptool::setFace(IMeshFace* newFace)
{
    face = newFace;
}

void edgeswaptool::setNodeIndex(GeneratorNodeMap* index)
{
    nodeIndex = index;
}

GeneratorNodeMap* edgeswaptool::getNodeIndex() const
{
    return nodeIndex;
}

IMeshFace* edgeswaptool::getFace() const
{
    return face;
}

// Stores an undirected pair: 3-8 is refused when 8-3 is present. Returns 1 for that, for ids that
// are not positive and for a full or absent array.
int edgeswaptool::addPair(int a, int b)
{
    if (a <= 0 || b <= 0 || !pairs)
        return 1;
    for (int i = 0; i < pairCount; ++i) {
        const int p = pairs[2 * i], q = pairs[2 * i + 1];
        if ((p == a && q == b) || (p == b && q == a))
            return 1;
    }
    // The capacity counts ints, not pairs. Three edges give 6, so a fourth pair would need 8 and
    // is refused.
    if (2 * (pairCount + 1) > pairCapacity)
        return 1;
    pairs[2 * pairCount] = a;
    pairs[2 * pairCount + 1] = b;
    ++pairCount;
    return 0;
}

int edgeswaptool::removePair(int a, int b)
{
    for (int i = 0; i < pairCount; ++i) {
        const int p = pairs[2 * i], q = pairs[2 * i + 1];
        if ((p == a && q == b) || (p == b && q == a)) {
            // Moves the later pairs down one place, which keeps their order. The forward copy may
            // overlap because the target starts before the source.
            std::copy(pairs + 2 * (i + 1), pairs + 2 * pairCount, pairs + 2 * i);
            --pairCount;
            return 0;
        }
    }
    return 1;
}

int edgeswaptool::getPairCount() const
{
    return pairCount;
}

// The tool keeps no pointer to the copy, so the caller has to release it, with SM_free to match
// SM_alloc. Null means there are no pairs.
int* edgeswaptool::copyPairs() const
{
    if (pairCount <= 0)
        return nullptr;
    int* copy = static_cast<int*>(SM_alloc(2 * static_cast<size_t>(pairCount) * sizeof(int)));
    std::copy(pairs, pairs + 2 * pairCount, copy);
    return copy;
}

// Only the first non-null array is taken; later calls do nothing. The array must hold at least as
// many ids as the node map has entries, because the length is read from the map and not passed in.
void edgeswaptool::setNodeIds(const int* ids)
{
    if (nodeIds || !ids)
        return;
    const int count = nodeMap ? static_cast<int>(nodeMap->size()) : 0;
    nodeIds = static_cast<int*>(SM_alloc(static_cast<size_t>(count) * sizeof(int)));
    nodeIdCount = count;
    std::copy(ids, ids + count, nodeIds);
}

int edgeswaptool::writeNodes(int count, const int* ids, double* x, double* y, double* z) const
{
    if (!nodeMap)
        return 1;
    return vs_store::vs_RetrieveNodes(count, ids, x, y, z, *nodeMap);
}

int edgeswaptool::writeElements(int count, const int* ids, const int* nodeCounts, int* elementNodes) const
{
    if (!elementMap)
        return 1;
    return vs_store::vs_RetrieveElements(count, ids, nodeCounts, elementNodes, *elementMap);
}

void edgeswaptool::setTolerance(double value)
{
    tolerance = value;
}

// Stores the map pointers without copying, so the maps must stay alive while the tool uses them.
// The pair list starts empty again, with room for one pair per multimap entry. Node ids set
// earlier are left as they are.
int edgeswaptool::init(SmoothElementMap* elements, SmoothNodeMap* nodes, EdgeMultimap* edges, int owns)
{
    elementMap = elements;
    nodeMap = nodes;
    edgeMap = edges;
    ownsData = owns;
    pairCount = 0;
    SM_free(pairs);
    pairs = nullptr;
    pairCapacity = 0;
    const size_t edgeCount = edges ? edges->size() : 0;
    if (edgeCount > 0) {
        pairs = static_cast<int*>(SM_alloc(2 * edgeCount * sizeof(int)));
        pairCapacity = static_cast<int>(2 * edgeCount);
    }
    return 0;
}

// ---- triaedgeswaptool: lookups and measures --------------------------------

triaedgeswaptool::~triaedgeswaptool()
{
    SM_free(highValenceNodes);
    SM_free(lowValenceNodes);
    SM_free(scratch);
    SM_free(ringScratch);
}

nodesmooth* triaedgeswaptool::node(int id) const
{
    if (!nodeMap)
        return nullptr;
    const auto found = nodeMap->find(id);
    return found == nodeMap->end() ? nullptr : found->second.get();
}

int triaedgeswaptool::valence(int id) const
{
    const nodesmooth* record = node(id);
    return record ? record->getElementCount() : 0;
}

// Hands out the shared scratch block, so the next call overwrites the result; a loop over the ids
// must not call this again. Null means an unknown node, while a node without elements gives a
// valid pointer and count 0.
const int* triaedgeswaptool::elementIdsOf(int id, int& count)
{
    count = 0;
    const nodesmooth* record = node(id);
    if (!record)
        return nullptr;
    count = record->getElementCount();
    ensureSlots(scratch, scratchSlots, std::max(count, 1));
    record->copyElementIds(scratch);
    return scratch;
}

// Measures the initial positions, not the current ones, and returns the extremes found by
// elementCornerJacobians. When a node is missing or the count is not 3, hMin and hMax keep the
// values the caller gave them.
int triaedgeswaptool::triangleHeights(int count, const int* nodes, int mode, double& hMin, double& hMax) const
{
    if (count != 3)
        return 1;
    const nodesmooth* records[3];
    for (int i = 0; i < 3; ++i)
        if (!(records[i] = node(nodes[i])))
            return 1;
    hMin = 0.0;
    hMax = 0.0;
    double points[3][3];
    for (int i = 0; i < 3; ++i)
        records[i]->getInitialPosition(points[i]);
    if (mode == 3 && face) {
        double evaluated[3][3];
        bool ok = true;
        for (int i = 0; i < 3 && ok; ++i)
            ok = CUtilMeshFace::mapPointFrom2D(face, points[i][0], points[i][1], evaluated[i]) == 0;
        // The 2D points are replaced only when all three corners could be mapped, so one
        // measurement never mixes parameter and surface coordinates.
        if (ok)
            std::copy(&evaluated[0][0], &evaluated[0][0] + 9, &points[0][0]);
    }
    elementCornerJacobians(3, points, &hMin, &hMax);
    return 0;
}

bool triaedgeswaptool::cornerPoints(const int* nodes, int mode, double points[3][3]) const
{
    for (int i = 0; i < 3; ++i) {
        const nodesmooth* record = node(nodes[i]);
        if (!record)
            return false;
        // Mode 3 reads the surface points that updateNodePositions3D stores, so that step must
        // have run first. Any other mode reads the current position.
        if (mode == 3)
            record->getSurfacePoint(points[i]);
        else
            record->getPosition(points[i]);
    }
    return true;
}

double triaedgeswaptool::triangleRadiusQuality(int count, const int* nodes, int mode) const
{
    if (count != 3)
        return 1.0;
    double points[3][3];
    if (!cornerPoints(nodes, mode, points))
        return 1.0;
    return mutTriangleRadiusQuality3D(points[0], points[1], points[2], nullptr);
}

double triaedgeswaptool::triangleArea(int count, const int* nodes, int mode) const
{
    if (count != 3)
        return 1.0;
    double points[3][3];
    if (!cornerPoints(nodes, mode, points))
        return 1.0;
    if (mode == 3)
        return mutTriangleArea3D(points[0], points[1], points[2]);
    // This area is signed, and the untangling test depends on the sign. The last 3 is the stride
    // from one point to the next.
    return signedPolygonArea2D(3, &points[0][0], &points[0][1], 3);
}

// Cosine of the angle between the two triangle normals on the surface points: 1 for coplanar
// triangles facing the same way, negative when one is folded back. Triangles that cannot be
// measured give 1.0.
double triaedgeswaptool::normalsCosine(const ElementRecord& first, const ElementRecord& second) const
{
    if (first.count != 3 || second.count != 3)
        return 1.0;
    double normals[2][3];
    const ElementRecord* triangles[2] = {&first, &second};
    for (int t = 0; t < 2; ++t) {
        double p[3][3];
        if (!cornerPoints(triangles[t]->nodes, 3, p))
            return 1.0;
        const double e1[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
        const double e2[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
        double* n = normals[t];
        n[0] = e1[1] * e2[2] - e1[2] * e2[1];
        n[1] = e1[2] * e2[0] - e1[0] * e2[2];
        n[2] = e1[0] * e2[1] - e1[1] * e2[0];
        const double squared = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
        // A shorter normal is left unscaled. This avoids dividing by almost nothing, and the
        // cosine then comes out close to 0.
        if (squared >= kTinyNormalSquared) {
            const double length = std::sqrt(squared);
            for (int k = 0; k < 3; ++k)
                n[k] /= length;
        }
    }
    return normals[0][0] * normals[1][0] + normals[0][1] * normals[1][1] + normals[0][2] * normals[1][2];
}

// ---- triaedgeswaptool: the swap test ---------------------------------------

bool triaedgeswaptool::trianglePairOf(int a, int b, SmoothElementMap::iterator& first,
                                      SmoothElementMap::iterator& second) const
{
    // Succeeds only for an edge with exactly two elements, both triangles, so a boundary edge with
    // one element is never swapped. The iterators are meaningful only when the result is true.
    if (a <= 0 || b <= 0 || !edgeMap || !elementMap)
        return false;
    int count = 0;
    int ids[kEdgeRecordMaxElements] = {};
    if (edgeMapFindEdgeEither(*edgeMap, a, b, &count, ids) != 0 || count != 2)
        return false;
    first = elementMap->find(ids[0]);
    second = elementMap->find(ids[1]);
    return first != elementMap->end() && second != elementMap->end() && first->second.count == 3 &&
           second->second.count == 3;
}

// Judges a swap without changing any container. Returns 0 with the two apexes in p and q, or 1
// with both at 0. Types 1 and 2 compare corner values, type 3 compares radius quality and normals,
// and type 4 tests the new areas; any other type has to pass only the crossing test.
int triaedgeswaptool::checkSwap(int a, int b, int& p, int& q, int type, double* newAreas) const
{
    p = 0;
    q = 0;
    const int mode = (type == 2 || type == 3) ? 3 : 2;
    SmoothElementMap::iterator first, second;
    if (!trianglePairOf(a, b, first, second))
        return 1;
    const ElementRecord& old1 = first->second;
    const ElementRecord& old2 = second->second;

    const int apex1 = apexOf(old1, a, b);
    const int apex2 = apexOf(old2, a, b);
    if (apex1 <= 0 || apex2 <= 0)
        return 1;

    const nodesmooth* na = node(a);
    const nodesmooth* nb = node(b);
    const nodesmooth* np = node(apex1);
    const nodesmooth* nq = node(apex2);
    // The new side must cross the old one in 2D. If it does not, the four nodes form a non-convex
    // quadrilateral and the new triangles would overlap. The test is made only when all four
    // records exist.
    if (na && nb && np && nq) {
        double pa[3], pb[3], pp[3], pq[3];
        na->getPosition(pa);
        nb->getPosition(pb);
        np->getPosition(pp);
        nq->getPosition(pq);
        if (!mutSegmentsMeet2D(pa, pb, pp, pq))
            return 1;
    }

    const ElementRecord new1 = swappedTriangle(old1, apex1, apex2);
    const ElementRecord new2 = swappedTriangle(old2, apex2, apex1);

    bool accept = true;
    if (type == 1 || type == 2) {
        // The zeros matter: triangleHeights leaves them alone when a node is missing, and a low of
        // 0 then fails the tolerance test.
        double oldMin[2] = {}, oldMax[2] = {}, newMin[2] = {}, newMax[2] = {};
        triangleHeights(3, old1.nodes, mode, oldMin[0], oldMax[0]);
        triangleHeights(3, old2.nodes, mode, oldMin[1], oldMax[1]);
        triangleHeights(3, new1.nodes, mode, newMin[0], newMax[0]);
        triangleHeights(3, new2.nodes, mode, newMin[1], newMax[1]);
        const double oldLow = std::min(oldMin[0], oldMin[1]);
        const double oldHigh = std::max(oldMax[0], oldMax[1]);
        const double newLow = std::min(newMin[0], newMin[1]);
        const double newHigh = std::max(newMax[0], newMax[1]);
        // The tolerance test also keeps the divisors away from zero. Type 1 tolerates some loss: a
        // high going from 2.0 to 2.4 (ratio 1.2) and a low from 0.8 to 0.5 (ratio 0.625) pass, but
        // a high of 2.6 (1.3) does not. Type 2 wants the low at least doubled: 0.25 to 0.5 just
        // passes.
        if (oldHigh < kSwapTolerance || oldLow < kSwapTolerance || newLow < kSwapTolerance)
            accept = false;
        else if (type == 1)
            accept = newHigh / oldHigh <= 1.25 && newLow / oldLow >= 0.5;
        else
            accept = oldLow / newLow <= 0.5;
    } else if (type == 3) {
        const double oldQuality =
            std::min(triangleRadiusQuality(3, old1.nodes, mode), triangleRadiusQuality(3, old2.nodes, mode));
        const double newQuality =
            std::min(triangleRadiusQuality(3, new1.nodes, mode), triangleRadiusQuality(3, new2.nodes, mode));
        // Compares the worse triangle of each pair. Equal quality is accepted, so a swap can later
        // be reversed; improveStretch limits the number of swaps for that reason.
        if (newQuality < kSwapTolerance || oldQuality < kSwapTolerance || oldQuality > newQuality)
            accept = false;
        else {
            // Guards against creasing the surface. A cosine of 0.2 is an angle of about 78
            // degrees; a sharper crease passes only if the old pair was no flatter. Old 0.1 and
            // new 0.15 pass, old 0.5 and new 0.15 do not.
            const double newCosine = normalsCosine(new1, new2);
            accept = newCosine >= 0.2 || normalsCosine(old1, old2) <= newCosine;
        }
    } else if (type == 4) {
        const double area1 = triangleArea(3, new1.nodes, mode);
        const double area2 = triangleArea(3, new2.nodes, mode);
        accept = area1 > kSwapTolerance && area2 > kSwapTolerance;
        // Filled in even when the swap is refused, so the areas alone do not tell the caller that
        // it passed.
        if (newAreas) {
            newAreas[0] = area1;
            newAreas[1] = area2;
        }
    }

    if (!accept)
        return 1;
    p = apex1;
    q = apex2;
    return 0;
}

// ---- triaedgeswaptool: swapping --------------------------------------------

int triaedgeswaptool::updateOuterEdges(const ElementRecord& e1, int o, const ElementRecord& e2, int u)
{
    // o-x leaves e1 for e2 and u-y leaves e2 for e1, x and y being the nodes
    // that follow the apexes.
    struct Move {
        int from, to, n1, n2;
    };
    // For {1,2,3} and {2,1,4}, side 3-1 passes to the second triangle and 4-2 to the first. Sides
    // 2-3 and 1-4 stay with their triangles and need no update.
    Move moves[2] = {{e1.id, e2.id, o, 0}, {e2.id, e1.id, u, 0}};
    for (int i = 0; i < 3; ++i) {
        if (e1.nodes[i] == o)
            moves[0].n2 = e1.nodes[(i + 1) % 3];
        if (e2.nodes[i] == u)
            moves[1].n2 = e2.nodes[(i + 1) % 3];
    }
    for (const Move& move : moves) {
        int count = 0;
        int ids[kEdgeRecordMaxElements] = {};
        if (edgeMapFindEdgeEither(*edgeMap, move.n1, move.n2, &count, ids) != 0 || count > 2)
            return 1;
        // Keep the stored orientation: a re-added edge is stored reversed.
        const bool stored = edgeMapFindEdge(*edgeMap, move.n1, move.n2, nullptr, nullptr) == 0;
        const int first = stored ? move.n2 : move.n1;
        const int second = stored ? move.n1 : move.n2;
        for (int k = 0; k < count; ++k)
            if (ids[k] == move.from)
                ids[k] = move.to;
        // The edge is taken out and rebuilt from the saved ids, so a neighbouring triangle on its
        // other side stays registered.
        edgeMapRemoveEdge(*edgeMap, move.n1, move.n2);
        for (int k = 0; k < count; ++k)
            edgeMapAddEdgeElement(*edgeMap, first, second, ids[k]);
    }
    return 0;
}

// Both element ids survive the swap; only their node lists change. Nodes a and b lose one triangle
// each and the apexes gain one each, so counts of 7, 7, 5 and 5 become 6, 6, 6 and 6. Returns 1
// when the swap is refused.
int triaedgeswaptool::swapEdge(int a, int b)
{
    SmoothElementMap::iterator first, second;
    if (!nodeMap || !trianglePairOf(a, b, first, second))
        return 1;
    // These are copies because the map entries are overwritten below, while the edge update still
    // needs the old node order.
    const ElementRecord e1 = first->second;
    const ElementRecord e2 = second->second;
    const int o = apexOf(e1, a, b);
    const int u = apexOf(e2, a, b);
    if (o <= 0 || u <= 0 || o == u)
        return 1;
    // Apexes joined already (a node of three triangles) would give a doubled
    // side and overlapping triangles.
    if (edgeMapFindEdgeEither(*edgeMap, o, u, nullptr, nullptr) == 0)
        return 1;

    // Everything the swap updates is checked first, so that a refused swap
    // leaves the three containers consistent.
    nodesmooth* na = node(a);
    nodesmooth* nb = node(b);
    nodesmooth* no = node(o);
    nodesmooth* nu = node(u);
    if (!na || !nb || !no || !nu)
        return 1;
    int x = 0, y = 0;
    for (int i = 0; i < 3; ++i) {
        if (e1.nodes[i] == o)
            x = e1.nodes[(i + 1) % 3];
        if (e2.nodes[i] == u)
            y = e2.nodes[(i + 1) % 3];
    }
    // Makes the same test as updateOuterEdges, which runs only after the elements and the middle
    // edge have been rewritten, when refusing would be too late.
    for (const auto& [n1, n2] : {std::pair{o, x}, std::pair{u, y}}) {
        int sideCount = 0;
        if (edgeMapFindEdgeEither(*edgeMap, n1, n2, &sideCount, nullptr) != 0 || sideCount > 2)
            return 1;
    }

    const ElementRecord new1 = swappedTriangle(e1, o, u);
    const ElementRecord new2 = swappedTriangle(e2, u, o);
    first->second = new1;
    second->second = new2;

    edgeMapRemoveEdge(*edgeMap, a, b);
    edgeMapAddEdgeElement(*edgeMap, o, u, e1.id);
    edgeMapAddEdgeElement(*edgeMap, o, u, e2.id);

    if (updateOuterEdges(e1, o, e2, u) != 0)
        return 1;

    // Each end drops the triangle it no longer belongs to. In the swap of {1,2,3} and {2,1,4},
    // node 1 leaves the first and node 2 the second.
    for (nodesmooth* end : {na, nb}) {
        const int id = end->getId();
        if (!contains(new1, id))
            end->removeElement(e1.id);
        if (!contains(new2, id))
            end->removeElement(e2.id);
    }
    // Each apex already lists its own triangle, so it is added only to the other one.
    no->addElement(e2.id);
    nu->addElement(e1.id);
    return 0;
}

// ---- triaedgeswaptool: valency pass ----------------------------------------

void triaedgeswaptool::classifyNodesByValence()
{
    // Sorts nodes into those above and those below six elements; nodes with exactly six go into
    // neither list. Each list has room for every id, so the appends need no bounds check.
    highValenceCount = 0;
    lowValenceCount = 0;
    if (!nodeIds || nodeIdCount <= 0)
        return;
    if (listSlots < nodeIdCount) {
        SM_free(highValenceNodes);
        highValenceNodes = nullptr;
        SM_free(lowValenceNodes);
        lowValenceNodes = nullptr;
        listSlots = 0;
        highValenceNodes = static_cast<int*>(SM_alloc(static_cast<size_t>(nodeIdCount) * sizeof(int)));
        lowValenceNodes = static_cast<int*>(SM_alloc(static_cast<size_t>(nodeIdCount) * sizeof(int)));
        listSlots = nodeIdCount;
    }
    for (int i = 0; i < nodeIdCount; ++i) {
        const nodesmooth* record = node(nodeIds[i]);
        if (!record)
            continue;
        const int v = record->getElementCount();
        // Fixed nodes are listed only at the extremes: one with 1 element counts as low and one
        // with 9 as high, while 2 to 8 is left alone.
        if (record->isFixed() && v >= 2 && v <= 8)
            continue;
        if (v > 6)
            highValenceNodes[highValenceCount++] = nodeIds[i];
        else if (v < 6)
            lowValenceNodes[lowValenceCount++] = nodeIds[i];
    }
}

// Collects the distinct neighbours of the centre in the order of its element list, not in order
// around it. The caller's array needs room for two nodes per element. On a missing element it
// returns 1 with the ring only partly filled.
int triaedgeswaptool::collectNodeRing(int centre, int* ring, int& ringCount)
{
    ringCount = 0;
    int count = 0;
    const int* elements = elementIdsOf(centre, count);
    if (!elements)
        return 1;
    for (int e = 0; e < count; ++e) {
        const auto found = elementMap->find(elements[e]);
        if (found == elementMap->end())
            return 1;
        const ElementRecord& element = found->second;
        for (int i = 0; i < 3; ++i) {
            if (element.nodes[i] != centre)
                continue;
            for (const int neighbour : {element.nodes[(i + 2) % 3], element.nodes[(i + 1) % 3]})
                if (std::find(ring, ring + ringCount, neighbour) == ring + ringCount)
                    ring[ringCount++] = neighbour;
            break;
        }
    }
    return 0;
}

// Looks at the side opposite the centre in each of its triangles, since swapping that side gives
// the centre one more triangle. Returns the chosen side in s1 and s2, both 0 when nothing suits.
// The status describes the element examined last, and the caller swaps only on 0.
int triaedgeswaptool::findSwapAtLowValenceNode(int centre, int& s1, int& s2)
{
    s1 = 0;
    s2 = 0;
    try {
        int v = 0;
        const int* elements = elementIdsOf(centre, v);
        if (!elements)
            return 1;
        // A node with five elements gets no proposal here; 0 with both ends at 0 tells the caller
        // to move on.
        if (v > 4)
            return 0;
        int status = 0;
        int best = 0, bestA = 0, bestB = 0;
        for (int e = 0; e < v; ++e) {
            const auto found = elementMap->find(elements[e]);
            int before = 0, after = 0;
            if (found == elementMap->end() || !sideOpposite(found->second, centre, before, after)) {
                status = 1;
                continue;
            }
            const nodesmooth* n1 = node(before);
            const nodesmooth* n2 = node(after);
            if (!n1 || !n2) {
                status = 1;
                continue;
            }
            const int v1 = n1->getElementCount();
            const int v2 = n2->getElementCount();
            // Both ends lose a triangle while the centre gains one, so each needs at least two
            // more than the centre. A centre with 4 and ends with 6 become 5 and 5.
            if (v1 < v + 2 || v2 < v + 2) {
                status = 0;
                continue;
            }
            int p = 0, q = 0;
            // A centre with a single triangle must meet the stricter type 2 test, which wants the
            // smallest corner value doubled.
            if (checkSwap(before, after, p, q, v == 1 ? 2 : 1) != 0) {
                status = 1;
                continue;
            }
            const nodesmooth* far = node(p == centre ? q : p);
            if (!far) {
                status = 1;
                continue;
            }
            status = 0;
            // The node across the side gains a triangle too, so its count is limited unless the
            // centre has only one. Among the candidates the lowest sum of end counts wins, and the
            // first one wins a tie.
            if (far->getElementCount() <= v + 2 || v == 1) {
                const int score = v1 + v2;
                if (score > 0 && score < 1000 && (best == 0 || score < best)) {
                    best = score;
                    bestA = before;
                    bestB = after;
                }
            }
        }
        s1 = bestA;
        s2 = bestB;
        return status;
    } catch (qor_TeGeneralErrorType code) {
        // An integer error becomes a nonzero status without a side, so the valency pass skips this
        // node and goes on.
        s1 = s2 = 0;
        return static_cast<int>(code);
    }
}

// Tests the edges from the centre to its ring nodes, since swapping one takes a triangle away from
// the centre. The choice is the edge whose two apexes, which each gain a triangle, have the lowest
// total count.
int triaedgeswaptool::findSwapAtHighValenceNode(int centre, const int* ring, int ringCount, int& s1, int& s2)
{
    s1 = 0;
    s2 = 0;
    const int v = valence(centre);
    if (v < 7)
        return 0;
    int status = 0;
    int best = 0, bestNode = 0;
    for (int i = 0; i < ringCount; ++i) {
        const int r = ring[i];
        const nodesmooth* record = node(r);
        if (!record)
            return 1;
        // The ring node would lose a triangle as well, so a free one with five or fewer is passed
        // over. Fixed ones are not held to this.
        if (!record->isFixed() && record->getElementCount() <= 5) {
            status = 0;
            continue;
        }
        int p = 0, q = 0;
        if (checkSwap(centre, r, p, q, 1) != 0) {
            status = 1;
            continue;
        }
        const nodesmooth* np = node(p);
        const nodesmooth* nq = node(q);
        if (!np || !nq) {
            status = 1;
            continue;
        }
        status = 0;
        const int L = np->getElementCount(), K = np->isFixed();
        const int M = nq->getElementCount(), J = nq->isFixed();
        // Two fixed apexes rule the edge out, and a single fixed one must have fewer than three
        // elements. Both must also be at least two below the centre: with v = 7 each may have up
        // to 5, and counts 4 and 5 (score 9) beat 5 and 5 (score 10).
        const bool candidate = (K != 1 || (J != 1 && L < 3)) && (J != 1 || M < 3) && L <= v - 2 && M <= v - 2;
        if (candidate) {
            const int score = L + M;
            if (score > 0 && score < 1000 && (best == 0 || score < best)) {
                best = score;
                bestNode = r;
            }
        }
    }
    if (bestNode != 0) {
        s1 = centre;
        s2 = bestNode;
    }
    return status;
}

// Treats the low nodes first, then the high ones, with at most one swap per listed node. A refused
// swap does not stop the pass.
int triaedgeswaptool::minimizeValencyGradient()
{
    if (!nodeMap || !elementMap || !edgeMap)
        return 0;
    classifyNodesByValence();
    for (int i = 0; i < lowValenceCount; ++i) {
        const int centre = lowValenceNodes[i];
        // Counts are read afresh because earlier swaps may have changed them since the lists were
        // made.
        if (valence(centre) >= 6)
            continue;
        int s1 = 0, s2 = 0;
        if (findSwapAtLowValenceNode(centre, s1, s2) == 0 && s1 != 0 && s2 != 0)
            swapEdge(s1, s2);
    }
    for (int i = 0; i < highValenceCount; ++i) {
        const int centre = highValenceNodes[i];
        const int v = valence(centre);
        if (v <= 6)
            continue;
        // The ring has its own block because collectNodeRing reads element ids from scratch while
        // it writes the ring. At most 2 * v slots are filled.
        ensureSlots(ringScratch, ringSlots, 3 * v);
        int ringCount = 0;
        if (collectNodeRing(centre, ringScratch, ringCount) != 0 || ringCount < 1)
            continue;
        int s1 = 0, s2 = 0;
        if (findSwapAtHighValenceNode(centre, ringScratch, ringCount, s1, s2) == 0 && s1 != 0 && s2 != 0)
            swapEdge(s1, s2);
    }
    return 0;
}

// ---- triaedgeswaptool: stretch pass ----------------------------------------

int triaedgeswaptool::updateNodePositions3D()
{
    if (!face || !nodeIndex)
        return 1;
    if (!nodeIds)
        return 0;
    for (int i = 0; i < nodeIdCount; ++i) {
        const int id = nodeIds[i];
        nodesmooth* record = node(id);
        if (!record)
            return 1;
        double uv[3];
        record->getPosition(uv);
        double point[3];
        const INode* meshNode = nullptr;
        if (record->isFixed()) {
            // The generator's index counts from one lower than the smoothing ids: node 12 is
            // looked up as 11.
            const auto found = nodeIndex->find(id - 1);
            if (found != nodeIndex->end() && found->second) {
                meshNode = found->second;
                if (const INode* master = meshNode->queryMasterNode())
                    meshNode = master;
            }
        }
        // A fixed node found in the index takes its mesh coordinates, or those of its master node
        // if it has one. All others are evaluated on the face from their 2D position.
        if (meshNode)
            meshNode->queryCoordinates(point);
        else if (CUtilMeshFace::mapPointFrom2D(face, uv[0], uv[1], point) != 0)
            return 1;
        record->setSurfacePoint(point);
    }
    return 0;
}

// Returns the first acceptable side opposite the centre, not the best one. A triangle qualifies
// when its quality is below t or, with m above 0, when its aspect ratio exceeds m.
int triaedgeswaptool::findStretchSwap(int centre, double t, double m, int& s1, int& s2)
{
    s1 = 0;
    s2 = 0;
    try {
        int count = 0;
        const int* elements = elementIdsOf(centre, count);
        if (!elements)
            return 1;
        int status = 0;
        for (int e = 0; e < count; ++e) {
            const auto found = elementMap->find(elements[e]);
            if (found == elementMap->end()) {
                status = 1;
                continue;
            }
            const ElementRecord& element = found->second;
            // An element that cannot be measured keeps these values; with t = 0.3 and m = 0 it is
            // passed over.
            double quality = 1.0;
            double aspect = 1.0;
            double points[3][3];
            if (element.count == 3 && cornerPoints(element.nodes, 3, points)) {
                quality = mutTriangleRadiusQuality3D(points[0], points[1], points[2], nullptr);
                if (m > 0.0)
                    aspect = triangleAspectRatio(&points[0][0]);
            }
            if (!(quality < t || (m > 0.0 && aspect > m))) {
                status = 0;
                continue;
            }
            int before = 0, after = 0;
            int p = 0, q = 0;
            if (!sideOpposite(element, centre, before, after) || checkSwap(before, after, p, q, 3) != 0) {
                status = 1;
                continue;
            }
            if (p == centre || q == centre) {
                s1 = before;
                s2 = after;
            }
            return 0;
        }
        return status;
    } catch (qor_TeGeneralErrorType code) {
        s1 = s2 = 0;
        return static_cast<int>(code);
    }
}

int triaedgeswaptool::improveStretch(double radiusTolerance)
{
    const double aspectLimit = qorRunState::isAspectRatioCheckOn() ? qorRunState::getMaxAspectRatio() : 0.0;
    if (!nodeIds || !nodeMap || !elementMap || !edgeMap)
        return 0;
    int k = 0;
    // Replaces the ids in the tool's own copy with the keys of the node map, so this pass visits
    // nodes in map order. The caller's array is not touched.
    for (auto it = nodeMap->begin(); it != nodeMap->end() && k < nodeIdCount; ++it)
        nodeIds[k++] = it->first;
    // Must precede the search, because type 3 checks read the surface points stored here. If a
    // point cannot be computed, the pass ends without a swap and still reports 0.
    if (updateNodePositions3D() != 0)
        return 0;
    for (int i = 0; i < nodeIdCount; ++i) {
        const int centre = nodeIds[i];
        const nodesmooth* record = node(centre);
        if (!record)
            continue;
        // Swaps of equal quality may cycle: a node gets at most as many
        // swaps as it had elements when its turn came.
        const int limit = record->getElementCount();
        // Each round searches again from the start, because a swap changes the centre's element
        // list. The limit is taken once: a centre with 5 elements gets at most 5 swaps, although
        // each one adds a triangle to it.
        for (int swaps = 0; swaps < limit; ++swaps) {
            int s1 = 0, s2 = 0;
            if (findStretchSwap(centre, radiusTolerance, aspectLimit, s1, s2) != 0 || s1 == 0 || s2 == 0)
                break;
            if (swapEdge(s1, s2) != 0)
                break;
        }
    }
    return 0;
}

// ---- triaedgeswaptool: untangling ------------------------------------------

int triaedgeswaptool::findUntanglingSwap(const ElementRecord& element, int& s1, int& s2)
{
    // Tries all three sides, and a later acceptable one replaces an earlier one. Both new
    // triangles must have positive area.
    s1 = 0;
    s2 = 0;
    for (int i = 0; i < 3; ++i) {
        const int a = element.nodes[i];
        const int b = element.nodes[(i + 1) % 3];
        int p = 0, q = 0;
        double areas[2] = {0.0, 0.0};
        if (checkSwap(a, b, p, q, 4, areas) == 0 && p != 0 && q != 0 && areas[0] > 0.0 && areas[1] > 0.0) {
            s1 = a;
            s2 = b;
        }
    }
    return s1 != 0 ? 0 : 1;
}

// Walks the ids from 1 to the number of elements, so it relies on gapless numbering; a missing id
// sets the status to 1 and the walk goes on. With fixedOnly, triangles without a fixed node are
// left alone.
int triaedgeswaptool::untangleTriangles(bool fixedOnly)
{
    if (!nodeMap || !elementMap || !edgeMap)
        return 1;
    int status = 0;
    const int elementCount = static_cast<int>(elementMap->size());
    for (int id = 1; id <= elementCount; ++id) {
        const auto found = elementMap->find(id);
        if (found == elementMap->end()) {
            status = 1;
            continue;
        }
        const ElementRecord& element = found->second;
        if (element.count != 3)
            continue;
        double points[3][3];
        if (!cornerPoints(element.nodes, 2, points)) {
            status = 1;
            continue;
        }
        bool hasFixed = false;
        // node() cannot return null here, because cornerPoints has just found all three records.
        for (int i = 0; i < 3; ++i)
            hasFixed = hasFixed || node(element.nodes[i])->isFixed() != 0;
        if (fixedOnly && !hasFixed)
            continue;
        // Only triangles with an area at or below the tolerance, so flat or inverted ones, go on
        // to the swap search.
        if (signedPolygonArea2D(3, &points[0][0], &points[0][1], 3) > kSwapTolerance) {
            status = 0;
            continue;
        }
        int s1 = 0, s2 = 0;
        status = findUntanglingSwap(element, s1, s2);
        if (status == 0) {
            // A refused swap ends the walk with its code, whereas a triangle without a usable side
            // only sets the status. The swap rewrites the record that element refers to, so its
            // old nodes are gone afterwards.
            const int swapped = swapEdge(s1, s2);
            if (swapped != 0)
                return swapped;
        }
    }
    return status;
}
