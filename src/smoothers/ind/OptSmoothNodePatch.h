// Working record of the optimisation smoother for one node: the node's
// neighbourhood flattened into a local frame (tangent plane through the
// node), the search variables (free in the plane, or one parameter along the
// circle or line through its two feature-line neighbours), evaluation of
// candidate positions and the mapping of a chosen position back onto the mesh.
#ifndef OPTSMOOTH_NODE_PATCH_H
#define OPTSMOOTH_NODE_PATCH_H

#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "OptSmoothEvaluators.h"

namespace OptSmooth {

using Vec3 = std::array<double, 3>;

// Helpers of the local-frame geometry.
double signedAngle2D(const double a[3], const double b[3], bool wrap);
bool barycentricCoordinates2D(const double A[3], const double B[3], const double C[3], const double P[3],
                              double lambda[3]);
double pointSegmentDistance(const double A[3], const double B[3], const double P[3]);
double mutNormalize2DWithTolerance(double v[2], double tol);

class NodePatch {
public:
    NodePatch(uint64_t node, const Objective& pass, const std::vector<GeometryLimit>& limits,
              const std::vector<QualityBound>& constraintBounds, int numConstraints, const RingRecord& ring,
              const std::vector<Element>& elements, const std::vector<Point>& nodes,
              const std::pair<uint64_t, uint64_t>* slideEntry);

    bool IsSlideNode() const { return slide_; }
    bool HasCircle() const { return circle_; }
    bool HasLine() const { return line_; }
    bool FrameBuilt() const { return frameOk_; }

    bool ParameterRange(double& start, double& lo, double& hi) const;
    Vec3 PointAtParameter(double t) const;
    void LocalBoundingBox(double minOut[2], double maxOut[2]) const;
    Vec3 SeedFromNearest(double distance) const;
    Vec3 SeedFromFarthest(double distance) const;
    void EvaluateCandidate(const Vec3& candidate, double* values) const;
    void EvaluateAtParameter(double t, double* values) const;
    double ObjectiveValue(const Vec3& position, bool local) const;
    bool MapToSurface(const Vec3& local, Vec3& global) const;

    // Local point of a node of the patch (x or one of its all-ring nodes).
    const Vec3& LocalPoint(uint64_t node) const { return local_.at(node); }
    const Vec3& Normal() const { return n_; }
    const Vec3& CircleCentre() const { return centre_; }
    const Objective& Pass() const { return pass_; }
    int NumConstraints() const { return m_; }

private:
    bool BuildLocalFrame();
    // Corner points of ring element `ringIndex` with P in place of the node,
    // other corners local or global; returns the type code.
    int ElementPoints(uint64_t element, const Vec3& P, bool local, double pts[12]) const;
    void CornerAngleRanges(const Vec3& P, double& triMin, double& triMax, double& quadMin, double& quadMax) const;
    Vec3 Seed(bool nearest, double distance) const;

    uint64_t node_;
    const RingRecord& ring_;
    const std::vector<Element>& elements_;
    const std::vector<Point>& nodes_;
    Objective pass_;
    std::vector<GeometryLimit> limits_;
    std::vector<QualityBound> bounds_;
    int m_;
    bool slide_ = false, circle_ = false, line_ = false, frameOk_ = false;
    uint64_t prev_ = 0, next_ = 0;
    Vec3 centre_{0, 0, 0};
    Vec3 lineDir_{0, 0, 0};
    Vec3 n_{0, 0, 0}, t1_{0, 0, 0}, t2_{0, 0, 0};
    std::map<uint64_t, Vec3> local_;
};

// Minimiser callbacks: variables, values out, patch; return 0.
int32_t evaluatePlanarCandidate(const double* x, double* out, void* patch);
int32_t evaluateSlideCandidate(const double* x, double* out, void* patch);

}  // namespace OptSmooth

#endif
