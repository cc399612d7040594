// What a loaded face hands to sizing: its triangle map from the facade, the
// face size control over it, the size map the planar meshers read and the
// size the face's curvature limits it to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FaceLoadingFixture.h"
#include "ITriMapSizeControl.h"
#include "PointDistribution.h"
#include "PolyContainerEigen.h"
#include "SizeMap.h"
#include "SurfaceSizeControl.h"
#include "TimerFactory.h"
#include "TriMapFacade.h"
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

// Every size query asks the host's timing switch once; only a yes starts
// the size map's timer (and its stop asks again), and only then does the
// report name it.  The sizes are the same either way.
TEST_F(LoadedSizing, EverySizeQueryAsksTheTimingSwitchAndIsTimedOnlyWhenItIsOn)
{
    option(1);
    AMeshSurface* face = faceOf(ReferenceGeometry::squarePlateWithSquareHole(), false);
    ASSERT_NE(face, nullptr);
    face->load();
    double h = 0.0;
    face->queryElementSize(&h);
    SizeMap* sizes = face->getSizeMap();
    ASSERT_NE(sizes, nullptr);
    TimerFactory::deleteInstance();  // no timer record from earlier tests
    const auto asked = [this] { return host.debug.calls("queryReportTiming"); };
    const auto query = [sizes, h](int count) {
        for (int i = 0; i < count; ++i) {
            const double u = 0.5 + 0.9 * (i % 7), v = 0.5 + 0.13 * (i % 11);
            ASSERT_DOUBLE_EQ(sizes->get2DGrading(u, v), h) << u << " " << v;
        }
    };

    host.debug.reportTiming = false;
    int before = asked();
    query(1000);
    EXPECT_EQ(asked() - before, 1000);
    qorDebugReportTimers();
    EXPECT_TRUE(host.debug.printedTexts.empty());

    host.debug.reportTiming = true;
    before = asked();
    query(20000);
    EXPECT_EQ(asked() - before, 2 * 20000);
    qorDebugReportTimers();
    const std::vector<std::string>& printed = host.debug.printedTexts;
    ASSERT_EQ(printed.size(), 3u);
    EXPECT_EQ(printed[0], "*************Report Timing Information***************\n");
    EXPECT_EQ(printed[1].rfind("SizeMap::get2DGrading -->", 0), 0u) << printed[1];
    EXPECT_EQ(printed[2], "*************End Report Timing Information**********\n");

    // Off again with the record made: the stop still asks, nothing is timed.
    host.debug.reportTiming = false;
    before = asked();
    query(1000);
    EXPECT_EQ(asked() - before, 2 * 1000);
    host.debug.reportTiming = true;
    qorDebugReportTimers();
    ASSERT_EQ(printed.size(), 5u);
    EXPECT_EQ(printed[4], "*************End Report Timing Information**********\n");
    TimerFactory::deleteInstance();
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

namespace {

// A replacement map over the same facets: the plate's loaded map copied.
ITriangleMap* copyOfLoadedMap(AMeshSurface* face)
{
    ITriangleMap* loaded = face->getLoadedTriangleMap();
    if (loaded == nullptr)
        return nullptr;
    const int n = loaded->GetNumNodes();
    std::vector<int> ids;
    loaded->GetNodeIds(n, ids);
    std::vector<double> uv(2 * static_cast<size_t>(n)), xyz(3 * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        loaded->GetNodeParam(i, &uv[2 * static_cast<size_t>(i)]);
        loaded->GetNodeCoords(i, &xyz[3 * static_cast<size_t>(i)]);
    }
    std::vector<int> triangles;
    for (int t = 0; t < loaded->GetNumTriangles(); ++t) {
        int corners[3] = {0, 0, 0};
        loaded->GetTriangle(t, corners);
        triangles.insert(triangles.end(), corners, corners + 3);
    }
    return new TriMapFacade(face->queryAppId(), loaded->GetNumTriangles(), n, triangles.data(), uv.data(),
                            xyz.data(), nullptr);
}

}  // namespace

// A map that goes takes the size map made over it with it, and the planar
// meshers' current size map when that is the one: the next request makes a
// size map over the face's new map.
TEST_F(LoadedSizing, TheSizeMapGoesWithTheMapItWasMadeOver)
{
    option(1);
    AMeshSurface* face = faceOf(ReferenceGeometry::squarePlateWithSquareHole(), false);
    ASSERT_NE(face, nullptr);
    face->load();
    ITriangleMap* first = copyOfLoadedMap(face);
    ASSERT_NE(first, nullptr);
    face->setTriangleMap(first);
    SizeMap* sizes = face->getSizeMap();
    ASSERT_NE(sizes, nullptr);
    ASSERT_EQ(sizes->queryTriangleMap(), first);
    setCurrentSizeMap(sizes);

    const struct {
        const char* how;
        void (*replace)(AMeshSurface*, ITriangleMap*);
    } roads[] = {
        {"setTriangleMap", [](AMeshSurface* f, ITriangleMap* m) { f->setTriangleMap(m); }},
        {"resetTriangleMap", [](AMeshSurface* f, ITriangleMap*) { f->resetTriangleMap(); }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.how);
        ITriangleMap* next = copyOfLoadedMap(face);
        road.replace(face, next);
        ITriangleMap* current = face->getTriangleMap();
        EXPECT_EQ(queryCurrentSizeMap(), nullptr) << "the planar meshers hold no size map over a freed map";
        EXPECT_DOUBLE_EQ(currentSizeMapGrading(1.0, 1.0, 0.0, 1.0), -1.0);
        SizeMap* after = face->getSizeMap();
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(after->queryTriangleMap(), current) << "a size map over the face's current map";
        if (current != next)
            delete next;
        // The next road replaces a map of its own again.
        ITriangleMap* own = copyOfLoadedMap(face);
        face->setTriangleMap(own);
        setCurrentSizeMap(face->getSizeMap());
    }
    face->resetTriangleMap();
}

// The curvature-limited size of a face: under curvature sizing the cylinder
// side of radius 1 with face size 1 is limited to alpha (0.28) times its
// radius; the flat plate keeps its face size; without a curvature sizing
// there is none.
TEST_F(LoadedSizing, CurvatureLimitedSizeOfAFace)
{
    const struct {
        const char* name;
        ReferenceGeometry (*make)();
        int option;
        double expected;
    } cases[] = {
        {"cylinder, curvature sizing", &ReferenceGeometry::cylinderSide, 2, 0.28},
        {"cylinder, constant sizing", &ReferenceGeometry::cylinderSide, 1, 0.0},
        {"plate, curvature sizing", &ReferenceGeometry::squarePlateWithSquareHole, 2, -1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(&container);
        host.meshOptions.on_queryMinElementSizeRatio = [] { return 0.1; };
        option(c.option);
        AMeshSurface* face = faceOf(c.make());
        ASSERT_NE(face, nullptr);
        face->load();
        double h = 0.0;
        face->queryElementSize(&h);
        const double expected = c.expected < 0.0 ? h : c.expected;
        EXPECT_NEAR(CUtilMeshFace::computeCurvatureSize(face), expected, 1e-3);
    }
}
