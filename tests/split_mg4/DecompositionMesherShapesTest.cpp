// The decomposition mesher on shapes no reference plate has: stars with
// sharp and blunt spikes, a polygonal circle and a graded star, as
// quadrilaterals and as triangles, small and large: every mesh conforms,
// fills the region and puts about one element size into each element.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "DecompositionMesher.h"
#include "SplitRegionArrays.h"

using namespace qorhost;

namespace {

class DecompositionShapesTest : public SplitRegionTestBase {};

// A star of `spikes` tips on radius rOut and notches on rIn, its sides cut
// at spacing h; the whole shape scaled.
SplitRegion star(int spikes, double rIn, double rOut, double h, double scale)
{
    std::vector<std::pair<double, double>> corners;
    for (int k = 0; k < 2 * spikes; ++k) {
        const double angle = M_PI * k / spikes;
        const double r = (k % 2 == 0 ? rOut : rIn) * scale;
        corners.emplace_back(r * std::cos(angle), r * std::sin(angle));
    }
    return subdividedPolygon(corners, h * scale, h * scale);
}

}  // namespace

TEST_F(DecompositionShapesTest, StarsAndCirclesMeshWithTheSizeAsked)
{
    struct Case {
        const char* name;
        int spikes;
        double rIn, rOut, h, scale;
        int shape;
        bool graded;
    };
    const Case cases[] = {
        {"five spikes, quadrilaterals", 5, 2, 5, 0.5, 1, 4, false},
        {"five spikes, triangles", 5, 2, 5, 0.5, 1, 3, false},
        {"seven spikes, quadrilaterals, small", 7, 3, 6, 0.4, 1e-4, 4, false},
        {"seven spikes, triangles, large", 7, 3, 6, 0.4, 1e4, 3, false},
        {"three sharp spikes, quadrilaterals", 3, 1, 6, 0.3, 1, 4, false},
        {"circle, quadrilaterals", 40, 5, 5.01, 0.5, 1, 4, false},
        {"circle, triangles", 40, 5, 5.01, 0.5, 1, 3, false},
        {"twelve spikes graded, quadrilaterals", 12, 4, 5, 0.25, 1, 4, true},
        {"twelve spikes graded, triangles", 12, 4, 5, 0.25, 1, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ctx.clearMesh();
        SplitRegion r = star(c.spikes, c.rIn, c.rOut, c.h, c.scale);
        if (c.graded)
            for (int k = 1; k <= r.n; ++k)
                r.size[k] = c.h * c.scale * (0.5 + std::fabs(r.u[k]) / (5.0 * c.scale));
        const SplitRegion boundary = r;
        loadRegion(r, c.shape, 0, c.h * c.scale);
        int error = -1;
        EXPECT_EQ(qor_mg4(&ctx, &r.n, r.u.data(), r.v.data(), r.size.data(), r.segLength.data(), r.cosAngle.data(),
                          r.sinAngle.data(), r.nodeId.data(), &error),
                  0);
        ASSERT_EQ(error, 0);
        const SplitMeshAudit audit = expectSplitMeshFills(ctx, boundary, c.shape == 4);
        if (c.shape == 3)
            EXPECT_EQ(audit.quads, 0);
        // Element density against the size asked (the graded stars by their
        // mean boundary size): within a factor of 2 of one element per h^2
        // (quadrilaterals) or per sqrt(3)/4 h^2 (triangles).
        double mean = 0.0;
        for (int k = 1; k <= boundary.n; ++k)
            mean += boundary.size[k];
        mean /= boundary.n;
        const double ideal = (c.shape == 4 ? 1.0 : std::sqrt(3.0) / 4.0) * mean * mean;
        const double perElement = audit.areaSum / (audit.triangles + audit.quads);
        EXPECT_GT(perElement, 0.5 * ideal) << audit.describe();
        EXPECT_LT(perElement, 2.0 * ideal) << audit.describe();
        EXPECT_GT(audit.minLengthRatio, 0.2) << audit.describe();
        EXPECT_LT(audit.maxLengthRatio, 3.0) << audit.describe();
    }
}
