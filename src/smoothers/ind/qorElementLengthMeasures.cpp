/*
 * Measures a shell element by a single length taken from its corners, or from its area divided by
 * an edge or diagonal. The kind is first turned into a corner count and a step through the
 * coordinates, and every measure reads the corners through that pair. Three public measures are
 * thin fronts for one routine that takes a rule, so that all five share the signature held by the
 * selectors' function object. Outputs are written only on success, so a caller must test the
 * status before using the value.
 */
#include "qorElementLengthMeasures.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "CaeUtils_ElemMath.h"
#include "qor/qor_supports.h"
#include "qorServices.h"

namespace {

constexpr double kEps23 = 1.1920928955078125e-7;  // 2^-23

// Corner count (3 or 4) and corner step (1 or 2) of a handled kind; false
// for any other kind.
bool cornersOf(int kind, int& count, int& step)
{
    // The step counts nodes from one corner to the next in boundary order. Kind 3 has corners at
    // nodes 0, 2 and 4, so its step is 2 and the mid-side nodes are passed over.
    switch (kind) {
    case 2: count = 3; step = 1; return true;
    case 3: count = 3; step = 2; return true;
    case 5: count = 4; step = 1; return true;
    case 6: count = 4; step = 2; return true;
    default: return false;
    }
}

double squaredDistance(const double* a, const double* b)
{
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

const double* corner(const double* coordinates, int step, int i) { return coordinates + 3 * step * i; }

// Smallest and largest squared corner edge.
void cornerEdgeRange(const double* coordinates, int count, int step, double& shortest2, double& longest2)
{
    // These extremes make the first edge replace both values.
    shortest2 = DBL_MAX;
    longest2 = -DBL_MAX;
    for (int i = 0; i < count; ++i) {
        // The modulo closes the loop: with three corners, i = 2 pairs corner 2 with corner 0.
        const double d2 = squaredDistance(corner(coordinates, step, i), corner(coordinates, step, (i + 1) % count));
        shortest2 = std::min(shortest2, d2);
        longest2 = std::max(longest2, d2);
    }
}

double longerDiagonal(const double* coordinates, int step)
{
    // Reads corner 3, so call it for four-cornered kinds only; heightMeasure returns for triangles
    // before reaching it.
    return std::sqrt(std::max(squaredDistance(corner(coordinates, step, 0), corner(coordinates, step, 2)),
                              squaredDistance(corner(coordinates, step, 1), corner(coordinates, step, 3))));
}

// Surface area through the element mathematics.  Boundary order (corner,
// mid-side, corner, ...) becomes the corners-first order it expects.
double elementArea(int kind, const double* coordinates)
{
    namespace EM = TYX::CaeUtils::ElemMath;
    int count = 0, step = 0;
    cornersOf(kind, count, step);
    // Room for the largest handled element, 8 nodes of 3 coordinates.
    double ordered[24];
    for (int i = 0; i < count; ++i) {
        std::copy_n(coordinates + 3 * step * i, 3, ordered + 3 * i);
        // For a 6-node triangle the boundary nodes 1, 3 and 5 land in slots 3, 4 and 5, behind the
        // corners.
        if (step == 2)
            std::copy_n(coordinates + 3 * (2 * i + 1), 3, ordered + 3 * (count + i));
    }
    int code = 0;
    switch (kind) {
    case 2: code = EM::TRIA3; break;
    case 3: code = EM::TRIA6; break;
    case 5: code = EM::QUAD4; break;
    case 6: code = EM::QUAD8; break;
    default: return 0.0;
    }
    return EM::ComputeArea(code, 0, ordered);
}

enum class HeightRule { OverEdgeOrDiagonal, OverDiagonal, OrShortestEdge };

int heightMeasure(HeightRule rule, int kind, const double* coordinates, double* value)
{
    int count = 0, step = 0;
    if (!cornersOf(kind, count, step))
        return 1;
    double shortest2 = 0.0, longest2 = 0.0;
    cornerEdgeRange(coordinates, count, step, shortest2, longest2);
    const double shortest = std::sqrt(shortest2);
    const double longest = std::sqrt(longest2);
    if (count == 3) {
        // Returns ahead of the divisor test, so a collapsed triangle succeeds with 0 here while
        // the other two rules answer 1.
        if (rule == HeightRule::OrShortestEdge) {
            *value = shortest;
            return 0;
        }
        // Written as a negated comparison so that a NaN length is refused too. A 3-4-5 right
        // triangle passes and gives 2 * 6 / 5 = 2.4.
        if (!(longest >= kEps23))
            return 1;
        *value = 2.0 * elementArea(kind, coordinates) / longest;
        return 0;
    }
    const double diagonal = longerDiagonal(coordinates, step);
    // A flat 3 by 4 rectangle has area 12, longest edge 4 and diagonal 5: OverDiagonal gives 12 /
    // 5 = 2.4, the other rules divide by 4 and get 3.
    const double divisor = rule == HeightRule::OverDiagonal ? diagonal : std::min(longest, diagonal);
    if (!(divisor >= kEps23))
        return 1;
    // The shortest edge wins in sheared shapes: a rhombus of side 1 with a 30 degree corner has
    // height 0.5 but measures 1 under OrShortestEdge.
    const double height = elementArea(kind, coordinates) / divisor;
    *value = rule == HeightRule::OrShortestEdge ? std::max(height, shortest) : height;
    return 0;
}

}  // namespace

int elementShortestEdge(int kind, const double* coordinates, double* value)
{
    int count = 0, step = 0;
    if (!cornersOf(kind, count, step))
        return 1;
    double shortest2 = 0.0, longest2 = 0.0;
    // Nothing is divided here, so coincident corners give a valid 0 rather than a failure.
    cornerEdgeRange(coordinates, count, step, shortest2, longest2);
    *value = std::sqrt(shortest2);
    return 0;
}

int elementLongestEdge(int kind, const double* coordinates, double* value)
{
    int count = 0, step = 0;
    if (!cornersOf(kind, count, step))
        return 1;
    double shortest2 = 0.0, longest2 = 0.0;
    cornerEdgeRange(coordinates, count, step, shortest2, longest2);
    *value = std::sqrt(longest2);
    return 0;
}

int elementHeightOverEdgeOrDiagonal(int kind, const double* coordinates, double* value)
{
    return heightMeasure(HeightRule::OverEdgeOrDiagonal, kind, coordinates, value);
}

int elementHeightOverDiagonal(int kind, const double* coordinates, double* value)
{
    return heightMeasure(HeightRule::OverDiagonal, kind, coordinates, value);
}

int elementHeightOrShortestEdge(int kind, const double* coordinates, double* value)
{
    return heightMeasure(HeightRule::OrShortestEdge, kind, coordinates, value);
}

int selectElementAreaFunction(ElementLengthFunction& function)
{
    TYX::CaeQor::IMeshOptionsSupport* options = qorServices::getMeshOptionsSupport();
    const int option = options ? options->queryElementSizeMeasure() : 0;
    switch (option) {
    case 0: function = elementShortestEdge; break;
    case 1: function = elementHeightOverEdgeOrDiagonal; break;
    case 2: function = elementHeightOverDiagonal; break;
    case 3: function = elementHeightOrShortestEdge; break;
    // The function object may still be empty after this branch, and calling an empty std::function
    // throws; callers should install a measure beforehand or check the returned option.
    default: break;
    }
    return option;
}

int selectLongestEdgeFunction(ElementLengthFunction& function)
{
    function = elementLongestEdge;
    return 0;
}
