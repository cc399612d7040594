// Boundary-layer settings of edges inside faces, as a host gives them
// through the mesh-edge support's extended edge settings: the face's host
// id comes first, then type, layer count, first height and further value.
#ifndef QOR_REFERENCE_LAYER_EDGES_H
#define QOR_REFERENCE_LAYER_EDGES_H

#include <map>
#include <utility>

#include "ReferenceGeometry.h"
#include "ReferenceHost.h"

namespace qorhost {

struct LayerEdgeSetting {
    int type = 1;
    int layers = 0;
    double first = 0.0;
    double other = 1.0;
};

// Installs the settings, keyed by (edge id, face id), on the host.  Edges
// and faces not listed answer false.
inline void installLayerEdges(ReferenceHost& host, std::map<std::pair<int, int>, LayerEdgeSetting> settings)
{
    host.meshEdge.on_getEdgeSettingsEx = [settings = std::move(settings)](int face, int edge, void* type,
                                                                          void* layers, void* first, void* other) {
        const auto found = settings.find({edge, face});
        if (found == settings.end())
            return false;
        if (type != nullptr)
            *static_cast<int*>(type) = found->second.type;
        if (layers != nullptr)
            *static_cast<int*>(layers) = found->second.layers;
        if (first != nullptr)
            *static_cast<double*>(first) = found->second.first;
        if (other != nullptr)
            *static_cast<double*>(other) = found->second.other;
        return true;
    };
}

// The hole edge (the model's arc) of the plate with a circular hole and
// the plate's face.
inline std::pair<int, int> plateHoleEdgeAndFace(const ReferenceGeometry& plate)
{
    int edge = 0;
    for (const ReferenceGeometry::Edge& e : plate.edges())
        if (e.arc)
            edge = e.id;
    return {edge, plate.faces().front().id};
}

}  // namespace qorhost

#endif
