// Node rings and node normals for the node smoothers and movers: the ordered
// one-ring of a mesh node (over the node's own relations, or over id tables),
// and the angle- and area-weighted node normals of a fan of ring points.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "CUtilMeshFace.h"
#include "ERROR_assertion.h"
#include "IElement.h"
#include "INode.h"
#include "mutVectorHelpers.h"
#include "qor_error.h"

namespace {

// Orders the neighbours and elements around one mesh node into a walk, and turns a ring of points
// into a node normal. getNodeOneRing asks the node and its elements, while getOrderedNodeRing
// reads id tables only. Both compare the edge count with the element count to tell a closed fan
// from an open one, note the two neighbours of the node in each element, and chain these links
// from a start neighbour. The two normal functions take their points in the order given, so a
// caller must pass them in ring order; one takes a closed flag and the other an open flag.
constexpr const char* kSourceFile = "meshgeometry/ind/CUtilMeshFace";
// Unit-vector tolerance, 2^-52.
constexpr double kUnitTol = 2.220446049250313e-16;

// Left and right neighbour of the centre in one element of its fan.
struct FanElement {
    IElement* element;
    int id;
    // Ids of the nodes before (left) and after (right) the centre in the element's node order. The
    // left node of one element is the right node of the next one in the walk.
    int left;
    int right;
    INode* leftNode;
    INode* rightNode;
    // Set once the walk has used the element, so that no element is entered twice.
    bool taken;
};

// The number of elements that two element lists share, compared by id.
int countCommonElements(const std::vector<int>& sortedIds, const std::vector<IElement*>& other)
{
    // The first list must be in ascending order, or the binary search misses ids. Null entries of
    // the second list are skipped.
    int common = 0;
    for (IElement* element : other)
        if (element && std::binary_search(sortedIds.begin(), sortedIds.end(), element->queryId()))
            ++common;
    return common;
}

// The elements of a node into a reused buffer.
void elementsOf(const INode* node, std::vector<IElement*>& out)
{
    // Sized by the announced count first, then cut to the number of entries returned; a negative
    // count becomes zero.
    out.resize(static_cast<size_t>(std::max(node->queryNumElements(), 0)));
    out.resize(static_cast<size_t>(std::max(node->queryElements(out.data()), 0)));
}

// The first three values of a ring point, x, y and z.
void pointOf(const std::vector<double>& values, double out[3])
{
    // at() throws for a point with fewer than three values instead of reading past its end.
    out[0] = values.at(0);
    out[1] = values.at(1);
    out[2] = values.at(2);
}

// The fan triangles of n ring points: n for a closed fan, n - 1 for an open
// one (the last and the first point are then not joined).
size_t fanTriangleCount(size_t points, bool closed)
{
    // Zero must be caught first, since points - 1 would wrap round to a huge unsigned count. Four
    // points give 4 triangles when closed and 3 when open.
    if (points == 0)
        return 0;
    return closed ? points : points - 1;
}

}  // namespace

// Returns 0 when each step followed the element orientation, 2 when at least one step went against
// it, and 1 on failure. A failure can come after the outputs were resized and partly filled, so
// they count only when the result is not 1.
int CUtilMeshFace::getNodeOneRing(std::vector<INode*>& ring, std::vector<IElement*>& elements, bool* isBoundary,
                                  INode* node)
{
    try {
        if (!node || !isBoundary)
            return 1;
        const int m = node->queryNumElementEdges();
        const int k = node->queryNumElements();
        // With m edges and k elements, a closed fan has m == k and an open one m == k + 1. For
        // example 4 and 4 is closed, 4 and 3 is open, and 5 and 3 is refused because one walk
        // cannot cover it.
        if (m - k >= 2)
            return 1;
        *isBoundary = (m != k);

        std::vector<IElement*> own;
        elementsOf(node, own);
        std::vector<int> ownIds;
        ownIds.reserve(own.size());
        for (IElement* element : own)
            ownIds.push_back(element ? element->queryId() : -1);
        // countCommonElements needs ascending ids.
        std::sort(ownIds.begin(), ownIds.end());

        const int centre = node->queryId();
        std::vector<FanElement> fan;
        fan.reserve(own.size());
        std::vector<IElement*> buffer;
        INode* start = nullptr;
        for (IElement* element : own) {
            if (!element)
                return 1;
            const ElementNodeList& nodes = element->queryNodeVector();
            const size_t n = nodes.size();
            size_t at = n;
            for (size_t i = 0; i < n; ++i)
                if (nodes[i] && nodes[i]->queryId() == centre) {
                    at = i;
                    break;
                }
            if (at == n)
                return 1;
            // Adding n before subtracting keeps the unsigned index from wrapping: with n = 4 and
            // at = 0, left is nodes[3] and right is nodes[1].
            INode* left = nodes[(at + n - 1) % n];
            INode* right = nodes[(at + 1) % n];
            if (MACH__checking_level.value() != 0) {
                if (!left)
                    ERROR_assertion_failed(kSourceFile, __LINE__, "pINodeL");
                if (!right)
                    ERROR_assertion_failed(kSourceFile, __LINE__, "pINodeR");
            }
            if (!left || !right)
                return 1;
            fan.push_back({element, element->queryId(), left->queryId(), right->queryId(), left, right, false});
            // On the boundary the walk starts at the neighbour whose edge
            // with the centre carries one element.
            if (*isBoundary && !start) {
                // The elements on the edge from the centre to this neighbour are those that both
                // nodes share, so one common element marks a boundary edge. Only right neighbours
                // are tried, because the walk goes from right to left and its first step must find
                // the start on the right.
                elementsOf(right, buffer);
                if (countCommonElements(ownIds, buffer) == 1)
                    start = right;
            }
        }
        // A closed fan can start anywhere, so the first neighbour the node lists will do.
        if (!*isBoundary && m > 0) {
            std::vector<INode*> neighbours(static_cast<size_t>(m));
            if (node->queryAdjacentNodes(neighbours.data()) > 0)
                start = neighbours[0];
        }
        if (!start)
            return 1;

        // With the elements in ascending id, the walk takes the lowest id when several fit,
        // whatever order the node lists them in.
        std::stable_sort(fan.begin(), fan.end(),
                         [](const FanElement& a, const FanElement& b) { return a.id < b.id; });
        ring.assign(static_cast<size_t>(m), nullptr);
        elements.assign(static_cast<size_t>(k), nullptr);
        ring[0] = start;

        int result = 0;
        INode* current = start;
        // One step per element. In an open fan with element A (right 1, left 2) and B (right 2,
        // left 3), the start is 1, the ring becomes 1, 2, 3 and the elements A, B.
        for (int i = 0; i < k; ++i) {
            const int currentId = current->queryId();
            FanElement* step = nullptr;
            INode* next = nullptr;
            for (FanElement& f : fan)
                if (!f.taken && f.right == currentId) {
                    step = &f;
                    next = f.leftNode;
                    break;
                }
            if (!step) {
                // Walked against the element's orientation.
                for (FanElement& f : fan)
                    if (!f.taken && f.left == currentId) {
                        step = &f;
                        next = f.rightNode;
                        result = 2;
                        break;
                    }
            }
            // No unused element touches the current neighbour, so the fan is broken.
            if (!step)
                return 1;
            step->taken = true;
            elements[static_cast<size_t>(i)] = step->element;
            // The last step of a closed fan comes back to the start, which already stands in slot
            // 0, so it is checked and not stored.
            if (*isBoundary || i + 1 < k) {
                // The boundary flag is also set when there are fewer edges than elements, and the
                // ring then has too few slots.
                if (static_cast<size_t>(i + 1) >= ring.size())
                    return 1;
                ring[static_cast<size_t>(i + 1)] = next;
            } else if (next->queryId() != start->queryId()) {
                // An interior walk must close on its start.
                return 1;
            }
            current = next;
        }
        for (INode* entry : ring)
            if (!entry)
                return 1;
        for (IElement* entry : elements)
            if (!entry)
                return 1;
        return result;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
}

// Builds the ring as node ids and element ids. The walk goes from prev to next, the opposite sense
// to getNodeOneRing, and has no step against the orientation.
int CUtilMeshFace::getOrderedNodeRing(std::vector<int>& ring, std::vector<int>& elements, bool* open, int node,
                                      const qorIdSetTable& neighbours, const qorIdSetTable& nodeElements,
                                      const qorElementNodeTable& elementNodes)
{
    const qorIdSet& nodeNeighbours = neighbours.at(node);
    const qorIdSet& around = nodeElements.at(node);
    const int nb = static_cast<int>(nodeNeighbours.size());
    const int ne = static_cast<int>(around.size());
    if (nb - ne > 1)
        return 1;
    const bool isOpen = nb != ne;
    // A node without elements has no fan to order.
    if (ne == 0 && !isOpen)
        return 1;
    *open = isOpen;

    // prev and next of the node in each element, in ascending element id.
    struct Links {
        int id;
        int prev;
        int next;
    };
    std::vector<Links> links;
    links.reserve(static_cast<size_t>(ne));
    int first = -1;
    bool chosen = false;
    for (const int element : around) {
        const std::vector<int>& nodes = elementNodes.at(element);
        const size_t n = nodes.size();
        const auto at = std::find(nodes.begin(), nodes.end(), node);
        // The tables disagree: the element does not use the node.
        if (at == nodes.end())
            return 1;
        const size_t i = static_cast<size_t>(at - nodes.begin());
        const Links l{element, nodes[(i + n - 1) % n], nodes[(i + 1) % n]};
        links.push_back(l);
        if (isOpen && !chosen) {
            // The edge to prev is a boundary edge when only one element
            // holds both ends.
            const qorIdSet& prevElements = nodeElements.at(l.prev);
            int common = 0;
            for (const int e : prevElements)
                if (around.count(e))
                    ++common;
            if (common == 1) {
                // The walk leaves each element through next, so an open fan has to begin at a prev
                // that lies on the boundary. The first one in ascending element id is kept.
                first = l.prev;
                chosen = true;
            }
        }
    }

    ring.assign(static_cast<size_t>(nb), 0);
    elements.assign(static_cast<size_t>(ne), 0);
    if (nb == 0)
        return 0;
    ring[0] = isOpen ? first : *nodeNeighbours.begin();
    // Links with prev 5, next 6, id 10 and prev 6, next 7, id 11 turn the start 5 into the ring 5,
    // 6, 7 with elements 10, 11.
    for (int i = 1; i < nb; ++i)
        for (const Links& l : links)
            if (l.prev == ring[static_cast<size_t>(i - 1)]) {
                ring[static_cast<size_t>(i)] = l.next;
                elements[static_cast<size_t>(i - 1)] = l.id;
                break;
            }
    // The loop above makes nb - 1 steps. A closed fan has one element more, which joins the last
    // point to the first.
    if (!isOpen)
        for (const Links& l : links)
            if (l.prev == ring[static_cast<size_t>(nb - 1)])
                elements[static_cast<size_t>(ne - 1)] = l.id;
    return 0;
}

// Returns true when no normal can be formed, and normal then keeps its old values. Weighting by
// the angle at the centre makes the result independent of how a flat sector is split: one 90
// degree triangle counts as much as two of 45 degrees.
bool CUtilMeshFace::computeAngleWeightedNodeNormal(const double centre[3],
                                                   const std::vector<std::vector<double>>& ringPoints, bool closed,
                                                   double normal[3])
{
    double sum[3] = {0.0, 0.0, 0.0};
    const size_t n = ringPoints.size();
    const size_t triangles = fanTriangleCount(n, closed);
    for (size_t i = 0; i < triangles; ++i) {
        double a[3], b[3];
        pointOf(ringPoints[i], a);
        pointOf(ringPoints[(i + 1) % n], b);
        double u[3] = {a[0] - centre[0], a[1] - centre[1], a[2] - centre[2]};
        double w[3] = {b[0] - centre[0], b[1] - centre[1], b[2] - centre[2]};
        mutNormalizeWithTolerance(u, kUnitTol);
        mutNormalizeWithTolerance(w, kUnitTol);
        double m[3];
        mutCrossProduct3D(m, u, w);
        const double q = m[0] * m[0] + m[1] * m[1] + m[2] * m[2];
        // A degenerate (collinear) triangle adds nothing.
        if (q < kUnitTol || std::sqrt(q) < kUnitTol)
            continue;
        mutNormalizeWithTolerance(m, kUnitTol);
        // u and w have unit length, so their dot product is the cosine of the angle. Rounding can
        // push it just past 1, where acos would give NaN, hence the clamp.
        const double weight = std::acos(std::clamp(u[0] * w[0] + u[1] * w[1] + u[2] * w[2], -1.0, 1.0));
        for (int c = 0; c < 3; ++c)
            sum[c] += weight * m[c];
    }
    if (mutNormalizeWithTolerance(sum, kUnitTol) < kUnitTol)
        return true;
    for (int c = 0; c < 3; ++c)
        normal[c] = sum[c];
    return false;
}

// Unlike the angle-weighted version, this one writes normal in each case and returns the length of
// the summed vector, so a caller has to look at the length before using the direction.
double CUtilMeshFace::computeAreaWeightedNodeNormal(double normal[3], const double centre[3],
                                                    const std::vector<std::vector<double>>& ringPoints, bool open)
{
    double sum[3] = {0.0, 0.0, 0.0};
    const size_t n = ringPoints.size();
    const size_t triangles = fanTriangleCount(n, !open);
    for (size_t i = 0; i < triangles; ++i) {
        double a[3], b[3];
        pointOf(ringPoints[i], a);
        pointOf(ringPoints[(i + 1) % n], b);
        const double u[3] = {a[0] - centre[0], a[1] - centre[1], a[2] - centre[2]};
        const double w[3] = {b[0] - centre[0], b[1] - centre[1], b[2] - centre[2]};
        double m[3];
        mutCrossProduct3D(m, u, w);
        // The cross product is as long as twice the triangle's area, so adding it without
        // normalising gives the area weight.
        for (int c = 0; c < 3; ++c)
            sum[c] += m[c];
    }
    const double length = mutNormalizeWithTolerance(sum, kUnitTol);
    for (int c = 0; c < 3; ++c)
        normal[c] = sum[c];
    return length;
}
