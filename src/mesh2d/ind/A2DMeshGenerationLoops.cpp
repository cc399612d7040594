// Loop intake of the planar generators: the boundary loops, interior points
// and size samples handed to a generator.  The loops go into the request as
// one set of parallel arrays (node indices, u, v, sizes) with the cumulative
// end of each loop; every boundary node gets a 1-based node index that the
// node map pairs with the caller's node object.
#include "A2DMeshGeneration.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "INode.h"
#include "ISoftPoint.h"
#include "Mesh2DContext.h"
#include "MeshPointRowRequest.h"
#include "PlanarWorkArrays.h"
#include "SM_alloc.h"
#include "mutPolygonOrientation.h"
#include "mutPolyline.h"
#include "qorOptionCache.h"
#include "qorRunState.h"
#include "qor_error.h"

namespace {

constexpr double kEps = 1.0 / 8388608.0;  // 2^-23
// Point sizes and radii at or below this are unset.
constexpr double kPointValueFloor = 1e-10;
constexpr int kMinCapacity = 2048;
constexpr double kPointCapacityCap = 1000000.0;
// Soft-point kind of the points that bring their own size.
constexpr int kSizedSoftPointKind = 9;
// Surface meshing context in which soft points become interior points.
constexpr int kSoftPointMeshingContext = 2;
constexpr int kCodeInnerLoop = 55;
constexpr int kCodeOuterLoop = 56;
constexpr int kCodeSizeSamples = 59;

// Failures inside an intake body travel as plain integers.
[[noreturn]] void fail(int code) { throw code; }

// Runs an intake body: its answer, 1 for an allocation failure or any other
// exception.
template <class Body>
int runIntakeBody(Body&& body)
{
    try {
        return body();
    } catch (int code) {
        return code;
    } catch (...) {
        return 1;
    }
}

// A cleared SM_alloc block of count entries (at least one).
template <class T>
T* allocateCleared(int count)
{
    const std::size_t bytes = static_cast<std::size_t>(count > 0 ? count : 1) * sizeof(T);
    T* block = static_cast<T*>(SM_alloc(bytes));
    std::memset(block, 0, bytes);
    return block;
}

void growKeeping(double** array, int kept, int capacity)
{
    if (growRealArray(array, kept, capacity) != 0)
        fail(1);
}

// Grows the id array; entries behind the kept ones start unset (0).
void growKeeping(int** array, int kept, int capacity)
{
    if (growIntArray(array, kept, capacity) != 0)
        fail(1);
    if (*array != nullptr && capacity > kept)
        std::memset(*array + kept, 0, static_cast<std::size_t>(capacity - kept) * sizeof(int));
}

GeneratorNodeMap& nodeMapOf(MeshRequest2D& request)
{
    if (request.pzNodeMap == nullptr)
        request.pzNodeMap = new GeneratorNodeMap();
    return *request.pzNodeMap;
}

// Whether the loop turns counter-clockwise, its area's tolerance applied in
// planar coordinates (the caller's times `scale`).
bool isLoopCCW(int n, const double* u, const double* v, double scale)
{
    if (scale == 1.0)
        return mutIsPolygonCCW(n, u, v);
    std::vector<double> su(u, u + n), sv(v, v + n);
    for (int i = 0; i < n; ++i) {
        su[static_cast<std::size_t>(i)] *= scale;
        sv[static_cast<std::size_t>(i)] *= scale;
    }
    return mutIsPolygonCCW(n, su.data(), sv.data());
}

// Orients a loop counter-clockwise in place (vertex 0 stays first).  The
// node objects are not the caller's to reorder: they are copied into
// `ordered` and follow the reversal there, so that each position keeps its
// own node.
void orientLoop(int n, double* u, double* v, double* sizes, INode* const* nodes, std::vector<INode*>& ordered,
                double scale)
{
    if (nodes != nullptr)
        ordered.assign(nodes, nodes + n);
    if (n < 2 || isLoopCCW(n, u, v, scale))
        return;
    if (scale == 1.0)
        mutOrientPolygonCCW(n, nullptr, u, v, sizes);
    else
        mutReversePolygon(n, nullptr, u, v, sizes);
    if (nodes != nullptr)
        std::reverse(ordered.begin() + 1, ordered.end());
}

// Multiplies positions first .. first + n - 1 of the request's node arrays
// by the unit scale.
void scaleLoopEntries(MeshRequest2D& request, int first, int n, double scale)
{
    if (scale == 1.0)
        return;
    for (int i = first; i < first + n; ++i) {
        request.pdU[i] *= scale;
        request.pdV[i] *= scale;
        request.pdSizes[i] *= scale;
    }
}

// The lengths a caller may set before the outer loop arrives, brought to
// the unit scale chosen at its intake.
void scaleEarlierLengths(MeshRequest2D& request, double scale)
{
    if (scale == 1.0)
        return;
    request.dElementSize *= scale;
    request.dReferenceSize *= scale;
    for (auto& corner : request.adCornerPoints) {
        corner[0] *= scale;
        corner[1] *= scale;
    }
    if (request.pzSizeSamples != nullptr) {
        for (int i = 0; i < request.pzSizeSamples->iCount; ++i) {
            request.pzSizeSamples->pdU[i] *= scale;
            request.pzSizeSamples->pdV[i] *= scale;
            request.pzSizeSamples->pdValues[i] *= scale;
        }
    }
    for (int k = 0; request.pzHoleRowRecords != nullptr && k < request.iHoleRowRecordsCreated; ++k) {
        HoleRowRecord& record = request.pzHoleRowRecords[k];
        record.dValue2 *= scale;
        if (record.bySecondSwitch != 0)
            record.dValue1 *= scale;
    }
    for (int k = 0; request.pzWeldRowBands != nullptr && k < request.iWeldRowBandsCreated; ++k) {
        request.pzWeldRowBands[k].dElementSize *= scale;
        request.pzWeldRowBands[k].dBandWidth *= scale;
    }
    for (int k = 0; request.pzSizedRowBands != nullptr && k < request.iSizedRowBandsCreated; ++k) {
        request.pzSizedRowBands[k].dElementSize *= scale;
        request.pzSizedRowBands[k].dBandWidth *= scale;
    }
}

// Numbers a loop's nodes into ids[0 .. n-1]: a node whose host id occurred
// earlier in the loop takes the index it got then; any other node takes the
// next node index and enters the node map under index - 1.  Null node
// objects count as distinct nodes.
void numberLoopNodes(MeshRequest2D& request, int n, INode* const* nodes, int* ids)
{
    // First position of each host id, by sorting (id, position).
    std::vector<std::pair<int, int>> byId;
    byId.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        if (nodes[i] != nullptr)
            byId.emplace_back(nodes[i]->queryId(), i);
    std::sort(byId.begin(), byId.end());
    std::vector<int> first(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        first[i] = i;
    for (std::size_t k = 1; k < byId.size(); ++k)
        if (byId[k].first == byId[k - 1].first)
            first[byId[k].second] = first[byId[k - 1].second];

    GeneratorNodeMap& map = nodeMapOf(request);
    for (int i = 0; i < n; ++i) {
        if (first[i] != i) {
            ids[i] = ids[first[i]];
            continue;
        }
        const int index = request.iNextNodeIndex++;
        ids[i] = index;
        map[index - 1] = nodes[i];
    }
}

// Array capacity after an inner loop brought the boundary node count to h.
int innerLoopCapacity(const MeshRequest2D& request, int h)
{
    const double current = request.iArrayCapacity;
    if (current >= 3.0 * h && request.zPointMap.empty())
        return request.iArrayCapacity;
    double capacity = std::max(qorOptionCache::getMesherOption() == 1 ? 150.0 * h : static_cast<double>(h),
                               current + kMinCapacity);
    // Points with a size and a radius ask for room for their rings.
    for (const auto& [key, point] : request.zPointMap) {
        (void)key;
        if (point.dSize > kPointValueFloor && point.dRadius > kPointValueFloor) {
            const double wanted = std::min(2.0 * std::ceil(6.3 * point.dRadius / point.dSize), kPointCapacityCap);
            capacity = std::max(capacity, wanted);
        }
    }
    if (capacity > std::numeric_limits<int32_t>::max())
        fail(1);
    return static_cast<int>(capacity);
}

// Spreads the rest of a point's total depth over its unset row sizes.
void fillUnsetRowSizes(MeshPointRowRequest& rows)
{
    if (rows.iFillSwitch <= 0 || rows.iRowCount <= 0 || rows.dTotalDepth <= kEps)
        return;
    const int count = std::min(rows.iRowCount, kMaxPointRowSizes);
    double sum = 0.0;
    int unset = 0;
    for (int i = 0; i < count; ++i) {
        sum += rows.adRowSizes[i];
        if (rows.adRowSizes[i] < kEps)
            ++unset;
    }
    if (rows.dTotalDepth <= sum || unset == 0)
        return;
    const double share = (rows.dTotalDepth - sum) / unset;
    for (int i = 0; i < count; ++i)
        if (rows.adRowSizes[i] < kEps)
            rows.adRowSizes[i] = share;
}

// Registers the point at the node's position; answers whether it brought
// both a size and a radius.
bool registerAtNode(MeshRequest2D& request, INode* node, int id, double u, double v, double size, double radius,
                    const unsigned char* record)
{
    double position[3] = {0.0, 0.0, 0.0};
    node->queryCoordinates(position);
    if (registerPointRecord(&request, node, id, position, u, v, size, radius, record) != 0)
        fail(1);
    return size > kPointValueFloor && radius > kPointValueFloor;
}

// Registers the interior point of a single-node loop just numbered.
void registerInteriorPoint(MeshRequest2D& request, INode* node, int entityId, int softPointId, double u, double v)
{
    if (entityId != 0) {
        double size = 0.0;
        double radius = 0.0;
        qorOptionCache::queryEntitySizePair(entityId, &size, &radius);
        alignas(8) unsigned char record[kPointEntityRecordSize] = {};
        qorOptionCache::queryEntityRecord(entityId, record);
        MeshPointRowRequest rows = readPointRowRequest(record);
        // The host's size, radius and row depths in planar units.
        const double scale = request.dUnitScale;
        size *= scale;
        radius *= scale;
        rows.dTotalDepth *= scale;
        for (double& rowSize : rows.adRowSizes)
            rowSize *= scale;
        fillUnsetRowSizes(rows);
        writePointRowRequest(rows, record);
        if (registerAtNode(request, node, entityId, u, v, size, radius, record))
            request.bySizedPointMark = 1;
        else if (rows.iRowCount > 0)
            request.iCountedPointMark = 1;
    }
    if (softPointId != 0 && qorRunState::getSurfaceMeshingContext() == kSoftPointMeshingContext) {
        const ISoftPoint* softPoint = dynamic_cast<const ISoftPoint*>(node);
        if (softPoint != nullptr && softPoint->queryKind() == kSizedSoftPointKind) {
            // A soft point keeps a size but no radius.
            const unsigned char record[kPointEntityRecordSize] = {};
            if (registerAtNode(request, node, softPointId, u, v, request.dUnitScale * softPoint->querySize(), 0.0,
                               record))
                request.bySizedPointMark = 1;
            request.iCountedPointMark = 0;
        }
    }
}

// The body of addInnerLoop; answers 0 or fails.
// The loop comes in the caller's unit times `intakeScale` (the request's
// unit scale, or 1 for a loop already in planar units).
int enterInnerLoop(MeshRequest2D& request, int n, INode* const* nodes, double* u, double* v, double* sizes,
                   int entityId, int softPointId, bool keepOrientation, unsigned char loopFlag, double intakeScale)
{
    if (request.iLoopsEntered < 1 || n < 1 || u == nullptr || v == nullptr)
        return 1;
    // The loop end array holds one entry per announced loop.
    if (request.iLoopsEntered > request.iInnerLoopCount || request.piLoopEnds == nullptr)
        return 1;
    std::vector<INode*> ordered;
    if (keepOrientation) {
        if (nodes != nullptr)
            ordered.assign(nodes, nodes + n);
    } else {
        orientLoop(n, u, v, sizes, nodes, ordered, intakeScale);
    }
    const int g = request.iBoundaryNodeCount;
    if (static_cast<long long>(g) + n > std::numeric_limits<int32_t>::max() / 3)
        return 1;
    const int h = g + n;

    const int capacity = innerLoopCapacity(request, h);
    if (capacity != request.iArrayCapacity) {
        growKeeping(&request.pdU, g, capacity);
        growKeeping(&request.pdV, g, capacity);
        growKeeping(&request.pdSizes, g, capacity);
        if (request.piNodeIds != nullptr)
            growKeeping(&request.piNodeIds, g, capacity);
        else if (nodes != nullptr)
            request.piNodeIds = allocateCleared<int32_t>(capacity);
        request.iArrayCapacity = capacity;
    } else if (request.piNodeIds == nullptr && nodes != nullptr) {
        request.piNodeIds = allocateCleared<int32_t>(capacity);
    }
    // The last loop without node objects numbers all boundary nodes afresh.
    const bool numberAll = nodes == nullptr && request.iLoopsEntered == request.iInnerLoopCount;
    int32_t* freshIds = numberAll ? allocateCleared<int32_t>(request.iArrayCapacity) : nullptr;
    request.iBoundaryNodeCount = h;
    request.piLoopEnds[request.iLoopsEntered] = h;
    if (request.piLoopFlags != nullptr)
        request.piLoopFlags[request.iLoopsEntered] = loopFlag;

    std::memcpy(request.pdU + g, u, static_cast<std::size_t>(n) * sizeof(double));
    std::memcpy(request.pdV + g, v, static_cast<std::size_t>(n) * sizeof(double));
    if (sizes != nullptr)
        std::memcpy(request.pdSizes + g, sizes, static_cast<std::size_t>(n) * sizeof(double));
    else
        std::fill(request.pdSizes + g, request.pdSizes + h, 0.0);
    scaleLoopEntries(request, g, n, intakeScale);

    if (nodes != nullptr) {
        numberLoopNodes(request, n, ordered.data(), request.piNodeIds + g);
    } else if (numberAll) {
        for (int i = 0; i < h; ++i)
            freshIds[i] = i + 1;
        SM_free(request.piNodeIds);
        request.piNodeIds = freshIds;
        request.iNextNodeIndex = h + 1;
    }
    ++request.iLoopsEntered;

    if (n == 1 && nodes != nullptr && ordered[0] != nullptr)
        registerInteriorPoint(request, ordered[0], entityId, softPointId, request.pdU[g], request.pdV[g]);
    return 0;
}

// Where a tip of a doubled line lies on the outer loop.
struct TipContact {
    bool touches = false;
    double parameter = 0.0;  // segment index plus position on the segment
    double point[3] = {0.0, 0.0, 0.0};
};

TipContact findContact(mutPolyline& outer, const double* uv, double squaredTolerance)
{
    TipContact contact;
    const double query[3] = {uv[0], uv[1], 0.0};
    double squaredDistance = std::numeric_limits<double>::infinity();
    if (outer.queryNumPoints() < 2)
        return contact;
    outer.closestParameter(query, 0, &contact.parameter, &squaredDistance);
    contact.touches = squaredDistance <= squaredTolerance;
    outer.evaluate(contact.parameter, contact.point);
    return contact;
}

// The grown outer loop of a splice, built beside the request's arrays.
struct SplicedArrays {
    int32_t* ids = nullptr;
    double* u = nullptr;
    double* v = nullptr;
    double* sizes = nullptr;
    GeneratorNodeMap* map = nullptr;
    int count = 0;

    ~SplicedArrays()
    {
        SM_free(ids);
        SM_free(u);
        SM_free(v);
        SM_free(sizes);
        delete map;
    }
    void append(int id, double nu, double nv, double size)
    {
        ids[count] = id;
        u[count] = nu;
        v[count] = nv;
        sizes[count] = size;
        ++count;
    }
};

// Splices a doubled line whose one tip touches the outer loop into the
// outer loop; answers 0 or fails.
int spliceDoubledLine(MeshRequest2D& request, int n, INode* const* nodes, const double* uv, const double* sizes,
                      bool firstTip, const TipContact& contact)
{
    // A doubled line runs out and back over the same points: an even count.
    if (n < 2 || n % 2 != 0)
        return 1;
    const int k = (n + 2) / 2;
    const int m0 = request.piLoopEnds[0];
    const int w = request.iBoundaryNodeCount;
    const GeneratorNodeMap* oldMap = request.pzNodeMap;
    if (oldMap == nullptr || request.piNodeIds == nullptr)
        return 1;
    const int segment = std::clamp(static_cast<int>(std::floor(contact.parameter)), 0, m0 - 1);
    const int tip = firstTip ? 0 : k - 1;

    if (static_cast<long long>(w) + n + 1 > std::numeric_limits<int32_t>::max())
        return 1;
    int capacity = std::max(request.iArrayCapacity, 1);
    while (capacity < w + n + 1) {
        if (capacity > std::numeric_limits<int32_t>::max() / 2)
            return 1;
        capacity *= 2;
    }
    SplicedArrays grown;
    grown.ids = allocateCleared<int32_t>(capacity);
    grown.u = allocateCleared<double>(capacity);
    grown.v = allocateCleared<double>(capacity);
    grown.sizes = allocateCleared<double>(capacity);
    grown.map = new GeneratorNodeMap();

    // Kept nodes must be in the old map; they keep their index.
    auto keep = [&](int position) {
        const int id = request.piNodeIds[position];
        const auto it = oldMap->find(id - 1);
        if (it == oldMap->end())
            fail(1);
        grown.map->emplace(id - 1, it->second);
        grown.append(id, request.pdU[position], request.pdV[position], request.pdSizes[position]);
    };
    // New indices continue after every index given out so far.
    int nextIndex = std::max(w, request.iNextNodeIndex - 1) + 1;
    auto fresh = [&](INode* node, double nu, double nv, double size) {
        const int id = nextIndex++;
        grown.map->emplace(id - 1, node);
        grown.append(id, nu, nv, size);
        return id;
    };
    // Point j of the line and its position on the way back share an index.
    std::vector<int> lineIds(static_cast<std::size_t>(n), 0);
    auto linePoint = [&](int j) { lineIds[j] = fresh(nodes[j], uv[2 * j], uv[2 * j + 1], sizes[j]); };
    auto returnPoint = [&](int j, int mate) { grown.append(lineIds[mate], uv[2 * j], uv[2 * j + 1], sizes[j]); };

    for (int j = 0; j <= segment; ++j)
        keep(j);
    const int contactId = fresh(nodes[tip], contact.point[0], contact.point[1], sizes[tip]);
    if (firstTip) {
        for (int j = 1; j <= k - 1; ++j)
            linePoint(j);
        for (int j = k; j <= n - 1; ++j)
            returnPoint(j, n - j);
    } else {
        for (int j = k; j <= n - 1; ++j)
            linePoint(j);
        linePoint(0);
        for (int j = 1; j <= k - 2; ++j)
            returnPoint(j, n - j);
    }
    grown.append(contactId, contact.point[0], contact.point[1], sizes[tip]);
    for (int j = segment + 1; j < m0; ++j)
        keep(j);

    // The inner loops entered before take new indices; their interior
    // points move to the new keys with them.
    std::vector<std::pair<int, int>> renumbered;
    for (int position = m0; position < w; ++position) {
        const int oldId = request.piNodeIds[position];
        const auto it = oldMap->find(oldId - 1);
        if (it == oldMap->end())
            fail(1);
        const int newId = fresh(it->second, request.pdU[position], request.pdV[position], request.pdSizes[position]);
        renumbered.emplace_back(oldId, newId);
    }

    // Install.
    std::swap(request.piNodeIds, grown.ids);
    std::swap(request.pdU, grown.u);
    std::swap(request.pdV, grown.v);
    std::swap(request.pdSizes, grown.sizes);
    GeneratorNodeMap* replaced = request.pzNodeMap;
    request.pzNodeMap = grown.map;
    grown.map = replaced;
    request.iArrayCapacity = capacity;
    request.iInnerLoopCount -= 1;
    for (int loop = 0; loop < request.iLoopsEntered; ++loop)
        request.piLoopEnds[loop] += n + 1;
    request.iNextNodeIndex = nextIndex;
    request.iBoundaryNodeCount = w + n + 1;

    if (!request.zPointMap.empty()) {
        PointRecordMap moved;
        for (const auto& [oldId, newId] : renumbered) {
            auto node = request.zPointMap.extract(oldId - 1);
            if (node.empty())
                continue;
            node.key() = newId - 1;
            node.mapped().iIndex = newId - 1;
            moved.insert(std::move(node));
        }
        request.zPointMap.merge(moved);
    }
    return 0;
}

}  // namespace

// ---- interior point records

MeshPointRowRequest readPointRowRequest(const unsigned char* record)
{
    MeshPointRowRequest rows;
    std::memcpy(&rows.dTotalDepth, record + kEntityRecordTotalDepthOffset, sizeof(double));
    std::memcpy(rows.adRowSizes, record + kEntityRecordRowSizesOffset, sizeof(rows.adRowSizes));
    std::memcpy(&rows.iRowCount, record + kEntityRecordRowCountOffset, sizeof(int32_t));
    std::memcpy(&rows.iFillSwitch, record + kEntityRecordFillSwitchOffset, sizeof(int32_t));
    std::memcpy(&rows.iRowsDone, record + kEntityRecordRowsDoneOffset, sizeof(int32_t));
    return rows;
}

void writePointRowRequest(const MeshPointRowRequest& rows, unsigned char* record)
{
    std::memcpy(record + kEntityRecordTotalDepthOffset, &rows.dTotalDepth, sizeof(double));
    std::memcpy(record + kEntityRecordRowSizesOffset, rows.adRowSizes, sizeof(rows.adRowSizes));
    std::memcpy(record + kEntityRecordRowCountOffset, &rows.iRowCount, sizeof(int32_t));
    std::memcpy(record + kEntityRecordFillSwitchOffset, &rows.iFillSwitch, sizeof(int32_t));
    std::memcpy(record + kEntityRecordRowsDoneOffset, &rows.iRowsDone, sizeof(int32_t));
}

int registerPointRecord(MeshRequest2D* request, INode* node, int id, const double* position, double u, double v,
                        double size, double radius, const unsigned char* entityRecord)
{
    if (request == nullptr || request->pzNodeMap == nullptr)
        return 1;
    // The node just numbered.
    const int key = request->iNextNodeIndex - 2;
    const auto it = request->pzNodeMap->find(key);
    if (it == request->pzNodeMap->end() || it->second != node)
        return 1;
    if (request->zPointMap.count(key) != 0)
        return 0;
    PointRecord point;
    point.iIndex = key;
    point.iEntityId = id;
    point.dU = u;
    point.dV = v;
    if (position != nullptr)
        std::copy(position, position + 3, point.adPosition);
    point.dSize = size;
    point.dRadius = radius;
    if (entityRecord != nullptr && readPointRowRequest(entityRecord).iRowCount > 0)
        std::memcpy(point.abyEntityRecord, entityRecord, kPointEntityRecordSize);
    request->zPointMap.emplace(key, point);
    return 0;
}

// ---- loop intake

int A2DMeshGeneration::setNumInnerLoops(int n)
{
    MeshRequest2D* request = m_pzRequest;
    const int result = runIntakeBody([&]() -> int {
        if (request == nullptr || n < 0 || n == std::numeric_limits<int32_t>::max())
            return 1;
        // The count sizes the loop arrays: a second call changes nothing.
        if (request->piLoopEnds != nullptr || request->piLoopFlags != nullptr)
            return -2;
        int32_t* ends = allocateCleared<int32_t>(n + 1);
        int32_t* flags = nullptr;
        try {
            flags = allocateCleared<int32_t>(n + 1);
        } catch (...) {
            SM_free(ends);
            throw;
        }
        request->iInnerLoopCount = n;
        request->piLoopEnds = ends;
        request->piLoopFlags = flags;
        return 0;
    });
    return result == 0 ? 0 : reportFailure(kCodeInnerLoop);
}

int A2DMeshGeneration::setOuterLoop(int n, INode* const* nodes, double* u, double* v, double* sizes,
                                    unsigned char slavedEdge, unsigned char singleLoop, int patternMode)
{
    MeshRequest2D* request = m_pzRequest;
    const int result = runIntakeBody([&]() -> int {
        if (request == nullptr || request->iLoopsEntered != 0 || n < 1 || u == nullptr || v == nullptr)
            return 1;
        // Without the announced loop count there is nowhere to store the loop.
        if (request->piLoopEnds == nullptr)
            return 1;
        if (request->pdU != nullptr || request->pdV != nullptr || request->pdSizes != nullptr ||
            request->piNodeIds != nullptr)
            return -2;
        request->iBoundaryNodeCount = n;
        request->iNextNodeIndex = 1;
        if (patternMode > 0)
            request->iPatternMode = patternMode;
        if (slavedEdge != 0)
            request->bySlavedEdgeMark = 1;
        if (singleLoop != 0 && request->iInnerLoopCount == 0) {
            if (request->piLoopFlags == nullptr)
                request->piLoopFlags = allocateCleared<int32_t>(1);
            request->piLoopFlags[0] = 1;
        }
        int capacity = n;
        if (qorOptionCache::getMesherOption() == 1)
            capacity = n > std::numeric_limits<int32_t>::max() / 2 ? std::numeric_limits<int32_t>::max() : 2 * n;
        request->iArrayCapacity = std::max(capacity, kMinCapacity);

        // The outer loop spans the face: its extent sets the unit scale.
        const double scale = planarUnitScaleOf(n, u, v);
        std::vector<INode*> ordered;
        orientLoop(n, u, v, sizes, nodes, ordered, scale);
        request->piLoopEnds[0] = n;

        const int cap = request->iArrayCapacity;
        request->pdU = allocateCleared<double>(cap);
        request->pdV = allocateCleared<double>(cap);
        request->pdSizes = allocateCleared<double>(cap);
        std::memcpy(request->pdU, u, static_cast<std::size_t>(n) * sizeof(double));
        std::memcpy(request->pdV, v, static_cast<std::size_t>(n) * sizeof(double));
        if (sizes != nullptr)
            std::memcpy(request->pdSizes, sizes, static_cast<std::size_t>(n) * sizeof(double));
        request->dUnitScale = scale;
        scaleLoopEntries(*request, 0, n, scale);
        scaleEarlierLengths(*request, scale);

        if (nodes != nullptr) {
            request->piNodeIds = allocateCleared<int32_t>(cap);
            numberLoopNodes(*request, n, ordered.data(), request->piNodeIds);
        } else if (request->iInnerLoopCount == 0) {
            request->piNodeIds = allocateCleared<int32_t>(cap);
            for (int i = 0; i < n; ++i)
                request->piNodeIds[i] = i + 1;
            request->iNextNodeIndex = n + 1;
            if (request->piLoopFlags != nullptr)
                request->piLoopFlags[0] = singleLoop != 0 ? 1 : 0;
        }
        request->iLoopsEntered = 1;
        return 0;
    });
    return result == 0 ? 0 : reportFailure(kCodeOuterLoop);
}

int A2DMeshGeneration::addInnerLoop(int n, INode* const* nodes, double* u, double* v, double* sizes, int entityId,
                                    int softPointId, unsigned char keepOrientation1, unsigned char loopFlag,
                                    unsigned char keepOrientation2)
{
    MeshRequest2D* request = m_pzRequest;
    const int result = runIntakeBody([&]() -> int {
        if (request == nullptr)
            return 1;
        return enterInnerLoop(*request, n, nodes, u, v, sizes, entityId, softPointId,
                              keepOrientation1 != 0 || keepOrientation2 != 0, loopFlag, request->dUnitScale);
    });
    return result == 0 ? 0 : reportFailure(kCodeInnerLoop);
}

int A2DMeshGeneration::addLoopWithNodeMap(int n, INode* const* nodes, const double* uv, const double* sizes,
                                          double tolerance)
{
    MeshRequest2D* request = m_pzRequest;
    int result = runIntakeBody([&]() -> int {
        if (request == nullptr || nodes == nullptr || uv == nullptr || sizes == nullptr || n < 1)
            return 1;
        if (request->iLoopsEntered < 1 || request->piLoopEnds == nullptr)
            return 1;
        // Each loop uses up one announced inner loop.
        if (request->iLoopsEntered > request->iInnerLoopCount)
            return 1;
        // The line and the touch tolerance (the caller's, in model units)
        // in planar units.
        const double scale = request->dUnitScale;
        std::vector<double> scaledUV(uv, uv + 2 * static_cast<std::size_t>(n));
        std::vector<double> scaledSizes(sizes, sizes + n);
        for (double& value : scaledUV)
            value *= scale;
        for (double& value : scaledSizes)
            value *= scale;
        tolerance *= scale;
        uv = scaledUV.data();
        sizes = scaledSizes.data();
        const int m0 = request->piLoopEnds[0];
        std::vector<double> outer(2 * static_cast<std::size_t>(m0));
        for (int i = 0; i < m0; ++i) {
            outer[2 * i] = request->pdU[i];
            outer[2 * i + 1] = request->pdV[i];
        }
        mutPolyline polyline(m0, outer.data());
        const double squaredTolerance = tolerance * tolerance;
        const int k = (n + 2) / 2;
        const TipContact first = findContact(polyline, uv, squaredTolerance);
        const TipContact second = findContact(polyline, uv + 2 * (k - 1), squaredTolerance);

        if (!first.touches && !second.touches) {
            // An ordinary inner loop, kept as handed in.
            std::vector<double> u(static_cast<std::size_t>(n));
            std::vector<double> v(static_cast<std::size_t>(n));
            std::vector<double> nodeSizes(sizes, sizes + n);
            for (int i = 0; i < n; ++i) {
                u[i] = uv[2 * i];
                v[i] = uv[2 * i + 1];
            }
            return enterInnerLoop(*request, n, nodes, u.data(), v.data(), nodeSizes.data(), 0, 0, true, 0, 1.0);
        }
        // A line from the outer loop to the outer loop would cut the face in
        // two: no splice is made for it.
        if (first.touches && second.touches)
            return 1;
        return spliceDoubledLine(*request, n, nodes, uv, sizes, first.touches, first.touches ? first : second);
    });
    return result == 0 ? 0 : reportFailure(kCodeInnerLoop);
}

// ---- size samples

namespace {

int storeSizeSamples(MeshRequest2D* request, const int* count, const double* u, const double* v,
                     const double* values, int standalone)
{
    if (request == nullptr || count == nullptr || *count < 0)
        return 1;
    if (*count > 0 && (u == nullptr || v == nullptr || values == nullptr))
        return 1;
    if (request->pzSizeSamples != nullptr)
        return -2;
    const int n = *count;
    auto* samples = new SizeSampleSet();
    try {
        samples->iCount = n;
        samples->pdU = allocateCleared<double>(n);
        samples->pdV = allocateCleared<double>(n);
        samples->pdValues = allocateCleared<double>(n);
    } catch (...) {
        SM_free(samples->pdU);
        SM_free(samples->pdV);
        SM_free(samples->pdValues);
        delete samples;
        throw;
    }
    if (n > 0) {
        std::memcpy(samples->pdU, u, static_cast<std::size_t>(n) * sizeof(double));
        std::memcpy(samples->pdV, v, static_cast<std::size_t>(n) * sizeof(double));
        std::memcpy(samples->pdValues, values, static_cast<std::size_t>(n) * sizeof(double));
    }
    // Positions and sizes in planar units.
    const double scale = request->dUnitScale;
    for (int i = 0; scale != 1.0 && i < n; ++i) {
        samples->pdU[i] *= scale;
        samples->pdV[i] *= scale;
        samples->pdValues[i] *= scale;
    }
    samples->iStandalone = standalone;
    request->pzSizeSamples = samples;
    request->iSizeFunctionMode = 1;
    return 0;
}

}  // namespace

int A2DMeshGeneration::setSizeSamples(const int* count, const double* u, const double* v, const double* values)
{
    const int result = runIntakeBody([&] { return storeSizeSamples(m_pzRequest, count, u, v, values, 0); });
    return result == 0 ? 0 : reportFailure(kCodeSizeSamples);
}

int A2DMeshGeneration::setStandaloneSizeSamples(const int* count, const double* u, const double* v,
                                                const double* values)
{
    const int result = runIntakeBody([&] { return storeSizeSamples(m_pzRequest, count, u, v, values, 1); });
    return result == 0 ? 0 : reportFailure(kCodeSizeSamples);
}

// ---- interior points of the PASS driver's context

bool hasOnlySingleNodeInnerLoops(Mesh2DContext* context, int loopCount, const int* loopEnds, const int* ids,
                                 const double* u, const double* v)
{
    if (context == nullptr || loopEnds == nullptr || ids == nullptr || u == nullptr || v == nullptr ||
        loopCount < 2)
        return false;
    for (int i = 1; i < loopCount; ++i)
        if (loopEnds[i] - loopEnds[i - 1] != 1)
            return false;
    if (context->pointIds != nullptr || context->pointTags != nullptr || context->pointUV != nullptr)
        throw -2;
    const int count = loopCount - 1;
    int32_t* pointIds = allocateCleared<int32_t>(count);
    int32_t* pointTags = nullptr;
    double* pointUV = nullptr;
    try {
        pointTags = allocateCleared<int32_t>(count);
        pointUV = allocateCleared<double>(2 * count);
    } catch (...) {
        SM_free(pointIds);
        SM_free(pointTags);
        throw;
    }
    for (int i = 1; i < loopCount; ++i) {
        const int position = loopEnds[i - 1];
        pointIds[i - 1] = ids[position];
        pointUV[2 * (i - 1)] = u[position];
        pointUV[2 * (i - 1) + 1] = v[position];
    }
    context->pointIds = pointIds;
    context->pointTags = pointTags;
    context->pointUV = pointUV;
    context->pointCount = count;
    // The same points are the face's interior hard points for the free-map
    // kernel, which puts a grid node on each.
    if (context->hardPointIds == nullptr && context->hardPointTags == nullptr && context->hardPointUV == nullptr) {
        int32_t* hardIds = allocateCleared<int32_t>(count);
        int32_t* hardTags = nullptr;
        double* hardUV = nullptr;
        try {
            hardTags = allocateCleared<int32_t>(count);
            hardUV = allocateCleared<double>(2 * count);
        } catch (...) {
            SM_free(hardIds);
            SM_free(hardTags);
            throw;
        }
        std::copy(pointIds, pointIds + count, hardIds);
        std::copy(pointUV, pointUV + 2 * count, hardUV);
        context->hardPointIds = hardIds;
        context->hardPointTags = hardTags;
        context->hardPointUV = hardUV;
        context->hardPointCount = count;
    }
    return true;
}
