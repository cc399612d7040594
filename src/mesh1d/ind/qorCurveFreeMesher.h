// The one-dimensional curve free mesher singleton.
#ifndef QOR_QOR_CURVE_FREE_MESHER_H
#define QOR_QOR_CURVE_FREE_MESHER_H

class qorCurveFreeMesher {
public:
    static qorCurveFreeMesher* getInstance();
    static void releaseInstance();
};

#endif
