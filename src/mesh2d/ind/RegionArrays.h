// Storage of one decomposition region: the seven parallel arrays u, v, size,
// segLength, cosAngle, sinAngle and nodeId, 1-based (point k at element k,
// element 0 unused), with room for `capacity` points.
#ifndef QOR_REGION_ARRAYS_H
#define QOR_REGION_ARRAYS_H

#include <cstddef>
#include <vector>

struct RegionArrays {
    std::vector<double> u, v, size, segLength, cosAngle, sinAngle;
    std::vector<int> nodeId;
    int capacity = 0;

    explicit RegionArrays(int entries) : capacity(entries)
    {
        const std::size_t slots = static_cast<std::size_t>(entries > 0 ? entries : 0) + 1;
        u.assign(slots, 0.0);
        v.assign(slots, 0.0);
        size.assign(slots, 0.0);
        segLength.assign(slots, 0.0);
        cosAngle.assign(slots, 0.0);
        sinAngle.assign(slots, 0.0);
        nodeId.assign(slots, 0);
    }

    // Copies point k of a 1-based region to position at.
    template <class Source>
    void copyPoint(int at, const Source& from, int k)
    {
        u[at] = from.u[k];
        v[at] = from.v[k];
        size[at] = from.size[k];
        segLength[at] = from.segLength[k];
        cosAngle[at] = from.cosAngle[k];
        sinAngle[at] = from.sinAngle[k];
        nodeId[at] = from.nodeId[k];
    }
};

// A region held elsewhere (1-based pointers), the source of copyPoint.
struct RegionSource {
    const double* u;
    const double* v;
    const double* size;
    const double* segLength;
    const double* cosAngle;
    const double* sinAngle;
    const int* nodeId;
};

#endif
