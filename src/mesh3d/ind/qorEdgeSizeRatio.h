// Length of an element edge measured in the node size field.
#ifndef QOR_EDGE_SIZE_RATIO_H
#define QOR_EDGE_SIZE_RATIO_H

class IElementEdge;

// The element edge's length divided by the mean of its two end nodes'
// second size values; 1 when that mean is not positive, so that an edge
// without sizes counts as neither long nor short.
double edgeLengthToSizeRatio(const IElementEdge* edge);

#endif
