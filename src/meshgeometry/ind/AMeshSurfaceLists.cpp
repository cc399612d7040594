// Face meshing object: node, element, loop, edge and owned-entity lists,
// meshing aids and map sides.
#include "AMeshSurface.h"

INode* AMeshSurface::createNodeWithId(int /*id*/, const double* /*point*/)
{
    QOR_NOT_YET_BUILT();
}

INode* AMeshSurface::createNode(double /*x*/, double /*y*/, double /*z*/)
{
    QOR_NOT_YET_BUILT();
}

INode* AMeshSurface::createNodeAtPoint(const double* /*point*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::deleteMeshingAids()
{
    QOR_NOT_YET_BUILT();
}

INode* AMeshSurface::createHardlineNode(int /*id*/, const double* /*point*/)
{
    QOR_NOT_YET_BUILT();
}

IHardPoint* AMeshSurface::createHardPoint(int /*hardPointId*/, const double* /*point*/)
{
    QOR_NOT_YET_BUILT();
}

ISoftPoint* AMeshSurface::createSoftPoint(int /*id*/, const double* /*point*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::countSoftPointsOfKind(int /*kind*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::countSoftPoints()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::getSoftPointsOfKind(int /*kind*/, ISoftPoint** /*out*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::getSoftPoints(ISoftPoint** /*out*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::deleteElement(IElement* /*element*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::resetTriangleMap()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::deleteSpaceStrategy()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::deleteSizeMap()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::notifyTessellationChanged()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryNumNodes() const
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::getNodes(INode** /*out*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::getCornerNodeVector(std::vector<INode*>& /*out*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::getCornerNodes(INode** /*out*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::estimateNumLoopNodes()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryNumLoopNodes()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::getLoopNodes(INode** /*out*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::getHardPoints(IHardPoint** /*out*/)
{
    QOR_NOT_YET_BUILT();
}

bool AMeshSurface::hasHardPoints(int /*mode*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryNumElements()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::getElementVector(std::vector<IElement*>& /*out*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::getElements(IElement** /*out*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryNumLoopFamilies()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryNumLoops()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::getLoops(IMeshLoop** /*out*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::getLoopFamilies(IMeshLoopFamily** /*out*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::addLoopFamily(IMeshLoopFamily* /*family*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryNumEdges()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::getEdges(IMeshEdge** /*out*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::getEdgeVector(std::vector<IMeshEdge*>& /*out*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::addEdge(IMeshEdge* /*edge*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryNumVolumes()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::getVolumes(IMeshVolume** /*out*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::addVolume(IMeshVolume* /*volume*/)
{
    QOR_NOT_YET_BUILT();
}

ITriangleMap* AMeshSurface::getTriangleMap()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setTriangleMap(ITriangleMap* /*map*/)
{
    QOR_NOT_YET_BUILT();
}

ITriangleMap* AMeshSurface::getLoadedTriangleMap()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setLoadedTriangleMap(ITriangleMap* /*map*/)
{
    QOR_NOT_YET_BUILT();
}

MeshFaceAttachment* AMeshSurface::getAuxObject()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setAuxObject(MeshFaceAttachment* /*object*/)
{
    QOR_NOT_YET_BUILT();
}

SurfaceSizeControl* AMeshSurface::getSizeControl()
{
    QOR_NOT_YET_BUILT();
}

SizeMap* AMeshSurface::getSizeMap()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::rebuildSizeMap()
{
    QOR_NOT_YET_BUILT();
}

bool AMeshSurface::hasEdge(IMeshEdge* /*edge*/)
{
    QOR_NOT_YET_BUILT();
}

ISpaceStrategy* AMeshSurface::getSpaceStrategy()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setSpaceStrategy(ISpaceStrategy* /*strategy*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::ensureOuterLoops()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryEdgeSense(IMeshEdge* /*edge*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::addNode(INode* /*node*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryNumSplitEdges()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::addSplitEdge(IMeshEdge* /*edge*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::addSplitEdges(int /*n*/, IMeshEdge* const* /*edges*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::clearSplitEdges()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::getSplitEdges(IMeshEdge** /*out*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryNumLatestSplitEdges()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::addLatestSplitEdge(IMeshEdge* /*edge*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::addLatestSplitEdges(int /*n*/, IMeshEdge* const* /*edges*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::clearLatestSplitEdges()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::getLatestSplitEdges(IMeshEdge** /*out*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::removeLatestSplitEdge(IMeshEdge* /*edge*/, bool* /*removed*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryNumVirtualEdges()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::getVirtualEdges(IMeshEdge** /*out*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::addVirtualEdges(int /*n*/, IMeshEdge* const* /*edges*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::deleteVirtualEdges()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryNumRidgeCurves()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::getRidgeCurves(IMeshEdge** /*out*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::addRidgeCurves(int /*n*/, IMeshEdge* const* /*curves*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::deleteRidgeCurves()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::deleteVirtualFaces()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryNumVirtualFaces()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::getVirtualFaces(IMeshFace** /*out*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::addVirtualFaces(int /*n*/, IMeshFace* const* /*faces*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::removeVirtualEdge(IMeshEdge* /*edge*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::removeRidgeCurve(IMeshEdge* /*curve*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::clearVirtualEdges()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::clearRidgeCurves()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::removeVirtualFace(IMeshFace* /*face*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::enforceLoopMinimumIntervals()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::splitRepeatedLoopVertices()
{
    QOR_NOT_YET_BUILT();
}

bool AMeshSurface::hasMapSides()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::getMapSides(ISuperMeshEdge** /*out*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::chooseDrivingSides(IMeshEdge* /*edge*/)
{
    QOR_NOT_YET_BUILT();
}

ISuperMeshEdge* AMeshSurface::getOppositeMapSide(ISuperMeshEdge* /*side*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::resetMapSides()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::getCornerIds(int* /*out*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setCorners(IMeshVertex* const* /*corners*/, int /*n*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::getCorners(IMeshVertex** /*out*/)
{
    QOR_NOT_YET_BUILT();
}

bool AMeshSurface::isThreeSidedMapFace()
{
    QOR_NOT_YET_BUILT();
}

bool AMeshSurface::areSideIntervalsMatched()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::refreshMapSides()
{
    QOR_NOT_YET_BUILT();
}

bool AMeshSurface::hasMappedHoles()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::addEdgeById(int /*id*/, IMeshEdge* /*edge*/)
{
    QOR_NOT_YET_BUILT();
}

IMeshEdge* AMeshSurface::findEdgeById(int /*id*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setEdgeValue(IMeshEdge* /*edge*/, int /*value*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryEdgeValue(IMeshEdge* /*edge*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setPatchObject(MeshFaceAttachment* /*object*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::clearEdgesById()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::clearEdgeValues()
{
    QOR_NOT_YET_BUILT();
}

MeshFaceAttachment* AMeshSurface::getPatchObject()
{
    QOR_NOT_YET_BUILT();
}

IElement* AMeshSurface::createElementOnFace(int /*id*/, INode* const* /*nodes*/, bool /*update*/)
{
    QOR_NOT_YET_BUILT();
}

IElement* AMeshSurface::getElement(int /*index*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryEdgeEndIndex(int /*end*/, IMeshEdge* /*edge*/, int* /*out*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::matchVerticesToEdges(int /*n*/, int /*m*/, IMeshVertex* const* /*vertices*/, IMeshEdge* const* /*edges*/, int* /*out*/)
{
    QOR_NOT_YET_BUILT();
}

bool AMeshSurface::areLoopsClosed()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::checkMasterEdgesAfterFlattening(TYX::PolyContainer::IAbsPolyContainer* /*container*/, int /*a*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::addElement(IElement* /*element*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::getWeldElements(IElement** /*out*/)
{
    QOR_NOT_YET_BUILT();
}

bool AMeshSurface::hasInterruptedFlaggedRun(ISuperMeshEdge* /*chain*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::getMappedHoleElements(IElement** /*out*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::removeNode(INode* /*node*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::removeElement(IElement* /*element*/)
{
    QOR_NOT_YET_BUILT();
}
