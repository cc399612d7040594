// The one-dimensional edge mesher as the other meshers see it.
#ifndef QOR_I_CURVE_MESHER_H
#define QOR_I_CURVE_MESHER_H

class IqorCurveMesher {
public:
    virtual ~IqorCurveMesher() = default;

    // ---- edge meshing operations (meshWithDensity, mesh with sections,
    // meshEdges, meshEdge, copyMasterMesh) go here, in that order.
};

#endif
