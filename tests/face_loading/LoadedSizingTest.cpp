// What a loaded face hands to sizing: its triangle map from the facade, the
// face size control over it and the size map the planar meshers read.
#include <gtest/gtest.h>

#include <vector>

#include "FaceLoadingFixture.h"
#include "ITriMapSizeControl.h"
#include "PolyContainerEigen.h"
#include "SizeMap.h"
#include "SurfaceSizeControl.h"
#include "qorOptionCache.h"

using qorhost::ReferenceGeometry;

namespace {

class LoadedSizing : public FaceLoadingTest {
protected:
    void SetUp() override
    {
        FaceLoadingTest::SetUp();
        TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(&container);
        host.meshOptions.on_queryMinElementSizeRatio = [] { return 0.1; };
    }

    void option(int value)
    {
        host.meshOptions.on_querySizeControlOption = [value] { return value; };
        qorOptionCache::resetAll();
    }

    TYX::PolyContainer::EigenPolyContainerAccess container;
};

TEST_F(LoadedSizing, UnderOptionOneThePlateSizeMapAnswersTheFaceSizeInsideAndMinusOneOutside)
{
    option(1);
    AMeshSurface* face = faceOf(ReferenceGeometry::squarePlateWithSquareHole(), false);
    ASSERT_NE(face, nullptr);
    face->load();
    ASSERT_NE(face->getTriangleMap(), nullptr);
    double h = 0.0;
    face->queryElementSize(&h);
    ASSERT_GT(h, 0.0);
    SizeMap* sizes = face->getSizeMap();
    ASSERT_NE(sizes, nullptr);
    EXPECT_DOUBLE_EQ(sizes->get2DGrading(1.0, 1.0), h);
    EXPECT_DOUBLE_EQ(sizes->get2DGrading(20.0, 20.0), -1.0);
}

TEST_F(LoadedSizing, UnderCurvatureSizingTheLoadedCylinderSideCurvesWithRadiusOne)
{
    option(2);
    AMeshSurface* face = faceOf(ReferenceGeometry::cylinderSide());
    ASSERT_NE(face, nullptr);
    face->load();
    auto* map = dynamic_cast<ITriMapSizeControl*>(face->getTriangleMap());
    ASSERT_NE(map, nullptr) << "curvature sizing builds the size-control map";
    const int n = face->getTriangleMap()->GetNumNodes();
    ASSERT_GT(n, 0);
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(map->getMinRadiusOfCurvature(i, 0), 1.0, 0.05) << "node " << i;
    std::vector<double> sizes(static_cast<size_t>(n), 0.0);
    ASSERT_EQ(face->getSizeControl()->getSizes(n, sizes.data()), 0);
    // alpha 0.28 times radius 1, below the face size 1; the edges' own
    // curvature sizes agree along the boundary.
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(sizes[static_cast<size_t>(i)], 0.28, 1e-3) << "node " << i;
}

}  // namespace
