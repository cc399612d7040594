// Edges of the reference host whose tessellation a test chooses: straight
// host edges whose facet polylines (points and host ids) are replaced per
// edge id.  Report channel 1 is captured.
#ifndef QOR_TEST_EDGE_LOCATE_FIXTURE_H
#define QOR_TEST_EDGE_LOCATE_FIXTURE_H

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <vector>

#include "IMeshEdge.h"
#include "ReportCaptureTestBase.h"

namespace locate {

using Point = std::array<double, 3>;

struct Polyline {
    std::vector<Point> points;
    std::vector<int> ids;  // empty: the host writes no ids
};

class LocateTest : public ReportCaptureTestBase {
protected:
    // A model of `count` straight edges 201, 202, ... (each from (0,0,0) to
    // (10,0,0) on its own vertices), installed with the chosen polylines in
    // place of their facets.
    void useEdges(int count)
    {
        qorhost::ReferenceGeometry g;
        for (int i = 0; i < count; ++i) {
            const int a = g.addVertex(0, 0, 0);
            const int b = g.addVertex(10, 0, 0);
            g.addLine(a, b, 1);
        }
        use(g);
        qorhost::ReferenceGeometry* geometry = &model;
        std::map<int, Polyline>* chosen = &polylines;
        host.edge.on_queryNumFacetPoints = [geometry, chosen](int id) {
            auto it = chosen->find(id);
            return it != chosen->end() ? static_cast<int>(it->second.points.size()) : geometry->edgeNumFacetPoints(id);
        };
        host.edge.on_queryFacetPoints = [geometry, chosen](int id, int* ids, double* xyz) {
            auto it = chosen->find(id);
            if (it == chosen->end())
                return geometry->edgeFacetPoints(id, ids, xyz);
            const Polyline& line = it->second;
            for (size_t i = 0; i < line.points.size(); ++i) {
                if (ids && !line.ids.empty())
                    ids[i] = line.ids[i];
                for (size_t k = 0; k < 3; ++k)
                    xyz[3 * i + k] = line.points[i][k];
            }
            return static_cast<int>(line.points.size());
        };
    }

    IMeshEdge* edge(int id) { return factory().getMeshEdge(id); }

    // Points from a to b in n equal steps (n + 1 points), appended to line
    // (the first point left out when line already ends at a).
    static void appendRun(std::vector<Point>& line, const Point& a, const Point& b, int n)
    {
        for (int i = line.empty() ? 0 : 1; i <= n; ++i) {
            const double t = static_cast<double>(i) / n;
            line.push_back({a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]), a[2] + t * (b[2] - a[2])});
        }
    }
    static std::vector<int> idsFrom(int first, size_t n)
    {
        std::vector<int> ids;
        for (size_t i = 0; i < n; ++i)
            ids.push_back(first + static_cast<int>(i));
        return ids;
    }

    std::map<int, Polyline> polylines;
};

}  // namespace locate

#endif
