// The triangle cleaning tool: removes the triangles of a quad-dominant
// cleaner mesh where a local re-meshing allows it, moves the others away
// from crowded nodes and from each other, and fences what is left with
// boundary chains so that the quadrilateral passes leave it alone.
#ifndef QOR_TRIA_CLEAN_TOOL_H
#define QOR_TRIA_CLEAN_TOOL_H

#include <initializer_list>

#include "CleanTool.h"
#include "QuadCleanTool.h"
#include "fmuCleanMesh.h"

using fmuTriaList = fmuList<elmTClass>;

class TriaCleanTool : public CleanTool {
public:
    TriaCleanTool();
    ~TriaCleanTool() override;
    TriaCleanTool(const TriaCleanTool&) = delete;
    TriaCleanTool& operator=(const TriaCleanTool&) = delete;

    // Passes: 1 when the mesh changed, else 0.
    int eliminateTrias(fmuCleanMesh* mesh, const fmuVector& normal);
    int relocateTrias(fmuCleanMesh* mesh, const fmuVector& normal, int valenceSwitch, int clusterSwitch);
    // Turns the outline of every remaining triangle into boundary chains.
    void chainRemainingTrias();
    // Whether the corner of chain a at position pa and the corner of chain b
    // at position pb (the same node) can be joined into one chain.
    bool canJoinCorners(fmuChain& a, int pa, fmuChain& b, int pb);
    // Removes the out-and-back spikes X, Y, X of a chain.
    void removeChainSpikes(fmuChain& chain) { removeChainSpikes(chain, nullptr); }

    // Remove one object (nothing for null); an edge still used by an element
    // stays.
    void dropEdge(fmuEdge* edge);
    void dropQuad(elmQClass* quad);
    void dropTria(elmTClass* tria);

    // Elimination operations: 1 changed, 0 not (nothing touched), 2 making a
    // new element failed after the old ones were dropped.
    int improveTria(elmTClass* t);
    int mergeTriaPair(elmTClass* t, elmTClass* t2, fmuEdge* shared, nodClass* o);
    int swapPairDiagonal(elmTClass* t, elmTClass* t2, fmuEdge* shared, nodClass* q0, nodClass* q1, nodClass* q2,
                         nodClass* q3);
    int resplitPentagon(fmuNodeList& chain, elmTClass* t, elmQClass* q, fmuEdge* edge);
    int clearTriaBesideQuad(elmTClass* t, elmQClass* q, fmuEdge* edge, nodClass* o);
    int removeFourElementNode(elmTClass* t, elmQClass* q, fmuEdge* edge, elmBase* beyond, fmuEdge* between,
                              nodClass* o, nodClass* n, nodClass* tc, nodClass* m1, nodClass* m2);
    int makeThreeQuadsAroundMidNode(elmTClass* t, elmQClass* q, fmuEdge* edge, elmBase* beyond, fmuEdge* between,
                                    nodClass* o, nodClass* n, nodClass* tc, nodClass* m1, nodClass* m2);
    int mergeAcrossQuad(elmTClass* t, elmQClass* q, fmuEdge* edge, elmBase* beyond, fmuEdge* between, nodClass* o,
                        nodClass* n, nodClass* tc, nodClass* m1, nodClass* m2);
    int removeThreeElementNode(elmTClass* t, elmQClass* q, fmuEdge* edge, elmBase* beyond, fmuEdge* between,
                               nodClass* o, nodClass* n, nodClass* tc, nodClass* m1, nodClass* m2);
    int makeFourQuadsAroundMidNode(elmTClass* t, elmQClass* q, fmuEdge* edge, elmBase* beyond, fmuEdge* between,
                                   nodClass* o, nodClass* n, nodClass* tc, nodClass* m1, nodClass* m2, nodClass* w,
                                   nodClass* d);
    void splitHexagon(fmuNodeList& hexagon);
    // 1 when the split must not be made, else 0.
    int checkHexagonSplit(fmuNodeList& hexagon);

    // Relocation operations, results as above.
    int relieveHighValence(elmTClass* t);
    int migrateTria(nodClass* n, nodClass* k, fmuEdge* edge, elmTClass* t, elmQClass* q);
    int separateTria(elmTClass* t);
    int turnTriaAboutFirst(nodClass* s, fmuEdge* edge, elmTClass* t, elmQClass* q);
    int pushTriaAcrossQuad(nodClass* s, fmuEdge* edge, elmTClass* t, elmQClass* q);
    // Writes the triangles around the node into the list from position 0;
    // the node's edge count when the walk went once around it, else 0.
    int collectTriaFan(nodClass* v, fmuTriaList& list);

    fmuTriaList triaCleanTriaList;

private:
    // A replacement: elements, edges and at most one node to remove, and
    // the corners of the elements made in their place.
    struct Edit {
        elmBase* drop[4] = {};
        int dropCount = 0;
        fmuEdge* dropEdges[4] = {};
        int dropEdgeCount = 0;
        nodClass* dropNode = nullptr;
        nodClass* make[4][4] = {};
        int makeSize[4] = {};
        int makeCount = 0;
        void remove(elmBase* e) { drop[dropCount++] = e; }
        void remove(fmuEdge* e) { dropEdges[dropEdgeCount++] = e; }
        // A triangle, or a quadrilateral (a null corner is kept and refused).
        void add(nodClass* a, nodClass* b, nodClass* c) { add(a, b, c, nullptr, 3); }
        void add(nodClass* a, nodClass* b, nodClass* c, nodClass* d) { add(a, b, c, d, 4); }
        void add(nodClass* a, nodClass* b, nodClass* c, nodClass* d, int size);
    };
    // Whether the edit keeps the mesh consistent: what it removes is there
    // and used by nothing else afterwards, every new element has distinct
    // corners, and no edge ends up with more than two elements.
    bool canApply(const Edit& edit) const;
    // Removes and makes; 1, or 2 when an element could not be made.
    int apply(Edit& edit, elmBase** made = nullptr);

    void setMesh(fmuCleanMesh* mesh, const fmuVector& normal);
    void smoothAll();
    void smoothLocal(std::initializer_list<nodClass*> nodes);
    void refillTriaList() { triaCleanTriaList.assign(mesh->trias); }
    // Quad or triangle across the side from corner k of the triangle
    // (boundary sides have none); the side in *edge.
    elmQClass* quadNeighbour(elmTClass* t, int k, fmuEdge** edge) const;
    elmTClass* triaNeighbour(elmTClass* t, int k, fmuEdge** edge) const;
    int quadNeighbourCount(elmTClass* t) const;
    bool visitable(const elmTClass* t) const { return t && !t->isSharpCorner; }
    bool embedded(elmTClass* t) const;
    // The corner index (0..4) of the cheapest split of a pentagon, -1 when
    // an entry is null or no split costs below 1000.
    int choosePentagonSplit(nodClass* const* p) const;
    // The split node of a hexagon (cursor put on it) and its two quads;
    // false when an entry is null.
    bool hexagonQuads(fmuNodeList& hexagon, nodClass* quads[2][4]) const;
    // The triangles around a node (the walk of collectTriaFan), written into
    // the list when one is given; their number.
    int triaFanCount(nodClass* v, fmuTriaList* list, int* result) const;
    int triaCount(nodClass* v) const { return triaFanCount(v, nullptr, nullptr); }
    bool shiftAllowed(elmQClass* q, nodClass* s, nodClass* e, bool turn) const;
    nodClass* makeMidNode(const nodClass* a, const nodClass* b);
    void removeMidNode(nodClass* x);
    // Which chains may hold a triangle corner, and the chains' list order,
    // so fencing looks only at the chains that can hold a corner.
    struct ChainIndex;
    // Joins two occurrences of a node in the chains.
    void joinOccurrences(ChainIndex& index, fmuChain* p, unsigned pp, fmuChain* r, unsigned rp);
    // removeChainSpikes, the nodes it takes out appended to *removed.
    void removeChainSpikes(fmuChain& chain, fmuNodeList* removed);
    // Keeps a node taken off a chain in the node list, so it is still written.
    void keepListed(nodClass* node);

    // The quadrilateral tool's smoothing and node making, on this tool's
    // mesh and normal (which callers may set directly).
    QuadCleanTool& quadTool()
    {
        m_quadTool.mesh = mesh;
        m_quadTool.normal = normal;
        return m_quadTool;
    }
    QuadCleanTool m_quadTool;
    fmuNodeList m_scratch;
    fmuNodeList m_chain;
    fmuNodeList m_hexagon;
    fmuTriaList m_fan;
};

// Process-wide switches of the triangle passes, kept for one meshing
// operation (reset by qorCleanerResetSwitches).
extern int triaFaceSwitch;
extern int hostPatchSeen;

#endif
