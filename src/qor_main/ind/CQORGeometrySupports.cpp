// Callback-table adapters of the geometric supports: vertices, edges, faces
// and volumes.
#include "CQORSupportAdapters.h"

// ---------------------------------------------------------------- CQORVertexSupport

int CQORVertexSupport::queryUserId(int vertexId)
{
    // The pattern used throughout these adapters: entry yields the table's function pointer, which
    // is tested before the call, and a null pointer leads to a fixed fallback instead.
    if (const auto pfn = entry(&QOR_TzVertexSupportTable::queryUserId))
        return pfn(vertexId);
    // Without a callback the id stands for itself, so vertex 17 reports 17. Edges, faces and
    // volumes fall back the same way.
    return vertexId;
}

// There is no return value to signal a missing callback: xyz is then left as the caller had it, so
// a caller that needs to notice this must initialise the array beforehand.
void CQORVertexSupport::queryCoordinates(int vertexId, double* xyz)
{
    if (const auto pfn = entry(&QOR_TzVertexSupportTable::queryCoordinates)) {
        pfn(vertexId, xyz);
        return;
    }
}

// ---------------------------------------------------------------- CQOREdgeSupport

int CQOREdgeSupport::queryUserId(int edgeId)
{
    if (const auto pfn = entry(&QOR_TzEdgeSupportTable::queryUserId))
        return pfn(edgeId);
    return edgeId;
}

// When the callback is missing, -1 is returned and vertexIds is not written. The other edge
// queries that fill caller arrays behave alike, so their output is meaningful only after the
// result has been checked.
int CQOREdgeSupport::queryEndVertices(int edgeId, int* vertexIds)
{
    if (const auto pfn = entry(&QOR_TzEdgeSupportTable::queryEndVertices))
        return pfn(edgeId, vertexIds);
    return -1;
}

double CQOREdgeSupport::queryLength(int edgeId)
{
    if (const auto pfn = entry(&QOR_TzEdgeSupportTable::queryLength))
        return pfn(edgeId);
    // A negative length cannot be confused with a measured one, not even with the zero length of a
    // degenerate edge.
    return -1.0;
}

int CQOREdgeSupport::queryPointAtParameter(int edgeId, double parameter, double* xyz)
{
    if (const auto pfn = entry(&QOR_TzEdgeSupportTable::queryPointAtParameter))
        return pfn(edgeId, parameter, xyz);
    return -1;
}

int CQOREdgeSupport::queryParameterAtPoint(int edgeId, const double* xyz, double* parameter)
{
    if (const auto pfn = entry(&QOR_TzEdgeSupportTable::queryParameterAtPoint))
        return pfn(edgeId, xyz, parameter);
    return -1;
}

int CQOREdgeSupport::queryCurvatureVector(int edgeId, double parameter, double* vector)
{
    if (const auto pfn = entry(&QOR_TzEdgeSupportTable::queryCurvatureVector))
        return pfn(edgeId, parameter, vector);
    return -1;
}

int CQOREdgeSupport::queryRadiusOfCurvature(int edgeId, double parameter, double* radius)
{
    if (const auto pfn = entry(&QOR_TzEdgeSupportTable::queryRadiusOfCurvature))
        return pfn(edgeId, parameter, radius);
    return -1;
}

// The fallback here is -1, not 0, so the result must be tested before it is used as an array size
// or loop bound; converted to an unsigned size it would become huge.
int CQOREdgeSupport::queryNumFacetPoints(int edgeId)
{
    if (const auto pfn = entry(&QOR_TzEdgeSupportTable::queryNumFacetPoints))
        return pfn(edgeId);
    return -1;
}

// No capacity is passed along, so both arrays must already have room for whatever the callback
// writes. The same holds for the facet parameters and radii.
int CQOREdgeSupport::queryFacetPoints(int edgeId, int* ids, double* xyz)
{
    if (const auto pfn = entry(&QOR_TzEdgeSupportTable::queryFacetPoints))
        return pfn(edgeId, ids, xyz);
    return -1;
}

int CQOREdgeSupport::queryFacetParameters(int edgeId, double* parameters)
{
    if (const auto pfn = entry(&QOR_TzEdgeSupportTable::queryFacetParameters))
        return pfn(edgeId, parameters);
    return -1;
}

int CQOREdgeSupport::queryFacetRadii(int edgeId, double* radii)
{
    if (const auto pfn = entry(&QOR_TzEdgeSupportTable::queryFacetRadii))
        return pfn(edgeId, radii);
    return -1;
}

double CQOREdgeSupport::queryFacetTolerance(int edgeId)
{
    if (const auto pfn = entry(&QOR_TzEdgeSupportTable::queryFacetTolerance))
        return pfn(edgeId);
    // Unlike the neighbouring edge queries, a missing callback gives 0.0 here, which a caller
    // cannot tell apart from a callback that really reports zero tolerance.
    return 0.0;
}

int CQOREdgeSupport::queryEdgeType(int edgeId)
{
    if (const auto pfn = entry(&QOR_TzEdgeSupportTable::queryEdgeType))
        return pfn(edgeId);
    return -1;
}

int CQOREdgeSupport::queryMark(int edgeId)
{
    if (const auto pfn = entry(&QOR_TzEdgeSupportTable::queryMark))
        return pfn(edgeId);
    return -1;
}

// The second argument goes to the callback unchanged, and its answer comes back unchanged too; -1
// is the fallback for each value passed.
int CQOREdgeSupport::queryIndicator(int edgeId, int value)
{
    if (const auto pfn = entry(&QOR_TzEdgeSupportTable::queryIndicator))
        return pfn(edgeId, value);
    return -1;
}

// ---------------------------------------------------------------- CQORFaceSupport

int CQORFaceSupport::queryUserId(int faceId)
{
    if (const auto pfn = entry(&QOR_TzFaceSupportTable::queryUserId))
        return pfn(faceId);
    return faceId;
}

bool CQORFaceSupport::isPeriodic(int faceId)
{
    // The callback's integer is compared with zero so that any nonzero answer, 2 or -1 included,
    // counts as true. The fillet and facet flags are converted the same way.
    if (const auto pfn = entry(&QOR_TzFaceSupportTable::isPeriodic))
        return pfn(faceId) != 0;
    return false;
}

bool CQORFaceSupport::isFillet(int faceId)
{
    if (const auto pfn = entry(&QOR_TzFaceSupportTable::isFillet))
        return pfn(faceId) != 0;
    return false;
}

// Face counts fall back to 0 where the edge facet count uses -1, so a loop over the loops simply
// does not run when the callback is missing.
int CQORFaceSupport::queryNumLoops(int faceId)
{
    if (const auto pfn = entry(&QOR_TzFaceSupportTable::queryNumLoops))
        return pfn(faceId);
    return 0;
}

int CQORFaceSupport::queryLoopIds(int faceId, int* loopIds)
{
    if (const auto pfn = entry(&QOR_TzFaceSupportTable::queryLoopIds))
        return pfn(faceId, loopIds);
    return -1;
}

int CQORFaceSupport::queryLoopEdgeCount(int faceId, int loopId)
{
    if (const auto pfn = entry(&QOR_TzFaceSupportTable::queryLoopEdgeCount))
        return pfn(faceId, loopId);
    return 0;
}

// Both output arrays are handed straight to the callback. On the -1 fallback neither edgeIds nor
// senses has been touched, although queryLoopEdgeCount may still have given a count, because each
// table entry is tested separately.
int CQORFaceSupport::queryLoopEdges(int faceId, int loopId, int* edgeIds, int* senses)
{
    if (const auto pfn = entry(&QOR_TzFaceSupportTable::queryLoopEdges))
        return pfn(faceId, loopId, edgeIds, senses);
    return -1;
}

int CQORFaceSupport::queryNumLoopEdges(int faceId)
{
    if (const auto pfn = entry(&QOR_TzFaceSupportTable::queryNumLoopEdges))
        return pfn(faceId);
    return 0;
}

int CQORFaceSupport::queryAllLoopEdges(int faceId, int* edgeIds)
{
    if (const auto pfn = entry(&QOR_TzFaceSupportTable::queryAllLoopEdges))
        return pfn(faceId, edgeIds);
    return -1;
}

int CQORFaceSupport::querySurfaceType(int faceId)
{
    if (const auto pfn = entry(&QOR_TzFaceSupportTable::querySurfaceType))
        return pfn(faceId);
    return -1;
}

int CQORFaceSupport::queryHostFaceData1(int faceId, void* a, void* b)
{
    if (const auto pfn = entry(&QOR_TzFaceSupportTable::queryHostFaceData1))
        return pfn(faceId, a, b);
    return -1;
}

int CQORFaceSupport::queryHostFaceData2(int faceId, void* a, void* b)
{
    if (const auto pfn = entry(&QOR_TzFaceSupportTable::queryHostFaceData2))
        return pfn(faceId, a, b);
    return -1;
}

int CQORFaceSupport::queryHostFaceData3(int faceId, void* a, void* b)
{
    if (const auto pfn = entry(&QOR_TzFaceSupportTable::queryHostFaceData3))
        return pfn(faceId, a, b);
    return -1;
}

// This query returns a pointer instead of a status, so its fallback is null and callers must test
// for that before dereferencing.
void* CQORFaceSupport::queryHostFaceData4(int faceId)
{
    if (const auto pfn = entry(&QOR_TzFaceSupportTable::queryHostFaceData4))
        return pfn(faceId);
    return 0;
}

int CQORFaceSupport::queryHostFaceData5(int faceId, void* a)
{
    if (const auto pfn = entry(&QOR_TzFaceSupportTable::queryHostFaceData5))
        return pfn(faceId, a);
    return -1;
}

int CQORFaceSupport::queryHostFaceData6(int faceId, int a, void* b, void* c)
{
    if (const auto pfn = entry(&QOR_TzFaceSupportTable::queryHostFaceData6))
        return pfn(faceId, a, b, c);
    return -1;
}

int CQORFaceSupport::queryHostFaceData7(int faceId, int a, void* b, void* c)
{
    if (const auto pfn = entry(&QOR_TzFaceSupportTable::queryHostFaceData7))
        return pfn(faceId, a, b, c);
    return -1;
}

// The untyped pointers are forwarded as they are, without a check or a copy, so their meaning and
// size are a matter between the caller and the callback.
int CQORFaceSupport::queryHostFaceData8(int faceId, int a, void* b, void* c, void* d)
{
    if (const auto pfn = entry(&QOR_TzFaceSupportTable::queryHostFaceData8))
        return pfn(faceId, a, b, c, d);
    return -1;
}

bool CQORFaceSupport::hasFacets(int faceId)
{
    if (const auto pfn = entry(&QOR_TzFaceSupportTable::hasFacets))
        return pfn(faceId) != 0;
    return false;
}

// Tested independently of hasFacets: a table may supply one callback and not the other, and a
// missing one reads as false.
bool CQORFaceSupport::hasFacetParameters(int faceId)
{
    if (const auto pfn = entry(&QOR_TzFaceSupportTable::hasFacetParameters))
        return pfn(faceId) != 0;
    return false;
}

int CQORFaceSupport::queryNumFacetNodes(int faceId)
{
    if (const auto pfn = entry(&QOR_TzFaceSupportTable::queryNumFacetNodes))
        return pfn(faceId);
    return 0;
}

// The fallback status is -1 while queryNumFacetNodes falls back to 0. A caller that sizes its
// arrays from the count therefore sees an empty face first and an error only if it goes on to ask
// for the nodes.
int CQORFaceSupport::queryFacetNodes(int faceId, int* ids, double* xyz, double* uv, double* vectors)
{
    if (const auto pfn = entry(&QOR_TzFaceSupportTable::queryFacetNodes))
        return pfn(faceId, ids, xyz, uv, vectors);
    return -1;
}

int CQORFaceSupport::queryNumFacets(int faceId)
{
    if (const auto pfn = entry(&QOR_TzFaceSupportTable::queryNumFacets))
        return pfn(faceId);
    return 0;
}

int CQORFaceSupport::queryFacets(int faceId, int* facets)
{
    if (const auto pfn = entry(&QOR_TzFaceSupportTable::queryFacets))
        return pfn(faceId, facets);
    return -1;
}

// On the fallback normalCount is not set to zero; it keeps its earlier value, so it should be read
// only after the return value has been checked.
int CQORFaceSupport::queryFacetMesh(int faceId, int* facets, int* cornerNormalLabels, int* normalCount,
                                    double* normals, int option)
{
    if (const auto pfn = entry(&QOR_TzFaceSupportTable::queryFacetMesh))
        return pfn(faceId, facets, cornerNormalLabels, normalCount, normals, option);
    return -1;
}

int CQORFaceSupport::queryFacetNodeCurvatures(int faceId, int* ids, double* valuesA, double* valuesB,
                                              double* curvature1, double* curvature2, double* direction1,
                                              double* direction2)
{
    if (const auto pfn = entry(&QOR_TzFaceSupportTable::queryFacetNodeCurvatures))
        return pfn(faceId, ids, valuesA, valuesB, curvature1, curvature2, direction1, direction2);
    // Returns 0 here, not the -1 of queryFacetNodes, and leaves the output arrays unwritten. A
    // test for a negative result would not reveal that the curvatures are absent.
    return 0;
}

int CQORFaceSupport::queryHostFaceData9(int faceId, int a, void* b)
{
    if (const auto pfn = entry(&QOR_TzFaceSupportTable::queryHostFaceData9))
        return pfn(faceId, a, b);
    // The fallback is 0, in contrast to the -1 of the similar integer queries numbered 1 to 3 and
    // 5 to 8.
    return 0;
}

bool CQORFaceSupport::queryHasFacetParameters(int faceId)
{
    // Goes through hasFacetParameters instead of reading the table again, so both queries share
    // one callback and one fallback and cannot disagree.
    return hasFacetParameters(faceId);
}

int CQORFaceSupport::queryHasFacets(int faceId)
{
    // Reduces the answer to exactly 0 or 1: a callback that returns 4 gives true in hasFacets and
    // 1 here.
    return hasFacets(faceId) ? 1 : 0;
}

// ---------------------------------------------------------------- CQORVolumeSupport

int CQORVolumeSupport::queryUserId(int volumeId)
{
    if (const auto pfn = entry(&QOR_TzVolumeSupportTable::queryUserId))
        return pfn(volumeId);
    return volumeId;
}

// A missing callback gives -1, unlike the face counts with their 0, so a negative result has to be
// ruled out before faceIds is sized from it.
int CQORVolumeSupport::queryNumFaces(int volumeId)
{
    if (const auto pfn = entry(&QOR_TzVolumeSupportTable::queryNumFaces))
        return pfn(volumeId);
    return -1;
}

int CQORVolumeSupport::queryFaceIds(int volumeId, int* faceIds)
{
    if (const auto pfn = entry(&QOR_TzVolumeSupportTable::queryFaceIds))
        return pfn(volumeId, faceIds);
    return -1;
}
