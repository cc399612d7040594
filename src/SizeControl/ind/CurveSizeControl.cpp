#include "CurveSizeControl.h"

#include "qor_error.h"

int CurveSizeControl::queryNumPointsInRange(const double*) { QOR_NOT_YET_BUILT(); }
int CurveSizeControl::queryNumPoints() { QOR_NOT_YET_BUILT(); }
int CurveSizeControl::getSizesInRange(int, double*, const double*) { QOR_NOT_YET_BUILT(); }
int CurveSizeControl::getSizes(int, double*) { QOR_NOT_YET_BUILT(); }
int CurveSizeControl::getParametersInRange(int, double*, const double*) { QOR_NOT_YET_BUILT(); }
int CurveSizeControl::getParameters(int, double*) { QOR_NOT_YET_BUILT(); }
int CurveSizeControl::getPoints(int, double*) { QOR_NOT_YET_BUILT(); }
int CurveSizeControl::getDistributionInRange(int*, double**, double**, const double*) { QOR_NOT_YET_BUILT(); }
int CurveSizeControl::freezeDistribution() { QOR_NOT_YET_BUILT(); }
double CurveSizeControl::queryMidSize() { QOR_NOT_YET_BUILT(); }
