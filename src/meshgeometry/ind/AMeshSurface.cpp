// Face meshing object: construction, destruction, identity and the fixed
// answers of operations that only other face classes give a meaning.
#include "AMeshSurface.h"

#include "GroundTruthVectors.h"
#include "IFace.h"
#include "IMedialObject.h"
#include "IMeshLoopFamily.h"
#include "INode.h"
#include "ISpaceStrategy.h"
#include "ITriangleMap.h"
#include "SizeMap.h"
#include "SurfaceSizeControl.h"
#include "qorRetiredVirtualEdges.h"

AMeshSurface::AMeshSurface(int id, TYX::CaeQor::IMeshFaceSupport* faceSupport,
                           TYX::CaeQor::IPatchSupport* patchSupport, IFace* geomFace)
    : AMeshGeometry(id, 2), m_pzFaceSupport(faceSupport), m_pzPatchSupport(patchSupport), m_pzGeomFace(geomFace)
{
    m_zLoopFamilies.reserve(2);
    m_zVirtualFaces.reserve(2);
    m_zVirtualEdges.reserve(2);
    m_zRidgeCurves.reserve(2);
    m_zSplitEdges.reserve(2);
    m_zLatestSplitEdges.reserve(2);
    m_pzSizeControl = new SurfaceSizeControl(this);
}

AMeshSurface::~AMeshSurface()
{
    delete[] m_adHardPointXyz;
    delete[] m_aiHardPointIds;
    delete[] m_aiHardPointAux;
    delete[] m_aiRidgeCurvePointCounts;
    delete[] m_aiRidgeCurvePointIds;
    delete[] m_adRidgeCurvePoints;

    for (IMeshLoopFamily* pzFamily : m_zLoopFamilies)
        delete pzFamily;
    m_zLoopFamilies.clear();
    m_zAddedEdges.clear();
    delete m_pzPatchObject;
    delete m_pzMedialObject;
    m_pzMedialObject = nullptr;
    delete m_pzGroundTruth;
    m_pzGroundTruth = nullptr;

    delete m_pzSizeControl;
    delete m_pzSizeMap;
    // The current map is usually the loaded one: delete it once.
    if (m_pzTriMap != m_pzLoadedTriMap)
        delete m_pzTriMap;
    delete m_pzLoadedTriMap;
    delete m_pzSpaceStrategy;
    delete m_pzAuxObject;

    for (IMeshFace* pzFace : m_zVirtualFaces)
        delete pzFace;
    qorReleaseRetiredVirtualFaces(this);
    for (IMeshEdge* pzEdge : m_zVirtualEdges)
        delete pzEdge;
    qorReleaseRetiredVirtualEdges(this);
    for (IMeshEdge* pzCurve : m_zRidgeCurves)
        delete pzCurve;
    m_zSplitEdges.clear();
    m_zLatestSplitEdges.clear();

    delete m_pBeadData;
    delete m_pCylindricalData;
    releaseLoopRecord(m_pAnnularData);
    releaseLoopRecord(m_pCircularData);
    // The edge-record and flange-row arrays are the face's too.
    delete[] m_pEdgeRecords;
    delete[] m_pFlangeRows;
}

// Identity: the workspace id, the host tag and the user-visible id of the
// geometry face.
int AMeshSurface::queryId() const
{
    return ATopology::queryId();
}

int AMeshSurface::queryAppId() const
{
    return m_pzGeomFace != nullptr ? m_pzGeomFace->queryAppId() : -1;
}

int AMeshSurface::queryUserId()
{
    return m_pzGeomFace != nullptr ? m_pzGeomFace->queryUserId() : 0;
}

int AMeshSurface::queryNumCornerNodes()
{
    return getCornerNodes(nullptr);
}

IFace* AMeshSurface::queryGeomFace()
{
    return m_pzGeomFace;
}

// Corner lists, reserved operations, base face and shaper booleans belong
// to the virtual and repair faces; a plain face answers nothing here.
int AMeshSurface::getCornersA(IMeshVertex** /*out*/)
{
    return 0;
}

void AMeshSurface::setCornersA(int /*n*/, IMeshVertex* const* /*corners*/)
{
}

int AMeshSurface::getCornersB(IMeshVertex** /*out*/)
{
    return 0;
}

void AMeshSurface::setCornersB(int /*n*/, IMeshVertex* const* /*corners*/)
{
}

int AMeshSurface::getCornersC(IMeshVertex** /*out*/)
{
    return 0;
}

void AMeshSurface::setCornersC(int /*n*/, IMeshVertex* const* /*corners*/)
{
}

void AMeshSurface::reservedOperationA()
{
}

double AMeshSurface::querySizeFactor()
{
    return 1.0;
}

IMeshFace* AMeshSurface::queryBaseFace()
{
    return this;
}

bool AMeshSurface::isRepairFace()
{
    return false;
}

bool AMeshSurface::isVirtual()
{
    return false;
}

void AMeshSurface::reservedOperationB()
{
}

int AMeshSurface::queryLoopElementCountAgain()
{
    return queryLoopElementCount();
}

void AMeshSurface::releaseFrozenState()
{
}

bool AMeshSurface::usesBaseFaceSize()
{
    return false;
}

void AMeshSurface::setBoxWithHoleBoolean(bool /*value*/)
{
}

bool AMeshSurface::isBoxWithHoleBoolean()
{
    return false;
}

void AMeshSurface::setShaperFlag(bool /*value*/)
{
}

bool AMeshSurface::hasShaperFlag()
{
    return false;
}

void AMeshSurface::setCircleShapedB(bool /*value*/)
{
}

bool AMeshSurface::isCircleShapedB()
{
    return false;
}

void AMeshSurface::setBoxAroundTouchPointBoolean(bool /*value*/)
{
}

bool AMeshSurface::isBoxAroundTouchPointBoolean()
{
    return false;
}

IFace* AMeshSurface::queryGeomFaceAgain()
{
    return queryGeomFace();
}

void AMeshSurface::setGroundTruthVectors(GroundTruthVectors* record)
{
    if (record == m_pzGroundTruth)
        return;
    delete m_pzGroundTruth;
    m_pzGroundTruth = record;
}
