// The neighbourhood of a node or an element: ring edges, neighbour
// distances, node sizes, the nodes a mid-node move affects, element lists
// and distances to an element edge.
#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <vector>

#include "AElement.h"
#include "CShellElement.h"
#include "CUtilElementEdge.h"
#include "CaeUtils_Segment.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IElementFace.h"
#include "IMeshEdge.h"
#include "IMeshGeometry.h"
#include "INode.h"
#include "qorElementTypes.h"
#include "qorMeshFaceAdjacency.h"

namespace {

// Answers questions about what surrounds a node, an element or an edge, reading the mesh without
// changing it. Most functions stand alone: they walk the elements or element edges at their
// argument, copy the results into fixed buffers or vectors, and report missing input through a
// code or a neutral value. Whether output lists are cleared, replaced or appended to differs
// between functions, so callers must look at each one. keyNodesBelow does the work behind the
// boundary test, with the dimension chosen by element shape.
constexpr int kMaxElementEdges = 12;
// A hexahedron has 12 edges and 6 faces, the largest counts among the shapes handled below, and
// these limits size the buffers.
constexpr int kMaxElementFaces = 6;

// Gives -1 when there is no node or no geometry, which cannot be mistaken for a real dimension.
int dimensionOf(const INode* node)
{
    IMeshGeometry* geometry = node ? node->queryGeometry() : nullptr;
    return geometry ? geometry->queryDimension() : -1;
}

// Every key node lies on geometry below the given dimension (a node without
// geometry does not).
bool keyNodesBelow(const IElement* element, int dimension)
{
    // A shell's key nodes are some of its nodes: read into a buffer, not a
    // list on the heap (the duplicate check asks every element).
    if (typeid(*element) == typeid(CShellElement) && element->queryNumNodes() <= 8) {
        // Eight slots suffice because the test above admits at most eight nodes and the key nodes
        // are among them. typeid matches the exact class, so a class derived from CShellElement
        // takes the general path.
        INode* keys[8];
        const int n = element->queryKeyNodes(keys);
        for (int i = 0; i < n; ++i)
            if (!keys[i] || !keys[i]->isOnGeometryBelowDimension(dimension))
                return false;
        return true;
    }
    for (INode* node : element->queryKeyNodeVector())
        if (!node || !node->isOnGeometryBelowDimension(dimension))
            return false;
    // An element that reports no key nodes also ends here and counts as true.
    return true;
}

}  // namespace

// Collects the edges of the surrounding elements that do not end at the node; a triangle with the
// node as a corner gives its opposite edge. The ring is appended to, not cleared, and an edge
// shared by two of the elements is added twice. A null node also returns 0.
int collectNodeRingEdges(INode* node, std::vector<IElementEdge*>& ring)
{
    if (!node)
        return 0;
    IElementEdge* edges[kMaxElementEdges];
    for (IElement* element : node->queryElementVector()) {
        if (!element)
            continue;
        const int n = std::min(element->queryNumEdges(), kMaxElementEdges);
        if (n <= 0)
            continue;
        element->queryElementEdges(edges);
        for (int i = 0; i < n; ++i) {
            IElementEdge* edge = edges[i];
            if (!edge)
                continue;
            INode* ends[2] = {nullptr, nullptr};
            edge->getEndNodes(ends);
            if (ends[0] != node && ends[1] != node)
                ring.push_back(edge);
        }
    }
    return 0;
}

int queryNodeNeighbourDistanceRange(INode* node, std::pair<double, double>& range)
{
    range = {0.0, 0.0};
    if (!node)
        return 1;
    try {
        double p[3];
        node->queryCoordinates(p);
        // Squared distances are compared and the roots taken once at the end: 9 and 25 give the
        // range (3, 5). Without neighbours the starting values remain, so the smallest, about
        // 316228, exceeds the largest, 0.
        double smallest = 1.0e11, largest = 0.0;
        for (auto it = node->beginElementEdges(); it != node->endElementEdges(); ++it) {
            IElementEdge* edge = *it;
            if (!edge)
                continue;
            INode* ends[2] = {nullptr, nullptr};
            edge->getEndNodes(ends);
            INode* neighbour = ends[0] == node ? ends[1] : ends[0];
            if (!neighbour)
                continue;
            double q[3];
            neighbour->queryCoordinates(q);
            const double d = (p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                             (p[2] - q[2]) * (p[2] - q[2]);
            smallest = std::min(smallest, d);
            largest = std::max(largest, d);
        }
        // Assigned only after the loop has finished, so an exception leaves the range at (0, 0).
        range = {std::sqrt(smallest), std::sqrt(largest)};
    } catch (...) {
        return 1;
    }
    return 0;
}

// Writes one size per node, with 0.0 for a null one, so that out[i] goes with nodes[i]. The
// returned reference is out itself.
std::vector<double>& getNodeSizes(std::vector<double>& out, const std::vector<INode*>& nodes)
{
    out.clear();
    out.reserve(nodes.size());
    for (INode* node : nodes)
        out.push_back(node ? node->queryFirstSize() : 0.0);
    return out;
}

int collectMidNodeNeighbourhood(INode* node, std::vector<IElement*>& elements, std::vector<INode*>& nodes)
{
    if (!node)
        return 1;
    // A node on geometry of another dimension than 3 is refused, while a node without geometry is
    // accepted. The early returns leave both output lists untouched.
    if (node->queryGeometry() && dimensionOf(node) != 3)
        return 1;
    std::vector<INode*> found;
    const bool isMid = node->isMidnode();
    for (auto it = node->beginElementEdges(); it != node->endElementEdges(); ++it) {
        IElementEdge* edge = *it;
        if (!edge)
            continue;
        INode* edgeNodes[3] = {nullptr, nullptr, nullptr};
        edge->getNodes(edgeNodes);
        // A mid-node is linked to the end nodes of its edges and to the other mid-nodes of the
        // element faces around them. A corner is linked to the mid-nodes of its edges.
        if (isMid) {
            for (int i = 0; i < 2; ++i)
                if (edgeNodes[i] && edgeNodes[i] != node)
                    found.push_back(edgeNodes[i]);
            for (IElementFace* face : edge->queryElementFaceList()) {
                if (!face)
                    continue;
                // An element face writes corner, mid-node pairs (up to 8
                // entries, null where an edge has no mid-node) even when its
                // count is smaller: read every slot.
                INode* faceNodes[8] = {};
                // The buffer holds corner and mid-node pairs for four sides, so a face with more
                // sides must be passed over before getNodes writes.
                if (face->queryNumSides() > 4)
                    continue;
                face->getNodes(faceNodes);
                for (INode* other : faceNodes) {
                    if (other && other != node && other->isMidnode())
                        found.push_back(other);
                }
            }
        } else if (edgeNodes[2] && edgeNodes[2] != node && edgeNodes[2]->isMidnode()) {
            found.push_back(edgeNodes[2]);
        }
    }
    // Neighbouring faces can yield the same node again. std::unique drops only adjacent equals, so
    // the sort by id must come first; it also makes the result independent of pointer order.
    std::sort(found.begin(), found.end(), [](INode* a, INode* b) { return a->queryId() < b->queryId(); });
    found.erase(std::unique(found.begin(), found.end(),
                            [](INode* a, INode* b) { return a->queryId() == b->queryId(); }),
                found.end());
    nodes = std::move(found);
    elements = node->queryElementVector();
    // The lists have been written by now, so a result of 1 here means that at least one of them is
    // empty.
    return !nodes.empty() && !elements.empty() ? 0 : 1;
}

double queryMeshEdgeAverageElementLength(IMeshEdge* edge)
{
    if (!edge)
        return 0.0;
    const std::vector<IElementEdge*> along = collectElementEdgesOfMeshEdge(edge);
    // An edge without element edges has no length to average.
    if (along.empty())
        return 0.0;
    // Averages the lengths, not their squares: squared lengths 4 and 16 give (2 + 4) / 2 = 3.
    double sum = 0.0;
    for (IElementEdge* element : along)
        sum += std::sqrt(getElementEdgeLengthSquared(element));
    return sum / static_cast<double>(along.size());
}

// For a shell the key nodes must lie below dimension 2, on edges or vertices; for a solid below 3,
// which also admits faces. Beams always qualify, and a null element or an unlisted shape does not.
bool areAllKeyNodesOnBoundary(IElement* element)
{
    if (!element)
        return false;
    switch (element->queryShape()) {
    case QOR_BEAM:
        return true;
    case QOR_TRIA:
    case QOR_QUAD:
        return keyNodesBelow(element, 2);
    case QOR_TETRA:
    case QOR_PYRAMID:
    case QOR_PENTA:
    case QOR_HEXA:
        return keyNodesBelow(element, 3);
    default:
        return false;
    }
}

// The buffer starts out null and the count is clamped to 0..12, so a slot the element does not
// fill comes back as a null entry in its place.
std::vector<IElementEdge*> getElementEdgesVector(IElement* element)
{
    IElementEdge* edges[kMaxElementEdges] = {};
    if (!element)
        return {};
    const int n = std::clamp(element->queryNumEdges(), 0, kMaxElementEdges);
    if (n > 0)
        element->queryElementEdges(edges);
    return std::vector<IElementEdge*>(edges, edges + n);
}

// Works like getElementEdgesVector, with at most 6 entries; callers must expect null entries here
// too.
std::vector<IElementFace*> getElementFacesVector(IElement* element)
{
    IElementFace* faces[kMaxElementFaces] = {};
    if (!element)
        return {};
    const int n = std::clamp(element->queryNumElementFaces(), 0, kMaxElementFaces);
    if (n > 0)
        element->queryElementFaces(faces);
    return std::vector<IElementFace*>(faces, faces + n);
}

// Missing input gives (-1.0, -1); a squared distance cannot be negative, so callers can tell this
// from a result.
std::pair<double, int> queryElementEdgeDistanceSquared(IElementEdge* edge, const double* point, double tolerance)
{
    INode* ends[2] = {nullptr, nullptr};
    if (edge)
        edge->getEndNodes(ends);
    if (!ends[0] || !ends[1] || !point)
        return {-1.0, -1};
    double a[3], b[3];
    ends[0]->queryCoordinates(a);
    ends[1]->queryCoordinates(b);
    return TYX::CaeUtils::ElemMath::Segment::DistanceSquared(a, b, point, tolerance);
}

// Succeeds only if exactly one side of the element is in the map. The side then keeps the
// element's own node order, p before q.
bool findSingleMappedElementSide(IElement* element, const EdgeMultimap& map, std::pair<INode*, INode*>& side)
{
    side = {nullptr, nullptr};
    if (!element)
        return false;
    const int kind = toNeutralElementType(element->queryShape());
    if (kind != 1 && kind != 2)
        return false;
    INode* keys[4] = {nullptr, nullptr, nullptr, nullptr};
    const int n = std::min(element->queryNumKeyNodes(), 4);
    if (n <= 0)
        return false;
    element->queryKeyNodes(keys);
    int found = 0;
    for (int i = 0; i < n; ++i) {
        INode* p = keys[i];
        // The modulo closes the loop: three key nodes give the sides (0, 1), (1, 2) and (2, 0).
        INode* q = keys[(i + 1) % n];
        if (!p || !q)
            continue;
        if (edgeMapFindEdge(map, p->queryId(), q->queryId(), nullptr, nullptr) == 0) {
            side = {p, q};
            ++found;
        }
    }
    if (found == 1)
        return true;
    // With two or more matches, side holds the last one found, so it is reset before reporting
    // failure.
    side = {nullptr, nullptr};
    return false;
}
