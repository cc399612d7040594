// The reference host: drives the library through its public header only.
#include "ReferenceHost.h"

#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <mutex>

namespace qorhost {

int CallLog::calls(const std::string& operation) const
{
    int count = 0;
    for (const auto& entry : m_zCounts)
        if (operation == entry.first)
            count += entry.second;
    return count;
}

int CallLog::totalCalls() const
{
    return static_cast<int>(m_apSequence.size());
}

const std::vector<std::string>& CallLog::sequence() const
{
    std::lock_guard<std::mutex> zLock(recordMutex());
    m_zSequenceText.assign(m_apSequence.begin(), m_apSequence.end());
    return m_zSequenceText;
}

void CallLog::clearCalls()
{
    m_zCounts.clear();
    m_zLast = LastCount();
    // The record of a long run is large: its storage goes too.
    std::vector<const char*>().swap(m_apSequence);
    std::vector<std::string>().swap(m_zSequenceText);
}

std::mutex& CallLog::recordMutex()
{
    static std::mutex s_zLogMutex;
    return s_zLogMutex;
}

namespace {

std::function<void(const char*)>& callObserver()
{
    static std::function<void(const char*)> s_zObserver;
    return s_zObserver;
}

}  // namespace

void CallLog::setCallObserver(std::function<void(const char*)> observer)
{
    callObserver() = std::move(observer);
}

// Faces are loaded on several threads at once: the calls they make are
// logged one at a time.  The observer runs outside the lock (it may call
// back into the library, or throw).
void CallLog::logCall(const char* operation)
{
    {
        std::lock_guard<std::mutex> zLock(recordMutex());
        if (operation != m_zLast.operation || m_zLast.count == nullptr) {
            m_zLast.count = &m_zCounts[operation];
            m_zLast.operation = operation;
        }
        ++*m_zLast.count;
        m_apSequence.push_back(operation);
    }
    if (const std::function<void(const char*)>& zObserver = callObserver())
        zObserver(operation);
}

int HostMeshEdgeSupport::defaultEdgeSettings(int* a, void* b, void* c, int* d)
{
    const long long zero = 0;
    if (a)
        *a = 0;
    if (b)
        std::memcpy(b, &zero, sizeof(zero));
    if (c)
        std::memcpy(c, &zero, sizeof(zero));
    if (d)
        *d = 0;
    return 0;
}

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
    draw(operation, kind, id, count, elementCount);
    HostDrawing& d = drawings.back();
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
    if (m_getter != nullptr)
        return 0;
    if (libraryFile.empty())
        return 1;
    void* handle = ::dlopen(libraryFile.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return 1;
    std::shared_ptr<void> library(handle, [](void* h) { ::dlclose(h); });
    auto getter = reinterpret_cast<DispatchTableFunction>(::dlsym(handle, "PxbGetDispatchTables"));
    if (getter == nullptr)
        return 1;
    m_library = std::move(library);
    m_getter = getter;
    return 0;
}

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
ReferenceHost& ReferenceHost::operator=(ReferenceHost&& other) = default;

}  // namespace qorhost
