// The space strategy of a node-loop family with a single loop whose nodes
// carry normals: the loop is unrolled into a plane.  Only its construction
// over a family is in this build; its projection fails with code 3 until the
// surface meshers are built.
#ifndef NODELOOPNORMALSSTRATEGY_H
#define NODELOOPNORMALSSTRATEGY_H

#include "ISpaceStrategy.h"

class IMeshNodeLoopFamily;

class NodeLoopNormalsStrategy : public ISpaceStrategy {
public:
    explicit NodeLoopNormalsStrategy(IMeshNodeLoopFamily* family) : m_pzFamily(family) {}

    IMeshNodeLoopFamily* queryFamily() const { return m_pzFamily; }

private:
    IMeshNodeLoopFamily* m_pzFamily;
};

#endif
