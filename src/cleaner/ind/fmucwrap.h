// Moving a planar generator's mesh into a cleaner mesh and back out.
#ifndef QOR_FMUCWRAP_H
#define QOR_FMUCWRAP_H

#include <vector>

#include "PlanarRecords.h"
#include "PointDistribution.h"
#include "fmuCleanMesh.h"
#include "fmuVector.h"

struct LoopRecord2D;
class fmuNodeIdMap;

// The wrapper's switches, latched during one meshing operation:
// wrapperFaceSwitch (initially 1) drops to 0 for good once a run sees a
// cleaner face option other than 1 and gates new valence cleaning;
// wrapperHostPatchSeen (initially 0) rises to 1 once a run sees host patch
// mode.  Both go to the triangle cleaner's relocation pass.
extern int wrapperFaceSwitch;
extern int wrapperHostPatchSeen;

// Puts both switches back to their initial values; run with the cleaner's
// other switch resets at the start of every meshing operation.
void fmucwrapResetSwitches();

// One cleaning run: unpacks the records into a cleaner mesh, cleans its
// triangles and quadrilaterals and appends the result to the output lists
// (elementCount receives the number of element records written).  0 on
// success, also when cleaning gave up and the input was handed back
// unchanged; -1 for input that cannot be unpacked (outputs untouched); 1
// when writing failed; 28 when memory ran out.  Other failures come back as
// their codes; no exception leaves it.
int fmucwrap(int faceId, int loopCount, const LoopRecord2D* loops, bool option, SizeCallback sizeFunction,
             const std::vector<planarNodeRecord>& nodes, const std::vector<planarElementRecord>& elements,
             std::vector<planarNodeRecord>& outNodes, std::vector<planarElementRecord>& outElements,
             int* elementCount);

// Copies the interior nodes, the loops (as boundary chains) and the elements
// into an empty mesh (an interior node whose id was given before is
// dropped).  0, or -1 when an element names an unknown node id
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
