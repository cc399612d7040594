// Faces made by the mesh-geometry factory over the reference host, with the
// triangle map a load would give them (the facade over the face's facet
// data, host (u, v) served) or a small list map whose (u, v) a test chooses.
#ifndef FACE_LOOPS_FIXTURE_H
#define FACE_LOOPS_FIXTURE_H

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "IMeshGeometry.h"
#include "IMeshLoopFamily.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "MeshGeometryTestBase.h"
#include "FacadeFromFacets.h"
#include "TriMapFacade.h"
#include "TriangleMapDoubles.h"

// A list map that also answers its area, and finds every node at a point
// (a point held twice is found twice).
struct AreaListMap : ListTriangleMap {
    double area = 0.0;
    void Compute3DArea(double* out) override { *out = area; }
    int FindNodes3d(int, const double* point, int* matches) override
    {
        int n = 0;
        for (size_t i = 0; i < nodes.size() && n < 20; ++i)
            if (std::fabs(nodes[i].xyz[0] - point[0]) <= 1e-7 && std::fabs(nodes[i].xyz[1] - point[1]) <= 1e-7 &&
                std::fabs(nodes[i].xyz[2] - point[2]) <= 1e-7)
                matches[n++] = static_cast<int>(i);
        return n;
    }
};

class FaceLoopsTest : public MeshGeometryTestBase {
protected:
    // The mesh face of the model's first face; with reversed the host lists
    // the face's loops last to first, so the family holds them that way.
    IMeshFace* faceOf(qorhost::ReferenceGeometry geometry, bool reversed = false)
    {
        use(std::move(geometry));
        if (reversed)
            host.face.on_queryLoopIds = [this](int id, int* loops) {
                const int n = model.faceLoopIds(id, loops);
                if (n > 0)
                    std::reverse(loops, loops + n);
                return n;
            };
        return factory().getMeshSurface(model.faces()[0].id, 0, 0);
    }

    // The facade over the model's first face, from its facet data.
    ITriangleMap* facadeMap() const
    {
        return qorhost::facadeFromFacets(model.faces()[0], model.faces()[0].id);
    }

    // A list map of the model's first face: every facet node with its (u, v).
    AreaListMap* listMap() const
    {
        auto* map = new AreaListMap;
        const qorhost::ReferenceGeometry::Face& face = model.faces()[0];
        for (size_t i = 0; i < face.nodes.size(); ++i)
            map->nodes.push_back({face.nodes[i], face.xyz[i], face.uv[i]});
        return map;
    }

    // The facet node ids on the edges of the model loop with this index.
    std::set<int> loopNodeIds(size_t loop) const
    {
        std::set<int> ids;
        for (int edge : model.faces()[0].loops[loop].edges)
            for (int id : model.edge(edge)->nodes)
                ids.insert(id);
        return ids;
    }

    // Index of the model loop a mesh loop stands for (by its first edge).
    int modelLoopOf(IMeshLoop* loop) const
    {
        const std::vector<IMeshEdge*> edges = edgesOf(loop);
        if (edges.empty())
            return -1;
        const auto& loops = model.faces()[0].loops;
        for (size_t k = 0; k < loops.size(); ++k)
            if (std::count(loops[k].edges.begin(), loops[k].edges.end(), edges[0]->queryAppId()) != 0)
                return static_cast<int>(k);
        return -1;
    }

    // Model indices of the loops flagged outer, over every family.
    std::vector<int> outerLoops(IMeshFace* face) const
    {
        std::vector<int> out;
        for (IMeshLoop* loop : loopsOf(face))
            if (loop->isOuterLoop())
                out.push_back(modelLoopOf(loop));
        return out;
    }

    // A node on every vertex and in the middle of every loop edge of a
    // planar face, each with its (x, y) as (u, v), as edge meshing and
    // projection would leave them.
    void meshLoopEdges(IMeshFace* face) const
    {
        auto* geometry = dynamic_cast<IMeshGeometry*>(face);
        for (IMeshLoop* loop : loopsOf(face))
            for (IMeshEdge* edge : edgesOf(loop)) {
                const auto& points = model.edge(edge->queryAppId())->points;
                const auto& a = points.front();
                const auto& b = points.back();
                const double middle[3] = {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
                INode* nodes[3] = {edge->queryStartVertex()->createNode(a.data()), edge->createNodeOnEdge(middle),
                                   edge->queryEndVertex()->createNode(b.data())};
                for (INode* node : nodes) {
                    double xyz[3];
                    node->queryCoordinates(xyz);
                    node->setParametricLocation(geometry, xyz[0], xyz[1]);
                }
            }
    }

    static void clearOuterFlags(IMeshFace* face)
    {
        for (IMeshLoop* loop : loopsOf(face))
            loop->setOuterLoop(0);
    }
};

#endif
