// Sub-edge: its stretch of the parent's node chain, the parent's host hard
// points and frozen key nodes inside its range, and its frozen test.
#include <algorithm>
#include <vector>

#include "CFeWorkSpace.h"
#include "CMeshEdge.h"
#include "CMeshSubEdge.h"
#include "IHardPoint.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "SM_alloc.h"

namespace {

// Dropped mid nodes count as mid nodes too, so the corner filters in getNodes and
// getFrozenKeyNodes skip both kinds.
bool isMidNode(const INode* node) { return node->isMidnode() || node->isDropMidNode(); }

// Null when no workspace instance exists; callers must test the result before looking anything up
// by id.
CFeWorkSpace* meshDatabase() { return CFeWorkSpace::hasInstance() ? CFeWorkSpace::getInstance() : nullptr; }

}  // namespace

// ---- node chain

void CMeshSubEdge::queryNodeChain(std::vector<INode*>& out)
{
    // The result follows the parent's chain order, starting at whichever of the piece's end nodes
    // is met first, so its front need not be the start vertex's node. It stays empty without a
    // parent, either end node or parent chain nodes.
    out.clear();
    INode* first = m_pStartVertex ? m_pStartVertex->queryNode() : nullptr;
    INode* last = m_pEndVertex ? m_pEndVertex->queryNode() : nullptr;
    if (first == nullptr || last == nullptr || m_pParent == nullptr)
        return;
    const bool copying = isNodeCopySlave();
    // Ends are matched by pointer below. A copy slave walks the parent's partner chain, so its
    // ends must first be swapped for their partners or they would not be found there; an end
    // without a partner is kept as it is.
    if (copying) {
        if (INode* partner = first->queryMasterScarNode())
            first = partner;
        if (INode* partner = last->queryMasterScarNode())
            last = partner;
    }
    const int n = m_pParent->queryNumChainNodes();
    if (n <= 0)
        return;
    std::vector<INode*> chain(static_cast<size_t>(n), nullptr);
    // The clamp turns a negative count into an empty chain and keeps a larger one from growing the
    // vector past the n slots provided.
    chain.resize(static_cast<size_t>(
        std::clamp(copying ? m_pParent->getNodeChainOfPartners(true, chain.data()) : m_pParent->getNodeChain(chain.data()),
                   0, n)));
    const bool closed = m_pParent->isClosed();
    double range[2] = {0.0, 1.0};
    if (closed)
        queryParameterRange(range);

    bool open = false;
    for (size_t i = 0; i < chain.size(); ++i) {
        INode* node = chain[i];
        if (node == nullptr)
            continue;
        const bool atEnd = node == first || node == last;
        if (!open) {
            // On a closed parent the seam node in front belongs to the
            // piece that starts at parameter 0; the others meet it last.
            if (atEnd && !(closed && i == 0 && range[0] > 0.0)) {
                open = true;
                out.push_back(node);
            }
            continue;
        }
        out.push_back(node);
        if (atEnd)
            return;
    }
}

int CMeshSubEdge::getNodeChain(INode** out)
{
    // The caller's array must have room for queryNumChainNodes() entries.
    std::vector<INode*> chain;
    queryNodeChain(chain);
    std::copy(chain.begin(), chain.end(), out);
    return static_cast<int>(chain.size());
}

// The flag can be ignored because queryNodeChain itself chooses the partner chain for a copy
// slave.
int CMeshSubEdge::getNodeChainOfPartners(bool /*partners*/, INode** out) { return getNodeChain(out); }

int CMeshSubEdge::queryNumChainNodes()
{
    std::vector<INode*> chain;
    queryNodeChain(chain);
    return static_cast<int>(chain.size());
}

// Counts mid nodes as well, so for element order 2 and up this is an upper bound on what getNodes
// returns.
int CMeshSubEdge::queryNumNodes() { return queryNumChainNodes(); }

int CMeshSubEdge::getNodes(INode** out)
{
    std::vector<INode*> chain;
    queryNodeChain(chain);
    // From order 2 on only corner nodes are kept: a chain of five with two mid nodes gives 3. A
    // null array just counts.
    const bool cornersOnly = queryElementOrder() >= 2;
    int kept = 0;
    for (INode* node : chain) {
        if (cornersOnly && node && isMidNode(node))
            continue;
        if (out)
            out[kept] = node;
        ++kept;
    }
    return kept;
}

// ---- own nodes: the chain without its two ends

void CMeshSubEdge::queryOwnNodes(std::vector<INode*>& out)
{
    queryNodeChain(out);
    // A chain of fewer than two nodes has no separate ends to strip; one of exactly two leaves
    // nothing.
    if (out.size() < 2) {
        out.clear();
        return;
    }
    out.pop_back();
    out.erase(out.begin());
}

int CMeshSubEdge::queryNumOwnNodes()
{
    std::vector<INode*> own;
    queryOwnNodes(own);
    return static_cast<int>(own.size());
}

int CMeshSubEdge::copyOwnNodes(INode** out)
{
    std::vector<INode*> own;
    queryOwnNodes(own);
    std::copy(own.begin(), own.end(), out);
    return static_cast<int>(own.size());
}

int CMeshSubEdge::getOwnNodes(INode** out) { return copyOwnNodes(out); }

// ---- frozen test

bool CMeshSubEdge::isFrozen()
{
    std::vector<INode*> chain;
    queryNodeChain(chain);
    // With an empty chain the answer is false and m_bFrozen keeps its previous value.
    if (chain.empty())
        return false;
    const bool locked = parent().hasLockedSegment(static_cast<int>(chain.size()), chain.data());
    m_bFrozen = locked ? 1 : 0;
    return locked;
}

// ---- host hard points inside the range

int CMeshSubEdge::hardPointsInRange(int* n, double** xyz, double** t, int** ids)
{
    *n = 0;
    double* px = nullptr;
    double* pt = nullptr;
    int* pi = nullptr;
    parent().getHardPointsOnEdge(n, &px, &pt, &pi);
    double range[2] = {0.0, 1.0};
    queryParameterRange(range);
    int kept = 0;
    for (int i = 0; i < *n; ++i) {
        // Both bounds are strict, so a hard point at an end of the piece is left out: with range
        // 0.3 to 0.8, parameters 0.2, 0.5 and 0.8 leave only 0.5.
        if (!(pt[i] > range[0] && pt[i] < range[1]))
            continue;
        // Survivors are packed to the front of the parent's arrays; kept never exceeds i, so no
        // unread entry is overwritten.
        std::copy_n(px + 3 * i, 3, px + 3 * kept);
        pt[kept] = pt[i];
        pi[kept] = pi[i];
        ++kept;
    }
    *n = kept;
    if (kept == 0) {
        SM_free(px);
        SM_free(pt);
        SM_free(pi);
        // Clearing the pointers gives the caller null arrays and keeps the branches below from
        // freeing the same memory twice.
        px = nullptr;
        pt = nullptr;
        pi = nullptr;
    }
    // Arrays the caller did not ask for are not handed out.
    if (xyz)
        *xyz = px;
    else
        SM_free(px);
    // An array handed out belongs to the caller, who releases it with SM_free as queryHardPoints
    // does with the ids.
    if (t)
        *t = pt;
    else
        SM_free(pt);
    if (ids)
        *ids = pi;
    else
        SM_free(pi);
    return kept;
}

int CMeshSubEdge::getHardPointsOnEdge(int* n, double** xyz, double** t, int** ids)
{
    return hardPointsInRange(n, xyz, t, ids);
}

int CMeshSubEdge::getEdgePoints(int* n, double** xyz, double** t, int** ids, int** kinds)
{
    const int count = hardPointsInRange(n, xyz, t, ids);
    if (kinds) {
        *kinds = nullptr;
        if (count > 0) {
            *kinds = static_cast<int*>(SM_alloc(sizeof(int) * static_cast<size_t>(count)));
            // Every point reported here gets kind 1; with no points the kinds array stays null.
            std::fill_n(*kinds, count, 1);
        }
    }
    return count;
}

int CMeshSubEdge::queryNumHostHardPoints()
{
    int n = 0;
    return hardPointsInRange(&n, nullptr, nullptr, nullptr);
}

void CMeshSubEdge::queryHardPoints(HardPointList& out)
{
    out.clear();
    int n = 0;
    int* ids = nullptr;
    hardPointsInRange(&n, nullptr, nullptr, &ids);
    CFeWorkSpace* database = meshDatabase();
    // An id is never skipped: without a workspace its entry is null, so the list length still
    // equals the number of points in range.
    for (int i = 0; i < n; ++i)
        out.push_back(database ? database->findHardPoint(1, ids[i]) : nullptr);
    SM_free(ids);
}

int CMeshSubEdge::getHardPointNodes(IHardPoint** out)
{
    HardPointList points;
    queryHardPoints(points);
    std::copy(points.begin(), points.end(), out);
    return static_cast<int>(points.size());
}

// ---- frozen key nodes inside the range

int CMeshSubEdge::getFrozenKeyNodes(INode** out)
{
    CMeshEdge* edge = dynamic_cast<CMeshEdge*>(m_pParent);
    if (edge == nullptr || m_pMasterEdge != nullptr)
        return 0;
    const int frozen = std::max(edge->queryNumFrozenNodes(), 0);
    const int order = edge->queryFrozenElementOrder();
    // Order 2 expects only the corners, so 5 frozen nodes give (5 + 1) / 2 = 3; orders other than
    // 1 and 2 expect none.
    const int expected = order == 1 ? frozen : (order == 2 ? (frozen + 1) / 2 : 0);
    // This count covers the whole parent, not the piece, so it serves as an upper bound for sizing
    // the array; the filling call may return fewer.
    if (out == nullptr)
        return expected;
    if (frozen == 0)
        return 0;
    std::vector<int> ids(static_cast<size_t>(frozen), 0);
    std::vector<double> xyz(3 * static_cast<size_t>(frozen), 0.0);
    std::vector<double> parameters(static_cast<size_t>(frozen), -1.0);
    int readOrder = 0;
    edge->getFrozenNodes(ids.data(), xyz.data(), parameters.data(), &readOrder);
    double range[2] = {0.0, 1.0};
    queryParameterRange(range);
    // The parent's end nodes are shared with its neighbours and carry no
    // parameter of the parent: they stand at 0 and 1 (a closed parent's
    // seam node at 0 first in the list, at 1 elsewhere).
    INode* parentStart = edge->queryStartVertex() ? edge->queryStartVertex()->queryNode() : nullptr;
    INode* parentEnd = edge->queryEndVertex() ? edge->queryEndVertex()->queryNode() : nullptr;
    CFeWorkSpace* database = meshDatabase();
    int kept = 0;
    for (size_t i = 0; i < ids.size(); ++i) {
        // The caller's array holds the expected count.
        if (kept >= expected)
            break;
        INode* node = database ? database->findNode(ids[i]) : nullptr;
        if (node == nullptr)
            continue;
        double t = node->queryThirdSize();
        if (node == parentStart && node == parentEnd)
            t = i == 0 ? 0.0 : 1.0;
        else if (node == parentStart)
            t = 0.0;
        else if (node == parentEnd)
            t = 1.0;
        // Unlike the hard points, the bounds are inclusive, so a node at a split counts for both
        // neighbouring pieces. On a closed parent, a piece from 0 to 0.5 keeps a seam node listed
        // first (t = 0) but drops it when listed later (t = 1).
        if (t < range[0] || t > range[1] || (order == 2 && isMidNode(node)))
            continue;
        out[kept++] = node;
    }
    return kept;
}
