// Node movers of the local smoothing kit: each computes the next position of
// one free node from the current positions of its neighbours, then applies
// the shared safeguards (angle check, displacement limit, centroid box and
// element validity test).
#ifndef QOR_NODE_MOVERS_H
#define QOR_NODE_MOVERS_H

#include <cstdint>

#include "qorNodeSmooth.h"
#include "qorSmoothingOptions.h"

// Most elements a node may have for a mover to touch it.
constexpr int MoverMaxElements = 20;

class mover {
public:
    mover();
    mover(const mover&) = delete;
    mover& operator=(const mover&) = delete;
    virtual ~mover();

    // Sets x, y, z to the node's current position and changes them only when
    // a move is computed.  0, or 1 when the record is missing or an element
    // or neighbour lookup failed (the position is then the current one).
    virtual int computePosition(const SmoothNodeMap& nodes, const SmoothElementMap& elements, double* x, double* y,
                                double* z) = 0;

    void setWeightMode(int mode) { weightMode = mode; }
    void setOppositeWeight(double weight) { oppositeWeight = weight; }
    void setNode(nodesmooth* record) { node = record; }
    // Copies the ids.
    void setElements(int count, const int* ids);
    void setMethod(int code) { methodCode = code; }
    void setAngleCheck(int mode, const AngleLimits& limits);
    int getAngleCheck() const { return angleCheck; }
    AngleLimits getAngleLimits() const { return {minTriangleAngle, maxTriangleAngle, minQuadAngle, maxQuadAngle}; }
    void setMoveLimit(int on, double limit)
    {
        limitMove_ = on;
        maxMove = limit;
    }
    void setCentroidBoxCheck(int on) { centroidBox = on; }
    void setValidateMoves(int on) { validateMoves = on; }
    void setJacobianRatioLimit(double limit) { jacobianRatioLimit = limit; }

    // flag = 1 when a corner angle of the element lies outside its limits.
    // 0, or the error of the angle measure (flag 0).
    int checkAngles(const SmoothNodeMap& nodes, const SmoothElementMap& elements, int elementId, int* flag) const;
    // Pulls the position back to at most maxMove from the initial position.
    void limitMove(const SmoothNodeMap& nodes, double position[3]) const;
    // Whether the position lies in the box of the elementCount reference
    // points, bounds included.
    bool insideCentroidBox(const double position[3], const double (*referencePoints)[3]) const;
    // 0 accepted; 1 rejected: the position goes back to the node's current
    // position and the tested element's corners are locked.  a is the floor
    // of the quad Jacobian ratio, b the limit of the altitude ratio.
    int validateMove(const SmoothNodeMap& nodes, const SmoothElementMap& elements, double* x, double* y, double* z,
                     double a, double b);

protected:
    // One element of the node as the movers see it: the node's place in it
    // and its previous, next and (quads) opposite neighbours.
    struct ElementView {
        const ElementRecord* element = nullptr;
        int place = 0;
        nodesmooth* neighbours[3] = {nullptr, nullptr, nullptr};
        double current[3][3] = {};
        double initial[3][3] = {};
    };

    // Reads the node's elements into views (steps shared by every mover).
    // Answers 0, or 1 for a missing element or neighbour; anyFixed tells
    // whether a neighbour is fixed, flagged whether the angle check asks for
    // a move (always true without angle check).
    int readElements(const SmoothNodeMap& nodes, const SmoothElementMap& elements, ElementView* views,
                     bool* anyFixed, bool* flagged);
    // Position set to the node's current one; a locked node, or one with
    // more than `limit` elements, stays (proceed false, 0); otherwise the
    // elements are read (proceed false, 1 on a failed lookup).
    int beginMove(const SmoothNodeMap& nodes, const SmoothElementMap& elements, int limit, double position[3],
                  double* x, double* y, double* z, ElementView* views, bool* anyFixed, bool* flagged, bool* proceed);
    // Steps after the raw position: displacement limit, centroid box and the
    // validity test.
    void finishMove(const SmoothNodeMap& nodes, const SmoothElementMap& elements, double position[3],
                    const double (*referencePoints)[3], double a, double b);

    nodesmooth* node = nullptr;
    int32_t* elementIds = nullptr;
    int32_t elementCount = 0;
    int32_t methodCode = 0;
    int32_t angleCheck = 0;
    int32_t limitMove_ = 0;
    int32_t centroidBox = 0;
    int32_t validateMoves = 0;
    int32_t weightMode = 0;
    double minTriangleAngle = 0.0;
    double maxTriangleAngle = 0.0;
    double minQuadAngle = 0.0;
    double maxQuadAngle = 0.0;
    double maxMove = 0.0;
    double jacobianRatioLimit = 0.0;
    double oppositeWeight = 0.5;
};

// Averaging: midpoints of the edge neighbours (weight mode 0) or weighted
// displacements towards the element centroids (modes 1 and 2).
class laplace : public mover {
public:
    int computePosition(const SmoothNodeMap& nodes, const SmoothElementMap& elements, double* x, double* y,
                        double* z) override;
};

// Isoparametric smoothing of nodes surrounded by quads only.
class isolaplace : public mover {
public:
    int computePosition(const SmoothNodeMap& nodes, const SmoothElementMap& elements, double* x, double* y,
                        double* z) override;
};

// Incenter averaging of nodes surrounded by triangles only.
class incenter : public mover {
public:
    int computePosition(const SmoothNodeMap& nodes, const SmoothElementMap& elements, double* x, double* y,
                        double* z) override;
};

// Winslow stencils for nodes surrounded by three, four or five quads.
class winslow : public mover {
public:
    int computePosition(const SmoothNodeMap& nodes, const SmoothElementMap& elements, double* x, double* y,
                        double* z) override;
};

// Interior angles in degrees of 3 or 4 corners, corner k between its sides to
// corners k - 1 and k + 1; the angle error (1) for a side shorter than 1e-6.
int cornerAngles3D(int count, const double corners[][3], double angles[4]);
// Corner angles of an element at the current positions; 1 when the element
// or a corner is missing.
int elementCornerAngles(int elementId, const SmoothNodeMap& nodes, const SmoothElementMap& elements,
                        int* count, double angles[4]);
void pointsCentroid(int count, const double points[][3], double centroid[3]);
// Incenter of P, Q, R; the inradius too when asked.
void triangleIncenter(const double p[3], const double q[3], const double r[3], double centre[3],
                      double* inradius = nullptr);
// Mean of the incenters of the two triangles the shorter diagonal makes, or
// the centroid when a diagonal has no length.
void quadSplitIncenterPoint(const double p0[3], const double p1[3], const double p2[3], const double p3[3],
                            double point[3]);
bool pointInBoundingBox3D(const double point[3], int count, const double (*points)[3]);
// Moves position to initial + (limit / d)(position - initial) when its
// distance d from initial exceeds limit.
void limitDisplacement(const double initial[3], double limit, double position[3]);
// Winslow positions from the ring of a node with 3 (six points), 4 (eight)
// or 5 (ten) quads; edge neighbours at odd places.  0, or 1 when no position
// is made (the node keeps its place).
int winslowRing3(const double ring[][3], double position[3]);
int winslowStencil4(const double ring[][3], double position[3]);
int winslowRing5(const double ring[][3], double position[3]);
int winslowRing(int count, const double ring[][3], double position[3]);

#endif
