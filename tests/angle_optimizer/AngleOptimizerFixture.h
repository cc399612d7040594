// A 4 x 4 plate of the reference host meshed as unit squares, each cut into
// two right triangles along its diagonal from (i, j) to (i + 1, j + 1), or
// kept as quadrilaterals; corner nodes lie on the plate's vertices, the
// other boundary nodes on its edges, the inner nodes on its face.  Report
// channel 1 is captured; the minimum element length option is 0.
#ifndef QOR_TEST_ANGLE_OPTIMIZER_FIXTURE_H
#define QOR_TEST_ANGLE_OPTIMIZER_FIXTURE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "CFemFactory.h"
#include "IElement.h"
#include "IMeshFace.h"
#include "INode.h"
#include "ReportCaptureTestBase.h"
#include "TriangleMeshTestBase.h"
#include "qorAngleOptimizer.h"
#include "qorIdTables.h"

class AngleOptimizerTest : public ReportCaptureTest<TriangleMeshTestBase> {
protected:
    static constexpr int kSide = 4;

    void SetUp() override
    {
        ReportCaptureTest::SetUp();
        host.meshOptions.on_queryTargetMELForQuadMeshing = [] { return 0.0; };
    }
    void TearDown() override
    {
        ReportCaptureTest::TearDown();
        CFemFactory::deleteInstance();
    }

    // Index of plate node (i, j).
    static int at(int i, int j) { return j * (kSide + 1) + i; }

    // Builds the plate: triangles (counter-clockwise, lower right triangle
    // of each square first) or quadrilaterals, square by square along x,
    // then y.  `elements` lists them in that order.
    void buildPlate(bool quads) { buildGridPlate(kSide, quads, elements); }

    void moveNode(int index, double dx, double dy)
    {
        const std::array<double, 3> p = node(index)->queryCoordinates();
        node(index)->setCoordinates(p[0] + dx, p[1] + dy, p[2]);
    }

    static std::vector<std::array<double, 3>> pointsOf(IElement* element)
    {
        std::vector<std::array<double, 3>> points;
        for (INode* n : element->queryNodeVector())
            points.push_back(n->queryCoordinates());
        return points;
    }

    // Interior corner angles of an element in degrees, independent of the
    // library's measures.
    static std::vector<double> cornerAngles(IElement* element)
    {
        const auto p = pointsOf(element);
        const size_t n = p.size();
        std::vector<double> angles;
        for (size_t k = 0; k < n; ++k) {
            const auto& a = p[(k + n - 1) % n];
            const auto& c = p[k];
            const auto& b = p[(k + 1) % n];
            const double u[2] = {a[0] - c[0], a[1] - c[1]}, v[2] = {b[0] - c[0], b[1] - c[1]};
            const double cosine = (u[0] * v[0] + u[1] * v[1]) / std::hypot(u[0], u[1]) / std::hypot(v[0], v[1]);
            angles.push_back(std::acos(std::clamp(cosine, -1.0, 1.0)) * 180.0 / 3.14159265358979323846);
        }
        return angles;
    }
    static double smallestAngle(IElement* e)
    {
        const auto a = cornerAngles(e);
        return *std::min_element(a.begin(), a.end());
    }
    static double largestAngle(IElement* e)
    {
        const auto a = cornerAngles(e);
        return *std::max_element(a.begin(), a.end());
    }
    // Twice the signed area (z) of the triangle of corners 0, 1, 2 and, for
    // a quadrilateral, of corners 2, 3, 0: positive while counter-clockwise.
    static double smallestTurn(IElement* element)
    {
        const auto p = pointsOf(element);
        auto turn = [&](size_t a, size_t b, size_t c) {
            return (p[b][0] - p[a][0]) * (p[c][1] - p[a][1]) - (p[b][1] - p[a][1]) * (p[c][0] - p[a][0]);
        };
        double t = turn(0, 1, 2);
        if (p.size() == 4)
            t = std::min({t, turn(2, 3, 0), turn(1, 2, 3), turn(3, 0, 1)});
        return t;
    }

    std::vector<int> elementsBelow(double limit)
    {
        std::vector<int> ids;
        for (IElement* e : elements)
            if (smallestAngle(e) < limit)
                ids.push_back(e->queryId());
        return ids;
    }

    // The whole plate as the optimiser's id tables.
    void fillTables(qorCoordinateTable& coordinates, qorIdSetTable& nodeElements, qorIdSetTable& neighbours,
                    qorElementNodeTable& elementNodes)
    {
        for (IElement* e : elements) {
            std::vector<int>& ids = elementNodes[e->queryId()];
            const auto& list = e->queryNodeVector();
            for (size_t k = 0; k < list.size(); ++k) {
                ids.push_back(list[k]->queryId());
                nodeElements[list[k]->queryId()].insert(e->queryId());
                const int next = list[(k + 1) % list.size()]->queryId();
                neighbours[list[k]->queryId()].insert(next);
                neighbours[next].insert(list[k]->queryId());
            }
        }
        for (INode* n : nodes)
            coordinates[n->queryId()] = n->queryCoordinates();
    }

    // Limits: quadrilateral maximum and minimum, triangle maximum and
    // minimum, warp, Jacobian ratio.
    static AngleQualityLimits limits(double maxQuad, double minQuad, double maxTri, double minTri, double warp = 1.0,
                                     double jacobian = 10.0)
    {
        AngleQualityLimits l;
        l.maxQuadAngle = maxQuad;
        l.minQuadAngle = minQuad;
        l.maxTriangleAngle = maxTri;
        l.minTriangleAngle = minTri;
        l.warpLimit = warp;
        l.jacobianRatioLimit = jacobian;
        return l;
    }

    // What channel 1 received after the banner that its first opening
    // writes.
    std::string report()
    {
        const std::string text = channel1();
        const std::string end = "###\n" + std::string(59, '=') + "\n";
        const size_t at = text.find(end);
        return at == std::string::npos ? text : text.substr(at + end.size());
    }

    static int countOf(const std::string& text, const std::string& part)
    {
        int n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
            ++n;
        return n;
    }

    std::vector<IElement*> elements;
};

#endif
