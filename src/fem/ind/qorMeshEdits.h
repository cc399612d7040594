// A process-wide count of the edits made to the mesh's nodes and elements:
// every node or element made, every node coordinate set and every change of
// an element's node list or order adds one.  A pass that keeps what it
// computed from the mesh may use it again while the count is unchanged.
// Faces are loaded on worker threads, so the count is atomic; only its
// changes matter, not their order against other memory.
#ifndef QOR_MESH_EDITS_H
#define QOR_MESH_EDITS_H

#include <atomic>
#include <cstdint>

namespace qorMeshEdits {

inline std::atomic<std::uint64_t> g_uCount{0};

inline void note() { g_uCount.fetch_add(1, std::memory_order_relaxed); }
inline std::uint64_t count() { return g_uCount.load(std::memory_order_relaxed); }

}  // namespace qorMeshEdits

#endif
