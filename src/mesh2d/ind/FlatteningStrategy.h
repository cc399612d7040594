// The space strategy of a flattened face: the working plane is the 2-D
// coordinates that flattening gave the face's background triangle map.
#ifndef FLATTENINGSTRATEGY_H
#define FLATTENINGSTRATEGY_H

#include "ISpaceStrategy.h"
#include "TriangleMapSnapshot.h"

class ITriangleMap;

class FlatteningStrategy : public ISpaceStrategy {
public:
    // Copies the map's points and triangles.  A map with 2-D coordinates
    // but no 3-D ones is settled first (its length scale factors and, under
    // curvature or smart size control, its conditioning); a failure there
    // is reported and thrown as 14 (failed to flatten).
    FlatteningStrategy(int faceAppId, ITriangleMap* map);

    // The map's (u, v) of the point; 0.
    int mapToPlane(double x, double y, double z, double* u, double* v) override;
    // The map's point at (u, v); where the map finds none, (u, v, 0) and
    // the map's answer.
    int mapToSpace(double u, double v, double* x, double* y, double* z, int interpolation) override;

    // Prints which flattening method made the map (0: nothing).
    virtual void reportFlatteningMethod(unsigned code);

private:
    ITriangleMap* m_pzMap = nullptr;
    int m_iFaceAppId = 0;
    TriangleMapSnapshot m_zSnapshot;

public:
    // An exact mapping.
    double queryFidelity() override { return 1.0; }
};

#endif
