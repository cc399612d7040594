// Flat work arrays of the post-process smoother entries (warp and
// skew/distortion smoothing): per node record its id, smoother kind and
// position, per element record its id, node count and four node ids (slots
// past the count 0).  Blocks come from SM_alloc and are released on every
// path.
#ifndef QOR_SMOOTH_RECORD_ARRAYS_H
#define QOR_SMOOTH_RECORD_ARRAYS_H

#include <cstddef>
#include <cstring>
#include <vector>

#include "SM_alloc.h"
#include "qorWarpSmoothing.h"

class SmoothRecordArrays {
public:
    SmoothRecordArrays() = default;
    SmoothRecordArrays(const SmoothRecordArrays&) = delete;
    SmoothRecordArrays& operator=(const SmoothRecordArrays&) = delete;
    ~SmoothRecordArrays()
    {
        SM_free(nodeIds);
        SM_free(kinds);
        SM_free(x);
        SM_free(y);
        SM_free(z);
        SM_free(elementIds);
        SM_free(counts);
        SM_free(elementNodes);
    }

    // Allocates and fills the arrays; kindOf maps a caller's node kind to the
    // smoother's.  Throws 28 when memory runs out (blocks taken so far are
    // released by the destructor).
    template <class KindMap>
    void fill(const std::vector<SmoothNodeRecord>& nodes, const std::vector<SmoothElementRecord>& elements,
              KindMap kindOf)
    {
        allocateBlocks(static_cast<int>(nodes.size()), static_cast<int>(elements.size()));
        for (int i = 0; i < nodeCount; ++i) {
            const SmoothNodeRecord& r = nodes[static_cast<size_t>(i)];
            nodeIds[i] = r.id;
            kinds[i] = kindOf(r.kind);
            x[i] = r.x;
            y[i] = r.y;
            z[i] = r.z;
        }
        for (int e = 0; e < elementCount; ++e) {
            const SmoothElementRecord& r = elements[static_cast<size_t>(e)];
            elementIds[e] = r.id;
            counts[e] = r.count;
            for (int k = 0; k < 4; ++k)
                elementNodes[4 * e + k] = k < r.count ? r.nodes[k] : 0;
        }
    }

    // Allocates zero-filled arrays for the given counts (none for a count
    // of 0).  Throws 28 when memory runs out (blocks taken so far are
    // released by the destructor).
    void allocateBlocks(int nodes, int elements)
    {
        nodeCount = nodes;
        elementCount = elements;
        nodeIds = allocate<int>(nodeCount);
        kinds = allocate<int>(nodeCount);
        x = allocate<double>(nodeCount);
        y = allocate<double>(nodeCount);
        z = allocate<double>(nodeCount);
        elementIds = allocate<int>(elementCount);
        counts = allocate<int>(elementCount);
        elementNodes = allocate<int>(4 * elementCount);
    }

    // Appends one output record per input record, in input order: id, kind,
    // link and tag of the input, positions and node ids from the arrays,
    // spare fields 0.
    void appendRecords(const std::vector<SmoothNodeRecord>& nodes, const std::vector<SmoothElementRecord>& elements,
                       std::vector<SmoothNodeRecord>& nodesOut, std::vector<SmoothElementRecord>& elementsOut) const
    {
        for (int i = 0; i < nodeCount; ++i) {
            const SmoothNodeRecord& in = nodes[static_cast<size_t>(i)];
            SmoothNodeRecord out;
            out.id = in.id;
            out.kind = in.kind;
            out.x = x[i];
            out.y = y[i];
            out.z = z[i];
            out.link = in.link;
            nodesOut.push_back(out);
        }
        for (int e = 0; e < elementCount; ++e) {
            const SmoothElementRecord& in = elements[static_cast<size_t>(e)];
            SmoothElementRecord out;
            out.id = in.id;
            out.count = in.count;
            for (int k = 0; k < 4; ++k)
                out.nodes[k] = k < in.count ? elementNodes[4 * e + k] : 0;
            out.tag = in.tag;
            elementsOut.push_back(out);
        }
    }

    int nodeCount = 0;
    int elementCount = 0;
    int* nodeIds = nullptr;
    int* kinds = nullptr;
    double* x = nullptr;
    double* y = nullptr;
    double* z = nullptr;
    int* elementIds = nullptr;
    int* counts = nullptr;
    int* elementNodes = nullptr;

private:
    template <class T>
    static T* allocate(int count)
    {
        if (count < 1)
            return nullptr;
        T* block = static_cast<T*>(SM_alloc(sizeof(T) * static_cast<size_t>(count)));
        std::memset(block, 0, sizeof(T) * static_cast<size_t>(count));
        return block;
    }
};

#endif
