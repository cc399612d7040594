/*
 * Runs the triangle edge-swap tool once per call over the caller's maps and turns failures into an
 * integer result. Both entry points build a tool on the stack, pass it the maps through init, add
 * the node ids and face, and start a pass. The maps are changed in place, so swaps made before a
 * failure stay. Exhausted memory leaves as a thrown QOR_GENERAL_NOT_ENOUGH_MEMORY, not as a return
 * value.
 */
#include "qorEdgeSwapRuns.h"

#include <cstdio>
#include <new>

#include "qorEdgeSwapTool.h"
#include "qorMeshToolFactory.h"
#include "qor_error.h"

namespace vs_edgeswap {

namespace {

// Integer errors of a run: 28 goes on, any other becomes the run's result.
// Calls into parts not built yet and aborts also go on.  False for other
// exceptions, which the run answers itself.
bool integerResult(int& result)
{
    int code = 0;
    if (qorIntegerCodeOfCurrentException(code)) {
        if (code == QOR_GENERAL_NOT_ENOUGH_MEMORY)
            throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
        result = code;
        return true;
    }
    if (qorCodeOfCurrentException() == QOR_GENERAL_NOT_ENOUGH_MEMORY)
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    qorRethrowIfNotBuiltOrAborted();
    return false;
}

}  // namespace

int EdgeSwapToMinimizeValencyGradient(IMeshFace* face, SmoothNodeMap& nodes, SmoothElementMap& elements,
                                      EdgeMultimap& edges, int /*nodeCount*/, int* nodeIds)
{
    int result = 0;
    try {
        triaedgeswaptool tool;
        // Must come before setNodeIds, which takes its count from the node map stored here. The
        // final 0 keeps the tool's destructor from clearing the caller's maps.
        result = tool.init(&elements, &nodes, &edges, 0);
        if (result != 0)
            return result;
        tool.setNodeIds(nodeIds);
        tool.setFace(face);
        result = tool.minimizeValencyGradient();
        return result;
    } catch (const std::bad_alloc& e) {
        std::printf("Error: in vs_edgeswap::EdgeSwapToMinimizeValencyGradient ..\n");
        std::printf("... catch(bad_alloc&) ...\n");
        std::printf("... exception: %s\n", e.what());
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    } catch (...) {
        // An exception without an integer code leaves result at 0 here, whereas the stretch run
        // answers 1.
        integerResult(result);
        return result;
    }
}

int EdgeSwapToImproveStretch(IMeshFace* face, void* context, SmoothNodeMap& nodes, SmoothElementMap& elements,
                             EdgeMultimap& edges, int /*nodeCount*/, int* nodeIds, double tolerance)
{
    // Modes 3, 5 and 6 leave before a tool exists, so the maps stay untouched.
    const int mode = qorMeshToolFactory::getInstance()->getMeshingMode();
    if (mode == 3 || mode == 5 || mode == 6)
        return 0;
    int result = 0;
    try {
        triaedgeswaptool tool;
        result = tool.init(&elements, &nodes, &edges, 0);
        if (result != 0)
            return result;
        tool.setNodeIds(nodeIds);
        tool.setFace(face);
        tool.setNodeIndex(static_cast<GeneratorNodeMap*>(context));
        // The status is dropped: the stretch pass runs whether or not every triangle could be
        // untangled.
        tool.untangleTriangles(true);
        result = tool.improveStretch(tolerance);
        return result;
    } catch (const std::bad_alloc& e) {
        std::printf("Error: in vs_edgeswap::EdgeSwapToImproveStretch ..\n");
        std::printf("... catch(bad_alloc&) ...\n");
        std::printf("... exception: %s\n", e.what());
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    } catch (...) {
        if (!integerResult(result))
            result = 1;
        return result;
    }
}

}  // namespace vs_edgeswap
