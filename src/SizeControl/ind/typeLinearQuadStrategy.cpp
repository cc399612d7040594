/*
 * Evaluates a four-node bilinear quadrilateral on the natural square [-1, 1] x [-1, 1] and answers
 * proximity and ray queries on it. buildQuadRecord caches boxes, frame and nodes, and the point
 * and edge queries read that record, so it has to be filled first. intersectRay takes raw nodes
 * instead: it moves them into a frame where the ray is the z axis, then intersectRaySubpatch,
 * classifyRaySubpatch and searchRaySubpatches recurse over ever smaller natural rectangles until
 * one yields a hit or none is left.
 */
#include "typeLinearQuadStrategy.h"

#include <cmath>

#include "CaeUtils_BoxRay.h"
#include "CaeUtils_SegmentPair.h"
#include "mutVec3.h"
#include "utlMatrix.h"

using mutVec3::dot3;
using TYX::CaeUtils::BoundingBox;

namespace {

// 2^-126 and 2^-42.
const double kTinyNormal = std::ldexp(1.0, -126);
// A ray whose direction has a smaller cosine than this with the patch normal counts as running
// inside the patch plane.
const double kTinyCosine = std::ldexp(1.0, -42);
// Margin for the skip tests of the ray search: a rectangle that merely touches the known hit's
// coordinate counts as lying beyond it.
constexpr double kBoundEps = 1e-14;

// Plane record (n, -n.p).
void planeFromPointNormal(const double point[3], const double normal[3], double plane[4])
{
    plane[0] = normal[0];
    plane[1] = normal[1];
    plane[2] = normal[2];
    plane[3] = -dot3(normal, point);
}

// Meets the line P + t D with the plane; -1 for a line parallel to it or,
// unless backward hits are allowed, a hit behind P.  out is P on failure.
int intersectLinePlane(const double plane[4], const double P[3], const double D[3], bool allowBackward,
                       double out[3])
{
    double n[3] = {plane[0], plane[1], plane[2]};
    double d = plane[3];
    if (d >= 0.0) {
        n[0] = -n[0];
        n[1] = -n[1];
        n[2] = -n[2];
        d = -d;
    }
    const double s = dot3(n, P) + d;
    out[0] = P[0];
    out[1] = P[1];
    out[2] = P[2];
    const double nd = dot3(n, D);
    // The division for t would blow up here. out already holds P, which is what the caller gets on
    // failure.
    if (std::fabs(nd) < 1e-12)
        return -1;
    const double t = -s / nd;
    if (!allowBackward && t < -1e-12)
        return -1;
    for (int c = 0; c < 3; ++c)
        out[c] = P[c] + t * D[c];
    return 0;
}

void copy3(const double* from, double* to)
{
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
}

}  // namespace

QOR_ELEM_STRATEGY_LEAF_IMPL(typePSSLQStrategy, 44, 4)
QOR_ELEM_STRATEGY_LEAF_IMPL(typePSTLQStrategy, 54, 4)
QOR_ELEM_STRATEGY_LEAF_IMPL(typePLTLQStrategy, 64, 4)
QOR_ELEM_STRATEGY_LEAF_IMPL(typeTNLQStrategy, 94, 4)

// ---------------------------------------------------------------------------
// Family operations

int32_t typeLinearQuadStrategy::shapeFunctions(const double natural[3], double* w) const
{
    const double x = natural[0], e = natural[1];
    w[0] = (1.0 - x) * (1.0 - e) / 4.0;
    w[1] = (1.0 + x) * (1.0 - e) / 4.0;
    w[2] = (1.0 + x) * (1.0 + e) / 4.0;
    w[3] = (1.0 - x) * (1.0 + e) / 4.0;
    return 0;
}

// Inverts shapeFunctions: w[1] + w[2] is (1 + x) / 2 and w[0] + w[3] is (1 - x) / 2, so their
// difference is x, and likewise for eta. The point (0.5, 0) has the weights 0.125, 0.375, 0.375,
// 0.125, which give back 0.75 - 0.25 = 0.5 and 0.
int32_t typeLinearQuadStrategy::naturalFromWeights(double natural[3], const double* w) const
{
    natural[0] = -w[0] + w[1] + w[2] - w[3];
    natural[1] = -w[0] - w[1] + w[2] + w[3];
    natural[2] = 0.0;
    return 0;
}

int32_t typeLinearQuadStrategy::initCentroid()
{
    naturalCentroid[0] = naturalCentroid[1] = naturalCentroid[2] = 0.0;
    return 0;
}

int32_t typeLinearQuadStrategy::initNaturalRange()
{
    xiMin = etaMin = -1.0;
    xiMax = etaMax = 1.0;
    return 0;
}

int32_t typeLinearQuadStrategy::clampToElement(double natural[3]) const
{
    return clampQuad(natural);
}

int32_t typeLinearQuadStrategy::shapeDerivativesXi(const double natural[3], double* d) const
{
    const double e = natural[1];
    // The four derivatives cancel in sum because the weights add up to 1 everywhere, so equal
    // nodal values give a zero slope.
    d[0] = -(1.0 - e) / 4.0;
    d[1] = (1.0 - e) / 4.0;
    d[2] = (1.0 + e) / 4.0;
    d[3] = -(1.0 + e) / 4.0;
    return 0;
}

int32_t typeLinearQuadStrategy::shapeDerivativesEta(const double natural[3], double* d) const
{
    const double x = natural[0];
    d[0] = -(1.0 - x) / 4.0;
    d[1] = -(1.0 + x) / 4.0;
    d[2] = (1.0 + x) / 4.0;
    d[3] = (1.0 - x) / 4.0;
    return 0;
}

// ---------------------------------------------------------------------------
// Element record and proximity queries

int32_t typeLinearQuadStrategy::buildQuadRecord(const double nodes[12], quadElementRecord& record) const
{
    // EnlargeBox only grows a box, so a record that is filled a second time has to start from
    // fresh boxes or it would still cover the old element.
    record.worldBox = BoundingBox();
    record.localBox = BoundingBox();
    double side[4];
    for (int k = 0; k < 4; ++k)
        side[k] = mutVec3::dist3(nodes + 3 * k, nodes + 3 * ((k + 1) % 4));
    // Only the first and third sides enter the mean. Sides of 4, 2, 4, 2 give a mean of 4 and a
    // perimeter of 12.
    record.meanSideLength = 0.5 * (side[0] + side[2]);
    record.perimeter = side[0] + side[1] + side[2] + side[3];

    const double centre[3] = {0.0, 0.0, 0.0};
    double first[3] = {0.0, 0.0, 0.0}, second[3] = {0.0, 0.0, 0.0}, normal[3] = {0.0, 0.0, 0.0};
    localFrame(centre, nodes, first, second, normal);
    double centroid[3] = {0.0, 0.0, 0.0};
    for (int k = 0; k < 4; ++k)
        for (int c = 0; c < 3; ++c)
            centroid[c] += 0.25 * nodes[3 * k + c];
    utlMatrixFromAxes(record.elementFrame, centroid, first, second, normal);

    for (int k = 0; k < 4; ++k) {
        copy3(nodes + 3 * k, record.worldNodes[k]);
        utlMatrixTransformPoint(record.elementFrame, record.worldNodes[k], record.localNodes[k]);
        record.worldBox.EnlargeBox(record.worldNodes[k]);
        record.localBox.EnlargeBox(record.localNodes[k]);
    }
    return 0;
}

// Works from cheap to costly: the padded world box, then the padded box in the element frame,
// which follows a tilted element more closely, and only then the projection. The box tests leave
// position, normal and natural untouched, while a rejection after the projection leaves them
// overwritten. A nonzero result of projectPoint is passed on as it is.
int32_t typeLinearQuadStrategy::isPointOnQuad(const quadElementRecord& record, double tolerance,
                                              const double point[3], double position[3], double normal[3],
                                              double natural[3]) const
{
    BoundingBox world = record.worldBox;
    world.PadBox(tolerance);
    if (!TYX::CaeUtils::IsPointInBox(world, point))
        return 1;
    double local[3];
    utlMatrixTransformPoint(record.elementFrame, point, local);
    BoundingBox localBox = record.localBox;
    localBox.PadBox(tolerance);
    if (!TYX::CaeUtils::IsPointInBox(localBox, local))
        return 1;
    const double* nodes = &record.worldNodes[0][0];
    const int32_t r = projectPoint(30, point, position, nodes, natural, record.perimeter * 1e-10, false);
    if (r != 0)
        return r;
    positionAndNormal(natural, nodes, position, normal);
    // The tolerance applies to the distance only. The natural limits are exact, with -1 and 1
    // themselves still on the element.
    if (natural[0] < -1.0 || natural[0] > 1.0 || natural[1] < -1.0 || natural[1] > 1.0)
        return 1;
    return mutVec3::squaredDistance(point, position) > tolerance * tolerance ? 1 : 0;
}

bool typeLinearQuadStrategy::isSegmentNearQuadEdge(const quadElementRecord& record, int32_t edge,
                                                   double parameters[2], const double segmentStart[3],
                                                   const double segmentEnd[3], double tolerance) const
{
    // Edges run with growing natural coordinate.
    static constexpr int kEnds[4][2] = {{0, 1}, {1, 2}, {3, 2}, {0, 3}};
    if (edge < 0 || edge > 3)
        return false;
    // Edges 2 and 3 run the other way round in isPointNearQuadEdge, from node 3 to node 4 and from
    // node 4 to node 1. A fraction of 0.25 from one query is therefore 0.75 in the other on these
    // two edges.
    const TYX::CaeUtils::typeSegment3 edgeSegment(record.worldNodes[kEnds[edge][0]],
                                                  record.worldNodes[kEnds[edge][1]]);
    const TYX::CaeUtils::typeSegment3 given(segmentStart, segmentEnd);
    const double d2 = TYX::CaeUtils::typeSegment3Pair(edgeSegment, given).minDist(false, false, parameters, true);
    return d2 <= tolerance * tolerance;
}

bool typeLinearQuadStrategy::isPointNearQuadEdge(const quadElementRecord& record, const double point[3],
                                                 int32_t edge, double tolerance, double* edgeParameter) const
{
    if (edge < 0 || edge > 3)
        return false;
    const TYX::CaeUtils::typeSegment3 segment(record.worldNodes[edge], record.worldNodes[(edge + 1) % 4]);
    const bool near = segment.DistanceSquared(point) <= tolerance * tolerance;
    // The fraction is written whether or not the point is near; an edge number outside 0 to 3
    // returns earlier and leaves it alone.
    if (edgeParameter)
        *edgeParameter = segment.Position(point);
    return near;
}

// ---------------------------------------------------------------------------
// Ray intersection

int32_t typeLinearQuadStrategy::intersectRay(const double nodes[12], const double origin[3],
                                             const double direction[3], double tolerance, double* frontHit,
                                             double frontNatural[3], double* backHit, double backNatural[3],
                                             double maxRayParameter) const
{
    BoundingBox box;
    for (int k = 0; k < 4; ++k)
        box.EnlargeBox(nodes + 3 * k);
    box.PadBox(tolerance);
    if (!TYX::CaeUtils::PierceBox(box, origin, direction, nullptr, nullptr))
        return 0;

    double frame[16], rayNodes[12];
    // In this frame the ray is the z axis, so hitting the surface reduces to finding the natural
    // point whose x and y are both zero.
    utlMatrixFromPointNormal(frame, origin, direction);
    transformNodes(frame, nodes, rayNodes);

    static constexpr double kCorners[4][2] = {{-1.0, -1.0}, {1.0, -1.0}, {1.0, 1.0}, {-1.0, 1.0}};
    double positions[12], normals[12];
    for (int k = 0; k < 4; ++k) {
        const double nat[3] = {kCorners[k][0], kCorners[k][1], 0.0};
        positionAndNormal(nat, rayNodes, positions + 3 * k, normals + 3 * k);
    }
    // Values outside [-1, 1] stand for no hit. With search type 2 they also pass the test
    // naturalMin[0] + kBoundEps <= natural[0], so the search starts with no rectangle skipped.
    frontNatural[0] = frontNatural[1] = 2.0;
    backNatural[0] = backNatural[1] = 2.0;

    const double lo[2] = {-1.0, -1.0}, hi[2] = {1.0, 1.0};
    auto inside = [](const double* nat) {
        return nat[0] >= -1.0 && nat[0] <= 1.0 && nat[1] >= -1.0 && nat[1] <= 1.0;
    };
    int32_t result = 0;
    double weights[4];
    if (frontHit) {
        const int32_t r = intersectRaySubpatch(rayNodes, 2, lo, hi, positions, normals, tolerance, 0, 0,
                                               frontNatural, maxRayParameter);
        if (r >= 1 && inside(frontNatural)) {
            // The natural point does not depend on the frame, so weighting the original nodes
            // gives the hit in world coordinates without mapping anything back.
            shapeFunctions(frontNatural, weights);
            weightedNodeSum(frontHit, nodes, weights);
            result |= 1;
        }
    }
    if (backHit) {
        const int32_t r = intersectRaySubpatch(rayNodes, 2, lo, hi, positions, normals, tolerance, 1, 0,
                                               backNatural, maxRayParameter);
        if (r >= 1 && inside(backNatural)) {
            shapeFunctions(backNatural, weights);
            weightedNodeSum(backHit, nodes, weights);
            result |= 2;
        }
    }
    return result;
}

int32_t typeLinearQuadStrategy::intersectRaySubpatch(const double* rayNodes, int32_t searchType,
                                                     const double naturalMin[2], const double naturalMax[2],
                                                     const double cornerPositions[12],
                                                     const double cornerNormals[12], double tolerance,
                                                     int32_t side, int32_t depth, double natural[3],
                                                     double maxRayParameter) const
{
    // depth is passed by value, so it counts the levels along one branch and not the rectangles
    // visited.
    ++depth;
    if (depth > kMaxRayDepth)
        return -1;

    // The patch faces the wrong way everywhere for the side searched.
    const double z0 = cornerNormals[2], z1 = cornerNormals[5], z3 = cornerNormals[11];
    // The ray runs along +z, so a normal with negative z faces its origin. Side 0 looks for such
    // front faces and side 1 for those turned away. A value within kTinyNormal of zero prevents
    // the rejection.
    if (side == 0) {
        if (z0 > kTinyNormal && z1 > kTinyNormal && z3 > kTinyNormal)
            return 0;
    } else if (side == 1) {
        if (z0 < -kTinyNormal && z1 < -kTinyNormal && z3 < -kTinyNormal)
            return 0;
    } else {
        return -1;
    }

    // The part of a bilinear surface over a natural rectangle lies within the convex hull of its
    // four corner points, so a ray that misses this box misses the patch.
    BoundingBox box;
    for (int k = 0; k < 4; ++k)
        box.EnlargeBox(cornerPositions + 3 * k);
    box.PadBox(tolerance);
    const double origin[3] = {0.0, 0.0, 0.0}, up[3] = {0.0, 0.0, 1.0};
    if (!TYX::CaeUtils::PierceBox(box, origin, up, nullptr, nullptr))
        return 0;

    const double mid[2] = {0.5 * (naturalMin[0] + naturalMax[0]), 0.5 * (naturalMin[1] + naturalMax[1])};
    const double centre[3] = {mid[0], mid[1], 0.0};
    double centrePos[3], tXi[3], tEta[3];
    positionAndTangents(centre, rayNodes, centrePos, tXi, tEta);
    double first[3] = {0.0, 0.0, 0.0}, second[3] = {0.0, 0.0, 0.0}, centreNormal[3] = {0.0, 0.0, 0.0};
    // No normal at the centre: the rectangle has no area there (an element
    // without area would otherwise split into ever more pierced cells).
    if (localFrame(centre, rayNodes, first, second, centreNormal) != 0)
        return 0;
    // Ends up as the smallest dot product of the centre normal with a corner normal: 0.99, 0.97, 1
    // and 0.98 give 0.97. The more the patch bends, the lower it gets.
    double flatness = 1.0;
    for (int k = 0; k < 4; ++k) {
        const double c = dot3(centreNormal, cornerNormals + 3 * k);
        if (c < flatness)
            flatness = c;
    }

    const int32_t kind = classifyRaySubpatch(rayNodes, cornerPositions, naturalMin, naturalMax, tolerance, natural,
                                             maxRayParameter, flatness);
    switch (kind) {
    case 0:
        return 0;
    case 1:
        return 1;
    case 2:
        // The solve starts from the middle of the rectangle, and a failed one goes on to the
        // subdivision. Whether a solution lies on the element is decided by the inside() test in
        // intersectRay.
        natural[0] = mid[0];
        natural[1] = mid[1];
        if (invertInPlane(12, origin, rayNodes, natural, tolerance, true) == 0)
            return 1;
        break;
    case 3:
        break;
    default:
        return -1;
    }

    // Subdivide: positions and normals on the 3 x 3 grid of the rectangle.
    double gridPos[27], gridNrm[27];
    // Corners run around the rectangle while the grid is numbered row by row, so the third corner
    // (max, max) goes to index 8 and the fourth (min, max) to 6.
    static constexpr int kCornerCell[4] = {0, 2, 8, 6};
    for (int k = 0; k < 4; ++k) {
        copy3(cornerPositions + 3 * k, gridPos + 3 * kCornerCell[k]);
        copy3(cornerNormals + 3 * k, gridNrm + 3 * kCornerCell[k]);
    }
    copy3(centrePos, gridPos + 12);
    copy3(centreNormal, gridNrm + 12);
    const double xs[3] = {naturalMin[0], mid[0], naturalMax[0]};
    const double es[3] = {naturalMin[1], mid[1], naturalMax[1]};
    static constexpr int kSideCell[4] = {1, 5, 7, 3};
    // With the corners and the centre copied, only the four side midpoints remain to be evaluated.
    // Index 5 gives 5 % 3 = 2 and 5 / 3 = 1, the point at maximum xi and middle eta.
    for (int cell : kSideCell) {
        const double nat[3] = {xs[cell % 3], es[cell / 3], 0.0};
        positionAndNormal(nat, rayNodes, gridPos + 3 * cell, gridNrm + 3 * cell);
    }
    return searchRaySubpatches(rayNodes, searchType, naturalMin, mid, naturalMax, gridPos, gridNrm, tolerance,
                               side, depth, natural, maxRayParameter);
}

int32_t typeLinearQuadStrategy::classifyRaySubpatch(const double* rayNodes, const double cornerPositions[12],
                                                    const double naturalMin[2], const double naturalMax[2],
                                                    double tolerance, double natural[3], double maxRayParameter,
                                                    double flatness) const
{
    const double centre[3] = {0.5 * (naturalMin[0] + naturalMax[0]), 0.5 * (naturalMin[1] + naturalMax[1]), 0.0};
    double first[3] = {0.0, 0.0, 0.0}, second[3] = {0.0, 0.0, 0.0}, normal[3] = {0.0, 0.0, 0.0};
    // The result is not tested because intersectRaySubpatch has already turned away a centre
    // without a normal, using the same midpoint.
    localFrame(centre, rayNodes, first, second, normal);
    const double origin[3] = {0.0, 0.0, 0.0}, up[3] = {0.0, 0.0, 1.0};
    double frame[16];
    utlMatrixFromAxes(frame, origin, first, second, normal);

    BoundingBox box;
    double mapped[12];
    for (int k = 0; k < 4; ++k) {
        utlMatrixTransformPoint(frame, cornerPositions + 3 * k, mapped + 3 * k);
        box.EnlargeBox(mapped + 3 * k);
    }
    double ray[3];
    utlMatrixRotateVector(frame, up, ray);
    // Taken before PadBox: the padding would add more than 0.1 * tolerance, and the thickness test
    // below would then send every patch that reaches it to subdivision.
    const double thickness = box.GetMax()[2] - box.GetMin()[2];
    box.PadBox(tolerance);

    double entry = 0.0, exit = 0.0;
    if (!TYX::CaeUtils::PierceBox(box, origin, ray, &entry, &exit))
        return 0;
    // The bounds apply only for a non-negative maxRayParameter. With a limit of 10, a box entered
    // at 12 or left at -1 is dropped, while one entered at 8 and left at 15 goes on.
    if (maxRayParameter >= 0.0 && (entry > maxRayParameter || exit < 0.0))
        return 0;

    // q is the size of the ray's component along the patch normal. The more the normals spread,
    // the steeper the ray has to be for a direct solve: flatness 1 asks for q above 0.01, flatness
    // 0.97 for q above 0.13.
    const double q = std::fabs(ray[2]);
    if (flatness > 0.95 && q > 4.0 * (1.0 - flatness) + 0.01)
        return 2;
    if (thickness > 0.1 * tolerance || flatness < 0.5)
        return 3;
    if (q < kTinyCosine)
        return 0;

    // Flat enough: meet the ray with the mean plane of the corners.
    double average[3] = {0.0, 0.0, 0.0};
    for (int k = 0; k < 4; ++k)
        for (int c = 0; c < 3; ++c)
            average[c] += 0.25 * mapped[3 * k + c];
    double plane[4], hit[3];
    // In the patch frame the normal is the third axis, so the vector (0, 0, 1) that was the ray
    // direction in the ray frame now serves as the plane's normal.
    planeFromPointNormal(average, up, plane);
    if (intersectLinePlane(plane, origin, ray, true, hit) != 0)
        return 0;
    if (!TYX::CaeUtils::IsPointInBox(box, hit))
        return 0;

    double localNodes[3 * kMaxNodes];
    transformNodes(frame, rayNodes, localNodes);
    natural[0] = centre[0];
    natural[1] = centre[1];
    // Two solves in a row: this one finds the natural point of the plane hit in the patch frame
    // and so supplies the start for the second. That one works in the ray frame, where matching
    // the origin in x and y puts the surface point on the ray itself.
    if (invertInPlane(12, hit, localNodes, natural, tolerance, true) != 0)
        return 0;
    return invertInPlane(12, origin, rayNodes, natural, tolerance, true) == 0 ? 1 : 0;
}

int32_t typeLinearQuadStrategy::searchRaySubpatches(const double* rayNodes, int32_t searchType,
                                                    const double naturalMin[2], const double naturalMid[2],
                                                    const double naturalMax[2], const double gridPositions[27],
                                                    const double gridNormals[27], double tolerance, int32_t side,
                                                    int32_t depth, double natural[3],
                                                    double maxRayParameter) const
{
    // Skip rectangles lying wholly beyond the hit found so far.
    bool search = true;
    // Types 0 and 1 test eta, 2 and 3 test xi; the even types sweep upward and the odd ones
    // downward. Any other type skips nothing and uses the visiting order of type 0.
    switch (searchType) {
    case 0:
        search = naturalMin[1] + kBoundEps <= natural[1];
        break;
    case 1:
        search = natural[1] <= naturalMax[1] - kBoundEps;
        break;
    case 2:
        search = naturalMin[0] + kBoundEps <= natural[0];
        break;
    case 3:
        search = natural[0] <= naturalMax[0] - kBoundEps;
        break;
    default:
        break;
    }
    if (!search)
        return 0;

    // Quarters as (xi index, eta index) in visiting order per search type.
    static constexpr int kOrder[4][4][2] = {
        {{0, 0}, {1, 0}, {0, 1}, {1, 1}},
        {{1, 1}, {0, 1}, {1, 0}, {0, 0}},
        {{0, 0}, {0, 1}, {1, 0}, {1, 1}},
        {{1, 1}, {1, 0}, {0, 1}, {0, 0}},
    };
    const int order = searchType >= 0 && searchType <= 3 ? searchType : 0;
    const double xs[3] = {naturalMin[0], naturalMid[0], naturalMax[0]};
    const double es[3] = {naturalMin[1], naturalMid[1], naturalMax[1]};
    for (int q = 0; q < 4; ++q) {
        const int i = kOrder[order][q][0], j = kOrder[order][q][1];
        const double lo[2] = {xs[i], es[j]}, hi[2] = {xs[i + 1], es[j + 1]};
        // Grid indices of the quarter's corners, in the corner order intersectRaySubpatch expects;
        // i = 1, j = 0 gives 1, 2, 5, 4.
        const int cells[4] = {3 * j + i, 3 * j + i + 1, 3 * (j + 1) + i + 1, 3 * (j + 1) + i};
        double pos[12], nrm[12];
        for (int k = 0; k < 4; ++k) {
            copy3(gridPositions + 3 * cells[k], pos + 3 * k);
            copy3(gridNormals + 3 * cells[k], nrm + 3 * k);
        }
        // The first quarter with a hit ends the search, so the visiting order decides which of
        // several hits is reported. A -1 from a quarter counts as no hit, and the remaining
        // quarters are still tried.
        if (intersectRaySubpatch(rayNodes, searchType, lo, hi, pos, nrm, tolerance, side, depth, natural,
                                 maxRayParameter) == 1)
            return 1;
    }
    return 0;
}
