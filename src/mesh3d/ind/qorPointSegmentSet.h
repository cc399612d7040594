// A small record of points (two or three coordinates each) with ids and the
// segments between them, for the universal-file polyline writers.
#ifndef QOR_POINT_SEGMENT_SET_H
#define QOR_POINT_SEGMENT_SET_H

#include <cstdint>

struct PointSegmentSet {
    int32_t dimension = 0;        // 2 or 3 coordinates per point
    int32_t pointCount = 0;
    int32_t segmentCount = 0;
    int32_t* pointIds = nullptr;  // one id per point
    double* coordinates = nullptr;  // dimension values per point
    int32_t* segments = nullptr;  // two point references per segment
};

// Fills the record with copies of the given arrays (each copied only when
// its size is positive).  Throws 28 when memory runs out.
void initPointSegmentSet(PointSegmentSet* set, int dimension, int pointCount, const int32_t* pointIds,
                         const double* coordinates, int segmentCount, const int32_t* segments);
// Frees the record's arrays and nulls them.
void freePointSegmentSet(PointSegmentSet* set);
// Copy the ids (pointCount), coordinates (dimension x pointCount) or segment
// pairs (2 x segmentCount) into a caller array; 0.
int copyPointSegmentSetIds(const PointSegmentSet* set, int32_t* out);
int copyPointSegmentSetCoordinates(const PointSegmentSet* set, double* out);
int copyPointSegmentSetSegments(const PointSegmentSet* set, int32_t* out);

#endif
