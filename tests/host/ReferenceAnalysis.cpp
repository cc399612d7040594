/*
 * Answers the host's adaptive-remeshing queries from one record: install fills host.analysis with
 * lambdas that hold only the record's address. Fields changed after install therefore show up in
 * the next answer, and the record must not move while the host uses it. The list queries get no
 * buffer size, so the caller has to provide room for the count.
 */
#include "ReferenceAnalysis.h"

#include <algorithm>

#include "ReferenceHost.h"

namespace qorhost {

void ReferenceAnalysis::install(ReferenceHost& host) const
{
    HostAnalysisSupport& a = host.analysis;
    a.on_queryAdaptivityIteration = [this] { return iteration; };
    a.on_queryAnalysisResultCount = [this] { return static_cast<int>(nodeIds.size()); };
    a.on_queryAnalysisResults = [this](int* ids, double* out) {
        // Ids and values pair up by index, so the shorter list sets the length: 5 ids with 3
        // values give 3 pairs and a return of 3.
        const size_t n = std::min(nodeIds.size(), values.size());
        if (ids != nullptr)
            std::copy(nodeIds.begin(), nodeIds.begin() + static_cast<long>(n), ids);
        if (out != nullptr)
            std::copy(values.begin(), values.begin() + static_cast<long>(n), out);
        return static_cast<int>(n);
    };
    a.on_queryMinElementSize = [this] { return minElementSize; };
    a.on_queryAnalysisEntityCount = [this] { return maxNodes; };
    a.on_isGlobalRemeshSelected = [this] { return globalRemesh; };
    a.on_isAnalysisResultAvailable = [this] { return sizeField; };
    a.on_queryMaxRefinementRatio = [this] { return refinementRatio; };
    a.on_hasSurfaceDependencies = [this](int* count) {
        if (count != nullptr)
            *count = static_cast<int>(dependentFaces.size());
        return !dependentFaces.empty();
    };
    a.on_querySurfaceDependencies = [this](int* ids) {
        if (ids != nullptr)
            std::copy(dependentFaces.begin(), dependentFaces.end(), ids);
        return static_cast<int>(dependentFaces.size());
    };
    a.on_queryNumLockedFaces = [this] { return static_cast<int>(lockedFaces.size()); };
    a.on_queryLockedFaces = [this](int* ids) {
        if (ids != nullptr)
            std::copy(lockedFaces.begin(), lockedFaces.end(), ids);
        return static_cast<int>(lockedFaces.size());
    };
}

}  // namespace qorhost
