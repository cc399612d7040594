// Virtual face: the operations it answers in its own way: element size and
// scale, interval hints, mesh type, triangle maps, meshing aids, space
// strategy, remesh candidacy, the passes it leaves to the base face and the
// records it does not keep.
#include <algorithm>
#include <vector>

#include "CMeshVirtualFace.h"
#include "IMedialObject.h"
#include "CUtilMeshFace.h"
#include "FreeMeshStrategyChooser.h"
#include "IMeshEdge.h"
#include "IMeshLoopFamily.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "ISpaceStrategy.h"
#include "ITriangleMap.h"
#include "SizeMap.h"
#include "SurfaceSizeControl.h"
#include "TriMapFacade.h"
#include "qor/qor_supports.h"
#include "qor_error.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorServices.h"

// ------------------------------------------------------------ element size

// A stored size wins; otherwise the base face's size (when the block uses
// it) or the patch's size, the base size times the patch factor when the
// patch has none.  The answer carries the block's own scale.
int CMeshVirtualFace::queryElementSize(double* size)
{
    int iResult = 0;
    if (m_dElementSize <= 0.0) {
        if (m_bUsesBaseFaceSize != 0) {
            double dBase = 0.0;
            iResult = m_pzBaseFace->queryElementSize(&dBase);
            m_dElementSize = dBase;
        } else {
            double dPatchSize = 0.0;
            double dPatchFactor = 0.0;
            if (TYX::CaeQor::IPatchSupport* pzPatch = qorServices::getPatchSupport())
                pzPatch->queryPatchElementSize(&dPatchSize, &dPatchFactor);
            if (dPatchSize <= 0.0) {
                double dBase = 0.0;
                m_pzBaseFace->queryElementSize(&dBase);
                dPatchSize = dBase * dPatchFactor;
            }
            m_dElementSize = dPatchSize;
        }
    }
    if (size != nullptr)
        *size = m_dElementSize * m_dSizeScale;
    return iResult;
}

// The own size, and the base face's too.
void CMeshVirtualFace::setElementSize(double size)
{
    m_dElementSize = size;
    m_pzBaseFace->setElementSize(size);
}

// Under the older size controls a visited block with frozen edges blends
// their sizes into the scale.
int CMeshVirtualFace::setSizeScale(double scale)
{
    double dFactor = 1.0;
    if (qorOptionCache::getSizeControlOption() < 3 && m_iVisitMark != 0 && !m_zEdges.empty() &&
        m_dElementSize != 0.0) {
        const int n = static_cast<int>(m_zEdges.size());
        int nFrozen = 0;
        double dFrozenSum = 0.0;
        for (IMeshEdge* pzEdge : m_zEdges) {
            if (pzEdge != nullptr && pzEdge->isFrozen()) {
                ++nFrozen;
                dFrozenSum += pzEdge->queryElementSize();
            }
        }
        if (nFrozen > 0)
            dFactor = ((n - nFrozen) * m_dElementSize / n + dFrozenSum / n) / m_dElementSize;
    }
    m_dSizeScale = dFactor * scale;
    return 0;
}

double CMeshVirtualFace::querySizeScale()
{
    return m_dSizeScale;
}

double CMeshVirtualFace::querySizeFactor()
{
    return 1.0;
}

// ------------------------------------------------------------ interval hints

void CMeshVirtualFace::queryIntervalHints(int* u, int* v)
{
    int iU = 0;
    int iV = 0;
    m_pzBaseFace->queryIntervalHints(&iU, &iV);
    if (m_iIntervalHint > 0)
        iU = m_iIntervalHint;
    else
        m_iIntervalHint = iU;
    if (m_bUsesBaseFaceSize == 0) {
        iU = 1;
        iV = 1;
    }
    if (u != nullptr)
        *u = iU;
    if (v != nullptr)
        *v = iV;
}

void CMeshVirtualFace::setIntervalHintU(int value)
{
    m_iIntervalHint = value;
}

// ------------------------------------------------------------ mesh type

int CMeshVirtualFace::queryMeshType()
{
    if (m_iMeshType < 0)
        m_iMeshType = m_pzBaseFace->queryMeshType();
    return m_iMeshType;
}

void CMeshVirtualFace::setMeshType(int type)
{
    m_iMeshType = type;
}

// ------------------------------------------------------------ hard points

int CMeshVirtualFace::queryNumInteriorHardPoints()
{
    if (m_nHardPoints >= 0)
        return m_nHardPoints;
    if (isBoxWithHole()) {
        m_nHardPoints = 0;
        return 0;
    }
    return m_pzBaseFace->queryNumInteriorHardPoints();
}

// Soft points are counted over the block's own nodes.
int CMeshVirtualFace::countSoftPoints()
{
    int n = 0;
    for (INode* pzNode : m_zNodes)
        if (pzNode->isSoftPoint())
            ++n;
    return n;
}

int CMeshVirtualFace::countSoftPointsOfKind(int kind)
{
    int n = 0;
    for (INode* pzNode : m_zNodes) {
        ISoftPoint* pzPoint = dynamic_cast<ISoftPoint*>(pzNode);
        if (pzPoint != nullptr && pzPoint->queryKind() == kind)
            ++n;
    }
    return n;
}

// Soft points stand at the front of the node list.
int CMeshVirtualFace::getSoftPointsOfKind(int kind, ISoftPoint** out)
{
    int n = 0;
    for (INode* pzNode : m_zNodes) {
        ISoftPoint* pzPoint = dynamic_cast<ISoftPoint*>(pzNode);
        if (pzPoint == nullptr)
            break;
        if (pzPoint->queryKind() == kind)
            out[n++] = pzPoint;
    }
    return n;
}

int CMeshVirtualFace::getSoftPoints(ISoftPoint** out)
{
    int n = 0;
    for (INode* pzNode : m_zNodes) {
        ISoftPoint* pzPoint = dynamic_cast<ISoftPoint*>(pzNode);
        if (pzPoint == nullptr)
            break;
        out[n++] = pzPoint;
    }
    return n;
}

// ------------------------------------------------------------ triangle maps

ITriangleMap* CMeshVirtualFace::getTriangleMap()
{
    return m_pzTriMap != nullptr ? m_pzTriMap : m_pzBaseFace->getLoadedTriangleMap();
}

// Storing the map the block already holds changes nothing: deleting it
// first would leave the block with a freed map.  The size map made over
// the block's own map goes with it.
void CMeshVirtualFace::setTriangleMap(ITriangleMap* map)
{
    if (map == m_pzTriMap)
        return;
    deleteSizeMap();
    delete m_pzTriMap;
    m_pzTriMap = map;
}

void CMeshVirtualFace::resetTriangleMap()
{
    if (m_pzTriMap != nullptr)
        deleteSizeMap();
    delete m_pzTriMap;
    m_pzTriMap = nullptr;
    CUtilMeshFace::resetFaceNodeSizes(this);
}

void CMeshVirtualFace::notifyTessellationChanged()
{
    m_iStateBits |= 0x200u;
    if (TriMapFacade* pzFacade = dynamic_cast<TriMapFacade*>(m_pzTriMap))
        pzFacade->RefreshFaceKindFlag();
}

// ------------------------------------------------------------ meshing aids

SurfaceSizeControl* CMeshVirtualFace::getSizeControl()
{
    return m_pzSizeControl;
}

// Made on first request from the block's triangle map and size control.
SizeMap* CMeshVirtualFace::getSizeMap()
{
    if (m_pzSizeMap == nullptr && m_pzTriMap != nullptr && m_pzSizeControl != nullptr)
        m_pzSizeMap = new SizeMap(m_pzTriMap, m_pzSizeControl);
    return m_pzSizeMap;
}

void CMeshVirtualFace::rebuildSizeMap()
{
    deleteSizeMap();
    getSizeMap();
}

void CMeshVirtualFace::deleteSizeMap()
{
    delete m_pzSizeMap;
    m_pzSizeMap = nullptr;
}

void CMeshVirtualFace::deleteSpaceStrategy()
{
    delete m_pzSpaceStrategy;
    m_pzSpaceStrategy = nullptr;
}

void CMeshVirtualFace::deleteMeshingAids()
{
    delete m_pzSizeControl;
    m_pzSizeControl = nullptr;
    deleteSizeMap();
    delete m_pzTriMap;
    m_pzTriMap = nullptr;
    deleteSpaceStrategy();
    delete m_pzMedialObject;
    m_pzMedialObject = nullptr;
}

void CMeshVirtualFace::setMedialObject(IMedialObject* medial)
{
    if (medial == m_pzMedialObject)
        return;
    IMedialObject* old = m_pzMedialObject;
    m_pzMedialObject = medial;
    delete old;
}

// The strategy is the base face's; a base face without one gets one from
// the strategy chooser.
ISpaceStrategy* CMeshVirtualFace::getSpaceStrategy()
{
    if (ISpaceStrategy* pzStrategy = m_pzBaseFace->getSpaceStrategy())
        return pzStrategy;
    FreeMeshStrategyChooser* pzChooser = qorMeshToolFactory::getInstance()->getSpaceStrategyChooser(0);
    ISpaceStrategy* pzStrategy = pzChooser != nullptr ? pzChooser->chooseStrategy(m_pzBaseFace) : nullptr;
    if (pzStrategy != nullptr)
        m_pzBaseFace->setSpaceStrategy(pzStrategy);
    return pzStrategy;
}

void CMeshVirtualFace::setSpaceStrategy(ISpaceStrategy* strategy)
{
    if (m_pzBaseFace->getSpaceStrategy() == nullptr)
        m_pzBaseFace->setSpaceStrategy(strategy);
}

// ------------------------------------------------------------ remeshing

// Only a block meshed once (state 1) with a loaded map, or one meshed by
// node loops, is a candidate.
bool CMeshVirtualFace::isRemeshCandidate(int /*value*/)
{
    if (isUnmeshable() || m_iMeshingMethod == 9)
        return false;
    if (m_iMeshState != 1)
        return false;
    if (m_pzBaseFace->getLoadedTriangleMap() == nullptr && m_iMeshingMethod != 5)
        return false;
    return true;
}

// ------------------------------------------------------------ base-face passes

int CMeshVirtualFace::projectBoundaryNodes(bool /*force*/)
{
    m_pzBaseFace->projectBoundaryNodes(true);
    return 0;
}

// The rows and lines belong to the base face; the maps handed over are
// given up with the call.
void CMeshVirtualFace::processWeldRowDefinition(I2DLinMeshGen* /*generator*/, MeshFaceIndexMap /*nodeMap*/,
                                                MeshFaceIndexMap /*repeatMap*/)
{
}

int CMeshVirtualFace::processSizeLines(I2DLinMeshGen* /*generator*/, MeshFaceIndexMap /*nodeMap*/,
                                       MeshFaceIndexMap /*secondMap*/)
{
    return 0;
}

void CMeshVirtualFace::processFlangeWeldRows(I2DLinMeshGen* /*generator*/, MeshFaceIndexMap /*nodeMap*/,
                                             MeshFaceIndexMap /*repeatMap*/)
{
}

int CMeshVirtualFace::ensureOuterLoops()
{
    for (IMeshLoopFamily* pzFamily : m_zLoopFamilies)
        if (pzFamily != nullptr && pzFamily->queryOuterLoop() == nullptr)
            setOuterLoopByArea(pzFamily);
    return 0;
}

// ------------------------------------------------------------ fixed records

int CMeshVirtualFace::queryHydraulicDiameter(double* diameter)
{
    if (diameter != nullptr)
        *diameter = -1.0;
    return 0;
}

int CMeshVirtualFace::queryAngleRange(double* range)
{
    if (range != nullptr) {
        range[0] = 0.0;
        range[1] = 1.0e30;
        range[2] = 0.0;
        range[3] = 360.0;
    }
    return 1;
}

int CMeshVirtualFace::checkPeriodicEdges(unsigned char* first, unsigned char* second)
{
    if (first != nullptr)
        *first = 0;
    if (second != nullptr)
        *second = 0;
    return 0;
}

int CMeshVirtualFace::queryFilletElementCount(int* mode)
{
    if (mode != nullptr)
        *mode = 0;
    return 0;
}

int CMeshVirtualFace::queryPeriodicAnswer(double* value)
{
    if (value != nullptr)
        *value = 0.0;
    return 0;
}

void CMeshVirtualFace::removeLatestSplitEdge(IMeshVertex* /*vertex*/, bool* removed)
{
    if (removed != nullptr)
        *removed = false;
}

// Face lines are the base face's: a block has none.
int CMeshVirtualFace::loadFaceLines()
{
    queryId();
    queryAppId();
    return 0;
}

int CMeshVirtualFace::queryNumFaceLines()
{
    queryId();
    queryAppId();
    return 0;
}

const CFacetLine* CMeshVirtualFace::findFaceLine(int /*id*/)
{
    queryId();
    queryAppId();
    return nullptr;
}

int CMeshVirtualFace::queryNumFaceLineRecords()
{
    queryId();
    queryAppId();
    return 0;
}

const CFacetLineLoop* CMeshVirtualFace::findFaceLineRecord(int /*id*/)
{
    queryId();
    queryAppId();
    return nullptr;
}

int CMeshVirtualFace::getFaceLineIds(std::vector<int>& out)
{
    out.clear();
    return 0;
}

int CMeshVirtualFace::getFaceLineRecordIds(std::vector<int>& out)
{
    out.clear();
    return 0;
}

std::vector<INode*>& CMeshVirtualFace::lookupNodes(std::vector<INode*>& out, const std::vector<int>& /*ids*/)
{
    out.clear();
    return out;
}

std::vector<INode*>& CMeshVirtualFace::lookupNodesOfRecord(std::vector<INode*>& out, const std::vector<int>& /*ids*/)
{
    out.clear();
    return out;
}

// ------------------------------------------------------------ seam faces

int CMeshVirtualFace::isSeamFace()
{
    std::vector<IMeshEdge*> seams;
    CUtilMeshFace::getSeamMasterEdges(this, seams);
    return static_cast<int>(seams.size());
}
