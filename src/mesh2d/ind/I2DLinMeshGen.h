// The planar generator interface: loops in, nodes and elements out.
//
// A caller hands a generator one face's boundary loops in the face's (u, v)
// plane with sizes, switches and row requests, calls Generate and reads the
// planar nodes and elements back.  Codes: 0 success; the failure codes are
// those of the error table.  Counts and start positions of the queries are
// passed by pointer, as are the arrays they fill, which the caller sizes.
#ifndef QOR_I2D_LIN_MESH_GEN_H
#define QOR_I2D_LIN_MESH_GEN_H

#include <cstdint>
#include <map>

class INode;
class ITriangleMap;
struct PaveRowBand;

// Size function of the planar meshers: (u, v, unused, default size) -> size.
using SizeCallback = double (*)(double u, double v, double unused, double defaultSize);

// Node map of a generator: 0-based node index -> host node object.
using GeneratorNodeMap = std::map<int, INode*>;

// How many leading node indices of a generated mesh name the nodes given
// with the loops: the boundary count, or less when a loop passes a node
// twice (a seam), as the repeated positions share one index and the
// generated nodes follow the given ones directly.
inline int givenNodeIndexCount(const GeneratorNodeMap& nodeMap, int boundaryCount)
{
    if (nodeMap.empty())
        return boundaryCount;
    const int past = nodeMap.rbegin()->first + 1;
    return past < boundaryCount ? past : boundaryCount;
}

class I2DLinMeshGen {
public:
    virtual ~I2DLinMeshGen() = default;

    virtual void setFaceId(int faceId) = 0;
    // The face id; -1 without a request.
    virtual int queryFaceId() = 0;
    virtual int Generate() = 0;
    virtual int setSetupParameters(double size, double gradation, double value, int flag) = 0;
    virtual void setQualityMode(int mode) = 0;
    virtual int setSizeFunction(SizeCallback function) = 0;
    // Shape 3 triangles, 4 quadrilaterals; size may be null.
    virtual int setElementShape(int shape, const double* size) = 0;
    virtual int setTriangleAllowedAndSizeMode(unsigned char trianglesAllowed, unsigned char sizeMode) = 0;
    virtual int setStandaloneSizeSamples(const int* count, const double* u, const double* v,
                                         const double* values) = 0;
    virtual int computeSizeMap() = 0;
    virtual int setSizeSamples(const int* count, const double* u, const double* v, const double* values) = 0;

    // Loop intake: setNumInnerLoops, then setOuterLoop, then one addInnerLoop
    // or addLoopWithNodeMap per inner loop.  u, v and sizes may be reversed
    // in place (behind their first entry) to orient a loop.
    virtual int setOuterLoop(int n, INode* const* nodes, double* u, double* v, double* sizes,
                             unsigned char slavedEdge = 0, unsigned char singleLoop = 0, int patternMode = 0) = 0;
    virtual int setNumInnerLoops(int n) = 0;
    virtual int addInnerLoop(int n, INode* const* nodes, double* u, double* v, double* sizes, int entityId = 0,
                             int softPointId = 0, unsigned char keepOrientation1 = 0, unsigned char loopFlag = 0,
                             unsigned char keepOrientation2 = 0) = 0;
    // A doubled line (n points out and back) given as (u, v) pairs.
    virtual int addLoopWithNodeMap(int n, INode* const* nodes, const double* uv, const double* sizes,
                                   double tolerance) = 0;

    // Row requests and their counts.  Either output array may be null.
    virtual int queryHoleRowCounts(int* rowsAsked, int* rowsDone) = 0;
    virtual int queryWeldRowBandCounts(int* rowsWanted, int* rowsDone) = 0;
    virtual int queryPointRowCounts(int* rowCounts, int* rowsDone) = 0;
    virtual void setHoleRowRecord(int loop, int rowsAsked, double value1, double value2, unsigned char firstSwitch,
                                  unsigned char secondSwitch) = 0;
    virtual void setWeldRowBandCount(int count) = 0;
    virtual void setWeldRowSkipValue(int value) = 0;
    virtual int queryWeldRowFlag() = 0;
    virtual int queryWeldRowBandCount() = 0;
    // Weld-row bands (kind = the edge's host id) and sized row bands.
    virtual void setWeldRowBand(int index, int kind, int faceId, int endMode, int markingSwitch, int rowsWanted,
                                double elementSize, double bandWidth, int chainLength, const int* chain) = 0;
    virtual void createSizedRowBands(int count) = 0;
    virtual void setSizedRowBandCount(int count) = 0;
    virtual void setSizedRowBand(int index, int faceId, int endMode, int rowsWanted, double elementSize,
                                 double bandWidth, int chainLength, const int* chain) = 0;
    // Copies of the weld-row bands of that kind and face, with their indices; answers how many.
    virtual int queryWeldRowBands(int kind, int faceId, int* indices, PaveRowBand* out) = 0;
    virtual void createHoleRowRecords(int count) = 0;
    virtual void createWeldRowBands(int count) = 0;

    // Results.  which: 0 nodes, 1 elements, 2 boundary nodes.
    virtual int queryMeshCount(int which, int* count) = 0;
    // n (u, v) pairs of nodes first .. first + n - 1 (1-based).
    virtual int queryNodes(const int* n, const int* first, double* uv) = 0;
    // Per element: node count, mark (1 to 3, else 0), four node indices (-1 fourth for a triangle).
    virtual int queryElements(const int* n, const int* first, int* nodeCounts, int* marks, int* nodes) = 0;
    virtual int setNodeGradings(const int* n, const double* sizes) = 0;
    virtual int queryNodeGradings(const int* n, const int* first, double* sizes) = 0;
    virtual int joinLoops() = 0;

    // Switches.
    virtual void setSmoothingSwitch(int value) = 0;
    virtual int querySmoothingSwitch() = 0;
    virtual void setCleaningSwitch(int value) = 0;
    virtual int queryCleaningSwitch() = 0;
    virtual void setSurfaceFlag(int value) = 0;
    virtual int querySurfaceFlag() = 0;
    virtual void setMapMeshFlag(int value) = 0;
    virtual int queryMapMeshFlag() = 0;
    virtual void enableAnnulus() = 0;
    virtual int queryAnnulusSwitch() = 0;
    virtual void enableAuxiliarySwitchA() = 0;
    virtual int queryAuxiliarySwitchA() = 0;
    virtual void enableDimple() = 0;
    virtual int queryDimpleSwitch() = 0;
    virtual void enableAuxiliarySwitchB() = 0;
    virtual int queryAuxiliarySwitchB() = 0;
    virtual void enableLoopJoiner() = 0;
    virtual int queryLoopJoinerSwitch() = 0;
    virtual void usePassPipeline() = 0;
    virtual int queryPassPipelineSwitch() = 0;
    virtual void setMapKind(int kind) = 0;
    virtual int queryResultKind() = 0;
    // Up to four (u, v) corner pairs.
    virtual void setCornerPoints(int count, const double* first, const double* second) = 0;
    virtual void setSmoothingSurface(void* surface) = 0;
    virtual int* queryBoundaryNodeIds() = 0;
    // The request takes ownership of the map.
    virtual void setNodeMap(GeneratorNodeMap* map) = 0;
    virtual GeneratorNodeMap* queryNodeMap() = 0;
    virtual void setRetryFlag() = 0;
    virtual int isRetryFlagSet() = 0;
    virtual void setNodeLoopFlag(int value) = 0;
    virtual void setReferenceSize(double size) = 0;
    virtual void setMappedMeshRequired(int value) = 0;
    virtual int queryMappedMeshRequired() = 0;
    virtual void useTQMDriver(int value) = 0;
    virtual int queryTQMDriverSwitch() = 0;
    virtual void traceStep(const char* step) = 0;
    virtual void setExtraInteger(int value) = 0;
    virtual int hasExtraInteger() = 0;
    virtual void setGridDirection(double angle, const double* point, int id) = 0;
    virtual void setPlacementValues(const double* point) = 0;
    virtual void setTemplateSwitch() = 0;
    virtual int queryTemplateSwitch() = 0;
    virtual void setPatternSwitch4() = 0;
    virtual int queryPatternSwitch4() = 0;
    virtual void setPatternSwitch5() = 0;
    virtual int queryPatternSwitch5() = 0;
    virtual void setPatternSwitch1() = 0;
    virtual int queryPatternSwitch1() = 0;
    virtual void setPatternSwitch2() = 0;
    virtual int queryPatternSwitch2() = 0;
    virtual void setPatternSwitch3() = 0;
    virtual int queryPatternSwitch3() = 0;
    virtual void setTemplateSelection(int first, int second, int third, int fourth, int fifth, int sixth) = 0;
    // Copies the six values out; answers the first.
    virtual int queryTemplateSelection(int* values) = 0;
    virtual void setTemplateFlag1(int value) = 0;
    virtual int queryTemplateFlag1() = 0;
    virtual void setTemplateFlag2(int value) = 0;
    virtual int queryTemplateFlag2() = 0;

    // B2: switches and values of the surface meshers' planar stage.  Each
    // only stores its value in the generator's context.
    virtual void setControlA(int value) = 0;
    virtual void setControlB(int value) = 0;
    virtual void setControlC(int value) = 0;
    virtual void setBlockMarkSwitch() = 0;
    virtual void setStripSwitch() = 0;
    virtual void setHostType14Switch() = 0;
    virtual void setBoxImprintSwitch() = 0;
    virtual void setImprintKind2Switch() = 0;
    virtual void setCircleImprintSwitch() = 0;
    virtual void setImprintKind4Switch() = 0;
    virtual void setImprintKind5Switch() = 0;
    virtual void setImprintKind6Switch() = 0;
    virtual void setNarrowSwitch() = 0;
    virtual void setConstraintSwitch(int value) = 0;
    virtual void setEdgeControlA(int value) = 0;
    virtual void setEdgeControlB(int value) = 0;
    // Up to six imprint values.
    virtual void setImprintValues(int count, const int* values) = 0;
    virtual void setTargetSize(double size) = 0;
    // The mapped boundary: count entries of two parallel lists (at most six).
    virtual void setMappedBoundary(int count, const int64_t* first, const int64_t* second) = 0;
    // The face's triangle map as size map (not owned).
    virtual void setSizeMap(ITriangleMap* map) = 0;
    // A preferred direction (three numbers).
    virtual void setPreferredDirection(const double* direction) = 0;
};

// A new planar generator of the given kind (0 to 6), owned by the caller;
// null when it cannot be made.
I2DLinMeshGen* create2DMeshGenerator(int kind);

#endif
