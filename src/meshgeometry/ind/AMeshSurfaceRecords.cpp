// Face meshing object: classification flags and the records left for
// decomposition, shapers and seeding.
#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "AMeshSurface.h"
#include "CUtilMeshFace.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "qorBoundingVolumeLoad.h"
#include "qorFacetLines.h"

using TYX::CaeQor::qorBoundingVolumeData;

namespace {

// Largest number of box corners the two corner arrays hold.
constexpr int kMaxBoxCorners = 6;

// A mesh direction whose first component is this value is not set.
constexpr double kNoDirection = -999.0;
constexpr double kDirectionTolerance = 1.1920928955078125e-7;

// Copies an annular or circular record out: the points when xyz is given,
// both pointer arrays when first is given; answers the count.
int copyLoopData(const MeshFaceLoopRecord* record, double* xyz, void** first, void** second)
{
    // The count sizes all the copies: a count of 4 writes 12 doubles to xyz and 4 pointers to each
    // pointer array, so the caller's buffers need that room. Passing null for all three asks for
    // the count alone.
    const int n = record->count;
    // A count of zero or less is answered as it stands, before the copies below could form a range
    // that ends ahead of its start.
    if (n <= 0)
        return n;
    if (xyz != nullptr && record->xyz != nullptr)
        std::copy(record->xyz, record->xyz + 3 * n, xyz);
    // An array the record does not have leaves the caller's buffer untouched while the full count
    // is still answered, so a caller that must tell the two cases apart should preset its buffers.
    if (first != nullptr) {
        if (record->first != nullptr)
            std::copy(record->first, record->first + n, first);
        if (second != nullptr && record->second != nullptr)
            std::copy(record->second, record->second + n, second);
    }
    return n;
}

// The nothrow form answers null on failure, which is turned into the same error code that
// addFlangeRow throws. T() value-initialises the record, so fields a setter is not given start
// from the type's initial state. The caller owns the result.
template <class T>
T* allocateRecord()
{
    T* p = new (std::nothrow) T();
    if (p == nullptr)
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    return p;
}

}  // namespace

// Face lines and face-line records.  The line map is loaded from the host
// when a count or the id list is asked of an empty map.
int AMeshSurface::queryNumFaceLines()
{
    queryId();
    queryAppId();
    // Emptiness is the sign for "not loaded", so when a load yields no lines the next call tries
    // the load again.
    if (m_zFaceLines.empty())
        loadFaceLines();
    return static_cast<int>(m_zFaceLines.size());
}

// Replaces the contents of out with the map's keys, in map order, and answers how many there are;
// ids from an earlier call do not survive.
int AMeshSurface::getFaceLineIds(std::vector<int>& out)
{
    queryId();
    queryAppId();
    if (m_zFaceLines.empty())
        loadFaceLines();
    out.clear();
    out.reserve(m_zFaceLines.size());
    for (const auto& entry : m_zFaceLines)
        out.push_back(entry.first);
    return static_cast<int>(out.size());
}

// Searches what the map holds now and does not load it, so null can also mean that
// queryNumFaceLines or getFaceLineIds has not been called yet. The pointer refers to the entry
// inside the map and must not outlive it.
const CFacetLine* AMeshSurface::findFaceLine(int id)
{
    queryId();
    queryAppId();
    const auto it = m_zFaceLines.find(id);
    return it != m_zFaceLines.end() ? &it->second : nullptr;
}

int AMeshSurface::queryNumFaceLineRecords()
{
    queryId();
    queryAppId();
    return static_cast<int>(m_zFaceLineRecords.size());
}

int AMeshSurface::getFaceLineRecordIds(std::vector<int>& out)
{
    queryId();
    queryAppId();
    out.clear();
    out.reserve(m_zFaceLineRecords.size());
    for (const auto& entry : m_zFaceLineRecords)
        out.push_back(entry.first);
    return static_cast<int>(out.size());
}

const CFacetLineLoop* AMeshSurface::findFaceLineRecord(int id)
{
    queryId();
    queryAppId();
    const auto it = m_zFaceLineRecords.find(id);
    return it != m_zFaceLineRecords.end() ? &it->second : nullptr;
}

// Takes one more than the last key of the map but never less than 1: a last key of 7 gives 8, and
// a last key of -5 gives 1 rather than -4. The id is not reserved, so two calls without an
// addFaceLineRecord between them give the same id.
int AMeshSurface::queryNextFacetLoopId()
{
    return m_zFaceLineRecords.empty() ? 1 : std::max(m_zFaceLineRecords.rbegin()->first + 1, 1);
}

// Files a copy of the loop under its own id. An id already present keeps its old record and the
// answer is false; nothing is overwritten.
bool AMeshSurface::addFaceLineRecord(const CFacetLineLoop& loop)
{
    return m_zFaceLineRecords.emplace(loop.id, loop).second;
}

// The nodes of an id list, in order; null for an id without a node.
std::vector<INode*>& AMeshSurface::lookupNodes(std::vector<INode*>& out, const std::vector<int>& ids)
{
    // One lookup is prepared for the whole list and reused for each id. The result keeps the
    // positions of ids, so for {5, 9} with no node 9 the second slot is null and callers must test
    // the slots.
    WorkspaceNodeLookup lookup;
    initWorkspaceNodeLookup(lookup);
    out.resize(ids.size());
    for (size_t k = 0; k < ids.size(); ++k)
        out[k] = workspaceNodeLookup(lookup, ids[k]);
    return out;
}

std::vector<INode*>& AMeshSurface::lookupNodesOfRecord(std::vector<INode*>& out, const std::vector<int>& ids)
{
    return lookupNodes(out, ids);
}

// Box corners: at most six entries in each of the two arrays.
void AMeshSurface::setBoxCorners(int n, const double* first, const double* second)
{
    // A larger request is cut to the array size, so n = 8 stores 6 and later answers 6.
    m_nBoxCorners = std::min(n, kMaxBoxCorners);
    // A count of zero or less is stored as given, but the corner values of an earlier call stay in
    // the arrays.
    if (m_nBoxCorners <= 0)
        return;
    if (first != nullptr)
        std::copy(first, first + m_nBoxCorners, m_adBoxCornersA);
    if (second != nullptr)
        std::copy(second, second + m_nBoxCorners, m_adBoxCornersB);
}

// Copies all six entries whatever the stored count is, so each buffer needs room for six doubles.
// After a setBoxCorners with n = 4, only the first four belong to that call; the answered count
// says how many to use.
int AMeshSurface::getBoxCorners(double* first, double* second)
{
    if (first != nullptr)
        std::copy(m_adBoxCornersA, m_adBoxCornersA + kMaxBoxCorners, first);
    if (second != nullptr)
        std::copy(m_adBoxCornersB, m_adBoxCornersB + kMaxBoxCorners, second);
    return m_nBoxCorners;
}

// Edge records do not count on a face with seam master edges; finding such
// edges drops the records.
bool AMeshSurface::hasEdgeRecordsWithoutSeams()
{
    std::vector<IMeshEdge*> zSeams;
    // This query changes the face: with seam master edges present the shared count goes to zero.
    // From then on getEdgeRecords and getFirstFlangeRow answer 0, and the next addFlangeRow starts
    // a new array.
    if (CUtilMeshFace::getSeamMasterEdges(this, zSeams)) {
        m_nEdgeRecords = 0;
        return false;
    }
    return m_nEdgeRecords > 0;
}

// Gives the number of records getEdgeRecords may write, so it is the size to allocate before
// calling that method.
int AMeshSurface::queryNumEdgeRecords()
{
    return m_nEdgeRecords;
}

// Copies the edge records in order; each output record keeps its own flag.
// The count is shared with the flange rows: without an edge-record array
// nothing is copied.
int AMeshSurface::getEdgeRecords(MeshFaceEdgeRecord* out)
{
    if (m_pEdgeRecords == nullptr || out == nullptr)
        return 0;
    for (int i = 0; i < m_nEdgeRecords; ++i) {
        const MeshFaceEdgeRecord& from = m_pEdgeRecords[i];
        MeshFaceEdgeRecord& to = out[i];
        // The whole record is assigned, which would overwrite the caller's flag, so the flag is
        // saved first and put back after. Since it is read here, the caller must have initialised
        // it in each output record.
        const int iFlag = to.flag;
        to = from;
        to.flag = iFlag;
    }
    return m_nEdgeRecords;
}

void AMeshSurface::setWeldRowState(int state)
{
    m_iWeldRowState = state;
}

// Positive states count; zero and negative ones read as no weld row state.
bool AMeshSurface::hasWeldRowState()
{
    return m_iWeldRowState > 0;
}

// Classification flags.
void AMeshSurface::setAnnular()
{
    m_iAnnularState = 1;
}

bool AMeshSurface::isAnnular()
{
    return m_iAnnularState == 1;
}

void AMeshSurface::setDecompositionMark()
{
    m_iDecompositionMark = 1;
}

bool AMeshSurface::hasDecompositionMark()
{
    return m_iDecompositionMark != 0;
}

void AMeshSurface::clearDecompositionMark()
{
    m_iDecompositionMark = 0;
}

// Drops the flag together with the record, so a later setAnnular does not bring back the points of
// an earlier classification.
void AMeshSurface::clearAnnularData()
{
    m_iAnnularState = 0;
    releaseLoopRecord(m_pAnnularData);
}

void AMeshSurface::setCircular()
{
    m_bCircular = 1;
}

bool AMeshSurface::isCircular()
{
    return m_bCircular != 0;
}

void AMeshSurface::clearCircularData()
{
    m_bCircular = 0;
    releaseLoopRecord(m_pCircularData);
}

void AMeshSurface::setDimple()
{
    m_bDimple = 1;
}

bool AMeshSurface::isDimple()
{
    return m_bDimple != 0;
}

void AMeshSurface::clearDimple()
{
    m_bDimple = 0;
}

void AMeshSurface::setDecompositionFlagA(unsigned char flag)
{
    m_bDecompositionFlagA = flag;
}

unsigned char AMeshSurface::queryDecompositionFlagA()
{
    return m_bDecompositionFlagA;
}

void AMeshSurface::setBlendState(int state)
{
    m_iBlendState = state;
}

// The state is kept as a number, but the test is for a positive one: 2 is a blend, 0 and -1 are
// not.
bool AMeshSurface::isBlend()
{
    return m_iBlendState > 0;
}

void AMeshSurface::setAuxCount(int count)
{
    m_iAuxCount = count;
}

bool AMeshSurface::hasAuxCount()
{
    return m_iAuxCount > 0;
}

void AMeshSurface::setDecompositionFlagB()
{
    m_bDecompositionFlagB = 1;
}

unsigned char AMeshSurface::queryDecompositionFlagB()
{
    return m_bDecompositionFlagB;
}

void AMeshSurface::setBlockDecomposed(int value)
{
    queryAppId();
    m_iBlockDecomposed = value;
}

// Exactly 1 counts, unlike the flags tested for nonzero; a value of 2 passed to setBlockDecomposed
// reads as false here. writeMeshedFaceReport relies on this answer to add the virtual face
// summary.
bool AMeshSurface::isBlockDecomposed()
{
    return m_iBlockDecomposed == 1;
}

void AMeshSurface::setBead()
{
    m_iBeadState = 1;
}

bool AMeshSurface::isBead()
{
    return m_iBeadState == 1;
}

// The record is reset in place and stays allocated, so the next setBeadData reuses it. Until
// setBead is called again, getBeadData answers 0 because the class flag is tested first.
void AMeshSurface::clearBeadData()
{
    m_iBeadState = 0;
    if (m_pBeadData != nullptr)
        *m_pBeadData = MeshFaceBeadRecord();
}

void AMeshSurface::setCylindricalAnalytic()
{
    m_iCylAnalyticState = 1;
}

bool AMeshSurface::isCylindricalAnalytic()
{
    return m_iCylAnalyticState == 1;
}

void AMeshSurface::clearCylindricalData()
{
    m_iCylAnalyticState = 0;
    if (m_pCylindricalData != nullptr)
        *m_pCylindricalData = MeshFaceCylindricalRecord();
}

// Bead and cylindrical records: stored only on a face of that class.
void AMeshSurface::setBeadData(int value, const double* twelve, const double* first, const double* second)
{
    if (!isBead())
        return;
    // Allocated on the first store and reused afterwards, which is why setBead has to come before
    // this call: without the flag the data is dropped silently.
    if (m_pBeadData == nullptr)
        m_pBeadData = allocateRecord<MeshFaceBeadRecord>();
    m_pBeadData->value = value;
    // A null array leaves that part of the record as it was, so the parts can be filled by
    // separate calls; value, however, is overwritten each time.
    if (twelve != nullptr)
        std::copy(twelve, twelve + 12, m_pBeadData->values);
    if (first != nullptr)
        std::copy(first, first + 4, m_pBeadData->first);
    if (second != nullptr)
        std::copy(second, second + 4, m_pBeadData->second);
}

// The buffers need 12, 4 and 4 doubles. With no record they are left untouched and the answer is
// 0, which is also what a stored value of 0 gives.
int AMeshSurface::getBeadData(double* twelve, double* first, double* second)
{
    if (!isBead() || m_pBeadData == nullptr)
        return 0;
    if (twelve != nullptr)
        std::copy(m_pBeadData->values, m_pBeadData->values + 12, twelve);
    if (first != nullptr)
        std::copy(m_pBeadData->first, m_pBeadData->first + 4, first);
    if (second != nullptr)
        std::copy(m_pBeadData->second, m_pBeadData->second + 4, second);
    return m_pBeadData->value;
}

void AMeshSurface::setCylindricalData(double value, const double* first, const double* second)
{
    if (!isCylindricalAnalytic())
        return;
    if (m_pCylindricalData == nullptr)
        m_pCylindricalData = allocateRecord<MeshFaceCylindricalRecord>();
    m_pCylindricalData->value = value;
    if (first != nullptr)
        std::copy(first, first + 3, m_pCylindricalData->first);
    if (second != nullptr)
        std::copy(second, second + 3, m_pCylindricalData->second);
}

int AMeshSurface::getCylindricalData(double* value, double* first, double* second)
{
    if (!isCylindricalAnalytic() || m_pCylindricalData == nullptr)
        return 0;
    if (value != nullptr)
        *value = m_pCylindricalData->value;
    if (first != nullptr)
        std::copy(m_pCylindricalData->first, m_pCylindricalData->first + 3, first);
    if (second != nullptr)
        std::copy(m_pCylindricalData->second, m_pCylindricalData->second + 3, second);
    return 0;
}

// Both the class flag and the record are needed: a face marked annular whose data was not yet
// stored answers 0, as does one that is not annular.
int AMeshSurface::getAnnularData(double* xyz, void** first, void** second)
{
    if (!isAnnular() || m_pAnnularData == nullptr)
        return 0;
    return copyLoopData(m_pAnnularData, xyz, first, second);
}

int AMeshSurface::getCircularData(double* xyz, void** first, void** second)
{
    if (!isCircular() || m_pCircularData == nullptr)
        return 0;
    return copyLoopData(m_pCircularData, xyz, first, second);
}

// Bounding volumes, loaded on first use.
int AMeshSurface::getBoundingVolumes(std::vector<qorBoundingVolumeData>& out)
{
    loadBoundingVolumes();
    out = m_zBoundingVolumes;
    return static_cast<int>(out.size());
}

bool AMeshSurface::hasBoundingVolumes()
{
    loadBoundingVolumes();
    return !m_zBoundingVolumes.empty();
}

// A face of no volume takes the host's records for the face (equal ones
// once, in order); a face of a volume takes those of its first volume.
void AMeshSurface::loadBoundingVolumes()
{
    if (m_bBoundingVolumesLoaded != 0)
        return;
    // Set before the load, so a face without bounding volumes is not asked again on each query,
    // and a call that comes back here during the load returns at once.
    m_bBoundingVolumesLoaded = 1;
    if (queryNumUses() < 1) {
        qorLoadDistinctBoundingVolumes(m_pzFaceSupport, queryAppId(), m_zBoundingVolumes);
        return;
    }
    std::vector<IMeshVolume*> zVolumes(static_cast<size_t>(queryNumVolumes()), nullptr);
    // The array is first sized by the announced number of volumes, then cut to the number
    // getVolumes really answered, so the test below does not read a slot that was not filled.
    zVolumes.resize(static_cast<size_t>(getVolumes(zVolumes.data())));
    if (!zVolumes.empty() && zVolumes.front() != nullptr)
        zVolumes.front()->getBoundingVolumes(m_zBoundingVolumes);
}

void AMeshSurface::setFlange()
{
    m_bFlange = 1;
}

bool AMeshSurface::isFlange()
{
    return m_bFlange != 0;
}

// Flange rows: room for one row per bounding edge, allocated with the first
// row; rows beyond the room are dropped.
void AMeshSurface::addFlangeRow(const MeshFaceEdgeRecord& row)
{
    // A count of zero marks the start of a new set of rows. With 4 bounding edges the first row
    // makes room for 4, and a fifth row is dropped by the test below.
    if (m_nEdgeRecords == 0) {
        // The old array goes and both members are reset before the allocation, so a throw leaves a
        // null pointer and no room instead of a dangling array.
        delete[] m_pFlangeRows;
        m_pFlangeRows = nullptr;
        m_nFlangeRowRoom = 0;
        // A negative edge number would become a huge size in the conversion to size_t. With zero
        // edges the array is empty and the room test drops the row.
        const int iRoom = std::max(queryNumEdges(), 0);
        m_pFlangeRows = new (std::nothrow) MeshFaceEdgeRecord[static_cast<size_t>(iRoom)];
        if (m_pFlangeRows == nullptr)
            throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
        m_nFlangeRowRoom = iRoom;
    }
    // The count also serves the edge records: rows go only into an array
    // made for them, and only while it has room.
    if (m_pFlangeRows == nullptr || m_nEdgeRecords >= m_nFlangeRowRoom)
        return;
    MeshFaceEdgeRecord& zRecord = m_pFlangeRows[m_nEdgeRecords];
    // Starts from a default record because just some of the row is taken over: key, value, the
    // first two of valuesA and the first of ints. The face tag is this face's own id and the flag
    // is 1, whatever the row holds.
    zRecord = MeshFaceEdgeRecord();
    zRecord.key = row.key;
    zRecord.faceTag = queryAppId();
    zRecord.value = row.value;
    zRecord.flag = 1;
    zRecord.valuesA[0] = row.valuesA[0];
    zRecord.valuesA[1] = row.valuesA[1];
    zRecord.ints[0] = row.ints[0];
    ++m_nEdgeRecords;
}

int AMeshSurface::getFirstFlangeRow(MeshFaceEdgeRecord* out)
{
    if (m_nEdgeRecords <= 0 || m_pFlangeRows == nullptr || m_nFlangeRowRoom <= 0)
        return 0;
    if (out != nullptr)
        *out = m_pFlangeRows[0];
    return 1;
}

bool AMeshSurface::queryMeshDirection(double* direction2D, double* direction)
{
    // The first component alone decides. When it is unset the buffers are not written, so callers
    // that read them anyway must preset them.
    if (std::fabs(m_adMeshDirection[0] - kNoDirection) <= kDirectionTolerance)
        return false;
    if (direction2D != nullptr)
        std::copy(m_adMeshDirection2D, m_adMeshDirection2D + 2, direction2D);
    if (direction != nullptr)
        std::copy(m_adMeshDirection, m_adMeshDirection + 3, direction);
    return true;
}

// Loop begin records: A, or B when asked for the second one.
void AMeshSurface::setLoopBegin(double value, const double* point, int index, bool second)
{
    double* pdPoint = second ? m_azLoopBeginPointB : m_azLoopBeginPointA;
    if (second) {
        // Record B needs its own flag because queryLoopBegin falls back to A while B was not set;
        // for A, an index of -1 serves as the sign.
        m_dLoopBeginValueB = value;
        m_iLoopBeginIndexB = index;
        m_bLoopBeginBSet = 1;
    } else {
        m_dLoopBeginValueA = value;
        m_iLoopBeginIndexA = index;
    }
    if (point != nullptr)
        std::copy(point, point + 3, pdPoint);
}

// Reads record B when asked for it and it was set, else record A; answers
// 1 when the record read is not set.
int AMeshSurface::queryLoopBegin(double* point, double* value, int* index, bool second)
{
    // All outputs are reset first, so a caller that ignores the return value finds a zero point,
    // 0.0 and index -1 rather than old data.
    if (point != nullptr)
        point[0] = point[1] = point[2] = 0.0;
    if (value != nullptr)
        *value = 0.0;
    if (index != nullptr)
        *index = -1;
    // If only A was set, with index 7, asking for the second record still answers 0 and gives
    // index 7. Once B was stored with index -1 there is no fall back to A, and the answer is 1.
    const bool bUseB = second && m_bLoopBeginBSet != 0;
    const int iIndex = bUseB ? m_iLoopBeginIndexB : m_iLoopBeginIndexA;
    if (iIndex == -1)
        return 1;
    const double* pdPoint = bUseB ? m_azLoopBeginPointB : m_azLoopBeginPointA;
    if (value != nullptr)
        *value = bUseB ? m_dLoopBeginValueB : m_dLoopBeginValueA;
    if (point != nullptr) {
        point[0] = pdPoint[0];
        point[1] = pdPoint[1];
    }
    if (index != nullptr)
        *index = iIndex;
    return 0;
}

void AMeshSurface::setReferencePoint(const double* point)
{
    queryAppId();
    if (point != nullptr)
        std::copy(point, point + 3, m_adReferencePoint);
}

// One positive component is enough for the point to count as set: (0, 0, 2) is copied out with
// answer 0, while (0, 0, 0) answers 1 and leaves out untouched.
int AMeshSurface::queryReferencePoint(double* out)
{
    if (m_adReferencePoint[0] <= 0.0 && m_adReferencePoint[1] <= 0.0 && m_adReferencePoint[2] <= 0.0)
        return 1;
    if (out != nullptr)
        std::copy(m_adReferencePoint, m_adReferencePoint + 3, out);
    return 0;
}

// Shaper classification flags.
void AMeshSurface::setBoxWithHole()
{
    m_bBoxWithHole = 1;
}

bool AMeshSurface::isBoxWithHole()
{
    return m_bBoxWithHole != 0;
}

void AMeshSurface::clearBoxWithHole()
{
    m_bBoxWithHole = 0;
}

void AMeshSurface::setCircleShaped()
{
    m_bCircleShaped = 1;
}

bool AMeshSurface::isCircleShaped()
{
    return m_bCircleShaped != 0;
}

void AMeshSurface::setBoxAroundTouchPoint()
{
    m_bBoxAroundTouchPoint = 1;
}

bool AMeshSurface::isBoxAroundTouchPoint()
{
    return m_bBoxAroundTouchPoint != 0;
}

// Shaper values and records.
void AMeshSurface::setShaperValues(const int* values)
{
    if (values != nullptr)
        std::copy(values, values + 6, m_aiShaperValues);
}

// Needs room for six values. The first of them is also the return value, so passing null reads
// that one alone.
int AMeshSurface::getShaperValues(int* out)
{
    if (out != nullptr)
        std::copy(m_aiShaperValues, m_aiShaperValues + 6, out);
    return m_aiShaperValues[0];
}

int AMeshSurface::queryNumShaperEntries()
{
    return static_cast<int>(m_zShaperEntries.size());
}

// As in the other shaper entry methods, 0 means the key was found and 1 that it was not; outputs
// are untouched on 1.
int AMeshSurface::getShaperEntryPoints(int key, MeshFacePair* first, double* second)
{
    const auto it = m_zShaperEntries.find(key);
    if (it == m_zShaperEntries.end())
        return 1;
    if (first != nullptr)
        *first = it->second.value;
    if (second != nullptr)
        std::copy(it->second.point, it->second.point + 3, second);
    return 0;
}

// Changes an existing entry and does not create one, so the key has to be present already. The
// source must hold four pairs.
int AMeshSurface::setShaperEntryVectors(int key, const MeshFacePair* vectors)
{
    const auto it = m_zShaperEntries.find(key);
    if (it == m_zShaperEntries.end())
        return 1;
    if (vectors != nullptr)
        std::copy(vectors, vectors + 4, it->second.vectors);
    return 0;
}

int AMeshSurface::getShaperEntryVectors(int key, MeshFacePair* out)
{
    const auto it = m_zShaperEntries.find(key);
    if (it == m_zShaperEntries.end())
        return 1;
    if (out != nullptr)
        std::copy(it->second.vectors, it->second.vectors + 4, out);
    return 0;
}

int AMeshSurface::getShaperEntryFrame(int key, MeshFacePair* out)
{
    const auto it = m_zShaperEntries.find(key);
    if (it == m_zShaperEntries.end())
        return 1;
    if (out != nullptr)
        std::copy(it->second.frame, it->second.frame + 4, out);
    return 0;
}

// Node marks, kept per node: a mark replaces the node's previous one.
void AMeshSurface::setNodeMark(INode* node, int value)
{
    if (node == nullptr)
        return;
    m_zNodeMarks[node] = value;
}

int AMeshSurface::queryNodeMark(INode* node)
{
    if (node == nullptr)
        return -1;
    // Uses find because operator[] would insert a mark of 0 for each node merely asked about. An
    // unmarked node answers -1, so a mark of -1 cannot be told from none.
    const auto it = m_zNodeMarks.find(node);
    return it != m_zNodeMarks.end() ? it->second : -1;
}

void AMeshSurface::setShaperKind(int kind)
{
    m_iShaperKind = kind;
}

int AMeshSurface::queryShaperKind()
{
    return m_iShaperKind;
}

void AMeshSurface::setClassValue(int value)
{
    m_iClassValue = value;
}

// Answers two independent values in one call: the one from setClassValue as the result, and the
// one from setClassValueB through the pointer.
int AMeshSurface::queryClassValue(int* second)
{
    if (second != nullptr)
        *second = m_iClassValueB;
    return m_iClassValue;
}

void AMeshSurface::setClassValueB(int value)
{
    m_iClassValueB = value;
}
