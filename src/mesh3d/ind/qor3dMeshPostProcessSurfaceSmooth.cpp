// The global smoothing stage of the surface-mesh post-processing: one
// global smoother run over the faces with two per-face presets, an optional
// short-segment stage, and a write-back only after the final (u, v) check.
#include <memory>
#include <vector>

#include "IMeshFace.h"
#include "QuadPatch_VariationalSmooth.h"
#include "qor3dMeshPostProcess.h"
#include "qorGlobalSmoother.h"
#include "qorOptionCache.h"
#include "qor_error.h"

namespace qor3dMeshPostProcess {

namespace {

namespace QP = TYX::CaeQor::QuadPatch::Geom;

// Both stages share these settings, local mode with a single weighted principle, so a stage only
// has to state where it differs. The correction count is passed on unchanged as the ring count.
GlobalSmoothFaceOptions localPrinciplePreset(int qualityCorrectionCount)
{
    GlobalSmoothFaceOptions options;
    options.variationalCount = 1;
    options.weightScale = 100.0;
    // Clearing comes before the assignment, so Sides is the one principle left with a weight
    // whatever the defaults hold.
    options.weights.TurnOffAll();
    options.weights[QP::SmootherPrinciple::Sides] = 1.0;
    options.useLocal = 1;
    options.localWindowA = 1;
    options.localWindowB = 1;
    options.ringCount = qualityCorrectionCount;
    options.untangleFirst = false;
    return options;
}

}  // namespace

GlobalSmoothFaceOptions firstStageGlobalSmoothOptions(int qualityCorrectionCount)
{
    return localPrinciplePreset(qualityCorrectionCount);
}

GlobalSmoothFaceOptions secondStageGlobalSmoothOptions(int qualityCorrectionCount)
{
    GlobalSmoothFaceOptions options = localPrinciplePreset(qualityCorrectionCount);
    // Shape and RightAngle enter at a hundredth of the Sides weight (0.01 against 1.0), so Sides
    // still dominates the second stage.
    options.weights[QP::SmootherPrinciple::Shape] = 0.01;
    options.weights[QP::SmootherPrinciple::RightAngle] = 0.01;
    options.untangleFirst = true;
    return options;
}

// Answers 0 once the result is written back, 1 for bad input or a failed step, and 2 when the
// final face check rejects the result.
int globalSmoothFaces(int count, IMeshFace** faces, double tolerance, int firstPasses,
                      const std::vector<GlobalSmoothFaceOptions>& first, int secondPasses,
                      const std::vector<GlobalSmoothFaceOptions>& second, const double weightExponents[2],
                      bool lengthStage, double targetLength, bool edgeTargetLength)
{
    // Each face needs its own entry in both option lists. A count of 0 with two empty lists
    // passes.
    if (count < 0 || first.size() != static_cast<size_t>(count) || second.size() != static_cast<size_t>(count))
        return 1;
    if (count > 0 && faces == nullptr)
        return 1;
    for (int i = 0; i < count; ++i)
        if (faces[i] == nullptr)
            return 1;
    try {
        const auto smoother = std::make_unique<qorGlobalSmoother>();
        smoother->setTargetSize(targetLength);
        smoother->setLocalMode(edgeTargetLength);
        smoother->setElementOrder(qorOptionCache::getElementOrder());
        if (!smoother->build(count, faces))
            return 1;

        const double defaultExponents[2] = {0.0, 1.0};
        smoother->computeLaplacianWeights(weightExponents != nullptr ? weightExponents : defaultExponents);
        smoother->setConvergenceTolerance(tolerance);
        for (int i = 0; i < count; ++i)
            smoother->setFaceSettings(faces[i]->queryId(), first[static_cast<size_t>(i)]);

        bool ok = smoother->runSmoothingPasses(firstPasses);
        if (ok) {
            // Convergence is reset between the stages, so that the second run does not start from
            // the state the first one ended in.
            smoother->resetAllConvergence();
            for (int i = 0; i < count; ++i)
                smoother->setFaceSettings(faces[i]->queryId(), second[static_cast<size_t>(i)]);
            ok = smoother->runSmoothingPasses(secondPasses);
        }
        if (lengthStage && ok) {
            std::vector<int> edgeIds;
            std::vector<int> faceIds;
            // The adjacent faces are collected only after the edges were relaxed, and just those
            // faces are smoothed again, not the whole set.
            ok = smoother->relaxShortEdges(60, edgeIds) && smoother->collectAdjacentFaces(edgeIds, faceIds);
            if (ok) {
                smoother->resetConvergence(edgeIds, faceIds);
                ok = smoother->smoothFaces(faceIds);
            }
        }
        if (!ok)
            return 1;
        // This check has to stay ahead of writeBack, since a result of 2 must leave without the
        // write-back.
        if (!smoother->areFreeFacesValid())
            return 2;
        return smoother->writeBack() ? 0 : 1;
    } catch (...) {
        // Errors this call does not rethrow are turned into result 1.
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
}

}  // namespace qor3dMeshPostProcess
