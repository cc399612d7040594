// The boundary loops of one mesh face, outer loop and holes.  The family
// owns its loops; the face owns the family.
#ifndef IMESHLOOPFAMILY_H
#define IMESHLOOPFAMILY_H

class IMeshFace;
class IMeshLoop;
class INode;

class IMeshLoopFamily {
public:
    virtual ~IMeshLoopFamily() = default;
    virtual int queryNumLoops() = 0;
    // The loops with the outer loop first; answers the count written.
    virtual int getLoops(IMeshLoop** out) = 0;
    virtual IMeshFace* queryFace() = 0;
    virtual void setFace(IMeshFace* face) = 0;
    virtual IMeshLoop* queryOuterLoop() = 0;
    virtual int ensureFaceOuterLoops(IMeshFace* face, int first, int second) = 0;
    virtual int queryNumLoopNodes() = 0;
    virtual int getLoopNodes(INode** out) = 0;
};

#endif
