// The small quality passes of the surface-mesh post-processing chain.  Each
// pass reads its options, gathers the elements of the faces, runs one kernel
// and moves the nodes the kernel placed.  A pass answers its own failures;
// only the abort and the not-built error travel on.
#include "qor3dMeshPostProcessQuality.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "CFeWorkSpace.h"
#include "CUtilElementEdge.h"
#include "CUtilMeshFace.h"
#include "IElement.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "INode.h"
#include "qorAngleOptimizer.h"
#include "qorElementIdSets.h"
#include "qorIdTables.h"
#include "qorLengthFixers.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorProgressMonitor.h"
#include "qorRunState.h"
#include "qorServices.h"
#include "qorWarpSmoothing.h"
#include "qor_error.h"

namespace qor3dMeshPostProcess {

namespace {

constexpr double kPassTolerance23 = 1.1920928955078125e-7;  // 2^-23

// Progress-monitor timer slots of the passes.
constexpr int kTimerLengthFixes = 39;
constexpr int kTimerWarpCorrection = 41;
constexpr int kTimerQuadSplitting = 42;
constexpr int kTimerAngleOptimisation = 43;

// Runs a progress-monitor timer for the lifetime of the object.
class PassTimer {
public:
    // The monitor is looked up once and kept, so the destructor stops the slot on the same monitor
    // that started it. With no monitor the object does nothing.
    explicit PassTimer(int slot) : m_iSlot(slot), m_pzMonitor(qorMeshToolFactory::getInstance()->getProgressMonitor())
    {
        if (m_pzMonitor != nullptr)
            m_pzMonitor->startTimer(m_iSlot);
    }
    ~PassTimer()
    {
        if (m_pzMonitor != nullptr)
            m_pzMonitor->stopTimer(m_iSlot);
    }
    // A copy would stop the same slot a second time when it is destroyed.
    PassTimer(const PassTimer&) = delete;
    PassTimer& operator=(const PassTimer&) = delete;

private:
    int m_iSlot;
    qorProgressMonitor* m_pzMonitor;
};

// The passes that ask this answer 1, a failure, in any other mode, whereas a switched-off option
// makes them answer 0.
bool isPostProcessMeshingMode()
{
    const int mode = qorMeshToolFactory::getInstance()->getMeshingMode();
    return mode == 3 || mode == 9 || mode == 10;
}

bool isFaceToVisit(IMeshFace* face)
{
    return face != nullptr && !face->isFrozen();
}

// Overwrites out, so a caller can reuse one vector over many faces. The vector is sized from the
// announced count, then cut to the number getElements reports. A negative count is taken as zero,
// and a slot left unfilled stays null, which is why callers test each element.
void elementsOfFace(IMeshFace* face, std::vector<IElement*>& out)
{
    out.assign(static_cast<std::size_t>(std::max(0, face->queryNumElements())), nullptr);
    if (!out.empty())
        out.resize(static_cast<std::size_t>(std::max(0, face->getElements(out.data()))));
}

// The distinct elements of the faces that are not frozen.
ElementIdSet collectFaceElements(int count, IMeshFace** faces)
{
    // An element listed by more than one face enters the set once, so a kernel does not get it
    // twice.
    ElementIdSet elements;
    std::vector<IElement*> list;
    for (int i = 0; i < count; ++i) {
        if (!isFaceToVisit(faces[i]))
            continue;
        elementsOfFace(faces[i], list);
        for (IElement* element : list)
            if (element != nullptr)
                elements.insert(element);
    }
    return elements;
}

bool databaseHasElements()
{
    return CFeWorkSpace::getInstance()->queryElementCount() > 0;
}

// Moves each node of the table to its new position.
void applyNewPositions(const qorVectorTable& positions)
{
    CFeWorkSpace* workspace = CFeWorkSpace::getInstance();
    for (const auto& [id, position] : positions) {
        // setCoordinates is given a bare pointer, so an entry with fewer than three components is
        // skipped to avoid reading past its end.
        if (position.size() < 3)
            continue;
        // An id the workspace does not know is passed over, and the remaining nodes still move.
        if (INode* node = workspace->findNode(id))
            node->setCoordinates(position.data());
    }
}

// The angle optimiser over every element of the database with the given
// limits (the shared tail of both angle passes).
int runAngleOptimizer(const AngleQualityLimits& limits)
{
    CFeWorkSpace* workspace = CFeWorkSpace::getInstance();
    const int count = workspace->queryElementCount();
    // The empty database is answered before the mode is tested, so it counts as nothing to do even
    // in a mode that would otherwise give 1.
    if (count <= 0)
        return 0;
    if (!isPostProcessMeshingMode())
        return 1;
    std::vector<IElement*> elements(static_cast<std::size_t>(count), nullptr);
    // The list is cut to the number of elements actually delivered, so the optimiser sees no
    // unused slots at the end.
    elements.resize(static_cast<std::size_t>(std::max(0, workspace->queryAllElements(elements.data()))));
    PassTimer timer(kTimerAngleOptimisation);
    const int result = angleOptimizer(elements, limits);
    return result == 1 ? 1 : result;
}

bool angleOptimisationEnabled()
{
    return qorOptionCache::isQualityChecksOn() && qorOptionCache::isQualityCorrectionOn() &&
           qorOptionCache::getElementOrder() == 1;
}

// Sets the host patch switches around the minimum-length node slider and
// puts them back however the slider ends.
class MinLengthSliderSwitches {
public:
    // Whether the object acts is settled here. Outside host patch mode it stays inactive, and
    // neither the constructor nor restore() touches a switch.
    MinLengthSliderSwitches() : m_bActive(qorRunState::isHostPatchMode())
    {
        if (!m_bActive)
            return;
        qorRunState::setPatchPostProcessMoveLock(1);
        // The free-edge setting has to be read before the next statement overwrites it, since
        // restore() puts this value back.
        m_iSavedFreeEdge = qorRunState::getAllowMoveFreeEdgeNodes();
        qorRunState::setAllowMoveFreeEdgeNodes(0);
    }
    ~MinLengthSliderSwitches() { restore(); }
    void restore()
    {
        if (!m_bActive)
            return;
        // Cleared first so that a second call does nothing. The destructor can therefore follow an
        // explicit restore() without writing the switches again.
        m_bActive = false;
        qorRunState::setPatchPostProcessMoveLock(0);
        qorRunState::setAllowMoveFreeEdgeNodes(m_iSavedFreeEdge);
    }
    MinLengthSliderSwitches(const MinLengthSliderSwitches&) = delete;
    MinLengthSliderSwitches& operator=(const MinLengthSliderSwitches&) = delete;

private:
    bool m_bActive;
    int m_iSavedFreeEdge = 0;
};

// Reads the host's warp, Jacobian-ratio and four angle thresholds into
// limits; true when all four angle thresholds are switched on.
bool readAngleLimits(AngleQualityLimits& limits)
{
    // The answers of these two getters are not kept: the return value speaks for the four angle
    // thresholds only.
    qorOptionCache::getWarpThreshold(&limits.warpLimit);
    qorOptionCache::getJacobianRatioThreshold(&limits.jacobianRatioLimit);
    // Each answer goes into its own variable before they are combined. Chaining the calls with &&
    // would stop at the first threshold that is off and leave the later limits unread.
    const bool maxQuadOn = qorOptionCache::getMaxQuadAngleThreshold(&limits.maxQuadAngle);
    const bool minQuadOn = qorOptionCache::getMinQuadAngleThreshold(&limits.minQuadAngle);
    const bool maxTriOn = qorOptionCache::getMaxTriAngleThreshold(&limits.maxTriangleAngle);
    const bool minTriOn = qorOptionCache::getMinTriAngleThreshold(&limits.minTriangleAngle);
    return maxQuadOn && minQuadOn && maxTriOn && minTriOn;
}

}  // namespace

// Registers the movement state of the nodes on the faces that are not frozen, once per id and in
// ascending id order. Nodes are first gathered with repeats, then reduced by a table indexed by id
// or by a sort. Both ways must keep the first node met of an id and give the same order.
void recordInitialNodeStates(int count, IMeshFace** faces)
{
    if (count < 1 || faces == nullptr)
        return;
    // The nodes by id, the first one met of each id (a vector sorted once:
    // a node set ordered by id asked the ids at every comparison and made
    // one allocation per node).
    std::vector<std::pair<int, INode*>> nodes;
    std::vector<IElement*> elements;
    std::vector<INode*> elementNodes;
    try {
        for (int i = 0; i < count; ++i) {
            if (!isFaceToVisit(faces[i]))
                continue;
            elementsOfFace(faces[i], elements);
            for (IElement* element : elements) {
                if (element == nullptr)
                    continue;
                elementNodes.assign(static_cast<std::size_t>(std::max(0, element->queryNumNodes())), nullptr);
                if (!elementNodes.empty())
                    elementNodes.resize(static_cast<std::size_t>(std::max(0, element->queryNodes(elementNodes.data()))));
                for (INode* node : elementNodes)
                    if (node != nullptr)
                        nodes.emplace_back(node->queryId(), node);
            }
        }
    } catch (...) {
        // After any other failure the pass goes on, and the nodes gathered up to that point are
        // still registered.
        qorRethrowIfNotBuiltOrAborted();
    }
    qorMeshToolFactory* factory = qorMeshToolFactory::getInstance();
    // A mesh's ids are mostly dense: when they span at most a few times the
    // list, the first node met of each id is kept at its id, no sort.
    int lo = std::numeric_limits<int>::max(), hi = std::numeric_limits<int>::min();
    for (const auto& entry : nodes) {
        lo = std::min(lo, entry.first);
        hi = std::max(hi, entry.first);
    }
    // Computed in 64 bits because the difference of two int ids can overflow an int. Ids from 5 to
    // 14 give 14 - 5 + 1 = 10.
    const long long span = nodes.empty() ? 0 : static_cast<long long>(hi) - static_cast<long long>(lo) + 1;
    // The list still holds repeats, so its size counts a node once for each element that uses it.
    // With 1000 entries the bound is 4 * 1000 + 1024 = 5024: ids 1 to 5000 use the table, ids 1 to
    // 6000 are sorted. A negative id also leads to the sort.
    if (!nodes.empty() && lo >= 0 && span <= 4 * static_cast<long long>(nodes.size()) + 1024) {
        std::vector<INode*> first(static_cast<std::size_t>(span), nullptr);
        for (const auto& entry : nodes) {
            // The slot is the id's distance from the lowest id: with lo = 100, id 103 goes to slot
            // 3. A slot already filled is left alone, which keeps the first node met.
            INode*& slot = first[static_cast<std::size_t>(entry.first - lo)];
            if (slot == nullptr)
                slot = entry.second;
        }
        nodes = {};
        for (INode* node : first)
            if (node != nullptr)
                factory->registerNodeMovementState(node);
        return;
    }
    // The sort must be stable so that the first node met stays at the head of its run of equal
    // ids. For example (7,a), (3,b), (7,c) becomes (3,b), (7,a), (7,c), and b and a are
    // registered.
    std::stable_sort(nodes.begin(), nodes.end(),
                     [](const std::pair<int, INode*>& a, const std::pair<int, INode*>& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (i == 0 || nodes[i].first != nodes[i - 1].first)
            factory->registerNodeMovementState(nodes[i].second);
}

int splitBadQuadsOfFaces(int count, IMeshFace** faces)
{
    if (count < 1 || faces == nullptr)
        return 0;
    int result = 0;
    try {
        if (!qorOptionCache::isQualityChecksOn())
            return 0;
        // A threshold the host does not give sets no limit (only invalid
        // quadrilaterals are split for it), not a limit of 0 that every
        // quadrilateral would fail.
        constexpr double kNoLimit = 1e30;
        double warp = 0.0, ratio = 0.0;
        if (!qorOptionCache::getWarpThreshold(&warp))
            warp = kNoLimit;
        if (!qorOptionCache::getJacobianRatioThreshold(&ratio))
            ratio = kNoLimit;
        // Only null faces are left out here. A frozen face is handed to the splitter too, unlike
        // in the angle-limit split below.
        for (int i = 0; i < count; ++i)
            if (faces[i] != nullptr)
                result = CUtilMeshFace::splitBadQuads(faces[i], warp, ratio);
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
    }
    return result;
}

int splitQuadsFailingAngleLimits(int count, IMeshFace** faces, bool floorSwitch)
{
    if (count < 1 || faces == nullptr)
        return 0;
    int result = 0;
    try {
        double maxQuad = 0.0, minQuad = 0.0, maxTri = 0.0, minTri = 0.0;
        const bool maxQuadOn = qorOptionCache::getMaxQuadAngleThreshold(&maxQuad);
        const bool minQuadOn = qorOptionCache::getMinQuadAngleThreshold(&minQuad);
        const bool maxTriOn = qorOptionCache::getMaxTriAngleThreshold(&maxTri);
        const bool minTriOn = qorOptionCache::getMinTriAngleThreshold(&minTri);
        // Comes after the threshold getters, so what it leaves in minTri is what the floor below
        // takes. It has no influence on the four on/off answers.
        qorOptionCache::getSkewAngleLimit(minTri);
        // One threshold that is on is enough to go ahead, whereas the angle optimiser needs all
        // four. The maximum triangle angle counts only in this test and is not passed to the
        // splitter.
        if (!maxQuadOn && !minQuadOn && !maxTriOn && !minTriOn)
            return 0;
        if (qorOptionCache::getEffectiveQuadOnlyOption() > 0)
            return 0;
        // The switch replaces the host's value altogether: with minTri at 20 the floor is 1.0 when
        // the switch is set and 20 when it is not.
        const double floor = floorSwitch ? 1.0 : minTri;
        // Started after the early returns, so a pass that has nothing to do leaves the timer slot
        // untouched.
        PassTimer timer(kTimerQuadSplitting);
        for (int i = 0; i < count; ++i)
            if (isFaceToVisit(faces[i]) && faces[i]->isMeshed())
                result = CUtilMeshFace::splitQuadsFailingAngles(faces[i], maxQuad, minQuad, floor);
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
    }
    return result;
}

// The face arguments are ignored because the optimiser works on all the elements of the database.
int optimiseAngles(int, IMeshFace**)
{
    try {
        if (!angleOptimisationEnabled())
            return 0;
        AngleQualityLimits limits;
        const bool allOn = readAngleLimits(limits);
        // Must follow readAngleLimits, which would otherwise write the host's threshold over the
        // value set here.
        qorOptionCache::getSkewAngleLimit(limits.minTriangleAngle);
        if (!allOn)
            return 0;
        return runAngleOptimizer(limits);
    } catch (...) {
        // The abort and the not-built error leave the function here. Any other exception is
        // swallowed and reported as 1.
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
}

int optimiseAnglesTowardsTargets(int, const AngleTargetList& targets, IMeshFace**)
{
    try {
        if (!angleOptimisationEnabled())
            return 0;
        AngleQualityLimits limits;
        const bool allOn = readAngleLimits(limits);
        // Widening comes before the skew limit is consulted, so the skew limit has the last word
        // on the minimum triangle angle. The limits are local, so widening them has no effect
        // outside when the next test ends the pass.
        widenAngleLimitsToTargets(limits, targets);
        if (!allOn)
            return 0;
        qorOptionCache::getSkewAngleLimit(limits.minTriangleAngle);
        return runAngleOptimizer(limits);
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
}

// Limits are only ever loosened: a maximum can rise and a minimum can fall. The targets are
// ordered maximum quad, minimum quad, maximum triangle, minimum triangle. A maximum quad angle of
// 135 with target 150 becomes 150, while a minimum of 45 with target 50 stays 45.
void widenAngleLimitsToTargets(AngleQualityLimits& limits, const AngleTargetList& targets)
{
    limits.maxQuadAngle = std::max(limits.maxQuadAngle, targets[0]);
    limits.minQuadAngle = std::min(limits.minQuadAngle, targets[1]);
    limits.maxTriangleAngle = std::max(limits.maxTriangleAngle, targets[2]);
    limits.minTriangleAngle = std::min(limits.minTriangleAngle, targets[3]);
}

// Works in two stages, the node slider and then the node mover, over the same set of elements. The
// slider's positions are written to the mesh before the mover runs, so they stay in place even if
// the mover then fails and the pass returns 1.
int fixMinElementLength(int count, IMeshFace** faces)
{
    try {
        if (qorOptionCache::isTargetMELQuadMeshingOn() != 1 || qorOptionCache::getElementOrder() != 1 ||
            !qorOptionCache::isQualityCorrectionOn())
            return 0;
        if (!databaseHasElements())
            return 0;
        // Without an options object the measure is not tested and the pass continues.
        if (TYX::CaeQor::IMeshOptionsSupport* options = qorServices::getMeshOptionsSupport())
            if (options->queryElementSizeMeasure() != 0)
                return 0;
        if (!isPostProcessMeshingMode())
            return 1;
        if (count < 1 || faces == nullptr)
            return 0;
        PassTimer timer(kTimerLengthFixes);
        const ElementIdSet elements = collectFaceElements(count, faces);
        qorVectorTable positions;
        int result = 0;
        {
            // The inner scope puts the host patch switches back as soon as the slider ends, also
            // when it throws. They are thus restored before any node is moved and before the mover
            // starts.
            MinLengthSliderSwitches switches;
            result = nodeSliderFixMel(positions, elements, kLengthCriterionMel);
        }
        if (result != 0)
            return 1;
        applyNewPositions(positions);
        // The table is reused, so the slider's entries are removed first and cannot be applied
        // again with the mover's.
        positions.clear();
        result = nodeMoverFixMel(positions, elements, kLengthCriterionMel);
        if (result != 0)
            return 1;
        applyNewPositions(positions);
        return result;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
}

int fixMaxElementLength(int count, IMeshFace** faces)
{
    try {
        // Written as a negated >= so that a NaN size fails the test as well as one that is zero,
        // negative or below the tolerance.
        if (qorOptionCache::isMaxElementSizeOn() != 1 || !(qorOptionCache::getMaxElementSize() >= kPassTolerance23) ||
            qorOptionCache::getElementOrder() != 1 || !qorOptionCache::isQualityCorrectionOn())
            return 0;
        if (!databaseHasElements())
            return 0;
        if (!isPostProcessMeshingMode())
            return 1;
        if (count < 1 || faces == nullptr)
            return 0;
        PassTimer timer(kTimerLengthFixes);
        const ElementIdSet elements = collectFaceElements(count, faces);
        qorVectorTable positions;
        // The same slider as in the minimum-length pass, steered by the other criterion. Here it
        // runs without the host patch switches, and no node mover follows.
        const int result = nodeSliderFixMel(positions, elements, kLengthCriterionMaxel);
        if (result != 0)
            return 1;
        applyNewPositions(positions);
        return result;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
}

// Later tests override earlier ones, so their order sets the priority: 12 for a node that may not
// move, then 2 or 1 for geometry of dimension 0 or 1, then 7, and 0 if nothing applies. A movable
// node whose geometry has dimension 1 ends as 1 even if the first test had set 7. The node must
// not be null.
int warpCorrectionNodeKind(INode* node)
{
    int kind = 0;
    if (node->isOnGeometryBelowDimension(2))
        kind = 7;
    if (IMeshGeometry* geometry = node->queryGeometry()) {
        const int dimension = geometry->queryDimension();
        if (dimension == 0)
            kind = 2;
        else if (dimension == 1)
            kind = 1;
    }
    if (!isNodeMovable(node, 1))
        kind = 12;
    return kind;
}

int correctWarp(int count, IMeshFace** faces)
{
    try {
        // The mode is tested before the options here, so a wrong mode gives 1 even when warp
        // correction is switched off.
        if (!isPostProcessMeshingMode())
            return 1;
        double warp = 0.0;
        if (qorOptionCache::getElementOrder() != 1 || !qorOptionCache::isQualityChecksOn() ||
            !qorOptionCache::getWarpThreshold(&warp) || !qorOptionCache::isQualityCorrectionOn())
            return 0;
        if (count < 1 || faces == nullptr)
            return 0;
        PassTimer timer(kTimerWarpCorrection);
        const ElementIdSet elements = collectFaceElements(count, faces);
        if (elements.empty())
            return 0;
        NodeIdSet nodes;
        std::vector<SmoothElementRecord> elementRecords;
        elementRecords.reserve(elements.size());
        INode* corners[4] = {nullptr, nullptr, nullptr, nullptr};
        for (IElement* element : elements) {
            const int n = element->queryNumKeyNodes();
            // The count is checked before queryKeyNodes writes, because corners has room for four
            // nodes only. Elements with another number of key nodes, or whose answer differs from
            // that number, are left out of the smoothing.
            if (n < 3 || n > 4 || element->queryKeyNodes(corners) != n)
                continue;
            SmoothElementRecord record;
            record.id = element->queryId();
            record.count = n;
            bool complete = true;
            for (int k = 0; k < n; ++k) {
                if (corners[k] == nullptr) {
                    complete = false;
                    break;
                }
                record.nodes[k] = corners[k]->queryId();
            }
            if (!complete)
                continue;
            // Nodes are added only once all corners are known to be present, so a skipped element
            // brings no nodes of its own into the smoothing.
            for (int k = 0; k < n; ++k)
                nodes.insert(corners[k]);
            elementRecords.push_back(record);
        }
        std::vector<SmoothNodeRecord> nodeRecords;
        nodeRecords.reserve(nodes.size());
        // The set holds a node shared by several elements once, so each gets a single record,
        // which the element records refer to by id.
        for (INode* node : nodes) {
            SmoothNodeRecord record;
            record.id = node->queryId();
            record.kind = warpCorrectionNodeKind(node);
            node->queryCoordinates(record.x, record.y, record.z);
            nodeRecords.push_back(record);
        }
        std::vector<SmoothNodeRecord> nodesOut;
        std::vector<SmoothElementRecord> elementsOut;
        // The kernel works on copied records. The mesh is written only after it returns 0, so a
        // failure reported here leaves the node coordinates as they were.
        const int result = warpSmooth(warp, 0.0, 30, nodeRecords, elementRecords, nodesOut, elementsOut);
        if (result != 0)
            return 1;
        CFeWorkSpace* workspace = CFeWorkSpace::getInstance();
        for (const SmoothNodeRecord& record : nodesOut)
            if (INode* node = workspace->findNode(record.id))
                node->setCoordinates(record.x, record.y, record.z);
        return result;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
}

}  // namespace qor3dMeshPostProcess
