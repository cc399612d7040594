/*
 * Implements shell and beam elements that hang on one element face and reach their edges through
 * it. Construction registers the element with its face and destruction removes it, so both sides
 * of the link have to change together. Second-order node lists are interleaved, corner then
 * mid-node, and the key-node queries and raiseOrderFromMidNodes rely on that layout. Quality
 * checks first gather the corner coordinates into a flat array and then grade it by metric number,
 * while the Jacobian check has the nodes reordered first.
 */
#include "CShellElement.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "CaeQor_QorPWNodeOrdering.h"
#include "IElementEdge.h"
#include "IElementFace.h"
#include "IElementVisitor.h"
#include "INode.h"
#include "qorElementJacobians.h"
#include "qorElementTypes.h"
#include "qorMeshToolFactory.h"
#include "qorShellMetrics.h"

namespace {

// Only corner counts are recognised. A shell built with 6 or 8 nodes gets QOR_UNKNOWN, and the
// constructor then passes 0 instead of 1 to the base; second-order shells come from
// raiseOrderFromMidNodes.
int shellType(int count) { return count == 3 ? QOR_TRIA : count == 4 ? QOR_QUAD : QOR_UNKNOWN; }

// Corners of an interleaved list: every second node of a 6- or 8-node list.
int copyKeyNodes(const ElementNodeList& nodes, bool secondOrder, INode** out)
{
    // Indices 0, 2, 4 of a 6-node list are the three corners; a first-order list is copied whole.
    const size_t step = secondOrder ? 2 : 1;
    int n = 0;
    for (size_t i = 0; i < nodes.size(); i += step)
        out[n++] = nodes[i];
    return n;
}

std::vector<INode*> keyNodes(const ElementNodeList& nodes, bool secondOrder)
{
    // Rounds up for second order so that the copy fits: 8 nodes give 4 slots, and the 3 nodes of a
    // beam give 2, its ends at indices 0 and 2.
    std::vector<INode*> keys((nodes.size() + (secondOrder ? 1 : 0)) / (secondOrder ? 2 : 1));
    keys.resize(static_cast<size_t>(copyKeyNodes(nodes, secondOrder, keys.data())));
    return keys;
}

}  // namespace

// ---------------------------------------------------------------- shells

CShellElement::CShellElement(int id, IElementFace* face, int nodeCount, INode* const* nodes)
    : AElement(id, shellType(nodeCount), shellType(nodeCount) == QOR_UNKNOWN ? 0 : 1), m_pzFace(face)
{
    // The face is told before the nodes are set, so addElement cannot count on this element's node
    // list here.
    if (m_pzFace)
        m_pzFace->addElement(this);
    setNodes(nodeCount, nodes);
}

CShellElement::~CShellElement()
{
    // The face must drop its pointer to this element before the element is gone.
    if (m_pzFace)
        m_pzFace->removeElement(this);
    m_pzFace = nullptr;
    m_pzPairedTria = nullptr;
}

std::vector<INode*> CShellElement::queryKeyNodeVector() const
{
    const int n = queryNumNodes();
    // Both the order and the count must fit. Skipping every second node of a list that is not
    // interleaved would lose corners.
    return keyNodes(m_zNodes, effectiveOrder() == 2 && (n == 6 || n == 8));
}

int CShellElement::queryKeyNodes(INode** out) const
{
    const int n = queryNumNodes();
    return copyKeyNodes(m_zNodes, effectiveOrder() == 2 && (n == 6 || n == 8), out);
}

int CShellElement::queryElementFaces(IElementFace** out) const
{
    if (!m_pzFace)
        return 0;
    out[0] = m_pzFace;
    return 1;
}

int CShellElement::queryNumEdges() const { return m_pzFace ? m_pzFace->queryNumElementEdges() : 0; }

int CShellElement::queryElementEdges(IElementEdge** out) const
{
    return m_pzFace ? m_pzFace->getElementEdges(out) : 0;
}

int CShellElement::replaceNode(INode* oldNode, INode* newNode)
{
    // Four slots suffice for the edges of a triangle or quadrilateral. The edges are updated even
    // if the element's own list turns out not to hold the old node.
    IElementEdge* edges[4] = {};
    const int n = queryElementEdges(edges);
    for (int i = 0; i < n; ++i)
        if (edges[i])
            edges[i]->replaceNode(oldNode, newNode);
    auto it = std::find(m_zNodes.begin(), m_zNodes.end(), oldNode);
    if (it == m_zNodes.end())
        return 0;
    *it = newNode;
    // Reached only when the node list changed, so a call that finds nothing does not count as an
    // edit here.
    qorMeshEdits::note();
    return 1;
}

void CShellElement::raiseOrderFromMidNodes()
{
    const int corners = queryNumNodes();
    if (corners != 3 && corners != 4)
        return;
    // Corners go to the even slots; the odd ones stay null until an edge supplies its mid-node.
    INode* list[8] = {};
    for (int i = 0; i < corners; ++i)
        list[2 * i] = m_zNodes[i];
    IElementEdge* edges[4] = {};
    const int n = queryElementEdges(edges);
    if (n == 0)
        return;
    int matched = 0, missing = 0;
    for (int e = 0; e < n; ++e) {
        if (!edges[e])
            continue;
        INode* ends[2] = {};
        edges[e]->getEndNodes(ends);
        // An end that is not in the list gives an index equal to `corners`, which the test below
        // rejects.
        const auto a = std::find(m_zNodes.begin(), m_zNodes.end(), ends[0]) - m_zNodes.begin();
        const auto b = std::find(m_zNodes.begin(), m_zNodes.end(), ends[1]) - m_zNodes.begin();
        if (a >= corners || b >= corners)
            continue;
        INode* mid = edges[e]->queryMidNode();
        // The sum of neighbouring corner indices is the slot between them: corners 1 and 2 occupy
        // slots 2 and 4, and 1 + 2 = 3. The closing edge breaks this: in a quadrilateral 3 + 0 = 3
        // must become 7, in a triangle 2 + 0 = 2 must become 5. The test for corner 0 keeps edge
        // 1-2 of a quadrilateral, which also sums to 3, where it is.
        int position = static_cast<int>(a + b);
        if ((a == 0 || b == 0) && position == corners - 1)
            position = 2 * corners - 1;
        list[position] = mid;
        ++matched;
        if (!mid)
            ++missing;
    }
    // The order is raised only if each side was matched to an edge and has a mid-node, so the
    // interleaved layout is complete.
    if (matched == corners && missing == 0) {
        setNodes(2 * corners, list);
        setRawOrder(2);
        return;
    }
    if (missing == 0)
        return;
    // Partial mid-nodes are taken only in adaptive remeshing.
    qorMeshToolFactory* factory = qorMeshToolFactory::getInstance();
    if (!factory || factory->getMeshingMode() != 10)
        return;
    // Closing the gaps loses the fixed corner and mid-node slots: a triangle with one mid-node on
    // edge 0-1 becomes corner 0, mid, corner 1, corner 2. The raw order is left alone.
    INode* packed[8];
    int count = 0;
    for (INode* node : list)
        if (node)
            packed[count++] = node;
    setNodes(count, packed);
}

IElementEdge* CShellElement::queryCommonElementEdge(const IElement* other) const
{
    if (!other)
        return nullptr;
    IElementEdge* mine[4] = {};
    const int n = queryElementEdges(mine);
    IElementEdge* theirs[12] = {};
    const int m = std::min(other->queryNumEdges(), 12);
    if (m <= 0)
        return nullptr;
    other->queryElementEdges(theirs);
    // Edges are compared by pointer, and the first match in the other element's order is returned.
    for (int i = 0; i < m; ++i)
        if (theirs[i] && std::find(mine, mine + n, theirs[i]) != mine + n)
            return theirs[i];
    return nullptr;
}

namespace {
// A quality check that ran out of memory says so on the console and fails.
int qualityCheckOutOfMemory(const std::bad_alloc& e)
{
    std::printf("Error: in CShellElement::checkQuality..\n");
    std::printf("... catch(bad_alloc&) ...\n");
    std::printf("... exception: %s\n", e.what());
    return 1;
}
} // namespace

int CShellElement::gatherCoordinates(double xyz[24]) const
{
    // Eight nodes of three coordinates fill the 24 doubles exactly. A null node still counts in
    // the result, but its three values are not written.
    const int n = std::min(queryNumNodes(), 8);
    for (int i = 0; i < n; ++i)
        if (m_zNodes[i])
            m_zNodes[i]->queryCoordinates(xyz + 3 * i);
    return n;
}

int CShellElement::checkQualityAt(int metric, int n, const double* xyz, double* values)
{
    // No exception leaves this function; a failure comes back as 1. The caller's array needs four
    // entries, since metric 7 writes values[3].
    try {
        values[0] = 0.0;
        // Maps the node count to the shape code the metric helpers take: 3 to 2, 6 to 3, 4 to 5, 8
        // to 6. Any other count is treated like a 3-node triangle.
        const int code = n == 6 ? 3 : n == 4 ? 5 : n == 8 ? 6 : 2;
        const bool quad = code == 5 || code == 6;
        switch (metric) {
        case 1: return shellQualityGrade(code, 1, xyz, values);
        case 2:
            if (quad)
                quadSkewAngle(code, xyz, values);
            else
                triangleMinAngle(code, xyz, values);
            return 0;
        case 3:
            if (quad)
                return quadWarpRatio(code, xyz, values);
            triangleWarp(code, xyz, values);
            return 0;
        case 4:
            if (quad)
                return shellQuadTaper(code, xyz, values);
            return 0;
        case 5: return shellEdgeLengthRatio(code, 1, xyz, &values[1], &values[2], &values[0]);
        case 6: values[0] = code == 5 ? shellQuadJacobianRatio(xyz) : 1.0; return 0;
        case 7: {
            int count = 0;
            double angles[4];
            const int result = shellCornerAngles(n, xyz, &count, angles);
            // Starting values that any ordinary angle replaces. If no angle is reported they
            // remain, and values[0] comes out as 1e10.
            double smallest = 1e10, largest = 0.0;
            for (int k = 0; k < count; ++k) {
                smallest = std::min(smallest, angles[k]);
                largest = std::max(largest, angles[k]);
            }
            values[0] = smallest;
            values[3] = largest;
            return result;
        }
        default: return 0;
        }
    } catch (std::bad_alloc& e) {
        return qualityCheckOutOfMemory(e);
    } catch (...) {
        return 1;
    }
}

int CShellElement::checkQuality(int metric, double* values)
{
    try {
        values[0] = 0.0;
        const int count = std::min(queryNumNodes(), 8);
        // The Jacobian ratio of a shell that is not a 4-node quadrilateral
        // and the taper of a triangle read no corner.
        if (metric == 6 && count != 4) {
            values[0] = 1.0;
            return 0;
        }
        if (metric == 4 && count != 4 && count != 8)
            return 0;
        // Zeroed because gatherCoordinates skips null nodes, which then read as lying at the
        // origin instead of being undefined.
        double xyz[24] = {};
        const int n = gatherCoordinates(xyz);
        return checkQualityAt(metric, n, xyz, values);
    } catch (std::bad_alloc& e) {
        return qualityCheckOutOfMemory(e);
    } catch (...) {
        return 1;
    }
}

int CShellElement::computeJacobian(double& minimum, double& ratio)
{
    // The Jacobian routine reads corners first, then mid-nodes.
    INode* nodes[20] = {};
    const int n = ReorderNodesQORToPW(this, nodes);
    double xyz[60];
    for (int i = 0; i < n; ++i) {
        // One missing node ends the check with 0 and leaves minimum and ratio untouched, so the
        // caller should set them beforehand.
        if (!nodes[i])
            return 0;
        nodes[i]->queryCoordinates(xyz + 3 * i);
    }
    computeElementJacobians(n, xyz, queryNeutralType(), &ratio, &minimum);
    return 0;
}

// Works on coordinates supplied by the caller, in the order of the element's own node list. No
// reordering is done, hence the refusal of second-order elements, where mid-nodes stand between
// corners. False means nothing was computed.
bool CShellElement::computeJacobianAt(int nodeCount, const double* xyz, double& minimum, double& ratio) const
{
    const IElement* self = this;
    const int n = queryNumNodes();
    if (self->queryOrder() == 2 || n > 8 || nodeCount != n)
        return false;
    for (int i = 0; i < n; ++i)
        if (!m_zNodes[i])
            return false;
    computeElementJacobians(n, xyz, queryNeutralType(), &ratio, &minimum);
    return true;
}

void CShellElement::accept(IElementVisitor* visitor)
{
    if (visitor)
        visitor->visitShell(this);
}

void CShellElement::setElementFaces(IElementFace* const* faces)
{
    if (!faces || !faces[0])
        return;
    // The former face is not told, so detachFromElementFaces has to come first if the element
    // still has one.
    m_pzFace = faces[0];
    m_pzFace->addElement(this);
}

void CShellElement::forgetElementFace(IElementFace* face)
{
    // Only clears the pointer and does not call back into the face, unlike detachFromElementFaces.
    // A different face is ignored.
    if (m_pzFace == face)
        m_pzFace = nullptr;
}

void CShellElement::detachFromElementFaces()
{
    if (m_pzFace)
        m_pzFace->removeElement(this);
    m_pzFace = nullptr;
}

int CShellElement::querySplitDiagonal(INode* corner, int count, IElement* const* elements) const
{
    if (m_iType != QOR_QUAD || queryNumNodes() < 4)
        return 0;
    // Only the four corners are searched. A corner that is not among them is treated like corner
    // 0.
    const auto found = std::find(m_zNodes.begin(), m_zNodes.begin() + 4, corner) - m_zNodes.begin();
    const int i = found < 4 ? static_cast<int>(found) : 0;
    // Clearing bit 1 folds opposite corners together: 0 and 2 give 0, 1 and 3 give 1. They lie on
    // the same diagonal, so they must get the same answer.
    const int parity = i & ~2;
    const IElement* neighbour = nullptr;
    for (int e = 0; e < count; ++e) {
        const IElement* other = elements[e];
        if (!other)
            continue;
        int shared = 0;
        for (INode* node : other->queryNodeVector())
            if (std::find(m_zNodes.begin(), m_zNodes.begin() + 4, node) != m_zNodes.begin() + 4)
                ++shared;
        // Two shared corners mean a common side. The search goes on, so the last such element in
        // the list decides.
        if (shared >= 2)
            neighbour = other;
    }
    const auto* shell = dynamic_cast<const CShellElement*>(neighbour);
    if (!shell || !shell->getPairedTria())
        return 0;
    // The answer turns on whether the neighbour's paired triangle is in the list too. For corner 2
    // the parity is 0, giving 2 if it is listed and 1 if not; for corner 3 the two are swapped. A
    // neighbour without a pair gives 0, meaning no choice.
    const bool pairedListed =
        std::find(elements, elements + count, static_cast<IElement*>(shell->getPairedTria())) != elements + count;
    if (pairedListed)
        return parity == 0 ? 2 : 1;
    return parity == 0 ? 1 : 2;
}

// ---------------------------------------------------------------- beams

CBeamElement::CBeamElement(int id, IElementFace* face, INode* const* nodes)
    : AElement(id, QOR_BEAM, 1, nodes), m_pzFace(face)
{
    // Unlike a shell, a beam hands its nodes to the base first, before the face is told.
    if (m_pzFace)
        m_pzFace->addElement(this);
}

CBeamElement::~CBeamElement()
{
    if (m_pzFace)
        m_pzFace->removeElement(this);
    m_pzFace = nullptr;
}

std::vector<INode*> CBeamElement::queryKeyNodeVector() const
{
    // A second-order beam lists end, mid, end, so the key nodes are the first and the third.
    return keyNodes(m_zNodes, effectiveOrder() == 2 && queryNumNodes() == 3);
}

int CBeamElement::queryElementFaces(IElementFace** out) const
{
    if (!m_pzFace)
        return 0;
    out[0] = m_pzFace;
    return 1;
}

int CBeamElement::queryNumEdges() const { return m_pzFace ? m_pzFace->queryNumElementEdges() : 0; }

int CBeamElement::queryElementEdges(IElementEdge** out) const
{
    // Without a face there are no edges: the result is 0 and the array is not written.
    return m_pzFace ? m_pzFace->getElementEdges(out) : 0;
}

void CBeamElement::accept(IElementVisitor* visitor)
{
    if (visitor)
        visitor->visitBeam(this);
}

void CBeamElement::setElementFaces(IElementFace* const* faces)
{
    if (!faces || !faces[0])
        return;
    // As with shells, an earlier face keeps its entry unless the beam was detached before.
    m_pzFace = faces[0];
    m_pzFace->addElement(this);
}

void CBeamElement::forgetElementFace(IElementFace* face)
{
    if (m_pzFace == face)
        m_pzFace = nullptr;
}

void CBeamElement::detachFromElementFaces()
{
    // Removal comes before the pointer is cleared, since the face is reached through it. Calling
    // this again does nothing.
    if (m_pzFace)
        m_pzFace->removeElement(this);
    m_pzFace = nullptr;
}
