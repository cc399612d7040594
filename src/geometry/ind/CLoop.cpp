/*
 * Keeps the edges of a loop in order, with a map from edge to sense, and tests once, in the
 * constructor, whether they join head to tail. Loops refer to edges without owning them, while a
 * family owns its loops and deletes them with itself.
 */
#include "CLoop.h"

#include "IEdge.h"
#include "qorErrorReport.h"

namespace {
const char* const kSource = "geometry/CLoop";
constexpr int kLoopNotValid = 22;
constexpr int kLoopNotClosed = 35;
constexpr int kLoopEntityKind = 2;

// e, taken with sense se, ends where f, taken with sense sf, starts.  A
// missing edge meets nothing.
bool meets(IEdge* e, int se, IEdge* f, int sf)
{
    return e && f && e->queryEndVertexForSense(se) == f->queryStartVertexForSense(sf);
}
}  // namespace

CLoop::CLoop(int count, IEdge* const* edges, const int* senses)
{
    m_zEdges.reserve(count > 0 ? static_cast<size_t>(count) : 2);
    for (int i = 0; i < count; ++i) {
        m_zEdges.push_back(edges[i]);
        // emplace keeps the first sense stored for a pointer; a second use of the same object
        // would not change it.
        m_zSenses.emplace(edges[i], senses[i]);
    }

    m_bValid = count > 0;
    for (int i = 0; m_bValid && i + 1 < count; ++i)
        m_bValid = meets(edges[i], senses[i], edges[i + 1], senses[i + 1]);
    if (!m_bValid)
        REPORT_WARNING(kSource, kLoopNotValid, 0, kLoopEntityKind);

    // A single edge closes when its end vertex is also its start vertex. An invalid loop also
    // counts as not closed and gives both warnings, and the test of m_bValid keeps count 0 from
    // indexing edges[-1].
    m_bClosed = m_bValid && meets(edges[count - 1], senses[count - 1], edges[0], senses[0]);
    if (!m_bClosed)
        REPORT_WARNING(kSource, kLoopNotClosed, 0, kLoopEntityKind);
}

int CLoop::queryEdges(IEdge** edges)
{
    int n = 0;
    for (IEdge* e : m_zEdges)
        if (e)
            edges[n++] = e;
    return n;
}

int CLoop::queryEdgesAndSenses(IEdge** edges, int* senses)
{
    const int n = queryEdges(edges);
    for (int i = 0; i < n; ++i)
        senses[i] = querySense(edges[i]);
    return n;
}

IEdge* CLoop::queryFirstEdge() { return m_zEdges.empty() ? nullptr : m_zEdges.front(); }

IEdge* CLoop::queryLastEdge() { return m_zEdges.empty() ? nullptr : m_zEdges.back(); }

int CLoop::querySense(IEdge* edge)
{
    const auto it = m_zSenses.find(edge);
    // 0 means the edge is not in this loop, unless 0 was the sense given.
    return it == m_zSenses.end() ? 0 : it->second;
}

CLoopFamily::CLoopFamily(int count, ILoop* const* loops)
{
    m_zLoops.reserve(count > 0 ? static_cast<size_t>(count) : 2);
    for (int i = 0; i < count; ++i) {
        m_zLoops.push_back(loops[i]);
        if (loops[i])
            loops[i]->setLoopFamily(this);
    }
}

CLoopFamily::~CLoopFamily()
{
    for (ILoop* l : m_zLoops)
        delete l;
}

int CLoopFamily::queryLoops(ILoop** loops)
{
    for (size_t i = 0; i < m_zLoops.size(); ++i)
        loops[i] = m_zLoops[i];
    return static_cast<int>(m_zLoops.size());
}

ILoop* CLoopFamily::queryMarkedLoop()
{
    for (ILoop* l : m_zLoops)
        if (l && l->isMarked())
            return l;
    // With no loop marked, the last one stands in.
    return m_zLoops.empty() ? nullptr : m_zLoops.back();
}
