// The reference host's unit square made into a mesh face directly (not
// through the factory's face path), with its four edges.
#ifndef EDGE_POINTS_SQUARE_FACE_FIXTURE_H
#define EDGE_POINTS_SQUARE_FACE_FIXTURE_H

#include "../meshgeometry/MeshGeometryFixture.h"
#include "CFeWorkSpace.h"
#include "CMeshSurface.h"

class SquareFaceTest : public MeshGeometryTest {
protected:
    // The installed unit square's face with its four edges, filed in the mesh
    // database (which deletes it).  The edges are made first, so they carry
    // no frozen data even when the face is frozen.
    CMeshSurface* makeFace()
    {
        IFace* geom = CGeomFactory::getInstance()->createSurface(model.faces()[0].id);
        auto* face = new CMeshSurface(geom->queryId(), &host.meshFace, &host.patch, geom);
        CFeWorkSpace::getInstance()->addMeshFace(face);
        for (const auto& e : model.edges())
            face->addEdge(factory().getMeshEdge(e.id));
        return face;
    }
};

#endif
