// A set of straight segments between points, with a cell grid over their
// boxes for distance queries of other segments.
#ifndef QOR_CAEUTILS_SEGMENT_CLOUD_H
#define QOR_CAEUTILS_SEGMENT_CLOUD_H

#include <memory>
#include <vector>

#include "CaeUtils_Segment.h"
#include "CaeUtils_SpatialHash.h"

namespace TYX::CaeUtils {

class SegmentCloud {
public:
    // Points: three doubles each; edges: two point indices each.  An edge
    // naming a point that does not exist is left out.
    SegmentCloud(const std::vector<double>& points, const std::vector<int>& edges);

    int GetNumSegments() const { return static_cast<int>(m_zSegments.size()); }
    // Whether a segment of the cloud lies at distance at most distance from
    // the segment from a to b; false without segments, for a negative
    // distance or an end that is not finite.
    bool IsSegmentWithinDistance(const double a[3], const double b[3], double distance) const;

private:
    std::vector<typeSegment3> m_zSegments;
    std::unique_ptr<FemutSpatialHashTable> m_pzTable;
    mutable std::vector<int> m_zCandidates;
};

}  // namespace TYX::CaeUtils

#endif
