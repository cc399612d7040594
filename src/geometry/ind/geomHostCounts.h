// Bounds on the counts a host answers to the geometry entities.  Buffers are
// sized from these counts, so a count beyond its bound is taken as bad
// input (the operation fails as it does for a negative count) instead of
// allocating gigabytes for it.
#ifndef QOR_GEOM_HOST_COUNTS_H
#define QOR_GEOM_HOST_COUNTS_H

// Topology: loops of a face, edge uses of a face or of one loop, faces of a
// volume.
inline constexpr int kMaxHostTopologyCount = 1 << 20;

// Tessellation: facet points of an edge, facet nodes and facets of a face.
inline constexpr int kMaxHostFacetCount = 1 << 25;

#endif
