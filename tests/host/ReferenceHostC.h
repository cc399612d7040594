/* The reference host for hosts written in C: one of the planar reference
 * models installed with settable mesh options and served through the
 * callback tables of the flat interface.  One model at a time. */
#ifndef QOR_REFERENCE_HOST_C_H
#define QOR_REFERENCE_HOST_C_H

#include "qor/qor.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The seventeen tables qorInit takes, in its order of arguments. */
struct QorhostCTables {
    const struct QOR_TzVertexSupportTable* vertex;
    const struct QOR_TzEdgeSupportTable* edge;
    const struct QOR_TzFaceSupportTable* face;
    const struct QOR_TzVolumeSupportTable* volume;
    const struct QOR_TzMeshVertexSupportTable* meshVertex;
    const struct QOR_TzMeshEdgeSupportTable* meshEdge;
    const struct QOR_TzMeshFaceSupportTable* meshFace;
    const struct QOR_TzPatchSupportTable* patch;
    const struct QOR_TzMeshVolumeSupportTable* meshVolume;
    const struct QOR_TzRepairVolumeSupportTable* repairVolume;
    const struct QOR_TzAnalysisSupportTable* analysis;
    const struct QOR_TzErrorSupportTable* errorHandler;
    const struct QOR_TzDebugSupportTable* debug;
    const struct QOR_TzElementSupportTable* element;
    const struct QOR_TzMeshOptionsSupportTable* meshOptions;
    const struct QOR_TzHybridMesherSupportTable* hybridMesher;
    const struct QOR_TzBLOptionsSupportTable* blOptions;
};

/* Models: "PlateWithSquareHole", "PlateWithCircularHole", "LPlate",
 * "PlateWithTwentyHoles" (25 x 20, twenty holes of radius 1),
 * "QuarterAnnulus", "HexPlateWithCircularHole", "Annulus" (radii 5 and 2),
 * "Disc" (radius 5), "Slot" (10 x 2 with round ends), "StadiumWithCircularHole" (8 x 8 with round ends and a
 * hole of radius 1.5), and the volumes "Box" (2 x 3 x 4, six faces), "Cylinder" (radius 1, height 2: two half
 * sides and two discs) and "Tube" (radii 1.5 and 2, height 2: the bottom and top annuli and the two sides, each
 * face running over a seam edge twice), "LeaningBox" (the box with its corner (2, 0, 4) at (2.2, 0, 4) and
 * without its wall x = 2), and "Cone" (the side of a truncated cone, radii 1 at z = 0 and 2.5 at z = 2, its
 * loop bottom rim, seam, top rim, seam).  Installs the model with the element shape (the
 * host option and every face's element type), 2-D mesher option, option flags and face element size given, fills the tables and
 * answers the model's first face id; -1 for an unknown name. */
int qorhostCInstallModel(const char* name, int elementShape, int mesherOption, int optionFlags, double faceSize,
                         struct QorhostCTables* tables);
/* The same with the model scaled about the origin by `scale` (points,
 * radii and face parameters; the face element size is given as is); -1
 * also for a scale that is not finite and positive. */
int qorhostCInstallScaledModel(const char* name, int elementShape, int mesherOption, int optionFlags, double faceSize,
                               double scale, struct QorhostCTables* tables);
/* The model "DependencySquares": two unit squares two apart along x, faces
 * 301 (edges 201 to 204: bottom, right, top, left) and 302 (edges 205 to
 * 208), 302 a one-way target of 301 whose edges pair side by side with
 * 301's, all senses +1, no coordinate-system transformation; the model
 * "CoincidentSquares" the same with both squares over [0,1] x [0,1] (a free
 * coincident copy).  The host's
 * duplicate-master-mesh flag of its targets (non-zero: set); -1 without
 * dependencies. */
int qorhostCSetDependencyDuplicate(int duplicate);
/* Makes the loop queries below answer for another face of the installed
 * model; -1 for an unknown face. */
int qorhostCSelectFace(int faceId);
/* Loops of the installed face: their count; the edges of loop `loop` with
 * their senses (+1, -1) written to the arrays (up to `capacity`), answering
 * the edge count. */
int qorhostCNumFaceLoops(void);
int qorhostCFaceLoopEdges(int loop, int* edgeIds, int* senses, int capacity);
/* The fatal errors the host's error handler has received since the model
 * was installed: their count; report `index` written to the three outputs
 * (each may be null), answering 0, or -1 for an index out of range. */
int qorhostCNumFatalReports(void);
int qorhostCFatalReport(int index, int* code, int* entityKind, int* entityId);
/* The message texts the host's debug support has received for the user
 * (printReportText) since the model was installed: their count; text
 * `index`, or null for an index out of range. */
int qorhostCNumReportTexts(void);
const char* qorhostCReportText(int index);
/* The faces of the installed model: their count; their ids written to the
 * array (up to `capacity`). */
int qorhostCModelFaceIds(int* faceIds, int capacity);
/* Gives one face of the installed model its own element size (0 or less:
 * the face answers no size of its own); -1 for an unknown face. */
int qorhostCSetFaceSize(int faceId, double size);
/* The model "WeldRowSquare" (12 x 12, face 301, edges 201 to 204 from
 * (0, 0) counter-clockwise) installs as the others do.  Puts a weld row on
 * an edge of the installed model for one of its faces:
 * the side (0 every use of the edge, 1 the use along it, 2 the use against
 * it), the element count across the row, the row's width and the edge's
 * reach; an edge may carry rows for several faces.  -1 for an unknown edge
 * or face. */
int qorhostCAddWeldRow(int edgeId, int faceId, int side, int elements, double width, double reach);
/* Gives every face, edge and volume of the installed model the element order
 * (1 linear, 2 quadratic) the host answers for it; -1 without a model. */
int qorhostCSetElementOrder(int order);
/* Quad meshing and quality answers of the host's mesh options (-1 without
 * a model, else 0).  The quad-only option: 0 quad-dominant, 1 only
 * quadrilaterals. */
int qorhostCSetQuadOnly(int quadOnly);
/* The mesh options' answer to the host patch-mode question (1: the faces
 * are meshed in host patch mode; the reference host answers 0 without it);
 * -1 without a model. */
int qorhostCSetHostPatchMode(int mode);
/* Quality checks on (non-zero) or off; quality correction on with the given
 * number of correction passes (0 or less: off); the angle thresholds in
 * degrees, each not given when 0 or less: quadrilaterals' smallest and
 * largest, triangles' smallest and largest corner angle. */
int qorhostCSetQualityChecks(int checks, int corrections, double minQuadAngle, double maxQuadAngle,
                             double minTriAngle, double maxTriAngle);
/* The warp (degrees) and Jacobian-ratio thresholds of the quality checks,
 * each not given when 0 or less.  A host that turns the checks on answers
 * them too: without an answer the checks read 0 and fail every
 * quadrilateral. */
int qorhostCSetShapeThresholds(double warp, double jacobianRatio);
/* Quad meshing towards a target minimum element length on (non-zero) or
 * off, with that length (0 or less: none). */
int qorhostCSetTargetMELQuadMeshing(int on, double targetLength);
/* The maximum element size on (non-zero) or off, with that size (-1 without
 * a model, else 0). */
int qorhostCSetMaxElementSize(int on, double size);
/* The size-control option the host's mesh options answer (-1 without a
 * model, else 0). */
int qorhostCSetSizeControlOption(int option);
/* The mesh options' answer whether mapping is to be attempted (non-zero:
 * yes); -1 without a model, else 0. */
int qorhostCSetAttemptMapping(int on);
/* The factor (positive, finite) by which every model installed from now on
 * is scaled; 1 at the start.  -1 for another factor, else 0. */
int qorhostCSetModelScale(double factor);
/* The host's multiblock option (entry 7 of the mesh options table). */
int qorhostCSetMultiblockOption(int option);
/* A mapped-hole control on every hole edge of the installed model's first
 * face, as the C++ reference host's mapped holes answer it: the layer count
 * (the edges' host interval count), the ring width, the element length and
 * the control kind of the edges' control record.  -1 without a model or
 * without a hole, else 0. */
int qorhostCSetMappedHoleControl(int layers, double width, double size, int kind);
/* The face's answer whether it is a fillet (non-zero: yes), other faces
 * keep theirs; -1 without a model, else 0. */
int qorhostCSetFillet(int faceId, int fillet);
/* The face's host count for a fillet's circle: count elements per quarter
 * circle, or around the whole circle when whole is non-zero; other faces
 * keep theirs.  -1 without a model, else 0. */
int qorhostCSetFilletCount(int faceId, int count, int whole);
/* The face's host values of a cylindrical side, other faces keep theirs:
 * the element count and size around the full circle (the boundary loop's
 * count and size), the count along the axis (the second interval hint) and
 * the element size along it; 0 or less: not given.  -1 without a model,
 * else 0. */
int qorhostCSetCylinderControls(int faceId, int ringCount, double ringSize, int axialCount, double axialSize);
/* The debug support's answer whether the quality passes run over the faces
 * (non-zero: they run).  The flat interface's debug table has no entry for
 * it (the library answers yes itself): the answer reaches the library only
 * through a driver started with qorhostCStartDriver. */
int qorhostCSetPatchQualityPasses(int allow);
/* Starts the driver over the installed host's own supports (the class
 * interface) in place of qorInit; the flat operations, qorEnd included,
 * work on it as on one qorInit made.  -1 without a model. */
int qorhostCStartDriver(void);
/* The installed model's meshing-from-facets support, to hand to qorInit:
 * its operation 1 (the host's facets stand as the face mesh) answers
 * useFacetsAsMesh.  Null without a model. */
QOR_MeshingFromFacetsSupport* qorhostCMeshingFromFacetsSupport(int useFacetsAsMesh);
/* The volume of the installed model, or -1 when it has none. */
int qorhostCModelVolumeId(void);
/* The analysis support of adaptive remeshing (each answers -1 without a
 * model or for bad arguments, else 0; until one is called the host answers
 * no values).  The per-node values (reduction factors, or element sizes with
 * the size-field flag); the minimum element size (0: none), the node limit
 * (0: none), the global remesh option, the size-field flag and the
 * refinement ratio; the locked faces and the dependent (target) faces. */
int qorhostCSetAnalysisValues(int count, const int* nodeIds, const double* values);
int qorhostCSetAnalysisOptions(double minElementSize, int maxNodes, int globalRemesh, int sizeField,
                               double refinementRatio);
int qorhostCSetAnalysisFaces(int numLocked, const int* locked, int numDependent, const int* dependent);
/* Releases the installed model. */
void qorhostCRelease(void);
/* Hybrid hex meshing of the installed model: the hybrid support's switch
 * (non-zero: on), distance, resolution and hexa order (1: hexahedra stay
 * linear in a quadratic mesh).  Call after qorhostCInstallModel and before
 * qorInit; -1 without a model. */
int qorhostCSetHybridMeshing(int on, int distance, double resolution, int hexaOrder);

#ifdef __cplusplus
}
#endif

#endif
