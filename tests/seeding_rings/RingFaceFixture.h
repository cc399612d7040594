// A plate of the reference host with a circular hole, its boundary nodes
// placed, as the ring work of the boundary seeding sees it: the hole can be
// given ring controls (count, depth, hole flag) and its loop marked
// count-matched.
#ifndef SEEDING_RINGS_RING_FACE_FIXTURE_H
#define SEEDING_RINGS_RING_FACE_FIXTURE_H

#include <array>
#include <set>
#include <vector>

#include "../face_mappedholes/MappedHoleFixture.h"
#include "FaceBoundaryNodes.h"
#include "IMeshEdge.h"
#include "IMeshVertex.h"
#include "qorSmartBoundarySeeder.h"

class RingFaceTest : public MappedHoleTest {
protected:
    // The plate [0, w] x [0, h] (sides of `segments` facet segments) with a
    // circular hole of radius r about (cx, cy) of `holeSegments` segments;
    // face target size `size`; boundary nodes on every facet point.
    IMeshFace* ringFace(double w, double h, double cx, double cy, double r, int holeSegments, double size,
                        int segments = 8)
    {
        host.meshFace.on_queryMinElementSize = [size](int) { return size; };
        IMeshFace* face = faceOf(qorhost::plateWithCircularHole({{0, 0}, {w, 0}, {w, h}, {0, h}}, segments, cx, cy,
                                                                r, holeSegments));
        if (face != nullptr)
            qorhost::placeBoundaryNodes(face, model);
        return face;
    }

    // The hole's edges count-controlled with `rings` rings of total depth
    // `depth`, carrying the host's hole flag; the loop marked count-matched
    // when asked.
    void controlHole(IMeshFace* face, int rings, double depth, bool countMatched = true)
    {
        const auto& holeEdges = model.faces()[0].loops[1].edges;
        const std::set<int> ids(holeEdges.begin(), holeEdges.end());
        qorhost::MappedHoleControl control;
        control.count = rings;
        control.width = depth;
        qorhost::installMappedHoleControl(host, ids, control);
        host.meshEdge.on_queryHostEdgeFlag = [ids](int id) { return ids.count(id) > 0; };
        if (countMatched)
            if (IMeshLoop* hole = holeLoop(face))
                hole->setCountMatched();
    }

    // The outer loop's edge that runs along the given side (0 bottom, 1
    // right, 2 top, 3 left) of the plate.
    IMeshEdge* outerSide(IMeshFace* face, int side)
    {
        IMeshLoop* outer = outerLoop(face);
        if (outer == nullptr)
            return nullptr;
        const std::vector<IMeshEdge*> edges = edgesOf(outer);
        return side >= 0 && static_cast<size_t>(side) < edges.size() ? edges[static_cast<size_t>(side)] : nullptr;
    }

    static int faceLoopIndex(IMeshFace* face, IMeshLoop* loop)
    {
        const std::vector<IMeshLoop*> loops = loopsOf(face);
        for (size_t i = 0; i < loops.size(); ++i)
            if (loops[i] == loop)
                return static_cast<int>(i);
        return -1;
    }
};

// A closed polyline on the plate z = 0 with (u, v) = (x, y).
struct RingPolyline {
    std::vector<double> x, y, z;
    explicit RingPolyline(const std::vector<std::array<double, 2>>& points)
    {
        for (const auto& p : points) {
            x.push_back(p[0]);
            y.push_back(p[1]);
            z.push_back(0.0);
        }
    }
    int size() const { return static_cast<int>(x.size()); }
};

#endif
