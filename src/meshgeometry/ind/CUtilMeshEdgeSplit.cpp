// Splitting a mesh edge into sub-edges at its soft points, and the upkeep
// of a split edge's sub-edge list.
#include <algorithm>
#include <memory>
#include <new>
#include <set>
#include <vector>

#include "CFeWorkSpace.h"
#include "CMeshEdge.h"
#include "CMeshGeomFactory.h"
#include "CMeshSubEdge.h"
#include "CUtilMeshEdge.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "SM_alloc.h"
#include "qor_error.h"

namespace {

// Soft-point parameters and ids of an edge (system-allocator blocks).
struct SoftPointList {
    int n = 0;
    double* t = nullptr;
    int* ids = nullptr;
    ~SoftPointList()
    {
        SM_free(t);
        SM_free(ids);
    }
};

bool inUse(const INode* node) { return node->queryNumElements() > 0 || node->queryNumElementEdges() > 0; }

// A soft point that lies on its predecessor (or on the edge's end) goes:
// unless elements use it or a vertex stands on it, it leaves the edge, the
// soft-point registry and the mesh database.
void dropSoftPoint(CMeshEdge* edge, CFeWorkSpace* database, int id)
{
    ISoftPoint* point = database->findSoftPoint(id);
    INode* node = dynamic_cast<INode*>(point);
    if (node == nullptr || inUse(node) || database->findMeshVertex(-node->queryId()) != nullptr)
        return;
    if (node->queryGeometry() == static_cast<IMeshGeometry*>(edge)) {
        edge->deleteOwnNode(node);
        return;
    }
    database->removeSoftPoint(id);
}

// Whether a node of a piece's end meets one of the master piece's ends.
bool meetsMasterEnd(INode* node, INode* e, INode* f)
{
    if (node == nullptr)
        return false;
    INode* partner = node->queryMasterScarNode();
    if (partner != nullptr)
        return partner == e || partner == f;
    return node == e || node == f;
}

INode* nodeOf(IMeshVertex* vertex) { return vertex ? vertex->queryNode() : nullptr; }

std::vector<IMeshEdge*> piecesOf(IMeshEdge* edge)
{
    const int n = edge->queryNumSubEdges();
    std::vector<IMeshEdge*> pieces(static_cast<size_t>(std::max(n, 1)), nullptr);
    pieces.resize(static_cast<size_t>(std::clamp(edge->getSubEdges(pieces.data()), 0, std::max(n, 1))));
    return pieces;
}

// Links each piece of a slave edge to the master's piece at the same
// position when their end nodes meet; the two must have as many pieces.
void linkPiecesToMaster(IMeshEdge* edge, IMeshEdge* master)
{
    if (master->queryNumSubEdges() != edge->queryNumSubEdges())
        throw 1;
    const std::vector<IMeshEdge*> own = piecesOf(edge);
    const std::vector<IMeshEdge*> theirs = piecesOf(master);
    if (own.size() != theirs.size())
        throw 1;
    for (size_t i = 0; i < own.size(); ++i) {
        if (own[i] == nullptr || theirs[i] == nullptr)
            continue;
        INode* e = nodeOf(theirs[i]->queryStartVertex());
        INode* f = nodeOf(theirs[i]->queryEndVertex());
        if (meetsMasterEnd(nodeOf(own[i]->queryStartVertex()), e, f) &&
            meetsMasterEnd(nodeOf(own[i]->queryEndVertex()), e, f))
            own[i]->setMasterEdge(theirs[i]);
    }
}

void split(CMeshEdge* edge, CFeWorkSpace* database)
{
    IMeshEdge* master = edge->hasMasterEdge() ? edge->queryMasterEdge() : nullptr;
    const bool closed = edge->isClosed();
    const double length = edge->queryLength();

    SoftPointList soft;
    edge->getSoftPointsOnEdge(&soft.n, nullptr, &soft.t, &soft.ids);
    if (soft.n <= 0)
        return;

    // Keep a point only a positive distance beyond the last one kept (and,
    // for the last point, before the edge's end).
    std::vector<double> keptT;
    std::vector<int> keptIds;
    keptT.reserve(static_cast<size_t>(soft.n));
    keptIds.reserve(static_cast<size_t>(soft.n));
    double previous = 0.0;
    for (int j = 0; j < soft.n; ++j) {
        double gap = (soft.t[j] - previous) * length;
        if (j == soft.n - 1)
            gap = std::min(gap, (1.0 - soft.t[j]) * length);
        if (gap <= 0.0) {
            dropSoftPoint(edge, database, soft.ids[j]);
            continue;
        }
        keptT.push_back(soft.t[j]);
        keptIds.push_back(soft.ids[j]);
        previous = soft.t[j];
    }
    const int k = static_cast<int>(keptIds.size());
    if (k < 1)
        return;

    std::vector<INode*> nodes(static_cast<size_t>(k), nullptr);
    for (int j = 0; j < k; ++j) {
        nodes[static_cast<size_t>(j)] = dynamic_cast<INode*>(database->findSoftPoint(keptIds[static_cast<size_t>(j)]));
        if (nodes[static_cast<size_t>(j)] == nullptr)
            throw 15;
    }

    // A virtual vertex at each kept point; the pieces run between them.
    IMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
    if (factory == nullptr)
        throw 1;
    std::vector<IMeshVertex*> vertices;
    vertices.reserve(static_cast<size_t>(k) + 2);
    vertices.push_back(edge->queryStartVertex());
    for (int j = 0; j < k; ++j) {
        IMeshVertex* vertex = factory->createMeshVirtualVertex(nodes[static_cast<size_t>(j)]);
        if (vertex == nullptr)
            throw 1;
        if (j == 0)
            if (ISoftPoint* point = dynamic_cast<ISoftPoint*>(nodes[0]))
                point->setVertexId(vertex->queryId());
        vertices.push_back(vertex);
    }
    vertices.push_back(edge->queryEndVertex());
    for (int i = 0; i <= k; ++i) {
        auto piece = std::make_unique<CMeshSubEdge>(i + 1, vertices[static_cast<size_t>(i)],
                                                    vertices[static_cast<size_t>(i) + 1]);
        piece->setParentEdge(edge);
        edge->appendSubEdge(piece.get());
        piece.release();
    }

    // On a closed edge each piece knows the middle of its span; a single
    // split point leaves two pieces that need two elements each.
    if (closed) {
        const std::vector<IMeshEdge*>& pieces = edge->querySubEdgeList();
        for (int i = 0; i <= k; ++i) {
            const double from = i == 0 ? 0.0 : keptT[static_cast<size_t>(i) - 1];
            const double to = i == k ? 1.0 : keptT[static_cast<size_t>(i)];
            pieces[static_cast<size_t>(i)]->setSplitParameter((from + to) / 2.0);
        }
        if (k == 1)
            for (IMeshEdge* piece : {pieces.front(), pieces.back()}) {
                int two = 2;
                piece->requestNodeCount(&two);
                piece->addEdgeFlags(CUtilMeshEdge::ET_MIN_TWO_ELEMENTS);
            }
    }

    if (master != nullptr)
        linkPiecesToMaster(edge, master);
}

}  // namespace

int CUtilMeshEdge::splitEdgeAtSoftPoints(IMeshEdge* edge)
{
    CMeshEdge* parent = dynamic_cast<CMeshEdge*>(edge);
    if (parent == nullptr || parent->isFrozen() || parent->isFrozenDataLoaded() || isShort(parent) ||
        parent->queryNumSubEdges() > 1 || !CFeWorkSpace::hasInstance() || parent->queryNumSoftPoints() <= 0)
        return 0;
    try {
        split(parent, CFeWorkSpace::getInstance());
    } catch (const TYX::CaeQor::Error&) {
        // The library's own errors (abort, not built) go on, the split undone.
        deleteSubEdges(parent, false);
        throw;
    } catch (...) {
        deleteSubEdges(parent, false);
    }
    return 0;
}

void CUtilMeshEdge::deleteSubEdges(IMeshEdge* edge, bool deleteVertices)
{
    CMeshEdge* parent = dynamic_cast<CMeshEdge*>(edge);
    if (parent == nullptr)
        return;
    // The list is taken first: nothing reaches a piece while it goes.
    std::vector<IMeshEdge*> pieces = parent->querySubEdgeList();
    parent->clearSubEdgeList();
    // Each piece once, the parent itself never.
    pieces.erase(std::remove(pieces.begin(), pieces.end(), static_cast<IMeshEdge*>(parent)), pieces.end());
    std::sort(pieces.begin(), pieces.end());
    pieces.erase(std::unique(pieces.begin(), pieces.end()), pieces.end());
    if (!deleteVertices) {
        for (IMeshEdge* piece : pieces)
            delete piece;
        return;
    }
    auto byId = [](const IMeshVertex* a, const IMeshVertex* b) {
        return a->queryId() != b->queryId() ? a->queryId() < b->queryId() : a < b;
    };
    std::set<IMeshVertex*, decltype(byId)> interior(byId);
    IMeshVertex* ends[2] = {parent->queryStartVertex(), parent->queryEndVertex()};
    for (IMeshEdge* piece : pieces) {
        if (piece == nullptr)
            continue;
        for (IMeshVertex* vertex : {piece->queryStartVertex(), piece->queryEndVertex()})
            if (vertex != nullptr && vertex != ends[0] && vertex != ends[1])
                interior.insert(vertex);
        delete piece;
    }
    CFeWorkSpace* database = CFeWorkSpace::hasInstance() ? CFeWorkSpace::getInstance() : nullptr;
    for (IMeshVertex* vertex : interior) {
        if (database != nullptr && database->findMeshVertex(vertex->queryId()) == vertex)
            database->removeMeshVertex(vertex->queryId());
        delete vertex;
    }
}

void CUtilMeshEdge::appendSubEdge(IMeshEdge* edge, IMeshEdge* piece)
{
    if (CMeshEdge* parent = dynamic_cast<CMeshEdge*>(edge))
        parent->appendSubEdge(piece);
}

void CUtilMeshEdge::detachSubEdge(IMeshEdge* piece)
{
    if (piece == nullptr)
        return;
    if (CMeshEdge* parent = dynamic_cast<CMeshEdge*>(piece->queryParentEdge()))
        parent->removeSubEdge(piece);
}
