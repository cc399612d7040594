// The per-face meshing object as every mesher, utility and report sees it.
// queryId is the workspace id, queryAppId the host id of its geometry face.
// The order of the operations is the interface's identity: every face class
// presents them in this order.  Every operation is pure: each face class
// lists the operations it does not build yet (they fail with code 3).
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
    virtual bool isReadyForMeshing() = 0;
    virtual int load() = 0;
    virtual void prepareForMeshing() = 0;
    virtual int queryId() const = 0;
    virtual int queryAppId() const = 0;
    virtual int queryUserId() = 0;
    virtual int checkPeriodicEdges(unsigned char* /*first*/, unsigned char* /*second*/) = 0;
    virtual bool isSmartSizeTriggered() = 0;
    virtual void updateSmartSizeTrigger() = 0;

    // Node creation and soft points.
    virtual INode* createNodeWithId(int /*id*/, const double* /*point*/) = 0;
    virtual INode* createNode(double /*x*/, double /*y*/, double /*z*/) = 0;
    virtual INode* createNodeAtPoint(const double* /*point*/) = 0;
    virtual void deleteMeshingAids() = 0;
    virtual INode* createHardlineNode(int /*id*/, const double* /*point*/) = 0;
    // A triangle of three nodes (slave nodes replaced by their masters) on
    // the face; null, and nothing made, when two of them are one node.
    virtual IElement* createTriangle(INode* const* /*nodes*/, bool /*updateMidNodes*/) = 0;
    virtual IHardPoint* createHardPoint(int /*hardPointId*/, const double* /*point*/) = 0;
    virtual ISoftPoint* createSoftPoint(int /*id*/, const double* /*point*/) = 0;
    virtual int countSoftPointsOfKind(int /*kind*/) = 0;
    virtual int countSoftPoints() = 0;
    virtual int getSoftPointsOfKind(int /*kind*/, ISoftPoint** /*out*/) = 0;
    virtual int getSoftPoints(ISoftPoint** /*out*/) = 0;

    // Element creation and mesh clearing.
    virtual IElement* addTria(INode* const* /*nodes*/, bool /*registerEdges*/) = 0;
    virtual IElement* addQuad(INode* const* /*nodes*/, bool /*registerEdges*/) = 0;
    virtual int deleteMesh(bool /*deleteBoundary*/) = 0;
    virtual int deleteUnusedNodes() = 0;
    virtual int deleteElement(IElement* /*element*/) = 0;
    virtual int remapNodesToParameterPlane() = 0;
    virtual int projectEdgeNodesOnCurves() = 0;

    // Meshing aids and tessellation refresh.
    virtual void resetTriangleMap() = 0;
    virtual void deleteSpaceStrategy() = 0;
    virtual void deleteSizeMap() = 0;
    virtual void notifyTessellationChanged() = 0;
    virtual bool isTessellationChanged() = 0;

    // Nodes of the face.
    virtual int queryNumAllNodes() = 0;
    virtual int getAllNodes(INode** /*out*/) = 0;
    virtual int queryNumNodes() const = 0;
    virtual int queryNumCornerNodes() = 0;
    virtual int getNodes(INode** /*out*/) = 0;
    virtual void getCornerNodeVector(std::vector<INode*>& /*out*/) = 0;
    virtual int getCornerNodes(INode** /*out*/) = 0;
    virtual int estimateNumLoopNodes() = 0;
    virtual int queryNumLoopNodes() = 0;
    virtual int getLoopNodes(INode** /*out*/) = 0;
    virtual int getBoundaryNodes(INode** /*out*/) = 0;
    virtual int queryInteriorHardPoints(int* /*ids*/, double* /*xyz*/, double* /*sizes*/) = 0;
    virtual void getHardPointNodes(HardPointList& /*out*/) = 0;
    virtual int getHardPoints(IHardPoint** /*out*/) = 0;
    virtual bool hasHardPoints(int /*mode*/) = 0;

    // Elements of the face.
    virtual int queryNumElements() = 0;
    virtual void getElementVector(std::vector<IElement*>& /*out*/) = 0;
    virtual int getElements(IElement** /*out*/) = 0;

    // Loop families, loops, bounding edges and using volumes.
    virtual int queryNumLoopFamilies() = 0;
    virtual int queryNumLoops() = 0;
    virtual int getLoops(IMeshLoop** /*out*/) = 0;
    virtual int getLoopFamilies(IMeshLoopFamily** /*out*/) = 0;
    virtual void addLoopFamily(IMeshLoopFamily* /*family*/) = 0;
    virtual int queryNumEdges() = 0;
    virtual int getEdges(IMeshEdge** /*out*/) = 0;
    virtual void getEdgeVector(std::vector<IMeshEdge*>& /*out*/) = 0;
    virtual void addEdge(IMeshEdge* /*edge*/) = 0;
    virtual int queryNumVolumes() = 0;
    virtual int getVolumes(IMeshVolume** /*out*/) = 0;
    virtual void addVolume(IMeshVolume* /*volume*/) = 0;

    // Triangle maps, owned aids and the geometry face.
    virtual ITriangleMap* getTriangleMap() = 0;
    virtual void setTriangleMap(ITriangleMap* /*map*/) = 0;
    virtual ITriangleMap* getLoadedTriangleMap() = 0;
    virtual void setLoadedTriangleMap(ITriangleMap* /*map*/) = 0;
    // Hands the current triangle map to the caller without releasing it and
    // leaves the face without one (a virtual face then falls back to its
    // base face's map); the face's loaded map stays the face's own.
    virtual ITriangleMap* detachTriangleMap() = 0;
    virtual MeshFaceAttachment* getAuxObject() = 0;
    virtual void setAuxObject(MeshFaceAttachment* /*object*/) = 0;
    virtual SurfaceSizeControl* getSizeControl() = 0;
    virtual SizeMap* getSizeMap() = 0;
    virtual void rebuildSizeMap() = 0;
    virtual IFace* queryGeomFace() = 0;
    virtual bool hasEdge(IMeshEdge* /*edge*/) = 0;
    virtual ISpaceStrategy* getSpaceStrategy() = 0;
    virtual void setSpaceStrategy(ISpaceStrategy* /*strategy*/) = 0;

    // Mesh state, frozen-state reset and loop checks.
    virtual void setMeshState(int /*code*/) = 0;
    virtual int queryMeshState() = 0;
    virtual void clearFrozenState() = 0;
    virtual void resetFrozenState() = 0;
    virtual int ensureOuterLoops() = 0;
    virtual int splitQuadsToTrias(int /*option*/) = 0;
    virtual int querySamplingMark() = 0;
    virtual void setSamplingMark(int /*mark*/) = 0;
    // Result of the loop self-intersection test: 1 crossing, 0 none, -99
    // not tested.
    virtual void setLoopSelfIntersection(int /*value*/) = 0;
    virtual int queryLoopSelfIntersection() = 0;
    virtual int queryEdgeSense(IMeshEdge* /*edge*/) = 0;

    // Measures and element passes.
    virtual double ComputeAreaVolume(double* /*area*/, double* /*sums*/) = 0;
    virtual int processCircularLoops() = 0;
    virtual int queryHydraulicDiameter(double* /*diameter*/) = 0;
    // Narrowest width a narrow-region query of the face looks for.
    virtual void setNarrowRegionWidth(double /*width*/) = 0;
    virtual bool hasNonConvexBoundary() = 0;
    virtual int deletePatchElements(bool /*flag*/) = 0;
    virtual void addNode(INode* /*node*/) = 0;
    virtual void setUserValue(int /*value*/) = 0;
    virtual int queryUserValue() = 0;
    virtual double evaluateMaxAspectRatio() = 0;

    // Split edges of the block decomposition.
    virtual int queryNumSplitEdges() = 0;
    virtual void addSplitEdge(IMeshVertex* /*vertex*/) = 0;
    virtual void addSplitEdges(int /*n*/, IMeshVertex* const* /*vertices*/) = 0;
    virtual void clearSplitEdges() = 0;
    virtual int getSplitEdges(IMeshVertex** /*out*/) = 0;
    virtual int queryNumLatestSplitEdges() = 0;
    virtual void addLatestSplitEdge(IMeshVertex* /*vertex*/) = 0;
    virtual void addLatestSplitEdges(int /*n*/, IMeshVertex* const* /*vertices*/) = 0;
    virtual void clearLatestSplitEdges() = 0;
    virtual int getLatestSplitEdges(IMeshVertex** /*out*/) = 0;
    virtual void removeLatestSplitEdge(IMeshVertex* /*vertex*/, bool* /*removed*/) = 0;

    // Virtual edges, ridge curves and virtual faces.
    virtual int queryNumVirtualEdges() = 0;
    virtual int getVirtualEdges(IMeshEdge** /*out*/) = 0;
    virtual void addVirtualEdges(int /*n*/, IMeshEdge* const* /*edges*/) = 0;
    virtual void deleteVirtualEdges() = 0;
    virtual int queryNumRidgeCurves() = 0;
    virtual int getRidgeCurves(IMeshEdge** /*out*/) = 0;
    virtual void setRidgeCurveDefinition(int /*n*/, const int* /*counts*/, const int* /*ids*/, const double* /*xyz*/, const double* /*pair*/) = 0;
    virtual void addRidgeCurves(int /*n*/, IMeshEdge* const* /*curves*/) = 0;
    virtual void deleteRidgeCurves() = 0;
    virtual void deleteVirtualFaces() = 0;
    virtual int queryNumVirtualFaces() = 0;
    virtual int getVirtualFaces(IMeshFace** /*out*/) = 0;
    virtual void addVirtualFaces(int /*n*/, IMeshFace* const* /*faces*/) = 0;
    virtual void removeVirtualEdge(IMeshEdge* /*edge*/) = 0;
    virtual void removeRidgeCurve(IMeshEdge* /*curve*/) = 0;
    // A virtual face made by a split of the decomposition; no face carries
    // that mark in this build, so every face answers false.
    virtual bool isSplitSubFace() = 0;

    // Dependency, corner lists and list clearing.
    virtual bool queryDependencySource(int* /*source*/) = 0;
    virtual int getDependencyRecord(QOR_TzFaceDependency* /*record*/) = 0;
    virtual int getCornersA(IMeshVertex** /*out*/) = 0;
    virtual void setCornersA(int /*n*/, IMeshVertex* const* /*corners*/) = 0;
    virtual int getCornersB(IMeshVertex** /*out*/) = 0;
    virtual void setCornersB(int /*n*/, IMeshVertex* const* /*corners*/) = 0;
    virtual int getCornersC(IMeshVertex** /*out*/) = 0;
    virtual void setCornersC(int /*n*/, IMeshVertex* const* /*corners*/) = 0;
    virtual void clearVirtualEdges() = 0;
    virtual void pruneVirtualEdges() = 0;
    virtual void clearRidgeCurves() = 0;
    virtual void releaseVirtualFaceClans() = 0;
    virtual void removeVirtualFace(IMeshFace* /*face*/) = 0;

    // Frozen state.
    virtual bool isFrozen() = 0;
    virtual int markVisited(int /*mark*/) = 0;
    virtual int suspendFrozenState() = 0;
    virtual int resumeFrozenState() = 0;
    virtual void treatAsFrozenB() = 0;
    virtual bool isTreatedAsFrozenB() = 0;
    virtual void releaseTreatAsFrozenB() = 0;
    virtual void holdUnfrozen() = 0;
    virtual void releaseHoldUnfrozen() = 0;
    virtual void treatAsFrozen() = 0;
    virtual void releaseTreatAsFrozen() = 0;
    virtual bool isFrozenStateOverridden() = 0;

    // Host face flags and the frozen mesh.
    virtual bool isMatingSwapAllowed() = 0;
    // Whether the face's mesh came from the host through mating; the host
    // face support has no such question, so every face answers false.
    virtual bool isFrozenThroughMating() = 0;
    virtual bool isMeshed() = 0;
    virtual int queryNumFrozenNodes() = 0;
    virtual int getFrozenNodes(int* /*ids*/, double* /*xyz*/) = 0;
    virtual int queryNumFrozenElements() = 0;
    virtual int getFrozenElements(int* /*ids*/, int* /*nodeCounts*/, int* /*nodeIds*/, int* /*order*/) = 0;
    virtual int loadFrozenData(bool /*createElements*/, bool /*createNodes*/, bool /*unused*/) = 0;

    // Host face attributes, state bits and status bits.
    virtual int queryMeshType() = 0;
    virtual void setMeshType(int /*type*/) = 0;
    virtual int queryFaceSetting() = 0;
    virtual void queryIntervalHints(int* /*u*/, int* /*v*/) = 0;
    virtual int queryElementSize(double* /*size*/) = 0;
    virtual int setSizeScale(double /*scale*/) = 0;
    virtual void setElementType(int /*type*/) = 0;
    virtual void setElementSize(double /*size*/) = 0;
    virtual void setElementOrder(int /*order*/) = 0;
    virtual void setStateBits(unsigned int /*bits*/) = 0;
    virtual void clearStateBits(unsigned int /*bits*/) = 0;
    virtual unsigned int queryStateBits() = 0;
    virtual void clearStatusBits(unsigned int /*bits*/) = 0;
    virtual void setMeshFaceStatus(unsigned int /*bits*/) = 0;
    virtual unsigned int queryMeshFaceStatus() = 0;
    // Attribute flag word (0x100 four-sided face with two flagged edges).
    virtual void addAttributeFlags(unsigned int /*bits*/) = 0;
    virtual unsigned int queryAttributeFlags() = 0;
    virtual void reservedOperationA() = 0;
    virtual double querySizeFactor() = 0;
    virtual double querySizeScale() = 0;
    virtual int queryElementType() = 0;
    virtual int queryElementOrder() = 0;
    // The element type as first asked from the host (kept apart from the
    // type the face is given later).
    virtual int queryInitialElementType() = 0;
    virtual int queryFrozenReuse() = 0;
    virtual void queryMidNodeControls(int* /*firstSwitch*/, double* /*firstValue*/, int* /*secondSwitch*/, double* /*secondValue*/, int* /*thirdSwitch*/, double* /*thirdValue*/) = 0;
    virtual int queryNumInteriorSizePoints() = 0;
    virtual int getInteriorSizePoints(double* /*xyz*/, double* /*values*/) = 0;

    // Hard points, face lines, ridge-curve definitions and boundary layers.
    virtual int queryNumInteriorHardPoints() = 0;
    virtual int loadFaceLines() = 0;
    virtual int queryNumFaceLines() = 0;
    virtual int getFaceLineIds(std::vector<int>& /*out*/) = 0;
    virtual const CFacetLine* findFaceLine(int /*id*/) = 0;
    virtual std::vector<INode*>& lookupNodes(std::vector<INode*>& /*out*/, const std::vector<int>& /*ids*/) = 0;
    virtual int queryNumFaceLineRecords() = 0;
    virtual int getFaceLineRecordIds(std::vector<int>& /*out*/) = 0;
    virtual const CFacetLineLoop* findFaceLineRecord(int /*id*/) = 0;
    virtual std::vector<INode*>& lookupNodesOfRecord(std::vector<INode*>& /*out*/, const std::vector<int>& /*ids*/) = 0;
    virtual bool queryBoundaryLayer(int /*volumeId*/, int* /*type*/, int* /*numLayers*/, double* /*firstLayer*/, double* /*value*/) = 0;
    virtual bool queryBoundaryLayerFaceFlag() = 0;
    virtual int queryNumRidgeCurveDefs() = 0;
    virtual void getRidgeCurvePointCounts(int* /*out*/) = 0;
    virtual void getRidgeCurveDefinition(int* /*ids*/, double* /*xyz*/, double* /*pair*/) = 0;

    // Change flags and locally set host values.
    virtual bool areEdgesChanged() = 0;
    virtual int needsReflatten() = 0;
    virtual int needsReprojection() = 0;
    virtual int needsRefresh() = 0;
    virtual bool isFaceSettingChanged() = 0;
    virtual bool areIntervalHintsChanged() = 0;
    virtual void setIntervalHintU(int /*value*/) = 0;
    virtual void setIntervalHintV(int /*value*/) = 0;
    virtual void setFaceSetting(int /*value*/) = 0;
    virtual void setFrozenReuse(int /*value*/) = 0;
    virtual void setMidNodeControls(int /*firstSwitch*/, double /*firstValue*/, int /*secondSwitch*/, double /*secondValue*/, int /*thirdSwitch*/, double /*thirdValue*/) = 0;

    // Quality results.
    virtual void setConditionNumber(double /*value*/) = 0;
    virtual double queryConditionNumber() = 0;
    virtual void setMinStretch(double /*value*/) = 0;
    virtual double queryMinStretch() = 0;
    virtual void setMaxStretch(double /*value*/) = 0;
    virtual double queryMaxStretch() = 0;
    virtual void setNumFailingMinSize(int /*count*/) = 0;
    virtual int queryNumFailingMinSize() = 0;
    virtual void setNumFailingMaxSize(int /*count*/) = 0;
    virtual int queryNumFailingMaxSize() = 0;
    virtual void setMaxAspectRatio(double /*value*/) = 0;
    virtual double queryMaxAspectRatio() = 0;
    virtual void setWorstDistortion(double /*value*/) = 0;
    virtual double queryWorstDistortion() = 0;
    virtual void setWorstWarp(double /*value*/) = 0;
    virtual double queryWorstWarp() = 0;
    virtual void setWorstSkew(double /*value*/) = 0;
    virtual double queryWorstSkew() = 0;
    virtual void setWorstJacobianRatio(double /*value*/) = 0;
    virtual double queryWorstJacobianRatio() = 0;
    virtual void setWorstQuadMaxAngle(double /*value*/) = 0;
    virtual double queryWorstQuadMaxAngle() = 0;
    virtual void setJacobianRatios(double /*mean*/, double /*second*/) = 0;
    virtual double queryMeanJacobianRatio(double* /*second*/) = 0;

    // Flattening, mesher, facet quality, reports and outer loops.
    virtual void setFlatteningResult(int /*method*/, double /*score*/) = 0;
    virtual int queryFlatteningResult(double* /*score*/) = 0;
    virtual void setMesherUsed(int /*code*/) = 0;
    virtual int queryMesherUsed() = 0;
    virtual void enforceLoopMinimumIntervals() = 0;
    virtual void setFacetQuality(int /*code*/) = 0;
    virtual int queryFacetQuality() = 0;
    virtual void set2DMesherType(int /*type*/) = 0;
    virtual int query2DMesherType() = 0;
    virtual int projectBoundaryNodes(bool /*force*/) = 0;
    // Node-loop faces (meshing method 5): the loops' outer flags before a
    // plane is fitted to the outer loop, and the boundary nodes' (u,v)
    // through the face's space strategy after the edges are meshed again.
    virtual int prepareNodeLoopData() = 0;
    virtual int rebuildNodeLoopBoundary() = 0;
    virtual void writeMeshedFaceReport() = 0;
    virtual void writeMappedFaceReport() = 0;
    virtual void setFrozenElementType(int /*type*/) = 0;
    virtual int queryFrozenElementType() = 0;
    virtual int queryFrozenOrder() = 0;
    virtual void splitRepeatedLoopVertices() = 0;
    virtual void setMeshingMethod(int /*method*/) = 0;
    virtual int queryMeshingMethod() = 0;
    virtual void setOuterLoopByPerimeter() = 0;
    virtual void setOuterLoopByArea() = 0;
    virtual bool setOuterLoopFrom2DTesselation() = 0;

    // Quality evaluation.
    virtual double evaluateMeshConditionNumber() = 0;
    virtual double evaluateMinStretch() = 0;
    virtual double queryDistortionStatistic(bool /*recompute*/) = 0;
    virtual double queryWarpStatistic(bool /*recompute*/) = 0;
    virtual double querySkewStatistic(bool /*recompute*/) = 0;
    virtual double queryQuadMaxAngleStatistic(bool /*recompute*/) = 0;

    // Map sides and fillets.
    virtual bool hasMapSides() = 0;
    virtual int getMapSides(ISuperMeshEdge** /*out*/) = 0;
    virtual int chooseDrivingSides(IMeshEdge* /*edge*/) = 0;
    virtual ISuperMeshEdge* getOppositeMapSide(ISuperMeshEdge* /*side*/) = 0;
    virtual void resetMapSides() = 0;
    virtual bool isFillet() = 0;
    // Whether the host gives the face a pairing record (filled when it
    // does).  The host interface has no question for it: no face has one.
    virtual bool hasHostPairing(MeshFacePairingRecord* /*record*/) = 0;
    virtual void setFillet(int /*value*/) = 0;
    // The fillet mesh kind (negative until a fillet analysis sets it).
    virtual int queryFilletMeshKind() = 0;
    virtual void setFilletMeshKind(int /*kind*/) = 0;
    // Byte markers of the face for the node-mobility rules; the host
    // interface has no question for them, so they are clear on every face.
    virtual bool hasHostMarker() = 0;
    virtual bool hasNeighbourMarker() = 0;
    // Sets the neighbour marker (a face next to a host-marked face); 0 clears it.
    virtual void setHostType14Neighbour(int /*value*/) = 0;
    virtual int queryFilletElementCount(int* /*mode*/) = 0;
    virtual int hasCompleteMapSides() = 0;

    // Box corners, wall state, corners and map-side checks.
    virtual void setBoxCorners(int /*n*/, const double* /*first*/, const double* /*second*/) = 0;
    virtual int getBoxCorners(double* /*first*/, double* /*second*/) = 0;
    virtual void setWallFace() = 0;
    virtual void setWallFaceB() = 0;
    virtual int queryWallState() = 0;
    virtual int queryNumMapCornerPoints() = 0;
    virtual int getCornerIds(int* /*out*/) = 0;
    virtual int getMapCornerPoints(double* /*xyz*/) = 0;
    virtual void setCorners(IMeshVertex* const* /*corners*/, int /*n*/) = 0;
    virtual int getCorners(IMeshVertex** /*out*/) = 0;
    virtual bool isThreeSidedMapFace() = 0;
    virtual bool areSideIntervalsMatched() = 0;
    virtual void setMesherHandoff(int /*value*/) = 0;
    virtual int queryMesherHandoff() = 0;

    // Sizes, cloned vertices, parameter-plane tests, sweep roles and the unmeshable mark.
    virtual int queryPeriodicAnswer(double* /*value*/) = 0;
    virtual double queryTargetSize() = 0;
    virtual double queryMinElementSize() = 0;
    virtual int addClonedVertex() = 0;
    virtual int queryNumClonedVertices() = 0;
    virtual int queryNumBoundaryNodes() = 0;
    virtual int isQuadOnlySatisfied() = 0;
    // Of the candidate map points (ended by a negative entry), the one that forms
    // a boundary segment with the edge's next point from that end; -1 when none.
    virtual int selectBoundaryCopy(int /*end*/, IMeshEdge* /*edge*/, const int* /*candidates*/) = 0;
    virtual int selectSeamSide(int /*end*/, IMeshEdge* /*edge*/, int /*count*/, const int* /*candidates*/) = 0;
    // Positive (the number of its seam master edges) for a face on a closed
    // surface whose parameter plane is cut open along seam edges; 0 otherwise.
    virtual int isSeamFace() = 0;
    virtual bool isPointInside2D(double /*u*/, double /*v*/, double /*tolerance*/) = 0;
    virtual bool isRemeshCandidate(int /*value*/) = 0;
    virtual void setAuxId(int /*id*/) = 0;
    virtual int queryAuxId() = 0;
    virtual void setSweepSource() = 0;
    virtual void setSweepTarget() = 0;
    virtual bool isSweepSource() = 0;
    virtual bool isSweepTarget() = 0;
    virtual int promoteCorner(IMeshVertex* /*corner*/, IMeshVertex** /*out*/, int /*box*/) = 0;
    virtual void refreshMapSides() = 0;
    virtual int imprintLoopProximity(int /*mode*/) = 0;
    virtual void setUnmeshable() = 0;
    virtual void clearUnmeshable() = 0;
    virtual bool isUnmeshable() = 0;
    virtual void removeStrayNodesUsingHashTable() = 0;

    // Area, base face, patch elements, edge records and weld rows.
    virtual double queryArea() = 0;
    virtual void setArea(double /*area*/) = 0;
    virtual void setCompleteMapSidesState(int /*state*/) = 0;
    virtual void setMapSideState(int /*state*/) = 0;
    virtual IMeshFace* queryBaseFace() = 0;
    virtual int queryNumPatchElements() = 0;
    virtual int getPatchElements(int* /*ids*/) = 0;
    virtual bool isRepairFace() = 0;
    virtual bool isVirtual() = 0;
    virtual bool hasEdgeRecordsWithoutSeams() = 0;
    virtual void storeEdgeRecord(const MeshFaceEdgeRecord& /*record*/) = 0;
    virtual void reservedOperationB() = 0;
    virtual int queryNumEdgeRecords() = 0;
    virtual int getEdgeRecords(MeshFaceEdgeRecord* /*out*/) = 0;
    virtual void setLayerLoopIntervals() = 0;
    virtual bool hasMappedHoles() = 0;
    virtual bool hasWeldRows() = 0;
    virtual void processWeldRowDefinition(I2DLinMeshGen* /*generator*/, MeshFaceIndexMap /*nodeMap*/, MeshFaceIndexMap /*repeatMap*/) = 0;
    virtual void setWeldRowState(int /*state*/) = 0;
    virtual bool hasWeldRowState() = 0;
    virtual void findOrphanNodes() = 0;

    // Further host face values.
    virtual double queryFilletValue() = 0;
    virtual int querySmoothingControlA() = 0;
    virtual int querySmoothingControlB() = 0;
    virtual int querySmoothingControlC() = 0;
    virtual int querySmoothingControlD() = 0;
    virtual double queryLoopElementSize() = 0;
    virtual int queryLoopElementCount() = 0;
    virtual int queryLoopElementCountAgain() = 0;
    virtual int queryAngleRange(double* /*range*/) = 0;

    // Shape classification for decomposition, bead and cylindrical records.
    virtual void setAnnular() = 0;
    virtual bool isAnnular() = 0;
    virtual void setDecompositionMark() = 0;
    virtual bool hasDecompositionMark() = 0;
    virtual void clearDecompositionMark() = 0;
    virtual void clearAnnularData() = 0;
    virtual void setCircular() = 0;
    virtual bool isCircular() = 0;
    virtual void clearCircularData() = 0;
    virtual void setDimple() = 0;
    virtual bool isDimple() = 0;
    virtual void clearDimple() = 0;
    virtual void setDecompositionFlagA(unsigned char /*flag*/) = 0;
    virtual unsigned char queryDecompositionFlagA() = 0;
    virtual void setBlendState(int /*state*/) = 0;
    virtual bool isBlend() = 0;
    virtual void setAuxCount(int /*count*/) = 0;
    virtual bool hasAuxCount() = 0;
    virtual bool isHostShapeC() = 0;
    virtual bool isHostShapeB() = 0;
    virtual bool isHostShapeA() = 0;
    virtual void setDecompositionFlagB() = 0;
    virtual unsigned char queryDecompositionFlagB() = 0;
    virtual void setBlockDecomposed(int /*value*/) = 0;
    virtual bool isBlockDecomposed() = 0;
    virtual bool queryHostShape(int* /*code*/) = 0;
    virtual int queryFilletSizeOption() = 0;
    virtual void releaseFrozenState() = 0;
    virtual bool usesBaseFaceSize() = 0;
    virtual void setBead() = 0;
    virtual bool isBead() = 0;
    virtual void clearBeadData() = 0;
    virtual void setCylindricalAnalytic() = 0;
    virtual bool isCylindricalAnalytic() = 0;
    virtual void clearCylindricalData() = 0;
    virtual void setBeadData(int /*value*/, const double* /*twelve*/, const double* /*first*/, const double* /*second*/) = 0;
    virtual int getBeadData(double* /*twelve*/, double* /*first*/, double* /*second*/) = 0;
    virtual void setCylindricalData(double /*value*/, const double* /*first*/, const double* /*second*/) = 0;
    virtual int getCylindricalData(double* /*value*/, double* /*first*/, double* /*second*/) = 0;
    virtual void setAnnularRecord(int /*count*/, const double* /*xyz*/, void* const* /*first*/, void* const* /*second*/) = 0;
    virtual int getAnnularData(double* /*xyz*/, void** /*first*/, void** /*second*/) = 0;
    virtual void setCircularRecord(int /*count*/, const double* /*xyz*/, void* const* /*first*/, void* const* /*second*/) = 0;
    virtual int getCircularData(double* /*xyz*/, void** /*first*/, void** /*second*/) = 0;
    virtual int processSizeLines(I2DLinMeshGen* /*generator*/, MeshFaceIndexMap /*nodeMap*/, MeshFaceIndexMap /*secondMap*/) = 0;

    // Ridge-curve status, added edges, bounding volumes, flange rows, direction and loop begin records.
    virtual int queryRidgeCurveStatus() = 0;
    virtual void setRidgeCurveStatus(int /*status*/) = 0;
    virtual void setAddedEdgeMap(const MeshFaceAddedEdgeMap& /*map*/) = 0;
    virtual const MeshFaceAddedEdgeMap& getAddedEdgeMap() = 0;
    virtual bool queryOverrideSize(double* /*size*/) = 0;
    virtual int getBoundingVolumes(std::vector<TYX::CaeQor::qorBoundingVolumeData>& /*out*/) = 0;
    virtual bool hasBoundingVolumes() = 0;
    virtual void setFlange() = 0;
    virtual bool isFlange() = 0;
    virtual void addFlangeRow(const MeshFaceEdgeRecord& /*row*/) = 0;
    virtual int getFirstFlangeRow(MeshFaceEdgeRecord* /*out*/) = 0;
    virtual void processFlangeWeldRows(I2DLinMeshGen* /*generator*/, MeshFaceIndexMap /*nodeMap*/, MeshFaceIndexMap /*repeatMap*/) = 0;
    virtual void setTagValue(int /*value*/) = 0;
    virtual int queryTagValue() = 0;
    virtual void computeMeshDirection() = 0;
    virtual bool queryMeshDirection(double* /*direction2D*/, double* /*direction*/) = 0;
    virtual void setLoopBegin(double /*value*/, const double* /*point*/, int /*index*/, bool /*second*/) = 0;
    virtual int queryLoopBegin(double* /*point*/, double* /*value*/, int* /*index*/, bool /*second*/) = 0;
    virtual void setReferencePoint(const double* /*point*/) = 0;
    virtual int queryReferencePoint(double* /*out*/) = 0;

    // Shaper classification flags.
    virtual void setBoxWithHole() = 0;
    virtual bool isBoxWithHole() = 0;
    virtual void clearBoxWithHole() = 0;
    virtual void setBoxWithHoleBoolean(bool /*value*/) = 0;
    virtual bool isBoxWithHoleBoolean() = 0;
    // Mark of a virtual face made by the core split of the block
    // decomposition; an ordinary face ignores it and answers false.
    virtual void setCoreSubFace(int /*value*/) = 0;
    virtual bool isCoreSubFace() = 0;
    // A new virtual face's meshing state (-1 until then) becomes 0; no
    // effect on an ordinary face.
    virtual void prepareVirtualFace() = 0;
    // Core block decomposition state.  Once disabled a face takes no further
    // part in it (a virtual face ignores that and is always allowed).  The
    // pass number is the 1-based core pass that last touched the face (0
    // none); the block-assembled mark is 1 once the face's split lines were
    // found.  queryBlockAssembled writes the pass number when asked.
    virtual void disableMultiblock() = 0;
    virtual bool isMultiblockAllowed() = 0;
    virtual void setDecompositionPass(int /*pass*/) = 0;
    virtual void setBlockAssembled(int /*mark*/) = 0;
    virtual int queryBlockAssembled(int* /*pass*/) = 0;
    virtual void setShaperFlag(bool /*value*/) = 0;
    virtual bool hasShaperFlag() = 0;
    virtual void setCircleShaped() = 0;
    virtual void setCircleShapedB(bool /*value*/) = 0;
    virtual bool isCircleShaped() = 0;
    virtual bool isCircleShapedB() = 0;
    virtual void setBoxAroundTouchPoint() = 0;
    virtual bool isBoxAroundTouchPoint() = 0;
    virtual void setBoxAroundTouchPointBoolean(bool /*value*/) = 0;
    virtual bool isBoxAroundTouchPointBoolean() = 0;

    // Shaper values and records, edge maps, node marks, class values and remesh suppression.
    virtual void setShaperValues(const int* /*values*/) = 0;
    virtual int getShaperValues(int* /*out*/) = 0;
    virtual void addEdgeById(int /*id*/, IMeshEdge* /*edge*/) = 0;
    virtual IMeshEdge* findEdgeById(int /*id*/) = 0;
    virtual void setEdgeValue(IMeshEdge* /*edge*/, int /*value*/) = 0;
    virtual int queryEdgeValue(IMeshEdge* /*edge*/) = 0;
    virtual void setPatchObject(MeshFaceAttachment* /*object*/) = 0;
    virtual void clearEdgesById() = 0;
    virtual void clearEdgeValues() = 0;
    virtual MeshFaceAttachment* getPatchObject() = 0;
    virtual int addShaperEntry(int /*key*/, const MeshFacePair& /*value*/, const double* /*point*/, const MeshFacePair* /*frame*/) = 0;
    virtual int queryNumShaperEntries() = 0;
    virtual int getShaperEntries(int* /*keys*/, MeshFacePair* /*pairs*/, double* /*triples*/, double* /*sizes*/) = 0;
    virtual int getShaperEntryPoints(int /*key*/, MeshFacePair* /*first*/, double* /*second*/) = 0;
    virtual int setShaperEntryVectors(int /*key*/, const MeshFacePair* /*vectors*/) = 0;
    virtual int getShaperEntryVectors(int /*key*/, MeshFacePair* /*out*/) = 0;
    virtual int getShaperEntryFrame(int /*key*/, MeshFacePair* /*out*/) = 0;
    virtual void setNodeMark(INode* /*node*/, int /*value*/) = 0;
    virtual int queryNodeMark(INode* /*node*/) = 0;
    virtual void setShaperKind(int /*kind*/) = 0;
    virtual int queryShaperKind() = 0;
    virtual void setClassValue(int /*value*/) = 0;
    virtual int queryClassValue(int* /*second*/) = 0;
    virtual void setClassValueB(int /*value*/) = 0;
    virtual void suppressRemesh() = 0;
    virtual void allowRemesh() = 0;
    virtual bool isRemeshAllowed() = 0;
    // ---- failed-face remeshing: the remesh mark of a face that a retry
    // meshes again at a smaller size, the face's scratch work list (emptied
    // for a remesh, its state then 2) and the weld-row record restored when
    // a mesh is deleted for a remesh.
    virtual void setRemeshMark() = 0;
    virtual bool hasRemeshMark() = 0;
    virtual void clearWorkList() = 0;
    virtual int queryWorkListState() = 0;
    virtual void restoreWeldRowDefinition() = 0;

    // Facet-line loops: a free loop id, and storing a loop (a loop already
    // stored under its id is kept; true when stored).
    virtual int queryNextFacetLoopId() = 0;
    virtual bool addFaceLineRecord(const CFacetLineLoop& /*loop*/) = 0;

    // Width record of the face's medial axis (smallest, largest, mean width):
    // 0 and the three widths, or 1 with nothing written when none is recorded.
    virtual int getMedialWidths(double* /*widths*/) = 0;
    virtual void setFeatureSizes(const double* /*widths*/) = 0;

    // Sweep faces: some loop of the face has an edge with a positive host
    // element count.
    virtual bool hasFlaggedLoopEdge() = 0;

    // Node location: label, repair kind, child faces and periodic domain (a face class without them has none).
    virtual int queryLabel() = 0;
    virtual int queryRepairKind() = 0;
    virtual int queryNumChildFaces() = 0;
    virtual int getChildFaces(IMeshFace** /*out*/) = 0;
    virtual bool isPeriodic() = 0;
    // Node movability: one of the face's loops has an edge with a positive edge code.
    virtual bool hasLoopWithCodedEdge() = 0;
    // Meshes this one face through the surface mesher of the tool factory
    // (volume repair meshes its new faces so); the mesher's result.
    virtual int meshRepairFace() = 0;
    // The medial object the face holds, or null.
    virtual IMedialObject* queryMedialObject() = 0;
    // Hands the face a medial object: the face owns it from then on and
    // deletes it when it is replaced by another one and with the face.
    virtual void setMedialObject(IMedialObject* /*medial*/) = 0;
    // Takes the medial object back from the face without deleting it: the
    // caller owns it from then on.
    virtual IMedialObject* detachMedialObject() = 0;
    // The face's ground-truth record (point location over its (u,v) plane);
    // the setter only stores the pointer.
    virtual GroundTruthVectors* getGroundTruthVectors() = 0;
    virtual void setGroundTruthVectors(GroundTruthVectors* /*record*/) = 0;

    // Shape analysis records (MeshFaceShapeRecord).  The face axis: stored
    // as the primary record, or with the flag as the secondary one; the
    // query answers 1 when the record's code is -1 (not set), else 0.
    virtual void setFaceAxis(double /*angle*/, const double* /*direction*/, int /*code*/, bool /*secondary*/) = 0;
    virtual int queryFaceAxis(double* /*angle*/, double* /*direction*/, int* /*code*/, bool /*secondary*/) = 0;
    // The face's crash direction.  The computation keeps a direction the
    // face already has; else it takes the process-wide one (when set),
    // carries it from each facet of the triangle map into the parameter
    // plane and averages the unit images.  The query answers false when
    // the face has none, else writes the parameter-plane direction (two
    // doubles) and the model-space one (three doubles; either pointer may
    // be null).
    virtual void computeCrashDirection() = 0;
    virtual bool queryCrashDirection(double* /*direction2d*/, double* /*direction3d*/) = 0;
    virtual void setBoxWithHoleKind(int /*kind*/) = 0;
    virtual int queryBoxWithHoleKind() = 0;
    // The multiblock state of the face (0 none) and its group number.
    virtual int queryMultiblockState(int* /*group*/) = 0;
    virtual void setMultiblockState(int /*state*/, int /*group*/) = 0;
    // The maps between the face's loop point-cluster node numbers and the
    // vertices at them (filled for the split lines of its blocks).
    // queryVertexNode: -1 when the vertex has no node or more than one.
    virtual void setNodeVertex(int /*node*/, IMeshVertex* /*vertex*/) = 0;
    virtual IMeshVertex* queryNodeVertex(int /*node*/) = 0;
    virtual void setVertexNode(IMeshVertex* /*vertex*/, int /*node*/) = 0;
    virtual int queryVertexNode(IMeshVertex* /*vertex*/) = 0;
    virtual void clearNodeEntityMap() = 0;
    virtual void clearEntityNodeMap() = 0;
    // Flattening cut the face open along a seam (attribute flag 0x200).
    virtual bool hasSeamCut() = 0;

    // ---- B1: surface-mesher base ----
    // Clears the visit mark of the adjacency walks (markVisited sets it).
    virtual void clearVisitMark() = 0;
    // The code of the planar generator's last failure on the face (set on
    // a failure that sends the face to another meshing method).
    virtual void setLastGeneratorError(int /*code*/) = 0;
    virtual int queryFailureDetail() = 0;

    // ---- B2: planar meshing stage of the surface meshers ----
    // Retry mark of the planar stage: asks for one more attempt of the face.
    // It is set only while the face carries no other mark of that kind.
    virtual void requestRetry() = 0;
    virtual bool isRetryPending() = 0;
    virtual void consumeRetry() = 0;
    // Mapped fallback state: 0 none, 1 fallback asked, 2 tried, 3 face with
    // added edges, -1 the fallback did not help.
    virtual int queryMappedFallback() = 0;
    virtual void setMappedFallback(int state) = 0;
    // Host mesh controls and host mesh type: the host interface offers no
    // query for them, so every face answers none (0, 0; false).
    virtual void queryHostMeshControls(int* first, int* second) = 0;
    virtual bool queryHostMeshType(int* /*type*/) = 0;
    // Mesh-type pass and smart-size mark.  The pass gives the face, in
    // quad-dominant meshing, the classification its host mesh type asks for
    // (as at the face's creation); it answers 0.  The setter gives the face
    // the smart-size mark that isSmartSizeTriggered answers.
    virtual int applyMeshType(int /*argument*/) = 0;
    virtual void setSmartSizeMark() = 0;
    // Marks of the block shapers, imprinting, strip-face and constraint
    // passes.  No pass of this library sets them yet: no face carries one.
    virtual bool isShapedBlock() = 0;
    virtual bool hasBlockMarkA() = 0;
    virtual bool hasBlockMarkB() = 0;
    virtual void clearBlockMarkA() = 0;
    virtual bool isImprintKind2() = 0;
    virtual bool isImprintKind4() = 0;
    virtual bool isImprintKind5() = 0;
    virtual bool isImprintKind6() = 0;
    virtual bool hasCircleImprint() = 0;
    virtual bool isStripFace() = 0;
    // Strip flag setter and strip records of a narrow strip face; the
    // record read is the first stored (1), or none (0).
    virtual void markStripFace() = 0;
    virtual void addStripRecord(const MeshFaceStripRecord& /*record*/) = 0;
    virtual int getStripRecord(MeshFaceStripRecord* /*out*/) = 0;
    virtual bool hasConstraintRecords() = 0;
    // Stored seed point, preferred direction, imprint values and mapped
    // boundary; none is stored on a face yet.  The preferred direction
    // answers 1 when nothing is stored, the seed point false, the counts 0.
    virtual bool querySeedPoint(double* /*point*/, int* /*record*/) = 0;
    virtual int queryPreferredDirection(double* /*direction*/) = 0;
    virtual int queryImprintValues(int* /*values*/) = 0;
    virtual int queryMappedBoundary(int64_t* /*first*/, int64_t* /*second*/) = 0;
    // Checks the tessellation maps of the loop families that need it; the
    // loop families keep their maps with the face, so nothing is redone.
    virtual void verifyTessellationMaps() = 0;

    // Mark of a block cut from a circular face by the block decomposition.
    virtual void markCircularBlock() = 0;
    virtual bool isCircularBlock() = 0;

    // Added last, so the earlier operations keep their slots.
    // Clears the wall state and the sweep role: a sweep request sets them anew.
    virtual void clearSweepRoles() = 0;
    // The host's count for the face's second direction (the axis of a
    // cylindrical face: its second interval hint), answered, and the host's
    // element size along it into size (0 when none); kept once asked.
    virtual int queryHostSideValue(double* size) = 0;
    // A face on a cylinder: its geometry face uses an edge twice (a seam),
    // or has surface type 1 and the host gives a count for its second
    // direction.
    virtual bool isCylinderLike() = 0;

    // Free-loop mark: an annular face one of whose loops is free edges only.
    virtual void markFreeLoopFace() = 0;
    virtual bool hasFreeLoop() = 0;

    // The corner list of a face given corners for mapping: the surface
    // parameters (u, v) of its count corners (at most six kept), answered
    // by queryMappedBoundary; a list with a value that is not finite
    // clears it.
    virtual void setCornerParameters(int count, const double* u, const double* v) = 0;

    // Loop preparation before the faces of a hex sweep are grouped: a
    // virtual face of several loops gives each loop that has no meshed,
    // frozen or counted edge the element count of its length over the
    // face's element size, rounded half up; other faces keep their loops.
    virtual void prepareLoopsForSweep() = 0;
    // The face's first sweep setting: 0 unless a sweep pass sets one; the
    // map mesher clears it before it meshes faces whose sides already
    // match.
    virtual void setSweepSetting(int value) = 0;
    virtual int querySweepSetting() = 0;
    // The retry flag of the face's loop-corner choice: 1 while a face whose
    // corners gave opposite sides too unequal is tried once more, else 0.
    virtual void setAlternateCornerMode(int mode) = 0;
    virtual int queryAlternateCornerMode() = 0;
};

#endif
