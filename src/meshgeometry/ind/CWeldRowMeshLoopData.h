// The uses of one loop of a face while the face's weld rows are carried onto
// neighbouring edges.  The steps run in this order: resetMateOwnership,
// prepareUses, readWeldRowDefinitions, spreadWeldRows, placeSoftPoints; the
// soft points they create stay on the edges.
#ifndef CWELDROWMESHLOOPDATA_H
#define CWELDROWMESHLOOPDATA_H

#include <cstdint>

#include "CMeshEdgeUse.h"

class CWeldRowMeshEdgeUse;
class IMeshFace;
class IMeshLoop;

class CWeldRowMeshLoopData : public CMeshEdgeUseLoopData {
public:
    // One use per loop edge, in loop order, linked in a ring; uses of the
    // same edge become mates.
    CWeldRowMeshLoopData(IMeshFace* face, IMeshLoop* loop);
    virtual ~CWeldRowMeshLoopData();
    CWeldRowMeshLoopData(const CWeldRowMeshLoopData&) = delete;
    CWeldRowMeshLoopData& operator=(const CWeldRowMeshLoopData&) = delete;

    int resetMateOwnership();
    int prepareUses();
    int readWeldRowDefinitions();
    int spreadWeldRows();
    int placeSoftPoints();

    int queryNumUses() const { return m_iNumUses; }
    CWeldRowMeshEdgeUse* queryUse(int index) const;
    IMeshFace* queryFace() const { return m_pFace; }
    IMeshLoop* queryLoop() const { return m_pLoop; }

    double m_dFaceSize = 0.0;
    IMeshFace* m_pFace = nullptr;
    int32_t m_iNumUses = 0;
    IMeshLoop* m_pLoop = nullptr;
    CWeldRowMeshEdgeUse* m_pUses = nullptr;
};

#endif
