// Helpers of the surface-mesh run report (qorPrintSurfaceMeshReport, in
// qorRunReports.h) that the faces use too.
#ifndef QOR_SURFACE_MESH_REPORT_H
#define QOR_SURFACE_MESH_REPORT_H

// Flattening methods 5, 6, 8 and every method above 10.
bool qorIsSpecialFlatteningMethod(int method);

// Sorts the (value, tag) pairs in place: ascending by value, equal values
// ascending by tag.
void qorSortValuesWithTags(int count, double* values, int* tags);

#endif
