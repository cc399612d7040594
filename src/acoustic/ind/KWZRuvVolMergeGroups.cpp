// Angular order and grouping of the side copies at a junction node.
#include "KWZRuvVolMesh.h"

#include "qor_error.h"

void KWZRuvVolMesh::OrderAndGroupRecords(KWZRuvVolJunction&, KWZRuvVolProgressReporter*, double)
{
    QOR_NOT_YET_BUILT();
}
