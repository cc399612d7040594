// Reading an entity's bounding-volume mesh controls from its host support:
// the host fills as many default records as it announces, and records that
// compare equal are kept once, in the records' order.  Each kept record
// holds its own copy of the shape; the host's records are released after.
#ifndef QOR_BOUNDING_VOLUME_LOAD_H
#define QOR_BOUNDING_VOLUME_LOAD_H

#include <set>
#include <vector>

#include "qor/qor_values.h"

// Support is any host support with queryNumBoundingVolumes (host id) and
// getBoundingVolumes (host id, records).  Leaves out unchanged when the host
// announces none or there is no support.
template <class Support>
void qorLoadDistinctBoundingVolumes(Support* support, int hostId,
                                    std::vector<TYX::CaeQor::qorBoundingVolumeData>& out)
{
    const int count = support ? support->queryNumBoundingVolumes(hostId) : 0;
    if (count <= 0)
        return;
    std::vector<TYX::CaeQor::qorBoundingVolumeData> records(static_cast<size_t>(count));
    support->getBoundingVolumes(hostId, records.data());
    const std::set<TYX::CaeQor::qorBoundingVolumeData> distinct(records.begin(), records.end());
    out.assign(distinct.begin(), distinct.end());
}

#endif
