/*
 * Stands in for a second copy of a mesh vertex by passing calls on to the cloned vertex and
 * swapping the resulting node for its clone. The creating calls first make sure the cloned vertex
 * has a node and then ask it for the clone node, because the clone hangs on that node's scar link.
 * Edges, sizes, frozen state and the stored value live in the cloned vertex, so a change made
 * through either object is seen by both. With no cloned vertex, the calls do nothing or return a
 * neutral or failure value.
 */
#include "CMeshVertexClone.h"

#include "IVertex.h"
#include "INode.h"

CMeshVertexClone::CMeshVertexClone(int id, IMeshVertex* clonedVertex) : AMeshGeometry(id, 0), m_pzCloned(clonedVertex) {}

int CMeshVertexClone::queryAppId() const { return m_pzCloned ? m_pzCloned->queryAppId() : -1; }
int CMeshVertexClone::queryDisplayId() const { return m_pzCloned ? m_pzCloned->queryDisplayId() : -1; }
IVertex* CMeshVertexClone::queryGeomVertex() const { return m_pzCloned ? m_pzCloned->queryGeomVertex() : nullptr; }

INode* CMeshVertexClone::createNodeWithLabel(int label)
{
    if (!m_pzCloned)
        return nullptr;
    // The original node comes first: a CMeshVertex without a node of its own answers null to
    // createCloneNode. If no clone can be made, the original is returned instead.
    INode* node = m_pzCloned->createNodeWithLabel(label);
    INode* clone = m_pzCloned->createCloneNode();
    return clone ? clone : node;
}

INode* CMeshVertexClone::createHardPointNode(int label)
{
    if (!m_pzCloned)
        return nullptr;
    m_pzCloned->createHardPointNode(label);
    // Only the clone is returned here; unlike createNodeWithLabel there is no fallback to the
    // original node.
    return m_pzCloned->createCloneNode();
}

// The point is not used: the clone stands where the cloned vertex is.
INode* CMeshVertexClone::createNode(const double*)
{
    if (!m_pzCloned)
        return nullptr;
    // The null point makes the cloned vertex use its own coordinates.
    INode* node = m_pzCloned->createNode(nullptr);
    INode* clone = m_pzCloned->createCloneNode();
    return clone ? clone : node;
}

INode* CMeshVertexClone::createCloneNode()
{
    if (!m_pzCloned)
        return nullptr;
    // An existing node is simply returned by this call, so it only has an effect when the cloned
    // vertex has none yet.
    m_pzCloned->createNode(nullptr);
    return m_pzCloned->createCloneNode();
}

INode* CMeshVertexClone::queryNode() const
{
    if (!m_pzCloned)
        return nullptr;
    // Starts from queryNode, so a node borrowed across a short edge counts too, whereas
    // queryCloneNode on a CMeshVertex looks only at its own slot. Nothing is created: without a
    // clone the original node is the answer.
    INode* node = m_pzCloned->queryNode();
    INode* clone = node ? node->querySlaveScarNode() : nullptr;
    return clone ? clone : node;
}

INode* CMeshVertexClone::queryCloneNode() const { return m_pzCloned ? m_pzCloned->queryCloneNode() : nullptr; }

void CMeshVertexClone::addEdge(IMeshEdge* edge)
{
    // The edge is filed under the cloned vertex, so edges of both copies share one list and walks
    // from the original see them.
    if (m_pzCloned)
        m_pzCloned->addEdge(edge);
}

void CMeshVertexClone::removeEdge(IMeshEdge* edge)
{
    if (m_pzCloned)
        m_pzCloned->removeEdge(edge);
}

int CMeshVertexClone::queryNumEdges() const { return m_pzCloned ? m_pzCloned->queryNumEdges() : 0; }
int CMeshVertexClone::getEdges(IMeshEdge** out) const { return m_pzCloned ? m_pzCloned->getEdges(out) : 0; }

int CMeshVertexClone::queryHostSize(double* size, double* second)
{
    // A result of 1 means there is no cloned vertex, and the output sizes are then left unwritten.
    return m_pzCloned ? m_pzCloned->queryHostSize(size, second) : 1;
}

int CMeshVertexClone::proposeSize(double size) { return m_pzCloned ? m_pzCloned->proposeSize(size) : 1; }
int CMeshVertexClone::querySize(double* size) { return m_pzCloned ? m_pzCloned->querySize(size) : 1; }
bool CMeshVertexClone::isFrozen() { return m_pzCloned && m_pzCloned->isFrozen(); }

void CMeshVertexClone::updateFrozenStatus()
{
    if (m_pzCloned)
        m_pzCloned->updateFrozenStatus();
}

bool CMeshVertexClone::hasNonCollapsibleEdge() { return m_pzCloned && m_pzCloned->hasNonCollapsibleEdge(); }
bool CMeshVertexClone::hasNodeCopySlaveEdge() { return m_pzCloned && m_pzCloned->hasNodeCopySlaveEdge(); }

void CMeshVertexClone::loadNodeWithLabel(int label)
{
    if (m_pzCloned)
        m_pzCloned->loadNodeWithLabel(label);
}

void CMeshVertexClone::loadFrozenData()
{
    if (m_pzCloned)
        m_pzCloned->loadFrozenData();
}

void CMeshVertexClone::setLocation(const double* point)
{
    if (m_pzCloned)
        m_pzCloned->setLocation(point);
}

const double* CMeshVertexClone::queryLocation(double* out) const
{
    return m_pzCloned ? m_pzCloned->queryLocation(out) : nullptr;
}

// A CMeshVertex compares the node with its own slot, so passing the clone node releases nothing.
int CMeshVertexClone::releaseNode(INode* node) { return m_pzCloned ? m_pzCloned->releaseNode(node) : 0; }

void CMeshVertexClone::setNode(INode* node)
{
    if (m_pzCloned)
        m_pzCloned->setNode(node);
}

double CMeshVertexClone::queryMeanSizeSample() const { return m_pzCloned ? m_pzCloned->queryMeanSizeSample() : 0.0; }

void CMeshVertexClone::queryCoordinates(double* xyz) const
{
    // Goes straight to the geometry vertex; without one xyz keeps whatever the caller put there.
    if (IVertex* geom = queryGeomVertex())
        geom->queryCoordinates(xyz);
}

void CMeshVertexClone::getVertexPairs(int* count, IMeshVertex*** pairs, IMeshFace*)
{
    *count = 0;
    *pairs = nullptr;
}

void CMeshVertexClone::setValue(double value)
{
    if (m_pzCloned)
        m_pzCloned->setValue(value);
}

double CMeshVertexClone::queryValue() const { return m_pzCloned ? m_pzCloned->queryValue() : 0.0; }

int CMeshVertexClone::removeNode(INode* node)
{
    // Node removal belongs to the mesh-geometry side, so the cloned vertex has to be cast across
    // to that interface first.
    IMeshGeometry* cloned = clonedGeometry();
    return cloned ? cloned->removeNode(node) : 0;
}

int CMeshVertexClone::deleteNode(INode* node)
{
    if (!m_pzCloned)
        return 0;
    IMeshGeometry* cloned = clonedGeometry();
    // Given the clone node, a CMeshVertex deletes just that one and clears the link; given its own
    // node while not frozen, it deletes the clone as well. The result is 1 when the cloned vertex
    // has no mesh-geometry part.
    return cloned ? cloned->deleteNode(node) : 1;
}
