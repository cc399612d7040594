// Strategy of the curved three-corner membrane element: a facet bent into the
// Walton-Meek patch of its corner points and normals.  Its "nodes" are the 15
// MembraneCoefficients of the patch (see getMembraneCoefficients); natural
// coordinates are (r, s, t) with t = 1 - r - s, r = 1 at corner 0 and s = 1
// at corner 1.
#ifndef QOR_TYPE_MEMBRANE_ELEMENT_STRATEGY_H
#define QOR_TYPE_MEMBRANE_ELEMENT_STRATEGY_H

#include "typeElemStrategy.h"
#include "waltonMeekControlNet.h"

// 15 vectors (45 doubles), three groups of five per corner.
using MembraneCoefficients = double[45];

// Coefficients of the patch from its control net (different arrays).
// Returns 0.
int32_t getMembraneCoefficients(const double net[45], double coefficients[45]);

class typeMembraneElementStrategy : public typeElemStrategy {
public:
    int32_t shapeFunctions(const double natural[3], double* weights) const override;
    int32_t naturalFromWeights(double natural[3], const double* weights) const override;
    // Where the line through the point along the direction meets the patch of
    // the (global) control net.  Returns 1.
    int32_t projectCurvedAlongDirection(const double point[3], const double direction[3], double outPoint[3],
                                        double outNormal[3], double natural[3], const double* controlNet,
                                        bool ignoreHeight, double tolerance, bool beginAtNatural) const override;
    int32_t initCentroid() override;
    int32_t initNaturalRange() override;
    int32_t clampToElement(double natural[3]) const override;
    int32_t shapeDerivativesEta(const double natural[3], double* derivatives) const override;
    int32_t shapeDerivativesXi(const double natural[3], double* derivatives) const override;
    // Foot of the perpendicular from the point onto the patch.  Returns the
    // status of the last projection along the normal (1).
    int32_t projectPointCurved(double tolerance, double natural[3], const double point[3], double outPoint[3],
                               double outNormal[3], const double* coefficients, const double* controlNet,
                               bool beginAtNatural) const override;
    // Brings a point on patch A and one on patch B together; frames sit at the
    // current points with the patch normals as third axes.  0 when within the
    // tolerance; -1 no convergence or A's normal turned too far, -2 B's, -3
    // both.
    int32_t closestPointsCurved(double tolerance, double* squaredDistance, const double frameA[16],
                                const double frameB[16], double pointA[3], double pointB[3], double naturalA[3],
                                double naturalB[3], const double* coefficientsA, const double* coefficientsB,
                                const double* localCoefficientsA, const double* localCoefficientsB,
                                double outNormals[6]) const override;
    // A point where the curved facets A and B meet, starting from a point near
    // both; falls back to the flat facets (overwriting the corner normals)
    // when the curved attempt fails.  0, -1, -2 (also for a degenerate facet)
    // or -3.
    int32_t commonPointCurved(double tolerance, double* squaredDistance, double point[3], const double cornersA[9],
                              double normalsA[9], const double cornersB[9], double normalsB[9],
                              double outNormals[6]) const override;

    // Meeting point of the two tangent planes (normal, point) used as the
    // next target of closestPointsCurved; the midpoint of the points when
    // the planes are near parallel or `halve` is set.
    static void tangentPlanesMeetingPoint(const double normalA[3], const double normalB[3],
                                          const double pointA[3], const double pointB[3], bool halve,
                                          double target[3]);
};

QOR_ELEM_STRATEGY_LEAF(typeTMEMBRANEStrategy, typeMembraneElementStrategy);

#endif
