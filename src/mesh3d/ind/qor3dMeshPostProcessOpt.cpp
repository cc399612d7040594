#include "qor3dMeshPostProcessOpt.h"

#include "qor_error.h"

namespace qor3dMeshPostProcess {

void OptimisationInput::clear()
{
    indexById.clear();
    nodeIds.clear();
    positions.clear();
    fixedIndices.clear();
    fixedIds.clear();
    elements.clear();
    sliding.clear();
    medianFaceSize = 0.0;
}

int OptimisationSmootherWrapper(int, IMeshFace**, bool, bool, const OptSmooth::TargetMetrics&)
{
    QOR_NOT_YET_BUILT();
}

bool gatherOptimisationInput(int, IMeshFace**, bool, bool, OptimisationInput&)
{
    QOR_NOT_YET_BUILT();
}

int lengthMeasureEvaluator(const ElementLengthFunction&, int, const double*, double*, OptSmooth::EvalQuality_auxData*)
{
    QOR_NOT_YET_BUILT();
}

int maxEdgeLengthEvaluator(int, const double*, double*, OptSmooth::EvalQuality_auxData*)
{
    QOR_NOT_YET_BUILT();
}

int shapeQualityEvaluator(int, const double*, double*, OptSmooth::EvalQuality_auxData*)
{
    QOR_NOT_YET_BUILT();
}

int minLengthObjective(const ElementLengthFunction&, int, const double*, double*, OptSmooth::EvalQuality_auxData*)
{
    QOR_NOT_YET_BUILT();
}

int maxLengthObjective(int, const double*, double*, OptSmooth::EvalQuality_auxData*)
{
    QOR_NOT_YET_BUILT();
}

int angleRangeCheck(const CornerAngleRange&, const CornerAngleRange&, int, const double*, double*)
{
    QOR_NOT_YET_BUILT();
}

int shapeQualityCheck(int, const double*, double*, OptSmooth::EvalQuality_auxData*)
{
    QOR_NOT_YET_BUILT();
}

}  // namespace qor3dMeshPostProcess
