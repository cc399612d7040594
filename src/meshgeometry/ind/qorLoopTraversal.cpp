#include "qorLoopTraversal.h"

#include "qor_error.h"

int countLoopNodes(IMeshLoop* /*loop*/, bool /*skipShortEdges*/)
{
    QOR_NOT_YET_BUILT();
}

int getLoopNodesFiltered(IMeshLoop* /*loop*/, INode** /*out*/)
{
    QOR_NOT_YET_BUILT();
}

int countLoopSubEdges(IMeshLoop* /*loop*/)
{
    QOR_NOT_YET_BUILT();
}

int getLoopSubEdges(IMeshLoop* /*loop*/, IMeshEdge** /*out*/)
{
    QOR_NOT_YET_BUILT();
}
