// The triangle-quad generator: the triangle-quad driver, then cleaning and
// smoothing; faces with row requests or sized points take the paving
// pipeline instead.
#ifndef QOR_C2D_TQM_MESH_GEN_H
#define QOR_C2D_TQM_MESH_GEN_H

#include "A2DMeshGeneration.h"

class C2DTQMMeshGen : public A2DMeshGeneration {
public:
    C2DTQMMeshGen() = default;
    ~C2DTQMMeshGen() override = default;

    // Pipeline kind 1, then the triangle-quad pipeline.
    int Generate() override;

    // Stores the request's setup parameters; answers the flag.
    int setSetupParameters(double size, double gradation, double value, int flag) override;
};

#endif
