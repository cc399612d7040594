// Tris-to-quad combination and the skew and distortion smoothing pass.
#include "qor3dMeshPostProcessTriQuad.h"

#include "qor_error.h"

namespace qor3dMeshPostProcess {

int combineTrisToQuads(int, IMeshFace**, bool)
{
    QOR_NOT_YET_BUILT();
}

int skewDistortionSmoothFaces(int, IMeshFace**, double, bool)
{
    QOR_NOT_YET_BUILT();
}

}  // namespace qor3dMeshPostProcess
