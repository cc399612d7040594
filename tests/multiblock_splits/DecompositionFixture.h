// Faces with split vertices and split edges made by hand, as the passes of
// the multiblock decomposition leave them: the 10 x 10 square (element size
// 1), vertices at (u, v) points inside it or on its boundary, and straight
// virtual edges listed on the face.
#ifndef DECOMPOSITION_FIXTURE_H
#define DECOMPOSITION_FIXTURE_H

#include <cmath>
#include <utility>
#include <vector>

#include "../face_splitvertices/SplitVertexFixture.h"
#include "CMeshVirtualEdge.h"
#include "IFace.h"
#include "qorDecompositionEntities.h"

class DecompositionFixture : public SplitVertexFixture {
protected:
    // The faces as flattening leaves them: with a good flattening score.
    static IMeshFace* flattened(IMeshFace* face)
    {
        if (face != nullptr)
            face->setFlatteningResult(1, 0.9);
        return face;
    }
    IMeshFace* faceOf(qorhost::ReferenceGeometry geometry)
    {
        return flattened(SplitVertexFixture::faceOf(std::move(geometry)));
    }
    IMeshFace* polygonFace(const std::vector<std::array<double, 2>>& corners, int segments = 2)
    {
        return flattened(SplitVertexFixture::polygonFace(corners, segments));
    }
    IMeshFace* square(int segments = 4) { return flattened(SplitVertexFixture::square(segments)); }
    IMeshFace* plateWithHole() { return flattened(SplitVertexFixture::plateWithHole()); }

    // A decomposition vertex inside the face at (u, v).
    static IMeshVertex* inside(IMeshFace* face, double u, double v)
    {
        const double uv[2] = {u, v};
        return createDecompositionVertex(face, 2, uv);
    }
    // A listed split edge from a to b (no clean-up passes).
    static IMeshEdge* cut(IMeshFace* face, IMeshVertex* a, IMeshVertex* b)
    {
        return createVirtualEdgeBetweenVertices(face, a, b, false);
    }
    // The vertex a split edge leaving the boundary point (x, y) at the
    // angle (degrees, from +x) reaches after the length.
    static IMeshVertex* towards(IMeshFace* face, double x, double y, double degrees, double length)
    {
        const double r = degrees * kPi / 180.0;
        return inside(face, x + length * std::cos(r), y + length * std::sin(r));
    }
    static std::vector<IMeshEdge*> cutsOf(IMeshFace* face)
    {
        std::vector<IMeshEdge*> out(static_cast<size_t>(face->queryNumVirtualEdges()), nullptr);
        out.resize(static_cast<size_t>(face->getVirtualEdges(out.data())));
        return out;
    }
    static void makeCylindrical(IMeshFace* face) { face->queryGeomFace()->setCylindrical(1); }
};

#endif
