// The planar generator base: accessors of the request and result records,
// row requests and the read-back of the generated mesh.
#include "A2DMeshGeneration.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "qorErrorReport.h"
#include "qor_error.h"
#include "qorMeshToolFactory.h"

namespace {

// Passed as the source label with each warning that reportFailure raises.
const char* const kTag = "mesh2d/A2DMeshGeneration";

// Returned by setElementShape for a refused shape, and by queryElements (the next constant) for a
// missing result or a bad range.
constexpr int kUnsupportedElementType = 4;
constexpr int kElementNotFound = 16;

// The meshing mode of the run; 4 when no factory can be had.
int currentMeshingMode()
{
    // The fallback 4 differs from 7, so without a factory setElementShape still checks the shape
    // instead of forcing quadrilaterals.
    const qorMeshToolFactory* pzFactory = qorMeshToolFactory::getInstance();
    return pzFactory != nullptr ? pzFactory->getMeshingMode() : 4;
}

// A fresh new[] copy of a chain (room for at least one entry); throws 28.
int32_t* copyChain(int chainLength, const int* chain)
{
    // A null chain or a length below 1 counts as empty, so chain is read only when n is positive.
    const int n = chain != nullptr && chainLength > 0 ? chainLength : 0;
    int32_t* copy = nullptr;
    try {
        // The extra entry keeps the array non-empty even for n = 0, and the trailing () zeroes it.
        // A chain of 3 gives 4 entries, the last one 0. The caller owns the array and must release
        // it with delete[].
        copy = new int32_t[static_cast<size_t>(n) + 1]();
    } catch (const std::bad_alloc&) {
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    }
    for (int k = 0; k < n; ++k)
        copy[k] = chain[k];
    return copy;
}

// Fills a band with a fresh copy of the chain, replacing the one it held.
void fillBand(PaveRowBand& band, int kind, int faceId, int endMode, int markingSwitch, int rowsWanted,
              double elementSize, double bandWidth, int chainLength, const int* chain)
{
    // Copy before deleting: if the allocation throws, the band still holds its old chain and
    // values, and a chain that points into the band's own array is read while it is still alive.
    int32_t* copy = copyChain(chainLength, chain);
    delete[] band.piChain;
    band.piChain = copy;
    // Uses the same empty test as copyChain, so the stored length matches the entries copied and
    // never counts the spare one.
    band.iChainLength = chain != nullptr && chainLength > 0 ? chainLength : 0;
    band.iKind = kind;
    band.iFaceId = faceId;
    band.iEndMode = endMode;
    band.iMarkingSwitch = markingSwitch;
    band.iRowsWanted = rowsWanted;
    // Refilling a band restarts its progress, whatever an earlier run had recorded.
    band.iRowsDone = 0;
    band.dElementSize = elementSize;
    band.dBandWidth = bandWidth;
}

// Entity record fields of a point record.
int entityRecordInt(const PointRecord& point, int offset)
{
    int32_t value = 0;
    // The offset is in bytes. memcpy reads the integer without requiring the record bytes to be
    // aligned for int32_t; the offset must leave at least four bytes in the record.
    std::memcpy(&value, point.abyEntityRecord + offset, sizeof(value));
    return value;
}

}  // namespace

// The object owns all three allocations from here on; the destructor hands each one to its
// matching destroy function.
A2DMeshGeneration::A2DMeshGeneration()
    : m_pzRequest(createMeshRequest2D()), m_pzResult(createMeshResult2D()), m_piStatus(createStatusCell())
{
}

A2DMeshGeneration::~A2DMeshGeneration()
{
    destroyMeshRequest2D(m_pzRequest);
    destroyMeshResult2D(m_pzResult);
    destroyStatusCell(m_piStatus);
}

// Takes over the other object's records and gives it newly created ones in exchange, so the
// moved-from generator can still be used and its destructor has its own records to release.
A2DMeshGeneration::A2DMeshGeneration(A2DMeshGeneration&& other) noexcept
    : m_pzRequest(std::exchange(other.m_pzRequest, createMeshRequest2D())),
      m_pzResult(std::exchange(other.m_pzResult, createMeshResult2D())),
      m_piStatus(std::exchange(other.m_piStatus, createStatusCell())),
      m_zStageSwitches(std::exchange(other.m_zStageSwitches, PlanarStageSwitches()))
{
    swapNodeLoopValues(other);
}

A2DMeshGeneration& A2DMeshGeneration::operator=(A2DMeshGeneration&& other) noexcept
{
    // Assignment swaps rather than frees: the other object receives the records this one held and
    // releases them when it is destroyed. Assigning an object to itself therefore changes nothing.
    // Pointers obtained earlier from getRequest, getResult or getStatusCell follow the records to
    // the other object.
    std::swap(m_pzRequest, other.m_pzRequest);
    std::swap(m_pzResult, other.m_pzResult);
    std::swap(m_piStatus, other.m_piStatus);
    std::swap(m_zStageSwitches, other.m_zStageSwitches);
    swapNodeLoopValues(other);
    return *this;
}

// Shared by move construction and move assignment. A new member that must travel with a move has
// to be added here or to both of those methods.
void A2DMeshGeneration::swapNodeLoopValues(A2DMeshGeneration& other) noexcept
{
    std::swap(m_iContextOption, other.m_iContextOption);
    std::swap(m_iElementModeValue, other.m_iElementModeValue);
    std::swap(m_iConstraintFlags, other.m_iConstraintFlags);
}

int A2DMeshGeneration::reportFailure(int code)
{
    // The warning carries the face id set through setFaceId, or 0 without a request. The code is
    // handed back unchanged so that callers can report and return in one statement.
    REPORT_WARNING(kTag, code, m_pzRequest != nullptr ? m_pzRequest->iFaceId : 0, 1);
    return code;
}

// ---- generation and size data

void A2DMeshGeneration::setFaceId(int faceId)
{
    if (m_pzRequest != nullptr)
        m_pzRequest->iFaceId = faceId;
}

int A2DMeshGeneration::queryFaceId()
{
    // A missing request gives -1 here, whereas the integer queries generated by the macros further
    // down give 0.
    return m_pzRequest != nullptr ? m_pzRequest->iFaceId : -1;
}

int A2DMeshGeneration::setSetupParameters(double /*size*/, double /*gradation*/, double /*value*/, int /*flag*/)
{
    return 0;
}

void A2DMeshGeneration::setQualityMode(int /*mode*/) {}

int A2DMeshGeneration::setSizeFunction(SizeCallback function)
{
    // Only the pointer is stored; the function is not called here. The result is 0 even when there
    // is no request to store it in.
    if (m_pzRequest != nullptr)
        m_pzRequest->pfSizeFunction = function;
    return 0;
}

// Outside meshing mode 7 (which always meshes quadrilaterals) a shape other
// than 3 or 4 is refused, so that no pipeline runs with a shape it cannot make.
int A2DMeshGeneration::setElementShape(int shape, const double* size)
{
    if (m_pzRequest == nullptr)
        return 0;
    // Mode 7 overrides the caller's shape before any check, so even shape 9 is accepted there and
    // stored as 4. In other modes a refused shape returns before anything is written, leaving the
    // previous shape and size in place.
    if (currentMeshingMode() == 7)
        shape = 4;
    else if (shape != 3 && shape != 4)
        return reportFailure(kUnsupportedElementType);
    m_pzRequest->iElementShape = shape;
    // A null size keeps the stored element size. Otherwise the size is converted to the internal
    // unit at once, so dUnitScale must hold its final value before this call: with a scale of 10,
    // a size of 2.5 is stored as 25, and a later change of scale does not touch it.
    if (size != nullptr)
        m_pzRequest->dElementSize = *size * m_pzRequest->dUnitScale;
    return 0;
}

int A2DMeshGeneration::setTriangleAllowedAndSizeMode(unsigned char trianglesAllowed, unsigned char sizeMode)
{
    if (m_pzRequest != nullptr) {
        m_pzRequest->iTrianglesAllowed = trianglesAllowed;
        m_pzRequest->iSizeFunctionMode = sizeMode;
    }
    return 0;
}

int A2DMeshGeneration::computeSizeMap()
{
    return 0;
}

int A2DMeshGeneration::joinLoops()
{
    return 0;
}

// ---- row requests

void A2DMeshGeneration::createHoleRowRecords(int count)
{
    if (m_pzRequest == nullptr)
        return;
    // Records can be created once per request. This test comes before the count test, so a
    // repeated call throws the int -2 even when count is 0.
    if (m_pzRequest->pzHoleRowRecords != nullptr)
        throw -2;
    if (count < 1)
        return;
    try {
        // The trailing () value-initialises the records, so loops that never get a
        // setHoleRowRecord call do not start with indeterminate numbers.
        m_pzRequest->pzHoleRowRecords = new HoleRowRecord[static_cast<size_t>(count)]();
    } catch (const std::bad_alloc&) {
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    }
    // Set only after the allocation succeeded; setHoleRowRecord and queryHoleRowCounts rely on it
    // as the upper bound of the array.
    m_pzRequest->iHoleRowRecordsCreated = count;
}

void A2DMeshGeneration::setHoleRowRecord(int loop, int rowsAsked, double value1, double value2,
                                         unsigned char firstSwitch, unsigned char secondSwitch)
{
    // Needs createHoleRowRecords first; without records, or with a loop outside 0 .. created - 1,
    // the call is silently ignored.
    if (m_pzRequest == nullptr || m_pzRequest->pzHoleRowRecords == nullptr || loop < 0 ||
        loop >= m_pzRequest->iHoleRowRecordsCreated)
        return;
    HoleRowRecord& record = m_pzRequest->pzHoleRowRecords[loop];
    // Flag 2 marks a loop for which zero rows were asked explicitly; a non-zero request gets 1.
    record.iFlag = rowsAsked == 0 ? 2 : 1;
    // The loop's length, and the host value when it is one (second switch).
    record.dValue1 = secondSwitch != 0 ? value1 * m_pzRequest->dUnitScale : value1;
    record.dValue2 = value2 * m_pzRequest->dUnitScale;
    record.iRowsAsked = rowsAsked;
    record.iRowsDone = 0;
    record.iFirstSwitch = firstSwitch;
    record.bySecondSwitch = secondSwitch;
    // The setters for hole rows, weld bands and sized bands all raise this same mark; it tells
    // that at least one row request was stored, not which kind.
    m_pzRequest->iRowRequestMark = 1;
}

int A2DMeshGeneration::queryHoleRowCounts(int* rowsAsked, int* rowsDone)
{
    if (m_pzRequest == nullptr || m_pzRequest->piLoopEnds == nullptr || m_pzRequest->pzHoleRowRecords == nullptr)
        return 0;
    // piLoopEnds has one entry for the outer loop and one per inner loop, hence the + 1. The
    // minimum keeps the index inside the records when fewer were created than there are loops.
    const int loops = std::min(m_pzRequest->iInnerLoopCount + 1, m_pzRequest->iHoleRowRecordsCreated);
    int written = 0;
    int start = 0;
    for (int k = 0; k < loops; ++k) {
        const int end = m_pzRequest->piLoopEnds[k];
        // Loop ends are cumulative, so a loop's node count is the difference to the previous end.
        // Ends 12, 13, 20 give 12, 1 and 7 nodes.
        const int nodes = end - start;
        start = end;
        // Loops of at most one node are left out and the output is packed: with 12, 1 and 7 nodes,
        // slots 0 and 1 come from records 0 and 2 and the method returns 2. start has already
        // moved on, so the next loop is still measured correctly.
        if (nodes <= 1)
            continue;
        const HoleRowRecord& record = m_pzRequest->pzHoleRowRecords[k];
        if (rowsAsked != nullptr)
            rowsAsked[written] = record.iRowsAsked;
        if (rowsDone != nullptr)
            rowsDone[written] = record.iRowsDone;
        ++written;
    }
    // Passing null for both arrays gives the number of slots they need.
    return written;
}

void A2DMeshGeneration::createWeldRowBands(int count)
{
    // A second call leaves the existing bands alone and returns quietly, unlike
    // createSizedRowBands, which throws in that case.
    if (m_pzRequest == nullptr || m_pzRequest->pzWeldRowBands != nullptr)
        return;
    m_pzRequest->pzWeldRowBands = allocatePaveRowBands(count);
    // The created count stays 0 when the allocation yields no array, so the range check in
    // setWeldRowBand refuses each index.
    m_pzRequest->iWeldRowBandsCreated = m_pzRequest->pzWeldRowBands != nullptr ? count : 0;
}

void A2DMeshGeneration::setWeldRowBand(int index, int kind, int faceId, int endMode, int markingSwitch,
                                       int rowsWanted, double elementSize, double bandWidth, int chainLength,
                                       const int* chain)
{
    if (m_pzRequest == nullptr || m_pzRequest->pzWeldRowBands == nullptr || index < 0 ||
        index >= m_pzRequest->iWeldRowBandsCreated)
        return;
    const double s = m_pzRequest->dUnitScale;
    // Element size and band width go in scaled; queryWeldRowBands divides by the same scale on the
    // way out. The chain is copied, so the caller keeps its own array.
    fillBand(m_pzRequest->pzWeldRowBands[index], kind, faceId, endMode, markingSwitch, rowsWanted, s * elementSize,
             s * bandWidth, chainLength, chain);
    m_pzRequest->iRowRequestMark = 1;
}

void A2DMeshGeneration::setWeldRowBandCount(int count)
{
    // This is the number of bands in use, kept apart from the number created. It is stored
    // unchecked; queryWeldRowBands takes the smaller of the two before it indexes.
    if (m_pzRequest != nullptr)
        m_pzRequest->iWeldRowBandCount = count;
}

void A2DMeshGeneration::setWeldRowSkipValue(int value)
{
    if (m_pzRequest != nullptr)
        m_pzRequest->iWeldRowSkipValue = value;
}

int A2DMeshGeneration::queryWeldRowBandCount()
{
    return m_pzRequest != nullptr ? m_pzRequest->iWeldRowBandCount : 0;
}

int A2DMeshGeneration::queryWeldRowBands(int kind, int faceId, int* indices, PaveRowBand* out)
{
    if (m_pzRequest == nullptr || m_pzRequest->pzWeldRowBands == nullptr)
        return 0;
    const int bands = std::min(m_pzRequest->iWeldRowBandCount, m_pzRequest->iWeldRowBandsCreated);
    int copied = 0;
    for (int k = 0; k < bands; ++k) {
        const PaveRowBand& band = m_pzRequest->pzWeldRowBands[k];
        // Both kind and face must match. Matches are packed from slot 0, while indices keeps their
        // positions in the request: if bands 1 and 4 match, indices becomes 1, 4 and the result is
        // 2.
        if (band.iKind != kind || band.iFaceId != faceId)
            continue;
        if (indices != nullptr)
            indices[copied] = k;
        if (out != nullptr) {
            PaveRowBand& copy = out[copied];
            // Each output record gets its own chain, which the caller must release. The old
            // piChain is deleted, so on entry it must be null or a new[] array owned by that
            // record; an uninitialised pointer would be freed. Copying first leaves the record
            // intact if the allocation throws.
            int32_t* chain = copyChain(band.iChainLength, band.piChain);
            delete[] copy.piChain;
            copy.piChain = chain;
            copy.iChainLength = band.iChainLength;
            copy.iKind = band.iKind;
            copy.iFaceId = band.iFaceId;
            copy.iEndMode = band.iEndMode;
            // Sizes leave in the caller's unit: with a scale of 10, a stored 25 is returned as
            // 2.5.
            copy.dElementSize = band.dElementSize / m_pzRequest->dUnitScale;
            copy.dBandWidth = band.dBandWidth / m_pzRequest->dUnitScale;
            copy.iRowsWanted = band.iRowsWanted;
            copy.iRowsDone = band.iRowsDone;
        }
        ++copied;
    }
    // With indices and out both null the call only counts matches, which gives the size needed for
    // a second call.
    return copied;
}

int A2DMeshGeneration::queryWeldRowBandCounts(int* rowsWanted, int* rowsDone)
{
    // Reads the bands of the result, not those of the request, so the values belong to the
    // generated mesh. Either array may be null; a non-null one needs room for iWeldRowBandCount
    // entries.
    if (m_pzResult == nullptr || m_pzResult->pzWeldRowBands == nullptr)
        return 0;
    const int bands = m_pzResult->iWeldRowBandCount;
    for (int k = 0; k < bands; ++k) {
        if (rowsWanted != nullptr)
            rowsWanted[k] = m_pzResult->pzWeldRowBands[k].iRowsWanted;
        if (rowsDone != nullptr)
            rowsDone[k] = m_pzResult->pzWeldRowBands[k].iRowsDone;
    }
    return bands;
}

int A2DMeshGeneration::queryWeldRowFlag()
{
    return m_pzResult != nullptr ? m_pzResult->iWeldRowFlag : 0;
}

void A2DMeshGeneration::createSizedRowBands(int count)
{
    if (m_pzRequest == nullptr)
        return;
    // A second creation is an error here, thrown as a plain int, so a handler must catch int to
    // see it.
    if (m_pzRequest->pzSizedRowBands != nullptr)
        throw -2;
    m_pzRequest->pzSizedRowBands = allocatePaveRowBands(count);
    m_pzRequest->iSizedRowBandsCreated = m_pzRequest->pzSizedRowBands != nullptr ? count : 0;
}

void A2DMeshGeneration::setSizedRowBandCount(int count)
{
    if (m_pzRequest != nullptr)
        m_pzRequest->iSizedRowBandCount = count;
}

void A2DMeshGeneration::setSizedRowBand(int index, int faceId, int endMode, int rowsWanted, double elementSize,
                                        double bandWidth, int chainLength, const int* chain)
{
    if (m_pzRequest == nullptr || m_pzRequest->pzSizedRowBands == nullptr || index < 0 ||
        index >= m_pzRequest->iSizedRowBandsCreated)
        return;
    PaveRowBand& band = m_pzRequest->pzSizedRowBands[index];
    const double s = m_pzRequest->dUnitScale;
    // Sized bands have no kind of their own and store 0. The band's current marking switch is
    // passed back in because fillBand overwrites that field; any other value would lose what the
    // band held.
    fillBand(band, 0, faceId, endMode, band.iMarkingSwitch, rowsWanted, s * elementSize, s * bandWidth, chainLength,
             chain);
    m_pzRequest->iRowRequestMark = 1;
}

int A2DMeshGeneration::queryPointRowCounts(int* rowCounts, int* rowsDone)
{
    if (m_pzRequest == nullptr)
        return 0;
    try {
        int k = 0;
        // The slot number k follows the iteration order of the point map and advances for points
        // without rows too. Row counts 2, 0, 3 fill slots 0 and 2 and leave slot 1 untouched, so
        // callers should clear the arrays first and size them for the whole map.
        for (const auto& entry : m_pzRequest->zPointMap) {
            const int rows = entityRecordInt(entry.second, kEntityRecordRowCountOffset);
            if (rows > 0) {
                if (rowCounts != nullptr)
                    rowCounts[k] = rows;
                if (rowsDone != nullptr)
                    rowsDone[k] = entityRecordInt(entry.second, kEntityRecordRowsDoneOffset);
            }
            ++k;
        }
    } catch (...) {
        // Any exception becomes the return value 1. Here 0 means success and is not a count,
        // unlike in queryHoleRowCounts; it is also returned when there is no request.
        return 1;
    }
    return 0;
}

// ---- results

int A2DMeshGeneration::queryMeshCount(int which, int* count)
{
    // In this group of result queries 0 means success and 1 failure; on failure count is left
    // unwritten.
    if (m_pzResult == nullptr || count == nullptr)
        return 1;
    switch (which) {
    case 0:
        *count = m_pzResult->iNodeCount;
        return 0;
    case 1:
        *count = m_pzResult->iElementCount;
        return 0;
    case 2:
        *count = m_pzResult->iBoundaryNodeCount;
        return 0;
    default:
        return 1;
    }
}

namespace {

// True when positions first .. first + n - 1 lie within 1 .. count.
bool withinRange(int n, int first, int count)
{
    // Positions are 1-based. With count 10 and first 8, up to 3 items fit. Testing first against
    // count beforehand keeps the subtraction small and avoids first + n, which could overflow for
    // a large n. A lower bound on n is not tested here; callers handle n below 1 themselves.
    return first >= 1 && first <= count && n <= count - first + 1;
}

}  // namespace

int A2DMeshGeneration::queryNodes(const int* n, const int* first, double* uv)
{
    if (m_pzResult == nullptr || n == nullptr || first == nullptr)
        return 1;
    // An empty request succeeds before uv, the node array or first is examined, so a caller with
    // nothing to read may pass a null uv.
    if (*n < 1)
        return 0;
    if (uv == nullptr || m_pzResult->pzNodes == nullptr || !withinRange(*n, *first, m_pzResult->iNodeCount))
        return 1;
    // first is 1-based while the array is 0-based, so position 1 maps to pzNodes[0].
    const MeshNode2D* node = m_pzResult->pzNodes + (*first - 1);
    // Back to the caller's unit.
    const double s = unitScale();
    for (int k = 0; k < *n; ++k) {
        // Coordinates are interleaved: node k of the request fills uv[2k] and uv[2k + 1], so uv
        // needs 2 * n entries.
        uv[2 * k] = node[k].u / s;
        uv[2 * k + 1] = node[k].v / s;
    }
    return 0;
}

int A2DMeshGeneration::queryElements(const int* n, const int* first, int* nodeCounts, int* marks, int* nodes)
{
    // Failures here go through reportFailure, which also raises a warning; the node queries return
    // 1 silently.
    if (m_pzResult == nullptr || n == nullptr || first == nullptr)
        return reportFailure(kElementNotFound);
    if (*n < 1)
        return 0;
    if (m_pzResult->pzElements == nullptr || !withinRange(*n, *first, m_pzResult->iElementCount))
        return reportFailure(kElementNotFound);
    const MeshElement2D* element = m_pzResult->pzElements + (*first - 1);
    for (int k = 0; k < *n; ++k) {
        const MeshElement2D& e = element[k];
        if (nodeCounts != nullptr)
            nodeCounts[k] = e.nodeCount;
        // Only kinds 1 to 3 are passed on as marks; any other kind reads as 0.
        if (marks != nullptr)
            marks[k] = e.kind >= 1 && e.kind <= 3 ? e.kind : 0;
        if (nodes != nullptr) {
            // Each element takes four slots, so nodes needs 4 * n entries. The stride stays the
            // same for triangles, whose fourth slot is -1: a triangle on nodes 5, 6, 9 gives 5, 6,
            // 9, -1.
            nodes[4 * k] = e.nodes[0];
            nodes[4 * k + 1] = e.nodes[1];
            nodes[4 * k + 2] = e.nodes[2];
            nodes[4 * k + 3] = e.nodeCount == 3 ? -1 : e.nodes[3];
        }
    }
    return 0;
}

int A2DMeshGeneration::setNodeGradings(const int* n, const double* sizes)
{
    if (m_pzResult == nullptr || n == nullptr)
        return 1;
    if (*n < 1)
        return 0;
    // Gradings are written from the first node onwards with no start position, so comparing n with
    // the node count is the whole range check.
    if (sizes == nullptr || m_pzResult->pzNodes == nullptr || *n > m_pzResult->iNodeCount)
        return 1;
    const double s = unitScale();
    // Stored in the internal unit; queryNodeGradings divides by the same scale, so a value set
    // here reads back in the caller's unit.
    for (int k = 0; k < *n; ++k)
        m_pzResult->pzNodes[k].size = s * sizes[k];
    return 0;
}

int A2DMeshGeneration::queryNodeGradings(const int* n, const int* first, double* sizes)
{
    // Without a result this returns 0 and leaves sizes unwritten, whereas queryNodes reports 1 in
    // the same situation.
    if (m_pzResult == nullptr)
        return 0;
    if (n == nullptr || first == nullptr)
        return 1;
    if (*n < 1)
        return 0;
    if (sizes == nullptr || m_pzResult->pzNodes == nullptr || !withinRange(*n, *first, m_pzResult->iNodeCount))
        return 1;
    const MeshNode2D* node = m_pzResult->pzNodes + (*first - 1);
    const double s = unitScale();
    for (int k = 0; k < *n; ++k)
        sizes[k] = node[k].size / s;
    return 0;
}

int A2DMeshGeneration::queryResultKind()
{
    // With no result record the kind reads as 3, not 0.
    return m_pzResult != nullptr ? m_pzResult->iResultKind : 3;
}

void A2DMeshGeneration::copyMeshOut(std::vector<MeshNode2D>* nodes, std::vector<MeshElement2D>* elements)
{
    copyResultToLists(m_pzResult, nodes, elements);
}

MeshRequest2D* A2DMeshGeneration::getRequest()
{
    // The request, result and status cell stay owned by this object; callers must not destroy what
    // these getters return.
    return m_pzRequest;
}

MeshResult2D* A2DMeshGeneration::getResult()
{
    return m_pzResult;
}

int32_t* A2DMeshGeneration::getStatusCell()
{
    return m_piStatus;
}

// ---- switches and settings

#define QOR_REQUEST_SET(name, field, value)          \
    void A2DMeshGeneration::name()                  \
    {                                               \
        if (m_pzRequest != nullptr)                 \
            m_pzRequest->field = value;             \
    }
// The expression is pasted into a body whose parameter is called value, so it must use that name.
// It is evaluated only after the null test, which lets setReferenceSize read dUnitScale from the
// request inside its expression.
#define QOR_REQUEST_SET_VALUE(name, field, type, expr) \
    void A2DMeshGeneration::name(type value)          \
    {                                                 \
        if (m_pzRequest != nullptr)                   \
            m_pzRequest->field = expr;                \
    }
// A missing request reads as 0, the same as a switch that is off. The expression may dereference
// m_pzRequest because it is evaluated only in the non-null branch.
#define QOR_REQUEST_QUERY(name, expr)                         \
    int A2DMeshGeneration::name()                             \
    {                                                         \
        return m_pzRequest != nullptr ? (expr) : 0;           \
    }

// Setters without an argument can only store 1; none of them turns its switch off again. Setters
// that take a value either keep it, reduce it to 0 or 1 (a surface flag of 5 reads back as 1), or
// cast it to a byte, for which callers should stay within 0 to 255.
QOR_REQUEST_SET_VALUE(setSmoothingSwitch, iSmoothingSwitch, int, value)
QOR_REQUEST_QUERY(querySmoothingSwitch, m_pzRequest->iSmoothingSwitch)
QOR_REQUEST_SET_VALUE(setCleaningSwitch, iCleaningSwitch, int, value)
QOR_REQUEST_QUERY(queryCleaningSwitch, m_pzRequest->iCleaningSwitch)
QOR_REQUEST_SET_VALUE(setSurfaceFlag, iSurfaceFlag, int, value != 0 ? 1 : 0)
QOR_REQUEST_QUERY(querySurfaceFlag, m_pzRequest->iSurfaceFlag)
QOR_REQUEST_SET_VALUE(setMapMeshFlag, iMapMeshFlag, int, value != 0 ? 1 : 0)
QOR_REQUEST_QUERY(queryMapMeshFlag, m_pzRequest->iMapMeshFlag)
QOR_REQUEST_SET(enableAnnulus, iAnnulusSwitch, 1)
QOR_REQUEST_QUERY(queryAnnulusSwitch, m_pzRequest->iAnnulusSwitch)
QOR_REQUEST_SET(enableAuxiliarySwitchA, iAuxiliarySwitchA, 1)
QOR_REQUEST_QUERY(queryAuxiliarySwitchA, m_pzRequest->iAuxiliarySwitchA)
QOR_REQUEST_SET(enableDimple, byDimpleSwitch, 1)
QOR_REQUEST_QUERY(queryDimpleSwitch, m_pzRequest->byDimpleSwitch)
QOR_REQUEST_SET(enableAuxiliarySwitchB, byAuxiliarySwitchB, 1)
QOR_REQUEST_QUERY(queryAuxiliarySwitchB, m_pzRequest->byAuxiliarySwitchB)
QOR_REQUEST_SET(enableLoopJoiner, byLoopJoinerSwitch, 1)
QOR_REQUEST_QUERY(queryLoopJoinerSwitch, m_pzRequest->byLoopJoinerSwitch)
QOR_REQUEST_SET(usePassPipeline, byPassPipelineSwitch, 1)
QOR_REQUEST_QUERY(queryPassPipelineSwitch, m_pzRequest->byPassPipelineSwitch)
QOR_REQUEST_SET(setRetryFlag, iRetryFlag, 1)
QOR_REQUEST_QUERY(isRetryFlagSet, m_pzRequest->iRetryFlag == 1 ? 1 : 0)
QOR_REQUEST_SET_VALUE(setMappedMeshRequired, iMappedMeshRequired, int, value)
QOR_REQUEST_QUERY(queryMappedMeshRequired, m_pzRequest->iMappedMeshRequired)
QOR_REQUEST_SET_VALUE(useTQMDriver, byTQMDriverSwitch, int, static_cast<uint8_t>(value))
QOR_REQUEST_QUERY(queryTQMDriverSwitch, m_pzRequest->byTQMDriverSwitch)
QOR_REQUEST_SET_VALUE(setExtraInteger, iExtraInteger, int, value)
QOR_REQUEST_QUERY(hasExtraInteger, m_pzRequest->iExtraInteger > 0 ? 1 : 0)
QOR_REQUEST_SET(setTemplateSwitch, byTemplateSwitch, 1)
QOR_REQUEST_QUERY(queryTemplateSwitch, m_pzRequest->byTemplateSwitch)
QOR_REQUEST_SET(setPatternSwitch1, abyPatternSwitches[0], 1)
QOR_REQUEST_QUERY(queryPatternSwitch1, m_pzRequest->abyPatternSwitches[0])
QOR_REQUEST_SET(setPatternSwitch2, abyPatternSwitches[1], 1)
QOR_REQUEST_QUERY(queryPatternSwitch2, m_pzRequest->abyPatternSwitches[1])
QOR_REQUEST_SET(setPatternSwitch3, abyPatternSwitches[2], 1)
QOR_REQUEST_QUERY(queryPatternSwitch3, m_pzRequest->abyPatternSwitches[2])
QOR_REQUEST_SET(setPatternSwitch4, abyPatternSwitches[3], 1)
QOR_REQUEST_QUERY(queryPatternSwitch4, m_pzRequest->abyPatternSwitches[3])
QOR_REQUEST_SET(setPatternSwitch5, abyPatternSwitches[4], 1)
QOR_REQUEST_QUERY(queryPatternSwitch5, m_pzRequest->abyPatternSwitches[4])
QOR_REQUEST_SET_VALUE(setTemplateFlag1, byTemplateFlag1, int, static_cast<uint8_t>(value))
QOR_REQUEST_QUERY(queryTemplateFlag1, m_pzRequest->byTemplateFlag1)
QOR_REQUEST_SET_VALUE(setTemplateFlag2, byTemplateFlag2, int, static_cast<uint8_t>(value))
QOR_REQUEST_QUERY(queryTemplateFlag2, m_pzRequest->byTemplateFlag2)
QOR_REQUEST_SET_VALUE(setMapKind, iMapKind, int, value)
QOR_REQUEST_SET_VALUE(setNodeLoopFlag, iNodeLoopFlag, int, value)
QOR_REQUEST_SET_VALUE(setReferenceSize, dReferenceSize, double, value * m_pzRequest->dUnitScale)
QOR_REQUEST_SET_VALUE(setSmoothingSurface, pvSmoothingSurface, void*, value)

#undef QOR_REQUEST_SET
#undef QOR_REQUEST_SET_VALUE
#undef QOR_REQUEST_QUERY

// The record holds four corner pairs; further ones are dropped.
void A2DMeshGeneration::setCornerPoints(int count, const double* first, const double* second)
{
    if (m_pzRequest == nullptr)
        return;
    // A count of 7 is stored as 4 and a negative one as 0, so the loop below stays inside the four
    // pairs of the record.
    const int kept = std::clamp(count, 0, 4);
    m_pzRequest->iCornerCount = kept;
    // The count is already stored at this point; a null list leaves the coordinates as they were.
    if (first == nullptr || second == nullptr)
        return;
    for (int i = 0; i < kept; ++i) {
        m_pzRequest->adCornerPoints[i][0] = first[i] * m_pzRequest->dUnitScale;
        m_pzRequest->adCornerPoints[i][1] = second[i] * m_pzRequest->dUnitScale;
    }
}

int* A2DMeshGeneration::queryBoundaryNodeIds()
{
    // Hands out the request's own array, not a copy, so it is valid only as long as the request
    // keeps it.
    return m_pzRequest != nullptr ? m_pzRequest->piNodeIds : nullptr;
}

// The request owns the map it is handed and releases the one it replaces.
void A2DMeshGeneration::setNodeMap(GeneratorNodeMap* map)
{
    // Handing back the map already held must stop here; otherwise the delete below would free it
    // and the request would keep a dangling pointer. A different map, or null, replaces the old
    // one, so the map must come from new and the caller must not delete it afterwards.
    if (m_pzRequest == nullptr || map == m_pzRequest->pzNodeMap)
        return;
    delete m_pzRequest->pzNodeMap;
    m_pzRequest->pzNodeMap = map;
}

GeneratorNodeMap* A2DMeshGeneration::queryNodeMap()
{
    // The request keeps ownership; the pointer becomes invalid once setNodeMap replaces the map.
    return m_pzRequest != nullptr ? m_pzRequest->pzNodeMap : nullptr;
}

void A2DMeshGeneration::traceStep(const char* /*step*/) {}

void A2DMeshGeneration::setGridDirection(double angle, const double* point, int id)
{
    if (m_pzRequest == nullptr)
        return;
    // Angle and id are replaced on each call, while a null point keeps the previous one. A
    // non-null point must have three values, which are stored without applying the unit scale.
    m_pzRequest->dGridAngle = angle;
    m_pzRequest->iGridDirectionId = id;
    if (point != nullptr)
        std::copy(point, point + 3, m_pzRequest->adGridPoint);
}

void A2DMeshGeneration::setPlacementValues(const double* point)
{
    if (m_pzRequest != nullptr && point != nullptr)
        std::copy(point, point + 3, m_pzRequest->adPlacementValues);
}

void A2DMeshGeneration::setTemplateSelection(int first, int second, int third, int fourth, int fifth, int sixth)
{
    if (m_pzRequest == nullptr)
        return;
    const int values[6] = {first, second, third, fourth, fifth, sixth};
    // The six values are replaced together; there is no way here to change just one without
    // passing the others again.
    std::copy(values, values + 6, m_pzRequest->aiTemplateSelection);
}

int A2DMeshGeneration::queryTemplateSelection(int* values)
{
    if (m_pzRequest == nullptr)
        return 0;
    if (values != nullptr)
        std::copy(m_pzRequest->aiTemplateSelection, m_pzRequest->aiTemplateSelection + 6, values);
    // Returns the first selection value, so callers that need only that one can pass null. When
    // given, values needs room for six. A return of 0 can also mean that there is no request.
    return m_pzRequest->aiTemplateSelection[0];
}

// ---- planar-stage switches (B2)

void A2DMeshGeneration::setControlA(int value) { m_zStageSwitches.controlA = value; }
// The stage switches are held by value in this object, so these setters need no null test and work
// without a request. They travel with the object when it is moved.
void A2DMeshGeneration::setControlB(int value) { m_zStageSwitches.controlB = value; }
void A2DMeshGeneration::setControlC(int value) { m_zStageSwitches.controlC = value; }
// Like the argument-free request setters, this and the other argument-free stage setters only
// switch on; a moved-from generator gets a default set again.
void A2DMeshGeneration::setBlockMarkSwitch() { m_zStageSwitches.blockMark = 1; }
void A2DMeshGeneration::setStripSwitch() { m_zStageSwitches.strip = 1; }
void A2DMeshGeneration::setHostType14Switch() { m_zStageSwitches.hostType14 = 1; }
void A2DMeshGeneration::setBoxImprintSwitch() { m_zStageSwitches.boxImprint = 1; }
void A2DMeshGeneration::setImprintKind2Switch() { m_zStageSwitches.imprintKind2 = 1; }
void A2DMeshGeneration::setCircleImprintSwitch() { m_zStageSwitches.circleImprint = 1; }
void A2DMeshGeneration::setImprintKind4Switch() { m_zStageSwitches.imprintKind4 = 1; }
void A2DMeshGeneration::setImprintKind5Switch() { m_zStageSwitches.imprintKind5 = 1; }
void A2DMeshGeneration::setImprintKind6Switch() { m_zStageSwitches.imprintKind6 = 1; }
void A2DMeshGeneration::setNarrowSwitch() { m_zStageSwitches.narrow = 1; }
void A2DMeshGeneration::setConstraintSwitch(int value) { m_zStageSwitches.constraint = value; }
void A2DMeshGeneration::setEdgeControlA(int value) { m_zStageSwitches.edgeControlA = value; }
void A2DMeshGeneration::setEdgeControlB(int value) { m_zStageSwitches.edgeControlB = value; }

void A2DMeshGeneration::setImprintValues(int count, const int* values)
{
    // A null list counts as empty and anything above six is cut, so the stored count always fits
    // the array.
    const int n = values != nullptr ? std::clamp(count, 0, 6) : 0;
    m_zStageSwitches.imprintCount = n;
    // Unused slots are cleared so that no values survive from an earlier, longer call: after six
    // values, a call with 8 and 9 leaves 8, 9, 0, 0, 0, 0.
    for (int k = 0; k < 6; ++k)
        m_zStageSwitches.imprintValues[k] = k < n ? values[k] : 0;
}

void A2DMeshGeneration::setTargetSize(double size) { m_zStageSwitches.targetSize = size; }

void A2DMeshGeneration::setMappedBoundary(int count, const int64_t* first, const int64_t* second)
{
    // The count is kept as given; the lists hold at most six entries.
    m_zStageSwitches.mappedBoundaryCount = count;
    // Six entries are read from each non-null list regardless of count, so callers must supply
    // arrays of at least six. A null list stores zeros.
    for (int k = 0; k < 6; ++k) {
        m_zStageSwitches.mappedBoundaryFirst[k] = first != nullptr ? first[k] : 0;
        m_zStageSwitches.mappedBoundarySecond[k] = second != nullptr ? second[k] : 0;
    }
}

void A2DMeshGeneration::setSizeMap(ITriangleMap* map) { m_zStageSwitches.sizeMap = map; }

void A2DMeshGeneration::setPreferredDirection(const double* direction)
{
    // A null direction leaves both the flag and any earlier direction unchanged; it does not
    // withdraw a preference.
    if (direction == nullptr)
        return;
    m_zStageSwitches.hasPreferredDirection = 1;
    // The three components are stored as given, without normalising them to unit length.
    for (int k = 0; k < 3; ++k)
        m_zStageSwitches.preferredDirection[k] = direction[k];
}
