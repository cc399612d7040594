/*
 * Shows loops, contours, elements and whole meshes of the planar mesher on a debug display, and
 * writes loops and point lists to files. The drawing functions draw nothing while the display flag
 * is off. Several ask the user first and keep the answer in process-wide variables, so one answer
 * affects later calls until it is reset. Whole meshes go through drawMesh2D, single quadrilaterals
 * and triangles through displayElementOf, whose outlines end in displayPoints2D. Many drawing
 * errors are swallowed so that meshing goes on, but running out of memory in drawMesh2D or
 * displayElement2D is passed on.
 */
#include "PlanarDebugDisplay.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "CQorUnvWrite.h"
#include "Mesh2DContext.h"
#include "qorDebugWrappers.h"
#include "qorPointSegmentSet.h"
#include "qorProgressMonitor.h"
#include "qorReportChannels.h"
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

// Remembered answers of the mesh prompts and of the loop prompt: 0 not
// asked, 2 yes, 1 another answer (show unasked), -1 no.
int qorMeshDisplayAnswer = 0;
int qorPointDisplayAnswer = 0;

// Added to the node and element ids that displayMesh2D shows.
int s_iNodeLabelOffset = 50000;
int s_iElementLabelOffset = 10000;

int qorElementDisplaySwitch = 0;
std::FILE* qorPavingLogFile = nullptr;

// Asks a mesh prompt as the remembered answer requires; true to draw.
bool askMeshDisplay(const char* question)
{
    // No is final until the next reset; yes is not, since 2 leads to the question again. Only an
    // answer that is neither yes nor no draws from then on without asking.
    if (qorMeshDisplayAnswer < 0)
        return false;
    if (qorMeshDisplayAnswer != 0 && qorMeshDisplayAnswer != 2)
        return true;
    const int answer = qorDebugAsk(question, 1);
    if (answer == kAnswerNo) {
        qorMeshDisplayAnswer = -1;
        return false;
    }
    qorMeshDisplayAnswer = answer == kAnswerYes ? 2 : 1;
    return true;
}

// Hands a mesh to the host's display with its ids shifted by the offsets;
// a triangle's fourth node entry stays 0.
void drawMesh2D(const std::vector<Mesh2DElement>& elements, const std::vector<Mesh2DNode>& nodes, int nodeOffset,
                int elementOffset, const char* question, bool update)
{
    if (nodes.empty() || elements.empty() || !qorDebugDisplayFlag())
        return;
    std::vector<int> nodeLabels;
    std::vector<double> points;
    std::vector<int> elementLabels;
    std::vector<int> nodeCounts;
    std::vector<int> rows;
    try {
        nodeLabels.resize(nodes.size());
        points.resize(2 * nodes.size());
        elementLabels.resize(elements.size());
        nodeCounts.resize(elements.size());
        // Each element owns eight connectivity entries, of which at most four are filled: the
        // nodes of element 1 start at index 8.
        rows.assign(8 * elements.size(), 0);
    } catch (const std::bad_alloc&) {
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    }
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        // The same offset goes onto the connectivity below, so labels and references stay in step:
        // with the offset at 50000, node 12 becomes 50012 in both.
        nodeLabels[i] = nodes[i].id + nodeOffset;
        points[2 * i] = nodes[i].u;
        points[2 * i + 1] = nodes[i].v;
    }
    for (std::size_t e = 0; e < elements.size(); ++e) {
        const Mesh2DElement& element = elements[e];
        elementLabels[e] = element.id + elementOffset;
        nodeCounts[e] = element.nodeCount;
        const int used = element.nodeCount == 3 ? 3 : 4;
        for (int k = 0; k < used; ++k)
            rows[8 * e + static_cast<std::size_t>(k)] = element.nodes[k] + nodeOffset;
    }
    // The question comes once the arrays are complete, so the user is not asked about a mesh that
    // could not be prepared.
    if (!askMeshDisplay(question))
        return;
    if (update)
        qorDebugUpdateDisplay();
    qorDebugDrawElements(-1, -1, static_cast<int>(nodes.size()), nodeLabels.data(), points.data(),
                         static_cast<int>(elements.size()), elementLabels.data(), nodeCounts.data(), rows.data());
}

// One element of nodeCount (3 or 4) nodes: after its prompt, drawn as an
// element (colour 0 or less) or as an outline in the colour.
// A quadrilateral's outline is drawn unasked in prompt mode 1 or after an
// answer other than yes or no; a triangle's outline never.
void displayElementOf(int nodeCount, const char* question, int elementId, const int* nodeIds,
                      const double* points, int colour, int promptMode)
{
    if (!qorDebugDisplayFlag() || nodeIds == nullptr || points == nullptr)
        return;
    const bool quad = nodeCount == 4;
    bool forced = quad && promptMode == 1;
    if (promptMode <= 0 || promptMode == 2) {
        const int answer = qorDebugAsk(question, 1);
        if (answer == kAnswerNo)
            return;
        if (quad && answer != kAnswerYes)
            forced = true;
    }
    try {
        if (colour <= 0) {
            int ids[4] = {0, 0, 0, 0};
            int row[8] = {0, 0, 0, 0, 0, 0, 0, 0};
            // A triangle leaves the fourth id and the rest of the row at 0.
            for (int k = 0; k < nodeCount; ++k)
                ids[k] = row[k] = nodeIds[k];
            int id = elementId;
            int count = nodeCount;
            qorDebugDrawElements(-1, -1, nodeCount, ids, points, 1, &id, &count, row);
            return;
        }
        double u[4];
        double v[4];
        for (int k = 0; k < nodeCount; ++k) {
            u[k] = points[2 * k];
            v[k] = points[2 * k + 1];
        }
        // displayPoints2D has a prompt of its own, which forced = 1 passes over. A triangle's
        // outline, or a quadrilateral's after yes, can therefore bring a second question.
        displayPoints2D(nodeCount, nodeIds, u, v, colour, forced ? 1 : 0);
    } catch (...) {
        // The display never affects the caller.
    }
}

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
            // Taking i modulo n brings back point 0 at the end: for n = 4 the ids run 1, 2, 3, 4,
            // 1.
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

void displayLoops2D(const std::vector<std::vector<int>>& loopIds, const std::vector<std::vector<double>>& loopPoints)
{
    if (!qorDebugDisplayFlag())
        return;
    try {
        // The shorter of the two lists sets the number of loops, and below, the shorter of ids and
        // point pairs sets a loop's length: 5 ids with 8 coordinates show 4 points.
        const std::size_t count = std::min(loopIds.size(), loopPoints.size());
        for (std::size_t l = 0; l < count; ++l) {
            const std::size_t n = std::min(loopIds[l].size(), loopPoints[l].size() / 2);
            // displayPoints2D takes an int count, so a longer loop is skipped instead of being cut
            // by the conversion.
            if (n == 0 || n > static_cast<std::size_t>(INT_MAX))
                continue;
            std::vector<double> u(n);
            std::vector<double> v(n);
            for (std::size_t i = 0; i < n; ++i) {
                u[i] = loopPoints[l][2 * i];
                v[i] = loopPoints[l][2 * i + 1];
            }
            displayPoints2D(static_cast<int>(n), loopIds[l].data(), u.data(), v.data(), 10, 0);
        }
    } catch (...) {
        // The display never affects the caller.
    }
}

// Does not look at the display flag and lets errors out, unlike the loop drawing functions: a
// caller must be ready for an exception from the writer.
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
        // The last segment leads back to the first point: n = 3 gives 1-2, 2-3 and 3-1.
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
        // The first contour after a reset is drawn without a question; the state 1 left behind
        // makes the next call ask.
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
            // Any other answer skips this contour, and state 2 lets the following ones through
            // without asking.
            g_iContourPromptState = 2;
            draw = false;
        }
    }
    if (shown)
        *shown = 1;
    // The arrays are checked only now, so an empty contour also moves the prompt state on.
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

void displayPoints2D(int n, const int* ids, const double* u, const double* v, int colour, int forced)
{
    if (!qorDebugDisplayFlag() || n <= 0 || u == nullptr || v == nullptr)
        return;
    // Only a remembered 1 spares an unforced call the question. After yes (2) or no (-1) the next
    // call asks again, so a no refuses just this one drawing.
    if (forced != 1 && qorPointDisplayAnswer != 1) {
        const int answer = qorDebugAsk("Click any key to exit display", 1);
        if (answer == kAnswerNo) {
            qorPointDisplayAnswer = -1;
            return;
        }
        qorPointDisplayAnswer = answer == kAnswerYes ? 2 : 1;
    }
    try {
        std::vector<int> labels(static_cast<std::size_t>(n));
        std::vector<double> points(2 * static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            labels[static_cast<std::size_t>(i)] = ids != nullptr ? ids[i] : i + 1;
            points[2 * static_cast<std::size_t>(i)] = u[i];
            points[2 * static_cast<std::size_t>(i) + 1] = v[i];
        }
        qorDebugDrawPolyline(-1, -1, n, labels.data(), points.data(), colour);
    } catch (...) {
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
        // Yes leads to 2, which asks again for the next element; an answer that is neither yes nor
        // no leads to 1, which draws unasked.
        g_iElementPromptState = answer == kAnswerYes ? 2 : 1;
    }
    if (context == nullptr || nodeIds == nullptr || nodeCount <= 0 || nodeCount > 8)
        return;
    std::vector<double> points;
    try {
        points.resize(2 * static_cast<std::size_t>(nodeCount));
    } catch (const std::bad_alloc&) {
        // Running out of memory here is reported to the caller; the later try block drops its
        // errors instead.
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    }
    try {
        int connectivity[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        for (int i = 0; i < nodeCount; ++i) {
            int id = nodeIds[i];
            double u = 0.0;
            double v = 0.0;
            // One node that cannot be read gives up the whole element, before anything is drawn.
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
    // The mesh and point answers are not touched here; resetPointDisplayPrompt clears those.
    g_iElementPromptState = g_iElementPromptStart;
    g_iContourPromptState = 0;
}

// Setting -1 silences the contours and 2 draws them unasked, until the state is set or reset
// again.
void setDebugDisplayState(int state) { g_iContourPromptState = state; }

void displayMesh2D(const std::vector<Mesh2DElement>& elements, const std::vector<Mesh2DNode>& nodes)
{
    drawMesh2D(elements, nodes, s_iNodeLabelOffset, s_iElementLabelOffset, "Display paved elements?", false);
}

void displayContextMesh2D(const Mesh2DContext* context)
{
    // Testing the flag here as well avoids copying the whole mesh when nothing would be drawn.
    if (context == nullptr || !qorDebugDisplayFlag())
        return;
    std::vector<Mesh2DNode> nodes;
    std::vector<Mesh2DElement> elements;
    context->copyMeshOut(nodes, elements);
    // Zero offsets show the context's own ids, and the display is updated before drawing.
    drawMesh2D(elements, nodes, 0, 0, "Display elements?", true);
}

void displayQuad2D(int elementId, const int* nodeIds, const double* points, int colour, int promptMode)
{
    displayElementOf(4, "Display Quad?", elementId, nodeIds, points, colour, promptMode);
}

void displayTria2D(int elementId, const int* nodeIds, const double* points, int colour, int promptMode)
{
    displayElementOf(3, "Display Tria?", elementId, nodeIds, points, colour, promptMode);
}

void setDisplayLabelOffsets(int nodeOffset, int elementOffset)
{
    s_iNodeLabelOffset = nodeOffset;
    s_iElementLabelOffset = elementOffset;
}

void resetPointDisplayPrompt()
{
    qorMeshDisplayAnswer = 0;
    qorPointDisplayAnswer = 0;
}

int getElementDisplaySwitch() { return qorElementDisplaySwitch; }

void setElementDisplaySwitch(int value) { qorElementDisplaySwitch = value; }

void writePavingLog(int enable, int n, const double* u, const double* v, const double* w)
{
    if (enable <= 0)
        return;
    // Only into a named report directory, never to a fixed path.
    const char* directory = qorReportDirectory();
    if (directory == nullptr)
        return;
    // The file name is joined on directly, so the directory must end in a separator: reports/
    // gives reports/pass.log.
    const std::string name = std::string(directory) + "pass.log";
    std::FILE* file = std::fopen(name.c_str(), "w");
    if (file == nullptr)
        return;
    // While the file is open, other code can reach it through getPavingLogFile; the pointer is set
    // back to null at the end.
    setPavingLogFile(file);
    std::fprintf(file, "%d\n", n);
    // Flushing after each value keeps what was written so far in the file if the run breaks off.
    std::fflush(file);
    // If one of the arrays is missing, the log holds just the count.
    if (u != nullptr && v != nullptr && w != nullptr) {
        for (int i = 0; i < n; ++i) {
            for (const double value : {u[i], v[i], w[i]}) {
                std::fprintf(file, "%g\n", value);
                std::fflush(file);
            }
        }
    }
    std::fclose(file);
    setPavingLogFile(nullptr);
}

std::FILE* getPavingLogFile() { return qorPavingLogFile; }

// Only the pointer is stored; closing the file stays with whoever opened it.
void setPavingLogFile(std::FILE* file) { qorPavingLogFile = file; }
