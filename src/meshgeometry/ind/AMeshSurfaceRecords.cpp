// Face meshing object: classification flags and the records left for
// decomposition, shapers and seeding.
#include "AMeshSurface.h"

int AMeshSurface::queryNumFaceLines()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::getFaceLineIds(std::vector<int>& /*out*/)
{
    QOR_NOT_YET_BUILT();
}

const MeshFaceLine* AMeshSurface::findFaceLine(int /*id*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryNumFaceLineRecords()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::getFaceLineRecordIds(std::vector<int>& /*out*/)
{
    QOR_NOT_YET_BUILT();
}

const MeshFaceIdList* AMeshSurface::findFaceLineRecord(int /*id*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setBoxCorners(int /*n*/, const double* /*first*/, const double* /*second*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::getBoxCorners(double* /*first*/, double* /*second*/)
{
    QOR_NOT_YET_BUILT();
}

bool AMeshSurface::hasEdgeRecordsWithoutSeams()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryNumEdgeRecords()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::getEdgeRecords(MeshFaceEdgeRecord* /*out*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setWeldRowState(int /*state*/)
{
    QOR_NOT_YET_BUILT();
}

bool AMeshSurface::hasWeldRowState()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setAnnular()
{
    QOR_NOT_YET_BUILT();
}

bool AMeshSurface::isAnnular()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setDecompositionMark()
{
    QOR_NOT_YET_BUILT();
}

bool AMeshSurface::hasDecompositionMark()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::clearAnnularData()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setCircular()
{
    QOR_NOT_YET_BUILT();
}

bool AMeshSurface::isCircular()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::clearCircularData()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setDimple()
{
    QOR_NOT_YET_BUILT();
}

bool AMeshSurface::isDimple()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::clearDimple()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setDecompositionFlagA(unsigned char /*flag*/)
{
    QOR_NOT_YET_BUILT();
}

unsigned char AMeshSurface::queryDecompositionFlagA()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setBlendState(int /*state*/)
{
    QOR_NOT_YET_BUILT();
}

bool AMeshSurface::isBlend()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setAuxCount(int /*count*/)
{
    QOR_NOT_YET_BUILT();
}

bool AMeshSurface::hasAuxCount()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setDecompositionFlagB()
{
    QOR_NOT_YET_BUILT();
}

unsigned char AMeshSurface::queryDecompositionFlagB()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setBlockDecomposed(int /*value*/)
{
    QOR_NOT_YET_BUILT();
}

bool AMeshSurface::isBlockDecomposed()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setBead()
{
    QOR_NOT_YET_BUILT();
}

bool AMeshSurface::isBead()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::clearBeadData()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setCylindricalAnalytic()
{
    QOR_NOT_YET_BUILT();
}

bool AMeshSurface::isCylindricalAnalytic()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::clearCylindricalData()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setBeadData(int /*value*/, const double* /*twelve*/, const double* /*first*/, const double* /*second*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::getBeadData(double* /*twelve*/, double* /*first*/, double* /*second*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setCylindricalData(double /*value*/, const double* /*first*/, const double* /*second*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::getCylindricalData(double* /*value*/, double* /*first*/, double* /*second*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::getAnnularData(double* /*xyz*/, void** /*first*/, void** /*second*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::getCircularData(double* /*xyz*/, void** /*first*/, void** /*second*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::getBoundingVolumes(std::vector<TYX::CaeQor::qorBoundingVolumeData>& /*out*/)
{
    QOR_NOT_YET_BUILT();
}

bool AMeshSurface::hasBoundingVolumes()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setFlange()
{
    QOR_NOT_YET_BUILT();
}

bool AMeshSurface::isFlange()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::addFlangeRow(const MeshFaceEdgeRecord& /*row*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::getFirstFlangeRow(MeshFaceEdgeRecord* /*out*/)
{
    QOR_NOT_YET_BUILT();
}

bool AMeshSurface::queryMeshDirection(double* /*direction2D*/, double* /*direction*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setLoopBegin(double /*value*/, const double* /*point*/, int /*index*/, bool /*second*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryLoopBegin(double* /*point*/, double* /*value*/, int* /*index*/, bool /*second*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setReferencePoint(const double* /*point*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryReferencePoint(double* /*out*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setBoxWithHole()
{
    QOR_NOT_YET_BUILT();
}

bool AMeshSurface::isBoxWithHole()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::clearBoxWithHole()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setCircleShaped()
{
    QOR_NOT_YET_BUILT();
}

bool AMeshSurface::isCircleShaped()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setBoxAroundTouchPoint()
{
    QOR_NOT_YET_BUILT();
}

bool AMeshSurface::isBoxAroundTouchPoint()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setShaperValues(const int* /*values*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::getShaperValues(int* /*out*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryNumShaperEntries()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::getShaperEntryPoints(int /*key*/, MeshFacePair* /*first*/, double* /*second*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::setShaperEntryVectors(int /*key*/, const MeshFacePair* /*vectors*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::getShaperEntryVectors(int /*key*/, MeshFacePair* /*out*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::getShaperEntryFrame(int /*key*/, MeshFacePair* /*out*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setNodeMark(INode* /*node*/, int /*value*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryNodeMark(INode* /*node*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setShaperKind(int /*kind*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryShaperKind()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setClassValue(int /*value*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryClassValue(int* /*second*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setClassValueB(int /*value*/)
{
    QOR_NOT_YET_BUILT();
}
