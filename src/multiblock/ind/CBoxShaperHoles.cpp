/*
 * Fits a rectangular box around each mapped hole of a face in the parameter plane and derives the
 * template and element counts that go with it. The fitting loop picks a template for every
 * eligible hole, grows a box from the hole's bounding box, drops it when it covers host points,
 * clips it against the outer loop and stores the result on the hole. Assigning side counts later
 * reads that stored box and fails on a hole without one. Hole outlines come from the face's point
 * clusters, which must exist while boxes are computed.
 */
#include "CBoxShaper.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "CBoxCorner.h"
#include "CPassContourloop.h"
#include "CUtilMeshFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "mutBoxesAxes.h"
#include "mutPolygonOrientation.h"
#include "qorBoxHoleClearance.h"
#include "qorFaceLoopPointClusters.h"
#include "qorLoopTests.h"
#include "qorMappedHoleContour.h"
#include "qorMultiblockDecomposition.h"
#include "qorBoxShaperFace.h"
#include "qorOptionCache.h"
#include "qorRunState.h"
#include "qor_error.h"

namespace {

constexpr double kHoleEps = 1.1920928955078125e-07;  // 2^-23

// Template type and side counts by the hole's element count, for holes
// without a host box definition.
struct HoleTemplateRow {
    int count;
    int type;
    int first;
    int second;
};
constexpr HoleTemplateRow kHoleTemplates[] = {
    {4, 1, 5, 5},   {6, 2, 3, 4},   {8, 7, 4, 4},   {10, 9, 5, 4},
    {12, 10, 5, 5}, {14, 11, 5, 6}, {16, 12, 6, 6}, {18, 15, 7, 6},
};
// Rows that hold only outside host patch mode, and the patch-mode row of 20.
constexpr HoleTemplateRow kHoleTemplatesNoPatch[] = {{20, 17, 7, 7}, {22, 19, 8, 7}, {24, 20, 8, 8}};
constexpr HoleTemplateRow kHoleTemplatePatch20 = {20, 16, 5, 5};

double faceSizeOf(IMeshFace* face)
{
    double size = 0.0;
    if (face != nullptr)
        face->queryElementSize(&size);
    return size;
}

// A code-3 failure (a step not built yet) stays 3; any other failure is 1.
int holeFailureCode()
{
    const int code = qorCodeOfCurrentException();
    return code == QOR_GENERAL_NOT_IMPLEMENTED ? code : 1;
}

// The corner records of one clipping until the hole's box record takes
// them over; those not handed over are deleted, also after an exception.
struct HoleCornerRecords {
    CBoxCorner* records[4] = {nullptr, nullptr, nullptr, nullptr};
    HoleCornerRecords() = default;
    HoleCornerRecords(const HoleCornerRecords&) = delete;
    HoleCornerRecords& operator=(const HoleCornerRecords&) = delete;
    ~HoleCornerRecords()
    {
        for (CBoxCorner* record : records)
            delete record;
    }
    void handOver()
    {
        for (CBoxCorner*& record : records)
            record = nullptr;
    }
};

double cornerDistance(const double* corners, int a, int b)
{
    return std::hypot(corners[2 * b] - corners[2 * a], corners[2 * b + 1] - corners[2 * a + 1]);
}

}  // namespace

// The fraction picks the neighbour of an odd count: 3.4 gives 2, 3.5 gives 4, 5.2 gives 4. The
// negated test also sends a NaN ratio to 2, and the cap keeps the cast to int in range.
int CBoxShaper::evenElementCount(double x)
{
    if (!(x >= 1.0))
        return 2;
    const double whole = std::trunc(std::min(x, 1e9));
    int k = static_cast<int>(whole);
    if (k > 2 && k % 2 == 1)
        k = x - whole >= 0.5 ? k + 1 : k - 1;
    return k;
}

// Starts from a quarter of the element size, takes the washer width per interval if that is
// smaller and no minimum length is known, and keeps at least 1.1 minimum lengths. A missing
// minimum is written back to the caller. With size 8, washer 3, 2 intervals and no minimum, both
// become 1.5 and the result is 1.65; with washer 0 the minimum becomes 2 and the result 2.2.
double holeBoxClearance(IMeshLoop* hole, double size, double* minLength)
{
    double m = size / 4.0;
    if (!(*minLength > kHoleEps)) {
        double w = hole->queryLoopHostValue(nullptr);
        const int t = hole->queryHostIntervals();
        if (t > 0)
            w /= t;
        m = std::min(w, m);
        *minLength = (w > 0.0 && w < size / 4.0) ? w : size / 4.0;
    }
    return std::max(m, 1.1 * *minLength);
}

// Type 0 with counts of -1 means no template. The result is 0 even then, so callers must look at
// the outputs. A control record of non-zero kind decides alone; otherwise the tables do.
int CBoxShaper::chooseHoleTemplate(IMeshFace* face, IMeshLoop* hole, int* type, int* first, int* second,
                                   const MappedHoleControl* control)
{
    *type = 0;
    *first = -1;
    *second = -1;
    if (hole == nullptr || !hole->hasEdgeWithHostIntervals())
        return 0;
    const int n = computeLoopElementCount(hole, face);
    if (n <= 0)
        return 0;
    if (control != nullptr && control->controlKind != 0) {
        if (n % 2 != 0) {
            *first = 1;
            *second = 1;
        } else if (control->boxOffset > 0.0 && control->secondDistance > 0.0) {
            // The two counts share half of the ring, the larger part first: n = 10 gives h = 5 and
            // counts 3 and 2, n = 12 gives 3 and 3. Without both distances an even ring keeps -1
            // for both.
            const int h = n / 2;
            *first = h / 2 + (h % 2 != 0 ? 1 : 0);
            *second = h / 2;
        }
        *type = control->controlKind == 4 ? 22 : 21;
        return 0;
    }
    if (n % 2 != 0)
        return 0;
    const bool patch = qorRunState::isHostPatchMode();
    const HoleTemplateRow* row = nullptr;
    for (const HoleTemplateRow& r : kHoleTemplates)
        if (r.count == n)
            row = &r;
    if (n == 20 && patch)
        row = &kHoleTemplatePatch20;
    else if (!patch)
        for (const HoleTemplateRow& r : kHoleTemplatesNoPatch)
            if (r.count == n)
                row = &r;
    if (row != nullptr) {
        *type = row->type;
        *first = row->first;
        *second = row->second;
    }
    return 0;
}

// Only the two sides meeting at corner 1 are measured, so the corners must already form a
// rectangle. With a limit of 1.15, sides of 11 and 10 pass while 12 and 10 do not.
bool CBoxShaper::isBoxNearlySquare(const double* corners, double limit)
{
    const double s1 = cornerDistance(corners, 0, 1);
    const double s2 = cornerDistance(corners, 1, 2);
    if (!(s1 > kHoleEps) || !(s2 > kHoleEps))
        return false;
    return std::max(s1, s2) / std::min(s1, s2) <= limit;
}

// Grows the bounding box of the hole's cluster points by one margin on all four sides, checks its
// proportions and size, then turns it to the face. A rejected box leaves zeros in corners, not old
// values.
int CBoxShaper::computeHoleBox(IMeshFace* face, IMeshLoop* hole, const int* type, const int* first,
                               const int* second, double* corners, const MappedHoleControl* control)
{
    try {
        // Despite the name, true skips the size window further down; only a control record of kind
        // 0 turns that window on.
        bool strict = true;
        double offset = 0.0, distance = 0.0;
        bool widthOn = true;
        if (control != nullptr) {
            if (control->controlKind == 0) {
                strict = false;
            } else {
                offset = control->boxOffset;
                distance = control->secondDistance;
                widthOn = control->useWidth != 0;
            }
        }
        const double ratioLimit = qorRunState::isHostPatchMode() ? 2.5 : 25.0;
        std::fill_n(corners, 8, 0.0);
        const double size = faceSizeOf(face);
        double p = face->queryMinElementSize();
        double dmax = qorOptionCache::getMaxElementSize();
        if (!(dmax > kHoleEps))
            dmax = 1.7 * size;
        const int n = computeLoopElementCount(hole, face);
        const int numPoints = hole->queryNumClusterPoints();
        if (numPoints <= 0)
            return 1;
        std::vector<double> uv(2 * static_cast<size_t>(numPoints), 0.0);
        if (hole->getClusterPoints(nullptr, nullptr, nullptr, uv.data(), nullptr) != 0)
            return 1;
        std::vector<double> hu(static_cast<size_t>(numPoints)), hv(static_cast<size_t>(numPoints));
        for (size_t i = 0; i < hu.size(); ++i) {
            hu[i] = uv[2 * i];
            hv[i] = uv[2 * i + 1];
        }
        double box[4] = {0.0, 0.0, 0.0, 0.0};
        double diagonal = 0.0;
        mutPolygonBoundingBox2D(numPoints, hu.data(), hv.data(), box, &diagonal);
        const double xmin = box[0], xmax = box[1], ymin = box[2], ymax = box[3];

        const double f = widthOn ? hole->queryLoopHostValue(nullptr) : 0.0;
        const int g = hole->queryHostIntervals();
        if (!(p > kHoleEps)) {
            const double i = g < 1 ? f : f / g;
            p = (i > 0.0 && i < size / 4.0) ? i : size / 4.0;
        }
        // The margin outside the washer is smaller for finer rings. For n = 12, p = 2 and washer f
        // = 3 it is 2.5, so h becomes 5.5. An explicit offset replaces it, but only when the
        // second distance is set too; that distance has no other use here.
        double h = 0.0;
        if (p > kHoleEps)
            h = (n >= 20 ? 1.05 : (n == 18 ? 1.1 : 1.25)) * p;
        else
            h = n >= 18 ? size / 2.0 : size;
        h += f;
        if (offset > kHoleEps && distance > kHoleEps)
            h = f + offset;

        double square[8] = {xmin - h, ymin - h, xmax + h, ymin - h, xmax + h, ymax + h, xmin - h, ymax + h};
        // Equal margins do not even out a long hole: with h = 5.5, extents of 10 and 12 give 21 by
        // 23 and pass, while 10 and 14 give 21 by 25 and fail.
        if (!isBoxNearlySquare(square, 1.15))
            return 1;
        const double width = square[2] - square[0];
        const double height = square[5] - square[3];
        if (!strict) {
            // d is the mean extent of the hole. For a round hole the upper bound means that h may
            // exceed the washer by less than about 0.68 * dmax. The height is held to the lower
            // bound only.
            const double d = ((xmax - xmin) + (ymax - ymin)) / 2.0;
            const double least = 1.1 * h + d;
            if (!(width > least && width < 2.0 * f + d + 1.3635 * dmax && height > least))
                return 1;
        }
        if (type != nullptr && first != nullptr && second != nullptr) {
            // The step is compared with the element size both ways, so too coarse and too fine
            // fail alike. Counts left at -1 give negative ratios that cannot exceed the limit, so
            // a hole without template counts passes.
            const double wp = width / *first, lp = height / *second;
            if (std::max(wp / size, size / wp) > ratioLimit || std::max(lp / size, size / lp) > ratioLimit)
                return 1;
        }
        double turned[8];
        // The result can be ignored: when no angle is found the corners are copied, so turned is
        // still filled.
        rotateBox(face, square, turned, nullptr, true);
        std::copy(turned, turned + 8, corners);
        qorBoxShaperFace::displayBox(corners, 3);
        return 0;
    } catch (...) {
        return holeFailureCode();
    }
}

int CBoxShaper::computeBoxSideCounts(IMeshFace* face, IMeshLoop* hole, const double* corners, int* out, int a,
                                     int b)
{
    (void)b;
    if (a % 2 != 0 && a > 3)
        return computeOddBoxSideCounts(face, hole, corners, out);
    std::fill_n(out, 4, 0);
    const double size = faceSizeOf(face);
    double reference = size;
    // Rings above 24 elements may use a finer reference, halfway between host size and face size
    // but never above the latter. With size 4 and host size 2 it is 3, so a side of 12 gets 4
    // elements; the face size alone would give 2.
    if (a > 24) {
        double e = hole->queryHostSize();
        if (!(e > kHoleEps))
            e = size;
        reference = std::min((e + size) / 2.0, size);
        if (!(reference > kHoleEps))
            reference = size;
    }
    out[0] = evenElementCount(cornerDistance(corners, 1, 2) / reference);
    out[1] = evenElementCount(cornerDistance(corners, 0, 1) / reference);
    int first = 0, second = 0;
    hole->getHoleBoxPair(&first, &second);
    // A stored pair wins over the lengths only when both counts are positive, so a pair of -1 has
    // no effect.
    if (first > 0 && second > 0) {
        out[0] = first;
        out[1] = second;
    }
    return 0;
}

// Splits the hole's y elements over the box sides through the contour nodes nearest to the four
// corners: the part of the contour lying between two neighbouring corners gives that side's part
// of y.
int CBoxShaper::computeOddBoxSideCounts(IMeshFace* face, IMeshLoop* hole, const double* corners, int* out)
{
    try {
        const int y = computeLoopElementCount(hole, face);
        if (y <= 0)
            return 1;
        CPassContourloop contour;
        const int rc = buildMappedHoleContourLoop(face, hole, &contour);
        if (rc != 0)
            return rc;
        const int n = contour.m_nNodes;
        if (n <= 0)
            return 1;
        const double bu[4] = {corners[0], corners[2], corners[4], corners[6]};
        const double bv[4] = {corners[1], corners[3], corners[5], corners[7]};
        const bool boxCCW = mutIsPolygonCCW(4, bu, bv);
        const bool contourCCW = mutIsPolygonCCW(n, contour.m_U.data(), contour.m_V.data());
        // The shares below take contour positions as growing from corner to corner, so the contour
        // must turn the same way as the box.
        if (boxCCW && !contourCCW)
            mutOrientPolygonCCW(n, contour.m_NodeIds.data(), contour.m_U.data(), contour.m_V.data(), nullptr);
        else if (!boxCCW && contourCCW)
            mutOrientPolygonCW(n, contour.m_NodeIds.data(), contour.m_U.data(), contour.m_V.data(), nullptr);
        // The contour node nearest to a point (the first of equals).
        auto nearest = [&](double u, double v, int offset) {
            int best = -1;
            double bestDistance = 0.0;
            for (int i = 0; i < n; ++i) {
                // The answer counts steps from offset, so it is a plain node index only for offset
                // 0, as in the first call.
                const auto k = static_cast<size_t>((i + offset) % n);
                const double d = std::hypot(contour.m_U[k] - u, contour.m_V[k] - v);
                if (best < 0 || d < bestDistance) {
                    best = i;
                    bestDistance = d;
                }
            }
            return best;
        };
        const int start = nearest(bu[0], bv[0], 0);
        if (start < 0)
            return 1;
        int r[4];
        // Counting from the node nearest to corner 0 makes r[0] zero and keeps the end of the
        // arrays from falling between two corners.
        for (int k = 0; k < 4; ++k)
            r[k] = nearest(bu[k], bv[k], start);
        auto share = [&](int from, int to) {
            const double q = std::abs(r[to] - r[from]) / static_cast<double>(n) * y;
            return static_cast<int>(std::floor(q + 0.5));
        };
        out[0] = share(0, 1);
        out[1] = share(1, 2);
        out[2] = share(2, 3);
        // The last side takes the remainder, so rounding cannot change the total. With n = 20, y =
        // 15 and r = 0, 5, 10, 15 the first three shares are 3.75 rounded to 4, and the last side
        // gets 3.
        out[3] = y - out[0] - out[1] - out[2];
        return 0;
    } catch (...) {
        return qorCodeOfCurrentException();
    }
}

int CBoxShaper::assignBoxSideCounts(IMeshFace* face, IMeshLoop* hole, IMeshEdge* const* sides)
{
    try {
        double corners[8];
        if (face == nullptr || hole == nullptr || sides == nullptr || hole->getHoleBoxCorners(corners) != 0)
            return 1;
        int a = 0, b = 0;
        boxShaperAnalyseFace(face, hole, &a, &b);
        CBoxCorner* links[4] = {nullptr, nullptr, nullptr, nullptr};
        hole->getHoleBoxLinks(links);
        // Corner records mean the box was clipped and may have lost its rectangular shape.
        // Opposite sides share one count, so their length ratio must lie between 0.85 and about
        // 1.18: 9 against 10 passes, 8 against 10 does not. A missing or zero-length side gives 0
        // and fails too.
        if (links[0] != nullptr || links[1] != nullptr || links[2] != nullptr || links[3] != nullptr) {
            double len[4];
            for (int k = 0; k < 4; ++k)
                len[k] = sides[k] != nullptr ? sides[k]->queryLength() : 0.0;
            const double q1 = len[0] > kHoleEps ? len[2] / len[0] : 0.0;
            const double q2 = len[1] > kHoleEps ? len[3] / len[1] : 0.0;
            auto outside = [](double q) { return !(q >= 0.85 && q <= 1.0 / 0.85); };
            if (outside(q1) || outside(q2))
                return 1;
        }
        int out[4] = {0, 0, 0, 0};
        const int rc = computeBoxSideCounts(face, hole, corners, out, a, b);
        if (out[0] > 0 && out[1] > 0) {
            for (int k = 0; k < 4; ++k) {
                if (sides[k] == nullptr)
                    continue;
                int count = out[k % 2];
                sides[k]->raiseIntervals(&count);
                sides[k]->setMeshTouched();
            }
        }
        return rc;
    } catch (...) {
        return holeFailureCode();
    }
}

int CBoxShaper::setBoxTemplateParameters(IMeshFace* face, IMeshLoop* hole, IMeshFace* boxFace)
{
    // A missing argument is a failure, not an exception for the caller.
    if (face == nullptr || hole == nullptr || boxFace == nullptr)
        return 1;
    try {
        int type = 0, first = 0, second = 0;
        const int rc = chooseHoleTemplate(face, hole, &type, &first, &second, nullptr);
        if (rc != 0)
            return rc;
        const double size = faceSizeOf(face);
        double e = hole->queryHostSize();
        if (!(e > kHoleEps)) {
            // With both sizes missing the division below would be by zero; the throw ends in this
            // method's own handler, which returns a failure code.
            if (!(size > kHoleEps))
                throw 1;
            e = size;
        }
        const double q = hole->queryLength() / e;
        const double whole = std::floor(q);
        // Rounds the perimeter to whole elements, with an exact half going down: 12.5 gives 12,
        // 12.6 gives 13.
        const int count = static_cast<int>(whole) + (q - whole > 0.5 ? 1 : 0);
        auto isOneOf = [type](std::initializer_list<int> types) {
            return std::find(types.begin(), types.end(), type) != types.end();
        };
        // A type in neither list, including 0 for no template, gives 2 and 2; type 10 gives 1 and
        // 1, type 12 gives 2 and 1.
        const int flag1 = isOneOf({1, 2, 9, 10, 11, 14, 15}) ? 1 : 2;
        const int flag2 = isOneOf({1, 7, 10, 12, 16, 17, 18}) ? 1 : 2;
        const int values[6] = {count, flag1, flag2, 1, type, 0};
        boxFace->setShaperValues(values);
        return 0;
    } catch (...) {
        return holeFailureCode();
    }
}

// A hole that fails a check is skipped and the others go on, with 0 as the result. An exception
// ends the loop, and boxes stored before it remain.
int CBoxShaper::fitHoleBoxes(IMeshFace* face)
{
    if (face == nullptr)
        return 0;
    if (!((qorRunState::isBoxImprintingActive() == 0 || !CUtilMeshFace::hasShaperCount(face)) &&
          face->hasMappedHoles() && !qorBoxShaperFace::isImprinted(face)))
        return 0;
    int result = 0;
    try {
        const bool patch = qorRunState::isHostPatchMode();
        const int numLoops = face->queryNumLoops();
        std::vector<IMeshLoop*> loops(static_cast<size_t>(std::max(numLoops, 0)), nullptr);
        if (numLoops > 0)
            loops.resize(static_cast<size_t>(std::clamp(face->getLoops(loops.data()), 0, numLoops)));
        const double size = faceSizeOf(face);
        double a = face->queryMinElementSize();
        // Built when missing; cleared below in every case.
        qorBoxShaperFace::ClusterScope clusters(face, size);
        // The face's host points in the parameter plane; points whose
        // projection failed are left out.
        std::vector<double> hostUV;
        std::vector<unsigned char> hostStatus;
        projectFacePoints(face, hostUV, &hostStatus);
        std::vector<double> pointsU, pointsV;
        for (size_t i = 0; 2 * i + 1 < hostUV.size(); ++i) {
            if (i < hostStatus.size() && hostStatus[i] != 0)
                continue;
            pointsU.push_back(hostUV[2 * i]);
            pointsV.push_back(hostUV[2 * i + 1]);
        }

        IMeshLoop* outer = qorBoxShaperFace::findOrFlagOuterLoop(loops);
        std::vector<double> outerU, outerV;
        if (outer != nullptr)
            qorBoxShaperFace::clusterPoints(outer, outerU, outerV);

        for (size_t pos = 0; pos < loops.size(); ++pos) {
            IMeshLoop* hole = loops[pos];
            if (hole == nullptr || hole == outer || !hole->hasEdgeWithHostIntervals())
                continue;
            MappedHoleControl control{};
            if (!hole->getMappedHoleControl(&control))
                continue;
            const int n = computeLoopElementCount(hole, face);
            // Kind 4 accepts odd rings but needs at least 8 elements; the other kinds need an even
            // count. So n = 9 can be fitted for kind 4 only, and n = 6 only for the others.
            if (control.controlKind == 4 ? n < 8 : n % 2 != 0)
                continue;
            bool transfinite = false;
            if (control.controlKind == 4) {
                if (control.transfiniteOption == 1) {
                    const int kind = face->queryBoxWithHoleKind();
                    if (kind == 9 || kind == 11)
                        continue;
                }
                transfinite = true;
            }
            if (patch && n > 18)
                continue;
            int type = 0, first = -1, second = -1;
            chooseHoleTemplate(face, hole, &type, &first, &second, &control);
            double corners[8];
            const int boxed = computeHoleBox(face, hole, &type, &first, &second, corners, &control);
            // A step that is not built yet ends the whole fit through the handler below, while
            // another failure costs only this hole its box.
            if (boxed == QOR_GENERAL_NOT_IMPLEMENTED)
                throw boxed;
            if (boxed != 0)
                continue;
            const double bu[4] = {corners[0], corners[2], corners[4], corners[6]};
            const double bv[4] = {corners[1], corners[3], corners[5], corners[7]};
            bool covers = false;
            for (size_t i = 0; i < pointsU.size() && !covers; ++i) {
                int status = 0;
                covers = mutPointInPolygon2D(pointsU[i], pointsV[i], 4, bu, bv, size / 10.0, &status) != 0;
            }
            if (covers)
                continue;
            const bool countsValid = type != 0;
            qorBoxShaperFace::displayBox(corners, 4);
            bool holeFlag = false;
            hole->queryLoopHostValue(&holeFlag);
            const double m = holeBoxClearance(hole, size, &a);

            int counts[4], flags[4], ids[8];
            double points[16], xyz[12];
            HoleCornerRecords clipped;
            int code = 0;
            const int w2 = clipBoxToOuterLoop(face, hole, outer, bu, bv, static_cast<int>(outerU.size()),
                                              outerU.data(), outerV.data(), m, counts, flags, points, xyz, ids,
                                              clipped.records, &code);
            if (code != 0) {
                // no record
            } else if ((transfinite && w2 == 2) || (w2 != 0 && w2 != 2)) {
                // A box that cannot be placed, or a kind 4 box that needed clipped corners, leaves
                // the hole with a non-empty conflict list. With holeFlag set the box is stored all
                // the same, since shrinkConflictingBoxes works only on holes that have both a list
                // and a box.
                if (holeFlag) {
                    hole->setHoleBox(corners, static_cast<int>(loops.size()), static_cast<int>(pos));
                    if (countsValid)
                        hole->setHoleBoxPair(first, second);
                }
                hole->appendHoleBoxId(1);
            } else {
                hole->setHoleBox(corners, static_cast<int>(loops.size()), static_cast<int>(pos));
                if (w2 == 2) {
                    hole->setHoleBoxLinks(clipped.records);
                    // Must follow the line above: the box record now owns the pointers, and
                    // clipped would otherwise delete them when this pass through the loop ends.
                    clipped.handOver();
                }
                if (countsValid || transfinite)
                    hole->setHoleBoxPair(first, second);
            }
        }
    } catch (...) {
        result = qorCodeOfCurrentException();
    }
    // Stands after the handler so that the clusters are cleared after an exception too.
    clearFaceLoopPointClusters(face);
    return result;
}
