// Small builders shared by the row tests: a loop paver over given points,
// node and element records, and points at a given corner angle.
#ifndef QOR_TEST_PASS_ROWS_FIXTURES_H
#define QOR_TEST_PASS_ROWS_FIXTURES_H

#include <cmath>
#include <memory>
#include <vector>

#include "Mesh2DRecords.h"
#include "pass_loopobj.h"

namespace passrows {

constexpr double kPi = 3.14159265358979323846;

// A paver over the loop, its members set directly (every setting at the
// value a fresh paver has).
inline std::unique_ptr<CPassLoopPaverObj> paverOver(const std::vector<int32_t>& ids, const std::vector<double>& u,
                                                    const std::vector<double>& v, double size = 1.0)
{
    auto paver = std::make_unique<CPassLoopPaverObj>();
    const int n = static_cast<int>(ids.size());
    paver->m_nNodes = n;
    paver->m_NodeIds.assign(10 * n + 10, 0);
    paver->m_U.assign(10 * n + 10, 0.0);
    paver->m_V.assign(10 * n + 10, 0.0);
    paver->m_W.assign(10 * n + 10, 0.0);
    for (int i = 0; i < n; ++i) {
        paver->m_NodeIds[i] = ids[i];
        paver->m_U[i] = u[i];
        paver->m_V[i] = v[i];
        paver->m_W[i] = size;
    }
    return paver;
}

inline MeshNode2D node(int32_t id, double u, double v, int bandKind = 0, double size = 1.0, int32_t kind = 7)
{
    MeshNode2D record;
    record.id = id;
    record.tag = kind;
    record.u = u;
    record.v = v;
    record.size = size;
    record.aux0 = bandKind;
    return record;
}

inline MeshElement2D element(int32_t id, std::vector<int32_t> corners, int32_t mark = 1)
{
    MeshElement2D record;
    record.id = id;
    record.nodeCount = static_cast<int32_t>(corners.size());
    for (size_t k = 0; k < corners.size() && k < 4; ++k)
        record.nodes[k] = corners[k];
    record.kind = mark;
    return record;
}

// The point at distance d from Q leaving it so that a front coming into Q
// along +u makes the angle t (degrees, measured on the left of the front).
inline void pointAtAngle(double t, double d, double out[2])
{
    const double a = (180.0 - t) * kPi / 180.0;
    out[0] = d * std::cos(a);
    out[1] = d * std::sin(a);
}

// Signed area of a polygon given by node ids looked up in a node list.
inline double signedArea(const std::vector<MeshNode2D>& nodes, const MeshElement2D& element)
{
    auto find = [&](int32_t id) -> const MeshNode2D* {
        for (const MeshNode2D& n : nodes)
            if (n.id == id)
                return &n;
        return nullptr;
    };
    double area = 0.0;
    for (int k = 0; k < element.nodeCount; ++k) {
        const MeshNode2D* a = find(element.nodes[k]);
        const MeshNode2D* b = find(element.nodes[(k + 1) % element.nodeCount]);
        if (!a || !b)
            return 0.0;
        area += a->u * b->v - b->u * a->v;
    }
    return area / 2.0;
}

}  // namespace passrows

#endif
