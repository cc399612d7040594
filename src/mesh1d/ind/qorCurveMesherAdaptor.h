// The layer between the driver's edge-meshing entries and the curve mesher:
// free functions over the library's singletons, each returning 0 or an
// error code.
#ifndef QOR_CURVE_MESHER_ADAPTOR_H
#define QOR_CURVE_MESHER_ADAPTOR_H

#include <vector>

#include "qor/qor_records.h"

class IMeshEdge;
class IMeshFace;

namespace qorCurveMesherAdaptor {

int mesh(int count, int* edgeIds);
int meshFaceEdges(int count, int* faceIds);
int qorMeshEdgeDensity(int edgeId, QOR_TzEdgeDensityData* density);
int meshEdgeSections(int edgeId, const std::vector<QOR_TzEdgeSection>& sections);

// Turns the host's local sizes at the edges' vertices and hard points into
// sized virtual vertices on the edges around them.  *seeded (may be null)
// tells whether any local size was met.  0, or the error code that ended it.
int seedLocalSizePoints(int count, IMeshEdge** edges, bool* seeded);

// The edge-level forms: seeding, the curve mesher and the mid-node pass
// over the given edges; 45 when an edge (a node-sharing slave excepted) is
// left unmeshed.
int mesh(int count, IMeshEdge** edges);
// Every distinct edge of the faces, meshed once each in ascending workspace
// id; the curve mesher's status.
int meshFaceEdges(int count, IMeshFace** faces);
// Mid-side nodes for second-order edges (the first edge's order decides for
// the list): 0, or the failed pass's code.
int generateMidnodes(int count, IMeshEdge** edges);

}  // namespace qorCurveMesherAdaptor

#endif
