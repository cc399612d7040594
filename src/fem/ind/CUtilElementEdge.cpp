/*
 * Holds the out-of-line definition of one element-edge free function.
 */
#include "CUtilElementEdge.h"

#include "qor_error.h"

IMeshFace* CUtilElementEdge::IsOnGeomFace(IElementEdge* /*edge*/) { QOR_NOT_YET_BUILT(); }
