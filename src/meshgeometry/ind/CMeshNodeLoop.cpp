/*
 * Keeps an ordered list of mesh nodes that form one closed loop, and answers where those nodes lie
 * and how a point sits against their polygon. Nodes enter through adopt, which makes the loop
 * their geometry and appends them, so list order is chain order. The family is not held in a field
 * but found among the loop's uses, and it decides which (u, v) a node reports. Point
 * classification therefore rests on the family link and on any positions stored for it. A derived
 * loop adds normals, matched to nodes by index.
 */
#include "CMeshNodeLoop.h"

#include <algorithm>

#include "IMeshNodeLoopFamily.h"
#include "INode.h"
#include "mutPolygonOrientation.h"

namespace {

constexpr int kNodeLoopId = -1;
constexpr int kNodeLoopDimension = -1;

}  // namespace

void queryNodeLoopLocation(INode* node, IMeshNodeLoopFamily* family, double& u, double& v)
{
    // A null node leaves u and v as they were, so callers set them beforehand.
    if (!node)
        return;
    double uv[2] = {0.0, 0.0};
    // Stored positions are keyed by the family's mesh-geometry side. A null family casts to null,
    // and the node's own x and y then serve, with z dropped.
    IMeshGeometry* key = dynamic_cast<IMeshGeometry*>(family);
    if (key && node->findStoredParametricLocation(key, uv)) {
        u = uv[0];
        v = uv[1];
        return;
    }
    double point[3] = {0.0, 0.0, 0.0};
    node->queryCoordinates(point);
    u = point[0];
    v = point[1];
}

CMeshNodeLoop::CMeshNodeLoop(int count, const int* ids, const double* x, const double* y)
    : AMeshGeometry(kNodeLoopId, kNodeLoopDimension)
{
    if (count <= 0 || !x || !y)
        return;
    m_zNodes.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        INode* node = ids ? AMeshGeometry::createNodeWithId(ids[i], x[i], y[i], 0.0)
                          : AMeshGeometry::createNode(x[i], y[i], 0.0);
        adopt(node);
    }
}

CMeshNodeLoop::CMeshNodeLoop(int count, const int* ids, const double* points)
    : AMeshGeometry(kNodeLoopId, kNodeLoopDimension)
{
    if (count <= 0 || !points)
        return;
    m_zNodes.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Points are packed as x, y, z, so node 2 starts at offset 6.
        const double* point = points + 3 * i;
        INode* node = ids ? AMeshGeometry::createNodeWithIdAtPoint(ids[i], point)
                          : AMeshGeometry::createNodeAtPoint(point);
        adopt(node);
    }
}

// The nodes stay in the mesh database; they only lose this loop as their
// geometry, so that nothing asks a deleted loop about them.  (When the
// database releases its mesh first, the list has been emptied by then.)
CMeshNodeLoop::~CMeshNodeLoop()
{
    // The loop runs over a copy with the member list already empty, so a removal that comes back
    // during detaching cannot upset the iteration.
    const NodeList nodes = m_zNodes;
    m_zNodes.clear();
    for (INode* node : nodes)
        if (node)
            node->detachFromGeometry(this);
}

INode* CMeshNodeLoop::adopt(INode* node)
{
    if (!node)
        return nullptr;
    node->setGeometry(this);
    m_zNodes.push_back(node);
    return node;
}

int CMeshNodeLoop::queryNumNodes() { return static_cast<int>(m_zNodes.size()); }

int CMeshNodeLoop::getNodes(INode** out)
{
    if (out)
        std::copy(m_zNodes.begin(), m_zNodes.end(), out);
    return static_cast<int>(m_zNodes.size());
}

void CMeshNodeLoop::setNodeLoopFamily(IMeshNodeLoopFamily* family)
{
    if (ITopology* use = dynamic_cast<ITopology*>(family))
        addUse(use);
}

IMeshNodeLoopFamily* CMeshNodeLoop::queryNodeLoopFamily()
{
    // The first use that is a family wins; uses of other kinds are skipped.
    for (ITopology* use : queryUses())
        if (IMeshNodeLoopFamily* family = dynamic_cast<IMeshNodeLoopFamily*>(use))
            return family;
    return nullptr;
}

INode* CMeshNodeLoop::addNodeAtPoint(const double* point)
{
    return point ? adopt(AMeshGeometry::createNodeAtPoint(point)) : nullptr;
}

INode* CMeshNodeLoop::addNodeWithIdAtPoint(int id, const double* point)
{
    return point ? adopt(AMeshGeometry::createNodeWithIdAtPoint(id, point)) : nullptr;
}

INode* CMeshNodeLoop::addNode(double x, double y) { return adopt(AMeshGeometry::createNode(x, y, 0.0)); }

INode* CMeshNodeLoop::addNodeWithId(int id, double x, double y)
{
    return adopt(AMeshGeometry::createNodeWithId(id, x, y, 0.0));
}

bool CMeshNodeLoop::isOuterNodeLoop() { return m_bOuterLoop != 0; }
void CMeshNodeLoop::setOuterNodeLoop(unsigned char outer) { m_bOuterLoop = outer; }

void CMeshNodeLoop::getNodeLocations(std::vector<double>& u, std::vector<double>& v)
{
    IMeshNodeLoopFamily* family = queryNodeLoopFamily();
    u.assign(m_zNodes.size(), 0.0);
    v.assign(m_zNodes.size(), 0.0);
    for (size_t i = 0; i < m_zNodes.size(); ++i)
        queryNodeLoopLocation(m_zNodes[i], family, u[i], v[i]);
}

int CMeshNodeLoop::classifyPoint(double u, double v, const double* tolerance)
{
    std::vector<double> zU;
    std::vector<double> zV;
    getNodeLocations(zU, zV);
    int status = 0;
    return mutPointInPolygon2D(u, v, static_cast<int>(zU.size()), zU.data(), zV.data(), tolerance ? *tolerance : 0.0,
                               &status);
}

int CMeshNodeLoop::removeNode(INode* node)
{
    // Only the list entry goes, not the node. A node that is not in the list is no error, and the
    // answer is 0 either way.
    auto it = std::find(m_zNodes.begin(), m_zNodes.end(), node);
    if (it != m_zNodes.end())
        m_zNodes.erase(it);
    return 0;
}

int CMeshNodeLoop::removeElement(IElement*) { return 0; }

INode* CMeshNodeLoop::createNodeWithIdAtPoint(int id, const double* point) { return addNodeWithIdAtPoint(id, point); }
INode* CMeshNodeLoop::createNodeAtPoint(const double* point) { return addNodeAtPoint(point); }

int CMeshNodeLoop::deleteNode(INode* node)
{
    // A null node, or one whose geometry is something else, is refused with 1 before anything
    // changes.
    if (!node || node->queryGeometry() != static_cast<IMeshGeometry*>(this))
        return 1;
    // The list entry goes only after the base class reports 0; on any other result the node stays
    // in the loop and the code is passed on. Afterwards removeNode merely compares the pointer.
    const int result = AMeshGeometry::deleteNode(node);
    if (result != 0)
        return result;
    removeNode(node);
    return 0;
}

int CMeshNodeLoop::deleteElement(IElement*) { return 0; }

// ---- loop with normals

CMeshNodeLoopNormals::CMeshNodeLoopNormals(int count, const int* ids, const double* points, const double* normals)
    : CMeshNodeLoop(count, ids, points)
{
    if (count > 0 && normals)
        m_zNormals.assign(normals, normals + 3 * static_cast<size_t>(count));
}

// Ignores the stored flag, so setOuterNodeLoop(0) does not change this answer.
bool CMeshNodeLoopNormals::isOuterNodeLoop() { return true; }

bool CMeshNodeLoopNormals::queryNormal(int index, double* out) const
{
    // The whole triple must fit: with 4 normals (12 values) index 3 needs 3 * 3 + 3 = 12 and
    // passes, index 4 needs 15 and fails. On failure out is not written.
    if (index < 0 || !out || 3 * static_cast<size_t>(index) + 3 > m_zNormals.size())
        return false;
    std::copy_n(m_zNormals.begin() + 3 * index, 3, out);
    return true;
}
