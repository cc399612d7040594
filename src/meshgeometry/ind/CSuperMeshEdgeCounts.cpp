// Interval counts and sizes of a super edge: the state of the members'
// counts, the sums, the natural count of the chain from sizes, size
// controls and curvature, its bounds, the distribution of a total over the
// members, resets, count-adjusted marks, element sizes and meshing the
// members.
//
// A member counts as meshed when its mesh is in place (the loaded flag of
// its frozen or generated mesh, over all its pieces).
#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <vector>

#include "CFeWorkSpace.h"
#include "CSuperMeshEdge.h"
#include "CUtilMeshEdge.h"
#include "CUtilMeshFace.h"
#include "CurveSizeControl.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "INode.h"
#include "ISuperMeshEdgeClan.h"
#include "PointDistribution.h"
#include "SM_alloc.h"
#include "mutCountDistribution.h"
#include "qorCurveFreeMesher.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorRunState.h"
#include "qor_error.h"

namespace {

constexpr double kEps = 1.1920928955078125e-7;  // 2^-23
constexpr double kPi = 3.14159265358979323846;
// Chosen as the largest int so that std::min with a real count leaves that count unchanged.
constexpr int kUnbounded = INT_MAX;
constexpr int kMeshFailed = 45;

template <class T>
using Scratch = std::vector<T, TYX::Memory::SMAlloc<T>>;

int meshingMode()
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    return tools != nullptr ? tools->getMeshingMode() : 4;
}

// A work step that is not in this build yet keeps failing with code 3;
// the operations that answer 0 or stay silent on a failure let it through.
bool isNotYetBuilt(const TYX::CaeQor::Error& error) { return error.queryCode() == QOR_GENERAL_NOT_IMPLEMENTED; }

// A ratio as a whole count: the integer part, plus 1 when the fraction is
// at least one half; kept inside the int range.
int roundHalfUp(double value)
{
    // Written as a negated comparison so that NaN gives 0 as well.
    if (!(value > 0.0))
        return 0;
    const double whole = std::trunc(value);
    // 2.5 gives 3 and 2.49 gives 2. A ratio of 0.3 gives 0, so callers that need an interval raise
    // the result to 1 themselves.
    const double rounded = whole + (value - whole >= 0.5 ? 1.0 : 0.0);
    return truncatedCount(rounded);
}


bool isMemberMeshed(IMeshEdge* edge) { return edge->isFrozenDataLoaded(); }

// Intervals a meshed or frozen member carries: its nodes less one, a closed
// member's nodes counted once.
int meshedIntervals(IMeshEdge* edge, bool closedCounted)
{
    const int n = edge->queryNumNodes();
    // An open member with 5 nodes has 4 intervals; the closed case below has to find out whether
    // the start node is listed twice.
    if (!closedCounted || n < 2 || !edge->isClosed())
        return n - 1;
    Scratch<INode*> nodes(static_cast<size_t>(n), nullptr);
    const int got = std::min(edge->getNodes(nodes.data()), n);
    // On a loop of 8 intervals the list has 9 entries if the start node is repeated at the end and
    // 8 if it is not; both cases answer 8.
    if (got >= 2 && nodes[0] == nodes[static_cast<size_t>(got - 1)])
        return got - 1;
    return got;
}

// The pieces of a member split into more than one, else empty.
Scratch<IMeshEdge*> piecesOf(IMeshEdge* edge)
{
    const int n = edge->queryNumSubEdges();
    if (n <= 1)
        return {};
    Scratch<IMeshEdge*> pieces(static_cast<size_t>(n), nullptr);
    // The reported number is clamped to the buffer size, so the result holds no more than n
    // entries and a negative answer gives an empty list.
    pieces.resize(static_cast<size_t>(std::clamp(edge->getSubEdges(pieces.data()), 0, n)));
    return pieces;
}

// The sum of the piece counts when every piece has a positive count, else 0.
int countedPiecesSum(const Scratch<IMeshEdge*>& pieces)
{
    if (pieces.empty())
        return 0;
    int sum = 0;
    for (IMeshEdge* piece : pieces) {
        const int c = piece ? piece->queryIntervals() : 0;
        // One uncounted piece voids the whole sum, since a partial total would pass for the count
        // of the full member.
        if (c <= 0)
            return 0;
        sum += c;
    }
    return sum;
}

// A positive count, or a split with every piece counted.
bool isCounted(IMeshEdge* edge) { return edge->queryIntervals() > 0 || countedPiecesSum(piecesOf(edge)) > 0; }

// Under smart size control a member whose elements come out much smaller
// than its size asks its faces to check their sizes again.
void requestFaceSizeCheck(IMeshEdge* edge)
{
    const int n = edge->queryNumFaces();
    if (n <= 0)
        return;
    Scratch<IMeshFace*> faces(static_cast<size_t>(n), nullptr);
    const int got = std::clamp(edge->getFaces(faces.data()), 0, n);
    for (int i = 0; i < got; ++i) {
        // A face already triggered is left alone, so several short members on one face do not
        // trigger it again.
        IMeshFace* face = faces[static_cast<size_t>(i)];
        if (face && !face->isSmartSizeTriggered())
            face->updateSmartSizeTrigger();
    }
}

// The free-map reset mark is off while the size control is read and back
// afterwards, whichever way the reading ends.
struct UniformSpacingPause {
    // While this is null the destructor does nothing. It is set only after a mark has really been
    // cleared, so an edge without a mark is not written to.
    IMeshEdge* edge = nullptr;
    int saved = 0;
    ~UniformSpacingPause()
    {
        if (edge)
            edge->setUniformSpacing(saved);
    }
};


}  // namespace

// ---- status of the members' counts

int CSuperMeshEdge::queryIntervalStatus(bool recompute)
{
    // Kept so that a query that throws halfway leaves the cached status as it was before the call.
    const int previous = m_iIntervalStatus;
    try {
        if (recompute)
            m_iIntervalStatus = -1;
        // Only a positive status is answered from the cache. After 0 the loop looks for new counts
        // alone, and after -1 it classifies each member in full, which is why recompute sets -1
        // first.
        if (m_iIntervalStatus > 0)
            return m_iIntervalStatus;
        int members = 0, frozen = 0, meshed = 0, counted = 0;
        for (IMeshEdge* edge : m_zEdges) {
            if (!edge)
                continue;
            ++members;
            if (m_iIntervalStatus == 0) {
                // Nothing was frozen or meshed: only counts can have come.
                counted += isCounted(edge) ? 1 : 0;
                continue;
            }
            // The tests run from strongest to weakest and each member falls into one class only: a
            // frozen member is not also counted as meshed, nor a meshed one as counted.
            if (edge->isFrozen())
                ++frozen;
            else if (isMemberMeshed(edge))
                ++meshed;
            else if (isCounted(edge))
                ++counted;
        }
        // 3, 1 and 5 need every member in the same class. With three members, one frozen and two
        // untouched give 4, one frozen and two meshed also give 4, and one counted with two
        // untouched gives 6.
        int status = 0;
        if (members > 0 && frozen + meshed + counted > 0) {
            if (frozen == members)
                status = 3;
            else if (meshed == members)
                status = 1;
            else if (counted == members)
                status = 5;
            else if (frozen + meshed > 0)
                status = 4;
            else
                status = 6;
        }
        m_iIntervalStatus = status;
        return status;
    } catch (const TYX::CaeQor::Error& error) {
        m_iIntervalStatus = previous;
        if (isNotYetBuilt(error))
            throw;
        return 0;
    } catch (...) {
        m_iIntervalStatus = previous;
        return 0;
    }
}

// Null members are skipped, so an empty chain answers true and countEdgeIntervals then sums to 0.
bool CSuperMeshEdge::areEdgeIntervalsFixed()
{
    for (IMeshEdge* edge : m_zEdges)
        if (edge && !edge->hasFixedIntervals() && !edge->isFrozen())
            return false;
    return true;
}

// ---- sums

int CSuperMeshEdge::computeIntervalSum()
{
    // Cleared first, so an early return or an exception leaves 0, which readers such as
    // getIntervalBounds take as no sum known.
    m_iIntervalSum = 0;
    try {
        int sum = 0;
        for (IMeshEdge* edge : m_zEdges) {
            int value = 0;
            if (edge->isFrozen())
                value = edge->queryNumNodes() - 1;
            else if (isMemberMeshed(edge))
                value = meshedIntervals(edge, true);
            else
                value = edge->queryIntervals();
            // A single uncounted member without a slave makes the whole answer 0, not a partial
            // sum. Counts of 3, none and 4 give 3 + 1 + 4 = 8 if the middle member has a slave
            // edge, otherwise 0.
            if (value < 1) {
                // A master's count comes from its slave later on.
                if (!edge->hasSlaveEdge())
                    return 0;
                value = 1;
            }
            sum += value;
        }
        m_iIntervalSum = sum;
        return sum;
    } catch (const TYX::CaeQor::Error& error) {
        if (isNotYetBuilt(error))
            throw;
        return 0;
    } catch (...) {
        return 0;
    }
}

// Adds up what the members already hold, with 1 for an uncounted one unless noDefault is set. A
// frozen member with 5 key nodes, one counted 3 and one uncounted give 4 + 3 + 1 = 8, or 7 with
// noDefault.
int CSuperMeshEdge::countEdgeIntervals(bool noDefault)
{
    int sum = 0;
    // When each member is fixed or frozen, the stored counts are summed as they are: key nodes are
    // not looked at and an uncounted member adds nothing.
    if (areEdgeIntervalsFixed()) {
        for (IMeshEdge* edge : m_zEdges) {
            const int c = edge ? edge->queryIntervals() : 0;
            if (c > 0)
                sum += c;
        }
        return sum;
    }
    for (IMeshEdge* edge : m_zEdges) {
        if (!edge)
            continue;
        if (edge->isFrozen()) {
            // A frozen member goes in with its key nodes, not with all its nodes; with fewer than
            // two of them it is treated like an unfrozen one below.
            const int keys = edge->queryNumFrozenKeyNodes();
            if (keys > 1) {
                sum += keys - 1;
                continue;
            }
        }
        const int c = edge->queryIntervals();
        if (c > 0)
            sum += c;
        else if (!noDefault)
            sum += 1;
    }
    return sum;
}

void CSuperMeshEdge::applyProjectedSoftPointCounts()
{
    if (!m_bHasProjectedVertices)
        return;
    int sum = 0;
    for (IMeshEdge* edge : m_zEdges) {
        // Soft points divide the member, so 2 of them need 3 intervals. The sum uses value after
        // raiseIntervals has had its address, so a change made there is carried along.
        int value = edge->queryNumSoftPoints() + 1;
        edge->raiseIntervals(&value);
        sum += value;
    }
    m_iIntervalSum = sum;
}

// ---- natural count of the chain

int CSuperMeshEdge::computeEdgeIntervalsFromSizeControl(IMeshEdge* edge)
{
    // Each 0 from this method means that the size control has no say; computeIntervals takes the
    // larger of this and its own count, so a 0 changes nothing there.
    if (!edge || edge->isFrozen() || isMemberMeshed(edge))
        return 0;
    CurveSizeControl* control = edge->querySizeControl();
    if (!control)
        return 0;
    UniformSpacingPause pause;
    if (qorRunState::getFreeMapEdgeResetSwitch() != 0) {
        const int mark = edge->queryUniformSpacing();
        if (mark != 0) {
            edge->setUniformSpacing(0);
            pause.edge = edge;
            pause.saved = mark;
        }
    }
    // The result is computed before pause is destroyed, so the mark comes back only after the
    // control has been read, also when the reading throws.
    return CUtilMeshEdge::countGradedIntervalsOfControl(control, edge->queryLength());
}

// Finds a count for each member from the first source that has one: its mesh, its own count, its
// counted pieces, and last its size. With storeOnEdges the counts found from sizes are also put on
// the members; without it the result is only an estimate. 0 means that no count could be found.
int CSuperMeshEdge::computeIntervals(bool skipSizeControl, bool storeOnEdges)
{
    try {
        const int members = static_cast<int>(m_zEdges.size());
        int sum = 0;
        int resolved = 0;
        bool fromSweep = false;
        // A positive layer count replaces the sum over the members, and the locked count further
        // down is then not applied either.
        if (areAllEdgesMarked() && !areFacesOfKind2()) {
            // The run's sweep layer count decides the sides along a sweep.
            const int layers = qorRunState::getSweepSourceFaceId();
            if (layers > 0) {
                sum = layers;
                fromSweep = true;
            }
        }
        if (!fromSweep) {
            for (IMeshEdge* edge : m_zEdges) {
                if (edge->isFrozen()) {
                    sum += edge->queryNumNodes() - 1;
                    // Members whose count is already settled are tallied, because the upper bound
                    // at the end must not cut a chain made up of such members alone.
                    ++resolved;
                    continue;
                }
                if (isMemberMeshed(edge)) {
                    sum += meshedIntervals(edge, true);
                    ++resolved;
                    continue;
                }
                const int current = edge->queryIntervals();
                if (current > 0) {
                    sum += current;
                    ++resolved;
                    continue;
                }
                const Scratch<IMeshEdge*> pieces = piecesOf(edge);
                const int piecesSum = countedPiecesSum(pieces);
                if (piecesSum > 0) {
                    sum += piecesSum;
                    ++resolved;
                    continue;
                }
                // From sizes: the member's own, else the faces'.
                // A size counts against the member's length (2^-23 of it),
                // so that a model in any unit is counted alike.
                const double least = kEps * std::max(edge->queryLength(), 0.0);
                double size = edge->queryElementSize();
                // The negated comparisons also turn away a NaN size or length, which would slip
                // through a plain less-than test.
                if (!(size > least) || !(size > 0.0)) {
                    size = 0.0;
                    getFaceElementSize(&size);
                    // Happens with storeOnEdges false as well, so even an estimate can offer a
                    // size to the member.
                    if (size > least && size > 0.0)
                        edge->offerElementSize(size);
                }
                // Caught by the last handler of this method: one member without a usable size
                // makes the answer for the whole chain 0.
                if (!(size > least) || !(size > 0.0))
                    throw 1;
                // A length of 10 with size 4 gives 2.5 and so 3. The size control may only raise
                // this number.
                int count = roundHalfUp(edge->queryLength() / size);
                if (!skipSizeControl)
                    count = std::max(count, computeEdgeIntervalsFromSizeControl(edge));
                if (!pieces.empty()) {
                    int pieceCounts = 0;
                    for (IMeshEdge* piece : pieces) {
                        const int c = piece ? piece->queryIntervals() : 0;
                        // Each uncounted piece still needs one interval, so pieces counted 2, none
                        // and none ask for at least 4.
                        pieceCounts += c > 0 ? c : 1;
                    }
                    count = std::max(count, pieceCounts);
                }
                count = std::max(count, 1);
                // Hard and soft points divide the member: 2 hard and 1 soft point need 4
                // intervals.
                count = std::max(count, edge->queryNumHostHardPoints() + edge->queryNumSoftPoints() + 1);
                if (storeOnEdges)
                    edge->raiseIntervals(&count);
                sum += count;
            }
            int locked = 0;
            // The locked count is a lower limit here; a larger sum from the members stands.
            if (getLockedIntervals(&locked) && locked > 0)
                sum = std::max(sum, locked);
        }
        // The bound applies only to an estimate with at least one member not yet settled. Counts
        // that were stored, or that come from meshes, have to be reported as they are.
        if (!storeOnEdges && resolved < members)
            sum = std::min(sum, queryMaxIntervals());
        // No member can have less than one interval, so this also corrects an upper bound smaller
        // than the number of members.
        return std::max(sum, members);
    } catch (const TYX::CaeQor::Error& error) {
        if (isNotYetBuilt(error))
            throw;
        return 0;
    } catch (...) {
        return 0;
    }
}

// Picks a count for the side from its face. Along the first direction it comes from an explicit
// element size or, on a curved side, from elements per quarter circle; elsewhere computeIntervals
// supplies it. The upper bound and the target size cap come last and can only lower the result.
// Both outputs may be null.
int CSuperMeshEdge::computeTargetIntervals(int* maxOut, int* fromFaceSizeOut)
{
    if (maxOut)
        *maxOut = 0;
    if (fromFaceSizeOut)
        *fromFaceSizeOut = 0;
    const bool allowAbstraction = m_pFace == nullptr || CUtilMeshFace::allowsFeatureAbstraction(m_pFace) != 0;
    const int maxCount = queryMaxIntervals();
    if (maxOut)
        *maxOut = maxCount;
    // Without a face there is nothing to choose from, and the bound itself is the answer, which
    // may be kUnbounded.
    if (m_pFace == nullptr)
        return maxCount;

    // Elements per quarter circle: the face's explicit count, else its host
    // count (one for the whole face is spread over four quarters).
    int perQuarter = m_pFace->queryLoopElementCount() / 4;
    const double explicitSize = m_pFace->queryLoopElementSize();
    if (perQuarter == 0 && !(explicitSize > kEps)) {
        int kind = -1;
        perQuarter = m_pFace->queryFilletElementCount(&kind);
        if (kind == 1)
            perQuarter /= 4;
    }

    const double length = queryLength();
    double range[2] = {0.0, 0.0};
    double radius = queryCurvatureRadius(range);
    // The radius limits (1e-5 and 200 on a side of about 1) are taken
    // against the side's length, so that a fillet counts alike in any unit.
    const double scale = length > 0.0 && std::isfinite(length) ? length : 1.0;
    // When the larger value is more than 11 times the smaller, as with 1 and 12, the larger one is
    // taken as the radius.
    if (range[0] > 1e-5 * scale && (range[1] - range[0]) / range[0] > 10.0)
        radius = range[1];
    // On a side of length 10, a radius below 0.0001 or above 2000 is treated as straight, so the
    // quarter circle formula never divides by a radius of zero.
    const bool straight = radius < 1e-5 * scale || radius > 200.0 * scale;

    int count = 0;
    bool fromFaceSize = false;
    if (isInFirstDirection()) {
        if (perQuarter <= 0) {
            if (explicitSize > 0.0) {
                count = std::max(roundHalfUp(length / explicitSize), 1);
                fromFaceSize = true;
            } else {
                double faceSize = 0.0;
                m_pFace->queryElementSize(&faceSize);
                if (faceSize > 0.0)
                    perQuarter = std::max(roundHalfUp(length / faceSize), 1);
            }
        }
        if (!fromFaceSize) {
            if (straight) {
                count = computeIntervals(true, false);
            } else {
                // The arc angle is length / radius and a quarter is pi / 2. A half circle with 4
                // elements per quarter gives 2 * 4 * pi * r / (pi * r) = 8.
                count = roundHalfUp(2.0 * perQuarter * length / (kPi * radius));
                // With feature abstraction allowed the natural count is a lower limit. Without it
                // the curvature count stands alone unless it came out as 0.
                if (allowAbstraction || count < 1)
                    count = std::max(count, computeIntervals(true, false));
            }
        }
    } else {
        // A straight side leaves out the size control, a curved one lets it raise the count.
        count = computeIntervals(straight, false);
    }
    if (fromFaceSize && fromFaceSizeOut)
        *fromFaceSizeOut = 1;
    count = std::min(count, maxCount);
    capIntervalsByTargetSize(&count);
    return count;
}

// Only ever lowers the count. 0 is the answer both when the cap was applied and when it does not
// concern this side; 1 means that a query failed, and the count is then untouched.
int CSuperMeshEdge::capIntervalsByTargetSize(int* count)
{
    try {
        if (m_pFace == nullptr || !m_pFace->isFillet() || meshingMode() != 3 || !isInFirstDirection() ||
            qorOptionCache::isTargetMELQuadMeshingOn() == 0)
            return 0;
        const double size = m_pFace->queryTargetSize();
        if (!(size > 0.0))
            return 0;
        // The polyline is measured for the current count and cut to a whole number first: 10.7
        // becomes 10, size 3 then gives 3, and a count of 5 drops to 3.
        const double polyline = std::trunc(queryPolylineLength(*count));
        const int capped = truncatedCount(polyline / size);
        if (capped >= 1 && capped < *count)
            *count = capped;
        return 0;
    } catch (const TYX::CaeQor::Error& error) {
        if (isNotYetBuilt(error))
            throw;
        return 1;
    } catch (...) {
        return 1;
    }
}

// The count at which elements would shrink to the smallest size allowed on this side. A length of
// 10 with a smallest size of 3 gives 3. With no usable length or size there is no limit, and
// kUnbounded is returned.
int CSuperMeshEdge::queryMaxIntervals()
{
    const double length = queryLength();
    if (!(length > kEps))
        return kUnbounded;
    double smallest = 0.0;
    if (usesFaceSize()) {
        smallest = m_pFace->queryTargetSize();
        const double target = qorOptionCache::getTargetMELForQuadMeshing();
        if (target > 0.0)
            smallest = std::min(target, smallest);
        // The smallest size against the chain's length (2^-23 of it).
        if (!(smallest > kEps * length)) {
            double faceSize = 0.0;
            m_pFace->queryElementSize(&faceSize);
            // With no usable target size, an eighth of the face's element size serves as the
            // smallest: size 8 on a length of 20 allows 20 intervals.
            smallest = faceSize * 0.125;
        }
    } else {
        const FaceList faces = collectFaces();
        if (faces.empty())
            return kUnbounded;
        for (IMeshFace* face : faces) {
            const double value = face->queryTargetSize();
            // The smallest positive size among the faces wins, since it permits the most
            // intervals; faces without one are passed over.
            if (value > 0.0 && (smallest <= 0.0 || value < smallest))
                smallest = value;
        }
    }
    if (!(smallest > 0.0))
        return kUnbounded;
    return std::max(truncatedCount(length / smallest), 1);
}

// Starts from 1 and 10000 and narrows these by what the members hold and by what the sides sharing
// them can still give up. Either pointer may be null.
void CSuperMeshEdge::getIntervalBounds(int* lower, int* upper)
{
    if (lower)
        *lower = 1;
    if (upper)
        *upper = 10000;
    const double maxSize = qorOptionCache::getMaxElementSize();
    int n = 0;
    int bySize = 0;
    bool allFrozen = !m_zEdges.empty();
    for (IMeshEdge* edge : m_zEdges) {
        if (edge->isFrozen()) {
            n += edge->queryNumNodes() - 1;
        } else {
            allFrozen = false;
            const int c = edge->queryIntervals();
            n += c > 0 ? c : 1;
        }
        if (maxSize > kEps) {
            const double ratio = edge->queryLength() / maxSize;
            int d = truncatedCount(ratio);
            if (d == 0)
                d = 1;
            // Rounds up, so that no element exceeds the largest size: a ratio of 2.3 gives 2 and
            // then 3, while 0.4 gives 1.
            if (ratio / d > 1.0 && d < kUnbounded)
                ++d;
            bySize = std::max(bySize, d);
        }
    }
    // Frozen members cannot change, so both bounds become their common total.
    if (allFrozen) {
        if (n > 0) {
            if (lower)
                *lower = n;
            if (upper)
                *upper = n;
        }
        return;
    }
    const SuperEdgeList sharing = collectSharingSuperEdges();
    // With no sharing side the upper bound keeps its default and only the lower one follows the
    // members.
    if (sharing.empty()) {
        if (n > 0 && lower)
            *lower = n;
        return;
    }
    int spare = 0;
    for (ISuperMeshEdge* other : sharing) {
        const int sum = other->queryIntervalSum();
        if (sum > 0) {
            const int held = std::max(other->queryNumNodes() - 1, other->countEdgeIntervals(false));
            // The intervals a sharing side has beyond what its members hold, less one: a sum of 10
            // with 6 held leaves 3. A side without such a surplus, or without a known sum, adds 1.
            spare += sum > held ? sum - held - 1 : 1;
        } else {
            spare += 1;
        }
    }
    // The upper bound moves only if the total exceeds one per sharing side. Two sides with 3 and 1
    // give 4, so u is the larger of n and 4.
    const int u = spare > static_cast<int>(sharing.size()) ? std::max(n, spare) : 0;
    // The largest size may lift the lower bound only as far as u, so the lower bound cannot pass
    // the upper one. While u is 0 it has no effect.
    if (bySize > n && bySize <= u)
        n = bySize;
    if (n > 0 && lower)
        *lower = n;
    if (u > 0 && upper)
        *upper = u;
}

// ---- distributing a total over the members

void CSuperMeshEdge::distributeIntervals(int total)
{
    try {
        const int mode = meshingMode();
        const int n = static_cast<int>(m_zEdges.size());
        // Each member needs at least one interval, so a smaller total is dropped without a change
        // to any member.
        if (n == 0 || total < n)
            return;
        const bool modeSixOrSeven = mode == 6 || mode == 7;

        bool kind4 = false, mappable = false, useFaceSpacing = false;
        double faceSize = 0.0;
        if (m_pFace) {
            kind4 = CUtilMeshFace::hasKind4EdgeRecord(m_pFace);
            mappable = m_pFace->isFillet();
            if (m_pFace->isVirtual() && !modeSixOrSeven) {
                // A block of a face decomposed for meshing keeps the face's
                // spacing unless the decomposition said otherwise.
                IMeshFace* base = m_pFace->queryBaseFace();
                if (base && base->queryDecompositionFlagB() == 0)
                    useFaceSpacing = base->queryDecompositionFlagA() == 0;
            }
            m_pFace->queryElementSize(&faceSize);
        }
        bool allowCountCheck = true;
        if (m_pOpposite) {
            const int opposite = m_pOpposite->queryIntervalStatus(true);
            // An opposite side that is already frozen or meshed, even in part, switches off the
            // needsMoreElements test further down.
            if (opposite >= 1 && opposite <= 4)
                allowCountCheck = false;
        }

        const double chainLength = queryLength();
        if (!(chainLength > 0.0))
            return;
        Scratch<int> counts(static_cast<size_t>(n), 0);
        Scratch<int> minimums(static_cast<size_t>(n), 0);
        Scratch<double> fractions(static_cast<size_t>(n) + 1, 0.0);
        std::vector<bool, TYX::Memory::SMAlloc<bool>> fixed(static_cast<size_t>(n), false);
        bool anyFixed = false;
        for (int i = 0; i < n; ++i) {
            IMeshEdge* edge = m_zEdges[static_cast<size_t>(i)];
            // A positive value marks the member as fixed: the distribution works around it, and
            // the loop that stores the counts passes it by.
            const int f = edge->isFrozen() || isMemberMeshed(edge) ? edge->queryNumNodes() - 1 : edge->queryIntervals();
            counts[static_cast<size_t>(i)] = std::max(f, 0);
            fixed[static_cast<size_t>(i)] = f > 0;
            anyFixed = anyFixed || f > 0;
            minimums[static_cast<size_t>(i)] = edge->queryNumSoftPoints() + edge->queryNumHostHardPoints();
            // Running share of the chain length, one entry more than there are members: lengths 2,
            // 3 and 5 give 0, 0.2, 0.5 and 1.
            fractions[static_cast<size_t>(i) + 1] =
                fractions[static_cast<size_t>(i)] + edge->queryLength() / chainLength;
        }

        // Nothing has been written to the members up to here, so a failed distribution leaves them
        // as they were.
        if (distributeByLength(total, n, fractions.data(), counts.data(), minimums.data()) != 0)
            return;

        // Element lengths of the members may differ only so much.
        if (anyFixed && n >= 2 && qorRunState::getSurfaceMeshingContext() != 5 && !kind4) {
            double shortest = 0.0, longest = 0.0;
            bool first = true;
            for (int i = 0; i < n; ++i) {
                const int c = counts[static_cast<size_t>(i)];
                if (c <= 0)
                    continue;
                const double element = m_zEdges[static_cast<size_t>(i)]->queryLength() / c;
                shortest = first ? element : std::min(shortest, element);
                longest = first ? element : std::max(longest, element);
                first = false;
            }
            // Elements of 0.5 and 3.0 differ by a factor of 6, which passes under the wider limit
            // and fails under 5.1. A failure rejects the whole distribution before any member has
            // been given a count.
            const double limit = areAllFacesMappable() && (mode == 0 || mode == 1 || mode == 4) ? 6.0 : 5.1;
            if (!first && shortest > 0.0 && longest / shortest > limit)
                return;
            // A shortest element of zero cannot be divided by; next to a longer one it counts as
            // beyond the limit.
            if (!first && !(shortest > 0.0) && longest > 0.0)
                return;
        }

        // Filled in on first need, so the face is asked at most once per call however many members
        // there are.
        std::optional<bool> abstraction, abstractionWithCounts;
        const bool smartSizes = qorOptionCache::getSizeControlOption() == 3;
        double previousSize = 0.0;
        for (int i = 0; i < n; ++i) {
            if (fixed[static_cast<size_t>(i)])
                continue;
            IMeshEdge* edge = m_zEdges[static_cast<size_t>(i)];
            int count = counts[static_cast<size_t>(i)];
            if (m_pFace && !mappable && !kind4 && !modeSixOrSeven) {
                if (!abstraction)
                    abstraction = CUtilMeshFace::allowsFeatureAbstraction(m_pFace) != 0;
                // A member skipped by one of these tests gets no count here, while the others
                // still receive theirs.
                if (*abstraction && CUtilMeshEdge::reduceCountForMinSize(edge, count, nullptr, nullptr))
                    continue;
            }
            if (m_pFace && allowCountCheck && !kind4 && !modeSixOrSeven) {
                if (!abstractionWithCounts)
                    abstractionWithCounts = CUtilMeshFace::allowsFeatureAbstractionWithCounts(m_pFace) != 0;
                if (*abstractionWithCounts && CUtilMeshEdge::needsMoreElements(edge, count))
                    continue;
            }
            if (useFaceSpacing && edge->isVirtual() && faceSize > kEps && count > 0 &&
                edge->queryLength() / count / faceSize > CUtilMeshEdge::elementLengthRatioLimit())
                continue;
            edge->raiseIntervals(&count);
            if (smartSizes) {
                double size = edge->queryElementSize();
                if (!(size > 0.0)) {
                    double fallback = 0.0;
                    edge->queryFallbackSize(&fallback);
                    // Without a size of its own or a fallback, a member takes the size of the one
                    // handled before it.
                    size = fallback > 0.0 ? fallback : previousSize;
                }
                const double ratio = qorOptionCache::getMinElementSizeRatio();
                // With a ratio of 0.5 and a size of 4 the limit is 0.5 * 4 * 0.5 = 1, so only
                // elements shorter than 1 make the faces check again.
                if (ratio > 0.0 && count > 0 && edge->queryLength() / count < ratio * size * 0.5)
                    requestFaceSizeCheck(edge);
                previousSize = size;
            }
        }
    } catch (const TYX::CaeQor::Error& error) {
        if (isNotYetBuilt(error))
            throw;
    } catch (...) {
    }
}

// On entry counts holds the fixed counts and 0 for free members; on return it holds the full
// distribution. A second pass runs only if some member got too few intervals for its points. A
// status other than 0 is a failure passed on from mutDistributeCounts.
int CSuperMeshEdge::distributeByLength(int total, int n, const double* fractions, int* counts, const int* minimums)
{
    // Entries given on entry are fixed counts (frozen, meshed or counted
    // members); they keep their values through the second pass as well.
    Scratch<int> given(counts, counts + n);
    int t = total, m = n;
    const int status = mutDistributeCounts(&t, &m, fractions, counts);
    if (status != 0)
        return status;
    bool tooFew = false;
    for (int j = 0; j < n && !tooFew; ++j)
        tooFew = minimums[j] > 0 && counts[j] - 1 < minimums[j];
    if (!tooFew)
        return 0;
    // Fewer intervals than pieces: such members get one more interval than
    // their points, the fixed ones keep theirs and the rest share what is
    // left (a fixed count set free here would no longer add up to the total
    // once the member keeps it).
    for (int j = 0; j < n; ++j) {
        // Take a total of 10 with A fixed at 4, B with 3 points but only 2 intervals, and C free.
        // The second pass starts from 4, 4 and 0, which leaves 2 for C.
        const int g = given[static_cast<size_t>(j)];
        if (g > 0)
            counts[j] = g;
        else if (minimums[j] > 0 && counts[j] - 1 < minimums[j])
            counts[j] = minimums[j] + 1;
        else
            counts[j] = 0;
    }
    // Set again because the first call received the addresses of t and m.
    t = total;
    m = n;
    return mutDistributeCounts(&t, &m, fractions, counts);
}

// ---- resets and count-adjusted marks

void CSuperMeshEdge::resetEdgeIntervals()
{
    for (IMeshEdge* edge : m_zEdges)
        if (edge && edge->queryIntervals() > 0)
            edge->resetIntervals(true);
    // Puts the mark back to undecided, so the next isCountAdjusted looks at the members again.
    m_iCountAdjusted = -1;
}

// Takes back the counts of the members. With force this covers each counted member; otherwise a
// member shared with other sides is reset only if one of those is in the same clan or in a clan
// without a positive count. Without a workspace nothing happens.
void CSuperMeshEdge::releaseEdgeIntervals(bool force)
{
    if (!CFeWorkSpace::hasInstance())
        return;
    CFeWorkSpace* workspace = CFeWorkSpace::getInstance();
    if (force) {
        m_iCountAdjusted = -1;
        for (IMeshEdge* edge : m_zEdges)
            if (edge && edge->queryIntervals() > 0)
                edge->resetIntervals(false);
        return;
    }
    Scratch<ISuperMeshEdge*> others;
    for (IMeshEdge* edge : m_zEdges) {
        if (!edge || edge->queryIntervals() <= 0)
            continue;
        const int sides = edge->queryNumSuperEdges();
        // A member that belongs to a single side concerns no other clan, so its count can go at
        // once.
        if (sides == 1) {
            edge->resetIntervals(true);
            continue;
        }
        if (sides <= 0)
            continue;
        others.assign(static_cast<size_t>(sides), nullptr);
        const int got = std::clamp(edge->getSuperEdges(others.data()), 0, sides);
        // A clan that is gone leaves the count read for the side before.
        int clanCount = 0;
        for (int k = 0; k < got; ++k) {
            ISuperMeshEdge* other = others[static_cast<size_t>(k)];
            if (!other || other == this)
                continue;
            const int otherClan = other->queryClanId();
            // A side without a clan of its own treats each sharing side like one of the same clan.
            if (m_iClanId <= 0 || otherClan == m_iClanId) {
                edge->resetIntervals(false);
                continue;
            }
            if (ISuperMeshEdgeClan* clan = workspace->findSuperMeshEdgeClan(otherClan))
                clanCount = clan->queryNumIntervals();
            if (clanCount < 1)
                edge->resetIntervals(false);
        }
    }
}

int CSuperMeshEdge::isCountAdjusted()
{
    // Only a positive answer is final; 0 and -1 are worked out again on each call, so marks set on
    // the members later are noticed.
    if (m_iCountAdjusted > 0 || m_zEdges.empty())
        return m_iCountAdjusted;
    for (IMeshEdge* edge : m_zEdges) {
        if (!edge || edge->isFrozen())
            continue;
        // One unfrozen member without a mark decides for 0. If all members are frozen the loop
        // settles nothing and the previous value is returned.
        if (edge->queryAuxCount() < 1) {
            m_iCountAdjusted = 0;
            return 0;
        }
        m_iCountAdjusted = 1;
    }
    return m_iCountAdjusted;
}

void CSuperMeshEdge::markCountAdjusted(int mark)
{
    if (mark < 1)
        return;
    for (IMeshEdge* edge : m_zEdges)
        if (edge && !edge->isFrozen() && edge->queryAuxCount() < 1)
            edge->setAuxCount(mark);
    m_iCountAdjusted = 1;
}

// ---- element sizes

int CSuperMeshEdge::setElementSize(double size)
{
    m_dElementSize = size;
    for (IMeshEdge* edge : m_zEdges)
        if (edge)
            edge->offerElementSize(size);
    return 0;
}

// Sets the size on each member outright, where setElementSize only offers it.
void CSuperMeshEdge::forceElementSize(double size)
{
    m_dElementSize = size;
    for (IMeshEdge* edge : m_zEdges)
        if (edge)
            edge->setElementSize(size);
}

// The face's size if the side uses it, else the plain mean over the members, not weighted by
// length. The member values are added onto *size, so the caller has to pass it in as 0.
int CSuperMeshEdge::getMeanElementSize(double* size)
{
    if (m_zEdges.empty() || size == nullptr)
        return 0;
    if (usesFaceSize()) {
        m_pFace->queryElementSize(size);
        return 0;
    }
    for (IMeshEdge* edge : m_zEdges) {
        // A size of exactly 0 means that the member has none, and the mean size of its faces takes
        // its place.
        double value = edge->queryElementSize();
        if (value == 0.0)
            edge->queryMeanFaceSize(&value);
        *size += value;
    }
    *size /= static_cast<double>(m_zEdges.size());
    return 0;
}

// ---- meshing the members

int CSuperMeshEdge::meshEdges(bool mesh)
{
    // The stored sum is dropped in either case, so a call with mesh false does nothing but clear
    // it.
    m_iIntervalSum = 0;
    if (!mesh)
        return 0;
    try {
        qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
        qorCurveFreeMesher* mesher = tools != nullptr ? tools->get1DMesher(0) : nullptr;
        if (mesher == nullptr)
            return QOR_GENERAL_NOT_IMPLEMENTED;
        // The first failure ends the loop. Members meshed before it stay meshed, but m_bMeshed is
        // set only once all have succeeded.
        for (IMeshEdge* edge : m_zEdges)
            if (mesher->meshEdge(edge) != 0)
                return kMeshFailed;
        m_bMeshed = true;
        return 0;
    } catch (const TYX::CaeQor::Error& error) {
        // A curve mesher that cannot do the work yet is a missing mesher.
        return isNotYetBuilt(error) ? QOR_GENERAL_NOT_IMPLEMENTED : kMeshFailed;
    } catch (...) {
        return kMeshFailed;
    }
}

int CSuperMeshEdge::deleteEdgeMeshes(bool flag)
{
    for (IMeshEdge* edge : m_zEdges)
        if (edge)
            edge->deleteNodes(flag);
    return 0;
}
