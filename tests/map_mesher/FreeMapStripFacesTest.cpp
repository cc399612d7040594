// Strip faces on the face road with attempt mapping (element shape 4,
// 2-D mesher option 3, feature abstraction on): the free-map pass over the
// special faces prepares the strips, so a narrow strip between two faces
// takes at least three elements across its ends, which the faces beyond
// them share.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "CMeshGeomFactory.h"
#include "FaceMeshAudit.h"
#include "IMeshFace.h"
#include "ReferenceFlatRun.h"
#include "qor/qor.h"

namespace {

// A strip along x with a large triangle beyond each end edge; the strip's
// long sides are free edges.  Faces: the strip, then the two triangles.
struct FreeMapStripModel {
    qorhost::ReferenceGeometry geometry;
    int rightEnd = 0, leftEnd = 0;
};

void addFreeMapStripEnd(qorhost::ReferenceGeometry& g, int p, int q, int endEdge)
{
    const qorhost::Point3 pp = g.vertex(p)->p;
    const qorhost::Point3 pq = g.vertex(q)->p;
    const double w[2] = {pq[0] - pp[0], pq[1] - pp[1]};
    const double len = std::hypot(w[0], w[1]);
    const double out[2] = {w[1] / len, -w[0] / len};
    const int before = g.addVertex(pp[0] - 5.0 * w[0], pp[1] - 5.0 * w[1], 0);
    const int after = g.addVertex(pq[0] + 5.0 * w[0], pq[1] + 5.0 * w[1], 0);
    const int apex = g.addVertex(0.5 * (pp[0] + pq[0]) + 20.0 * len * out[0],
                                 0.5 * (pp[1] + pq[1]) + 20.0 * len * out[1], 0);
    g.addPlanarFace({{{g.addLine(after, q, 2), 1}, {endEdge, -1}, {g.addLine(p, before, 2), 1},
                      {g.addLine(before, apex, 4), 1}, {g.addLine(apex, after, 4), 1}}});
}

FreeMapStripModel freeMapStrip(double length, double width)
{
    FreeMapStripModel m;
    qorhost::ReferenceGeometry& g = m.geometry;
    const int a = g.addVertex(0, 0, 0);
    const int b = g.addVertex(length, 0, 0);
    const int c = g.addVertex(length, width, 0);
    const int d = g.addVertex(0, width, 0);
    const int bottom = g.addLine(a, b, 20);
    m.rightEnd = g.addLine(b, c, 2);
    const int top = g.addLine(c, d, 20);
    m.leftEnd = g.addLine(d, a, 2);
    g.addPlanarFace({{{bottom, 1}, {m.rightEnd, 1}, {top, 1}, {m.leftEnd, 1}}});
    addFreeMapStripEnd(g, d, a, m.leftEnd);
    addFreeMapStripEnd(g, b, c, m.rightEnd);
    return m;
}

// Ends of 0.5 at size 0.25 would take 2 elements; as strip ends they take 3
// (feature abstraction marks the strip), at any scale; without feature
// abstraction the face is no strip and keeps 2.
TEST(FreeMapStripFaces, ANarrowStripTakesThreeElementsAcrossItsEndsOnTheFaceRoad)
{
    for (double scale : {1.0, 1e-6, 1e6})
        for (int abstraction : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << " feature abstraction " << abstraction);
            const FreeMapStripModel m = freeMapStrip(10.0 * scale, 0.5 * scale);
            qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
            options.elementShape = 4;
            options.faceElementType = 4;
            options.mesherOption = 3;
            options.defaultFaceSize = 0.25 * scale;
            auto run = std::make_unique<qorhost::FlatRun>(m.geometry, options);
            run->host().meshOptions.on_queryAttemptMapping = [] { return true; };
            run->host().meshOptions.on_queryFeatureAbstraction = [abstraction] { return abstraction; };
            ASSERT_EQ(run->init(), 0);
            std::vector<int> ids = run->faceIds();
            EXPECT_EQ(qorMeshFaces(static_cast<int>(ids.size()), ids.data()), 0);
            IMeshFace* strip = CMeshGeomFactory::getInstance()->getMeshSurface(ids[0], 0, 0);
            ASSERT_NE(strip, nullptr);
            EXPECT_EQ(strip->isStripFace(), abstraction == 1);
            const int across = abstraction == 1 ? 3 : 2;
            EXPECT_EQ(qorQueryNumEdgeNodes(m.leftEnd), across + 1);
            EXPECT_EQ(qorQueryNumEdgeNodes(m.rightEnd), across + 1);
            EXPECT_EQ(qorWasFaceMappedMeshed(ids[0]), 1);
            for (int id : ids) {
                const qorhost::FaceMeshAudit audit = qorhost::auditPlanarFaceMesh(m.geometry, id);
                EXPECT_TRUE(audit.soundAnyShape()) << id << ": " << audit.describe();
            }
            qorEnd();
        }
}

}  // namespace
