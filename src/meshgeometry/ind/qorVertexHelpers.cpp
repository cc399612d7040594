#include "qorVertexHelpers.h"

#include "qor_error.h"

IMeshVertex* getShortEdgePartnerVertex(IMeshVertex*) { QOR_NOT_YET_BUILT(); }

bool isVertexOnFace(IMeshVertex*, IMeshFace*, int*) { QOR_NOT_YET_BUILT(); }
