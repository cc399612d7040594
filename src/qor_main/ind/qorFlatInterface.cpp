// The flat exported interface: qorInit and qorEnd, and one forwarder per
// driver operation.  A forwarder without a driver answers its fixed default
// and calls nothing; no exception leaves a forwarder (qorAbort excepted),
// since a C host cannot catch one.  Every forwarder runs through qorForward
// (or its checked and void forms), so the driver lookup, the check of the
// host's pointers, the catch-all and the default answer are written once.
#include "qor/qor_flat.h"

#include <climits>
#include <cstdio>
#include <exception>
#include <list>
#include <unordered_set>
#include <vector>

#include "CQORSupportAdapters.h"
#include "CaeUtils_Timer.h"
#include "qor/qor_driver.h"
#include "qorDriverFrames.h"
#include "qorNodeLoopDumps.h"
#include "qorReportChannels.h"
#include "qorServices.h"
#include "qor_error.h"

using TYX::CaeQor::MeshDriverQOR;
using TYX::CaeQor::MeshGeomSupportServices;

namespace {

// The services record of the last qorInit; it lives until the driver made
// over it is gone (qorEnd or the next qorInit).
MeshGeomSupportServices* s_pzFlatServices = nullptr;

// Makes pzKeep the record held here and deletes the one held before. qorInit passes its new record
// and qorEnd passes null. In both cases the driver made over the old record must already have been
// replaced or deleted, because the old record is gone on return.
void releaseFlatServices(MeshGeomSupportServices* pzKeep)
{
    // Keeping the record that is already held must not delete it. The same test makes a second
    // call with null do nothing.
    if (s_pzFlatServices != pzKeep) {
        delete s_pzFlatServices;
        s_pzFlatServices = pzKeep;
    }
}

// "Bad input": the answer of an operation whose required host pointer is
// null.  Queries answer as without a driver instead and write nothing.
constexpr int kBadInput = 111;

// An input array is given, or not needed because its count is 0 or less.
template <class Count>
bool arrayGiven(Count count, const void* array)
{
    // The count is looked at first, so a null array passes when nothing would be read from it: (0,
    // null) and (-1, null) are accepted, (3, null) is not. Count is a template parameter because
    // callers pass int, unsigned and long long; for an unsigned count the test comes down to
    // "equal to 0". The length of the array cannot be checked.
    return count <= 0 || array != nullptr;
}

// "Internal error": the answer of an operation that answers a code when
// an exception the driver did not turn into a code reaches the forwarder.
constexpr int kInternalError = 321;

// "Refused while a library operation is in progress": qorEnd, qorInit and
// the mesh memory release asked for during a run.
constexpr int kRunInProgress = 320;

// A line on report channel 1 (the mesh summary); never throws.  During a
// run the channel stays open: the run may be writing into it.
void writeReportLine(const char* psLine) noexcept
{
    // The function is noexcept and is also called while another exception is being handled. An
    // exception that got out would end the process, so a line that cannot be written is dropped.
    try {
        qorLogOpen(1);
        qorLogWrite(1, psLine);
        if (!qorRunInProgress())
            qorLogClose(1);
    } catch (...) {
    }
}

// Inside a catch block of a forwarder: logs what escaped the driver on
// report channel 1 and answers the code of an operation that answers codes:
// the library's error keeps its own (positive) code, exhausted memory gives
// 28, anything else the internal-error code.
int escapedExceptionCode(const char* psOperation) noexcept
{
    // The two starting values are the answer for an exception of unknown type: the last handler
    // below is empty and leaves both as they are.
    int iCode = kInternalError;
    char acWhat[160] = "unknown exception";
    try {
        // Throws the exception in flight again, so that its type can be sorted out here once for
        // all callers. This works only while a handler is active; called from anywhere else, a
        // bare throw ends the program.
        throw;
    } catch (const TYX::CaeQor::Error& zError) {
        // Only a positive code may reach the host as a failure. An error with code 61 answers 61,
        // while one with code 0 or -3 keeps the internal-error code 321.
        if (zError.queryCode() > 0)
            iCode = zError.queryCode();
        // The log line shows the error's own code even where the answer was replaced, so a code of
        // -3 can still be found in the report next to the answer 321.
        std::snprintf(acWhat, sizeof acWhat, "library error %d", static_cast<int>(zError.queryCode()));
    } catch (const std::bad_alloc&) {
        // std::bad_alloc derives from std::exception, so its handler has to stand before the
        // general one; the other way round, exhausted memory would answer 321.
        iCode = QOR_GENERAL_NOT_ENOUGH_MEMORY;
        std::snprintf(acWhat, sizeof acWhat, "out of memory");
    } catch (const std::exception& zError) {
        // what() belongs to the exception object, so its text is copied into the local buffer
        // while the handler still holds the object. At most 159 characters are kept.
        std::snprintf(acWhat, sizeof acWhat, "%s", zError.what());
    } catch (...) {
    }
    // Both buffers are on the stack and of fixed size, so that the report needs no further memory
    // here when memory has just run out. A longer line is cut by snprintf.
    char acLine[320];
    std::snprintf(acLine, sizeof acLine, " %s : %s left the library operation - answer %d \n", psOperation, acWhat,
                  iCode);
    writeReportLine(acLine);
    return iCode;
}

// The body every forwarder shares: without a driver the fixed default,
// with a required host pointer missing the bad-input answer (nothing is
// read or written), otherwise the driver's answer; anything thrown gives
// the answer for a failure.
template <class Result, class Call>
Result qorForwardCore(Result noDriver, Result badInput, Result thrown, bool inputsGiven, Call&& call)
{
    // The driver lookup stands inside the try as well, so an exception thrown by GetMeshDriver
    // gives the answer for a failure like one from the operation itself.
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        // The driver is tested before the inputs. A call that has neither a driver nor its
        // pointers therefore answers noDriver and not badInput.
        if (pzDriver == nullptr)
            return noDriver;
        // inputsGiven was worked out by the forwarder before this call, so the operation's lambda,
        // which may dereference the host's pointers, is entered only when the test held.
        if (!inputsGiven)
            return badInput;
        return call(*pzDriver);
    } catch (...) {
    }
    // Reached only after an exception was caught; the other ways through the function return
    // inside the try.
    return thrown;
}

// For operations that do not answer an error code: an exception gives the same answer as a missing
// driver and is not logged. Result is named at each call, so that the defaults and the driver's
// answer share one type.
template <class Result, class Call>
Result qorForwardChecked(Result noDriver, Result badInput, bool inputsGiven, Call&& call)
{
    return qorForwardCore<Result>(noDriver, badInput, noDriver, inputsGiven, call);
}

// For operations without required pointers, or whose pointers are handed on to the driver
// untested. Three of the core's answers become one, so the host cannot tell from the value why it
// got the default.
template <class Result, class Call>
Result qorForward(Result noDriver, Call&& call)
{
    return qorForwardCore<Result>(noDriver, noDriver, noDriver, true, call);
}

// The form of the operations that answer a code: a missing host pointer
// answers 111, and an exception that reaches the forwarder answers its code
// (the internal-error code unless it carries one) and is logged.  The
// answer without a driver stays that function's own.
template <class Call>
int qorForwardCode(const char* psOperation, int noDriver, bool inputsGiven, Call&& call)
{
    // The steps match qorForwardCore, but the catch differs: the answer depends on the exception,
    // so it cannot be fixed beforehand as a parameter.
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return noDriver;
        // With a driver present, a missing pointer answers 111 whatever the function's own
        // noDriver value is; that lets the host tell bad input from a call made before qorInit.
        if (!inputsGiven)
            return kBadInput;
        return call(*pzDriver);
    } catch (...) {
        // Must be called from inside this handler, because escapedExceptionCode throws the current
        // exception again to learn its type. psOperation is the exported function's name, passed
        // as __func__, and starts the log line.
        return escapedExceptionCode(psOperation);
    }
}

// For operations without an answer. With a missing driver, a missing pointer or an exception the
// host hears nothing; output arguments then hold whatever they held before, or what the driver had
// written up to the exception.
template <class Call>
void qorForwardVoid(bool inputsGiven, Call&& call)
{
    // The core needs a result type, so the lambda returns a dummy 0 and the answer is thrown away.
    qorForwardCore<int>(0, 0, 0, inputsGiven, [&](MeshDriverQOR& zDriver) {
        call(zDriver);
        return 0;
    });
}

// The short form for operations without required pointers. The overload is chosen by the number of
// arguments, so leaving out the test by mistake compiles and silently turns the check off.
template <class Call>
void qorForwardVoid(Call&& call)
{
    qorForwardVoid(true, call);
}

// A face run answers minus the number of faces that failed when nothing
// else went wrong; the host gets a failure code instead (-1 is the answer
// without a driver, and -2 to -4 decode as internal states): the code the
// host was told for the first face of the request that failed, else the
// first face failure of the run, else 1 ("Failed to mesh").
int failedFacesCode(MeshDriverQOR& zDriver, int count, const int* faceIds)
{
    // Walks the error types of the run in the driver's order and asks for the faces of each.
    // Example: the request holds faces 7 and 9, code 45 lists face 3 and code 61 lists face 9.
    // Code 45 is kept as the first of the run, then face 9 matches and the answer is 61. Had the
    // request held only face 7, the answer would be 45.
    int iFirstOfRun = 0;
    const int nTypes = zDriver.queryNumFacesErrorTypes();
    // The null and count tests keep the pointer arithmetic valid: without a usable list both ends
    // of the range are the same pointer and the set is empty. A set makes each lookup below cheap
    // and folds ids given twice.
    const std::unordered_set<int> zRequested(faceIds, faceIds + (faceIds != nullptr && count > 0 ? count : 0));
    std::vector<int> aiFaces;
    for (int t = 0; t < nTypes; ++t) {
        // Codes of 0 and below are passed over, since the whole purpose here is an answer the host
        // can take for a failure.
        const int iCode = zDriver.queryFacesErrorTypesByIndex(t);
        if (iCode <= 0)
            continue;
        // Kept before the faces are looked at, so that there is still an answer when none of the
        // listed faces belongs to the request.
        if (iFirstOfRun == 0)
            iFirstOfRun = iCode;
        // With an empty request no face can match, so the face lists are not fetched; the loop
        // then only finds the first positive code.
        const int nFaces = zDriver.queryNumFacesForErrorType(iCode);
        if (nFaces <= 0 || zRequested.empty())
            continue;
        // The driver writes into this buffer without being told its length, so it is sized from
        // the driver's own count first. The vector is reused from one error type to the next, and
        // assign clears what the last one left.
        aiFaces.assign(static_cast<size_t>(nFaces), 0);
        const int nGot = zDriver.queryFacesForErrorType(iCode, aiFaces.data());
        // Bounded by the number written and by the size of the buffer, so a list that differs from
        // the count asked before is not read past its end. The first match decides: "first"
        // follows the order of error types, not the order of the ids in the request.
        for (int f = 0; f < nGot && f < nFaces; ++f)
            if (zRequested.count(aiFaces[static_cast<size_t>(f)]) != 0)
                return iCode;
    }
    // Without any positive code on record the general failure is answered, so this function does
    // not return 0 or a negative value.
    return iFirstOfRun > 0 ? iFirstOfRun : QOR_GENERAL_FAILED;
}

// A face run in which some faces failed: the line for the report and the
// failure code the host gets.
int failedRunAnswer(MeshDriverQOR& zDriver, int nFailed, int count, const int* faceIds)
{
    // The count of failed faces appears only in this line; the host's answer is a code and no
    // longer carries it.
    char acLine[160];
    std::snprintf(acLine, sizeof acLine, " Face run : %d face(s) failed to mesh \n", nFailed);
    writeReportLine(acLine);
    return failedFacesCode(zDriver, count, faceIds);
}

// The answer of a face run to the host: a negative count of failed faces
// becomes a failure code.
int faceRunAnswer(MeshDriverQOR& zDriver, int iAnswer, int count, const int* faceIds)
{
    // An answer of 0 or above is passed on unchanged, whether success or a code the driver chose.
    // An answer of -3 means three failed faces: the line says 3 and the host gets the code found
    // by failedFacesCode.
    if (iAnswer >= 0)
        return iAnswer;
    return failedRunAnswer(zDriver, -iAnswer, count, faceIds);
}

// A map run answers 0 when only some of its faces failed: the host gets the
// failure as from a face run, judged on the requested faces left without a
// mesh (an answer of 0 names no unknown id and no face left out).
int mapRunAnswer(MeshDriverQOR& zDriver, int iAnswer, int count, const int* faceIds)
{
    // Only an answer of 0 with a usable list needs the closer look below. Any other answer is
    // handled as for a face run, which also passes a 0 for an empty request straight back.
    if (iAnswer != 0 || faceIds == nullptr || count <= 0)
        return faceRunAnswer(zDriver, iAnswer, count, faceIds);
    // Counts each id once. With the request 5, 5, 8, where only face 8 has elements, the list
    // becomes just 5 and one failed face is reported, not two. insert tells through its second
    // value whether the id is new, and the driver is asked only for new ones.
    std::unordered_set<int> zSeen;
    std::vector<int> aiUnmeshed;
    for (int i = 0; i < count; ++i)
        if (zSeen.insert(faceIds[i]).second && zDriver.queryNumFaceElements(faceIds[i]) <= 0)
            aiUnmeshed.push_back(faceIds[i]);
    // Each requested face has elements, so the driver's 0 stands.
    if (aiUnmeshed.empty())
        return 0;
    // The unmeshed faces take the place of the request from here on. The code is thus looked for
    // among the faces that really lack a mesh, and not among those that were meshed.
    const int nFailed = static_cast<int>(aiUnmeshed.size());
    return failedRunAnswer(zDriver, nFailed, nFailed, aiUnmeshed.data());
}

// The arrays of a node-loop request: the per-loop counts, and the ids and
// coordinates of all points of all loops.
bool loopsGiven(int loopCount, const int* pointsPerLoop, const int* pointIds, const double* coordinates)
{
    // The counts have to be tested before the loop below reads them. With loopCount 0 or less the
    // array may be null; the loop then does not run and the total stays 0.
    if (!arrayGiven(loopCount, pointsPerLoop))
        return false;
    // Summed in a wider type than the counts, since many int counts together could overflow an
    // int.
    long long llTotal = 0;
    // Counts of 0 and below add nothing, so a negative one cannot hide the points of another loop:
    // 4, 0, -1 and 3 give a total of 7.
    for (int l = 0; l < loopCount; ++l)
        if (pointsPerLoop[l] > 0)
            llTotal += pointsPerLoop[l];
    // One id array and one coordinate array serve all loops, so the total decides whether they are
    // needed. Their real lengths are not known here.
    return arrayGiven(llTotal, pointIds) && arrayGiven(llTotal, coordinates);
}

}  // namespace

extern "C" {

// Gathers the host's callback tables in a new services record and makes the driver over it. Tables
// are optional: a null one leaves its member as the record's constructor set it. The answer is 320
// when refused and otherwise 0, also after an exception, so 0 alone does not prove that a driver
// exists.
int qorInit(const QOR_TzVertexSupportTable* vertexTable, const QOR_TzEdgeSupportTable* edgeTable,
            const QOR_TzFaceSupportTable* faceTable, const QOR_TzVolumeSupportTable* volumeTable,
            const QOR_TzMeshVertexSupportTable* meshVertexTable, const QOR_TzMeshEdgeSupportTable* meshEdgeTable,
            const QOR_TzMeshFaceSupportTable* meshFaceTable, const QOR_TzPatchSupportTable* patchTable,
            const QOR_TzMeshVolumeSupportTable* meshVolumeTable,
            const QOR_TzRepairVolumeSupportTable* repairVolumeTable, const QOR_TzAnalysisSupportTable* analysisTable,
            const QOR_TzErrorSupportTable* errorTable, const QOR_TzDebugSupportTable* debugTable,
            const QOR_TzElementSupportTable* elementTable, const QOR_TzMeshOptionsSupportTable* meshOptionsTable,
            const QOR_TzHybridMesherSupportTable* hybridMesherTable, const QOR_TzBLOptionsSupportTable* blOptionsTable,
            QOR_AmSupport* amSupport, QOR_MeshingFromFacetsSupport* meshingFromFacetsSupport,
            QOR_PxbLibraryLoader* pxbLibraryLoader)
{
    // Replacing the driver under a run (from one of its callbacks, or from
    // another thread) would delete what the run is using.
    if (qorRunInProgress()) {
        // The refusal comes before any adapter is installed or any record made, so the running
        // operation keeps the services it started with.
        writeReportLine(" qorInit : refused, a library operation is in progress \n");
        return kRunInProgress;
    }
    try {
        // A new record on every call; the previous one goes once the driver
        // made over it is replaced.
        auto* pzServices = new MeshGeomSupportServices();
        // Each given table goes through the install function of its own adapter class, and the
        // record holds the result. qorEnd calls the matching uninstall functions, so a new kind of
        // table needs a line in both places.
        if (vertexTable != nullptr)
            pzServices->pzVertexSupport = CQORVertexSupport::install(vertexTable);
        if (edgeTable != nullptr)
            pzServices->pzEdgeSupport = CQOREdgeSupport::install(edgeTable);
        if (faceTable != nullptr)
            pzServices->pzFaceSupport = CQORFaceSupport::install(faceTable);
        if (volumeTable != nullptr)
            pzServices->pzVolumeSupport = CQORVolumeSupport::install(volumeTable);
        if (meshVertexTable != nullptr)
            pzServices->pzMeshVertexSupport = CQORMeshVertexSupport::install(meshVertexTable);
        if (meshEdgeTable != nullptr)
            pzServices->pzMeshEdgeSupport = CQORMeshEdgeSupport::install(meshEdgeTable);
        if (meshFaceTable != nullptr)
            pzServices->pzMeshFaceSupport = CQORMeshFaceSupport::install(meshFaceTable);
        if (patchTable != nullptr)
            pzServices->pzPatchSupport = CQORPatchSupport::install(patchTable);
        if (analysisTable != nullptr)
            pzServices->pzAnalysisSupport = CQORAnalysisSupport::install(analysisTable);
        if (repairVolumeTable != nullptr)
            pzServices->pzRepairVolumeSupport = CQORRepairVolumeSupport::install(repairVolumeTable);
        if (meshVolumeTable != nullptr)
            pzServices->pzMeshVolumeSupport = CQORMeshVolumeSupport::install(meshVolumeTable);
        if (meshOptionsTable != nullptr)
            pzServices->pzMeshOptionsSupport = CQORMeshOptionsSupport::install(meshOptionsTable);
        if (errorTable != nullptr)
            pzServices->pzErrorHandler = CQORErrorSupport::install(errorTable);
        if (debugTable != nullptr)
            pzServices->pzDebugSupport = CQORDebugSupport::install(debugTable);
        if (elementTable != nullptr)
            pzServices->pzElementSupport = CQORElementSupport::install(elementTable);
        if (hybridMesherTable != nullptr)
            pzServices->pzHybridMesherSupport = CQORHybridMesherSupport::install(hybridMesherTable);
        if (blOptionsTable != nullptr)
            pzServices->pzBLOptionsSupport = CQORBLOptionsSupport::install(blOptionsTable);
        // This and the next two arguments are already interface objects, so they go into the
        // record without an adapter. Only the pointer is kept; the object stays the host's and has
        // to live as long as the driver uses it.
        if (amSupport != nullptr)
            pzServices->pzAmSupport = amSupport;
        if (meshingFromFacetsSupport != nullptr)
            pzServices->pzMeshingFromFacetsSupport = meshingFromFacetsSupport;
        if (pxbLibraryLoader != nullptr)
            pzServices->pzPxbLibraryLoader = pxbLibraryLoader;
        // The new driver is made before the old record is released. In the other order the
        // previous driver would for a while refer to a deleted record.
        CreateMeshDriver(pzServices);
        releaseFlatServices(pzServices);
    } catch (...) {
        // A failure shows as forwarders answering as without a driver.
    }
    return 0;
}

// Takes down in turn the adapters, the driver and the services record, then writes the time spent
// and closes the report channels. Answers 0, or 1 when a teardown step threw, or 320 when an
// operation is running.
int qorEnd(void)
{
    // A teardown under a run (from one of its callbacks, or from another
    // thread) would delete what the run is using: refused, nothing changes.
    if (qorRunInProgress()) {
        writeReportLine(" qorEnd : refused, a library operation is in progress \n");
        return kRunInProgress;
    }
    int iResult = 0;
    // Started before the first step, so that the time in the report covers the teardown. It is
    // stopped in the second try block, which is reached with or without a failure.
    TYX::CaeUtils::Timer zTimer;
    zTimer.Start();
    try {
        // The uninstall calls are made for all adapter kinds, whether or not the host gave that
        // table to qorInit.
        CQORVertexSupport::uninstall();
        CQOREdgeSupport::uninstall();
        CQORFaceSupport::uninstall();
        CQORVolumeSupport::uninstall();
        CQORMeshVertexSupport::uninstall();
        CQORMeshEdgeSupport::uninstall();
        CQORMeshFaceSupport::uninstall();
        CQORMeshVolumeSupport::uninstall();
        CQORPatchSupport::uninstall();
        CQORRepairVolumeSupport::uninstall();
        CQORElementSupport::uninstall();
        CQORAnalysisSupport::uninstall();
        CQORMeshOptionsSupport::uninstall();
        CQORHybridMesherSupport::uninstall();
        CQORBLOptionsSupport::uninstall();
        CQORErrorSupport::uninstall();
        CQORDebugSupport::uninstall();
        // The driver goes before the record below, since it was made over that record. After this
        // the forwarders give their answers for a missing driver until the next qorInit.
        MeshDriverQOR::deleteInstance();
        // Null as the record to keep means that the held one is deleted and none is left; a second
        // qorEnd finds nothing to delete here.
        releaseFlatServices(nullptr);
    } catch (...) {
        iResult = 1;
    }
    // A separate try, so that trouble with the report neither changes the result of the teardown
    // nor leaves this function as an exception.
    try {
        zTimer.Stop();
        char acCaption[256];
        std::snprintf(acCaption, sizeof acCaption, " \t Time spent in qorEnd =  %15.6f seconds \n", zTimer.GetTime());
        qorLogMemoryDump(1, acCaption);
        qorLogMemoryDump(1, " >> qorEnd - End");
        // Comes last, after both lines have been handed to channel 1. It closes all channels and
        // not just that one, since the library is done with reporting.
        qorLogCloseAll();
    } catch (...) {
    }
    return iResult;
}

void qorAbort(void)
{
    // From a callback on the run's thread the abort code leaves on purpose:
    // it unwinds to the library operation that called the host.  From any
    // other thread (a cancel button) the request is held and the run answers
    // it at its next poll.  Outside every operation there is nothing to
    // abort and nobody to catch the code, so the request is ignored, as is
    // one made while an earlier abort is being cleaned up.
    if (GetMeshDriver() == nullptr)
        return;
    // Only the Unwind route throws; for the other routes the function simply returns to the host.
    // The routing decides this, not the host, so a callback must expect that qorAbort may not
    // return. If the error gets as far as qorForwardCode, its code becomes the operation's answer,
    // provided it is positive.
    if (qorRouteAbortRequest() == qorAbortRoute::Unwind)
        throw TYX::CaeQor::Error(QOR_GENERAL_PROCESS_ABORTED);
}

// The answer is a null pointer when there is no driver or when the lookup throws, so the host has
// to test it before using it as a string.
char* qorDecodeError(int code)
{
    return qorForward<char*>(nullptr, [&](MeshDriverQOR& d) { return d.decodeError(code); });
}

void qorCleanupShellToSolid(void)
{
    // Releases the results of the last shell-to-solid request.
    qorForwardVoid(true, [&](MeshDriverQOR& d) { d.cleanupShellToSolid(); });
}

int qorReleaseMainMeshMemory(void)
{
    // Three plain outcomes: -1 without a driver, 320 during a run and 0 once the memory is
    // released. An exception from the release answers its own code. The run test stands inside the
    // lambda, so the missing driver is noticed first.
    return qorForwardCode(__func__, -1, true, [&](MeshDriverQOR& d) {
        // The run's mesh is not deleted under it (the driver refuses too).
        if (qorRunInProgress()) {
            writeReportLine(" qorReleaseMainMeshMemory : refused, a library operation is in progress \n");
            return kRunInProgress;
        }
        // The driver's function is not used for an answer, so reaching the next line is what
        // counts as success.
        d.ReleaseMainMeshMemory();
        return 0;
    });
}

// Calls a static member of the driver class, so no driver instance is needed and the shared
// forwarding helpers are not involved. The access pointer is handed on as given.
int qorPolyContainerAccessInit(QOR_PolyContainerAccess* access)
{
    return MeshDriverQOR::PolyContainerAccessInit(access);
}

void qorCreateNodeIterator(int entityType, int entityId, int flag)
{
    // Only the low byte of the flag counts, as for a one-byte boolean passed in an int: 1 and 0xff
    // give true, 0x100 gives false.
    qorForwardVoid([&](MeshDriverQOR& d) { d.createNodeIterator(entityType, entityId, (flag & 0xff) != 0); });
}

// Meshes loops of nodes given as flat arrays: pointsPerLoop says how many of the following ids and
// coordinates belong to each loop. The input is handed to the dump function first and then meshed.
// The answer without a driver is 0 here, while most other meshing entries use -1.
int qorMeshLoopsExplicitDominantType(int entityId, int loopCount, int* pointsPerLoop, int* pointIds,
                                     double* coordinates, int nextNodeId, double elementSize, int elementType,
                                     int elementOrder, int dominantElementType)
{
    // Worked out once and used twice: the dump reads the same arrays as the mesher, so it must not
    // run on a request that is about to be refused.
    const bool bGiven = loopsGiven(loopCount, pointsPerLoop, pointIds, coordinates);
    if (bGiven) {
        try {
            // Comes before the mesher, so the input is already dumped should the run fail. It also
            // takes place without a driver. An exception from it is swallowed, because a dump that
            // cannot be made must not stop the meshing. The dominant element type is not part of
            // the dump.
            qorDumpNodeLoops(entityId, loopCount, pointsPerLoop, pointIds, coordinates, nextNodeId, elementSize,
                             elementType, elementOrder);
        } catch (...) {
        }
    }
    return qorForwardCode(__func__, 0, bGiven, [&](MeshDriverQOR& d) {
        return d.meshLoops(entityId, loopCount, pointsPerLoop, pointIds, coordinates, nextNodeId, elementSize,
                           elementType, elementOrder, dominantElementType);
    });
}

int qorMeshLoops(int entityId, int loopCount, int* pointsPerLoop, int* pointIds, double* coordinates, int nextNodeId,
                 double elementSize, int elementType, int elementOrder)
{
    // The same operation with the dominant element type fixed at 4. It goes through the exported
    // function, so the dump and the pointer checks apply here too, and the log names that
    // function.
    return qorMeshLoopsExplicitDominantType(entityId, loopCount, pointsPerLoop, pointIds, coordinates, nextNodeId,
                                            elementSize, elementType, elementOrder, 4);
}

// Takes one loop only, so a single point count covers all three arrays. Coordinates and normals
// are rows of three doubles, one row for each point, rather than the flat array of qorMeshLoops.
int qorMeshLoopsWithNormals(int entityId, int pointCount, int* pointIds, double (*coordinates)[3], double (*normals)[3],
                            int nextNodeId, double elementSize, int elementType, int elementOrder)
{
    const bool bGiven =
        arrayGiven(pointCount, pointIds) && arrayGiven(pointCount, coordinates) && arrayGiven(pointCount, normals);
    // As in the form without normals, the input is dumped only when complete, and a failed dump is
    // ignored.
    if (bGiven) {
        try {
            qorDumpNodeLoopWithNormals(entityId, pointCount, pointIds, coordinates, normals, nextNodeId, elementSize,
                                       elementType, elementOrder);
        } catch (...) {
        }
    }
    return qorForwardCode(__func__, 0, bGiven, [&](MeshDriverQOR& d) {
        return d.meshLoops(entityId, pointCount, pointIds, coordinates, normals, nextNodeId, elementSize, elementType,
                           elementOrder);
    });
}

// Meshes loops together with two further sets of points, each with its own count, ids and
// coordinates. A set that is not wanted is given as count 0 and may then have null arrays. Unlike
// qorMeshLoops, this entry makes no dump of its input.
int qorMesh2DLoopsImprintTol(int entityId, int loopCount, int* pointsPerLoop, int* pointIds, double* coordinates,
                             int nextNodeId, double elementSize, int elementType, int imprintCount, int* imprintIds,
                             double* imprintCoordinates, int second, int* secondIds, double* secondCoordinates,
                             double tolerance)
{
    // The loop arrays are tested as a whole by loopsGiven; the two extra sets are tested on their
    // own, so one missing array in any of the three groups answers 111.
    const bool bGiven = loopsGiven(loopCount, pointsPerLoop, pointIds, coordinates) &&
        arrayGiven(imprintCount, imprintIds) && arrayGiven(imprintCount, imprintCoordinates) &&
        arrayGiven(second, secondIds) && arrayGiven(second, secondCoordinates);
    return qorForwardCode(__func__, 0, bGiven, [&](MeshDriverQOR& d) {
        return d.mesh2DLoopsImprint(entityId, loopCount, pointsPerLoop, pointIds, coordinates, nextNodeId, elementSize,
                                    elementType, imprintCount, imprintIds, imprintCoordinates, second, secondIds,
                                    secondCoordinates, tolerance);
    });
}

int qorMesh2DLoopsImprint(int entityId, int loopCount, int* pointsPerLoop, int* pointIds, double* coordinates,
                          int nextNodeId, double elementSize, int elementType, int imprintCount, int* imprintIds,
                          double* imprintCoordinates, int second, int* secondIds, double* secondCoordinates)
{
    // The same request with the tolerance fixed at 1e-05; a host that needs another value calls
    // the longer form.
    return qorMesh2DLoopsImprintTol(entityId, loopCount, pointsPerLoop, pointIds, coordinates, nextNodeId, elementSize,
                                    elementType, imprintCount, imprintIds, imprintCoordinates, second, secondIds,
                                    secondCoordinates, 1e-05);
}

int qorMeshEdgeSections(int edgeId, int count, QOR_TzEdgeSection** sections)
{
    // sections is an array of pointers, so the array and then each pointer in it must be there.
    // The loop condition stops at the first null, and with a null array the loop is not entered at
    // all.
    bool bGiven = arrayGiven(count, sections);
    for (int i = 0; bGiven && i < count; ++i)
        bGiven = sections[i] != nullptr;
    return qorForwardCode(__func__, -1, bGiven, [&](MeshDriverQOR& d) {
        // The driver takes the sections as one vector of values, so the host's separate structures
        // are copied into it. The driver works on the copies, which live until the call returns.
        std::vector<QOR_TzEdgeSection> zSections;
        // A negative count passes the test above as "nothing to read". Without the guard it would
        // turn into a huge unsigned size here, and reserve would throw.
        zSections.reserve(count > 0 ? static_cast<size_t>(count) : 0u);
        for (int i = 0; i < count; ++i)
            zSections.push_back(*sections[i]);
        return d.meshEdgeSections(edgeId, zSections);
    });
}

void qorQueryPartitionFreeEdges(int* first, int* second)
{
    // Both counts are cleared first, even without a driver.
    if (first != nullptr)
        *first = 0;
    // Each count is cleared on its own, so a host that passes only one pointer still gets 0 in it,
    // although the query itself does not run.
    if (second != nullptr)
        *second = 0;
    // Both pointers are needed, because the driver takes its two counts by reference and a
    // reference cannot be made from a null pointer.
    qorForwardVoid(first != nullptr && second != nullptr,
                   [&](MeshDriverQOR& d) { d.QueryPartitionFreeEdges(*first, *second); });
}

// Scalars come in as pointers and are dereferenced only after the check. firstArray, firstReals
// and secondReals are not part of the check; they go to the driver as given, null included. The
// results of the request are fetched afterwards with the shell-to-solid queries and released by
// qorCleanupShellToSolid.
int qorShellToSolid(const double* first, const double* second, const double* third, const int* firstFlag,
                    const int* secondFlag, const unsigned char* thirdFlag, const int* pointCount,
                    const int* secondCount, const double* coordinates, int* secondArray, const int* thirdCount,
                    int* thirdArray, int* firstArray, const int* fourthCount, int* fourthArray, double* firstReals,
                    double* secondReals, int* result1, int* result2, int* result3, int* result4, int* result5)
{
    // The order matters: each count pointer is tested before arrayGiven reads through it, and &&
    // stops at the first failure. Sorting the array tests to the front would dereference a null
    // count.
    const bool bGiven = first != nullptr && second != nullptr && third != nullptr && firstFlag != nullptr &&
        secondFlag != nullptr && thirdFlag != nullptr && pointCount != nullptr && secondCount != nullptr &&
        thirdCount != nullptr && fourthCount != nullptr && arrayGiven(*pointCount, coordinates) &&
        arrayGiven(*secondCount, secondArray) && arrayGiven(*thirdCount, thirdArray) &&
        arrayGiven(*fourthCount, fourthArray) && result1 != nullptr && result2 != nullptr && result3 != nullptr &&
        result4 != nullptr && result5 != nullptr;
    return qorForwardCode(__func__, -1, bGiven, [&](MeshDriverQOR& d) {
        // The driver's function also takes a list of bounding volumes. The flat interface has no
        // argument for it, so an empty list is passed.
        const std::list<TYX::CaeQor::qorBoundingVolumeData> zNoBoundingVolumes;
        // The flags arrive as int and unsigned char; comparing with 0 turns each nonzero value
        // into true.
        return d.shellToSolid(*first, *second, *third, *firstFlag != 0, *secondFlag != 0, *thirdFlag != 0, *pointCount,
                              coordinates, firstArray, *secondCount, secondArray, *thirdCount, thirdArray, *fourthCount,
                              fourthArray, firstReals, secondReals, zNoBoundingVolumes, result1, result2, result3,
                              result4, result5);
    });
}

int UnitTestMeshSmoothingAlgorithms(int* nodeCount, int* triangleCount, double* coordinates, int* triangles,
                                    int* nodeIds)
{
    // Both counts are passed by pointer, so they are tested before they are read. The node count
    // governs two arrays, coordinates and ids.
    return qorForwardCode(__func__, -1,
                          nodeCount != nullptr && triangleCount != nullptr && arrayGiven(*nodeCount, coordinates) &&
                              arrayGiven(*triangleCount, triangles) && arrayGiven(*nodeCount, nodeIds),
                          [&](MeshDriverQOR& d) {
                              return d.UnitTestMeshSmoothingAlgorithms(*nodeCount, *triangleCount, coordinates,
                                                                       triangles, nodeIds);
                          });
}

int UnitTestOptimisationSmoother(const char* meshFileName)
{
    // Only the pointer is tested; an empty or unreadable file name is left to the driver.
    return qorForwardCode(__func__, -1, meshFileName != nullptr,
                          [&](MeshDriverQOR& d) { return d.UnitTestOptimisationSmoother(meshFileName); });
}

int qorAdaptiveRemesh(int count, int* faceIds)
{
    // The answer without a driver is 0 here, so a host that wants to be sure the operation ran has
    // to know that qorInit made a driver.
    return qorForwardCode(__func__, 0, arrayGiven(count, faceIds),
                          [&](MeshDriverQOR& d) { return d.adaptiveRemesh(count, faceIds); });
}

int qorAdaptiveTetRemesh(int count, int* volumeIds)
{
    // The volume form of the adaptive remesh, with the same rules as for faces: 0 without a
    // driver, and 111 when ids are announced but missing.
    return qorForwardCode(__func__, 0, arrayGiven(count, volumeIds),
                          [&](MeshDriverQOR& d) { return d.adaptiveTetRemesh(count, volumeIds); });
}

int qorComputeFaceAxis(int faceId, double* first, double* second, bool* flag)
{
    // All three outputs are required, even when the host needs only one of them; with one missing
    // nothing is written and the answer is 111.
    return qorForwardCode(__func__, -1, first != nullptr && second != nullptr && flag != nullptr,
                          [&](MeshDriverQOR& d) { return d.computeFaceAxis(faceId, first, second, flag); });
}

void qorDummyEntry()
{
    // Has neither arguments nor an answer, so the host cannot tell whether a driver was there to
    // receive the call.
    qorForwardVoid([&](MeshDriverQOR& d) { d.dummyEntry(); });
}

int qorEvaluateQualityOfTheMesh(int nodeCount, int elementCount, double* coordinates, int* elements)
{
    // The arrays are tested against their own counts. How many values belong to one node or one
    // element is not checked here, so the host has to fill the arrays in the layout the driver
    // expects.
    return qorForwardCode(
        __func__, -1, arrayGiven(nodeCount, coordinates) && arrayGiven(elementCount, elements),
        [&](MeshDriverQOR& d) { return d.evaluateQualityOfTheMesh(nodeCount, elementCount, coordinates, elements); });
}

int qorEvaluateUnvSurfaceMeshQuality(int nodeCount, int elementCount, double* coordinates, int* elements,
                                     double threshold)
{
    // As the evaluation above, with a threshold that is handed on without a range check.
    return qorForwardCode(
        __func__, -1, arrayGiven(nodeCount, coordinates) && arrayGiven(elementCount, elements), [&](MeshDriverQOR& d) {
            return d.evaluateUnvSurfaceMeshQuality(nodeCount, elementCount, coordinates, elements, threshold);
        });
}

int qorHexSweepRepairVolume(int volumeId, int count, int* ids, int second, int* firstIds, int* secondIds,
                            QOR_TzFaceDependency* dependency)
{
    // Only the first id list is tested against its count. firstIds, secondIds and the dependency
    // go to the driver as given, null or not.
    return qorForwardCode(__func__, -1, arrayGiven(count, ids), [&](MeshDriverQOR& d) {
        return d.HexSweepMeshRepairVolume(volumeId, count, ids, second, firstIds, secondIds, dependency);
    });
}

int qorHexSweepVolumes(int volumeCount, int* volumeIds, int sourceCount, int* sourceFaceIds, int targetCount,
                       int* targetFaceIds)
{
    // Three lists with separate counts. Sources or targets may be left out with a count of 0;
    // whether the sweep can do without them is for the driver to decide.
    return qorForwardCode(__func__, -1,
                          arrayGiven(volumeCount, volumeIds) && arrayGiven(sourceCount, sourceFaceIds) &&
                              arrayGiven(targetCount, targetFaceIds),
                          [&](MeshDriverQOR& d) {
                              return d.HexSweepMesh(volumeCount, volumeIds, sourceCount, sourceFaceIds, targetCount,
                                                    targetFaceIds);
                          });
}

int qorMapMeshFaces(int count, int* faceIds)
{
    return qorForwardCode(__func__, -1, arrayGiven(count, faceIds), [&](MeshDriverQOR& d) {
        // The driver's 0 can hide faces that failed, so the answer is checked face by face in
        // mapRunAnswer, which asks the driver again for the requested faces. The run is finished
        // by then, since the inner call is evaluated first.
        return mapRunAnswer(d, d.mapMeshFaces(count, faceIds), count, faceIds);
    });
}

int qorMapSourceTargetMesh(int first, int second, int third, int* firstIds, int* secondIds, int* thirdIds, int fourth,
                           int* fourthIds, int* fifthIds, int* sixthIds, int* seventhIds, int* eighthIds, int* ninthIds)
{
    // The nine arrays have no test here because their link to the counts is not expressed in this
    // interface; the driver receives them as they come.
    return qorForwardCode(__func__, 0, true, [&](MeshDriverQOR& d) {
        return d.mapSourceTargetMesh(first, second, third, firstIds, secondIds, thirdIds, fourth, fourthIds, fifthIds,
                                     sixthIds, seventhIds, eighthIds, ninthIds);
    });
}

int qorMeshDependentFace(QOR_TzFaceDependency* dependency)
{
    // One structure describes the whole request; only the pointer is tested, not its contents.
    return qorForwardCode(__func__, -1, dependency != nullptr,
                          [&](MeshDriverQOR& d) { return d.meshDependentFace(dependency); });
}

int qorMeshEdgeDensity(int edgeId, QOR_TzEdgeDensityData* density)
{
    // The density may be null as far as this function is concerned: true is passed for the input
    // test, so the driver sees the pointer unchanged.
    return qorForwardCode(__func__, -1, true, [&](MeshDriverQOR& d) { return d.meshEdgeDensity(edgeId, density); });
}

int qorMeshEdges(int count, int* edgeIds)
{
    // A count of 0 passes the test and the call still goes to the driver, whose answer for an
    // empty request is returned.
    return qorForwardCode(__func__, -1, arrayGiven(count, edgeIds),
                          [&](MeshDriverQOR& d) { return d.meshEdges(count, edgeIds); });
}

int qorMeshFaceEdges(int count, int* faceIds)
{
    // The ids are those of faces, although edges are meshed; passing edge ids to this function
    // cannot be detected here.
    return qorForwardCode(__func__, -1, arrayGiven(count, faceIds),
                          [&](MeshDriverQOR& d) { return d.meshFaceEdges(count, faceIds); });
}

int qorMeshFaces(int count, const int* faceIds)
{
    return qorForwardCode(__func__, -1, arrayGiven(count, faceIds), [&](MeshDriverQOR& d) {
        // The driver may answer minus the number of failed faces. Two failures would come out as
        // -2, which the message table decodes as "UnMeshed", so faceRunAnswer turns it into a real
        // failure code.
        return faceRunAnswer(d, d.meshFaces(count, faceIds), count, faceIds);
    });
}

int qorMeshVolumes(int count, int* volumeIds)
{
    return qorForwardCode(__func__, -1, arrayGiven(count, volumeIds),
                          [&](MeshDriverQOR& d) { return d.tetMesh(count, volumeIds); });
}

int qorRemeshFaces(int count, int* faceIds)
{
    // The driver's answer is returned as it is; the translation of negative face counts applies to
    // qorMeshFaces and qorMapMeshFaces only.
    return qorForwardCode(__func__, -1, arrayGiven(count, faceIds),
                          [&](MeshDriverQOR& d) { return d.remeshFaces(count, faceIds); });
}

int qorRemeshSurfaceMesh(const double* first, const double* second, const double* third, const double* fourth,
                         bool flag, const double* fifth, const double* sixth, unsigned int nodeCount,
                         unsigned int* nodeIds, double* coordinates, unsigned int count1, unsigned int* array1,
                         unsigned int count2, unsigned int* array2, unsigned int count3, unsigned int* array3,
                         unsigned int* array4, unsigned int* array5, unsigned int count6, unsigned int* array6,
                         unsigned int count7, unsigned int* array7)
{
    // The six doubles are passed by pointer and are all required, while flag is passed by value.
    // array4 and array5 have no counts of their own, so they are not tested and go to the driver
    // as given. The counts are unsigned, so "not needed" means exactly 0.
    return qorForwardCode(
        __func__, -1,
        first != nullptr && second != nullptr && third != nullptr && fourth != nullptr && fifth != nullptr &&
            sixth != nullptr && arrayGiven(nodeCount, nodeIds) && arrayGiven(nodeCount, coordinates) &&
            arrayGiven(count1, array1) && arrayGiven(count2, array2) && arrayGiven(count3, array3) &&
            arrayGiven(count6, array6) && arrayGiven(count7, array7),
        [&](MeshDriverQOR& d) {
            return d.remeshSurfaceMesh(*first, *second, *third, *fourth, flag, *fifth, *sixth, nodeCount, nodeIds,
                                       coordinates, count1, array1, count2, array2, count3, array3, array4, array5,
                                       count6, array6, count7, array7);
        });
}

double qorGetVolElemSizeReductionFactor(int volumeId)
{
    // The fallback is 1.0 and not 0, so a host that multiplies a size by the factor keeps its size
    // when there is no driver.
    return qorForward<double>(1.0, [&](MeshDriverQOR& d) { return d.getVolElemSizeReductionFactor(volumeId); });
}

int qorIsEdgeShort(int edgeId)
{
    // Without a driver, or after an exception, the edge counts as not short.
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.isEdgeShort(edgeId); });
}

bool qorIsFaceMapMeshable(int faceId, double* values, int count, double tolerance)
{
    // A missing driver, a missing array and an exception all answer false, so a false answer is
    // not proof that the face was examined.
    return qorForwardChecked<bool>(false, false, arrayGiven(count, values), [&](MeshDriverQOR& d) {
        return d.isFaceMapMeshable(faceId, values, count, tolerance);
    });
}

int qorQueryAffineTransformation(int masterFaceId, int targetFaceId, double matrix[3][3], double vector[3])
{
    // The matrix and the vector are written only by the driver. On the fallback answer 0 they keep
    // what the host had in them, so the answer should be looked at first.
    return qorForward<int>(
        0, [&](MeshDriverQOR& d) { return d.queryAffineTransformation(masterFaceId, targetFaceId, matrix, vector); });
}

int qorQueryAffineTransformationErrors(int masterFaceId, int targetFaceId, double* first, double* second)
{
    // The two results are references on the driver's side, hence the test for null. A missing
    // pointer gives 0, the same as no driver, and not 111, because this is a query.
    return qorForwardChecked<int>(0, 0, first != nullptr && second != nullptr, [&](MeshDriverQOR& d) {
        return d.queryAffineTransformationErrors(masterFaceId, targetFaceId, *first, *second);
    });
}

int qorQueryBoundaryLayerWarningType()
{
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.queryBoundaryLayerWarningType(); });
}

int qorQueryEdgeElements(int edgeId, int* elementIds, int* nodeCounts, int* nodeIds)
{
    // The pattern of the mesh queries: the arrays carry no length, so the host has to make them
    // large enough beforehand, with the count from qorQueryNumEdgeElements. The pointers are
    // handed on untested, and without a driver they are left as they were.
    return qorForward<int>(
        0, [&](MeshDriverQOR& d) { return d.queryEdgeElements(edgeId, elementIds, nodeCounts, nodeIds); });
}

int qorQueryEdgeHardPoints(int edgeId, int* hardPointIds, int* nodeIds, double* coordinates)
{
    // The count for sizing these arrays comes from qorQueryNumEdgeHardPoints, asked with the same
    // edge id and before the mesh is changed again.
    return qorForward<int>(
        0, [&](MeshDriverQOR& d) { return d.queryEdgeHardPoints(edgeId, hardPointIds, nodeIds, coordinates); });
}

int qorQueryEdgeInteriorNodes(int edgeId, int* nodeIds, double* coordinates)
{
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.queryEdgeInteriorNodes(edgeId, nodeIds, coordinates); });
}

int qorQueryEdgeNodes(int edgeId, int* nodeIds, double* coordinates, int* extra)
{
    // The companion count is qorQueryNumEdgeNodes; the interior-node query above has a count of
    // its own, and the two should not be mixed when sizing arrays.
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.queryEdgeNodes(edgeId, nodeIds, coordinates, extra); });
}

int qorQueryFaceCorners(int faceId, int* corners)
{
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.queryFaceCorners(faceId, corners); });
}

int qorQueryFaceElements(int faceId, int* elementIds, int* nodeCounts, int* nodeIds)
{
    // Elements of a face can differ in their number of nodes, which is why the node counts are
    // returned beside the ids: nodeIds has to be read with the help of nodeCounts.
    return qorForward<int>(
        0, [&](MeshDriverQOR& d) { return d.queryFaceElements(faceId, elementIds, nodeCounts, nodeIds); });
}

int qorQueryFaceHardPoints(int faceId, int* hardPointIds, int* nodeIds, double* coordinates, double* second)
{
    return qorForward<int>(
        0, [&](MeshDriverQOR& d) { return d.queryFaceHardPoints(faceId, hardPointIds, nodeIds, coordinates, second); });
}

int qorQueryFaceInteriorNodes(int faceId, int* nodeIds, double* coordinates, double* second)
{
    return qorForward<int>(
        0, [&](MeshDriverQOR& d) { return d.queryFaceInteriorNodes(faceId, nodeIds, coordinates, second); });
}

int qorQueryFaceNarrowRegion(int faceId, double first, double second, bool* found, int* count, int* ids,
                             int* secondCount)
{
    // Falls back to -1, not to 0 as the neighbouring face queries do. The host should read found
    // and the counts only after looking at the answer.
    return qorForward<int>(-1, [&](MeshDriverQOR& d) {
        return d.queryFaceNarrowRegion(faceId, first, second, found, count, ids, secondCount);
    });
}

int qorQueryFaceNodes(int faceId, int* nodeIds, double* coordinates, double* second)
{
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.queryFaceNodes(faceId, nodeIds, coordinates, second); });
}

void qorQueryHardPointNode(int hardPointId, int* nodeId, double* coordinates)
{
    // There is no answer to show whether the node was found by a driver at all, so a host that
    // needs to know should preset nodeId with a value it can recognise.
    qorForwardVoid([&](MeshDriverQOR& d) { d.queryHardPointNode(hardPointId, nodeId, coordinates); });
}

int qorQueryMasterTargetNodeMap(int masterFaceId, int targetFaceId, int* masterNodes, int* targetNodes)
{
    // Two parallel arrays are handed over, one for the master face and one for the target face.
    // Without a driver both are left untouched and the answer is 0.
    return qorForward<int>(0, [&](MeshDriverQOR& d) {
        return d.queryMasterTargetNodeMap(masterFaceId, targetFaceId, masterNodes, targetNodes);
    });
}

void qorQueryNodes(int count, int* nodeIds, double* coordinates)
{
    // Here the host gives the count itself, so the arrays are sized by the caller and not by a
    // query made beforehand.
    qorForwardVoid([&](MeshDriverQOR& d) { d.queryNodes(count, nodeIds, coordinates); });
}

int qorQueryNumEdgeElementCount(int edgeId)
{
    // Falls back to -1, whereas qorQueryNumEdgeElements below falls back to 0. The two are
    // separate driver queries and should not be swapped for one another.
    return qorForward<int>(-1, [&](MeshDriverQOR& d) { return d.queryNumEdgeElementCount(edgeId); });
}

int qorQueryNumEdgeElements(int edgeId)
{
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.queryNumEdgeElements(edgeId); });
}

int qorQueryNumEdgeHardPoints(int edgeId)
{
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.queryNumEdgeHardPoints(edgeId); });
}

int qorQueryNumEdgeInteriorNodes(int edgeId)
{
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.queryNumEdgeInteriorNodes(edgeId); });
}

int qorQueryNumEdgeNodes(int edgeId)
{
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.queryNumEdgeNodes(edgeId); });
}

int qorQueryNumFaceElements(int faceId)
{
    // mapRunAnswer puts the same question to the driver to find requested faces that were left
    // without a mesh.
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.queryNumFaceElements(faceId); });
}

int qorQueryNumFaceHardPoints(int faceId)
{
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.queryNumFaceHardPoints(faceId); });
}

int qorQueryNumFaceInteriorNodes(int faceId)
{
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.queryNumFaceInteriorNodes(faceId); });
}

int qorQueryNumFaceNodes(int faceId)
{
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.queryNumFaceNodes(faceId); });
}

int qorQueryNumRepairVolumeElements(int volumeId)
{
    // Repair volumes have their own set of queries; the ordinary volume queries further down go to
    // other driver functions.
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.queryNumRepairVolumeElements(volumeId); });
}

int qorQueryNumRepairVolumeInteriorNodes(int volumeId)
{
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.queryNumRepairVolumeInteriorNodes(volumeId); });
}

int qorQueryNumVolumeElements(int volumeId)
{
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.queryNumVolumeElements(volumeId); });
}

int qorQueryNumVolumeInteriorNodes(int volumeId)
{
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.queryNumVolumeInteriorNodes(volumeId); });
}

int qorQueryNumVolumeNodes(int volumeId)
{
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.queryNumVolumeNodes(volumeId); });
}

int qorQueryRepairVolumeElements(int volumeId, int* elementIds, int* nodeCounts, int* nodeIds)
{
    return qorForward<int>(
        0, [&](MeshDriverQOR& d) { return d.queryRepairVolumeElements(volumeId, elementIds, nodeCounts, nodeIds); });
}

int qorQueryRepairVolumeInteriorNodes(int volumeId, int* nodeIds, double* coordinates)
{
    return qorForward<int>(
        0, [&](MeshDriverQOR& d) { return d.queryRepairVolumeInteriorNodes(volumeId, nodeIds, coordinates); });
}

int qorQueryRepairVolumeSourceFaceElementNormal(int volumeId, double* first, double* second)
{
    // A query on the volume, not on a face: the source face is not named in the arguments and is
    // left to the driver to find.
    return qorForward<int>(
        0, [&](MeshDriverQOR& d) { return d.queryRepairVolumeSourceFaceElementNormal(volumeId, first, second); });
}

void qorQueryVertexNode(int vertexId, int* nodeId, double* coordinates)
{
    qorForwardVoid([&](MeshDriverQOR& d) { d.queryVertexNode(vertexId, nodeId, coordinates); });
}

int qorQueryVolumeElements(int volumeId, int* elementIds, int* nodeCounts, int* nodeIds)
{
    // The arrays have the same layout rules as for faces, with the count taken from
    // qorQueryNumVolumeElements.
    return qorForward<int>(
        0, [&](MeshDriverQOR& d) { return d.queryVolumeElements(volumeId, elementIds, nodeCounts, nodeIds); });
}

int qorQueryVolumeInteriorNodes(int volumeId, int* nodeIds, double* coordinates)
{
    return qorForward<int>(
        0, [&](MeshDriverQOR& d) { return d.queryVolumeInteriorNodes(volumeId, nodeIds, coordinates); });
}

int qorQueryVolumeNodes(int volumeId, int* nodeIds, double* coordinates)
{
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.queryVolumeNodes(volumeId, nodeIds, coordinates); });
}

int qorWasFaceAnnulusMeshed(int faceId)
{
    // This and the next five questions answer an int and fall back to 0, so "no" and "no driver"
    // look the same to the host.
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.wasFaceAnnulusMeshed(faceId); });
}

int qorWasFaceBeadMeshed(int faceId)
{
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.wasFaceBeadMeshed(faceId); });
}

int qorWasFaceFlangeMeshed(int faceId)
{
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.wasFaceFlangeMeshed(faceId); });
}

int qorWasFaceMappedMeshed(int faceId)
{
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.wasFaceMappedMeshed(faceId); });
}

int qorWasFaceMeshSeamed(int faceId)
{
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.wasFaceMeshSeamed(faceId); });
}

int qorWasFaceRidgeCurveMeshed(int faceId)
{
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.wasFaceRidgeCurveMeshed(faceId); });
}

int qorQuery2DLoopFamilyInteriorNodes(int familyId, int loopIndex, int* nodeIds, double* coordinates)
{
    // The exported name speaks of 2D loop families, but the call reaches the overload of the
    // driver's loop-family query that takes a loop index. qorQueryLoopFamilyInteriorNodes uses the
    // overload without one.
    return qorForward<int>(
        0, [&](MeshDriverQOR& d) { return d.queryLoopFamilyInteriorNodes(familyId, loopIndex, nodeIds, coordinates); });
}

int qorQuery2DLoopFamilyNodes(int familyId, int loopIndex, int* nodeIds, double* coordinates)
{
    return qorForward<int>(
        0, [&](MeshDriverQOR& d) { return d.queryLoopFamilyNodes(familyId, loopIndex, nodeIds, coordinates); });
}

int qorQueryLoopFamilyElements(int familyId, int* elementIds, int* nodeCounts, int* nodeIds)
{
    // The elements belong to the family as a whole, so no loop index is taken, unlike the node
    // queries above.
    return qorForward<int>(
        0, [&](MeshDriverQOR& d) { return d.queryLoopFamilyElements(familyId, elementIds, nodeCounts, nodeIds); });
}

int qorQueryLoopFamilyFacetNormals(int familyId, double* normals)
{
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.queryLoopFamilyFacetNormals(familyId, normals); });
}

int qorQueryLoopFamilyInteriorNodes(int familyId, int* nodeIds, double* coordinates)
{
    return qorForward<int>(
        0, [&](MeshDriverQOR& d) { return d.queryLoopFamilyInteriorNodes(familyId, nodeIds, coordinates); });
}

int qorQueryLoopFamilyNodes(int familyId, int* nodeIds, double* coordinates)
{
    // The form without a loop index; its arrays are to be sized with qorQueryNumLoopFamilyNodes.
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.queryLoopFamilyNodes(familyId, nodeIds, coordinates); });
}

int qorQueryNumLoopFamilyElements(int familyId)
{
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.queryNumLoopFamilyElements(familyId); });
}

int qorQueryNumLoopFamilyInteriorNodes(int familyId)
{
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.queryNumLoopFamilyInteriorNodes(familyId); });
}

int qorQueryNumLoopFamilyNodes(int familyId)
{
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.queryNumLoopFamilyNodes(familyId); });
}

void qorCreateElemIterator(int entityType, int entityId)
{
    // No handle is returned to the host: the iterator is kept on the driver's side, and
    // qorGetNextElement and qorDeleteElemIterator refer to it without naming it. The host
    // therefore creates, steps and deletes in that order.
    qorForwardVoid([&](MeshDriverQOR& d) { d.createElemIterator(entityType, entityId); });
}

void qorDeleteElemIterator()
{
    // Element and node iterators are deleted by separate calls, so a host that made both has to
    // end both.
    qorForwardVoid([&](MeshDriverQOR& d) { d.deleteElemIterator(); });
}

void qorDeleteNodeIterator()
{
    qorForwardVoid([&](MeshDriverQOR& d) { d.deleteNodeIterator(); });
}

int qorGetNextElement(int* elementId, int* nodeCount, int* nodeIds)
{
    // The fallback is 1 and not 0 as in the count queries, and the three outputs then stay as they
    // were. The node stepping function below uses the same value.
    return qorForward<int>(1, [&](MeshDriverQOR& d) { return d.getNextElement(elementId, nodeCount, nodeIds); });
}

QOR_Element* qorGetNextElementObj()
{
    // Hands out the element as an object rather than as ids. Null is the fallback, so the pointer
    // has to be tested before each use.
    return qorForward<QOR_Element*>(nullptr, [&](MeshDriverQOR& d) { return d.getNextElement(); });
}

int qorGetNextNode(int* nodeId, double* coordinates, int* hardPointId)
{
    return qorForward<int>(1, [&](MeshDriverQOR& d) { return d.getNextNode(nodeId, coordinates, hardPointId); });
}

QOR_Node* qorGetNextNodeObj()
{
    // The driver has two overloads of getNextNode; the one without arguments answers the object,
    // the one above fills the host's variables.
    return qorForward<QOR_Node*>(nullptr, [&](MeshDriverQOR& d) { return d.getNextNode(); });
}

int qorQueryNumElems()
{
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.queryNumElems(); });
}

int qorQueryNumNodes()
{
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.queryNumNodes(); });
}

int qorQueryBodyErrorTypesByIndex(int index)
{
    // The way through the failures of a run: ask for the number of error types, take each code by
    // its index, ask how many entities have that code, then fetch their ids. -1 as fallback keeps
    // a missing driver apart from code 0.
    return qorForward<int>(-1, [&](MeshDriverQOR& d) { return d.queryBodyErrorTypesByIndex(index); });
}

int qorQueryBodyForErrorType(int errorType, int* ids)
{
    // The ids array has to hold as many entries as qorQueryNumBodyForErrorType answers for the
    // same code.
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.queryBodyForErrorType(errorType, ids); });
}

int qorQueryEdgeErrorTypesByIndex(int index)
{
    return qorForward<int>(-1, [&](MeshDriverQOR& d) { return d.queryEdgeErrorTypesByIndex(index); });
}

int qorQueryEdgeForErrorType(int errorType, int* ids)
{
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.queryEdgeForErrorType(errorType, ids); });
}

int qorQueryFacesErrorTypesByIndex(int index)
{
    // errorType in the following calls is a code answered here, not the index. failedFacesCode
    // takes the same steps inside the library.
    return qorForward<int>(-1, [&](MeshDriverQOR& d) { return d.queryFacesErrorTypesByIndex(index); });
}

int qorQueryFacesFailedIntersCheck(int volumeId, int* faceIds)
{
    // Tied to one volume and separate from the lists by error type; the size for faceIds comes
    // from qorQueryNumFacesFailedIntersCheck.
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.queryFacesFailedIntersCheck(volumeId, faceIds); });
}

int qorQueryFacesForErrorType(int errorType, int* ids)
{
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.queryFacesForErrorType(errorType, ids); });
}

void qorQueryFailedFaces(QOR_TzFailedFaceData* data)
{
    // The structure is passed on untested, and no answer is given. The number of failed faces of a
    // volume is a separate query, qorQueryNumFailedFaces.
    qorForwardVoid([&](MeshDriverQOR& d) { d.queryFailedFaces(data); });
}

int qorQueryNumBodyErrorTypes()
{
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.queryNumBodyErrorTypes(); });
}

int qorQueryNumBodyForErrorType(int errorType)
{
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.queryNumBodyForErrorType(errorType); });
}

int qorQueryNumEdgeErrorTypes()
{
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.queryNumEdgeErrorTypes(); });
}

int qorQueryNumEdgeForErrorType(int errorType)
{
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.queryNumEdgeForErrorType(errorType); });
}

int qorQueryNumFacesErrorTypes()
{
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.queryNumFacesErrorTypes(); });
}

int qorQueryNumFacesFailedIntersCheck(int volumeId)
{
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.queryNumFacesFailedIntersCheck(volumeId); });
}

int qorQueryNumFacesForErrorType(int errorType)
{
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.queryNumFacesForErrorType(errorType); });
}

int qorQueryNumFailedFaces(int volumeId)
{
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.queryNumFailedFaces(volumeId); });
}

int qorLocalPatchRemesh(int count, int* faceIds, QOR_TzLocalMappedHoleData* holeData)
{
    // The face ids are tested, the hole data is not: it reaches the driver as given, null
    // included.
    return qorForwardCode(__func__, 0, arrayGiven(count, faceIds),
                          [&](MeshDriverQOR& d) { return d.localPatchRemesh(count, faceIds, holeData); });
}

int qorQueryAdaptLocalPatchElements(int faceId, int* elementIds)
{
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.queryAdaptLocalPatchElements(faceId, elementIds); });
}

int qorQueryAdaptLocalPatchNumElements(int faceId)
{
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.queryAdaptLocalPatchNumElements(faceId); });
}

int qorQueryAdaptiveRemeshMethodUsed()
{
    // The driver's function has a longer name than the exported one; the answer is passed on
    // without translation.
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.queryAdaptiveRemeshMethodUsedInternally(); });
}

int qorQueryLocalPatchNewElements(int faceId, int* elementIds, int* nodeCounts, int* nodeIds)
{
    // New elements of the patch only, with sizes from qorQueryLocalPatchNumNewElements; the ids
    // from qorQueryAdaptLocalPatchElements are a different list.
    return qorForward<int>(
        0, [&](MeshDriverQOR& d) { return d.queryLocalPatchNewElements(faceId, elementIds, nodeCounts, nodeIds); });
}

int qorQueryLocalPatchNumNewElements(int faceId)
{
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.queryLocalPatchNumNewElements(faceId); });
}

int qorQueryNumShellToSolidFailedElements()
{
    // The counts in this group take no id, since they speak of the last shell-to-solid request.
    // Once qorCleanupShellToSolid has released the results, arrays fetched earlier are still the
    // host's own.
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.queryNumShellToSolidFailedElements(); });
}

int qorQueryNumShellToSolidFailedNodes()
{
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.queryNumShellToSolidFailedNodes(); });
}

int qorQueryNumShellToSolidHexaElements()
{
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.queryNumShellToSolidHexaElements(); });
}

int qorQueryNumShellToSolidInteriorNodes()
{
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.queryNumShellToSolidInteriorNodes(); });
}

int qorQueryNumShellToSolidPyraElements()
{
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.queryNumShellToSolidPyraElements(); });
}

int qorQueryNumShellToSolidTetElements()
{
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.queryNumShellToSolidTetElements(); });
}

int qorQueryShellToSolidFailedElements(int* elements)
{
    // The array queries of this group test their pointer, unlike the face and edge queries. A null
    // array answers 0 and the driver is not called, so 0 does not mean that there are no failed
    // elements.
    return qorForwardChecked<int>(0, 0, elements != nullptr,
                                  [&](MeshDriverQOR& d) { return d.queryShellToSolidFailedElements(elements); });
}

int qorQueryShellToSolidFailedNodes(int* nodes)
{
    return qorForwardChecked<int>(0, 0, nodes != nullptr,
                                  [&](MeshDriverQOR& d) { return d.queryShellToSolidFailedNodes(nodes); });
}

int qorQueryShellToSolidHexaComponents(int* components)
{
    // Hexahedra, pyramids and tetrahedra are fetched by separate calls, each with its own count,
    // and the components are a second array beside the elements.
    return qorForwardChecked<int>(0, 0, components != nullptr,
                                  [&](MeshDriverQOR& d) { return d.queryShellToSolidHexaComponents(components); });
}

int qorQueryShellToSolidHexaElements(int* elements)
{
    return qorForwardChecked<int>(0, 0, elements != nullptr,
                                  [&](MeshDriverQOR& d) { return d.queryShellToSolidHexaElements(elements); });
}

int qorQueryShellToSolidInteriorNodes(int* nodeIds, double* coordinates)
{
    // Ids and coordinates are required together; asking for just one of them gives 0 and writes
    // nothing.
    return qorForwardChecked<int>(0, 0, nodeIds != nullptr && coordinates != nullptr, [&](MeshDriverQOR& d) {
        return d.queryShellToSolidInteriorNodes(nodeIds, coordinates);
    });
}

int qorQueryShellToSolidPyraComponents(int* components)
{
    return qorForwardChecked<int>(0, 0, components != nullptr,
                                  [&](MeshDriverQOR& d) { return d.queryShellToSolidPyraComponents(components); });
}

int qorQueryShellToSolidPyraElements(int* elements)
{
    return qorForwardChecked<int>(0, 0, elements != nullptr,
                                  [&](MeshDriverQOR& d) { return d.queryShellToSolidPyraElements(elements); });
}

int qorQueryShellToSolidTetComponents(int* components)
{
    return qorForwardChecked<int>(0, 0, components != nullptr,
                                  [&](MeshDriverQOR& d) { return d.queryShellToSolidTetComponents(components); });
}

int qorQueryShellToSolidTetElements(int* elements)
{
    return qorForwardChecked<int>(0, 0, elements != nullptr,
                                  [&](MeshDriverQOR& d) { return d.queryShellToSolidTetElements(elements); });
}

int qorCleanupMeshPartitioning()
{
    // Answers through qorForward, so an exception during the clean-up gives -1 like a missing
    // driver and is not logged.
    return qorForward<int>(-1, [&](MeshDriverQOR& d) { return d.CleanupMeshPartitioning(); });
}

// Node ids, element ids and node counts may be null: nodes are then known by
// their position, elements have no ids and every element is a linear
// triangle.
int qorMeshPartitioning(const int* nodeCount, const int* elementCount, const int* nodeIds, const double* coordinates,
                        const int* elementIds, const int* nodeCounts, const int* elementNodeIds,
                        const int* featureEdgeCount, const int* featureEdgeNodeIds, const int* frozenEdgeCount,
                        const int* frozenEdgeNodeIds, const int* frozenEdgeIds, const double* dihedralCosine,
                        const double* turningAngle, const bool* keepInternalEdges, const bool* secondSwitch)
{
    // The arrays that may be null are left out of this test on purpose; a test added for them
    // would refuse valid requests. The frozen edges need both their node ids and their own ids
    // once their count is above 0.
    return qorForwardCode(
        __func__, -1,
        nodeCount != nullptr && elementCount != nullptr && featureEdgeCount != nullptr && frozenEdgeCount != nullptr &&
            dihedralCosine != nullptr && turningAngle != nullptr && keepInternalEdges != nullptr &&
            secondSwitch != nullptr && arrayGiven(*nodeCount, coordinates) &&
            arrayGiven(*elementCount, elementNodeIds) && arrayGiven(*featureEdgeCount, featureEdgeNodeIds) &&
            arrayGiven(*frozenEdgeCount, frozenEdgeNodeIds) && arrayGiven(*frozenEdgeCount, frozenEdgeIds),
        [&](MeshDriverQOR& d) {
            // The scalars are read through their pointers here, after the test has held, and are
            // passed by value; the driver cannot change the host's variables.
            return d.runMeshPartitioning(*nodeCount, *elementCount, nodeIds, coordinates, elementIds, nodeCounts,
                                         elementNodeIds, *featureEdgeCount, featureEdgeNodeIds, *frozenEdgeCount,
                                         frozenEdgeNodeIds, frozenEdgeIds, *dihedralCosine, *turningAngle,
                                         *keepInternalEdges, *secondSwitch);
        });
}

int qorPartitionFaceFromMesh(int* nodeCount, int* elementCount, double* coordinates, int* elements, int* unused)
{
    // unused is handed on to the driver without a test, so a host may pass null there as far as
    // this function is concerned.
    return qorForwardCode(__func__, -1,
                          nodeCount != nullptr && elementCount != nullptr && arrayGiven(*nodeCount, coordinates) &&
                              arrayGiven(*elementCount, elements),
                          [&](MeshDriverQOR& d) {
                              return d.partitionFaceFromMesh(*nodeCount, *elementCount, coordinates, elements, unused);
                          });
}

void qorQueryBadElemToReportBack(int* elements)
{
    // The array is to be sized with qorQueryNumberOfBadElemToReportBack. Nothing is answered, so a
    // null array simply leaves the call without effect.
    qorForwardVoid(elements != nullptr, [&](MeshDriverQOR& d) { d.QueryBadElemToReportBack(elements); });
}

void qorQueryManifoldGroupFaces(int group, int* faces)
{
    // The size for faces comes from qorQueryNumberOfFacesInManifoldGroup with the same group.
    qorForwardVoid(faces != nullptr, [&](MeshDriverQOR& d) { d.QueryManifoldGroupFaces(group, faces); });
}

void qorQueryNonZeroGenusFaces(int group, int* faces)
{
    qorForwardVoid(faces != nullptr, [&](MeshDriverQOR& d) { d.QueryNonZeroGenusFaces(group, faces); });
}

int qorQueryNumEdgesInVirtualLoop(int group, int faceIndex, int loopIndex, int* loopRow)
{
    // The driver returns the count and writes loopRow by reference, so both belong to one call.
    // The fallback -1 cannot be confused with an empty loop.
    return qorForwardChecked<int>(-1, -1, loopRow != nullptr, [&](MeshDriverQOR& d) {
        return d.QueryNumEdgesInVirtualLoop(group, faceIndex, loopIndex, *loopRow);
    });
}

int qorQueryNumberOfBadElemToReportBack()
{
    // In this group -1 stands for "no answer", so 0 really means that the driver found nothing.
    return qorForward<int>(-1, [&](MeshDriverQOR& d) { return d.QueryNumberOfBadElemToReportBack(); });
}

int qorQueryNumberOfFacesInManifoldGroup(int group)
{
    return qorForward<int>(-1, [&](MeshDriverQOR& d) { return d.QueryNumberOfFacesInManifoldGroup(group); });
}

int qorQueryNumberOfManifoldGroups()
{
    return qorForward<int>(-1, [&](MeshDriverQOR& d) { return d.QueryNumberOfManifoldGroups(); });
}

int qorQueryNumberOfNonZeroGenusFaces(int group)
{
    // Falls back to 0, unlike the -1 of the other counts of this group. A host that tests for
    // negative values will not notice a missing driver here.
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.QueryNumberOfNonZeroGenusFaces(group); });
}

int qorQueryNumberOfVirtualFaces(int group)
{
    return qorForward<int>(-1, [&](MeshDriverQOR& d) { return d.QueryNumberOfVirtualFaces(group); });
}

int qorQueryNumberOfVirtualFeatureEdges()
{
    return qorForward<int>(-1, [&](MeshDriverQOR& d) { return d.QueryNumberOfVirtualFeatureEdges(); });
}

int qorQueryNumberOfVirtualLoops(int group, int faceIndex)
{
    // The indices go down level by level: group, then face, then loop, then edge use. Each level's
    // count is asked for before its index is used, and no index is checked here.
    return qorForward<int>(-1, [&](MeshDriverQOR& d) { return d.QueryNumberOfVirtualLoops(group, faceIndex); });
}

int qorQueryNumberOfVirtualVolumeNodes(int group)
{
    return qorForward<int>(-1, [&](MeshDriverQOR& d) { return d.QueryNumberOfVirtualVolumeNodes(group); });
}

int qorQueryNumberOfVirtualVolumes()
{
    return qorForward<int>(-1, [&](MeshDriverQOR& d) { return d.QueryNumberOfVirtualVolumes(); });
}

int qorQueryNumberVirtualEdges(int group)
{
    return qorForward<int>(-1, [&](MeshDriverQOR& d) { return d.QueryNumberVirtualEdges(group); });
}

void qorQueryVirtualEdge(int group, int edgeIndex, int* edgeId, int* nodeCount)
{
    // edgeId and nodeCount are references on the driver's side. The nodeCount obtained here is
    // what the host needs to size the arrays for qorQueryVirtualEdgeNodes.
    qorForwardVoid(edgeId != nullptr && nodeCount != nullptr,
                   [&](MeshDriverQOR& d) { d.QueryVirtualEdge(group, edgeIndex, *edgeId, *nodeCount); });
}

void qorQueryVirtualEdgeNodes(int group, int edgeIndex, int* nodes, int* labels)
{
    // Both arrays are required; the labels cannot be left out by passing null, since the call
    // would then do nothing.
    qorForwardVoid(nodes != nullptr && labels != nullptr,
                   [&](MeshDriverQOR& d) { d.QueryVirtualEdgeNodes(group, edgeIndex, nodes, labels); });
}

void qorQueryVirtualEdgeUse(int group, int faceIndex, int loopIndex, int useIndex, int* edgeId, int* sense)
{
    // useIndex counts within one loop; its range comes from qorQueryNumEdgesInVirtualLoop.
    qorForwardVoid(edgeId != nullptr && sense != nullptr, [&](MeshDriverQOR& d) {
        d.QueryVirtualEdgeUse(group, faceIndex, loopIndex, useIndex, *edgeId, *sense);
    });
}

void qorQueryVirtualFace(int group, int faceIndex, int* faceId, int* triangleCount, int* normalCount, int* fourth,
                         int* fifth)
{
    // All five results come by reference, so all five pointers must be given. They are preparation
    // for the calls that follow: triangleCount for qorQueryVirtualFaceTris and normalCount for
    // qorQueryVirtualFaceNormals.
    qorForwardVoid(faceId != nullptr && triangleCount != nullptr && normalCount != nullptr && fourth != nullptr &&
                       fifth != nullptr,
                   [&](MeshDriverQOR& d) {
                       d.QueryVirtualFace(group, faceIndex, *faceId, *triangleCount, *normalCount, *fourth, *fifth);
                   });
}

int qorQueryVirtualFaceElementLabel(int group, int faceIndex, int index)
{
    // Labels are fetched one at a time, so there is no array to size; -1 is the answer when the
    // driver cannot be asked.
    return qorForward<int>(-1,
                           [&](MeshDriverQOR& d) { return d.QueryVirtualFaceElementLabel(group, faceIndex, index); });
}

int qorQueryVirtualFaceInteriorNodeLabel(int group, int faceIndex, int index)
{
    return qorForward<int>(
        -1, [&](MeshDriverQOR& d) { return d.QueryVirtualFaceInteriorNodeLabel(group, faceIndex, index); });
}

void qorQueryVirtualFaceNormals(int group, int faceIndex, int normalIndex, double* normal)
{
    // Fetches one normal per call, chosen by normalIndex; the host supplies the room for it.
    qorForwardVoid(normal != nullptr,
                   [&](MeshDriverQOR& d) { d.QueryVirtualFaceNormals(group, faceIndex, normalIndex, normal); });
}

void qorQueryVirtualFaceTris(int group, int faceIndex, int triangleIndex, int* nodes, int* extra)
{
    // One triangle per call, with a second output that is required as well.
    qorForwardVoid(nodes != nullptr && extra != nullptr,
                   [&](MeshDriverQOR& d) { d.QueryVirtualFaceTris(group, faceIndex, triangleIndex, nodes, extra); });
}

void qorQueryVirtualFeatureEdgeNodepair(int index, int* nodes)
{
    // One pair of nodes for each index; the number of pairs comes from
    // qorQueryNumberOfVirtualFeatureEdges and does not depend on a group.
    qorForwardVoid(nodes != nullptr, [&](MeshDriverQOR& d) { d.QueryVirtualFeatureEdgeNodepair(index, nodes); });
}

void qorQueryVirtualVolumeNode(int group, int nodeIndex, int* label, double* coordinates)
{
    // The label is written by reference while the coordinates go to the host's array, so a null in
    // either place drops the whole call.
    qorForwardVoid(label != nullptr && coordinates != nullptr,
                   [&](MeshDriverQOR& d) { d.QueryVirtualVolumeNode(group, nodeIndex, *label, coordinates); });
}

int qorRemeshPartitionMesh(int* nodeCount, int* triangleCount, double* coordinates, int* triangles, int* nodeIds,
                           double targetSize)
{
    // Checks the same four arrays and counts as UnitTestMeshSmoothingAlgorithms, and hands the
    // target size on without a range check.
    return qorForwardCode(__func__, -1,
                          nodeCount != nullptr && triangleCount != nullptr && arrayGiven(*nodeCount, coordinates) &&
                              arrayGiven(*triangleCount, triangles) && arrayGiven(*nodeCount, nodeIds),
                          [&](MeshDriverQOR& d) {
                              return d.remeshPartitionMesh(*nodeCount, *triangleCount, coordinates, triangles, nodeIds,
                                                           targetSize);
                          });
}

int qorGenerateMedialAxisFromOrphanDelaunayMesh(const char* fileName)
{
    // Answers 0 without a driver, and 111 for a null name. The exported name and the driver's name
    // differ: axis here, object there.
    return qorForwardCode(__func__, 0, fileName != nullptr,
                          [&](MeshDriverQOR& d) { return d.generateMedialObjectFromOrphanDelaunayMesh(fileName); });
}

int qorGenerateMedialObject(int count, int* faceIds, QOR_MedialAxisParameters* parameters, int* first, int* second)
{
    // The parameters are dereferenced for the driver and so must be given; first and second are
    // handed over untested.
    return qorForwardCode(__func__, 0, arrayGiven(count, faceIds) && parameters != nullptr, [&](MeshDriverQOR& d) {
        return d.generateMedialObject(count, faceIds, *parameters, first, second);
    });
}

int qorQueryMedialEdgeData(int faceId, int* edgeIds, double* values, int* counts)
{
    // The medial queries fall back to 0 and pass their arrays on untested. The edge ids obtained
    // here are what the two calls below take to fetch one edge's data.
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.queryMedialEdgeData(faceId, edgeIds, values, counts); });
}

int qorQueryMedialEdgeUVData(int faceId, int edgeId, double* first, double* second)
{
    return qorForward<int>(0, [&](MeshDriverQOR& d) { return d.queryMedialEdgeUVData(faceId, edgeId, first, second); });
}

int qorQueryMedialEdgeXYZData(int faceId, int edgeId, double* first, double* second)
{
    // The companion of the UV query for the same edge; both fill two arrays and leave them alone
    // without a driver.
    return qorForward<int>(0,
                           [&](MeshDriverQOR& d) { return d.queryMedialEdgeXYZData(faceId, edgeId, first, second); });
}

int qorQueryMedialVertexData(int faceId, int* vertexIds, int* kinds, int* counts, double* values)
{
    return qorForward<int>(
        0, [&](MeshDriverQOR& d) { return d.queryMedialVertexData(faceId, vertexIds, kinds, counts, values); });
}

int qorQueryMedialVertexEdgeIds(int faceId, int vertexId, int* first, int* second)
{
    // vertexId is one of the ids delivered by qorQueryMedialVertexData for the same face.
    return qorForward<int>(
        0, [&](MeshDriverQOR& d) { return d.queryMedialVertexEdgeIds(faceId, vertexId, first, second); });
}

int qorCleanupKWZAmlMushroom()
{
    // Falls back to -1 also on an exception, and nothing is logged; the same holds for the
    // thickening clean-up below.
    return qorForward<int>(-1, [&](MeshDriverQOR& d) { return d.cleanupKWZAmlMushroom(); });
}

int qorCleanupKWZThicken()
{
    return qorForward<int>(-1, [&](MeshDriverQOR& d) { return d.cleanupKWZThicken(); });
}

int qorKWZAmlMushroom(int nodeCount, double* coordinates, int* nodeIds, int elementCount, int* elementNodeIds,
                      double first, double second, double third, double fourth, double* values, int* nodeResultCount,
                      int* elementResultCount, int* thirdResultCount)
{
    return qorForwardCode(
        __func__, -1,  // The node ids and the centre point (values) may be null: the job then
                       // numbers the nodes 1 to nodeCount and takes the ring's mean position.
        arrayGiven(nodeCount, coordinates) && arrayGiven(elementCount, elementNodeIds) && nodeResultCount != nullptr &&
            elementResultCount != nullptr && thirdResultCount != nullptr,
        [&](MeshDriverQOR& d) {
            // The result counts are written by reference. They tell the host how large its arrays
            // must be for qorQueryKWZAmlMushroomNodes and qorQueryKWZAmlMushroomElements, which
            // fetch the result.
            return d.runKWZAmlMushroom(nodeCount, coordinates, nodeIds, elementCount, elementNodeIds, first, second,
                                       third, fourth, values, *nodeResultCount, *elementResultCount, *thirdResultCount);
        });
}

int qorKWZThicken(int nodeCount, double* coordinates, int* nodeIds, int triangleCount, int* triangleNodes,
                  int quadrilateralCount, int* quadrilateralNodes, double thickness, int* nodeResultCount,
                  int* triangleResultCount, int* quadrilateralResultCount)
{
    // Unlike the mushroom request above, this one requires the node ids whenever there are nodes.
    // Triangles and quadrilaterals are tested separately, so a mesh of only one kind may pass null
    // for the other with a count of 0.
    return qorForwardCode(
        __func__, -1,
        arrayGiven(nodeCount, coordinates) && arrayGiven(nodeCount, nodeIds) &&
            arrayGiven(triangleCount, triangleNodes) && arrayGiven(quadrilateralCount, quadrilateralNodes) &&
            nodeResultCount != nullptr && triangleResultCount != nullptr && quadrilateralResultCount != nullptr,
        [&](MeshDriverQOR& d) {
            return d.runKWZThicken(nodeCount, coordinates, nodeIds, triangleCount, triangleNodes, quadrilateralCount,
                                   quadrilateralNodes, thickness, *nodeResultCount, *triangleResultCount,
                                   *quadrilateralResultCount);
        });
}

int qorQueryKWZAmlMushroomElements(int* elementIds, int* nodeIds)
{
    // A null array answers -1 like a missing driver, not 111: fetching a result is a query, and
    // the bad-input code is kept for the operations.
    return qorForwardChecked<int>(-1, -1, elementIds != nullptr && nodeIds != nullptr,
                                  [&](MeshDriverQOR& d) { return d.queryKWZAmlMushroomElements(elementIds, nodeIds); });
}

int qorQueryKWZAmlMushroomNodes(int* nodeIds, double* coordinates)
{
    return qorForwardChecked<int>(-1, -1, nodeIds != nullptr && coordinates != nullptr,
                                  [&](MeshDriverQOR& d) { return d.queryKWZAmlMushroomNodes(nodeIds, coordinates); });
}

int qorQueryKWZAmlMushroomNumNodes()
{
    return qorForward<int>(-1, [&](MeshDriverQOR& d) { return d.queryKWZAmlMushroomNumNodes(); });
}

int qorQueryKWZThickenElements(int* triangleNodes, int* quadrilateralNodes)
{
    // Both arrays are required even if the result holds only one kind of element; a host with no
    // quadrilaterals still has to pass a non-null pointer.
    return qorForwardChecked<int>(
        -1, -1, triangleNodes != nullptr && quadrilateralNodes != nullptr,
        [&](MeshDriverQOR& d) { return d.queryKWZThickenElements(triangleNodes, quadrilateralNodes); });
}

int qorQueryKWZThickenIntsNodes(int* nodeIds)
{
    // The array is to be sized with qorQueryKWZThickenNumIntsNodes.
    return qorForwardChecked<int>(-1, -1, nodeIds != nullptr,
                                  [&](MeshDriverQOR& d) { return d.queryKWZThickenIntsNodes(nodeIds); });
}

int qorQueryKWZThickenNodes(int* nodeIds, double* coordinates)
{
    // Ids and coordinates come in one call, sized by the node count that qorKWZThicken wrote.
    return qorForwardChecked<int>(-1, -1, nodeIds != nullptr && coordinates != nullptr,
                                  [&](MeshDriverQOR& d) { return d.queryKWZThickenNodes(nodeIds, coordinates); });
}

int qorQueryKWZThickenNumIntsNodes()
{
    return qorForward<int>(-1, [&](MeshDriverQOR& d) { return d.queryKWZThickenNumIntsNodes(); });
}

unsigned int qorQueryRemesherNumOutputFrozenNodes()
{
    // The remesher queries answer unsigned numbers, so -1 cannot serve as the fallback; UINT_MAX
    // takes its place. The host has to test for it before using the value as an array size.
    return qorForward<unsigned int>(UINT_MAX, [&](MeshDriverQOR& d) { return d.queryRemesherNumOutputFrozenNodes(); });
}

unsigned int qorQueryRemesherNumOutputMeshes()
{
    return qorForward<unsigned int>(UINT_MAX, [&](MeshDriverQOR& d) { return d.queryRemesherNumOutputMeshes(); });
}

unsigned int qorQueryRemesherNumOutputNodes()
{
    return qorForward<unsigned int>(UINT_MAX, [&](MeshDriverQOR& d) { return d.queryRemesherNumOutputNodes(); });
}

unsigned int qorQueryRemesherNumOutputTris()
{
    return qorForward<unsigned int>(UINT_MAX, [&](MeshDriverQOR& d) { return d.queryRemesherNumOutputTris(); });
}

unsigned int qorQueryRemesherNumOutputTrisInMesh(unsigned int meshIndex)
{
    // The mesh index is not checked here; qorQueryRemesherNumOutputMeshes gives the number of
    // meshes.
    return qorForward<unsigned int>(UINT_MAX,
                                    [&](MeshDriverQOR& d) { return d.queryRemesherNumOutputTrisInMesh(meshIndex); });
}

unsigned int qorQueryRemesherNumOutputTrisPerMesh(unsigned int* counts)
{
    // Gives the counts of all output meshes in one call, so the array needs one entry per mesh.
    // qorQueryRemesherNumOutputTrisInMesh answers the same kind of question for a single mesh.
    return qorForwardChecked<unsigned int>(UINT_MAX, UINT_MAX, counts != nullptr, [&](MeshDriverQOR& d) {
        return d.queryRemesherNumOutputTrisPerMesh(counts);
    });
}

unsigned int qorQueryRemesherOutputFrozenNodeIdMap(unsigned int* map)
{
    // A null map answers UINT_MAX, the same as a missing driver; the size for it comes from
    // qorQueryRemesherNumOutputFrozenNodes.
    return qorForwardChecked<unsigned int>(UINT_MAX, UINT_MAX, map != nullptr,
                                           [&](MeshDriverQOR& d) { return d.queryRemesherOutputFrozenNodeIdMap(map); });
}

unsigned int qorQueryRemesherOutputMeshes(unsigned int* meshes)
{
    return qorForwardChecked<unsigned int>(UINT_MAX, UINT_MAX, meshes != nullptr,
                                           [&](MeshDriverQOR& d) { return d.queryRemesherOutputMeshes(meshes); });
}

unsigned int qorQueryRemesherOutputNodes(unsigned int* nodeIds, double* coordinates)
{
    // The nodes are shared out in two arrays that are filled together; both have to be there,
    // sized from qorQueryRemesherNumOutputNodes.
    return qorForwardChecked<unsigned int>(
        UINT_MAX, UINT_MAX, nodeIds != nullptr && coordinates != nullptr,
        [&](MeshDriverQOR& d) { return d.queryRemesherOutputNodes(nodeIds, coordinates); });
}

unsigned int qorQueryRemesherOutputTris(unsigned int* triangles)
{
    // Fetches the triangles of all output meshes at once; the next function fetches those of one
    // mesh and needs only the smaller array.
    return qorForwardChecked<unsigned int>(UINT_MAX, UINT_MAX, triangles != nullptr,
                                           [&](MeshDriverQOR& d) { return d.queryRemesherOutputTris(triangles); });
}

unsigned int qorQueryRemesherOutputTrisInMesh(unsigned int meshIndex, unsigned int* triangles)
{
    // Size the array with qorQueryRemesherNumOutputTrisInMesh for the same meshIndex; taking the
    // count of another mesh could leave it too short.
    return qorForwardChecked<unsigned int>(UINT_MAX, UINT_MAX, triangles != nullptr, [&](MeshDriverQOR& d) {
        return d.queryRemesherOutputTrisInMesh(meshIndex, triangles);
    });
}

}  // extern "C"
