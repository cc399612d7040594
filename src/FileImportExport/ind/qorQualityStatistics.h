// The mesh-quality statistics record: shell elements measured against the
// quality threshold table, failures counted per criterion, averages and worst
// values kept, and the report of it all on report channel 1.  One process-wide
// record; callers reset it, check one or more faces (or a volume's skin, or
// the whole database), then print.
#ifndef QOR_QUALITY_STATISTICS_H
#define QOR_QUALITY_STATISTICS_H

class IElement;
class IMeshFace;
class IMeshVolume;

constexpr int kNumQualityThresholds = 13;

// Sets every counter and sum of the record back to 0, every minimum to the
// largest float and every maximum to its negative (the worst Jacobian ratio
// to 1).  The node-movement summary is left as it is.
void qorQualityStatsReset();
// Counts the elements by type and, when statistics are gathered, checks
// them into the record; 0 or the code of an error raised inside.
int qorCheckElementQuality(int count, IElement* const* elements, double scale);
// Checks every element of the face into the record (meshing modes 0 and 3);
// 0, -1 for a face without elements, or the code of an error raised inside.
int qorCheckFaceQuality(IMeshFace* face);
// The same check, kept for the next check of a first-order face: when that
// one checks the same elements over the unchanged mesh, from the same record
// and against the same thresholds, it takes this check's record instead of
// measuring again (asking the host the same questions).
int qorCheckFaceQualityForRecheck(IMeshFace* face);
// Checks the elements of every face of a hexahedral volume; 0, -1 without
// faces or elements, or the code of an error raised inside.
int qorCheckElementsQuality(IMeshVolume* volume);
// Checks every element of the mesh database into the record; 0 or the code
// of an error raised inside.
int qorCheckWorkspaceQuality(double scale);
// One extreme of the record by criterion code (other codes 0).
double qorQualityStatsValue(int code);
// The largest distortion over the elements of a triangle or quadrilateral
// face; 0 for other faces, without elements and after an error.
double qorFaceMaxQuadDistortion(IMeshFace* face);
// The minimum-size failure count, with the smallest minimum size in *value.
int qorQualityStatsTotals(double* value);
// The maximum-size failure count, with the largest maximum size in *value.
int qorQualityStatsMaxSizeTotals(double* value);
// Non-zero once the default thresholds are installed.
int qorQualityThresholdsInstalled();
// The thresholds in effect: the table with the host's overrides applied.
void qorGetQualityThresholds(double thresholds[kNumQualityThresholds]);
// The heading of the list of faces failing quality on report channel 1.
void qorPrintFacesFailingQuality();
// The statistics report of the record on report channel 1.
void qorPrintQualityStatistics(double scale);

// How far nodes moved off their geometry, as the surface-mesh
// post-processing measured it; counts are -1 until measured.  Kept across
// resets of the record.
struct qorNodeMovementSummary {
    int iMovedOffGeometry = -1;
    int iMovedOffVertices = -1;
    int iMovedOffEdges = -1;
    int iMovedOffFaces = -1;
    double dPercentMovedOffGeometry = 0.0;
    double dMaxOffGeometry = 0.0;
    double dMaxOffVertices = 0.0;
    double dMaxOffEdges = 0.0;
    double dMaxOffFaces = 0.0;
};
qorNodeMovementSummary& qorQualityStatsNodeMovement();

#endif
