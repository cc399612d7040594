// A face the surface mesher itself raised to second order (the host asks for
// face order 2): asking the (u, v) of its nodes afterwards, which re-places
// the boundary nodes in the parameter plane, keeps every boundary node at the
// face point of its (u, v), as it is before raising.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CUtilMeshFace.h"
#include "CurvingFixture.h"

class MeshedQuadraticBoundaryTest : public CurvingFaceTest {
protected:
    // Meshes the first face with triangles of the size, the host answering
    // face order 2, so that the face pass of the request raises it.
    IMeshFace* meshedAtOrderTwo(qorhost::ReferenceGeometry geometry, double size)
    {
        use(std::move(geometry));
        qorhost::ReferenceMeshOptions options;
        options.elementShape = 3;
        options.mesherOption = 5;
        options.optionFlags = 0x2;
        options.defaultFaceSize = size;
        options.faceElementOrder = 2;
        options.install(host);
        int faceId = model.faces().front().id;
        EXPECT_EQ(qorSurfaceMesherAdaptor::meshFaces(1, &faceId), 0);
        return factory().getMeshSurface(faceId, 0, 0);
    }

    // Asks an edge-owned mid-node's (u, v) first: it has none of its own on
    // the face, so the face's boundary nodes are placed again; then every
    // boundary node's (u, v) must give its own position back.
    void expectBoundaryNodesAtTheirUv(qorhost::ReferenceGeometry geometry, double size, double tolerance)
    {
        IMeshFace* face = meshedAtOrderTwo(std::move(geometry), size);
        ASSERT_NE(face, nullptr);
        const std::vector<IElement*> elements = elementsOf(face);
        ASSERT_FALSE(elements.empty());
        ASSERT_EQ(elements.front()->queryNodeVector().size(), 6u);

        INode* mid = boundaryMidNode(face);
        ASSERT_NE(mid, nullptr);
        double uvMid[2];
        EXPECT_TRUE(get2dLocation(mid, face, uvMid));

        int boundary = 0;
        for (INode* n : elementNodesOf(face)) {
            if (dimensionOf(n) >= 2)
                continue;
            ++boundary;
            double uv[2];
            ASSERT_TRUE(get2dLocation(n, face, uv)) << "node " << n->queryId();
            double xyz[3];
            ASSERT_EQ(CUtilMeshFace::mapPointFrom2D(face, uv[0], uv[1], xyz), 0);
            const auto p = n->queryCoordinates();
            EXPECT_LE(std::hypot(p[0] - xyz[0], p[1] - xyz[1], p[2] - xyz[2]), tolerance)
                << "node " << n->queryId() << " at (" << p[0] << ", " << p[1] << ", " << p[2] << ") has (u, v) ("
                << uv[0] << ", " << uv[1] << ")";
        }
        EXPECT_GT(boundary, 8);
    }
};

TEST_F(MeshedQuadraticBoundaryTest, UnitSquareBoundaryNodesKeepTheirPlace)
{
    expectBoundaryNodesAtTheirUv(qorhost::ReferenceGeometry::unitSquare(), 0.25, 1e-9);
}

TEST_F(MeshedQuadraticBoundaryTest, PlateWithHoleBoundaryNodesKeepTheirPlace)
{
    expectBoundaryNodesAtTheirUv(qorhost::ReferenceGeometry::plateWithCircularHole(), 2.0, 1e-7);
}

