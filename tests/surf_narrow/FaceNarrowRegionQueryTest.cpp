// The host's narrow-region query through the flat interface and the
// driver: one face meshed with triangles at the size asked, searched for
// places narrower than the width asked, and left without a mesh; the point
// pairs of the narrow places kept for one read of the point data.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "CMeshGeomFactory.h"
#include "IMeshFace.h"
#include "qor/qor_driver.h"
#include "ReferenceFlatRun.h"
#include "qor/qor.h"
#include "qorMeshToolFactory.h"
#include "qorRunState.h"

namespace {

using qorhost::FlatRun;
using qorhost::ReferenceGeometry;

// A strip 10 long and 0.2 wide: at element size 1 every triangle spans it.
ReferenceGeometry narrowStrip() { return ReferenceGeometry::planarPolygon({{0, 0}, {10, 0}, {10, 0.2}, {0, 0.2}}, 4); }

qorhost::ReferenceMeshOptions shapeOptions(int shape)
{
    qorhost::ReferenceMeshOptions options = FlatRun::plateOptions();
    options.elementShape = shape;
    options.faceElementType = shape;
    return options;
}

IMeshFace* meshFaceOf(int faceId)
{
    CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
    return factory != nullptr ? factory->getMeshSurface(faceId, 0, 0) : nullptr;
}

struct Answer {
    int code = -99;
    bool found = true;
    int count = -1;
    int points = -1;
    std::vector<int> ids = std::vector<int>(16, 0);
};

Answer query(int faceId, double size, double width, bool withPointCount = true)
{
    Answer a;
    a.code = qorQueryFaceNarrowRegion(faceId, size, width, &a.found, &a.count, a.ids.data(),
                                      withPointCount ? &a.points : nullptr);
    return a;
}

class FaceNarrowRegionQuery : public ::testing::Test {
protected:
    void TearDown() override { qorEnd(); }
};

// The plate with a circular hole in triangles (element shape 3, 2-D mesher
// option 5, option flag 0x2): the query answers 0 and leaves the face
// without a mesh, with its element shape and the host's 2-D mesher choice.
TEST_F(FaceNarrowRegionQuery, PlateWithCircularHoleAnswersAndKeepsNoMesh)
{
    FlatRun run;
    ASSERT_EQ(run.init(), 0);
    const int faceId = run.faceIds().front();
    const Answer a = query(faceId, 1.0, 0.1);
    EXPECT_EQ(a.code, 0);
    EXPECT_FALSE(a.found);
    EXPECT_EQ(a.count, 0);
    EXPECT_EQ(a.points, 0);
    EXPECT_EQ(qorQueryNumFaceElements(faceId), 0);
    IMeshFace* face = meshFaceOf(faceId);
    ASSERT_NE(face, nullptr);
    EXPECT_FALSE(face->isMeshed());
    EXPECT_EQ(face->queryElementType(), 3);
    EXPECT_EQ(face->query2DMesherType(), 7);
    EXPECT_EQ(qorRunState::isNarrowRegionQuery(), 0);

    // The face meshes as before afterwards.
    EXPECT_EQ(qorMeshFaces(1, &faceId), 0);
    EXPECT_GT(qorQueryNumFaceElements(faceId), 0);
}

// A quadrilateral face is analysed in triangles and gets its shape back.
TEST_F(FaceNarrowRegionQuery, QuadrilateralFaceGetsItsShapeBack)
{
    FlatRun run(ReferenceGeometry::plateWithCircularHole(), shapeOptions(4));
    ASSERT_EQ(run.init(), 0);
    const int faceId = run.faceIds().front();
    IMeshFace* face = meshFaceOf(faceId);
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(face->queryElementType(), 4);
    const Answer a = query(faceId, 1.0, 0.1);
    EXPECT_EQ(a.code, 0);
    EXPECT_EQ(face->queryElementType(), 4);
    EXPECT_EQ(face->query2DMesherType(), 7);
    EXPECT_FALSE(face->isMeshed());
}

// The driver's point-data read (no flat function has it).
struct PointData {
    int code = -99;
    int count = -1;
    std::vector<int> partners = std::vector<int>(256, -1);
    std::vector<int> labels = std::vector<int>(256, -1);
    std::vector<double> xyz = std::vector<double>(3 * 256, -1.0);
};

PointData readPoints(int faceId)
{
    PointData d;
    TYX::CaeQor::MeshDriverQOR* driver = GetMeshDriver();
    if (driver != nullptr)
        d.code = driver->queryFaceNarrowRegionPointData(faceId, &d.count, d.partners.data(), d.labels.data(),
                                                        d.xyz.data());
    return d;
}

// A strip 0.2 wide: narrow at 0.5, with both long sides among the edges
// named; one point pair per narrow triangle, the far point on the far side
// and the near one at the foot of its height, each with the label of its
// edge.  The read empties the store: a second read answers 1.
TEST_F(FaceNarrowRegionQuery, StripIsNarrowAndItsPointPairsAreReadOnce)
{
    FlatRun run(narrowStrip());
    ASSERT_EQ(run.init(), 0);
    const int faceId = run.faceIds().front();
    const Answer a = query(faceId, 1.0, 0.5);
    ASSERT_EQ(a.code, 0);
    EXPECT_TRUE(a.found);
    ASSERT_GE(a.count, 2);
    const std::set<int> named(a.ids.begin(), a.ids.begin() + a.count);
    // Edges of the polygon in corner order: the long sides are the first
    // and the third.
    const std::vector<int>& edges = run.edgeIds();
    ASSERT_EQ(edges.size(), 4u);
    EXPECT_EQ(named.count(edges[0]), 1u);
    EXPECT_EQ(named.count(edges[2]), 1u);
    ASSERT_GT(a.points, 0);
    EXPECT_EQ(a.points % 2, 0);
    EXPECT_EQ(qorQueryNumFaceElements(faceId), 0);

    const PointData d = readPoints(faceId);
    ASSERT_EQ(d.code, 0);
    ASSERT_EQ(d.count, a.points);
    for (int k = 0; k < d.count / 2; ++k) {
        // Pair k: far point 2k + 1, near point 2k + 2.
        EXPECT_EQ(d.partners[static_cast<size_t>(k)], 2 * k + 2);
        const double* far = &d.xyz[static_cast<size_t>(6 * k)];
        const double* near = &d.xyz[static_cast<size_t>(6 * k + 3)];
        // One on each long side, straight across.
        EXPECT_NEAR(std::fabs(far[1] - near[1]), 0.2, 1e-9) << "pair " << k;
        EXPECT_NEAR(far[0], near[0], 1e-9) << "pair " << k;
        for (const double* p : {far, near}) {
            EXPECT_TRUE(std::fabs(p[1]) < 1e-9 || std::fabs(p[1] - 0.2) < 1e-9) << "pair " << k;
            EXPECT_GE(p[0], -1e-9);
            EXPECT_LE(p[0], 10.0 + 1e-9);
        }
    }
    // The label of the edge each point lies on: one per side, two sides.
    std::set<int> bottom, top;
    for (int k = 0; k < d.count; ++k) {
        const double y = d.xyz[static_cast<size_t>(3 * k + 1)];
        (std::fabs(y) < 1e-9 ? bottom : top).insert(d.labels[static_cast<size_t>(k)]);
    }
    EXPECT_EQ(bottom.size(), 1u);
    EXPECT_EQ(top.size(), 1u);
    EXPECT_NE(bottom, top);
    EXPECT_EQ(d.partners[static_cast<size_t>(d.count / 2)], -1);

    const PointData again = readPoints(faceId);
    EXPECT_EQ(again.code, 1);
    EXPECT_EQ(again.count, 0);
}

TEST_F(FaceNarrowRegionQuery, StripWiderThanTheWidthIsNotNarrow)
{
    FlatRun run(narrowStrip());
    ASSERT_EQ(run.init(), 0);
    const int faceId = run.faceIds().front();
    const Answer a = query(faceId, 1.0, 0.1);
    EXPECT_EQ(a.code, 0);
    EXPECT_FALSE(a.found);
    EXPECT_EQ(a.count, 0);
    EXPECT_EQ(a.points, 0);
    // The face was analysed: its (empty) point data reads once.
    const PointData d = readPoints(faceId);
    EXPECT_EQ(d.code, 0);
    EXPECT_EQ(d.count, 0);
}

// A second query of the same face starts from an empty store: the pairs of
// a wider width are not read back as narrow at a smaller one.
TEST_F(FaceNarrowRegionQuery, SecondQueryOfTheSameFaceForgetsTheFirst)
{
    FlatRun run(narrowStrip());
    ASSERT_EQ(run.init(), 0);
    const int faceId = run.faceIds().front();
    const Answer wide = query(faceId, 1.0, 0.5);
    ASSERT_EQ(wide.code, 0);
    ASSERT_GT(wide.points, 0);
    const Answer thin = query(faceId, 1.0, 0.1);
    EXPECT_EQ(thin.code, 0);
    EXPECT_FALSE(thin.found);
    const PointData d = readPoints(faceId);
    EXPECT_EQ(d.code, 0);
    EXPECT_EQ(d.count, 0);
}

// Without a point-count output the store is emptied at once; a read for
// another face, or with a missing array, answers 1 and loses the store.
TEST_F(FaceNarrowRegionQuery, StoreIsLostWithoutCountOrToAnotherRead)
{
    FlatRun run(narrowStrip());
    ASSERT_EQ(run.init(), 0);
    const int faceId = run.faceIds().front();
    const Answer noCount = query(faceId, 1.0, 0.5, false);
    EXPECT_EQ(noCount.code, 0);
    EXPECT_TRUE(noCount.found);
    EXPECT_EQ(readPoints(faceId).code, 1);

    ASSERT_GT(query(faceId, 1.0, 0.5).points, 0);
    const PointData other = readPoints(faceId + 1000);
    EXPECT_EQ(other.code, 1);
    EXPECT_EQ(other.count, 0);
    EXPECT_EQ(readPoints(faceId).code, 1);

    ASSERT_GT(query(faceId, 1.0, 0.5).points, 0);
    TYX::CaeQor::MeshDriverQOR* driver = GetMeshDriver();
    ASSERT_NE(driver, nullptr);
    int count = -1;
    std::vector<int> first(256), second(256);
    EXPECT_EQ(driver->queryFaceNarrowRegionPointData(faceId, &count, first.data(), second.data(), nullptr), 1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(readPoints(faceId).code, 1);
}

// Requests that cannot be answered: an unknown face (1), a width or size
// that is not a number, a negative width, an infinite size (111 "Bad
// input").  None leaves a mesh; the face meshes normally afterwards.
TEST_F(FaceNarrowRegionQuery, RequestsThatCannotBeAnswered)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    FlatRun run(narrowStrip());
    ASSERT_EQ(run.init(), 0);
    const int faceId = run.faceIds().front();
    const Answer unknown = query(faceId + 1000, 1.0, 0.5);
    EXPECT_EQ(unknown.code, 1);
    EXPECT_FALSE(unknown.found);
    EXPECT_EQ(unknown.points, 0);

    struct Bad {
        double size, width;
    };
    for (const Bad& b : {Bad{1.0, nan}, Bad{1.0, -0.5}, Bad{1.0, inf}, Bad{nan, 0.5}, Bad{inf, 0.5}}) {
        const Answer a = query(faceId, b.size, b.width);
        EXPECT_EQ(a.code, 111) << b.size << " " << b.width;
        EXPECT_FALSE(a.found);
        EXPECT_EQ(a.count, 0);
        EXPECT_EQ(qorQueryNumFaceElements(faceId), 0);
        EXPECT_EQ(readPoints(faceId).code, 1);
    }
    // A size of 0 or less leaves the face its own.
    const Answer own = query(faceId, -1.0, 0.5);
    EXPECT_EQ(own.code, 0);
    EXPECT_TRUE(own.found);
    EXPECT_EQ(qorMeshFaces(1, &faceId), 0);
    EXPECT_GT(qorQueryNumFaceElements(faceId), 0);
}

// At scale 1e-4 and 1e4 the strip is narrow against its own width.
TEST_F(FaceNarrowRegionQuery, StripAtOtherScales)
{
    for (const double scale : {1e-4, 1e4}) {
        FlatRun run(ReferenceGeometry::planarPolygon(
            {{0, 0}, {10 * scale, 0}, {10 * scale, 0.2 * scale}, {0, 0.2 * scale}}, 4));
        ASSERT_EQ(run.init(), 0);
        const int faceId = run.faceIds().front();
        const Answer wide = query(faceId, scale, 0.5 * scale);
        EXPECT_EQ(wide.code, 0) << scale;
        EXPECT_TRUE(wide.found) << scale;
        const Answer thin = query(faceId, scale, 0.1 * scale);
        EXPECT_EQ(thin.code, 0) << scale;
        EXPECT_FALSE(thin.found) << scale;
        qorEnd();
    }
}

// A face that does not mesh cleanly (a polygon whose sides cross) counts
// as narrow, and the answer is its status; nothing is kept to read.
TEST_F(FaceNarrowRegionQuery, FaceThatDoesNotMeshAnswersNarrowWithItsStatus)
{
    FlatRun run(ReferenceGeometry::planarPolygon({{0, 0}, {4, 0}, {0, 2}, {4, 2}}, 4));
    ASSERT_EQ(run.init(), 0);
    const int faceId = run.faceIds().front();
    const Answer a = query(faceId, 0.5, 0.1);
    EXPECT_NE(a.code, 0);
    EXPECT_TRUE(a.found);
    EXPECT_EQ(a.points, 0);
    IMeshFace* face = meshFaceOf(faceId);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(a.code, face->queryMeshState());
    EXPECT_FALSE(face->isMeshed());
    EXPECT_EQ(face->query2DMesherType(), 7);
    EXPECT_EQ(readPoints(faceId).code, 1);
}

}  // namespace
