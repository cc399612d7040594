/*
 * Repairs a finished planar mesh in two independent ways, both relying on boundary flags derived
 * by counting the elements on a side. Short interior sides go into a heap and are collapsed
 * shortest first; a collapse renames one node to the other and is refused when an element touching
 * only the removed node would invert or flatten. A mesh of exactly three quads around one node is
 * instead rebuilt on its six outer nodes. Elements are replaced by flagging and appending, so
 * indices held across these steps keep their meaning.
 */
#include "qorMeshImprove.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "ITriangleMap.h"
#include "qorMesh.h"
#include "qorOptionCache.h"
#include "qorReportChannels.h"
#include "qorShellMetrics.h"
#include "qor_error.h"

namespace {

// The standard heap functions keep the greatest entry in front; with this reversed comparison that
// is the shortest edge.
bool longerThan(const auto& x, const auto& y) { return x.length > y.length; }

// Twice the signed area: triangles directly, quadrilaterals as the two
// halves on the diagonal p0-p2.
double twiceSignedArea(qorMesh& mesh, int count, const int* n)
{
    double p[4][2];
    for (int i = 0; i < count; ++i)
        mesh.node(n[i]).getPosition(p[i][0], p[i][1]);
    // For the unit square taken counter-clockwise both halves give 1, total 2; a clockwise loop
    // gives a negative value.
    auto cross = [&](int o, int a, int b) {
        return (p[a][0] - p[o][0]) * (p[b][1] - p[o][1]) - (p[a][1] - p[o][1]) * (p[b][0] - p[o][0]);
    };
    if (count == 3)
        return cross(0, 1, 2);
    // (p1 - p0) x (p2 - p0) + (p3 - p2) x (p0 - p2)
    return cross(0, 1, 2) + cross(2, 3, 0);
}

}  // namespace

qorMeshImprove::qorMeshImprove(qorMesh* meshIn, double mel, double maxSize)
    : mesh(meshIn), melTarget(mel), maxElementSize(maxSize)
{
}

// The flags must be set first: the queue's length limits and the choice of the surviving node both
// read them.
int qorMeshImprove::removeShortEdges()
{
    markBoundaryNodes();
    queueShortEdges();
    collapseShortEdges();
    return 0;
}

void qorMeshImprove::markBoundaryNodes()
{
    const int count = mesh->numElements();
    for (int e = 0; e < count; ++e) {
        // Deleted elements are no longer listed by their nodes: their sides
        // say nothing about the boundary.
        if (!mesh->element(e).isValid())
            continue;
        int n = 0, nodes[4];
        mesh->element(e).getNodes(n, nodes);
        for (int i = 0; i < n; ++i) {
            const int a = nodes[i], b = nodes[(i + 1) % n];
            if (mesh->elementsOnEdge(a, b).size() == 1) {
                mesh->node(a).setBoundary();
                mesh->node(b).setBoundary();
            }
        }
    }
}

int qorMeshImprove::evaluate(const double p[2], double xyz[3])
{
    return faceGeometry->Interpolate2d(p[0], p[1], 1, xyz, qorOptionCache::getInterpolationOption());
}

double qorMeshImprove::edgeLength(const double p[2], const double q[2])
{
    if (faceGeometry != nullptr) {
        double x[3], y[3];
        if (evaluate(p, x) == 0 && evaluate(q, y) == 0)
            return std::sqrt((x[0] - y[0]) * (x[0] - y[0]) + (x[1] - y[1]) * (x[1] - y[1]) +
                             (x[2] - y[2]) * (x[2] - y[2]));
    }
    return std::hypot(p[0] - q[0], p[1] - q[1]);
}

void qorMeshImprove::pushShortEdge(int a, int b, double length)
{
    shortEdgeQueue.push_back({a, b, length});
    std::push_heap(shortEdgeQueue.begin(), shortEdgeQueue.end(), longerThan<ShortEdge, ShortEdge>);
}

void qorMeshImprove::queueShortEdges()
{
    const int count = mesh->numElements();
    for (int e = 0; e < count; ++e) {
        if (!mesh->element(e).isValid())
            continue;
        int n = 0, nodes[4];
        mesh->element(e).getNodes(n, nodes);
        for (int i = 0; i < n; ++i) {
            const int a = nodes[i], b = nodes[(i + 1) % n];
            // A side shared by two consistently oriented elements is met as (4, 7) in one and (7,
            // 4) in the other; keeping a < b queues it once.
            if (a >= b)
                continue;
            const std::vector<int> on = mesh->elementsOnEdge(a, b);
            if (on.size() != 2 || mesh->element(on[0]).getTag() != 0 || mesh->element(on[1]).getTag() != 0)
                continue;
            const bool boundaryA = mesh->node(a).isBoundary(), boundaryB = mesh->node(b).isBoundary();
            // Merging two boundary nodes would change the outline of the face.
            if (boundaryA && boundaryB)
                continue;
            double pa[2], pb[2];
            mesh->node(a).getPosition(pa[0], pa[1]);
            mesh->node(b).getPosition(pb[0], pb[1]);
            const double length = edgeLength(pa, pb);
            // With a target of 2, a side with one end on the boundary is queued below 1.0 and a
            // fully interior one below 0.2.
            const double limit = (boundaryA || boundaryB) ? 0.5 * melTarget : 0.1 * melTarget;
            if (length < limit)
                pushShortEdge(a, b, length);
        }
    }
}

void qorMeshImprove::collapseShortEdges()
{
    while (!shortEdgeQueue.empty()) {
        const ShortEdge top = shortEdgeQueue.front();
        // An earlier collapse may have removed an end. Surviving nodes keep their positions, so
        // the queued length of the remaining entries is still right.
        if (mesh->node(top.a).isValid() && mesh->node(top.b).isValid()) {
            if (mesh->node(top.a).isBoundary())
                collapseEdge(top.a, top.b);
            else
                collapseEdge(top.b, top.a);
        }
        std::pop_heap(shortEdgeQueue.begin(), shortEdgeQueue.end(), longerThan<ShortEdge, ShortEdge>);
        shortEdgeQueue.pop_back();
    }
}

bool qorMeshImprove::collapseEdge(int k, int r)
{
    // An element left by the merge must keep a twice-area of 0.001; below a
    // MEL of 1 the bound shrinks with the MEL squared, so that small parts
    // (whose every element is below 0.001) still lose their short sides.
    const double minimumArea = 0.001 * std::min(1.0, melTarget * melTarget);
    // r's elements are cleared before k's are set, so elements containing both end up marked:
    // those lie on the side, while the rest of r's list only touches r.
    mesh->markElementsOfNode(r, 0);
    mesh->markElementsOfNode(k, 1);
    const std::vector<int> shared = mesh->markedElementsOfNode(r);
    std::vector<int> others = mesh->unmarkedElementsOfNode(r);

    for (int e : others) {
        int n = 0, nodes[4];
        mesh->element(e).getNodes(n, nodes);
        std::replace(nodes, nodes + n, r, k);
        // The negated comparison also refuses a NaN area. Apart from the marks nothing has been
        // changed yet, so returning here leaves the mesh as it was.
        if (!(twiceSignedArea(*mesh, n, nodes) >= minimumArea))
            return false;
    }

    bool added = false;
    for (int e : shared) {
        int n = 0, p[4];
        mesh->element(e).getNodes(n, p);
        mesh->deleteElement(e);
        // A quad on the side leaves one triangle: with corners (k, r, 8, 9), (k, r, 8) holds the
        // side and is deleted below, while (k, 8, 9) stays. A triangle on the side disappears.
        if (n == 4) {
            const int t0[3] = {p[0], p[1], p[2]};
            const int t1[3] = {p[0], p[2], p[3]};
            mesh->addElement(0, t0);
            mesh->addElement(0, t1);
            added = true;
        }
    }
    if (added) {
        // New triangles start with mark 0 and may contain r, so both sets are formed again; others
        // would otherwise miss them.
        mesh->markElementsOfNode(r, 0);
        mesh->markElementsOfNode(k, 1);
        for (int e : mesh->markedElementsOfNode(r))
            mesh->deleteElement(e);
        others = mesh->unmarkedElementsOfNode(r);
    }
    for (int e : others) {
        mesh->element(e).replaceNode(r, k);
        mesh->node(k).elements.push_back(e);
    }
    mesh->deleteNode(r);
    return true;
}

int qorMeshImprove::replaceThreeQuads()
{
    // The count includes deleted elements, and a successful replacement appends three, so a second
    // call returns 0.
    if (mesh->numElements() != 3)
        return 0;
    for (int e = 0; e < 3; ++e)
        if (mesh->element(e).getType() != 1)
            return 0;
    markBoundaryNodes();

    int shortSides = 0, interiorCount = 0, interior = -1, interiorPosition0 = -1;
    std::map<int, std::vector<int>> recorded;
    int quads[3][4];
    for (int q = 0; q < 3; ++q) {
        int n = 0;
        mesh->element(q).getNodes(n, quads[q]);
        for (int k = 0; k < 4; ++k) {
            const int c = quads[q][k], next = quads[q][(k + 1) % 4], prev = quads[q][(k + 3) % 4];
            double pc[2], pn[2];
            mesh->node(c).getPosition(pc[0], pc[1]);
            mesh->node(next).getPosition(pn[0], pn[1]);
            if (edgeLength(pc, pn) < melTarget)
                ++shortSides;
            if (!mesh->node(c).isBoundary()) {
                interior = c;
                if (q == 0)
                    interiorPosition0 = k;
                ++interiorCount;
            } else if (mesh->node(prev).isBoundary() && mesh->node(next).isBoundary()) {
                // next is pushed last so that back() leads forward along the outline. For the quad
                // (v, D, G, A) with v interior, G gets D and A, and D gets G.
                recorded[c].push_back(prev);
                recorded[c].push_back(next);
                recorded[prev].push_back(c);
            }
        }
    }
    if (interiorCount != 3 || shortSides == 0 || interiorPosition0 < 0)
        return 0;

    static const int opposite[4] = {2, 3, 0, 1};
    int hexagon[6];
    // Starting at the corner across from the interior node puts the interior node's neighbours at
    // positions 1, 3 and 5.
    hexagon[0] = quads[0][opposite[interiorPosition0]];
    for (int i = 1; i < 6; ++i) {
        auto it = recorded.find(hexagon[i - 1]);
        if (it == recorded.end() || it->second.empty())
            return 0;
        hexagon[i] = it->second.back();
    }
    // Six distinct boundary nodes, none of them the interior node.
    for (int i = 0; i < 6; ++i)
        for (int j = i + 1; j < 6; ++j)
            if (hexagon[i] == hexagon[j] || hexagon[i] == interior)
                return 0;

    // Without a face geometry no candidate can be ranked: nothing is replaced.
    if (faceGeometry == nullptr)
        return 0;

    // The first row of a candidate is the quad, the others are triangles with -1 as filler. The
    // quads share positions 1, 3 and 5 and add 0, 2 or 4; the two left over become triangle tips.
    static const int candidates[3][3][4] = {
        {{0, 1, 3, 5}, {1, 2, 3, -1}, {4, 5, 3, -1}},
        {{5, 1, 2, 3}, {5, 0, 1, -1}, {4, 5, 3, -1}},
        {{4, 5, 1, 3}, {5, 0, 1, -1}, {1, 2, 3, -1}},
    };
    int status = 0, candidateShortSides = 0;
    double keys[3];
    for (int r = 0; r < 3; ++r) {
        double uv[4][2], corners[12];
        for (int i = 0; i < 4; ++i)
            mesh->node(hexagon[candidates[r][0][i]]).getPosition(uv[i][0], uv[i][1]);
        // The count runs over the three candidates together, so one short quad side in one of them
        // leaves the mesh unchanged.
        for (int i = 0; i < 4; ++i)
            if (edgeLength(uv[i], uv[(i + 1) % 4]) < melTarget)
                ++candidateShortSides;
        for (int i = 0; i < 4; ++i)
            status = evaluate(uv[i], corners + 3 * i);
        double warp = 0.0;
        quadWarpAngle(5, corners, &warp);
        keys[r] = warp + shellQuadJacobianRatio(corners);
    }
    if (candidateShortSides != 0)
        return status;
    int order[3] = {0, 1, 2};
    // The smallest key wins and a tie goes to the earlier candidate.
    std::stable_sort(order, order + 3, [&](int x, int y) { return keys[x] < keys[y]; });
    const int (&chosen)[3][4] = candidates[order[0]];

    for (int e = 0; e < 3; ++e)
        mesh->deleteElement(e);
    mesh->deleteNode(interior);
    int nodes[4];
    for (int t = 1; t <= 2; ++t) {
        for (int i = 0; i < 3; ++i)
            nodes[i] = hexagon[chosen[t][i]];
        mesh->addElement(0, nodes);
    }
    for (int i = 0; i < 4; ++i)
        nodes[i] = hexagon[chosen[0][i]];
    mesh->addElement(1, nodes);

    char text[128];
    std::snprintf(text, sizeof text, " 3 QUADS FAILING MEL REPLACED WITH 1 QUAD AND 2 TRIS ON FACE %d \n", faceId);
    qorLogOpen(1);
    qorLogWrite(1, text);
    qorLogClose(1);
    return status;
}
