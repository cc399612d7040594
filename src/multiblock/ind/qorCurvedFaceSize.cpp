/*
 * Derives an element size from the edge with the smallest radius of curvature: two candidate
 * lengths are computed from that edge, the smaller one wins, and the face's minimum element length
 * limits it from below.
 */
#include "qorCurvedFaceSize.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "CUtilMeshEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "qor_error.h"

namespace {

constexpr double kEps = 1.1920928955078125e-7;  // 2^-23
constexpr double kNoSize = 1e10;
constexpr double kPi = 3.14159265358979323846;
// Segments per full circle and per curved edge.
constexpr double kSegments = 11.0;
// Minimum element length as a fraction of the element size when the face
// has none.
constexpr double kMinLengthFraction = 0.4;

}  // namespace

double estimateCurvedFaceElementSize(IMeshFace* face)
{
    try {
        double size = 0.0;
        face->queryElementSize(&size);
        double minLength = face->queryMinElementSize();
        // Written as a negation so that a NaN takes the fallback as well; an element size of 10
        // gives 4.
        if (!(minLength > kEps))
            minLength = kMinLengthFraction * size;

        std::vector<IMeshEdge*> edges(static_cast<size_t>(std::max(0, face->queryNumEdges())));
        edges.resize(static_cast<size_t>(std::max(0, face->getEdges(edges.data()))));
        IMeshEdge* chosen = nullptr;
        double smallest = kNoSize;
        for (IMeshEdge* edge : edges) {
            double curvature[2] = {0.0, 0.0};
            CUtilMeshEdge::meanAndMedianCurvature(edge, curvature);
            const double radius = curvature[0];
            // Values at or below kEps are skipped, so an edge reporting 0 does not count as the
            // tightest one.
            if (radius > kEps && radius < smallest) {
                smallest = radius;
                chosen = edge;
            }
        }
        double d = kNoSize;
        if (chosen != nullptr)
            CUtilMeshEdge::sampleEndSegmentLength(chosen, chosen->queryLength() / kSegments, &d);
        // A radius of 7 gives 2 pi 7 / 11, about 4.0.
        d = std::min(d, 2.0 * kPi * smallest / kSegments);
        // With a minimum of 2, a length of 2.3 lies below 2.4 and becomes 2.2, while 2.5 is kept.
        if (minLength > kEps && d < 1.2 * minLength)
            return 1.1 * minLength;
        return d;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return kNoSize;
    }
}
