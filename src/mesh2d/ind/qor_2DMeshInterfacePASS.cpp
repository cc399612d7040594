#include "qor_2DMeshInterface.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "AMeshTemplate.h"
#include "CBoxShaper.h"
#include "CPassContourloop.h"
#include "DecompositionMesher.h"
#include "FreeMapContext.h"
#include "Mesh2DContext.h"
#include "Mesh2DContextCopy.h"
#include "MeshRequest2D.h"
#include "PaveRowStore.h"
#include "PaverLoopChecks.h"
#include "PlanarDebugDisplay.h"
#include "PlanarDriverCommon.h"
#include "PlanarLoopTools.h"
#include "PlanarWorkArrays.h"
#include "SM_alloc.h"
#include "mutSegmentCrossings.h"
#include "pass_paveloop.h"
#include "qorDebugWrappers.h"
#include "qorJoinFaceLoops.h"
#include "qorOptionCache.h"
#include "qorPaveParams.h"
#include "qorRunState.h"
#include "qor_cleanmesh.h"
#include "qor_error.h"

using namespace planar_driver;

namespace {

// The decomposition and result contexts of one call; released on every path.
struct OwnedPassContext {
    Mesh2DContext* context = nullptr;

    OwnedPassContext()
    {
        context = initMesh2DContext(new Mesh2DContext());
        resetMesh2DContext(context);
    }
    ~OwnedPassContext()
    {
        context->clearMesh();
        freeMesh2DContext(context);
        delete context;
    }
    OwnedPassContext(const OwnedPassContext&) = delete;
    OwnedPassContext& operator=(const OwnedPassContext&) = delete;
};

enum class PassRole { Paving, Decomposition, Result };

// The face settings of one of the three contexts.
void applyPassSettings(const MeshRequest2D* request, Mesh2DContext* ctx, PassRole role)
{
    applyDriverSettings(request, ctx, false);
    ctx->rowRequestMark = request->iRowRequestMark;
    if (role == PassRole::Result)
        ctx->innerLoopCount = request->iInnerLoopCount;
    ctx->loopJoinerFlag = role == PassRole::Decomposition ? 0 : request->byLoopJoinerSwitch;
    if (role != PassRole::Decomposition) {
        // The band counts a host set may exceed the records it created: the
        // paver reads no more bands than there are.
        if (request->iWeldRowBandCount > 0) {
            ctx->weldRowSkipValue = request->iWeldRowSkipValue;
            ctx->weldRowBandCount = std::min(request->iWeldRowBandCount, request->iWeldRowBandsCreated);
        }
        if (request->iSizedRowBandCount > 0)
            ctx->sizedRowBandCount = std::min(request->iSizedRowBandCount, request->iSizedRowBandsCreated);
    }
}

// Row bands grow the fronts in the final pass: room for at least eleven more
// nodes in the request's node arrays.
void growArraysForRowBands(MeshRequest2D* request)
{
    if (currentProgressTask() != 6 || qorOptionCache::getMesherOption() == 1)
        return;
    if (request->iWeldRowBandCount <= 0 && request->iSizedRowBandCount <= 0)
        return;
    const int n = request->iBoundaryNodeCount;
    if (n <= 0 || request->iArrayCapacity > n + 10)
        return;
    if (request->pdU == nullptr || request->pdV == nullptr || request->pdSizes == nullptr ||
        request->piNodeIds == nullptr)
        return;
    const int capacity = std::max(2 * request->iArrayCapacity, n + 11);
    if (growRealArray(&request->pdU, n, capacity) != 0 || growRealArray(&request->pdV, n, capacity) != 0 ||
        growRealArray(&request->pdSizes, n, capacity) != 0 || growIntArray(&request->piNodeIds, n, capacity) != 0)
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    request->iArrayCapacity = capacity;
}

// Paved fronts may hold more nodes than the loops (rows around holes grow):
// room in the request's node arrays for twice the loops' nodes and eight
// more per loop and pass, at most the driver's work capacity.
void growArraysForPaving(MeshRequest2D* request, int loopCount, int passes, int workCapacity)
{
    if (loopCount < 1 || request->piLoopEnds == nullptr || request->pdU == nullptr || request->pdV == nullptr ||
        request->pdSizes == nullptr || request->piNodeIds == nullptr)
        return;
    const long long n = request->piLoopEnds[loopCount - 1];
    const long long wanted =
        std::min<long long>(2 * n + 8LL * loopCount * std::max(passes, 1), std::max(workCapacity, 0));
    if (n <= 0 || wanted <= request->iArrayCapacity)
        return;
    const int kept = static_cast<int>(std::min<long long>(n, request->iArrayCapacity));
    const int capacity = static_cast<int>(wanted);
    if (growRealArray(&request->pdU, kept, capacity) != 0 || growRealArray(&request->pdV, kept, capacity) != 0 ||
        growRealArray(&request->pdSizes, kept, capacity) != 0 ||
        growIntArray(&request->piNodeIds, kept, capacity) != 0)
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    request->iArrayCapacity = capacity;
}

// The pave-parameter sets for the face, by element shape.
void choosePavingParameters(const MeshRequest2D* request, const Mesh2DContext* res, int meshingMode, bool hostPatch)
{
    if (request->iElementShape != 4) {
        qorPaveParams::setDefaultsAlt();
        return;
    }
    qorPaveParams::setDefaults();
    if (request->iRetryFlag == 1)
        qorPaveParams::set(3, -1, -1, 0, 0, 0, 0, 0);
    if (request->iRowRequestMark != 0) {
        if (request->iPipelineKind == 1)
            qorPaveParams::setSwitch(1);
        if (res->patternFlags[1] == 0) {
            qorPaveParams::set(2, -1, -1, -1, -1, -1, -1, 0);
            qorPaveParams::set(3, -1, -1, -1, -1, -1, -1, 0);
        }
    }
    if (request->iCountedPointMark != 0)
        qorPaveParams::set(3, -1, -1, -1, -1, -1, -1, 0);
    if (request->byLoopJoinerSwitch != 0) {
        qorPaveParams::set(3, -1, -1, -1, -1, -1, -1, 0);
    } else if (hostPatch && res->patternFlags[1] == 0) {
        if (meshingMode == 9) {
            qorPaveParams::set(2, 1, 1, -1, -1, -1, 1, 1);
            qorPaveParams::set(3, 1, 50, 1, 1, 0, 1, 1);
        } else {
            qorPaveParams::set(3, -1, -1, -1, -1, -1, -1, 0);
        }
    }
}

// Appends the interior nodes (numbered after the result's highest node id)
// and the elements of a decomposition to the result context.  Element nodes
// up to m are front positions (frontIds, 1-based), higher ones the
// decomposition's own nodes, shifted past the result's nodes.
void appendDecomposition(Mesh2DContext* res, const std::vector<Mesh2DNode>& interior,
                         const std::vector<Mesh2DElement>& elements, int m, const std::vector<int>& frontIds)
{
    int highest = 0;
    for (const Mesh2DNode& node : res->nodes)
        highest = std::max(highest, node.id);
    try {
        appendFreeNodes2D(&res->nodes, interior);
    } catch (const std::bad_alloc&) {
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    }
    appendElementsRenumbered(res->elements, elements, highest, m, frontIds.data());
}

// Untangling a paved front drops elements and leaves their nodes in the
// paving context, and the decomposition of the paved front may leave some
// of its nodes without an element: every node past the request's boundary
// nodes that no element holds goes before the result is handed out (the
// face would take it as a node of its mesh), and the others are numbered on
// without gaps, the element nodes with them.  A result numbered other than
// by position, or with elements naming an unknown node, is left as it is.
void dropUnusedResultNodes(Mesh2DContext* res, int boundaryNodes)
{
    std::vector<Mesh2DNode>& nodes = res->nodes;
    const int n = static_cast<int>(nodes.size());
    for (int k = 0; k < n; ++k)
        if (nodes[static_cast<size_t>(k)].id != k + 1)
            return;
    std::vector<int> renumbered(static_cast<size_t>(n) + 1, 0);
    for (const Mesh2DElement& element : res->elements)
        for (int j = 0; j < element.nodeCount && j < 4; ++j) {
            const int id = element.nodes[j];
            if (id < 1 || id > n)
                return;
            renumbered[static_cast<size_t>(id)] = 1;
        }
    int next = 0;
    for (int k = 0; k < n; ++k) {
        int& slot = renumbered[static_cast<size_t>(k) + 1];
        slot = slot != 0 || k < boundaryNodes ? ++next : 0;
    }
    if (next == n)
        return;
    size_t kept = 0;
    for (int k = 0; k < n; ++k) {
        const int id = renumbered[static_cast<size_t>(k) + 1];
        if (id == 0)
            continue;
        nodes[kept] = nodes[static_cast<size_t>(k)];
        nodes[kept].id = id;
        ++kept;
    }
    nodes.resize(kept);
    for (Mesh2DElement& element : res->elements)
        for (int j = 0; j < element.nodeCount && j < 4; ++j)
            element.nodes[j] = renumbered[static_cast<size_t>(element.nodes[j])];
}

// The interior nodes and elements of a context.
void interiorMesh(const Mesh2DContext* ctx, std::vector<Mesh2DNode>& interior, std::vector<Mesh2DElement>& elements)
{
    std::vector<Mesh2DNode> nodes;
    ctx->copyMeshOut(nodes, elements);
    int status = 0;
    collectInteriorNodes2D(nodes, interior, &status);
    if (status != 0)
        throw 1;
}

// The body of the paving driver after the common preparation; throws the
// integer code of a failure.
void meshLoopsPASS(MeshRequest2D* request, MeshResult2D* result, DriverState& state)
{
    growArraysForRowBands(request);
    Mesh2DContext* pave = state.context;
    OwnedPassContext decompOwner;
    OwnedPassContext resultOwner;
    Mesh2DContext* decomp = decompOwner.context;
    Mesh2DContext* res = resultOwner.context;
    resetPointDisplayPrompt();

    applyPassSettings(request, pave, PassRole::Paving);
    applyPassSettings(request, decomp, PassRole::Decomposition);
    applyPassSettings(request, res, PassRole::Result);
    // No corner triangles are cut in these contexts.
    pave->paverFirst = 1;
    decomp->paverFirst = 0;
    res->paverFirst = 0;
    pave->skipLoopTriangulation = 1;
    decomp->skipLoopTriangulation = 1;
    res->skipLoopTriangulation = 1;
    const int mapping = state.attemptMapping ? 1 : 0;
    pave->setupFace(mapping, 10.0, 2.0, 5.0, 1);
    applyPassSettings(request, pave, PassRole::Paving);
    res->setupFace(mapping, 10.0, 2.0, 5.0, 1);
    applyPassSettings(request, res, PassRole::Result);
    const bool hostPatch = qorRunState::isHostPatchMode();
    const bool loopJoiner = request->byLoopJoinerSwitch != 0;
    pave->paverFirst = -1;
    decomp->paverFirst =
        (request->byLoopJoinerSwitch != 1 && (!hostPatch || decomp->patternFlags[1] != 0)) ? 1 : 0;
    res->paverFirst = hostPatch ? (res->patternFlags[1] != 0 ? 1 : 0) : 1;

    choosePavingParameters(request, res, state.meshingMode, hostPatch);
    loadDriverBoundary(request, state);

    const int shape = request->iElementShape;
    const int loopCount = state.loopCount;
    const int firstLoopFlag = request->piLoopFlags != nullptr ? request->piLoopFlags[0] : 0;
    auto finish = [&](int kind) {
        dropUnusedResultNodes(res, request->iBoundaryNodeCount);
        collectDriverResult(request, result, state, pave->regionResult == 12 ? 12 : kind, res);
    };

    const bool decomposeFirst = (state.meshingMode == 0 || state.meshingMode == 3) && !state.attemptMapping;
    const int special = tryDimpleAndAnnulus(request, state, false);
    if (special != 0) {
        pave->copyMeshOut(res->nodes, res->elements);
        finish(special);
        return;
    }
    if (request->iMapKind == 4 && state.meshingMode == 3 && loopCount == 1 && firstLoopFlag == 1)
        pave->paverSkip = 2;
    // A ring whose two loops already carry the point counts of its fixed
    // template is meshed by the template alone: rows paved first would leave
    // fronts it does not fit (the layered template takes any front).
    if (templateFitsLoops(request, loopCount))
        pave->paverSkip = 2;

    int kind = 3;
    const bool skipFreeMap = decomposeFirst ||
                             (res->surfaceFlag != 1 && request->iMapKind != 4 && request->iMapKind != 5) ||
                             (loopCount > 1 && !state.singleNodeLoops);
    if (!skipFreeMap) {
        int errorFlag = 0;
        const int meshed = freeMapMeshRegion(pave, request->piLoopEnds[0], request->piNodeIds, request->pdU,
                                             request->pdV, request->pdSizes[0], pave->elementShape,
                                             request->iNextNodeIndex, &errorFlag);
        if (meshed == 1 && errorFlag == 0) {
            const int mapKind = freeMapResultKind(request, state);
            pave->copyMeshOut(res->nodes, res->elements);
            finish(mapKind);
            return;
        }
        request->iSmoothingSwitch = 1;
        if (hostPatch && request->iMapMeshFlag == 1 && shape == 4 && loopCount == 1) {
            kind = 13;
            qorPaveParams::set(2, 0, 0, 0, 0, 0, 0, 1);
            qorPaveParams::set(3, 1, 50, 1, 1, 0, 1, 1);
        }
    }

    // Paving and decomposition.
    if (request->iMappedMeshRequired != 0)
        throw 68;
    if (state.meshingMode != 5 && kind != 13)
        kind = 3;
    const int pavingKind = shape == 3 ? 2 : 1;
    const bool passEnabled = qorPaveParams::isPassEnabled(pavingKind) != 0;
    int iterations = qorPaveParams::getPassIterations(pavingKind);
    if (passEnabled && pave->paverSkip != 2) {
        if (request->byLoopJoinerSwitch == 1)
            qorRunState::setLoopJoinerActive();
        if (hostPatch) {
            if (request->byLoopJoinerSwitch == 1)
                iterations = 1;
            else if (pave->patternFlags[0] == 1)
                iterations = 0;
            else if (pave->patternFlags[1] == 1)
                iterations = 2;
            else
                iterations = 1;
        }
        growArraysForPaving(request, loopCount, iterations, state.work.capacity);
        if (paveFaceLoops(pave, request->pzHoleRowRecords, request->pzWeldRowBands, request->pzSizedRowBands,
                          loopCount, iterations, request->piLoopEnds, request->piNodeIds, request->piLoopFlags,
                          request->zPointMap, request->pdU, request->pdV, request->pdSizes,
                          request->iArrayCapacity) != 0)
            throw 60;
    }

    // The front left by the paver (the loops themselves without paving).
    const int m = request->piLoopEnds[loopCount - 1];
    if (m <= 2 || m > state.work.capacity)
        throw 1;
    std::vector<int> frontIds(request->piNodeIds, request->piNodeIds + m);
    if (passEnabled) {
        pave->copyMeshOut(res->nodes, res->elements);
        if (shape == 4) {
            qorDebugUpdateDisplay();
            displayContextMesh2D(res);
        }
        decomp->baseNodeId = m;
        decomp->lastNodeId = m;
        decomp->setupFace(mapping, 10.0, 2.0, 5.0, 1);
        applyPassSettings(request, decomp, PassRole::Decomposition);
        decomp->baseNodeId = m;
        decomp->lastNodeId = m;
        for (int k = 0; k < m; ++k)
            request->piNodeIds[k] = k + 1;
        if (state.meshingMode == 3 && currentProgressTask() == 6 && request->iPatternMode != 0 &&
            request->byTemplateSwitch != 0) {
            decomp->elementSize *= 1.25;
            for (int k = 0; k < m; ++k)
                request->pdSizes[k] = decomp->elementSize;
        }
        decomp->loadBoundaryNodes(m, request->piNodeIds, request->pdU, request->pdV, request->pdSizes);
        if (request->iWeldRowBandCount > 0 && pave->untangleFlag == 1)
            result->iWeldRowFlag = 1;
    }
    Mesh2DContext* work = passEnabled ? decomp : pave;

    // Without the pass the decomposition context was never set up: the
    // template then meets the loops by position (1 to m, as the paved front
    // is numbered) and numbers its new nodes from m + 1, so that the
    // renumbering below maps them after every node of the result.
    std::vector<int> loopPositions;
    const int* templateIds = request->piNodeIds;
    if (!passEnabled && request->byTemplateSwitch != 0) {
        loopPositions.resize(static_cast<size_t>(m));
        for (int k = 0; k < m; ++k)
            loopPositions[k] = k + 1;
        templateIds = loopPositions.data();
        decomp->baseNodeId = m;
        decomp->lastNodeId = m;
    }
    if (request->byTemplateSwitch != 0 &&
        applyLoopTemplate(request, decomp, loopCount, request->piLoopEnds, templateIds, request->pdU,
                          request->pdV, request->pdSizes) == 1) {
        std::vector<Mesh2DNode> interior;
        std::vector<Mesh2DElement> elements;
        interiorMesh(decomp, interior, elements);
        if (!passEnabled)
            pave->copyMeshOut(res->nodes, res->elements);
        appendDecomposition(res, interior, elements, m, frontIds);
        finish(kind);
        return;
    }

    // Join the loops into one contour (arrays from entry 1).
    DriverWorkArrays& w = state.work;
    const int capacity = w.capacity;
    int n = 0, extraCount = 0;
    if (!joinDriverLoops(request, state, shape, work->lastNodeId, &n, &extraCount) || n > capacity || n < 3 ||
        extraCount > capacity)
        throw 1;
    if (extraCount > 0) {
        int addStatus = 0;
        addExtraNodes2D(work, extraCount, 0, w.extraU.data(), w.extraV.data(), w.extraSizes.data(), &addStatus);
        if (addStatus != 0)
            throw passEnabled ? 1 : 100;
    }

    // Angles; a single-loop quadrilateral face cuts no corner triangles.
    const bool suspend = loopCount == 1 && shape == 4 && firstLoopFlag == 1 && pave->allowTriangles == 1;
    if (suspend) {
        pave->allowTriangles = 0;
        decomp->allowTriangles = 0;
    }
    int angleResult = 0;
    const int angles = work->computeLoopAngles(&n, w.u.data() + 1, w.v.data() + 1, w.sizes.data() + 1,
                                               w.segLength.data() + 1, w.cosAngle.data() + 1, w.sinAngle.data() + 1,
                                               w.ids.data() + 1, &angleResult);
    if (suspend) {
        pave->allowTriangles = 1;
        decomp->allowTriangles = 1;
    }
    if (angles != 0)
        throw 1;

    // A large convex front is left to the decomposition's paving mark.
    if (state.meshingMode != 5 && passEnabled && request->iRowRequestMark == 0 && pave->paverSkip != 2 &&
        request->iCountedPointMark == 0 && !loopJoiner && !hostPatch) {
        OwnedPassContext probe;
        copyMesh2DContext(probe.context, decomp);
        if (isConvexLoopAboveTargetSize(probe.context, n, w.u.data() + 1, w.v.data() + 1, w.sizes.data() + 1))
            decomp->paverFirst = 1;
    }

    if (shape == 4) {
        decomp->allowTriangles = request->iTrianglesAllowed;
        if (qorRunState::wasQuadOnlyDowngraded() == 1 && decomp->mapMeshFlag == 0)
            decomp->allowTriangles = 0;
        const int quadOnly = qorOptionCache::getEffectiveQuadOnlyOption();
        if (passEnabled && quadOnly != 0 && request->iNodeLoopFlag != 1) {
            decomp->allowTriangles = 0;
            if (request->iMapKind == 5 && quadOnly == 3)
                decomp->paverSkip = 2;
        }
    }
    if (passEnabled)
        displayPoints2D(n, w.ids.data() + 1, w.u.data() + 1, w.v.data() + 1, 0, 0);
    if (mutPolygonSelfIntersects(n, w.ids.data() + 1, w.u.data() + 1, w.v.data() + 1))
        throw 62;
    int error = 0;
    const int answer = qor_mg4(work, &n, w.u.data(), w.v.data(), w.sizes.data(), w.segLength.data(),
                               w.cosAngle.data(), w.sinAngle.data(), w.ids.data(), &error);
    if (error != 0)
        throw error;
    if (answer != 0)
        throw answer;

    // Result collection.
    if (shape == 4) {
        std::vector<Mesh2DNode> interior;
        std::vector<Mesh2DElement> elements;
        interiorMesh(work, interior, elements);
        if (request->iCleaningSwitch == 1) {
            std::vector<Mesh2DNode> cleanNodes;
            std::vector<Mesh2DElement> cleanElements;
            if (qor_cleanmesh(request->iFaceId, loopCount, state.loops, decomp->allowTriangles, work->sizeFunction,
                              interior, elements, cleanNodes, cleanElements) != 0)
                throw 1;
            if (passEnabled) {
                appendDecomposition(res, cleanNodes, cleanElements, m, frontIds);
            } else {
                // The cleaned mesh replaces the paving context's own: the
                // result takes the boundary nodes and the cleaned interior
                // and elements once, the boundary ids kept.
                int highest = 0;
                for (const Mesh2DNode& node : pave->nodes) {
                    if (node.tag == 0)
                        continue;
                    res->nodes.push_back(node);
                    highest = std::max(highest, node.id);
                }
                std::vector<int> sameIds(static_cast<size_t>(highest));
                for (int k = 0; k < highest; ++k)
                    sameIds[static_cast<size_t>(k)] = k + 1;
                appendFreeNodes2D(&res->nodes, cleanNodes);
                appendElementsRenumbered(res->elements, cleanElements, highest, highest, sameIds.data());
            }
            finish(kind);
            return;
        }
        if (passEnabled)
            appendDecomposition(res, interior, elements, m, frontIds);
    } else if (passEnabled) {
        std::vector<Mesh2DNode> interior;
        std::vector<Mesh2DElement> elements;
        interiorMesh(work, interior, elements);
        appendDecomposition(res, interior, elements, m, frontIds);
    }
    if (!passEnabled)
        pave->copyMeshOut(res->nodes, res->elements);
    finish(kind);
}

// Clears the loop-joiner run state when the driver call ends, on every path.
struct LoopJoinerStateGuard {
    ~LoopJoinerStateGuard() { qorRunState::clearLoopJoinerActive(); }
};

}  // namespace

bool templateFitsLoops(const MeshRequest2D* request, int loopCount)
{
    if (request == nullptr || loopCount != 2 || request->piLoopEnds == nullptr || currentMeshingMode() != 3 ||
        currentProgressTask() != 6 || request->byTemplateSwitch == 0 ||
        (request->iPatternMode == 0 && request->byTemplateFlag2 == 0) || request->aiTemplateSelection[4] == 22)
        return false;
    try {
        CBoxShaper shaper;
        std::unique_ptr<AMeshTemplate> meshTemplate(
            shaper.createTemplate(request->aiTemplateSelection[4], loopCount, request->piLoopEnds, request->piNodeIds,
                                  request->pdU, request->pdV, request->pdSizes));
        return meshTemplate != nullptr;
    } catch (...) {
        qorRethrowIfNotBuilt();
        return false;
    }
}

int applyLoopTemplate(MeshRequest2D* request, Mesh2DContext* context, int loopCount, const int* loopEnds,
                      const int* nodeIds, const double* u, const double* v, const double* sizes)
{
    if (request == nullptr || context == nullptr || currentMeshingMode() != 3 || currentProgressTask() != 6 ||
        request->byTemplateSwitch == 0 || (request->iPatternMode == 0 && request->byTemplateFlag2 == 0))
        return 0;
    try {
        std::unique_ptr<CBoxShaper> shaper(new CBoxShaper());
        const int type = request->aiTemplateSelection[4];
        std::unique_ptr<AMeshTemplate> meshTemplate(
            shaper->createTemplate(type, loopCount, loopEnds, nodeIds, u, v, sizes));
        if (meshTemplate == nullptr || loopCount < 2)
            return 0;
        meshTemplate->setParameters(request->aiTemplateSelection);
        if (request->byTemplateFlag1 == 1)
            meshTemplate->setMarkOutput(1);
        if (request->byTemplateFlag2 == 1)
            meshTemplate->setTemplateRequested(1);
        const int outerCount = loopEnds[0];
        const int total = loopEnds[loopCount - 1];
        size_t reserve = 30;
        if (type == 22)
            reserve = static_cast<size_t>(
                std::max(30LL, static_cast<long long>(request->aiTemplateSelection[5]) * outerCount));
        std::vector<Mesh2DNode> nodes;
        std::vector<Mesh2DElement> elements;
        elements.reserve(reserve);
        CPassContourloop outer(outerCount, 1, nodeIds, u, v, sizes);
        CPassContourloop inner(total - outerCount, 1, nodeIds + outerCount, u + outerCount, v + outerCount,
                               sizes + outerCount);
        displayPoints2D(outer.m_nNodes, outer.m_NodeIds.data(), outer.m_U.data(), outer.m_V.data(), 0, 0);
        displayPoints2D(inner.m_nNodes, inner.m_NodeIds.data(), inner.m_U.data(), inner.m_V.data(), 0, 0);
        CPassContourloop* loops[2] = {&outer, &inner};
        meshTemplate->setLoops(2, loops);
        meshTemplate->setMaxNodeId(context->lastNodeId);
        const int generated = meshTemplate->buildMesh(nodes, elements);
        if (generated != 0)
            throw generated;
        qorDebugUpdateDisplay();
        int code = 0;
        if (storeRowNodes(context, nodes, 0, &code) != 0 || storeRowElements(context, elements, &code) != 0)
            throw code;
        return 1;
    } catch (int) {
        return 0;
    } catch (const TYX::CaeQor::Error& error) {
        // Not built and aborted reach the caller; a failing template leaves
        // the face to the decomposition.
        if (error.queryCode() == QOR_GENERAL_NOT_IMPLEMENTED || error.queryCode() == QOR_GENERAL_PROCESS_ABORTED)
            throw;
        return 0;
    } catch (qor_TeGeneralErrorType) {
        throw;
    } catch (const std::bad_alloc&) {
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    } catch (...) {
        return 0;
    }
}

int qor_meshLoopsPASS(MeshRequest2D* request, MeshResult2D* result, int* status)
{
    LoopJoinerStateGuard joinerState;
    return runDriverCall(request, result, status, false, meshLoopsPASS);
}
