// The face meshing object of a repair volume's new faces: a face over a
// geometry repair face without host face data behind it.  Its element
// shape, order and size are fixed at construction from the run's repair-face
// defaults and can only be changed through the setters; every host query
// answers "nothing" and it has no frozen mesh.
#ifndef CMESHREPAIRFACE_H
#define CMESHREPAIRFACE_H

#include "AMeshSurface.h"

class CMeshRepairFace : public AMeshSurface {
public:
    CMeshRepairFace(int id, TYX::CaeQor::IMeshFaceSupport* faceSupport, TYX::CaeQor::IPatchSupport* patchSupport,
                    IFace* geomFace);
    ~CMeshRepairFace() override;

    // ---- host data: none
    int queryInteriorHardPoints(int* ids, double* xyz, double* sizes) override;
    int loadFrozenData(bool createElements, bool createNodes, bool unused) override;
    int queryNumFrozenNodes() override { return 0; }
    int getFrozenNodes(int*, double*) override { return 0; }
    int queryNumFrozenElements() override { return 0; }
    int getFrozenElements(int*, int*, int*, int*) override { return 0; }
    int queryNumInteriorHardPoints() override { return 0; }
    int queryNumInteriorSizePoints() override { return 0; }
    int getInteriorSizePoints(double*, double*) override { return 0; }
    int queryFrozenOrder() override { return 1; }
    int queryNumPatchElements() override { return 0; }
    int getPatchElements(int*) override { return 0; }

    // ---- the fixed element shape, order and size
    int queryElementSize(double* size) override;
    void setElementType(int type) override { m_iElementShape = type; }
    void setElementSize(double size) override { m_dElementSize = size; }
    void setElementOrder(int order) override { m_iElementOrder = order; }
    double querySizeScale() override { return 1.0; }
    int queryElementType() override { return m_iElementShape; }
    int queryElementOrder() override { return m_iElementOrder; }

    bool isRepairFace() override { return true; }

    // Detaches the face from its bounds; answers 0.
    int detachFromBounds() override;

private:
    int m_iElementShape = 0;
    int m_iElementOrder = 0;
    double m_dElementSize = 0.0;
};

#endif
