// Splitting a mesh edge into sub-edges at its soft points or between two of
// its nodes, the upkeep of a split edge's sub-edge list, sharing the edge's
// interval count over its sub-edges, and super edges over a loop stretch.
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <set>
#include <vector>

#include "CFeWorkSpace.h"
#include "CMeshEdge.h"
#include "CMeshGeomFactory.h"
#include "CMeshSubEdge.h"
#include "CUtilMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "ISuperMeshEdge.h"
#include "SM_alloc.h"
#include "mutCountDistribution.h"
#include "qorMeshToolFactory.h"
#include "qorRunState.h"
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

// ---- the piece between two nodes

namespace {

constexpr double kSmallValue = 1.1920928955078125e-7;  // 2^-23

int meshingMode()
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    return tools ? tools->getMeshingMode() : 4;
}

// The node of the master edge that stands for a node of its slave: the
// seam partner, else the plain master node, else the node itself (a
// node-sharing slave uses the master's nodes).
INode* masterPartnerOf(INode* node)
{
    if (node == nullptr)
        return nullptr;
    if (INode* partner = node->queryMasterScarNode())
        return partner;
    if (INode* master = node->queryMasterNode())
        return master;
    return node;
}

// The piece among the existing ones that runs between a and b.
IMeshEdge* findExistingPiece(IMeshEdge* edge, const std::vector<IMeshEdge*>& pieces,
                             const std::vector<INode*>& nodes, INode* a, INode* b)
{
    // On a closed edge of two pieces both run between the same two nodes:
    // the interior nodes tell them apart.
    if (edge->isClosed() && pieces.size() == 2 && nodes.size() > 2) {
        const int interior = static_cast<int>(nodes.size()) - 2;
        for (IMeshEdge* piece : pieces) {
            if (piece == nullptr || piece->queryNumOwnNodes() != interior)
                continue;
            std::vector<INode*> own(static_cast<size_t>(interior), nullptr);
            own.resize(static_cast<size_t>(std::clamp(piece->getOwnNodes(own.data()), 0, interior)));
            if (std::find(own.begin(), own.end(), nodes[1]) != own.end())
                return piece;
        }
        return nullptr;
    }
    for (IMeshEdge* piece : pieces) {
        if (piece == nullptr)
            continue;
        INode* s = nodeOf(piece->queryStartVertex());
        INode* e = nodeOf(piece->queryEndVertex());
        if ((s == a && e == b) || (s == b && e == a))
            return piece;
    }
    return nullptr;
}

// A piece end at a node: the edge's own vertex where the node is missing or
// carries a vertex of its own, else the virtual vertex at the node.
IMeshVertex* pieceEnd(INode* node, IMeshVertex* edgeVertex, IMeshGeomFactory* factory)
{
    if (node == nullptr || node->queryNumObservers() > 0)
        return edgeVertex;
    return factory->createMeshVirtualVertex(node);
}

// Pieces made for a split that has not been committed yet.
struct PendingPieces {
    std::vector<IMeshEdge*> made;
    bool committed = false;
    ~PendingPieces()
    {
        if (!committed)
            for (IMeshEdge* piece : made)
                delete piece;
    }
    IMeshEdge* make(int index, IMeshVertex* start, IMeshVertex* end, IMeshEdge* parent)
    {
        made.reserve(made.size() + 1);
        auto* piece = new CMeshSubEdge(index, start, end);
        made.push_back(piece);
        piece->setParentEdge(parent);
        return piece;
    }
};

IMeshEdge* splitBetween(CMeshEdge* edge, INode* a, INode* b)
{
    IMeshVertex* startVertex = edge->queryStartVertex();
    IMeshVertex* endVertex = edge->queryEndVertex();
    const bool closed = edge->isClosed();

    // The edge's node chain, a null standing for a vertex without node.
    std::vector<INode*> chain;
    const int numNodes = std::max(edge->queryNumNodes(), 0);
    chain.reserve(static_cast<size_t>(numNodes) + 2);
    if (nodeOf(startVertex) == nullptr)
        chain.push_back(nullptr);
    {
        std::vector<INode*> nodes(static_cast<size_t>(numNodes), nullptr);
        const int got = nodes.empty() ? 0 : std::clamp(edge->getNodes(nodes.data()), 0, numNodes);
        chain.insert(chain.end(), nodes.begin(), nodes.begin() + got);
    }
    if (nodeOf(endVertex) == nullptr)
        chain.push_back(nullptr);
    const int t = static_cast<int>(chain.size());

    // Break indices: where an existing piece starts or ends.
    const std::vector<IMeshEdge*> oldPieces = piecesOf(edge);
    std::vector<INode*> ends;
    ends.reserve(2 * oldPieces.size());
    for (IMeshEdge* piece : oldPieces)
        if (piece != nullptr) {
            ends.push_back(nodeOf(piece->queryStartVertex()));
            ends.push_back(nodeOf(piece->queryEndVertex()));
        }
    std::sort(ends.begin(), ends.end());
    std::vector<int> breaks;
    for (int i = 0; i < t; ++i)
        if (std::binary_search(ends.begin(), ends.end(), chain[static_cast<size_t>(i)]))
            breaks.push_back(i);

    int iA = -1, iB = -1;
    for (int i = 0; i < t && iA < 0; ++i)
        if (chain[static_cast<size_t>(i)] == a)
            iA = i;
    for (int i = 0; i < t && iB < 0; ++i)
        if (i != iA && chain[static_cast<size_t>(i)] == b)
            iB = i;
    if (iA < 0 || iB < 0)
        return nullptr;
    if (iB < iA) {
        // On a closed edge the start node also closes the chain.
        if (closed && b == nodeOf(startVertex))
            iB = t - 1;
        else
            std::swap(iA, iB);
    }
    if (iA == iB)
        return nullptr;
    breaks.push_back(iA);
    breaks.push_back(iB);
    std::sort(breaks.begin(), breaks.end());
    breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());

    IMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
    if (factory == nullptr)
        return nullptr;
    CMeshEdge* slave = dynamic_cast<CMeshEdge*>(edge->querySlaveEdge());
    if (slave == edge)
        slave = nullptr;
    const bool seamSlave = slave != nullptr && slave->isNodeCopySlave();
    const bool hadPieces = edge->queryNumSubEdges() >= 2;
    std::vector<IMeshEdge*> oldOwn = edge->querySubEdgeList();
    std::vector<IMeshEdge*> oldSlave = slave ? slave->querySubEdgeList() : std::vector<IMeshEdge*>();

    PendingPieces pending;
    std::vector<IMeshEdge*> own, theirs;
    own.reserve(breaks.size());
    theirs.reserve(breaks.size());
    IMeshEdge* result = nullptr;
    int r = 1;
    for (size_t k = 0; k + 1 < breaks.size(); ++k, ++r) {
        const int p = breaks[k], q = breaks[k + 1];
        INode* P = chain[static_cast<size_t>(p)];
        INode* Q = chain[static_cast<size_t>(q)];
        IMeshEdge* piece = nullptr;
        IMeshEdge* slavePiece = nullptr;
        if (hadPieces) {
            for (size_t i = 0; i < oldOwn.size(); ++i) {
                IMeshEdge* old = oldOwn[i];
                if (old == nullptr || old == edge || nodeOf(old->queryStartVertex()) != P ||
                    nodeOf(old->queryEndVertex()) != Q)
                    continue;
                piece = old;
                oldOwn[i] = nullptr;
                if (i < oldSlave.size()) {
                    slavePiece = oldSlave[i];
                    oldSlave[i] = nullptr;
                }
                break;
            }
        }
        if (piece == nullptr) {
            IMeshVertex* from = pieceEnd(P, startVertex, factory);
            IMeshVertex* to = pieceEnd(Q, endVertex, factory);
            if (from == nullptr || to == nullptr)
                return nullptr;
            piece = pending.make(r, from, to, edge);
            if (slave) {
                IMeshVertex* slaveFrom = nullptr;
                IMeshVertex* slaveTo = nullptr;
                if (seamSlave) {
                    INode* ps = P ? P->querySlaveScarNode() : nullptr;
                    INode* qs = Q ? Q->querySlaveScarNode() : nullptr;
                    slaveFrom = ps ? factory->createMeshVirtualVertex(ps) : slave->queryStartVertex();
                    slaveTo = qs ? factory->createMeshVirtualVertex(qs) : slave->queryEndVertex();
                } else {
                    slaveFrom = P ? from : slave->queryStartVertex();
                    slaveTo = Q ? to : slave->queryEndVertex();
                }
                if (slaveFrom == nullptr || slaveTo == nullptr)
                    return nullptr;
                slavePiece = pending.make(r, slaveFrom, slaveTo, slave);
            }
        }
        own.push_back(piece);
        if (slave)
            theirs.push_back(slavePiece);
        if (p == iA && q == iB)
            result = piece;
    }

    // Commit: the new lists replace the old ones, and what was not reused goes.
    pending.committed = true;
    edge->clearSubEdgeList();
    for (IMeshEdge* piece : own) {
        edge->appendSubEdge(piece);
        piece->setFrozenDataLoaded(piece->isFrozen());
    }
    if (slave) {
        slave->clearSubEdgeList();
        for (size_t i = 0; i < theirs.size(); ++i) {
            if (theirs[i] == nullptr)
                continue;
            slave->appendSubEdge(theirs[i]);
            theirs[i]->setMasterEdge(own[i]);
        }
    }
    std::sort(oldOwn.begin(), oldOwn.end());
    oldOwn.erase(std::unique(oldOwn.begin(), oldOwn.end()), oldOwn.end());
    for (IMeshEdge* old : oldOwn)
        if (old && old != edge)
            delete old;
    std::sort(oldSlave.begin(), oldSlave.end());
    oldSlave.erase(std::unique(oldSlave.begin(), oldSlave.end()), oldSlave.end());
    for (IMeshEdge* old : oldSlave)
        if (old && old != slave)
            delete old;
    return result;
}

IMeshEdge* subEdgeBetween(IMeshEdge* edge, const std::vector<INode*>& nodes, int sense, int depth)
{
    if (edge == nullptr || nodes.empty() || depth > 8)
        return nullptr;
    INode* a = nodes.front();
    INode* b = nodes.back();
    if (sense == -1)
        std::swap(a, b);

    // A slave edge is split through its master, which splits its slave.
    if (edge->hasMasterEdge()) {
        IMeshEdge* master = edge->queryMasterEdge();
        if (master == nullptr || master == edge)
            return nullptr;
        std::vector<INode*> mapped(nodes.size(), nullptr);
        std::transform(nodes.begin(), nodes.end(), mapped.begin(), masterPartnerOf);
        if (sense == -1)
            std::reverse(mapped.begin(), mapped.end());
        IMeshEdge* piece = subEdgeBetween(master, mapped, 1, depth + 1);
        IMeshEdge* slavePiece = piece ? piece->querySlaveEdge() : nullptr;
        return slavePiece && slavePiece->queryParentEdge() == edge ? slavePiece : nullptr;
    }

    if (IMeshEdge* found = findExistingPiece(edge, piecesOf(edge), nodes, a, b))
        return found;
    CMeshEdge* parent = dynamic_cast<CMeshEdge*>(edge);
    if (parent == nullptr)
        return nullptr;
    try {
        return splitBetween(parent, a, b);
    } catch (const std::bad_alloc&) {
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    }
}

}  // namespace

IMeshEdge* CUtilMeshEdge::getSubEdgeBetweenNodes(IMeshEdge* edge, const std::vector<INode*>& nodes, int sense)
{
    return subEdgeBetween(edge, nodes, sense, 0);
}

// ---- the edge's count over its pieces

int CUtilMeshEdge::distributeIntervalsOverSubEdges(IMeshEdge* edge, bool checkStretch)
{
    if (edge == nullptr || edge->isVirtual() || edge->isSubEdge() || edge->hasHostElementSize())
        return 0;
    int total = edge->queryIntervals();
    if (total <= 0 || edge->queryNumSubEdges() <= 1)
        return 0;
    const std::vector<IMeshEdge*> pieces = piecesOf(edge);
    int m = static_cast<int>(pieces.size());
    if (m <= 1 || std::find(pieces.begin(), pieces.end(), nullptr) != pieces.end())
        return 0;
    int sum = 0;
    for (IMeshEdge* piece : pieces)
        sum += piece->queryIntervals();
    if (sum == total)
        return 0;

    std::vector<double> breakpoints(static_cast<size_t>(m) + 1, 0.0);
    for (int j = 0; j < m; ++j) {
        double range[2] = {0.0, 0.0};
        pieces[static_cast<size_t>(j)]->queryParameterRange(range);
        breakpoints[static_cast<size_t>(j) + 1] = range[1];
    }
    const int mode = meshingMode();
    if (edge->isOnFilletFace() && mode == 3 && qorRunState::isHostPatchMode())
        for (IMeshEdge* piece : pieces)
            piece->resetIntervals(false);
    std::vector<int> counts(static_cast<size_t>(m), -1);
    for (int j = 0; j < m; ++j) {
        const int count = pieces[static_cast<size_t>(j)]->queryIntervals();
        counts[static_cast<size_t>(j)] = count < 1 ? -1 : count;
    }
    const int failure = mutDistributeCounts(&total, &m, breakpoints.data(), counts.data());
    if (failure > 0)
        return failure;

    const double size = edge->queryElementSize();
    if (checkStretch && size > kSmallValue) {
        // Elements much longer than the edge's size: leave the count open.
        const double limit = elementLengthRatioLimit();
        for (int j = 0; j < m; ++j) {
            const int count = counts[static_cast<size_t>(j)];
            if (count > 0 && pieces[static_cast<size_t>(j)]->queryLength() / count / size > limit) {
                edge->resetIntervals(true);
                return 0;
            }
        }
    }
    return edge->setSubEdgeIntervals(m, counts.data());
}

// ---- a super edge over a loop stretch

ISuperMeshEdge* CUtilMeshEdge::createSuperEdgeBetweenVertices(IMeshFace* face, IMeshVertex* from, IMeshVertex* to,
                                                              int count, IMeshEdge* const* edges,
                                                              const int* senses)
{
    if (from == nullptr || to == nullptr || count < 1 || edges == nullptr || senses == nullptr)
        return nullptr;
    try {
        std::vector<IMeshEdge*> list;
        int start = -1, end = -1;
        bool collecting = false, reached = false;
        for (int j = 0; j < count; ++j) {
            IMeshEdge* edge = edges[j];
            if (edge == nullptr)
                return nullptr;
            if (!collecting && edge->queryFirstVertex(senses[j]) == from) {
                start = j;
                collecting = true;
            }
            if (collecting)
                list.push_back(edge);
            if (edge->queryLastVertex(senses[j]) == to) {
                reached = true;
                if (collecting)
                    break;
                end = j;
            }
        }
        // The stretch runs over the loop's end.
        if (start >= 0 && end >= 0) {
            list.assign(edges + start, edges + count);
            list.insert(list.end(), edges, edges + end + 1);
        }
        if (list.empty() || !reached)
            return nullptr;
        IMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
        if (factory == nullptr)
            return nullptr;
        ISuperMeshEdge* made = factory->createSuperMeshEdge(static_cast<int>(list.size()), list.data(), face);
        if (made == nullptr)
            return nullptr;
        IMeshVertex* pair[2] = {from, to};
        made->setEndVertices(pair);
        return made;
    } catch (...) {
        // A side without its end vertices is not handed out; the database
        // that filed it deletes it with the rest.
        return nullptr;
    }
}
