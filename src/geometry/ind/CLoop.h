// A face boundary loop over geometry edges, and the family of loops of one
// face.  A loop checks on construction that its edges connect and close.
#ifndef CLOOP_H
#define CLOOP_H

#include <functional>
#include <map>
#include <vector>

#include "ILoop.h"
#include "ILoopFamily.h"
#include "SM_alloc.h"

class CLoop : public virtual ILoop {
public:
    // Takes the edges and senses in loop order, exactly as given (null
    // entries included); warns with code 22 when consecutive edges do not
    // meet and with code 35 when the loop does not close.
    CLoop(int count, IEdge* const* edges, const int* senses);
    ~CLoop() override = default;

    int queryNumEdges() override { return static_cast<int>(m_zEdges.size()); }
    int queryEdgesAndSenses(IEdge** edges, int* senses) override;
    int queryEdges(IEdge** edges) override;
    ILoopFamily* queryLoopFamily() override { return m_pzLoopFamily; }
    void setLoopFamily(ILoopFamily* family) override { m_pzLoopFamily = family; }
    bool isClosed() override { return m_bClosed; }
    bool isValid() override { return m_bValid; }
    IEdge* queryFirstEdge() override;
    IEdge* queryLastEdge() override;
    int querySense(IEdge* edge) override;
    bool isMarked() override { return m_bMarked; }
    void setMarked(bool marked) override { m_bMarked = marked; }
    void setOwner(void* owner) override { m_pOwner = owner; }
    void* queryOwner() override { return m_pOwner; }

private:
    std::map<IEdge*, int, std::less<IEdge*>, TYX::Memory::SMAlloc<std::pair<IEdge* const, int>>>
        m_zSenses;
    std::vector<IEdge*, TYX::Memory::SMAlloc<IEdge*>> m_zEdges;
    ILoopFamily* m_pzLoopFamily = nullptr;
    bool m_bValid = false;
    bool m_bClosed = false;
    bool m_bMarked = false;
    void* m_pOwner = nullptr;
};

class CLoopFamily : public virtual ILoopFamily {
public:
    // Takes ownership of the loops and makes each point to this family.
    CLoopFamily(int count, ILoop* const* loops);
    ~CLoopFamily() override;
    CLoopFamily(const CLoopFamily&) = delete;
    CLoopFamily& operator=(const CLoopFamily&) = delete;

    int queryNumLoops() override { return static_cast<int>(m_zLoops.size()); }
    int queryLoops(ILoop** loops) override;
    void setFace(IFace* face) override { m_pzFace = face; }
    IFace* queryFace() override { return m_pzFace; }
    ILoop* queryMarkedLoop() override;

private:
    std::vector<ILoop*, TYX::Memory::SMAlloc<ILoop*>> m_zLoops;
    IFace* m_pzFace = nullptr;
};

#endif
