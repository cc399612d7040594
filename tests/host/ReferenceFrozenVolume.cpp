/*
 * Hands one frozen volume mesh to a host's mesh-volume hooks. The volume id is ignored, so any id
 * gets the same nodes and elements. The hooks read this object through a bare pointer at each
 * call, so it must outlive the host's use.
 */
#include "ReferenceFrozenVolume.h"

#include <algorithm>

#include "ReferenceHost.h"

namespace qorhost {

void ReferenceFrozenVolume::install(ReferenceHost& host) const
{
    const ReferenceFrozenVolume* self = this;
    HostMeshVolumeSupport& volume = host.meshVolume;
    volume.on_isVolumeFrozen = [self](int) { return self->volumeFrozen; };
    volume.on_queryNumFrozenNodes = [self](int) { return static_cast<int>(self->nodeLabels.size()); };
    volume.on_getFrozenNodes = [self](int, int* labels, double* xyz) {
        for (size_t i = 0; i < self->nodeLabels.size(); ++i) {
            if (labels)
                labels[i] = self->nodeLabels[i];
            // Null outputs are skipped one by one; nodeXyz must run parallel to nodeLabels.
            if (xyz)
                std::copy(self->nodeXyz[i].begin(), self->nodeXyz[i].end(), xyz + 3 * i);
        }
        return static_cast<int>(self->nodeLabels.size());
    };
    volume.on_queryNumFrozenElements = [self](int) { return static_cast<int>(self->elements.size()); };
    volume.on_getFrozenElements = [self](int, int* ids, int* counts, int* labels, int* order) {
        for (size_t i = 0; i < self->elements.size(); ++i) {
            const HostFrozenSolid& element = self->elements[i];
            if (ids)
                ids[i] = element.id;
            if (counts)
                counts[i] = static_cast<int>(element.labels.size());
            // Rows are always 20 labels wide: a 4-node element in row 1 fills places 20 to 23, and
            // 24 to 39 get zeros.
            if (labels)
                for (size_t k = 0; k < 20; ++k)
                    labels[20 * i + k] = k < element.labels.size() ? element.labels[k] : 0;
        }
        if (order)
            *order = self->order;
        return static_cast<int>(self->elements.size());
    };
}

}  // namespace qorhost
