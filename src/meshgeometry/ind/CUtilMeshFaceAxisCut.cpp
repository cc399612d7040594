// The meridian cut of a face that wraps around an axis: the two points where
// the half-plane through the axis at the median angle of the outer loop's
// facet points leaves the face's lowest and highest boundary.
#include <algorithm>
#include <cmath>
#include <vector>

#include "CUtilMeshFace.h"
#include "IFace.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "mutAngles.h"
#include "mutSpatialProjections.h"
#include "qorFaceEntityLists.h"
#include "qor_error.h"
#include "utlMatrix.h"

namespace {

constexpr double kEps = 1.1920928955078125e-7;     // 2^-23
constexpr double kEps52 = 2.220446049250313e-16;   // 2^-52
constexpr double kPi = 3.14159265358979323846;

// The loop the cut is taken on: the first flagged outer loop, the only loop
// of a one-loop face, else the longest loop (the first of equal length).
IMeshLoop* cutLoopOf(IMeshFace* face)
{
    const std::vector<IMeshLoop*> loops = qorFaceLists::withoutNulls(qorFaceLists::loops(face));
    for (IMeshLoop* loop : loops)
        if (loop->isOuterLoop() || loops.size() == 1)
            return loop;
    IMeshLoop* longest = nullptr;
    double best = -1.0;
    for (IMeshLoop* loop : loops) {
        const double length = loop->queryLength();
        if (length > best) {
            best = length;
            longest = loop;
        }
    }
    return longest;
}

// One distinct facet point of the loop: its id, where it first stands in the
// loop, and where its angle was first measured (-1 when never).
struct LoopPoint {
    int id;
    size_t first;
    long long measured;
};

const LoopPoint* findPoint(const std::vector<LoopPoint>& points, int id)
{
    const auto it = std::lower_bound(points.begin(), points.end(), id,
                                     [](const LoopPoint& p, int value) { return p.id < value; });
    return it != points.end() && it->id == id ? &*it : nullptr;
}

struct Crossing {
    double height;
    double local[3];
};

}  // namespace

int CUtilMeshFace::findAxisCutLine(IMeshFace* face, const double direction[3], const double axisPoint[3],
                                   double value, double first[3], double second[3])
{
    try {
        if (face == nullptr || direction == nullptr || axisPoint == nullptr || first == nullptr ||
            second == nullptr)
            return 1;
        if (!face->isCylindricalAnalytic() || face->getLoadedTriangleMap() == nullptr)
            return 1;
        IFace* geometry = face->queryGeomFace();
        if (geometry == nullptr || geometry->queryNumFacetNodes() <= 0 || face->queryNumLoops() == 0)
            return 1;

        // A rigid frame about the axis: its z-axis is the revolution axis.
        double axis[3] = {direction[0], direction[1], direction[2]};
        if (mutNormalize3D(axis) <= kEps)
            return 1;
        double frame[16];
        utlMatrixFromPointNormal(frame, axisPoint, axis);

        IMeshLoop* loop = cutLoopOf(face);
        if (loop == nullptr)
            return 1;
        int count = 0;
        if (loop->getTessellationPoints(&count, nullptr, nullptr, nullptr, nullptr) != 0 || count <= 0)
            return 1;
        const size_t n = static_cast<size_t>(count);
        std::vector<int> ids(n);
        std::vector<double> x(n), y(n), z(n);
        if (loop->getTessellationPoints(&count, ids.data(), x.data(), y.data(), z.data()) != 0 || count <= 0 ||
            static_cast<size_t>(count) > n)
            return 1;

        // Local positions and angles around the axis from the first point.
        std::vector<double> local(3 * n);
        std::vector<double> angles(n, 0.0);
        std::vector<char> measured(n, 0);
        const double origin[3] = {0.0, 0.0, 0.0};
        const double zAxis[3] = {0.0, 0.0, 1.0};
        double reference[3] = {0.0, 0.0, 0.0};
        for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
            const double p[3] = {x[i], y[i], z[i]};
            double* q = &local[3 * i];
            utlMatrixTransformPoint(frame, p, q);
            if (i == 0)
                std::copy(q, q + 3, reference);
            const double flat[3] = {q[0], q[1], 0.0};
            const double flatReference[3] = {reference[0], reference[1], 0.0};
            measured[i] = mutAngleAroundAxis(&angles[i], flat, origin, flatReference, zAxis) == 0 ? 1 : 0;
        }

        // Distinct ids in ascending order; for a repeated id the first entry
        // in the loop wins.
        std::vector<LoopPoint> points;
        points.reserve(static_cast<size_t>(count));
        for (size_t i = 0; i < static_cast<size_t>(count); ++i)
            points.push_back({ids[i], i, -1});
        std::stable_sort(points.begin(), points.end(),
                         [](const LoopPoint& a, const LoopPoint& b) { return a.id < b.id; });
        std::vector<LoopPoint> distinct;
        distinct.reserve(points.size());
        for (const LoopPoint& p : points) {
            if (distinct.empty() || distinct.back().id != p.id)
                distinct.push_back(p);
            LoopPoint& d = distinct.back();
            if (d.measured < 0 && measured[p.first])
                d.measured = static_cast<long long>(p.first);
        }

        std::vector<double> sorted;
        sorted.reserve(distinct.size());
        for (const LoopPoint& p : distinct)
            if (p.measured >= 0)
                sorted.push_back(angles[static_cast<size_t>(p.measured)]);
        if (sorted.empty())
            return 1;
        std::sort(sorted.begin(), sorted.end());
        const double median = sorted[sorted.size() / 2];

        // Loop segments whose angles straddle the median; a segment to a
        // point without an angle (on the axis) fails the cut.
        std::vector<std::pair<const LoopPoint*, const LoopPoint*>> segments;
        for (const LoopPoint& p : distinct) {
            if (p.measured < 0)
                continue;
            const int nextId = ids[(p.first + 1) % static_cast<size_t>(count)];
            const LoopPoint* next = findPoint(distinct, nextId);
            if (next == nullptr || next->measured < 0)
                return 1;
            const double a1 = angles[static_cast<size_t>(p.measured)];
            const double a2 = angles[static_cast<size_t>(next->measured)];
            const double lo = std::min(a1, a2), hi = std::max(a1, a2);
            const bool crosses = hi - lo <= 180.0 ? (lo <= median && median < hi)
                                                  : ((median >= 0.0 && median < lo) || median > hi);
            if (crosses)
                segments.emplace_back(&p, next);
        }

        // The plane through the axis at the median angle.
        reference[2] = 0.0;
        const double squared = reference[0] * reference[0] + reference[1] * reference[1];
        if (!(squared > 1.0 - kEps52 && squared < 1.0 + kEps52) && !(squared < kEps52)) {
            const double length = std::sqrt(squared);
            reference[0] /= length;
            reference[1] /= length;
        }
        const double m = median * kPi / 180.0;
        const double c = value * std::cos(m), s = value * std::sin(m);
        const double towards[3] = {c * reference[0] - s * reference[1], c * reference[1] + s * reference[0], 0.0};
        const double normal[3] = {-towards[1], towards[0], 0.0};  // (0, 0, 1) x towards
        const double onPlane[3] = {0.0, 0.0, 1.0};

        std::vector<Crossing> crossings;
        std::vector<int> crossedIds;
        const auto addAtPoint = [&](const LoopPoint* point) {
            if (std::find(crossedIds.begin(), crossedIds.end(), point->id) != crossedIds.end())
                return;
            crossedIds.push_back(point->id);
            const double* q = &local[3 * point->first];
            crossings.push_back({q[2], {q[0], q[1], q[2]}});
        };
        for (const auto& [from, to] : segments) {
            const double* a = &local[3 * from->first];
            const double* b = &local[3 * to->first];
            double hit[3];
            double distance = 0.0;
            switch (mutLinePlaneIntersection3D(hit, &distance, a, b, onPlane, normal)) {
            case 1: crossings.push_back({hit[2], {hit[0], hit[1], hit[2]}}); break;
            case 2: addAtPoint(from); break;
            case 3: addAtPoint(to); break;
            default: break;
            }
        }
        if (crossings.size() < 2)
            return 1;
        std::sort(crossings.begin(), crossings.end(),
                  [](const Crossing& a, const Crossing& b) { return a.height < b.height; });
        utlMatrixInverseTransformPoint(frame, crossings.front().local, first);
        utlMatrixInverseTransformPoint(frame, crossings.back().local, second);
        return 0;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
}
