// Node-location report used by the element-edge lengths, built with the
// node-location code.
#include "qorNodeLocation.h"
#include "qor_error.h"

void reportGet2dLocationFailure(INode* /*node*/, IMeshFace* /*face*/, const double* /*uv*/) { QOR_NOT_YET_BUILT(); }
