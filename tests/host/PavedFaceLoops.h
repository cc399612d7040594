// The reference host's driver of the paving mesher: a face's loops laid out
// as the planar driver hands them to paveFaceLoops (loop after loop in node
// arrays with room to spare, loop ends, per-loop flags, point records) with
// the face's paving context holding the loop nodes as boundary nodes, and
// the fronts read back after the call.
#ifndef QOR_PAVED_FACE_LOOPS_H
#define QOR_PAVED_FACE_LOOPS_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "Mesh2DContext.h"
#include "MeshRequest2D.h"
#include "pass_paveloop.h"

namespace qorhost {

using PlanePoint = std::array<double, 2>;
using PlaneLoop = std::vector<PlanePoint>;

// A square's boundary with perSide segments a side, counter-clockwise from
// its lower left corner (clockwise when asked, still from that corner).
inline PlaneLoop squareLoop(double x0, double y0, double side, int perSide, bool clockwise = false)
{
    PlaneLoop loop;
    const double step = side / perSide;
    for (int s = 0; s < 4; ++s)
        for (int i = 0; i < perSide; ++i) {
            const double t = i * step;
            switch (s) {
            case 0: loop.push_back({x0 + t, y0}); break;
            case 1: loop.push_back({x0 + side, y0 + t}); break;
            case 2: loop.push_back({x0 + side - t, y0 + side}); break;
            default: loop.push_back({x0, y0 + side - t}); break;
            }
        }
    if (clockwise)
        std::reverse(loop.begin() + 1, loop.end());
    return loop;
}

inline double signedArea(const PlaneLoop& loop)
{
    double area = 0.0;
    for (size_t i = 0; i < loop.size(); ++i) {
        const PlanePoint& a = loop[i];
        const PlanePoint& b = loop[(i + 1) % loop.size()];
        area += a[0] * b[1] - b[0] * a[1];
    }
    return 0.5 * area;
}

struct PavedFaceLoops {
    Mesh2DContext context;
    std::vector<int> ends, ids, flags;
    std::vector<double> u, v, sizes;
    PointRecordMap points;
    int capacity = 0;

    // Loops (outer first) with node size `size`, ids 1, 2, ... in order; the
    // context meshes with element shape `shape` (3 or 4).  The node arrays
    // hold `room` entries (four times the nodes and 64 more when 0).
    PavedFaceLoops(const std::vector<PlaneLoop>& loops, double size, int shape, int room = 0)
    {
        initMesh2DContext(&context);
        context.setupFace(0, 10.0, 2.0, 5.0, 1);
        context.faceId = 1;
        context.elementShape = shape;
        context.requestedShape = shape;
        context.elementSize = size;
        int total = 0;
        for (const PlaneLoop& loop : loops) {
            for (const PlanePoint& p : loop) {
                ++total;
                ids.push_back(total);
                u.push_back(p[0]);
                v.push_back(p[1]);
                sizes.push_back(size);
            }
            ends.push_back(total);
            flags.push_back(0);
        }
        context.loadBoundaryNodes(total, ids.data(), u.data(), v.data(), sizes.data());
        context.baseNodeId = total;
        context.lastNodeId = total;
        capacity = room > 0 ? room : 4 * total + 64;
        ids.resize(static_cast<size_t>(std::max(capacity, total)), 0);
        u.resize(ids.size(), 0.0);
        v.resize(ids.size(), 0.0);
        sizes.resize(ids.size(), 0.0);
    }
    ~PavedFaceLoops()
    {
        context.clearMesh();
        freeMesh2DContext(&context);
    }
    PavedFaceLoops(const PavedFaceLoops&) = delete;
    PavedFaceLoops& operator=(const PavedFaceLoops&) = delete;

    int loopCount() const { return static_cast<int>(ends.size()); }

    // A point record (size, radius, explicit row count) for the one-node loop k.
    void addPointRecord(int k, double size, double radius, int rows)
    {
        const int first = k == 0 ? 0 : ends[static_cast<size_t>(k) - 1];
        PointRecord record;
        record.iIndex = ids[static_cast<size_t>(first)] - 1;
        record.dU = u[static_cast<size_t>(first)];
        record.dV = v[static_cast<size_t>(first)];
        record.dSize = size;
        record.dRadius = radius;
        const int32_t count = rows;
        std::memcpy(record.abyEntityRecord + kEntityRecordRowCountOffset, &count, sizeof(count));
        points[record.iIndex] = record;
    }

    int pave(int passes, HoleRowRecord* holes = nullptr, PaveRowBand* weldRows = nullptr,
             PaveRowBand* sizedRows = nullptr)
    {
        return paveFaceLoops(&context, holes, weldRows, sizedRows, loopCount(), passes, ends.data(), ids.data(),
                             flags.data(), points, u.data(), v.data(), sizes.data(), capacity);
    }

    // Loop k as the arrays hold it now.
    PlaneLoop front(int k) const
    {
        const int first = k == 0 ? 0 : ends[static_cast<size_t>(k) - 1];
        PlaneLoop loop;
        for (int i = first; i < ends[static_cast<size_t>(k)]; ++i)
            loop.push_back({u[static_cast<size_t>(i)], v[static_cast<size_t>(i)]});
        return loop;
    }
    std::vector<int> frontIds(int k) const
    {
        const int first = k == 0 ? 0 : ends[static_cast<size_t>(k) - 1];
        return std::vector<int>(ids.begin() + first, ids.begin() + ends[static_cast<size_t>(k)]);
    }

    // Area of the context's elements (positive about +z when every element
    // runs counter-clockwise); negative elements counted in `turned`.
    double elementArea(int* turned = nullptr) const
    {
        std::unordered_map<int, const Mesh2DNode*> byId;
        for (const Mesh2DNode& n : context.nodes)
            byId.emplace(n.id, &n);
        double area = 0.0;
        int negative = 0;
        for (const Mesh2DElement& e : context.elements) {
            double a = 0.0;
            for (int k = 0; k < e.nodeCount; ++k) {
                const auto p = byId.find(e.nodes[k]);
                const auto q = byId.find(e.nodes[(k + 1) % e.nodeCount]);
                if (p == byId.end() || q == byId.end())
                    return std::nan("");
                a += p->second->u * q->second->v - q->second->u * p->second->v;
            }
            negative += a <= 0.0 ? 1 : 0;
            area += 0.5 * a;
        }
        if (turned != nullptr)
            *turned = negative;
        return area;
    }
};

}  // namespace qorhost

#endif
