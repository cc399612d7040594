// The reference host's stand-in for the paving driver's working state, as
// the driver hands it to its preparatory row steps: the face's paving
// context holding every loop node as a boundary node, one working loop
// record per loop (SM_alloc arrays; the outer loop counter-clockwise with
// tag 1, the inner loops clockwise with tag 0) and the per-loop flags.
#ifndef QOR_PAVER_WORKING_LOOPS_H
#define QOR_PAVER_WORKING_LOOPS_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Mesh2DContext.h"
#include "MeshPointRowRequest.h"
#include "MeshRequest2D.h"
#include "PavedFaceLoops.h"
#include "SM_alloc.h"
#include "mutPolygonOrientation.h"

namespace qorhost {

struct PaverWorkingLoops {
    Mesh2DContext context;
    std::vector<LoopRecord2D> loops;
    std::vector<int> done, flags, rowCounts;
    PointRecordMap points;

    // Loops (outer first) with node size `size`, ids 1, 2, ... in order.
    PaverWorkingLoops(const std::vector<PlaneLoop>& planeLoops, double size, int shape)
    {
        initMesh2DContext(&context);
        context.setupFace(0, 10.0, 2.0, 5.0, 1);
        context.faceId = 1;
        context.elementShape = shape;
        context.requestedShape = shape;
        context.elementSize = size;
        std::vector<int> ids;
        std::vector<double> u, v, s;
        for (const PlaneLoop& plane : planeLoops) {
            LoopRecord2D r;
            const int n = static_cast<int>(plane.size());
            r.iNodeCount = n;
            r.piIds = static_cast<int32_t*>(SM_alloc(sizeof(int32_t) * std::max<size_t>(plane.size(), 1)));
            r.pdU = static_cast<double*>(SM_alloc(sizeof(double) * std::max<size_t>(plane.size(), 1)));
            r.pdV = static_cast<double*>(SM_alloc(sizeof(double) * std::max<size_t>(plane.size(), 1)));
            r.pdSizes = static_cast<double*>(SM_alloc(sizeof(double) * std::max<size_t>(plane.size(), 1)));
            for (int i = 0; i < n; ++i) {
                ids.push_back(static_cast<int>(ids.size()) + 1);
                r.piIds[i] = ids.back();
                r.pdU[i] = plane[static_cast<size_t>(i)][0];
                r.pdV[i] = plane[static_cast<size_t>(i)][1];
                r.pdSizes[i] = size;
                u.push_back(r.pdU[i]);
                v.push_back(r.pdV[i]);
                s.push_back(size);
            }
            if (loops.empty()) {
                if (n > 1)
                    mutOrientPolygonCCW(n, r.piIds, r.pdU, r.pdV, r.pdSizes);
                r.iFlag = 1;
            } else if (n > 1) {
                mutOrientPolygonCW(n, r.piIds, r.pdU, r.pdV, r.pdSizes);
            }
            loops.push_back(r);
        }
        const int total = static_cast<int>(ids.size());
        context.loadBoundaryNodes(total, ids.data(), u.data(), v.data(), s.data());
        context.baseNodeId = total;
        context.lastNodeId = total;
        done.assign(loops.size(), 0);
        flags.assign(loops.size(), 0);
        rowCounts.assign(loops.size(), 0);
    }
    ~PaverWorkingLoops()
    {
        for (LoopRecord2D& r : loops) {
            SM_free(r.piIds);
            SM_free(r.pdU);
            SM_free(r.pdV);
            SM_free(r.pdSizes);
        }
        context.clearMesh();
        freeMesh2DContext(&context);
    }
    PaverWorkingLoops(const PaverWorkingLoops&) = delete;
    PaverWorkingLoops& operator=(const PaverWorkingLoops&) = delete;

    int loopCount() const { return static_cast<int>(loops.size()); }

    // A point record for the one-node loop k asking `rows` rows, with the
    // ring node count, row sizes (rows 0 onward) and row width (total depth).
    void addPointRequest(int k, int rows, int ringNodes, const std::vector<double>& rowSizes, double width)
    {
        const LoopRecord2D& r = loops[static_cast<size_t>(k)];
        PointRecord record;
        record.iIndex = r.piIds[0] - 1;
        record.dU = r.pdU[0];
        record.dV = r.pdV[0];
        record.dSize = r.pdSizes[0];
        MeshPointRowRequest request;
        request.iRowCount = rows;
        request.iFillSwitch = ringNodes;
        request.dTotalDepth = width;
        for (size_t i = 0; i < rowSizes.size() && i < static_cast<size_t>(kMaxPointRowSizes); ++i)
            request.adRowSizes[i] = rowSizes[i];
        writePointRowRequest(request, record.abyEntityRecord);
        points[record.iIndex] = record;
    }
    // Rows done in the record of the point with this node id (-1: none).
    int rowsDone(int pointId) const
    {
        const auto found = points.find(pointId - 1);
        return found == points.end() ? -1 : readPointRowRequest(found->second.abyEntityRecord).iRowsDone;
    }

    PlaneLoop loop(int k) const
    {
        const LoopRecord2D& r = loops[static_cast<size_t>(k)];
        PlaneLoop out;
        for (int i = 0; i < r.iNodeCount; ++i)
            out.push_back({r.pdU[i], r.pdV[i]});
        return out;
    }
    // Mean distance of loop k's nodes from a point.
    double meanDistance(int k, double u0, double v0) const
    {
        const LoopRecord2D& r = loops[static_cast<size_t>(k)];
        double sum = 0.0;
        for (int i = 0; i < r.iNodeCount; ++i)
            sum += std::hypot(r.pdU[i] - u0, r.pdV[i] - v0);
        return r.iNodeCount > 0 ? sum / r.iNodeCount : 0.0;
    }
    // The kind the context holds for node id (-1 when absent).
    int kindOf(int id)
    {
        int tag = -1;
        double u = 0.0, v = 0.0, s = 0.0;
        return context.nodeAccess(1, &id, &tag, &u, &v, &s) == 0 ? tag : -1;
    }
    // Elements whose centroid lies within radius of (u0, v0), by node count.
    void elementsNear(double u0, double v0, double radius, int* triangles, int* quads) const
    {
        *triangles = 0;
        *quads = 0;
        for (const Mesh2DElement& e : context.elements) {
            double cu = 0.0, cv = 0.0;
            for (int k = 0; k < e.nodeCount; ++k) {
                const auto it = context.nodeIndex.find(e.nodes[k]);
                if (it == context.nodeIndex.end())
                    return;
                cu += context.nodes[static_cast<size_t>(it->second)].u / e.nodeCount;
                cv += context.nodes[static_cast<size_t>(it->second)].v / e.nodeCount;
            }
            if (std::hypot(cu - u0, cv - v0) <= radius)
                ++(e.nodeCount == 3 ? *triangles : *quads);
        }
    }
    // Elements of non-positive area (counter-clockwise expected).
    int turnedElements() const
    {
        int turned = 0;
        for (const Mesh2DElement& e : context.elements) {
            double a = 0.0;
            for (int k = 0; k < e.nodeCount; ++k) {
                const auto p = context.nodeIndex.find(e.nodes[k]);
                const auto q = context.nodeIndex.find(e.nodes[(k + 1) % e.nodeCount]);
                if (p == context.nodeIndex.end() || q == context.nodeIndex.end())
                    return -1;
                const Mesh2DNode& P = context.nodes[static_cast<size_t>(p->second)];
                const Mesh2DNode& Q = context.nodes[static_cast<size_t>(q->second)];
                a += P.u * Q.v - Q.u * P.v;
            }
            turned += a > 0.0 ? 0 : 1;
        }
        return turned;
    }
};

}  // namespace qorhost

#endif
