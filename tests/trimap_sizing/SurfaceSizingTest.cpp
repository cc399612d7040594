// Face sizing: the face's size control over its triangle map and the size
// map the planar meshers read.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../host/MeshGeometryTestBase.h"
#include "SizeMap.h"
#include "SizingFixtures.h"
#include "SurfaceSizeControl.h"
#include "qorOptionCache.h"

using namespace sizingtest;

namespace {

class SurfaceSizing : public ReferenceHostTestBase {
protected:
    void SetUp() override
    {
        ReferenceHostTestBase::SetUp();
        host.meshOptions.on_queryMinElementSizeRatio = [this] { return ratio; };
    }

    // The face over a 3 x 3 grid map, loaded and current.
    void useGrid(double uvScale = 1.0)
    {
        map.reset(makeMap(grid(3, 3, uvScale)));
        face.map = face.loadedMap = map.get();
        face.numNodes = 9;
    }

    double ratio = 0.1;
    std::unique_ptr<OpenSizeMap> map;
    StandInFace face;
};

TEST_F(SurfaceSizing, ConstantOptionsGiveEveryNodeTheFaceSize)
{
    useGrid();
    face.faceSize = 2.5;
    face.numNodes = 12;  // the face's own node count, edges' nodes included
    SurfaceSizeControl control(&face);
    for (int option : {-1, 0, 1}) {
        qorOptionCache::overrideSizeControlOption(option);
        EXPECT_EQ(control.queryNumPoints(), option == 0 ? 12 : 9) << option;
        std::vector<double> sizes(9, 0.0);
        EXPECT_EQ(control.getSizes(9, sizes.data()), 0);
        EXPECT_EQ(sizes, std::vector<double>(9, 2.5)) << option;
    }
    qorOptionCache::overrideSizeControlOption(1);
    EXPECT_DOUBLE_EQ(control.queryMidSize(), 2.5);
    qorOptionCache::overrideSizeControlOption(5);
    std::vector<double> sizes(9, 0.0);
    EXPECT_EQ(control.getSizes(9, sizes.data()), 1) << "no sizing for an unknown option";
    EXPECT_EQ(control.queryMidSize(), -1.0);
}

TEST_F(SurfaceSizing, CurvatureSizesLieBetweenTheMinimumAndTheFaceSize)
{
    useGrid();
    face.faceSize = 2.0;
    qorOptionCache::overrideSizeControlOption(2);
    const double alpha = qorOptionCache::getCircleDeviationAlpha();
    ASSERT_GT(alpha, 0.0);
    // Flat, a radius giving alpha R between the bounds, and a tiny radius.
    const double R = 1.0 / alpha;
    map->setRadii({1e30, R, 1e-6, 1e30, 1e30, 1e30, 1e30, 1e30, 1e30});
    SurfaceSizeControl control(&face);
    std::vector<double> sizes(9, 0.0);
    EXPECT_EQ(control.getSizes(9, sizes.data()), 0);
    EXPECT_DOUBLE_EQ(sizes[0], 2.0);
    EXPECT_DOUBLE_EQ(sizes[1], 1.0);
    EXPECT_DOUBLE_EQ(sizes[2], 0.1 * 2.0);
    // Options below 3 then apply the edges' sizes to the load-time map.
    EXPECT_EQ(face.edgeQueries, 1);
    EXPECT_EQ(control.getSizes(8, sizes.data()), 1) << "count must be the map's node count";
}

TEST_F(SurfaceSizing, BoundarySizesApplyOnlyToTheLoadTimeMapWithASmallMinimumRatio)
{
    useGrid();
    SurfaceSizeControl control(&face);
    std::vector<double> sizes(9, 3.0);
    const double range = 0.9;
    struct Case {
        double ratio;
        bool loaded;
        int edgeQueries;
    } cases[] = {{0.1, true, 1}, {0.6, true, 0}, {0.5, true, 0}, {0.1, false, 0}};
    for (const Case& c : cases) {
        ratio = c.ratio;
        face.edgeQueries = 0;
        face.loadedMap = c.loaded ? map.get() : nullptr;
        EXPECT_EQ(control.applyBoundarySizes(&range, 9, sizes.data()), 0);
        EXPECT_EQ(face.edgeQueries, c.edgeQueries) << c.ratio << " " << c.loaded;
        EXPECT_EQ(sizes, std::vector<double>(9, 3.0));
    }
}

TEST_F(SurfaceSizing, CorrectedSizesTakeTheBoundaryGradingAndAreReadBack)
{
    // Option 3 on a map rebuilt from the mesh (not the load-time map): the
    // boundary nodes take the mean length of their boundary edges (1), the
    // interior node is graded down from the face size 4.
    useGrid();
    face.loadedMap = nullptr;
    face.faceSize = 4.0;
    qorOptionCache::overrideSizeControlOption(3);
    qorOptionCache::setBetaShockCorrectionThreshold(1.2);
    map->setRadii(std::vector<double>(9, 1e30));
    SurfaceSizeControl control(&face);
    std::vector<double> sizes(9, 0.0);
    EXPECT_EQ(control.getSizes(9, sizes.data()), 0);
    for (int node = 0; node < 9; ++node) {
        if (node != 4) {
            EXPECT_DOUBLE_EQ(sizes[static_cast<size_t>(node)], 1.0) << node;
        }
    }
    EXPECT_LT(sizes[4], 4.0);
    EXPECT_GT(sizes[4], 1.0);
    std::vector<double> field(9, 0.0);
    EXPECT_EQ(map->getSizeField(field.data()), 0);
    EXPECT_EQ(field, sizes);
}

TEST_F(SurfaceSizing, AFaceWithoutAMapHasNoSizes)
{
    face.faceSize = 1.0;
    qorOptionCache::overrideSizeControlOption(2);
    SurfaceSizeControl control(&face);
    const double range = 0.9;
    std::vector<double> sizes(3, 7.0);
    EXPECT_EQ(control.queryNumPoints(), 0);
    EXPECT_EQ(control.queryMidSize(), -1.0);
    EXPECT_EQ(control.applyBoundarySizes(&range, 3, sizes.data()), 1);
    EXPECT_EQ(control.applyBoundarySizesAndCorrect(&range, 3, sizes.data()), 1);
    EXPECT_EQ(control.getSizes(3, sizes.data()), 0);
    EXPECT_EQ(sizes, std::vector<double>(3, 7.0)) << "left as passed";
    // The range operations size nothing.
    const double whole[2] = {0.0, 1.0};
    EXPECT_EQ(control.queryNumPointsInRange(whole), 0);
    EXPECT_EQ(control.getSizesInRange(3, sizes.data(), whole), 0);
}

TEST_F(SurfaceSizing, SizeMapInterpolatesTheScaledNodeSizes)
{
    qorOptionCache::overrideSizeControlOption(1);
    struct Case {
        double uvScale, faceSize;
        double u, v;
        double expected;
    } cases[] = {
        {1.0, 1.0, 1.0, 1.0, 1.0},     // face size 1 inside the map
        {1.0, 1.0, 20.0, 20.0, -1.0},  // outside every triangle
        {2.0, 1.5, 1.0, 3.0, 3.0},     // parameter plane twice as large
    };
    for (const Case& c : cases) {
        useGrid(c.uvScale);
        face.faceSize = c.faceSize;
        SurfaceSizeControl control(&face);
        SizeMap sizeMap(map.get(), &control);
        EXPECT_DOUBLE_EQ(sizeMap.get2DGrading(c.u, c.v), c.expected) << c.u << " " << c.v;
        ISizeMap& planar = sizeMap;
        EXPECT_DOUBLE_EQ(planar.get2DGrading(c.u, c.v, 0.0, 9.0), c.expected);
    }
    // A target size raises small sizes to a twentieth of it.
    useGrid();
    face.faceSize = 0.01;
    map->SetTargetSize(1.0);
    SurfaceSizeControl control(&face);
    SizeMap floored(map.get(), &control);
    EXPECT_DOUBLE_EQ(floored.get2DGrading(1.0, 1.0), 0.05);

    SizeMap empty(nullptr, &control);
    EXPECT_EQ(empty.get2DGrading(1.0, 1.0), -1.0);
    empty.writeFieldData(0, "none", 2, 2);
}

}  // namespace
