#include "qorSubEdgeHelpers.h"

#include "qor_error.h"

int countSubEdgesAtVertex(IMeshVertex*) { QOR_NOT_YET_BUILT(); }

int collectSubEdgesAtVertex(IMeshFace*, IMeshVertex*, IMeshEdge**) { QOR_NOT_YET_BUILT(); }

double getVirtualVertexEdgeParameter(IMeshVertex*, IMeshEdge*) { QOR_NOT_YET_BUILT(); }
