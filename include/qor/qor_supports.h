// Abstract bases of the host support interfaces.  The host derives its
// implementations from them and hands them to the library in a
// MeshGeomSupportServices record.  The order of the virtual operations is
// part of the binary interface: the destructor comes first, then the
// operations in the order below.  The bases hold no data.
#ifndef QOR_SUPPORTS_H
#define QOR_SUPPORTS_H

#include <vector>

#include "qor/qor_export.h"
#include "qor/qor_records.h"

// Lets a meshing library ask its host for geometry, mesh attributes, options and analysis results,
// and send it errors, drawings and text. Control runs from the library into objects the host
// derives from these classes, usually keyed by host ids; answers come back as the result or
// through pointer arguments. Output arrays travel without a capacity, so the matching count
// operation has to be asked first and the array sized from its answer. Geometry and meshing
// attributes of the same entity sit in separate interfaces that share the entity's id.
class IMeshFace;
// The mesh toolkit's root record of function tables (a C layout).
struct PxbDispatchTables;

namespace TYX::CaeQor {

// Only pointers to this type appear below, so the declaration is enough here; code that looks
// inside a tessellation needs the full definition.
struct Tessellation;
// Edges, faces and volumes hand out arrays of this record through the same pair of operations,
// queryNumBoundingVolumes and getBoundingVolumes. Filling or indexing such an array needs the
// complete type, because the element size is unknown here.
struct qorBoundingVolumeData;

// Exported default constructor, copy constructor, copy assignment and
// virtual destructor of a support base (defined in the library).
#define QOR_SUPPORT_BASE_MEMBERS(Name) \
public:                                \
    Name();                            \
    Name(const Name&);                 \
    Name& operator=(const Name&);      \
    virtual ~Name();

// Geometric vertices; the first argument is the host vertex id.
class QOR_API IVertexSupport {
    // The macro leaves the access at public, which is why the operations after it need no label; a
    // member placed before it would be private. Its constructors and assignment are not virtual,
    // so the destructor still comes first among the virtual functions. Declaring the copy
    // operations also suppresses the implicit moves, so moving a derived object copies this base.
    QOR_SUPPORT_BASE_MEMBERS(IVertexSupport)
    virtual int queryUserId(int vertexId) = 0;
    // Answers only through xyz and has no status result, unlike the edge queries that return an
    // int beside their output.
    virtual void queryCoordinates(int vertexId, double* xyz) = 0;
};

// Geometric edges; the first argument is the host edge id.
class QOR_API IEdgeSupport {
    // Two styles of answer mix in this class: length and facet tolerance are the result itself,
    // while points, parameters and radii go through a pointer and leave the int result free for a
    // separate answer. Read the signature before using a result as a value.
    QOR_SUPPORT_BASE_MEMBERS(IEdgeSupport)
    virtual int queryUserId(int edgeId) = 0;
    virtual int queryEndVertices(int edgeId, int* vertexIds) = 0;
    virtual double queryLength(int edgeId) = 0;
    // Maps a parameter to a point; queryParameterAtPoint goes the other way. An implementation has
    // to use one parameterization for both, and for the curvature queries and facet parameters, or
    // positions found through one call do not match the others.
    virtual int queryPointAtParameter(int edgeId, double parameter, double* xyz) = 0;
    virtual int queryParameterAtPoint(int edgeId, const double* xyz, double* parameter) = 0;
    virtual int queryCurvatureVector(int edgeId, double parameter, double* vector) = 0;
    virtual int queryRadiusOfCurvature(int edgeId, double parameter, double* radius) = 0;
    // Sizes the arrays of the facet queries that follow. With 5 facet points, queryFacetPoints
    // needs room for 5 ids and 15 doubles, and the parameter and radius arrays need 5 doubles
    // each.
    virtual int queryNumFacetPoints(int edgeId) = 0;
    virtual int queryFacetPoints(int edgeId, int* ids, double* xyz) = 0;
    virtual int queryFacetParameters(int edgeId, double* parameters) = 0;
    virtual int queryFacetRadii(int edgeId, double* radii) = 0;
    virtual double queryFacetTolerance(int edgeId) = 0;
    virtual int queryEdgeType(int edgeId) = 0;
    virtual int queryMark(int edgeId) = 0;
    // The value is passed in by copy, so it is part of the question and not a place for the
    // answer.
    virtual int queryIndicator(int edgeId, int value) = 0;
};

// Geometric faces; the first argument is the host face id.
class QOR_API IFaceSupport {
    QOR_SUPPORT_BASE_MEMBERS(IFaceSupport)
    virtual int queryUserId(int faceId) = 0;
    virtual bool isPeriodic(int faceId) = 0;
    virtual bool isFillet(int faceId) = 0;
    // The loop queries form a chain: this count sizes the array for queryLoopIds, each id then
    // goes to queryLoopEdgeCount, and that count sizes the two arrays of queryLoopEdges. Loop ids
    // are the host's own values, so pass the ids received and not positions 0, 1, 2.
    virtual int queryNumLoops(int faceId) = 0;
    virtual int queryLoopIds(int faceId, int* loopIds) = 0;
    virtual int queryLoopEdgeCount(int faceId, int loopId) = 0;
    // Fills two parallel arrays: senses[i] belongs to edgeIds[i], so sorting or filtering one
    // without the other breaks the pairing.
    virtual int queryLoopEdges(int faceId, int loopId, int* edgeIds, int* senses) = 0;
    // Counts over the whole face rather than one loop, and sizes the array of queryAllLoopEdges. A
    // face with one loop of 4 edges and one of 2 gives 6 here, while queryLoopEdgeCount gives 4
    // and 2.
    virtual int queryNumLoopEdges(int faceId) = 0;
    virtual int queryAllLoopEdges(int faceId, int* edgeIds) = 0;
    virtual int querySurfaceType(int faceId) = 0;
    // The void pointers in this group switch off type checking: a wrong record type or two swapped
    // arguments still compile. Caller and host have to agree on what each pointer addresses.
    virtual int queryHostFaceData1(int faceId, void* a, void* b) = 0;
    virtual int queryHostFaceData2(int faceId, void* a, void* b) = 0;
    virtual int queryHostFaceData3(int faceId, void* a, void* b) = 0;
    virtual void* queryHostFaceData4(int faceId) = 0;
    virtual int queryHostFaceData5(int faceId, void* a) = 0;
    virtual int queryHostFaceData6(int faceId, int a, void* b, void* c) = 0;
    virtual int queryHostFaceData7(int faceId, int a, void* b, void* c) = 0;
    virtual int queryHostFaceData8(int faceId, int a, void* b, void* c, void* d) = 0;
    // Also feeds queryHasFacets, whose default turns this answer into 1 or 0, so overriding this
    // one is enough to keep both consistent.
    virtual bool hasFacets(int faceId) = 0;
    virtual bool hasFacetParameters(int faceId) = 0;
    virtual int queryNumFacetNodes(int faceId) = 0;
    // Per node the arrays take one id, three coordinates and two surface parameters, so 10 nodes
    // need 10 ids, 30 xyz values and 20 uv values. The size comes from queryNumFacetNodes, not
    // from the facet count.
    virtual int queryFacetNodes(int faceId, int* ids, double* xyz, double* uv, double* vectors) = 0;
    virtual int queryNumFacets(int faceId) = 0;
    // Each facet takes three node ids, so the array needs three times queryNumFacets: 8 facets
    // fill 24 ints.
    virtual int queryFacets(int faceId, int* facets) = 0;
    // Facets (three node ids each), their corner normal labels (three 0-based
    // indices into the normals each), the normal count and the normals (three
    // doubles each); any array may be null.  Answers the facet count.
    virtual int queryFacetMesh(int faceId, int* facets, int* cornerNormalLabels, int* normalCount,
                               double* normals, int option) = 0;
    // All these arrays describe the same nodes, so entry i of the ids, values and curvatures
    // belongs to one node.
    virtual int queryFacetNodeCurvatures(int faceId, int* ids, double* valuesA, double* valuesB,
                                         double* curvature1, double* curvature2,
                                         double* direction1, double* direction2) = 0;
    virtual int queryHostFaceData9(int faceId, int a, void* b) = 0;
    // Unless overridden: hasFacetParameters, and hasFacets as 1 or 0.
    virtual bool queryHasFacetParameters(int faceId);
    // Like queryHasFacetParameters, this has a body in the library, so a host class that leaves it
    // out can still be instantiated. An override that disagrees with hasFacets gives callers two
    // different answers about the same face.
    virtual int queryHasFacets(int faceId);
};

// Volumes; the first argument is the host volume id.
class QOR_API IVolumeSupport {
    QOR_SUPPORT_BASE_MEMBERS(IVolumeSupport)
    virtual int queryUserId(int volumeId) = 0;
    virtual int queryNumFaces(int volumeId) = 0;
    virtual int queryFaceIds(int volumeId, int* faceIds) = 0;
};

// Meshing attributes of vertices; the first argument is the host vertex id.
class QOR_API IMeshVertexSupport {
    QOR_SUPPORT_BASE_MEMBERS(IMeshVertexSupport)
    virtual int querySize(int vertexId, double* size, double* secondSize) = 0;
    virtual bool hasFrozenNode(int vertexId) = 0;
    // The label goes through the pointer, apart from the int result; hasFrozenNode tells
    // beforehand whether the vertex has a frozen node.
    virtual int queryFrozenNodeLabel(int vertexId, int* label) = 0;
};

// A host free-match definition of an edge; its layout is the host's.
struct qorFreeMatchDefinition {
    // A byte array has an alignment of 1, so the block may start at an address unsuitable for an
    // int or a double. Copy fields out with memcpy instead of casting the pointer. The size is
    // shared with the host: a change moves every later entry of the vector that
    // getMatchDefinitions returns.
    unsigned char aucData[128];
};

// Meshing attributes of edges; the first argument is the host edge id.
class QOR_API IMeshEdgeSupport {
    QOR_SUPPORT_BASE_MEMBERS(IMeshEdgeSupport)
    virtual int queryElementOrder(int edgeId) = 0;
    virtual bool hasFrozenMesh(int edgeId) = 0;
    virtual bool isFrozenThroughMating(int edgeId) = 0;
    virtual int queryNumEdgePointSet(int edgeId) = 0;
    // Fills two coordinate arrays in one call, both sized from queryNumEdgePointSet.
    virtual int getEdgePointSet(int edgeId, double* firstPoints, double* secondPoints) = 0;
    virtual int queryNumHardPoints(int edgeId) = 0;
    virtual int getHardPoints(int edgeId, int* ids, double* xyz) = 0;
    virtual int queryNumFrozenNodes(int edgeId) = 0;
    // queryNumFrozenNodes sizes the arrays: 6 nodes take 6 ids, 18 coordinates and 6 parameters.
    // The element order comes back through the last pointer, while queryElementOrder gives one as
    // its result.
    virtual int getFrozenNodes(int edgeId, int* ids, double* xyz, double* parameters,
                               int* elementOrder) = 0;
    virtual int queryEdgeSettingA(int edgeId) = 0;
    virtual int queryEdgeSettingB(int edgeId, void* argument) = 0;
    virtual bool queryEdgeSettingC(int edgeId) = 0;
    // Returns a standard vector by value, so memory allocated in the host is released in the
    // library. Both have to be built with compatible standard libraries, settings and heap, a
    // stricter demand than the plain pointer operations make.
    virtual std::vector<qorFreeMatchDefinition> getMatchDefinitions(int edgeId) = 0;
    // QOR_TzEdgeDensityData is described as the record a host fills for an edge's mesh control,
    // but the void pointer keeps the compiler from checking it. Its type field decides how the
    // values are read: type 5 means an element size, type 6 an element count.
    virtual bool queryMeshControl(int edgeId, void* controlRecord) = 0;
    virtual bool queryPairedEdge(int edgeId, int* pairedEdgeId, bool* flag) = 0;
    // Two booleans are involved: the result and the one written through flag. They are separate
    // answers, so neither can stand in for the other.
    virtual bool queryMatchEdge(int edgeId, int* matchEdgeId, bool* flag, void* dependency) = 0;
    // The result is an int despite the yes/no name; converting it to bool would merge all non-zero
    // answers into one.
    virtual int isTinyEdgeCollapsible(int edgeId) = 0;
    virtual bool hasElementSize(int edgeId) = 0;
    // Sizes the four parallel arrays filled by the getFaceRecord operations. Entry i of the faces,
    // flags, ints and values together makes up one record; the flags take one byte each, the ints
    // and doubles their usual size.
    virtual int queryNumFaceRecords(int edgeId) = 0;
    virtual int getFaceRecordFaces(int edgeId, int* faceIds) = 0;
    virtual int getFaceRecordFlags(int edgeId, unsigned char* flags) = 0;
    virtual int getFaceRecordInts(int edgeId, int* values) = 0;
    virtual int getFaceRecordValues(int edgeId, double* values) = 0;
    virtual double queryElementSize(int edgeId) = 0;
    virtual int queryIntervals(int edgeId) = 0;
    virtual double queryEdgeValue(int edgeId) = 0;
    virtual double querySize(int edgeId) = 0;
    // Takes no buffer, unlike the variant after it, whose int pointer must address a whole record.
    // The fields there add up as 4 + 4 + 8 + 8 + 4 + 1 + 1 + 26 = 56 bytes, or 14 ints of four
    // bytes, so passing the address of a single int would let the host write past it. The record
    // holds doubles, so the buffer should also be aligned for them.
    virtual bool queryHostEdgeFlag(int edgeId) = 0;
    // The edge's edge-control record, written at value (56 bytes): int
    // kind, int width switch, double box offset, double second distance,
    // int host value, byte transfinite option, byte second flag, 26 bytes
    // not read by the library.
    virtual bool queryHostEdgeFlagWithValue(int edgeId, int* value) = 0;
    virtual bool queryFlagA(int edgeId) = 0;
    virtual bool queryFlagB(int edgeId) = 0;
    virtual int getEdgeSettings(int edgeId, int* first, void* second, void* third, int* fourth) = 0;
    virtual int queryNumBoundingVolumes(int edgeId) = 0;
    virtual int getBoundingVolumes(int edgeId, qorBoundingVolumeData* records) = 0;
    // The caller's value comes before the edge id, while the other operations of this class start
    // with the edge id. Both are ints, so swapping them compiles without a warning.
    virtual bool getEdgeSettingsEx(int callerValue, int edgeId, void* first, void* second,
                                   void* third, void* fourth) = 0;
};

// Meshing attributes of faces; the first argument is the host face id.
class QOR_API IMeshFaceSupport {
    QOR_SUPPORT_BASE_MEMBERS(IMeshFaceSupport)
    virtual bool isFaceFrozen(int faceId) = 0;
    // Gives the count as the result and a separate switch through wholeCircumference, so a caller
    // needs both to know what the count covers.
    virtual int queryFilletElementCount(int faceId, int* wholeCircumference) = 0;
    virtual bool isMatingSwapAllowed(int faceId) = 0;
    virtual int queryNumFrozenNodes(int faceId) = 0;
    virtual int getFrozenNodes(int faceId, int* ids, double* xyz) = 0;
    virtual int queryNumFrozenElements(int faceId) = 0;
    // The ids and node counts hold one entry per element, sized from queryNumFrozenElements; the
    // node ids need more room, since each element has several.
    virtual int getFrozenElements(int faceId, int* ids, int* nodeCounts, int* nodeIds,
                                  int* elementOrder) = 0;
    virtual int queryMeshType(int faceId) = 0;
    virtual int queryFaceSetting(int faceId) = 0;
    // The second hint is the count along the face's second direction, the one whose element size
    // querySideElementSize gives.
    virtual int queryIntervalHints(int faceId, int* first, int* second) = 0;
    // Writes the size through the pointer and returns an int, whereas the edge operation of the
    // same name returns the size itself. Taking this result for a size compiles but gives a wrong
    // number.
    virtual int queryElementSize(int faceId, double* size) = 0;
    virtual int queryElementType(int faceId) = 0;
    virtual int queryElementOrder(int faceId) = 0;
    virtual int queryFrozenReuse(int faceId) = 0;
    // Three switch and value pairs; each value belongs to the switch just before it.
    virtual int queryMidNodeControls(int faceId, int* switch1, double* value1, int* switch2,
                                     double* value2, int* switch3, double* value3) = 0;
    virtual int queryNumInteriorSizePoints(int faceId) = 0;
    // Each point takes three coordinates and one value, so 4 points need 12 doubles in xyz and 4
    // in values.
    virtual int getInteriorSizePoints(int faceId, double* xyz, double* values) = 0;
    virtual int queryNumInteriorHardPoints(int faceId) = 0;
    virtual int getInteriorHardPoints(int faceId, int* ids, double* xyz) = 0;
    virtual int queryNumFaceLines(int faceId) = 0;
    // The middle step of three: queryNumFaceLines sizes these two arrays, and each line id with
    // its node count then drives one getFaceLine call. With counts 3 and 5, the first call needs
    // room for 3 node ids and the second for 5; a buffer reused for both has to hold 5.
    virtual int getFaceLineSizes(int faceId, int* lineIds, int* nodeCounts) = 0;
    virtual int getFaceLine(int faceId, int lineId, int* nodeIds, double* points) = 0;
    virtual int queryNumMapCornerPoints(int faceId) = 0;
    virtual int getMapCornerPoints(int faceId, double* xyz) = 0;
    virtual int queryPeriodicAnswer(int faceId, double* value) = 0;
    virtual double queryMinElementSize(int faceId) = 0;
    virtual double queryFilletValue(int faceId) = 0;
    virtual int querySmoothingControlA(int faceId) = 0;
    virtual int querySmoothingControlB(int faceId) = 0;
    virtual int querySmoothingControlC(int faceId) = 0;
    virtual int querySmoothingControlD(int faceId) = 0;
    virtual double queryTargetSize(int faceId) = 0;
    virtual double queryLoopElementSize(int faceId) = 0;
    virtual int queryLoopElementCount(int faceId) = 0;
    virtual int queryAngleRange(int faceId, double* range) = 0;
    // The record is both input and output: its four array pointers have to address the caller's
    // storage before the call, and the host fills that storage. Senses matter only in comparison:
    // a pair with senses 1 and 1 runs the same way, one with 1 and -1 runs reversed.
    virtual int getDependencyRecord(int faceId, QOR_TzFaceDependency* record) = 0;
    // The volume id comes first here, unlike in the other operations of this class, because the
    // answer belongs to a face as seen from one volume. A face between two volumes can therefore
    // get two different answers.
    virtual bool queryBoundaryLayer(int volumeId, int faceId, int* type, int* numLayers,
                                    double* firstLayer, double* value) = 0;
    virtual bool queryShapeCode(int faceId, int* code) = 0;
    virtual bool queryDependencySource(int faceId, int* sourceFaceId) = 0;
    virtual bool queryBoundaryLayerFaceFlag(int faceId) = 0;
    virtual int queryNumRidgeCurveDefs(int faceId) = 0;
    // Gives one count per ridge curve. getRidgeCurvePoints takes no curve index and delivers the
    // points of the curves together, so its arrays are sized from the sum: counts 4 and 3 need 7
    // ids and 21 coordinates.
    virtual void getRidgeCurvePointCounts(int faceId, int* counts) = 0;
    virtual void getRidgeCurvePoints(int faceId, int* ids, double* xyz, double* pair) = 0;
    // The bool result is separate from the size, so a caller can tell a missing override from an
    // override of any value.
    virtual bool queryOverrideSize(int faceId, double* size) = 0;
    virtual int queryNumBoundingVolumes(int faceId) = 0;
    virtual int getBoundingVolumes(int faceId, qorBoundingVolumeData* records) = 0;
    virtual int queryFilletSizeOption(int faceId) = 0;
    // Added last, so the earlier operations keep their slots.
    // The element size along the face's second direction (the axis of a
    // cylindrical face), whose count is the second interval hint; 0 or less:
    // none.
    virtual double querySideElementSize(int faceId) = 0;
};

// Meshing attributes of volumes; the first argument is the host volume id
// where there is one.
class QOR_API IMeshVolumeSupport {
    QOR_SUPPORT_BASE_MEMBERS(IMeshVolumeSupport)
    virtual bool isVolumeFrozen(int volumeId) = 0;
    virtual int queryNumFrozenNodes(int volumeId) = 0;
    virtual int getFrozenNodes(int volumeId, int* ids, double* xyz) = 0;
    virtual int queryNumFrozenElements(int volumeId) = 0;
    virtual int getFrozenElements(int volumeId, int* ids, int* nodeCounts, int* nodeIds,
                                  int* elementOrder) = 0;
    virtual int queryVolumeSettingA(int volumeId) = 0;
    virtual int queryVolumeSettingB(int volumeId) = 0;
    virtual int queryVolumeSettingPair(int volumeId, int* first, int* second) = 0;
    virtual int queryElementSize(int volumeId, double* size) = 0;
    virtual int queryElementShape(int volumeId) = 0;
    virtual int querySweepType(int volumeId) = 0;
    virtual int queryElementOrder(int volumeId) = 0;
    // Takes a plain value and no volume id, and the two queries after it take no argument at all.
    // Their answers therefore cannot differ between volumes, unlike the rest of this class.
    virtual double queryOmegaWeight(double value) = 0;
    virtual double queryGradation() = 0;
    virtual double queryMaxEdgeSize() = 0;
    virtual int queryVolumeSettingD(int volumeId) = 0;
    // Returns three pairs in one call, each an int followed by its double; keep that order when
    // passing the addresses.
    virtual int queryVolumeRecord(int volumeId, int* int1, double* value1, int* int2,
                                  double* value2, int* int3, double* value3) = 0;
    virtual int queryNumAdditionalPyramidEdges(int volumeId) = 0;
    virtual int getAdditionalPyramidEdges(int volumeId, int* ids, double* xyz, double* values) = 0;
    virtual int queryNumBoundingVolumes(int volumeId) = 0;
    virtual int getBoundingVolumes(int volumeId, qorBoundingVolumeData* records) = 0;
};

// Patch data for local remeshing.
class QOR_API IPatchSupport {
    // The key changes within this class: patch elements are asked by face id, size and growth rate
    // without an id, and locked node pairs by edge id.
    QOR_SUPPORT_BASE_MEMBERS(IPatchSupport)
    virtual int queryNumPatchElements(int faceId) = 0;
    virtual int getPatchElements(int faceId, int* elementIds) = 0;
    virtual int queryPatchElementSize(double* size, double* factor) = 0;
    virtual int queryPatchGrowthRate(double* rate) = 0;
    virtual int queryNumLockedNodePairs(int edgeId) = 0;
    // Each pair takes two node ids, so the array needs twice the answer of
    // queryNumLockedNodePairs: 3 pairs fill 6 ints.
    virtual int getLockedNodePairs(int edgeId, int* nodePairs) = 0;
};

// Repair volumes for hex sweeping; the first argument is the repair-volume id.
class QOR_API IRepairVolumeSupport {
    // Several operations share their names with IMeshVolumeSupport, but the ids here are
    // repair-volume ids. Passing an ordinary volume id compiles and asks about the wrong thing.
    QOR_SUPPORT_BASE_MEMBERS(IRepairVolumeSupport)
    virtual int queryElementShape(int volumeId) = 0;
    virtual int querySweepType(int volumeId) = 0;
    virtual int queryElementOrder(int volumeId) = 0;
    virtual int queryElementSize(int volumeId, double* size) = 0;
    virtual int queryNumLayers(int volumeId) = 0;
};

// Analysis results that drive adaptive remeshing.
class QOR_API IAnalysisSupport {
    QOR_SUPPORT_BASE_MEMBERS(IAnalysisSupport)
    virtual int queryAdaptivityIteration() = 0;
    virtual int queryAnalysisResultCount() = 0;
    // Two parallel arrays sized from queryAnalysisResultCount; values[i] belongs to nodeIds[i].
    // queryAnalysisEntityCount is a different count and does not size them.
    virtual int queryAnalysisResults(int* nodeIds, double* values) = 0;
    virtual double queryMinElementSize() = 0;
    virtual int queryAnalysisEntityCount() = 0;
    virtual bool isGlobalRemeshSelected() = 0;
    virtual bool isAnalysisResultAvailable() = 0;
    virtual double queryMaxRefinementRatio() = 0;
    // Doubles as the count query: the number written through count sizes the array for
    // querySurfaceDependencies. The locked faces use a plain count operation instead.
    virtual bool hasSurfaceDependencies(int* count) = 0;
    virtual int querySurfaceDependencies(int* faceIds) = 0;
    virtual int queryNumLockedFaces() = 0;
    virtual int queryLockedFaces(int* faceIds) = 0;
};

// Receiver of fatal errors, warnings and yes/no questions.  Entity kinds:
// 0 volume, 1 surface, 3 edge, 4 vertex.
class QOR_API IErrorHandler {
public:
    // Written out instead of using the macro, because the constructors and assignment here are
    // protected. The destructor stays public and virtual, so an implementation can be deleted
    // through a pointer to this base.
    virtual ~IErrorHandler();
    // Returns normally as far as the language is concerned, so the caller still needs its own way
    // out after reporting a fatal error. The kind tells which id space entityId belongs to: id 7
    // with kind 1 is a surface, with kind 3 an edge.
    virtual void reportFatalError(int code, int entityKind, int entityId) = 0;
    virtual void reportWarning(int code, int entityKind, int entityId) = 0;
    virtual int askYesNo(int code, int entityKind, int entityId) = 0;

protected:
    // Protected, so only derived classes can construct or copy this part. Assigning one handler to
    // another through base references is thereby rejected by the compiler instead of copying a
    // slice.
    IErrorHandler() = default;
    IErrorHandler(const IErrorHandler&) = default;
    IErrorHandler& operator=(const IErrorHandler&) = default;
};

// The host's debugging facilities: debug level and switches, drawing,
// progress, abort requests, printing, questions and report file names.
// Texts are null-terminated; a text returned by the host stays the host's.
class QOR_API IDebugSupport {
    QOR_SUPPORT_BASE_MEMBERS(IDebugSupport)
    virtual int queryDebugLevel() = 0;
    virtual void setDebugLevel(int level) = 0;
    virtual bool isShowResultsOn() = 0;
    virtual bool isDebugDisplayOn() = 0;
    virtual bool isCleanerDisplayOn() = 0;
    virtual bool isExtraDebugOn() = 0;
    virtual bool queryReportTiming() = 0;
    virtual int displayNodes3D(int kind, int entityId, int count, const int* ids,
                               const double* xyz) = 0;
    // The node arrays follow nodeCount and the element arrays follow elementCount. The
    // connectivity length follows neither; it comes from the entries of nodesPerElement, so 2
    // elements with 3 and 4 nodes use 7 entries when packed.
    virtual int displayMesh3D(int kind, int entityId, int nodeCount, const int* nodeIds,
                              const double* xyz, int elementCount, const int* elementIds,
                              const int* nodesPerElement, const int* connectivity) = 0;
    // Takes two parameters per node where the 3D form takes three coordinates. Both are plain
    // double pointers, so passing the wrong array compiles and misreads the positions.
    virtual int displayNodes2D(int kind, int entityId, int count, const int* ids,
                               const double* uv) = 0;
    virtual int displayMesh2D(int kind, int entityId, int nodeCount, const int* nodeIds,
                              const double* uv, int elementCount, const int* elementIds,
                              const int* nodesPerElement, const int* connectivity) = 0;
    virtual int displayPolyline(int kind, int entityId, int count, const int* ids,
                                const double* points, int colour) = 0;
    virtual int refreshDisplay2D() = 0;
    virtual int refreshDisplay3D() = 0;
    virtual int writeProgressText(const char* text) = 0;
    virtual int reportProgress(void* first, void* second, void* third, void* fourth,
                               void* fifth) = 0;
    // Only answers a question and stops nothing by itself; long-running code has to ask again and
    // unwind on its own.
    virtual bool isAbortRequested() = 0;
    virtual int printText(const char* text) = 0;
    virtual int askQuestion(const char* text, int mode) = 0;
    // The pointer has to stay valid after the return, so a host cannot answer with the text of a
    // local string. The caller must not free it.
    virtual const char* queryModelName(int which) = 0;
    virtual const char* queryMeshSummaryFileName() = 0;
    virtual const char* queryMappedMeshSummaryFileName() = 0;
    virtual const char* queryXmlSummaryFileName() = 0;
    virtual int printReportText(const char* text) = 0;
    virtual int printReportValue(int value, const char* label) = 0;
    // Two operations the library never calls; they keep the later ones in place.
    virtual int reservedOperationA(double first, void* second, double third) = 0;
    // Both reserved operations are pure, so a host class has to define them even though they are
    // not called; without them it stays abstract and cannot be instantiated.
    virtual int reservedOperationB(int first, int second, int third, void* fourth) = 0;
    virtual bool keepNodeScratchData() = 0;
    // The face type is the one declared outside the namespace at the top; declaring it again
    // inside the namespace would make a different type and change this signature. The list comes
    // without a count.
    virtual bool allowPatchQualityPasses(IMeshFace* const* faces) = 0;
};

// Element data for smoothing, quality checks and element order.
class QOR_API IElementSupport {
    QOR_SUPPORT_BASE_MEMBERS(IElementSupport)
    virtual bool queryJacobianFailure(int elementKind, const double* corners, bool flag) = 0;
    // The corners are input; the four doubles after them are outputs. The bool result is a
    // separate verdict from those measures.
    virtual bool queryElementQuality(const double* corners, double* warp, double* minDeterminant,
                                     double* jacobianRatio, double* extra, bool flag) = 0;
    virtual bool checkTet(const double* corners) = 0;
    virtual bool queryElementValue(int first, int second, void* value) = 0;
    virtual bool queryElementValues(int first, int second, void* values, void* moreValues) = 0;
    virtual bool queryElementVectors(int first, int second, void* vectors, void* moreVectors) = 0;
};

// The host's meshing options.
class QOR_API IMeshOptionsSupport {
    // These queries take no entity id, apart from the two with a key, so their answers apply to
    // the run as a whole. Settings of one edge, face or volume come from the mesh support
    // interfaces instead.
    QOR_SUPPORT_BASE_MEMBERS(IMeshOptionsSupport)
    virtual double queryOptionValue2() = 0;
    virtual int queryElementShape() = 0;
    virtual int queryElementOrder() = 0;
    virtual int queryMidnodeCurvingOption() = 0;
    virtual int queryOptionValue6() = 0;
    virtual int queryCleanerOption() = 0;
    virtual int querySmoothingOption() = 0;
    virtual int queryStraightEdgeOption() = 0;
    virtual int queryOptionValue10() = 0;
    virtual int queryMesherOption() = 0;
    virtual int queryOptionValue12() = 0;
    virtual int queryMultiblockOption() = 0;
    virtual int queryOptionValue14() = 0;
    virtual int queryFlatteningOption() = 0;
    virtual int querySizeControlOption() = 0;
    virtual double queryMinElementSizeRatio() = 0;
    virtual int queryOptionValue18() = 0;
    virtual int queryQualityCheckOverride() = 0;
    // Has no status result; queryQualityCheckOverride is the operation that tells whether these
    // four values are to be used.
    virtual void queryQualityCheckOverrideValues(double* first, double* second, double* third,
                                                 double* fourth) = 0;
    virtual int queryOptionValue21() = 0;
    virtual int queryLastNodeLabel() = 0;
    virtual int queryLastElementLabel() = 0;
    // One bool covers both limits, whereas the single threshold queries below answer for each
    // limit separately.
    virtual bool queryWarpJacobianCheck(double* warp, double* jacobian) = 0;
    virtual bool queryQualityCorrection() = 0;
    virtual bool queryQualityCorrectionCount(int* count) = 0;
    virtual bool queryEdgeDiscontinuity() = 0;
    virtual bool queryQualityChecks() = 0;
    // In this group the result tells whether a threshold applies and the pointer receives it, so 0
    // remains usable as a real limit. QOR_TzElementQualityCorrectionOption holds the same
    // switch-and-value pairs, with its angles in degrees.
    virtual bool queryAspectRatioThreshold(double* value) = 0;
    virtual bool queryJacobianRatioThreshold(double* value) = 0;
    virtual bool queryQuadSkewThreshold(double* value) = 0;
    virtual bool queryQuadTaperThreshold(double* value) = 0;
    virtual bool queryWarpThreshold(double* value) = 0;
    virtual bool queryMaxQuadAngleThreshold(double* value) = 0;
    virtual bool queryMinQuadAngleThreshold(double* value) = 0;
    virtual bool queryMaxTriAngleThreshold(double* value) = 0;
    virtual bool queryMinTriAngleThreshold(double* value) = 0;
    virtual bool queryPatchJacobianRatioThreshold(double* value) = 0;
    virtual double queryBodyAbstractionTolerance() = 0;
    virtual double querySmallFeatureFactor() = 0;
    virtual int queryQuadOnlyOption() = 0;
    virtual int querySuperEdgeSweepOption() = 0;
    virtual int queryFreeMapKernelOption() = 0;
    virtual int querySweepSmoothing() = 0;
    virtual int querySweepTargetSmoothing() = 0;
    virtual int queryAnnularLoopSwitch() = 0;
    virtual int queryVolumeMeshMethod() = 0;
    virtual int queryReTetVolumeOption() = 0;
    virtual int queryMapMeshMultiblockOption() = 0;
    virtual bool querySkipPostChecksOption() = 0;
    virtual bool queryAttemptMapping() = 0;
    virtual int queryInterpolationOption() = 0;
    virtual bool queryMidnodeOption() = 0;
    virtual bool queryTwoElementsThroughThickness() = 0;
    virtual int querySamplerOption() = 0;
    virtual int queryFacetDataLoadOption() = 0;
    virtual int queryTargetMELQuadMeshing() = 0;
    virtual int queryUseMaxElementSize() = 0;
    virtual int queryFeatureAbstraction() = 0;
    // The value for the switch queryTargetMELQuadMeshing, which is a separate operation; the same
    // split exists between queryUseMaxElementSize and queryMaxElementSize. The number alone does
    // not say whether it is in force.
    virtual double queryTargetMELForQuadMeshing() = 0;
    virtual int queryElementSizeMeasure() = 0;
    virtual double queryMaxElementSize() = 0;
    virtual double queryOptionValue63() = 0;
    // One of the two operations here that take a key; the answer can differ from key to key, so it
    // must not be cached as a global option.
    virtual bool queryEntitySizePair(int key, double* first, double* second) = 0;
    virtual bool queryEntityRecord(int key, void* record) = 0;
    virtual double queryBetaShockCorrectionThreshold() = 0;
    virtual int queryNumPointsOnCircle() = 0;
    virtual int queryElementsPerQuarterCircle() = 0;
    virtual bool queryReTetMeshing() = 0;
    virtual int queryOptionFlags() = 0;
    virtual int queryHostPatchMode() = 0;
    virtual bool querySliverFaceOption() = 0;
};

// Settings of the hybrid hex mesher.
class QOR_API IHybridMesherSupport {
    QOR_SUPPORT_BASE_MEMBERS(IHybridMesherSupport)
    virtual bool isHybridMeshingOn() = 0;
    virtual int queryDistance() = 0;
    virtual double queryResolution() = 0;
    virtual int queryHexaOrder() = 0;
    // Writes three axis vectors and reports no status, so the caller needs three separate arrays
    // of three doubles.
    virtual void queryCoordinateSystem(double* xAxis, double* yAxis, double* zAxis) = 0;
    virtual bool queryFurtherSettings(void* first, void* second, void* third) = 0;
};

// Boundary-layer options, named after the mesher options they feed.
class QOR_API IBLOptionsSupport {
    QOR_SUPPORT_BASE_MEMBERS(IBLOptionsSupport)
    virtual int queryBoundaryLayerElementOrder() = 0;
    // The numbers of the bool and double options do not run in step: bool option 0 brings double
    // options 0 and 1, bool option 1 brings double option 2, and bool option 2 brings double
    // option 3. Double options 4 to 6 are returned directly, without a switch.
    virtual bool queryBoolOption0(double* doubleOption0, double* doubleOption1) = 0;
    virtual bool queryBoolOption1(double* doubleOption2) = 0;
    virtual bool queryBoolOption2(double* doubleOption3) = 0;
    virtual double queryDoubleOption4() = 0;
    virtual double queryDoubleOption5() = 0;
    virtual double queryDoubleOption6() = 0;
    virtual bool queryBoolOption5() = 0;
};

// One additive-manufacturing support structure.  Indices run from 0.
class QOR_API IAmSupport {
    QOR_SUPPORT_BASE_MEMBERS(IAmSupport)
    enum Type : int {
        // The enum has a fixed underlying type of int, so converting any int to it is well
        // defined, even when no enumerator has that value. That is why GetTypeName has to handle
        // values outside its table.
        Undefined = 0,
        Volume = 1,
        Block = 2,
        Contour = 3,
        Web = 4,
        Cone = 5,
        Tree = 6,
        Line = 7,
        Point = 8,
        User = 9,
        Gusset = 10,
        Combined = 11,
        Hybrid = 12,
        // The highest value, so the enumerators run from 0 to 13 without a gap. A new type also
        // needs an entry in the name table, or GetTypeName answers with the empty text for it.
        EStage = 13
    };
    // The type's name; the empty text for a value outside the table.
    static const char* GetTypeName(Type type);
    // GetTypeName before it is static and takes no place in the virtual table, so this is the
    // first operation after the destructor.
    virtual Type queryType() = 0;
    virtual bool isHonorShape() = 0;
    virtual Tessellation* queryTessellation() = 0;
    virtual unsigned queryNumImprintedFaces() = 0;
    // The face ids are unsigned here but int in the face interfaces, so passing them on needs a
    // conversion.
    virtual void queryImprintedFaces(unsigned* faceIds) = 0;
    virtual double queryOffset() = 0;
    virtual double queryOffsetRemoval() = 0;
    virtual double queryResolution() = 0;
    virtual double queryElementSize() = 0;
    virtual double queryGluingDistance() = 0;
    virtual void queryOffsets(double* offsets) = 0;
    virtual int queryBoundingVolumeControlId() = 0;
};

// Needed because queryFacetsMeshingOptions returns a pointer to this class before its definition.
class IMeshingFromFacetsSupport;

// An additive-manufacturing build as a whole.
class QOR_API IAmSupportMeshingSupport {
    QOR_SUPPORT_BASE_MEMBERS(IAmSupportMeshingSupport)
    virtual double queryPowderElementSize() = 0;
    virtual int queryBuildVolumeId() = 0;
    virtual int queryNumSpecimens() = 0;
    // The index runs from 0 to queryNumSpecimens() - 1. The count is signed and the index
    // unsigned: a count of -1 compared with an unsigned index becomes 4294967295 where unsigned
    // has 32 bits, so rule out negative counts before looping.
    virtual int querySpecimenVolumeId(unsigned index) = 0;
    virtual double querySpecimenElementSize(unsigned index) = 0;
    virtual int queryNumSupports() = 0;
    // Takes a position in the list, not a support id, and follows the same signed count and
    // unsigned index rule as the specimens.
    virtual IAmSupport* querySupport(unsigned index) = 0;
    virtual IMeshingFromFacetsSupport* queryFacetsMeshingOptions() = 0;
    virtual bool isPowderActivated() = 0;
    virtual int querySupportsOffsetOption() = 0;
};

// Outer volume of a voxel mesh, filled by the host.
struct qorVoxelOuterVolume {
    // No field has a default value, so a host that declares this record without initializing it
    // returns indeterminate values for whatever it leaves unset. The record crosses the interface
    // by value, so both sides need the same layout: with 1-byte bool, 4-byte int and 8-byte
    // aligned double, volumeId sits at byte 4, geometryType at 12, origin at 16, and the whole
    // takes 72 bytes.
    bool useInputBodies;
    bool useVolume;
    int volumeId;
    bool useCanonicalShape;
    int geometryType;
    double origin[3];
    double height;
    double boxLengthX;
    double boxLengthY;
    double cylinderDiameter;
};

struct qorVoxelizerFlags {
    // Like the outer volume record, these have no defaults and are returned by value, so each flag
    // has to be set explicitly.
    bool makeConformal;
    bool refineInsideSolids;
    bool createOuterVolumeMesh;
    bool filterHangingElements;
};

// One body of a voxelizer run (a host object).
class IVoxelizerBody {
public:
    // The destructor is defined inline and the class is not exported, so a host can derive from it
    // without taking a symbol from the library. The macro's constructors would not work that way,
    // as they are defined in the library.
    virtual ~IVoxelizerBody() = default;
    virtual int queryType() = 0;
    virtual int queryVolumeId() = 0;
    virtual Tessellation* queryTessellation() = 0;
    virtual double querySheetThickness() = 0;
    virtual double queryElementSize() = 0;
    virtual double queryTargetVfResolution() = 0;
    virtual double queryLowerFilterOnVf() = 0;
};

// Voxelizer input.
class QOR_API IVoxelizerSupport {
    QOR_SUPPORT_BASE_MEMBERS(IVoxelizerSupport)
    virtual qorVoxelOuterVolume queryOuterVolume() = 0;
    virtual double queryBackgroundElementSize() = 0;
    virtual unsigned queryNumberOfBodies() = 0;
    // The index is a position below queryNumberOfBodies(); here count and index are both unsigned.
    // With 0 bodies, count - 1 wraps to the largest unsigned value, so loop with index < count.
    virtual IVoxelizerBody* queryBody(unsigned index) = 0;
    virtual qorVoxelizerFlags queryFlags() = 0;
};

// Settings of meshing from facets: whether the host facets are the mesh,
// whether to raise the element order, and the remesh settings.
class QOR_API IMeshingFromFacetsSupport {
    // Operations ending in Set or Enabled are switches for values that have their own operations,
    // so a value should be read together with its switch. The proximity options and group 12 both
    // have options 30 and 31, but through separate operations, so one pair cannot replace the
    // other.
    QOR_SUPPORT_BASE_MEMBERS(IMeshingFromFacetsSupport)
    virtual int queryUseFacetsAsMesh() = 0;
    virtual double queryElementSize() = 0;
    virtual double querySizeOption15() = 0;
    virtual double queryMinimumSizeRatio() = 0;
    virtual bool queryRaiseElementOrder() = 0;
    virtual double queryPointsAroundCircle() = 0;
    virtual bool queryCircleOptionsSet() = 0;
    virtual double queryCircleOption11() = 0;
    virtual double queryCircleOption16() = 0;
    virtual bool queryProximityEnabled() = 0;
    virtual int queryProximityMode() = 0;
    virtual double queryProximityPointsInGap() = 0;
    virtual bool queryProximityOption31Set() = 0;
    virtual double queryProximityOption31() = 0;
    virtual bool queryProximityOption30Set() = 0;
    virtual double queryProximityOption30() = 0;
    virtual bool queryGroup12Enabled() = 0;
    virtual double queryGroup12Option26() = 0;
    virtual bool queryGroup12Option14() = 0;
    virtual bool queryGroup12Option27() = 0;
    virtual bool queryGroup12Option31Set() = 0;
    virtual double queryGroup12Option31() = 0;
    virtual bool queryGroup12Option30Set() = 0;
    virtual double queryGroup12Option30() = 0;
    virtual bool queryRemesherOption3() = 0;
    virtual bool queryRemesherOption2() = 0;
};

// Loader of the dynamically loaded mesh toolkit.
class QOR_API IPxbLibraryLoader {
    // Call loadLibrary first, then getDispatchTableFunction, then the function it returns. Success
    // of the first is 0, so testing it like a bool reads the wrong way round. The second step
    // returns a function and not the table: check it for null before calling it to obtain the
    // table pointer.
    QOR_SUPPORT_BASE_MEMBERS(IPxbLibraryLoader)
    using DispatchTableFunction = const PxbDispatchTables* (*)();
    // 0 when the toolkit library is loaded.
    virtual int loadLibrary() = 0;
    // Null on failure.
    virtual DispatchTableFunction getDispatchTableFunction() = 0;
};

#undef QOR_SUPPORT_BASE_MEMBERS

}  // namespace TYX::CaeQor

#endif
