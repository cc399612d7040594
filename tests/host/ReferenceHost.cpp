// The reference host: drives the library through its public header only.
#include "ReferenceHost.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <mutex>

namespace qorhost {

// Goes through the move assignment, so a new field has to be added there only.
CallLog::CallLog(CallLog&& other) noexcept
{
    *this = std::move(other);
}

CallLog& CallLog::operator=(CallLog&& other) noexcept
{
    // A self-move would otherwise end in clearCalls() and lose the log.
    if (this == &other)
        return *this;
    m_apNames = std::move(other.m_apNames);
    m_anCounts = std::move(other.m_anCounts);
    std::copy(std::begin(other.m_apCachedName), std::end(other.m_apCachedName), std::begin(m_apCachedName));
    std::copy(std::begin(other.m_aiCachedSlot), std::end(other.m_aiCachedSlot), std::begin(m_aiCachedSlot));
    m_zRuns = std::move(other.m_zRuns);
    m_pLastOperation = other.m_pLastOperation;
    m_iLastSlot = other.m_iLastSlot;
    m_nCalls = other.m_nCalls;
    m_zSequenceText = std::move(other.m_zSequenceText);
    // Leaves the source an empty, usable log. Its last-operation pointer must not outlive its
    // runs: logCall() would then reach for the last run of an empty list.
    other.clearCalls();
    return *this;
}

// Compares by text and adds up every matching slot, because slots are handed out by the address of
// the name and equal text at two addresses may hold two of them.
int CallLog::calls(const std::string& operation) const
{
    long long count = 0;
    for (std::size_t i = 0; i < m_apNames.size(); ++i)
        if (operation == m_apNames[i])
            count += m_anCounts[i];
    return static_cast<int>(count);
}

int CallLog::totalCalls() const
{
    return static_cast<int>(m_nCalls);
}

// Unfolds the runs into one entry per call: a run of 2 of A, then a run of 1 of B, gives A, A, B.
// The returned reference is to a member that the next sequence() rebuilds and clearCalls()
// empties.
const std::vector<std::string>& CallLog::sequence() const
{
    std::lock_guard<RecordLock> zLock(recordLock());
    m_zSequenceText.clear();
    m_zSequenceText.reserve(static_cast<std::size_t>(m_nCalls));
    for (const std::vector<Run>& block : m_zRuns)
        for (const Run& run : block)
            m_zSequenceText.insert(m_zSequenceText.end(), run.count, std::string(m_apNames[run.slot]));
    return m_zSequenceText;
}

void CallLog::clearCalls()
{
    m_apNames.clear();
    m_anCounts.clear();
    // Cached names point to slots that have just been dropped, so they go too. The slot numbers
    // beside them may stay: they are read only when the name matches.
    std::fill(std::begin(m_apCachedName), std::end(m_apCachedName), nullptr);
    // logCall() takes a match with this pointer as proof that a last run exists, so it is reset
    // together with the runs.
    m_pLastOperation = nullptr;
    m_iLastSlot = 0;
    m_nCalls = 0;
    // The record of a long run is large: its storage goes too.
    std::vector<std::vector<Run>>().swap(m_zRuns);
    std::vector<std::string>().swap(m_zSequenceText);
}

// One lock serves all logs, so it is no part of a log's state and moving a log leaves it alone.
CallLog::RecordLock& CallLog::recordLock()
{
    static RecordLock s_zLock;
    return s_zLock;
}

namespace {

std::function<void(const char*)>& callObserver()
{
    static std::function<void(const char*)> s_zObserver;
    return s_zObserver;
}

// Whether an observer is set: read at every call, without the guard of the
// function's static.
std::atomic<bool> g_bObserverSet{false};

}  // namespace

void CallLog::setCallObserver(std::function<void(const char*)> observer)
{
    // Taken before the move, which leaves the parameter in an unspecified state.
    const bool set = static_cast<bool>(observer);
    callObserver() = std::move(observer);
    // Stored after the function is in place: the release pairs with the acquire in logCall(), so a
    // thread that reads true also sees the function written before it.
    g_bObserverSet.store(set, std::memory_order_release);
}

// The slot of an operation: from the cache, else by a scan of the names
// (a log sees a few dozen operations), else a new slot.
std::uint32_t CallLog::slotOf(const char* operation)
{
    // The cache line comes from the address, not the text. Addresses 0x1000 and 0x1007 both shift
    // to 0x200 and share a line, so the stored name is compared before its slot is used.
    const std::size_t line = (reinterpret_cast<std::uintptr_t>(operation) >> 3) % kCachedSlots;
    if (m_apCachedName[line] == operation)
        return m_aiCachedSlot[line];
    std::uint32_t slot = kNoSlot;
    for (std::size_t i = 0; i < m_apNames.size(); ++i)
        if (m_apNames[i] == operation) {
            slot = static_cast<std::uint32_t>(i);
            break;
        }
    if (slot == kNoSlot) {
        slot = static_cast<std::uint32_t>(m_apNames.size());
        // Names and counts grow together, so one slot number indexes both.
        m_apNames.push_back(operation);
        m_anCounts.push_back(0);
    }
    // Overwrites whatever name held this line; that operation keeps its slot and is found again by
    // the scan.
    m_apCachedName[line] = operation;
    m_aiCachedSlot[line] = slot;
    return slot;
}

// A call that does not continue the last run starts a run of its own.
void CallLog::startRun(const char* operation)
{
    // Must come before the count is raised below, since a new operation gets its count entry here.
    const std::uint32_t slot = slotOf(operation);
    // A full block is never pushed to, so recorded runs are not copied into larger storage; a new
    // block is opened instead, with room for 16, then 32, then 64 runs, up to kRunsPerBlock.
    if (m_zRuns.empty() || m_zRuns.back().size() == m_zRuns.back().capacity()) {
        // Blocks double up to their full size: a short log stays small.
        const std::size_t room = m_zRuns.empty() ? 16 : std::min(kRunsPerBlock, 2 * m_zRuns.back().capacity());
        m_zRuns.emplace_back();
        m_zRuns.back().reserve(room);
    }
    m_zRuns.back().push_back(Run{slot, 1});
    ++m_anCounts[slot];
    ++m_nCalls;
    m_pLastOperation = operation;
    m_iLastSlot = slot;
}

void CallLog::notifyObserver(const char* operation)
{
    // Tests the function itself as well as the flag, as calling an empty std::function throws.
    if (const std::function<void(const char*)>& zObserver = callObserver())
        zObserver(operation);
}

// Faces are loaded on several threads at once: the calls they make are
// logged one at a time.  The observer runs outside the lock (it may call
// back into the library, or throw).
void CallLog::logCall(const char* operation)
{
    {
        std::lock_guard<RecordLock> zLock(recordLock());
        // Comparing addresses keeps the repeated call cheap: it needs neither a slot lookup nor a
        // new run. Equal text at another address simply starts a new run.
        Run* last = operation == m_pLastOperation ? &m_zRuns.back().back() : nullptr;
        // A run whose count has reached UINT32_MAX is left as it is, and the same operation goes
        // on in a new run under the same slot.
        if (last && last->count < UINT32_MAX) {
            ++last->count;
            ++m_anCounts[m_iLastSlot];
            ++m_nCalls;
        } else {
            startRun(operation);
        }
    }
    if (g_bObserverSet.load(std::memory_order_acquire))
        notifyObserver(operation);
}

int HostMeshEdgeSupport::defaultEdgeSettings(int* a, void* b, void* c, int* d)
{
    const long long zero = 0;
    if (a)
        *a = 0;
    // The untyped outputs get eight zero bytes each, so a non-null b or c needs that much room;
    // memcpy asks for no alignment.
    if (b)
        std::memcpy(b, &zero, sizeof(zero));
    if (c)
        std::memcpy(c, &zero, sizeof(zero));
    if (d)
        *d = 0;
    return 0;
}

// Each output may be null and is then skipped; the return value is 0 either way.
int clearSixOutputs(int* s1, double* v1, int* s2, double* v2, int* s3, double* v3)
{
    for (int* s : {s1, s2, s3})
        if (s)
            *s = 0;
    for (double* v : {v1, v2, v3})
        if (v)
            *v = 0.0;
    return 0;
}

// The record's layout belongs to the dependent-face mesher; a host without an
// answer clears its leading id, its count and its first flag.
void HostMeshFaceSupport::clearDependencyRecord(QOR_TzFaceDependency* record)
{
    if (!record)
        return;
    unsigned char* bytes = reinterpret_cast<unsigned char*>(record);
    // Writes bytes 0 to 11 and byte 48 only. Bytes 12 to 47 and those after 48 keep what the
    // caller had there.
    std::memset(bytes, 0, 8);
    std::memset(bytes + 8, 0, 4);
    bytes[48] = 0;
}

int HostDebugSupport::draw(const char* operation, int kind, int id, int count, int elementCount)
{
    drawings.push_back({operation, kind, id, count, elementCount});
    return 0;
}

int HostDebugSupport::drawArrays(const char* operation, int kind, int id, int count, const int* ids,
                                 const double* points, int pointSize, int elementCount, const int* elementIds,
                                 const int* nodesPerElement, const int* connectivity)
{
    // Appends the entry that the arrays below are then copied into, so the drawing stays readable
    // after the caller's arrays are gone.
    draw(operation, kind, id, count, elementCount);
    HostDrawing& d = drawings.back();
    // A negative count copies nothing, though the entry keeps the count as it was passed.
    const size_t n = count > 0 ? static_cast<size_t>(count) : 0;
    const size_t ne = elementCount > 0 ? static_cast<size_t>(elementCount) : 0;
    if (ids)
        d.ids.assign(ids, ids + n);
    if (points)
        d.points.assign(points, points + n * static_cast<size_t>(pointSize));
    if (elementIds)
        d.elementIds.assign(elementIds, elementIds + ne);
    if (nodesPerElement)
        d.nodesPerElement.assign(nodesPerElement, nodesPerElement + ne);
    if (connectivity)
        d.connectivity.assign(connectivity, connectivity + 8 * ne);
    return 0;
}

void HostHybridMesherSupport::unitAxes(double* x, double* y, double* z)
{
    const double axes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    double* out[3] = {x, y, z};
    for (int i = 0; i < 3; ++i)
        if (out[i])
            std::memcpy(out[i], axes[i], sizeof(axes[i]));
}

// The record holds addresses of this host's own members, so the host has to outlive every use of
// it.
MeshGeomSupportServices ReferenceHost::services()
{
    MeshGeomSupportServices record;
    record.pzVertexSupport = &vertex;
    record.pzEdgeSupport = &edge;
    record.pzFaceSupport = &face;
    record.pzVolumeSupport = &volume;
    record.pzMeshVertexSupport = &meshVertex;
    record.pzMeshEdgeSupport = &meshEdge;
    record.pzMeshFaceSupport = &meshFace;
    record.pzMeshVolumeSupport = &meshVolume;
    record.pzPatchSupport = &patch;
    record.pzRepairVolumeSupport = &repairVolume;
    record.pzAnalysisSupport = &analysis;
    record.pzErrorHandler = &errorHandler;
    record.pzDebugSupport = &debug;
    record.pzElementSupport = &element;
    record.pzMeshOptionsSupport = &meshOptions;
    record.pzHybridMesherSupport = &hybridMesher;
    record.pzBLOptionsSupport = &blOptions;
    record.pzAmSupport = &am;
    record.pzVoxelizerSupport = &voxelizer;
    record.pzMeshingFromFacetsSupport = &meshingFromFacets;
    record.pzPxbLibraryLoader = &pxbLibraryLoader;
    return record;
}

// ---- mesh toolkit loader ----

HostPxbLibraryLoader::HostPxbLibraryLoader() : libraryFile(builtToolkitFile()) {}

// The environment variable wins over the path fixed at build time, and counts as unset when empty.
// With neither there is no path, and openLibrary() returns 1.
std::string HostPxbLibraryLoader::builtToolkitFile()
{
    if (const char* file = std::getenv("QOR_PXBTOOLKIT_LIBRARY"); file != nullptr && *file != '\0')
        return file;
#ifdef QOR_TEST_PXBTOOLKIT_FILE
    return QOR_TEST_PXBTOOLKIT_FILE;
#else
    return std::string();
#endif
}

int HostPxbLibraryLoader::openLibrary()
{
    // The getter is set only by a complete load, so a repeated call succeeds without opening the
    // library again.
    if (m_getter != nullptr)
        return 0;
    if (libraryFile.empty())
        return 1;
    // RTLD_NOW makes unresolved functions fail here rather than at their first call; RTLD_LOCAL
    // keeps the library's symbols from resolving those of libraries loaded later.
    void* handle = ::dlopen(libraryFile.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return 1;
    // Owns the handle from here on, so the return for a missing symbol closes the library.
    std::shared_ptr<void> library(handle, [](void* h) { ::dlclose(h); });
    auto getter = reinterpret_cast<DispatchTableFunction>(::dlsym(handle, "PxbGetDispatchTables"));
    if (getter == nullptr)
        return 1;
    // Both members are set only after every step has worked, so a failed attempt changes nothing
    // and can be repeated. The getter points into the library, which m_library keeps loaded.
    m_library = std::move(library);
    m_getter = getter;
    return 0;
}

// Defined out of line, so the destruction of the members is compiled here once and not in each
// file that includes the header.
HostVertexSupport::~HostVertexSupport() = default;
HostEdgeSupport::~HostEdgeSupport() = default;
HostFaceSupport::~HostFaceSupport() = default;
HostVolumeSupport::~HostVolumeSupport() = default;
HostMeshVertexSupport::~HostMeshVertexSupport() = default;
HostMeshEdgeSupport::~HostMeshEdgeSupport() = default;
HostMeshFaceSupport::~HostMeshFaceSupport() = default;
HostMeshVolumeSupport::~HostMeshVolumeSupport() = default;
HostPatchSupport::~HostPatchSupport() = default;
HostRepairVolumeSupport::~HostRepairVolumeSupport() = default;
HostAnalysisSupport::~HostAnalysisSupport() = default;
HostErrorHandler::~HostErrorHandler() = default;
HostDebugSupport::~HostDebugSupport() = default;
HostElementSupport::~HostElementSupport() = default;
HostMeshOptionsSupport::~HostMeshOptionsSupport() = default;
HostHybridMesherSupport::~HostHybridMesherSupport() = default;
HostBLOptionsSupport::~HostBLOptionsSupport() = default;
HostAmSupport::~HostAmSupport() = default;
HostAmSupportMeshingSupport::~HostAmSupportMeshingSupport() = default;
HostVoxelizerSupport::~HostVoxelizerSupport() = default;
HostMeshingFromFacetsSupport::~HostMeshingFromFacetsSupport() = default;
HostPxbLibraryLoader::~HostPxbLibraryLoader() = default;


ReferenceHost::ReferenceHost() = default;
ReferenceHost::~ReferenceHost() = default;
// Assigns member by member into the existing objects, so a record taken from this host's
// services() still points to the right places; one taken from the other host keeps pointing to the
// other.
ReferenceHost& ReferenceHost::operator=(ReferenceHost&& other) = default;

}  // namespace qorhost
