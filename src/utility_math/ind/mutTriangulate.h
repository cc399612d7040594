// Calls into the triangulator and a printer of its records.
#ifndef MUT_TRIANGULATE_H
#define MUT_TRIANGULATE_H

#include "cmu_triangulate.h"

// Runs cmu_triangulate with the switch text and the three records unchanged,
// polling the run's abort while it triangulates.  Answers the triangulator's
// own answer (0 on success or its error code); should a triangulator throw,
// the int it threw, or -1 for any other exception: nothing thrown inside
// passes to the caller, except the abort the poll throws (the triangulator
// has stopped by then and left the output record untouched).
int mutTriangulate(const char* switches, TriangulatorRecord* in, TriangulatorRecord* out,
                   TriangulatorRecord* third);

// The same with the triangulator's local area bound (cmu_triangulate_sized).
int mutTriangulateSized(const char* switches, TriangulatorRecord* in, TriangulatorRecord* out,
                        TriangulatorRecord* third, double (*areaBound)(double x, double y, void* data),
                        void* areaData);

// Prints a record to standard output: its points always; markers, triangles,
// neighbours, segments, edges and normals when their flag is non-zero.  The
// lists the flags select must be present.
void mutPrintTriangulation(const TriangulatorRecord* record, int markers, int triangles, int neighbours,
                           int segments, int edges, int normals);

#endif
