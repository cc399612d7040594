// The frozen mesh of an edge: the frozen-status queries, loading the host's
// frozen nodes (parameters, orientation, end nodes and sizes, hard points,
// match edges from shared frozen nodes, quadratic mid nodes) and locking
// the frozen element edges.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>
#include <set>
#include <utility>
#include <vector>

#include "CElementEdge.h"
#include "AElement.h"
#include "CFeWorkSpace.h"
#include "CFemFactory.h"
#include "CMeshEdge.h"
#include "CUtilMeshEdge.h"
#include "IEdge.h"
#include "IElementEdge.h"
#include "IHardPoint.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "IVertex.h"
#include "qorErrorReport.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorReportChannels.h"
#include "qorSurfaceAdaptiveLocalRemesh.h"

namespace {

constexpr int kEdgeKind = 3;
constexpr int kSlaveOfMatchEdge = CUtilMeshEdge::ET_MATCHED_BY_FROZEN_NODES;  // 2
// Despite its name this flag says nothing about direction: matchFrozenEdge sets it for reversed
// matches too, and only kReversedToMaster tells the two cases apart.
constexpr int kSameDirectionMatch = CUtilMeshEdge::ET_FROZEN_MATCH;           // 4
constexpr int kReversedToMaster = CUtilMeshEdge::ET_REVERSED_TO_MASTER;       // 2048
// Reached when the larger end size is at least 20 times the smaller, such as 5.0 against 0.25. The
// sizes of such an edge are not passed on to its vertices.
constexpr double kBoundaryLayerRatio = 20.0;
// Largest distance, exclusive, at which an interior frozen node is taken for a host hard point.
constexpr double kHardPointCapture = 0.001;
// Compared with each coordinate difference separately, so the accepted region around a vertex is a
// box, not a sphere.
constexpr double kVertexTolerance = 1.1920928955078125e-05;
const char* const kLoadTag = "CMeshEdge::loadFrozenData";
const char* const kSectionTag = "CMeshEdge::loadFrozenDataSection";

// The meshing mode of the tool factory; 0 without one.
int currentMeshingMode()
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    return tools ? tools->getMeshingMode() : 0;
}

double distance(const double* a, const double* b)
{
    const double dx = a[0] - b[0];
    const double dy = a[1] - b[1];
    const double dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

template <class... A>
void writeChannelOne(const char* format, A... args)
{
    // Longer messages are cut to 1023 characters by snprintf, which still ends the text with a
    // null.
    char text[1024];
    std::snprintf(text, sizeof(text), format, args...);
    qorLogWrite(1, text);
}

// What `load` answers, or the code of what it throws: an error's code, a
// thrown code, 1 for anything else.
template <class Load>
int codeOfLoad(Load load)
{
    try {
        return load();
    } catch (const TYX::CaeQor::Error& error) {
        return error.queryCode();
    } catch (int code) {
        return code;
    } catch (...) {
        return 1;
    }
}

}  // namespace

// ---- frozen status and the loaded flag

bool CMeshEdge::hasFrozenFace()
{
    // The uses of an edge are general topologies; the cast drops those that are not mesh faces.
    for (ITopology* use : queryUses())
        if (IMeshFace* face = dynamic_cast<IMeshFace*>(use))
            if (face->isFrozen())
                return true;
    return false;
}

// m_iFrozen caches the answer: 1 is frozen, 0 is not frozen, and -1 is undecided. Both settled
// values return before the faces are looked at, so after a 0 a face that becomes frozen later
// changes nothing here until setFrozen is called.
bool CMeshEdge::isFrozen()
{
    if (m_iFrozen == 1)
        return true;
    if (m_iFrozen == 0)
        return false;
    if (hasFrozenFace()) {
        setFrozen();
        return true;
    }
    // The host is asked only while the state is undecided. Without a support the state stays -1,
    // so the next call tries again instead of remembering a premature no.
    if (m_iFrozen == -1 && support()) {
        if (support()->hasFrozenMesh(queryAppId())) {
            setFrozen();
            return true;
        }
        m_iFrozen = 0;
    }
    return false;
}

void CMeshEdge::setFrozen()
{
    // The flag bit and m_iFrozen hold the same fact for different readers and must be set
    // together.
    m_iEdgeFlags |= kFrozenFlag;
    m_iFrozen = 1;
}

// With two or more sub-edges the edge's own flag is ignored, and the answer is yes only when each
// non-null sub-edge says yes. With one or none the own flag decides.
bool CMeshEdge::isFrozenDataLoaded()
{
    if (m_zSubEdges.size() <= 1)
        return m_bFrozenDataLoaded != 0;
    for (IMeshEdge* sub : m_zSubEdges)
        if (sub && !sub->isFrozenDataLoaded())
            return false;
    return true;
}

// Clearing goes down to the sub-edges, setting does not: each sub-edge has to report its own load,
// otherwise isFrozenDataLoaded would claim nodes that a sub-edge has not loaded yet.
void CMeshEdge::setFrozenDataLoaded(bool loaded)
{
    if (!loaded && m_zSubEdges.size() > 1)
        for (IMeshEdge* sub : m_zSubEdges)
            if (sub)
                sub->setFrozenDataLoaded(false);
    m_bFrozenDataLoaded = loaded ? 1 : 0;
}

bool CMeshEdge::isFrozenThroughMating()
{
    return support() && support()->isFrozenThroughMating(queryAppId());
}

int CMeshEdge::queryNumFrozenNodes() { return support() ? support()->queryNumFrozenNodes(queryAppId()) : 0; }

// Without a support the result is 0 and none of the output arrays is touched, so callers must give
// them starting values that mean "nothing read".
int CMeshEdge::getFrozenNodes(int* nodeIds, double* xyz, double* parameters, int* order)
{
    return support() ? support()->getFrozenNodes(queryAppId(), nodeIds, xyz, parameters, order) : 0;
}

// Sources are tried in turn: the cached order, then a frozen face, then the host. Only a cached
// order above 0 counts, so a host answer of 0 is asked for again next time.
int CMeshEdge::queryFrozenElementOrder()
{
    if (!isFrozen())
        return 0;
    if (m_iFrozenElementOrder > 0)
        return m_iFrozenElementOrder;
    // A frozen face's order is not kept: the face may still change it.
    for (ITopology* use : queryUses())
        if (IMeshFace* face = dynamic_cast<IMeshFace*>(use))
            if (face->isFrozen()) {
                const int order = face->queryFrozenOrder();
                if (order > 0)
                    return order;
            }
    int order = 0;
    // Only the order is wanted, so the node arrays are passed as null.
    getFrozenNodes(nullptr, nullptr, nullptr, &order);
    m_iFrozenElementOrder = order;
    return order;
}

// ---- locked segments

bool CMeshEdge::isLockedSegment(INode* first, INode* second)
{
    if (!first || !second)
        return false;
    IElementEdge* edge = getElementEdgeBetweenNodes(first, second);
    return edge && isLockedElementEdge(edge);
}

// Tests neighbouring nodes of the list only: four nodes give three segments. The list is not
// closed, so the segment from the last node back to the first is not tested.
bool CMeshEdge::hasLockedSegment(int count, INode* const* nodes)
{
    if (count < 2 || !nodes)
        return false;
    for (int i = 0; i + 1 < count; ++i)
        if (isLockedSegment(nodes[i], nodes[i + 1]))
            return true;
    return false;
}

void CMeshEdge::lockFrozenElementEdges()
{
    // The count is asked first to size the buffer, which holds two node ids per pair.
    const int numPairs = queryNumLockedNodePairs();
    if (numPairs <= 0)
        return;
    std::vector<int> pairs(2 * static_cast<size_t>(numPairs), 0);
    // The smaller of the two counts is used so that a differing second answer cannot make the code
    // read past the end of the buffer.
    const int got = std::min(getLockedNodePairs(pairs.data()), numPairs);
    if (got <= 0)
        return;
    const std::set<int> lockedIds(pairs.begin(), pairs.begin() + 2 * got);

    // Called with null, getNodes only gives the number of nodes; the second call below fills the
    // array.
    const int numNodes = getNodes(nullptr);
    if (numNodes < 2)
        return;
    std::vector<INode*> nodes(static_cast<size_t>(numNodes), nullptr);
    const int count = std::min(getNodes(nodes.data()), numNodes);
    CFemFactory* factory = CFemFactory::getInstance();
    for (int i = 0; i + 1 < count; ++i) {
        INode* a = nodes[static_cast<size_t>(i)];
        INode* b = nodes[static_cast<size_t>(i) + 1];
        if (!a || !b || !lockedIds.count(a->queryId()) || !lockedIds.count(b->queryId()))
            continue;
        if (IElementEdge* edge = factory->createElementEdge(a, b, nullptr))
            addLockedElementEdge(edge);
    }
}

// ---- loading

// New parameters for every frozen node from their coordinates (which stay
// as the host gave them).
void CMeshEdge::recomputeFrozenParameters(int count, const double* xyz, double* parameters)
{
    std::vector<double> closest(3 * static_cast<size_t>(count), 0.0);
    std::vector<double> dist(static_cast<size_t>(count), 0.0);
    projectPoint(count, reinterpret_cast<const double(*)[3]>(xyz), reinterpret_cast<double(*)[3]>(closest.data()),
                 parameters, dist.data());
}

// Returns 0 on success, but also when there was nothing to do: the edge is not marked frozen, is a
// copy edge, or has no frozen nodes. A 0 therefore does not prove that nodes were loaded;
// isFrozenDataLoaded tells that.
int CMeshEdge::loadFrozenData()
{
    return codeOfLoad([this] { return loadFrozenNodes(); });
}

int CMeshEdge::loadFrozenNodes()
{
    if (!CUtilMeshEdge::isMarkedFrozen(this))
        return 0;
    // A repeated call creates no nodes again. Only while a local remesh instance exists are the
    // element edges locked once more.
    if (isFrozenDataLoaded()) {
        if (qorSurfaceAdaptiveLocalRemesh::queryInstance())
            lockFrozenElementEdges();
        return 0;
    }
    if (!m_pGeomEdge) {
        REPORT_FATAL_ERROR(kLoadTag, 18, queryAppId(), kEdgeKind);
        return 18;
    }
    // A seam copy of a geometry edge: its primary edge carries the frozen mesh.
    if (m_pGeomEdge->isCopyEdge())
        return 0;

    queryElementOrder();
    const int meshingMode = currentMeshingMode();
    const bool closed = isClosed();
    const int sizeOption = qorOptionCache::getSizeControlOption();

    // A count of 0 leaves the loaded flag unset, so a later call asks the host again. A negative
    // count skips the node block below but still runs the size, locking and loaded steps at the
    // end.
    const int n = queryNumFrozenNodes();
    if (n == 0)
        return 0;

    std::vector<int> nodeIds;
    std::vector<double> xyz;
    std::vector<double> t;
    std::vector<int> hardPointIds;
    int order = -1;
    double startSize = 0.0;
    double endSize = 0.0;
    if (n > 0) {
        try {
            // Indexed like the frozen nodes; an entry of 0 means the node is not at a hard point.
            hardPointIds.assign(static_cast<size_t>(n) + 2, 0);
            nodeIds.assign(static_cast<size_t>(n), 0);
            xyz.assign(3 * static_cast<size_t>(n), 0.0);
            // The start value of -1 makes parameters the host does not fill look missing, which
            // triggers the recomputation below.
            t.assign(static_cast<size_t>(n), -1.0);
        } catch (const std::bad_alloc&) {
            // Caught by codeOfLoad, so loadFrozenData answers 28.
            throw 28;
        }
        getFrozenNodes(nodeIds.data(), xyz.data(), t.data(), &order);
        m_iFrozenElementOrder = order;
        // Offsets below read nodes p apart; an order below 1 reads as linear.
        const int p = std::max(order, 1);
        auto point = [&](int i) { return xyz.data() + 3 * static_cast<size_t>(i); };

        // Parameters: the host's unless missing or not monotonic inside.
        bool recompute = t[0] < 0.0;
        // The first and last parameters are left out, and equal neighbours pass. With n = 5 and t
        // = 0, 0.5, 0.75, 0.6, 1 the direction is increasing, and at i = 3 the value 0.6 lies
        // below 0.75, so all parameters are recomputed.
        if (!recompute && n >= 4) {
            const bool increasing = t[2] > t[1];
            for (int i = 2; i <= n - 2 && !recompute; ++i)
                recompute = increasing ? t[static_cast<size_t>(i)] < t[static_cast<size_t>(i) - 1]
                                       : t[static_cast<size_t>(i)] > t[static_cast<size_t>(i) - 1];
        }
        if (recompute)
            recomputeFrozenParameters(n, xyz.data(), t.data());

        // Orientation: the list runs from the start vertex.
        if (n >= 2) {
            // On a closed edge the two ends are the same point, so t[0] may be either end of the
            // range and cannot show the direction; the first two interior nodes do. For t = 0,
            // 0.75, 0.5, 0.25, 1 comparing t[0] with t[1] would say forward, while 0.5 against
            // 0.75 correctly says backward.
            const bool backward = (closed && n >= 4) ? !(t[2] > t[1]) : !(t[1] > t[0]);
            if (backward) {
                // Ids, parameters and coordinates are parallel arrays, so all three must be
                // reversed together. Everything after this relies on index 0 being at the start
                // vertex.
                std::reverse(nodeIds.begin(), nodeIds.end());
                std::reverse(t.begin(), t.end());
                for (int i = 0, j = n - 1; i < j; ++i, --j)
                    for (int k = 0; k < 3; ++k)
                        std::swap(point(i)[k], point(j)[k]);
            }
        }

        if (n < 2) {
            setShortEdgeStatus(1);
            setFrozenDataLoaded(true);
        } else {
            setShortEdgeStatus(2);
        }

        // End sizes from the first and last element.
        if (sizeOption >= 3 && n >= 2) {
            // The size is the chord across one whole element. For order 2 and n = 5 the reach is
            // 2, so the start size runs from point 0 to point 2 and the end size from point 4 to
            // point 2. The limit n - 1 keeps the index inside short lists.
            const int reach = std::min(p, n - 1);
            startSize = distance(point(0), point(reach));
            endSize = distance(point(n - 1), point(n - 1 - reach));
            double ratio = 0.0;
            if (endSize == 0.0)
                ratio = 0.0;
            else if (startSize == 0.0)
                ratio = std::numeric_limits<double>::infinity();
            else
                ratio = std::max(startSize, endSize) / std::min(startSize, endSize);
            if (ratio >= kBoundaryLayerRatio) {
                // The mark is read again below, where it also keeps these sizes off the vertex
                // nodes.
                CUtilMeshEdge::markBoundaryLayerDistribution(this);
                writeChannelOne("..... Frozen Edge ID %d size contribution to vertices skipped - Edge node "
                                "distribution of type boundary layer found with start/end aspect ratio = %g \n",
                                queryDisplayId(), ratio);
            } else if (qorOptionCache::getSmallFeatureFactor() == 0.0 && n <= 2) {
                // An edge with just two frozen nodes proposes no size below the minimum face
                // element size: a length of 0.2 with a floor of 0.5 proposes 0.5.
                const double floor = CUtilMeshEdge::getMinFaceElementSize(this);
                if (m_pStartVertex)
                    m_pStartVertex->proposeSize(std::max(floor, startSize));
                if (m_pEndVertex)
                    m_pEndVertex->proposeSize(std::max(floor, endSize));
            } else {
                if (m_pStartVertex)
                    m_pStartVertex->proposeSize(startSize);
                if (m_pEndVertex)
                    m_pEndVertex->proposeSize(endSize);
            }
        }

        // End nodes.
        if (n >= 2) {
            // Only positive ids are loaded as labels. The vertex gets its node first and then the
            // frozen location, and with another id it keeps both as they were.
            if (nodeIds[0] > 0 && m_pStartVertex) {
                m_pStartVertex->loadNodeWithLabel(nodeIds[0]);
                m_pStartVertex->setLocation(point(0));
            }
            if (nodeIds[static_cast<size_t>(n) - 1] > 0 && m_pEndVertex) {
                m_pEndVertex->loadNodeWithLabel(nodeIds[static_cast<size_t>(n) - 1]);
                m_pEndVertex->setLocation(point(n - 1));
            }
        } else if (m_pStartVertex && m_pEndVertex) {
            // One frozen node: it belongs to the nearer vertex (the end one
            // on a tie).
            double a[3] = {0.0, 0.0, 0.0};
            double b[3] = {0.0, 0.0, 0.0};
            if (IVertex* v = m_pStartVertex->queryGeomVertex())
                v->queryCoordinates(a);
            if (IVertex* v = m_pEndVertex->queryGeomVertex())
                v->queryCoordinates(b);
            const bool startNearer = distance(point(0), a) < distance(point(0), b);
            IMeshVertex* chosen = startNearer ? m_pStartVertex : m_pEndVertex;
            IMeshVertex* other = startNearer ? m_pEndVertex : m_pStartVertex;
            // If the farther vertex already has a node, no label is loaded; the nearer vertex is
            // moved to the frozen point only when that node has the same id. Without such a node
            // the nearer vertex takes the label itself.
            if (INode* otherNode = other->queryNode()) {
                if (otherNode->queryId() == nodeIds[0])
                    chosen->setLocation(point(0));
            } else if (nodeIds[0] > 0) {
                chosen->loadNodeWithLabel(nodeIds[0]);
                chosen->setLocation(point(0));
            }
        }

        // Has to follow the end node step above, because the vertices may have had no nodes before
        // it.
        if (!CUtilMeshEdge::hasBoundaryLayerDistribution(this)) {
            if (INode* node = m_pStartVertex ? m_pStartVertex->queryNode() : nullptr)
                node->setFirstSize(startSize);
            if (INode* node = m_pEndVertex ? m_pEndVertex->queryNode() : nullptr)
                node->setFirstSize(endSize);
        }

        // Host hard points take the first interior frozen node near them.
        const int numHardPoints = queryNumHostHardPoints();
        if (numHardPoints > 0) {
            std::vector<int> ids(static_cast<size_t>(numHardPoints), 0);
            std::vector<double> points(3 * static_cast<size_t>(numHardPoints), 0.0);
            const int got = std::min(getHostHardPoints(ids.data(), points.data()), numHardPoints);
            // Each hard point takes at most one node, the first in list order and not the closest.
            // When two hard points reach the same node, the later one overwrites the earlier id.
            for (int h = 0; h < got; ++h)
                for (int i = 1; i <= n - 2; ++i)
                    if (distance(point(i), points.data() + 3 * static_cast<size_t>(h)) < kHardPointCapture) {
                        hardPointIds[static_cast<size_t>(i)] = ids[static_cast<size_t>(h)];
                        break;
                    }
        }

        // Interior nodes.
        CFeWorkSpace* database = CFeWorkSpace::getInstance();
        for (int i = 1; i <= n - 2; ++i) {
            const size_t k = static_cast<size_t>(i);
            INode* node = nullptr;
            if (hardPointIds[k] != 0) {
                IHardPoint* hardPoint = createHardPointWithIds(hardPointIds[k], nodeIds[k], point(i));
                node = dynamic_cast<INode*>(hardPoint);
            } else {
                node = createNodeOnEdgeWithId(nodeIds[k], point(i));
            }
            if (node) {
                // The third size carries the edge parameter; setFrozenMidNodes reads it back from
                // there.
                node->setThirdSize(t[k]);
                double size = 0.0;
                // Corner nodes get the mean length of the two elements beside them, and mid nodes
                // keep 0. With order 2 and n = 5, node 2 averages its distances to nodes 0 and 4:
                // lengths 1.0 and 3.0 give 2.0, while nodes 1 and 3 get 0.
                if (p == 1 || i % p == 0)
                    size = 0.5 * (distance(point(i), point(std::max(i - p, 0))) +
                                  distance(point(i), point(std::min(i + p, n - 1))));
                node->setFirstSize(size);
                continue;
            }
            // No node was created, so the id is looked up in the database. If it belongs to
            // another edge, that edge may become the master; nodes owned by geometry of any other
            // dimension are passed over.
            INode* existing = database ? database->findNode(nodeIds[k]) : nullptr;
            IMeshGeometry* owner = existing ? existing->queryGeometry() : nullptr;
            if (!owner || owner->queryDimension() != 1)
                continue;
            IMeshEdge* other = dynamic_cast<IMeshEdge*>(owner);
            if (other && other != static_cast<IMeshEdge*>(this))
                matchFrozenEdge(other, nodeIds[k]);
        }
    }

    // Mean size and the element order of the frozen mesh.  Without a frozen
    // node list no order was read: the edge keeps its own.
    double size = queryLength();
    // n - 1 intervals divided by the order give the number of elements. Five nodes of order 2 on
    // an edge of length 10 make 2 elements of size 5. With fewer than two nodes the whole length
    // is the size.
    if (n >= 2)
        size = size / (static_cast<double>(n - 1) / static_cast<double>(std::max(order, 1)));
    // The single mean size is offered only for options below 3; from 3 on the end sizes were used
    // for the vertices instead.
    if (sizeOption < 3)
        offerElementSize(size);
    if (n > 0)
        m_iElementOrder = order;

    if (n > 0 && order == 2)
        setFrozenMidNodes(n, nodeIds.data(), order, meshingMode);

    lockFrozenElementEdges();
    // Set last, so when an edge of two or more nodes leaves early with a thrown code, it does not
    // count as loaded.
    setFrozenDataLoaded(true);
    return 0;
}

// The frozen node frozenId of this edge already belongs to the other edge:
// when both edges end at the same vertex nodes, this edge becomes the
// other's slave.
void CMeshEdge::matchFrozenEdge(IMeshEdge* other, int frozenId)
{
    // Opens channel 1, which writeChannelOne writes to below.
    qorLogOpen(1);
    INode* a0 = m_pStartVertex ? m_pStartVertex->queryNode() : nullptr;
    INode* a1 = m_pEndVertex ? m_pEndVertex->queryNode() : nullptr;
    // Without both end nodes the directions cannot be compared. An existing match only softens the
    // report to a warning; the load ends with code 105 in either case.
    if (!a0 || !a1) {
        IMeshEdge* match = nullptr;
        bool flag = false;
        int extra[4] = {0, 0, 0, 0};
        queryMatchEdge(&match, &flag, extra);
        if (match)
            REPORT_WARNING(kLoadTag, 105, queryAppId(), kEdgeKind);
        else
            REPORT_FATAL_ERROR(kLoadTag, 105, queryAppId(), kEdgeKind);
        throw 105;
    }
    IMeshVertex* otherStart = other->queryStartVertex();
    IMeshVertex* otherEnd = other->queryEndVertex();
    INode* b0 = otherStart ? otherStart->queryNode() : nullptr;
    INode* b1 = otherEnd ? otherEnd->queryNode() : nullptr;
    if (!b0 || !b1) {
        qorLogPrintf(" CMeshEdge::loadFrozenData : failed to load frozen data for Edge ID %d. \n", queryDisplayId());
        REPORT_FATAL_ERROR(kLoadTag, 105, queryAppId(), kEdgeKind);
        throw 105;
    }
    const int ida0 = a0->queryId();
    const int ida1 = a1->queryId();
    const int idb0 = b0->queryId();
    const int idb1 = b1->queryId();
    const int masterId = other->queryDisplayId();
    const int slaveId = queryDisplayId();
    // Equal end ids mean a closed edge, whose ends cannot tell the two directions apart. Only a
    // message is written and the load goes on without a match.
    if (ida0 == ida1) {
        writeChannelOne("Master Edge %d and Slave Edge %d share the same frozen node %d. - Edge Match for closed "
                        "edges not yet supported \n",
                        masterId, slaveId, frozenId);
    } else if (ida0 == idb0 && ida1 == idb1) {
        writeChannelOne("Master Edge %d and Slave Edge %d share the same frozen node %d. - Edge Match created - "
                        "same directions \n",
                        masterId, slaveId, frozenId);
        // The master is set before the flags that describe the relation to it. Here the added
        // flags are 4 | 2 = 6.
        setMasterEdge(other);
        // The slave uses its master's frozen nodes.
        setSlaveKind(0);
        addEdgeFlags(kSameDirectionMatch | kSlaveOfMatchEdge);
    } else if (ida0 == idb1 && ida1 == idb0) {
        writeChannelOne("Master Edge %d and Slave Edge %d share the same frozen node %d. - Edge Match created - "
                        "opposite directions \n",
                        masterId, slaveId, frozenId);
        // For example, this edge runs from node 10 to node 20 and the other from 20 to 10. The
        // flags become 4 | 2 | 2048 = 2054, and the last one tells that the master's nodes run the
        // other way.
        setMasterEdge(other);
        setSlaveKind(0);
        addEdgeFlags(kSameDirectionMatch | kSlaveOfMatchEdge | kReversedToMaster);
    } else {
        writeChannelOne("Master Edge %d and Slave Edge %d share the same frozen node %d. - THIS IS A BUG !!!!!  \n",
                        masterId, slaveId, frozenId);
    }
}

// Quadratic frozen mesh: every second frozen node is the mid node of the
// element edge between its neighbours.
void CMeshEdge::setFrozenMidNodes(int count, const int* nodeIds, int, int meshingMode)
{
    std::vector<INode*> chain;
    queryNodeChain(chain);
    const int chainLength = static_cast<int>(chain.size());
    // Equal lengths mean the edge itself holds all its frozen nodes. A longer chain no longer
    // corresponds to the frozen list, so no mid nodes are set.
    bool fromChain = chainLength == count;
    if (!fromChain) {
        if (chainLength > count)
            return;
        // Some nodes went to a master edge: take them from the database.
        CFeWorkSpace* database = CFeWorkSpace::getInstance();
        chain.assign(static_cast<size_t>(count), nullptr);
        for (int i = 0; i < count; ++i)
            chain[static_cast<size_t>(i)] = database ? database->findNode(nodeIds[i]) : nullptr;
    }
    CFemFactory* factory = CFemFactory::getInstance();
    // Each step takes a corner, mid and corner triple, and the last corner starts the next one:
    // five nodes give 0-1-2 and 2-3-4.
    for (int j = 0; j < count - 2; j += 2) {
        INode* c0 = chain[static_cast<size_t>(j)];
        INode* m = chain[static_cast<size_t>(j) + 1];
        INode* c1 = chain[static_cast<size_t>(j) + 2];
        // A frozen id the database does not know leaves its triple alone.
        if (!c0 || !m || !c1)
            continue;
        // Edge parameters are kept in the nodes' third size.
        const double t0 = j == 0 ? 0.0 : c0->queryThirdSize();
        const double t1 = j + 2 == count - 1 ? 1.0 : c1->queryThirdSize();
        const double tm = m->queryThirdSize();
        // A mid node parameter outside its element is replaced by the middle: with t0 = 0.5 and t1
        // = 1, a value of 0.2 becomes 0.75.
        if (tm < t0 || tm > t1)
            m->setThirdSize(0.5 * (t0 + t1));
        IElementEdge* edge = factory->createElementEdge(c0, c1, nullptr);
        if (!edge)
            continue;
        // When the edge is a single element, its element edge may already hold a different mid
        // node. That ends the load with code 232 instead of replacing the node.
        if (fromChain && chainLength == 3 && edge->queryMidNode() && edge->queryMidNode() != m) {
            REPORT_FATAL_ERROR(kLoadTag, 232, queryAppId(), kEdgeKind);
            throw 232;
        }
        edge->setMidNode(m);
        // When nodes had to come from the database, the mid node is set but the element edge is
        // not locked here.
        if (!fromChain)
            continue;
        // In modes 9 and 10 only segments that are already locked are added; in the other modes
        // each element edge of the chain is.
        if (meshingMode != 9 && meshingMode != 10)
            addLockedElementEdge(edge);
        else if (isLockedSegment(c0, c1))
            addLockedElementEdge(edge);
    }
}

// Creates the nodes of a given section from the caller's ids and coordinates. Unlike
// loadFrozenData it neither checks the frozen status nor sets the loaded flag, and an empty or
// null input answers 0 without creating anything.
int CMeshEdge::loadFrozenDataSection(int count, const int* nodeIds, const double* xyz)
{
    return codeOfLoad([&] {
        if (!m_pGeomEdge) {
            REPORT_FATAL_ERROR(kSectionTag, 18, queryAppId(), kEdgeKind);
            return 18;
        }
        if (count < 1 || !nodeIds || !xyz)
            return 0;
        std::vector<double> t(static_cast<size_t>(count), 0.0);
        auto point = [&](int i) { return xyz + 3 * static_cast<size_t>(i); };
        for (int i = 0; i < count; ++i) {
            double parameter = 0.0;
            m_pGeomEdge->queryParameterAtPoint(point(i), &parameter);
            double closest[3] = {0.0, 0.0, 0.0};
            double refined = parameter;
            double dist = 0.0;
            // The projected parameter replaces the first one only when the projection reports
            // success; otherwise the value from queryParameterAtPoint stays.
            if (projectPointOnEdge(point(i), closest, &refined, &dist, false) > 0)
                parameter = refined;
            t[static_cast<size_t>(i)] = parameter;
        }
        // The caller's arrays are constant, so a backward list is not reversed but read through
        // swapped indices.
        const bool backward = count >= 2 && t[0] > t[1];
        auto createOnEdge = [&](int d) {
            if (INode* node = createNodeOnEdgeWithId(nodeIds[d], point(d)))
                node->setThirdSize(t[static_cast<size_t>(d)]);
        };
        // Interior nodes are created from the start vertex towards the end vertex. With five
        // nodes, a backward list is taken in the order 3, 2, 1.
        for (int j = 1; j <= count - 2; ++j)
            createOnEdge(backward ? count - 1 - j : j);

        const int first = backward ? count - 1 : 0;
        const int last = backward ? 0 : count - 1;
        const std::pair<IMeshVertex*, int> ends[2] = {{m_pStartVertex, first}, {m_pEndVertex, last}};
        bool atVertex[2] = {false, false};
        for (int k = 0; k < 2; ++k) {
            const auto& [vertex, d] = ends[k];
            double position[3] = {0.0, 0.0, 0.0};
            IVertex* geomVertex = vertex ? vertex->queryGeomVertex() : nullptr;
            // A missing vertex, or one without geometry, leaves atVertex false, so that end gets a
            // node on the edge with its given id.
            if (geomVertex) {
                geomVertex->queryCoordinates(position);
                atVertex[k] = std::fabs(point(d)[0] - position[0]) <= kVertexTolerance &&
                              std::fabs(point(d)[1] - position[1]) <= kVertexTolerance &&
                              std::fabs(point(d)[2] - position[2]) <= kVertexTolerance;
            }
        }
        // The given ends first: a vertex node takes the next free id, which
        // could be the id given for the other end.
        for (int k = 0; k < 2; ++k)
            if (!atVertex[k])
                createOnEdge(ends[k].second);
        for (int k = 0; k < 2; ++k)
            if (atVertex[k])
                ends[k].first->createNode(nullptr);
        return 0;
    });
}
