// Diagonal swaps of adjacent triangles on the smoothing step's containers:
// the node map, the element map and the edge multimap.  The tools change
// connectivity only; node positions stay where they are.
#ifndef QOR_EDGE_SWAP_TOOL_H
#define QOR_EDGE_SWAP_TOOL_H

#include "I2DLinMeshGen.h"
#include "qorEdgeMultimap.h"
#include "qorNodeSmooth.h"

class IMeshFace;

// The containers, the visiting order of the nodes and the face of one run.
// Owned arrays come from the system allocator (a failed allocation throws
// 28).
class edgeswaptool {
public:
    edgeswaptool() = default;
    edgeswaptool(const edgeswaptool&) = delete;
    edgeswaptool& operator=(const edgeswaptool&) = delete;

    // Frees the pair list and the node ids; with ownsData also destroys the
    // node objects and empties the three containers.
    virtual ~edgeswaptool();
    virtual void setFace(IMeshFace* newFace);
    virtual void setNodeIndex(GeneratorNodeMap* index);
    virtual GeneratorNodeMap* getNodeIndex() const;
    virtual IMeshFace* getFace() const;
    // Node pairs: added unless present in either order (0 added, 1 present,
    // full or invalid), removed in either order (0 removed, 1 absent).
    virtual int addPair(int a, int b);
    virtual int removePair(int a, int b);
    virtual int getPairCount() const;
    // Two ints per pair in a new block of the system allocator (SM_free it);
    // null without pairs.
    virtual int* copyPairs() const;
    // One id per node of the node map, copied from ids; nothing when the
    // ids are set already.
    virtual void setNodeIds(const int* ids);
    // Current positions and element nodes of the listed ids (the store's
    // retrieval over this tool's maps).
    virtual int writeNodes(int count, const int* ids, double* x, double* y, double* z) const;
    virtual int writeElements(int count, const int* ids, const int* nodeCounts, int* elementNodes) const;
    // Stretch pass with the given radius-quality tolerance; 0.
    virtual int improveStretch(double radiusTolerance) = 0;
    // Valency pass; 0.
    virtual int minimizeValencyGradient() = 0;
    virtual void setTolerance(double value);
    // Recomputes every node's 3-D position; 0 done, 1 failed.
    virtual int updateNodePositions3D() = 0;

    // Stores the containers and the ownership flag and makes room for two
    // ints per edge of the edge map.  0; throws 28 when memory runs out.
    int init(SmoothElementMap* elements, SmoothNodeMap* nodes, EdgeMultimap* edges, int owns);

protected:
    double tolerance = 0.0;
    int* nodeIds = nullptr;
    int ownsData = 0;
    SmoothElementMap* elementMap = nullptr;
    SmoothNodeMap* nodeMap = nullptr;
    EdgeMultimap* edgeMap = nullptr;
    int pairCount = 0;
    int* pairs = nullptr;
    IMeshFace* face = nullptr;
    GeneratorNodeMap* nodeIndex = nullptr;
    // Slots of nodeIds and pairs (in ints).
    int nodeIdCount = 0;
    int pairCapacity = 0;
};

class triaedgeswaptool : public edgeswaptool {
public:
    triaedgeswaptool() = default;
    ~triaedgeswaptool() override;

    int improveStretch(double radiusTolerance) override;
    int minimizeValencyGradient() override;
    int updateNodePositions3D() override;

    // Swaps the diagonal a-b of its two triangles in the element map, the
    // edge map and the nodes' element lists.  0 swapped, 1 not possible
    // (nothing changed).
    int swapEdge(int a, int b);
    // Moves the two sides that change triangle in a swap of e1 (apex o) and
    // e2 (apex u) to their new triangle; 0, or 1 when a side is absent or
    // lists more than two elements.
    int updateOuterEdges(const ElementRecord& e1, int o, const ElementRecord& e2, int u);
    // Rebuilds the high (above six) and low (below six) valence node lists
    // from nodeIds; fixed nodes of valence 2 to 8 stay off both.
    void classifyNodesByValence();
    // The distinct neighbours of a node in order of first appearance over
    // its elements; ring holds three slots per element of the node.  0, or 1
    // when the node or one of its elements is missing.
    int collectNodeRing(int centre, int* ring, int& ringCount);
    // Candidate sides to swap around a node of valence 4 or less, or above
    // six (with its ring); outputs 0 without a candidate.  0, or the status
    // of the last element or ring node examined (1 after a rejection or a
    // failed lookup).
    int findSwapAtLowValenceNode(int centre, int& s1, int& s2);
    int findSwapAtHighValenceNode(int centre, const int* ring, int ringCount, int& s1, int& s2);
    // The side opposite the centre in its first poor triangle (radius
    // quality below t or aspect above m when m > 0) whose swap the stretch
    // test accepts.  0 with the side, or the last status with outputs 0.
    int findStretchSwap(int centre, double t, double m, int& s1, int& s2);
    // Swaps away inverted triangles (signed (u, v) area at most 2^-23); with
    // fixedOnly only those with a fixed node.  The last status.
    int untangleTriangles(bool fixedOnly);
    // The last side of the element whose swap gives two positive areas; 0
    // found, 1 none (outputs 0).
    int findUntanglingSwap(const ElementRecord& element, int& s1, int& s2);

    int getHighValenceCount() const { return highValenceCount; }
    int getLowValenceCount() const { return lowValenceCount; }
    const int* getHighValenceNodes() const { return highValenceNodes; }
    const int* getLowValenceNodes() const { return lowValenceNodes; }

    // Whether swapping the diagonal a-b of its two triangles is possible and
    // improves them by criterion type (1, 2 heights; 3 radius quality and
    // normals; 4 areas).  0 accepted with p, q the apexes of the first and
    // second triangle; 1 rejected, p and q 0.  Type 4 writes the two new
    // areas to newAreas when given.
    int checkSwap(int a, int b, int& p, int& q, int type, double* newAreas = nullptr) const;

    // Smallest and largest height of a triangle from the initial positions
    // (mode 3: evaluated on the face when there is one).  1 without touching
    // the outputs for a non-triangle or a missing node.
    int triangleHeights(int count, const int* nodes, int mode, double& hMin, double& hMax) const;
    // 2 sqrt(3) inradius / longest side of the current (mode 2) or 3-D (mode 3)
    // positions; 1.0 for a non-triangle or a missing node.
    double triangleRadiusQuality(int count, const int* nodes, int mode) const;
    // Signed (u, v) area of the current positions (mode 2) or the 3-D area
    // (mode 3); 1.0 for a non-triangle or a missing node.
    double triangleArea(int count, const int* nodes, int mode) const;
    // Dot product of the unit 3-D normals of two triangles; 1.0 for a
    // non-triangle or a missing node.
    double normalsCosine(const ElementRecord& first, const ElementRecord& second) const;

protected:
    nodesmooth* node(int id) const;
    int valence(int id) const;
    // Current (mode 2) or 3-D (mode 3) positions of three nodes; false when
    // one is missing.
    bool cornerPoints(const int* nodes, int mode, double points[3][3]) const;
    // The node's element ids in the reusable scratch block; null when the
    // node is missing.
    const int* elementIdsOf(int id, int& count);
    // The two triangles listed on the side {a, b}; false unless the side
    // lists exactly two elements that are both triangles.
    bool trianglePairOf(int a, int b, SmoothElementMap::iterator& first, SmoothElementMap::iterator& second) const;

    int highValenceCount = 0;
    int lowValenceCount = 0;
    int* highValenceNodes = nullptr;
    int* lowValenceNodes = nullptr;
    int listSlots = 0;
    // Scratch blocks reused over the passes.
    int* scratch = nullptr;
    int scratchSlots = 0;
    int* ringScratch = nullptr;
    int ringSlots = 0;
};

#endif
