#include "qorSmoothStore.h"

#include "qor_error.h"

namespace vs_store {

int vs_StoreNodes(int, const int*, const int*, const double*, const double*, const double*, SmoothNodeMap&)
{
    QOR_NOT_YET_BUILT();
}
int vs_StoreElements(int, const int*, const int*, const int*, SmoothNodeMap&, SmoothElementMap&, int*)
{
    QOR_NOT_YET_BUILT();
}
int vs_StoreEdges(int, const int*, const int*, const int*, EdgeMultimap&) { QOR_NOT_YET_BUILT(); }
int vs_StoreGenericEdges(int, const int*, int, const int*, const int*, EdgeMultimap&) { QOR_NOT_YET_BUILT(); }
int vs_StoreNodesAndElements(int, const int*, const int*, const int*, SmoothNodeMap&, SmoothElementMap&, int*)
{
    QOR_NOT_YET_BUILT();
}
int vs_RetrieveNodes(int, const int*, double*, double*, double*, const SmoothNodeMap&) { QOR_NOT_YET_BUILT(); }
int vs_RetrieveElements(int, const int*, const int*, int*, const SmoothElementMap&) { QOR_NOT_YET_BUILT(); }

}  // namespace vs_store
