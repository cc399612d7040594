// Nodes of the acoustic mesh kit.
#include "KWZNIB3DNode.h"

namespace {

// Process-wide node serial counter: read, then incremented, by every node
// construction; never reset.
int s_iKwzNextNodeSerial = 0;

}  // namespace

KWZNIB3DNode::KWZNIB3DNode(int hostId_, const KWZVec3& point)
    : x(point[0]), y(point[1]), z(point[2]), hostId(hostId_), serial(s_iKwzNextNodeSerial++)
{
}

void KWZNIB3DNode::Scale(double factor)
{
    x *= factor;
    y *= factor;
    z *= factor;
}

bool KWZNIB3DNode::AreCollinear(const KWZNIB3DNode& b, const KWZNIB3DNode& c, double tol) const
{
    const KWZVec3 a = Position();
    const KWZVec3 cross = KWZVecCross(KWZVecSub(b.Position(), a), KWZVecSub(c.Position(), a));
    return KWZVecDot(cross, cross) < tol;
}

int KWZNIB3DNode::NextSerial() { return s_iKwzNextNodeSerial; }

KWZNodePtr KWZMakeNode(const KWZVec3& point, int hostId) { return KWZCftMake<KWZNIB3DNode>(hostId, point); }
