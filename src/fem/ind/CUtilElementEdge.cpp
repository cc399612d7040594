#include "CUtilElementEdge.h"

#include "MeshOptionsSupportKVD.h"
#include "qorMeshToolFactory.h"
#include "qorServices.h"
#include "qor_error.h"

bool isNodeMovable(INode* /*node*/, int /*kind*/)
{
    if (qorMeshToolFactory::getInstance() == nullptr)
        return true;
    // Over an existing mesh the library's own options support is installed
    // and every node may move.
    if (dynamic_cast<MeshOptionsSupportKVD*>(qorServices::getMeshOptionsSupport()) != nullptr)
        return true;
    QOR_NOT_YET_BUILT();
}
