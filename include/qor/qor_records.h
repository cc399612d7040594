/* Plain records of the host interface that a C host can name as well.
 * Compiles as C and as C++. */
#ifndef QOR_RECORDS_H
#define QOR_RECORDS_H

#include "qor/qor_export.h"

#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#include "qor/qor_csys.h"

QOR_BEGIN_C

/* Eight-byte alignment of a field, in C and in C++. */
#ifdef __cplusplus
#  define QOR_ALIGN8 alignas(8)
#else
#  define QOR_ALIGN8 _Alignas(8)
#endif

/* Source/target description of a target-dependent face: the host fills it
 * through IMeshFaceSupport::getDependencyRecord (the caller allocates the
 * four arrays of iNumEdgePairs ints each), and the library builds such
 * records itself for sweeps.  Entry i of the master arrays pairs with entry
 * i of the target arrays; a pair runs reversed when its two sense values
 * differ (they are compared, never interpreted). */
typedef struct QOR_TzFaceDependency {
    int32_t iMasterFaceId;       /* host id of the master (source) face */
    int32_t iTargetFaceId;       /* host id of the target face */
    int32_t iNumEdgePairs;       /* n: entries of each of the four arrays */
    int32_t* piMasterEdgeIds;    /* n host ids of master edges */
    int32_t* piMasterEdgeSenses; /* n sense values of the master edges */
    int32_t* piTargetEdgeIds;    /* n host ids of target edges */
    int32_t* piTargetEdgeSenses; /* n sense values of the target edges */
    bool bReverseOrientation;    /* target elements take the reverse node order */
    bool bDuplicateMesh;         /* target nodes end at the master node positions */
    bool bMappingMode;           /* a sweep or mapping record */
    bool bMeshSourceFirst;       /* an unmeshed source face is meshed before the copy */
    QOR_ALIGN8 int32_t iCsys;    /* coordinate-system word, passed through */
    int32_t iCsysKind;           /* coordinate-system kind; 3: no transformation */
    CSYS_s zCsys;                /* coordinate-system block, passed through */
} QOR_TzFaceDependency;

/* Target of a local patch remesh: a first count, a second count and a size. */
typedef struct QOR_TzLocalMappedHoleData {
    int32_t iFirstCount;
    int32_t iSecondCount;
    double dSize;
} QOR_TzLocalMappedHoleData;

/* A medial-object request for faces.  The first field is the point spacing
 * (the target element size of the faces; at most 1.19e-7 asks the library to
 * compute one from each face).  The medial object gets the prune switch; with
 * the exact-tolerance switch it works without a point tolerance.  A face may
 * be projected onto the plane through the origin with the given normal, or
 * its parameter plane turned about the axis through the images of the two
 * slant points (never both).  With the loop-smoothing switch the boundary
 * loops are cleaned and smoothed before they are triangulated; a maximum fit
 * length above 2.2e-16 caps the smoothing window length. */
struct MedialAxisGenerationParameters {
    double dPointSpacing;
    unsigned char bPruned;
    unsigned char bExactTolerance;
    bool bProject;
    double adProjectionNormal[3];
    bool bSlant;
    double adSlantPoint1[3];
    double adSlantPoint2[3];
    double dSlantAngle;
    double dFactor;
    double dTolerance;
    bool bSmoothLoops;
    double dMaxFitLength;
};

/* One section of an edge to be meshed by sections.  The host owns the two
 * node arrays; the library only reads them. */
typedef struct QOR_TzEdgeSection {
    double adStart[3];
    double adEnd[3];
    int32_t iDensityType; /* -777777 in the first record: leave the edge alone */
    double value1;
    double value2;
    double value3;
    double value4;
    double value5;
    uint8_t bFrozen; /* the section's nodes are given, not computed */
    int32_t iNumNodes;
    int32_t* piNodeIds;
    double* pdNodeXYZ; /* 3 per node */
    int32_t iLoaderValue;
} QOR_TzEdgeSection;

/* Element-quality correction of a remeshed orphan patch: which thresholds to
 * enforce and with which values.  Each threshold is a switch (non-zero: on)
 * followed by its value; angles are in degrees. */
typedef struct QOR_TzElementQualityCorrectionOption {
    uint8_t bCorrection; /* quality correction requested */
    uint8_t bSecondFlag; /* not read by the library */
    uint8_t bJacobianCheck;
    double dJacobianRatio;
    uint8_t bTargetLength;
    double dTargetMinElementLength; /* target minimum element length for quad meshing */
    uint8_t bMaxElementSize;
    double dMaxElementSize;
    uint8_t bMinElementSizeRatio;
    double dMinElementSizeRatio;
    uint8_t bAspectRatioCheck;
    double dAspectRatio;
    uint8_t bQuadSkewCheck;
    double dQuadSkew;
    uint8_t bWarpCheck;
    double dWarp;
    uint8_t bMinQuadAngleCheck;
    double dMinQuadAngle;
    uint8_t bMaxQuadAngleCheck;
    double dMaxQuadAngle;
    uint8_t bMinTriAngleCheck;
    double dMinTriAngle;
    uint8_t bMaxTriAngleCheck;
    double dMaxTriAngle;
    uint8_t bQuadTaperCheck;
    double dQuadTaper;
} QOR_TzElementQualityCorrectionOption;

/* Records whose fields belong with the meshers that read them. */

/* Node distribution of one edge: type picks the distribution (0 count and
 * growth ratio, 1 the geometry edge's own, 2 first and last length, 3 and 7
 * start and end size, 4 end and middle length, 5 element size, 6 element
 * count); the values are read as the type says.  The host fills the same
 * record when it gives an edge its mesh control. */
typedef struct QOR_TzEdgeDensityData {
    int32_t type;
    double value1;
    double value2;
    double value3;
    double value4;
} QOR_TzEdgeDensityData;

/* Remeshing settings of an orphan element patch.  An element shape of 0 or
 * less lets the library choose (4 when the patch averages at least 3.5 nodes
 * per element, else 3) and is written back.  A positive size factor replaces
 * the element size by that factor times the patch's mean element edge
 * length.  The flags and the other values are read by the providers that
 * answer geometry questions from the patch. */
typedef struct QOR_TzLocalRemeshMeshDefinition {
    int32_t iElementShape; /* 3 triangles, 4 quadrilaterals */
    double dElementSize;
    uint8_t bFirstFlag;
    uint8_t bSecondFlag;
    double dValue1;
    double dValue2;
    double dValue3;
    double dValue4;
    double dValue5;
    double dValue6;
    double dSizeFactor;
    double dGrowthRate;
} QOR_TzLocalRemeshMeshDefinition;

/* Element edges of a patch boundary that a remesh keeps: a count, a value
 * not read by the library, and the two host node ids of each edge. */
/* A patch of an existing shell mesh handed over as one record, with the
 * anchor points its new mesh must use: the patch id, the elements (ids,
 * node count per element 3 or 4, four node ids per element), the nodes
 * (ids, x y z each), two fields not read by the patch remesh, and the
 * anchor points (ids, x y z each). */
typedef struct QOR_TzMesh {
    int32_t iPatchId;
    int32_t iNumElements;
    int32_t* piElementIds;
    int32_t* piNodesPerElement;
    int32_t* piElementNodeIds; /* 4 per element */
    int32_t iNumNodes;
    int32_t* piNodeIds;
    double* pdCoordinates; /* 3 per node */
    void* pvReserved1;
    void* pvReserved2;
    int32_t iNumAnchorPoints;
    int32_t* piAnchorPointIds;
    double* pdAnchorPointXYZ; /* 3 per anchor point */
} QOR_TzMesh;

typedef struct QOR_TzBoundaryFrozenElementEdgeData {
    int32_t iNumEdges;
    int32_t iSecond;
    int32_t* piNodePairs; /* 2 per edge */
} QOR_TzBoundaryFrozenElementEdgeData;

/* Parameters of a cross field over a background mesh of faces: element
 * size, minimum element length, the edge meshing's angle threshold
 * (radians), maximum growth rate, smooth node interpolation and
 * discontinuity angle threshold (radians), whether the faces may have
 * interior nodes, and the minimum triangle angle (radians). */
typedef struct QOR_TzCrossFieldParams {
    double dElementSize;
    double dMel;
    double dEdgeAngleThreshold;
    double dEdgeMaxGrowthRate;
    bool bEdgeSmoothNodeInterpolation;
    double dEdgeDisconAngleThreshold;
    bool bAllowInteriorNodes;
    double dMinTriaAngle;
} QOR_TzCrossFieldParams;

QOR_END_C

#endif
