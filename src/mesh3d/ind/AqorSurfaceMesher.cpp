// The common surface-mesher base: final-mesh driver and per-face template.
#include "AqorSurfaceMesher.h"

#include <algorithm>
#include <new>
#include <unordered_set>
#include <vector>

#include "CUtilMeshFace.h"
#include "FreeMeshStrategyChooser.h"
#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "IMeshLoopFamily.h"
#include "IMeshVertex.h"
#include "ITriangleMap.h"
#include "qorBoundaryNodeAdjustments.h"
#include "qorDebugDisplay.h"
#include "qorDebugWrappers.h"
#include "qorErrorReport.h"
#include "qorFaceLoopPointClusters.h"
#include "qorMeshFaceAdjacency.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorProgressMonitor.h"
#include "qorReportChannels.h"
#include "qorRunState.h"
#include "qorSurfaceDependencyMesher.h"
#include "qorUnmeshableCause.h"
#include "qor_error.h"

namespace {

// Meshes a list of faces: edge and vertex sizes are settled first, then boundaries are split, and
// then each face is meshed in a planar space and projected back to 3-D. The list driver calls the
// per-face template, which moves through working space, boundary projection, planar meshing,
// diagonal alignment and projection, stopping at the first step that answers non-zero. Virtual
// hooks supply the steps that differ between meshers. The mesh state stored on a face links the
// passes: a failed face is skipped later, and state 0 admits it to the quad-only check. Aspect
// limit, target size and the planar-step switch live in the global run state, so they are reset
// after each use.
const char* const kMeshTag = "AqorSurfaceMesher::mesh";
const char* const kGenerateTag = "AqorSurfaceMesher::generateMesh";
const char* const kGenerateWithPointsTag = "AqorSurfaceMesher::generateMeshWithPoints";

// Face statuses and flags the driver tests.
constexpr int kStatusFailed = 1;
// Serves both as a stored face state and as a return code: prepareSpace answers it when no
// strategy is found, and prepareFaceSpace answers it when the face already carries it.
constexpr int kStatusFlattenFailed = 14;
constexpr int kStatusNoFrozenData = 93;
constexpr unsigned int kFlagUnmeshable = 0x100;
// Free-map statuses: the face can be map meshed / is not a free-map face.
constexpr int kFreeMapReady = 4;
constexpr int kFreeMapNever = 6;
// Progress tasks of the sample and the final stage.
constexpr int kTaskSample = 5;
constexpr int kTaskFinal = 6;
// Generator failure that sends a face to node-loop meshing.
constexpr int kTqmStackOverflow = 132;
constexpr int kNodeLoopMethod = 5;
constexpr int kSilentRemesh = -4;
constexpr int kProjectionFailed = 46;

int meshingMode()
{
    // Without a factory the answer is -1, which matches neither mode 6 nor mode 7, so both
    // alignment steps do nothing.
    qorMeshToolFactory* factory = qorMeshToolFactory::getInstance();
    return factory != nullptr ? factory->getMeshingMode() : -1;
}

int currentTask()
{
    // A missing factory or monitor gives -1, which is neither the sample nor the final task, so
    // rules tied to one of those stages do not apply.
    qorMeshToolFactory* factory = qorMeshToolFactory::getInstance();
    qorProgressMonitor* monitor = factory != nullptr ? factory->getProgressMonitor() : nullptr;
    return monitor != nullptr ? monitor->getCurrentTask() : -1;
}

bool hasSeamEdge(IMeshFace* face)
{
    IFace* geometry = face->queryGeomFace();
    return geometry != nullptr && geometry->hasRepeatedEdge();
}

// The face failed before, cannot be meshed, or its frozen data is missing.
bool isExcludedFromMeshing(IMeshFace* face)
{
    const int status = face->queryMeshState();
    return status == kStatusFailed || status == kStatusNoFrozenData || CUtilMeshFace::isUnmeshable(face);
}

// Inside a catch handler: the code of a thrown integer or of exhausted
// memory, true then; false for any other exception.
bool failureCodeOfCurrentException(int& code)
{
    if (qorIntegerCodeOfCurrentException(code))
        return true;
    try {
        // The bare rethrow needs an exception in flight. Called outside a catch handler it would
        // end the program through std::terminate.
        throw;
    } catch (const std::bad_alloc&) {
        code = QOR_GENERAL_NOT_ENOUGH_MEMORY;
        return true;
    } catch (...) {
        return false;
    }
}

void reportFaceResult(const char* tag, int result, IMeshFace* face)
{
    if (result == 0)
        return;
    // A face sent back to be meshed again with its sampled sizes has not
    // failed: the note stays in the mesh summary, the host hears nothing.
    if (result == kSilentRemesh)
        qorLogPrintf(" %s - face %d is meshed again with its sampled sizes \n", tag, face->queryAppId());
    else
        REPORT_FATAL_ERROR(tag, result, face->queryAppId(), 1);
}

// Moves the faces that pass the test to the front, both groups keeping
// their order; answers the faces that changed place.
template <typename Test>
std::vector<IMeshFace*> partitionFaces(int count, IMeshFace** faces, Test test)
{
    std::vector<IMeshFace*> moved;
    if (faces == nullptr || count <= 1)
        return moved;
    // The copy of the old order is what the moved faces are found by. For a, S, b, T with S and T
    // passing, the list becomes S, T, a, b and the answer is S and T. Faces that fail the test are
    // not in the answer although they shifted too, and neither is a passing face that kept its
    // place.
    std::vector<IMeshFace*> before(faces, faces + count);
    std::stable_partition(faces, faces + count, [&](IMeshFace* face) { return face != nullptr && test(face); });
    for (int i = 0; i < count; ++i)
        if (faces[i] != before[static_cast<size_t>(i)] && faces[i] != nullptr && test(faces[i]))
            moved.push_back(faces[i]);
    return moved;
}

// What a face asks to have done: its boundary is not meshed yet, or one of
// its three meshing request marks is set.
struct MeshingMarks {
    // The marks are read once, on entry, so later steps decide by the request as it stood then,
    // even if working on the face changes its flags.
    explicit MeshingMarks(IMeshFace* face)
        : unmeshedBoundary(face->areEdgesChanged()),
          mark1(face->needsReflatten() != 0),
          mark2(face->needsReprojection() != 0),
          mark3(face->isFaceSettingChanged())
    {
    }
    // When this is false both face templates return 0 before planar meshing, leaving the face as
    // it is.
    bool any() const { return unmeshedBoundary || mark1 || mark2 || mark3; }

    bool unmeshedBoundary;
    bool mark1;
    bool mark2;
    bool mark3;
};

// The first steps of both face templates: a face that failed before
// answers 1; a face to be (re)flattened answers 14 when flattening failed
// before, else it gets its working space.
int prepareFaceSpace(AqorSurfaceMesher& mesher, IMeshFace* face, const MeshingMarks& marks)
{
    const int status = face->queryMeshState();
    if (status == kStatusFailed)
        return kStatusFailed;
    // Only an unmeshed boundary or mark1 calls for a working space. A face with just mark2 or
    // mark3 set answers 0 here and is meshed with the space it already has.
    if (!marks.unmeshedBoundary && !marks.mark1)
        return 0;
    if (status == kStatusFlattenFailed)
        return kStatusFlattenFailed;
    return mesher.prepareSpace(face);
}

// The planar mesh goes back to the face; the face is done (status 0) or
// failed with 89 when the projection fails.
int projectAndClose(AqorSurfaceMesher& mesher, IMeshFace* face)
{
    qorDebugWriteProgressTextAtLevel("Start 2D->3D projection...\n", 3);
    // Any non-zero projection code becomes 89. The failed state also matters afterwards: the
    // driver excludes such a face, and prepareFaceSpace answers 1 for it at once.
    if (mesher.projectMeshTo3D(face) != 0) {
        face->setMeshState(kStatusFailed);
        return 89;
    }
    face->setMeshState(0);
    return 0;
}

// The in-2-D-meshing switch of the run state, on while it lives.
class In2DMeshingStep {
public:
    // The switch is a plain on/off value, not a counter. Leaving a nested scope would turn it off
    // for the outer one too, so scopes of this class must not overlap.
    In2DMeshingStep() { qorRunState::setIn2DMeshingStep(1); }
    ~In2DMeshingStep() { qorRunState::setIn2DMeshingStep(0); }
    // A copy would switch the state off in its own destructor while the original step is still
    // running.
    In2DMeshingStep(const In2DMeshingStep&) = delete;
    In2DMeshingStep& operator=(const In2DMeshingStep&) = delete;
};

}  // namespace

int AqorSurfaceMesher::mesh(int count, IMeshFace** faces)
{
    // With a count of 0 the loops below touch no element, so a null list is never indexed here.
    // The passes are still called and must accept a count of 0.
    if (faces == nullptr || count < 0)
        count = 0;
    int result = 0;
    try {
        qorMeshToolFactory* factory = qorMeshToolFactory::getInstance();
        qorProgressMonitor* monitor = factory != nullptr ? factory->getProgressMonitor() : nullptr;

        // From here the order matters. This call reorders the caller's array in place, then vertex
        // sizes are filled in, edge sizes are capped by the face sizes and grading is adjusted.
        // All of that has to be finished before the boundaries are split, because the split is the
        // first step meant to use the sizes.
        moveSeamFacesFirst(count, faces);
        assignVertexSizes(count, faces);
        int code = limitEdgeSizesByFaces(count, faces);
        if (code != 0)
            return code;
        code = synchronizeGrading(count, faces);
        if (code != 0)
            return code;

        qorDebugWriteProgressTextAtLevel("Start boundary discretization...\n", 3);
        code = discretizeFaceBoundaries(count, faces);
        if (code == 0)
            code = modifyBoundaryDiscretizationForParity(count, faces);
        if (code == 0)
            code = checkHostFlaggedEdges(count, faces);
        if (code != 0)
            return code;

        // Boundaries only: the caller meshes no face in this run.
        if (qorRunState::getSurfaceMeshingContext() == 1 || qorOptionCache::getSkipPostChecksOption() == 1)
            return 0;
        if (!qorRunState::isMultiblockRunning())
            repairShortBoundarySegments(count, faces);

        // One failing face does not stop the run or change the return value, since generateMesh
        // has already reported it. Only exhausted memory ends the loop early.
        for (int i = 0; i < count; ++i) {
            IMeshFace* face = faces[i];
            if (face == nullptr || isExcludedFromMeshing(face))
                continue;
            qorDebugAbortCheckpoint();
            const int faceResult = generateMesh(face);
            qorDebugAbortCheckpoint();

            // A mapped fillet of the final stage that did not come out mapped
            // loses its mesh and is not offered as a free-map face again.
            if (face->isFillet() && face->queryMeshType() == kFreeMapReady && monitor != nullptr &&
                monitor->getCurrentTask() == kTaskFinal && qorRunState::classifyFaceMesherCode(face) == 0 &&
                face->queryMesherUsed() != 5) {
                // Fallback states 1 and 3 keep their mesh. They are the same two states that
                // resetMappedFallback checks. In any other state the mesh is dropped, and leftover
                // nodes are removed only once the face holds no elements.
                const int fallback = face->queryMappedFallback();
                if (fallback != 3 && fallback != 1) {
                    face->setMeshType(kFreeMapNever);
                    face->deleteMesh(false);
                    if (face->queryNumElements() == 0)
                        face->deleteUnusedNodes();
                    if (qorOptionCache::getFeatureAbstraction() == 0)
                        REPORT_FATAL_ERROR(kMeshTag, 68, face->queryAppId(), 1);
                }
            }
            if (monitor != nullptr)
                monitor->reportFaceMeshing(count, i + 1, face);
            // Tested after the progress report, so the face that ran out of memory is still
            // counted as handled.
            if (faceResult == QOR_GENERAL_NOT_ENOUGH_MEMORY)
                return QOR_GENERAL_NOT_ENOUGH_MEMORY;
        }

        // Quad-only check: a quadrilateral face that ended with triangles
        // loses its mesh.
        for (int i = 0; i < count; ++i) {
            IMeshFace* face = faces[i];
            // Only faces that ended in state 0 are examined. A failed face has its own code
            // already and must not be reported a second time as 74.
            if (face == nullptr || face->queryMeshState() != 0 || face->isQuadOnlySatisfied() != 0)
                continue;
            // For a sweep source or a face with a dependency source, the node maps are cleared
            // before the mesh is deleted, so that no map outlives the nodes it was made for.
            int source = 0;
            if (face->isSweepSource() || face->queryDependencySource(&source)) {
                if (qorSurfaceDependencyMesher* dependency =
                        factory != nullptr ? factory->getSurfaceDependencyMesher() : nullptr)
                    dependency->clearNodeMaps();
            }
            face->deleteMesh(true);
            REPORT_FATAL_ERROR(kMeshTag, 74, face->queryAppId(), 1);
            result = 74;
        }
        return result;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
        // A failure escaping a step must not read as success.
        const int code = qorCodeOfCurrentException();
        // A result already recorded wins over the escaping exception. If one face gave 74 and a
        // later one throws, the answer is still 74.
        return result != 0 ? result : code;
    }
}

int AqorSurfaceMesher::generateMesh(IMeshFace* face)
{
    if (face == nullptr || face->isMeshed())
        return 0;
    int result = 0;
    bool aspectRatioHanded = false;
    // Every path past the first test ends here, because the inner lambda returns only to this
    // method. The aspect limit is reset only if this call set it. A following face without a limit
    // of its own does not set one, so a leftover value would apply to it.
    auto finish = [&]() {
        CUtilMeshFace::releaseEdgeNodeMarks(face);
        if (aspectRatioHanded)
            qorRunState::setMaxAspectRatio(0.0);
        qorRunState::setFaceTargetSize(0.0);
    };
    try {
        result = [&]() -> int {
            const int sizeOption = qorOptionCache::getSizeControlOption();
            const MeshingMarks marks(face);
            int code = prepareFaceSpace(*this, face, marks);
            if (code != 0)
                return code;
            // mark3 alone repeats the boundary projection in the existing space. mark2 alone skips
            // both the space and this projection and goes straight to planar meshing.
            if (marks.unmeshedBoundary || marks.mark3) {
                code = projectBoundary(face);
                if (code != 0) {
                    // The host hears the projection's own code (46, "Failed
                    // to project nodes on edge", when it gave none).
                    if (code < 0)
                        code = kProjectionFailed;
                    const qorUnmeshableCause cause(code);
                    face->setMeshFaceStatus(kFlagUnmeshable);
                    return code;
                }
            }
            if (!marks.any())
                return 0;

            const int task = currentTask();
            const bool seamEdge = hasSeamEdge(face);
            // The final stage meshes a map-ready face; the sample stage
            // leaves it.
            if (face->queryMeshType() == kFreeMapReady && task == kTaskSample && !seamEdge && sizeOption < 3)
                return 0;

            if (task == kTaskSample)
                CUtilMeshFace::prepareSampleStageFace(face);
            const double aspectLimit = face->queryFilletValue();
            if (aspectLimit > 0.0) {
                // A fillet with a limit below 5 gets 0.0 instead. With a value of 3.0 a fillet
                // sets 0.0 and another face sets 3.0; with 8.0 both set 8.0. The flag is raised in
                // either case so that finish resets the value.
                qorRunState::setMaxAspectRatio(face->isFillet() && aspectLimit < 5.0 ? 0.0 : aspectLimit);
                aspectRatioHanded = true;
            }
            qorRunState::setFaceTargetSize(face->queryMinElementSize());

            code = meshIn2DSpace(face);
            if (code != 0) {
                // A map-ready face that fails here is not offered for free mapping again, unless
                // it is a fillet or has a non-zero wall state.
                if (face->queryMeshType() == kFreeMapReady && !face->isFillet() && face->queryWallState() == 0)
                    face->setMeshType(kFreeMapNever);
                face->setMeshState(kStatusFailed);
                if (code == kTqmStackOverflow) {
                    face->setLastGeneratorError(kTqmStackOverflow);
                    if (!seamEdge) {
                        // Node-loop meshing takes the face over later; a
                        // sample map of its own would mislead it.
                        face->setMeshingMethod(kNodeLoopMethod);
                        // A map that was loaded with the face is kept; only a different one is
                        // detached.
                        if (face->getTriangleMap() != face->getLoadedTriangleMap())
                            face->setTriangleMap(nullptr);
                    }
                }
                return code;
            }
            code = CUtilMeshFace::attachImprintNodes(face);
            if (code != 0)
                return code;
            {
                // The block ends the planar step before the projection to 3-D starts. The
                // destructor also turns the switch off when the alignment throws.
                In2DMeshingStep step;
                code = alignTriangleDiagonals(face);
            }
            if (code != 0) {
                face->setMeshState(kStatusFailed);
                return 102;
            }
            return projectAndClose(*this, face);
        }();
    } catch (const TYX::CaeQor::Error&) {
        // This exception is passed on without a face report, but the edge marks and run-state
        // values still have to be restored first.
        finish();
        throw;
    } catch (...) {
        int code = 0;
        if (failureCodeOfCurrentException(code))
            result = code;
    }
    reportFaceResult(kGenerateTag, result, face);
    finish();
    return result;
}

int AqorSurfaceMesher::generateMeshWithPoints(IMeshFace* face)
{
    if (face == nullptr || face->isMeshed())
        return 0;
    int result = 0;
    try {
        result = [&]() -> int {
            // This is the shorter template: it neither projects the boundary nor aligns diagonals,
            // and it sets no aspect limit or target size, so there is nothing to restore on the
            // way out.
            const MeshingMarks marks(face);
            int code = prepareFaceSpace(*this, face, marks);
            if (code != 0 || !marks.any())
                return code;
            code = meshIn2DSpaceWithPoints(face);
            if (code != 0)
                return code;
            return projectAndClose(*this, face);
        }();
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
        int code = 0;
        if (failureCodeOfCurrentException(code))
            result = code;
    }
    reportFaceResult(kGenerateWithPointsTag, result, face);
    qorDebugShowFaceMesh3D(face);
    return result;
}

int AqorSurfaceMesher::meshWithLoopPoints(IMeshFace* face)
{
    if (face == nullptr)
        return 0;
    // A list of one lets the face use the same vertex sizing as the driver. The sizing runs before
    // the exclusion test, so vertices of an excluded face get their sizes as well.
    IMeshFace* list[1] = {face};
    assignVertexSizes(1, list);
    qorDebugWriteProgressTextAtLevel("Start boundary discretization...\n", 3);
    if (isExcludedFromMeshing(face))
        return 0;
    try {
        qorDebugAbortCheckpoint();
        double size = 0.0;
        face->queryElementSize(&size);
        // Old clusters are cleared before new ones are built from the current element size, and
        // both steps must precede the meshing call that works with the loop points.
        clearFaceLoopPointClusters(face);
        buildFaceLoopPointClusters(face, size);
        const int result = generateMeshWithPoints(face);
        qorDebugAbortCheckpoint();
        return result;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
        int code = 0;
        if (failureCodeOfCurrentException(code))
            return code;
        // Unlike the two face templates, an exception that yields no code goes on to the caller.
        throw;
    }
}

int AqorSurfaceMesher::assignVertexSizes(int count, IMeshFace** faces)
{
    if (faces == nullptr || count <= 0)
        return 0;
    int result = 0;
    std::vector<IMeshVertex*> vertices;
    try {
        vertices = collectVerticesOfFaces(std::vector<IMeshFace*>(faces, faces + count));
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
        return qorCodeOfCurrentException();
    }
    std::vector<IMeshFace*> around;
    for (IMeshVertex* vertex : vertices) {
        try {
            double size = 0.0;
            vertex->querySize(&size);
            // A vertex that already has a size keeps it; the mean below only fills gaps.
            if (size > 0.0)
                continue;
            around.resize(static_cast<size_t>(countFacesAroundVertex(vertex)));
            // The first call gives the room needed, the second fills it, and the list is then cut
            // to the number really delivered.
            around.resize(static_cast<size_t>(queryFacesAroundVertex(vertex, around.data())));
            double sum = 0.0;
            int contributing = 0;
            for (IMeshFace* face : around) {
                // Frozen and already meshed faces do not count. With open faces of size 2.0 and
                // 4.0 and a meshed one of 9.0 around the vertex, the proposal is 6.0 / 2 = 3.0.
                // With no open face nothing is proposed, which also avoids a division by zero.
                if (face == nullptr || face->isFrozen() || face->isMeshed())
                    continue;
                double faceSize = 0.0;
                face->queryElementSize(&faceSize);
                sum += faceSize;
                ++contributing;
            }
            if (contributing > 0)
                vertex->proposeSize(sum / contributing);
        } catch (const TYX::CaeQor::Error&) {
            throw;
        } catch (...) {
            // A failure at one vertex does not stop the others; the code of the last failure is
            // returned.
            result = qorCodeOfCurrentException();
        }
    }
    return result;
}

int AqorSurfaceMesher::synchronizeGrading(int, IMeshFace**) { return 0; }

int AqorSurfaceMesher::prepareSpace(IMeshFace* face)
{
    // A face that already has a strategy is left alone, so its map sizes are not rescaled on a
    // repeated call.
    if (face == nullptr || face->isMeshed() || face->getSpaceStrategy() != nullptr)
        return 0;
    try {
        qorMeshToolFactory* factory = qorMeshToolFactory::getInstance();
        ISpaceStrategyChooser* chooser = factory != nullptr ? factory->getSpaceStrategyChooser(0) : nullptr;
        ISpaceStrategy* strategy = chooser != nullptr ? chooser->chooseStrategy(face) : nullptr;
        if (strategy == nullptr)
            return kStatusFlattenFailed;
        face->setSpaceStrategy(strategy);

        // A face meshed over its own map: the map's sizes follow the face's
        // element size through each node's scale.
        ITriangleMap* map = face->getTriangleMap();
        if (map != nullptr && map == face->getLoadedTriangleMap()) {
            double elementSize = 0.0;
            face->queryElementSize(&elementSize);
            // Below option 3 every node size is overwritten. From 3 upward a positive stored size
            // is kept and only the gaps are filled. With an element size of 2.0 and a node scale
            // of 0.5 the new size is 1.0.
            const bool everyNode = qorOptionCache::getSizeControlOption() < 3;
            const int nodes = map->GetNumNodes();
            for (int node = 0; node < nodes; ++node) {
                if (!everyNode) {
                    double stored = 0.0;
                    map->GetNodeValues(node, 2, &stored);
                    if (stored > 0.0)
                        continue;
                }
                const double size = map->GetLengthScaleFactor(node) * elementSize;
                map->SetNodeValues(node, 2, &size);
            }
        }
        return 0;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
        int code = 0;
        return failureCodeOfCurrentException(code) ? code : 0;
    }
}

int AqorSurfaceMesher::projectBoundary(IMeshFace* face)
{
    return face->projectBoundaryNodes(false);
}

int AqorSurfaceMesher::store2DMeshWithPoints(IMeshFace*, I2DLinMeshGen*) { return 0; }
int AqorSurfaceMesher::set2DMeshPointLoops(IMeshFace*, I2DLinMeshGen*) { return 0; }
int AqorSurfaceMesher::isNarrowerThanElementSize(IMeshFace*) { return 0; }

int AqorSurfaceMesher::limitEdgeSizesByFaces(int count, IMeshFace** faces)
{
    if (faces == nullptr || count <= 0)
        return 0;
    std::vector<IMeshFace*> sized;
    sized.reserve(static_cast<size_t>(count));
    // Sweep targets are left out of both the edge pass and the loop pass.
    for (int i = 0; i < count; ++i)
        if (faces[i] != nullptr && !faces[i]->isSweepTarget())
            sized.push_back(faces[i]);

    int result = 0;
    for (IMeshEdge* edge : collectEdgesOfFaces(sized)) {
        const double current = edge->queryElementSize();
        double mean = 0.0;
        result = edge->queryMeanFaceSize(&mean);
        // The mean acts as an upper limit and as a default. With a mean of 3.0, an edge size of
        // 5.0 or of 0 leads to an offer of 3.0, while 2.0 stays as it is.
        if (mean > 0.0 && result == 0 && (current <= 0.0 || current > mean))
            edge->offerElementSize(mean);
    }

    // Has to follow the edge loop, because the node sizes of the loops are recomputed from the
    // changed edge sizes.
    for (IMeshFace* face : sized)
        updateLoopSizes(face);
    return result;
}

void AqorSurfaceMesher::updateLoopSizes(IMeshFace* face)
{
    // A negative count would turn into a huge size when converted, hence the lower bound of 0. The
    // number answered by the getter is clamped to the room reserved, so the list can shrink but
    // not grow by entries nobody filled.
    std::vector<IMeshLoopFamily*> families(static_cast<size_t>(std::max(face->queryNumLoopFamilies(), 0)), nullptr);
    families.resize(static_cast<size_t>(std::clamp(face->getLoopFamilies(families.data()), 0,
                                                   static_cast<int>(families.size()))));
    std::vector<IMeshLoop*> loops;
    for (IMeshLoopFamily* family : families) {
        if (family == nullptr)
            continue;
        loops.assign(static_cast<size_t>(std::max(family->queryNumLoops(), 0)), nullptr);
        loops.resize(static_cast<size_t>(std::clamp(family->getLoops(loops.data()), 0, static_cast<int>(loops.size()))));
        for (IMeshLoop* loop : loops)
            if (loop != nullptr)
                loop->updateNodeSizes();
    }
}

int AqorSurfaceMesher::meshFacesInAdjacencyOrder(int count, IMeshFace** faces)
{
    if (meshingMode() != 6 || faces == nullptr || count <= 0)
        return 0;
    auto clearMarks = [&]() {
        for (int i = 0; i < count; ++i)
            if (faces[i] != nullptr)
                faces[i]->clearVisitMark();
    };
    try {
        IMeshFace* face = faces[0];
        for (int walked = 0; face != nullptr && walked < count; ++walked) {
            // The first face sets the reference and is not turned itself. Excluded faces are not
            // turned either, but they still take part in the walk.
            if (walked > 0 && !isExcludedFromMeshing(face)) {
                const int code = alignQuadOrientation(face);
                if (code != 0) {
                    face->setMeshState(kStatusFailed);
                    // Thrown rather than returned so that the handler below clears the visit
                    // marks. Other codes only mark this face as failed, and the walk continues.
                    if (code == QOR_GENERAL_NOT_ENOUGH_MEMORY)
                        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
                }
            }
            // Marked even when the face was excluded or failed; otherwise the search could offer
            // the same face again. The mark must be set before the next face is looked up.
            face->markVisited(1);
            face = walked + 1 < count ? getNextAdjacentFace(count, faces, face) : nullptr;
        }
    } catch (...) {
        clearMarks();
        throw;
    }
    clearMarks();
    return 0;
}

IMeshFace* AqorSurfaceMesher::getNextAdjacentFace(int count, IMeshFace** faces, IMeshFace* previous)
{
    if (faces == nullptr || count <= 0)
        return nullptr;
    // An argument of 0 is used to read the mark, and 1 to set it.
    auto isMarked = [](IMeshFace* face) { return face->markVisited(0) != 0; };
    // Neighbours may lie outside the list, and the walk must not leave it.
    std::unordered_set<IMeshFace*> listed(faces, faces + count);
    std::vector<IMeshFace*> neighbours;
    auto loadNeighbours = [&](IMeshFace* face) {
        neighbours.resize(static_cast<size_t>(countAdjacentFaces(face)));
        neighbours.resize(static_cast<size_t>(queryAdjacentFaces(face, neighbours.data())));
    };

    IMeshFace* firstUnmarked = nullptr;
    IMeshFace* nextToVisited = nullptr;
    for (int i = 0; i < count; ++i) {
        IMeshFace* face = faces[i];
        if (face == nullptr || isMarked(face) || face->isFrozen())
            continue;
        if (firstUnmarked == nullptr)
            firstUnmarked = face;
        loadNeighbours(face);
        if (std::any_of(neighbours.begin(), neighbours.end(),
                        [&](IMeshFace* neighbour) { return neighbour != nullptr && isMarked(neighbour); }))
            nextToVisited = face;
    }
    if (previous != nullptr) {
        loadNeighbours(previous);
        for (IMeshFace* neighbour : neighbours)
            if (neighbour != nullptr && !isMarked(neighbour) && listed.count(neighbour) != 0)
                return neighbour;
    }
    // Say A and B are marked, B was the previous face and has no open neighbour, and C and D
    // remain. If only D touches a marked face, D is chosen although C comes first. If neither
    // does, C starts a new group.
    return nextToVisited != nullptr ? nextToVisited : firstUnmarked;
}

int AqorSurfaceMesher::moveSeamFacesFirst(int count, IMeshFace** faces)
{
    partitionFaces(count, faces, [](IMeshFace* face) { return hasSeamEdge(face); });
    return 0;
}

int AqorSurfaceMesher::loadFacesWithBackgroundMap(int count, IMeshFace** faces)
{
    int result = 0;
    for (IMeshFace* face :
         partitionFaces(count, faces, [](IMeshFace* face) { return face->getTriangleMap() != nullptr; })) {
        const int code = face->load();
        if (code != 0)
            result = code;
    }
    return result;
}

int AqorSurfaceMesher::alignTriangleDiagonals(IMeshFace* face)
{
    // Works only in mode 7. Any non-zero answer, including the 1 for an exception, makes
    // generateMesh fail the face with 102.
    if (meshingMode() != 7)
        return 0;
    try {
        return face->splitQuadsToTrias(CUtilMeshFace::chooseSplitDiagonalFromNeighbours(face));
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
        return 1;
    }
}

int AqorSurfaceMesher::alignQuadOrientation(IMeshFace* face)
{
    if (meshingMode() != 6)
        return 0;
    try {
        const int rotation = CUtilMeshFace::findNeighbourQuadRotation(face);
        // A quad has four possible start nodes, so only turns of 1, 2 or 3 change anything. A 0 or
        // any value outside that range leaves the node order alone and counts as success.
        if (rotation < 1 || rotation > 3)
            return 0;
        return CUtilMeshFace::rotateQuadNodeOrder(face, rotation);
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
        return 1;
    }
}

// The host-flagged boundary edges of faces with seam-loop edges ask for no
// check of their own yet: nothing to look at, nothing fails.
int AqorSurfaceMesher::checkHostFlaggedEdges(int, IMeshFace**) { return 0; }

int AqorSurfaceMesher::resetMappedFallback(IMeshFace* face)
{
    try {
        const int state = face->queryMappedFallback();
        if (state != 1 && state != 3)
            return 0;
        // The second check runs only if the first passed. If either fails, the added edges are
        // removed and the state becomes -1, so another call returns 0 at the test above.
        int code = CUtilMeshFace::checkMappedFallbackA(face);
        if (code == 0)
            code = CUtilMeshFace::checkMappedFallbackB(face);
        if (code != 0) {
            CUtilMeshFace::clearAddedEdges(face);
            face->setMappedFallback(-1);
        }
        return code;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
        return 1;
    }
}
