// A reference host with one geometry model installed, the services record
// over it, and a fresh geometry factory; the workspaces and the factory are
// deleted afterwards.
#ifndef GEOMETRY_TEST_FIXTURE_H
#define GEOMETRY_TEST_FIXTURE_H

#include <vector>

#include "CAppWorkSpace.h"
#include "IEdge.h"
#include "IFace.h"
#include "ILoop.h"
#include "ILoopFamily.h"
#include "IVertex.h"
#include "IVolume.h"
#include "MeshGeometryTestBase.h"

class GeometryTest : public ReferenceHostTestBase {
protected:
    // Makes the host answer from this model.
    void use(qorhost::ReferenceGeometry geometry)
    {
        model = std::move(geometry);
        model.install(host);
    }

    CGeomFactory& factory() { return *CGeomFactory::getInstance(); }

    // The edges of a loop in order (null entries left out).
    static std::vector<IEdge*> edgesOf(ILoop* loop)
    {
        std::vector<IEdge*> edges(static_cast<size_t>(loop->queryNumEdges()));
        edges.resize(static_cast<size_t>(loop->queryEdges(edges.data())));
        return edges;
    }

    static std::vector<ILoop*> loopsOf(IFace* face)
    {
        std::vector<ILoop*> loops(static_cast<size_t>(face->queryNumLoops()));
        loops.resize(static_cast<size_t>(face->queryLoops(loops.data())));
        return loops;
    }
};

#endif
