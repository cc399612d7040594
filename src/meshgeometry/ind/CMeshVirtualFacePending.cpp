// Virtual face: operations not built yet.
#include "CMeshVirtualFace.h"
#include "qor_error.h"

CMeshVirtualFace::CMeshVirtualFace(int id, IMeshFace* /*baseFace*/, int /*flag*/) : AMeshGeometry(id, 2)
{
    QOR_NOT_YET_BUILT();
}

CMeshVirtualFace::~CMeshVirtualFace() = default;

int CMeshVirtualFace::answerZero()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::addElement(IElement* /*element*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setElementSizeValue(const double* /*size*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::removeNode(INode* /*node*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::removeElement(IElement* /*element*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::deleteNode(INode* /*node*/)
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::isReadyForMeshing()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::load()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::prepareForMeshing()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryId() const
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryAppId() const
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryUserId()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::checkPeriodicEdges(unsigned char* /*first*/, unsigned char* /*second*/)
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::isSmartSizeTriggered()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::updateSmartSizeTrigger()
{
    QOR_NOT_YET_BUILT();
}

INode* CMeshVirtualFace::createNodeWithId(int /*id*/, const double* /*point*/)
{
    QOR_NOT_YET_BUILT();
}

INode* CMeshVirtualFace::createNode(double /*x*/, double /*y*/, double /*z*/)
{
    QOR_NOT_YET_BUILT();
}

INode* CMeshVirtualFace::createNodeAtPoint(const double* /*point*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::deleteMeshingAids()
{
    QOR_NOT_YET_BUILT();
}

INode* CMeshVirtualFace::createHardlineNode(int /*id*/, const double* /*point*/)
{
    QOR_NOT_YET_BUILT();
}

IHardPoint* CMeshVirtualFace::createHardPoint(int /*hardPointId*/, const double* /*point*/)
{
    QOR_NOT_YET_BUILT();
}

ISoftPoint* CMeshVirtualFace::createSoftPoint(int /*id*/, const double* /*point*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::countSoftPointsOfKind(int /*kind*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::countSoftPoints()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::getSoftPointsOfKind(int /*kind*/, ISoftPoint** /*out*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::getSoftPoints(ISoftPoint** /*out*/)
{
    QOR_NOT_YET_BUILT();
}

IElement* CMeshVirtualFace::addTria(INode* const* /*nodes*/, bool /*registerEdges*/)
{
    QOR_NOT_YET_BUILT();
}

IElement* CMeshVirtualFace::addQuad(INode* const* /*nodes*/, bool /*registerEdges*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::deleteMesh(bool /*deleteBoundary*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::deleteUnusedNodes()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::deleteElement(IElement* /*element*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::remapNodesToParameterPlane()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::projectEdgeNodesOnCurves()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::resetTriangleMap()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::deleteSpaceStrategy()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::deleteSizeMap()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::notifyTessellationChanged()
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::isTessellationChanged()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryNumNodes() const
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryNumCornerNodes()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::getNodes(INode** /*out*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::getCornerNodeVector(std::vector<INode*>& /*out*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::getCornerNodes(INode** /*out*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::estimateNumLoopNodes()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryNumLoopNodes()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::getLoopNodes(INode** /*out*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::getBoundaryNodes(INode** /*out*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::getHardPointNodes(HardPointList& /*out*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::getHardPoints(IHardPoint** /*out*/)
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::hasHardPoints(int /*mode*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryNumElements()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::getElementVector(std::vector<IElement*>& /*out*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::getElements(IElement** /*out*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryNumLoopFamilies()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryNumLoops()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::getLoops(IMeshLoop** /*out*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::getLoopFamilies(IMeshLoopFamily** /*out*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::addLoopFamily(IMeshLoopFamily* /*family*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryNumEdges()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::getEdges(IMeshEdge** /*out*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::getEdgeVector(std::vector<IMeshEdge*>& /*out*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::addEdge(IMeshEdge* /*edge*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryNumVolumes()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::getVolumes(IMeshVolume** /*out*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::addVolume(IMeshVolume* /*volume*/)
{
    QOR_NOT_YET_BUILT();
}

ITriangleMap* CMeshVirtualFace::getTriangleMap()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setTriangleMap(ITriangleMap* /*map*/)
{
    QOR_NOT_YET_BUILT();
}

ITriangleMap* CMeshVirtualFace::getLoadedTriangleMap()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setLoadedTriangleMap(ITriangleMap* /*map*/)
{
    QOR_NOT_YET_BUILT();
}

MeshFaceAttachment* CMeshVirtualFace::getAuxObject()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setAuxObject(MeshFaceAttachment* /*object*/)
{
    QOR_NOT_YET_BUILT();
}

SurfaceSizeControl* CMeshVirtualFace::getSizeControl()
{
    QOR_NOT_YET_BUILT();
}

SizeMap* CMeshVirtualFace::getSizeMap()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::rebuildSizeMap()
{
    QOR_NOT_YET_BUILT();
}

IFace* CMeshVirtualFace::queryGeomFace()
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::hasEdge(IMeshEdge* /*edge*/)
{
    QOR_NOT_YET_BUILT();
}

ISpaceStrategy* CMeshVirtualFace::getSpaceStrategy()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setSpaceStrategy(ISpaceStrategy* /*strategy*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setMeshState(int /*code*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryMeshState()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::clearFrozenState()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::resetFrozenState()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::ensureOuterLoops()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::splitQuadsToTrias(int /*option*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::querySamplingMark()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setSamplingMark(int /*mark*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryEdgeSense(IMeshEdge* /*edge*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::processCircularLoops()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryHydraulicDiameter(double* /*diameter*/)
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::hasNonConvexBoundary()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::deletePatchElements(bool /*flag*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::addNode(INode* /*node*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setUserValue(int /*value*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryUserValue()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryNumSplitEdges()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::addSplitEdge(IMeshEdge* /*edge*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::addSplitEdges(int /*n*/, IMeshEdge* const* /*edges*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::clearSplitEdges()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::getSplitEdges(IMeshEdge** /*out*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryNumLatestSplitEdges()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::addLatestSplitEdge(IMeshEdge* /*edge*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::addLatestSplitEdges(int /*n*/, IMeshEdge* const* /*edges*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::clearLatestSplitEdges()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::getLatestSplitEdges(IMeshEdge** /*out*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::removeLatestSplitEdge(IMeshEdge* /*edge*/, bool* /*removed*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryNumVirtualEdges()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::getVirtualEdges(IMeshEdge** /*out*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::addVirtualEdges(int /*n*/, IMeshEdge* const* /*edges*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::deleteVirtualEdges()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryNumRidgeCurves()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::getRidgeCurves(IMeshEdge** /*out*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setRidgeCurveDefinition(int /*n*/, const int* /*counts*/, const int* /*ids*/, const double* /*xyz*/, const double* /*pair*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::addRidgeCurves(int /*n*/, IMeshEdge* const* /*curves*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::deleteRidgeCurves()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::deleteVirtualFaces()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryNumVirtualFaces()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::getVirtualFaces(IMeshFace** /*out*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::addVirtualFaces(int /*n*/, IMeshFace* const* /*faces*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::removeRidgeCurve(IMeshEdge* /*curve*/)
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::queryDependencySource(int* /*source*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::getDependencyRecord(QOR_TzFaceDependency* /*record*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::getCornersA(IMeshVertex** /*out*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setCornersA(int /*n*/, IMeshVertex* const* /*corners*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::getCornersB(IMeshVertex** /*out*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setCornersB(int /*n*/, IMeshVertex* const* /*corners*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::getCornersC(IMeshVertex** /*out*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setCornersC(int /*n*/, IMeshVertex* const* /*corners*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::clearVirtualEdges()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::pruneVirtualEdges()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::clearRidgeCurves()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::releaseVirtualFaceClans()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::removeVirtualFace(IMeshFace* /*face*/)
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::isFrozen()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::markVisited(int /*mark*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::suspendFrozenState()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::resumeFrozenState()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::treatAsFrozenB()
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::isTreatedAsFrozenB()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::releaseTreatAsFrozenB()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::holdUnfrozen()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::releaseHoldUnfrozen()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::treatAsFrozen()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::releaseTreatAsFrozen()
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::isFrozenStateOverridden()
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::isMatingSwapAllowed()
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::isMeshed()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryNumFrozenNodes()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::getFrozenNodes(int* /*ids*/, double* /*xyz*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryNumFrozenElements()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::getFrozenElements(int* /*ids*/, int* /*nodeCounts*/, int* /*nodeIds*/, int* /*order*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::loadFrozenData(bool /*createElements*/, bool /*createNodes*/, bool /*unused*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryMeshType()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setMeshType(int /*type*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryFaceSetting()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::queryIntervalHints(int* /*u*/, int* /*v*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryElementSize(double* /*size*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::setSizeScale(double /*scale*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setElementType(int /*type*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setElementSize(double /*size*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setElementOrder(int /*order*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setStateBits(unsigned int /*bits*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::clearStateBits(unsigned int /*bits*/)
{
    QOR_NOT_YET_BUILT();
}

unsigned int CMeshVirtualFace::queryStateBits()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::clearStatusBits(unsigned int /*bits*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setMeshFaceStatus(unsigned int /*bits*/)
{
    QOR_NOT_YET_BUILT();
}

unsigned int CMeshVirtualFace::queryMeshFaceStatus()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::reservedOperationA()
{
    QOR_NOT_YET_BUILT();
}

double CMeshVirtualFace::querySizeFactor()
{
    QOR_NOT_YET_BUILT();
}

double CMeshVirtualFace::querySizeScale()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryElementType()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryElementOrder()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryFrozenReuse()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::queryMidNodeControls(int* /*firstSwitch*/, double* /*firstValue*/, int* /*secondSwitch*/, double* /*secondValue*/, int* /*thirdSwitch*/, double* /*thirdValue*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryNumInteriorSizePoints()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::getInteriorSizePoints(double* /*xyz*/, double* /*values*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryNumInteriorHardPoints()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::loadFaceLines()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryNumFaceLines()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::getFaceLineIds(std::vector<int>& /*out*/)
{
    QOR_NOT_YET_BUILT();
}

const CFacetLine* CMeshVirtualFace::findFaceLine(int /*id*/)
{
    QOR_NOT_YET_BUILT();
}

std::vector<INode*>& CMeshVirtualFace::lookupNodes(std::vector<INode*>& /*out*/, const std::vector<int>& /*ids*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryNumFaceLineRecords()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::getFaceLineRecordIds(std::vector<int>& /*out*/)
{
    QOR_NOT_YET_BUILT();
}

const CFacetLineLoop* CMeshVirtualFace::findFaceLineRecord(int /*id*/)
{
    QOR_NOT_YET_BUILT();
}

std::vector<INode*>& CMeshVirtualFace::lookupNodesOfRecord(std::vector<INode*>& /*out*/, const std::vector<int>& /*ids*/)
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::queryBoundaryLayer(int /*volumeId*/, int* /*type*/, int* /*numLayers*/, double* /*firstLayer*/, double* /*value*/)
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::queryBoundaryLayerFaceFlag()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryNumRidgeCurveDefs()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::getRidgeCurvePointCounts(int* /*out*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::getRidgeCurveDefinition(int* /*ids*/, double* /*xyz*/, double* /*pair*/)
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::areEdgesChanged()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::needsReflatten()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::needsReprojection()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::needsRefresh()
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::isFaceSettingChanged()
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::areIntervalHintsChanged()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setIntervalHintU(int /*value*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setIntervalHintV(int /*value*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setFaceSetting(int /*value*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setFrozenReuse(int /*value*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setMidNodeControls(int /*firstSwitch*/, double /*firstValue*/, int /*secondSwitch*/, double /*secondValue*/, int /*thirdSwitch*/, double /*thirdValue*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setConditionNumber(double /*value*/)
{
    QOR_NOT_YET_BUILT();
}

double CMeshVirtualFace::queryConditionNumber()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setMinStretch(double /*value*/)
{
    QOR_NOT_YET_BUILT();
}

double CMeshVirtualFace::queryMinStretch()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setMaxStretch(double /*value*/)
{
    QOR_NOT_YET_BUILT();
}

double CMeshVirtualFace::queryMaxStretch()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setNumFailingMinSize(int /*count*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryNumFailingMinSize()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setNumFailingMaxSize(int /*count*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryNumFailingMaxSize()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setMaxAspectRatio(double /*value*/)
{
    QOR_NOT_YET_BUILT();
}

double CMeshVirtualFace::queryMaxAspectRatio()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setWorstDistortion(double /*value*/)
{
    QOR_NOT_YET_BUILT();
}

double CMeshVirtualFace::queryWorstDistortion()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setWorstWarp(double /*value*/)
{
    QOR_NOT_YET_BUILT();
}

double CMeshVirtualFace::queryWorstWarp()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setWorstSkew(double /*value*/)
{
    QOR_NOT_YET_BUILT();
}

double CMeshVirtualFace::queryWorstSkew()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setWorstJacobianRatio(double /*value*/)
{
    QOR_NOT_YET_BUILT();
}

double CMeshVirtualFace::queryWorstJacobianRatio()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setWorstQuadMaxAngle(double /*value*/)
{
    QOR_NOT_YET_BUILT();
}

double CMeshVirtualFace::queryWorstQuadMaxAngle()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setJacobianRatios(double /*mean*/, double /*second*/)
{
    QOR_NOT_YET_BUILT();
}

double CMeshVirtualFace::queryMeanJacobianRatio(double* /*second*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setFlatteningResult(int /*method*/, double /*score*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryFlatteningResult(double* /*score*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setMesherUsed(int /*code*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryMesherUsed()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::enforceLoopMinimumIntervals()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setFacetQuality(int /*code*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryFacetQuality()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::set2DMesherType(int /*type*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::query2DMesherType()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::projectBoundaryNodes(bool /*force*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setFrozenElementType(int /*type*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryFrozenElementType()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryFrozenOrder()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::splitRepeatedLoopVertices()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setMeshingMethod(int /*method*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryMeshingMethod()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setOuterLoopByPerimeter()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setOuterLoopByArea()
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::setOuterLoopFrom2DTesselation()
{
    QOR_NOT_YET_BUILT();
}

double CMeshVirtualFace::queryDistortionStatistic(bool /*recompute*/)
{
    QOR_NOT_YET_BUILT();
}

double CMeshVirtualFace::queryWarpStatistic(bool /*recompute*/)
{
    QOR_NOT_YET_BUILT();
}

double CMeshVirtualFace::querySkewStatistic(bool /*recompute*/)
{
    QOR_NOT_YET_BUILT();
}

double CMeshVirtualFace::queryQuadMaxAngleStatistic(bool /*recompute*/)
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::hasMapSides()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::getMapSides(ISuperMeshEdge** /*out*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::chooseDrivingSides(IMeshEdge* /*edge*/)
{
    QOR_NOT_YET_BUILT();
}

ISuperMeshEdge* CMeshVirtualFace::getOppositeMapSide(ISuperMeshEdge* /*side*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::resetMapSides()
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::isFillet()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setFillet(int /*value*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryFilletElementCount(int* /*mode*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::hasCompleteMapSides()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setBoxCorners(int /*n*/, const double* /*first*/, const double* /*second*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::getBoxCorners(double* /*first*/, double* /*second*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setWallFace()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setWallFaceB()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryWallState()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryNumMapCornerPoints()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::getCornerIds(int* /*out*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::getMapCornerPoints(double* /*xyz*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setCorners(IMeshVertex* const* /*corners*/, int /*n*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::getCorners(IMeshVertex** /*out*/)
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::isThreeSidedMapFace()
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::areSideIntervalsMatched()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setMesherHandoff(int /*value*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryMesherHandoff()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryPeriodicAnswer(double* /*value*/)
{
    QOR_NOT_YET_BUILT();
}

double CMeshVirtualFace::queryTargetSize()
{
    QOR_NOT_YET_BUILT();
}

double CMeshVirtualFace::queryMinElementSize()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::addClonedVertex()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryNumClonedVertices()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryNumBoundaryNodes()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::isQuadOnlySatisfied()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::selectBoundaryCopy(int /*end*/, IMeshEdge* /*edge*/, const int* /*candidates*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::selectSeamSide(int /*end*/, IMeshEdge* /*edge*/, int /*count*/, const int* /*candidates*/)
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::isPointInside2D(double /*u*/, double /*v*/, double /*tolerance*/)
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::isRemeshCandidate(int /*value*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setAuxId(int /*id*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryAuxId()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setSweepSource()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setSweepTarget()
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::isSweepSource()
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::isSweepTarget()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::refreshMapSides()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::imprintLoopProximity(int /*mode*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setUnmeshable()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::clearUnmeshable()
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::isUnmeshable()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::removeStrayNodesUsingHashTable()
{
    QOR_NOT_YET_BUILT();
}

double CMeshVirtualFace::queryArea()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setArea(double /*area*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setCompleteMapSidesState(int /*state*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setMapSideState(int /*state*/)
{
    QOR_NOT_YET_BUILT();
}

IMeshFace* CMeshVirtualFace::queryBaseFace()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryNumPatchElements()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::getPatchElements(int* /*ids*/)
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::isRepairFace()
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::isVirtual()
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::hasEdgeRecordsWithoutSeams()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::storeEdgeRecord(const MeshFaceEdgeRecord& /*record*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::reservedOperationB()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryNumEdgeRecords()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::getEdgeRecords(MeshFaceEdgeRecord* /*out*/)
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::hasWeldRows()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::processWeldRowDefinition(I2DLinMeshGen* /*generator*/, MeshFaceIndexMap /*nodeMap*/, MeshFaceIndexMap /*repeatMap*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setWeldRowState(int /*state*/)
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::hasWeldRowState()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::findOrphanNodes()
{
    QOR_NOT_YET_BUILT();
}

double CMeshVirtualFace::queryFilletValue()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::querySmoothingControlA()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::querySmoothingControlB()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::querySmoothingControlC()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::querySmoothingControlD()
{
    QOR_NOT_YET_BUILT();
}

double CMeshVirtualFace::queryLoopElementSize()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryLoopElementCount()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryLoopElementCountAgain()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryAngleRange(double* /*range*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setAnnular()
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::isAnnular()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setDecompositionMark()
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::hasDecompositionMark()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::clearAnnularData()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setCircular()
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::isCircular()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::clearCircularData()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setDimple()
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::isDimple()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::clearDimple()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setDecompositionFlagA(unsigned char /*flag*/)
{
    QOR_NOT_YET_BUILT();
}

unsigned char CMeshVirtualFace::queryDecompositionFlagA()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setBlendState(int /*state*/)
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::isBlend()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setAuxCount(int /*count*/)
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::hasAuxCount()
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::isHostShapeC()
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::isHostShapeB()
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::isHostShapeA()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setDecompositionFlagB()
{
    QOR_NOT_YET_BUILT();
}

unsigned char CMeshVirtualFace::queryDecompositionFlagB()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setBlockDecomposed(int /*value*/)
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::isBlockDecomposed()
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::queryHostShape(int* /*code*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryFilletSizeOption()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::releaseFrozenState()
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::usesBaseFaceSize()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setBead()
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::isBead()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::clearBeadData()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setCylindricalAnalytic()
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::isCylindricalAnalytic()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::clearCylindricalData()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setBeadData(int /*value*/, const double* /*twelve*/, const double* /*first*/, const double* /*second*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::getBeadData(double* /*twelve*/, double* /*first*/, double* /*second*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setCylindricalData(double /*value*/, const double* /*first*/, const double* /*second*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::getCylindricalData(double* /*value*/, double* /*first*/, double* /*second*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setAnnularRecord(int /*count*/, const double* /*xyz*/, void* const* /*first*/, void* const* /*second*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::getAnnularData(double* /*xyz*/, void** /*first*/, void** /*second*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setCircularRecord(int /*count*/, const double* /*xyz*/, void* const* /*first*/, void* const* /*second*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::getCircularData(double* /*xyz*/, void** /*first*/, void** /*second*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::processSizeLines(I2DLinMeshGen* /*generator*/, MeshFaceIndexMap /*nodeMap*/, MeshFaceIndexMap /*secondMap*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryRidgeCurveStatus()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setRidgeCurveStatus(int /*status*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setAddedEdgeMap(const MeshFaceAddedEdgeMap& /*map*/)
{
    QOR_NOT_YET_BUILT();
}

const MeshFaceAddedEdgeMap& CMeshVirtualFace::getAddedEdgeMap()
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::queryOverrideSize(double* /*size*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::getBoundingVolumes(std::vector<TYX::CaeQor::qorBoundingVolumeData>& /*out*/)
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::hasBoundingVolumes()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setFlange()
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::isFlange()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::addFlangeRow(const MeshFaceEdgeRecord& /*row*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::getFirstFlangeRow(MeshFaceEdgeRecord* /*out*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::processFlangeWeldRows(I2DLinMeshGen* /*generator*/, MeshFaceIndexMap /*nodeMap*/, MeshFaceIndexMap /*repeatMap*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setTagValue(int /*value*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryTagValue()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::computeMeshDirection()
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::queryMeshDirection(double* /*direction2D*/, double* /*direction*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setLoopBegin(double /*value*/, const double* /*point*/, int /*index*/, bool /*second*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryLoopBegin(double* /*point*/, double* /*value*/, int* /*index*/, bool /*second*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setReferencePoint(const double* /*point*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryReferencePoint(double* /*out*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setBoxWithHole()
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::isBoxWithHole()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::clearBoxWithHole()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setBoxWithHoleBoolean(bool /*value*/)
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::isBoxWithHoleBoolean()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setShaperFlag(bool /*value*/)
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::hasShaperFlag()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setCircleShaped()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setCircleShapedB(bool /*value*/)
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::isCircleShaped()
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::isCircleShapedB()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setBoxAroundTouchPoint()
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::isBoxAroundTouchPoint()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setBoxAroundTouchPointBoolean(bool /*value*/)
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::isBoxAroundTouchPointBoolean()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setShaperValues(const int* /*values*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::getShaperValues(int* /*out*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::addEdgeById(int /*id*/, IMeshEdge* /*edge*/)
{
    QOR_NOT_YET_BUILT();
}

IMeshEdge* CMeshVirtualFace::findEdgeById(int /*id*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setEdgeValue(IMeshEdge* /*edge*/, int /*value*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryEdgeValue(IMeshEdge* /*edge*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setPatchObject(MeshFaceAttachment* /*object*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::clearEdgesById()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::clearEdgeValues()
{
    QOR_NOT_YET_BUILT();
}

MeshFaceAttachment* CMeshVirtualFace::getPatchObject()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::addShaperEntry(int /*key*/, const MeshFacePair& /*value*/, const double* /*point*/, const MeshFacePair* /*frame*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryNumShaperEntries()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::getShaperEntries(int* /*keys*/, MeshFacePair* /*pairs*/, double* /*triples*/, double* /*sizes*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::getShaperEntryPoints(int /*key*/, MeshFacePair* /*first*/, double* /*second*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::setShaperEntryVectors(int /*key*/, const MeshFacePair* /*vectors*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::getShaperEntryVectors(int /*key*/, MeshFacePair* /*out*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::getShaperEntryFrame(int /*key*/, MeshFacePair* /*out*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setNodeMark(INode* /*node*/, int /*value*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryNodeMark(INode* /*node*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setShaperKind(int /*kind*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryShaperKind()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setClassValue(int /*value*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryClassValue(int* /*second*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setClassValueB(int /*value*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::suppressRemesh()
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::allowRemesh()
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::isRemeshAllowed()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryNextFacetLoopId()
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::addFaceLineRecord(const CFacetLineLoop& /*loop*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::getMedialWidths(double* /*widths*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setFeatureSizes(const double* /*widths*/)
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::hasLoopWithCodedEdge()
{
    QOR_NOT_YET_BUILT();
}
