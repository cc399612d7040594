// Closest points of two straight 3-D segments.
#ifndef QOR_CAEUTILS_SEGMENT_PAIR_H
#define QOR_CAEUTILS_SEGMENT_PAIR_H

#include "CaeUtils_Segment.h"

namespace TYX::CaeUtils {

class typeSegment3Pair {
public:
    typeSegment3Pair(const typeSegment3& first, const typeSegment3& second);

    // Smallest distance between the two segments.  A set xAsLine flag lets
    // that segment run on as an infinite line.  params receives the fractions
    // (first, second) of the two closest points (may be null); the distance is
    // returned squared when `squared` is set.  A segment of zero length counts
    // as its first point.
    double minDist(bool firstAsLine, bool secondAsLine, double params[2], bool squared) const;

private:
    typeSegment3 m_first;
    typeSegment3 m_second;
};

}  // namespace TYX::CaeUtils

#endif
