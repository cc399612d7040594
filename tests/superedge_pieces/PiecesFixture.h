// Soft points, pieces and segments of super edges, and the splits of mesh
// edges into sub-edges, over the reference host: straight rows of edges
// along x and the plate with a circular hole (bottom edge 201 from (0,0,0)
// to (10,0,0), hole: a full circle of radius 2 about (5,5,0), edge 205).
#ifndef SUPEREDGE_PIECES_FIXTURE_H
#define SUPEREDGE_PIECES_FIXTURE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "CFeWorkSpace.h"
#include "CMeshEdge.h"
#include "CMeshGeomFactory.h"
#include "CSuperMeshEdge.h"
#include "CUtilMeshEdge.h"
#include "IMeshEdge.h"
#include "IMeshGeometry.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "ISuperMeshEdge.h"
#include "MeshGeometryTestBase.h"
#include "qor_error.h"

namespace pieces_test {

constexpr int kBottom = 201;
constexpr int kCircle = 205;

class PiecesTest : public MeshGeometryTestBase {
protected:
    void usePlate() { use(qorhost::ReferenceGeometry::plateWithCircularHole()); }

    // Straight edges along the x axis one after the other, each as long as
    // given, one facet segment per unit; their host ids in order.
    std::vector<int> useRow(const std::vector<double>& lengths)
    {
        qorhost::ReferenceGeometry g;
        double x = 0.0;
        int previous = g.addVertex(0.0, 0.0, 0.0);
        std::vector<int> ids;
        for (double length : lengths) {
            x += length;
            const int next = g.addVertex(x, 0.0, 0.0);
            ids.push_back(g.addLine(previous, next, std::max(1, static_cast<int>(length))));
            previous = next;
        }
        use(std::move(g));
        return ids;
    }

    CMeshEdge* edgeOf(int id) { return dynamic_cast<CMeshEdge*>(factory().getMeshEdge(id)); }

    // A side over the members (host ids), from the first member's start
    // vertex to the last member's end vertex unless both are given.
    ISuperMeshEdge* side(const std::vector<int>& ids, IMeshVertex* start = nullptr, IMeshVertex* end = nullptr)
    {
        std::vector<IMeshEdge*> members;
        for (int id : ids)
            members.push_back(edgeOf(id));
        ISuperMeshEdge* made = factory().createSuperMeshEdge(static_cast<int>(members.size()), members.data(), nullptr);
        if (made == nullptr)
            return nullptr;
        IMeshVertex* ends[2] = {start ? start : members.front()->queryStartVertex(),
                                end ? end : members.back()->queryEndVertex()};
        made->setEndVertices(ends);
        return made;
    }

    // A soft point of the kind at parameter t of the edge, on its geometry.
    static ISoftPoint* softPointAt(IMeshEdge* edge, double t, int kind = 0)
    {
        double xyz[3] = {0.0, 0.0, 0.0};
        edge->queryPointAtParameter(t, xyz);
        return edge->createSoftPointOnEdge(0, kind, t, xyz, nullptr, 0.0);
    }

    static INode* nodeOf(ISoftPoint* point) { return dynamic_cast<INode*>(point); }

    static std::vector<IMeshEdge*> pieces(IMeshEdge* edge)
    {
        std::vector<IMeshEdge*> out(static_cast<size_t>(edge->queryNumSubEdges()), nullptr);
        out.resize(static_cast<size_t>(edge->getSubEdges(out.data())));
        return out;
    }

    static std::vector<IMeshEdge*> pieces(ISuperMeshEdge* s)
    {
        std::vector<IMeshEdge*> out(static_cast<size_t>(s->getSubEdges(nullptr)), nullptr);
        s->getSubEdges(out.data());
        return out;
    }

    static std::vector<double> range(IMeshEdge* edge)
    {
        double r[2] = {-2.0, -2.0};
        edge->queryParameterRange(r);
        return {r[0], r[1]};
    }

    static double xOf(IMeshVertex* vertex)
    {
        double p[3] = {0.0, 0.0, 0.0};
        vertex->queryCoordinates(p);
        return p[0];
    }
};

}  // namespace pieces_test

#endif
