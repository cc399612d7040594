// The remesher behind a remesher operation's execute.
#include "PxbToolkitInternal.h"

namespace pxb {

// Copies the input to the output with dense ids from 0, tags kept.
int pxbRunRemesh(RemeshContext& context)
{
    const SurfaceMeshStore& in = context.input;
    SurfaceMeshStore& out = context.output;
    out.clear();
    out.reserve(in.numVertices(), in.numEdges(), in.numFaces());
    IdIndex newId;
    newId.reserve(in.numVertices());
    unsigned next = 0;
    for (const StoreVertex& v : in.vertices()) {
        newId.insert(v.id, next);
        out.createVertex(next++, v.xyz, v.tag);
    }
    unsigned edgeId = 0;
    for (const StoreEdge& e : in.edges()) {
        const unsigned ids[2] = {newId.find(e.vertexIds[0]), newId.find(e.vertexIds[1])};
        out.createFeatureEdge(edgeId++, ids, e.tag);
    }
    unsigned faceId = 0;
    for (const StoreFace& f : in.faces()) {
        const unsigned ids[3] = {newId.find(f.vertexIds[0]), newId.find(f.vertexIds[1]),
                                 newId.find(f.vertexIds[2])};
        out.createFace(faceId++, ids, f.tag);
    }
    context.report.setStatus(PxbStatusSuccess);
    return PxbStatusSuccess;
}

}  // namespace pxb
