// Lifecycle of the planar generators' request and result records and the
// record helpers shared by the pipelines and the drivers.
#include "MeshRequest2D.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Mesh2DContext.h"
#include "SM_alloc.h"
#include "qorOptionCache.h"

namespace {

// Raw storage for a record, constructed in place; null when memory is exhausted.
template <class T>
T* constructRecord()
{
    // The trailing T() value-initialises, so a plain int32_t cell made by createStatusCell starts
    // at 0.
    try {
        return new (TYX::Memory::CppMemory::allocate(sizeof(T))) T();
    } catch (...) {
        return nullptr;
    }
}

// Counterpart of constructRecord: the storage came from CppMemory, so the destructor is run by
// hand and the block goes back there, not through delete.
template <class T>
void destroyRecord(T* record)
{
    if (record == nullptr)
        return;
    record->~T();
    TYX::Memory::CppMemory::free(record);
}

// The pointer comes in by reference so that the record's own field becomes null and does not keep
// pointing at the freed block.
template <class T>
void freeArray(T*& array)
{
    SM_free(array);
    array = nullptr;
}

}  // namespace

// The larger side of the points' bounding box decides. An extent of 5000 has binary exponent 12,
// giving 2^-12 and a scaled extent of about 1.22; an extent of 0.01 has exponent -7, giving 128
// and 1.28.
double planarUnitScaleOf(int n, const double* u, const double* v)
{
    if (n < 1 || u == nullptr || v == nullptr)
        return 1.0;
    const auto [uLow, uHigh] = std::minmax_element(u, u + n);
    const auto [vLow, vHigh] = std::minmax_element(v, v + n);
    const double extent = std::max(*uHigh - *uLow, *vHigh - *vLow);
    // The negated comparison also catches NaN, which a plain extent <= 0.0 would let through;
    // coincident points end here too.
    if (!(extent > 0.0) || !std::isfinite(extent))
        return 1.0;
    // Faces of about the size the tolerances were written for keep their
    // arithmetic unchanged.
    const int exponent = std::ilogb(extent);
    if (exponent >= -4 && exponent <= 9)
        return 1.0;
    // A power of two changes only the exponent of a coordinate, so scaling and unscaling add no
    // rounding.
    return std::ldexp(1.0, -exponent);
}

namespace {

// The caller's size function and scale behind the wrapper.
thread_local SizeCallback t_pfScaledSizeFunction = nullptr;
// A SizeCallback has no argument for a context, so the wrapper finds the caller's function and
// scale in these thread-local variables.
thread_local double t_dSizeFunctionScale = 1.0;

// Unscales the inputs, asks the caller's function, then scales its answer. With s = 0.25, a planar
// u of 2 is passed on as 8, and an answered size of 12 comes back as 3.
double scaledSizeFunction(double u, double v, double unused, double defaultSize)
{
    const double s = t_dSizeFunctionScale;
    if (t_pfScaledSizeFunction == nullptr)
        return defaultSize;
    return s * t_pfScaledSizeFunction(u / s, v / s, unused, defaultSize / s);
}

}  // namespace

SizeCallback planarSizeFunction(const MeshRequest2D* request)
{
    // Without a function or at scale 1 no wrapper is needed, and the thread's stored pair stays as
    // it was.
    if (request == nullptr || request->pfSizeFunction == nullptr || request->dUnitScale == 1.0)
        return request != nullptr ? request->pfSizeFunction : nullptr;
    // The returned pointer is the same for every scaled request, so storing a new pair here also
    // redirects wrappers handed out earlier on this thread.
    t_pfScaledSizeFunction = request->pfSizeFunction;
    t_dSizeFunctionScale = request->dUnitScale;
    return &scaledSizeFunction;
}

MeshRequest2D* createMeshRequest2D()
{
    MeshRequest2D* request = constructRecord<MeshRequest2D>();
    if (request == nullptr)
        return nullptr;
    // initMeshRequest2D throws when the node map cannot be allocated; the catch turns that into
    // the null answer the creators give.
    try {
        initMeshRequest2D(request);
    } catch (...) {
        destroyRecord(request);
        return nullptr;
    }
    return request;
}

MeshResult2D* createMeshResult2D()
{
    return constructRecord<MeshResult2D>();
}

int32_t* createStatusCell()
{
    return constructRecord<int32_t>();
}

// Overwrites the record without freeing anything, so a request that was already used must go
// through releaseMeshRequest2D first.
void initMeshRequest2D(MeshRequest2D* request)
{
    if (request == nullptr)
        return;
    *request = MeshRequest2D();
    try {
        request->pzNodeMap = new GeneratorNodeMap();
    } catch (const std::bad_alloc&) {
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    }
    const double factor = qorOptionCache::getSmallFeatureFactor();
    // Set for factors from 0 up to but excluding 0.09; a negative factor leaves the mark 0.
    request->bySmallFeatureMark = factor >= 0.0 && factor < 0.09 ? 1 : 0;
}

// Frees what the request owns and nulls those pointers, but leaves most plain settings and counts
// in place. The node map is gone afterwards, so reuse needs initMeshRequest2D.
void releaseMeshRequest2D(MeshRequest2D* request)
{
    if (request == nullptr)
        return;
    freeArray(request->piLoopEnds);
    freeArray(request->piLoopFlags);
    freeArray(request->piNodeIds);
    freeArray(request->pdU);
    freeArray(request->pdV);
    freeArray(request->pdSizes);
    delete request->pzNodeMap;
    request->pzNodeMap = nullptr;
    // The three sample arrays are reachable only through the set, so they go before it.
    if (request->pzSizeSamples != nullptr) {
        freeArray(request->pzSizeSamples->pdU);
        freeArray(request->pzSizeSamples->pdV);
        freeArray(request->pzSizeSamples->pdValues);
        delete request->pzSizeSamples;
        request->pzSizeSamples = nullptr;
    }
    request->pvSmoothingSurface = nullptr;
    request->zPointMap.clear();
    delete[] request->pzHoleRowRecords;
    request->pzHoleRowRecords = nullptr;
    request->iHoleRowRecordsCreated = 0;
    // Goes by the number of bands created, since iWeldRowBandCount may be larger than the array.
    releasePaveRowBands(request->pzWeldRowBands, request->iWeldRowBandsCreated);
    request->pzWeldRowBands = nullptr;
    request->iWeldRowBandsCreated = 0;
    releasePaveRowBands(request->pzSizedRowBands, request->iSizedRowBandsCreated);
    request->pzSizedRowBands = nullptr;
    request->iSizedRowBandsCreated = 0;
    request->dUnitScale = 1.0;
}

void releaseMeshResult2D(MeshResult2D* result)
{
    if (result == nullptr)
        return;
    freeArray(result->pzElements);
    freeArray(result->pzNodes);
    if (result->pzLoops != nullptr) {
        // Each loop's arrays must be freed before the loop array that points to them; iLoopCount
        // therefore has to match the number of records in pzLoops.
        for (int k = 0; k < result->iLoopCount; ++k) {
            LoopRecord2D& loop = result->pzLoops[k];
            freeArray(loop.piIds);
            freeArray(loop.pdU);
            freeArray(loop.pdV);
            freeArray(loop.pdSizes);
        }
        freeArray(result->pzLoops);
    }
    releasePaveRowBands(result->pzWeldRowBands, result->iWeldRowBandCount);
    result->pzWeldRowBands = nullptr;
}

// Clears the fields without freeing, so arrays still owned must be released or handed over
// beforehand.
void resetMeshResult2D(MeshResult2D* result)
{
    if (result != nullptr)
        *result = MeshResult2D();
}

void destroyMeshRequest2D(MeshRequest2D* request)
{
    // The record holds raw pointers that its destructor does not free, hence the release first.
    releaseMeshRequest2D(request);
    destroyRecord(request);
}

void destroyMeshResult2D(MeshResult2D* result)
{
    releaseMeshResult2D(result);
    destroyRecord(result);
}

void destroyStatusCell(int32_t* cell)
{
    if (cell != nullptr)
        *cell = 0;
    destroyRecord(cell);
}

PaveRowBand* allocatePaveRowBands(int n)
{
    if (n < 1)
        return nullptr;
    PaveRowBand* bands = nullptr;
    try {
        // Clearing the bands up front makes the cleanup below workable: if the list for band 2 of
        // 5 cannot be allocated, bands 2 to 4 still hold null, which delete ignores.
        bands = new PaveRowBand[static_cast<size_t>(n)]();
        for (int k = 0; k < n; ++k)
            bands[k].pzFrontNodes = new std::vector<MeshNode2D>();
    } catch (const std::bad_alloc&) {
        releasePaveRowBands(bands, n);
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    }
    return bands;
}

void releasePaveRowBands(PaveRowBand* bands, int n)
{
    if (bands == nullptr)
        return;
    // n must not exceed the allocated number of bands, as each one's pointers are read here.
    for (int k = 0; k < n; ++k) {
        delete[] bands[k].piChain;
        delete bands[k].pzFrontNodes;
    }
    delete[] bands;
}

void copyResultToLists(const MeshResult2D* result, std::vector<MeshNode2D>* nodes,
                       std::vector<MeshElement2D>* elements)
{
    if (result == nullptr)
        return;
    // Records are copied behind whatever the list already holds, so the result can be released
    // afterwards. A null list is skipped.
    if (nodes != nullptr && result->pzNodes != nullptr && result->iNodeCount > 0) {
        nodes->reserve(nodes->size() + static_cast<size_t>(result->iNodeCount));
        nodes->insert(nodes->end(), result->pzNodes, result->pzNodes + result->iNodeCount);
    }
    if (elements != nullptr && result->pzElements != nullptr && result->iElementCount > 0) {
        elements->reserve(elements->size() + static_cast<size_t>(result->iElementCount));
        elements->insert(elements->end(), result->pzElements, result->pzElements + result->iElementCount);
    }
}

void splitNodesByKind(const std::vector<MeshNode2D>& nodes, std::vector<MeshNode2D>* first,
                      std::vector<MeshNode2D>* second, int* status)
{
    if (status != nullptr)
        *status = 0;
    for (const MeshNode2D& node : nodes) {
        // Tag 0 goes to first and tag 7 to second; nodes with other tags are dropped. Ids,
        // coordinates, work and flags are kept.
        std::vector<MeshNode2D>* target = node.tag == 0 ? first : node.tag == 7 ? second : nullptr;
        if (target == nullptr)
            continue;
        MeshNode2D copy = node;
        copy.size = 0.0;
        copy.aux0 = 0;
        copy.aux1 = 0;
        target->push_back(copy);
    }
}

void appendFreeNodes2D(std::vector<MeshNode2D>* target, const std::vector<MeshNode2D>& source)
{
    if (target == nullptr)
        return;
    target->reserve(target->size() + source.size());
    // Starting at 1 numbers an empty target from 1; a target holding ids 3 and 9 continues with
    // 10. Source ids are not carried over, so references to them do not fit the appended nodes.
    int next = 1;
    for (const MeshNode2D& node : *target)
        next = std::max(next, node.id + 1);
    for (const MeshNode2D& node : source) {
        if (node.tag != 0)
            continue;
        MeshNode2D added;
        added.id = next++;
        added.tag = 0;
        added.u = node.u;
        added.v = node.v;
        added.work = 0;
        added.size = node.size;
        added.aux0 = 0;
        added.aux1 = 0;
        added.flags = node.flags;
        target->push_back(added);
    }
}

void addExtraNodes2D(Mesh2DContext* context, int n, int /*unused*/, const double* u, const double* v,
                     const double* sizes, int* status)
{
    int answer = 0;
    if (context != nullptr && u != nullptr && v != nullptr && sizes != nullptr) {
        // Nodes added before a failing one stay in the context. Null arrays or a null context add
        // nothing and report status 0.
        for (int i = 0; i < n && answer == 0; ++i) {
            // nodeAccessDefault takes addresses, so it gets fresh locals for each node and not the
            // caller's const arrays.
            int id = 0;
            int tag = 0;
            double nu = u[i];
            double nv = v[i];
            double size = sizes[i];
            answer = context->nodeAccessDefault(0, &id, &tag, &nu, &nv, &size);
        }
    }
    if (status != nullptr)
        *status = answer;
}
