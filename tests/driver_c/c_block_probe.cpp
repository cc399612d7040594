// A look into the library from the C programs that check multiblock runs:
// whether the mesh face of a face id ended cut into blocks.  No host can
// ask this; the programs use it to tell a decomposed face from a whole one.
#include <vector>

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

extern "C" int qorprobeCountRingBlocks(int faceId)
{
    CAppWorkSpace* workspace = CAppWorkSpace::getInstance();
    IMeshFace* face = workspace != nullptr ? workspace->findMeshFace(faceId) : nullptr;
    if (face == nullptr)
        return -1;
    const int n = face->queryNumVirtualFaces();
    std::vector<IMeshFace*> blocks(static_cast<size_t>(n > 0 ? n : 0), nullptr);
    if (n > 0)
        face->getVirtualFaces(blocks.data());
    int rings = 0;
    for (IMeshFace* block : blocks)
        if (block != nullptr && block->isBoxWithHole() && !block->isBoxWithHoleBoolean() && block->queryNumLoops() == 2)
            ++rings;
    return rings;
}

extern "C" int qorprobeCountBlockElements(int faceId)
{
    CAppWorkSpace* workspace = CAppWorkSpace::getInstance();
    IMeshFace* face = workspace != nullptr ? workspace->findMeshFace(faceId) : nullptr;
    if (face == nullptr)
        return -1;
    const int n = face->queryNumVirtualFaces();
    if (n <= 0)
        return 0;
    std::vector<IMeshFace*> blocks(static_cast<size_t>(n), nullptr);
    face->getVirtualFaces(blocks.data());
    int sum = 0;
    for (IMeshFace* block : blocks) {
        const int count = block != nullptr ? block->queryNumElements() : 0;
        if (count <= 0)
            return 0;
        sum += count;
    }
    return sum;
}
