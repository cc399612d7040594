// The mesh-quality statistics record: reset, the check of one face's
// elements, and the extreme value of one criterion.
#ifndef QOR_QUALITY_STATISTICS_H
#define QOR_QUALITY_STATISTICS_H

class IMeshFace;

// Sets every counter and sum of the record back to its start value.
void qorQualityStatsReset();
// Checks every element of the face into the record; 0, -1 for a face
// without elements, or the code of an error raised inside.
int qorCheckFaceQuality(IMeshFace* face);
// One extreme of the record by criterion code (other codes 0).
double qorQualityStatsValue(int code);
// The largest distortion over the elements of a triangle or quadrilateral
// face; 0 for other faces, without elements and after an error.
double qorFaceMaxQuadDistortion(IMeshFace* face);
// The minimum-size failure count, with the smallest minimum size in *value.
int qorQualityStatsTotals(double* value);
// Checks every element of the mesh database into the record; 0 or the code
// of an error raised inside.
int qorCheckWorkspaceQuality(double scale);
// The heading of the list of faces failing quality on report channel 1.
void qorPrintFacesFailingQuality();
// The statistics report of the record on report channel 1.
void qorPrintQualityStatistics(double scale);

#endif
