// Faces of the reference host loaded through the library's own poly
// container (as the host registers it), with nodes placed on their vertices
// and edges the way edge meshing leaves them.
#ifndef LOADED_FACE_TEST_BASE_H
#define LOADED_FACE_TEST_BASE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "AMeshSurface.h"
#include "IMeshGeometry.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ITriangleMap.h"
#include "MeshGeometryTestBase.h"
#include "PolyContainerEigen.h"
#include "qor/qor_driver.h"
#include "qorMeshFaceAdjacency.h"

class LoadedFaceTestBase : public MeshGeometryTestBase {
protected:
    void SetUp() override
    {
        unsetenv("VUQE_QOR_ENABLE_WHEM");
        MeshGeometryTestBase::SetUp();
        TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(&container);
    }
    void TearDown() override
    {
        TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(nullptr);
        MeshGeometryTestBase::TearDown();
        unsetenv("VUQE_QOR_ENABLE_WHEM");
    }

    // The mesh face over the model's first face; the host keeps its (u,v),
    // so that a load flattens the facets itself.
    AMeshSurface* faceOf(qorhost::ReferenceGeometry geometry)
    {
        geometry.withholdParameters = true;
        use(std::move(geometry));
        return dynamic_cast<AMeshSurface*>(factory().getMeshSurface(model.faces()[0].id, 0, 0));
    }
    // The same, loaded: it has its flattened map.
    AMeshSurface* loadedFace(qorhost::ReferenceGeometry geometry)
    {
        AMeshSurface* face = faceOf(std::move(geometry));
        if (face != nullptr)
            face->load();
        EXPECT_NE(face ? face->getLoadedTriangleMap() : nullptr, nullptr);
        return face;
    }

    static IMeshGeometry* geometryOf(IMeshFace* face) { return dynamic_cast<IMeshGeometry*>(face); }

    static std::vector<IMeshVertex*> verticesOf(IMeshFace* face)
    {
        std::vector<IMeshVertex*> out(static_cast<size_t>(queryVerticesOfFace(face, nullptr)), nullptr);
        out.resize(static_cast<size_t>(queryVerticesOfFace(face, out.data())));
        return out;
    }
    static std::vector<IMeshEdge*> edgesOfFace(IMeshFace* face)
    {
        std::vector<IMeshEdge*> out;
        face->getEdgeVector(out);
        return out;
    }

    // The element-count request of each of the face's edges, in the face's
    // edge order.
    static std::vector<int> edgeCountRequests(IMeshFace* face)
    {
        std::vector<int> counts;
        for (IMeshEdge* edge : edgesOfFace(face))
            counts.push_back(edge->queryIntervals());
        return counts;
    }
    // A node on every vertex of the face.
    static std::vector<INode*> vertexNodes(IMeshFace* face)
    {
        std::vector<INode*> out;
        for (IMeshVertex* vertex : verticesOf(face))
            out.push_back(vertex->createNode(nullptr));
        return out;
    }
    // An edge node at parameter t, where the edge puts it.
    static INode* edgeNode(IMeshEdge* edge, double t)
    {
        double p[3] = {0.0, 0.0, 0.0};
        edge->queryPointAtParameter(std::min(std::max(t, 0.0), 1.0), p);
        INode* node = edge->createNodeOnEdge(p);
        node->setThirdSize(t);
        return node;
    }

    // The node's stored (u,v) on the face; false when it has none.
    static bool uvOf(INode* node, IMeshFace* face, double* uv)
    {
        return node->findStoredParametricLocation(geometryOf(face), uv);
    }

    TYX::PolyContainer::EigenPolyContainerAccess container;
};

#endif
