// The map mesher under the map-mesh multiblock option: the blocks a face
// was cut into get their corners by angle alone and their sides, and the
// element counts of each face's blocks are solved over the edges they share,
// so that every four-sided block is meshed as a mapped grid and the blocks
// conform across their split edges.
#include "qorSurfaceMapMesher.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "CUtilMeshFace.h"
#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "ISuperMeshEdge.h"
#include "qorFaceEntityLists.h"
#include "qorOptionCache.h"
#include "qorRunState.h"
#include "qor_error.h"
#include "qor/qor_records.h"

namespace {

constexpr int kBlockMapStatus = 4;
constexpr int kBlockAssignFailed = 5;
constexpr int kBlockNeverFreeMap = 6;
constexpr int kBlockMappedGenerator = 3;
// Interior angles (degrees) below this are block corners, above the second
// reflex corners, which no block may have.
constexpr double kBlockCornerAngle = 135.0;
constexpr double kBlockReflexAngle = 225.0;

std::vector<IMeshFace*> blocksOf(IMeshFace* face)
{
    const int n = face != nullptr ? face->queryNumVirtualFaces() : 0;
    if (n <= 0)
        return {};
    std::vector<IMeshFace*> blocks(static_cast<size_t>(n), nullptr);
    blocks.resize(static_cast<size_t>(std::clamp(face->getVirtualFaces(blocks.data()), 0, n)));
    blocks.erase(std::remove(blocks.begin(), blocks.end(), nullptr), blocks.end());
    return blocks;
}

bool carriesHardPoints(IMeshFace* face) { return face->queryNumInteriorHardPoints() > 0 || face->hasHardPoints(0); }

}  // namespace

bool qorSurfaceMapMesher::findCornersByAngle(IMeshFace* face, bool useBaseFace)
{
    if (face == nullptr || face->queryNumLoops() != 1)
        return true;
    IMeshFace* owner = useBaseFace ? face->queryBaseFace() : face;
    if (owner == nullptr || carriesHardPoints(owner))
        return true;
    IFace* geometry = owner->queryGeomFace();
    const int facetNodes = geometry != nullptr ? geometry->queryNumFacetNodes() : 0;
    if (facetNodes < 1)
        return true;
    const std::vector<IMeshLoop*> loops = qorFaceLists::loops(face);
    if (loops.size() != 1 || loops.front() == nullptr)
        return true;
    IMeshLoop* loop = loops.front();

    // The loop's boundary points in the parameter plane and its vertices.
    const size_t room = 2 * static_cast<size_t>(std::max(facetNodes, loop->queryNumEdges() + 1)) + 8;
    std::vector<int> ids(room, 0), pointOfVertex;
    std::vector<double> u(room, 0.0), v(room, 0.0), x(room, 0.0), y(room, 0.0), z(room, 0.0), angles(room, 0.0);
    std::vector<IMeshVertex*> vertices(room, nullptr);
    int n = static_cast<int>(room), numVertices = 0;
    try {
        if (CUtilMeshFace::getLoopCornerAnglesForLoop(face, loop, &n, ids.data(), u.data(), v.data(), x.data(),
                                                      y.data(), z.data(), angles.data(), &numVertices,
                                                      vertices.data(), pointOfVertex) != 0)
            return true;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return true;
    }
    if (n < 3 || n > static_cast<int>(room) || numVertices < 3 || static_cast<int>(pointOfVertex.size()) < numVertices)
        return true;

    // Interior angle at every point, from the nearest points before and
    // after it that stand apart from it (points closer than a millionth of
    // the loop's extent are one point).
    double low[2] = {u[0], v[0]}, high[2] = {u[0], v[0]};
    for (int i = 1; i < n; ++i) {
        const size_t k = static_cast<size_t>(i);
        low[0] = std::min(low[0], u[k]);
        low[1] = std::min(low[1], v[k]);
        high[0] = std::max(high[0], u[k]);
        high[1] = std::max(high[1], v[k]);
    }
    const double extent = std::max(high[0] - low[0], high[1] - low[1]);
    if (!(extent > 0.0) || !std::isfinite(extent))
        return true;
    const double apart = 1e-6 * extent;
    const auto distinct = [&](int from, int step) {
        for (int k = 1; k < n; ++k) {
            const int j = ((from + step * k) % n + n) % n;
            if (std::hypot(u[static_cast<size_t>(j)] - u[static_cast<size_t>(from)],
                           v[static_cast<size_t>(j)] - v[static_cast<size_t>(from)]) > apart)
                return j;
        }
        return -1;
    };
    // Angles are measured inside the loop, whichever way it turns in the
    // parameter plane.
    double twiceArea = 0.0;
    for (int i = 0; i < n; ++i) {
        const size_t a = static_cast<size_t>(i), b = static_cast<size_t>((i + 1) % n);
        twiceArea += (u[a] - low[0]) * (v[b] - low[1]) - (u[b] - low[0]) * (v[a] - low[1]);
    }
    if (!(std::fabs(twiceArea) > 0.0))
        return true;
    const double turnSign = twiceArea > 0.0 ? 1.0 : -1.0;
    std::vector<int> cornerPoints;
    for (int i = 0; i < n; ++i) {
        const int before = distinct(i, -1), after = distinct(i, 1);
        if (before < 0 || after < 0)
            return true;
        // Consecutive points that coincide are one point: its first copy
        // decides.
        if (i > 0 && std::hypot(u[static_cast<size_t>(i)] - u[static_cast<size_t>(i - 1)],
                                v[static_cast<size_t>(i)] - v[static_cast<size_t>(i - 1)]) <= apart)
            continue;
        if (i == n - 1 && std::hypot(u[static_cast<size_t>(i)] - u[0], v[static_cast<size_t>(i)] - v[0]) <= apart)
            continue;
        const size_t a = static_cast<size_t>(i), b = static_cast<size_t>(before), c = static_cast<size_t>(after);
        const double ax = u[a] - u[b], ay = v[a] - v[b];
        const double bx = u[c] - u[a], by = v[c] - v[a];
        const double turn = turnSign * std::atan2(ax * by - ay * bx, ax * bx + ay * by) * 180.0 / M_PI;
        const double angle = 180.0 - turn;
        if (angle > kBlockReflexAngle)
            return true;
        if (angle < kBlockCornerAngle)
            cornerPoints.push_back(i);
    }
    if (cornerPoints.size() != 3 && cornerPoints.size() != 4)
        return true;

    // Each corner must be a loop vertex: sides run between vertices.
    int vertexCorner[4] = {-1, -1, -1, -1};
    const int numCorners = std::min(static_cast<int>(cornerPoints.size()), 4);
    for (int k = 0; k < numCorners; ++k) {
        for (int i = 0; i < numVertices; ++i)
        {
            const int p = pointOfVertex[static_cast<size_t>(i)], q = cornerPoints[static_cast<size_t>(k)];
            if (p >= 0 && p < n && vertices[static_cast<size_t>(i)] != nullptr &&
                std::hypot(u[static_cast<size_t>(p)] - u[static_cast<size_t>(q)],
                           v[static_cast<size_t>(p)] - v[static_cast<size_t>(q)]) <= apart)
                vertexCorner[k] = i;
        }
        if (vertexCorner[k] < 0)
            return true;
    }
    std::sort(vertexCorner, vertexCorner + numCorners);
    if (std::unique(vertexCorner, vertexCorner + numCorners) != vertexCorner + numCorners)
        return true;
    if (numCorners == 3) {
        // Side 0 starts at the widest corner: the third side collapses
        // into it.
        int widest = 0;
        double widestAngle = -1.0;
        for (int k = 0; k < 3; ++k) {
            const int p = pointOfVertex[static_cast<size_t>(vertexCorner[k])];
            if (p < 0 || p >= n)
                return true;
            const int before = distinct(p, -1), after = distinct(p, 1);
            const size_t a = static_cast<size_t>(p), b = static_cast<size_t>(before), c = static_cast<size_t>(after);
            const double ax = u[a] - u[b], ay = v[a] - v[b], bx = u[c] - u[a], by = v[c] - v[a];
            const double angle =
                180.0 - turnSign * std::atan2(ax * by - ay * bx, ax * bx + ay * by) * 180.0 / M_PI;
            if (angle > widestAngle) {
                widestAngle = angle;
                widest = k;
            }
        }
        std::rotate(vertexCorner, vertexCorner + widest, vertexCorner + 3);
    }
    face->resetMapSides();
    if (buildSidesAtCorners(face, loop, vertices, numVertices, vertexCorner, numCorners,
                            std::numeric_limits<double>::infinity()) != 0) {
        face->resetMapSides();
        return true;
    }
    return false;
}

bool qorSurfaceMapMesher::assignSubFaceSides(IMeshFace* face)
{
    if (face == nullptr)
        return false;
    const std::vector<IMeshFace*> blocks = blocksOf(face);
    if (blocks.size() < 2)
        return false;
    if (carriesHardPoints(face))
        return true;
    for (IMeshFace* block : blocks)
        (void)findCornersByAngle(block, true);
    return false;
}

int qorSurfaceMapMesher::assignBlockFaceSides(int count, IMeshFace** faces)
{
    if (count < 1 || faces == nullptr)
        return 0;
    // A face whose blocks took the sides is done here; every other face
    // (one that is not cut, or whose corners are not found by angle alone)
    // goes through the general assignment.
    std::vector<IMeshFace*> rest;
    for (int i = 0; i < count; ++i) {
        IMeshFace* face = faces[i];
        if (face == nullptr || face->isFrozen() || face->isMeshed() || face->queryMeshType() == kBlockNeverFreeMap)
            continue;
        bool done = false;
        if (blocksOf(face).size() < 2) {
            done = !findCornersByAngle(face, false);
        } else if (!assignSubFaceSides(face)) {
            for (IMeshFace* block : blocksOf(face))
                done = done || block->hasMapSides();
        }
        if (!done)
            rest.push_back(face);
    }
    if (rest.empty())
        return 0;
    const int result = assignIntervals(static_cast<int>(rest.size()), rest.data());
    // Faces given their sides by angle count as usable faces.
    return result == 1 && static_cast<int>(rest.size()) < count ? 0 : result;
}

int qorSurfaceMapMesher::processFaceGroups(int count, IMeshFace** faces)
{
    if (count < 1 || faces == nullptr)
        return 0;
    if (qorOptionCache::getMapMeshMultiblockOption() != 1)
        return processSpecialFaces(count, faces);
    std::vector<IMeshFace*> cut, others;
    for (int i = 0; i < count; ++i) {
        if (faces[i] == nullptr)
            continue;
        if (faces[i]->isBlockDecomposed() && blocksOf(faces[i]).size() >= 2)
            cut.push_back(faces[i]);
        else
            others.push_back(faces[i]);
    }
    struct PhaseReset {
        ~PhaseReset() { qorRunState::setFreeMapMeshingPhase(0); }
    } phaseReset;
    int result = 0;
    if (!others.empty()) {
        result = processSpecialFaces(static_cast<int>(others.size()), others.data());
        if (result == 0)
            result = propagateFixedEdgeCounts(static_cast<int>(others.size()), others.data());
    }
    if (result != 0 || cut.empty())
        return result;
    qorRunState::setFreeMapMeshingPhase(1);
    return processBlockFaces(static_cast<int>(cut.size()), cut.data());
}

int qorSurfaceMapMesher::processBlockFaces(int count, IMeshFace** faces)
{
    std::vector<IMeshFace*> whole;
    for (int i = 0; i < count; ++i) {
        IMeshFace* face = faces[i];
        if (face == nullptr || blocksOf(face).size() < 2)
            return 1;
        // A face the decomposition gave up on keeps its blocks as they are.
        if (face->isFrozen() || face->isMeshed() || !face->isMultiblockAllowed())
            continue;
        try {
            const int code = assignBlockCounts(face);
            if (code == kBlockCountsDisagree)
                whole.push_back(face);
            else if (code != 0)
                return 1;
        } catch (const TYX::CaeQor::Error&) {
            throw;
        } catch (...) {
            qorRethrowIfNotBuiltOrAborted();
            return 1;
        }
    }
    if (whole.empty())
        return 0;
    // A face whose blocks cannot agree is given sides and counts of its
    // own, as a face that is not cut; its blocks are then meshed freely.
    qorRunState::setFreeMapMeshingPhase(0);
    const int n = static_cast<int>(whole.size());
    const int sided = assignIntervals(n, whole.data());
    if (sided != 0 && sided != 1)
        return sided;
    return processSpecialFaces(n, whole.data());
}

int qorSurfaceMapMesher::assignBlockCounts(IMeshFace* face)
{
    // A host fillet not marked by the decomposition, and a face the circle
    // shaper made, keep the counts their blocks have.
    if ((face->isFillet() && !face->hasBlockMarkA() && !face->hasBlockMarkB()) || face->isCircleShaped())
        return 0;
    // On a face that is no cylinder, fillet and cylinder blocks are counted
    // by their own rules; box-shaped blocks are meshed as they are.
    IFace* faceGeometry = face->queryGeomFace();
    const int kind = faceGeometry != nullptr && faceGeometry->isCylindrical() != 0 ? 5 : 1;
    const bool quadOnly = qorOptionCache::getEffectiveQuadOnlyOption() > 0;
    std::vector<IMeshFace*> sided;
    std::vector<std::array<ISuperMeshEdge*, 4>> sidesOf;
    for (IMeshFace* block : blocksOf(face)) {
        std::array<ISuperMeshEdge*, 4> four{nullptr, nullptr, nullptr, nullptr};
        IMeshFace* kept = nullptr;
        if (!block->hasMapSides() || block->isBoxWithHole() || qorSurfaceFreeMapMesher::selectFaces(1, kind, &block, &kept) != 1)
            continue;
        const int n = block->getMapSides(four.data());
        if (n != 3 && n != 4)
            continue;
        if (n == 3)
            four[3] = nullptr;
        bool whole = true;
        for (int k = 0; k < n; ++k)
            whole = whole && four[static_cast<size_t>(k)] != nullptr;
        if (!whole)
            continue;
        sided.push_back(block);
        sidesOf.push_back(four);
    }
    // No block took sides: the face is meshed as its blocks allow, free.
    if (sided.empty())
        return 0;

    const int solved = solveBlockCounts(face, sidesOf, quadOnly);
    if (solved == kBlockSidesUnusable)
        return 1;
    if (solved == kBlockCountsDisagree) {
        for (IMeshFace* block : sided)
            block->setMeshType(kBlockAssignFailed);
        return kBlockCountsDisagree;
    }
    if (solved != 0)
        return solved;
    for (IMeshFace* block : sided) {
        block->setMeshType(kBlockMapStatus);
        block->set2DMesherType(kBlockMappedGenerator);
        markMappedFaceEdges(block);
    }
    if (face->queryMeshType() != kBlockNeverFreeMap)
        face->setMeshType(kBlockMapStatus);
    return 0;
}
