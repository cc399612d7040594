// The loops of one face.  The family owns its loops.
#ifndef ILOOP_FAMILY_H
#define ILOOP_FAMILY_H

class IFace;
class ILoop;

class ILoopFamily {
public:
    // Deletes every loop of the family.
    virtual ~ILoopFamily() = default;
    virtual int queryNumLoops() = 0;
    virtual int queryLoops(ILoop** loops) = 0;
    virtual void setFace(IFace* face) = 0;
    virtual IFace* queryFace() = 0;
    // The first marked loop, else the last loop; null when empty.
    virtual ILoop* queryMarkedLoop() = 0;
};

#endif
