// Elements of the acoustic mesh kit and their geometric tests.
#include "KWZNIB3DElement.h"

#include "KWZNIB3DPlane.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Process-wide element serial counter: read, then incremented, by every
// element construction; never reset.
int s_iKwzNextElementSerial = 0;

// Plane constant of a corner triangle: the triple product K0 . (K1 x K2).
double kwzTripleProduct(const KWZVec3& k0, const KWZVec3& k1, const KWZVec3& k2)
{
    // Equals N . k0 for N = (k1 - k0) x (k2 - k0), because the other terms of the expanded product
    // are perpendicular to k0. The plane is therefore N . x = this value with N left unnormalised,
    // a pairing IntersectThreePlanes relies on.
    return KWZVecDot(k0, KWZVecCross(k1, k2));
}

// Parameter of x along the segment from p to q on one axis; 0 when the
// segment's extent on that axis is at most tol.
double kwzAxisParameter(const KWZVec3& x, const KWZVec3& p, const KWZVec3& q, int axis, double tol)
{
    const double extent = q[axis] - p[axis];
    // A flat axis is answered before the division, which would otherwise run on a zero or tiny
    // extent.
    if (std::fabs(extent) <= tol)
        return 0.0;
    return (x[axis] - p[axis]) / extent;
}

// The three axis parameters are exactly equal and the common value lies
// strictly within (tol, 1 - tol).
bool kwzCrossesWithin(const KWZVec3& x, const KWZVec3& p, const KWZVec3& q, double tol)
{
    const double s0 = kwzAxisParameter(x, p, q, 0, tol);
    const double s1 = kwzAxisParameter(x, p, q, 1, tol);
    const double s2 = kwzAxisParameter(x, p, q, 2, tol);
    return s0 == s1 && s1 == s2 && tol < s0 && s0 < 1.0 - tol;
}

}  // namespace

// The post-increment gives each element its own serial, so a KWZElementSet iterates in order of
// construction, not of label or address.
KWZNIB3DElement::KWZNIB3DElement(int label_, const KWZNodeList& nodes_, const KWZEdgeList& edges_)
    : nodes(nodes_), edges(edges_), label(label_), serial(s_iKwzNextElementSerial++)
{
}

KWZNIB3DElement::KWZNIB3DElement(const KWZNodeList& nodes_)
    : nodes(nodes_), label(0), serial(s_iKwzNextElementSerial++)
{
}

KWZNIB3DElement::~KWZNIB3DElement()
{
    edges.clear();
    nodes.clear();
}

int KWZNIB3DElement::NextSerial() { return s_iKwzNextElementSerial; }

KWZElementPtr KWZMakeElement(const KWZNodeList& nodes) { return KWZCftMake<KWZNIB3DElement>(nodes); }

int KWZNIB3DElement::GetNodeIndex(const KWZNodePtr& node) const
{
    const auto it = std::find(nodes.begin(), nodes.end(), node);
    return it == nodes.end() ? -1 : static_cast<int>(it - nodes.begin());
}

KWZNodeList KWZNIB3DElement::GetCornerNodes(const KWZNodePtr& node) const
{
    // A triangle has a single plane, so the node is not looked up and even an absent one gets all
    // three nodes back.
    if (nodes.size() == 3)
        return nodes;
    if (nodes.size() != 4)
        return {};
    const int i = GetNodeIndex(node);
    if (i < 0)
        return {};
    // Adding 3 modulo 4 steps back by one without going negative: i = 0 yields nodes 3, 0, 1 and i
    // = 3 yields nodes 2, 3, 0.
    return {nodes[(i + 3) % 4], nodes[i], nodes[(i + 1) % 4]};
}

KWZVec3 KWZNIB3DElement::GetCornerNormal(const KWZNodePtr& node) const
{
    const KWZNodeList corners = GetCornerNodes(node);
    if (corners.size() < 3)
        return {0.0, 0.0, 0.0};
    const KWZVec3 k0 = corners[0]->Position();
    // The direction follows the stored node order, so ReverseNodes flips it; the length is twice
    // the area of the corner triangle.
    return KWZVecCross(KWZVecSub(corners[1]->Position(), k0), KWZVecSub(corners[2]->Position(), k0));
}

KWZNodePtr KWZNIB3DElement::GetOppositePoint(const KWZNodePtr& node) const
{
    const int n = static_cast<int>(nodes.size());
    if (n == 0)
        return {};
    // An absent node counts as index 0, so the result is then the point opposite the first node.
    const int i = std::max(GetNodeIndex(node), 0);
    if (n == 3) {
        const KWZVec3 p = nodes[(i + 1) % 3]->Position();
        const KWZVec3 q = nodes[(i + 2) % 3]->Position();
        // Each call makes a fresh node here, so two results for the same corner differ by
        // identity, while the return below hands out the element's own node.
        return KWZMakeNode(KWZVecMul(KWZVecAdd(p, q), 0.5));
    }
    return nodes[(i + 2) % n];
}

bool KWZNIB3DElement::HasEdge(const KWZNIB3DEdge& edge) const
{
    // Edges match by their nodes, not by handle. The edge class sorts its two nodes, so the
    // direction in which either edge was made does not matter.
    return std::any_of(edges.begin(), edges.end(), [&](const KWZEdgePtr& e) { return e && e->SameNodes(edge); });
}

// Only the node list is turned, which flips the corner normals; edges carry no direction and stay
// as they are.
void KWZNIB3DElement::ReverseNodes() { std::reverse(nodes.begin(), nodes.end()); }

// Changes the node list alone; the element's edges keep their own handles on the old node until
// ReplaceEdge exchanges them.
void KWZNIB3DElement::ReplaceNode(const KWZNodePtr& oldNode, const KWZNodePtr& newNode)
{
    if (oldNode == newNode)
        return;
    // Copies first: the arguments may be entries of the list itself.
    const KWZNodePtr from = oldNode;
    const KWZNodePtr to = newNode;
    for (KWZNodePtr& entry : nodes)
        if (entry == from)
            entry = to;
}

// Replaces each entry over the same two nodes as oldEdge, even if it is another edge object. An
// empty newEdge leaves empty entries behind, which HasEdge skips.
void KWZNIB3DElement::ReplaceEdge(const KWZEdgePtr& oldEdge, const KWZEdgePtr& newEdge)
{
    if (!oldEdge)
        return;
    // oldEdge may refer to an entry of this list; without the copy, overwriting that entry would
    // change what the remaining entries are compared with.
    const KWZEdgePtr from = oldEdge;
    const KWZEdgePtr to = newEdge;
    for (KWZEdgePtr& entry : edges)
        if (entry && entry != to && entry->SameNodes(*from))
            entry = to;
}

KWZNodePtr KWZNIB3DElement::IntersectThreePlanes(const KWZNodePtr& a, const KWZNIB3DElement& eb,
                                                 const KWZNodePtr& b, const KWZNIB3DElement& ec,
                                                 const KWZNodePtr& c, double tol) const
{
    const KWZNodeList corners[3] = {GetCornerNodes(a), eb.GetCornerNodes(b), ec.GetCornerNodes(c)};
    KWZVec3 normal[3];
    double constant[3];
    for (int p = 0; p < 3; ++p) {
        // Only a node of a 3- or 4-node element spans a corner plane.
        if (corners[p].size() < 3)
            return {};
        const KWZVec3 k0 = corners[p][0]->Position();
        const KWZVec3 k1 = corners[p][1]->Position();
        const KWZVec3 k2 = corners[p][2]->Position();
        normal[p] = KWZVecCross(KWZVecSub(k1, k0), KWZVecSub(k2, k0));
        constant[p] = kwzTripleProduct(k0, k1, k2);
    }
    // Cramer's rule in vector form for normal[p] . x = constant[p]: x = (c0 bc + c1 ca + c2 ab) /
    // det. For the planes x = 1, y = 2, z = 3 with unit normals along the axes, the cross products
    // are the axes again, det is 1 and the sum is (1, 2, 3).
    const KWZVec3 bc = KWZVecCross(normal[1], normal[2]);
    const KWZVec3 ca = KWZVecCross(normal[2], normal[0]);
    const KWZVec3 ab = KWZVecCross(normal[0], normal[1]);
    const double det = KWZVecDot(normal[0], bc);
    const double threshold = 100000.0 * tol;
    // The negated comparison also rejects a NaN determinant. As the normals are not normalised,
    // det grows with the size of the triangles and not just with the angles between the planes; a
    // tol of 1e-6 gives a threshold of 0.1.
    if (!(std::fabs(det) > threshold)) {
        std::printf("!(fabs(dDeterminant) > %f)\n", threshold);
        return {};
    }
    const KWZVec3 sum =
        KWZVecAdd(KWZVecAdd(KWZVecMul(bc, constant[0]), KWZVecMul(ca, constant[1])), KWZVecMul(ab, constant[2]));
    return KWZMakeNode(KWZVecDiv(sum, det));
}

bool KWZNIB3DElement::Intersects(const KWZNodePtr& a, const KWZNIB3DElement& eb, const KWZNodePtr& b,
                                 double tol) const
{
    // The position of a later serves as the point on the plane, so a must be one of this element's
    // nodes; for a triangle GetCornerNodes does not check that.
    if (!a)
        return false;
    const KWZNodeList ta = GetCornerNodes(a);
    const KWZNodeList tb = eb.GetCornerNodes(b);
    if (ta.size() < 3 || tb.size() < 3)
        return false;
    for (int i = 0; i < 3; ++i)
        if (!ta[i] || !tb[i])
            return false;
    const KWZVec3 pa[3] = {ta[0]->Position(), ta[1]->Position(), ta[2]->Position()};
    const KWZVec3 pb[3] = {tb[0]->Position(), tb[1]->Position(), tb[2]->Position()};

    // Bounding boxes must overlap by more than tol on every axis.
    for (int axis = 0; axis < 3; ++axis) {
        const double minA = std::min({pa[0][axis], pa[1][axis], pa[2][axis]});
        const double maxA = std::max({pa[0][axis], pa[1][axis], pa[2][axis]});
        const double minB = std::min({pb[0][axis], pb[1][axis], pb[2][axis]});
        const double maxB = std::max({pb[0][axis], pb[1][axis], pb[2][axis]});
        // Boxes that merely touch are rejected: if A ends at 1 and B starts at 1, maxA > minB +
        // tol fails for a tol of zero or more.
        if (!(maxB > minA + tol) || !(maxA > minB + tol))
            return false;
    }

    // Sides of TB's nodes with respect to TA's plane.
    const KWZNIB3DPlane plane(pa[0], pa[1], pa[2]);
    KWZVec3 below[3];
    KWZVec3 above[3];
    int numBelow = 0;
    int numAbove = 0;
    for (const KWZVec3& p : pb) {
        const double v = plane.Evaluate(p);
        // Evaluate returns the distance times the length of the normal, so tol is not a plain
        // length here. Nodes within it count for neither side.
        if (std::fabs(v) > tol) {
            if (v < 0.0)
                below[numBelow++] = p;
            else
                above[numAbove++] = p;
        }
    }

    if (numBelow == 0 && numAbove == 0) {
        // Coplanar: an edge of one crossing an edge of the other ...
        for (int j = 0; j < 3; ++j) {
            const KWZNIB3DEdge edgeA(ta[j], ta[(j + 1) % 3]);
            for (int k = 0; k < 3; ++k) {
                const KWZNIB3DEdge edgeB(tb[k], tb[(k + 1) % 3]);
                // Such pairs have no single crossing point to test.
                if (edgeA.IsCollinear(edgeB, tol) || edgeA.IsParallel(edgeB, tol))
                    continue;
                const KWZVec3 x = edgeA.ClosestPointMidpoint(edgeB, tol)->Position();
                if (kwzCrossesWithin(x, pa[j], pa[(j + 1) % 3], tol) &&
                    kwzCrossesWithin(x, pb[k], pb[(k + 1) % 3], tol))
                    return true;
            }
        }
        // ... or one's first corner inside the other.
        return IsPointInsideTriangle(pa[0], pb[0], pb[1], pb[2], tol) ||
               IsPointInsideTriangle(pb[0], pa[0], pa[1], pa[2], tol);
    }

    // With no off-plane nodes on one of the sides, no edge of TB passes through the plane;
    // touching it with a node or an edge is not enough.
    if (numBelow == 0 || numAbove == 0)
        return false;
    const KWZNodeList fresh = GetCornerNodes(a);
    const KWZVec3 f0 = fresh[0]->Position();
    const KWZVec3 n = KWZVecCross(KWZVecSub(fresh[1]->Position(), f0), KWZVecSub(fresh[2]->Position(), f0));
    const KWZVec3 pointA = a->Position();
    for (int l = 0; l < numBelow; ++l) {
        for (int u = 0; u < numAbove; ++u) {
            const KWZVec3 lu = KWZVecSub(above[u], below[l]);
            const KWZVec3 dir = Normalize(lu);
            // Fraction of lu at which the edge meets the plane. With below at z = -1, above at z =
            // 3, the plane z = 0 and n = (0, 0, 1), this is 1 / 1 / 4 = 0.25, and x lands at z =
            // -1 + 4 * 0.25 = 0. The two nodes lie on opposite sides, so dir . n is not zero.
            const double scale = KWZVecDot(KWZVecSub(pointA, below[l]), n) / KWZVecDot(dir, n) / KWZVecLength(lu);
            const KWZVec3 x = KWZVecAdd(below[l], KWZVecMul(lu, scale));
            if (IsPointInsideTriangle(x, pa[0], pa[1], pa[2], tol))
                return true;
        }
    }
    return false;
}
