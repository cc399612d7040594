// Reader of legacy VTK ASCII surface meshes: POINTS, and CELLS or POLYGONS of
// three or four nodes (other sections are skipped).
//
// Two-call form: ReadVTKMesh(name, 4, 3, &nodeCount, &elementCount, null,
// null) reads the file and keeps the mesh; ReadVTKMesh("", 4, 3, null, null,
// coordinates, elements) copies the kept mesh into the caller's arrays (3
// doubles per node, 4 indices per element, a triangle repeating its third
// index).  The kept mesh is process-wide; one reader user at a time.
#ifndef QUADPATCH_VTK_READER_H
#define QUADPATCH_VTK_READER_H

#include <cstdint>

namespace QuadPatch {

bool ReadVTKMesh(const char* fileName, int indicesPerElement, int coordinatesPerNode, uint64_t* nodeCount,
                 uint64_t* elementCount, double* coordinates, uint64_t* elements);

}  // namespace QuadPatch

#endif
