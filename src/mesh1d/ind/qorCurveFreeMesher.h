// The one-dimensional curve free mesher singleton.
#ifndef QOR_QOR_CURVE_FREE_MESHER_H
#define QOR_QOR_CURVE_FREE_MESHER_H

#include <vector>

class IMeshEdge;

class qorCurveFreeMesher {
public:
    static qorCurveFreeMesher* getInstance();
    static void releaseInstance();

    // Node distribution of one edge with the element count (or the element
    // size when the count is 0): the points from the edge's start to its
    // end, three doubles each.  0 or an error code.
    int discretizeEdge(IMeshEdge* edge, int count, double size, int* numPoints, std::vector<double>& points);
};

#endif
