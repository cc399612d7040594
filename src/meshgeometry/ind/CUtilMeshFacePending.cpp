// Face utilities the edge utilities call that are not in this build yet.
#include "CUtilMeshFace.h"

#include "qor_error.h"

bool CUtilMeshFace::isNodeMovableOnFace(IMeshFace*, INode*, int, const int*) { QOR_NOT_YET_BUILT(); }

bool CUtilMeshFace::isScarNodeOnFace(IMeshFace*, INode*) { QOR_NOT_YET_BUILT(); }
int CUtilMeshFace::mapMeshWallFace(IMeshFace*, int*) { QOR_NOT_YET_BUILT(); }
