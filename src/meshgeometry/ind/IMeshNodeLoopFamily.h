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
    virtual void addNodeLoop(IMeshNodeLoop* /*loop*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryNumNodeLoops() { QOR_NOT_YET_BUILT(); }
    virtual int getNodeLoops(IMeshNodeLoop** /*out*/) { QOR_NOT_YET_BUILT(); }

    // All loops' nodes, loop after loop, then the family's own nodes.
    virtual int queryNumNodes() { QOR_NOT_YET_BUILT(); }
    virtual int getNodes(INode** /*out*/) { QOR_NOT_YET_BUILT(); }
    // The nodes the family made itself (the interior of its mesh).
    virtual int queryNumOwnNodes() { QOR_NOT_YET_BUILT(); }
    virtual int getOwnNodes(INode** /*out*/) { QOR_NOT_YET_BUILT(); }
    // The elements the family made.
    virtual int queryNumElements() { QOR_NOT_YET_BUILT(); }
    virtual int getElements(IElement** /*out*/) { QOR_NOT_YET_BUILT(); }
    // An own node at (x, y, 0) / at the point; the first own node takes the
    // host's next free node id when one was given.
    virtual INode* createNode(double /*x*/, double /*y*/) { QOR_NOT_YET_BUILT(); }
    virtual INode* createNodeAtPoint(const double* /*point*/) { QOR_NOT_YET_BUILT(); }
    // Releases the elements (and with the flag the own nodes); 1 when some
    // could not be released.
    virtual int clearMesh(bool /*alsoNodes*/) { QOR_NOT_YET_BUILT(); }
    // An element owned by the family.
    virtual IElement* createTria(INode* const* /*nodes*/, unsigned char /*flag*/) { QOR_NOT_YET_BUILT(); }
    virtual IElement* createQuad(INode* const* /*nodes*/) { QOR_NOT_YET_BUILT(); }

    // Flags the outer loop (and puts it first); the first loop flagged outer.
    virtual int chooseOuterLoop() { QOR_NOT_YET_BUILT(); }
    virtual IMeshNodeLoop* queryOuterLoop() { QOR_NOT_YET_BUILT(); }

    virtual void setElementSize(double /*size*/) { QOR_NOT_YET_BUILT(); }
    // The imprint meshing scales the host's imprint coordinates by this
    // factor; coordinates written for the family are divided by it.
    virtual void setScaleFactor(double /*factor*/) { QOR_NOT_YET_BUILT(); }
    virtual double queryScaleFactor() { QOR_NOT_YET_BUILT(); }
    virtual double queryElementSize() { QOR_NOT_YET_BUILT(); }
    // The owned projection of the loops into a plane; setting one deletes
    // the previous one.
    virtual ISpaceStrategy* querySpaceStrategy() { QOR_NOT_YET_BUILT(); }
    virtual void setSpaceStrategy(ISpaceStrategy* /*strategy*/) { QOR_NOT_YET_BUILT(); }
    // Gives every loop node its (u, v) in the plane of the strategy, stored
    // for the family; 0, or the failure code.
    virtual int flattenLoops() { QOR_NOT_YET_BUILT(); }
    // The planar generator type (0 to 6; 7 the one of the mesh options).
    virtual void setGeneratorType(int /*type*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryGeneratorType() { QOR_NOT_YET_BUILT(); }
    virtual bool isMeshed() { QOR_NOT_YET_BUILT(); }

    // Imprint points, (u, v) pairs, and the imprint object.
    virtual INodeLoopImprint* queryImprint() { QOR_NOT_YET_BUILT(); }
    virtual void setImprint(INodeLoopImprint* /*imprint*/) { QOR_NOT_YET_BUILT(); }
    virtual bool isImprintValid(double /*u*/, double /*v*/, double /*tolerance*/) { QOR_NOT_YET_BUILT(); }
    virtual void addImprintPoint(double /*u*/, double /*v*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryNumImprintPoints() { QOR_NOT_YET_BUILT(); }
    virtual int getImprintPoints(double* /*out*/) { QOR_NOT_YET_BUILT(); }

    // 3 triangles, 4 quadrilaterals; order 1 linear, 2 quadratic.
    virtual void setElementShape(int /*shape*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryElementShape() { QOR_NOT_YET_BUILT(); }
    virtual void setElementOrder(int /*order*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryElementOrder() { QOR_NOT_YET_BUILT(); }
    // When set, flattening enlarges the outer loop of a family with holes.
    virtual void setEnlargeOuterLoop(unsigned char /*enlarge*/) { QOR_NOT_YET_BUILT(); }
};

#endif
