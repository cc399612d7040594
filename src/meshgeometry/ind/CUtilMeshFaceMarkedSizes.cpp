// Element sizes around host-marked faces: matching loop counts on paired
// two-loop faces, and sizes of small faces between marked faces evened out
// towards their neighbours'.  Also the area-to-perimeter width measure.
#include <algorithm>
#include <cmath>
#include <vector>

#include "CUtilMeshFace.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "ITriangleMap.h"
#include "qorFaceEntityLists.h"
#include "qorMeshFaceAdjacency.h"
#include "qorOptionCache.h"
#include "qor_error.h"

namespace {

// Absolute floor under which a size or length counts as zero. The tests against it come before the
// divisions by element size, maximum size and perimeter.
constexpr double kEps = 1.1920928955078125e-7;  // 2^-23
// A face counts as small up to this many squares of its element size.
constexpr double kSmallFaceSquares = 200.0;

// Area over the squared element size, rounded half up, is small enough.
bool isSmallFace(double area, double size)
{
    // With size 2, an area of 801 gives 200.25 squares, rounds to 200 and is small; 802 gives
    // 200.5, rounds to 201 and is not. The caller must rule out a near-zero size first.
    return std::floor(area / (size * size) + 0.5) <= kSmallFaceSquares;
}

// Overwrites out, so callers can reuse one vector from face to face. The list is sized by the
// count, then cut to the number of entries delivered; callers still test each entry for null.
void neighboursOf(IMeshFace* face, std::vector<IMeshFace*>& out)
{
    out.assign(static_cast<size_t>(std::max(countAdjacentFaces(face), 0)), nullptr);
    if (!out.empty())
        out.resize(static_cast<size_t>(std::max(queryAdjacentFaces(face, out.data()), 0)));
}

double elementSizeOf(IMeshFace* face)
{
    double size = 0.0;
    face->queryElementSize(&size);
    return size;
}

}  // namespace

// Only the longer loop is changed; the shorter one just supplies the count. With equal lengths the
// second loop is treated as the longer.
void CUtilMeshFace::matchPairedLoopIntervals(IMeshFace* face)
{
    if (face == nullptr || !face->hasNeighbourMarker() || !face->isAnnular() || face->queryNumLoops() != 2)
        return;
    const std::vector<IMeshLoop*> loops = qorFaceLists::loops(face);
    if (loops.size() != 2 || loops[0] == nullptr || loops[1] == nullptr)
        return;
    const double firstLength = loops[0]->queryLength();
    const double secondLength = loops[1]->queryLength();
    const bool firstLonger = firstLength > secondLength;
    IMeshLoop* longer = firstLonger ? loops[0] : loops[1];
    IMeshLoop* shorter = firstLonger ? loops[1] : loops[0];
    const double longLength = firstLonger ? firstLength : secondLength;

    // A count of -1 means that the shorter loop has no count to impose.
    int count = shorter->queryNumIntervals();
    if (count == 0)
        count = -1;
    if (longer->queryNumIntervals() <= 0)
        return;
    // The shorter loop's count is kept only when it gives the longer loop
    // elements no longer than the maximum size allows.
    const double maxSize = qorOptionCache::getMaxElementSize();
    if (maxSize > kEps && longLength > kEps) {
        // The maximum gets a 5% allowance, and only a fraction above one half rounds up. Length 23
        // with maximum 2 gives 23 / 2.1 = 10.95, so 11 are needed: a count of 10 becomes -1, while
        // 12 is kept.
        const double ratio = longLength / (1.05 * maxSize);
        double needed = std::floor(ratio);
        if (ratio - needed > 0.5)
            needed += 1.0;
        if (count < needed)
            count = -1;
    }
    longer->distributeIntervals(1, 0, &count);
}

// Returns 0, or the code of the first exception, which ends the pass; sizes set on earlier faces
// stay.
int CUtilMeshFace::adjustSizesNearMarkedFaces(int count, IMeshFace* const* faces)
{
    if (count <= 0 || faces == nullptr)
        return 0;
    std::vector<IMeshFace*> neighbours;
    for (int i = 0; i < count; ++i) {
        IMeshFace* face = faces[i];
        if (face == nullptr)
            continue;
        try {
            if (!face->hasNeighbourMarker())
                continue;
            // Runs before the tests below, so loops are matched even on faces whose size is then
            // left alone.
            matchPairedLoopIntervals(face);

            neighboursOf(face, neighbours);
            int marked = 0;
            for (IMeshFace* neighbour : neighbours)
                if (neighbour != nullptr && neighbour->hasHostMarker())
                    ++marked;
            if (marked < 2)
                continue;
            const double size = elementSizeOf(face);
            if (size < kEps || !isSmallFace(face->queryArea(), size))
                continue;

            // Element length along the host-marked neighbours: their first
            // loop's length per interval.
            double sum = 0.0;
            int used = 0;
            for (IMeshFace* neighbour : neighbours) {
                if (neighbour == nullptr || !neighbour->hasHostMarker())
                    continue;
                // Only neighbours with a meshed-out interval count enter the mean, hence the
                // separate counter instead of the number of marked faces.
                const std::vector<IMeshLoop*> loops = qorFaceLists::loops(neighbour);
                IMeshLoop* loop = loops.empty() ? nullptr : loops.front();
                const int intervals = loop != nullptr ? loop->queryNumIntervals() : 0;
                if (intervals <= 0)
                    continue;
                sum += loop->queryLength() / intervals;
                ++used;
            }
            if (used == 0)
                continue;
            // Neighbours with 10 / 5 = 2 and 12 / 3 = 4 give 3. If the face's minimum size is 1.5,
            // 3 exceeds 2.25 and drops to 1.5; a current size of 2.5 then becomes 2.
            double length = sum / used;
            // Written as a negation so that a NaN length is skipped too.
            if (!(length > 0.0))
                continue;
            const double target = face->queryMinElementSize();
            if (target > kEps && length > 1.5 * target)
                length = target;
            face->setElementSize((length + size) / 2.0);
        } catch (...) {
            return qorCodeOfCurrentException();
        }
    }
    return 0;
}

// Handles faces that carry neither marker themselves but are nearly surrounded by faces with the
// neighbour marker. Neighbour sizes are read as the pass goes, so a face resized earlier can
// influence a later one, and list order matters.
void CUtilMeshFace::adjustSizesOfEnclosedFaces(int count, IMeshFace* const* faces)
{
    if (count <= 0 || faces == nullptr)
        return;
    std::vector<IMeshFace*> neighbours;
    try {
        for (int i = 0; i < count; ++i) {
            IMeshFace* face = faces[i];
            if (face == nullptr || face->hasNeighbourMarker() || face->hasHostMarker() || face->isBead() ||
                face->isAnnular() || face->isFlange() || face->isFillet())
                continue;
            neighboursOf(face, neighbours);
            if (neighbours.empty())
                continue;
            int marked = 0;
            double sizes = 0.0;
            for (IMeshFace* neighbour : neighbours) {
                if (neighbour == nullptr)
                    continue;
                if (neighbour->hasNeighbourMarker())
                    ++marked;
                sizes += elementSizeOf(neighbour);
            }
            const double all = static_cast<double>(neighbours.size());
            // The limit is strict: 4 of 5 neighbours is not enough, 5 of 6 is.
            if (!(marked / all > 0.8))
                continue;
            const double size = elementSizeOf(face);
            if (size < kEps)
                continue;
            // The area comes from the triangle map; without a map, or when the computation reports
            // a nonzero code, the face keeps its size.
            ITriangleMap* map = face->getLoadedTriangleMap();
            double area = 0.0;
            if (map == nullptr || map->Compute2DArea(&area) != 0 || !isSmallFace(area, size))
                continue;
            // Moves halfway to the neighbours' mean: mean 3 and size 1 give 2.
            face->setElementSize((sizes / all + size) / 2.0);
        }
    } catch (...) {
        // The pass ends here; the faces handled so far keep their sizes.
        qorRethrowIfNotBuiltOrAborted();
    }
}

// The perimeter covers all loops, holes included. For a long strip the ratio nears half its width:
// 10 by 1 gives 10 / 22, about 0.45.
double CUtilMeshFace::computeAreaPerimeterRatio(IMeshFace* face, double* area, double* perimeter)
{
    double length = 0.0;
    for (IMeshLoop* loop : qorFaceLists::loops(face))
        if (loop != nullptr)
            length += loop->queryLength();
    if (perimeter != nullptr)
        *perimeter = length;
    // A face without measurable boundary reports zero area and ratio, which also avoids dividing
    // by zero.
    if (length <= kEps) {
        if (area != nullptr)
            *area = 0.0;
        return 0.0;
    }
    const double faceArea = face->queryArea();
    if (area != nullptr)
        *area = faceArea;
    return faceArea / length;
}
