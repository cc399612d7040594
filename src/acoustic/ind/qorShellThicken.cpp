// The shell-thickening job.
#include "qorShellThicken.h"

#include "KWZRuvVolAlgo.h"
#include "qor_error.h"

namespace {
qorShellThicken* g_pzShellThicken = nullptr;
}

qorShellThicken* qorShellThicken::getInstance()
{
    if (g_pzShellThicken == nullptr)
        g_pzShellThicken = new qorShellThicken();
    return g_pzShellThicken;
}

void qorShellThicken::releaseInstance()
{
    delete g_pzShellThicken;
    g_pzShellThicken = nullptr;
}

qorShellThicken::qorShellThicken() = default;
qorShellThicken::~qorShellThicken() = default;

int qorShellThicken::setNodes(int nodeCount, const int* nodeIds, const double* coordinates)
{
    m_iNodeCount = nodeCount;
    m_piNodeIds = nodeIds;
    m_pdCoordinates = coordinates;
    return 0;
}

int qorShellThicken::setElements(int triangleCount, const int* triangleNodes, int quadrilateralCount,
                                 const int* quadrilateralNodes)
{
    m_iTriangleCount = triangleCount;
    m_piTriangleNodes = triangleNodes;
    m_iQuadrilateralCount = quadrilateralCount;
    m_piQuadrilateralNodes = quadrilateralNodes;
    return 0;
}

int qorShellThicken::setThickness(double thickness)
{
    m_dThickness = thickness;
    return 0;
}

int qorShellThicken::run() { QOR_NOT_YET_BUILT(); }
int qorShellThicken::queryNumNodes() { QOR_NOT_YET_BUILT(); }
int qorShellThicken::queryNodes(int*, double*) { QOR_NOT_YET_BUILT(); }
int qorShellThicken::queryNumElements(int&, int&) { QOR_NOT_YET_BUILT(); }
int qorShellThicken::queryElements(int*, int*) { QOR_NOT_YET_BUILT(); }
int qorShellThicken::queryNumIntsNodes() { QOR_NOT_YET_BUILT(); }
int qorShellThicken::queryIntsNodes(int*) { QOR_NOT_YET_BUILT(); }
