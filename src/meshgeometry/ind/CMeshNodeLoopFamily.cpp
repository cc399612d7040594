/*
 * Groups node loops into one planar region and holds the nodes and elements meshed inside it.
 * Loops are bounds of the family, which deletes them; nodes and elements made here go into its own
 * lists and outlive it. One loop is marked outer and moved to the front, since later steps treat
 * the first loop as the outer one. A space strategy then maps each loop node to a (u, v) stored on
 * the node under this family, and the point tests read those positions back. Two derived families
 * change how loops are admitted, measured and mapped.
 */
#include "CMeshNodeLoopFamily.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "CMeshNodeLoop.h"
#include "IMeshNodeLoop.h"
#include "INode.h"
#include "ISpaceStrategy.h"
#include "MaxAreaPlaneStrategy.h"
#include "NodeLoopNormalsStrategy.h"
#include "mutPolygonOrientation.h"
#include "qor_error.h"

namespace {

constexpr int kFamilyDimension = -1;
constexpr double kEnlargeFactor = 5.0;

// The buffer is sized from queryNumNodes and then cut to what getNodes reports, clamped to the
// buffer: with 5 announced and 3 delivered, 3 remain. A null or empty loop gives an empty list.
// Entries may still be null, so callers test them.
std::vector<INode*> loopNodes(IMeshNodeLoop* loop)
{
    std::vector<INode*> nodes;
    const int count = loop ? loop->queryNumNodes() : 0;
    if (count <= 0)
        return nodes;
    nodes.assign(static_cast<size_t>(count), nullptr);
    nodes.resize(static_cast<size_t>(std::clamp(loop->getNodes(nodes.data()), 0, count)));
    return nodes;
}

// Where (u, v) lies against the loop's polygon in the family's plane:
// 1 inside, 0 outside, -1 on the boundary.
int classifyInFamily(IMeshNodeLoopFamily* family, IMeshNodeLoop* loop, double u, double v, const double* tolerance)
{
    // Reads positions under the given family rather than the one the loop would find among its
    // uses, which is how this differs from the loop's own classifyPoint.
    const std::vector<INode*> nodes = loopNodes(loop);
    std::vector<double> zU(nodes.size(), 0.0);
    std::vector<double> zV(nodes.size(), 0.0);
    for (size_t i = 0; i < nodes.size(); ++i)
        queryNodeLoopLocation(nodes[i], family, zU[i], zV[i]);
    int status = 0;
    return mutPointInPolygon2D(u, v, static_cast<int>(nodes.size()), zU.data(), zV.data(),
                               tolerance ? *tolerance : 0.0, &status);
}

// Measures in 3-D model space, so it needs no flattening first. Both nodes must be non-null.
double distance(INode* a, INode* b)
{
    double p[3] = {0.0, 0.0, 0.0};
    double q[3] = {0.0, 0.0, 0.0};
    a->queryCoordinates(p);
    b->queryCoordinates(q);
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
}

}  // namespace

// ---- construction

CMeshNodeLoopFamily::CMeshNodeLoopFamily(int id, int nodeNext)
    : AMeshGeometry(id, kFamilyDimension), m_iNodeNext(nodeNext > 0 ? nodeNext : 0)
{
}

// Loops are linked before the outer one is chosen, because the choice looks only at linked loops.
// Null entries in the array are skipped, and a null array gives a family without loops.
CMeshNodeLoopFamily::CMeshNodeLoopFamily(int id, int loopCount, IMeshNodeLoop* const* loops, int nodeNext)
    : CMeshNodeLoopFamily(id, nodeNext)
{
    for (int i = 0; loops && i < loopCount; ++i)
        if (loops[i])
            CMeshNodeLoopFamily::addNodeLoop(loops[i]);
    CMeshNodeLoopFamily::chooseOuterLoop();
    m_pzSpaceStrategy = new MaxAreaPlaneStrategy(this);
}

CMeshNodeLoopFamily::~CMeshNodeLoopFamily()
{
    // The strategy was built with a pointer to this family, so it goes first, while the loops and
    // nodes are still there.
    delete m_pzSpaceStrategy;
    m_pzSpaceStrategy = nullptr;
    // loops() returns a fresh list, so bounds can be removed while walking it. Each loop is
    // unlinked before it is deleted, which keeps a dead pointer out of the bounds.
    for (IMeshNodeLoop* loop : loops()) {
        removeBound(dynamic_cast<ITopology*>(loop));
        delete loop;
    }
    // Nodes and elements stay in the database without this family.
    const NodeList nodes = m_zNodes;
    m_zNodes.clear();
    for (INode* node : nodes)
        if (node)
            node->detachFromGeometry(this);
    const MeshElementList elements = m_zElements;
    m_zElements.clear();
    for (IElement* element : elements)
        if (element)
            element->detachFromOwner(this);
}

// ---- loops

std::vector<IMeshNodeLoop*> CMeshNodeLoopFamily::loops() const
{
    // Rebuilt from the bounds on each call, in bound order; bounds that are not node loops are
    // left out. The result is a snapshot that later changes to the bounds do not touch.
    std::vector<IMeshNodeLoop*> found;
    const TopologyList& bounds = queryBounds();
    found.reserve(bounds.size());
    for (ITopology* bound : bounds)
        if (IMeshNodeLoop* loop = dynamic_cast<IMeshNodeLoop*>(bound))
            found.push_back(loop);
    return found;
}

void CMeshNodeLoopFamily::addNodeLoop(IMeshNodeLoop* loop)
{
    // The link runs both ways: the loop becomes a bound here, and setNodeLoopFamily records this
    // family as a use of the loop. A null loop, or one that is not a topology, is ignored. From
    // here on the family's destructor deletes the loop.
    ITopology* bound = dynamic_cast<ITopology*>(loop);
    if (!bound)
        return;
    addBound(bound);
    loop->setNodeLoopFamily(this);
}

int CMeshNodeLoopFamily::queryNumNodeLoops() { return static_cast<int>(loops().size()); }

int CMeshNodeLoopFamily::getNodeLoops(IMeshNodeLoop** out)
{
    const std::vector<IMeshNodeLoop*> found = loops();
    if (out)
        std::copy(found.begin(), found.end(), out);
    return static_cast<int>(found.size());
}

// ---- nodes and elements

int CMeshNodeLoopFamily::queryNumNodes()
{
    int count = static_cast<int>(m_zNodes.size());
    for (IMeshNodeLoop* loop : loops())
        count += std::max(0, loop->queryNumNodes());
    return count;
}

int CMeshNodeLoopFamily::getNodes(INode** out)
{
    // Loop nodes come first, in loop order, and own nodes last. With loops of 4 and 3 nodes and 5
    // own nodes, the blocks start at 0, 4 and 7 and the answer is 12. The caller provides room for
    // queryNumNodes entries, or passes null to get only the count.
    int count = 0;
    for (IMeshNodeLoop* loop : loops())
        count += std::max(0, loop->getNodes(out ? out + count : nullptr));
    if (out)
        std::copy(m_zNodes.begin(), m_zNodes.end(), out + count);
    return count + static_cast<int>(m_zNodes.size());
}

int CMeshNodeLoopFamily::queryNumOwnNodes() { return static_cast<int>(m_zNodes.size()); }

int CMeshNodeLoopFamily::getOwnNodes(INode** out)
{
    if (out)
        std::copy(m_zNodes.begin(), m_zNodes.end(), out);
    return static_cast<int>(m_zNodes.size());
}

int CMeshNodeLoopFamily::queryNumElements() { return static_cast<int>(m_zElements.size()); }

int CMeshNodeLoopFamily::getElements(IElement** out)
{
    if (out)
        std::copy(m_zElements.begin(), m_zElements.end(), out);
    return static_cast<int>(m_zElements.size());
}

INode* CMeshNodeLoopFamily::adoptOwnNode(INode* node)
{
    if (!node)
        return nullptr;
    node->setGeometry(this);
    m_zNodes.push_back(node);
    return node;
}

// The first own node takes the host's next free id; the field is negated
// once it is used, so the later nodes take automatic ids.
INode* CMeshNodeLoopFamily::createNode(double x, double y)
{
    const double point[3] = {x, y, 0.0};
    return createNodeAtPoint(point);
}

INode* CMeshNodeLoopFamily::createNodeAtPoint(const double* point)
{
    if (!point)
        return nullptr;
    INode* node = nullptr;
    if (m_iNodeNext > 0) {
        // With m_iNodeNext at 100 the node gets id 100 and the field becomes -100, which fails the
        // test above from then on. If creation fails the field stays positive, so the id is still
        // available to the next call.
        node = AMeshGeometry::createNodeWithIdAtPoint(m_iNodeNext, point);
        if (node)
            m_iNodeNext = -m_iNodeNext;
    } else {
        node = AMeshGeometry::createNodeAtPoint(point);
    }
    return adoptOwnNode(node);
}

IElement* CMeshNodeLoopFamily::createTria(INode* const* nodes, unsigned char flag)
{
    IElement* element = AMeshGeometry::createTria(nodes, flag);
    if (element) {
        // Ownership and list entry go together: deleteElement refuses an element whose owner is
        // not this family.
        element->setOwner(this);
        m_zElements.push_back(element);
    }
    return element;
}

IElement* CMeshNodeLoopFamily::createQuad(INode* const* nodes)
{
    IElement* element = AMeshGeometry::createQuad(nodes);
    if (element) {
        element->setOwner(this);
        m_zElements.push_back(element);
    }
    return element;
}

// A released element or node leaves the lists through deleteElement /
// deleteNode and is freed here; those that stay make the answer 1.
int CMeshNodeLoopFamily::clearMesh(bool alsoNodes)
{
    if (m_zElements.empty())
        return 0;
    // Iterates over a copy because releasing an element shrinks m_zElements. Elements go before
    // nodes, since they refer to them.
    const MeshElementList elements = m_zElements;
    for (auto it = elements.rbegin(); it != elements.rend(); ++it)
        if (*it && (*it)->release(false) == 0)
            delete *it;
    int result = m_zElements.empty() ? 0 : 1;
    if (alsoNodes) {
        const NodeList nodes = m_zNodes;
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
            if (*it && (*it)->release() == 0)
                delete *it;
        result = m_zNodes.empty() ? 0 : 1;
    }
    return result;
}

// Searched from the back: clearMesh releases the newest first, so each
// removal finds its entry at once.
int CMeshNodeLoopFamily::removeNode(INode* node)
{
    // A reverse iterator's base() points one past its element, hence the std::next before the
    // erase. In the list A, B, C a hit on B has a base at C, and the next one's base is B itself.
    auto it = std::find(m_zNodes.rbegin(), m_zNodes.rend(), node);
    if (it != m_zNodes.rend())
        m_zNodes.erase(std::next(it).base());
    return 0;
}

int CMeshNodeLoopFamily::removeElement(IElement* element)
{
    auto it = std::find(m_zElements.rbegin(), m_zElements.rend(), element);
    if (it != m_zElements.rend())
        m_zElements.erase(std::next(it).base());
    return 0;
}

int CMeshNodeLoopFamily::deleteNode(INode* node)
{
    if (!node || node->queryGeometry() != static_cast<IMeshGeometry*>(this))
        return 1;
    const int result = AMeshGeometry::deleteNode(node);
    if (result != 0)
        return result;
    removeNode(node);
    return 0;
}

int CMeshNodeLoopFamily::deleteElement(IElement* element)
{
    if (!element || element->queryOwner() != static_cast<IMeshGeometry*>(this))
        return 1;
    // The order matters: the list keeps the element unless the base class answers 0, so a refused
    // deletion leaves it listed here. A null or foreign element was already turned away with 1.
    const int result = AMeshGeometry::deleteElement(element);
    if (result != 0)
        return result;
    removeElement(element);
    return 0;
}

void CMeshNodeLoopFamily::forgetMesh()
{
    // The loops are mesh geometries of their own with their own node lists, so the call has to be
    // passed on to each of them.
    AMeshGeometry::forgetMesh();
    for (IMeshNodeLoop* loop : loops())
        if (IMeshGeometry* geometry = dynamic_cast<IMeshGeometry*>(loop))
            geometry->forgetMesh();
}

int CMeshNodeLoopFamily::queryTriangleNodeIds(int* count, int** ids)
{
    if (m_zElements.empty())
        return 1;
    // The caller must pass a pointer that is already null; a non-null *ids is refused with -2 so
    // that an existing array is not overwritten.
    if (!ids || *ids)
        return -2;
    const size_t n = m_zElements.size();
    // Comes from malloc and passes to the caller, who releases it with free. The ids of element i
    // start at 3 * i, so those of the second element sit at 3, 4 and 5.
    int* values = static_cast<int*>(std::malloc(3 * n * sizeof(int)));
    if (!values)
        return QOR_GENERAL_NOT_ENOUGH_MEMORY;
    for (size_t i = 0; i < n; ++i) {
        const ElementNodeList empty;
        const ElementNodeList& nodes = m_zElements[i] ? m_zElements[i]->queryNodeVector() : empty;
        // Three slots are filled for each element whatever its node count: a missing element or
        // node gives 0, and nodes past the third are left out.
        for (size_t k = 0; k < 3; ++k)
            values[3 * i + k] = k < nodes.size() && nodes[k] ? nodes[k]->queryId() : 0;
    }
    *ids = values;
    if (count)
        *count = static_cast<int>(n);
    return 0;
}

// ---- outer loop

double CMeshNodeLoopFamily::outerLoopMeasure(IMeshNodeLoop* loop)
{
    // An empty loop measures -1, below the 0 at which chooseOuterLoop starts, so it can never win
    // by size.
    const std::vector<INode*> nodes = loopNodes(loop);
    if (nodes.empty())
        return -1.0;
    double perimeter = 0.0;
    for (size_t i = 0; i < nodes.size(); ++i) {
        INode* a = nodes[i];
        // The modulo closes the chain: with 4 nodes the last edge runs from 3 to (3 + 1) % 4 = 0,
        // so a unit square measures 4. A single node is paired with itself and gives 0.
        INode* b = nodes[(i + 1) % nodes.size()];
        if (a && b)
            perimeter += distance(a, b);
    }
    return perimeter;
}

void CMeshNodeLoopFamily::markOuterLoop(const std::vector<IMeshNodeLoop*>& found, int position)
{
    for (size_t i = 0; i < found.size(); ++i)
        found[i]->setOuterNodeLoop(static_cast<int>(i) == position ? 1 : 0);
    // The flags must be set by now, because moveOuterLoopFirst finds its loop by flag and not by
    // position. Position 0 is already in front.
    if (position != 0)
        moveOuterLoopFirst();
}

// The loop of the largest measure (the first on ties, the first loop when
// every measure is 0) becomes the only outer loop and goes first; the
// answer is its former position.
int CMeshNodeLoopFamily::chooseOuterLoop()
{
    int best = 0;
    try {
        const std::vector<IMeshNodeLoop*> found = loops();
        if (found.empty())
            return 0;
        if (found.size() == 1) {
            found[0]->setOuterNodeLoop(1);
            return 0;
        }
        // Starting at 0 with a strict comparison settles ties: measures 4, 10, 10 pick position 1.
        // The position refers to the order before markOuterLoop moves the loop.
        double bestMeasure = 0.0;
        for (size_t i = 0; i < found.size(); ++i) {
            const double measure = outerLoopMeasure(found[i]);
            if (measure > bestMeasure) {
                bestMeasure = measure;
                best = static_cast<int>(i);
            }
        }
        markOuterLoop(found, best);
    } catch (...) {
        qorRethrowIfNotBuilt();
    }
    return best;
}

IMeshNodeLoop* CMeshNodeLoopFamily::queryOuterLoop()
{
    for (IMeshNodeLoop* loop : loops())
        if (loop->isOuterNodeLoop())
            return loop;
    return nullptr;
}

void CMeshNodeLoopFamily::moveOuterLoopFirst()
{
    // A copy, since the bounds are taken apart below. The search starts at 1 because a loop
    // already in front needs no move.
    const TopologyList bounds = queryBounds();
    ITopology* chosen = nullptr;
    for (size_t i = 1; i < bounds.size() && !chosen; ++i)
        if (IMeshNodeLoop* loop = dynamic_cast<IMeshNodeLoop*>(bounds[i]))
            if (loop->isOuterNodeLoop())
                chosen = bounds[i];
    if (!chosen)
        return;
    // Taking all bounds off and adding them again puts the chosen one first and keeps the others
    // in order: A, B, C with C chosen becomes C, A, B.
    for (ITopology* bound : bounds)
        removeBound(bound);
    addBound(chosen);
    for (ITopology* bound : bounds)
        if (bound != chosen)
            addBound(bound);
}

bool CMeshNodeLoopFamily::isPointInsideLoop(double u, double v, IMeshNodeLoop* loop, const double* tolerance)
{
    // A point on the boundary classifies as -1 and so does not count as inside; neither does any
    // point when the loop is null.
    return loop && classifyInFamily(this, loop, u, v, tolerance) == 1;
}

// ---- plane

void CMeshNodeLoopFamily::setSpaceStrategy(ISpaceStrategy* strategy)
{
    // The family owns its strategy and deletes the old one. Passing the current one again must do
    // nothing, or it would be deleted and then kept. Null is accepted, and flattenLoops then
    // answers 1.
    if (strategy == m_pzSpaceStrategy)
        return;
    delete m_pzSpaceStrategy;
    m_pzSpaceStrategy = strategy;
}

int CMeshNodeLoopFamily::flattenLoops()
{
    if (!m_pzSpaceStrategy)
        return 1;
    const std::vector<IMeshNodeLoop*> found = loops();
    if (found.empty())
        return QOR_GENERAL_NOT_ENOUGH_MEMORY;
    // Every loop is checked before any position is stored, so a family with an empty loop is
    // turned down with its nodes unchanged.
    for (IMeshNodeLoop* loop : found)
        if (loop->queryNumNodes() <= 0)
            return QOR_GENERAL_NOT_ENOUGH_MEMORY;
    int result = 0;
    for (size_t i = 0; i < found.size(); ++i) {
        for (INode* node : loopNodes(found[i])) {
            if (!node)
                continue;
            double point[3] = {0.0, 0.0, 0.0};
            node->queryCoordinates(point);
            double u = 0.0;
            double v = 0.0;
            result = m_pzSpaceStrategy->mapToPlane(point[0], point[1], point[2], &u, &v);
            node->setParametricLocation(this, u, v);
        }
        // Only the first loop is enlarged, and only when there are others. This has to follow the
        // mapping of its nodes, because scaleLoop starts from the positions just stored.
        if (i == 0 && m_bEnlargeOuterLoop && found.size() > 1)
            scaleLoop(found[0], kEnlargeFactor);
    }
    return result;
}

void CMeshNodeLoopFamily::scaleLoop(IMeshNodeLoop* loop, double factor)
{
    const std::vector<INode*> nodes = loopNodes(loop);
    if (nodes.empty())
        return;
    std::vector<double> zU(nodes.size(), 0.0);
    std::vector<double> zV(nodes.size(), 0.0);
    double cu = 0.0;
    double cv = 0.0;
    // The first pass sums up the centre, the mean of the node positions, and the second moves
    // nodes away from it. With u values 0 and 2 the centre is 1, and factor 5 gives -4 and 6. Only
    // the stored (u, v) change, not the node coordinates.
    for (size_t i = 0; i < nodes.size(); ++i) {
        queryNodeLoopLocation(nodes[i], this, zU[i], zV[i]);
        cu += zU[i];
        cv += zV[i];
    }
    cu /= static_cast<double>(nodes.size());
    cv /= static_cast<double>(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i])
            nodes[i]->setParametricLocation(this, cu + factor * (zU[i] - cu), cv + factor * (zV[i] - cv));
}

// ---- imprint family

CMeshNodeLoopImprintFamily::CMeshNodeLoopImprintFamily(int id, int loopCount, IMeshNodeLoop* const* loops,
                                                       int nodeNext)
    : CMeshNodeLoopFamily(id, nodeNext)
{
    // Unlike the base class constructor, this one does not choose an outer loop; the loops keep
    // the flags they came with until chooseOuterLoop is called.
    for (int i = 0; loops && i < loopCount; ++i)
        if (loops[i])
            addNodeLoop(loops[i]);
    m_pzSpaceStrategy = new MaxAreaPlaneStrategy(this);
}

CMeshNodeLoopImprintFamily::~CMeshNodeLoopImprintFamily()
{
    // The family owns the imprint. This runs before the base class destructor, so the loops still
    // exist when the imprint goes.
    delete m_pzImprint;
    m_pzImprint = nullptr;
    std::vector<double>().swap(m_zImprintPoints);
}

void CMeshNodeLoopImprintFamily::setImprint(INodeLoopImprint* imprint)
{
    // Takes ownership of the new imprint; the test keeps the current one from being deleted when
    // it is set again.
    if (imprint == m_pzImprint)
        return;
    delete m_pzImprint;
    m_pzImprint = imprint;
}

// Strictly inside every outer loop and outside every other loop.
bool CMeshNodeLoopImprintFamily::isImprintValid(double u, double v, double tolerance)
{
    const std::vector<IMeshNodeLoop*> found = loops();
    if (found.empty())
        return false;
    for (IMeshNodeLoop* loop : found) {
        // An outer loop demands 1 and any other loop 0. A point inside both the outer loop and a
        // hole gives 1 for the hole and fails, and a point on either boundary gives -1 and fails
        // too.
        const int where = classifyInFamily(this, loop, u, v, &tolerance);
        if (where == -1)
            return false;
        if (loop->isOuterNodeLoop() ? where != 1 : where != 0)
            return false;
    }
    return true;
}

void CMeshNodeLoopImprintFamily::addImprintPoint(double u, double v)
{
    // Points are stored flat as u, v pairs, which is why the counts below halve the size. Nothing
    // is tested here; isImprintValid is a separate call.
    m_zImprintPoints.push_back(u);
    m_zImprintPoints.push_back(v);
}

int CMeshNodeLoopImprintFamily::queryNumImprintPoints() { return static_cast<int>(m_zImprintPoints.size() / 2); }

int CMeshNodeLoopImprintFamily::getImprintPoints(double* out)
{
    // The buffer needs two doubles per point: 3 points fill 6 doubles, while the answer is 3.
    if (out)
        std::copy(m_zImprintPoints.begin(), m_zImprintPoints.end(), out);
    return static_cast<int>(m_zImprintPoints.size() / 2);
}

// The squared diagonal of the box of the loop nodes' (u, v).
double CMeshNodeLoopImprintFamily::outerLoopMeasure(IMeshNodeLoop* loop)
{
    const std::vector<INode*> nodes = loopNodes(loop);
    if (nodes.empty())
        return -1.0;
    double lo[2] = {0.0, 0.0};
    double hi[2] = {0.0, 0.0};
    for (size_t i = 0; i < nodes.size(); ++i) {
        double u = 0.0;
        double v = 0.0;
        queryNodeLoopLocation(nodes[i], this, u, v);
        // The first node seeds the box; otherwise the origin would be counted as a corner even for
        // a loop far away from it.
        if (i == 0) {
            lo[0] = hi[0] = u;
            lo[1] = hi[1] = v;
        } else {
            lo[0] = std::min(lo[0], u);
            hi[0] = std::max(hi[0], u);
            lo[1] = std::min(lo[1], v);
            hi[1] = std::max(hi[1], v);
        }
    }
    const double du = hi[0] - lo[0];
    const double dv = hi[1] - lo[1];
    // No root is needed, as the measures are only compared with each other. Nodes at (0, 0), (3,
    // 0) and (3, 4) give 9 + 16 = 25.
    return du * du + dv * dv;
}

// ---- normals family

CMeshNodeLoopNormalsFamily::CMeshNodeLoopNormalsFamily(int id, IMeshNodeLoop* loop, int nodeNext)
    : CMeshNodeLoopFamily(id, nodeNext)
{
    if (loop)
        CMeshNodeLoopNormalsFamily::addNodeLoop(loop);
    m_pzSpaceStrategy = new NodeLoopNormalsStrategy(this);
}

void CMeshNodeLoopNormalsFamily::addNodeLoop(IMeshNodeLoop* loop)
{
    // This family holds a single loop. A further one is ignored without being linked, so it does
    // not pass into the family's ownership.
    if (!loop || queryNumNodeLoops() != 0)
        return;
    CMeshNodeLoopFamily::addNodeLoop(loop);
    loop->setOuterNodeLoop(1);
}

int CMeshNodeLoopNormalsFamily::chooseOuterLoop()
{
    // The answer is a status here and not a position as in the base class: 1 unless there is
    // exactly one loop, 0 once that loop is marked.
    const std::vector<IMeshNodeLoop*> found = loops();
    if (found.size() != 1)
        return 1;
    found[0]->setOuterNodeLoop(1);
    return 0;
}
