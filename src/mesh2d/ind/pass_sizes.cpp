#include "pass_sizes.h"

#include "qor_error.h"

int setLoopSizesFromEdges(int, const double*, const double*, double*) { QOR_NOT_YET_BUILT(); }
double blendNodeSize(SizeCallback, double, double, double, int*) { QOR_NOT_YET_BUILT(); }
void blendHoleRowLoopSizes(SizeCallback, int, const HoleRowRecord*, LoopRecord2D*) { QOR_NOT_YET_BUILT(); }
void blendBandLoopSizes(SizeCallback, int, const PaveRowBand*, int, const RowBandLoopLink*, LoopRecord2D*)
{
    QOR_NOT_YET_BUILT();
}
void blendPointLoopSizes(Mesh2DContext*, const int*, int, LoopRecord2D*) { QOR_NOT_YET_BUILT(); }
double bandRowHeight(const Node2DRecord&, const PaveRowBand*) { QOR_NOT_YET_BUILT(); }
double sizeOneStepAlong(SizeCallback, double, double, double, double, double, double[2], int*)
{
    QOR_NOT_YET_BUILT();
}
int frontCollidesWithLoops(int, int, int, const double*, const double*, int, const std::vector<CPassContourloop*>&,
                           double)
{
    QOR_NOT_YET_BUILT();
}
int readPointRowRecord(const PointRecordMap*, int, unsigned char*) { QOR_NOT_YET_BUILT(); }
