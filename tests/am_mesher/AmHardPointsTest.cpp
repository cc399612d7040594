// Hard points and hard tetrahedra of supports handled as clouds, inside the
// 2 x 3 x 4 build box of the reference geometry; segment clearance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "CMeshGeomFactory.h"
#include "CaeUtils_SegmentCloud.h"
#include "ReferenceGeometry.h"
#include "ReferenceHost.h"
#include "qor/qor.h"
#include "qorAmSupportMesher.h"

using TYX::CaeUtils::SegmentCloud;
using TYX::CaeUtils::Tesselation;

namespace {

class HardPointSupport : public qorhost::HostAmSupport {
public:
    double resolution = 0.25;
    double queryResolution() override { return resolution; }
};

// A flat square of side w centred at (cx, cy) at height z.
std::unique_ptr<Tesselation> hardPlate(double cx, double cy, double z, double w)
{
    const double a = w / 2;
    return std::make_unique<Tesselation>(
        std::vector<double>{cx - a, cy - a, z, cx + a, cy - a, z, cx + a, cy + a, z, cx - a, cy + a, z},
        std::vector<int>{0, 1, 2, 0, 2, 3});
}

class AmHardPoints : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_zModel = qorhost::ReferenceGeometry::boxVolume();
        if (scale != 1.0) {
            m_zModel = m_zModel.scaled(scale);
        }
        m_zModel.install(m_zHost);
        const int iVolume = m_zModel.volumes().front().id;
        m_zHost.am.on_queryBuildVolumeId = [iVolume] { return iVolume; };
        m_zServices = m_zHost.services();
        ASSERT_NE(CreateMeshDriver(&m_zServices), nullptr);
        ASSERT_NE(CMeshGeomFactory::getInstance()->getMeshVolume(iVolume, 0), nullptr);
        mesher = qorAmSupportMesher::getInstance();
        mesher->parametersForTesting().amSupport = &m_zHost.am;
        mesher->initWorkingState();
    }
    void TearDown() override
    {
        qorAmSupportMesher::deleteInstance();
        DestroyMeshDriver();
    }
    qorAmSupportRecord& addSupport(double resolution, std::unique_ptr<Tesselation> surface, double offset)
    {
        m_zSupports.push_back(std::make_unique<HardPointSupport>());
        m_zSupports.back()->resolution = resolution;
        auto& s = mesher->state().supports;
        s.push_back(std::make_unique<qorAmSupportRecord>(static_cast<uint32_t>(s.size()), *m_zSupports.back()));
        s.back()->tessellation = std::move(surface);
        s.back()->offset = offset;
        return *s.back();
    }

    double scale = 1.0;
    qorhost::ReferenceGeometry m_zModel;
    qorhost::ReferenceHost m_zHost;
    TYX::CaeQor::MeshGeomSupportServices m_zServices{};
    qorAmSupportMesher* mesher = nullptr;
    std::vector<std::unique_ptr<HardPointSupport>> m_zSupports;
    uint32_t count = 0;
    std::vector<double> coordinates, sizes;
    std::vector<int> tets, skin;
};

}  // namespace

// A plate in the box: its kept grid points lie near it and clear of the
// walls; complete cubes give six tetrahedra each, their outer faces two
// skin triangles each, every index naming a point.
TEST_F(AmHardPoints, CloudAroundAPlate)
{
    addSupport(0.25, hardPlate(1.0, 1.5, 2.0, 1.0), 0.3);
    mesher->createSupportHardPoints(count, coordinates, sizes, tets, skin);
    ASSERT_GT(count, 0u);
    EXPECT_EQ(coordinates.size(), 3u * count);
    EXPECT_EQ(sizes, std::vector<double>(count, 0.25));
    ASSERT_FALSE(tets.empty());
    EXPECT_EQ(tets.size() % 24, 0u);
    EXPECT_FALSE(skin.empty());
    EXPECT_EQ(skin.size() % 6, 0u);
    for (int i : tets) {
        EXPECT_LT(static_cast<uint32_t>(i), count);
    }
    for (int i : skin) {
        EXPECT_LT(static_cast<uint32_t>(i), count);
    }
    const Tesselation& zPlate = *mesher->state().supports[0]->tessellation;
    for (uint32_t i = 0; i < count; ++i) {
        const double* p = &coordinates[3 * i];
        EXPECT_TRUE(zPlate.IsWithinDistance(p, 1.9 * 0.3 + 1e-12));
        // At least d = 0.125 inside the walls.
        EXPECT_GT(std::min({p[0], 2 - p[0], p[1], 3 - p[1], p[2], 4 - p[2]}), 0.125);
    }
    // Each tetrahedron has the volume of a sixth of a grid cube.
    double dTotal = 0.0;
    for (std::size_t t = 0; t < tets.size(); t += 4) {
        const double* a = &coordinates[3 * static_cast<std::size_t>(tets[t])];
        double u[3][3];
        for (int k = 0; k < 3; ++k) {
            for (int c = 0; c < 3; ++c) {
                u[k][c] = coordinates[3 * static_cast<std::size_t>(tets[t + 1 + k]) + c] - a[c];
            }
        }
        const double v = u[0][0] * (u[1][1] * u[2][2] - u[1][2] * u[2][1]) -
                         u[0][1] * (u[1][0] * u[2][2] - u[1][2] * u[2][0]) +
                         u[0][2] * (u[1][0] * u[2][1] - u[1][1] * u[2][0]);
        EXPECT_GT(std::fabs(v), 0.0);
        dTotal += std::fabs(v) / 6.0;
    }
    // The skin closes around the split cubes.
    const Tesselation zSkin(coordinates, skin);
    EXPECT_NEAR(zSkin.ComputeVolume(), dTotal, 1e-9 * dTotal);
}

// Finer supports go first; a later support's indices are offset by the
// points before it; a spacing of 0 gives no points and the others go on.
TEST_F(AmHardPoints, OrderOffsetsAndZeroSpacing)
{
    addSupport(0.5, hardPlate(1.0, 0.8, 1.5, 0.6), 0.3);
    addSupport(0.25, hardPlate(1.0, 2.2, 2.5, 0.6), 0.3);
    addSupport(0.0, hardPlate(1.0, 1.5, 3.0, 0.6), 0.3);
    mesher->createSupportHardPoints(count, coordinates, sizes, tets, skin);
    ASSERT_GT(count, 0u);
    // Support 1 (finer) went first: the first points lie near its plate.
    const Tesselation& zFine = *mesher->state().supports[1]->tessellation;
    EXPECT_TRUE(zFine.IsWithinDistance(&coordinates[0], 0.6));
    EXPECT_DOUBLE_EQ(sizes.front(), 0.25);
    EXPECT_DOUBLE_EQ(sizes.back(), 0.5);
    const uint32_t uFine = static_cast<uint32_t>(std::count(sizes.begin(), sizes.end(), 0.25));
    bool bOffset = false;
    for (std::size_t t = 0; t < tets.size(); t += 4) {
        const bool bCoarse = sizes[static_cast<std::size_t>(tets[t])] == 0.5;
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(sizes[static_cast<std::size_t>(tets[t + k])] == 0.5, bCoarse);
            if (bCoarse) {
                EXPECT_GE(static_cast<uint32_t>(tets[t + k]), uFine);
                bOffset = true;
            }
        }
    }
    EXPECT_TRUE(bOffset);
}

// A support near the floor starts its grid at 0.8 h.
TEST_F(AmHardPoints, GridStartsAboveTheFloor)
{
    addSupport(0.25, hardPlate(1.0, 1.5, 0.05, 1.0), 0.3);
    mesher->createSupportHardPoints(count, coordinates, sizes, tets, skin);
    ASSERT_GT(count, 0u);
    double dLowest = 1e9;
    for (uint32_t i = 0; i < count; ++i) {
        dLowest = std::min(dLowest, coordinates[3 * i + 2]);
    }
    EXPECT_NEAR(dLowest, 0.8 * 0.25, 1e-12);
}

TEST(AmSegmentClearance, CloudsAndTessellations)
{
    const SegmentCloud zCloud({0, 0, 0, 1, 0, 0, 1, 1, 0}, {0, 1, 1, 2, 0, 7});
    EXPECT_EQ(zCloud.GetNumSegments(), 2);
    const double a[3] = {0.5, 0.5, 0.3}, b[3] = {0.5, 0.5, 1.0};
    EXPECT_TRUE(zCloud.IsSegmentWithinDistance(a, b, 0.6));
    EXPECT_FALSE(zCloud.IsSegmentWithinDistance(a, b, 0.5));
    const double nan[3] = {std::nan(""), 0, 0};
    EXPECT_FALSE(zCloud.IsSegmentWithinDistance(nan, b, 10));
    EXPECT_FALSE(SegmentCloud({}, {}).IsSegmentWithinDistance(a, b, 10));

    const Tesselation zSquare({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {0, 1, 2, 0, 2, 3});
    // Through the square: distance 0; beside it: its side is nearest.
    const double c[3] = {0.5, 0.5, -1}, e[3] = {0.5, 0.5, 1};
    EXPECT_TRUE(zSquare.IsSegmentWithinDistance(c, e, 0.0));
    const double f[3] = {2, -1, 0.5}, g[3] = {2, 2, 0.5};
    EXPECT_FALSE(zSquare.IsSegmentWithinDistance(f, g, 1.1));
    EXPECT_TRUE(zSquare.IsSegmentWithinDistance(f, g, 1.12));
    EXPECT_FALSE(zSquare.IsSegmentWithinDistance(f, g, -1));
}

// Equal resolutions (within 1e-12) go by index; the later support splits no
// cube whose cell holds a point of the earlier one.
TEST_F(AmHardPoints, LaterCloudLeavesCubesWithEarlierPointsUnsplit)
{
    addSupport(0.25 + 1e-13, hardPlate(0.9, 1.5, 2.0, 0.8), 0.3);
    addSupport(0.25, hardPlate(1.3, 1.5, 2.0, 0.8), 0.3);
    // Alone, support 0 keeps this many points.
    uint32_t uAlone = 0;
    {
        std::vector<double> c, sz;
        std::vector<int> t, sk;
        mesher->createHardMeshAsCloud(0, uAlone, c, sz, *std::make_unique<std::vector<int>>(),
                                      *std::make_unique<std::vector<std::unique_ptr<SegmentCloud>>>(), sk,
                                      *std::make_unique<std::vector<std::unique_ptr<Tesselation>>>(), t);
    }
    ASSERT_GT(uAlone, 0u);
    mesher->createSupportHardPoints(count, coordinates, sizes, tets, skin);
    ASSERT_GT(count, uAlone);
    // Support 0 went first: its points are the first ones.
    EXPECT_TRUE(mesher->state().supports[0]->tessellation->IsWithinDistance(&coordinates[0], 0.57 + 1e-12));
    const double t = 0.25 * 0.01;
    int iLater = 0;
    for (std::size_t k = 0; k < tets.size(); k += 4) {
        if (static_cast<uint32_t>(tets[k]) < uAlone) {
            continue;
        }
        ++iLater;
        double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
        for (int c = 0; c < 4; ++c) {
            EXPECT_GE(static_cast<uint32_t>(tets[k + c]), uAlone);
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], coordinates[3 * static_cast<std::size_t>(tets[k + c]) + a]);
                hi[a] = std::max(hi[a], coordinates[3 * static_cast<std::size_t>(tets[k + c]) + a]);
            }
        }
        for (uint32_t i = 0; i < uAlone; ++i) {
            const double* p = &coordinates[3 * i];
            const bool bIn = p[0] + t > lo[0] && p[0] - t < hi[0] && p[1] + t > lo[1] && p[1] - t < hi[1] &&
                             p[2] + t > lo[2] && p[2] - t < hi[2];
            EXPECT_FALSE(bIn) << "tet " << k / 4 << " point " << i;
        }
    }
    (void)iLater;
}

// The same plate at 1e-6 and 1e6: the same grid, the same counts.
class AmHardPointsScaled : public AmHardPoints, public ::testing::WithParamInterface<double> {
protected:
    AmHardPointsScaled() { scale = GetParam(); }
};

TEST_P(AmHardPointsScaled, CloudCountsDoNotDependOnTheUnit)
{
    const double k = scale;
    addSupport(0.25 * k, hardPlate(1.0 * k, 1.5 * k, 2.0 * k, 1.0 * k), 0.3 * k);
    m_zSupports.back()->resolution = 0.25 * k;
    mesher->createSupportHardPoints(count, coordinates, sizes, tets, skin);
    // Counts of the unit build (CloudAroundAPlate).
    uint32_t uPoints = 0;
    std::size_t uTets = 0, uSkin = 0;
    {
        qorAmSupportMesher::deleteInstance();
        DestroyMeshDriver();
        m_zSupports.clear();
        scale = 1.0;
        SetUp();
        addSupport(0.25, hardPlate(1.0, 1.5, 2.0, 1.0), 0.3);
        std::vector<double> c, sz;
        std::vector<int> t, sk;
        mesher->createSupportHardPoints(uPoints, c, sz, t, sk);
        uTets = t.size();
        uSkin = sk.size();
    }
    EXPECT_EQ(count, uPoints);
    EXPECT_EQ(tets.size(), uTets);
    EXPECT_EQ(skin.size(), uSkin);
    EXPECT_GT(count, 0u);
}

INSTANTIATE_TEST_SUITE_P(Scales, AmHardPointsScaled, ::testing::Values(1e-6, 1e6));
