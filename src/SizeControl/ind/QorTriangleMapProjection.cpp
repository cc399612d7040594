// Projection of points onto the triangle map.
#include "QorTriangleMap.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CaeUtils_FacetRayCast.h"
#include "mutPointTriangle.h"
#include "qorDebugWrappers.h"
#include "qorReportChannels.h"

namespace {

constexpr double kShortDirection = 1.1920928955078125e-07;  // 2^-23
constexpr const char* kFailureFile = "failed_directional_projection.txt";
constexpr size_t kMaxPath = 255;

// Lists the input coordinates of the points that could not be projected
// along their directions, in the report directory when there is one.
void writeFailures(const std::vector<int>& failed, const double* points)
{
    // The list is a diagnostic aid only. A lacking directory, an overlong path or a failed open
    // ends the function silently, and the projection result is not affected.
    const char* directory = qorReportDirectory();
    if (directory == nullptr)
        return;
    const std::string path = std::string(directory) + kFailureFile;
    if (path.size() > kMaxPath)
        return;
    // Mode "w" replaces the previous list, so the file holds the failures of the latest call that
    // had some.
    FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr)
        return;
    std::fprintf(file, " # Failed Directional projection = %d  \n", static_cast<int>(failed.size()));
    for (int i : failed) {
        const double* p = points + 3 * static_cast<size_t>(i);
        // Sixteen decimals in exponent form give 17 significant digits, enough to read back the
        // same double.
        std::fprintf(file, "%25.16le %25.16le %25.16le \n", p[0], p[1], p[2]);
    }
    std::fclose(file);
}

}  // namespace

// Returns 0 when every point found a triangle and 1 when at least one did not; the other points
// are still projected in that case. Both triangleOut and weightsOut may be null.
int QorTriangleMap::ProjectPointsClosest(int count, const double* points, double* projected, int* triangleOut,
                                         double* weightsOut)
{
    if (count <= 0)
        return 0;
    if (coords3d == nullptr)
        return 1;
    try {
        const size_t n = static_cast<size_t>(count);
        // These arrays carry the best result so far for each point from one triangle to the next.
        // An owner of -1 means that no triangle has been accepted yet.
        std::vector<int> owner(n, -1);
        std::vector<double> best(n, static_cast<double>(FLT_MAX));
        std::vector<double> weights(3 * n, 0.0);
        double corners[9];
        // Triangles outer, points inner: each triangle is prepared once.
        // Degenerate triangles are passed over by the closest-point search.
        for (int t = 0; t < numTriangles && triangles != nullptr; ++t) {
            GetTriangleCorners3d(t, corners);
            mutClosestPointsOnTriangle3D(t, corners, nullptr, nullptr, count, owner.data(), points, best.data(),
                                         weights.data());
        }
        int result = 0;
        for (size_t i = 0; i < n; ++i) {
            // A point that no triangle qualified for keeps its value.
            if (owner[i] < 0) {
                result = 1;
                // The -1 stays in owner and reaches the caller through triangleOut, which tells
                // which points were missed.
                continue;
            }
            // The corners are fetched again because the buffer still holds the last triangle
            // visited. They lie as three xyz rows, so weights {0.5, 0.5, 0} give the midpoint of
            // the first two corners.
            GetTriangleCorners3d(owner[i], corners);
            const double* w = weights.data() + 3 * i;
            for (int c = 0; c < 3; ++c)
                projected[3 * i + static_cast<size_t>(c)] =
                    w[0] * corners[c] + w[1] * corners[3 + c] + w[2] * corners[6 + c];
        }
        if (triangleOut != nullptr)
            std::copy(owner.begin(), owner.end(), triangleOut);
        if (weightsOut != nullptr)
            std::copy(weights.begin(), weights.end(), weightsOut);
        return result;
    } catch (...) {
        // A failed allocation, for example, is turned into the ordinary failure code instead of
        // passing to the caller.
        return 1;
    }
}

// Casts a ray both ways from each point and keeps the nearer hit. Points without a usable hit are
// collected and projected to the closest triangle point instead.
int QorTriangleMap::ProjectPointsDirectional(int count, const double* points, const double* directions,
                                             double* projected, double* paramOut)
{
    if (count <= 0)
        return 0;
    // A caster for this call only: the map's points may have moved since a
    // cached one was built.
    TYX::CaeUtils::FacetRayCast caster;
    caster.SetPoints(coords3d != nullptr ? numNodes : 0, coords3d);
    if (triangles != nullptr && numTriangles > 0)
        caster.AddTriangles(numTriangles, triangles);
    // The range starts at 0, so one cast looks only ahead of the point. That is why a second cast
    // with the reversed direction is needed.
    const double range[2] = {0.0, DBL_MAX};

    std::vector<int> failed;
    for (int i = 0; i < count; ++i) {
        const double* p = points + 3 * static_cast<size_t>(i);
        const double* given = directions + 3 * static_cast<size_t>(i);
        double d[3] = {given[0], given[1], given[2]};
        const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        // Unit length makes the ray parameter a distance: direction {0, 0, 2} becomes {0, 0, 1},
        // and a hit at 3 lies 3 units away. A direction at or below the threshold is left
        // unscaled, which also avoids dividing by zero.
        if (length > kShortDirection)
            for (double& c : d)
                c /= length;
        double* out = projected + 3 * static_cast<size_t>(i);

        double along = 0.0;
        int facet = -1;
        const bool forward = caster.FirstIntx(p, d, range, 0.0, 0, false, along, facet);
        if (forward)
            for (int c = 0; c < 3; ++c)
                out[c] = p[c] + along * d[c];
        const double back[3] = {-d[0], -d[1], -d[2]};
        double against = 0.0;
        int backFacet = -1;
        const bool backward = caster.FirstIntx(p, back, range, 0.0, 0, false, against, backFacet);
        // The backward hit wins only when strictly nearer, so a tie keeps the forward one. With
        // along 5 and against 2, the point moves 2 units backwards and the facet is replaced along
        // with it, since the interpolation below needs the matching triangle.
        if (backward && (!forward || along > against)) {
            for (int c = 0; c < 3; ++c)
                out[c] = p[c] + against * back[c];
            facet = backFacet;
        }
        const bool hit = forward || backward;
        // When parameters are wanted, a hit counts only if they can be computed too. Otherwise the
        // point joins the failures, although its output already holds the hit.
        if (hit && (paramOut == nullptr ||
                    InterpolateInTriangle3d(facet, out, 0, paramOut + 2 * static_cast<size_t>(i)) == 0))
            continue;
        failed.push_back(i);
    }
    if (failed.empty())
        return 0;

    // The list is written before the closest-point search, so it also names points which that
    // search then places.
    writeFailures(failed, points);
    const size_t m = failed.size();
    // The failed points are packed together for one call. With failures {2, 5}, point 2 becomes
    // row 0 and point 5 row 1; failed[k] leads back to the original place.
    std::vector<double> lost(3 * m), closest(3 * m);
    for (size_t k = 0; k < m; ++k)
        std::copy(points + 3 * static_cast<size_t>(failed[k]), points + 3 * static_cast<size_t>(failed[k]) + 3,
                  lost.data() + 3 * k);
    std::copy(lost.begin(), lost.end(), closest.begin());
    const int result = ProjectPointsClosest(static_cast<int>(m), lost.data(), closest.data(), nullptr, nullptr);
    // One point without a triangle is enough to end here, and then none of the closest points are
    // copied to the output.
    if (result != 0)
        return result;
    for (size_t k = 0; k < m; ++k) {
        double* out = projected + 3 * static_cast<size_t>(failed[k]);
        std::copy(closest.data() + 3 * k, closest.data() + 3 * k + 3, out);
        if (paramOut != nullptr)
            Interpolate3d(out[0], out[1], out[2], 0, paramOut + 2 * static_cast<size_t>(failed[k]));
    }
    return result;
}
