#include "CBoxShaper.h"

#include "qor_error.h"

int CBoxShaper::clipBoxToOuterLoop(IMeshFace*, IMeshLoop*, IMeshLoop*, const double*, const double*, int,
                                   const double*, const double*, double, int*, int*, double*, double*, int*,
                                   CBoxCorner**, int*)
{
    QOR_NOT_YET_BUILT();
}

int CBoxShaper::intersectBoxSidesWithLoop(IMeshFace*, IMeshLoop*, const double*, const double*, int, int,
                                          const double*, const double*, double, int*, int*, double*, int*)
{
    QOR_NOT_YET_BUILT();
}

int CBoxShaper::resolveCrossingEntities(IMeshFace*, IMeshLoop*, int, const double*, const double*, const int*,
                                        const double*, const int*, int*)
{
    QOR_NOT_YET_BUILT();
}

int CBoxShaper::findRayLoopCrossing(IMeshFace*, IMeshLoop*, const double*, const double*, int, const double*,
                                    const double*, double, int, int, double, bool*, double*, double*, int*)
{
    QOR_NOT_YET_BUILT();
}

int CBoxShaper::buildClippedCorners(IMeshFace*, IMeshLoop*, IMeshLoop*, const double*, const double*, int,
                                    const double*, const double*, double, int*, const int*, const double*,
                                    const double*, const int*, CBoxCorner**)
{
    QOR_NOT_YET_BUILT();
}

int CBoxShaper::dropInsideBoxCorners(IMeshFace*) { QOR_NOT_YET_BUILT(); }
