// The driver-side face meshing sequence: free functions that run the face
// meshing, medial-object and face-analysis requests and return 0 or an
// error code.
#ifndef QOR_SURFACE_MESHER_ADAPTOR_H
#define QOR_SURFACE_MESHER_ADAPTOR_H

#include "qor/qor_records.h"

struct MedialAxisGenerationParameters;

namespace qorSurfaceMesherAdaptor {

int meshFaces(int count, const int* faceIds);
int meshFromFacets(int count, const int* faceIds);
int mapMeshFaces(int count, int* faceIds);
int meshDependentFace(QOR_TzFaceDependency* dependency);
int remeshFaces(int count, int* faceIds);
int adaptiveRemesh(int count, int* faceIds, int mode);
int localPatchRemesh(int count, int* faceIds);
int mapSourceTargetMesh(int first, int second, int third, int* firstIds, int* secondIds, int* thirdIds, int fourth,
                        int* fourthIds, int* fifthIds, int* sixthIds, int* seventhIds, int* eighthIds,
                        int* ninthIds);
int GenerateMedialObject(int count, int* faceIds, MedialAxisGenerationParameters& parameters, int* first,
                         int* second);
int generateMedialObjectFromOrphanDelaunayMesh(const char* fileName);
int queryFaceNarrowRegion(int faceId, double first, double second, bool* found, int* count, int* ids,
                          int* secondCount);
int queryFaceNarrowRegionPointData(int faceId, int* count, int* first, int* second, double* points);
bool isFaceMapMeshable(int faceId, double* values, int count, double tolerance);
int computeFaceAxis(int faceId, double* first, double* second, bool* flag);
int computeFaceCrashDirection(int faceId, double* first, double* second);
int evaluateUnvSurfaceMeshQuality(double threshold);

}  // namespace qorSurfaceMesherAdaptor

// ---- [P] node size controls
class IMeshEdge;
class IMeshFace;

namespace qorSurfaceMesherAdaptor {

// Turns the host size pairs of the faces' vertices and edge hard points into
// sized vertices, kind-6 soft points with sized virtual vertices and the
// flanking pairs of every controlled point per face, then meshes each edge
// with a node size control.  0, or the status of the last edge meshed.
int applyNodeSizeControls(int count, IMeshFace** faces);
// Meshes the edge honouring the node size controls of its vertices and hard
// points; 0 or a code.
int meshEdgeWithNodeSizes(IMeshEdge* edge);

}  // namespace qorSurfaceMesherAdaptor
// ---- [P] end

#endif
