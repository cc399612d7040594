// Reads the mesh of a planar face in z = 0 back through the flat queries, as
// a host does, and compares it with what the face's loops ask for: the
// triangles' area against the area the edge meshes' node polygons enclose,
// every edge-mesh node used by some element, every edge-mesh segment used
// by as many triangles as the loops use its edge, no open element edge off
// the edge meshes.  Quadrilaterals are audited too (auditFaceMesh's
// soundAnyShape): a quadrilateral is proper when one of its diagonals splits
// it into two triangles of positive area.  auditCurvedFaceMesh reads a
// curved face the same way, its areas in 3-D against the face's normal.
#ifndef QOR_FACE_MESH_AUDIT_H
#define QOR_FACE_MESH_AUDIT_H

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ReferenceGeometry.h"
#include "qor/qor.h"

namespace qorhost {

struct FaceMeshAudit {
    using Segment = std::pair<int, int>;

    int elements = 0;
    int nonTriangles = 0;
    int quads = 0;
    int otherElements = 0;    // neither triangles nor quadrilaterals
    int flatOrInverted = 0;   // elements of area <= 0 about +z
    double area = 0.0;        // summed signed triangle areas
    double enclosed = 0.0;    // area the loops' edge-mesh polygons enclose
    std::vector<int> edgesWithoutMesh;           // loop edges with fewer than 2 nodes
    std::vector<int> unusedEdgeNodes;            // edge-mesh nodes no element of the face uses
    std::vector<Segment> segmentsMisused;        // edge-mesh segments not used as often as the loops ask
    std::vector<Segment> openEdgesOffBoundary;   // element edges used once, not on an edge mesh
    std::vector<Segment> overusedElementEdges;   // element edges of more than two triangles
    std::vector<int> unusedFaceNodes;            // face nodes (edge nodes included) no element uses

    // Everything a sound mesh of the face holds, the areas to 1e-9 relative.
    bool sound() const
    {
        return elements > 0 && nonTriangles == 0 && flatOrInverted == 0 && edgesWithoutMesh.empty() &&
               unusedEdgeNodes.empty() && segmentsMisused.empty() && openEdgesOffBoundary.empty() &&
               overusedElementEdges.empty() && std::fabs(area - enclosed) <= 1e-9 * std::fabs(enclosed);
    }

    // As sound, with quadrilaterals allowed and no node of the face left
    // without an element; the areas to `relative` (a curved face's mesh
    // cuts across its curvature).
    bool soundAnyShape(double relative = 1e-9) const
    {
        return elements > 0 && otherElements == 0 && flatOrInverted == 0 && edgesWithoutMesh.empty() &&
               unusedEdgeNodes.empty() && unusedFaceNodes.empty() && segmentsMisused.empty() &&
               openEdgesOffBoundary.empty() && overusedElementEdges.empty() &&
               std::fabs(area - enclosed) <= relative * std::fabs(enclosed);
    }

    std::string describe() const
    {
        std::string s = "elements " + std::to_string(elements) + ", area " + std::to_string(area) + " of " +
                        std::to_string(enclosed);
        auto list = [&s](const char* what, size_t n) {
            if (n)
                s += std::string(", ") + what + " " + std::to_string(n);
        };
        list("non-triangles", static_cast<size_t>(nonTriangles));
        list("quadrilaterals", static_cast<size_t>(quads));
        list("other elements", static_cast<size_t>(otherElements));
        list("unused face nodes", unusedFaceNodes.size());
        list("flat or inverted", static_cast<size_t>(flatOrInverted));
        list("edges without mesh", edgesWithoutMesh.size());
        list("unused edge nodes", unusedEdgeNodes.size());
        list("misused edge segments", segmentsMisused.size());
        list("open element edges", openEdgesOffBoundary.size());
        list("overused element edges", overusedElementEdges.size());
        return s;
    }
};

struct AuditPoint {
    double x = 0.0, y = 0.0, z = 0.0;
};

// The node chain of an edge, start to end.
inline void queryEdgeChain(int edgeId, std::vector<int>& ids, std::vector<AuditPoint>& points)
{
    const int n = qorQueryNumEdgeNodes(edgeId);
    ids.assign(static_cast<size_t>(std::max(n, 0)) + 1, 0);
    std::vector<double> xyz(3 * ids.size(), 0.0);
    std::vector<int> extra(ids.size(), 0);
    const int got = qorQueryEdgeNodes(edgeId, ids.data(), xyz.data(), extra.data());
    ids.resize(static_cast<size_t>(std::max(0, std::min(got, n))));
    points.clear();
    for (size_t i = 0; i < ids.size(); ++i) {
        ids[i] = std::abs(ids[i]);
        points.push_back({xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]});
    }
}

// The audit of a face's mesh, each element of n corners p[0..n-1] judged by
// elementArea(p, n, proper): its area, and proper set when it is no flat
// or inverted element.  enclosed is the area the loops' edge-mesh polygons
// enclose in z = 0.
template <class ElementArea>
FaceMeshAudit auditFaceMeshWith(const ReferenceGeometry& model, int faceId, ElementArea elementArea)
{
    using Segment = FaceMeshAudit::Segment;
    auto segmentOf = [](int a, int b) { return a < b ? Segment(a, b) : Segment(b, a); };
    FaceMeshAudit audit;

    // Nodes of the face, boundary nodes included.
    const int numNodes = qorQueryNumFaceNodes(faceId);
    std::vector<int> nodeIds(static_cast<size_t>(std::max(numNodes, 0)) + 1, 0);
    std::vector<double> xyz(3 * nodeIds.size(), 0.0);
    std::vector<double> uv(2 * nodeIds.size(), 0.0);
    const int gotNodes = qorQueryFaceNodes(faceId, nodeIds.data(), xyz.data(), uv.data());
    std::map<int, AuditPoint> nodes;
    for (int i = 0; i < gotNodes && i < numNodes; ++i)
        nodes[std::abs(nodeIds[i])] = {xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]};

    // Elements.
    const int numElements = std::max(qorQueryNumFaceElements(faceId), 0);
    std::vector<int> elementIds(static_cast<size_t>(numElements) + 1, 0);
    std::vector<int> nodeCounts(static_cast<size_t>(numElements) + 1, 0);
    std::vector<int> connectivity(8 * (static_cast<size_t>(numElements) + 1), 0);
    audit.elements = std::max(0, std::min(numElements, qorQueryFaceElements(faceId, elementIds.data(),
                                                                             nodeCounts.data(), connectivity.data())));
    std::map<Segment, int> elementEdges;
    std::set<int> usedNodes;
    for (int e = 0; e < audit.elements; ++e) {
        const int n = nodeCounts[e];
        for (int k = 0; k < n && k < 8; ++k)
            usedNodes.insert(std::abs(connectivity[8 * e + k]));
        if (n != 3)
            ++audit.nonTriangles;
        if (n == 4)
            ++audit.quads;
        if (n != 3 && n != 4) {
            ++audit.otherElements;
            continue;
        }
        std::array<int, 4> t{};
        std::array<AuditPoint, 4> p{};
        for (int k = 0; k < n; ++k) {
            t[k] = std::abs(connectivity[8 * e + k]);
            p[k] = nodes[t[k]];
        }
        bool proper = false;
        audit.area += elementArea(p, n, proper);
        if (!proper)
            ++audit.flatOrInverted;
        for (int k = 0; k < n; ++k)
            ++elementEdges[segmentOf(t[k], t[(k + 1) % n])];
    }
    for (const auto& [id, point] : nodes)
        if (!usedNodes.count(id))
            audit.unusedFaceNodes.push_back(id);

    // The loops' edge meshes, walked by sense.
    const ReferenceGeometry::Face* face = model.face(faceId);
    std::map<Segment, int> asked;
    std::set<int> boundaryNodes;
    if (face != nullptr)
        for (const ReferenceGeometry::Loop& loop : face->loops)
            for (size_t i = 0; i < loop.edges.size(); ++i) {
                std::vector<int> ids;
                std::vector<AuditPoint> points;
                queryEdgeChain(loop.edges[i], ids, points);
                if (ids.size() < 2) {
                    audit.edgesWithoutMesh.push_back(loop.edges[i]);
                    continue;
                }
                if (loop.senses[i] < 0) {
                    std::reverse(ids.begin(), ids.end());
                    std::reverse(points.begin(), points.end());
                }
                for (size_t k = 0; k + 1 < ids.size(); ++k) {
                    if (ids[k] != ids[k + 1])
                        ++asked[segmentOf(ids[k], ids[k + 1])];
                    audit.enclosed += 0.5 * (points[k].x * points[k + 1].y - points[k + 1].x * points[k].y);
                }
                boundaryNodes.insert(ids.begin(), ids.end());
            }
    for (int id : boundaryNodes)
        if (!usedNodes.count(id))
            audit.unusedEdgeNodes.push_back(id);
    for (const auto& [segment, uses] : asked) {
        const auto it = elementEdges.find(segment);
        if ((it == elementEdges.end() ? 0 : it->second) != uses)
            audit.segmentsMisused.push_back(segment);
    }
    for (const auto& [segment, uses] : elementEdges) {
        if (uses > 2)
            audit.overusedElementEdges.push_back(segment);
        if (uses == 1 && !asked.count(segment))
            audit.openEdgesOffBoundary.push_back(segment);
    }
    return audit;
}

inline FaceMeshAudit auditPlanarFaceMesh(const ReferenceGeometry& model, int faceId)
{
    auto twiceArea = [](const AuditPoint& a, const AuditPoint& b, const AuditPoint& c) {
        return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    };
    return auditFaceMeshWith(model, faceId, [&twiceArea](const std::array<AuditPoint, 4>& p, int n, bool& proper) {
        double twice = twiceArea(p[0], p[1], p[2]);
        proper = twice > 0.0;
        if (n == 4) {
            // Proper when one diagonal splits it into two positive triangles.
            const bool first = twiceArea(p[0], p[1], p[2]) > 0.0 && twiceArea(p[0], p[2], p[3]) > 0.0;
            const bool second = twiceArea(p[0], p[1], p[3]) > 0.0 && twiceArea(p[1], p[2], p[3]) > 0.0;
            twice += twiceArea(p[0], p[2], p[3]);
            proper = (first || second) && twice > 0.0;
        }
        return 0.5 * twice;
    });
}

// The mesh of a curved face read back as auditPlanarFaceMesh does, each
// element's area taken in 3-D and its side against the face normal that
// normalAt gives at a point: an element is proper when one diagonal splits
// it into two triangles of positive area that face the same way as
// normalAt.  area sums the elements' areas (a quadrilateral's the mean of
// its two splits); enclosed is left for the caller (the area the face's
// own facets or arcs give).
template <class NormalAt>
FaceMeshAudit auditCurvedFaceMesh(const ReferenceGeometry& model, int faceId, NormalAt normalAt)
{
    // Twice a triangle's area, negative when it faces against the face
    // normal at its centre (0 where the normal says nothing).
    auto twiceArea = [&normalAt](const AuditPoint& a, const AuditPoint& b, const AuditPoint& c) {
        const double u[3] = {b.x - a.x, b.y - a.y, b.z - a.z}, v[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
        const double w[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        const AuditPoint m{(a.x + b.x + c.x) / 3.0, (a.y + b.y + c.y) / 3.0, (a.z + b.z + c.z) / 3.0};
        const AuditPoint n = normalAt(m);
        const double along = w[0] * n.x + w[1] * n.y + w[2] * n.z;
        const double length = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
        return along > 0.0 ? length : along < 0.0 ? -length : 0.0;
    };
    FaceMeshAudit audit =
        auditFaceMeshWith(model, faceId, [&twiceArea](const std::array<AuditPoint, 4>& p, int n, bool& proper) {
            if (n == 3) {
                const double twice = twiceArea(p[0], p[1], p[2]);
                proper = twice > 0.0;
                return 0.5 * twice;
            }
            const double h[4] = {twiceArea(p[0], p[1], p[2]), twiceArea(p[0], p[2], p[3]),
                                 twiceArea(p[0], p[1], p[3]), twiceArea(p[1], p[2], p[3])};
            proper = (h[0] > 0.0 && h[1] > 0.0) || (h[2] > 0.0 && h[3] > 0.0);
            return 0.25 * (h[0] + h[1] + h[2] + h[3]);
        });
    audit.enclosed = 0.0;
    return audit;
}

}  // namespace qorhost

#endif
