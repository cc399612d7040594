// The row request of an interior point: the fields of the host's entity
// record (as qorOptionCache::queryEntityRecord fills it, offsets in
// MeshRequest2D.h) that the planar meshers read, and the registration of an
// interior point in the request.
#ifndef QOR_MESH_POINT_ROW_REQUEST_H
#define QOR_MESH_POINT_ROW_REQUEST_H

#include <cstdint>

#include "MeshRequest2D.h"

class INode;

constexpr int kMaxPointRowSizes = 10;

struct MeshPointRowRequest {
    double dTotalDepth = 0.0;
    double adRowSizes[kMaxPointRowSizes] = {};  // 0: not given
    int32_t iRowCount = 0;                      // explicit rows around the point; 0: none
    int32_t iFillSwitch = 0;                    // positive: unset row sizes share the rest of the depth
    int32_t iRowsDone = 0;
};

MeshPointRowRequest readPointRowRequest(const unsigned char* record);
void writePointRowRequest(const MeshPointRowRequest& rows, unsigned char* record);

// Enters the point of the node just numbered (key: next node index - 2) into
// the request's point map, unless the key is present; the entity record is
// copied only when its row count is positive.  1 when the node map does not
// pair that key with this node, else 0.
int registerPointRecord(MeshRequest2D* request, INode* node, int id, const double* position, double u, double v,
                        double size, double radius, const unsigned char* entityRecord);

#endif
