#include "pass_seams.h"

#include "qor_error.h"

int seamNarrowLoopAngles(std::vector<MeshNode2D>& /*nodes*/, std::vector<MeshElement2D>& /*elements*/,
                         CPassContourloop* /*loop*/, int* /*status*/)
{
    QOR_NOT_YET_BUILT();
}

int loadElementsIntoMaps(std::vector<MeshElement2D>& /*elements*/, NodeMap2D* /*nodeMap*/, ElementMap2D* /*elementMap*/)
{
    QOR_NOT_YET_BUILT();
}

bool isSeamCandidate(const CPassContourloop* /*loop*/, const NodeMap2D* /*nodeMap*/, int /*position*/)
{
    QOR_NOT_YET_BUILT();
}

int mergeSeamNodes(int /*kept*/, int /*removed*/, ElementMap2D* /*elementMap*/, NodeMap2D* /*nodeMap*/)
{
    QOR_NOT_YET_BUILT();
}

int replaceElementNode(int /*kept*/, int /*removed*/, int /*elementId*/, NodeMap2D* /*nodeMap*/, ElementMap2D* /*elementMap*/)
{
    QOR_NOT_YET_BUILT();
}

void removeSeamedLoopNodes(CPassContourloop* /*loop*/, int /*spikeNode*/, int /*removedNode*/)
{
    QOR_NOT_YET_BUILT();
}

int renumberNodesFromMap(NodeMap2D* /*nodeMap*/, ElementMap2D* /*elementMap*/, CPassContourloop* /*loop*/, int /*firstNewOrdinal*/,
                         int /*firstLoopId*/, std::vector<MeshNode2D>& /*nodes*/)
{
    QOR_NOT_YET_BUILT();
}

int rebuildMeshFromMaps(NodeMap2D* /*nodeMap*/, ElementMap2D* /*elementMap*/, CPassContourloop* /*loop*/, int /*firstNewOrdinal*/,
                        int /*firstLoopId*/, std::vector<MeshNode2D>& /*nodes*/, std::vector<MeshElement2D>& /*elements*/)
{
    QOR_NOT_YET_BUILT();
}
