// Builders shared by the triangle row tests: a loop paver over given points
// whose loop nodes are registered in a node list, and area helpers.
#ifndef QOR_TEST_TRIANGLE_ROW_FIXTURES_H
#define QOR_TEST_TRIANGLE_ROW_FIXTURES_H

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "CPassContourloop.h"
#include "Mesh2DRecords.h"
#include "pass_loopobj.h"
#include "pass_trianglerow.h"

namespace trirow {

constexpr double kPi = 3.14159265358979323846;

struct Pt {
    double u;
    double v;
};

// A paver over the points (ids 1..n unless given), node sizes as given
// (one size for all when a single one is passed), next node id n + 1.
inline std::unique_ptr<CPassLoopPaverObj> paverOver(const std::vector<Pt>& points, std::vector<double> sizes = {1.0},
                                                    std::vector<int32_t> ids = {})
{
    auto paver = std::make_unique<CPassLoopPaverObj>();
    const int n = static_cast<int>(points.size());
    if (ids.empty())
        for (int i = 0; i < n; ++i)
            ids.push_back(i + 1);
    if (sizes.size() == 1)
        sizes.assign(static_cast<size_t>(n), sizes[0]);
    const size_t capacity = 10 * static_cast<size_t>(n) + 10;
    paver->m_nNodes = n;
    paver->m_NodeIds.assign(capacity, 0);
    paver->m_U.assign(capacity, 0.0);
    paver->m_V.assign(capacity, 0.0);
    paver->m_W.assign(capacity, 0.0);
    int32_t highest = 0;
    for (int i = 0; i < n; ++i) {
        paver->m_NodeIds[i] = ids[i];
        paver->m_U[i] = points[i].u;
        paver->m_V[i] = points[i].v;
        paver->m_W[i] = sizes[i];
        highest = std::max(highest, ids[i]);
    }
    paver->m_iNextNodeId = highest + 1;
    return paver;
}

inline MeshNode2D nodeRecord(int32_t id, double u, double v, double size = 1.0, int32_t kind = 7)
{
    MeshNode2D record;
    record.id = id;
    record.tag = kind;
    record.u = u;
    record.v = v;
    record.size = size;
    return record;
}

// The paver's loop nodes appended to the list as a row caller does (kind 7).
inline void registerLoop(CPassLoopPaverObj& paver, PaveNodeList& nodes)
{
    for (int i = 0; i < paver.m_nNodes; ++i)
        paver.addNodeRecord(nodeRecord(paver.m_NodeIds[i], paver.m_U[i], paver.m_V[i], paver.m_W[i]), 0, nodes);
}

inline MeshElement2D triangle(int32_t id, int32_t a, int32_t b, int32_t c, int32_t mark = 0)
{
    MeshElement2D e;
    e.id = id;
    e.nodeCount = 3;
    e.nodes[0] = a;
    e.nodes[1] = b;
    e.nodes[2] = c;
    e.kind = mark;
    e.reserved = 0;
    return e;
}

inline const MeshNode2D* findNode(const PaveNodeList& nodes, int32_t id)
{
    for (const MeshNode2D& r : nodes)
        if (r.id == id)
            return &r;
    return nullptr;
}

// Twice the signed area of a triangle of the list (NaN for an unknown node).
inline double doubleArea(const PaveNodeList& nodes, const MeshElement2D& e)
{
    const MeshNode2D* a = findNode(nodes, e.nodes[0]);
    const MeshNode2D* b = findNode(nodes, e.nodes[1]);
    const MeshNode2D* c = findNode(nodes, e.nodes[2]);
    if (!a || !b || !c)
        return std::nan("");
    return (b->u - a->u) * (c->v - a->v) - (b->v - a->v) * (c->u - a->u);
}

inline double loopArea(const CPassContourloop& loop)
{
    double area = 0.0;
    for (int i = 0; i < loop.m_nNodes; ++i) {
        const int j = (i + 1) % loop.m_nNodes;
        area += loop.m_U[i] * loop.m_V[j] - loop.m_U[j] * loop.m_V[i];
    }
    return area / 2.0;
}

inline PaveNodeItem item(int32_t id)
{
    PaveNodeItem it;
    it.id = id;
    return it;
}

inline PaveTriangleItem planned(int32_t a, int32_t b, int32_t c)
{
    PaveTriangleItem t;
    t.nodes[0] = item(a);
    t.nodes[1] = item(b);
    t.nodes[2] = item(c);
    return t;
}

}  // namespace trirow

#endif
