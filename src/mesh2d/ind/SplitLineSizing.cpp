#include "SplitLineSizing.h"

#include "qor_error.h"

int fitSplitSizeField(SizeCallback, int, const double*, const double*, const double*, const double*, int, int, int,
                      int*, double*)
{
    QOR_NOT_YET_BUILT();
}

void fitPolynomialSizeField(int, const double*, const double*, const double*, int, double, int*, double*, int*)
{
    QOR_NOT_YET_BUILT();
}

double evalPolynomialSizeField(int, double, double, const double*) { QOR_NOT_YET_BUILT(); }

int binomialCoefficient(Mesh2DContext*, const int*, const int*) { QOR_NOT_YET_BUILT(); }

int qor_GetInfoPtsOnSplitLine(const double*, Mesh2DContext*, const int*, const double*, const double*, int*, double*,
                              int*)
{
    QOR_NOT_YET_BUILT();
}

int countSplitPoints(Mesh2DContext*, double, double, double, double, double, int, const double*, int*, double*, int*)
{
    QOR_NOT_YET_BUILT();
}

int countSplitPointsGuarded(Mesh2DContext*, double, double, double, double, double, int, const double*, int*, double*,
                            int*)
{
    QOR_NOT_YET_BUILT();
}

int distributeSplitPoints(const int*, const double*, double*, const int*) { QOR_NOT_YET_BUILT(); }

int fitSlopePolynomial(int*, double*, double*, int*, double*) { QOR_NOT_YET_BUILT(); }
