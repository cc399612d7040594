// Boxes around touch points: each box grows in passes until it would touch
// another touch point, a loop, a hole box or another touch-point box.
#include <algorithm>
#include <cmath>
#include <vector>

#include "CBoxShaper.h"
#include "CMeshLoop.h"
#include "CMeshVirtualEdge.h"
#include "CUtilMeshFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "PlanarDebugDisplay.h"
#include "mutLoopPairs.h"
#include "mutPolygonOrientation.h"
#include "qorBoxShaperFace.h"
#include "qorDebugWrappers.h"
#include "qorDecompositionEntities.h"
#include "qorFaceEntityLists.h"
#include "qorFaceLoopPointClusters.h"
#include "qor_error.h"

namespace {

// Marks a row that holds no box yet. Readers compare the row's first u with it exactly, which
// works because the fill stores this very value.
constexpr double kNoBox = 9999.0;
constexpr int kTouchPasses = 10;

// Corners travel as interleaved (u, v) pairs, while the polygon routines take u and v as separate
// arrays.
void splitCorners(const double* corners, double u[4], double v[4])
{
    for (int k = 0; k < 4; ++k) {
        u[k] = corners[2 * k];
        v[k] = corners[2 * k + 1];
    }
}

// Whether two closed polygons come closer than the clearance (or nest where
// their roles do not allow it); roles: 0 a container, 1 a hole.
bool polygonsConflict(const std::vector<double>& ua, const std::vector<double>& va, int roleA, const double* corners,
                      double clearance)
{
    double u[4], v[4];
    splitCorners(corners, u, v);
    // The box always enters as a hole, role 1. Only the result 1 counts as a conflict; every other
    // return value reads as no conflict.
    return mutCheckLoopPair2D(static_cast<int>(ua.size()), ua.data(), va.data(), roleA, 4, u, v, 1, clearance,
                              nullptr) == 1;
}

double faceSize(IMeshFace* face)
{
    double size = 0.0;
    face->queryElementSize(&size);
    return size;
}

void showLoopPoints(const std::vector<IMeshLoop*>& loops)
{
    // Leaves before any clustering, so a run without debugging pays nothing for the display.
    if (qorDebugLevel() == 0)
        return;
    std::vector<double> u, v;
    std::vector<int> ids;
    for (IMeshLoop* loop : loops)
        if (qorBoxShaperFace::clusterPoints(loop, u, v, &ids) > 0)
            displayPoints2D(static_cast<int>(u.size()), ids.data(), u.data(), v.data(), 10, 0);
}

}  // namespace

// Lets all boxes grow side by side, one step per pass, so that no touch point takes the room of
// its neighbours before they have had their turn. A point drops out at its first refused box and
// keeps the one accepted in the pass before. The boxes reach the face only after the last pass, so
// an exception during growth stores none.
int CBoxShaper::fitTouchPointBoxes(IMeshFace* face)
{
    if (face->getGroundTruthVectors() == nullptr || !CUtilMeshFace::hasShaperCount(face) ||
        qorBoxShaperFace::isImprinted(face))
        return 0;
    int result = 0;
    try {
        const std::vector<IMeshLoop*> loops = qorFaceLists::loops(face);
        const double size = faceSize(face);
        qorBoxShaperFace::ClusterScope clusters(face, size);

        std::vector<int> ids;
        std::vector<double> uv;
        const int count = qorBoxShaperFace::getTouchPoints(face, ids, uv);
        qorBoxShaperFace::findOrFlagOuterLoop(loops);
        showLoopPoints(loops);

        std::vector<char> done(static_cast<size_t>(count), 0);
        // Eight doubles per touch point: the last box accepted for it, which is also what the
        // other points are tested against.
        std::vector<double> rows(8 * static_cast<size_t>(count), kNoBox);
        for (int pass = 0; pass < kTouchPasses; ++pass) {
            // Also true for an empty list, so a face without touch points leaves here at once.
            if (std::all_of(done.begin(), done.end(), [](char d) { return d != 0; }))
                break;
            for (int j = 0; j < count; ++j) {
                const size_t sj = static_cast<size_t>(j);
                if (done[sj])
                    continue;
                double box[8];
                // The scale is the pass number from 1, and each step adds half a face size to the
                // half-width. With size 2 and a base of 1, the half-width is 2 in the first pass,
                // 3 in the second and 11 in the tenth.
                if (computeTouchPointBox(face, ids[sj], uv.data() + 2 * sj, box, pass + 1) == 1) {
                    done[sj] = 1;
                    continue;
                }
                double bu[4], bv[4];
                splitCorners(box, bu, bv);
                bool coversOther = false;
                for (int i = 0; i < count && !coversOther; ++i) {
                    const size_t si = static_cast<size_t>(i);
                    // Compares ids, not positions, so entries that share this point's id do not
                    // stop its box.
                    if (ids[si] == ids[sj])
                        continue;
                    int status = 0;
                    coversOther = mutPointInPolygon2D(uv[2 * si], uv[2 * si + 1], 4, bu, bv, size / 10.0, &status) != 0;
                }
                // From the second pass on, the point's own row holds its smaller box, which lies
                // in the same place and would count as a collision; hence the skip. In the first
                // pass that row is still empty, and -1 skips nothing.
                if (coversOther || boxCollides(face, box, count, rows.data(), 1.75 * size, pass == 0 ? -1 : j)) {
                    done[sj] = 1;
                    continue;
                }
                // Reached only by a box that passed every test, so a later refusal leaves this one
                // in force.
                std::copy_n(box, 8, rows.data() + 8 * sj);
            }
        }

        for (int j = 0; j < count; ++j) {
            const size_t sj = static_cast<size_t>(j);
            const double* row = rows.data() + 8 * sj;
            // Points with an id of zero or less, and those refused in the first pass, get no box
            // on the face.
            if (ids[sj] <= 0 || row[0] == kNoBox)
                continue;
            qorBoxShaperFace::setTouchPointBox(face, ids[sj], row);
            if (qorDebugLevel() != 0)
                qorBoxShaperFace::displayBox(row, 5);
        }
        if (qorDebugDisplayFlag())
            qorDebugAsk("Oriented boxes are drawn. Hit any key to continue...", 1);
    } catch (...) {
        // Clears before the rethrow, which may leave the function, so the clusters are gone on
        // that path too.
        clearFaceLoopPointClusters(face);
        qorRethrowIfNotBuiltOrAborted();
        int code = 1;
        // A thrown integer becomes the return value; any other exception that is not passed on
        // gives 1.
        return qorIntegerCodeOfCurrentException(code) ? code : 1;
    }
    // The clusters go in every case, also when they existed before.
    clearFaceLoopPointClusters(face);
    return result;
}

int CBoxShaper::computeTouchPointBox(IMeshFace* face, int touchPointId, const double* uv, double* corners,
                                     double scale)
{
    try {
        // A caller that gets 1 finds zeros in the corners, as the real ones are copied in only
        // after the last step has succeeded.
        std::fill_n(corners, 8, 0.0);
        double rectangle[8];
        qorBoxShaperFace::getTouchPointRectangle(face, touchPointId, rectangle);
        const double size = faceSize(face);
        // A quarter of the shorter side, with the width read from corners 0 and 1 and the height
        // from corners 1 and 2. For (0,0), (4,0), (4,2), (0,2) that is min(4, 2) / 4 = 0.5; with
        // size 1 and scale 1 the half-width h becomes 1.
        const double m =
            std::min(std::fabs(rectangle[2] - rectangle[0]), std::fabs(rectangle[5] - rectangle[3])) / 4.0;
        const double h = m + size * scale / 2.0;
        const double u = uv[0], v = uv[1];
        const double box[8] = {u - h, v - h, u + h, v - h, u + h, v + h, u - h, v + h};
        if (!isBoxNearlySquare(box, 1.15))
            return 1;
        if (qorDebugLevel() != 0)
            qorBoxShaperFace::displayBox(box, 3);
        double turned[8];
        rotateBox(face, box, turned, nullptr, true);
        if (qorDebugLevel() != 0) {
            int label = nextDebugLabel();
            displayPoints2D(1, &label, &u, &v, 6, 0);
            qorBoxShaperFace::displayBox(turned, 4);
        }
        std::copy_n(turned, 8, corners);
        return 0;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
}

// Tests the box against the face's loops first, then against the rows of boxes accepted so far,
// and stops at the first conflict.
bool CBoxShaper::boxCollides(IMeshFace* face, const double* corners, int rowCount, const double* rows,
                             double clearance, int skipRow)
{
    if (qorBoxShaperFace::isImprinted(face))
        return false;
    const std::vector<IMeshLoop*> loops = qorFaceLists::loops(face);
    const double size = faceSize(face);
    // Zero asks for the default clearance: a face size of 2 gives 0.6.
    if (clearance == 0.0)
        clearance = 0.3 * size;
    qorBoxShaperFace::ClusterScope clusters(face, size);
    IMeshLoop* outer = qorBoxShaperFace::findOrFlagOuterLoop(loops);

    std::vector<double> u, v;
    for (IMeshLoop* loop : loops) {
        if (loop == nullptr)
            continue;
        double box[8];
        // A stored hole box stands in for the loop's own outline; cluster points serve only where
        // there is none, and a loop with neither is passed over.
        if (loop->getHoleBoxCorners(box) == 0) {
            u.assign({box[0], box[2], box[4], box[6]});
            v.assign({box[1], box[3], box[5], box[7]});
        } else if (qorBoxShaperFace::clusterPoints(loop, u, v) == 0) {
            continue;
        }
        // The outer loop is the container the box must stay within; every other loop is an
        // obstacle.
        if (polygonsConflict(u, v, loop == outer ? 0 : 1, corners, clearance))
            return true;
    }
    for (int j = 0; j < rowCount; ++j) {
        const double* row = rows + 8 * static_cast<size_t>(j);
        if (j == skipRow || row[0] == kNoBox)
            continue;
        u.assign({row[0], row[2], row[4], row[6]});
        v.assign({row[1], row[3], row[5], row[7]});
        if (polygonsConflict(u, v, 1, corners, clearance))
            return true;
    }
    return false;
}

IMeshLoop* CBoxShaper::createTouchPointLoop(IMeshFace* face, int touchPointId, int outerCount, const double* outerU,
                                            const double* outerV)
{
    CMeshLoop* loop = nullptr;
    try {
        const double size = faceSize(face);
        double box[8];
        if (qorBoxShaperFace::getTouchPointBox(face, touchPointId, box) != 0 || qorBoxShaperFace::isEmptyBox(box))
            return nullptr;
        if (qorDebugLevel() != 0)
            qorBoxShaperFace::displayBox(box, 3);
        for (int k = 0; k < 4; ++k) {
            int status = 0;
            // Each corner must test as inside with a tolerance of one and a half face sizes. This
            // runs before the first vertex is made, so a refused box creates nothing on the face.
            if (mutPointInPolygon2D(box[2 * k], box[2 * k + 1], outerCount, outerU, outerV, 1.5 * size, &status) != 1)
                return nullptr;
        }
        IMeshVertex* vertices[4];
        for (int k = 0; k < 4; ++k) {
            vertices[k] = createDecompositionVertex(face, 2, box + 2 * k);
            if (vertices[k] == nullptr)
                return nullptr;
        }
        IMeshEdge* edges[4];
        for (int k = 0; k < 4; ++k) {
            // The modulo closes the ring: the last edge runs from corner 3 back to corner 0.
            CMeshVirtualEdge* edge = createVirtualEdgeBetweenVertices(face, vertices[k], vertices[(k + 1) % 4], false);
            if (edge == nullptr)
                return nullptr;
            edges[k] = edge;
        }
        loop = createLoopFromEdges(face, 4, edges);
        if (loop == nullptr)
            return nullptr;
        for (IMeshEdge* edge : edges) {
            // The interval count is the length over the face size, rounded to nearest with an
            // exact half going down: length 7 at size 2 gives 3.5 and so 3, length 7.2 gives 3.6
            // and so 4. A size of zero gives 0 instead of a division by zero.
            const double ratio = size > 0.0 ? edge->queryLength() / size : 0.0;
            int count = static_cast<int>(std::trunc(ratio));
            if (ratio - count > 0.5)
                ++count;
            edge->raiseIntervals(&count);
        }
        return loop;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        // Null unless the loop already existed when the exception came, as when setting the
        // intervals fails.
        return loop;
    }
}
