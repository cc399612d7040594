/* Whether the library's mesh face of the face id is cut into blocks: 1 or 0;
 * -1 when the library holds no such face. */
#ifndef C_BLOCK_PROBE_H
#define C_BLOCK_PROBE_H
#ifdef __cplusplus
extern "C" {
#endif
int qorprobeIsFaceBlockDecomposed(int faceId);
/* The number of ring blocks (box-with-hole blocks of two loops) the mesh
 * face of the face id is cut into; -1 when the library holds no such face. */
int qorprobeCountRingBlocks(int faceId);
/* The elements of the blocks of the mesh face of the face id that are still
 * elements of the face, summed, when every block holds elements; 0 when a
 * block holds none or the face has no blocks; -1 when the library holds no
 * such face. */
int qorprobeCountBlockElements(int faceId);
/* The triangles still in the mesh face of the face id that were made by a
 * block whose loops carry an even number of edge-mesh segments (a count
 * that quadrilaterals alone can fill); -1 when the library holds no such
 * face. */
int qorprobeCountTrianglesOfEvenBlocks(int faceId);
/* The blocks and the split edges of the mesh face of the face id; -1 when
 * the library holds no such face. */
int qorprobeCountBlocks(int faceId);
int qorprobeCountSplitEdges(int faceId);
/* The blocks of the mesh face of the face id whose elements, all still in
 * the face, form a structured grid of quadrilaterals (four corner nodes in
 * one element, the other boundary nodes in two, every inner node in four);
 * -1 when the library holds no such face. */
int qorprobeCountGridBlocks(int faceId);
/* The blocks of the mesh face of the face id that carry free-map status 4
 * (their sides counted to be mapped); -1 when the library holds no such
 * face. */
int qorprobeCountMapStatusBlocks(int faceId);
/* Of those blocks, the ones all of whose edges without a frozen mesh carry
 * the mapped-face mark (a piece of a split edge keeps none of its own); withCorners (when given): the ones that keep a
 * corner list of three or four entries.  -1 when the library holds no such
 * face. */
int qorprobeCountMarkedMapBlocks(int faceId, int* withCorners);
#ifdef __cplusplus
}
#endif
#endif
