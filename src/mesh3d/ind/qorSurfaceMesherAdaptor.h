// The driver-side face meshing sequence: free functions that run the face
// meshing, medial-object and face-analysis requests and return 0 or an
// error code.
#ifndef QOR_SURFACE_MESHER_ADAPTOR_H
#define QOR_SURFACE_MESHER_ADAPTOR_H

#include "qor/qor_records.h"

struct MedialAxisGenerationParameters;
class IMeshEdge;
class IMeshFace;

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

// ---- Q: edge preparation before face meshing
// Fixes the vertex nodes of short frozen edges next to seam slaves.  0, or
// an integer code raised inside.
int snapShortFrozenEdgeVertexNodes(int count, IMeshFace** faces);
// Minimum element counts of all mesh edges: closed edges, edges that need
// two elements, double edges between one vertex pair; straight and circular
// arc marks.  0, or 1 when an exception was caught.
int setMinimumEdgeElementCounts();
// Meshes the free match pairs among the faces' edges; the status of the
// last pair (1 when none), or an integer code raised inside.
int pairFreeMatchEdges(int count, IMeshFace** faces);
// Soft points of kind 7 on unmeshed edges of faces with bounding-volume
// size controls, where the local size asks for them.  Always 0.
int seedEdgesForBoundingVolumeSizes(int count, IMeshFace** faces);
// Soft points of kind 10 at kinks of the faces' unmeshed edges.
void seedEdgeDiscontinuities(int count, IMeshFace** faces);
// Whether one of the edge's faces narrows to a spike at an end of the edge
// (face angle below angle, measured at the given distance).
bool isEdgeAtSharpFaceCorner(IMeshEdge* edge, double angle, double distance);
// ---- (end of Q)

}  // namespace qorSurfaceMesherAdaptor

#endif
