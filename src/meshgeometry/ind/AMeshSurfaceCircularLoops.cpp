// Face meshing object: circular loops and hole interval counts.  A loop is
// a circle when the host's curvature at its tessellation points, its spread
// around its centroid in space and in the parameter plane, and the area it
// encloses say so; quad meshers then give it a ring count of intervals.
#include <algorithm>
#include <cmath>
#include <vector>

#include "AMeshSurface.h"
#include "CUtilMeshFace.h"
#include "IMeshLoop.h"
#include "ITriangleMap.h"
#include "mutPolygonOrientation.h"
#include "qorLoopTraversal.h"
#include "qorShapePrepasses.h"
#include "qorOptionCache.h"
#include "qor_error.h"

namespace {

// Decides which loops of a face are circles and how many intervals they get. For quad meshing,
// processCircularLoops runs testLoop on each loop of the first family, turns the measured radius
// and the element size into a count, and marks or distributes it. Faces with exactly two loops
// then go through a second stage that settles one count for both. Other element types or mesher
// options only reach markCircularLoops, which sets marks and no counts. The spread limit is shared
// by successive testLoop calls, so loop order can affect the outcome.
constexpr double kTiny = 1.1920928955078125e-7;
constexpr int kAnnularCandidatePairs = 8;  // radial cut pairs the loop analysis asks for
// Radii from here up count as straight. The same bound is also applied to squared radii and
// squared distances.
constexpr double kStraight = 1e10;
constexpr double kPiCount = 3.1415926535897;
constexpr double kPiArea = 3.141592653589793;

// What the circle test learnt about one loop.
struct CircleTest {
    bool examined = false;  // passed the loop filter and was measured
    bool mappedHole = false;
    double hostSize = 0.0;  // t: the host size of a mapped-hole loop
    int numPoints = 0;
    bool convex = false;
    bool spreadCircle = false;  // Z
    // Holds the curvature verdict at first; the end of testLoop replaces it with the final one,
    // which also needs the parameter-plane spread and may come from the area test instead.
    bool curvedCircle = false;  // F
    double v = 0.0;             // squared radius from curvature or the 3-D spread
    double y = 0.0;             // mean squared distance from the (u,v) centroid

    // Passes the test: convex, Z or F, and more than six points.
    bool isCircle() const { return examined && convex && (spreadCircle || curvedCircle) && numPoints > 6; }
};

// The circle test of one loop.  limit is the spread limit of the call; it
// rises to 1.5625 at the first loop of 21 points or more and stays there.
CircleTest testLoop(IMeshLoop* loop, ITriangleMap* map, double size, int mesherOption, int numLoops, double& limit)
{
    // Every early return below leaves examined false, so isCircle() fails, though mappedHole and
    // hostSize may already be set.
    CircleTest r;
    if (loop->hasEdgeWithHostIntervals()) {
        r.mappedHole = true;
        r.hostSize = loop->queryHostSize();
        int flag = 0;
        // A flagged edge without a usable host size falls back to the caller's element size, so
        // the loop no longer looks like one with size zero, which would be given a computed count.
        if (loop->hasHostFlaggedEdgeB(&flag) && flag == 1 && r.hostSize <= kTiny)
            r.hostSize = size;
    } else if (mesherOption == 0 && numLoops != 2) {
        // Under mesher option 0, loops without host intervals are measured only on two-loop faces.
        return r;
    }
    if (loop->hasEdgeWithHostElementSize() || loop->isEdgePairLoop())
        return r;
    const bool outer = loop->isOuterLoop();
    if (!outer && loop->hasNodeSharingSlaveEdge())
        return r;
    if (outer && numLoops > 2)
        return r;

    const double tolerance = loop->queryMaxEdgeLength();
    const int n = countLoopTessellationPoints(loop);
    if (n <= 0)
        return r;
    std::vector<double> xyz(3 * static_cast<size_t>(n), 0.0);
    // Entries the curvature call does not fill stay at 1e30 and so read as straight.
    std::vector<double> radii(static_cast<size_t>(n), 1e30);
    // Later loops run to got, so the clamp keeps them inside both buffers whatever count comes
    // back.
    const int got = std::clamp(getLoopTessellationPoints(loop, xyz.data()), 0, n);
    getLoopTessellationCurvature(loop, radii.data());
    if (got <= 0)
        return r;
    const double largest = *std::max_element(radii.begin(), radii.begin() + got);
    const double smallest = *std::min_element(radii.begin(), radii.begin() + got);
    // Radii are squared here so that v compares with squared distances.
    double v = radii[0] < kStraight ? radii[0] * radii[0] : radii[0];

    // Centroid test, for loops mixing straight and curved points.
    bool centroidCircle = false;
    if (largest > kStraight && smallest < kStraight) {
        double g[3] = {0.0, 0.0, 0.0};
        for (int i = 0; i < got; ++i)
            for (int c = 0; c < 3; ++c)
                g[c] += xyz[3 * static_cast<size_t>(i) + c];
        for (double& c : g)
            c /= got;
        // The first point's squared radius joins the distances, so curvature and centroid distance
        // must agree. If that point is straight, v is huge: the minimum then comes from the
        // distances and the maximum starts at 0.
        double sMin = v;
        double sMax = v < kStraight ? v : 0.0;
        for (int i = 0; i < got; ++i) {
            const double* p = xyz.data() + 3 * static_cast<size_t>(i);
            const double d = (p[0] - g[0]) * (p[0] - g[0]) + (p[1] - g[1]) * (p[1] - g[1]) + (p[2] - g[2]) * (p[2] - g[2]);
            sMin = std::min(sMin, d);
            sMax = std::max(sMax, d);
        }
        // Relative spread, or absolute when the minimum is too near zero to divide by. Squared
        // distances from 24.9 to 25.1 give 0.2 / 24.9 = 0.008, below 0.02, so v becomes 25.
        const double spread = sMin <= kTiny ? sMax - sMin : (sMax - sMin) / sMin;
        if (spread < 0.02 && sMin < kStraight) {
            v = 0.5 * (sMax + sMin);
            centroidCircle = true;
        }
    }

    // Curvature test.
    const double a = smallest <= kTiny ? largest - smallest : (largest - smallest) / smallest;
    // Radii from 4.5 to 5.5 give a = 0.22 and pass, with v = 5 * 5 = 25. A loop mixing straight
    // and curved points normally has an enormous a, so it can become a circle only through the
    // centroid and area tests.
    if (a < 0.3 && smallest < kStraight) {
        r.curvedCircle = true;
        const double mean = 0.5 * (largest + smallest);
        v = mean * mean;
    }

    // The parameter plane: the points located once each in the map, up to
    // the first that is not.
    std::vector<double> us, vs;
    us.reserve(static_cast<size_t>(got));
    vs.reserve(static_cast<size_t>(got));
    int matches[20];
    for (int i = 0; map != nullptr && i < got; ++i) {
        // Stops rather than skips, so the located points stay a contiguous run from the start of
        // the loop and the polygon built from them keeps its order.
        if (map->FindNodes3d(-1, xyz.data() + 3 * static_cast<size_t>(i), matches) != 1)
            break;
        double uv[2] = {0.0, 0.0};
        map->GetNodeParam(matches[0], uv);
        us.push_back(uv[0]);
        vs.push_back(uv[1]);
    }
    const int located = static_cast<int>(us.size());
    // Also the exit when map is null, since the loop above then never runs.
    if (located == 0)
        return r;
    r.convex = mutIsPolygonConvex(located, us.data(), vs.data());
    // A partly located polygon that is not convex proves nothing about the loop. A fully located
    // one goes on, still fails isCircle(), but can raise limit.
    if (!r.convex && located < got)
        return r;
    double cu = 0.0, cv = 0.0;
    for (int i = 0; i < located; ++i) {
        cu += us[static_cast<size_t>(i)];
        cv += vs[static_cast<size_t>(i)];
    }
    cu /= located;
    cv /= located;
    double uMin = (us[0] - cu) * (us[0] - cu) + (vs[0] - cv) * (vs[0] - cv);
    double uMax = uMin;
    double twiceArea = 0.0;
    for (int i = 0; i < located; ++i) {
        const size_t k = static_cast<size_t>(i);
        const size_t next = static_cast<size_t>((i + 1) % located);
        const double d = (us[k] - cu) * (us[k] - cu) + (vs[k] - cv) * (vs[k] - cv);
        uMin = std::min(uMin, d);
        uMax = std::max(uMax, d);
        // Shoelace sum; the modulo closes the polygon from the last point back to the first. The
        // sign depends on the direction of travel, hence the fabs below.
        twiceArea += us[k] * vs[next] - us[next] * vs[k];
    }
    const double spreadUV = uMin <= kTiny ? uMax - uMin : (uMax - uMin) / uMin;
    r.y = 0.5 * (uMax + uMin);
    const double area = 0.5 * std::fabs(twiceArea);

    bool areaCircle = false;
    // Compares the radius found in space with the one in the parameter plane, so it can hold only
    // where the plane keeps lengths nearly to scale. The 0.2% area bound also demands a fine
    // polygon: one with equal sides inscribed in a circle needs about 58 points.
    if (centroidCircle) {
        const double o = std::max(0.001, tolerance);
        if (o * o > std::fabs(v - r.y) && std::fabs((kPiArea * v - area) / (kPiArea * v)) < 0.002)
            areaCircle = true;
    }

    // Changes the caller's variable, so later loops with fewer points also get the looser bound.
    // Radii from 2 to 5 give a = 1.5, which passes 1.5625 but not 1.0.
    if (got >= 21)
        limit = 1.5625;
    r.numPoints = got;
    // Six points are enough to set the flags, but isCircle() asks for more than six.
    if (got >= 6) {
        r.spreadCircle = spreadUV < 0.3 && a < limit;
        r.curvedCircle = spreadUV < 1.0 && (r.curvedCircle || areaCircle);
    } else {
        r.curvedCircle = false;
    }
    r.v = v;
    r.examined = true;
    return r;
}

// floor(floor(length) / (maxSize / 1.1)), plus 1 when the length differs
// from the maximum size; at least 1.  The whole units of the length and the
// tolerance of 1e-6 are meant for parts of size about 1: a loop shorter
// than 1 keeps its length (else it would get one interval), and the
// tolerance follows a maximum size below 1.
int countForMaxSize(double length, double maxSize)
{
    // Length 31.4 with maximum 3 gives 31 / 2.727 = 11.4, so 11, then 12 after the increment.
    // Length 3 with maximum 3 gives 1 and no increment.
    const double whole = length >= 1.0 ? std::floor(length) : length;
    int j = static_cast<int>(std::floor(whole / (maxSize / 1.1)));
    if (std::fabs(length - maxSize) > 1e-6 * std::min(1.0, maxSize))
        ++j;
    return std::max(j, 1);
}

}  // namespace

// Returns 0 when done or when there is nothing to do, -1 when the face has more than one loop
// family, and 1 on any exception. Marks and intervals set before an exception are not undone here.
int AMeshSurface::processCircularLoops()
{
    try {
        double size = 0.0;
        queryElementSize(&size);
        const bool quadOnly = qorOptionCache::getEffectiveQuadOnlyOption() == 1;
        if (isFrozen() || isDimple())
            return 0;
        const int mesherOption = qorOptionCache::getMesherOption();
        if (queryElementType() != 4 || mesherOption > 1) {
            if (hasMappedHoles())
                markCircularLoops();
            return 0;
        }
        if (queryNumLoopFamilies() > 1)
            return -1;
        const std::vector<IMeshLoop*> loops = loopsOfFirstFamily();
        const int numLoops = static_cast<int>(loops.size());
        if (numLoops == 1 || queryWallState() != 0)
            return 0;
        ITriangleMap* map = getLoadedTriangleMap();
        if (map == nullptr)
            return 0;
        // Comes before the loop tests because they and the counting below branch on isOuterLoop().
        setOuterLoopFrom2DTesselation();

        double limit = 1.0;
        int annularStart = 0;  // N0
        bool outerHandled = false;
        double lastHostSize = 0.0;
        double lastMinSize = 0.0;
        const double maxSize = qorOptionCache::getMaxElementSize();
        for (IMeshLoop* loop : loops) {
            if (loop == nullptr)
                continue;
            const CircleTest test = testLoop(loop, map, size, mesherOption, numLoops, limit);
            if (!test.isCircle())
                continue;
            double rawSize = 0.0;
            queryElementSize(&rawSize);
            const double scale = querySizeScale();
            const double s = scale != 0.0 ? rawSize / scale : rawSize;
            // The parameter-plane radius is preferred when the spread test passed; otherwise the
            // radius from curvature or the centroid test is used.
            const double radius = std::sqrt(test.spreadCircle ? test.y : test.v);
            const double length = loop->queryLength();
            // Drops loops far longer than the circle they were matched to: length 40 at radius 1
            // is 6.4 circumferences.
            if (length / (2.0 * kPiCount * radius) > 5.0)
                continue;
            const double minSize = queryMinElementSize();
            const int k = minSize > 0.0 ? static_cast<int>(std::floor(length / (1.25 * minSize))) : 0;
            lastHostSize = test.mappedHole ? test.hostSize : 0.0;
            lastMinSize = minSize;
            // Circumference of a circle one element larger in radius, divided by the element size.
            // Radius 5 and s = 2 give 21.99, which rounds to 22.
            const double q = (radius + s) * 2.0 * kPiCount / s;
            int count = static_cast<int>(std::max(std::floor(q), std::floor(q + 0.5)));
            count = std::max(count, 6);
            // The cap keeps intervals at about 1.25 times the minimum size or longer, and may go
            // below the floor of 6. Length 31.4 with minimum size 2 gives k = 12, so 22 drops to
            // 12.
            if (k > 2)
                count = std::min(count, k);
            // An outer circle gets neither a mark nor a count here; it only selects the centroid
            // branch after the loop.
            if (loop->isOuterLoop()) {
                outerHandled = true;
                continue;
            }
            // Only the first inner circle sets the starting count. With quad-only meshing an odd
            // count goes up by one, 13 to 14.
            if (numLoops == 2 && annularStart == 0) {
                if (quadOnly && count % 2 == 1)
                    ++count;
                annularStart = count;
            }
            // A mapped hole with a real host size keeps the intervals it has. Unmapped loops on
            // two-loop faces are not distributed here, because their common count is settled
            // below.
            if (test.mappedHole) {
                if (test.hostSize <= kTiny)
                    loop->distributeIntervals(0, 0, &count);
            } else if (numLoops > 2) {
                if (!test.spreadCircle && maxSize > kTiny) {
                    const int j = countForMaxSize(length, maxSize);
                    if (j < count)
                        count = j;
                }
                loop->distributeIntervals(0, 0, &count);
            }
            loop->setCircular();
        }
        if (numLoops > 2)
            return 0;

        // Two-loop faces: one count for both loops.
        IMeshLoop* first = loops[0];
        IMeshLoop* second = loops[1];
        bool mismatch = false;
        if (maxSize > kTiny && first->isCircular() && second->isCircular()) {
            IMeshLoop* outer = first->isOuterLoop() ? first : second;
            IMeshLoop* inner = outer == first ? second : first;
            const int g = countForMaxSize(outer->queryLength(), maxSize);
            int h = g;
            // If g intervals would make the inner edges shorter than the minimum size, the earlier
            // count is used instead. Inner length 12 with g = 12 gives edges of 1, too short for a
            // minimum of 1.5.
            if (lastMinSize > kTiny && lastMinSize > inner->queryLength() / g)
                h = annularStart != 0 ? annularStart : g;
            // A mismatch suppresses the final balancing call, but not the one in the annular split
            // branch.
            if (h > 0 && g != h)
                mismatch = true;
            annularStart = std::max(annularStart, h);
        }
        auto isInnerCircle = [](IMeshLoop* loop) { return !loop->isOuterLoop() && loop->isCircular(); };
        if (!outerHandled) {
            if ((first->isCircular() || second->isCircular()) && qorOptionCache::getMultiblockOption() != 1 &&
                isAnnularSplitCandidate(this, kAnnularCandidatePairs)) {
                setAnnular();
                first->setCircular();
                second->setCircular();
                CUtilMeshFace::balanceTwoLoopCounts(annularStart, this);
                return 0;
            }
            if (annularStart > 0) {
                // Only an inner circle without host intervals may be redistributed, and only if
                // the last circle tested had no host size.
                IMeshLoop* taken = nullptr;
                if (isInnerCircle(first) && !first->hasEdgeWithHostIntervals() && lastHostSize <= kTiny)
                    taken = first;
                else if (isInnerCircle(second) && !second->hasEdgeWithHostIntervals() && lastHostSize <= kTiny)
                    taken = second;
                if (taken != nullptr) {
                    double s = 0.0;
                    queryElementSize(&s);
                    const int byLength =
                        s > kTiny ? static_cast<int>(std::floor(taken->queryLength() / s + 0.5)) : 0;
                    // The length-based count can only raise the start value: length 31.4 at size 2
                    // gives 16.
                    annularStart = std::max(annularStart, byLength);
                    taken->distributeIntervals(0, 0, &annularStart);
                }
            }
        } else {
            double s = 0.0;
            queryElementSize(&s);
            // Centroids within a third of an element count as concentric; the face is then annular
            // and the loop opposite the inner circle is marked circular too.
            if (CUtilMeshFace::areLoopCentroidsClose(this, first, second, s / 3.0)) {
                if (isInnerCircle(first)) {
                    setAnnular();
                    second->setCircular();
                } else if (isInnerCircle(second)) {
                    setAnnular();
                    first->setCircular();
                }
            }
        }
        if (!mismatch)
            CUtilMeshFace::balanceTwoLoopCounts(annularStart, this);
        return 0;
    } catch (...) {
        return 1;
    }
}

// Marks only mapped holes that pass the circle test. Without a loaded map no loop passes, so
// nothing is marked.
void AMeshSurface::markCircularLoops()
{
    double size = 0.0;
    queryElementSize(&size);
    const int mesherOption = qorOptionCache::getMesherOption();
    const std::vector<IMeshLoop*> loops = loopsOfFirstFamily();
    const int numLoops = static_cast<int>(loops.size());
    ITriangleMap* map = getLoadedTriangleMap();
    double limit = 1.0;
    for (IMeshLoop* loop : loops) {
        if (loop == nullptr)
            continue;
        const CircleTest test = testLoop(loop, map, size, mesherOption, numLoops, limit);
        if (test.mappedHole && test.isCircle())
            loop->setCircular();
    }
}
