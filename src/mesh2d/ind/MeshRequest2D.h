// The planar generators' request and result records, the one-loop record of
// the planar meshers, and the helpers the pipelines and drivers share.
//
// Ownership: the int and double arrays of the records are SM_alloc blocks;
// band chains are new[] arrays; band, hole-row and loop-record arrays and
// front-node lists are allocated by the helpers below (or the filling
// operation) and released by releaseMeshRequest2D / releaseMeshResult2D.
#ifndef QOR_MESH_REQUEST_2D_H
#define QOR_MESH_REQUEST_2D_H

#include <cstdint>
#include <map>
#include <vector>

#include "I2DLinMeshGen.h"
#include "Mesh2DRecords.h"
#include "PaveRowBand.h"

struct Mesh2DContext;

// Size of a copy of the host's entity record (as queryEntityRecord fills it).
constexpr int kPointEntityRecordSize = 120;
// Byte offsets of the fields the planar framework reads in that record:
// total depth (double), ten row sizes (doubles), row count and fill switch
// (int32 each), rows done (int32, the word at 112); the validity byte at 116
// ends it.  The row count sits at 96, where the host's options store looks
// for a positive count before it hands the record out.
constexpr int kEntityRecordTotalDepthOffset = 8;
constexpr int kEntityRecordRowSizesOffset = 16;
constexpr int kEntityRecordRowCountOffset = 96;
constexpr int kEntityRecordFillSwitchOffset = 100;
constexpr int kEntityRecordRowsDoneOffset = 112;

// Row request of one loop.
struct HoleRowRecord {
    int32_t iFlag = 0;  // 1 rows asked, 2 no rows asked
    double dValue1 = 0.0;
    double dValue2 = 0.0;
    int32_t iRowsAsked = 0;
    int32_t iRowsDone = 0;
    int32_t iFirstSwitch = 0;  // 0 or 1
    uint8_t bySecondSwitch = 0;
};

// Size-map samples; the arrays are SM_alloc blocks of iCount values.
struct SizeSampleSet {
    int32_t iCount = 0;
    double* pdU = nullptr;
    double* pdV = nullptr;
    double* pdValues = nullptr;
    int32_t iStandalone = 0;  // 1 when set by setStandaloneSizeSamples
};

// An interior point (single-node inner loop) of the request.
struct PointRecord {
    int32_t iIndex = 0;  // 0-based node index
    int32_t iEntityId = 0;
    double dU = 0.0;
    double dV = 0.0;
    double adPosition[3] = {0.0, 0.0, 0.0};
    double dSize = 0.0;
    double dRadius = 0.0;
    // Whole copy of the host entity record; all zero unless its row count is positive.
    alignas(8) unsigned char abyEntityRecord[kPointEntityRecordSize] = {};
};

using PointRecordMap = std::map<int, PointRecord>;

// One loop as the planar meshers hand it around; arrays are SM_alloc blocks
// of iNodeCount entries.
struct LoopRecord2D {
    int32_t iNodeCount = 0;
    int32_t iFlag = 0;  // while paving: 1 outer loop, 0 inner loops
    int32_t* piIds = nullptr;
    double* pdU = nullptr;
    double* pdV = nullptr;
    double* pdSizes = nullptr;
};

// Everything a caller hands a generator.
struct MeshRequest2D {
    int32_t iBoundaryNodeCount = 0;
    int32_t iFaceId = 0;
    uint8_t bySlavedEdgeMark = 0;
    int32_t iSurfaceFlag = 0;
    int32_t iMapMeshFlag = 0;
    int32_t iAnnulusSwitch = 0;
    int32_t iAuxiliarySwitchA = 0;
    uint8_t byAuxiliarySwitchB = 0;
    uint8_t byLoopJoinerSwitch = 0;
    uint8_t byDimpleSwitch = 0;
    int32_t iPatternMode = 0;
    uint8_t byTemplateSwitch = 0;
    uint8_t abyPatternSwitches[5] = {0, 0, 0, 0, 0};  // switches 1 to 5
    int32_t iInnerLoopCount = 0;
    int32_t iElementShape = 3;
    int32_t iTrianglesAllowed = 1;
    int32_t iSizeFunctionMode = 0;
    int32_t iMapKind = 3;
    int32_t iNodeLoopFlag = 0;
    double dElementSize = 0.0;
    int32_t* piLoopEnds = nullptr;   // entry k: cumulative node count at the end of loop k
    int32_t* piLoopFlags = nullptr;  // one per loop
    int32_t* piNodeIds = nullptr;    // 1-based node index of every boundary node
    double* pdU = nullptr;
    double* pdV = nullptr;
    double* pdSizes = nullptr;
    GeneratorNodeMap* pzNodeMap = nullptr;  // owned; host node objects are not
    int32_t iCornerCount = 0;
    double adCornerPoints[4][2] = {};
    SizeSampleSet* pzSizeSamples = nullptr;  // owned (new)
    int32_t iLoopsEntered = 0;
    int32_t iNextNodeIndex = 0;
    int32_t iArrayCapacity = 0;
    int32_t iSmoothingSwitch = 0;
    uint8_t bySmallFeatureMark = 0;
    int32_t iCleaningSwitch = 0;
    void* pvSmoothingSurface = nullptr;
    double dSetupSize = 0.0;
    double dSetupGradation = 0.0;
    double dSetupValue = 0.0;
    int32_t iSetupFlag = 1;
    int32_t iRetryFlag = 0;
    int32_t iRowRequestMark = 0;
    SizeCallback pfSizeFunction = nullptr;
    HoleRowRecord* pzHoleRowRecords = nullptr;  // one per loop
    int32_t iWeldRowSkipValue = 0;
    int32_t iWeldRowBandCount = 0;
    PaveRowBand* pzWeldRowBands = nullptr;
    int32_t iSizedRowBandCount = 0;
    PaveRowBand* pzSizedRowBands = nullptr;
    int32_t iPipelineKind = 0;  // 1 TQM, 2 PASS, 3 Cartesian, 5 tria-quad converter
    double dReferenceSize = 0.0;
    uint8_t bySizedPointMark = 0;
    int32_t iCountedPointMark = 0;
    PointRecordMap zPointMap;
    uint8_t byPassPipelineSwitch = 0;
    int32_t iMappedMeshRequired = 0;
    uint8_t byTQMDriverSwitch = 0;
    int32_t iExtraInteger = 0;
    double dGridAngle = 0.0;
    int32_t iGridDirectionId = -1;  // -1: no direction
    double adGridPoint[3] = {1e10, 1e10, 1e10};
    double adPlacementValues[3] = {0.0, 0.0, 0.0};
    int32_t aiTemplateSelection[6] = {-1, -1, -1, -1, -1, -1};
    uint8_t byTemplateFlag1 = 0;
    uint8_t byTemplateFlag2 = 0;
    // How many row records were created: counts set above these drive no
    // read or release.
    int32_t iHoleRowRecordsCreated = 0;
    int32_t iWeldRowBandsCreated = 0;
    int32_t iSizedRowBandsCreated = 0;
    // The generators work on the caller's (u, v) times this power of two,
    // chosen at the outer loop's intake from its extent, so that their
    // tolerances apply to a face of extent about 1 in any model unit.
    // Every length taken in (coordinates, sizes, samples, points, row
    // sizes) is multiplied by it and every one handed back divided by it;
    // both are exact.  1 for faces of extent near 1.
    double dUnitScale = 1.0;
};

// What a generator produced.  The first iBoundaryNodeCount nodes are the
// boundary nodes with their intake indices.
struct MeshResult2D {
    int32_t iNodeCount = 0;
    int32_t iElementCount = 0;
    int32_t iLoopCount = 0;
    int32_t iBoundaryNodeCount = 0;
    int32_t iResultKind = 3;
    MeshNode2D* pzNodes = nullptr;        // SM_alloc
    MeshElement2D* pzElements = nullptr;  // SM_alloc
    LoopRecord2D* pzLoops = nullptr;      // SM_alloc, one per loop
    int32_t iWeldRowBandCount = 0;
    PaveRowBand* pzWeldRowBands = nullptr;  // allocated by allocatePaveRowBands
    int32_t iWeldRowFlag = 0;
};

// The unit scale of a face whose outer loop spans the n points (u, v): 1
// when its extent lies within [2^-4, 2^10) (or is not a positive finite
// number), else the power of two that brings the extent into [1, 2).
double planarUnitScaleOf(int n, const double* u, const double* v);
// The request's size function as the generators call it, with planar
// coordinates and sizes: the caller's own function at unit scale 1, else
// a wrapper that hands it the caller's (u, v) and default size and scales
// the size it answers.  The wrapper serves the last request asked for on
// this thread (one planar run at a time).
SizeCallback planarSizeFunction(const MeshRequest2D* request);

// Record lifecycle.  The creators answer null when memory is exhausted.
MeshRequest2D* createMeshRequest2D();
MeshResult2D* createMeshResult2D();
int32_t* createStatusCell();
void initMeshRequest2D(MeshRequest2D* request);
void releaseMeshRequest2D(MeshRequest2D* request);
void releaseMeshResult2D(MeshResult2D* result);
void resetMeshResult2D(MeshResult2D* result);
// Release and free a record made by the creators above; null is ignored.
void destroyMeshRequest2D(MeshRequest2D* request);
void destroyMeshResult2D(MeshResult2D* result);
void destroyStatusCell(int32_t* cell);

// n cleared bands, each with an empty front-node list (throws 28), and their
// release (chains and front-node lists of the first n, then the array).
PaveRowBand* allocatePaveRowBands(int n);
void releasePaveRowBands(PaveRowBand* bands, int n);

// Appends every node and element record of the result, in order.
void copyResultToLists(const MeshResult2D* result, std::vector<MeshNode2D>* nodes,
                       std::vector<MeshElement2D>* elements);
// Copies of the kind-0 nodes to first and of the kind-7 nodes to second
// (either may be null), with size and band fields 0; status becomes 0.
void splitNodesByKind(const std::vector<MeshNode2D>& nodes, std::vector<MeshNode2D>* first,
                      std::vector<MeshNode2D>* second, int* status);
// Appends the kind-0 nodes of source to target, numbered after target's highest index.
void appendFreeNodes2D(std::vector<MeshNode2D>* target, const std::vector<MeshNode2D>& source);
// Adds n nodes to the context (numbered after its highest id); status holds
// the last answer; stops at the first non-zero one.
void addExtraNodes2D(Mesh2DContext* context, int n, int unused, const double* u, const double* v,
                     const double* sizes, int* status);
// True when every loop after the first is one node; then those nodes become
// the context's points.
bool hasOnlySingleNodeInnerLoops(Mesh2DContext* context, int loopCount, const int* loopEnds, const int* ids,
                                 const double* u, const double* v);

#endif
