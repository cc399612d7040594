// Face flattening over the host's poly container: which of the container's
// flattening methods runs and in which order, the topology verdict, the
// (u,v) and the nodes the flattening added, and the face's record of
// method, score, facet quality and failure.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "AbsPolyContainer.h"
#include "AMeshSurface.h"
#include "CUtilMeshFace.h"
#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshLoop.h"
#include "IMeshLoopFamily.h"
#include "MeshFaceFlattening.h"
#include "SM_alloc.h"
#include "qorDebugWrappers.h"
#include "qorDriverFrames.h"
#include "qorFaceDependencyRead.h"
#include "qorSurfaceDependencyMesher.h"
#include "qorVolumeMesherOptions.h"
#include "qor_error.h"

using TYX::PolyContainer::IAbsPolyContainer;
using namespace meshfaceflattening;

namespace {

// Gives a face's triangle tessellation its (u,v) coordinates and a score, either by rating
// parameters the host supplied or by running the poly container. flatten drives the work: it
// answers a stored result, tests whether flattening can be skipped, builds the container, gets the
// topology verdict and then calls flattenTessellation, which chooses between flattenWithMethod and
// flattenToSize by score. When the first of these is preferred, the loop constraints go in before
// it runs. The result code stays in m_iFlattenResult, where -1 means that nothing is settled yet.
// This constant separates a good score from a poor one.
constexpr double kPoorScore = 0.001;
// The facet-quality value flattenTessellation starts from: still this value
// afterwards means the container gave no verdict of its own.
constexpr int kNoFacetVerdict = 123;

// Frees SM_alloc blocks on every way out.
struct SmBlocks {
    // Clearing this list without freeing is how a method hands its blocks on to its caller.
    std::vector<void*> blocks;
    ~SmBlocks()
    {
        for (void* p : blocks)
            SM_free(p);
    }
};

// The score of the host's (u,v) over the facets, on the scale of the
// container's scores (higher is better, 1 at best): for each facet the
// ratio of the smallest to the largest stretch of the linear map from the
// facet in space onto its (u,v) image, which is 1 when the facet keeps its
// shape (the plane coordinates of a planar face, at any one scale), and
// negative for a facet turned over against the face's (u,v) orientation; 0
// for a facet that collapses in space or in (u,v), or whose nodes or (u,v)
// cannot be read.  The score is the smallest facet score.
double hostParameterScore(int nodeCount, const int* nodeIds, const double* xyz, const double* uv,
                          int triangleCount, const int* triangles)
{
    if (nodeCount <= 0 || triangleCount <= 0)
        return 0.0;
    // Triangles name their corners by node id while xyz and uv are ordered by position, so the
    // sorted (id, position) pairs translate one into the other.
    std::vector<std::pair<int, int>> index;
    index.reserve(static_cast<size_t>(nodeCount));
    for (int i = 0; i < nodeCount; ++i)
        index.emplace_back(nodeIds[i], i);
    std::sort(index.begin(), index.end());
    const auto find = [&index](int id) {
        // Positions start at 0, so the pair (id, -1) sorts before every entry of that id. The
        // search therefore lands on the first one, and an id listed twice resolves to its lowest
        // position.
        const auto it = std::lower_bound(index.begin(), index.end(), std::make_pair(id, -1));
        return it != index.end() && it->first == id ? it->second : -1;
    };
    const auto corners = [&](int t, int* k) {
        for (int c = 0; c < 3; ++c)
            if ((k[c] = find(triangles[3 * t + c])) < 0)
                return false;
        return true;
    };
    // Signed: positive when the corners run counter-clockwise in (u,v), negative when they run
    // clockwise.
    const auto twiceUvArea = [uv](const int* k) {
        const double* a = uv + 2 * k[0];
        const double* b = uv + 2 * k[1];
        const double* c = uv + 2 * k[2];
        return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
    };
    // The face's orientation in (u,v): that of most of its area.
    double total = 0.0;
    for (int t = 0; t < triangleCount; ++t) {
        int k[3];
        if (corners(t, k)) {
            const double a = twiceUvArea(k);
            if (std::isfinite(a))
                total += a;
        }
    }
    // Without a net area there is no orientation to judge facets by; the negated comparison also
    // catches a NaN.
    if (!(std::fabs(total) > 0.0) || !std::isfinite(total))
        return 0.0;
    const double orientation = total > 0.0 ? 1.0 : -1.0;

    double score = 1.0;
    // No facet can score below -1, so the loop stops once that value is reached.
    for (int t = 0; t < triangleCount && score > -1.0; ++t) {
        int k[3];
        if (!corners(t, k)) {
            score = std::min(score, 0.0);
            continue;
        }
        // The facet in its own frame: corner 0 at the origin, corner 1 on
        // the first axis at x1, corner 2 at (x2, y2), y2 > 0.
        const double* p0 = xyz + 3 * k[0];
        const double* p1 = xyz + 3 * k[1];
        const double* p2 = xyz + 3 * k[2];
        const double e[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
        const double d[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
        const double x1 = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
        const double n[3] = {e[1] * d[2] - e[2] * d[1], e[2] * d[0] - e[0] * d[2], e[0] * d[1] - e[1] * d[0]};
        const double twiceArea = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (!(x1 > 0.0) || !(twiceArea > 0.0) || !std::isfinite(twiceArea)) {
            score = std::min(score, 0.0);
            continue;
        }
        // The dot product gives corner 2's position along the first edge and the area gives its
        // height. With edges (2,0,0) and (1,3,0), x1 is 2, twiceArea is 6, x2 is 1 and y2 is 3.
        const double x2 = (d[0] * e[0] + d[1] * e[1] + d[2] * e[2]) / x1;
        const double y2 = twiceArea / x1;
        const double* u0 = uv + 2 * k[0];
        const double* u1 = uv + 2 * k[1];
        const double* u2 = uv + 2 * k[2];
        // J [x1 x2; 0 y2] = [u1 - u0, u2 - u0]
        const double a = (u1[0] - u0[0]) / x1, c = (u1[1] - u0[1]) / x1;
        // Corner 2 maps to x2 times the first column of J plus y2 times the second, so the first
        // column's share is subtracted before dividing by the height.
        const double b = (u2[0] - u0[0] - a * x2) / y2, dd = (u2[1] - u0[1] - c * x2) / y2;
        const double det = a * dd - b * c;
        // Singular values of J: q + r and |q - r|.
        const double q = std::hypot(0.5 * (a + dd), 0.5 * (c - b));
        const double r = std::hypot(0.5 * (a - dd), 0.5 * (c + b));
        const double largest = q + r;
        // For a map that stretches by 2 along one axis and by 1 along the other, q is 1.5 and r is
        // 0.5, so the facet scores 1.0 / 2.0 = 0.5. An even scaling has r = 0 and scores 1.
        double facet = largest > 0.0 && std::isfinite(largest) && std::isfinite(det) ? std::fabs(q - r) / largest : 0.0;
        if (det * orientation < 0.0)
            facet = -facet;
        else if (!(std::fabs(det) > 0.0))
            facet = 0.0;
        score = std::min(score, facet);
    }
    return score;
}

// Whether the host's dependency record of the face marks a
// match-mesh-control dependency.
bool isMatchMeshControlDependency(IMeshFace* face)
{
    return isMatchMeshControlRecord(readFaceDependencyRecord(face));
}

}  // namespace

// Used by flatten when no container could be built and when flattening itself fails. The topology
// verdicts and a skipped face do not come through here.
void AMeshSurface::markFlatteningFailed()
{
    setMeshState(14);
    setMeshFaceStatus(0x8);
    setMeshingMethod(5);
}

// Answers whether flattenTessellation tries flattenWithMethod, with loop constraints, before
// flattenToSize. A flattening mode below 1 rules that out whatever the geometry.
bool AMeshSurface::preferSecondFlattening()
{
    const int m = queryFlatteningMode();
    if (m < 1)
        return false;
    IFace* pzGeom = queryGeomFace();
    // This test stands before the switch, so a cylindrical face, a fillet or a face with a
    // repeated edge answers true even in mode 1. The switch decides for the remaining faces.
    if (m == 5 || (pzGeom && (pzGeom->isCylindrical() || pzGeom->isFillet() || pzGeom->hasRepeatedEdge())))
        return true;
    switch (m) {
    case 1:
        return false;
    case 2:
        return isFillet();
    case 3: {
        const int iMode = meshingMode();
        return iMode >= 5 && iMode <= 8;
    }
    default:
        return true;
    }
}

// Answers whether flatten may end with code 7 and no (u,v). The first test can skip a face that is
// not frozen; all later ones concern frozen faces, and the dependency tests come before the mode
// switch because they force flattening whatever the frozen mesh would allow.
bool AMeshSurface::skipFlattening()
{
    qorVolumeMesherOptions* pzOptions = qorVolumeMesherOptions::getInstance();
    if (pzOptions && pzOptions->getVolumeMesherType() == 6 && queryNumInteriorHardPoints() < 1 &&
        !CUtilMeshFace::hasPreMeshedOrMatchedEdge(this))
        return true;
    if (!isFrozen())
        return false;
    qorMeshToolFactory* pzTools = qorMeshToolFactory::getInstance();
    if (pzTools) {
        qorSurfaceDependencyMesher* pzDependency = pzTools->getSurfaceDependencyMesher();
        if (pzDependency && pzDependency->hasDependencyObject())
            return false;
    }
    int iSource = 0;
    if (queryDependencySource(&iSource) && isMatchMeshControlDependency(this))
        return false;
    // Compares the frozen mesh with what the current mode asks for. In mode 4, for example, a
    // frozen type other than 4 is enough if its order reaches the requested element order, or if
    // reuse is 1.
    switch (meshingMode()) {
    case 0:
        return queryFrozenElementType() != 4 && queryFrozenReuse() == 1;
    case 3:
        return queryFrozenElementType() != 3 && queryFrozenReuse() == 1;
    case 4:
        if (queryFrozenElementType() == 4)
            return pzOptions && pzOptions->queryAcceptFrozenQuads();
        return queryFrozenOrder() >= queryElementOrder() || queryFrozenReuse() == 1;
    default:
        return false;
    }
}

// Collects the loops of the face's first loop family as flat arrays, edge after edge in loop
// order. The return value is true on failure and false on success. On failure the count is 0 and
// the pointers are null; on success the caller owns four SM_alloc blocks and must free them.
bool AMeshSurface::queryLoopEdgeData(int* loopCount, int** usesPerLoop, int** edgeIds, int** senses,
                                     int** masterFlags)
{
    *loopCount = 0;
    *usesPerLoop = *edgeIds = *senses = *masterFlags = nullptr;
    if (m_zLoopFamilies.empty() || m_zLoopFamilies.front() == nullptr)
        return true;
    IMeshLoopFamily* pzFamily = m_zLoopFamilies.front();
    const int iLoops = pzFamily->queryNumLoops();
    if (iLoops < 1)
        return true;
    std::vector<IMeshLoop*, TYX::Memory::SMAlloc<IMeshLoop*>> loops(static_cast<size_t>(iLoops), nullptr);
    if (pzFamily->getLoops(loops.data()) < iLoops)
        return true;
    std::vector<int, TYX::Memory::SMAlloc<int>> uses(static_cast<size_t>(iLoops), 0);
    size_t total = 0;
    for (int i = 0; i < iLoops; ++i) {
        if (loops[static_cast<size_t>(i)] == nullptr)
            return true;
        // These counts fix both the array sizes and where each loop's edges start, so loops of 4
        // and 3 edges fill entries 0 to 3 and 4 to 6.
        uses[static_cast<size_t>(i)] = std::max(0, loops[static_cast<size_t>(i)]->queryNumEdges());
        total += static_cast<size_t>(uses[static_cast<size_t>(i)]);
    }
    std::vector<IMeshEdge*, TYX::Memory::SMAlloc<IMeshEdge*>> edges(total, nullptr);
    std::vector<int, TYX::Memory::SMAlloc<int>> useSenses(total, 0);
    size_t at = 0;
    for (int i = 0; i < iLoops; ++i) {
        const int iGot = loops[static_cast<size_t>(i)]->getEdgesAndSenses(edges.data() + at, useSenses.data() + at);
        // A loop that delivers another number of edges than it announced would shift the entries
        // of the loops behind it, so the whole query fails.
        if (iGot != uses[static_cast<size_t>(i)])
            return true;
        at += static_cast<size_t>(iGot);
    }
    for (IMeshEdge* pzEdge : edges)
        if (pzEdge == nullptr)
            return true;

    // Holds the blocks until all of them are filled, so an exception from an edge query does not
    // leak them.
    SmBlocks zBlocks;
    auto ints = [&zBlocks](size_t n) {
        // At least one int is requested, since total is 0 when no loop has edges.
        int* p = static_cast<int*>(SM_alloc(std::max<size_t>(n, 1) * sizeof(int)));
        zBlocks.blocks.push_back(p);
        return p;
    };
    int* piUses = ints(static_cast<size_t>(iLoops));
    int* piIds = ints(total);
    int* piSenses = ints(total);
    int* piMasters = ints(total);
    std::copy(uses.begin(), uses.end(), piUses);
    for (size_t k = 0; k < total; ++k) {
        piIds[k] = edges[k]->queryDisplayId();
        piSenses[k] = useSenses[k];
        piMasters[k] = edges[k]->hasSlaveEdge() ? 1 : 0;
    }
    // From here the blocks belong to the caller; without this the destructor would free the arrays
    // just before they are returned.
    zBlocks.blocks.clear();
    *loopCount = iLoops;
    *usesPerLoop = piUses;
    *edgeIds = piIds;
    *senses = piSenses;
    *masterFlags = piMasters;
    return false;
}

// Describes the face's boundary to the container: first the loop structure, then one chain of
// tessellation points per edge. Returns 1 when the loop data cannot be had and 0 otherwise, also
// when the mode asks for no constraints. flattenTessellation does not look at the answer and goes
// on to prepareLoops.
int AMeshSurface::addLoopConstraints(IAbsPolyContainer* container, void* handle)
{
    if (queryFlatteningMode() <= 0)
        return 0;
    int iLoops = 0;
    int* piUses = nullptr;
    int* piIds = nullptr;
    int* piSenses = nullptr;
    int* piMasters = nullptr;
    if (queryLoopEdgeData(&iLoops, &piUses, &piIds, &piSenses, &piMasters))
        return 1;
    SmBlocks zBlocks;
    // Takes over the arrays from queryLoopEdgeData, so they are freed when this method ends.
    zBlocks.blocks = {piUses, piIds, piSenses, piMasters};
    container->setLoopStructure(handle, iLoops, piUses, piIds, piSenses, piMasters);

    std::vector<IMeshEdge*> edges;
    getEdgeVector(edges);
    std::vector<int, TYX::Memory::SMAlloc<int>> points;
    for (IMeshEdge* pzEdge : edges) {
        if (pzEdge == nullptr)
            continue;
        const int iCount = pzEdge->queryNumTessPoints();
        if (iCount <= 0)
            continue;
        points.assign(static_cast<size_t>(iCount), 0);
        // The clamp keeps the chain length within the array, whatever count the edge reports.
        const int iGot = std::clamp(pzEdge->getTessPointIds(points.data()), 0, iCount);
        const int iId = pzEdge->queryDisplayId();
        container->addEdgeChain(iId, iId, iGot, points.data());
    }
    return 0;
}

// Flattens and reads the (u,v) back. Returns 0 for a good score, 1 for a usable but poor one, 3
// when the loops cannot be prepared, 6 when flattening or its node count fails, and -1 without a
// container or face handle. With s nodes on entry, nodeIds needs room for 2s entries and uv for 4s
// doubles.
int AMeshSurface::flattenTessellation(IAbsPolyContainer* container, int faceId, int* nodeCount, int* nodeIds,
                                      double* uv, int* method, double* score, int* facetQuality)
{
    if (container == nullptr)
        return -1;
    const int s = *nodeCount;
    TYX::PolyContainer::IAbsPolyContainerAccess* pzAccess = qorQueryPolyContainerAccess();
    void* pHandle = pzAccess ? pzAccess->getFaceHandle(container, faceId, 0) : nullptr;
    *score = -10.0;

    int iResult = -1;
    if (pHandle != nullptr) {
        const bool bPrefer = preferSecondFlattening();
        IFace* pzGeom = queryGeomFace();
        const double dTolerance = abstractionTolerance(this);
        const int iKind = (pzGeom && pzGeom->isCylindrical()) ? 3 : 2;
        // Every flattening call starts from the node count given.
        auto withMethod = [&]() {
            *nodeCount = s;
            return container->flattenWithMethod(pHandle, method, 5, dTolerance, score, nodeCount, iKind);
        };
        bool bAccepted = false;
        double dFirstScore = -10.0;
        if (bPrefer) {
            addLoopConstraints(container, pHandle);
            if (container->prepareLoops(pHandle) < 0) {
                *facetQuality = 131;
                return 3;
            }
            // A call that failed is never accepted, whatever score it left.
            const int r = withMethod();
            // A score above 0.001 settles the matter at once. A lower one, down to just above
            // -0.9, still passes if the facet quality recorded next is 128; otherwise the score is
            // kept for comparison with flattenToSize.
            if (r == 0 && *score > kPoorScore) {
                bAccepted = true;
            } else {
                recordContainerFacetQualityOfFace(container, faceId);
                if (r == 0 && *score > -0.9 && queryFacetQuality() == 128)
                    bAccepted = true;
                else
                    dFirstScore = *score;
            }
        }
        if (!bAccepted) {
            double dSize = 0.0;
            queryElementSize(&dSize);
            *nodeCount = s;
            int r = container->flattenToSize(pHandle, dSize, 0, method, score, nodeCount, hexSweepFlag());
            if (bPrefer) {
                // The result of flattenToSize stands if it scores at least as well as the first
                // try, or if the first try was at -0.8 or lower and the method is not 9. Otherwise
                // flattenWithMethod runs again, because the container now holds the later
                // flattening. First -0.5 and then -0.7 leads to a rerun; first -0.85 and then -0.9
                // with another method does not.
                const bool bBetter = r == 0 && !(dFirstScore > *score);
                const bool bPoorFirst = r == 0 && dFirstScore <= -0.8 && *method != 9;
                if (!bBetter && !bPoorFirst)
                    r = withMethod();
            }
            if (r != 0) {
                *nodeCount = s;
                return 6;
            }
        }

        // A poor score is not a failure: flatten keeps the (u,v) for both 0 and 1.
        iResult = *score < kPoorScore ? 1 : 0;
        // More nodes than the arrays hold are not read back.
        if (*nodeCount > 2 * s) {
            *nodeCount = s;
            return 6;
        }
        if (*nodeCount >= s) {
            int iFirst = -1;
            // Added nodes have consecutive ids. With s = 10, three added nodes and a first id of
            // 101, entries 10 to 12 become 101, 102 and 103. More than s of them would overrun
            // nodeIds.
            const int k = container->queryAddedNodes(pHandle, &iFirst);
            if (k < 0 || k > s) {
                *nodeCount = s;
                return 6;
            }
            *nodeCount = s + k;
            for (int i = 0; i < k; ++i)
                nodeIds[s + i] = iFirst + i;
        }
    }
    // A count below s is passed on as it is, and flatten turns it into a failure.
    const int iRead = std::clamp(*nodeCount, 0, 2 * s);
    for (int i = 0; i < iRead; ++i)
        container->getNodeParameters(nodeIds[i], uv + 2 * i);
    return iResult;
}

// Runs the flattening once per face and returns its code. The caller's nodeIds must hold twice the
// incoming node count and xyz three doubles for each of those, since added nodes are appended.
// When it succeeds, *uv is an SM_alloc block that passes to the caller; after a failure, a skip or
// a bad topology it is null.
int AMeshSurface::flatten(int* nodeCount, int* nodeIds, double* xyz, int triangleCount, int* triangles, double** uv)
{
    // A settled result is returned without touching the arguments, so a repeated call delivers no
    // new (u,v).
    if (m_iFlattenResult != -1)
        return m_iFlattenResult;
    // The host gave the (u,v): nothing to flatten, but the face gets the
    // score its parameters earn, which the steps that read the flattening
    // score (triangle improvement among them) go by.
    if (*uv != nullptr) {
        // The method already on record is passed back in, so the score is what changes.
        setFlatteningResult(m_iFlatteningMethod,
                            hostParameterScore(*nodeCount, nodeIds, xyz, *uv, triangleCount, triangles));
        return m_iFlattenResult;
    }
    if (skipFlattening()) {
        m_iFlattenResult = 7;
        return 7;
    }
    const int iFaceId = queryAppId();
    char acText[96];
    std::snprintf(acText, sizeof(acText), "Flattening Face %d ...\n", iFaceId);
    qorDebugWriteProgressTextAtLevel(acText, 3);

    IAbsPolyContainer* pzContainer = createPolyContainer(iFaceId, *nodeCount, nodeIds, xyz, triangleCount, triangles);
    if (pzContainer == nullptr) {
        markFlatteningFailed();
        setFacetQuality(124);
        REPORT_WARNING("AMeshSurface::flatten", 124, iFaceId, 1);
        m_iFlattenResult = 4;
        return 4;
    }
    // The container goes on every way out.
    struct Release {
        IAbsPolyContainer* container;
        ~Release() { container->release(1); }
    } zRelease{pzContainer};

    pzContainer->setReference(nullptr);
    void* pHandle = nullptr;
    const int iTopology = checkContainerTopology(this, pzContainer, &pHandle, "AMeshSurface::flatten");
    TYX::PolyContainer::IAbsPolyContainerAccess* pzAccess = qorQueryPolyContainerAccess();
    int iResult = 0;
    // A bad topology ends the work before *uv is allocated: verdict 1 gives code 5 and verdict 2
    // gives code 2.
    if (iTopology == 1 || iTopology == 2) {
        iResult = iTopology == 1 ? 5 : 2;
    } else {
        // Two doubles per node, for up to twice the nodes: 10 nodes get 40 doubles. The zero fill
        // covers entries that are not read back.
        const int s = *nodeCount;
        *uv = static_cast<double*>(SM_alloc(2 * 2 * static_cast<size_t>(std::max(s, 0)) * sizeof(double)));
        std::fill(*uv, *uv + 4 * static_cast<size_t>(std::max(s, 0)), 0.0);
        int iMethod = 0;
        double dScore = -10.0;
        int iQuality = kNoFacetVerdict;
        iResult = flattenTessellation(pzContainer, iFaceId, nodeCount, nodeIds, *uv, &iMethod, &dScore, &iQuality);
        // Recorded before the result is judged, so a failed attempt leaves its method and score
        // too; the score is -10 if no method ran.
        setFlatteningResult(iMethod, dScore);
        if (iResult == 0 || iResult == 1) {
            // Added nodes exist in the container alone so far, so the triangles that use them and
            // their coordinates must be fetched before it is released.
            if (*nodeCount > s) {
                if (pHandle == nullptr && pzAccess != nullptr)
                    pHandle = pzAccess->getFaceHandle(pzContainer, iFaceId, 0);
                pzContainer->finishFlattening(pHandle);
                pzContainer->getTriangles(pHandle, triangles);
                for (int i = s; i < *nodeCount; ++i)
                    pzContainer->getNodeCoordinates(nodeIds[i], xyz + 3 * i, 1);
            } else if (*nodeCount < s) {
                *nodeCount = s;
                std::snprintf(acText, sizeof(acText), "Failed to flatten Face %d", iFaceId);
                qorDebugPrintText(acText);
                markFlatteningFailed();
                SM_free(*uv);
                *uv = nullptr;
                iResult = 6;
            }
        } else {
            std::snprintf(acText, sizeof(acText), "Failed to flatten Face %d\n", iFaceId);
            qorDebugPrintText(acText);
            markFlatteningFailed();
            SM_free(*uv);
            *uv = nullptr;
            // An untouched start value means the reason has to be asked of the container, which
            // must still be alive here. The one value flattenTessellation sets itself is 131, for
            // loops that could not be prepared.
            if (iQuality == kNoFacetVerdict)
                recordContainerFacetQualityOfFace(pzContainer, iFaceId);
            else
                setFacetQuality(iQuality);
        }
    }
    // Storing -1, the answer without a face handle, leaves the face unsettled, so the next call
    // tries again.
    m_iFlattenResult = iResult;
    return iResult;
}
