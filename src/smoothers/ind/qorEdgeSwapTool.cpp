#include "qorEdgeSwapTool.h"

#include <algorithm>
#include <cmath>

#include "mutElementMeasures.h"
#include "mutSegmentCrossings.h"
#include "sizeGeometryRoutines.h"

namespace {

const double kSwapTolerance = std::ldexp(1.0, -23);
const double kTinyNormalSquared = std::ldexp(1.0, -104);

double distance3(const double a[3], const double b[3])
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The triangle with the node that follows its apex replaced by the other apex.
ElementRecord swappedTriangle(const ElementRecord& triangle, int apex, int otherApex)
{
    ElementRecord result = triangle;
    for (int i = 0; i < 3; ++i)
        if (triangle.nodes[i] == apex) {
            result.nodes[(i + 1) % 3] = otherApex;
            break;
        }
    return result;
}

}  // namespace

triaedgeswaptool::triaedgeswaptool(SmoothNodeMap* nodes, SmoothElementMap* elements, EdgeMultimap* edges)
    : m_nodeMap(nodes), m_elementMap(elements), m_edgeMap(edges)
{
}

const nodesmooth* triaedgeswaptool::node(int id) const
{
    if (!m_nodeMap)
        return nullptr;
    const auto found = m_nodeMap->find(id);
    return found == m_nodeMap->end() ? nullptr : found->second.get();
}

int triaedgeswaptool::triangleHeights(int count, const int* nodes, int mode, double& hMin, double& hMax) const
{
    if (count != 3)
        return 1;
    const nodesmooth* records[3];
    for (int i = 0; i < 3; ++i)
        if (!(records[i] = node(nodes[i])))
            return 1;
    hMin = 0.0;
    hMax = 0.0;
    double points[3][3];
    for (int i = 0; i < 3; ++i)
        records[i]->getInitialPosition(points[i]);
    if (mode == 3 && m_face) {
        double evaluated[3][3];
        bool ok = true;
        for (int i = 0; i < 3 && ok; ++i)
            ok = evaluateFacePoint(m_face, points[i][0], points[i][1], evaluated[i]) == 0;
        if (ok)
            std::copy(&evaluated[0][0], &evaluated[0][0] + 9, &points[0][0]);
    }
    const double d1 = distance3(points[0], points[1]);
    const double d2 = distance3(points[1], points[2]);
    const double d3 = distance3(points[2], points[0]);
    const double s = 0.5 * (d1 + d2 + d3);
    const double area = std::sqrt(std::fabs(s - d1) * s * std::fabs(s - d2) * std::fabs(s - d3));
    const double longest = std::max({d1, d2, d3});
    const double shortest = std::min({d1, d2, d3});
    // A zero side leaves the height at 0 rather than dividing by it.
    if (longest > 0.0)
        hMin = 2.0 * area / longest;
    if (shortest > 0.0)
        hMax = 2.0 * area / shortest;
    return 0;
}

bool triaedgeswaptool::cornerPoints(const int* nodes, int mode, double points[3][3]) const
{
    for (int i = 0; i < 3; ++i) {
        const nodesmooth* record = node(nodes[i]);
        if (!record)
            return false;
        if (mode == 3)
            record->getSurfacePoint(points[i]);
        else
            record->getPosition(points[i]);
    }
    return true;
}

double triaedgeswaptool::triangleRadiusQuality(int count, const int* nodes, int mode) const
{
    if (count != 3)
        return 1.0;
    double points[3][3];
    if (!cornerPoints(nodes, mode, points))
        return 1.0;
    return mutTriangleRadiusQuality3D(points[0], points[1], points[2], nullptr);
}

double triaedgeswaptool::triangleArea(int count, const int* nodes, int mode) const
{
    if (count != 3)
        return 1.0;
    double points[3][3];
    if (!cornerPoints(nodes, mode, points))
        return 1.0;
    if (mode == 3)
        return mutTriangleArea3D(points[0], points[1], points[2]);
    return signedPolygonArea2D(3, &points[0][0], &points[0][1], 3);
}

double triaedgeswaptool::normalsCosine(const ElementRecord& first, const ElementRecord& second) const
{
    if (first.count != 3 || second.count != 3)
        return 1.0;
    double normals[2][3];
    const ElementRecord* triangles[2] = {&first, &second};
    for (int t = 0; t < 2; ++t) {
        double p[3][3];
        for (int i = 0; i < 3; ++i) {
            const nodesmooth* record = node(triangles[t]->nodes[i]);
            if (!record)
                return 1.0;
            record->getSurfacePoint(p[i]);
        }
        const double e1[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
        const double e2[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
        double* n = normals[t];
        n[0] = e1[1] * e2[2] - e1[2] * e2[1];
        n[1] = e1[2] * e2[0] - e1[0] * e2[2];
        n[2] = e1[0] * e2[1] - e1[1] * e2[0];
        const double squared = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
        if (squared >= kTinyNormalSquared) {
            const double length = std::sqrt(squared);
            for (int k = 0; k < 3; ++k)
                n[k] /= length;
        }
    }
    return normals[0][0] * normals[1][0] + normals[0][1] * normals[1][1] + normals[0][2] * normals[1][2];
}

int triaedgeswaptool::checkSwap(int a, int b, int& p, int& q, int type, double* newAreas) const
{
    p = 0;
    q = 0;
    const int mode = (type == 2 || type == 3) ? 3 : 2;
    if (a <= 0 || b <= 0 || !m_edgeMap || !m_elementMap)
        return 1;

    int count = 0;
    int ids[kEdgeRecordMaxElements] = {};
    if (edgeMapFindEdge(*m_edgeMap, a, b, &count, ids) != 0 && edgeMapFindEdge(*m_edgeMap, b, a, &count, ids) != 0)
        return 1;
    if (count != 2)
        return 1;
    const auto first = m_elementMap->find(ids[0]);
    const auto second = m_elementMap->find(ids[1]);
    if (first == m_elementMap->end() || second == m_elementMap->end() || first->second.count != 3 ||
        second->second.count != 3)
        return 1;
    const ElementRecord& old1 = first->second;
    const ElementRecord& old2 = second->second;

    int apex1 = 0;
    int apex2 = 0;
    for (int i = 0; i < 3; ++i) {
        if (old1.nodes[i] != a && old1.nodes[i] != b)
            apex1 = old1.nodes[i];
        if (old2.nodes[i] != a && old2.nodes[i] != b)
            apex2 = old2.nodes[i];
    }
    if (apex1 <= 0 || apex2 <= 0)
        return 1;

    const nodesmooth* na = node(a);
    const nodesmooth* nb = node(b);
    const nodesmooth* np = node(apex1);
    const nodesmooth* nq = node(apex2);
    if (na && nb && np && nq) {
        double pa[3], pb[3], pp[3], pq[3];
        na->getPosition(pa);
        nb->getPosition(pb);
        np->getPosition(pp);
        nq->getPosition(pq);
        if (!mutSegmentsMeet2D(pa, pb, pp, pq))
            return 1;
    }

    const ElementRecord new1 = swappedTriangle(old1, apex1, apex2);
    const ElementRecord new2 = swappedTriangle(old2, apex2, apex1);

    bool accept = true;
    if (type == 1 || type == 2) {
        double oldMin[2] = {}, oldMax[2] = {}, newMin[2] = {}, newMax[2] = {};
        triangleHeights(3, old1.nodes, mode, oldMin[0], oldMax[0]);
        triangleHeights(3, old2.nodes, mode, oldMin[1], oldMax[1]);
        triangleHeights(3, new1.nodes, mode, newMin[0], newMax[0]);
        triangleHeights(3, new2.nodes, mode, newMin[1], newMax[1]);
        const double oldLow = std::min(oldMin[0], oldMin[1]);
        const double oldHigh = std::max(oldMax[0], oldMax[1]);
        const double newLow = std::min(newMin[0], newMin[1]);
        const double newHigh = std::max(newMax[0], newMax[1]);
        if (oldHigh < kSwapTolerance || oldLow < kSwapTolerance || newLow < kSwapTolerance)
            accept = false;
        else if (type == 1)
            accept = newHigh / oldHigh <= 1.25 && newLow / oldLow >= 0.5;
        else
            accept = oldLow / newLow <= 0.5;
    } else if (type == 3) {
        const double oldQuality =
            std::min(triangleRadiusQuality(3, old1.nodes, mode), triangleRadiusQuality(3, old2.nodes, mode));
        const double newQuality =
            std::min(triangleRadiusQuality(3, new1.nodes, mode), triangleRadiusQuality(3, new2.nodes, mode));
        if (newQuality < kSwapTolerance || oldQuality < kSwapTolerance || oldQuality > newQuality)
            accept = false;
        else {
            const double newCosine = normalsCosine(new1, new2);
            accept = newCosine >= 0.2 || normalsCosine(old1, old2) <= newCosine;
        }
    } else if (type == 4) {
        const double area1 = triangleArea(3, new1.nodes, mode);
        const double area2 = triangleArea(3, new2.nodes, mode);
        accept = area1 > kSwapTolerance && area2 > kSwapTolerance;
        if (newAreas) {
            newAreas[0] = area1;
            newAreas[1] = area2;
        }
    }

    if (!accept)
        return 1;
    p = apex1;
    q = apex2;
    return 0;
}
