/*
 * Walks the face list once and turns the whole set down at the first face that is missing, frozen
 * or unmeshed.
 */
#include "qorSweepSmoothing.h"

#include "IMeshFace.h"

bool qualifiesForSweepSmoothing(int count, IMeshFace** faces)
{
    if (count < 1 || faces == nullptr)
        return false;
    for (int i = 0; i < count; ++i) {
        IMeshFace* face = faces[i];
        if (face == nullptr || face->isFrozen() || !face->isMeshed())
            return false;
    }
    return true;
}
