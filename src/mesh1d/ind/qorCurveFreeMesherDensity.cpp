// Meshing an edge after a host density record: a count with a growth ratio,
// first and last lengths, a size range, or the geometry edge's own
// distribution.
#include "qorCurveFreeMesher.h"
#include "qor_error.h"

int qorCurveFreeMesher::meshWithDensity(IMeshEdge* /*edge*/, QOR_TzEdgeDensityData* /*record*/)
{
    QOR_NOT_YET_BUILT();
}

int qorCurveFreeMesher::placeNodesAtParameters(IMeshEdge* /*edge*/, int* /*n*/, double* /*t*/)
{
    QOR_NOT_YET_BUILT();
}

int qorCurveFreeMesher::meshByCountOrFirstLength(IMeshEdge* /*edge*/, QOR_TzEdgeDensityData* /*record*/)
{
    QOR_NOT_YET_BUILT();
}

int qorCurveFreeMesher::meshFromGeometryDistribution(IMeshEdge* /*edge*/, QOR_TzEdgeDensityData* /*record*/)
{
    QOR_NOT_YET_BUILT();
}

int qorCurveFreeMesher::meshBySizeRange(IMeshEdge* /*edge*/, QOR_TzEdgeDensityData* /*record*/)
{
    QOR_NOT_YET_BUILT();
}
