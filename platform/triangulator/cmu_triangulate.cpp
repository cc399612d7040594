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
// The face's info: the number of its region while the domain is marked, a
// stamp that changes whenever refinement rebuilds the face, so that queued
// references to its earlier shape are recognised as stale, and the number of
// the last cavity search that reached the face.
struct FaceInfo {
    int region = -1;
    uint32_t stamp = 0;
    uint32_t visit = 0;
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
    bool keepSegments = false;  // Y: refinement adds no point on a segment
    bool quality = false;
    double minAngle = kDefaultMinAngle;
    double maxArea = 0.0;  // 0: no area bound
};

// The caller's local area bound (cmu_triangulate_sized), or none.
struct AreaField {
    double (*bound)(double x, double y, void* data) = nullptr;
    void* data = nullptr;
};

// The caller's poll (cmu_triangulate_polled), called every so many steps
// of the long loops: a step inserts one point or segment, or refines once.
class StepPoll {
public:
    static constexpr unsigned kStepsPerPoll = 64;

    StepPoll(int (*poll)(void*), void* data) : m_poll(poll), m_data(data) {}

    void step()
    {
        if (m_poll == nullptr || ++m_steps < kStepsPerPoll)
            return;
        m_steps = 0;
        if (m_poll(m_data) != 0)
            throw int(TRI_ERROR_ABORTED);
    }

private:
    int (*m_poll)(void*);
    void* m_data;
    unsigned m_steps = 0;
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
        case 'Y': s.keepSegments = true; break;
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
// or under the angle bound gets the centre of its circumcircle inserted.
//
// With segments kept (Y), a centre that lies outside the domain, on a
// vertex or segment, or on or inside the diametral circle of a segment that
// bounds the centre's cavity is not inserted: no point may go on a segment,
// so such a face is left as it is.
//
// Otherwise segments are split as in Ruppert's algorithm: a segment with a
// vertex of the domain strictly inside its diametral circle (encroached) is
// split first, and a centre that would encroach a segment bounding its
// cavity is not inserted; that segment is split instead.  A segment is split
// at its middle, or, when one end is an input point, at a power-of-two
// distance from it (concentric shells), so that segments meeting at a small
// angle are split at the same distances and do not split each other without
// end.  A skinny face whose shortest side joins such equal splits of two
// segments meeting at an input point is not refined for its angle (the
// input angle bounds it).  A split point is the point nearest the computed
// one, among those the output can hold, that lies on the segment's line or,
// where none does, on the domain's side of it, so that no triangle reaches
// across an input segment;
// a segment with the domain on both sides is split only at a point exactly
// on it.  Refinement then runs inside a frame of four points far outside
// the input, so that every segment has a triangle on both sides; the frame
// is no part of the output.
class Refiner {
public:
    // Kinds of vertices while segments are split (the vertex's info): an
    // input point, a centre added inside the domain, a frame point, or
    // (0 and up) a point added on a segment, whose entry in m_segmentOf
    // names the input points that end the segment it lies on.
    static constexpr int64_t kInputVertex = -1;
    static constexpr int64_t kInnerVertex = -2;
    static constexpr int64_t kFrameVertex = -3;
    // Shortest piece of a segment that is split (scaled units, in which the
    // largest coordinate lies in [1, 2)): 64 roundings of it.
    static constexpr double kShortestSplit = 0x1p-46;

    // `exponent`: coordinates are written back multiplied by 2^exponent.
    Refiner(Cdt& cdt, double sineSquaredBound, double areaBound, int exponent, bool splitSegments,
            const AreaField& field)
        : m_cdt(cdt),
          m_sineBound(sineSquaredBound),
          m_areaBound(areaBound),
          m_exponent(exponent),
          m_splitSegments(splitSegments),
          m_field(field)
    {
    }

    // The area bound at (x, y) in scaled units: the caller's local bound
    // where it gives a finite positive one, else the global bound (0: none).
    double areaBoundAt(double x, double y) const
    {
        if (m_field.bound == nullptr)
            return m_areaBound;
        const double local = m_field.bound(std::ldexp(x, m_exponent), std::ldexp(y, m_exponent), m_field.data);
        const double scaled = std::ldexp(local, -2 * m_exponent);
        return std::isfinite(scaled) && scaled > 0.0 ? scaled : m_areaBound;
    }

    void queueBadFaces()
    {
        if (m_splitSegments)
            addFrame();
        for (auto f = m_cdt.finite_faces_begin(); f != m_cdt.finite_faces_end(); ++f) {
            f->info().stamp = 0;
            if (f->is_in_domain())
                queueIfBad(f);
        }
        if (m_splitSegments) {
            // Segments encroached by the input points are split first.
            for (auto e = m_cdt.finite_edges_begin(); e != m_cdt.finite_edges_end(); ++e)
                queueIfEncroached(e->first, e->second);
            return;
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

    // Refines until no bad face (and no encroached segment) is left;
    // unsettled: most vertices allowed before the refinement counts as
    // unsettled, cap: most before memory counts as exhausted.
    void run(double unsettled, double cap, StepPoll& poll)
    {
        FaceHandle f;
        for (;;) {
            poll.step();
            bool added = false;
            if (!m_encroached.empty()) {
                const auto [a, b] = m_encroached.back();
                m_encroached.pop_back();
                added = splitSegment(a, b, true);
            } else if (m_queue.pop(f)) {
                added = m_splitSegments ? refineFace(f) : split(f);
            } else {
                break;
            }
            if (!added)
                continue;
            const double vertices = static_cast<double>(m_cdt.number_of_vertices());
            if (vertices > cap)
                throw int(TRI_ERROR_NO_MEMORY);
            if (vertices > unsettled)
                throw int(TRI_ERROR_FAILED);
        }
    }

    // The frame points (none with segments kept).
    const std::vector<VertexHandle>& frame() const { return m_frame; }

private:
    void queueIfBad(FaceHandle f)
    {
        const Point& a = f->vertex(0)->point();
        const Point& b = f->vertex(1)->point();
        const Point& c = f->vertex(2)->point();
        double areaRatio = 0.0;
        const double bound = m_field.bound == nullptr
                                 ? m_areaBound
                                 : areaBoundAt((a.x() + b.x() + c.x()) / 3.0, (a.y() + b.y() + c.y()) / 3.0);
        if (bound > 0.0) {
            areaRatio = 0.5 * ((b.x() - a.x()) * (c.y() - a.y()) - (b.y() - a.y()) * (c.x() - a.x())) / bound;
            if (areaRatio > 1.0) {
                m_queue.push(f, areaRatio, 0.0);
                return;
            }
        }
        if (m_sineBound > 0.0) {
            const double sine = sineSquaredOfSmallestAngle(a, b, c);
            if (sine < m_sineBound && !(m_splitSegments && inSmallInputAngle(f)))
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

    // The point a coordinate pair of the output stands for, in scaled units:
    // the output coordinates are the scaled ones times 2^m_exponent, which
    // rounds where they fall below the normal doubles and overflows past the
    // largest one.  False when (x, y) has no finite output; otherwise p is
    // the point the output will hold, so that the mesh refined is the mesh
    // written out.
    bool written(double x, double y, Point& p) const
    {
        const double ox = std::ldexp(x, m_exponent), oy = std::ldexp(y, m_exponent);
        if (!std::isfinite(ox) || !std::isfinite(oy))
            return false;
        p = Point(std::ldexp(ox, -m_exponent), std::ldexp(oy, -m_exponent));
        return std::ldexp(p.x(), m_exponent) == ox && std::ldexp(p.y(), m_exponent) == oy;
    }

    // The centre of f's circumcircle as it will be written out, false when
    // it has none in doubles or none that can be written out.
    bool centreOf(FaceHandle f, Point& p) const
    {
        // A face so small against the largest coordinate that its centre's
        // denominator underflows has no centre in doubles: left as it is.
        const Point& a = f->vertex(0)->point();
        const Point& b = f->vertex(1)->point();
        const Point& c = f->vertex(2)->point();
        const double qx = b.x() - a.x(), qy = b.y() - a.y();
        const double rx = c.x() - a.x(), ry = c.y() - a.y();
        const double den = qx * ry - rx * qy;
        if (den == 0.0 || !std::isfinite(den))
            return false;
        const Point centre = m_cdt.circumcenter(f);
        return written(centre.x(), centre.y(), p);
    }

    // With segments kept: inserts the circumcentre of f when allowed; true
    // when a point was added.
    bool split(FaceHandle f)
    {
        Point p;
        if (!centreOf(f, p))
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
        if (!cavitySeenFrom(p))
            return false;

        const int region = located->info().region;
        const VertexHandle v = m_cdt.star_hole(p, m_boundary.begin(), m_boundary.end(), m_faces.begin(), m_faces.end());
        m_added.push_back(v);
        restampAndQueue(v, region);
        return true;
    }

    // True when p sees every edge of the cavity's boundary (m_boundary)
    // from inside: the faces joining p to them are counter-clockwise.  A
    // cavity that reaches round the end of a segment to its far side would
    // fail this.
    bool cavitySeenFrom(const Point& p) const
    {
        for (const Cdt::Edge& e : m_boundary)
            if (CGAL::orientation(e.first->vertex(Cdt::cw(e.second))->point(),
                                  e.first->vertex(Cdt::ccw(e.second))->point(), p) != CGAL::LEFT_TURN)
                return false;
        return true;
    }

    // Marks the faces round a new vertex v as rebuilt and in the domain,
    // in the given region, and queues the bad ones.
    void restampAndQueue(VertexHandle v, int region)
    {
        auto g = m_cdt.incident_faces(v), done = g;
        do {
            g->set_in_domain(true);
            g->info().region = region;
            g->info().stamp = ++m_stamp;
        } while (++g != done);
        do {
            queueIfBad(g);
        } while (++g != done);
    }

    // ---- Refinement that splits segments ----

    // Four points far outside every input point (coordinates are scaled
    // below 2), outside the domain.
    void addFrame()
    {
        for (auto v = m_cdt.finite_vertices_begin(); v != m_cdt.finite_vertices_end(); ++v)
            v->info() = kInputVertex;
        const int outside = m_cdt.infinite_face()->info().region;
        for (const auto& [x, y] : {std::pair{-16.0, -16.0}, {16.0, -16.0}, {16.0, 16.0}, {-16.0, 16.0}}) {
            const VertexHandle v = m_cdt.insert(Point(x, y), m_frame.empty() ? FaceHandle() : m_frame.back()->face());
            v->info() = kFrameVertex;
            m_frame.push_back(v);
        }
        // The faces made are outside the domain (no segment was crossed).
        for (auto f = m_cdt.all_faces_begin(); f != m_cdt.all_faces_end(); ++f)
            if (f->info().region < 0)
                f->info().region = outside;
    }

    bool inDomain(FaceHandle f) const { return !m_cdt.is_infinite(f) && f->is_in_domain(); }

    // True when the segment (f, i) is encroached: a vertex of a domain face
    // on either side lies strictly inside its diametral circle.
    bool encroached(FaceHandle f, int i) const
    {
        const Point& a = f->vertex(Cdt::cw(i))->point();
        const Point& b = f->vertex(Cdt::ccw(i))->point();
        if (inDomain(f) && CGAL::angle(a, f->vertex(i)->point(), b) == CGAL::OBTUSE)
            return true;
        const FaceHandle g = f->neighbor(i);
        return inDomain(g) && CGAL::angle(a, g->vertex(m_cdt.mirror_index(f, i))->point(), b) == CGAL::OBTUSE;
    }

    void queueIfEncroached(FaceHandle f, int i)
    {
        if (f->is_constrained(i) && encroached(f, i))
            m_encroached.emplace_back(f->vertex(Cdt::cw(i)), f->vertex(Cdt::ccw(i)));
    }

    // The input points that end the segment a vertex on a segment lies on;
    // for a segment between input points, those points.
    std::pair<VertexHandle, VertexHandle> inputSegmentOf(VertexHandle a, VertexHandle b) const
    {
        if (a->info() >= 0)
            return m_segmentOf[static_cast<std::size_t>(a->info())];
        if (b->info() >= 0)
            return m_segmentOf[static_cast<std::size_t>(b->info())];
        return {a, b};
    }

    // True when f's shortest side joins points added on two segments that
    // meet at an input point, equally far from it: f lies in the corner of
    // a small input angle, which bounds its angles.
    bool inSmallInputAngle(FaceHandle f) const
    {
        int shortest = 0;
        double length = std::numeric_limits<double>::infinity();
        for (int i = 0; i < 3; ++i) {
            const double d = CGAL::to_double(
                CGAL::squared_distance(f->vertex(Cdt::cw(i))->point(), f->vertex(Cdt::ccw(i))->point()));
            if (d < length) {
                length = d;
                shortest = i;
            }
        }
        const VertexHandle u = f->vertex(Cdt::cw(shortest));
        const VertexHandle w = f->vertex(Cdt::ccw(shortest));
        if (u->info() < 0 || w->info() < 0)
            return false;
        const auto su = m_segmentOf[static_cast<std::size_t>(u->info())];
        const auto sw = m_segmentOf[static_cast<std::size_t>(w->info())];
        VertexHandle apex;
        if (su.first == sw.first || su.first == sw.second)
            apex = su.first;
        else if (su.second == sw.first || su.second == sw.second)
            apex = su.second;
        else
            return false;
        if ((su.first == sw.first && su.second == sw.second) || (su.first == sw.second && su.second == sw.first))
            return false;  // the same segment
        const double du = CGAL::to_double(CGAL::squared_distance(u->point(), apex->point()));
        const double dw = CGAL::to_double(CGAL::squared_distance(w->point(), apex->point()));
        return du < 1.002 * dw && dw < 1.002 * du;
    }

    // Splits the segment from a to b when it is still an edge (and, when
    // asked, still encroached); true when a point was added.
    bool splitSegment(VertexHandle a, VertexHandle b, bool onlyIfEncroached)
    {
        FaceHandle f;
        int i = 0;
        if (!m_cdt.is_edge(a, b, f, i) || !f->is_constrained(i))
            return false;
        if (onlyIfEncroached && !encroached(f, i))
            return false;
        const FaceHandle g = f->neighbor(i);
        const bool fIn = inDomain(f), gIn = inDomain(g);
        if (!fIn && !gIn)
            return false;
        // f lies left of s -> t, g right of it.
        const VertexHandle s = f->vertex(Cdt::ccw(i)), t = f->vertex(Cdt::cw(i));
        const Point& ps = s->point();
        const Point& pt = t->point();
        // Pieces a few dozen roundings of the largest coordinate long are
        // not split further: points on them could not be told apart.
        if (std::max(std::fabs(pt.x() - ps.x()), std::fabs(pt.y() - ps.y())) < kShortestSplit)
            return false;

        // The split: the middle, or a power-of-two distance from the one
        // end that is an input point (about half the length).
        double x = 0.5 * (ps.x() + pt.x()), y = 0.5 * (ps.y() + pt.y());
        const bool sInput = s->info() == kInputVertex, tInput = t->info() == kInputVertex;
        if (sInput != tInput) {
            const Point& from = sInput ? ps : pt;
            const Point& to = sInput ? pt : ps;
            const double dx = to.x() - from.x(), dy = to.y() - from.y();
            const double length = std::hypot(dx, dy);
            const double step = std::exp2(std::round(std::log2(0.5 * length)));
            if (std::isfinite(step) && step > 0.0 && step < length) {
                x = from.x() + dx * (step / length);
                y = from.y() + dy * (step / length);
            }
        }

        // The nearest double point on the segment's line, else on the
        // domain's side of it, that leaves every face round it
        // counter-clockwise.
        const Point* c = m_cdt.is_infinite(f) ? nullptr : &f->vertex(i)->point();
        const Point* d = m_cdt.is_infinite(g) ? nullptr : &g->vertex(m_cdt.mirror_index(f, i))->point();
        auto fits = [&](const Point& q) {
            if (c && (CGAL::orientation(*c, ps, q) != CGAL::LEFT_TURN || CGAL::orientation(*c, q, pt) != CGAL::LEFT_TURN))
                return false;
            if (d && (CGAL::orientation(*d, pt, q) != CGAL::LEFT_TURN || CGAL::orientation(*d, q, ps) != CGAL::LEFT_TURN))
                return false;
            return true;
        };
        // Candidates: the point as written out and its neighbours one
        // output rounding away.
        const double inf = std::numeric_limits<double>::infinity();
        const double ox = std::ldexp(x, m_exponent), oy = std::ldexp(y, m_exponent);
        const double xs[3] = {ox, std::nextafter(ox, -inf), std::nextafter(ox, inf)};
        const double ys[3] = {oy, std::nextafter(oy, -inf), std::nextafter(oy, inf)};
        Point best;
        int bestRank = 3;  // 0: on the line, 1: on the domain's side; fewer steps first
        int bestSteps = 3;
        for (int ix = 0; ix < 3; ++ix)
            for (int iy = 0; iy < 3; ++iy) {
                Point q;
                if (!written(std::ldexp(xs[ix], -m_exponent), std::ldexp(ys[iy], -m_exponent), q) ||
                    std::ldexp(q.x(), m_exponent) != xs[ix] || std::ldexp(q.y(), m_exponent) != ys[iy])
                    continue;
                const CGAL::Orientation side = CGAL::orientation(ps, pt, q);
                int rank = 2;
                if (side == CGAL::COLLINEAR)
                    rank = 0;
                else if ((side == CGAL::LEFT_TURN && fIn && !gIn) || (side == CGAL::RIGHT_TURN && gIn && !fIn))
                    rank = 1;
                const int steps = (ix > 0) + (iy > 0);
                if (rank > 1 || rank > bestRank || (rank == bestRank && steps >= bestSteps) || !fits(q))
                    continue;
                best = q;
                bestRank = rank;
                bestSteps = steps;
            }
        if (bestRank > 1)
            return false;

        const auto onSegment = inputSegmentOf(s, t);
        const FaceInfo leftInfo = f->info(), rightInfo = g->info();
        const bool leftIn = f->is_in_domain(), rightIn = g->is_in_domain();
        const VertexHandle v = m_cdt.insert(best, Cdt::EDGE, f, i);
        v->info() = static_cast<int64_t>(m_segmentOf.size());
        m_segmentOf.push_back(onSegment);

        // The faces round v left of s -> v -> t take f's side, the others
        // g's: a walk round v from the face left of v -> t that stops at
        // the two segment pieces.
        m_star.clear();
        auto h = m_cdt.incident_faces(v), done = h;
        do
            m_star.push_back(h);
        while (++h != done);
        std::size_t start = 0;
        for (std::size_t k = 0; k < m_star.size(); ++k)
            if (m_star[k]->vertex(Cdt::ccw(m_star[k]->index(v))) == t)
                start = k;
        const std::size_t n = m_star.size();
        // The circulator runs counter-clockwise round v: from the face left
        // of v -> t onwards the faces lie left of the segment until the
        // piece v -> s is crossed.
        bool left = true;
        for (std::size_t k = 0; k < n; ++k) {
            const FaceHandle face = m_star[(start + k) % n];
            if (k > 0) {
                // The edge shared with the previous face, crossed on the way.
                const FaceHandle previous = m_star[(start + k - 1) % n];
                const int shared = previous->index(face);
                if (previous->is_constrained(shared))
                    left = !left;
            }
            face->info().region = left ? leftInfo.region : rightInfo.region;
            face->set_in_domain(left ? leftIn : rightIn);
            face->info().stamp = ++m_stamp;
        }
        for (const FaceHandle face : m_star) {
            const int iv = face->index(v);
            if (inDomain(face))
                queueIfBad(face);
            queueIfEncroached(face, iv);
            queueIfEncroached(face, Cdt::cw(iv));
            queueIfEncroached(face, Cdt::ccw(iv));
        }
        return true;
    }

    // Refines a bad face f: inserts its circumcentre, or splits the
    // segments the centre would encroach; true when a point was added.
    bool refineFace(FaceHandle f)
    {
        Point p;
        if (!centreOf(f, p) || !m_cdt.test_conflict(p, f))
            return false;

        // The cavity: the faces whose circumcircle holds p, reached from f
        // without crossing a segment, and its boundary counter-clockwise.
        m_faces.clear();
        m_boundary.clear();
        m_faces.push_back(f);
        const uint32_t visit = ++m_visit;
        f->info().visit = visit;
        bool disc = true;
        m_stack.clear();
        for (int i = 2; i >= 0; --i)
            m_stack.emplace_back(f, i);
        while (!m_stack.empty()) {
            const auto [face, i] = m_stack.back();
            m_stack.pop_back();
            const FaceHandle next = face->neighbor(i);
            if (face->is_constrained(i) || !m_cdt.test_conflict(p, next)) {
                m_boundary.emplace_back(next, m_cdt.mirror_index(face, i));
                continue;
            }
            if (next->info().visit == visit) {
                disc = false;  // reached twice: no disc round p
                continue;
            }
            next->info().visit = visit;
            m_faces.push_back(next);
            const int j = next->index(face);
            m_stack.emplace_back(next, Cdt::cw(j));
            m_stack.emplace_back(next, Cdt::ccw(j));
        }

        // Segments on the boundary that p, or the vertex facing them inside,
        // encroaches.
        m_split.clear();
        for (const Cdt::Edge& e : m_boundary) {
            if (!e.first->is_constrained(e.second))
                continue;
            const Point& a = e.first->vertex(Cdt::cw(e.second))->point();
            const Point& b = e.first->vertex(Cdt::ccw(e.second))->point();
            const FaceHandle inside = e.first->neighbor(e.second);
            const Point& apex = inside->vertex(m_cdt.mirror_index(e.first, e.second))->point();
            if (CGAL::angle(a, p, b) == CGAL::OBTUSE || CGAL::angle(a, apex, b) == CGAL::OBTUSE)
                m_split.emplace_back(e.first->vertex(Cdt::cw(e.second)), e.first->vertex(Cdt::ccw(e.second)));
        }
        if (!m_split.empty()) {
            const uint32_t stamp = f->info().stamp;
            bool added = false;
            for (const auto& [a, b] : m_split)
                added = splitSegment(a, b, false) || added;
            if (added && f->info().stamp == stamp)
                queueIfBad(f);  // still there: tried again later
            return added;
        }
        if (!disc)
            return false;

        // p must lie in the cavity, off its vertices.
        bool inside = false;
        for (const FaceHandle face : m_faces) {
            const Point& a = face->vertex(0)->point();
            const Point& b = face->vertex(1)->point();
            const Point& c = face->vertex(2)->point();
            if (p == a || p == b || p == c)
                return false;
            if (CGAL::orientation(a, b, p) != CGAL::RIGHT_TURN && CGAL::orientation(b, c, p) != CGAL::RIGHT_TURN &&
                CGAL::orientation(c, a, p) != CGAL::RIGHT_TURN)
                inside = true;
        }
        if (!inside || !cavitySeenFrom(p))
            return false;

        const int region = f->info().region;
        const VertexHandle v = m_cdt.star_hole(p, m_boundary.begin(), m_boundary.end(), m_faces.begin(), m_faces.end());
        v->info() = kInnerVertex;
        restampAndQueue(v, region);
        return true;
    }

    Cdt& m_cdt;
    double m_sineBound;
    double m_areaBound;
    int m_exponent;
    bool m_splitSegments;
    std::array<double, 4> m_box{};  // xmin, ymin, xmax, ymax of the domain
    BadFaceQueue m_queue;
    uint32_t m_stamp = 0;
    uint32_t m_visit = 0;
    static constexpr std::size_t kStartSamples = 48;
    std::vector<VertexHandle> m_added;  // points added, in order (segments kept)
    std::vector<FaceHandle> m_faces;
    std::vector<Cdt::Edge> m_boundary;
    std::vector<std::pair<FaceHandle, int>> m_stack;
    std::vector<FaceHandle> m_star;
    std::vector<std::pair<VertexHandle, VertexHandle>> m_encroached;  // segments to split
    std::vector<std::pair<VertexHandle, VertexHandle>> m_split;
    std::vector<std::pair<VertexHandle, VertexHandle>> m_segmentOf;
    std::vector<VertexHandle> m_frame;
    AreaField m_field;
};

// Refines the domain; answers the frame points added (none with segments
// kept), which are no part of the output.
std::vector<VertexHandle> refine(Cdt& cdt, const Switches& s, int exponent, int64_t inputPoints, StepPoll& poll,
                                 const AreaField& field)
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
    Refiner refiner(cdt, sine * sine, areaBound, exponent, !s.keepSegments, field);
    if (field.bound != nullptr) {
        // The points a local bound may need: the domain over its smallest
        // value at the corners and centres of the first triangles.
        double area = 0.0, smallest = areaBound > 0.0 ? areaBound : HUGE_VAL;
        for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
            if (!f->is_in_domain())
                continue;
            area += CGAL::to_double(cdt.triangle(f).area());
            double cx = 0.0, cy = 0.0;
            for (int k = 0; k < 3; ++k) {
                const Point& q = f->vertex(k)->point();
                cx += q.x() / 3.0;
                cy += q.y() / 3.0;
                const double b = refiner.areaBoundAt(q.x(), q.y());
                if (b > 0.0)
                    smallest = std::min(smallest, b);
            }
            const double b = refiner.areaBoundAt(cx, cy);
            if (b > 0.0)
                smallest = std::min(smallest, b);
        }
        if (std::isfinite(smallest) && smallest > 0.0)
            allowance += kAddedPointsPerAreaBound * std::min(area / smallest, kMaxAddedPoints);
    }
    refiner.queueBadFaces();
    const double start = static_cast<double>(cdt.number_of_vertices());
    refiner.run(start + allowance, start + kMaxAddedPoints, poll);
    return refiner.frame();
}

void triangulate(const Switches& s, const TriangulatorRecord& in, TriangulatorRecord& out, StepPoll& poll,
                 const AreaField& field)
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
        poll.step();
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
            poll.step();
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

    std::vector<VertexHandle> frame;
    if (cdt.dimension() == 2 && (s.quality || s.maxArea > 0.0 || field.bound != nullptr))
        frame = refine(cdt, s, exponent, n, poll, field);

    // Numbering: input points first in input order (a repeated point takes
    // the number of its first occurrence), then the added points; the
    // frame is left out.
    for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v)
        v->info() = -1;
    for (VertexHandle v : frame)
        v->info() = std::numeric_limits<int64_t>::min();
    for (int64_t i = 0; i < n; ++i)
        if (handles[static_cast<std::size_t>(i)]->info() < 0)
            handles[static_cast<std::size_t>(i)]->info() = i;
    int64_t next = n;
    for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v)
        if (v->info() == -1)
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

// Nothing is thrown out of these functions: every failure is their answer.
extern "C" int cmu_triangulate(const char* switches, TriangulatorRecord* in, TriangulatorRecord* out,
                               TriangulatorRecord* voronoi)
{
    return cmu_triangulate_polled(switches, in, out, voronoi, nullptr, nullptr);
}

extern "C" int cmu_triangulate_polled(const char* switches, TriangulatorRecord* in, TriangulatorRecord* out,
                                      TriangulatorRecord* voronoi, int (*poll)(void* data), void* data)
{
    return cmu_triangulate_sized(switches, in, out, voronoi, poll, data, nullptr, nullptr);
}

extern "C" int cmu_triangulate_sized(const char* switches, TriangulatorRecord* in, TriangulatorRecord* out,
                                     TriangulatorRecord* /*voronoi*/, int (*poll)(void* data), void* data,
                                     double (*areaBound)(double x, double y, void* data), void* areaData)
{
    try {
        AreaField field;
        field.bound = areaBound;
        field.data = areaData;
        const Switches s = parseSwitches(switches);
        if (!in || !out)
            return TRI_ERROR_BAD_INPUT;
        checkInput(*in, s);
        StepPoll steps(poll, data);
        triangulate(s, *in, *out, steps, field);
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

extern "C" void tri_free_record(TriangulatorRecord* record)
{
    if (!record)
        return;
    tri_free(record->pointList);
    tri_free(record->pointAttributeList);
    tri_free(record->pointMarkerList);
    tri_free(record->triangleList);
    tri_free(record->triangleAttributeList);
    tri_free(record->triangleAreaList);
    tri_free(record->neighborList);
    tri_free(record->segmentList);
    tri_free(record->segmentMarkerList);
    tri_free(record->holeList);
    tri_free(record->regionList);
    tri_free(record->edgeList);
    tri_free(record->edgeMarkerList);
    tri_free(record->normalList);
    *record = TriangulatorRecord{};
}
