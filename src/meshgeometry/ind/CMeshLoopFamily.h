// The loops of one mesh face: every loop is told its family at
// construction, and the family deletes its loops with itself.
#ifndef CMESHLOOPFAMILY_H
#define CMESHLOOPFAMILY_H

#include <vector>

#include "IMeshLoopFamily.h"

class CMeshLoopFamily : public IMeshLoopFamily {
public:
    CMeshLoopFamily(int count, IMeshLoop* const* loops);
    ~CMeshLoopFamily() override;
    CMeshLoopFamily(const CMeshLoopFamily&) = delete;
    CMeshLoopFamily& operator=(const CMeshLoopFamily&) = delete;

    int queryNumLoops() override { return static_cast<int>(m_zLoops.size()); }
    int getLoops(IMeshLoop** out) override;
    IMeshFace* queryFace() override { return m_pzFace; }
    void setFace(IMeshFace* face) override { m_pzFace = face; }
    IMeshLoop* queryOuterLoop() override;
    int ensureFaceOuterLoops(IMeshFace* face, int first, int second) override;
    int queryNumLoopNodes() override;
    int getLoopNodes(INode** out) override;

private:
    std::vector<IMeshLoop*> m_zLoops;
    IMeshFace* m_pzFace = nullptr;
};

#endif
