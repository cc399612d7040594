/*
 * Cuts the blocks of each face into smaller blocks, pass by pass. The entry first rules out pinned
 * faces, then in each pass selects the suitable blocks and takes each through split lines, split
 * edges, soft-point cuts and the final split. The base face's block list is the shared state: it
 * is copied before a block is worked on and put back when a step fails, after which the base face
 * is disabled and its remaining blocks are passed over. A block's assembled mark steers both the
 * selection and the cutting, so it is reset before a later pass selects.
 */
#include "qorCoreDecomposition.h"

#include <algorithm>
#include <new>

#include "CUtilMeshFace.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "qorEdgeSoftPointSplitting.h"
#include "qorFaceLoopPointClusters.h"
#include "qorMeshFaceAdjacency.h"
#include "qorMultiblockDriver.h"
#include "qorOptionCache.h"
#include "qorPassFaceTests.h"
#include "qorRetiredVirtualEdges.h"
#include "qorRunState.h"
#include "qorSplitLineVertices.h"
#include "qorVirtualFacePlanarSplit.h"
#include "qorVirtualFaceSplitLines.h"
#include "qor_error.h"

namespace {

// Shape class that keeps a one-loop block out of a pass.
constexpr int kUnusableShape = 5;

// Returns a copy, so callers can change the face's list while walking it. The reported count is
// clamped to the buffer, so a negative one gives an empty list; entries may be null.
std::vector<IMeshFace*> blocksOf(IMeshFace* face)
{
    std::vector<IMeshFace*> out(static_cast<std::size_t>(std::max(0, face->queryNumVirtualFaces())), nullptr);
    if (!out.empty())
        out.resize(static_cast<std::size_t>(std::clamp(face->getVirtualFaces(out.data()), 0,
                                                       static_cast<int>(out.size()))));
    return out;
}

// The flag is 1 while the entry runs, 0 on every way out.
class CoreFlag {
public:
    CoreFlag() { qorRunState::setBlockDecompositionActive(1); }
    ~CoreFlag() { qorRunState::setBlockDecompositionActive(0); }
    CoreFlag(const CoreFlag&) = delete;
    CoreFlag& operator=(const CoreFlag&) = delete;
};

// Takes the face out when it has interior hard points or when a neighbour that is not virtual asks
// for a map mesh; the entry reads the outcome through isMultiblockAllowed().
void excludeIfPinned(IMeshFace* face)
{
    if (face->queryNumInteriorHardPoints() > 0)
        face->disableMultiblock();
    std::vector<IMeshFace*> adjacent(static_cast<std::size_t>(std::max(0, countAdjacentFaces(face))), nullptr);
    if (!adjacent.empty())
        adjacent.resize(static_cast<std::size_t>(std::clamp(queryAdjacentFaces(face, adjacent.data()), 0,
                                                            static_cast<int>(adjacent.size()))));
    for (IMeshFace* next : adjacent)
        if (next != nullptr && !next->isVirtual() && qorPassFaceTests::isMapMeshRequested(next)) {
            face->disableMultiblock();
            break;
        }
}

// One block of a pass: split lines, split edges, soft-point cuts, the planar
// split.  A failure puts the base face's list back and disables the base
// face; a failing restore throws 1.
void decomposeBlock(IMeshFace* block, IMeshFace* base)
{
    std::vector<IMeshFace*> snapshot = snapshotVirtualFaces(block);
    int code = findVirtualFaceSplitLines(block);
    if (code == 0) {
        // A block not marked as assembled after the split-line step is left whole. This counts as
        // success, so the base face stays enabled.
        if (block->queryBlockAssembled(nullptr) != 1) {
            clearFaceLoopPointClusters(block);
            block->resetTriangleMap();
            return;
        }
        if (block->queryNumSplitEdges() == 0)
            return;
        IMeshFace* one[1] = {block};
        code = createSplitEdgesBetweenLinkedVertices(1, one);
        // Each step runs only when the ones before it returned 0, as the final split follows the
        // edges that were made and divided before it.
        if (code == 0)
            code = splitFaceEdgesAtSoftPoints(1, one);
        if (code == 0)
            code = splitVirtualFaceAlongSplitEdges(block);
        if (code == 0) {
            clearFaceLoopPointClusters(block);
            block->resetTriangleMap();
            return;
        }
    }
    int error = 0;
    restoreVirtualFaces(block, snapshot, &error);
    if (error != 0)
        throw error;
    // Stops the other blocks of this base face too: the entry checks isMultiblockAllowed() before
    // each block, in this pass and in later ones.
    base->disableMultiblock();
}

}  // namespace

std::vector<IMeshFace*> selectVirtualFacesForPass(IMeshFace* face)
{
    std::vector<IMeshFace*> selected;
    if (face == nullptr || face->queryNumVirtualFaces() < 1)
        return selected;
    for (IMeshFace* block : blocksOf(face)) {
        if (block == nullptr || block->isBoxWithHole())
            continue;
        // Tested ahead of the assembled mark and the loop count, so such a block is taken whatever
        // those say, and the blocks listed after it are not selected in this pass.
        if (block->isBoxWithHoleBoolean()) {
            selected.push_back(block);
            break;
        }
        if (block->queryBlockAssembled(nullptr) == 1) {
            selected.push_back(block);
            continue;
        }
        // Blocks with several loops stop here, which also keeps the getLoops call below within its
        // room for a single pointer.
        if (block->queryNumLoops() > 1)
            continue;
        IMeshLoop* first = nullptr;
        if (block->getLoops(&first) < 1 || first == nullptr)
            continue;
        if (CUtilMeshFace::classifyFaceShape(block, 0, 20.0, 15.0, 100.0) != kUnusableShape)
            selected.push_back(block);
    }
    return selected;
}

std::vector<IMeshFace*> snapshotVirtualFaces(IMeshFace* virtualFace)
{
    std::vector<IMeshFace*> copy;
    try {
        IMeshFace* base = virtualFace != nullptr ? virtualFace->queryBaseFace() : nullptr;
        if (base == nullptr)
            return copy;
        for (IMeshFace* block : blocksOf(base))
            copy.push_back(block);
    } catch (...) {
        qorRethrowIfNotBuilt();
    }
    return copy;
}

void restoreVirtualFaces(IMeshFace* virtualFace, std::vector<IMeshFace*>& snapshot, int* error)
{
    if (error != nullptr)
        *error = 0;
    try {
        IMeshFace* base = virtualFace != nullptr ? virtualFace->queryBaseFace() : nullptr;
        // An empty snapshot changes nothing and reports no error: clearing the list with nothing
        // to put back would lose the face's blocks.
        if (base != nullptr && !snapshot.empty()) {
            // The blocks listed now leave the list without being deleted:
            // the snapshot's come back below, the others (made by the failed
            // step) stay alive with the base face, since callers may still
            // hold them.
            for (IMeshFace* block : blocksOf(base))
                if (block != nullptr)
                    qorRetireVirtualFace(base, block);
            for (IMeshFace* block : snapshot)
                if (block != nullptr)
                    base->addVirtualFaces(1, &block);
        }
    } catch (...) {
        qorRethrowIfNotBuilt();
        if (error != nullptr)
            *error = 1;
    }
    // Swapping with a temporary releases the storage as well as the entries.
    std::vector<IMeshFace*>().swap(snapshot);
}

int decomposeMultiblockFaces(int faceCount, IMeshFace** faces, int passes)
{
    // Returns before the active flag is raised, so a run that is switched off counts as success.
    if (passes < 1 || qorOptionCache::getMultiblockOption() != 1 || qorRunState::isSkipMultiblock())
        return 0;
    CoreFlag flag;
    try {
        for (int f = 0; f < faceCount && faces != nullptr; ++f) {
            IMeshFace* face = faces[f];
            if (face == nullptr)
                continue;
            excludeIfPinned(face);
            if (!face->isMultiblockAllowed())
                continue;
            try {
                for (int j = 0; j < passes; ++j) {
                    if (!CUtilMeshFace::hasKind4EdgeRecord(face))
                        continue;
                    face->setDecompositionPass(j + 1);
                    if (j > 0)
                        for (IMeshFace* block : blocksOf(face)) {
                            if (block == nullptr)
                                continue;
                            block->setBlockAssembled(0);
                            // In the second pass (j = 1) box-with-hole blocks and Boolean boxes
                            // around touch points get pass 0, the other blocks pass 2.
                            block->setDecompositionPass(
                                block->isBoxWithHole() || block->isBoxAroundTouchPointBoolean() ? 0 : j + 1);
                        }
                    const std::vector<IMeshFace*> selected = selectVirtualFacesForPass(face);
                    for (IMeshFace* block : selected) {
                        face->clearNodeEntityMap();
                        face->clearEntityNodeMap();
                        if (block == nullptr)
                            continue;
                        IMeshFace* base = block->queryBaseFace();
                        if (base == nullptr || !base->isMultiblockAllowed())
                            continue;
                        decomposeBlock(block, base);
                    }
                }
            } catch (...) {
                // Ends the passes of this face only.
                qorRethrowIfNotBuilt();
            }
            face->pruneVirtualEdges();
            face->pruneVirtualEdges();
            // Also reached when a swallowed exception ended the passes early, so the blocks made
            // until then are reset too.
            for (IMeshFace* block : blocksOf(face))
                if (block != nullptr)
                    block->resetTriangleMap();
        }
        return 0;
    } catch (int code) {
        // A thrown int is a status code and goes out unchanged. Unlike the inner handler, this
        // level ends the work on the remaining faces as well.
        return code;
    } catch (const std::bad_alloc&) {
        return 28;
    } catch (...) {
        qorRethrowIfNotBuilt();
        return 1;
    }
}
