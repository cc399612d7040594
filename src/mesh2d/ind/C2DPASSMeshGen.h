// The paving generator: the paving driver, then cleaning and smoothing.
#ifndef QOR_C2D_PASS_MESH_GEN_H
#define QOR_C2D_PASS_MESH_GEN_H

#include "A2DMeshGeneration.h"

class C2DPASSMeshGen : public A2DMeshGeneration {
public:
    C2DPASSMeshGen() = default;
    ~C2DPASSMeshGen() override = default;

    // Pipeline kind 2, then the paving pipeline.
    int Generate() override;

    // As setHoleRowRecord, but the record's second switch and the request's
    // row-request mark stay as they are.
    virtual void setHoleRowRecordKeepMark(int loop, int rowsAsked, double value1, double value2,
                                          unsigned char firstSwitch);
};

// The paving pipeline over a generator's records: the paving driver (or the
// triangle-quad driver when the request asks for it), cleaning of
// quadrilateral meshes where the driver's result calls for it, smoothing.
// Answers the driver's code, or the cleaner's when cleaning ran; 1 when a
// record is missing.
int runPassPipeline(MeshRequest2D* request, MeshResult2D* result, int32_t* status);

#endif
