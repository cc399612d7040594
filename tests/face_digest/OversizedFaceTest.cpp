// A face whose size asks for more than 1e8 elements is
// refused before its edges are meshed, in any unit, and leaves no mesh; the
// global maximum element size counts as the face's size.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "ReferenceFlatRun.h"

namespace {

struct OversizedCase {
    double width;           // square plate width x width
    double faceSize;        // the face's element size
    double maxElementSize;  // global cap, 0 for none
    int shape;
    int expected;
};

class OversizedFace : public ::testing::TestWithParam<OversizedCase> {};

TEST_P(OversizedFace, RefusedUpFrontOrMeshed)
{
    const OversizedCase& c = GetParam();
    qorhost::ReferenceMeshOptions options;
    options.elementShape = c.shape;
    options.faceElementType = c.shape;
    options.mesherOption = 0;
    options.defaultFaceSize = c.faceSize;
    qorhost::FlatRun run(
        qorhost::ReferenceGeometry::planarPolygon({{0, 0}, {c.width, 0}, {c.width, c.width}, {0, c.width}}, 4),
        options);
    if (c.maxElementSize > 0.0) {
        const double cap = c.maxElementSize;
        run.host().meshOptions.on_queryUseMaxElementSize = [] { return 1; };
        run.host().meshOptions.on_queryMaxElementSize = [cap] { return cap; };
    }
    ASSERT_EQ(run.init(), 0);
    const auto start = std::chrono::steady_clock::now();
    const qorhost::FlatRunResult r = run.run(qorhost::FlatRun::Kind::Faces);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const int faceId = run.faceIds().front();
    const int faceNodes = qorQueryNumFaceNodes(faceId);
    const char* text = qorDecodeError(r.code);
    const std::string message = text != nullptr ? text : "";
    qorEnd();
    EXPECT_EQ(r.code, c.expected);
    if (c.expected == 5) {
        EXPECT_LT(seconds, 1.0);
        EXPECT_LE(faceNodes, 0);
        EXPECT_EQ(message, "Mesh size is too small");
    } else {
        EXPECT_GT(faceNodes, 0);
    }
}

const OversizedCase kOversizedCases[] = {
    {1e4, 0.5, 0.0, 3, 5},    // about 9e8 triangles
    {1e4, 0.5, 0.0, 4, 5},    // about 4e8 quadrilaterals
    {1e-2, 5e-7, 0.0, 3, 5},  // the same plate at scale 1e-6
    {1e10, 5e5, 0.0, 3, 5},   // and at scale 1e6
    {1e4, 1e3, 0.5, 3, 5},    // a coarse face size capped by the maximum element size
    {10.0, 0.5, 0.0, 3, 0},    // an ordinary plate is meshed
    {10.0, 0.5, 0.0, 4, 0},
};

INSTANTIATE_TEST_SUITE_P(Faces, OversizedFace, ::testing::ValuesIn(kOversizedCases));

}  // namespace
