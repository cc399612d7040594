/*
 * Works out how many new nodes a front node gets in the next row and where they lie: one on the
 * bisector, three around a reflex corner or five around a nearly closed one. placeRowNodes
 * measures the angle, chooses a class, corrects it by the paver's switches and the spans, then
 * places; placeRowNodesByType only places for a class already chosen. Both fill the caller's span
 * array from the given position and may read the entry before it, so that entry has to be filled
 * first. m_iClassOverride on the paver carries a class change from one call to the next.
 */
#include "pass_rownodes.h"

#include <cmath>

#include "mutAngles.h"
#include "mutSegmentCrossings.h"
#include "pass_loopobj.h"

namespace {

constexpr double kEps = 1.0 / 8388608.0;  // 2^-23
constexpr double kDegree = 3.14159265358979323846 / 180.0;

// Q + d times the unit direction b turned counter-clockwise by the angle.
void placeTurned(const double Q[2], const double b[2], double d, double degrees, double* out)
{
    const double c = std::cos(degrees * kDegree);
    const double s = std::sin(degrees * kDegree);
    out[0] = Q[0] + d * (c * b[0] - s * b[1]);
    out[1] = Q[1] + d * (s * b[0] + c * b[1]);
}

// Three nodes around a reflex corner of angle t; answers their count.
int placeCornerNodes(const double Q[2], const double b[2], double t, double sP, double sN, double* meanSize,
                     double* positions)
{
    *meanSize = (sP + sN) / 2.0;
    // The outer nodes lie t / 3 from their front edge, so d sin(t / 3) keeps them the mean size
    // away from it. With t = 270 and both sizes 1, d is 1 and the outer nodes stand 45 degrees
    // either side of the bisector, with the middle one at 1.414 completing a square.
    const double d = (sP + sN) / (2.0 * std::sin(t / 3.0 * kDegree));
    placeTurned(Q, b, d, t / 6.0, positions);
    placeTurned(Q, b, std::sqrt(2.0) * d, 0.0, positions + 2);
    placeTurned(Q, b, d, -t / 6.0, positions + 4);
    return 3;
}

// Five nodes around a nearly closed corner of angle t.
int placeEndNodes(const double Q[2], const double b[2], double t, double sP, double sQ, double sN,
                  double* meanSize, double* positions)
{
    *meanSize = (sP + sQ + sN) / 3.0;
    // With t = 360 and sizes 1, d is 1 and the nodes stand at 90, 45, 0, -45 and -90 degrees from
    // b, at distances 1, 1.414, 1, 1.414 and 1.
    const double d = (sP + sN) / (2.0 * std::sin(t / 4.0 * kDegree));
    placeTurned(Q, b, d, t / 4.0, positions);
    placeTurned(Q, b, std::sqrt(2.0) * d, t / 8.0, positions + 2);
    placeTurned(Q, b, d, 0.0, positions + 4);
    placeTurned(Q, b, std::sqrt(2.0) * d, -t / 8.0, positions + 6);
    placeTurned(Q, b, d, -t / 4.0, positions + 8);
    return 5;
}

// One node along the bisector for a corner of angle t.
void placeSingleNode(const double Q[2], const double b[2], double t, double sP, double sN, double* positions)
{
    // Dividing by sin(t / 2) puts the node the mean size away from both front edges: with sizes 1,
    // d is 1 at 180 degrees and 1.414 at 90.
    const double d = (sP + sN) / (2.0 * std::sin(t / 2.0 * kDegree));
    positions[0] = Q[0] + b[0] * d;
    positions[1] = Q[1] + b[1] * d;
}

// Class of a front node by its angle; 6 outside every range.
int classByAngle(double t)
{
    if (t >= 65.0 && t <= 115.0)
        return 0;
    if (t > 0.0 && t < 65.0)
        return 1;
    if (t > 115.0 && t <= 125.0)
        return 2;
    if (t > 125.0 && t <= 235.0)
        return 3;
    if (t > 235.0 && t <= 340.0)
        return 4;
    if (t > 340.0 && t <= 360.0)
        return 5;
    return 6;
}

// Spans of the node at position and at the `extra` positions after it.
void fillSpans(double* spans, int position, int extra, const double P[2], const double Q[2], const double N[2])
{
    if (!spans || position < 0)
        return;
    for (int k = 0; k <= extra; ++k)
        nodeSpan(spans, position + k, P, Q, N);
}

double spanAt(const double* spans, int position)
{
    return spans && position >= 0 ? spans[position] : 0.0;
}

// The segment from loop node i to the list's last node and the one from loop
// node j to the point, with their crossing.
bool blendSegments(CPassLoopPaverObj* paver, int i, int j, const std::vector<MeshNode2D>& nodes,
                   const MeshNode2D& point)
{
    if (!paver || nodes.empty() || i < 0 || j < 0)
        return false;
    const int n = static_cast<int>(std::min(paver->m_U.size(), paver->m_V.size()));
    if (i >= n || j >= n)
        return false;
    const MeshNode2D& last = nodes.back();
    const double a0[2] = {paver->m_U[i], paver->m_V[i]};
    const double a1[2] = {last.u, last.v};
    const double b0[2] = {paver->m_U[j], paver->m_V[j]};
    const double b1[2] = {point.u, point.v};
    return mutSegmentsCross2D(a0, a1, b0, b1);
}

}  // namespace

int placeRowNodes(CPassLoopPaverObj* paver, int requestedClass, const double P[2], const double Q[2],
                  const double N[2], const double sizes[3], double* meanSize, int ratioFlag, double previousSpan,
                  int position, double* spans, int* newCount, double* positions, int* wideAngle, int* collapse)
{
    double mean = 0.0;
    int placed = 0;
    if (meanSize)
        *meanSize = 0.0;
    if (newCount)
        *newCount = 0;
    if (wideAngle)
        *wideAngle = 0;
    if (collapse)
        *collapse = 0;
    if (!paver)
        return 6;
    const double sP = sizes[0], sQ = sizes[1], sN = sizes[2];
    double scratch[10];
    double* out = positions ? positions : scratch;

    // Read before it is overwritten below. A stored 2 or 3 makes forced non-negative and skips the
    // ratio step; a narrowing from class 3 to 2 stores 2, so the next call starts with that step
    // off if the value still stands.
    const int forced = paver->m_iClassOverride == 2 ? 3 : (paver->m_iClassOverride == 3 ? 4 : -1);

    double b[2] = {0.0, 0.0};
    double t = mutAngleAndBisector2D(P, Q, N, b);
    // An angle of almost 0 is taken as a full turn, the two edges lying on each other, and b is
    // reversed to match. Angles from 0.01 up to 30 are refused before spans or m_iClassOverride
    // are touched.
    if (t < 0.01) {
        b[0] = -b[0];
        b[1] = -b[1];
        t = 360.0;
    } else if (t < 30.0) {
        return 6;
    }

    int nodeClass;
    const bool notFour = paver->m_nNodes != 4;
    // A forced flat row also sets t to 180, so d becomes the plain mean of sP and sN whatever the
    // corner.
    if (notFour && ((paver->m_iFullHeightRows > 0 && paver->m_iSeedOption > 0) ||
                    (paver->m_iLoopKind == 10 && paver->m_iMildCorners == 1) || paver->m_iFixedRow > 0)) {
        nodeClass = 3;
        t = 180.0;
    } else {
        nodeClass = classByAngle(t);
        if (nodeClass == 6)
            return 6;
        // Limits how far the node moves out: with sizes 1, d would be 3.86 at 30 degrees but is
        // 1.86 at 65.
        if (nodeClass == 1)
            t = 65.0;
    }
    if ((nodeClass == 3 && t > 200.0) || nodeClass == 4) {
        if (wideAngle)
            *wideAngle = 1;
    }
    // Here the measured t is kept, unlike in the forced flat row above.
    if (paver->m_iFullHeightRows != 0 && paver->m_iMildCorners != 0 && notFour)
        nodeClass = 3;

    if (requestedClass != 6)
        nodeClass = requestedClass;

    const int extra = nodeClass == 4 ? 3 : (nodeClass == 5 ? 5 : 0);
    fillSpans(spans, position, extra, P, Q, N);
    const double w = spanAt(spans, nodeClass == 4 || nodeClass == 5 ? position + 1 : position);

    int override = 0;
    if (ratioFlag && forced < 0) {
        const double m = (sP + sQ + sN) / 3.0;
        const double I = m <= kEps ? 0.0 : w / m;
        // A span above five mean sizes opens the class one step; for example w = 6 with m = 1
        // turns 3 into 4, which needs its further span entries filled.
        if (paver->m_iRowSwitch == 1 && I > 5.0) {
            if (nodeClass == 3) {
                nodeClass = 4;
                override = 1;
                fillSpans(spans, position, 3, P, Q, N);
            } else if (nodeClass == 0 || nodeClass == 2) {
                nodeClass = 3;
                override = 1;
            }
        } else if (I >= 0.5 && paver->m_dSpacingLimit > kEps && paver->m_iDone > 0 && paver->m_iLoopIndex <= 1 &&
                   w < 10.0 / 3.0 * paver->m_dSpacingLimit && nodeClass == 3) {
            // Class 2 places the same single node as class 3, so only the answered class changes,
            // and the span comparison further down may turn it back to 3.
            nodeClass = 2;
            override = 2;
        }
    }
    paver->m_iClassOverride = override;

    if (nodeClass == 4) {
        placed = placeCornerNodes(Q, b, t, sP, sN, &mean, out);
        // The fold leaves the count at 3, so two of the positions coincide and collapse is what
        // tells the caller.
        if (collapse && paver->m_iCrackCheck == 2 && paver->m_bPaveSwitchC && t >= 200.0 && t < 240.0) {
            *collapse = 1;
            out[2] = out[4];
            out[3] = out[5];
        }
    } else if (nodeClass == 5) {
        placed = placeEndNodes(Q, b, t, sP, sQ, sN, &mean, out);
    } else {
        mean = (sP + sN) / 2.0;
        const double p = position > 0 ? spanAt(spans, position - 1) : previousSpan;
        if (p > 0.0 && w > 0.0) {
            if (requestedClass == 6) {
                // Neighbouring spans settle the choice between 2 and 3 only when no class was
                // requested: at t = 140, w = 4 after p = 5 gives 0.8 and class 2.
                if (nodeClass == 3 && w / p < 0.833 && t <= 150.0)
                    nodeClass = 2;
                else if (nodeClass == 2 && w / p > 1.2)
                    nodeClass = 3;
            }
            placeSingleNode(Q, b, t, sP, sN, out);
            placed = 1;
        }
    }
    if (meanSize)
        *meanSize = mean;
    if (newCount)
        *newCount = placed;
    return nodeClass;
}

int placeRowNodesByType(CPassLoopPaverObj* paver, const double P[2], const double Q[2], const double N[2],
                        const double sizes[3], int nodeClass, double angle, double* meanSize, double previousSpan,
                        int position, double* spans, double* positions)
{
    double mean = 0.0;
    if (meanSize)
        *meanSize = 0.0;
    const double sP = sizes[0], sQ = sizes[1], sN = sizes[2];
    double scratch[10];
    double* out = positions ? positions : scratch;

    double b[2] = {0.0, 0.0};
    double t = mutAngleAndBisector2D(P, Q, N, b);
    if (t < 0.01) {
        b[0] = -b[0];
        b[1] = -b[1];
        t = 360.0;
    }
    // Only the distance and the fan angles follow the given angle; b still comes from the points.
    if (angle != 0.0)
        t = angle;
    if (t < 10.0)
        return 0;

    const int extra = nodeClass == 4 ? 3 : (nodeClass == 5 ? 5 : 0);
    fillSpans(spans, position, extra, P, Q, N);
    if (nodeClass == 4) {
        placeCornerNodes(Q, b, t, sP, sN, &mean, out);
        if (paver && paver->m_iCrackCheck == 2 && t >= 200.0 && t < 240.0) {
            out[2] = out[4];
            out[3] = out[5];
        }
    } else if (nodeClass == 5) {
        placeEndNodes(Q, b, t, sP, sQ, sN, &mean, out);
    } else if (nodeClass >= 0 && nodeClass < 5) {
        mean = (sP + sN) / 2.0;
        const double w = spanAt(spans, position);
        const double p = position > 0 ? spanAt(spans, position - 1) : previousSpan;
        if (p > 0.0 && w > 0.0)
            placeSingleNode(Q, b, t, sP, sN, out);
    }
    if (meanSize)
        *meanSize = mean;
    return 0;
}

int blendSegmentsCross(CPassLoopPaverObj* paver, int i, int j, const std::vector<MeshNode2D>& nodes,
                       const MeshNode2D& point)
{
    return blendSegments(paver, i, j, nodes, point) ? 1 : 0;
}

int swapCrossingBlendNode(CPassLoopPaverObj* paver, int i, int j, std::vector<MeshNode2D>& nodes, MeshNode2D& point,
                          int* result)
{
    if (!blendSegments(paver, i, j, nodes, point))
        return 0;
    // The caller can tell this 0 from no crossing only by result, since neither node is moved.
    if (result && point.size > 0.0) {
        *result = 2;
        return 0;
    }
    MeshNode2D& last = nodes.back();
    // Only the positions change places; ids and sizes stay with their records.
    std::swap(last.u, point.u);
    std::swap(last.v, point.v);
    return 1;
}

int clearNodeKind2(int id, std::vector<MeshNode2D>& nodes)
{
    for (MeshNode2D& node : nodes)
        if (node.id == id && node.aux0 == 2)
            node.aux0 = 0;
    return 0;
}
