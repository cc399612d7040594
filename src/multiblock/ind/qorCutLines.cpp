/*
 * Lays parallel cut lines across a face in its (u, v) plane and lists the points where they cross
 * the face's loops. Both entries go through buildCuts, which turns the plane so that the given
 * segment points along the second axis; every cut is then a line of constant x. Break positions
 * (corners, hole centres and, for the axis variant, existing soft points) divide the width into
 * intervals, the strips are shared among these, and the crossings are turned back to (u, v). The
 * variants differ in where the strip count comes from and in how failures are reported.
 */
#include "qorCutLines.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <set>

#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshLoop.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "qorNodeLocation.h"
#include "PointDistribution.h"
#include "mutCountDistribution.h"
#include "mutAngles.h"
#include "mutBoxesAxes.h"
#include "mutPlanarPolygonKernels.h"
#include "mutPolygonOrientation.h"
#include "qorFaceEntityLists.h"
#include "qorPassFaceTests.h"
#include "qor_error.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kEps23 = 1.0 / 8388608.0;
constexpr int kMaxStrips = 50;

// A rigid motion that takes `from` to the origin and the direction from
// `from` to `to` onto the positive second axis.
struct Frame {
    double c = 1.0, s = 0.0, from[2] = {0.0, 0.0};
    void forward(const double p[2], double out[2]) const
    {
        const double dx = p[0] - from[0], dy = p[1] - from[1];
        out[0] = c * dx - s * dy;
        out[1] = s * dx + c * dy;
    }
    // Applies the transposed rotation, which undoes forward() only while c * c + s * s = 1;
    // alignSegmentToAxis takes both from one angle to keep that.
    void inverse(const double p[2], double out[2]) const
    {
        out[0] = c * p[0] + s * p[1] + from[0];
        out[1] = -s * p[0] + c * p[1] + from[1];
    }
};

// 0, or 1 for a direction of no length (the frame would be singular).
int alignSegmentToAxis(const double from[2], const double to[2], Frame& frame)
{
    const double up[2] = {0.0, 1.0}, origin[2] = {0.0, 0.0};
    const double d[2] = {to[0] - from[0], to[1] - from[1]};
    if (!(std::isfinite(d[0]) && std::isfinite(d[1])) || (d[0] == 0.0 && d[1] == 0.0))
        return 1;
    double bisector[2] = {0.0, 0.0};
    // The angle comes in degrees. An angle of 90 gives c = 0 and s = 1, and forward() then turns
    // the direction (1, 0) onto (0, 1).
    const double theta = mutAngleAndBisector2D(up, origin, d, bisector) * kPi / 180.0;
    frame.c = std::cos(theta);
    frame.s = std::sin(theta);
    frame.from[0] = from[0];
    frame.from[1] = from[1];
    const double det = frame.c * frame.c + frame.s * frame.s;
    return std::fabs(det) <= kEps23 ? 1 : 0;
}

struct FrameLoop {
    std::vector<double> x, y;
    double box[4] = {0.0, 0.0, 0.0, 0.0};  // xmin, xmax, ymin, ymax
};

enum class Variant { Seam, Axis };

struct CutSetup {
    Variant variant = Variant::Seam;
    int strips = 0;  // the seam variant's J
};

// Vertex positions whose corner angle lies in [260, 280] degrees.
void selectReflexCorners(const std::vector<double>& u, const std::vector<double>& v,
                         const std::vector<int>& positions, std::vector<std::array<double, 2>>& out)
{
    const int n = static_cast<int>(u.size());
    if (n < 3)
        return;
    for (int i : positions) {
        if (i < 0 || i >= n)
            continue;
        const int p = (i + n - 1) % n, q = (i + 1) % n;
        const double P[2] = {u[static_cast<size_t>(p)], v[static_cast<size_t>(p)]};
        const double C[2] = {u[static_cast<size_t>(i)], v[static_cast<size_t>(i)]};
        const double Q[2] = {u[static_cast<size_t>(q)], v[static_cast<size_t>(q)]};
        double bisector[2] = {0.0, 0.0};
        const double a = mutAngleAndBisector2D(P, C, Q, bisector);
        if (a >= 260.0 && a <= 280.0)
            out.push_back({C[0], C[1]});
    }
}

// Shared construction of both variants.  Failures of the loop polygon give
// its code (the axis variant turns every failure into 1).
int buildCuts(const CutSetup& setup, const double from[2], const double to[2], IMeshFace* face, CutPointLists& cuts,
              int* stripCount, int* pointTotal)
{
    const bool axis = setup.variant == Variant::Axis;
    if (!axis && setup.strips <= 0)
        return 1;
    IFace* geometry = face->queryGeomFace();
    if (geometry == nullptr || geometry->queryNumFacetNodes() < 1)
        return 1;
    Frame frame;
    if (alignSegmentToAxis(from, to, frame) != 0)
        return 1;

    const std::vector<IMeshLoop*> loops = qorFaceLists::withoutNulls(qorFaceLists::loops(face));
    const bool severalLoops = loops.size() > 1;
    // Keyed by the abscissa, so the breakpoints come out sorted from left to right and equal ones
    // are kept; the ordinate is stored but not read.
    std::multimap<double, double> breakpoints;
    std::vector<FrameLoop> framed;
    framed.reserve(loops.size());
    double all[4] = {DBL_MAX, -DBL_MAX, DBL_MAX, -DBL_MAX};
    bool anyPoint = false;
    std::vector<double> u, v;
    std::vector<int> positions;
    std::vector<std::array<double, 2>> corners;
    for (IMeshLoop* loop : loops) {
        const int status = loopPolygon2D(loop, u, v, positions);
        if (status != 0)
            return axis ? 1 : status;
        corners.clear();
        // Corners are picked before the polygon is turned round: the positions index the order
        // that loopPolygon2D delivered, which a reversal would change.
        selectReflexCorners(u, v, positions, corners);
        const int n = static_cast<int>(u.size());
        if (n >= 2 && !mutIsPolygonCCW(n, u.data(), v.data()))
            mutOrientPolygonCCW(n, nullptr, u.data(), v.data(), nullptr);
        for (const auto& c : corners) {
            double p[2];
            frame.forward(c.data(), p);
            breakpoints.emplace(p[0], p[1]);
        }
        FrameLoop fl;
        fl.x.resize(u.size());
        fl.y.resize(u.size());
        double sum[2] = {0.0, 0.0};
        for (size_t i = 0; i < u.size(); ++i) {
            const double q[2] = {u[i], v[i]};
            double p[2];
            frame.forward(q, p);
            fl.x[i] = p[0];
            fl.y[i] = p[1];
            sum[0] += p[0];
            sum[1] += p[1];
            all[0] = std::min(all[0], p[0]);
            all[1] = std::max(all[1], p[0]);
            all[2] = std::min(all[2], p[1]);
            all[3] = std::max(all[3], p[1]);
            anyPoint = true;
        }
        double box[4] = {0.0, 0.0, 0.0, 0.0}, diagonal = 0.0;
        mutPolygonBoundingBox2D(n, fl.x.data(), fl.y.data(), box, &diagonal);
        std::copy(box, box + 4, fl.box);
        const bool outer = loop->isOuterLoop();
        // The mean of a hole's points becomes a breakpoint, so a cut is placed at its abscissa:
        // points at 2, 4, 4 and 2 give 12 / 4 = 3.
        if (severalLoops && !outer && n > 0)
            breakpoints.emplace(sum[0] / n, sum[1] / n);
        // A lone loop counts as the outer boundary even without the flag. Turning its soft points
        // into breakpoints makes the new cuts meet the points that are already there.
        if (axis && (outer || !severalLoops)) {
            // Soft points that earlier cuts left on the outer boundary.
            const int numEdges = std::max(loop->queryNumEdges(), 0);
            std::vector<IMeshEdge*> loopEdges(static_cast<size_t>(numEdges), nullptr);
            loopEdges.resize(static_cast<size_t>(numEdges > 0 ? std::max(loop->getEdges(loopEdges.data()), 0) : 0));
            std::vector<ISoftPoint*> softs;
            for (IMeshEdge* edge : loopEdges) {
                const int m = edge != nullptr ? edge->queryNumSoftPoints() : 0;
                if (m <= 0)
                    continue;
                softs.assign(static_cast<size_t>(m), nullptr);
                softs.resize(static_cast<size_t>(std::max(edge->getSoftPoints(softs.data()), 0)));
                for (ISoftPoint* soft : softs) {
                    INode* node = dynamic_cast<INode*>(soft);
                    double uv[2] = {DBL_MAX, DBL_MAX};
                    // A node with no location on the face would place a cut
                    // outside it.
                    if (node == nullptr || !get2dLocation(node, face, uv) || !std::isfinite(uv[0]) ||
                        !std::isfinite(uv[1]) || std::fabs(uv[0]) >= DBL_MAX || std::fabs(uv[1]) >= DBL_MAX)
                        continue;
                    double p[2];
                    frame.forward(uv, p);
                    breakpoints.emplace(p[0], p[1]);
                }
            }
        }
        framed.push_back(std::move(fl));
    }
    if (!anyPoint)
        return 1;
    const double xmin = all[0], xmax = all[1];
    const double width = std::fabs(xmax - xmin);

    int strips = setup.strips;
    if (axis) {
        const double size = qorPassFaceTests::elementSizeOf(face);
        if (!(size > kEps23))
            return 1;
        double d = (xmax - xmin) / size;
        if (!(d >= 0.0) || !std::isfinite(d))
            return 1;
        // From 51 strips on, the count is taken at twice the element size: 60 becomes 30. The
        // halved value is not capped at 50, so 200 becomes 100.
        if (d >= kMaxStrips + 1.0)
            d = (xmax - xmin) / (2.0 * size);
        strips = d < static_cast<double>(INT_MAX) ? static_cast<int>(d) : INT_MAX;
        // Handed out before the check below, so the caller sees a count of 0 even though the call
        // then returns 1.
        if (stripCount != nullptr)
            *stripCount = strips;
        if (strips < 1)
            return 1;
    }
    // A strip count no model has would take the process's memory.
    if (strips > kMaxEdgeNodeCount)
        return 1;
    if (!(width > 0.0))
        return 1;

    // Interval positions 0, the breakpoints, 1, and the strips shared.
    std::vector<double> bx;
    bx.reserve(breakpoints.size());
    for (const auto& b : breakpoints)
        bx.push_back(b.first);
    const int q = static_cast<int>(bx.size());
    std::vector<double> table;
    table.reserve(static_cast<size_t>(q) + 2);
    table.push_back(0.0);
    // The axis variant measures from xmin, the seam variant from the seam at x = 0. For a face
    // from -10 to 0, a breakpoint at -4 lands at 1 - 4 / 10 = 0.6, so on that side of the seam the
    // table rises from 0 to 1 just as in the axis variant.
    for (double x : bx)
        table.push_back(axis ? (x - xmin) / width : 1.0 - std::fabs(x) / width);
    table.push_back(1.0);
    const int intervals = q + 1;
    std::vector<int> shares(static_cast<size_t>(intervals), 0);
    if (mutDistributeCounts(&strips, &intervals, table.data(), shares.data()) != 0)
        return 1;

    std::vector<double> abscissae;
    // Each breakpoint gets a cut whatever its interval's share, and a share of n adds n - 1 evenly
    // spaced cuts inside the interval. With xmin 0, a breakpoint at 4, xmax 10 and shares 2 and 3,
    // the cuts lie at 2, 4, 6 and 8. A share of 0 does not reach the division.
    if (q >= 1) {
        double lo = xmin;
        for (int k = 0; k < q; ++k) {
            const double hi = bx[static_cast<size_t>(k)];
            const int nk = shares[static_cast<size_t>(k)];
            for (int l = 1; l < nk; ++l)
                abscissae.push_back(lo + (hi - lo) * l / nk);
            abscissae.push_back(hi);
            lo = hi;
        }
        const int nq = shares[static_cast<size_t>(q)];
        for (int l = 1; l < nq; ++l)
            abscissae.push_back(lo + (xmax - lo) * l / nq);
    } else {
        // Without breakpoints n strips need n - 1 cuts: 4 strips from 0 to 10 give 2.5, 5 and 7.5,
        // and a single strip gives none.
        for (int j = 0; j + 1 < strips; ++j)
            abscissae.push_back(xmin + (xmax - xmin) * (j + 1) / strips);
    }

    std::vector<int> pairs;
    std::vector<double> points;
    for (size_t c = 0; c < abscissae.size(); ++c) {
        const double x = abscissae[c];
        std::vector<std::array<double, 2>> crossings;
        for (const FrameLoop& fl : framed) {
            if (x < fl.box[0] || x > fl.box[1])
                continue;
            const int n = static_cast<int>(fl.x.size());
            if (n < 2)
                continue;
            const double h = fl.box[3] - fl.box[2];
            // A cut along the loop's extreme abscissa (through the corners
            // of a hole side parallel to it) cannot be clipped to the loop's
            // box: it is intersected over the loop's whole height instead.
            const bool onBound = !(x > fl.box[0] && x < fl.box[1]);
            // For a loop reaching from 0 to 10 in height the segment runs from 1 to 9, or from -10
            // to 20 when the cut lies on the bound.
            const double segment[4] = {x, onBound ? fl.box[2] - h : fl.box[2] + 0.1 * h, x,
                                       onBound ? fl.box[3] + h : fl.box[3] - 0.1 * h};
            pairs.assign(2 * static_cast<size_t>(n), 0);
            points.assign(2 * static_cast<size_t>(n), 0.0);
            int count = 0;
            const int r = mutIntersectLineWithPolygon2D(n, fl.x.data(), fl.y.data(), 0, segment, onBound ? 0 : 1,
                                                        &count, pairs.data(), points.data());
            // A failed intersection ends the axis variant; the seam variant only loses this loop's
            // points on this cut.
            if (r != 0) {
                if (axis)
                    return 1;
                continue;
            }
            for (int k = 0; k < count; ++k)
                crossings.push_back({points[2 * static_cast<size_t>(k)], points[2 * static_cast<size_t>(k) + 1]});
        }
        if (crossings.empty())
            continue;
        // Points of all loops are merged into one order along the cut: an outer loop crossed at 0
        // and 10 and a hole crossed at 4 and 6 give 0, 4, 6, 10.
        std::stable_sort(crossings.begin(), crossings.end(),
                         [](const std::array<double, 2>& a, const std::array<double, 2>& b) { return a[1] < b[1]; });
        // The key is the position of the abscissa, so a cut without crossings leaves a gap and the
        // keys need not be consecutive.
        std::vector<std::array<double, 2>>& out = cuts[static_cast<int>(c)];
        for (const auto& p : crossings) {
            std::array<double, 2> back{0.0, 0.0};
            frame.inverse(p.data(), back.data());
            out.push_back(back);
        }
        // Added to, not set, so the caller has to initialise the total.
        if (pointTotal != nullptr)
            *pointTotal += static_cast<int>(crossings.size());
    }
    return 0;
}

}  // namespace

// Calls getFacetNodes twice: first for the count alone, then to fill arrays of that size. The
// vertex positions index u and v. A null loop, or one without points or edges, returns 1, and a
// failing call passes its code on.
int loopPolygon2D(IMeshLoop* loop, std::vector<double>& u, std::vector<double>& v, std::vector<int>& vertexPositions)
{
    u.clear();
    v.clear();
    vertexPositions.clear();
    if (loop == nullptr)
        return 1;
    int count = 0;
    int status = loop->getFacetNodes(&count, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     nullptr, nullptr, nullptr);
    if (status != 0)
        return status;
    const int edges = std::max(loop->queryNumEdges(), 0);
    if (count <= 0 || edges == 0)
        return 1;
    u.assign(static_cast<size_t>(count), 0.0);
    v.assign(static_cast<size_t>(count), 0.0);
    std::vector<int> starts(static_cast<size_t>(edges), -1);
    std::vector<IMeshVertex*> vertices(static_cast<size_t>(edges), nullptr);
    std::vector<double> su(static_cast<size_t>(edges)), sv(static_cast<size_t>(edges));
    int edgeCount = 0;
    status = loop->getFacetNodes(&count, nullptr, u.data(), v.data(), nullptr, nullptr, nullptr, &edgeCount,
                                 starts.data(), vertices.data(), su.data(), sv.data());
    if (status != 0)
        return status;
    u.resize(static_cast<size_t>(std::max(count, 0)));
    v.resize(u.size());
    // A start shared by several edges is listed once, in edge order; otherwise selectReflexCorners
    // would report the same corner again. Slots still at -1 are dropped.
    std::set<int> seen;
    for (int s : starts)
        if (s >= 0 && s < count && seen.insert(s).second)
            vertexPositions.push_back(s);
    return 0;
}

// Zero strips or a null face or seam point give 1 here, and a negative count is turned down in
// buildCuts. The code of a failing loop polygon reaches the caller, while an exception becomes 1.
int buildSeamParallelCuts(int stripCount, int* pointTotal, const double seamFrom[2], const double seamTo[2],
                          CutPointLists& cuts, IMeshFace* face)
{
    try {
        if (stripCount == 0 || face == nullptr || seamFrom == nullptr || seamTo == nullptr)
            return 1;
        CutSetup setup;
        setup.variant = Variant::Seam;
        setup.strips = stripCount;
        return buildCuts(setup, seamFrom, seamTo, face, cuts, nullptr, pointTotal);
    } catch (...) {
        return 1;
    }
}

int buildAxisParallelCuts(const double a[2], const double b[2], IMeshFace* face, CutPointLists& cuts,
                          int* stripCount, int* pointTotal)
{
    try {
        if (face == nullptr || a == nullptr || b == nullptr || !face->isCylindricalAnalytic())
            return 1;
        const std::vector<IMeshLoop*> loops = qorFaceLists::withoutNulls(qorFaceLists::loops(face));
        // buildCuts reads the outer flag to tell holes from the boundary. With several loops and
        // no flag it would treat the boundary as a hole, adding its centre as a breakpoint and
        // leaving out its soft points.
        if (std::none_of(loops.begin(), loops.end(), [](IMeshLoop* l) { return l->isOuterLoop(); }))
            face->setOuterLoopFrom2DTesselation();
        CutSetup setup;
        setup.variant = Variant::Axis;
        return buildCuts(setup, a, b, face, cuts, stripCount, pointTotal) == 0 ? 0 : 1;
    } catch (...) {
        return 1;
    }
}
