/*
 * Fits one plane to a closed loop of nodes and converts points between space and that plane's (u,
 * v). Each constructor hands build a collector that gathers the outer loop's coordinates; fitPlane
 * turns them into origin, normal and axes, and measureFit then derives the mean height and the
 * error from the same points. The order matters, because the mappings used by measureFit read the
 * axes and the height already stored. Failures travel as thrown integers to build, which leaves
 * zero axes and an error code behind.
 */
#include "MaxAreaPlaneStrategy.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "IMeshNodeLoop.h"
#include "IMeshNodeLoopFamily.h"
#include "INode.h"
#include "qorErrorReport.h"
#include "qorLoopTraversal.h"
#include "sizeGeometryRoutines.h"
#include "utlMatrix.h"

namespace {

constexpr char kModule[] = "SpaceStrategy/MaxAreaPlaneStrategy";
constexpr double kTinyRatio = 1.1920928955078125e-7;  // 2^-23
constexpr double kTinyLength = 2.220446049250313e-16;  // 2^-52
// Not positive: a failure that is not reported.
constexpr int kNoOuterNodeLoop = -1;

// Replaces the contents of points with three doubles per node. Null entries are skipped, so the
// vector may hold fewer points than count, and its size is what the fit goes by.
void appendCoordinates(INode* const* nodes, int count, std::vector<double>& points)
{
    points.clear();
    points.reserve(3 * static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        if (nodes[i] == nullptr)
            continue;
        double p[3] = {0.0, 0.0, 0.0};
        nodes[i]->queryCoordinates(p);
        points.insert(points.end(), p, p + 3);
    }
}

// The nodes of the face's outer loop.
void collectFaceLoop(IMeshFace* face, std::vector<double>& points)
{
    const int numLoops = face->queryNumLoops();
    std::vector<IMeshLoop*> loops(static_cast<size_t>(std::max(numLoops, 0)), nullptr);
    // Cut to the number of loops actually delivered; a face that delivers none fails with 28,
    // which build reports.
    loops.resize(static_cast<size_t>(std::max(numLoops > 0 ? face->getLoops(loops.data()) : 0, 0)));
    if (loops.empty())
        throw 28;
    // The buffer has room for the nodes of all loops together, so it is large enough whichever
    // loop turns out to be the outer one.
    size_t capacity = 0;
    for (IMeshLoop* loop : loops)
        if (loop != nullptr)
            capacity += static_cast<size_t>(std::max(countLoopNodes(loop, false), 0));
    std::vector<INode*> nodes(capacity, nullptr);
    for (IMeshLoop* loop : loops) {
        if (loop == nullptr || !loop->isOuterLoop())
            continue;
        const int count = capacity > 0 ? getLoopNodesFiltered(loop, nodes.data()) : 0;
        appendCoordinates(nodes.data(), count, points);
        return;
    }
    // Without an outer loop the empty list makes fitPlane throw 1.
    points.clear();
}

// The nodes of the family's outer node loop.
void collectFamilyLoop(IMeshNodeLoopFamily* family, std::vector<double>& points)
{
    const int numLoops = family->queryNumNodeLoops();
    std::vector<IMeshNodeLoop*> loops(static_cast<size_t>(std::max(numLoops, 0)), nullptr);
    loops.resize(static_cast<size_t>(std::max(numLoops > 0 ? family->getNodeLoops(loops.data()) : 0, 0)));
    size_t capacity = 0;
    for (IMeshNodeLoop* loop : loops)
        if (loop != nullptr)
            capacity += static_cast<size_t>(std::max(loop->queryNumNodes(), 0));
    std::vector<INode*> nodes(capacity, nullptr);
    for (IMeshNodeLoop* loop : loops) {
        if (loop == nullptr || !loop->isOuterNodeLoop())
            continue;
        const int own = loop->queryNumNodes();
        // The loop is asked for its count again, so the count is checked against the buffer before
        // getNodes writes into it.
        const int count = own > 0 && static_cast<size_t>(own) <= capacity ? loop->getNodes(nodes.data()) : 0;
        appendCoordinates(nodes.data(), std::min(count, own), points);
        return;
    }
    // A family that marks no loop outer (the imprint family) never asks for
    // its plane: no plane, and nothing to report.
    throw kNoOuterNodeLoop;
}

}  // namespace

MaxAreaPlaneStrategy::MaxAreaPlaneStrategy(IMeshFace* face)
{
    build([face](std::vector<double>& points) { collectFaceLoop(face, points); }, face ? face->queryAppId() : 0);
}

MaxAreaPlaneStrategy::MaxAreaPlaneStrategy(IMeshNodeLoopFamily* family)
{
    build([family](std::vector<double>& points) { collectFamilyLoop(family, points); },
          family ? family->queryId() : 0);
}

// Runs collect, fit and measurement in that order. An exception thrown inside a handler is not
// caught by the handlers beside it, so the memory code leaves the constructor, while integer codes
// end here and the object is still constructed.
template <class Collect>
void MaxAreaPlaneStrategy::build(Collect collect, int entityId)
{
    std::vector<double> points;
    try {
        collect(points);
        fitPlane(points);
    } catch (const std::bad_alloc&) {
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    } catch (int code) {
        std::fill(m_adAxis1, m_adAxis1 + 3, 0.0);
        std::fill(m_adAxis2, m_adAxis2 + 3, 0.0);
        std::fill(m_adAxis3, m_adAxis3 + 3, 0.0);
        // Zero would read as a good fit in hasPlane, so a thrown 0 is stored as 1.
        m_iFitError = code != 0 ? code : 1;
        if (code > 0)
            REPORT_FATAL_ERROR(kModule, code, entityId, 1);
        return;
    }
    measureFit(points);
}

void MaxAreaPlaneStrategy::fitPlane(const std::vector<double>& points)
{
    const size_t n = points.size() / 3;
    if (n == 0)
        throw 1;
    const double* p = points.data();

    // Shortest over longest squared edge of the closed polygon.
    double shortest = 0.0;
    double longest = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double* a = p + 3 * i;
        const double* b = p + 3 * ((i + 1) % n);
        const double d2 = (b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) + (b[2] - a[2]) * (b[2] - a[2]);
        shortest = i == 0 ? d2 : std::min(shortest, d2);
        longest = std::max(longest, d2);
    }
    // The ratio compares squared lengths: the limit 2^-23 is reached when the shortest edge is
    // about 1/2900 of the longest. Two equal neighbouring points give 0.
    const double ratio = longest > 0.0 ? shortest / longest : 0.0;

    // Newell normal: the polygon's projected areas on the three coordinate
    // planes.
    const unsigned count = static_cast<unsigned>(n);
    // The points are interleaved, so a stride of 3 picks single coordinates: (y, z), (z, x) and
    // (x, y) give the x, y and z components. A loop lying in the xy plane has area in the third
    // one alone.
    double normal[3] = {signedPolygonArea2D(count, p + 1, p + 2, 3), signedPolygonArea2D(count, p + 2, p + 0, 3),
                        signedPolygonArea2D(count, p + 0, p + 1, 3)};
    // The test on this length is written negated so that a NaN, from a bad coordinate, fails too.
    const double length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
    // A polygon without area has no plane of its own; every point would
    // land on one line.
    if (!(length > kTinyLength))
        throw 1;
    for (double& k : normal)
        k /= length;
    // A loop with a vanishing edge gets a normal rounded to four decimals.
    if (ratio < kTinyRatio)
        for (double& k : normal)
            k = static_cast<double>(static_cast<int>(k * 10000.0 + 0.5)) / 10000.0;
    std::copy(normal, normal + 3, m_adNormal);

    double lo[3] = {p[0], p[1], p[2]};
    double hi[3] = {p[0], p[1], p[2]};
    for (size_t i = 1; i < n; ++i)
        for (int c = 0; c < 3; ++c) {
            lo[c] = std::min(lo[c], p[3 * i + c]);
            hi[c] = std::max(hi[c], p[3 * i + c]);
        }
    for (int c = 0; c < 3; ++c)
        m_adOrigin[c] = 0.5 * (lo[c] + hi[c]);
    m_dDiagonal = std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                            (hi[2] - lo[2]) * (hi[2] - lo[2]));

    double frame[16];
    utlMatrixFromPointNormal(frame, m_adOrigin, m_adNormal);
    utlMatrixGetAxis(frame, 1, m_adAxis1);
    utlMatrixGetAxis(frame, 2, m_adAxis2);
    utlMatrixGetAxis(frame, 3, m_adAxis3);
}

void MaxAreaPlaneStrategy::measureFit(const std::vector<double>& points)
{
    const size_t n = points.size() / 3;
    if (n == 0)
        return;
    double sum = 0.0;
    for (size_t i = 0; i < n; ++i) {
        double a = 0.0, b = 0.0, c = 0.0;
        toPlaneFrame(points[3 * i], points[3 * i + 1], points[3 * i + 2], &a, &b, &c);
        sum += c;
    }
    m_dMeanOffset = sum / static_cast<double>(n);

    sum = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double* p = points.data() + 3 * i;
        double u = 0.0, v = 0.0, q[3] = {0.0, 0.0, 0.0};
        mapToPlane(p[0], p[1], p[2], &u, &v);
        mapToSpace(u, v, &q[0], &q[1], &q[2], 0);
        sum += (q[0] - p[0]) * (q[0] - p[0]) + (q[1] - p[1]) * (q[1] - p[1]) + (q[2] - p[2]) * (q[2] - p[2]);
    }
    m_dMeanSquaredError = sum / static_cast<double>(n);
}

void MaxAreaPlaneStrategy::toPlaneFrame(double x, double y, double z, double* a, double* b, double* c) const
{
    const double d[3] = {x - m_adOrigin[0], y - m_adOrigin[1], z - m_adOrigin[2]};
    *a = d[0] * m_adAxis1[0] + d[1] * m_adAxis1[1] + d[2] * m_adAxis1[2];
    *b = d[0] * m_adAxis2[0] + d[1] * m_adAxis2[1] + d[2] * m_adAxis2[2];
    *c = d[0] * m_adAxis3[0] + d[1] * m_adAxis3[1] + d[2] * m_adAxis3[2];
}

// Drops the height, so the result does not depend on the mean offset. Returns 0 even without a
// plane; callers ask hasPlane.
int MaxAreaPlaneStrategy::mapToPlane(double x, double y, double z, double* u, double* v)
{
    double height = 0.0;
    toPlaneFrame(x, y, z, u, v, &height);
    return 0;
}

// Inverse of mapToPlane for points at the mean height; any other point comes back moved along the
// normal to that height.
int MaxAreaPlaneStrategy::mapToSpace(double u, double v, double* x, double* y, double* z, int /*interpolation*/)
{
    double p[3];
    for (int c = 0; c < 3; ++c)
        p[c] = m_adOrigin[c] + u * m_adAxis1[c] + v * m_adAxis2[c] + m_dMeanOffset * m_adAxis3[c];
    *x = p[0];
    *y = p[1];
    *z = p[2];
    return 0;
}

// The error is in squared length units and not scaled by the loop's size, so a large warped loop
// can give a value below 0.
double MaxAreaPlaneStrategy::queryFidelity() { return hasPlane() ? 1.0 - m_dMeanSquaredError : 0.0; }

// After a failed fit this delivers three zeros, as fitPlane throws before it stores a normal.
int MaxAreaPlaneStrategy::getNormal(double out[3])
{
    std::copy(m_adNormal, m_adNormal + 3, out);
    return 0;
}
