#include "IMeshEdge.h"
#include "qorLoopTests.h"

int propagateEdgeFixedCount(IMeshEdge* edge, int /*flag*/)
{
    if (edge == nullptr || !edge->hasFixedIntervals())
        return 0;
    int count = edge->queryIntervals();
    if (count < 1)
        return 0;
    // The faces on the other side of a seam or a matched pair read the
    // partner edge.
    IMeshEdge* partners[2] = {edge->hasSlaveEdge() ? edge->querySlaveEdge() : nullptr,
                              edge->hasMasterEdge() ? edge->queryMasterEdge() : nullptr};
    for (IMeshEdge* partner : partners)
        if (partner != nullptr && partner != edge && !partner->hasFixedIntervals() && !partner->isFrozen())
            partner->setFixedIntervals(&count);
    return 0;
}
