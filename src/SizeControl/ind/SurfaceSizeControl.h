// The size control of one mesh face: target element sizes at the nodes of
// the face's triangle map, from the size-control option, the face size,
// the curvature radii of the map and the sizes the face's edges prescribe
// on its boundary.  The face makes it in its constructor and deletes it
// with itself; every answer is computed on demand.
#ifndef SURFACE_SIZE_CONTROL_H
#define SURFACE_SIZE_CONTROL_H

#include "ISizeControl.h"

class IMeshFace;

class SurfaceSizeControl : public ISizeControl {
public:
    explicit SurfaceSizeControl(IMeshFace* face) : m_pzFace(face) {}
    ~SurfaceSizeControl() override = default;
    SurfaceSizeControl(const SurfaceSizeControl&) = delete;
    SurfaceSizeControl& operator=(const SurfaceSizeControl&) = delete;

    IMeshFace* queryFace() const { return m_pzFace; }

    // Only the whole face is sized: the range operations answer 0 and
    // write nothing.
    int queryNumPointsInRange(const double* range) override;
    // Option 0: the face's node count; otherwise the node count of the
    // face's triangle map (0 without one).
    int queryNumPoints() override;
    int getSizesInRange(int count, double* sizes, const double* range) override;
    // One size per map node by the size-control option; 1 for an unknown
    // option.
    int getSizes(int count, double* sizes) override;
    int getParametersInRange(int count, double* parameters, const double* range) override;
    int getParameters(int count, double* parameters) override;
    int getPoints(int count, double* xyz) override;
    int getDistributionInRange(int* count, double** parameters, double** sizes, const double* range) override;
    int freezeDistribution() override;
    // Mean of the largest and smallest parameter-plane size; -1.0 on any
    // failure.
    double queryMidSize() override;

    // Every size is the face size.
    virtual int computeConstantSizes(int count, double* sizes);
    virtual int computeSmartSizes(int count, double* sizes);
    // Sizes from the minimum curvature radii, between r h and h; 1 when
    // count is not the map's node count.
    virtual int computeCurvatureSizes(int count, double* sizes);
    // Boundary sizes by the option; range points to the size range h - r h.
    virtual int finishSizes(const double* range, int count, double* sizes);
    // Options 3 and 4: boundary sizes as upper bounds, then the map's
    // boundary grading and shock corrections; the corrected sizes are read
    // back.  1 without a triangle map.
    virtual int applyBoundarySizesAndCorrect(const double* range, int count, double* sizes);
    // Options below 3: the edges' sizes replace the boundary sizes of the
    // load-time map; interior neighbours of much changed nodes are
    // smoothed.  1 without a triangle map.
    virtual int applyBoundarySizes(const double* range, int count, double* sizes);

private:
    IMeshFace* m_pzFace;
};

#endif
