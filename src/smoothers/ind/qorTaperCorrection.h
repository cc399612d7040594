// Taper correction of quad meshes: smoothing method 10.
#ifndef QOR_TAPER_CORRECTION_H
#define QOR_TAPER_CORRECTION_H

#include "qorNodeSmooth.h"
#include "qorSmoothingOptions.h"

class taper;

namespace vs_smooth {

// Brings quads whose taper exceeds the host's threshold below it, in up to
// `sweeps` sweeps (0: 30).  The outcome is `improved`; the result is not
// used by the smoothing driver.
int CorrectQuadTaper(int sweeps, SmoothNodeMap& nodes, SmoothElementMap& elements, int freeCount,
                     const int* freeIds, int elementCount, const int* elementIds, const SmoothingOptions& options,
                     const AngleLimits& limits, double maxMove, bool* improved);

// One tapered quad: a single-corner move, then where that does not suffice a
// move of the ends of a short side, each kept only within the angle limits
// (widened to the mesh's angle extremes) and the element quality floor.
// 0, or 1 for a missing corner record or an exception.
int FixTaperedQuad(taper* mover, SmoothNodeMap& nodes, SmoothElementMap& elements, const ElementRecord& quad,
                   nodesmooth* const corners[4], const double positions[4][3], const double extremes[4],
                   bool* moved, bool* fixed);

}  // namespace vs_smooth

// The corner the single-corner move should take (first index; -1 for none):
// an end of the clearly longer diagonal.  False when there is none or when
// the other end is obtuse (above 150 degrees), in which case the indices are
// the corners before and after that obtuse corner.
bool selectTaperCorner(const SmoothNodeMap& nodes, const SmoothElementMap& elements, int elementId,
                       nodesmooth* const corners[4], const double positions[4][3], int* first, int* second);
// The shortest clearly short side with a free end to move; sets the slide
// directions (away from the other end) of the corners that move.  True when a
// side was chosen; first is a moving corner.
bool selectTaperEdgePair(const SmoothNodeMap& nodes, const SmoothElementMap& elements, int elementId,
                         nodesmooth* const corners[4], const double positions[4][3], int* first, int* second);
// {minimum triangle, maximum triangle, minimum quad, maximum quad} corner
// angle over the elements of one or two nodes, with the nodes at their
// candidate positions (null: current position); the elements reaching each
// value when ids is not null.  0, or 1 when a record has no elements.
int neighbourhoodAngleExtremes(const SmoothNodeMap& nodes, const SmoothElementMap& elements,
                               const nodesmooth* first, const nodesmooth* second, const double* firstCandidate,
                               const double* secondCandidate, double extremes[4], int* elementIds);
// Lowest quality an element of the nodes drops to when they move to their
// candidates (1.0 when none gets worse), and that element's id (-1).
double worstQualityAfterMove(const SmoothNodeMap& nodes, const SmoothElementMap& elements,
                             const nodesmooth* first, const nodesmooth* second, const double* firstCandidate,
                             const double* secondCandidate, int* elementId);
// Corner angle extremes over the listed elements (1e10 and 0 for a kind
// without elements).  0, 1 after an exception (outputs 999).
int meshAngleExtremes(const SmoothElementMap& elements, const SmoothNodeMap& nodes, int elementCount,
                      const int* elementIds, double extremes[4]);
// Angles in degrees at each corner of a planar triangle or quad (x, y
// pairs), 0 to 360, reflex where the turn is clockwise.  0, or 1 for other
// counts.
int planarCornerAngles(int count, const double* corners, double angles[4]);

#endif
