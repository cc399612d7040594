// Mesh-side attributes of a reference model, per host id: what the host's
// mesh-edge and mesh-vertex supports answer for each edge and vertex.
// install() sets the supports' hooks to answer from these tables (the
// attributes must outlive the host's use); ids without an entry get the
// support's default answer.
#ifndef QOR_REFERENCE_MESH_ATTRIBUTES_H
#define QOR_REFERENCE_MESH_ATTRIBUTES_H

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "qor/qor.h"

namespace qorhost {

struct ReferenceHost;

// The mesh-control record the library hands to queryMeshControl: kind
// (3 and 6 interval count, 5 element size), value, three passed doubles.
struct HostMeshControl {
    int kind = -1;
    double value = 0.0;
    double extra[3] = {0.0, 0.0, 1.0};
};

struct ReferenceMeshAttributes {
    // Edges.
    std::map<int, HostMeshControl> edgeMeshControls;
    std::map<int, int> edgeElementOrders;
    std::set<int> frozenEdges;
    std::map<int, int> edgeCollapsible;
    // Host id of the match (paired) edge and the flag the host reports.
    std::map<int, std::pair<int, bool>> matchEdges;
    std::map<int, std::pair<int, bool>> pairedEdges;
    // Bounding volumes of face-less edges: (size, sphere centre x, y, z, radius).
    std::map<int, std::vector<std::vector<double>>> edgeBoundingSpheres;

    // Vertices.
    std::map<int, std::pair<double, double>> vertexSizes;
    std::set<int> frozenVertices;
    std::map<int, int> frozenNodeLabels;

    // Faces with a host size value (host face id -> value); the mesh-face
    // support's hook is set only when some face has one.
    std::map<int, double> faceSizeValues;

    void install(ReferenceHost& host) const;
};

}  // namespace qorhost

#endif
