/* Whether the library's mesh face of the face id is cut into blocks: 1 or 0;
 * -1 when the library holds no such face. */
#ifndef C_BLOCK_PROBE_H
#define C_BLOCK_PROBE_H
#ifdef __cplusplus
extern "C" {
#endif
int qorprobeIsFaceBlockDecomposed(int faceId);
#ifdef __cplusplus
}
#endif
#endif
