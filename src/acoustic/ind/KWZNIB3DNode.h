// A node of the acoustic mesh kit: a counted position with the host's label
// and a process-wide serial number by which ordered containers sort nodes.
#ifndef QOR_KWZNIB3DNODE_H
#define QOR_KWZNIB3DNODE_H

#include "KWZCftRefCnt.h"
#include "KWZNIB3DVector.h"

#include <set>
#include <vector>

class KWZNIB3DNode : public KWZCftRefCnt {
public:
    // hostId is -1 for every node the kit or the algorithms make.
    KWZNIB3DNode(int hostId, const KWZVec3& point);
    KWZNIB3DNode(const KWZNIB3DNode&) = delete;
    KWZNIB3DNode& operator=(const KWZNIB3DNode&) = delete;

    KWZVec3 Position() const { return {x, y, z}; }

    // Multiplies the position by the factor in place.
    void Scale(double factor);
    // |(b - this) x (c - this)|^2 < tol (squared length, strict).
    bool AreCollinear(const KWZNIB3DNode& b, const KWZNIB3DNode& c, double tol) const;

    // The serial the next node will take (the counter only grows).
    static int NextSerial();

    double x;
    double y;
    double z;
    int hostId;
    const int serial;
};

using KWZNodePtr = KWZCftPtr<KWZNIB3DNode>;
using KWZNodeList = std::vector<KWZNodePtr>;

// Makes a node with host id -1 (or the given one) and returns the only handle on it.
KWZNodePtr KWZMakeNode(const KWZVec3& point, int hostId = -1);

// Orders node handles by serial (empty handles first).
struct KWZNodeSerialLess {
    bool operator()(const KWZNodePtr& a, const KWZNodePtr& b) const
    {
        const int sa = a ? a->serial : -1;
        const int sb = b ? b->serial : -1;
        return sa < sb;
    }
};
using KWZNodeSet = std::set<KWZNodePtr, KWZNodeSerialLess>;

#endif
