// The reference host with one model and its mesh-side attributes
// installed, the services record over it, and fresh geometry and
// mesh-geometry factories; the meshing mode is the tool factory's default
// unless a test sets another.
#ifndef MESH_FACE_FACTORY_FIXTURE_H
#define MESH_FACE_FACTORY_FIXTURE_H

#include <vector>

#include "CAppWorkSpace.h"
#include "IFace.h"
#include "IMeshFace.h"
#include "IMeshLoopFamily.h"
#include "MeshGeometryTestBase.h"

class MeshFaceFactoryTest : public MeshGeometryTestBase {
protected:
    // Calls into every host support the face path reaches, faces included.
    int hostCalls() const
    {
        return MeshGeometryTestBase::hostCalls() + host.face.totalCalls() + host.meshFace.totalCalls() +
               host.patch.totalCalls();
    }
    void clearHostCalls()
    {
        MeshGeometryTestBase::clearHostCalls();
        host.face.clearCalls();
        host.meshFace.clearCalls();
        host.patch.clearCalls();
    }

    static std::vector<IMeshEdge*> edgesOf(IMeshFace* face)
    {
        std::vector<IMeshEdge*> edges;
        face->getEdgeVector(edges);
        return edges;
    }
};

#endif
