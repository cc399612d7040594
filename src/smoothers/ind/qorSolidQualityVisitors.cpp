/*
 * Rates the shape of solid elements as they are visited and keeps the result in the visitor
 * object. For wedges and hexahedra it evaluates Jacobian determinants at integration points; one
 * visitor keeps the smallest, another the ratio of smallest to largest. The shape derivatives at
 * these points do not depend on the element, so they are built on first use and shared by later
 * visits. Tetrahedra and pyramids go to the CaeUtils routines, which fill nine numbers. An element
 * with too few nodes leaves the stored result as it was, including one from an earlier visit.
 */
#include "qorSolidQualityVisitors.h"

#include <cfloat>
#include <cmath>

#include "CaeUtils_ElemMath.h"
#include "IElement.h"
#include "INode.h"
#include "Interpolator.h"

namespace {

// The function-local static is constructed on the first call and then shared by all measures,
// which keeps it independent of initialization order between source files.
const LagrangeLinearHex& hexaInterpolator()
{
    static const LagrangeLinearHex interpolator;
    return interpolator;
}

const LagrangeLinearWedge& wedgeInterpolator()
{
    static const LagrangeLinearWedge interpolator;
    return interpolator;
}

// Expands along the first row of a 3 by 3 matrix stored row by row. A transposed matrix has the
// same determinant, so the result does not depend on whether rows hold directions or coordinates.
double determinant(const double* j)
{
    return j[0] * (j[4] * j[8] - j[5] * j[7]) - j[1] * (j[3] * j[8] - j[5] * j[6]) +
           j[2] * (j[3] * j[7] - j[4] * j[6]);
}

// Shape-derivative matrices at the points of the two-points-per-direction
// rule of a family (2 wedge, 3 hexahedron); answers the point count.
int buildPoints(const Interpolator& interpolator, int family, ShapeMatrix**& points)
{
    int count = 0;
    const double* table = nullptr;
    // The table holds four doubles per point, hence the step of 4 below. The count returned here
    // must be kept with the array, since releasePoints needs it.
    lookupElementPointTable(0, family, 2, &count, &table);
    points = new ShapeMatrix*[count];
    for (int i = 0; i < count; ++i)
        points[i] = interpolator.computeShapeDerivatives(table + 4 * i);
    return count;
}

// The matrices are released one by one through their own function before the pointer array goes. A
// count of 0 with a null array does nothing, as is needed for a family that was never measured.
void releasePoints(int count, ShapeMatrix** points)
{
    for (int i = 0; i < count; ++i)
        releaseShapeMatrix(points[i]);
    delete[] points;
}

// det J of the trilinear hexahedron at a parametric point.
double hexaDeterminantAt(INode* const* nodes, const double point[3])
{
    double derivatives[24];
    hexaInterpolator().evaluateShapeDerivatives(point, derivatives);
    double jacobian[9] = {};
    for (int i = 0; i < 8; ++i) {
        double xyz[3];
        nodes[i]->queryCoordinates(xyz);
        // Row j belongs to parametric direction j and column c to a coordinate. The derivatives
        // come in blocks of eight per direction, so node 3 in direction 1 is entry 8 * 1 + 3 = 11.
        for (int j = 0; j < 3; ++j)
            for (int c = 0; c < 3; ++c)
                jacobian[3 * j + c] += derivatives[8 * j + i] * xyz[c];
    }
    return determinant(jacobian);
}

// The cube of the longest side of the box around the first `count` nodes:
// a scaled Jacobian below 1e-10 of it is that of a flat element, whatever
// the model's unit.
double cubedExtent(INode* const* nodes, int count)
{
    // The box starts inside out, so the first node sets both ends in each direction. At least one
    // node is needed for a meaningful extent.
    double low[3] = {DBL_MAX, DBL_MAX, DBL_MAX}, high[3] = {-DBL_MAX, -DBL_MAX, -DBL_MAX};
    for (int i = 0; i < count; ++i) {
        double xyz[3];
        nodes[i]->queryCoordinates(xyz);
        for (int c = 0; c < 3; ++c) {
            low[c] = std::fmin(low[c], xyz[c]);
            high[c] = std::fmax(high[c], xyz[c]);
        }
    }
    const double extent = std::fmax(high[0] - low[0], std::fmax(high[1] - low[1], high[2] - low[2]));
    return extent * extent * extent;
}

// Relative limit: for an element 10 long it is compared as 1e-10 * 1000 = 1e-7. Determinants scale
// with the cube of the length as well, so a change of unit does not alter the outcome.
constexpr double kFlatJacobian = 1e-10;

}  // namespace

MinJacobianQualityMeasure::~MinJacobianQualityMeasure()
{
    releasePoints(m_iHexaPointCount, m_ppHexaPoints);
    releasePoints(m_iWedgePointCount, m_ppWedgePoints);
}

// Builds the matrices on the first hexahedron only and hands out the same ones afterwards. The
// object owns them until its destructor, so callers must not release them.
ShapeMatrix* const* MinJacobianQualityMeasure::hexaPoints()
{
    if (!m_ppHexaPoints)
        m_iHexaPointCount = buildPoints(hexaInterpolator(), 3, m_ppHexaPoints);
    return m_ppHexaPoints;
}

ShapeMatrix* const* MinJacobianQualityMeasure::wedgePoints()
{
    if (!m_ppWedgePoints)
        m_iWedgePointCount = buildPoints(wedgeInterpolator(), 2, m_ppWedgePoints);
    return m_ppWedgePoints;
}

void MinJacobianQualityMeasure::hexaJacobians(INode* const* nodes, double values[8])
{
    ShapeMatrix* const* points = hexaPoints();
    for (int i = 0; i < 8; ++i) {
        double jacobian[9];
        hexaInterpolator().computeJacobian(points[i], nodes, jacobian);
        // In parametric coordinates from -1 to 1 a unit cube has det J = 0.5 * 0.5 * 0.5 = 0.125,
        // so the factor 8 brings it to 1. It cancels in the distortion ratio but remains in the
        // minimum-Jacobian value.
        values[i] = 8.0 * determinant(jacobian);
    }
}

void MinJacobianQualityMeasure::wedgeJacobians(INode* const* nodes, double values[6])
{
    ShapeMatrix* const* points = wedgePoints();
    // The fixed bound relies on the wedge rule supplying at least six points, three in the
    // triangle times two along the axis.
    for (int i = 0; i < 6; ++i) {
        double jacobian[9];
        wedgeInterpolator().computeJacobian(points[i], nodes, jacobian);
        values[i] = 8.0 * determinant(jacobian);
    }
}

void MinJacobianQualityMeasure::visitPenta(IElement* element)
{
    const ElementNodeList& nodes = element->queryNodeVector();
    if (nodes.size() < 6)
        return;
    double values[6];
    wedgeJacobians(nodes.data(), values);
    // Restarting from DBL_MAX keeps the minimum of a previously visited element out of this one.
    m_dValue = DBL_MAX;
    for (double v : values)
        m_dValue = std::fmin(m_dValue, v);
}

void MinJacobianQualityMeasure::visitHexa(IElement* element)
{
    const ElementNodeList& nodes = element->queryNodeVector();
    if (nodes.size() < 8)
        return;
    double values[8];
    hexaJacobians(nodes.data(), values);
    m_dValue = DBL_MAX;
    for (double v : values)
        m_dValue = std::fmin(m_dValue, v);
}

void DistortionQualityMeasure::visitPenta(IElement* element)
{
    // The type is checked before the nodes are read; an element of another type leaves the value
    // unchanged.
    if (element->queryNeutralType() != 6)
        return;
    const ElementNodeList& nodes = element->queryNodeVector();
    computeWedge(nodes.data(), static_cast<int>(nodes.size()));
}

void DistortionQualityMeasure::visitHexa(IElement* element)
{
    if (element->queryNeutralType() != 4)
        return;
    const ElementNodeList& nodes = element->queryNodeVector();
    computeHexa(nodes.data(), static_cast<int>(nodes.size()));
}

void DistortionQualityMeasure::computeWedge(INode* const* nodes, int count)
{
    if (!nodes || count < 6)
        return;
    double values[6];
    wedgeJacobians(nodes, values);
    double lo = DBL_MAX, hi = -DBL_MAX;
    for (double v : values) {
        hi = std::fmax(hi, v);
        // A negative value replaces the running minimum as it comes.
        if (v < lo || v < 0.0)
            lo = v;
    }
    // A flat element would divide by a value near zero, so it gets no ratio and the stored value
    // stays. Otherwise determinants between 0.5 and 2 give 0.25, and equal ones give 1.
    if (std::fabs(hi) > kFlatJacobian * cubedExtent(nodes, 6))
        m_dValue = lo / hi;
}

void DistortionQualityMeasure::computeHexa(INode* const* nodes, int count)
{
    if (!nodes || count < 8)
        return;
    double values[8];
    hexaJacobians(nodes, values);
    double lo = DBL_MAX, hi = -DBL_MAX;
    for (double v : values) {
        lo = std::fmin(lo, v);
        hi = std::fmax(hi, v);
    }
    // This ratio stands unless the corner check below finds an inverted corner and replaces it.
    // The integration points lie inside the element, so they can all be positive while a corner is
    // already folded.
    if (std::fabs(hi) > kFlatJacobian * cubedExtent(nodes, 8))
        m_dValue = lo / hi;

    // Corner check, signed by the orientation at the centre (a flat centre
    // counts as positive).  A corner whose value is rounding noise against
    // the largest (a straight angle of a face) is flat, not inverted: its
    // sign would follow the unit of the model.
    const double centre[3] = {0.0, 0.0, 0.0};
    // Multiplying by the centre's sign makes a consistently mirrored node order count as positive;
    // only corners that disagree with the centre come out negative.
    const double sign = hexaDeterminantAt(nodes, centre) < 0.0 ? -1.0 : 1.0;
    double cmin = DBL_MAX, cmax = -DBL_MAX;
    for (int k = 0; k < 8; ++k) {
        // The bits of k pick the signs: k = 5 gives (1, -1, 1). This need not follow the element's
        // node order, because only the smallest and largest value are used.
        const double corner[3] = {(k & 1) ? 1.0 : -1.0, (k & 2) ? 1.0 : -1.0, (k & 4) ? 1.0 : -1.0};
        const double v = sign * hexaDeterminantAt(nodes, corner);
        cmin = std::fmin(cmin, v);
        cmax = std::fmax(cmax, v);
    }
    // The DBL_MAX case avoids dividing by a zero corner, which the next test then rejects as not
    // negative. With cmin = -0.2 and cmax = 1, r is -5 and the stored value becomes -0.2.
    const double r = cmin == 0.0 ? DBL_MAX : cmax / cmin;
    if (cmin < -kFlatJacobian * cmax && cmax > 0.0 && std::fabs(r) > 1e-10)
        m_dValue = 1.0 / r;
}

// The lowest double marks values not computed yet; appendValues hands them on unchanged when no
// element could be measured.
radiusQualityMeasure::radiusQualityMeasure()
{
    for (double& v : m_adValues)
        v = -DBL_MAX;
}

void radiusQualityMeasure::visitTetra(IElement* element)
{
    const ElementNodeList& nodes = element->queryNodeVector();
    computeTetra(nodes.data(), static_cast<int>(nodes.size()));
}

void radiusQualityMeasure::visitPyramid(IElement* element)
{
    const ElementNodeList& nodes = element->queryNodeVector();
    computePyramid(nodes.data(), static_cast<int>(nodes.size()));
}

void radiusQualityMeasure::appendValues(std::vector<double>& values) const
{
    values.insert(values.end(), m_adValues, m_adValues + 9);
}

// Moves the first entry to the end: quality[1] to quality[8] land in slots 0 to 7 and quality[0]
// in slot 8. Readers of appendValues depend on this order.
void radiusQualityMeasure::store(const double quality[9])
{
    for (int i = 0; i < 8; ++i)
        m_adValues[i] = quality[i + 1];
    m_adValues[8] = quality[0];
}

void radiusQualityMeasure::computeTetra(INode* const* nodes, int count)
{
    if (!nodes || count < 4)
        return;
    double coordinates[12];
    for (int i = 0; i < 4; ++i)
        nodes[i]->queryCoordinates(coordinates + 3 * i);
    double quality[9];
    TYX::CaeUtils::ElemMath::Tetrahedron::ComputeQuality(coordinates, quality);
    store(quality);
}

void radiusQualityMeasure::computePyramid(INode* const* nodes, int count)
{
    // More than five nodes are accepted, but only the first five enter the rating.
    if (!nodes || count < 5)
        return;
    double coordinates[15];
    for (int i = 0; i < 5; ++i)
        nodes[i]->queryCoordinates(coordinates + 3 * i);
    double quality[9];
    TYX::CaeUtils::ElemMath::Pyramid::ComputeQuality(coordinates, quality);
    store(quality);
}
