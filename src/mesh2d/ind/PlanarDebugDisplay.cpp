#include "PlanarDebugDisplay.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "CQorUnvWrite.h"
#include "Mesh2DContext.h"
#include "qorDebugWrappers.h"
#include "qorPointSegmentSet.h"
#include "qorProgressMonitor.h"
#include "qor_error.h"

namespace {

// Contour prompt state, process-wide: 0 draw unasked (then 1), 2 draw
// unasked, -1 never draw, any other value ask first.
int g_iContourPromptState = 0;

// Element prompt state, process-wide: 0 or 2 ask first, 1 or above 2 draw
// unasked, negative never draw; each face starts again at the start value.
int g_iElementPromptStart = 0;
int g_iElementPromptState = 0;

constexpr int kAnswerYes = 6;
constexpr int kAnswerNo = 7;

// While the mesher runs as task 5, the planar displays stay quiet unless the
// module display switch is on.
bool quietForTask()
{
    qorProgressMonitor* monitor = qorProgressMonitor::getInstance();
    return monitor != nullptr && monitor->getCurrentTask() == 5 && !qorDisplaySwitchOn();
}

}  // namespace

void displayLoop2D(int n, const double* u, const double* v)
{
    if (!qorDebugDisplayFlag() || n <= 0 || u == nullptr || v == nullptr)
        return;
    try {
        // The first point again closes the polyline.
        std::vector<int> ids(static_cast<std::size_t>(n) + 1);
        std::vector<double> points(2 * (static_cast<std::size_t>(n) + 1));
        for (int i = 0; i <= n; ++i) {
            const int k = i % n;
            ids[static_cast<std::size_t>(i)] = k + 1;
            points[2 * static_cast<std::size_t>(i)] = u[k];
            points[2 * static_cast<std::size_t>(i) + 1] = v[k];
        }
        qorDebugDrawPolyline(-1, -1, n + 1, ids.data(), points.data(), 0);
        qorDebugAsk("Display Loop ?", 0);
    } catch (...) {
        // The display never affects the mesh.
    }
}

void writeLoopUnv(int n, const double* u, const double* v, const char* path)
{
    if (n <= 0 || u == nullptr || v == nullptr || path == nullptr)
        return;
    std::vector<int32_t> ids(static_cast<std::size_t>(n));
    std::vector<double> points(2 * static_cast<std::size_t>(n));
    std::vector<int32_t> segments(2 * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        ids[k] = i + 1;
        points[2 * k] = u[i];
        points[2 * k + 1] = v[i];
        segments[2 * k] = i + 1;
        segments[2 * k + 1] = (i + 1) % n + 1;
    }
    PointSegmentSet set;
    initPointSegmentSet(&set, 2, n, ids.data(), points.data(), n, segments.data());
    try {
        CQorUnvWrite writer(path, true);
        writer.writeBeamSet(&set, 1);
    } catch (...) {
        freePointSegmentSet(&set);
        throw;
    }
    freePointSegmentSet(&set);
}

void displayMeshContours2D(int n, const int* ids, const double* u, const double* v, const void* /*unused*/,
                           int* shown)
{
    if (!qorDebugDisplayFlag())
        return;
    if (quietForTask())
        return;
    if (g_iContourPromptState == -1)
        return;
    bool draw = true;
    if (g_iContourPromptState == 0) {
        g_iContourPromptState = 1;
    } else if (g_iContourPromptState != 2) {
        const int answer = qorDebugAsk("Display mesh countours ?", 0);
        if (answer == 7) {
            g_iContourPromptState = -1;
            if (shown)
                *shown = 0;
            return;
        }
        if (answer != 6) {
            g_iContourPromptState = 2;
            draw = false;
        }
    }
    if (shown)
        *shown = 1;
    if (!draw || n <= 0 || ids == nullptr || u == nullptr || v == nullptr)
        return;
    try {
        std::vector<double> points(2 * static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            points[2 * static_cast<std::size_t>(i)] = u[i];
            points[2 * static_cast<std::size_t>(i) + 1] = v[i];
        }
        qorDebugDrawPolyline(-1, -1, n, ids, points.data(), 0);
    } catch (...) {
        if (shown)
            *shown = 0;
    }
}

void displayPoints2D(int n, const int* ids, const double* u, const double* v, int colour, int /*forced*/)
{
    if (!qorDebugDisplayFlag() || n <= 0 || u == nullptr || v == nullptr)
        return;
    try {
        std::vector<int> labels(static_cast<std::size_t>(n));
        std::vector<double> points(2 * static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            labels[static_cast<std::size_t>(i)] = ids != nullptr ? ids[i] : i + 1;
            points[2 * static_cast<std::size_t>(i)] = u[i];
            points[2 * static_cast<std::size_t>(i) + 1] = v[i];
        }
        qorDebugDrawPolyline(-1, -1, n, labels.data(), points.data(), colour);
    } catch (int) {
        // The display never affects the caller.
    }
}

void displayElement2D(Mesh2DContext* context, int elementId, int nodeCount, const int* nodeIds)
{
    if (!qorDebugDisplayFlag() || quietForTask())
        return;
    if (g_iElementPromptState < 0)
        return;
    if (g_iElementPromptState == 0 || g_iElementPromptState == 2) {
        const int answer = qorDebugAsk("Display element generation?", 0);
        if (answer == kAnswerNo) {
            g_iElementPromptState = -1;
            return;
        }
        g_iElementPromptState = answer == kAnswerYes ? 2 : 1;
    }
    if (context == nullptr || nodeIds == nullptr || nodeCount <= 0 || nodeCount > 8)
        return;
    std::vector<double> points;
    try {
        points.resize(2 * static_cast<std::size_t>(nodeCount));
    } catch (const std::bad_alloc&) {
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    }
    try {
        int connectivity[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        for (int i = 0; i < nodeCount; ++i) {
            int id = nodeIds[i];
            double u = 0.0;
            double v = 0.0;
            if (context->nodeAccess(1, &id, nullptr, &u, &v, nullptr) != 0)
                return;
            points[2 * static_cast<std::size_t>(i)] = u;
            points[2 * static_cast<std::size_t>(i) + 1] = v;
            connectivity[i] = nodeIds[i];
        }
        int id = elementId;
        int count = nodeCount;
        qorDebugDrawElements(-1, -1, nodeCount, nodeIds, points.data(), 1, &id, &count, connectivity);
    } catch (...) {
        // The display never affects the mesh.
    }
}

void displayPointSet2D(int firstId, int secondId, int n, const int* ids, const double* points)
{
    if (!qorDebugDisplayFlag() || n <= 0 || ids == nullptr || points == nullptr)
        return;
    try {
        qorDebugDrawNodes2D(firstId, secondId, n, ids, points);
    } catch (...) {
        // The display never affects the caller.
    }
}

void resetDebugDisplayPrompts()
{
    g_iElementPromptState = g_iElementPromptStart;
    g_iContourPromptState = 0;
}

void setDebugDisplayState(int state) { g_iContourPromptState = state; }
