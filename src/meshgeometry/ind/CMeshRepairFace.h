// The mesh face of a geometry repair face, made by the mesh-geometry factory
// without supports and not filed.  Until its part of the build exists,
// making one fails with code 3.
#ifndef CMESHREPAIRFACE_H
#define CMESHREPAIRFACE_H

#include "AMeshSurface.h"

class CMeshRepairFace : public AMeshSurface {
public:
    CMeshRepairFace(int id, TYX::CaeQor::IMeshFaceSupport* faceSupport, TYX::CaeQor::IPatchSupport* patchSupport,
                    IFace* repairFace);
};

#endif
