// The smoothing step of the planar generators: the node and element records
// go into flat work arrays, the driver smooths them, and one output record
// per input record is appended (the input values where the driver failed).
#include "qorVsSmooth.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "SM_alloc.h"
#include "qorSmoothRecordArrays.h"
#include "qorPlanarSmoothing.h"
#include "qor_error.h"

namespace qor_vssmooth {

namespace {

// The record keeps the third coordinate in the 8-byte word after (u, v).
double thirdCoordinate(const planarNodeRecord& node)
{
    double w = 0.0;
    std::memcpy(&w, &node.work, sizeof w);
    return w;
}

void setThirdCoordinate(planarNodeRecord& node, double w)
{
    std::memcpy(&node.work, &w, sizeof w);
}

// The free list beside the record arrays; released on every exit.
struct FreeList {
    FreeList() = default;
    FreeList(const FreeList&) = delete;
    FreeList& operator=(const FreeList&) = delete;
    ~FreeList() { SM_free(ids); }
    int* ids = nullptr;
};

}  // namespace

int qor_vsSmooth(IMeshFace* face, void* context, const SmoothingOptions& options, const AngleLimits& limits,
                 double maxMove, const std::vector<planarNodeRecord>& nodes,
                 const std::vector<planarElementRecord>& elements, std::vector<planarNodeRecord>& outNodes,
                 std::vector<planarElementRecord>& outElements)
{
    int result = 0;
    try {
        const size_t nodeCount = nodes.size();
        const size_t elementCount = elements.size();
        // Zero-filled work arrays; the kinds hold the fixed flags.
        SmoothRecordArrays a;
        a.allocateBlocks(static_cast<int>(nodeCount), static_cast<int>(elementCount));
        FreeList freeList;
        if (nodeCount > 0)
            freeList.ids = static_cast<int*>(SM_alloc(sizeof(int) * nodeCount));

        const bool keepV = options.mode == 1;
        const bool passW = options.mode == 0 || options.mode == 3;
        int freeCount = 0;
        for (size_t i = 0; i < nodeCount; ++i) {
            const planarNodeRecord& node = nodes[i];
            const bool free = node.tag == 0 && node.flags != 1;
            if (free)
                freeList.ids[freeCount++] = node.id;
            a.kinds[i] = free ? 0 : 1;
            a.nodeIds[i] = node.id;
            a.x[i] = node.u;
            if (!keepV)
                a.y[i] = node.v;
            if (passW)
                a.z[i] = thirdCoordinate(node);
        }
        for (size_t j = 0; j < elementCount; ++j) {
            const planarElementRecord& element = elements[j];
            a.elementIds[j] = element.id;
            a.counts[j] = element.nodeCount;
            for (int k = 0; k < element.nodeCount && k < 4; ++k)
                a.elementNodes[4 * j + static_cast<size_t>(k)] = element.nodes[k];
        }

        // A failed driver leaves the arrays as they were, so the input mesh
        // is written back.
        vs_smooth::SmoothMesh3D(face, context, 0, static_cast<int>(nodeCount), a.nodeIds, a.kinds, a.x, a.y, a.z,
                                static_cast<int>(elementCount), a.elementIds, a.counts, a.elementNodes, freeCount,
                                freeList.ids, options, limits, maxMove);

        outNodes.reserve(outNodes.size() + nodeCount);
        for (size_t i = 0; i < nodeCount; ++i) {
            const planarNodeRecord& in = nodes[i];
            planarNodeRecord out;
            out.id = in.id;
            out.tag = in.tag;
            out.u = a.x[i];
            out.v = keepV ? in.v : a.y[i];
            setThirdCoordinate(out, passW ? a.z[i] : thirdCoordinate(in));
            out.size = in.size;  // the geometry reference word
            out.aux0 = 0;
            out.aux1 = 0;
            out.flags = in.flags;
            outNodes.push_back(out);
        }
        outElements.reserve(outElements.size() + elementCount);
        for (size_t j = 0; j < elementCount; ++j) {
            const planarElementRecord& in = elements[j];
            planarElementRecord out;
            out.id = in.id;
            out.nodeCount = in.nodeCount;
            for (int k = 0; k < 4; ++k)
                out.nodes[k] = k < in.nodeCount ? a.elementNodes[4 * j + static_cast<size_t>(k)] : 0;
            out.kind = in.kind;
            out.reserved = 0;
            outElements.push_back(out);
        }
    } catch (const std::bad_alloc& e) {
        std::printf("Error: in qor_vssmooth::qor_vsSmooth ..\n");
        std::printf("... catch(bad_alloc&) ...\n");
        std::printf("... exception: %s\n", e.what());
        result = QOR_GENERAL_NOT_ENOUGH_MEMORY;
    } catch (...) {
        // Integer codes (also the allocator's 28 for a work array) are the
        // answer; other failures end the step with the result it had.
        int code = 0;
        if (qorIntegerCodeOfCurrentException(code))
            return code;
        qorRethrowIfNotBuiltOrAborted();
    }
    return result;
}

}  // namespace qor_vssmooth
