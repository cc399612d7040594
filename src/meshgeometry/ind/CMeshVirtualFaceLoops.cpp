// Virtual face: what it answers over its own loops, edges and mapped sides
// as the plain face does over its own (loop and boundary nodes, edge sense,
// loop passes, mapped sides, edge nodes on their curves), its volumes, hard
// point nodes, quality statistics and the records a block does not keep.
#include <algorithm>
#include <cmath>
#include <vector>

#include "CMeshVirtualFace.h"
#include "CNodeVariants.h"
#include "CUtilMeshEdge.h"
#include "IEdge.h"
#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshLoop.h"
#include "IMeshLoopFamily.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "ISuperMeshEdge.h"
#include "SM_alloc.h"
#include "geomEdgePolyline.h"
#include "qorLoopTraversal.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorQualityStatistics.h"
#include "qor_error.h"

namespace {

// Recomputes the quality record over the block's elements when asked to and
// answers the record's value for one criterion; a failing check gives 0.0,
// a part of the library not built yet is passed on.
double qualityStatistic(IMeshFace* face, bool recompute, int code)
{
    if (recompute) {
        qorQualityStatsReset();
        try {
            qorCheckFaceQuality(face);
        } catch (...) {
            qorRethrowIfNotBuilt();
            return 0.0;
        }
    }
    return qorQualityStatsValue(code);
}

// Intervals a mapped side carries: nodes less one on each of its edges.
int meshedIntervals(ISuperMeshEdge* side)
{
    const int n = side->queryNumEdges();
    if (n <= 0)
        return 0;
    std::vector<IMeshEdge*> edges(static_cast<size_t>(n), nullptr);
    const int got = std::clamp(side->getEdges(edges.data()), 0, n);
    int intervals = 0;
    for (int i = 0; i < got; ++i)
        if (IMeshEdge* edge = edges[static_cast<size_t>(i)])
            intervals += std::max(edge->queryNumNodes() - 1, 0);
    return intervals;
}

int meshingMode()
{
    const qorMeshToolFactory* pzTools = qorMeshToolFactory::getInstance();
    return pzTools != nullptr ? pzTools->getMeshingMode() : 0;
}

// The loops of the first family.
std::vector<IMeshLoop*> firstFamilyLoops(const std::vector<IMeshLoopFamily*>& families)
{
    if (families.empty() || families.front() == nullptr)
        return {};
    return collectFamilyLoops(families.front());
}

// The outer loop of the first family whose outer loop has mapped sides.
IMeshLoop* sidedOuterLoop(const std::vector<IMeshLoopFamily*>& families)
{
    for (IMeshLoopFamily* pzFamily : families) {
        IMeshLoop* pzOuter = pzFamily != nullptr ? pzFamily->queryOuterLoop() : nullptr;
        if (pzOuter != nullptr && pzOuter->hasSides())
            return pzOuter;
    }
    return nullptr;
}

}  // namespace

// ------------------------------------------------------------ smart size

// Under the smart size control, a block flattened by a method other than
// the exact ones with a poor score asks for a remesh.
void CMeshVirtualFace::updateSmartSizeTrigger()
{
    if (qorOptionCache::getSizeControlOption() != 3 || m_bSmartSizeTriggered != 0)
        return;
    double dScore = 0.0;
    const int iMethod = queryFlatteningResult(&dScore);
    const bool bExact = iMethod == 5 || iMethod == 6 || iMethod == 8 || iMethod > 10;
    if (!bExact && dScore > 0.2)
        m_bSmartSizeTriggered = 1;
}

// ------------------------------------------------------------ loop nodes

int CMeshVirtualFace::estimateNumLoopNodes()
{
    if (m_zLoopFamilies.size() > 1)
        return -1;
    int nTotal = 0;
    for (IMeshLoop* pzLoop : firstFamilyLoops(m_zLoopFamilies))
        nTotal += countLoopNodes(pzLoop, true);
    return nTotal;
}

// The boundary nodes gathered, their number; the estimate itself when
// gathering fails.
int CMeshVirtualFace::queryNumLoopNodes()
{
    const int nEstimate = estimateNumLoopNodes();
    if (nEstimate < 1)
        return 0;
    try {
        int nRoom = 0;
        for (IMeshLoop* pzLoop : firstFamilyLoops(m_zLoopFamilies))
            nRoom += countLoopNodes(pzLoop, false);
        std::vector<INode*> zNodes(static_cast<size_t>(std::max(nEstimate, nRoom)), nullptr);
        return getBoundaryNodes(zNodes.data());
    } catch (...) {
        qorRethrowIfNotBuilt();
        return nEstimate;
    }
}

// The filtered nodes of every loop one after the other; a loop without a
// node is a failure (code 28).
int CMeshVirtualFace::getLoopNodes(INode** out)
{
    if (m_zLoopFamilies.size() > 1)
        return -1;
    int nTotal = 0;
    for (IMeshLoop* pzLoop : firstFamilyLoops(m_zLoopFamilies)) {
        countLoopNodes(pzLoop, false);
        const int n = getLoopNodesFiltered(pzLoop, out + nTotal);
        if (n <= 0)
            throw 28;
        nTotal += n;
    }
    return nTotal;
}

// Boundary nodes of the first family's loops; with quadratic elements the
// mid-side nodes are left out.
int CMeshVirtualFace::getBoundaryNodes(INode** out)
{
    if (m_zLoopFamilies.size() > 1)
        return -1;
    const int order = cornerOrder();
    int written = 0;
    std::vector<INode*> nodes;
    for (IMeshLoop* loop : firstFamilyLoops(m_zLoopFamilies)) {
        const int count = countLoopNodes(loop, false);
        if (count <= 0)
            throw 28;
        nodes.assign(static_cast<size_t>(count), nullptr);
        const int got = std::min(getLoopNodesFiltered(loop, nodes.data()), count);
        if (got <= 0)
            throw 28;
        for (int k = 0; k < got; ++k) {
            INode* node = nodes[static_cast<size_t>(k)];
            if (order != 1 && node->isMidnode())
                continue;
            out[written++] = node;
        }
    }
    return written;
}

// The own hard-point nodes, padded with nulls up to the block's count.
void CMeshVirtualFace::getHardPointNodes(HardPointList& out)
{
    out.clear();
    const int nPoints = queryNumInteriorHardPoints();
    if (nPoints < 0)
        return;
    for (INode* pzNode : m_zNodes)
        if (CHardPoint* pzPoint = dynamic_cast<CHardPoint*>(pzNode))
            out.push_back(pzPoint);
    while (static_cast<int>(out.size()) < nPoints)
        out.push_back(nullptr);
}

// ------------------------------------------------------------ volumes

int CMeshVirtualFace::queryNumVolumes()
{
    return queryNumUses();
}

int CMeshVirtualFace::getVolumes(IMeshVolume** out)
{
    int n = 0;
    for (ITopology* pzUse : queryUses())
        if (IMeshVolume* pzVolume = dynamic_cast<IMeshVolume*>(pzUse))
            out[n++] = pzVolume;
    return n;
}

void CMeshVirtualFace::addVolume(IMeshVolume* volume)
{
    if (ITopology* pzVolume = dynamic_cast<ITopology*>(volume))
        addUse(pzVolume);
}

// ------------------------------------------------------------ loop passes

// The sense in the first loop that holds the edge; 0 when none does, -1
// with several loop families.
int CMeshVirtualFace::queryEdgeSense(IMeshEdge* edge)
{
    if (m_zLoopFamilies.size() > 1)
        return -1;
    for (IMeshLoop* pzLoop : firstFamilyLoops(m_zLoopFamilies))
        if (pzLoop->containsEdge(edge))
            return pzLoop->queryEdgeSense(edge);
    return 0;
}

void CMeshVirtualFace::enforceLoopMinimumIntervals()
{
    for (IMeshLoop* pzLoop : firstFamilyLoops(m_zLoopFamilies))
        pzLoop->enforceMinimumIntervals();
}

void CMeshVirtualFace::splitRepeatedLoopVertices()
{
    if ((m_iStateBits & 0x200u) == 0)
        return;
    for (IMeshLoopFamily* pzFamily : m_zLoopFamilies)
        for (IMeshLoop* pzLoop : collectFamilyLoops(pzFamily))
            pzLoop->splitRepeatedVertices();
}

// The face operation chooses over the first family with the block's own
// choice by area.
void CMeshVirtualFace::setOuterLoopByArea()
{
    if (!m_zLoopFamilies.empty())
        setOuterLoopByArea(m_zLoopFamilies.front());
}

// Each own edge that is neither short nor frozen has its own nodes placed
// on its curve on this face.
int CMeshVirtualFace::projectEdgeNodesOnCurves()
{
    try {
        IMeshGeometry* self = static_cast<IMeshGeometry*>(this);
        std::vector<INode*> nodes;
        for (IMeshEdge* edge : m_zEdges) {
            if (edge == nullptr || CUtilMeshEdge::isShort(edge) || edge->isFrozen())
                continue;
            IEdge* geom = edge->queryGeomEdge();
            if (geom == nullptr)
                continue;
            const bool bSlave = edge->hasSlaveEdge();
            const bool bMaster = edge->hasMasterEdge();
            const int n = geom->queryNumFacetPoints();
            if (n <= 0)
                continue;
            std::vector<double, TYX::Memory::SMAlloc<double>> curve(3 * static_cast<size_t>(n), 0.0);
            if (geom->queryFacetPointsOnFace(this, curve.data(), bSlave, bMaster, nullptr) != n)
                continue;
            const int nOwn = edge->queryNumOwnNodes();
            if (nOwn <= 0)
                continue;
            nodes.assign(static_cast<size_t>(nOwn), nullptr);
            nodes.resize(static_cast<size_t>(std::clamp(edge->getOwnNodes(nodes.data()), 0, nOwn)));
            for (INode* node : nodes) {
                if (node == nullptr)
                    continue;
                // On the side of a seam this edge runs along; a node the
                // edge's curve cannot place keeps its (u,v).
                double uv[2] = {0.0, 0.0};
                if (geomUvPolylinePointAtFraction(n, curve.data(), node->queryThirdSize(), uv))
                    node->setParametricLocation(self, uv[0], uv[1]);
            }
        }
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
    return 0;
}

// ------------------------------------------------------------ mapped sides

// Computed on every call: the block keeps no map-side state.
bool CMeshVirtualFace::hasMapSides()
{
    return sidedOuterLoop(m_zLoopFamilies) != nullptr;
}

int CMeshVirtualFace::getMapSides(ISuperMeshEdge** out)
{
    IMeshLoop* pzLoop = sidedOuterLoop(m_zLoopFamilies);
    return pzLoop != nullptr ? pzLoop->getSides(out) : 0;
}

int CMeshVirtualFace::chooseDrivingSides(IMeshEdge* /*edge*/)
{
    IMeshLoop* pzLoop = sidedOuterLoop(m_zLoopFamilies);
    ISuperMeshEdge* apDriving[2] = {nullptr, nullptr};
    return pzLoop != nullptr ? pzLoop->chooseDrivingSides(apDriving) : 0;
}

ISuperMeshEdge* CMeshVirtualFace::getOppositeMapSide(ISuperMeshEdge* side)
{
    ISuperMeshEdge* apSides[4] = {nullptr, nullptr, nullptr, nullptr};
    const int nSides = getMapSides(apSides);
    for (int i = 0; i < nSides && i < 4; ++i)
        if (apSides[i] == side)
            return apSides[(i + 2) % 4];
    return nullptr;
}

void CMeshVirtualFace::resetMapSides()
{
    for (IMeshLoopFamily* pzFamily : m_zLoopFamilies) {
        IMeshLoop* pzOuter = pzFamily != nullptr ? pzFamily->queryOuterLoop() : nullptr;
        if (pzOuter != nullptr && pzOuter->hasSides())
            pzOuter->setSides(nullptr);
    }
}

// Complete when every mapped side carries a mesh; on a cylinder a side of
// seam copies needs none, an unmeshed closed first or third side answers
// no, and outside map meshing meshed second and fourth sides answer yes.
int CMeshVirtualFace::hasCompleteMapSides()
{
    ISuperMeshEdge* sides[4] = {nullptr, nullptr, nullptr, nullptr};
    IMeshLoop* pzLoop = sidedOuterLoop(m_zLoopFamilies);
    if (pzLoop == nullptr)
        return 0;
    pzLoop->getSides(sides);
    IFace* geometry = queryGeomFace();
    const bool bCylinder = geometry != nullptr && geometry->isCylindrical() != 0;
    int intervals[4] = {0, 0, 0, 0};
    for (int k = 0; k < 4; ++k)
        intervals[k] = sides[k] != nullptr ? meshedIntervals(sides[k]) : 0;
    if (bCylinder) {
        for (int k : {0, 2})
            if (sides[k] != nullptr && sides[k]->areAllEdgesMarked() && intervals[k] <= 0)
                return 0;
        const int mode = meshingMode();
        if (mode != 6 && mode != 7 && intervals[1] > 0 && intervals[3] > 0)
            return 1;
    }
    for (int k = 0; k < 4; ++k) {
        if (sides[k] == nullptr)
            return 0;
        if (intervals[k] > 0)
            continue;
        if (!(bCylinder && sides[k]->areAllSeamSlaveTopoEdges()))
            return 0;
    }
    return 1;
}

bool CMeshVirtualFace::isThreeSidedMapFace()
{
    if (m_zLoopFamilies.size() > 1)
        return false;
    if (queryNumLoops() > 1)
        return false;
    ISuperMeshEdge* apSides[4] = {nullptr, nullptr, nullptr, nullptr};
    IMeshLoop* pzLoop = sidedOuterLoop(m_zLoopFamilies);
    return pzLoop != nullptr && pzLoop->getSides(apSides) == 3;
}

bool CMeshVirtualFace::areSideIntervalsMatched()
{
    try {
        if (!hasMapSides())
            return false;
        ISuperMeshEdge* apSides[4] = {nullptr, nullptr, nullptr, nullptr};
        const int nSides = getMapSides(apSides);
        int aiCounts[4] = {0, 0, 0, 0};
        for (int i = 0; i < nSides && i < 4; ++i)
            aiCounts[i] = apSides[i]->computeIntervalSum();
        if (nSides == 3)
            return aiCounts[0] == aiCounts[1] || aiCounts[1] == aiCounts[2] || aiCounts[0] == aiCounts[2];
        if (nSides == 4)
            return aiCounts[0] == aiCounts[2] && aiCounts[1] == aiCounts[3];
        return false;
    } catch (...) {
        qorRethrowIfNotBuilt();
        return false;
    }
}

void CMeshVirtualFace::refreshMapSides()
{
    ISuperMeshEdge* apSides[4] = {nullptr, nullptr, nullptr, nullptr};
    const int nSides = getMapSides(apSides);
    for (int i = 0; i < nSides && i < 4; ++i) {
        apSides[i]->releaseEdgeIntervals(true);
        apSides[i]->queryIntervalStatus(true);
    }
}

// ------------------------------------------------------------ quality statistics

double CMeshVirtualFace::queryDistortionStatistic(bool recompute)
{
    return qualityStatistic(this, recompute, 2);
}

double CMeshVirtualFace::queryWarpStatistic(bool recompute)
{
    return qualityStatistic(this, recompute, 12);
}

double CMeshVirtualFace::querySkewStatistic(bool recompute)
{
    return qualityStatistic(this, recompute, 10);
}

double CMeshVirtualFace::queryQuadMaxAngleStatistic(bool recompute)
{
    return qualityStatistic(this, recompute, 5);
}

// ------------------------------------------------------------ records a block does not keep

// Ridge curves are the base face's; a block has no status of them.
int CMeshVirtualFace::queryRidgeCurveStatus()
{
    return -1;
}

// A block keeps no face-line records: the first id is always free and a
// record is not taken.
int CMeshVirtualFace::queryNextFacetLoopId()
{
    return 1;
}

bool CMeshVirtualFace::addFaceLineRecord(const CFacetLineLoop& /*loop*/)
{
    return false;
}

// No medial widths are recorded on a block.
int CMeshVirtualFace::getMedialWidths(double* /*widths*/)
{
    return 1;
}

void CMeshVirtualFace::setFeatureSizes(const double* /*widths*/)
{
}

void CMeshVirtualFace::prepareLoopsForSweep()
{
    const int numLoops = queryNumLoops();
    if (numLoops < 2)
        return;
    double size = 0.0;
    queryElementSize(&size);
    if (!(size > 0.0) || !std::isfinite(size))
        return;
    std::vector<IMeshLoop*> loops(static_cast<size_t>(numLoops), nullptr);
    loops.resize(static_cast<size_t>(std::clamp(getLoops(loops.data()), 0, numLoops)));
    std::vector<IMeshEdge*> edges;
    for (IMeshLoop* loop : loops) {
        if (loop == nullptr || loop->queryNumEdges() < 1)
            continue;
        edges.assign(static_cast<size_t>(loop->queryNumEdges()), nullptr);
        edges.resize(static_cast<size_t>(std::clamp(loop->getEdges(edges.data()), 0, static_cast<int>(edges.size()))));
        // A loop an edge of which is meshed, frozen or counted keeps it.
        bool open = !edges.empty();
        for (IMeshEdge* edge : edges)
            open = open && edge != nullptr && !edge->isFrozen() && edge->queryNumElements() < 1 &&
                   !edge->hasFixedIntervals();
        const double length = loop->queryLength();
        if (!open || !(length > 0.0) || !std::isfinite(length))
            continue;
        int count = static_cast<int>(std::min(std::floor(length / size + 0.5), 1e6));
        count = std::max(count, 1);
        loop->distributeIntervals(0, 0, &count);
    }
}
