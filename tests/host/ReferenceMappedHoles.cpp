/*
 * Builds plates with a circular hole and makes a host answer mapped-hole controls for chosen
 * edges. The geometry half turns corner lists into vertices, lines and one planar face. The
 * control half replaces four mesh-edge hooks, each testing the edge id against the same set; the
 * last of them passes its output pointer to writeEdgeControlRecord, which fills a fixed binary
 * layout.
 */
#include "ReferenceMappedHoles.h"

#include <cmath>

namespace qorhost {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

void installMappedHoleControl(ReferenceHost& host, const std::set<int>& edges, const MappedHoleControl& control)
{
    // Each hook captures its own copy of the set and the control, so the caller's objects may go
    // away, but later changes to them have no effect.
    auto& edge = host.meshEdge;
    edge.on_queryIntervals = [edges, control](int id) { return edges.count(id) ? control.count : 0; };
    edge.on_queryEdgeValue = [edges, control](int id) { return edges.count(id) ? control.width : 0.0; };
    edge.on_querySize = [edges, control](int id) { return edges.count(id) ? control.size : 0.0; };
    // The record: kind and count value (ints), then the two flag bytes.
    edge.on_queryHostEdgeFlagWithValue = [edges, control](int id, int* value) {
        if (!edges.count(id) || value == nullptr)
            return false;
        writeEdgeControlRecord(value, control);
        return true;
    };
}

// The edge-control record as the host interface lays it out (56 bytes).
struct EdgeControlRecordLayout {
    int kind;
    int widthSwitch;
    double boxOffset;
    double secondDistance;
    int hostValue;
    unsigned char transfiniteOption;
    unsigned char secondFlag;
    unsigned char hostData[26];
};
// The members add up without padding: the flag bytes sit at offsets 28 and 29, and hostData fills
// 30 to 55.
static_assert(sizeof(EdgeControlRecordLayout) == 56, "the host interface's record");

void writeEdgeControlRecord(int* value, const MappedHoleControl& control)
{
    // The int pointer must address a whole 56-byte record; hostValue and hostData keep what the
    // caller had there.
    auto* record = reinterpret_cast<EdgeControlRecordLayout*>(value);
    record->kind = control.kind;
    record->widthSwitch = control.countValue;
    record->boxOffset = control.boxOffset;
    record->secondDistance = control.secondDistance;
    record->transfiniteOption = control.firstFlag;
    record->secondFlag = control.secondFlag;
}

Corners2 regularPolygonCorners(double cx, double cy, double r, int n)
{
    Corners2 corners;
    for (int k = 0; k < n; ++k) {
        const double a = 2.0 * kPi * k / n;
        // With n = 4 and r = 2 the offsets from the centre are (2,0), (0,2), (-2,0) and (0,-2);
        // the first corner is not repeated at the end.
        corners.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return corners;
}

ReferenceGeometry plateWithCircularHole(const Corners2& outer, int segments, double cx, double cy, double radius,
                                        int holeSegments)
{
    ReferenceGeometry g;
    ReferenceGeometry::LoopSpec outerLoop;
    std::vector<int> vertices;
    for (const auto& c : outer)
        vertices.push_back(g.addVertex(c[0], c[1], 0));
    // The modulo closes the loop: with four corners the last line runs from vertex 3 back to
    // vertex 0.
    for (size_t i = 0; i < vertices.size(); ++i)
        outerLoop.push_back({g.addLine(vertices[i], vertices[(i + 1) % vertices.size()], segments), 1});
    const int start = g.addVertex(cx + radius, cy, 0);
    const int circle = g.addArc(start, start, {cx, cy, 0}, {0, 0, 1}, 2.0 * kPi, holeSegments);
    // The hole's arc turns counter-clockwise about +z, so -1 uses it reversed, opposite to the
    // outer loop.
    g.addPlanarFace({outerLoop, {{circle, -1}}});
    return g;
}

}  // namespace qorhost
