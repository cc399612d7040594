// The driver of the mesh toolkit's remesher.  A caller makes one driver per
// job: it loads the toolkit through the host's library loader, sets the
// parameter block, hands over an input (a surface mesh or the facets of
// host faces, with their size controls), runs the remesher (one attempt, or
// a loop of attempts with checks of the output and constraints on the faces
// that failed) and reads the output back, either into the driver's output
// arrays or into the mesh database as the faces' own mesh.
//
// Tags: every entity handed to the toolkit carries an unsigned tag.  A
// vertex tag is a frozen node's id (or 0); a face tag is the face-tag base
// plus the face's part or mesh id; a tessellation input tags each entity
// with its 1-based position in the topology-id list.  The toolkit keeps the
// tags on its output, so failures and output faces lead back to their part.
#ifndef QOR_QOR_VORB_REMESHER_DRIVER_H
#define QOR_QOR_VORB_REMESHER_DRIVER_H

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CaeUtils_Timer.h"
#include "PXB_MeshToolkit.h"
#include "qor/qor_values.h"

class IMeshEdge;
class IMeshFace;

namespace TYX::CaeUtils {
class Tesselation;
}

// A remesh job's settings, copied whole into the driver.
struct qorRemeshParameters {
    double elementSize = 0.0;
    double sizeOption15 = 1.3;
    double remesherOption18 = 0.0;
    double minimumSizeRatio = 0.1;
    double pointsAroundCircle = 18.0;
    bool circleOptionsSet = false;
    double circleOption11 = 0.0;
    double circleOption16 = 0.0;
    bool proximityEnabled = false;
    int32_t proximityMode = 0;
    double proximityPointsInGap = 0.5;
    bool proximityOption31Set = false;
    double proximityOption31 = 1e-10;
    bool proximityOption30Set = false;
    double proximityOption30 = 3e38;
    bool group12Enabled = false;
    double group12Option26 = 0.5;
    bool group12Option14 = true;
    bool group12Option27 = true;
    bool group12Option31Set = false;
    double group12Option31 = 1e-10;
    bool group12Option30Set = false;
    double group12Option30 = 3e38;
    bool remesherOption3 = false;
    bool remesherOption2 = false;
    int32_t reserved = 2;
};

// The toolkit calls it while it runs: true when the host asks to abort.
bool remesherAbortCallback();

// Closest points of segments P + s A and Q + u B (s, u clamped to [0, 1]):
// x on the first, y on the second, vec the separating direction.
void segmentClosestPoints(double vec[3], double x[3], double y[3], const double P[3], const double A[3],
                          const double Q[3], const double B[3]);
// Distance between triangles S and T (S[k] and T[k] are corner k); P and Q
// receive the closest points on S and on T.
double triangleDistance(const double S[3][3], const double T[3][3], double P[3], double Q[3]);
// Inserts into target each id of [first, last) that it does not hold yet.
void mergeIdSet(std::set<unsigned>& target, std::set<unsigned>::const_iterator first,
                std::set<unsigned>::const_iterator last);

class qorVorbRemesherDriver {
public:
    // Failed output elements of one check, per host face (ordered by the
    // face's workspace id): element numbers (output face id + 1).
    struct FaceIdLess {
        bool operator()(IMeshFace* a, IMeshFace* b) const;
    };
    using FailedOwnerMap = std::map<IMeshFace*, std::vector<unsigned>, FaceIdLess>;

    qorVorbRemesherDriver();
    ~qorVorbRemesherDriver();
    qorVorbRemesherDriver(const qorVorbRemesherDriver&) = delete;
    qorVorbRemesherDriver& operator=(const qorVorbRemesherDriver&) = delete;

    // ---- loading the toolkit
    // 0, 27 (abort) or 282 (no loader, the loader failed or no getter).
    int loadToolkit();
    // A fresh, empty input mesh; every tag, list and map of the input reset.
    void resetInputMesh();
    // Drops the input mesh, its tessellation and its per-face tags.
    void clearInputMesh();

    // ---- input hand-over
    // Triangles by face part, feature edges by edge part (node ids empty:
    // vertex ids are the point positions).  0 or 289.
    int sendMeshToRemesher(const std::vector<int>& nodeIds, const std::vector<double>& points,
                           const std::vector<unsigned>& triangles, const std::vector<unsigned>& facePartIds,
                           const std::vector<unsigned>& featureEdges, const std::vector<unsigned>& edgePartIds,
                           const std::vector<unsigned>& frozenNodeIds);
    // Triangles and quadrilaterals grouped into meshes (listed mesh after
    // mesh); quadrilaterals are split in two.  0, 27 or 289.
    int sendSurfaceMeshToRemesher(unsigned int nodeCount, unsigned int* nodeIds, double* points,
                                  unsigned int triangleCount, unsigned int* triangles, unsigned int quadCount,
                                  unsigned int* quads, unsigned int meshCount, unsigned int* meshIds,
                                  unsigned int* trianglesPerMesh, unsigned int* quadsPerMesh,
                                  unsigned int featureEdgeCount, unsigned int* featureEdgeNodes,
                                  unsigned int frozenNodeCount, unsigned int* frozenNodeIds);
    // Lets the toolkit orient the input consistently; records whether it
    // reversed every face.  Always 0.
    int checkInputNormals();
    // Size control over the feature edges of one edge part.
    void addElementSizeOnMesh(unsigned edgePartId, double elementSize, double minimumElementSize);
    // Surface control over the faces of one face part.
    void addSurfaceControlOnMesh(unsigned facePartId, const qorRemeshParameters& parameters);
    // The faces' vertices, edge polylines and facets, with their curve,
    // surface and bounding-volume controls.  0, 27 or 289.
    int sendTessellationToRemesher(const std::vector<IMeshFace*>& faces);
    // Appends a topology id; answers its 1-based position, the entity's tag.
    unsigned appendTopologyId(int id);
    // One bounding-volume control per distinct volume of the faces.
    void addBoundingVolumeControlsOfFaces(const std::vector<IMeshFace*>& faces);
    void setBoundingVolumeControls(const std::set<TYX::CaeQor::qorBoundingVolumeData>& volumes);

    // ---- settings tree helpers
    // group 36 of group 17 of the given root.
    PxbNode remesherGroupOf(PxbNode root) const;
    // A new entry of the remesher's control list (option 9) with the type
    // key and name (or null), its option 7 naming the type.
    PxbNode addControlEntry(int typeKey, const char* name);
    PxbNode addSizeControlEntry(const char* name) { return addControlEntry(8, name); }
    PxbNode addSurfaceControlEntry(const char* name) { return addControlEntry(33, name); }
    // Appends a tag to option 21 of an entry.
    void appendFaceTag(PxbNode entry, unsigned tag);
    // Option 39 of an entry.
    void setElementSizeOption(PxbNode entry, double size);
    // The circle options of a size node (group 34: 28, and 11 and 16 when
    // set) and its proximity node: group 35 when proximity is on, else
    // option 35 set false; an inactive one gets option 38 = 3.
    PxbNode writeCircleAndProximityNode(PxbNode sizeNode, const qorRemeshParameters& p);

    // ---- the run
    // 0, 27, 283 to 289.
    int runRemesher(bool extractOutput);
    // The global settings of a run.  0, 27, 283 or 289.
    int applyRemeshSettings();
    void printMeshSummary(const char* name, const PXB_MeshToolkit::SurfaceMesh& mesh) const;
    // Output faces whose double area is (almost) zero.
    void collectDegenerateFaces(const PXB_MeshToolkit::SurfaceMesh& mesh, std::set<unsigned>& faces) const;

    // ---- checks of an output mesh
    bool CheckElementQuality(const PXB_MeshToolkit::SurfaceMesh& mesh, bool reportPerFace,
                             std::set<unsigned>& failedFaces, std::vector<double>& failedCoordinates);
    bool checkOverlaps(const PXB_MeshToolkit::SurfaceMesh& mesh, const std::set<unsigned>& smallFaces, bool unused,
                       std::set<unsigned>& failedFaces, std::vector<double>& failedCoordinates);
    bool CheckSelfIntersections(const PXB_MeshToolkit::SurfaceMesh& mesh, const std::set<unsigned>& smallFaces,
                                double minimumElementSize, bool reportPerFace, std::set<unsigned>& failedFaces,
                                std::vector<double>& failedCoordinates);
    void ExtractIntersectionsFromRemesher(const PXB_MeshToolkit::SurfaceMesh& mesh, bool reportPerFace,
                                          std::set<unsigned>& failedFaces, std::vector<double>& failedCoordinates);
    unsigned findOverlaps(const PXB_MeshToolkit::SurfaceMesh& mesh, const std::set<unsigned>& excludedFaces,
                          std::vector<double>& locations, std::vector<unsigned>& tags,
                          std::set<unsigned>& overlappingFaces);
    unsigned findCollisions(const PXB_MeshToolkit::SurfaceMesh& mesh, const std::set<unsigned>& excludedFaces,
                            double clearance, std::vector<double>& locations, std::vector<unsigned>& tags,
                            std::set<unsigned>& collidingFaces);
    void addFailedElementsToOwner(unsigned tag, const std::set<unsigned>& faceIds, FailedOwnerMap& owners);
    void addFailedElementToOwner(unsigned tag, unsigned faceId, FailedOwnerMap& owners);
    // One fatal-error report per owner face, in face-id order.
    void reportFailedOwners(const char* checkName, int code, const FailedOwnerMap& owners);

    // ---- extraction
    // The mesh as a tessellation (null without vertices); tags receives
    // the tag of each facet and faceIds its face id, in facet order.
    std::unique_ptr<TYX::CaeUtils::Tesselation> toTessellation(const PXB_MeshToolkit::SurfaceMesh& mesh,
                                                                std::vector<unsigned>& tags,
                                                                std::vector<unsigned>& faceIds) const;
    // Gives the input elements around each failure location a face tag of
    // their own.
    void extractInputElements(const std::vector<double>& failureLocations, double& squaredLookupDistance,
                              std::map<unsigned, unsigned>& tagOrigins, std::set<unsigned>& failedFaces);
    // Reads the output mesh into the output arrays.  0, 1 (no output), 27
    // or 289 (an output the arrays cannot hold).
    int extractOutputMesh();
    // Writes the output mesh into the faces as their nodes and triangles.
    int collectOutputMesh(const std::vector<IMeshFace*>& faces);

    // ---- the driver's own object
    // 27 when the host asks to abort (nothing copied), else copies the
    // block and answers 0.
    int setRemeshParameters(const qorRemeshParameters& parameters);
    const qorRemeshParameters& queryRemeshParameters() const { return m_zParameters; }
    // 1 switches on the loop of attempts with face constraints.
    void setIterativeMode(unsigned mode) { m_uIterativeMode = mode; }
    unsigned queryIterativeMode() const { return m_uIterativeMode; }
    // A text the additive-manufacturing mesher sets; not read.
    void setOutputPrefix(const std::string& prefix) { m_sOutputPrefix = prefix; }
    void setTimingEnabled(bool enabled) { m_bTimingEnabled = enabled; }
    bool isTimingEnabled() const { return m_bTimingEnabled; }
    // Writes the time spent in each phase to report channel 1.
    void reportTimes();
    int queryNumRemesherRuns() const { return m_iRunCount; }
    int queryRunStatus() const { return m_iRunStatus; }

    // ---- state of the input (read-only)
    bool hasToolkit() const { return m_pfnGetTables != nullptr; }
    PxbNode settingsRoot() const { return m_pzSettings ? m_pzSettings->root() : 0; }
    const PXB_MeshToolkit::SurfaceMesh* inputMesh() const { return m_zInput.mesh.get(); }
    const PXB_MeshToolkit::SurfaceMesh* outputMesh() const { return m_pzOutputMesh.get(); }
    bool areNormalsSwitched() const { return m_bNormalsSwitched; }
    const std::set<unsigned>& faceTags() const { return m_zFaceTags; }
    unsigned highestTag() const { return m_uHighestTag; }
    const std::vector<int>& topologyIds() const { return m_aiTopologyIds; }
    unsigned edgeTagBase() const { return m_uEdgeTagBase; }
    unsigned faceTagBase() const { return m_uFaceTagBase; }
    const std::map<int, IMeshFace*>& facesByTopologyId() const { return m_zFacesByTopologyId; }
    const std::vector<int>& duplicatedFacetFaces() const { return m_aiDuplicatedFacetFaces; }

    // ---- output of the last run (empty before a run)
    unsigned int queryNumOutputNodes() const;
    unsigned int queryOutputNodes(unsigned int* ids, double* coordinates) const;
    unsigned int queryNumOutputFrozenNodes() const;
    unsigned int queryOutputFrozenNodeIdMap(unsigned int* pairs) const;
    unsigned int queryNumOutputMeshes() const;
    unsigned int queryOutputMeshes(unsigned int* ids) const;
    unsigned int queryNumOutputTrisPerMesh(unsigned int* counts) const;
    unsigned int queryNumOutputTrisInMesh(unsigned int meshId) const;
    unsigned int queryNumOutputTris() const;
    unsigned int queryNumFailedElements() const;
    unsigned int queryFailedElements(unsigned int* indices) const;
    // Fills coordinates (three per node) and, when given, ids.
    unsigned int copyOutputNodes(std::vector<double>& coordinates, std::vector<unsigned int>* ids) const;
    // The tables the remesher facade reads directly: mesh ids, triangles
    // per mesh (same order) and three node ids per triangle, mesh after
    // mesh.
    const std::vector<unsigned int>& outputMeshIds() const { return m_aiMeshIds; }
    const std::vector<unsigned int>& outputTrianglesPerMesh() const { return m_aiTrianglesPerMesh; }
    const std::vector<unsigned int>& outputTriangles() const { return m_aiTriangles; }
    const std::vector<unsigned int>& failedElements() const { return m_aiFailedElements; }

private:
    // The input mesh with its tessellation, built on demand, and the tag
    // and face id of each facet of it.
    struct qorRemesherInput {
        std::unique_ptr<PXB_MeshToolkit::SurfaceMesh> mesh;
        std::unique_ptr<TYX::CaeUtils::Tesselation> tessellation;
        std::vector<unsigned> faceTags;
        std::vector<unsigned> faceIds;
    };

    // The remesh run: state of one run's attempts and its steps.
    struct RunState;
    int runAttempts(bool extractOutput, RunState& run);
    void applyFaceConstraints(int attempt, double size, double factor, double minimumSize, RunState& run);
    void readModelIds(int status, const PxbStatusReport& report, RunState& run);
    void treatDuplicatedFacets(int modelId);
    // The topology id a tag stands for: entry tag - 1 of the list, 0 beyond.
    int topologyIdOfTag(unsigned tag) const;

    // The tessellation hand-over once loaded; throws on toolkit failure.
    int sendTessellation(const std::vector<IMeshFace*>& faces);
    // Edge nodes and pieces of one host edge of a tessellation input.
    void sendTessellationEdge(IMeshEdge* edge, unsigned& featureEdgeCounter, std::set<int>& createdPoints);
    void raiseHighestTag(unsigned tag)
    {
        if (tag > m_uHighestTag)
            m_uHighestTag = tag;
    }

    PxbGetDispatchTablesFunction m_pfnGetTables = nullptr;
    qorRemeshParameters m_zParameters;
    unsigned m_uIterativeMode = 0;
    int m_iExtractionElementTarget = 100;
    int m_iExtractionMaxWidenings = 10;
    int m_iConstrainedAttempts = 3;
    int m_iFrozenAttempts = 2;
    double m_dSizeReductionFactor = 0.5;
    double m_dPointsAroundCircleStep = 6.0;
    double m_dProximityPointsStep = 0.5;
    double m_dMinimumElementQuality = 0.001;
    double m_dClearanceFactor = 1e-5;
    double m_dOverlapTolerance = 1e-10;
    unsigned m_uMaxReportedOverlaps = 100;
    std::unique_ptr<PXB_MeshToolkit::MeshSettings> m_pzSettings;
    qorRemesherInput m_zInput;
    std::unique_ptr<PXB_MeshToolkit::SurfaceMesh> m_pzOutputMesh;
    bool m_bNormalsSwitched = false;
    std::set<unsigned> m_zFaceTags;
    unsigned m_uHighestTag = 0;
    std::vector<int> m_aiTopologyIds;
    unsigned m_uEdgeTagBase = 0;
    unsigned m_uFaceTagBase = 0;
    std::map<int, IMeshFace*> m_zFacesByTopologyId;
    int m_iRunStatus = -1;
    std::set<unsigned> m_zFailedOwners;
    int m_iRunCount = 0;

    // Output of the last run: node ids, three coordinates per node, frozen
    // pairs (input node id, output node id), mesh ids ascending with their
    // positions and triangle counts, three node ids per triangle (mesh
    // after mesh) and failed triangles as indices into that list.
    std::vector<unsigned int> m_aiNodeIds;
    std::vector<double> m_adCoordinates;
    std::vector<unsigned int> m_aiFrozenPairs;
    std::vector<unsigned int> m_aiMeshIds;
    std::map<unsigned int, unsigned int> m_zMeshPositions;
    std::vector<unsigned int> m_aiTrianglesPerMesh;
    std::vector<unsigned int> m_aiTriangles;
    std::vector<unsigned int> m_aiFailedElements;

    std::vector<int> m_aiDuplicatedFacetFaces;
    bool m_bTimingEnabled = false;
    TYX::CaeUtils::Timer m_zInputTimer;
    TYX::CaeUtils::Timer m_zRunTimer;
    TYX::CaeUtils::Timer m_zOutputTimer;
    std::string m_sOutputPrefix;
};

#endif
