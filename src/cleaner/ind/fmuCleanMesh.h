// The cleaner's mesh: lists of every edge, quadrilateral, triangle and node,
// the boundary chains, and the block storage the objects are made in.
#ifndef QOR_FMU_CLEAN_MESH_H
#define QOR_FMU_CLEAN_MESH_H

#include "elmQClass.h"
#include "elmTClass.h"
#include "fmuEdge.h"
#include "fmuList.h"
#include "fmuPool.h"
#include "nodClass.h"

using fmuChain = fmuList<nodClass>;

class fmuCleanMesh {
public:
    fmuCleanMesh() = default;
    // Releases everything still listed (releaseAll): the objects made in the
    // mesh's storage cannot outlive it.
    ~fmuCleanMesh() { releaseAll(); }
    fmuCleanMesh(const fmuCleanMesh&) = delete;
    fmuCleanMesh& operator=(const fmuCleanMesh&) = delete;

    // Objects made in this mesh's storage.  makeNode with owned = true
    // appends the node to `nodes` with the next id; makeEdge and the element
    // makers add what they make to the mesh's lists.
    nodClass* makeNode(double x, double y, double z, bool owned);
    fmuEdge* makeEdge(nodClass* a, nodClass* b, elmBase* element);
    fmuEdge* makeBoundaryEdge(nodClass* a, nodClass* b);
    elmQClass* makeQuad(nodClass* n0, nodClass* n1, nodClass* n2, nodClass* n3);
    elmTClass* makeTria(nodClass* n0, nodClass* n1, nodClass* n2);
    // Destroy an object made by a mesh (its own storage) or by new.
    static void destroyNode(nodClass* node);
    static void destroyEdge(fmuEdge* edge);
    static void destroyElement(elmBase* element);

    // Stores a node at a position of `nodes` (appends for position count())
    // and records the position in the node.
    void placeNode(unsigned position, nodClass* node);
    void appendNode(nodClass* node) { placeNode(nodes.count(), node); }
    // Empties the node's slot in `nodes` (cursor left on it, as a lookup
    // would); false when the node is not listed there.
    bool clearNodeSlot(nodClass* node);

    // Destroys every quadrilateral, triangle and edge, then every node of the
    // node list, the chains and the chain copies once, then the chains.
    void releaseAll();

    fmuList<fmuEdge> edges;
    fmuList<elmQClass> quads;
    fmuList<elmTClass> trias;
    fmuList<fmuChain> loops;
    fmuList<fmuChain> loopCopies;
    fmuList<nodClass> nodes;
    int lastNodeId = 0;
    int faceId = 0;
    unsigned char triaOption = 0;

private:
    fmuPool<nodClass> m_nodePool;
    fmuPool<fmuEdge> m_edgePool;
    fmuPool<elmQClass> m_quadPool;
    fmuPool<elmTClass> m_triaPool;

    friend class nodClass;
    friend class fmuEdge;
    friend class elmQClass;
    friend class elmTClass;
};

#endif
