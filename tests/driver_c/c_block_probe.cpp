// A look into the library from the C programs that check multiblock runs:
// whether the mesh face of a face id ended cut into blocks.  No host can
// ask this; the programs use it to tell a decomposed face from a whole one.
#include "CAppWorkSpace.h"
#include "IMeshFace.h"
#include "c_block_probe.h"

extern "C" int qorprobeIsFaceBlockDecomposed(int faceId)
{
    CAppWorkSpace* workspace = CAppWorkSpace::getInstance();
    IMeshFace* face = workspace != nullptr ? workspace->findMeshFace(faceId) : nullptr;
    if (face == nullptr)
        return -1;
    return face->isBlockDecomposed() ? 1 : 0;
}
