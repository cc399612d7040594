// Narrow strip faces on faces of the reference host: which faces are marked
// as strips (and their free edges as strip edges), the strip record of rows
// and band width, and the soft points seeded on the end edges of strips
// without sides.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "AMeshSurface.h"
#include "IMeshEdge.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "LoadedFaceTestBase.h"
#include "qorStripFaces.h"
#include "qorSurfaceMesherAdaptor.h"
#include "qor_error.h"

using qorhost::ReferenceGeometry;

namespace {

// A strip of the given length and width along x, its top side shifted by
// `shear` (so that the corner at the origin has the angle atan(width /
// shear)), with a large triangle on each end whose side runs through the
// end edge.  Faces: the strip, the left triangle, the right triangle.
struct StripModel {
    ReferenceGeometry geometry;
    int bottom = 0, rightEnd = 0, top = 0, leftEnd = 0;
};

// The triangle beyond the end edge from p to q (the strip on its left):
// its side through the edge reaches five edge lengths past both ends, its
// apex lies 20 out from the edge's middle.
void addEndTriangle(ReferenceGeometry& g, int p, int q, int endEdge)
{
    // Copies: adding vertices may move the model's vertex list.
    const qorhost::Point3 pp = g.vertex(p)->p;
    const qorhost::Point3 pq = g.vertex(q)->p;
    const double w[2] = {pq[0] - pp[0], pq[1] - pp[1]};
    const double len = std::hypot(w[0], w[1]);
    const double out[2] = {w[1] / len, -w[0] / len};
    const int before = g.addVertex(pp[0] - 5.0 * w[0], pp[1] - 5.0 * w[1], 0);
    const int after = g.addVertex(pq[0] + 5.0 * w[0], pq[1] + 5.0 * w[1], 0);
    const int apex = g.addVertex(0.5 * (pp[0] + pq[0]) + 20.0 * out[0], 0.5 * (pp[1] + pq[1]) + 20.0 * out[1], 0);
    // Counter-clockwise: from q back to p along the edge, then out.
    g.addPlanarFace({{{g.addLine(after, q, 2), 1}, {endEdge, -1}, {g.addLine(p, before, 2), 1},
                      {g.addLine(before, apex, 4), 1}, {g.addLine(apex, after, 4), 1}}});
}

StripModel stripBetweenTriangles(double length, double width, double shear, int segments)
{
    StripModel m;
    ReferenceGeometry& g = m.geometry;
    const int a = g.addVertex(0, 0, 0);
    const int b = g.addVertex(length, 0, 0);
    const int c = g.addVertex(length + shear, width, 0);
    const int d = g.addVertex(shear, width, 0);
    m.bottom = g.addLine(a, b, segments);
    m.rightEnd = g.addLine(b, c, 2);
    m.top = g.addLine(c, d, segments);
    m.leftEnd = g.addLine(d, a, 2);
    g.addPlanarFace({{{m.bottom, 1}, {m.rightEnd, 1}, {m.top, 1}, {m.leftEnd, 1}}});
    addEndTriangle(g, d, a, m.leftEnd);
    addEndTriangle(g, b, c, m.rightEnd);
    return m;
}

class StripFaces : public LoadedFaceTestBase {
protected:
    // The mesh faces of the model, loaded, in model order.
    std::vector<IMeshFace*> loadAll(ReferenceGeometry geometry)
    {
        geometry.withholdParameters = true;
        use(std::move(geometry));
        std::vector<IMeshFace*> faces;
        for (const ReferenceGeometry::Face& f : model.faces())
            faces.push_back(factory().getMeshSurface(f.id, 0, 0));
        for (IMeshFace* face : faces) {
            EXPECT_NE(face, nullptr);
            if (face != nullptr)
                face->load();
        }
        return faces;
    }
    IMeshEdge* edge(int hostId) { return factory().getMeshEdge(hostId); }

    // The soft points on the edge and their distances from the point.
    static std::vector<double> softPointDistances(IMeshEdge* e, const std::array<double, 3>& from)
    {
        std::vector<double> out;
        std::vector<INode*> nodes;
        e->queryOwnNodes(nodes);
        for (INode* node : nodes) {
            if (dynamic_cast<ISoftPoint*>(node) == nullptr)
                continue;
            const std::array<double, 3> p = node->queryCoordinates();
            out.push_back(std::hypot(p[0] - from[0], p[1] - from[1], p[2] - from[2]));
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

}  // namespace

TEST_F(StripFaces, ALongStripAlongFreeEdgesIsMarked)
{
    StripModel m = stripBetweenTriangles(20.0, 1.0, 0.0, 10);
    std::vector<IMeshFace*> faces = loadAll(m.geometry);
    setMeshingMode(3);
    EXPECT_TRUE(qorSurfaceMesherAdaptor::qualifiesAsStripFace(faces[0]));
    EXPECT_FALSE(qorSurfaceMesherAdaptor::qualifiesAsStripFace(faces[1]));

    EXPECT_EQ(qorSurfaceMesherAdaptor::markStripFaces(3, faces.data()), 0);
    EXPECT_TRUE(faces[0]->isStripFace());
    EXPECT_FALSE(faces[1]->isStripFace());
    EXPECT_FALSE(faces[2]->isStripFace());
    // The free sides of the strip carry the strip-edge mark, its ends not.
    EXPECT_TRUE(edge(m.bottom)->isStripEdge());
    EXPECT_TRUE(edge(m.top)->isStripEdge());
    EXPECT_FALSE(edge(m.leftEnd)->isStripEdge());
    EXPECT_FALSE(edge(m.rightEnd)->isStripEdge());
    EXPECT_FALSE(edge(m.bottom)->isStripRecordEdge());
}

TEST_F(StripFaces, MarkingNeedsTwoFacesAndQuadMeshing)
{
    StripModel m = stripBetweenTriangles(20.0, 1.0, 0.0, 10);
    std::vector<IMeshFace*> faces = loadAll(m.geometry);
    setMeshingMode(3);
    // A single face is never marked.
    EXPECT_EQ(qorSurfaceMesherAdaptor::markStripFaces(1, faces.data()), 1);
    EXPECT_EQ(qorSurfaceMesherAdaptor::markStripFaces(0, nullptr), 1);
    EXPECT_FALSE(faces[0]->isStripFace());
    // Other meshing modes mark nothing.
    for (int mode : {0, 4, 6}) {
        setMeshingMode(mode);
        EXPECT_EQ(qorSurfaceMesherAdaptor::markStripFaces(3, faces.data()), 0);
        EXPECT_FALSE(qorSurfaceMesherAdaptor::qualifiesAsStripFace(faces[0]));
    }
    EXPECT_FALSE(faces[0]->isStripFace());
    EXPECT_FALSE(edge(m.bottom)->isStripEdge());
}

TEST_F(StripFaces, LoopsWithAllOrNoEdgesFreeDoNotQualify)
{
    // Two separate strips: every edge of each is free.
    ReferenceGeometry separate;
    for (double y : {0.0, 5.0}) {
        const int a = separate.addVertex(0, y, 0), b = separate.addVertex(20, y, 0);
        const int c = separate.addVertex(20, y + 1, 0), d = separate.addVertex(0, y + 1, 0);
        separate.addPlanarFace({{{separate.addLine(a, b, 10), 1}, {separate.addLine(b, c, 2), 1},
                                 {separate.addLine(c, d, 10), 1}, {separate.addLine(d, a, 2), 1}}});
    }
    std::vector<IMeshFace*> faces = loadAll(separate);
    setMeshingMode(3);
    EXPECT_FALSE(qorSurfaceMesherAdaptor::qualifiesAsStripFace(faces[0]));
    EXPECT_EQ(qorSurfaceMesherAdaptor::markStripFaces(2, faces.data()), 0);
    EXPECT_FALSE(faces[0]->isStripFace());
    EXPECT_FALSE(faces[1]->isStripFace());

    // A strip enclosed by four faces: no edge is free.
    restart();
    ReferenceGeometry enclosed;
    const int a = enclosed.addVertex(0, 0, 0), b = enclosed.addVertex(20, 0, 0);
    const int c = enclosed.addVertex(20, 1, 0), d = enclosed.addVertex(0, 1, 0);
    const int ab = enclosed.addLine(a, b, 10), bc = enclosed.addLine(b, c, 2);
    const int cd = enclosed.addLine(c, d, 10), da = enclosed.addLine(d, a, 2);
    enclosed.addPlanarFace({{{ab, 1}, {bc, 1}, {cd, 1}, {da, 1}}});
    const int below = enclosed.addVertex(10, -8, 0), above = enclosed.addVertex(10, 9, 0);
    const int left = enclosed.addVertex(-8, 0.5, 0), right = enclosed.addVertex(28, 0.5, 0);
    enclosed.addPlanarFace({{{enclosed.addLine(a, below, 2), 1}, {enclosed.addLine(below, b, 2), 1}, {ab, -1}}});
    enclosed.addPlanarFace({{{cd, -1}, {enclosed.addLine(c, above, 2), 1}, {enclosed.addLine(above, d, 2), 1}}});
    enclosed.addPlanarFace({{{da, -1}, {enclosed.addLine(d, left, 2), 1}, {enclosed.addLine(left, a, 2), 1}}});
    enclosed.addPlanarFace({{{bc, -1}, {enclosed.addLine(b, right, 2), 1}, {enclosed.addLine(right, c, 2), 1}}});
    faces = loadAll(enclosed);
    setMeshingMode(3);
    EXPECT_FALSE(qorSurfaceMesherAdaptor::qualifiesAsStripFace(faces[0]));
}

TEST_F(StripFaces, FreeEdgesMustBeLongerThanTwoElements)
{
    // Free edges of 2 x 1.0 (the element size) in total do not qualify, a
    // little more does.  A narrow stub of length 1 and width 0.3.
    struct Case {
        double length;
        bool qualifies;
    };
    for (const Case& c : {Case{1.0, false}, Case{1.05, true}}) {
        SCOPED_TRACE(c.length);
        restart();
        StripModel m = stripBetweenTriangles(c.length, 0.3, 0.0, 4);
        std::vector<IMeshFace*> faces = loadAll(m.geometry);
        setMeshingMode(3);
        EXPECT_EQ(qorSurfaceMesherAdaptor::qualifiesAsStripFace(faces[0]), c.qualifies);
    }
}

TEST_F(StripFaces, FlaggedFacesDoNotQualify)
{
    StripModel m = stripBetweenTriangles(20.0, 1.0, 0.0, 10);
    std::vector<IMeshFace*> faces = loadAll(m.geometry);
    setMeshingMode(3);
    faces[0]->setFillet(1);
    EXPECT_FALSE(qorSurfaceMesherAdaptor::qualifiesAsStripFace(faces[0]));
}

TEST_F(StripFaces, StripRecordWithDefaultRowsWhenTheWidthCannotBeMeasured)
{
    StripModel m = stripBetweenTriangles(20.0, 1.0, 0.0, 10);
    std::vector<IMeshFace*> faces = loadAll(m.geometry);
    setMeshingMode(3);
    ASSERT_EQ(qorSurfaceMesherAdaptor::markStripFaces(3, faces.data()), 0);
    // The strip is no flange: the medial width is not measured (1), and
    // the record gets two rows and (MEL + S) 10 / 11.
    const int code = qorSurfaceMesherAdaptor::recordStripRows(faces[0]);
    EXPECT_EQ(code, 1);
    MeshFaceStripRecord record;
    ASSERT_EQ(faces[0]->getStripRecord(&record), 1);
    EXPECT_EQ(record.faceId, faces[0]->queryAppId());
    EXPECT_EQ(record.present, 1);
    EXPECT_EQ(record.rows, 2);
    const double mel = faces[0]->queryMinElementSize();
    EXPECT_NEAR(record.bandWidth, (mel + 1.0) * 10.0 / 11.0, 1e-12);
    EXPECT_TRUE(edge(m.bottom)->isStripRecordEdge());
    EXPECT_TRUE(edge(m.top)->isStripRecordEdge());
    EXPECT_FALSE(edge(m.leftEnd)->isStripRecordEdge());
    // Faces that are no strips get none.
    EXPECT_EQ(qorSurfaceMesherAdaptor::recordStripRows(faces[1]), 0);
    EXPECT_EQ(faces[1]->getStripRecord(&record), 0);
}

TEST_F(StripFaces, ShortStripsGetNoRecordAndSeedNothing)
{
    // Free edges of 2 x 2.5 = 5 S: no record, and no seeding from it.
    StripModel m = stripBetweenTriangles(2.5, 0.3, 0.0, 4);
    std::vector<IMeshFace*> faces = loadAll(m.geometry);
    setMeshingMode(3);
    ASSERT_EQ(qorSurfaceMesherAdaptor::markStripFaces(3, faces.data()), 0);
    ASSERT_TRUE(faces[0]->isStripFace());
    EXPECT_EQ(qorSurfaceMesherAdaptor::recordStripRows(faces[0]), 0);
    MeshFaceStripRecord record;
    EXPECT_EQ(faces[0]->getStripRecord(&record), 0);
    EXPECT_FALSE(edge(m.bottom)->isStripRecordEdge());
    EXPECT_EQ(qorSurfaceMesherAdaptor::seedStripEndEdges(faces[0]), 0);
    EXPECT_TRUE(softPointDistances(edge(m.leftEnd), {0, 0, 0}).empty());
    EXPECT_TRUE(softPointDistances(edge(m.rightEnd), {2.5, 0, 0}).empty());
}

TEST_F(StripFaces, PreparationSeedsTheEndEdgesRowByRow)
{
    // Rows 2, band width 10 / 11 (MEL 0): soft points one and two row
    // heights (5 / 11) from each corner of both end edges; the two middle
    // ones fall together.
    StripModel m = stripBetweenTriangles(20.0, 1.0, 0.0, 10);
    std::vector<IMeshFace*> faces = loadAll(m.geometry);
    setMeshingMode(3);
    ASSERT_EQ(qorSurfaceMesherAdaptor::markStripFaces(3, faces.data()), 0);
    ASSERT_FALSE(faces[0]->hasMapSides());
    ASSERT_DOUBLE_EQ(faces[0]->queryMinElementSize(), 0.0);

    EXPECT_EQ(qorSurfaceMesherAdaptor::prepareStripFaces(3, faces.data()), 0);
    MeshFaceStripRecord record;
    ASSERT_EQ(faces[0]->getStripRecord(&record), 1);
    const std::vector<double> left = softPointDistances(edge(m.leftEnd), {0, 0, 0});
    ASSERT_FALSE(left.empty());
    const double row = 5.0 / 11.0;
    EXPECT_NEAR(left.front(), 1.0 - 2.0 * row, 1e-6);
    EXPECT_NEAR(left.back(), 2.0 * row, 1e-6);
    for (double distance : left)
        EXPECT_TRUE(std::fabs(distance - row) < 0.1 || std::fabs(distance - 2.0 * row) < 1e-6 ||
                    std::fabs(distance - (1.0 - 2.0 * row)) < 1e-6 || std::fabs(distance - (1.0 - row)) < 0.1)
            << distance;
    EXPECT_FALSE(softPointDistances(edge(m.rightEnd), {20, 0, 0}).empty());
    // The strip's own long sides get no soft points.
    EXPECT_TRUE(softPointDistances(edge(m.bottom), {0, 0, 0}).empty());
}

TEST_F(StripFaces, CornerAnglesOutsideThirtyToOneHundredTwentyStopTheSeeding)
{
    // The corner at the origin has the angle atan(1 / shear); the corner at
    // the top of the left end edge its supplement.  Only corners within
    // [30, 120] degrees seed: points near the origin come from the corner
    // there, points near the top from the other one.
    struct Case {
        double angle;
        bool fromOrigin, fromTop;
    };
    const Case cases[] = {
        {29.0, false, false},
        {31.0, true, false},
        {65.0, true, true},
        {90.0, true, true},
        {119.0, true, true},
        {121.0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        restart();
        const double radians = c.angle * M_PI / 180.0;
        const double shear = 1.0 / std::tan(radians);
        StripModel m = stripBetweenTriangles(20.0, 1.0, shear, 10);
        std::vector<IMeshFace*> faces = loadAll(m.geometry);
        setMeshingMode(3);
        faces[0]->markStripFace();
        edge(m.bottom)->setStripEdge(1);
        edge(m.top)->setStripEdge(1);
        MeshFaceStripRecord record;
        record.rows = 1;
        record.bandWidth = 0.3;
        faces[0]->addStripRecord(record);

        EXPECT_EQ(qorSurfaceMesherAdaptor::seedStripEndEdges(faces[0]), 0);
        const double endLength = std::hypot(shear, 1.0);
        bool nearOrigin = false, nearTop = false;
        for (double distance : softPointDistances(edge(m.leftEnd), {0, 0, 0})) {
            nearOrigin = nearOrigin || std::fabs(distance - 0.3) < 1e-6;
            nearTop = nearTop || std::fabs(distance - (endLength - 0.3)) < 1e-6;
        }
        EXPECT_EQ(nearOrigin, c.fromOrigin);
        EXPECT_EQ(nearTop, c.fromTop);
    }
}

TEST_F(StripFaces, TheSameStripAtOtherScalesIsMarkedAndSeededAlike)
{
    for (double scale : {1e-4, 1e4}) {
        SCOPED_TRACE(scale);
        restart();
        host.meshFace.on_queryElementSize = [scale](int, double* size) {
            *size = scale;
            return 0;
        };
        StripModel m = stripBetweenTriangles(20.0, 1.0, 0.0, 10);
        std::vector<IMeshFace*> faces = loadAll(m.geometry.scaled(scale));
        setMeshingMode(3);
        ASSERT_EQ(qorSurfaceMesherAdaptor::markStripFaces(3, faces.data()), 0);
        EXPECT_TRUE(faces[0]->isStripFace());
        EXPECT_FALSE(faces[1]->isStripFace());
        EXPECT_FALSE(faces[2]->isStripFace());
        EXPECT_EQ(qorSurfaceMesherAdaptor::prepareStripFaces(3, faces.data()), 0);
        MeshFaceStripRecord record;
        ASSERT_EQ(faces[0]->getStripRecord(&record), 1);
        EXPECT_NEAR(record.bandWidth, scale * 10.0 / 11.0, 1e-9 * scale);
        const std::vector<double> left = softPointDistances(edge(m.leftEnd), {0, 0, 0});
        ASSERT_FALSE(left.empty());
        EXPECT_NEAR(left.back(), scale * 10.0 / 11.0, 1e-6 * scale);
    }
}

TEST_F(StripFaces, ElementSizesThatAreNoNumberQualifyNothing)
{
    host.meshFace.on_queryElementSize = [](int, double* size) {
        *size = std::nan("");
        return 0;
    };
    StripModel m = stripBetweenTriangles(20.0, 1.0, 0.0, 10);
    std::vector<IMeshFace*> faces = loadAll(m.geometry);
    setMeshingMode(3);
    EXPECT_EQ(qorSurfaceMesherAdaptor::markStripFaces(3, faces.data()), 0);
    for (IMeshFace* face : faces)
        EXPECT_FALSE(face->isStripFace());
    // A face marked all the same gets no record.
    faces[0]->markStripFace();
    EXPECT_EQ(qorSurfaceMesherAdaptor::recordStripRows(faces[0]), 0);
    MeshFaceStripRecord record;
    EXPECT_EQ(faces[0]->getStripRecord(&record), 0);
}

TEST_F(StripFaces, TheFeatureAbstractionStepMarksStripsOnlyWhenAsked)
{
    StripModel m = stripBetweenTriangles(20.0, 1.0, 0.0, 10);
    std::vector<IMeshFace*> faces = loadAll(m.geometry);
    setMeshingMode(3);
    host.meshOptions.on_queryFeatureAbstraction = [] { return 0; };
    qorSurfaceMesherAdaptor::applyFeatureAbstractionIfSet(3, faces.data());
    EXPECT_FALSE(faces[0]->isStripFace());

    restart();
    m = stripBetweenTriangles(20.0, 1.0, 0.0, 10);
    faces = loadAll(m.geometry);
    setMeshingMode(3);
    host.meshOptions.on_queryFeatureAbstraction = [] { return 1; };
    qorSurfaceMesherAdaptor::applyFeatureAbstractionIfSet(3, faces.data());
    EXPECT_TRUE(faces[0]->isStripFace());
    EXPECT_TRUE(edge(m.bottom)->isStripEdge());
}
