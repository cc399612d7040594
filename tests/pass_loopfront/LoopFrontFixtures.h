// Builders shared by the loop front tests: a loop paver over given points
// and node-list records.
#ifndef QOR_TEST_PASS_LOOPFRONT_FIXTURES_H
#define QOR_TEST_PASS_LOOPFRONT_FIXTURES_H

#include <array>
#include <memory>
#include <vector>

#include "Mesh2DRecords.h"
#include "MeshGeometryTestBase.h"
#include "pass_loopfront.h"
#include "pass_loopobj.h"

namespace lfront {

using Point = std::array<double, 2>;

// The counter-clockwise square of side 4 with a node at every corner and
// side midpoint, starting at the origin: odd indices are sides, even ones
// right-angled corners.
inline std::vector<Point> squareOfEight(double scale = 1.0)
{
    const std::vector<Point> base = {{0, 0}, {2, 0}, {4, 0}, {4, 2}, {4, 4}, {2, 4}, {0, 4}, {0, 2}};
    std::vector<Point> out;
    for (const Point& p : base)
        out.push_back({p[0] * scale, p[1] * scale});
    return out;
}

// A paver over the points with ids firstId, firstId + 1, ... and one size,
// every setting at the value a fresh paver has.
inline std::unique_ptr<CPassLoopPaverObj> paverOf(const std::vector<Point>& points, double size = 1.0,
                                                  int firstId = 1)
{
    auto paver = std::make_unique<CPassLoopPaverObj>();
    const int n = static_cast<int>(points.size());
    paver->m_nNodes = n;
    paver->m_NodeIds.assign(10 * n + 10, 0);
    paver->m_U.assign(10 * n + 10, 0.0);
    paver->m_V.assign(10 * n + 10, 0.0);
    paver->m_W.assign(10 * n + 10, 0.0);
    for (int i = 0; i < n; ++i) {
        paver->m_NodeIds[i] = firstId + i;
        paver->m_U[i] = points[i][0];
        paver->m_V[i] = points[i][1];
        paver->m_W[i] = size;
    }
    paver->m_iNextNodeId = firstId + n;
    return paver;
}

inline MeshNode2D listNode(int32_t id, double u, double v, int role = 0, double size = 1.0)
{
    MeshNode2D record;
    record.id = id;
    record.tag = 7;
    record.u = u;
    record.v = v;
    record.size = size;
    record.aux0 = role;
    return record;
}

// The front of loop index i with its cyclic neighbours.
inline std::unique_ptr<loop_front> frontAt(CPassLoopPaverObj* paver, int frontIndex, int i)
{
    const int n = paver->m_nNodes;
    return std::make_unique<loop_front>(frontIndex, paver, (i + n - 1) % n, i, (i + 1) % n);
}

// Test base over the reference host (for the options the front reads), with
// the square loop's paver ready.
class LoopFrontTestBase : public ReferenceHostTestBase {
protected:
    void SetUp() override
    {
        ReferenceHostTestBase::SetUp();
        paver = paverOf(squareOfEight());
    }
    void maximumElementSize(double value)
    {
        host.meshOptions.on_queryMaxElementSize = [value] { return value; };
    }

    std::unique_ptr<CPassLoopPaverObj> paver;
    PaveNodeList nodes;
    PaveElementList elements;
    double spans[200] = {};
};

}  // namespace lfront

#endif
