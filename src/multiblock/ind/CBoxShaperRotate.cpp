#include "CBoxShaper.h"

#include "qor_error.h"

int CBoxShaper::rotateBox(IMeshFace*, const double*, double*, bool*, bool) { QOR_NOT_YET_BUILT(); }

bool CBoxShaper::computeBoxAngleFromGroundTruth(IMeshFace*, GroundTruthVectors*, const double*, double*)
{
    QOR_NOT_YET_BUILT();
}

bool CBoxShaper::isRegularGroundTruthCell(GroundTruthVectors*, GroundTruthCell*) { QOR_NOT_YET_BUILT(); }

int CBoxShaper::filterCornerDirections(const double*, int, double*, const double*) { QOR_NOT_YET_BUILT(); }

int CBoxShaper::chooseRotationSign(double*, const double*, const double*) { QOR_NOT_YET_BUILT(); }

int CBoxShaper::computeBoxAngleToLoopCentre(IMeshFace*, const double*, double, double*) { QOR_NOT_YET_BUILT(); }
