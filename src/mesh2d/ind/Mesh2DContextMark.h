// A mark of a Mesh2DContext's mesh (node and element lists, their counters
// and the node id index), so that a mesher that stored part of a region and
// then failed can take what it stored back out before answering.
#ifndef QOR_MESH2D_CONTEXT_MARK_H
#define QOR_MESH2D_CONTEXT_MARK_H

#include <cstddef>
#include <cstdint>

struct Mesh2DContext;

struct Mesh2DContextMark {
    std::size_t nodeListSize = 0;
    std::size_t elementListSize = 0;
    int32_t lastNodeId = 0;
    int32_t lastElementId = 0;
    int32_t elementCount = 0;
};

Mesh2DContextMark markMesh2DContext(const Mesh2DContext& context);
// Drops the nodes and elements stored after the mark, their index entries
// (an entry of an id that was indexed before the mark stays) and restores
// the counters.  Cost: the number of dropped nodes times log of the index.
void rollbackMesh2DContext(Mesh2DContext& context, const Mesh2DContextMark& mark);

#endif
