#include "QuadPatchRegion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "FreeMapContext.h"
#include "ITriangleMap.h"
#include "MeshRequest2D.h"
#include "SM_alloc.h"
#include "qor_error.h"
#include "qorReportChannels.h"
#include "qorRunState.h"
#include "quadpatch/QuadPatch_Mesher.h"
#include "sizeGeometryRoutines.h"

using TYX::CaeQor::QuadPatch::IMesher;
using TYX::CaeQor::QuadPatch::MesherFactory;
using TYX::CaeQor::QuadPatch::Geom::SmootherPrinciple;
using TYX::CaeQor::QuadPatch::Geom::SmootherPrincipleWeights;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMachineEpsilon = 2.220446049250313e-16;
// Ring counts beyond this are no disc the mesher could lay anyway; the cap
// keeps sizes that are zero or not finite from producing absurd counts.
constexpr double kMaxRingLevels = 1.0e6;

// Holds a mesher for the length of one call and deletes it however the
// call ends, so an exception passing through frees it too.
class MesherSlot {
public:
    MesherSlot() = default;
    MesherSlot(const MesherSlot&) = delete;
    MesherSlot& operator=(const MesherSlot&) = delete;
    ~MesherSlot() { deleteQuadPatchMesher(&m_mesher); }
    IMesher*& get() { return m_mesher; }
    IMesher* operator->() const { return m_mesher; }

private:
    IMesher* m_mesher = nullptr;
};

// floor(x) as a level count: NaN and negatives give 0, huge values the cap.
int levelCount(double x)
{
    if (!(x > 0.0))
        return 0;
    return static_cast<int>(std::floor(std::min(x, kMaxRingLevels)));
}

// The last key and attempt number of the free-map patch step, kept between
// calls on the calling thread (faces are meshed one at a time).
int g_lastPatchKey = 0;
int g_lastPatchAttempt = 0;

// A new SM_alloc array of count entries into an empty field: the integer
// -2 when the field is already set; the allocator throws 28.
long long allocationCount(uint64_t count)
{
    if (count > static_cast<uint64_t>(std::numeric_limits<long long>::max()))
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    return static_cast<long long>(std::max<uint64_t>(count, 1));
}
void allocateInto(int** field, uint64_t count) { freeMapAllocInts(field, allocationCount(count)); }
void allocateInto(double** field, uint64_t count) { freeMapAllocDoubles(field, allocationCount(count)); }

// The corner of the quadrilateral a, b, c, d (points as (u, v) pairs) with
// the smallest cosine between the directions to its two neighbours, when
// that cosine is below -0.94 (an angle above about 160 degrees); -1 when no
// corner is that flat.
int flatCorner(const double* uv, const uint64_t* corners)
{
    const auto unit = [](double* d) {
        const double len2 = d[0] * d[0] + d[1] * d[1];
        if (std::fabs(len2 - 1.0) <= kMachineEpsilon || len2 < kMachineEpsilon)
            return;
        const double len = std::sqrt(len2);
        d[0] /= len;
        d[1] /= len;
    };
    int split = -1;
    double smallest = -0.94;
    for (int k = 0; k < 4; ++k) {
        const uint64_t p = corners[k];
        const uint64_t prev = corners[(k + 3) % 4];
        const uint64_t next = corners[(k + 1) % 4];
        double a[2] = {uv[2 * prev] - uv[2 * p], uv[2 * prev + 1] - uv[2 * p + 1]};
        double b[2] = {uv[2 * next] - uv[2 * p], uv[2 * next + 1] - uv[2 * p + 1]};
        unit(a);
        unit(b);
        const double cosine = a[0] * b[0] + a[1] * b[1];
        if (cosine < smallest) {
            smallest = cosine;
            split = k;
        }
    }
    return split;
}

int ringsForLevels(int n, int levels)
{
    if (n <= 8)
        return std::max(levels - 1, 0);
    if (n % 2 == 0)
        return levels / 2;
    return std::max(levels / 2 - 1, 0);
}

}  // namespace

int dimpleRingCount(int n, double r, double h, double s)
{
    if (n <= 0)
        return 0;
    int levels = n <= 8 ? levelCount(1.1 * r / s) : levelCount(r / ((s + h) / 2.0));
    const double step = 2.0 * kPi * r / static_cast<double>(n);
    while (levels > 0 && s >= step / static_cast<double>(levels))
        --levels;
    return ringsForLevels(n, levels);
}

void quadPatchAttemptState(int* lastKey, int* lastAttempt)
{
    if (lastKey != nullptr)
        *lastKey = g_lastPatchKey;
    if (lastAttempt != nullptr)
        *lastAttempt = g_lastPatchAttempt;
}

void deleteQuadPatchMesher(IMesher** slot)
{
    if (slot == nullptr || *slot == nullptr)
        return;
    MesherFactory::Delete(*slot);
    *slot = nullptr;
}

void reportDimpleFailure(Mesh2DContext* ctx, int faceId)
{
    if (ctx != nullptr) {
        ctx->nodes.erase(std::remove_if(ctx->nodes.begin(), ctx->nodes.end(),
                                        [](const Mesh2DNode& node) { return node.tag == 0; }),
                         ctx->nodes.end());
        ctx->elements.clear();
        // The index points into the node vector: rebuild it over the nodes
        // that stay, the first node of an id keeping the entry.
        ctx->nodeIndex.clear();
        for (size_t i = 0; i < ctx->nodes.size(); ++i)
            ctx->nodeIndex.emplace(ctx->nodes[i].id, static_cast<int32_t>(i));
    }
    const std::string line = "Face " + std::to_string(faceId) + " - Throwing error from qor_dimple\n";
    qorLogWrite(1, line.c_str());
}

bool meshDimpleRegion(PlanarRegionData* region, Mesh2DContext* ctx)
{
    if (region == nullptr || ctx == nullptr)
        return false;
    const int faceId = region->faceId;
    const auto fail = [&]() {
        reportDimpleFailure(ctx, faceId);
        return false;
    };
    if (!qorRunState::isMapMeshAttempt() || region->innerLoopCount != 0)
        return fail();
    const int n = region->outerNodeCount;
    if (n < 3 || region->outerNodeIds == nullptr || region->outerU == nullptr || region->outerV == nullptr)
        return fail();
    const int32_t* ids = region->outerNodeIds;
    if (n == 3)
        return ctx->addTriangle(&ids[0], &ids[1], &ids[2]) != 0 ? fail() : true;
    if (n == 4)
        return ctx->addQuad(&ids[0], &ids[1], &ids[2], &ids[3], 0) != 0 ? fail() : true;

    const double area = signedPolygonArea2D(static_cast<unsigned>(n), region->outerU, region->outerV, 1);
    if (!(area >= kMachineEpsilon))
        return fail();
    const double radius = std::sqrt(area / kPi);
    const double h = region->elementSize;
    const double s = region->secondSize;
    const int rings = dimpleRingCount(n, radius, h, s);
    const bool smallRegion = n <= 8 || (rings <= 0 && n <= 10);

    // The loop's points, closed by the first one again.
    std::vector<double> points(2 * static_cast<size_t>(n + 1));
    for (int k = 0; k <= n; ++k) {
        points[2 * static_cast<size_t>(k)] = region->outerU[k % n];
        points[2 * static_cast<size_t>(k) + 1] = region->outerV[k % n];
    }
    const int intervals = n;
    MesherSlot mesher;
    mesher.get() = MesherFactory::Create(1, &intervals, &rings, points.data(), true, faceId, 0);
    if (mesher.get() == nullptr)
        return fail();
    SmootherPrincipleWeights weights;
    weights.TurnOffAll();
    weights[SmootherPrinciple::Sides] = 1.0;
    weights[SmootherPrinciple::Shape] = rings >= 2 ? 10.0 : 5.0;
    weights.Scale(radius);
    mesher->setSmootherWeights(weights);
    if (!mesher->meshFirstPass(smallRegion) || !mesher->meshSecondPass())
        return fail();

    uint64_t pointCount = 0;
    uint64_t elementCount = 0;
    uint64_t thirdCount = 0;
    uint64_t fourthCount = 0;
    uint64_t newCount = 0;
    mesher->getResultCounts(&pointCount, &elementCount, &thirdCount, &fourthCount, &newCount);
    std::vector<double> uv(2 * pointCount);
    std::vector<uint64_t> elementPoints(4 * elementCount);
    std::vector<uint64_t> third(thirdCount);
    std::vector<uint64_t> fourth(fourthCount);
    std::vector<uint64_t> newPoints(newCount);
    mesher->getResults(elementPoints.data(), third.data(), fourth.data(), newPoints.data(), uv.data());
    if (pointCount < static_cast<uint64_t>(n))
        return fail();

    // New nodes, numbered by the context after its highest id; the region's
    // next node id keeps pace.
    const int64_t firstNewId = static_cast<int64_t>(ctx->lastNodeId) + 1;
    std::vector<double> nu(newCount);
    std::vector<double> nv(newCount);
    const std::vector<double> sizes(newCount, 1.0);
    for (uint64_t j = 0; j < newCount; ++j) {
        const uint64_t k = newPoints[j];
        if (k >= pointCount)
            return fail();
        nu[j] = uv[2 * k];
        nv[j] = uv[2 * k + 1];
    }
    int status = 0;
    addExtraNodes2D(ctx, static_cast<int>(newCount), 0, nu.data(), nv.data(), sizes.data(), &status);
    region->nextNodeId += static_cast<int32_t>(newCount);
    if (status != 0)
        return fail();

    const uint64_t boundary = static_cast<uint64_t>(n);
    const auto nodeIdOf = [&](uint64_t k) {
        return k < boundary ? ids[k] : static_cast<int32_t>(firstNewId + static_cast<int64_t>(k - boundary));
    };
    for (uint64_t e = 0; e < elementCount; ++e) {
        int32_t c[4];
        for (int i = 0; i < 4; ++i) {
            const uint64_t k = elementPoints[4 * e + static_cast<uint64_t>(i)];
            if (k >= pointCount)
                return fail();
            c[i] = nodeIdOf(k);
        }
        const int answer = c[2] == c[3] ? ctx->addTriangle(&c[0], &c[1], &c[2])
                                        : ctx->addQuad(&c[0], &c[1], &c[2], &c[3], 0);
        if (answer != 0)
            return fail();
    }
    return true;
}

bool quadPatchMeshFreeMapRegion(FreeMapContext* fmc, int* nodeCount, int* elementCount)
{
    if (fmc == nullptr || nodeCount == nullptr || elementCount == nullptr)
        return false;
    if (!qorRunState::isMapMeshAttempt() || fmc->dimension != 2)
        return false;
    *nodeCount = 0;
    *elementCount = 0;

    // Meshing the same face again is the next attempt; another face starts
    // over.
    const int key = fmc->triangleMap != nullptr ? fmc->triangleMap->GetFaceId() : 0;
    const int attempt = key == g_lastPatchKey ? g_lastPatchAttempt + 1 : 0;
    g_lastPatchKey = key;
    g_lastPatchAttempt = attempt;

    const int n = fmc->boundaryCount;
    const int corners = fmc->cornerCount;
    if (n < 3 || corners < 1 || corners > 6 || fmc->boundaryIds == nullptr || fmc->savedBoundaryU == nullptr ||
        fmc->savedBoundaryV == nullptr)
        return false;
    if (fmc->boundaryIds[0] != fmc->cornerIds[0]) {
        // The working and the saved coordinates turn with the ids.
        std::vector<int> ids(fmc->boundaryIds, fmc->boundaryIds + n);
        if (fmc->boundaryU != nullptr && fmc->boundaryV != nullptr)
            freeMapRotateBoundary(n, ids.data(), fmc->boundaryU, fmc->boundaryV, nullptr, &fmc->cornerIds[0]);
        freeMapRotateBoundary(n, fmc->boundaryIds, fmc->savedBoundaryU, fmc->savedBoundaryV, nullptr,
                              &fmc->cornerIds[0]);
    }

    std::vector<int> position(static_cast<size_t>(corners), -1);
    for (int j = 0; j < corners; ++j) {
        for (int k = 0; k < n && position[static_cast<size_t>(j)] < 0; ++k)
            if (fmc->boundaryIds[k] == fmc->cornerIds[j])
                position[static_cast<size_t>(j)] = k;
        if (position[static_cast<size_t>(j)] < 0)
            return false;
    }
    const int first = position[0];
    std::vector<int> intervals(static_cast<size_t>(corners));
    int64_t total = 0;
    for (int j = 0; j < corners; ++j) {
        const int next = position[static_cast<size_t>((j + 1) % corners)];
        intervals[static_cast<size_t>(j)] = ((next - position[static_cast<size_t>(j)]) % n + n) % n;
        total += intervals[static_cast<size_t>(j)];
    }
    // Corners out of boundary order would make the sides wind round the
    // loop more than once; the mesher could not read them.
    if (total != n)
        return false;
    std::vector<int> sideValues(static_cast<size_t>(corners), 1);
    std::vector<double> points(2 * static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        const int b = (first + k) % n;
        points[2 * static_cast<size_t>(k)] = fmc->savedBoundaryU[b];
        points[2 * static_cast<size_t>(k) + 1] = fmc->savedBoundaryV[b];
    }

    MesherSlot mesher;
    mesher.get() = MesherFactory::Create(corners, intervals.data(), sideValues.data(), points.data(), true, key, attempt);
    if (mesher.get() == nullptr)
        return false;
    SmootherPrincipleWeights weights;
    weights.TurnOffAll();
    weights[SmootherPrinciple::Sides] = 10.0;
    weights[SmootherPrinciple::Uniformity] = 0.3;
    weights[SmootherPrinciple::Shape] = 1.0;
    weights[SmootherPrinciple::RightAngle] = 1.0;
    mesher->setSmootherWeights(weights);
    if (!mesher->meshPatch()) {
        std::fill(sideValues.begin(), sideValues.end(), 0);
        mesher->setSideValues(sideValues.data());
        if (!mesher->meshPatch())
            return false;
    }

    uint64_t pointCount = 0;
    uint64_t meshElements = 0;
    uint64_t thirdCount = 0;
    uint64_t fourthCount = 0;
    uint64_t newCount = 0;
    mesher->getResultCounts(&pointCount, &meshElements, &thirdCount, &fourthCount, &newCount);
    std::vector<double> uv(2 * pointCount);
    std::vector<uint64_t> elementPoints(4 * meshElements);
    std::vector<uint64_t> third(thirdCount);
    std::vector<uint64_t> fourth(fourthCount);
    std::vector<uint64_t> newPoints(newCount);
    mesher->getResults(elementPoints.data(), third.data(), fourth.data(), newPoints.data(), uv.data());
    const uint64_t boundary = static_cast<uint64_t>(n);
    if (pointCount != boundary + newCount || newCount > static_cast<uint64_t>(INT32_MAX) ||
        meshElements > static_cast<uint64_t>(INT32_MAX / 8))
        return false;
    for (uint64_t k : elementPoints)
        if (k >= pointCount)
            return false;

    // New nodes, numbered from nextNodeId.
    allocateInto(&fmc->nodeIds, newCount);
    allocateInto(&fmc->nodeU, newCount);
    allocateInto(&fmc->nodeV, newCount);
    allocateInto(&fmc->nodeW, newCount);
    for (uint64_t j = 0; j < newCount; ++j) {
        fmc->nodeIds[j] = fmc->nextNodeId + static_cast<int>(j);
        fmc->nodeU[j] = uv[2 * (boundary + j)];
        fmc->nodeV[j] = uv[2 * (boundary + j) + 1];
        fmc->nodeW[j] = 0.0;
    }
    fmc->nodeCount = static_cast<int>(newCount);
    fmc->nextNodeId += static_cast<int>(newCount);

    // Quadrilaterals with a corner flatter than about 160 degrees are cut
    // into two triangles there; more than two such elements refuse the mesh.
    std::vector<int> split(meshElements, -1);
    int splitCount = 0;
    for (uint64_t e = 0; e < meshElements; ++e) {
        const uint64_t* c = &elementPoints[4 * e];
        if (c[2] == c[3])
            continue;
        split[e] = flatCorner(uv.data(), c);
        if (split[e] >= 0)
            ++splitCount;
    }
    if (splitCount > 2)
        return false;

    const auto idOf = [&](uint64_t k) {
        return k < boundary ? fmc->boundaryIds[(static_cast<uint64_t>(first) + k) % boundary]
                            : fmc->nodeIds[k - boundary];
    };
    const uint64_t count = meshElements + static_cast<uint64_t>(splitCount);
    allocateInto(&fmc->elementNodes, 4 * count);
    allocateInto(&fmc->elementNumbers, count);
    // Four ids per element whatever kind was asked (a triangle repeats its
    // third): readers of the result take the record's kind as its width.
    fmc->elementKind = 4;
    uint64_t out = 0;
    const auto store = [&](int a, int b, int c, int d) {
        int* slot = &fmc->elementNodes[4 * out];
        slot[0] = a;
        slot[1] = b;
        slot[2] = c;
        slot[3] = d;
        fmc->elementNumbers[out] = static_cast<int>(out + 1);
        ++out;
    };
    for (uint64_t e = 0; e < meshElements; ++e) {
        const uint64_t* c = &elementPoints[4 * e];
        const int k = split[e];
        if (k < 0) {
            store(idOf(c[0]), idOf(c[1]), idOf(c[2]), idOf(c[3]));
            continue;
        }
        const int a = idOf(c[k]);
        const int b = idOf(c[(k + 1) % 4]);
        const int m = idOf(c[(k + 2) % 4]);
        const int d = idOf(c[(k + 3) % 4]);
        store(a, b, m, m);
        store(a, m, d, d);
    }
    fmc->elementCount = static_cast<int>(count);
    *nodeCount = fmc->nodeCount;
    *elementCount = fmc->elementCount;
    return true;
}
