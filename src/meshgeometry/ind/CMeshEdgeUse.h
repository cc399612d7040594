// One traversal of a mesh edge by a loop of a face, and the polyline of
// that traversal in the face's parameter plane.  A loop runs along an edge
// once per side it borders: twice for a seam or slit, and the two uses of
// one edge in one loop are twins.  Uses of a loop form a circular list;
// they answer lengths, points in the parameter plane and the turning angle
// from one use to the next.  The weld-row uses derive from CMeshEdgeUse and
// the weld-row loop records from CMeshEdgeUseLoopData.
#ifndef CMESHEDGEUSE_H
#define CMESHEDGEUSE_H

#include <cstdint>

class IMeshEdge;
class IMeshFace;

// The polyline of a use in the face's parameter plane, with the cumulative
// arc length at each point.
class CMeshEdgeUse2DCurve {
public:
    CMeshEdgeUse2DCurve() = default;
    virtual ~CMeshEdgeUse2DCurve();
    CMeshEdgeUse2DCurve(const CMeshEdgeUse2DCurve&) = delete;
    CMeshEdgeUse2DCurve& operator=(const CMeshEdgeUse2DCurve&) = delete;

    // Stores n points (taking over the array, which must come from
    // new[], with adopt) and builds the arc lengths; -1 for n <= 0.
    // Throws -2 when the curve already has points (copy) or arc lengths.
    int setPoints(int n, double (*points)[2], bool adopt);
    // The point at arc length s; the first point and -1 before the start,
    // the last point beyond the end.
    int pointAtArcLength(double s, double out[2]) const;
    // The point at the normalised parameter t.
    int pointAtParameter(double t, double out[2]) const;
    // Unit chord from the first point to the point at arc length s
    // (fromStart), or from the point s before the end to the last point;
    // the whole chord when s reaches the total.  -1 and (0, 0) when the
    // chord is degenerate.
    int chordDirection(double out[2], double s, bool fromStart) const;
    double queryTotalLength() const;

    int32_t m_iNumPoints = 0;
    double (*m_pPoints)[2] = nullptr;
    double* m_pArcLengths = nullptr;
    double m_dInvLength = 0.0;
};

// What a loop record gives its uses: the face whose parameter plane the
// uses' curves lie in.
class CMeshEdgeUseLoopData {
public:
    explicit CMeshEdgeUseLoopData(IMeshFace* face = nullptr) : m_pUseFace(face) {}
    IMeshFace* queryUseFace() const { return m_pUseFace; }

protected:
    IMeshFace* m_pUseFace;
};

class CMeshEdgeUse {
public:
    // Flag bits.
    static constexpr int32_t kReversed = 1;
    static constexpr int32_t kLinkedGeometry = 2;
    static constexpr int32_t kSeparateTwinCurves = 4;
    static constexpr int32_t kLengthCached = 8;

    CMeshEdgeUse() = default;
    virtual ~CMeshEdgeUse();
    CMeshEdgeUse(const CMeshEdgeUse&) = delete;
    CMeshEdgeUse& operator=(const CMeshEdgeUse&) = delete;

    int init(CMeshEdgeUseLoopData* loopData, IMeshEdge* edge, int sense);
    int linkNext(CMeshEdgeUse* next);
    // Pairs equal keys of the circular list that starts at this use.
    int pairTwins();
    int markSeparateTwinCurves();
    int clearSeparateTwinCurves();
    bool isTwinNext() const;
    // Caches the edge's length here and in the twin: 1, or 0 when cached.
    int queryLength();
    int build2DCurve();
    int evaluateAt(double t, double xyz[3]);
    // Signed turning angle (radians, counter-clockwise positive) from this
    // use to the next, from chords at arc lengths a and b; -10 when a chord
    // is degenerate.
    double queryAngleToNext(double a, double b) const;
    // The same from chords at normalised parameters; -pi when the loop
    // turns back along a shared twin curve.
    double queryAngleToNextAt(double a, double b) const;

    // Signed angle from p to q in [-pi, pi]; -10 when either is degenerate.
    static double signedAngle(const double p[2], const double q[2]);

    double m_dLength = 0.0;
    int32_t m_iFlags = 0;
    CMeshEdgeUse2DCurve* m_p2DCurve = nullptr;
    CMeshEdgeUseLoopData* m_pLoopData = nullptr;
    IMeshEdge* m_pEdge = nullptr;
    int32_t m_iKey = 0;
    CMeshEdgeUse* m_pPrev = nullptr;
    CMeshEdgeUse* m_pNext = nullptr;
    CMeshEdgeUse* m_pTwin = nullptr;

private:
    // The two flags handed to the geometry edge's face queries.
    void faceQueryFlags(bool* first, bool* second) const;
};

#endif
