// Virtual face: the operations that a block answers with a fixed value or
// ignores, because what they describe belongs to the whole face or is never
// asked of a block.
#include "CMeshVirtualFace.h"

// The answer does not depend on prepareForMeshing(): that method has an empty body, so a block
// stays not ready however often it is called.
bool CMeshVirtualFace::isReadyForMeshing()
{
    return false;
}

bool CMeshVirtualFace::hasNonConvexBoundary()
{
    return false;
}

// The source argument is left unwritten, so a caller has to test the result before reading its
// variable; an int holding 7 before the call still holds 7 after it.
bool CMeshVirtualFace::queryDependencySource(int* /*source*/)
{
    return false;
}

bool CMeshVirtualFace::isFrozen()
{
    return false;
}

bool CMeshVirtualFace::isMatingSwapAllowed()
{
    return false;
}

// None of the four outputs is written, for any volumeId. Only the false result tells the caller
// that type, numLayers, firstLayer and value carry nothing.
bool CMeshVirtualFace::queryBoundaryLayer(int /*volumeId*/, int* /*type*/, int* /*numLayers*/, double* /*firstLayer*/, double* /*value*/)
{
    return false;
}

bool CMeshVirtualFace::queryBoundaryLayerFaceFlag()
{
    return false;
}

// Both setUnmeshable() and clearUnmeshable() are empty, so a meshing failure marked on a block
// cannot be read back here.
bool CMeshVirtualFace::isUnmeshable()
{
    return false;
}

bool CMeshVirtualFace::isRepairFace()
{
    return false;
}

bool CMeshVirtualFace::hasEdgeRecordsWithoutSeams()
{
    return false;
}

bool CMeshVirtualFace::hasWeldRows()
{
    return false;
}

bool CMeshVirtualFace::isAnnular()
{
    return false;
}

bool CMeshVirtualFace::hasDecompositionMark()
{
    return false;
}

bool CMeshVirtualFace::isCircular()
{
    return false;
}

bool CMeshVirtualFace::isDimple()
{
    return false;
}

unsigned char CMeshVirtualFace::queryDecompositionFlagA()
{
    return 0;
}

bool CMeshVirtualFace::isBlend()
{
    return false;
}

bool CMeshVirtualFace::hasAuxCount()
{
    return false;
}

bool CMeshVirtualFace::isHostShapeC()
{
    return false;
}

bool CMeshVirtualFace::isHostShapeB()
{
    return false;
}

bool CMeshVirtualFace::isHostShapeA()
{
    return false;
}

// Stays false even after setBlockDecomposed(1), because that setter drops its value.
bool CMeshVirtualFace::isBlockDecomposed()
{
    return false;
}

bool CMeshVirtualFace::queryHostShape(int* /*code*/)
{
    return false;
}

// With false the size is left as the caller had it, so a default put there beforehand survives the
// call.
bool CMeshVirtualFace::queryOverrideSize(double* /*size*/)
{
    return false;
}

bool CMeshVirtualFace::hasBoundingVolumes()
{
    return false;
}

bool CMeshVirtualFace::isFlange()
{
    return false;
}

// Answers 1 where most queries here answer 0 or false, so a branch taken on an unmet quad-only
// condition is not entered for a block.
int CMeshVirtualFace::isQuadOnlySatisfied()
{
    return 1;
}

// Fixed at true: suppressRemesh() stores nothing, so calling it first does not change this answer.
bool CMeshVirtualFace::isRemeshAllowed()
{
    return true;
}

// No object is created, so there is nothing for the caller to own or release, and the result must
// be tested before it is dereferenced.
ISoftPoint* CMeshVirtualFace::createSoftPoint(int /*id*/, const double* /*point*/)
{
    return nullptr;
}

int CMeshVirtualFace::remapNodesToParameterPlane()
{
    return 0;
}

int CMeshVirtualFace::splitQuadsToTrias(int /*option*/)
{
    return 0;
}

int CMeshVirtualFace::processCircularLoops()
{
    return 0;
}

int CMeshVirtualFace::deletePatchElements(bool /*flag*/)
{
    return 0;
}

int CMeshVirtualFace::queryUserValue()
{
    return 0;
}

int CMeshVirtualFace::queryNumLatestSplitEdges()
{
    return 0;
}

// Agrees with queryNumLatestSplitEdges(): a caller that sizes its array from that count has room
// for zero entries, and none is written. The other count and fill pairs below keep the same
// agreement, so a change to one half needs the same change in the other.
int CMeshVirtualFace::getLatestSplitEdges(IMeshVertex** /*out*/)
{
    return 0;
}

int CMeshVirtualFace::queryNumRidgeCurves()
{
    return 0;
}

int CMeshVirtualFace::getRidgeCurves(IMeshEdge** /*out*/)
{
    return 0;
}

int CMeshVirtualFace::queryNumVirtualFaces()
{
    return 0;
}

int CMeshVirtualFace::getVirtualFaces(IMeshFace** /*out*/)
{
    return 0;
}

int CMeshVirtualFace::getDependencyRecord(QOR_TzFaceDependency* /*record*/)
{
    return 0;
}

int CMeshVirtualFace::queryNumFrozenNodes()
{
    return 0;
}

int CMeshVirtualFace::getFrozenNodes(int* /*ids*/, double* /*xyz*/)
{
    return 0;
}

int CMeshVirtualFace::queryNumFrozenElements()
{
    return 0;
}

int CMeshVirtualFace::getFrozenElements(int* /*ids*/, int* /*nodeCounts*/, int* /*nodeIds*/, int* /*order*/)
{
    return 0;
}

// Gives 0 for every combination of flags and creates nothing; queryNumFrozenNodes() and
// queryNumFrozenElements() are still 0 afterwards.
int CMeshVirtualFace::loadFrozenData(bool /*createElements*/, bool /*createNodes*/, bool /*unused*/)
{
    return 0;
}

int CMeshVirtualFace::queryNumInteriorSizePoints()
{
    return 0;
}

int CMeshVirtualFace::getInteriorSizePoints(double* /*xyz*/, double* /*values*/)
{
    return 0;
}

int CMeshVirtualFace::queryNumRidgeCurveDefs()
{
    return 0;
}

bool CMeshVirtualFace::isFillet()
{
    return false;
}

int CMeshVirtualFace::queryNumMapCornerPoints()
{
    return 0;
}

int CMeshVirtualFace::getMapCornerPoints(double* /*xyz*/)
{
    return 0;
}

int CMeshVirtualFace::queryNumBoundaryNodes()
{
    return 0;
}

// The candidates are not read, so the 0 is no sign that any of them was examined or matched.
int CMeshVirtualFace::selectBoundaryCopy(int /*end*/, IMeshEdge* /*edge*/, const int* /*candidates*/)
{
    return 0;
}

int CMeshVirtualFace::selectSeamSide(int /*end*/, IMeshEdge* /*edge*/, int /*count*/, const int* /*candidates*/)
{
    return 0;
}

int CMeshVirtualFace::imprintLoopProximity(int /*mode*/)
{
    return 0;
}

int CMeshVirtualFace::queryNumEdgeRecords()
{
    return 0;
}

int CMeshVirtualFace::getEdgeRecords(MeshFaceEdgeRecord* /*out*/)
{
    return 0;
}

int CMeshVirtualFace::querySmoothingControlA()
{
    return 0;
}

int CMeshVirtualFace::querySmoothingControlB()
{
    return 0;
}

int CMeshVirtualFace::querySmoothingControlC()
{
    return 0;
}

int CMeshVirtualFace::querySmoothingControlD()
{
    return 0;
}

int CMeshVirtualFace::queryLoopElementCount()
{
    return 0;
}

int CMeshVirtualFace::queryLoopElementCountAgain()
{
    return 0;
}

int CMeshVirtualFace::queryFilletSizeOption()
{
    return 0;
}

int CMeshVirtualFace::getBeadData(double* /*twelve*/, double* /*first*/, double* /*second*/)
{
    return 0;
}

int CMeshVirtualFace::getCylindricalData(double* /*value*/, double* /*first*/, double* /*second*/)
{
    return 0;
}

int CMeshVirtualFace::getAnnularData(double* /*xyz*/, void** /*first*/, void** /*second*/)
{
    return 0;
}

int CMeshVirtualFace::getCircularData(double* /*xyz*/, void** /*first*/, void** /*second*/)
{
    return 0;
}

int CMeshVirtualFace::getBoundingVolumes(std::vector<TYX::CaeQor::qorBoundingVolumeData>& /*out*/)
{
    return 0;
}

int CMeshVirtualFace::getFirstFlangeRow(MeshFaceEdgeRecord* /*out*/)
{
    return 0;
}

int CMeshVirtualFace::queryTagValue()
{
    return 0;
}

// Leaves point, value and index unwritten for both values of second, and an earlier setLoopBegin()
// makes no difference.
int CMeshVirtualFace::queryLoopBegin(double* /*point*/, double* /*value*/, int* /*index*/, bool /*second*/)
{
    return 0;
}

// The pair is not stored, so findEdgeById() with the same id gives nullptr straight afterwards.
void CMeshVirtualFace::addEdgeById(int /*id*/, IMeshEdge* /*edge*/)
{
}

IMeshEdge* CMeshVirtualFace::findEdgeById(int /*id*/)
{
    return nullptr;
}

void CMeshVirtualFace::setEdgeValue(IMeshEdge* /*edge*/, int /*value*/)
{
}

// A 0 here does not show that 0 was set: after setEdgeValue(edge, 5) the result is still 0.
int CMeshVirtualFace::queryEdgeValue(IMeshEdge* /*edge*/)
{
    return 0;
}

// Nothing is recorded under the key. After this call queryNumShaperEntries() is still 0, and the
// getters that take the same key return 0 with their outputs unwritten.
int CMeshVirtualFace::addShaperEntry(int /*key*/, const MeshFacePair& /*value*/, const double* /*point*/, const MeshFacePair* /*frame*/)
{
    return 0;
}

int CMeshVirtualFace::queryNumShaperEntries()
{
    return 0;
}

int CMeshVirtualFace::getShaperEntries(int* /*keys*/, MeshFacePair* /*pairs*/, double* /*triples*/, double* /*sizes*/)
{
    return 0;
}

int CMeshVirtualFace::getShaperEntryPoints(int /*key*/, MeshFacePair* /*first*/, double* /*second*/)
{
    return 0;
}

int CMeshVirtualFace::setShaperEntryVectors(int /*key*/, const MeshFacePair* /*vectors*/)
{
    return 0;
}

int CMeshVirtualFace::getShaperEntryVectors(int /*key*/, MeshFacePair* /*out*/)
{
    return 0;
}

int CMeshVirtualFace::getShaperEntryFrame(int /*key*/, MeshFacePair* /*out*/)
{
    return 0;
}

int CMeshVirtualFace::queryShaperKind()
{
    return 0;
}

// Reports 1 without loading anything, unlike loadFrozenData(), which reports 0.
int CMeshVirtualFace::load()
{
    return 1;
}

bool CMeshVirtualFace::setOuterLoopFrom2DTesselation()
{
    return true;
}

// Returns 1, not the 0 of most getters here, and leaves the buffer unwritten, so its contents are
// whatever the caller put there.
int CMeshVirtualFace::queryReferencePoint(double* /*out*/)
{
    return 1;
}

// Zero is not a usable length, so a caller that divides by the target size has to check for it
// first.
double CMeshVirtualFace::queryTargetSize()
{
    return 0.0;
}

double CMeshVirtualFace::queryFilletValue()
{
    return 0.0;
}

double CMeshVirtualFace::queryLoopElementSize()
{
    return 0.0;
}

// The value is negative, unlike the 0.0 of the other double queries, and
// setWorstJacobianRatio(0.7) does not replace it. A caller keeping a running minimum must filter
// it out, since the minimum of 0.7 and -1.0 is -1.0.
double CMeshVirtualFace::queryWorstJacobianRatio()
{
    return -1.0;
}

void CMeshVirtualFace::prepareForMeshing()
{
}

void CMeshVirtualFace::setLoadedTriangleMap(ITriangleMap* /*map*/)
{
}

// The pointer is neither kept nor deleted, so the block takes no ownership and the object's
// lifetime stays with the caller.
void CMeshVirtualFace::setAuxObject(MeshFaceAttachment* /*object*/)
{
}

void CMeshVirtualFace::setUserValue(int /*value*/)
{
}

void CMeshVirtualFace::addLatestSplitEdge(IMeshVertex* /*vertex*/)
{
}

void CMeshVirtualFace::addLatestSplitEdges(int /*n*/, IMeshVertex* const* /*vertices*/)
{
}

void CMeshVirtualFace::clearLatestSplitEdges()
{
}

void CMeshVirtualFace::setRidgeCurveDefinition(int /*n*/, const int* /*counts*/, const int* /*ids*/, const double* /*xyz*/, const double* /*pair*/)
{
}

void CMeshVirtualFace::addRidgeCurves(int /*n*/, IMeshEdge* const* /*curves*/)
{
}

void CMeshVirtualFace::deleteRidgeCurves()
{
}

// There is nothing to delete, because addVirtualFaces() keeps none of the faces it is given.
void CMeshVirtualFace::deleteVirtualFaces()
{
}

void CMeshVirtualFace::addVirtualFaces(int /*n*/, IMeshFace* const* /*faces*/)
{
}

void CMeshVirtualFace::removeRidgeCurve(IMeshEdge* /*curve*/)
{
}

void CMeshVirtualFace::pruneVirtualEdges()
{
}

void CMeshVirtualFace::clearRidgeCurves()
{
}

void CMeshVirtualFace::releaseVirtualFaceClans()
{
}

void CMeshVirtualFace::removeVirtualFace(IMeshFace* /*face*/)
{
}

void CMeshVirtualFace::reservedOperationA()
{
}

// Has no return value to show that out was left unwritten; the caller learns that from
// queryNumRidgeCurveDefs() being 0.
void CMeshVirtualFace::getRidgeCurvePointCounts(int* /*out*/)
{
}

void CMeshVirtualFace::getRidgeCurveDefinition(int* /*ids*/, double* /*xyz*/, double* /*pair*/)
{
}

void CMeshVirtualFace::setIntervalHintV(int /*value*/)
{
}

void CMeshVirtualFace::setFaceSetting(int /*value*/)
{
}

void CMeshVirtualFace::setWorstJacobianRatio(double /*value*/)
{
}

void CMeshVirtualFace::setFillet(int /*value*/)
{
}

void CMeshVirtualFace::setUnmeshable()
{
}

void CMeshVirtualFace::clearUnmeshable()
{
}

void CMeshVirtualFace::setCompleteMapSidesState(int /*state*/)
{
}

void CMeshVirtualFace::setMapSideState(int /*state*/)
{
}

// The record is not copied, so queryNumEdgeRecords() stays 0 however many are passed in.
void CMeshVirtualFace::storeEdgeRecord(const MeshFaceEdgeRecord& /*record*/)
{
}

void CMeshVirtualFace::reservedOperationB()
{
}

void CMeshVirtualFace::findOrphanNodes()
{
}

void CMeshVirtualFace::setAnnular()
{
}

void CMeshVirtualFace::setDecompositionMark()
{
}

void CMeshVirtualFace::clearAnnularData()
{
}

void CMeshVirtualFace::setCircular()
{
}

void CMeshVirtualFace::clearCircularData()
{
}

void CMeshVirtualFace::setDimple()
{
}

void CMeshVirtualFace::clearDimple()
{
}

void CMeshVirtualFace::setDecompositionFlagA(unsigned char /*flag*/)
{
}

void CMeshVirtualFace::setBlendState(int /*state*/)
{
}

void CMeshVirtualFace::setAuxCount(int /*count*/)
{
}

void CMeshVirtualFace::setBlockDecomposed(int /*value*/)
{
}

void CMeshVirtualFace::setBeadData(int /*value*/, const double* /*twelve*/, const double* /*first*/, const double* /*second*/)
{
}

void CMeshVirtualFace::setCylindricalData(double /*value*/, const double* /*first*/, const double* /*second*/)
{
}

// Neither the coordinates nor the two pointer arrays are read or retained, so the caller may free
// them after the call; getAnnularData() still returns 0.
void CMeshVirtualFace::setAnnularRecord(int /*count*/, const double* /*xyz*/, void* const* /*first*/, void* const* /*second*/)
{
}

void CMeshVirtualFace::setCircularRecord(int /*count*/, const double* /*xyz*/, void* const* /*first*/, void* const* /*second*/)
{
}

void CMeshVirtualFace::setRidgeCurveStatus(int /*status*/)
{
}

void CMeshVirtualFace::setAddedEdgeMap(const MeshFaceAddedEdgeMap& /*map*/)
{
}

void CMeshVirtualFace::setFlange()
{
}

void CMeshVirtualFace::addFlangeRow(const MeshFaceEdgeRecord& /*row*/)
{
}

void CMeshVirtualFace::setTagValue(int /*value*/)
{
}

void CMeshVirtualFace::setLoopBegin(double /*value*/, const double* /*point*/, int /*index*/, bool /*second*/)
{
}

void CMeshVirtualFace::setReferencePoint(const double* /*point*/)
{
}

void CMeshVirtualFace::setPatchObject(MeshFaceAttachment* /*object*/)
{
}

void CMeshVirtualFace::clearEdgesById()
{
}

void CMeshVirtualFace::clearEdgeValues()
{
}

void CMeshVirtualFace::setShaperKind(int /*kind*/)
{
}

// Has no effect on a block, so code that must keep one from being remeshed cannot rely on this
// call.
void CMeshVirtualFace::suppressRemesh()
{
}

void CMeshVirtualFace::allowRemesh()
{
}

// Returns a reference, so the map must outlive the call; a temporary would leave the caller with a
// dangling reference. One function-local static, built on the first call, serves every block, and
// const keeps a caller from adding entries that all the others would see. Maps passed to
// setAddedEdgeMap() do not appear in it.
const MeshFaceAddedEdgeMap& CMeshVirtualFace::getAddedEdgeMap()
{
    static const MeshFaceAddedEdgeMap kNone;
    return kNone;
}
