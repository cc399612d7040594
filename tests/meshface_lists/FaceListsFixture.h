// A reference host with one geometry model and its mesh-side attributes
// installed, the services record over it, fresh geometry and mesh-geometry
// factories, and the faces a test makes.  Deleting the mesh-geometry factory
// afterwards deletes the mesh database and every entity in it.
#ifndef FACE_LISTS_FIXTURE_H
#define FACE_LISTS_FIXTURE_H

#include <memory>
#include <vector>

#include "CAppWorkSpace.h"
#include "CMeshSurface.h"
#include "IEdge.h"
#include "IFace.h"
#include "ILoop.h"
#include "IMeshVertex.h"
#include "MeshGeometryTestBase.h"

class FaceListsTest : public MeshGeometryTestBase {
protected:
    // The faces go after the database that held their nodes.
    void releaseAfterDatabase() override { m_zFaces.clear(); }

    // A face of type T over the model's first geometry face and the host's
    // supports; the fixture deletes it after the mesh database.
    template <class T = CMeshSurface>
    T* newFace(int id)
    {
        IFace* pzGeom = model.faces().empty() ? nullptr : geometry().createSurface(model.faces()[0].id);
        T* pzFace = new T(id, &host.meshFace, &host.patch, pzGeom);
        m_zFaces.emplace_back(pzFace);
        return pzFace;
    }

private:
    std::vector<std::unique_ptr<IMeshFace>> m_zFaces;
};

#endif
