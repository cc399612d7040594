// Constrained Delaunay triangulator with Delaunay refinement, over CGAL's
// constrained Delaunay triangulation.
//
// All CGAL templates of the library stay in this file: it is the library's only
// translation unit that instantiates them.
#include "cmu_triangulate.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Delaunay_mesh_face_base_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Spatial_sort_traits_adapter_2.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>
#include <CGAL/property_map.h>
#include <CGAL/spatial_sort.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<int64_t, Kernel>;
// The face's info: the number of its region while the domain is marked, and
// a stamp that changes whenever refinement rebuilds the face, so that queued
// references to its earlier shape are recognised as stale.
struct FaceInfo {
    int region = -1;
    uint32_t stamp = 0;
};
using FaceBase = CGAL::Triangulation_face_base_with_info_2<FaceInfo, Kernel, CGAL::Delaunay_mesh_face_base_2<Kernel>>;
using Tds = CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>;
// Segments may meet at input points or overlap; a crossing that would need a
// new point is refused (the exception below), since no point may be added on
// a segment.
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<
    Kernel, Tds, CGAL::No_constraint_intersection_requiring_constructions_tag>;
using Point = Cdt::Point;
using VertexHandle = Cdt::Vertex_handle;
using FaceHandle = Cdt::Face_handle;

// Squared sine of the triangle's smallest angle.  The sides are first
// scaled by a power of two that brings the longest one near unit length, so
// that no square or product below overflows or underflows, whatever the
// triangle's size.  The smallest angle lies opposite the shortest side: its
// sine is twice the area over the product of the two longer sides.
double sineSquaredOfSmallestAngle(const Point& pa, const Point& pb, const Point& pc)
{
    double ux = pb.x() - pa.x(), uy = pb.y() - pa.y();
    double vx = pc.x() - pa.x(), vy = pc.y() - pa.y();
    double wx = pc.x() - pb.x(), wy = pc.y() - pb.y();
    const double largest = std::max({std::fabs(ux), std::fabs(uy), std::fabs(vx), std::fabs(vy),
                                     std::fabs(wx), std::fabs(wy)});
    if (!(largest > 0.0) || !std::isfinite(largest))
        return 0.0;
    const int shift = -std::ilogb(largest);
    for (double* d : {&ux, &uy, &vx, &vy, &wx, &wy})
        *d = std::ldexp(*d, shift);
    const double a = wx * wx + wy * wy;
    const double b = vx * vx + vy * vy;
    const double c = ux * ux + uy * uy;
    double longest = a, second = b;
    if (second > longest)
        std::swap(longest, second);
    if (c > longest) {
        second = longest;
        longest = c;
    } else if (c > second) {
        second = c;
    }
    const double twiceArea = ux * vy - uy * vx;
    return (longest * second > 0.0) ? twiceArea * twiceArea / (longest * second) : 0.0;
}

// Refinement stops with an error when it adds more points than a generous
// multiple of what the bounds need: an angle bound that cannot be met (above
// about 34 degrees refinement may never settle) would otherwise run until
// memory is exhausted.  Base allowance, allowance per input point, and the
// multiple of (domain area / area bound).
constexpr double kAddedPointsBase = 100000.0;
constexpr double kAddedPointsPerInputPoint = 1000.0;
constexpr double kAddedPointsPerAreaBound = 8.0;

// Whatever the bounds, refinement adds at most this many points (a mesh of
// this size takes a few gigabytes while it is built); more ends with
// TRI_ERROR_NO_MEMORY.  An area bound that needs more is refused before
// refinement starts: every triangle clear of the boundary ends at most as
// large as the bound, so about (domain area / area bound) / 2 points are
// needed.
constexpr double kMaxAddedPoints = TRI_MAX_ADDED_POINTS;

constexpr double kDefaultMinAngle = 20.0;
constexpr double kPi = 3.14159265358979323846;

struct Switches {
    bool planarGraph = false;
    bool zeroBased = false;
    bool noOutputSegments = false;
    bool quality = false;
    double minAngle = kDefaultMinAngle;
    double maxArea = 0.0;  // 0: no area bound
};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads the number that follows a switch letter: digits and '.', optionally
// followed by an exponent (e or E, an optional sign, digits).  False when
// there is none or it does not parse to a finite value.
bool readNumber(const char*& cursor, double& value)
{
    const char* start = cursor + 1;
    const char* end = start;
    while (isDigit(*end) || *end == '.')
        ++end;
    if (end == start)
        return false;
    if (*end == 'e' || *end == 'E') {
        const char* exponent = end + 1;
        if (*exponent == '+' || *exponent == '-')
            ++exponent;
        if (!isDigit(*exponent))
            return false;
        while (isDigit(*exponent))
            ++exponent;
        end = exponent;
    }
    std::string text(start, end);
    char* parsed = nullptr;
    value = std::strtod(text.c_str(), &parsed);
    if (parsed != text.c_str() + text.size() || !std::isfinite(value))
        return false;
    cursor = end - 1;
    return true;
}

Switches parseSwitches(const char* text)
{
    if (!text)
        throw int(TRI_ERROR_BAD_INPUT);
    Switches s;
    const char* c = text;
    if (*c == '-')
        ++c;
    for (; *c; ++c) {
        switch (*c) {
        case 'p': s.planarGraph = true; break;
        case 'z': s.zeroBased = true; break;
        case 'P': s.noOutputSegments = true; break;
        case 'Y':  // refinement never adds points on segments anyway
        case 'B':  // markers are never written
        case 'Q':
        case 'V': break;
        case 'q': {
            s.quality = true;
            double angle = 0.0;
            if (readNumber(c, angle)) {
                // No triangle has all angles above 60 degrees.
                if (angle >= 60.0)
                    throw int(TRI_ERROR_BAD_INPUT);
                s.minAngle = angle;
            }
            break;
        }
        case 'a': {
            double area = 0.0;
            if (!readNumber(c, area) || !(area > 0.0))
                throw int(TRI_ERROR_BAD_INPUT);
            s.maxArea = area;
            break;
        }
        default: throw int(TRI_ERROR_BAD_INPUT);
        }
    }
    return s;
}

void checkInput(const TriangulatorRecord& in, const Switches& s)
{
    if (in.numberOfPoints < 3 || !in.pointList || in.numberOfPointAttributes != 0)
        throw int(TRI_ERROR_BAD_INPUT);
    for (int64_t i = 0; i < 2 * in.numberOfPoints; ++i)
        if (!std::isfinite(in.pointList[i]))
            throw int(TRI_ERROR_BAD_INPUT);
    if (!s.planarGraph)
        return;
    if (in.numberOfSegments < 0 || (in.numberOfSegments > 0 && !in.segmentList))
        throw int(TRI_ERROR_BAD_INPUT);
    const int64_t base = s.zeroBased ? 0 : 1;
    for (int64_t i = 0; i < 2 * in.numberOfSegments; ++i) {
        const int64_t k = in.segmentList[i] - base;
        if (k < 0 || k >= in.numberOfPoints)
            throw int(TRI_ERROR_BAD_INPUT);
    }
    if (in.numberOfHoles < 0 || (in.numberOfHoles > 0 && !in.holeList))
        throw int(TRI_ERROR_BAD_INPUT);
    for (int64_t i = 0; i < 2 * in.numberOfHoles; ++i)
        if (!std::isfinite(in.holeList[i]))
            throw int(TRI_ERROR_BAD_INPUT);
}

// The power of two by which coordinates are divided inside: it brings the
// largest input coordinate into [1, 2), so that the mesher's constructions
// (circumcentres square coordinate differences) neither overflow nor
// underflow at any scale.  Scaling by a power of two is exact (inputs for
// which it is not are refused), so every predicate on the scaled points
// answers as on the input points.
int coordinateExponent(const TriangulatorRecord& in)
{
    double largest = 0.0;
    for (int64_t i = 0; i < 2 * in.numberOfPoints; ++i)
        largest = std::max(largest, std::fabs(in.pointList[i]));
    return largest > 0.0 ? std::ilogb(largest) : 0;
}

// Marks the faces of the domain.  Constrained edges part the faces into
// regions; a region's depth is the least number of constrained edges crossed
// from the infinite face (depth 0 is outside every segment).  A hole seed
// empties the region it lies in.  A seed on a segment or on a segment's end
// touches several regions: the deepest one is the inside of the boundary it
// lies on and is emptied; two different regions of that same depth leave the
// hole undecided, and the input is refused.
void markDomain(Cdt& cdt, const std::vector<Point>& seeds)
{
    if (cdt.dimension() < 2)
        return;
    for (auto f = cdt.all_faces_begin(); f != cdt.all_faces_end(); ++f)
        f->info().region = -1;

    // Regions level by level: each flood fill stops at constrained edges
    // and leaves the faces behind them to the next level.
    std::vector<int> depth;
    std::vector<FaceHandle> level{cdt.infinite_face()}, next, stack;
    for (int d = 0; !level.empty(); ++d) {
        for (FaceHandle start : level) {
            if (start->info().region >= 0)
                continue;
            const int region = static_cast<int>(depth.size());
            depth.push_back(d);
            start->info().region = region;
            stack.push_back(start);
            while (!stack.empty()) {
                const FaceHandle f = stack.back();
                stack.pop_back();
                for (int i = 0; i < 3; ++i) {
                    const FaceHandle g = f->neighbor(i);
                    if (g->info().region >= 0)
                        continue;
                    if (f->is_constrained(i)) {
                        next.push_back(g);
                    } else {
                        g->info().region = region;
                        stack.push_back(g);
                    }
                }
            }
        }
        level.swap(next);
        next.clear();
    }

    std::vector<char> emptied(depth.size(), 0);
    std::vector<FaceHandle> touched;
    for (const Point& seed : seeds) {
        Cdt::Locate_type type;
        int index = 0;
        const FaceHandle located = cdt.locate(seed, type, index);
        if (located == FaceHandle())
            continue;
        touched.clear();
        if (type == Cdt::VERTEX) {
            auto f = cdt.incident_faces(located->vertex(index)), done = f;
            do
                touched.push_back(f);
            while (++f != done);
        } else if (type == Cdt::EDGE) {
            touched = {located, located->neighbor(index)};
        } else {
            touched = {located};
        }
        int chosen = -1;
        bool tie = false;
        for (FaceHandle f : touched) {
            const int region = f->info().region;
            if (chosen < 0 || depth[region] > depth[chosen]) {
                chosen = region;
                tie = false;
            } else if (region != chosen && depth[region] == depth[chosen]) {
                tie = true;
            }
        }
        if (tie && depth[chosen] > 0)
            throw int(TRI_ERROR_BAD_INPUT);
        emptied[chosen] = 1;
    }

    for (auto f = cdt.all_faces_begin(); f != cdt.all_faces_end(); ++f)
        f->set_in_domain(depth[f->info().region] > 0 && !emptied[f->info().region]);
}

// Arrays handed out through the output record; released again unless the
// output is complete.
class OutputArrays {
public:
    ~OutputArrays()
    {
        for (void* p : m_arrays)
            tri_free(p);
    }
    template <typename T>
    T* allocate(int64_t count)
    {
        if (count <= 0)
            return nullptr;
        void* p = tri_malloc(static_cast<std::size_t>(count) * sizeof(T));
        if (!p)
            throw int(TRI_ERROR_NO_MEMORY);
        m_arrays.push_back(p);
        return static_cast<T*>(p);
    }
    void release() { m_arrays.clear(); }

private:
    std::vector<void*> m_arrays;
};

// Bad faces waiting for refinement, in buckets by how bad they are: faces
// over the area bound first, the largest first (by half powers of two of the
// area over the bound), then faces under the angle bound, the worst first.
// A bucket is a stack, so that faces just made are refined next, while they
// are still in the cache.  Half-octave area buckets split large faces nearly
// in order of size, which keeps the mesh's angles well above the bound (a
// bucket per octave gives about 2 % more triangles and smaller angles,
// finer buckets sweep the whole mesh more often and lose the cache on large
// meshes).  An entry names the face by handle and by the
// face's stamp when it was queued; a face rebuilt since then has a new stamp
// and the entry is skipped.
class BadFaceQueue {
public:
    static constexpr int kAreaStepsPerOctave = 2;
    static constexpr int kAreaBuckets = 64 * kAreaStepsPerOctave;
    static constexpr int kAngleBuckets = 32;

    struct Entry {
        FaceHandle face;
        uint32_t stamp;
    };

    BadFaceQueue() : m_buckets(kAreaBuckets + kAngleBuckets) {}

    // areaRatio: area over the bound (0: none); sineRatio: squared sine of
    // the smallest angle over its bound.
    void push(FaceHandle f, double areaRatio, double sineRatio)
    {
        int bucket;
        if (areaRatio > 1.0)
            bucket = kAreaBuckets - 1 -
                     std::min(kAreaBuckets - 1, static_cast<int>(std::log2(areaRatio) * kAreaStepsPerOctave));
        else
            bucket = kAreaBuckets + std::clamp(static_cast<int>(sineRatio * kAngleBuckets), 0, kAngleBuckets - 1);
        m_buckets[static_cast<std::size_t>(bucket)].push_back({f, f->info().stamp});
        m_first = std::min(m_first, bucket);
    }

    // The next entry still naming the face it was queued for; false when
    // none is left.
    bool pop(FaceHandle& f)
    {
        while (m_first < kAreaBuckets + kAngleBuckets) {
            auto& bucket = m_buckets[static_cast<std::size_t>(m_first)];
            while (!bucket.empty()) {
                const Entry e = bucket.back();
                bucket.pop_back();
                if (e.face->info().stamp == e.stamp) {
                    f = e.face;
                    return true;
                }
            }
            ++m_first;
        }
        return false;
    }

private:
    std::vector<std::vector<Entry>> m_buckets;
    int m_first = kAreaBuckets + kAngleBuckets;
};

// Delaunay refinement of the faces in the domain: a face over the area bound
// or under the angle bound gets the centre of its circumcircle inserted,
// unless that centre lies outside the domain, on a vertex or segment, or on
// or inside the diametral circle of a segment that bounds the centre's
// cavity: no point may go on a segment, so such a face is left as it is.
class Refiner {
public:
    // `largest` is the largest coordinate (in scaled units) a point may
    // have and still be written back as a finite double.
    Refiner(Cdt& cdt, double sineSquaredBound, double areaBound, double largest)
        : m_cdt(cdt), m_sineBound(sineSquaredBound), m_areaBound(areaBound), m_largest(largest)
    {
    }

    void queueBadFaces()
    {
        for (auto f = m_cdt.finite_faces_begin(); f != m_cdt.finite_faces_end(); ++f) {
            f->info().stamp = 0;
            if (f->is_in_domain())
                queueIfBad(f);
        }
        // The box of the domain's faces: a centre outside it lies outside
        // the domain and needs no walk through the triangulation to say so.
        bool first = true;
        for (auto f = m_cdt.finite_faces_begin(); f != m_cdt.finite_faces_end(); ++f) {
            if (!f->is_in_domain())
                continue;
            for (int k = 0; k < 3; ++k) {
                const Point& q = f->vertex(k)->point();
                if (first) {
                    m_box = {q.x(), q.y(), q.x(), q.y()};
                    first = false;
                }
                m_box[0] = std::min(m_box[0], q.x());
                m_box[1] = std::min(m_box[1], q.y());
                m_box[2] = std::max(m_box[2], q.x());
                m_box[3] = std::max(m_box[3], q.y());
            }
        }
    }

    // Refines until no bad face is left; limit: most vertices allowed before
    // the refinement counts as unsettled, cap: most before memory counts as
    // exhausted.
    void run(double unsettled, double cap)
    {
        FaceHandle f;
        while (m_queue.pop(f)) {
            if (!split(f))
                continue;
            const double vertices = static_cast<double>(m_cdt.number_of_vertices());
            if (vertices > cap)
                throw int(TRI_ERROR_NO_MEMORY);
            if (vertices > unsettled)
                throw int(TRI_ERROR_FAILED);
        }
    }

private:
    void queueIfBad(FaceHandle f)
    {
        const Point& a = f->vertex(0)->point();
        const Point& b = f->vertex(1)->point();
        const Point& c = f->vertex(2)->point();
        double areaRatio = 0.0;
        if (m_areaBound > 0.0) {
            areaRatio = 0.5 * ((b.x() - a.x()) * (c.y() - a.y()) - (b.y() - a.y()) * (c.x() - a.x())) / m_areaBound;
            if (areaRatio > 1.0) {
                m_queue.push(f, areaRatio, 0.0);
                return;
            }
        }
        if (m_sineBound > 0.0) {
            const double sine = sineSquaredOfSmallestAngle(a, b, c);
            if (sine < m_sineBound)
                m_queue.push(f, 0.0, sine / m_sineBound);
        }
    }

    // Where the walk to p starts: at f, or next to the point nearest p
    // among a few spread over the points added so far, when that one is
    // nearer.  In a long thin domain the centre of a sliver can lie many
    // faces away from it; a walk from f alone would then make refinement
    // quadratic in the points added.
    FaceHandle startFace(FaceHandle f, const Point& p) const
    {
        auto distance = [&p](const Point& q) { return CGAL::to_double(CGAL::squared_distance(p, q)); };
        double best = std::min({distance(f->vertex(0)->point()), distance(f->vertex(1)->point()),
                                distance(f->vertex(2)->point())});
        FaceHandle start = f;
        const std::size_t step = std::max<std::size_t>(1, m_added.size() / kStartSamples);
        for (std::size_t i = m_added.size() % step; i < m_added.size(); i += step) {
            const double d = distance(m_added[i]->point());
            if (d < best) {
                best = d;
                start = m_added[i]->face();
            }
        }
        return start;
    }

    // Inserts the circumcentre of f when allowed; true when a point was added.
    bool split(FaceHandle f)
    {
        // A face so small against the largest coordinate that its centre's
        // denominator underflows has no centre in doubles: left as it is.
        {
            const Point& a = f->vertex(0)->point();
            const Point& b = f->vertex(1)->point();
            const Point& c = f->vertex(2)->point();
            const double qx = b.x() - a.x(), qy = b.y() - a.y();
            const double rx = c.x() - a.x(), ry = c.y() - a.y();
            const double den = qx * ry - rx * qy;
            if (den == 0.0 || !std::isfinite(den))
                return false;
        }
        const Point p = m_cdt.circumcenter(f);
        // Inputs next to the largest double: a centre rounded past them
        // could not be written back.
        if (!(std::fabs(p.x()) <= m_largest && std::fabs(p.y()) <= m_largest))
            return false;
        if (p.x() < m_box[0] || p.y() < m_box[1] || p.x() > m_box[2] || p.y() > m_box[3])
            return false;
        Cdt::Locate_type type;
        int index = 0;
        const FaceHandle located = m_cdt.locate(p, type, index, startFace(f, p));
        if (type == Cdt::FACE) {
            if (!located->is_in_domain())
                return false;
        } else if (type == Cdt::EDGE) {
            if (located->is_constrained(index) || !located->is_in_domain())
                return false;
        } else {
            return false;
        }

        m_faces.clear();
        m_boundary.clear();
        m_cdt.get_conflicts_and_boundary(p, std::back_inserter(m_faces), std::back_inserter(m_boundary), located);
        for (const Cdt::Edge& e : m_boundary) {
            if (!e.first->is_constrained(e.second))
                continue;
            const Point& a = e.first->vertex(Cdt::cw(e.second))->point();
            const Point& b = e.first->vertex(Cdt::ccw(e.second))->point();
            if (CGAL::angle(a, p, b) != CGAL::ACUTE)
                return false;
        }

        const int region = located->info().region;
        const VertexHandle v = m_cdt.star_hole(p, m_boundary.begin(), m_boundary.end(), m_faces.begin(), m_faces.end());
        m_added.push_back(v);
        auto g = m_cdt.incident_faces(v), done = g;
        do {
            g->set_in_domain(true);
            g->info().region = region;
            g->info().stamp = ++m_stamp;
        } while (++g != done);
        do {
            queueIfBad(g);
        } while (++g != done);
        return true;
    }

    Cdt& m_cdt;
    double m_sineBound;
    double m_areaBound;
    double m_largest;
    std::array<double, 4> m_box{};  // xmin, ymin, xmax, ymax of the domain
    BadFaceQueue m_queue;
    uint32_t m_stamp = 0;
    static constexpr std::size_t kStartSamples = 48;
    std::vector<VertexHandle> m_added;  // points added, in order
    std::vector<FaceHandle> m_faces;
    std::vector<Cdt::Edge> m_boundary;
};

void refine(Cdt& cdt, const Switches& s, int exponent, int64_t inputPoints)
{
    // The area bound in scaled units; one too small to be represented there
    // could never be met.
    double areaBound = 0.0;
    if (s.maxArea > 0.0) {
        areaBound = std::ldexp(s.maxArea, -2 * exponent);
        if (!(areaBound > 0.0))
            throw int(TRI_ERROR_NO_MEMORY);
    }

    double allowance = kAddedPointsBase + kAddedPointsPerInputPoint * static_cast<double>(inputPoints);
    if (areaBound > 0.0) {
        double area = 0.0;
        for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f)
            if (f->is_in_domain())
                area += CGAL::to_double(cdt.triangle(f).area());
        const double needed = area / areaBound;
        if (0.5 * needed > kMaxAddedPoints)
            throw int(TRI_ERROR_NO_MEMORY);
        allowance += kAddedPointsPerAreaBound * needed;
    }

    const double sine = s.quality ? std::sin(s.minAngle * kPi / 180.0) : 0.0;
    Refiner refiner(cdt, sine * sine, areaBound, std::ldexp(std::numeric_limits<double>::max(), -exponent));
    refiner.queueBadFaces();
    const double start = static_cast<double>(cdt.number_of_vertices());
    refiner.run(start + allowance, start + kMaxAddedPoints);
}

void triangulate(const Switches& s, const TriangulatorRecord& in, TriangulatorRecord& out)
{
    const int64_t n = in.numberOfPoints;
    const int exponent = coordinateExponent(in);
    // Scaling is exact unless a coordinate falls below the normal doubles on
    // the way (coordinates spanning more than doubles hold, 1e-150 next to
    // 1e308): such a point would be meshed as another one, so the input is
    // refused.  A hole seed scaled past the largest double lies far outside
    // and is dropped below.
    auto scalesExactly = [exponent](double x) {
        const double scaled = std::ldexp(x, -exponent);
        return !std::isfinite(scaled) || std::ldexp(scaled, exponent) == x;
    };
    for (int64_t i = 0; i < 2 * n; ++i)
        if (!scalesExactly(in.pointList[i]))
            throw int(TRI_ERROR_BAD_INPUT);
    for (int64_t i = 0; s.planarGraph && i < 2 * in.numberOfHoles; ++i)
        if (!scalesExactly(in.holeList[i]))
            throw int(TRI_ERROR_BAD_INPUT);
    Cdt cdt;

    // Input points in spatial order (each located from the last one's face);
    // a repeated point yields the handle of its first insertion, the same
    // vertex for every copy.
    std::vector<std::pair<Point, int64_t>> sorted;
    sorted.reserve(static_cast<std::size_t>(n));
    for (int64_t i = 0; i < n; ++i)
        sorted.emplace_back(Point(std::ldexp(in.pointList[2 * i], -exponent), std::ldexp(in.pointList[2 * i + 1], -exponent)), i);
    using SortTraits =
        CGAL::Spatial_sort_traits_adapter_2<Kernel, CGAL::First_of_pair_property_map<std::pair<Point, int64_t>>>;
    CGAL::spatial_sort(sorted.begin(), sorted.end(), SortTraits());
    std::vector<VertexHandle> handles(static_cast<std::size_t>(n));
    FaceHandle hint;
    for (const auto& [p, i] : sorted) {
        VertexHandle v = cdt.insert(p, hint);
        hint = v->face();
        handles[static_cast<std::size_t>(i)] = v;
    }
    sorted.clear();
    sorted.shrink_to_fit();

    std::vector<Point> holes;
    if (s.planarGraph) {
        const int64_t base = s.zeroBased ? 0 : 1;
        for (int64_t i = 0; i < in.numberOfSegments; ++i) {
            VertexHandle a = handles[static_cast<std::size_t>(in.segmentList[2 * i] - base)];
            VertexHandle b = handles[static_cast<std::size_t>(in.segmentList[2 * i + 1] - base)];
            if (a != b)
                cdt.insert_constraint(a, b);
        }
        holes.reserve(static_cast<std::size_t>(in.numberOfHoles));
        for (int64_t i = 0; i < in.numberOfHoles; ++i) {
            const double x = std::ldexp(in.holeList[2 * i], -exponent);
            const double y = std::ldexp(in.holeList[2 * i + 1], -exponent);
            // A seed whose scaled coordinate overflows lies far outside.
            if (std::isfinite(x) && std::isfinite(y))
                holes.emplace_back(x, y);
        }
    }

    bool constrained = false;
    for (auto e = cdt.finite_edges_begin(); e != cdt.finite_edges_end() && !constrained; ++e)
        constrained = cdt.is_constrained(*e);
    if (!constrained && cdt.dimension() == 2) {
        // Without segments the convex hull bounds the domain; it is
        // constrained so that it is kept like any segment.
        std::vector<std::pair<VertexHandle, VertexHandle>> hull;
        auto f = cdt.incident_faces(cdt.infinite_vertex()), done = f;
        do {
            const int i = f->index(cdt.infinite_vertex());
            hull.emplace_back(f->vertex(Cdt::cw(i)), f->vertex(Cdt::ccw(i)));
        } while (++f != done);
        for (const auto& [a, b] : hull)
            cdt.insert_constraint(a, b);
        holes.clear();
    }

    markDomain(cdt, holes);

    if (cdt.dimension() == 2 && (s.quality || s.maxArea > 0.0))
        refine(cdt, s, exponent, n);

    // Numbering: input points first in input order (a repeated point takes
    // the number of its first occurrence), then the added points.
    for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v)
        v->info() = -1;
    for (int64_t i = 0; i < n; ++i)
        if (handles[static_cast<std::size_t>(i)]->info() < 0)
            handles[static_cast<std::size_t>(i)]->info() = i;
    int64_t next = n;
    for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v)
        if (v->info() < 0)
            v->info() = next++;

    int64_t nTriangles = 0;
    for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f)
        if (f->is_in_domain())
            ++nTriangles;

    // Output segments border a triangle: none when every point lies on one
    // line (a triangulation of dimension below 2 has no faces to ask).
    std::vector<std::pair<int64_t, int64_t>> segments;
    if (!s.noOutputSegments && cdt.dimension() == 2) {
        for (auto e = cdt.finite_edges_begin(); e != cdt.finite_edges_end(); ++e) {
            if (!cdt.is_constrained(*e))
                continue;
            FaceHandle f = e->first;
            FaceHandle g = f->neighbor(e->second);
            const bool inF = !cdt.is_infinite(f) && f->is_in_domain();
            const bool inG = !cdt.is_infinite(g) && g->is_in_domain();
            if (inF || inG)
                segments.emplace_back(f->vertex(Cdt::cw(e->second))->info(),
                                      f->vertex(Cdt::ccw(e->second))->info());
        }
    }

    const int64_t base = s.zeroBased ? 0 : 1;
    OutputArrays arrays;
    double* points = arrays.allocate<double>(2 * next);
    int64_t* triangles = arrays.allocate<int64_t>(3 * nTriangles);
    int64_t* segmentList = arrays.allocate<int64_t>(2 * static_cast<int64_t>(segments.size()));

    // Input points are copied, not scaled back, so they stay bit for bit.
    for (int64_t i = 0; i < 2 * n; ++i)
        points[i] = in.pointList[i];
    for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v) {
        if (v->info() >= n) {
            points[2 * v->info()] = std::ldexp(v->point().x(), exponent);
            points[2 * v->info() + 1] = std::ldexp(v->point().y(), exponent);
        }
    }
    int64_t k = 0;
    for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
        if (!f->is_in_domain())
            continue;
        for (int j = 0; j < 3; ++j)
            triangles[k++] = f->vertex(j)->info() + base;
    }
    k = 0;
    for (const auto& [a, b] : segments) {
        segmentList[k++] = a + base;
        segmentList[k++] = b + base;
    }

    out = TriangulatorRecord{};
    out.pointList = points;
    out.numberOfPoints = next;
    out.triangleList = triangles;
    out.numberOfTriangles = nTriangles;
    out.numberOfCorners = 3;
    out.segmentList = segmentList;
    out.numberOfSegments = static_cast<int64_t>(segments.size());
    arrays.release();
}

}  // namespace

// Nothing is thrown out of this function: every failure is its answer.
extern "C" int cmu_triangulate(const char* switches, TriangulatorRecord* in, TriangulatorRecord* out,
                               TriangulatorRecord* /*voronoi*/)
{
    try {
        const Switches s = parseSwitches(switches);
        if (!in || !out)
            return TRI_ERROR_BAD_INPUT;
        checkInput(*in, s);
        triangulate(s, *in, *out);
        return 0;
    } catch (int code) {
        return code;
    } catch (const Cdt::Intersection_of_constraints_exception&) {
        return TRI_ERROR_CROSSING_SEGMENTS;
    } catch (const std::bad_alloc&) {
        return TRI_ERROR_NO_MEMORY;
    } catch (...) {
        return TRI_ERROR_FAILED;
    }
}

extern "C" void* tri_malloc(size_t size)
{
    return std::malloc(size > 0 ? size : 1);
}

extern "C" void tri_free(void* memory)
{
    std::free(memory);
}
