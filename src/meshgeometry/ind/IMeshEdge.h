// A mesh edge: the meshing object of one host edge (or a variant of one).
// queryId is the workspace id, queryAppId the host id of its geometry
// edge.  The operations are listed in the order of the interface.  Every
// operation is pure: each edge class lists what it does not build yet.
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
    virtual int queryDisplayId() = 0;

    // Vertices and faces.  A sense of -1 walks the edge from its end.
    virtual void queryVertices(IMeshVertex** /*pair*/) = 0;
    virtual IMeshVertex* queryFirstVertex(int /*sense*/) = 0;
    virtual IMeshVertex* queryStartVertex() = 0;
    virtual IMeshVertex* queryLastVertex(int /*sense*/) = 0;
    virtual IMeshVertex* queryEndVertex() = 0;
    virtual IEdge* queryGeomEdge() = 0;
    virtual void addFace(IMeshFace* /*face*/) = 0;
    virtual void removeFace(IMeshFace* /*face*/) = 0;
    virtual void bindVertex(IMeshVertex* /*vertex*/) = 0;
    virtual int queryNumFaces() = 0;
    virtual void queryFaces(std::vector<IMeshFace*>& /*out*/) = 0;
    virtual int getFaces(IMeshFace** /*out*/) = 0;
    virtual bool isEndVertex(const IMeshVertex* /*vertex*/) = 0;

    // Creation and deletion of nodes and elements on the edge.
    virtual INode* createNodeOnEdgeWithId(int /*id*/, const double* /*xyz*/) = 0;
    virtual INode* createNodeOnEdge(const double* /*xyz*/) = 0;
    virtual INode* createHardPointOnEdge(int /*id*/, const double* /*xyz*/) = 0;
    virtual ISoftPoint* createSoftPointOnEdge(int /*id*/, int /*type*/, double /*t*/, const double* /*xyz*/,
                                              const double* /*size*/, double /*scale*/) = 0;
    virtual ISoftPoint* findSoftPoint(int /*id*/) = 0;
    virtual ISoftPoint* attachSoftPoint(int /*id*/) = 0;
    virtual void deleteSoftPoints() = 0;
    virtual void deleteSoftPointsOfType(int /*type*/) = 0;
    virtual IElement* createBeamElement(INode* const* /*pair*/) = 0;
    virtual int deleteElements(bool /*withNodes*/) = 0;
    virtual int deleteNodes(bool /*resetFlag*/) = 0;

    // Nodes and elements.
    virtual int queryNumOwnNodes() = 0;
    virtual int getOwnNodes(INode** /*out*/) = 0;
    virtual int copyOwnNodes(INode** /*out*/) = 0;
    virtual void queryOwnNodes(std::vector<INode*>& /*out*/) = 0;
    // An upper bound of the node chain's length.
    virtual int queryNumChainNodes() = 0;
    virtual int getNodeChainOfPartners(bool /*partners*/, INode** /*out*/) = 0;
    // The nodes from the start vertex's to the end vertex's; its length.
    virtual int getNodeChain(INode** /*out*/) = 0;
    virtual void queryNodeChain(std::vector<INode*>& /*out*/) = 0;
    virtual int queryNumNodes() = 0;
    virtual int getNodes(INode** /*out*/) = 0;
    virtual int queryNumElements() = 0;
    virtual int getElements(IElement** /*out*/) = 0;

    // Hard and soft points.
    virtual int getHostHardPoints(int* /*ids*/, double* /*xyz*/) = 0;
    // Own hard points in list order, padded with nulls to the host's count.
    virtual void queryHardPoints(HardPointList& /*out*/) = 0;
    virtual int getHardPointNodes(IHardPoint** /*out*/) = 0;
    virtual int getSoftPoints(ISoftPoint** /*out*/) = 0;

    // Size control and tessellation.
    virtual CurveSizeControl* querySizeControl() = 0;
    virtual int querySizeControlOption() = 0;
    virtual int queryNumTessPoints() = 0;
    virtual int getTessPoints(int* /*ids*/, double* /*xyz*/) = 0;
    virtual int getTessParameters(double* /*t*/) = 0;
    virtual int getTessPointsAtTolerance(double* /*xyz*/) = 0;
    virtual int getSurfCurvatureAtTessPoints(double* /*values*/) = 0;
    virtual int refineSampling(int* /*count*/, double** /*t*/, double** /*sizes*/) = 0;

    // Grading points.
    virtual int queryNumGradingPoints() = 0;
    virtual int getGradingPositions(double* /*out*/) = 0;
    virtual int getGradingSizes(double* /*out*/) = 0;
    virtual int setNumGradingPoints(int* /*count*/) = 0;
    virtual int setGradingPositions(int* /*count*/, const double* /*values*/) = 0;
    virtual int setGradingSizes(int* /*count*/, const double* /*values*/) = 0;

    // Master, slave and super edges.
    virtual bool isNodeCopySlave() = 0;
    virtual bool isNodeSharingSlave() = 0;
    virtual int queryNumSuperEdges() = 0;
    virtual int getSuperEdges(ISuperMeshEdge** /*out*/) = 0;
    virtual void addSuperEdge(ISuperMeshEdge* /*superEdge*/) = 0;
    virtual bool hasSlaveEdge() = 0;
    virtual bool hasMasterEdge() = 0;
    virtual IMeshEdge* queryMasterEdge() = 0;
    virtual IMeshEdge* querySlaveEdge() = 0;
    virtual int setMasterEdge(IMeshEdge* /*master*/) = 0;
    virtual int setSlaveEdge(IMeshEdge* /*slave*/) = 0;

    // Tessellation ids, short edges and matches.
    virtual int getTessPointIds(int* /*ids*/) = 0;
    virtual int processTinyTopoFeature() = 0;
    virtual void setShortEdgeStatus(int /*status*/) = 0;
    virtual int queryShortEdgeStatus() const = 0;
    virtual bool queryPairedEdge(IMeshEdge** /*out*/, bool* /*flag*/) = 0;
    virtual bool queryMatchEdge(IMeshEdge** /*out*/, bool* /*flag*/, int* /*extra*/) = 0;
    virtual int queryGeomEdgeA() = 0;
    virtual bool queryGeomEdgeB() = 0;
    virtual int computeEndSizes(double* /*out*/) = 0;
    virtual double queryMaxSegmentRatio() = 0;
    virtual void sortNodes() = 0;
    virtual bool isOnCylindricalFace() = 0;
    virtual void setSlaveKind(int /*kind*/) = 0;
    virtual double queryCurvatureRadius(double /*t*/) = 0;
    virtual void clearSuperEdges() = 0;
    virtual int queryNumSubEdges() = 0;
    virtual int getSubEdges(IMeshEdge** /*out*/) = 0;

    // Interval marks, host point sets, marks and requests.
    virtual int queryIntervalMark() = 0;
    virtual void setIntervalMark(int /*mark*/) = 0;
    virtual void resetIntervalState() = 0;
    virtual int queryNumHostEdgePoints() = 0;
    virtual int getHostEdgePoints(double* /*first*/, double* /*second*/) = 0;
    virtual int queryFallbackSize(double* /*out*/) = 0;
    virtual int queryUniformSpacing() = 0;
    virtual int isOnFilletFace() = 0;
    virtual void setUniformSpacing(int /*value*/) = 0;
    virtual bool hasNoFaces() = 0;
    virtual int queryMeanFaceSize(double* /*out*/) = 0;
    virtual int getHardPointsOnEdge(int* /*n*/, double** /*xyz*/, double** /*t*/, int** /*ids*/) = 0;
    virtual int getSoftPointsOnEdge(int* /*n*/, double** /*xyz*/, double** /*t*/, int** /*ids*/) = 0;
    virtual int getEdgePoints(int* /*n*/, double** /*xyz*/, double** /*t*/, int** /*ids*/, int** /*kinds*/) = 0;
    virtual int getHostEdgePointSet(int* /*n*/, double** /*first*/, void* /*unused*/, double** /*second*/) = 0;
    virtual int computeGradedIntervals() = 0;
    virtual void setEdgeMark() = 0;
    virtual bool hasEdgeMark() = 0;
    virtual int isCollapsible() = 0;
    virtual bool isCurvatureDominated() = 0;
    virtual void setCurvatureDominated() = 0;
    virtual void refreshFaceSizes() = 0;
    // Under the smart size control (option 3) every face of the edge gets
    // the smart-size mark; the number of faces that did not carry it yet.
    virtual int markFacesForSmartSize() = 0;
    virtual int queryRequestedNodeCount() = 0;
    virtual void requestNodeCount(int* /*count*/) = 0;
    virtual void setRequestedNodeCount(int /*count*/) = 0;
    virtual void setParentEdge(IMeshEdge* /*parent*/) = 0;
    virtual IMeshEdge* queryParentEdge() = 0;
    virtual void setSubEdgeValue(int /*value*/) = 0;
    virtual int querySubEdgeValue() = 0;
    virtual double queryLength() = 0;

    // Element order and size.
    virtual int queryElementOrder() = 0;
    virtual int queryFrozenElementOrder() = 0;
    virtual double queryHostElementSize() = 0;
    virtual void offerElementSize(double /*size*/) = 0;
    virtual void setElementSize(double /*size*/) = 0;
    // The edge's element size (0 or less when it has none).
    virtual double queryElementSize() = 0;
    virtual bool queryMeshControl(qorMeshControlRecord* /*out*/) = 0;
    virtual int queryNumMatchDefinitions() = 0;
    virtual int queryMatchDefinitions(std::vector<TYX::CaeQor::qorFreeMatchDefinition>& /*out*/) = 0;

    // Frozen data.
    virtual bool isFrozen() = 0;
    virtual bool hasFixedIntervals() = 0;
    virtual bool hasLockedSegment(int /*count*/, INode* const* /*nodes*/) = 0;
    virtual void setFrozen() = 0;
    virtual void resetFrozenStatus() = 0;
    virtual bool isFrozenDataLoaded() = 0;
    virtual void setFrozenDataLoaded(bool /*loaded*/) = 0;
    virtual bool isFrozenThroughMating() = 0;
    virtual int loadFrozenDataSection(int /*count*/, const int* /*nodeIds*/, const double* /*xyz*/) = 0;
    virtual int loadFrozenData() = 0;

    // Intervals and points.
    virtual void setFixedIntervals(int* /*count*/) = 0;
    virtual int computeIntervals(int* /*count*/) = 0;
    // Fixed count, else working count, else a computed one.
    virtual int queryIntervals() = 0;
    virtual void raiseIntervals(int* /*count*/) = 0;
    virtual void resetIntervals(bool /*force*/) = 0;
    virtual int queryNumHostHardPoints() = 0;
    virtual int queryNumSoftPoints() = 0;
    virtual int projectPointOnEdge(const double* /*p*/, double* /*closest*/, double* /*t*/, double* /*dist*/,
                                   bool /*withVertices*/) = 0;
    virtual bool isClosed() = 0;
    virtual void setAuxCount(int /*count*/) = 0;
    virtual int queryAuxCount() = 0;
    virtual void queryParameterRange(double* /*range*/) = 0;
    virtual int queryNumLockedNodePairs() = 0;
    virtual int getLockedNodePairs(int* /*pairs*/) = 0;
    virtual int queryNumFrozenKeyNodes() = 0;
    virtual int getFrozenKeyNodes(INode** /*out*/) = 0;
    virtual int setSubEdgeIntervals(int /*count*/, const int* /*values*/) = 0;
    // The interval count of each sub-edge (of the edge itself when it has
    // none) when count equals queryNumSubEdges.
    virtual int getSubEdgeIntervals(int /*count*/, int* /*out*/) = 0;
    virtual double queryGeomEdgeF() = 0;

    // Auxiliary links and host attributes.
    virtual void setRepairPartner(IMeshEdge* /*edge*/) = 0;
    virtual IMeshEdge* queryRepairPartner() = 0;
    // True only for repair edges.
    virtual bool isRepairEdge() const = 0;
    virtual void setAuxObject(IMeshEdge* /*edge*/) = 0;
    virtual IMeshEdge* queryAuxObject() = 0;
    virtual bool isSweepDirectionEdge() = 0;
    virtual bool hasHostElementSize() = 0;
    virtual void setHostSizeState(int /*state*/) = 0;
    virtual bool isLibrarySized() = 0;
    virtual int queryNumFaceRecords() = 0;
    virtual int getFaceRecordFaces(int* /*ids*/) = 0;
    virtual int getFaceRecordFlags(unsigned char* /*out*/) = 0;
    virtual int getFaceRecordInts(int* /*out*/) = 0;
    virtual int getFaceRecordValues(double* /*out*/) = 0;
    virtual double queryHostEdgeSize() = 0;
    virtual void loadFaceUseRecords() = 0;
    virtual int queryHostIntervals() = 0;
    virtual double queryHostEdgeValue() = 0;
    virtual double queryHostSize() = 0;
    virtual bool queryHostEdgeFlag() = 0;
    virtual bool queryHostEdgeFlagWithValue(int* /*value*/) = 0;
    virtual bool isUsedByFace(const IMeshFace* /*face*/) = 0;
    virtual bool hasCoincidentEnds() = 0;
    virtual double queryMinAdjacentFaceSize() = 0;
    virtual bool isVirtual() = 0;
    virtual bool isSubEdge() = 0;
    virtual int meshRidgeCurve() = 0;
    virtual bool queryHostFlagA() = 0;
    virtual bool queryHostFlagB() = 0;
    virtual int getEdgeSettings(int* /*first*/, void* /*second*/, void* /*third*/, int* /*fourth*/) = 0;
    virtual int queryPointAtParameter(double /*t*/, double* /*xyz*/) = 0;

    // Flags and remaining operations.
    virtual void addEdgeFlags(int /*bits*/) = 0;
    virtual int queryEdgeFlags() const = 0;
    virtual void setSplitParameter(double /*t*/) = 0;
    virtual double querySplitParameter() = 0;
    virtual int queryBoundingVolumes(std::vector<TYX::CaeQor::qorBoundingVolumeData>& /*out*/) = 0;
    virtual bool hasBoundingVolumes() = 0;
    virtual void setSideMark(int /*mark*/) = 0;
    virtual bool hasSideMark() = 0;
    virtual bool hasFaceMark() = 0;
    virtual void setFaceMark(int /*mark*/) = 0;
    // Strip-edge and strip-record marks of the free edges of a narrow strip
    // face (set when positive).
    virtual void setStripEdge(int /*mark*/) = 0;
    virtual bool isStripEdge() = 0;
    virtual void setStripRecordEdge(int /*mark*/) = 0;
    virtual bool isStripRecordEdge() = 0;
    virtual void setGeomAnswer() = 0;
    virtual bool queryGeomAnswer() = 0;
    virtual bool queryGeomEdgeG(int /*value*/) = 0;
    virtual void releaseVector(std::vector<INode*>& /*vector*/) = 0;
    virtual int getStoredParameters(double* /*out*/) = 0;
    virtual bool getEdgeSettingsEx(int /*callerValue*/, void* /*first*/, void* /*second*/, void* /*third*/,
                                   void* /*fourth*/) = 0;
    virtual void setMeshTouched() = 0;
    virtual void clearMeshTouched() = 0;
    virtual void setBoxSide(int /*side*/) = 0;
    virtual bool isBoxSide() = 0;
    virtual void setStartVertex(IMeshVertex* /*vertex*/) = 0;
    virtual void setEndVertex(IMeshVertex* /*vertex*/) = 0;
    // Records the counterpart of the edge across a sweep (a closed source
    // edge and the closed target edge it maps to).
    virtual void setPairedEdge(IMeshEdge* /*edge*/) = 0;
    // ---- the host's own sections of the edge
    virtual int queryNumSections() = 0;
    // Appends the sections to *out; their number.
    virtual int querySections(std::vector<QOR_TzEdgeSection>* /*out*/) = 0;
    // ---- the host's answer whether a face constrains the edge
    virtual bool queryHostFaceConstraint(int /*faceAppId*/) = 0;
    // Added last, so the earlier operations keep their slots.
    // Takes back the sweep-direction mark (a failed sweep request leaves
    // the edges as it found them).
    virtual void clearEdgeMark() = 0;
    // Forgets where the edge was split (a sub-edge's split parameter); an
    // edge that keeps no such state has nothing to reset.
    virtual void resetSplitState() = 0;
};

#endif
