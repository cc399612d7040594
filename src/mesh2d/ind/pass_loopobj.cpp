/*
 * Keeps one closed loop of mesh nodes as parallel arrays of id, u, v and size, together with the
 * options of the row being paved, and answers questions about the loop's shape. The first m_nNodes
 * entries of the arrays are the loop; they may be longer, so loops run to the count and not to the
 * array size. Most shape questions rest on repeated ids: a slit, walked out and back, visits its
 * inner nodes twice and its tips once. Coordinates add a second test, since a slit encloses almost
 * no area. The free functions create and delete the paver object and measure candidate loops by
 * area, spacing, edge length and corner angle.
 */
#include "pass_loopobj.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "Mesh2DContext.h"
#include "mutAngles.h"
#include "mutBoxesAxes.h"
#include "mutPolygonOrientation.h"
#include "qorLoopDirection.h"
#include "qorOptionCache.h"
#include "qor_error.h"
#include "sizeGeometryRoutines.h"

namespace {

constexpr double kSmall = 1.0 / 8388608.0;  // 2^-23

// Writes count entries from source into the front of array (zeros without a
// source); the array holds at least count entries.
template <class Array, class T>
void copyEntries(Array& array, std::size_t count, const T* source)
{
    for (std::size_t k = 0; k < count; ++k)
        array[k] = source ? source[k] : T(0);
}

// A copy of the loop's count, tag and first count entries (an array shorter
// than the count gives zeros).
CPassContourloop* copyContourLoop(const CPassContourloop& source)
{
    const int32_t n = std::max(source.m_nNodes, 0);
    const std::size_t count = static_cast<std::size_t>(n);
    auto from = [count](const auto& array) { return array.size() >= count ? array.data() : nullptr; };
    return new CPassContourloop(n, source.m_nTag, from(source.m_NodeIds), from(source.m_U), from(source.m_V),
                                from(source.m_W));
}

double distance2D(double au, double av, double bu, double bv)
{
    return std::hypot(bu - au, bv - av);
}

std::size_t wrap(long long i, std::size_t n)
{
    // The second remainder brings negative positions into range: i = -1 with n = 5 gives -1, then
    // 4, then 4. n must not be 0, as it is the divisor.
    const long long m = static_cast<long long>(n);
    return static_cast<std::size_t>(((i % m) + m) % m);
}

// Sorted copy of the first n ids.
std::vector<int32_t> sortedIds(int n, const int32_t* ids)
{
    std::vector<int32_t> sorted(ids, ids + std::max(n, 0));
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

// Unpaired ids of a sorted list: walking to the second-last position, equal
// neighbours pair off; an entry of 0 counts as struck out.  The last
// position is never counted; with strikeRule a struck entry at the
// second-last position counts when the last entry is greater.
int countUnpaired(std::vector<int32_t>& sorted, bool strikeRule)
{
    // Example: the slit 1 2 3 2 sorts to 1 2 2 3. The 1 counts, the two 2s pair off and the walk
    // ends before the 3, so the answer is 1 although the slit has two tips. Callers' limits allow
    // for that uncounted last entry.
    const std::size_t n = sorted.size();
    int unpaired = 0;
    std::size_t p = 0;
    while (n > 0 && p + 1 < n) {
        if (sorted[p] == 0) {
            if (strikeRule && p + 2 == n && sorted[n - 1] > sorted[p])
                ++unpaired;
            ++p;
        } else if (sorted[p] == sorted[p + 1]) {
            // Striking both entries changes the caller's list, which is why callers pass a sorted
            // copy and never the loop's own ids.
            sorted[p] = 0;
            sorted[p + 1] = 0;
            p += 2;
        } else {
            ++unpaired;
            ++p;
        }
    }
    return unpaired;
}

}  // namespace

CPassLoopPaverObj::~CPassLoopPaverObj()
{
    // The loops held here are the copies made by setFaceLoops, so they are owned; slots left null
    // are harmless to delete.
    for (CPassContourloop* loop : m_ContourLoops)
        delete loop;
    m_ContourLoops.clear();
    m_NodeIndex.clear();
}

int CPassLoopPaverObj::setLoopNodes(int n, const int32_t* ids, const double* u, const double* v,
                                    const double* sizes)
{
    // The arrays grow but never shrink, and entries beyond the new count keep their old values. A
    // null source fills its array with zeros up to the count.
    n = std::max(n, 0);
    const std::size_t count = static_cast<std::size_t>(n);
    // A new loop longer than the arrays makes them grow (all four alike).
    if (m_NodeIds.size() < count)
        m_NodeIds.resize(count, 0);
    if (m_U.size() < count)
        m_U.resize(count, 0.0);
    if (m_V.size() < count)
        m_V.resize(count, 0.0);
    if (m_W.size() < count)
        m_W.resize(count, 0.0);
    m_nNodes = n;
    copyEntries(m_NodeIds, count, ids);
    copyEntries(m_U, count, u);
    copyEntries(m_V, count, v);
    copyEntries(m_W, count, sizes);
    return 0;
}

int CPassLoopPaverObj::setFaceLoops(int loopCount, int loopIndex, int innerFlag, std::vector<CPassContourloop*>& loops)
{
    m_nFaceLoops = loopCount;
    m_iLoopIndex = loopIndex;
    m_iInnerLoop = innerFlag;
    // The loops are copied the first time only; later calls update the three numbers and leave the
    // copies already held. A null source loop leaves a null slot, so users of m_ContourLoops must
    // expect one.
    if (m_ContourLoops.empty() && loopCount > 0) {
        m_ContourLoops.assign(static_cast<std::size_t>(loopCount), nullptr);
        // Only as many loops as the face has are copied.
        const std::size_t copies = std::min(loops.size(), m_ContourLoops.size());
        for (std::size_t k = 0; k < copies; ++k) {
            const CPassContourloop* source = loops[k];
            if (source)
                m_ContourLoops[k] = copyContourLoop(*source);
        }
    }
    // Swapping with a temporary empties the caller's vector and frees its storage, even when
    // nothing was copied. The loop objects it pointed to are not deleted here.
    std::vector<CPassContourloop*>().swap(loops);
    return 0;
}

void CPassLoopPaverObj::setSmoothRow(int value) { m_iSmoothRow = value; }

void CPassLoopPaverObj::setRowState(int passIndex, int rowsAsked, int done)
{
    // Zero or negative arguments mean "leave as it is", so a done mark once set cannot be cleared
    // through this method.
    if (passIndex > 0)
        m_iPassIndex = passIndex;
    if (rowsAsked > 0)
        m_iRowsAsked = rowsAsked;
    if (done > 0)
        m_iDone = done;
}

void CPassLoopPaverObj::setNextNodeId(int id) { m_iNextNodeId = id; }
void CPassLoopPaverObj::setSizeFunction(SizeCallback function) { m_pfnSizeFunction = function; }
bool CPassLoopPaverObj::isDone() { return m_iDone > 0; }
void CPassLoopPaverObj::setPaveMode(int mode) { m_iPaveMode = mode; }
void CPassLoopPaverObj::setUseSizeFunction(int value) { m_iUseSizeFunction = value; }

int CPassLoopPaverObj::updateSlitState()
{
    // Recomputes the verdict each time, from both the id pairing and the area, and stores it for
    // isSlit().
    m_iSlit = isSlitLoop(m_nNodes, m_NodeIds.data(), m_U.data(), m_V.data()) != 0 ? 1 : 0;
    return m_iSlit;
}

int CPassLoopPaverObj::isSlit()
{
    // A negative value means no verdict is stored yet. The one computed below passes no ids, so it
    // rests on the area alone, unlike that of updateSlitState().
    if (m_iSlit >= 0)
        return m_iSlit;
    m_iSlit = isSlitLoop(m_nNodes, nullptr, m_U.data(), m_V.data()) != 0 ? 1 : 0;
    return m_iSlit;
}

void CPassLoopPaverObj::setLoopStatus(int status) { m_iLoopStatus = status; }
int CPassLoopPaverObj::getLoopStatus() { return m_iLoopStatus; }
void CPassLoopPaverObj::setRowSwitch(int value) { m_iRowSwitch = value; }
void CPassLoopPaverObj::setSeamLoop(int value) { m_iSeamLoop = value; }
void CPassLoopPaverObj::setCrackCheck(int mode) { m_iCrackCheck = mode; }
void CPassLoopPaverObj::setSplitLongLoops(int value) { m_iSplitLongLoops = value; }
void CPassLoopPaverObj::setFaceId(int id) { m_iFaceId = id; }
// Stored as a plain pointer and not released by the destructor, so the map has to outlive its use
// by this object.
void CPassLoopPaverObj::setPointRecords(PointRecordMap* points) { m_pPointRecords = points; }
int CPassLoopPaverObj::getFaceId() { return m_iFaceId; }

int CPassLoopPaverObj::setRowBand(int linkMode, int endMode, int markingSwitch, int endNodeA, int endNodeB,
                                  int bandCount, const int32_t* bandPositions, int noMarking)
{
    m_iBandLinkMode = linkMode;
    m_nBands = bandCount;
    const std::size_t count = static_cast<std::size_t>(std::max(bandCount, 0));
    m_BandPositions.assign(count, 0);
    copyEntries(m_BandPositions, count, bandPositions);
    // Must come before the end mode is chosen below, which reads the fresh m_iSlit.
    updateSlitState();
    m_iJoinerMode = markingSwitch;
    // A loop that is a slit as a whole takes endMode itself; one where just the path between the
    // two end nodes is a slit takes endMode + 2, so 1 becomes 3. In the remaining cases the stored
    // end mode stays.
    if (endMode > 0) {
        if (m_iSlit)
            m_iBandEndMode = endMode;
        else if (bandCount > 0 && isSlitPath(endNodeA, endNodeB))
            m_iBandEndMode = endMode + 2;
    }
    if (noMarking != 0)
        m_iNoWeldMark = noMarking;
    return noMarking;
}

void CPassLoopPaverObj::setFullHeightRows(int value, int mode)
{
    m_iFullHeightRows = value;
    m_iFullHeightMode = mode;
}

void CPassLoopPaverObj::setInnerRowBand(int value) { m_iInnerRowBand = value; }
void CPassLoopPaverObj::setFixedRow(int value) { m_iFixedRow = value; }
// Tells whether the loop section between nodes a and b runs along a slit, which holds when its
// nodes are visited more than once in the loop. Equal or absent ids give false.
bool CPassLoopPaverObj::isSlitPath(int a, int b)
{
    const int n = m_nNodes;
    int firstA = -1, firstB = -1, secondA = -1, secondB = -1;
    // The search stops once both ids have been met, so a second position is recorded only for the
    // id that came first, and only if it lies before the other one. At most one of secondA and
    // secondB is therefore set.
    for (int i = 0; i < n && (firstA < 0 || firstB < 0); ++i) {
        const int id = m_NodeIds[i];
        if (id == a) {
            if (firstA < 0)
                firstA = i;
            else if (secondA < 0)
                secondA = i;
        }
        if (id == b && id != a) {
            if (firstB < 0)
                firstB = i;
            else if (secondB < 0)
                secondB = i;
        }
    }
    if (firstA < 0 || firstB < 0)
        return false;
    const std::vector<int32_t> sorted = sortedIds(n, m_NodeIds.data());
    auto sectionRepeats = [&](int from, int to) {
        const int lo = std::min(from, to), hi = std::max(from, to);
        for (int k = lo + 1; k <= hi; ++k) {
            // A slit tip is visited once and would fail the repeat count, so it is accepted first,
            // but only at the far end. In 1 2 3 4 3 2 5 6 the path from 2 to 4 passes: 3 occurs
            // twice and 4 lies between two 3s.
            if (k == hi && isSlitTip(m_NodeIds[hi]))
                return true;
            const auto range = std::equal_range(sorted.begin(), sorted.end(), m_NodeIds[k]);
            if (range.second - range.first < 2)
                return false;
        }
        return true;
    };
    // The first positions are tried first; if they fail, the second visit of the repeated end node
    // may give a shorter section that passes.
    if (sectionRepeats(firstA, firstB))
        return true;
    if (secondA >= 0)
        return sectionRepeats(secondA, firstB);
    if (secondB >= 0)
        return sectionRepeats(firstA, secondB);
    return false;
}

int CPassLoopPaverObj::isSlitSection(int a, int b)
{
    if (m_nNodes <= 0)
        return 0;
    const auto begin = m_NodeIds.begin(), end = m_NodeIds.begin() + m_nNodes;
    // Both searches find the first occurrence, and the section includes both ends whichever id
    // comes first. Without coordinates isSlitLoop() judges by the id pairing alone.
    const auto foundA = std::find(begin, end, a), foundB = std::find(begin, end, b);
    if (foundA == end || foundB == end)
        return 0;
    const auto lo = std::min(foundA, foundB), hi = std::max(foundA, foundB);
    const std::vector<int32_t> section(lo, hi + 1);
    return isSlitLoop(static_cast<int>(section.size()), section.data(), nullptr, nullptr);
}
bool CPassLoopPaverObj::hasRepeatedNode(int count, const int32_t* ids) { return ::hasRepeatedNode(count, ids); }
// Tells whether the loop leaves node a at index s and comes back to it along the same nodes. The
// return is sought up to the end of the arrays and not around through index 0.
bool CPassLoopPaverObj::isSlitFrom(int s, int a)
{
    const int n = m_nNodes;
    if (s < 0 || s >= n - 1 || m_NodeIds[s] != a)
        return false;
    int t = s + 1;
    while (t < n && m_NodeIds[t] != a)
        ++t;
    if (t >= n)
        return false;
    if (t == s + 2)
        return true;
    // A run out and back has exactly one id that occurs once, its tip: 1 2 3 2 1 sorts to 1 1 2 2
    // 3 and leaves the 3. The ring 1 2 3 4 1 leaves three single ids and fails.
    std::vector<int32_t> run(m_NodeIds.begin() + s, m_NodeIds.begin() + t + 1);
    std::sort(run.begin(), run.end());
    const std::size_t m = run.size();
    int single = 0;
    for (std::size_t k = 0; k < m; ++k)
        if (run[k] != run[wrap(static_cast<long long>(k) - 1, m)] && run[k] != run[wrap(k + 1, m)])
            ++single;
    return single == 1;
}

// A node is a tip when the same id stands on both sides of one of its visits, meaning the loop
// turns back there.
bool CPassLoopPaverObj::isSlitTip(int a)
{
    const std::size_t n = static_cast<std::size_t>(std::max(m_nNodes, 0));
    for (std::size_t i = 0; i < n; ++i)
        if (m_NodeIds[i] == a && m_NodeIds[wrap(static_cast<long long>(i) - 1, n)] == m_NodeIds[wrap(i + 1, n)])
            return true;
    return false;
}

// Tells whether the loop branches at node a and, if so, sets count to the slits found there plus
// 2. In 1 2 3 2 4 5 node 2 is visited twice and the run between the visits is the slit 3, giving
// 3. When the answer is false, count stays 0.
bool CPassLoopPaverObj::countSlitsAtNode(int a, int* count)
{
    if (count)
        *count = 0;
    const int n = m_nNodes;
    if (n <= 0)
        return false;
    const std::size_t un = static_cast<std::size_t>(n);
    std::vector<int32_t> neighbours;
    int visits = 0, slits = 0, lastVisit = -1;
    for (int i = 0; i < n; ++i) {
        if (m_NodeIds[i] != a)
            continue;
        neighbours.push_back(m_NodeIds[wrap(i - 1, un)]);
        neighbours.push_back(m_NodeIds[wrap(i + 1, un)]);
        // The run between two visits is a slit when it goes out and back.
        if (visits > 0 && lastVisit + 1 <= i - 1 && isSlitSection(m_NodeIds[lastVisit + 1], m_NodeIds[i - 1]))
            ++slits;
        ++visits;
        lastVisit = i;
    }
    // The run from the last visit around to a visit at index 0.
    if (visits > 1 && m_NodeIds[0] == a && lastVisit > 0 && lastVisit < n - 1 &&
        isSlitSection(m_NodeIds[lastVisit + 1], m_NodeIds[n - 1]))
        ++slits;
    if (visits < 2)
        return false;
    // A node inside a slit is also visited twice, but with the same two neighbours each time: in 1
    // 2 3 2 node 2 sees only 1 and 3. A third distinct neighbour is what makes it a branch.
    if (visits == 2) {
        std::sort(neighbours.begin(), neighbours.end());
        const auto distinct = std::unique(neighbours.begin(), neighbours.end()) - neighbours.begin();
        if (distinct < 3)
            return false;
    }
    if (count)
        *count = slits + 2;
    return true;
}
void CPassLoopPaverObj::setSeedOption(int value) { m_iSeedOption = value; }
// Makes the loop start at a slit tip. If index 0 is a tip already nothing changes; otherwise the
// second tip met becomes the start, so 2 3 2 1 turns into 1 2 3 2.
void CPassLoopPaverObj::rotateToSlitTip()
{
    const int n = m_nNodes;
    if (n < 2)
        return;
    const std::size_t un = static_cast<std::size_t>(n);
    if (m_NodeIds[un - 1] == m_NodeIds[1])
        return;
    int tips = 0;
    std::size_t first = 0;
    for (std::size_t i = 0; i < un; ++i) {
        if (m_NodeIds[wrap(static_cast<long long>(i) - 1, un)] == m_NodeIds[wrap(i + 1, un)] && ++tips == 2) {
            first = i;
            break;
        }
    }
    // Index 0 was ruled out as a tip above, so 0 here can only mean that fewer than two tips were
    // found.
    if (first == 0)
        return;
    // All four arrays must turn by the same amount to keep id, position and size together; the
    // spare entries behind the count stay in place.
    std::rotate(m_NodeIds.begin(), m_NodeIds.begin() + first, m_NodeIds.begin() + n);
    std::rotate(m_U.begin(), m_U.begin() + first, m_U.begin() + n);
    std::rotate(m_V.begin(), m_V.begin() + first, m_V.begin() + n);
    std::rotate(m_W.begin(), m_W.begin() + first, m_W.begin() + n);
}
void CPassLoopPaverObj::setSpacingLimit(double limit) { m_dSpacingLimit = limit; }
void CPassLoopPaverObj::setMildCorners(int value) { m_iMildCorners = value; }
void CPassLoopPaverObj::setSkipLoopCheck(int value) { m_iSkipLoopCheck = value; }
// Besides storing the kind, this turns m_iMildCorners on when every corner angle lies from 105 to
// 255. One sharper corner ends the check and leaves the flag as it was, so the nodes have to be
// set before this call.
void CPassLoopPaverObj::setLoopKind(int kind)
{
    m_iLoopKind = kind;
    const std::size_t n = static_cast<std::size_t>(std::max(m_nNodes, 0));
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t p = i, q = wrap(i + 1, n), r = wrap(i + 2, n);
        const double P[2] = {m_U[p], m_V[p]}, Q[2] = {m_U[q], m_V[q]}, N[2] = {m_U[r], m_V[r]};
        double bisector[2] = {0.0, 0.0};
        const double angle = mutAngleAndBisector2D(P, Q, N, bisector);
        if (angle > 255.0 || angle < 105.0)
            return;
    }
    m_iMildCorners = 1;
}

void CPassLoopPaverObj::scaleSizes(double maximumSize)
{
    if (maximumSize <= kSmall || m_nNodes <= 0)
        return;
    for (int i = 0; i < m_nNodes; ++i) {
        const double s = m_W[i];
        if (s <= kSmall)
            continue;
        // Sizes above 85 percent of the maximum are multiplied by two thirds of their ratio to it.
        // With a maximum of 10, a size of 9 has ratio 0.9 and becomes 0.6 * 9 = 5.4, while 8 stays
        // 8.
        const double r = s / maximumSize;
        if (r > 0.85)
            m_W[i] = 2.0 * r / 3.0 * s;
    }
}

int CPassLoopPaverObj::setPaveSwitches(int a, int b, int c, int d)
{
    bool* switches[4] = {&m_bPaveSwitchA, &m_bPaveSwitchB, &m_bPaveSwitchC, &m_bPaveSwitchD};
    const int values[4] = {a, b, c, d};
    // A negative value leaves its switch alone, 0 turns it off and a positive value turns it on.
    for (int k = 0; k < 4; ++k)
        if (values[k] >= 0)
            *switches[k] = values[k] > 0;
    return d;
}

// Appends the record and notes its position under its id. Without skipKnown a repeated id is
// appended again and the index then points to the newer record. The positions hold for one list
// only, as long as nothing in it is removed or reordered.
void CPassLoopPaverObj::addNodeRecord(const MeshNode2D& record, int skipKnown, std::vector<MeshNode2D>& list)
{
    if (skipKnown && m_NodeIndex.count(record.id))
        return;
    m_NodeIndex[record.id] = static_cast<int32_t>(list.size());
    list.push_back(record);
}

void CPassLoopPaverObj::clearNodeRecords(std::vector<MeshNode2D>& list)
{
    // Index and list are emptied together, because findNodeIndex() would otherwise return
    // positions that no longer exist.
    m_NodeIndex.clear();
    list.clear();
}

int CPassLoopPaverObj::findNodeIndex(int id)
{
    const auto found = m_NodeIndex.find(id);
    return found == m_NodeIndex.end() ? -1 : found->second;
}

CPassLoopPaverObj* createLoopPaver(int n, const int32_t* ids, const double* u, const double* v,
                                   const double* sizes)
{
    if (n <= 0)
        return nullptr;
    auto* paver = new CPassLoopPaverObj();
    try {
        // Ten times the node count is reserved, so setLoopNodes() can take a longer loop without
        // growing the arrays until that room is used up.
        const std::size_t capacity = 10 * static_cast<std::size_t>(n);
        paver->m_NodeIds.assign(capacity, 0);
        paver->m_U.assign(capacity, 0.0);
        paver->m_V.assign(capacity, 0.0);
        paver->m_W.assign(capacity, 0.0);
        paver->m_nNodes = n;
        const std::size_t count = static_cast<std::size_t>(n);
        copyEntries(paver->m_NodeIds, count, ids);
        copyEntries(paver->m_U, count, u);
        copyEntries(paver->m_V, count, v);
        copyEntries(paver->m_W, count, sizes);
    } catch (...) {
        // Handed back as far as it was filled; the node count only covers
        // arrays that were sized.
        if (paver->m_W.size() < static_cast<std::size_t>(paver->m_nNodes))
            paver->m_nNodes = 0;
    }
    return paver;
}

int deleteLoopPaver(CPassLoopPaverObj* paver)
{
    delete paver;
    return 0;
}

// Works on a sorted copy, where equal ids become neighbours. A single id answers true, and an
// empty or null list false.
bool hasRepeatedNode(int n, const int32_t* ids)
{
    if (n <= 0 || !ids)
        return false;
    if (n == 1)
        return true;
    const std::vector<int32_t> sorted = sortedIds(n, ids);
    return std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end();
}

// The loop has to pass the id test and then the area test; whichever input is null skips its test.
// The four distinct ids of a quadrilateral give three unpaired and fail at once. A triangle gives
// only two, so it is its area that rules it out.
int isSlitLoop(int n, const int32_t* ids, const double* u, const double* v)
{
    if (ids && n > 0) {
        std::vector<int32_t> sorted = sortedIds(n, ids);
        if (countUnpaired(sorted, false) > 2)
            return 0;
    }
    if (!u || !v)
        return 1;
    const double area = signedPolygonArea2D(static_cast<unsigned>(std::max(n, 0)), u, v, 1);
    return std::fabs(area) < 1e-6 ? 1 : 0;
}

// Finds ids visited more than once that have at least three distinct neighbours over all their
// visits. In 1 2 3 2 4 5 node 2 touches 1, 3 and 4 and is reported; in 1 2 3 2 it touches two
// nodes and is not. The coordinates are not used.
bool findPinchNodes(int n, const int32_t* ids, const double* /*u*/, const double* /*v*/, int* count,
                    int32_t* pinchIds, int capacity)
{
    int found = 0, written = 0;
    if (count)
        *count = 0;
    if (n <= 1 || !ids)
        return false;
    // Occurrences of one id lie together once sorted by id.
    std::vector<std::pair<int32_t, int32_t>> byId(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        byId[i] = {ids[i], i};
    std::sort(byId.begin(), byId.end());
    const std::size_t un = static_cast<std::size_t>(n);
    std::size_t group = 0;
    for (std::size_t p = 0; p + 1 < un; ++p) {
        const int32_t id = byId[p].first;
        if (id != byId[p + 1].first || id == 0)
            continue;
        // Moves to the first entry of this id. The list is sorted, so group never has to go back.
        while (byId[group].first != id)
            ++group;
        int32_t slots[3] = {0, 0, 0};
        for (std::size_t k = group; k < un && byId[k].first == id; ++k) {
            const std::size_t at = static_cast<std::size_t>(byId[k].second);
            const int32_t around[2] = {ids[wrap(static_cast<long long>(at) - 1, un)], ids[wrap(at + 1, un)]};
            for (int32_t neighbour : around) {
                if (neighbour == slots[0] || neighbour == slots[1] || neighbour == slots[2])
                    continue;
                int slot = 0;
                // Takes the first empty slot, or the last one when all are filled. Overwriting is
                // harmless, since three distinct neighbours already decide the case.
                while (slot < 2 && slots[slot] != 0)
                    ++slot;
                slots[slot] = neighbour;
            }
        }
        if (slots[0] > 0 && slots[1] > 0 && slots[2] > 0) {
            ++found;
            // Never past what the caller sized.
            if (pinchIds && written < capacity)
                pinchIds[written++] = id;
        }
    }
    // This is the number of ids stored, which capacity limits. The return value counts those
    // found, so it can be true with a count of 0.
    if (count)
        *count = written;
    return found > 0;
}

// Looks for one node where three arms meet: the smallest nonzero id visited three times is struck
// out, and countUnpaired() must then give exactly 3. For 9 1 9 2 9 3 the list becomes 1 2 3 0 0 0
// and node 9 is the answer.
bool findTripleNode(int n, const int32_t* ids, const double* u, const double* v, int* count, int32_t* pinchIds,
                    int capacity)
{
    if (n > 2 && ids) {
        std::vector<int32_t> sorted = sortedIds(n, ids);
        for (std::size_t p = 0; p + 2 < sorted.size(); ++p) {
            const int32_t b = sorted[p];
            if (b == 0 || sorted[p + 1] != b || sorted[p + 2] != b)
                continue;
            sorted[p] = sorted[p + 1] = sorted[p + 2] = 0;
            if (countUnpaired(sorted, true) == 3) {
                if (count)
                    *count = 1;
                if (pinchIds && capacity > 0)
                    pinchIds[0] = b;
                return true;
            }
            break;
        }
    }
    // A false answer does not mean that nothing was found: count and pinchIds then hold the result
    // of findPinchNodes().
    findPinchNodes(n, ids, u, v, count, pinchIds, capacity);
    return false;
}

// Measures how uneven the node spans are, a span being the sum of the two edges at a node. An
// empty loop gives 1, and 0 stands for a span of almost no length or a failure.
double loopSizeSpread(int n, const double* u, const double* v)
{
    if (n <= 0)
        return 1.0;
    try {
        const std::size_t un = static_cast<std::size_t>(n);
        double largest = 0.0, smallest = 1e10;
        for (std::size_t i = 0; i < un; ++i) {
            const std::size_t p = wrap(static_cast<long long>(i) - 1, un), q = wrap(i + 1, un);
            const double span = distance2D(u[i], v[i], u[q], v[q]) + distance2D(u[i], v[i], u[p], v[p]);
            largest = std::max(largest, span);
            smallest = std::min(smallest, span);
        }
        const double mean = meanNodeSpan(n, u, v);
        if (smallest <= 1e-6)
            return 0.0;
        // The largest span is first compared with the mean, and past 1.5 with the smallest.
        // Largest 2.4 and mean 2 give 1.2; largest 4, mean 2 and smallest 1 give 2, so the answer
        // is 4 / 1 = 4.
        const double q = largest / mean;
        return q > 1.5 ? largest / smallest : q;
    } catch (...) {
        return 0.0;
    }
}

// Answers 1 when the new loop's area is at most limit times the old one's, 0 when it is larger or
// cannot be judged, and -1 when the new loop has collapsed or turned its orientation. Areas of 100
// and 60 with limit 0.7 give ratio 0.6 and answer 1. Early exits leave ratio at 1.
int loopAreaRatio(int oldN, const double* oldU, const double* oldV, int newN, const double* newU,
                  const double* newV, double limit, double* ratio)
{
    if (ratio)
        *ratio = 1.0;
    const double a = signedPolygonArea2D(static_cast<unsigned>(std::max(oldN, 0)), oldU, oldV, 1);
    if (std::fabs(a) < 1e-5)
        return 0;
    const double b = signedPolygonArea2D(static_cast<unsigned>(std::max(newN, 0)), newU, newV, 1);
    if (std::fabs(b) < 1e-5 || (a > 0.0) != (b > 0.0))
        return -1;
    if (newN <= 2)
        return 0;
    const double r = std::fabs(b) / std::fabs(a);
    if (ratio)
        *ratio = r;
    return limit >= r ? 1 : 0;
}

// Answers 1 when the new loop's spacing is uneven or too tight. keep is a separate verdict: it
// drops to 0 only when edges measured in space are shorter than the paver's spacing limit.
int checkNewLoopSpacing(Mesh2DContext* context, CPassLoopPaverObj* paver, double ratioLimit,
                        CPassContourloop* newLoop, int* keep)
{
    if (keep)
        *keep = 1;
    if (!newLoop || newLoop->m_nNodes <= 0)
        return 0;
    const int n = newLoop->m_nNodes;
    const std::size_t un = static_cast<std::size_t>(n);
    const double* u = newLoop->m_U.data();
    const double* v = newLoop->m_V.data();
    const double limit = paver ? paver->m_dSpacingLimit : 0.0;
    IMesh2DSurfaceEvaluator* evaluator = context ? context->surfaceEvaluator : nullptr;
    const bool spatial = limit > 0.0 && evaluator;
    // Reading the paver needs no null check here, because spatial requires a positive limit and a
    // null paver gives 0.
    const bool everyEdge = spatial && paver->m_iInnerLoop == 1;

    // Every node is mapped to space once.
    std::vector<double> points;
    if (spatial) {
        const int interpolation = qorOptionCache::getInterpolationOption();
        points.assign(3 * un, 0.0);
        for (std::size_t i = 0; i < un; ++i)
            evaluator->evaluatePoint(u[i], v[i], 1, &points[3 * i], interpolation);
    }
    auto length3 = [&](long long a, long long b) {
        const double* p = &points[3 * wrap(a, un)];
        const double* q = &points[3 * wrap(b, un)];
        return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                         (p[2] - q[2]) * (p[2] - q[2]));
    };
    auto length2 = [&](long long a, long long b) {
        const std::size_t p = wrap(a, un), q = wrap(b, un);
        return distance2D(u[p], v[p], u[q], v[q]);
    };

    double sum = 0.0;
    for (long long i = 0; i < n; ++i) {
        const double g = length2(i, i - 1), l = length2(i + 1, i), t = length2(i - 1, i - 2),
                     a = length2(i + 2, i + 1);
        if (spatial && !everyEdge)
            sum += length3(i - 1, i);
        // Comes before the ratio test, so that a short edge around this node clears keep before an
        // uneven span can return with keep still 1.
        if (everyEdge && (length3(i - 2, i - 1) < limit || length3(i - 1, i) < limit ||
                          length3(i, i + 1) < limit || length3(i + 1, i + 2) < limit)) {
            if (keep)
                *keep = 0;
            return 1;
        }
        // Compares the span at node i with those at i - 1 and i + 1. Ratios above 1 are inverted,
        // so growing and shrinking count alike: spans 3 and 2 give 1.5 and then 0.667. ratioLimit
        // is the smallest share still refused.
        double p = (l + g) / (g + t), q = (l + g) / (a + l);
        if (p > 1.0)
            p = 1.0 / p;
        if (q > 1.0)
            q = 1.0 / q;
        if (ratioLimit >= p || ratioLimit >= q)
            return 1;
    }
    if (meanNodeSpan(n, u, v) < meanLoopSize(newLoop))
        return 1;
    // Outside the inner loop case the limit applies to the mean edge length in space, so single
    // short edges are tolerated.
    if (spatial && !everyEdge && sum > kSmall && limit > sum / n) {
        if (keep)
            *keep = 0;
        return 1;
    }
    return 0;
}

bool hasLongEdges(int n, const double* u, const double* v, double aspectLimit)
{
    if (n <= 0)
        return false;
    // A convex loop must also be elongated: a box of 10 by 2 has ratio 5 and passes a limit of 4.
    // Loops that are not convex skip this test and go straight to the edge count.
    if (mutIsPolygonConvex(n, u, v)) {
        double box[4] = {0.0, 0.0, 0.0, 0.0}, diagonal = 0.0;
        mutPolygonBoundingBox2D(n, u, v, box, &diagonal);
        const double width = box[1] - box[0], height = box[3] - box[2];
        const double tiny = 2.220446049250313e-16;  // 2^-52
        if (width <= tiny || height <= tiny)
            return false;
        if (std::max(width, height) / std::min(width, height) <= aspectLimit)
            return false;
    }
    const double maximum = qorOptionCache::getMaxElementSize();
    const std::size_t un = static_cast<std::size_t>(n);
    int count = 0;
    for (std::size_t i = 0; i < un; ++i) {
        const std::size_t q = wrap(i + 1, un);
        if (distance2D(u[i], v[i], u[q], v[q]) >= maximum)
            ++count;
    }
    // One long edge is not enough; at least two must reach the maximum element size.
    return count > 1;
}

void nodeSpan(double* spans, int index, const double previous[2], const double point[2], const double next[2])
{
    spans[index] = distance2D(point[0], point[1], next[0], next[1]) +
                   distance2D(point[0], point[1], previous[0], previous[1]);
}

double meanLoopSize(const CPassContourloop* loop)
{
    if (!loop || loop->m_nNodes <= 0)
        return 0.0;
    // The sum stops at the end of a short size array while the division uses the full node count,
    // so missing sizes count as zero.
    const std::size_t n = std::min(static_cast<std::size_t>(loop->m_nNodes), loop->m_W.size());
    if (n == 0)
        return 0.0;
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i)
        sum += loop->m_W[i];
    return sum / static_cast<double>(loop->m_nNodes);
}

// For each node, gives the length of the edge arriving from the previous node and the cosine and
// sine between its two edges, both taken as pointing away from it. A straight passage has cosine
// -1 and a reversal 1. At a convex corner of a counterclockwise loop the sine is positive.
int loopCornerCosines(Mesh2DContext* /*context*/, int& n, const double* x, const double* y, double* lengths,
                      double* cosines, double* sines, int* flag)
{
    if (n <= 0)
        return 0;
    if (flag)
        *flag = 0;
    const std::size_t un = static_cast<std::size_t>(n);
    // Values within 1e-6 of -1, 0 or 1 become exactly that, so rounding does not blur straight and
    // right-angled corners.
    auto snap = [](double value) {
        if (std::fabs(std::fabs(value) - 1.0) <= 1e-6)
            return value < 0.0 ? -1.0 : 1.0;
        if (std::fabs(value) <= 1e-6)
            return 0.0;
        return value;
    };
    for (std::size_t j = 0; j < un; ++j) {
        const std::size_t p = wrap(static_cast<long long>(j) - 1, un), q = wrap(j + 1, un);
        lengths[j] = distance2D(x[p], y[p], x[j], y[j]);
        const double ex = x[q] - x[j], ey = y[q] - y[j], fx = x[p] - x[j], fy = y[p] - y[j];
        const double scale = std::hypot(ex, ey) * std::hypot(fx, fy);
        // A zero-length edge leaves no corner: taken as straight back.
        cosines[j] = scale > 0.0 ? snap((ex * fx + ey * fy) / scale) : 1.0;
        sines[j] = scale > 0.0 ? snap((ex * fy - ey * fx) / scale) : 0.0;
    }
    return 0;
}

int resetContourLoop(int capacity, CPassContourloop* loop)
{
    if (!loop)
        return 0;
    try {
        // Count and tag are set before the resize, which may throw; the loop then already counts
        // as empty. A thrown int or qor_TeGeneralErrorType becomes the return value.
        loop->m_nNodes = 0;
        loop->m_nTag = 1;
        loop->resize(std::max(capacity, 0));
    } catch (int code) {
        return code;
    } catch (qor_TeGeneralErrorType code) {
        return static_cast<int>(code);
    } catch (...) {
    }
    return 0;
}
