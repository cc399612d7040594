// The valence pass and the driver of the cleaning passes.
#include "QuadCleanTool.h"

#include <new>

#include "qorDebugWrappers.h"
#include "qorRunState.h"
#include "qor_error.h"

namespace {

// Takes every node still in the queue out of it (mark and slot cleared) and
// empties the queue.  A node left marked would be skipped by every later
// queueing.
void releaseQueue(fmuNodeList& queue)
{
    for (nodClass* n : queue)
        if (n) {
            n->isMarked = 0;
            n->queueSlot = -1;
        }
    queue.clear();
}

bool isFailure(int result) { return result == 2 || result == 6401; }

// Exceptions the driver passes on instead of ending quietly: exhausted
// memory (an edit may have stopped between its deletions and its new
// elements, so the mesh must not be written as cleaned; the caller reports
// it) and a call into a part of the library that is not built.
bool passedOn()
{
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return true;
    } catch (int code) {
        return code == QOR_GENERAL_NOT_ENOUGH_MEMORY;
    } catch (qor_TeGeneralErrorType code) {
        return code == QOR_GENERAL_NOT_ENOUGH_MEMORY;
    } catch (const ::TYX::CaeQor::Error& error) {
        return error.queryCode() == QOR_GENERAL_NOT_ENOUGH_MEMORY || error.queryCode() == QOR_GENERAL_NOT_IMPLEMENTED;
    } catch (...) {
        return false;
    }
}

}  // namespace

int QuadCleanTool::valenceClean()
{
    if (!mesh)
        return 0;
    fmuNodeList ring;
    fmuEdgeList edges;
    fmuQuadList quads;
    ring.reserve(100);
    edges.reserve(100);
    quads.reserve(100);

    fmuNodeList& queue = quadCleanNodeQueue;
    queue.assign(mesh->nodes);
    for (unsigned i = 0; i < queue.count(); ++i)
        if (nodClass* n = queue.get(i)) {
            n->isMarked = 1;
            n->queueSlot = static_cast<int>(i);
        }
    const unsigned first = queue.count();
    const unsigned limit = static_cast<unsigned>(first * 1.5);

    int result = 0;
    // Nodes the handlers queue are appended and visited in turn; once the
    // first entries are done the walk stops when the queue has grown to one
    // and a half times its first length.
    for (unsigned i = 0; i < queue.count(); ++i) {
        if (queue.count() >= limit && i > first)
            break;
        ring.clear();
        edges.clear();
        quads.clear();
        nodClass* centre = queue.get(i);
        if (!centre)
            continue;
        centre->isMarked = 0;
        centre->queueSlot = -1;
        queue.at(i) = nullptr;
        const int v = collectQuadFan(centre, ring, edges, quads);
        int r = 0;
        if (v == 2)
            r = removeValenceTwoNode(centre);
        else if (v == 3)
            r = cleanThreeValentNode(centre, ring, edges, quads);
        else if (v == 4)
            r = cleanValence4Node(centre, ring, edges, quads);
        else if (v == 5)
            r = cleanValence5Node(centre, ring, edges, quads);
        else if (v >= 6)
            r = cleanHighValenceNode(centre, ring, edges, quads);
        if (isFailure(r))
            return r;  // the rest stays queued
        if (r == 1)
            result = 1;
    }
    releaseQueue(queue);
    return result;
}

int QuadCleanTool::runPasses(fmuCleanMesh& cleanMesh, const fmuVector& orientation)
{
    if (qorRunState::getCleanerFaceOption() != 1)
        driverFaceSwitch = 0;
    mesh = &cleanMesh;
    normal = orientation;
    struct Pass {
        const char* text;
        int (QuadCleanTool::*run)();
    };
    static const Pass passes[] = {{"Doing Size Cleaning Now", &QuadCleanTool::sizeClean},
                                  {"Doing Valence Cleaning Now", &QuadCleanTool::valenceClean},
                                  {"Doing Boundary Cleaning Now", &QuadCleanTool::boundaryClean},
                                  {"Doing Shape Cleaning Now", &QuadCleanTool::shapeClean}};
    try {
        prepareSizeSamples();
        smoothNodes(mesh->nodes);
        if (qorDebugCleanerFlag())
            qorDebugUpdateDisplay();
        int result = 0;
        bool changed = true;
        for (int cycle = 0; cycle < 3 && changed; ++cycle) {
            changed = false;
            for (const Pass& pass : passes) {
                if (qorDebugCleanerFlag())
                    qorDebugAsk(pass.text, 1);
                const int r = (this->*pass.run)();
                if (isFailure(r))
                    return r;
                if (r == 1)
                    changed = true;
                smoothNodes(mesh->nodes);
            }
            if (changed)
                result = 1;
        }
        return result;
    } catch (...) {
        // A node queue left behind by an interrupted pass must not keep its
        // nodes marked.
        releaseQueue(quadCleanNodeQueue);
        if (passedOn())
            throw;
        // Everything else (the re-split's 6401 among them) is raised before
        // an edit changes anything: the mesh stays as it is.
        return 0;
    }
}
