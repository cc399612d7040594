#include "CBoxShaper.h"

#include "qor_error.h"

int CBoxShaper::fitHoleBoxes(IMeshFace*) { QOR_NOT_YET_BUILT(); }

int CBoxShaper::chooseHoleTemplate(IMeshFace*, IMeshLoop*, int*, int*, int*, const MappedHoleControl*)
{
    QOR_NOT_YET_BUILT();
}

int CBoxShaper::computeHoleBox(IMeshFace*, IMeshLoop*, const int*, const int*, const int*, double*,
                               const MappedHoleControl*)
{
    QOR_NOT_YET_BUILT();
}

bool CBoxShaper::isBoxNearlySquare(const double*, double) { QOR_NOT_YET_BUILT(); }

int CBoxShaper::evenElementCount(double) { QOR_NOT_YET_BUILT(); }

int CBoxShaper::computeBoxSideCounts(IMeshFace*, IMeshLoop*, const double*, int*, int, int) { QOR_NOT_YET_BUILT(); }

int CBoxShaper::computeOddBoxSideCounts(IMeshFace*, IMeshLoop*, const double*, int*) { QOR_NOT_YET_BUILT(); }

int CBoxShaper::assignBoxSideCounts(IMeshFace*, IMeshLoop*, IMeshEdge* const*) { QOR_NOT_YET_BUILT(); }

int CBoxShaper::setBoxTemplateParameters(IMeshFace*, IMeshLoop*, IMeshFace*) { QOR_NOT_YET_BUILT(); }
