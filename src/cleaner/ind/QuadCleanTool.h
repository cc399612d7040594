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

    // Node removal: the 2g-gon around an interior node, fanned from the ring
    // node after the cursor into g - 1 quadrilaterals.
    int removeNodeByFan(nodClass* node, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads);

    // Size pass: collapses edges far below the target size, re-connects the
    // quadrilaterals around edges far above it.
    int sizeClean();
    double edgeSizeRatio(const fmuEdge* edge);
    int collapseShortEdge(nodClass* a, nodClass* b);
    int tryRemoveThreeValentNode(nodClass* node, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads,
                                 int wantedValence);
    int splitLongEdge(fmuEdge* edge, nodClass* a, nodClass* b);
    int reshapeQuadPair(fmuNodeList& nodes, fmuEdgeList& edges, fmuQuadList& quads, fmuNodeList& ring);
    int absorbNextQuad(fmuNodeList& nodes, fmuEdgeList& edges, fmuQuadList& quads, fmuNodeList& ring);
    int absorbPreviousQuad(fmuNodeList& nodes, fmuEdgeList& edges, fmuQuadList& quads, fmuNodeList& ring);
    int collapseQuadPair(fmuNodeList& nodes, fmuEdgeList& edges, fmuQuadList& quads, fmuNodeList& ring);

    // Boundary pass: obtuse single-quad corners and the fans of boundary
    // nodes.  The fan rules may also answer 3: changed, look again nearby.
    int boundaryClean();
    double loopAngle(fmuChain& loop);
    int cleanObtuseCorner(nodClass* f, elmQClass* q, fmuChain& loop);
    int rotateNextSide(elmQClass* q, nodClass* f, nodClass* n, nodClass* o, nodClass* p, int skipChecks);
    int rotatePreviousSide(elmQClass* q, nodClass* f, nodClass* n, nodClass* o, nodClass* p, int skipChecks);
    int splitCornerAtPrevious(elmQClass* q, nodClass* f, nodClass* n, nodClass* o, nodClass* p);
    int splitCornerAtNext(elmQClass* q, nodClass* f, nodClass* n, nodClass* o, nodClass* p);
    int insertCornerQuads(nodClass* f, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads);
    int propagateAlongLoop(fmuChain& loop);

    int cleanBoundaryFan(nodClass* f, int valence, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads);
    int tryRotateFanEdge(nodClass* f, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads, int shift);
    int splitFanPair(nodClass* f, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads);
    int removeThreeValentRun(nodClass* f, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads);
    int rotateFanEdgeAtRightAngle(nodClass* f, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads);
    int reduceFanValence(nodClass* f, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads);
    int rotateOuterEdge(nodClass* f, fmuNodeList& ring, fmuQuadList& quads, int flag);

    // Shape pass: folded quadrilaterals and corners between 160 and 315
    // degrees.
    int shapeClean();
    int fixFoldedQuad(elmQClass* e, nodClass* c0, nodClass* c1, nodClass* c2, nodClass* c3);
    int removeFoldedCorner(elmQClass* e, nodClass* k);
    int splitEdgePair(fmuEdge* edge);
    int fixLargeAngle(elmQClass* e, nodClass* k);
    int removeOppositeNode(elmQClass* e, nodClass* k, nodClass* n, nodClass* o, nodClass* p);
    int removeThreeValentOpposite(elmQClass* e, nodClass* k, nodClass* n, nodClass* o, nodClass* p);
    int reshapeCornerPatch(elmQClass* e, nodClass* k, nodClass* n);
    int relievePrevDiagonal(elmQClass* e, nodClass* k, nodClass* p);
    int relieveNextDiagonal(elmQClass* e, nodClass* k, nodClass* n);

    // Edits at a four-valent opposite node and at a corner by the boundary.
    int resolveFourValentOpposite(elmQClass* e, nodClass* k, nodClass* n, nodClass* o, nodClass* p);
    int dissolveOppositePrevSide(nodClass* k, nodClass* n, nodClass* o, nodClass* p, nodClass* o3, nodClass* a2,
                                 nodClass* o2, nodClass* a1, nodClass* o1, fmuEdge* e1, fmuEdge* e2, fmuEdge* e4,
                                 fmuEdge* e3, elmQClass* E1, elmQClass* E, elmQClass* E2, elmQClass* E3);
    int dissolveOppositeNextSide(nodClass* k, nodClass* n, nodClass* o, nodClass* p, nodClass* o3, nodClass* a2,
                                 nodClass* o2, nodClass* a1, nodClass* o1, fmuEdge* e1, fmuEdge* e2, fmuEdge* e4,
                                 fmuEdge* e3, elmQClass* E1, elmQClass* E, elmQClass* E2, elmQClass* E3);
    int splitOppositePatch(nodClass* k, nodClass* n, nodClass* o, nodClass* p, nodClass* o3, nodClass* a2,
                           nodClass* o2, nodClass* a1, nodClass* o1, fmuEdge* e1, fmuEdge* e2, fmuEdge* e4,
                           fmuEdge* e3, elmQClass* E1, elmQClass* E, elmQClass* E2, elmQClass* E3);
    int trisectPrevNeighbour(nodClass* k, nodClass* n, nodClass* o, nodClass* p, nodClass* a1, nodClass* o1,
                             fmuEdge* e1, elmQClass* E1, elmQClass* E);
    int trisectNextNeighbour(nodClass* k, nodClass* n, nodClass* o, nodClass* p, nodClass* a2, nodClass* o2,
                             fmuEdge* e2, elmQClass* E, elmQClass* E2);
    int fixBoundaryCorner(elmQClass* e, nodClass* k, nodClass* n, nodClass* o, nodClass* p);

    // Re-meshing around an interior node with four edges whose neighbours
    // have three or five edges.
    int cleanValence4Node(nodClass* centre, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads);

    // New valence cleaning: relieves interior nodes with six or more edges.
    int newValenceClean(fmuCleanMesh& cleanMesh, const fmuVector& orientation);
    int cleanSixValentNodes();
    int relieveSixValentNode(nodClass* node, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads);
    int splitSixValentPair(fmuQuadList& quads, fmuEdgeList& edges, fmuNodeList& ring);

    // Three-valent interior nodes.
    int cleanThreeValentNode(nodClass* node, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads);
    int dissolveThreeValentNode(nodClass* node, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads);
    int collapseThreeValentTriple(nodClass* node, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads);
    int removeThreeValentChain(nodClass* node, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads);
    int removeThreeValentPair(nodClass* node, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads, int mode);

    // Nodes with five and with six or more edges.
    int cleanValence5Node(nodClass* node, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads);
    int cleanHighValenceNode(nodClass* node, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads);
    int splitThreeFanQuads(nodClass* node, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads);
    int splitFanPairAroundLast(nodClass* node, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads);
    int splitFanPairAroundFirst(nodClass* node, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads);
    int extendFanPairAtLast(nodClass* node, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads);
    int extendFanPairAtFirst(nodClass* node, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads);
    int insertFanNode(nodClass* node, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads);
    int reshapeThreeFanQuads(nodClass* node, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads, const int* valences, const int* fixedFlags);
    double elementJacobianRatio(elmQClass* quad);

    // The valence pass over the node queue, and the driver of the passes.
    int valenceClean();
    int runPasses(fmuCleanMesh& cleanMesh, const fmuVector& orientation);

    fmuNodeList quadCleanNodeQueue;
    fmuQuadList quadCleanQuadList;
    std::vector<double> sampleX, sampleY, sampleZ, sampleLength;
    int sampleCount = 0;

private:
    // Deletes the listed quads, edges, nodes (emptied entries set to null);
    // 0, or 2 at the first edge or node still in use.
    int deleteListed(fmuNodeList& nodes, fmuEdgeList& edges, fmuQuadList& quads);
    void smoothRing(const fmuNodeList& ring, unsigned count);

    // Entries of the valence-2 clean-up in progress, cleared as deleteNode
    // destroys them.
    nodClass** m_watched = nullptr;
};

// Process-wide switch of the new valence cleaning (cleared for good once the
// face cleaner option is off at a driver call).
extern int driverFaceSwitch;

#endif
