// Moving a planar generator's mesh into a cleaner mesh and back out.
#ifndef QOR_FMUCWRAP_H
#define QOR_FMUCWRAP_H

#include <vector>

#include "PlanarRecords.h"
#include "fmuCleanMesh.h"
#include "fmuVector.h"

struct LoopRecord2D;
class fmuNodeIdMap;

// Copies the interior nodes, the loops (as boundary chains) and the elements
// into an empty mesh.  0, or -1 when an element names an unknown node id
// ("Problem unpacking element with node %d" on standard output).
int unpackCleanerMesh(fmuCleanMesh& mesh, int loopCount, const LoopRecord2D* loops,
                      const std::vector<planarNodeRecord>& nodes, const std::vector<planarElementRecord>& elements);

// One chain per loop (slit tips and loops of one or two nodes go to the
// node list), boundary edges along them, and a copy of each chain; loop
// nodes not yet known by id are made and entered in the map.
void buildBoundaryChains(fmuCleanMesh& mesh, int loopCount, const LoopRecord2D* loops, fmuNodeIdMap& byId);

// The mesh's orientation from its first well-shaped quadrilateral (else its
// first triangle): 0 with normal (0, 0, 1) or (0, 0, -1), 2 when undecidable
// (normal unchanged).
int findMeshOrientation(const fmuCleanMesh& mesh, fmuVector& normal);

// Appends one record (id, tag 7, u, v) per loop entry.
void writeLoopNodes(int loopCount, const LoopRecord2D* loops, std::vector<planarNodeRecord>& outNodes);

// Appends the mesh's nodes with ids after the largest id already in the
// output (loop tips excepted), then its quadrilaterals and triangles
// numbered from 1.  0, or 1 when writing failed.
int packCleanerMesh(fmuCleanMesh& mesh, std::vector<planarNodeRecord>& outNodes,
                    std::vector<planarElementRecord>& outElements, int* elementCount);

// Node id -> node, first entry wins; id 0 is never entered.  Open
// addressing in one array, so filling it allocates once per growth.
class fmuNodeIdMap {
public:
    explicit fmuNodeIdMap(size_t expected = 0);
    // Enters the node unless its id is 0 or already present.
    void insert(int id, nodClass* node);
    nodClass* find(int id) const;

private:
    void grow();
    struct Slot {
        int id = 0;
        nodClass* node = nullptr;
    };
    std::vector<Slot> m_slots;
    size_t m_used = 0;
};

#endif
