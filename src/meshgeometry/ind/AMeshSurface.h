// The face meshing object: the host's answers about one face (asked once
// where they are kept), its loops, edges and volumes, triangle maps, size
// control and size map, its nodes and elements, meshing state and status
// bits, quality results, and the records that decomposition, shaper and
// weld-row steps leave for later steps.  Made by the mesh-geometry factory
// and owned by the mesh database.
#ifndef AMESHSURFACE_H
#define AMESHSURFACE_H

#include <map>
#include <set>
#include <vector>

#include "AMeshGeometry.h"
#include "CaeUtils_Timer.h"
#include "IMeshFace.h"
#include "qorNodeMap.h"
#include "qorCornerParameters.h"
#include "qor/qor_supports.h"
#include "qor/qor_values.h"
#include "qorNodeVertexMaps.h"

namespace TYX::PolyContainer {
class IAbsPolyContainer;
}

// Mid-node controls of a face: three switches and the first two values
// (the third value is kept beside them).
struct MeshFaceMidNodeControls {
    int firstSwitch = 0;
    int secondSwitch = 0;
    int thirdSwitch = 0;
    double firstValue = 0.0;
    double secondValue = 0.0;
};

// Bead face geometry.
struct MeshFaceBeadRecord {
    int value = 0;
    double values[12] = {};
    double first[4] = {};
    double second[4] = {};
};

// Cylindrical analytic face geometry.
struct MeshFaceCylindricalRecord {
    double value = 0.0;
    double first[3] = {};
    double second[3] = {};
};

// Annular or circular loop data: count points (three doubles each) and two
// arrays of count entries.  The arrays belong to the record.
struct MeshFaceLoopRecord {
    int count = 0;
    double* xyz = nullptr;
    void** first = nullptr;
    void** second = nullptr;
};

// A box-shaper record.
struct MeshFaceShaperRecord {
    int key = 0;
    int faceTag = 0;
    MeshFacePair value;
    double point[3] = {0.0, 0.0, 0.0};
    MeshFacePair frame[4];
    MeshFacePair vectors[4];
};

class AMeshSurface : public IMeshFace, public AMeshGeometry {
public:
    AMeshSurface(int id, TYX::CaeQor::IMeshFaceSupport* faceSupport, TYX::CaeQor::IPatchSupport* patchSupport,
                 IFace* geomFace);
    ~AMeshSurface() override;
    AMeshSurface(const AMeshSurface&) = delete;
    AMeshSurface& operator=(const AMeshSurface&) = delete;

    // The geometry part's node creation with coordinates stays reachable
    // beside the face's own form.
    using AMeshGeometry::createNodeWithId;

    // Identity, readiness and loading.
    bool isReadyForMeshing() override;
    int load() override;
    void prepareForMeshing() override;
    int queryId() const override;
    int queryAppId() const override;
    int queryUserId() override;
    int checkPeriodicEdges(unsigned char* first, unsigned char* second) override;
    bool isSmartSizeTriggered() override;
    void updateSmartSizeTrigger() override;

    // Node creation and soft points.
    INode* createNodeWithId(int id, const double* point) override;
    INode* createNode(double x, double y, double z) override;
    INode* createNodeAtPoint(const double* point) override;
    void deleteMeshingAids() override;
    INode* createHardlineNode(int id, const double* point) override;
    IHardPoint* createHardPoint(int hardPointId, const double* point) override;
    ISoftPoint* createSoftPoint(int id, const double* point) override;
    int countSoftPointsOfKind(int kind) override;
    int countSoftPoints() override;
    int getSoftPointsOfKind(int kind, ISoftPoint** out) override;
    int getSoftPoints(ISoftPoint** out) override;

    // Element creation and mesh clearing.
    IElement* addTria(INode* const* nodes, bool registerEdges) override;
    IElement* addQuad(INode* const* nodes, bool registerEdges) override;
    int deleteMesh(bool deleteBoundary) override;
    int deleteUnusedNodes() override;
    int deleteElement(IElement* element) override;
    int remapNodesToParameterPlane() override;
    int projectEdgeNodesOnCurves() override;

    // Meshing aids and tessellation refresh.
    void resetTriangleMap() override;
    void deleteSpaceStrategy() override;
    // Deletes a map the face releases, and the strategy made over it.
    void releaseTriangleMap(ITriangleMap* map);
    void deleteSizeMap() override;
    void notifyTessellationChanged() override;
    bool isTessellationChanged() override;

    // Nodes of the face.
    int queryNumAllNodes() override;
    int getAllNodes(INode** out) override;
    int queryNumNodes() const override;
    int queryNumCornerNodes() override;
    int getNodes(INode** out) override;
    void getCornerNodeVector(std::vector<INode*>& out) override;
    int getCornerNodes(INode** out) override;
    int estimateNumLoopNodes() override;
    int queryNumLoopNodes() override;
    int getLoopNodes(INode** out) override;
    int getBoundaryNodes(INode** out) override;
    int queryInteriorHardPoints(int* ids, double* xyz, double* sizes) override;
    void getHardPointNodes(HardPointList& out) override;
    int getHardPoints(IHardPoint** out) override;
    bool hasHardPoints(int mode) override;

    // Elements of the face.
    int queryNumElements() override;
    void getElementVector(std::vector<IElement*>& out) override;
    int getElements(IElement** out) override;

    // Loop families, loops, bounding edges and using volumes.
    int queryNumLoopFamilies() override;
    int queryNumLoops() override;
    int getLoops(IMeshLoop** out) override;
    int getLoopFamilies(IMeshLoopFamily** out) override;
    void addLoopFamily(IMeshLoopFamily* family) override;
    int queryNumEdges() override;
    int getEdges(IMeshEdge** out) override;
    void getEdgeVector(std::vector<IMeshEdge*>& out) override;
    void addEdge(IMeshEdge* edge) override;
    int queryNumVolumes() override;
    int getVolumes(IMeshVolume** out) override;
    void addVolume(IMeshVolume* volume) override;

    // Triangle maps, owned aids and the geometry face.
    ITriangleMap* getTriangleMap() override;
    void setTriangleMap(ITriangleMap* map) override;
    ITriangleMap* getLoadedTriangleMap() override;
    void setLoadedTriangleMap(ITriangleMap* map) override;
    // Detaching the current map and the medial object without releasing them.
    ITriangleMap* detachTriangleMap() override;
    MeshFaceAttachment* getAuxObject() override;
    void setAuxObject(MeshFaceAttachment* object) override;
    SurfaceSizeControl* getSizeControl() override;
    SizeMap* getSizeMap() override;
    void rebuildSizeMap() override;
    IFace* queryGeomFace() override;
    bool hasEdge(IMeshEdge* edge) override;
    ISpaceStrategy* getSpaceStrategy() override;
    void setSpaceStrategy(ISpaceStrategy* strategy) override;

    // Mesh state, frozen-state reset and loop checks.
    void setMeshState(int code) override;
    int queryMeshState() override;
    void clearFrozenState() override;
    void resetFrozenState() override;
    int ensureOuterLoops() override;
    int splitQuadsToTrias(int option) override;
    int querySamplingMark() override;
    void setSamplingMark(int mark) override;
    void setLoopSelfIntersection(int value) override;
    int queryLoopSelfIntersection() override;
    int queryEdgeSense(IMeshEdge* edge) override;

    // Measures and element passes.
    double ComputeAreaVolume(double* area, double* sums) override;
    int processCircularLoops() override;
    // The circle test of processCircularLoops without interval counts.
    void markCircularLoops();
    int queryHydraulicDiameter(double* diameter) override;
    // Width of the last narrow-region query (0 before any).
    void setNarrowRegionWidth(double width) override { m_dNarrowRegionWidth = width; }
    double queryNarrowRegionWidth() const { return m_dNarrowRegionWidth; }
    bool hasNonConvexBoundary() override;
    int deletePatchElements(bool flag) override;
    void addNode(INode* node) override;
    void setUserValue(int value) override;
    int queryUserValue() override;
    double evaluateMaxAspectRatio() override;

    // Split edges of the block decomposition.
    int queryNumSplitEdges() override;
    void addSplitEdge(IMeshVertex* vertex) override;
    void addSplitEdges(int n, IMeshVertex* const* vertices) override;
    void clearSplitEdges() override;
    int getSplitEdges(IMeshVertex** out) override;
    int queryNumLatestSplitEdges() override;
    void addLatestSplitEdge(IMeshVertex* vertex) override;
    void addLatestSplitEdges(int n, IMeshVertex* const* vertices) override;
    void clearLatestSplitEdges() override;
    int getLatestSplitEdges(IMeshVertex** out) override;
    void removeLatestSplitEdge(IMeshVertex* vertex, bool* removed) override;

    // Virtual edges, ridge curves and virtual faces.
    int queryNumVirtualEdges() override;
    int getVirtualEdges(IMeshEdge** out) override;
    void addVirtualEdges(int n, IMeshEdge* const* edges) override;
    void deleteVirtualEdges() override;
    int queryNumRidgeCurves() override;
    int getRidgeCurves(IMeshEdge** out) override;
    void setRidgeCurveDefinition(int n, const int* counts, const int* ids, const double* xyz, const double* pair) override;
    void addRidgeCurves(int n, IMeshEdge* const* curves) override;
    void deleteRidgeCurves() override;
    void deleteVirtualFaces() override;
    int queryNumVirtualFaces() override;
    int getVirtualFaces(IMeshFace** out) override;
    void addVirtualFaces(int n, IMeshFace* const* faces) override;
    void removeVirtualEdge(IMeshEdge* edge) override;
    void removeRidgeCurve(IMeshEdge* curve) override;

    // Dependency, corner lists and list clearing.
    bool queryDependencySource(int* source) override;
    int getDependencyRecord(QOR_TzFaceDependency* record) override;
    int getCornersA(IMeshVertex** out) override;
    void setCornersA(int n, IMeshVertex* const* corners) override;
    int getCornersB(IMeshVertex** out) override;
    void setCornersB(int n, IMeshVertex* const* corners) override;
    int getCornersC(IMeshVertex** out) override;
    void setCornersC(int n, IMeshVertex* const* corners) override;
    void clearVirtualEdges() override;
    void pruneVirtualEdges() override;
    void clearRidgeCurves() override;
    void releaseVirtualFaceClans() override;
    void removeVirtualFace(IMeshFace* face) override;

    // Frozen state.
    bool isFrozen() override;
    int markVisited(int mark) override;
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

    // Host face flags and the frozen mesh.
    bool isMatingSwapAllowed() override;
    bool isFrozenThroughMating() override { return false; }
    bool isMeshed() override;
    int queryNumFrozenNodes() override;
    int getFrozenNodes(int* ids, double* xyz) override;
    int queryNumFrozenElements() override;
    int getFrozenElements(int* ids, int* nodeCounts, int* nodeIds, int* order) override;
    int loadFrozenData(bool createElements, bool createNodes, bool unused) override;

    // Host face attributes, state bits and status bits.
    int queryMeshType() override;
    void setMeshType(int type) override;
    int queryFaceSetting() override;
    void queryIntervalHints(int* u, int* v) override;
    int queryElementSize(double* size) override;
    int setSizeScale(double scale) override;
    void setElementType(int type) override;
    void setElementSize(double size) override;
    void setElementOrder(int order) override;
    void setStateBits(unsigned int bits) override;
    void clearStateBits(unsigned int bits) override;
    unsigned int queryStateBits() override;
    void clearStatusBits(unsigned int bits) override;
    void setMeshFaceStatus(unsigned int bits) override;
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
    void queryMidNodeControls(int* firstSwitch, double* firstValue, int* secondSwitch, double* secondValue, int* thirdSwitch, double* thirdValue) override;
    int queryNumInteriorSizePoints() override;
    int getInteriorSizePoints(double* xyz, double* values) override;

    // Hard points, face lines, ridge-curve definitions and boundary layers.
    int queryNumInteriorHardPoints() override;
    int loadFaceLines() override;
    int queryNumFaceLines() override;
    int getFaceLineIds(std::vector<int>& out) override;
    const CFacetLine* findFaceLine(int id) override;
    std::vector<INode*>& lookupNodes(std::vector<INode*>& out, const std::vector<int>& ids) override;
    int queryNumFaceLineRecords() override;
    int getFaceLineRecordIds(std::vector<int>& out) override;
    const CFacetLineLoop* findFaceLineRecord(int id) override;
    std::vector<INode*>& lookupNodesOfRecord(std::vector<INode*>& out, const std::vector<int>& ids) override;
    bool queryBoundaryLayer(int volumeId, int* type, int* numLayers, double* firstLayer, double* value) override;
    bool queryBoundaryLayerFaceFlag() override;
    int queryNumRidgeCurveDefs() override;
    void getRidgeCurvePointCounts(int* out) override;
    void getRidgeCurveDefinition(int* ids, double* xyz, double* pair) override;

    // Change flags and locally set host values.
    bool areEdgesChanged() override;
    int needsReflatten() override;
    int needsReprojection() override;
    int needsRefresh() override;
    bool isFaceSettingChanged() override;
    bool areIntervalHintsChanged() override;
    void setIntervalHintU(int value) override;
    void setIntervalHintV(int value) override;
    void setFaceSetting(int value) override;
    void setFrozenReuse(int value) override;
    void setMidNodeControls(int firstSwitch, double firstValue, int secondSwitch, double secondValue, int thirdSwitch, double thirdValue) override;

    // Quality results.
    void setConditionNumber(double value) override;
    double queryConditionNumber() override;
    void setMinStretch(double value) override;
    double queryMinStretch() override;
    void setMaxStretch(double value) override;
    double queryMaxStretch() override;
    void setNumFailingMinSize(int count) override;
    int queryNumFailingMinSize() override;
    void setNumFailingMaxSize(int count) override;
    int queryNumFailingMaxSize() override;
    void setMaxAspectRatio(double value) override;
    double queryMaxAspectRatio() override;
    void setWorstDistortion(double value) override;
    double queryWorstDistortion() override;
    void setWorstWarp(double value) override;
    double queryWorstWarp() override;
    void setWorstSkew(double value) override;
    double queryWorstSkew() override;
    void setWorstJacobianRatio(double value) override;
    double queryWorstJacobianRatio() override;
    void setWorstQuadMaxAngle(double value) override;
    double queryWorstQuadMaxAngle() override;
    void setJacobianRatios(double mean, double second) override;
    double queryMeanJacobianRatio(double* second) override;

    // Flattening, mesher, facet quality, reports and outer loops.
    void setFlatteningResult(int method, double score) override;
    int queryFlatteningResult(double* score) override;
    void setMesherUsed(int code) override;
    int queryMesherUsed() override;
    void enforceLoopMinimumIntervals() override;
    void setFacetQuality(int code) override;
    int queryFacetQuality() override;
    void set2DMesherType(int type) override;
    int query2DMesherType() override;
    int projectBoundaryNodes(bool force) override;
    // Node-loop face preparation and boundary rebuild.
    int prepareNodeLoopData() override;
    int rebuildNodeLoopBoundary() override;
    void writeMeshedFaceReport() override;
    void writeMappedFaceReport() override;
    // Neighbour lines of the face's report on channel 1: the number of
    // distinct neighbouring face tags, then each tag in ascending order.
    void writeNeighbourFaceReport();
    void setFrozenElementType(int type) override;
    int queryFrozenElementType() override;
    int queryFrozenOrder() override;
    void splitRepeatedLoopVertices() override;
    void setMeshingMethod(int method) override;
    int queryMeshingMethod() override;
    void setOuterLoopByPerimeter() override;
    void setOuterLoopByArea() override;
    bool setOuterLoopFrom2DTesselation() override;

    // Quality evaluation.
    double evaluateMeshConditionNumber() override;
    double evaluateMinStretch() override;
    double queryDistortionStatistic(bool recompute) override;
    double queryWarpStatistic(bool recompute) override;
    double querySkewStatistic(bool recompute) override;
    double queryQuadMaxAngleStatistic(bool recompute) override;

    // Map sides and fillets.
    bool hasMapSides() override;
    int getMapSides(ISuperMeshEdge** out) override;
    int chooseDrivingSides(IMeshEdge* edge) override;
    ISuperMeshEdge* getOppositeMapSide(ISuperMeshEdge* side) override;
    void resetMapSides() override;
    bool isFillet() override;
    void setFillet(int value) override;
    int queryFilletMeshKind() override { return m_iFilletMeshKind; }
    void setFilletMeshKind(int kind) override { m_iFilletMeshKind = kind; }
    int queryFilletElementCount(int* mode) override;
    int hasCompleteMapSides() override;

    // Box corners, wall state, corners and map-side checks.
    void setBoxCorners(int n, const double* first, const double* second) override;
    int getBoxCorners(double* first, double* second) override;
    void setWallFace() override;
    void setWallFaceB() override;
    int queryWallState() override;
    int queryNumMapCornerPoints() override;
    int getCornerIds(int* out) override;
    int getMapCornerPoints(double* xyz) override;
    void setCorners(IMeshVertex* const* corners, int n) override;
    int getCorners(IMeshVertex** out) override;
    bool isThreeSidedMapFace() override;
    bool areSideIntervalsMatched() override;
    void setMesherHandoff(int value) override;
    int queryMesherHandoff() override;

    // Sizes, cloned vertices, parameter-plane tests, sweep roles and the unmeshable mark.
    int queryPeriodicAnswer(double* value) override;
    double queryTargetSize() override;
    double queryMinElementSize() override;
    int addClonedVertex() override;
    int queryNumClonedVertices() override;
    int queryNumBoundaryNodes() override;
    int isQuadOnlySatisfied() override;
    int selectBoundaryCopy(int end, IMeshEdge* edge, const int* candidates) override;
    int selectSeamSide(int end, IMeshEdge* edge, int count, const int* candidates) override;
    bool isPointInside2D(double u, double v, double tolerance) override;
    bool isRemeshCandidate(int value) override;
    void setAuxId(int id) override;
    int queryAuxId() override;
    void setSweepSource() override;
    void setSweepTarget() override;
    bool isSweepSource() override;
    bool isSweepTarget() override;
    void clearSweepRoles() override;
    int queryHostSideValue(double* size) override;
    bool isCylinderLike() override;
    int promoteCorner(IMeshVertex* corner, IMeshVertex** out, int box) override;
    void refreshMapSides() override;
    int imprintLoopProximity(int mode) override;
    void setUnmeshable() override;
    void clearUnmeshable() override;
    bool isUnmeshable() override;
    void removeStrayNodesUsingHashTable() override;
    bool hasFlaggedLoopEdge() override;

    // Area, base face, patch elements, edge records and weld rows.
    double queryArea() override;
    void setArea(double area) override;
    void setCompleteMapSidesState(int state) override;
    void setMapSideState(int state) override;
    IMeshFace* queryBaseFace() override;
    int queryNumPatchElements() override;
    int getPatchElements(int* ids) override;
    bool isRepairFace() override;
    bool isVirtual() override;
    bool hasEdgeRecordsWithoutSeams() override;
    void storeEdgeRecord(const MeshFaceEdgeRecord& record) override;
    void reservedOperationB() override;
    int queryNumEdgeRecords() override;
    int getEdgeRecords(MeshFaceEdgeRecord* out) override;
    void setLayerLoopIntervals() override;
    bool hasMappedHoles() override;
    bool hasWeldRows() override;
    void processWeldRowDefinition(I2DLinMeshGen* generator, MeshFaceIndexMap nodeMap, MeshFaceIndexMap repeatMap) override;
    void setWeldRowState(int state) override;
    bool hasWeldRowState() override;
    void findOrphanNodes() override;

    // Further host face values.
    double queryFilletValue() override;
    int querySmoothingControlA() override;
    int querySmoothingControlB() override;
    int querySmoothingControlC() override;
    int querySmoothingControlD() override;
    double queryLoopElementSize() override;
    int queryLoopElementCount() override;
    int queryLoopElementCountAgain() override;
    int queryAngleRange(double* range) override;

    // Shape classification for decomposition, bead and cylindrical records.
    void setAnnular() override;
    bool isAnnular() override;
    void setDecompositionMark() override;
    bool hasDecompositionMark() override;
    void clearDecompositionMark() override;
    void clearAnnularData() override;
    void setCircular() override;
    bool isCircular() override;
    void clearCircularData() override;
    void setDimple() override;
    bool isDimple() override;
    void clearDimple() override;
    void setDecompositionFlagA(unsigned char flag) override;
    unsigned char queryDecompositionFlagA() override;
    void setBlendState(int state) override;
    bool isBlend() override;
    void setAuxCount(int count) override;
    bool hasNeighbourMarker() override { return m_iHostType14Neighbour > 0; }
    void setHostType14Neighbour(int value) override { m_iHostType14Neighbour = value; }
    bool hasAuxCount() override;
    bool isHostShapeC() override;
    bool isHostShapeB() override;
    bool isHostShapeA() override;
    void setDecompositionFlagB() override;
    unsigned char queryDecompositionFlagB() override;
    void setBlockDecomposed(int value) override;
    bool isBlockDecomposed() override;
    bool queryHostShape(int* code) override;
    int queryFilletSizeOption() override;
    void releaseFrozenState() override;
    bool usesBaseFaceSize() override;
    void setBead() override;
    bool isBead() override;
    void clearBeadData() override;
    void setCylindricalAnalytic() override;
    bool isCylindricalAnalytic() override;
    void clearCylindricalData() override;
    void setBeadData(int value, const double* twelve, const double* first, const double* second) override;
    int getBeadData(double* twelve, double* first, double* second) override;
    void setCylindricalData(double value, const double* first, const double* second) override;
    int getCylindricalData(double* value, double* first, double* second) override;
    void setAnnularRecord(int count, const double* xyz, void* const* first, void* const* second) override;
    int getAnnularData(double* xyz, void** first, void** second) override;
    void setCircularRecord(int count, const double* xyz, void* const* first, void* const* second) override;
    int getCircularData(double* xyz, void** first, void** second) override;
    int processSizeLines(I2DLinMeshGen* generator, MeshFaceIndexMap nodeMap, MeshFaceIndexMap secondMap) override;

    // Ridge-curve status, added edges, bounding volumes, flange rows, direction and loop begin records.
    int queryRidgeCurveStatus() override;
    void setRidgeCurveStatus(int status) override;
    void setAddedEdgeMap(const MeshFaceAddedEdgeMap& map) override;
    const MeshFaceAddedEdgeMap& getAddedEdgeMap() override;
    bool queryOverrideSize(double* size) override;
    int getBoundingVolumes(std::vector<TYX::CaeQor::qorBoundingVolumeData>& out) override;
    bool hasBoundingVolumes() override;
    void setFlange() override;
    bool isFlange() override;
    void addFlangeRow(const MeshFaceEdgeRecord& row) override;
    int getFirstFlangeRow(MeshFaceEdgeRecord* out) override;
    void processFlangeWeldRows(I2DLinMeshGen* generator, MeshFaceIndexMap nodeMap, MeshFaceIndexMap repeatMap) override;
    void setTagValue(int value) override;
    int queryTagValue() override;
    void computeMeshDirection() override;
    bool queryMeshDirection(double* direction2D, double* direction) override;
    void setLoopBegin(double value, const double* point, int index, bool second) override;
    int queryLoopBegin(double* point, double* value, int* index, bool second) override;
    void setReferencePoint(const double* point) override;
    int queryReferencePoint(double* out) override;

    // Shaper classification flags.
    void setBoxWithHole() override;
    bool isBoxWithHole() override;
    void clearBoxWithHole() override;
    void setBoxWithHoleBoolean(bool value) override;
    bool isBoxWithHoleBoolean() override;
    void setCoreSubFace(int /*value*/) override {}
    bool isCoreSubFace() override { return false; }
    void prepareVirtualFace() override {}
    void disableMultiblock() override { m_bMultiblockDisabled = 1; }
    bool isMultiblockAllowed() override { return m_bMultiblockDisabled != 1; }
    void setDecompositionPass(int pass) override { m_iDecompositionPass = pass; }
    void setBlockAssembled(int mark) override { m_iBlockAssembled = mark; }
    int queryBlockAssembled(int* pass) override
    {
        if (pass != nullptr)
            *pass = m_iDecompositionPass;
        return m_iBlockAssembled;
    }
    void setShaperFlag(bool value) override;
    bool hasShaperFlag() override;
    void setCircleShaped() override;
    void setCircleShapedB(bool value) override;
    bool isCircleShaped() override;
    bool isCircleShapedB() override;
    void setBoxAroundTouchPoint() override;
    bool isBoxAroundTouchPoint() override;
    void setBoxAroundTouchPointBoolean(bool value) override;
    bool isBoxAroundTouchPointBoolean() override;

    // Shaper values and records, edge maps, node marks, class values and remesh suppression.
    void setShaperValues(const int* values) override;
    int getShaperValues(int* out) override;
    void addEdgeById(int id, IMeshEdge* edge) override;
    IMeshEdge* findEdgeById(int id) override;
    void setEdgeValue(IMeshEdge* edge, int value) override;
    int queryEdgeValue(IMeshEdge* edge) override;
    void setPatchObject(MeshFaceAttachment* object) override;
    void clearEdgesById() override;
    void clearEdgeValues() override;
    MeshFaceAttachment* getPatchObject() override;
    int addShaperEntry(int key, const MeshFacePair& value, const double* point, const MeshFacePair* frame) override;
    int queryNumShaperEntries() override;
    int getShaperEntries(int* keys, MeshFacePair* pairs, double* triples, double* sizes) override;
    int getShaperEntryPoints(int key, MeshFacePair* first, double* second) override;
    int setShaperEntryVectors(int key, const MeshFacePair* vectors) override;
    int getShaperEntryVectors(int key, MeshFacePair* out) override;
    int getShaperEntryFrame(int key, MeshFacePair* out) override;
    void setNodeMark(INode* node, int value) override;
    int queryNodeMark(INode* node) override;
    void setShaperKind(int kind) override;
    int queryShaperKind() override;
    void setClassValue(int value) override;
    int queryClassValue(int* second) override;
    void setClassValueB(int value) override;
    void suppressRemesh() override;
    void allowRemesh() override;
    bool isRemeshAllowed() override;
    // ---- failed-face remeshing marks
    void setRemeshMark() override;
    bool hasRemeshMark() override;
    void clearWorkList() override;
    int queryWorkListState() override;
    void restoreWeldRowDefinition() override;

    // Elements by index and the face's own element creation.
    virtual IElement* createElementOnFace(int id, INode* const* nodes, bool update);
    virtual IElement* getElement(int index);

    // Tessellation loading and flattening.
    virtual int loadTessellation(int flatten);
    virtual void removePointsNearBoundary(int* count, int* ids, double* xyz, double tolerance);
    virtual IFace* queryGeomFaceAgain();
    virtual TYX::PolyContainer::IAbsPolyContainer* createPolyContainer(int a, int b, int* c, double* d, int e, int* f);
    virtual int flattenTessellation(TYX::PolyContainer::IAbsPolyContainer* container, int faceId, int* nodeCount, int* nodeIds, double* uv, int* method, double* score, int* facetQuality);
    // The container's facet verdict on the face region (handle) as the
    // face's facet quality; the second form finds the region by face id.
    virtual int recordContainerFacetQuality(TYX::PolyContainer::IAbsPolyContainer* container, void* handle);
    virtual int recordContainerFacetQualityOfFace(TYX::PolyContainer::IAbsPolyContainer* container, int faceId);
    virtual int flatten(int* nodeCount, int* nodeIds, double* xyz, int triangleCount, int* triangles, double** uv);
    virtual void loadCylinder();
    virtual int mapPointsToParameters(int count, const double* xyz, double** uv);
    virtual int queryEdgeEndIndex(int end, IMeshEdge* edge, int* out);
    virtual void matchVerticesToEdges(int n, int m, IMeshVertex* const* vertices, IMeshEdge* const* edges, int* out);

    // Seams and boundary projection helpers.
    virtual int collectSeamVertices(std::vector<INode*>& nodes, std::vector<double>& uv, std::map<INode*, int>& index);
    virtual int collectSeamEdgeNodes(int* start, std::vector<INode*>& nodes, std::vector<double>& uv, std::map<INode*, int>& index);
    virtual int setSeamEdgeMidPoints(std::vector<double>& uv, std::map<INode*, int>& index);
    virtual void setOuterLoopByTessPerimeter();
    virtual bool areLoopsClosed();
    virtual bool isThinWalled();
    virtual int addLoopConstraints(TYX::PolyContainer::IAbsPolyContainer* container, void* handle);
    virtual bool queryLoopEdgeData(int* loopCount, int** usesPerLoop, int** edgeIds, int** senses, int** masterFlags);
    virtual void checkMasterEdgesAfterFlattening(TYX::PolyContainer::IAbsPolyContainer* container, void* handle);
    virtual void addElement(IElement* element);
    virtual int getWeldElements(IElement** out);
    virtual bool hasInterruptedFlaggedRun(ISuperMeshEdge* chain);
    virtual int getMappedHoleElements(IElement** out);

    // Weld rows and the flattening skip.
    virtual int defineWeldRow(I2DLinMeshGen* generator, MeshFaceIndexMap& nodeMap, MeshFaceIndexMap& repeatMap, MeshFaceIndexMap& usedMap, IMeshFace* face, IMeshEdge* edge, int row, int count, INode* const* nodes);
    virtual bool addWeldRowToGenerator(I2DLinMeshGen* generator, int merge, int row, int edgeId, int faceId, int side, int flange, int recordInt, double edgeSize, double recordValue, int count, const int* indices);
    virtual bool skipFlattening();
    // Whether the container's second flattening method runs first (the
    // size-driven one is then the fallback), from the process-wide
    // flattening mode and the geometry face.
    bool preferSecondFlattening();
    // The process-wide flattening mode: 5 until a face load finds
    // VUQE_QOR_ENABLE_WHEM set to an integer of 0 or more.
    static int queryFlatteningMode();
    // The load timer: reset by every load, advanced by the time it spends.
    const TYX::CaeUtils::Timer& queryLoadTimer() const { return m_zLoadTimer; }

    // Facet-line loops.
    int queryNextFacetLoopId() override;
    bool addFaceLineRecord(const CFacetLineLoop& loop) override;

    // Mesh-geometry part: nodes and elements leave the face's own lists.
    int removeNode(INode* node) override;
    int removeElement(IElement* element) override;
    // Mesh-geometry part: what is made or deleted through the geometry
    // interface stays registered with the face.
    INode* createNodeWithIdAtPoint(int id, const double* point) override;
    INode* createDropMidNode(const double* point) override;
    IElement* createTriaWithId(int id, INode* const* nodes, unsigned char flag) override;
    IElement* createTriangle(INode* const* nodes, bool updateMidNodes) override;
    int deleteNode(INode* node) override;
    // Width record of the medial axis (none while all three are 0 or less).
    int getMedialWidths(double* widths) override;
    void setFeatureSizes(const double* widths) override;
    // The medial object the face owns (null until one is handed over).
    IMedialObject* queryMedialObject() override { return m_pzMedialObject; }
    // The ground-truth record (null when none): the setter only stores the
    // pointer; the face deletes the record it holds when it is destroyed.
    GroundTruthVectors* getGroundTruthVectors() override { return m_pzGroundTruth; }
    // A record replaced by another is freed: the face holds at most one.
    void setGroundTruthVectors(GroundTruthVectors* record) override;
    void setMedialObject(IMedialObject* medial) override;
    IMedialObject* detachMedialObject() override;
    // The general surface mesher over this face alone.
    int meshRepairFace() override;

    // Shape analysis records.
    void setFaceAxis(double angle, const double* direction, int code, bool secondary) override
    {
        m_zShapeRecord.setFaceAxis(angle, direction, code, secondary);
    }
    int queryFaceAxis(double* angle, double* direction, int* code, bool secondary) override
    {
        return m_zShapeRecord.queryFaceAxis(angle, direction, code, secondary);
    }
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

    // ---- B1: surface-mesher base ----
    void clearVisitMark() override { m_iVisitMark = 0; }
    void setLastGeneratorError(int code) override { m_iLastGeneratorError = code; }
    int queryFailureDetail() override { return m_iLastGeneratorError; }

protected:
    int m_iTagValue = 0;
    TYX::CaeQor::IMeshFaceSupport* m_pzFaceSupport = nullptr;
    TYX::CaeQor::IPatchSupport* m_pzPatchSupport = nullptr;
    IFace* m_pzGeomFace = nullptr;
    std::vector<IMeshLoopFamily*> m_zLoopFamilies;
    SurfaceSizeControl* m_pzSizeControl = nullptr;
    SizeMap* m_pzSizeMap = nullptr;
    ITriangleMap* m_pzTriMap = nullptr;
    ITriangleMap* m_pzLoadedTriMap = nullptr;
    ISpaceStrategy* m_pzSpaceStrategy = nullptr;
    // The face's current map when the strategy was set: the strategies work
    // over that map, so they go when the face releases it.
    ITriangleMap* m_pzStrategyMap = nullptr;
    int m_iMeshingMethod = 2;
    IMeshVertex* m_apCorners[4] = {nullptr, nullptr, nullptr, nullptr};
    std::vector<IMeshFace*> m_zVirtualFaces;
    std::vector<IMeshEdge*> m_zVirtualEdges;
    std::vector<IMeshEdge*> m_zRidgeCurves;
    std::vector<IMeshVertex*> m_zSplitEdges;
    std::vector<IMeshVertex*> m_zLatestSplitEdges;
    int m_iMeshType = -1;
    int m_iElementType = 0;
    int m_iElementOrder = 0;
    int m_iInitialElementType = 0;
    int m_iFrozenOrder = -1;
    int m_iFrozenReuse = -1;
    MeshFaceMidNodeControls m_zMidNodeControls;
    double m_dFilletValue = 0.0;
    int m_iFaceSetting = -1;
    int m_iIntervalHintU = -1;
    int m_iIntervalHintV = -1;
    int m_iFillet = -1;
    int m_iHostShapeCode = 0;
    int m_iFilletSizeOption = 0;
    int m_iFilletElementCount = -1;
    // The host's whole-circle answer with that count, kept with it.
    int m_iFilletElementCountMode = -1;
    // The host's element size along the second direction; -1 until asked.
    double m_dSideElementSize = -1.0;
    int m_iFilletMeshKind = -1;
    int m_nHardPoints = -1;
    double* m_adHardPointXyz = nullptr;
    int* m_aiHardPointIds = nullptr;
    int* m_aiHardPointAux = nullptr;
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
    double m_dWorstJacobianRatio = -1.0;
    double m_dWorstQuadMaxAngle = -1.0;
    double m_dJacobianRatioB = -1.0;
    double m_dMeanJacobianRatio = -1.0;
    double m_dMidNodeValueC = 0.0;
    int m_iFlattenResult = -1;
    int m_iFlatteningMethod = 0;
    int m_iMesherUsed = -1;
    double m_dFlatteningScore = 0.0;
    int m_iFacetQuality = 123;
    double m_dElementSize = 0.0;
    double m_dMinElementSize = -1.0;
    double m_dSizeScale = 1.0;
    int m_i2DMesherType = 7;
    int m_iFrozenElementType = -1;
    int m_iFrozenState = -1;
    int m_iSamplingMark = -99;
    int m_iLoopSelfIntersection = -99;  // loop self-intersection answer, -99 not tested
    int m_nBoxCorners = 0;
    double m_adBoxCornersA[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    double m_adBoxCornersB[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    int m_iWallState = 0;
    unsigned char m_bSmartSizeTriggered = 0;
    int m_nClonedVertices = -1;
    double m_dHydraulicDiameter = -1.0;
    double m_dNarrowRegionWidth = 0.0;
    int m_iAuxId = -1;
    int m_iSourceTargetState = 0;
    double m_dArea = -1.0;
    int m_iMapSideState = -1;
    int m_iCompleteMapSidesState = -1;
    int m_iUserValue = 0;
    int m_iWeldRowState = 0;
    int m_nEdgeRecords = 0;
    MeshFaceEdgeRecord* m_pEdgeRecords = nullptr;
    int m_nEdgeRecordRoom = 0;  // edge records the array has room for
    MeshFaceEdgeRecord* m_pFlangeRows = nullptr;
    int m_iAnnularState = 0;
    int m_iDecompositionMark = 0;
    int m_bMultiblockDisabled = 0;
    int m_iDecompositionPass = 0;
    int m_iBlockAssembled = 0;
    int m_iAuxCount = -1;
    int m_iHostType14Neighbour = 0;
    int m_iBlendState = -1;
    int m_iHostShapeC = -1;
    int m_iHostShapeB = -1;
    int m_iHostShapeA = -1;
    unsigned char m_bDimple = 0;
    unsigned char m_bDecompositionFlagA = 0;
    unsigned char m_bCircular = 0;
    unsigned char m_bCircularBlock = 0;
    int m_iSweepSetting = 0;
    int m_iAlternateCornerMode = 0;
    unsigned char m_bFreeLoop = 0;
    qorCornerParameters m_zCornerParameters;
    unsigned char m_bDecompositionFlagB = 0;
    int m_iBlockDecomposed = 0;
    int m_iHostShape = -1;
    MeshFaceAttachment* m_pzAuxObject = nullptr;
    int m_iBeadState = -1;
    int m_iCylAnalyticState = -1;
    MeshFaceBeadRecord* m_pBeadData = nullptr;
    MeshFaceCylindricalRecord* m_pCylindricalData = nullptr;
    MeshFaceLoopRecord* m_pAnnularData = nullptr;
    MeshFaceLoopRecord* m_pCircularData = nullptr;
    std::map<int, CFacetLine> m_zFaceLines;
    std::map<int, CFacetLineLoop> m_zFaceLineRecords;
    std::set<long long> m_zIdSet;
    unsigned int m_iStateBits = 0;
    unsigned int m_iStatusBits = 0;
    unsigned int m_iAttributeFlags = 0;
    int m_nRidgeCurveDefs = 0;
    int* m_aiRidgeCurvePointCounts = nullptr;
    int* m_aiRidgeCurvePointIds = nullptr;
    double* m_adRidgeCurvePoints = nullptr;
    double m_adRidgeCurveParams[2] = {-1.0, -1.0};
    int m_iRidgeCurveStatus = -1;
    MeshFaceAddedEdgeMap m_zAddedEdges;
    int m_iOverrideSizeState = -1;
    unsigned char m_bFlange = 0;
    unsigned char m_bBoundingVolumesLoaded = 0;
    std::vector<TYX::CaeQor::qorBoundingVolumeData> m_zBoundingVolumes;
    double m_adMeshDirection[3] = {-999.0, -999.0, 0.0};
    double m_adMeshDirection2D[2] = {-999.0, -999.0};
    double m_dLoopBeginValueA = 0.0;
    double m_dLoopBeginValueB = 0.0;
    double m_azLoopBeginPointA[3] = {0.0, 0.0, 0.0};
    double m_azLoopBeginPointB[3] = {0.0, 0.0, 0.0};
    double m_dDirectionSpread = 0.0;
    long long m_iDirectionAux = 0;
    int m_iLoopBeginIndexA = -1;
    int m_iLoopBeginIndexB = -1;
    unsigned char m_bLoopBeginBSet = 0;
    double m_adReferencePoint[3] = {0.0, 0.0, 0.0};
    unsigned char m_bBoxWithHole = 0;
    unsigned char m_bCircleShaped = 0;
    unsigned char m_bBoxAroundTouchPoint = 0;
    std::multimap<int, std::pair<IMeshEdge*, int>> m_zEdgeValues;
    std::multimap<int, IMeshEdge*> m_zEdgesById;
    MeshFaceAttachment* m_pzPatchObject = nullptr;
    std::map<int, MeshFaceShaperRecord> m_zShaperEntries;
    std::map<INode*, int, NodeByIdLess> m_zNodeMarks;
    int m_iShaperKind = 0;
    int m_aiShaperValues[6] = {0, 0, 0, 0, 0, 0};
    int m_iClassValue = 0;
    int m_iClassValueB = -1;
    int m_bRemeshSuppressed = 0;
    // Failed-face remeshing: remesh mark and work-list state (0 untouched).
    bool m_bRemeshMark = false;
    int m_iWorkListState = 0;
    double m_adMedialWidths[3] = {0.0, 0.0, 0.0};
    IMedialObject* m_pzMedialObject = nullptr;
    GroundTruthVectors* m_pzGroundTruth = nullptr;
    MeshFaceShapeRecord m_zShapeRecord;
    // The crash direction, once computed: parameter plane and model space.
    bool m_bHasCrashDirection = false;
    double m_adCrashDirection2D[2] = {0.0, 0.0};
    double m_adCrashDirection3D[3] = {0.0, 0.0, 0.0};
    TYX::CaeUtils::Timer m_zLoadTimer;

private:
    // host attributes
    // Number of entries of the kept ridge-curve point-count array.
    int m_nRidgeCurveCountsKept = 0;

    // state and records
    // Fills the bounding volumes once: the host's records of the face, or
    // those of the first volume that uses the face.
    void loadBoundingVolumes();
    // Number of flange rows the flange-row array has room for.
    int m_nFlangeRowRoom = 0;

    // lists and node lists
    // Hands the face's element size to a triangle map it now holds.
    void giveElementSize(ITriangleMap* map);
    // A node just made for the face: owned by the face and appended.
    INode* adoptNode(INode* node);
    // The loops of the first family, or of every family.
    std::vector<IMeshLoop*> loopsOfFirstFamily();
    template <class F>
    void forEachLoop(bool allFamilies, F visit);
    // The outer loop of the first family whose outer loop has map sides.
    IMeshLoop* findSidedOuterLoop();
    // Brings the element edges of a new element up to date on the face.
    void updateElementEdges(IElement* element, bool skipMidNodes);
    // The nodes of the node chains of the bounding mesh edges, each once.
    void collectEdgeChainNodes(std::vector<INode*>& out);
    // Creates the record on first use and replaces what it holds.
    static void storeLoopRecord(MeshFaceLoopRecord*& record, int count, const double* xyz, void* const* first,
                                void* const* second);
    // Deletes the record with its arrays; the pointer goes back to null.
    static void releaseLoopRecord(MeshFaceLoopRecord*& record);

    // frozen data and editing
    // Shell element of 3 or 4 corners made through the geometry part (clones
    // replaced by their nodes, degenerate ones refused), owned and listed.
    IElement* addShellElement(int count, INode* const* nodes, bool registerEdges);
    // Frees the cached hard-point arrays; the count goes back to not read.
    void releaseHardPointArrays();
    // Deletes the own nodes that nothing uses any more, keeping the others.
    void deleteUnusedOwnNodes();
    // Puts a node into this face's own node list unless it is there.
    void adoptFrozenNode(INode* node);
    // The frozen mesh of a frozen face (nodes, elements, mid nodes).
    void loadFrozenFaceMesh(bool createElements, bool createNodes, int mode);
    void loadFrozenNodes();

    // factory

    // navigation

    // loading and flattening
    // Makes the map both the current and the loaded map, with the face's
    // element size; the maps held before (and the size map over them) go.
    void adoptLoadedTriangleMap(ITriangleMap* map);
    // Mesh state 14, status bit 0x8 and meshing method 5: flattening failed.
    void markFlatteningFailed();

public:
    // Answers every face of this kind gives: the host interface has no
    // question for these records and no pass of this library sets these
    // marks, so each answers none (false or 0; -1 for the fillet kind, 1 for
    // the preferred direction); the label is the host id.  The retry mark of
    // the planar stage and the mapped-fallback state are kept here.
    bool isSplitSubFace() override { return false; }
    bool hasHostPairing(MeshFacePairingRecord* /*record*/) override { return false; }
    bool hasHostMarker() override { return false; }
    int queryLabel() override { return queryAppId(); }
    int queryRepairKind() override { return 0; }
    int queryNumChildFaces() override { return 0; }
    int getChildFaces(IMeshFace** /*out*/) override { return 0; }
    bool isPeriodic() override { return false; }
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
    bool isShapedBlock() override { return false; }
    bool hasBlockMarkA() override { return false; }
    bool hasBlockMarkB() override { return false; }
    void clearBlockMarkA() override {}
    bool isImprintKind2() override { return false; }
    bool isImprintKind4() override { return false; }
    bool isImprintKind5() override { return false; }
    bool isImprintKind6() override { return false; }
    bool hasCircleImprint() override { return false; }
    bool isStripFace() override { return m_bStripFace; }
    // Strip flag and strip records of a narrow strip face.
    void markStripFace() override { m_bStripFace = true; }
    void addStripRecord(const MeshFaceStripRecord& record) override;
    int getStripRecord(MeshFaceStripRecord* out) override;
    bool hasConstraintRecords() override { return false; }
    bool querySeedPoint(double* /*point*/, int* /*record*/) override { return false; }
    int queryPreferredDirection(double* /*direction*/) override { return 1; }
    int queryImprintValues(int* /*values*/) override { return 0; }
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
    // A face of the host keeps the counts its loops' edges have.
    void prepareLoopsForSweep() override {}
    void setSweepSetting(int value) override { m_iSweepSetting = value; }
    int querySweepSetting() override { return m_iSweepSetting; }
    void setAlternateCornerMode(int mode) override { m_iAlternateCornerMode = mode; }
    int queryAlternateCornerMode() override { return m_iAlternateCornerMode; }
    // Counts the seam master edges of the face.
    int isSeamFace() override;

    // No edge carries an edge code (the host gives none and no pass sets
    // one), so no loop has a coded edge.
    bool hasLoopWithCodedEdge() override { return false; }

private:
    int m_iPlanarRetryMark = 0;
    // Narrow strip face: flag and records.
    bool m_bStripFace = false;
    std::vector<MeshFaceStripRecord> m_zStripRecords;
    int m_iMappedFallback = 0;
    qorNodeVertexMaps m_zNodeVertexMaps;
};

#endif
