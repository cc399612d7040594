#include "CMeshLoopFamily.h"

#include <cstddef>

#include "IMeshLoop.h"
#include "qor_error.h"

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

// These need the face's outer-loop choice and the loop node utilities,
// which are not in this build yet.
int CMeshLoopFamily::ensureFaceOuterLoops(IMeshFace*, int, int) { QOR_NOT_YET_BUILT(); }

int CMeshLoopFamily::queryNumLoopNodes()
{
    if (m_zLoops.empty())
        return 0;
    QOR_NOT_YET_BUILT();
}

int CMeshLoopFamily::getLoopNodes(INode**)
{
    if (m_zLoops.empty())
        return 0;
    QOR_NOT_YET_BUILT();
}
