// Debug and tuning switches read from the process environment.
#ifndef QOR_ENV_SWITCHES_H
#define QOR_ENV_SWITCHES_H

// Read once, at the first call, and kept for the life of the process:
// 1 when the variable's integer value is exactly 1, else 0.
int qorEnvEnable2DInfer();                  // QOR_ENABLE_2D_INFER
int qorEnvGhs3dIntersectionChecksOnly();    // QOR_ENABLE_GHS3D_INTERSECTION_CHECKS_ONLY
int qorEnvGhs3dEmptyTetMeshOnly();          // QOR_ENABLE_GHS3D_EMPTY_TET_MESH_ONLY
int qorEnvPreventInferDistanceCheck();      // QOR_PREVENT_INFER_DISTANCE_CHECK

// Read at every call: the variable's integer value, 0 when unset
// (-1 for VUQE_QOR_ENABLE_WHEM).
int qorEnvPreventRemesh();                  // QOR_PREVENT_REMESH
int qorEnvPyramidSmooth();                  // QOR_PYRAMID_SMOOTH
int qorEnvStopFailFlatten();                // QOR_STOP_FAIL_FLATTEN
int qorEnvAllQuad();                        // VUQE_QOR_ALL_QUAD
int qorEnvEnableWhem();                     // VUQE_QOR_ENABLE_WHEM
int qorEnvTempDisplaySkinMesh();            // VUQE_TEMP_DISPLAY_SKIN_MESH

#endif
