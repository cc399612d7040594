#include "qor3dMeshPostProcessQuality.h"

#include "qor_error.h"

namespace qor3dMeshPostProcess {

void recordInitialNodeStates(int, IMeshFace**)
{
    QOR_NOT_YET_BUILT();
}

int splitBadQuadsOfFaces(int, IMeshFace**)
{
    QOR_NOT_YET_BUILT();
}

int splitQuadsFailingAngleLimits(int, IMeshFace**, bool)
{
    QOR_NOT_YET_BUILT();
}

int optimiseAngles(int, IMeshFace**)
{
    QOR_NOT_YET_BUILT();
}

int optimiseAnglesTowardsTargets(int, const AngleTargetList&, IMeshFace**)
{
    QOR_NOT_YET_BUILT();
}

int fixMinElementLength(int, IMeshFace**)
{
    QOR_NOT_YET_BUILT();
}

int fixMaxElementLength(int, IMeshFace**)
{
    QOR_NOT_YET_BUILT();
}

int correctWarp(int, IMeshFace**)
{
    QOR_NOT_YET_BUILT();
}

}  // namespace qor3dMeshPostProcess
