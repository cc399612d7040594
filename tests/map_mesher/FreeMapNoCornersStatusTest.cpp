// A face whose loop gives no corners: in hex-sweep meshing it fails its
// free-map assignment (status 5) unless it is a sweep wall, which keeps
// its status; in any other mode it is passed over as it is.  A square in
// the same run gets its sides and status 4.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CMeshGeomFactory.h"
#include "CUtilMeshFace.h"
#include "IMeshFace.h"
#include "ReferenceFlatRun.h"
#include "qor/qor.h"
#include "qorMeshToolFactory.h"
#include "qorSurfaceFreeMapMesher.h"

namespace {

// A flat triangle of apex angle 150 degrees (base angles 15, all outside
// the corner window) beside the unit square, at the given scale: faces
// 301 and 302.
qorhost::ReferenceGeometry noCornerPlates(double s)
{
    qorhost::ReferenceGeometry g;
    const int a = g.addVertex(0.0, 0.0, 0.0), b = g.addVertex(1.0 * s, 0.0, 0.0);
    const int c = g.addVertex(0.5 * s, 0.1339746 * s, 0.0);
    const int ab = g.addLine(a, b, 4), bc = g.addLine(b, c, 4), ca = g.addLine(c, a, 4);
    g.addPlanarFace({{{ab, 1}, {bc, 1}, {ca, 1}}});
    const int p = g.addVertex(2.0 * s, 0.0, 0.0), q = g.addVertex(3.0 * s, 0.0, 0.0);
    const int r = g.addVertex(3.0 * s, 1.0 * s, 0.0), t = g.addVertex(2.0 * s, 1.0 * s, 0.0);
    const int pq = g.addLine(p, q, 4), qr = g.addLine(q, r, 4), rt = g.addLine(r, t, 4), tp = g.addLine(t, p, 4);
    g.addPlanarFace({{{pq, 1}, {qr, 1}, {rt, 1}, {tp, 1}}});
    return g;
}

struct NoCornersCase {
    int mode;
    bool wall;
    bool failed;  // the triangle gets status 5, else keeps its status
};

TEST(FreeMapNoCorners, InHexSweepMeshingAFaceWithoutCornersFailsItsAssignment)
{
    const NoCornersCase cases[] = {{5, false, true}, {5, true, false}, {3, false, false}, {4, false, false}};
    for (double s : {1.0, 1e-6, 1e6})
        for (const NoCornersCase& c : cases) {
            SCOPED_TRACE(s);
            SCOPED_TRACE(c.mode * 10 + (c.wall ? 1 : 0));
            qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
            options.elementShape = 4;
            options.faceElementType = 4;
            options.defaultFaceSize = 0.25 * s;
            auto run = std::make_unique<qorhost::FlatRun>(noCornerPlates(s), options);
            ASSERT_EQ(run->init(), 0);
            std::vector<IMeshFace*> faces;
            for (int id : run->faceIds())
                faces.push_back(CMeshGeomFactory::getInstance()->getMeshSurface(id, 0, 0));
            ASSERT_EQ(faces.size(), 2u);
            ASSERT_TRUE(faces[0] != nullptr && faces[1] != nullptr);
            CUtilMeshFace::qorFlattening(faces);
            for (IMeshFace* face : faces)
                face->prepareForMeshing();
            const int before = faces[0]->queryMeshType();
            ASSERT_NE(before, 5);
            if (c.wall)
                faces[0]->setWallFace();
            qorMeshToolFactory::getInstance()->setMeshingMode(c.mode);
            qorSurfaceFreeMapMesher* mesher = qorSurfaceFreeMapMesher::getInstance();
            ASSERT_NE(mesher, nullptr);
            EXPECT_EQ(mesher->assignIntervals(2, faces.data()), 0);
            EXPECT_EQ(faces[0]->queryMeshType(), c.failed ? 5 : before);
            EXPECT_FALSE(faces[0]->hasMapSides());
            // The square is mapped whatever the mode.
            EXPECT_TRUE(faces[1]->hasMapSides());
            qorMeshToolFactory::getInstance()->setMeshingMode(3);
            qorEnd();
        }
}

}  // namespace
