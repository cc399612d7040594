// The host's size-control option 4 (smart sizing): every face of a request
// is sent back once to be meshed again with the sizes it sampled, and the
// request still meshes every face, several faces at a time included.
#include <gtest/gtest.h>

#include "ReferenceFlatRun.h"
#include "qor/qor.h"

namespace {

struct SmartSizeCase {
    const char* name;
    qorhost::ReferenceGeometry (*model)();
    int shape;
};

class SmartSizeControl : public ::testing::TestWithParam<SmartSizeCase> {
protected:
    void TearDown() override { qorEnd(); }
};

TEST_P(SmartSizeControl, EveryFaceIsMeshed)
{
    const SmartSizeCase& c = GetParam();
    qorhost::ReferenceMeshOptions options;
    options.elementShape = c.shape;
    options.faceElementType = c.shape;
    options.mesherOption = 0;
    options.defaultFaceSize = 1.0;
    qorhost::FlatRun run(c.model(), options);
    run.host().meshOptions.on_querySizeControlOption = [] { return 4; };
    ASSERT_EQ(run.init(), 0);
    std::vector<int>& faces = run.faceIds();
    ASSERT_EQ(qorMeshFaces(static_cast<int>(faces.size()), faces.data()), 0);
    for (int id : faces) {
        SCOPED_TRACE(id);
        EXPECT_GT(qorQueryNumFaceElements(id), 0);
    }
    EXPECT_TRUE(run.host().errorHandler.fatalErrors.empty());
}

using qorhost::ReferenceGeometry;

INSTANTIATE_TEST_SUITE_P(
    Models, SmartSizeControl,
    ::testing::Values(SmartSizeCase{"ThreePlatesTriangles", [] { return ReferenceGeometry::squarePlatesWithSquareHoles(3); }, 3},
                      SmartSizeCase{"ThreePlatesQuadrilaterals", [] { return ReferenceGeometry::squarePlatesWithSquareHoles(3); }, 4},
                      SmartSizeCase{"BoxFacesTriangles", &ReferenceGeometry::boxVolume, 3}),
    [](const ::testing::TestParamInfo<SmartSizeCase>& info) { return std::string(info.param.name); });

}  // namespace
