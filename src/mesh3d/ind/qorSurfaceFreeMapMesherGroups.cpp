// The free-map mesher's group passes: which faces go through the block
// pass, the special-face counts and the fixed edge counts, and in which
// order.
#include <algorithm>
#include <cmath>
#include <new>
#include <unordered_set>
#include <vector>

#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "qorFaceEntityLists.h"
#include "qorLoopTests.h"
#include "qorOptionCache.h"
#include "qorRunState.h"
#include "qorSurfaceFreeMapMesher.h"
#include "qor_error.h"

namespace {

// A face the multiblock decomposition cut into two or more blocks.
bool isCutFace(IMeshFace* face) { return face != nullptr && face->isBlockDecomposed(); }

// A face with no geometry counts as not cylindrical, so null faces need no separate test here.
bool isCylinderFace(IMeshFace* face)
{
    IFace* geometry = face != nullptr ? face->queryGeomFace() : nullptr;
    return geometry != nullptr && geometry->isCylindrical() != 0;
}

// An empty group succeeds with 0 and never reaches the block pass, so callers need not test for
// empty lists.
int groupPassOver(std::vector<IMeshFace*>& list, qorSurfaceFreeMapMesher* mesher)
{
    return list.empty() ? 0 : mesher->runBlockPass(static_cast<int>(list.size()), list.data());
}

}  // namespace

// Sorts the faces into groups and runs the passes group by group. Null entries are dropped while
// sorting, and the first non-zero code ends the run, leaving later groups untouched. With the
// multiblock option at 1 each kind of cut face has its own turn; otherwise just two groups are
// formed.
int qorSurfaceFreeMapMesher::processFaceGroups(int count, IMeshFace** faces)
{
    if (count < 1 || faces == nullptr)
        return 0;
    // The free-map meshing phase is 1 only during the last block pass.
    struct PhaseReset {
        // Being a destructor, this clears the phase on early returns and on exceptions too, so a
        // failing pass cannot leave it at 1.
        ~PhaseReset() { qorRunState::setFreeMapMeshingPhase(0); }
    } phaseReset;
    int result = 0;
    try {
        if (qorOptionCache::getMultiblockOption() == 1) {
            std::vector<IMeshFace*> plain, markA, markB, circles, cylinders, rest;
            for (int i = 0; i < count; ++i) {
                IMeshFace* face = faces[i];
                if (face == nullptr)
                    continue;
                // The order of these tests decides the group: a cut face that has mark A and is
                // also circle-shaped lands in markA. Each face enters one list only.
                if (!isCutFace(face))
                    plain.push_back(face);
                else if (face->hasBlockMarkA())
                    markA.push_back(face);
                else if (face->hasBlockMarkB())
                    markB.push_back(face);
                else if (face->isCircleShaped())
                    circles.push_back(face);
                else if (isCylinderFace(face))
                    cylinders.push_back(face);
                else
                    rest.push_back(face);
            }
            if ((result = groupPassOver(markA, this)) != 0)
                return result;
            if ((result = groupPassOver(markB, this)) != 0)
                return result;
            // This step gets the caller's whole array, null entries and uncut faces included, not
            // one of the sorted lists. It sits after both marked groups and before the circles.
            if ((result = adjustAnnularLoopCounts(count, faces)) != 0)
                return result;
            if ((result = groupPassOver(circles, this)) != 0)
                return result;
            if ((result = groupPassOver(cylinders, this)) != 0)
                return result;
            if (!plain.empty()) {
                // Uncut faces stay out of the block pass, which returns 1 for an undecomposed face
                // that still allows multiblock.
                if ((result = processSpecialFaces(static_cast<int>(plain.size()), plain.data())) != 0)
                    return result;
                if ((result = propagateFixedEdgeCounts(static_cast<int>(plain.size()), plain.data())) != 0)
                    return result;
            }
            qorRunState::setFreeMapMeshingPhase(1);
            result = groupPassOver(rest, this);
            qorRunState::setFreeMapMeshingPhase(0);
            return result;
        }
        std::vector<IMeshFace*> blocks, others;
        for (int i = 0; i < count; ++i) {
            IMeshFace* face = faces[i];
            if (face == nullptr)
                continue;
            // Here a cut face needs a cylinder surface or a box-with-hole shape to enter the block
            // pass; other cut faces join the uncut ones in the second list.
            if (isCutFace(face) && (isCylinderFace(face) || face->isBoxWithHole()))
                blocks.push_back(face);
            else
                others.push_back(face);
        }
        if ((result = groupPassOver(blocks, this)) != 0 || others.empty())
            return result;
        const int n = static_cast<int>(others.size());
        if ((result = processSpecialFaces(n, others.data())) != 0)
            return result;
        // The blocks of the other cut faces agree on their counts as the
        // block pass makes them agree.
        return countBlockFaces(n, others.data());
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (int code) {
        return code;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return result;
    }
}

// Returns 0 when every face was counted or skipped, and 1 at the first face that fails. Faces
// handled before the failure are not rolled back.
int qorSurfaceFreeMapMesher::runBlockPass(int count, IMeshFace** faces)
{
    for (int i = 0; i < count && faces != nullptr; ++i) {
        IMeshFace* face = faces[i];
        if (face == nullptr)
            return 1;
        try {
            double size = 0.0;
            face->queryElementSize(&size);
            // The size is stored before the skip tests, so even a skipped face replaces the
            // previous face's value. A non-finite size is stored as 0.
            qorRunState::setFreeMapFaceSize(std::isfinite(size) ? size : 0.0);
            // A face the decomposition gave up on keeps its blocks as they
            // are.
            if (!face->isMultiblockAllowed())
                continue;
            if (!face->isBlockDecomposed() || face->queryNumVirtualFaces() < 2)
                return 1;
            // The marks exempt a fillet from this skip, but not a circle-shaped face, which is
            // passed over whether marked or not.
            if ((face->isFillet() && !face->hasBlockMarkA() && !face->hasBlockMarkB()) || face->isCircleShaped())
                continue;
            if (face->isFrozen() || face->isMeshed())
                continue;
            if (countBlocksOfFace(face) != 0)
                return 1;
        } catch (const TYX::CaeQor::Error&) {
            throw;
        } catch (...) {
            qorRethrowIfNotBuiltOrAborted();
            return 1;
        }
    }
    return 0;
}

// An edge shared by several faces is propagated once: the set filters repeats while the vector
// keeps first-seen order, so the order does not depend on pointer hashing.
int qorSurfaceFreeMapMesher::propagateFixedEdgeCounts(int count, IMeshFace** faces)
{
    try {
        std::vector<IMeshEdge*> edges;
        std::unordered_set<IMeshEdge*> seen;
        for (int i = 0; i < count && faces != nullptr; ++i)
            for (IMeshEdge* edge : qorFaceLists::edges(faces[i]))
                if (edge != nullptr && seen.insert(edge).second)
                    edges.push_back(edge);
        for (IMeshEdge* edge : edges)
            propagateEdgeFixedCount(edge, 1);
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
    return 0;
}

// Measures each side as a polyline along the closed loop of n points, from one corner to the next,
// and compares facing sides. Bad indices, repeated neighbouring corners and zero-length sides all
// give false.
bool qorSurfaceFreeMapMesher::checkCornerSideBalance(int n, const double* u, const double* v, int numCorners,
                                                     const int* corners, double factor)
{
    if (n < 3 || u == nullptr || v == nullptr || corners == nullptr || (numCorners != 3 && numCorners != 4))
        return false;
    double lengths[4] = {0.0, 0.0, 0.0, 0.0};
    for (int k = 0; k < numCorners; ++k) {
        const int from = corners[k], to = corners[(k + 1) % numCorners];
        if (from < 0 || from >= n || to < 0 || to >= n)
            return false;
        // Steps run forward and wrap past the end: with n = 10, from 8 to 2 gives -6, then 4 steps
        // through 9, 0, 1 and 2.
        const int steps = ((to - from) % n + n) % n;
        if (steps == 0)
            return false;
        for (int s = 0; s < steps; ++s) {
            const int a = (from + s) % n, b = (from + s + 1) % n;
            lengths[k] += std::hypot(u[b] - u[a], v[b] - v[a]);
        }
        // The negated comparison also rejects NaN, which a plain test for <= 0 would let through.
        if (!(lengths[k] > 0.0) || !std::isfinite(lengths[k]))
            return false;
    }
    // With factor 2, lengths 3 and 5 balance (5 <= 6) but 3 and 7 do not. A factor below 1 rejects
    // every pair, equal lengths included.
    const auto balanced = [&](double a, double b) { return std::max(a, b) <= factor * std::min(a, b); };
    // With three corners, sides 0 and 2 meet at corner 0 and are compared; side 1, opposite that
    // corner, may have any positive finite length.
    if (numCorners == 3)
        return balanced(lengths[0], lengths[2]);
    return balanced(lengths[0], lengths[2]) && balanced(lengths[1], lengths[3]);
}
