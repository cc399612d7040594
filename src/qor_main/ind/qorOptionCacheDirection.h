// The global mesh direction of the meshing options, kept apart from the
// other getters of qorOptionCache.h.
#ifndef QOR_OPTION_CACHE_DIRECTION_H
#define QOR_OPTION_CACHE_DIRECTION_H

namespace qorOptionCache {

// The global mesh direction (three doubles) when one is set; false and
// nothing copied otherwise.  The options carry no direction yet.
bool getGlobalMeshDirection(double* direction);

}  // namespace qorOptionCache

#endif
