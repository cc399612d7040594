// Element-edge operations the splitting calls that are not in this build yet.
#include "CElementEdge.h"
#include "CUtilElementEdge.h"
#include "qor_error.h"

int CUtilElementEdge::orientAdjacentTrisKeyNodes(IElementEdge* /*edge*/, INode** /*keyNodes*/,
                                                 IElement** /*trias*/, std::vector<IMeshFace*>* /*faceHints*/)
{
    QOR_NOT_YET_BUILT();
}

void CUtilElementEdge::reportElementEdgeManifoldness(IElementEdge* /*edge*/) { QOR_NOT_YET_BUILT(); }

INode* CElementEdge::createMidNodeOnSharedGeometry(int /*straight*/, bool /*registerEdge*/) { QOR_NOT_YET_BUILT(); }

void CElementEdge::updateMidNodeUV(IMeshFace* /*face*/) { QOR_NOT_YET_BUILT(); }
