// Replacing a face's triangle map (also by none) drops the size map made
// over the previous one, and with it the planar meshers' current size map
// when that is the face's: a later size query never reads the old map.
#include <gtest/gtest.h>

#include "IMeshFace.h"
#include "ITriangleMap.h"
#include "MeshGeometryTestBase.h"
#include "PointDistribution.h"
#include "SizeMap.h"
#include "SmartSizeTestSupport.h"
#include "TriMapFacade.h"

namespace {

// A map over one triangle of the unit square, standing for a sample map.
ITriangleMap* oneTriangleOf(int faceId)
{
    const int ids[3] = {1, 2, 3};
    const double xyz[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const double uv[6] = {0, 0, 1, 0, 0, 1};
    const int tri[3] = {1, 2, 3};
    return new TriMapFacade(faceId, 3, ids, xyz, uv, 1, tri);
}

class SizeMapReplaceTest : public MeshGeometryTestBase {
protected:
    IMeshFace* loadedSquare()
    {
        squares = twoSquares(4);
        use(squares.geometry);
        host.meshFace.on_queryElementSize = [](int, double* size) {
            *size = 0.25;
            return 0;
        };
        IMeshFace* face = factory().getMeshSurface(squares.first, 0, 0);
        if (face != nullptr && face->load() != 0)
            return nullptr;
        return face;
    }

    void TearDown() override
    {
        setCurrentSizeMap(nullptr);
        MeshGeometryTestBase::TearDown();
    }

    TwoSquares squares;
};

// The size map over the loaded map goes when another map becomes current:
// the next size map lives on the new map, and the planar meshers have no
// current size map until one is made current again.  Then the sample map
// goes (none in its place): no size map, no current one, size queries
// answer "no size" (-1).
TEST_F(SizeMapReplaceTest, ReplacingTheMapDropsItsSizeMap)
{
    IMeshFace* face = loadedSquare();
    ASSERT_NE(face, nullptr);
    ITriangleMap* loaded = face->getLoadedTriangleMap();
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(face->getTriangleMap(), loaded);

    SizeMap* overLoaded = face->getSizeMap();
    ASSERT_NE(overLoaded, nullptr);
    EXPECT_EQ(overLoaded->queryTriangleMap(), loaded);
    setCurrentSizeMap(overLoaded);

    ITriangleMap* sample = oneTriangleOf(face->queryAppId());
    face->setTriangleMap(sample);
    EXPECT_EQ(queryCurrentSizeMap(), nullptr);
    EXPECT_EQ(face->getLoadedTriangleMap(), loaded);
    SizeMap* overSample = face->getSizeMap();
    ASSERT_NE(overSample, nullptr);
    EXPECT_EQ(overSample->queryTriangleMap(), sample);
    setCurrentSizeMap(overSample);

    face->setTriangleMap(nullptr);
    EXPECT_EQ(queryCurrentSizeMap(), nullptr);
    EXPECT_EQ(face->getSizeMap(), nullptr);
    EXPECT_EQ(currentSizeMapGrading(0.25, 0.25, 0.0, 1.0), -1.0);

    // Storing the map the face holds keeps its size map.
    face->resetTriangleMap();
    ASSERT_EQ(face->getTriangleMap(), loaded);
    SizeMap* again = face->getSizeMap();
    ASSERT_NE(again, nullptr);
    setCurrentSizeMap(again);
    face->setTriangleMap(loaded);
    EXPECT_EQ(face->getSizeMap(), again);
    EXPECT_EQ(queryCurrentSizeMap(), again);
}

// Another face's size map stays current when a face drops its own.
TEST_F(SizeMapReplaceTest, OnlyTheFacesOwnSizeMapStopsBeingCurrent)
{
    IMeshFace* face = loadedSquare();
    ASSERT_NE(face, nullptr);
    IMeshFace* other = factory().getMeshSurface(squares.second, 0, 0);
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(other->load(), 0);
    SizeMap* otherMap = other->getSizeMap();
    ASSERT_NE(otherMap, nullptr);
    ASSERT_NE(face->getSizeMap(), nullptr);
    setCurrentSizeMap(otherMap);
    face->setTriangleMap(oneTriangleOf(face->queryAppId()));
    EXPECT_EQ(queryCurrentSizeMap(), otherMap);
    face->setTriangleMap(nullptr);
    EXPECT_EQ(queryCurrentSizeMap(), otherMap);
}

}  // namespace
