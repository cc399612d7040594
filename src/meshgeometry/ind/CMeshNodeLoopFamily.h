// The node-loop families: the loops of one region (bounds of the family, in
// order), the nodes and elements the mesher makes for it (the entity's own
// lists), the settings of its mesh and the owned space strategy that
// projects the loops into a plane.  Two variants: loops with imprint points
// in the plane, and a single loop with normals.
#ifndef CMESHNODELOOPFAMILY_H
#define CMESHNODELOOPFAMILY_H

#include <vector>

#include "AMeshGeometry.h"
#include "IMeshNodeLoopFamily.h"

class CMeshNodeLoop;

class CMeshNodeLoopFamily : public IMeshNodeLoopFamily, public AMeshGeometry {
public:
    // No loops and no strategy.
    CMeshNodeLoopFamily(int id, int nodeNext);
    // The loops as bounds, each told its family; the outer loop is chosen and
    // a max-area plane strategy made over the family.
    CMeshNodeLoopFamily(int id, int loopCount, IMeshNodeLoop* const* loops, int nodeNext);
    // Deletes the loops and the strategy; nodes and elements stay in the
    // mesh database.
    ~CMeshNodeLoopFamily() override;

    int queryId() const override { return ATopology::queryId(); }

    void addNodeLoop(IMeshNodeLoop* loop) override;
    int queryNumNodeLoops() override;
    int getNodeLoops(IMeshNodeLoop** out) override;

    int queryNumNodes() override;
    int getNodes(INode** out) override;
    int queryNumOwnNodes() override;
    int getOwnNodes(INode** out) override;
    int queryNumElements() override;
    int getElements(IElement** out) override;
    using AMeshGeometry::createNode;
    INode* createNode(double x, double y) override;
    INode* createNodeAtPoint(const double* point) override;
    int clearMesh(bool alsoNodes) override;
    IElement* createTria(INode* const* nodes, unsigned char flag) override;
    IElement* createQuad(INode* const* nodes) override;

    int chooseOuterLoop() override;
    IMeshNodeLoop* queryOuterLoop() override;

    void setElementSize(double size) override { m_dElementSize = size; }
    void setScaleFactor(double factor) override { m_dScaleFactor = factor; }
    double queryScaleFactor() override { return m_dScaleFactor; }
    double queryElementSize() override { return m_dElementSize; }
    ISpaceStrategy* querySpaceStrategy() override { return m_pzSpaceStrategy; }
    void setSpaceStrategy(ISpaceStrategy* strategy) override;
    int flattenLoops() override;
    void setGeneratorType(int type) override { m_iGeneratorType = type; }
    int queryGeneratorType() override { return m_iGeneratorType; }
    bool isMeshed() override { return !m_zElements.empty(); }
    // Failure mark of the node-loop mesher.
    void setFailed(bool failed) override { m_bFailed = failed; }
    bool isFailed() override { return m_bFailed; }

    INodeLoopImprint* queryImprint() override { return nullptr; }
    void setImprint(INodeLoopImprint*) override {}
    bool isImprintValid(double, double, double) override { return false; }
    void addImprintPoint(double, double) override {}
    int queryNumImprintPoints() override { return 0; }
    int getImprintPoints(double*) override { return 0; }

    void setElementShape(int shape) override { m_iElementShape = shape; }
    int queryElementShape() override { return m_iElementShape; }
    void setElementOrder(int order) override { m_iElementOrder = order; }
    int queryElementOrder() override { return m_iElementOrder; }
    void setEnlargeOuterLoop(unsigned char enlarge) override { m_bEnlargeOuterLoop = enlarge; }

    // True only when (u, v) is strictly inside the loop.
    virtual bool isPointInsideLoop(double u, double v, IMeshNodeLoop* loop, const double* tolerance);
    // The first loop after the first one that is flagged outer goes first.
    virtual void moveOuterLoopFirst();
    // Every node's (u, v) moves away from the loop's centroid by factor.
    virtual void scaleLoop(IMeshNodeLoop* loop, double factor);

    // Three ints per element, its first three node ids, into a new array
    // (system allocator; *ids must be null on entry).  0; 1 without
    // elements, -2 for a non-null array, 28 when allocation fails.
    int queryTriangleNodeIds(int* count, int** ids);

    // The mesh-geometry side: removal from the own lists, deletion of the
    // own nodes and elements only.
    int removeNode(INode* node) override;
    int removeElement(IElement* element) override;
    int deleteNode(INode* node) override;
    int deleteElement(IElement* element) override;
    // The loops forget their nodes too.
    void forgetMesh() override;

    // The loops in bound order.
    std::vector<IMeshNodeLoop*> loops() const;

protected:
    // Makes the node the family's own.
    INode* adoptOwnNode(INode* node);
    // The measure that picks the outer loop; -1 passes the loop over.
    virtual double outerLoopMeasure(IMeshNodeLoop* loop);
    // Flags the loop at the position alone as outer and moves it first.
    void markOuterLoop(const std::vector<IMeshNodeLoop*>& loops, int position);

    double m_dElementSize = 0.0;
    double m_dScaleFactor = 1.0;
    int m_iNodeNext = 0;
    int m_iElementShape = 3;
    int m_iElementOrder = 1;
    unsigned char m_bEnlargeOuterLoop = 0;
    ISpaceStrategy* m_pzSpaceStrategy = nullptr;
    int m_iGeneratorType = 0;
    bool m_bFailed = false;
};

// Loops with imprint points in the plane: its outer loop is the one of the
// largest (u, v) box, and it does not flatten (its loops are planar).
class CMeshNodeLoopImprintFamily : public CMeshNodeLoopFamily {
public:
    CMeshNodeLoopImprintFamily(int id, int loopCount, IMeshNodeLoop* const* loops, int nodeNext);
    ~CMeshNodeLoopImprintFamily() override;

    ISpaceStrategy* querySpaceStrategy() override { return nullptr; }
    void setSpaceStrategy(ISpaceStrategy*) override {}
    int flattenLoops() override { return 0; }

    INodeLoopImprint* queryImprint() override { return m_pzImprint; }
    void setImprint(INodeLoopImprint* imprint) override;
    bool isImprintValid(double u, double v, double tolerance) override;
    void addImprintPoint(double u, double v) override;
    int queryNumImprintPoints() override;
    int getImprintPoints(double* out) override;

protected:
    double outerLoopMeasure(IMeshNodeLoop* loop) override;

private:
    INodeLoopImprint* m_pzImprint = nullptr;
    std::vector<double> m_zImprintPoints;
};

// A single loop with normals, always the outer loop.
class CMeshNodeLoopNormalsFamily : public CMeshNodeLoopFamily {
public:
    CMeshNodeLoopNormalsFamily(int id, IMeshNodeLoop* loop, int nodeNext);

    // Only the first loop given is taken, and flagged outer.
    void addNodeLoop(IMeshNodeLoop* loop) override;
    // The single loop is flagged; 1 when the family does not hold exactly one.
    int chooseOuterLoop() override;
};

#endif
