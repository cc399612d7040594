// The remesh run: the global settings, the loop of attempts through the
// toolkit's remesher, the mapping of its statuses to result codes, the
// model ids it reports and the end of the run.
#include <cmath>
#include <cstdint>
#include <optional>

#include "IMeshFace.h"
#include "qorDebugWrappers.h"
#include "qorErrorReport.h"
#include "qorReportChannels.h"
#include "qorUnmeshableCause.h"
#include "qorVorbRemesherDriver.h"
#include "qor_error.h"

namespace {

constexpr int kAbortCode = 27;
constexpr int kInterruptedCode = 286;
constexpr int kInvalidParameterCode = 283;
constexpr int kRemeshingFailedCode = 289;
constexpr int kDuplicatedFacetsCode = 294;
constexpr int kSurfaceKind = 1;
constexpr unsigned kDuplicatedFacetsBit = 0x80;
constexpr unsigned kUnmeshableBit = 0x100;
constexpr unsigned kFlattenedBit = 0x200;
constexpr unsigned kNodeLoopCandidateBit = 0x8;
constexpr int kNodeLoopMethod = 5;
constexpr int kMaxReadModelIds = 100;
constexpr double kSmallestElementSize = 1e-10;
constexpr double kSmallestMinimumSize = 1e-12;
// Compared with the squared length of a cross product, which is four times the squared area. The
// limit therefore stands for an area of 5e-6.
constexpr double kDegenerateSquaredCross = 1e-10;

const char* const kBlockRule = "    -----------------------------\n";

void writeBlockHeader(const char* title)
{
    qorLogPrintf("%s", kBlockRule);
    qorLogPrintf("%s", title);
    qorLogPrintf("%s\n", kBlockRule);
}

// Result code of a toolkit status.
int resultOfStatus(int status)
{
    // Three of these results steer later code: 286 makes runAttempts release both meshes and
    // return the abort code, 288 makes extractOutputMesh list failed triangles, and toolkit status
    // 7 sends readModelIds into the treatment of duplicated facets.
    switch (status) {
    case 0:
        return 0;
    case 1:
        return kInterruptedCode;
    case 3:
        return kInvalidParameterCode;
    case 7:
        return 285;
    case 8:
        return 284;
    case 9:
        return 287;
    case 10:
        return 288;
    // Statuses without a case of their own, 2 for example, count as a general remeshing failure.
    default:
        return kRemeshingFailedCode;
    }
}

// The proximity mode as the toolkit numbers it.
int toolkitProximityMode(int mode)
{
    // Modes 0, 1 and 2 become 1, 2 and 3. The range is checked in applyRemeshSettings before this
    // is used.
    return mode + 1;
}

bool isValidProximityMode(int mode)
{
    return mode >= 0 && mode <= 2;
}

}  // namespace

// Run-local state of one remesh run.
struct qorVorbRemesherDriver::RunState {
    // Index of the last attempt, counted from 0, so the loop makes at most lastIndex + 1 attempts.
    int lastIndex = 0;
    // Ends the loop of attempts. A successful execute sets it, but the quality checks that follow
    // can clear it again.
    bool done = false;
    bool lastAttempt = false;
    // Once set it stays set for the run, and the checks between attempts are skipped from then on.
    bool growth = false;
    // Filled during one attempt and consumed by applyFaceConstraints at the start of the next.
    std::set<unsigned> failedFaces;
    std::set<unsigned> previousFailedFaces;
    // Maps a tag made by extractInputElements to the tag the face had at the start of the run.
    std::map<unsigned, unsigned> tagOrigins;
    std::vector<double> failureLocations;
    std::set<unsigned> degenerateFaces;
    // Negative until extractInputElements has computed it.
    double squaredLookupDistance = -1.0;
    unsigned previousFaceCount = 0;
};

// Tags count from 1 and the list from 0, so tag 1 reads entry 0. Tag 0 and tags past the end give
// 0.
int qorVorbRemesherDriver::topologyIdOfTag(unsigned tag) const
{
    if (tag >= 1 && tag <= m_aiTopologyIds.size())
        return m_aiTopologyIds[tag - 1];
    return 0;
}

void qorVorbRemesherDriver::printMeshSummary(const char* name, const PXB_MeshToolkit::SurfaceMesh& mesh) const
{
    qorLogPrintf("Summary of mesh '%s':\n", name != nullptr ? name : "");
    qorLogPrintf("  - number of nodes: %d\n", static_cast<int>(mesh.numVertices()));
    qorLogPrintf("  - number of edges: %d\n", static_cast<int>(mesh.numEdges()));
    qorLogPrintf("  - number of elements: %d\n", static_cast<int>(mesh.numFaces()));
    qorLogPrintf("\n");
}

// Collects the ids of faces with next to no area, for the self-intersection and overlap checks.
// Ids are added to the set, so the caller clears it first.
void qorVorbRemesherDriver::collectDegenerateFaces(const PXB_MeshToolkit::SurfaceMesh& mesh,
                                                   std::set<unsigned>& faces) const
{
    const uint64_t last = mesh.maxFaceId();
    for (uint64_t id = 0; id <= last; ++id) {
        unsigned v[3] = {0, 0, 0};
        unsigned tag = 0;
        if (!mesh.getFace(static_cast<unsigned>(id), v, &tag))
            continue;
        double p[3][3];
        bool found = true;
        for (int k = 0; k < 3 && found; ++k) {
            unsigned vertexTag = 0;
            found = mesh.getVertex(v[k], p[k], &vertexTag);
        }
        // A face whose corners the mesh does not hold has no area either.
        if (!found) {
            faces.insert(static_cast<unsigned>(id));
            continue;
        }
        // Two edges from the first corner; their cross product has a length of twice the area.
        // Legs of 0.01 at a right angle give 1e-4, squared 1e-8, which passes. Legs of 0.001 give
        // 1e-6, squared 1e-12, which is degenerate.
        const double a[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
        const double b[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
        const double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
        const double squared = c[0] * c[0] + c[1] * c[1] + c[2] * c[2];
        // Written as a negated comparison so that NaN coordinates count as degenerate too.
        if (!(squared > kDegenerateSquaredCross))
            faces.insert(static_cast<unsigned>(id));
    }
}

// Writes the run's global settings into the settings tree, before the first attempt. It returns 0
// or a result code, and on a refused parameter the options written up to that point stay in the
// tree.
int qorVorbRemesherDriver::applyRemeshSettings()
{
    if (qorDebugIsAbortRequested())
        return kAbortCode;
    if (m_pfnGetTables == nullptr || !m_pzSettings)
        return kRemeshingFailedCode;
    try {
        const PxbSettingsFunctions& s = m_pzSettings->settingsFunctions();
        const qorRemeshParameters& p = m_zParameters;
        const PxbNode remesher = remesherGroupOf(m_pzSettings->root());
        const PxbNode sizes = s.group(remesher, 10);

        s.setBool(s.childByName(s.group(remesher, 1), "id_compression"), true);
        s.setBool(s.option(remesher, 2), p.remesherOption2);
        s.setDouble(s.option(remesher, 18), p.remesherOption18);

        // NaN sizes are refused with the small ones; so is a proximity mode
        // the toolkit does not know, before anything runs.
        if (!(p.elementSize >= kSmallestElementSize) || !std::isfinite(p.elementSize))
            return kInvalidParameterCode;
        // Checked even when proximity is switched off, so an unknown mode stops the run in either
        // case.
        if (!isValidProximityMode(p.proximityMode)) {
            qorLogPrintf("ERROR: invalid proximity mode %d\n", p.proximityMode);
            return kInvalidParameterCode;
        }

        s.setDouble(s.option(sizes, 39), p.elementSize);
        // The minimum is held below the element size first and above the absolute floor last, so
        // the floor wins. Size 2 with ratio 0.1 gives 0.2; ratio 1.5 gives 3, cut to just under 2.
        // Size 1e-10 is cut to 0 and then raised to 1e-12.
        double minimum = p.elementSize * p.minimumSizeRatio;
        if (minimum > p.elementSize - kSmallestElementSize)
            minimum = p.elementSize - kSmallestElementSize;
        // The negated comparison also catches a NaN ratio, which ends up at the floor.
        if (!(minimum >= kSmallestMinimumSize))
            minimum = kSmallestMinimumSize;
        s.setDouble(s.option(sizes, 19), minimum);

        s.setDouble(s.option(sizes, 15), p.sizeOption15);
        s.setBool(s.option(remesher, 3), p.remesherOption3);

        const PxbNode proximity = writeCircleAndProximityNode(sizes, p);
        // The node comes back from the call above in both cases, but these options are written
        // just when proximity is on.
        if (p.proximityEnabled) {
            s.setDouble(s.option(proximity, 29), p.proximityPointsInGap);
            if (p.proximityOption31Set)
                s.setDouble(s.option(proximity, 31), p.proximityOption31);
            if (p.proximityOption30Set)
                s.setDouble(s.option(proximity, 30), p.proximityOption30);
            s.setInt(s.option(proximity, 38), toolkitProximityMode(p.proximityMode));
        }

        // One surface control entry is made for the whole set of face tags, and the group 12
        // options are written once on that entry.
        if (p.group12Enabled) {
            const PxbNode entry = addSurfaceControlEntry(nullptr);
            for (unsigned tag : m_zFaceTags)
                appendFaceTag(entry, tag);
            const PxbNode k = s.group(entry, 12);
            s.setDouble(s.option(k, 26), p.group12Option26);
            s.setBool(s.option(k, 14), p.group12Option14);
            s.setBool(s.option(k, 27), p.group12Option27);
            if (p.group12Option31Set)
                s.setDouble(s.option(k, 31), p.group12Option31);
            if (p.group12Option30Set)
                s.setDouble(s.option(k, 30), p.group12Option30);
        }
        // The toolkit wrapper's own errors go on to the caller, while other exceptions end as a
        // result code.
        return 0;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
        qorLogPrintf("ERROR: unknown exception caught in SetupRemesherSettings\n");
        return kRemeshingFailedCode;
    }
}

// Runs the attempts and turns stray exceptions into a result code, with the run timer stopped on
// the way out in every case. The outcome is returned and, for such exceptions, also stored as the
// run status.
int qorVorbRemesherDriver::runRemesher(bool extractOutput)
{
    if (m_bTimingEnabled) {
        m_zRunTimer.Reset();
        m_zOutputTimer.Reset();
        m_zRunTimer.Start();
    }
    m_iRunCount = 0;
    const auto stopTimer = [this] {
        if (m_bTimingEnabled)
            m_zRunTimer.Stop();
    };
    // Fresh for each run, so tags, locations and the lookup distance of an earlier run have no
    // effect.
    RunState run;
    try {
        const int result = runAttempts(extractOutput, run);
        stopTimer();
        return result;
    } catch (const TYX::CaeQor::Error&) {
        // The host's abort and parts not built yet go on to the caller.
        stopTimer();
        throw;
    } catch (...) {
        int code = 0;
        // Exceptions that carry an integer code are logged with it; the result is the general
        // failure code either way.
        if (qorIntegerCodeOfCurrentException(code))
            qorLogPrintf("ERROR: Exception thrown in qorVorbRemesherDriver::remesh: %d\n", code);
        else
            qorLogPrintf("ERROR: Unknown exception thrown in qorVorbRemesherDriver::remesh\n");
        m_iRunStatus = kRemeshingFailedCode;
        stopTimer();
        return kRemeshingFailedCode;
    }
}

// Adds a settings entry for the faces that failed in the previous attempt. Attempts up to
// m_iConstrainedAttempts give them smaller elements, and later ones freeze them. With 3
// constrained and 1 frozen attempt, attempts 1 to 3 refine and attempt 4 freezes.
void qorVorbRemesherDriver::applyFaceConstraints(int attempt, double size, double factor, double minimumSize,
                                                 RunState& run)
{
    const PxbSettingsFunctions& s = m_pzSettings->settingsFunctions();
    const qorRemeshParameters& p = m_zParameters;
    qorLogPrintf("%s", kBlockRule);
    qorLogPrintf("    Applying face constraints\n");
    qorLogPrintf("%s\n", kBlockRule);
    qorLogPrintf("Faces that previously failed to mesh (by topoId):");
    for (unsigned tag : run.failedFaces)
        qorLogPrintf(" %d", static_cast<int>(tag));
    qorLogPrintf("\n\n");

    // Entries of earlier attempts stay in the tree.
    const PxbNode entry = addSurfaceControlEntry(nullptr);
    for (unsigned tag : run.failedFaces)
        appendFaceTag(entry, tag);
    if (attempt > m_iConstrainedAttempts) {
        s.setBool(s.option(entry, 37), false);
        qorLogPrintf("Freezing the failed faces\n");
    } else {
        // Grows linearly with the attempt: a base of 12 and a step of 4 give 16 on attempt 1 and
        // 20 on attempt 2. The element size shrinks by a power instead.
        const double points = attempt * m_dPointsAroundCircleStep + p.pointsAroundCircle;
        s.setDouble(s.option(entry, 39), size);
        s.setDouble(s.option(entry, 19), minimumSize);
        s.setDouble(s.option(s.group(entry, 34), 28), points);
        qorLogPrintf("Applying the following settings to failed faces:\n");
        qorLogPrintf("    Element size : %f (factor: %f)\n", size, factor);
        qorLogPrintf("    Minimum element size : %f\n", minimumSize);
        qorLogPrintf("    Num points around circle : %f\n", points);
        if (p.proximityEnabled) {
            const PxbNode q = s.group(entry, 35);
            // The 3 written here lasts until option 38 is set again below from the run's own mode.
            if (!s.isActive(q))
                s.setInt(s.option(q, 38), 3);
            const double gap = attempt * m_dProximityPointsStep + p.proximityPointsInGap;
            s.setDouble(s.option(q, 29), gap);
            s.setInt(s.option(q, 38), toolkitProximityMode(p.proximityMode));
            qorLogPrintf("    Surface proximity points in gap : %f\n", gap);
        }
    }
    qorLogPrintf("\n");
}

// Reports one model id on which duplicated facets were found and marks its face. The id is taken
// as a face tag, turned into a topology id and looked up among the registered faces; an id that
// leads to no face is dropped silently.
void qorVorbRemesherDriver::treatDuplicatedFacets(int modelId)
{
    const int topologyId = modelId >= 1 ? topologyIdOfTag(static_cast<unsigned>(modelId)) : 0;
    if (topologyId < 0)
        return;
    const auto found = m_zFacesByTopologyId.find(topologyId);
    if (found == m_zFacesByTopologyId.end() || found->second == nullptr)
        return;
    IMeshFace* face = found->second;
    m_aiDuplicatedFacetFaces.push_back(face->queryUserId());
    REPORT_FATAL_ERROR("qorVorbRemesherDriver::remesh", kDuplicatedFacetsCode, face->queryAppId(), kSurfaceKind);
    face->setMeshFaceStatus(kDuplicatedFacetsBit);
    const unsigned status = face->queryMeshFaceStatus();
    // The flattened bit takes precedence: such a face is marked unmeshable and its meshing method
    // is left alone, even if it is a node loop candidate as well.
    if ((status & kFlattenedBit) != 0) {
        // The cause object lives to the end of this block, so it exists while the unmeshable bit
        // is set. It has to stay declared before that call.
        const qorUnmeshableCause cause(kDuplicatedFacetsCode);
        face->setMeshFaceStatus(kUnmeshableBit);
    } else if ((status & kNodeLoopCandidateBit) != 0)
        face->setMeshingMethod(kNodeLoopMethod);
}

// Adds the faces named in the toolkit's report to run.failedFaces. The report is optional help: if
// it has no list, or reading it throws something other than the wrapper's error, the run goes on
// without the ids.
void qorVorbRemesherDriver::readModelIds(int status, const PxbStatusReport& report, RunState& run)
{
    writeBlockHeader("    Extracting model ids\n");
    try {
        const PxbSettingsFunctions* s = report.tables != nullptr ? report.tables->settings : nullptr;
        const PxbNode list = s != nullptr && report.node != 0 ? s->findChildByName(report.node, "model_ids") : 0;
        // A list is found only through valid settings functions, so a count above zero also means
        // that s can be used in the loop below.
        int n = list != 0 ? s->listSize(list) : 0;
        qorLogPrintf("Number of Model entities where errors were found: %d\n", n);
        // The cap bounds the loop, so it limits the ids added to the failed faces as well as those
        // printed.
        if (n > kMaxReadModelIds) {
            qorLogPrintf("Will truncate the number of printed Model Ids to 100\n");
            n = kMaxReadModelIds;
        }
        for (int k = 0; k < n; ++k) {
            int id = 0;
            const PxbNode item = s->listItem(list, k);
            if (item == 0 || !s->getInt(item, &id))
                continue;
            qorLogPrintf("Model id where an error was found:: %d\n", id);
            // Tags are never negative: such an id names no face.
            if (id >= 0)
                run.failedFaces.insert(static_cast<unsigned>(id));
            // Duplicated facets end the loop of attempts as soon as one id can be read, since the
            // face has then been reported.
            if (status == 7) {
                run.done = true;
                treatDuplicatedFacets(id);
            }
        }
        qorLogPrintf("\n");
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
        qorLogPrintf("Could not get the ids of model entities where errors occured\n\n");
    }
}

// Repeats the remesher until it succeeds and passes the checks, or the attempts run out. Failures
// of one attempt become retagged input faces and tighter settings for the next. Afterwards the
// original tags are put back and the output is extracted if asked for.
int qorVorbRemesherDriver::runAttempts(bool extractOutput, RunState& run)
{
    if (qorDebugIsAbortRequested())
        return kAbortCode;
    // Marks a run without a toolkit status yet. It stays at -1 if the run ends before the first
    // execute.
    m_iRunStatus = -1;
    // A second run of one input finds it released: nothing to run.
    if (m_pfnGetTables == nullptr || !m_zInput.mesh)
        return kRemeshingFailedCode;

    qorLogPrintf("\n---------------------------------------------\n");
    qorLogPrintf("Vorb Remesher - Run \n");
    qorLogPrintf("---------------------------------------------\n\n");
    printMeshSummary("Input", *m_zInput.mesh);

    // A refused setting returns before the input mesh is released, so the input is still there
    // afterwards.
    const int settingsCode = applyRemeshSettings();
    if (settingsCode != 0)
        return settingsCode;

    const qorRemeshParameters& p = m_zParameters;
    const bool iterative = m_uIterativeMode == 1;
    // With 3 constrained and 2 frozen attempts the last index is 5, which makes six attempts
    // including the plain attempt 0. Outside iterative mode there is a single one.
    run.lastIndex = iterative ? m_iConstrainedAttempts + m_iFrozenAttempts : 0;

    for (int i = 0; !run.done && i <= run.lastIndex; ++i) {
        if (qorDebugIsAbortRequested())
            return kAbortCode;
        // Stays false when no faces are registered by topology id, even on the final index.
        run.lastAttempt = i == run.lastIndex && !m_zFacesByTopologyId.empty();
        double factor = 1.0;
        double size = p.elementSize;
        double minimumSize = p.elementSize * p.minimumSizeRatio;
        if (iterative) {
            // Attempt 0 has factor 1. With a reduction factor of 0.5 and size 8, attempt 2 gets
            // 0.25 and size 2.
            factor = std::pow(m_dSizeReductionFactor, i);
            size *= factor;
            minimumSize *= factor;
            qorLogPrintf("-------------------------------------\n");
            qorLogPrintf(" Remeshing attempt %d\n", i);
            qorLogPrintf("-------------------------------------\n\n");
            qorLogPrintf("Attempt index: %d - Size factor: %f - Element size: %f - Min element size: %f\n\n", i,
                         factor, size, minimumSize);
        }
        // Must come before the failed faces are cleared below, because it reads those of the
        // previous attempt.
        if (i > 0)
            applyFaceConstraints(i, size, factor, minimumSize, run);

        // Kept so that the growth check further down can restore the set this attempt was given.
        run.previousFailedFaces = run.failedFaces;
        m_zFailedOwners.clear();
        run.failedFaces.clear();

        m_pzOutputMesh.reset();
        m_pzOutputMesh = std::make_unique<PXB_MeshToolkit::SurfaceMesh>(m_pfnGetTables);
        run.failureLocations.clear();
        writeBlockHeader("    Running the remesher\n");

        // Held in an optional so that it can be destroyed at a chosen point, before either of the
        // meshes it was given is released.
        std::optional<PXB_MeshToolkit::RemesherOperation> operation;
        operation.emplace(m_pfnGetTables, m_pzSettings->root(), m_zInput.mesh->handle(), m_pzOutputMesh->handle());
        const char* version = operation->version();
        qorLogPrintf("Version : %s\n\n", version != nullptr ? version : "");
        // Registered before execute, so that an abort can be noticed while the remesher is
        // running.
        operation->setCallback(&remesherAbortCallback, nullptr);
        ++m_iRunCount;
        const int status = operation->execute();

        PxbStatusReport report{nullptr, 0};
        if (status == 0) {
            m_iRunStatus = 0;
            // Provisional in iterative mode, where the checks below may reopen the loop.
            run.done = true;
            qorLogPrintf("Remesher exited with no error\n\n");
        } else {
            m_iRunStatus = kRemeshingFailedCode;
            operation->statusReport(&report);
            const PxbSettingsFunctions* s = report.tables != nullptr ? report.tables->settings : nullptr;
            const char* message = nullptr;
            const char* statusName = nullptr;
            int reportedStatus = 0;
            // Message, status name and status are looked up separately, and one that is missing or
            // unreadable falls back to a default without affecting the others.
            if (s != nullptr && report.node != 0) {
                const PxbNode m = s->findChildByName(report.node, "message");
                if (m != 0 && !s->getString(m, &message))
                    message = nullptr;
                const PxbNode n = s->findChildByName(report.node, "status_name");
                if (n != 0 && !s->getString(n, &statusName))
                    statusName = nullptr;
                const PxbNode st = s->findChildByName(report.node, "status");
                if (st == 0 || !s->getInt(st, &reportedStatus))
                    reportedStatus = 0;
            }
            if (message != nullptr && message[0] != '\0')
                qorLogPrintf("ERROR: Remesher exited with error, status: %d %s -- Message: %s\n\n", reportedStatus,
                             statusName != nullptr ? statusName : "", message);
            else
                qorLogPrintf("ERROR: Remesher exited with error, status: %d %s\n\n", reportedStatus,
                             statusName != nullptr ? statusName : "");
            m_iRunStatus = resultOfStatus(status);
        }

        // An interrupted run has no summary and no model ids. The ids are read for statuses above
        // 1, which includes status 7, where the loop may end here.
        if (status != 1) {
            printMeshSummary("Output", *m_pzOutputMesh);
            if (status > 1)
                readModelIds(status, report, run);
        }

        // Tested after a failed execute, since success has already set done. If the previous
        // attempt gave 1000 faces, more than 1500 now counts as growing too fast.
        if (iterative && !run.done && i > 0 && i <= m_iConstrainedAttempts &&
            m_pzOutputMesh->numFaces() > 1.5 * run.previousFaceCount) {
            // The loop's increment then leads to the first frozen attempt: with 3 constrained
            // attempts, i goes from 1 to 3 and on to 4. The faces given to this attempt are
            // restored so that they are the ones frozen.
            i = m_iConstrainedAttempts;
            run.failedFaces = run.previousFailedFaces;
            run.growth = true;
            qorLogPrintf("-------------------------------------\n");
            qorLogPrintf("Number of elements increases too fast: skipping iterative refinement.\n");
            qorLogPrintf("-------------------------------------\n");
        }

        // Runs while the operation still exists. The locations it gathers are used below to pick
        // the input elements to retag.
        if (status == 10 && !run.growth)
            ExtractIntersectionsFromRemesher(*m_pzOutputMesh, run.lastAttempt, m_zFailedOwners,
                                             run.failureLocations);
        operation.reset();

        // The input is released as well, so a later run needs a new one. The caller gets the abort
        // code, while the stored status stays 286.
        if (m_iRunStatus == kInterruptedCode) {
            m_pzOutputMesh.reset();
            clearInputMesh();
            return kAbortCode;
        }

        // The checks share the failed owners and the failure locations. Their order decides the
        // status: self-intersections replace a quality failure, so 288 wins over 287. An overlap
        // reopens the loop but leaves the status as it is.
        if (iterative && !run.growth) {
            if (!CheckElementQuality(*m_pzOutputMesh, run.lastAttempt, m_zFailedOwners, run.failureLocations)) {
                m_iRunStatus = 287;
                run.done = false;
            }
            // Collected before the next two checks because both take the set as input.
            run.degenerateFaces.clear();
            collectDegenerateFaces(*m_pzOutputMesh, run.degenerateFaces);
            if (!CheckSelfIntersections(*m_pzOutputMesh, run.degenerateFaces, minimumSize, run.lastAttempt,
                                        m_zFailedOwners, run.failureLocations)) {
                m_iRunStatus = 288;
                run.done = false;
            }
            if (!checkOverlaps(*m_pzOutputMesh, run.degenerateFaces, false, m_zFailedOwners, run.failureLocations))
                run.done = false;
            // Not done on the last index, as no attempt would follow to use the new tags.
            if (i < run.lastIndex) {
                extractInputElements(run.failureLocations, run.squaredLookupDistance, run.tagOrigins,
                                     run.failedFaces);
                // The set holds faces from the toolkit's report as well as retagged ones. If it is
                // empty, the next attempt would have nothing to constrain.
                if (run.failedFaces.empty()) {
                    qorLogPrintf("No face to be remeshed, stopping iterative remeshing\n\n");
                    run.done = true;
                }
            } else if (!run.failureLocations.empty()) {
                qorLogPrintf("ERROR: Failed elements found on last attempt !\n\n");
            }
        }

        // The face count is saved before the mesh goes, for the next growth check. The output of
        // the final attempt is kept, because the code after the loop needs it.
        if (iterative && !run.done && i < run.lastIndex) {
            run.previousFaceCount = m_pzOutputMesh->numFaces();
            m_pzOutputMesh.reset();
        }
    }

    clearInputMesh();

    // Gives output faces back the tag their face had before retagging, so that extraction files
    // them under the right mesh. If tag 12 was split off face 3, its output faces return to tag 3.
    if (iterative && m_pzOutputMesh && !run.tagOrigins.empty()) {
        const uint64_t last = m_pzOutputMesh->maxFaceId();
        for (uint64_t id = 0; id <= last; ++id) {
            unsigned v[3] = {0, 0, 0};
            unsigned tag = 0;
            if (!m_pzOutputMesh->getFace(static_cast<unsigned>(id), v, &tag))
                continue;
            const auto origin = run.tagOrigins.find(tag);
            if (origin != run.tagOrigins.end())
                m_pzOutputMesh->createFace(static_cast<unsigned>(id), v, origin->second);
        }
    }

    if (qorDebugIsAbortRequested())
        return kAbortCode;

    // The run timer pauses here because the extraction is measured by its own timer. It is started
    // again since runRemesher stops it at the end.
    if (extractOutput) {
        if (m_bTimingEnabled)
            m_zRunTimer.Stop();
        const int code = extractOutputMesh();
        // An extraction failure replaces a success but not an earlier error, so the first cause is
        // what the caller sees.
        if (code != 0 && m_iRunStatus == 0)
            m_iRunStatus = kRemeshingFailedCode;
        if (m_bTimingEnabled)
            m_zRunTimer.Start();
    }
    return m_iRunStatus;
}
