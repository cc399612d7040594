/*
 * Supplies bodies for six declared helpers so that their callers link; each goes straight to
 * QOR_NOT_YET_BUILT() without reading its arguments or computing a result.
 */
#include "qorEdgeUtilPending.h"

#include "CUtilMeshEdge.h"
#include "qor_error.h"

int countLoopSubEdges(IMeshLoop*) { QOR_NOT_YET_BUILT(); }
int getLoopSubEdges(IMeshLoop*, IMeshEdge**) { QOR_NOT_YET_BUILT(); }
IMeshVertex* getShortEdgePartnerVertex(IMeshVertex*) { QOR_NOT_YET_BUILT(); }
bool isVertexOnFace(IMeshVertex*, IMeshFace*, int*) { QOR_NOT_YET_BUILT(); }
double getVirtualVertexEdgeParameter(IMeshVertex*, IMeshEdge*) { QOR_NOT_YET_BUILT(); }
bool CUtilMeshEdge::isBridgingSharpFeatures(IMeshEdge*) { QOR_NOT_YET_BUILT(); }
