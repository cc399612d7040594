// A hole whose circle the host's facets follow only coarsely (six chords,
// each sagging 0.13 of the radius off the circle) meshed on the default
// route at a size below that sag.  The edge nodes sit on the true circle;
// their (u,v) must sit there as well, or the first row of triangles along
// the hole is flattened when the mesh is mapped back and the face fails its
// quality check.
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "ReferenceFlatRun.h"

namespace {

using qorhost::FlatRun;
using qorhost::ReferenceGeometry;

// A 4 x 4 plate from the origin (its plane frame is x, y) with a hole of
// radius 1 about (2, 2) faceted by six chords.
ReferenceGeometry coarseFacetHolePlate()
{
    ReferenceGeometry g;
    const int a = g.addVertex(0, 0, 0), b = g.addVertex(4, 0, 0), c = g.addVertex(4, 4, 0),
              d = g.addVertex(0, 4, 0);
    const int ab = g.addLine(a, b, 4), bc = g.addLine(b, c, 4), cd = g.addLine(c, d, 4), da = g.addLine(d, a, 4);
    const int v = g.addVertex(3, 2, 0);
    const int hole = g.addArc(v, v, {2, 2, 0}, {0, 0, 1}, 2.0 * M_PI, 6);
    g.addPlanarFace({{{ab, 1}, {bc, 1}, {cd, 1}, {da, 1}}, {{hole, -1}}});
    return g;
}

// A disc of radius 1 about (2, 2) faceted by six chords: its curve bulges
// out of the facets.
ReferenceGeometry coarseFacetDisc()
{
    ReferenceGeometry g;
    const int v = g.addVertex(3, 2, 0);
    g.addPlanarFace({{{g.addArc(v, v, {2, 2, 0}, {0, 0, 1}, 2.0 * M_PI, 6), 1}}});
    return g;
}

struct CoarseHoleFigures {
    int code = -1;
    size_t fatal = 0;
    size_t warnings = 0;
    size_t triangles = 0;
    double worstUvGap = 0.0;   // largest |(u,v) - (x,y)| over the nodes, over the scale
    double nearestToCentre = 1e300;  // smallest distance of a node from the hole's centre, over the scale
    double smallestAngle = 180.0;
    bool allTriangles = true;
};

CoarseHoleFigures meshCoarseHolePlate(double scale, double h, ReferenceGeometry (*make)() = coarseFacetHolePlate)
{
    qorhost::ReferenceMeshOptions options;
    options.elementShape = 3;
    options.faceElementType = 3;
    options.mesherOption = 0;
    options.optionFlags = 0;
    options.defaultFaceSize = h * scale;
    FlatRun run(make().scaled(scale), options);
    CoarseHoleFigures f;
    if (run.init() != 0)
        return f;
    int face = run.faceIds().front();
    f.code = qorMeshFaces(1, &face);
    f.fatal = run.host().errorHandler.fatalErrors.size();
    f.warnings = run.host().errorHandler.warnings.size();
    if (f.code == 0) {
        const int numNodes = qorQueryNumFaceNodes(face);
        std::vector<int> ids(static_cast<size_t>(std::max(numNodes, 0)) + 1);
        std::vector<double> xyz(3 * ids.size()), uv(2 * ids.size());
        const int got = qorQueryFaceNodes(face, ids.data(), xyz.data(), uv.data());
        std::unordered_map<int, const double*> point;
        for (int i = 0; i < got; ++i) {
            const double* p = &xyz[3 * static_cast<size_t>(i)];
            const double* q = &uv[2 * static_cast<size_t>(i)];
            point[std::abs(ids[static_cast<size_t>(i)])] = p;
            f.worstUvGap = std::max(f.worstUvGap, std::hypot(q[0] - p[0], q[1] - p[1]) / scale);
            f.nearestToCentre = std::min(f.nearestToCentre, std::hypot(p[0] / scale - 2.0, p[1] / scale - 2.0));
        }
        const int numElements = qorQueryNumFaceElements(face);
        std::vector<int> elementIds(static_cast<size_t>(std::max(numElements, 0)) + 1), counts(elementIds.size()),
            nodes(8 * elementIds.size());
        const int written = qorQueryFaceElements(face, elementIds.data(), counts.data(), nodes.data());
        for (int e = 0; e < written; ++e) {
            ++f.triangles;
            if (counts[static_cast<size_t>(e)] != 3) {
                f.allTriangles = false;
                continue;
            }
            const double* p[3] = {};
            for (int k = 0; k < 3; ++k) {
                const auto it = point.find(std::abs(nodes[8 * static_cast<size_t>(e) + static_cast<size_t>(k)]));
                p[k] = it == point.end() ? nullptr : it->second;
            }
            if (p[0] == nullptr || p[1] == nullptr || p[2] == nullptr) {
                f.smallestAngle = 0.0;
                continue;
            }
            for (int k = 0; k < 3; ++k) {
                const double* o = p[k];
                const double* s = p[(k + 1) % 3];
                const double* t = p[(k + 2) % 3];
                const double x1 = s[0] - o[0], y1 = s[1] - o[1], x2 = t[0] - o[0], y2 = t[1] - o[1];
                const double angle = std::atan2(x1 * y2 - y1 * x2, x1 * x2 + y1 * y2) * 180.0 / M_PI;
                f.smallestAngle = std::min(f.smallestAngle, angle);  // negative when turned over
            }
        }
    }
    qorEnd();
    return f;
}

struct CoarseHoleCase {
    double scale;
    double h;  // element size at scale 1
};

void PrintTo(const CoarseHoleCase& c, std::ostream* os) { *os << "scale " << c.scale << " size " << c.h; }

class CoarseFacetHole : public ::testing::TestWithParam<CoarseHoleCase> {};

TEST_P(CoarseFacetHole, EdgeNodesKeepTheirCircleInTheParameterPlane)
{
    const double scale = GetParam().scale;
    const double h = GetParam().h;
    const CoarseHoleFigures f = meshCoarseHolePlate(scale, h);
    ASSERT_EQ(f.code, 0);
    EXPECT_EQ(f.fatal, 0u);
    EXPECT_EQ(f.warnings, 0u);
    EXPECT_TRUE(f.allTriangles);
    // The plane's (u,v) is (x, y) here: every node, the hole's included.
    EXPECT_LT(f.worstUvGap, 1e-6);
    EXPECT_GT(f.nearestToCentre, 1.0 - 1e-6);  // no node inside the hole
    EXPECT_GT(f.smallestAngle, 15.0);
    // 16 less the hole, in equilateral triangles of side h; a face meshed
    // again at a smaller size makes far more.
    const double target = (16.0 - M_PI) / (std::sqrt(3.0) / 4.0 * h * h);
    const double ratio = static_cast<double>(f.triangles) / target;
    EXPECT_GT(ratio, 0.9);
    EXPECT_LT(ratio, 1.15) << f.triangles << " triangles";
}

// The disc's edge nodes stay off its facets: its mesh is sound, every
// node maps into space without a warning, and it covers the disc.
TEST_P(CoarseFacetHole, DiscBulgingOutOfItsFacetsMeshesSoundly)
{
    const double scale = GetParam().scale;
    const double h = GetParam().h;
    const CoarseHoleFigures f = meshCoarseHolePlate(scale, h, coarseFacetDisc);
    ASSERT_EQ(f.code, 0);
    EXPECT_EQ(f.fatal, 0u);
    EXPECT_EQ(f.warnings, 0u);
    EXPECT_TRUE(f.allTriangles);
    EXPECT_GT(f.smallestAngle, 10.0);
    // The parameter plane holds the facets' hexagon (0.83 of the disc).
    const double target = M_PI / (std::sqrt(3.0) / 4.0 * h * h);
    const double ratio = static_cast<double>(f.triangles) / target;
    EXPECT_GT(ratio, 0.75);
    EXPECT_LT(ratio, 1.15) << f.triangles << " triangles";
}

// The sag is 0.67 h at size 0.2 and 2.7 h at 0.05.
INSTANTIATE_TEST_SUITE_P(Scales, CoarseFacetHole,
                         ::testing::Values(CoarseHoleCase{1e-6, 0.2}, CoarseHoleCase{1.0, 0.2}, CoarseHoleCase{1e6, 0.2},
                                           CoarseHoleCase{1.0, 0.05}, CoarseHoleCase{1e6, 0.05}));

}  // namespace
