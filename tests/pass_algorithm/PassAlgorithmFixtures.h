// Builders shared by the step-class tests: a loop paver over given points
// (settings as a fresh paver has them), the node list a caller hands in
// (the loop's nodes first, with a role), polygons, and small queries.
#ifndef QOR_TEST_PASS_ALGORITHM_FIXTURES_H
#define QOR_TEST_PASS_ALGORITHM_FIXTURES_H

#include <cmath>
#include <memory>
#include <vector>

#include "CPassContourloop.h"
#include "Mesh2DRecords.h"
#include "pass_loopobj.h"

namespace passalgo {

struct LoopPoints {
    std::vector<int32_t> ids;
    std::vector<double> u;
    std::vector<double> v;
};

inline std::unique_ptr<CPassLoopPaverObj> makePaver(const LoopPoints& loop, double size, int32_t nextId)
{
    auto paver = std::make_unique<CPassLoopPaverObj>();
    const int n = static_cast<int>(loop.ids.size());
    paver->m_nNodes = n;
    paver->m_NodeIds.assign(10 * n + 10, 0);
    paver->m_U.assign(10 * n + 10, 0.0);
    paver->m_V.assign(10 * n + 10, 0.0);
    paver->m_W.assign(10 * n + 10, 0.0);
    for (int i = 0; i < n; ++i) {
        paver->m_NodeIds[i] = loop.ids[i];
        paver->m_U[i] = loop.u[i];
        paver->m_V[i] = loop.v[i];
        paver->m_W[i] = size;
    }
    paver->m_iNextNodeId = nextId;
    return paver;
}

inline MeshNode2D listNode(int32_t id, double u, double v, double size, int32_t role = 0, int32_t tag = 0)
{
    MeshNode2D record;
    record.id = id;
    record.tag = 7;
    record.u = u;
    record.v = v;
    record.size = size;
    record.aux0 = role;
    record.aux1 = tag;
    return record;
}

// The node list a caller hands in: the loop's nodes in loop order.
inline std::vector<MeshNode2D> loopNodeList(const CPassLoopPaverObj& paver, int32_t role = 0)
{
    std::vector<MeshNode2D> nodes;
    for (int i = 0; i < paver.m_nNodes; ++i)
        nodes.push_back(listNode(paver.m_NodeIds[i], paver.m_U[i], paver.m_V[i], paver.m_W[i], role, i));
    return nodes;
}

// Counter-clockwise axis-parallel rectangle of width a x h and height b x h,
// nodes h apart, starting at the lower-left corner (ids from firstId).
inline LoopPoints rectangleLoop(int a, int b, double h, int32_t firstId = 1, double u0 = 0.0, double v0 = 0.0)
{
    LoopPoints loop;
    auto add = [&](double u, double v) {
        loop.ids.push_back(firstId + static_cast<int32_t>(loop.ids.size()));
        loop.u.push_back(u0 + u);
        loop.v.push_back(v0 + v);
    };
    for (int k = 0; k < a; ++k)
        add(k * h, 0.0);
    for (int k = 0; k < b; ++k)
        add(a * h, k * h);
    for (int k = 0; k < a; ++k)
        add((a - k) * h, b * h);
    for (int k = 0; k < b; ++k)
        add(0.0, (b - k) * h);
    return loop;
}

// An empty contour loop sized as a caller sizes it (5 entries per node,
// 10 for a one-node loop).
inline std::unique_ptr<CPassContourloop> callerContour(int n)
{
    auto loop = std::make_unique<CPassContourloop>();
    loop->resize(n == 1 ? 10 : 5 * n);
    loop->m_nNodes = 0;
    return loop;
}

inline const MeshNode2D* findListNode(const std::vector<MeshNode2D>& nodes, int32_t id)
{
    for (const MeshNode2D& node : nodes)
        if (node.id == id)
            return &node;
    return nullptr;
}

// Signed area of an element over the node list (NaN when a node is missing).
inline double elementArea(const std::vector<MeshNode2D>& nodes, const MeshElement2D& element)
{
    double area = 0.0;
    const int count = element.nodeCount;
    for (int k = 0; k < count; ++k) {
        const MeshNode2D* a = findListNode(nodes, element.nodes[k]);
        const MeshNode2D* b = findListNode(nodes, element.nodes[(k + 1) % count]);
        if (!a || !b)
            return std::nan("");
        area += a->u * b->v - b->u * a->v;
    }
    return area / 2.0;
}

inline double contourArea(const CPassContourloop& loop)
{
    double area = 0.0;
    const int n = loop.m_nNodes;
    for (int k = 0; k < n; ++k) {
        const int j = (k + 1) % n;
        area += loop.m_U[k] * loop.m_V[j] - loop.m_U[j] * loop.m_V[k];
    }
    return area / 2.0;
}

inline std::vector<int32_t> contourIds(const CPassContourloop& loop)
{
    return std::vector<int32_t>(loop.m_NodeIds.begin(), loop.m_NodeIds.begin() + loop.m_nNodes);
}

}  // namespace passalgo

#endif
