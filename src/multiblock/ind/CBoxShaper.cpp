#include "CBoxShaper.h"

#include "qor_error.h"

CBoxShaper::~CBoxShaper() = default;

int CBoxShaper::shapeFace(IMeshFace*) { QOR_NOT_YET_BUILT(); }

int CBoxShaper::shapeAndDecomposeFace(IMeshFace*) { QOR_NOT_YET_BUILT(); }

int CBoxShaper::decomposeFace(IMeshFace*) { QOR_NOT_YET_BUILT(); }

void CBoxShaper::reserved17() {}

int CBoxShaper::reserved18() { return 1; }

int CBoxShaper::nextDebugLabel()
{
    static int s_iLabel = 0;
    return ++s_iLabel;
}
