// Preparation, result collection and failure handling shared by the two
// planar meshing drivers.
#ifndef QOR_PLANAR_DRIVER_COMMON_H
#define QOR_PLANAR_DRIVER_COMMON_H

#include <cstdlib>
#include <new>
#include <vector>

#include "Mesh2DContext.h"
#include "MeshRequest2D.h"
#include "SM_alloc.h"
#include "qorJoinFaceLoops.h"
#include "qor_error.h"

namespace planar_driver {

template <class T>
T* allocZeroed(int n)
{
    if (n <= 0)
        return nullptr;
    auto* block = static_cast<T*>(SM_alloc(static_cast<size_t>(n) * sizeof(T)));
    if (block == nullptr)
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    for (int k = 0; k < n; ++k)
        new (block + k) T();
    return block;
}

void releaseLoopRecord(LoopRecord2D& record);

// Contour work arrays of one driver call; the contour arrays are 1-based for
// the decomposition mesher (entry 0 unused), the others 0-based.
// A zero-filled array of int or double from calloc: a large block comes as
// fresh zero pages, so only the entries a call writes take memory (the
// capacity is 20 entries per boundary node, most of them never used).
template <class T>
class ZeroedArray {
public:
    ZeroedArray() = default;
    explicit ZeroedArray(size_t n)
        : m_p(n > 0 ? static_cast<T*>(std::calloc(n, sizeof(T))) : nullptr)
    {
        if (n > 0 && m_p == nullptr)
            throw std::bad_alloc();
    }
    ZeroedArray(ZeroedArray&& other) noexcept : m_p(other.m_p) { other.m_p = nullptr; }
    ZeroedArray& operator=(ZeroedArray&& other) noexcept
    {
        if (this != &other) {
            std::free(m_p);
            m_p = other.m_p;
            other.m_p = nullptr;
        }
        return *this;
    }
    ZeroedArray(const ZeroedArray&) = delete;
    ZeroedArray& operator=(const ZeroedArray&) = delete;
    ~ZeroedArray() { std::free(m_p); }
    T* data() const { return m_p; }

private:
    T* m_p = nullptr;
};

struct DriverWorkArrays {
    int capacity = 0;
    ZeroedArray<int> ids;
    ZeroedArray<double> u, v, sizes, segLength, cosAngle, sinAngle;
    ZeroedArray<int> extraIds;
    ZeroedArray<double> extraU, extraV, extraSizes;
    ZeroedArray<int> positions;

    void allocate(int n)
    {
        capacity = n;
        const size_t m = static_cast<size_t>(n) + 1;
        ids = ZeroedArray<int>(m);
        u = ZeroedArray<double>(m);
        v = ZeroedArray<double>(m);
        sizes = ZeroedArray<double>(m);
        segLength = ZeroedArray<double>(m);
        cosAngle = ZeroedArray<double>(m);
        sinAngle = ZeroedArray<double>(m);
        extraIds = ZeroedArray<int>(m);
        extraU = ZeroedArray<double>(m);
        extraV = ZeroedArray<double>(m);
        extraSizes = ZeroedArray<double>(m);
        positions = ZeroedArray<int>(m);
    }
};

// The per-loop arrays the loop joiner allocated: freed unless taken over
// (a join that fails for memory leaves some of them filled).
struct SavedLoopsGuard {
    std::vector<SavedLoop> loops;

    explicit SavedLoopsGuard(int n) : loops(static_cast<size_t>(n)) {}
    ~SavedLoopsGuard()
    {
        for (SavedLoop& loop : loops) {
            SM_free(loop.nodeIds);
            SM_free(loop.nodeU);
            SM_free(loop.nodeV);
            SM_free(loop.nodeSizes);
        }
    }
    SavedLoopsGuard(const SavedLoopsGuard&) = delete;
    SavedLoopsGuard& operator=(const SavedLoopsGuard&) = delete;
};

// Everything one driver call owns; released on every path.
struct DriverState {
    Mesh2DContext* context = nullptr;
    int meshingMode = 4;
    bool attemptMapping = false;
    int loopCount = 0;
    LoopRecord2D* loops = nullptr;  // per-loop working records
    DriverWorkArrays work;
    bool singleNodeLoops = false;

    ~DriverState() { release(); }
    void release();
};

// The factory's meshing mode (4 without a factory) and the progress task.
int currentMeshingMode();
int currentProgressTask();

// Preparation shared by the drivers up to setup: context, checks, work
// arrays and settings.  Throws the integer code of a refused request.
void prepareDriverContext(MeshRequest2D* request, MeshResult2D* result, const int* status, DriverState& state,
                          bool tqmDriver);

// The request's face settings in the context.  setupFace resets some of them
// (numbering, triangle flag, size function, corners), so they are handed over
// again after it.
void applyDriverSettings(const MeshRequest2D* request, Mesh2DContext* ctx, bool tqmDriver);

// setupFace with (freeMapSetup, 10, 2, 5.0, 1), or the request's setup
// values when requestSetup and it holds any; then the settings again.
void setupDriverContext(MeshRequest2D* request, DriverState& state, int freeMapSetup, bool requestSetup,
                        bool tqmDriver);

// The checks and records after setup, the boundary nodes loaded and the
// single-node-loop test.
void loadDriverBoundary(MeshRequest2D* request, DriverState& state);

// Dimple and annulus attempts: the result kind when one meshed the face,
// else 0.
int tryDimpleAndAnnulus(MeshRequest2D* request, DriverState& state, bool tqmDriver);

// "self_intersect.txt" in the report directory, one line per point.
void writeSelfIntersectFile(int n, const double* u, const double* v);

// The mesh of source (the state's context when null) into the result record.
void collectDriverResult(MeshRequest2D* request, MeshResult2D* result, DriverState& state, int resultKind,
                         const Mesh2DContext* source = nullptr);

// Free-map success: result kind, smoothing switch and the saved outer loop.
int freeMapResultKind(MeshRequest2D* request, DriverState& state);

// Joins the request's loops into one contour in the work arrays (from
// entry 1) and moves the joiner's per-loop copies into the loop records.
// False when the joiner failed.
bool joinDriverLoops(MeshRequest2D* request, DriverState& state, int elementKind, int lastNodeId, int* n,
                     int* extraCount);

// Fatal report of a failure (68 unreported under feature abstraction): the
// triangle-quad driver reports every non-zero code and prints the face, the
// paving driver reports positive codes only.
void reportDriverFailure(const MeshRequest2D* request, int code, bool tqmDriver = true);

// Retry flag after a call: 1 after a first failure of a quadrilateral face.
void updateRetryFlag(MeshRequest2D* request, int code);

// One driver call: the common preparation, then body; everything released
// on every path.  Integer codes answer after the release, exhausted memory
// answers 28, the library's abort and not-built errors pass through, any
// other exception answers 1; the retry flag is updated and a failure
// reported.
using DriverBody = void (*)(MeshRequest2D* request, MeshResult2D* result, DriverState& state);
int runDriverCall(MeshRequest2D* request, MeshResult2D* result, int* status, bool tqmDriver, DriverBody body);

}  // namespace planar_driver

#endif
