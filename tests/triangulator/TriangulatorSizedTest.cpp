// The local area bound: triangles follow a bound that varies over the
// domain, at any scale, and a bound that answers nothing usable leaves the
// global one in force.
#include <gtest/gtest.h>

#include <cmath>

#include "TriangulatorFixture.h"

using trifix::Graph;
using trifix::Result;

namespace {

// Fine on the left half of the square [0, 20 s]^2, coarse on the right.
struct HalvesBound {
    double scale = 1.0;
    double fine = 0.2;
    double coarse = 2.0;
    int calls = 0;
};

double halvesBound(double x, double /*y*/, void* data)
{
    HalvesBound* b = static_cast<HalvesBound*>(data);
    ++b->calls;
    return (x < 10.0 * b->scale ? b->fine : b->coarse) * b->scale * b->scale;
}

double unusableBound(double x, double /*y*/, void* /*data*/)
{
    // Negative on the left, not a number on the right.
    return x < 10.0 ? -1.0 : std::nan("");
}

Graph coarseSquare(double scale)
{
    Graph g;
    const double e = 20.0 * scale;
    g.addLoop({{0, 0}, {e, 0}, {e, e}, {0, e}}, 5.0 * scale);
    return g;
}

}  // namespace

TEST(TriangulatorSized, TrianglesFollowTheLocalBoundAtAnyScale)
{
    for (double scale : {1e-6, 1.0, 1e6}) {
        SCOPED_TRACE(scale);
        const Graph g = coarseSquare(scale);
        HalvesBound bound;
        bound.scale = scale;
        Result r;
        // No global bound: the local one alone drives the refinement.
        ASSERT_EQ(r.runSized("q20YYpzB", g, &halvesBound, &bound), 0);
        EXPECT_GT(bound.calls, 0);
        const double s2 = scale * scale;
        EXPECT_NEAR(r.totalArea(), 400.0 * s2, 1e-9 * 400.0 * s2);
        int left = 0, right = 0, checked = 0;
        for (int64_t t = 0; t < r.out.numberOfTriangles; ++t) {
            const double cx = (r.point(r.corner(t, 0)).x + r.point(r.corner(t, 1)).x + r.point(r.corner(t, 2)).x) / 3.0;
            (cx < 10.0 * scale ? left : right) += 1;
            if (trifix::refinementExempt(r, t, g, 0.0, 20.0 * scale, 1.0, -1.0))
                continue;
            ++checked;
            const double allowed = (cx < 10.0 * scale ? bound.fine : bound.coarse) * s2;
            EXPECT_LE(r.area(t), allowed * (1.0 + 1e-9));
        }
        EXPECT_GT(checked, 0);
        // A tenth of the area bound on the left: many more triangles there,
        // about as many as the bound asks for (200 / 0.2; the triangles next
        // to the unsplit sides may stay larger).
        EXPECT_GT(left, 5 * right);
        EXPECT_GE(left, 700);
    }
}

TEST(TriangulatorSized, AnUnusableLocalBoundLeavesTheGlobalBound)
{
    const Graph g = coarseSquare(1.0);
    Result withGlobal;
    ASSERT_EQ(withGlobal.runSized("q20a0.5YYpzB", g, &unusableBound, nullptr), 0);
    Result plain;
    ASSERT_EQ(plain.run("q20a0.5YYpzB", g), 0);
    EXPECT_EQ(withGlobal.out.numberOfTriangles, plain.out.numberOfTriangles);
    EXPECT_NEAR(withGlobal.totalArea(), 400.0, 1e-9);

    // Without a global bound an unusable local one bounds nothing: only the
    // angle refinement runs.
    Result angleOnly;
    ASSERT_EQ(angleOnly.runSized("q20YYpzB", g, &unusableBound, nullptr), 0);
    Result unbounded;
    ASSERT_EQ(unbounded.run("q20YYpzB", g), 0);
    EXPECT_EQ(angleOnly.out.numberOfTriangles, unbounded.out.numberOfTriangles);
}

TEST(TriangulatorSized, ANullLocalBoundIsThePolledEntry)
{
    const Graph g = coarseSquare(1.0);
    TriangulatorRecord in{};
    std::vector<double> pts;
    for (const trifix::Pt& p : g.points) {
        pts.push_back(p.x);
        pts.push_back(p.y);
    }
    std::vector<int64_t> segs;
    for (const auto& [a, b] : g.segments) {
        segs.push_back(a);
        segs.push_back(b);
    }
    in.pointList = pts.data();
    in.numberOfPoints = static_cast<int64_t>(g.points.size());
    in.segmentList = segs.data();
    in.numberOfSegments = static_cast<int64_t>(g.segments.size());
    TriangulatorRecord out{};
    ASSERT_EQ(cmu_triangulate_sized("q20a0.5YYpzB", &in, &out, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    Result plain;
    ASSERT_EQ(plain.run("q20a0.5YYpzB", g), 0);
    EXPECT_EQ(out.numberOfTriangles, plain.out.numberOfTriangles);
    tri_free_record(&out);
    EXPECT_EQ(cmu_triangulate_sized("q20YYpzB", nullptr, &out, nullptr, nullptr, nullptr, &unusableBound, nullptr),
              TRI_ERROR_BAD_INPUT);
}
