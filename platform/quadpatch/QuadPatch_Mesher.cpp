#include "QuadPatch_Mesher.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>
#include <cmath>
#include <limits>
#include <vector>

namespace TYX::CaeQor::QuadPatch {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Rings beyond this many add nothing but points piling up at the centroid.
constexpr int kMaxRings = 64;
// The split of coarse triangles clips ears in time quadratic in the core's
// points; larger cores keep to the grid.
constexpr size_t kMaxSplitCore = 4096;
// A core of at most this many points may be a fan around its centroid.
constexpr int kMaxFanCore = 10;
// Newton steps of the smoother (its energy is quadratic, so the first step
// reaches the minimum unless it had to be shortened).
constexpr int kSmoothSteps = 4;

// Points and elements under construction; the first points are the
// boundary's, in input order.
struct PatchMesh {
    std::vector<double> uv;          // (u, v) per point
    std::vector<uint64_t> elements;  // four indices per element

    uint64_t pointCount() const { return uv.size() / 2; }
    double u(uint64_t k) const { return uv[2 * k]; }
    double v(uint64_t k) const { return uv[2 * k + 1]; }
    uint64_t addPoint(double pu, double pv)
    {
        uv.push_back(pu);
        uv.push_back(pv);
        return pointCount() - 1;
    }
    void quad(uint64_t a, uint64_t b, uint64_t c, uint64_t d) { elements.insert(elements.end(), {a, b, c, d}); }
    void triangle(uint64_t a, uint64_t b, uint64_t c) { elements.insert(elements.end(), {a, b, c, c}); }
};

// Twice the signed area of the triangle of points a, b, c.
double cross3(const PatchMesh& mesh, uint64_t a, uint64_t b, uint64_t c)
{
    return (mesh.u(b) - mesh.u(a)) * (mesh.v(c) - mesh.v(a)) - (mesh.v(b) - mesh.v(a)) * (mesh.u(c) - mesh.u(a));
}

// True when every element is counter-clockwise and not degenerate: a
// triangle of area above the tolerance, a quadrilateral whose four corner
// triangles all are (so it is strictly convex).
bool allElementsValid(const PatchMesh& mesh, double tolerance)
{
    const uint64_t count = mesh.elements.size() / 4;
    for (uint64_t e = 0; e < count; ++e) {
        const uint64_t* n = &mesh.elements[4 * e];
        if (n[2] == n[3]) {
            if (!(cross3(mesh, n[0], n[1], n[2]) > tolerance))
                return false;
            continue;
        }
        for (int k = 0; k < 4; ++k) {
            if (!(cross3(mesh, n[(k + 3) % 4], n[k], n[(k + 1) % 4]) > tolerance))
                return false;
        }
    }
    return true;
}

// Area centroid of the closed polygon of the listed points (the vertex mean
// when its area vanishes).
void polygonCentroid(const PatchMesh& mesh, const std::vector<uint64_t>& poly, double* cu, double* cv)
{
    const size_t n = poly.size();
    double area = 0.0;
    double su = 0.0;
    double sv = 0.0;
    const double ou = mesh.u(poly[0]);
    const double ov = mesh.v(poly[0]);
    for (size_t k = 0; k < n; ++k) {
        const double au = mesh.u(poly[k]) - ou;
        const double av = mesh.v(poly[k]) - ov;
        const double bu = mesh.u(poly[(k + 1) % n]) - ou;
        const double bv = mesh.v(poly[(k + 1) % n]) - ov;
        const double c = au * bv - bu * av;
        area += c;
        su += (au + bu) * c;
        sv += (av + bv) * c;
    }
    if (std::fabs(area) > 0.0) {
        *cu = ou + su / (3.0 * area);
        *cv = ov + sv / (3.0 * area);
        return;
    }
    double mu = 0.0;
    double mv = 0.0;
    for (uint64_t k : poly) {
        mu += mesh.u(k);
        mv += mesh.v(k);
    }
    *cu = mu / static_cast<double>(n);
    *cv = mv / static_cast<double>(n);
}

// Interior angle (radians, 0 to 2 pi) of the counter-clockwise polygon at
// its point k.
double interiorAngle(const PatchMesh& mesh, const std::vector<uint64_t>& poly, size_t k)
{
    const size_t n = poly.size();
    const uint64_t p = poly[k];
    const uint64_t prev = poly[(k + n - 1) % n];
    const uint64_t next = poly[(k + 1) % n];
    const double nu = mesh.u(next) - mesh.u(p);
    const double nv = mesh.v(next) - mesh.v(p);
    const double pu = mesh.u(prev) - mesh.u(p);
    const double pv = mesh.v(prev) - mesh.v(p);
    double angle = std::atan2(nu * pv - nv * pu, nu * pu + nv * pv);
    if (angle < 0.0)
        angle += 2.0 * kPi;
    return angle;
}

// Transfinite grid of a counter-clockwise polygon between its points
// start, start + a, start + a + b and start + 2a + b (sides a, b, a, b).
void coonsGrid(PatchMesh& mesh, const std::vector<uint64_t>& poly, size_t start, int a, int b)
{
    const size_t n = poly.size();
    const auto at = [&](size_t k) { return poly[(start + k) % n]; };
    const size_t ua = static_cast<size_t>(a);
    const size_t ub = static_cast<size_t>(b);
    const auto bottom = [&](size_t i) { return at(i); };
    const auto right = [&](size_t j) { return at(ua + j); };
    const auto top = [&](size_t i) { return at(ua + ub + (ua - i)); };
    const auto left = [&](size_t j) { return at(2 * ua + ub + (ub - j)) ; };

    // Normalised arc length along each side, so that graded sides keep their
    // grading inside.
    const auto arcParams = [&](auto side, size_t count, std::vector<double>& out) {
        out.assign(count + 1, 0.0);
        for (size_t i = 1; i <= count; ++i) {
            const uint64_t p = side(i - 1);
            const uint64_t q = side(i);
            out[i] = out[i - 1] + std::hypot(mesh.u(q) - mesh.u(p), mesh.v(q) - mesh.v(p));
        }
        const double total = out[count];
        for (size_t i = 0; i <= count; ++i)
            out[i] = total > 0.0 ? out[i] / total : static_cast<double>(i) / static_cast<double>(count);
    };
    std::vector<double> sb, st, tl, tr;
    arcParams(bottom, ua, sb);
    arcParams(top, ua, st);
    arcParams(left, ub, tl);
    arcParams(right, ub, tr);

    std::vector<uint64_t> grid((ua + 1) * (ub + 1));
    const auto g = [&](size_t i, size_t j) -> uint64_t& { return grid[j * (ua + 1) + i]; };
    for (size_t i = 0; i <= ua; ++i) {
        g(i, 0) = bottom(i);
        g(i, ub) = top(i);
    }
    for (size_t j = 0; j <= ub; ++j) {
        g(0, j) = left(j);
        g(ua, j) = right(j);
    }
    const uint64_t c00 = bottom(0);
    const uint64_t c10 = bottom(ua);
    const uint64_t c11 = top(ua);
    const uint64_t c01 = top(0);
    for (size_t j = 1; j < ub; ++j) {
        for (size_t i = 1; i < ua; ++i) {
            const double s = (1.0 - 0.5 * (tl[j] + tr[j])) * sb[i] + 0.5 * (tl[j] + tr[j]) * st[i];
            const double t = (1.0 - 0.5 * (sb[i] + st[i])) * tl[j] + 0.5 * (sb[i] + st[i]) * tr[j];
            double p[2];
            for (int d = 0; d < 2; ++d) {
                const auto x = [&](uint64_t k) { return mesh.uv[2 * k + static_cast<size_t>(d)]; };
                p[d] = (1.0 - t) * x(bottom(i)) + t * x(top(i)) + (1.0 - s) * x(left(j)) + s * x(right(j)) -
                       ((1.0 - s) * (1.0 - t) * x(c00) + s * (1.0 - t) * x(c10) + s * t * x(c11) +
                        (1.0 - s) * t * x(c01));
            }
            g(i, j) = mesh.addPoint(p[0], p[1]);
        }
    }
    for (size_t j = 0; j < ub; ++j)
        for (size_t i = 0; i < ua; ++i)
            mesh.quad(g(i, j), g(i + 1, j), g(i + 1, j + 1), g(i, j + 1));
}

// The start of four corners (sides a, b, a, b) that best fit the polygon's
// own corners: each corner gains by how much nearer its angle lies to 90
// than to 180 degrees.
size_t bestGridStart(const PatchMesh& mesh, const std::vector<uint64_t>& poly, int a, int b)
{
    const size_t n = poly.size();
    std::vector<double> gain(n);
    for (size_t k = 0; k < n; ++k) {
        const double angle = interiorAngle(mesh, poly, k);
        gain[k] = std::fabs(angle - 0.5 * kPi) - std::fabs(angle - kPi);
    }
    const size_t offsets[4] = {0, static_cast<size_t>(a), static_cast<size_t>(a + b),
                               static_cast<size_t>(2 * a + b)};
    size_t best = 0;
    double bestScore = std::numeric_limits<double>::infinity();
    for (size_t s = 0; s < n; ++s) {
        double score = 0.0;
        for (size_t o : offsets)
            score += gain[(s + o) % n];
        if (score < bestScore - 1e-12) {
            bestScore = score;
            best = s;
        }
    }
    return best;
}

// How a core is filled.
enum class CoreFill { Fan, Grid, Split };

// Quadrilaterals over a triangulation of every second point of the even
// counter-clockwise polygon: each coarse triangle becomes three
// quadrilaterals about its centroid, the skipped points standing for the
// midpoints of the coarse sides (new points on the coarse diagonals).  The
// coarse points are those of the given parity.  The
// triangulation clips the best-shaped ear each time, first those giving a
// diagonal to a point that needs one (where the quadrilateral would not be
// convex between its two sides).  False when it finds no ear or the last
// triangle would give such a quadrilateral.
bool splitCoarseTriangles(PatchMesh& mesh, const std::vector<uint64_t>& poly, size_t parity, double tolerance)
{
    const size_t n = poly.size();
    const size_t m = n / 2;
    const auto coarse = [&](size_t j) { return poly[(parity + 2 * j) % n]; };

    // Where the midpoint of the coarse side a-b lies: the skipped point of
    // a boundary side, the middle of a diagonal.
    const auto midpointAt = [&](size_t a, size_t b, double* pu, double* pv) {
        uint64_t skipped = UINT64_MAX;
        if (b == (a + 1) % m)
            skipped = poly[(parity + 2 * a + 1) % n];
        else if (a == (b + 1) % m)
            skipped = poly[(parity + 2 * b + 1) % n];
        if (skipped != UINT64_MAX) {
            *pu = mesh.u(skipped);
            *pv = mesh.v(skipped);
            return;
        }
        *pu = 0.5 * (mesh.u(coarse(a)) + mesh.u(coarse(b)));
        *pv = 0.5 * (mesh.v(coarse(a)) + mesh.v(coarse(b)));
    };
    // The quadrilateral at corner b of the coarse triangle a, b, c turns
    // between the midpoints of b-a and b-c; it must be convex there.
    const auto convexTip = [&](size_t a, size_t b, size_t c) {
        double au = 0.0, av = 0.0, cu = 0.0, cv = 0.0;
        midpointAt(a, b, &au, &av);
        midpointAt(b, c, &cu, &cv);
        const double bu = mesh.u(coarse(b));
        const double bv = mesh.v(coarse(b));
        return (bu - au) * (cv - av) - (bv - av) * (cu - au) > tolerance;
    };
    const auto acceptable = [&](size_t a, size_t b, size_t c) {
        return cross3(mesh, coarse(a), coarse(b), coarse(c)) > tolerance && convexTip(c, a, b) &&
               convexTip(a, b, c) && convexTip(b, c, a);
    };

    std::vector<size_t> left(m);
    for (size_t j = 0; j < m; ++j)
        left[j] = j;
    std::vector<std::array<size_t, 3>> triangles;
    triangles.reserve(m);
    while (left.size() > 3) {
        const size_t count = left.size();
        std::vector<char> reflex(count);
        for (size_t i = 0; i < count; ++i)
            reflex[i] = cross3(mesh, coarse(left[(i + count - 1) % count]), coarse(left[i]),
                               coarse(left[(i + 1) % count])) <= tolerance;
        size_t best = count;
        double bestQuality = -1.0;
        for (size_t i = 0; i < count; ++i) {
            const size_t ia = left[(i + count - 1) % count];
            const size_t ib = left[i];
            const size_t ic = left[(i + 1) % count];
            if (reflex[i] || !acceptable(ia, ib, ic))
                continue;
            const uint64_t a = coarse(ia);
            const uint64_t b = coarse(ib);
            const uint64_t c = coarse(ic);
            bool ear = true;
            for (size_t k = 0; k < count && ear; ++k) {
                if (!reflex[k] || k == i || k == (i + 1) % count || k == (i + count - 1) % count)
                    continue;
                const uint64_t q = coarse(left[k]);
                ear = !(cross3(mesh, a, b, q) >= 0.0 && cross3(mesh, b, c, q) >= 0.0 && cross3(mesh, c, a, q) >= 0.0);
            }
            if (!ear)
                continue;
            const auto len2 = [&](uint64_t x, uint64_t y) {
                const double du = mesh.u(y) - mesh.u(x);
                const double dv = mesh.v(y) - mesh.v(x);
                return du * du + dv * dv;
            };
            // A point whose quadrilateral would not be convex between its
            // two current sides needs a diagonal: ears that give it one
            // come first.
            const auto needy = [&](size_t at) {
                return convexTip(left[(at + count - 1) % count], left[at], left[(at + 1) % count]) ? 0.0 : 1.0;
            };
            const double quality = 2.0 * std::sqrt(3.0) * cross3(mesh, a, b, c) / (len2(a, b) + len2(b, c) + len2(c, a)) +
                                   needy((i + count - 1) % count) + needy((i + 1) % count);
            if (quality > bestQuality) {
                bestQuality = quality;
                best = i;
            }
        }
        if (best == count)
            return false;
        triangles.push_back({left[(best + count - 1) % count], left[best], left[(best + 1) % count]});
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(best));
    }
    if (!acceptable(left[0], left[1], left[2]))
        return false;
    triangles.push_back({left[0], left[1], left[2]});

    std::map<std::pair<size_t, size_t>, uint64_t> diagonalMidpoints;
    const auto midpoint = [&](size_t a, size_t b) -> uint64_t {
        if (b == (a + 1) % m)
            return poly[(parity + 2 * a + 1) % n];
        if (a == (b + 1) % m)
            return poly[(parity + 2 * b + 1) % n];
        const std::pair<size_t, size_t> key(std::min(a, b), std::max(a, b));
        const auto found = diagonalMidpoints.find(key);
        if (found != diagonalMidpoints.end())
            return found->second;
        const uint64_t pa = coarse(a);
        const uint64_t pb = coarse(b);
        const uint64_t mid = mesh.addPoint(0.5 * (mesh.u(pa) + mesh.u(pb)), 0.5 * (mesh.v(pa) + mesh.v(pb)));
        diagonalMidpoints.emplace(key, mid);
        return mid;
    };
    for (const auto& t : triangles) {
        const uint64_t a = coarse(t[0]);
        const uint64_t b = coarse(t[1]);
        const uint64_t c = coarse(t[2]);
        const uint64_t ab = midpoint(t[0], t[1]);
        const uint64_t bc = midpoint(t[1], t[2]);
        const uint64_t ca = midpoint(t[2], t[0]);
        const uint64_t g = mesh.addPoint((mesh.u(a) + mesh.u(b) + mesh.u(c)) / 3.0,
                                         (mesh.v(a) + mesh.v(b) + mesh.v(c)) / 3.0);
        mesh.quad(a, ab, g, ca);
        mesh.quad(b, bc, g, ab);
        mesh.quad(c, ca, g, bc);
    }
    return true;
}

// Fills the counter-clockwise polygon: a triangle or quadrilateral as such;
// a fan of quadrilaterals (and a triangle when odd) around the centroid for
// a core of up to ten points; otherwise, an odd polygon first loses a
// triangle on its longest side to a new point, then the even polygon
// becomes a grid between four of its points or the split of its coarse
// triangles.  False when the method cannot be applied.
bool fillCore(PatchMesh& mesh, std::vector<uint64_t> poly, CoreFill method, double tolerance)
{
    size_t n = poly.size();
    if (n == 3) {
        mesh.triangle(poly[0], poly[1], poly[2]);
        return true;
    }
    if (n == 4) {
        mesh.quad(poly[0], poly[1], poly[2], poly[3]);
        return true;
    }
    if (method == CoreFill::Fan) {
        if (n > static_cast<size_t>(kMaxFanCore))
            return false;
        double cu = 0.0;
        double cv = 0.0;
        polygonCentroid(mesh, poly, &cu, &cv);
        const uint64_t c = mesh.addPoint(cu, cv);
        size_t k = 0;
        for (; k + 2 < n; k += 2)
            mesh.quad(c, poly[k], poly[k + 1], poly[k + 2]);
        if (k + 2 == n)
            mesh.quad(c, poly[k], poly[k + 1], poly[0]);
        else
            mesh.triangle(c, poly[k], poly[0]);
        return true;
    }
    if (n % 2 == 1) {
        // The longest side becomes the last one, closed by a flat triangle
        // whose apex joins the polygon between its last and first points;
        // the apex stays near the side so that the even polygon left keeps
        // its shape there (the smoothing lifts it).
        size_t longest = 0;
        double longestLength = -1.0;
        for (size_t k = 0; k < n; ++k) {
            const uint64_t p = poly[k];
            const uint64_t q = poly[(k + 1) % n];
            const double len = std::hypot(mesh.u(q) - mesh.u(p), mesh.v(q) - mesh.v(p));
            if (len > longestLength) {
                longestLength = len;
                longest = k;
            }
        }
        std::rotate(poly.begin(), poly.begin() + static_cast<std::ptrdiff_t>((longest + 1) % n), poly.end());
        const uint64_t p = poly[n - 1];
        const uint64_t q = poly[0];
        const double mu = 0.5 * (mesh.u(p) + mesh.u(q));
        const double mv = 0.5 * (mesh.v(p) + mesh.v(q));
        // Inward normal of the side (the interior lies to its left).
        const double du = (mesh.u(q) - mesh.u(p)) / longestLength;
        const double dv = (mesh.v(q) - mesh.v(p)) / longestLength;
        double cu = 0.0;
        double cv = 0.0;
        polygonCentroid(mesh, poly, &cu, &cv);
        const double reach = std::hypot(cu - mu, cv - mv);
        const double h = std::min(0.1 * longestLength, 0.5 * reach);
        const uint64_t apex = mesh.addPoint(mu - dv * h, mv + du * h);
        mesh.triangle(p, q, apex);
        poly.push_back(apex);
        n = poly.size();
    }
    // The coarse points are first those of the parity holding the sharper
    // corners, then the others.
    if (method == CoreFill::Split) {
        if (n > kMaxSplitCore)
            return false;
        double bend[2] = {0.0, 0.0};
        for (size_t k = 0; k < n; ++k)
            bend[k % 2] += std::fabs(kPi - interiorAngle(mesh, poly, k));
        const size_t parity = bend[1] > bend[0] ? 1 : 0;
        const PatchMesh before = mesh;
        if (splitCoarseTriangles(mesh, poly, parity, tolerance))
            return true;
        mesh = before;
        return splitCoarseTriangles(mesh, poly, 1 - parity, tolerance);
    }
    const int half = static_cast<int>(n / 2);
    const int a = std::max(1, half / 2);
    const int b = half - a;
    coonsGrid(mesh, poly, bestGridStart(mesh, poly, a, b), a, b);
    return true;
}

class Mesher final : public IMesher {
public:
    Mesher(int sideCount, const int* sideIntervals, const int* sideValues, const double* points, uint64_t boundary,
           bool closedLoop, int key, int attempt)
        : m_intervals(sideIntervals, sideIntervals + sideCount),
          m_sideValues(static_cast<size_t>(sideCount), 0),
          m_boundary(points, points + 2 * boundary),
          m_closedLoop(closedLoop),
          m_key(key),
          m_attempt(attempt)
    {
        setSideValues(sideValues);
    }

    void setSideValues(const int* sideValues) override
    {
        if (sideValues == nullptr)
            return;
        for (size_t i = 0; i < m_sideValues.size(); ++i)
            m_sideValues[i] = std::max(0, sideValues[i]);
    }

    void setSmootherWeights(const Geom::SmootherPrincipleWeights& weights) override { m_weights = weights; }

    bool meshFirstPass(bool smallRegion) override
    {
        m_firstPassDone = false;
        clearResult();
        PatchMesh mesh;
        if (!meshDisc(mesh, askedRings(), smallRegion))
            return false;
        publish(std::move(mesh));
        m_firstPassDone = true;
        return true;
    }

    bool meshSecondPass() override
    {
        if (!m_firstPassDone)
            return false;
        m_firstPassDone = false;
        PatchMesh mesh;
        mesh.uv.swap(m_points);
        mesh.elements.swap(m_elements);
        smooth(mesh);
        publish(std::move(mesh));
        return true;
    }

    bool meshPatch() override
    {
        m_firstPassDone = false;
        clearResult();
        PatchMesh mesh;
        if (!meshFourSides(mesh) && !meshDisc(mesh, askedRings(), false))
            return false;
        smooth(mesh);
        publish(std::move(mesh));
        return true;
    }

    void getResultCounts(uint64_t* pointCount, uint64_t* elementCount, uint64_t* thirdCount, uint64_t* fourthCount,
                         uint64_t* newPointCount) const override
    {
        const uint64_t points = m_points.size() / 2;
        if (pointCount != nullptr)
            *pointCount = points;
        if (elementCount != nullptr)
            *elementCount = m_elements.size() / 4;
        if (thirdCount != nullptr)
            *thirdCount = 0;
        if (fourthCount != nullptr)
            *fourthCount = 0;
        if (newPointCount != nullptr)
            *newPointCount = points > boundaryCount() ? points - boundaryCount() : 0;
    }

    void getResults(uint64_t* elements, uint64_t* /*third*/, uint64_t* /*fourth*/, uint64_t* newPoints,
                    double* points) const override
    {
        if (elements != nullptr)
            std::copy(m_elements.begin(), m_elements.end(), elements);
        if (points != nullptr)
            std::copy(m_points.begin(), m_points.end(), points);
        const uint64_t total = m_points.size() / 2;
        if (newPoints != nullptr)
            for (uint64_t k = boundaryCount(); k < total; ++k)
                newPoints[k - boundaryCount()] = k;
    }

private:
    uint64_t boundaryCount() const { return m_boundary.size() / 2; }

    int askedRings() const
    {
        int rings = 0;
        for (int value : m_sideValues)
            rings = std::max(rings, value);
        return std::min(rings, kMaxRings);
    }

    void clearResult()
    {
        m_points.clear();
        m_elements.clear();
    }

    void publish(PatchMesh&& mesh)
    {
        m_points = std::move(mesh.uv);
        m_elements = std::move(mesh.elements);
    }

    // Boundary points in counter-clockwise order (point 0 first), the
    // mesh's validity tolerance, and false for a loop of no area.
    bool prepare(PatchMesh& mesh, std::vector<uint64_t>& poly, double* tolerance, bool* reversed) const
    {
        const uint64_t n = boundaryCount();
        mesh.uv = m_boundary;
        mesh.elements.clear();
        double lo[2] = {mesh.u(0), mesh.v(0)};
        double hi[2] = {lo[0], lo[1]};
        double area = 0.0;
        for (uint64_t k = 0; k < n; ++k) {
            const uint64_t next = (k + 1) % n;
            area += (mesh.u(k) - mesh.u(0)) * (mesh.v(next) - mesh.v(0)) -
                    (mesh.u(next) - mesh.u(0)) * (mesh.v(k) - mesh.v(0));
            lo[0] = std::min(lo[0], mesh.u(k));
            lo[1] = std::min(lo[1], mesh.v(k));
            hi[0] = std::max(hi[0], mesh.u(k));
            hi[1] = std::max(hi[1], mesh.v(k));
        }
        const double extent2 = (hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]);
        *tolerance = 1e-12 * extent2;
        if (!(std::fabs(area) > *tolerance))
            return false;
        *reversed = area < 0.0;
        poly.resize(n);
        for (uint64_t k = 0; k < n; ++k)
            poly[k] = *reversed ? (n - k) % n : k;
        return true;
    }

    // The transfinite grid between the given corners of four sides with
    // equal opposite interval counts.
    bool meshFourSides(PatchMesh& mesh) const
    {
        if (m_intervals.size() != 4)
            return false;
        for (int count : m_intervals)
            if (count <= 0)
                return false;
        if (m_intervals[0] != m_intervals[2] || m_intervals[1] != m_intervals[3])
            return false;
        std::vector<uint64_t> poly;
        double tolerance = 0.0;
        bool reversed = false;
        if (!prepare(mesh, poly, &tolerance, &reversed))
            return false;
        // Counter-clockwise from point 0 a reversed loop runs its sides
        // backwards; opposite sides are equal, so only a and b swap.
        const int a = reversed ? m_intervals[1] : m_intervals[0];
        const int b = reversed ? m_intervals[0] : m_intervals[1];
        coonsGrid(mesh, poly, 0, a, b);
        return allElementsValid(mesh, tolerance);
    }

    // Rings toward the centroid and a core; fewer rings are tried while the
    // mesh is not valid.
    bool meshDisc(PatchMesh& mesh, int rings, bool fan) const
    {
        for (int r = rings; r >= 0; --r) {
            for (CoreFill method : {CoreFill::Fan, CoreFill::Grid, CoreFill::Split}) {
                if (method == CoreFill::Fan && !fan)
                    continue;
                std::vector<uint64_t> poly;
                double tolerance = 0.0;
                bool reversed = false;
                if (!prepare(mesh, poly, &tolerance, &reversed))
                    return false;
                layRings(mesh, poly, r);
                if (fillCore(mesh, poly, method, tolerance) && allElementsValid(mesh, tolerance))
                    return true;
            }
        }
        return false;
    }

    // Scaled copies of the polygon toward its centroid, spaced so that a
    // round loop gets bands about as thick as their side lengths; poly
    // becomes the last ring.
    static void layRings(PatchMesh& mesh, std::vector<uint64_t>& poly, int rings)
    {
        if (rings <= 0)
            return;
        const size_t n = poly.size();
        double cu = 0.0;
        double cv = 0.0;
        polygonCentroid(mesh, poly, &cu, &cv);
        const double ratio = 1.0 + 2.0 * kPi / static_cast<double>(n);
        std::vector<uint64_t> outer = poly;
        std::vector<uint64_t> inner(n);
        double factor = 1.0;
        for (int r = 0; r < rings; ++r) {
            factor /= ratio;
            for (size_t k = 0; k < n; ++k)
                inner[k] = mesh.addPoint(cu + factor * (mesh.u(poly[k]) - cu), cv + factor * (mesh.v(poly[k]) - cv));
            for (size_t k = 0; k < n; ++k) {
                const size_t next = (k + 1) % n;
                mesh.quad(outer[k], outer[next], inner[next], inner[k]);
            }
            outer.swap(inner);
        }
        poly = outer;
    }

    // Smooths the new points; keeps the positions as they were when the
    // smoother fails or leaves an element that is not valid.
    void smooth(PatchMesh& mesh) const
    {
        const uint64_t n = boundaryCount();
        const uint64_t total = mesh.pointCount();
        if (total <= n || m_weights.GetLastIndex() < 0)
            return;
        std::vector<uint64_t> moved(total - n);
        for (uint64_t k = n; k < total; ++k)
            moved[k - n] = k;
        const std::vector<double> before = mesh.uv;
        const bool done = Geom::VariationalSmooth(4, mesh.elements.size() / 4, mesh.elements.data(), moved.size(),
                                                  moved.data(), total, mesh.uv.data(), kSmoothSteps, m_weights);
        std::vector<uint64_t> poly;
        PatchMesh probe;
        double tolerance = 0.0;
        bool reversed = false;
        prepare(probe, poly, &tolerance, &reversed);
        if (!done || !allElementsValid(mesh, tolerance))
            mesh.uv = before;
    }

    std::vector<int> m_intervals;
    std::vector<int> m_sideValues;
    std::vector<double> m_boundary;  // (u, v) per boundary point
    bool m_closedLoop;
    int m_key;
    int m_attempt;
    Geom::SmootherPrincipleWeights m_weights;
    bool m_firstPassDone = false;
    std::vector<double> m_points;      // result: (u, v) per point
    std::vector<uint64_t> m_elements;  // result: four indices per element
};

}  // namespace

IMesher* MesherFactory::Create(int sideCount, const int* sideIntervals, const int* sideValues, const double* points,
                               bool closedLoop, int key, int attempt)
{
    if (sideCount < 1 || sideIntervals == nullptr || points == nullptr)
        return nullptr;
    uint64_t total = 0;
    for (int i = 0; i < sideCount; ++i) {
        if (sideIntervals[i] < 0)
            return nullptr;
        total += static_cast<uint64_t>(sideIntervals[i]);
    }
    if (total < 3)
        return nullptr;
    for (uint64_t k = 0; k < 2 * total; ++k)
        if (!std::isfinite(points[k]))
            return nullptr;
    return new Mesher(sideCount, sideIntervals, sideValues, points, total, closedLoop, key, attempt);
}

void MesherFactory::Delete(IMesher* mesher)
{
    delete mesher;
}

}  // namespace TYX::CaeQor::QuadPatch
