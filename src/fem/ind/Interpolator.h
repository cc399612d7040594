// Isoparametric interpolators of the linear hexahedron and wedge, the
// reference-counted matrices of shape-function values and derivatives they
// produce, and the static table of integration rules.
#ifndef QOR_INTERPOLATOR_H
#define QOR_INTERPOLATOR_H

#include <cstdint>

class INode;
class Interpolator;

// Shape-function values (first node-count entries) or derivatives (row j,
// the derivatives with respect to parametric coordinate j, at offset
// j x node count) of one interpolator at one parametric point.  Handles are
// plain pointers counted by acquireShapeMatrix / releaseShapeMatrix.
struct ShapeMatrix {
    const Interpolator* pzInterpolator;
    double* pdValues;
    int32_t iRefCount;
};

// Another handle to the matrix: the count goes up by one; answers the matrix.
ShapeMatrix* acquireShapeMatrix(ShapeMatrix* matrix);
// Gives up a handle: the matrix and its values are freed when the last one
// goes.  A null handle is ignored.
void releaseShapeMatrix(ShapeMatrix* matrix);

class Interpolator {
public:
    Interpolator(int32_t nodeCount, int32_t dimension);
    virtual ~Interpolator();

    // point = sum of N[i] times the coordinates of node i.
    virtual void interpolatePosition(const ShapeMatrix* values, INode* const* nodes, double point[3]) const;
    // Row j (at offset j x dimension) of `jacobian` = sum over the nodes of
    // dN_i/dx_j times the coordinates of node i.
    virtual void computeJacobian(const ShapeMatrix* derivatives, INode* const* nodes, double* jacobian) const;

    // Node-count shape-function values at a parametric point.
    virtual void evaluateShapeFunctions(const double* point, double* values) const = 0;
    // Dimension x node-count derivatives at a parametric point, rows by
    // parametric coordinate.
    virtual void evaluateShapeDerivatives(const double* point, double* derivatives) const = 0;

    // A new derivative matrix (one handle) at the parametric point.
    ShapeMatrix* computeShapeDerivatives(const double* point) const;

    int32_t queryNodeCount() const { return m_iNodeCount; }
    int32_t queryDimension() const { return m_iDimension; }

private:
    int32_t m_iNodeCount;
    int32_t m_iDimension;
};

// Trilinear hexahedron over [-1, 1]^3: 8 nodes, 3 parametric coordinates.
class LagrangeLinearHex : public Interpolator {
public:
    LagrangeLinearHex();
    void evaluateShapeFunctions(const double* point, double* values) const override;
    void evaluateShapeDerivatives(const double* point, double* derivatives) const override;
};

// Linear wedge over the unit triangle (xi, eta) times zeta in [-1, 1]:
// 6 nodes, 3 parametric coordinates.
class LagrangeLinearWedge : public Interpolator {
public:
    LagrangeLinearWedge();
    void evaluateShapeFunctions(const double* point, double* values) const override;
    void evaluateShapeDerivatives(const double* point, double* derivatives) const override;
};

// Integration rules of table 0, by family (0 line, 1 triangle, 2 wedge,
// 3 hexahedron) and index; each point is its parametric coordinates followed
// by its weight.  A table, family or index without a rule gives count 0 and
// no points.
void lookupElementPointTable(int table, int family, int index, int* count, const double** points);

#endif
