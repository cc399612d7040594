// Virtual vertices and edges, virtual faces through the poly container and
// the virtual-face meshes: not in this build yet (each answers code 3).
#include "AMeshPartitioner.h"

#include "qor_error.h"

// Fills the members for virtual vertices, edges, faces and their debug files with the macro
// QOR_NOT_YET_BUILT() alone. They share no state through these bodies, and the parameters are
// unnamed because none is read.
void AMeshPartitioner::buildVirtualVerticesAndEdges()
{
    QOR_NOT_YET_BUILT();
}

void AMeshPartitioner::findVirtualVertices()
{
    QOR_NOT_YET_BUILT();
}

void AMeshPartitioner::buildVirtualEdges()
{
    QOR_NOT_YET_BUILT();
}

void AMeshPartitioner::reshuffleClosedVirtualEdgeWithSoftVertexStartNode(int)
{
    QOR_NOT_YET_BUILT();
}

// In runStages a result of 0 means success, 264 is reported as a fatal error, and other values are
// thrown as the run's code.
int AMeshPartitioner::BuildVirtualFacesWithPolycontainer()
{
    QOR_NOT_YET_BUILT();
}

void AMeshPartitioner::assignTriangleVirtualFaces()
{
    QOR_NOT_YET_BUILT();
}

// The scar pass hands in a counter starting at 0 and afterwards compares the triangle entries of
// m_aiTriVirtualFace.
void AMeshPartitioner::stackPaintAllElements(int&)
{
    QOR_NOT_YET_BUILT();
}

void AMeshPartitioner::rotateLoopsToSmallestEdge()
{
    QOR_NOT_YET_BUILT();
}

void AMeshPartitioner::reportManifoldGroups()
{
    QOR_NOT_YET_BUILT();
}

void AMeshPartitioner::writeColoredVirtualFacesDebugFile()
{
    QOR_NOT_YET_BUILT();
}

void AMeshPartitioner::writeConvexFeatureEdgesDebugFile()
{
    QOR_NOT_YET_BUILT();
}

void AMeshPartitioner::writeVirtualFacesDebugFile()
{
    QOR_NOT_YET_BUILT();
}

void AMeshPartitioner::writeVirtualEdgesDebugFile()
{
    QOR_NOT_YET_BUILT();
}

// Takes a name and two edge lists; runStages passes an empty second list.
void AMeshPartitioner::writeEdgeListsDebugFile(const char*, const std::vector<int>&, const std::vector<int>&)
{
    QOR_NOT_YET_BUILT();
}

void AMeshPartitioner::computeVirtualFaceMeshes()
{
    QOR_NOT_YET_BUILT();
}

void AMeshPartitioner::computeVirtualFaceMesh(int)
{
    QOR_NOT_YET_BUILT();
}

void AMeshPartitioner::computeVirtualFaceFacetTolerances()
{
    QOR_NOT_YET_BUILT();
}

void AMeshPartitioner::checkVirtualFaceGenus()
{
    QOR_NOT_YET_BUILT();
}

void AMeshPartitioner::collectVirtualFaceNodes()
{
    QOR_NOT_YET_BUILT();
}

void AMeshPartitioner::collectVirtualFaceElements()
{
    QOR_NOT_YET_BUILT();
}
