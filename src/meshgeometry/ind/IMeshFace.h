// The per-face meshing object as every mesher, utility and report sees it.
// queryId is the workspace id, queryAppId the host id of its geometry face.
// The order of the operations is the interface's identity: every face class
// presents them in this order.  Operations a face class does not give a
// meaning fail with code 3 here.
#ifndef IMESHFACE_H
#define IMESHFACE_H

#include <cstdint>
#include <vector>

#include "IMeshEdge.h"
#include "MeshFaceRecords.h"
#include "qor/qor_records.h"
#include "qor_error.h"

class I2DLinMeshGen;
class GroundTruthVectors;
class IElement;
class IFace;
class IHardPoint;
class IMeshLoop;
class IMedialObject;
class IMeshLoopFamily;
class IMeshVertex;
class IMeshVolume;
class INode;
class ISoftPoint;
class ISpaceStrategy;
class ISuperMeshEdge;
class ITriangleMap;
class SizeMap;
class SurfaceSizeControl;

// A face's pairing record from the host: its kind and two counts.
struct MeshFacePairingRecord {
    int iKind;
    int iFirstCount;
    int iSecondCount;
};

class IMeshFace {
public:
    virtual ~IMeshFace() = default;

    // Identity, readiness and loading.
    virtual bool isReadyForMeshing() { QOR_NOT_YET_BUILT(); }
    virtual int load() { QOR_NOT_YET_BUILT(); }
    virtual void prepareForMeshing() { QOR_NOT_YET_BUILT(); }
    virtual int queryId() const = 0;
    virtual int queryAppId() const = 0;
    virtual int queryUserId() { QOR_NOT_YET_BUILT(); }
    virtual int checkPeriodicEdges(unsigned char* /*first*/, unsigned char* /*second*/) { QOR_NOT_YET_BUILT(); }
    virtual bool isSmartSizeTriggered() { QOR_NOT_YET_BUILT(); }
    virtual void updateSmartSizeTrigger() { QOR_NOT_YET_BUILT(); }

    // Node creation and soft points.
    virtual INode* createNodeWithId(int /*id*/, const double* /*point*/) { QOR_NOT_YET_BUILT(); }
    virtual INode* createNode(double /*x*/, double /*y*/, double /*z*/) { QOR_NOT_YET_BUILT(); }
    virtual INode* createNodeAtPoint(const double* /*point*/) { QOR_NOT_YET_BUILT(); }
    virtual void deleteMeshingAids() { QOR_NOT_YET_BUILT(); }
    virtual INode* createHardlineNode(int /*id*/, const double* /*point*/) { QOR_NOT_YET_BUILT(); }
    // A triangle of three nodes (slave nodes replaced by their masters) on
    // the face; null, and nothing made, when two of them are one node.
    virtual IElement* createTriangle(INode* const* /*nodes*/, bool /*updateMidNodes*/) { QOR_NOT_YET_BUILT(); }
    virtual IHardPoint* createHardPoint(int /*hardPointId*/, const double* /*point*/) { QOR_NOT_YET_BUILT(); }
    virtual ISoftPoint* createSoftPoint(int /*id*/, const double* /*point*/) { QOR_NOT_YET_BUILT(); }
    virtual int countSoftPointsOfKind(int /*kind*/) { QOR_NOT_YET_BUILT(); }
    virtual int countSoftPoints() { QOR_NOT_YET_BUILT(); }
    virtual int getSoftPointsOfKind(int /*kind*/, ISoftPoint** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual int getSoftPoints(ISoftPoint** /*out*/) { QOR_NOT_YET_BUILT(); }

    // Element creation and mesh clearing.
    virtual IElement* addTria(INode* const* /*nodes*/, bool /*registerEdges*/) { QOR_NOT_YET_BUILT(); }
    virtual IElement* addQuad(INode* const* /*nodes*/, bool /*registerEdges*/) { QOR_NOT_YET_BUILT(); }
    virtual int deleteMesh(bool /*deleteBoundary*/) { QOR_NOT_YET_BUILT(); }
    virtual int deleteUnusedNodes() { QOR_NOT_YET_BUILT(); }
    virtual int deleteElement(IElement* /*element*/) { QOR_NOT_YET_BUILT(); }
    virtual int remapNodesToParameterPlane() { QOR_NOT_YET_BUILT(); }
    virtual int projectEdgeNodesOnCurves() { QOR_NOT_YET_BUILT(); }

    // Meshing aids and tessellation refresh.
    virtual void resetTriangleMap() { QOR_NOT_YET_BUILT(); }
    virtual void deleteSpaceStrategy() { QOR_NOT_YET_BUILT(); }
    virtual void deleteSizeMap() { QOR_NOT_YET_BUILT(); }
    virtual void notifyTessellationChanged() { QOR_NOT_YET_BUILT(); }
    virtual bool isTessellationChanged() { QOR_NOT_YET_BUILT(); }

    // Nodes of the face.
    virtual int queryNumAllNodes() { QOR_NOT_YET_BUILT(); }
    virtual int getAllNodes(INode** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryNumNodes() const { QOR_NOT_YET_BUILT(); }
    virtual int queryNumCornerNodes() { QOR_NOT_YET_BUILT(); }
    virtual int getNodes(INode** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual void getCornerNodeVector(std::vector<INode*>& /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual int getCornerNodes(INode** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual int estimateNumLoopNodes() { QOR_NOT_YET_BUILT(); }
    virtual int queryNumLoopNodes() { QOR_NOT_YET_BUILT(); }
    virtual int getLoopNodes(INode** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual int getBoundaryNodes(INode** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryInteriorHardPoints(int* /*ids*/, double* /*xyz*/, double* /*sizes*/) { QOR_NOT_YET_BUILT(); }
    virtual void getHardPointNodes(HardPointList& /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual int getHardPoints(IHardPoint** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual bool hasHardPoints(int /*mode*/) { QOR_NOT_YET_BUILT(); }

    // Elements of the face.
    virtual int queryNumElements() { QOR_NOT_YET_BUILT(); }
    virtual void getElementVector(std::vector<IElement*>& /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual int getElements(IElement** /*out*/) { QOR_NOT_YET_BUILT(); }

    // Loop families, loops, bounding edges and using volumes.
    virtual int queryNumLoopFamilies() { QOR_NOT_YET_BUILT(); }
    virtual int queryNumLoops() { QOR_NOT_YET_BUILT(); }
    virtual int getLoops(IMeshLoop** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual int getLoopFamilies(IMeshLoopFamily** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual void addLoopFamily(IMeshLoopFamily* /*family*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryNumEdges() { QOR_NOT_YET_BUILT(); }
    virtual int getEdges(IMeshEdge** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual void getEdgeVector(std::vector<IMeshEdge*>& /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual void addEdge(IMeshEdge* /*edge*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryNumVolumes() { QOR_NOT_YET_BUILT(); }
    virtual int getVolumes(IMeshVolume** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual void addVolume(IMeshVolume* /*volume*/) { QOR_NOT_YET_BUILT(); }

    // Triangle maps, owned aids and the geometry face.
    virtual ITriangleMap* getTriangleMap() { QOR_NOT_YET_BUILT(); }
    virtual void setTriangleMap(ITriangleMap* /*map*/) { QOR_NOT_YET_BUILT(); }
    virtual ITriangleMap* getLoadedTriangleMap() { QOR_NOT_YET_BUILT(); }
    virtual void setLoadedTriangleMap(ITriangleMap* /*map*/) { QOR_NOT_YET_BUILT(); }
    virtual MeshFaceAttachment* getAuxObject() { QOR_NOT_YET_BUILT(); }
    virtual void setAuxObject(MeshFaceAttachment* /*object*/) { QOR_NOT_YET_BUILT(); }
    virtual SurfaceSizeControl* getSizeControl() { QOR_NOT_YET_BUILT(); }
    virtual SizeMap* getSizeMap() { QOR_NOT_YET_BUILT(); }
    virtual void rebuildSizeMap() { QOR_NOT_YET_BUILT(); }
    virtual IFace* queryGeomFace() { QOR_NOT_YET_BUILT(); }
    virtual bool hasEdge(IMeshEdge* /*edge*/) { QOR_NOT_YET_BUILT(); }
    virtual ISpaceStrategy* getSpaceStrategy() { QOR_NOT_YET_BUILT(); }
    virtual void setSpaceStrategy(ISpaceStrategy* /*strategy*/) { QOR_NOT_YET_BUILT(); }

    // Mesh state, frozen-state reset and loop checks.
    virtual void setMeshState(int /*code*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryMeshState() { QOR_NOT_YET_BUILT(); }
    virtual void clearFrozenState() { QOR_NOT_YET_BUILT(); }
    virtual void resetFrozenState() { QOR_NOT_YET_BUILT(); }
    virtual int ensureOuterLoops() { QOR_NOT_YET_BUILT(); }
    virtual int splitQuadsToTrias(int /*option*/) { QOR_NOT_YET_BUILT(); }
    virtual int querySamplingMark() { QOR_NOT_YET_BUILT(); }
    virtual void setSamplingMark(int /*mark*/) { QOR_NOT_YET_BUILT(); }
    // Result of the loop self-intersection test: 1 crossing, 0 none, -99
    // not tested.
    virtual void setLoopSelfIntersection(int /*value*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryLoopSelfIntersection() { QOR_NOT_YET_BUILT(); }
    virtual int queryEdgeSense(IMeshEdge* /*edge*/) { QOR_NOT_YET_BUILT(); }

    // Measures and element passes.
    virtual double ComputeAreaVolume(double* /*area*/, double* /*sums*/) { QOR_NOT_YET_BUILT(); }
    virtual int processCircularLoops() { QOR_NOT_YET_BUILT(); }
    virtual int queryHydraulicDiameter(double* /*diameter*/) { QOR_NOT_YET_BUILT(); }
    virtual bool hasNonConvexBoundary() { QOR_NOT_YET_BUILT(); }
    virtual int deletePatchElements(bool /*flag*/) { QOR_NOT_YET_BUILT(); }
    virtual void addNode(INode* /*node*/) { QOR_NOT_YET_BUILT(); }
    virtual void setUserValue(int /*value*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryUserValue() { QOR_NOT_YET_BUILT(); }
    virtual double evaluateMaxAspectRatio() { QOR_NOT_YET_BUILT(); }

    // Split edges of the block decomposition.
    virtual int queryNumSplitEdges() { QOR_NOT_YET_BUILT(); }
    virtual void addSplitEdge(IMeshVertex* /*vertex*/) { QOR_NOT_YET_BUILT(); }
    virtual void addSplitEdges(int /*n*/, IMeshVertex* const* /*vertices*/) { QOR_NOT_YET_BUILT(); }
    virtual void clearSplitEdges() { QOR_NOT_YET_BUILT(); }
    virtual int getSplitEdges(IMeshVertex** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryNumLatestSplitEdges() { QOR_NOT_YET_BUILT(); }
    virtual void addLatestSplitEdge(IMeshVertex* /*vertex*/) { QOR_NOT_YET_BUILT(); }
    virtual void addLatestSplitEdges(int /*n*/, IMeshVertex* const* /*vertices*/) { QOR_NOT_YET_BUILT(); }
    virtual void clearLatestSplitEdges() { QOR_NOT_YET_BUILT(); }
    virtual int getLatestSplitEdges(IMeshVertex** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual void removeLatestSplitEdge(IMeshVertex* /*vertex*/, bool* /*removed*/) { QOR_NOT_YET_BUILT(); }

    // Virtual edges, ridge curves and virtual faces.
    virtual int queryNumVirtualEdges() { QOR_NOT_YET_BUILT(); }
    virtual int getVirtualEdges(IMeshEdge** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual void addVirtualEdges(int /*n*/, IMeshEdge* const* /*edges*/) { QOR_NOT_YET_BUILT(); }
    virtual void deleteVirtualEdges() { QOR_NOT_YET_BUILT(); }
    virtual int queryNumRidgeCurves() { QOR_NOT_YET_BUILT(); }
    virtual int getRidgeCurves(IMeshEdge** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual void setRidgeCurveDefinition(int /*n*/, const int* /*counts*/, const int* /*ids*/, const double* /*xyz*/, const double* /*pair*/)
    {
        QOR_NOT_YET_BUILT();
    }
    virtual void addRidgeCurves(int /*n*/, IMeshEdge* const* /*curves*/) { QOR_NOT_YET_BUILT(); }
    virtual void deleteRidgeCurves() { QOR_NOT_YET_BUILT(); }
    virtual void deleteVirtualFaces() { QOR_NOT_YET_BUILT(); }
    virtual int queryNumVirtualFaces() { QOR_NOT_YET_BUILT(); }
    virtual int getVirtualFaces(IMeshFace** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual void addVirtualFaces(int /*n*/, IMeshFace* const* /*faces*/) { QOR_NOT_YET_BUILT(); }
    virtual void removeVirtualEdge(IMeshEdge* /*edge*/) { QOR_NOT_YET_BUILT(); }
    virtual void removeRidgeCurve(IMeshEdge* /*curve*/) { QOR_NOT_YET_BUILT(); }
    // A virtual face made by a split of the decomposition; no face carries
    // that mark in this build, so every face answers false.
    virtual bool isSplitSubFace() { return false; }

    // Dependency, corner lists and list clearing.
    virtual bool queryDependencySource(int* /*source*/) { QOR_NOT_YET_BUILT(); }
    virtual int getDependencyRecord(QOR_TzFaceDependency* /*record*/) { QOR_NOT_YET_BUILT(); }
    virtual int getCornersA(IMeshVertex** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual void setCornersA(int /*n*/, IMeshVertex* const* /*corners*/) { QOR_NOT_YET_BUILT(); }
    virtual int getCornersB(IMeshVertex** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual void setCornersB(int /*n*/, IMeshVertex* const* /*corners*/) { QOR_NOT_YET_BUILT(); }
    virtual int getCornersC(IMeshVertex** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual void setCornersC(int /*n*/, IMeshVertex* const* /*corners*/) { QOR_NOT_YET_BUILT(); }
    virtual void clearVirtualEdges() { QOR_NOT_YET_BUILT(); }
    virtual void pruneVirtualEdges() { QOR_NOT_YET_BUILT(); }
    virtual void clearRidgeCurves() { QOR_NOT_YET_BUILT(); }
    virtual void releaseVirtualFaceClans() { QOR_NOT_YET_BUILT(); }
    virtual void removeVirtualFace(IMeshFace* /*face*/) { QOR_NOT_YET_BUILT(); }

    // Frozen state.
    virtual bool isFrozen() { QOR_NOT_YET_BUILT(); }
    virtual int markVisited(int /*mark*/) { QOR_NOT_YET_BUILT(); }
    virtual int suspendFrozenState() { QOR_NOT_YET_BUILT(); }
    virtual int resumeFrozenState() { QOR_NOT_YET_BUILT(); }
    virtual void treatAsFrozenB() { QOR_NOT_YET_BUILT(); }
    virtual bool isTreatedAsFrozenB() { QOR_NOT_YET_BUILT(); }
    virtual void releaseTreatAsFrozenB() { QOR_NOT_YET_BUILT(); }
    virtual void holdUnfrozen() { QOR_NOT_YET_BUILT(); }
    virtual void releaseHoldUnfrozen() { QOR_NOT_YET_BUILT(); }
    virtual void treatAsFrozen() { QOR_NOT_YET_BUILT(); }
    virtual void releaseTreatAsFrozen() { QOR_NOT_YET_BUILT(); }
    virtual bool isFrozenStateOverridden() { QOR_NOT_YET_BUILT(); }

    // Host face flags and the frozen mesh.
    virtual bool isMatingSwapAllowed() { QOR_NOT_YET_BUILT(); }
    virtual bool isMeshed() { QOR_NOT_YET_BUILT(); }
    virtual int queryNumFrozenNodes() { QOR_NOT_YET_BUILT(); }
    virtual int getFrozenNodes(int* /*ids*/, double* /*xyz*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryNumFrozenElements() { QOR_NOT_YET_BUILT(); }
    virtual int getFrozenElements(int* /*ids*/, int* /*nodeCounts*/, int* /*nodeIds*/, int* /*order*/)
    {
        QOR_NOT_YET_BUILT();
    }
    virtual int loadFrozenData(bool /*createElements*/, bool /*createNodes*/, bool /*unused*/)
    {
        QOR_NOT_YET_BUILT();
    }

    // Host face attributes, state bits and status bits.
    virtual int queryMeshType() { QOR_NOT_YET_BUILT(); }
    virtual void setMeshType(int /*type*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryFaceSetting() { QOR_NOT_YET_BUILT(); }
    virtual void queryIntervalHints(int* /*u*/, int* /*v*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryElementSize(double* /*size*/) { QOR_NOT_YET_BUILT(); }
    virtual int setSizeScale(double /*scale*/) { QOR_NOT_YET_BUILT(); }
    virtual void setElementType(int /*type*/) { QOR_NOT_YET_BUILT(); }
    virtual void setElementSize(double /*size*/) { QOR_NOT_YET_BUILT(); }
    virtual void setElementOrder(int /*order*/) { QOR_NOT_YET_BUILT(); }
    virtual void setStateBits(unsigned int /*bits*/) { QOR_NOT_YET_BUILT(); }
    virtual void clearStateBits(unsigned int /*bits*/) { QOR_NOT_YET_BUILT(); }
    virtual unsigned int queryStateBits() { QOR_NOT_YET_BUILT(); }
    virtual void clearStatusBits(unsigned int /*bits*/) { QOR_NOT_YET_BUILT(); }
    virtual void setMeshFaceStatus(unsigned int /*bits*/) { QOR_NOT_YET_BUILT(); }
    virtual unsigned int queryMeshFaceStatus() { QOR_NOT_YET_BUILT(); }
    // Attribute flag word (0x100 four-sided face with two flagged edges).
    virtual void addAttributeFlags(unsigned int /*bits*/) { QOR_NOT_YET_BUILT(); }
    virtual unsigned int queryAttributeFlags() { QOR_NOT_YET_BUILT(); }
    virtual void reservedOperationA() { QOR_NOT_YET_BUILT(); }
    virtual double querySizeFactor() { QOR_NOT_YET_BUILT(); }
    virtual double querySizeScale() { QOR_NOT_YET_BUILT(); }
    virtual int queryElementType() { QOR_NOT_YET_BUILT(); }
    virtual int queryElementOrder() { QOR_NOT_YET_BUILT(); }
    // The element type as first asked from the host (kept apart from the
    // type the face is given later).
    virtual int queryInitialElementType() { QOR_NOT_YET_BUILT(); }
    virtual int queryFrozenReuse() { QOR_NOT_YET_BUILT(); }
    virtual void queryMidNodeControls(int* /*firstSwitch*/, double* /*firstValue*/, int* /*secondSwitch*/, double* /*secondValue*/, int* /*thirdSwitch*/, double* /*thirdValue*/)
    {
        QOR_NOT_YET_BUILT();
    }
    virtual int queryNumInteriorSizePoints() { QOR_NOT_YET_BUILT(); }
    virtual int getInteriorSizePoints(double* /*xyz*/, double* /*values*/) { QOR_NOT_YET_BUILT(); }

    // Hard points, face lines, ridge-curve definitions and boundary layers.
    virtual int queryNumInteriorHardPoints() { QOR_NOT_YET_BUILT(); }
    virtual int loadFaceLines() { QOR_NOT_YET_BUILT(); }
    virtual int queryNumFaceLines() { QOR_NOT_YET_BUILT(); }
    virtual int getFaceLineIds(std::vector<int>& /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual const CFacetLine* findFaceLine(int /*id*/) { QOR_NOT_YET_BUILT(); }
    virtual std::vector<INode*>& lookupNodes(std::vector<INode*>& /*out*/, const std::vector<int>& /*ids*/)
    {
        QOR_NOT_YET_BUILT();
    }
    virtual int queryNumFaceLineRecords() { QOR_NOT_YET_BUILT(); }
    virtual int getFaceLineRecordIds(std::vector<int>& /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual const CFacetLineLoop* findFaceLineRecord(int /*id*/) { QOR_NOT_YET_BUILT(); }
    virtual std::vector<INode*>& lookupNodesOfRecord(std::vector<INode*>& /*out*/, const std::vector<int>& /*ids*/)
    {
        QOR_NOT_YET_BUILT();
    }
    virtual bool queryBoundaryLayer(int /*volumeId*/, int* /*type*/, int* /*numLayers*/, double* /*firstLayer*/, double* /*value*/)
    {
        QOR_NOT_YET_BUILT();
    }
    virtual bool queryBoundaryLayerFaceFlag() { QOR_NOT_YET_BUILT(); }
    virtual int queryNumRidgeCurveDefs() { QOR_NOT_YET_BUILT(); }
    virtual void getRidgeCurvePointCounts(int* /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual void getRidgeCurveDefinition(int* /*ids*/, double* /*xyz*/, double* /*pair*/) { QOR_NOT_YET_BUILT(); }

    // Change flags and locally set host values.
    virtual bool areEdgesChanged() { QOR_NOT_YET_BUILT(); }
    virtual int needsReflatten() { QOR_NOT_YET_BUILT(); }
    virtual int needsReprojection() { QOR_NOT_YET_BUILT(); }
    virtual int needsRefresh() { QOR_NOT_YET_BUILT(); }
    virtual bool isFaceSettingChanged() { QOR_NOT_YET_BUILT(); }
    virtual bool areIntervalHintsChanged() { QOR_NOT_YET_BUILT(); }
    virtual void setIntervalHintU(int /*value*/) { QOR_NOT_YET_BUILT(); }
    virtual void setIntervalHintV(int /*value*/) { QOR_NOT_YET_BUILT(); }
    virtual void setFaceSetting(int /*value*/) { QOR_NOT_YET_BUILT(); }
    virtual void setFrozenReuse(int /*value*/) { QOR_NOT_YET_BUILT(); }
    virtual void setMidNodeControls(int /*firstSwitch*/, double /*firstValue*/, int /*secondSwitch*/, double /*secondValue*/, int /*thirdSwitch*/, double /*thirdValue*/)
    {
        QOR_NOT_YET_BUILT();
    }

    // Quality results.
    virtual void setConditionNumber(double /*value*/) { QOR_NOT_YET_BUILT(); }
    virtual double queryConditionNumber() { QOR_NOT_YET_BUILT(); }
    virtual void setMinStretch(double /*value*/) { QOR_NOT_YET_BUILT(); }
    virtual double queryMinStretch() { QOR_NOT_YET_BUILT(); }
    virtual void setMaxStretch(double /*value*/) { QOR_NOT_YET_BUILT(); }
    virtual double queryMaxStretch() { QOR_NOT_YET_BUILT(); }
    virtual void setNumFailingMinSize(int /*count*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryNumFailingMinSize() { QOR_NOT_YET_BUILT(); }
    virtual void setNumFailingMaxSize(int /*count*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryNumFailingMaxSize() { QOR_NOT_YET_BUILT(); }
    virtual void setMaxAspectRatio(double /*value*/) { QOR_NOT_YET_BUILT(); }
    virtual double queryMaxAspectRatio() { QOR_NOT_YET_BUILT(); }
    virtual void setWorstDistortion(double /*value*/) { QOR_NOT_YET_BUILT(); }
    virtual double queryWorstDistortion() { QOR_NOT_YET_BUILT(); }
    virtual void setWorstWarp(double /*value*/) { QOR_NOT_YET_BUILT(); }
    virtual double queryWorstWarp() { QOR_NOT_YET_BUILT(); }
    virtual void setWorstSkew(double /*value*/) { QOR_NOT_YET_BUILT(); }
    virtual double queryWorstSkew() { QOR_NOT_YET_BUILT(); }
    virtual void setWorstJacobianRatio(double /*value*/) { QOR_NOT_YET_BUILT(); }
    virtual double queryWorstJacobianRatio() { QOR_NOT_YET_BUILT(); }
    virtual void setWorstQuadMaxAngle(double /*value*/) { QOR_NOT_YET_BUILT(); }
    virtual double queryWorstQuadMaxAngle() { QOR_NOT_YET_BUILT(); }
    virtual void setJacobianRatios(double /*mean*/, double /*second*/) { QOR_NOT_YET_BUILT(); }
    virtual double queryMeanJacobianRatio(double* /*second*/) { QOR_NOT_YET_BUILT(); }

    // Flattening, mesher, facet quality, reports and outer loops.
    virtual void setFlatteningResult(int /*method*/, double /*score*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryFlatteningResult(double* /*score*/) { QOR_NOT_YET_BUILT(); }
    virtual void setMesherUsed(int /*code*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryMesherUsed() { QOR_NOT_YET_BUILT(); }
    virtual void enforceLoopMinimumIntervals() { QOR_NOT_YET_BUILT(); }
    virtual void setFacetQuality(int /*code*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryFacetQuality() { QOR_NOT_YET_BUILT(); }
    virtual void set2DMesherType(int /*type*/) { QOR_NOT_YET_BUILT(); }
    virtual int query2DMesherType() { QOR_NOT_YET_BUILT(); }
    virtual int projectBoundaryNodes(bool /*force*/) { QOR_NOT_YET_BUILT(); }
    virtual void writeMeshedFaceReport() { QOR_NOT_YET_BUILT(); }
    virtual void writeMappedFaceReport() { QOR_NOT_YET_BUILT(); }
    virtual void setFrozenElementType(int /*type*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryFrozenElementType() { QOR_NOT_YET_BUILT(); }
    virtual int queryFrozenOrder() { QOR_NOT_YET_BUILT(); }
    virtual void splitRepeatedLoopVertices() { QOR_NOT_YET_BUILT(); }
    virtual void setMeshingMethod(int /*method*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryMeshingMethod() { QOR_NOT_YET_BUILT(); }
    virtual void setOuterLoopByPerimeter() { QOR_NOT_YET_BUILT(); }
    virtual void setOuterLoopByArea() { QOR_NOT_YET_BUILT(); }
    virtual bool setOuterLoopFrom2DTesselation() { QOR_NOT_YET_BUILT(); }

    // Quality evaluation.
    virtual double evaluateMeshConditionNumber() { QOR_NOT_YET_BUILT(); }
    virtual double evaluateMinStretch() { QOR_NOT_YET_BUILT(); }
    virtual double queryDistortionStatistic(bool /*recompute*/) { QOR_NOT_YET_BUILT(); }
    virtual double queryWarpStatistic(bool /*recompute*/) { QOR_NOT_YET_BUILT(); }
    virtual double querySkewStatistic(bool /*recompute*/) { QOR_NOT_YET_BUILT(); }
    virtual double queryQuadMaxAngleStatistic(bool /*recompute*/) { QOR_NOT_YET_BUILT(); }

    // Map sides and fillets.
    virtual bool hasMapSides() { QOR_NOT_YET_BUILT(); }
    virtual int getMapSides(ISuperMeshEdge** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual int chooseDrivingSides(IMeshEdge* /*edge*/) { QOR_NOT_YET_BUILT(); }
    virtual ISuperMeshEdge* getOppositeMapSide(ISuperMeshEdge* /*side*/) { QOR_NOT_YET_BUILT(); }
    virtual void resetMapSides() { QOR_NOT_YET_BUILT(); }
    virtual bool isFillet() { QOR_NOT_YET_BUILT(); }
    // Whether the host gives the face a pairing record (filled when it
    // does).  The host interface has no question for it: no face has one.
    virtual bool hasHostPairing(MeshFacePairingRecord* /*record*/) { return false; }
    virtual void setFillet(int /*value*/) { QOR_NOT_YET_BUILT(); }
    // The fillet mesh kind (negative until a fillet analysis sets it).
    virtual int queryFilletMeshKind() { return -1; }
    virtual void setFilletMeshKind(int /*kind*/) { QOR_NOT_YET_BUILT(); }
    // Byte markers of the face for the node-mobility rules; the host
    // interface has no question for them, so they are clear by default.
    virtual bool hasHostMarker() { return false; }
    virtual bool hasNeighbourMarker() { return false; }
    // Sets the neighbour marker (a face next to a host-marked face); 0 clears it.
    virtual void setHostType14Neighbour(int /*value*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryFilletElementCount(int* /*mode*/) { QOR_NOT_YET_BUILT(); }
    virtual int hasCompleteMapSides() { QOR_NOT_YET_BUILT(); }

    // Box corners, wall state, corners and map-side checks.
    virtual void setBoxCorners(int /*n*/, const double* /*first*/, const double* /*second*/) { QOR_NOT_YET_BUILT(); }
    virtual int getBoxCorners(double* /*first*/, double* /*second*/) { QOR_NOT_YET_BUILT(); }
    virtual void setWallFace() { QOR_NOT_YET_BUILT(); }
    virtual void setWallFaceB() { QOR_NOT_YET_BUILT(); }
    virtual int queryWallState() { QOR_NOT_YET_BUILT(); }
    virtual int queryNumMapCornerPoints() { QOR_NOT_YET_BUILT(); }
    virtual int getCornerIds(int* /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual int getMapCornerPoints(double* /*xyz*/) { QOR_NOT_YET_BUILT(); }
    virtual void setCorners(IMeshVertex* const* /*corners*/, int /*n*/) { QOR_NOT_YET_BUILT(); }
    virtual int getCorners(IMeshVertex** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual bool isThreeSidedMapFace() { QOR_NOT_YET_BUILT(); }
    virtual bool areSideIntervalsMatched() { QOR_NOT_YET_BUILT(); }
    virtual void setMesherHandoff(int /*value*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryMesherHandoff() { QOR_NOT_YET_BUILT(); }

    // Sizes, cloned vertices, parameter-plane tests, sweep roles and the unmeshable mark.
    virtual int queryPeriodicAnswer(double* /*value*/) { QOR_NOT_YET_BUILT(); }
    virtual double queryTargetSize() { QOR_NOT_YET_BUILT(); }
    virtual double queryMinElementSize() { QOR_NOT_YET_BUILT(); }
    virtual int addClonedVertex() { QOR_NOT_YET_BUILT(); }
    virtual int queryNumClonedVertices() { QOR_NOT_YET_BUILT(); }
    virtual int queryNumBoundaryNodes() { QOR_NOT_YET_BUILT(); }
    virtual int isQuadOnlySatisfied() { QOR_NOT_YET_BUILT(); }
    // Of the candidate map points (ended by a negative entry), the one that forms
    // a boundary segment with the edge's next point from that end; -1 when none.
    virtual int selectBoundaryCopy(int /*end*/, IMeshEdge* /*edge*/, const int* /*candidates*/)
    {
        QOR_NOT_YET_BUILT();
    }
    virtual int selectSeamSide(int /*end*/, IMeshEdge* /*edge*/, int /*count*/, const int* /*candidates*/)
    {
        QOR_NOT_YET_BUILT();
    }
    // Positive (the number of its seam master edges) for a face on a closed
    // surface whose parameter plane is cut open along seam edges; 0 otherwise.
    virtual int isSeamFace();
    virtual bool isPointInside2D(double /*u*/, double /*v*/, double /*tolerance*/) { QOR_NOT_YET_BUILT(); }
    virtual bool isRemeshCandidate(int /*value*/) { QOR_NOT_YET_BUILT(); }
    virtual void setAuxId(int /*id*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryAuxId() { QOR_NOT_YET_BUILT(); }
    virtual void setSweepSource() { QOR_NOT_YET_BUILT(); }
    virtual void setSweepTarget() { QOR_NOT_YET_BUILT(); }
    virtual bool isSweepSource() { QOR_NOT_YET_BUILT(); }
    virtual bool isSweepTarget() { QOR_NOT_YET_BUILT(); }
    virtual int promoteCorner(IMeshVertex* /*corner*/, IMeshVertex** /*out*/, int /*box*/) { QOR_NOT_YET_BUILT(); }
    virtual void refreshMapSides() { QOR_NOT_YET_BUILT(); }
    virtual int imprintLoopProximity(int /*mode*/) { QOR_NOT_YET_BUILT(); }
    virtual void setUnmeshable() { QOR_NOT_YET_BUILT(); }
    virtual void clearUnmeshable() { QOR_NOT_YET_BUILT(); }
    virtual bool isUnmeshable() { QOR_NOT_YET_BUILT(); }
    virtual void removeStrayNodesUsingHashTable() { QOR_NOT_YET_BUILT(); }

    // Area, base face, patch elements, edge records and weld rows.
    virtual double queryArea() { QOR_NOT_YET_BUILT(); }
    virtual void setArea(double /*area*/) { QOR_NOT_YET_BUILT(); }
    virtual void setCompleteMapSidesState(int /*state*/) { QOR_NOT_YET_BUILT(); }
    virtual void setMapSideState(int /*state*/) { QOR_NOT_YET_BUILT(); }
    virtual IMeshFace* queryBaseFace() { QOR_NOT_YET_BUILT(); }
    virtual int queryNumPatchElements() { QOR_NOT_YET_BUILT(); }
    virtual int getPatchElements(int* /*ids*/) { QOR_NOT_YET_BUILT(); }
    virtual bool isRepairFace() { QOR_NOT_YET_BUILT(); }
    virtual bool isVirtual() { QOR_NOT_YET_BUILT(); }
    virtual bool hasEdgeRecordsWithoutSeams() { QOR_NOT_YET_BUILT(); }
    virtual void storeEdgeRecord(const MeshFaceEdgeRecord& /*record*/) { QOR_NOT_YET_BUILT(); }
    virtual void reservedOperationB() { QOR_NOT_YET_BUILT(); }
    virtual int queryNumEdgeRecords() { QOR_NOT_YET_BUILT(); }
    virtual int getEdgeRecords(MeshFaceEdgeRecord* /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual void setLayerLoopIntervals() { QOR_NOT_YET_BUILT(); }
    virtual bool hasMappedHoles() { QOR_NOT_YET_BUILT(); }
    virtual bool hasWeldRows() { QOR_NOT_YET_BUILT(); }
    virtual void processWeldRowDefinition(I2DLinMeshGen* /*generator*/, MeshFaceIndexMap /*nodeMap*/, MeshFaceIndexMap /*repeatMap*/)
    {
        QOR_NOT_YET_BUILT();
    }
    virtual void setWeldRowState(int /*state*/) { QOR_NOT_YET_BUILT(); }
    virtual bool hasWeldRowState() { QOR_NOT_YET_BUILT(); }
    virtual void findOrphanNodes() { QOR_NOT_YET_BUILT(); }

    // Further host face values.
    virtual double queryFilletValue() { QOR_NOT_YET_BUILT(); }
    virtual int querySmoothingControlA() { QOR_NOT_YET_BUILT(); }
    virtual int querySmoothingControlB() { QOR_NOT_YET_BUILT(); }
    virtual int querySmoothingControlC() { QOR_NOT_YET_BUILT(); }
    virtual int querySmoothingControlD() { QOR_NOT_YET_BUILT(); }
    virtual double queryLoopElementSize() { QOR_NOT_YET_BUILT(); }
    virtual int queryLoopElementCount() { QOR_NOT_YET_BUILT(); }
    virtual int queryLoopElementCountAgain() { QOR_NOT_YET_BUILT(); }
    virtual int queryAngleRange(double* /*range*/) { QOR_NOT_YET_BUILT(); }

    // Shape classification for decomposition, bead and cylindrical records.
    virtual void setAnnular() { QOR_NOT_YET_BUILT(); }
    virtual bool isAnnular() { QOR_NOT_YET_BUILT(); }
    virtual void setDecompositionMark() { QOR_NOT_YET_BUILT(); }
    virtual bool hasDecompositionMark() { QOR_NOT_YET_BUILT(); }
    virtual void clearDecompositionMark() { QOR_NOT_YET_BUILT(); }
    virtual void clearAnnularData() { QOR_NOT_YET_BUILT(); }
    virtual void setCircular() { QOR_NOT_YET_BUILT(); }
    virtual bool isCircular() { QOR_NOT_YET_BUILT(); }
    virtual void clearCircularData() { QOR_NOT_YET_BUILT(); }
    virtual void setDimple() { QOR_NOT_YET_BUILT(); }
    virtual bool isDimple() { QOR_NOT_YET_BUILT(); }
    virtual void clearDimple() { QOR_NOT_YET_BUILT(); }
    virtual void setDecompositionFlagA(unsigned char /*flag*/) { QOR_NOT_YET_BUILT(); }
    virtual unsigned char queryDecompositionFlagA() { QOR_NOT_YET_BUILT(); }
    virtual void setBlendState(int /*state*/) { QOR_NOT_YET_BUILT(); }
    virtual bool isBlend() { QOR_NOT_YET_BUILT(); }
    virtual void setAuxCount(int /*count*/) { QOR_NOT_YET_BUILT(); }
    virtual bool hasAuxCount() { QOR_NOT_YET_BUILT(); }
    virtual bool isHostShapeC() { QOR_NOT_YET_BUILT(); }
    virtual bool isHostShapeB() { QOR_NOT_YET_BUILT(); }
    virtual bool isHostShapeA() { QOR_NOT_YET_BUILT(); }
    virtual void setDecompositionFlagB() { QOR_NOT_YET_BUILT(); }
    virtual unsigned char queryDecompositionFlagB() { QOR_NOT_YET_BUILT(); }
    virtual void setBlockDecomposed(int /*value*/) { QOR_NOT_YET_BUILT(); }
    virtual bool isBlockDecomposed() { QOR_NOT_YET_BUILT(); }
    virtual bool queryHostShape(int* /*code*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryFilletSizeOption() { QOR_NOT_YET_BUILT(); }
    virtual void releaseFrozenState() { QOR_NOT_YET_BUILT(); }
    virtual bool usesBaseFaceSize() { QOR_NOT_YET_BUILT(); }
    virtual void setBead() { QOR_NOT_YET_BUILT(); }
    virtual bool isBead() { QOR_NOT_YET_BUILT(); }
    virtual void clearBeadData() { QOR_NOT_YET_BUILT(); }
    virtual void setCylindricalAnalytic() { QOR_NOT_YET_BUILT(); }
    virtual bool isCylindricalAnalytic() { QOR_NOT_YET_BUILT(); }
    virtual void clearCylindricalData() { QOR_NOT_YET_BUILT(); }
    virtual void setBeadData(int /*value*/, const double* /*twelve*/, const double* /*first*/, const double* /*second*/)
    {
        QOR_NOT_YET_BUILT();
    }
    virtual int getBeadData(double* /*twelve*/, double* /*first*/, double* /*second*/) { QOR_NOT_YET_BUILT(); }
    virtual void setCylindricalData(double /*value*/, const double* /*first*/, const double* /*second*/)
    {
        QOR_NOT_YET_BUILT();
    }
    virtual int getCylindricalData(double* /*value*/, double* /*first*/, double* /*second*/) { QOR_NOT_YET_BUILT(); }
    virtual void setAnnularRecord(int /*count*/, const double* /*xyz*/, void* const* /*first*/, void* const* /*second*/)
    {
        QOR_NOT_YET_BUILT();
    }
    virtual int getAnnularData(double* /*xyz*/, void** /*first*/, void** /*second*/) { QOR_NOT_YET_BUILT(); }
    virtual void setCircularRecord(int /*count*/, const double* /*xyz*/, void* const* /*first*/, void* const* /*second*/)
    {
        QOR_NOT_YET_BUILT();
    }
    virtual int getCircularData(double* /*xyz*/, void** /*first*/, void** /*second*/) { QOR_NOT_YET_BUILT(); }
    virtual int processSizeLines(I2DLinMeshGen* /*generator*/, MeshFaceIndexMap /*nodeMap*/, MeshFaceIndexMap /*secondMap*/)
    {
        QOR_NOT_YET_BUILT();
    }

    // Ridge-curve status, added edges, bounding volumes, flange rows, direction and loop begin records.
    virtual int queryRidgeCurveStatus() { QOR_NOT_YET_BUILT(); }
    virtual void setRidgeCurveStatus(int /*status*/) { QOR_NOT_YET_BUILT(); }
    virtual void setAddedEdgeMap(const MeshFaceAddedEdgeMap& /*map*/) { QOR_NOT_YET_BUILT(); }
    virtual const MeshFaceAddedEdgeMap& getAddedEdgeMap() { QOR_NOT_YET_BUILT(); }
    virtual bool queryOverrideSize(double* /*size*/) { QOR_NOT_YET_BUILT(); }
    virtual int getBoundingVolumes(std::vector<TYX::CaeQor::qorBoundingVolumeData>& /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual bool hasBoundingVolumes() { QOR_NOT_YET_BUILT(); }
    virtual void setFlange() { QOR_NOT_YET_BUILT(); }
    virtual bool isFlange() { QOR_NOT_YET_BUILT(); }
    virtual void addFlangeRow(const MeshFaceEdgeRecord& /*row*/) { QOR_NOT_YET_BUILT(); }
    virtual int getFirstFlangeRow(MeshFaceEdgeRecord* /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual void processFlangeWeldRows(I2DLinMeshGen* /*generator*/, MeshFaceIndexMap /*nodeMap*/, MeshFaceIndexMap /*repeatMap*/)
    {
        QOR_NOT_YET_BUILT();
    }
    virtual void setTagValue(int /*value*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryTagValue() { QOR_NOT_YET_BUILT(); }
    virtual void computeMeshDirection() { QOR_NOT_YET_BUILT(); }
    virtual bool queryMeshDirection(double* /*direction2D*/, double* /*direction*/) { QOR_NOT_YET_BUILT(); }
    virtual void setLoopBegin(double /*value*/, const double* /*point*/, int /*index*/, bool /*second*/)
    {
        QOR_NOT_YET_BUILT();
    }
    virtual int queryLoopBegin(double* /*point*/, double* /*value*/, int* /*index*/, bool /*second*/)
    {
        QOR_NOT_YET_BUILT();
    }
    virtual void setReferencePoint(const double* /*point*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryReferencePoint(double* /*out*/) { QOR_NOT_YET_BUILT(); }

    // Shaper classification flags.
    virtual void setBoxWithHole() { QOR_NOT_YET_BUILT(); }
    virtual bool isBoxWithHole() { QOR_NOT_YET_BUILT(); }
    virtual void clearBoxWithHole() { QOR_NOT_YET_BUILT(); }
    virtual void setBoxWithHoleBoolean(bool /*value*/) { QOR_NOT_YET_BUILT(); }
    virtual bool isBoxWithHoleBoolean() { QOR_NOT_YET_BUILT(); }
    virtual void setShaperFlag(bool /*value*/) { QOR_NOT_YET_BUILT(); }
    virtual bool hasShaperFlag() { QOR_NOT_YET_BUILT(); }
    virtual void setCircleShaped() { QOR_NOT_YET_BUILT(); }
    virtual void setCircleShapedB(bool /*value*/) { QOR_NOT_YET_BUILT(); }
    virtual bool isCircleShaped() { QOR_NOT_YET_BUILT(); }
    virtual bool isCircleShapedB() { QOR_NOT_YET_BUILT(); }
    virtual void setBoxAroundTouchPoint() { QOR_NOT_YET_BUILT(); }
    virtual bool isBoxAroundTouchPoint() { QOR_NOT_YET_BUILT(); }
    virtual void setBoxAroundTouchPointBoolean(bool /*value*/) { QOR_NOT_YET_BUILT(); }
    virtual bool isBoxAroundTouchPointBoolean() { QOR_NOT_YET_BUILT(); }

    // Shaper values and records, edge maps, node marks, class values and remesh suppression.
    virtual void setShaperValues(const int* /*values*/) { QOR_NOT_YET_BUILT(); }
    virtual int getShaperValues(int* /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual void addEdgeById(int /*id*/, IMeshEdge* /*edge*/) { QOR_NOT_YET_BUILT(); }
    virtual IMeshEdge* findEdgeById(int /*id*/) { QOR_NOT_YET_BUILT(); }
    virtual void setEdgeValue(IMeshEdge* /*edge*/, int /*value*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryEdgeValue(IMeshEdge* /*edge*/) { QOR_NOT_YET_BUILT(); }
    virtual void setPatchObject(MeshFaceAttachment* /*object*/) { QOR_NOT_YET_BUILT(); }
    virtual void clearEdgesById() { QOR_NOT_YET_BUILT(); }
    virtual void clearEdgeValues() { QOR_NOT_YET_BUILT(); }
    virtual MeshFaceAttachment* getPatchObject() { QOR_NOT_YET_BUILT(); }
    virtual int addShaperEntry(int /*key*/, const MeshFacePair& /*value*/, const double* /*point*/, const MeshFacePair* /*frame*/)
    {
        QOR_NOT_YET_BUILT();
    }
    virtual int queryNumShaperEntries() { QOR_NOT_YET_BUILT(); }
    virtual int getShaperEntries(int* /*keys*/, MeshFacePair* /*pairs*/, double* /*triples*/, double* /*sizes*/)
    {
        QOR_NOT_YET_BUILT();
    }
    virtual int getShaperEntryPoints(int /*key*/, MeshFacePair* /*first*/, double* /*second*/)
    {
        QOR_NOT_YET_BUILT();
    }
    virtual int setShaperEntryVectors(int /*key*/, const MeshFacePair* /*vectors*/) { QOR_NOT_YET_BUILT(); }
    virtual int getShaperEntryVectors(int /*key*/, MeshFacePair* /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual int getShaperEntryFrame(int /*key*/, MeshFacePair* /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual void setNodeMark(INode* /*node*/, int /*value*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryNodeMark(INode* /*node*/) { QOR_NOT_YET_BUILT(); }
    virtual void setShaperKind(int /*kind*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryShaperKind() { QOR_NOT_YET_BUILT(); }
    virtual void setClassValue(int /*value*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryClassValue(int* /*second*/) { QOR_NOT_YET_BUILT(); }
    virtual void setClassValueB(int /*value*/) { QOR_NOT_YET_BUILT(); }
    virtual void suppressRemesh() { QOR_NOT_YET_BUILT(); }
    virtual void allowRemesh() { QOR_NOT_YET_BUILT(); }
    virtual bool isRemeshAllowed() { QOR_NOT_YET_BUILT(); }

    // Facet-line loops: a free loop id, and storing a loop (a loop already
    // stored under its id is kept; true when stored).
    virtual int queryNextFacetLoopId() { QOR_NOT_YET_BUILT(); }
    virtual bool addFaceLineRecord(const CFacetLineLoop& /*loop*/) { QOR_NOT_YET_BUILT(); }

    // Width record of the face's medial axis (smallest, largest, mean width):
    // 0 and the three widths, or 1 with nothing written when none is recorded.
    virtual int getMedialWidths(double* /*widths*/) { QOR_NOT_YET_BUILT(); }
    virtual void setFeatureSizes(const double* /*widths*/) { QOR_NOT_YET_BUILT(); }

    // Sweep faces: some loop of the face has an edge with a positive host
    // element count.
    virtual bool hasFlaggedLoopEdge() { QOR_NOT_YET_BUILT(); }

    // Node location: label, repair kind, child faces and periodic domain (a face class without them has none).
    virtual int queryLabel() { return queryAppId(); }
    virtual int queryRepairKind() { return 0; }
    virtual int queryNumChildFaces() { return 0; }
    virtual int getChildFaces(IMeshFace** /*out*/) { return 0; }
    virtual bool isPeriodic() { return false; }
    // Node movability: one of the face's loops has an edge with a positive edge code.
    virtual bool hasLoopWithCodedEdge() { QOR_NOT_YET_BUILT(); }
    // Meshes this one face through the surface mesher of the tool factory
    // (volume repair meshes its new faces so); the mesher's result.
    virtual int meshRepairFace() { QOR_NOT_YET_BUILT(); }
    // The medial object the face holds, or null.
    virtual IMedialObject* queryMedialObject() { return nullptr; }
    // Hands the face a medial object: the face owns it from then on and
    // deletes it when it is replaced by another one and with the face.
    virtual void setMedialObject(IMedialObject* /*medial*/) { QOR_NOT_YET_BUILT(); }
    // The face's ground-truth record (point location over its (u,v) plane);
    // the setter only stores the pointer.
    virtual GroundTruthVectors* getGroundTruthVectors() { QOR_NOT_YET_BUILT(); }
    virtual void setGroundTruthVectors(GroundTruthVectors* /*record*/) { QOR_NOT_YET_BUILT(); }

    // Shape analysis records (MeshFaceShapeRecord).  The face axis: stored
    // as the primary record, or with the flag as the secondary one; the
    // query answers 1 when the record's code is -1 (not set), else 0.
    virtual void setFaceAxis(double /*angle*/, const double* /*direction*/, int /*code*/, bool /*secondary*/)
    {
        QOR_NOT_YET_BUILT();
    }
    virtual int queryFaceAxis(double* /*angle*/, double* /*direction*/, int* /*code*/, bool /*secondary*/)
    {
        QOR_NOT_YET_BUILT();
    }
    virtual void setBoxWithHoleKind(int /*kind*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryBoxWithHoleKind() { QOR_NOT_YET_BUILT(); }
    // The multiblock state of the face (0 none) and its group number.
    virtual int queryMultiblockState(int* /*group*/) { QOR_NOT_YET_BUILT(); }
    virtual void setMultiblockState(int /*state*/, int /*group*/) { QOR_NOT_YET_BUILT(); }
    // Flattening cut the face open along a seam (attribute flag 0x200).
    virtual bool hasSeamCut() { return (queryAttributeFlags() & 0x200) != 0; }

    // ---- B1: surface-mesher base ----
    // Clears the visit mark of the adjacency walks (markVisited sets it).
    virtual void clearVisitMark() { QOR_NOT_YET_BUILT(); }
    // The code of the planar generator's last failure on the face (set on
    // a failure that sends the face to another meshing method).
    virtual void setLastGeneratorError(int /*code*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryFailureDetail() { QOR_NOT_YET_BUILT(); }

    // ---- B2: planar meshing stage of the surface meshers ----
    // Retry mark of the planar stage: asks for one more attempt of the face.
    // It is set only while the face carries no other mark of that kind.
    virtual void requestRetry()
    {
        if (m_iPlanarRetryMark == 0)
            m_iPlanarRetryMark = 1;
    }
    virtual bool isRetryPending() { return m_iPlanarRetryMark == 1; }
    virtual void consumeRetry()
    {
        if (m_iPlanarRetryMark == 1)
            m_iPlanarRetryMark = 0;
    }
    // Mapped fallback state: 0 none, 1 fallback asked, 2 tried, 3 face with
    // added edges, -1 the fallback did not help.
    virtual int queryMappedFallback() { return m_iMappedFallback; }
    virtual void setMappedFallback(int state) { m_iMappedFallback = state; }
    // Host mesh controls and host mesh type: the host interface offers no
    // query for them, so every face answers none (0, 0; false).
    virtual void queryHostMeshControls(int* first, int* second)
    {
        if (first != nullptr)
            *first = 0;
        if (second != nullptr)
            *second = 0;
    }
    virtual bool queryHostMeshType(int* /*type*/) { return false; }
    // Marks of the block shapers, imprinting, strip-face and constraint
    // passes.  No pass of this library sets them yet: no face carries one.
    virtual bool isShapedBlock() { return false; }
    virtual bool hasBlockMarkA() { return false; }
    virtual bool hasBlockMarkB() { return false; }
    virtual void clearBlockMarkA() {}
    virtual bool isImprintKind2() { return false; }
    virtual bool isImprintKind4() { return false; }
    virtual bool isImprintKind5() { return false; }
    virtual bool isImprintKind6() { return false; }
    virtual bool hasCircleImprint() { return false; }
    virtual bool isStripFace() { return false; }
    virtual bool hasConstraintRecords() { return false; }
    // Stored seed point, preferred direction, imprint values and mapped
    // boundary; none is stored on a face yet.  The preferred direction
    // answers 1 when nothing is stored, the seed point false, the counts 0.
    virtual bool querySeedPoint(double* /*point*/, int* /*record*/) { return false; }
    virtual int queryPreferredDirection(double* /*direction*/) { return 1; }
    virtual int queryImprintValues(int* /*values*/) { return 0; }
    virtual int queryMappedBoundary(int64_t* /*first*/, int64_t* /*second*/) { return 0; }
    // Checks the tessellation maps of the loop families that need it; the
    // loop families keep their maps with the face, so nothing is redone.
    virtual void verifyTessellationMaps() {}

protected:
    int m_iPlanarRetryMark = 0;
    int m_iMappedFallback = 0;
};

#endif
