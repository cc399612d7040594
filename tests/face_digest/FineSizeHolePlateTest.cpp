// The plate with twenty holes meshed in triangles on the host's default
// route at a size where split lines once grazed the holes' boundaries: the
// first mesh must pass the face's quality check, so the face is not meshed
// again at a smaller size (which made about 1.6 x the triangles the area
// asks for), and no triangle may be a sliver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "ReferenceFlatRun.h"

namespace {

double smallestTriangleAngle(const qorhost::FlatRunResult& r)
{
    std::unordered_map<int, const double*> at;
    for (std::size_t i = 0; i < r.nodeIds.size(); ++i)
        at[r.nodeIds[i]] = &r.xyz[3 * i];
    double smallest = 180.0;
    for (std::size_t e = 0; e + 2 < r.connectivity.size(); e += 3) {
        const double* p[3] = {at[r.connectivity[e]], at[r.connectivity[e + 1]], at[r.connectivity[e + 2]]};
        if (p[0] == nullptr || p[1] == nullptr || p[2] == nullptr)
            return -1.0;
        for (int k = 0; k < 3; ++k) {
            const double* a = p[k];
            const double* b = p[(k + 1) % 3];
            const double* c = p[(k + 2) % 3];
            const double x1 = b[0] - a[0], y1 = b[1] - a[1], x2 = c[0] - a[0], y2 = c[1] - a[1];
            const double angle = std::fabs(std::atan2(x1 * y2 - y1 * x2, x1 * x2 + y1 * y2)) * 180.0 / M_PI;
            smallest = std::min(smallest, angle);
        }
    }
    return smallest;
}

TEST(FineSizeHolePlate, TrianglesAtSize009PassTheirFirstQualityCheck)
{
    const double h = 0.09;
    qorhost::ReferenceMeshOptions options;
    options.elementShape = 3;
    options.faceElementType = 3;
    options.mesherOption = 0;
    options.optionFlags = 0;
    options.defaultFaceSize = h;
    qorhost::FlatRun run(qorhost::ReferenceGeometry::plateWithTwentyHoles(), options);
    ASSERT_EQ(run.init(), 0);
    const qorhost::FlatRunResult r = run.run(qorhost::FlatRun::Kind::Faces);
    qorEnd();
    ASSERT_EQ(r.code, 0);
    ASSERT_EQ(r.connectivity.size(), 3 * r.elementIds.size());
    // 25 x 20 less twenty holes of radius 1, in equilateral triangles of side h.
    const double area = 500.0 - 20.0 * M_PI;
    const double target = area / (std::sqrt(3.0) / 4.0 * h * h);
    const double ratio = static_cast<double>(r.elementIds.size()) / target;
    EXPECT_GT(ratio, 0.9);
    EXPECT_LT(ratio, 1.15) << r.elementIds.size() << " triangles: meshed again at a smaller size";
    EXPECT_GT(smallestTriangleAngle(r), 8.0);
}

}  // namespace
