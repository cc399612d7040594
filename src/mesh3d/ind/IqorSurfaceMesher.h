// The interface every surface mesher implements.  The order of the virtual
// operations is fixed: meshers derived from the common base continue it.
#ifndef QOR_IQOR_SURFACE_MESHER_H
#define QOR_IQOR_SURFACE_MESHER_H

#include "qor_error.h"

class IMeshFace;

class IqorSurfaceMesher {
public:
    virtual ~IqorSurfaceMesher() = default;
    // Meshes the listed faces; 0 on success, else an error code.
    virtual int mesh(int /*count*/, IMeshFace** /*faces*/) = 0;
    // Boundary discretisation of one face; 0 when the mesher does none.
    virtual int discretizeBoundary(IMeshFace* /*face*/) = 0;
    // Boundary discretisation of a face list; 0 when the mesher does none.
    virtual int discretizeFaceBoundaries(int /*count*/, IMeshFace** /*faces*/) = 0;
    // Clears and meshes the faces again; 0 when the mesher does not remesh.
    virtual int remeshFaces(int /*count*/, IMeshFace** /*faces*/, int /*value*/) = 0;
    // Medial objects of the faces; 0 when the mesher builds none.
    virtual int generateMedialAxis(int /*count*/, IMeshFace** /*faces*/) = 0;
    // Even boundary segment counts for quad meshing; 0 when not done here.
    virtual int modifyBoundaryDiscretizationForParity(int /*count*/, IMeshFace** /*faces*/) = 0;
};

#endif
