// The additive-manufacturing mesher: support, powder and specimen meshes.
// One process-wide object holds the meshing parameters, the working state of
// one run and the results the host reads afterwards.
#ifndef QOR_QORAMSUPPORTMESHER_H
#define QOR_QORAMSUPPORTMESHER_H

#include <map>
#include <memory>
#include <set>
#include <unordered_set>
#include <utility>
#include <vector>

#include "MAdWrapper.h"
#include "qor/qor_values.h"
#include "qorAmSupportRecords.h"
#include "qorVorbRemesherDriver.h"

namespace TYX::CaeQor {
class IAmSupportMeshingSupport;
}
namespace TYX::CaeUtils {
class SegmentCloud;
}
class IMeshVolume;

// The per-vertex record of the background mesh: per support its status
// (0 not computed, 1 outside, 2 inside, 3 on the offset skin) and its
// distance (-1 until computed).
struct NodeData {
    std::vector<uint32_t> status;
    std::vector<double> distance;
};

// Every parameter of the mesher with its default.  The host sets only
// amSupport, removeOffset, smartOffset, powderActive and three fields of
// remeshParameters, at every run; the others keep these values.
struct qorAmSupportParameters {
    qorAmSupportParameters();

    TYX::CaeQor::IAmSupportMeshingSupport* amSupport = nullptr;
    double resolutionFactor = 1.0;
    double zSpacingFactor = 1.0;
    int refinementMode = 0;
    double gridPadFactor = 1.1;
    double nodeAcceptFactor = 1.9;
    double nearDistanceFactor = 0.01;
    double farInsideFactor = 0.5;
    double refinementGradation = 1.3;
    bool eliminateBubbles = true;
    bool preventRifts = true;
    double riftTestFraction = 0.15;
    bool eliminateExactBridges = true;
    double bridgeDistance = 0.1;
    bool eliminateNonExactBridges = true;
    bool eliminateSupportBridges = false;
    double snapFactor = 0.0;
    double splitTolerance = 1e-5;
    bool exactTessellation = false;
    double supportRemeshFactor = 0.8;
    bool removeOffset = true;
    bool smartOffset = true;
    bool ignoreSmallSkinTriangles = true;
    double smallSkinTriangleRatio = 1e-4;
    int postTreatmentMode = 1;
    bool eliminateBubbleSurfaces = true;
    double finalGradation = 2.0;
    qorRemeshParameters remeshParameters;
    double multiEdgeSizeFactor = 0.5;
    double pointsOnCircleFactor = 0.5;
    bool powderActive = true;
    bool debugOutput = false;
    bool debugStatusOutput = false;
};

namespace TYX::CaeUtils {
class Timer;
}
// "### Time spent in task '<name>' = <seconds> sec" on report channel 1.
void qorAmReportTaskTime(const TYX::CaeUtils::Timer& timer, const char* taskName);

class qorProgressMonitor;
// Step banners of the global run (step ids 44 to 57): timer and current
// task of the monitor when there is one, progress, the banner lines.
void qorAmBeginStep(qorProgressMonitor* monitor, int stepId, const char* title);
void qorAmEndStep(qorProgressMonitor* monitor, int stepId);
// Build-tray progress at fraction (clamped to 0..1) of the step's span.
void qorAmReportProgress(int stepId, double fraction);
// Nothing for 0; otherwise the step's ERROR line, then the code is thrown.
void qorAmStepFailed(int code, const char* stepName);

class qorAmSupportMesher {
public:
    static qorAmSupportMesher* getInstance();
    static void deleteInstance();

    ~qorAmSupportMesher();
    qorAmSupportMesher(const qorAmSupportMesher&) = delete;
    qorAmSupportMesher& operator=(const qorAmSupportMesher&) = delete;

    int runGlobalMeshing();

    // ---- steps of the global run (0, or the step's failure code)
    // Records, reference values, tessellations and the host's settings of
    // this run.
    int processSupportData();
    int createUserHardPoints();
    int refineInitialMesh();
    int eliminateRiftsAndBridges();
    int splitEdgesAtSupportSurfaces();
    void createOffsetSkins();
    void updateOffsetToBeRemovedForPreservingContactSurface();
    int splitEdgesAtOffsetSkins();
    // Splits the edge where it crosses the surface at distance of the skin,
    // nearest the inside end; true when it split.
    bool splitEdgeAtSkinCrossing(MAd::pEdge edge, uint32_t support, double distance,
                                 const TYX::CaeUtils::Tesselation& skin, const qorAmBoxIndex& index,
                                 TYX::CaeQor::MAdWrapper::MeshAdapter& splitter);
    int removeBubbleSurfaces();
    int remeshResultSurfaces();
    int generateFinalTetMeshes();
    // One volume from its surface patches of the remesher's output: 0, 27,
    // 304 (nothing to mesh, no tetrahedra) or 305 (the mesher failed; its
    // closed surface then goes to onError).
    int meshOneVolume(const char* name, const std::set<int32_t>& surfaceIds, const std::vector<double>& surfaceNodes,
                      std::vector<double>& interior, std::vector<int>& tetrahedra, std::vector<int>& onError);
    // The worst of two volume codes: an abort wins, else the larger.
    static int foldFinalMeshingCode(int worst, int code);
    // Node array and renumbered tetrahedra from the remeshed surface nodes
    // (h of them) and the volumes' interior nodes.
    void consolidateFinalMeshes(unsigned h);
    int adaptBackgroundMesh();
    // Debug snapshots of the background mesh (only with debugOutput).
    void writeDebugMesh(const char* name, bool writeMesh, bool writeStatus);
    void writeStatusViews(const char* name);
    void writeResultMeshes();
    void writeResultMeshFile(const char* path, int nodesPerElement, int groupValue,
                             const std::vector<int>& connectivity);
    void writeDistanceView(const char* path, uint32_t support);
    void writeNodeStatusView(const char* path, uint32_t support);
    void writeOffsetSkinView(const char* path, uint32_t support);
    // The input parameters and the meshes summary, on report channel 1.
    void writeParameterDump();
    void writeMeshesSummary();

    // Whether no specimen and no cloud of the list comes within distance of
    // the segment from a to b.
    static bool isSegmentClear(qorAmSupportMesher& mesher, const double a[3], const double b[3], double distance,
                               const std::vector<TYX::CaeUtils::SegmentCloud*>& clouds);

    // ---- working state of a run (both idempotent)
    void initWorkingState();
    void releaseWorkingState();
    bool isWorkingStateOpen() const { return m_bMAdLibInitialised; }
    void routeMAdLibMessages();
    // The adapter callback: userData is an AdaptationContext.
    struct AdaptationContext {
        qorAmSupportMesher* mesher;
        TYX::CaeQor::MAdWrapper::MeshAdapter* adapter;
    };
    static void onAdaptationOperation(MAd::pPList before, MAd::pPList after, void* userData,
                                      MAd::operationType operation, MAd::pEntity entity);

    // ---- node status and region classification
    NodeData* getNodeData(MAd::pVertex vertex);
    int computeNodeStatus(MAd::pVertex vertex);
    // Each region onto the first support holding its four vertices, else
    // the powder; with sets, also listed by class (the powder last).
    struct RegionById {
        bool operator()(MAd::pRegion a, MAd::pRegion b) const
        {
            return MAd::EN_id(reinterpret_cast<MAd::pEntity>(a)) < MAd::EN_id(reinterpret_cast<MAd::pEntity>(b));
        }
    };
    using RegionSets = std::vector<std::set<MAd::pRegion, RegionById>>;
    void classifyRegions(RegionSets* sets);
    // Bubble elimination over the region sets of classifyRegions.
    int eliminatePowderBubbles(RegionSets& sets, unsigned threshold);
    int eliminateSupportBubbles(RegionSets& sets, unsigned threshold);
    using RegionSubset = std::unordered_set<MAd::pRegion>;
    void collectConnectedRegions(MAd::pRegion seed, RegionSubset& subset, RegionSubset& visited, bool powderMode,
                                 int support);
    // The support with most vertex visits other than excluded (-1 when
    // none), its count and the visits inside no support.
    int findMajoritySupport(const RegionSubset& subset, int excluded, unsigned& count, unsigned& noneCount);
    void convertBubbleToSupport(const RegionSubset& subset, int target, int source, RegionSets& sets);
    void convertBubbleToPowder(const RegionSubset& subset, int source, RegionSets& sets);
    void releaseNodeData();
    void releaseNodeDataOfVertex(MAd::pVertex vertex);

    // ---- classification of meshes
    int classifyMeshes();
    void classifyEdgesAndVertices();
    TYX::CaeQor::MAdWrapper::Entity getSupportFaceModelFace(uint32_t support, int32_t faceTag);
    TYX::CaeQor::MAdWrapper::Entity getSupportSpecimenModelFace(uint32_t support, uint32_t specimen, int32_t faceTag);
    TYX::CaeQor::MAdWrapper::Entity getSupportSupportModelFace(uint32_t support, uint32_t other);

    // ---- hard points and hard tetrahedra of the supports
    // Appends every support's hard points (coordinates, sizes), hard
    // tetrahedra and skin triangles (indices into the whole point list);
    // finer supports first.
    void createSupportHardPoints(uint32_t& count, std::vector<double>& coordinates, std::vector<double>& sizes,
                                 std::vector<int>& tetrahedra, std::vector<int>& skinTriangles);
    uint32_t createHardMeshAsCloud(uint32_t support, uint32_t& count, std::vector<double>& coordinates,
                                   std::vector<double>& sizes, std::vector<int>& edges,
                                   std::vector<std::unique_ptr<TYX::CaeUtils::SegmentCloud>>& clouds,
                                   std::vector<int>& skinTriangles,
                                   std::vector<std::unique_ptr<TYX::CaeUtils::Tesselation>>& skins,
                                   std::vector<int>& tetrahedra);
    uint32_t createHardPointsOnFacets(uint32_t support,
                                      const std::vector<std::unique_ptr<TYX::CaeUtils::Tesselation>>& skins,
                                      uint32_t& count, std::vector<double>& coordinates, std::vector<double>& sizes);

    // ---- the background tetrahedral mesh of the build
    // 0; 27 on an abort request; 303 when the tetrahedral mesher fails; 306
    // when anything else goes wrong.
    int createBackgroundMesh();
    // Refinement of the background mesh by the size fields.
    int refineBackgroundMesh();

    // Adds the volume's bounding-volume controls no support owns.
    void collectBoundingVolumeControls(IMeshVolume* volume);

    // ---- the run's data (open between initWorkingState and
    // releaseWorkingState)
    struct WorkingState {
        std::unique_ptr<TYX::CaeQor::MAdWrapper::Model> model;
        std::unique_ptr<TYX::CaeQor::MAdWrapper::Mesh> mesh;
        TYX::CaeQor::MAdWrapper::ModelEntities entities;
        MAd::pMeshDataId nodeDataId = 0;
        std::unique_ptr<qorVorbRemesherDriver> remesher;
        std::vector<std::unique_ptr<qorAmSupportRecord>> supports;
        qorAmSpecimenList specimens;
        std::unique_ptr<TYX::CaeQor::MAdWrapper::Entity> powderRegion;
        std::vector<std::unique_ptr<TYX::CaeQor::MAdWrapper::Entity>> supportRegions;
        std::vector<std::unique_ptr<TYX::CaeQor::MAdWrapper::Entity>> supportModelFaces;
        std::set<int32_t> buildVolumeFaceTags;
        // Specimens first, then supports, the powder last.
        std::vector<std::set<int32_t>> surfaceIds;
        std::map<int32_t, double> faceSizes;
        std::map<int32_t, double> edgeSizes;
        std::map<int32_t, int32_t> faceToSpecimen;
        std::map<uint64_t, int32_t> supportFacePairs;
        std::map<uint64_t, int32_t> supportSpecimenFacePairs;
        std::map<uint64_t, int32_t> supportSupportPairs;
        std::set<int32_t> fixedModelVertexTags;
        std::set<int> supportControlIds;
        std::set<TYX::CaeQor::qorBoundingVolumeData> boundingVolumeControls;
        bool skinsBuilt = false;
    };
    WorkingState& state() { return m_zState; }

    const qorAmSupportParameters& parameters() const { return m_zParameters; }
    // Tests only: the parameters are otherwise fixed at their defaults.
    qorAmSupportParameters& parametersForTesting() { return m_zParameters; }

    // Result queries: an index outside 0..count-1 gives 0 or copies nothing.
    void clearOutputData();
    int queryNumNodes();
    void queryNodes(double* coordinates);
    std::map<int, int> queryNodeToHardPointsAssociation();
    int queryNumPowderMeshes();
    int queryNumPowderElements(int meshIndex);
    void queryPowderMesh(int meshIndex, int* elements);
    int queryNumSupportMeshes();
    int queryNumSupportElements(int meshIndex);
    void querySupportMesh(int meshIndex, int* elements);
    int queryNumSpecimenMeshes();
    int queryNumSpecimenElements(int meshIndex);
    void querySpecimenMesh(int meshIndex, int* elements);
    // Surface triangles of the volumes whose tetrahedral meshing failed.
    int queryNumPowderSurfaceElementsOnError(int meshIndex);
    void queryPowderSurfaceElementsOnError(int meshIndex, int* elements);
    int queryNumSupportSurfaceElementsOnError(int meshIndex);
    void querySupportSurfaceElementsOnError(int meshIndex, int* elements);
    int queryNumSpecimenSurfaceElementsOnError(int meshIndex);
    void querySpecimenSurfaceElementsOnError(int meshIndex, int* elements);

    // The result arrays, filled by the final meshing (and by tests).
    struct Results {
        std::vector<int> nodeNumbers;
        std::vector<double> coordinates;
        std::vector<std::vector<int>> specimenMeshes;
        std::vector<std::vector<int>> supportMeshes;
        std::vector<std::vector<int>> powderMeshes;
        std::vector<std::vector<int>> specimenSurfacesOnError;
        std::vector<std::vector<int>> supportSurfacesOnError;
        std::vector<std::vector<int>> powderSurfacesOnError;
        // Transient inputs of the consolidation.
        std::vector<double> remeshedCoordinates;
        std::vector<std::vector<double>> interiorCoordinates;
    };
    Results& results() { return m_zResults; }

    // Kept across runs: node number to hard point; emptied when the next
    // run opens its working state.
    std::map<int, int>& nodeToHardPoint() { return m_zNodeToHardPoint; }
    unsigned numRemeshAttempts() const { return m_uRemeshAttempts; }
    int worstFinalMeshingCode() const { return m_iWorstFinalCode; }

private:
    qorAmSupportMesher();

    TYX::CaeQor::IAmSupportMeshingSupport* amSupport() const { return m_zParameters.amSupport; }
    // A view of one value per background vertex, as a size field.
    template <class ValueOf>
    void writeVertexView(const char* path, ValueOf valueOf);

    qorAmSupportParameters m_zParameters;
    WorkingState m_zState;
    bool m_bMAdLibInitialised = false;
    Results m_zResults;
    std::map<int, int> m_zNodeToHardPoint;
    unsigned m_uRemeshAttempts = 0;
    int m_iWorstFinalCode = 0;

    static qorAmSupportMesher* s_pzInstance;
};

#endif
