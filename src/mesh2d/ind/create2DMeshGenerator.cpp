/*
 * Maps a kind number to a newly allocated mesh generator, with some kinds sharing a class; the
 * caller receives the only pointer to it.
 */
#include "I2DLinMeshGen.h"

#include <new>

#include "C2DCMUMeshGen.h"
#include "C2DCartesianMeshGen.h"
#include "C2DPASSMeshGen.h"
#include "C2DTQMMeshGen.h"
#include "C2DTriaQuadConverter.h"
#include "qor_error.h"

I2DLinMeshGen* create2DMeshGenerator(int kind)
{
    try {
        switch (kind) {
        case 0:
        case 3: return new C2DTQMMeshGen();
        case 1: return new C2DPASSMeshGen();
        case 2:
        case 5: return new C2DCMUMeshGen();
        case 4: return new C2DCartesianMeshGen();
        case 6: return new C2DTriaQuadConverter();
        default: return nullptr;
        }
    } catch (const std::bad_alloc&) {
        return nullptr;
    } catch (qor_TeGeneralErrorType code) {
        // Null thus stands for an unknown kind as well as for exhausted memory, while other error
        // codes reach the caller.
        if (code != QOR_GENERAL_NOT_ENOUGH_MEMORY)
            throw;
        return nullptr;
    }
}
