// The box shaper: imprints rectangular boxes in a face's parameter plane
// around mapped holes (the ring becomes a box-with-hole face for a mapped
// template) and around touch points, decides conflicts between them, and is
// the factory of the mapped-mesh templates.
//
// Conventions shared by all operations:
// - a box is four (u, v) corners c0..c3 stored interleaved (u0, v0, u1, v1,
//   ...); side k joins corner k to corner k + 1, side 3 joins c3 to c0.
//   Operations that take "corner u values, corner v values" take the same
//   four corners as two arrays of four.
// - per-side tables of the outer-loop clipping: counts[4] and flags[4];
//   crossing points[16] (side k, crossing c at 4k + 2c, 4k + 2c + 1);
//   segment index pairs[16] laid out alike; 3-D points[12] (3 per side);
//   entity ids[8] (two per side: positive a mesh edge's host id, negative
//   minus a mesh vertex's host id, 0 none).
// - lengths at or below 2^-23 count as zero.
// Every operation answers 0 for success unless its comment says otherwise.
#ifndef QOR_C_BOX_SHAPER_H
#define QOR_C_BOX_SHAPER_H

#include "AImprintShaper.h"

class AMeshTemplate;
class CBoxCorner;
struct GroundTruthCell;
class GroundTruthVectors;
class IMeshEdge;
struct MappedHoleControl;

class CBoxShaper : public AImprintShaper {
public:
    CBoxShaper() = default;
    ~CBoxShaper() override;
    CBoxShaper(const CBoxShaper&) = delete;
    CBoxShaper& operator=(const CBoxShaper&) = delete;

    // Pipelines.
    int shapeFace(IMeshFace* face) override;
    int shapeAndDecomposeFace(IMeshFace* face) override;
    int decomposeFace(IMeshFace* face) override;

    // The four-sided loop of a stored touch-point box; null when the box is
    // missing, a corner is not well inside the outer loop, or a piece
    // cannot be made.
    IMeshLoop* createTouchPointLoop(IMeshFace* face, int touchPointId, int outerCount, const double* outerU,
                                    const double* outerV) override;

    // A new template of the given type for the face's loops (owned by the
    // caller), or null: only two-loop faces get one.
    virtual AMeshTemplate* createTemplate(int templateType, int loopCount, const int* loopEnds, const int* nodeIds,
                                          const double* u, const double* v, const double* sizes);

    virtual void reserved17();
    virtual int reserved18();

    // Turns a box about its centroid to the face's directions (meshing mode
    // 3 only); 1 when neither a face axis nor the corner directions give an
    // angle (the corners are then copied).
    virtual int rotateBox(IMeshFace* face, const double* cornersIn, double* cornersOut, bool* rotated, bool debug);
    // Element counts along the box directions into out (two counts, or four
    // for an odd hole count a > 3).
    virtual int computeBoxSideCounts(IMeshFace* face, IMeshLoop* hole, const double* corners, int* out, int a, int b);
    // Fits and records a box around every mapped hole of the face.
    virtual int fitHoleBoxes(IMeshFace* face);
    // Grows and records boxes around the face's touch points.
    virtual int fitTouchPointBoxes(IMeshFace* face);
    // Pairs of inner loops whose boxes or outlines lie closer than the
    // clearance (0: 0.3 x size) into their conflict lists and the optional
    // (L - 1) x (L - 1) matrix; always 0.
    virtual int findBoxConflicts(IMeshFace* face, int* matrix, double clearance);
    // Template type and the two box side counts of a hole; always 0.
    virtual int chooseHoleTemplate(IMeshFace* face, IMeshLoop* hole, int* templateType, int* count1, int* count2,
                                   const MappedHoleControl* control);
    // The box around one hole; 1 when no acceptable box exists.  The three
    // template arguments may be null together: the ratio check is skipped.
    virtual int computeHoleBox(IMeshFace* face, IMeshLoop* hole, const int* templateType, const int* count1,
                               const int* count2, double* corners, const MappedHoleControl* control);
    // The square box around one touch point, scaled; 1 when none.
    virtual int computeTouchPointBox(IMeshFace* face, int touchPointId, const double* uv, double* corners,
                                     double scale);
    // The box against the outer loop: 0 inside, 2 corner records made, 1 not
    // placeable; outCode 0 or the failing step's code.
    virtual int clipBoxToOuterLoop(IMeshFace* face, IMeshLoop* hole, IMeshLoop* outer, const double* cornerU,
                                   const double* cornerV, int outerCount, const double* outerU, const double* outerV,
                                   double clearance, int* counts, int* outsideFlags, double* crossingPoints,
                                   double* points3D, int* entityIds, CBoxCorner** cornerRecords, int* outCode);
    // Crossings of the box sides, extended by the tolerance, with a closed
    // loop polygon; mode 0 flags corners outside or on the loop, mode 1
    // corners not outside.
    virtual int intersectBoxSidesWithLoop(IMeshFace* face, IMeshLoop* hole, const double* cornerU,
                                          const double* cornerV, int mode, int loopCount, const double* loopU,
                                          const double* loopV, double tolerance, int* counts, int* outsideFlags,
                                          double* crossingPoints, int* segmentPairs);
    // Crossing of the line from corner otherIndex through corner
    // cornerIndex, extended beyond it, with the outer loop: found, up to two
    // crossings (u, v), the first lifted to space and its entity id.
    virtual int findRayLoopCrossing(IMeshFace* face, IMeshLoop* outer, const double* cornerU, const double* cornerV,
                                    int outerCount, const double* outerU, const double* outerV, double tolerance,
                                    int cornerIndex, int otherIndex, double extension, bool* found,
                                    double* crossings, double* point3D, int* entityId);
    // Element counts of the four side edges of a box-with-hole face.
    virtual int assignBoxSideCounts(IMeshFace* face, IMeshLoop* hole, IMeshEdge* const* sides);
    // Template parameters of a box-with-hole face; 1 for a null argument.
    virtual int setBoxTemplateParameters(IMeshFace* face, IMeshLoop* hole, IMeshFace* boxFace);
    // Shrinks conflicting hole boxes in up to four passes; 1 without an
    // outer loop or on a failure.
    virtual int shrinkConflictingBoxes(IMeshFace* face);
    // Rotation angle (degrees) of a box from the face's corner directions.
    virtual bool computeBoxAngleFromGroundTruth(IMeshFace* face, GroundTruthVectors* record, const double* corners,
                                                double* angle);
    // Whether a touch-point box comes within the clearance of a loop, a
    // hole box or another box row (eight doubles each, 9999 first: none);
    // skipRow -1 skips none.
    virtual bool boxCollides(IMeshFace* face, const double* corners, int rowCount, const double* rows,
                             double clearance, int skipRow);
    // Fewer than two corner-node values of the cell are positive and not 4.
    virtual bool isRegularGroundTruthCell(GroundTruthVectors* record, GroundTruthCell* cell);
    // Both sides at c0 longer than 2^-23 and their ratio not above limit.
    virtual bool isBoxNearlySquare(const double* corners, double limit);
    // The boundary entity at each side crossing.
    virtual int resolveCrossingEntities(IMeshFace* face, IMeshLoop* outer, int outerCount, const double* outerU,
                                        const double* outerV, const int* counts, const double* crossingPoints,
                                        const int* segmentPairs, int* entityIds);
    // Moves the corners outside the outer loop onto it, as corner records.
    virtual int buildClippedCorners(IMeshFace* face, IMeshLoop* hole, IMeshLoop* outer, const double* cornerU,
                                    const double* cornerV, int outerCount, const double* outerU,
                                    const double* outerV, double clearance, int* counts, const int* outsideFlags,
                                    const double* crossingPoints, const double* points3D, const int* entityIds,
                                    CBoxCorner** cornerRecords);
    // 1 when an edge of the face does not border exactly two of its virtual
    // faces, else 0.
    virtual int checkVirtualFaceEdges(IMeshFace* face);
    virtual bool hasBoxConflicts(IMeshFace* face);
    // Clears the corner records of boxes back inside the outer loop; 0.
    virtual int dropInsideBoxCorners(IMeshFace* face);
    // Outlier test on the count rows of table (first direction (2), second
    // direction (2) per row) seen from the centroid: 1 when no single
    // outlier is found, else 0 with the outlier row zeroed.
    virtual int filterCornerDirections(const double* reference, int count, double* table, const double* centroid);
    // Four side counts for an odd hole element count.
    virtual int computeOddBoxSideCounts(IMeshFace* face, IMeshLoop* hole, const double* corners, int* out);
    // 1 when the face has an outer loop, else 0; angle (debug view only).
    virtual int computeBoxAngleToLoopCentre(IMeshFace* face, const double* corners, double factor, double* angle);
    // May negate angle so that the turned box side follows direction; 1 on
    // a failure, angle unchanged.
    virtual int chooseRotationSign(double* angle, const double* corners, const double* direction);

    // The even rounding of box side counts: below 1 gives 2; an odd count
    // above 2 goes to the nearer even neighbour.
    static int evenElementCount(double x);
    // Advances and answers the process-wide label counter of debug displays.
    static int nextDebugLabel();
};

#endif
