// Mesh edge: the host's hard points, the edge's hard and soft points, soft
// point creation, and the point lists the edge mesher places nodes at.
#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <numeric>
#include <vector>

#include "CMeshEdge.h"
#include "CUtilMeshEdge.h"
#include "IEdge.h"
#include "IHardPoint.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "SM_alloc.h"
#include "mutCountDistribution.h"
#include "qor_error.h"

namespace {

// Hard points farther off the edge than this fraction of its length (or its
// facet tolerance) are put on it.
constexpr double kOffEdgeFraction = 1e-6;
// Steps of the search for a curve's point nearest to a point off it.
constexpr int kNearestSteps = 60;

// Parameters this close to 0 or 1 belong to the end vertices.
constexpr double kEndTolerance = 100.0 * 1.1920928955078125e-7;  // 100 * 2^-23
// Serves two purposes: the floor below which lengths and scales count as zero, and the relative
// width at which the nearest-point search stops.
constexpr double kSmallValue = 1.1920928955078125e-7;            // 2^-23

bool atAnEnd(double t) { return std::fabs(t) <= kEndTolerance || std::fabs(t - 1.0) <= kEndTolerance; }

double distance3(const double* a, const double* b)
{
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// A node that elements or element edges already refer to must not be swapped for another one.
bool inUse(const INode* node) { return node->queryNumElements() > 0 || node->queryNumElementEdges() > 0; }

// A soft point is either the node object itself or an object the node refers to, so the cast is
// tried before the query. A null node gives null, which lets callers pass chain entries unchecked.
ISoftPoint* softPointOf(INode* node)
{
    if (!node || !node->isSoftPoint())
        return nullptr;
    if (ISoftPoint* soft = dynamic_cast<ISoftPoint*>(node))
        return soft;
    return node->querySoftPoint();
}

// Only a node that is itself the hard point object counts here; there is no second lookup as for
// soft points.
IHardPoint* hardPointOf(INode* node)
{
    return node && node->isHardPoint() ? dynamic_cast<IHardPoint*>(node) : nullptr;
}

// Point-list outputs must arrive empty.
template <class T>
void requireEmpty(T** out)
{
    // A null `out` means the caller does not want that list. A slot that already holds a pointer
    // is refused because overwriting it would lose the caller's block.
    if (out && *out)
        throw -2;
}

template <class T>
T* allocate(int n)
{
    // At least one element is requested, so an empty list still asks for a block of non-zero size.
    // The memory is not initialised, and it must be released with SM_free.
    return static_cast<T*>(SM_alloc(sizeof(T) * static_cast<size_t>(std::max(n, 1))));
}

// Ascending by parameter, equal parameters in their given order.
std::vector<int> sortedByParameter(const std::vector<double>& t)
{
    // Indices are sorted rather than values, so that the same order can be applied to the parallel
    // coordinate and id arrays. Parameters {0.7, 0.2, 0.2} give {1, 2, 0}.
    std::vector<int> order(t.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&t](int a, int b) { return t[static_cast<size_t>(a)] < t[static_cast<size_t>(b)]; });
    return order;
}

// A point list handed to the caller: coordinates, parameters, ids (each
// only when asked for), allocated with the system allocator.
struct PointListOut {
    double** xyz;
    double** t;
    int** ids;

    // `order` holds indices into the input arrays and may be shorter than they are, which is how
    // dropped points stay out of the result.
    void give(const std::vector<int>& order, const std::vector<double>& xyzIn, const std::vector<double>& tIn,
              const std::vector<int>& idsIn) const
    {
        const int n = static_cast<int>(order.size());
        double* x = xyz ? allocate<double>(3 * n) : nullptr;
        double* p = nullptr;
        int* i = nullptr;
        // If a later allocation throws, the earlier blocks are released here and the caller's
        // pointers remain as they were.
        try {
            p = t ? allocate<double>(n) : nullptr;
            i = ids ? allocate<int>(n) : nullptr;
        } catch (...) {
            SM_free(x);
            SM_free(p);
            throw;
        }
        for (int k = 0; k < n; ++k) {
            const size_t from = static_cast<size_t>(order[static_cast<size_t>(k)]);
            if (x)
                std::copy_n(xyzIn.data() + 3 * from, 3, x + 3 * k);
            if (p)
                p[k] = tIn[from];
            if (i)
                i[k] = idsIn[from];
        }
        // The caller's pointers are set only after all allocations and copies are done, so it
        // never receives a partial set.
        if (xyz)
            *xyz = x;
        if (t)
            *t = p;
        if (ids)
            *ids = i;
    }
};

}  // namespace

// ---- host hard points

int CMeshEdge::queryNumHostHardPoints()
{
    // A negative count means it has not been obtained yet. Without a support it stays negative and
    // is asked for again on the next call, so callers must handle a negative result.
    if (m_iNumHostHardPoints < 0 && support())
        m_iNumHostHardPoints = support()->queryNumHardPoints(queryAppId());
    return m_iNumHostHardPoints;
}

int CMeshEdge::getHostHardPoints(int* ids, double* xyz)
{
    // The count from queryNumHostHardPoints() tells how much room is needed: one id and three
    // coordinates per point.
    return support() ? support()->getHardPoints(queryAppId(), ids, xyz) : 0;
}

// ---- the edge's own hard and soft points

void CMeshEdge::queryHardPoints(HardPointList& out)
{
    out.clear();
    const int expected = queryNumHostHardPoints();
    // While the host's count is unknown the list stays empty, even if the chain holds hard point
    // nodes.
    if (expected < 0)
        return;
    for (INode* node : m_zNodes)
        if (IHardPoint* hard = hardPointOf(node))
            out.push_back(hard);
    // Null entries pad the list up to the host's count, so they show how many host points have no
    // node yet: three host points and one node give one pointer and two nulls. Entries follow node
    // order, not the host's order.
    while (static_cast<int>(out.size()) < expected)
        out.push_back(nullptr);
}

int CMeshEdge::getHardPointNodes(IHardPoint** out)
{
    // No capacity is passed, so `out` must have room for every hard point node in the chain.
    int n = 0;
    for (INode* node : m_zNodes)
        if (IHardPoint* hard = hardPointOf(node))
            out[n++] = hard;
    return n;
}

int CMeshEdge::queryNumSoftPoints()
{
    // Uses the same test as getSoftPoints, so this count is the size its output array needs.
    int n = 0;
    for (INode* node : m_zNodes)
        if (softPointOf(node))
            ++n;
    return n;
}

int CMeshEdge::getSoftPoints(ISoftPoint** out)
{
    int n = 0;
    for (INode* node : m_zNodes)
        if (ISoftPoint* soft = softPointOf(node))
            out[n++] = soft;
    return n;
}

// ---- soft point creation

ISoftPoint* CMeshEdge::createSoftPointOnEdge(int id, int type, double t, const double* xyz, const double* size,
                                             double scale)
{
    // Free-matched edges, and edges paired with one, take no soft points.
    if (CUtilMeshEdge::isFreeMatchedEdge(this) || CUtilMeshEdge::isPairedFreeMatchEdge(this))
        return nullptr;
    // `g` is the clearance in edge parameter. At t = 0.002 a request without a size is refused for
    // most types (below 0.0025) but passes this test for types 6 and 7.
    const double g = (type == 6 || type == 7) ? 0.001 : 0.0025;
    // `l` is the clearance as a distance in space: a scale of 8 gives 1.0, and without a scale an
    // element size of 10 gives 0.8.
    double l = scale > 0.0 ? 0.125 * scale : queryElementSize() / 12.5;
    // Passing a size selects distance tests in space; passing none selects tests on the parameter.
    // A size that is zero or negative still selects the distance tests, but with the default `l`.
    if (size) {
        if (*size > 0.0)
            l = *size;
        for (IMeshVertex* vertex : {m_pStartVertex, m_pEndVertex}) {
            if (!vertex)
                continue;
            double end[3] = {0.0, 0.0, 0.0};
            vertex->queryCoordinates(end);
            if (distance3(end, xyz) < l)
                return nullptr;
        }
    } else if (t < g || t > 1.0 - g) {
        return nullptr;
    }

    // (A host list longer than an edge carries nodes is not read; such an
    // edge fails when it is meshed.)
    const int numHard = queryNumHostHardPoints();
    if (numHard > kMaxEdgeNodeCount)
        return nullptr;
    if (numHard > 0) {
        std::vector<int> hardIds(static_cast<size_t>(numHard), 0);
        std::vector<double> hardXyz(3 * static_cast<size_t>(numHard), 0.0);
        // The host's answer is capped at the size of the buffers, so the loop below cannot run
        // past them.
        const int filled = std::min(getHostHardPoints(hardIds.data(), hardXyz.data()), numHard);
        // A spot exactly `l` away from a hard point is refused as well, whereas the vertex and
        // soft point tests use a strict comparison.
        for (int i = 0; i < filled; ++i)
            if (distance3(hardXyz.data() + 3 * i, xyz) <= l)
                return nullptr;
    }

    // A soft point close enough to the new one takes its place.
    ISoftPoint* candidate = nullptr;
    double candidateT = 0.0;
    double best = 1e11;
    const double length = queryLength();
    for (INode* node : m_zNodes) {
        ISoftPoint* soft = softPointOf(node);
        if (!soft)
            continue;
        // The edge parameter of a node is its third size (unset: projected).
        double ts = node->queryThirdSize();
        // The projected parameter is used for this comparison only and is not stored on the node.
        if (ts == DBL_MAX)
            projectPointOnEdge(node->queryCoordinates().data(), nullptr, &ts, nullptr, false);
        double measure = 0.0;
        bool accepted = false;
        if (size) {
            measure = distance3(node->queryCoordinates().data(), xyz);
            accepted = measure < l;
        } else {
            measure = std::fabs(t - ts);
            // The second test turns the parameter gap into a length. On an edge of length 100 with
            // scale 8, a gap of 0.005 is 0.5 long and is accepted because it is below 1.0,
            // although it exceeds `g`.
            accepted = measure < g || (length > kSmallValue && scale > kSmallValue && 0.125 * scale > measure * length);
        }
        if (accepted && measure < best) {
            best = measure;
            candidate = soft;
            candidateT = ts;
        }
    }
    // The existing point is moved to the curve at the mean parameter, so 0.40 and 0.42 meet at
    // 0.41. It keeps its own id and kind; the `id` and `type` passed in are not used on this path.
    if (candidate) {
        INode* node = dynamic_cast<INode*>(candidate);
        const double tm = (candidateT + t) / 2.0;
        double at[3] = {0.0, 0.0, 0.0};
        if (!node || !m_pGeomEdge ||
            m_pGeomEdge->queryInterpolatedPoint(tm, nullptr, at, 0.99995, nullptr, false, false) != 0)
            return nullptr;
        // The merged position must lie within `l` of both the old point and the requested one.
        // Otherwise nothing moves and no point is created.
        if (distance3(at, node->queryCoordinates().data()) < l && distance3(at, xyz) < l) {
            node->setCoordinates(at);
            node->setThirdSize(tm);
            return candidate;
        }
        return nullptr;
    }

    ISoftPoint* soft = createSoftPoint(id, xyz);
    INode* node = dynamic_cast<INode*>(soft);
    if (!soft || !node)
        return nullptr;
    // The geometry, kind and parameter are set before the node joins the chain, so the sort that
    // follows sees a complete node.
    node->setGeometry(this);
    soft->setKind(type);
    node->setThirdSize(t);
    addNode(node);
    sortNodes();
    return soft;
}

// ---- point lists

bool CMeshEdge::placeHardPointOnCurve(const double* xyz, double* t, double* onCurve)
{
    // `*t` is set in every case. The return value is true only when the point lies off the edge,
    // and only then does `onCurve` hold a position.
    projectPointOnEdge(xyz, nullptr, t, nullptr, false);
    double at[3] = {0.0, 0.0, 0.0};
    if (queryPointAtParameter(*t, at) != 0)
        return false;
    const double tolerance = std::max(queryGeomEdgeC(), kOffEdgeFraction * queryLength());
    // Written as a negated comparison so that a distance that is not a number also ends here,
    // keeping the projected parameter.
    if (!(distance3(xyz, at) > tolerance))
        return false;
    // Off the edge: the tessellation's foot of a far point need not be the
    // curve's nearest point.  That is sought on the curve within a
    // tessellation segment either side of the foot (golden-section search
    // of the squared distance over the parameter).
    std::copy(at, at + 3, onCurve);
    double best = distance3(xyz, at);
    const int tess = queryNumTessPoints();
    // One segment of an evenly divided parameter range: 11 tessellation points give 0.1, so a foot
    // at 0.05 is searched over 0 to 0.15 after clamping.
    const double reach = tess > 1 ? 1.0 / (tess - 1) : 0.5;
    double lo = std::max(*t - reach, 0.0);
    double hi = std::min(*t + reach, 1.0);
    double point[3] = {0.0, 0.0, 0.0};
    // Each evaluation also records the nearest point so far in `best`, `*t` and `onCurve`, so the
    // result is never farther away than the starting foot. A parameter the curve cannot evaluate
    // counts as infinitely far, which steers the search away from it.
    auto away = [&](double s) {
        if (queryPointAtParameter(s, point) != 0)
            return DBL_MAX;
        const double d = distance3(xyz, point);
        if (d < best) {
            best = d;
            *t = s;
            std::copy(point, point + 3, onCurve);
        }
        return d;
    };
    // With this ratio one interior point of the old bracket is also an interior point of the new
    // one, so each step needs a single curve evaluation. The width shrinks by 0.618 per step and
    // reaches the stopping width after about 35 steps, well within the limit.
    constexpr double kGolden = 0.6180339887498949;
    double a = hi - kGolden * (hi - lo);
    double b = lo + kGolden * (hi - lo);
    double fa = away(a);
    double fb = away(b);
    for (int step = 0; step < kNearestSteps && hi - lo > kSmallValue * reach; ++step) {
        if (fa <= fb) {
            hi = b;
            b = a;
            fb = fa;
            a = hi - kGolden * (hi - lo);
            fa = away(a);
        } else {
            lo = a;
            a = b;
            fa = fb;
            b = lo + kGolden * (hi - lo);
            fb = away(b);
        }
    }
    return true;
}

int CMeshEdge::getHardPointsOnEdge(int* n, double** xyz, double** t, int** ids)
{
    requireEmpty(xyz);
    requireEmpty(t);
    requireEmpty(ids);
    *n = 0;
    const int h = queryNumHostHardPoints();
    // A negative count, meaning not known yet, is treated like an empty list; the output pointers
    // stay null.
    if (h <= 0)
        return 0;
    // A list longer than an edge carries nodes is refused before it is read,
    // as storage for it would be.
    if (h > kMaxEdgeNodeCount)
        throw static_cast<int>(QOR_GENERAL_NOT_ENOUGH_MEMORY);
    std::vector<int> hostIds(static_cast<size_t>(h), 0);
    std::vector<double> hostXyz(3 * static_cast<size_t>(h), 0.0);
    const int count = std::clamp(getHostHardPoints(hostIds.data(), hostXyz.data()), 0, h);
    std::vector<double> params(static_cast<size_t>(count), 0.0);
    std::vector<int> kept;
    kept.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double* p = hostXyz.data() + 3 * i;
        // (A point off the edge is taken at the curve's point nearest to it,
        // where its node will be made.)
        double onCurve[3] = {0.0, 0.0, 0.0};
        // Only the parameter is taken from this call. The coordinates given to the caller remain
        // the host's own, so for a point off the edge they differ from the curve position at that
        // parameter.
        placeHardPointOnCurve(p, &params[static_cast<size_t>(i)], onCurve);
        const double ti = params[static_cast<size_t>(i)];
        if (!atAnEnd(ti)) {
            kept.push_back(i);
            continue;
        }
        // The point sits on an end vertex: the vertex's node becomes it.
        IMeshVertex* vertex = std::fabs(ti) <= kEndTolerance ? m_pStartVertex : m_pEndVertex;
        // Points at an end are left out of the list whether or not the vertex can take them.
        if (!vertex || vertex->isClone())
            continue;
        const int hardId = hostIds[static_cast<size_t>(i)];
        INode* node = vertex->queryNode();
        if (!node) {
            vertex->createHardPointNode(hardId);
        } else if (!node->isHardPoint() && !inUse(node) && hardId > 0) {
            // A plain node is replaced only while no element uses it and the host's id is
            // positive; otherwise the vertex keeps the node it has.
            IMeshGeometry* geometry = dynamic_cast<IMeshGeometry*>(vertex);
            // The vertex's deletion only takes the node out of the database;
            // a node nothing else links to is freed here.
            const bool unlinked = !node->queryMasterScarNode() && !node->querySlaveScarNode() &&
                                  !node->isSlaveNode() && !node->hasSlaveNodes() && node->queryNumObservers() == 0;
            // Freeing needs three things: the deletion succeeded, nothing was linked to the node
            // beforehand, and the vertex no longer refers to it. Without the last two a dangling
            // pointer could remain.
            if (geometry && geometry->deleteNode(node) == 0 && unlinked && vertex->queryNode() != node)
                delete node;
            vertex->createHardPointNode(hardId);
        }
    }
    std::vector<double> keptT(kept.size());
    for (size_t k = 0; k < kept.size(); ++k)
        keptT[k] = params[static_cast<size_t>(kept[k])];
    std::vector<int> order = sortedByParameter(keptT);
    // The sort returns positions within `kept`; this turns them into host indices. With kept = {1,
    // 4} and order {1, 0} the result is {4, 1}.
    for (int& o : order)
        o = kept[static_cast<size_t>(o)];
    PointListOut{xyz, t, ids}.give(order, hostXyz, params, hostIds);
    *n = static_cast<int>(order.size());
    return *n;
}

int CMeshEdge::getSoftPointsOnEdge(int* n, double** xyz, double** t, int** ids)
{
    requireEmpty(xyz);
    requireEmpty(t);
    requireEmpty(ids);
    *n = 0;
    const int count = queryNumSoftPoints();
    // This return also keeps projectPoint from being called with no points, which it answers with
    // a throw.
    if (count <= 0)
        return 0;
    std::vector<ISoftPoint*> soft(static_cast<size_t>(count), nullptr);
    getSoftPoints(soft.data());
    std::vector<double> own(3 * static_cast<size_t>(count), 0.0);
    std::vector<int> softIds(static_cast<size_t>(count), 0);
    for (int i = 0; i < count; ++i) {
        const INode* node = dynamic_cast<const INode*>(soft[static_cast<size_t>(i)]);
        if (node)
            node->queryCoordinates(own.data() + 3 * i);
        softIds[static_cast<size_t>(i)] = soft[static_cast<size_t>(i)]->queryId();
    }
    std::vector<double> closest(3 * static_cast<size_t>(count), 0.0);
    std::vector<double> params(static_cast<size_t>(count), 0.0);
    std::vector<double> dist(static_cast<size_t>(count), 0.0);
    // projectPoint insists on all its output arrays, but only the parameters are used here. The
    // points go in as one batch, and its special handling of the first and last point therefore
    // applies to the first and last soft point in the chain.
    projectPoint(count, reinterpret_cast<const double(*)[3]>(own.data()),
                 reinterpret_cast<double(*)[3]>(closest.data()), params.data(), dist.data());
    std::vector<int> kept;
    std::vector<double> keptT;
    kept.reserve(static_cast<size_t>(count));
    keptT.reserve(static_cast<size_t>(count));
    // Soft points at the ends are simply dropped; unlike hard points they do not change the
    // vertices.
    for (int i = 0; i < count; ++i)
        if (!atAnEnd(params[static_cast<size_t>(i)])) {
            kept.push_back(i);
            keptT.push_back(params[static_cast<size_t>(i)]);
        }
    std::vector<int> order = sortedByParameter(keptT);
    for (int& o : order)
        o = kept[static_cast<size_t>(o)];
    // The coordinates returned are those of the nodes, not their feet on the tessellation.
    PointListOut{xyz, t, ids}.give(order, own, params, softIds);
    *n = static_cast<int>(order.size());
    return *n;
}

int CMeshEdge::getEdgePoints(int* n, double** xyz, double** t, int** ids, int** kinds)
{
    requireEmpty(xyz);
    requireEmpty(t);
    requireEmpty(ids);
    requireEmpty(kinds);
    *n = 0;
    // An upper bound only, since points at the ends are dropped later. An unknown host count of -1
    // is taken as 0.
    const int total = queryNumSoftPoints() + std::max(queryNumHostHardPoints(), 0);
    if (total == 0)
        return 0;
    int ns = 0, nh = 0;
    double *sx = nullptr, *st = nullptr, *hx = nullptr, *ht = nullptr;
    int *si = nullptr, *hi = nullptr;
    // Releases the six intermediate lists, on success as well as on failure, which is why they are
    // declared outside the try block.
    auto release = [&]() {
        for (void* block : {static_cast<void*>(sx), static_cast<void*>(st), static_cast<void*>(si),
                            static_cast<void*>(hx), static_cast<void*>(ht), static_cast<void*>(hi)})
            SM_free(block);
    };
    try {
        getSoftPointsOnEdge(&ns, &sx, &st, &si);
        // Calling this can also create or replace nodes on the end vertices, so asking for edge
        // points is not a read-only operation.
        getHardPointsOnEdge(&nh, &hx, &ht, &hi);
        // Can be 0 although `total` was not, when all points sit at the ends. The requested
        // outputs then receive blocks with no valid entries, and `*n` is 0.
        const int m = ns + nh;
        double* x = xyz ? allocate<double>(3 * m) : nullptr;
        double* p = nullptr;
        int* i = nullptr;
        int* k = nullptr;
        try {
            p = t ? allocate<double>(m) : nullptr;
            i = ids ? allocate<int>(m) : nullptr;
            k = kinds ? allocate<int>(m) : nullptr;
        } catch (...) {
            SM_free(x);
            SM_free(p);
            SM_free(i);
            throw;
        }
        // Merges two lists that are each already ascending. Soft {0.2, 0.5} and hard {0.5} give
        // 0.2, 0.5, 0.5 with kinds 0, 0, 1.
        int a = 0, b = 0;
        for (int out = 0; out < m; ++out) {
            // On equal parameters the soft point comes first.
            const bool soft = b >= nh || (a < ns && st[a] <= ht[b]);
            const int from = soft ? a++ : b++;
            if (x)
                std::copy_n((soft ? sx : hx) + 3 * from, 3, x + 3 * out);
            if (p)
                p[out] = soft ? st[from] : ht[from];
            if (i)
                i[out] = soft ? si[from] : hi[from];
            if (k)
                k[out] = soft ? 0 : 1;
        }
        if (xyz)
            *xyz = x;
        if (t)
            *t = p;
        if (ids)
            *ids = i;
        if (kinds)
            *kinds = k;
        *n = m;
    } catch (...) {
        release();
        throw;
    }
    release();
    return *n;
}
