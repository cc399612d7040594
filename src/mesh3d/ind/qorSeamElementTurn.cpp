// Elements of a seam-loop face judged in (u, v) on one side of the seam.
#include "qorSeamElementTurn.h"

#include <algorithm>
#include <cmath>

#include "IElement.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "INode.h"
#include "qorNodeLocation.h"

namespace {

// An element counts as flat below this share of the face's (u, v) extent
// squared.
constexpr double kFlatShare = 1e-14;

// Twice the signed area of triangle a, b, c: positive when the corners run counter-clockwise.
// (0,0), (1,0), (0,1) gives 1; swapping the last two gives -1.
double crossOf(const double* a, const double* b, const double* c)
{
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

// The seam node's other place: its clone, or the node it is a clone of.
INode* otherSide(INode* node)
{
    INode* clone = node->querySlaveScarNode();
    return clone != nullptr ? clone : node->queryMasterScarNode();
}

}  // namespace

namespace qorSeamElementTurn {

bool hasSeamLoop(IMeshFace* face)
{
    if (face == nullptr)
        return false;
    const int n = face->queryNumLoops();
    if (n <= 0)
        return false;
    std::vector<IMeshLoop*> loops(static_cast<size_t>(n), nullptr);
    // The answered count is clamped to 0..n, so a negative answer leaves no loops and a larger one
    // cannot stretch the list past what was asked for.
    loops.resize(static_cast<size_t>(std::clamp(face->getLoops(loops.data()), 0, n)));
    for (IMeshLoop* loop : loops)
        if (loop != nullptr && loop->hasRepeatedEdge())
            return true;
    return false;
}

bool findTurnedElements(IMeshFace* face, const std::vector<IElement*>& elements, std::vector<size_t>& turned)
{
    // Cleared first, so a false answer leaves an empty list and not the caller's old entries.
    turned.clear();
    if (face == nullptr)
        return false;
    // Corners of each judged element (four slots), in (u, v).
    std::vector<double> uv;
    // Zero marks an element that is passed over. The later loops rely on this to step through uv,
    // which holds only the judged corners, packed without gaps.
    std::vector<int> corners(elements.size(), 0);
    uv.reserve(8 * elements.size());
    double lo[2] = {HUGE_VAL, HUGE_VAL}, hi[2] = {-HUGE_VAL, -HUGE_VAL};
    for (size_t e = 0; e < elements.size(); ++e) {
        IElement* element = elements[e];
        if (element == nullptr || element->queryOrder() != 1)
            continue;
        const ElementNodeList& nodes = element->queryNodeVector();
        const int k = static_cast<int>(nodes.size());
        if ((k != 3 && k != 4) || element->queryNumKeyNodes() != k)
            continue;
        double own[4][2], other[4][2];
        bool seam[4] = {false, false, false, false};
        double centre[2] = {0.0, 0.0};
        int plain = 0;
        for (int c = 0; c < k; ++c) {
            INode* node = nodes[static_cast<size_t>(c)];
            // One corner without a finite place ends the whole call, even when earlier elements
            // were already gathered, since the extent and the majority sign need every judged
            // element.
            if (node == nullptr || !get2dLocation(node, face, own[c]) || !std::isfinite(own[c][0]) ||
                !std::isfinite(own[c][1]))
                return false;
            INode* twin = otherSide(node);
            // A twin without a finite place on this face does not count: the node is then treated
            // as a plain corner and helps to fix the centre.
            seam[c] = twin != nullptr && get2dLocation(twin, face, other[c]) && std::isfinite(other[c][0]) &&
                      std::isfinite(other[c][1]);
            if (!seam[c]) {
                centre[0] += own[c][0];
                centre[1] += own[c][1];
                ++plain;
            }
        }
        // The centre is the mean of the corners off the seam. When every corner lies on the seam
        // there is nothing to measure against, and each keeps its own place.
        if (plain > 0) {
            centre[0] /= plain;
            centre[1] /= plain;
        } else {
            centre[0] = own[0][0];
            centre[1] = own[0][1];
        }
        corners[e] = k;
        for (int c = 0; c < k; ++c) {
            const double* p = own[c];
            if (seam[c] && plain > 0) {
                const double a = std::hypot(own[c][0] - centre[0], own[c][1] - centre[1]);
                const double b = std::hypot(other[c][0] - centre[0], other[c][1] - centre[1]);
                // With the centre at u = 0.1, a seam corner at u = 1 whose twin is at u = 0 moves
                // to the twin (0.1 against 0.9). A tie keeps the corner's own place.
                if (b < a)
                    p = other[c];
            }
            uv.push_back(p[0]);
            uv.push_back(p[1]);
            for (int d = 0; d < 2; ++d) {
                lo[d] = std::min(lo[d], p[d]);
                hi[d] = std::max(hi[d], p[d]);
            }
        }
    }
    if (uv.empty())
        return true;
    const double dx = hi[0] - lo[0], dy = hi[1] - lo[1];
    // Scaled by the extent squared because the cross products are areas: an extent of 10 by 10
    // gives 200 * 1e-14 = 2e-12.
    const double flat = kFlatShare * (dx * dx + dy * dy);
    // The face's turn: the sign most of its elements' areas have.
    std::vector<double> twice(elements.size(), 0.0);
    size_t at = 0;
    int positive = 0, negative = 0;
    for (size_t e = 0; e < elements.size(); ++e) {
        if (corners[e] == 0)
            continue;
        const double* p = uv.data() + at;
        at += 2 * static_cast<size_t>(corners[e]);
        // A quadrilateral's value is the signed sum over its two triangles along diagonal 0-2,
        // which stays right when it is not convex.
        twice[e] = crossOf(p, p + 2, p + 4) + (corners[e] == 4 ? crossOf(p, p + 4, p + 6) : 0.0);
        positive += twice[e] > 0.0 ? 1 : 0;
        negative += twice[e] < 0.0 ? 1 : 0;
    }
    // A tie, including no signed area at all, takes the positive turn.
    const double s = negative > positive ? -1.0 : 1.0;
    at = 0;
    for (size_t e = 0; e < elements.size(); ++e) {
        if (corners[e] == 0)
            continue;
        const double* p = uv.data() + at;
        at += 2 * static_cast<size_t>(corners[e]);
        bool proper;
        if (corners[e] == 3) {
            proper = s * crossOf(p, p + 2, p + 4) > flat;
        } else {
            // Convex or not, one diagonal splits it into two triangles that
            // turn the face's way.
            const double* q[4] = {p, p + 2, p + 4, p + 6};
            // For (0,0), (4,0), (1,1), (0,4) diagonal 0-2 gives 4 and 4 and passes, though
            // diagonal 1-3 gives 16 and -8. Only when both diagonals fail is the element listed.
            proper = (s * crossOf(q[0], q[1], q[2]) > flat && s * crossOf(q[0], q[2], q[3]) > flat) ||
                     (s * crossOf(q[0], q[1], q[3]) > flat && s * crossOf(q[1], q[2], q[3]) > flat);
        }
        if (!proper)
            turned.push_back(e);
    }
    return true;
}

}  // namespace qorSeamElementTurn
