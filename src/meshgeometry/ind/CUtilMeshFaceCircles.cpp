// Circular loops of a face (a quick test on the loop's vertices and a
// thorough one on its tessellation) and the mean boundary segment length.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "CUtilMeshFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "ITriangleMap.h"
#include "mutBoxesAxes.h"
#include "mutPolygonOrientation.h"
#include "qorFaceLoopPointClusters.h"
#include "qorLoopTraversal.h"
#include "qorOptionCache.h"
#include "qor_error.h"

namespace {

constexpr double kTiny = 1.1920928955078125e-7;  // 2^-23
constexpr double kStraight = 1e10;                // curvature radius of straight points
constexpr double kPi = 3.141592653589793;

// Clears the face's point clusters on leaving the scope when this call
// built them.
class ClusterGuard {
public:
    explicit ClusterGuard(IMeshFace* face) : m_pFace(face) {}
    ~ClusterGuard()
    {
        if (m_bBuilt) {
            try {
                clearFaceLoopPointClusters(m_pFace);
            } catch (...) {
                // Nothing to report from a destructor; the clusters stay.
            }
        }
    }
    ClusterGuard(const ClusterGuard&) = delete;
    ClusterGuard& operator=(const ClusterGuard&) = delete;
    void built() { m_bBuilt = true; }

private:
    IMeshFace* m_pFace;
    bool m_bBuilt = false;
};

// (a - b) / b, or a - b when b is (near) zero.
double relativeSpread(double largest, double smallest)
{
    return smallest <= kTiny ? largest - smallest : (largest - smallest) / smallest;
}

}  // namespace

bool CUtilMeshFace::isLoopCircular(IMeshFace* face, IMeshLoop* loop, double maxRatio)
{
    if (face == nullptr)
        return false;
    ClusterGuard guard(face);
    try {
        if (countFaceLoopPointClusterNodes(face) == 0) {
            double size = 0.0;
            face->queryElementSize(&size);
            // Cleared on return whatever the build achieved.
            guard.built();
            buildFaceLoopPointClusters(face, size / 10.0);
        }
        if (loop == nullptr)
            return false;
        const int n = loop->queryNumClusterPoints();
        if (n <= 0)
            return false;
        const auto count = static_cast<size_t>(n);
        std::vector<int> ids(count, 0), marks(count, 0);
        std::vector<double> uv(2 * count, 0.0);
        loop->getClusterPoints(ids.data(), marks.data(), nullptr, uv.data(), nullptr);
        std::vector<double> u(count), v(count);
        // The vertex marks travel with the points (as 8-byte values).
        std::vector<int64_t> marks64(count);
        for (size_t i = 0; i < count; ++i) {
            u[i] = uv[2 * i];
            v[i] = uv[2 * i + 1];
            marks64[i] = marks[i];
        }
        mutOrientPolygonCCW(n, ids.data(), u.data(), v.data(), marks64.data());
        double centroid[3] = {0.0, 0.0, 0.0};
        mutCentroidOfPoints(n, u.data(), v.data(), nullptr, centroid);

        double rmin = 0.0, rmax = 0.0;
        bool first = true;
        for (size_t i = 0; i < count; ++i) {
            if (marks64[i] <= 0)
                continue;
            const double r = std::hypot(u[i] - centroid[0], v[i] - centroid[1]);
            if (first) {
                rmin = rmax = r;
                first = false;
            } else {
                rmin = std::min(rmin, r);
                rmax = std::max(rmax, r);
            }
        }
        // No vertex at all, or a single one, leaves nothing to compare.
        return rmin <= kTiny || rmax / rmin <= maxRatio;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return false;
    }
}

bool CUtilMeshFace::detectCircularLoop(IMeshFace* face, double centre[2], double* radius)
{
    if (face == nullptr)
        return false;
    try {
        // Only one-loop quadrilateral faces of the planar paths, with the
        // facet map to place the loop in the parameter plane.
        if (face->isFrozen())
            return false;
        const int mesherOption = qorOptionCache::getMesherOption();
        if (face->queryElementType() != 4 || (mesherOption != 0 && mesherOption != 1))
            return false;
        if (face->queryNumLoops() != 1 || face->queryWallState() != 0)
            return false;
        ITriangleMap* map = face->getLoadedTriangleMap();
        if (map == nullptr)
            return false;
        face->setOuterLoopFrom2DTesselation();

        IMeshLoop* loop = nullptr;
        if (face->getLoops(&loop) != 1 || loop == nullptr)
            return false;
        // Weld-row loops, loops running every edge twice and inner loops
        // with scar edges are not circles to mesh.
        if (loop->hasEdgeWithHostElementSize() || loop->isEdgePairLoop())
            return false;
        if (!loop->isOuterLoop() && loop->hasNodeSharingSlaveEdge())
            return false;

        const double f = std::max(0.001, loop->queryMaxEdgeLength());
        const int capacity = countLoopTessellationPoints(loop);
        if (capacity <= 0)
            return false;
        std::vector<double> xyz(3 * static_cast<size_t>(capacity), 0.0);
        std::vector<double> radii(static_cast<size_t>(capacity), 2.0 * kStraight);
        const int n = std::clamp(getLoopTessellationPoints(loop, xyz.data()), 0, capacity);
        if (n <= 0)
            return false;
        const auto count = static_cast<size_t>(n);
        getLoopTessellationCurvature(loop, radii.data());
        const double rmin = *std::min_element(radii.begin(), radii.begin() + n);
        const double rmax = *std::max_element(radii.begin(), radii.begin() + n);
        double h = radii[0];

        // Test A: a loop mixing straight and curved points whose 3-D points
        // keep one distance from their centroid; h a squared radius.
        bool testA = false;
        if (rmax > kStraight && rmin < kStraight) {
            double g[3] = {0.0, 0.0, 0.0};
            for (size_t i = 0; i < count; ++i)
                for (size_t c = 0; c < 3; ++c)
                    g[c] += xyz[3 * i + c];
            for (double& c : g)
                c /= n;
            double dmin = 0.0, dmax = 0.0;
            for (size_t i = 0; i < count; ++i) {
                const double* p = &xyz[3 * i];
                const double d =
                    (p[0] - g[0]) * (p[0] - g[0]) + (p[1] - g[1]) * (p[1] - g[1]) + (p[2] - g[2]) * (p[2] - g[2]);
                if (i == 0) {
                    dmin = dmax = d;
                } else {
                    dmin = std::min(dmin, d);
                    dmax = std::max(dmax, d);
                }
            }
            if (relativeSpread(dmax, dmin) < 0.02 && dmin < kStraight) {
                testA = true;
                h = 0.5 * (dmax + dmin);
            }
        }

        // Test B: curvature radii alike; h a radius.
        const double spreadR = relativeSpread(rmax, rmin);
        bool testB = false;
        if (spreadR < 0.25 && rmin < kStraight) {
            testB = true;
            h = 0.5 * (rmax + rmin);
        }

        // The loop's images in the parameter plane, up to the first point
        // the map does not hold exactly once.
        std::vector<double> us, vs;
        us.reserve(count);
        vs.reserve(count);
        int matches[20];
        for (size_t i = 0; i < count; ++i) {
            if (map->FindNodes3d(-1, &xyz[3 * i], matches) != 1)
                break;
            double p[2] = {0.0, 0.0};
            map->GetNodeParam(matches[0], p);
            us.push_back(p[0]);
            vs.push_back(p[1]);
        }
        const int found = static_cast<int>(us.size());
        const bool fullyMapped = found == n;
        double cu = 0.0, cv = 0.0;
        for (int i = 0; i < found; ++i) {
            cu += us[static_cast<size_t>(i)];
            cv += vs[static_cast<size_t>(i)];
        }
        if (centre != nullptr) {
            centre[0] = cu / n;
            centre[1] = cv / n;
        }
        cu /= n;
        cv /= n;
        if (found == 0)
            return false;
        const bool convex = mutIsPolygonConvex(found, us.data(), vs.data());
        if (!convex && !fullyMapped)
            return false;

        double wmin = 0.0, wmax = 0.0, twiceArea = 0.0;
        for (int i = 0; i < found; ++i) {
            const auto k = static_cast<size_t>(i);
            const auto next = static_cast<size_t>((i + 1) % found);
            const double w = (us[k] - cu) * (us[k] - cu) + (vs[k] - cv) * (vs[k] - cv);
            if (i == 0) {
                wmin = wmax = w;
            } else {
                wmin = std::min(wmin, w);
                wmax = std::max(wmax, w);
            }
            twiceArea += us[k] * vs[next] - us[next] * vs[k];
        }
        const double spreadW = relativeSpread(wmax, wmin);
        const double area = 0.5 * std::fabs(twiceArea);
        const double limit = n > 20 ? 1.5625 : 1.0;

        const bool areaCircle = testA && f * f > std::fabs(h - 0.5 * (wmax + wmin)) &&
                                std::fabs((kPi * h - area) / (kPi * h)) < 0.002;
        const bool k = testB || areaCircle;
        const bool circular = n >= 6 && ((spreadW < 0.25 && spreadR < limit) || (k && spreadW < 1.0)) && convex;
        // Six points pass the tests but are too few to mesh as a circle.
        if (!circular || n <= 6)
            return false;
        // A loop whose points all read as straight passes on its spread in
        // the plane alone; its radius then comes from the plane as well.
        if (!testA && !testB && h >= kStraight)
            h = std::sqrt(0.5 * (wmax + wmin));
        loop->setCircular();
        if (radius != nullptr)
            *radius = h;
        return true;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return false;
    }
}

double CUtilMeshFace::meanBoundarySegmentLength(IMeshFace* face)
{
    if (face == nullptr)
        return 0.0;
    double size = 0.0;
    face->queryElementSize(&size);
    if (size <= 0.0)
        return 0.0;
    std::vector<double> lengths;
    const int numEdges = face->queryNumEdges();
    if (numEdges > 0) {
        std::vector<IMeshEdge*> edges(static_cast<size_t>(numEdges), nullptr);
        edges.resize(static_cast<size_t>(std::clamp(face->getEdges(edges.data()), 0, numEdges)));
        std::vector<int> ids;
        std::vector<double> xyz;
        for (IMeshEdge* edge : edges) {
            if (edge == nullptr)
                continue;
            const int n = edge->queryNumTessPoints();
            if (n < 2)
                continue;
            ids.assign(static_cast<size_t>(n), 0);
            xyz.assign(3 * static_cast<size_t>(n), 0.0);
            const int got = std::clamp(edge->getTessPoints(ids.data(), xyz.data()), 0, n);
            for (int i = 1; i < got; ++i) {
                const double* a = &xyz[3 * static_cast<size_t>(i - 1)];
                const double* b = &xyz[3 * static_cast<size_t>(i)];
                lengths.push_back(std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) +
                                            (b[2] - a[2]) * (b[2] - a[2])));
            }
        }
    }
    if (lengths.empty())
        return size;
    std::sort(lengths.begin(), lengths.end());
    double sum = 0.0;
    int counted = 0;
    for (const double length : lengths) {
        if (length < 0.001 * size)
            continue;
        if (length > size)
            break;
        sum += length;
        ++counted;
    }
    return counted > 0 ? sum / counted : size;
}
