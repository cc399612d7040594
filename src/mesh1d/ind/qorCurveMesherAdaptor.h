// The layer between the driver's edge-meshing entries and the curve mesher:
// free functions over the library's singletons, each returning 0 or an
// error code.
#ifndef QOR_CURVE_MESHER_ADAPTOR_H
#define QOR_CURVE_MESHER_ADAPTOR_H

#include <vector>

#include "qor/qor_records.h"

#include <cstddef>

class IMeshEdge;
class IMeshFace;
class IMeshVertex;
class INode;
class ISoftPoint;

namespace qorCurveMesherAdaptor {

int mesh(int count, int* edgeIds);
int meshFaceEdges(int count, int* faceIds);
int qorMeshEdgeDensity(int edgeId, QOR_TzEdgeDensityData* density);
int meshEdgeSections(int edgeId, const std::vector<QOR_TzEdgeSection>& sections);

// Turns the host's local sizes at the edges' vertices and hard points into
// sized virtual vertices on the edges around them.  *seeded (may be null)
// tells whether any local size was met.  0, or the error code that ended it.
int seedLocalSizePoints(int count, IMeshEdge** edges, bool* seeded);
// The virtual vertex of a soft point: the one whose id it stores, else a new
// one on its node (its id then stored on the point); null when none can be made.
IMeshVertex* vertexOfSoftPoint(ISoftPoint* soft);
// The parameter on the edge of node index of a node chain of count nodes: its
// third size, else its chain end or its projection (-1 when that fails).
double nodeParameter(IMeshEdge* edge, INode* node, size_t index, size_t count);
// The sorted, distinct host ids of the edge's faces.
std::vector<int> facesOfEdge(IMeshEdge* edge);
// Slaves that share their master's nodes and masters of slaves take no size
// points.
bool takesSizePoints(IMeshEdge* edge);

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
