/*
 * Places points along a mesh edge so that their spacing follows the edge's size field. A span of
 * the edge is sampled into knots and sizes, the sizes are adjusted by soft points, vertices and,
 * for real meshing, bounding volumes and end grading; then the knots are stretched to 0..1, the
 * count is settled and the positions are computed. These steps share and rewrite the same sample
 * arrays, so their order matters. One path creates nodes on the edge, the other only returns
 * coordinates and puts the sizes it changed back. Separate helpers merge and trim lists of key
 * points without touching an edge.
 */
#include "qorCurveFreeMesher.h"
#include "qorCurveMesherHelpers.h"
#include "qorCurveMesherPositions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "CFeWorkSpace.h"
#include "CUtilMeshEdge.h"
#include "CurveSizeControl.h"
#include "IEdge.h"
#include "IHardPoint.h"
#include "IMeshEdge.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "PointDistribution.h"
#include "SM_alloc.h"
#include "mutBoundingVolumes.h"
#include "mutCountDistribution.h"
#include "mutSortHelpers.h"
#include "qorDebugWrappers.h"
#include "qorOptionCache.h"
#include "qorReportChannels.h"
#include "qorRunState.h"
#include "qor_error.h"

namespace {

using qorCurveMesherHelpers::SampleArrays;
using qorCurveMesherHelpers::badInput;
using qorCurveMesherHelpers::isLyingSize;
using qorCurveMesherHelpers::isSizeFor;
using qorCurveMesherHelpers::noSizeFloor;
using qorCurveMesherHelpers::lowerNodeSize;
using qorCurveMesherHelpers::nodeOwner;

// These are the distances from 1 to the next float and to the next double. The first decides when
// two parameters coincide, the second when a size or a width counts as zero.
constexpr double kEps23 = 1.1920928955078125e-7;
constexpr double kEps52 = 2.220446049250313e-16;
// Key points this close to an edge end are taken as the end itself.
constexpr double kEndParameterGap = 1e-4;
// Containment tolerance of the bounding-volume size caps.
constexpr double kVolumeTolerance = 1e-10;
constexpr const char* kMeshTag = "qorCurveFreeMesher::mesh";

// The soft-point kinds of virtual vertices made by local size seeding: 6
// carries a local size, 7 keeps the sampled end size unaveraged.
constexpr int kSeededSizeSoftPoint = 6;
constexpr int kUnaveragedSoftPoint = 7;
// Interior nodes a whole closed edge gets at the least (three elements).
constexpr int kClosedEdgeMinInterior = 2;

// The kind of the soft point a virtual vertex stands on, -1 for none.
int virtualSoftPointKind(IMeshVertex* vertex)
{
    if (vertex == nullptr || !vertex->isVirtual())
        return -1;
    INode* node = vertex->queryNode();
    if (node == nullptr)
        return -1;
    // A node may refer to a soft point or be one itself, so the cast is tried when the query gives
    // none.
    ISoftPoint* point = node->querySoftPoint();
    if (point == nullptr)
        point = dynamic_cast<ISoftPoint*>(node);
    return point != nullptr ? point->queryKind() : -1;
}

// A missing vertex gives -1, which the later tests for a positive size turn down.
double vertexSize(IMeshVertex* vertex)
{
    double size = -1.0;
    if (vertex != nullptr)
        vertex->querySize(&size);
    return size;
}

// A virtual vertex is not asked for a host size and gives -1; it takes part through its soft-point
// kind and its vertex size instead.
double hostLocalSize(IMeshVertex* vertex)
{
    double size = -1.0;
    if (vertex != nullptr && !vertex->isVirtual())
        vertex->queryHostSize(&size, nullptr);
    return size;
}

double squaredDistance(const double* a, const double* b)
{
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

// Samples the size field of the edge over span into arrays with room for
// at least three samples (one more than the end-grading rules may add).
// Throws 1 when the control cannot sample.
void sampleSpan(IMeshEdge* edge, const double span[2], SampleArrays& field)
{
    CurveSizeControl* control = edge->querySizeControl();
    if (control == nullptr)
        throw 1;
    // Twice the control's points, and never fewer than four. The end-grading step may write a
    // third sample in place, so a field of two samples must not fill the arrays.
    const int room = std::max(2 * control->queryNumPoints(), 4);
    field.knots = static_cast<double*>(SM_alloc(sizeof(double) * static_cast<size_t>(room)));
    field.sizes = static_cast<double*>(SM_alloc(sizeof(double) * static_cast<size_t>(room)));
    if (field.knots == nullptr || field.sizes == nullptr)
        throw 28;
    int count = 0;
    // The addresses of both array pointers are handed over, so the call is able to change them;
    // they are tested again below before use.
    if (control->getDistributionInRange(&count, &field.knots, &field.sizes, span) != 0)
        throw 1;
    // A control without points writes its two-point form.
    field.d = count > 0 ? count : 2;
    if (field.knots == nullptr || field.sizes == nullptr)
        throw 1;
    if (field.d < 3 && room < 3)
        throw 1;
}

// Maps the knots linearly onto 0..1: 0.2, 0.3, 0.6 become 0, 0.25, 1. A span narrower than kEps52
// is left as it is, since it would mean dividing by almost nothing.
void renormalise(int d, double* knots)
{
    const double first = knots[0];
    const double width = knots[d - 1] - first;
    if (width < kEps52)
        return;
    for (int i = 0; i < d; ++i)
        knots[i] = (knots[i] - first) / width;
    knots[0] = 0.0;
    knots[d - 1] = 1.0;
}

// A count raised above what the sizes give, where the edge has no size at
// all (sizes of 0), is spread evenly: nothing can be placed by sizes of 0.
void spreadEvenlyWithoutSizes(int n, int d, double* sizes, double lambda)
{
    if (n < 1 || !(lambda > 0.0))
        return;
    for (int i = 0; i < d; ++i)
        if (!(sizes[i] > 0.0)) {
            // n interior nodes cut the length into n + 1 elements: length 10 with 4 nodes gives a
            // size of 2 at every sample. A single sample that is not positive, NaN included, is
            // enough to replace them all.
            const double even = lambda / (n + 1.0);
            for (int k = 0; k < d; ++k)
                sizes[k] = even;
            return;
        }
}

// The interior count of a segment of length lambda: computed from the size
// field (n < 0) or prescribed, and at least the edge's minimum.  A
// prescribed count is spread evenly under size-control options 1 and 3 up.
// Sizes the edge cannot follow throw 111 (with a warning), and a count that
// would take the edge past the node limit throws 28, before any node of
// the segment is made.  A segment that is a whole closed edge (its one
// vertex at both ends) gets at least two interior nodes: fewer make no
// boundary of positive area.
int settleCount(IMeshEdge* edge, int n, int d, double* knots, double* sizes, double lambda, bool wholeClosed = false)
{
    // A requested value of 5 asks for at least 4 interior nodes. A request of 0 gives -1, which
    // the other operand of the maximum lifts to 0, or to 2 on a whole closed edge.
    const int minimum = std::max(edge->queryRequestedNodeCount() - 1, wholeClosed ? kClosedEdgeMinInterior : 0);
    // The edge's nodes so far (earlier segments) count against the limit.
    IMeshEdge* owner = nodeOwner(edge);
    // A negative answer, or no owner, counts as no nodes so far, so it cannot enlarge the room
    // beyond the limit.
    const int room = kMaxEdgeNodeCount - std::max(owner != nullptr ? owner->queryNumOwnNodes() : 0, 0);
    auto checkRoom = [&](int count) {
        if (count > room)
            throw static_cast<int>(QOR_GENERAL_NOT_ENOUGH_MEMORY);
    };
    // Only a count computed from the sizes needs them checked first. A prescribed count skips this
    // test, because the sizes then decide the spacing but not the number.
    if (n < 0) {
        const double length = edge->queryLength();
        for (int i = 0; i < d; ++i)
            if (isLyingSize(sizes[i], length))
                throw badInput(edge, kMeshTag, "element size", sizes[i]);
        n = qorCurveMesherHelpers::gradedInteriorCount(d, knots, sizes, lambda);
        checkRoom(n);
        if (n < minimum) {
            qorLogPrintf("\t >>>>> edge YB-Id %d, # computed internal points = %d Min number internal points "
                         "required = %d <<<<<\n",
                         edge->queryAppId(), n, minimum);
            n = minimum;
        }
        // Tested a second time because raising the count to the minimum can pass the limit that
        // the computed count respected.
        checkRoom(n);
        spreadEvenlyWithoutSizes(n, d, sizes, lambda);
        return n;
    }
    checkRoom(n);
    if (n < minimum) {
        qorLogPrintf("\t >>>>> edge YB-Id %d, # Fixed internal points = %d Min number internal points "
                     "required = %d <<<<<\n",
                     edge->queryAppId(), n, minimum);
        n = minimum;
        checkRoom(n);
    }
    const int option = qorOptionCache::getSizeControlOption();
    // Under the other options a prescribed count keeps the sampled sizes, so its nodes still crowd
    // where the field is fine. Here a length of 12 with 3 nodes becomes size 3 throughout,
    // whatever the field said.
    if (option == 1 || option >= 3) {
        const double even = lambda / (n + 1.0);
        for (int i = 0; i < d; ++i)
            sizes[i] = even;
    }
    spreadEvenlyWithoutSizes(n, d, sizes, lambda);
    return n;
}

// n normalised positions that equidistribute the size field; 0, or the
// placement's failure.
int placePositions(int n, int d, const double* knots, const double* sizes, std::vector<double>& positions)
{
    return qorCurveMesherHelpers::equidistributedPositions(n, d, knots, sizes, positions);
}

// Runs body; integer failure codes and any other exception but the
// library's own Error come back as status 1, except sizes the edge cannot
// follow (111) and exhausted memory or node limit (28), which keep their
// codes.
template <typename Body>
int guarded(Body&& body)
{
    try {
        return body();
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
        const int code = qorCodeOfCurrentException();
        return code == qorCurveMesherHelpers::kBadInput || code == QOR_GENERAL_NOT_ENOUGH_MEMORY ? code : 1;
    }
}

}  // namespace

// Appends the start point, the interior points and the end point to the list, so that several
// edges can be gathered in one list. With 3 interior points, 15 doubles are added and numPoints
// becomes 5; on failure it stays 0.
int qorCurveFreeMesher::discretizeEdge(IMeshEdge* edge, int count, double size, int* numPoints,
                                       std::vector<double>& points)
{
    // The loop discretisation stores each junction once and so needs the
    // edge's end points around the interior points.
    if (numPoints != nullptr)
        *numPoints = 0;
    if (edge == nullptr || edge->queryStartVertex() == nullptr || edge->queryEndVertex() == nullptr)
        return 1;
    // On a failure status the list is cut back to this length, which removes the start point and
    // any interior points added before the failure.
    const size_t base = points.size();
    double xyz[3];
    edge->queryStartVertex()->queryCoordinates(xyz);
    points.insert(points.end(), xyz, xyz + 3);
    int interior = 0;
    const int rc = computeEdgePoints(edge, count, size, &interior, &points);
    if (rc != 0) {
        points.resize(base);
        return rc;
    }
    edge->queryEndVertex()->queryCoordinates(xyz);
    points.insert(points.end(), xyz, xyz + 3);
    if (numPoints != nullptr)
        *numPoints = interior + 2;
    return 0;
}

// Computes the interior points of the whole edge without creating nodes. A positive count is used
// as given, otherwise the number comes from the length over the size. The size is also set on the
// edge and both vertices for the time of the sampling, so that the size field reflects it.
int qorCurveFreeMesher::computeEdgePoints(IMeshEdge* edge, int count, double size, int* outCount,
                                          std::vector<double>* points)
{
    if (outCount != nullptr)
        *outCount = 0;
    if (edge == nullptr || points == nullptr)
        return 1;
    IEdge* geometry = edge->queryGeomEdge();
    if (geometry == nullptr || edge->querySizeControl() == nullptr)
        return 1;

    const double length = geometry->queryLength();
    int n = count;
    if (n <= 0) {
        n = 0;
        if (size > 0.0) {
            // A remainder above one half rounds up, exactly one half does not: length 10 with size
            // 4 gives 2.5 and stays at 2, while size 3.8 gives about 2.63 and becomes 3.
            const double q = length / size;
            n = truncatedCount(q);
            if (q - n > 0.5)
                ++n;
        }
    }
    // Counts beyond what an edge carries are refused before anything else.
    if (n >= kMaxEdgeNodeCount)
        return QOR_GENERAL_NOT_ENOUGH_MEMORY;
    if (!geometry->isClosed())
        ++n;

    IMeshVertex* start = edge->queryStartVertex();
    IMeshVertex* end = edge->queryEndVertex();
    // These three values must be read before the sizes are changed below, as restore has no other
    // source for them.
    const double savedElementSize = edge->queryElementSize();
    const double savedStart = vertexSize(start);
    const double savedEnd = vertexSize(end);
    const bool resize = isSizeFor(size, length);
    // Puts the sizes back as they were, on every path.
    auto restore = [&]() {
        if (!resize)
            return;
        if (edge->queryElementSize() != savedElementSize)
            edge->setElementSize(savedElementSize);
        if (start != nullptr)
            start->setSize(&savedStart);
        if (end != nullptr)
            end->setSize(&savedEnd);
    };

    int status = 1;
    try {
        status = guarded([&]() -> int {
            if (resize) {
                edge->offerElementSize(size);
                if (start != nullptr)
                    start->setSize(&size);
                if (end != nullptr)
                    end->setSize(&size);
            }
            const double span[2] = {0.0, 1.0};
            SampleArrays field;
            sampleSpan(edge, span, field);
            // No soft points are passed, so this call returns at once; in this path only the
            // vertex sizes can alter the end samples.
            applySoftPointEndSizes(edge, span, &field.d, field.knots, field.sizes, 0, nullptr, nullptr);
            applyVertexSizes(edge, span, &field.d, field.knots, field.sizes);
            renormalise(field.d, field.knots);
            // The count is zero or more here, so it is taken as prescribed: it can be raised to
            // the edge's minimum, but it is not computed from the sizes.
            const int interior = settleCount(edge, n, field.d, field.knots, field.sizes, length);
            std::vector<double> positions;
            const int rc = placePositions(interior, field.d, field.knots, field.sizes, positions);
            if (rc != 0)
                return rc;
            double xyz[3] = {0.0, 0.0, 0.0};
            points->reserve(points->size() + 3 * positions.size());
            for (double s : positions) {
                // Points already appended stay in the list when this fails, while outCount remains
                // 0. discretizeEdge cuts them off itself; a direct caller has to do the same.
                if (geometry->queryPointAtParameter(s, xyz) != 0)
                    return 1;
                points->insert(points->end(), xyz, xyz + 3);
            }
            if (outCount != nullptr)
                *outCount = interior;
            return 0;
        });
    } catch (...) {
        // guarded lets the library's own Error pass through, so the sizes have to be put back here
        // too before it travels on.
        restore();
        throw;
    }
    restore();
    return status;
}

// Writes the key points by parameter, with kind 1 for hard and 2 for soft. Slot 0 of the outputs
// is left free and the points start at slot 1, so the arrays need room for n + 1 entries. The
// answer is 1 when a hard and a soft point met in a merge have practically the same parameter,
// else 0.
int qorCurveFreeMesher::mergeHardAndSoftPoints(int n, int nHard, const double* hardXyz, const double* hardParams,
                                               const int* hardIds, int nSoft, const double* softXyz,
                                               const double* softParams, const int* softIds, double* xyz,
                                               double* params, int* kinds, int* ids)
{
    nHard = std::max(nHard, 0);
    nSoft = std::max(nSoft, 0);
    if (n <= 0)
        return 0;
    // Entry i of the combined list: hard points first, then soft points.
    auto write = [&](int slot, int i) {
        const bool hard = i < nHard;
        const int j = hard ? i : i - nHard;
        const double* p = hard ? hardXyz + 3 * j : softXyz + 3 * j;
        std::copy(p, p + 3, xyz + 3 * slot);
        params[slot] = hard ? hardParams[j] : softParams[j];
        kinds[slot] = hard ? 1 : 2;
        ids[slot] = hard ? hardIds[j] : softIds[j];
    };
    // A list that alone has n entries is copied in its given order, without sorting or comparing,
    // and the other list is not read. It must therefore already be in ascending order if the
    // caller needs that.
    if (nSoft == n) {
        for (int i = 0; i < n; ++i)
            write(i + 1, nHard + i);
        return 0;
    }
    if (nHard == n) {
        for (int i = 0; i < n; ++i)
            write(i + 1, i);
        return 0;
    }
    // Both lists together fill the output exactly, so they are sorted as one and need not be in
    // order beforehand. The sorted indices tell write which list each point comes from.
    if (nHard + nSoft == n) {
        std::vector<double> keys(static_cast<size_t>(n));
        std::vector<int> order(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            keys[i] = i < nHard ? hardParams[i] : softParams[i - nHard];
            order[i] = i;
        }
        mutSortByKeys(n, keys.data(), order.data());
        int status = 0;
        for (int i = 0; i < n; ++i) {
            write(i + 1, order[i]);
            // Slots i and i + 1 hold the previous and the current point. The clash is only noted,
            // so all n points are still written, and two points of the same kind may coincide
            // without changing the status.
            if (i > 0 && kinds[i] != kinds[i + 1] && std::fabs(params[i + 1] - params[i]) < kEps23)
                status = 1;
        }
        return status;
    }
    // Merge of the two sorted lists, at most n entries.
    int h = 0, s = 0, slot = 1;
    // Here both lists must be ascending, and a coinciding pair ends the merge at once with the
    // later slots unwritten. Hard 0.2, 0.6 and soft 0.4, 0.8 with n = 3 give 0.2, 0.4, 0.6, and
    // 0.8 is left out.
    while (slot <= n && (h < nHard || s < nSoft)) {
        if (h < nHard && s < nSoft && std::fabs(hardParams[h] - softParams[s]) < kEps23)
            return 1;
        if (s >= nSoft || (h < nHard && hardParams[h] < softParams[s]))
            write(slot++, h++);
        else
            write(slot++, nHard + s++);
    }
    return 0;
}

// Drops at most one point at each end of an ascending list, so that no key point doubles an edge's
// end: 0.00005, 0.5, 0.99995 leaves only 0.5. Entry 0 is the first point here, whereas the merge
// writes from slot 1.
int qorCurveFreeMesher::trimEndParameters(int* count, double* xyz, double* params, int* kinds, int* ids)
{
    if (count == nullptr || *count <= 0)
        return 0;
    // Removing the first point shifts all four arrays together, as they are parallel; removing the
    // last needs only a smaller count.
    if (params[0] < kEndParameterGap) {
        const int m = *count - 1;
        std::copy(xyz + 3, xyz + 3 * (m + 1), xyz);
        std::copy(params + 1, params + m + 1, params);
        std::copy(kinds + 1, kinds + m + 1, kinds);
        std::copy(ids + 1, ids + m + 1, ids);
        *count = m;
    }
    // The count is tested again because the first step may have emptied the list.
    if (*count > 0 && 1.0 - params[*count - 1] < kEndParameterGap)
        --*count;
    return 0;
}

// Meshes the part of the edge between t[0] and t[1]: first the interior nodes, then a hard point
// at the far end when kind[1] is 1. Nothing is created at the near end, so neighbouring segments
// do not make their shared point twice. A negative n lets the size field decide the count. xyz
// holds the two end points, and only the second is read.
int qorCurveFreeMesher::meshSegment(IMeshEdge* edge, int n, const double t[2], const int kind[2], const int id[2],
                                    const double* xyz, int nSoft, const double* softXyz, const double* softSizes)
{
    if (edge == nullptr || t == nullptr)
        return 1;
    return guarded([&]() -> int {
        IEdge* geometry = edge->queryGeomEdge();
        if (geometry == nullptr)
            return 1;
        double seam = 0.0;
        if (edge->isClosed()) {
            IMeshVertex* start = edge->queryStartVertex();
            seam = start != nullptr ? start->queryValue() : 0.0;
        }

        SampleArrays field;
        sampleSpan(edge, t, field);
        // The order decides which size wins at an end: a vertex size replaces a soft-point size,
        // and the volume caps then limit whatever is there.
        applySoftPointEndSizes(edge, t, &field.d, field.knots, field.sizes, nSoft, softXyz, softSizes);
        applyVertexSizes(edge, t, &field.d, field.knots, field.sizes);
        if (qorRunState::isMeshingModeZeroOrTet())
            capSizesByBoundingVolumes(edge, &field.d, field.knots, field.sizes, t);
        // This must come before the knots are stretched, because it takes knots near 0 and 1 for
        // the ends of the edge. After stretching, every segment would have such knots.
        reduceEndGrading(edge, &field.d, field.knots, field.sizes);
        renormalise(field.d, field.knots);
        // Read before settleCount, which may overwrite the samples with an even size; the hard
        // point at the end keeps the graded one.
        const double endSize = field.sizes[field.d - 1];

        // The length is shared out in proportion to the parameter: a span from 0.25 to 0.75 on an
        // edge of length 8 gives 4.
        const double lambda = geometry->queryLength() * (t[1] - t[0]);
        double range[2] = {0.0, 1.0};
        edge->queryParameterRange(range);
        // A part of a closed edge, such as a segment ending at a hard point, does not count as
        // whole and keeps the ordinary minimum.
        const bool wholeClosed = edge->isClosed() && edge->queryStartVertex() == edge->queryEndVertex() &&
                                 t[0] <= range[0] && t[1] >= range[1];
        const int interior = settleCount(edge, n, field.d, field.knots, field.sizes, lambda, wholeClosed);
        std::vector<double> positions;
        const int status = placePositions(interior, field.d, field.knots, field.sizes, positions);
        if (status != 0)
            return status;

        double point[3] = {0.0, 0.0, 0.0};
        for (double s : positions) {
            // Each node asks the host for its point: a long edge at a fine
            // size takes a while.
            qorDebugAbortPoll();
            double p = t[0] + (t[1] - t[0]) * s;
            // On a closed edge positions are counted from the start vertex, so its value is added
            // and the result wrapped: with a seam of 0.7, parameter 0.5 becomes 1.2 and then 0.2.
            // An open edge has a seam of 0 and is not shifted.
            if (std::fabs(seam) > 0.0 && std::fabs(seam) < 1.0) {
                p += seam;
                if (p > 1.0)
                    p -= 1.0;
                else if (p < 0.0)
                    p += 1.0;
            }
            if (geometry->queryPointAtParameter(p, point) != 0)
                return 1;
            // When a later step fails, the nodes made up to then stay on the edge; only the status
            // tells the caller.
            INode* node = edge->createNodeOnEdge(point);
            if (node == nullptr)
                return 1;
            // The node keeps the shifted parameter at which its point was computed, but its size
            // is looked up at s, because the knots run from 0 to 1 within the segment.
            node->setThirdSize(p);
            lowerNodeSize(node, mutCosineInterpolate(&field.d, field.knots, field.sizes, &s));
        }

        if (kind != nullptr && kind[1] == 1) {
            const int hardId = id != nullptr ? id[1] : 0;
            INode* node = nullptr;
            // A positive id is looked up in the workspace first, so a hard point that already
            // exists is reused. Only when none is found is one created, and that needs the
            // coordinates in xyz.
            if (hardId > 0)
                if (CFeWorkSpace* workspace = CFeWorkSpace::getInstance())
                    node = dynamic_cast<INode*>(workspace->findHardPoint(1, hardId));
            if (node == nullptr) {
                if (xyz == nullptr)
                    return 1;
                node = edge->createHardPointOnEdge(hardId, xyz + 3);
            }
            if (node == nullptr)
                return 1;
            node->setThirdSize(t[1]);
            lowerNodeSize(node, endSize);
        }
        return 0;
    });
}

int qorCurveFreeMesher::applySoftPointEndSizes(IMeshEdge* edge, const double span[2], int* d, double* knots,
                                               double* sizes, int nSoft, const double* softXyz,
                                               const double* softSizes)
{
    if (edge == nullptr || span == nullptr || *d < 1 || nSoft < 1 || nSoft > 2 || softXyz == nullptr ||
        softSizes == nullptr)
        return 0;
    // Only a span over the whole edge has both edge ends as its first and last sample. For a
    // partial span the samples are left alone.
    if (!(span[0] < kEps23 && 1.0 - span[1] < kEps23))
        return 0;
    double a[3] = {0.0, 0.0, 0.0};
    double b[3] = {0.0, 0.0, 0.0};
    IMeshVertex* start = edge->queryStartVertex();
    IMeshVertex* end = edge->queryEndVertex();
    if (start != nullptr)
        start->queryCoordinates(a);
    if (end != nullptr)
        end->queryCoordinates(b);
    // A soft point on a vertex: within 2^-23 squared, in proportion on an
    // edge shorter than 1 (a short edge's far vertex is no closer).
    const double length = edge->queryLength();
    const double near = noSizeFloor(length) * std::clamp(length, 0.0, 1.0);
    for (int i = 0; i < nSoft; ++i) {
        const double* p = softXyz + 3 * i;
        // The start is tested first, so on a closed edge, where both ends lie at one place, the
        // start takes the size. If two soft points lie on the same end, the later one wins.
        if (start != nullptr && squaredDistance(p, a) < near) {
            knots[0] = 0.0;
            sizes[0] = softSizes[i];
        } else if (end != nullptr && squaredDistance(p, b) < near) {
            knots[*d - 1] = 1.0;
            sizes[*d - 1] = softSizes[i];
        }
    }
    return 0;
}

int qorCurveFreeMesher::applyVertexSizes(IMeshEdge* edge, const double* /*span*/, int* d, double* /*knots*/,
                                         double* sizes)
{
    if (edge == nullptr || *d < 1)
        return 0;
    IMeshVertex* vertex[2] = {edge->queryStartVertex(), edge->queryEndVertex()};
    bool flagged[2] = {false, false};
    bool hostSized = false;
    const double length = edge->queryLength();
    for (int i = 0; i < 2; ++i) {
        if (vertex[i] == nullptr)
            continue;
        const double local = hostLocalSize(vertex[i]);
        hostSized = hostSized || isSizeFor(local, length);
        flagged[i] = vertex[i]->hasHostSize() || virtualSoftPointKind(vertex[i]) == kSeededSizeSoftPoint;
    }
    // Two things are needed: a vertex flagged by a host size or a seeded soft point, and a usable
    // local size from the host. They may come from different vertices.
    if (!(flagged[0] || flagged[1]) || !hostSized)
        return 0;
    double v[2] = {vertexSize(vertex[0]), vertexSize(vertex[1])};
    const double h = edge->queryElementSize();
    // An unflagged vertex without a size borrows the element size, so that one sized vertex can
    // still set both ends. With sizes 0.5 and none and an element size of 2, the ends become 0.5
    // and 2. The ends are written only as a pair: without an element size, neither changes.
    for (int i = 0; i < 2; ++i)
        if (!flagged[i] && v[i] < kEps52 && h > kEps52)
            v[i] = h;
    if (v[0] >= noSizeFloor(length) && v[1] >= noSizeFloor(length)) {
        sizes[0] = v[0];
        sizes[*d - 1] = v[1];
    }
    return 0;
}

int qorCurveFreeMesher::capSizesByBoundingVolumes(IMeshEdge* edge, int* d, double* knots, double* sizes,
                                                  const double* span)
{
    if (edge == nullptr || *d < 1)
        return 0;
    qorMeshControlRecord record;
    if (edge->queryMeshControl(&record))
        return 0;
    std::vector<TYX::CaeQor::qorBoundingVolumeData> volumes;
    edge->queryBoundingVolumes(volumes);
    if (volumes.empty())
        return 0;
    IEdge* geometry = edge->queryGeomEdge();
    if (geometry == nullptr)
        return 0;
    const double t0 = span != nullptr ? span[0] : 0.0;
    const double t1 = span != nullptr ? span[1] : 1.0;
    double point[3] = {0.0, 0.0, 0.0};
    // Sizes only go down: a sample of 2 in a volume with smallest size 0.5 becomes 0.5, while a
    // sample of 0.3 stays. A sample whose point cannot be computed keeps its size.
    for (int i = 0; i < *d; ++i) {
        if (geometry->queryPointAtParameter(t0 + (t1 - t0) * knots[i], point) != 0)
            continue;
        double smallest = 0.0;
        if (mutBoundingVolumesContain3D(volumes, point, &smallest, kVolumeTolerance) && smallest < sizes[i])
            sizes[i] = smallest;
    }
    return 0;
}

// Adjusts the end samples in stages. The size of a virtual vertex replaces its end sample under
// every option; the rest runs only for size-control options above 2. There the virtual ends are
// averaged with the element size, a much finer vertex size collapses the field to its two ends,
// and a middle sample may be put back. The samples and their number change in place.
int qorCurveFreeMesher::reduceEndGrading(IMeshEdge* edge, int* d, double* knots, double* sizes)
{
    if (edge == nullptr || *d < 2)
        return 0;
    IMeshVertex* start = edge->queryStartVertex();
    IMeshVertex* end = edge->queryEndVertex();
    const double vs = vertexSize(start);
    const double ve = vertexSize(end);

    bool virtualSized[2] = {false, false};
    IMeshVertex* vertex[2] = {start, end};
    const double v[2] = {vs, ve};
    for (int i = 0; i < 2; ++i) {
        if (vertex[i] == nullptr || !vertex[i]->isVirtual() || !(v[i] > 0.0))
            continue;
        sizes[i == 0 ? 0 : *d - 1] = v[i];
        virtualSized[i] = virtualSoftPointKind(vertex[i]) != kUnaveragedSoftPoint;
    }
    if (qorOptionCache::getSizeControlOption() <= 2)
        return 0;

    const double h = edge->queryElementSize();
    if (h > 0.0) {
        // An element size of 4 and a vertex size of 1 give 2.5. An end marked by the unaveraged
        // soft-point kind is left out and keeps its own size.
        if (virtualSized[0])
            sizes[0] = (h + sizes[0]) / 2.0;
        if (virtualSized[1])
            sizes[*d - 1] = (h + sizes[*d - 1]) / 2.0;
    }
    // Vertex sizes a hundredfold apart (both set) are only half applied.
    const bool wide = vs > 0.0 && ve > 0.0 && std::max(vs, ve) > 100.0 * std::min(vs, ve);

    bool reduced[2] = {false, false};
    char text[160];
    if (!CUtilMeshEdge::isMarkedStraight(edge)) {
        const double lastSample = sizes[*d - 1];
        if (vs > 0.0 && std::fabs(knots[0]) <= kEps23 && vs < sizes[0] / 2.0) {
            std::snprintf(text, sizeof text, " +++++ REDUCED REDUCED grading at Start Vertex from  %21.16e  ",
                          sizes[0]);
            qorDebugPrintText(text);
            // With a sample of 10, a start size of 1 and an end size of 50, the new value is 1.
            // With an end size of 150 the two vertices are too far apart and the mean, 5.5, is
            // used.
            sizes[0] = wide ? (vs + sizes[0]) / 2.0 : vs;
            std::snprintf(text, sizeof text, " to %21.16e  \n", sizes[0]);
            qorDebugPrintText(text);
            // The last sample moves to index 1 and those between are dropped, so old inner samples
            // cannot hold the size up next to the reduced end.
            knots[1] = knots[*d - 1];
            sizes[1] = sizes[*d - 1];
            *d = 2;
            edge->refreshFaceSizes();
            reduced[0] = true;
        }
        if (ve > 0.0 && std::fabs(knots[*d - 1] - 1.0) <= kEps23 && ve < lastSample / 2.0) {
            std::snprintf(text, sizeof text, " +++++  REDUCED grading at End Vertex from  %21.16e  ", sizes[*d - 1]);
            qorDebugPrintText(text);
            const double lastKnot = knots[*d - 1];
            // Index 1 becomes the last of two samples, whether or not the start rule has already
            // collapsed the field. The start sample keeps the value it has by now, reduced or not.
            sizes[1] = wide ? (ve + lastSample) / 2.0 : ve;
            std::snprintf(text, sizeof text, "  to %21.16e  \n", sizes[1]);
            qorDebugPrintText(text);
            knots[1] = lastKnot;
            *d = 2;
            edge->refreshFaceSizes();
            reduced[1] = true;
        }
    }

    // Needs exactly two samples and room for a third, which sampleSpan provides. The end moves to
    // index 2 before index 1 is overwritten: knots 0, 1 with sizes 1, 1 and h = 8 become 0, 0.5, 1
    // with 1, 8, 1.
    auto insertMiddle = [&]() {
        knots[2] = knots[1];
        sizes[2] = sizes[1];
        knots[1] = (knots[0] + knots[2]) / 2.0;
        sizes[1] = h;
        *d = 3;
    };
    if (reduced[0] && reduced[1] && h > 0.0) {
        const double g = (sizes[0] + sizes[1]) / 2.0;
        const double arcLength = edge->queryLength();
        // Two fine ends alone would keep a long edge fine throughout, so the element size returns
        // in the middle. With both ends at 1, this takes an element size above 4, and at 5 an edge
        // longer than 50.
        if (h > 4.0 * g && arcLength > 10.0 * h) {
            std::snprintf(text, sizeof text, " +++++ REFINED EDGE TAG  %d : ", edge->queryAppId());
            qorDebugPrintText(text);
            std::snprintf(text, sizeof text, " EltSize = %g GradingAvg = %g EdgeLength = %g \n", h, g, arcLength);
            qorDebugPrintText(text);
            insertMiddle();
        }
    } else if (virtualSized[0] && virtualSized[1] && h > 0.0 && *d == 2) {
        // Two virtual ends get the middle sample without the tests on size and length, but only
        // while the field has just two samples, as a third would otherwise overwrite existing
        // ones.
        insertMiddle();
        qorLogPrintf(" +++++ REFINED VIRTUAL EDGE TAG  %d : ", edge->queryAppId());
        qorLogPrintf(" edge EltSize = %g Grading @ Both Virtual Vertices  = %g  %g \n", h, sizes[0], sizes[2]);
    }
    return 0;
}
