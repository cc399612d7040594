// The records in which a medial object hands out its edges and vertices.
#ifndef MEDIALRECORDS_H
#define MEDIALRECORDS_H

#include <cstdint>
#include <vector>

#include "SM_alloc.h"

// One medial edge (or straight segment): its points in the parameter plane
// and in space, per-point ids and values, its length, id and type (0
// junction-junction, 1 junction-corner, 2 corner-corner, 3 normal-normal,
// 4 not set).  The record owns its two point arrays (system allocator).
class MedialEdgeRecord {
public:
    MedialEdgeRecord() = default;
    MedialEdgeRecord(const MedialEdgeRecord& other);
    MedialEdgeRecord& operator=(const MedialEdgeRecord& other);
    ~MedialEdgeRecord();

    // The length of the id list when it is not empty, else of the value
    // list.
    int queryNumPoints() const;
    // Frees both arrays and clears every field (type 4).
    void reset();
    // Point arrays for n points; nothing for n = 0.  An array that already
    // exists throws -2.
    void allocateUV(int n);
    void allocateXYZ(int n);
    void setUV(int index, double u, double v);
    void setXYZ(int index, const double* point);

    double* m_pdUV = nullptr;
    double* m_pdXYZ = nullptr;
    std::vector<int32_t> m_zPointIds;
    std::vector<double> m_zPointValues;
    double m_dLength = 0.0;
    int32_t m_nId = 0;
    int32_t m_nType = 4;
};

// One medial vertex: the ids of the edges that meet there (and, parallel,
// 1 where an edge ends at the vertex), the junction-junction subset, its id,
// type (0 junction, 1 corner, 2 normal, 3 not set), the flat-corner flag
// and the local width of the face.
struct MedialVertexRecord {
    std::vector<int32_t> m_zEdgeIds;
    std::vector<int32_t> m_zJJEdgeIds;
    std::vector<int32_t> m_zEdgeEndsHere;
    std::vector<int32_t> m_zJJEdgeEndsHere;
    int32_t m_nId = 0;
    int32_t m_nType = 3;
    unsigned char m_bIsObtuseCorner = 0;
    double m_dWidth = 0.0;
};

using MedialEdgeList = std::vector<MedialEdgeRecord, TYX::Memory::SMAlloc<MedialEdgeRecord>>;
using MedialVertexList = std::vector<MedialVertexRecord, TYX::Memory::SMAlloc<MedialVertexRecord>>;

#endif
