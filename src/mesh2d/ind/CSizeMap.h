// Size map over a background triangulation of a face's parameter plane whose
// nodes carry size values; built from a request's size samples.
#ifndef QOR_CSIZEMAP_H
#define QOR_CSIZEMAP_H

#include "ISizeMap.h"

struct MeshRequest2D;
struct SizeSampleSet;

class CSizeMap : public ISizeMap {
public:
    // Builds the background triangulation of the samples (owner: the request
    // the samples belong to, or none for standalone samples).
    CSizeMap(MeshRequest2D* owner, SizeSampleSet* samples, const double* u, const double* v, const double* values,
             double elementSize);
    ~CSizeMap() override = default;
    double get2DGrading(double u, double v, double extra, double defaultSize) override;
    void writeFieldData(int format, const char* name, int dimension, int fieldType) override;
};

#endif
