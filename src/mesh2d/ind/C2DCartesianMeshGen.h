// The Cartesian generator: paved rows, a grid inside them and the strip
// between decomposed; the paving pipeline where it steps aside.
#ifndef QOR_C2D_CARTESIAN_MESH_GEN_H
#define QOR_C2D_CARTESIAN_MESH_GEN_H

#include <vector>

#include "C2DPASSMeshGen.h"
#include "Mesh2DRecords.h"
#include "qorEdgeMultimap.h"

struct LoopRecord2D;

class C2DCartesianMeshGen : public C2DPASSMeshGen {
public:
    C2DCartesianMeshGen() = default;
    ~C2DCartesianMeshGen() override = default;

    int Generate() override;

    // Grid clean-up of the Cartesian zone.  Removes loose cells (touching the
    // rest at a corner only, or cut by polygon 0 within the tolerance) in
    // three passes; the node list is not changed.  0 or a failure code.
    virtual int pruneCells(int distanceTest, int polygonCount, const LoopRecord2D* polygons,
                           std::vector<MeshNode2D>& nodes, std::vector<MeshElement2D>& elements, double tolerance);
    // Moves the corner node of each staircase corner cell to the midpoint of
    // the far ends of its two free edges; no cell is dropped.  0 or a
    // failure code.
    virtual int chamferCorners(int unused, const LoopRecord2D* polygons, std::vector<MeshNode2D>& nodes,
                               std::vector<MeshElement2D>& elements);
    // Chains the free edges (consumed) into closed counter-clockwise loops,
    // each a record with fresh arrays; loops must have room for twice the
    // free-edge count.  0, or 1 (also when there is no free edge).
    virtual int traceBoundaryLoops(const std::vector<MeshNode2D>& nodes, EdgeMultimap& freeEdges, int* loopCount,
                                   LoopRecord2D* loops);
};

#endif
