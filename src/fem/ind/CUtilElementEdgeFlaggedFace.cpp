// Whether a node lies on a face that carries the face flag.
#include "CUtilElementEdge.h"

#include "qor_error.h"

bool isNodeOnFlaggedFace(INode* /*node*/) { QOR_NOT_YET_BUILT(); }
