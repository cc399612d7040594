#include "qorQualityStatistics.h"

#include "qor_error.h"

void qorQualityStatsReset()
{
    QOR_NOT_YET_BUILT();
}

int qorCheckFaceQuality(IMeshFace* /*face*/)
{
    QOR_NOT_YET_BUILT();
}

double qorQualityStatsValue(int /*code*/)
{
    QOR_NOT_YET_BUILT();
}

double qorFaceMaxQuadDistortion(IMeshFace* /*face*/)
{
    QOR_NOT_YET_BUILT();
}

int qorQualityStatsTotals(double* /*value*/)
{
    QOR_NOT_YET_BUILT();
}

int qorCheckWorkspaceQuality(double /*scale*/)
{
    QOR_NOT_YET_BUILT();
}

void qorPrintFacesFailingQuality()
{
    QOR_NOT_YET_BUILT();
}

void qorPrintQualityStatistics(double /*scale*/)
{
    QOR_NOT_YET_BUILT();
}
