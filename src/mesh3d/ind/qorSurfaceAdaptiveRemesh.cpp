#include "qorSurfaceAdaptiveRemesh.h"

#include <new>

#include "qor/qor_supports.h"
#include "qorServices.h"
#include "qor_error.h"

namespace {

qorSurfaceAdaptiveRemesh* g_pzAdaptiveRemesh = nullptr;

}  // namespace

// The controller is made empty on first request; the adaptive remeshing
// requests fill it.
qorSurfaceAdaptiveRemesh* qorSurfaceAdaptiveRemesh::getInstance()
{
    if (g_pzAdaptiveRemesh == nullptr)
        g_pzAdaptiveRemesh = new (std::nothrow) qorSurfaceAdaptiveRemesh();
    return g_pzAdaptiveRemesh;
}

void qorSurfaceAdaptiveRemesh::releaseInstance()
{
    delete g_pzAdaptiveRemesh;
    g_pzAdaptiveRemesh = nullptr;
}

double qorSurfaceAdaptiveRemesh::queryEfficiencyIndex(qorSurfaceAdaptiveRemesh* /*controller*/,
                                                      IMeshFace* /*face*/)
{
    QOR_NOT_YET_BUILT();
}

double qorSurfaceAdaptiveRemesh::queryMinReductionFactor(qorSurfaceAdaptiveRemesh* /*controller*/,
                                                         IMeshFace* /*face*/)
{
    QOR_NOT_YET_BUILT();
}

int qorSurfaceAdaptiveRemesh::queryIteration(qorSurfaceAdaptiveRemesh* /*controller*/)
{
    QOR_NOT_YET_BUILT();
}

bool qorSurfaceAdaptiveRemesh::isGlobalRemeshOption(qorSurfaceAdaptiveRemesh* /*controller*/)
{
    QOR_NOT_YET_BUILT();
}

int qorSurfaceAdaptiveRemesh::run(int /*count*/, IMeshFace** /*faces*/, bool /*generateMidNodes*/)
{
    QOR_NOT_YET_BUILT();
}

int queryAnalysisResultCount(qorSurfaceAdaptiveRemesh* /*controller*/)
{
    TYX::CaeQor::IAnalysisSupport* support = qorServices::getAnalysisSupport();
    return support != nullptr ? support->queryAnalysisResultCount() : 0;
}

int queryAnalysisEntityCount(qorSurfaceAdaptiveRemesh* /*controller*/)
{
    TYX::CaeQor::IAnalysisSupport* support = qorServices::getAnalysisSupport();
    return support != nullptr ? support->queryAnalysisEntityCount() : 0;
}

bool isAnalysisResultAvailable(qorSurfaceAdaptiveRemesh* /*controller*/)
{
    TYX::CaeQor::IAnalysisSupport* support = qorServices::getAnalysisSupport();
    return support != nullptr && support->isAnalysisResultAvailable();
}
