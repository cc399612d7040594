// The Cartesian generator: paved rows, a grid inside them and the strip
// between decomposed; the paving pipeline where it steps aside.
#ifndef QOR_C2D_CARTESIAN_MESH_GEN_H
#define QOR_C2D_CARTESIAN_MESH_GEN_H

#include "C2DPASSMeshGen.h"

class C2DCartesianMeshGen : public C2DPASSMeshGen {
public:
    C2DCartesianMeshGen() = default;
    ~C2DCartesianMeshGen() override = default;

    int Generate() override;
};

#endif
