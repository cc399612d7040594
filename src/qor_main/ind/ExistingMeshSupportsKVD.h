// The supports the library answers itself while it meshes over an existing
// mesh: geometry adapters over the partitioner's virtual topology (face and
// edge ids are the virtual index plus 1, vertex ids the partitioner's node
// index), mesh-entity adapters over the current orphan patch's providers,
// constant adapters, and an error handler and debug support of their own.
#ifndef QOR_EXISTINGMESHSUPPORTSKVD_H
#define QOR_EXISTINGMESHSUPPORTSKVD_H

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "qor/qor_supports.h"

// Answers the library's questions about geometry, mesh settings and debugging through virtual
// overrides, many of them constants written inline. The geometry and mesh adapters hold a raw
// partitioner pointer, and their partition() helper picks that pointer or, when it is null, the
// live one. The edge and face mesh adapters also reach the current patch through a virtual
// provider lookup. The error handler stands apart from the partitioner and writes to a debug
// support it is given. Where a feature is switched off, the has-query, the count and the getter
// agree on false or 0, and output arguments stay unwritten, so a caller has to look at the return
// value first.
class IqorMeshPartition;
class IKVDEdgeSupportProvider;
class IKVDFaceSupportProvider;

// The partitioner as it is now (each run makes a new one), or null.  An
// adapter made over no partitioner asks it at every question: the
// geometry made over an adapter outlives the run whose partitioner it was.
IqorMeshPartition* livePartition();

// Maps a vertex id straight to partitioner data. The class declares no destructor and frees
// nothing, so a partitioner passed in stays the property of whoever made it.
class VertexSupportKVD : public TYX::CaeQor::IVertexSupport {
public:
    // Null is a valid argument and selects the late lookup in partition(). A non-null pointer pins
    // the adapter to that one partitioner, which must then outlive every query made through the
    // adapter.
    explicit VertexSupportKVD(IqorMeshPartition* partition) : m_pzPartition(partition) {}
    // Vertex ids carry no offset, unlike face and edge ids. Subtracting 1 here as for a face would
    // read a neighbouring node.
    int queryUserId(int vertexId) override { return vertexId; }
    void queryCoordinates(int vertexId, double* xyz) override;

private:
    // Resolved anew at each call, so an adapter made over null follows the partitioner from run to
    // run. The result can still be null, because livePartition() may have none to give; test it
    // before use and do not keep it beyond the query.
    IqorMeshPartition* partition() const { return m_pzPartition != nullptr ? m_pzPartition : livePartition(); }
    IqorMeshPartition* m_pzPartition = nullptr;
};

// Presents a chain of mesh edges as one curve. Point, parameter and facet questions all concern
// the same chain, so a change to how the chain is ordered or measured has to be carried through
// all of them.
class EdgeSupportKVD : public TYX::CaeQor::IEdgeSupport {
public:
    explicit EdgeSupportKVD(IqorMeshPartition* partition) : m_pzPartition(partition) {}
    int queryUserId(int edgeId) override { return edgeId; }
    int queryEndVertices(int edgeId, int* vertexIds) override;
    double queryLength(int edgeId) override;
    // The chain is the edge's curve: points by arc-length parameter, and
    // the parameter of the closest chain point.
    int queryPointAtParameter(int edgeId, double parameter, double* xyz) override;
    // Counterpart of queryPointAtParameter: both must measure the parameter along the chain in the
    // same way, or a point sent through one and back through the other would move.
    int queryParameterAtPoint(int edgeId, const double* xyz, double* parameter) override;
    // Curvature and radius are not offered for a chain of straight pieces. The 0 comes back with
    // the output array untouched.
    int queryCurvatureVector(int, double, double*) override { return 0; }
    int queryRadiusOfCurvature(int, double, double*) override { return 0; }
    int queryNumFacetPoints(int edgeId) override;
    // Neither this nor queryFacetParameters takes a capacity, so the caller's arrays must already
    // be large enough for the points of the edge.
    int queryFacetPoints(int edgeId, int* ids, double* xyz) override;
    int queryFacetParameters(int edgeId, double* parameters) override;
    // Returns 0 and writes no radii, in line with the curvature queries above.
    int queryFacetRadii(int, double*) override { return 0; }
    double queryFacetTolerance(int) override { return 0.0; }
    int queryEdgeType(int) override { return 0; }
    int queryMark(int) override { return 0; }
    int queryIndicator(int, int) override { return 0; }

private:
    // The chain of partitioner node indices of the edge.
    std::vector<int> chain(int edgeId) const;
    // The chain's points and cumulative lengths, kept per edge.
    struct Polyline {
        // Must describe the same chain as the lengths beside it; refill both together, since a
        // point and its length are matched by position.
        std::vector<double> xyz;
        // Being cumulative, the values never decrease. Two equal neighbours mean a segment of zero
        // length, so code that interpolates between them must not divide by their difference.
        std::vector<double> along;
    };
    // Hands out a reference to a polyline kept per edge. Entries of an unordered_map stay in place
    // when others are added, so the reference survives further lookups, but erasing the entry or
    // clearing the map ends it.
    const Polyline& polyline(int edgeId);
    IqorMeshPartition* partition() const { return m_pzPartition != nullptr ? m_pzPartition : livePartition(); }
    IqorMeshPartition* m_pzPartition = nullptr;
    // Belongs to this adapter alone: a second edge adapter over the same partitioner has its own
    // map and measures its chains again.
    std::unordered_map<int, Polyline> m_zPolylines;
};

// Describes a virtual face by its loops of edges and by its facets. The edge ids it gives out must
// follow the same numbering that EdgeSupportKVD accepts, as the library takes ids from one and
// asks the other.
class FaceSupportKVD : public TYX::CaeQor::IFaceSupport {
public:
    explicit FaceSupportKVD(IqorMeshPartition* partition) : m_pzPartition(partition) {}
    // The id passes through unchanged and still includes the offset: virtual index 6 is asked for
    // as face 7, and the answer is 7, not 6.
    int queryUserId(int faceId) override { return faceId; }
    bool isPeriodic(int) override { return false; }
    bool isFillet(int) override { return false; }
    int queryNumLoops(int faceId) override;
    int queryLoopIds(int faceId, int* loopIds) override;
    int queryLoopEdgeCount(int faceId, int loopId) override;
    // Fills ids and senses for one loop without being told the array sizes, so both arrays need
    // room for the count of that same loop.
    int queryLoopEdges(int faceId, int loopId, int* edgeIds, int* senses) override;
    int queryNumLoopEdges(int faceId) override;
    // Has no output for senses, unlike queryLoopEdges. A caller that needs the direction of an
    // edge has to go loop by loop.
    int queryAllLoopEdges(int faceId, int* edgeIds) override;
    // The type depends on nothing but the presence of facets: a face with them answers 4, one
    // without answers 5. A change to hasFacets therefore changes the surface type as well.
    int querySurfaceType(int faceId) override { return hasFacets(faceId) ? 4 : 5; }
    // This group returns -1, not the 0 used for empty answers elsewhere in the class, and writes
    // nothing through its pointers.
    int queryHostFaceData1(int, void*, void*) override { return -1; }
    int queryHostFaceData2(int, void*, void*) override { return -1; }
    int queryHostFaceData3(int, void*, void*) override { return -1; }
    void* queryHostFaceData4(int) override { return nullptr; }
    int queryHostFaceData5(int, void*) override { return -1; }
    int queryHostFaceData6(int, int, void*, void*) override { return -1; }
    int queryHostFaceData7(int, int, void*, void*) override { return -1; }
    int queryHostFaceData8(int, int, void*, void*, void*) override { return -1; }
    bool hasFacets(int faceId) override;
    // Constant, independent of hasFacets: a face may have facets and still report no parameters
    // for them.
    bool hasFacetParameters(int) override { return false; }
    int queryNumFacetNodes(int faceId) override;
    // Writes ids and coordinates into buffers passed without sizes; the caller must have made room
    // for the node count of the same face.
    int queryFacetNodes(int faceId, int* ids, double* xyz, double* uv, double* vectors) override;
    int queryNumFacets(int faceId) override;
    int queryFacets(int faceId, int* facets) override;
    int queryFacetMesh(int faceId, int* facets, int* cornerNormalLabels, int* normalCount, double* normals,
                       int option) override;
    int queryFacetNodeCurvatures(int, int*, double*, double*, double*, double*, double*, double*) override
    {
        // None of the seven output arrays is written, so their contents after the call are
        // whatever the caller had there.
        return 0;
    }
    int queryHostFaceData9(int, int, void*) override { return 0; }
    // Goes through the virtual hasFacetParameters, so a subclass that overrides that one changes
    // both answers together.
    bool queryHasFacetParameters(int faceId) override { return hasFacetParameters(faceId); }
    // Same test as hasFacets, turned into 1 or 0 for callers that expect an int; overriding
    // hasFacets is enough to change both.
    int queryHasFacets(int faceId) override { return hasFacets(faceId) ? 1 : 0; }

private:
    IqorMeshPartition* partition() const { return m_pzPartition != nullptr ? m_pzPartition : livePartition(); }
    IqorMeshPartition* m_pzPartition = nullptr;
};

// Lists the faces that bound a volume. The ids must be in the numbering FaceSupportKVD takes,
// index plus 1, or the library would go on to ask about the wrong face.
class VolumeSupportKVD : public TYX::CaeQor::IVolumeSupport {
public:
    explicit VolumeSupportKVD(IqorMeshPartition* partition) : m_pzPartition(partition) {}
    int queryUserId(int volumeId) override { return volumeId; }
    int queryNumFaces(int volumeId) override;
    // No capacity is passed, so the array has to hold as many ids as queryNumFaces gives for the
    // same volume.
    int queryFaceIds(int volumeId, int* faceIds) override;

private:
    IqorMeshPartition* partition() const { return m_pzPartition != nullptr ? m_pzPartition : livePartition(); }
    IqorMeshPartition* m_pzPartition = nullptr;
};

// Supplies sizes at vertices and never reports a frozen node, whatever vertex is asked for.
class MeshVertexSupportKVD : public TYX::CaeQor::IMeshVertexSupport {
public:
    explicit MeshVertexSupportKVD(IqorMeshPartition* partition) : m_pzPartition(partition) {}
    int querySize(int, double* size, double* secondSize) override;
    bool hasFrozenNode(int) override { return false; }
    // Agrees with hasFrozenNode: 0 is returned and the label is left unwritten. Change the two
    // together.
    int queryFrozenNodeLabel(int, int*) override { return 0; }

private:
    IqorMeshPartition* partition() const { return m_pzPartition != nullptr ? m_pzPartition : livePartition(); }
    IqorMeshPartition* m_pzPartition = nullptr;
};

// Tells the mesher which edges already carry nodes and how finely to divide others. Matching,
// pairing, bounding volumes and hard points are all answered as absent.
class MeshEdgeSupportKVD : public TYX::CaeQor::IMeshEdgeSupport {
public:
    explicit MeshEdgeSupportKVD(IqorMeshPartition* partition) : m_pzPartition(partition) {}
    int queryElementOrder(int) override { return 1; }
    // The answer has to agree with queryNumFrozenNodes and getFrozenNodes for the same edge, since
    // together they describe one frozen mesh.
    bool hasFrozenMesh(int edgeId) override;
    // Separate from hasFrozenMesh: an edge can be frozen, but it is never reported as frozen
    // through mating.
    bool isFrozenThroughMating(int) override { return false; }
    int queryNumEdgePointSet(int) override { return 0; }
    int getEdgePointSet(int, double*, double*) override { return 0; }
    int queryNumHardPoints(int) override { return 0; }
    int getHardPoints(int, int*, double*) override { return 0; }
    int queryNumFrozenNodes(int edgeId) override;
    // Fills several outputs without sizes. The nodes must be those counted by queryNumFrozenNodes,
    // so the partitioner must not change between the two calls.
    int getFrozenNodes(int edgeId, int* ids, double* xyz, double* parameters, int* elementOrder) override;
    int queryEdgeSettingA(int) override { return 0; }
    int queryEdgeSettingB(int, void*) override { return 0; }
    bool queryEdgeSettingC(int) override { return false; }
    // Returns an empty list, so a loop over the definitions does not run.
    std::vector<TYX::CaeQor::qorFreeMatchDefinition> getMatchDefinitions(int) override { return {}; }
    bool queryMeshControl(int, void*) override { return false; }
    bool queryPairedEdge(int, int*, bool*) override { return false; }
    // The partner edge, sense and data arguments are not set when the answer is false; reading
    // them without testing the result would use stale values.
    bool queryMatchEdge(int, int*, bool*, void*) override { return false; }
    int isTinyEdgeCollapsible(int) override { return 0; }
    // Pairs with queryElementSize below, whose 0.0 therefore stands for no size and must not be
    // used as a length.
    bool hasElementSize(int) override { return false; }
    // The count of 0 covers the four record getters that follow, none of which writes anything.
    // Making one of them real means making the count real too.
    int queryNumFaceRecords(int) override { return 0; }
    int getFaceRecordFaces(int, int*) override { return 0; }
    int getFaceRecordFlags(int, unsigned char*) override { return 0; }
    int getFaceRecordInts(int, int*) override { return 0; }
    int getFaceRecordValues(int, double*) override { return 0; }
    double queryElementSize(int) override { return 0.0; }
    int queryIntervals(int edgeId) override;
    double queryEdgeValue(int edgeId) override;
    double querySize(int edgeId) override;
    bool queryHostEdgeFlag(int) override { return false; }
    bool queryHostEdgeFlagWithValue(int, int*) override { return false; }
    bool queryFlagA(int) override { return false; }
    bool queryFlagB(int) override { return false; }
    int getEdgeSettings(int, int*, void*, void*, int*) override { return 0; }
    int queryNumBoundingVolumes(int) override { return 0; }
    int getBoundingVolumes(int, TYX::CaeQor::qorBoundingVolumeData*) override { return 0; }
    bool getEdgeSettingsEx(int, int, void*, void*, void*, void*) override { return false; }
    // The edge provider of the orphan patch the partitioner names now, or
    // null.
    virtual IKVDEdgeSupportProvider* queryEdgeProvider();

private:
    IqorMeshPartition* partition() const { return m_pzPartition != nullptr ? m_pzPartition : livePartition(); }
    IqorMeshPartition* m_pzPartition = nullptr;
};

// Describes the mesh wanted on a face and any mesh already frozen there. Several answers are
// derived from another virtual query or must agree with one, so check the related methods before
// changing a single override.
class MeshFaceSupportKVD : public TYX::CaeQor::IMeshFaceSupport {
public:
    explicit MeshFaceSupportKVD(IqorMeshPartition* partition) : m_pzPartition(partition) {}
    bool isFaceFrozen(int faceId) override;
    int queryFilletElementCount(int, int*) override { return 0; }
    bool isMatingSwapAllowed(int) override { return false; }
    int queryNumFrozenNodes(int faceId) override;
    int getFrozenNodes(int faceId, int* ids, double* xyz) override;
    int queryNumFrozenElements(int faceId) override;
    // Elements can differ in their node counts, so nodeIds is a run of varying steps: with counts
    // 3 and 4 the second element begins after the third id. The caller must size it for the sum of
    // the counts, not for the number of elements.
    int getFrozenElements(int faceId, int* ids, int* nodeCounts, int* nodeIds, int* elementOrder) override;
    // Derived from queryElementType so the two cannot disagree: element type 4 gives 1, and any
    // other, such as 3, gives 0.
    int queryMeshType(int faceId) override { return queryElementType(faceId) == 4 ? 1 : 0; }
    int queryFaceSetting(int) override { return 0; }
    int queryIntervalHints(int, int* first, int* second) override;
    int queryElementSize(int, double* size) override;
    int queryElementType(int) override;
    int queryElementOrder(int) override { return 1; }
    int queryFrozenReuse(int) override { return 0; }
    int queryMidNodeControls(int, int* switch1, double* value1, int* switch2, double* value2, int* switch3,
                             double* value3) override;
    int queryNumInteriorSizePoints(int) override { return 0; }
    int getInteriorSizePoints(int, double*, double*) override { return 0; }
    int queryNumInteriorHardPoints(int faceId) override;
    // Ids and coordinates go to arrays passed without sizes, so the count for the same face has to
    // be asked for first.
    int getInteriorHardPoints(int faceId, int* ids, double* xyz) override;
    int queryNumFaceLines(int) override { return 0; }
    int getFaceLineSizes(int, int*, int*) override { return 0; }
    int getFaceLine(int, int, int*, double*) override { return 0; }
    int queryNumMapCornerPoints(int) override { return 0; }
    int getMapCornerPoints(int, double*) override { return 0; }
    int queryPeriodicAnswer(int, double* value) override;
    double queryMinElementSize(int) override { return 0.0; }
    double queryFilletValue(int) override { return 0.0; }
    int querySmoothingControlA(int) override { return 0; }
    int querySmoothingControlB(int) override { return 0; }
    int querySmoothingControlC(int) override { return 0; }
    int querySmoothingControlD(int) override { return 0; }
    double queryTargetSize(int) override { return 0.0; }
    double queryLoopElementSize(int) override { return 0.0; }
    int queryLoopElementCount(int) override { return 0; }
    int queryAngleRange(int, double* range) override;
    // Returns 0 and leaves the record as the caller made it, so its fields mean nothing after the
    // call.
    int getDependencyRecord(int, QOR_TzFaceDependency*) override { return 0; }
    bool queryBoundaryLayer(int, int, int*, int*, double*, double*) override { return false; }
    bool queryShapeCode(int, int*) override { return false; }
    bool queryDependencySource(int, int* sourceFaceId) override;
    bool queryBoundaryLayerFaceFlag(int) override { return false; }
    int queryNumRidgeCurveDefs(int) override { return 0; }
    // Returns nothing that could signal an empty answer. The count of 0 from
    // queryNumRidgeCurveDefs is what tells a caller that neither array was filled.
    void getRidgeCurvePointCounts(int, int*) override {}
    void getRidgeCurvePoints(int, int*, double*, double*) override {}
    // The bool says whether the size applies; a caller should read the size after a true answer
    // and not otherwise.
    bool queryOverrideSize(int, double* size) override;
    int queryNumBoundingVolumes(int) override { return 0; }
    int getBoundingVolumes(int, TYX::CaeQor::qorBoundingVolumeData*) override { return 0; }
    int queryFilletSizeOption(int) override { return 0; }
    double querySideElementSize(int) override { return 0.0; }
    // The face provider of the orphan patch the partitioner names now, or
    // null.
    virtual IKVDFaceSupportProvider* queryFaceProvider();

private:
    IqorMeshPartition* partition() const { return m_pzPartition != nullptr ? m_pzPartition : livePartition(); }
    IqorMeshPartition* m_pzPartition = nullptr;
};

// Gives the volume mesher its settings, mostly fixed ones. No volume is ever reported frozen, and
// the frozen node and element counts agree with that.
class MeshVolumeSupportKVD : public TYX::CaeQor::IMeshVolumeSupport {
public:
    explicit MeshVolumeSupportKVD(IqorMeshPartition* partition) : m_pzPartition(partition) {}
    bool isVolumeFrozen(int) override { return false; }
    int queryNumFrozenNodes(int) override { return 0; }
    int getFrozenNodes(int, int*, double*) override { return 0; }
    int queryNumFrozenElements(int) override { return 0; }
    int getFrozenElements(int, int*, int*, int*, int*) override { return 0; }
    int queryVolumeSettingA(int) override { return 0; }
    int queryVolumeSettingB(int) override { return 0; }
    int queryVolumeSettingPair(int, int* first, int* second) override;
    int queryElementSize(int, double* size) override;
    int queryElementShape(int) override { return 3; }
    int querySweepType(int) override { return 3; }
    int queryElementOrder(int) override { return 1; }
    // The argument is ignored: 1.3 is returned for whatever weight is passed in.
    double queryOmegaWeight(double) override { return 1.3; }
    double queryGradation() override { return 1.05; }
    // Negative, which no edge length can be. It must be recognised as a special value before any
    // comparison with real lengths.
    double queryMaxEdgeSize() override { return -1.0; }
    int queryVolumeSettingD(int) override { return 1; }
    // Each int output is followed by its own double, making three pairs. Keep the order when
    // editing, since swapping two arguments of the same type would still compile.
    int queryVolumeRecord(int, int* int1, double* value1, int* int2, double* value2, int* int3,
                          double* value3) override;
    int queryNumAdditionalPyramidEdges(int) override { return 0; }
    int getAdditionalPyramidEdges(int, int*, double*, double*) override { return 0; }
    int queryNumBoundingVolumes(int) override { return 0; }
    int getBoundingVolumes(int, TYX::CaeQor::qorBoundingVolumeData*) override { return 0; }

private:
    IqorMeshPartition* partition() const { return m_pzPartition != nullptr ? m_pzPartition : livePartition(); }
    IqorMeshPartition* m_pzPartition = nullptr;
};

// Answers 0 to every question, whatever the volume. queryElementSize leaves its size argument
// unwritten along with the 0.
class RepairVolumeSupportKVD : public TYX::CaeQor::IRepairVolumeSupport {
public:
    explicit RepairVolumeSupportKVD(IqorMeshPartition* partition) : m_pzPartition(partition) {}
    int queryElementShape(int) override { return 0; }
    int querySweepType(int) override { return 0; }
    int queryElementOrder(int) override { return 0; }
    int queryElementSize(int, double*) override { return 0; }
    int queryNumLayers(int) override { return 0; }

private:
    IqorMeshPartition* partition() const { return m_pzPartition != nullptr ? m_pzPartition : livePartition(); }
    IqorMeshPartition* m_pzPartition = nullptr;
};

// States that there is no earlier analysis to adapt to: iteration 0, no results, no locked faces
// and no surface dependencies. The refinement ratio is the one answer that is not zero or false.
class AnalysisSupportKVD : public TYX::CaeQor::IAnalysisSupport {
public:
    explicit AnalysisSupportKVD(IqorMeshPartition* partition) : m_pzPartition(partition) {}
    int queryAdaptivityIteration() override { return 0; }
    int queryAnalysisResultCount() override { return 0; }
    int queryAnalysisResults(int*, double*) override { return 0; }
    double queryMinElementSize() override { return 0.0; }
    int queryAnalysisEntityCount() override { return 0; }
    bool isGlobalRemeshSelected() override { return false; }
    bool isAnalysisResultAvailable() override { return false; }
    double queryMaxRefinementRatio() override { return 8.0; }
    // The int argument is not written, in keeping with the count of 0 from
    // querySurfaceDependencies.
    bool hasSurfaceDependencies(int*) override { return false; }
    int querySurfaceDependencies(int*) override { return 0; }
    int queryNumLockedFaces() override { return 0; }
    int queryLockedFaces(int*) override { return 0; }

private:
    IqorMeshPartition* partition() const { return m_pzPartition != nullptr ? m_pzPartition : livePartition(); }
    IqorMeshPartition* m_pzPartition = nullptr;
};

// Error reports as text lines on a debug support (not owned; none: no
// text).
class ErrorSupportKVD : public TYX::CaeQor::IErrorHandler {
public:
    // The pointer is kept as given, and null is allowed. When it is not null, the debug support
    // must live at least as long as this handler.
    explicit ErrorSupportKVD(TYX::CaeQor::IDebugSupport* debug) : m_pzDebug(debug) {}
    void reportFatalError(int code, int entityKind, int entityId) override;
    void reportWarning(int code, int entityKind, int entityId) override;
    // Unlike the two reports it owes the library an answer, so it must return a value even when
    // there is no debug support to write to.
    int askYesNo(int code, int entityKind, int entityId) override;
    // The name printed for an entity kind.
    static const char* entityKindName(int kind);

private:
    TYX::CaeQor::IDebugSupport* m_pzDebug = nullptr;
};

// All displays off, no abort; the report file names come from one name.
class DebugSupportKVD : public TYX::CaeQor::IDebugSupport {
public:
    // Sets up the name from which the report file names are formed. The display flags, debug level
    // and scratch setting have defaults at their members.
    DebugSupportKVD(int64_t first, int64_t second, int64_t third, void* pointer, const char* name);
    int queryDebugLevel() override { return m_iDebugLevel; }
    // The level is stored and handed back by queryDebugLevel. It does not turn on any display, as
    // those answers come from the separate flags.
    void setDebugLevel(int level) override { m_iDebugLevel = level; }
    // This and the next three queries each read their own slot of m_abWriters, 0 to 3 in the order
    // written here; reordering them means reordering whatever sets the slots.
    bool isShowResultsOn() override { return m_abWriters[0]; }
    bool isDebugDisplayOn() override { return m_abWriters[1]; }
    bool isCleanerDisplayOn() override { return m_abWriters[2]; }
    bool isExtraDebugOn() override { return m_abWriters[3]; }
    bool queryReportTiming() override { return false; }
    int displayNodes3D(int, int, int, const int*, const double*) override { return 0; }
    int displayMesh3D(int, int, int, const int*, const double*, int, const int*, const int*, const int*) override
    {
        return 0;
    }
    int displayNodes2D(int, int, int, const int*, const double*) override { return 0; }
    int displayMesh2D(int, int, int, const int*, const double*, int, const int*, const int*, const int*) override
    {
        return 0;
    }
    int displayPolyline(int, int, int, const int*, const double*, int) override { return 0; }
    int refreshDisplay2D() override { return 0; }
    int refreshDisplay3D() override { return 0; }
    int writeProgressText(const char*) override { return 0; }
    int reportProgress(void*, void*, void*, void*, void*) override { return 0; }
    // Constant false, so meshing is never asked to stop through this object.
    bool isAbortRequested() override { return false; }
    // The text is dropped, as in the progress and report printing methods. An error handler placed
    // over this class itself shows nothing; a subclass has to override the printing to make
    // messages appear.
    int printText(const char*) override { return 0; }
    int askQuestion(const char*, int) override { return 0; }
    const char* queryModelName(int which) override;
    const char* queryMeshSummaryFileName() override;
    const char* queryMappedMeshSummaryFileName() override;
    const char* queryXmlSummaryFileName() override;
    int printReportText(const char*) override { return 0; }
    int printReportValue(int, const char*) override { return 0; }
    int reservedOperationA(double, void*, double) override { return 0; }
    int reservedOperationB(int, int, int, void*) override { return 0; }
    bool keepNodeScratchData() override { return m_bKeepNodeScratch; }
    // The faces passed in are not looked at; the passes are allowed for any patch.
    bool allowPatchQualityPasses(IMeshFace* const*) override { return true; }

private:
    // The text behind a returned const char* must outlive the call, so the cache is a string that
    // belongs to the object. Each file name needs a cache of its own, because reusing one would
    // change the text behind a pointer already given out.
    const char* reportName(std::string& cache, const char* suffix);

    std::string m_zName;
    std::string m_zModelName;
    std::string m_zSummaryName;
    std::string m_zMappedSummaryName;
    std::string m_zXmlName;
    int64_t m_aiValues[3] = {0, 0, 0};
    // Not freed here, as the class declares no destructor; its owner remains responsible for it.
    void* m_pzPointer = nullptr;
    int m_iDebugLevel = 0;
    // All four start false, which is what keeps the displays off by default.
    bool m_abWriters[4] = {false, false, false, false};
    bool m_bKeepNodeScratch = true;
};

#endif
