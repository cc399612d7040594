#include "qorFaceEdgeMaps.h"

#include "qor_error.h"

int addEdgeToIdMap(MeshEdgeIdMap& /*map*/, int /*id*/, IMeshEdge* /*edge*/)
{
    QOR_NOT_YET_BUILT();
}

IMeshEdge* findEdgeInIdMap(MeshEdgeIdMap& /*map*/, int /*id*/)
{
    QOR_NOT_YET_BUILT();
}

int setEdgeValueInIdMap(MeshEdgeValueMap& /*map*/, IMeshEdge* /*edge*/, int /*value*/)
{
    QOR_NOT_YET_BUILT();
}

int getEdgeValueFromIdMap(MeshEdgeValueMap& /*map*/, IMeshEdge* /*edge*/)
{
    QOR_NOT_YET_BUILT();
}
