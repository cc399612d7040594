// A process-wide count of the edits made to the mesh's nodes and elements:
// every node or element made, every node coordinate set and every change of
// an element's node list or order adds one.  A pass that keeps what it
// computed from the mesh may use it again while the count is unchanged.
#ifndef QOR_MESH_EDITS_H
#define QOR_MESH_EDITS_H

#include <cstdint>

namespace qorMeshEdits {

inline std::uint64_t g_uCount = 0;

inline void note() { ++g_uCount; }
inline std::uint64_t count() { return g_uCount; }

}  // namespace qorMeshEdits

#endif
