// A use of an edge by a loop that carries weld rows onto its neighbours:
// the use's corner angle to the next use, the row the host defines on it
// (elements across, width, reach) and the soft-point record whose rows of
// edge parameters become soft points on the edge.  The record may be shared
// with the mate (the other use of the same edge in the loop); the pair then
// deletes it once.
#ifndef CWELDROWMESHEDGEUSE_H
#define CWELDROWMESHEDGEUSE_H

#include <cstdint>

#include "CMeshEdgeUse.h"

class CDomainEdgeSoftPointData;
class IMeshEdge;

class CWeldRowMeshEdgeUse : public CMeshEdgeUse {
public:
    // Flag bits beyond the base's.
    static constexpr int32_t kHasWeldRow = 0x200;
    static constexpr int32_t kSoftPointsPlaced = 0x400;
    static constexpr int32_t kExistingSoftPointsLoaded = 0x800;

    // Corner angle before it is measured.
    static constexpr double kUnmeasuredAngle = -10.0;

    CWeldRowMeshEdgeUse() = default;
    ~CWeldRowMeshEdgeUse() override;

    // Reads the host's weld-row entry of this use's edge for the loop's
    // face and side: 0 (also for an edge without a definition), -1 when the
    // edge has no entry for this face and side.
    int readWeldRowDefinition();
    // Corner angle to the next use, measured with chords as long as the
    // rows that meet at the corner need (at least minChord).  Returns 0.
    int computeWeldRowAngle(double minChord);
    // Adds this use's row to the records of the neighbours whose corners lie
    // strictly between 30 and 150 degrees.  Returns 0.
    int spreadWeldRow();
    // Fills one side of this use's record with `count` points spaced
    // width / count / sin(angle); end 1 counts from this use's start in loop
    // direction, end 0 from its end.  0, or -1 when refused.
    int addWeldRowSoftPoints(int count, double width, double angle, int end);
    // Gives the use a record (and, unless the pair keeps separate ones,
    // its mate the same).  Returns 0.
    int createSoftPointData();
    // Thins the record against itself and against the soft points already
    // on the edge.  Returns 0.
    int loadExistingSoftPoints();
    // Creates the record's active points as soft points on the edge; answers
    // the number of points requested.
    int placeSoftPoints();
    // Links the soft points of the mate's edge and this use's edge one by one
    // (slave to master) when both carry as many.  Returns 0.
    int pairSoftPointsWithMate(CWeldRowMeshEdgeUse* mate);
    // Id of the end vertex of the edge nearer to the point (the second one on
    // a tie).
    static int findNearestEndVertexId(IMeshEdge* edge, const double point[3]);
    // Corner angle from chords at normalised parameters on this and the next
    // use: 0, or -1 when the chords are degenerate.
    int computeAngleToNext(double a, double b);

    CWeldRowMeshEdgeUse* mate() const;
    CWeldRowMeshEdgeUse* previous() const;
    CWeldRowMeshEdgeUse* next() const;

    CDomainEdgeSoftPointData* m_pSoftPointData = nullptr;
    double m_dCornerAngle = kUnmeasuredAngle;
    int32_t m_iRowElements = 0;
    double m_dRowWidth = 0.0;
    double m_dRowReach = 0.0;
};

#endif
