// Post-process fixers for element edges that break the minimum element
// length (MEL) or the maximum element length (MAXEL) of a shell mesh, and the
// machinery they share: the collection of failing edges, the local tables of
// the neighbourhood of the failing nodes, the local element size and the node
// normals.  Nothing here moves a node: positions change in the local
// coordinate table only, and the fixers hand the final positions back in a
// new-position table that their caller applies.
#ifndef QOR_LENGTH_FIXERS_H
#define QOR_LENGTH_FIXERS_H

#include <cmath>
#include <vector>

#include "qorElementIdSets.h"
#include "qorIdTables.h"

class INode;

// Length criteria: an element edge longer than 2^-23 fails when it is
// shorter than MEL (criterion 0) or longer than MAXEL (criterion 1); no edge
// fails under any other criterion.
enum { kLengthCriterionMel = 0, kLengthCriterionMaxel = 1 };

// ---- failing-edge collection and local tables ----

// Finds over `elements` the element edges that break `criterion`, fills the
// partner table and the movable set with the movable ends of those edges
// (ends not movable go to `fixed`, which only grows), adds the movable ends
// to `failingNodes` and orders the movable nodes into `priority` (neighbours
// of the last moved node first, then by falling number of failing edges).
// Answers 0, or 1 when something failed inside.
int collectFailingEdges(qorIdSetTable& partners, qorIdSet& movable, qorIdSet& fixed, const std::vector<int>& moved,
                        std::vector<int>& priority, const ElementIdSet& elements, NodeIdSet& failingNodes,
                        int criterion, int* failingElementCount);

// The same search over the elements of the local tables, with lengths from
// the coordinate table.  Answers 0, or 1 when something failed inside.
int recollectFailingEdges(const qorCoordinateTable& coordinates, const qorElementNodeTable& elementNodes,
                          qorIdSetTable& partners, qorIdSetTable& neighbours, qorIdSet& movable, qorIdSet& fixed,
                          const std::vector<int>& moved, std::vector<int>& priority, int criterion,
                          int* failingElementCount);

// True when the node lies on a mesh edge used by more than two faces (a
// virtual face counts as its base face), or on a mesh vertex with such an
// edge.
bool isNodeOnNonManifoldEdge(INode* node);

// The local tables of one fixer run, built from the failing nodes: their
// coordinates and those of every node of their elements, their elements,
// their neighbours and the node lists of their elements.
void buildLengthFixerTables(const NodeIdSet& failingNodes, qorCoordinateTable& coordinates,
                            qorIdSetTable& nodeElements, qorIdSetTable& neighbours, qorElementNodeTable& elementNodes);

// The tables of one fixer run, created empty.  `begin` collects the failing
// edges of `elements` and builds the local tables from the failing nodes;
// `recollect` finds the failing edges again over the local tables.  Both
// answer the result of the collection (0 done, 1 failed) and write the
// failing-element count.
struct LengthFixerRun {
    qorIdSetTable partners;
    qorIdSet movable;
    qorIdSet fixed;
    NodeIdSet failingNodes;
    std::vector<int> priority;
    std::vector<int> moved;
    qorCoordinateTable coordinates;
    qorIdSetTable nodeElements;
    qorIdSetTable neighbours;
    qorElementNodeTable elementNodes;

    int begin(const ElementIdSet& elements, int criterion, int* failingElementCount);
    int recollect(int criterion, int* failingElementCount);
};

// The element size that governs the node's neighbourhood, from its owning
// mesh geometry (face, edge or vertex).  Answers 1 and leaves `size` as it
// was for a node without owning mesh geometry; an owner of another kind
// also leaves it.
int queryLocalElementSize(INode* node, double* size);

// ---- node normals ----

// A unit normal of the shell mesh around each node of `nodes`, written to
// `normals`: the angle-weighted normal of the node's ordered ring, or, where
// the ring cannot be built, the mean of its elements' normals.  Answers 0,
// or 1 when handling a node failed (earlier nodes keep their normals).
int computeNodeNormals(const NodeIdSet& nodes, qorVectorTable& normals, const qorCoordinateTable& coordinates,
                       const qorIdSetTable& nodeElements, const qorElementNodeTable& elementNodes);

// ---- the fixers ----

// Slides the ends of failing edges along the edge (apart for MEL, together
// for MAXEL).  Answers 0, or 1 on a failure inside (`newPositions` then left
// as it was).
int nodeSliderFixMel(qorVectorTable& newPositions, const ElementIdSet& elements, int criterion);

// True when the trial position of `node` (with `partner` at the other end
// of the edge being fixed) breaks the neighbourhood checks of the slider.
bool checkSliderTrialPosition(int node, int partner, double mel, double maxel, const qorIdSet& nodeElements,
                              const qorIdSet& neighbours, const qorElementNodeTable& elementNodes,
                              const qorCoordinateTable& trial, int criterion);

// Moves the ends of failing edges off the geometry along their node normal.
// Answers 0, or 1 on a failure inside (`newPositions` then left as it was).
int nodeMoverFixMel(qorVectorTable& newPositions, const ElementIdSet& elements, int criterion);

// True when a neighbour of `node` lies closer than `mel` to the node's trial
// position.
bool checkMoverTrialPosition(int node, double mel, const qorIdSet& neighbours, const qorCoordinateTable& trial);

// ---- 3-vectors ----

inline void vectorAdd3(const double* a, const double* b, double* out)
{
    for (int i = 0; i < 3; ++i)
        out[i] = a[i] + b[i];
}

inline void vectorSubtract3(const double* a, const double* b, double* out)
{
    for (int i = 0; i < 3; ++i)
        out[i] = a[i] - b[i];
}

inline double vectorDot3(const double* a, const double* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

inline double vectorNorm3(const double* a)
{
    return std::sqrt(vectorDot3(a, a));
}

inline void vectorScale3(double* a, double s)
{
    for (int i = 0; i < 3; ++i)
        a[i] *= s;
}

inline void vectorCopy3(const double* from, double* to)
{
    if (from != to)
        for (int i = 0; i < 3; ++i)
            to[i] = from[i];
}

#endif
