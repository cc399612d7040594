/*
 * Flattens the ring of elements around one node into a tangent plane, scores trial positions of
 * that node there, and carries a chosen position back to the 3D mesh. The constructor decides
 * between free movement and sliding on a circle or line, then builds the frame; after that the
 * object is only read, through const methods. A minimiser enters through the two callbacks at the
 * end, which lead to EvaluateCandidate, for slide nodes by way of PointAtParameter. MapToSurface
 * is the way back and uses the same local points.
 */
#include "OptSmoothNodePatch.h"

#include <cfloat>
#include <cmath>

#include "mutCircumcentre.h"

namespace OptSmooth {

namespace {

constexpr double kTol52 = 2.220446049250313e-16;  // 2^-52

inline Vec3 sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline Vec3 cross(const Vec3& a, const Vec3& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline double norm(const Vec3& a) { return std::sqrt(dot(a, a)); }

}  // namespace

// Neither vector needs normalising, because atan2 cancels their common length factor. Without wrap
// the result lies in [-pi, pi], with it in [0, 2 pi): a = (1, 0), b = (0, -1) gives -pi/2 or 3
// pi/2.
double signedAngle2D(const double a[3], const double b[3], bool wrap)
{
    double r = std::atan2(a[0] * b[1] - b[0] * a[1], a[0] * b[0] + a[1] * b[1]);
    if (wrap && r < 0.0) r = std::fmod(r + 2.0 * M_PI, 2.0 * M_PI);
    return r;
}

bool barycentricCoordinates2D(const double A[3], const double B[3], const double C[3], const double P[3],
                              double lambda[3])
{
    // det is twice the signed area of ABC, so either orientation works; a degenerate triangle
    // returns false with lambda unwritten. For A = (0, 0), B = (1, 0), C = (0, 1), P = (0.25,
    // 0.25) the weights are 0.5, 0.25, 0.25.
    const double det = (A[1] - C[1]) * (C[0] - B[0]) + (A[0] - C[0]) * (B[1] - C[1]);
    if (std::fabs(det) < kTol52) return false;
    lambda[0] = ((B[1] - C[1]) * (P[0] - C[0]) + (C[0] - B[0]) * (P[1] - C[1])) / det;
    lambda[1] = ((C[1] - A[1]) * (P[0] - C[0]) + (A[0] - C[0]) * (P[1] - C[1])) / det;
    lambda[2] = 1.0 - lambda[0] - lambda[1];
    return true;
}

double pointSegmentDistance(const double A[3], const double B[3], const double P[3])
{
    const Vec3 a{A[0], A[1], A[2]}, b{B[0], B[1], B[2]}, p{P[0], P[1], P[2]};
    const Vec3 d = sub(b, a);
    double best = std::fmin(norm(sub(p, a)), norm(sub(p, b)));
    const double l2 = dot(d, d);
    // Segments shorter than 1e-6 keep the endpoint distance, which avoids dividing by a tiny l2.
    // The perpendicular foot counts only when it lies between A and B.
    if (l2 >= 1e-12) {
        const double t = dot(sub(p, a), d) / l2;
        if (t >= 0.0 && t <= 1.0) {
            const Vec3 q{a[0] + t * d[0], a[1] + t * d[1], a[2] + t * d[2]};
            best = std::fmin(best, norm(sub(p, q)));
        }
    }
    return best;
}

// tol applies to the squared length. Within tol of 1, v is left alone and 1.0 returned; below tol
// it is also left alone and 0.0 returned. Otherwise v is scaled and its former length returned:
// (3, 4) becomes (0.6, 0.8) and gives 5.
double mutNormalize2DWithTolerance(double v[2], double tol)
{
    const double q = v[0] * v[0] + v[1] * v[1];
    if (std::fabs(q - 1.0) <= tol) return 1.0;
    if (q < tol) return 0.0;
    const double l = std::sqrt(q);
    v[0] /= l;
    v[1] /= l;
    return l;
}

// ring, elements and nodes are held by reference and must outlive the patch; pass, limits and
// bounds are copied. numConstraints should equal the number of present limit and bound sides,
// since EvaluateCandidate lays out its output by it.
NodePatch::NodePatch(uint64_t node, const Objective& pass, const std::vector<GeometryLimit>& limits,
                     const std::vector<QualityBound>& constraintBounds, int numConstraints, const RingRecord& ring,
                     const std::vector<Element>& elements, const std::vector<Point>& nodes,
                     const std::pair<uint64_t, uint64_t>* slideEntry)
    : node_(node),
      ring_(ring),
      elements_(elements),
      nodes_(nodes),
      pass_(pass),
      limits_(limits),
      bounds_(constraintBounds),
      m_(numConstraints)
{
    // This choice must precede BuildLocalFrame, which reads prev_, next_ and the flags and repeats
    // the test on the flattened points.
    if (slideEntry) {
        slide_ = true;
        prev_ = slideEntry->first;
        next_ = slideEntry->second;
        double c[3];
        const Point& a = nodes_[prev_];
        const Point& b = nodes_[next_];
        if (circumcentre3D(a.data(), nodes_[node_].data(), b.data(), c, nullptr, -1.0, kTol52))
            circle_ = true;
        else
            line_ = dot(sub(b, a), sub(b, a)) >= kTol52;
    }
    frameOk_ = BuildLocalFrame();
    // Without a frame the node is marked as sliding but has nothing to slide on, so ParameterRange
    // returns false and PointAtParameter gives the origin.
    if (!frameOk_) {
        slide_ = true;
        circle_ = false;
        line_ = false;
    }
}

// Sums corner normals to get n_, takes t1_ from the first usable spoke and t2_ as n_ x t1_, then
// projects the ring nodes. Each false return comes before local_ is filled, so a failed frame
// leaves it empty.
bool NodePatch::BuildLocalFrame()
{
    const Point& x = nodes_[node_];
    const size_t nr = ring_.ringNodes.size();
    const size_t ne = ring_.ringElements.size();
    if (nr == 0) return false;

    Vec3 N{0, 0, 0};
    Vec3 e{0, 0, 0};
    bool haveE = false;
    auto addPair = [&](const Vec3& si, const Vec3& sj) {
        const Vec3 c = cross(si, sj);
        const double lc = norm(c);
        if (lc == 0.0) return;
        const double th = angleBetweenVectors(si.data(), sj.data());
        // Weighting the unit normal by the corner angle keeps the sum independent of spoke
        // lengths. Parallel or zero spokes were dropped before this division by lc.
        for (int d = 0; d < 3; ++d) N[d] += th * c[d] / lc;
    };
    for (size_t i = 0; i < ne; ++i) {
        const Vec3 si = sub(nodes_[ring_.ringNodes[i]], x);
        // Element i spans ring nodes i and i + 1. The modulus joins the last pair of a closed
        // ring; an open ring with one element fewer than nodes does not wrap.
        const Vec3 sj = sub(nodes_[ring_.ringNodes[(i + 1) % nr]], x);
        if (!haveE && norm(si) > kTol52) {
            const double l = norm(si);
            e = {si[0] / l, si[1] / l, si[2] / l};
            haveE = true;
        }
        addPair(si, sj);
    }
    // Corner normals can cancel or vanish, for instance when each pair of spokes is collinear; the
    // wider ring, taken as an open chain, then gets a try.
    if (norm(N) < kTol52) {
        N = {0, 0, 0};
        const auto& all = ring_.allRingNodes;
        if (all.size() <= 1) return false;
        for (size_t j = 0; j + 1 < all.size(); ++j) addPair(sub(nodes_[all[j]], x), sub(nodes_[all[j + 1]], x));
        if (norm(N) < kTol52) return false;
    }
    const double ln = norm(N);
    n_ = {N[0] / ln, N[1] / ln, N[2] / ln};
    if (!haveE) return false;
    const double ne_ = dot(n_, e);
    t1_ = {e[0] - ne_ * n_[0], e[1] - ne_ * n_[1], e[2] - ne_ * n_[2]};
    const double lt = norm(t1_);
    if (lt > 0.0)
        for (double& c : t1_) c /= lt;
    t2_ = cross(n_, t1_);

    for (uint64_t k : ring_.allRingNodes) {
        const Vec3 d = sub(nodes_[k], x);
        local_.emplace(k, Vec3{dot(t1_, d), dot(t2_, d), 0.0});
    }
    local_.emplace(node_, Vec3{0.0, 0.0, 0.0});

    if (slide_) {
        const auto ia = local_.find(prev_);
        const auto ib = local_.find(next_);
        if (ia == local_.end() || ib == local_.end()) {
            // The line neighbours must be ring neighbours of the node.
            circle_ = line_ = false;
            return true;
        }
        const Vec3& a = ia->second;
        const Vec3& b = ib->second;
        const Vec3 ab = sub(b, a);
        const Vec3 origin{0, 0, 0};
        if (circle_) {
            double c[3];
            // centre_ has to be found again in local coordinates. Projection may leave the three
            // points collinear, in which case the circle gives way to the line.
            if (circumcentre3D(a.data(), origin.data(), b.data(), c, nullptr, -1.0, kTol52)) {
                centre_ = {c[0], c[1], c[2]};
            } else {
                circle_ = false;
                line_ = dot(ab, ab) >= kTol52;
                if (line_) {
                    const double l = norm(ab);
                    lineDir_ = {ab[0] / l, ab[1] / l, ab[2] / l};
                }
            }
        } else if (line_) {
            if (dot(ab, ab) < kTol52) {
                line_ = false;
            } else {
                const double l = norm(ab);
                lineDir_ = {ab[0] / l, ab[1] / l, ab[2] / l};
            }
        }
    }
    return true;
}

// On a circle the parameter is the signed angle from prev_'s radius, on a line the distance from
// prev_. Ranges stop at both neighbours; a clockwise arc of A = -1.2 gives [-1.2, 0]. Outputs stay
// untouched when false is returned.
bool NodePatch::ParameterRange(double& start, double& lo, double& hi) const
{
    if (!circle_ && !line_) return false;
    const Vec3& a = local_.at(prev_);
    const Vec3& b = local_.at(next_);
    if (circle_) {
        const Vec3 ra = sub(a, centre_);
        const Vec3 rb = sub(b, centre_);
        const Vec3 rx{-centre_[0], -centre_[1], -centre_[2]};
        const double A = signedAngle2D(ra.data(), rb.data(), false);
        lo = std::fmin(A, 0.0);
        hi = std::fmax(A, 0.0);
        start = std::fmin(std::fmax(signedAngle2D(ra.data(), rx.data(), false), lo), hi);
        return true;
    }
    const Vec3 ab = sub(b, a);
    const double l2 = dot(ab, ab);
    const double g = std::sqrt(l2);
    lo = 0.0;
    hi = g > kTol52 ? g : 0.0;
    const Vec3 xa{-a[0], -a[1], -a[2]};
    // tau is the node's projection as a fraction of the segment, the node being the origin. With a
    // = (-1, 0) and b = (3, 0) it is 4 / 16 = 0.25, so start = 0.25 * 4 = 1, which
    // PointAtParameter maps back to the origin.
    const double tau = l2 < 1e-12 ? 0.0 : dot(xa, ab) / l2;
    start = std::fmin(std::fmax(tau, 0.0), 1.0) * g;
    return true;
}

Vec3 NodePatch::PointAtParameter(double t) const
{
    if (circle_) {
        const Vec3& a = local_.at(prev_);
        Vec3 r = sub(a, centre_);
        if (std::fabs(std::fmod(t, 2.0 * M_PI)) > kTol52) {
            const double c = std::cos(t), s = std::sin(t);
            r = {r[0] * c - r[1] * s, r[0] * s + r[1] * c, r[2]};
        }
        return {r[0] + centre_[0], r[1] + centre_[1], a[2]};
    }
    if (line_) {
        const Vec3& a = local_.at(prev_);
        return {a[0] + t * lineDir_[0], a[1] + t * lineDir_[1], a[2] + t * lineDir_[2]};
    }
    const auto it = local_.find(node_);
    return it == local_.end() ? Vec3{0, 0, 0} : it->second;
}

void NodePatch::LocalBoundingBox(double minOut[2], double maxOut[2]) const
{
    minOut[0] = minOut[1] = DBL_MAX;
    maxOut[0] = maxOut[1] = -DBL_MAX;
    for (uint64_t k : ring_.ringElements) {
        for (uint64_t v : elements_[k]) {
            const auto it = local_.find(v);
            if (it == local_.end()) continue;
            for (int d = 0; d < 2; ++d) {
                minOut[d] = std::fmin(minOut[d], it->second[d]);
                maxOut[d] = std::fmax(maxOut[d], it->second[d]);
            }
        }
    }
}

// Steps by distance from the chosen ring node towards the origin. With that node at (3, 4) and
// distance 2 the seed is (1.8, 2.4); a distance over 5 would pass the origin. Without a usable
// ring node the origin is returned.
Vec3 NodePatch::Seed(bool nearest, double distance) const
{
    bool found = false;
    double bestD = 0.0;
    Vec3 r{0, 0, 0};
    for (uint64_t k : ring_.ringNodes) {
        const auto it = local_.find(k);
        if (it == local_.end()) continue;
        const double d = std::hypot(it->second[0], it->second[1]);
        if (!found || (nearest ? d < bestD : d > bestD)) {
            found = true;
            bestD = d;
            r = it->second;
        }
    }
    if (!found || r[0] * r[0] + r[1] * r[1] < kTol52) return {0, 0, 0};
    const double l = std::hypot(r[0], r[1]);
    return {r[0] - distance * r[0] / l, r[1] - distance * r[1] / l, 0.0};
}

Vec3 NodePatch::SeedFromNearest(double distance) const { return Seed(true, distance); }
Vec3 NodePatch::SeedFromFarthest(double distance) const { return Seed(false, distance); }

int NodePatch::ElementPoints(uint64_t element, const Vec3& P, bool local, double pts[12]) const
{
    const Element& e = elements_[element];
    const int nc = CaeUtils::elementCornerCount(e);
    for (int i = 0; i < 12; ++i) pts[i] = 0.0;
    for (int k = 0; k < nc; ++k) {
        const double* src;
        if (e[k] == node_) {
            src = P.data();
        } else if (local) {
            const auto it = local_.find(e[k]);
            src = it == local_.end() ? P.data() : it->second.data();
        } else {
            src = nodes_[e[k]].data();
        }
        for (int d = 0; d < 3; ++d) pts[3 * k + d] = src[d];
    }
    return nc == 3 ? 2 : 5;
}

void NodePatch::CornerAngleRanges(const Vec3& P, double& triMin, double& triMax, double& quadMin,
                                  double& quadMax) const
{
    triMin = quadMin = DBL_MAX;
    triMax = quadMax = -DBL_MAX;
    double pts[12];
    for (uint64_t k : ring_.ringElements) {
        const int type = ElementPoints(k, P, true, pts);
        const int nc = type == 2 ? 3 : 4;
        for (int c = 0; c < nc; ++c) {
            const double* p = pts + 3 * c;
            const double* nx = pts + 3 * ((c + 1) % nc);
            const double* pv = pts + 3 * ((c + nc - 1) % nc);
            const double a[3] = {nx[0] - p[0], nx[1] - p[1], 0.0};
            const double b[3] = {pv[0] - p[0], pv[1] - p[1], 0.0};
            // Wrapping exposes a folded corner: where elements run counterclockwise, a 60 degree
            // corner turned over reads 300 degrees and can break an upper limit.
            const double ang = signedAngle2D(a, b, true);
            double& mn = nc == 3 ? triMin : quadMin;
            double& mx = nc == 3 ? triMax : quadMax;
            mn = std::fmin(mn, ang);
            mx = std::fmax(mx, ang);
        }
    }
}

// Fills values[0] to values[m_ - 1] with margins, negative where a side is violated, and
// values[m_] with the objective, so the array needs m_ + 1 entries. Limits come first, then
// bounds, each lower side before its upper side.
void NodePatch::EvaluateCandidate(const Vec3& P, double* values) const
{
    bool haveSpokes = false, haveAngles = false;
    double spokeMin = DBL_MAX, spokeMax = -DBL_MAX;
    double triMin = 0, triMax = 0, quadMin = 0, quadMax = 0;
    int idx = 0;
    auto put = [&](double v) {
        if (idx < m_) values[idx] = v;
        ++idx;
    };
    for (const GeometryLimit& g : limits_) {
        double qmin = 0.0, qmax = 0.0;
        if (g.kind == 0) {
            if (!haveSpokes) {
                for (uint64_t k : ring_.ringNodes) {
                    const auto it = local_.find(k);
                    if (it == local_.end()) continue;
                    const double d = norm(sub(it->second, P));
                    spokeMin = std::fmin(spokeMin, d);
                    spokeMax = std::fmax(spokeMax, d);
                }
                haveSpokes = true;
            }
            qmin = spokeMin;
            qmax = spokeMax;
        } else {
            // Triangle and quadrilateral limits share one sweep. A shape absent from the ring
            // keeps its DBL_MAX start values, so its margins come out huge and positive.
            if (!haveAngles) {
                CornerAngleRanges(P, triMin, triMax, quadMin, quadMax);
                haveAngles = true;
            }
            qmin = g.kind == 1 ? triMin : quadMin;
            qmax = g.kind == 1 ? triMax : quadMax;
        }
        // With a lower limit of 0.5, a shortest spoke of 0.7 gives 0.2 and one of 0.3 gives -0.2.
        if (!isAbsentLower(g.lo)) put(qmin - g.lo);
        if (!isAbsentUpper(g.hi)) put(g.hi - qmax);
    }
    // Constraint bounds: the measure's smallest and largest value over the
    // ring elements against the bound's sides.
    double pts[12];
    for (const QualityBound& b : bounds_) {
        double mn = DBL_MAX, mx = -DBL_MAX;
        bool any = false;
        for (uint64_t k : ring_.ringElements) {
            const int type = ElementPoints(k, P, true, pts);
            double v = 0.0;
            // An element that cannot be measured is left out; if none can be, the margins below
            // become 0.0.
            if (!b.eval || b.eval(type, pts, &v, b.aux) != 0 || std::isnan(v)) continue;
            any = true;
            mn = std::fmin(mn, v);
            mx = std::fmax(mx, v);
        }
        if (!isAbsentLower(b.lo)) put(any ? mn - b.lo : 0.0);
        if (!isAbsentUpper(b.hi)) put(any ? b.hi - mx : 0.0);
    }
    for (; idx < m_; ++idx) values[idx] = 0.0;
    values[m_] = ObjectiveValue(P, true);
}

void NodePatch::EvaluateAtParameter(double t, double* values) const { EvaluateCandidate(PointAtParameter(t), values); }

// Mode 1 adds squares, mode 0 keeps the worst element: values 0.2 and 0.5 give 0.29, or 0.5 for
// negative sense and 0.2 otherwise. A mode 2 objective must be split into these passes beforehand,
// since it yields 0.0 here.
double NodePatch::ObjectiveValue(const Vec3& P, bool local) const
{
    if (pass_.mode != 0 && pass_.mode != 1) return 0.0;
    double pts[12];
    double mn = DBL_MAX, mx = -DBL_MAX, sum = 0.0;
    for (uint64_t k : ring_.ringElements) {
        const int type = ElementPoints(k, P, local, pts);
        double v = 0.0;
        if (pass_.eval) pass_.eval(type, pts, &v, pass_.aux);
        mn = std::fmin(mn, v);
        mx = std::fmax(mx, v);
        sum += v * v;
    }
    if (pass_.mode == 1) return sum;
    if (ring_.ringElements.empty()) return 0.0;
    return pass_.sense < 0 ? mx : mn;
}

// Finds a ring triangle containing P in the plane and applies its barycentric weights to the 3D
// corners, which puts the result on the existing facet. global is written only on success.
bool NodePatch::MapToSurface(const Vec3& P, Vec3& global) const
{
    auto localOf = [&](uint64_t v) -> const Vec3* {
        const auto it = local_.find(v);
        return it == local_.end() ? nullptr : &it->second;
    };
    auto combine = [&](const uint64_t tri[3], const double lam[3]) {
        Vec3 g{0, 0, 0};
        for (int i = 0; i < 3; ++i)
            for (int d = 0; d < 3; ++d) g[d] += lam[i] * nodes_[tri[i]][d];
        return g;
    };
    bool accepted = false;
    for (uint64_t k : ring_.ringElements) {
        const Element& e = elements_[k];
        const int nc = CaeUtils::elementCornerCount(e);
        const uint64_t tris[2][3] = {{e[0], e[1], e[2]}, {e[0], e[2], e[3]}};
        for (int t = 0; t < (nc == 4 ? 2 : 1); ++t) {
            const Vec3* A = localOf(tris[t][0]);
            const Vec3* B = localOf(tris[t][1]);
            const Vec3* C = localOf(tris[t][2]);
            if (!A || !B || !C) continue;
            double lam[3];
            if (!barycentricCoordinates2D(A->data(), B->data(), C->data(), P.data(), lam)) continue;
            bool inside = true;
            // The slack of 0.0001 keeps rounding from rejecting a point on a shared edge from both
            // sides. There is no early exit, so the last accepted triangle decides global.
            for (double l : lam) inside = inside && l >= -0.0001 && l <= 1.0001;
            if (!inside) continue;
            global = combine(tris[t], lam);
            accepted = true;
        }
    }
    if (accepted) return true;
    // Outside an open ring the point can still be mapped by extending a triangle at the nearest
    // edge; for a closed ring the caller gets false.
    if (ring_.closed || ring_.ringNodes.empty() || ring_.ringElements.empty()) return false;

    struct Segment {
        uint64_t a, b, element;
    };
    std::vector<Segment> segments;
    const auto& rn = ring_.ringNodes;
    const auto& re = ring_.ringElements;
    for (size_t i = 0; i < re.size() && i + 1 < rn.size(); ++i) segments.push_back({rn[i], rn[i + 1], re[i]});
    segments.push_back({node_, rn.front(), re.front()});
    segments.push_back({node_, rn.back(), re.back()});
    const Segment* best = nullptr;
    double bestD = 0.0;
    for (const Segment& s : segments) {
        const Vec3* A = localOf(s.a);
        const Vec3* B = localOf(s.b);
        if (!A || !B) continue;
        const double d = pointSegmentDistance(A->data(), B->data(), P.data());
        if (!best || d < bestD) {
            best = &s;
            bestD = d;
        }
    }
    if (!best) return false;
    const Element& e = elements_[best->element];
    const int nc = CaeUtils::elementCornerCount(e);
    int third = -1;
    for (int k = 0; k < nc; ++k)
        if (e[k] != best->a && e[k] != best->b) {
            third = k;
            break;
        }
    if (third < 0) return false;
    // Weights outside 0 to 1 are accepted here, which extends this triangle's plane to P. For a
    // quadrilateral the third corner is the first one not on the edge.
    const uint64_t tri[3] = {best->a, best->b, e[third]};
    const Vec3* A = localOf(tri[0]);
    const Vec3* B = localOf(tri[1]);
    const Vec3* C = localOf(tri[2]);
    if (!A || !B || !C) return false;
    double lam[3];
    if (!barycentricCoordinates2D(A->data(), B->data(), C->data(), P.data(), lam)) return false;
    global = combine(tri, lam);
    return true;
}

int32_t evaluatePlanarCandidate(const double* x, double* out, void* patch)
{
    // patch must point to a NodePatch, since the void pointer carries no type to check. x holds
    // the two in-plane variables.
    static_cast<const NodePatch*>(patch)->EvaluateCandidate(Vec3{x[0], x[1], 0.0}, out);
    return 0;
}

int32_t evaluateSlideCandidate(const double* x, double* out, void* patch)
{
    static_cast<const NodePatch*>(patch)->EvaluateAtParameter(x[0], out);
    return 0;
}

}  // namespace OptSmooth
