// Storage of one decomposition region: the seven parallel arrays u, v, size,
// segLength, cosAngle, sinAngle and nodeId, 1-based (point k at element k,
// element 0 unused), with room for `capacity` points.
#ifndef QOR_REGION_ARRAYS_H
#define QOR_REGION_ARRAYS_H

#include <cstddef>
#include <initializer_list>
#include <vector>

// One column of a region: a view into the region's block.
template <class T>
struct RegionColumn {
    T* p = nullptr;
    T& operator[](std::size_t k) const { return p[k]; }
    T* data() const { return p; }
};

struct RegionArrays {
    RegionColumn<double> u, v, size, segLength, cosAngle, sinAngle;
    RegionColumn<int> nodeId;
    int capacity = 0;

    // The six real columns share one zeroed block and the ids another: two
    // allocations a region instead of seven.
    explicit RegionArrays(int entries) : capacity(entries)
    {
        const std::size_t slots = static_cast<std::size_t>(entries > 0 ? entries : 0) + 1;
        reals.assign(6 * slots, 0.0);
        ids.assign(slots, 0);
        double* base = reals.data();
        for (RegionColumn<double>* column : {&u, &v, &size, &segLength, &cosAngle, &sinAngle}) {
            column->p = base;
            base += slots;
        }
        nodeId.p = ids.data();
    }
    RegionArrays(const RegionArrays&) = delete;
    RegionArrays& operator=(const RegionArrays&) = delete;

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

private:
    std::vector<double> reals;
    std::vector<int> ids;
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
