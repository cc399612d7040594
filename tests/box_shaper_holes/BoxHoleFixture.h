// Plates of the reference host with one circular hole whose edge carries a
// mapped-hole control, for the box shaper's hole boxes: the host answers the
// control count (layers), washer width, element length, mapped-hole flag and
// the mapped-hole definition record of the hole's edge.
#ifndef BOX_HOLE_FIXTURE_H
#define BOX_HOLE_FIXTURE_H

#include <array>
#include <utility>
#include <vector>

#include "CBoxShaper.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "MapCornerFaceTestBase.h"
#include "ReferenceMappedHoles.h"
#include "qorFaceLoopPointClusters.h"

// What the host says about the hole's edge.
struct BoxHoleSpec {
    std::vector<std::array<double, 2>> outer = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    double cx = 5.0, cy = 5.0, radius = 2.0;
    int holeSegments = 96;
    int elements = 24;        // the hole's element count (sets the element length)
    int layers = 2;           // control count
    double washer = 0.5;      // washer width
    bool hostFlag = false;    // mapped-hole flag
    bool hasDefinition = true;
    int kind = 0;             // definition: control kind
    int useWidth = 1;
    double boxOffset = 0.0;
    double secondDistance = 0.0;
    unsigned char transfiniteOption = 0;
    double faceSize = 1.0;
    double scale = 1.0;       // scales every length above
    // Boxes turn to the face's directions only in surface meshing (mode 3);
    // the hole tests keep them parallel to the parameter axes.
    int meshingMode = 1;
};

class BoxHoleTest : public MapCornerFaceTestBase {
protected:
    // The mesh face of the plate, its first loop flagged outer, with the
    // host's answers for the hole's edge in place.
    IMeshFace* holeFace(const BoxHoleSpec& spec)
    {
        const double s = spec.scale;
        std::vector<std::array<double, 2>> outer;
        for (const auto& c : spec.outer)
            outer.push_back({c[0] * s, c[1] * s});
        IMeshFace* face = faceOf(qorhost::plateWithCircularHole(outer, 2, spec.cx * s, spec.cy * s,
                                                                spec.radius * s, spec.holeSegments));
        if (face == nullptr)
            return nullptr;
        const int firstOuterEdge = model.faces()[0].loops[0].edges.front();
        const int holeEdge = model.faces()[0].loops[1].edges.front();
        for (IMeshLoop* loop : loopsOf(face))
            for (IMeshEdge* edge : edgesOf(loop))
                if (edge->queryAppId() == firstOuterEdge)
                    loop->setOuterLoop(1);
        // The element length that gives the hole its element count (the
        // 0.2 keeps the rounding clear of the facet polygon's shortfall).
        const double length = 2.0 * kPi * spec.radius * s / (spec.elements + 0.2);
        qorhost::MappedHoleControl control;
        control.count = spec.layers;
        control.width = spec.washer * s;
        control.size = length;
        control.kind = spec.kind;
        control.countValue = spec.useWidth;  // the width switch
        control.boxOffset = spec.boxOffset * s;
        control.secondDistance = spec.secondDistance * s;
        control.firstFlag = spec.transfiniteOption;
        qorhost::installMappedHoleControl(host, {holeEdge}, control);
        // The host's answers the control record cannot carry: no record at
        // all, and the edges' mapped-hole flag.
        if (!spec.hasDefinition)
            host.meshEdge.on_queryHostEdgeFlagWithValue = [](int, int*) { return false; };
        host.meshEdge.on_queryHostEdgeFlag = [holeEdge, spec](int id) { return id == holeEdge && spec.hostFlag; };
        face->setElementSize(spec.faceSize * s);
        setMeshingMode(spec.meshingMode);
        return face;
    }

    IMeshLoop* outerOf(IMeshFace* face)
    {
        for (IMeshLoop* loop : loopsOf(face))
            if (loop->isOuterLoop())
                return loop;
        return nullptr;
    }
    IMeshLoop* holeOf(IMeshFace* face)
    {
        for (IMeshLoop* loop : loopsOf(face))
            if (!loop->isOuterLoop())
                return loop;
        return nullptr;
    }

    // The (u, v) box of a loop's cluster points: umin, umax, vmin, vmax.
    static std::array<double, 4> clusterExtent(IMeshLoop* loop)
    {
        const int n = loop->queryNumClusterPoints();
        std::vector<double> uv(2 * static_cast<size_t>(n > 0 ? n : 0));
        std::array<double, 4> box = {1e300, -1e300, 1e300, -1e300};
        if (n <= 0 || loop->getClusterPoints(nullptr, nullptr, nullptr, uv.data(), nullptr) != 0)
            return box;
        for (int i = 0; i < n; ++i) {
            box[0] = std::min(box[0], uv[2 * i]);
            box[1] = std::max(box[1], uv[2 * i]);
            box[2] = std::min(box[2], uv[2 * i + 1]);
            box[3] = std::max(box[3], uv[2 * i + 1]);
        }
        return box;
    }
    // The cluster points of a loop as u and v arrays.
    static void clusterUV(IMeshLoop* loop, std::vector<double>& u, std::vector<double>& v)
    {
        const int n = loop->queryNumClusterPoints();
        std::vector<double> uv(2 * static_cast<size_t>(n > 0 ? n : 0));
        u.clear();
        v.clear();
        if (n <= 0 || loop->getClusterPoints(nullptr, nullptr, nullptr, uv.data(), nullptr) != 0)
            return;
        for (int i = 0; i < n; ++i) {
            u.push_back(uv[2 * i]);
            v.push_back(uv[2 * i + 1]);
        }
    }

    CBoxShaper shaper;
};

#endif
