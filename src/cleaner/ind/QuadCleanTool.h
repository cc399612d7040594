// The quadrilateral cleaning tool: the local editing operations the cleaning
// passes share (smoothing, deletions, topological queries, node queueing and
// the templates that rebuild a pair of quadrilaterals).
#ifndef QOR_QUAD_CLEAN_TOOL_H
#define QOR_QUAD_CLEAN_TOOL_H

#include <vector>

#include "CleanTool.h"
#include "fmuCleanMesh.h"

using fmuNodeList = fmuList<nodClass>;
using fmuEdgeList = fmuList<fmuEdge>;
using fmuQuadList = fmuList<elmQClass>;

class QuadCleanTool : public CleanTool {
public:
    QuadCleanTool();
    ~QuadCleanTool() override;
    QuadCleanTool(const QuadCleanTool&) = delete;
    QuadCleanTool& operator=(const QuadCleanTool&) = delete;

    // Midpoint and length of every boundary edge, in edge-list order.
    void prepareSizeSamples();
    // The boundary chain holding the node (its cursor moved onto it) and the
    // chain's cursor before the search.
    bool findBoundaryLoop(nodClass* node, fmuChain** chain, unsigned* savedCursor);
    // Whether the two segments cross (touching at an end counts).
    bool edgesCross(const fmuEdge* a, const fmuEdge* b) const;

    void smoothNodes(const fmuNodeList& list);
    nodClass* createMidNode(const nodClass* a, const nodClass* b);
    void createThirdPoints(const nodClass* a, const nodClass* b, nodClass** first, nodClass** second);

    // Deletions: 0 for null, 2 when still in use, 1 deleted.
    void deleteQuad(elmQClass* quad);
    int deleteEdge(fmuEdge* edge);
    int deleteNode(nodClass* node);

    int effectiveValence(nodClass* node);
    int collectQuadFan(nodClass* node, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads);
    int collectChainNodeFan(fmuChain& chain, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads);
    void queueNode(nodClass* node);
    static double quadJacobianRatio(const double* x, const double* y);

    // Templates: 0 not applicable, 1 done, 2 a deletion met a used object,
    // 6401 an element could not be made.  The re-split throws the int 6401,
    // before changing anything, when its result would be too distorted.
    int splitIntoThreeQuads(fmuNodeList& nodes, fmuEdgeList& edges, fmuQuadList& quads, fmuNodeList& ring);
    int resplitQuadPair(fmuNodeList& nodes, fmuEdgeList& edges, fmuQuadList& quads, fmuNodeList& ring);
    int swapQuadPairDiagonal(nodClass* node, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads, int shift);
    int removeValenceTwoNodes(fmuNodeList& list);
    int removeValenceTwoNode(nodClass* node);
    int removeFixedValenceTwoNode(nodClass* node);

    fmuNodeList quadCleanNodeQueue;
    fmuQuadList quadCleanQuadList;
    std::vector<double> sampleX, sampleY, sampleZ, sampleLength;
    int sampleCount = 0;

private:
    // Deletes the listed quads, edges, nodes (emptied entries set to null);
    // 0, or 2 at the first edge or node still in use.
    int deleteListed(fmuNodeList& nodes, fmuEdgeList& edges, fmuQuadList& quads);
    void smoothRing(const fmuNodeList& ring, unsigned count);
};

// Process-wide switch of the new valence cleaning (cleared for good once the
// face cleaner option is off at a driver call).
extern int driverFaceSwitch;

#endif
