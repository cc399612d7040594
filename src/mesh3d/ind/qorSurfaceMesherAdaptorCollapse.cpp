// Collapse of element edges for mesh seaming.
#include "qorSurfaceMesherAdaptorCollapse.h"

#include "qor_error.h"

namespace qorSurfaceMesherAdaptor {

int collapseElementEdges(int, int, int, int, bool, bool, int*, int*) { QOR_NOT_YET_BUILT(); }

bool isElementEdgeCollapsible(IElementEdge*) { QOR_NOT_YET_BUILT(); }

void chooseCollapseNodes(INode*&, INode*&) { QOR_NOT_YET_BUILT(); }

int removeTinyFreeElement(IElement*&, double) { QOR_NOT_YET_BUILT(); }

int releaseCollapsedNode(INode*) { QOR_NOT_YET_BUILT(); }

bool checkCollapseNeighbours(int, IElement*, INode*, INode*, int, IElement* const*, double, double, double, double,
                             int*)
{
    QOR_NOT_YET_BUILT();
}

bool checkCollapsedTria(INode* const[3], double, double, double, bool*, bool*, bool*) { QOR_NOT_YET_BUILT(); }

bool checkCollapsedQuad(INode* const[4], double, double, double, bool*, bool*, bool*) { QOR_NOT_YET_BUILT(); }

}  // namespace qorSurfaceMesherAdaptor
