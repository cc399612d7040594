// Bounding-volume mesh controls of mesh volumes: what the mesh-volume support
// answers for queryNumBoundingVolumes and getBoundingVolumes, per volume host
// id, and the records of box controls.
#ifndef QOR_REFERENCE_VOLUME_CONTROLS_H
#define QOR_REFERENCE_VOLUME_CONTROLS_H

#include <map>
#include <vector>

#include "ReferenceHost.h"
#include "qor/qor_values.h"

namespace qorhost {

// An axis-aligned box control from its two extreme corners.
inline TYX::CaeQor::qorBoundingVolumeData boxControl(const double lo[3], const double hi[3], double size,
                                                     unsigned number = 0, bool notInVolumes = false)
{
    auto* box = new TYX::CaeQor::qorBvBox();
    for (int a = 0; a < 3; ++a) {
        box->m_adCorner[a] = lo[a];
        for (int e = 0; e < 3; ++e)
            box->m_adEdgeEnds[e][a] = a == e ? hi[a] : lo[a];
    }
    return TYX::CaeQor::qorBoundingVolumeData(box, size, notInVolumes, number);
}

struct ReferenceVolumeControls {
    std::map<int, std::vector<TYX::CaeQor::qorBoundingVolumeData>> controls;

    // Sets the mesh-volume support's hooks to answer from the table (which
    // must outlive the host's use); volumes without an entry have none.
    void install(ReferenceHost& host) const
    {
        host.meshVolume.on_queryNumBoundingVolumes = [this](int id) {
            const auto it = controls.find(id);
            return it == controls.end() ? 0 : static_cast<int>(it->second.size());
        };
        host.meshVolume.on_getBoundingVolumes = [this](int id, TYX::CaeQor::qorBoundingVolumeData* records) {
            const auto it = controls.find(id);
            if (it == controls.end() || records == nullptr)
                return 0;
            int n = 0;
            for (const auto& record : it->second)
                records[n++] = record;
            return n;
        };
    }
};

}  // namespace qorhost

#endif
