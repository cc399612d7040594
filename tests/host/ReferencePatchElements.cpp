/*
 * Answers the host's patch queries from stored labels and sizes. The count and the list come from
 * equal copies, so they agree for a face.
 */
#include "ReferencePatchElements.h"

#include <algorithm>

#include "ReferenceHost.h"

namespace qorhost {

void ReferencePatchElements::install(ReferenceHost& host) const
{
    const std::map<int, std::vector<int>> copy = labels;
    host.patch.on_queryNumPatchElements = [copy](int faceId) {
        const auto it = copy.find(faceId);
        return it == copy.end() ? 0 : static_cast<int>(it->second.size());
    };
    host.patch.on_getPatchElements = [copy](int faceId, int* elements) {
        const auto it = copy.find(faceId);
        if (it == copy.end())
            return 0;
        // A null buffer still gets the count; otherwise it must have room for that many labels.
        if (elements != nullptr)
            std::copy(it->second.begin(), it->second.end(), elements);
        return static_cast<int>(it->second.size());
    };
    const double size = patchSize;
    const double factor = sizeFactor;
    host.patch.on_queryPatchElementSize = [size, factor](double* outSize, double* outFactor) {
        // Either output may be null and is then skipped; the answer is 0 even when patchSize is
        // not positive.
        if (outSize != nullptr)
            *outSize = size;
        if (outFactor != nullptr)
            *outFactor = factor;
        return 0;
    };
}

}  // namespace qorhost
