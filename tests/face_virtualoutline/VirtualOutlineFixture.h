// Loaded planar faces of the reference host with the blocks (virtual faces)
// and virtual edges a decomposition draws over them.  The base face owns the
// blocks and the virtual edges made here.
#ifndef VIRTUAL_OUTLINE_FIXTURE_H
#define VIRTUAL_OUTLINE_FIXTURE_H

#include <array>
#include <cmath>
#include <vector>

#include "CMeshVirtualEdge.h"
#include "CUtilMeshFace.h"
#include "IVertex.h"
#include "LoadedFaceTestBase.h"

class VirtualOutlineTest : public LoadedFaceTestBase {
protected:
    // The mesh vertex of the base face at (x, y), null when none.
    IMeshVertex* vertexAt(double x, double y)
    {
        for (IMeshVertex* vertex : verticesOf(base)) {
            double p[3] = {0.0, 0.0, 0.0};
            vertex->queryCoordinates(p);
            if (std::fabs(p[0] - x) < 1e-9 && std::fabs(p[1] - y) < 1e-9)
                return vertex;
        }
        return nullptr;
    }

    // The base face's edge from vertex a to vertex b (either direction).
    IMeshEdge* edgeBetween(IMeshVertex* a, IMeshVertex* b)
    {
        for (IMeshEdge* edge : edgesOfFace(base)) {
            IMeshVertex* ends[2] = {nullptr, nullptr};
            edge->queryVertices(ends);
            if ((ends[0] == a && ends[1] == b) || (ends[0] == b && ends[1] == a))
                return edge;
        }
        return nullptr;
    }

    // A virtual edge across the base face, listed on it.
    IMeshEdge* virtualEdge(IMeshVertex* from, IMeshVertex* to)
    {
        IMeshEdge* edge = new CMeshVirtualEdge(CMeshVirtualEdge::nextVirtualEdgeId(), from, to, false);
        edge->setFrozenDataLoaded(false);
        base->addVirtualEdges(1, &edge);
        return edge;
    }

    // The senses that chain the edges into a loop: each edge starts where
    // the one before it ends.
    static std::vector<int> chainedSenses(const std::vector<IMeshEdge*>& edges)
    {
        std::vector<int> senses(edges.size(), 1);
        if (edges.size() < 2)
            return senses;
        IMeshVertex* first[2] = {nullptr, nullptr};
        IMeshVertex* second[2] = {nullptr, nullptr};
        edges[0]->queryVertices(first);
        edges[1]->queryVertices(second);
        IMeshVertex* at = first[1];
        if (at != second[0] && at != second[1]) {
            senses[0] = -1;
            at = first[0];
        }
        for (size_t i = 1; i < edges.size(); ++i) {
            IMeshVertex* ends[2] = {nullptr, nullptr};
            edges[i]->queryVertices(ends);
            senses[i] = ends[0] == at ? 1 : -1;
            at = ends[0] == at ? ends[1] : ends[0];
        }
        return senses;
    }

    // A block over one loop of each edge list.
    IMeshFace* blockOver(const std::vector<std::vector<IMeshEdge*>>& loops)
    {
        std::vector<IMeshLoop*> made;
        for (const std::vector<IMeshEdge*>& edges : loops) {
            const std::vector<int> senses = chainedSenses(edges);
            made.push_back(factory().createMeshLoop(static_cast<int>(edges.size()), edges.data(), senses.data()));
        }
        return factory().createMeshVirtualFace(base, static_cast<int>(made.size()), made.data(), 1);
    }

    // Area of a polygon given as points.
    static double polygonArea(const std::vector<double>& u, const std::vector<double>& v)
    {
        double twice = 0.0;
        for (size_t i = 0; i < u.size(); ++i) {
            const size_t j = (i + 1) % u.size();
            twice += u[i] * v[j] - u[j] * v[i];
        }
        return 0.5 * twice;
    }

    IMeshFace* base = nullptr;
};

// The 10 x 10 square (corners c0 (0,0), c1 (10,0), c2 (10,10), c3 (0,10)),
// its sides split into `segments` facet segments, loaded.
class SquareOutlineTest : public VirtualOutlineTest {
protected:
    void loadSquare(int segments)
    {
        base = loadedFace(qorhost::ReferenceGeometry::planarPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, segments));
        ASSERT_NE(base, nullptr);
        const std::array<std::array<double, 2>, 4> at = {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}};
        for (int i = 0; i < 4; ++i) {
            c[i] = vertexAt(at[static_cast<size_t>(i)][0], at[static_cast<size_t>(i)][1]);
            ASSERT_NE(c[i], nullptr);
        }
        for (int i = 0; i < 4; ++i) {
            side[i] = edgeBetween(c[i], c[(i + 1) % 4]);
            ASSERT_NE(side[i], nullptr);
        }
    }

    IMeshVertex* c[4] = {nullptr, nullptr, nullptr, nullptr};
    IMeshEdge* side[4] = {nullptr, nullptr, nullptr, nullptr};
};

#endif
