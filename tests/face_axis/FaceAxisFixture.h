// Faces of the reference host prepared for the shape analyses: element size
// 1, the facet triangle map loaded (also as the working map) as face
// loading leaves it.
#ifndef FACE_AXIS_FIXTURE_H
#define FACE_AXIS_FIXTURE_H

#include <utility>

#include "CUtilMeshFace.h"
#include "IMeshLoop.h"
#include "FacadeFromFacets.h"
#include "MeshGeometryTestBase.h"
#include "ReferenceShapeFaces.h"
#include "qorFaceLoopPointClusters.h"

class FaceShapeTest : public MeshGeometryTestBase {
protected:
    IMeshFace* faceOf(qorhost::ReferenceGeometry geometry, double elementSize = 1.0)
    {
        use(std::move(geometry));
        IMeshFace* face = factory().getMeshSurface(model.faces()[0].id, 0, 0);
        if (face == nullptr)
            return nullptr;
        face->setElementSize(elementSize);
        // The loaded map, also the working map, as loading leaves them.
        ITriangleMap* map = qorhost::facadeFromFacets(model.faces()[0], model.faces()[0].id);
        face->setLoadedTriangleMap(map);
        face->setTriangleMap(map);
        // The model's first loop is the outer one, as loading marks it.
        const int first = model.faces()[0].loops[0].edges.front();
        for (IMeshLoop* loop : loopsOf(face))
            for (IMeshEdge* edge : edgesOf(loop))
                if (edge->queryAppId() == first)
                    loop->setOuterLoop(1);
        return face;
    }

    // The host gives every face this kind code.
    void setHostFaceKind(int kind)
    {
        host.meshFace.on_queryShapeCode = [kind](int, int* code) {
            *code = kind;
            return true;
        };
    }

    static qorhost::ReferenceGeometry longRectangle()
    {
        return qorhost::ReferenceGeometry::planarPolygon({{0, 0}, {10, 0}, {10, 1}, {0, 1}}, 4);
    }
};

#endif
