/*
 * Splits a virtual face into smaller virtual faces along its split edges, treating boundary loops
 * and split edges as a planar graph in (u, v). splitVirtualFaceAlongSplitEdges ties the edges to
 * their vertices and calls splitVirtualFaceIntoBlocks, which gathers the loop nodes and chords,
 * finds the regions and turns them back into mesh edges. replaceVirtualFaceBySubFaces then builds
 * the new faces on the base face and retires the old one. Failures travel as thrown int codes
 * inside and as return codes between the functions, with 0 for success and 28 when memory runs
 * out.
 */
#include "qorVirtualFacePlanarSplit.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "CMeshGeomFactory.h"
#include "CMeshLoop.h"
#include "CPassContourloop.h"
#include "CUtilMeshFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "PlanarDebugDisplay.h"
#include "PlanarGraphEmbedding.h"
#include "mutPolygonOrientation.h"
#include "qorDebugWrappers.h"
#include "qorDecompositionEntities.h"
#include "qorEdgeSoftPointSplitting.h"
#include "qorFaceLoopPointClusters.h"
#include "qorHoleMergingSplit.h"
#include "qorMeshFaceAdjacency.h"
#include "qorRegionContourLoop.h"
#include "qorRetiredVirtualEdges.h"
#include "qorRunReports.h"
#include "qor_error.h"

namespace {

// An element size must be above this to be handed to split edges.
constexpr double kMinElementSize = 1.1920928955078125e-07;  // 2^-23
constexpr double kClusterSpacing = 1e10;
constexpr double kContainmentTolerance = 1e-6;  // for a region of size about 1
constexpr double kUnusedNodeValue = 1e10;

// Contour loops made here, released on every path.
struct OwnedLoops {
    std::vector<CPassContourloop*> loops;
    OwnedLoops() = default;
    // Copying is barred because two copies would delete the same loops.
    OwnedLoops(const OwnedLoops&) = delete;
    OwnedLoops& operator=(const OwnedLoops&) = delete;
    ~OwnedLoops()
    {
        for (CPassContourloop* loop : loops)
            delete loop;
    }
};

// A negative count is taken as none, and the list is cut to the number of faces delivered.
std::vector<IMeshFace*> virtualFacesOf(IMeshFace* face)
{
    std::vector<IMeshFace*> out(static_cast<std::size_t>(std::max(0, face->queryNumVirtualFaces())), nullptr);
    if (!out.empty())
        out.resize(static_cast<std::size_t>(std::clamp(face->getVirtualFaces(out.data()), 0,
                                                       static_cast<int>(out.size()))));
    return out;
}

// Draws only while the debug display is on; null and empty regions are passed over.
void showRegions(const std::vector<CPassContourloop*>& regions, int colour)
{
    if (!qorDebugDisplayFlag())
        return;
    for (const CPassContourloop* region : regions)
        if (region != nullptr && region->m_nNodes > 0)
            displayPoints2D(region->m_nNodes, region->m_NodeIds.data(), region->m_U.data(), region->m_V.data(),
                            colour, 0);
}

// The region's ordered boundary edges appended to the flat list, their
// number to counts; a failure throws its code.
void appendEdgesOfContour(IMeshFace* virtualFace, const CPassContourloop& contour, std::vector<IMeshEdge*>& flat,
                          std::vector<int>& counts)
{
    std::vector<IMeshVertex*> vertices;
    std::vector<IMeshEdge*> edges;
    // Only the edges are kept; the vertices are a by-product of the conversion.
    const int code = convertContourLoopToEdges(virtualFace, contour, vertices, edges);
    if (code != 0)
        throw code;
    // Regions with 4 and 5 edges give a flat list of 9 and counts {4, 5}.
    // createVirtualFacesFromEdgeLoops finds where each region starts by adding up these counts, so
    // both lists must grow together.
    flat.insert(flat.end(), edges.begin(), edges.end());
    counts.push_back(static_cast<int>(edges.size()));
}

}  // namespace

// Appends the nodes of all loops to flat lists, with loopEnds holding the running total after each
// loop: loops of 6 and 4 nodes give {6, 10}. Nothing is cleared first, so the caller passes empty
// vectors. After a failure they may be partly filled.
int collectVirtualFaceLoopNodes2D(IMeshFace* virtualFace, std::vector<int>& loopEnds, std::vector<int>& nodes,
                                  std::vector<double>& u, std::vector<double>& v)
{
    try {
        if (virtualFace == nullptr || !virtualFace->isVirtual())
            return 1;
        // The loops' point clusters are reused when present and are built only when the face has
        // none.
        if (countFaceLoopPointClusterNodes(virtualFace) < 1) {
            clearFaceLoopPointClusters(virtualFace);
            const int code = buildFaceLoopPointClusters(virtualFace, kClusterSpacing);
            if (code != 0)
                return code;
        }
        const int loopCount = virtualFace->queryNumLoops();
        if (loopCount <= 0)
            return 1;
        std::vector<IMeshLoop*> loops(static_cast<std::size_t>(loopCount), nullptr);
        loops.resize(static_cast<std::size_t>(std::clamp(virtualFace->getLoops(loops.data()), 0, loopCount)));
        // Checked again because building the clusters can succeed and still leave no nodes.
        if (loops.empty() || countFaceLoopPointClusterNodes(virtualFace) < 1)
            return 1;
        std::vector<int> ids, vertexIds, edgeIds;
        std::vector<double> uv, xyz;
        for (IMeshLoop* loop : loops) {
            const int n = loop != nullptr ? loop->queryNumClusterPoints() : 0;
            if (n > 0) {
                const auto k = static_cast<std::size_t>(n);
                ids.assign(k, 0);
                vertexIds.assign(k, 0);
                edgeIds.assign(k, 0);
                uv.assign(2 * k, 0.0);
                xyz.assign(3 * k, 0.0);
                // The arrays need one id of each kind, two parameters and three coordinates per
                // point. Only the node ids and the (u, v) pairs are used afterwards.
                if (loop->getClusterPoints(ids.data(), vertexIds.data(), edgeIds.data(), uv.data(), xyz.data()) != 0)
                    return 1;
                for (std::size_t i = 0; i < k; ++i) {
                    nodes.push_back(ids[i]);
                    u.push_back(uv[2 * i]);
                    v.push_back(uv[2 * i + 1]);
                }
            }
            // Pushed for a null or empty loop as well, repeating the previous end, so that entries
            // keep step with the loops.
            loopEnds.push_back(static_cast<int>(nodes.size()));
        }
        return 0;
    } catch (int code) {
        return code;
    } catch (const std::bad_alloc&) {
        return 28;
    } catch (...) {
        qorRethrowIfNotBuilt();
        return 1;
    }
}

// Split edge i takes entries 2i and 2i + 1 of chords. A null edge, or one lacking an end vertex,
// keeps -1 in both: three edges with the second null give {a, b, -1, -1, c, d}. The nodes are
// looked up on the base face, not on the virtual face.
int getSplitEdgeChordNodes(IMeshFace* virtualFace, int splitEdgeCount, IMeshEdge* const* splitEdges,
                           std::vector<int>& chords)
{
    try {
        if (virtualFace == nullptr || !virtualFace->isVirtual())
            return 1;
        IMeshFace* base = virtualFace->queryBaseFace();
        if (base == nullptr || splitEdgeCount < 0 || (splitEdgeCount > 0 && splitEdges == nullptr))
            return 1;
        chords.assign(2 * static_cast<std::size_t>(splitEdgeCount), -1);
        for (int i = 0; i < splitEdgeCount; ++i) {
            IMeshEdge* edge = splitEdges[i];
            IMeshVertex* a = edge != nullptr ? edge->queryStartVertex() : nullptr;
            IMeshVertex* b = edge != nullptr ? edge->queryEndVertex() : nullptr;
            if (a == nullptr || b == nullptr)
                continue;
            chords[2 * static_cast<std::size_t>(i)] = base->queryVertexNode(a);
            chords[2 * static_cast<std::size_t>(i) + 1] = base->queryVertexNode(b);
        }
        return 0;
    } catch (...) {
        qorRethrowIfNotBuilt();
        return 1;
    }
}

// Gives each split edge the element size of the base face. The size is checked even when there are
// no edges, so an unusable one fails the call anyway.
int assignSplitEdgeSizes(IMeshFace* virtualFace, int splitEdgeCount, IMeshEdge* const* splitEdges)
{
    try {
        if (virtualFace == nullptr || !virtualFace->isVirtual())
            return 1;
        IMeshFace* base = virtualFace->queryBaseFace();
        if (base == nullptr)
            return 1;
        double size = 0.0;
        base->queryElementSize(&size);
        // Written as a negated comparison so that a size that is not a number is refused too;
        // infinity is caught by the second test.
        if (!(size > kMinElementSize) || !std::isfinite(size))
            return 1;
        for (int i = 0; i < splitEdgeCount && splitEdges != nullptr; ++i)
            if (splitEdges[i] != nullptr)
                splitEdges[i]->setElementSize(size);
        return 0;
    } catch (...) {
        qorRethrowIfNotBuilt();
        return 1;
    }
}

// Gives each hole the index of the first region that contains it. A null hole, or one inside no
// region, keeps -1 and is later built into no face.
int assignHolesToLoops(const std::vector<CPassContourloop*>& regions, const std::vector<CPassContourloop*>& holes,
                       std::vector<int>& owner)
{
    owner.assign(holes.size(), -1);
    int status = 0;
    for (std::size_t i = 0; i < holes.size(); ++i) {
        const CPassContourloop* hole = holes[i];
        if (hole == nullptr)
            continue;
        // The smallest of the stated count and both array lengths, so the polygon test cannot read
        // past either array.
        const int nh = std::min<int>({hole->m_nNodes, static_cast<int>(hole->m_U.size()),
                                      static_cast<int>(hole->m_V.size())});
        for (std::size_t r = 0; r < regions.size(); ++r) {
            const CPassContourloop* region = regions[r];
            if (region == nullptr)
                continue;
            const int nr = std::min<int>({region->m_nNodes, static_cast<int>(region->m_U.size()),
                                          static_cast<int>(region->m_V.size())});
            // A region needs three nodes to enclose anything, and a hole needs at least one to be
            // tested.
            if (nr < 3 || nh < 1)
                continue;
            // The tolerance is meant for a region of size about 1.
            const auto [uMin, uMax] = std::minmax_element(region->m_U.begin(), region->m_U.begin() + nr);
            const auto [vMin, vMax] = std::minmax_element(region->m_V.begin(), region->m_V.begin() + nr);
            // The bounding box diagonal scales the tolerance: a region 3 wide and 4 high has
            // extent 5 and tolerance 5e-6. The tiny lower bound keeps the tolerance above zero
            // when all nodes coincide.
            const double extent = std::max(std::hypot(*uMax - *uMin, *vMax - *vMin), 1e-300);
            status = 0;
            const int inside = mutPolygonInPolygon2D(nh, hole->m_U.data(), hole->m_V.data(), nr, region->m_U.data(),
                                                     region->m_V.data(), kContainmentTolerance * extent, &status);
            if (inside == 1) {
                owner[i] = static_cast<int>(r);
                break;
            }
        }
    }
    return status;
}

// Entry point for a virtual face that already carries its split edges; without any there is
// nothing to do and the answer is 0.
int splitVirtualFaceAlongSplitEdges(IMeshFace* virtualFace)
{
    try {
        if (virtualFace == nullptr || !virtualFace->isVirtual() || virtualFace->queryBaseFace() == nullptr)
            return 1;
        const int n = virtualFace->queryNumVirtualEdges();
        if (n <= 0)
            return 0;
        // Taken before the split, so the same edges can be given their sizes once the face has
        // been replaced.
        std::vector<IMeshEdge*> splitEdges(static_cast<std::size_t>(n), nullptr);
        splitEdges.resize(static_cast<std::size_t>(std::clamp(virtualFace->getVirtualEdges(splitEdges.data()), 0, n)));
        if (splitEdges.empty())
            return 0;
        for (IMeshEdge* edge : splitEdges) {
            IMeshVertex* a = edge != nullptr ? edge->queryStartVertex() : nullptr;
            IMeshVertex* b = edge != nullptr ? edge->queryEndVertex() : nullptr;
            // The edge is attached to its end vertices only if no virtual edge is found between
            // them, so one that is already found there is not added again.
            if (a != nullptr && b != nullptr && findVirtualEdgeBetweenVertices(a, b) == nullptr) {
                a->addEdge(edge);
                b->addEdge(edge);
            }
        }
        const int count = static_cast<int>(splitEdges.size());
        const int code = splitVirtualFaceIntoBlocks(virtualFace, count, splitEdges.data());
        // Sizes are set only after a successful split; a failure leaves them as they were.
        if (code != 0)
            return code;
        return assignSplitEdgeSizes(virtualFace, count, splitEdges.data());
    } catch (int code) {
        return code;
    } catch (const std::bad_alloc&) {
        return 28;
    } catch (...) {
        qorRethrowIfNotBuilt();
        return 1;
    }
}

// Works in stages: contours and chords from the face, regions from the planar graph, mesh edges
// from the regions, faces from the edges. The base face is not given new sub-faces until the last
// stage, though its edges may already have been split at soft points by then.
int splitVirtualFaceIntoBlocks(IMeshFace* virtualFace, int splitEdgeCount, IMeshEdge* const* splitEdges)
{
    OwnedLoops contours, regions;
    try {
        if (virtualFace == nullptr || !virtualFace->isVirtual())
            return 1;
        IMeshFace* base = virtualFace->queryBaseFace();
        if (base == nullptr || splitEdgeCount < 1 || splitEdges == nullptr)
            return 1;
        std::vector<int> loopEnds, nodes;
        std::vector<double> u, v;
        if (collectVirtualFaceLoopNodes2D(virtualFace, loopEnds, nodes, u, v) != 0)
            throw 1;
        // Cuts the flat lists back into one contour per loop: ends {6, 10} give nodes 0 to 5 and
        // nodes 6 to 9.
        int from = 0;
        for (int end : loopEnds) {
            const int k = end - from;
            // The contour takes a third value per node beside u and v; this constant fills it.
            std::vector<double> w(static_cast<std::size_t>(std::max(k, 0)), kUnusedNodeValue);
            contours.loops.push_back(new CPassContourloop(k, 1, nodes.data() + from, u.data() + from,
                                                          v.data() + from, w.data()));
            from = end;
        }
        if (contours.loops.empty() || countVerticesOfEdges(splitEdgeCount, splitEdges) < 1)
            throw 1;
        std::vector<int> chords;
        const int chordCode = getSplitEdgeChordNodes(virtualFace, splitEdgeCount, splitEdges, chords);
        if (chordCode != 0)
            throw chordCode;
        const int faceId = virtualFace->queryAppId();
        writeMultiblockInputObj(faceId, contours.loops, chords, false);

        // The holes are the input loops themselves (owned by contours).
        std::vector<CPassContourloop*> holes;
        PlanarGraphEmbedding graph;
        // The embedding is tried first and leaves `holes` empty, so no hole is assigned below. If
        // it fails, hole merging with chords takes over and may report holes that still need an
        // owner.
        if (graph.embed(contours.loops, chords, regions.loops)) {
            writePlanarGraphEmbeddingObj(graph, faceId, graph.points(), graph.regionPointIndexLists());
            showRegions(regions.loops, 3);
        } else {
            const int code = splitByHoleMergingAndChords(virtualFace, contours.loops, contours.loops.front(),
                                                         splitEdgeCount, chords, holes, regions.loops);
            if (code != 0)
                throw code;
            showRegions(regions.loops, 10);
        }
        IMeshFace* baseList[1] = {base};
        // Has to come before the regions are turned into edges: a region can end at a split vertex
        // standing on a soft point in the middle of a boundary edge, and its boundary then follows
        // just a piece of that edge.
        const int splitCode = splitFaceEdgesAtSoftPoints(1, baseList);
        if (splitCode != 0)
            throw splitCode;

        // Flat edge lists: they grow as needed.
        std::vector<IMeshEdge*> regionEdges, holeEdges;
        std::vector<int> regionCounts, holeCounts;
        for (const CPassContourloop* region : regions.loops)
            if (region != nullptr)
                appendEdgesOfContour(virtualFace, *region, regionEdges, regionCounts);
        std::vector<int> owner;
        if (!holes.empty()) {
            for (const CPassContourloop* hole : holes)
                if (hole != nullptr)
                    appendEdgesOfContour(virtualFace, *hole, holeEdges, holeCounts);
            if (assignHolesToLoops(regions.loops, holes, owner) != 0)
                return 1;
        }
        // Local only; the new faces are reached afterwards through the base face.
        std::vector<IMeshFace*> made;
        if (replaceVirtualFaceBySubFaces(base, virtualFace, static_cast<int>(regionCounts.size()), regionCounts.data(),
                                         regionEdges.data(), static_cast<int>(holeCounts.size()), holeCounts.data(),
                                         holeEdges.data(), owner, made) != 0)
            return 1;
        return 0;
    } catch (int code) {
        return code;
    } catch (const std::bad_alloc&) {
        return 28;
    } catch (...) {
        qorRethrowIfNotBuilt();
        return 1;
    }
}

// Builds all sub-faces before the split face is retired, so that face is given up only once its
// replacements exist. The faces are appended to newFaces.
int replaceVirtualFaceBySubFaces(IMeshFace* baseFace, IMeshFace* virtualFace, int regionCount,
                                 const int* regionEdgeCounts, IMeshEdge* const* regionEdges, int holeCount,
                                 const int* holeEdgeCounts, IMeshEdge* const* holeEdges, std::vector<int>& holeOwner,
                                 std::vector<IMeshFace*>& newFaces)
{
    int code = 1;
    try {
        if (baseFace == nullptr)
            return 1;
        std::vector<IMeshFace*> made;
        code = createVirtualFacesFromEdgeLoops(baseFace, regionCount, regionEdgeCounts, regionEdges, holeCount,
                                               holeEdgeCounts, holeEdges, holeOwner, made);
        if (code != 0)
            throw code;
        for (IMeshFace* face : made) {
            newFaces.push_back(face);
            // The mark matters to the failure path below: when a later split on the same base face
            // fails, faces that carry it are kept.
            if (!face->isBoxWithHole())
                face->setCoreSubFace(1);
        }
        // The split face stays alive (callers hold it) until the base face goes.
        qorRetireVirtualFace(baseFace, virtualFace);
        return 0;
    } catch (int thrown) {
        // A thrown zero becomes 1, so a failure cannot pass for success.
        code = thrown != 0 ? thrown : 1;
    } catch (const std::bad_alloc&) {
        code = 28;
    } catch (...) {
        qorRethrowIfNotBuilt();
        code = 1;
    }
    // Reached only after a failure. The virtual faces listed on the base face are sorted: those
    // marked as box with hole or core sub-face are reported in newFaces, the others are retired.
    // The face that was to be split is treated by the same rule.
    if (baseFace != nullptr)
        for (IMeshFace* face : virtualFacesOf(baseFace)) {
            if (face == nullptr)
                continue;
            if (face->isBoxWithHole() || face->isBoxWithHoleBoolean() || face->isCoreSubFace())
                newFaces.push_back(face);
            else
                qorRetireVirtualFace(baseFace, face);
        }
    return code;
}

// Makes one face per region from its outer loop and the loops of the holes it owns. Either every
// region gets a face or none does: on failure the faces added here are retired and newFaces
// returns to its length on entry.
int createVirtualFacesFromEdgeLoops(IMeshFace* baseFace, int regionCount, const int* regionEdgeCounts,
                                    IMeshEdge* const* regionEdges, int holeCount, const int* holeEdgeCounts,
                                    IMeshEdge* const* holeEdges, std::vector<int>& holeOwner,
                                    std::vector<IMeshFace*>& newFaces)
{
    const std::size_t before = newFaces.size();
    // Loops not yet held by a face; the handler deletes whatever is in this list.
    std::vector<IMeshLoop*> loops;
    try {
        CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
        if (baseFace == nullptr || factory == nullptr || regionCount < 0 || holeCount < 0 ||
            (regionCount > 0 && (regionEdgeCounts == nullptr || regionEdges == nullptr)) ||
            (holeCount > 0 && (holeEdgeCounts == nullptr || holeEdges == nullptr)))
            throw 1;
        // Holes without an owner entry get -1 and so belong to no region.
        if (holeOwner.size() < static_cast<std::size_t>(holeCount))
            holeOwner.resize(static_cast<std::size_t>(holeCount), -1);
        // Hole j starts at holeOffsets[j]: counts {3, 4} give {0, 3, 7}. Holes are visited out of
        // order, region by region, which is why a table is needed here while regions manage with a
        // running offset.
        std::vector<int> holeOffsets(static_cast<std::size_t>(holeCount) + 1, 0);
        for (int j = 0; j < holeCount; ++j)
            holeOffsets[static_cast<std::size_t>(j) + 1] = holeOffsets[static_cast<std::size_t>(j)] + holeEdgeCounts[j];
        int offset = 0;
        for (int i = 0; i < regionCount; ++i) {
            loops.clear();
            CMeshLoop* outer = createLoopFromEdges(baseFace, regionEdgeCounts[i], regionEdges + offset);
            offset += regionEdgeCounts[i];
            if (outer == nullptr)
                throw 1;
            // The outer loop comes first in the list, ahead of the holes.
            loops.push_back(outer);
            for (int j = 0; j < holeCount; ++j) {
                if (holeOwner[static_cast<std::size_t>(j)] != i)
                    continue;
                CMeshLoop* inner = createLoopFromEdges(baseFace, holeEdgeCounts[j],
                                                       holeEdges + holeOffsets[static_cast<std::size_t>(j)]);
                if (inner == nullptr)
                    throw 1;
                loops.push_back(inner);
                // Marks the hole as placed. The caller's vector is changed, so an entry still at 0
                // or above afterwards is a hole that was not built in.
                holeOwner[static_cast<std::size_t>(j)] = -1;
            }
            IMeshFace* face = factory->createMeshVirtualFace(baseFace, static_cast<int>(loops.size()), loops.data(), 1);
            if (face == nullptr)
                throw 1;
            // Must be emptied before the next calls: if one of them throws, the handler would
            // otherwise delete loops that the face is using.
            loops.clear();  // the new face holds them
            face->prepareVirtualFace();
            face->setArea(CUtilMeshFace::computeVirtualFaceArea2D(face, nullptr));
            newFaces.push_back(face);
        }
        return 0;
    } catch (...) {
        for (IMeshLoop* loop : loops)
            delete loop;
        int code = 1;
        // Throwing again inside the handler sorts the exception by type, after the loops have been
        // released once for all cases.
        try {
            throw;
        } catch (int thrown) {
            code = thrown != 0 ? thrown : 1;
        } catch (const std::bad_alloc&) {
            code = 28;
        } catch (...) {
            code = 1;
        }
        // Only entries from `before` onwards were made by this call; earlier ones belong to the
        // caller and stay.
        for (std::size_t k = before; k < newFaces.size(); ++k)
            qorRetireVirtualFace(baseFace, newFaces[k]);
        newFaces.resize(before);
        return code;
    }
}
