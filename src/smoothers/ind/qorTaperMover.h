// The taper mover: pulls nodes towards the parallelogram points of their
// tapered quads and moves the corners of one stored quad to reduce its taper.
#ifndef QOR_TAPER_MOVER_H
#define QOR_TAPER_MOVER_H

#include "qorNodeMovers.h"

class taper : public mover {
public:
    // Average of the nodes' parallelogram points (triangles contribute the
    // node itself) when one of its quads is tapered above 0.5.
    int computePosition(const SmoothNodeMap& nodes, const SmoothElementMap& elements, double* x, double* y,
                        double* z) override;

    // The corner operations work on the quad stored in the corner's record
    // and keep its angles within the quad limits.  Each writes the current
    // taper, and the new taper with the new position (third coordinate 0)
    // only when the new taper is above 2^-23 and below the current one.
    // 0, 1 for an empty quad, a corner that is not one of its corners, a
    // missing opposite corner or diagonals that do not cross (or no slide
    // direction), or the error of the taper measure.

    // Moves the corner towards the crossing of the quad's diagonals.
    virtual int slideToDiagonalCrossing(nodesmooth* corner, double* currentTaper, double* newTaper,
                                        double position[3]);
    // Moves the corner towards its parallelogram point.
    virtual int moveCorner(nodesmooth* corner, double* currentTaper, double* newTaper, double position[3]);
    // Slides two corners apart along their slide directions.
    virtual int movePair(nodesmooth* first, nodesmooth* second, double* currentTaper, double* newTaper,
                         double firstPosition[3], double secondPosition[3]);

    void setTaperThreshold(double threshold) { taperThreshold = threshold; }
    double getTaperThreshold() const { return taperThreshold; }

protected:
    double taperThreshold = 0.0;
};

// (P(k-1) + P(k+1)) / (2 - w) - w P(k+2), indices around the quad; w = 1
// gives the fourth corner of the parallelogram of the corner's neighbours.
void quadCornerFromNeighbours(const double corners[4][3], int k, double w, double point[3]);

#endif
