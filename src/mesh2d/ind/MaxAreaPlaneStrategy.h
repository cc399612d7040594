// The space strategy that projects points orthogonally into the plane of
// largest projected area of one loop: the outer loop of a face, or the
// outer node loop of a node-loop family.  The plane goes through the centre
// of the loop's box, lifted along the normal by the loop's mean height.
#ifndef MAXAREAPLANESTRATEGY_H
#define MAXAREAPLANESTRATEGY_H

#include <vector>

#include "ISpaceStrategy.h"

class IMeshFace;
class IMeshNodeLoopFamily;

class MaxAreaPlaneStrategy : public ISpaceStrategy {
public:
    // The plane of the face's outer loop.  A failed fit is reported and
    // leaves the strategy without a plane (zero axes, fidelity 0).
    explicit MaxAreaPlaneStrategy(IMeshFace* face);
    // The plane of the family's outer node loop; failures as above.
    explicit MaxAreaPlaneStrategy(IMeshNodeLoopFamily* family);

    int mapToPlane(double x, double y, double z, double* u, double* v) override;
    int mapToSpace(double u, double v, double* x, double* y, double* z, int interpolation) override;
    // 1 less the mean squared distance a loop point moves on its way into
    // the plane and back; 0 without a plane.
    double queryFidelity() override;
    // The loop's unit normal (the plane's third axis); 0.
    virtual int getNormal(double out[3]);

    // (x, y, z) less the origin along the first axis, the second axis and
    // the normal.
    void toPlaneFrame(double x, double y, double z, double* a, double* b, double* c) const;
    // False when the fit failed: such a strategy maps every point onto the
    // origin and must not be used for meshing.
    bool hasPlane() const { return m_iFitError == 0; }

private:
    // Fits the plane to the closed polygon of the points (3 per point);
    // throws 1 for no points or a polygon without area.
    void fitPlane(const std::vector<double>& points);
    // Mean normal offset, then mean squared round-trip error.
    void measureFit(const std::vector<double>& points);
    // Runs the fit over the points that collect() gives; a positive
    // integer failure is reported for the entity and leaves no plane.
    template <class Collect>
    void build(Collect collect, int entityId);

    double m_adAxis1[3] = {0.0, 0.0, 0.0};
    double m_adAxis2[3] = {0.0, 0.0, 0.0};
    double m_adAxis3[3] = {0.0, 0.0, 0.0};
    double m_adOrigin[3] = {0.0, 0.0, 0.0};
    double m_dDiagonal = 0.0;
    double m_dMeanOffset = 0.0;
    double m_dMeanSquaredError = 0.0;
    double m_adNormal[3] = {0.0, 0.0, 0.0};
    int m_iFitError = 0;
};

#endif
