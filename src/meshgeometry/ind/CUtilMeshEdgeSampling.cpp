// Size sampling of straight edges.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "CUtilMeshEdge.h"
#include "CurveSizeControl.h"
#include "IMeshEdge.h"
#include "PointDistribution.h"
#include "SM_alloc.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorReportChannels.h"
#include "qor_error.h"

namespace {

// Thirteen samples make twelve equal steps. The literal 12.0 in the parameter and position
// formulas below is this count minus one, so the two must change together.
constexpr int kRefinedCount = 13;
// Serves as both the prefill and the marker for no curvature. It is compared exactly, so a single
// entry with another value makes the edge count as curved.
constexpr double kStraight = 1e30;

using WorkArray = std::vector<double, TYX::Memory::SMAlloc<double>>;

void logLine(const char* text)
{
    qorLogOpen(1);
    qorLogWrite(1, text);
    qorLogClose(1);
}

}  // namespace

// Plain average over the control's points, not weighted by their spacing: sizes 1, 2 and 6 give 3.
// A result of 0.0 means there was no edge, control or point to average.
double CUtilMeshEdge::getMeanSizeControlValue(IMeshEdge* edge)
{
    CurveSizeControl* control = edge ? edge->querySizeControl() : nullptr;
    if (!control)
        return 0.0;
    const int n = control->queryNumPoints();
    if (n <= 0)
        return 0.0;
    WorkArray sizes(static_cast<size_t>(n), 0.0);
    control->getSizes(n, sizes.data());
    double sum = 0.0;
    for (double s : sizes)
        sum += s;
    return sum / n;
}

// Replaces the caller's samples with thirteen evenly spaced ones, then smooths size jumps. Both
// arrays must come from SM_alloc, since they are freed here. A return of 0 covers both a refined
// edge and one left alone; 1 reports a failure. Count and arrays are swapped together, so they
// still match each other if a later step fails.
int CUtilMeshEdge::refineSamplingOfStraightEdge(IMeshEdge* edge, int* count, double** parameters, double** sizes)
{
    if (!edge || !count || !parameters || !sizes || !*parameters || !*sizes || *count < 1)
        return 0;
    try {
        const int n = *count;
        double s = edge->queryElementSize();

        IMeshEdge* slave = edge->querySlaveEdge();
        // A node-copy slave skips the straightness tests. Its interior size is capped by the mean
        // of its own size control, and it is left alone when it has more than three tessellation
        // points.
        if (slave && slave->isNodeCopySlave()) {
            s = std::min(s, getMeanSizeControlValue(edge));
            if (edge->queryNumTessPoints() > 3)
                return 0;
        } else {
            if (!isMarkedStraight(edge))
                return 0;
            const int tess = edge->queryNumTessPoints();
            // Without tessellation points there is no curvature to examine, and the straight mark
            // alone decides.
            if (tess > 0) {
                WorkArray radii(static_cast<size_t>(tess), kStraight);
                edge->getSurfCurvatureAtTessPoints(radii.data());
                for (double r : radii)
                    if (r != kStraight)
                        return 0;
            }
        }

        const int option = qorOptionCache::getSizeControlOption();
        if (option < 2 || option == 4)
            return 0;
        qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
        const int mode = tools ? tools->getMeshingMode() : 0;
        if (isFreeMatchedEdge(edge) || isOnMappedMeshFace(edge) || edge->queryUniformSpacing() == 1 ||
            edge->isClosed() || mode == 9 || mode == 10)
            return 0;

        CurveSizeControl* control = edge->querySizeControl();
        if (!control)
            return 1;
        WorkArray old(static_cast<size_t>(3 * n), 0.0);
        control->getPoints(n, old.data());

        // Both new blocks are obtained before the old ones are freed, so a failed allocation
        // leaves the caller's arrays untouched.
        double* newParameters = static_cast<double*>(SM_alloc(kRefinedCount * sizeof(double)));
        double* newSizes = nullptr;
        try {
            newSizes = static_cast<double*>(SM_alloc(kRefinedCount * sizeof(double)));
        } catch (...) {
            SM_free(newParameters);
            throw;
        }
        const double* p = *parameters;
        const double* h = *sizes;
        newParameters[0] = p[0];
        newSizes[0] = h[0];
        // Interior samples divide the range 0 to 1 evenly, so i = 3 gives 0.25, and all take the
        // size s. The end samples keep the caller's values.
        for (int i = 1; i < kRefinedCount - 1; ++i) {
            newParameters[i] = i / 12.0;
            newSizes[i] = s;
        }
        newParameters[kRefinedCount - 1] = p[n - 1];
        newSizes[kRefinedCount - 1] = h[n - 1];
        // p and h point into these blocks, so the end values have to be copied before this point.
        SM_free(*parameters);
        SM_free(*sizes);
        *parameters = newParameters;
        *sizes = newSizes;
        *count = kRefinedCount;

        // Positions on the straight line between the old end samples; the
        // ends are fixed.
        double points[3 * kRefinedCount];
        int fixed[kRefinedCount] = {};
        fixed[0] = 1;
        fixed[kRefinedCount - 1] = 1;
        const double* first = old.data();
        const double* last = old.data() + 3 * (n - 1);
        for (int i = 0; i < kRefinedCount; ++i)
            for (int c = 0; c < 3; ++c)
                points[3 * i + c] = first[c] + (last[c] - first[c]) * i / 12.0;

        char line[160];
        std::snprintf(line, sizeof line, "Refine Sampling added  %i for app. edge ID %i # sample points = %i\n",
                      kRefinedCount - 2, edge->queryAppId(), kRefinedCount);
        logLine(line);

        const double beta = qorOptionCache::getBetaShockCorrectionThreshold();
        // Stops at the first pass without corrections, or after thirteen passes. Reaching that
        // limit is not an error.
        for (int pass = 0; pass < kRefinedCount; ++pass) {
            const int corrected = CurveSizeControl::correctSizeShocks(&beta, kRefinedCount, points, *sizes, fixed, edge);
            if (corrected == 0)
                break;
            std::snprintf(line, sizeof line, "iter %i nEdgesHShockCorrections =  %i\n", pass, corrected);
            logLine(line);
        }
        return 0;
    } catch (int) {
        return 1;
    } catch (qor_TeGeneralErrorType) {
        return 1;
    } catch (const TYX::CaeQor::Error& error) {
        // The library's coded errors are integer errors too; a host's abort
        // request and a part not built yet go on.
        if (error.queryCode() == QOR_GENERAL_PROCESS_ABORTED || error.queryCode() == QOR_GENERAL_NOT_IMPLEMENTED)
            throw;
        return 1;
    }
}

int CUtilMeshEdge::countGradedIntervalsOfControl(CurveSizeControl* control, double length)
{
    // Frees whatever blocks the pointers hold on every way out, including an exception.
    struct Samples {
        double* parameters = nullptr;
        double* sizes = nullptr;
        ~Samples()
        {
            SM_free(parameters);
            SM_free(sizes);
        }
    };
    int n = control ? control->queryNumPoints() : 0;
    if (n < 1)
        return 0;
    Samples samples;
    samples.parameters = static_cast<double*>(SM_alloc(static_cast<size_t>(n) * sizeof(double)));
    samples.sizes = static_cast<double*>(SM_alloc(static_cast<size_t>(n) * sizeof(double)));
    const double range[2] = {0.0, 1.0};
    // Count and arrays are passed by address and may come back changed, hence the second check
    // below.
    control->getDistributionInRange(&n, &samples.parameters, &samples.sizes, range);
    if (n < 1 || !samples.parameters || !samples.sizes)
        return 0;
    // The ends are set to exactly 0 and 1. With one sample the second write wins, leaving 1.
    samples.parameters[0] = 0.0;
    samples.parameters[n - 1] = 1.0;
    double realCount = 0.0;
    return countGradedIntervals(n, samples.parameters, samples.sizes, length * (range[1] - range[0]), &realCount) + 1;
}
