// One block of a decomposed face: a face of its own for the meshers, cut
// out of a base face.  It owns what differs per block (loops, edges, nodes,
// elements, size control, triangle map, states and quality results) and
// takes what belongs to the geometry from the base face.  Made by the
// mesh-geometry factory; owned by its base face's virtual-face list's owner.
#ifndef CMESHVIRTUALFACE_H
#define CMESHVIRTUALFACE_H

#include <vector>

#include "AMeshGeometry.h"
#include "AMeshSurface.h"
#include "CaeUtils_Timer.h"
#include "IMeshFace.h"
#include "qorCornerParameters.h"
#include "qorNodeVertexMaps.h"

class CMeshVirtualFace : public IMeshFace, public AMeshGeometry {
public:
    CMeshVirtualFace(int id, IMeshFace* baseFace, int flag);
    ~CMeshVirtualFace() override;
    CMeshVirtualFace(const CMeshVirtualFace&) = delete;
    CMeshVirtualFace& operator=(const CMeshVirtualFace&) = delete;

    // The face operations, in the interface's order.
    bool isReadyForMeshing() override;
    int load() override;
    void prepareForMeshing() override;
    int queryId() const override;
    int queryAppId() const override;
    int queryUserId() override;
    int checkPeriodicEdges(unsigned char* /*first*/, unsigned char* /*second*/) override;
    bool isSmartSizeTriggered() override;
    void updateSmartSizeTrigger() override;
    INode* createNodeWithId(int /*id*/, const double* /*point*/) override;
    INode* createNode(double /*x*/, double /*y*/, double /*z*/) override;
    INode* createNodeAtPoint(const double* /*point*/) override;
    void deleteMeshingAids() override;
    INode* createHardlineNode(int /*id*/, const double* /*point*/) override;
    IHardPoint* createHardPoint(int /*hardPointId*/, const double* /*point*/) override;
    ISoftPoint* createSoftPoint(int /*id*/, const double* /*point*/) override;
    int countSoftPointsOfKind(int /*kind*/) override;
    int countSoftPoints() override;
    int getSoftPointsOfKind(int /*kind*/, ISoftPoint** /*out*/) override;
    int getSoftPoints(ISoftPoint** /*out*/) override;
    IElement* addTria(INode* const* /*nodes*/, bool /*registerEdges*/) override;
    IElement* addQuad(INode* const* /*nodes*/, bool /*registerEdges*/) override;
    int deleteMesh(bool /*deleteBoundary*/) override;
    int deleteUnusedNodes() override;
    int deleteElement(IElement* /*element*/) override;
    int remapNodesToParameterPlane() override;
    int projectEdgeNodesOnCurves() override;
    void resetTriangleMap() override;
    void deleteSpaceStrategy() override;
    void deleteSizeMap() override;
    void notifyTessellationChanged() override;
    bool isTessellationChanged() override;
    int queryNumAllNodes() override;
    int getAllNodes(INode** /*out*/) override;
    int queryNumNodes() const override;
    int queryNumCornerNodes() override;
    int getNodes(INode** /*out*/) override;
    void getCornerNodeVector(std::vector<INode*>& /*out*/) override;
    int getCornerNodes(INode** /*out*/) override;
    int estimateNumLoopNodes() override;
    int queryNumLoopNodes() override;
    int getLoopNodes(INode** /*out*/) override;
    int getBoundaryNodes(INode** /*out*/) override;
    int queryInteriorHardPoints(int* /*ids*/, double* /*xyz*/, double* /*sizes*/) override;
    void getHardPointNodes(HardPointList& /*out*/) override;
    int getHardPoints(IHardPoint** /*out*/) override;
    int queryNumElements() override;
    void getElementVector(std::vector<IElement*>& /*out*/) override;
    int getElements(IElement** /*out*/) override;
    int queryNumLoopFamilies() override;
    int queryNumLoops() override;
    int getLoops(IMeshLoop** /*out*/) override;
    int getLoopFamilies(IMeshLoopFamily** /*out*/) override;
    void addLoopFamily(IMeshLoopFamily* /*family*/) override;
    int queryNumEdges() override;
    int getEdges(IMeshEdge** /*out*/) override;
    void getEdgeVector(std::vector<IMeshEdge*>& /*out*/) override;
    void addEdge(IMeshEdge* /*edge*/) override;
    int queryNumVolumes() override;
    int getVolumes(IMeshVolume** /*out*/) override;
    void addVolume(IMeshVolume* /*volume*/) override;
    ITriangleMap* getTriangleMap() override;
    void setTriangleMap(ITriangleMap* /*map*/) override;
    ITriangleMap* getLoadedTriangleMap() override;
    void setLoadedTriangleMap(ITriangleMap* /*map*/) override;
    // Detaching the current map and the medial object without releasing them.
    ITriangleMap* detachTriangleMap() override;
    MeshFaceAttachment* getAuxObject() override;
    void setAuxObject(MeshFaceAttachment* /*object*/) override;
    SurfaceSizeControl* getSizeControl() override;
    SizeMap* getSizeMap() override;
    void rebuildSizeMap() override;
    IFace* queryGeomFace() override;
    bool hasEdge(IMeshEdge* /*edge*/) override;
    ISpaceStrategy* getSpaceStrategy() override;
    void setSpaceStrategy(ISpaceStrategy* /*strategy*/) override;
    void setMeshState(int /*code*/) override;
    int queryMeshState() override;
    void clearFrozenState() override;
    void resetFrozenState() override;
    int ensureOuterLoops() override;
    int splitQuadsToTrias(int /*option*/) override;
    int querySamplingMark() override;
    void setSamplingMark(int /*mark*/) override;
    void setLoopSelfIntersection(int value) override;
    int queryLoopSelfIntersection() override;
    int queryEdgeSense(IMeshEdge* /*edge*/) override;
    double ComputeAreaVolume(double* /*area*/, double* /*sums*/) override;
    int processCircularLoops() override;
    int queryHydraulicDiameter(double* /*diameter*/) override;
    void setNarrowRegionWidth(double width) override { m_dNarrowRegionWidth = width; }
    bool hasNonConvexBoundary() override;
    int deletePatchElements(bool /*flag*/) override;
    void addNode(INode* /*node*/) override;
    void setUserValue(int /*value*/) override;
    int queryUserValue() override;
    double evaluateMaxAspectRatio() override;
    int queryNumSplitEdges() override;
    void addSplitEdge(IMeshVertex* /*vertex*/) override;
    void addSplitEdges(int /*n*/, IMeshVertex* const* /*vertices*/) override;
    void clearSplitEdges() override;
    int getSplitEdges(IMeshVertex** /*out*/) override;
    int queryNumLatestSplitEdges() override;
    void addLatestSplitEdge(IMeshVertex* /*vertex*/) override;
    void addLatestSplitEdges(int /*n*/, IMeshVertex* const* /*vertices*/) override;
    void clearLatestSplitEdges() override;
    int getLatestSplitEdges(IMeshVertex** /*out*/) override;
    void removeLatestSplitEdge(IMeshVertex* /*vertex*/, bool* /*removed*/) override;
    int queryNumVirtualEdges() override;
    int getVirtualEdges(IMeshEdge** /*out*/) override;
    void addVirtualEdges(int /*n*/, IMeshEdge* const* /*edges*/) override;
    void deleteVirtualEdges() override;
    int queryNumRidgeCurves() override;
    int getRidgeCurves(IMeshEdge** /*out*/) override;
    void setRidgeCurveDefinition(int /*n*/, const int* /*counts*/, const int* /*ids*/, const double* /*xyz*/, const double* /*pair*/) override;
    void addRidgeCurves(int /*n*/, IMeshEdge* const* /*curves*/) override;
    void deleteRidgeCurves() override;
    void deleteVirtualFaces() override;
    int queryNumVirtualFaces() override;
    int getVirtualFaces(IMeshFace** /*out*/) override;
    void addVirtualFaces(int /*n*/, IMeshFace* const* /*faces*/) override;
    void removeVirtualEdge(IMeshEdge* /*edge*/) override;
    void removeRidgeCurve(IMeshEdge* /*curve*/) override;
    bool queryDependencySource(int* /*source*/) override;
    int getDependencyRecord(QOR_TzFaceDependency* /*record*/) override;
    int getCornersA(IMeshVertex** /*out*/) override;
    void setCornersA(int /*n*/, IMeshVertex* const* /*corners*/) override;
    int getCornersB(IMeshVertex** /*out*/) override;
    void setCornersB(int /*n*/, IMeshVertex* const* /*corners*/) override;
    int getCornersC(IMeshVertex** /*out*/) override;
    void setCornersC(int /*n*/, IMeshVertex* const* /*corners*/) override;
    void clearVirtualEdges() override;
    void pruneVirtualEdges() override;
    void clearRidgeCurves() override;
    void releaseVirtualFaceClans() override;
    void removeVirtualFace(IMeshFace* /*face*/) override;
    bool isFrozen() override;
    int markVisited(int /*mark*/) override;
    int suspendFrozenState() override;
    int resumeFrozenState() override;
    void treatAsFrozenB() override;
    bool isTreatedAsFrozenB() override;
    void releaseTreatAsFrozenB() override;
    void holdUnfrozen() override;
    void releaseHoldUnfrozen() override;
    void treatAsFrozen() override;
    void releaseTreatAsFrozen() override;
    bool isFrozenStateOverridden() override;
    bool isMatingSwapAllowed() override;
    bool isFrozenThroughMating() override { return false; }
    bool isMeshed() override;
    int queryNumFrozenNodes() override;
    int getFrozenNodes(int* /*ids*/, double* /*xyz*/) override;
    int queryNumFrozenElements() override;
    int getFrozenElements(int* /*ids*/, int* /*nodeCounts*/, int* /*nodeIds*/, int* /*order*/) override;
    int loadFrozenData(bool /*createElements*/, bool /*createNodes*/, bool /*unused*/) override;
    int queryMeshType() override;
    void setMeshType(int /*type*/) override;
    int queryFaceSetting() override;
    void queryIntervalHints(int* /*u*/, int* /*v*/) override;
    int queryElementSize(double* /*size*/) override;
    int setSizeScale(double /*scale*/) override;
    void setElementType(int /*type*/) override;
    void setElementSize(double /*size*/) override;
    void setElementOrder(int /*order*/) override;
    void setStateBits(unsigned int /*bits*/) override;
    void clearStateBits(unsigned int /*bits*/) override;
    unsigned int queryStateBits() override;
    void clearStatusBits(unsigned int /*bits*/) override;
    void setMeshFaceStatus(unsigned int /*bits*/) override;
    unsigned int queryMeshFaceStatus() override;
    void addAttributeFlags(unsigned int bits) override;
    unsigned int queryAttributeFlags() override;
    void reservedOperationA() override;
    double querySizeFactor() override;
    double querySizeScale() override;
    int queryElementType() override;
    int queryElementOrder() override;
    int queryInitialElementType() override;
    int queryFrozenReuse() override;
    void queryMidNodeControls(int* /*firstSwitch*/, double* /*firstValue*/, int* /*secondSwitch*/, double* /*secondValue*/, int* /*thirdSwitch*/, double* /*thirdValue*/) override;
    int queryNumInteriorSizePoints() override;
    int getInteriorSizePoints(double* /*xyz*/, double* /*values*/) override;
    int queryNumInteriorHardPoints() override;
    int loadFaceLines() override;
    int queryNumFaceLines() override;
    int getFaceLineIds(std::vector<int>& /*out*/) override;
    const CFacetLine* findFaceLine(int /*id*/) override;
    std::vector<INode*>& lookupNodes(std::vector<INode*>& /*out*/, const std::vector<int>& /*ids*/) override;
    int queryNumFaceLineRecords() override;
    int getFaceLineRecordIds(std::vector<int>& /*out*/) override;
    const CFacetLineLoop* findFaceLineRecord(int /*id*/) override;
    std::vector<INode*>& lookupNodesOfRecord(std::vector<INode*>& /*out*/, const std::vector<int>& /*ids*/) override;
    bool queryBoundaryLayer(int /*volumeId*/, int* /*type*/, int* /*numLayers*/, double* /*firstLayer*/, double* /*value*/) override;
    bool queryBoundaryLayerFaceFlag() override;
    int queryNumRidgeCurveDefs() override;
    void getRidgeCurvePointCounts(int* /*out*/) override;
    void getRidgeCurveDefinition(int* /*ids*/, double* /*xyz*/, double* /*pair*/) override;
    bool areEdgesChanged() override;
    int needsReflatten() override;
    int needsReprojection() override;
    int needsRefresh() override;
    bool isFaceSettingChanged() override;
    bool areIntervalHintsChanged() override;
    void setIntervalHintU(int /*value*/) override;
    void setIntervalHintV(int /*value*/) override;
    void setFaceSetting(int /*value*/) override;
    void setFrozenReuse(int /*value*/) override;
    void setMidNodeControls(int /*firstSwitch*/, double /*firstValue*/, int /*secondSwitch*/, double /*secondValue*/, int /*thirdSwitch*/, double /*thirdValue*/) override;
    void setConditionNumber(double /*value*/) override;
    double queryConditionNumber() override;
    void setMinStretch(double /*value*/) override;
    double queryMinStretch() override;
    void setMaxStretch(double /*value*/) override;
    double queryMaxStretch() override;
    void setNumFailingMinSize(int /*count*/) override;
    int queryNumFailingMinSize() override;
    void setNumFailingMaxSize(int /*count*/) override;
    int queryNumFailingMaxSize() override;
    void setMaxAspectRatio(double /*value*/) override;
    double queryMaxAspectRatio() override;
    void setWorstDistortion(double /*value*/) override;
    double queryWorstDistortion() override;
    void setWorstWarp(double /*value*/) override;
    double queryWorstWarp() override;
    void setWorstSkew(double /*value*/) override;
    double queryWorstSkew() override;
    void setWorstJacobianRatio(double /*value*/) override;
    double queryWorstJacobianRatio() override;
    void setWorstQuadMaxAngle(double /*value*/) override;
    double queryWorstQuadMaxAngle() override;
    void setJacobianRatios(double /*mean*/, double /*second*/) override;
    double queryMeanJacobianRatio(double* /*second*/) override;
    void setFlatteningResult(int /*method*/, double /*score*/) override;
    int queryFlatteningResult(double* /*score*/) override;
    void setMesherUsed(int /*code*/) override;
    int queryMesherUsed() override;
    void enforceLoopMinimumIntervals() override;
    void setFacetQuality(int /*code*/) override;
    int queryFacetQuality() override;
    void set2DMesherType(int /*type*/) override;
    int query2DMesherType() override;
    int projectBoundaryNodes(bool /*force*/) override;
    // Node-loop face preparation and boundary rebuild.
    int prepareNodeLoopData() override;
    int rebuildNodeLoopBoundary() override;
    void writeMeshedFaceReport() override;
    void writeMappedFaceReport() override;
    void setFrozenElementType(int /*type*/) override;
    int queryFrozenElementType() override;
    int queryFrozenOrder() override;
    void splitRepeatedLoopVertices() override;
    void setMeshingMethod(int /*method*/) override;
    int queryMeshingMethod() override;
    void setOuterLoopByPerimeter() override;
    void setOuterLoopByArea() override;
    bool setOuterLoopFrom2DTesselation() override;
    double evaluateMeshConditionNumber() override;
    double evaluateMinStretch() override;
    double queryDistortionStatistic(bool /*recompute*/) override;
    double queryWarpStatistic(bool /*recompute*/) override;
    double querySkewStatistic(bool /*recompute*/) override;
    double queryQuadMaxAngleStatistic(bool /*recompute*/) override;
    bool hasMapSides() override;
    int getMapSides(ISuperMeshEdge** /*out*/) override;
    int chooseDrivingSides(IMeshEdge* /*edge*/) override;
    ISuperMeshEdge* getOppositeMapSide(ISuperMeshEdge* /*side*/) override;
    void resetMapSides() override;
    bool isFillet() override;
    void setFillet(int /*value*/) override;
    int queryFilletElementCount(int* /*mode*/) override;
    int hasCompleteMapSides() override;
    void setBoxCorners(int /*n*/, const double* /*first*/, const double* /*second*/) override;
    int getBoxCorners(double* /*first*/, double* /*second*/) override;
    void setWallFace() override;
    void setWallFaceB() override;
    int queryWallState() override;
    int queryNumMapCornerPoints() override;
    int getCornerIds(int* /*out*/) override;
    int getMapCornerPoints(double* /*xyz*/) override;
    void setCorners(IMeshVertex* const* /*corners*/, int /*n*/) override;
    int getCorners(IMeshVertex** /*out*/) override;
    bool isThreeSidedMapFace() override;
    bool areSideIntervalsMatched() override;
    void setMesherHandoff(int /*value*/) override;
    int queryMesherHandoff() override;
    int queryPeriodicAnswer(double* /*value*/) override;
    double queryTargetSize() override;
    double queryMinElementSize() override;
    int addClonedVertex() override;
    int queryNumClonedVertices() override;
    int queryNumBoundaryNodes() override;
    int isQuadOnlySatisfied() override;
    int selectBoundaryCopy(int /*end*/, IMeshEdge* /*edge*/, const int* /*candidates*/) override;
    int selectSeamSide(int /*end*/, IMeshEdge* /*edge*/, int /*count*/, const int* /*candidates*/) override;
    bool isPointInside2D(double /*u*/, double /*v*/, double /*tolerance*/) override;
    bool isRemeshCandidate(int /*value*/) override;
    void setAuxId(int /*id*/) override;
    int queryAuxId() override;
    void setSweepSource() override;
    void setSweepTarget() override;
    bool isSweepSource() override;
    bool isSweepTarget() override;
    void clearSweepRoles() override;
    int queryHostSideValue(double* size) override;
    bool isCylinderLike() override;
    int promoteCorner(IMeshVertex* /*corner*/, IMeshVertex** /*out*/, int /*box*/) override;
    void refreshMapSides() override;
    int imprintLoopProximity(int /*mode*/) override;
    void setUnmeshable() override;
    void clearUnmeshable() override;
    bool isUnmeshable() override;
    void removeStrayNodesUsingHashTable() override;
    double queryArea() override;
    void setArea(double /*area*/) override;
    void setCompleteMapSidesState(int /*state*/) override;
    void setMapSideState(int /*state*/) override;
    IMeshFace* queryBaseFace() override;
    int queryNumPatchElements() override;
    int getPatchElements(int* /*ids*/) override;
    bool isRepairFace() override;
    bool isVirtual() override;
    bool hasEdgeRecordsWithoutSeams() override;
    void storeEdgeRecord(const MeshFaceEdgeRecord& /*record*/) override;
    void reservedOperationB() override;
    int queryNumEdgeRecords() override;
    int getEdgeRecords(MeshFaceEdgeRecord* /*out*/) override;
    void setLayerLoopIntervals() override;
    bool hasMappedHoles() override;
    bool hasWeldRows() override;
    void processWeldRowDefinition(I2DLinMeshGen* /*generator*/, MeshFaceIndexMap /*nodeMap*/, MeshFaceIndexMap /*repeatMap*/) override;
    void setWeldRowState(int /*state*/) override;
    bool hasWeldRowState() override;
    void findOrphanNodes() override;
    double queryFilletValue() override;
    int querySmoothingControlA() override;
    int querySmoothingControlB() override;
    int querySmoothingControlC() override;
    int querySmoothingControlD() override;
    double queryLoopElementSize() override;
    int queryLoopElementCount() override;
    int queryLoopElementCountAgain() override;
    int queryAngleRange(double* /*range*/) override;
    void setAnnular() override;
    bool isAnnular() override;
    void setDecompositionMark() override;
    bool hasDecompositionMark() override;
    void clearAnnularData() override;
    void setCircular() override;
    bool isCircular() override;
    void clearCircularData() override;
    void setDimple() override;
    bool isDimple() override;
    void clearDimple() override;
    void setDecompositionFlagA(unsigned char /*flag*/) override;
    unsigned char queryDecompositionFlagA() override;
    void setBlendState(int /*state*/) override;
    bool isBlend() override;
    void setAuxCount(int /*count*/) override;
    bool hasAuxCount() override;
    bool isHostShapeC() override;
    bool isHostShapeB() override;
    bool isHostShapeA() override;
    void setDecompositionFlagB() override;
    unsigned char queryDecompositionFlagB() override;
    void setBlockDecomposed(int /*value*/) override;
    bool isBlockDecomposed() override;
    bool queryHostShape(int* /*code*/) override;
    int queryFilletSizeOption() override;
    void releaseFrozenState() override;
    bool usesBaseFaceSize() override;
    void setBead() override;
    bool isBead() override;
    void clearBeadData() override;
    void setCylindricalAnalytic() override;
    bool isCylindricalAnalytic() override;
    void clearCylindricalData() override;
    void setBeadData(int /*value*/, const double* /*twelve*/, const double* /*first*/, const double* /*second*/) override;
    int getBeadData(double* /*twelve*/, double* /*first*/, double* /*second*/) override;
    void setCylindricalData(double /*value*/, const double* /*first*/, const double* /*second*/) override;
    int getCylindricalData(double* /*value*/, double* /*first*/, double* /*second*/) override;
    void setAnnularRecord(int /*count*/, const double* /*xyz*/, void* const* /*first*/, void* const* /*second*/) override;
    int getAnnularData(double* /*xyz*/, void** /*first*/, void** /*second*/) override;
    void setCircularRecord(int /*count*/, const double* /*xyz*/, void* const* /*first*/, void* const* /*second*/) override;
    int getCircularData(double* /*xyz*/, void** /*first*/, void** /*second*/) override;
    int processSizeLines(I2DLinMeshGen* /*generator*/, MeshFaceIndexMap /*nodeMap*/, MeshFaceIndexMap /*secondMap*/) override;
    int queryRidgeCurveStatus() override;
    void setRidgeCurveStatus(int /*status*/) override;
    void setAddedEdgeMap(const MeshFaceAddedEdgeMap& /*map*/) override;
    const MeshFaceAddedEdgeMap& getAddedEdgeMap() override;
    bool queryOverrideSize(double* /*size*/) override;
    int getBoundingVolumes(std::vector<TYX::CaeQor::qorBoundingVolumeData>& /*out*/) override;
    bool hasBoundingVolumes() override;
    void setFlange() override;
    bool isFlange() override;
    void addFlangeRow(const MeshFaceEdgeRecord& /*row*/) override;
    int getFirstFlangeRow(MeshFaceEdgeRecord* /*out*/) override;
    void processFlangeWeldRows(I2DLinMeshGen* /*generator*/, MeshFaceIndexMap /*nodeMap*/, MeshFaceIndexMap /*repeatMap*/) override;
    void setTagValue(int /*value*/) override;
    int queryTagValue() override;
    void computeMeshDirection() override;
    bool queryMeshDirection(double* /*direction2D*/, double* /*direction*/) override;
    void setLoopBegin(double /*value*/, const double* /*point*/, int /*index*/, bool /*second*/) override;
    int queryLoopBegin(double* /*point*/, double* /*value*/, int* /*index*/, bool /*second*/) override;
    void setReferencePoint(const double* /*point*/) override;
    int queryReferencePoint(double* /*out*/) override;
    void setBoxWithHole() override;
    bool isBoxWithHole() override;
    void clearBoxWithHole() override;
    void setBoxWithHoleBoolean(bool /*value*/) override;
    bool isBoxWithHoleBoolean() override;
    void setCoreSubFace(int value) override { m_bCoreSubFace = value != 0 ? 1 : 0; }
    bool isCoreSubFace() override { return m_bCoreSubFace != 0; }
    void prepareVirtualFace() override;
    void disableMultiblock() override {}
    bool isMultiblockAllowed() override { return true; }
    void setDecompositionPass(int pass) override { m_iDecompositionPass = pass; }
    void setBlockAssembled(int mark) override { m_iBlockAssembled = mark; }
    int queryBlockAssembled(int* pass) override
    {
        if (pass != nullptr)
            *pass = m_iDecompositionPass;
        return m_iBlockAssembled;
    }
    void setShaperFlag(bool /*value*/) override;
    bool hasShaperFlag() override;
    void setCircleShaped() override;
    void setCircleShapedB(bool /*value*/) override;
    bool isCircleShaped() override;
    bool isCircleShapedB() override;
    void setBoxAroundTouchPoint() override;
    bool isBoxAroundTouchPoint() override;
    void setBoxAroundTouchPointBoolean(bool /*value*/) override;
    bool isBoxAroundTouchPointBoolean() override;
    void setShaperValues(const int* /*values*/) override;
    int getShaperValues(int* /*out*/) override;
    void addEdgeById(int /*id*/, IMeshEdge* /*edge*/) override;
    IMeshEdge* findEdgeById(int /*id*/) override;
    void setEdgeValue(IMeshEdge* /*edge*/, int /*value*/) override;
    int queryEdgeValue(IMeshEdge* /*edge*/) override;
    void setPatchObject(MeshFaceAttachment* /*object*/) override;
    void clearEdgesById() override;
    void clearEdgeValues() override;
    MeshFaceAttachment* getPatchObject() override;
    int addShaperEntry(int /*key*/, const MeshFacePair& /*value*/, const double* /*point*/, const MeshFacePair* /*frame*/) override;
    int queryNumShaperEntries() override;
    int getShaperEntries(int* /*keys*/, MeshFacePair* /*pairs*/, double* /*triples*/, double* /*sizes*/) override;
    int getShaperEntryPoints(int /*key*/, MeshFacePair* /*first*/, double* /*second*/) override;
    int setShaperEntryVectors(int /*key*/, const MeshFacePair* /*vectors*/) override;
    int getShaperEntryVectors(int /*key*/, MeshFacePair* /*out*/) override;
    int getShaperEntryFrame(int /*key*/, MeshFacePair* /*out*/) override;
    void setNodeMark(INode* /*node*/, int /*value*/) override;
    int queryNodeMark(INode* /*node*/) override;
    void setShaperKind(int /*kind*/) override;
    int queryShaperKind() override;
    void setClassValue(int /*value*/) override;
    int queryClassValue(int* /*second*/) override;
    void setClassValueB(int /*value*/) override;
    void suppressRemesh() override;
    void allowRemesh() override;
    bool isRemeshAllowed() override;
    // ---- failed-face remeshing marks
    void setRemeshMark() override;
    bool hasRemeshMark() override;
    void clearWorkList() override;
    int queryWorkListState() override;
    void restoreWeldRowDefinition() override;
    int queryNextFacetLoopId() override;
    bool addFaceLineRecord(const CFacetLineLoop& /*loop*/) override;
    int getMedialWidths(double* /*widths*/) override;
    void setFeatureSizes(const double* /*widths*/) override;

    // Shape analysis records.
    void setFaceAxis(double angle, const double* direction, int code, bool secondary) override
    {
        m_zShapeRecord.setFaceAxis(angle, direction, code, secondary);
    }
    int queryFaceAxis(double* angle, double* direction, int* code, bool secondary) override
    {
        return m_zShapeRecord.queryFaceAxis(angle, direction, code, secondary);
    }
    // A block shares the crash direction of its base face.
    void computeCrashDirection() override;
    bool queryCrashDirection(double* direction2d, double* direction3d) override;
    void setBoxWithHoleKind(int kind) override { m_zShapeRecord.iBoxWithHoleKind = kind; }
    int queryBoxWithHoleKind() override { return m_zShapeRecord.iBoxWithHoleKind; }
    int queryMultiblockState(int* group) override { return m_zShapeRecord.queryMultiblockState(group); }
    void setMultiblockState(int state, int group) override { m_zShapeRecord.setMultiblockState(state, group); }
    void setNodeVertex(int node, IMeshVertex* vertex) override { m_zNodeVertexMaps.setNodeVertex(node, vertex); }
    IMeshVertex* queryNodeVertex(int node) override { return m_zNodeVertexMaps.queryNodeVertex(node); }
    void setVertexNode(IMeshVertex* vertex, int node) override { m_zNodeVertexMaps.setVertexNode(vertex, node); }
    int queryVertexNode(IMeshVertex* vertex) override { return m_zNodeVertexMaps.queryVertexNode(vertex); }
    void clearNodeEntityMap() override { m_zNodeVertexMaps.clearNodeVertex(); }
    void clearEntityNodeMap() override { m_zNodeVertexMaps.clearVertexNode(); }

    // Appended after the face operations.
    int filterPointsNearEdges(int* count, int* ids, double* xyz, double distance);
    int answerZero();
    void addElement(IElement* element);
    void setElementSizeValue(const double* size);
    int setOuterLoopByArea(IMeshLoopFamily* family);

    // Mesh-geometry part.
    int removeNode(INode* node) override;
    int removeElement(IElement* element) override;
    int deleteNode(INode* node) override;

    // ---- B1: surface-mesher base ----
    void clearVisitMark() override { m_iVisitMark = 0; }
    void setLastGeneratorError(int code) override { m_iLastGeneratorError = code; }
    int queryFailureDetail() override { return m_iLastGeneratorError; }

private:
    // ---- fields and private helpers of the block itself ----
    IMeshFace* m_pzBaseFace = nullptr;
    std::vector<IMeshLoopFamily*> m_zLoopFamilies;
    std::vector<IMeshEdge*> m_zEdges;
    SurfaceSizeControl* m_pzSizeControl = nullptr;
    SizeMap* m_pzSizeMap = nullptr;
    ITriangleMap* m_pzTriMap = nullptr;
    ISpaceStrategy* m_pzSpaceStrategy = nullptr;
    IMedialObject* m_pzMedialObject = nullptr;
    GroundTruthVectors* m_pzGroundTruth = nullptr;
    int m_iMeshingMethod = 2;
    // Failed-face remeshing: remesh mark.
    bool m_bRemeshMark = false;
    int m_iSamplingMark = -99;
    int m_iLoopSelfIntersection = -99;  // loop self-intersection answer, -99 not tested
    std::vector<IMeshVertex*> m_zSplitEdges;
    std::vector<IMeshEdge*> m_zVirtualEdges;
    IMeshVertex* m_apCorners[4] = {nullptr, nullptr, nullptr, nullptr};
    int m_nCornersA = 0;
    int m_nCornersB = 0;
    int m_nCornersC = 0;
    int m_iMeshType = -1;
    int m_iFrozenOrder = -1;
    int m_iFrozenReuse = -1;
    MeshFaceMidNodeControls m_zMidNodeControls;
    double m_dMidNodeValueC = 0.0;
    int m_bEdgesChanged = 1;
    int m_iVisitMark = 0;
    int m_iLastGeneratorError = 0;
    int m_bNeedsReflatten = 1;
    int m_bNeedsReprojection = 1;
    int m_bNeedsRefresh = 1;
    int m_bIntervalHintsChanged = 1;
    int m_bFaceSettingChanged = 1;
    int m_iMeshState = -1;
    int m_iMesherHandoff = -1;
    double m_dConditionNumber = -1.0;
    double m_dMinStretch = -1.0;
    double m_dMaxStretch = -1.0;
    int m_nFailMinSize = 0;
    int m_nFailMaxSize = 0;
    double m_dMaxAspectRatio = -1.0;
    double m_dWorstDistortion = -1.0;
    double m_dWorstWarp = -1.0;
    double m_dWorstSkew = -1.0;
    double m_dWorstQuadMaxAngle = -1.0;
    double m_dJacobianRatioB = -1.0;
    double m_dMeanJacobianRatio = -1.0;
    int m_iFlatteningMethod = 0;
    int m_iMesherUsed = -1;
    double m_dFlatteningScore = 0.0;
    int m_iFacetQuality = 123;
    double m_dElementSize = 0.0;
    double m_dSizeScale = 1.0;
    double m_dNarrowRegionWidth = 0.0;
    int m_i2DMesherType = 7;
    int m_iFrozenElementType = 3;
    int m_iFrozenState = -1;
    int m_nBoxCorners = 0;
    double m_adBoxCornersA[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    double m_adBoxCornersB[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    int m_iWallState = 0;
    unsigned char m_bSmartSizeTriggered = 0;
    int m_nClonedVertices = -1;
    int m_iAuxId = -1;
    int m_iSourceTargetState = 0;
    int m_nHardPoints = -1;
    double m_dArea = 0.0;
    int m_bUsesBaseFaceSize = 0;
    TYX::CaeUtils::Timer m_zTimer;
    int m_iBeadState = -1;
    unsigned char m_bBoxWithHole = 0;
    unsigned char m_bBoxWithHoleBoolean = 0;
    unsigned char m_bCoreSubFace = 0;
    int m_iDecompositionPass = 0;
    int m_iBlockAssembled = 0;
    unsigned char m_bShaperFlag = 0;
    unsigned char m_bCircleShaped = 0;
    unsigned char m_bCircleShapedB = 0;
    unsigned char m_bBoxAroundTouchPoint = 0;
    unsigned char m_bBoxAroundTouchPointBoolean = 0;
    MeshFaceShapeRecord m_zShapeRecord;
    int m_iCylAnalyticState = -1;
    int m_iIntervalHint = 0;
    unsigned char m_bDecompositionFlagB = 0;
    unsigned int m_iStateBits = 0;
    unsigned int m_iStatusBits = 0;
    unsigned int m_iAttributeFlags = 0;
    int m_aiShaperValues[6] = {-1, -1, -1, -1, -1, -1};
    int m_iClassValue = 0;
    int m_iClassValueB = -1;

    // A node the base face made: listed on this face too.
    INode* adoptNode(INode* node);
    // An element the base face made: listed on this face too.
    IElement* adoptElement(IElement* element);
    // The base face as the plain face class, or null.
    AMeshSurface* baseSurface() const;
    // Copies a corner view of n entries; sets one from up to four corners.
    int copyCorners(int n, IMeshVertex** out) const;
    int storeCorners(int n, IMeshVertex* const* corners);
    // The order the corner nodes are counted in: frozen or element order.
    int cornerOrder();

    // ---- private helpers of the measures, reports and list variants ----

public:
    // Answers every face of this kind gives: the host interface has no
    // question for these records and no pass of this library sets these
    // marks, so each answers none (false or 0, 1 for the preferred
    // direction); the label is the host id.  The retry mark of the planar
    // stage, the mapped-fallback state, the fillet mesh kind and the
    // host-type-14 neighbour mark are kept here.
    bool isSplitSubFace() override { return false; }
    bool hasHostPairing(MeshFacePairingRecord* /*record*/) override { return false; }
    int queryFilletMeshKind() override { return m_iFilletMeshKind; }
    bool hasHostMarker() override { return false; }
    bool hasNeighbourMarker() override { return m_iHostType14Neighbour > 0; }
    int queryLabel() override { return queryAppId(); }
    int queryRepairKind() override { return 0; }
    int queryNumChildFaces() override { return 0; }
    int getChildFaces(IMeshFace** /*out*/) override { return 0; }
    bool isPeriodic() override { return false; }
    IMedialObject* queryMedialObject() override { return m_pzMedialObject; }
    // The ground-truth record, kept as on an ordinary face.
    GroundTruthVectors* getGroundTruthVectors() override { return m_pzGroundTruth; }
    // A record replaced by another is freed: the face holds at most one.
    void setGroundTruthVectors(GroundTruthVectors* record) override;
    // Stores the block's medial object; the face owns it and deletes a
    // replaced one.
    void setMedialObject(IMedialObject* medial) override;
    IMedialObject* detachMedialObject() override;
    bool hasSeamCut() override { return (queryAttributeFlags() & 0x200) != 0; }
    void requestRetry() override {
        if (m_iPlanarRetryMark == 0)
            m_iPlanarRetryMark = 1;
    }
    bool isRetryPending() override { return m_iPlanarRetryMark == 1; }
    void consumeRetry() override {
        if (m_iPlanarRetryMark == 1)
            m_iPlanarRetryMark = 0;
    }
    int queryMappedFallback() override { return m_iMappedFallback; }
    void setMappedFallback(int state) override { m_iMappedFallback = state; }
    void queryHostMeshControls(int* first, int* second) override {
        if (first != nullptr)
            *first = 0;
        if (second != nullptr)
            *second = 0;
    }
    bool queryHostMeshType(int* /*type*/) override { return false; }
    // Mesh-type pass and smart-size mark.
    int applyMeshType(int argument) override;
    void setSmartSizeMark() override { m_bSmartSizeTriggered = 1; }
    // A block a shaper cut out: a ring around a hole (box or circle), a
    // touch-point box or the remainder around them.
    bool isShapedBlock() override
    {
        return isBoxWithHole() || isBoxWithHoleBoolean() || isBoxAroundTouchPoint() || isCircleShaped();
    }
    bool hasBlockMarkA() override { return false; }
    bool hasBlockMarkB() override { return false; }
    void clearBlockMarkA() override {}
    // The box around a touch point (meshed as a grid).
    bool isImprintKind2() override { return isBoxAroundTouchPoint(); }
    bool isImprintKind4() override { return false; }
    bool isImprintKind5() override { return false; }
    bool isImprintKind6() override { return false; }
    // A ring around a circle imprinted on a mapped hole.
    bool hasCircleImprint() override { return isCircleShapedB(); }
    bool isStripFace() override { return m_bStripFace; }
    // Strip flag and strip records of a narrow strip face.
    void markStripFace() override { m_bStripFace = true; }
    void addStripRecord(const MeshFaceStripRecord& record) override;
    int getStripRecord(MeshFaceStripRecord* out) override;
    bool hasConstraintRecords() override { return false; }
    bool querySeedPoint(double* /*point*/, int* /*record*/) override { return false; }
    int queryPreferredDirection(double* /*direction*/) override { return 1; }
    // A ring block hands its six ring values (count around the hole, the two
    // side modes, 1, template type, layer count) to the planar generator;
    // other blocks carry none.
    int queryImprintValues(int* values) override
    {
        if (values == nullptr || !isBoxWithHole() || isBoxWithHoleBoolean() || m_aiShaperValues[0] <= 0)
            return 0;
        for (int k = 0; k < 6; ++k)
            values[k] = m_aiShaperValues[k];
        return 6;
    }
    int queryMappedBoundary(int64_t* first, int64_t* second) override { return m_zCornerParameters.query(first, second); }
    void verifyTessellationMaps() override {}
    void markCircularBlock() override { m_bCircularBlock = 1; }
    bool isCircularBlock() override { return m_bCircularBlock == 1; }
    void markFreeLoopFace() override { m_bFreeLoop = 1; }
    bool hasFreeLoop() override { return m_bFreeLoop == 1; }
    void setCornerParameters(int count, const double* u, const double* v) override
    {
        m_zCornerParameters.set(count, u, v);
    }
    // Several loops: each loop without a meshed, frozen or counted edge
    // takes nint(length / element size) elements.
    void prepareLoopsForSweep() override;
    void setSweepSetting(int value) override { m_iSweepSetting = value; }
    int querySweepSetting() override { return m_iSweepSetting; }
    void setAlternateCornerMode(int mode) override { m_iAlternateCornerMode = mode; }
    int queryAlternateCornerMode() override { return m_iAlternateCornerMode; }
    // Counts the seam master edges of the face.
    int isSeamFace() override;

    // A triangle made by the base face and listed on this face, as addTria;
    // null for a repeated node.
    IElement* createTriangle(INode* const* nodes, bool updateMidNodes) override;
    void setFilletMeshKind(int kind) override { m_iFilletMeshKind = kind; }
    void setHostType14Neighbour(int value) override { m_iHostType14Neighbour = value; }
    // The virtual face keeps no decomposition mark.
    void clearDecompositionMark() override {}
    // Some loop edge has a positive host element count.
    bool hasFlaggedLoopEdge() override;
    // No edge carries an edge code.
    bool hasLoopWithCodedEdge() override { return false; }
    // Meshes the face with the tool factory's general surface mesher.
    int meshRepairFace() override;

    // Scope 1 (and 0): one of the block's own nodes is a hard point; -1 and
    // 0 also: one of its edges carries host hard points.
    bool hasHardPoints(int mode) override;

private:
    int m_iPlanarRetryMark = 0;
    // Narrow strip face: flag and records.
    bool m_bStripFace = false;
    std::vector<MeshFaceStripRecord> m_zStripRecords;
    int m_iMappedFallback = 0;
    // Negative until the fillet analysis sets it.
    int m_iFilletMeshKind = -1;
    int m_iHostType14Neighbour = 0;
    unsigned char m_bCircularBlock = 0;
    int m_iSweepSetting = 0;
    int m_iAlternateCornerMode = 0;
    unsigned char m_bFreeLoop = 0;
    qorCornerParameters m_zCornerParameters;
    qorNodeVertexMaps m_zNodeVertexMaps;
};

#endif
