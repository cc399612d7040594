#include "mutContourConvexity.h"

#include "qor_error.h"

bool mutIsContourNearlyConvex2D(int, const double*, const double*, double, double) { QOR_NOT_YET_BUILT(); }
