#include "CMeshVertexQueue.h"

#include <algorithm>
#include <cstddef>

#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "IMeshVertexTreeNode.h"
#include "qorMeshFaceAdjacency.h"
#include "qor_error.h"

CMeshVertexQueue::CMeshVertexQueue(int id, IMeshVertexTreeNode* head) : m_iId(id), m_pzHead(head), m_pzTail(head)
{
    m_zPreferredEdges.reserve(2);
}

CMeshVertexQueue::~CMeshVertexQueue()
{
    if (m_pzTail != m_pzHead)
        delete m_pzTail;
    delete m_pzHead;
}

void CMeshVertexQueue::appendNode(IMeshVertexTreeNode* node)
{
    m_pzTail->addChild(node);
    node->setParent(m_pzTail);
    m_pzTail = node;
}

namespace {

// The node's first non-null child, or null; scratch is reused along a walk.
IMeshVertexTreeNode* firstChild(const IMeshVertexTreeNode* node, std::vector<IMeshVertexTreeNode*>& scratch)
{
    const int n = node->queryNumChildren();
    if (n <= 0)
        return nullptr;
    scratch.resize(static_cast<size_t>(n));
    return node->getChildren(scratch.data()) > 0 ? scratch[0] : nullptr;
}

}  // namespace

int CMeshVertexQueue::queryNumNodes() const { return getNodes(nullptr); }

int CMeshVertexQueue::getNodes(IMeshVertexTreeNode** out) const
{
    // An empty queue writes nothing: a caller sizes out by queryNumNodes,
    // which is 0 then.
    if (!m_pzHead)
        return 0;
    int n = 0;
    std::vector<IMeshVertexTreeNode*> scratch;
    IMeshVertexTreeNode* node = m_pzHead;
    for (;;) {
        if (out)
            out[n] = node;
        ++n;
        if (node == m_pzTail)
            break;
        node = firstChild(node, scratch);
        if (!node)
            break;
    }
    return n;
}

void CMeshVertexQueue::addPreferredEdge(IMeshEdge* edge)
{
    if (edge && !hasPreferredEdge(edge))
        m_zPreferredEdges.push_back(edge);
}

int CMeshVertexQueue::getPreferredEdges(IMeshEdge** out) const
{
    std::copy(m_zPreferredEdges.begin(), m_zPreferredEdges.end(), out);
    return queryNumPreferredEdges();
}

bool CMeshVertexQueue::hasPreferredEdge(const IMeshEdge* edge) const
{
    return std::find(m_zPreferredEdges.begin(), m_zPreferredEdges.end(), edge) != m_zPreferredEdges.end();
}

namespace {

// The face's edges: the pieces of its edges (an unsplit edge is its own
// piece) and its virtual edges, sorted for lookup.  Membership is by the
// edge itself: a piece's id is its index on its parent and may equal the id
// of an unrelated edge.  Empty when a count disagrees with the copy.
std::vector<IMeshEdge*> collectFaceEdgeSet(IMeshFace* face)
{
    std::vector<IMeshEdge*> edges(static_cast<size_t>(face->queryNumEdges()));
    if (face->getEdges(edges.data()) != static_cast<int>(edges.size()))
        return {};
    std::vector<IMeshEdge*> set;
    set.reserve(edges.size());
    std::vector<IMeshEdge*> pieces;
    for (IMeshEdge* edge : edges) {
        if (!edge)
            continue;
        pieces.resize(static_cast<size_t>(edge->queryNumSubEdges()));
        if (edge->getSubEdges(pieces.data()) != static_cast<int>(pieces.size()))
            return {};
        set.insert(set.end(), pieces.begin(), pieces.end());
    }
    std::vector<IMeshEdge*> virtualEdges(static_cast<size_t>(face->queryNumVirtualEdges()));
    if (face->getVirtualEdges(virtualEdges.data()) != static_cast<int>(virtualEdges.size()))
        return {};
    set.insert(set.end(), virtualEdges.begin(), virtualEdges.end());
    std::erase(set, nullptr);
    std::sort(set.begin(), set.end());
    set.erase(std::unique(set.begin(), set.end()), set.end());
    return set;
}

}  // namespace

int CMeshVertexQueue::getEdgesAlongChain(IMeshFace* face, IMeshEdge** out)
{
    if (!face || !out)
        return 0;
    try {
        const int count = queryNumNodes();
        if (count < 2)
            return 0;
        std::vector<IMeshVertexTreeNode*> nodes(static_cast<size_t>(count));
        if (getNodes(nodes.data()) != count)
            return 0;

        const std::vector<IMeshEdge*> faceEdges = collectFaceEdgeSet(face);
        if (faceEdges.empty())
            return 0;
        // Position in faceEdges, or -1.
        auto indexOf = [&faceEdges](IMeshEdge* edge) -> long {
            auto it = std::lower_bound(faceEdges.begin(), faceEdges.end(), edge);
            return it != faceEdges.end() && *it == edge ? it - faceEdges.begin() : -1;
        };
        // Whether each face edge was chosen for an earlier position.
        std::vector<char> chosen(faceEdges.size(), 0);

        std::vector<IMeshEdge*> candidates;
        for (int i = 0; i < count; ++i) {
            IMeshVertex* a = nodes[static_cast<size_t>(i)]->queryVertex();
            IMeshVertex* b = nodes[static_cast<size_t>(i + 1 < count ? i + 1 : 0)]->queryVertex();
            if (!a || !b)
                return 0;

            int n = 0;
            if (!a->isVirtual() && !b->isVirtual()) {
                candidates.resize(static_cast<size_t>(countCommonEdgesOfVertices(a, b)));
                n = candidates.empty() ? 0 : queryCommonEdgesOfVertices(a, b, candidates.data());
            } else {
                // Between a virtual vertex and another the pieces that end at
                // both stand in when no common edge is left to use.
                candidates.resize(static_cast<size_t>(
                    std::max(countCommonEdgesOfVertices(a, b), countSubEdgesBetweenVertices(a, b))));
                if (!candidates.empty()) {
                    n = queryCommonEdgesOfVertices(a, b, candidates.data());
                    bool usedVirtual = false;
                    if (n == 1 && candidates[0]->isVirtual()) {
                        const long k = indexOf(candidates[0]);
                        usedVirtual = k >= 0 && chosen[static_cast<size_t>(k)];
                    }
                    if (n == 0 || usedVirtual)
                        n = querySubEdgesBetweenVertices(a, b, candidates.data());
                }
            }
            if (n <= 0)
                return 0;

            long choice = -1;
            for (int c = 0; c < n; ++c) {
                const long k = indexOf(candidates[static_cast<size_t>(c)]);
                if (k < 0)
                    continue;
                choice = k;
                if (!chosen[static_cast<size_t>(k)] && hasPreferredEdge(faceEdges[static_cast<size_t>(k)]))
                    break;
            }
            if (choice < 0)
                return 0;
            out[i] = faceEdges[static_cast<size_t>(choice)];
            chosen[static_cast<size_t>(choice)] = 1;
        }
        return count;
    } catch (...) {
        qorRethrowIfNotBuilt();
        return 0;
    }
}
