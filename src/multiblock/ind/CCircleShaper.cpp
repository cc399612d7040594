/*
 * Puts a circle of points around each mapped hole of a face and cuts the face along those circles
 * into rings and a remainder. Three passes follow one another and pass their results on through
 * the loops: the first stores the circles, the second records which outlines come too close, and
 * the third reads both and builds the new faces. Cluster points on the face supply the outlines
 * for the passes and are cleared when each completes normally. New loops belong to a local holder
 * until a face takes them, so a failure part way can delete those left over.
 */
#include "CCircleShaper.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "CBoxShaper.h"
#include "CMeshGeomFactory.h"
#include "CMeshLoop.h"
#include "CMeshVirtualEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "ITriangleMap.h"
#include "PlanarDebugDisplay.h"
#include "mutPolygonOrientation.h"
#include "qorBoxShaperDecomposition.h"
#include "qorBoxShaperFace.h"
#include "qorDecompositionEntities.h"
#include "qorDebugWrappers.h"
#include "qorFaceEntityLists.h"
#include "qorFaceLoopPointClusters.h"
#include "qorOptionCache.h"
#include "qor_error.h"

namespace {

// Sizes and spacings not above this count as missing.
constexpr double kCircleEps = 1.1920928955078125e-7;  // 2^-23
constexpr double kCirclePi = 3.14159265358979323846;
// More points than this on one circle are refused (no hole is meshed so).
constexpr double kMaxCirclePoints = 1e7;

double circleFaceSize(IMeshFace* face)
{
    double size = 0.0;
    face->queryElementSize(&size);
    // An infinite or NaN size becomes zero, which the later threshold tests treat as no size at
    // all.
    return std::isfinite(size) ? size : 0.0;
}

bool isMappedHole(IMeshLoop* loop)
{
    return loop != nullptr && !loop->isOuterLoop() && loop->hasEdgeWithHostIntervals();
}

// Labels for the debug display of n points.
std::vector<int> debugLabels(int n)
{
    std::vector<int> labels(static_cast<size_t>(n > 0 ? n : 0));
    for (int& label : labels)
        label = CBoxShaper::nextDebugLabel();
    return labels;
}

void showPoints(const std::vector<double>& points, int n)
{
    // Tested before the arrays are filled, so a run without debugging makes no copies and uses up
    // no labels.
    if (n <= 0 || qorDebugLevel() == 0)
        return;
    std::vector<double> u(static_cast<size_t>(n)), v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        u[static_cast<size_t>(i)] = points[2 * static_cast<size_t>(i)];
        v[static_cast<size_t>(i)] = points[2 * static_cast<size_t>(i) + 1];
    }
    const std::vector<int> labels = debugLabels(n);
    displayPoints2D(n, labels.data(), u.data(), v.data(), 0, 0);
}

// The loop's polygon for the conflict test: its imprint circle when it has
// one, else its cluster points.
void conflictPolygon(IMeshLoop* loop, std::vector<double>& u, std::vector<double>& v)
{
    u.clear();
    v.clear();
    std::vector<double> circle;
    int n = 0;
    auto* own = dynamic_cast<CMeshLoop*>(loop);
    // The stored circle wins over the hole's real outline, because the cut will run along the
    // circle. Cluster points must already be present on the face for the other case.
    if (own != nullptr && own->getImprintCircle(circle, &n) == 0) {
        for (int i = 0; i < n; ++i) {
            u.push_back(circle[2 * static_cast<size_t>(i)]);
            v.push_back(circle[2 * static_cast<size_t>(i) + 1]);
        }
        return;
    }
    qorBoxShaperFace::clusterPoints(loop, u, v);
}

// Squared distance from p to the segment ab; callers compare it with a squared clearance and so
// need no root. For p (5,3), a (0,0) and b (4,0), t is 20 / 16 = 1.25, clamped to 1, so the
// nearest point is b and the result is 1 + 9 = 10.
double segmentDistance2(double px, double py, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax, dy = by - ay;
    const double l2 = dx * dx + dy * dy;
    // A segment of no length would divide by zero; t = 0 measures to its start instead.
    double t = l2 > 0.0 ? ((px - ax) * dx + (py - ay) * dy) / l2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double qx = ax + t * dx - px, qy = ay + t * dy - py;
    return qx * qx + qy * qy;
}

// Two segments cross when the ends of each lie on different sides of the other. A zero counts with
// the negative side, so collinear segments do not cross here even when they overlap; with a
// positive clearance the distance test in closedPolygonsConflict catches those.
bool segmentsCross(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy)
{
    auto side = [](double px, double py, double qx, double qy, double rx, double ry) {
        return (qx - px) * (ry - py) - (qy - py) * (rx - px);
    };
    const double d1 = side(ax, ay, bx, by, cx, cy), d2 = side(ax, ay, bx, by, dx, dy);
    const double d3 = side(cx, cy, dx, dy, ax, ay), d4 = side(cx, cy, dx, dy, bx, by);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

// Two closed polygons conflict when they cross, one holds the other, or
// they come within the clearance.
bool closedPolygonsConflict(const std::vector<double>& ua, const std::vector<double>& va,
                            const std::vector<double>& ub, const std::vector<double>& vb, double clearance)
{
    const size_t n = ua.size(), m = ub.size();
    // An empty outline conflicts with nothing.
    if (n == 0 || m == 0)
        return false;
    const double c2 = clearance * clearance;
    for (size_t i = 0; i < n; ++i) {
        // Wraps to the first point, since the outlines do not repeat it at the end.
        const size_t i1 = (i + 1) % n;
        for (size_t j = 0; j < m; ++j) {
            const size_t j1 = (j + 1) % m;
            if (segmentsCross(ua[i], va[i], ua[i1], va[i1], ub[j], vb[j], ub[j1], vb[j1]))
                return true;
            // Segments that do not cross are closest at an end point of one of them, so
            // point-to-segment tests both ways are enough. Only the start points are tested here,
            // because each end point is the start of the next edge.
            if (segmentDistance2(ua[i], va[i], ub[j], vb[j], ub[j1], vb[j1]) < c2 ||
                segmentDistance2(ub[j], vb[j], ua[i], va[i], ua[i1], va[i1]) < c2)
                return true;
        }
    }
    int status = 0;
    // Reached only when no edges cross, so one polygon lies wholly inside the other or wholly
    // outside it, and a single point of each decides.
    return mutPointInPolygon2D(ua[0], va[0], static_cast<int>(m), ub.data(), vb.data(), 0.0, &status) != 0 ||
           mutPointInPolygon2D(ub[0], vb[0], static_cast<int>(n), ua.data(), va.data(), 0.0, &status) != 0;
}

}  // namespace

CCircleShaper::~CCircleShaper() = default;

void CCircleShaper::reserved16() {}

int CCircleShaper::queryShaperType() { return 2; }

int CCircleShaper::shapeAndDecomposeFace(IMeshFace* face)
{
    try {
        qorDebugUpdateDisplay();
        // The order matters: the conflict pass measures the circles stored here, and the
        // decomposition reads both the circles and the conflict lists. A status other than zero
        // ends the work before anything is cut.
        const int placed = placeImprintCircles(face);
        if (placed != 0)
            return placed;
        (void)findCircleConflicts(face);
        return decomposeFaceWithCircles(face);
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
}

// The centre is the plain mean of the cluster points, and the radius is that of a circle with the
// hole's perimeter, widened by two face sizes and the washer. A perimeter of 62.83 with size 1 and
// washer 3 gives 10 + 2 + 3 = 15.
int CCircleShaper::computeImprintCircle(IMeshFace* face, IMeshLoop* hole, int* count, std::vector<double>& points)
{
    // Zeroed first and set again only after the points are complete, so every failing return
    // leaves a count of zero.
    if (count != nullptr)
        *count = 0;
    if (face == nullptr || hole == nullptr)
        return 1;
    try {
        std::vector<double> u, v;
        const int m = qorBoxShaperFace::clusterPoints(hole, u, v);
        if (m < 1)
            return 1;
        const double perimeter = hole->queryLength();
        double cu = 0.0, cv = 0.0;
        for (int i = 0; i < m; ++i) {
            cu += u[static_cast<size_t>(i)];
            cv += v[static_cast<size_t>(i)];
        }
        cu /= m;
        cv /= m;
        bool flag = false;
        const double washer = hole->queryLoopHostValue(&flag);
        const double s = circleFaceSize(face);
        const double radius = perimeter / (2.0 * kCirclePi) + 2.0 * s + washer;
        double spacing = hole->queryHostSize();
        // Written as a negated comparison so that a NaN spacing also falls back to the face size.
        if (!(spacing > kCircleEps)) {
            if (!(s > kCircleEps))
                return 1;
            spacing = s;
        }
        const double q = 2.0 * kCirclePi * radius / spacing;
        // Has to come before the conversion below, because casting a NaN or a value too large for
        // an int is undefined.
        if (!std::isfinite(q) || !(q >= 0.0) || q > kMaxCirclePoints)
            return 1;
        // Cuts the fraction off: radius 15 with spacing 2 gives 47.1 and so 47 points. A
        // circumference shorter than one spacing gives no points and still returns 0, so callers
        // must check the count as well.
        const int n = static_cast<int>(std::trunc(q));
        points.assign(2 * static_cast<size_t>(n), 0.0);
        for (int i = 0; i < n; ++i) {
            // Evenly spaced angles with no repeated closing point: four points lie at 0, 90, 180
            // and 270 degrees.
            const double a = i * (360.0 / n) * kCirclePi / 180.0;
            points[2 * static_cast<size_t>(i)] = cu + radius * std::cos(a);
            points[2 * static_cast<size_t>(i) + 1] = cv + radius * std::sin(a);
        }
        showPoints(points, n);
        if (count != nullptr)
            *count = n;
        return 0;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
}

// Gathers the outer outline, then computes a circle for each mapped hole and stores it only if
// every point lies inside that outline. The face's clusters are built on demand and cleared again
// at the end, even if they were there before the call.
int CCircleShaper::placeImprintCircles(IMeshFace* face)
{
    if (face == nullptr || !face->hasMappedHoles() || qorBoxShaperFace::isImprinted(face))
        return 0;
    int status = 0;
    try {
        const std::vector<IMeshLoop*> loops = qorFaceLists::loops(face);
        const double s = circleFaceSize(face);
        // The first loop stands for all: if it has no cluster points, the clusters of the whole
        // face are rebuilt with a tolerance of a tenth of the face size.
        if (!loops.empty() && loops.front() != nullptr && loops.front()->queryNumClusterPoints() <= 0) {
            clearFaceLoopPointClusters(face);
            const int rc = buildFaceLoopPointClusters(face, s / 10.0);
            if (rc != 0)
                throw rc;
        }
        std::vector<double> outerU, outerV, circle;
        try {
            for (IMeshLoop* loop : loops) {
                if (loop == nullptr)
                    continue;
                if (loop->isOuterLoop()) {
                    // Holes are tested against the outline gathered here, so it has to be read
                    // before the first hole is reached.
                    qorBoxShaperFace::clusterPoints(loop, outerU, outerV);
                    continue;
                }
                if (!isMappedHole(loop))
                    continue;
                int n = 0;
                if (computeImprintCircle(face, loop, &n, circle) != 0 || n <= 0)
                    continue;  // a circle of no points is passed over
                showPoints(circle, n);
                bool inside = true;
                for (int i = 0; i < n; ++i) {
                    const int where =
                        mutPointInPolygon2D(circle[2 * static_cast<size_t>(i)], circle[2 * static_cast<size_t>(i) + 1],
                                            static_cast<int>(outerU.size()), outerU.data(), outerV.data(), s / 10.0,
                                            &status);
                    // The loop does not stop at the first point outside, so the returned status
                    // belongs to the circle's last point.
                    inside = inside && where == 1;
                }
                auto* own = dynamic_cast<CMeshLoop*>(loop);
                // A hole whose circle does not fit gets no circle, which later makes the
                // decomposition copy it unchanged into the remainder; the entry in its conflict
                // list records the refusal.
                if (inside && own != nullptr)
                    own->setImprintCircle(circle.data(), n);
                else
                    loop->appendHoleBoxId(1);
            }
        } catch (int code) {
            // An integer thrown while placing a circle becomes the returned status. Circles stored
            // before that stay on their loops.
            status = code;
        } catch (...) {
            qorRethrowIfNotBuiltOrAborted();
        }
        clearFaceLoopPointClusters(face);
        return status;
    } catch (int code) {
        clearFaceLoopPointClusters(face);
        return code;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        clearFaceLoopPointClusters(face);
        return 1;
    }
}

// Compares each pair of inner loops once. It returns 0 on failure too, and entries made before an
// exception stay in the lists.
int CCircleShaper::findCircleConflicts(IMeshFace* face)
{
    if (face == nullptr || !face->hasMappedHoles() || qorBoxShaperFace::isImprinted(face))
        return 0;
    try {
        const double s = circleFaceSize(face);
        const double clearance = 0.3 * s;
        qorBoxShaperFace::ClusterScope clusters(face, s);
        const std::vector<IMeshLoop*> loops = qorFaceLists::loops(face);
        // One slot per loop, so positions match the loop list; null loops and the outer loop keep
        // an empty slot and are skipped below.
        std::vector<std::vector<double>> us(loops.size()), vs(loops.size());
        for (size_t j = 0; j < loops.size(); ++j)
            if (loops[j] != nullptr && !loops[j]->isOuterLoop())
                conflictPolygon(loops[j], us[j], vs[j]);
        for (size_t j = 0; j < loops.size(); ++j) {
            if (loops[j] == nullptr || loops[j]->isOuterLoop() || us[j].empty())
                continue;
            // Starting after j visits each pair once and never tests a loop against itself; both
            // partners are then told, so either list shows the conflict.
            for (size_t m = j + 1; m < loops.size(); ++m) {
                if (loops[m] == nullptr || loops[m]->isOuterLoop() || us[m].empty())
                    continue;
                if (!closedPolygonsConflict(us[j], vs[j], us[m], vs[m], clearance))
                    continue;
                // The entries are positions in the face's loop list, counted from zero.
                loops[j]->appendHoleBoxId(static_cast<int>(m));
                loops[m]->appendHoleBoxId(static_cast<int>(j));
            }
        }
        return 0;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 0;
    }
}

namespace {

// A copy of a loop over the same edge uses, with its box record, its box
// counts and its conflict list (the corner records stay with the loop).
CMeshLoop* copyCircleLoop(IMeshFace* face, IMeshLoop* loop)
{
    CMeshLoop* copy = copyFaceLoop(face, loop, false);
    if (copy == nullptr)
        return nullptr;
    double corners[8];
    if (loop->getHoleBoxCorners(corners) == 0) {
        std::vector<int> ids;
        loop->getHoleBoxIds(ids);
        copy->setHoleBox(corners, static_cast<int>(ids.size()), 0);
        for (int id : ids)
            copy->appendHoleBoxId(id);
        int a = 0, b = 0;
        loop->getHoleBoxPair(&a, &b);
        copy->setHoleBoxPair(a, b);
    }
    bool flag = false;
    const double washer = loop->queryLoopHostValue(&flag);
    // The washer value is set on the copy only when the query raised its flag, so a loop without
    // one does not gain one by being copied.
    if (flag)
        copy->setLoopHostValue(washer);
    if (loop->isOuterLoop())
        copy->setOuterLoop(1);
    return copy;
}

// Loops not yet handed to a face.
struct CircleLoopCopies {
    std::vector<IMeshLoop*> loops;
    // Deletes whatever no face has taken, on normal return as well as when an exception unwinds.
    ~CircleLoopCopies()
    {
        for (IMeshLoop* loop : loops)
            delete loop;
    }
    IMeshLoop* keep(IMeshLoop* loop)
    {
        // Turns a failed copy into an exception, so the callers need no null tests;
        // decomposeFaceWithCircles catches it and undoes its work.
        if (loop == nullptr)
            throw 1;
        loops.push_back(loop);
        return loop;
    }
    // Call this only once the factory has returned a face: it drops the given loops from the list
    // so that the destructor does not delete loops the face now uses.
    void handOver(int count, IMeshLoop* const* given)
    {
        for (int i = 0; i < count; ++i)
            loops.erase(std::remove(loops.begin(), loops.end(), given[i]), loops.end());
    }
};

}  // namespace

// Goes through the loops once. A hole that can be cut gives a ring face, and its circle takes the
// hole's place in the remainder; any other hole is copied there as it is. The remainder is built
// last, from one loop for each original loop.
int CCircleShaper::decomposeFaceWithCircles(IMeshFace* face)
{
    CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
    if (factory == nullptr || face == nullptr)
        return 1;
    // A face cut once is not cut again.
    if (qorBoxShaperFace::isImprinted(face))
        return 0;
    try {
        const std::vector<IMeshLoop*> loops = qorFaceLists::loops(face);
        const int L0 = static_cast<int>(loops.size());
        int circles = 0;
        std::vector<double> circle;
        for (IMeshLoop* loop : loops) {
            auto* own = dynamic_cast<CMeshLoop*>(loop);
            circles += own != nullptr && own->getImprintCircle(circle, nullptr) == 0 ? 1 : 0;
        }
        // Without a stored circle there is nothing to cut, and that counts as success.
        if (circles == 0)
            return 0;
        const double s = circleFaceSize(face);
        clearFaceLoopPointClusters(face);
        const int built = buildFaceLoopPointClusters(face, s / 10.0);
        if (built != 0)
            throw built;
        // Declared inside the try block so that, on an exception, the unclaimed loops are deleted
        // before the handler discards the edges they run over.
        CircleLoopCopies copies;
        std::vector<IMeshLoop*> list;
        IMeshLoop* outerCopy = nullptr;
        std::vector<double> outerU, outerV;
        int rings = 0;
        for (int p = 0; p < L0; ++p) {
            IMeshLoop* loop = loops[static_cast<size_t>(p)];
            if (loop == nullptr)
                throw 1;
            if (loop->isOuterLoop()) {
                qorBoxShaperFace::clusterPoints(loop, outerU, outerV);
                // The copy is kept aside and added after the holes, so the outer loop comes last
                // in the remainder's list.
                outerCopy = copies.keep(copyCircleLoop(face, loop));
                continue;
            }
            auto* own = dynamic_cast<CMeshLoop*>(loop);
            if (!isMappedHole(loop) || own == nullptr || own->getImprintCircle(circle, nullptr) != 0) {
                list.push_back(copies.keep(copyCircleLoop(face, loop)));
                continue;
            }
            std::vector<int> conflicts;
            loop->getHoleBoxIds(conflicts);
            bool inConflict = false;
            for (size_t k = 0; k < conflicts.size() && static_cast<int>(k) < L0; ++k)
                inConflict = inConflict || (static_cast<int>(k) != p && conflicts[k] > 0);
            if (inConflict) {
                list.push_back(copies.keep(copyCircleLoop(face, loop)));
                continue;
            }
            // The ring is meshed with the hole's own host size; a hole without one uses the face
            // size.
            double e = loop->queryHostSize();
            if (!(e > kCircleEps))
                e = s;
            CMeshLoop* circleLoop = createCircleLoop(face, loop, L0, static_cast<int>(outerU.size()), outerU.data(),
                                                     outerV.data());
            // No circle loop, for instance because a point lies too near the outer loop: the hole
            // stays in the remainder and the other holes go on.
            if (circleLoop == nullptr) {
                list.push_back(copies.keep(copyCircleLoop(face, loop)));
                continue;
            }
            copies.keep(circleLoop);
            // The ring gets a copy of the hole's loop, since the original stays with the face
            // being cut.
            IMeshLoop* holeCopy = copies.keep(copyCircleLoop(face, loop));
            IMeshLoop* pair[2] = {circleLoop, holeCopy};
            IMeshFace* ring = factory->createMeshVirtualFace(face, 2, pair, 1);
            // The two loops of the failed ring stay with the holder, which deletes them at the
            // end, while the hole goes into the remainder like an uncut one.
            if (ring == nullptr) {
                list.push_back(copies.keep(copyCircleLoop(face, loop)));
                continue;
            }
            copies.handOver(2, pair);
            ring->setCircleShaped();
            ring->setCircleShapedB(true);
            ring->setElementSize(e);
            // The ring now has the circle loop itself, so the remainder needs its own copy. Both
            // run along the same circle, which is where the two faces meet.
            list.push_back(copies.keep(copyFaceLoop(face, circleLoop, false)));
            ++rings;
        }
        // A face with circles of which none became a ring counts as a failure and goes through the
        // cleanup below.
        if (rings == 0 || outerCopy == nullptr)
            throw 1;
        list.push_back(outerCopy);
        // Each hole adds exactly one loop and the outer loop adds the last, so the sizes must
        // agree. With two loops marked as outer, only one would be added and the count would fall
        // short.
        if (static_cast<int>(list.size()) != L0)
            throw 1;
        IMeshFace* remainder = factory->createMeshVirtualFace(face, L0, list.data(), 1);
        if (remainder == nullptr)
            throw 1;
        copies.handOver(L0, list.data());
        remainder->setBoxWithHoleBoolean(true);
        clearFaceLoopPointClusters(face);
        // The face is marked only after the rings and the remainder exist, so an exception while
        // building them leaves these marks unset.
        face->setBlockDecomposed(1);
        face->setCircleShaped();
        face->setCircleShapedB(true);
        return 0;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        // The blocks go first (they leave their edges), then the circle
        // loops' edges and vertices.
        face->deleteVirtualFaces();
        IMeshFace* faces[1] = {face};
        discardFaceSplitEdges(1, faces);
        face->clearVirtualEdges();
        clearFaceLoopPointClusters(face);
        return 1;
    }
}

// Builds one closed edge through all the circle's points, with a single vertex at the first point,
// and wraps it in a loop. The null returns before the vertex is made leave nothing new on the
// face.
CMeshLoop* CCircleShaper::createCircleLoop(IMeshFace* face, IMeshLoop* hole, int /*loopCount*/, int outerCount,
                                           const double* outerU, const double* outerV)
{
    CMeshLoop* loop = nullptr;
    try {
        const int option = qorOptionCache::getInterpolationOption();
        auto* own = dynamic_cast<CMeshLoop*>(hole);
        ITriangleMap* map = face != nullptr ? face->getTriangleMap() : nullptr;
        if (face == nullptr || own == nullptr || !hole->hasEdgeWithHostIntervals() || map == nullptr)
            return nullptr;
        std::vector<double> circle;
        int stored = 0;
        if (own->getImprintCircle(circle, &stored) != 0)
            return nullptr;
        const int n = static_cast<int>(circle.size() / 2);
        if (n <= 0)
            return nullptr;
        // At least six intervals go on the circle, however few points it has: 47 stored points
        // give 47, four give 6.
        const int elements = std::max(stored, 6);
        std::vector<int> ids(static_cast<size_t>(n));
        std::vector<double> xyz(3 * static_cast<size_t>(n), 0.0);
        for (int i = 0; i < n; ++i) {
            ids[static_cast<size_t>(i)] = i;
            // Maps each (u, v) point to its place in space through the face's triangle map, as the
            // edge needs both forms.
            map->Interpolate2d(circle[2 * static_cast<size_t>(i)], circle[2 * static_cast<size_t>(i) + 1], 1,
                               xyz.data() + 3 * i, option);
        }
        qorDebugUpdateDisplay();
        showPoints(circle, n);
        const double s = circleFaceSize(face);
        // Repeats the inside test of the placing pass against the polygon passed in; one point
        // that fails refuses the whole circle.
        for (int i = 0; i < n; ++i) {
            int status = 0;
            if (mutPointInPolygon2D(circle[2 * static_cast<size_t>(i)], circle[2 * static_cast<size_t>(i) + 1],
                                    outerCount, outerU, outerV, s / 10.0, &status) != 1)
                return nullptr;
        }
        IMeshVertex* vertex = createDecompositionVertex(face, 2, circle.data());
        if (vertex == nullptr)
            return nullptr;
        // The same vertex serves as start and end, so the edge closes on itself.
        CMeshVirtualEdge* edge = createVirtualEdgeBetweenVertices(face, vertex, vertex, false);
        if (edge == nullptr)
            return nullptr;
        // With a single vertex the ends say nothing about the edge's course, so the circle's shape
        // comes entirely from these points.
        edge->setDefinitionPoints(n, ids.data(), circle.data(), xyz.data());
        edge->setClosedPolygon();
        edge->setSecondClosedMark();
        int count = elements;
        edge->raiseIntervals(&count);
        edge->setMeshTouched();
        IMeshEdge* one[1] = {edge};
        loop = createLoopFromEdges(face, 1, one);
        if (loop == nullptr)
            return nullptr;
        loop->setShaperLoopMark();
        return loop;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        // Null, unless the loop had already been made when the exception came.
        return loop;
    }
}
