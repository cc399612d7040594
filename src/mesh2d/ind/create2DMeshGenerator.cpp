#include "I2DLinMeshGen.h"

#include "qor_error.h"

I2DLinMeshGen* create2DMeshGenerator(int /*kind*/)
{
    QOR_NOT_YET_BUILT();
}
