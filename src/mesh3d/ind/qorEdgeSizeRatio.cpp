/*
 * Turns an element edge's squared length into a ratio to its end nodes' mean second size: length 6
 * with sizes 2 and 4 gives 2.
 */
#include "qorEdgeSizeRatio.h"

#include <cmath>

#include "CUtilElementEdge.h"
#include "IElementEdge.h"
#include "INode.h"

double edgeLengthToSizeRatio(const IElementEdge* edge)
{
    INode* ends[2] = {nullptr, nullptr};
    edge->getEndNodes(ends);
    const double size = (ends[0]->querySecondSize() + ends[1]->querySecondSize()) * 0.5;
    if (size <= 0.0)
        return 1.0;
    return std::sqrt(getElementEdgeLengthSquared(edge)) / size;
}
