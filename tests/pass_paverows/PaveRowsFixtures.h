// A face as the paving driver hands one loop to the row paver: a working
// context holding the loop's nodes, a loop paver over the loop with the
// face's loops as contour loops, and output arrays for the front.
#ifndef QOR_TEST_PAVE_ROWS_FIXTURES_H
#define QOR_TEST_PAVE_ROWS_FIXTURES_H

#include <algorithm>
#include <cmath>
#include <vector>

#include "CPassContourloop.h"
#include "Mesh2DContext.h"
#include "pass_loopobj.h"
#include "pass_paverows.h"

namespace paverows {

struct Loop {
    std::vector<int32_t> ids;
    std::vector<double> u;
    std::vector<double> v;
    std::vector<double> sizes;
    int count() const { return static_cast<int>(ids.size()); }
};

// Axis-parallel rectangle of a x b steps of h from (u0, v0), counter-clockwise
// (clockwise when reversed), ids from firstId.
inline Loop rectangle(int a, int b, double h, int32_t firstId = 1, double u0 = 0.0, double v0 = 0.0,
                      bool clockwise = false)
{
    Loop loop;
    auto add = [&](double u, double v) {
        loop.ids.push_back(firstId + static_cast<int32_t>(loop.ids.size()));
        loop.u.push_back(u0 + u);
        loop.v.push_back(v0 + v);
        loop.sizes.push_back(h);
    };
    for (int k = 0; k < a; ++k)
        add(k * h, 0.0);
    for (int k = 0; k < b; ++k)
        add(a * h, k * h);
    for (int k = 0; k < a; ++k)
        add((a - k) * h, b * h);
    for (int k = 0; k < b; ++k)
        add(0.0, (b - k) * h);
    if (clockwise) {
        std::reverse(loop.ids.begin() + 1, loop.ids.end());
        std::reverse(loop.u.begin() + 1, loop.u.end());
        std::reverse(loop.v.begin() + 1, loop.v.end());
    }
    return loop;
}

// One face meshed by rows: the context holds every loop's nodes as boundary
// nodes; the paver holds loop `index` of `loops` in pave mode `mode`.
struct RowFace {
    Mesh2DContext context;
    CPassLoopPaverObj* paver = nullptr;
    std::vector<Loop> loops;
    int capacity = 0;
    int frontCount = 0;
    std::vector<int> ids;
    std::vector<double> u, v, sizes;

    RowFace(const std::vector<Loop>& faceLoops, int index, int mode, double elementSize)
        : loops(faceLoops)
    {
        initMesh2DContext(&context);
        context.faceId = 7;
        context.elementShape = mode == 3 ? 3 : 4;
        context.elementSize = elementSize;
        for (const Loop& loop : loops)
            context.loadBoundaryNodes(loop.count(), loop.ids.data(), loop.u.data(), loop.v.data(),
                                      loop.sizes.data());
        int highest = 0;
        for (const Loop& loop : loops)
            for (int32_t id : loop.ids)
                highest = std::max(highest, id);
        context.lastNodeId = highest;
        const Loop& own = loops[index];
        paver = createLoopPaver(own.count(), own.ids.data(), own.u.data(), own.v.data(), own.sizes.data());
        paver->setFaceId(7);
        paver->setPaveMode(mode);
        std::vector<CPassContourloop*> contours;
        for (const Loop& loop : loops)
            contours.push_back(new CPassContourloop(loop.count(), 1, loop.ids.data(), loop.u.data(), loop.v.data(),
                                                    loop.sizes.data()));
        const std::vector<CPassContourloop*> made = contours;
        paver->setFaceLoops(static_cast<int>(loops.size()), index, index == 0 ? 0 : 1, contours);
        for (CPassContourloop* c : made)
            delete c;
        setCapacity(10 * own.count());
    }
    ~RowFace()
    {
        deleteLoopPaver(paver);
        context.clearMesh();
        freeMesh2DContext(&context);
    }
    void setCapacity(int n)
    {
        capacity = n;
        ids.assign(std::max(n, 1), -5);
        u.assign(std::max(n, 1), -5.0);
        v.assign(std::max(n, 1), -5.0);
        sizes.assign(std::max(n, 1), -5.0);
    }
    int pave(int* rows)
    {
        return paveLoopRows(&context, paver, &frontCount, ids.data(), u.data(), v.data(), sizes.data(), rows,
                            capacity);
    }
    std::vector<int32_t> paverIds() const
    {
        return std::vector<int32_t>(paver->m_NodeIds.begin(), paver->m_NodeIds.begin() + paver->m_nNodes);
    }
};

}  // namespace paverows

#endif
