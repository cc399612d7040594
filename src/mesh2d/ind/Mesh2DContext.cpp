/*
 * Holds the working state of one planar meshing run and cuts boundary loops into triangles.
 * setupFace sets the defaults of a face, loadBoundaryNodes fills the node list and its id index,
 * and computeLoopAngles measures a loop and passes it to triangulateLoop, which removes sharp
 * corners or puts new nodes on their chords. New nodes go through nodeAccess and new elements
 * through storeElement. Elements name nodes by id, and nodeIndex turns an id into a list position,
 * so the list and the index have to be kept in step. The counters lastNodeId and lastElementId
 * supply the next ids.
 */
#include "Mesh2DContext.h"

#include <cmath>
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "PlanarDebugDisplay.h"
#include "PlanarLoopHelpers.h"
#include "PlanarLoopTools.h"
#include "SplitLineSizing.h"
#include "SM_alloc.h"
#include "mutAngles.h"
#include "mutCountDistribution.h"
#include "sizeGeometryRoutines.h"
#include "qorOptionCache.h"
#include "qorProgressMonitor.h"
#include "qorRunState.h"
#include "qor_error.h"

namespace {

constexpr int kElementStoreTimer = 22;
constexpr int kBoundaryTag = 7;
constexpr double kSplitAngle = 179.0;
constexpr double kTinyProduct = 2.220446049250313e-16;  // 2^-52
constexpr double kSnap = 1e-6;

// Times the element stores of one call under the progress monitor.
class ElementStoreTimer {
public:
    ElementStoreTimer() : m_monitor(qorProgressMonitor::getInstance())
    {
        if (m_monitor != nullptr)
            m_monitor->startTimer(kElementStoreTimer);
    }
    // Runs on every way out of the scope, so a store that throws still stops the timer.
    ~ElementStoreTimer()
    {
        if (m_monitor != nullptr)
            m_monitor->stopTimer(kElementStoreTimer);
    }
    // Not copyable: a copy would stop the same timer a second time.
    ElementStoreTimer(const ElementStoreTimer&) = delete;
    ElementStoreTimer& operator=(const ElementStoreTimer&) = delete;

private:
    qorProgressMonitor* m_monitor;
};

// The node of an indexed id, or null.  An index entry left over from before
// clearMesh may point past the node list; it counts as missing.
const Mesh2DNode* indexedNode(const Mesh2DContext& context, int id)
{
    const auto it = context.nodeIndex.find(id);
    if (it == context.nodeIndex.end() || it->second < 0 ||
        static_cast<std::size_t>(it->second) >= context.nodes.size())
        return nullptr;
    // The pointer goes into the node vector, so it holds only until the next node is appended.
    return &context.nodes[static_cast<std::size_t>(it->second)];
}

// Does not touch nodeIndex: the caller must enter the new position itself, or the id cannot be
// looked up.
void appendNode(Mesh2DContext& context, int id, int tag, double u, double v, double size)
{
    Mesh2DNode node;
    node.id = id;
    node.tag = tag;
    node.u = u;
    node.v = v;
    node.size = size;
    try {
        context.nodes.push_back(node);
    } catch (const std::bad_alloc&) {
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    }
}

// Removes rounding noise around the exact values: 1.0000004 and 0.9999996 both become 1.0, while
// 0.99999 stays as it is.
double snapUnit(double value)
{
    if (std::fabs(value - 1.0) <= kSnap)
        return 1.0;
    if (std::fabs(value + 1.0) <= kSnap)
        return -1.0;
    return value;
}

// Keeps a straight corner straight: a sine of -3e-9 becomes 0 and does not count as a reflex
// corner in computeLoopAngles.
double snapZero(double value) { return std::fabs(value) <= kSnap ? 0.0 : value; }

void releaseHardPoints(Mesh2DContext& context)
{
    SM_free(context.hardPointIds);
    SM_free(context.hardPointTags);
    SM_free(context.hardPointUV);
    context.hardPointIds = nullptr;
    context.hardPointTags = nullptr;
    context.hardPointUV = nullptr;
}

void releasePointData(Mesh2DContext& context)
{
    SM_free(context.pointIds);
    SM_free(context.pointTags);
    SM_free(context.pointUV);
    context.pointIds = nullptr;
    context.pointTags = nullptr;
    context.pointUV = nullptr;
    context.pointCount = 0;
}

// Stores the next element id's triangle without timing (the callers time).
int storeNextTriangle(Mesh2DContext& context, int n1, int n2, int n3)
{
    // The counters move before the store, so the first element after setupFace gets id 1.
    ++context.lastElementId;
    ++context.elementCount;
    const int id = context.lastElementId;
    const int type = 1;
    const int nodeIds[3] = {n1, n2, n3};
    return context.storeElement(0, &id, &type, nodeIds);
}

}  // namespace

Mesh2DContext* initMesh2DContext(Mesh2DContext* context)
{
    if (context == nullptr)
        return nullptr;
    *context = Mesh2DContext();
    return context;
}

void freeMesh2DContext(Mesh2DContext* context)
{
    if (context == nullptr)
        return;
    // Swapping with empty temporaries gives the memory back, where clear() would keep the vectors'
    // capacity. The context object itself is not deleted, and the hard point and point arrays are
    // released by clearMesh, not here.
    NodeIdIndex().swap(context->nodeIndex);
    std::vector<Mesh2DNode>().swap(context->nodes);
    std::vector<Mesh2DElement>().swap(context->elements);
}

// Resets switches, counters and borrowed pointers but leaves the node list, the elements and the
// index alone, as well as the weights and acceptance limits that setupFace writes.
void resetMesh2DContext(Mesh2DContext* context)
{
    if (context == nullptr)
        return;
    Mesh2DContext& c = *context;
    c.pointPlacementFlag = 0;
    c.surfaceFlag = 0;
    c.mapMeshFlag = 0;
    c.elementSize = 0.0;
    c.sizeMapOn = 0;
    c.allowTriangles = 0;
    c.freeMapAllowed = 0;
    c.paverFirst = 0;
    c.hexagonOption = 0;
    c.skipLoopTriangulation = 0;
    c.cutCornerCosine = 0.0;
    c.aspectRatioCheck = 0;
    c.quadResult = 0;
    c.quadPatchRequest = 0;
    c.freeMapActive = 0;
    c.workArrayFactor = 0;
    c.baseNodeId = 0;
    c.lastElementId = 0;
    c.lastNodeId = 0;
    c.elementCount = 0;
    std::memset(c.freeMapResult, 0, sizeof(c.freeMapResult));
    c.recursionCalls = 0;
    c.recursionDepth = 0;
    c.recursionLimit = 0;
    c.cornerCount = 0;
    c.sizeFunction = nullptr;
    c.nodeChainSwitch = 0;
    c.nodeChainCount = 0;
    c.freeMapExcluded = 0;
    c.hardPointCount = 0;
    // Not freed: clearMesh releases them first.
    c.hardPointIds = nullptr;
    c.hardPointTags = nullptr;
    c.hardPointUV = nullptr;
    c.triangleMap = nullptr;
    c.minElementSize = 0.0;
    c.nodeLineCount = 0;
    c.nodeLineOption = 0;
}

// Prepares the context for one face. The element shape, paverFirst and baseNodeId must already be
// set, as they are read here. A weight that is zero or negative asks for the default: 10 for
// angles, 2 for quad angles, 5 for sizes.
int Mesh2DContext::setupFace(int freeMapAllowedValue, double angleWeightValue, double quadAngleWeightValue,
                             double sizeWeightValue, int hexagonOptionValue)
{
    sizeFunction = nullptr;
    recursionCalls = 0;
    recursionDepth = 0;
    // Reads paverFirst before it is cleared a few lines down; moved below that, the limit would be
    // 300 in every case. checkRecursionStall starts its tests beyond this depth.
    recursionLimit = (elementShape == 4 && paverFirst == 1) ? 350 : 300;
    elementCount = 0;
    freeMapAllowed = freeMapAllowedValue;
    paverFirst = 0;
    sizeMapOn = 0;
    // No row of the cache is filled yet; with -1, copyContextInto copies no rows.
    binomialRows = -1;
    // With triangles forbidden, computeLoopAngles leaves the loop uncut and addQuad does not
    // split.
    allowTriangles = qorOptionCache::getEffectiveQuadOnlyOption() <= 0 ? 1 : 0;
    std::memset(binomialCache, 0, sizeof(binomialCache));
    // Generated nodes are numbered on from the base: with baseNodeId 12 the first new node gets id
    // 13.
    lastNodeId = baseNodeId;
    lastElementId = 0;
    pointPlacementFlag = 0;
    pointPlacementMode = 0;
    regionResult = 0;
    cornerCount = 0;
    for (int i = 0; i < 4; ++i)
        cornerUV[i][0] = cornerUV[i][1] = 0.0;
    // About the cosine of 45 degrees: triangulateLoop considers corners of that angle or less for
    // cutting.
    cutCornerCosine = 0.707;
    aspectRatioCheck = elementShape == 3 ? (qorRunState::isAspectRatioCheckOn() ? 1 : 0) : 0;
    quadResult = 0;
    quadPatchRequest = 0;
    workArrayFactor = 6;
    angleWeight = angleWeightValue > 0.0 ? angleWeightValue : 10.0;
    quadAngleWeight = quadAngleWeightValue > 0.0 ? quadAngleWeightValue : 2.0;
    hexagonOption = hexagonOptionValue;
    intervalWeight = 3.0;
    intervalPower = 3.0;
    sizeWeight = sizeWeightValue > 0.0 ? sizeWeightValue : 5.0;
    intervalTermWeight = 0.0;
    if (elementShape == 4) {
        acceptRatio = 0.1;
        acceptThreshold = 0.001;
    } else {
        acceptRatio = 0.5;
        acceptThreshold = 0.05;
    }
    triangleMap = nullptr;
    // The pointers are dropped, not freed. Blocks the context still holds must have gone through
    // clearMesh before this point.
    hardPointIds = nullptr;
    hardPointTags = nullptr;
    hardPointUV = nullptr;
    hardPointCount = 0;
    cornerCount = 4;
    return 0;
}

// The index is left as it was, and its entries no longer match the emptied list; loadBoundaryNodes
// rebuilds it before the next look-ups. The vectors keep their capacity for the next mesh.
void Mesh2DContext::clearMesh()
{
    nodes.clear();
    elements.clear();
    releaseHardPoints(*this);
    releasePointData(*this);
    triangleMap = nullptr;
}

// Appends n boundary nodes to whatever the list holds and rebuilds the whole index, also when n is
// 0. An id given twice keeps both list entries, but look-ups find the first: ids 5, 6, 5 in an
// empty list map 5 to position 0.
void Mesh2DContext::loadBoundaryNodes(int n, const int* ids, const double* u, const double* v,
                                      const double* sizes)
{
    if (n > 0) {
        try {
            nodes.reserve(nodes.size() + static_cast<std::size_t>(n));
        } catch (const std::bad_alloc&) {
            throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
        }
        for (int i = 0; i < n; ++i)
            appendNode(*this, ids[i], kBoundaryTag, u[i], v[i], sizes[i]);
    }
    nodeIndex.clear();
    try {
        nodeIndex.reserve(nodes.size());
        for (std::size_t k = 0; k < nodes.size(); ++k)
            nodeIndex.emplace(nodes[k].id, static_cast<int32_t>(k));  // keeps the first of an id
    } catch (const std::bad_alloc&) {
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    }
}

// Mode 0 stores a node, any other mode reads one. Reading returns 1 for an unknown id, fills u, v
// and, when asked, the tag, and leaves size untouched. Storing reads all the arguments, so there
// none of them may be null.
int Mesh2DContext::nodeAccess(int mode, int* id, int* tag, double* u, double* v, double* size)
{
    if (mode != 0) {
        const Mesh2DNode* node = indexedNode(*this, *id);
        if (node == nullptr)
            return 1;
        *u = node->u;
        *v = node->v;
        if (tag != nullptr)
            *tag = node->tag;
        return 0;
    }
    // An id of 0 or less asks for the next free number, which the caller gets back through the
    // pointer: with lastNodeId 12 it becomes 13.
    if (*id <= 0)
        *id = lastNodeId + 1;
    appendNode(*this, *id, *tag, *u, *v, *size);
    try {
        // emplace does not overwrite: if the id is already indexed, look-ups go on finding the
        // earlier node.
        nodeIndex.emplace(*id, static_cast<int32_t>(nodes.size() - 1));
    } catch (const std::bad_alloc&) {
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    }
    ++lastNodeId;
    return 0;
}

int Mesh2DContext::nodeAccessDefault(int mode, int* id, int* tag, double* u, double* v, double* size)
{
    return nodeAccess(mode, id, tag, u, v, size);
}

// Overwrites just the fields whose pointers are not null; returns 1, changing nothing, when the id
// is not found.
int Mesh2DContext::setNodeData(int id, const int* tag, const double* u, const double* v, const double* size)
{
    // The cast is sound because the context is not const in this method; indexedNode adds const
    // merely so that one look-up serves both uses.
    Mesh2DNode* node = const_cast<Mesh2DNode*>(indexedNode(*this, id));
    if (node == nullptr)
        return 1;
    if (u != nullptr)
        node->u = *u;
    if (v != nullptr)
        node->v = *v;
    if (size != nullptr)
        node->size = *size;
    if (tag != nullptr)
        node->tag = *tag;
    return 0;
}

// Final store for triangles and quadrilaterals. Type 1 takes three node ids and type 2 four; any
// other type, or a non-zero skip, stores nothing and still returns 0. The ids are stored unchecked
// against the node list.
int Mesh2DContext::storeElement(int skip, const int* id, const int* type, const int* nodeIds)
{
    if (skip != 0)
        return 0;
    Mesh2DElement element;
    element.id = *id;
    if (*type == 1) {
        element.nodeCount = 3;
    } else if (*type == 2) {
        element.nodeCount = 4;
    } else {
        return 0;
    }
    for (int i = 0; i < element.nodeCount; ++i)
        element.nodes[i] = nodeIds[i];
    element.kind = -1;
    try {
        elements.push_back(element);
    } catch (const std::bad_alloc&) {
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    }
    displayElement2D(this, element.id, element.nodeCount, element.nodes);
    return 0;
}

int Mesh2DContext::addTriangle(const int* n1, const int* n2, const int* n3)
{
    ElementStoreTimer timer;
    return storeNextTriangle(*this, *n1, *n2, *n3);
}

// Stores a quadrilateral, or two triangles when a split is asked for, triangles are allowed, all
// four corners are boundary nodes and one corner is practically straight. Such a quad is already
// degenerate, and smoothing that moves interior nodes cannot repair it while its corners stay put.
int Mesh2DContext::addQuad(const int* n1, const int* n2, const int* n3, const int* n4, uint8_t split)
{
    // Covers the whole call. The split below uses storeNextTriangle, as addTriangle would start
    // the same timer again.
    ElementStoreTimer timer;
    const int ids[4] = {*n1, *n2, *n3, *n4};
    if (split != 0 && allowTriangles != 0) {
        double pu[4];
        double pv[4];
        bool allBoundary = true;
        // Stops at the first node that is missing or not on the boundary, so pu and pv are
        // complete only when allBoundary is still true.
        for (int i = 0; i < 4 && allBoundary; ++i) {
            const Mesh2DNode* node = indexedNode(*this, ids[i]);
            if (node == nullptr || node->tag != kBoundaryTag) {
                allBoundary = false;
            } else {
                pu[i] = node->u;
                pv[i] = node->v;
            }
        }
        if (allBoundary) {
            int corner = -1;
            double widest = 0.0;
            for (int i = 0; i < 4; ++i) {
                const int a = i;
                const int b = (i + 1) % 4;
                const int c = (i + 2) % 4;
                const double cosine = mutCosAngleAtVertex2D(&pu[a], &pv[a], &pu[b], &pv[b], &pu[c], &pv[c]);
                const double sine = mutSinAngleBetweenSegments2D(&pu[a], &pv[a], &pu[b], &pv[b], &pu[c], &pv[c]);
                const double angle = mutAngleFromCosine(cosine, sine);
                // The angle is the one at b, between a and c. The widest corner wins, and of equal
                // ones the first.
                if (angle >= kSplitAngle && (corner < 0 || angle > widest)) {
                    corner = b;
                    widest = angle;
                }
            }
            if (corner >= 0) {
                // Both triangles share the diagonal from the straight corner.
                const int k = corner;
                // With corner 1 straight the triangles are (0, 1, 3) and (3, 1, 2), both in the
                // quad's own direction. The other diagonal would give (0, 1, 2), which is flat.
                const int first = storeNextTriangle(*this, ids[(k + 3) % 4], ids[k], ids[(k + 2) % 4]);
                const int second = storeNextTriangle(*this, ids[(k + 2) % 4], ids[k], ids[(k + 1) % 4]);
                return (first != 0 || second != 0) ? 1 : 0;
            }
        }
    }
    ++lastElementId;
    ++elementCount;
    const int id = lastElementId;
    const int type = 2;
    return storeElement(0, &id, &type, ids);
}

// Cuts the hexagon along the diagonal from position *k to the one opposite. With *k = 3 the quads
// take the 0-based entries 2, 3, 4, 5 and 2, 5, 0, 1. Adding 6 before the last remainder keeps the
// index from going negative. Split is 0, so addQuad stores both as quads.
int Mesh2DContext::addHexagonAsQuads(const int* k, const double* /*u*/, const double* /*v*/, const int* ids)
{
    // Position p (1..6, cyclic) counted from *k.
    auto at = [&](int offset) { return ids[((*k - 1 + offset) % 6 + 6) % 6]; };
    const int a[4] = {at(0), at(1), at(2), at(3)};
    int status = addQuad(&a[0], &a[1], &a[2], &a[3], 0);
    if (status != 0)
        return status;
    const int b[4] = {at(0), at(3), at(4), at(5)};
    return addQuad(&b[0], &b[1], &b[2], &b[3], 0);
}

// Fills len with the edge from the previous corner to each corner, then the cosine and sine of the
// interior angles, and starts the triangulation if it is allowed. That step edits the arrays and
// *n in place, so the caller must go by the new *n. An empty loop returns at once, with *result
// unwritten.
int Mesh2DContext::computeLoopAngles(int* n, double* u, double* v, double* w, double* len, double* cosAngle,
                                     double* sinAngle, int* ids, int* result)
{
    const int count = *n;
    if (count <= 0)
        return 0;
    *result = 0;
    // A separate pass, because the angle at a corner also needs the length of the edge after it,
    // len[next].
    for (int i = 0; i < count; ++i) {
        const int prev = i == 0 ? count - 1 : i - 1;
        len[i] = std::hypot(u[i] - u[prev], v[i] - v[prev]);
    }
    bool convex = true;
    for (int i = 0; i < count; ++i) {
        const int prev = i == 0 ? count - 1 : i - 1;
        const int next = i == count - 1 ? 0 : i + 1;
        const double bu = u[prev] - u[i];
        const double bv = v[prev] - v[i];
        const double fu = u[next] - u[i];
        const double fv = v[next] - v[i];
        double product = len[i] * len[next];
        // A repeated point makes an edge of no length. Dividing by 1 instead leaves values so
        // small that both snap to 0, and triangulateLoop passes over a corner with sine 0.
        if (product < kTinyProduct)
            product = 1.0;
        cosAngle[i] = snapZero(snapUnit((fu * bu + fv * bv) / product));
        // Positive at a convex corner of a counter-clockwise loop: at (0, 0) of the unit square,
        // forward (1, 0) and backward (0, 1) give cosine 0 and sine 1. A reflex corner comes out
        // negative, and a straight one is 0 and still counts as convex.
        sinAngle[i] = snapZero(snapUnit((fu * bv - fv * bu) / product));
        if (sinAngle[i] < 0.0)
            convex = false;
    }
    if (allowTriangles != 0 && skipLoopTriangulation <= 0) {
        int convexFlag = convex ? 1 : 0;
        *result = triangulateLoop(n, u, v, w, len, cosAngle, sinAngle, ids, &convexFlag);
    }
    return 0;
}

namespace {

constexpr int kStallCode = 132;
constexpr double kBoxStart = 3.4028234663852886e38;  // largest float
constexpr double kNewCornerCosine = 0.866;           // new corners of 30 degrees or less
constexpr double kDiagonalTolerance = 1e-10;
constexpr double kEqualSizes = 1e-10;

// References of the recursion progress test, written one level above the
// threshold and shared by every context of the process.
double g_stallReferenceArea = 0.0;
double g_stallReferencePerimeter = 0.0;

// Corner cosine and sine at b between a and c, signs as computeLoopAngles.
void cornerAt(const double* u, const double* v, int a, int b, int c, double* cosine, double* sine)
{
    *cosine = mutCosAngleAtVertex2D(&u[a], &v[a], &u[b], &v[b], &u[c], &v[c]);
    *sine = mutSinAngleBetweenSegments2D(&u[a], &v[a], &u[b], &v[b], &u[c], &v[c]);
}

// The restricted size polynomial as a size callback of the point placement.
double restrictedSize(const int* degree, const double* coefficients, const double*, const double* t)
{
    return evaluatePolynomial(*degree, coefficients, nullptr, *t);
}

// Blocks from SM_alloc must go back through SM_free; the default deleter of unique_ptr would call
// delete[] on them.
struct SMBlockRelease {
    void operator()(void* block) const { SM_free(block); }
};
using SMBlock = std::unique_ptr<double[], SMBlockRelease>;

// Without zeroed the contents are not to be relied on and must be written before they are read.
SMBlock allocDoubles(std::size_t count, bool zeroed)
{
    SMBlock block(static_cast<double*>(SM_alloc(count * sizeof(double))));
    if (block == nullptr)
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    if (zeroed)
        std::fill(block.get(), block.get() + count, 0.0);
    return block;
}

// Raised inside the triangulation when a status says it cannot go on.
struct LoopTriangulationStop {};

// Insertion step of the loop triangulation at corner k (chord from o to nx,
// 0-based): places a node on the chord after the fitted size field and stores
// the two triangles; true when a node was inserted.
bool insertChordNode(Mesh2DContext& context, int k, int o, int nx, double diagonal, double cosO, double sinO,
                     double cosN, double sinN, int* n, double* u, double* v, double* w, double* len,
                     double* cosAngle, double* sinAngle, int* ids, int* convex)
{
    const int count = *n;
    // Both blocks are released on every way out, a thrown code included.
    SMBlock variables = allocDoubles(static_cast<std::size_t>(std::max(2 * count + 2, 100)), false);
    SMBlock fit = allocDoubles(kSizePolynomialCells, true);
    int fitDegree = 0;
    // The fit takes corner positions counted from 1, while this function counts from 0.
    if (fitSplitSizeField(context.sizeFunction, count, u, v, w, len, nx + 1, o + 1, *convex, &fitDegree,
                          fit.get()) != 0)
        throw LoopTriangulationStop();
    int degree = 0;
    int pointCount = 0;
    double* q = variables.get();
    // Restricts the fitted field to the chord: degree and q then describe the size as a polynomial
    // in the fraction x of the way from o to nx.
    if (countSplitPointsGuarded(&context, u[o], v[o], u[nx], v[nx], diagonal, fitDegree, fit.get(), &degree, q,
                                &pointCount) != 0)
        throw LoopTriangulationStop();
    const int one = 1;
    double x = 0.0;
    int status = 0;
    minimizeObjective(&one, &x, restrictedSize, mutPolynomialSlope, &degree, q, nullptr, &status);
    if (status != 0)
        throw LoopTriangulationStop();
    // A node in the first or last tenth of the chord would sit too close to its end. The corner is
    // left as it was, and nothing has been stored yet.
    if (!(x > 0.1 && x < 0.9))
        return false;
    double nu = u[o] + x * (u[nx] - u[o]);
    double nv = v[o] + x * (v[nx] - v[o]);
    // The restricted polynomial comes back scaled to element sizes along the
    // chord: its value at x is the new node's size.
    double size = evaluatePolynomial(degree, q, nullptr, x);
    // Id 0 lets nodeAccess choose the number, and tag 0 is what collectInteriorNodes2D later
    // selects by.
    int newId = 0;
    int tag = 0;
    if (context.nodeAccessDefault(0, &newId, &tag, &nu, &nv, &size) != 0)
        throw LoopTriangulationStop();
    if (context.addTriangle(&ids[o], &ids[k], &newId) != 0 || context.addTriangle(&ids[k], &ids[nx], &newId) != 0)
        throw LoopTriangulationStop();
    // The new node takes the place of corner k, so the loop keeps its length. Lying on the chord,
    // it is a straight corner, and its neighbours get the angles they would have after a plain
    // cut. A chord of length 2 with x = 0.4 is divided into 0.8 and 1.2.
    u[k] = nu;
    v[k] = nv;
    w[k] = size;
    ids[k] = newId;
    cosAngle[k] = -1.0;
    sinAngle[k] = 0.0;
    len[k] = x * diagonal;
    len[nx] = (1.0 - x) * diagonal;
    cosAngle[o] = cosO;
    sinAngle[o] = sinO;
    cosAngle[nx] = cosN;
    sinAngle[nx] = sinN;
    return true;
}

}  // namespace

// Returns 0 to go on and 132 to give up, without looking at the loop until the depth exceeds
// recursionLimit. Beyond that it stops for a region too thin for its sizes, for one that has
// ceased to change, and for sizes that have become tiny.
int Mesh2DContext::checkRecursionStall(int* n, const double* u, const double* v, const double* sizes)
{
    const int level = recursionDepth;
    const int threshold = recursionLimit;
    if (level <= threshold)
        return 0;
    const int count = std::max(*n, 0);
    const double area = signedPolygonArea2D(static_cast<unsigned>(count), u, v, 1);
    const double perimeter = loopPerimeter2D(count, u, v);
    const double smallest = minOfValues(count, sizes);
    double areaChange = 0.0;
    double perimeterChange = 0.0;
    // With a limit of 300, level 301 records the references and the unchanged-region test can act
    // from level 326 on. Changes are measured against the smallest size, squared for the area, so
    // they do not depend on the model's units.
    if (level == threshold + 1) {
        g_stallReferenceArea = std::fabs(area);
        g_stallReferencePerimeter = std::fabs(perimeter);
    } else {
        areaChange = std::fabs(std::fabs(area) - g_stallReferenceArea) / (smallest * smallest);
        perimeterChange = std::fabs(std::fabs(perimeter) - g_stallReferencePerimeter) / smallest;
    }
    // Area over perimeter stands for the thickness of the region: for a long strip it is close to
    // half the width.
    if (perimeter > 0.0 && smallest > 0.0 && smallest * kThinRegionFactor > std::fabs(area / perimeter))
        return kStallCode;
    if (level > threshold + 25 && areaChange < 1e-4 && perimeterChange < 1e-8)
        return kStallCode;
    // For an elementSize of 5 this stops at sizes below 0.0005.
    if (smallest > 0.0 && smallest < 1e-4 * elementSize)
        return kStallCode;
    return 0;
}

// Cuts sharp corners off the loop until nothing more can be done. The loop arrays shrink in place;
// *n ends at 0 when the loop is used up, else at the number of corners left for the caller. The
// return value is 0 either way, also after a failed step, and triangles stored up to then remain.
int Mesh2DContext::triangulateLoop(int* n, double* u, double* v, double* w, double* len, double* cosAngle,
                                   double* sinAngle, int* ids, int* convex)
{
    if (*n < 3)
        return 0;
    try {
        // Computed once: corners are removed or replaced by points on chords between existing
        // ones, so the loop does not leave this box.
        double minU = kBoxStart, minV = kBoxStart, maxU = -kBoxStart, maxV = -kBoxStart;
        for (int k = 0; k < *n; ++k) {
            minU = std::min(minU, u[k]);
            maxU = std::max(maxU, u[k]);
            minV = std::min(minV, v[k]);
            maxV = std::max(maxV, v[k]);
        }
        const double boxDiagonal = std::hypot(maxU - minU, maxV - minV);
        // The diagonal test reads its points 1-based: copies with one leading
        // slot, filled only for a corner that reaches the test.  Kept per
        // thread between calls (every region of a decomposition comes here;
        // nothing in the loop below calls this again).
        thread_local std::vector<double> u1;
        thread_local std::vector<double> v1;
        // Sized for the starting loop, which is enough throughout, since *n falls or stays but
        // does not grow.
        u1.assign(static_cast<std::size_t>(*n) + 1, 0.0);
        v1.assign(static_cast<std::size_t>(*n) + 1, 0.0);

        // While true, a pass may only cut corners off. A cutting pass that changes nothing turns
        // it off, and the next pass may also insert nodes, so nodes are added only when no plain
        // cut is left.
        bool cutting = true;
        for (;;) {
            bool changed = false;
            int k = 0;  // 0-based position of the corner w
            // The last three corners are left for the closing step after the passes, as they have
            // no chord to cut along.
            while (k < *n && *n != 3) {
                const int count = *n;
                const int o = k == 0 ? count - 1 : k - 1;
                const int nx = k == count - 1 ? 0 : k + 1;
                // The sine test drops reflex and straight corners, whose chord would not run
                // inside the loop at this corner.
                if (!(sinAngle[k] > 0.0 && cosAngle[k] >= cutCornerCosine)) {
                    ++k;
                    continue;
                }
                const int beforeO = o == 0 ? count - 1 : o - 1;
                const int afterN = nx == count - 1 ? 0 : nx + 1;
                double cosO, sinO, cosN, sinN;
                cornerAt(u, v, beforeO, o, nx, &cosO, &sinO);
                cornerAt(u, v, o, nx, afterN, &cosN, &sinN);
                // Looks ahead at the angles the two neighbours would have after the cut and gives
                // the corner up if either became 30 degrees or less. A negative sine marks a
                // reflex neighbour, which is no obstacle.
                if ((cosO >= kNewCornerCosine && sinO >= 0.0) || (cosN >= kNewCornerCosine && sinN >= 0.0)) {
                    ++k;
                    continue;
                }
                std::copy(u, u + count, u1.begin() + 1);
                std::copy(v, v + count, v1.begin() + 1);
                int status = 0;
                // The chord must run inside the loop and also keep clear of the other corners;
                // otherwise the cut would cross the boundary or pinch the remaining region.
                if (isInteriorLoopDiagonal(o + 1, nx + 1, count, u1.data(), v1.data(), boxDiagonal, &status,
                                           kDiagonalTolerance, 1) != 1 ||
                    isVertexNearSegment(o, nx, count, ids, u, v, kThinRegionFactor)) {
                    ++k;
                    continue;
                }
                const double diagonal = std::hypot(u[nx] - u[o], v[nx] - v[o]);
                const double factor = std::fabs(w[nx] - w[o]) <= kEqualSizes ? 1.1 : 1.0;
                // Cut directly if the chord is no longer than the two end sizes together. Sizes
                // 1.0 and 1.2 allow a chord up to 2.2; equal sizes of 1.0 allow up to about 1.82
                // because of the factor 1.1. A longer chord needs a node on it.
                if (w[o] + w[nx] >= factor * diagonal) {
                    if (addTriangle(&ids[k], &ids[nx], &ids[o]) != 0)
                        throw LoopTriangulationStop();
                    // The neighbours are updated before the arrays shift, since o and nx refer to
                    // the old positions. The chord becomes the edge leading to nx, hence len[nx].
                    cosAngle[o] = cosO;
                    sinAngle[o] = sinO;
                    cosAngle[nx] = cosN;
                    sinAngle[nx] = sinN;
                    len[nx] = diagonal;
                    // Closes the gap at k in each parallel array. It uses the count from before
                    // the decrement, so all seven arrays must be shifted before *n goes down.
                    const auto removeAt = [k, count](auto* a) { std::copy(a + k + 1, a + count, a + k); };
                    removeAt(u);
                    removeAt(v);
                    removeAt(w);
                    removeAt(len);
                    removeAt(cosAngle);
                    removeAt(sinAngle);
                    removeAt(ids);
                    --*n;
                    cutting = true;
                    changed = true;
                    continue;  // the same position now holds the former successor
                }
                if (!cutting && insertChordNode(*this, k, o, nx, diagonal, cosO, sinO, cosN, sinN, n, u, v, w, len,
                                                cosAngle, sinAngle, ids, convex)) {
                    // Going back to cutting also blocks further insertions in this pass, so the
                    // loop is tried for plain cuts after each new node.
                    cutting = true;
                    changed = true;
                }
                ++k;
            }
            if (cutting) {
                if (!changed)
                    cutting = false;
                continue;
            }
            if (changed)
                continue;
            // The remaining triangle is stored without any angle or size test, and *n = 0 tells
            // the caller that the loop is finished.
            if (*n == 3) {
                if (addTriangle(&ids[0], &ids[1], &ids[2]) != 0)
                    throw LoopTriangulationStop();
                *n = 0;
            }
            break;
        }
    } catch (const LoopTriangulationStop&) {
    } catch (const qor_TeGeneralErrorType& code) {
        // Running out of memory ends the work quietly like a stop; any other code of this type
        // goes on to the caller.
        if (code != QOR_GENERAL_NOT_ENOUGH_MEMORY)
            throw;
    } catch (const std::bad_alloc&) {
    }
    return 0;
}


// Appends to both lists and keeps what they hold. Ids are copied unchanged, so lists that already
// have entries may need renumbering.
void Mesh2DContext::copyMeshOut(std::vector<Mesh2DNode>& nodeList, std::vector<Mesh2DElement>& elementList) const
{
    try {
        nodeList.insert(nodeList.end(), nodes.begin(), nodes.end());
        elementList.insert(elementList.end(), elements.begin(), elements.end());
    } catch (const std::bad_alloc&) {
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    }
}

// Adds this mesh to dest and overwrites most of its settings and counters. The id index is not
// copied, so look-ups in dest need it rebuilt there, and the hard point and point arrays stay with
// this context. The triangle map is shared as a pointer.
void Mesh2DContext::copyContextInto(Mesh2DContext* dest) const
{
    // Copying onto itself must be refused: the appends would insert a vector's own range into that
    // vector, which the library does not allow.
    if (dest == nullptr || dest == this)
        return;
    Mesh2DContext& d = *dest;
    copyMeshOut(d.nodes, d.elements);
    d.triangleMap = triangleMap;
    d.regionResult = regionResult;
    d.pointPlacementMode = pointPlacementMode;
    d.surfaceFlag = surfaceFlag;
    d.pointPlacementFlag = pointPlacementFlag;
    d.recursionLimit = recursionLimit;
    d.faceId = faceId;
    d.cornerCount = cornerCount;
    // Bounded by 6 as well as by cornerCount, so a larger count cannot run past the corner
    // entries.
    for (int i = 0; i < cornerCount && i < 6; ++i) {
        d.cornerUV[i][0] = cornerUV[i][0];
        d.cornerUV[i][1] = cornerUV[i][1];
    }
    d.nodeChainCount = nodeChainCount;
    d.nodeChainSwitch = nodeChainSwitch;
    d.freeMapExcluded = freeMapExcluded;
    d.mapMeshFlag = mapMeshFlag;
    d.recursionDepth = recursionDepth;
    d.recursionCalls = recursionCalls;
    d.nodeLineOption = nodeLineOption;
    d.sizeFunction = sizeFunction;
    d.binomialRows = binomialRows;
    // Rows 0..binomialRows of the 9 x 9 cache.
    for (int row = 0; row <= binomialRows && row < 9; ++row)
        for (int col = 0; col < 9; ++col)
            d.binomialCache[row * 9 + col] = binomialCache[row * 9 + col];
    d.elementSize = elementSize;
    d.requestedShape = requestedShape;
    d.elementShape = elementShape;
    d.freeMapAllowed = freeMapAllowed;
    d.paverFirst = paverFirst;
    d.allowTriangles = allowTriangles;
    d.sizeMapOn = sizeMapOn;
    d.hexagonOption = hexagonOption;
    d.skipLoopTriangulation = skipLoopTriangulation;
    d.quadResult = quadResult;
    d.quadPatchRequest = quadPatchRequest;
    d.freeMapActive = freeMapActive;
    d.cutCornerCosine = cutCornerCosine;
    d.aspectRatioCheck = aspectRatioCheck;
    d.angleWeight = angleWeight;
    d.quadAngleWeight = quadAngleWeight;
    d.intervalWeight = intervalWeight;
    d.intervalPower = intervalPower;
    d.sizeWeight = sizeWeight;
    d.intervalTermWeight = intervalTermWeight;
    d.acceptRatio = acceptRatio;
    d.acceptThreshold = acceptThreshold;
    d.workArrayFactor = workArrayFactor;
    d.baseNodeId = baseNodeId;
    d.lastElementId = lastElementId;
    d.elementCount = elementCount;
    d.lastNodeId = lastNodeId;
}

// Appends copies of the nodes with tag 0 and leaves out those with any other tag, boundary nodes
// among them. Ids are kept, while the size is cleared and has to be set again where it is needed.
// The status may be null.
void collectInteriorNodes2D(const std::vector<Mesh2DNode>& nodeList, std::vector<Mesh2DNode>& interior, int* status)
{
    try {
        for (const Mesh2DNode& node : nodeList) {
            if (node.tag != 0)
                continue;
            Mesh2DNode copy;
            copy.id = node.id;
            copy.tag = 0;
            copy.u = node.u;
            copy.v = node.v;
            copy.work = node.work;
            copy.size = 0.0;
            copy.flags = node.flags;
            interior.push_back(copy);
        }
    } catch (const std::bad_alloc&) {
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    }
    if (status != nullptr)
        *status = 0;
}

// Joins a partial mesh to target. Source nodes 1 to b are translated through map, and higher ones
// move by a - b so that they follow the target's first a nodes. With a = 20, b = 8 and map[2] =
// 15, node 3 becomes 15 and node 9 becomes 21.
void appendElementsRenumbered2D(std::vector<Mesh2DElement>& target, const std::vector<Mesh2DElement>& source,
                                int a, int b, const int* map)
{
    // Taken once, before anything is appended: with 10 elements present, source ids 1, 2, 3 become
    // 11, 12, 13.
    const int before = static_cast<int>(target.size());
    try {
        // Reserving everything here means the appends below do not reallocate, so target is not
        // left half extended when memory runs out.
        target.reserve(target.size() + source.size());
    } catch (const std::bad_alloc&) {
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    }
    for (const Mesh2DElement& element : source) {
        Mesh2DElement copy;
        copy.id = before + element.id;
        copy.nodeCount = element.nodeCount;
        copy.kind = element.kind;
        copy.reserved = 0;
        for (int i = 0; i < 4; ++i) {
            const int k = element.nodes[i];
            // A triangle's empty fourth slot stays 0.
            if (i >= element.nodeCount && k == 0)
                copy.nodes[i] = 0;
            else
                copy.nodes[i] = (k >= 1 && k <= b) ? map[k - 1] : k + a - b;
        }
        target.push_back(copy);
    }
}
