// Faces loaded through the library's own poly container, as the reference
// host registers it: the plate with a square hole flattened without the
// host's (u,v), the cylinder side loaded by the cylinder path, and faces
// loaded on several threads at once.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <thread>
#include <vector>

#include "FaceLoadingFixture.h"
#include "PolyContainerEigen.h"
#include "qorOptionCache.h"

using qorhost::ReferenceGeometry;

namespace {

class RealContainerLoading : public FaceLoadingTest {
protected:
    void SetUp() override
    {
        FaceLoadingTest::SetUp();
        TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(&container);
    }

    // Each edge of the map's triangles keeps its 3-D length in (u,v), and the
    // triangles cover the model face's area.
    void expectLengthsKept(ITriangleMap* map, double tolerance)
    {
        const MapNodes nodes = nodesOf(map);
        const int count = map->GetNumTriangles();
        ASSERT_EQ(count, static_cast<int>(model.faces()[0].facets.size()));
        for (int t = 0; t < count; ++t) {
            int corners[3] = {-1, -1, -1};
            map->GetTriangle(t, corners);
            for (int k = 0; k < 3; ++k) {
                const int a = corners[k], b = corners[(k + 1) % 3];
                ASSERT_TRUE(a >= 0 && b >= 0 && a < static_cast<int>(nodes.ids.size()) &&
                            b < static_cast<int>(nodes.ids.size()))
                    << a << " " << b;
                const double* pa = &nodes.xyz[3 * static_cast<size_t>(a)];
                const double* pb = &nodes.xyz[3 * static_cast<size_t>(b)];
                const double* qa = &nodes.uv[2 * static_cast<size_t>(a)];
                const double* qb = &nodes.uv[2 * static_cast<size_t>(b)];
                const double l3 = std::hypot(pa[0] - pb[0], pa[1] - pb[1], pa[2] - pb[2]);
                const double l2 = std::hypot(qa[0] - qb[0], qa[1] - qb[1]);
                EXPECT_NEAR(l2, l3, tolerance * l3) << "edge " << nodes.ids[static_cast<size_t>(a)] << "-"
                                                    << nodes.ids[static_cast<size_t>(b)];
            }
        }
    }

    TYX::PolyContainer::EigenPolyContainerAccess container;
};

TEST_F(RealContainerLoading, ThePlateWithASquareHoleIsProjectedWithoutAddingNodes)
{
    AMeshSurface* face = faceOf(ReferenceGeometry::squarePlateWithSquareHole());
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(face->load(), 0);
    EXPECT_EQ(face->load(), 0);  // the stored result
    double score = 0.0;
    EXPECT_EQ(face->queryFlatteningResult(&score), 3);
    EXPECT_GT(score, 0.001);
    ITriangleMap* map = face->getTriangleMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetNumNodes(), static_cast<int>(model.faces()[0].nodes.size()));
    EXPECT_EQ(face->queryStateBits() & 0x200u, 0u);
    expectLengthsKept(map, 1e-9);
}

// A developable face that is no cylinder: the conformal map keeps every
// facet edge length, as the plane projection does on the plate.
TEST_F(RealContainerLoading, TheCurvedSheetIsFlattenedWithItsLengthsKept)
{
    AMeshSurface* face = faceOf(ReferenceGeometry::sCurveSheet());
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(face->load(), 0);
    double score = 0.0;
    EXPECT_EQ(face->queryFlatteningResult(&score), 10);
    EXPECT_GT(score, 0.001);
    ITriangleMap* map = face->getTriangleMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetNumNodes(), static_cast<int>(model.faces()[0].nodes.size()));
    expectLengthsKept(map, 1e-9);
}

// Once flattened, the plate's square is its outer loop by the loops' areas in
// the loaded map.
TEST_F(RealContainerLoading, TheSquareIsTheOuterLoopOfTheFlattenedPlate)
{
    AMeshSurface* face = faceOf(ReferenceGeometry::squarePlateWithSquareHole());
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(face->load(), 0);
    EXPECT_FALSE(face->setOuterLoopFrom2DTesselation());
    const std::vector<IMeshLoop*> loops = loopsOf(face);
    ASSERT_EQ(loops.size(), 2u);
    int outer = -1;
    for (size_t i = 0; i < loops.size(); ++i)
        if (loops[i]->isOuterLoop())
            outer = static_cast<int>(i);
    ASSERT_GE(outer, 0);
    EXPECT_NEAR(loops[static_cast<size_t>(outer)]->queryLength(), 40.0, 1e-9);
}

TEST_F(RealContainerLoading, TheCylinderSideIsUnrolledAboutItsAxis)
{
    AMeshSurface* face = faceOf(ReferenceGeometry::cylinderSide());
    ASSERT_NE(face, nullptr);
    face->load();
    EXPECT_NE(face->queryMeshState(), 14);
    double score = 0.0;
    EXPECT_EQ(face->queryFlatteningResult(&score), 7);
    ITriangleMap* map = face->getTriangleMap();
    ASSERT_NE(map, nullptr);
    expectLengthsKept(map, 1e-9);
}

// The same faces give the same maps whether loaded one after the other or
// all at once on threads of their own.
TEST_F(RealContainerLoading, FacesLoadedOnSeveralThreadsMatchSerialLoads)
{
    auto loadAll = [&](bool threaded, std::vector<MapNodes>& out) -> bool {
        restart();
        TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(&container);
        ReferenceGeometry g = ReferenceGeometry::boxVolume();
        g.withholdParameters = true;
        use(std::move(g));
        qorOptionCache::getSizeControlOption();
        std::vector<AMeshSurface*> faces;
        for (const auto& f : model.faces())
            faces.push_back(dynamic_cast<AMeshSurface*>(factory().getMeshSurface(f.id, 0, 0)));
        std::vector<int> codes(faces.size(), -1);
        if (threaded) {
            std::vector<std::thread> threads;
            for (size_t i = 0; i < faces.size(); ++i)
                threads.emplace_back([&, i] { codes[i] = faces[i]->load(); });
            for (std::thread& t : threads)
                t.join();
        } else {
            for (size_t i = 0; i < faces.size(); ++i)
                codes[i] = faces[i]->load();
        }
        for (int code : codes)
            if (code != 0)
                return false;
        out.clear();
        for (AMeshSurface* face : faces) {
            EXPECT_NE(face->getTriangleMap(), nullptr);
            if (face->getTriangleMap())
                out.push_back(nodesOf(face->getTriangleMap()));
        }
        return true;
    };
    std::vector<MapNodes> serial, threaded;
    ASSERT_TRUE(loadAll(false, serial));
    ASSERT_TRUE(loadAll(true, threaded));
    ASSERT_EQ(serial.size(), 6u);
    ASSERT_EQ(threaded.size(), serial.size());
    for (size_t i = 0; i < serial.size(); ++i) {
        EXPECT_EQ(threaded[i].ids, serial[i].ids) << "face " << i;
        EXPECT_EQ(threaded[i].uv, serial[i].uv) << "face " << i;
    }
}

}  // namespace
