#include "qorLengthFixers.h"
#include "qor_error.h"

int collectFailingEdges(qorIdSetTable& /*partners*/, qorIdSet& /*movable*/, qorIdSet& /*fixed*/,
                        const std::vector<int>& /*moved*/, std::vector<int>& /*priority*/,
                        const ElementIdSet& /*elements*/, NodeIdSet& /*failingNodes*/, int /*criterion*/,
                        int* /*failingElementCount*/)
{
    QOR_NOT_YET_BUILT();
}

int recollectFailingEdges(const qorCoordinateTable& /*coordinates*/, const qorElementNodeTable& /*elementNodes*/,
                          qorIdSetTable& /*partners*/, qorIdSetTable& /*neighbours*/, qorIdSet& /*movable*/,
                          qorIdSet& /*fixed*/, const std::vector<int>& /*moved*/, std::vector<int>& /*priority*/,
                          int /*criterion*/, int* /*failingElementCount*/)
{
    QOR_NOT_YET_BUILT();
}

bool isNodeOnNonManifoldEdge(INode* /*node*/)
{
    QOR_NOT_YET_BUILT();
}

void buildLengthFixerTables(const NodeIdSet& /*failingNodes*/, qorCoordinateTable& /*coordinates*/,
                            qorIdSetTable& /*nodeElements*/, qorIdSetTable& /*neighbours*/,
                            qorElementNodeTable& /*elementNodes*/)
{
    QOR_NOT_YET_BUILT();
}
