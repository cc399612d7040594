// The circle shaper: imprints a circle around each mapped hole of a face in
// its parameter plane (radius: the hole's radius, its washer width and two
// face element sizes), lists holes whose circles come too close to one
// another, and cuts the face into a ring face per clean circle and the
// remainder.  The imprinter's passes keep the base behaviour; the work is
// done by shapeAndDecomposeFace.
#ifndef QOR_C_CIRCLE_SHAPER_H
#define QOR_C_CIRCLE_SHAPER_H

#include <vector>

#include "AImprintShaper.h"

class CMeshLoop;

class CCircleShaper : public AImprintShaper {
public:
    CCircleShaper() = default;
    ~CCircleShaper() override;
    CCircleShaper(const CCircleShaper&) = delete;
    CCircleShaper& operator=(const CCircleShaper&) = delete;

    // Circles, their conflicts, then the decomposition; 0 on success, 1 on
    // any exception.
    int shapeAndDecomposeFace(IMeshFace* face) override;

    virtual void reserved16();
    // 2: the circle shaper.
    virtual int queryShaperType();
    // Stores a circle on every mapped hole whose circle lies strictly
    // inside the outer loop (else lists the hole in conflict); the status of
    // the last point test, 0 when none was made.
    virtual int placeImprintCircles(IMeshFace* face);
    // Lists each pair of holes whose circles (or outlines) come closer than
    // 0.3 face sizes in each other's conflict lists; 0.
    virtual int findCircleConflicts(IMeshFace* face);
    // The circle around one hole: count (u, v) pairs counter-clockwise from
    // +u; 0, or 1 without cluster points or without a spacing.
    virtual int computeImprintCircle(IMeshFace* face, IMeshLoop* hole, int* count, std::vector<double>& points);
    // The ring faces and the remainder face; 0 (also without circles), 1 on
    // failure (the face is then left without sub-faces).
    virtual int decomposeFaceWithCircles(IMeshFace* face);
    // The closed loop along a hole's circle; null when it cannot be made or
    // a circle point is not strictly inside the outer polygon.
    virtual CMeshLoop* createCircleLoop(IMeshFace* face, IMeshLoop* hole, int loopCount, int outerCount,
                                        const double* outerU, const double* outerV);
};

#endif
