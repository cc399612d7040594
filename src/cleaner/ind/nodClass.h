// A node of the cleaner's mesh: its position in the face's parameter plane,
// its id, flags, and the edges that end at it.
#ifndef QOR_NOD_CLASS_H
#define QOR_NOD_CLASS_H

#include "fmuList.h"

class fmuEdge;
class fmuCleanMesh;
class fmuVector;

class nodClass {
public:
    // With an owner the node is appended to the owner's node list and takes
    // the id owner->lastNodeId + 1; without one its id is 0 until set.
    nodClass(double x, double y, double z, fmuCleanMesh* owner = nullptr);
    // Says so on standard output when edges still end here.
    ~nodClass();
    nodClass(const nodClass&) = delete;
    nodClass& operator=(const nodClass&) = delete;

    // Appends the edge unless already listed; always true.
    bool addEdge(fmuEdge* edge);
    // Takes the edge off the list (no effect when absent).
    void removeEdge(fmuEdge* edge);
    // Writes the edges into positions 0.. of the list.
    template <class List>
    void copyEdges(List& list) const
    {
        for (unsigned i = 0; i < edges.count(); ++i)
            list.at(i) = edges.get(i);
    }
    fmuEdge* firstEdge() const { return edges.get(0); }
    unsigned edgeCount() const { return edges.count(); }
    // The first edge joining this node and the other one, else null.
    fmuEdge* findEdgeTo(const nodClass* other) const;
    // Moves the node towards the centre of its neighbours (boundary-aware);
    // true when some coordinate changed by more than 2e-4.
    bool smooth(const fmuVector& normal);
    // A point on the bisector of the reflex boundary corner at the chain
    // neighbour across the edge; false when there is none.
    bool chainSmoothTarget(const fmuEdge* edge, const fmuVector& normal, fmuVector& target);

    fmuList<fmuEdge, 6> edges;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    int id = 0;
    int tag = 0;
    unsigned char isInsertedOnChain = 0;
    unsigned char isLoopNode = 0;
    unsigned char isMarked = 0;
    unsigned char isQueued = 0;
    unsigned char isPinned = 0;
    unsigned char isFixed = 0;
    unsigned char isOnChain = 0;
    unsigned char isLocked = 0;
    // Position in the mesh's node list and in the cleaning tool's node queue
    // (-1: not there), so removing a node empties its slots without a search.
    int nodeSlot = -1;
    int queueSlot = -1;
    // The mesh whose storage holds the node; null for a node made with new.
    fmuCleanMesh* pool = nullptr;
};

#endif
