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

// One weld-row entry of an edge: the face it lies on, the side (0 both uses
// of a seam, 1 the use along the edge, 2 the use against it), the element
// count across the row and the row's width.
struct HostWeldRow {
    int face = 0;
    int side = 0;
    int elements = 0;
    double width = 0.0;
};

// The weld-row definition of an edge: its entries and one reach value.
struct HostWeldRows {
    std::vector<HostWeldRow> entries;
    double reach = 0.0;
};

// What the host's repair-volume support answers for one repair-volume id;
// a negative or zero entry is answered as given (the library asks again).
struct HostRepairVolume {
    int shape = 0;
    int sweepType = 0;
    int order = 0;
    double size = 0.0;
    int layers = 0;
};

struct ReferenceMeshAttributes {
    // Out of line: a test that makes, copies or moves one compiles none of
    // its containers' code.
    ReferenceMeshAttributes();
    ReferenceMeshAttributes(const ReferenceMeshAttributes&);
    ReferenceMeshAttributes(ReferenceMeshAttributes&&) noexcept;
    ReferenceMeshAttributes& operator=(const ReferenceMeshAttributes&);
    ReferenceMeshAttributes& operator=(ReferenceMeshAttributes&&) noexcept;
    ~ReferenceMeshAttributes();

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
    // Weld rows, answered through the edge's face records.
    std::map<int, HostWeldRows> edgeWeldRows;

    // Vertices.
    std::map<int, std::pair<double, double>> vertexSizes;
    std::set<int> frozenVertices;
    std::map<int, int> frozenNodeLabels;

    // Faces with a host size value (host face id -> value); the mesh-face
    // support's hook is set only when some face has one.
    std::map<int, double> faceSizeValues;

    // Repair volumes (host repair-volume id -> answers); the repair-volume
    // support's hooks are set only when some volume has an entry, and an id
    // without one gets the support's default answers.
    std::map<int, HostRepairVolume> repairVolumes;

    void install(ReferenceHost& host) const;

    // Adds a weld-row entry to an edge (host ids) and sets its reach.
    void addWeldRow(int edge, int face, int side, int elements, double width, double reach)
    {
        HostWeldRows& rows = edgeWeldRows[edge];
        rows.entries.push_back({face, side, elements, width});
        rows.reach = reach;
    }
};

}  // namespace qorhost

#endif
