// A planar mesh unpacked into a cleaner mesh with a quadrilateral cleaning
// tool working on it, and small record builders for test meshes.
#ifndef QOR_TEST_CLEANER_FIXTURE_H
#define QOR_TEST_CLEANER_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "CleanerMeshCheck.h"
#include "PlanarMeshTools.h"
#include "QuadCleanTool.h"
#include "fmucwrap.h"

namespace qorhost {

inline planarNodeRecord nodeRecord(int id, double u, double v)
{
    planarNodeRecord r;
    r.id = id;
    r.u = u;
    r.v = v;
    return r;
}

inline planarElementRecord quadRecord(int a, int b, int c, int d)
{
    planarElementRecord r;
    r.nodeCount = 4;
    r.nodes[0] = a;
    r.nodes[1] = b;
    r.nodes[2] = c;
    r.nodes[3] = d;
    return r;
}

// A planar mesh unpacked into a cleaner mesh with a tool working on it.
struct CleanerFixture {
    PlanarMesh planar;
    PlanarLoops loops;
    std::vector<planarNodeRecord> interior;
    fmuCleanMesh mesh;
    QuadCleanTool tool;

    explicit CleanerFixture(PlanarMesh m) : planar(std::move(m))
    {
        EXPECT_TRUE(qorhost::planarBoundaryLoops(planar, loops, interior));
        EXPECT_EQ(unpackCleanerMesh(mesh, loops.count(), loops.data(), interior, planar.elements), 0);
        tool.mesh = &mesh;
        tool.normal = fmuVector(0, 0, 1);
        tool.showSteps = 0;
    }
    nodClass* node(int id)
    {
        for (nodClass* n : mesh.nodes)
            if (n && n->id == id)
                return n;
        for (fmuChain* chain : mesh.loops)
            for (nodClass* n : *chain)
                if (n && n->id == id)
                    return n;
        return nullptr;
    }
    unsigned liveQuads() const
    {
        unsigned c = 0;
        for (const elmQClass* q : mesh.quads)
            c += q ? 1 : 0;
        return c;
    }
    unsigned liveEdges() const
    {
        unsigned c = 0;
        for (const fmuEdge* e : mesh.edges)
            c += e ? 1 : 0;
        return c;
    }
    unsigned liveNodes() const
    {
        unsigned c = 0;
        for (const nodClass* n : mesh.nodes)
            c += n ? 1 : 0;
        return c;
    }
    std::string check() { return qorhost::checkCleanerMesh(mesh, loops.count(), loops.data()); }
};

// Whether the nodes with the two ids are joined by an edge.
inline bool hasEdge(CleanerFixture& m, int a, int b)
{
    return m.node(a) && m.node(b) && m.node(a)->findEdgeTo(m.node(b)) != nullptr;
}

}  // namespace qorhost

#endif
