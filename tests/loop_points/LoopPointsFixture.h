// Loops over the reference host's planar models: the mesh face of a model's
// first face, its mesh edges by host id, and loops made directly over chosen
// edges for the point-cluster cases.
#ifndef LOOP_POINTS_FIXTURE_H
#define LOOP_POINTS_FIXTURE_H

#include <memory>
#include <utility>
#include <vector>

#include "CMeshLoop.h"
#include "FacadeFromFacets.h"
#include "MeshGeometryTestBase.h"
#include "IMeshVertex.h"
#include "TriangleMapDoubles.h"

class LoopPointsTest : public MeshGeometryTestBase {
protected:
    IMeshFace* faceOf(qorhost::ReferenceGeometry geometry)
    {
        use(std::move(geometry));
        return factory().getMeshSurface(model.faces()[0].id, 0, 0);
    }

    // The face's loaded map as loading builds it (host (u, v) served), also
    // its working map.
    void loadFacadeMap(IMeshFace* face) const
    {
        ITriangleMap* map = qorhost::facadeFromFacets(model.faces()[0], model.faces()[0].id);
        face->setLoadedTriangleMap(map);
        face->setTriangleMap(map);
    }

    // The mesh edge of a host edge id among the face's loops, or null.
    static IMeshEdge* edgeOf(IMeshFace* face, int hostId)
    {
        for (IMeshLoop* loop : loopsOf(face))
            for (IMeshEdge* edge : edgesOf(loop))
                if (edge->queryAppId() == hostId)
                    return edge;
        return nullptr;
    }

    // The loop of the face holding the model loop with this index.
    IMeshLoop* loopOf(IMeshFace* face, size_t index) const
    {
        const int first = model.faces()[0].loops[index].edges.front();
        for (IMeshLoop* loop : loopsOf(face))
            for (IMeshEdge* edge : edgesOf(loop))
                if (edge->queryAppId() == first)
                    return loop;
        return nullptr;
    }

    // A loop of its own over the first count edges (with senses) of the
    // face's model loop 0; it belongs to no family.
    std::unique_ptr<CMeshLoop> ownLoop(IMeshFace* face, size_t count) const
    {
        const auto& modelLoop = model.faces()[0].loops[0];
        std::vector<IMeshEdge*> edges;
        std::vector<int> senses;
        for (size_t i = 0; i < count; ++i) {
            edges.push_back(edgeOf(face, modelLoop.edges[i]));
            senses.push_back(modelLoop.senses[i]);
        }
        return std::make_unique<CMeshLoop>(static_cast<int>(count), edges.data(), senses.data());
    }

    struct Cluster {
        std::vector<int> ids, vertexIds, edgeIds;
        std::vector<double> uv, xyz;
    };
    static Cluster clusterOf(IMeshLoop& loop)
    {
        const size_t n = static_cast<size_t>(loop.queryNumClusterPoints());
        Cluster c{std::vector<int>(n), std::vector<int>(n), std::vector<int>(n), std::vector<double>(2 * n),
                  std::vector<double>(3 * n)};
        EXPECT_EQ(loop.getClusterPoints(c.ids.data(), c.vertexIds.data(), c.edgeIds.data(), c.uv.data(),
                                        c.xyz.data()),
                  0);
        return c;
    }
};

#endif
