// A reference host with one geometry model and its mesh-side attributes
// installed, the services record over it, and fresh geometry and
// mesh-geometry factories.  Deleting the mesh-geometry factory afterwards
// deletes the mesh database and every entity in it.
#ifndef MESH_GEOMETRY_TEST_FIXTURE_H
#define MESH_GEOMETRY_TEST_FIXTURE_H

#include "CAppWorkSpace.h"
#include "IEdge.h"
#include "IFace.h"
#include "ILoop.h"
#include "IMeshVertex.h"
#include "MeshGeometryTestBase.h"

class MeshGeometryTest : public MeshGeometryTestBase {};

#endif
