// Quality measures of solid elements as element visitors: the smallest
// scaled Jacobian of a hexahedron or wedge, the distortion (smallest over
// largest scaled Jacobian, with a corner check for hexahedra) and the nine
// radius values of a tetrahedron or pyramid.
//
// A measure keeps only the values of the last element it measured; an
// element accepts it (accept -> visitSolid -> the visit of its kind), or a
// compute operation is called with a node list, then appendValues adds the
// values to a vector.  Scaled Jacobian: 8 x det J of the linear element (a
// cube of side h gives h^3).  One measure object belongs to one thread.
#ifndef QOR_SOLID_QUALITY_VISITORS_H
#define QOR_SOLID_QUALITY_VISITORS_H

#include <vector>

#include "IElementVisitor.h"

class INode;
struct ShapeMatrix;

class ElementQualityVisitor : public CElementVisitor {
public:
    // Number of values appendValues adds.
    virtual int queryValueCount() const = 0;
    virtual void appendValues(std::vector<double>& values) const = 0;
    virtual const char* queryName() const = 0;
};

class MinJacobianQualityMeasure : public ElementQualityVisitor {
public:
    MinJacobianQualityMeasure() = default;
    ~MinJacobianQualityMeasure() override;
    MinJacobianQualityMeasure(const MinJacobianQualityMeasure&) = delete;
    MinJacobianQualityMeasure& operator=(const MinJacobianQualityMeasure&) = delete;

    // Smallest scaled Jacobian over the 2 x 2 x 2 Gauss points (hexahedron)
    // or the six wedge points.
    void visitPenta(IElement* element) override;
    void visitHexa(IElement* element) override;

    int queryValueCount() const override { return 1; }
    void appendValues(std::vector<double>& values) const override { values.push_back(m_dValue); }
    const char* queryName() const override { return "minJacobian"; }
    double queryValue() const { return m_dValue; }

protected:
    // The sampling points' shape-derivative matrices, built on first use.
    ShapeMatrix* const* hexaPoints();
    ShapeMatrix* const* wedgePoints();
    // Scaled Jacobians of the first 8 (6) nodes at the hexahedron (wedge)
    // points into `values`.
    void hexaJacobians(INode* const* nodes, double values[8]);
    void wedgeJacobians(INode* const* nodes, double values[6]);

    double m_dValue = 1.7976931348623157e308;
    int m_iHexaPointCount = 0;
    ShapeMatrix** m_ppHexaPoints = nullptr;
    int m_iWedgePointCount = 0;
    ShapeMatrix** m_ppWedgePoints = nullptr;
};

class DistortionQualityMeasure : public MinJacobianQualityMeasure {
public:
    // Kind 6 (wedge) and kind 4 (hexahedron) elements only.
    void visitPenta(IElement* element) override;
    void visitHexa(IElement* element) override;

    const char* queryName() const override { return "Element Distortion"; }

    // Node lists shorter than 8 (6) leave the value unchanged.
    void computeWedge(INode* const* nodes, int count);
    void computeHexa(INode* const* nodes, int count);
};

class radiusQualityMeasure : public ElementQualityVisitor {
public:
    radiusQualityMeasure();

    void visitTetra(IElement* element) override;
    void visitPyramid(IElement* element) override;

    int queryValueCount() const override { return 9; }
    // Radius ratio, then the platform's third to ninth outputs (the fourth
    // value is the shape measure, larger worse), then the signed volume.
    void appendValues(std::vector<double>& values) const override;
    const char* queryName() const override { return "Radius"; }
    // The radius ratio and the signed volume of the last element measured
    // (both the lowest double before any).
    double queryRadiusRatio() const { return m_adValues[0]; }
    double querySignedVolume() const { return m_adValues[8]; }

    // Node lists shorter than 4 (5) leave the values unchanged.
    void computeTetra(INode* const* nodes, int count);
    void computePyramid(INode* const* nodes, int count);

private:
    void store(const double quality[9]);

    double m_adValues[9];
};

#endif
