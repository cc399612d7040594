// Face meshing object: interior hard points, all-node lists, ridge-curve
// definitions and record upkeep.
#include "AMeshSurface.h"
#include "qorRetiredVirtualEdges.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "CFeWorkSpace.h"
#include "CNodeVariants.h"
#include "CUtilMeshFace.h"
#include "IElement.h"
#include "INode.h"
#include "ISuperMeshEdge.h"
#include "ISuperMeshEdgeClan.h"
#include "qorVirtualFaceWalk.h"
#include "qor_error.h"

namespace {

// Ascending node id, each node once.  Each id is asked once and sorted
// with its node under the same comparison, so the order is the one a sort
// of the nodes comparing their ids gives, ties included.
void sortByNodeId(std::vector<INode*>& nodes)
{
    std::vector<std::pair<int, INode*>> keyed;
    keyed.reserve(nodes.size());
    for (INode* node : nodes)
        keyed.emplace_back(node->queryId(), node);
    std::sort(keyed.begin(), keyed.end(),
              [](const std::pair<int, INode*>& a, const std::pair<int, INode*>& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i)
        nodes[i] = keyed[i].second;
    nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
}

}  // namespace

void AMeshSurface::collectEdgeChainNodes(std::vector<INode*>& out)
{
    std::vector<INode*> zChain;
    for (ITopology* pzBound : queryBounds()) {
        IMeshEdge* pzEdge = dynamic_cast<IMeshEdge*>(pzBound);
        if (pzEdge == nullptr)
            continue;
        const int nChain = pzEdge->queryNumChainNodes();
        if (nChain <= 0)
            continue;
        zChain.assign(static_cast<size_t>(nChain), nullptr);
        const int nGot = std::min(nChain, pzEdge->getNodeChain(zChain.data()));
        for (int i = 0; i < nGot; ++i)
            if (zChain[static_cast<size_t>(i)] != nullptr)
                out.push_back(zChain[static_cast<size_t>(i)]);
    }
}

void AMeshSurface::storeLoopRecord(MeshFaceLoopRecord*& record, int count, const double* xyz, void* const* first,
                                   void* const* second)
{
    if (record == nullptr)
        record = new MeshFaceLoopRecord;
    delete[] record->xyz;
    delete[] record->first;
    delete[] record->second;
    record->xyz = nullptr;
    record->first = nullptr;
    record->second = nullptr;
    const size_t n = count > 0 ? static_cast<size_t>(count) : 0;
    record->count = static_cast<int>(n);
    if (n == 0)
        return;
    record->xyz = new double[3 * n];
    record->first = new void*[n];
    record->second = new void*[n];
    std::copy_n(xyz, 3 * n, record->xyz);
    std::copy_n(first, n, record->first);
    std::copy_n(second, n, record->second);
}

void AMeshSurface::releaseLoopRecord(MeshFaceLoopRecord*& record)
{
    if (record == nullptr)
        return;
    delete[] record->xyz;
    delete[] record->first;
    delete[] record->second;
    delete record;
    record = nullptr;
}

// The distinct nodes on the node chains of the bounding edges, and the
// face's own nodes; a node in both counts twice.
int AMeshSurface::queryNumAllNodes()
{
    std::vector<INode*> zNodes;
    collectEdgeChainNodes(zNodes);
    sortByNodeId(zNodes);
    return static_cast<int>(zNodes.size()) + queryNumNodes();
}

// Edge chain nodes and own nodes, each once, in ascending node id.
int AMeshSurface::getAllNodes(INode** out)
{
    std::vector<INode*> zNodes;
    collectEdgeChainNodes(zNodes);
    zNodes.insert(zNodes.end(), m_zNodes.begin(), m_zNodes.end());
    sortByNodeId(zNodes);
    std::copy(zNodes.begin(), zNodes.end(), out);
    return static_cast<int>(zNodes.size());
}

// The own hard-point nodes, padded with nulls up to the number of distinct
// interior hard points; empty when that number is unknown.
void AMeshSurface::getHardPointNodes(HardPointList& out)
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

// Every first-order quadrilateral becomes two triangles; a second-order
// element stops the pass (nothing more is split, the element type stays).
int AMeshSurface::splitQuadsToTrias(int option)
{
    if (m_zElements.empty())
        return 0;
    try {
        const std::vector<IElement*> zElements(m_zElements.begin(), m_zElements.end());
        for (IElement* pzElement : zElements) {
            if (pzElement->queryOrder() == 2)
                throw 0;
            if (pzElement->queryNeutralType() != 3) {
                const int iResult = CUtilMeshFace::splitQuadIntoTriangles(this, pzElement, option);
                if (iResult != 0)
                    throw iResult;
            }
        }
    } catch (int iStop) {
        return iStop;
    }
    setElementType(3);
    return 0;
}

// A virtual edge that borders no virtual face of this face goes.
void AMeshSurface::pruneVirtualEdges()
{
    const int nEdges = queryNumVirtualEdges();
    if (nEdges <= 0)
        return;
    std::vector<IMeshEdge*> zEdges(static_cast<size_t>(nEdges));
    zEdges.resize(static_cast<size_t>(getVirtualEdges(zEdges.data())));
    // A pruned edge stays alive (vertices and callers may hold it): the face
    // keeps it, unless a block of the face lists it too and so owns it.
    std::unordered_set<IMeshEdge*> zOwnedByBlocks;
    std::vector<IMeshFace*> zBlocks(m_zVirtualFaces);
    for (IMeshFace* pzBlock : qorRetiredVirtualFaces(this))
        zBlocks.push_back(pzBlock);
    std::vector<IMeshEdge*> zListed;
    for (IMeshFace* pzBlock : zBlocks) {
        const int n = pzBlock != nullptr ? pzBlock->queryNumVirtualEdges() : 0;
        if (n <= 0)
            continue;
        zListed.assign(static_cast<size_t>(n), nullptr);
        zListed.resize(static_cast<size_t>(std::clamp(pzBlock->getVirtualEdges(zListed.data()), 0, n)));
        zOwnedByBlocks.insert(zListed.begin(), zListed.end());
    }
    for (IMeshEdge* pzEdge : zEdges) {
        if (getVirtualFacesOfParentOnEdge(this, pzEdge, nullptr) != 0)
            continue;
        if (zOwnedByBlocks.count(pzEdge) != 0)
            removeVirtualEdge(pzEdge);
        else
            qorRetireVirtualEdge(this, pzEdge);
    }
}

// The clans of the first and third map side of each virtual face let go
// of their sides and leave the workspace; the virtual-face list is
// emptied (the faces are not deleted here).
void AMeshSurface::releaseVirtualFaceClans()
{
    const int nFaces = queryNumVirtualFaces();
    if (nFaces > 0) {
        std::vector<IMeshFace*> zFaces(static_cast<size_t>(nFaces));
        zFaces.resize(static_cast<size_t>(getVirtualFaces(zFaces.data())));
        CFeWorkSpace* pzWorkSpace = CFeWorkSpace::getInstance();
        for (IMeshFace* pzFace : zFaces) {
            ISuperMeshEdge* apSides[4] = {nullptr, nullptr, nullptr, nullptr};
            if (pzFace == nullptr)
                continue;
            pzFace->getMapSides(apSides);
            for (ISuperMeshEdge* pzSide : {apSides[0], apSides[2]}) {
                if (pzSide == nullptr)
                    continue;
                const int iClan = pzSide->queryClanId();
                if (iClan <= 0 || pzWorkSpace == nullptr)
                    continue;
                if (ISuperMeshEdgeClan* pzClan = pzWorkSpace->findSuperMeshEdgeClan(iClan)) {
                    pzClan->clearMembers();
                    pzWorkSpace->removeSuperMeshEdgeClan(iClan);
                }
            }
        }
    }
    m_zVirtualFaces.clear();
}

// Host hard points that coincide (each squared coordinate difference at
// most 2^-23) count once; the distinct ones replace the face's cache.
// Any failure leaves the count unknown (-1).
int AMeshSurface::queryNumInteriorHardPoints()
{
    if (m_nHardPoints != -1)
        return m_nHardPoints;
    try {
        const int nHost =
            m_pzFaceSupport != nullptr ? m_pzFaceSupport->queryNumInteriorHardPoints(queryAppId()) : 0;
        if (nHost <= 0) {
            m_nHardPoints = 0;
            return 0;
        }
        std::vector<int> zIds(static_cast<size_t>(nHost), 0);
        std::vector<double> zXyz(3 * static_cast<size_t>(nHost), 0.0);
        std::vector<double> zSizes(static_cast<size_t>(nHost), 0.0);
        const int nPoints = std::min(nHost, queryInteriorHardPoints(zIds.data(), zXyz.data(), zSizes.data()));
        constexpr double dTolerance = 1.1920928955078125e-7;  // 2^-23
        std::vector<char> zMarked(static_cast<size_t>(std::max(nPoints, 0)), 0);
        std::vector<int> zTaken;
        for (int i = 0; i < nPoints; ++i) {
            if (zMarked[static_cast<size_t>(i)])
                continue;
            zTaken.push_back(i);
            const double* p = &zXyz[3 * static_cast<size_t>(i)];
            for (int j = i + 1; j < nPoints; ++j) {
                const double* q = &zXyz[3 * static_cast<size_t>(j)];
                const double dx = p[0] - q[0], dy = p[1] - q[1], dz = p[2] - q[2];
                if (dx * dx <= dTolerance && dy * dy <= dTolerance && dz * dz <= dTolerance)
                    zMarked[static_cast<size_t>(j)] = 1;
            }
        }
        const size_t nTaken = zTaken.size();
        int* aiIds = new int[nTaken > 0 ? nTaken : 1];
        double* adXyz = new double[nTaken > 0 ? 3 * nTaken : 1];
        for (size_t k = 0; k < nTaken; ++k) {
            const size_t i = static_cast<size_t>(zTaken[k]);
            aiIds[k] = zIds[i];
            std::copy_n(&zXyz[3 * i], 3, adXyz + 3 * k);
        }
        delete[] m_aiHardPointIds;
        delete[] m_adHardPointXyz;
        m_aiHardPointIds = aiIds;
        m_adHardPointXyz = adXyz;
        m_nHardPoints = static_cast<int>(nTaken);
        return m_nHardPoints;
    } catch (...) {
        m_nHardPoints = -1;
        qorRethrowIfNotBuiltOrAborted();
        return -1;
    }
}

// The ridge-curve points: the face's copy, else the host's answer (kept).
void AMeshSurface::getRidgeCurveDefinition(int* ids, double* xyz, double* pair)
{
    const int nCurves = queryNumRidgeCurveDefs();
    if (nCurves < 1)
        return;
    std::vector<int> zCounts(static_cast<size_t>(nCurves), 0);
    getRidgeCurvePointCounts(zCounts.data());
    int nTotal = 0;
    for (int n : zCounts)
        nTotal += std::max(n, 0);
    if (m_aiRidgeCurvePointIds != nullptr && m_adRidgeCurvePoints != nullptr) {
        std::copy_n(m_aiRidgeCurvePointIds, nTotal, ids);
        std::copy_n(m_adRidgeCurvePoints, 3 * nTotal, xyz);
        std::copy_n(m_adRidgeCurveParams, 2, pair);
        return;
    }
    if (m_pzFaceSupport == nullptr)
        return;
    m_pzFaceSupport->getRidgeCurvePoints(queryAppId(), ids, xyz, pair);
    int* aiIds = new int[nTotal > 0 ? nTotal : 1];
    double* adXyz = new double[nTotal > 0 ? 3 * static_cast<size_t>(nTotal) : 1];
    std::copy_n(ids, nTotal, aiIds);
    std::copy_n(xyz, 3 * nTotal, adXyz);
    delete[] m_aiRidgeCurvePointIds;
    delete[] m_adRidgeCurvePoints;
    m_aiRidgeCurvePointIds = aiIds;
    m_adRidgeCurvePoints = adXyz;
    std::copy_n(pair, 2, m_adRidgeCurveParams);
}

// The given corner moves to the front, the other corners follow in slot
// order; the first four box-corner entries move with them.  A corner the
// face does not hold changes nothing (the box corners are stored back as
// they were).
int AMeshSurface::promoteCorner(IMeshVertex* corner, IMeshVertex** out, int /*box*/)
{
    double adFirst[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    double adSecond[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    const int nBox = getBoxCorners(adFirst, adSecond);
    int iFound = -1;
    for (int i = 0; i < 4; ++i)
        if (corner != nullptr && m_apCorners[i] == corner)
            iFound = i;
    if (iFound >= 0) {
        int aiOrder[4] = {iFound, -1, -1, -1};
        int nOrder = 1;
        for (int i = 0; i < 4; ++i)
            if (i != iFound && m_apCorners[i] != nullptr)
                aiOrder[nOrder++] = i;
        IMeshVertex* apOut[4] = {nullptr, nullptr, nullptr, nullptr};
        double adFirstNew[6], adSecondNew[6];
        std::copy_n(adFirst, 6, adFirstNew);
        std::copy_n(adSecond, 6, adSecondNew);
        for (int p = 0; p < nOrder; ++p) {
            apOut[p] = m_apCorners[aiOrder[p]];
            adFirstNew[p] = adFirst[aiOrder[p]];
            adSecondNew[p] = adSecond[aiOrder[p]];
        }
        for (int p = 0; p < 4; ++p) {
            m_apCorners[p] = apOut[p];
            out[p] = apOut[p];
        }
        std::copy_n(adFirstNew, 6, adFirst);
        std::copy_n(adSecondNew, 6, adSecond);
    }
    setBoxCorners(nBox, adFirst, adSecond);
    return nBox;
}

void AMeshSurface::setAnnularRecord(int count, const double* xyz, void* const* first, void* const* second)
{
    if (isAnnular())
        storeLoopRecord(m_pAnnularData, count, xyz, first, second);
}

void AMeshSurface::setCircularRecord(int count, const double* xyz, void* const* first, void* const* second)
{
    if (isCircular())
        storeLoopRecord(m_pCircularData, count, xyz, first, second);
}

// Key, value pair, point and the face's element size of each shaper
// record, in key order.
int AMeshSurface::getShaperEntries(int* keys, MeshFacePair* pairs, double* triples, double* sizes)
{
    if (m_zShaperEntries.empty())
        return 0;
    double dSize = 0.0;
    queryElementSize(&dSize);
    size_t i = 0;
    for (const auto& zEntry : m_zShaperEntries) {
        keys[i] = zEntry.first;
        pairs[i] = zEntry.second.value;
        std::copy_n(zEntry.second.point, 3, triples + 3 * i);
        sizes[i] = dSize;
        ++i;
    }
    return queryNumShaperEntries();
}
