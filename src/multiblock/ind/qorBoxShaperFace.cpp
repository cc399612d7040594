/*
 * Reads and writes what the box shaper keeps on a face and hands it out as flat arrays of doubles.
 * Points and corners are interleaved, so item i sits at 2i and 2i + 1, and the conversion from and
 * to the face's pair records happens here. The outer-loop lookup can flag a loop as a side effect,
 * which later lookups then find. Point clusters are state on the loops themselves: ClusterScope
 * builds them when the first loop has none, clusterPoints reads them while they exist, and the
 * scope clears them only if it built them.
 */
#include "qorBoxShaperFace.h"

#include <algorithm>

#include "CBoxShaper.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "MeshFaceRecords.h"
#include "PlanarDebugDisplay.h"
#include "qorFaceEntityLists.h"
#include "qorFaceLoopPointClusters.h"
#include "qorLoopTests.h"
#include "qor_error.h"

namespace qorBoxShaperFace {

double foldSideAngle(double o)
{
    // The tests run from the largest angle down, so each needs only its lower limit: 300 fails the
    // first, passes the second and gives 300 - 270 = 30.
    if (o >= 315.0)
        return 360.0 - o;
    if (o >= 270.0)
        return o - 270.0;
    if (o >= 225.0)
        return 270.0 - o;
    if (o >= 180.0)
        return o - 180.0;
    if (o >= 90.0)
        return 180.0 - o;
    if (o >= 45.0)
        return 90.0 - o;
    return o;
}

bool isImprinted(IMeshFace* face) { return face->isBlockDecomposed(); }

bool hasPresetAxis(IMeshFace* face)
{
    double direction2D[2] = {0.0, 0.0};
    double direction[3] = {0.0, 0.0, 0.0};
    return face->queryMeshDirection(direction2D, direction);
}

int touchPointCount(IMeshFace* face) { return face->queryNumShaperEntries(); }

int getTouchPoints(IMeshFace* face, std::vector<int>& ids, std::vector<double>& uv)
{
    const int n = std::max(0, face->queryNumShaperEntries());
    ids.assign(static_cast<size_t>(n), 0);
    std::vector<MeshFacePair> centres(static_cast<size_t>(n));
    std::vector<double> points(3 * static_cast<size_t>(n));
    std::vector<double> sizes(static_cast<size_t>(n));
    uv.assign(2 * static_cast<size_t>(n), 0.0);
    // Leaves before the record call, since data() of an empty vector may be null; both outputs are
    // already empty here.
    if (n == 0)
        return 0;
    face->getShaperEntries(ids.data(), centres.data(), points.data(), sizes.data());
    for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
        uv[2 * i] = centres[i].first;
        uv[2 * i + 1] = centres[i].second;
    }
    return n;
}

namespace {

void pairsToCorners(const MeshFacePair* pairs, double corners[8])
{
    for (int k = 0; k < 4; ++k) {
        corners[2 * k] = pairs[k].first;
        corners[2 * k + 1] = pairs[k].second;
    }
}

}  // namespace

int getTouchPointRectangle(IMeshFace* face, int id, double corners[8])
{
    MeshFacePair frame[4];
    // Zeroed before the query, so after a failure the corners read as an empty box and not as old
    // values.
    std::fill_n(corners, 8, 0.0);
    if (face->getShaperEntryFrame(id, frame) != 0)
        return 1;
    pairsToCorners(frame, corners);
    return 0;
}

int getTouchPointBox(IMeshFace* face, int id, double corners[8])
{
    MeshFacePair box[4];
    std::fill_n(corners, 8, 0.0);
    if (face->getShaperEntryVectors(id, box) != 0)
        return 1;
    pairsToCorners(box, corners);
    return 0;
}

int setTouchPointBox(IMeshFace* face, int id, const double corners[8])
{
    MeshFacePair box[4];
    for (int k = 0; k < 4; ++k) {
        box[k].first = corners[2 * k];
        box[k].second = corners[2 * k + 1];
    }
    return face->setShaperEntryVectors(id, box);
}

bool isEmptyBox(const double corners[8])
{
    // Compared exactly with zero: this detects a box that was never stored, not one that is merely
    // small.
    return std::all_of(corners, corners + 8, [](double x) { return x == 0.0; });
}

IMeshLoop* findOuterLoop(const std::vector<IMeshLoop*>& loops)
{
    for (IMeshLoop* loop : loops)
        if (loop != nullptr && loop->isOuterLoop())
            return loop;
    return nullptr;
}

IMeshLoop* findOrFlagOuterLoop(const std::vector<IMeshLoop*>& loops)
{
    if (IMeshLoop* outer = findOuterLoop(loops))
        return outer;
    IMeshLoop* largest = findLargestLoop2D(loops, nullptr, nullptr);
    if (largest != nullptr)
        largest->setOuterLoop(1);
    return largest;
}

int clusterPoints(IMeshLoop* loop, std::vector<double>& u, std::vector<double>& v, std::vector<int>* ids)
{
    // Outputs are emptied first, so an early return, a failed query included, leaves no points of
    // an earlier loop behind.
    u.clear();
    v.clear();
    if (ids)
        ids->clear();
    if (loop == nullptr)
        return 0;
    const int n = loop->queryNumClusterPoints();
    if (n <= 0)
        return 0;
    std::vector<double> uv(2 * static_cast<size_t>(n));
    std::vector<int> pointIds(static_cast<size_t>(n));
    if (loop->getClusterPoints(pointIds.data(), nullptr, nullptr, uv.data(), nullptr) != 0)
        return 0;
    u.resize(static_cast<size_t>(n));
    v.resize(static_cast<size_t>(n));
    for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
        u[i] = uv[2 * i];
        v[i] = uv[2 * i + 1];
    }
    if (ids)
        *ids = std::move(pointIds);
    return n;
}

ClusterScope::ClusterScope(IMeshFace* face, double size) : m_pzFace(face), m_dSize(size) { ensure(); }

ClusterScope::~ClusterScope()
{
    // An exception leaving a destructor would end the program, so a failing clear is swallowed
    // here.
    try {
        release();
    } catch (...) {
    }
}

void ClusterScope::ensure()
{
    const std::vector<IMeshLoop*> loops = qorFaceLists::loops(m_pzFace);
    if (loops.empty() || loops.front() == nullptr || loops.front()->queryNumClusterPoints() > 0)
        return;
    const int rc = buildFaceLoopPointClusters(m_pzFace, m_dSize / 10.0);
    // Marked as built before the code is checked, so what a failing build leaves behind in a later
    // ensure() is still cleared by release().
    m_bBuilt = true;
    if (rc != 0)
        throw rc;
}

void ClusterScope::release()
{
    if (m_bBuilt) {
        // Reset first, so a clear that throws is not tried again by the destructor.
        m_bBuilt = false;
        clearFaceLoopPointClusters(m_pzFace);
    }
}

void displayBox(const double corners[8], int colour)
{
    int labels[4];
    double u[4], v[4];
    for (int k = 0; k < 4; ++k) {
        labels[k] = CBoxShaper::nextDebugLabel();
        u[k] = corners[2 * k];
        v[k] = corners[2 * k + 1];
    }
    displayPoints2D(4, labels, u, v, colour, 0);
}

}  // namespace qorBoxShaperFace
