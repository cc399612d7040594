#include "qorVorbRemesherDriver.h"

#include <algorithm>
#include <cstdio>

#include "qorDebugWrappers.h"
#include "qorReportChannels.h"
#include "qor_error.h"

namespace {

constexpr int kAbortCode = 27;

unsigned int countOf(size_t size)
{
    return static_cast<unsigned int>(size);
}

}  // namespace

int qorVorbRemesherDriver::loadToolkit()
{
    QOR_NOT_YET_BUILT();
}

int qorVorbRemesherDriver::sendSurfaceMeshToRemesher(unsigned int, unsigned int*, double*, unsigned int,
                                                     unsigned int*, unsigned int, unsigned int*, unsigned int,
                                                     unsigned int*, unsigned int*, unsigned int*, unsigned int,
                                                     unsigned int*, unsigned int, unsigned int*)
{
    QOR_NOT_YET_BUILT();
}

int qorVorbRemesherDriver::sendTessellationToRemesher(const std::vector<IMeshFace*>&)
{
    QOR_NOT_YET_BUILT();
}

int qorVorbRemesherDriver::runRemesher(bool)
{
    QOR_NOT_YET_BUILT();
}

int qorVorbRemesherDriver::collectOutputMesh(const std::vector<IMeshFace*>&)
{
    QOR_NOT_YET_BUILT();
}

int qorVorbRemesherDriver::setRemeshParameters(const qorRemeshParameters& parameters)
{
    if (qorDebugIsAbortRequested())
        return kAbortCode;
    m_zParameters = parameters;
    return 0;
}

void qorVorbRemesherDriver::reportTimes()
{
    qorLogPrintf("\n-------------- Reporting time per operation --------------\n");
    const struct {
        const char* label;
        double seconds;
    } rows[] = {{"###  Total time : Input mesh preparation", m_dInputSeconds},
                {"###  Total time : Remesher execution", m_dRunSeconds},
                {"###  Total time : Output mesh processing", m_dOutputSeconds}};
    for (const auto& row : rows) {
        char line[256];
        std::snprintf(line, sizeof line, "### %s = %g sec\n", row.label, row.seconds);
        qorLogWrite(1, line);
    }
    qorLogPrintf("\n----------------------------------------------------------\n\n");
}

unsigned int qorVorbRemesherDriver::queryNumOutputNodes() const
{
    return countOf(m_aiNodeIds.size());
}

unsigned int qorVorbRemesherDriver::queryOutputNodes(unsigned int* ids, double* coordinates) const
{
    const unsigned int n = queryNumOutputNodes();
    if (n == 0)
        return 0;
    if (ids != nullptr)
        std::copy(m_aiNodeIds.begin(), m_aiNodeIds.end(), ids);
    if (coordinates != nullptr)
        std::copy(m_adCoordinates.begin(), m_adCoordinates.end(), coordinates);
    return n;
}

unsigned int qorVorbRemesherDriver::queryNumOutputFrozenNodes() const
{
    return countOf(m_aiFrozenPairs.size() / 2);
}

unsigned int qorVorbRemesherDriver::queryOutputFrozenNodeIdMap(unsigned int* pairs) const
{
    const unsigned int n = queryNumOutputFrozenNodes();
    if (n > 0 && pairs != nullptr)
        std::copy(m_aiFrozenPairs.begin(), m_aiFrozenPairs.begin() + 2 * static_cast<size_t>(n), pairs);
    return n;
}

unsigned int qorVorbRemesherDriver::queryNumOutputMeshes() const
{
    return countOf(m_aiMeshIds.size());
}

unsigned int qorVorbRemesherDriver::queryOutputMeshes(unsigned int* ids) const
{
    if (m_aiMeshIds.empty())
        return 0;
    if (ids != nullptr)
        std::copy(m_aiMeshIds.begin(), m_aiMeshIds.end(), ids);
    return queryNumOutputMeshes();
}

unsigned int qorVorbRemesherDriver::queryNumOutputTrisPerMesh(unsigned int* counts) const
{
    if (m_aiTrianglesPerMesh.empty())
        return 0;
    if (counts != nullptr)
        std::copy(m_aiTrianglesPerMesh.begin(), m_aiTrianglesPerMesh.end(), counts);
    return countOf(m_aiTrianglesPerMesh.size());
}

unsigned int qorVorbRemesherDriver::queryNumOutputTrisInMesh(unsigned int meshId) const
{
    const size_t n = std::min(m_aiMeshIds.size(), m_aiTrianglesPerMesh.size());
    for (size_t i = 0; i < n; ++i)
        if (m_aiMeshIds[i] == meshId)
            return m_aiTrianglesPerMesh[i];
    return 0;
}

unsigned int qorVorbRemesherDriver::queryNumOutputTris() const
{
    return countOf(m_aiTriangles.size() / 3);
}

unsigned int qorVorbRemesherDriver::queryNumFailedElements() const
{
    return countOf(m_aiFailedElements.size());
}

unsigned int qorVorbRemesherDriver::queryFailedElements(unsigned int* indices) const
{
    if (!m_aiFailedElements.empty() && indices != nullptr)
        std::copy(m_aiFailedElements.begin(), m_aiFailedElements.end(), indices);
    return queryNumFailedElements();
}
