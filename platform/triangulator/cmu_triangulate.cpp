// Constrained Delaunay triangulator over CGAL's 2-D mesher.
//
// All CGAL templates stay in this file: it is the only translation unit that
// instantiates them.
#include "cmu_triangulate.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Delaunay_mesh_face_base_2.h>
#include <CGAL/Delaunay_mesh_size_criteria_2.h>
#include <CGAL/Delaunay_mesher_no_edge_refinement_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <cmath>
#include <cstdlib>
#include <list>
#include <new>
#include <utility>
#include <vector>

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<int64_t, Kernel>;
using FaceBase = CGAL::Delaunay_mesh_face_base_2<Kernel>;
using Tds = CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>;
// Segments may meet at input points or overlap; a crossing that would need a
// new point is refused (the exception below), since no point may be added on
// a segment.
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<
    Kernel, Tds, CGAL::No_constraint_intersection_requiring_constructions_tag>;
using Point = Cdt::Point;
using VertexHandle = Cdt::Vertex_handle;
using FaceHandle = Cdt::Face_handle;

// Refinement criteria: squared sine of the smallest angle at least B, and
// area at most the area bound (0: none).  A triangle over the area bound is
// refined first.
class AngleAreaCriteria : public CGAL::Delaunay_mesh_size_criteria_2<Cdt> {
    using AngleBase = CGAL::Delaunay_mesh_criteria_2<Cdt>;
    using SizeBase = CGAL::Delaunay_mesh_size_criteria_2<Cdt>;

public:
    using Quality = SizeBase::Quality;

    // The angle criteria is a virtual base: it is initialised here, by the
    // most derived class, or its bound would stay at its default.
    AngleAreaCriteria(double sineSquaredBound, double areaBound)
        : AngleBase(sineSquaredBound), SizeBase(sineSquaredBound, 0.0), m_areaBound(areaBound)
    {
    }

    class Is_bad : public SizeBase::Is_bad {
    public:
        Is_bad(double sineSquaredBound, double areaBound, const Geom_traits& traits)
            : SizeBase::Is_bad(sineSquaredBound, 0.0, traits), m_areaBound(areaBound)
        {
        }

        using SizeBase::Is_bad::operator();

        CGAL::Mesh_2::Face_badness operator()(const FaceHandle& fh, Quality& q) const
        {
            const Point& pa = fh->vertex(0)->point();
            const Point& pb = fh->vertex(1)->point();
            const Point& pc = fh->vertex(2)->point();
            const double area = CGAL::to_double(this->traits.compute_area_2_object()(pa, pb, pc));

            q.second = 0.0;
            if (m_areaBound > 0.0) {
                q.second = area / m_areaBound;
                if (q.size() > 1.0) {
                    q.first = 1.0;
                    return CGAL::Mesh_2::IMPERATIVELY_BAD;
                }
            }

            const double a = CGAL::to_double(CGAL::squared_distance(pb, pc));
            const double b = CGAL::to_double(CGAL::squared_distance(pc, pa));
            const double c = CGAL::to_double(CGAL::squared_distance(pa, pb));
            // The smallest angle lies opposite the shortest side: its sine is
            // twice the area over the product of the two longer sides.
            double longest = a, second = b;
            if (second > longest)
                std::swap(longest, second);
            if (c > longest) {
                second = longest;
                longest = c;
            } else if (c > second) {
                second = c;
            }
            const double twiceArea = 2.0 * area;
            q.first = (longest * second > 0.0) ? twiceArea * twiceArea / (longest * second) : 0.0;
            return q.sine() < this->B ? CGAL::Mesh_2::BAD : CGAL::Mesh_2::NOT_BAD;
        }

    private:
        double m_areaBound;
    };

    Is_bad is_bad_object() const { return Is_bad(this->bound(), m_areaBound, this->traits); }

private:
    double m_areaBound;
};

using Mesher = CGAL::Delaunay_mesher_no_edge_refinement_2<Cdt, AngleAreaCriteria>;

// Refinement stops with an error when it adds more points than a generous
// multiple of what the bounds need: an angle bound that cannot be met (above
// about 34 degrees refinement may never settle) would otherwise run until
// memory is exhausted.  Base allowance, allowance per input point, and the
// multiple of (domain area / area bound).
constexpr double kAddedPointsBase = 100000.0;
constexpr double kAddedPointsPerInputPoint = 1000.0;
constexpr double kAddedPointsPerAreaBound = 8.0;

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

// Reads the number that follows a switch letter (digits and '.'); false when
// there is none or it does not parse.
bool readNumber(const char*& cursor, double& value)
{
    const char* start = cursor + 1;
    const char* end = start;
    while ((*end >= '0' && *end <= '9') || *end == '.')
        ++end;
    if (end == start)
        return false;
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
        case 'Y':  // segments are never split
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

void triangulate(const Switches& s, const TriangulatorRecord& in, TriangulatorRecord& out)
{
    const int64_t n = in.numberOfPoints;
    Cdt cdt;

    // Input points in input order; a repeated point yields the handle of its
    // first occurrence.
    std::vector<VertexHandle> handles;
    handles.reserve(static_cast<std::size_t>(n));
    FaceHandle hint;
    for (int64_t i = 0; i < n; ++i) {
        VertexHandle v = cdt.insert(Point(in.pointList[2 * i], in.pointList[2 * i + 1]), hint);
        hint = v->face();
        handles.push_back(v);
    }

    std::list<Point> holes;
    if (s.planarGraph) {
        const int64_t base = s.zeroBased ? 0 : 1;
        for (int64_t i = 0; i < in.numberOfSegments; ++i) {
            VertexHandle a = handles[static_cast<std::size_t>(in.segmentList[2 * i] - base)];
            VertexHandle b = handles[static_cast<std::size_t>(in.segmentList[2 * i + 1] - base)];
            if (a != b)
                cdt.insert_constraint(a, b);
        }
        for (int64_t i = 0; i < in.numberOfHoles; ++i)
            holes.emplace_back(in.holeList[2 * i], in.holeList[2 * i + 1]);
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

    Mesher::mark_facets(cdt, holes.begin(), holes.end(), false);

    if (cdt.dimension() == 2 && (s.quality || s.maxArea > 0.0)) {
        const double sine = s.quality ? std::sin(s.minAngle * kPi / 180.0) : 0.0;
        Mesher mesher(cdt, AngleAreaCriteria(sine * sine, s.maxArea));
        mesher.init(true);
        double allowance = kAddedPointsBase + kAddedPointsPerInputPoint * static_cast<double>(n);
        if (s.maxArea > 0.0) {
            double area = 0.0;
            for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f)
                if (f->is_in_domain())
                    area += CGAL::to_double(cdt.triangle(f).area());
            allowance += kAddedPointsPerAreaBound * area / s.maxArea;
        }
        const double limit = static_cast<double>(cdt.number_of_vertices()) + allowance;
        while (!mesher.is_refinement_done()) {
            mesher.step_by_step_refine_mesh();
            if (static_cast<double>(cdt.number_of_vertices()) > limit)
                throw int(TRI_ERROR_FAILED);
        }
    }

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

    std::vector<std::pair<int64_t, int64_t>> segments;
    if (!s.noOutputSegments) {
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

    for (int64_t i = 0; i < 2 * n; ++i)
        points[i] = in.pointList[i];
    for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v) {
        if (v->info() >= n) {
            points[2 * v->info()] = v->point().x();
            points[2 * v->info() + 1] = v->point().y();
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

extern "C" void cmu_triangulate(const char* switches, TriangulatorRecord* in,
                                TriangulatorRecord* out, TriangulatorRecord* /*voronoi*/)
{
    const Switches s = parseSwitches(switches);
    if (!in || !out)
        throw int(TRI_ERROR_BAD_INPUT);
    checkInput(*in, s);
    try {
        triangulate(s, *in, *out);
    } catch (int) {
        throw;
    } catch (const Cdt::Intersection_of_constraints_exception&) {
        throw int(TRI_ERROR_CROSSING_SEGMENTS);
    } catch (const std::bad_alloc&) {
        throw int(TRI_ERROR_NO_MEMORY);
    } catch (...) {
        throw int(TRI_ERROR_FAILED);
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
