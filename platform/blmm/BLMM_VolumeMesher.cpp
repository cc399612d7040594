#include "BLMM_VolumeMesher.h"

// Volume layers are not made yet: GenerateLayers refuses and every output
// is empty.

int BLMMVolumeMesher::GenerateLayers()
{
    clearOutput();
    return BLMM_NOT_AVAILABLE;
}

void BLMMVolumeMesher::SetBoundaryLayerFace(int64_t, bool, int64_t, double, double) {}

uint64_t BLMMVolumeMesher::GetNumNewVolumes()
{
    return 0;
}

void BLMMVolumeMesher::GetNewVolume(uint64_t, int64_t& ignored, uint64_t& numNodes)
{
    ignored = 0;
    numNodes = 0;
}

void BLMMVolumeMesher::GetNewVolumeNode(uint64_t, uint64_t, int64_t& tag, double& x, double& y, double& z)
{
    tag = 0;
    x = y = z = 0.0;
}

uint64_t BLMMVolumeMesher::GetNumMeshingVolumes()
{
    return 0;
}

void BLMMVolumeMesher::GetNumEnvelopeFaces(uint64_t, uint64_t& numFaces)
{
    numFaces = 0;
}

void BLMMVolumeMesher::GetEnvelopeFace(uint64_t, uint64_t, int64_t& faceTag, uint64_t& faceHandle,
                                       uint64_t& numTriangles, uint64_t& numQuads)
{
    faceTag = 0;
    faceHandle = 0;
    numTriangles = 0;
    numQuads = 0;
}

void BLMMVolumeMesher::GetEnvelopeTriangle(uint64_t, uint64_t, int64_t*) {}

void BLMMVolumeMesher::GetEnvelopeQuad(uint64_t, uint64_t, int64_t*) {}

void BLMMVolumeMesher::GetNumOutputFaces(uint64_t, uint64_t& numFaces)
{
    numFaces = 0;
}

void BLMMVolumeMesher::GetOutputFace(uint64_t, uint64_t, int64_t& faceTag, uint64_t& faceHandle,
                                     uint64_t& numTriangles, uint64_t& numQuads)
{
    faceTag = 0;
    faceHandle = 0;
    numTriangles = 0;
    numQuads = 0;
}

void BLMMVolumeMesher::GetOutputTriangle(uint64_t, uint64_t, int64_t*, bool& linearEdges)
{
    linearEdges = false;
}

void BLMMVolumeMesher::GetOutputQuad(uint64_t, uint64_t, int64_t*, bool& linearEdges)
{
    linearEdges = false;
}

void BLMMVolumeMesher::GetElementCounts(uint64_t& tets, uint64_t& pyramids, uint64_t& wedges, uint64_t& hexas)
{
    tets = pyramids = wedges = hexas = 0;
}

void BLMMVolumeMesher::GetTetra(uint64_t, int64_t& ignored, int64_t*)
{
    ignored = 0;
}

void BLMMVolumeMesher::GetPyramid(uint64_t, int64_t& ignored, int64_t*)
{
    ignored = 0;
}

void BLMMVolumeMesher::GetWedge(uint64_t, int64_t& ignored, int64_t*)
{
    ignored = 0;
}

void BLMMVolumeMesher::GetHexa(uint64_t, int64_t& ignored, int64_t*)
{
    ignored = 0;
}
