// Interval tests over the reference host: single edges without faces,
// faces made by the mesh-geometry factory (plates, a disk, a trapezoid), and
// scripted mapped sides for the choice of driving sides.
#ifndef EDGE_INTERVALS_FIXTURE_H
#define EDGE_INTERVALS_FIXTURE_H

#include <cmath>
#include <functional>
#include <numbers>
#include <utility>
#include <vector>

#include "CMeshEdge.h"
#include "CMeshLoop.h"
#include "IFace.h"
#include "IMeshFace.h"
#include "IMeshLoopFamily.h"
#include "ISuperMeshEdge.h"
#include "MeshGeometryTestBase.h"
#include "qor_error.h"
#include "SuperMeshEdgeAdapter.h"

namespace edge_intervals_test {

inline int codeOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const TYX::CaeQor::Error& e) {
        return e.queryCode();
    }
    return 0;
}

// A mapped side with scripted answers for the driving-side choice.
struct ScriptedSide : qorhost::SuperMeshEdgeAdapter {
    explicit ScriptedSide(int id, int kind = 0, double length = 1.0) : id(id), kind(kind), length(length) {}
    int queryId() const override { return id; }
    int queryIntervalStatus(bool) override { return kind; }
    double queryLength() override { return length; }
    int queryNumNodes() override { return nodes; }
    bool areAllSeamSlaveTopoEdges() override { return copySlaves; }
    int queryNumHardPoints() override { return hardPoints; }
    int getElementSize(double* size) override
    {
        *size = elementSize;
        return 0;
    }
    int computeIntervals(bool, bool) override { return computed; }
    int queryIntervalSum() override { return required; }
    void setOpposite(ISuperMeshEdge* side) override { opposite = side; }

    int id;
    int kind;
    double length;
    int nodes = 0;
    bool copySlaves = false;
    int hardPoints = 0;
    double elementSize = 0.0;
    int computed = 0;
    int required = 0;
    ISuperMeshEdge* opposite = nullptr;
};

class EdgeIntervalsTest : public MeshGeometryTestBase {
protected:
    // Adds a straight edge of the given length along x from the origin, in
    // four facet segments; its host id.
    static int addStraightLine(qorhost::ReferenceGeometry& g, double length)
    {
        const int a = g.addVertex(0, 0, 0);
        const int b = g.addVertex(length, 0, 0);
        return g.addLine(a, b, 4);
    }

    // A straight edge of the given length along x, on no face; the host
    // answers from the model and the attributes.
    CMeshEdge* lineEdge(double length, int* hostId = nullptr)
    {
        qorhost::ReferenceGeometry g;
        const int id = addStraightLine(g, length);
        if (hostId)
            *hostId = id;
        use(std::move(g));
        return dynamic_cast<CMeshEdge*>(factory().getMeshEdge(id));
    }

    // Two straight edges on no face, (0,0,0)-(4,0,0) and (4,0,0)-(4,1,0),
    // the second made the slave of the first; answers {master, slave}.
    std::pair<IMeshEdge*, IMeshEdge*> masterAndSlave()
    {
        qorhost::ReferenceGeometry g;
        const int a = g.addVertex(0, 0, 0);
        const int b = g.addVertex(4, 0, 0);
        const int c = g.addVertex(4, 1, 0);
        const int first = g.addLine(a, b, 2);
        const int second = g.addLine(b, c, 2);
        use(std::move(g));
        IMeshEdge* master = meshEdge(first);
        IMeshEdge* slave = meshEdge(second);
        slave->setMasterEdge(master);
        return {master, slave};
    }

    // Installs the model and makes its first face through the factory.
    IMeshFace* faceOf(qorhost::ReferenceGeometry g)
    {
        use(std::move(g));
        return factory().getMeshSurface(model.faces()[0].id, 0, 0);
    }

    // A disk bounded by one full circle of the given circumference.
    static qorhost::ReferenceGeometry disk(double circumference)
    {
        qorhost::ReferenceGeometry g;
        const double r = circumference / (2.0 * std::numbers::pi);
        const int v = g.addVertex(r, 0, 0);
        const int circle = g.addArc(v, v, {0, 0, 0}, {0, 0, 1}, 2.0 * std::numbers::pi, 24);
        g.addPlanarFace({{{circle, 1}}});
        return g;
    }

    // A trapezoid: bottom of length `bottom` on y = 0, top of length `top`
    // on y = 1, both from x = 0; the loop runs bottom, right, top, left.
    static qorhost::ReferenceGeometry trapezoid(double bottom, double top)
    {
        qorhost::ReferenceGeometry g;
        const int p0 = g.addVertex(0, 0, 0);
        const int p1 = g.addVertex(bottom, 0, 0);
        const int p2 = g.addVertex(top, 1, 0);
        const int p3 = g.addVertex(0, 1, 0);
        const int e0 = g.addLine(p0, p1, 2);
        const int e1 = g.addLine(p1, p2, 2);
        const int e2 = g.addLine(p2, p3, 2);
        const int e3 = g.addLine(p3, p0, 2);
        g.addPlanarFace({{{e0, 1}, {e1, 1}, {e2, 1}, {e3, 1}}});
        return g;
    }

    IMeshEdge* meshEdge(int hostId) { return factory().getMeshEdge(hostId); }
};

}  // namespace edge_intervals_test

#endif
