// Faces of the reference host with boundary nodes on their loops, for the
// working-space strategies and their chooser, and a small triangle map whose
// points may each lack their (u, v) or their 3-D point.
#ifndef SURF_STRATEGIES_FIXTURE_H
#define SURF_STRATEGIES_FIXTURE_H

#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "FaceBoundaryNodes.h"
#include "FreeMeshStrategyChooser.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "INode.h"
#include "ISpaceStrategy.h"
#include "LoadedFaceTestBase.h"
#include "TriangleMapDoubles.h"

namespace surfstrategies {

using Point3 = std::array<double, 3>;

class SpaceStrategyTest : public LoadedFaceTestBase {
protected:
    void TearDown() override
    {
        FreeMeshStrategyChooser::releaseInstance();
        LoadedFaceTestBase::TearDown();
    }

    // The model's first face with nodes on its vertices and edges.
    IMeshFace* faceWithNodes(qorhost::ReferenceGeometry geometry, bool loaded = false)
    {
        IMeshFace* face = loaded ? loadedFace(std::move(geometry)) : faceOf(std::move(geometry));
        if (face != nullptr) {
            qorhost::placeBoundaryNodes(face, model);
            // As face preparation does: the loop of longest perimeter is outer.
            dynamic_cast<AMeshSurface*>(face)->setOuterLoopByPerimeter();
        }
        return face;
    }

    // Every later question about the surface class gets this answer.
    void answerSurfaceClass(int surfaceClass)
    {
        host.face.on_querySurfaceType = [surfaceClass](int) { return surfaceClass; };
    }

    // The 3-D points of the nodes of the face's outer loop.
    static std::vector<Point3> outerLoopPoints(IMeshFace* face)
    {
        std::vector<IMeshLoop*> loops(static_cast<size_t>(face->queryNumLoops()), nullptr);
        loops.resize(static_cast<size_t>(face->getLoops(loops.data())));
        std::vector<Point3> points;
        for (IMeshLoop* loop : loops) {
            if (!loop->isOuterLoop())
                continue;
            for (INode* node : qorhost::loopNodes(loop))
                points.push_back(node->queryCoordinates());
            break;
        }
        return points;
    }

    static double distance(const Point3& a, const Point3& b)
    {
        return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                         (a[2] - b[2]) * (a[2] - b[2]));
    }

    static Point3 roundTrip(ISpaceStrategy& strategy, const Point3& p)
    {
        double u = 0.0, v = 0.0;
        Point3 q = {0.0, 0.0, 0.0};
        EXPECT_EQ(strategy.mapToPlane(p[0], p[1], p[2], &u, &v), 0);
        EXPECT_EQ(strategy.mapToSpace(u, v, &q[0], &q[1], &q[2], 0), 0);
        return q;
    }
};

// A triangle map of points that each may lack their (u, v) or their 3-D
// point (asking for a missing one answers -1, as for a missing kind).  The
// parameter plane is the (x, y) plane: a 3-D point maps to its (x, y), a
// (u, v) to (u, v, 0).  It counts the settling calls of a flattening.
struct PartialTriangleMap : EmptyTriangleMap {
    struct Point {
        std::optional<std::array<double, 2>> uv;
        std::optional<Point3> xyz;
    };
    std::vector<Point> points;
    std::vector<std::array<int, 3>> triangles;
    double inverseMeanCondition = 0.5;
    int lengthScaleRuns = 0;
    int conditionRuns = 0;

    int GetNumNodes() override { return static_cast<int>(points.size()); }
    int GetNumTriangles() override { return static_cast<int>(triangles.size()); }
    void SetTargetSize(double) override {}
    void GetTriangles(int count, int* out) override
    {
        for (int t = 0; t < count; ++t)
            for (int k = 0; k < 3; ++k)
                out[3 * t + k] = triangles[static_cast<size_t>(t)][static_cast<size_t>(k)];
    }
    int GetNodeValues(int node, int type, double* out) override
    {
        const Point& p = points[static_cast<size_t>(node)];
        if (type == 0 && p.uv) {
            std::copy(p.uv->begin(), p.uv->end(), out);
            return 0;
        }
        if (type == 1 && p.xyz) {
            std::copy(p.xyz->begin(), p.xyz->end(), out);
            return 0;
        }
        return -1;
    }
    int SetNodeValues(int node, int type, const double* values) override
    {
        Point& p = points[static_cast<size_t>(node)];
        if (type == 0)
            p.uv = std::array<double, 2>{values[0], values[1]};
        else if (type == 1)
            p.xyz = Point3{values[0], values[1], values[2]};
        else
            return -1;
        return 0;
    }
    int ProjectPointTo2D(const double* point, double* uv, int) override
    {
        uv[0] = point[0];
        uv[1] = point[1];
        return 0;
    }
    int Interpolate2d(double u, double v, int, double* values, int) override
    {
        values[0] = u;
        values[1] = v;
        values[2] = 0.0;
        return 0;
    }
    double GetInverseMeanCondition() override { return inverseMeanCondition; }
    int ComputeLengthScaleFactor() override { return ++lengthScaleRuns, 0; }
    int ComputeFrobeniusNormCondition() override { return ++conditionRuns, 0; }
};

}  // namespace surfstrategies

#endif
