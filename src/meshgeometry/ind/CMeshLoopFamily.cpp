#include "CMeshLoopFamily.h"

#include <cstddef>

#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "qorLoopTraversal.h"

CMeshLoopFamily::CMeshLoopFamily(int count, IMeshLoop* const* loops)
{
    m_zLoops.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i) {
        m_zLoops.push_back(loops[i]);
        if (loops[i])
            loops[i]->setLoopFamily(this);
    }
}

CMeshLoopFamily::~CMeshLoopFamily()
{
    for (IMeshLoop* loop : m_zLoops)
        delete loop;
}

int CMeshLoopFamily::getLoops(IMeshLoop** out)
{
    int n = 0;
    IMeshLoop* outer = nullptr;
    for (IMeshLoop* loop : m_zLoops) {
        if (!loop)
            continue;
        if (loop->isOuterLoop())
            outer = loop;
        else
            out[n++] = loop;
    }
    if (!outer)
        return n;
    // The outer loop goes first; the loop that was first moves to the end.
    if (n > 0)
        out[n] = out[0];
    out[0] = outer;
    return n + 1;
}

IMeshLoop* CMeshLoopFamily::queryOuterLoop()
{
    for (IMeshLoop* loop : m_zLoops)
        if (loop && loop->isOuterLoop())
            return loop;
    if (m_zLoops.size() == 1 && m_zLoops[0]) {
        m_zLoops[0]->setOuterLoop(1);
        return m_zLoops[0];
    }
    return nullptr;
}

// The face's own choice; the two further arguments are not the face's.
int CMeshLoopFamily::ensureFaceOuterLoops(IMeshFace* face, int, int) { return face ? face->ensureOuterLoops() : 0; }

int CMeshLoopFamily::queryNumLoopNodes()
{
    int total = 0;
    for (IMeshLoop* loop : m_zLoops)
        if (loop)
            total += countLoopNodes(loop, false);
    return total;
}

// Loop after loop in the order of getLoops (the outer loop first); the
// caller's array holds queryNumLoopNodes entries.
int CMeshLoopFamily::getLoopNodes(INode** out)
{
    if (m_zLoops.empty())
        return 0;
    std::vector<IMeshLoop*> loops(m_zLoops.size(), nullptr);
    const int n = getLoops(loops.data());
    int total = 0;
    for (int i = 0; i < n; ++i) {
        const int written = getLoopNodesFiltered(loops[static_cast<std::size_t>(i)], out + total);
        total += written > 0 ? written : 0;
    }
    return total;
}
