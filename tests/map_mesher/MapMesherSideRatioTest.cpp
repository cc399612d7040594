// The opposite-side length test run after a face's sides are built: fillet
// rails and long/short sides, the shape test of plain faces, cylinders and
// shaped blocks, and the map mesher's own side-ratio test.
#include <gtest/gtest.h>

#include <array>

#include "FaceAdapter.h"
#include "MeshFaceAdapter.h"
#include "SuperMeshEdgeAdapter.h"
#include "qorRunState.h"
#include "qorSurfaceFreeMapMesher.h"
#include "qorSurfaceMapMesher.h"

namespace {

// Checks when the free-map and map meshers accept a face from its side lengths, and how they
// adjust the counts on its sides. The side-ratio tests copy a table row into a RatioFace, whose
// sides and geometry answer the mesher's queries, and compare the code from checkFilletRatios: 0
// accepts, 1 rejects, 19 is a null face. The later tests pass plain arrays and numbers to static
// functions and need no face. Rows of lengths run at three scales, because a verdict must not
// depend on the model's units. The free-map parameter block is shared run state, so the tests that
// depend on it reset it first.
class RatioSide : public qorhost::SuperMeshEdgeAdapter {
public:
    explicit RatioSide(double sideLength) : length(sideLength) {}
    int queryId() const override { return 1; }
    double queryLength() override { return length; }
    double length;
};

class RatioGeometry : public qorhost::FaceAdapter {
public:
    int isCylindrical() override { return cylinder ? 1 : 0; }
    bool isFillet() override { return fillet; }
    bool fillet = false, cylinder = false;
};

// The sides live inside the face and getMapSides hands out their addresses, so the face must stay
// in place while a mesher uses them. Sides are told apart by address, not by id, since they all
// answer id 1.
class RatioFace : public qorhost::MeshFaceAdapter {
public:
    int queryId() const override { return 11; }
    int queryAppId() const override { return 11; }
    IFace* queryGeomFace() override { return &geometry; }
    bool hasMapSides() override { return true; }
    int getMapSides(ISuperMeshEdge** out) override
    {
        for (size_t k = 0; k < 4; ++k)
            out[k] = &sides[k];
        return 4;
    }
    ISuperMeshEdge* getOppositeMapSide(ISuperMeshEdge* side) override
    {
        for (size_t k = 0; k < 4; ++k)
            if (side == &sides[k])
                return &sides[(k + 2) % 4];
        return nullptr;
    }
    int queryElementSize(double* value) override
    {
        *value = size;
        return 0;
    }
    bool isShapedBlock() override { return shaped; }
    bool isSweepTarget() override { return false; }
    RatioGeometry geometry;
    std::array<RatioSide, 4> sides{RatioSide(1.0), RatioSide(1.0), RatioSide(1.0), RatioSide(1.0)};
    double size = 1.0;
    bool shaped = false;
};

struct RatioCase {
    const char* name;
    // In side order, so entries 0 and 2 are one opposite pair and entries 1 and 3 the other.
    std::array<double, 4> lengths;
    double size;
    bool fillet, cylinder, shaped;
    int expected;
};

void setSides(RatioFace& face, const RatioCase& c, double scale)
{
    for (size_t k = 0; k < 4; ++k)
        face.sides[k].length = c.lengths[k] * scale;
    // The element size scales with the lengths because the plain-face limit on long sides counts
    // elements: 14.9 against 10.0 at size 1.0 stays 4.9 elements apart at each scale.
    face.size = c.size * scale;
    face.geometry.fillet = c.fillet;
    face.geometry.cylinder = c.cylinder;
    face.shaped = c.shaped;
}

TEST(MapMesherSideRatios, FilletsPlainFacesCylindersAndShapedBlocks)
{
    qorRunState::resetFreeMapParameterBlock();
    // Most limits have a row on either side. Fillet sides 1 and 3 pass at 8.0 against 1.0 and fail
    // at 9.0. A face that is both fillet and cylinder is judged as a cylinder, so 11 against 1
    // fails, and a shaped block is judged as one even when it is a fillet.
    const RatioCase cases[] = {
        {"fillet rails exactly 8 apart", {1.0, 8.0, 1.0, 1.0}, 0.1, true, false, false, 0},
        {"fillet rails 9 apart", {1.0, 9.0, 1.0, 1.0}, 0.1, true, false, false, 1},
        {"fillet: long sides within the aspect limit", {1.0, 60.0, 6.0, 60.0}, 0.1, true, false, false, 0},
        {"fillet: long sides beyond the aspect limit", {1.0, 60.0, 9.0, 60.0}, 0.1, true, false, false, 1},
        {"plain: long sides within five elements", {10.0, 10.0, 10.0, 14.9}, 1.0, false, false, false, 0},
        {"plain: long sides six elements apart", {10.0, 10.0, 10.0, 16.0}, 1.0, false, false, false, 1},
        {"plain: short sides ratio 1.4", {1.0, 10.0, 1.4, 10.0}, 1.0, false, false, false, 0},
        {"plain: short sides ratio 1.6", {1.0, 10.0, 1.6, 10.0}, 1.0, false, false, false, 1},
        {"cylinder: long sides within fifty elements", {10.0, 10.0, 40.0, 10.0}, 1.0, false, true, false, 0},
        {"cylinder: short sides ratio 9", {1.0, 10.0, 9.0, 10.0}, 1.0, false, true, false, 0},
        {"cylinder: short sides ratio 11", {1.0, 10.0, 11.0, 10.0}, 1.0, false, true, false, 1},
        {"fillet cylinder takes the shape test", {1.0, 10.0, 11.0, 10.0}, 1.0, true, true, false, 1},
        {"shaped block ratio 5", {1.0, 10.0, 5.0, 10.0}, 0.01, false, false, true, 0},
        {"shaped block ratio 5.5", {1.0, 10.0, 5.5, 10.0}, 0.01, false, false, true, 1},
        {"shaped fillet block takes the shaped test", {1.0, 9.0, 1.0, 1.0}, 0.1, true, false, true, 1},
        {"a side of no length", {1.0, 0.0, 1.0, 1.0}, 0.1, false, false, false, 1},
    };
    qorSurfaceFreeMapMesher* mesher = qorSurfaceFreeMapMesher::getInstance();
    ASSERT_NE(mesher, nullptr);
    for (double scale : {1e-6, 1.0, 1e6}) {
        for (const RatioCase& c : cases) {
            RatioFace face;
            setSides(face, c, scale);
            EXPECT_EQ(mesher->checkFilletRatios(&face), c.expected) << c.name << " at scale " << scale;
        }
    }
    EXPECT_EQ(mesher->checkFilletRatios(nullptr), 19);
}

TEST(MapMesherSideRatios, TheMapMesherRejectsARailThirtyOneTimesItsOpposite)
{
    qorRunState::resetFreeMapParameterBlock();
    // The block is read first and written back with just d1 changed, so its other entries keep
    // their values from the reset. With 30 as the limit, 31 against 1 is rejected and 29 against 1
    // passes.
    qorFreeMapParameterBlock block;
    qorRunState::getFreeMapParameterBlock(block);
    block.zEntry2.d1 = 30.0;
    qorRunState::setFreeMapParameterBlock(block);
    qorSurfaceMapMesher* mesher = qorSurfaceMapMesher::getInstance();
    ASSERT_NE(mesher, nullptr);
    const RatioCase cases[] = {
        {"rail 1 opposite 31", {1.0, 2.0, 31.0, 2.0}, 1.0, false, false, false, 1},
        {"rail 1 opposite 29", {1.0, 2.0, 29.0, 2.0}, 1.0, false, false, false, 0},
        {"second pair 1 opposite 31", {2.0, 1.0, 2.0, 31.0}, 1.0, true, false, false, 1},
    };
    for (double scale : {1e-6, 1.0, 1e6}) {
        for (const RatioCase& c : cases) {
            RatioFace face;
            setSides(face, c, scale);
            EXPECT_EQ(mesher->checkFilletRatios(&face), c.expected) << c.name << " at scale " << scale;
        }
    }
    EXPECT_EQ(mesher->checkFilletRatios(nullptr), 19);
    // The block outlives this test, so the 30 must not stay for tests that run later.
    qorRunState::resetFreeMapParameterBlock();
}

}  // namespace

namespace {

// Element length is side length over count. In the spread 20 row the lengths are 1, 0.0625, 1 and
// 0.05, so longest over shortest is 20, above the limit of 8, and sides 0 and 2 go from one
// interval to two. They move together, which keeps opposite counts equal, and by a single step,
// although 0.5 / 0.05 = 10 is still above 8.
TEST(MapMesherFilletSizeLimits, TheLongestElementsStayWithinTheLimitOfTheShortest)
{
    using FM = qorSurfaceFreeMapMesher;
    struct Case {
        const char* name;
        std::array<double, 4> lengths;
        std::array<int, 4> counts, maxCounts;
        std::array<bool, 4> shared;
        double limit;
        bool abstraction;
        int expected;
        // The call changes the counts in place; these are the counts expected afterwards, also
        // when the face is rejected.
        std::array<int, 4> after;
    };
    const int any = 1000;
    // A raise is dropped when a long side is already at its largest count or when both long sides
    // are shared. Abstraction lowers the limit from 8 to 7, so a spread of 7.5 gets a raise.
    const Case cases[] = {
        {"spread exactly 8: kept", {8.0, 1.0, 8.0, 1.0}, {1, 1, 1, 1}, {any, any, any, any}, {}, 8.0, false, 1,
         {1, 1, 1, 1}},
        {"spread 20: the long pair takes one more", {1.0, 1.0, 1.0, 0.8}, {1, 16, 1, 16}, {any, any, any, any}, {},
         8.0, false, 1, {2, 16, 2, 16}},
        {"within the largest counts", {1.0, 1.0, 1.0, 0.8}, {1, 16, 1, 16}, {1, any, any, any}, {}, 8.0, false, 1,
         {1, 16, 1, 16}},
        {"both long sides shared: kept", {1.0, 1.0, 1.0, 0.8}, {1, 16, 1, 16}, {any, any, any, any},
         {true, false, true, false}, 8.0, false, 1, {1, 16, 1, 16}},
        {"one long side shared: raised", {1.0, 1.0, 1.0, 0.8}, {1, 16, 1, 16}, {any, any, any, any},
         {true, false, false, false}, 8.0, false, 1, {2, 16, 2, 16}},
        {"feature abstraction: limit 7", {7.5, 1.0, 7.5, 1.0}, {1, 1, 1, 1}, {any, any, any, any}, {}, 8.0, true, 1,
         {2, 1, 2, 1}},
        {"limit 10: spread 9 rejects", {9.0, 1.0, 9.0, 1.0}, {1, 1, 1, 1}, {any, any, any, any}, {}, 10.0, false, 0,
         {1, 1, 1, 1}},
        {"limit below 5: kept", {20.0, 1.0, 20.0, 1.0}, {1, 1, 1, 1}, {any, any, any, any}, {}, 4.0, false, 1,
         {1, 1, 1, 1}},
        {"no counts: kept", {20.0, 1.0, 20.0, 1.0}, {0, 0, 0, 0}, {any, any, any, any}, {}, 8.0, false, 1,
         {0, 0, 0, 0}},
    };
    for (double scale : {1e-6, 1.0, 1e6}) {
        for (const Case& c : cases) {
            double lengths[4];
            int counts[4], maxCounts[4];
            bool shared[4];
            for (size_t k = 0; k < 4; ++k) {
                lengths[k] = c.lengths[k] * scale;
                counts[k] = c.counts[k];
                maxCounts[k] = c.maxCounts[k];
                shared[k] = c.shared[k];
            }
            EXPECT_EQ(FM::applyFilletSizeLimits(lengths, counts, maxCounts, shared, c.limit, c.abstraction, 7),
                      c.expected)
                << c.name << " at scale " << scale;
            for (size_t k = 0; k < 4; ++k)
                EXPECT_EQ(counts[k], c.after[k]) << c.name << " side " << k << " at scale " << scale;
        }
    }
}

}  // namespace

namespace {

// The larger of the two counts wins, kept between 1 and 1000000 and rounded up to even for
// quad-only: 11 with 4 gives 12, and 13 with 13 gives 14.
TEST(MapMesherTriangularSides, TheMiddleSideTakesTheQuarterCount)
{
    using FM = qorSurfaceFreeMapMesher;
    struct Case {
        int count, quarter;
        bool quadOnly;
        int expected;
    };
    const Case cases[] = {
        {11, 14, false, 14}, {11, 4, false, 11}, {11, 4, true, 12}, {0, 0, false, 1},
        {13, 13, true, 14},  {5, -3, false, 5},  {1, 2000000000, false, 1000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FM::triangularSideCount(c.count, c.quarter, c.quadOnly), c.expected)
            << c.count << " " << c.quarter << " " << c.quadOnly;
}

}  // namespace
