// The result queries over node-loop families, face dependencies, adaptive
// local patches and medial objects.
#include "CMeshDataQuery.h"

#include "qor_error.h"

int CMeshDataQuery::queryNumLoopFamilyNodes(int /*familyId*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshDataQuery::queryLoopFamilyNodes(int /*familyId*/, int /*loopIndex*/, int* /*nodeIds*/, double* /*coordinates*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshDataQuery::queryLoopFamilyNodes(int /*familyId*/, int* /*nodeIds*/, double* /*coordinates*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshDataQuery::queryNumLoopFamilyInteriorNodes(int /*familyId*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshDataQuery::queryLoopFamilyFacetNormals(int /*familyId*/, double* /*normals*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshDataQuery::queryLoopFamilyInteriorNodes(int /*familyId*/, int /*loopIndex*/, int* /*nodeIds*/, double* /*coordinates*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshDataQuery::queryLoopFamilyInteriorNodes(int /*familyId*/, int* /*nodeIds*/, double* /*coordinates*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshDataQuery::queryNumLoopFamilyElements(int /*familyId*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshDataQuery::queryLoopFamilyElements(int /*familyId*/, int* /*elementIds*/, int* /*nodeCounts*/, int* /*nodeIds*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshDataQuery::queryMasterTargetNodeMap(int /*masterFaceId*/, int /*targetFaceId*/, int* /*masterNodes*/, int* /*targetNodes*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshDataQuery::queryAffineTransformation(int /*masterFaceId*/, int /*targetFaceId*/, double /*matrix*/[3][3], double /*vector*/[3])
{
    QOR_NOT_YET_BUILT();
}

int CMeshDataQuery::queryAffineTransformationErrors(int /*masterFaceId*/, int /*targetFaceId*/, double& /*first*/, double& /*second*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshDataQuery::queryAdaptLocalPatchNumElements(int /*faceId*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshDataQuery::queryAdaptLocalPatchElements(int /*faceId*/, int* /*elementIds*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshDataQuery::queryLocalPatchNumNewElements(int /*faceId*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshDataQuery::queryLocalPatchNewElements(int /*faceId*/, TYX::CaeQor::Element** /*elements*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshDataQuery::queryLocalPatchNewElements(int /*faceId*/, int* /*elementIds*/, int* /*nodeCounts*/, int* /*nodeIds*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshDataQuery::queryAdaptiveRemeshMethodUsedInternally()
{
    QOR_NOT_YET_BUILT();
}

int CMeshDataQuery::queryMedialEdgeData(int /*faceId*/, int* /*edgeIds*/, double* /*values*/, int* /*counts*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshDataQuery::queryMedialEdgeXYZData(int /*faceId*/, int /*edgeId*/, double* /*first*/, double* /*second*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshDataQuery::queryMedialEdgeUVData(int /*faceId*/, int /*edgeId*/, double* /*first*/, double* /*second*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshDataQuery::queryMedialVertexData(int /*faceId*/, int* /*vertexIds*/, int* /*kinds*/, int* /*counts*/, double* /*values*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshDataQuery::queryMedialVertexEdgeIds(int /*faceId*/, int /*vertexId*/, int* /*first*/, int* /*second*/)
{
    QOR_NOT_YET_BUILT();
}
