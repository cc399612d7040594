// One run of the tetrahedral mesher library: set-up, parameters, generation
// with one retry in safe boundary mode, optimisation and the copy of the
// result.  The library's messages become failing input node ids, failure
// classes and the library error code of the calling thread.
#include "qorTetraDriver.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>
#include <stdexcept>

#include "IElement.h"
#include "INode.h"
#include "SM_alloc.h"
#include "qorDebugWrappers.h"
#include "qorEnvSwitches.h"
#include "qorINRIAErrorTypes.h"
#include "qorProgressMonitor.h"
#include "qorReportChannels.h"
#include "qorRunState.h"
#include "qorTetraDriverInternal.h"
#include "qorVolumeMesherOptions.h"
#include "qor_InpMesh_Tria.h"
#include "qor_error.h"

namespace {

// Set-up and generation failures of one attempt (thrown by value).
enum qorDistene_errors : int {
    // The value separates the failures at the throw only. Both runs catch the type, not the value,
    // and turn it into result 1, so a caller learns the reason from stdout or from the library
    // error code.
    QOR_DISTENE_CONTEXT = 0,
    QOR_DISTENE_SURFACE_MESH = 1,
    QOR_DISTENE_MESSAGE_CALLBACK = 2,
    QOR_DISTENE_INTERRUPT_CALLBACK = 3,
    QOR_DISTENE_SESSION = 4,
    QOR_DISTENE_SET_SURFACE_MESH = 5,
    QOR_DISTENE_SURFACE_STATISTICS = 6,
    QOR_DISTENE_BOUNDARY_REGENERATION = 7,
    QOR_DISTENE_COMPONENT = 8,
    QOR_DISTENE_GRADATION = 9,
    QOR_DISTENE_MAX_SIZE = 10,
    QOR_DISTENE_MAX_ERROR_COUNT = 11,
    QOR_DISTENE_VERBOSE = 12,
    QOR_DISTENE_SCALE = 13,
    QOR_DISTENE_OPTIMISATION_LEVEL = 14,
    QOR_DISTENE_GENERATION = 15,
    QOR_DISTENE_RESULT_MESH = 16,
    QOR_DISTENE_REGAIN = 17,
    QOR_DISTENE_RESULT_STATISTICS = 18,
    QOR_DISTENE_OPTIMISE_REGULAR = 19,
    QOR_DISTENE_OPTIMISE_OVERCONSTRAINED = 20,
    QOR_DISTENE_SLIVER = 21,
    QOR_DISTENE_SIZEMAP = 22,
    QOR_DISTENE_SET_SIZEMAP = 23,
};

// The library error code is kept per thread: runs on the work items of a
// thread pool each see their own.
thread_local int t_iInriaErrorCode = 0;
// An abort noticed by the message callback, answered by the interrupt
// callback at the library's next poll.
thread_local bool t_bAbortNoticed = false;

// Runs on parallel work items share the option and progress singletons,
// which make and cache their state on first use: they are reached one run
// at a time.
std::mutex g_zSharedStateMutex;

// Reads the option under the shared lock and answers false when there is no options object. The
// mutex is not recursive, so this must not be called by code that already holds it.
bool twoElementsThroughThickness()
{
    const std::lock_guard<std::mutex> zLock(g_zSharedStateMutex);
    qorVolumeMesherOptions* options = qorVolumeMesherOptions::getInstance();
    return options != nullptr && options->isTwoElementsThroughThickness();
}

// Text for the log. The second attempt is triggered by AttemptState::retry, not by this message,
// so rewording it does not change the control flow.
constexpr const char* kSafeRetryText = "distene boundary recovery failure - attempt safe boundary mode";

// Writes the text as it stands: percent signs are not interpreted and no newline is added, which
// is why the callers' texts carry their own.
[[noreturn]] void fail(const char* text, qorDistene_errors code)
{
    std::fputs(text, stdout);
    throw code;
}

void informative(const qorTetraParameters& parameters, const char* text)
{
    // Silent when verbose is 0 or less; otherwise the text goes out with an extra newline after
    // it.
    if (parameters.verbose <= 0)
        return;
    qorLogWrite(1, text);
    qorLogWrite(1, "\n");
}

template <typename... Args>
void informativef(const qorTetraParameters& parameters, const char* format, Args... args)
{
    // Tested before formatting so that a silent run does no work here. The arguments must match
    // the format by hand, as the format arrives as a plain pointer.
    if (parameters.verbose <= 0)
        return;
    // A longer text is cut at 511 characters rather than written past the buffer.
    char text[512];
    std::snprintf(text, sizeof text, format, args...);
    informative(parameters, text);
}

void logLogicError(const std::logic_error& error)
{
    qorLogPrintf("%s%s\n", " runDisteneTetraMesher : Logic error - ", error.what());
}

// Releases the run's objects on every way out.
struct qorMeshGemsObjectsGuard {
    // A reference, so the guard must be declared after the objects it releases: locals are
    // destroyed in reverse order and the objects must still exist when the destructor runs.
    qorMeshGemsObjects& objects;
    ~qorMeshGemsObjectsGuard() { qorReleaseMeshGemsObjects(objects); }
};

void setParam(meshgems_tetra_session_t* session, const char* name, const char* value, const char* failureText,
              qorDistene_errors code)
{
    // Parameters travel as text. A status other than OK, a warning included, ends the attempt
    // through fail().
    if (meshgems_tetra_set_param(session, name, value) != MESHGEMS_STATUS_OK)
        fail(failureText, code);
}

// --- mesh callbacks (1-based indices; out of range leaves the output alone) --

meshgems_status_t vertexCountCb(meshgems_integer* count, void* user)
{
    *count = static_cast<qor_InpMesh_Tria*>(user)->nodeCount;
    // The user pointer is the input handed over in qorCreateMeshGemsSurfaceMesh. The callbacks
    // read it when the library asks, so the input must outlive the mesh and keep its counts and
    // arrays unchanged meanwhile.
    return MESHGEMS_STATUS_OK;
}

meshgems_status_t triangleCountCb(meshgems_integer* count, void* user)
{
    *count = static_cast<qor_InpMesh_Tria*>(user)->triangleCount;
    return MESHGEMS_STATUS_OK;
}

meshgems_status_t edgeCountCb(meshgems_integer* count, void* user)
{
    *count = static_cast<qor_InpMesh_Tria*>(user)->edgeCount;
    return MESHGEMS_STATUS_OK;
}

meshgems_status_t vertexCoordinatesCb(meshgems_integer i, meshgems_real* xyz, void* user)
{
    const qor_InpMesh_Tria* in = static_cast<qor_InpMesh_Tria*>(user);
    if (i < 1 || i > in->nodeCount)
        return MESHGEMS_STATUS_OK;
    // Node objects take precedence over the plain coordinate array. A null object leaves xyz as
    // the library passed it.
    if (in->nodeObjects) {
        if (in->nodeObjects[i - 1])
            in->nodeObjects[i - 1]->queryCoordinates(xyz);
    } else if (in->coordinates) {
        // Three numbers per node, zero-based: vertex 3 reads entries 6, 7 and 8.
        for (int d = 0; d < 3; ++d)
            xyz[d] = in->coordinates[3 * static_cast<size_t>(i - 1) + static_cast<size_t>(d)];
    }
    return MESHGEMS_STATUS_OK;
}

// The three node indices of a triangle element object, or false.
bool triangleObjectCorners(const qor_InpMesh_Tria& in, int t, int* corners)
{
    // Here t is zero-based, unlike the index of the callbacks; triangleVerticesCb passes i - 1. On
    // false, corners may already be partly written and must not be used.
    IElement* e = in.triangleObjects[t];
    if (e == nullptr || e->queryNeutralType() != 1)
        return false;
    INode* nodes[8] = {};
    // The node count is checked before the nodes are fetched because the buffer holds eight
    // pointers. Elements with more than three key nodes are accepted, but their first three are
    // taken as the corners.
    if (e->queryNumKeyNodes() < 3 || e->queryNumKeyNodes() > 8 || e->queryKeyNodes(nodes) < 3)
        return false;
    for (int k = 0; k < 3; ++k) {
        // Nodes are matched by object address, not by id; a node object that is not part of the
        // input makes the whole triangle fail.
        auto it = in.nodeObjectIndex.find(nodes[k]);
        if (it == in.nodeObjectIndex.end())
            return false;
        corners[k] = it->second;
    }
    return true;
}

meshgems_status_t triangleVerticesCb(meshgems_integer i, meshgems_integer* vertices, void* user)
{
    const qor_InpMesh_Tria* in = static_cast<qor_InpMesh_Tria*>(user);
    // A triangle whose corners cannot be resolved also leaves the output alone.
    // trianglesNameInputNodes refuses such input before the mesh is created, so the library should
    // not meet one.
    if (i < 1 || i > in->triangleCount)
        return MESHGEMS_STATUS_OK;
    if (in->triangleObjects) {
        int corners[3];
        if (triangleObjectCorners(*in, i - 1, corners))
            for (int k = 0; k < 3; ++k)
                vertices[k] = corners[k] + 1;
    } else if (in->triangleNodes) {
        // Converts stored zero-based node indices to the library's count from 1: triangle 2 reads
        // entries 3 to 5, and a stored 7 is passed as vertex 8.
        for (int k = 0; k < 3; ++k)
            vertices[k] = in->triangleNodes[3 * static_cast<size_t>(i - 1) + static_cast<size_t>(k)] + 1;
    }
    return MESHGEMS_STATUS_OK;
}

meshgems_status_t vertexRequiredCb(meshgems_integer i, meshgems_integer* required, void* user)
{
    const qor_InpMesh_Tria* in = static_cast<qor_InpMesh_Tria*>(user);
    if (i < 1 || i > in->nodeCount)
        return MESHGEMS_STATUS_OK;
    // The && binds before the conditional, so a null object or an ordinary node gives 0 and a hard
    // point gives 1. This callback is registered only when the input has hard points.
    if (in->nodeObjects)
        *required = in->nodeObjects[i - 1] && in->nodeObjects[i - 1]->isHardPoint() ? 1 : 0;
    else if (in->hardPointFlags)
        *required = in->hardPointFlags[i - 1] != 0 ? 1 : 0;
    return MESHGEMS_STATUS_OK;
}

meshgems_status_t edgeVerticesCb(meshgems_integer i, meshgems_integer* vertices, void* user)
{
    const qor_InpMesh_Tria* in = static_cast<qor_InpMesh_Tria*>(user);
    // Edge i uses entries 2i - 2 and 2i - 1, so the array needs at least 2i integers: edge 3 reads
    // entries 4 and 5 and needs six. The test guards against an edgeCount larger than the stored
    // pairs.
    if (i < 1 || i > in->edgeCount || 2 * static_cast<size_t>(i) > in->edges.size())
        return MESHGEMS_STATUS_OK;
    vertices[0] = in->edges[2 * static_cast<size_t>(i - 1)] + 1;
    vertices[1] = in->edges[2 * static_cast<size_t>(i - 1) + 1] + 1;
    return MESHGEMS_STATUS_OK;
}

meshgems_status_t edgeRequiredCb(meshgems_integer i, meshgems_integer* required, void* user)
{
    const qor_InpMesh_Tria* in = static_cast<qor_InpMesh_Tria*>(user);
    // Input edges are handed over as constraints without exception: an edge in range is marked as
    // required.
    if (i >= 1 && i <= in->edgeCount)
        *required = 1;
    return MESHGEMS_STATUS_OK;
}

meshgems_status_t sizeMapCb(meshgems_integer i, meshgems_real* size, void* user)
{
    const qor_InpMesh_Tria* in = static_cast<qor_InpMesh_Tria*>(user);
    if (i < 1 || i > in->nodeCount)
        return MESHGEMS_STATUS_OK;
    // For an index in range a size is written in each case. A null object, or an input with
    // neither objects nor sizes, gives 0.0.
    if (in->nodeObjects)
        *size = in->nodeObjects[i - 1] ? in->nodeObjects[i - 1]->queryFirstSize() : 0.0;
    else if (in->hardPointSizes)
        *size = in->hardPointSizes[i - 1];
    else
        *size = 0.0;
    return MESHGEMS_STATUS_OK;
}

// Every triangle must name input nodes: an unknown node id (index -1) would
// reach the library as vertex 0.
bool trianglesNameInputNodes(const qor_InpMesh_Tria& in)
{
    // With no triangles or no nodes there is nothing to compare, and the input passes.
    if (in.triangleCount <= 0 || in.nodeCount <= 0)
        return true;
    if (in.triangleObjects) {
        int corners[3];
        // Uses the same lookup as triangleVerticesCb, so a triangle accepted here can also be
        // delivered later.
        for (int t = 0; t < in.triangleCount; ++t)
            if (!triangleObjectCorners(in, t, corners))
                return false;
        return true;
    }
    // Triangles are announced but neither objects nor indices are there to describe them.
    if (!in.triangleNodes)
        return false;
    // Valid indices run from 0 to nodeCount - 1. The product is formed in size_t so that a large
    // triangle count does not overflow int.
    for (size_t k = 0; k < 3 * static_cast<size_t>(in.triangleCount); ++k)
        if (in.triangleNodes[k] < 0 || in.triangleNodes[k] >= in.nodeCount)
            return false;
    return true;
}

// Input node id of a 1-based vertex index, -1 when it maps to none.
int64_t nodeIdOfVertex(const qor_InpMesh_Tria* in, int v)
{
    // Takes the index as the library reports it, counted from 1: vertex 1 is entry 0. Explicit ids
    // win over the ids of the node objects.
    if (!in || v - 1 < 0 || v - 1 >= in->nodeCount)
        return -1;
    if (in->nodeIds)
        return in->nodeIds[v - 1];
    if (in->nodeObjects && in->nodeObjects[v - 1])
        return in->nodeObjects[v - 1]->queryId();
    return -1;
}

int64_t triangleIdOf(const qor_InpMesh_Tria* in, int t)
{
    // Same scheme as nodeIdOfVertex, for triangles: -1 stands for an index out of range or a
    // triangle without a known id.
    if (!in || t - 1 < 0 || t - 1 >= in->triangleCount)
        return -1;
    if (in->triangleIds)
        return in->triangleIds[t - 1];
    if (in->triangleObjects && in->triangleObjects[t - 1])
        return in->triangleObjects[t - 1]->queryId();
    return -1;
}

std::vector<int> messageIntegers(meshgems_message_t* message)
{
    // The result is empty when the message carries no integers or when either query fails, so
    // callers need just one emptiness test.
    meshgems_integer count = 0;
    std::vector<int> values;
    if (meshgems_message_get_integer_data_count(message, &count) == MESHGEMS_STATUS_OK && count > 0) {
        values.assign(static_cast<size_t>(count), 0);
        // A failed read drops the zeros filled in above; otherwise they would be taken for real
        // vertex indices.
        if (meshgems_message_get_integer_data(message, 1, count, values.data()) != MESHGEMS_STATUS_OK)
            values.clear();
    }
    return values;
}

void addVertexIds(qorTetraMessageContext* c, const std::vector<int>& vertices, size_t from = 0)
{
    // A vertex that maps to no input node is still entered, as -1, so readers of the report must
    // be prepared for that value.
    for (size_t k = from; k < vertices.size(); ++k)
        c->report->addNodeId(nodeIdOfVertex(c->input, vertices[k]));
}

bool hasHardPoints(const qorTetraMessageContext* c) { return c->input && c->input->hardPointCount > 0; }

void notYetImplemented(const char* kind, int value)
{
    char line[128];
    // Marks a message number that the handlers below do not know, so that it stands out in the
    // log. The run itself goes on.
    qorLogWrite(1, " =================================== \n");
    qorLogWrite(1, "\n");
    std::snprintf(line, sizeof line, " $$$$$$$$ %s %d NOT YET IMPLEMENTED $$$$$$ \n", kind, value);
    qorLogWrite(1, line);
    qorLogWrite(1, "\n");
    qorLogWrite(1, " =================================== \n");
    qorLogWrite(1, "\n");
}

template <size_t N>
bool isOneOf(int number, const int (&list)[N])
{
    // The length is deduced from the array, so a number can be added to a list without keeping a
    // count in step.
    for (int v : list)
        if (v == number)
            return true;
    return false;
}

void handleError(qorTetraMessageContext* c, meshgems_message_t* message, int number)
{
    // The first list that holds the number decides. The class recorded is the last four digits of
    // one number of its list, such as 5621 for -1005621; a number found nowhere gives class -1.
    // Setting the library code simply overwrites it, so the last message that sets one wins.
    static const int kIntersect[] = {-1009112, -1005621};
    static const int kSeeding[] = {-1008491, -1005150, -1005110, -1003105, -1003103};
    static const int kBoundary[] = {-1008480, -1008422, -1003209, -1003000};
    static const int k8441[] = {-1008441, -1005820, -1005105, -1003109, -1003009, -1002103, -1002003};
    static const int k8423[] = {-1008423, -1003029, -1003019};
    static const int k5602[] = {-1005602, -1005106, -1002012};
    static const int k5120[] = {-1005120, -1003106, -1003104};
    static const int kMemory[] = {-1003108, -1002000, -1001003, -1000003, -1000002, -1000001};
    qorTetFailureReport* report = c->report;
    if (isOneOf(number, kIntersect)) {
        // The integers start with a triangle, followed by vertices. The triangle's id is entered
        // among the node ids, ahead of them.
        report->setFailureClass(5621);
        std::vector<int> values = messageIntegers(message);
        meshgems_integer realCount = 0;
        if (meshgems_message_get_real_data_count(message, &realCount) == MESHGEMS_STATUS_OK && realCount > 0) {
            meshgems_real real = 0.0;
            meshgems_message_get_real_data(message, 1, 1, &real);
        }
        if (!values.empty())
            report->addNodeId(triangleIdOf(c->input, values[0]));
        // At most three vertices are taken: of five integers, positions 1 to 3 are used and
        // position 4 is ignored.
        for (size_t k = 1; k < values.size() && k <= 3; ++k)
            report->addNodeId(nodeIdOfVertex(c->input, values[k]));
    } else if (isOneOf(number, kSeeding)) {
        report->setFailureClass(8491);
        addVertexIds(c, messageIntegers(message));
        // This library code makes the run functions throw instead of return. It is reserved for
        // input with hard points; without them runAttempt fills in a general code when generation
        // fails.
        if (hasHardPoints(c))
            qorSetInriaErrorCode(QOR_INRIA_BOUNDING_VOLUME_SEEDING_TOO_CLOSE);
    } else if (isOneOf(number, kBoundary)) {
        // Class 8480 is what runAttempt looks for when it decides on the second attempt in safe
        // mode. The library code set here does not carry over into that attempt, as openRun resets
        // it.
        report->setFailureClass(8480);
        qorSetInriaErrorCode(QOR_INRIA_BOUNDARY_REGENERATION_FAILED);
    } else if (isOneOf(number, k8441)) {
        report->setFailureClass(8441);
        addVertexIds(c, messageIntegers(message));
    } else if (isOneOf(number, k8423)) {
        report->setFailureClass(8423);
        // With remeshing prevented the class is still recorded, but the nodes are left out of the
        // report.
        if (!qorRunState::isRemeshPrevented())
            addVertexIds(c, messageIntegers(message));
    } else if (isOneOf(number, k5602)) {
        report->setFailureClass(5602);
        addVertexIds(c, messageIntegers(message));
    } else if (isOneOf(number, k5120)) {
        report->setFailureClass(5120);
        addVertexIds(c, messageIntegers(message));
    } else if (number == -1005107) {
        report->setFailureClass(5107);
        std::vector<int> values = messageIntegers(message);
        std::vector<int64_t> ids;
        for (int v : values)
            ids.push_back(nodeIdOfVertex(c->input, v));
        // The ids are held back when two elements through the thickness are requested; the class
        // and, with hard points, the library code are set all the same.
        if (!c->twoElementsThroughThickness)
            for (int64_t id : ids)
                report->addNodeId(id);
        if (hasHardPoints(c))
            qorSetInriaErrorCode(QOR_INRIA_BOUNDING_VOLUME_SEEDING_TOO_CLOSE);
    } else if (isOneOf(number, kMemory)) {
        report->setFailureClass(3108);
        // Set without looking at the integers; a memory failure names no nodes in the report.
        qorSetInriaErrorCode(QOR_INRIA_OUT_OF_MEMORY);
    } else if (number == -1003107) {
        report->setFailureClass(3107);
        addVertexIds(c, messageIntegers(message));
    } else if (number == -1009002) {
        // Inner points on the skin or too close to it: no run can place them.
        report->setFailureClass(9002);
        addVertexIds(c, messageIntegers(message));
        // Unlike the seeding case, this code does not depend on the input's hard point count.
        qorSetInriaErrorCode(QOR_INRIA_HARD_POINT_ON_SKIN);
    } else {
        report->setFailureClass(-1);
        // Logged only if the message carries integers. The offset is removed for display: -1009999
        // is shown as 9999.
        if (!messageIntegers(message).empty())
            notYetImplemented("ERR", -1000000 - number);
    }
}

void handleWarning(qorTetraMessageContext* c, meshgems_message_t* message, int number)
{
    qorTetFailureReport* report = c->report;
    // Warnings change the last class as well. One that arrives after class 8480 therefore hides it
    // from the retry test in runAttempt, although 8480 stays in the set of classes.
    if (number == 1001000 || number == 1005200) {
        report->setFailureClass(5200);
        addVertexIds(c, messageIntegers(message));
    } else if (number == 1001001) {
        report->setFailureClass(1001);
        messageIntegers(message);
    } else if (number == 1003122 || number == 1005301) {
        report->setFailureClass(5301);
        // The code is set only for a principal component run whose report already holds failed
        // nodes, so the order of the messages matters: the nodes must have been reported before
        // this warning.
        if (c->input && !c->parameters->allComponents && report->hasFailedNodes())
            qorSetInriaErrorCode(QOR_INRIA_NON_COMPATIBLE_SURFACE_MESH);
    } else if (number == 1003500) {
        report->setFailureClass(3500);
        messageIntegers(message);
    } else if (number == 1009002) {
        // nothing
    } else if (!messageIntegers(message).empty()) {
        // An unknown warning is logged but leaves the last class alone, whereas an unknown error
        // sets it to -1. The number is shown without its offset: 1009999 becomes 9999.
        notYetImplemented("WARNING", number - 1000000);
    }
}

void pollAbortFromMessage(const qorTetraMessageContext* c)
{
    // No polling from messages in the second attempt, which is quiet, nor when the caller asked
    // for safe mode from the start. The interrupt callback still polls in both cases.
    if (c->quiet || c->parameters->safeBoundaryRegeneration)
        return;
    // Nothing may be thrown out of the callback into the library, so exceptions end here. An abort
    // is only noted in the flag; ghs3d_interrupt_cb is what stops the run.
    try {
        if (qorDebugIsAbortRequested())
            t_bAbortNoticed = true;
    } catch (const TYX::CaeQor::Error& error) {
        if (error.queryCode() == QOR_GENERAL_PROCESS_ABORTED)
            t_bAbortNoticed = true;
    } catch (...) {
    }
}

// --- one attempt ------------------------------------------------------------

struct AttemptState {
    // The state outlives a single attempt: runAttempt changes safeMode, quiet and retry on failure
    // and the loop in runDisteneTetraMesher starts again with them.
    bool safeMode = false;
    bool quiet = false;
    // Meshes the boundary without filling the volume; a result without tetrahedra then counts as
    // success.
    bool boundaryOnly = false;
    bool twoElements = false;
    // Cleared before each attempt and set only by the boundary failure test in runAttempt.
    bool retry = false;
    // The value returned when no library code takes precedence: 0 for success, 1 for a
    // qorDistene_errors failure, and otherwise the status of the copy step.
    int result = 0;
};

// The opening steps both runs share: a fresh library code, the context with
// its callbacks, the surface mesh over the input and its statistics.
void openRun(const qorTetraParameters& p, qor_InpMesh_Tria& input, qorMeshGemsObjects& o,
             qorTetraMessageContext& messageContext)
{
    // Both resets must come before the callbacks are registered, since the callbacks set these
    // values. They are per thread, so callbacks and caller share them only while the library calls
    // back on the thread that started the run. The failure report is not cleared here.
    qorSetInriaErrorCode(0);
    t_bAbortNoticed = false;
    o.context = meshgems_context_new();
    if (!o.context)
        fail("unable to create a new context \n", QOR_DISTENE_CONTEXT);
    qorReportVolumeMeshingProgress(0);
    // With verbose at 0 or less the library's messages are not received at all. The run then adds
    // no failure classes or node ids, reports no phase progress and finds no class 8480 of its own
    // to justify a retry in safe mode.
    if (p.verbose > 0 &&
        meshgems_context_set_message_callback(o.context, ghs3d_message_cb, &messageContext) != MESHGEMS_STATUS_OK)
        fail("error setting message_callback \n", QOR_DISTENE_MESSAGE_CALLBACK);
    // Registered whatever the verbosity, so that a silent run can be aborted too.
    if (meshgems_context_set_interrupt_callback(o.context, ghs3d_interrupt_cb, nullptr) != MESHGEMS_STATUS_OK)
        fail("error setting interrupt_callback \n", QOR_DISTENE_INTERRUPT_CALLBACK);
    informativef(p, "### TetMesher version : %s", "2.13-3");
    informativef(p, "OMEGA WEIGHT (aka \"scale\") = %g", p.scale);
    // The mesh holds callbacks into the input, not a copy made here. Null means that the input was
    // refused or a callback could not be registered.
    o.mesh = qorCreateMeshGemsSurfaceMesh(o.context, input);
    if (!o.mesh)
        fail("Mesh creation failed \n", QOR_DISTENE_SURFACE_MESH);
    if (meshgems_mesh_compute_statistics(o.mesh) != MESHGEMS_STATUS_OK)
        fail("error computing surface mesh statistics \n", QOR_DISTENE_SURFACE_STATISTICS);
}

// Steps of one attempt; throws qorDistene_errors, std::logic_error and Error.
void runAttempt(const qorTetraParameters& p, qor_InpMesh_Tria& input, qorTetMeshTempObject& output,
                qorTetFailureReport& report, AttemptState& state, qorMeshGemsObjects& o,
                qorTetraMessageContext& messageContext)
{
    char value[64];
    openRun(p, input, o, messageContext);
    const bool hardPoints = input.hardPointCount > 0;
    // Sizes are passed on only for inner points. The size map is built over the surface mesh, so
    // openRun must have created that first.
    if (hardPoints) {
        // The cast to void* switches off type checking: the compiler will not notice if the
        // signature of sizeMapCb stops matching what this kind of size map expects.
        o.sizemap = meshgems_sizemap_new(o.mesh, MESHGEMS_SIZEMAP_TYPE_ISO_MESH_VERTEX,
                                         reinterpret_cast<void*>(&sizeMapCb), &input);
        if (!o.sizemap)
            fail("sizemap creation failed \n", QOR_DISTENE_SIZEMAP);
    }
    o.session = meshgems_tetra_session_new(o.context);
    if (!o.session)
        fail("unable to create a new tetmesh session \n", QOR_DISTENE_SESSION);
    if (meshgems_tetra_set_surface_mesh(o.session, o.mesh) != MESHGEMS_STATUS_OK)
        fail("unable to set surface mesh \n", QOR_DISTENE_SET_SURFACE_MESH);
    // A missing size map is normal without hard points and skips the call.
    if (o.sizemap && meshgems_tetra_set_sizemap(o.session, o.sizemap) != MESHGEMS_STATUS_OK)
        fail("unable to set sizemap \n", QOR_DISTENE_SET_SIZEMAP);

    std::snprintf(value, sizeof value, "%i", p.verbose);
    setParam(o.session, "verbose", value, "error setting param -verbose- \n", QOR_DISTENE_VERBOSE);
    if (state.safeMode)
        informative(p, "\n # Using Boundary Regeneration Safe mode \n");
    // The angle is set before generation, although the sliver optimisation itself runs near the
    // end of the attempt.
    if (p.sliverOptimisation) {
        std::snprintf(value, sizeof value, "%g", p.sliverAngle);
        const meshgems_status_t status = meshgems_tetra_set_param(o.session, "sliver_angle", value);
        if (status != MESHGEMS_STATUS_OK) {
            std::printf("Unable to set sliver angle parameter (%d) \n", status);
            throw QOR_DISTENE_SLIVER;
        }
    }
    if (hardPoints)
        informativef(p, "\n # internal HardPoints inside volume = %d \n", input.hardPointCount);
    // Five errors at most in safe mode or with hard points. The other value is the largest 32-bit
    // integer, in effect no limit.
    std::snprintf(value, sizeof value, "%i", state.safeMode || hardPoints ? 5 : 2147483647);
    setParam(o.session, "max_error_count", value, "error setting param -max_error_count- \n",
             QOR_DISTENE_MAX_ERROR_COUNT);
    // The flag is inverted on its way to the library: 0 asks for all components, 1 for the
    // principal one.
    std::snprintf(value, sizeof value, "%i", p.allComponents ? 0 : 1);
    informative(p, p.allComponents ? " component option : ALL COMPONENTS" : " component option : PRINCIPAL_COMPONENT ");
    setParam(o.session, "component", value, "error setting param -component- \n", QOR_DISTENE_COMPONENT);
    std::snprintf(value, sizeof value, "%g", p.scale);
    setParam(o.session, "scale", value, "error setting param -scale- \n", QOR_DISTENE_SCALE);
    std::snprintf(value, sizeof value, "%g", p.gradation);
    setParam(o.session, "gradation", value, "error setting param -gradation- \n", QOR_DISTENE_GRADATION);
    informativef(p, "\n *internal* gradation (aka \"gradation\") = %g \n", p.gradation);
    // A maximum of 0 or less means no limit from the caller; the parameter is then not set at all.
    if (p.maxSize > 0.0) {
        std::snprintf(value, sizeof value, "%g", p.maxSize);
        setParam(o.session, "max_size", value, "error setting param -max_size- \n", QOR_DISTENE_MAX_SIZE);
        informativef(p, "\n Maximum Edge Size = %g \n", p.maxSize);
    }
    const char* mode = state.safeMode ? "safe" : "standard";
    informativef(p, "MeshGems boundary regeneration mode : %s\n\n", mode);
    // Not done through setParam because the message names the mode that was refused.
    if (meshgems_tetra_set_param(o.session, "boundary_regeneration", mode) != MESHGEMS_STATUS_OK) {
        std::printf("error setting param -boundary_regeneration - to '%s'\n", mode);
        throw QOR_DISTENE_BOUNDARY_REGENERATION;
    }

    meshgems_status_t status;
    if (state.boundaryOnly) {
        status = meshgems_tetra_mesh_boundary(o.session);
    } else {
        // The returned status is not looked at, so a refusal of the level does not stop the
        // attempt.
        meshgems_tetra_set_param(o.session, "optimisation_level", "3");
        status = meshgems_tetra_compute_mesh(o.session);
    }
    // An abort is no meshing failure: it leaves as an Error, which runDisteneTetraMesher passes on
    // to its caller without setting a library code. The objects are released before the throw.
    if (status == MESHGEMS_STATUS_INTERRUPTED) {
        qorReleaseMeshGemsObjects(o);
        throw TYX::CaeQor::Error(QOR_GENERAL_PROCESS_ABORTED);
    }
    // A warning status still counts as a usable mesh.
    if (status != MESHGEMS_STATUS_OK && status != MESHGEMS_STATUS_WARNING) {
        const std::set<int>& classes = report.queryClasses();
        // The retry needs a boundary failure as the last class, standard mode so far, and none of
        // four other classes at any time. Messages -1008480 alone lead to a retry; with -1003107
        // before it, class 3107 is in the set and the run fails. As safeMode is then true, there
        // are at most two attempts.
        if (report.queryLastClass() == 8480 && !state.safeMode && !classes.count(3107) && !classes.count(5120) &&
            !classes.count(5621) && !classes.count(8491)) {
            // Mutes the phase progress in the second attempt, so that the display does not run
            // through the phases again, and stops the abort polling from messages.
            state.quiet = true;
            state.safeMode = true;
            state.retry = true;
            throw std::logic_error(kSafeRetryText);
        }
        // A code set by a message is more specific and is kept. Only when there is none does the
        // last class choose between low-quality skin triangles and the general failure.
        if (qorGetInriaErrorCode() == 0)
            qorSetInriaErrorCode(report.queryLastClass() == 5602 ? QOR_INRIA_LOW_QUALITY_SKIN_TRIANGLES
                                                                 : QOR_INRIA_FAILED_TO_TET_MESH);
        // Running out of memory overrides whatever code the messages left.
        if (status == MESHGEMS_STATUS_NOMEM)
            qorSetInriaErrorCode(QOR_INRIA_OUT_OF_MEMORY);
        std::printf("Unable to generate mesh (%d) \n", status);
        throw QOR_DISTENE_GENERATION;
    }

    meshgems_mesh_t* result = nullptr;
    // One of two optional improvements. This one takes precedence, so the aspect ratio check below
    // is skipped when two elements through the thickness are requested.
    if (state.twoElements) {
        status = meshgems_tetra_optimise_volume_overconstrained(o.session);
        if (status != MESHGEMS_STATUS_OK) {
            std::printf("Unable to optimise volume overconstrained (%d) \n", status);
            throw QOR_DISTENE_OPTIMISE_OVERCONSTRAINED;
        }
    } else if (!p.allComponents) {
        // An intermediate look at the mesh, made only for a principal component run, to decide
        // whether another optimisation is worthwhile.
        if (meshgems_tetra_get_mesh(o.session, &result) != MESHGEMS_STATUS_OK)
            fail("unable to get resulting mesh \n", QOR_DISTENE_RESULT_MESH);
        meshgems_integer count = 0;
        if (result != nullptr) {
            if (meshgems_mesh_get_tetrahedron_count(result, &count) != MESHGEMS_STATUS_OK) {
                std::fputs("unable to get resulting tetrahedron count \n", stdout);
                qorReleaseMeshGemsObjects(o);
                // The runtime_error makes the driver return -1 at once, past the library code that
                // it would otherwise consult.
                state.result = -1;
                throw std::runtime_error("no tetrahedron count");
            }
            // Starts at minus infinity so that a mesh without readable ratios is not above the
            // limit. A tetrahedron whose ratio cannot be read is skipped.
            double worst = -std::numeric_limits<double>::infinity();
            for (int t = 1; t <= count; ++t) {
                meshgems_real ratio = 0.0;
                if (meshgems_mesh_get_tetrahedron_aspect_ratio(result, t, &ratio) == MESHGEMS_STATUS_OK)
                    worst = std::max(worst, ratio);
            }
            // A limit of 1 or less switches the check off. With a limit of 10, a worst ratio of 12
            // starts the optimisation at level 4, while 8 leaves the mesh as it is.
            if (p.maxAspectRatio > 1.0 && worst > p.maxAspectRatio) {
                qorLogPrintf("\t Worst Aspect Ratio : %g \n", worst);
                status = meshgems_tetra_set_param(o.session, "optimisation_level", "4");
                if (status != MESHGEMS_STATUS_OK) {
                    std::printf("Unable to set optimisation level(%d) \n", status);
                    throw QOR_DISTENE_OPTIMISATION_LEVEL;
                }
                status = meshgems_tetra_optimise_volume_regular(o.session);
                if (status != MESHGEMS_STATUS_OK) {
                    std::printf("Unable to optimise volume regular(%d) \n", status);
                    throw QOR_DISTENE_OPTIMISE_REGULAR;
                }
            }
        }
    }
    // Comes after the other optimisations and before the final fetch, so that its changes are part
    // of the copied result.
    if (p.sliverOptimisation) {
        informativef(p, "Will run sliver optimization with threshold angle %g deg.", p.sliverAngle);
        status = meshgems_tetra_optimise_volume_sliver(o.session);
        if (status != MESHGEMS_STATUS_OK) {
            std::printf("Unable to optimise volume sliver (%d) \n", status);
            throw QOR_DISTENE_SLIVER;
        }
    }

    // Fetched again because the optimisations may have changed the mesh since the intermediate
    // look. The pointer is cleared so that an old mesh cannot pass for the new one.
    result = nullptr;
    if (meshgems_tetra_get_mesh(o.session, &result) != MESHGEMS_STATUS_OK)
        fail("unable to get resulting mesh \n", QOR_DISTENE_RESULT_MESH);
    meshgems_integer tetCount = 0;
    if (result == nullptr || meshgems_mesh_get_tetrahedron_count(result, &tetCount) != MESHGEMS_STATUS_OK ||
        (tetCount <= 0 && !state.boundaryOnly)) {
        // A run that reports success without a mesh failed to mesh.
        if (qorGetInriaErrorCode() == 0)
            qorSetInriaErrorCode(QOR_INRIA_FAILED_TO_TET_MESH);
        fail("unable to get resulting mesh \n", QOR_DISTENE_RESULT_MESH);
    }
    // Follows steps 1 to 4, which the message callback reports at the end of the library's phases.
    qorReportVolumeMeshingProgress(5);
    // The status is stored before the throw. The logic_error leaves retry false, so the loop ends
    // and the driver can still return this value.
    state.result = qorStoreTetMeshTempObject(o.session, result, output);
    if (state.result != 0)
        throw std::logic_error("qorStoreTetMeshTempObject failed");
    if (meshgems_mesh_compute_statistics(result) != MESHGEMS_STATUS_OK)
        fail("unable to get resulting mesh \n", QOR_DISTENE_RESULT_STATISTICS);
    // Hands the mesh back to the session. It must stay after the copy and the statistics, which
    // still read the mesh.
    if (meshgems_tetra_regain_mesh(o.session, result) != MESHGEMS_STATUS_OK)
        fail("unable to get resulting mesh \n", QOR_DISTENE_REGAIN);
}

void storeTetrahedra(meshgems_mesh_t* mesh, qorTetMeshTempObject& output, int count)
{
    // Starting from the opposite infinities lets the first ratio set both bounds. Without any
    // ratio the summary prints inf and -inf.
    double lowest = std::numeric_limits<double>::infinity(), highest = -lowest;
    for (int t = 1; t <= count; ++t) {
        meshgems_integer v[4] = {0, 0, 0, 0};
        if (meshgems_mesh_get_tetrahedron_vertices(mesh, t, v) != MESHGEMS_STATUS_OK) {
            std::fputs("unable to get resulting tetrahedra \n", stdout);
            break;
        }
        // Vertices are stored zero-based, four per tetrahedron: for t = 2 the vertices 5, 1, 9, 2
        // go to entries 4 to 7 as 4, 0, 8, 1. Without a buffer, or beyond its size, the
        // tetrahedron goes to the log instead.
        if (output.tetVertices && t <= output.tetCount) {
            for (int k = 0; k < 4; ++k)
                output.tetVertices[4 * static_cast<size_t>(t - 1) + static_cast<size_t>(k)] = v[k] - 1;
        } else {
            char line[128];
            std::snprintf(line, sizeof line, " ie = %i, nodes : %i %i %i %i \n", t, v[0], v[1], v[2], v[3]);
            qorLogWrite(1, line);
            qorLogWrite(1, "\n");
        }
        meshgems_real ratio = 0.0;
        if (meshgems_mesh_get_tetrahedron_aspect_ratio(mesh, t, &ratio) == MESHGEMS_STATUS_OK) {
            lowest = std::min(lowest, ratio);
            highest = std::max(highest, ratio);
        }
    }
    std::printf("Generated %d tetrahedra with a quality within [ %g, %g ]\n", count, lowest, highest);
}

}  // namespace

// --- failure report -------------------------------------------------------

void qorTetFailureReport::addNodeId(int64_t id)
{
    // The id is the key; the running number records when it arrived.
    m_zIds.emplace(id, m_iInsertions);
    ++m_iInsertions;
}

void qorTetFailureReport::setFailureClass(int failureClass)
{
    // Both are kept because the retry test needs them: the last class tells how the run ended, the
    // set tells what else happened on the way.
    m_iLastClass = failureClass;
    m_zClasses.insert(failureClass);
}

void qorTetFailureReport::sortFailedNodeIds()
{
    // Builds a fresh snapshot in the key order of the id container and rewinds the cursor. Ids
    // added afterwards do not appear in it until this is called again.
    m_zSortedIds.clear();
    m_zSortedIds.reserve(m_zIds.size());
    for (const auto& entry : m_zIds)
        m_zSortedIds.push_back(entry.first);
    m_iCursor = 0;
}

qorTetMeshTempObject::~qorTetMeshTempObject()
{
    // The buffers come from SM_alloc and must go back through SM_free; a caller that takes one
    // over has to null the pointer here first.
    SM_free(coordinates);
    SM_free(tetVertices);
    SM_free(tetTags);
}

// --- error code, progress ---------------------------------------------------

void qorSetInriaErrorCode(int code) { t_iInriaErrorCode = code; }

// Valid on the thread that made the run. The code stays after the run until the next openRun or
// setter call on that thread, so it can still be read once the driver has returned.
int qorGetInriaErrorCode() { return t_iInriaErrorCode; }

void qorReportVolumeMeshingProgress(int step)
{
    // The monitor is called with the lock held, so it must not come back into this function or
    // into twoElementsThroughThickness on the same thread.
    const std::lock_guard<std::mutex> zLock(g_zSharedStateMutex);
    if (qorProgressMonitor* monitor = qorProgressMonitor::getInstance())
        monitor->reportVolumeMeshing(step);
}

// --- library objects and callbacks -----------------------------------------

void qorReleaseMeshGemsObjects(qorMeshGemsObjects& o)
{
    // Users go before what they were built on: the session first, then the mesh and the size map,
    // and the context that created them last. Nulling the handles keeps a second release, which
    // happens on several paths, from passing on deleted ones.
    meshgems_tetra_session_delete(o.session);
    o.session = nullptr;
    meshgems_mesh_delete(o.mesh);
    o.mesh = nullptr;
    meshgems_sizemap_delete(o.sizemap);
    o.sizemap = nullptr;
    meshgems_context_delete(o.context);
    o.context = nullptr;
}

meshgems_status_t ghs3d_interrupt_cb(meshgems_integer* interrupt, void* /*userData*/)
{
    // Sets the flag to 1 on an abort and does not touch it otherwise. A noticed abort is tested
    // first, so the host is not polled again. The run then ends with the interrupted status, which
    // runAttempt handles.
    try {
        if (t_bAbortNoticed || qorDebugIsAbortRequested())
            *interrupt = 1;
    } catch (const TYX::CaeQor::Error& error) {
        // A host whose poll itself stops the run.
        if (error.queryCode() == QOR_GENERAL_PROCESS_ABORTED)
            *interrupt = 1;
    } catch (const std::exception& error) {
        qorLogPrintf(" ghs3d_interrupt_cb : Exception thrown - %s\n", error.what());
    } catch (...) {
    }
    return MESHGEMS_STATUS_OK;
}

meshgems_status_t ghs3d_message_cb(meshgems_message_t* message, void* userData)
{
    qorTetraMessageContext* c = static_cast<qorTetraMessageContext*>(userData);
    // Without a report or parameters the handlers have nothing to work with; the message is
    // dropped.
    if (!c || !c->report || !c->parameters)
        return MESHGEMS_STATUS_OK;
    char* description = nullptr;
    meshgems_integer number = 0;
    meshgems_message_get_description(message, &description);
    meshgems_message_get_number(message, &number);
    pollAbortFromMessage(c);
    qorLogWrite(1, description ? description : "");
    qorLogWrite(1, "\n");
    // The sign sorts the messages: 0 is plain text, negative is an error, positive is a warning.
    if (number == 0) {
        const std::string text(description ? description : "");
        // Progress is read from the text: a message with both "PHASE 2" and "COMPLETED" reports
        // step 2. The quiet second attempt skips this.
        if (text.size() >= 9 && text.find("COMPLETED") != std::string::npos && !c->quiet) {
            static const char* kPhases[] = {"PHASE 1", "PHASE 2", "PHASE 3", "PHASE 4"};
            for (int k = 0; k < 4; ++k)
                if (text.find(kPhases[k]) != std::string::npos) {
                    qorReportVolumeMeshingProgress(k + 1);
                    break;
                }
        }
    } else if (number < 0) {
        handleError(c, message, number);
    } else {
        handleWarning(c, message, number);
    }
    return MESHGEMS_STATUS_OK;
}

meshgems_mesh_t* qorCreateMeshGemsSurfaceMesh(meshgems_context_t* context, qor_InpMesh_Tria& input)
{
    // Checked before the mesh exists, because the callbacks have no way to refuse a bad triangle
    // later.
    if (!trianglesNameInputNodes(input)) {
        std::fputs("a triangle names a node that is not in the input \n", stdout);
        return nullptr;
    }
    meshgems_mesh_t* mesh = meshgems_mesh_new(context);
    if (!mesh) {
        std::fputs("unable to create a new mesh \n", stdout);
        return nullptr;
    }
    // The chain stops at the first registration that fails, and the optional ones below are then
    // skipped as well.
    bool ok = meshgems_mesh_set_get_vertex_count(mesh, vertexCountCb, &input) == MESHGEMS_STATUS_OK &&
              meshgems_mesh_set_get_triangle_count(mesh, triangleCountCb, &input) == MESHGEMS_STATUS_OK &&
              meshgems_mesh_set_get_vertex_coordinates(mesh, vertexCoordinatesCb, &input) == MESHGEMS_STATUS_OK &&
              meshgems_mesh_set_get_triangle_vertices(mesh, triangleVerticesCb, &input) == MESHGEMS_STATUS_OK;
    // Registered only when needed; an input without hard points leaves the required status of its
    // vertices to the library.
    if (ok && input.hardPointCount > 0)
        ok = meshgems_mesh_set_get_vertex_required_status(mesh, vertexRequiredCb, &input) == MESHGEMS_STATUS_OK;
    if (ok && input.edgeCount > 0)
        ok = meshgems_mesh_set_get_edge_count(mesh, edgeCountCb, &input) == MESHGEMS_STATUS_OK &&
             meshgems_mesh_set_get_edge_vertices(mesh, edgeVerticesCb, &input) == MESHGEMS_STATUS_OK &&
             meshgems_mesh_set_get_edge_required_status(mesh, edgeRequiredCb, &input) == MESHGEMS_STATUS_OK;
    if (!ok) {
        // The caller has not received the mesh yet, so it cannot release it and it has to be
        // deleted here.
        meshgems_mesh_delete(mesh);
        return nullptr;
    }
    return mesh;
}

int qorStoreTetMeshTempObject(meshgems_tetra_session_t* session, meshgems_mesh_t* mesh, qorTetMeshTempObject& output)
{
    qorLogMemoryDump(1, " Before qorStoreTetMeshTempObject");
    meshgems_integer vertices = 0, tets = 0, subdomains = 0;
    if (meshgems_mesh_get_vertex_count(mesh, &vertices) != MESHGEMS_STATUS_OK) {
        std::fputs("unable to get resulting vertex count \n", stdout);
        return -1;
    }
    if (meshgems_mesh_get_tetrahedron_count(mesh, &tets) != MESHGEMS_STATUS_OK) {
        std::fputs("unable to get resulting tetrahedron count \n", stdout);
        return -1;
    }
    // A failed query counts as no subdomains, which leaves the output buffers unreplaced below.
    if (meshgems_tetra_get_subdomain_count(session, &subdomains) != MESHGEMS_STATUS_OK)
        subdomains = 0;
    // Buffers are replaced only for a result with vertices, tetrahedra and subdomains. Otherwise
    // the old buffers and counts stay, and the loops below write within those or, where there is
    // no room, to the log.
    if (vertices > 0 && tets > 0 && subdomains > 0) {
        SM_free(output.coordinates);
        output.coordinates = nullptr;
        SM_free(output.tetVertices);
        output.tetVertices = nullptr;
        // Tests the old subdomain count, so it must run before the count is overwritten. Tags
        // exist only for more than one subdomain, the same rule as in the allocation below.
        if (output.subdomainCount > 1) {
            SM_free(output.tetTags);
            output.tetTags = nullptr;
        }
        output.vertexCount = vertices;
        output.tetCount = tets;
        output.subdomainCount = subdomains;
        // Sizes are computed in size_t to avoid int overflow: 1000 vertices need 24000 bytes.
        output.coordinates = static_cast<double*>(SM_alloc(3 * sizeof(double) * static_cast<size_t>(vertices)));
        output.tetVertices = static_cast<int32_t*>(SM_alloc(4 * sizeof(int32_t) * static_cast<size_t>(tets)));
        if (subdomains > 1)
            output.tetTags = static_cast<int32_t*>(SM_alloc(sizeof(int32_t) * static_cast<size_t>(tets)));
        output.vertexCursor = 0;
        output.tetCursor = 0;
    }
    for (int v = 1; v <= vertices; ++v) {
        double xyz[3] = {0, 0, 0};
        if (meshgems_mesh_get_vertex_coordinates(mesh, v, xyz) != MESHGEMS_STATUS_OK) {
            std::fputs("unable to get resulting vertices \n", stdout);
            break;
        }
        // Vertex v fills entries 3(v - 1) onwards, so vertex 4 goes to entries 9 to 11. A failed
        // allocation sends the coordinates to the log rather than through a null pointer.
        if (output.coordinates && v <= output.vertexCount) {
            for (int d = 0; d < 3; ++d)
                output.coordinates[3 * static_cast<size_t>(v - 1) + static_cast<size_t>(d)] = xyz[d];
        } else {
            char line[160];
            std::snprintf(line, sizeof line, " ip: %i, coord: %g %g %g\n", v, xyz[0], xyz[1], xyz[2]);
            qorLogWrite(1, line);
            qorLogWrite(1, "\n");
        }
    }
    storeTetrahedra(mesh, output, tets);
    // A single subdomain needs no tags, as the tetrahedra all belong to it.
    if (subdomains != 1) {
        std::vector<int32_t> tags;
        tags.reserve(static_cast<size_t>(std::max(tets, 0)));
        for (int t = 1; t <= tets; ++t) {
            meshgems_integer tag = 0;
            // If the library gives no tag, the 0 set above is stored, which keeps the tags in step
            // with the tetrahedra.
            meshgems_mesh_get_tetrahedron_tag(mesh, t, &tag);
            tags.push_back(tag);
        }
        // Copies only when the buffer was made for exactly this number of tetrahedra, so old tags
        // of another size are not overrun.
        if (output.tetTags && tets > 1 && output.tetCount == tets)
            std::copy(tags.begin(), tags.end(), output.tetTags);
    }
    qorLogMemoryDump(1, " After Out_StoreMesh (INRIA+OutMeshClass) ");
    return 0;
}

// --- the runs -----------------------------------------------------------------

int runDisteneTetraMesher(const qorTetraParameters& parameters, qor_InpMesh_Tria& input,
                          qorTetMeshTempObject& output, qorTetFailureReport& report)
{
    AttemptState state;
    // Read once before the loop, so both attempts work with the same settings.
    state.twoElements = twoElementsThroughThickness();
    state.boundaryOnly = parameters.boundaryOnly || qorEnvGhs3dEmptyTetMeshOnly() == 1;
    state.safeMode = parameters.safeBoundaryRegeneration;
    bool lastSafe = state.safeMode;
    for (;;) {
        state.retry = false;
        // Records the mode this attempt starts in. A failing standard attempt switches
        // state.safeMode itself, so that field no longer tells afterwards how the attempt was run.
        lastSafe = state.safeMode;
        // Context, objects and guard are new in each pass, while the report is shared: classes and
        // node ids of a failed first attempt remain in it after a successful second one.
        qorTetraMessageContext messageContext;
        messageContext.parameters = &parameters;
        messageContext.input = &input;
        messageContext.report = &report;
        messageContext.quiet = state.quiet;
        messageContext.twoElementsThroughThickness = state.twoElements;
        qorMeshGemsObjects objects;
        qorMeshGemsObjectsGuard guard{objects};
        try {
            runAttempt(parameters, input, output, report, state, objects, messageContext);
        } catch (const TYX::CaeQor::Error& error) {
            qorReleaseMeshGemsObjects(objects);
            // Only an abort reaches the caller as an Error. Another one ends the loop with
            // state.result unchanged.
            if (error.queryCode() == QOR_GENERAL_PROCESS_ABORTED)
                throw;
        } catch (const std::logic_error& error) {
            // Reached for the retry as well as for a failed copy; state.retry tells them apart
            // below.
            logLogicError(error);
            qorReleaseMeshGemsObjects(objects);
        } catch (qorDistene_errors) {
            qorReleaseMeshGemsObjects(objects);
            state.result = 1;
        } catch (const std::runtime_error&) {
            // The result mesh answered no tetrahedron count.
            return -1;
        }
        qorReleaseMeshGemsObjects(objects);
        if (!state.retry)
            break;
    }
    // A safe attempt that left tetrahedra in the output is judged by its own result, even if
    // messages on the way set a library code.
    if (lastSafe && output.tetCount > 0)
        return state.result;
    const int code = qorGetInriaErrorCode();
    if (code > 0) {
        // This one code is thrown as an enumerator, so callers need a handler for that type. Other
        // positive codes are returned, and with no code the result of the attempt is.
        if (code == QOR_INRIA_BOUNDING_VOLUME_SEEDING_TOO_CLOSE)
            throw QOR_INRIA_BOUNDING_VOLUME_SEEDING_TOO_CLOSE;
        return code;
    }
    return state.result;
}

int runDisteneTetraBoundaryMesher(const qorTetraParameters& parameters, qor_InpMesh_Tria& input,
                                  qorTetFailureReport& report)
{
    const qorTetraParameters& p = parameters;
    qorTetraMessageContext messageContext;
    messageContext.parameters = &parameters;
    messageContext.input = &input;
    messageContext.report = &report;
    messageContext.twoElementsThroughThickness = twoElementsThroughThickness();
    qorMeshGemsObjects o;
    qorMeshGemsObjectsGuard guard{o};
    int result = 0;
    // A single attempt without a retry and without copying the mesh: what the caller gets is the
    // return value, the library code and the failure report.
    try {
        char value[64];
        openRun(p, input, o, messageContext);
        o.session = meshgems_tetra_session_new(o.context);
        if (!o.session)
            fail("unable to create a new tetmesh session \n", QOR_DISTENE_SESSION);
        if (meshgems_tetra_set_surface_mesh(o.session, o.mesh) != MESHGEMS_STATUS_OK)
            fail("unable to set surface mesh \n", QOR_DISTENE_SET_SURFACE_MESH);
        std::snprintf(value, sizeof value, "%i", p.verbose);
        setParam(o.session, "verbose", value, "error setting param -verbose- \n", QOR_DISTENE_VERBOSE);
        const bool hardPoints = input.hardPointCount > 0;
        if (hardPoints)
            informativef(p, "\n # internal HardPoints inside volume = %d \n", input.hardPointCount);
        // Same limits as in runAttempt: 5 with hard points, otherwise the largest 32-bit integer.
        // Safe mode plays no part here.
        std::snprintf(value, sizeof value, "%i", hardPoints ? 5 : 2147483647);
        setParam(o.session, "max_error_count", value, "error setting param -max_error_count- \n",
                 QOR_DISTENE_MAX_ERROR_COUNT);
        informative(p, " component option : ALL COMPONENTS");
        // Component, gradation and scale are fixed in this run; the caller's values for them do
        // not reach the session.
        setParam(o.session, "component", "0", "error setting param -component- \n", QOR_DISTENE_COMPONENT);
        setParam(o.session, "gradation", "1.05", "error setting param -gradation- \n", QOR_DISTENE_GRADATION);
        informativef(p, "\n *internal* gradation (aka \"gradation\") = %g \n", 1.05);
        setParam(o.session, "scale", "1.0", "error setting param -scale- \n", QOR_DISTENE_SCALE);
        const meshgems_status_t status = meshgems_tetra_mesh_boundary(o.session);
        // An interrupted run takes this path too and ends with a failure code, not with the abort
        // Error that runAttempt throws.
        if (status != MESHGEMS_STATUS_OK && status != MESHGEMS_STATUS_WARNING) {
            if (qorGetInriaErrorCode() == 0)
                qorSetInriaErrorCode(QOR_INRIA_FAILED_TO_TET_MESH);
            if (status == MESHGEMS_STATUS_NOMEM)
                qorSetInriaErrorCode(QOR_INRIA_OUT_OF_MEMORY);
            std::printf("Unable to generate mesh (%d) \n", status);
            throw QOR_DISTENE_GENERATION;
        }
    } catch (qorDistene_errors) {
        result = 1;
    }
    // Done before the code is examined; the guard then finds null handles when the function
    // returns or throws.
    qorReleaseMeshGemsObjects(o);
    const int code = qorGetInriaErrorCode();
    if (code > 0) {
        if (code == QOR_INRIA_BOUNDING_VOLUME_SEEDING_TOO_CLOSE)
            throw QOR_INRIA_BOUNDING_VOLUME_SEEDING_TOO_CLOSE;
        return code;
    }
    return result;
}
