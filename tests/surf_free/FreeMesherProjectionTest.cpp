// The free mesher's failure check, projection of interior nodes to 3-D,
// the sample-only road of its driver and the singleton.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "AMeshSurface.h"
#include "IMeshGeometry.h"
#include "INode.h"
#include "ITriangleMap.h"
#include "LoadedFaceTestBase.h"
#include "qorMeshToolFactory.h"
#include "qorRunState.h"
#include "qorSurfaceFreeMesher.h"
#include "qor_error.h"

using qorhost::ReferenceGeometry;

namespace {

class FreeMesherFailure : public LoadedFaceTestBase {
protected:
    void TearDown() override
    {
        qorRunState::setNarrowRegionQuery(0);
        qorRunState::setSurfaceMeshingContext(0);
        qorSurfaceFreeMesher::releaseInstance();
        LoadedFaceTestBase::TearDown();
    }
    qorSurfaceFreeMesher* mesher() { return qorSurfaceFreeMesher::getInstance(); }
};

// Minimum stretch at or below 0.0125, or an aspect ratio of 100, fails a
// face unless its scale is already so small that two thirds of it fall
// below 0.1; meshing modes 3 and 6 never fail on these.
TEST_F(FreeMesherFailure, StretchAndAspectRatioFailTheFaceDownToTheSmallestScale)
{
    const struct {
        int mode;
        double stretch;
        double aspect;
        double scale;
        int failed;
    } cases[] = {
        {0, 0.01, 2.0, 1.0, 1},   {0, 0.01, 2.0, 0.16, 1},  {0, 0.01, 2.0, 0.15, 0},
        {0, 0.0125, 2.0, 1.0, 1}, {0, 0.013, 2.0, 1.0, 0},  {0, 0.5, 100.0, 1.0, 1},
        {0, 0.5, 99.9, 1.0, 0},   {3, 0.01, 200.0, 1.0, 0}, {6, 0.01, 200.0, 1.0, 0},
    };
    AMeshSurface* face = loadedFace(ReferenceGeometry::unitSquare());
    ASSERT_NE(face, nullptr);
    ASSERT_FALSE(face->isFillet());
    for (const auto& c : cases) {
        setMeshingMode(c.mode);
        face->setMinStretch(c.stretch);
        face->setMaxAspectRatio(c.aspect);
        face->setSizeScale(c.scale);
        EXPECT_EQ(mesher()->checkMeshFailure(face), c.failed)
            << "mode " << c.mode << " stretch " << c.stretch << " aspect " << c.aspect << " scale " << c.scale;
    }
}

// Interior nodes go to the 3-D point of their (u, v) in the face's map and
// take the face's element size unless they hold a smaller one; hard points
// stay where they are.
TEST_F(FreeMesherFailure, ProjectionPlacesInteriorNodesOnTheFaceMap)
{
    setMeshingMode(0);
    host.meshFace.on_queryElementSize = [](int, double* out) {
        *out = 0.25;
        return 0;
    };
    AMeshSurface* face = loadedFace(ReferenceGeometry::squarePlateWithSquareHole());
    ASSERT_NE(face, nullptr);
    ITriangleMap* map = face->getLoadedTriangleMap();
    ASSERT_NE(map, nullptr);
    IMeshGeometry* geometry = dynamic_cast<IMeshGeometry*>(face);
    ASSERT_NE(geometry, nullptr);

    // Targets: the centroids of three map triangles, through their (u, v).
    std::vector<std::array<double, 3>> targets;
    std::vector<INode*> nodes;
    const int triangles = std::min(map->GetNumTriangles(), 3);
    ASSERT_GT(triangles, 0);
    for (int t = 0; t < triangles; ++t) {
        int corner[3];
        map->GetTriangle(t, corner);
        double uv[2] = {0.0, 0.0};
        std::array<double, 3> p{0.0, 0.0, 0.0};
        for (int k = 0; k < 3; ++k) {
            double cuv[2], cp[3];
            map->GetNodeParam(corner[k], cuv);
            map->GetNodeCoords(corner[k], cp);
            for (int j = 0; j < 2; ++j)
                uv[j] += cuv[j] / 3.0;
            for (int j = 0; j < 3; ++j)
                p[static_cast<size_t>(j)] += cp[j] / 3.0;
        }
        INode* node = face->createNode(50.0, 50.0, 50.0);
        ASSERT_NE(node, nullptr);
        node->setParametricLocation(geometry, uv);
        node->setFirstSize(t == 1 ? 0.1 : 7.0);
        nodes.push_back(node);
        targets.push_back(p);
    }

    // Only the projection is asked for: no failure check.
    qorRunState::setNarrowRegionQuery(1);
    ASSERT_EQ(mesher()->projectMeshTo3D(face), 0);
    for (size_t i = 0; i < nodes.size(); ++i) {
        const std::array<double, 3> p = nodes[i]->queryCoordinates();
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(p[static_cast<size_t>(j)], targets[i][static_cast<size_t>(j)], 1e-9) << "node " << i;
        EXPECT_DOUBLE_EQ(nodes[i]->queryFirstSize(), i == 1 ? 0.1 : 0.25) << "node " << i;
    }
}

TEST_F(FreeMesherFailure, FaceThatFailedToFlattenIsNotProjected)
{
    setMeshingMode(0);
    AMeshSurface* face = loadedFace(ReferenceGeometry::unitSquare());
    ASSERT_NE(face, nullptr);
    INode* node = face->createNode(5.0, 6.0, 7.0);
    face->setMeshState(14);
    EXPECT_EQ(mesher()->projectMeshTo3D(face), 14);
    EXPECT_DOUBLE_EQ(node->queryCoordinates()[0], 5.0);
    EXPECT_EQ(mesher()->projectMeshTo3D(nullptr), 0);
}

// Adaptive remeshing takes no sample mesh, and a sample-only request ends
// after the (skipped) sample stage: the final stage never starts.
TEST_F(FreeMesherFailure, SampleOnlyRequestEndsBeforeTheFinalStage)
{
    setMeshingMode(10);
    qorRunState::setSurfaceMeshingContext(6);
    AMeshSurface* face = loadedFace(ReferenceGeometry::unitSquare());
    IMeshFace* faces[1] = {face};
    EXPECT_EQ(mesher()->mesh(1, faces), 0);
    EXPECT_EQ(qorRunState::getSurfaceMeshingContext(), 6);
}

TEST_F(FreeMesherFailure, ToolFactoryHandsOutTheOneFreeMesher)
{
    IqorSurfaceMesher* first = qorMeshToolFactory::getInstance()->getSurfaceMesher(2);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, qorMeshToolFactory::getInstance()->getSurfaceMesher(2));
    EXPECT_EQ(first, static_cast<IqorSurfaceMesher*>(qorSurfaceFreeMesher::getInstance()));
    qorSurfaceFreeMesher::releaseInstance();
    qorSurfaceFreeMesher::releaseInstance();
}

// The aspect-ratio switch of the final stage: on in triangle meshing only
// when a face of the list carries the fillet flag.
TEST_F(FreeMesherFailure, AspectRatioCheckNeedsAFilletFace)
{
    AMeshSurface* face = loadedFace(ReferenceGeometry::unitSquare());
    IMeshFace* faces[1] = {face};
    setMeshingMode(0);
    qorRunState::setAspectRatioCheck(1);
    mesher()->setAspectRatioCheck(1, faces);
    EXPECT_FALSE(qorRunState::isAspectRatioCheckOn());
    setMeshingMode(3);
    mesher()->setAspectRatioCheck(1, faces);
    EXPECT_FALSE(qorRunState::isAspectRatioCheckOn());
}

}  // namespace
