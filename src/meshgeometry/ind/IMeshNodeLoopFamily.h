// A family of node loops meshed together: the loops of one region, the
// interior nodes and the elements made for it, the settings of its mesh and
// the space strategy that projects the loops into a plane.
#ifndef IMESHNODELOOPFAMILY_H
#define IMESHNODELOOPFAMILY_H

#include "qor_error.h"

class IElement;
class IMeshNodeLoop;
class INode;
class ISpaceStrategy;

// What the planar imprint meshing attaches to an imprint family; the family
// owns it and deletes it through this base.
class INodeLoopImprint {
public:
    virtual ~INodeLoopImprint() = default;
};

class IMeshNodeLoopFamily {
public:
    virtual ~IMeshNodeLoopFamily() = default;
    virtual int queryId() const = 0;

    // The family's loops in order (getNodeLoops answers their number).
    virtual void addNodeLoop(IMeshNodeLoop* /*loop*/) = 0;
    virtual int queryNumNodeLoops() = 0;
    virtual int getNodeLoops(IMeshNodeLoop** /*out*/) = 0;

    // All loops' nodes, loop after loop, then the family's own nodes.
    virtual int queryNumNodes() = 0;
    virtual int getNodes(INode** /*out*/) = 0;
    // The nodes the family made itself (the interior of its mesh).
    virtual int queryNumOwnNodes() = 0;
    virtual int getOwnNodes(INode** /*out*/) = 0;
    // The elements the family made.
    virtual int queryNumElements() = 0;
    virtual int getElements(IElement** /*out*/) = 0;
    // An own node at (x, y, 0) / at the point; the first own node takes the
    // host's next free node id when one was given.
    virtual INode* createNode(double /*x*/, double /*y*/) = 0;
    virtual INode* createNodeAtPoint(const double* /*point*/) = 0;
    // Releases the elements (and with the flag the own nodes); 1 when some
    // could not be released.
    virtual int clearMesh(bool /*alsoNodes*/) = 0;
    // An element owned by the family.
    virtual IElement* createTria(INode* const* /*nodes*/, unsigned char /*flag*/) = 0;
    virtual IElement* createQuad(INode* const* /*nodes*/) = 0;

    // Flags the outer loop (and puts it first); the first loop flagged outer.
    virtual int chooseOuterLoop() = 0;
    virtual IMeshNodeLoop* queryOuterLoop() = 0;

    virtual void setElementSize(double /*size*/) = 0;
    // The imprint meshing scales the host's imprint coordinates by this
    // factor; coordinates written for the family are divided by it.
    virtual void setScaleFactor(double /*factor*/) = 0;
    virtual double queryScaleFactor() = 0;
    virtual double queryElementSize() = 0;
    // The owned projection of the loops into a plane; setting one deletes
    // the previous one.
    virtual ISpaceStrategy* querySpaceStrategy() = 0;
    virtual void setSpaceStrategy(ISpaceStrategy* /*strategy*/) = 0;
    // Gives every loop node its (u, v) in the plane of the strategy, stored
    // for the family; 0, or the failure code.
    virtual int flattenLoops() = 0;
    // The planar generator type (0 to 6; 7 the one of the mesh options).
    virtual void setGeneratorType(int /*type*/) = 0;
    virtual int queryGeneratorType() = 0;
    virtual bool isMeshed() = 0;
    // Marked by the node-loop mesher when meshing the family failed.
    virtual void setFailed(bool /*failed*/) = 0;
    virtual bool isFailed() = 0;

    // Imprint points, (u, v) pairs, and the imprint object.
    virtual INodeLoopImprint* queryImprint() = 0;
    virtual void setImprint(INodeLoopImprint* /*imprint*/) = 0;
    virtual bool isImprintValid(double /*u*/, double /*v*/, double /*tolerance*/) = 0;
    virtual void addImprintPoint(double /*u*/, double /*v*/) = 0;
    virtual int queryNumImprintPoints() = 0;
    virtual int getImprintPoints(double* /*out*/) = 0;

    // 3 triangles, 4 quadrilaterals; order 1 linear, 2 quadratic.
    virtual void setElementShape(int /*shape*/) = 0;
    virtual int queryElementShape() = 0;
    virtual void setElementOrder(int /*order*/) = 0;
    virtual int queryElementOrder() = 0;
    // When set, flattening enlarges the outer loop of a family with holes.
    virtual void setEnlargeOuterLoop(unsigned char /*enlarge*/) = 0;
};

#endif
