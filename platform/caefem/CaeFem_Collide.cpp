// Collision queries over CGAL's box intersection (candidate pairs from boxes
// grown by the padding) with exact predicates for the meet test.  A triangle
// whose corners are collinear is treated as the segment it spans, one whose
// corners coincide as a point, so every candidate has a well-defined answer.
#include "CaeFem_Collide.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/box_intersection_d.h>
#include <CGAL/Distance_3/Triangle_3_Triangle_3.h>
#include <CGAL/squared_distance_3.h>
#include <CGAL/intersections.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace TYX::CaeFem::Collide {

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Point = Kernel::Point_3;
using Segment = Kernel::Segment_3;
using Triangle3 = Kernel::Triangle_3;
using Box = CGAL::Box_intersection_d::Box_with_info_d<double, 3, std::size_t>;

// The values rise with dimension, and meet and squaredDistance depend on that: they put the higher
// shape first and combine both values into one case number.
enum Shape { kPoint = 0, kSegment = 1, kTriangle = 2 };

// One placed triangle: its shape after the degeneracy test and its corners
// (a segment uses the first two, a point the first).
struct Item {
    Point corner[3];
    Shape shape = kTriangle;
    unsigned id = 0;
    // Spans all three input corners and is stored without padding, so one model can serve runs
    // with different padding.
    CGAL::Bbox_3 box;
};

// A single NaN or infinite coordinate is enough to reject the point.
bool finite3(const double* p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

// Classifies the triangle once, so that later queries can pick the right CGAL primitive from the
// shape alone.
Item makeItem(const Triangle& t)
{
    Item item;
    item.id = t.id;
    for (int k = 0; k < 3; ++k)
        item.corner[k] = Point(t.corners[k][0], t.corners[k][1], t.corners[k][2]);
    item.box = item.corner[0].bbox() + item.corner[1].bbox() + item.corner[2].bbox();
    const Point* c = item.corner;
    // Coincident corners are also collinear, so this test has to come first or a point would end
    // up as a segment of zero length.
    if (c[0] == c[1] && c[1] == c[2]) {
        item.shape = kPoint;
    } else if (CGAL::collinear(c[0], c[1], c[2])) {
        // The segment between the two corners farthest apart holds the third.
        const double d01 = CGAL::to_double(CGAL::squared_distance(c[0], c[1]));
        const double d12 = CGAL::to_double(CGAL::squared_distance(c[1], c[2]));
        const double d20 = CGAL::to_double(CGAL::squared_distance(c[2], c[0]));
        Point a = c[0], b = c[1];
        // Corners at x = 0, 4 and 10 give d01 = 16, d12 = 36 and d20 = 100, so the ends become 10
        // and 0 and the middle corner 4 is dropped.
        if (d12 >= d01 && d12 >= d20) {
            a = c[1];
            b = c[2];
        } else if (d20 >= d01 && d20 >= d12) {
            a = c[2];
            b = c[0];
        }
        // a and b are copies because c points into item.corner; with references, the first write
        // could destroy the other end. The third corner keeps its old value and must not be read
        // for a segment.
        item.corner[0] = a;
        item.corner[1] = b;
        item.shape = kSegment;
    }
    return item;
}

// Valid only for shape kTriangle, since the other shapes do not describe a proper triangle.
Triangle3 triangleOf(const Item& a) { return Triangle3(a.corner[0], a.corner[1], a.corner[2]); }
Segment segmentOf(const Item& a) { return Segment(a.corner[0], a.corner[1]); }

// True when the two items share at least one point, boundaries included. The order of the
// arguments does not matter.
bool meet(const Item& a, const Item& b)
{
    // Swapping leaves a with the higher shape, so six cases cover all nine combinations and the
    // recursion goes one level deep at most.
    if (a.shape < b.shape)
        return meet(b, a);
    // Three times the first shape plus the second is unique per pair: triangle and segment give 2
    // * 3 + 1 = 7, and the default is left with two points, 0.
    switch (a.shape * 3 + b.shape) {
    case kTriangle * 3 + kTriangle:
        return CGAL::do_intersect(triangleOf(a), triangleOf(b));
    case kTriangle * 3 + kSegment:
        return CGAL::do_intersect(triangleOf(a), segmentOf(b));
    case kTriangle * 3 + kPoint:
        return triangleOf(a).has_on(b.corner[0]);
    case kSegment * 3 + kSegment:
        return CGAL::do_intersect(segmentOf(a), segmentOf(b));
    case kSegment * 3 + kPoint:
        return segmentOf(a).has_on(b.corner[0]);
    default:
        return a.corner[0] == b.corner[0];
    }
}

// Squared distance of two items that do not meet.
double squaredDistance(const Item& a, const Item& b)
{
    if (a.shape < b.shape)
        return squaredDistance(b, a);
    switch (a.shape * 3 + b.shape) {
    case kTriangle * 3 + kTriangle:
        return CGAL::to_double(CGAL::squared_distance(triangleOf(a), triangleOf(b)));
    case kTriangle * 3 + kSegment: {
        // Apart, the closest pair has an end of the segment or lies on an
        // edge of the triangle.
        const Triangle3 t = triangleOf(a);
        const Segment s = segmentOf(b);
        // Two ends against the face and three edges against the segment make five distances, of
        // which the smallest counts. This holds only for items that do not meet: a segment
        // piercing the face would get a positive value instead of 0.
        double best = std::min(CGAL::to_double(CGAL::squared_distance(s.source(), t)),
                               CGAL::to_double(CGAL::squared_distance(s.target(), t)));
        for (int k = 0; k < 3; ++k)
            best = std::min(best, CGAL::to_double(
                                      CGAL::squared_distance(s, Segment(a.corner[k], a.corner[(k + 1) % 3]))));
        return best;
    }
    case kTriangle * 3 + kPoint:
        return CGAL::to_double(CGAL::squared_distance(b.corner[0], triangleOf(a)));
    case kSegment * 3 + kSegment:
        return CGAL::to_double(CGAL::squared_distance(segmentOf(a), segmentOf(b)));
    case kSegment * 3 + kPoint:
        return CGAL::to_double(CGAL::squared_distance(b.corner[0], segmentOf(a)));
    default:
        return CGAL::to_double(CGAL::squared_distance(a.corner[0], b.corner[0]));
    }
}

// NaN, infinities and negative values all become 0, so a padding or clearance is always usable in
// box arithmetic.
double nonNegative(double value) { return std::isfinite(value) && value > 0.0 ? value : 0.0; }

}  // namespace

// Items keep the order of the input triangles. Their positions here, not the caller's ids,
// identify them during a query, so ids may repeat.
struct Model::Data {
    std::vector<Item> items;
};

Model::Model(std::unique_ptr<Data> data, double clearance, Goal goal, Padding padding)
    : m_pzData(std::move(data)), m_dClearance(clearance), m_eGoal(goal), m_ePadding(padding)
{
}

// Defined here because unique_ptr needs the complete Data to delete it, and the header only
// declares that type.
Model::~Model() = default;

std::size_t Model::GetNumTriangles() const { return m_pzData->items.size(); }

std::unique_ptr<Model> Manager::CreateModel(const std::vector<Triangle>& triangles, double clearance, Goal goal,
                                            Padding padding)
{
    auto pzData = std::make_unique<Model::Data>();
    pzData->items.reserve(triangles.size());
    for (const Triangle& t : triangles) {
        // Filtered before makeItem so that the CGAL predicates see finite coordinates only.
        // Skipped triangles shift later positions, but each item carries its own id.
        if (finite3(t.corners[0]) && finite3(t.corners[1]) && finite3(t.corners[2]))
            pzData->items.push_back(makeItem(t));
    }
    // The constructor is private and open to Manager as a friend, which make_unique is not, hence
    // the plain new.
    return std::unique_ptr<Model>(new Model(std::move(pzData), nonNegative(clearance), goal, padding));
}

Manager::Manager(const Model& first, const Model& second) : m_zFirst(first), m_zSecond(second) {}

std::size_t Manager::PerformCollide(Goal goal, double distance)
{
    m_aPairs.clear();
    double padding = 0.0;
    // The first model alone selects the padding mode; the second contributes at most its
    // clearance. The models' stored goals are not consulted, as the goal argument decides.
    switch (m_zFirst.GetPadding()) {
    case Padding::CollideDistance:
        padding = nonNegative(distance);
        break;
    case Padding::ModelClearance:
        padding = std::max(m_zFirst.GetClearance(), m_zSecond.GetClearance());
        break;
    default:
        break;
    }
    // Triangles that meet have overlapping boxes even without growth, so dropping the padding
    // loses no result and leaves fewer candidates.
    if (goal == Goal::Intersections)
        padding = 0.0;
    const double squaredPadding = padding * padding;

    // Boxes grown by half the padding each overlap when the triangles'
    // boxes lie within the padding of each other.
    const double half = 0.5 * padding;
    // With padding 2, boxes ending at x = 0 and starting at x = 1.5 grow to 1 and 0.5 and so
    // overlap on that axis.
    auto boxesOf = [half](const std::vector<Item>& items) {
        std::vector<Box> boxes;
        boxes.reserve(items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            const CGAL::Bbox_3& b = items[i].box;
            const CGAL::Bbox_3 grown(b.xmin() - half, b.ymin() - half, b.zmin() - half, b.xmax() + half,
                                     b.ymax() + half, b.zmax() + half);
            // The item's position travels with the box because CGAL reorders the box ranges while
            // it works.
            boxes.emplace_back(grown, i);
        }
        return boxes;
    };

    const std::vector<Item>& first = m_zFirst.m_pzData->items;
    const std::vector<Item>& second = m_zSecond.m_pzData->items;
    std::vector<std::pair<std::size_t, std::size_t>> candidates;
    std::vector<Box> firstBoxes = boxesOf(first);
    // Compared by address: two separate models with equal triangles take the other branch, where a
    // triangle is also paired with its twin.
    if (&m_zFirst == &m_zSecond) {
        CGAL::box_self_intersection_d(firstBoxes.begin(), firstBoxes.end(), [&candidates](const Box& a, const Box& b) {
            // CGAL may hand over the two boxes in either order; putting the smaller position first
            // gives each pair one form.
            candidates.emplace_back(std::min(a.info(), b.info()), std::max(a.info(), b.info()));
        });
    } else {
        std::vector<Box> secondBoxes = boxesOf(second);
        CGAL::box_intersection_d(firstBoxes.begin(), firstBoxes.end(), secondBoxes.begin(), secondBoxes.end(),
                                 [&candidates](const Box& a, const Box& b) {
                                     candidates.emplace_back(a.info(), b.info());
                                 });
    }
    // CGAL reports pairs in no useful order. Sorting by position makes the output repeatable and
    // makes FirstContact return the lowest pair rather than an arbitrary one.
    std::sort(candidates.begin(), candidates.end());

    for (const auto& [i, j] : candidates) {
        const Item& a = first[i];
        const Item& b = second[j];
        bool found = false;
        // Overlapping boxes do not prove contact, so each candidate examined gets the exact test.
        bool touching = meet(a, b);
        // The distance is computed only when the items are apart, as squaredDistance requires, and
        // only when a padding could still accept them.
        if (touching)
            found = true;
        else if (goal != Goal::Intersections && padding > 0.0)
            found = squaredDistance(a, b) <= squaredPadding;
        if (!found)
            continue;
        m_aPairs.push_back(CollisionPair{a.id, b.id, touching});
        if (goal == Goal::FirstContact)
            break;
    }
    return m_aPairs.size();
}

}  // namespace TYX::CaeFem::Collide
