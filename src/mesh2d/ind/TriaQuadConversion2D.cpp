#include "TriaQuadConversion2D.h"

#include "qor_error.h"

int convertTrianglesToQuads2D(std::vector<MeshNode2D>& /*nodes*/, std::vector<MeshElement2D>& /*elements*/)
{
    QOR_NOT_YET_BUILT();
}
