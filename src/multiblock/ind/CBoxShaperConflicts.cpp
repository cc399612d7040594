// Hole boxes that come too close to each other: the conflict lists of the
// holes' box records, and the shrinking of conflicting boxes (which also
// thins the holes' washers).
#include <algorithm>
#include <cmath>
#include <vector>

#include "CBoxShaper.h"
#include "CUtilMeshFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "mutLoopPairs.h"
#include "qorBoxShaperFace.h"
#include "qorFaceEntityLists.h"
#include "qorVirtualFaceWalk.h"
#include "qor_error.h"

using qorBoxShaperFace::kEps;

namespace {

constexpr double kPi = 3.14159265358979323846;

struct LoopPolygon {
    std::vector<double> u;
    std::vector<double> v;
};

// The loop's box when it has one, else its cluster points.
void loopPolygon(IMeshLoop* loop, LoopPolygon& polygon)
{
    double box[8];
    // Once a box is recorded it stands for the loop, so distances are measured from the box and no
    // longer from the hole's outline.
    if (loop != nullptr && loop->getHoleBoxCorners(box) == 0) {
        polygon.u.assign({box[0], box[2], box[4], box[6]});
        polygon.v.assign({box[1], box[3], box[5], box[7]});
        return;
    }
    qorBoxShaperFace::clusterPoints(loop, polygon.u, polygon.v);
}

double faceElementSize(IMeshFace* face)
{
    double size = 0.0;
    face->queryElementSize(&size);
    return size;
}

bool hasConflictList(IMeshLoop* loop)
{
    std::vector<int> conflicts;
    return loop != nullptr && loop->getHoleBoxIds(conflicts) > 0;
}

}  // namespace

// Tests each pair of inner loops once and writes a hit to both sides, so lists and matrix stay
// symmetric. Ids are appended without looking for ones already there, so clear the lists before a
// second run. A face that fails the first test returns before matrix is touched.
int CBoxShaper::findBoxConflicts(IMeshFace* face, int* matrix, double clearance)
{
    if (!(face->hasMappedHoles() || CUtilMeshFace::hasShaperCount(face)) || qorBoxShaperFace::isImprinted(face))
        return 0;
    try {
        // Inner loop i is the loop at position i + 1 of the face's list.
        const std::vector<IMeshLoop*> loops = qorFaceLists::loops(face);
        const int inner = std::max(0, static_cast<int>(loops.size()) - 1);
        if (matrix != nullptr)
            std::fill_n(matrix, static_cast<size_t>(inner) * static_cast<size_t>(inner), 0);
        const double size = faceElementSize(face);
        if (clearance == 0.0)
            clearance = 0.3 * size;
        qorBoxShaperFace::ClusterScope clusters(face, size);
        if (qorBoxShaperFace::findOrFlagOuterLoop(loops) == nullptr)
            return 0;

        std::vector<LoopPolygon> polygons(static_cast<size_t>(inner));
        for (int i = 0; i < inner; ++i)
            loopPolygon(loops[static_cast<size_t>(i) + 1], polygons[static_cast<size_t>(i)]);
        for (int i = 0; i < inner; ++i) {
            const LoopPolygon& a = polygons[static_cast<size_t>(i)];
            if (a.u.empty())
                continue;
            for (int j = i + 1; j < inner; ++j) {
                const LoopPolygon& b = polygons[static_cast<size_t>(j)];
                if (b.u.empty())
                    continue;
                if (mutCheckLoopPair2D(static_cast<int>(a.u.size()), a.u.data(), a.v.data(), 1,
                                       static_cast<int>(b.u.size()), b.u.data(), b.v.data(), 1, clearance,
                                       nullptr) != 1)
                    continue;
                // Ids are positions in the face's loop list, while matrix indices start at the
                // first inner loop. With inner = 3, a hit of i = 0 and j = 2 gives loops[1] the id
                // 3 and loops[3] the id 1, and sets matrix[2] and matrix[6].
                loops[static_cast<size_t>(i) + 1]->appendHoleBoxId(j + 1);
                loops[static_cast<size_t>(j) + 1]->appendHoleBoxId(i + 1);
                if (matrix != nullptr) {
                    matrix[static_cast<size_t>(i) * inner + j] = 1;
                    matrix[static_cast<size_t>(j) * inner + i] = 1;
                }
            }
        }
        return 0;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 0;
    }
}

// Has a side effect: the search appends to the holes' conflict lists. The matrix starts zeroed
// because the search may return without writing it, which then reads as no conflict.
bool CBoxShaper::hasBoxConflicts(IMeshFace* face)
{
    const int inner = std::max(0, static_cast<int>(qorFaceLists::loops(face).size()) - 1);
    std::vector<int> matrix(static_cast<size_t>(inner) * static_cast<size_t>(inner), 0);
    if (findBoxConflicts(face, matrix.data(), 0.0) != 0)
        return true;
    return std::any_of(matrix.begin(), matrix.end(), [](int flag) { return flag > 0; });
}

// Needs the conflict lists of an earlier search, since holes without one are left alone. Each pass
// thins the washers of the listed holes, pulls their boxes in and searches again with the new
// boxes. Conflicts left after the fourth pass stay in the lists, and the result is still 0.
int CBoxShaper::shrinkConflictingBoxes(IMeshFace* face)
{
    if (!face->hasMappedHoles() || qorBoxShaperFace::isImprinted(face))
        return 0;
    try {
        const double size = faceElementSize(face);
        double a = face->queryMinElementSize();
        const std::vector<IMeshLoop*> loops = qorFaceLists::loops(face);
        const int loopCount = static_cast<int>(loops.size());

        // The washer width each conflicting hole had before shrinking.
        std::vector<double> widths(loops.size(), 0.0);
        for (size_t j = 1; j < loops.size(); ++j)
            if (hasConflictList(loops[j]))
                widths[j] = loops[j]->queryLoopHostValue(nullptr);

        qorBoxShaperFace::ClusterScope clusters(face, size);
        for (int pass = 0; pass < 4; ++pass) {
            // The allowed cut grows from 0.2 to 0.3, 0.35 and 0.4. It applies to the width saved
            // before the first pass, so cuts do not compound: a washer of 10 may go down to 8, 7,
            // 6.5 and 6.
            const double s = pass == 0 ? 0.2 : 0.2 + (pass + 1) * 5.0 / 100.0;
            clusters.ensure();
            if (qorBoxShaperFace::findOuterLoop(loops) == nullptr)
                return 1;
            for (size_t j = 1; j < loops.size(); ++j) {
                IMeshLoop* hole = loops[j];
                double box[8];
                if (!hasConflictList(hole) || hole->getHoleBoxCorners(box) != 0 || !hole->hasHostFlaggedEdgeA())
                    continue;
                const int e = hole->queryHostIntervals();
                if (e <= 0)
                    continue;
                const double g = hole->queryLoopHostValue(nullptr);
                if (a <= kEps)
                    a = std::min(widths[j] / e * 0.5, size / 4.0);
                // The washer must keep 1.05 minimum lengths for each of its e intervals; one
                // already below that is not thinned.
                if (g < 1.05 * a * e)
                    continue;
                const double diameter = hole->queryLength() / kPi;
                if (!(diameter > kEps))
                    continue;
                const double side = std::hypot(box[2] - box[0], box[3] - box[1]);
                const double washer = std::max(1.05 * e * a, widths[j] * (1.0 - s));
                const double spare = side - (2.0 * washer + diameter);
                if (!(spare > kEps && spare > 2.0 * a))
                    continue;
                const double diagonal = std::hypot(box[4] - box[0], box[5] - box[1]);
                if (!(diagonal > kEps))
                    continue;
                // Every corner moves spare / 2 along its diagonal, which takes less than spare off
                // a side. For a square of side 10 with washer 2 and diameter 4, spare is 2, t is
                // about 0.071 and the new side about 8.6, still above the 8 that hole and washers
                // need.
                const double t = spare / 2.0 / diagonal;
                double shrunk[8];
                for (int k = 0; k < 4; ++k) {
                    const int o = (k + 2) % 4;
                    shrunk[2 * k] = box[2 * k] * (1.0 - t) + box[2 * o] * t;
                    shrunk[2 * k + 1] = box[2 * k + 1] * (1.0 - t) + box[2 * o + 1] * t;
                }
                hole->setHoleBox(shrunk, loopCount, static_cast<int>(j));
                hole->setLoopHostValue(washer);
            }
            // The search appends, so the old ids must go first; otherwise holes that are now clear
            // would stay listed and be shrunk again.
            for (size_t j = 1; j < loops.size(); ++j)
                if (loops[j] != nullptr)
                    loops[j]->clearHoleBoxIds();
            if (!hasBoxConflicts(face))
                break;
        }
        // A smaller box may no longer reach the outer loop, so corner records made for the larger
        // one can be out of date.
        dropInsideBoxCorners(face);
        return 0;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
}

int CBoxShaper::checkVirtualFaceEdges(IMeshFace* face)
{
    // Stops at the first edge with another count; a face without edges gives 0.
    for (IMeshEdge* edge : qorFaceLists::edges(face))
        if (edge != nullptr && getVirtualFacesOfParentOnEdge(face, edge, nullptr) != 2)
            return 1;
    return 0;
}
