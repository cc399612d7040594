// Faces for the split vertices of the multiblock decomposition: the 10 x 10
// square and the 10 x 10 plate with a square hole, their facet maps in
// place ((u, v) = (x, y)), and short-hands for the vertices' lists.
#ifndef SPLIT_VERTEX_FIXTURE_H
#define SPLIT_VERTEX_FIXTURE_H

#include <array>
#include <cmath>
#include <vector>

#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "MapCornerFaceTestBase.h"
#include "qorEdgePointVertex.h"

class SplitVertexFixture : public MapCornerFaceTestBase {
protected:
    // Corners (0,0), (10,0), (10,10), (0,10); the loop's edges run bottom,
    // right, top, left.  Element size 1.
    IMeshFace* square(int segments = 4)
    {
        IMeshFace* face = polygonFace({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, segments);
        if (face != nullptr)
            face->setElementSize(1.0);
        return face;
    }
    // The 10 x 10 plate with the 4 x 4 hole [3, 7] x [3, 7].  Element size 1.
    IMeshFace* plateWithHole()
    {
        IMeshFace* face = faceOf(qorhost::ReferenceGeometry::squarePlateWithSquareHole());
        if (face != nullptr)
            face->setElementSize(1.0);
        return face;
    }

    // The edge of the face's loops that holds the point (x, y) inside it.
    static IMeshEdge* edgeThrough(IMeshFace* face, double x, double y)
    {
        const double p[3] = {x, y, 0.0};
        for (IMeshLoop* loop : loopsOf(face))
            for (IMeshEdge* edge : edgesOf(loop)) {
                double closest[3], t = 0.0, d = 1.0;
                edge->projectPointOnEdge(p, closest, &t, &d, false);
                if (d < 1e-9 && t > 1e-9 && t < 1.0 - 1e-9)
                    return edge;
            }
        return nullptr;
    }
    // A split vertex on the boundary at (x, y), as the decomposition makes one.
    static IMeshVertex* boundaryVertex(IMeshFace* face, double x, double y)
    {
        IMeshEdge* edge = edgeThrough(face, x, y);
        if (edge == nullptr)
            return nullptr;
        const double p[3] = {x, y, 0.0};
        double closest[3], t = 0.0, d = 0.0;
        edge->projectPointOnEdge(p, closest, &t, &d, false);
        return createVertexAtEdgePoint(edge, nullptr, t, p, 5, 0.1, 1.0);
    }
    // Boundary nodes as edge meshing leaves them: one on every vertex and the
    // edges' interior facet points, each with its (u, v) = (x, y).
    void meshBoundary(IMeshFace* face)
    {
        IMeshGeometry* surface = dynamic_cast<IMeshGeometry*>(face);
        auto placed = [surface](INode* node) {
            const std::array<double, 3> p = node->queryCoordinates();
            node->setParametricLocation(surface, p[0], p[1]);
        };
        for (IMeshLoop* loop : loopsOf(face))
            for (IMeshEdge* edge : edgesOf(loop)) {
                for (IMeshVertex* vertex : {edge->queryStartVertex(), edge->queryEndVertex()})
                    if (vertex->queryNode() == nullptr)
                        placed(vertex->createNode(model.vertex(vertex->queryAppId())->p.data()));
                const auto& points = model.edge(edge->queryAppId())->points;
                for (size_t k = 1; k + 1 < points.size(); ++k)
                    placed(edge->createNodeOnEdge(points[k].data()));
            }
    }

    static void link(IMeshVertex* a, IMeshVertex* b)
    {
        a->addPartnerVertex(b);
        b->addPartnerVertex(a);
    }

    static std::vector<IMeshVertex*> splitList(IMeshFace* face)
    {
        std::vector<IMeshVertex*> out(static_cast<size_t>(face->queryNumSplitEdges()), nullptr);
        out.resize(static_cast<size_t>(face->getSplitEdges(out.data())));
        return out;
    }
    static std::vector<IMeshVertex*> partnersOf(IMeshVertex* vertex)
    {
        std::vector<IMeshVertex*> out(static_cast<size_t>(vertex->queryNumPartnerVertices()), nullptr);
        out.resize(static_cast<size_t>(vertex->getPartnerVertices(out.data())));
        return out;
    }
    // The vertex lies at (x, y, 0).
    static ::testing::AssertionResult isAt(IMeshVertex* vertex, double x, double y)
    {
        if (vertex == nullptr)
            return ::testing::AssertionFailure() << "no vertex";
        double p[3] = {0.0, 0.0, 0.0};
        vertex->queryCoordinates(p);
        if (std::fabs(p[0] - x) < 1e-9 && std::fabs(p[1] - y) < 1e-9 && std::fabs(p[2]) < 1e-9)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "vertex at (" << p[0] << ", " << p[1] << ", " << p[2] << ")";
    }
};

#endif
