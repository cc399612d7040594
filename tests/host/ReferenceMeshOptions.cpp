/*
 * Turns plain option values into the callbacks through which the host's mesh options and faces
 * answer. Each lambda owns its values, so the callbacks do not depend on the lifetime of the
 * options object.
 */
#include "ReferenceMeshOptions.h"

#include "ReferenceHost.h"

namespace qorhost {

void ReferenceMeshOptions::install(ReferenceHost& host) const
{
    const int shape = elementShape;
    const int mesher = mesherOption;
    const int flags = optionFlags;
    host.meshOptions.on_queryElementShape = [shape] { return shape; };
    host.meshOptions.on_queryMesherOption = [mesher] { return mesher; };
    host.meshOptions.on_queryOptionFlags = [flags] { return flags; };

    const std::map<int, double> sizes = faceSizes;
    const double fallback = defaultFaceSize;
    // With no entries and no positive default the size callback is not assigned, so whatever
    // answer the host already had stays in force.
    if (!sizes.empty() || fallback > 0.0) {
        host.meshFace.on_queryElementSize = [sizes, fallback](int id, double* size) {
            const auto found = sizes.find(id);
            const double value = found != sizes.end() ? found->second : fallback;
            // The negated comparison also rejects NaN. An entry of 0 answers -1 even if the
            // default is positive, and size stays unwritten.
            if (!(value > 0.0))
                return -1;
            if (size != nullptr)
                *size = value;
            return 0;
        };
    }
    const int type = faceElementType;
    const int order = faceElementOrder;
    host.meshFace.on_queryElementType = [type](int) { return type; };
    host.meshFace.on_queryElementOrder = [order](int) { return order; };
    const int status = faceMidnodeStatus;
    host.meshFace.on_queryFrozenReuse = [status](int) { return status; };
}

}  // namespace qorhost
