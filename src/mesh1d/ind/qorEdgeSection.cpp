/*
 * Places the nodes of one stretch of an edge between two key points. placeNodes either hands given
 * nodes to the edge or runs computeParameters, which picks a distribution by type, and passes the
 * interior parameters to createNodes. The distribution methods fill a rising list without the two
 * ends, since the key points get their own nodes. They signal failure by throwing integers, which
 * the public methods turn into a status, while a TYX::CaeQor::Error passes through to the caller.
 * The key points are shared state: their parameters bound the section and their done flags prevent
 * a second node.
 */
#include "qorEdgeSection.h"
#include "qorCurveMesherHelpers.h"
#include "qorCurveMesherPositions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "CurveSizeControl.h"
#include "IEdge.h"
#include "IMeshEdge.h"
#include "INode.h"
#include "PointDistribution.h"
#include "SM_alloc.h"
#include "mutCountDistribution.h"
#include "qorReportChannels.h"
#include "qor_error.h"

namespace {

using qorCurveMesherHelpers::SampleArrays;
using qorCurveMesherHelpers::lowerNodeSize;
using qorCurveMesherHelpers::nodeOwner;

// Tolerance for comparing edge parameters; kEps52 below only guards a division by a vanishing knot
// range.
constexpr double kEps23 = 1.1920928955078125e-7;
constexpr double kEps52 = 2.220446049250313e-16;


// Throws 28 when n more interior nodes would take the edge past the node
// limit (its nodes so far, earlier sections, counted), before anything is
// made for them.
void requireRoom(IMeshEdge* edge, int n)
{
    IMeshEdge* owner = nodeOwner(edge);
    const int held = owner != nullptr ? std::max(owner->queryNumOwnNodes(), 0) : 0;
    // The held count is subtracted from the limit rather than added to n, so a huge n cannot
    // overflow the sum. Were the limit 100 with 90 nodes held, 10 more would pass and 11 would
    // throw.
    if (n > kMaxEdgeNodeCount - held)
        throw static_cast<int>(QOR_GENERAL_NOT_ENOUGH_MEMORY);
}

// The codes a section's failure keeps: values the edge cannot follow and
// the node limit; any other failure is 1.
int keptCode(int code)
{
    return code == qorCurveMesherHelpers::kBadInput || code == QOR_GENERAL_NOT_ENOUGH_MEMORY ? code : 1;
}

// n interior positions in (0, 1) after the size samples; throws 1 when the
// minimiser finds none.
std::vector<double> placePositions(int n, int d, const double* knots, const double* sizes, ObjectiveCallback size,
                                   ObjectiveCallback slope)
{
    std::vector<double> positions(static_cast<size_t>(std::max(n, 0)), 0.0);
    // No interior node is a valid answer, so the minimiser is not called with an empty array.
    if (n < 1)
        return positions;
    int status = 0;
    minimizeObjective(&n, positions.data(), size, slope, &d, knots, sizes, &status);
    if (status != 0)
        throw status == 28 ? 28 : 1;
    return positions;
}

// The n + 1 positions of n intervals growing by ratio.
std::vector<double> geometricPositions(int n, double ratio)
{
    // Both ends are included. Callers treat the values as running from 0 to 1 and drop or rescale
    // the ends themselves.
    std::vector<double> positions(static_cast<size_t>(n) + 1, 0.0);
    mutGeometricDistribution(&n, ratio, positions.data());
    return positions;
}

// A growth ratio the series can use.
void requireRatio(double ratio)
{
    // The negated comparison also rejects NaN, which a plain ratio <= 0.0 would let through.
    if (!(ratio > 0.0) || !std::isfinite(ratio))
        throw 1;
}

}  // namespace

qorEdgeSection::qorEdgeSection(IMeshEdge* edge, qorSectionKeyPoint* start, qorSectionKeyPoint* end, int type,
                               const double values[5], bool frozen, int loaderValue, int numNodes, const int* ids,
                               const double* xyz)
    : m_pStart(start), m_pEnd(end), m_iType(type), m_bFrozen(frozen), m_iLoaderValue(loaderValue),
      m_iNumNodes(numNodes), m_pEdge(edge)
{
    // Without values the five entries keep their zero initialisers.
    if (values != nullptr)
        std::copy(values, values + 5, m_adValues);
    // The arrays are copied only when the count and both pointers are usable; loadFrozenNodes then
    // goes by the size of the copy, not by m_iNumNodes.
    if (numNodes > 0 && ids != nullptr && xyz != nullptr) {
        m_zNodeIds.assign(ids, ids + numNodes);
        m_zNodeXyz.assign(xyz, xyz + 3 * static_cast<size_t>(numNodes));
    }
    IEdge* geometry = edge != nullptr ? edge->queryGeomEdge() : nullptr;
    char text[256];
    std::snprintf(text, sizeof text,
                  "\t ..... 1D section created on Edge Tag %d YB-ID %d, density type %d and values %g, %g, %g, %g, "
                  "%g\n",
                  geometry != nullptr ? geometry->queryId() : 0, edge != nullptr ? edge->queryAppId() : 0, type,
                  m_adValues[0], m_adValues[1], m_adValues[2], m_adValues[3], m_adValues[4]);
    qorCurveMesherHelpers::logLine(text);
}

int qorEdgeSection::placeNodes()
{
    if (m_bFrozen)
        return loadFrozenNodes();
    int count = 0;
    std::vector<double> parameters;
    const int status = computeParameters(&count, &parameters);
    // A failed distribution still gets its key point nodes, just no interior ones. The first
    // failure's status is returned in preference to that of createNodes.
    if (status != 0)
        count = 0;
    const int created = createNodes(count, parameters.data());
    return status != 0 ? status : created;
}

int qorEdgeSection::loadFrozenNodes()
{
    if (m_pEdge == nullptr)
        return 1;
    // The edge's section loader takes the nodes; the loader value has no
    // place in it.
    const int count = static_cast<int>(m_zNodeIds.size());
    const int status = m_pEdge->loadFrozenDataSection(count, count > 0 ? m_zNodeIds.data() : nullptr,
                                                     count > 0 ? m_zNodeXyz.data() : nullptr);
    // Both points are marked whatever the loader answered, so a later createKeyPointNode on them
    // makes no second node.
    if (m_pStart != nullptr)
        m_pStart->done = 1;
    if (m_pEnd != nullptr)
        m_pEnd->done = 1;
    return status;
}

int qorEdgeSection::computeParameters(int* count, std::vector<double>* parameters)
{
    if (count != nullptr)
        *count = 0;
    if (parameters == nullptr || m_pEdge == nullptr || m_pStart == nullptr || m_pEnd == nullptr)
        return 1;
    parameters->clear();
    try {
        // The types fill a local list, so the caller's vector receives a complete answer or stays
        // empty.
        std::vector<double> out;
        switch (m_iType) {
        case 0:
        case 1: sizeFieldParameters(m_iType, out); break;
        case 2: geometryParameters(out); break;
        case 3: seriesParameters(false, out); break;
        case 5:
        case 6:
        case 7: gradedParameters(out); break;
        case 8: seriesParameters(true, out); break;
        case 9: symmetricParameters(out); break;
        // Type 4 has no distribution here and fails like any unknown type.
        default: return 1;
        }
        *parameters = std::move(out);
        if (count != nullptr)
            *count = static_cast<int>(parameters->size());
        return 0;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
        parameters->clear();
        return keptCode(qorCodeOfCurrentException());
    }
}

bool qorEdgeSection::spansWholeEdge() const
{
    // The tolerance lets parameters such as 1e-9 and 1 - 1e-9 count as the edge's ends.
    return m_pStart->parameter <= kEps23 && m_pEnd->parameter >= 1.0 - kEps23;
}

// Spreads nodes by one constant size over the knots of the edge's size control. For type 0 the
// first value is the element size, for type 1 the number of intervals. The work is done on
// positions scaled to 0..1 and mapped back to the section at the end.
void qorEdgeSection::sizeFieldParameters(int type, std::vector<double>& out)
{
    if (m_pEdge->queryGeomEdge() == nullptr)
        throw 18;
    CurveSizeControl* control = m_pEdge->querySizeControl();
    if (control == nullptr)
        throw -1;
    const double a = m_pStart->parameter;
    const double b = m_pEnd->parameter;
    const double length = m_pEdge->queryLength();
    const double lambda = (b - a) * length;
    const double value = m_adValues[0];
    // This changes the edge itself: a positive type 0 value becomes its element size.
    if (type == 0 && value > 0.0)
        m_pEdge->setElementSize(value);

    SampleArrays field;
    // At least two entries are needed, because the two-point form below writes indices 0 and 1
    // even when the control has no points.
    const int room = std::max(2 * control->queryNumPoints(), 2);
    field.knots = static_cast<double*>(SM_alloc(sizeof(double) * static_cast<size_t>(room)));
    field.sizes = static_cast<double*>(SM_alloc(sizeof(double) * static_cast<size_t>(room)));
    if (field.knots == nullptr || field.sizes == nullptr)
        throw 28;
    const double span[2] = {a, b};
    int d = 0;
    // The array pointers go in by address and may come back changed, so they are tested again.
    if (control->getDistributionInRange(&d, &field.knots, &field.sizes, span) != 0 || field.knots == nullptr ||
        field.sizes == nullptr)
        throw 1;
    // A control without points writes its two-point form.
    field.d = d >= 2 ? d : 2;
    if (d < 2) {
        field.knots[0] = a;
        field.knots[1] = b;
    }

    const int n = type == 1 ? truncatedCount(value) : 0;
    double size = value;
    // With a section from 0.2 to 0.7 on an edge of length 10, lambda is 5, and 4 intervals give a
    // size of 1.25. A count of zero takes 1.0 to avoid the division and ends with no interior
    // nodes.
    if (type == 1)
        size = n > 0 ? lambda / n : 1.0;
    // The sizes from the control are overwritten; only its knot positions are kept.
    for (int i = 0; i < field.d; ++i)
        field.sizes[i] = size;
    const double first = field.knots[0];
    const double width = field.knots[field.d - 1] - first;
    // Knots 0.2, 0.3, 0.7 become 0, 0.2, 1. If they all coincide, evenly spaced ones replace them;
    // field.d is at least 2, so neither division is by zero.
    for (int i = 0; i < field.d; ++i)
        field.knots[i] = width > kEps52 ? (field.knots[i] - first) / width : static_cast<double>(i) / (field.d - 1);
    // The ends are set exactly, so that rounding in the scaling cannot leave them off 0 and 1.
    field.knots[0] = 0.0;
    field.knots[field.d - 1] = 1.0;

    int interior = 0;
    // n intervals have n - 1 nodes between them; the maximum covers n = 0.
    if (type == 1)
        interior = std::max(n - 1, 0);
    else
        interior = qorCurveMesherHelpers::gradedInteriorCount(field.d, field.knots, field.sizes, lambda);
    requireRoom(m_pEdge, interior);
    const int placed = qorCurveMesherHelpers::equidistributedPositions(interior, field.d, field.knots, field.sizes, out);
    if (placed != 0)
        throw placed == QOR_GENERAL_NOT_ENOUGH_MEMORY ? placed : 1;
    // For a section from 0.2 to 0.7, position 0.5 becomes edge parameter 0.45.
    for (double& p : out)
        p = a + (b - a) * p;
}

// Takes the interior points of the geometry's own simplified facets, unless the tessellation is
// too coarse for the edge's element size.
void qorEdgeSection::geometryParameters(std::vector<double>& out)
{
    IEdge* geometry = m_pEdge->queryGeomEdge();
    if (geometry == nullptr)
        throw 18;
    const int points = geometry->queryNumFacetPoints();
    const double tolerance = geometry->queryFacetTolerance();
    const double size = m_pEdge->queryElementSize();
    if (size > 0.0) {
        const double geometryLength = geometry->queryLength();
        // With length 10 and size 1 the edge wants about 11 points. Five facet points at tolerance
        // 0.0005 are then too few and give even elements, while at tolerance 0.01 the facets are
        // still used. Two points or fewer are coarse at any tolerance.
        const bool coarse = points <= 2 || ((points == 3 || tolerance <= 0.001) &&
                                            points < truncatedCount(geometryLength / size + 1.0));
        if (coarse) {
            // The tessellation cannot carry the distribution: even elements
            // of the edge's size instead.
            m_adValues[0] = size;
            // Type 0 reads its size from the first value, which is why that was overwritten; the
            // change stays in the section.
            sizeFieldParameters(0, out);
            return;
        }
    }
    // Passed by address below, so these are copies and the key points keep their parameters.
    double start = m_pStart->parameter;
    double end = m_pEnd->parameter;
    double value = m_adValues[0];
    int m = 0;
    SampleArrays answer;  // parameters and points of the geometry's distribution
    // A true answer from the query means failure here.
    if (geometry->querySimplifiedFacets(&start, &end, &value, &m, &answer.knots, &answer.sizes) || m < 2 ||
        answer.knots == nullptr)
        throw 1;
    // Its interior parameters; an answer running past the section's ends
    // (the whole polyline) gives only those inside.
    const double a = m_pStart->parameter;
    const double b = m_pEnd->parameter;
    out.clear();
    // The first and last points are skipped, and the margin drops any that would fall on a key
    // point's node.
    for (int i = 1; i + 1 < m; ++i)
        if (answer.knots[i] > a + kEps23 && answer.knots[i] < b - kEps23)
            out.push_back(answer.knots[i]);
}

// The values used are the count (0), the growth ratio (3) and the graded fraction of the length
// (4). A section that covers only part of the edge ignores ratio and fraction and gets even
// intervals through type 1.
void qorEdgeSection::seriesParameters(bool mirrored, std::vector<double>& out)
{
    const double a = m_pStart->parameter;
    const double b = m_pEnd->parameter;
    if (!spansWholeEdge()) {
        sizeFieldParameters(1, out);
    } else {
        const int n = truncatedCount(m_adValues[0]);
        if (n <= 0)
            throw 1;
        requireRoom(m_pEdge, n - 1);
        out.clear();
        // A single interval has no interior node, so its ratio is not even checked.
        if (n == 1)
            return;
        const double ratio = m_adValues[3];
        requireRatio(ratio);
        double f = m_adValues[4];
        // A fraction that is not positive leaves no room for the graded
        // part: the series runs over the whole edge.
        if (!(f > 0.0))
            f = 1.0;
        std::vector<double> p;
        if (f < 1.0) {
            // Graded over the first f of the length, then even; at least
            // one interval of each.
            const int e = std::clamp(static_cast<int>(n * f), 1, n - 1);
            // With n = 10 and f = 0.25, e is 2: two graded intervals fill the first quarter and
            // eight even ones of 0.09375 fill the rest. n is at least 2 here, so the clamp bounds
            // are in order.
            p = geometricPositions(e, ratio);
            for (double& x : p)
                x *= f;
            const double step = (1.0 - f) / (n - e);
            for (int j = 1; j <= n - e; ++j)
                p.push_back(f + j * step);
            p.back() = 1.0;
        } else {
            p = geometricPositions(n, ratio);
        }
        // p holds n + 1 positions; its first and last belong to the key points.
        out.assign(p.begin() + 1, p.begin() + n);
        for (double& x : out)
            x = a + (b - a) * x;
    }
    if (mirrored) {
        // The series grows from the section's end instead.
        std::reverse(out.begin(), out.end());
        // On 0..1 the positions 0.1, 0.3 become 0.7, 0.9. Mirroring alone would make the list
        // fall, so the reversal is needed to keep it rising.
        for (double& x : out)
            x = a + b - x;
    }
}

// Builds a series that grows by the ratio up to the middle and falls back by its inverse, so both
// halves mirror each other.
void qorEdgeSection::symmetricParameters(std::vector<double>& out)
{
    if (!spansWholeEdge()) {
        sizeFieldParameters(1, out);
        return;
    }
    const int n = truncatedCount(m_adValues[0]);
    if (n < 1)
        throw 1;
    requireRoom(m_pEdge, n - 1);
    out.clear();
    if (n == 1)
        return;
    const double ratio = m_adValues[3];
    requireRatio(ratio);
    std::vector<double> s(static_cast<size_t>(n) + 1, 0.0);
    // With an odd count the middle interval belongs to both halves, so the falling half leaves out
    // its first interval and the total is rescaled to 1. For n = 5 and ratio 2 the intervals stand
    // as 1, 2, 4, 2, 1, giving 0.1, 0.3, 0.7, 0.9.
    if (n % 2 == 1) {
        const int k = n / 2 + 1;
        const std::vector<double> up = geometricPositions(k, ratio);
        const std::vector<double> down = geometricPositions(k, 1.0 / ratio);
        for (int i = 0; i <= k; ++i)
            s[i] = up[i] / 2.0;
        for (int i = k + 1; i <= n; ++i)
            s[i] = (down[i - k + 1] - down[1]) / 2.0 + 0.5;
        const double last = s[n];
        for (double& x : s)
            x /= last;
    } else {
        // With an even count the halves meet at a node at 0.5. For n = 4 and ratio 2 the interior
        // positions are 1/6, 1/2 and 5/6.
        const int k = std::max(n / 2, 1);
        const std::vector<double> up = geometricPositions(k, ratio);
        const std::vector<double> down = geometricPositions(n - k, 1.0 / ratio);
        for (int i = 0; i <= k; ++i)
            s[i] = up[i] / 2.0;
        for (int i = k + 1; i <= n; ++i)
            s[i] = down[i - k] / 2.0 + 0.5;
    }
    // No mapping to the section is needed, because only a section spanning the whole edge gets
    // here.
    out.assign(s.begin() + 1, s.begin() + n);
}

void qorEdgeSection::gradedParameters(std::vector<double>& out)
{
    const double length = m_pEdge->queryLength();
    // Rejects NaN as well as zero, before the length is used as a divisor below.
    if (!(length > 0.0))
        throw 1;
    const double a = m_pStart->parameter;
    const double b = m_pEnd->parameter;
    double sizes[2] = {0.0, 0.0};
    // The sizes are those at the section's start and end. Type 5 prescribes the start length, type
    // 6 the end length, type 7 both; the free end takes the general size in value 0.
    switch (m_iType) {
    case 5: sizes[0] = m_adValues[1], sizes[1] = m_adValues[0]; break;
    case 6: sizes[0] = m_adValues[0], sizes[1] = m_adValues[2]; break;
    default: sizes[0] = m_adValues[1], sizes[1] = m_adValues[2]; break;
    }
    const double knots[2] = {0.0, 1.0};
    const int n = qorCurveMesherHelpers::gradedInteriorCount(2, knots, sizes, (b - a) * length);
    requireRoom(m_pEdge, n);
    out = placePositions(n, 2, knots, sizes, mutLinearBlend, mutLinearBlendSlope);
    // Positions over the section's span; the given end lengths fix the
    // first and last of them.
    for (double& x : out)
        x = a + (b - a) * x;
    if (out.empty())
        return;
    // The length is divided by that of the whole edge, since parameters refer to it: 0.5 on an
    // edge of length 10 puts the first node 0.05 after the start.
    if (m_iType == 5 || m_iType == 7)
        out.front() = a + m_adValues[1] / length;
    if (m_iType == 6 || m_iType == 7)
        out.back() = b - m_adValues[2] / length;
}

void qorEdgeSection::createKeyPointNode(qorSectionKeyPoint* point, double size)
{
    // A point at a vertex gets no node here, and a done point keeps the one it has.
    if (point == nullptr || point->done != 0 || point->kind == qorSectionKeyPoint::kAtVertex)
        return;
    INode* node = nullptr;
    if (point->kind == qorSectionKeyPoint::kHardPoint) {
        node = m_pEdge->createHardPointOnEdge(point->id, point->xyz);
        if (node == nullptr) {
            // A hard point the edge cannot make is passed over.
            point->done = 1;
            return;
        }
    } else {
        node = m_pEdge->createNodeOnEdge(point->xyz);
        if (node == nullptr)
            throw 1;
    }
    // Despite its name, this slot receives the node's edge parameter, as it does for interior
    // nodes.
    node->setThirdSize(point->parameter);
    lowerNodeSize(node, size);
    point->done = 1;
}

int qorEdgeSection::createNodes(int count, const double* parameters)
{
    if (m_pEdge == nullptr || m_pStart == nullptr || m_pEnd == nullptr)
        return 1;
    try {
        IEdge* geometry = m_pEdge->queryGeomEdge();
        if (geometry == nullptr)
            throw 18;
        // A null list or a negative count means that only the key points get nodes.
        const int n = parameters != nullptr ? std::max(count, 0) : 0;
        const double length = m_pEdge->queryLength();
        // The section's ends frame the interior parameters, so every interior node has a neighbour
        // on both sides in the size formula.
        std::vector<double> t(static_cast<size_t>(n) + 2, 0.0);
        t[0] = m_pStart->parameter;
        t[n + 1] = m_pEnd->parameter;
        std::copy(parameters, parameters + n, t.begin() + 1);

        // An end node has one interval within the section and takes its full length; without
        // interior nodes that is the whole section.
        createKeyPointNode(m_pStart, (t[1] - t[0]) * length);
        double point[3] = {0.0, 0.0, 0.0};
        for (int i = 1; i <= n; ++i) {
            if (geometry->queryPointAtParameter(t[i], point) != 0)
                throw 1;
            INode* node = m_pEdge->createNodeOnEdge(point);
            if (node == nullptr)
                throw 1;
            node->setThirdSize(t[i]);
            // The size is the mean of the two neighbouring intervals: parameters 0.2, 0.3, 0.5 on
            // length 10 give the middle node 1.5.
            lowerNodeSize(node, (t[i + 1] - t[i - 1]) * 0.5 * length);
        }
        createKeyPointNode(m_pEnd, (t[n + 1] - t[n]) * length);
        return 0;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
        // Nodes created before the failure are not removed here.
        return 1;
    }
}
