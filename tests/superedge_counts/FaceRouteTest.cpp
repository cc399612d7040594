// The face tests that route the interval assignment of mapped sides:
// explicit counts and sizes, feature abstraction (plain, fillet and
// cylindrical faces, by meshing mode), the patch-remesh record, the minimum
// element size and virtual faces not listed on their base.
#include "CGeomFactory.h"
#include "CUtilMeshFace.h"
#include "IFace.h"
#include "SuperEdgeCountsFixture.h"

using namespace counts_test;

namespace {

// SideFace over a real geometry face, so that the cylinder mark can be set.
struct GeometryFace : SideFace {
    IFace* queryGeomFace() override { return geometry; }
    IFace* geometry = nullptr;
};

class FaceRouteTest : public SuperEdgeCountsTest {
protected:
    void SetUp() override
    {
        SuperEdgeCountsTest::SetUp();
        use(qorhost::ReferenceGeometry::unitSquare());
        face.geometry = CGeomFactory::getInstance()->createSurface(model.faces()[0].id);
        ASSERT_NE(face.geometry, nullptr);
        face.geometry->setCylindrical(0);
    }
    void cylinder(bool on) { face.geometry->setCylindrical(on ? 1 : 0); }

    GeometryFace face;
};

}  // namespace

TEST_F(FaceRouteTest, ExplicitCountOrSize)
{
    struct Case {
        bool cylindrical;
        int count;
        double size;
        int surfaceCount;
        double surfaceSize;
        bool expected;
    };
    const Case cases[] = {
        {false, 1, 0.0, 0, 0.0, true},
        {false, 0, 0.5, 0, 0.0, true},
        {false, 0, 0.0, 0, 0.0, false},
        {false, 0, 0.0, 3, 0.2, false},  // surface values count on cylinders only
        {true, 0, 0.0, 3, 0.0, true},
        {true, 0, 0.0, 0, 0.2, true},
        {true, 0, 0.0, 0, 0.0, false},
    };
    for (const Case& c : cases) {
        cylinder(c.cylindrical);
        face.explicitCount = c.count;
        face.explicitSize = c.size;
        face.surfaceCount = c.surfaceCount;
        face.surfaceSize = c.surfaceSize;
        EXPECT_EQ(CUtilMeshFace::hasExplicitCountOrSize(&face), c.expected)
            << c.cylindrical << " " << c.count << " " << c.size << " " << c.surfaceCount << " " << c.surfaceSize;
    }
}

TEST_F(FaceRouteTest, FeatureAbstractionByFaceAndMode)
{
    struct Case {
        bool cylindrical, fillet;
        int surfaceCount;
        int mode, option;
        int plain, withCounts;
    };
    const Case cases[] = {
        {false, false, 0, 0, 0, 1, 1},  // a plain face always
        {false, true, 0, 4, 0, 1, 1},   // a fillet: tetrahedral meshing allows it
        {false, true, 8, 0, 0, 0, 0},   // other modes do not
        {false, true, 8, 3, 0, 0, 0},   // surface meshing: by the option
        {false, true, 8, 3, 1, 1, 1},
        {false, true, 3, 0, 0, 0, 1},   // a quarter of 3 is no element per side
        {true, false, 0, 0, 0, 1, 1},   // a cylinder without surface count or size
        {true, false, 3, 0, 0, 0, 0},
        {true, false, 3, 3, 1, 1, 1},
    };
    for (const Case& c : cases) {
        cylinder(c.cylindrical);
        face.fillet = c.fillet;
        face.surfaceCount = c.surfaceCount;
        setMeshingMode(c.mode);
        host.meshOptions.on_queryFeatureAbstraction = [&c] { return c.option; };
        EXPECT_EQ(CUtilMeshFace::allowsFeatureAbstraction(&face), c.plain)
            << c.cylindrical << c.fillet << " " << c.surfaceCount << " " << c.mode << " " << c.option;
        EXPECT_EQ(CUtilMeshFace::allowsFeatureAbstractionWithCounts(&face), c.withCounts)
            << c.cylindrical << c.fillet << " " << c.surfaceCount << " " << c.mode << " " << c.option;
    }
}

// A face of host kind 1 with its own explicit count takes the count branch
// of the test with counts, as a cylinder does.
TEST_F(FaceRouteTest, FaceCountControlsTakeTheCountBranch)
{
    setMeshingMode(0);
    face.surfaceCount = 3;
    EXPECT_EQ(CUtilMeshFace::allowsFeatureAbstractionWithCounts(&face), 1);
    EXPECT_EQ(face.surfaceCountCalls, 0);  // a plain face is not asked
    face.shapeCode = 1;
    face.explicitCount = 12;
    EXPECT_EQ(CUtilMeshFace::allowsFeatureAbstractionWithCounts(&face), 0);
    face.surfaceCount = 0;
    EXPECT_EQ(CUtilMeshFace::allowsFeatureAbstractionWithCounts(&face), 1);
    face.shapeCode = 2;
    face.surfaceCount = 3;
    EXPECT_EQ(CUtilMeshFace::allowsFeatureAbstractionWithCounts(&face), 1);
}

TEST_F(FaceRouteTest, PatchRemeshRecordAndMinimumSize)
{
    ControlLoop none(0), kind3(3), kind4(4);
    EXPECT_FALSE(CUtilMeshFace::hasKind4EdgeRecord(&face));
    face.loops = {&none, &kind4};
    EXPECT_TRUE(CUtilMeshFace::hasKind4EdgeRecord(&face));
    face.loops = {&kind3, &kind4};  // the first loop with a kind decides
    EXPECT_FALSE(CUtilMeshFace::hasKind4EdgeRecord(&face));

    face.elementSize = 2.0;
    host.meshOptions.on_queryMinElementSizeRatio = [] { return 0.25; };
    EXPECT_DOUBLE_EQ(CUtilMeshFace::getMinElementSize(&face), 0.5);
}

TEST_F(FaceRouteTest, UnlistedVirtualFaces)
{
    SideFace base(1), other(2), child(3), listed(4), plain(5);
    child.virtualFace = true;
    child.base = &base;
    listed.virtualFace = true;
    listed.base = &base;
    plain.base = &base;  // not virtual
    other.virtualFace = true;  // its base is itself
    EXPECT_TRUE(CUtilMeshFace::isUnlistedVirtualFaceOf(&base, &child));  // base lists none
    base.virtualFaces = {&listed};
    EXPECT_TRUE(CUtilMeshFace::isUnlistedVirtualFaceOf(&base, &child));
    EXPECT_FALSE(CUtilMeshFace::isUnlistedVirtualFaceOf(&base, &listed));
    EXPECT_FALSE(CUtilMeshFace::isUnlistedVirtualFaceOf(&base, &plain));
    EXPECT_FALSE(CUtilMeshFace::isUnlistedVirtualFaceOf(&base, &other));
    EXPECT_FALSE(CUtilMeshFace::isUnlistedVirtualFaceOf(&base, nullptr));
}
