/*
 * Turns the stored shape records of bead, annular and circular faces into split vertex pairs, and
 * later gives the resulting blocks their corners and interval counts. The pairs come first: both
 * ends become partners and one end of each goes on the face's split list. Corner setting relies on
 * them, because it walks a block's loop looking for partner vertices or, for circular blocks, for
 * vertices marked as corners. Interval counts are worked out from lengths, element size and
 * minimum size, and then handed to the split edges and loops. Functions that catch exceptions
 * first let those picked out by the rethrow helper pass.
 */
#include "qorMultiblockShapes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "CMeshVirtualVertex.h"
#include "IMeshGeometry.h"
#include "INode.h"
#include "qorLoopTraversal.h"
#include "qorMeshFaceAdjacency.h"
#include "qorOptionCache.h"
#include "qorRunState.h"
#include "qorSplitVertexPairs.h"
#include "qorVertexHelpers.h"
#include "qor_error.h"

namespace {

// The single-precision machine epsilon. Sizes below it are treated as not set.
constexpr double kGeomZero = 1.1920928955078125e-7;

// Starts from 0, so a query that writes nothing looks like a missing size to the callers.
double elementSizeOf(IMeshFace* face)
{
    double size = 0.0;
    face->queryElementSize(&size);
    return size;
}

// Asks for the count, sizes the buffer, then cuts it to the number really delivered. The clamp
// keeps a negative or too large answer from resizing wrongly. Entries may still be null.
std::vector<IMeshEdge*> splitEdgesOf(IMeshFace* face)
{
    const int n = face->queryNumVirtualEdges();
    std::vector<IMeshEdge*> edges(static_cast<size_t>(std::max(n, 0)), nullptr);
    if (n > 0)
        edges.resize(static_cast<size_t>(std::clamp(face->getVirtualEdges(edges.data()), 0, n)));
    return edges;
}

std::vector<IMeshLoop*> loopsOf(IMeshFace* face)
{
    const int n = face->queryNumLoops();
    std::vector<IMeshLoop*> loops(static_cast<size_t>(std::max(n, 0)), nullptr);
    if (n > 0)
        loops.resize(static_cast<size_t>(std::clamp(face->getLoops(loops.data()), 0, n)));
    return loops;
}

// Rounded to the nearest whole number, a fraction of exactly 0.5 going down.
int roundHalfDown(double value)
{
    // 2.5 gives 2 and 2.6 gives 3.
    const double whole = std::floor(value);
    return static_cast<int>(value - whole > 0.5 ? whole + 1.0 : whole);
}

// An even count across a bead: at most 1 gives 2; an odd count goes up when
// the minimum element length allows the finer division, else down.
int evenCount(int v, double minLength, double length)
{
    if (v <= 1)
        return 2;
    if (v % 2 == 0)
        return v;
    // With a count of 5 over length 60, a minimum of 8 allows 6 because 60 / 6 is 10, while a
    // minimum of 11 gives 4. An odd count is at least 3 here, so the lower choice never falls
    // below 2.
    return (minLength < kGeomZero || minLength < length / (v + 1)) ? v + 1 : v - 1;
}

// length / size rounded half up, 0 becoming 1.
int countAtSize(double length, double size)
{
    // Length 25 at size 10 gives 3. Length 4 gives 0, which is raised to 1. The size must be
    // positive, which the callers test.
    const int k = static_cast<int>(std::floor(length / size + 0.5));
    return k == 0 ? 1 : k;
}

}  // namespace

// Takes the larger of a count from the element size and, for fillets, one from the loop, then
// lowers it if the elements would be too short. Example: length 50 at size 10 without a minimum
// gives 5, made even as 6; a minimum of 9 gives 4 instead, since 50 / 6 is below 9.
int computeBeadCrossIntervals(IMeshFace* face, double length)
{
    if (face == nullptr)
        return 1;
    const double size = elementSizeOf(face);
    if (size < kGeomZero)
        return 1;
    const double minLength = face->queryMinElementSize();
    // The whole count of element sizes in the length, rounded half up.  The
    // length is not cut to a whole number of model units first: below unit
    // size that would leave no length to count.
    double ratio = length / size;
    // Written as a negation so that NaN also becomes 0. The cap below keeps the conversion to int
    // in range.
    if (!(ratio >= 0.0))
        ratio = 0.0;
    ratio = std::min(ratio, 1e9);
    const int q = static_cast<int>(std::trunc(ratio));
    int e = ratio - q >= 0.5 ? q + 1 : q;
    e = evenCount(e, minLength, length);

    int k = 0;
    if (face->isFillet()) {
        k = face->queryLoopElementCount() / 4;
        // Without exactly two virtual edges the fillet's quarter count is returned as it is. It is
        // not made even or checked against the minimum size, and it can be 0.
        if (face->queryNumVirtualEdges() != 2)
            return k;
        // A loop with fewer than 4 elements gives no usable quarter, so the count comes from the
        // loop's element size, then the face's, and at last is 2.
        if (k < 1) {
            const double hostSize = face->queryLoopElementSize();
            const double again = elementSizeOf(face);
            if (hostSize > 0.0)
                k = countAtSize(length, hostSize);
            else if (again > 0.0)
                k = countAtSize(length, again);
            else
                k = 2;
        }
        k = evenCount(k, minLength, length);
    }
    int n = std::max(k, e);
    if (minLength <= kGeomZero)
        return n;
    // Keeps a margin of 20 percent over the minimum. Length 60 with 8 intervals and a minimum of 9
    // gives elements of 7.5, under 10.8, so the count drops to 5. The result is not made even
    // again.
    const double widened = 1.2 * minLength;
    if (widened > length / n)
        n = static_cast<int>(std::trunc(std::min(length / widened, 1e9)));
    return std::max(n, 1);
}

// Both split edges get the same count, so the two sides match. The count comes from the longer
// edge, while the shorter one decides below whether a second interval fits.
int setBeadCrossIntervals(IMeshFace* face)
{
    if (face == nullptr || !face->isBead())
        return 0;
    const std::vector<IMeshEdge*> edges = splitEdgesOf(face);
    if (edges.size() != 2 || edges[0] == nullptr || edges[1] == nullptr)
        return 0;
    const double minLength = face->queryMinElementSize();
    const double a = edges[0]->queryLength();
    const double b = edges[1]->queryLength();
    const double shorter = std::min(a, b);
    int n = computeBeadCrossIntervals(face, std::max(a, b));
    // The fillet branch can answer 0, and an edge needs at least one interval.
    if (n < 1)
        n += 1;
    if (n == 1 && minLength < 0.5 * shorter)
        n = 2;
    // The count is passed by pointer, so each edge gets its own copy and cannot change what the
    // next one receives.
    for (IMeshEdge* edge : edges) {
        int count = n;
        edge->raiseIntervals(&count);
    }
    return 0;
}

// The loop with fewer elements sets the number of pairs. Loops of 100 and 40 at size 10 give 10
// and 4, so 4 pairs under a limit of 8. A minimum size of 15 lowers the counts to 6 and 2, so 2
// pairs. Without a size or exactly two loops the limit itself is returned.
int computeAnnularPairCount(IMeshFace* face, int maxPairs)
{
    if (face == nullptr)
        return maxPairs;
    const double size = elementSizeOf(face);
    const std::vector<IMeshLoop*> loops = loopsOf(face);
    if (size < kGeomZero || loops.size() != 2 || loops[0] == nullptr || loops[1] == nullptr)
        return maxPairs;
    const double minLength = face->queryMinElementSize();
    int counts[2];
    for (int i = 0; i < 2; ++i) {
        const double length = loops[static_cast<size_t>(i)]->queryLength();
        counts[i] = roundHalfDown(length / size);
        if (minLength > kGeomZero)
            counts[i] = std::min(counts[i], static_cast<int>(std::trunc(length / minLength)));
    }
    if (counts[0] <= 0)
        return maxPairs;
    const int u = (counts[1] > 0 && counts[1] <= counts[0]) ? counts[1] : counts[0];
    return std::min(u, maxPairs);
}

namespace {

// The split pairs of a stored annular or circular record become mutual
// split partners; the first end of each joins the split-vertex list.  The
// ends of circular pairs are block corners.
int applyStoredSplitPairs(IMeshFace* face, bool circular)
{
    try {
        if (face == nullptr || !(circular ? face->isCircular() : face->isAnnular()))
            return 1;
        // The first call passes null buffers to learn the number of points; the second fills
        // arrays of that size. An odd count is refused because the points are read in twos.
        const int n = circular ? face->getCircularData(nullptr, nullptr, nullptr)
                               : face->getAnnularData(nullptr, nullptr, nullptr);
        if (n <= 0 || n % 2 != 0)
            return 1;
        std::vector<double> xyz(static_cast<size_t>(3 * n), 0.0);
        std::vector<void*> nodes(static_cast<size_t>(n), nullptr), geometries(static_cast<size_t>(n), nullptr);
        if (circular)
            face->getCircularData(xyz.data(), nodes.data(), geometries.data());
        else
            face->getAnnularData(xyz.data(), nodes.data(), geometries.data());
        std::vector<IMeshVertex*> firsts;
        // Points 2j and 2j + 1 form pair j: six points give the pairs 0-1, 2-3 and 4-5.
        for (int j = 0; 2 * j + 1 < n; ++j) {
            INode* a = static_cast<INode*>(nodes[static_cast<size_t>(2 * j)]);
            INode* b = static_cast<INode*>(nodes[static_cast<size_t>(2 * j + 1)]);
            if (a == nullptr || b == nullptr)
                continue;
            IMeshVertex* va = createSplitVertexAtNode(a, 0.0);
            IMeshVertex* vb = va != nullptr ? createSplitVertexAtNode(b, 0.0) : nullptr;
            // Marked before the pair can be skipped below, so vertices whose connecting edge
            // already exists still count as corners. A null vertex is harmless because the marking
            // goes through a dynamic cast.
            if (circular) {
                markBlockCornerVertex(va);
                markBlockCornerVertex(vb);
            }
            if (va == nullptr || vb == nullptr || va == vb || isEdgeOnFace(va, vb))
                continue;
            // Partnership is stored on both ends, but just the first end joins the split list, so
            // a pair is listed once.
            va->addPartnerVertex(vb);
            vb->addPartnerVertex(va);
            firsts.push_back(va);
        }
        // A record that yields no new pair is reported as 1, the same as a missing record.
        if (firsts.empty())
            return 1;
        face->addSplitEdges(static_cast<int>(firsts.size()), firsts.data());
        return 0;
    } catch (...) {
        qorRethrowIfNotBuilt();
        return 1;
    }
}

}  // namespace

// Copies the bits of the pointer and does not convert its value, so the double means nothing as a
// number and must not be calculated with. It has to go back through the reverse function below to
// be used.
double beadRecordValueOf(const void* pointer)
{
    static_assert(sizeof(void*) <= sizeof(double), "a pointer fits an 8-byte record value");
    double value = 0.0;
    std::memcpy(&value, &pointer, sizeof pointer);
    return value;
}

void* pointerOfBeadRecordValue(double value)
{
    void* pointer = nullptr;
    std::memcpy(&pointer, &value, sizeof pointer);
    return pointer;
}

namespace {

// b is among a's split partners or a among b's.
bool arePartners(IMeshVertex* a, IMeshVertex* b)
{
    // Looks from both sides because partnership may be recorded on one end alone. Both vertices
    // must be non-null.
    for (int pass = 0; pass < 2; ++pass) {
        IMeshVertex* from = pass == 0 ? a : b;
        IMeshVertex* to = pass == 0 ? b : a;
        const int n = from->queryNumPartnerVertices();
        if (n <= 0)
            continue;
        std::vector<IMeshVertex*> partners(static_cast<size_t>(n), nullptr);
        partners.resize(static_cast<size_t>(std::clamp(from->getPartnerVertices(partners.data()), 0, n)));
        if (std::find(partners.begin(), partners.end(), to) != partners.end())
            return true;
    }
    return false;
}

// The end vertex of a bead pair at the node: the mesh vertex the node
// stands on; on an edge without a frozen mesh, an end of the edge within
// the snap distance, else a new virtual vertex over a kind-5 soft point.
IMeshVertex* beadEndVertex(IMeshFace* face, INode* node)
{
    // A node that already stands on a vertex needs no new one. A node on anything but an edge, or
    // on a frozen edge, gives null, and the caller then drops the pair.
    IMeshGeometry* geometry = node->queryGeometry();
    if (auto* vertex = dynamic_cast<IMeshVertex*>(geometry))
        return vertex;
    auto* edge = dynamic_cast<IMeshEdge*>(geometry);
    if (edge == nullptr || edge->isFrozen())
        return nullptr;
    // Snap distance: 1.02 times the target minimum element length for quad
    // meshing, else the run's face size, else the edge's element size.
    double snap = qorOptionCache::getTargetMELForQuadMeshing();
    // The negated comparison makes NaN count as missing too. The factor of 1.02 applies whichever
    // source supplies the distance: a size of 5 snaps within 5.1.
    if (!(snap >= kGeomZero))
        snap = qorRunState::getFaceTargetSize();
    if (!(snap >= kGeomZero))
        snap = edge->queryElementSize();
    // Reusing a close end vertex avoids a tiny sliver of edge between it and a new split vertex.
    if (snap >= kGeomZero && std::isfinite(snap))
        if (IMeshVertex* near = findEdgeEndVertexNearPoint(face, edge, nullptr, node, 1.02 * snap))
            return near;
    return createSplitVertexAtNode(node, 0.0);
}

}  // namespace

int applyBeadFaceSplitPairs(IMeshFace* face)
{
    try {
        if (face == nullptr || !face->isBead())
            return 1;
        double points[12] = {0.0};
        double nodes[4] = {0.0, 0.0, 0.0, 0.0}, geometries[4] = {0.0, 0.0, 0.0, 0.0};
        // The fixed buffers hold exactly four points of three coordinates, with a node and a
        // geometry value for each. Any other count is refused.
        if (face->getBeadData(points, nodes, geometries) != 4)
            return 1;
        std::vector<IMeshVertex*> firsts;
        for (int j = 0; j < 2; ++j) {
            auto* a = static_cast<INode*>(pointerOfBeadRecordValue(nodes[2 * j]));
            auto* b = static_cast<INode*>(pointerOfBeadRecordValue(nodes[2 * j + 1]));
            if (a == nullptr || b == nullptr)
                continue;
            IMeshVertex* va = beadEndVertex(face, a);
            IMeshVertex* vb = va != nullptr ? beadEndVertex(face, b) : nullptr;
            // Snapping can bring both ends to the same vertex, which makes no pair. Pairs that are
            // already partners are skipped too, so if both were linked before, the function
            // answers 1.
            if (va == nullptr || vb == nullptr || va == vb || arePartners(va, vb))
                continue;
            va->addPartnerVertex(vb);
            vb->addPartnerVertex(va);
            firsts.push_back(va);
        }
        if (firsts.empty())
            return 1;
        face->addSplitEdges(static_cast<int>(firsts.size()), firsts.data());
        return 0;
    } catch (...) {
        qorRethrowIfNotBuilt();
        return 1;
    }
}

// Only virtual vertices can carry the mark. For an ordinary vertex or null nothing happens, and
// the query below then answers false.
void markBlockCornerVertex(IMeshVertex* vertex)
{
    if (auto* split = dynamic_cast<CMeshVirtualVertex*>(vertex))
        split->markBlockCorner();
}

bool isBlockCornerVertex(IMeshVertex* vertex)
{
    auto* split = dynamic_cast<CMeshVirtualVertex*>(vertex);
    return split != nullptr && split->isBlockCorner();
}

int applyAnnularFaceSplitPairs(IMeshFace* face)
{
    return applyStoredSplitPairs(face, false);
}

int applyCircularFaceSplitPairs(IMeshFace* face)
{
    return applyStoredSplitPairs(face, true);
}

namespace {


// The start vertices of the block's first loop pieces in loop order, when
// the loop holds exactly the given number of virtual edges.
bool blockLoopVertices(IMeshFace* block, int virtualEdges, std::vector<IMeshVertex*>& starts)
{
    // Cleared first, so a false answer leaves an empty list and no vertices from an earlier block.
    starts.clear();
    const std::vector<IMeshLoop*> loops = loopsOf(block);
    if (loops.empty() || loops[0] == nullptr)
        return false;
    const int k = countLoopSubEdges(loops[0]);
    if (k <= 0)
        return false;
    std::vector<IMeshEdge*> pieces(static_cast<size_t>(k), nullptr);
    pieces.resize(static_cast<size_t>(std::clamp(getLoopSubEdges(loops[0], pieces.data()), 0, k)));
    // Counting the virtual edges tells the kinds of block apart: circular blocks are asked for
    // with one, and annular and bead blocks with two.
    if (std::count_if(pieces.begin(), pieces.end(), [](IMeshEdge* e) { return e != nullptr && e->isVirtual(); }) !=
        virtualEdges)
        return false;
    // The buffer has one slot more than there are pieces, but no more than one start vertex per
    // piece is kept.
    starts.assign(pieces.size() + 1, nullptr);
    starts.resize(static_cast<size_t>(
        std::clamp(getLoopSubEdgeStartVertices(loops[0], starts.data()), 0, static_cast<int>(pieces.size()))));
    return true;
}

}  // namespace

// Collects the first four distinct marked vertices in loop order. With fewer than four the block
// keeps its present corners, and the answer is still 0.
int setCircularBlockCorners(IMeshFace* block)
{
    try {
        if (block == nullptr || !block->isVirtual())
            return 0;
        IMeshFace* base = block->queryBaseFace();
        std::vector<IMeshVertex*> starts;
        if (base == nullptr || !base->isCircular() || !blockLoopVertices(block, 1, starts))
            return 0;
        std::vector<IMeshVertex*> corners;
        for (IMeshVertex* v : starts)
            if (corners.size() < 4 && isBlockCornerVertex(v) && std::find(corners.begin(), corners.end(), v) == corners.end())
                corners.push_back(v);
        if (corners.size() == 4)
            block->setCornersC(4, corners.data());
        return 0;
    } catch (...) {
        qorRethrowIfNotBuilt();
        return 0;
    }
}

namespace {

// The split-partner pairs met in turn along the block's loop (two virtual
// edges in it), at most two: four corners, or fewer.
std::vector<IMeshVertex*> partnerPairCorners(IMeshFace* block)
{
    std::vector<IMeshVertex*> starts, corners;
    if (!blockLoopVertices(block, 2, starts))
        return corners;
    const size_t n = starts.size();
    // The index wraps, so a pair made of the last and first vertex is found as well. With six
    // vertices and partners 1-2 and 4-5 the corners are 1, 2, 4, 5, in loop order.
    for (size_t i = 0; i < n && corners.size() < 4; ++i) {
        IMeshVertex* v = starts[i];
        IMeshVertex* w = starts[(i + 1) % n];
        if (v != nullptr && w != nullptr && v != w && arePartners(v, w)) {
            corners.push_back(v);
            corners.push_back(w);
            // Without this extra step the second vertex of a pair could be taken again as the
            // first of the next.
            ++i;  // w is taken
        }
    }
    return corners;
}

}  // namespace

// Expects the pairs to have been applied to the base face before, since corners are recognised by
// partnership. Fewer than two pairs leave the block unchanged with answer 0.
int setAnnularBlockCorners(IMeshFace* block)
{
    try {
        if (block == nullptr || !block->isVirtual())
            return 0;
        IMeshFace* base = block->queryBaseFace();
        if (base == nullptr || !base->isAnnular())
            return 0;
        std::vector<IMeshVertex*> corners = partnerPairCorners(block);
        if (corners.size() == 4)
            block->setCornersB(4, corners.data());
        return 0;
    } catch (...) {
        qorRethrowIfNotBuilt();
        return 1;
    }
}

// The middle block is recognised as the first one whose first loop holds exactly two virtual
// edges. Null when no block does.
IMeshFace* findBeadMiddleBlock(IMeshFace* face)
{
    try {
        if (face == nullptr)
            return nullptr;
        const int n = face->queryNumVirtualFaces();
        std::vector<IMeshFace*> blocks(static_cast<size_t>(std::max(n, 0)), nullptr);
        if (n > 0)
            blocks.resize(static_cast<size_t>(std::clamp(face->getVirtualFaces(blocks.data()), 0, n)));
        std::vector<IMeshVertex*> starts;
        for (IMeshFace* block : blocks)
            if (block != nullptr && blockLoopVertices(block, 2, starts))
                return block;
        return nullptr;
    } catch (...) {
        qorRethrowIfNotBuilt();
        return nullptr;
    }
}

// Here the block itself must answer as a bead, whereas the annular and circular versions ask its
// base face.
int setBeadMiddleBlockCorners(IMeshFace* block)
{
    try {
        if (block == nullptr || !block->isVirtual() || !block->isBead())
            return 0;
        std::vector<IMeshVertex*> corners = partnerPairCorners(block);
        if (corners.size() == 4)
            block->setCornersA(4, corners.data());
        return 0;
    } catch (...) {
        qorRethrowIfNotBuilt();
        return 1;
    }
}

int setCircularBlockIntervals(int faceCount, IMeshFace** faces)
{
    try {
        int result = 0;
        for (int f = 0; f < faceCount && faces != nullptr; ++f) {
            IMeshFace* face = faces[f];
            if (face == nullptr || !face->isCircular() || !face->isBlockDecomposed())
                continue;
            std::vector<IMeshFace*> around(static_cast<size_t>(std::max(countAdjacentFaces(face), 0)), nullptr);
            if (!around.empty())
                around.resize(static_cast<size_t>(std::clamp(queryAdjacentFaces(face, around.data()), 0,
                                                             static_cast<int>(around.size()))));
            // A disc with an annular face next to it is left out, and so is one with a frozen
            // edge, whose division can no longer change.
            if (std::any_of(around.begin(), around.end(), [](IMeshFace* a) { return a != nullptr && a->isAnnular(); }))
                continue;
            std::vector<IMeshEdge*> edges;
            face->getEdgeVector(edges);
            if (std::any_of(edges.begin(), edges.end(), [](IMeshEdge* e) { return e != nullptr && e->isFrozen(); }))
                continue;
            const std::vector<IMeshEdge*> splits = splitEdgesOf(face);
            const int n = face->queryNumVirtualFaces();
            std::vector<IMeshFace*> blocks(static_cast<size_t>(std::max(n, 0)), nullptr);
            if (n > 0)
                blocks.resize(static_cast<size_t>(std::clamp(face->getVirtualFaces(blocks.data()), 0, n)));
            for (IMeshFace* block : blocks) {
                if (block == nullptr || !block->isCircularBlock() || splits.size() != 1 || splits[0] == nullptr)
                    continue;
                const std::vector<IMeshLoop*> loops = loopsOf(block);
                if (loops.size() != 1 || loops[0] == nullptr)
                    continue;
                const int t = loops[0]->queryNumIntervals();
                const int g = splits[0]->queryIntervals();
                // Goes on when the loop has no intervals yet or the split edge already has some. A
                // loop with intervals beside a split edge without any is left as it is.
                if (!(t < 1 || g != 0))
                    continue;
                int side = 0, m = 0, v = 0;
                result = computeHalfDiscIntervals(block, &side, &m, &v);
                // No counts (an element size too small for the rule): the
                // block keeps what its edges are given, rather than one
                // interval per edge.
                if (result == 1 || m < 1 || v < 1)
                    continue;
                // The diameter takes the middle count plus one interval at each end. With m 4, v 3
                // and side 1 that is 6, and the loop total is 6 + 6 + 4 = 16. The total is formed
                // after the call, because the count is passed by pointer and the call may change
                // it.
                int across = m + 2 * side;
                splits[0]->raiseIntervals(&across);
                int total = across + 2 * v + m;
                loops[0]->distributeIntervals(0, 0, &total);
            }
        }
        return result;
    } catch (int code) {
        return code;
    } catch (...) {
        qorRethrowIfNotBuilt();
        return 1;
    }
}

// The outputs are zeroed first, so an answer of 0 with zero counts means that the rule did not
// apply. Callers must test the counts as well as the answer.
int computeHalfDiscIntervals(IMeshFace* block, int* sideFlag, int* diameterCount, int* arcCount)
{
    *sideFlag = *diameterCount = *arcCount = 0;
    if (block == nullptr || !block->isCircularBlock())
        return 1;
    const double size = elementSizeOf(block);
    if (size < 3.0)
        return 0;
    const std::vector<IMeshLoop*> loops = loopsOf(block);
    if (loops.size() != 1 || loops[0] == nullptr)
        return 0;
    // The block's loop consists of the diameter and the arc, so taking the diameter off the
    // perimeter leaves the arc length.
    const double perimeter = loops[0]->queryLength();
    IMeshFace* base = block->queryBaseFace();
    if (base == nullptr)
        return 0;
    const std::vector<IMeshEdge*> splits = splitEdgesOf(base);
    if (splits.size() != 1 || splits[0] == nullptr)
        return 0;
    const double diameter = splits[0]->queryLength();
    const double arcs = perimeter - diameter;
    // The diameter is divided into m + 2 intervals and the arc into 2v + m. With diameter 100, arc
    // 157 and size 10, m is 8 and v is 4, which gives 10 and 16 intervals. Both counts are kept at
    // 1 or more.
    int m = std::max(static_cast<int>(std::floor(diameter / size - 2.0 + 0.5)), 1);
    int v = std::max(static_cast<int>(std::floor((arcs / size - m) * 0.5 + 0.5)), 1);
    const double minLength = block->queryMinElementSize();
    const bool withMin = minLength > kGeomZero;
    // If either division makes elements shorter than the minimum, both counts are worked out again
    // at 1.2 times the minimum, rounding down. With the same lengths and a minimum of 12, m
    // becomes 4 and v becomes 3. Counts under 1 mean the block is too small and give 1.
    if (withMin && (minLength > arcs / (2 * v + m) || minLength > diameter / (m + 2))) {
        const double widened = 1.2 * minLength;
        m = static_cast<int>(std::trunc(diameter / widened - 2.0));
        v = static_cast<int>(std::trunc((arcs / widened - m) * 0.5));
        if (m < 1 || v < 1)
            return 1;
    }
    // An odd m is raised to an even one, unless this would push the elements on both the arc and
    // the diameter below the minimum.
    if (m % 2 != 0 && !(withMin && arcs / (2 * v + m + 1) < minLength && diameter / (m + 3) < minLength))
        m += 1;
    *sideFlag = 1;
    *diameterCount = m;
    *arcCount = v;
    return 0;
}
