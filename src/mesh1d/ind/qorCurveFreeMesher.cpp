#include "qorCurveFreeMesher.h"

#include "qor_error.h"

qorCurveFreeMesher* qorCurveFreeMesher::getInstance()
{
    QOR_NOT_YET_BUILT();
}

// No instance can exist before getInstance makes one.
void qorCurveFreeMesher::releaseInstance() {}

int qorCurveFreeMesher::discretizeEdge(IMeshEdge* /*edge*/, int /*count*/, double /*size*/, int* /*numPoints*/,
                                       std::vector<double>& /*points*/)
{
    QOR_NOT_YET_BUILT();
}
