// Width measures read off the medial axis of a face: the radius statistics
// of a thin face and the width summary and acceptance of a fillet.  The
// per-point values of a medial edge are radii of inscribed circles (half the
// local width of the face).
#ifndef QOR_MEDIAL_WIDTHS_H
#define QOR_MEDIAL_WIDTHS_H

#include <vector>

#include "MedialRecords.h"

class IMedialObject;
class IMeshFace;

namespace qorMedialWidths {

// A new medial object on the face (flag 0), handed to the face, which owns
// it from then on.  A failed construction is thrown as code 1.
IMedialObject* attachNewMedialObject(IMeshFace* face);

// Smallest, largest and mean radius over the medial edges, leaving out the
// junction-to-corner edges (type 1) that touch no flagged vertex; when every
// edge is such an edge, the largest radius three times (-1 without values).
// An edge gives its first n values, n its number of points.  Throws 1 when
// no value is left or their sum is zero.
void computeRadiusStatistics(const MedialEdgeList& edges, const MedialVertexList& vertices, double statistics[3]);

// Widths along the chains of a fillet: junction-to-corner edges shorter than
// 1.5 times the element size are dropped.
struct FilletWidths {
    std::vector<int> chains;  // indices of the kept edges
    double smallest = 0.0;
    double largest = 0.0;
    double sum = 0.0;
    int count = 0;            // number of values
    double longest = 0.0;     // length of the longest kept edge
};
FilletWidths summariseFilletWidths(const MedialEdgeList& edges, double elementSize);

// The requested sizes a fillet's widths must suit for it to be meshed
// along its length.
struct FilletLimits {
    int mapAttribute = 0;        // the host's map attribute of the face
    double maxElementSize = 0.0; // M
    double targetMEL = 0.0;      // T, the target minimum element length
    double elementSize = 0.0;    // s
};
// Whether widths from smallest to largest with the given mean, and a
// longest chain of that length, suit the limits.
bool acceptsFilletWidths(const FilletLimits& limits, double smallest, double largest, double mean, double longest);

}  // namespace qorMedialWidths

#endif
