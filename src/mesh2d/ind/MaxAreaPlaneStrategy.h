// The space strategy that projects points orthogonally into the plane of
// largest projected area of a node-loop family's loops.  Only its
// construction over a family is in this build; its projection fails with
// code 3 until the surface meshers are built.
#ifndef MAXAREAPLANESTRATEGY_H
#define MAXAREAPLANESTRATEGY_H

#include "ISpaceStrategy.h"

class IMeshNodeLoopFamily;

class MaxAreaPlaneStrategy : public ISpaceStrategy {
public:
    explicit MaxAreaPlaneStrategy(IMeshNodeLoopFamily* family) : m_pzFamily(family) {}

    IMeshNodeLoopFamily* queryFamily() const { return m_pzFamily; }

private:
    IMeshNodeLoopFamily* m_pzFamily;
};

#endif
