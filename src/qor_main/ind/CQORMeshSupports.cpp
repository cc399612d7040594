// Callback-table adapters of the mesh-side supports: mesh vertices, edges,
// faces and volumes, patches and repair volumes.
#include <cstring>

#include "CQORSupportAdapters.h"

namespace {

// Clears one output of the caller when the pointer is not null.  An untyped
// output is an 8-byte value of the host's.
template <class T> void clearOutput(T* pOutput)
{
    // Value-initialisation gives 0 for an int and 0.0 for a double, and writes exactly sizeof(T)
    // bytes, so a typed output is never overrun.
    if (pOutput != nullptr)
        *pOutput = T{};
}

// A separate overload is needed because a void pointer cannot be dereferenced or assigned T{}.
// Overload resolution prefers this plain function for void* arguments and the template for int* or
// double*, so a 4-byte int never goes through the 8-byte write below.
void clearOutput(void* pvOutput)
{
    // Eight bytes are written whatever the pointer really refers to, so anything passed here as
    // void* must have at least that much writable room.
    if (pvOutput != nullptr)
        std::memset(pvOutput, 0, 8);
}

// The fields of a dependency record that the library reads first when the
// host gives no answer: the two face ids, the pair count and the first flag.
void clearDependencyRecord(QOR_TzFaceDependency* pzRecord)
{
    // The record is optional, as the single outputs are in clearOutput.
    if (pzRecord == nullptr)
        return;
    // Only these four fields are reset. Anything else in the record keeps the caller's contents,
    // so a reader has to check the pair count before it looks at pair data.
    pzRecord->iMasterFaceId = 0;
    pzRecord->iTargetFaceId = 0;
    pzRecord->iNumEdgePairs = 0;
    pzRecord->bReverseOrientation = false;
}

} // namespace

// Copies the host's byte range into a vector, so the result stays valid whatever the host later
// does with its buffer. The vector is empty when there is no callback, when the range has a null
// start, is empty or reversed, or when it is shorter than one definition.
std::vector<TYX::CaeQor::qorFreeMatchDefinition> CQORMeshEdgeSupport::getMatchDefinitions(int edgeId)
{
    using Definition = TYX::CaeQor::qorFreeMatchDefinition;
    std::vector<Definition> aDefinitions;
    // The pointer from entry is tested before use, and a null one leads to the method's default.
    // The other adapters here follow the same pattern.
    if (const auto pfn = entry(&QOR_TzMeshEdgeSupportTable::getMatchDefinitions)) {
        const QOR_TzFreeMatchDefinitionRange zRange = pfn(edgeId);
        // The order test must come before the subtraction: a reversed range would give a negative
        // difference, which the cast to size_t would turn into a huge count.
        if (zRange.pucFirst != nullptr && zRange.pucLast > zRange.pucFirst) {
            // The pointers count bytes, so the length is divided by the record size. The division
            // rounds down: if a definition took 40 bytes, a 100-byte range would give 2
            // definitions and the last 20 bytes would be ignored.
            const size_t iCount = static_cast<size_t>(zRange.pucLast - zRange.pucFirst) / sizeof(Definition);
            // The elements must exist before the raw copy, since memcpy writes into storage but
            // does not change the vector's size.
            aDefinitions.resize(iCount);
            // A range shorter than one definition gives a count of 0, and data() of an empty
            // vector may be null, which memcpy does not accept even for zero bytes. The copy is
            // bytewise, so the host's records must have the same layout as Definition, but they
            // need no particular alignment.
            if (iCount > 0)
                std::memcpy(aDefinitions.data(), zRange.pucFirst, iCount * sizeof(Definition));
        }
    }
    return aDefinitions;
}

// ---------------------------------------------------------------- CQORMeshVertexSupport

int CQORMeshVertexSupport::querySize(int vertexId, double* size, double* secondSize)
{
    // With a callback, both pointers go to the host unchanged and the host alone decides what is
    // written to them.
    if (const auto pfn = entry(&QOR_TzMeshVertexSupportTable::querySize))
        return pfn(vertexId, size, secondSize);
    // The default is -1.0 instead of the zero that clearOutput would write, so a caller can tell
    // it from a real size of zero. Each pointer is tested on its own, so either may be null on
    // this path.
    if (size)
        *size = -1.0;
    if (secondSize)
        *secondSize = -1.0;
    // The return value is 0 although the outputs hold -1.0, so the sizes themselves have to be
    // checked as well.
    return 0;
}

bool CQORMeshVertexSupport::hasFrozenNode(int vertexId)
{
    // The comparison turns the host's number into a bool: any nonzero answer counts as true, not
    // just 1.
    if (const auto pfn = entry(&QOR_TzMeshVertexSupportTable::hasFrozenNode))
        return pfn(vertexId) != 0;
    return false;
}

int CQORMeshVertexSupport::queryFrozenNodeLabel(int vertexId, int* label)
{
    if (const auto pfn = entry(&QOR_TzMeshVertexSupportTable::queryFrozenNodeLabel))
        return pfn(vertexId, label);
    // The label is not written on this path, so the caller must look at the return value before
    // using it.
    return -1;
}

// ---------------------------------------------------------------- CQORMeshEdgeSupport

int CQORMeshEdgeSupport::queryElementOrder(int edgeId)
{
    if (const auto pfn = entry(&QOR_TzMeshEdgeSupportTable::queryElementOrder))
        return pfn(edgeId);
    // The edge default is 0, while the element order queries of faces, volumes and repair volumes
    // default to -1. Code that handles several of these kinds must allow for both.
    return 0;
}

bool CQORMeshEdgeSupport::hasFrozenMesh(int edgeId)
{
    if (const auto pfn = entry(&QOR_TzMeshEdgeSupportTable::hasFrozenMesh))
        return pfn(edgeId) != 0;
    return false;
}

bool CQORMeshEdgeSupport::isFrozenThroughMating(int edgeId)
{
    // The answer is returned without a comparison, unlike in hasFrozenMesh, which tests the host's
    // number against zero.
    if (const auto pfn = entry(&QOR_TzMeshEdgeSupportTable::isFrozenThroughMating))
        return pfn(edgeId);
    return false;
}

int CQORMeshEdgeSupport::queryNumEdgePointSet(int edgeId)
{
    if (const auto pfn = entry(&QOR_TzMeshEdgeSupportTable::queryNumEdgePointSet))
        return pfn(edgeId);
    // A count of 0 lets a caller that sizes its arrays from this query skip the fetch.
    return 0;
}

int CQORMeshEdgeSupport::getEdgePointSet(int edgeId, double* firstPoints, double* secondPoints)
{
    if (const auto pfn = entry(&QOR_TzMeshEdgeSupportTable::getEdgePointSet))
        return pfn(edgeId, firstPoints, secondPoints);
    // The fetch reports -1 where its count query reports 0. Neither point array is touched, so
    // their contents count only when the host has answered.
    return -1;
}

int CQORMeshEdgeSupport::queryNumHardPoints(int edgeId)
{
    if (const auto pfn = entry(&QOR_TzMeshEdgeSupportTable::queryNumHardPoints))
        return pfn(edgeId);
    return 0;
}

int CQORMeshEdgeSupport::getHardPoints(int edgeId, int* ids, double* xyz)
{
    if (const auto pfn = entry(&QOR_TzMeshEdgeSupportTable::getHardPoints))
        return pfn(edgeId, ids, xyz);
    // As with the edge point set, the count defaults to 0 and the fetch to -1, with ids and xyz
    // left as they were.
    return -1;
}

int CQORMeshEdgeSupport::queryNumFrozenNodes(int edgeId)
{
    if (const auto pfn = entry(&QOR_TzMeshEdgeSupportTable::queryNumFrozenNodes))
        return pfn(edgeId);
    return 0;
}

int CQORMeshEdgeSupport::getFrozenNodes(int edgeId, int* ids, double* xyz, double* parameters,
                                        int* elementOrder)
{
    if (const auto pfn = entry(&QOR_TzMeshEdgeSupportTable::getFrozenNodes))
        return pfn(edgeId, ids, xyz, parameters, elementOrder);
    // The default here is 0, not the -1 used for hard points, so a test for a negative result
    // alone does not reveal that nothing was fetched. The three arrays and elementOrder keep their
    // old contents.
    return 0;
}

int CQORMeshEdgeSupport::queryEdgeSettingA(int edgeId)
{
    if (const auto pfn = entry(&QOR_TzMeshEdgeSupportTable::queryEdgeSettingA))
        return pfn(edgeId);
    return 0;
}

int CQORMeshEdgeSupport::queryEdgeSettingB(int edgeId, void* argument)
{
    // The argument is untyped and passed straight through. Its meaning is agreed between the
    // caller and the host, and this layer neither reads nor clears it.
    if (const auto pfn = entry(&QOR_TzMeshEdgeSupportTable::queryEdgeSettingB))
        return pfn(edgeId, argument);
    return 0;
}

bool CQORMeshEdgeSupport::queryEdgeSettingC(int edgeId)
{
    if (const auto pfn = entry(&QOR_TzMeshEdgeSupportTable::queryEdgeSettingC))
        return pfn(edgeId) != 0;
    return false;
}

bool CQORMeshEdgeSupport::queryMeshControl(int edgeId, void* controlRecord)
{
    if (const auto pfn = entry(&QOR_TzMeshEdgeSupportTable::queryMeshControl))
        return pfn(edgeId, controlRecord);
    // A false result comes with an untouched controlRecord, so the record may be read only after a
    // true result.
    return false;
}

bool CQORMeshEdgeSupport::queryPairedEdge(int edgeId, int* pairedEdgeId, bool* flag)
{
    if (const auto pfn = entry(&QOR_TzMeshEdgeSupportTable::queryPairedEdge))
        return pfn(edgeId, pairedEdgeId, flag);
    // Neither pairedEdgeId nor flag is written here. A caller looping over edges would otherwise
    // see the values of the previous edge, so it must test the result first.
    return false;
}

bool CQORMeshEdgeSupport::queryMatchEdge(int edgeId, int* matchEdgeId, bool* flag, void* dependency)
{
    if (const auto pfn = entry(&QOR_TzMeshEdgeSupportTable::queryMatchEdge))
        return pfn(edgeId, matchEdgeId, flag, dependency);
    // The same rule holds for all three outputs, including the untyped dependency, which is not
    // reset.
    return false;
}

int CQORMeshEdgeSupport::isTinyEdgeCollapsible(int edgeId)
{
    // The host's integer is passed on as it is and not reduced to a bool, so values other than 0
    // and 1 reach the caller.
    if (const auto pfn = entry(&QOR_TzMeshEdgeSupportTable::isTinyEdgeCollapsible))
        return pfn(edgeId);
    return 0;
}

bool CQORMeshEdgeSupport::hasElementSize(int edgeId)
{
    if (const auto pfn = entry(&QOR_TzMeshEdgeSupportTable::hasElementSize))
        return pfn(edgeId);
    // This default agrees with queryElementSize below, which gives 0.0 when it has no callback.
    // The two use separate table entries, so each is resolved on its own.
    return false;
}

// Gives the count for the four getFaceRecord fetches that follow, each of which fills one array
// with one kind of value.
int CQORMeshEdgeSupport::queryNumFaceRecords(int edgeId)
{
    if (const auto pfn = entry(&QOR_TzMeshEdgeSupportTable::queryNumFaceRecords))
        return pfn(edgeId);
    return 0;
}

int CQORMeshEdgeSupport::getFaceRecordFaces(int edgeId, int* faceIds)
{
    if (const auto pfn = entry(&QOR_TzMeshEdgeSupportTable::getFaceRecordFaces))
        return pfn(edgeId, faceIds);
    return 0;
}

int CQORMeshEdgeSupport::getFaceRecordFlags(int edgeId, unsigned char* flags)
{
    if (const auto pfn = entry(&QOR_TzMeshEdgeSupportTable::getFaceRecordFlags))
        return pfn(edgeId, flags);
    // Each fetch has its own table entry and default. If the host supplied the count and the faces
    // but not this callback, the count could be 3 while this returns 0 and leaves flags unwritten,
    // so each result needs its own check.
    return 0;
}

int CQORMeshEdgeSupport::getFaceRecordInts(int edgeId, int* values)
{
    if (const auto pfn = entry(&QOR_TzMeshEdgeSupportTable::getFaceRecordInts))
        return pfn(edgeId, values);
    return 0;
}

int CQORMeshEdgeSupport::getFaceRecordValues(int edgeId, double* values)
{
    if (const auto pfn = entry(&QOR_TzMeshEdgeSupportTable::getFaceRecordValues))
        return pfn(edgeId, values);
    // As in the sibling fetches, 0 is returned and the array is left alone, so the caller has to
    // initialise it if it reads it regardless.
    return 0;
}

double CQORMeshEdgeSupport::queryElementSize(int edgeId)
{
    if (const auto pfn = entry(&QOR_TzMeshEdgeSupportTable::queryElementSize))
        return pfn(edgeId);
    return 0.0;
}

int CQORMeshEdgeSupport::queryIntervals(int edgeId)
{
    if (const auto pfn = entry(&QOR_TzMeshEdgeSupportTable::queryIntervals))
        return pfn(edgeId);
    return 0;
}

double CQORMeshEdgeSupport::queryEdgeValue(int edgeId)
{
    if (const auto pfn = entry(&QOR_TzMeshEdgeSupportTable::queryEdgeValue))
        return pfn(edgeId);
    return 0.0;
}

double CQORMeshEdgeSupport::querySize(int edgeId)
{
    if (const auto pfn = entry(&QOR_TzMeshEdgeSupportTable::querySize))
        return pfn(edgeId);
    return 0.0;
}

bool CQORMeshEdgeSupport::queryHostEdgeFlag(int edgeId)
{
    if (const auto pfn = entry(&QOR_TzMeshEdgeSupportTable::queryHostEdgeFlag))
        return pfn(edgeId);
    return false;
}

bool CQORMeshEdgeSupport::queryHostEdgeFlagWithValue(int edgeId, int* value)
{
    if (const auto pfn = entry(&QOR_TzMeshEdgeSupportTable::queryHostEdgeFlagWithValue))
        return pfn(edgeId, value);
    // The value is left as it was, so it has a meaning only after the host has answered.
    return false;
}

bool CQORMeshEdgeSupport::queryFlagA(int edgeId)
{
    if (const auto pfn = entry(&QOR_TzMeshEdgeSupportTable::queryFlagA))
        return pfn(edgeId);
    return false;
}

bool CQORMeshEdgeSupport::queryFlagB(int edgeId)
{
    if (const auto pfn = entry(&QOR_TzMeshEdgeSupportTable::queryFlagB))
        return pfn(edgeId);
    return false;
}

int CQORMeshEdgeSupport::getEdgeSettings(int edgeId, int* first, void* second, void* third, int* fourth)
{
    // On this path nothing is cleared beforehand, so an output the host skips keeps the caller's
    // old value.
    if (const auto pfn = entry(&QOR_TzMeshEdgeSupportTable::getEdgeSettings))
        return pfn(edgeId, first, second, third, fourth);
    clearOutput(first);
    // Second and third are untyped, so each gets 8 zero bytes, while first and fourth are ints and
    // get sizeof(int). Passing the address of a 4-byte variable as second or third would overwrite
    // its neighbour.
    clearOutput(second);
    clearOutput(third);
    clearOutput(fourth);
    return 0;
}

int CQORMeshEdgeSupport::queryNumBoundingVolumes(int edgeId)
{
    if (const auto pfn = entry(&QOR_TzMeshEdgeSupportTable::queryNumBoundingVolumes))
        return pfn(edgeId);
    return 0;
}

int CQORMeshEdgeSupport::getBoundingVolumes(int edgeId, TYX::CaeQor::qorBoundingVolumeData* records)
{
    if (const auto pfn = entry(&QOR_TzMeshEdgeSupportTable::getBoundingVolumes))
        return pfn(edgeId, records);
    // No records are written, in line with the count of 0 from queryNumBoundingVolumes.
    return 0;
}

// Here callerValue comes before the edge id, unlike in the other edge methods, which start with
// the id. Both are ints, so the compiler would not notice if they were swapped.
bool CQORMeshEdgeSupport::getEdgeSettingsEx(int callerValue, int edgeId, void* first, void* second,
                                            void* third, void* fourth)
{
    if (const auto pfn = entry(&QOR_TzMeshEdgeSupportTable::getEdgeSettingsEx))
        return pfn(callerValue, edgeId, first, second, third, fourth);
    // Unlike getEdgeSettings, this default path clears none of the four outputs, so they may be
    // read only after a true result.
    return false;
}

// ---------------------------------------------------------------- CQORMeshFaceSupport

bool CQORMeshFaceSupport::isFaceFrozen(int faceId)
{
    if (const auto pfn = entry(&QOR_TzMeshFaceSupportTable::isFaceFrozen))
        return pfn(faceId) != 0;
    return false;
}

int CQORMeshFaceSupport::queryFilletElementCount(int faceId, int* wholeCircumference)
{
    // The output is cleared before the callback is looked up, so it holds 0 even when the host
    // answers without writing it. Most outputs here are cleared on the default path only, if at
    // all.
    clearOutput(wholeCircumference);
    if (const auto pfn = entry(&QOR_TzMeshFaceSupportTable::queryFilletElementCount))
        return pfn(faceId, wholeCircumference);
    return 0;
}

bool CQORMeshFaceSupport::isMatingSwapAllowed(int faceId)
{
    if (const auto pfn = entry(&QOR_TzMeshFaceSupportTable::isMatingSwapAllowed))
        return pfn(faceId);
    return false;
}

int CQORMeshFaceSupport::queryNumFrozenNodes(int faceId)
{
    if (const auto pfn = entry(&QOR_TzMeshFaceSupportTable::queryNumFrozenNodes))
        return pfn(faceId);
    return 0;
}

int CQORMeshFaceSupport::getFrozenNodes(int faceId, int* ids, double* xyz)
{
    if (const auto pfn = entry(&QOR_TzMeshFaceSupportTable::getFrozenNodes))
        return pfn(faceId, ids, xyz);
    // Count and fetch both default to 0 for frozen nodes, and so they do for frozen elements
    // below. The arrays are not written.
    return 0;
}

int CQORMeshFaceSupport::queryNumFrozenElements(int faceId)
{
    if (const auto pfn = entry(&QOR_TzMeshFaceSupportTable::queryNumFrozenElements))
        return pfn(faceId);
    return 0;
}

int CQORMeshFaceSupport::getFrozenElements(int faceId, int* ids, int* nodeCounts, int* nodeIds,
                                           int* elementOrder)
{
    if (const auto pfn = entry(&QOR_TzMeshFaceSupportTable::getFrozenElements))
        return pfn(faceId, ids, nodeCounts, nodeIds, elementOrder);
    return 0;
}

int CQORMeshFaceSupport::queryMeshType(int faceId)
{
    if (const auto pfn = entry(&QOR_TzMeshFaceSupportTable::queryMeshType))
        return pfn(faceId);
    // The default is 1, neither 0 nor a negative marker, so callers go on with mesh type 1 just as
    // if the host had chosen it.
    return 1;
}

int CQORMeshFaceSupport::queryFaceSetting(int faceId)
{
    if (const auto pfn = entry(&QOR_TzMeshFaceSupportTable::queryFaceSetting))
        return pfn(faceId);
    // Without a callback the setting is 3, the same default as queryVolumeSettingB uses for
    // volumes.
    return 3;
}

int CQORMeshFaceSupport::queryIntervalHints(int faceId, int* first, int* second)
{
    if (const auto pfn = entry(&QOR_TzMeshFaceSupportTable::queryIntervalHints))
        return pfn(faceId, first, second);
    // Both hints become 0 together with the return value, so a caller that ignores the result
    // still reads defined numbers.
    clearOutput(first);
    clearOutput(second);
    return 0;
}

int CQORMeshFaceSupport::queryElementSize(int faceId, double* size)
{
    if (const auto pfn = entry(&QOR_TzMeshFaceSupportTable::queryElementSize))
        return pfn(faceId, size);
    // The size is not written, so the result of -1 is the only sign that there is none.
    return -1;
}

int CQORMeshFaceSupport::queryElementType(int faceId)
{
    if (const auto pfn = entry(&QOR_TzMeshFaceSupportTable::queryElementType))
        return pfn(faceId);
    // Element type, element order and frozen reuse all default to -1, which keeps "no answer"
    // apart from a host's answer of 0.
    return -1;
}

int CQORMeshFaceSupport::queryElementOrder(int faceId)
{
    if (const auto pfn = entry(&QOR_TzMeshFaceSupportTable::queryElementOrder))
        return pfn(faceId);
    return -1;
}

int CQORMeshFaceSupport::queryFrozenReuse(int faceId)
{
    if (const auto pfn = entry(&QOR_TzMeshFaceSupportTable::queryFrozenReuse))
        return pfn(faceId);
    return -1;
}

int CQORMeshFaceSupport::queryMidNodeControls(int faceId, int* switch1, double* value1, int* switch2,
                                              double* value2, int* switch3, double* value3)
{
    // Switches and values alternate, int then double, and must stay in this order to match the
    // callback's parameters.
    if (const auto pfn = entry(&QOR_TzMeshFaceSupportTable::queryMidNodeControls))
        return pfn(faceId, switch1, value1, switch2, value2, switch3, value3);
    // The pointer type selects the right zero: each switch gets an int 0 and each value a double
    // 0.0. Null pointers are skipped one by one.
    clearOutput(switch1);
    clearOutput(value1);
    clearOutput(switch2);
    clearOutput(value2);
    clearOutput(switch3);
    clearOutput(value3);
    return 0;
}

int CQORMeshFaceSupport::queryNumInteriorSizePoints(int faceId)
{
    if (const auto pfn = entry(&QOR_TzMeshFaceSupportTable::queryNumInteriorSizePoints))
        return pfn(faceId);
    // This count defaults to -1, not 0. It has to be tested for being positive before it is used
    // as an array length, because -1 converted to an unsigned size becomes a huge number.
    return -1;
}

int CQORMeshFaceSupport::getInteriorSizePoints(int faceId, double* xyz, double* values)
{
    if (const auto pfn = entry(&QOR_TzMeshFaceSupportTable::getInteriorSizePoints))
        return pfn(faceId, xyz, values);
    return -1;
}

int CQORMeshFaceSupport::queryNumInteriorHardPoints(int faceId)
{
    if (const auto pfn = entry(&QOR_TzMeshFaceSupportTable::queryNumInteriorHardPoints))
        return pfn(faceId);
    // The interior hard point count also defaults to -1, unlike queryNumHardPoints for edges,
    // which gives 0.
    return -1;
}

int CQORMeshFaceSupport::getInteriorHardPoints(int faceId, int* ids, double* xyz)
{
    if (const auto pfn = entry(&QOR_TzMeshFaceSupportTable::getInteriorHardPoints))
        return pfn(faceId, ids, xyz);
    return -1;
}

int CQORMeshFaceSupport::queryNumFaceLines(int faceId)
{
    if (const auto pfn = entry(&QOR_TzMeshFaceSupportTable::queryNumFaceLines))
        return pfn(faceId);
    return 0;
}

int CQORMeshFaceSupport::getFaceLineSizes(int faceId, int* lineIds, int* nodeCounts)
{
    if (const auto pfn = entry(&QOR_TzMeshFaceSupportTable::getFaceLineSizes))
        return pfn(faceId, lineIds, nodeCounts);
    return 0;
}

int CQORMeshFaceSupport::getFaceLine(int faceId, int lineId, int* nodeIds, double* points)
{
    // This fetch handles one line, picked by lineId, while getFaceLineSizes takes arrays for the
    // ids and node counts of the face's lines. A caller needs the node count first to size nodeIds
    // and points.
    if (const auto pfn = entry(&QOR_TzMeshFaceSupportTable::getFaceLine))
        return pfn(faceId, lineId, nodeIds, points);
    return 0;
}

int CQORMeshFaceSupport::queryNumMapCornerPoints(int faceId)
{
    if (const auto pfn = entry(&QOR_TzMeshFaceSupportTable::queryNumMapCornerPoints))
        return pfn(faceId);
    return 0;
}

int CQORMeshFaceSupport::getMapCornerPoints(int faceId, double* xyz)
{
    if (const auto pfn = entry(&QOR_TzMeshFaceSupportTable::getMapCornerPoints))
        return pfn(faceId, xyz);
    return 0;
}

int CQORMeshFaceSupport::queryPeriodicAnswer(int faceId, double* value)
{
    // Cleared before the call, as in queryFilletElementCount, so the value is 0.0 if the host
    // leaves it alone.
    clearOutput(value);
    if (const auto pfn = entry(&QOR_TzMeshFaceSupportTable::queryPeriodicAnswer))
        return pfn(faceId, value);
    return 0;
}

double CQORMeshFaceSupport::queryMinElementSize(int faceId)
{
    if (const auto pfn = entry(&QOR_TzMeshFaceSupportTable::queryMinElementSize))
        return pfn(faceId);
    return 0.0;
}

double CQORMeshFaceSupport::queryFilletValue(int faceId)
{
    if (const auto pfn = entry(&QOR_TzMeshFaceSupportTable::queryFilletValue))
        return pfn(faceId);
    return 0.0;
}

int CQORMeshFaceSupport::querySmoothingControlA(int faceId)
{
    if (const auto pfn = entry(&QOR_TzMeshFaceSupportTable::querySmoothingControlA))
        return pfn(faceId);
    // Controls A to D are four independent table entries, so a host may supply some of them and
    // leave the others at 0.
    return 0;
}

int CQORMeshFaceSupport::querySmoothingControlB(int faceId)
{
    if (const auto pfn = entry(&QOR_TzMeshFaceSupportTable::querySmoothingControlB))
        return pfn(faceId);
    return 0;
}

int CQORMeshFaceSupport::querySmoothingControlC(int faceId)
{
    if (const auto pfn = entry(&QOR_TzMeshFaceSupportTable::querySmoothingControlC))
        return pfn(faceId);
    return 0;
}

int CQORMeshFaceSupport::querySmoothingControlD(int faceId)
{
    if (const auto pfn = entry(&QOR_TzMeshFaceSupportTable::querySmoothingControlD))
        return pfn(faceId);
    return 0;
}

double CQORMeshFaceSupport::queryTargetSize(int faceId)
{
    if (const auto pfn = entry(&QOR_TzMeshFaceSupportTable::queryTargetSize))
        return pfn(faceId);
    return 0.0;
}

double CQORMeshFaceSupport::queryLoopElementSize(int faceId)
{
    if (const auto pfn = entry(&QOR_TzMeshFaceSupportTable::queryLoopElementSize))
        return pfn(faceId);
    return 0.0;
}

int CQORMeshFaceSupport::queryLoopElementCount(int faceId)
{
    if (const auto pfn = entry(&QOR_TzMeshFaceSupportTable::queryLoopElementCount))
        return pfn(faceId);
    return 0;
}

int CQORMeshFaceSupport::queryAngleRange(int faceId, double* range)
{
    if (const auto pfn = entry(&QOR_TzMeshFaceSupportTable::queryAngleRange))
        return pfn(faceId, range);
    // The array must have room for four doubles. The defaults form two pairs of bounds: 0 to 1e30,
    // in practice no upper limit, and 0 to 360, a full circle in degrees.
    if (range) {
        range[0] = 0.0;
        range[1] = 1e30;
        range[2] = 0.0;
        range[3] = 360.0;
    }
    // The default result is 1, not 0 or -1 as in the other int methods, and it is returned even
    // when range is null and nothing was written.
    return 1;
}

int CQORMeshFaceSupport::getDependencyRecord(int faceId, QOR_TzFaceDependency* record)
{
    if (const auto pfn = entry(&QOR_TzMeshFaceSupportTable::getDependencyRecord))
        return pfn(faceId, record);
    // Only the leading fields are reset, and the pair count of 0 tells the reader that no edge
    // pairs follow.
    clearDependencyRecord(record);
    return 0;
}

// The volume id comes first here, although the other face methods start with the face id. Swapping
// the two ints would still compile.
bool CQORMeshFaceSupport::queryBoundaryLayer(int volumeId, int faceId, int* type, int* numLayers,
                                             double* firstLayer, double* value)
{
    if (const auto pfn = entry(&QOR_TzMeshFaceSupportTable::queryBoundaryLayer))
        return pfn(volumeId, faceId, type, numLayers, firstLayer, value);
    // The type, layer count and both doubles stay unwritten, so they may be used only after a true
    // result.
    return false;
}

bool CQORMeshFaceSupport::queryShapeCode(int faceId, int* code)
{
    if (const auto pfn = entry(&QOR_TzMeshFaceSupportTable::queryShapeCode))
        return pfn(faceId, code) != 0;
    return false;
}

bool CQORMeshFaceSupport::queryDependencySource(int faceId, int* sourceFaceId)
{
    if (const auto pfn = entry(&QOR_TzMeshFaceSupportTable::queryDependencySource))
        return pfn(faceId, sourceFaceId);
    // The source id is set to 0 as well as returning false, unlike in queryPairedEdge and
    // queryMatchEdge for edges, which leave their outputs alone.
    clearOutput(sourceFaceId);
    return false;
}

bool CQORMeshFaceSupport::queryBoundaryLayerFaceFlag(int faceId)
{
    if (const auto pfn = entry(&QOR_TzMeshFaceSupportTable::queryBoundaryLayerFaceFlag))
        return pfn(faceId);
    return false;
}

int CQORMeshFaceSupport::queryNumRidgeCurveDefs(int faceId)
{
    if (const auto pfn = entry(&QOR_TzMeshFaceSupportTable::queryNumRidgeCurveDefs))
        return pfn(faceId);
    return 0;
}

void CQORMeshFaceSupport::getRidgeCurvePointCounts(int faceId, int* counts)
{
    if (const auto pfn = entry(&QOR_TzMeshFaceSupportTable::getRidgeCurvePointCounts)) {
        pfn(faceId, counts);
        // Returning here keeps the default below from overwriting the first count that the host
        // has just written.
        return;
    }
    // The method returns nothing, so -1 in the first element is the only sign of no answer. Just
    // that one element is set: a buffer for 3 curves would hold -1 followed by two old values.
    if (counts)
        *counts = -1;
}

void CQORMeshFaceSupport::getRidgeCurvePoints(int faceId, int* ids, double* xyz, double* pair)
{
    if (const auto pfn = entry(&QOR_TzMeshFaceSupportTable::getRidgeCurvePoints)) {
        pfn(faceId, ids, xyz, pair);
        return;
    }
    // The marker goes into the first id only, while xyz and pair keep their contents. Callers must
    // therefore check ids[0] before they read the coordinates.
    if (ids)
        *ids = -1;
}

bool CQORMeshFaceSupport::queryOverrideSize(int faceId, double* size)
{
    if (const auto pfn = entry(&QOR_TzMeshFaceSupportTable::queryOverrideSize))
        return pfn(faceId, size) != 0;
    // The size is left unwritten, so a caller can preset its own size and keep it when the result
    // is false.
    return false;
}

int CQORMeshFaceSupport::queryNumBoundingVolumes(int faceId)
{
    if (const auto pfn = entry(&QOR_TzMeshFaceSupportTable::queryNumBoundingVolumes))
        return pfn(faceId);
    return 0;
}

int CQORMeshFaceSupport::getBoundingVolumes(int faceId, TYX::CaeQor::qorBoundingVolumeData* records)
{
    if (const auto pfn = entry(&QOR_TzMeshFaceSupportTable::getBoundingVolumes))
        return pfn(faceId, records);
    return 0;
}

int CQORMeshFaceSupport::queryFilletSizeOption(int faceId)
{
    if (const auto pfn = entry(&QOR_TzMeshFaceSupportTable::queryFilletSizeOption))
        return pfn(faceId);
    return 0;
}

double CQORMeshFaceSupport::querySideElementSize(int faceId)
{
    if (const auto pfn = entry(&QOR_TzMeshFaceSupportTable::querySideElementSize))
        return pfn(faceId);
    return 0.0;
}

// ---------------------------------------------------------------- CQORMeshVolumeSupport

bool CQORMeshVolumeSupport::isVolumeFrozen(int volumeId)
{
    if (const auto pfn = entry(&QOR_TzMeshVolumeSupportTable::isVolumeFrozen))
        return pfn(volumeId) != 0;
    return false;
}

int CQORMeshVolumeSupport::queryNumFrozenNodes(int volumeId)
{
    if (const auto pfn = entry(&QOR_TzMeshVolumeSupportTable::queryNumFrozenNodes))
        return pfn(volumeId);
    return 0;
}

int CQORMeshVolumeSupport::getFrozenNodes(int volumeId, int* ids, double* xyz)
{
    if (const auto pfn = entry(&QOR_TzMeshVolumeSupportTable::getFrozenNodes))
        return pfn(volumeId, ids, xyz);
    return 0;
}

int CQORMeshVolumeSupport::queryNumFrozenElements(int volumeId)
{
    if (const auto pfn = entry(&QOR_TzMeshVolumeSupportTable::queryNumFrozenElements))
        return pfn(volumeId);
    return 0;
}

int CQORMeshVolumeSupport::getFrozenElements(int volumeId, int* ids, int* nodeCounts, int* nodeIds,
                                             int* elementOrder)
{
    if (const auto pfn = entry(&QOR_TzMeshVolumeSupportTable::getFrozenElements))
        return pfn(volumeId, ids, nodeCounts, nodeIds, elementOrder);
    return 0;
}

int CQORMeshVolumeSupport::queryVolumeSettingA(int volumeId)
{
    if (const auto pfn = entry(&QOR_TzMeshVolumeSupportTable::queryVolumeSettingA))
        return pfn(volumeId);
    // Setting A defaults to -1 while setting B defaults to 3, so the two cannot share one test for
    // "no answer".
    return -1;
}

int CQORMeshVolumeSupport::queryVolumeSettingB(int volumeId)
{
    if (const auto pfn = entry(&QOR_TzMeshVolumeSupportTable::queryVolumeSettingB))
        return pfn(volumeId);
    return 3;
}

int CQORMeshVolumeSupport::queryVolumeSettingPair(int volumeId, int* first, int* second)
{
    if (const auto pfn = entry(&QOR_TzMeshVolumeSupportTable::queryVolumeSettingPair))
        return pfn(volumeId, first, second);
    // Both values are zeroed only when there is no callback. With one, their contents are up to
    // the host.
    clearOutput(first);
    clearOutput(second);
    return 0;
}

int CQORMeshVolumeSupport::queryElementSize(int volumeId, double* size)
{
    if (const auto pfn = entry(&QOR_TzMeshVolumeSupportTable::queryElementSize))
        return pfn(volumeId, size);
    return -1;
}

int CQORMeshVolumeSupport::queryElementShape(int volumeId)
{
    if (const auto pfn = entry(&QOR_TzMeshVolumeSupportTable::queryElementShape))
        return pfn(volumeId);
    // Shape, sweep type and element order share the default -1, so 0 remains usable as a real
    // answer.
    return -1;
}

int CQORMeshVolumeSupport::querySweepType(int volumeId)
{
    if (const auto pfn = entry(&QOR_TzMeshVolumeSupportTable::querySweepType))
        return pfn(volumeId);
    return -1;
}

int CQORMeshVolumeSupport::queryElementOrder(int volumeId)
{
    if (const auto pfn = entry(&QOR_TzMeshVolumeSupportTable::queryElementOrder))
        return pfn(volumeId);
    return -1;
}

// The argument is a number and not a volume id. It is handed to the host unchanged, and the
// default is 0.0 whatever its value.
double CQORMeshVolumeSupport::queryOmegaWeight(double value)
{
    if (const auto pfn = entry(&QOR_TzMeshVolumeSupportTable::queryOmegaWeight))
        return pfn(value);
    return 0.0;
}

double CQORMeshVolumeSupport::queryGradation()
{
    if (const auto pfn = entry(&QOR_TzMeshVolumeSupportTable::queryGradation))
        return pfn();
    // The default is a usable positive number, not a marker, so a caller can work with 1.05
    // without a special case.
    return 1.05;
}

double CQORMeshVolumeSupport::queryMaxEdgeSize()
{
    if (const auto pfn = entry(&QOR_TzMeshVolumeSupportTable::queryMaxEdgeSize))
        return pfn();
    // Here the default is negative and thus a marker, in contrast to queryGradation. It has to be
    // tested before it is used as a length or an upper limit.
    return -1.0;
}

int CQORMeshVolumeSupport::queryVolumeSettingD(int volumeId)
{
    if (const auto pfn = entry(&QOR_TzMeshVolumeSupportTable::queryVolumeSettingD))
        return pfn(volumeId);
    return -1;
}

int CQORMeshVolumeSupport::queryVolumeRecord(int volumeId, int* int1, double* value1, int* int2,
                                             double* value2, int* int3, double* value3)
{
    if (const auto pfn = entry(&QOR_TzMeshVolumeSupportTable::queryVolumeRecord))
        return pfn(volumeId, int1, value1, int2, value2, int3, value3);
    // Works like queryMidNodeControls for faces: the ints and doubles are zeroed by type, and null
    // pointers are skipped.
    clearOutput(int1);
    clearOutput(value1);
    clearOutput(int2);
    clearOutput(value2);
    clearOutput(int3);
    clearOutput(value3);
    return 0;
}

int CQORMeshVolumeSupport::queryNumAdditionalPyramidEdges(int volumeId)
{
    if (const auto pfn = entry(&QOR_TzMeshVolumeSupportTable::queryNumAdditionalPyramidEdges))
        return pfn(volumeId);
    return 0;
}

int CQORMeshVolumeSupport::getAdditionalPyramidEdges(int volumeId, int* ids, double* xyz, double* values)
{
    if (const auto pfn = entry(&QOR_TzMeshVolumeSupportTable::getAdditionalPyramidEdges))
        return pfn(volumeId, ids, xyz, values);
    // The ids, coordinates and values are not written, which fits the count of 0 from the query
    // above.
    return 0;
}

int CQORMeshVolumeSupport::queryNumBoundingVolumes(int volumeId)
{
    if (const auto pfn = entry(&QOR_TzMeshVolumeSupportTable::queryNumBoundingVolumes))
        return pfn(volumeId);
    return 0;
}

int CQORMeshVolumeSupport::getBoundingVolumes(int volumeId, TYX::CaeQor::qorBoundingVolumeData* records)
{
    if (const auto pfn = entry(&QOR_TzMeshVolumeSupportTable::getBoundingVolumes))
        return pfn(volumeId, records);
    return 0;
}

// ---------------------------------------------------------------- CQORPatchSupport

int CQORPatchSupport::queryNumPatchElements(int faceId)
{
    if (const auto pfn = entry(&QOR_TzPatchSupportTable::queryNumPatchElements))
        return pfn(faceId);
    // Patch queries for faces default to -1 in both the count and the fetch, so a loop or an
    // allocation must treat a negative count as no elements.
    return -1;
}

int CQORPatchSupport::getPatchElements(int faceId, int* elementIds)
{
    if (const auto pfn = entry(&QOR_TzPatchSupportTable::getPatchElements))
        return pfn(faceId, elementIds);
    return -1;
}

// No id is passed, here or in queryPatchGrowthRate, so a caller cannot ask for different values
// per face. On the default path size and factor are not written.
int CQORPatchSupport::queryPatchElementSize(double* size, double* factor)
{
    if (const auto pfn = entry(&QOR_TzPatchSupportTable::queryPatchElementSize))
        return pfn(size, factor);
    return -1;
}

int CQORPatchSupport::queryPatchGrowthRate(double* rate)
{
    if (const auto pfn = entry(&QOR_TzPatchSupportTable::queryPatchGrowthRate))
        return pfn(rate);
    return -1;
}

// The locked node pairs are looked up by edge id, whereas the patch elements use a face id. Their
// defaults are 0 instead of -1.
int CQORPatchSupport::queryNumLockedNodePairs(int edgeId)
{
    if (const auto pfn = entry(&QOR_TzPatchSupportTable::queryNumLockedNodePairs))
        return pfn(edgeId);
    return 0;
}

int CQORPatchSupport::getLockedNodePairs(int edgeId, int* nodePairs)
{
    if (const auto pfn = entry(&QOR_TzPatchSupportTable::getLockedNodePairs))
        return pfn(edgeId, nodePairs);
    return 0;
}

// ---------------------------------------------------------------- CQORRepairVolumeSupport

int CQORRepairVolumeSupport::queryElementShape(int volumeId)
{
    // The entry comes from the repair table, not from the mesh volume table. A host that answers
    // the same question in CQORMeshVolumeSupport must fill this entry too, or repair volumes get
    // -1.
    if (const auto pfn = entry(&QOR_TzRepairVolumeSupportTable::queryElementShape))
        return pfn(volumeId);
    return -1;
}

int CQORRepairVolumeSupport::querySweepType(int volumeId)
{
    if (const auto pfn = entry(&QOR_TzRepairVolumeSupportTable::querySweepType))
        return pfn(volumeId);
    return -1;
}

int CQORRepairVolumeSupport::queryElementOrder(int volumeId)
{
    if (const auto pfn = entry(&QOR_TzRepairVolumeSupportTable::queryElementOrder))
        return pfn(volumeId);
    return -1;
}

int CQORRepairVolumeSupport::queryElementSize(int volumeId, double* size)
{
    if (const auto pfn = entry(&QOR_TzRepairVolumeSupportTable::queryElementSize))
        return pfn(volumeId, size);
    // As for mesh volumes, -1 is returned and size keeps its old value.
    return -1;
}

int CQORRepairVolumeSupport::queryNumLayers(int volumeId)
{
    if (const auto pfn = entry(&QOR_TzRepairVolumeSupportTable::queryNumLayers))
        return pfn(volumeId);
    // The layer count defaults to 0 and not to the -1 of the other repair queries, so it can bound
    // a loop directly.
    return 0;
}
