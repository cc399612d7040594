// Box rotation: a box made parallel to the parameter axes is turned about
// its centroid to follow the face's corner directions or its face axis.
#include <algorithm>
#include <cmath>
#include <vector>

#include "CBoxShaper.h"
#include "CUtilMeshFace.h"
#include "GroundTruthVectors.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "mutAngles.h"
#include "mutBoxesAxes.h"
#include "mutCountDistribution.h"
#include "qorBoxShaperFace.h"
#include "qorDebugWrappers.h"
#include "qorFaceEntityLists.h"
#include "qorLoopDirection.h"
#include "qorMeshToolFactory.h"
#include "qor_error.h"

using qorBoxShaperFace::kEps;

namespace {

// Threshold for the sign test on a cross product of unit vectors, so that rounding noise does not
// count as a turn.
constexpr double kTiny = 2.220446049250313e-16;  // 2^-52

void boxCentroid(const double* corners, double centroid[2])
{
    centroid[0] = (corners[0] + corners[2] + corners[4] + corners[6]) / 4.0;
    centroid[1] = (corners[1] + corners[3] + corners[5] + corners[7]) / 4.0;
}

// The angle (0 to 360 degrees) at the box's first corner from the point
// c0 + direction to the second corner.
double angleToFirstSide(const double* corners, const double* direction)
{
    // The direction is attached to the first corner as a point, because the angle routine takes
    // three points and not vectors.
    const double tip[2] = {corners[0] + direction[0], corners[1] + direction[1]};
    double bisector[2] = {0.0, 0.0};
    return mutAngleAndBisector2D(tip, corners, corners + 2, bisector);
}

// The cell of the record under the point when it is a regular one, else null.
GroundTruthCell* regularCellAt(CBoxShaper& shaper, GroundTruthVectors* record, const double point[2])
{
    GroundTruthCell* cell = record->findQuadContainingPoint(point);
    if (cell != nullptr && shaper.isRegularGroundTruthCell(record, cell))
        return cell;
    return nullptr;
}

// Skips the copy when both pointers are equal, so a box may be rotated in place.
void copyCorners(const double* in, double* out)
{
    if (in != out)
        std::copy_n(in, 8, out);
}

}  // namespace

// Fills cornersOut on each path, with the input box when nothing is turned. *rotated becomes true
// only after an actual rotation. The return value is 1 when no angle can be found or the rotation
// fails, and 0 otherwise, including when the meshing mode is not 3.
int CBoxShaper::rotateBox(IMeshFace* face, const double* cornersIn, double* cornersOut, bool* rotated, bool debug)
{
    if (rotated != nullptr)
        *rotated = false;
    const qorMeshToolFactory* factory = qorMeshToolFactory::getInstance();
    if (factory == nullptr || factory->getMeshingMode() != 3) {
        copyCorners(cornersIn, cornersOut);
        return 0;
    }
    if (debug)
        qorBoxShaperFace::displayBox(cornersIn, 3);

    // The angle has two sources. Ground truth vectors come first unless the face has a preset
    // axis; the face axis is used next, and for a preset axis the vectors serve as the fallback.
    double angle = 0.0;
    bool haveAngle = false;
    GroundTruthVectors* record = nullptr;
    bool recordAsked = false;
    if (!qorBoxShaperFace::hasPresetAxis(face)) {
        record = face->getGroundTruthVectors();
        recordAsked = true;
        if (record != nullptr) {
            // When the vectors exist but give no angle the box is kept as it is and this counts as
            // success; the face axis is not tried.
            if (!computeBoxAngleFromGroundTruth(face, record, cornersIn, &angle)) {
                copyCorners(cornersIn, cornersOut);
                return 0;
            }
            haveAngle = true;
        }
    }
    if (!haveAngle) {
        double axisAngle = 0.0;
        double direction[3] = {0.0, 0.0, 0.0};
        int index = -1;
        if (face->queryFaceAxis(&axisAngle, direction, &index, false) == 0) {
            // The box turns against the reported axis angle: an axis at 30 gives a rotation by
            // -30.
            angle = -axisAngle;
        } else {
            // The vectors are fetched here only if the first block did not ask for them. If it
            // asked and got null, record is still null and the check below ends in failure.
            if (!recordAsked)
                record = face->getGroundTruthVectors();
            if (record == nullptr || !computeBoxAngleFromGroundTruth(face, record, cornersIn, &angle)) {
                copyCorners(cornersIn, cornersOut);
                return 1;
            }
        }
    }

    // A separate buffer keeps the input intact if the rotation fails, which matters when both
    // corner pointers are the same.
    double turned[8];
    if (mutRotatePointsAboutCentroid2D(4, cornersIn, angle, turned) != 0) {
        // An angle that is not a number turns nothing.
        copyCorners(cornersIn, cornersOut);
        return 1;
    }
    copyCorners(turned, cornersOut);
    if (rotated != nullptr)
        *rotated = true;
    if (debug) {
        qorBoxShaperFace::displayBox(cornersOut, 4);
        qorDebugAsk("Displayed rotated box. Hit any key to continue.", 1);
    }
    return 0;
}

// Derives the angle from the direction field at the four corners and at the centroid. The corner
// directions are averaged after an outlier has been removed, and the first box side is then
// compared with the average.
bool CBoxShaper::computeBoxAngleFromGroundTruth(IMeshFace* face, GroundTruthVectors* record, const double* corners,
                                                double* angle)
{
    double loopAngle = 0.0;
    if (computeBoxAngleToLoopCentre(face, corners, 0.0, &loopAngle) == 0) {
        *angle = loopAngle;
        return true;
    }

    double q[2];
    boxCentroid(corners, q);
    // These axis directions stay in force when the centroid has no regular cell, so there is
    // always a reference for the filter and a fallback for the average.
    double r1[2] = {0.0, 1.0};
    double r2[2] = {1.0, 0.0};
    if (GroundTruthCell* cell = regularCellAt(*this, record, q)) {
        double primary[4] = {r1[0], r1[1], r2[0], r2[1]};
        record->interpolateAtPoint(cell, q, nullptr, primary);
        r1[0] = primary[0];
        r1[1] = primary[1];
        r2[0] = primary[2];
        r2[1] = primary[3];
    }

    // Per corner: first direction (2), second direction (2); zero where the
    // corner's cell is missing or irregular.
    double table[16] = {};
    for (int k = 0; k < 4; ++k) {
        const double* corner = corners + 2 * k;
        if (GroundTruthCell* cell = regularCellAt(*this, record, corner))
            record->interpolateAtPoint(cell, corner, nullptr, table + 4 * k);
    }

    double v1[2] = {0.0, 0.0};
    double v2[2] = {0.0, 0.0};
    // Must run before the averaging, since it may blank one row of the table. It answers 0 at once
    // if a row is already empty, so a nonzero answer means that all four rows hold directions.
    const int filtered = filterCornerDirections(r1, 4, table, q);
    int used = 0;
    for (int k = 0; k < 4; ++k) {
        const double* row = table + 4 * k;
        // Blank rows are left out of both the sum and the divisor: with one row blanked, the other
        // three are added and divided by 3. After a nonzero filter answer all four rows count.
        if (filtered == 0 && row[0] == 0.0 && row[1] == 0.0)
            continue;
        v1[0] += row[0];
        v1[1] += row[1];
        v2[0] += row[2];
        v2[1] += row[3];
        ++used;
    }
    if (used > 0) {
        v1[0] /= used;
        v1[1] /= used;
        v2[0] /= used;
        v2[1] /= used;
    } else {
        std::copy_n(r1, 2, v1);
        std::copy_n(r2, 2, v2);
    }

    // The angle is measured along the first side, which has no direction if its two corners
    // coincide.
    if (std::hypot(corners[2] - corners[0], corners[3] - corners[1]) <= kEps)
        return false;
    double o = qorBoxShaperFace::foldSideAngle(angleToFirstSide(corners, v1));
    // If the sign cannot be decided, the folded angle is used as it stands.
    double signedAngle = o;
    if (chooseRotationSign(&signedAngle, corners, v1) == 0)
        o = signedAngle;
    *angle = o;
    return true;
}

// A cell passes with at most one irregular corner, meaning a positive valence other than 4.
// Valences 4, 4, 3, 4 pass, while 3, 4, 5, 4 do not. Zero and negative values are not counted.
bool CBoxShaper::isRegularGroundTruthCell(GroundTruthVectors* record, GroundTruthCell* cell)
{
    std::vector<int> values;
    record->queryCellCornerValences(*cell, values);
    const auto irregular = std::count_if(values.begin(), values.end(), [](int value) { return value > 0 && value != 4; });
    return irregular < 2;
}

// Blanks the row of a single corner whose first direction disagrees with the rest, judged by its
// angle to the reference. Returns 1 with the table unchanged when the outlier search answers 1 or
// finds more than one.
int CBoxShaper::filterCornerDirections(const double* reference, int count, double* table, const double* centroid)
{
    if (count <= 0)
        return 0;
    for (int i = 0; i < count; ++i) {
        const double* row = table + 4 * i;
        // One row without a direction switches the filter off, because the angle of a zero vector
        // would distort the statistics.
        if (std::fabs(row[0]) < kEps && std::fabs(row[1]) < kEps)
            return 0;
    }
    std::vector<double> values(static_cast<size_t>(count));
    const double referenceTip[2] = {centroid[0] + reference[0], centroid[1] + reference[1]};
    for (int i = 0; i < count; ++i) {
        const double* row = table + 4 * i;
        const double tip[2] = {centroid[0] + row[0], centroid[1] + row[1]};
        double bisector[2] = {0.0, 0.0};
        double c = mutAngleAndBisector2D(tip, centroid, referenceTip, bisector);
        // Keeps angles on both sides of zero together. Without the shift 2 and 358 degrees would
        // look far apart; with it 2 becomes 362, and the scaled values are about 1.006 and 0.994.
        if (c < 10.0)
            c += 360.0;
        values[static_cast<size_t>(i)] = c / 360.0;
    }
    std::vector<double> scores(static_cast<size_t>(count));
    std::vector<int> outliers(static_cast<size_t>(count));
    int outlierCount = 0;
    if (mutFindOutliers(count, values.data(), 1.5, scores.data(), &outlierCount, outliers.data()) == 1 ||
        outlierCount > 1)
        return 1;
    if (outlierCount == 1 && outliers[0] >= 0 && outliers[0] < count)
        std::fill_n(table + 4 * outliers[0], 4, 0.0);
    return 0;
}

// Tries the rotation with both signs and measures how the first side then lies to the direction.
// *angle is changed only when the negative turn is the better fit; on failure it keeps its value.
int CBoxShaper::chooseRotationSign(double* angle, const double* corners, const double* direction)
{
    try {
        const double o = *angle;
        double turned[8];
        if (mutRotatePointsAboutCentroid2D(4, corners, o, turned) != 0)
            return 1;
        const double a = angleToFirstSide(turned, direction);
        if (mutRotatePointsAboutCentroid2D(4, corners, -o, turned) != 0)
            return 1;
        const double b = std::fabs(angleToFirstSide(turned, direction));
        // The sign flips only if the negative turn brings the side within one degree of 0 or 180
        // and the positive turn leaves more than one degree. With o = 30, a = 60 and b = 0 the
        // result is -30. If both fit, the positive angle stays.
        if ((b <= 1.0 || std::fabs(b - 180.0) <= 1.0) && std::fabs(a) > 1.0)
            *angle = -o;
        return 0;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
}

// For a circular outer loop, computes the turn between the line from the box centroid to the
// middle of its first side and the line from that centroid to the loop centre. In all other cases
// *angle stays 0.
int CBoxShaper::computeBoxAngleToLoopCentre(IMeshFace* face, const double* corners, double factor, double* angle)
{
    *angle = 0.0;
    try {
        IMeshLoop* outer = qorBoxShaperFace::findOuterLoop(qorFaceLists::loops(face));
        if (outer == nullptr)
            return 0;
        // A factor of 0 asks for the default of 1.1.
        if (factor == 0.0)
            factor = 1.1;
        const bool circular = CUtilMeshFace::isLoopCircular(face, outer, factor);
        std::vector<double> u, v;
        const int n = qorBoxShaperFace::clusterPoints(outer, u, v);
        // The check on n also protects the division by n below.
        if (circular && n > 0) {
            // The loop centre is taken as the mean of the cluster points, so it depends on how
            // evenly they are spread.
            double t[2] = {0.0, 0.0};
            for (int i = 0; i < n; ++i) {
                t[0] += u[static_cast<size_t>(i)];
                t[1] += v[static_cast<size_t>(i)];
            }
            t[0] /= n;
            t[1] /= n;
            double b[2];
            boxCentroid(corners, b);
            double d[2] = {t[0] - b[0], t[1] - b[1]};
            const double dl = std::hypot(d[0], d[1]);
            double w[2] = {(corners[0] + corners[2]) / 2.0 - b[0], (corners[1] + corners[3]) / 2.0 - b[1]};
            const double wl = std::hypot(w[0], w[1]);
            // A box already centred on the loop has no direction towards the centre, and a
            // collapsed box has none to its side. Both keep the angle 0 and avoid dividing by
            // zero.
            if (dl > kEps && wl >= kEps) {
                d[0] /= dl;
                d[1] /= dl;
                w[0] /= wl;
                w[1] /= wl;
                double between = 0.0;
                if (vectorAngle2D(w, d, &between) == 0) {
                    *angle = between;
                    // The cross product of w and d supplies the sign that the angle between them
                    // lacks. For w = (0, -1) and d = (1, 0) it is 1, so the right angle between
                    // them is stored as negative.
                    if (d[1] * w[0] - w[1] * d[0] > kTiny)
                        *angle = -between;
                }
                // Display only: the rotated box is a local copy and the angle is not affected.
                if (qorDebugLevel() != 0) {
                    double turned[8];
                    qorBoxShaperFace::displayBox(corners, 3);
                    if (mutRotatePointsAboutCentroid2D(4, corners, *angle, turned) == 0)
                        qorBoxShaperFace::displayBox(turned, 4);
                    qorDebugAsk("Displayed original & rotated boxes. Hit any key to continue.", 1);
                }
            }
        }
        return 1;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
}
