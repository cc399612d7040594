// A mesh edge: the meshing object of one host edge (or a variant of one).
// queryId is the workspace id, queryAppId the host id of its geometry
// edge.  The operations are listed in the order of the interface; those
// an edge kind does not answer fail with code 3.
#ifndef IMESHEDGE_H
#define IMESHEDGE_H

#include <vector>

#include "SM_alloc.h"
#include "qor/qor_records.h"
#include "qor_error.h"

class CurveSizeControl;
class IEdge;
class IElement;
class IHardPoint;
class IMeshFace;
class IMeshVertex;
class INode;
class ISoftPoint;
class ISuperMeshEdge;

namespace TYX::CaeQor {
struct qorBoundingVolumeData;
struct qorFreeMatchDefinition;
}  // namespace TYX::CaeQor

using HardPointList = std::vector<IHardPoint*, TYX::Memory::SMAlloc<IHardPoint*>>;

// The host's mesh control of an edge, its density record: kinds 3 and 6
// give an interval count in value1, 5 an element size.  Asked with kind -1
// and the values 0, 0, 0, 1.
struct qorMeshControlRecord : QOR_TzEdgeDensityData {
    qorMeshControlRecord() : QOR_TzEdgeDensityData{-1, 0.0, 0.0, 0.0, 1.0} {}
};

class IMeshEdge {
public:
    // Identity.
    virtual ~IMeshEdge() = default;
    virtual int queryId() const = 0;
    virtual int queryAppId() const = 0;
    virtual int queryDisplayId() { QOR_NOT_YET_BUILT(); }

    // Vertices and faces.  A sense of -1 walks the edge from its end.
    virtual void queryVertices(IMeshVertex** /*pair*/) { QOR_NOT_YET_BUILT(); }
    virtual IMeshVertex* queryFirstVertex(int /*sense*/) { QOR_NOT_YET_BUILT(); }
    virtual IMeshVertex* queryStartVertex() { QOR_NOT_YET_BUILT(); }
    virtual IMeshVertex* queryLastVertex(int /*sense*/) { QOR_NOT_YET_BUILT(); }
    virtual IMeshVertex* queryEndVertex() { QOR_NOT_YET_BUILT(); }
    virtual IEdge* queryGeomEdge() { QOR_NOT_YET_BUILT(); }
    virtual void addFace(IMeshFace* /*face*/) { QOR_NOT_YET_BUILT(); }
    virtual void removeFace(IMeshFace* /*face*/) { QOR_NOT_YET_BUILT(); }
    virtual void bindVertex(IMeshVertex* /*vertex*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryNumFaces() { QOR_NOT_YET_BUILT(); }
    virtual void queryFaces(std::vector<IMeshFace*>& /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual int getFaces(IMeshFace** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual bool isEndVertex(const IMeshVertex* /*vertex*/) { QOR_NOT_YET_BUILT(); }

    // Creation and deletion of nodes and elements on the edge.
    virtual INode* createNodeOnEdgeWithId(int /*id*/, const double* /*xyz*/) { QOR_NOT_YET_BUILT(); }
    virtual INode* createNodeOnEdge(const double* /*xyz*/) { QOR_NOT_YET_BUILT(); }
    virtual INode* createHardPointOnEdge(int /*id*/, const double* /*xyz*/) { QOR_NOT_YET_BUILT(); }
    virtual ISoftPoint* createSoftPointOnEdge(int /*id*/, int /*type*/, double /*t*/, const double* /*xyz*/,
                                              const double* /*size*/, double /*scale*/)
    {
        QOR_NOT_YET_BUILT();
    }
    virtual ISoftPoint* findSoftPoint(int /*id*/) { QOR_NOT_YET_BUILT(); }
    virtual ISoftPoint* attachSoftPoint(int /*id*/) { QOR_NOT_YET_BUILT(); }
    virtual void deleteSoftPoints() { QOR_NOT_YET_BUILT(); }
    virtual void deleteSoftPointsOfType(int /*type*/) { QOR_NOT_YET_BUILT(); }
    virtual IElement* createBeamElement(INode* const* /*pair*/) { QOR_NOT_YET_BUILT(); }
    virtual int deleteElements(bool /*withNodes*/) { QOR_NOT_YET_BUILT(); }
    virtual int deleteNodes(bool /*resetFlag*/) { QOR_NOT_YET_BUILT(); }

    // Nodes and elements.
    virtual int queryNumOwnNodes() { QOR_NOT_YET_BUILT(); }
    virtual int getOwnNodes(INode** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual int copyOwnNodes(INode** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual void queryOwnNodes(std::vector<INode*>& /*out*/) { QOR_NOT_YET_BUILT(); }
    // An upper bound of the node chain's length.
    virtual int queryNumChainNodes() { QOR_NOT_YET_BUILT(); }
    virtual int getNodeChainOfPartners(bool /*partners*/, INode** /*out*/) { QOR_NOT_YET_BUILT(); }
    // The nodes from the start vertex's to the end vertex's; its length.
    virtual int getNodeChain(INode** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual void queryNodeChain(std::vector<INode*>& /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryNumNodes() { QOR_NOT_YET_BUILT(); }
    virtual int getNodes(INode** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryNumElements() { QOR_NOT_YET_BUILT(); }
    virtual int getElements(IElement** /*out*/) { QOR_NOT_YET_BUILT(); }

    // Hard and soft points.
    virtual int getHostHardPoints(int* /*ids*/, double* /*xyz*/) { QOR_NOT_YET_BUILT(); }
    // Own hard points in list order, padded with nulls to the host's count.
    virtual void queryHardPoints(HardPointList& /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual int getHardPointNodes(IHardPoint** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual int getSoftPoints(ISoftPoint** /*out*/) { QOR_NOT_YET_BUILT(); }

    // Size control and tessellation.
    virtual CurveSizeControl* querySizeControl() { QOR_NOT_YET_BUILT(); }
    virtual int querySizeControlOption() { QOR_NOT_YET_BUILT(); }
    virtual int queryNumTessPoints() { QOR_NOT_YET_BUILT(); }
    virtual int getTessPoints(int* /*ids*/, double* /*xyz*/) { QOR_NOT_YET_BUILT(); }
    virtual int getTessParameters(double* /*t*/) { QOR_NOT_YET_BUILT(); }
    virtual int getTessPointsAtTolerance(double* /*xyz*/) { QOR_NOT_YET_BUILT(); }
    virtual int getSurfCurvatureAtTessPoints(double* /*values*/) { QOR_NOT_YET_BUILT(); }
    virtual int refineSampling(int* /*count*/, double** /*t*/, double** /*sizes*/) { QOR_NOT_YET_BUILT(); }

    // Grading points.
    virtual int queryNumGradingPoints() { QOR_NOT_YET_BUILT(); }
    virtual int getGradingPositions(double* /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual int getGradingSizes(double* /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual int setNumGradingPoints(int* /*count*/) { QOR_NOT_YET_BUILT(); }
    virtual int setGradingPositions(int* /*count*/, const double* /*values*/) { QOR_NOT_YET_BUILT(); }
    virtual int setGradingSizes(int* /*count*/, const double* /*values*/) { QOR_NOT_YET_BUILT(); }

    // Master, slave and super edges.
    virtual bool isNodeCopySlave() { QOR_NOT_YET_BUILT(); }
    virtual bool isNodeSharingSlave() { QOR_NOT_YET_BUILT(); }
    virtual int queryNumSuperEdges() { QOR_NOT_YET_BUILT(); }
    virtual int getSuperEdges(ISuperMeshEdge** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual void addSuperEdge(ISuperMeshEdge* /*superEdge*/) { QOR_NOT_YET_BUILT(); }
    virtual bool hasSlaveEdge() { QOR_NOT_YET_BUILT(); }
    virtual bool hasMasterEdge() { QOR_NOT_YET_BUILT(); }
    virtual IMeshEdge* queryMasterEdge() { QOR_NOT_YET_BUILT(); }
    virtual IMeshEdge* querySlaveEdge() { QOR_NOT_YET_BUILT(); }
    virtual int setMasterEdge(IMeshEdge* /*master*/) { QOR_NOT_YET_BUILT(); }
    virtual int setSlaveEdge(IMeshEdge* /*slave*/) { QOR_NOT_YET_BUILT(); }

    // Tessellation ids, short edges and matches.
    virtual int getTessPointIds(int* /*ids*/) { QOR_NOT_YET_BUILT(); }
    virtual int processTinyTopoFeature() { QOR_NOT_YET_BUILT(); }
    virtual void setShortEdgeStatus(int /*status*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryShortEdgeStatus() const { QOR_NOT_YET_BUILT(); }
    virtual bool queryPairedEdge(IMeshEdge** /*out*/, bool* /*flag*/) { QOR_NOT_YET_BUILT(); }
    virtual bool queryMatchEdge(IMeshEdge** /*out*/, bool* /*flag*/, int* /*extra*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryGeomEdgeA() { QOR_NOT_YET_BUILT(); }
    virtual bool queryGeomEdgeB() { QOR_NOT_YET_BUILT(); }
    virtual int computeEndSizes(double* /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual double queryMaxSegmentRatio() { QOR_NOT_YET_BUILT(); }
    virtual void sortNodes() { QOR_NOT_YET_BUILT(); }
    virtual bool isOnCylindricalFace() { QOR_NOT_YET_BUILT(); }
    virtual void setSlaveKind(int /*kind*/) { QOR_NOT_YET_BUILT(); }
    virtual double queryCurvatureRadius(double /*t*/) { QOR_NOT_YET_BUILT(); }
    virtual void clearSuperEdges() { QOR_NOT_YET_BUILT(); }
    virtual int queryNumSubEdges() { QOR_NOT_YET_BUILT(); }
    virtual int getSubEdges(IMeshEdge** /*out*/) { QOR_NOT_YET_BUILT(); }

    // Interval marks, host point sets, marks and requests.
    virtual int queryIntervalMark() { QOR_NOT_YET_BUILT(); }
    virtual void setIntervalMark(int /*mark*/) { QOR_NOT_YET_BUILT(); }
    virtual void resetIntervalState() { QOR_NOT_YET_BUILT(); }
    virtual int queryNumHostEdgePoints() { QOR_NOT_YET_BUILT(); }
    virtual int getHostEdgePoints(double* /*first*/, double* /*second*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryFallbackSize(double* /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryUniformSpacing() { QOR_NOT_YET_BUILT(); }
    virtual int isOnFilletFace() { QOR_NOT_YET_BUILT(); }
    virtual void setUniformSpacing(int /*value*/) { QOR_NOT_YET_BUILT(); }
    virtual bool hasNoFaces() { QOR_NOT_YET_BUILT(); }
    virtual int queryMeanFaceSize(double* /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual int getHardPointsOnEdge(int* /*n*/, double** /*xyz*/, double** /*t*/, int** /*ids*/) { QOR_NOT_YET_BUILT(); }
    virtual int getSoftPointsOnEdge(int* /*n*/, double** /*xyz*/, double** /*t*/, int** /*ids*/) { QOR_NOT_YET_BUILT(); }
    virtual int getEdgePoints(int* /*n*/, double** /*xyz*/, double** /*t*/, int** /*ids*/, int** /*kinds*/)
    {
        QOR_NOT_YET_BUILT();
    }
    virtual int getHostEdgePointSet(int* /*n*/, double** /*first*/, void* /*unused*/, double** /*second*/)
    {
        QOR_NOT_YET_BUILT();
    }
    virtual int computeGradedIntervals() { QOR_NOT_YET_BUILT(); }
    virtual void setEdgeMark() { QOR_NOT_YET_BUILT(); }
    virtual bool hasEdgeMark() { QOR_NOT_YET_BUILT(); }
    virtual int isCollapsible() { QOR_NOT_YET_BUILT(); }
    virtual bool isCurvatureDominated() { QOR_NOT_YET_BUILT(); }
    virtual void setCurvatureDominated() { QOR_NOT_YET_BUILT(); }
    virtual void refreshFaceSizes() { QOR_NOT_YET_BUILT(); }
    virtual int queryRequestedNodeCount() { QOR_NOT_YET_BUILT(); }
    virtual void requestNodeCount(int* /*count*/) { QOR_NOT_YET_BUILT(); }
    virtual void setRequestedNodeCount(int /*count*/) { QOR_NOT_YET_BUILT(); }
    virtual void setParentEdge(IMeshEdge* /*parent*/) { QOR_NOT_YET_BUILT(); }
    virtual IMeshEdge* queryParentEdge() { QOR_NOT_YET_BUILT(); }
    virtual void setSubEdgeValue(int /*value*/) { QOR_NOT_YET_BUILT(); }
    virtual int querySubEdgeValue() { QOR_NOT_YET_BUILT(); }
    virtual double queryLength() { QOR_NOT_YET_BUILT(); }

    // Element order and size.
    virtual int queryElementOrder() { QOR_NOT_YET_BUILT(); }
    virtual int queryFrozenElementOrder() { QOR_NOT_YET_BUILT(); }
    virtual double queryHostElementSize() { QOR_NOT_YET_BUILT(); }
    virtual void offerElementSize(double /*size*/) { QOR_NOT_YET_BUILT(); }
    virtual void setElementSize(double /*size*/) { QOR_NOT_YET_BUILT(); }
    // The edge's element size (0 or less when it has none).
    virtual double queryElementSize() { QOR_NOT_YET_BUILT(); }
    virtual bool queryMeshControl(qorMeshControlRecord* /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryNumMatchDefinitions() { QOR_NOT_YET_BUILT(); }
    virtual int queryMatchDefinitions(std::vector<TYX::CaeQor::qorFreeMatchDefinition>& /*out*/) { QOR_NOT_YET_BUILT(); }

    // Frozen data.
    virtual bool isFrozen() { QOR_NOT_YET_BUILT(); }
    virtual bool hasFixedIntervals() { QOR_NOT_YET_BUILT(); }
    virtual bool hasLockedSegment(int /*count*/, INode* const* /*nodes*/) { QOR_NOT_YET_BUILT(); }
    virtual void setFrozen() { QOR_NOT_YET_BUILT(); }
    virtual void resetFrozenStatus() { QOR_NOT_YET_BUILT(); }
    virtual bool isFrozenDataLoaded() { QOR_NOT_YET_BUILT(); }
    virtual void setFrozenDataLoaded(bool /*loaded*/) { QOR_NOT_YET_BUILT(); }
    virtual bool isFrozenThroughMating() { QOR_NOT_YET_BUILT(); }
    virtual int loadFrozenDataSection(int /*count*/, const int* /*nodeIds*/, const double* /*xyz*/) { QOR_NOT_YET_BUILT(); }
    virtual int loadFrozenData() { QOR_NOT_YET_BUILT(); }

    // Intervals and points.
    virtual void setFixedIntervals(int* /*count*/) { QOR_NOT_YET_BUILT(); }
    virtual int computeIntervals(int* /*count*/) { QOR_NOT_YET_BUILT(); }
    // Fixed count, else working count, else a computed one.
    virtual int queryIntervals() { QOR_NOT_YET_BUILT(); }
    virtual void raiseIntervals(int* /*count*/) { QOR_NOT_YET_BUILT(); }
    virtual void resetIntervals(bool /*force*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryNumHostHardPoints() { QOR_NOT_YET_BUILT(); }
    virtual int queryNumSoftPoints() { QOR_NOT_YET_BUILT(); }
    virtual int projectPointOnEdge(const double* /*p*/, double* /*closest*/, double* /*t*/, double* /*dist*/,
                                   bool /*withVertices*/)
    {
        QOR_NOT_YET_BUILT();
    }
    virtual bool isClosed() { QOR_NOT_YET_BUILT(); }
    virtual void setAuxCount(int /*count*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryAuxCount() { QOR_NOT_YET_BUILT(); }
    virtual void queryParameterRange(double* /*range*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryNumLockedNodePairs() { QOR_NOT_YET_BUILT(); }
    virtual int getLockedNodePairs(int* /*pairs*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryNumFrozenKeyNodes() { QOR_NOT_YET_BUILT(); }
    virtual int getFrozenKeyNodes(INode** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual int setSubEdgeIntervals(int /*count*/, const int* /*values*/) { QOR_NOT_YET_BUILT(); }
    // The interval count of each sub-edge (of the edge itself when it has
    // none) when count equals queryNumSubEdges.
    virtual int getSubEdgeIntervals(int /*count*/, int* /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual double queryGeomEdgeF() { QOR_NOT_YET_BUILT(); }

    // Auxiliary links and host attributes.
    virtual void setRepairPartner(IMeshEdge* /*edge*/) { QOR_NOT_YET_BUILT(); }
    virtual IMeshEdge* queryRepairPartner() { QOR_NOT_YET_BUILT(); }
    // True only for repair edges.
    virtual bool isRepairEdge() const { return false; }
    virtual void setAuxObject(IMeshEdge* /*edge*/) { QOR_NOT_YET_BUILT(); }
    virtual IMeshEdge* queryAuxObject() { QOR_NOT_YET_BUILT(); }
    virtual bool isSweepDirectionEdge() { QOR_NOT_YET_BUILT(); }
    virtual bool hasHostElementSize() { QOR_NOT_YET_BUILT(); }
    virtual void setHostSizeState(int /*state*/) { QOR_NOT_YET_BUILT(); }
    virtual bool isLibrarySized() { QOR_NOT_YET_BUILT(); }
    virtual int queryNumFaceRecords() { QOR_NOT_YET_BUILT(); }
    virtual int getFaceRecordFaces(int* /*ids*/) { QOR_NOT_YET_BUILT(); }
    virtual int getFaceRecordFlags(unsigned char* /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual int getFaceRecordInts(int* /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual int getFaceRecordValues(double* /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual double queryHostEdgeSize() { QOR_NOT_YET_BUILT(); }
    virtual void loadFaceUseRecords() { QOR_NOT_YET_BUILT(); }
    virtual int queryHostIntervals() { QOR_NOT_YET_BUILT(); }
    virtual double queryHostEdgeValue() { QOR_NOT_YET_BUILT(); }
    virtual double queryHostSize() { QOR_NOT_YET_BUILT(); }
    virtual bool queryHostEdgeFlag() { QOR_NOT_YET_BUILT(); }
    virtual bool queryHostEdgeFlagWithValue(int* /*value*/) { QOR_NOT_YET_BUILT(); }
    virtual bool isUsedByFace(const IMeshFace* /*face*/) { QOR_NOT_YET_BUILT(); }
    virtual bool hasCoincidentEnds() { QOR_NOT_YET_BUILT(); }
    virtual double queryMinAdjacentFaceSize() { QOR_NOT_YET_BUILT(); }
    virtual bool isVirtual() { QOR_NOT_YET_BUILT(); }
    virtual bool isSubEdge() { QOR_NOT_YET_BUILT(); }
    virtual int meshRidgeCurve() { QOR_NOT_YET_BUILT(); }
    virtual bool queryHostFlagA() { QOR_NOT_YET_BUILT(); }
    virtual bool queryHostFlagB() { QOR_NOT_YET_BUILT(); }
    virtual int getEdgeSettings(int* /*first*/, void* /*second*/, void* /*third*/, int* /*fourth*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryPointAtParameter(double /*t*/, double* /*xyz*/) { QOR_NOT_YET_BUILT(); }

    // Flags and remaining operations.
    virtual void addEdgeFlags(int /*bits*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryEdgeFlags() const { QOR_NOT_YET_BUILT(); }
    virtual void setSplitParameter(double /*t*/) { QOR_NOT_YET_BUILT(); }
    virtual double querySplitParameter() { QOR_NOT_YET_BUILT(); }
    virtual int queryBoundingVolumes(std::vector<TYX::CaeQor::qorBoundingVolumeData>& /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual bool hasBoundingVolumes() { QOR_NOT_YET_BUILT(); }
    virtual void setSideMark(int /*mark*/) { QOR_NOT_YET_BUILT(); }
    virtual bool hasSideMark() { QOR_NOT_YET_BUILT(); }
    virtual bool hasFaceMark() { QOR_NOT_YET_BUILT(); }
    virtual void setFaceMark(int /*mark*/) { QOR_NOT_YET_BUILT(); }
    virtual void setGeomAnswer() { QOR_NOT_YET_BUILT(); }
    virtual bool queryGeomAnswer() { QOR_NOT_YET_BUILT(); }
    virtual bool queryGeomEdgeG(int /*value*/) { QOR_NOT_YET_BUILT(); }
    virtual void releaseVector(std::vector<INode*>& /*vector*/) { QOR_NOT_YET_BUILT(); }
    virtual int getStoredParameters(double* /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual bool getEdgeSettingsEx(int /*callerValue*/, void* /*first*/, void* /*second*/, void* /*third*/,
                                   void* /*fourth*/)
    {
        QOR_NOT_YET_BUILT();
    }
    virtual void setMeshTouched() { QOR_NOT_YET_BUILT(); }
    virtual void clearMeshTouched() { QOR_NOT_YET_BUILT(); }
    virtual void setBoxSide(int /*side*/) { QOR_NOT_YET_BUILT(); }
    virtual bool isBoxSide() { QOR_NOT_YET_BUILT(); }
    virtual void setStartVertex(IMeshVertex* /*vertex*/) { QOR_NOT_YET_BUILT(); }
    virtual void setEndVertex(IMeshVertex* /*vertex*/) { QOR_NOT_YET_BUILT(); }
    // Records the counterpart of the edge across a sweep (a closed source
    // edge and the closed target edge it maps to).
    virtual void setPairedEdge(IMeshEdge* /*edge*/) { QOR_NOT_YET_BUILT(); }
    // ---- the host's own sections of the edge
    virtual int queryNumSections() { QOR_NOT_YET_BUILT(); }
    // Appends the sections to *out; their number.
    virtual int querySections(std::vector<QOR_TzEdgeSection>* /*out*/) { QOR_NOT_YET_BUILT(); }
    // ---- the host's answer whether a face constrains the edge
    virtual bool queryHostFaceConstraint(int /*faceAppId*/) { QOR_NOT_YET_BUILT(); }
};

#endif
