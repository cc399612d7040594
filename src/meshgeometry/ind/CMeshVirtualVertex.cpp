/*
 * Implements a mesh vertex that stands on a single node and keeps its edges as topology uses.
 * Position is read from and written to the node, while the element size is cached in m_dSize. How
 * that size is filled depends on hasSoftPoint: without a soft point querySize derives it on demand
 * from the surroundings, with one it comes from proposeSize or setSize. Linked and partner
 * vertices, size samples and attached edges are separate records that do not enter the derived
 * size. The node pointer may be null, also after releaseNode, so code that needs the node tests it
 * first.
 */
#include "CMeshVirtualVertex.h"

#include <algorithm>
#include <cmath>

#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "INode.h"
#include "qorMeshFaceAdjacency.h"

CMeshVirtualVertex::CMeshVirtualVertex(int id, INode* node) : ATopology(id, 0), m_pzNode(node) {}

bool CMeshVirtualVertex::hasSoftPoint() const
{
    return m_pzNode && (m_pzNode->isSoftPoint() || m_pzNode->querySoftPoint() != nullptr);
}

// Nothing is created here: the caller gets the existing node if it is already a hard point,
// otherwise null.
INode* CMeshVirtualVertex::createHardPointNode(int)
{
    return m_pzNode && m_pzNode->isHardPoint() ? m_pzNode : nullptr;
}

INode* CMeshVirtualVertex::queryCloneNode() const { return m_pzNode ? m_pzNode->querySlaveScarNode() : nullptr; }

void CMeshVirtualVertex::addEdge(IMeshEdge* edge)
{
    if (ITopology* use = dynamic_cast<ITopology*>(edge))
        addUse(use);
}

void CMeshVirtualVertex::removeEdge(IMeshEdge* edge)
{
    if (ITopology* use = dynamic_cast<ITopology*>(edge))
        removeUse(use);
}

// The caller supplies the array; room for as many entries as there are uses is enough, since uses
// that are not edges are skipped.
int CMeshVirtualVertex::getEdges(IMeshEdge** out) const
{
    int n = 0;
    for (ITopology* use : queryUses())
        if (IMeshEdge* edge = dynamic_cast<IMeshEdge*>(use))
            out[n++] = edge;
    return n;
}

int CMeshVirtualVertex::queryHostSize(double* size, double* second)
{
    if (second)
        *second = 0.0;
    return querySize(size);
}

int CMeshVirtualVertex::querySize(double* size)
{
    // A size that is still not positive after computeSize is not final, so the next query tries
    // again.
    if (!hasSoftPoint() && m_dSize <= 0.0) {
        computeSize();
        if (m_dSize > 0.0 && m_pzNode && m_pzNode->queryFirstSize() <= 0.0)
            m_pzNode->setFirstSize(m_dSize);
    }
    if (size)
        *size = m_dSize;
    return 0;
}

// The smallest positive proposal wins: with 2.0 stored, 3.0 is ignored and 1.5 replaces it. Zero
// or negative proposals change nothing.
int CMeshVirtualVertex::proposeSize(double size)
{
    if (!hasSoftPoint())
        return 0;
    if (m_dSize > 0.0 && size > m_dSize)
        return 0;
    if (size > 0.0)
        m_dSize = size;
    // The node's first size is filled only while it is not positive, so a later, smaller proposal
    // lowers m_dSize alone.
    if (size > 0.0 && m_pzNode && m_pzNode->queryFirstSize() <= 0.0)
        m_pzNode->setFirstSize(size);
    return 0;
}

// Unlike proposeSize this overwrites without comparing, so it can also raise the size or clear it
// to zero.
void CMeshVirtualVertex::setSize(const double* size)
{
    if (size && hasSoftPoint())
        m_dSize = *size;
}

// The mean element-edge length at the node and the sizes of the faces
// around the vertex that are neither frozen nor meshed.
void CMeshVirtualVertex::computeSize()
{
    double sum = 0.0;
    int count = 0;
    // The edge length enters as one sample however many edges meet here: a length of 2 with face
    // sizes 4 and 6 gives (2 + 4 + 6) / 3 = 4.
    const double edgeLength = queryMinAdjacentElementLength();
    if (edgeLength > 0.0) {
        sum += edgeLength;
        ++count;
    }
    for (IMeshFace* face : collectFacesAroundVertex(this)) {
        if (face->isFrozen() || face->isMeshed())
            continue;
        double faceSize = 0.0;
        face->queryElementSize(&faceSize);
        sum += faceSize;
        ++count;
    }
    // With no samples the old m_dSize stays, which also avoids dividing by zero.
    if (count > 0)
        m_dSize = sum / count;
}

double CMeshVirtualVertex::queryMinAdjacentElementLength()
{
    if (!m_pzNode)
        return 0.0;
    const int n = m_pzNode->queryNumElementEdges();
    if (n <= 0)
        return 0.0;
    // The edge count sizes the buffer before the node fills it; null entries are skipped below and
    // left out of the divisor.
    std::vector<INode*> others(static_cast<size_t>(n), nullptr);
    const int got = m_pzNode->queryAdjacentNodes(others.data());
    const auto here = m_pzNode->queryCoordinates();
    double sum = 0.0;
    int counted = 0;
    for (int i = 0; i < got; ++i) {
        if (!others[static_cast<size_t>(i)])
            continue;
        const auto there = others[static_cast<size_t>(i)]->queryCoordinates();
        sum += std::sqrt((there[0] - here[0]) * (there[0] - here[0]) + (there[1] - here[1]) * (there[1] - here[1]) +
                         (there[2] - here[2]) * (there[2] - here[2]));
        ++counted;
    }
    // The result is the mean length: neighbours at distances 1, 2 and 6 give 3. Zero means that no
    // length is available.
    return counted > 0 ? sum / counted : 0.0;
}

bool CMeshVirtualVertex::hasNonCollapsibleEdge()
{
    for (ITopology* use : queryUses())
        if (IMeshEdge* edge = dynamic_cast<IMeshEdge*>(use); edge && edge->isCollapsible() == 0)
            return true;
    return false;
}

bool CMeshVirtualVertex::hasNodeCopySlaveEdge()
{
    for (ITopology* use : queryUses())
        if (IMeshEdge* edge = dynamic_cast<IMeshEdge*>(use); edge && edge->isNodeCopySlave())
            return true;
    return false;
}

void CMeshVirtualVertex::setLocation(const double* point)
{
    if (m_pzNode && point)
        m_pzNode->setCoordinates(point);
}

const double* CMeshVirtualVertex::queryLocation(double* out) const
{
    if (!m_pzNode || !out)
        return nullptr;
    m_pzNode->queryCoordinates(out);
    return out;
}

void CMeshVirtualVertex::queryCoordinates(double* xyz) const
{
    if (!m_pzNode)
        return;
    m_pzNode->queryCoordinates(xyz);
    // For a node lying on an edge, the point is evaluated again on that edge, using the node's
    // third size as the curve parameter. queryLocation skips this step and returns the node's
    // stored coordinates.
    if (IMeshEdge* edge = dynamic_cast<IMeshEdge*>(m_pzNode->queryGeometry()))
        edge->queryPointAtParameter(m_pzNode->queryThirdSize(), xyz);
}

// Only the pointer is dropped; the node is not deleted, and the argument is ignored.
int CMeshVirtualVertex::releaseNode(INode*)
{
    m_pzNode = nullptr;
    return 0;
}

// The return value is always 0.0; the mean is read through queryMeanSizeSample.
double CMeshVirtualVertex::addSizeSample(const double* size)
{
    m_zRelations.addSample(size);
    return 0.0;
}

double CMeshVirtualVertex::queryMeanSizeSample() const { return m_zRelations.meanSample(); }

int CMeshVirtualVertex::resetSizeSamples()
{
    m_zRelations.resetSamples();
    return 0;
}

void CMeshVirtualVertex::addLinkedVertex(IMeshVertex* vertex) { MeshVertexRelations::add(m_zRelations.linked, vertex); }
void CMeshVirtualVertex::removeLinkedVertex(IMeshVertex* vertex) { MeshVertexRelations::remove(m_zRelations.linked, vertex); }
void CMeshVirtualVertex::addPartnerVertex(IMeshVertex* vertex) { MeshVertexRelations::add(m_zRelations.partners, vertex); }
void CMeshVirtualVertex::removePartnerVertex(IMeshVertex* vertex) { MeshVertexRelations::remove(m_zRelations.partners, vertex); }

int CMeshVirtualVertex::getLinkedVertices(IMeshVertex** out) const
{
    return MeshVertexRelations::copy(m_zRelations.linked, out);
}

int CMeshVirtualVertex::getPartnerVertices(IMeshVertex** out) const
{
    return MeshVertexRelations::copy(m_zRelations.partners, out);
}

int CMeshVirtualVertex::getAttachedEdges(IMeshEdge** out) const
{
    std::copy(m_zAttachedEdges.begin(), m_zAttachedEdges.end(), out);
    return static_cast<int>(m_zAttachedEdges.size());
}

bool CMeshVirtualVertex::isAttachedEdge(const IMeshEdge* edge) const
{
    return std::find(m_zAttachedEdges.begin(), m_zAttachedEdges.end(), edge) != m_zAttachedEdges.end();
}

void CMeshVirtualVertex::getVertexPairs(int* count, IMeshVertex*** pairs, IMeshFace*)
{
    *count = 0;
    *pairs = nullptr;
}

// Returns 1 when the label was written; without a node it returns 0 and leaves the label
// untouched.
int CMeshVirtualVertex::queryFrozenNodeLabel(int* label) const
{
    if (!m_pzNode)
        return 0;
    *label = m_pzNode->queryId();
    return 1;
}
