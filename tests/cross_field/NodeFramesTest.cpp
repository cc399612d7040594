// Node frames of a face's triangulation: normals, reference directions in
// space and in the parameter plane, and their angle.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "qorSurfaceMesherAdaptor.h"

namespace {

using FrameUV = std::vector<std::array<double, 2>>;
using FrameXYZ = std::vector<std::array<double, 3>>;
using FrameTris = std::vector<std::array<int, 3>>;

struct FrameOut {
    FrameXYZ normals, ref3d;
    FrameUV ref2d;
    std::vector<double> angles;
};

bool frames(const FrameUV& uv, const FrameXYZ& xyz, const FrameTris& tris, FrameOut& out)
{
    return qorSurfaceMesherAdaptor::computeNodeFrames(uv, xyz, tris, out.normals, out.ref2d, out.ref3d,
                                                      out.angles);
}

// A flat square of n x n cells split into counter-clockwise triangles, in
// the plane z = 0 with (u, v) = (x, y) scaled by `scale`.
void flatSquare(int n, double scale, FrameUV& uv, FrameXYZ& xyz, FrameTris& tris)
{
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            uv.push_back({scale * i / n, scale * j / n});
            xyz.push_back({scale * i / n, scale * j / n, 0.0});
        }
    const auto at = [n](int i, int j) { return j * (n + 1) + i; };
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            tris.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
            tris.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
        }
}

}  // namespace

// Every node of a flat counter-clockwise square has the normal (0, 0, 1),
// a unit reference in the plane that agrees with its (u, v) reference, and
// that reference's angle, at every scale.
TEST(NodeFrames, AFlatCounterClockwiseSquareHasUpwardNormalsAndMatchingReferences)
{
    for (double scale : {1.0, 1e-6, 1e6}) {
        SCOPED_TRACE(scale);
        FrameUV uv;
        FrameXYZ xyz;
        FrameTris tris;
        flatSquare(4, scale, uv, xyz, tris);
        FrameOut out;
        ASSERT_TRUE(frames(uv, xyz, tris, out));
        ASSERT_EQ(out.normals.size(), xyz.size());
        for (size_t k = 0; k < xyz.size(); ++k) {
            EXPECT_NEAR(out.normals[k][0], 0.0, 1e-12);
            EXPECT_NEAR(out.normals[k][1], 0.0, 1e-12);
            EXPECT_NEAR(out.normals[k][2], 1.0, 1e-12);
            EXPECT_NEAR(std::hypot(out.ref3d[k][0], out.ref3d[k][1]), 1.0, 1e-12);
            EXPECT_NEAR(out.ref3d[k][2], 0.0, 1e-12);
            EXPECT_NEAR(out.ref3d[k][0], out.ref2d[k][0], 1e-12);
            EXPECT_NEAR(out.ref3d[k][1], out.ref2d[k][1], 1e-12);
            double expected = std::atan2(out.ref2d[k][1], out.ref2d[k][0]);
            if (expected < 0.0)
                expected += 2.0 * M_PI;
            EXPECT_NEAR(out.angles[k], expected, 1e-12);
            EXPECT_GE(out.angles[k], 0.0);
            EXPECT_LT(out.angles[k], 2.0 * M_PI);
        }
    }
}

// The reference comes from a node's first triangle: with a zero-length side
// there the node keeps zero references and angle, though its later
// triangles still give it a normal.  Nodes in no triangle keep zeros too.
TEST(NodeFrames, ANodeWhoseFirstTriangleIsDegenerateKeepsZeroReferences)
{
    // Node 0 and node 1 coincide; triangle 0 (0, 1, 2) is first for node 0.
    const FrameUV uv = {{0, 0}, {0, 0}, {1, 0}, {0, 1}, {5, 5}};
    const FrameXYZ xyz = {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 0}};
    const FrameTris tris = {{0, 1, 2}, {0, 2, 3}};
    FrameOut out;
    ASSERT_TRUE(frames(uv, xyz, tris, out));
    ASSERT_EQ(out.ref3d.size(), 5u);
    for (int m = 0; m < 3; ++m)
        EXPECT_EQ(out.ref3d[0][static_cast<size_t>(m)], 0.0);
    EXPECT_EQ(out.ref2d[0][0], 0.0);
    EXPECT_EQ(out.ref2d[0][1], 0.0);
    EXPECT_EQ(out.angles[0], 0.0);
    EXPECT_NEAR(out.normals[0][2], 1.0, 1e-12);
    // Node 2's first triangle is the degenerate one too; node 3 is fine.
    EXPECT_NEAR(out.ref3d[3][1], -1.0, 1e-12);
    for (int m = 0; m < 3; ++m) {
        EXPECT_EQ(out.normals[4][static_cast<size_t>(m)], 0.0);
        EXPECT_EQ(out.ref3d[4][static_cast<size_t>(m)], 0.0);
    }
}

// A bent strip: the normals of the fold average the two planes and the
// references are tangent to them.
TEST(NodeFrames, ReferencesAreMadeTangentToTheNormal)
{
    const FrameUV uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}, {2, 1}};
    // The second square turns up about x = 1 by 90 degrees.
    const FrameXYZ xyz = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 0, 1}, {1, 1, 1}};
    const FrameTris tris = {{0, 1, 2}, {0, 2, 3}, {1, 4, 5}, {1, 5, 2}};
    FrameOut out;
    ASSERT_TRUE(frames(uv, xyz, tris, out));
    for (size_t k = 0; k < xyz.size(); ++k) {
        const auto& n = out.normals[k];
        const auto& r = out.ref3d[k];
        EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0, 1e-12) << k;
        EXPECT_NEAR(n[0] * r[0] + n[1] * r[1] + n[2] * r[2], 0.0, 1e-12) << k;
        EXPECT_NEAR(r[0] * r[0] + r[1] * r[1] + r[2] * r[2], 1.0, 1e-12) << k;
    }
    // On the fold the normal lies halfway between +z and -x.
    EXPECT_NEAR(out.normals[1][0], -std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(out.normals[1][2], std::sqrt(0.5), 1e-12);
}

// A triangle that names a node the lists do not hold is refused.
TEST(NodeFrames, ATriangleOverAMissingNodeIsRefused)
{
    const FrameUV uv = {{0, 0}, {1, 0}, {0, 1}};
    const FrameXYZ xyz = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    FrameOut out;
    for (const FrameTris& tris : {FrameTris{{0, 1, 3}}, FrameTris{{0, -1, 2}}})
        EXPECT_FALSE(frames(uv, xyz, tris, out));
    EXPECT_TRUE(frames(uv, xyz, {}, out));
    EXPECT_EQ(out.normals.size(), 3u);
}
