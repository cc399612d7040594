// Which faces, edges and nodes may take part in a global smoothing.  The
// smoother's build applies the face and edge rules; its callers ask the same
// tests to know what a global smoothing would leave in place.
#include <vector>

#include "CFeWorkSpace.h"
#include "CUtilElementEdge.h"
#include "CUtilMeshEdge.h"
#include "CUtilMeshFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "INode.h"
#include "qorGlobalSmoother.h"

namespace {

// Host element sizes at or below this count as none.
constexpr double kSizeEpsilon = 2.220446049250313e-16;
// Section kinds that leave an edge's nodes free: a plain distribution and
// the curve mesher's "leave alone".
constexpr int kPlainSection = 1;
constexpr int kLeaveAloneSection = -777777;

// True when the edge has exactly one host section whose kind prescribes its
// nodes.
bool hasBindingSingleSection(IMeshEdge* edge)
{
    if (edge->queryNumSections() != 1)
        return false;
    std::vector<QOR_TzEdgeSection> sections;
    edge->querySections(&sections);
    if (sections.empty())
        return false;
    const int kind = sections.front().iDensityType;
    return kind != kPlainSection && kind != kLeaveAloneSection;
}

// Host face codes that keep a face out of global smoothing.
bool hasExcludingFaceCode(IMeshFace* face)
{
    return face->querySmoothingControlC() == 2 || face->querySmoothingControlA() == 1 ||
           face->querySmoothingControlB() == 2;
}

bool hasHostFaceSize(IMeshFace* face)
{
    double size = 0.0;
    return face->queryOverrideSize(&size) && size > kSizeEpsilon;
}

}  // namespace

bool qorGlobalSmoother::isEdgeFixed(IMeshEdge* edge)
{
    if (edge == nullptr)
        return false;
    if (edge->isFrozen())
        return true;
    if (hasBindingSingleSection(edge))
        return true;
    return CUtilMeshEdge::hasNodeSizeControl(edge);
}

bool qorGlobalSmoother::isFaceFixed(IMeshFace* face)
{
    if (face == nullptr)
        return false;
    if (face->isFrozen())
        return true;
    if (hasExcludingFaceCode(face))
        return true;
    if (hasHostFaceSize(face))
        return true;
    return CUtilMeshFace::hasNodeSizeControl(face, nullptr, nullptr);
}

bool qorGlobalSmoother::canSmoothFaces(int count, IMeshFace* const* faces)
{
    if (count > 0 && faces == nullptr)
        return false;
    for (int i = 0; i < count; ++i) {
        IMeshFace* face = faces[i];
        if (face == nullptr)
            return false;
        if (hasExcludingFaceCode(face))
            return false;
        std::vector<IMeshEdge*> seamMasters;
        if (CUtilMeshFace::getSeamMasterEdges(face, seamMasters) && !seamMasters.empty())
            return false;
        if (hasHostFaceSize(face))
            return false;
        if (CUtilMeshFace::hasNodeSizeControl(face, nullptr, nullptr))
            return false;
        std::vector<IMeshEdge*> edges;
        face->getEdgeVector(edges);
        for (IMeshEdge* edge : edges) {
            if (edge == nullptr || edge->queryHostEdgeFlag())
                continue;
            if (hasBindingSingleSection(edge) || CUtilMeshEdge::hasNodeSizeControl(edge))
                return false;
        }
    }
    return true;
}

bool qorGlobalSmoother::isNodePinned(int nodeId)
{
    if (!CFeWorkSpace::hasInstance())
        return false;
    INode* node = CFeWorkSpace::getInstance()->findNode(nodeId);
    if (node == nullptr)
        return false;
    return node->isOnVertex() || isNodeOnFrozenGeometry(node) || isNodeLocked(node) ||
           isNodeOnFlaggedElement(node) || isNodeOnElementWithFlag4(node) || isNodeOnElementWithFlag0(node) ||
           isNodeOnVertexWithHostValues(node) || isNodeOnFlaggedFace(node);
}
