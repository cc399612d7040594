/*
 * Computes a new position for one mesh node at a time from the triangles and quads around it, by
 * neighbour averages, incentres or a Winslow smoothing stencil. Each computePosition runs
 * beginMove, which reads the surrounding elements into views, then forms its own candidate point,
 * and finishMove limits, checks and possibly withdraws it. The result goes out through x, y and z;
 * no node position is written here. Node records do carry state between calls: cached neighbours,
 * and locks set when a move is rejected, which make later calls leave those nodes alone. The node
 * and its element list must be set on a mover before it can move anything.
 */
#include "qorNodeMovers.h"

#include <cmath>
#include <cstring>

#include "mutAngles.h"
#include "mutPolygonOrientation.h"
#include "qorElementCornerJacobians.h"
#include "qorShellMetrics.h"
#include "qorTriangleIncentre.h"
#include "sizeGeometryRoutines.h"

namespace {

constexpr double Tiny = 1.0 / 8388608.0;  // 2^-23
constexpr double Epsilon = 2.220446049250313e-16;  // 2^-52

// Answers null for an unknown id, which callers must test. The map keeps ownership of the record,
// so the pointer lasts only as long as its map entry.
const nodesmooth* findNode(const SmoothNodeMap& nodes, int id)
{
    const auto it = nodes.find(id);
    return it == nodes.end() ? nullptr : it->second.get();
}

double length3(const double* v)
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

double distance3(const double* p, const double* q)
{
    const double d[3] = {p[0] - q[0], p[1] - q[1], p[2] - q[2]};
    return length3(d);
}

void copy3(const double* from, double* to)
{
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
}

void setOut(const double p[3], double* x, double* y, double* z)
{
    *x = p[0];
    *y = p[1];
    *z = p[2];
}

// Weight of a displacement: its length (mode 1) or the root of the squared
// reciprocals of its components (mode 2, zero components left out, since a
// planar mesh has a zero third component everywhere).
double displacementWeight(int mode, const double d[3])
{
    // Mode 1 favours far targets, mode 2 near ones: for d = (0.1, 0.2, 0) mode 1 gives about 0.224
    // and mode 2 gives sqrt(100 + 25), about 11.2. A zero displacement weighs 0 in both modes,
    // which makes the movers give up the move.
    if (mode == 1)
        return length3(d);
    double sum = 0.0;
    for (int k = 0; k < 3; ++k)
        if (d[k] != 0.0)
            sum += 1.0 / (d[k] * d[k]);
    return std::sqrt(sum);
}

}  // namespace

// ---------------------------------------------------------------------------
// Helpers

int cornerAngles3D(int count, const double corners[][3], double angles[4])
{
    // The corners must run in order round the element, since each angle is taken between the edges
    // to the previous and the next corner. The angle array holds four values, so count may not
    // exceed 4. The first failure ends the loop and leaves the later angles unset.
    for (int k = 0; k < count; ++k) {
        const double* at = corners[k];
        const double* prev = corners[(k + count - 1) % count];
        const double* next = corners[(k + 1) % count];
        int flag = 0;
        angles[k] = mutAngleBetweenVectors3D(prev[0] - at[0], prev[1] - at[1], prev[2] - at[2], next[0] - at[0],
                                             next[1] - at[1], next[2] - at[2], &flag);
        if (flag)
            return flag;
    }
    return 0;
}

// Works on the current node positions, not the initial ones. Answers 1 for an unknown element, a
// corner count other than 3 or 4, or an unknown node, and in those cases leaves count unwritten;
// otherwise passes on the result of cornerAngles3D.
int elementCornerAngles(int elementId, const SmoothNodeMap& nodes, const SmoothElementMap& elements, int* count,
                        double angles[4])
{
    const auto it = elements.find(elementId);
    if (it == elements.end() || it->second.count < 3 || it->second.count > 4)
        return 1;
    const ElementRecord& element = it->second;
    double corners[4][3];
    for (int k = 0; k < element.count; ++k) {
        const nodesmooth* record = findNode(nodes, element.nodes[k]);
        if (!record)
            return 1;
        record->getPosition(corners[k]);
    }
    *count = element.count;
    return cornerAngles3D(element.count, corners, angles);
}

void pointsCentroid(int count, const double points[][3], double centroid[3])
{
    centroid[0] = centroid[1] = centroid[2] = 0.0;
    // With no points the centroid stays at the origin, and the division below is never reached
    // with a zero count.
    if (count <= 0)
        return;
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < 3; ++k)
            centroid[k] += points[i][k];
    for (int k = 0; k < 3; ++k)
        centroid[k] /= count;
}

void triangleIncenter(const double p[3], const double q[3], const double r[3], double centre[3], double* inradius)
{
    const double triangle[3][3] = {{p[0], p[1], p[2]}, {q[0], q[1], q[2]}, {r[0], r[1], r[2]}};
    double radius = 0.0;
    triangleIncentre(triangle, centre, &radius);
    if (inradius)
        *inradius = radius;
}

// Cuts the quad along its shorter diagonal and takes the midpoint of the two triangle incentres.
// For the unit square the diagonals tie, so p0-p2 is used: the incentres are about (0.707, 0.293)
// and (0.293, 0.707), and the result is (0.5, 0.5).
void quadSplitIncenterPoint(const double p0[3], const double p1[3], const double p2[3], const double p3[3],
                            double point[3])
{
    // The corner mean is the fallback answer: it stands when a diagonal has no length, because
    // opposite corners then coincide and a split would leave collapsed triangles.
    for (int k = 0; k < 3; ++k)
        point[k] = 0.25 * (p0[k] + p1[k] + p2[k] + p3[k]);
    const double d02 = distance3(p0, p2);
    const double d13 = distance3(p1, p3);
    if (!(d02 > 0.0 && d13 > 0.0))
        return;
    double a[3], b[3];
    if (d02 <= d13) {
        triangleIncenter(p0, p1, p2, a);
        triangleIncenter(p0, p2, p3, b);
    } else {
        triangleIncenter(p0, p1, p3, a);
        triangleIncenter(p1, p2, p3, b);
    }
    for (int k = 0; k < 3; ++k)
        point[k] = 0.5 * (a[k] + b[k]);
}

bool pointInBoundingBox3D(const double point[3], int count, const double (*points)[3])
{
    if (count <= 0)
        return false;
    for (int k = 0; k < 3; ++k) {
        double low = points[0][k], high = points[0][k];
        for (int i = 1; i < count; ++i) {
            low = std::fmin(low, points[i][k]);
            high = std::fmax(high, points[i][k]);
        }
        // The bounds are inclusive, which a planar mesh needs: there the box has no thickness in
        // the third axis, and a point lying in the plane must still count as inside.
        if (point[k] < low || point[k] > high)
            return false;
    }
    return true;
}

// Pulls the position back along the straight line to the initial point when it is further away
// than the limit. At distance 4 with limit 1 the scale is 0.25 and the point ends exactly 1 away;
// a distance equal to the limit is left alone.
void limitDisplacement(const double initial[3], double limit, double position[3])
{
    const double d = distance3(position, initial);
    if (!(d > limit))
        return;
    const double scale = limit / d;
    for (int k = 0; k < 3; ++k)
        position[k] = initial[k] + scale * (position[k] - initial[k]);
}

// Treats the ring as samples at equal angles on a unit circle, estimates the first and second
// derivatives of each coordinate from trigonometric sums, and solves the Winslow equation for the
// centre value. Each axis is solved on its own, with its own derivatives as coefficients. Answers
// 1 without touching the position for a ring size it cannot handle.
int winslowRing(int count, const double ring[][3], double position[3])
{
    // Four samples fall at multiples of 90 degrees, where sine times cosine vanishes, so the mixed
    // derivative could not be estimated. winslowStencil4 handles four quads with eight ring points
    // instead.
    if (count <= 2 || count == 4)
        return 1;
    const double n = count;
    const double twoPi = 6.283185307179586;
    for (int axis = 0; axis < 3; ++axis) {
        double mean = 0.0, uc = 0.0, us = 0.0, ucc = 0.0, ucs = 0.0, uss = 0.0, wc = 0.0, ws = 0.0;
        for (int i = 0; i < count; ++i) {
            const double theta = twoPi * i / n;
            const double c = std::cos(theta), s = std::sin(theta);
            const double u = ring[i][axis];
            mean += u;
            uc += u * c;
            us += u * s;
            // This sum builds the part of the second derivative that comes from the ring. The
            // matching sums wc and ws, which do not depend on the coordinates, hold the factor of
            // the unknown centre value, so they end up in the denominator.
            ucc += u * (4.0 * c * c - 1.0);
            ucs += u * s * c;
            uss += u * (4.0 * s * s - 1.0);
            wc += 4.0 * c * c - 1.0;
            ws += 4.0 * s * s - 1.0;
        }
        mean /= n;
        uc *= 2.0 / n;
        us *= 2.0 / n;
        ucc *= 2.0 / n;
        ucs *= 8.0 / n;
        uss *= 2.0 / n;
        wc *= 2.0 / n;
        ws *= 2.0 / n;
        const double d = wc * us * us + ws * uc * uc;
        // A coordinate that is constant round the ring has zero first derivatives, so d is 0 and
        // the mean is used. That keeps a planar mesh in its plane instead of dividing by zero.
        position[axis] = d > Tiny ? (us * us * ucc - 2.0 * us * uc * ucs + uc * uc * uss) / d : mean;
    }
    return 0;
}

int winslowRing3(const double ring[][3], double position[3])
{
    // Three quads round a node give six ring points: three edge neighbours and three opposite
    // corners. The ten points in winslowRing5 arise the same way from five quads.
    return winslowRing(6, ring, position);
}

int winslowRing5(const double ring[][3], double position[3])
{
    return winslowRing(10, ring, position);
}

// Expects eight points in order round the node, edge neighbours at odd places and opposite corners
// at even ones. Each pair of facing edge neighbours is weighted by the squared distance between
// the other pair, and beta corrects for skew using the corners. On a square grid of spacing 1,
// alpha and gamma are 4, beta is 0 and the denominator is 16, so the result is the plain mean of
// the four edge neighbours.
int winslowStencil4(const double ring[][3], double position[3])
{
    double alpha = 0.0, gamma = 0.0, beta = 0.0;
    for (int k = 0; k < 3; ++k) {
        const double a = ring[7][k] - ring[3][k];
        const double g = ring[1][k] - ring[5][k];
        alpha += a * a;
        gamma += g * g;
        beta += a * g;
    }
    const double denominator = 2.0 * alpha + 2.0 * gamma;
    // Both pairs of opposite edge neighbours coincide: no stencil.
    if (!(denominator > Epsilon))
        return 1;
    for (int k = 0; k < 3; ++k)
        position[k] = (alpha * (ring[1][k] + ring[5][k]) + gamma * (ring[3][k] + ring[7][k]) +
                       0.5 * beta * (ring[2][k] + ring[6][k] - ring[0][k] - ring[4][k])) /
                      denominator;
    return 0;
}

// ---------------------------------------------------------------------------
// mover

mover::mover() = default;

mover::~mover()
{
    delete[] elementIds;
}

// Takes a private copy of the ids, which the destructor frees. The old array is released before
// the copy, so ids must not point into it. A count of zero or less leaves an empty list, and
// beginMove then keeps the node where it is.
void mover::setElements(int count, const int* ids)
{
    delete[] elementIds;
    elementIds = nullptr;
    elementCount = count > 0 ? count : 0;
    if (elementCount > 0) {
        elementIds = new int32_t[elementCount];
        std::memcpy(elementIds, ids, sizeof(int32_t) * elementCount);
    }
}

// Mode 1 restricts movement to nodes with at least one element outside these limits; under any
// other mode readElements flags every node, and the limits do not decide whether it moves.
void mover::setAngleCheck(int mode, const AngleLimits& limits)
{
    angleCheck = mode;
    minTriangleAngle = limits.minTriangle;
    maxTriangleAngle = limits.maxTriangle;
    minQuadAngle = limits.minQuad;
    maxQuadAngle = limits.maxQuad;
}

int mover::checkAngles(const SmoothNodeMap& nodes, const SmoothElementMap& elements, int elementId, int* flag) const
{
    *flag = 0;
    int count = 0;
    double angles[4];
    const int error = elementCornerAngles(elementId, nodes, elements, &count, angles);
    if (error)
        return error;
    // The limits themselves are allowed values: only an angle strictly below the low or above the
    // high one raises the flag.
    const double low = count == 3 ? minTriangleAngle : minQuadAngle;
    const double high = count == 3 ? maxTriangleAngle : maxQuadAngle;
    for (int k = 0; k < count; ++k)
        if (angles[k] < low || angles[k] > high)
            *flag = 1;
    return 0;
}

void mover::limitMove(const SmoothNodeMap&, double position[3]) const
{
    if (!node)
        return;
    double initial[3];
    // The limit is measured from the initial position, not the current one, so repeated passes
    // cannot add up to a drift beyond maxMove.
    node->getInitialPosition(initial);
    limitDisplacement(initial, maxMove, position);
}

bool mover::insideCentroidBox(const double position[3], const double (*referencePoints)[3]) const
{
    // The reference array must hold one point per element, because elementCount is used as its
    // length.
    return pointInBoundingBox3D(position, elementCount, referencePoints);
}

// Compares each element as it was initially with its shape after the move, where this node sits at
// the proposed point and the others at their current positions. b is the least share of the
// initial smallest corner Jacobian to be kept; a is a fallback limit for quads that miss it,
// switched off when negative. Answers 0 when the move stands, or 1 when it is refused.
int mover::validateMove(const SmoothNodeMap& nodes, const SmoothElementMap& elements, double* x, double* y,
                        double* z, double a, double b)
{
    if (!node)
        return 1;
    // Zero means that the caller has no preference. Negative values pass through unchanged: with b
    // = -1 the ratio test fails only when the smallest Jacobian turns negative by at least its
    // initial size.
    if (b == 0.0)
        b = jacobianRatioLimit > Tiny ? jacobianRatioLimit : Tiny;
    if (a == 0.0)
        a = -1.0;
    const double proposed[3] = {*x, *y, *z};
    const int self = node->getId();
    for (int e = 0; e < elementCount; ++e) {
        const auto it = elements.find(elementIds[e]);
        nodesmooth* corners[4] = {nullptr, nullptr, nullptr, nullptr};
        bool rejected = it == elements.end();
        int count = 0;
        if (!rejected) {
            const ElementRecord& element = it->second;
            count = element.count;
            double before[4][3], after[4][3];
            for (int k = 0; k < count && k < 4 && !rejected; ++k) {
                const auto found = nodes.find(element.nodes[k]);
                if (found == nodes.end()) {
                    rejected = true;
                    break;
                }
                corners[k] = found->second.get();
                corners[k]->getInitialPosition(before[k]);
                if (element.nodes[k] == self)
                    copy3(proposed, after[k]);
                else
                    corners[k]->getPosition(after[k]);
            }
            if (!rejected && (count == 3 || count == 4)) {
                double bu[4], bv[4], au[4], av[4];
                for (int k = 0; k < count; ++k) {
                    bu[k] = before[k][0];
                    bv[k] = before[k][1];
                    au[k] = after[k][0];
                    av[k] = after[k][1];
                }
                // Only the first two coordinates are compared, so the mesh is taken to lie in that
                // plane. A change of turning direction means that the element has flipped, and an
                // area below Tiny that it has collapsed.
                if (mutIsPolygonCCW(count, bu, bv) != mutIsPolygonCCW(count, au, av))
                    rejected = true;
                else if (signedPolygonArea2D(count, au, av, 1) < Tiny)
                    rejected = true;
            }
            double minBefore = 0.0, maxBefore = 0.0, minAfter = 0.0, maxAfter = 0.0;
            if (!rejected && (elementCornerJacobians(count, before, &minBefore, &maxBefore) != 0 ||
                              elementCornerJacobians(count, after, &minAfter, &maxAfter) != 0))
                rejected = true;
            // An element that starts (nearly) flat has no ratio to keep; it
            // skips only its own ratio test.
            if (!rejected && minBefore > Tiny && minAfter / minBefore <= b) {
                // With b = 0.333333, a smallest Jacobian going from 0.9 to 0.2 keeps only 0.222
                // and lands here. A triangle, or any element when a is negative, is refused at
                // once; a quad gets a second test on its own Jacobian ratio.
                if (a < 0.0 || count != 4) {
                    rejected = true;
                } else {
                    double quad[8], values[4], smallest = 0.0, largest = 0.0, area = 0.0, ratio = 0.0;
                    for (int k = 0; k < 4; ++k) {
                        quad[2 * k] = before[k][0];
                        quad[2 * k + 1] = before[k][1];
                    }
                    quadJacobianRatio2D(quad, 0, values, &smallest, &largest, &area, &ratio);
                    // A quad whose initial ratio was already 0.05 or less is not held to the limit
                    // a, so the move is not refused on its account here.
                    if (ratio > 0.05) {
                        for (int k = 0; k < 4; ++k) {
                            quad[2 * k] = after[k][0];
                            quad[2 * k + 1] = after[k][1];
                        }
                        ratio = 0.0;
                        quadJacobianRatio2D(quad, 0, values, &smallest, &largest, &area, &ratio);
                        if (ratio < a)
                            rejected = true;
                    }
                }
            }
        }
        // A refusal puts the current position back into x, y and z and locks this node and the
        // corners of the failing element looked up so far. Elements after it are not examined.
        if (rejected) {
            double current[3];
            node->getPosition(current);
            setOut(current, x, y, z);
            for (int k = 0; k < 4; ++k)
                if (corners[k])
                    corners[k]->lock();
            node->lock();
            return 1;
        }
    }
    return 0;
}

// Fills one view per element, with neighbours by role: 0 the previous corner, 1 the next, 2 the
// opposite corner of a quad. Views past a failing element stay unfilled, so they may be used only
// after an answer of 0.
int mover::readElements(const SmoothNodeMap& nodes, const SmoothElementMap& elements, ElementView* views,
                        bool* anyFixed, bool* flagged)
{
    *anyFixed = false;
    *flagged = angleCheck != 1;
    const int self = node->getId();
    for (int r = 0; r < elementCount; ++r) {
        const auto it = elements.find(elementIds[r]);
        if (it == elements.end())
            return 1;
        const ElementRecord& element = it->second;
        const int n = element.count;
        if (n != 3 && n != 4)
            return 1;
        int place = -1;
        for (int k = 0; k < n; ++k)
            if (element.nodes[k] == self) {
                place = k;
                break;
            }
        // A node missing from its own element has no neighbours there.
        if (place < 0)
            return 1;
        ElementView& view = views[r];
        view.element = &element;
        view.place = place;
        // For a quad 10, 11, 12, 13 with this node as 10, place is 0 and the roles give 13, 11 and
        // 12.
        const int neighbourIds[3] = {element.nodes[(place + n - 1) % n], element.nodes[(place + 1) % n],
                                     n == 4 ? element.nodes[(place + 2) % n] : 0};
        for (int c = 0; c < (n == 4 ? 3 : 2); ++c) {
            int empty = 0;
            // Looks in the node's own cache first, and searches the map only for an empty slot. A
            // filled slot is taken without comparing ids, so slots must match the present order of
            // the element list.
            nodesmooth* record = node->getNeighbour(r, c, &empty);
            if (empty) {
                const auto found = nodes.find(neighbourIds[c]);
                if (found == nodes.end())
                    return 1;
                record = found->second.get();
                node->setNeighbour(r, c, record);
            }
            view.neighbours[c] = record;
            if (record->isFixed())
                *anyFixed = true;
            record->getPosition(view.current[c]);
            record->getInitialPosition(view.initial[c]);
        }
        if (n == 3)
            view.neighbours[2] = nullptr;
        if (angleCheck == 1) {
            int flag = 0;
            // The error result is not read: an element whose angles cannot be computed leaves the
            // flag at 0 and so does not count as failing.
            checkAngles(nodes, elements, element.id, &flag);
            if (flag)
                *flagged = true;
        }
    }
    return 0;
}

// Success needs both an answer of 0 and proceed set. A locked node, an empty element list or more
// elements than the limit answer 0 without proceed, and x, y and z then already hold the current
// position. The views array must have room for limit entries.
int mover::beginMove(const SmoothNodeMap& nodes, const SmoothElementMap& elements, int limit, double position[3],
                     double* x, double* y, double* z, ElementView* views, bool* anyFixed, bool* flagged,
                     bool* proceed)
{
    *proceed = false;
    if (!node)
        return 1;
    node->getPosition(position);
    setOut(position, x, y, z);
    if (node->isLocked() || elementCount > limit || elementCount <= 0)
        return 0;
    if (readElements(nodes, elements, views, anyFixed, flagged))
        return 1;
    *proceed = true;
    return 0;
}

// The order matters: limiting changes the point, so the box test and the validation must see the
// limited one. The validation result is not needed, since a refused move has already been
// overwritten with the current position.
void mover::finishMove(const SmoothNodeMap& nodes, const SmoothElementMap& elements, double position[3],
                       const double (*referencePoints)[3], double a, double b)
{
    if (limitMove_ == 1)
        limitMove(nodes, position);
    if (centroidBox == 1 && !insideCentroidBox(position, referencePoints))
        node->getPosition(position);
    if (validateMoves == 1)
        validateMove(nodes, elements, &position[0], &position[1], &position[2], a, b);
}

// ---------------------------------------------------------------------------
// The movers

namespace {

// Initial corner positions of a view in element order.
void initialCorners(const nodesmooth* node, const ElementRecord& element, int place, const double neighbours[3][3],
                    double corners[4][3])
{
    // Turns the role order of readElements back into element order. In a triangle with this node
    // at place 2, the previous neighbour goes to corner 1 and the next to corner 0.
    const int n = element.count;
    node->getInitialPosition(corners[place]);
    copy3(neighbours[0], corners[(place + n - 1) % n]);
    copy3(neighbours[1], corners[(place + 1) % n]);
    if (n == 4)
        copy3(neighbours[2], corners[(place + 2) % n]);
}

}  // namespace

// Weight mode 0 averages the edge neighbours; modes 1 and 2 move the node by the weighted mean of
// its displacements to the element centroids. An early exit with 0 leaves the node at its current
// position, as beginMove has already written that out.
int laplace::computePosition(const SmoothNodeMap& nodes, const SmoothElementMap& elements, double* x, double* y,
                             double* z)
{
    double p[3];
    ElementView views[MoverMaxElements];
    bool anyFixed = false, flagged = false, proceed = false;
    const int result = beginMove(nodes, elements, MoverMaxElements, p, x, y, z, views, &anyFixed, &flagged, &proceed);
    if (!proceed)
        return result;
    if (!flagged || weightMode < 0 || weightMode > 2)
        return 0;
    double references[MoverMaxElements][3];
    double moved[3] = {0.0, 0.0, 0.0};
    double displacements[MoverMaxElements][3];
    double weights[MoverMaxElements];
    double total = 0.0;
    for (int r = 0; r < elementCount; ++r) {
        const ElementView& view = views[r];
        const int n = view.element->count;
        double corners[4][3];
        initialCorners(node, *view.element, view.place, view.initial, corners);
        pointsCentroid(n, corners, references[r]);
        if (weightMode == 0) {
            // In a closed ring each edge neighbour belongs to two elements and is counted twice at
            // half weight. With four elements each gets 2 x 0.5 / 4, a quarter.
            for (int k = 0; k < 3; ++k)
                moved[k] += 0.5 * (view.current[0][k] + view.current[1][k]) / elementCount;
            continue;
        }
        copy3(p, corners[view.place]);
        copy3(view.current[0], corners[(view.place + n - 1) % n]);
        copy3(view.current[1], corners[(view.place + 1) % n]);
        if (n == 4)
            copy3(view.current[2], corners[(view.place + 2) % n]);
        double g[3];
        pointsCentroid(n, corners, g);
        for (int k = 0; k < 3; ++k)
            displacements[r][k] = g[k] - p[k];
        weights[r] = displacementWeight(weightMode, displacements[r]);
        // A node sitting exactly on an element's centroid gives weight 0, and a tiny displacement
        // can overflow in mode 2. Either would spoil the normalised weights, so the node stays
        // put.
        if (!(weights[r] > 0.0) || !std::isfinite(weights[r]))
            return 0;
        total += weights[r];
    }
    if (weightMode != 0) {
        copy3(p, moved);
        for (int r = 0; r < elementCount; ++r)
            for (int k = 0; k < 3; ++k)
                moved[k] += weights[r] / total * displacements[r][k];
    }
    const double a = anyFixed ? 0.1 : -1.0;
    const double b = anyFixed ? 0.333333 : -1.0;
    // A fixed neighbour cannot move out of the way later, so the move must be validated even if
    // that was switched off. The switch belongs to the mover and is not cleared in this method.
    if (anyFixed)
        validateMoves = 1;
    finishMove(nodes, elements, moved, references, a, b);
    setOut(moved, x, y, z);
    return 0;
}

// Accepts only quads. With w = 0 the result is the mean of the edge neighbours; with w = 1 each
// quad proposes the point that completes a parallelogram: neighbours (1, 0) and (0, 1) with
// opposite corner (1, 1) give (0, 0).
int isolaplace::computePosition(const SmoothNodeMap& nodes, const SmoothElementMap& elements, double* x, double* y,
                                double* z)
{
    double p[3];
    ElementView views[MoverMaxElements];
    bool anyFixed = false, flagged = false, proceed = false;
    const int result = beginMove(nodes, elements, MoverMaxElements, p, x, y, z, views, &anyFixed, &flagged, &proceed);
    if (!proceed)
        return result;
    if (!flagged)
        return 0;
    const double w = oppositeWeight;
    double references[MoverMaxElements][3];
    double sum[3] = {0.0, 0.0, 0.0};
    for (int r = 0; r < elementCount; ++r) {
        const ElementView& view = views[r];
        if (view.element->count != 4)
            return 0;
        double corners[4][3];
        initialCorners(node, *view.element, view.place, view.initial, corners);
        pointsCentroid(4, corners, references[r]);
        for (int k = 0; k < 3; ++k)
            sum[k] += view.current[0][k] + view.current[1][k] - w * view.current[2][k];
    }
    // Each quad contributes a total weight of 2 - w, so dividing by this makes the weights add up
    // to 1. At w = 2 they cancel and no position can be formed.
    const double denominator = (2.0 - w) * elementCount;
    if (denominator == 0.0)
        return 0;
    double moved[3];
    for (int k = 0; k < 3; ++k)
        moved[k] = sum[k] / denominator;
    double a = -1.0, b = -1.0;
    // The pure parallelogram form is validated regardless of fixed neighbours: every element must
    // keep more than half of its initial smallest Jacobian, with no second chance for quads.
    if (w == 1.0) {
        validateMoves = 1;
        b = 0.5;
    } else if (anyFixed) {
        validateMoves = 1;
        a = 0.1;
        b = 0.333333;
    }
    finishMove(nodes, elements, moved, references, a, b);
    setOut(moved, x, y, z);
    return 0;
}

// Accepts only triangles and moves the node towards their incentres, equally weighted in mode 0.
// The reference points for the box test are the incentres of the initial triangles.
int incenter::computePosition(const SmoothNodeMap& nodes, const SmoothElementMap& elements, double* x, double* y,
                              double* z)
{
    double p[3];
    ElementView views[MoverMaxElements];
    bool anyFixed = false, flagged = false, proceed = false;
    const int result = beginMove(nodes, elements, MoverMaxElements, p, x, y, z, views, &anyFixed, &flagged, &proceed);
    if (!proceed)
        return result;
    if (!flagged || weightMode < 0 || weightMode > 2)
        return 0;
    double references[MoverMaxElements][3];
    double displacements[MoverMaxElements][3];
    double weights[MoverMaxElements];
    double total = 0.0;
    double initial[3];
    node->getInitialPosition(initial);
    for (int r = 0; r < elementCount; ++r) {
        const ElementView& view = views[r];
        if (view.element->count != 3)
            return 0;
        triangleIncenter(view.initial[0], initial, view.initial[1], references[r]);
        double centre[3];
        triangleIncenter(view.current[0], p, view.current[1], centre);
        for (int k = 0; k < 3; ++k)
            displacements[r][k] = centre[k] - p[k];
        weights[r] = weightMode == 0 ? 1.0 : displacementWeight(weightMode, displacements[r]);
        if (!(weights[r] > 0.0) || !std::isfinite(weights[r]))
            return 0;
        total += weights[r];
    }
    double moved[3];
    copy3(p, moved);
    for (int r = 0; r < elementCount; ++r)
        for (int k = 0; k < 3; ++k)
            moved[k] += weights[r] / total * displacements[r][k];
    // Zeros ask validateMove for its defaults, so jacobianRatioLimit applies if it is above Tiny.
    finishMove(nodes, elements, moved, references, 0.0, 0.0);
    setOut(moved, x, y, z);
    return 0;
}

// Needs three to five quads that close round the node. It orders their corners into a ring, picks
// the stencil for that number of quads and feeds it current positions; the reference points come
// from the initial ones.
int winslow::computePosition(const SmoothNodeMap& nodes, const SmoothElementMap& elements, double* x, double* y,
                             double* z)
{
    double p[3];
    ElementView views[MoverMaxElements];
    bool anyFixed = false, flagged = false, proceed = false;
    // The ring tables hold at most five quads.
    const int result = beginMove(nodes, elements, 5, p, x, y, z, views, &anyFixed, &flagged, &proceed);
    if (!proceed)
        return result;
    if (!flagged)
        return 0;
    const int m = elementCount;
    if (m < 3)
        return 0;
    double references[5][3];
    double initial[3];
    node->getInitialPosition(initial);
    for (int r = 0; r < m; ++r) {
        if (views[r].element->count != 4)
            return 0;
        const ElementView& view = views[r];
        quadSplitIncenterPoint(view.initial[0], initial, view.initial[1], view.initial[2], references[r]);
    }
    // Walk round the node from the next neighbour of the first quad,
    // alternating opposite nodes and edge neighbours.
    const nodesmooth* ring[10];
    bool used[5] = {true, false, false, false, false};
    ring[0] = views[0].neighbours[2];
    ring[1] = views[0].neighbours[1];
    for (int k = 1; k < m; ++k) {
        const nodesmooth* edge = ring[2 * k - 1];
        int found = -1;
        int side = 0;
        for (int r = 1; r < m && found < 0; ++r) {
            if (used[r])
                continue;
            // Neighbours are matched by record address. A quad that has the shared edge as its
            // previous neighbour is left through its next one, and the other way round, so quads
            // numbered in opposite directions can still be chained.
            if (views[r].neighbours[0] == edge) {
                found = r;
                side = 1;
            } else if (views[r].neighbours[1] == edge) {
                found = r;
                side = 0;
            }
        }
        // The quads do not close round the node.
        if (found < 0)
            return 0;
        used[found] = true;
        ring[2 * k] = views[found].neighbours[2];
        ring[2 * k + 1] = views[found].neighbours[side];
    }
    // The ring ends on the first quad's previous neighbour, next to ring[0]. Edge neighbours thus
    // sit at the odd places, as winslowStencil4 expects; with four quads, 1 faces 5 and 3 faces 7.
    ring[2 * m - 1] = views[0].neighbours[0];
    double points[10][3];
    for (int i = 0; i < 2 * m; ++i) {
        if (!ring[i])
            return 0;
        ring[i]->getPosition(points[i]);
    }
    double moved[3];
    int status = 1;
    if (m == 3)
        status = winslowRing3(points, moved);
    else if (m == 4)
        status = winslowStencil4(points, moved);
    else if (m == 5)
        status = winslowRing5(points, moved);
    // A stencil that cannot be formed is not reported as an error; the node simply stays where it
    // is.
    if (status)
        return 0;
    finishMove(nodes, elements, moved, references, 0.0, 0.0);
    setOut(moved, x, y, z);
    return 0;
}
