// Seam nodes of a face meshed as several virtual sub-faces: the interior
// nodes of the virtual edges between the sub-faces go to the face, and the
// seams of a box around a mapped hole are held still in the smoothing that
// follows.
#include <algorithm>
#include <new>
#include <vector>

#include "CUtilMeshEdge.h"
#include "CUtilMeshFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshLoop.h"
#include "INode.h"
#include "qorFaceEntityLists.h"
#include "qor_error.h"

namespace {

// Node mark that holds a node still in the variational smoothing of a face.
constexpr int kHeldInSmoothing = 1;

// Whether the face is the base of virtual sub-faces: a virtual face carries
// the mark as its shaper flag (set when it is prepared as a box around a
// mapped hole), a real face is one when it has virtual faces.
bool isVirtualParent(IMeshFace* face)
{
    return face->isVirtual() ? face->hasShaperFlag() : face->queryNumVirtualFaces() > 0;
}

}  // namespace

bool CUtilMeshEdge::isMappedBoxSeamEdge(IMeshEdge* edge)
{
    if (edge == nullptr || !edge->isVirtual())
        return false;
    std::vector<IMeshFace*> faces;
    edge->queryFaces(faces);
    for (IMeshFace* face : faces) {
        if (face == nullptr || !face->isVirtual() || !isVirtualParent(face) || face->queryNumLoops() != 2)
            continue;
        // Both loops are asked into one record: the second flag is the one
        // the last answer left.
        QOR_TzEdgeControlRecord record{};
        bool controlled = false;
        for (IMeshLoop* loop : qorFaceLists::withoutNulls(qorFaceLists::loops(face)))
            if (loop->queryEdgeControlRecord(&record) && record.iKind != 0)
                controlled = true;
        if (controlled && record.bySecondFlag == 1)
            return true;
    }
    return false;
}

int CUtilMeshFace::adoptVirtualSeamNodes(IMeshFace* face)
{
    if (face == nullptr)
        return 0;
    try {
        if (face->isVirtual() || face->queryNumVirtualEdges() <= 0)
            return 0;
        const bool parent = isVirtualParent(face);
        IMeshGeometry* geometry = dynamic_cast<IMeshGeometry*>(face);
        std::vector<IMeshEdge*> seams;
        std::vector<INode*> nodes;
        try {
            seams.assign(static_cast<size_t>(face->queryNumVirtualEdges()), nullptr);
        } catch (const std::bad_alloc&) {
            throw static_cast<int>(QOR_GENERAL_NOT_ENOUGH_MEMORY);
        }
        seams.resize(static_cast<size_t>(std::clamp(face->getVirtualEdges(seams.data()), 0,
                                                    static_cast<int>(seams.size()))));
        for (IMeshEdge* edge : seams) {
            if (edge == nullptr)
                continue;
            const bool held = CUtilMeshEdge::isMappedBoxSeamEdge(edge);
            const int n = edge->queryNumNodes();
            if (n <= 2)
                continue;
            try {
                nodes.assign(static_cast<size_t>(n), nullptr);
            } catch (const std::bad_alloc&) {
                throw static_cast<int>(QOR_GENERAL_NOT_ENOUGH_MEMORY);
            }
            const int got = std::clamp(edge->getNodes(nodes.data()), 0, n);
            for (int i = 1; i + 1 < got; ++i) {
                INode* node = nodes[static_cast<size_t>(i)];
                if (node == nullptr)
                    continue;
                node->setGeometry(geometry);
                face->addNode(node);
                node->markNode();
                if (held)
                    face->setNodeMark(node, kHeldInSmoothing);
            }
            if (!parent || got < 2)
                continue;
            INode* first = nodes.front();
            INode* last = nodes[static_cast<size_t>(got - 1)];
            if (first != nullptr)
                first->markNode();
            if (last != nullptr) {
                last->markNode();
                if (held)
                    face->setNodeMark(last, kHeldInSmoothing);
            }
        }
    } catch (...) {
        qorRethrowIfNotBuilt();
        int code = 0;
        return qorIntegerCodeOfCurrentException(code) ? code : 1;
    }
    return 0;
}
