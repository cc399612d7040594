/*
 * Cuts faces into blocks by walking closed loops along split edges and boundary pieces. For each
 * face multiblockBuildVirtualFaces runs traceVirtualFaces, which starts walks from the split
 * edges, turns each closed walk into a block on the face and repeats until every split edge has
 * two blocks. The face itself carries the state: blocks made earlier decide which sides of a split
 * edge are still free. A traced face must also pass checkFaceBoundaryCoverage. On failure its
 * blocks and split edges are deleted, and the trace may run once more from the fallback split
 * vertices.
 */
#include "qorVirtualFaceBuilding.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <new>
#include <set>

#include "CMeshGeomFactory.h"
#include "CMeshLoop.h"
#include "CUtilMeshEdge.h"
#include "CUtilMeshFace.h"
#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "qorDebugWrappers.h"
#include "qorReportChannels.h"
#include "qorDecompositionEntities.h"
#include "qorGeometryOnFace.h"
#include "qorLoopTraversal.h"
#include "qorMultiblockShapes.h"
#include "qorSplitEdges.h"
#include "qorVirtualFaceWalk.h"
#include "qor_error.h"

namespace {

// 2^-23, multiplied by the squared element size before it is compared with an area.
constexpr double kGeomZero = 1.1920928955078125e-7;
// An edge with this flag bit starts no walk, yet areAllSplitEdgesUsedTwice still counts it, so
// walks begun at other edges must supply both of its blocks.
constexpr int kUnwalkedSplitEdge = 0x2000;

// The count sizes the buffer and the number really delivered then shortens it; a negative answer
// gives an empty list. Entries can still be null, so callers test them.
std::vector<IMeshEdge*> splitEdgesOf(IMeshFace* face)
{
    const int n = face->queryNumVirtualEdges();
    std::vector<IMeshEdge*> edges(static_cast<size_t>(std::max(n, 0)), nullptr);
    if (n > 0)
        edges.resize(static_cast<size_t>(std::clamp(face->getVirtualEdges(edges.data()), 0, n)));
    return edges;
}

std::vector<IMeshLoop*> loopsOf(IMeshFace* face)
{
    const int n = face->queryNumLoops();
    std::vector<IMeshLoop*> loops(static_cast<size_t>(std::max(n, 0)), nullptr);
    if (n > 0)
        loops.resize(static_cast<size_t>(std::clamp(face->getLoops(loops.data()), 0, n)));
    return loops;
}

// Both accessors are named for edges but fill an array of vertices; `n` must be the count that
// belongs to the chosen list.
std::vector<IMeshVertex*> vertexList(int n, bool fallback, IMeshFace* face)
{
    std::vector<IMeshVertex*> out(static_cast<size_t>(std::max(n, 0)), nullptr);
    if (n > 0)
        out.resize(static_cast<size_t>(
            std::clamp(fallback ? face->getLatestSplitEdges(out.data()) : face->getSplitEdges(out.data()), 0, n)));
    return out;
}

// Number of the face's blocks that already use the edge: 0 leaves both sides free, 1 leaves one
// side, 2 means the edge is finished.
int blocksBeside(IMeshFace* face, IMeshEdge* edge) { return getVirtualFacesOfParentOnEdge(face, edge, nullptr); }

// Either the geometry or the mesh face's own mark is enough; traceVirtualFaces waives its area
// test for such faces.
bool isCylinderLike(IMeshFace* face)
{
    IFace* geometry = face->queryGeomFace();
    return (geometry != nullptr && geometry->isCylindrical() == 1) || face->isCylindricalAnalytic();
}

// The blocks of the face: made from the walk's edges, listed on the face.
bool makeBlock(IMeshFace* face, const std::vector<IMeshEdge*>& edges, double* area)
{
    CMeshLoop* loop = createLoopFromEdges(face, static_cast<int>(edges.size()), edges.data());
    CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
    // The loop belongs to this function until a block has been made from it, so both early exits
    // delete it.
    if (loop == nullptr || factory == nullptr) {
        delete loop;
        return false;
    }
    IMeshLoop* loops[1] = {loop};
    // A block takes its element size from the parent face.
    IMeshFace* block = factory->createMeshVirtualFace(face, 1, loops, 1);
    if (block == nullptr) {
        delete loop;
        return false;
    }
    block->prepareVirtualFace();
    *area = CUtilMeshFace::computeVirtualFaceArea2D(block, nullptr);
    // The area is kept on the block and also handed back, because traceVirtualFaces adds up the
    // areas for its overlap test.
    block->setArea(*area);
    if (face->isBead())
        block->setBead();
    if (face->isCircular())
        block->markCircularBlock();
    return true;
}

// Puts the face back to undecomposed. The blocks go before the split edges, since their loops run
// along those edges.
void failFace(IMeshFace* face)
{
    face->setBlockDecomposed(0);
    face->deleteVirtualFaces();
    face->deleteVirtualEdges();
}

}  // namespace

// The walk leaves from one end of the split edge and closes on reaching the other. For a split
// edge from A to B, direction 1 sets out from A: pieces AC, CD and DB give the edges AB, AC, CD,
// DB. Direction -1 sets out from B and closes at A. A split edge with the same vertex at both ends
// is a complete walk by itself. After a false answer `edges` may hold part of a walk and must not
// be used.
bool traceVirtualFaceLoop(IMeshFace* face, double faceArea, IMeshEdge* splitEdge, int direction,
                          std::vector<IMeshEdge*>& edges)
{
    edges.clear();
    if (face == nullptr || splitEdge == nullptr || (direction != 1 && direction != -1))
        return false;
    IMeshVertex* current = direction == 1 ? splitEdge->queryStartVertex() : splitEdge->queryEndVertex();
    IMeshVertex* end = direction == 1 ? splitEdge->queryEndVertex() : splitEdge->queryStartVertex();
    if (current == nullptr || end == nullptr || blocksBeside(face, splitEdge) >= 2)
        return false;

    const std::vector<IMeshLoop*> loops = loopsOf(face);
    std::vector<IMeshEdge*> loopEdges;
    for (IMeshLoop* loop : loops) {
        if (loop == nullptr)
            continue;
        const int k = countLoopSubEdges(loop);
        if (k <= 0)
            continue;
        // Each loop's pieces are appended behind those of the loops before it, and the tail is cut
        // to the number delivered.
        const size_t at = loopEdges.size();
        loopEdges.resize(at + static_cast<size_t>(k), nullptr);
        loopEdges.resize(at + static_cast<size_t>(std::clamp(getLoopSubEdges(loop, loopEdges.data() + at), 0, k)));
    }
    // Stops a walk that circles without reaching its end vertex. With 8 boundary pieces and 2
    // split edges the budget is 10, so at most 11 edges are added before the walk is given up.
    const size_t budget = loopEdges.size() + splitEdgesOf(face).size();

    std::vector<IMeshEdge*> walked{splitEdge};
    edges.push_back(splitEdge);
    IMeshEdge* edge = splitEdge;
    for (size_t steps = 0; current != end; ++steps) {
        if (steps > budget)
            return false;
        // A walk can meet another loop only where the face has more than one. A crossing that
        // cannot be resolved ends the walk.
        if (loops.size() > 1) {
            int place = -1;
            if (isGeometryOnFace(current, face, &place) && place != 2 &&
                CUtilMeshEdge::resolveLoopCrossing(face, current, edge, static_cast<int>(loops.size()),
                                                   loops.data()) != 0)
                return false;
        }
        // The turning rule sorts the loop pieces it is given: a copy.
        std::vector<IMeshEdge*> pieces = loopEdges;
        IMeshEdge* next =
            CUtilMeshEdge::chooseNextWalkEdge(face, faceArea, edge, current, static_cast<int>(walked.size()),
                                              walked.data(), static_cast<int>(pieces.size()), pieces.data());
        if (next == nullptr)
            return false;
        IMeshVertex* a = next->queryStartVertex();
        IMeshVertex* b = next->queryEndVertex();
        // The chosen edge has to touch the current vertex, or the list of edges would no longer be
        // a connected chain.
        if (a != current && b != current)
            return false;
        current = a == current ? b : a;
        edge = next;
        walked.push_back(next);
        edges.push_back(next);
    }
    return true;
}

// Exactly two blocks are asked for, so an edge with three fails just like an edge with one.
bool areAllSplitEdgesUsedTwice(IMeshFace* face)
{
    try {
        for (IMeshEdge* edge : splitEdgesOf(face))
            if (edge != nullptr && blocksBeside(face, edge) != 2)
                return false;
        return true;
    } catch (...) {
        qorRethrowIfNotBuilt();
        return false;
    }
}

// Collects the face's edges in E and their sub-edges in S, then strikes out what the blocks use. A
// face without blocks passes, which lets a face without split edges count as a success in
// multiblockBuildVirtualFaces.
int checkFaceBoundaryCoverage(IMeshFace* face)
{
    try {
        const int n = face->queryNumVirtualFaces();
        if (n <= 0)
            return 0;
        std::vector<IMeshFace*> blocks(static_cast<size_t>(n), nullptr);
        blocks.resize(static_cast<size_t>(std::clamp(face->getVirtualFaces(blocks.data()), 0, n)));
        // Membership goes by id, so two edge objects with the same id count as one.
        auto byId = [](IMeshEdge* a, IMeshEdge* b) { return a->queryId() < b->queryId(); };
        std::set<IMeshEdge*, decltype(byId)> E(byId), S(byId);
        std::vector<IMeshEdge*> edges;
        face->getEdgeVector(edges);
        for (IMeshEdge* edge : edges) {
            if (edge == nullptr)
                continue;
            E.insert(edge);
            const int k = edge->queryNumSubEdges();
            if (k >= 2) {
                std::vector<IMeshEdge*> pieces(static_cast<size_t>(k), nullptr);
                pieces.resize(static_cast<size_t>(std::clamp(edge->getSubEdges(pieces.data()), 0, k)));
                for (IMeshEdge* piece : pieces)
                    if (piece != nullptr)
                        S.insert(piece);
            }
        }
        for (IMeshFace* block : blocks) {
            if (E.empty())
                return 0;
            if (block == nullptr)
                continue;
            block->getEdgeVector(edges);
            for (IMeshEdge* edge : edges) {
                // Split edges lie inside the face and are no part of its boundary.
                if (edge == nullptr || edge->isVirtual())
                    continue;
                // A block on a divided edge holds the pieces and not the parent, so a piece
                // strikes out both itself and its parent.
                if (edge->isSubEdge()) {
                    S.erase(edge);
                    if (IMeshEdge* parent = edge->queryParentEdge())
                        E.erase(parent);
                } else {
                    E.erase(edge);
                }
            }
        }
        return E.empty() && S.empty() ? 0 : 1;
    } catch (...) {
        qorRethrowIfNotBuilt();
        return 1;
    }
}

// With a face area of 10, blocks adding up to 11.9 pass and 12.5 exceed, as 1.25 is above 1.2. A
// negative face area is never exceeded either.
bool blockAreasExceedFace(double blockArea, double faceArea, double zero)
{
    // A block area that is not a number counts as exceeding.
    return faceArea > zero && !(blockArea / faceArea <= 1.2);
}

// On failure the blocks made so far stay on the face; the caller must clear them, as
// multiblockBuildVirtualFaces does through failFace.
int traceVirtualFaces(IMeshFace* face)
{
    try {
        if (face == nullptr)
            return 1;
        const std::vector<IMeshEdge*> cuts = splitEdgesOf(face);
        if (cuts.empty())
            return 0;
        const int loops = face->queryNumLoops();
        // Two split edges are required for each loop beyond the first: a face with an outer loop
        // and two holes needs 2 * 3 - 2 = 4.
        if (static_cast<int>(cuts.size()) < 2 * loops - 2)
            return 1;
        // An annular face is refused when its split edges are short on average. With element size
        // 4 and minimum size 1 the mean must reach max(1.25, 2) = 2. A null edge adds no length
        // but still counts in the divisor.
        if (face->isAnnular()) {
            double sum = 0.0;
            for (IMeshEdge* edge : cuts)
                sum += edge != nullptr ? edge->queryLength() : 0.0;
            const double mean = sum / static_cast<double>(cuts.size());
            double size = 0.0;
            face->queryElementSize(&size);
            if (mean < 1.25 * face->queryMinElementSize() || mean < 0.5 * size)
                return 1;
        }
        if (qorDebugDisplayFlag())
            qorDebugUpdateDisplay();
        const double A = CUtilMeshFace::computeLoopsSignedArea2D(face);
        // Summed over all sweeps, because blocks from earlier sweeps stay on the face.
        double S = 0.0;
        std::vector<IMeshEdge*> walk;
        // A failed walk only ends the turn of its edge. The next sweep tries that edge again, now
        // with the blocks made in the meantime on the face.
        for (int sweep = 0; sweep < 10; ++sweep) {
            for (IMeshEdge* edge : cuts) {
                if (edge == nullptr || (edge->queryEdgeFlags() & kUnwalkedSplitEdge) != 0)
                    continue;
                int d = 1;
                // Usual course for an untouched edge: direction 1 gives a block, then -1 gives the
                // second and the turn ends. If direction 1 fails, -1 is tried first and 1 gets
                // another chance after it succeeds.
                for (int turns = 0; turns < 4; ++turns) {
                    const int beside = blocksBeside(face, edge);
                    if (beside >= 2)
                        break;
                    // One block is already there, perhaps from a walk begun at another edge, so
                    // the free side has to be looked up before a direction is chosen.
                    if (d == 1 && beside == 1)
                        d = CUtilMeshEdge::chooseFreeSideOfSplitEdge(face, edge) == -1 ? -1 : 1;
                    if (!traceVirtualFaceLoop(face, A, edge, d, walk)) {
                        if (d == 1 && beside == 0) {
                            d = -1;
                            continue;
                        }
                        break;
                    }
                    double area = 0.0;
                    if (!makeBlock(face, walk, &area))
                        return 1;
                    S += area;
                    if (d == 1) {
                        d = -1;
                    } else if (beside == 0) {
                        d = 1;
                    } else {
                        break;
                    }
                }
            }
            if (areAllSplitEdgesUsedTwice(face)) {
                // The geometric zero of areas, relative to the element size.
                double size = 0.0;
                face->queryElementSize(&size);
                // With element size 2 this is 4 * 2^-23, about 4.8e-7; a size that is not positive
                // counts as 1.
                const double zero = kGeomZero * (size > 0.0 ? size * size : 1.0);
                if (!isCylinderLike(face) && blockAreasExceedFace(S, A, zero))
                    return 1;
                face->setBlockDecomposed(1);
                return 0;
            }
        }
        return 1;
    } catch (const std::bad_alloc&) {
        // Passed on so that running out of memory stops the whole pass; other failures here become
        // a code that fails this face alone.
        throw;
    } catch (...) {
        qorRethrowIfNotBuilt();
        int code = 1;
        return qorIntegerCodeOfCurrentException(code) ? code : 1;
    }
}

// A face that fails does not change the answer, which stays 0; the pass moves on to the next face.
int multiblockBuildVirtualFaces(int faceCount, IMeshFace** faces)
{
    try {
        for (int f = 0; f < faceCount && faces != nullptr; ++f) {
            IMeshFace* face = faces[f];
            if (isSkippedByDecompositionPasses(face))
                continue;
            char text[128];
            const bool display = qorDebugDisplayFlag();
            if (display && face->queryNumVirtualEdges() > 0) {
                std::snprintf(text, sizeof text, "Multiblock Decomposing Face Id=%d.\nPress any key to continue.",
                              face->queryAppId());
                qorDebugAsk(text, 1);
            }
            std::vector<IMeshVertex*> fallback;
            const int nFallback = face->queryNumLatestSplitEdges();
            // The fallback list is copied before anything is cleared, and only when it is shorter
            // than the combined one: with 6 combined and 4 fallback vertices a retry makes sense,
            // with 4 and 4 it does not.
            if (nFallback > 0 && face->queryNumSplitEdges() > nFallback)
                fallback = vertexList(nFallback, true, face);
            bool success = false;
            for (int attempt = 0; attempt < 2 && !success; ++attempt) {
                success = traceVirtualFaces(face) == 0 && checkFaceBoundaryCoverage(face) == 0;
                if (success)
                    break;
                failFace(face);
                if (attempt > 0 || fallback.empty())
                    break;
                std::snprintf(text, sizeof text, "\nCombined decomposition failed for Face id = %d\n",
                              face->queryAppId());
                qorLogOpen(1);
                qorDebugWriteProgressText(text);
                qorLogWrite(1, text);
                qorLogClose(1);
                face->clearSplitEdges();
                face->addSplitEdges(static_cast<int>(fallback.size()), fallback.data());
                fallback.clear();
                // Partners are removed and restored after the vertex list is swapped and before
                // split edges are created again; failFace has deleted the earlier ones.
                CUtilMeshFace::removeSplitPartnersOnFace(face);
                CUtilMeshFace::restoreSplitPartnersOnFace(face);
                IMeshFace* one[1] = {face};
                if (multiblockCreateSplitEdges(1, one) != 0)
                    break;
            }
            if (display) {
                if (success && face->queryNumVirtualFaces() > 0)
                    std::snprintf(text, sizeof text, "Face Id=%d was decomposed.\nPress any key to continue.",
                                  face->queryAppId());
                else
                    std::snprintf(text, sizeof text, "Face Id =%d was not decomposed.\nPress any key to continue.",
                                  face->queryAppId());
                qorDebugAsk(text, 1);
            }
            // The steps below read the finished blocks, so a face without a valid decomposition
            // skips them.
            if (!success)
                continue;
            if (face->isBead()) {
                setBeadMiddleBlockCorners(findBeadMiddleBlock(face));
                setBeadCrossIntervals(face);
            }
            if (face->isAnnular()) {
                const int n = face->queryNumVirtualFaces();
                std::vector<IMeshFace*> blocks(static_cast<size_t>(std::max(n, 0)), nullptr);
                if (n > 0)
                    blocks.resize(static_cast<size_t>(std::clamp(face->getVirtualFaces(blocks.data()), 0, n)));
                for (IMeshFace* block : blocks)
                    setAnnularBlockCorners(block);
            }
            if (face->isCircular()) {
                const int n = face->queryNumVirtualFaces();
                std::vector<IMeshFace*> blocks(static_cast<size_t>(std::max(n, 0)), nullptr);
                if (n > 0)
                    blocks.resize(static_cast<size_t>(std::clamp(face->getVirtualFaces(blocks.data()), 0, n)));
                for (IMeshFace* block : blocks)
                    setCircularBlockCorners(block);
                IMeshFace* one[1] = {face};
                setCircularBlockIntervals(1, one);  // its answer does not fail the pass
            }
        }
        return 0;
    } catch (const std::bad_alloc&) {
        return QOR_GENERAL_NOT_ENOUGH_MEMORY;
    } catch (...) {
        qorRethrowIfNotBuilt();
        int code = 1;
        return qorIntegerCodeOfCurrentException(code) ? code : 1;
    }
}
