#include "qorShortEdgeRelocation.h"

#include "qor_error.h"

int relocateShortEdgeNodes(ITriangleMap*, SmoothNodeMap&, const SmoothElementMap&, int, const int*)
{
    QOR_NOT_YET_BUILT();
}
int collectShortEdgeNodeRings(ITriangleMap*, const SmoothNodeMap&, const SmoothElementMap&, ShortEdgeRingTables&)
{
    QOR_NOT_YET_BUILT();
}
int prepareRingCentreSearch(const std::vector<std::array<double, 2>>&, std::vector<double>&, std::vector<double>&,
                            std::vector<double>&)
{
    QOR_NOT_YET_BUILT();
}
int findSmoothNode(const SmoothNodeMap&, int, nodesmooth**) { QOR_NOT_YET_BUILT(); }
