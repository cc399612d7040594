/* Callback tables of the flat interface.
 *
 * A host that does not implement the support interfaces as classes fills
 * these tables with plain functions and hands them to qorInit.  Each table
 * is a record of function pointers filled by position (entry k lies at byte
 * offset 8 * k); a callback receives exactly the arguments of the support
 * operation that calls it, without any context argument.  Any entry may be
 * null: the library then uses a fixed answer of its own (counts and ids 0 or
 * -1, flags false, sizes 0.0 or -1.0; the identity operations answer the id
 * they were given).  The host keeps each table and its functions valid until
 * qorEnd has run.
 *
 * Compiles as C and as C++. */
#ifndef QOR_CALLBACKS_H
#define QOR_CALLBACKS_H

#ifndef __cplusplus
#include <stdbool.h>
#endif

#include "qor/qor_export.h"
#include "qor/qor_records.h"

/* Has to stay paired with QOR_END_C at the end, and the includes stay above it, so that the region
   holds nothing but the declarations of this header. */
QOR_BEGIN_C

/* The free-match definitions of an edge as a C host hands them over: the
 * 128-byte records from pucFirst up to (not including) pucLast, owned by the
 * host; the library copies them.  All members null: no definitions. */
typedef struct QOR_TzFreeMatchDefinitionRange {
    const unsigned char* pucFirst;
    const unsigned char* pucLast;
    /* Part of the record's size even though it carries no definitions. getMatchDefinitions returns
       this struct by value, so dropping the member would change how the answer travels between
       host and library. */
    const void* pvReserved;
} QOR_TzFreeMatchDefinitionRange;

/* Geometric vertices (IVertexSupport). */
typedef struct QOR_TzVertexSupportTable {
    /* Returns nothing, so the three doubles at xyz are the callback's one way to answer; it cannot
       report an unknown vertex. */
    void (*queryCoordinates)(int vertexId, double* xyz); /*  0 */
    int (*queryUserId)(int vertexId); /*  1 */
} QOR_TzVertexSupportTable;

/* Geometric edges (IEdgeSupport). */
typedef struct QOR_TzEdgeSupportTable {
    /* Like the other array callbacks here, it is given no array length, so it must not write more
       than the question calls for: the two end vertices. */
    int (*queryEndVertices)(int edgeId, int* vertexIds); /*  0 */
    double (*queryLength)(int edgeId); /*  1 */
    int (*queryPointAtParameter)(int edgeId, double parameter, double* xyz); /*  2 */
    /* The inverse of queryPointAtParameter: here xyz is input, as its const shows, and parameter
       is the output. */
    int (*queryParameterAtPoint)(int edgeId, const double* xyz, double* parameter); /*  3 */
    int (*queryCurvatureVector)(int edgeId, double parameter, double* vector); /*  4 */
    int (*queryRadiusOfCurvature)(int edgeId, double parameter, double* radius); /*  5 */
    /* The one facet count in this table. queryFacetPoints, queryFacetParameters and
       queryFacetRadii are not told a length, so what they write has to agree with this answer and
       with each other. */
    int (*queryNumFacetPoints)(int edgeId); /*  6 */
    int (*queryFacetPoints)(int edgeId, int* ids, double* xyz); /*  7 */
    int (*queryFacetParameters)(int edgeId, double* parameters); /*  8 */
    int (*queryFacetRadii)(int edgeId, double* radii); /*  9 */
    /* Entries 10 and 11 keep the later ones in place: queryEdgeType is expected at byte 12 * 8 =
       96, and without these two members it would slide to byte 80. They can be left null. */
    void (*unused10)(void); /* 10: not read */
    void (*unused11)(void); /* 11: not read */
    int (*queryEdgeType)(int edgeId); /* 12 */
    double (*queryFacetTolerance)(int edgeId); /* 13 */
    int (*queryUserId)(int edgeId); /* 14 */
    int (*queryMark)(int edgeId); /* 15 */
    int (*queryIndicator)(int edgeId, int value); /* 16 */
} QOR_TzEdgeSupportTable;

/* Geometric faces (IFaceSupport). */
typedef struct QOR_TzFaceSupportTable {
    /* Loops can be asked for in two ways, and a host has to keep them consistent: loop by loop
       through entries 0 to 3, or for the whole face at once through entries 4 and 5. */
    int (*queryNumLoops)(int faceId); /*  0 */
    int (*queryLoopIds)(int faceId, int* loopIds); /*  1 */
    int (*queryLoopEdgeCount)(int faceId, int loopId); /*  2 */
    /* Fills two parallel arrays, so senses[i] belongs to edgeIds[i]; queryLoopEdgeCount with the
       same faceId and loopId gives the number of entries. */
    int (*queryLoopEdges)(int faceId, int loopId, int* edgeIds, int* senses); /*  3 */
    int (*queryNumLoopEdges)(int faceId); /*  4 */
    /* Takes no loop id and has no senses array, so a caller that needs the direction of an edge or
       the limits between loops has to use queryLoopEdges instead. */
    int (*queryAllLoopEdges)(int faceId, int* edgeIds); /*  5 */
    int (*querySurfaceType)(int faceId); /*  6 */
    /* The void pointers of the queryHostFaceData entries have no layout declared here, so the
       compiler cannot check what a callback writes through them. A host that does not know the
       layout leaves the entry null and gets the fixed answer. */
    int (*queryHostFaceData1)(int faceId, void* a, void* b); /*  7 */
    int (*queryHostFaceData2)(int faceId, void* a, void* b); /*  8 */
    int (*queryHostFaceData3)(int faceId, void* a, void* b); /*  9 */
    void* (*queryHostFaceData4)(int faceId); /* 10 */
    int (*queryHostFaceData5)(int faceId, void* a); /* 11 */
    int (*queryHostFaceData6)(int faceId, int a, void* b, void* c); /* 12 */
    int (*queryHostFaceData7)(int faceId, int a, void* b, void* c); /* 13 */
    int (*queryHostFaceData8)(int faceId, int a, void* b, void* c, void* d); /* 14 */
    int (*queryNumFacetNodes)(int faceId); /* 15 */
    int (*hasFacetParameters)(int faceId); /* 16 */
    int (*queryFacetNodes)(int faceId, int* ids, double* xyz, double* uv, double* vectors); /* 17 */
    int (*queryNumFacets)(int faceId); /* 18 */
    int (*queryFacets)(int faceId, int* facets); /* 19 */
    /* Facets (three node ids each), their corner normal labels (three 0-based
     * indices into the normals each), the normal count and the normals (three
     * doubles each); any array may be null.  Answers the facet count. */
    int (*queryFacetMesh)(int faceId, int* facets, int* cornerNormalLabels, int* normalCount, double* normals, int option); /* 20 */
    /* The last six parameters are all double*, so the compiler does not notice when a host's
       function takes them in another order; compare them one by one. */
    int (*queryFacetNodeCurvatures)(int faceId, int* ids, double* valuesA, double* valuesB, double* curvature1, double* curvature2, double* direction1, double* direction2); /* 21 */
    int (*queryHostFaceData9)(int faceId, int a, void* b); /* 22 */
    int (*hasFacets)(int faceId); /* 23 */
    int (*isPeriodic)(int faceId); /* 24 */
    int (*isFillet)(int faceId); /* 25 */
    int (*queryUserId)(int faceId); /* 26 */
} QOR_TzFaceSupportTable;

/* Volumes (IVolumeSupport). */
typedef struct QOR_TzVolumeSupportTable {
    int (*queryNumFaces)(int volumeId); /*  0 */
    /* Receives no array length; the number of ids written has to match what queryNumFaces answers
       for the same volume. */
    int (*queryFaceIds)(int volumeId, int* faceIds); /*  1 */
    int (*queryUserId)(int volumeId); /*  2 */
} QOR_TzVolumeSupportTable;

/* Meshing attributes of vertices (IMeshVertexSupport). */
typedef struct QOR_TzMeshVertexSupportTable {
    int (*querySize)(int vertexId, double* size, double* secondSize); /*  0 */
    int (*hasFrozenNode)(int vertexId); /*  1 */
    int (*queryFrozenNodeLabel)(int vertexId, int* label); /*  2 */
} QOR_TzMeshVertexSupportTable;

/* Meshing attributes of edges (IMeshEdgeSupport). */
typedef struct QOR_TzMeshEdgeSupportTable {
    int (*hasFrozenMesh)(int edgeId); /*  0 */
    int (*queryNumFrozenNodes)(int edgeId); /*  1 */
    /* ids, xyz and parameters are arrays over the frozen nodes counted by queryNumFrozenNodes, in
       one common order. */
    int (*getFrozenNodes)(int edgeId, int* ids, double* xyz, double* parameters, int* elementOrder); /*  2 */
    /* An exception to the rule that an entry may be null: a host that fills nothing else in this
       table still has to supply this one. */
    int (*queryElementOrder)(int edgeId); /*  3: required: the library asks it of every mesh edge */
    int (*queryNumEdgePointSet)(int edgeId); /*  4 */
    int (*getEdgePointSet)(int edgeId, double* firstPoints, double* secondPoints); /*  5 */
    int (*queryNumHardPoints)(int edgeId); /*  6 */
    int (*getHardPoints)(int edgeId, int* ids, double* xyz); /*  7 */
    int (*queryEdgeSettingA)(int edgeId); /*  8 */
    int (*queryEdgeSettingB)(int edgeId, void* argument); /*  9 */
    int (*queryEdgeSettingC)(int edgeId); /* 10 */
    /* Returns the range itself, not a pointer to it. For an edge without definitions return a
       record with its members null. The bytes must outlive the call, so they cannot sit in a local
       buffer of the callback. */
    QOR_TzFreeMatchDefinitionRange (*getMatchDefinitions)(int edgeId); /* 11 */
    bool (*queryMeshControl)(int edgeId, void* controlRecord); /* 12 */
    /* Two separate truth values: the returned bool and the one written through flag. The target is
       a bool, so writing an int through a cast pointer would overrun it. */
    bool (*queryPairedEdge)(int edgeId, int* pairedEdgeId, bool* flag); /* 13 */
    bool (*queryMatchEdge)(int edgeId, int* matchEdgeId, bool* flag, void* dependency); /* 14 */
    int (*isTinyEdgeCollapsible)(int edgeId); /* 15 */
    bool (*hasElementSize)(int edgeId); /* 16 */
    /* Entries 17 to 21 describe one set of records split into parallel arrays: the count here,
       then faces, flags, ints and values. All four getters have to list the records in the same
       order, or the fields of different records get mixed. */
    int (*queryNumFaceRecords)(int edgeId); /* 17 */
    int (*getFaceRecordFaces)(int edgeId, int* faceIds); /* 18 */
    int (*getFaceRecordFlags)(int edgeId, unsigned char* flags); /* 19 */
    int (*getFaceRecordInts)(int edgeId, int* values); /* 20 */
    int (*getFaceRecordValues)(int edgeId, double* values); /* 21 */
    double (*queryElementSize)(int edgeId); /* 22 */
    int (*queryIntervals)(int edgeId); /* 23 */
    double (*queryEdgeValue)(int edgeId); /* 24 */
    double (*querySize)(int edgeId); /* 25 */
    bool (*queryHostEdgeFlag)(int edgeId); /* 26 */
    /* The edge's edge-control record, written at value in this layout:
       int kind (0 none; 4 transfinite mapped hole), int width switch,
       double box offset, double second distance, int host value,
       unsigned char transfinite option, unsigned char second flag, then 26
       bytes the library does not read (56 bytes in all). */
    bool (*queryHostEdgeFlagWithValue)(int edgeId, int* value); /* 27 */
    bool (*queryFlagA)(int edgeId); /* 28 */
    bool (*queryFlagB)(int edgeId); /* 29 */
    int (*getEdgeSettings)(int edgeId, int* first, void* second, void* third, int* fourth); /* 30 */
    int (*queryNumBoundingVolumes)(int edgeId); /* 31 */
    int (*getBoundingVolumes)(int edgeId, void* records); /* 32 */
    /* The edge id is the second argument here, unlike in the other entries of this table. Both
       leading arguments are int, so a function with the two swapped still compiles and looks up
       the wrong edge. */
    bool (*getEdgeSettingsEx)(int callerValue, int edgeId, void* first, void* second, void* third, void* fourth); /* 33 */
    bool (*isFrozenThroughMating)(int edgeId); /* 34 */
} QOR_TzMeshEdgeSupportTable;

/* Meshing attributes of faces (IMeshFaceSupport). */
typedef struct QOR_TzMeshFaceSupportTable {
    int (*isFaceFrozen)(int faceId); /*  0 */
    int (*queryNumFrozenNodes)(int faceId); /*  1 */
    int (*getFrozenNodes)(int faceId, int* ids, double* xyz); /*  2 */
    int (*queryNumFrozenElements)(int faceId); /*  3 */
    /* nodeCounts has its own array because the elements of one face may differ in their number of
       nodes; nodeIds holds the nodes they refer to. */
    int (*getFrozenElements)(int faceId, int* ids, int* nodeCounts, int* nodeIds, int* elementOrder); /*  4 */
    int (*queryMeshType)(int faceId); /*  5 */
    int (*queryFaceSetting)(int faceId); /*  6 */
    int (*queryIntervalHints)(int faceId, int* first, int* second); /*  7 */
    int (*queryElementSize)(int faceId, double* size); /*  8 */
    int (*queryElementType)(int faceId); /*  9 */
    int (*queryElementOrder)(int faceId); /* 10 */
    int (*queryFrozenReuse)(int faceId); /* 11 */
    /* Three switch and value pairs with int* and double* alternating. queryVolumeRecord in the
       volume table has the same function type, so a function assigned to the wrong one of the two
       compiles without complaint. */
    int (*queryMidNodeControls)(int faceId, int* switch1, double* value1, int* switch2, double* value2, int* switch3, double* value3); /* 12 */
    int (*queryNumInteriorSizePoints)(int faceId); /* 13 */
    int (*getInteriorSizePoints)(int faceId, double* xyz, double* values); /* 14 */
    int (*queryNumInteriorHardPoints)(int faceId); /* 15 */
    int (*getInteriorHardPoints)(int faceId, int* ids, double* xyz); /* 16 */
    /* First step of three: this gives the number of lines, getFaceLineSizes their ids and node
       counts, and getFaceLine the nodes of one line picked by its id. The three have to describe
       the same lines, since getFaceLine is told no length. */
    int (*queryNumFaceLines)(int faceId); /* 17 */
    int (*getFaceLineSizes)(int faceId, int* lineIds, int* nodeCounts); /* 18 */
    int (*getFaceLine)(int faceId, int lineId, int* nodeIds, double* points); /* 19 */
    /* Holds the place of entry 20, so that queryFilletElementCount stays at byte 21 * 8 = 168. */
    void (*unused20)(void); /* 20: not read */
    int (*queryFilletElementCount)(int faceId, int* wholeCircumference); /* 21 */
    int (*queryNumMapCornerPoints)(int faceId); /* 22 */
    int (*getMapCornerPoints)(int faceId, double* xyz); /* 23 */
    int (*queryPeriodicAnswer)(int faceId, double* value); /* 24 */
    double (*queryTargetSize)(int faceId); /* 25 */
    double (*queryLoopElementSize)(int faceId); /* 26 */
    int (*queryLoopElementCount)(int faceId); /* 27 */
    double (*queryMinElementSize)(int faceId); /* 28 */
    double (*queryFilletValue)(int faceId); /* 29 */
    int (*querySmoothingControlA)(int faceId); /* 30 */
    int (*querySmoothingControlB)(int faceId); /* 31 */
    int (*querySmoothingControlC)(int faceId); /* 32 */
    int (*querySmoothingControlD)(int faceId); /* 33 */
    int (*queryAngleRange)(int faceId, double* range); /* 34 */
    /* Returns unsigned char, as queryOverrideSize does, where most of its neighbours return int; a
       host function declared with an int result has a different type and does not fit. */
    unsigned char (*queryShapeCode)(int faceId, int* code); /* 35 */
    int (*queryFilletSizeOption)(int faceId); /* 36 */
    bool (*queryDependencySource)(int faceId, int* sourceFaceId); /* 37 */
    int (*getDependencyRecord)(int faceId, QOR_TzFaceDependency* record); /* 38 */
    /* The volume comes before the face, because the answer may differ between the volumes that
       share a face. Both are int, so swapped parameters go unnoticed by the compiler. */
    bool (*queryBoundaryLayer)(int volumeId, int faceId, int* type, int* numLayers, double* firstLayer, double* value); /* 39 */
    bool (*queryBoundaryLayerFaceFlag)(int faceId); /* 40 */
    int (*queryNumRidgeCurveDefs)(int faceId); /* 41 */
    /* Gives one point count per curve. getRidgeCurvePoints takes no curve index and so delivers
       all curves of the face in one call: counts of 3 and 5 mean 8 ids and 24 coordinates, the
       second curve starting at point 3. */
    void (*getRidgeCurvePointCounts)(int faceId, int* counts); /* 42 */
    void (*getRidgeCurvePoints)(int faceId, int* ids, double* xyz, double* pair); /* 43 */
    unsigned char (*queryOverrideSize)(int faceId, double* size); /* 44 */
    int (*queryNumBoundingVolumes)(int faceId); /* 45 */
    int (*getBoundingVolumes)(int faceId, void* records); /* 46 */
    bool (*isMatingSwapAllowed)(int faceId); /* 47 */
    double (*querySideElementSize)(int faceId); /* 48 */
} QOR_TzMeshFaceSupportTable;

/* Meshing attributes of volumes (IMeshVolumeSupport). */
typedef struct QOR_TzMeshVolumeSupportTable {
    int (*queryElementSize)(int volumeId, double* size); /*  0 */
    int (*queryElementShape)(int volumeId); /*  1 */
    int (*querySweepType)(int volumeId); /*  2 */
    int (*queryElementOrder)(int volumeId); /*  3 */
    int (*queryVolumeSettingA)(int volumeId); /*  4 */
    int (*queryVolumeSettingB)(int volumeId); /*  5 */
    int (*queryVolumeSettingPair)(int volumeId, int* first, int* second); /*  6 */
    int (*queryVolumeSettingD)(int volumeId); /*  7 */
    int (*queryVolumeRecord)(int volumeId, int* int1, double* value1, int* int2, double* value2, int* int3, double* value3); /*  8 */
    int (*isVolumeFrozen)(int volumeId); /*  9 */
    int (*queryNumFrozenNodes)(int volumeId); /* 10 */
    int (*getFrozenNodes)(int volumeId, int* ids, double* xyz); /* 11 */
    int (*queryNumFrozenElements)(int volumeId); /* 12 */
    int (*getFrozenElements)(int volumeId, int* ids, int* nodeCounts, int* nodeIds, int* elementOrder); /* 13 */
    /* The argument is a number, not an entity id, so this is a function the library evaluates and
       not a stored attribute it looks up. */
    double (*queryOmegaWeight)(double value); /* 14 */
    double (*queryGradation)(void); /* 15 */
    double (*queryMaxEdgeSize)(void); /* 16 */
    /* Holds the place of entry 17; the pyramid edge count has to stay at byte 18 * 8 = 144. */
    void (*unused17)(void); /* 17: not read */
    int (*queryNumAdditionalPyramidEdges)(int volumeId); /* 18 */
    int (*getAdditionalPyramidEdges)(int volumeId, int* ids, double* xyz, double* values); /* 19 */
    int (*queryNumBoundingVolumes)(int volumeId); /* 20 */
    int (*getBoundingVolumes)(int volumeId, void* records); /* 21 */
} QOR_TzMeshVolumeSupportTable;

/* Patch data for local remeshing (IPatchSupport). */
typedef struct QOR_TzPatchSupportTable {
    int (*queryNumPatchElements)(int faceId); /*  0 */
    int (*getPatchElements)(int faceId, int* elementIds); /*  1 */
    int (*queryPatchElementSize)(double* size, double* factor); /*  2 */
    int (*queryPatchGrowthRate)(double* rate); /*  3 */
    int (*queryNumLockedNodePairs)(int edgeId); /*  4 */
    /* queryNumLockedNodePairs counts pairs, not nodes, so an answer of 3 there means 6 ints here. */
    int (*getLockedNodePairs)(int edgeId, int* nodePairs); /*  5 */
} QOR_TzPatchSupportTable;

/* Repair volumes for hex sweeping (IRepairVolumeSupport). */
typedef struct QOR_TzRepairVolumeSupportTable {
    int (*queryElementShape)(int volumeId); /*  0 */
    int (*querySweepType)(int volumeId); /*  1 */
    int (*queryElementOrder)(int volumeId); /*  2 */
    int (*queryElementSize)(int volumeId, double* size); /*  3 */
    int (*queryNumLayers)(int volumeId); /*  4 */
} QOR_TzRepairVolumeSupportTable;

/* The host's meshing options (IMeshOptionsSupport). */
typedef struct QOR_TzMeshOptionsSupportTable {
    /* The number in a queryOptionValue name is not its position: queryOptionValue2 is entry 0,
       queryOptionValue6 entry 4 and queryOptionValue63 entry 54. Go by the index in the trailing
       comment when filling the table. */
    double (*queryOptionValue2)(void); /*  0 */
    int (*queryElementShape)(void); /*  1 */
    int (*queryElementOrder)(void); /*  2 */
    /* The null rule does not cover this entry: a host either leaves out the options table as a
       whole or fills at least this function. */
    int (*queryMidnodeCurvingOption)(void); /*  3: required when the table is given */
    int (*queryOptionValue6)(void); /*  4 */
    int (*queryMesherOption)(void); /*  5 */
    int (*queryOptionValue12)(void); /*  6 */
    int (*queryMultiblockOption)(void); /*  7 */
    int (*queryOptionValue14)(void); /*  8 */
    int (*queryFlatteningOption)(void); /*  9 */
    int (*querySizeControlOption)(void); /* 10 */
    double (*queryMinElementSizeRatio)(void); /* 11 */
    void (*queryQualityCheckOverrideValues)(double* first, double* second, double* third, double* fourth); /* 12 */
    int (*queryQualityCheckOverride)(void); /* 13 */
    int (*queryOptionValue10)(void); /* 14 */
    int (*queryCleanerOption)(void); /* 15 */
    int (*querySmoothingOption)(void); /* 16 */
    int (*queryStraightEdgeOption)(void); /* 17 */
    int (*queryOptionValue18)(void); /* 18 */
    int (*queryLastNodeLabel)(void); /* 19 */
    int (*queryLastElementLabel)(void); /* 20 */
    bool (*queryWarpJacobianCheck)(double* warp, double* jacobian); /* 21 */
    bool (*queryQualityChecks)(void); /* 22 */
    bool (*queryQualityCorrection)(void); /* 23 */
    /* In the threshold entries the number goes out through the pointer, which leaves the bool free
       as a separate answer. Many of them have the same type, such as the four quad and triangle
       angle limits, so a swapped maximum and minimum is not caught when the table is filled. */
    bool (*queryWarpThreshold)(double* value); /* 24 */
    bool (*queryJacobianRatioThreshold)(double* value); /* 25 */
    bool (*queryPatchJacobianRatioThreshold)(double* value); /* 26 */
    bool (*queryQuadTaperThreshold)(double* value); /* 27 */
    /* Writes an int, unlike the threshold entries around it, which write a double. */
    bool (*queryQualityCorrectionCount)(int* count); /* 28 */
    bool (*queryMaxQuadAngleThreshold)(double* value); /* 29 */
    bool (*queryMinQuadAngleThreshold)(double* value); /* 30 */
    bool (*queryMaxTriAngleThreshold)(double* value); /* 31 */
    bool (*queryMinTriAngleThreshold)(double* value); /* 32 */
    int (*queryAttemptMapping)(void); /* 33 */
    int (*querySuperEdgeSweepOption)(void); /* 34 */
    int (*queryFreeMapKernelOption)(void); /* 35 */
    int (*queryMapMeshMultiblockOption)(void); /* 36 */
    unsigned char (*querySkipPostChecksOption)(void); /* 37 */
    double (*querySmallFeatureFactor)(void); /* 38 */
    int (*queryInterpolationOption)(void); /* 39 */
    double (*queryBodyAbstractionTolerance)(void); /* 40 */
    int (*queryReTetVolumeOption)(void); /* 41 */
    int (*queryMidnodeOption)(void); /* 42 */
    int (*queryQuadOnlyOption)(void); /* 43 */
    int (*querySamplerOption)(void); /* 44 */
    int (*queryAnnularLoopSwitch)(void); /* 45 */
    int (*querySweepTargetSmoothing)(void); /* 46 */
    int (*querySweepSmoothing)(void); /* 47 */
    int (*queryTwoElementsThroughThickness)(void); /* 48 */
    int (*queryFacetDataLoadOption)(void); /* 49 */
    int (*queryTargetMELQuadMeshing)(void); /* 50 */
    int (*queryFeatureAbstraction)(void); /* 51 */
    double (*queryTargetMELForQuadMeshing)(void); /* 52 */
    int (*queryElementSizeMeasure)(void); /* 53 */
    double (*queryOptionValue63)(void); /* 54 */
    bool (*queryQuadSkewThreshold)(double* value); /* 55 */
    bool (*queryAspectRatioThreshold)(double* value); /* 56 */
    int (*queryUseMaxElementSize)(void); /* 57 */
    double (*queryMaxElementSize)(void); /* 58 */
    bool (*queryEntitySizePair)(int key, double* first, double* second); /* 59 */
    /* Filling this entry alone has no effect; its function runs only if entry 59 is filled as
       well. */
    bool (*queryEntityRecord)(int key, void* record); /* 60: called only when queryEntitySizePair is given */
    double (*queryBetaShockCorrectionThreshold)(void); /* 61 */
    int (*queryNumPointsOnCircle)(void); /* 62 */
    int (*queryElementsPerQuarterCircle)(void); /* 63 */
    bool (*queryReTetMeshing)(void); /* 64 */
    int (*queryOptionFlags)(void); /* 65 */
    int (*queryHostPatchMode)(void); /* 66 */
    int (*queryVolumeMeshMethod)(void); /* 67 */
    bool (*queryEdgeDiscontinuity)(void); /* 68 */
    bool (*querySliverFaceOption)(void); /* 69 */
} QOR_TzMeshOptionsSupportTable;

/* Debugging, progress and report files (IDebugSupport). */
typedef struct QOR_TzDebugSupportTable {
    int (*queryDebugLevel)(void); /*  0 */
    void (*setDebugLevel)(int level); /*  1 */
    int (*isShowResultsOn)(void); /*  2 */
    int (*isDebugDisplayOn)(void); /*  3 */
    int (*isCleanerDisplayOn)(void); /*  4 */
    int (*isExtraDebugOn)(void); /*  5 */
    bool (*queryReportTiming)(void); /*  6 */
    int (*displayNodes3D)(int kind, int entityId, int count, const int* ids, const double* xyz); /*  7 */
    int (*displayMesh3D)(int kind, int entityId, int nodeCount, const int* nodeIds, const double* xyz, int elementCount, const int* elementIds, const int* nodesPerElement, const int* connectivity); /*  8 */
    /* Has the same function type as displayNodes3D, but uv holds two doubles per node where xyz
       holds three. For 4 nodes that is 8 doubles against 12, so a 3D function placed here would
       read past the end of the array. */
    int (*displayNodes2D)(int kind, int entityId, int count, const int* ids, const double* uv); /*  9 */
    int (*displayMesh2D)(int kind, int entityId, int nodeCount, const int* nodeIds, const double* uv, int elementCount, const int* elementIds, const int* nodesPerElement, const int* connectivity); /* 10 */
    int (*displayPolyline)(int kind, int entityId, int count, const int* ids, const double* points, int colour); /* 11 */
    int (*refreshDisplay2D)(void); /* 12 */
    int (*refreshDisplay3D)(void); /* 13 */
    int (*writeProgressText)(const char* text); /* 14 */
    int (*reportProgress)(void* first, void* second, void* third, void* fourth, void* fifth); /* 15 */
    /* Left null it answers false, so a host without a cancel button needs no function here. */
    bool (*isAbortRequested)(void); /* 16 */
    int (*printText)(const char* text); /* 17 */
    int (*askQuestion)(const char* text); /* 18: receives the question text only */
    /* The returned text belongs to the host and is read after the callback has returned, so it
       cannot be a local buffer. */
    const char* (*queryModelName)(int which); /* 19 */
    const char* (*queryMeshSummaryFileName)(void); /* 20 */
    const char* (*queryMappedMeshSummaryFileName)(void); /* 21 */
    const char* (*queryXmlSummaryFileName)(void); /* 22 */
    /* Doubles as the switch for entries 24 to 26: while this one is null, functions given for
       those three are not called. */
    int (*printReportText)(const char* text); /* 23 */
    int (*printReportValue)(int value, const char* label); /* 24: called only when printReportText is given */
    int (*reservedOperationA)(double first, void* second, double third); /* 25: called only when printReportText is given */
    int (*reservedOperationB)(int first, int second, int third, void* fourth); /* 26: called only when printReportText is given */
    bool (*keepNodeScratchData)(void); /* 27 */
} QOR_TzDebugSupportTable;

/* Errors, warnings and yes/no questions (IErrorHandler). */
typedef struct QOR_TzErrorSupportTable {
    /* Returns nothing, so the host can record the error here but cannot answer it; askYesNo is the
       entry that takes a decision back. */
    void (*reportFatalError)(int code, int entityKind, int entityId); /*  0 */
    void (*reportWarning)(int code, int entityKind, int entityId); /*  1 */
    int (*askYesNo)(int code, int entityKind, int entityId); /*  2 */
} QOR_TzErrorSupportTable;

/* Analysis results for adaptive remeshing (IAnalysisSupport). */
typedef struct QOR_TzAnalysisSupportTable {
    int (*queryAdaptivityIteration)(void); /*  0 */
    int (*queryAnalysisResultCount)(void); /*  1 */
    /* Two parallel arrays without a length; queryAnalysisResultCount is the count that goes with
       them. */
    int (*queryAnalysisResults)(int* nodeIds, double* values); /*  2 */
    double (*queryMinElementSize)(void); /*  3 */
    int (*queryAnalysisEntityCount)(void); /*  4 */
    bool (*isGlobalRemeshSelected)(void); /*  5 */
    bool (*isAnalysisResultAvailable)(void); /*  6 */
    /* Answers the flag and the count in one call, where the locked faces use a separate count
       entry before their list. */
    bool (*hasSurfaceDependencies)(int* count); /*  7 */
    int (*querySurfaceDependencies)(int* faceIds); /*  8 */
    double (*queryMaxRefinementRatio)(void); /*  9 */
    int (*queryNumLockedFaces)(void); /* 10 */
    int (*queryLockedFaces)(int* faceIds); /* 11 */
} QOR_TzAnalysisSupportTable;

/* Element checks (IElementSupport). */
typedef struct QOR_TzElementSupportTable {
    bool (*queryJacobianFailure)(int elementKind, const double* corners, bool flag); /*  0 */
    bool (*queryElementQuality)(const double* corners, double* warp, double* minDeterminant, double* jacobianRatio, double* extra, bool flag); /*  1 */
    /* Receives no element kind because the shape is fixed: a tetrahedron's four corners make 12
       doubles. */
    bool (*checkTet)(const double* corners); /*  2 */
    bool (*queryElementValue)(int first, int second, void* value); /*  3 */
    bool (*queryElementValues)(int first, int second, void* values, void* moreValues); /*  4 */
    bool (*queryElementVectors)(int first, int second, void* vectors, void* moreVectors); /*  5 */
} QOR_TzElementSupportTable;

/* Settings of the hybrid hex mesher (IHybridMesherSupport). */
typedef struct QOR_TzHybridMesherSupportTable {
    bool (*isHybridMeshingOn)(void); /*  0 */
    double (*queryResolution)(void); /*  1 */
    /* An int, so a host that keeps this distance as a fraction has to round it before answering. */
    int (*queryDistance)(void); /*  2 */
    int (*queryHexaOrder)(void); /*  3 */
    /* Fills three arrays of three doubles, one for each axis, and has no result through which to
       decline. */
    void (*queryCoordinateSystem)(double* xAxis, double* yAxis, double* zAxis); /*  4 */
    bool (*queryFurtherSettings)(void* first, void* second, void* third); /*  5 */
} QOR_TzHybridMesherSupportTable;

/* Boundary-layer options (IBLOptionsSupport). */
typedef struct QOR_TzBLOptionsSupportTable {
    int (*queryBoundaryLayerElementOrder)(void); /*  0 */
    bool (*queryBoolOption0)(double* doubleOption0, double* doubleOption1); /*  1 */
    bool (*queryBoolOption1)(double* doubleOption2); /*  2 */
    bool (*queryBoolOption2)(double* doubleOption3); /*  3 */
    double (*queryDoubleOption4)(void); /*  4 */
    double (*queryDoubleOption5)(void); /*  5 */
    double (*queryDoubleOption6)(void); /*  6 */
    bool (*queryBoolOption5)(void); /*  7 */
} QOR_TzBLOptionsSupportTable;

/* Closes the region opened by QOR_BEGIN_C; a new table has to be declared above this line. */
QOR_END_C

#endif
