// Per-table rows of the adapter tests, one line per support operation:
// its answer and outputs without the callback, and the table entry it calls.
#ifndef QOR_CALLBACKTABLEROWS_H
#define QOR_CALLBACKTABLEROWS_H

#include "AdapterHarness.h"
#include "CQORSupportAdapters.h"
#include "ReferenceHost.h"

namespace adapters_test {

// Fills the vertex table one entry at a time by handing record a member pointer as a template
// argument. Each call is therefore a separate instantiation bound to one entry at compile time,
// which matters because a plain C function pointer has no room to carry a name or an index of its
// own. The function is inline, as are the others here, so that the header can be included in
// several translation units without duplicate definitions.
inline void recordEveryVertexSupportEntry(QOR_TzVertexSupportTable& zTable)
{
    // The position of a line in this list does not decide which entry is set; the member pointer
    // does. The lines still follow the order of the indices expected by
    // checkPresentVertexSupportEntries, here 0 for queryCoordinates and 1 for queryUserId, which
    // makes the two easy to compare.
    record<&QOR_TzVertexSupportTable::queryCoordinates>(zTable);
    record<&QOR_TzVertexSupportTable::queryUserId>(zTable);
}

// Takes an adapter object whose table has no vertex callbacks and lists what each operation must
// then give by itself. The object is used through the interface reference, so the calls go the way
// a user of IVertexSupport would make them. The method name is passed again as a string because
// C++ cannot recover it from a member pointer.
inline void checkAbsentVertexSupportEntries(TYX::CaeQor::IVertexSupport& zObject)
{
    // ResultKind::FirstArg means that the expected answer is not a constant but the first argument
    // of the call. Without a callback an entity id is thus its own user id: asked about id 5, the
    // operation answers 5.
    checkDefault(zObject, &TYX::CaeQor::IVertexSupport::queryUserId, "queryUserId", ResultKind::FirstArg, 0);
    // ResultKind::Nothing is for an operation without a return value, so there is no answer to
    // compare. No output is listed for this row either, in contrast to rows that end with a braced
    // list of writeOf items.
    checkDefault(zObject, &TYX::CaeQor::IVertexSupport::queryCoordinates, "queryCoordinates", ResultKind::Nothing, 0);
}

// Counterpart of the absent check for a table whose entries are filled. The number in each row is
// the index of the table entry that the operation has to call, and Conv says how the callback's
// answer may change on its way back. A wrong number here means the row expects another callback
// than the one the adapter uses.
inline void checkPresentVertexSupportEntries(TYX::CaeQor::IVertexSupport& zObject)
{
    // The rows stand in a different order from the table: this operation comes first here but is
    // entry 1, while queryCoordinates comes second and is entry 0. Take the index from the table,
    // not from the position of the row.
    checkForward(zObject, &TYX::CaeQor::IVertexSupport::queryUserId, "queryUserId", 1, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IVertexSupport::queryCoordinates, "queryCoordinates", 0, Conv::Same);
}

// Runs the same operations against an object backed by the reference host and passes the host's
// call log along, so that each row can look for its call there. No index and no expected value
// appear, because what is tested is that the call arrives at the host and not what it answers.
inline void checkHostServesVertexSupportEntries(TYX::CaeQor::IVertexSupport& zObject, qorhost::CallLog& zHost)
{
    // The log is passed by non-const reference and is shared by the rows of the function. The
    // string is what ties a row to a host operation, so it has to be kept equal to the method name
    // when a method is renamed.
    checkReachesHost(zObject, &TYX::CaeQor::IVertexSupport::queryUserId, "queryUserId", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IVertexSupport::queryCoordinates, "queryCoordinates", zHost);
}

// Fills fifteen entries of the edge table. The indices in checkPresentEdgeSupportEntries run up to
// 16, so the number of lines here is not the size of the table: indices 10 and 11 are named
// neither here nor there.
inline void recordEveryEdgeSupportEntry(QOR_TzEdgeSupportTable& zTable)
{
    record<&QOR_TzEdgeSupportTable::queryEndVertices>(zTable);
    record<&QOR_TzEdgeSupportTable::queryLength>(zTable);
    record<&QOR_TzEdgeSupportTable::queryPointAtParameter>(zTable);
    record<&QOR_TzEdgeSupportTable::queryParameterAtPoint>(zTable);
    record<&QOR_TzEdgeSupportTable::queryCurvatureVector>(zTable);
    record<&QOR_TzEdgeSupportTable::queryRadiusOfCurvature>(zTable);
    record<&QOR_TzEdgeSupportTable::queryNumFacetPoints>(zTable);
    record<&QOR_TzEdgeSupportTable::queryFacetPoints>(zTable);
    record<&QOR_TzEdgeSupportTable::queryFacetParameters>(zTable);
    // The last entry before the gap in the numbering. Up to here the line position and the table
    // index agree, from queryEndVertices at 0 to queryFacetRadii at 9; the next line,
    // queryEdgeType, is the eleventh of the list but table entry 12.
    record<&QOR_TzEdgeSupportTable::queryFacetRadii>(zTable);
    record<&QOR_TzEdgeSupportTable::queryEdgeType>(zTable);
    record<&QOR_TzEdgeSupportTable::queryFacetTolerance>(zTable);
    record<&QOR_TzEdgeSupportTable::queryUserId>(zTable);
    record<&QOR_TzEdgeSupportTable::queryMark>(zTable);
    record<&QOR_TzEdgeSupportTable::queryIndicator>(zTable);
}

// Fixes the answers an edge object gives when the table has no callbacks. Apart from the user id,
// which falls back to the id passed in, and the facet tolerance, which falls back to zero, each
// operation answers minus one. That holds for the count queryNumFacetPoints too, so a caller sees
// a negative count here and not an empty edge.
inline void checkAbsentEdgeSupportEntries(TYX::CaeQor::IEdgeSupport& zObject)
{
    checkDefault(zObject, &TYX::CaeQor::IEdgeSupport::queryUserId, "queryUserId", ResultKind::FirstArg, 0);
    // The fallback is the integer -1 and no output is listed for the row. A caller must therefore
    // look at the answer before it reads the vertices.
    checkDefault(zObject, &TYX::CaeQor::IEdgeSupport::queryEndVertices, "queryEndVertices", ResultKind::Value, -1);
    // The length is the answer itself and not a status beside an output, hence the floating-point
    // literal. A fallback of -1.0 can be told from a real length, which is not negative, whereas
    // 0.0 could be mistaken for a degenerate edge.
    checkDefault(zObject, &TYX::CaeQor::IEdgeSupport::queryLength, "queryLength", ResultKind::Value, -1.0);
    checkDefault(zObject, &TYX::CaeQor::IEdgeSupport::queryPointAtParameter, "queryPointAtParameter", ResultKind::Value, -1);
    checkDefault(zObject, &TYX::CaeQor::IEdgeSupport::queryParameterAtPoint, "queryParameterAtPoint", ResultKind::Value, -1);
    checkDefault(zObject, &TYX::CaeQor::IEdgeSupport::queryCurvatureVector, "queryCurvatureVector", ResultKind::Value, -1);
    // Although the operation asks for a radius, its fallback is written as the integer -1, unlike
    // the -1.0 of queryLength. The literals in this column follow the kind of answer each
    // operation gives, so do not make them uniform.
    checkDefault(zObject, &TYX::CaeQor::IEdgeSupport::queryRadiusOfCurvature, "queryRadiusOfCurvature", ResultKind::Value, -1);
    checkDefault(zObject, &TYX::CaeQor::IEdgeSupport::queryNumFacetPoints, "queryNumFacetPoints", ResultKind::Value, -1);
    checkDefault(zObject, &TYX::CaeQor::IEdgeSupport::queryFacetPoints, "queryFacetPoints", ResultKind::Value, -1);
    checkDefault(zObject, &TYX::CaeQor::IEdgeSupport::queryFacetParameters, "queryFacetParameters", ResultKind::Value, -1);
    checkDefault(zObject, &TYX::CaeQor::IEdgeSupport::queryFacetRadii, "queryFacetRadii", ResultKind::Value, -1);
    // Zero, not minus one, is the fallback for the tolerance. Code that tests for a negative
    // answer to find out that nothing was supplied will not notice it here.
    checkDefault(zObject, &TYX::CaeQor::IEdgeSupport::queryFacetTolerance, "queryFacetTolerance", ResultKind::Value, 0.0);
    checkDefault(zObject, &TYX::CaeQor::IEdgeSupport::queryEdgeType, "queryEdgeType", ResultKind::Value, -1);
    checkDefault(zObject, &TYX::CaeQor::IEdgeSupport::queryMark, "queryMark", ResultKind::Value, -1);
    checkDefault(zObject, &TYX::CaeQor::IEdgeSupport::queryIndicator, "queryIndicator", ResultKind::Value, -1);
}

// Ties each edge operation to its table entry. All rows use Conv::Same, so the callback's answer
// has to come back unchanged. The indices cover 0 to 9 and 12 to 16; adding a row for a new
// operation means finding its real slot in the table, not counting the rows.
inline void checkPresentEdgeSupportEntries(TYX::CaeQor::IEdgeSupport& zObject)
{
    // First in the list of operations but entry 14 in the table. Fourteen is also two more than
    // its position in recordEveryEdgeSupportEntry, where twelve lines come before it, because
    // entries 10 and 11 are passed over.
    checkForward(zObject, &TYX::CaeQor::IEdgeSupport::queryUserId, "queryUserId", 14, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IEdgeSupport::queryEndVertices, "queryEndVertices", 0, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IEdgeSupport::queryLength, "queryLength", 1, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IEdgeSupport::queryPointAtParameter, "queryPointAtParameter", 2, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IEdgeSupport::queryParameterAtPoint, "queryParameterAtPoint", 3, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IEdgeSupport::queryCurvatureVector, "queryCurvatureVector", 4, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IEdgeSupport::queryRadiusOfCurvature, "queryRadiusOfCurvature", 5, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IEdgeSupport::queryNumFacetPoints, "queryNumFacetPoints", 6, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IEdgeSupport::queryFacetPoints, "queryFacetPoints", 7, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IEdgeSupport::queryFacetParameters, "queryFacetParameters", 8, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IEdgeSupport::queryFacetRadii, "queryFacetRadii", 9, Conv::Same);
    // Entry 13 is listed before entry 12 because the rows follow the order of the operations, the
    // same order as in the absent check. The two indices are easy to swap when the rows are
    // edited, and both rows would still compile, since the index is just a number.
    checkForward(zObject, &TYX::CaeQor::IEdgeSupport::queryFacetTolerance, "queryFacetTolerance", 13, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IEdgeSupport::queryEdgeType, "queryEdgeType", 12, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IEdgeSupport::queryMark, "queryMark", 15, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IEdgeSupport::queryIndicator, "queryIndicator", 16, Conv::Same);
}

// Repeats the fifteen edge operations against the host in the order used by the absent and present
// checks. Keeping the three lists in the same order lets a maintainer see at a glance whether an
// operation has its row in each of them.
inline void checkHostServesEdgeSupportEntries(TYX::CaeQor::IEdgeSupport& zObject, qorhost::CallLog& zHost)
{
    checkReachesHost(zObject, &TYX::CaeQor::IEdgeSupport::queryUserId, "queryUserId", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IEdgeSupport::queryEndVertices, "queryEndVertices", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IEdgeSupport::queryLength, "queryLength", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IEdgeSupport::queryPointAtParameter, "queryPointAtParameter", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IEdgeSupport::queryParameterAtPoint, "queryParameterAtPoint", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IEdgeSupport::queryCurvatureVector, "queryCurvatureVector", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IEdgeSupport::queryRadiusOfCurvature, "queryRadiusOfCurvature", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IEdgeSupport::queryNumFacetPoints, "queryNumFacetPoints", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IEdgeSupport::queryFacetPoints, "queryFacetPoints", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IEdgeSupport::queryFacetParameters, "queryFacetParameters", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IEdgeSupport::queryFacetRadii, "queryFacetRadii", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IEdgeSupport::queryFacetTolerance, "queryFacetTolerance", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IEdgeSupport::queryEdgeType, "queryEdgeType", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IEdgeSupport::queryMark, "queryMark", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IEdgeSupport::queryIndicator, "queryIndicator", zHost);
}

// Fills the twenty-seven entries of the face table, index 0 to 26, without a gap. Here the
// position of a line equals the index expected by checkPresentFaceSupportEntries, for example
// queryNumFacetNodes in sixteenth place with index 15.
inline void recordEveryFaceSupportEntry(QOR_TzFaceSupportTable& zTable)
{
    record<&QOR_TzFaceSupportTable::queryNumLoops>(zTable);
    record<&QOR_TzFaceSupportTable::queryLoopIds>(zTable);
    record<&QOR_TzFaceSupportTable::queryLoopEdgeCount>(zTable);
    record<&QOR_TzFaceSupportTable::queryLoopEdges>(zTable);
    record<&QOR_TzFaceSupportTable::queryNumLoopEdges>(zTable);
    record<&QOR_TzFaceSupportTable::queryAllLoopEdges>(zTable);
    record<&QOR_TzFaceSupportTable::querySurfaceType>(zTable);
    // The digit at the end of these names is not the table index. The first of them is entry 7 and
    // the eighth is entry 14, so within this run the index is the digit plus six.
    record<&QOR_TzFaceSupportTable::queryHostFaceData1>(zTable);
    record<&QOR_TzFaceSupportTable::queryHostFaceData2>(zTable);
    record<&QOR_TzFaceSupportTable::queryHostFaceData3>(zTable);
    record<&QOR_TzFaceSupportTable::queryHostFaceData4>(zTable);
    record<&QOR_TzFaceSupportTable::queryHostFaceData5>(zTable);
    record<&QOR_TzFaceSupportTable::queryHostFaceData6>(zTable);
    record<&QOR_TzFaceSupportTable::queryHostFaceData7>(zTable);
    record<&QOR_TzFaceSupportTable::queryHostFaceData8>(zTable);
    record<&QOR_TzFaceSupportTable::queryNumFacetNodes>(zTable);
    record<&QOR_TzFaceSupportTable::hasFacetParameters>(zTable);
    record<&QOR_TzFaceSupportTable::queryFacetNodes>(zTable);
    record<&QOR_TzFaceSupportTable::queryNumFacets>(zTable);
    record<&QOR_TzFaceSupportTable::queryFacets>(zTable);
    record<&QOR_TzFaceSupportTable::queryFacetMesh>(zTable);
    record<&QOR_TzFaceSupportTable::queryFacetNodeCurvatures>(zTable);
    // The ninth of these operations does not continue the run above. It sits at entry 22, after
    // the facet entries, so the rule of digit plus six, which would give 15, does not hold for it.
    record<&QOR_TzFaceSupportTable::queryHostFaceData9>(zTable);
    record<&QOR_TzFaceSupportTable::hasFacets>(zTable);
    record<&QOR_TzFaceSupportTable::isPeriodic>(zTable);
    record<&QOR_TzFaceSupportTable::isFillet>(zTable);
    record<&QOR_TzFaceSupportTable::queryUserId>(zTable);
}

// Sets down the answers of a face object without callbacks. Three patterns occur beside the user
// id: yes-or-no questions answer false, counts answer 0, and operations that fetch data or
// classify the surface answer -1. A caller that loops over the count therefore does nothing, and
// one that fetches directly sees a negative answer.
inline void checkAbsentFaceSupportEntries(TYX::CaeQor::IFaceSupport& zObject)
{
    checkDefault(zObject, &TYX::CaeQor::IFaceSupport::queryUserId, "queryUserId", ResultKind::FirstArg, 0);
    checkDefault(zObject, &TYX::CaeQor::IFaceSupport::isPeriodic, "isPeriodic", ResultKind::Value, false);
    checkDefault(zObject, &TYX::CaeQor::IFaceSupport::isFillet, "isFillet", ResultKind::Value, false);
    // The count falls back to 0 while queryLoopIds, which fetches the items, falls back to -1. A
    // face without callbacks thus looks like a face with no loops, and the fetch is not reached by
    // a caller that checks the count first.
    checkDefault(zObject, &TYX::CaeQor::IFaceSupport::queryNumLoops, "queryNumLoops", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IFaceSupport::queryLoopIds, "queryLoopIds", ResultKind::Value, -1);
    checkDefault(zObject, &TYX::CaeQor::IFaceSupport::queryLoopEdgeCount, "queryLoopEdgeCount", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IFaceSupport::queryLoopEdges, "queryLoopEdges", ResultKind::Value, -1);
    checkDefault(zObject, &TYX::CaeQor::IFaceSupport::queryNumLoopEdges, "queryNumLoopEdges", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IFaceSupport::queryAllLoopEdges, "queryAllLoopEdges", ResultKind::Value, -1);
    checkDefault(zObject, &TYX::CaeQor::IFaceSupport::querySurfaceType, "querySurfaceType", ResultKind::Value, -1);
    checkDefault(zObject, &TYX::CaeQor::IFaceSupport::queryHostFaceData1, "queryHostFaceData1", ResultKind::Value, -1);
    checkDefault(zObject, &TYX::CaeQor::IFaceSupport::queryHostFaceData2, "queryHostFaceData2", ResultKind::Value, -1);
    checkDefault(zObject, &TYX::CaeQor::IFaceSupport::queryHostFaceData3, "queryHostFaceData3", ResultKind::Value, -1);
    // The one among the first eight operations of this name that falls back to 0; the other seven
    // answer -1. The difference is part of what the test holds fixed, so this row must not be
    // aligned with its neighbours.
    checkDefault(zObject, &TYX::CaeQor::IFaceSupport::queryHostFaceData4, "queryHostFaceData4", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IFaceSupport::queryHostFaceData5, "queryHostFaceData5", ResultKind::Value, -1);
    checkDefault(zObject, &TYX::CaeQor::IFaceSupport::queryHostFaceData6, "queryHostFaceData6", ResultKind::Value, -1);
    checkDefault(zObject, &TYX::CaeQor::IFaceSupport::queryHostFaceData7, "queryHostFaceData7", ResultKind::Value, -1);
    checkDefault(zObject, &TYX::CaeQor::IFaceSupport::queryHostFaceData8, "queryHostFaceData8", ResultKind::Value, -1);
    // Answers false, in line with the zero counts of queryNumFacetNodes and queryNumFacets below.
    // A caller gets a consistent picture of a face without facets, whichever of the three it asks.
    checkDefault(zObject, &TYX::CaeQor::IFaceSupport::hasFacets, "hasFacets", ResultKind::Value, false);
    checkDefault(zObject, &TYX::CaeQor::IFaceSupport::hasFacetParameters, "hasFacetParameters", ResultKind::Value, false);
    checkDefault(zObject, &TYX::CaeQor::IFaceSupport::queryNumFacetNodes, "queryNumFacetNodes", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IFaceSupport::queryFacetNodes, "queryFacetNodes", ResultKind::Value, -1);
    checkDefault(zObject, &TYX::CaeQor::IFaceSupport::queryNumFacets, "queryNumFacets", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IFaceSupport::queryFacets, "queryFacets", ResultKind::Value, -1);
    checkDefault(zObject, &TYX::CaeQor::IFaceSupport::queryFacetMesh, "queryFacetMesh", ResultKind::Value, -1);
    // Falls back to 0, unlike the three fetching operations around queryNumFacets, which answer
    // -1. Code that treats a negative answer as the sign of missing data does not get that sign
    // here.
    checkDefault(zObject, &TYX::CaeQor::IFaceSupport::queryFacetNodeCurvatures, "queryFacetNodeCurvatures", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IFaceSupport::queryHostFaceData9, "queryHostFaceData9", ResultKind::Value, 0);
}

// Connects the face operations with table entries 0 to 26, each index used once. Four rows, the
// yes-or-no questions, use Conv::Bool because the answer of the callback reaches the caller as a
// bool; the others hand it back as it is.
inline void checkPresentFaceSupportEntries(TYX::CaeQor::IFaceSupport& zObject)
{
    checkForward(zObject, &TYX::CaeQor::IFaceSupport::queryUserId, "queryUserId", 26, Conv::Same);
    // With Conv::Bool the comparison is made after conversion to bool. In C++ a nonzero number
    // converts to true, so a callback that answers 7 and one that answers 1 look alike to the
    // caller.
    checkForward(zObject, &TYX::CaeQor::IFaceSupport::isPeriodic, "isPeriodic", 24, Conv::Bool);
    checkForward(zObject, &TYX::CaeQor::IFaceSupport::isFillet, "isFillet", 25, Conv::Bool);
    checkForward(zObject, &TYX::CaeQor::IFaceSupport::queryNumLoops, "queryNumLoops", 0, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IFaceSupport::queryLoopIds, "queryLoopIds", 1, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IFaceSupport::queryLoopEdgeCount, "queryLoopEdgeCount", 2, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IFaceSupport::queryLoopEdges, "queryLoopEdges", 3, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IFaceSupport::queryNumLoopEdges, "queryNumLoopEdges", 4, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IFaceSupport::queryAllLoopEdges, "queryAllLoopEdges", 5, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IFaceSupport::querySurfaceType, "querySurfaceType", 6, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IFaceSupport::queryHostFaceData1, "queryHostFaceData1", 7, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IFaceSupport::queryHostFaceData2, "queryHostFaceData2", 8, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IFaceSupport::queryHostFaceData3, "queryHostFaceData3", 9, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IFaceSupport::queryHostFaceData4, "queryHostFaceData4", 10, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IFaceSupport::queryHostFaceData5, "queryHostFaceData5", 11, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IFaceSupport::queryHostFaceData6, "queryHostFaceData6", 12, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IFaceSupport::queryHostFaceData7, "queryHostFaceData7", 13, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IFaceSupport::queryHostFaceData8, "queryHostFaceData8", 14, Conv::Same);
    // Entry 23, although the operation is listed before hasFacetParameters at 16 and
    // queryNumFacetNodes at 15. In the table it comes after the facet data, next to isPeriodic at
    // 24 and isFillet at 25.
    checkForward(zObject, &TYX::CaeQor::IFaceSupport::hasFacets, "hasFacets", 23, Conv::Bool);
    // Stands between two numeric entries in the table, 15 and 17, and needs Conv::Bool where both
    // of those need Conv::Same. When a block of facet rows is copied, this is the one whose last
    // argument differs.
    checkForward(zObject, &TYX::CaeQor::IFaceSupport::hasFacetParameters, "hasFacetParameters", 16, Conv::Bool);
    checkForward(zObject, &TYX::CaeQor::IFaceSupport::queryNumFacetNodes, "queryNumFacetNodes", 15, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IFaceSupport::queryFacetNodes, "queryFacetNodes", 17, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IFaceSupport::queryNumFacets, "queryNumFacets", 18, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IFaceSupport::queryFacets, "queryFacets", 19, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IFaceSupport::queryFacetMesh, "queryFacetMesh", 20, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IFaceSupport::queryFacetNodeCurvatures, "queryFacetNodeCurvatures", 21, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IFaceSupport::queryHostFaceData9, "queryHostFaceData9", 22, Conv::Same);
}

// Sends the twenty-seven face operations to the host, in the order of the absent and present
// checks. An operation that fell back to its built-in answer instead of calling out would leave no
// call in the log, and that is the difference this function can show and the absent check cannot.
inline void checkHostServesFaceSupportEntries(TYX::CaeQor::IFaceSupport& zObject, qorhost::CallLog& zHost)
{
    checkReachesHost(zObject, &TYX::CaeQor::IFaceSupport::queryUserId, "queryUserId", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IFaceSupport::isPeriodic, "isPeriodic", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IFaceSupport::isFillet, "isFillet", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IFaceSupport::queryNumLoops, "queryNumLoops", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IFaceSupport::queryLoopIds, "queryLoopIds", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IFaceSupport::queryLoopEdgeCount, "queryLoopEdgeCount", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IFaceSupport::queryLoopEdges, "queryLoopEdges", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IFaceSupport::queryNumLoopEdges, "queryNumLoopEdges", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IFaceSupport::queryAllLoopEdges, "queryAllLoopEdges", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IFaceSupport::querySurfaceType, "querySurfaceType", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IFaceSupport::queryHostFaceData1, "queryHostFaceData1", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IFaceSupport::queryHostFaceData2, "queryHostFaceData2", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IFaceSupport::queryHostFaceData3, "queryHostFaceData3", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IFaceSupport::queryHostFaceData4, "queryHostFaceData4", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IFaceSupport::queryHostFaceData5, "queryHostFaceData5", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IFaceSupport::queryHostFaceData6, "queryHostFaceData6", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IFaceSupport::queryHostFaceData7, "queryHostFaceData7", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IFaceSupport::queryHostFaceData8, "queryHostFaceData8", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IFaceSupport::hasFacets, "hasFacets", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IFaceSupport::hasFacetParameters, "hasFacetParameters", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IFaceSupport::queryNumFacetNodes, "queryNumFacetNodes", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IFaceSupport::queryFacetNodes, "queryFacetNodes", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IFaceSupport::queryNumFacets, "queryNumFacets", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IFaceSupport::queryFacets, "queryFacets", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IFaceSupport::queryFacetMesh, "queryFacetMesh", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IFaceSupport::queryFacetNodeCurvatures, "queryFacetNodeCurvatures", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IFaceSupport::queryHostFaceData9, "queryHostFaceData9", zHost);
}

// Fills the three entries of the volume table. As in the vertex, edge and face tables, the user id
// entry comes after the geometry entries, while the check functions list it first.
inline void recordEveryVolumeSupportEntry(QOR_TzVolumeSupportTable& zTable)
{
    record<&QOR_TzVolumeSupportTable::queryNumFaces>(zTable);
    record<&QOR_TzVolumeSupportTable::queryFaceIds>(zTable);
    record<&QOR_TzVolumeSupportTable::queryUserId>(zTable);
}

// Without callbacks a volume answers its own id as user id and -1 to the other two questions. The
// count of faces is -1 and not 0, which differs from the face object, where queryNumLoops falls
// back to 0.
inline void checkAbsentVolumeSupportEntries(TYX::CaeQor::IVolumeSupport& zObject)
{
    checkDefault(zObject, &TYX::CaeQor::IVolumeSupport::queryUserId, "queryUserId", ResultKind::FirstArg, 0);
    // A negative count needs its own test in the caller. A loop that runs while the index is less
    // than the count does nothing with -1, but an allocation sized from the count would go wrong.
    checkDefault(zObject, &TYX::CaeQor::IVolumeSupport::queryNumFaces, "queryNumFaces", ResultKind::Value, -1);
    checkDefault(zObject, &TYX::CaeQor::IVolumeSupport::queryFaceIds, "queryFaceIds", ResultKind::Value, -1);
}

// Expects entries 0 to 2, each with the answer unchanged. The rows begin with entry 2, because the
// user id leads the list of operations and closes the table.
inline void checkPresentVolumeSupportEntries(TYX::CaeQor::IVolumeSupport& zObject)
{
    checkForward(zObject, &TYX::CaeQor::IVolumeSupport::queryUserId, "queryUserId", 2, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IVolumeSupport::queryNumFaces, "queryNumFaces", 0, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IVolumeSupport::queryFaceIds, "queryFaceIds", 1, Conv::Same);
}

// Checks that the three volume operations end in a call on the host. The object is expected to be
// connected to the same host whose log is passed in; with the log of another host no call would be
// found.
inline void checkHostServesVolumeSupportEntries(TYX::CaeQor::IVolumeSupport& zObject, qorhost::CallLog& zHost)
{
    checkReachesHost(zObject, &TYX::CaeQor::IVolumeSupport::queryUserId, "queryUserId", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IVolumeSupport::queryNumFaces, "queryNumFaces", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IVolumeSupport::queryFaceIds, "queryFaceIds", zHost);
}

// Fills the three entries of the mesh vertex table. Here table order and operation order agree, so
// the indices in checkPresentMeshVertexSupportEntries are simply 0, 1 and 2.
inline void recordEveryMeshVertexSupportEntry(QOR_TzMeshVertexSupportTable& zTable)
{
    record<&QOR_TzMeshVertexSupportTable::querySize>(zTable);
    record<&QOR_TzMeshVertexSupportTable::hasFrozenNode>(zTable);
    record<&QOR_TzMeshVertexSupportTable::queryFrozenNodeLabel>(zTable);
}

// Lists the fallbacks of a mesh vertex, the first in this header to have output values beside the
// answer. The braced list at the end of a row names each value that the operation itself has to
// write when no callback does it.
inline void checkAbsentMeshVertexSupportEntries(TYX::CaeQor::IMeshVertexSupport& zObject)
{
    // Each writeOf item gives the argument number, the value and the element within that argument,
    // and its template type gives the width. The row reads: answer 0, and -1.0 in element 0 of
    // both argument 2 and argument 3. Because the answer is 0, the two negative sizes are what
    // tells the caller that none was supplied.
    checkDefault(zObject, &TYX::CaeQor::IMeshVertexSupport::querySize, "querySize", ResultKind::Value, 0, {writeOf<double>(2, double(-1.0), 0), writeOf<double>(3, double(-1.0), 0)});
    checkDefault(zObject, &TYX::CaeQor::IMeshVertexSupport::hasFrozenNode, "hasFrozenNode", ResultKind::Value, false);
    // The label falls back to -1, matching the false of hasFrozenNode. A caller that skips the
    // question and asks for the label directly still gets a value that differs from a label of
    // zero or more.
    checkDefault(zObject, &TYX::CaeQor::IMeshVertexSupport::queryFrozenNodeLabel, "queryFrozenNodeLabel", ResultKind::Value, -1);
}

inline void checkPresentMeshVertexSupportEntries(TYX::CaeQor::IMeshVertexSupport& zObject)
{
    checkForward(zObject, &TYX::CaeQor::IMeshVertexSupport::querySize, "querySize", 0, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshVertexSupport::hasFrozenNode, "hasFrozenNode", 1, Conv::Bool);
    checkForward(zObject, &TYX::CaeQor::IMeshVertexSupport::queryFrozenNodeLabel, "queryFrozenNodeLabel", 2, Conv::Same);
}

// Makes the three calls against the host and looks for them in its log. Together with the absent
// and present checks this covers the three states of an entry: empty, filled by the test, and
// filled by a host.
inline void checkHostServesMeshVertexSupportEntries(TYX::CaeQor::IMeshVertexSupport& zObject, qorhost::CallLog& zHost)
{
    checkReachesHost(zObject, &TYX::CaeQor::IMeshVertexSupport::querySize, "querySize", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshVertexSupport::hasFrozenNode, "hasFrozenNode", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshVertexSupport::queryFrozenNodeLabel, "queryFrozenNodeLabel", zHost);
}

// Fills the thirty-five entries of the mesh edge table, index 0 to 34 in this order. If an entry
// is added to the table it needs a line here, otherwise it keeps whatever value the caller's table
// held before the call.
inline void recordEveryMeshEdgeSupportEntry(QOR_TzMeshEdgeSupportTable& zTable)
{
    record<&QOR_TzMeshEdgeSupportTable::hasFrozenMesh>(zTable);
    record<&QOR_TzMeshEdgeSupportTable::queryNumFrozenNodes>(zTable);
    record<&QOR_TzMeshEdgeSupportTable::getFrozenNodes>(zTable);
    record<&QOR_TzMeshEdgeSupportTable::queryElementOrder>(zTable);
    record<&QOR_TzMeshEdgeSupportTable::queryNumEdgePointSet>(zTable);
    record<&QOR_TzMeshEdgeSupportTable::getEdgePointSet>(zTable);
    record<&QOR_TzMeshEdgeSupportTable::queryNumHardPoints>(zTable);
    record<&QOR_TzMeshEdgeSupportTable::getHardPoints>(zTable);
    record<&QOR_TzMeshEdgeSupportTable::queryEdgeSettingA>(zTable);
    record<&QOR_TzMeshEdgeSupportTable::queryEdgeSettingB>(zTable);
    record<&QOR_TzMeshEdgeSupportTable::queryEdgeSettingC>(zTable);
    // Entry 11 of the table. It is recorded here and has a row in the host check, while the absent
    // and present checks go from queryEdgeSettingC straight to queryMeshControl, so in the present
    // check the indices jump from 10 to 12.
    record<&QOR_TzMeshEdgeSupportTable::getMatchDefinitions>(zTable);
    record<&QOR_TzMeshEdgeSupportTable::queryMeshControl>(zTable);
    record<&QOR_TzMeshEdgeSupportTable::queryPairedEdge>(zTable);
    record<&QOR_TzMeshEdgeSupportTable::queryMatchEdge>(zTable);
    record<&QOR_TzMeshEdgeSupportTable::isTinyEdgeCollapsible>(zTable);
    record<&QOR_TzMeshEdgeSupportTable::hasElementSize>(zTable);
    record<&QOR_TzMeshEdgeSupportTable::queryNumFaceRecords>(zTable);
    record<&QOR_TzMeshEdgeSupportTable::getFaceRecordFaces>(zTable);
    record<&QOR_TzMeshEdgeSupportTable::getFaceRecordFlags>(zTable);
    record<&QOR_TzMeshEdgeSupportTable::getFaceRecordInts>(zTable);
    record<&QOR_TzMeshEdgeSupportTable::getFaceRecordValues>(zTable);
    record<&QOR_TzMeshEdgeSupportTable::queryElementSize>(zTable);
    record<&QOR_TzMeshEdgeSupportTable::queryIntervals>(zTable);
    record<&QOR_TzMeshEdgeSupportTable::queryEdgeValue>(zTable);
    record<&QOR_TzMeshEdgeSupportTable::querySize>(zTable);
    record<&QOR_TzMeshEdgeSupportTable::queryHostEdgeFlag>(zTable);
    record<&QOR_TzMeshEdgeSupportTable::queryHostEdgeFlagWithValue>(zTable);
    record<&QOR_TzMeshEdgeSupportTable::queryFlagA>(zTable);
    record<&QOR_TzMeshEdgeSupportTable::queryFlagB>(zTable);
    record<&QOR_TzMeshEdgeSupportTable::getEdgeSettings>(zTable);
    record<&QOR_TzMeshEdgeSupportTable::queryNumBoundingVolumes>(zTable);
    record<&QOR_TzMeshEdgeSupportTable::getBoundingVolumes>(zTable);
    record<&QOR_TzMeshEdgeSupportTable::getEdgeSettingsEx>(zTable);
    // The last entry, index 34. In the check functions the operation stands third, beside
    // hasFrozenMesh, which is entry 0; the two belong together by subject but lie at opposite ends
    // of the table.
    record<&QOR_TzMeshEdgeSupportTable::isFrozenThroughMating>(zTable);
}

// Describes a mesh edge without callbacks as one on which nothing is set: counts are 0, flags are
// false, sizes are 0.0. The two exceptions are getEdgePointSet and getHardPoints, which answer -1.
// The list has thirty-four rows, one fewer than the table has entries, as getMatchDefinitions is
// not among them.
inline void checkAbsentMeshEdgeSupportEntries(TYX::CaeQor::IMeshEdgeSupport& zObject)
{
    checkDefault(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryElementOrder, "queryElementOrder", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IMeshEdgeSupport::hasFrozenMesh, "hasFrozenMesh", ResultKind::Value, false);
    checkDefault(zObject, &TYX::CaeQor::IMeshEdgeSupport::isFrozenThroughMating, "isFrozenThroughMating", ResultKind::Value, false);
    checkDefault(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryNumEdgePointSet, "queryNumEdgePointSet", ResultKind::Value, 0);
    // Answers -1 although the matching count just above falls back to 0. A caller that asks for
    // the count first has nothing to fetch and does not meet this value; one that fetches at once
    // can tell it from success.
    checkDefault(zObject, &TYX::CaeQor::IMeshEdgeSupport::getEdgePointSet, "getEdgePointSet", ResultKind::Value, -1);
    checkDefault(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryNumHardPoints, "queryNumHardPoints", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IMeshEdgeSupport::getHardPoints, "getHardPoints", ResultKind::Value, -1);
    checkDefault(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryNumFrozenNodes, "queryNumFrozenNodes", ResultKind::Value, 0);
    // The fetch of frozen nodes falls back to 0, not to -1 as the point fetches above do. With
    // queryNumFrozenNodes also at 0, the answer reads as nothing delivered and not as an error.
    checkDefault(zObject, &TYX::CaeQor::IMeshEdgeSupport::getFrozenNodes, "getFrozenNodes", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryEdgeSettingA, "queryEdgeSettingA", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryEdgeSettingB, "queryEdgeSettingB", ResultKind::Value, 0);
    // The third of these settings answers with a bool, the first two with a number, so the
    // literals are 0, 0 and false. In the present check the same split shows as Conv::Bool for
    // this one and Conv::Same for the others.
    checkDefault(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryEdgeSettingC, "queryEdgeSettingC", ResultKind::Value, false);
    checkDefault(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryMeshControl, "queryMeshControl", ResultKind::Value, false);
    checkDefault(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryPairedEdge, "queryPairedEdge", ResultKind::Value, false);
    checkDefault(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryMatchEdge, "queryMatchEdge", ResultKind::Value, false);
    checkDefault(zObject, &TYX::CaeQor::IMeshEdgeSupport::isTinyEdgeCollapsible, "isTinyEdgeCollapsible", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IMeshEdgeSupport::hasElementSize, "hasElementSize", ResultKind::Value, false);
    checkDefault(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryNumFaceRecords, "queryNumFaceRecords", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IMeshEdgeSupport::getFaceRecordFaces, "getFaceRecordFaces", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IMeshEdgeSupport::getFaceRecordFlags, "getFaceRecordFlags", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IMeshEdgeSupport::getFaceRecordInts, "getFaceRecordInts", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IMeshEdgeSupport::getFaceRecordValues, "getFaceRecordValues", ResultKind::Value, 0);
    // The size is the answer itself and falls back to 0.0, in agreement with the false of
    // hasElementSize. On a mesh face the operation of the same name has the integer fallback -1,
    // so the two must not be handled by common code that assumes one convention.
    checkDefault(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryElementSize, "queryElementSize", ResultKind::Value, 0.0);
    checkDefault(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryIntervals, "queryIntervals", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryEdgeValue, "queryEdgeValue", ResultKind::Value, 0.0);
    checkDefault(zObject, &TYX::CaeQor::IMeshEdgeSupport::querySize, "querySize", ResultKind::Value, 0.0);
    checkDefault(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryHostEdgeFlag, "queryHostEdgeFlag", ResultKind::Value, false);
    checkDefault(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryHostEdgeFlagWithValue, "queryHostEdgeFlagWithValue", ResultKind::Value, false);
    checkDefault(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryFlagA, "queryFlagA", ResultKind::Value, false);
    checkDefault(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryFlagB, "queryFlagB", ResultKind::Value, false);
    // All four outputs have to be cleared, not just the answer. The types matter as much as the
    // zeros: arguments 2 and 5 are int, arguments 3 and 4 are 64-bit integers, so clearing the
    // middle two as int would leave half of each untouched.
    checkDefault(zObject, &TYX::CaeQor::IMeshEdgeSupport::getEdgeSettings, "getEdgeSettings", ResultKind::Value, 0, {writeOf<int>(2, int(0), 0), writeOf<int64_t>(3, int64_t(0), 0), writeOf<int64_t>(4, int64_t(0), 0), writeOf<int>(5, int(0), 0)});
    checkDefault(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryNumBoundingVolumes, "queryNumBoundingVolumes", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IMeshEdgeSupport::getBoundingVolumes, "getBoundingVolumes", ResultKind::Value, 0);
    // The extended form falls back to false and lists no outputs, whereas getEdgeSettings above
    // answers 0 and writes four zeros. A caller may rely on cleared outputs after the plain form
    // but has to test the answer after this one.
    checkDefault(zObject, &TYX::CaeQor::IMeshEdgeSupport::getEdgeSettingsEx, "getEdgeSettingsEx", ResultKind::Value, false);
}

// Gives the table entry for thirty-four mesh edge operations. The indices cover 0 to 34 except 11,
// which recordEveryMeshEdgeSupportEntry shows to be getMatchDefinitions. Two rows, hasFrozenMesh
// and queryEdgeSettingC, convert the answer to bool; the others expect it unchanged.
inline void checkPresentMeshEdgeSupportEntries(TYX::CaeQor::IMeshEdgeSupport& zObject)
{
    checkForward(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryElementOrder, "queryElementOrder", 3, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshEdgeSupport::hasFrozenMesh, "hasFrozenMesh", 0, Conv::Bool);
    // Uses Conv::Same although the absent check expects false from the same operation. The answer
    // is compared without a conversion step, unlike that of hasFrozenMesh in the row before, so
    // two yes-or-no questions on the same subject are forwarded in different ways.
    checkForward(zObject, &TYX::CaeQor::IMeshEdgeSupport::isFrozenThroughMating, "isFrozenThroughMating", 34, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryNumEdgePointSet, "queryNumEdgePointSet", 4, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshEdgeSupport::getEdgePointSet, "getEdgePointSet", 5, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryNumHardPoints, "queryNumHardPoints", 6, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshEdgeSupport::getHardPoints, "getHardPoints", 7, Conv::Same);
    // The frozen node rows come after the hard point rows here but lie at entries 1 and 2, ahead
    // of the point entries 4 to 7. The list is not sorted by index, so look an index up by name.
    checkForward(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryNumFrozenNodes, "queryNumFrozenNodes", 1, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshEdgeSupport::getFrozenNodes, "getFrozenNodes", 2, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryEdgeSettingA, "queryEdgeSettingA", 8, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryEdgeSettingB, "queryEdgeSettingB", 9, Conv::Same);
    // The one setting of the three with Conv::Bool. Entries 8 and 9 return their number untouched,
    // entry 10 is reduced to true or false.
    checkForward(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryEdgeSettingC, "queryEdgeSettingC", 10, Conv::Bool);
    checkForward(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryMeshControl, "queryMeshControl", 12, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryPairedEdge, "queryPairedEdge", 13, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryMatchEdge, "queryMatchEdge", 14, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshEdgeSupport::isTinyEdgeCollapsible, "isTinyEdgeCollapsible", 15, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshEdgeSupport::hasElementSize, "hasElementSize", 16, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryNumFaceRecords, "queryNumFaceRecords", 17, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshEdgeSupport::getFaceRecordFaces, "getFaceRecordFaces", 18, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshEdgeSupport::getFaceRecordFlags, "getFaceRecordFlags", 19, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshEdgeSupport::getFaceRecordInts, "getFaceRecordInts", 20, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshEdgeSupport::getFaceRecordValues, "getFaceRecordValues", 21, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryElementSize, "queryElementSize", 22, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryIntervals, "queryIntervals", 23, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryEdgeValue, "queryEdgeValue", 24, Conv::Same);
    // Entry 25 on a mesh edge. The same method name is entry 0 on a mesh vertex, where the sizes
    // come back through two outputs; here the size is the answer, as its fallback of 0.0 shows. An
    // index is meaningful only together with its table.
    checkForward(zObject, &TYX::CaeQor::IMeshEdgeSupport::querySize, "querySize", 25, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryHostEdgeFlag, "queryHostEdgeFlag", 26, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryHostEdgeFlagWithValue, "queryHostEdgeFlagWithValue", 27, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryFlagA, "queryFlagA", 28, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryFlagB, "queryFlagB", 29, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshEdgeSupport::getEdgeSettings, "getEdgeSettings", 30, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryNumBoundingVolumes, "queryNumBoundingVolumes", 31, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshEdgeSupport::getBoundingVolumes, "getBoundingVolumes", 32, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshEdgeSupport::getEdgeSettingsEx, "getEdgeSettingsEx", 33, Conv::Same);
}

// The host check is the fullest of the three mesh edge checks, with thirty-five rows for
// thirty-five table entries. The rows keep the order of the other two checks, with
// getMatchDefinitions placed after the three settings.
inline void checkHostServesMeshEdgeSupportEntries(TYX::CaeQor::IMeshEdgeSupport& zObject, qorhost::CallLog& zHost)
{
    checkReachesHost(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryElementOrder, "queryElementOrder", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshEdgeSupport::hasFrozenMesh, "hasFrozenMesh", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshEdgeSupport::isFrozenThroughMating, "isFrozenThroughMating", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryNumEdgePointSet, "queryNumEdgePointSet", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshEdgeSupport::getEdgePointSet, "getEdgePointSet", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryNumHardPoints, "queryNumHardPoints", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshEdgeSupport::getHardPoints, "getHardPoints", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryNumFrozenNodes, "queryNumFrozenNodes", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshEdgeSupport::getFrozenNodes, "getFrozenNodes", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryEdgeSettingA, "queryEdgeSettingA", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryEdgeSettingB, "queryEdgeSettingB", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryEdgeSettingC, "queryEdgeSettingC", zHost);
    // The one check function in which this operation has a row. It needs neither a fallback value
    // nor an index or a conversion to be stated, only that the call turns up in the host's log.
    checkReachesHost(zObject, &TYX::CaeQor::IMeshEdgeSupport::getMatchDefinitions, "getMatchDefinitions", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryMeshControl, "queryMeshControl", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryPairedEdge, "queryPairedEdge", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryMatchEdge, "queryMatchEdge", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshEdgeSupport::isTinyEdgeCollapsible, "isTinyEdgeCollapsible", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshEdgeSupport::hasElementSize, "hasElementSize", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryNumFaceRecords, "queryNumFaceRecords", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshEdgeSupport::getFaceRecordFaces, "getFaceRecordFaces", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshEdgeSupport::getFaceRecordFlags, "getFaceRecordFlags", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshEdgeSupport::getFaceRecordInts, "getFaceRecordInts", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshEdgeSupport::getFaceRecordValues, "getFaceRecordValues", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryElementSize, "queryElementSize", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryIntervals, "queryIntervals", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryEdgeValue, "queryEdgeValue", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshEdgeSupport::querySize, "querySize", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryHostEdgeFlag, "queryHostEdgeFlag", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryHostEdgeFlagWithValue, "queryHostEdgeFlagWithValue", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryFlagA, "queryFlagA", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryFlagB, "queryFlagB", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshEdgeSupport::getEdgeSettings, "getEdgeSettings", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshEdgeSupport::queryNumBoundingVolumes, "queryNumBoundingVolumes", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshEdgeSupport::getBoundingVolumes, "getBoundingVolumes", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshEdgeSupport::getEdgeSettingsEx, "getEdgeSettingsEx", zHost);
}

// Fills forty-eight entries of the mesh face table. The indices expected by
// checkPresentMeshFaceSupportEntries end at 48, which means forty-nine slots; index 20 is named
// neither here nor there. Up to getFaceLine the line position equals the index, and from
// queryFilletElementCount on the index is one higher.
inline void recordEveryMeshFaceSupportEntry(QOR_TzMeshFaceSupportTable& zTable)
{
    record<&QOR_TzMeshFaceSupportTable::isFaceFrozen>(zTable);
    record<&QOR_TzMeshFaceSupportTable::queryNumFrozenNodes>(zTable);
    record<&QOR_TzMeshFaceSupportTable::getFrozenNodes>(zTable);
    record<&QOR_TzMeshFaceSupportTable::queryNumFrozenElements>(zTable);
    record<&QOR_TzMeshFaceSupportTable::getFrozenElements>(zTable);
    record<&QOR_TzMeshFaceSupportTable::queryMeshType>(zTable);
    record<&QOR_TzMeshFaceSupportTable::queryFaceSetting>(zTable);
    record<&QOR_TzMeshFaceSupportTable::queryIntervalHints>(zTable);
    record<&QOR_TzMeshFaceSupportTable::queryElementSize>(zTable);
    record<&QOR_TzMeshFaceSupportTable::queryElementType>(zTable);
    record<&QOR_TzMeshFaceSupportTable::queryElementOrder>(zTable);
    record<&QOR_TzMeshFaceSupportTable::queryFrozenReuse>(zTable);
    record<&QOR_TzMeshFaceSupportTable::queryMidNodeControls>(zTable);
    record<&QOR_TzMeshFaceSupportTable::queryNumInteriorSizePoints>(zTable);
    record<&QOR_TzMeshFaceSupportTable::getInteriorSizePoints>(zTable);
    record<&QOR_TzMeshFaceSupportTable::queryNumInteriorHardPoints>(zTable);
    record<&QOR_TzMeshFaceSupportTable::getInteriorHardPoints>(zTable);
    record<&QOR_TzMeshFaceSupportTable::queryNumFaceLines>(zTable);
    record<&QOR_TzMeshFaceSupportTable::getFaceLineSizes>(zTable);
    // Entry 19, the last one before the slot that is passed over. The following line is the
    // twenty-first of the list, position 20 when counted from zero, yet the present check expects
    // entry 21 for it.
    record<&QOR_TzMeshFaceSupportTable::getFaceLine>(zTable);
    record<&QOR_TzMeshFaceSupportTable::queryFilletElementCount>(zTable);
    record<&QOR_TzMeshFaceSupportTable::queryNumMapCornerPoints>(zTable);
    record<&QOR_TzMeshFaceSupportTable::getMapCornerPoints>(zTable);
    record<&QOR_TzMeshFaceSupportTable::queryPeriodicAnswer>(zTable);
    record<&QOR_TzMeshFaceSupportTable::queryTargetSize>(zTable);
    record<&QOR_TzMeshFaceSupportTable::queryLoopElementSize>(zTable);
    record<&QOR_TzMeshFaceSupportTable::queryLoopElementCount>(zTable);
    record<&QOR_TzMeshFaceSupportTable::queryMinElementSize>(zTable);
    record<&QOR_TzMeshFaceSupportTable::queryFilletValue>(zTable);
    record<&QOR_TzMeshFaceSupportTable::querySmoothingControlA>(zTable);
    record<&QOR_TzMeshFaceSupportTable::querySmoothingControlB>(zTable);
    record<&QOR_TzMeshFaceSupportTable::querySmoothingControlC>(zTable);
    record<&QOR_TzMeshFaceSupportTable::querySmoothingControlD>(zTable);
    record<&QOR_TzMeshFaceSupportTable::queryAngleRange>(zTable);
    record<&QOR_TzMeshFaceSupportTable::queryShapeCode>(zTable);
    record<&QOR_TzMeshFaceSupportTable::queryFilletSizeOption>(zTable);
    record<&QOR_TzMeshFaceSupportTable::queryDependencySource>(zTable);
    record<&QOR_TzMeshFaceSupportTable::getDependencyRecord>(zTable);
    record<&QOR_TzMeshFaceSupportTable::queryBoundaryLayer>(zTable);
    record<&QOR_TzMeshFaceSupportTable::queryBoundaryLayerFaceFlag>(zTable);
    record<&QOR_TzMeshFaceSupportTable::queryNumRidgeCurveDefs>(zTable);
    record<&QOR_TzMeshFaceSupportTable::getRidgeCurvePointCounts>(zTable);
    record<&QOR_TzMeshFaceSupportTable::getRidgeCurvePoints>(zTable);
    record<&QOR_TzMeshFaceSupportTable::queryOverrideSize>(zTable);
    record<&QOR_TzMeshFaceSupportTable::queryNumBoundingVolumes>(zTable);
    record<&QOR_TzMeshFaceSupportTable::getBoundingVolumes>(zTable);
    record<&QOR_TzMeshFaceSupportTable::isMatingSwapAllowed>(zTable);
    // Last line of the list and entry 48. The absent and host checks also keep it last, but the
    // present check places it fourth, so compare the rows by name.
    record<&QOR_TzMeshFaceSupportTable::querySideElementSize>(zTable);
}

// Sets down how a mesh face behaves without callbacks, with a row for each of the forty-eight
// recorded entries. Most fallbacks are zero or false. The ones to watch are those that are not:
// mesh type 1, face setting 3, an angle range with answer 1, and -1 for element size, type, order,
// frozen reuse and the interior points.
inline void checkAbsentMeshFaceSupportEntries(TYX::CaeQor::IMeshFaceSupport& zObject)
{
    checkDefault(zObject, &TYX::CaeQor::IMeshFaceSupport::isFaceFrozen, "isFaceFrozen", ResultKind::Value, false);
    // The count is delivered in argument 2 and the answer is separate, so both have to be zero. An
    // adapter that returned 0 but left the output alone would hand the caller whatever the
    // variable held before.
    checkDefault(zObject, &TYX::CaeQor::IMeshFaceSupport::queryFilletElementCount, "queryFilletElementCount", ResultKind::Value, 0, {writeOf<int>(2, int(0), 0)});
    checkDefault(zObject, &TYX::CaeQor::IMeshFaceSupport::isMatingSwapAllowed, "isMatingSwapAllowed", ResultKind::Value, false);
    checkDefault(zObject, &TYX::CaeQor::IMeshFaceSupport::queryNumFrozenNodes, "queryNumFrozenNodes", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IMeshFaceSupport::getFrozenNodes, "getFrozenNodes", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IMeshFaceSupport::queryNumFrozenElements, "queryNumFrozenElements", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IMeshFaceSupport::getFrozenElements, "getFrozenElements", ResultKind::Value, 0);
    // A real setting serves as the fallback here, not a marker for missing data. A face without
    // this callback is handled as mesh type 1, and a caller cannot tell that from a host that
    // answers 1 itself.
    checkDefault(zObject, &TYX::CaeQor::IMeshFaceSupport::queryMeshType, "queryMeshType", ResultKind::Value, 1);
    // Falls back to 3, which is also the fallback of queryVolumeSettingB on a mesh volume and of
    // queryElementShape in the mesh options. Like the mesh type above it is an ordinary value, so
    // testing it for a negative number finds nothing.
    checkDefault(zObject, &TYX::CaeQor::IMeshFaceSupport::queryFaceSetting, "queryFaceSetting", ResultKind::Value, 3);
    // Both hints are cleared and the answer is 0. Each output has its own writeOf item with
    // element 0, because they are two separate int arguments and not two elements of one array.
    checkDefault(zObject, &TYX::CaeQor::IMeshFaceSupport::queryIntervalHints, "queryIntervalHints", ResultKind::Value, 0, {writeOf<int>(2, int(0), 0), writeOf<int>(3, int(0), 0)});
    checkDefault(zObject, &TYX::CaeQor::IMeshFaceSupport::queryElementSize, "queryElementSize", ResultKind::Value, -1);
    checkDefault(zObject, &TYX::CaeQor::IMeshFaceSupport::queryElementType, "queryElementType", ResultKind::Value, -1);
    checkDefault(zObject, &TYX::CaeQor::IMeshFaceSupport::queryElementOrder, "queryElementOrder", ResultKind::Value, -1);
    checkDefault(zObject, &TYX::CaeQor::IMeshFaceSupport::queryFrozenReuse, "queryFrozenReuse", ResultKind::Value, -1);
    // Six outputs in three pairs, an int followed by a double: arguments 2 and 3, 4 and 5, 6 and
    // 7. All are zeroed along with the answer. queryVolumeRecord on a mesh volume has the same six
    // outputs and the same fallback, so a change to one layout should be compared with the other.
    checkDefault(zObject, &TYX::CaeQor::IMeshFaceSupport::queryMidNodeControls, "queryMidNodeControls", ResultKind::Value, 0, {writeOf<int>(2, int(0), 0), writeOf<double>(3, double(0), 0), writeOf<int>(4, int(0), 0), writeOf<double>(5, double(0), 0), writeOf<int>(6, int(0), 0), writeOf<double>(7, double(0), 0)});
    // The counts of interior size points and interior hard points fall back to -1, whereas the
    // counts of face lines, map corner points and bounding volumes on the same face fall back to
    // 0. A caller has to treat zero and negative alike if it wants to skip the loop in both cases.
    checkDefault(zObject, &TYX::CaeQor::IMeshFaceSupport::queryNumInteriorSizePoints, "queryNumInteriorSizePoints", ResultKind::Value, -1);
    checkDefault(zObject, &TYX::CaeQor::IMeshFaceSupport::getInteriorSizePoints, "getInteriorSizePoints", ResultKind::Value, -1);
    checkDefault(zObject, &TYX::CaeQor::IMeshFaceSupport::queryNumInteriorHardPoints, "queryNumInteriorHardPoints", ResultKind::Value, -1);
    checkDefault(zObject, &TYX::CaeQor::IMeshFaceSupport::getInteriorHardPoints, "getInteriorHardPoints", ResultKind::Value, -1);
    checkDefault(zObject, &TYX::CaeQor::IMeshFaceSupport::queryNumFaceLines, "queryNumFaceLines", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IMeshFaceSupport::getFaceLineSizes, "getFaceLineSizes", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IMeshFaceSupport::getFaceLine, "getFaceLine", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IMeshFaceSupport::queryNumMapCornerPoints, "queryNumMapCornerPoints", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IMeshFaceSupport::getMapCornerPoints, "getMapCornerPoints", ResultKind::Value, 0);
    // The answer 0 and the zeroed double in argument 2 belong together. The value is cleared
    // although the answer already says no, so that a caller who reads it without testing the
    // answer gets 0 and not an uninitialised number.
    checkDefault(zObject, &TYX::CaeQor::IMeshFaceSupport::queryPeriodicAnswer, "queryPeriodicAnswer", ResultKind::Value, 0, {writeOf<double>(2, double(0), 0)});
    checkDefault(zObject, &TYX::CaeQor::IMeshFaceSupport::queryMinElementSize, "queryMinElementSize", ResultKind::Value, 0.0);
    checkDefault(zObject, &TYX::CaeQor::IMeshFaceSupport::queryFilletValue, "queryFilletValue", ResultKind::Value, 0.0);
    checkDefault(zObject, &TYX::CaeQor::IMeshFaceSupport::querySmoothingControlA, "querySmoothingControlA", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IMeshFaceSupport::querySmoothingControlB, "querySmoothingControlB", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IMeshFaceSupport::querySmoothingControlC, "querySmoothingControlC", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IMeshFaceSupport::querySmoothingControlD, "querySmoothingControlD", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IMeshFaceSupport::queryTargetSize, "queryTargetSize", ResultKind::Value, 0.0);
    checkDefault(zObject, &TYX::CaeQor::IMeshFaceSupport::queryLoopElementSize, "queryLoopElementSize", ResultKind::Value, 0.0);
    checkDefault(zObject, &TYX::CaeQor::IMeshFaceSupport::queryLoopElementCount, "queryLoopElementCount", ResultKind::Value, 0);
    // Four doubles are written into argument 2 as one array: elements 0 to 3 receive 0.0, 1e30,
    // 0.0 and 360.0. The answer is 1, not 0, so the caller takes the values as valid. Both pairs
    // run from zero up to a large bound, so as ranges they leave practically nothing out.
    checkDefault(zObject, &TYX::CaeQor::IMeshFaceSupport::queryAngleRange, "queryAngleRange", ResultKind::Value, 1, {writeOf<double>(2, double(0.0), 0), writeOf<double>(2, double(1e30), 1), writeOf<double>(2, double(0.0), 2), writeOf<double>(2, double(360.0), 3)});
    // One argument is cleared at three places, with the element counted in units of the type
    // named. The 64-bit zero covers bytes 0 to 7, the 32-bit zero at element 2 covers bytes 8 to
    // 11, and the 8-bit zero at element 48 is byte 48. The bytes between 12 and 47 are not listed,
    // so no caller should count on them being cleared.
    checkDefault(zObject, &TYX::CaeQor::IMeshFaceSupport::getDependencyRecord, "getDependencyRecord", ResultKind::Value, 0, {writeOf<int64_t>(2, int64_t(0), 0), writeOf<int32_t>(2, int32_t(0), 2), writeOf<uint8_t>(2, uint8_t(0), 48)});
    checkDefault(zObject, &TYX::CaeQor::IMeshFaceSupport::queryBoundaryLayer, "queryBoundaryLayer", ResultKind::Value, false);
    checkDefault(zObject, &TYX::CaeQor::IMeshFaceSupport::queryShapeCode, "queryShapeCode", ResultKind::Value, false);
    // Answers false and also clears the int in argument 2. Of the four operations here that fall
    // back to false around the boundary layer and dependency questions, this one alone has an
    // output listed.
    checkDefault(zObject, &TYX::CaeQor::IMeshFaceSupport::queryDependencySource, "queryDependencySource", ResultKind::Value, false, {writeOf<int>(2, int(0), 0)});
    checkDefault(zObject, &TYX::CaeQor::IMeshFaceSupport::queryBoundaryLayerFaceFlag, "queryBoundaryLayerFaceFlag", ResultKind::Value, false);
    checkDefault(zObject, &TYX::CaeQor::IMeshFaceSupport::queryNumRidgeCurveDefs, "queryNumRidgeCurveDefs", ResultKind::Value, 0);
    // The operation has no return value, so the output is the only way to report that nothing was
    // supplied: argument 2 receives -1 in element 0. getRidgeCurvePoints below does the same. With
    // queryNumRidgeCurveDefs at 0, a caller that checks the count first reaches neither.
    checkDefault(zObject, &TYX::CaeQor::IMeshFaceSupport::getRidgeCurvePointCounts, "getRidgeCurvePointCounts", ResultKind::Nothing, 0, {writeOf<int>(2, int(-1), 0)});
    checkDefault(zObject, &TYX::CaeQor::IMeshFaceSupport::getRidgeCurvePoints, "getRidgeCurvePoints", ResultKind::Nothing, 0, {writeOf<int>(2, int(-1), 0)});
    checkDefault(zObject, &TYX::CaeQor::IMeshFaceSupport::queryOverrideSize, "queryOverrideSize", ResultKind::Value, false);
    checkDefault(zObject, &TYX::CaeQor::IMeshFaceSupport::queryNumBoundingVolumes, "queryNumBoundingVolumes", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IMeshFaceSupport::getBoundingVolumes, "getBoundingVolumes", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IMeshFaceSupport::queryFilletSizeOption, "queryFilletSizeOption", ResultKind::Value, 0);
    // Falls back to 0.0 as the answer, like queryTargetSize and queryLoopElementSize. The literal
    // is a double on purpose, in contrast to the integer -1 that queryElementSize of the same
    // object gives.
    checkDefault(zObject, &TYX::CaeQor::IMeshFaceSupport::querySideElementSize, "querySideElementSize", ResultKind::Value, 0.0);
}

// Gives the index for each of the forty-eight mesh face operations; 0 to 48 are used once each,
// except 20. Three rows convert the answer to bool: isFaceFrozen, queryShapeCode and
// queryOverrideSize. The rows run in operation order, which departs from table order in several
// places, so an index cannot be worked out from the row above.
inline void checkPresentMeshFaceSupportEntries(TYX::CaeQor::IMeshFaceSupport& zObject)
{
    checkForward(zObject, &TYX::CaeQor::IMeshFaceSupport::isFaceFrozen, "isFaceFrozen", 0, Conv::Bool);
    checkForward(zObject, &TYX::CaeQor::IMeshFaceSupport::queryFilletElementCount, "queryFilletElementCount", 21, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshFaceSupport::isMatingSwapAllowed, "isMatingSwapAllowed", 47, Conv::Same);
    // Entry 48, the highest index of this table, in fourth place among the rows. The absent and
    // host checks have this operation at the end of their lists, so a comparison line by line is
    // off from here on.
    checkForward(zObject, &TYX::CaeQor::IMeshFaceSupport::querySideElementSize, "querySideElementSize", 48, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshFaceSupport::queryNumFrozenNodes, "queryNumFrozenNodes", 1, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshFaceSupport::getFrozenNodes, "getFrozenNodes", 2, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshFaceSupport::queryNumFrozenElements, "queryNumFrozenElements", 3, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshFaceSupport::getFrozenElements, "getFrozenElements", 4, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshFaceSupport::queryMeshType, "queryMeshType", 5, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshFaceSupport::queryFaceSetting, "queryFaceSetting", 6, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshFaceSupport::queryIntervalHints, "queryIntervalHints", 7, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshFaceSupport::queryElementSize, "queryElementSize", 8, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshFaceSupport::queryElementType, "queryElementType", 9, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshFaceSupport::queryElementOrder, "queryElementOrder", 10, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshFaceSupport::queryFrozenReuse, "queryFrozenReuse", 11, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshFaceSupport::queryMidNodeControls, "queryMidNodeControls", 12, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshFaceSupport::queryNumInteriorSizePoints, "queryNumInteriorSizePoints", 13, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshFaceSupport::getInteriorSizePoints, "getInteriorSizePoints", 14, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshFaceSupport::queryNumInteriorHardPoints, "queryNumInteriorHardPoints", 15, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshFaceSupport::getInteriorHardPoints, "getInteriorHardPoints", 16, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshFaceSupport::queryNumFaceLines, "queryNumFaceLines", 17, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshFaceSupport::getFaceLineSizes, "getFaceLineSizes", 18, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshFaceSupport::getFaceLine, "getFaceLine", 19, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshFaceSupport::queryNumMapCornerPoints, "queryNumMapCornerPoints", 22, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshFaceSupport::getMapCornerPoints, "getMapCornerPoints", 23, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshFaceSupport::queryPeriodicAnswer, "queryPeriodicAnswer", 24, Conv::Same);
    // Entry 28 follows entry 24 here, and the three entries between them, 25 to 27, come after the
    // smoothing controls. Those three are queryTargetSize, queryLoopElementSize and
    // queryLoopElementCount.
    checkForward(zObject, &TYX::CaeQor::IMeshFaceSupport::queryMinElementSize, "queryMinElementSize", 28, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshFaceSupport::queryFilletValue, "queryFilletValue", 29, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshFaceSupport::querySmoothingControlA, "querySmoothingControlA", 30, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshFaceSupport::querySmoothingControlB, "querySmoothingControlB", 31, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshFaceSupport::querySmoothingControlC, "querySmoothingControlC", 32, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshFaceSupport::querySmoothingControlD, "querySmoothingControlD", 33, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshFaceSupport::queryTargetSize, "queryTargetSize", 25, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshFaceSupport::queryLoopElementSize, "queryLoopElementSize", 26, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshFaceSupport::queryLoopElementCount, "queryLoopElementCount", 27, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshFaceSupport::queryAngleRange, "queryAngleRange", 34, Conv::Same);
    // Entry 38 is listed before 35 and 37. The rows from here to queryBoundaryLayerFaceFlag run
    // 38, 39, 35, 37, 40, and index 36 is found at the very end of the function, so this is the
    // stretch where a wrong index is easiest to overlook.
    checkForward(zObject, &TYX::CaeQor::IMeshFaceSupport::getDependencyRecord, "getDependencyRecord", 38, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshFaceSupport::queryBoundaryLayer, "queryBoundaryLayer", 39, Conv::Same);
    // Despite its name the operation gives a bool: the fallback is false and the callback's answer
    // passes through Conv::Bool. Different nonzero codes from a callback can therefore not be told
    // apart by the caller.
    checkForward(zObject, &TYX::CaeQor::IMeshFaceSupport::queryShapeCode, "queryShapeCode", 35, Conv::Bool);
    checkForward(zObject, &TYX::CaeQor::IMeshFaceSupport::queryDependencySource, "queryDependencySource", 37, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshFaceSupport::queryBoundaryLayerFaceFlag, "queryBoundaryLayerFaceFlag", 40, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshFaceSupport::queryNumRidgeCurveDefs, "queryNumRidgeCurveDefs", 41, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshFaceSupport::getRidgeCurvePointCounts, "getRidgeCurvePointCounts", 42, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshFaceSupport::getRidgeCurvePoints, "getRidgeCurvePoints", 43, Conv::Same);
    // Converted to bool, while the similar questions queryBoundaryLayer and queryDependencySource
    // are forwarded with Conv::Same. The fallback is false for all three, so the absent check does
    // not reveal the difference; it shows only here.
    checkForward(zObject, &TYX::CaeQor::IMeshFaceSupport::queryOverrideSize, "queryOverrideSize", 44, Conv::Bool);
    checkForward(zObject, &TYX::CaeQor::IMeshFaceSupport::queryNumBoundingVolumes, "queryNumBoundingVolumes", 45, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshFaceSupport::getBoundingVolumes, "getBoundingVolumes", 46, Conv::Same);
    // Closes the gap left further up between entries 35 and 37. The same row is next to last in
    // the absent and host checks, followed there by querySideElementSize.
    checkForward(zObject, &TYX::CaeQor::IMeshFaceSupport::queryFilletSizeOption, "queryFilletSizeOption", 36, Conv::Same);
}

// Lets the forty-eight mesh face operations call the host. The rows match those of the absent
// check one for one and in the same order, which is the quickest way to find out whether a new
// operation has been entered in both.
inline void checkHostServesMeshFaceSupportEntries(TYX::CaeQor::IMeshFaceSupport& zObject, qorhost::CallLog& zHost)
{
    checkReachesHost(zObject, &TYX::CaeQor::IMeshFaceSupport::isFaceFrozen, "isFaceFrozen", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshFaceSupport::queryFilletElementCount, "queryFilletElementCount", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshFaceSupport::isMatingSwapAllowed, "isMatingSwapAllowed", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshFaceSupport::queryNumFrozenNodes, "queryNumFrozenNodes", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshFaceSupport::getFrozenNodes, "getFrozenNodes", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshFaceSupport::queryNumFrozenElements, "queryNumFrozenElements", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshFaceSupport::getFrozenElements, "getFrozenElements", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshFaceSupport::queryMeshType, "queryMeshType", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshFaceSupport::queryFaceSetting, "queryFaceSetting", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshFaceSupport::queryIntervalHints, "queryIntervalHints", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshFaceSupport::queryElementSize, "queryElementSize", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshFaceSupport::queryElementType, "queryElementType", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshFaceSupport::queryElementOrder, "queryElementOrder", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshFaceSupport::queryFrozenReuse, "queryFrozenReuse", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshFaceSupport::queryMidNodeControls, "queryMidNodeControls", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshFaceSupport::queryNumInteriorSizePoints, "queryNumInteriorSizePoints", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshFaceSupport::getInteriorSizePoints, "getInteriorSizePoints", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshFaceSupport::queryNumInteriorHardPoints, "queryNumInteriorHardPoints", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshFaceSupport::getInteriorHardPoints, "getInteriorHardPoints", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshFaceSupport::queryNumFaceLines, "queryNumFaceLines", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshFaceSupport::getFaceLineSizes, "getFaceLineSizes", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshFaceSupport::getFaceLine, "getFaceLine", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshFaceSupport::queryNumMapCornerPoints, "queryNumMapCornerPoints", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshFaceSupport::getMapCornerPoints, "getMapCornerPoints", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshFaceSupport::queryPeriodicAnswer, "queryPeriodicAnswer", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshFaceSupport::queryMinElementSize, "queryMinElementSize", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshFaceSupport::queryFilletValue, "queryFilletValue", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshFaceSupport::querySmoothingControlA, "querySmoothingControlA", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshFaceSupport::querySmoothingControlB, "querySmoothingControlB", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshFaceSupport::querySmoothingControlC, "querySmoothingControlC", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshFaceSupport::querySmoothingControlD, "querySmoothingControlD", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshFaceSupport::queryTargetSize, "queryTargetSize", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshFaceSupport::queryLoopElementSize, "queryLoopElementSize", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshFaceSupport::queryLoopElementCount, "queryLoopElementCount", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshFaceSupport::queryAngleRange, "queryAngleRange", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshFaceSupport::getDependencyRecord, "getDependencyRecord", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshFaceSupport::queryBoundaryLayer, "queryBoundaryLayer", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshFaceSupport::queryShapeCode, "queryShapeCode", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshFaceSupport::queryDependencySource, "queryDependencySource", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshFaceSupport::queryBoundaryLayerFaceFlag, "queryBoundaryLayerFaceFlag", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshFaceSupport::queryNumRidgeCurveDefs, "queryNumRidgeCurveDefs", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshFaceSupport::getRidgeCurvePointCounts, "getRidgeCurvePointCounts", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshFaceSupport::getRidgeCurvePoints, "getRidgeCurvePoints", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshFaceSupport::queryOverrideSize, "queryOverrideSize", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshFaceSupport::queryNumBoundingVolumes, "queryNumBoundingVolumes", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshFaceSupport::getBoundingVolumes, "getBoundingVolumes", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshFaceSupport::queryFilletSizeOption, "queryFilletSizeOption", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshFaceSupport::querySideElementSize, "querySideElementSize", zHost);
}

// Fills twenty-one entries of the mesh volume table. The indices run from 0 to 21, with 17 passed
// over, so the entries from queryNumAdditionalPyramidEdges on have an index one higher than their
// position in this list.
inline void recordEveryMeshVolumeSupportEntry(QOR_TzMeshVolumeSupportTable& zTable)
{
    record<&QOR_TzMeshVolumeSupportTable::queryElementSize>(zTable);
    record<&QOR_TzMeshVolumeSupportTable::queryElementShape>(zTable);
    record<&QOR_TzMeshVolumeSupportTable::querySweepType>(zTable);
    record<&QOR_TzMeshVolumeSupportTable::queryElementOrder>(zTable);
    record<&QOR_TzMeshVolumeSupportTable::queryVolumeSettingA>(zTable);
    record<&QOR_TzMeshVolumeSupportTable::queryVolumeSettingB>(zTable);
    record<&QOR_TzMeshVolumeSupportTable::queryVolumeSettingPair>(zTable);
    record<&QOR_TzMeshVolumeSupportTable::queryVolumeSettingD>(zTable);
    record<&QOR_TzMeshVolumeSupportTable::queryVolumeRecord>(zTable);
    record<&QOR_TzMeshVolumeSupportTable::isVolumeFrozen>(zTable);
    record<&QOR_TzMeshVolumeSupportTable::queryNumFrozenNodes>(zTable);
    record<&QOR_TzMeshVolumeSupportTable::getFrozenNodes>(zTable);
    record<&QOR_TzMeshVolumeSupportTable::queryNumFrozenElements>(zTable);
    record<&QOR_TzMeshVolumeSupportTable::getFrozenElements>(zTable);
    record<&QOR_TzMeshVolumeSupportTable::queryOmegaWeight>(zTable);
    record<&QOR_TzMeshVolumeSupportTable::queryGradation>(zTable);
    // Entry 16, after which the numbering skips one. The next line is entry 18, and the gap has to
    // be kept in mind when an index is derived by counting lines.
    record<&QOR_TzMeshVolumeSupportTable::queryMaxEdgeSize>(zTable);
    record<&QOR_TzMeshVolumeSupportTable::queryNumAdditionalPyramidEdges>(zTable);
    record<&QOR_TzMeshVolumeSupportTable::getAdditionalPyramidEdges>(zTable);
    record<&QOR_TzMeshVolumeSupportTable::queryNumBoundingVolumes>(zTable);
    record<&QOR_TzMeshVolumeSupportTable::getBoundingVolumes>(zTable);
}

// Holds the built-in answers of a mesh volume. The frozen mesh, pyramid edge and bounding volume
// operations answer zero or false, and size, shape, sweep type and order answer -1. Two fallbacks
// are working values and not markers: 3 for queryVolumeSettingB and 1.05 for queryGradation.
inline void checkAbsentMeshVolumeSupportEntries(TYX::CaeQor::IMeshVolumeSupport& zObject)
{
    checkDefault(zObject, &TYX::CaeQor::IMeshVolumeSupport::isVolumeFrozen, "isVolumeFrozen", ResultKind::Value, false);
    checkDefault(zObject, &TYX::CaeQor::IMeshVolumeSupport::queryNumFrozenNodes, "queryNumFrozenNodes", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IMeshVolumeSupport::getFrozenNodes, "getFrozenNodes", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IMeshVolumeSupport::queryNumFrozenElements, "queryNumFrozenElements", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IMeshVolumeSupport::getFrozenElements, "getFrozenElements", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IMeshVolumeSupport::queryVolumeSettingA, "queryVolumeSettingA", ResultKind::Value, -1);
    // The second setting falls back to 3 while the first and the fourth fall back to -1. A caller
    // can see that the others were not supplied but cannot see it for this one.
    checkDefault(zObject, &TYX::CaeQor::IMeshVolumeSupport::queryVolumeSettingB, "queryVolumeSettingB", ResultKind::Value, 3);
    // Two settings come back through two int outputs, arguments 2 and 3, both cleared with the
    // answer 0. Reading only the answer would miss a fallback that left one of them unwritten,
    // which is why both are listed.
    checkDefault(zObject, &TYX::CaeQor::IMeshVolumeSupport::queryVolumeSettingPair, "queryVolumeSettingPair", ResultKind::Value, 0, {writeOf<int>(2, int(0), 0), writeOf<int>(3, int(0), 0)});
    checkDefault(zObject, &TYX::CaeQor::IMeshVolumeSupport::queryElementSize, "queryElementSize", ResultKind::Value, -1);
    checkDefault(zObject, &TYX::CaeQor::IMeshVolumeSupport::queryElementShape, "queryElementShape", ResultKind::Value, -1);
    checkDefault(zObject, &TYX::CaeQor::IMeshVolumeSupport::querySweepType, "querySweepType", ResultKind::Value, -1);
    checkDefault(zObject, &TYX::CaeQor::IMeshVolumeSupport::queryElementOrder, "queryElementOrder", ResultKind::Value, -1);
    checkDefault(zObject, &TYX::CaeQor::IMeshVolumeSupport::queryOmegaWeight, "queryOmegaWeight", ResultKind::Value, 0.0);
    // Growth by a factor of 1.05 makes each step five per cent larger than the one before: a size
    // of 100 becomes 105 and then 110.25. Unlike 0.0 or -1.0, the value can be used in a
    // calculation without a special case.
    checkDefault(zObject, &TYX::CaeQor::IMeshVolumeSupport::queryGradation, "queryGradation", ResultKind::Value, 1.05);
    // A negative maximum marks that no limit was supplied. A comparison of an edge length with
    // this value must be guarded, since each real length is greater than -1.0.
    checkDefault(zObject, &TYX::CaeQor::IMeshVolumeSupport::queryMaxEdgeSize, "queryMaxEdgeSize", ResultKind::Value, -1.0);
    checkDefault(zObject, &TYX::CaeQor::IMeshVolumeSupport::queryVolumeSettingD, "queryVolumeSettingD", ResultKind::Value, -1);
    // The same shape as queryMidNodeControls on a mesh face: int and double alternate from
    // argument 2 to argument 7, and all six are zeroed. The types in the writeOf items have to
    // follow this alternation, because a double cleared as an int would keep half of its bytes.
    checkDefault(zObject, &TYX::CaeQor::IMeshVolumeSupport::queryVolumeRecord, "queryVolumeRecord", ResultKind::Value, 0, {writeOf<int>(2, int(0), 0), writeOf<double>(3, double(0), 0), writeOf<int>(4, int(0), 0), writeOf<double>(5, double(0), 0), writeOf<int>(6, int(0), 0), writeOf<double>(7, double(0), 0)});
    checkDefault(zObject, &TYX::CaeQor::IMeshVolumeSupport::queryNumAdditionalPyramidEdges, "queryNumAdditionalPyramidEdges", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IMeshVolumeSupport::getAdditionalPyramidEdges, "getAdditionalPyramidEdges", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IMeshVolumeSupport::queryNumBoundingVolumes, "queryNumBoundingVolumes", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IMeshVolumeSupport::getBoundingVolumes, "getBoundingVolumes", ResultKind::Value, 0);
}

// Connects the twenty-one mesh volume operations with their entries. The used indices are 0 to 16
// and 18 to 21. isVolumeFrozen alone is converted to bool; for the others the callback's answer
// has to arrive unchanged.
inline void checkPresentMeshVolumeSupportEntries(TYX::CaeQor::IMeshVolumeSupport& zObject)
{
    // The frozen mesh rows open the list but occupy entries 9 to 13. On a mesh face the
    // corresponding five operations are entries 0 to 4, so indices copied from there would point
    // at the size and shape entries of this table.
    checkForward(zObject, &TYX::CaeQor::IMeshVolumeSupport::isVolumeFrozen, "isVolumeFrozen", 9, Conv::Bool);
    checkForward(zObject, &TYX::CaeQor::IMeshVolumeSupport::queryNumFrozenNodes, "queryNumFrozenNodes", 10, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshVolumeSupport::getFrozenNodes, "getFrozenNodes", 11, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshVolumeSupport::queryNumFrozenElements, "queryNumFrozenElements", 12, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshVolumeSupport::getFrozenElements, "getFrozenElements", 13, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshVolumeSupport::queryVolumeSettingA, "queryVolumeSettingA", 4, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshVolumeSupport::queryVolumeSettingB, "queryVolumeSettingB", 5, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshVolumeSupport::queryVolumeSettingPair, "queryVolumeSettingPair", 6, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshVolumeSupport::queryElementSize, "queryElementSize", 0, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshVolumeSupport::queryElementShape, "queryElementShape", 1, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshVolumeSupport::querySweepType, "querySweepType", 2, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshVolumeSupport::queryElementOrder, "queryElementOrder", 3, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshVolumeSupport::queryOmegaWeight, "queryOmegaWeight", 14, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshVolumeSupport::queryGradation, "queryGradation", 15, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshVolumeSupport::queryMaxEdgeSize, "queryMaxEdgeSize", 16, Conv::Same);
    // The fourth setting, entry 7, is separated from its three companions at 4 to 6 and follows
    // the maximum edge size at 16. The record row after it is entry 8, so the two go back in the
    // numbering.
    checkForward(zObject, &TYX::CaeQor::IMeshVolumeSupport::queryVolumeSettingD, "queryVolumeSettingD", 7, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshVolumeSupport::queryVolumeRecord, "queryVolumeRecord", 8, Conv::Same);
    // The first index after the skipped 17. The pyramid edge count and its fetch are 18 and 19,
    // the bounding volume count and its fetch 20 and 21, so each count directly precedes its
    // fetch.
    checkForward(zObject, &TYX::CaeQor::IMeshVolumeSupport::queryNumAdditionalPyramidEdges, "queryNumAdditionalPyramidEdges", 18, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshVolumeSupport::getAdditionalPyramidEdges, "getAdditionalPyramidEdges", 19, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshVolumeSupport::queryNumBoundingVolumes, "queryNumBoundingVolumes", 20, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshVolumeSupport::getBoundingVolumes, "getBoundingVolumes", 21, Conv::Same);
}

// Sends the twenty-one operations to the host in the order of the two other mesh volume checks.
// Since the gap at index 17 plays no part here, the rows need no knowledge of the table layout at
// all.
inline void checkHostServesMeshVolumeSupportEntries(TYX::CaeQor::IMeshVolumeSupport& zObject, qorhost::CallLog& zHost)
{
    checkReachesHost(zObject, &TYX::CaeQor::IMeshVolumeSupport::isVolumeFrozen, "isVolumeFrozen", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshVolumeSupport::queryNumFrozenNodes, "queryNumFrozenNodes", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshVolumeSupport::getFrozenNodes, "getFrozenNodes", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshVolumeSupport::queryNumFrozenElements, "queryNumFrozenElements", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshVolumeSupport::getFrozenElements, "getFrozenElements", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshVolumeSupport::queryVolumeSettingA, "queryVolumeSettingA", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshVolumeSupport::queryVolumeSettingB, "queryVolumeSettingB", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshVolumeSupport::queryVolumeSettingPair, "queryVolumeSettingPair", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshVolumeSupport::queryElementSize, "queryElementSize", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshVolumeSupport::queryElementShape, "queryElementShape", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshVolumeSupport::querySweepType, "querySweepType", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshVolumeSupport::queryElementOrder, "queryElementOrder", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshVolumeSupport::queryOmegaWeight, "queryOmegaWeight", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshVolumeSupport::queryGradation, "queryGradation", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshVolumeSupport::queryMaxEdgeSize, "queryMaxEdgeSize", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshVolumeSupport::queryVolumeSettingD, "queryVolumeSettingD", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshVolumeSupport::queryVolumeRecord, "queryVolumeRecord", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshVolumeSupport::queryNumAdditionalPyramidEdges, "queryNumAdditionalPyramidEdges", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshVolumeSupport::getAdditionalPyramidEdges, "getAdditionalPyramidEdges", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshVolumeSupport::queryNumBoundingVolumes, "queryNumBoundingVolumes", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshVolumeSupport::getBoundingVolumes, "getBoundingVolumes", zHost);
}

// Fills the six entries of the patch table, index 0 to 5. Operation order and table order are the
// same here, so the present check counts straight up.
inline void recordEveryPatchSupportEntry(QOR_TzPatchSupportTable& zTable)
{
    record<&QOR_TzPatchSupportTable::queryNumPatchElements>(zTable);
    record<&QOR_TzPatchSupportTable::getPatchElements>(zTable);
    record<&QOR_TzPatchSupportTable::queryPatchElementSize>(zTable);
    record<&QOR_TzPatchSupportTable::queryPatchGrowthRate>(zTable);
    record<&QOR_TzPatchSupportTable::queryNumLockedNodePairs>(zTable);
    record<&QOR_TzPatchSupportTable::getLockedNodePairs>(zTable);
}

// Lists the fallbacks of a patch object, which come in two groups. The first four operations, for
// elements, size and growth rate, answer -1; the two for locked node pairs answer 0. Missing
// elements are thus marked as missing, while missing locked pairs just mean that there are none.
inline void checkAbsentPatchSupportEntries(TYX::CaeQor::IPatchSupport& zObject)
{
    // The element count is negative without a callback, so it must not be used as an array length
    // before it is tested. queryNumLockedNodePairs below can be used directly, because its
    // fallback is 0.
    checkDefault(zObject, &TYX::CaeQor::IPatchSupport::queryNumPatchElements, "queryNumPatchElements", ResultKind::Value, -1);
    checkDefault(zObject, &TYX::CaeQor::IPatchSupport::getPatchElements, "getPatchElements", ResultKind::Value, -1);
    checkDefault(zObject, &TYX::CaeQor::IPatchSupport::queryPatchElementSize, "queryPatchElementSize", ResultKind::Value, -1);
    // An integer -1, not a rate. The growth factor a mesh volume falls back to, 1.05, has no
    // counterpart here, so the caller has to choose a rate itself when it sees the negative
    // answer.
    checkDefault(zObject, &TYX::CaeQor::IPatchSupport::queryPatchGrowthRate, "queryPatchGrowthRate", ResultKind::Value, -1);
    checkDefault(zObject, &TYX::CaeQor::IPatchSupport::queryNumLockedNodePairs, "queryNumLockedNodePairs", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IPatchSupport::getLockedNodePairs, "getLockedNodePairs", ResultKind::Value, 0);
}

// Expects entries 0 to 5 in row order, each with an unchanged answer. Where an index equals the
// row position, as here, inserting a row in the middle means renumbering only if the table itself
// has changed.
inline void checkPresentPatchSupportEntries(TYX::CaeQor::IPatchSupport& zObject)
{
    checkForward(zObject, &TYX::CaeQor::IPatchSupport::queryNumPatchElements, "queryNumPatchElements", 0, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IPatchSupport::getPatchElements, "getPatchElements", 1, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IPatchSupport::queryPatchElementSize, "queryPatchElementSize", 2, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IPatchSupport::queryPatchGrowthRate, "queryPatchGrowthRate", 3, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IPatchSupport::queryNumLockedNodePairs, "queryNumLockedNodePairs", 4, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IPatchSupport::getLockedNodePairs, "getLockedNodePairs", 5, Conv::Same);
}

// Checks the six patch operations against the host's log. Rows that fetch data and rows that count
// are treated alike, because whether the host has any elements to offer does not matter for the
// arrival of the call.
inline void checkHostServesPatchSupportEntries(TYX::CaeQor::IPatchSupport& zObject, qorhost::CallLog& zHost)
{
    checkReachesHost(zObject, &TYX::CaeQor::IPatchSupport::queryNumPatchElements, "queryNumPatchElements", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IPatchSupport::getPatchElements, "getPatchElements", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IPatchSupport::queryPatchElementSize, "queryPatchElementSize", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IPatchSupport::queryPatchGrowthRate, "queryPatchGrowthRate", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IPatchSupport::queryNumLockedNodePairs, "queryNumLockedNodePairs", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IPatchSupport::getLockedNodePairs, "getLockedNodePairs", zHost);
}

// Fills the five entries of the repair volume table. Four of the names also occur in the mesh
// volume table but with other positions: the element size is entry 3 here and entry 0 there. The
// class in the member pointer keeps the two apart.
inline void recordEveryRepairVolumeSupportEntry(QOR_TzRepairVolumeSupportTable& zTable)
{
    record<&QOR_TzRepairVolumeSupportTable::queryElementShape>(zTable);
    record<&QOR_TzRepairVolumeSupportTable::querySweepType>(zTable);
    record<&QOR_TzRepairVolumeSupportTable::queryElementOrder>(zTable);
    record<&QOR_TzRepairVolumeSupportTable::queryElementSize>(zTable);
    record<&QOR_TzRepairVolumeSupportTable::queryNumLayers>(zTable);
}

// Gives the answers of a repair volume without callbacks: -1 for shape, sweep type, order and
// size, as on a mesh volume, and 0 for the number of layers.
inline void checkAbsentRepairVolumeSupportEntries(TYX::CaeQor::IRepairVolumeSupport& zObject)
{
    checkDefault(zObject, &TYX::CaeQor::IRepairVolumeSupport::queryElementShape, "queryElementShape", ResultKind::Value, -1);
    checkDefault(zObject, &TYX::CaeQor::IRepairVolumeSupport::querySweepType, "querySweepType", ResultKind::Value, -1);
    checkDefault(zObject, &TYX::CaeQor::IRepairVolumeSupport::queryElementOrder, "queryElementOrder", ResultKind::Value, -1);
    checkDefault(zObject, &TYX::CaeQor::IRepairVolumeSupport::queryElementSize, "queryElementSize", ResultKind::Value, -1);
    // Zero layers is a usable answer, so a caller need not treat the missing callback as a special
    // case here, unlike with the four operations above.
    checkDefault(zObject, &TYX::CaeQor::IRepairVolumeSupport::queryNumLayers, "queryNumLayers", ResultKind::Value, 0);
}

// Five entries, 0 to 4, with the answers unchanged. The order is shape, sweep type, order, size; a
// mesh volume has the size first, which shifts the other three by one.
inline void checkPresentRepairVolumeSupportEntries(TYX::CaeQor::IRepairVolumeSupport& zObject)
{
    checkForward(zObject, &TYX::CaeQor::IRepairVolumeSupport::queryElementShape, "queryElementShape", 0, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IRepairVolumeSupport::querySweepType, "querySweepType", 1, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IRepairVolumeSupport::queryElementOrder, "queryElementOrder", 2, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IRepairVolumeSupport::queryElementSize, "queryElementSize", 3, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IRepairVolumeSupport::queryNumLayers, "queryNumLayers", 4, Conv::Same);
}

// Makes the five repair volume calls against the host. The object type differs from that of the
// mesh volume check, so the calls have to come from the repair volume adapter even where the
// operation names are the same.
inline void checkHostServesRepairVolumeSupportEntries(TYX::CaeQor::IRepairVolumeSupport& zObject, qorhost::CallLog& zHost)
{
    checkReachesHost(zObject, &TYX::CaeQor::IRepairVolumeSupport::queryElementShape, "queryElementShape", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IRepairVolumeSupport::querySweepType, "querySweepType", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IRepairVolumeSupport::queryElementOrder, "queryElementOrder", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IRepairVolumeSupport::queryElementSize, "queryElementSize", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IRepairVolumeSupport::queryNumLayers, "queryNumLayers", zHost);
}

// Fills the seventy entries of the mesh options table, index 0 to 69 without a gap, so a line's
// position counted from zero is its index in the present check. With this many similar names, a
// line left out is hard to see; comparing the final index with 69 is a quick test.
inline void recordEveryMeshOptionsSupportEntry(QOR_TzMeshOptionsSupportTable& zTable)
{
    // The number in names of this form is not the table index. queryOptionValue2 is entry 0,
    // queryOptionValue6 is entry 4, queryOptionValue10 is entry 14 and queryOptionValue63 is entry
    // 54, so the distance between name and index changes from one to the next.
    record<&QOR_TzMeshOptionsSupportTable::queryOptionValue2>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryElementShape>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryElementOrder>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryMidnodeCurvingOption>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryOptionValue6>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryMesherOption>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryOptionValue12>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryMultiblockOption>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryOptionValue14>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryFlatteningOption>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::querySizeControlOption>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryMinElementSizeRatio>(zTable);
    // The values come before the question whether the override is on: this is entry 12 and
    // queryQualityCheckOverride is entry 13. The check functions list them the other way round.
    record<&QOR_TzMeshOptionsSupportTable::queryQualityCheckOverrideValues>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryQualityCheckOverride>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryOptionValue10>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryCleanerOption>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::querySmoothingOption>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryStraightEdgeOption>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryOptionValue18>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryLastNodeLabel>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryLastElementLabel>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryWarpJacobianCheck>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryQualityChecks>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryQualityCorrection>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryWarpThreshold>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryJacobianRatioThreshold>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryPatchJacobianRatioThreshold>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryQuadTaperThreshold>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryQualityCorrectionCount>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryMaxQuadAngleThreshold>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryMinQuadAngleThreshold>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryMaxTriAngleThreshold>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryMinTriAngleThreshold>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryAttemptMapping>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::querySuperEdgeSweepOption>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryFreeMapKernelOption>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryMapMeshMultiblockOption>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::querySkipPostChecksOption>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::querySmallFeatureFactor>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryInterpolationOption>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryBodyAbstractionTolerance>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryReTetVolumeOption>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryMidnodeOption>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryQuadOnlyOption>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::querySamplerOption>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryAnnularLoopSwitch>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::querySweepTargetSmoothing>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::querySweepSmoothing>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryTwoElementsThroughThickness>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryFacetDataLoadOption>(zTable);
    // Two names differ by one word only: this one, entry 50, falls back to 0, and
    // queryTargetMELForQuadMeshing, entry 52, falls back to -1.0. The first behaves as a switch or
    // a number, the second as a length with a marker for missing.
    record<&QOR_TzMeshOptionsSupportTable::queryTargetMELQuadMeshing>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryFeatureAbstraction>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryTargetMELForQuadMeshing>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryElementSizeMeasure>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryOptionValue63>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryQuadSkewThreshold>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryAspectRatioThreshold>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryUseMaxElementSize>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryMaxElementSize>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryEntitySizePair>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryEntityRecord>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryBetaShockCorrectionThreshold>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryNumPointsOnCircle>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryElementsPerQuarterCircle>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryReTetMeshing>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryOptionFlags>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryHostPatchMode>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryVolumeMeshMethod>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::queryEdgeDiscontinuity>(zTable);
    record<&QOR_TzMeshOptionsSupportTable::querySliverFaceOption>(zTable);
}

// States the options that apply when a host supplies none. There are seventy-one rows for seventy
// table entries, because queryOptionValue21 also has a fallback. Two kinds of value are mixed:
// markers such as -1 and -1.0, which leave the choice to the caller, and working values such as
// shape 3, order 1, 1.3, 22 and the two answers of true.
inline void checkAbsentMeshOptionsSupportEntries(TYX::CaeQor::IMeshOptionsSupport& zObject)
{
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryOptionValue2, "queryOptionValue2", ResultKind::Value, -1.0);
    // Shape 3 and, in the next row, order 1 are concrete choices. The operations of the same names
    // on a mesh volume answer -1, so a value missing there can be taken from the options, which
    // always yield something usable when no callback is present.
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryElementShape, "queryElementShape", ResultKind::Value, 3);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryElementOrder, "queryElementOrder", ResultKind::Value, 1);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryMidnodeCurvingOption, "queryMidnodeCurvingOption", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryOptionValue6, "queryOptionValue6", ResultKind::Value, 0);
    // Begins a run of options that answer -1, from the cleaner to queryOptionValue18, with
    // queryMinElementSizeRatio in it as -1.0. Such an option is neither on nor off; code that
    // tests it simply for nonzero would take the missing value as on.
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryCleanerOption, "queryCleanerOption", ResultKind::Value, -1);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::querySmoothingOption, "querySmoothingOption", ResultKind::Value, -1);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryStraightEdgeOption, "queryStraightEdgeOption", ResultKind::Value, -1);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryOptionValue10, "queryOptionValue10", ResultKind::Value, -1);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryMesherOption, "queryMesherOption", ResultKind::Value, -1);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryOptionValue12, "queryOptionValue12", ResultKind::Value, -1);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryMultiblockOption, "queryMultiblockOption", ResultKind::Value, -1);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryOptionValue14, "queryOptionValue14", ResultKind::Value, -1);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryFlatteningOption, "queryFlatteningOption", ResultKind::Value, -1);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::querySizeControlOption, "querySizeControlOption", ResultKind::Value, -1);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryMinElementSizeRatio, "queryMinElementSizeRatio", ResultKind::Value, -1.0);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryOptionValue18, "queryOptionValue18", ResultKind::Value, -1);
    // Answers 0, so the override is off without a callback, and the next row,
    // queryQualityCheckOverrideValues, neither answers nor lists an output. A caller must ask this
    // question first and leave the values alone when the answer is 0.
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryQualityCheckOverride, "queryQualityCheckOverride", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryQualityCheckOverrideValues, "queryQualityCheckOverrideValues", ResultKind::Nothing, 0);
    // The operation has a fallback but no line in recordEveryMeshOptionsSupportEntry and no row in
    // the present or host checks. Its answer of 0 is therefore not something a table entry in this
    // list can change.
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryOptionValue21, "queryOptionValue21", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryLastNodeLabel, "queryLastNodeLabel", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryLastElementLabel, "queryLastElementLabel", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryWarpJacobianCheck, "queryWarpJacobianCheck", ResultKind::Value, false);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryQualityCorrection, "queryQualityCorrection", ResultKind::Value, false);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryQualityCorrectionCount, "queryQualityCorrectionCount", ResultKind::Value, false);
    // One of two options here that fall back to true; queryReTetMeshing is the other. Leaving the
    // entry empty is thus not the same as switching the option off, which a host can do only by
    // supplying a callback that answers false.
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryEdgeDiscontinuity, "queryEdgeDiscontinuity", ResultKind::Value, true);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryQualityChecks, "queryQualityChecks", ResultKind::Value, false);
    // The threshold operations answer with a bool that says whether a threshold is supplied, not
    // with the threshold itself. That is why false stands here and not a number; the nine rows
    // after it follow the same pattern.
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryAspectRatioThreshold, "queryAspectRatioThreshold", ResultKind::Value, false);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryJacobianRatioThreshold, "queryJacobianRatioThreshold", ResultKind::Value, false);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryQuadSkewThreshold, "queryQuadSkewThreshold", ResultKind::Value, false);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryQuadTaperThreshold, "queryQuadTaperThreshold", ResultKind::Value, false);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryWarpThreshold, "queryWarpThreshold", ResultKind::Value, false);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryMaxQuadAngleThreshold, "queryMaxQuadAngleThreshold", ResultKind::Value, false);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryMinQuadAngleThreshold, "queryMinQuadAngleThreshold", ResultKind::Value, false);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryMaxTriAngleThreshold, "queryMaxTriAngleThreshold", ResultKind::Value, false);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryMinTriAngleThreshold, "queryMinTriAngleThreshold", ResultKind::Value, false);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryPatchJacobianRatioThreshold, "queryPatchJacobianRatioThreshold", ResultKind::Value, false);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryBodyAbstractionTolerance, "queryBodyAbstractionTolerance", ResultKind::Value, 0.0);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::querySmallFeatureFactor, "querySmallFeatureFactor", ResultKind::Value, 0.0);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryQuadOnlyOption, "queryQuadOnlyOption", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::querySuperEdgeSweepOption, "querySuperEdgeSweepOption", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryFreeMapKernelOption, "queryFreeMapKernelOption", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::querySweepSmoothing, "querySweepSmoothing", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::querySweepTargetSmoothing, "querySweepTargetSmoothing", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryAnnularLoopSwitch, "queryAnnularLoopSwitch", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryVolumeMeshMethod, "queryVolumeMeshMethod", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryReTetVolumeOption, "queryReTetVolumeOption", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryMapMeshMultiblockOption, "queryMapMeshMultiblockOption", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::querySkipPostChecksOption, "querySkipPostChecksOption", ResultKind::Value, false);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryAttemptMapping, "queryAttemptMapping", ResultKind::Value, false);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryInterpolationOption, "queryInterpolationOption", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryMidnodeOption, "queryMidnodeOption", ResultKind::Value, false);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryTwoElementsThroughThickness, "queryTwoElementsThroughThickness", ResultKind::Value, false);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::querySamplerOption, "querySamplerOption", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryFacetDataLoadOption, "queryFacetDataLoadOption", ResultKind::Value, 0);
    // The fallback is an integer 0, whereas queryTargetMELForQuadMeshing three rows below has
    // -1.0. Because the names are nearly equal, check both the literal and the method pointer when
    // editing either row.
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryTargetMELQuadMeshing, "queryTargetMELQuadMeshing", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryUseMaxElementSize, "queryUseMaxElementSize", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryFeatureAbstraction, "queryFeatureAbstraction", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryTargetMELForQuadMeshing, "queryTargetMELForQuadMeshing", ResultKind::Value, -1.0);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryElementSizeMeasure, "queryElementSizeMeasure", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryMaxElementSize, "queryMaxElementSize", ResultKind::Value, -1.0);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryOptionValue63, "queryOptionValue63", ResultKind::Value, -1.0);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryEntitySizePair, "queryEntitySizePair", ResultKind::Value, false);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryEntityRecord, "queryEntityRecord", ResultKind::Value, false);
    // A working threshold, not a marker. It is the answer itself, in contrast to the quality
    // thresholds above, whose answer is only false when nothing is supplied.
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryBetaShockCorrectionThreshold, "queryBetaShockCorrectionThreshold", ResultKind::Value, 1.3);
    // An ordinary count is used as the fallback. Spread evenly over a full circle, 22 points lie
    // about 16.4 degrees apart, while queryElementsPerQuarterCircle in the next row falls back to
    // 0, so the two do not describe the same division.
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryNumPointsOnCircle, "queryNumPointsOnCircle", ResultKind::Value, 22);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryElementsPerQuarterCircle, "queryElementsPerQuarterCircle", ResultKind::Value, 0);
    // The second fallback of true in this list. Note that queryReTetVolumeOption, a similar name,
    // falls back to 0.
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryReTetMeshing, "queryReTetMeshing", ResultKind::Value, true);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryOptionFlags, "queryOptionFlags", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryHostPatchMode, "queryHostPatchMode", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IMeshOptionsSupport::querySliverFaceOption, "querySliverFaceOption", ResultKind::Value, false);
}

// Ties the seventy options to entries 0 to 69, each used once. Three conversions occur: Conv::Same
// for most, Conv::Bool for four rows, and Conv::OneZero for four rows, a form that no other table
// in this header uses. The rows follow operation order, so the indices jump back and forth.
inline void checkPresentMeshOptionsSupportEntries(TYX::CaeQor::IMeshOptionsSupport& zObject)
{
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryOptionValue2, "queryOptionValue2", 0, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryElementShape, "queryElementShape", 1, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryElementOrder, "queryElementOrder", 2, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryMidnodeCurvingOption, "queryMidnodeCurvingOption", 3, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryOptionValue6, "queryOptionValue6", 4, Conv::Same);
    // The rows go from entry 4 to 15 here and return to 5 after queryOptionValue10 at 14. Entries
    // 12 and 13 are reached only after 18, so the early part of the list is a poor place for
    // guessing an index.
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryCleanerOption, "queryCleanerOption", 15, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::querySmoothingOption, "querySmoothingOption", 16, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryStraightEdgeOption, "queryStraightEdgeOption", 17, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryOptionValue10, "queryOptionValue10", 14, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryMesherOption, "queryMesherOption", 5, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryOptionValue12, "queryOptionValue12", 6, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryMultiblockOption, "queryMultiblockOption", 7, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryOptionValue14, "queryOptionValue14", 8, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryFlatteningOption, "queryFlatteningOption", 9, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::querySizeControlOption, "querySizeControlOption", 10, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryMinElementSizeRatio, "queryMinElementSizeRatio", 11, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryOptionValue18, "queryOptionValue18", 18, Conv::Same);
    // Conv::OneZero keeps the answer a number but limits it to 1 or 0, which fits a fallback
    // written as 0 and not as false. A caller may compare the answer with 1, even when the
    // callback signals yes with some other nonzero number.
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryQualityCheckOverride, "queryQualityCheckOverride", 13, Conv::OneZero);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryQualityCheckOverrideValues, "queryQualityCheckOverrideValues", 12, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryLastNodeLabel, "queryLastNodeLabel", 19, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryLastElementLabel, "queryLastElementLabel", 20, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryWarpJacobianCheck, "queryWarpJacobianCheck", 21, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryQualityCorrection, "queryQualityCorrection", 23, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryQualityCorrectionCount, "queryQualityCorrectionCount", 28, Conv::Same);
    // Entry 68, next to last in the table, between entries 28 and 22 in this list. Both
    // true-by-default options lie late in the table: queryReTetMeshing is entry 64.
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryEdgeDiscontinuity, "queryEdgeDiscontinuity", 68, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryQualityChecks, "queryQualityChecks", 22, Conv::Same);
    // The thresholds are spread over the table: this one is entry 56 and the quad skew is 55,
    // while the others lie between 24 and 32. They look like one block in this list, but the
    // indices do not form one.
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryAspectRatioThreshold, "queryAspectRatioThreshold", 56, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryJacobianRatioThreshold, "queryJacobianRatioThreshold", 25, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryQuadSkewThreshold, "queryQuadSkewThreshold", 55, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryQuadTaperThreshold, "queryQuadTaperThreshold", 27, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryWarpThreshold, "queryWarpThreshold", 24, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryMaxQuadAngleThreshold, "queryMaxQuadAngleThreshold", 29, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryMinQuadAngleThreshold, "queryMinQuadAngleThreshold", 30, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryMaxTriAngleThreshold, "queryMaxTriAngleThreshold", 31, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryMinTriAngleThreshold, "queryMinTriAngleThreshold", 32, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryPatchJacobianRatioThreshold, "queryPatchJacobianRatioThreshold", 26, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryBodyAbstractionTolerance, "queryBodyAbstractionTolerance", 40, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::querySmallFeatureFactor, "querySmallFeatureFactor", 38, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryQuadOnlyOption, "queryQuadOnlyOption", 43, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::querySuperEdgeSweepOption, "querySuperEdgeSweepOption", 34, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryFreeMapKernelOption, "queryFreeMapKernelOption", 35, Conv::OneZero);
    // Uses Conv::Same although its two neighbours, querySweepTargetSmoothing and
    // queryAnnularLoopSwitch, use Conv::OneZero. All three fall back to 0, but only this one can
    // hand a number other than 0 and 1 to the caller. The indices 47, 46 and 45 also run
    // downwards.
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::querySweepSmoothing, "querySweepSmoothing", 47, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::querySweepTargetSmoothing, "querySweepTargetSmoothing", 46, Conv::OneZero);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryAnnularLoopSwitch, "queryAnnularLoopSwitch", 45, Conv::OneZero);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryVolumeMeshMethod, "queryVolumeMeshMethod", 67, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryReTetVolumeOption, "queryReTetVolumeOption", 41, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryMapMeshMultiblockOption, "queryMapMeshMultiblockOption", 36, Conv::Same);
    // Conv::Bool goes with the fallback false of this option, just as Conv::OneZero goes with a
    // fallback of 0. When a row is added, the type of its literal in the absent check is a good
    // hint for the conversion to expect here.
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::querySkipPostChecksOption, "querySkipPostChecksOption", 37, Conv::Bool);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryAttemptMapping, "queryAttemptMapping", 33, Conv::Bool);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryInterpolationOption, "queryInterpolationOption", 39, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryMidnodeOption, "queryMidnodeOption", 42, Conv::Bool);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryTwoElementsThroughThickness, "queryTwoElementsThroughThickness", 48, Conv::Bool);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::querySamplerOption, "querySamplerOption", 44, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryFacetDataLoadOption, "queryFacetDataLoadOption", 49, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryTargetMELQuadMeshing, "queryTargetMELQuadMeshing", 50, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryUseMaxElementSize, "queryUseMaxElementSize", 57, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryFeatureAbstraction, "queryFeatureAbstraction", 51, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryTargetMELForQuadMeshing, "queryTargetMELForQuadMeshing", 52, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryElementSizeMeasure, "queryElementSizeMeasure", 53, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryMaxElementSize, "queryMaxElementSize", 58, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryOptionValue63, "queryOptionValue63", 54, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryEntitySizePair, "queryEntitySizePair", 59, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryEntityRecord, "queryEntityRecord", 60, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryBetaShockCorrectionThreshold, "queryBetaShockCorrectionThreshold", 61, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryNumPointsOnCircle, "queryNumPointsOnCircle", 62, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryElementsPerQuarterCircle, "queryElementsPerQuarterCircle", 63, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryReTetMeshing, "queryReTetMeshing", 64, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryOptionFlags, "queryOptionFlags", 65, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryHostPatchMode, "queryHostPatchMode", 66, Conv::Same);
    // The highest index of the table, 69, stands last here as well as in the record list. A new
    // entry appended to the table would get index 70 and needs a line in the record, absent,
    // present and host functions alike.
    checkForward(zObject, &TYX::CaeQor::IMeshOptionsSupport::querySliverFaceOption, "querySliverFaceOption", 69, Conv::Same);
}

// Exercises the seventy options that have a table entry against the host. An option that is wired
// wrongly inside the adapter can still give a plausible answer from its fallback, and the missing
// call in the log is what gives it away.
inline void checkHostServesMeshOptionsSupportEntries(TYX::CaeQor::IMeshOptionsSupport& zObject, qorhost::CallLog& zHost)
{
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryOptionValue2, "queryOptionValue2", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryElementShape, "queryElementShape", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryElementOrder, "queryElementOrder", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryMidnodeCurvingOption, "queryMidnodeCurvingOption", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryOptionValue6, "queryOptionValue6", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryCleanerOption, "queryCleanerOption", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::querySmoothingOption, "querySmoothingOption", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryStraightEdgeOption, "queryStraightEdgeOption", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryOptionValue10, "queryOptionValue10", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryMesherOption, "queryMesherOption", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryOptionValue12, "queryOptionValue12", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryMultiblockOption, "queryMultiblockOption", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryOptionValue14, "queryOptionValue14", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryFlatteningOption, "queryFlatteningOption", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::querySizeControlOption, "querySizeControlOption", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryMinElementSizeRatio, "queryMinElementSizeRatio", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryOptionValue18, "queryOptionValue18", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryQualityCheckOverride, "queryQualityCheckOverride", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryQualityCheckOverrideValues, "queryQualityCheckOverrideValues", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryLastNodeLabel, "queryLastNodeLabel", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryLastElementLabel, "queryLastElementLabel", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryWarpJacobianCheck, "queryWarpJacobianCheck", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryQualityCorrection, "queryQualityCorrection", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryQualityCorrectionCount, "queryQualityCorrectionCount", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryEdgeDiscontinuity, "queryEdgeDiscontinuity", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryQualityChecks, "queryQualityChecks", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryAspectRatioThreshold, "queryAspectRatioThreshold", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryJacobianRatioThreshold, "queryJacobianRatioThreshold", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryQuadSkewThreshold, "queryQuadSkewThreshold", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryQuadTaperThreshold, "queryQuadTaperThreshold", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryWarpThreshold, "queryWarpThreshold", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryMaxQuadAngleThreshold, "queryMaxQuadAngleThreshold", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryMinQuadAngleThreshold, "queryMinQuadAngleThreshold", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryMaxTriAngleThreshold, "queryMaxTriAngleThreshold", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryMinTriAngleThreshold, "queryMinTriAngleThreshold", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryPatchJacobianRatioThreshold, "queryPatchJacobianRatioThreshold", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryBodyAbstractionTolerance, "queryBodyAbstractionTolerance", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::querySmallFeatureFactor, "querySmallFeatureFactor", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryQuadOnlyOption, "queryQuadOnlyOption", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::querySuperEdgeSweepOption, "querySuperEdgeSweepOption", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryFreeMapKernelOption, "queryFreeMapKernelOption", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::querySweepSmoothing, "querySweepSmoothing", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::querySweepTargetSmoothing, "querySweepTargetSmoothing", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryAnnularLoopSwitch, "queryAnnularLoopSwitch", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryVolumeMeshMethod, "queryVolumeMeshMethod", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryReTetVolumeOption, "queryReTetVolumeOption", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryMapMeshMultiblockOption, "queryMapMeshMultiblockOption", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::querySkipPostChecksOption, "querySkipPostChecksOption", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryAttemptMapping, "queryAttemptMapping", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryInterpolationOption, "queryInterpolationOption", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryMidnodeOption, "queryMidnodeOption", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryTwoElementsThroughThickness, "queryTwoElementsThroughThickness", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::querySamplerOption, "querySamplerOption", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryFacetDataLoadOption, "queryFacetDataLoadOption", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryTargetMELQuadMeshing, "queryTargetMELQuadMeshing", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryUseMaxElementSize, "queryUseMaxElementSize", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryFeatureAbstraction, "queryFeatureAbstraction", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryTargetMELForQuadMeshing, "queryTargetMELForQuadMeshing", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryElementSizeMeasure, "queryElementSizeMeasure", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryMaxElementSize, "queryMaxElementSize", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryOptionValue63, "queryOptionValue63", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryEntitySizePair, "queryEntitySizePair", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryEntityRecord, "queryEntityRecord", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryBetaShockCorrectionThreshold, "queryBetaShockCorrectionThreshold", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryNumPointsOnCircle, "queryNumPointsOnCircle", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryElementsPerQuarterCircle, "queryElementsPerQuarterCircle", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryReTetMeshing, "queryReTetMeshing", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryOptionFlags, "queryOptionFlags", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::queryHostPatchMode, "queryHostPatchMode", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IMeshOptionsSupport::querySliverFaceOption, "querySliverFaceOption", zHost);
}

// Fills the twenty-eight entries of the debug table, index 0 to 27. The order of the lines is also
// the order of the rows in the present check, so the two can be read side by side.
inline void recordEveryDebugSupportEntry(QOR_TzDebugSupportTable& zTable)
{
    record<&QOR_TzDebugSupportTable::queryDebugLevel>(zTable);
    record<&QOR_TzDebugSupportTable::setDebugLevel>(zTable);
    record<&QOR_TzDebugSupportTable::isShowResultsOn>(zTable);
    record<&QOR_TzDebugSupportTable::isDebugDisplayOn>(zTable);
    record<&QOR_TzDebugSupportTable::isCleanerDisplayOn>(zTable);
    record<&QOR_TzDebugSupportTable::isExtraDebugOn>(zTable);
    record<&QOR_TzDebugSupportTable::queryReportTiming>(zTable);
    record<&QOR_TzDebugSupportTable::displayNodes3D>(zTable);
    record<&QOR_TzDebugSupportTable::displayMesh3D>(zTable);
    record<&QOR_TzDebugSupportTable::displayNodes2D>(zTable);
    record<&QOR_TzDebugSupportTable::displayMesh2D>(zTable);
    record<&QOR_TzDebugSupportTable::displayPolyline>(zTable);
    record<&QOR_TzDebugSupportTable::refreshDisplay2D>(zTable);
    record<&QOR_TzDebugSupportTable::refreshDisplay3D>(zTable);
    record<&QOR_TzDebugSupportTable::writeProgressText>(zTable);
    record<&QOR_TzDebugSupportTable::reportProgress>(zTable);
    record<&QOR_TzDebugSupportTable::isAbortRequested>(zTable);
    record<&QOR_TzDebugSupportTable::printText>(zTable);
    record<&QOR_TzDebugSupportTable::askQuestion>(zTable);
    record<&QOR_TzDebugSupportTable::queryModelName>(zTable);
    record<&QOR_TzDebugSupportTable::queryMeshSummaryFileName>(zTable);
    record<&QOR_TzDebugSupportTable::queryMappedMeshSummaryFileName>(zTable);
    record<&QOR_TzDebugSupportTable::queryXmlSummaryFileName>(zTable);
    record<&QOR_TzDebugSupportTable::printReportText>(zTable);
    record<&QOR_TzDebugSupportTable::printReportValue>(zTable);
    // The two reserved operations have entries of their own, 25 and 26. They are recorded and
    // checked like the rest, so removing them would shift keepNodeScratchData from 27 and break
    // the index in the present check.
    record<&QOR_TzDebugSupportTable::reservedOperationA>(zTable);
    record<&QOR_TzDebugSupportTable::reservedOperationB>(zTable);
    record<&QOR_TzDebugSupportTable::keepNodeScratchData>(zTable);
}

// Describes a session without debugging support: level 0, displays off, printing and progress
// answer 0, names are null. It has twenty-nine rows for twenty-eight table entries, since
// allowPatchQualityPasses has a fallback but no entry in the record list.
inline void checkAbsentDebugSupportEntries(TYX::CaeQor::IDebugSupport& zObject)
{
    checkDefault(zObject, &TYX::CaeQor::IDebugSupport::queryDebugLevel, "queryDebugLevel", ResultKind::Value, 0);
    // The operation takes a level and returns nothing, and its fallback has no effect that is
    // listed here. After setting a level without callbacks, queryDebugLevel still has 0 as its
    // expected answer.
    checkDefault(zObject, &TYX::CaeQor::IDebugSupport::setDebugLevel, "setDebugLevel", ResultKind::Nothing, 0);
    checkDefault(zObject, &TYX::CaeQor::IDebugSupport::isShowResultsOn, "isShowResultsOn", ResultKind::Value, false);
    checkDefault(zObject, &TYX::CaeQor::IDebugSupport::isDebugDisplayOn, "isDebugDisplayOn", ResultKind::Value, false);
    checkDefault(zObject, &TYX::CaeQor::IDebugSupport::isCleanerDisplayOn, "isCleanerDisplayOn", ResultKind::Value, false);
    checkDefault(zObject, &TYX::CaeQor::IDebugSupport::isExtraDebugOn, "isExtraDebugOn", ResultKind::Value, false);
    checkDefault(zObject, &TYX::CaeQor::IDebugSupport::queryReportTiming, "queryReportTiming", ResultKind::Value, false);
    checkDefault(zObject, &TYX::CaeQor::IDebugSupport::displayNodes3D, "displayNodes3D", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IDebugSupport::displayMesh3D, "displayMesh3D", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IDebugSupport::displayNodes2D, "displayNodes2D", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IDebugSupport::displayMesh2D, "displayMesh2D", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IDebugSupport::displayPolyline, "displayPolyline", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IDebugSupport::refreshDisplay2D, "refreshDisplay2D", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IDebugSupport::refreshDisplay3D, "refreshDisplay3D", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IDebugSupport::writeProgressText, "writeProgressText", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IDebugSupport::reportProgress, "reportProgress", ResultKind::Value, 0);
    // Without a callback nobody can request an abort, so the answer is false and a long
    // computation that polls this operation runs to its end.
    checkDefault(zObject, &TYX::CaeQor::IDebugSupport::isAbortRequested, "isAbortRequested", ResultKind::Value, false);
    checkDefault(zObject, &TYX::CaeQor::IDebugSupport::printText, "printText", ResultKind::Value, 0);
    // A question that nobody can be asked is answered with 0. In the error handler the similar
    // askYesNo falls back to -1, so there a missing answer can be told apart and here it cannot.
    checkDefault(zObject, &TYX::CaeQor::IDebugSupport::askQuestion, "askQuestion", ResultKind::Value, 0);
    // The four name queries fall back to a null pointer and not to an empty string. The caller has
    // to test the pointer before it prints the name or opens a file with it.
    checkDefault(zObject, &TYX::CaeQor::IDebugSupport::queryModelName, "queryModelName", ResultKind::Value, nullptr);
    checkDefault(zObject, &TYX::CaeQor::IDebugSupport::queryMeshSummaryFileName, "queryMeshSummaryFileName", ResultKind::Value, nullptr);
    checkDefault(zObject, &TYX::CaeQor::IDebugSupport::queryMappedMeshSummaryFileName, "queryMappedMeshSummaryFileName", ResultKind::Value, nullptr);
    checkDefault(zObject, &TYX::CaeQor::IDebugSupport::queryXmlSummaryFileName, "queryXmlSummaryFileName", ResultKind::Value, nullptr);
    checkDefault(zObject, &TYX::CaeQor::IDebugSupport::printReportText, "printReportText", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IDebugSupport::printReportValue, "printReportValue", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IDebugSupport::reservedOperationA, "reservedOperationA", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IDebugSupport::reservedOperationB, "reservedOperationB", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IDebugSupport::keepNodeScratchData, "keepNodeScratchData", ResultKind::Value, false);
    // The one debug fallback of true, and an operation without a row in the present and host
    // checks. The quality passes are allowed unless the object itself answers otherwise.
    checkDefault(zObject, &TYX::CaeQor::IDebugSupport::allowPatchQualityPasses, "allowPatchQualityPasses", ResultKind::Value, true);
}

// Expects entries 0 to 27 in ascending order, so a wrong index shows up as a break in the
// sequence. Four display and debug questions are converted to bool; queryReportTiming,
// isAbortRequested and keepNodeScratchData, whose fallbacks are also false, are passed on
// unchanged.
inline void checkPresentDebugSupportEntries(TYX::CaeQor::IDebugSupport& zObject)
{
    checkForward(zObject, &TYX::CaeQor::IDebugSupport::queryDebugLevel, "queryDebugLevel", 0, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IDebugSupport::setDebugLevel, "setDebugLevel", 1, Conv::Same);
    // Entries 2 to 5 form the block that is converted to bool. The next question,
    // queryReportTiming at 6, no longer belongs to it, although its fallback is false like theirs.
    checkForward(zObject, &TYX::CaeQor::IDebugSupport::isShowResultsOn, "isShowResultsOn", 2, Conv::Bool);
    checkForward(zObject, &TYX::CaeQor::IDebugSupport::isDebugDisplayOn, "isDebugDisplayOn", 3, Conv::Bool);
    checkForward(zObject, &TYX::CaeQor::IDebugSupport::isCleanerDisplayOn, "isCleanerDisplayOn", 4, Conv::Bool);
    checkForward(zObject, &TYX::CaeQor::IDebugSupport::isExtraDebugOn, "isExtraDebugOn", 5, Conv::Bool);
    checkForward(zObject, &TYX::CaeQor::IDebugSupport::queryReportTiming, "queryReportTiming", 6, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IDebugSupport::displayNodes3D, "displayNodes3D", 7, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IDebugSupport::displayMesh3D, "displayMesh3D", 8, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IDebugSupport::displayNodes2D, "displayNodes2D", 9, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IDebugSupport::displayMesh2D, "displayMesh2D", 10, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IDebugSupport::displayPolyline, "displayPolyline", 11, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IDebugSupport::refreshDisplay2D, "refreshDisplay2D", 12, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IDebugSupport::refreshDisplay3D, "refreshDisplay3D", 13, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IDebugSupport::writeProgressText, "writeProgressText", 14, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IDebugSupport::reportProgress, "reportProgress", 15, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IDebugSupport::isAbortRequested, "isAbortRequested", 16, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IDebugSupport::printText, "printText", 17, Conv::Same);
    // The one row of this header that gives checkForward a sixth argument, 1. When rows are copied
    // or reordered, this value has to stay with askQuestion.
    checkForward(zObject, &TYX::CaeQor::IDebugSupport::askQuestion, "askQuestion", 18, Conv::Same, 1);
    checkForward(zObject, &TYX::CaeQor::IDebugSupport::queryModelName, "queryModelName", 19, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IDebugSupport::queryMeshSummaryFileName, "queryMeshSummaryFileName", 20, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IDebugSupport::queryMappedMeshSummaryFileName, "queryMappedMeshSummaryFileName", 21, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IDebugSupport::queryXmlSummaryFileName, "queryXmlSummaryFileName", 22, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IDebugSupport::printReportText, "printReportText", 23, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IDebugSupport::printReportValue, "printReportValue", 24, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IDebugSupport::reservedOperationA, "reservedOperationA", 25, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IDebugSupport::reservedOperationB, "reservedOperationB", 26, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IDebugSupport::keepNodeScratchData, "keepNodeScratchData", 27, Conv::Same);
}

// Sends the twenty-eight debug operations to the host, those without a return value included. For
// setDebugLevel there is no answer that could prove anything, so its entry in the log is the
// evidence that the call went through.
inline void checkHostServesDebugSupportEntries(TYX::CaeQor::IDebugSupport& zObject, qorhost::CallLog& zHost)
{
    checkReachesHost(zObject, &TYX::CaeQor::IDebugSupport::queryDebugLevel, "queryDebugLevel", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IDebugSupport::setDebugLevel, "setDebugLevel", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IDebugSupport::isShowResultsOn, "isShowResultsOn", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IDebugSupport::isDebugDisplayOn, "isDebugDisplayOn", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IDebugSupport::isCleanerDisplayOn, "isCleanerDisplayOn", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IDebugSupport::isExtraDebugOn, "isExtraDebugOn", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IDebugSupport::queryReportTiming, "queryReportTiming", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IDebugSupport::displayNodes3D, "displayNodes3D", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IDebugSupport::displayMesh3D, "displayMesh3D", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IDebugSupport::displayNodes2D, "displayNodes2D", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IDebugSupport::displayMesh2D, "displayMesh2D", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IDebugSupport::displayPolyline, "displayPolyline", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IDebugSupport::refreshDisplay2D, "refreshDisplay2D", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IDebugSupport::refreshDisplay3D, "refreshDisplay3D", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IDebugSupport::writeProgressText, "writeProgressText", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IDebugSupport::reportProgress, "reportProgress", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IDebugSupport::isAbortRequested, "isAbortRequested", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IDebugSupport::printText, "printText", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IDebugSupport::askQuestion, "askQuestion", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IDebugSupport::queryModelName, "queryModelName", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IDebugSupport::queryMeshSummaryFileName, "queryMeshSummaryFileName", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IDebugSupport::queryMappedMeshSummaryFileName, "queryMappedMeshSummaryFileName", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IDebugSupport::queryXmlSummaryFileName, "queryXmlSummaryFileName", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IDebugSupport::printReportText, "printReportText", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IDebugSupport::printReportValue, "printReportValue", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IDebugSupport::reservedOperationA, "reservedOperationA", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IDebugSupport::reservedOperationB, "reservedOperationB", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IDebugSupport::keepNodeScratchData, "keepNodeScratchData", zHost);
}

// Fills the three entries of the error table. The table type is named after error support, but the
// interface used by the three check functions is IErrorHandler, so a search for one name does not
// find the other.
inline void recordEveryErrorSupportEntry(QOR_TzErrorSupportTable& zTable)
{
    record<&QOR_TzErrorSupportTable::reportFatalError>(zTable);
    record<&QOR_TzErrorSupportTable::reportWarning>(zTable);
    record<&QOR_TzErrorSupportTable::askYesNo>(zTable);
}

// Gives the behaviour of an error handler without callbacks: both reports do nothing that could be
// observed here, and the question is answered with -1.
inline void checkAbsentErrorSupportEntries(TYX::CaeQor::IErrorHandler& zObject)
{
    // Even a fatal report has to return normally when no callback is set; otherwise the rows below
    // would not be reached. Stopping the work after a fatal error is therefore left to the code
    // that reports it.
    checkDefault(zObject, &TYX::CaeQor::IErrorHandler::reportFatalError, "reportFatalError", ResultKind::Nothing, 0);
    checkDefault(zObject, &TYX::CaeQor::IErrorHandler::reportWarning, "reportWarning", ResultKind::Nothing, 0);
    // The answer -1 is neither the usual 1 for yes nor 0 for no. A caller that tests only for
    // nonzero would take the missing answer as a yes, so it should compare with a definite value.
    checkDefault(zObject, &TYX::CaeQor::IErrorHandler::askYesNo, "askYesNo", ResultKind::Value, -1);
}

// Entries 0 to 2 with unchanged answers. A fatal error and a warning have entries of their own, so
// exchanging the first two indices would turn warnings into fatal reports on the host's side.
inline void checkPresentErrorSupportEntries(TYX::CaeQor::IErrorHandler& zObject)
{
    checkForward(zObject, &TYX::CaeQor::IErrorHandler::reportFatalError, "reportFatalError", 0, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IErrorHandler::reportWarning, "reportWarning", 1, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IErrorHandler::askYesNo, "askYesNo", 2, Conv::Same);
}

// Checks that both kinds of report and the question come through to the host. The fatal report is
// made first and the other two follow, so the host's handler has to return from it for the test to
// go on.
inline void checkHostServesErrorSupportEntries(TYX::CaeQor::IErrorHandler& zObject, qorhost::CallLog& zHost)
{
    checkReachesHost(zObject, &TYX::CaeQor::IErrorHandler::reportFatalError, "reportFatalError", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IErrorHandler::reportWarning, "reportWarning", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IErrorHandler::askYesNo, "askYesNo", zHost);
}

// Fills the twelve entries of the analysis table, index 0 to 11. The one place where table order
// and operation order differ is queryMaxRefinementRatio, which comes after the two surface
// dependency entries here and before them in the checks.
inline void recordEveryAnalysisSupportEntry(QOR_TzAnalysisSupportTable& zTable)
{
    record<&QOR_TzAnalysisSupportTable::queryAdaptivityIteration>(zTable);
    record<&QOR_TzAnalysisSupportTable::queryAnalysisResultCount>(zTable);
    record<&QOR_TzAnalysisSupportTable::queryAnalysisResults>(zTable);
    record<&QOR_TzAnalysisSupportTable::queryMinElementSize>(zTable);
    record<&QOR_TzAnalysisSupportTable::queryAnalysisEntityCount>(zTable);
    record<&QOR_TzAnalysisSupportTable::isGlobalRemeshSelected>(zTable);
    record<&QOR_TzAnalysisSupportTable::isAnalysisResultAvailable>(zTable);
    record<&QOR_TzAnalysisSupportTable::hasSurfaceDependencies>(zTable);
    record<&QOR_TzAnalysisSupportTable::querySurfaceDependencies>(zTable);
    record<&QOR_TzAnalysisSupportTable::queryMaxRefinementRatio>(zTable);
    record<&QOR_TzAnalysisSupportTable::queryNumLockedFaces>(zTable);
    record<&QOR_TzAnalysisSupportTable::queryLockedFaces>(zTable);
}

// Describes an object without analysis results. Iteration, result count, results and entity count
// answer -1, the yes-or-no questions answer false, and the operations for surface dependencies and
// locked faces answer 0.
inline void checkAbsentAnalysisSupportEntries(TYX::CaeQor::IAnalysisSupport& zObject)
{
    checkDefault(zObject, &TYX::CaeQor::IAnalysisSupport::queryAdaptivityIteration, "queryAdaptivityIteration", ResultKind::Value, -1);
    // Negative and not 0, so that a missing callback can be told from an analysis that produced no
    // results. isAnalysisResultAvailable gives the plainer answer, false, to the same situation.
    checkDefault(zObject, &TYX::CaeQor::IAnalysisSupport::queryAnalysisResultCount, "queryAnalysisResultCount", ResultKind::Value, -1);
    checkDefault(zObject, &TYX::CaeQor::IAnalysisSupport::queryAnalysisResults, "queryAnalysisResults", ResultKind::Value, -1);
    checkDefault(zObject, &TYX::CaeQor::IAnalysisSupport::queryMinElementSize, "queryMinElementSize", ResultKind::Value, 0.0);
    checkDefault(zObject, &TYX::CaeQor::IAnalysisSupport::queryAnalysisEntityCount, "queryAnalysisEntityCount", ResultKind::Value, -1);
    checkDefault(zObject, &TYX::CaeQor::IAnalysisSupport::isGlobalRemeshSelected, "isGlobalRemeshSelected", ResultKind::Value, false);
    checkDefault(zObject, &TYX::CaeQor::IAnalysisSupport::isAnalysisResultAvailable, "isAnalysisResultAvailable", ResultKind::Value, false);
    // The one working value in this list. A ratio of 8 lets an edge of size 16 shrink to 2 at the
    // most, and because the value is supplied here, a caller need not provide its own limit.
    checkDefault(zObject, &TYX::CaeQor::IAnalysisSupport::queryMaxRefinementRatio, "queryMaxRefinementRatio", ResultKind::Value, 8.0);
    checkDefault(zObject, &TYX::CaeQor::IAnalysisSupport::hasSurfaceDependencies, "hasSurfaceDependencies", ResultKind::Value, false);
    checkDefault(zObject, &TYX::CaeQor::IAnalysisSupport::querySurfaceDependencies, "querySurfaceDependencies", ResultKind::Value, 0);
    // Zero locked faces is the fallback, so no face is held back when the host says nothing. The
    // fetch in the next row also answers 0, not -1 as queryAnalysisResults does.
    checkDefault(zObject, &TYX::CaeQor::IAnalysisSupport::queryNumLockedFaces, "queryNumLockedFaces", ResultKind::Value, 0);
    checkDefault(zObject, &TYX::CaeQor::IAnalysisSupport::queryLockedFaces, "queryLockedFaces", ResultKind::Value, 0);
}

// Links the twelve operations to entries 0 to 11 with unchanged answers, the yes-or-no questions
// included. The indices ascend except at queryMaxRefinementRatio.
inline void checkPresentAnalysisSupportEntries(TYX::CaeQor::IAnalysisSupport& zObject)
{
    checkForward(zObject, &TYX::CaeQor::IAnalysisSupport::queryAdaptivityIteration, "queryAdaptivityIteration", 0, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IAnalysisSupport::queryAnalysisResultCount, "queryAnalysisResultCount", 1, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IAnalysisSupport::queryAnalysisResults, "queryAnalysisResults", 2, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IAnalysisSupport::queryMinElementSize, "queryMinElementSize", 3, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IAnalysisSupport::queryAnalysisEntityCount, "queryAnalysisEntityCount", 4, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IAnalysisSupport::isGlobalRemeshSelected, "isGlobalRemeshSelected", 5, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IAnalysisSupport::isAnalysisResultAvailable, "isAnalysisResultAvailable", 6, Conv::Same);
    // Entry 9 stands before entries 7 and 8. Numbering the rows straight through would give this
    // one 7 and would make the two surface dependency rows wrong as well.
    checkForward(zObject, &TYX::CaeQor::IAnalysisSupport::queryMaxRefinementRatio, "queryMaxRefinementRatio", 9, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IAnalysisSupport::hasSurfaceDependencies, "hasSurfaceDependencies", 7, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IAnalysisSupport::querySurfaceDependencies, "querySurfaceDependencies", 8, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IAnalysisSupport::queryNumLockedFaces, "queryNumLockedFaces", 10, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IAnalysisSupport::queryLockedFaces, "queryLockedFaces", 11, Conv::Same);
}

// Lets the twelve analysis operations call the host. Its order is that of the absent check, with
// the refinement ratio ahead of the surface dependencies.
inline void checkHostServesAnalysisSupportEntries(TYX::CaeQor::IAnalysisSupport& zObject, qorhost::CallLog& zHost)
{
    checkReachesHost(zObject, &TYX::CaeQor::IAnalysisSupport::queryAdaptivityIteration, "queryAdaptivityIteration", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IAnalysisSupport::queryAnalysisResultCount, "queryAnalysisResultCount", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IAnalysisSupport::queryAnalysisResults, "queryAnalysisResults", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IAnalysisSupport::queryMinElementSize, "queryMinElementSize", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IAnalysisSupport::queryAnalysisEntityCount, "queryAnalysisEntityCount", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IAnalysisSupport::isGlobalRemeshSelected, "isGlobalRemeshSelected", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IAnalysisSupport::isAnalysisResultAvailable, "isAnalysisResultAvailable", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IAnalysisSupport::queryMaxRefinementRatio, "queryMaxRefinementRatio", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IAnalysisSupport::hasSurfaceDependencies, "hasSurfaceDependencies", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IAnalysisSupport::querySurfaceDependencies, "querySurfaceDependencies", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IAnalysisSupport::queryNumLockedFaces, "queryNumLockedFaces", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IAnalysisSupport::queryLockedFaces, "queryLockedFaces", zHost);
}

// Fills the six entries of the element table. The order is the same in all four element functions,
// so the index of an entry is its position in any of them.
inline void recordEveryElementSupportEntry(QOR_TzElementSupportTable& zTable)
{
    record<&QOR_TzElementSupportTable::queryJacobianFailure>(zTable);
    record<&QOR_TzElementSupportTable::queryElementQuality>(zTable);
    record<&QOR_TzElementSupportTable::checkTet>(zTable);
    record<&QOR_TzElementSupportTable::queryElementValue>(zTable);
    record<&QOR_TzElementSupportTable::queryElementValues>(zTable);
    record<&QOR_TzElementSupportTable::queryElementVectors>(zTable);
}

// All six element questions fall back to false and none lists an output. A caller must treat
// whatever values it passed in for the results as unchanged or unknown after such an answer.
inline void checkAbsentElementSupportEntries(TYX::CaeQor::IElementSupport& zObject)
{
    // False from a question about failure reads as no failure, while false from
    // queryElementQuality in the next row reads as no quality available. The same literal thus has
    // a favourable meaning in one row and an unfavourable one in the other.
    checkDefault(zObject, &TYX::CaeQor::IElementSupport::queryJacobianFailure, "queryJacobianFailure", ResultKind::Value, false);
    checkDefault(zObject, &TYX::CaeQor::IElementSupport::queryElementQuality, "queryElementQuality", ResultKind::Value, false);
    checkDefault(zObject, &TYX::CaeQor::IElementSupport::checkTet, "checkTet", ResultKind::Value, false);
    checkDefault(zObject, &TYX::CaeQor::IElementSupport::queryElementValue, "queryElementValue", ResultKind::Value, false);
    checkDefault(zObject, &TYX::CaeQor::IElementSupport::queryElementValues, "queryElementValues", ResultKind::Value, false);
    checkDefault(zObject, &TYX::CaeQor::IElementSupport::queryElementVectors, "queryElementVectors", ResultKind::Value, false);
}

// Expects entries 0 to 5 in order, with Conv::Same throughout. Although the fallbacks are bool, no
// conversion step is expected, unlike for the yes-or-no questions of the face table.
inline void checkPresentElementSupportEntries(TYX::CaeQor::IElementSupport& zObject)
{
    checkForward(zObject, &TYX::CaeQor::IElementSupport::queryJacobianFailure, "queryJacobianFailure", 0, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IElementSupport::queryElementQuality, "queryElementQuality", 1, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IElementSupport::checkTet, "checkTet", 2, Conv::Same);
    // The singular and the plural form are neighbouring entries, 3 and 4, with names that differ
    // by one letter. Exchanging the indices would still compile, so this pair deserves a second
    // look when it is edited.
    checkForward(zObject, &TYX::CaeQor::IElementSupport::queryElementValue, "queryElementValue", 3, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IElementSupport::queryElementValues, "queryElementValues", 4, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IElementSupport::queryElementVectors, "queryElementVectors", 5, Conv::Same);
}

// Checks the six element operations against the host's log. A built-in answer of false and a host
// that answers false look the same to the caller; the log is what separates them.
inline void checkHostServesElementSupportEntries(TYX::CaeQor::IElementSupport& zObject, qorhost::CallLog& zHost)
{
    checkReachesHost(zObject, &TYX::CaeQor::IElementSupport::queryJacobianFailure, "queryJacobianFailure", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IElementSupport::queryElementQuality, "queryElementQuality", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IElementSupport::checkTet, "checkTet", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IElementSupport::queryElementValue, "queryElementValue", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IElementSupport::queryElementValues, "queryElementValues", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IElementSupport::queryElementVectors, "queryElementVectors", zHost);
}

// Fills the six entries of the hybrid mesher table. Resolution is recorded before distance, as in
// the table, whereas the check functions list distance first.
inline void recordEveryHybridMesherSupportEntry(QOR_TzHybridMesherSupportTable& zTable)
{
    record<&QOR_TzHybridMesherSupportTable::isHybridMeshingOn>(zTable);
    record<&QOR_TzHybridMesherSupportTable::queryResolution>(zTable);
    record<&QOR_TzHybridMesherSupportTable::queryDistance>(zTable);
    record<&QOR_TzHybridMesherSupportTable::queryHexaOrder>(zTable);
    record<&QOR_TzHybridMesherSupportTable::queryCoordinateSystem>(zTable);
    record<&QOR_TzHybridMesherSupportTable::queryFurtherSettings>(zTable);
}

// Gives the settings of a hybrid mesher without callbacks. Hybrid meshing is off, yet the other
// operations still have defined answers, among them order 1 and a complete coordinate system, so
// asking them does not depend on the first answer.
inline void checkAbsentHybridMesherSupportEntries(TYX::CaeQor::IHybridMesherSupport& zObject)
{
    checkDefault(zObject, &TYX::CaeQor::IHybridMesherSupport::isHybridMeshingOn, "isHybridMeshingOn", ResultKind::Value, false);
    // Distance falls back to the integer -1 and resolution to 0.0. The first is a marker of a
    // missing value and the second a plain double, so the two need different tests in the caller.
    checkDefault(zObject, &TYX::CaeQor::IHybridMesherSupport::queryDistance, "queryDistance", ResultKind::Value, -1);
    checkDefault(zObject, &TYX::CaeQor::IHybridMesherSupport::queryResolution, "queryResolution", ResultKind::Value, 0.0);
    checkDefault(zObject, &TYX::CaeQor::IHybridMesherSupport::queryHexaOrder, "queryHexaOrder", ResultKind::Value, 1);
    // Writes the identity axes: arguments 1, 2 and 3 are arrays of three doubles that receive (1,
    // 0, 0), (0, 1, 0) and (0, 0, 1). A point such as (4, 5, 6) keeps its coordinates in this
    // system. Nine items are needed because each names one element, and since there is no return
    // value, the caller cannot see that the axes are the built-in ones.
    checkDefault(zObject, &TYX::CaeQor::IHybridMesherSupport::queryCoordinateSystem, "queryCoordinateSystem", ResultKind::Nothing, 0, {writeOf<double>(1, double(1.0), 0), writeOf<double>(1, double(0.0), 1), writeOf<double>(1, double(0.0), 2), writeOf<double>(2, double(0.0), 0), writeOf<double>(2, double(1.0), 1), writeOf<double>(2, double(0.0), 2), writeOf<double>(3, double(0.0), 0), writeOf<double>(3, double(0.0), 1), writeOf<double>(3, double(1.0), 2)});
    checkDefault(zObject, &TYX::CaeQor::IHybridMesherSupport::queryFurtherSettings, "queryFurtherSettings", ResultKind::Value, false);
}

// Six entries with unchanged answers. Rows two and three carry indices 2 and 1, the only place
// where this list departs from counting.
inline void checkPresentHybridMesherSupportEntries(TYX::CaeQor::IHybridMesherSupport& zObject)
{
    checkForward(zObject, &TYX::CaeQor::IHybridMesherSupport::isHybridMeshingOn, "isHybridMeshingOn", 0, Conv::Same);
    // Entry 2, ahead of the resolution at entry 1. Both rows would look tidier with the indices
    // exchanged, but then each operation would be expected to call the other's callback.
    checkForward(zObject, &TYX::CaeQor::IHybridMesherSupport::queryDistance, "queryDistance", 2, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IHybridMesherSupport::queryResolution, "queryResolution", 1, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IHybridMesherSupport::queryHexaOrder, "queryHexaOrder", 3, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IHybridMesherSupport::queryCoordinateSystem, "queryCoordinateSystem", 4, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IHybridMesherSupport::queryFurtherSettings, "queryFurtherSettings", 5, Conv::Same);
}

// Makes the six hybrid mesher calls against the host. The query for the coordinate system has no
// answer to inspect, so here too the log alone shows that the host was asked.
inline void checkHostServesHybridMesherSupportEntries(TYX::CaeQor::IHybridMesherSupport& zObject, qorhost::CallLog& zHost)
{
    checkReachesHost(zObject, &TYX::CaeQor::IHybridMesherSupport::isHybridMeshingOn, "isHybridMeshingOn", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IHybridMesherSupport::queryDistance, "queryDistance", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IHybridMesherSupport::queryResolution, "queryResolution", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IHybridMesherSupport::queryHexaOrder, "queryHexaOrder", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IHybridMesherSupport::queryCoordinateSystem, "queryCoordinateSystem", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IHybridMesherSupport::queryFurtherSettings, "queryFurtherSettings", zHost);
}

// Fills the eight entries of the boundary layer options table, index 0 to 7. The digits in the
// option names are not these indices, as the order of the lines shows.
inline void recordEveryBLOptionsSupportEntry(QOR_TzBLOptionsSupportTable& zTable)
{
    record<&QOR_TzBLOptionsSupportTable::queryBoundaryLayerElementOrder>(zTable);
    record<&QOR_TzBLOptionsSupportTable::queryBoolOption0>(zTable);
    record<&QOR_TzBLOptionsSupportTable::queryBoolOption1>(zTable);
    record<&QOR_TzBLOptionsSupportTable::queryBoolOption2>(zTable);
    record<&QOR_TzBLOptionsSupportTable::queryDoubleOption4>(zTable);
    record<&QOR_TzBLOptionsSupportTable::queryDoubleOption5>(zTable);
    record<&QOR_TzBLOptionsSupportTable::queryDoubleOption6>(zTable);
    // A bool option that comes after the three doubles, at entry 7. It is not next to the other
    // bool options at 1 to 3, and its digit 5 is also used by queryDoubleOption5, which is entry
    // 5.
    record<&QOR_TzBLOptionsSupportTable::queryBoolOption5>(zTable);
}

// Fixes the boundary layer options that apply without callbacks. The four bool options are off,
// and the order is 1. Of the three doubles two have working values, 120.0 and 3.0, so an empty
// table still yields a usable set of options and no markers of missing values.
inline void checkAbsentBLOptionsSupportEntries(TYX::CaeQor::IBLOptionsSupport& zObject)
{
    checkDefault(zObject, &TYX::CaeQor::IBLOptionsSupport::queryBoundaryLayerElementOrder, "queryBoundaryLayerElementOrder", ResultKind::Value, 1);
    checkDefault(zObject, &TYX::CaeQor::IBLOptionsSupport::queryBoolOption0, "queryBoolOption0", ResultKind::Value, false);
    checkDefault(zObject, &TYX::CaeQor::IBLOptionsSupport::queryBoolOption1, "queryBoolOption1", ResultKind::Value, false);
    checkDefault(zObject, &TYX::CaeQor::IBLOptionsSupport::queryBoolOption2, "queryBoolOption2", ResultKind::Value, false);
    // The value is part of the built-in behaviour: a host that leaves this entry empty gets 120.0,
    // and it cannot be told from a host that answers 120.0. Zero, the fallback of
    // queryDoubleOption5 in the next row, is not a general rule for these options.
    checkDefault(zObject, &TYX::CaeQor::IBLOptionsSupport::queryDoubleOption4, "queryDoubleOption4", ResultKind::Value, 120.0);
    checkDefault(zObject, &TYX::CaeQor::IBLOptionsSupport::queryDoubleOption5, "queryDoubleOption5", ResultKind::Value, 0.0);
    checkDefault(zObject, &TYX::CaeQor::IBLOptionsSupport::queryDoubleOption6, "queryDoubleOption6", ResultKind::Value, 3.0);
    checkDefault(zObject, &TYX::CaeQor::IBLOptionsSupport::queryBoolOption5, "queryBoolOption5", ResultKind::Value, false);
}

// Expects entries 0 to 7 in row order, with the answers unchanged for the number, the bools and
// the doubles alike.
inline void checkPresentBLOptionsSupportEntries(TYX::CaeQor::IBLOptionsSupport& zObject)
{
    checkForward(zObject, &TYX::CaeQor::IBLOptionsSupport::queryBoundaryLayerElementOrder, "queryBoundaryLayerElementOrder", 0, Conv::Same);
    // The bool options 0 to 2 are entries 1 to 3, so the index is the digit plus one. For the
    // double options 4 to 6 the index equals the digit, and for queryBoolOption5 it is the digit
    // plus two.
    checkForward(zObject, &TYX::CaeQor::IBLOptionsSupport::queryBoolOption0, "queryBoolOption0", 1, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IBLOptionsSupport::queryBoolOption1, "queryBoolOption1", 2, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IBLOptionsSupport::queryBoolOption2, "queryBoolOption2", 3, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IBLOptionsSupport::queryDoubleOption4, "queryDoubleOption4", 4, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IBLOptionsSupport::queryDoubleOption5, "queryDoubleOption5", 5, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IBLOptionsSupport::queryDoubleOption6, "queryDoubleOption6", 6, Conv::Same);
    checkForward(zObject, &TYX::CaeQor::IBLOptionsSupport::queryBoolOption5, "queryBoolOption5", 7, Conv::Same);
}

// Checks that the eight boundary layer options are asked of the host. For options whose built-in
// answer equals what a host would commonly give, such as false, this is the check that shows the
// callback is in use at all.
inline void checkHostServesBLOptionsSupportEntries(TYX::CaeQor::IBLOptionsSupport& zObject, qorhost::CallLog& zHost)
{
    checkReachesHost(zObject, &TYX::CaeQor::IBLOptionsSupport::queryBoundaryLayerElementOrder, "queryBoundaryLayerElementOrder", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IBLOptionsSupport::queryBoolOption0, "queryBoolOption0", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IBLOptionsSupport::queryBoolOption1, "queryBoolOption1", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IBLOptionsSupport::queryBoolOption2, "queryBoolOption2", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IBLOptionsSupport::queryDoubleOption4, "queryDoubleOption4", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IBLOptionsSupport::queryDoubleOption5, "queryDoubleOption5", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IBLOptionsSupport::queryDoubleOption6, "queryDoubleOption6", zHost);
    checkReachesHost(zObject, &TYX::CaeQor::IBLOptionsSupport::queryBoolOption5, "queryBoolOption5", zHost);
}
}  // namespace adapters_test

#endif
