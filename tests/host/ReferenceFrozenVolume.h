// A frozen volume mesh of a reference model, as the host's mesh-volume
// support hands it over: interior nodes (labels and coordinates) and solid
// elements (id and node labels, corners first, then one mid-node label per
// element edge; at most 20) with one element order.  install() sets those
// hooks only (the mesh must outlive the host's use).
#ifndef QOR_REFERENCE_FROZEN_VOLUME_H
#define QOR_REFERENCE_FROZEN_VOLUME_H

#include <array>
#include <vector>

namespace qorhost {

struct ReferenceHost;

struct HostFrozenSolid {
    int id = 0;
    std::vector<int> labels;
};

struct ReferenceFrozenVolume {
    std::vector<int> nodeLabels;
    std::vector<std::array<double, 3>> nodeXyz;
    std::vector<HostFrozenSolid> elements;
    int order = 1;
    // The host calls the volume itself frozen.
    bool volumeFrozen = false;

    void addNode(int label, double x, double y, double z)
    {
        nodeLabels.push_back(label);
        nodeXyz.push_back({x, y, z});
    }
    void addElement(int id, std::vector<int> labels) { elements.push_back({id, std::move(labels)}); }

    void install(ReferenceHost& host) const;
};

}  // namespace qorhost

#endif
