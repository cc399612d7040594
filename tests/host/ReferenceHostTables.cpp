// Callback tables over the reference host: each entry forwards to the served
// host's support object with its arguments unchanged.  A flag answer goes
// back as 1 or 0; the question entry carries no mode, and the library asks
// every question with mode 1.
#include "ReferenceHostTables.h"

#include <vector>

namespace qorhost {

namespace {

// The host that the entries below reach. A table entry is a plain function pointer with no context
// argument, so the host cannot travel with the call and has to sit in a file-wide variable; that
// limits the tables to one host at a time. The pointer is borrowed: nothing here deletes it, and
// nothing sets it back to null, so the host must outlive calls made through the tables unless
// another host replaces it first.
ReferenceHost* s_pzServed = nullptr;
// The single set of tables, handed out by reference. Static storage starts zeroed, and
// serveThroughTables relies on that: a null vertex.queryUserId tells it that fillTables has not
// run yet. Since the object lives as long as the program, a library may keep pointers to the
// tables inside it.
ReferenceHostTables s_zTables;

// Turns the stored pointer into the reference the entries call through. It does not check for
// null, so serveThroughTables must have run before an entry is called. The pointer is read afresh
// at each call and never cached by an entry, so serving another host redirects function pointers
// that were handed out earlier.
ReferenceHost& served()
{
    return *s_pzServed;
}

// The forwarders are named after the table member and the support's method, joined by an
// underscore. The prefix is needed because several supports share method names: queryUserId exists
// for vertices, edges, faces and volumes, and queryElementOrder for edges, faces, volumes, repair
// volumes and the mesh options. This one returns nothing, so a host has no way to report an
// unknown vertex through its result.
void vertex_queryCoordinates(int vertexId, double* xyz)
{
    served().vertex.queryCoordinates(vertexId, xyz);
}

// The address of this function also serves as the mark that the tables are filled; see
// serveThroughTables.
int vertex_queryUserId(int vertexId)
{
    return served().vertex.queryUserId(vertexId);
}

// The array belongs to the caller, and no capacity is passed. The same holds for the other entries
// that fill arrays: the caller must bring enough room before the call, because neither the
// forwarder nor the host is told how much there is.
int edge_queryEndVertices(int edgeId, int* vertexIds)
{
    return served().edge.queryEndVertices(edgeId, vertexIds);
}

// The length is the return value itself, so there is no separate status as in the point and
// curvature entries that follow.
double edge_queryLength(int edgeId)
{
    return served().edge.queryLength(edgeId);
}

// The int comes back exactly as the host gave it. It is not reduced to 1 or 0, so a host may use
// other codes and the library will see them.
int edge_queryPointAtParameter(int edgeId, double parameter, double* xyz)
{
    return served().edge.queryPointAtParameter(edgeId, parameter, xyz);
}

// Takes the opposite direction from queryPointAtParameter: the point is the input, marked by
// const, and the parameter is the output. The const is what tells the two double pointers apart at
// compile time.
int edge_queryParameterAtPoint(int edgeId, const double* xyz, double* parameter)
{
    return served().edge.queryParameterAtPoint(edgeId, xyz, parameter);
}

// Writes through a pointer to several doubles, whereas queryRadiusOfCurvature writes one. Both
// entries have the same type, int (int, double, double*), so the compiler would accept one in the
// other's slot of the edge table.
int edge_queryCurvatureVector(int edgeId, double parameter, double* vector)
{
    return served().edge.queryCurvatureVector(edgeId, parameter, vector);
}

int edge_queryRadiusOfCurvature(int edgeId, double parameter, double* radius)
{
    return served().edge.queryRadiusOfCurvature(edgeId, parameter, radius);
}

// Gives the count that goes with queryFacetPoints, queryFacetParameters and queryFacetRadii. Those
// three take no capacity, so this is the entry from which a caller can size their arrays.
int edge_queryNumFacetPoints(int edgeId)
{
    return served().edge.queryNumFacetPoints(edgeId);
}

int edge_queryFacetPoints(int edgeId, int* ids, double* xyz)
{
    return served().edge.queryFacetPoints(edgeId, ids, xyz);
}

// Has the same type as edge_queryFacetRadii, so a mix-up of the two in fillTables would compile
// and hand out radii as parameters.
int edge_queryFacetParameters(int edgeId, double* parameters)
{
    return served().edge.queryFacetParameters(edgeId, parameters);
}

int edge_queryFacetRadii(int edgeId, double* radii)
{
    return served().edge.queryFacetRadii(edgeId, radii);
}

// The type code passes through uninterpreted; the library and the host have to agree on its values
// between themselves.
int edge_queryEdgeType(int edgeId)
{
    return served().edge.queryEdgeType(edgeId);
}

double edge_queryFacetTolerance(int edgeId)
{
    return served().edge.queryFacetTolerance(edgeId);
}

int edge_queryUserId(int edgeId)
{
    return served().edge.queryUserId(edgeId);
}

int edge_queryMark(int edgeId)
{
    return served().edge.queryMark(edgeId);
}

// The second argument is an input passed by value, not an output, so the answer is the return
// value alone.
int edge_queryIndicator(int edgeId, int value)
{
    return served().edge.queryIndicator(edgeId, value);
}

// First step of reading a face's boundary: the loop count sizes the array for queryLoopIds, each
// id then goes to queryLoopEdgeCount, and that count sizes the arrays for queryLoopEdges. None of
// the results is kept here, so the host must answer consistently from one call to the next.
int face_queryNumLoops(int faceId)
{
    return served().face.queryNumLoops(faceId);
}

int face_queryLoopIds(int faceId, int* loopIds)
{
    return served().face.queryLoopIds(faceId, loopIds);
}

// The loop is named by its id and not by its position, so the value has to come from queryLoopIds
// for the same face. Both arguments are ints, and a swapped pair would compile.
int face_queryLoopEdgeCount(int faceId, int loopId)
{
    return served().face.queryLoopEdgeCount(faceId, loopId);
}

// Fills two arrays in step, the edge ids and their senses. A sense tells along which direction the
// loop runs over the edge; ReferenceHostC.h writes them as +1 and -1.
int face_queryLoopEdges(int faceId, int loopId, int* edgeIds, int* senses)
{
    return served().face.queryLoopEdges(faceId, loopId, edgeIds, senses);
}

// Works on the whole face instead of one loop, and goes with queryAllLoopEdges, which delivers
// edge ids without senses. A caller that needs the senses has to go loop by loop through
// queryLoopEdges.
int face_queryNumLoopEdges(int faceId)
{
    return served().face.queryNumLoopEdges(faceId);
}

int face_queryAllLoopEdges(int faceId, int* edgeIds)
{
    return served().face.queryAllLoopEdges(faceId, edgeIds);
}

int face_querySurfaceType(int faceId)
{
    return served().face.querySurfaceType(faceId);
}

// The nine host data entries hand over untyped pointers. No type is checked or converted on the
// way, so the library and the host must agree on what each pointer refers to, and a change on one
// side will not show up as a compile error here.
int face_queryHostFaceData1(int faceId, void* a, void* b)
{
    return served().face.queryHostFaceData1(faceId, a, b);
}

int face_queryHostFaceData2(int faceId, void* a, void* b)
{
    return served().face.queryHostFaceData2(faceId, a, b);
}

int face_queryHostFaceData3(int faceId, void* a, void* b)
{
    return served().face.queryHostFaceData3(faceId, a, b);
}

// Differs from its neighbours in returning a pointer instead of filling one. The forwarder neither
// copies nor frees what it points to, so its lifetime is whatever the host grants.
void* face_queryHostFaceData4(int faceId)
{
    return served().face.queryHostFaceData4(faceId);
}

int face_queryHostFaceData5(int faceId, void* a)
{
    return served().face.queryHostFaceData5(faceId, a);
}

// The int after the face id is an input passed by value; the untyped pointers follow it. The next
// entry has the same type, so the two could be exchanged in fillTables without a compile error.
int face_queryHostFaceData6(int faceId, int a, void* b, void* c)
{
    return served().face.queryHostFaceData6(faceId, a, b, c);
}

int face_queryHostFaceData7(int faceId, int a, void* b, void* c)
{
    return served().face.queryHostFaceData7(faceId, a, b, c);
}

int face_queryHostFaceData8(int faceId, int a, void* b, void* c, void* d)
{
    return served().face.queryHostFaceData8(faceId, a, b, c, d);
}

// Sizes the arrays of queryFacetNodes, as queryNumFacets does for queryFacets. Nodes and facets
// are counted separately, so one count must not be used for the other's arrays.
int face_queryNumFacetNodes(int faceId)
{
    return served().face.queryNumFacetNodes(faceId);
}

// The conditional pins the result to exactly 1 or 0, which lets a C caller compare with 1 as well
// as test for non-zero. Entries whose table slot already has type bool skip this step.
int face_hasFacetParameters(int faceId)
{
    return served().face.hasFacetParameters(faceId) ? 1 : 0;
}

// Takes four arrays in one call. Whether uv has anything to deliver is a separate question,
// answered by hasFacetParameters.
int face_queryFacetNodes(int faceId, int* ids, double* xyz, double* uv, double* vectors)
{
    return served().face.queryFacetNodes(faceId, ids, xyz, uv, vectors);
}

int face_queryNumFacets(int faceId)
{
    return served().face.queryNumFacets(faceId);
}

int face_queryFacets(int faceId, int* facets)
{
    return served().face.queryFacets(faceId, facets);
}

// Unlike queryFacets, this variant also delivers labels and normals, and the number of normals
// comes back through normalCount. The trailing option is an input, although it stands after the
// outputs.
int face_queryFacetMesh(int faceId, int* facets, int* labels, int* normalCount, double* normals, int option)
{
    return served().face.queryFacetMesh(faceId, facets, labels, normalCount, normals, option);
}

// Six of the eight arguments are double pointers, so their order carries the meaning and the
// compiler cannot check it. An exchange of curvature1 with curvature2, or of direction1 with
// direction2, would build and give wrong directions for the sizes.
int face_queryFacetNodeCurvatures(int faceId, int* ids, double* valuesA, double* valuesB, double* curvature1,
                                  double* curvature2, double* direction1, double* direction2)
{
    return served().face.queryFacetNodeCurvatures(faceId, ids, valuesA, valuesB, curvature1, curvature2,
                                                  direction1, direction2);
}

int face_queryHostFaceData9(int faceId, int a, void* b)
{
    return served().face.queryHostFaceData9(faceId, a, b);
}

// Answers a yes or no question apart from queryNumFacets, so the host can say whether a face has
// facets without counting them.
int face_hasFacets(int faceId)
{
    return served().face.hasFacets(faceId) ? 1 : 0;
}

int face_isPeriodic(int faceId)
{
    return served().face.isPeriodic(faceId) ? 1 : 0;
}

// The answer that a test changes for one face with qorhostCSetFillet. The element count for such a
// face comes from a different table, through meshFace_queryFilletElementCount.
int face_isFillet(int faceId)
{
    return served().face.isFillet(faceId) ? 1 : 0;
}

int face_queryUserId(int faceId)
{
    return served().face.queryUserId(faceId);
}

// Goes with queryFaceIds: the count gives the size of the id array, which is passed without a
// capacity. The face ids obtained this way are the ones the face entries take.
int volume_queryNumFaces(int volumeId)
{
    return served().volume.queryNumFaces(volumeId);
}

int volume_queryFaceIds(int volumeId, int* faceIds)
{
    return served().volume.queryFaceIds(volumeId, faceIds);
}

int volume_queryUserId(int volumeId)
{
    return served().volume.queryUserId(volumeId);
}

// Has two outputs next to the int result. Both pointers go to the host as they come, so whether
// either may be null is for the host to decide.
int meshVertex_querySize(int vertexId, double* size, double* secondSize)
{
    return served().meshVertex.querySize(vertexId, size, secondSize);
}

// A yes or no answer; the label of the node itself comes from queryFrozenNodeLabel, which has its
// own result for whether it succeeded.
int meshVertex_hasFrozenNode(int vertexId)
{
    return served().meshVertex.hasFrozenNode(vertexId) ? 1 : 0;
}

int meshVertex_queryFrozenNodeLabel(int vertexId, int* label)
{
    return served().meshVertex.queryFrozenNodeLabel(vertexId, label);
}

// Asks whether the edge already carries a mesh. The nodes are then read in two steps,
// queryNumFrozenNodes for the array sizes and getFrozenNodes for the data.
int meshEdge_hasFrozenMesh(int edgeId)
{
    return served().meshEdge.hasFrozenMesh(edgeId) ? 1 : 0;
}

int meshEdge_queryNumFrozenNodes(int edgeId)
{
    return served().meshEdge.queryNumFrozenNodes(edgeId);
}

// Besides the arrays for ids, points and parameters it takes elementOrder, so the order of the
// existing mesh arrives together with its nodes. That is separate from queryElementOrder, which is
// asked without reading any nodes.
int meshEdge_getFrozenNodes(int edgeId, int* ids, double* xyz, double* parameters, int* elementOrder)
{
    return served().meshEdge.getFrozenNodes(edgeId, ids, xyz, parameters, elementOrder);
}

int meshEdge_queryElementOrder(int edgeId)
{
    return served().meshEdge.queryElementOrder(edgeId);
}

int meshEdge_queryNumEdgePointSet(int edgeId)
{
    return served().meshEdge.queryNumEdgePointSet(edgeId);
}

// Two point arrays are filled by one call, and queryNumEdgePointSet is the count that belongs to
// them. Both are double pointers, so their order must match the host's.
int meshEdge_getEdgePointSet(int edgeId, double* firstPoints, double* secondPoints)
{
    return served().meshEdge.getEdgePointSet(edgeId, firstPoints, secondPoints);
}

int meshEdge_queryNumHardPoints(int edgeId)
{
    return served().meshEdge.queryNumHardPoints(edgeId);
}

int meshEdge_getHardPoints(int edgeId, int* ids, double* xyz)
{
    return served().meshEdge.getHardPoints(edgeId, ids, xyz);
}

int meshEdge_queryEdgeSettingA(int edgeId)
{
    return served().meshEdge.queryEdgeSettingA(edgeId);
}

// Of the three lettered edge settings this one also carries an untyped pointer, A returns a plain
// int, and C turns a yes or no answer into 1 or 0. The three are not interchangeable despite their
// similar names.
int meshEdge_queryEdgeSettingB(int edgeId, void* argument)
{
    return served().meshEdge.queryEdgeSettingB(edgeId, argument);
}

int meshEdge_queryEdgeSettingC(int edgeId)
{
    return served().meshEdge.queryEdgeSettingC(edgeId) ? 1 : 0;
}

// Hands a list of definitions to a C interface as a pair of byte pointers. The host delivers a C++
// container, which a C table cannot return, so the records are first kept in a vector that
// survives the call and the range then points into it. The caller receives a view, must not free
// it, and has to copy what it needs before asking again.
QOR_TzFreeMatchDefinitionRange meshEdge_getMatchDefinitions(int edgeId)
{
    // Static so that the records outlive the return; with a local vector the range would point at
    // freed memory. There is one vector for all edges, so the next call, even for a different
    // edge, replaces the contents and ends the validity of the range returned before.
    static std::vector<qorFreeMatchDefinition> s_aLast;
    s_aLast = served().meshEdge.getMatchDefinitions(edgeId);
    // Value initialisation sets both pointers to null, and that is what a caller gets for an edge
    // without definitions: first equals last, so a loop from first to last does not run.
    QOR_TzFreeMatchDefinitionRange zRange{};
    // An empty vector may return any pointer from data(), so the range is left null in that case
    // instead of depending on it.
    if (!s_aLast.empty()) {
        // The range is typed as bytes, so the record pointer is reinterpreted. A reader has to
        // cast back to qorFreeMatchDefinition before using the fields.
        zRange.pucFirst = reinterpret_cast<const unsigned char*>(s_aLast.data());
        // The end is one past the last byte, counted in bytes and not in records. With 3
        // definitions it lies 3 * sizeof(qorFreeMatchDefinition) bytes after the start, so the
        // number of records is the byte distance divided by the record size. Leaving out the
        // sizeof would give a range of 3 bytes.
        zRange.pucLast = zRange.pucFirst + s_aLast.size() * sizeof(qorFreeMatchDefinition);
    }
    return zRange;
}

// The table slot has type bool here, so the answer needs no conversion. The record is untyped, and
// its layout is a matter between the library and the host.
bool meshEdge_queryMeshControl(int edgeId, void* controlRecord)
{
    return served().meshEdge.queryMeshControl(edgeId, controlRecord);
}

// Uses a pointer to bool for the flag, as queryMatchEdge does. The caller has to supply a real
// bool, since an int passed through a cast would have just part of its bytes written.
bool meshEdge_queryPairedEdge(int edgeId, int* pairedEdgeId, bool* flag)
{
    return served().meshEdge.queryPairedEdge(edgeId, pairedEdgeId, flag);
}

bool meshEdge_queryMatchEdge(int edgeId, int* matchEdgeId, bool* flag, void* dependency)
{
    return served().meshEdge.queryMatchEdge(edgeId, matchEdgeId, flag, dependency);
}

// Named like a yes or no question but returned as the host's int without reduction to 1 or 0, so
// values beyond those two would reach the library. Adding the usual conditional here would lose
// them.
int meshEdge_isTinyEdgeCollapsible(int edgeId)
{
    return served().meshEdge.isTinyEdgeCollapsible(edgeId);
}

// Tells whether the edge has a size at all, while queryElementSize returns the number with no
// status. Asking this first lets a caller tell a missing size from a size that happens to be 0.
bool meshEdge_hasElementSize(int edgeId)
{
    return served().meshEdge.hasElementSize(edgeId);
}

// The per-face records of an edge are split over four entries, for faces, flags, ints and doubles.
// This count belongs to all four, and the parts of a record are spread over separate arrays, so
// the host must keep the same record order in each of them.
int meshEdge_queryNumFaceRecords(int edgeId)
{
    return served().meshEdge.queryNumFaceRecords(edgeId);
}

int meshEdge_getFaceRecordFaces(int edgeId, int* faceIds)
{
    return served().meshEdge.getFaceRecordFaces(edgeId, faceIds);
}

// The flags are bytes, not ints, so the array needs one unsigned char for each flag.
int meshEdge_getFaceRecordFlags(int edgeId, unsigned char* flags)
{
    return served().meshEdge.getFaceRecordFlags(edgeId, flags);
}

int meshEdge_getFaceRecordInts(int edgeId, int* values)
{
    return served().meshEdge.getFaceRecordInts(edgeId, values);
}

// Delivers the floating point part of the records, apart from the ints of getFaceRecordInts, since
// a C array can hold just one of the two types.
int meshEdge_getFaceRecordValues(int edgeId, double* values)
{
    return served().meshEdge.getFaceRecordValues(edgeId, values);
}

double meshEdge_queryElementSize(int edgeId)
{
    return served().meshEdge.queryElementSize(edgeId);
}

// The host's interval count for the edge. In ReferenceHostC.h the layer count of a mapped hole is
// described as the edges' host interval count.
int meshEdge_queryIntervals(int edgeId)
{
    return served().meshEdge.queryIntervals(edgeId);
}

double meshEdge_queryEdgeValue(int edgeId)
{
    return served().meshEdge.queryEdgeValue(edgeId);
}

// A separate question from queryElementSize, with the same type double (int). The two could be
// exchanged in fillTables unnoticed, so check the names there.
double meshEdge_querySize(int edgeId)
{
    return served().meshEdge.querySize(edgeId);
}

bool meshEdge_queryHostEdgeFlag(int edgeId)
{
    return served().meshEdge.queryHostEdgeFlag(edgeId);
}

// The same question as queryHostEdgeFlag with an extra output for a value. The two go to separate
// methods of the host, so a host that changes one answer has to keep the other in step.
bool meshEdge_queryHostEdgeFlagWithValue(int edgeId, int* value)
{
    return served().meshEdge.queryHostEdgeFlagWithValue(edgeId, value);
}

bool meshEdge_queryFlagA(int edgeId)
{
    return served().meshEdge.queryFlagA(edgeId);
}

bool meshEdge_queryFlagB(int edgeId)
{
    return served().meshEdge.queryFlagB(edgeId);
}

// The four outputs mix types: the first and the last are pointers to int, and the two between them
// are untyped. The compiler therefore notices an exchange of first and second in one direction at
// most, as an int pointer converts to void* silently but not the other way round.
int meshEdge_getEdgeSettings(int edgeId, int* first, void* second, void* third, int* fourth)
{
    return served().meshEdge.getEdgeSettings(edgeId, first, second, third, fourth);
}

int meshEdge_queryNumBoundingVolumes(int edgeId)
{
    return served().meshEdge.queryNumBoundingVolumes(edgeId);
}

// The table declares the array as untyped, while the support wants qorBoundingVolumeData, hence
// the cast. It converts nothing at run time: the caller must really pass an array of that type,
// with room for the number that queryNumBoundingVolumes gives. The face and volume versions follow
// the same rule.
int meshEdge_getBoundingVolumes(int edgeId, void* records)
{
    return served().meshEdge.getBoundingVolumes(edgeId, static_cast<qorBoundingVolumeData*>(records));
}

// The edge id comes second here, after callerValue, unlike in the other edge entries. Both are
// ints, so writing them in the usual order would compile and ask about the wrong edge.
bool meshEdge_getEdgeSettingsEx(int callerValue, int edgeId, void* first, void* second, void* third,
                                void* fourth)
{
    return served().meshEdge.getEdgeSettingsEx(callerValue, edgeId, first, second, third, fourth);
}

bool meshEdge_isFrozenThroughMating(int edgeId)
{
    return served().meshEdge.isFrozenThroughMating(edgeId);
}

// Gates the reading of an existing face mesh. Its nodes and elements each have a count entry and a
// get entry, and the four are independent calls to the host.
int meshFace_isFaceFrozen(int faceId)
{
    return served().meshFace.isFaceFrozen(faceId) ? 1 : 0;
}

int meshFace_queryNumFrozenNodes(int faceId)
{
    return served().meshFace.queryNumFrozenNodes(faceId);
}

int meshFace_getFrozenNodes(int faceId, int* ids, double* xyz)
{
    return served().meshFace.getFrozenNodes(faceId, ids, xyz);
}

int meshFace_queryNumFrozenElements(int faceId)
{
    return served().meshFace.queryNumFrozenElements(faceId);
}

// Element node ids come in one array for all elements, with nodeCounts beside it for the number of
// nodes per element. For example, counts of 4 and 3 describe 7 node ids in total.
// queryNumFrozenElements gives the number of elements, which is not enough on its own to size
// nodeIds.
int meshFace_getFrozenElements(int faceId, int* ids, int* nodeCounts, int* nodeIds, int* elementOrder)
{
    return served().meshFace.getFrozenElements(faceId, ids, nodeCounts, nodeIds, elementOrder);
}

int meshFace_queryMeshType(int faceId)
{
    return served().meshFace.queryMeshType(faceId);
}

int meshFace_queryFaceSetting(int faceId)
{
    return served().meshFace.queryFaceSetting(faceId);
}

// Two hints leave through pointers. ReferenceHostC.h uses the second one for the element count
// along the axis of a cylindrical side, so the order of the pair matters.
int meshFace_queryIntervalHints(int faceId, int* first, int* second)
{
    return served().meshFace.queryIntervalHints(faceId, first, second);
}

// The size goes out through a pointer and the int is the host's status. The edge version returns
// its size directly, so the two cannot be called alike.
int meshFace_queryElementSize(int faceId, double* size)
{
    return served().meshFace.queryElementSize(faceId, size);
}

int meshFace_queryElementType(int faceId)
{
    return served().meshFace.queryElementType(faceId);
}

int meshFace_queryElementOrder(int faceId)
{
    return served().meshFace.queryElementOrder(faceId);
}

int meshFace_queryFrozenReuse(int faceId)
{
    return served().meshFace.queryFrozenReuse(faceId);
}

// Three switches alternate with three values, each switch standing just before the value it goes
// with. Keep the alternating order; grouping the switches first would not compile, but exchanging
// whole pairs would.
int meshFace_queryMidNodeControls(int faceId, int* switch1, double* value1, int* switch2, double* value2,
                                  int* switch3, double* value3)
{
    return served().meshFace.queryMidNodeControls(faceId, switch1, value1, switch2, value2, switch3, value3);
}

// Interior size points and interior hard points are separate sets with separate counts. Size
// points come with a value for each point, hard points with an id.
int meshFace_queryNumInteriorSizePoints(int faceId)
{
    return served().meshFace.queryNumInteriorSizePoints(faceId);
}

int meshFace_getInteriorSizePoints(int faceId, double* xyz, double* values)
{
    return served().meshFace.getInteriorSizePoints(faceId, xyz, values);
}

int meshFace_queryNumInteriorHardPoints(int faceId)
{
    return served().meshFace.queryNumInteriorHardPoints(faceId);
}

int meshFace_getInteriorHardPoints(int faceId, int* ids, double* xyz)
{
    return served().meshFace.getInteriorHardPoints(faceId, ids, xyz);
}

int meshFace_queryNumFaceLines(int faceId)
{
    return served().meshFace.queryNumFaceLines(faceId);
}

// Gives the line ids together with the node count of each line. It has to come before getFaceLine,
// which takes one of these ids and needs arrays long enough for that line.
int meshFace_getFaceLineSizes(int faceId, int* lineIds, int* nodeCounts)
{
    return served().meshFace.getFaceLineSizes(faceId, lineIds, nodeCounts);
}

int meshFace_getFaceLine(int faceId, int lineId, int* nodeIds, double* points)
{
    return served().meshFace.getFaceLine(faceId, lineId, nodeIds, points);
}

// The count means little without the second answer. By ReferenceHostC.h it is per quarter circle
// unless the whole circumference is flagged: a count of 4 then makes 16 elements around a full
// circle in the first case and 4 in the second. Dropping the pointer would change the mesh by a
// factor of four.
int meshFace_queryFilletElementCount(int faceId, int* wholeCircumference)
{
    return served().meshFace.queryFilletElementCount(faceId, wholeCircumference);
}

int meshFace_queryNumMapCornerPoints(int faceId)
{
    return served().meshFace.queryNumMapCornerPoints(faceId);
}

int meshFace_getMapCornerPoints(int faceId, double* xyz)
{
    return served().meshFace.getMapCornerPoints(faceId, xyz);
}

// Passes a value out as well as a status, so it tells more than face_isPeriodic, which gives just
// yes or no from a different support.
int meshFace_queryPeriodicAnswer(int faceId, double* value)
{
    return served().meshFace.queryPeriodicAnswer(faceId, value);
}

double meshFace_queryTargetSize(int faceId)
{
    return served().meshFace.queryTargetSize(faceId);
}

// Together with queryLoopElementCount it covers the boundary loop. qorhostCSetCylinderControls
// describes these as the size and the count around the full circle of a cylindrical side, where 0
// or less means not given.
double meshFace_queryLoopElementSize(int faceId)
{
    return served().meshFace.queryLoopElementSize(faceId);
}

int meshFace_queryLoopElementCount(int faceId)
{
    return served().meshFace.queryLoopElementCount(faceId);
}

// Shares its method name with analysis_queryMinElementSize, but this one is asked per face, while
// the analysis one takes no argument and stands for the whole model.
double meshFace_queryMinElementSize(int faceId)
{
    return served().meshFace.queryMinElementSize(faceId);
}

double meshFace_queryFilletValue(int faceId)
{
    return served().meshFace.queryFilletValue(faceId);
}

// The four smoothing controls have the same type and differ by their last letter alone, so the
// compiler cannot catch a wrong letter, neither in this call nor in the assignment in fillTables.
int meshFace_querySmoothingControlA(int faceId)
{
    return served().meshFace.querySmoothingControlA(faceId);
}

int meshFace_querySmoothingControlB(int faceId)
{
    return served().meshFace.querySmoothingControlB(faceId);
}

int meshFace_querySmoothingControlC(int faceId)
{
    return served().meshFace.querySmoothingControlC(faceId);
}

int meshFace_querySmoothingControlD(int faceId)
{
    return served().meshFace.querySmoothingControlD(faceId);
}

int meshFace_queryAngleRange(int faceId, double* range)
{
    return served().meshFace.queryAngleRange(faceId, range);
}

// The table slot is an unsigned char. The conditional first makes the answer 1 or 0, and the cast
// then narrows that int explicitly, which keeps the compiler from warning and leaves nothing to be
// cut off. The code itself leaves through the pointer, and the result tells whether there is one.
unsigned char meshFace_queryShapeCode(int faceId, int* code)
{
    return static_cast<unsigned char>(served().meshFace.queryShapeCode(faceId, code) ? 1 : 0);
}

int meshFace_queryFilletSizeOption(int faceId)
{
    return served().meshFace.queryFilletSizeOption(faceId);
}

double meshFace_querySideElementSize(int faceId)
{
    return served().meshFace.querySideElementSize(faceId);
}

bool meshFace_queryDependencySource(int faceId, int* sourceFaceId)
{
    return served().meshFace.queryDependencySource(faceId, sourceFaceId);
}

// The record type comes from the C interface and the host's method takes the same type, so nothing
// is converted, unlike with the bounding volume records.
int meshFace_getDependencyRecord(int faceId, QOR_TzFaceDependency* record)
{
    return served().meshFace.getDependencyRecord(faceId, record);
}

// Takes the volume before the face, so the same face can answer differently for two volumes. The
// two ids are both ints, and an exchange would not be noticed by the compiler.
bool meshFace_queryBoundaryLayer(int volumeId, int faceId, int* type, int* numLayers, double* firstLayer,
                                 double* value)
{
    return served().meshFace.queryBoundaryLayer(volumeId, faceId, type, numLayers, firstLayer, value);
}

bool meshFace_queryBoundaryLayerFaceFlag(int faceId)
{
    return served().meshFace.queryBoundaryLayerFaceFlag(faceId);
}

// Ridge curves are read in three steps: the number of curves, then the point count of each curve,
// then the points of all curves in one call. The arrays of the last step must hold the sum of the
// counts, for example 5 + 3 = 8 points for two curves.
int meshFace_queryNumRidgeCurveDefs(int faceId)
{
    return served().meshFace.queryNumRidgeCurveDefs(faceId);
}

// Returns nothing, as does getRidgeCurvePoints, so a failure in the host cannot be told from an
// answer. The number of curves is the one signal that there is something to read.
void meshFace_getRidgeCurvePointCounts(int faceId, int* counts)
{
    served().meshFace.getRidgeCurvePointCounts(faceId, counts);
}

void meshFace_getRidgeCurvePoints(int faceId, int* ids, double* xyz, double* pair)
{
    served().meshFace.getRidgeCurvePoints(faceId, ids, xyz, pair);
}

// Narrowed to an unsigned char in the same way as queryShapeCode. The result tells whether the
// size is given, so the size should be read after a 1.
unsigned char meshFace_queryOverrideSize(int faceId, double* size)
{
    return static_cast<unsigned char>(served().meshFace.queryOverrideSize(faceId, size) ? 1 : 0);
}

int meshFace_queryNumBoundingVolumes(int faceId)
{
    return served().meshFace.queryNumBoundingVolumes(faceId);
}

int meshFace_getBoundingVolumes(int faceId, void* records)
{
    return served().meshFace.getBoundingVolumes(faceId, static_cast<qorBoundingVolumeData*>(records));
}

bool meshFace_isMatingSwapAllowed(int faceId)
{
    return served().meshFace.isMatingSwapAllowed(faceId);
}

int meshVolume_queryElementSize(int volumeId, double* size)
{
    return served().meshVolume.queryElementSize(volumeId, size);
}

// Has the same type and method name as the repair volume's version, but goes to a different
// support object. The two may answer differently for one volume.
int meshVolume_queryElementShape(int volumeId)
{
    return served().meshVolume.queryElementShape(volumeId);
}

int meshVolume_querySweepType(int volumeId)
{
    return served().meshVolume.querySweepType(volumeId);
}

int meshVolume_queryElementOrder(int volumeId)
{
    return served().meshVolume.queryElementOrder(volumeId);
}

// Settings A, B and D return one int each, while the pair in between fills two ints and returns a
// status. The letters thus do not run on without a gap.
int meshVolume_queryVolumeSettingA(int volumeId)
{
    return served().meshVolume.queryVolumeSettingA(volumeId);
}

int meshVolume_queryVolumeSettingB(int volumeId)
{
    return served().meshVolume.queryVolumeSettingB(volumeId);
}

int meshVolume_queryVolumeSettingPair(int volumeId, int* first, int* second)
{
    return served().meshVolume.queryVolumeSettingPair(volumeId, first, second);
}

int meshVolume_queryVolumeSettingD(int volumeId)
{
    return served().meshVolume.queryVolumeSettingD(volumeId);
}

// Ints and values alternate as in meshFace_queryMidNodeControls, and each int stands before the
// double that follows it.
int meshVolume_queryVolumeRecord(int volumeId, int* int1, double* value1, int* int2, double* value2,
                                 int* int3, double* value3)
{
    return served().meshVolume.queryVolumeRecord(volumeId, int1, value1, int2, value2, int3, value3);
}

// Plays the same part for a volume as meshFace_isFaceFrozen does for a face: the nodes and
// elements behind a yes are then read with a count entry and a get entry.
int meshVolume_isVolumeFrozen(int volumeId)
{
    return served().meshVolume.isVolumeFrozen(volumeId) ? 1 : 0;
}

int meshVolume_queryNumFrozenNodes(int volumeId)
{
    return served().meshVolume.queryNumFrozenNodes(volumeId);
}

int meshVolume_getFrozenNodes(int volumeId, int* ids, double* xyz)
{
    return served().meshVolume.getFrozenNodes(volumeId, ids, xyz);
}

int meshVolume_queryNumFrozenElements(int volumeId)
{
    return served().meshVolume.queryNumFrozenElements(volumeId);
}

int meshVolume_getFrozenElements(int volumeId, int* ids, int* nodeCounts, int* nodeIds, int* elementOrder)
{
    return served().meshVolume.getFrozenElements(volumeId, ids, nodeCounts, nodeIds, elementOrder);
}

// Takes a number and no volume id, so the host computes a weight from the value alone. The
// argument is an input by value, and the result is the answer with no status.
double meshVolume_queryOmegaWeight(double value)
{
    return served().meshVolume.queryOmegaWeight(value);
}

// Like queryMaxEdgeSize it takes no volume id, although it sits in the volume table. One answer
// therefore stands for whatever volume the library is working on.
double meshVolume_queryGradation(void)
{
    return served().meshVolume.queryGradation();
}

double meshVolume_queryMaxEdgeSize(void)
{
    return served().meshVolume.queryMaxEdgeSize();
}

int meshVolume_queryNumAdditionalPyramidEdges(int volumeId)
{
    return served().meshVolume.queryNumAdditionalPyramidEdges(volumeId);
}

// Delivers ids, points and values together; queryNumAdditionalPyramidEdges gives the number of
// edges they describe.
int meshVolume_getAdditionalPyramidEdges(int volumeId, int* ids, double* xyz, double* values)
{
    return served().meshVolume.getAdditionalPyramidEdges(volumeId, ids, xyz, values);
}

int meshVolume_queryNumBoundingVolumes(int volumeId)
{
    return served().meshVolume.queryNumBoundingVolumes(volumeId);
}

int meshVolume_getBoundingVolumes(int volumeId, void* records)
{
    return served().meshVolume.getBoundingVolumes(volumeId, static_cast<qorBoundingVolumeData*>(records));
}

int patch_queryNumPatchElements(int faceId)
{
    return served().patch.queryNumPatchElements(faceId);
}

int patch_getPatchElements(int faceId, int* elementIds)
{
    return served().patch.getPatchElements(faceId, elementIds);
}

// Size and factor are asked without a face id, so the host cannot give different values to
// different faces through this entry. The same goes for the growth rate that follows.
int patch_queryPatchElementSize(double* size, double* factor)
{
    return served().patch.queryPatchElementSize(size, factor);
}

int patch_queryPatchGrowthRate(double* rate)
{
    return served().patch.queryPatchGrowthRate(rate);
}

// The argument is an edge id, while the patch elements above are asked by face. Both are ints, so
// handing over a face id would compile.
int patch_queryNumLockedNodePairs(int edgeId)
{
    return served().patch.queryNumLockedNodePairs(edgeId);
}

int patch_getLockedNodePairs(int edgeId, int* nodePairs)
{
    return served().patch.getLockedNodePairs(edgeId, nodePairs);
}

// The five repair entries mirror volume questions but go to their own support, so a host can ask
// for other settings in a repair than in the first meshing. Forwarding them to meshVolume would
// build for the methods both have, and would lose that difference.
int repairVolume_queryElementShape(int volumeId)
{
    return served().repairVolume.queryElementShape(volumeId);
}

int repairVolume_querySweepType(int volumeId)
{
    return served().repairVolume.querySweepType(volumeId);
}

int repairVolume_queryElementOrder(int volumeId)
{
    return served().repairVolume.queryElementOrder(volumeId);
}

int repairVolume_queryElementSize(int volumeId, double* size)
{
    return served().repairVolume.queryElementSize(volumeId, size);
}

int repairVolume_queryNumLayers(int volumeId)
{
    return served().repairVolume.queryNumLayers(volumeId);
}

// The mesh options take no entity id, apart from the two entries near the end that take a key: one
// answer holds for the whole model. The numbers in the names are not positions in the table; see
// the assignment of the multiblock option in fillTables.
double meshOptions_queryOptionValue2(void)
{
    return served().meshOptions.queryOptionValue2();
}

int meshOptions_queryElementShape(void)
{
    return served().meshOptions.queryElementShape();
}

int meshOptions_queryElementOrder(void)
{
    return served().meshOptions.queryElementOrder();
}

int meshOptions_queryMidnodeCurvingOption(void)
{
    return served().meshOptions.queryMidnodeCurvingOption();
}

int meshOptions_queryOptionValue6(void)
{
    return served().meshOptions.queryOptionValue6();
}

// Returns the 2-D mesher option that qorhostCInstallModel is given, uninterpreted. The element
// shape passed along with it is answered by queryElementShape, and on top of that by the element
// type of each face.
int meshOptions_queryMesherOption(void)
{
    return served().meshOptions.queryMesherOption();
}

int meshOptions_queryOptionValue12(void)
{
    return served().meshOptions.queryOptionValue12();
}

int meshOptions_queryMultiblockOption(void)
{
    return served().meshOptions.queryMultiblockOption();
}

int meshOptions_queryOptionValue14(void)
{
    return served().meshOptions.queryOptionValue14();
}

int meshOptions_queryFlatteningOption(void)
{
    return served().meshOptions.queryFlatteningOption();
}

// Passed on as a plain int, which a test sets with qorhostCSetSizeControlOption.
int meshOptions_querySizeControlOption(void)
{
    return served().meshOptions.querySizeControlOption();
}

double meshOptions_queryMinElementSizeRatio(void)
{
    return served().meshOptions.queryMinElementSizeRatio();
}

// Four outputs and no result: whether the values are to be used is asked separately through
// queryQualityCheckOverride. The values alone do not say that.
void meshOptions_queryQualityCheckOverrideValues(double* first, double* second, double* third, double* fourth)
{
    served().meshOptions.queryQualityCheckOverrideValues(first, second, third, fourth);
}

int meshOptions_queryQualityCheckOverride(void)
{
    return served().meshOptions.queryQualityCheckOverride();
}

int meshOptions_queryOptionValue10(void)
{
    return served().meshOptions.queryOptionValue10();
}

int meshOptions_queryCleanerOption(void)
{
    return served().meshOptions.queryCleanerOption();
}

int meshOptions_querySmoothingOption(void)
{
    return served().meshOptions.querySmoothingOption();
}

int meshOptions_queryStraightEdgeOption(void)
{
    return served().meshOptions.queryStraightEdgeOption();
}

int meshOptions_queryOptionValue18(void)
{
    return served().meshOptions.queryOptionValue18();
}

// The labels are read from the host at the moment of the call. Nothing here counts them on, so a
// host that hands out labels in the meantime must update its own answer.
int meshOptions_queryLastNodeLabel(void)
{
    return served().meshOptions.queryLastNodeLabel();
}

int meshOptions_queryLastElementLabel(void)
{
    return served().meshOptions.queryLastElementLabel();
}

// Delivers warp and Jacobian together behind a single yes or no, while the two thresholds further
// down are asked one by one, each with its own answer.
bool meshOptions_queryWarpJacobianCheck(double* warp, double* jacobian)
{
    return served().meshOptions.queryWarpJacobianCheck(warp, jacobian);
}

// Turns the checks on or off as a whole. The thresholds are separate questions, so a yes here says
// nothing about which of them are given.
bool meshOptions_queryQualityChecks(void)
{
    return served().meshOptions.queryQualityChecks();
}

bool meshOptions_queryQualityCorrection(void)
{
    return served().meshOptions.queryQualityCorrection();
}

// The result means that a threshold is given, and the number is meaningful after a true. The same
// pattern holds for the other threshold entries. Passing the bool on matters: without it the
// library could not tell a missing threshold from a threshold of 0.
bool meshOptions_queryWarpThreshold(double* value)
{
    return served().meshOptions.queryWarpThreshold(value);
}

bool meshOptions_queryJacobianRatioThreshold(double* value)
{
    return served().meshOptions.queryJacobianRatioThreshold(value);
}

bool meshOptions_queryPatchJacobianRatioThreshold(double* value)
{
    return served().meshOptions.queryPatchJacobianRatioThreshold(value);
}

bool meshOptions_queryQuadTaperThreshold(double* value)
{
    return served().meshOptions.queryQuadTaperThreshold(value);
}

// Writes an int, unlike the threshold entries around it, which write a double. It complements
// queryQualityCorrection, which has no output.
bool meshOptions_queryQualityCorrectionCount(int* count)
{
    return served().meshOptions.queryQualityCorrectionCount(count);
}

// The four angle limits share one type, so nothing but the names keeps largest from smallest and
// quadrilateral from triangle. An exchange would build, and the check would then compare angles
// with the wrong limit.
bool meshOptions_queryMaxQuadAngleThreshold(double* value)
{
    return served().meshOptions.queryMaxQuadAngleThreshold(value);
}

bool meshOptions_queryMinQuadAngleThreshold(double* value)
{
    return served().meshOptions.queryMinQuadAngleThreshold(value);
}

bool meshOptions_queryMaxTriAngleThreshold(double* value)
{
    return served().meshOptions.queryMaxTriAngleThreshold(value);
}

bool meshOptions_queryMinTriAngleThreshold(double* value)
{
    return served().meshOptions.queryMinTriAngleThreshold(value);
}

// The host answers yes or no, and the slot is an int, hence the conditional; the options that
// follow are ints already and go back untouched.
int meshOptions_queryAttemptMapping(void)
{
    return served().meshOptions.queryAttemptMapping() ? 1 : 0;
}

int meshOptions_querySuperEdgeSweepOption(void)
{
    return served().meshOptions.querySuperEdgeSweepOption();
}

int meshOptions_queryFreeMapKernelOption(void)
{
    return served().meshOptions.queryFreeMapKernelOption();
}

int meshOptions_queryMapMeshMultiblockOption(void)
{
    return served().meshOptions.queryMapMeshMultiblockOption();
}

// The one mesh option that returns an unsigned char, so it needs both the conditional and the
// cast.
unsigned char meshOptions_querySkipPostChecksOption(void)
{
    return static_cast<unsigned char>(served().meshOptions.querySkipPostChecksOption() ? 1 : 0);
}

double meshOptions_querySmallFeatureFactor(void)
{
    return served().meshOptions.querySmallFeatureFactor();
}

int meshOptions_queryInterpolationOption(void)
{
    return served().meshOptions.queryInterpolationOption();
}

double meshOptions_queryBodyAbstractionTolerance(void)
{
    return served().meshOptions.queryBodyAbstractionTolerance();
}

int meshOptions_queryReTetVolumeOption(void)
{
    return served().meshOptions.queryReTetVolumeOption();
}

// Called an option like its neighbours, but the result is reduced to 1 or 0, so a host cannot
// offer a third choice through it without a change here.
int meshOptions_queryMidnodeOption(void)
{
    return served().meshOptions.queryMidnodeOption() ? 1 : 0;
}

int meshOptions_queryQuadOnlyOption(void)
{
    return served().meshOptions.queryQuadOnlyOption();
}

int meshOptions_querySamplerOption(void)
{
    return served().meshOptions.querySamplerOption();
}

int meshOptions_queryAnnularLoopSwitch(void)
{
    return served().meshOptions.queryAnnularLoopSwitch();
}

int meshOptions_querySweepTargetSmoothing(void)
{
    return served().meshOptions.querySweepTargetSmoothing();
}

int meshOptions_querySweepSmoothing(void)
{
    return served().meshOptions.querySweepSmoothing();
}

int meshOptions_queryTwoElementsThroughThickness(void)
{
    return served().meshOptions.queryTwoElementsThroughThickness() ? 1 : 0;
}

int meshOptions_queryFacetDataLoadOption(void)
{
    return served().meshOptions.queryFacetDataLoadOption();
}

// The switch and the target length are two entries, this one and queryTargetMELForQuadMeshing.
// Either can be set without the other, so the library has to ask both.
int meshOptions_queryTargetMELQuadMeshing(void)
{
    return served().meshOptions.queryTargetMELQuadMeshing();
}

int meshOptions_queryFeatureAbstraction(void)
{
    return served().meshOptions.queryFeatureAbstraction();
}

double meshOptions_queryTargetMELForQuadMeshing(void)
{
    return served().meshOptions.queryTargetMELForQuadMeshing();
}

int meshOptions_queryElementSizeMeasure(void)
{
    return served().meshOptions.queryElementSizeMeasure();
}

double meshOptions_queryOptionValue63(void)
{
    return served().meshOptions.queryOptionValue63();
}

bool meshOptions_queryQuadSkewThreshold(double* value)
{
    return served().meshOptions.queryQuadSkewThreshold(value);
}

bool meshOptions_queryAspectRatioThreshold(double* value)
{
    return served().meshOptions.queryAspectRatioThreshold(value);
}

// Forms a pair with queryMaxElementSize in the same way: the switch is an int and the size a
// double, and a size may be there while the switch is off.
int meshOptions_queryUseMaxElementSize(void)
{
    return served().meshOptions.queryUseMaxElementSize();
}

double meshOptions_queryMaxElementSize(void)
{
    return served().meshOptions.queryMaxElementSize();
}

// Asks by a key, unlike the rest of the options. The key is passed on as it comes, and the two
// sizes are valid when the result is true.
bool meshOptions_queryEntitySizePair(int key, double* first, double* second)
{
    return served().meshOptions.queryEntitySizePair(key, first, second);
}

// Uses the same kind of key as its first argument, but fills an untyped record, whose layout the
// host and the library must share.
bool meshOptions_queryEntityRecord(int key, void* record)
{
    return served().meshOptions.queryEntityRecord(key, record);
}

double meshOptions_queryBetaShockCorrectionThreshold(void)
{
    return served().meshOptions.queryBetaShockCorrectionThreshold();
}

int meshOptions_queryNumPointsOnCircle(void)
{
    return served().meshOptions.queryNumPointsOnCircle();
}

// Counts per quarter circle, while queryNumPointsOnCircle is about the full circle. An exchange of
// the two, which the compiler would accept, would be off by about a factor of four.
int meshOptions_queryElementsPerQuarterCircle(void)
{
    return served().meshOptions.queryElementsPerQuarterCircle();
}

bool meshOptions_queryReTetMeshing(void)
{
    return served().meshOptions.queryReTetMeshing();
}

// The flags are handed over as one int without taking any of them out, so new flags need no change
// here. They come from the optionFlags argument of qorhostCInstallModel.
int meshOptions_queryOptionFlags(void)
{
    return served().meshOptions.queryOptionFlags();
}

// A host that wants the faces meshed in patch mode answers 1, and the int is not reduced, so the
// host itself must keep to the agreed values.
int meshOptions_queryHostPatchMode(void)
{
    return served().meshOptions.queryHostPatchMode();
}

int meshOptions_queryVolumeMeshMethod(void)
{
    return served().meshOptions.queryVolumeMeshMethod();
}

bool meshOptions_queryEdgeDiscontinuity(void)
{
    return served().meshOptions.queryEdgeDiscontinuity();
}

bool meshOptions_querySliverFaceOption(void)
{
    return served().meshOptions.querySliverFaceOption();
}

// Read from the host at each call, so a level changed through setDebugLevel takes effect at the
// next question.
int debug_queryDebugLevel(void)
{
    return served().debug.queryDebugLevel();
}

// Changes the host instead of asking it. The new level is stored by the served host and not here,
// so it does not carry over when another host is served.
void debug_setDebugLevel(int level)
{
    served().debug.setDebugLevel(level);
}

// The four display and debug switches from here on are reduced to 1 or 0, since their slots are
// ints. queryReportTiming below has a bool slot and is passed on directly.
int debug_isShowResultsOn(void)
{
    return served().debug.isShowResultsOn() ? 1 : 0;
}

int debug_isDebugDisplayOn(void)
{
    return served().debug.isDebugDisplayOn() ? 1 : 0;
}

int debug_isCleanerDisplayOn(void)
{
    return served().debug.isCleanerDisplayOn() ? 1 : 0;
}

int debug_isExtraDebugOn(void)
{
    return served().debug.isExtraDebugOn() ? 1 : 0;
}

bool debug_queryReportTiming(void)
{
    return served().debug.queryReportTiming();
}

int debug_displayNodes3D(int kind, int entityId, int count, const int* ids, const double* xyz)
{
    return served().debug.displayNodes3D(kind, entityId, count, ids, xyz);
}

// Two counts go with five arrays. nodeCount and elementCount are both ints, as are the kind and
// the entity id before them, so the order of the arguments is what keeps them apart. The 2-D
// version takes the same list with uv in place of xyz.
int debug_displayMesh3D(int kind, int entityId, int nodeCount, const int* nodeIds, const double* xyz,
                        int elementCount, const int* elementIds, const int* nodesPerElement,
                        const int* connectivity)
{
    return served().debug.displayMesh3D(kind, entityId, nodeCount, nodeIds, xyz, elementCount, elementIds,
                                        nodesPerElement, connectivity);
}

int debug_displayNodes2D(int kind, int entityId, int count, const int* ids, const double* uv)
{
    return served().debug.displayNodes2D(kind, entityId, count, ids, uv);
}

int debug_displayMesh2D(int kind, int entityId, int nodeCount, const int* nodeIds, const double* uv,
                        int elementCount, const int* elementIds, const int* nodesPerElement,
                        const int* connectivity)
{
    return served().debug.displayMesh2D(kind, entityId, nodeCount, nodeIds, uv, elementCount, elementIds,
                                        nodesPerElement, connectivity);
}

// The colour stands last, after the points, and is passed as a plain number for the host to
// interpret.
int debug_displayPolyline(int kind, int entityId, int count, const int* ids, const double* points, int colour)
{
    return served().debug.displayPolyline(kind, entityId, count, ids, points, colour);
}

int debug_refreshDisplay2D(void)
{
    return served().debug.refreshDisplay2D();
}

int debug_refreshDisplay3D(void)
{
    return served().debug.refreshDisplay3D();
}

int debug_writeProgressText(const char* text)
{
    return served().debug.writeProgressText(text);
}

// Five untyped pointers in a fixed order. They are neither read nor changed on the way, so the
// host must know what stands behind each one.
int debug_reportProgress(void* first, void* second, void* third, void* fourth, void* fifth)
{
    return served().debug.reportProgress(first, second, third, fourth, fifth);
}

// Asks the host anew each time and remembers nothing, so a request raised during a run is seen at
// the next call, and one that is withdrawn is forgotten.
bool debug_isAbortRequested(void)
{
    return served().debug.isAbortRequested();
}

int debug_printText(const char* text)
{
    return served().debug.printText(text);
}

int debug_askQuestion(const char* text)
{
    // The method takes two arguments and the table entry has room for one, so the second is filled
    // in here. It is the one place where a forwarder adds a value of its own.
    return served().debug.askQuestion(text, 1);
}

// Returns the host's own text pointer without a copy. The caller must not free it and can use it
// for as long as the host keeps the text; the three file name entries below work the same way.
const char* debug_queryModelName(int which)
{
    return served().debug.queryModelName(which);
}

const char* debug_queryMeshSummaryFileName(void)
{
    return served().debug.queryMeshSummaryFileName();
}

const char* debug_queryMappedMeshSummaryFileName(void)
{
    return served().debug.queryMappedMeshSummaryFileName();
}

const char* debug_queryXmlSummaryFileName(void)
{
    return served().debug.queryXmlSummaryFileName();
}

// The texts sent here are those that qorhostCNumReportTexts counts and qorhostCReportText reads
// back, so a test can check what the library told the user.
int debug_printReportText(const char* text)
{
    return served().debug.printReportText(text);
}

// Takes the value first and the label second, the reverse of the usual order for printing a label
// with its number.
int debug_printReportValue(int value, const char* label)
{
    return served().debug.printReportValue(value, label);
}

int debug_reservedOperationA(double first, void* second, double third)
{
    return served().debug.reservedOperationA(first, second, third);
}

int debug_reservedOperationB(int first, int second, int third, void* fourth)
{
    return served().debug.reservedOperationB(first, second, third, fourth);
}

bool debug_keepNodeScratchData(void)
{
    return served().debug.keepNodeScratchData();
}

// Passes on the code and the entity, and then returns to the library like any other call; nothing
// here ends the run. The three numbers are the ones a test reads back with qorhostCFatalReport, in
// the same order of code, kind and id.
void errorHandler_reportFatalError(int code, int entityKind, int entityId)
{
    served().errorHandler.reportFatalError(code, entityKind, entityId);
}

// Has the same type as reportFatalError. Exchanging the two in fillTables would compile, and fatal
// errors would then be missing from the count of qorhostCNumFatalReports.
void errorHandler_reportWarning(int code, int entityKind, int entityId)
{
    served().errorHandler.reportWarning(code, entityKind, entityId);
}

// The answer is an int and goes back unreduced, although the question is a yes or no one.
int errorHandler_askYesNo(int code, int entityKind, int entityId)
{
    return served().errorHandler.askYesNo(code, entityKind, entityId);
}

int analysis_queryAdaptivityIteration(void)
{
    return served().analysis.queryAdaptivityIteration();
}

// Gives the size of both arrays of queryAnalysisResults, where a node id and its value stand at
// the same index.
int analysis_queryAnalysisResultCount(void)
{
    return served().analysis.queryAnalysisResultCount();
}

int analysis_queryAnalysisResults(int* nodeIds, double* values)
{
    return served().analysis.queryAnalysisResults(nodeIds, values);
}

// Stands for the whole model. In ReferenceHostC.h a minimum of 0 means that there is none, so a 0
// is an answer and not a failure.
double analysis_queryMinElementSize(void)
{
    return served().analysis.queryMinElementSize();
}

int analysis_queryAnalysisEntityCount(void)
{
    return served().analysis.queryAnalysisEntityCount();
}

bool analysis_isGlobalRemeshSelected(void)
{
    return served().analysis.isGlobalRemeshSelected();
}

bool analysis_isAnalysisResultAvailable(void)
{
    return served().analysis.isAnalysisResultAvailable();
}

// Answers two things at once: whether there are dependent faces, and how many. The count is needed
// before querySurfaceDependencies, which fills an array without being told its length.
bool analysis_hasSurfaceDependencies(int* count)
{
    return served().analysis.hasSurfaceDependencies(count);
}

int analysis_querySurfaceDependencies(int* faceIds)
{
    return served().analysis.querySurfaceDependencies(faceIds);
}

double analysis_queryMaxRefinementRatio(void)
{
    return served().analysis.queryMaxRefinementRatio();
}

// Sizes the array for queryLockedFaces. Here the count is the return value, unlike for the
// dependent faces, where it leaves through a pointer.
int analysis_queryNumLockedFaces(void)
{
    return served().analysis.queryNumLockedFaces();
}

int analysis_queryLockedFaces(int* faceIds)
{
    return served().analysis.queryLockedFaces(faceIds);
}

// The corner array comes without a length, so the host has to know from elementKind how many
// corners to read. The flag is an input.
bool element_queryJacobianFailure(int elementKind, const double* corners, bool flag)
{
    return served().element.queryJacobianFailure(elementKind, corners, flag);
}

// Unlike queryJacobianFailure it has no element kind, so the number of corners must be settled by
// the interface and cannot be told per call. Four results leave through pointers, and the flag
// after them is an input.
bool element_queryElementQuality(const double* corners, double* warp, double* minDeterminant,
                                 double* jacobianRatio, double* extra, bool flag)
{
    return served().element.queryElementQuality(corners, warp, minDeterminant, jacobianRatio, extra, flag);
}

bool element_checkTet(const double* corners)
{
    return served().element.checkTet(corners);
}

// The three generic element entries take two ints and untyped outputs. The two ints have the same
// type, so their order has to be kept from the table through to the host.
bool element_queryElementValue(int first, int second, void* value)
{
    return served().element.queryElementValue(first, second, value);
}

bool element_queryElementValues(int first, int second, void* values, void* moreValues)
{
    return served().element.queryElementValues(first, second, values, moreValues);
}

bool element_queryElementVectors(int first, int second, void* vectors, void* moreVectors)
{
    return served().element.queryElementVectors(first, second, vectors, moreVectors);
}

// The switch for hybrid meshing, set with qorhostCSetHybridMeshing together with the distance, the
// resolution and the hexa order. The entries do not depend on each other here: the other three
// answer even when this one says no.
bool hybridMesher_isHybridMeshingOn(void)
{
    return served().hybridMesher.isHybridMeshingOn();
}

double hybridMesher_queryResolution(void)
{
    return served().hybridMesher.queryResolution();
}

int hybridMesher_queryDistance(void)
{
    return served().hybridMesher.queryDistance();
}

int hybridMesher_queryHexaOrder(void)
{
    return served().hybridMesher.queryHexaOrder();
}

// Fills three axis arrays and returns nothing, so the host always has to write something for the
// library to use.
void hybridMesher_queryCoordinateSystem(double* xAxis, double* yAxis, double* zAxis)
{
    served().hybridMesher.queryCoordinateSystem(xAxis, yAxis, zAxis);
}

bool hybridMesher_queryFurtherSettings(void* first, void* second, void* third)
{
    return served().hybridMesher.queryFurtherSettings(first, second, third);
}

int blOptions_queryBoundaryLayerElementOrder(void)
{
    return served().blOptions.queryBoundaryLayerElementOrder();
}

// One yes or no covers two doubles, numbered 0 and 1. From here on the number of the double runs
// one ahead of the number of the bool: bool option 1 comes with double option 2, and bool option 2
// with double option 3.
bool blOptions_queryBoolOption0(double* doubleOption0, double* doubleOption1)
{
    return served().blOptions.queryBoolOption0(doubleOption0, doubleOption1);
}

bool blOptions_queryBoolOption1(double* doubleOption2)
{
    return served().blOptions.queryBoolOption1(doubleOption2);
}

bool blOptions_queryBoolOption2(double* doubleOption3)
{
    return served().blOptions.queryBoolOption2(doubleOption3);
}

// Double options 4 to 6 are returned directly without a yes or no, so the host has no means of
// leaving them out, unlike options 0 to 3.
double blOptions_queryDoubleOption4(void)
{
    return served().blOptions.queryDoubleOption4();
}

double blOptions_queryDoubleOption5(void)
{
    return served().blOptions.queryDoubleOption5();
}

double blOptions_queryDoubleOption6(void)
{
    return served().blOptions.queryDoubleOption6();
}

bool blOptions_queryBoolOption5(void)
{
    return served().blOptions.queryBoolOption5();
}
// Stores the address of each forwarder in its table slot, section by section in the order of the
// supports. The assignments check the types, so a forwarder whose arguments differ from the slot
// does not compile. A slot that is forgotten stays null, and the compiler does not report it. A
// new callback therefore needs both a forwarder above and an assignment here.
void fillTables()
{
    // IVertexSupport
    s_zTables.vertex.queryCoordinates = &vertex_queryCoordinates;
    // This assignment is what stops serveThroughTables from filling again. Without it the function
    // would run on each call; the result would be the same, as the same addresses would be stored.
    s_zTables.vertex.queryUserId = &vertex_queryUserId;
    // IEdgeSupport
    s_zTables.edge.queryEndVertices = &edge_queryEndVertices;
    s_zTables.edge.queryLength = &edge_queryLength;
    s_zTables.edge.queryPointAtParameter = &edge_queryPointAtParameter;
    s_zTables.edge.queryParameterAtPoint = &edge_queryParameterAtPoint;
    s_zTables.edge.queryCurvatureVector = &edge_queryCurvatureVector;
    s_zTables.edge.queryRadiusOfCurvature = &edge_queryRadiusOfCurvature;
    s_zTables.edge.queryNumFacetPoints = &edge_queryNumFacetPoints;
    s_zTables.edge.queryFacetPoints = &edge_queryFacetPoints;
    s_zTables.edge.queryFacetParameters = &edge_queryFacetParameters;
    s_zTables.edge.queryFacetRadii = &edge_queryFacetRadii;
    s_zTables.edge.queryEdgeType = &edge_queryEdgeType;
    s_zTables.edge.queryFacetTolerance = &edge_queryFacetTolerance;
    s_zTables.edge.queryUserId = &edge_queryUserId;
    // Mark, user id and edge type have the same type, int (int), so take care to match the name on
    // both sides.
    s_zTables.edge.queryMark = &edge_queryMark;
    s_zTables.edge.queryIndicator = &edge_queryIndicator;
    // IFaceSupport
    s_zTables.face.queryNumLoops = &face_queryNumLoops;
    s_zTables.face.queryLoopIds = &face_queryLoopIds;
    s_zTables.face.queryLoopEdgeCount = &face_queryLoopEdgeCount;
    s_zTables.face.queryLoopEdges = &face_queryLoopEdges;
    s_zTables.face.queryNumLoopEdges = &face_queryNumLoopEdges;
    s_zTables.face.queryAllLoopEdges = &face_queryAllLoopEdges;
    s_zTables.face.querySurfaceType = &face_querySurfaceType;
    // The numbered data slots 1 to 3 share one type, as do 6 and 7, so a wrong digit among those
    // would go unnoticed.
    s_zTables.face.queryHostFaceData1 = &face_queryHostFaceData1;
    s_zTables.face.queryHostFaceData2 = &face_queryHostFaceData2;
    s_zTables.face.queryHostFaceData3 = &face_queryHostFaceData3;
    s_zTables.face.queryHostFaceData4 = &face_queryHostFaceData4;
    s_zTables.face.queryHostFaceData5 = &face_queryHostFaceData5;
    s_zTables.face.queryHostFaceData6 = &face_queryHostFaceData6;
    s_zTables.face.queryHostFaceData7 = &face_queryHostFaceData7;
    s_zTables.face.queryHostFaceData8 = &face_queryHostFaceData8;
    s_zTables.face.queryNumFacetNodes = &face_queryNumFacetNodes;
    s_zTables.face.hasFacetParameters = &face_hasFacetParameters;
    s_zTables.face.queryFacetNodes = &face_queryFacetNodes;
    s_zTables.face.queryNumFacets = &face_queryNumFacets;
    s_zTables.face.queryFacets = &face_queryFacets;
    s_zTables.face.queryFacetMesh = &face_queryFacetMesh;
    s_zTables.face.queryFacetNodeCurvatures = &face_queryFacetNodeCurvatures;
    s_zTables.face.queryHostFaceData9 = &face_queryHostFaceData9;
    s_zTables.face.hasFacets = &face_hasFacets;
    s_zTables.face.isPeriodic = &face_isPeriodic;
    s_zTables.face.isFillet = &face_isFillet;
    s_zTables.face.queryUserId = &face_queryUserId;
    // IVolumeSupport
    s_zTables.volume.queryNumFaces = &volume_queryNumFaces;
    s_zTables.volume.queryFaceIds = &volume_queryFaceIds;
    s_zTables.volume.queryUserId = &volume_queryUserId;
    // IMeshVertexSupport
    s_zTables.meshVertex.querySize = &meshVertex_querySize;
    s_zTables.meshVertex.hasFrozenNode = &meshVertex_hasFrozenNode;
    s_zTables.meshVertex.queryFrozenNodeLabel = &meshVertex_queryFrozenNodeLabel;
    // IMeshEdgeSupport
    s_zTables.meshEdge.hasFrozenMesh = &meshEdge_hasFrozenMesh;
    s_zTables.meshEdge.queryNumFrozenNodes = &meshEdge_queryNumFrozenNodes;
    s_zTables.meshEdge.getFrozenNodes = &meshEdge_getFrozenNodes;
    s_zTables.meshEdge.queryElementOrder = &meshEdge_queryElementOrder;
    s_zTables.meshEdge.queryNumEdgePointSet = &meshEdge_queryNumEdgePointSet;
    s_zTables.meshEdge.getEdgePointSet = &meshEdge_getEdgePointSet;
    s_zTables.meshEdge.queryNumHardPoints = &meshEdge_queryNumHardPoints;
    s_zTables.meshEdge.getHardPoints = &meshEdge_getHardPoints;
    s_zTables.meshEdge.queryEdgeSettingA = &meshEdge_queryEdgeSettingA;
    s_zTables.meshEdge.queryEdgeSettingB = &meshEdge_queryEdgeSettingB;
    s_zTables.meshEdge.queryEdgeSettingC = &meshEdge_queryEdgeSettingC;
    // The one slot whose function keeps data between calls; the others hold nothing of their own.
    s_zTables.meshEdge.getMatchDefinitions = &meshEdge_getMatchDefinitions;
    s_zTables.meshEdge.queryMeshControl = &meshEdge_queryMeshControl;
    s_zTables.meshEdge.queryPairedEdge = &meshEdge_queryPairedEdge;
    s_zTables.meshEdge.queryMatchEdge = &meshEdge_queryMatchEdge;
    s_zTables.meshEdge.isTinyEdgeCollapsible = &meshEdge_isTinyEdgeCollapsible;
    s_zTables.meshEdge.hasElementSize = &meshEdge_hasElementSize;
    s_zTables.meshEdge.queryNumFaceRecords = &meshEdge_queryNumFaceRecords;
    s_zTables.meshEdge.getFaceRecordFaces = &meshEdge_getFaceRecordFaces;
    s_zTables.meshEdge.getFaceRecordFlags = &meshEdge_getFaceRecordFlags;
    s_zTables.meshEdge.getFaceRecordInts = &meshEdge_getFaceRecordInts;
    s_zTables.meshEdge.getFaceRecordValues = &meshEdge_getFaceRecordValues;
    s_zTables.meshEdge.queryElementSize = &meshEdge_queryElementSize;
    s_zTables.meshEdge.queryIntervals = &meshEdge_queryIntervals;
    s_zTables.meshEdge.queryEdgeValue = &meshEdge_queryEdgeValue;
    s_zTables.meshEdge.querySize = &meshEdge_querySize;
    s_zTables.meshEdge.queryHostEdgeFlag = &meshEdge_queryHostEdgeFlag;
    s_zTables.meshEdge.queryHostEdgeFlagWithValue = &meshEdge_queryHostEdgeFlagWithValue;
    s_zTables.meshEdge.queryFlagA = &meshEdge_queryFlagA;
    s_zTables.meshEdge.queryFlagB = &meshEdge_queryFlagB;
    s_zTables.meshEdge.getEdgeSettings = &meshEdge_getEdgeSettings;
    s_zTables.meshEdge.queryNumBoundingVolumes = &meshEdge_queryNumBoundingVolumes;
    s_zTables.meshEdge.getBoundingVolumes = &meshEdge_getBoundingVolumes;
    // Differs from getEdgeSettings by its leading int, its bool result and its fourth pointer, so
    // the compiler keeps these two apart.
    s_zTables.meshEdge.getEdgeSettingsEx = &meshEdge_getEdgeSettingsEx;
    s_zTables.meshEdge.isFrozenThroughMating = &meshEdge_isFrozenThroughMating;
    // IMeshFaceSupport
    s_zTables.meshFace.isFaceFrozen = &meshFace_isFaceFrozen;
    s_zTables.meshFace.queryNumFrozenNodes = &meshFace_queryNumFrozenNodes;
    s_zTables.meshFace.getFrozenNodes = &meshFace_getFrozenNodes;
    s_zTables.meshFace.queryNumFrozenElements = &meshFace_queryNumFrozenElements;
    s_zTables.meshFace.getFrozenElements = &meshFace_getFrozenElements;
    s_zTables.meshFace.queryMeshType = &meshFace_queryMeshType;
    s_zTables.meshFace.queryFaceSetting = &meshFace_queryFaceSetting;
    s_zTables.meshFace.queryIntervalHints = &meshFace_queryIntervalHints;
    s_zTables.meshFace.queryElementSize = &meshFace_queryElementSize;
    s_zTables.meshFace.queryElementType = &meshFace_queryElementType;
    s_zTables.meshFace.queryElementOrder = &meshFace_queryElementOrder;
    s_zTables.meshFace.queryFrozenReuse = &meshFace_queryFrozenReuse;
    s_zTables.meshFace.queryMidNodeControls = &meshFace_queryMidNodeControls;
    s_zTables.meshFace.queryNumInteriorSizePoints = &meshFace_queryNumInteriorSizePoints;
    s_zTables.meshFace.getInteriorSizePoints = &meshFace_getInteriorSizePoints;
    s_zTables.meshFace.queryNumInteriorHardPoints = &meshFace_queryNumInteriorHardPoints;
    s_zTables.meshFace.getInteriorHardPoints = &meshFace_getInteriorHardPoints;
    s_zTables.meshFace.queryNumFaceLines = &meshFace_queryNumFaceLines;
    s_zTables.meshFace.getFaceLineSizes = &meshFace_getFaceLineSizes;
    s_zTables.meshFace.getFaceLine = &meshFace_getFaceLine;
    s_zTables.meshFace.queryFilletElementCount = &meshFace_queryFilletElementCount;
    s_zTables.meshFace.queryNumMapCornerPoints = &meshFace_queryNumMapCornerPoints;
    s_zTables.meshFace.getMapCornerPoints = &meshFace_getMapCornerPoints;
    s_zTables.meshFace.queryPeriodicAnswer = &meshFace_queryPeriodicAnswer;
    s_zTables.meshFace.queryTargetSize = &meshFace_queryTargetSize;
    s_zTables.meshFace.queryLoopElementSize = &meshFace_queryLoopElementSize;
    s_zTables.meshFace.queryLoopElementCount = &meshFace_queryLoopElementCount;
    s_zTables.meshFace.queryMinElementSize = &meshFace_queryMinElementSize;
    s_zTables.meshFace.queryFilletValue = &meshFace_queryFilletValue;
    s_zTables.meshFace.querySmoothingControlA = &meshFace_querySmoothingControlA;
    s_zTables.meshFace.querySmoothingControlB = &meshFace_querySmoothingControlB;
    s_zTables.meshFace.querySmoothingControlC = &meshFace_querySmoothingControlC;
    s_zTables.meshFace.querySmoothingControlD = &meshFace_querySmoothingControlD;
    s_zTables.meshFace.queryAngleRange = &meshFace_queryAngleRange;
    s_zTables.meshFace.queryShapeCode = &meshFace_queryShapeCode;
    s_zTables.meshFace.queryFilletSizeOption = &meshFace_queryFilletSizeOption;
    s_zTables.meshFace.queryDependencySource = &meshFace_queryDependencySource;
    s_zTables.meshFace.getDependencyRecord = &meshFace_getDependencyRecord;
    s_zTables.meshFace.queryBoundaryLayer = &meshFace_queryBoundaryLayer;
    s_zTables.meshFace.queryBoundaryLayerFaceFlag = &meshFace_queryBoundaryLayerFaceFlag;
    s_zTables.meshFace.queryNumRidgeCurveDefs = &meshFace_queryNumRidgeCurveDefs;
    s_zTables.meshFace.getRidgeCurvePointCounts = &meshFace_getRidgeCurvePointCounts;
    s_zTables.meshFace.getRidgeCurvePoints = &meshFace_getRidgeCurvePoints;
    s_zTables.meshFace.queryOverrideSize = &meshFace_queryOverrideSize;
    s_zTables.meshFace.queryNumBoundingVolumes = &meshFace_queryNumBoundingVolumes;
    s_zTables.meshFace.getBoundingVolumes = &meshFace_getBoundingVolumes;
    s_zTables.meshFace.isMatingSwapAllowed = &meshFace_isMatingSwapAllowed;
    // Placed at the end of the section although its function stands beside the fillet options
    // above. The slots are set by name, so the order of the assignments has no effect.
    s_zTables.meshFace.querySideElementSize = &meshFace_querySideElementSize;
    // IMeshVolumeSupport
    s_zTables.meshVolume.queryElementSize = &meshVolume_queryElementSize;
    s_zTables.meshVolume.queryElementShape = &meshVolume_queryElementShape;
    s_zTables.meshVolume.querySweepType = &meshVolume_querySweepType;
    s_zTables.meshVolume.queryElementOrder = &meshVolume_queryElementOrder;
    s_zTables.meshVolume.queryVolumeSettingA = &meshVolume_queryVolumeSettingA;
    s_zTables.meshVolume.queryVolumeSettingB = &meshVolume_queryVolumeSettingB;
    s_zTables.meshVolume.queryVolumeSettingPair = &meshVolume_queryVolumeSettingPair;
    s_zTables.meshVolume.queryVolumeSettingD = &meshVolume_queryVolumeSettingD;
    s_zTables.meshVolume.queryVolumeRecord = &meshVolume_queryVolumeRecord;
    s_zTables.meshVolume.isVolumeFrozen = &meshVolume_isVolumeFrozen;
    s_zTables.meshVolume.queryNumFrozenNodes = &meshVolume_queryNumFrozenNodes;
    s_zTables.meshVolume.getFrozenNodes = &meshVolume_getFrozenNodes;
    s_zTables.meshVolume.queryNumFrozenElements = &meshVolume_queryNumFrozenElements;
    s_zTables.meshVolume.getFrozenElements = &meshVolume_getFrozenElements;
    s_zTables.meshVolume.queryOmegaWeight = &meshVolume_queryOmegaWeight;
    s_zTables.meshVolume.queryGradation = &meshVolume_queryGradation;
    s_zTables.meshVolume.queryMaxEdgeSize = &meshVolume_queryMaxEdgeSize;
    s_zTables.meshVolume.queryNumAdditionalPyramidEdges = &meshVolume_queryNumAdditionalPyramidEdges;
    s_zTables.meshVolume.getAdditionalPyramidEdges = &meshVolume_getAdditionalPyramidEdges;
    s_zTables.meshVolume.queryNumBoundingVolumes = &meshVolume_queryNumBoundingVolumes;
    s_zTables.meshVolume.getBoundingVolumes = &meshVolume_getBoundingVolumes;
    // IPatchSupport
    s_zTables.patch.queryNumPatchElements = &patch_queryNumPatchElements;
    s_zTables.patch.getPatchElements = &patch_getPatchElements;
    s_zTables.patch.queryPatchElementSize = &patch_queryPatchElementSize;
    s_zTables.patch.queryPatchGrowthRate = &patch_queryPatchGrowthRate;
    s_zTables.patch.queryNumLockedNodePairs = &patch_queryNumLockedNodePairs;
    s_zTables.patch.getLockedNodePairs = &patch_getLockedNodePairs;
    // IRepairVolumeSupport
    s_zTables.repairVolume.queryElementShape = &repairVolume_queryElementShape;
    // The prefix has to be repairVolume here. The functions of the same name for meshVolume have
    // the same type and would be accepted, and repairs would then be answered by the wrong
    // support.
    s_zTables.repairVolume.querySweepType = &repairVolume_querySweepType;
    s_zTables.repairVolume.queryElementOrder = &repairVolume_queryElementOrder;
    s_zTables.repairVolume.queryElementSize = &repairVolume_queryElementSize;
    s_zTables.repairVolume.queryNumLayers = &repairVolume_queryNumLayers;
    // IMeshOptionsSupport
    s_zTables.meshOptions.queryOptionValue2 = &meshOptions_queryOptionValue2;
    s_zTables.meshOptions.queryElementShape = &meshOptions_queryElementShape;
    s_zTables.meshOptions.queryElementOrder = &meshOptions_queryElementOrder;
    s_zTables.meshOptions.queryMidnodeCurvingOption = &meshOptions_queryMidnodeCurvingOption;
    s_zTables.meshOptions.queryOptionValue6 = &meshOptions_queryOptionValue6;
    s_zTables.meshOptions.queryMesherOption = &meshOptions_queryMesherOption;
    s_zTables.meshOptions.queryOptionValue12 = &meshOptions_queryOptionValue12;
    // Counting the assignments of this section from 0, this is number 7, which agrees with the
    // remark "entry 7 of the mesh options table" in ReferenceHostC.h. queryOptionValue12 is number
    // 6, which shows that the number in such a name is not its position.
    s_zTables.meshOptions.queryMultiblockOption = &meshOptions_queryMultiblockOption;
    s_zTables.meshOptions.queryOptionValue14 = &meshOptions_queryOptionValue14;
    s_zTables.meshOptions.queryFlatteningOption = &meshOptions_queryFlatteningOption;
    s_zTables.meshOptions.querySizeControlOption = &meshOptions_querySizeControlOption;
    s_zTables.meshOptions.queryMinElementSizeRatio = &meshOptions_queryMinElementSizeRatio;
    s_zTables.meshOptions.queryQualityCheckOverrideValues = &meshOptions_queryQualityCheckOverrideValues;
    s_zTables.meshOptions.queryQualityCheckOverride = &meshOptions_queryQualityCheckOverride;
    s_zTables.meshOptions.queryOptionValue10 = &meshOptions_queryOptionValue10;
    s_zTables.meshOptions.queryCleanerOption = &meshOptions_queryCleanerOption;
    s_zTables.meshOptions.querySmoothingOption = &meshOptions_querySmoothingOption;
    s_zTables.meshOptions.queryStraightEdgeOption = &meshOptions_queryStraightEdgeOption;
    s_zTables.meshOptions.queryOptionValue18 = &meshOptions_queryOptionValue18;
    s_zTables.meshOptions.queryLastNodeLabel = &meshOptions_queryLastNodeLabel;
    s_zTables.meshOptions.queryLastElementLabel = &meshOptions_queryLastElementLabel;
    s_zTables.meshOptions.queryWarpJacobianCheck = &meshOptions_queryWarpJacobianCheck;
    s_zTables.meshOptions.queryQualityChecks = &meshOptions_queryQualityChecks;
    s_zTables.meshOptions.queryQualityCorrection = &meshOptions_queryQualityCorrection;
    s_zTables.meshOptions.queryWarpThreshold = &meshOptions_queryWarpThreshold;
    s_zTables.meshOptions.queryJacobianRatioThreshold = &meshOptions_queryJacobianRatioThreshold;
    s_zTables.meshOptions.queryPatchJacobianRatioThreshold = &meshOptions_queryPatchJacobianRatioThreshold;
    s_zTables.meshOptions.queryQuadTaperThreshold = &meshOptions_queryQuadTaperThreshold;
    s_zTables.meshOptions.queryQualityCorrectionCount = &meshOptions_queryQualityCorrectionCount;
    // These angle slots and the other thresholds written through a double pointer have one common
    // type, so compare the words Max, Min, Quad and Tri on both sides when changing them.
    s_zTables.meshOptions.queryMaxQuadAngleThreshold = &meshOptions_queryMaxQuadAngleThreshold;
    s_zTables.meshOptions.queryMinQuadAngleThreshold = &meshOptions_queryMinQuadAngleThreshold;
    s_zTables.meshOptions.queryMaxTriAngleThreshold = &meshOptions_queryMaxTriAngleThreshold;
    s_zTables.meshOptions.queryMinTriAngleThreshold = &meshOptions_queryMinTriAngleThreshold;
    s_zTables.meshOptions.queryAttemptMapping = &meshOptions_queryAttemptMapping;
    s_zTables.meshOptions.querySuperEdgeSweepOption = &meshOptions_querySuperEdgeSweepOption;
    s_zTables.meshOptions.queryFreeMapKernelOption = &meshOptions_queryFreeMapKernelOption;
    s_zTables.meshOptions.queryMapMeshMultiblockOption = &meshOptions_queryMapMeshMultiblockOption;
    s_zTables.meshOptions.querySkipPostChecksOption = &meshOptions_querySkipPostChecksOption;
    s_zTables.meshOptions.querySmallFeatureFactor = &meshOptions_querySmallFeatureFactor;
    s_zTables.meshOptions.queryInterpolationOption = &meshOptions_queryInterpolationOption;
    s_zTables.meshOptions.queryBodyAbstractionTolerance = &meshOptions_queryBodyAbstractionTolerance;
    s_zTables.meshOptions.queryReTetVolumeOption = &meshOptions_queryReTetVolumeOption;
    s_zTables.meshOptions.queryMidnodeOption = &meshOptions_queryMidnodeOption;
    s_zTables.meshOptions.queryQuadOnlyOption = &meshOptions_queryQuadOnlyOption;
    s_zTables.meshOptions.querySamplerOption = &meshOptions_querySamplerOption;
    s_zTables.meshOptions.queryAnnularLoopSwitch = &meshOptions_queryAnnularLoopSwitch;
    s_zTables.meshOptions.querySweepTargetSmoothing = &meshOptions_querySweepTargetSmoothing;
    s_zTables.meshOptions.querySweepSmoothing = &meshOptions_querySweepSmoothing;
    s_zTables.meshOptions.queryTwoElementsThroughThickness = &meshOptions_queryTwoElementsThroughThickness;
    s_zTables.meshOptions.queryFacetDataLoadOption = &meshOptions_queryFacetDataLoadOption;
    s_zTables.meshOptions.queryTargetMELQuadMeshing = &meshOptions_queryTargetMELQuadMeshing;
    s_zTables.meshOptions.queryFeatureAbstraction = &meshOptions_queryFeatureAbstraction;
    s_zTables.meshOptions.queryTargetMELForQuadMeshing = &meshOptions_queryTargetMELForQuadMeshing;
    s_zTables.meshOptions.queryElementSizeMeasure = &meshOptions_queryElementSizeMeasure;
    s_zTables.meshOptions.queryOptionValue63 = &meshOptions_queryOptionValue63;
    s_zTables.meshOptions.queryQuadSkewThreshold = &meshOptions_queryQuadSkewThreshold;
    s_zTables.meshOptions.queryAspectRatioThreshold = &meshOptions_queryAspectRatioThreshold;
    s_zTables.meshOptions.queryUseMaxElementSize = &meshOptions_queryUseMaxElementSize;
    s_zTables.meshOptions.queryMaxElementSize = &meshOptions_queryMaxElementSize;
    s_zTables.meshOptions.queryEntitySizePair = &meshOptions_queryEntitySizePair;
    s_zTables.meshOptions.queryEntityRecord = &meshOptions_queryEntityRecord;
    s_zTables.meshOptions.queryBetaShockCorrectionThreshold = &meshOptions_queryBetaShockCorrectionThreshold;
    s_zTables.meshOptions.queryNumPointsOnCircle = &meshOptions_queryNumPointsOnCircle;
    s_zTables.meshOptions.queryElementsPerQuarterCircle = &meshOptions_queryElementsPerQuarterCircle;
    s_zTables.meshOptions.queryReTetMeshing = &meshOptions_queryReTetMeshing;
    s_zTables.meshOptions.queryOptionFlags = &meshOptions_queryOptionFlags;
    s_zTables.meshOptions.queryHostPatchMode = &meshOptions_queryHostPatchMode;
    s_zTables.meshOptions.queryVolumeMeshMethod = &meshOptions_queryVolumeMeshMethod;
    s_zTables.meshOptions.queryEdgeDiscontinuity = &meshOptions_queryEdgeDiscontinuity;
    s_zTables.meshOptions.querySliverFaceOption = &meshOptions_querySliverFaceOption;
    // IDebugSupport
    s_zTables.debug.queryDebugLevel = &debug_queryDebugLevel;
    s_zTables.debug.setDebugLevel = &debug_setDebugLevel;
    s_zTables.debug.isShowResultsOn = &debug_isShowResultsOn;
    s_zTables.debug.isDebugDisplayOn = &debug_isDebugDisplayOn;
    s_zTables.debug.isCleanerDisplayOn = &debug_isCleanerDisplayOn;
    s_zTables.debug.isExtraDebugOn = &debug_isExtraDebugOn;
    s_zTables.debug.queryReportTiming = &debug_queryReportTiming;
    s_zTables.debug.displayNodes3D = &debug_displayNodes3D;
    s_zTables.debug.displayMesh3D = &debug_displayMesh3D;
    s_zTables.debug.displayNodes2D = &debug_displayNodes2D;
    s_zTables.debug.displayMesh2D = &debug_displayMesh2D;
    s_zTables.debug.displayPolyline = &debug_displayPolyline;
    s_zTables.debug.refreshDisplay2D = &debug_refreshDisplay2D;
    s_zTables.debug.refreshDisplay3D = &debug_refreshDisplay3D;
    s_zTables.debug.writeProgressText = &debug_writeProgressText;
    s_zTables.debug.reportProgress = &debug_reportProgress;
    s_zTables.debug.isAbortRequested = &debug_isAbortRequested;
    s_zTables.debug.printText = &debug_printText;
    // The slot takes the text alone; the second argument of the host's method is added by the
    // forwarder.
    s_zTables.debug.askQuestion = &debug_askQuestion;
    s_zTables.debug.queryModelName = &debug_queryModelName;
    s_zTables.debug.queryMeshSummaryFileName = &debug_queryMeshSummaryFileName;
    s_zTables.debug.queryMappedMeshSummaryFileName = &debug_queryMappedMeshSummaryFileName;
    s_zTables.debug.queryXmlSummaryFileName = &debug_queryXmlSummaryFileName;
    s_zTables.debug.printReportText = &debug_printReportText;
    s_zTables.debug.printReportValue = &debug_printReportValue;
    s_zTables.debug.reservedOperationA = &debug_reservedOperationA;
    s_zTables.debug.reservedOperationB = &debug_reservedOperationB;
    s_zTables.debug.keepNodeScratchData = &debug_keepNodeScratchData;
    // IErrorHandler
    s_zTables.errorHandler.reportFatalError = &errorHandler_reportFatalError;
    s_zTables.errorHandler.reportWarning = &errorHandler_reportWarning;
    s_zTables.errorHandler.askYesNo = &errorHandler_askYesNo;
    // IAnalysisSupport
    s_zTables.analysis.queryAdaptivityIteration = &analysis_queryAdaptivityIteration;
    s_zTables.analysis.queryAnalysisResultCount = &analysis_queryAnalysisResultCount;
    s_zTables.analysis.queryAnalysisResults = &analysis_queryAnalysisResults;
    s_zTables.analysis.queryMinElementSize = &analysis_queryMinElementSize;
    s_zTables.analysis.queryAnalysisEntityCount = &analysis_queryAnalysisEntityCount;
    s_zTables.analysis.isGlobalRemeshSelected = &analysis_isGlobalRemeshSelected;
    s_zTables.analysis.isAnalysisResultAvailable = &analysis_isAnalysisResultAvailable;
    s_zTables.analysis.hasSurfaceDependencies = &analysis_hasSurfaceDependencies;
    s_zTables.analysis.querySurfaceDependencies = &analysis_querySurfaceDependencies;
    s_zTables.analysis.queryMaxRefinementRatio = &analysis_queryMaxRefinementRatio;
    // A count slot of type int (void), the same as queryAnalysisResultCount and
    // queryAnalysisEntityCount, so a mix-up among the three would size the wrong arrays without a
    // compile error.
    s_zTables.analysis.queryNumLockedFaces = &analysis_queryNumLockedFaces;
    s_zTables.analysis.queryLockedFaces = &analysis_queryLockedFaces;
    // IElementSupport
    s_zTables.element.queryJacobianFailure = &element_queryJacobianFailure;
    s_zTables.element.queryElementQuality = &element_queryElementQuality;
    s_zTables.element.checkTet = &element_checkTet;
    s_zTables.element.queryElementValue = &element_queryElementValue;
    s_zTables.element.queryElementValues = &element_queryElementValues;
    s_zTables.element.queryElementVectors = &element_queryElementVectors;
    // IHybridMesherSupport
    s_zTables.hybridMesher.isHybridMeshingOn = &hybridMesher_isHybridMeshingOn;
    s_zTables.hybridMesher.queryResolution = &hybridMesher_queryResolution;
    s_zTables.hybridMesher.queryDistance = &hybridMesher_queryDistance;
    s_zTables.hybridMesher.queryHexaOrder = &hybridMesher_queryHexaOrder;
    s_zTables.hybridMesher.queryCoordinateSystem = &hybridMesher_queryCoordinateSystem;
    s_zTables.hybridMesher.queryFurtherSettings = &hybridMesher_queryFurtherSettings;
    // IBLOptionsSupport
    s_zTables.blOptions.queryBoundaryLayerElementOrder = &blOptions_queryBoundaryLayerElementOrder;
    s_zTables.blOptions.queryBoolOption0 = &blOptions_queryBoolOption0;
    s_zTables.blOptions.queryBoolOption1 = &blOptions_queryBoolOption1;
    s_zTables.blOptions.queryBoolOption2 = &blOptions_queryBoolOption2;
    s_zTables.blOptions.queryDoubleOption4 = &blOptions_queryDoubleOption4;
    s_zTables.blOptions.queryDoubleOption5 = &blOptions_queryDoubleOption5;
    s_zTables.blOptions.queryDoubleOption6 = &blOptions_queryDoubleOption6;
    s_zTables.blOptions.queryBoolOption5 = &blOptions_queryBoolOption5;
}

} // namespace

// Makes the given host the one behind the tables and returns the tables. The reference is the same
// on each call: after serving host A and then host B, a caller that still holds the tables from
// the first call reaches B through them. The host is borrowed, so it must stay alive while the
// tables are in use.
const ReferenceHostTables& serveThroughTables(ReferenceHost& host)
{
    // Set on each call, while the tables are filled once. The forwarders look the host up through
    // this pointer, so a change of host needs no change of the tables.
    s_pzServed = &host;
    // The tables are filled at the first call and not at program start. One slot stands for the
    // whole set, which works because fillTables sets them together; the slots themselves do not
    // depend on the host.
    if (s_zTables.vertex.queryUserId == nullptr)
        fillTables();
    return s_zTables;
}

// Gives back the host passed last to serveThroughTables, or null before the first call. The
// forwarders do not make that check themselves, so this is the way to ask whether the tables can
// be called. Ownership stays where it was.
ReferenceHost* servedHost()
{
    return s_pzServed;
}

} // namespace qorhost
