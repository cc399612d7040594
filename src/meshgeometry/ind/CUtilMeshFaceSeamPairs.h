// Seam node pairs of a face as the seam side split reads them.
#ifndef CUTIL_MESH_FACE_SEAM_PAIRS_H
#define CUTIL_MESH_FACE_SEAM_PAIRS_H

#include "CUtilMeshFace.h"

// Consecutive nodes of every master edge of the face whose slave is a seam
// slave, edge by edge in the face's edge order and, within an edge, in the
// direction the face's loops run it.
CUtilMeshFace::SeamNodePairs qorSeamNodePairsOfFace(IMeshFace* face);

#endif
