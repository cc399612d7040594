// The space strategy of a face's own parameter plane, reached through the
// face's background triangle map (which may be missing: then nothing maps).
#ifndef PARAMSPACESTRATEGY_H
#define PARAMSPACESTRATEGY_H

#include "ISpaceStrategy.h"
#include "TriangleMapSnapshot.h"

class IMeshFace;
class ITriangleMap;

class ParamSpaceStrategy : public ISpaceStrategy {
public:
    explicit ParamSpaceStrategy(IMeshFace* face);

    // The map's (u, v) of the point; 0.  Without a map (0, 0) and 1.
    int mapToPlane(double x, double y, double z, double* u, double* v) override;
    // The map's point at (u, v), 0 whatever the map answered.  Without a
    // map (0, 0, 0) and 1.
    int mapToSpace(double u, double v, double* x, double* y, double* z, int interpolation) override;

private:
    ITriangleMap* m_pzMap = nullptr;
    TriangleMapSnapshot m_zSnapshot;

public:
    // An exact mapping.
    double queryFidelity() override { return 1.0; }
};

#endif
