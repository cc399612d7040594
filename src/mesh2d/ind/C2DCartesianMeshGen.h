// The Cartesian generator: paved rows, a grid inside them and the strip
// between decomposed; the paving pipeline where it steps aside.
#ifndef QOR_C2D_CARTESIAN_MESH_GEN_H
#define QOR_C2D_CARTESIAN_MESH_GEN_H

#include <vector>

#include "C2DPASSMeshGen.h"
#include "Mesh2DRecords.h"
#include "qorEdgeMultimap.h"

struct LoopRecord2D;
struct Mesh2DContext;

class C2DCartesianMeshGen : public C2DPASSMeshGen {
public:
    C2DCartesianMeshGen() = default;
    ~C2DCartesianMeshGen() override = default;

    // The PASS pipeline when the run state or the request asks for it,
    // otherwise one Cartesian attempt, falling back on the PASS pipeline
    // when auxiliary pattern switch 1 is set.  A failed attempt without
    // that fallback makes the next request of the run take the PASS
    // pipeline.
    int Generate() override;

    // One Cartesian attempt (paved rows, grid, strip) with smoothing: 0 or
    // the failure's code (a warning under the generator's tag: the paving
    // pipeline follows, and the caller fails the face if that fails too).
    virtual int meshFace(MeshRequest2D* request, MeshResult2D* result, int32_t* status);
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
    // The context's node records, in order, into an array the caller sized.
    virtual void copyNodesOut(const Mesh2DContext* context, MeshNode2D* nodes);
    // The context's element records, in order, into an array the caller sized.
    virtual void copyElementsOut(const Mesh2DContext* context, MeshElement2D* elements);
    // Replaces the result's weld-row bands by copies of the request's (fresh
    // node chains, empty fronts); nothing when the request holds none.
    virtual void copyWeldRowBands(const MeshRequest2D* request, MeshResult2D* result);
    // Deep copy of n loop records: 0; -2 when a destination already holds
    // arrays, 28 when memory runs out.
    virtual int copyLoopRecords(int n, LoopRecord2D* destination, const LoopRecord2D* source);

private:
    // The attempt without smoothing: every failure caught, reported when
    // positive and answered; the working data released on every path.
    int runFaceAttempt(MeshRequest2D* request, MeshResult2D* result, const int32_t* status);
};

// Merge helpers of the Cartesian attempt.
//
// Appends the source nodes whose id is positive and not yet among the
// destination's (w cleared).
void appendNodes2D(std::vector<MeshNode2D>& destination, const std::vector<MeshNode2D>& source);
// Appends the source elements, indices continuing after the destination's
// count, node indices unchanged, mark -1.
void appendElements2D(std::vector<MeshElement2D>& destination, const std::vector<MeshElement2D>& source);
// Appends the strip's nodes to the grid's: boundary nodes under their
// partner id in the id map (when positive and new), interior nodes under
// fresh ids after the largest grid id (recorded in the id map).
void mergeStripNodes(std::vector<MeshNode2D>& gridNodes, const std::vector<MeshNode2D>& stripNodes,
                     EdgeMultimap& idMap);
// Appends the strip's elements with their node indices translated through
// the id map: 0, or 1 when a node has no positive partner.
int mergeStripElements(std::vector<MeshElement2D>& gridElements, const std::vector<MeshElement2D>& stripElements,
                       const EdgeMultimap& idMap);
// Cleans the merged mesh against the face's loop records into the out
// lists, cleaned ids raised past the loop nodes' where the cleaner reused
// them: 0, 1 on failure, or an integer code thrown inside.
int cleanCartesianMesh(MeshRequest2D* request, int loopCount, int trianglesAllowed,
                       const std::vector<MeshNode2D>& nodes, const std::vector<MeshElement2D>& elements,
                       const LoopRecord2D* loops, std::vector<MeshNode2D>& outNodes,
                       std::vector<MeshElement2D>& outElements);
// Drops the nodes no element uses (the first keepCount always stay; of
// nodes sharing an id the first) and numbers the rest by position (id =
// position + 1), the element node indices and the ids of the loop records
// following: results are read by position.  1 when an element names a node
// that is not in the list, else 0.
int compactMesh2D(std::vector<MeshNode2D>& nodes, std::vector<MeshElement2D>& elements, int keepCount,
                  LoopRecord2D* loops = nullptr, int loopCount = 0);


#endif
