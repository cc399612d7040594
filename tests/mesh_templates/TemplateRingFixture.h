// Box-with-hole rings for the template tests: the outer loop a rectangle of
// given side interval counts starting at its lower left corner, the inner
// loop a concentric rectangle, a scaled copy of the outer one or a circle;
// both counter-clockwise, outer ids 1..l, inner ids 101.., and an audit of
// what a template built.
#ifndef QOR_TEST_TEMPLATE_RING_FIXTURE_H
#define QOR_TEST_TEMPLATE_RING_FIXTURE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "AMeshTemplate.h"
#include "CPassContourloop.h"
#include "Mesh2DRecords.h"

namespace qortest_templates {

struct RingPoints {
    std::vector<int> ids;
    std::vector<double> u, v, sizes;
    void add(int id, double pu, double pv, double size)
    {
        ids.push_back(id);
        u.push_back(pu);
        v.push_back(pv);
        sizes.push_back(size);
    }
    int count() const { return static_cast<int>(ids.size()); }
    // Turns the loop the other way, its first point staying first.
    void reverse()
    {
        std::reverse(ids.begin() + 1, ids.end());
        std::reverse(u.begin() + 1, u.end());
        std::reverse(v.begin() + 1, v.end());
        std::reverse(sizes.begin() + 1, sizes.end());
    }
    // Starts the loop at its point shift.
    void rotate(int shift)
    {
        std::rotate(ids.begin(), ids.begin() + shift, ids.end());
        std::rotate(u.begin(), u.begin() + shift, u.end());
        std::rotate(v.begin(), v.begin() + shift, v.end());
        std::rotate(sizes.begin(), sizes.begin() + shift, sizes.end());
    }
};

// Rectangle from (x0, y0) with sides[k] intervals of length h each, counter-
// clockwise; ids from firstId.
inline RingPoints rectangleLoop(const int sides[4], double h, double x0, double y0, int firstId)
{
    RingPoints loop;
    const double dx[4] = {1, 0, -1, 0};
    const double dy[4] = {0, 1, 0, -1};
    double x = x0, y = y0;
    int id = firstId;
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < sides[k]; ++i) {
            loop.add(id++, x, y, h);
            x += dx[k] * h;
            y += dy[k] * h;
        }
    return loop;
}

// n points of a circle, counter-clockwise from the angle first (degrees).
inline RingPoints circleLoop(int n, double cu, double cv, double radius, double first, double size, int firstId)
{
    RingPoints loop;
    const double pi = std::acos(-1.0);
    for (int i = 0; i < n; ++i) {
        const double a = (first + 360.0 * i / n) * pi / 180.0;
        loop.add(firstId + i, cu + radius * std::cos(a), cv + radius * std::sin(a), size);
    }
    return loop;
}

// The outer loop scaled about the rectangle's centre.
inline RingPoints scaledLoop(const RingPoints& outer, double cu, double cv, double factor, int firstId)
{
    RingPoints loop;
    for (int i = 0; i < outer.count(); ++i)
        loop.add(firstId + i, cu + factor * (outer.u[i] - cu), cv + factor * (outer.v[i] - cv), outer.sizes[i]);
    return loop;
}

struct TemplateRing {
    RingPoints outer, inner;
    std::unique_ptr<CPassContourloop> outerLoop, innerLoop;
    std::vector<PlanarNodeRecord> nodes;
    std::vector<PlanarElementRecord> elements;
    int maxNodeId = 1000;

    // Hands both loops to the template (as the planar generators do) and
    // builds it.
    int build(AMeshTemplate& meshTemplate)
    {
        load(meshTemplate);
        return meshTemplate.buildMesh(nodes, elements);
    }
    void load(AMeshTemplate& meshTemplate)
    {
        outerLoop = std::make_unique<CPassContourloop>(outer.count(), 1, outer.ids.data(), outer.u.data(),
                                                       outer.v.data(), outer.sizes.data());
        innerLoop = std::make_unique<CPassContourloop>(inner.count(), 1, inner.ids.data(), inner.u.data(),
                                                       inner.v.data(), inner.sizes.data());
        CPassContourloop* loops[2] = {outerLoop.get(), innerLoop.get()};
        meshTemplate.setLoops(2, loops);
        meshTemplate.setMaxNodeId(maxNodeId);
    }
};

// What the elements of a built ring cover.
struct RingAudit {
    int missingNodes = 0;       // element node ids that are no loop point nor new node
    int nonPositive = 0;        // elements of area not above 0
    int edgesOverused = 0;      // edges in more than two elements
    int boundaryEdgesOnce = 0;  // loop segments used by exactly one element
    int innerEdgesUsed = 0;     // inner loop segments in some element
    int openInteriorEdges = 0;  // element edges used once that are no loop segment
    double area = 0.0;
    std::set<int> usedNodes;
};

inline RingAudit auditRing(const TemplateRing& ring)
{
    RingAudit audit;
    std::map<int, std::pair<double, double>> at;
    std::set<std::pair<int, int>> segments, innerSegments;
    for (const RingPoints* loop : {&ring.outer, &ring.inner}) {
        const int n = loop->count();
        for (int i = 0; i < n; ++i) {
            at[loop->ids[i]] = {loop->u[i], loop->v[i]};
            const int a = loop->ids[i], b = loop->ids[(i + 1) % n];
            segments.insert({std::min(a, b), std::max(a, b)});
            if (loop == &ring.inner)
                innerSegments.insert({std::min(a, b), std::max(a, b)});
        }
    }
    for (const PlanarNodeRecord& node : ring.nodes)
        at[node.id] = {node.u, node.v};
    std::map<std::pair<int, int>, int> uses;
    for (const PlanarElementRecord& element : ring.elements) {
        double twice = 0.0;
        for (int k = 0; k < element.nodeCount; ++k) {
            const int a = element.nodes[k], b = element.nodes[(k + 1) % element.nodeCount];
            audit.usedNodes.insert(a);
            if (at.count(a) == 0 || at.count(b) == 0) {
                ++audit.missingNodes;
                continue;
            }
            twice += at[a].first * at[b].second - at[b].first * at[a].second;
            ++uses[{std::min(a, b), std::max(a, b)}];
        }
        audit.area += 0.5 * twice;
        if (!(twice > 0.0))
            ++audit.nonPositive;
    }
    for (const auto& [edge, count] : uses) {
        if (count > 2)
            ++audit.edgesOverused;
        const bool segment = segments.count(edge) != 0;
        if (segment && count == 1)
            ++audit.boundaryEdgesOnce;
        if (innerSegments.count(edge) != 0)
            ++audit.innerEdgesUsed;
        if (!segment && count == 1)
            ++audit.openInteriorEdges;
    }
    return audit;
}

// Signed area of a loop.
inline double loopArea(const RingPoints& loop)
{
    double twice = 0.0;
    const int n = loop.count();
    for (int i = 0; i < n; ++i)
        twice += loop.u[i] * loop.v[(i + 1) % n] - loop.u[(i + 1) % n] * loop.v[i];
    return 0.5 * twice;
}

}  // namespace qortest_templates

#endif
