// Adapters that turn the host's callback tables into support interfaces.
// Each operation calls one table entry with its own arguments; a null entry
// gives a fixed answer (and, for some operations, fixed values written to the
// caller's outputs).  The table-entry order differs from the operation order.
#ifndef QOR_CQORSUPPORTADAPTERS_H
#define QOR_CQORSUPPORTADAPTERS_H

#include <vector>

#include "CQORTableAdapter.h"
#include "qor/qor_callbacks.h"
#include "qor/qor_services.h"

// The base template receives the class itself, the interface to implement, the host table type and
// the MeshGeomSupportServices member belonging to this support. All four have to match: when a new
// adapter is copied from this one, a stale member pointer would refer to another support's slot.
class CQORVertexSupport
    : public CQORTableAdapter<CQORVertexSupport, TYX::CaeQor::IVertexSupport, QOR_TzVertexSupportTable,
                              &TYX::CaeQor::MeshGeomSupportServices::pzVertexSupport> {
public:
    // Explicit, so a table pointer is never turned into an adapter by accident. The pointer is
    // handed straight to the base; this class declares no data members of its own.
    explicit CQORVertexSupport(const QOR_TzVertexSupportTable* pzTable) : CQORTableAdapter(pzTable) {}

    // The override on each operation ties its signature to the interface, so a changed parameter
    // there becomes a compile error here and not a new, unrelated method.
    int queryUserId(int vertexId) override;
    // Returns nothing, so the signature gives the caller no status to test after the call.
    void queryCoordinates(int vertexId, double* xyz) override;
};

// Groups the geometric questions about an edge, each keyed by edge id. Mesh settings for edges are
// kept apart in CQORMeshEdgeSupport, which uses a different table and can be supplied
// independently.
class CQOREdgeSupport
    : public CQORTableAdapter<CQOREdgeSupport, TYX::CaeQor::IEdgeSupport, QOR_TzEdgeSupportTable,
                              &TYX::CaeQor::MeshGeomSupportServices::pzEdgeSupport> {
public:
    explicit CQOREdgeSupport(const QOR_TzEdgeSupportTable* pzTable) : CQORTableAdapter(pzTable) {}

    int queryUserId(int edgeId) override;
    int queryEndVertices(int edgeId, int* vertexIds) override;
    double queryLength(int edgeId) override;
    // Takes a parameter and delivers a point, while queryParameterAtPoint goes the other way. Only
    // the const on xyz shows which argument is the input, so check it when passing buffers.
    int queryPointAtParameter(int edgeId, double parameter, double* xyz) override;
    int queryParameterAtPoint(int edgeId, const double* xyz, double* parameter) override;
    int queryCurvatureVector(int edgeId, double parameter, double* vector) override;
    int queryRadiusOfCurvature(int edgeId, double parameter, double* radius) override;
    int queryNumFacetPoints(int edgeId) override;
    // No capacity is passed, so the buffers have to be large enough beforehand.
    // queryNumFacetPoints is the count query that goes with the facet arrays here and in the next
    // two methods.
    int queryFacetPoints(int edgeId, int* ids, double* xyz) override;
    int queryFacetParameters(int edgeId, double* parameters) override;
    int queryFacetRadii(int edgeId, double* radii) override;
    double queryFacetTolerance(int edgeId) override;
    int queryEdgeType(int edgeId) override;
    int queryMark(int edgeId) override;
    // The second argument is an input passed by value, although other methods in this class use
    // that position for results.
    int queryIndicator(int edgeId, int value) override;
};

// Combines loop topology, surface data and facets for a face. The loop calls go from the face to
// its loops and from there to edges, so loop ids have to be obtained before queryLoopEdges can be
// used.
class CQORFaceSupport
    : public CQORTableAdapter<CQORFaceSupport, TYX::CaeQor::IFaceSupport, QOR_TzFaceSupportTable,
                              &TYX::CaeQor::MeshGeomSupportServices::pzFaceSupport> {
public:
    explicit CQORFaceSupport(const QOR_TzFaceSupportTable* pzTable) : CQORTableAdapter(pzTable) {}

    int queryUserId(int faceId) override;
    bool isPeriodic(int faceId) override;
    bool isFillet(int faceId) override;
    int queryNumLoops(int faceId) override;
    int queryLoopIds(int faceId, int* loopIds) override;
    int queryLoopEdgeCount(int faceId, int loopId) override;
    // Needs both the face id and a loop id. edgeIds and senses are two int arrays of the same
    // type, which the compiler cannot tell apart if they are swapped.
    int queryLoopEdges(int faceId, int loopId, int* edgeIds, int* senses) override;
    int queryNumLoopEdges(int faceId) override;
    // Works on the face as a whole, without a loop id and without senses. Use queryLoopEdges where
    // the split into loops or the direction of an edge matters.
    int queryAllLoopEdges(int faceId, int* edgeIds) override;
    int querySurfaceType(int faceId) override;
    // The numbered host data calls pass untyped pointers, so both sides have to agree on the
    // pointed-to types without help from the compiler. Their argument lists also differ from one
    // number to the next.
    int queryHostFaceData1(int faceId, void* a, void* b) override;
    int queryHostFaceData2(int faceId, void* a, void* b) override;
    int queryHostFaceData3(int faceId, void* a, void* b) override;
    // Alone among the numbered calls in returning an untyped pointer. The signature says nothing
    // about who owns the result, so do not free it on the strength of this declaration.
    void* queryHostFaceData4(int faceId) override;
    int queryHostFaceData5(int faceId, void* a) override;
    int queryHostFaceData6(int faceId, int a, void* b, void* c) override;
    int queryHostFaceData7(int faceId, int a, void* b, void* c) override;
    int queryHostFaceData8(int faceId, int a, void* b, void* c, void* d) override;
    bool hasFacets(int faceId) override;
    bool hasFacetParameters(int faceId) override;
    int queryNumFacetNodes(int faceId) override;
    // Writes to up to four separate arrays in one call, with no length argument for any of them.
    // Note that xyz, uv and vectors share one type, so their order matters.
    int queryFacetNodes(int faceId, int* ids, double* xyz, double* uv, double* vectors) override;
    int queryNumFacets(int faceId) override;
    int queryFacets(int faceId, int* facets) override;
    // Differs from queryFacets in that it also delivers corner normals. normalCount is an output
    // pointer, so the number of normals is not known before the call and the buffer for them has
    // to be sized conservatively.
    int queryFacetMesh(int faceId, int* facets, int* cornerNormalLabels, int* normalCount, double* normals,
                       int option) override;
    // Six of the outputs are double*, so an exchange of, say, curvature1 and direction1 compiles
    // without complaint. Keep the order in step with the interface and the table.
    int queryFacetNodeCurvatures(int faceId, int* ids, double* valuesA, double* valuesB, double* curvature1,
                                 double* curvature2, double* direction1, double* direction2) override;
    int queryHostFaceData9(int faceId, int a, void* b) override;
    // Close in name to hasFacetParameters and with the same signature, yet a separate operation.
    // Do not replace one with the other on the basis of the name.
    bool queryHasFacetParameters(int faceId) override;
    // Returns an int, whereas hasFacets returns a bool, so a caller may see values other than 0
    // and 1 here.
    int queryHasFacets(int faceId) override;
};

// The smallest of the topology adapters above vertex level: it leads from a volume to its faces,
// whose ids then serve as keys for the face adapters.
class CQORVolumeSupport
    : public CQORTableAdapter<CQORVolumeSupport, TYX::CaeQor::IVolumeSupport, QOR_TzVolumeSupportTable,
                              &TYX::CaeQor::MeshGeomSupportServices::pzVolumeSupport> {
public:
    explicit CQORVolumeSupport(const QOR_TzVolumeSupportTable* pzTable) : CQORTableAdapter(pzTable) {}

    int queryUserId(int volumeId) override;
    int queryNumFaces(int volumeId) override;
    int queryFaceIds(int volumeId, int* faceIds) override;
};

class CQORMeshVertexSupport
    : public CQORTableAdapter<CQORMeshVertexSupport, TYX::CaeQor::IMeshVertexSupport,
                              QOR_TzMeshVertexSupportTable,
                              &TYX::CaeQor::MeshGeomSupportServices::pzMeshVertexSupport> {
public:
    explicit CQORMeshVertexSupport(const QOR_TzMeshVertexSupportTable* pzTable) : CQORTableAdapter(pzTable) {}

    // Two results are written besides the int that is returned, so the size itself is not the
    // return value. CQORMeshEdgeSupport::querySize, by contrast, returns a double directly.
    int querySize(int vertexId, double* size, double* secondSize) override;
    bool hasFrozenNode(int vertexId) override;
    int queryFrozenNodeLabel(int vertexId, int* label) override;
};

// Holds the mesh-side settings of an edge, among them frozen nodes, hard points, matching and
// sizes. Most operations come as a count query followed by a fetch that fills caller-owned arrays.
class CQORMeshEdgeSupport
    : public CQORTableAdapter<CQORMeshEdgeSupport, TYX::CaeQor::IMeshEdgeSupport, QOR_TzMeshEdgeSupportTable,
                              &TYX::CaeQor::MeshGeomSupportServices::pzMeshEdgeSupport> {
public:
    explicit CQORMeshEdgeSupport(const QOR_TzMeshEdgeSupportTable* pzTable) : CQORTableAdapter(pzTable) {}

    int queryElementOrder(int edgeId) override;
    bool hasFrozenMesh(int edgeId) override;
    bool isFrozenThroughMating(int edgeId) override;
    int queryNumEdgePointSet(int edgeId) override;
    int getEdgePointSet(int edgeId, double* firstPoints, double* secondPoints) override;
    int queryNumHardPoints(int edgeId) override;
    int getHardPoints(int edgeId, int* ids, double* xyz) override;
    int queryNumFrozenNodes(int edgeId) override;
    // elementOrder is an output alongside the arrays. It is separate from queryElementOrder, which
    // returns an order for the edge directly, so the two need not be treated as one value.
    int getFrozenNodes(int edgeId, int* ids, double* xyz, double* parameters, int* elementOrder) override;
    int queryEdgeSettingA(int edgeId) override;
    int queryEdgeSettingB(int edgeId, void* argument) override;
    bool queryEdgeSettingC(int edgeId) override;
    // Returns a vector by value, so the caller receives its own container and needs no count query
    // or preallocated buffer, unlike the neighbouring fetches.
    std::vector<TYX::CaeQor::qorFreeMatchDefinition> getMatchDefinitions(int edgeId) override;
    // controlRecord is untyped, so the caller has to supply memory of the layout the host side
    // expects. Nothing in the signature allows its size to be checked.
    bool queryMeshControl(int edgeId, void* controlRecord) override;
    bool queryPairedEdge(int edgeId, int* pairedEdgeId, bool* flag) override;
    // Resembles queryPairedEdge but has an extra untyped dependency argument. The bool result has
    // to be tested before the outputs are relied upon.
    bool queryMatchEdge(int edgeId, int* matchEdgeId, bool* flag, void* dependency) override;
    int isTinyEdgeCollapsible(int edgeId) override;
    bool hasElementSize(int edgeId) override;
    // One count serves the four getters that follow, which return the faces, flags, ints and
    // values of the records in separate arrays. Keep the arrays in the same order so that an index
    // refers to one record throughout.
    int queryNumFaceRecords(int edgeId) override;
    int getFaceRecordFaces(int edgeId, int* faceIds) override;
    // Flags are stored as unsigned char, not bool or int, so the buffer needs one byte for each
    // flag.
    int getFaceRecordFlags(int edgeId, unsigned char* flags) override;
    int getFaceRecordInts(int edgeId, int* values) override;
    int getFaceRecordValues(int edgeId, double* values) override;
    // This, queryEdgeValue and querySize all take an edge id and return a double. A call to the
    // wrong one compiles, so choose by operation and not by type.
    double queryElementSize(int edgeId) override;
    int queryIntervals(int edgeId) override;
    double queryEdgeValue(int edgeId) override;
    double querySize(int edgeId) override;
    bool queryHostEdgeFlag(int edgeId) override;
    bool queryHostEdgeFlagWithValue(int edgeId, int* value) override;
    bool queryFlagA(int edgeId) override;
    bool queryFlagB(int edgeId) override;
    int getEdgeSettings(int edgeId, int* first, void* second, void* third, int* fourth) override;
    int queryNumBoundingVolumes(int edgeId) override;
    int getBoundingVolumes(int edgeId, TYX::CaeQor::qorBoundingVolumeData* records) override;
    // The edge id is the second argument here, after callerValue, while the other methods of this
    // class take it first. Both are ints, so reversing them is not caught.
    bool getEdgeSettingsEx(int callerValue, int edgeId, void* first, void* second, void* third,
                           void* fourth) override;
};

// The face counterpart of the edge mesh settings, with a separate table. Arrays are filled in
// caller memory, and single values come back either as the return value or through a pointer, so
// read each signature before use.
class CQORMeshFaceSupport
    : public CQORTableAdapter<CQORMeshFaceSupport, TYX::CaeQor::IMeshFaceSupport, QOR_TzMeshFaceSupportTable,
                              &TYX::CaeQor::MeshGeomSupportServices::pzMeshFaceSupport> {
public:
    explicit CQORMeshFaceSupport(const QOR_TzMeshFaceSupportTable* pzTable) : CQORTableAdapter(pzTable) {}

    bool isFaceFrozen(int faceId) override;
    int queryFilletElementCount(int faceId, int* wholeCircumference) override;
    bool isMatingSwapAllowed(int faceId) override;
    int queryNumFrozenNodes(int faceId) override;
    int getFrozenNodes(int faceId, int* ids, double* xyz) override;
    int queryNumFrozenElements(int faceId) override;
    // nodeCounts and nodeIds belong together: with counts of 4 and 3, a packed node list would
    // hold 7 ids. Its length therefore depends on the counts and not on the number of elements
    // alone.
    int getFrozenElements(int faceId, int* ids, int* nodeCounts, int* nodeIds, int* elementOrder) override;
    int queryMeshType(int faceId) override;
    int queryFaceSetting(int faceId) override;
    int queryIntervalHints(int faceId, int* first, int* second) override;
    // Writes the size through a pointer and returns an int, whereas queryTargetSize and
    // queryMinElementSize return a double. Assigning this result to a size would compile and give
    // the int instead.
    int queryElementSize(int faceId, double* size) override;
    int queryElementType(int faceId) override;
    int queryElementOrder(int faceId) override;
    int queryFrozenReuse(int faceId) override;
    // The outputs form three pairs of an int switch with a double value. The alternating types let
    // the compiler catch a shift by one argument, but not an exchange of whole pairs.
    int queryMidNodeControls(int faceId, int* switch1, double* value1, int* switch2, double* value2,
                             int* switch3, double* value3) override;
    int queryNumInteriorSizePoints(int faceId) override;
    int getInteriorSizePoints(int faceId, double* xyz, double* values) override;
    int queryNumInteriorHardPoints(int faceId) override;
    int getInteriorHardPoints(int faceId, int* ids, double* xyz) override;
    int queryNumFaceLines(int faceId) override;
    int getFaceLineSizes(int faceId, int* lineIds, int* nodeCounts) override;
    // Works on one line at a time and needs a line id, which getFaceLineSizes delivers together
    // with the node counts used to size the buffers.
    int getFaceLine(int faceId, int lineId, int* nodeIds, double* points) override;
    int queryNumMapCornerPoints(int faceId) override;
    int getMapCornerPoints(int faceId, double* xyz) override;
    int queryPeriodicAnswer(int faceId, double* value) override;
    double queryMinElementSize(int faceId) override;
    double queryFilletValue(int faceId) override;
    int querySmoothingControlA(int faceId) override;
    int querySmoothingControlB(int faceId) override;
    int querySmoothingControlC(int faceId) override;
    int querySmoothingControlD(int faceId) override;
    double queryTargetSize(int faceId) override;
    double queryLoopElementSize(int faceId) override;
    int queryLoopElementCount(int faceId) override;
    int queryAngleRange(int faceId, double* range) override;
    // Uses a record type from the host's own header, not an untyped pointer, so the layout is
    // checked at compile time against QOR_TzFaceDependency.
    int getDependencyRecord(int faceId, QOR_TzFaceDependency* record) override;
    // Takes the volume id before the face id, unlike the other face operations, because the answer
    // may depend on which volume the face is seen from. Swapping the two ints is not detected.
    bool queryBoundaryLayer(int volumeId, int faceId, int* type, int* numLayers, double* firstLayer,
                            double* value) override;
    bool queryShapeCode(int faceId, int* code) override;
    bool queryDependencySource(int faceId, int* sourceFaceId) override;
    bool queryBoundaryLayerFaceFlag(int faceId) override;
    int queryNumRidgeCurveDefs(int faceId) override;
    // Returns no status, as does getRidgeCurvePoints. Call it before that method, because the sum
    // of the counts decides how many points the second call has to have room for.
    void getRidgeCurvePointCounts(int faceId, int* counts) override;
    void getRidgeCurvePoints(int faceId, int* ids, double* xyz, double* pair) override;
    bool queryOverrideSize(int faceId, double* size) override;
    int queryNumBoundingVolumes(int faceId) override;
    int getBoundingVolumes(int faceId, TYX::CaeQor::qorBoundingVolumeData* records) override;
    int queryFilletSizeOption(int faceId) override;
    double querySideElementSize(int faceId) override;
};

// Mesh settings for volumes. Most operations are keyed by volume id, but a few further down apply
// without one.
class CQORMeshVolumeSupport
    : public CQORTableAdapter<CQORMeshVolumeSupport, TYX::CaeQor::IMeshVolumeSupport,
                              QOR_TzMeshVolumeSupportTable,
                              &TYX::CaeQor::MeshGeomSupportServices::pzMeshVolumeSupport> {
public:
    explicit CQORMeshVolumeSupport(const QOR_TzMeshVolumeSupportTable* pzTable) : CQORTableAdapter(pzTable) {}

    bool isVolumeFrozen(int volumeId) override;
    int queryNumFrozenNodes(int volumeId) override;
    int getFrozenNodes(int volumeId, int* ids, double* xyz) override;
    int queryNumFrozenElements(int volumeId) override;
    int getFrozenElements(int volumeId, int* ids, int* nodeCounts, int* nodeIds, int* elementOrder) override;
    int queryVolumeSettingA(int volumeId) override;
    int queryVolumeSettingB(int volumeId) override;
    int queryVolumeSettingPair(int volumeId, int* first, int* second) override;
    int queryElementSize(int volumeId, double* size) override;
    int queryElementShape(int volumeId) override;
    int querySweepType(int volumeId) override;
    int queryElementOrder(int volumeId) override;
    // This one takes a value and no volume id, and queryGradation and queryMaxEdgeSize take no
    // argument at all, so their answers cannot differ from volume to volume through this call.
    double queryOmegaWeight(double value) override;
    double queryGradation() override;
    double queryMaxEdgeSize() override;
    int queryVolumeSettingD(int volumeId) override;
    // Follows the same int and double pairing as CQORMeshFaceSupport::queryMidNodeControls: three
    // pairs, filled in one call.
    int queryVolumeRecord(int volumeId, int* int1, double* value1, int* int2, double* value2, int* int3,
                          double* value3) override;
    int queryNumAdditionalPyramidEdges(int volumeId) override;
    int getAdditionalPyramidEdges(int volumeId, int* ids, double* xyz, double* values) override;
    int queryNumBoundingVolumes(int volumeId) override;
    int getBoundingVolumes(int volumeId, TYX::CaeQor::qorBoundingVolumeData* records) override;
};

// Mixes keys: the element queries use a face id, the locked node pairs use an edge id, and size
// and growth rate use none. An int of the wrong kind is accepted by the compiler.
class CQORPatchSupport
    : public CQORTableAdapter<CQORPatchSupport, TYX::CaeQor::IPatchSupport, QOR_TzPatchSupportTable,
                              &TYX::CaeQor::MeshGeomSupportServices::pzPatchSupport> {
public:
    explicit CQORPatchSupport(const QOR_TzPatchSupportTable* pzTable) : CQORTableAdapter(pzTable) {}

    int queryNumPatchElements(int faceId) override;
    int getPatchElements(int faceId, int* elementIds) override;
    int queryPatchElementSize(double* size, double* factor) override;
    int queryPatchGrowthRate(double* rate) override;
    int queryNumLockedNodePairs(int edgeId) override;
    // The pairs arrive in a single int array, so a buffer for n pairs needs room for 2n ids; 5
    // pairs take 10 ints.
    int getLockedNodePairs(int edgeId, int* nodePairs) override;
};

// Repeats several questions of CQORMeshVolumeSupport against a separate table, so a host can give
// different shape, sweep, order or size answers for repair.
class CQORRepairVolumeSupport
    : public CQORTableAdapter<CQORRepairVolumeSupport, TYX::CaeQor::IRepairVolumeSupport,
                              QOR_TzRepairVolumeSupportTable,
                              &TYX::CaeQor::MeshGeomSupportServices::pzRepairVolumeSupport> {
public:
    explicit CQORRepairVolumeSupport(const QOR_TzRepairVolumeSupportTable* pzTable)
        : CQORTableAdapter(pzTable)
    {
    }

    int queryElementShape(int volumeId) override;
    int querySweepType(int volumeId) override;
    int queryElementOrder(int volumeId) override;
    int queryElementSize(int volumeId, double* size) override;
    int queryNumLayers(int volumeId) override;
};

// Options for the mesh as a whole, hence no entity ids except for the key in queryEntitySizePair
// and queryEntityRecord. Fallbacks vary between -1, 0 and specific values, so check the definition
// before testing for an absent option.
class CQORMeshOptionsSupport
    : public CQORTableAdapter<CQORMeshOptionsSupport, TYX::CaeQor::IMeshOptionsSupport,
                              QOR_TzMeshOptionsSupportTable,
                              &TYX::CaeQor::MeshGeomSupportServices::pzMeshOptionsSupport> {
public:
    explicit CQORMeshOptionsSupport(const QOR_TzMeshOptionsSupportTable* pzTable) : CQORTableAdapter(pzTable)
    {
    }

    double queryOptionValue2() override;
    int queryElementShape() override;
    int queryElementOrder() override;
    int queryMidnodeCurvingOption() override;
    int queryOptionValue6() override;
    int queryCleanerOption() override;
    int querySmoothingOption() override;
    int queryStraightEdgeOption() override;
    int queryOptionValue10() override;
    int queryMesherOption() override;
    int queryOptionValue12() override;
    int queryMultiblockOption() override;
    int queryOptionValue14() override;
    int queryFlatteningOption() override;
    int querySizeControlOption() override;
    double queryMinElementSizeRatio() override;
    int queryOptionValue18() override;
    int queryQualityCheckOverride() override;
    // The only operation in this class that returns nothing. Initialise the four values before the
    // call, since they may come back unchanged.
    void queryQualityCheckOverrideValues(double* first, double* second, double* third,
                                         double* fourth) override;
    int queryOptionValue21() override;
    int queryLastNodeLabel() override;
    int queryLastElementLabel() override;
    bool queryWarpJacobianCheck(double* warp, double* jacobian) override;
    bool queryQualityCorrection() override;
    bool queryQualityCorrectionCount(int* count) override;
    bool queryEdgeDiscontinuity() override;
    bool queryQualityChecks() override;
    bool queryAspectRatioThreshold(double* value) override;
    bool queryJacobianRatioThreshold(double* value) override;
    bool queryQuadSkewThreshold(double* value) override;
    bool queryQuadTaperThreshold(double* value) override;
    bool queryWarpThreshold(double* value) override;
    bool queryMaxQuadAngleThreshold(double* value) override;
    bool queryMinQuadAngleThreshold(double* value) override;
    bool queryMaxTriAngleThreshold(double* value) override;
    bool queryMinTriAngleThreshold(double* value) override;
    bool queryPatchJacobianRatioThreshold(double* value) override;
    double queryBodyAbstractionTolerance() override;
    double querySmallFeatureFactor() override;
    int queryQuadOnlyOption() override;
    int querySuperEdgeSweepOption() override;
    int queryFreeMapKernelOption() override;
    int querySweepSmoothing() override;
    int querySweepTargetSmoothing() override;
    int queryAnnularLoopSwitch() override;
    int queryVolumeMeshMethod() override;
    int queryReTetVolumeOption() override;
    int queryMapMeshMultiblockOption() override;
    bool querySkipPostChecksOption() override;
    bool queryAttemptMapping() override;
    int queryInterpolationOption() override;
    bool queryMidnodeOption() override;
    bool queryTwoElementsThroughThickness() override;
    int querySamplerOption() override;
    int queryFacetDataLoadOption() override;
    int queryTargetMELQuadMeshing() override;
    int queryUseMaxElementSize() override;
    int queryFeatureAbstraction() override;
    double queryTargetMELForQuadMeshing() override;
    int queryElementSizeMeasure() override;
    double queryMaxElementSize() override;
    double queryOptionValue63() override;
    bool queryEntitySizePair(int key, double* first, double* second) override;
    // Depends on the queryEntitySizePair entry being present as well, although the signature does
    // not show it.
    bool queryEntityRecord(int key, void* record) override;
    double queryBetaShockCorrectionThreshold() override;
    int queryNumPointsOnCircle() override;
    int queryElementsPerQuarterCircle() override;
    bool queryReTetMeshing() override;
    int queryOptionFlags() override;
    int queryHostPatchMode() override;
    bool querySliverFaceOption() override;
};

// Carries diagnostics in both directions: switches and file names come from the host, while
// drawings, text and progress go to it. Apart from keepNodeScratchData and
// allowPatchQualityPasses, little here bears on the mesh data itself.
class CQORDebugSupport
    : public CQORTableAdapter<CQORDebugSupport, TYX::CaeQor::IDebugSupport, QOR_TzDebugSupportTable,
                              &TYX::CaeQor::MeshGeomSupportServices::pzDebugSupport> {
public:
    explicit CQORDebugSupport(const QOR_TzDebugSupportTable* pzTable) : CQORTableAdapter(pzTable) {}

    int queryDebugLevel() override;
    void setDebugLevel(int level) override;
    bool isShowResultsOn() override;
    bool isDebugDisplayOn() override;
    bool isCleanerDisplayOn() override;
    bool isExtraDebugOn() override;
    bool queryReportTiming() override;
    int displayNodes3D(int kind, int entityId, int count, const int* ids, const double* xyz) override;
    int displayMesh3D(int kind, int entityId, int nodeCount, const int* nodeIds, const double* xyz,
                      int elementCount, const int* elementIds, const int* nodesPerElement,
                      const int* connectivity) override;
    int displayNodes2D(int kind, int entityId, int count, const int* ids, const double* uv) override;
    int displayMesh2D(int kind, int entityId, int nodeCount, const int* nodeIds, const double* uv,
                      int elementCount, const int* elementIds, const int* nodesPerElement,
                      const int* connectivity) override;
    int displayPolyline(int kind, int entityId, int count, const int* ids, const double* points,
                        int colour) override;
    int refreshDisplay2D() override;
    int refreshDisplay3D() override;
    int writeProgressText(const char* text) override;
    int reportProgress(void* first, void* second, void* third, void* fourth, void* fifth) override;
    bool isAbortRequested() override;
    int printText(const char* text) override;
    // mode is part of the interface but is not passed to the host, so callers should not expect it
    // to alter the question.
    int askQuestion(const char* text, int mode) override;
    const char* queryModelName(int which) override;
    const char* queryMeshSummaryFileName() override;
    const char* queryMappedMeshSummaryFileName() override;
    const char* queryXmlSummaryFileName() override;
    int printReportText(const char* text) override;
    int printReportValue(int value, const char* label) override;
    int reservedOperationA(double first, void* second, double third) override;
    int reservedOperationB(int first, int second, int third, void* fourth) override;
    bool keepNodeScratchData() override;
    // Gives a constant true, so the faces passed in have no influence on the result.
    bool allowPatchQualityPasses(IMeshFace* const* faces) override;
};

// Its interface is IErrorHandler and its slot pzErrorHandler, so the naming departs from the
// Support pattern of the other adapters. Reports carry numeric codes and ids only, with no text.
class CQORErrorSupport
    : public CQORTableAdapter<CQORErrorSupport, TYX::CaeQor::IErrorHandler, QOR_TzErrorSupportTable,
                              &TYX::CaeQor::MeshGeomSupportServices::pzErrorHandler> {
public:
    explicit CQORErrorSupport(const QOR_TzErrorSupportTable* pzTable) : CQORTableAdapter(pzTable) {}

    void reportFatalError(int code, int entityKind, int entityId) override;
    void reportWarning(int code, int entityKind, int entityId) override;
    int askYesNo(int code, int entityKind, int entityId) override;
};

// Delivers results of an earlier analysis for remeshing. The count queries come before the array
// fetches, and their fallbacks are not uniform: results give -1, locked faces 0.
class CQORAnalysisSupport
    : public CQORTableAdapter<CQORAnalysisSupport, TYX::CaeQor::IAnalysisSupport, QOR_TzAnalysisSupportTable,
                              &TYX::CaeQor::MeshGeomSupportServices::pzAnalysisSupport> {
public:
    explicit CQORAnalysisSupport(const QOR_TzAnalysisSupportTable* pzTable) : CQORTableAdapter(pzTable) {}

    int queryAdaptivityIteration() override;
    int queryAnalysisResultCount() override;
    int queryAnalysisResults(int* nodeIds, double* values) override;
    double queryMinElementSize() override;
    int queryAnalysisEntityCount() override;
    bool isGlobalRemeshSelected() override;
    bool isAnalysisResultAvailable() override;
    double queryMaxRefinementRatio() override;
    bool hasSurfaceDependencies(int* count) override;
    int querySurfaceDependencies(int* faceIds) override;
    int queryNumLockedFaces() override;
    int queryLockedFaces(int* faceIds) override;
};

// Lets the host judge elements by its own criteria. With no table entries every check answers
// false, which callers have to interpret according to the question asked.
class CQORElementSupport
    : public CQORTableAdapter<CQORElementSupport, TYX::CaeQor::IElementSupport, QOR_TzElementSupportTable,
                              &TYX::CaeQor::MeshGeomSupportServices::pzElementSupport> {
public:
    explicit CQORElementSupport(const QOR_TzElementSupportTable* pzTable) : CQORTableAdapter(pzTable) {}

    bool queryJacobianFailure(int elementKind, const double* corners, bool flag) override;
    bool queryElementQuality(const double* corners, double* warp, double* minDeterminant,
                             double* jacobianRatio, double* extra, bool flag) override;
    bool checkTet(const double* corners) override;
    bool queryElementValue(int first, int second, void* value) override;
    bool queryElementValues(int first, int second, void* values, void* moreValues) override;
    bool queryElementVectors(int first, int second, void* vectors, void* moreVectors) override;
};

// Settings for hybrid meshing. isHybridMeshingOn is not consulted by the other operations, so a
// caller has to ask it first and skip the rest when it is false.
class CQORHybridMesherSupport
    : public CQORTableAdapter<CQORHybridMesherSupport, TYX::CaeQor::IHybridMesherSupport,
                              QOR_TzHybridMesherSupportTable,
                              &TYX::CaeQor::MeshGeomSupportServices::pzHybridMesherSupport> {
public:
    explicit CQORHybridMesherSupport(const QOR_TzHybridMesherSupportTable* pzTable)
        : CQORTableAdapter(pzTable)
    {
    }

    bool isHybridMeshingOn() override;
    int queryDistance() override;
    double queryResolution() override;
    int queryHexaOrder() override;
    void queryCoordinateSystem(double* xAxis, double* yAxis, double* zAxis) override;
    bool queryFurtherSettings(void* first, void* second, void* third) override;
};

// Boundary-layer options, some of which pair a bool with double outputs while others stand alone.
// The bool has to be true before its doubles are used.
class CQORBLOptionsSupport
    : public CQORTableAdapter<CQORBLOptionsSupport, TYX::CaeQor::IBLOptionsSupport,
                              QOR_TzBLOptionsSupportTable,
                              &TYX::CaeQor::MeshGeomSupportServices::pzBLOptionsSupport> {
public:
    explicit CQORBLOptionsSupport(const QOR_TzBLOptionsSupportTable* pzTable) : CQORTableAdapter(pzTable) {}

    int queryBoundaryLayerElementOrder() override;
    bool queryBoolOption0(double* doubleOption0, double* doubleOption1) override;
    bool queryBoolOption1(double* doubleOption2) override;
    bool queryBoolOption2(double* doubleOption3) override;
    double queryDoubleOption4() override;
    double queryDoubleOption5() override;
    double queryDoubleOption6() override;
    bool queryBoolOption5() override;
};

#endif
