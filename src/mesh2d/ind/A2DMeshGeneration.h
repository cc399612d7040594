// Common base of the planar generators: implements the generator interface
// over the request and result records it owns.  The concrete generators add
// Generate and a few operations of their own.
#ifndef QOR_A2D_MESH_GENERATION_H
#define QOR_A2D_MESH_GENERATION_H

#include <cstdint>
#include <vector>

#include "I2DLinMeshGen.h"
#include "MeshRequest2D.h"

// Switches and values the surface meshers' planar stage hands a generator.
struct PlanarStageSwitches {
    int controlA = 0;
    int controlB = 0;
    int controlC = 0;
    int blockMark = 0;
    int strip = 0;
    int hostType14 = 0;
    int boxImprint = 0;
    int imprintKind2 = 0;
    int circleImprint = 0;
    int imprintKind4 = 0;
    int imprintKind5 = 0;
    int imprintKind6 = 0;
    int narrow = 0;
    int constraint = 0;
    int edgeControlA = 0;
    int edgeControlB = 0;
    int imprintCount = 0;
    int imprintValues[6] = {0, 0, 0, 0, 0, 0};
    double targetSize = 0.0;
    int mappedBoundaryCount = 0;
    int64_t mappedBoundaryFirst[6] = {0, 0, 0, 0, 0, 0};
    int64_t mappedBoundarySecond[6] = {0, 0, 0, 0, 0, 0};
    // A raw pointer without a destructor in this struct: copying the switches copies the pointer,
    // and destroying them leaves the map alone.
    ITriangleMap* sizeMap = nullptr;
    // The direction below defaults to the zero vector, which points nowhere, so a separate flag
    // tells whether one is present.
    int hasPreferredDirection = 0;
    double preferredDirection[3] = {0.0, 0.0, 0.0};
};

// Loop intake has a fixed order: setNumInnerLoops sizes the loop arrays, setOuterLoop fills slot 0
// and picks the unit scale, then addInnerLoop or addLoopWithNodeMap uses up the announced inner
// loops. These methods throw nothing on bad input: exceptions inside them become integers, and a
// nonzero result goes through reportFailure.
class A2DMeshGeneration : public I2DLinMeshGen {
public:
    A2DMeshGeneration();
    ~A2DMeshGeneration() override;
    // The records hang on raw pointers, so a member-wise copy would leave two generators sharing
    // one request and one result.
    A2DMeshGeneration(const A2DMeshGeneration&) = delete;
    A2DMeshGeneration& operator=(const A2DMeshGeneration&) = delete;
    // A moved-from generator holds fresh records.
    A2DMeshGeneration(A2DMeshGeneration&& other) noexcept;
    A2DMeshGeneration& operator=(A2DMeshGeneration&& other) noexcept;

    void setFaceId(int faceId) override;
    int queryFaceId() override;
    int setSetupParameters(double size, double gradation, double value, int flag) override;
    void setQualityMode(int mode) override;
    int setSizeFunction(SizeCallback function) override;
    int setElementShape(int shape, const double* size) override;
    int setTriangleAllowedAndSizeMode(unsigned char trianglesAllowed, unsigned char sizeMode) override;
    // Stores the samples just as setSizeSamples does, but marks the set as standalone. Both share
    // one slot, so whichever comes second is refused and the first set stays.
    int setStandaloneSizeSamples(const int* count, const double* u, const double* v, const double* values) override;
    int computeSizeMap() override;
    // Copies the three arrays, so the caller may release them afterwards. A count of 0 is accepted
    // even with null arrays. Samples that arrive before the outer loop are brought to its unit
    // scale by setOuterLoop; later ones are scaled here. Storing a set also switches the size
    // function mode to 1.
    int setSizeSamples(const int* count, const double* u, const double* v, const double* values) override;
    // Fails unless setNumInnerLoops came first, and refuses a second outer loop. A clockwise loop
    // is reversed in the caller's own u, v and sizes with vertex 0 kept first; the caller's node
    // array stays as it was, and a reordered copy is numbered instead. Repeated nodes share an
    // index: host ids 7, 8, 7 become 1, 2, 1. Without node objects the indices are 1 to n, but
    // given here only if no inner loop was announced; otherwise the last inner loop supplies them.
    int setOuterLoop(int n, INode* const* nodes, double* u, double* v, double* sizes, unsigned char slavedEdge = 0, unsigned char singleLoop = 0, int patternMode = 0) override;
    // Allocates n + 1 slots, the extra one for the outer loop, so 0 is valid and still needed for
    // a face without holes. Ends are cumulative: an outer loop of 4 nodes and inner loops of 3 and
    // 1 give 4, 7, 8. A second call keeps the first count and reports a failure.
    int setNumInnerLoops(int n) override;
    // Fails before the outer loop or once the announced count is used up. Either keepOrientation
    // switch stops the counter-clockwise reversal, which otherwise changes the caller's arrays.
    // Arrays grow when capacity falls below three times the node count: with 2048 slots, 700 nodes
    // need 2100, so capacity becomes 4096 if the mesher option is not 1 and no points are
    // registered. Later growth is also considered whenever points exist. A loop of one node is an
    // interior point, and its entity or soft point data may be registered under the node's index.
    int addInnerLoop(int n, INode* const* nodes, double* u, double* v, double* sizes, int entityId = 0, int softPointId = 0, unsigned char keepOrientation1 = 0, unsigned char loopFlag = 0, unsigned char keepOrientation2 = 0) override;
    // Tests both tips of a doubled line against the outer loop. For n = 6 the tips are positions 0
    // and 3, and positions 4 and 5 retrace 2 and 1. If neither touches, it is entered as an inner
    // loop without reorientation. If one touches, the line is spliced into the outer loop, which
    // grows by n + 1 = 7 because the contact point appears twice; the announced inner count drops
    // by one and earlier inner nodes get new indices, so indices read before the call no longer
    // hold. Two touching tips are a failure. The caller's arrays stay unchanged.
    int addLoopWithNodeMap(int n, INode* const* nodes, const double* uv, const double* sizes, double tolerance) override;
    int queryHoleRowCounts(int* rowsAsked, int* rowsDone) override;
    int queryWeldRowBandCounts(int* rowsWanted, int* rowsDone) override;
    int queryPointRowCounts(int* rowCounts, int* rowsDone) override;
    void setHoleRowRecord(int loop, int rowsAsked, double value1, double value2, unsigned char firstSwitch, unsigned char secondSwitch) override;
    void setWeldRowBandCount(int count) override;
    void setWeldRowSkipValue(int value) override;
    int queryWeldRowFlag() override;
    int queryWeldRowBandCount() override;
    void setWeldRowBand(int index, int kind, int faceId, int endMode, int markingSwitch, int rowsWanted, double elementSize, double bandWidth, int chainLength, const int* chain) override;
    void createSizedRowBands(int count) override;
    void setSizedRowBandCount(int count) override;
    void setSizedRowBand(int index, int faceId, int endMode, int rowsWanted, double elementSize, double bandWidth, int chainLength, const int* chain) override;
    int queryWeldRowBands(int kind, int faceId, int* indices, PaveRowBand* out) override;
    void createHoleRowRecords(int count) override;
    void createWeldRowBands(int count) override;
    int queryMeshCount(int which, int* count) override;
    int queryNodes(const int* n, const int* first, double* uv) override;
    int queryElements(const int* n, const int* first, int* nodeCounts, int* marks, int* nodes) override;
    int setNodeGradings(const int* n, const double* sizes) override;
    int queryNodeGradings(const int* n, const int* first, double* sizes) override;
    int joinLoops() override;
    void setSmoothingSwitch(int value) override;
    int querySmoothingSwitch() override;
    void setCleaningSwitch(int value) override;
    int queryCleaningSwitch() override;
    void setSurfaceFlag(int value) override;
    int querySurfaceFlag() override;
    void setMapMeshFlag(int value) override;
    int queryMapMeshFlag() override;
    void enableAnnulus() override;
    int queryAnnulusSwitch() override;
    void enableAuxiliarySwitchA() override;
    int queryAuxiliarySwitchA() override;
    void enableDimple() override;
    int queryDimpleSwitch() override;
    void enableAuxiliarySwitchB() override;
    int queryAuxiliarySwitchB() override;
    void enableLoopJoiner() override;
    int queryLoopJoinerSwitch() override;
    void usePassPipeline() override;
    int queryPassPipelineSwitch() override;
    void setMapKind(int kind) override;
    int queryResultKind() override;
    void setCornerPoints(int count, const double* first, const double* second) override;
    void setSmoothingSurface(void* surface) override;
    int* queryBoundaryNodeIds() override;
    void setNodeMap(GeneratorNodeMap* map) override;
    GeneratorNodeMap* queryNodeMap() override;
    void setRetryFlag() override;
    int isRetryFlagSet() override;
    void setNodeLoopFlag(int value) override;
    void setReferenceSize(double size) override;
    void setMappedMeshRequired(int value) override;
    int queryMappedMeshRequired() override;
    void useTQMDriver(int value) override;
    int queryTQMDriverSwitch() override;
    void traceStep(const char* step) override;
    void setExtraInteger(int value) override;
    int hasExtraInteger() override;
    void setGridDirection(double angle, const double* point, int id) override;
    void setPlacementValues(const double* point) override;
    void setTemplateSwitch() override;
    int queryTemplateSwitch() override;
    void setPatternSwitch4() override;
    int queryPatternSwitch4() override;
    void setPatternSwitch5() override;
    int queryPatternSwitch5() override;
    void setPatternSwitch1() override;
    int queryPatternSwitch1() override;
    void setPatternSwitch2() override;
    int queryPatternSwitch2() override;
    void setPatternSwitch3() override;
    int queryPatternSwitch3() override;
    void setTemplateSelection(int first, int second, int third, int fourth, int fifth, int sixth) override;
    int queryTemplateSelection(int* values) override;
    void setTemplateFlag1(int value) override;
    int queryTemplateFlag1() override;
    void setTemplateFlag2(int value) override;
    int queryTemplateFlag2() override;

    // B2: planar-stage switches, stored in m_zStageSwitches.
    void setControlA(int value) override;
    void setControlB(int value) override;
    void setControlC(int value) override;
    void setBlockMarkSwitch() override;
    void setStripSwitch() override;
    void setHostType14Switch() override;
    void setBoxImprintSwitch() override;
    void setImprintKind2Switch() override;
    void setCircleImprintSwitch() override;
    void setImprintKind4Switch() override;
    void setImprintKind5Switch() override;
    void setImprintKind6Switch() override;
    void setNarrowSwitch() override;
    void setConstraintSwitch(int value) override;
    void setEdgeControlA(int value) override;
    void setEdgeControlB(int value) override;
    void setImprintValues(int count, const int* values) override;
    void setTargetSize(double size) override;
    void setMappedBoundary(int count, const int64_t* first, const int64_t* second) override;
    void setSizeMap(ITriangleMap* map) override;
    void setPreferredDirection(const double* direction) override;
    // What the planar stage set.
    const PlanarStageSwitches& queryStageSwitches() const { return m_zStageSwitches; }

    // Node-loop meshing values, kept for the generators that read them: the
    // context option, the element mode value (3 or 4) and two constraint flags.
    void setContextOption(int value) { m_iContextOption = value; }
    int queryContextOption() const { return m_iContextOption; }
    void setElementModeValue(int value) { m_iElementModeValue = value; }
    int queryElementModeValue() const { return m_iElementModeValue; }
    void setConstraintFlags(int first, int second)
    {
        m_iConstraintFlags[0] = first;
        m_iConstraintFlags[1] = second;
    }
    // An index other than 0 or 1 answers 0, which looks the same as a flag that is not set.
    int queryConstraintFlag(int which) const { return which == 0 || which == 1 ? m_iConstraintFlags[which] : 0; }

    // Appends the result's nodes and elements to the lists.
    virtual void copyMeshOut(std::vector<MeshNode2D>* nodes, std::vector<MeshElement2D>* elements);
    virtual MeshRequest2D* getRequest();
    virtual MeshResult2D* getResult();
    virtual int32_t* getStatusCell();

protected:
    // Reports a failure code of the interface as a warning for the face; answers the code.
    int reportFailure(int code);
    // Planar coordinates over the caller's (see MeshRequest2D::dUnitScale).
    double unitScale() const { return m_pzRequest != nullptr ? m_pzRequest->dUnitScale : 1.0; }

    // May be null: the loop and sample intake then reports a failure, and unitScale answers 1.
    // Once the outer loop is in, the coordinates and sizes stored here are in planar units, so
    // values handed back to the caller have to be divided by the scale.
    MeshRequest2D* m_pzRequest = nullptr;
    MeshResult2D* m_pzResult = nullptr;
    int32_t* m_piStatus = nullptr;
    // Node-loop meshing values (see setContextOption).
    int m_iContextOption = 0;
    // Stays 0 until set, so a reader can tell an unset mode from 3 or 4.
    int m_iElementModeValue = 0;
    int m_iConstraintFlags[2] = {0, 0};
    void swapNodeLoopValues(A2DMeshGeneration& other) noexcept;
    // Held by value, so the reference from queryStageSwitches is valid no longer than this
    // generator and shows later changes.
    PlanarStageSwitches m_zStageSwitches;
};

#endif
