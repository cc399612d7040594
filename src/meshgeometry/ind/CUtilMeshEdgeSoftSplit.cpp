// Splitting an edge into sub-edges at soft points the caller gives, in its
// order and without any spacing check (the block boundaries of a
// multiblock decomposition).
#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "CFeWorkSpace.h"
#include "CMeshEdge.h"
#include "CMeshGeomFactory.h"
#include "CMeshSubEdge.h"
#include "CUtilMeshEdge.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "qor_error.h"

namespace {

// The largest index among the parent's sub-edges (0 when it has none): new
// pieces are numbered above it so that indices stay unique on the parent.
int largestPieceIndex(IMeshEdge* parent)
{
    const int n = std::max(parent->queryNumSubEdges(), 1);
    std::vector<IMeshEdge*> pieces(static_cast<size_t>(n), nullptr);
    const int got = std::clamp(parent->getSubEdges(pieces.data()), 0, n);
    int base = 0;
    for (int i = 0; i < got; ++i) {
        IMeshEdge* piece = pieces[static_cast<size_t>(i)];
        if (piece && piece != parent && piece->isSubEdge())
            base = std::max(base, piece->queryId());
    }
    return base;
}

}  // namespace

int CUtilMeshEdge::splitEdgeAtGivenSoftPoints(IMeshEdge* edge, int n, ISoftPoint* const* softPoints, int* count,
                                              IMeshEdge** pieces)
{
    if (count)
        *count = 0;
    if (pieces && n > 0)
        std::fill(pieces, pieces + n, nullptr);
    IMeshEdge* parent = edge ? edge->queryParentEdge() : nullptr;
    if (parent == nullptr || n < 0 || (n > 0 && softPoints == nullptr) || parent->isFrozen() || isShort(parent) ||
        !CFeWorkSpace::hasInstance())
        return 0;
    if (parent->hasMasterEdge())
        return 1;

    CMeshEdge* owner = dynamic_cast<CMeshEdge*>(parent);
    // The pieces made by this call: those the parent does not own are the
    // caller's; all of them go again when the split fails.
    std::vector<IMeshEdge*> made;
    try {
        made.reserve(static_cast<size_t>(n) + 1);
        IMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
        if (factory == nullptr)
            throw QOR_GENERAL_FAILED;
        std::vector<IMeshVertex*> vertices;
        vertices.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            INode* node = dynamic_cast<INode*>(softPoints[i]);
            IMeshVertex* vertex = node ? factory->createMeshVirtualVertex(node) : nullptr;
            // A piece needs a vertex at each end.
            if (vertex == nullptr)
                throw 15;
            softPoints[i]->setVertexId(vertex->queryId());
            vertices.push_back(vertex);
        }
        const int base = largestPieceIndex(parent);
        for (int j = 0; j <= n; ++j) {
            IMeshVertex* from = j == 0 ? edge->queryStartVertex() : vertices[static_cast<size_t>(j) - 1];
            IMeshVertex* to = j == n ? edge->queryEndVertex() : vertices[static_cast<size_t>(j)];
            auto piece = std::make_unique<CMeshSubEdge>(base + j + 1, from, to);
            piece->setParentEdge(parent);
            made.push_back(piece.get());
            IMeshEdge* listed = piece.release();
            if (owner)
                owner->appendSubEdge(listed);
            if (pieces)
                pieces[j] = listed;
            if (count)
                ++*count;
        }
        return 0;
    } catch (...) {
        // Only what this call made goes: the parent's earlier pieces (the
        // given edge may be one of them) stay, and nothing dangling is
        // handed out.
        for (IMeshEdge* piece : made) {
            if (owner)
                owner->removeSubEdge(piece);
            delete piece;
        }
        if (count)
            *count = 0;
        if (pieces)
            std::fill(pieces, pieces + n + 1, nullptr);
        return qorCodeOfCurrentException();
    }
}
