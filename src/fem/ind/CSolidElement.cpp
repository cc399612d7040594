/*
 * Answers connectivity, volume and Jacobian queries for solid elements whose faces are kept
 * outside the object, in one static map per class keyed by the element's address. setElementFaces
 * fills an element's entry, and the face queries read it back through the virtual faceEntry.
 * Element edges are not stored: they are gathered from those faces and matched to a corner-pair
 * table. Volume and Jacobian work starts from the node coordinates in host order instead and needs
 * no faces. An entry lasts until detachFromElementFaces, which each concrete destructor calls.
 */
#include "CSolidElement.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "CaeQor_QorPWNodeOrdering.h"
#include "CaeUtils_ElemMath.h"
#include "IElementEdge.h"
#include "IElementFace.h"
#include "IElementVisitor.h"
#include "INode.h"
#include "qorElementJacobians.h"
#include "qorElementTypes.h"
#include "qorTetraShapeRatios.h"

namespace {

// The pairs index the corner list of queryKeyNodeVector, and their sequence is the order in which
// queryElementEdges reports. The direction within a pair is free, because the match accepts either
// end first.
constexpr int kTetraEdges[6][2] = {{2, 1}, {1, 3}, {3, 2}, {0, 2}, {3, 0}, {1, 0}};
constexpr int kPyramidEdges[8][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 4}, {2, 4}, {3, 4}};
// Corners 0-1-2 and 3-4-5 are the two triangles; the last three pairs join corner k to k + 3.
constexpr int kPentaEdges[9][2] = {{0, 1}, {1, 2}, {2, 0}, {4, 3}, {3, 5}, {5, 4}, {0, 3}, {1, 4}, {2, 5}};
constexpr int kHexaEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 7}, {7, 6},
                                   {6, 5}, {5, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

// One process-wide face table per solid class.
template <std::size_t N>
using FaceTable = std::unordered_map<const CSolidElement*, std::array<IElementFace*, N>>;

// Being a function-local static, the table is built on first use, so it exists however early an
// element asks for it.
FaceTable<4>& tetraFaces()
{
    static FaceTable<4> table;
    return table;
}
FaceTable<5>& pyramidFaces()
{
    static FaceTable<5> table;
    return table;
}
FaceTable<5>& pentaFaces()
{
    static FaceTable<5> table;
    return table;
}
FaceTable<6>& hexaFaces()
{
    static FaceTable<6> table;
    return table;
}

template <std::size_t N>
IElementFace** entryOf(FaceTable<N>& table, const CSolidElement* element, bool create)
{
    auto it = table.find(element);
    if (it == table.end()) {
        if (!create)
            return nullptr;
        // The empty braces set every slot to null, so a new entry reads as having no faces.
        it = table.emplace(element, std::array<IElementFace*, N>{}).first;
    }
    // The pointer leads into the map's own storage. Later insertions and rehashes leave it valid;
    // erasing this element's entry does not.
    return it->second.data();
}

}  // namespace

// Counts entries, not faces: an element whose faces have all been forgotten still counts until its
// entry is erased.
std::size_t solidFaceTableSize(int neutralType)
{
    switch (neutralType) {
    case 3: return tetraFaces().size();
    case 4: return hexaFaces().size();
    case 6: return pentaFaces().size();
    case 7: return pyramidFaces().size();
    default: return 0;
    }
}

namespace {

// ElemMath kind code of a solid type and order, 0 for anything else.
int volumeKind(int type, int order)
{
    namespace EM = TYX::CaeUtils::ElemMath;
    switch (type) {
    case QOR_TETRA: return order == 2 ? EM::TETRA10 : EM::TETRA4;
    case QOR_PYRAMID: return order == 2 ? EM::PYRAMID13 : EM::PYRAMID5;
    case QOR_PENTA: return order == 2 ? EM::PENTA15 : EM::PENTA6;
    case QOR_HEXA: return order == 2 ? EM::HEXA20 : EM::HEXA8;
    default: return 0;
    }
}

// Coordinates of the element's nodes in host order; answers the count.
int hostCoordinates(const IElement* element, double* xyz)
{
    // Twenty nodes is the largest case, the second-order hexahedron, hence the callers' buffers of
    // 60 doubles.
    INode* nodes[20] = {};
    const int n = ReorderNodesQORToPW(element, nodes);
    for (int i = 0; i < n; ++i) {
        // One missing node voids the whole set, since a partial set of coordinates would describe
        // another shape.
        if (!nodes[i])
            return 0;
        nodes[i]->queryCoordinates(xyz + 3 * i);
    }
    return n;
}

}  // namespace

CSolidElement::CSolidElement(int id, int type, INode* const* nodes) : AElement(id, type, 1, nodes) {}

std::vector<INode*> CSolidElement::queryKeyNodeVector() const
{
    // An element that is not effectively second order has no mid-nodes to filter out, so its whole
    // node list is the answer.
    if (effectiveOrder() != 2)
        return {m_zNodes.begin(), m_zNodes.end()};
    const int corners = queryElementNodeCount(m_iType, 1);
    const int* table = queryHostOrderTable(queryNumNodes());
    std::vector<INode*> keys;
    if (!table)
        return keys;
    // The table maps host positions to stored positions and its leading entries are the corners,
    // so a ten-node tetrahedron yields the nodes at table[0] to table[3].
    for (int k = 0; k < corners; ++k)
        keys.push_back(m_zNodes[table[k]]);
    return keys;
}

// The same nodes as queryKeyNodeVector, without a list on the heap (the
// quality passes ask every tetrahedron).
int CSolidElement::queryKeyNodes(INode** out) const
{
    if (effectiveOrder() != 2) {
        std::copy(m_zNodes.begin(), m_zNodes.end(), out);
        return static_cast<int>(m_zNodes.size());
    }
    const int corners = queryElementNodeCount(m_iType, 1);
    const int* table = queryHostOrderTable(queryNumNodes());
    if (!table)
        return 0;
    for (int k = 0; k < corners; ++k)
        out[k] = m_zNodes[table[k]];
    return corners;
}

// The count returned is that of the face pattern, even when some nodes are absent; those slots
// hold null. An order other than 1 or 2 gives 0.
int CSolidElement::queryFaceNodes(int faceIndex, int reversed, INode** out) const
{
    int positions[8];
    const int count = (m_iOrder == 1 || m_iOrder == 2) ? querySolidFaceNodes(m_iType, faceIndex, m_iOrder, positions) : 0;
    for (int k = 0; k < count; ++k)
        out[k] = nullptr;
    for (int k = 0; k < count; ++k) {
        // Reversal keeps the first node and runs the others backwards: with four positions p0 p1
        // p2 p3, k = 1 reads positions[3], giving p0 p3 p2 p1.
        const int position = (reversed && k > 0) ? positions[count - k] : positions[k];
        out[k] = position < queryNumNodes() ? m_zNodes[position] : nullptr;
    }
    return count;
}

// The slot holding the face doubles as its face index for queryFaceNodes, so setElementFaces must
// receive the faces in that numbering.
int CSolidElement::queryElementFaceNodes(IElementFace* face, int, INode** out) const
{
    IElementFace* const* entry = faceEntry(false);
    if (!entry || !face)
        return 0;
    for (int i = 0; i < faceCount(); ++i)
        if (entry[i] == face)
            return queryFaceNodes(i, 0, out);
    return 0;
}

int CSolidElement::queryNumElementFaces() const
{
    IElementFace* const* entry = faceEntry(false);
    if (!entry)
        return 0;
    return static_cast<int>(std::count_if(entry, entry + faceCount(), [](IElementFace* f) { return f != nullptr; }));
}

int CSolidElement::queryElementFaces(IElementFace** out) const
{
    IElementFace* const* entry = faceEntry(false);
    if (!entry)
        return 0;
    int n = 0;
    for (int i = 0; i < faceCount(); ++i)
        if (entry[i])
            out[n++] = entry[i];
    return n;
}

int CSolidElement::queryNumEdges() const
{
    return queryNumElementFaces() > 0 ? edgeCount() : 0;
}

// The return value is the full edge count even when edges are missing, so callers must test for
// null. Edges found are packed to the front in table order, which means slot k matches table row k
// only when none before it is missing. out needs room for edgeCount entries.
int CSolidElement::queryElementEdges(IElementEdge** out) const
{
    const int n = edgeCount();
    for (int i = 0; i < n; ++i)
        out[i] = nullptr;
    IElementFace* faces[6] = {};
    const int f = queryElementFaces(faces);
    if (f == 0)
        return n;
    std::vector<IElementEdge*> gathered;
    for (int i = 0; i < f; ++i) {
        IElementEdge* edges[4] = {};
        const int e = faces[i]->getElementEdges(edges);
        gathered.insert(gathered.end(), edges, edges + e);
    }
    // Neighbouring faces share an edge, so it is gathered twice; sorting by address brings the
    // copies together for unique to drop.
    std::sort(gathered.begin(), gathered.end());
    gathered.erase(std::unique(gathered.begin(), gathered.end()), gathered.end());
    const std::vector<INode*> keys = queryKeyNodeVector();
    const EdgeCorners* table = edgeTable();
    int written = 0;
    for (int k = 0; k < n; ++k) {
        // The key list can be shorter than the table expects, for instance empty when no host
        // order table exists.
        if (table[k][0] >= static_cast<int>(keys.size()) || table[k][1] >= static_cast<int>(keys.size()))
            continue;
        INode* a = keys[table[k][0]];
        INode* b = keys[table[k][1]];
        for (IElementEdge* edge : gathered) {
            if (!edge)
                continue;
            INode* ends[2] = {};
            edge->getEndNodes(ends);
            if ((ends[0] == a && ends[1] == b) || (ends[0] == b && ends[1] == a)) {
                out[written++] = edge;
                break;
            }
        }
    }
    return n;
}

// Returns 0 in every case. When no coordinates can be had, minimum and ratio keep the caller's
// values, so set them beforehand.
int CSolidElement::computeJacobian(double& minimum, double& ratio)
{
    // The Jacobian routine reads corners first, then mid-nodes.
    double xyz[60];
    const int n = hostCoordinates(this, xyz);
    if (n > 0)
        computeElementJacobians(n, xyz, queryNeutralType(), &ratio, &minimum);
    return 0;
}

void CSolidElement::accept(IElementVisitor* visitor)
{
    if (visitor)
        visitor->visitSolid(this);
}

// The array must hold faceCount entries, of which some may be null. An existing entry is
// overwritten without telling its old faces, so detach first when replacing faces.
void CSolidElement::setElementFaces(IElementFace* const* faces)
{
    if (!faces)
        return;
    for (int i = 0; i < faceCount(); ++i)
        if (faces[i])
            faces[i]->addElement(this);
    IElementFace** entry = faceEntry(true);
    std::copy(faces, faces + faceCount(), entry);
}

// Changes only this element's entry and does not call the face. The remaining faces close up in
// order: A B C D without B becomes A C D null.
void CSolidElement::forgetElementFace(IElementFace* face)
{
    IElementFace** entry = faceEntry(false);
    if (!face || !entry)
        return;
    int kept = 0;
    for (int i = 0; i < faceCount(); ++i)
        if (entry[i] && entry[i] != face)
            entry[kept++] = entry[i];
    std::fill(entry + kept, entry + faceCount(), nullptr);
}

void CSolidElement::detachFromElementFaces()
{
    IElementFace** entry = faceEntry(false);
    if (!entry)
        return;
    for (int i = 0; i < faceCount(); ++i)
        if (entry[i])
            entry[i]->removeElement(this);
    // The erase comes last because entry points into the storage it frees. A second detach then
    // finds no entry and does nothing.
    eraseFaceEntry();
}

double CSolidElement::computeVolume()
{
    const int kind = volumeKind(m_iType, effectiveOrder());
    // The node count must fit the type and order exactly, as the formula reads a fixed number of
    // points. The 0.0 returned here means no answer, not a flat element.
    if (kind == 0 || queryNumNodes() != queryElementNodeCount(m_iType, effectiveOrder()))
        return 0.0;
    double xyz[60];
    if (hostCoordinates(this, xyz) == 0)
        return 0.0;
    return TYX::CaeUtils::ElemMath::ComputeVolume(kind, 0, xyz, nullptr, false);
}

bool CSolidElement::isJacobianAcceptable(double limit, bool flag)
{
    double xyz[60];
    const int n = hostCoordinates(this, xyz);
    return isElementJacobianAcceptable(queryNeutralType(), n, xyz, limit, flag);
}

// ---------------------------------------------------------------- kinds

CTetra::CTetra(int id, INode* const* nodes) : CSolidElement(id, QOR_TETRA, nodes) {}
// Detaching belongs in each concrete destructor: by the time the base destructor runs, the
// overrides of faceCount, faceEntry and eraseFaceEntry are gone. Without it, faces would keep a
// dangling element, and a new element at the same address would inherit the old entry.
CTetra::~CTetra() { detachFromElementFaces(); }
const EdgeCorners* CTetra::edgeTable() const { return kTetraEdges; }
IElementFace** CTetra::faceEntry(bool create) const { return entryOf(tetraFaces(), static_cast<const CSolidElement*>(this), create); }
void CTetra::eraseFaceEntry() { tetraFaces().erase(this); }

int CTetra::computeTetraMeasures(double& first, double& second)
{
    // Cleared first so that the early exits leave both measures at zero; the return value is 0
    // either way and cannot tell them apart.
    first = 0.0;
    second = 0.0;
    // Room for 20, not 4, because queryKeyNodes copies the entire node list when the element is
    // not effectively second order.
    INode* corners[20] = {};
    if (queryKeyNodes(corners) < 4)
        return 0;
    double p[4][3];
    for (int i = 0; i < 4; ++i) {
        if (!corners[i])
            return 0;
        corners[i]->queryCoordinates(p[i]);
    }
    tetShapeRatios(p[0], p[1], p[2], p[3], &first, &second);
    return 0;
}

CPyramid::CPyramid(int id, INode* const* nodes) : CSolidElement(id, QOR_PYRAMID, nodes) {}
CPyramid::~CPyramid() { detachFromElementFaces(); }
const EdgeCorners* CPyramid::edgeTable() const { return kPyramidEdges; }
IElementFace** CPyramid::faceEntry(bool create) const { return entryOf(pyramidFaces(), static_cast<const CSolidElement*>(this), create); }
void CPyramid::eraseFaceEntry() { pyramidFaces().erase(this); }

// Wedges have five faces like pyramids but use a separate table, which lets solidFaceTableSize
// count the two apart.
CPenta::CPenta(int id, INode* const* nodes) : CSolidElement(id, QOR_PENTA, nodes) {}
CPenta::~CPenta() { detachFromElementFaces(); }
const EdgeCorners* CPenta::edgeTable() const { return kPentaEdges; }
IElementFace** CPenta::faceEntry(bool create) const { return entryOf(pentaFaces(), static_cast<const CSolidElement*>(this), create); }
void CPenta::eraseFaceEntry() { pentaFaces().erase(this); }

CHexa::CHexa(int id, INode* const* nodes) : CSolidElement(id, QOR_HEXA, nodes) {}
CHexa::~CHexa() { detachFromElementFaces(); }
const EdgeCorners* CHexa::edgeTable() const { return kHexaEdges; }
IElementFace** CHexa::faceEntry(bool create) const { return entryOf(hexaFaces(), static_cast<const CSolidElement*>(this), create); }
// Erasing an absent key has no effect, so no prior lookup is needed.
void CHexa::eraseFaceEntry() { hexaFaces().erase(this); }
