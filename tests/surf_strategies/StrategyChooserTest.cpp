// The strategy chooser's rules by surface class, background map and host
// code, its refusals, and the rating that fills in a map's coordinates.
#include <gtest/gtest.h>

#include <memory>

#include "FlatteningStrategy.h"
#include "MaxAreaPlaneStrategy.h"
#include "ParamSpaceStrategy.h"
#include "SpaceStrategyFixture.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qor_error.h"
#include "SpaceStrategyAdapter.h"

namespace surfstrategies {
namespace {

using qorhost::ReferenceGeometry;

enum class Chosen { None, Param, MaxArea, Flattening };

Chosen kindOf(ISpaceStrategy* strategy)
{
    if (strategy == nullptr)
        return Chosen::None;
    if (dynamic_cast<ParamSpaceStrategy*>(strategy))
        return Chosen::Param;
    if (dynamic_cast<MaxAreaPlaneStrategy*>(strategy))
        return Chosen::MaxArea;
    if (dynamic_cast<FlatteningStrategy*>(strategy))
        return Chosen::Flattening;
    ADD_FAILURE() << "unexpected strategy type";
    return Chosen::None;
}

// Which strategy each surface class gets, with and without a background
// map and with host code 0 or another.  A face with a map never gets the
// max-area plane; class 5 gets nothing even with a map.
TEST_F(SpaceStrategyTest, ChooserRulesPerSurfaceClass)
{
    const struct {
        int surfaceClass;
        bool withMap;
        int hostCode;
        Chosen expected;
    } cases[] = {
        {1, false, 0, Chosen::Param},       {1, true, 0, Chosen::Param},
        {5, false, 0, Chosen::None},        {5, true, 0, Chosen::None},
        {4, false, 0, Chosen::MaxArea},     {4, false, 8, Chosen::None},
        {4, true, 0, Chosen::Flattening},   {4, true, 8, Chosen::Flattening},
        {-1, false, 0, Chosen::MaxArea},    {-1, true, 0, Chosen::Flattening},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "class " << c.surfaceClass << " map " << c.withMap << " code "
                                        << c.hostCode);
        restart();
        // The face asks its shape code when it is made.
        host.meshFace.on_queryShapeCode = [code = c.hostCode](int, int* out) {
            *out = code;
            return code != 0;
        };
        IMeshFace* face = faceWithNodes(ReferenceGeometry::unitSquare(), c.withMap);
        ASSERT_NE(face, nullptr);
        answerSurfaceClass(c.surfaceClass);
        if (c.withMap)
            face->setTriangleMap(face->getLoadedTriangleMap());
        else
            ASSERT_EQ(face->getTriangleMap(), nullptr);
        FreeMeshStrategyChooser* chooser = qorMeshToolFactory::getInstance()->getSpaceStrategyChooser(0);
        ASSERT_NE(chooser, nullptr);
        std::unique_ptr<ISpaceStrategy> chosen(chooser->chooseStrategy(face));
        EXPECT_EQ(kindOf(chosen.get()), c.expected);
        EXPECT_NE(face->queryMeshState(), 14);
    }
}

TEST_F(SpaceStrategyTest, AFacesOwnStrategyIsReturnedAsItIs)
{
    IMeshFace* face = faceWithNodes(ReferenceGeometry::unitSquare());
    ASSERT_NE(face, nullptr);
    auto* own = new MaxAreaPlaneStrategy(face);
    face->setSpaceStrategy(own);
    EXPECT_EQ(FreeMeshStrategyChooser::getInstance()->chooseStrategy(face), own);
}

// A face that failed to flatten, or that is unmeshable, is refused with its
// mesh state as an integer.
TEST_F(SpaceStrategyTest, FlattenFailuresAndUnmeshableFacesAreRefused)
{
    IMeshFace* face = faceWithNodes(ReferenceGeometry::unitSquare());
    ASSERT_NE(face, nullptr);
    FreeMeshStrategyChooser* chooser = FreeMeshStrategyChooser::getInstance();
    face->setMeshState(14);
    try {
        chooser->chooseStrategy(face);
        ADD_FAILURE() << "status 14 was not refused";
    } catch (int code) {
        EXPECT_EQ(code, 14);
    }
    face->setMeshState(-2);
    face->setMeshFaceStatus(0x100);
    try {
        chooser->chooseStrategy(face);
        ADD_FAILURE() << "an unmeshable face was not refused";
    } catch (int code) {
        EXPECT_EQ(code, -2);
    }
    EXPECT_EQ(face->getSpaceStrategy(), nullptr);
}

// A max-area plane whose fit failed is not handed out: the face fails to
// flatten (14) rather than be meshed onto one point.
TEST_F(SpaceStrategyTest, AMaxAreaPlaneWithoutAPlaneFailsTheFace)
{
    IMeshFace* face = faceOf(ReferenceGeometry::unitSquare());  // no loop nodes
    ASSERT_NE(face, nullptr);
    answerSurfaceClass(4);
    EXPECT_EQ(FreeMeshStrategyChooser::getInstance()->chooseStrategy(face), nullptr);
    EXPECT_EQ(face->queryMeshState(), 14);
    EXPECT_EQ(face->getSpaceStrategy(), nullptr);
}

// A class-1 face without a map gets its parameter plane, which then maps
// nothing: both mappings answer 1 with zero outputs.
TEST_F(SpaceStrategyTest, AParameterPlaneWithoutMapMapsNothing)
{
    IMeshFace* face = faceOf(ReferenceGeometry::unitSquare());
    ASSERT_NE(face, nullptr);
    answerSurfaceClass(1);
    std::unique_ptr<ISpaceStrategy> chosen(FreeMeshStrategyChooser::getInstance()->chooseStrategy(face));
    ASSERT_EQ(kindOf(chosen.get()), Chosen::Param);
    double u = 7.0, v = 7.0, x = 7.0, y = 7.0, z = 7.0;
    EXPECT_EQ(chosen->mapToPlane(0.5, 0.5, 0.0, &u, &v), 1);
    EXPECT_EQ(chosen->mapToSpace(0.5, 0.5, &x, &y, &z, 0), 1);
    EXPECT_EQ((std::array<double, 5>{u, v, x, y, z}), (std::array<double, 5>{0, 0, 0, 0, 0}));
}

// Rating fills in what the map's points lack through the candidate, and the
// map keeps it; under curvature or smart size control the rating is the
// map's inverse mean condition, else 1.
TEST_F(SpaceStrategyTest, RatingFillsMissingCoordinatesAndReadsTheMapMeasure)
{
    PartialTriangleMap map;
    map.points = {{std::array<double, 2>{1.0, 2.0}, std::nullopt},
                  {std::nullopt, Point3{3.0, 4.0, 5.0}},
                  {std::array<double, 2>{9.0, 9.0}, Point3{1.0, 1.0, 1.0}},
                  {std::nullopt, std::nullopt}};
    map.inverseMeanCondition = 0.25;
    struct Shifted : qorhost::SpaceStrategyAdapter {
        int mapToPlane(double x, double y, double, double* u, double* v) override
        {
            *u = x + 10.0;
            *v = y + 10.0;
            return 0;
        }
        int mapToSpace(double u, double v, double* x, double* y, double* z, int) override
        {
            *x = u;
            *y = v;
            *z = -1.0;
            return 0;
        }
    } candidate;
    FreeMeshStrategyChooser* chooser = FreeMeshStrategyChooser::getInstance();
    qorOptionCache::overrideSizeControlOption(0);
    EXPECT_EQ(chooser->rateStrategyOnMap(&candidate, &map), 1.0);
    EXPECT_EQ(map.points[0].xyz, (Point3{1.0, 2.0, -1.0}));
    EXPECT_EQ(map.points[1].uv, (std::array<double, 2>{13.0, 14.0}));
    EXPECT_EQ(map.points[2].uv, (std::array<double, 2>{9.0, 9.0}));
    EXPECT_EQ(map.points[2].xyz, (Point3{1.0, 1.0, 1.0}));
    EXPECT_FALSE(map.points[3].uv.has_value());
    EXPECT_FALSE(map.points[3].xyz.has_value());
    for (int option : {2, 4}) {
        qorOptionCache::overrideSizeControlOption(option);
        EXPECT_EQ(chooser->rateStrategyOnMap(&candidate, &map), 0.25) << option;
    }
    qorOptionCache::overrideSizeControlOption(3);
    EXPECT_EQ(chooser->rateStrategyOnMap(&candidate, &map), 1.0);
}

// A parameter plane rated too high on the map is dropped; the map keeps what
// the rating wrote, and the face gets the flattened map instead.
TEST_F(SpaceStrategyTest, ARejectedParameterPlaneFallsBackToTheFlattenedMap)
{
    IMeshFace* face = faceOf(ReferenceGeometry::unitSquare());
    ASSERT_NE(face, nullptr);
    answerSurfaceClass(1);
    auto* map = new PartialTriangleMap;
    map->points = {{std::nullopt, Point3{0.0, 0.0, 0.0}},
                   {std::array<double, 2>{1.0, 0.0}, Point3{1.0, 0.0, 0.0}},
                   {std::array<double, 2>{0.0, 1.0}, Point3{0.0, 1.0, 0.0}}};
    map->triangles = {{0, 1, 2}};
    map->inverseMeanCondition = 1e38;
    face->setTriangleMap(map);
    qorOptionCache::overrideSizeControlOption(2);
    std::unique_ptr<ISpaceStrategy> chosen(FreeMeshStrategyChooser::getInstance()->chooseStrategy(face));
    EXPECT_EQ(kindOf(chosen.get()), Chosen::Flattening);
    EXPECT_EQ(map->points[0].uv, (std::array<double, 2>{0.0, 0.0}));

    // Just below the bound the parameter plane stays.
    map->inverseMeanCondition = 0.99e38;
    std::unique_ptr<ISpaceStrategy> again(FreeMeshStrategyChooser::getInstance()->chooseStrategy(face));
    EXPECT_EQ(kindOf(again.get()), Chosen::Param);
}

// A face whose flattened map cannot be settled fails to flatten.
TEST_F(SpaceStrategyTest, AFlatteningThatThrowsSetsStatus14)
{
    IMeshFace* face = faceOf(ReferenceGeometry::unitSquare());
    ASSERT_NE(face, nullptr);
    answerSurfaceClass(4);
    struct Throwing : PartialTriangleMap {
        void GetTriangles(int, int*) override { throw 97; }
    };
    auto* map = new Throwing;
    map->points = {{std::array<double, 2>{0.0, 0.0}, Point3{0.0, 0.0, 0.0}}};
    map->triangles = {{0, 0, 0}};
    face->setTriangleMap(map);
    EXPECT_EQ(FreeMeshStrategyChooser::getInstance()->chooseStrategy(face), nullptr);
    EXPECT_EQ(face->queryMeshState(), 14);
}

}  // namespace
}  // namespace surfstrategies
