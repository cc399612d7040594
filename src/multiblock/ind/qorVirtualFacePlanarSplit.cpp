#include "qorVirtualFacePlanarSplit.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "CPassContourloop.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "mutPolygonOrientation.h"
#include "qorFaceLoopPointClusters.h"
#include "qor_error.h"

namespace {

constexpr double kMinElementSize = 1.1920928955078125e-07;  // 2^-23
constexpr double kClusterSpacing = 1e10;
constexpr double kContainmentTolerance = 1e-6;  // for a region of size about 1

}  // namespace

int collectVirtualFaceLoopNodes2D(IMeshFace* virtualFace, std::vector<int>& loopEnds, std::vector<int>& nodes,
                                  std::vector<double>& u, std::vector<double>& v)
{
    try {
        if (virtualFace == nullptr || !virtualFace->isVirtual())
            return 1;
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
                if (loop->getClusterPoints(ids.data(), vertexIds.data(), edgeIds.data(), uv.data(), xyz.data()) != 0)
                    return 1;
                for (std::size_t i = 0; i < k; ++i) {
                    nodes.push_back(ids[i]);
                    u.push_back(uv[2 * i]);
                    v.push_back(uv[2 * i + 1]);
                }
            }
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

int assignHolesToLoops(const std::vector<CPassContourloop*>& regions, const std::vector<CPassContourloop*>& holes,
                       std::vector<int>& owner)
{
    owner.assign(holes.size(), -1);
    int status = 0;
    for (std::size_t i = 0; i < holes.size(); ++i) {
        const CPassContourloop* hole = holes[i];
        if (hole == nullptr)
            continue;
        const int nh = std::min<int>({hole->m_nNodes, static_cast<int>(hole->m_U.size()),
                                      static_cast<int>(hole->m_V.size())});
        for (std::size_t r = 0; r < regions.size(); ++r) {
            const CPassContourloop* region = regions[r];
            if (region == nullptr)
                continue;
            const int nr = std::min<int>({region->m_nNodes, static_cast<int>(region->m_U.size()),
                                          static_cast<int>(region->m_V.size())});
            if (nr < 3 || nh < 1)
                continue;
            // The tolerance is meant for a region of size about 1.
            const auto [uMin, uMax] = std::minmax_element(region->m_U.begin(), region->m_U.begin() + nr);
            const auto [vMin, vMax] = std::minmax_element(region->m_V.begin(), region->m_V.begin() + nr);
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
