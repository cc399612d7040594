// The surface partitioner: a triangulated surface split into virtual faces,
// virtual edges, virtual vertices and manifold groups from its dihedral
// angles, turning angles and discrete curvature, read back by the host
// through IqorMeshPartition.  One process-wide instance, created on first
// request and kept until deleteInstance.
#ifndef QOR_AMESH_PARTITIONER_H
#define QOR_AMESH_PARTITIONER_H

#include <array>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ATriangulation.h"
#include "CaeUtils_Timer.h"

class qorProgressMonitor;

class IqorMeshPartition {
public:
    virtual ~IqorMeshPartition() = default;

    virtual void setEntityId(int id) = 0;
    virtual int queryEntityId() = 0;
    // The surface: node labels and triangle labels may be null.  A second
    // surface on the same object throws -2.
    virtual void setInputMesh(int nNodes, const int* nodeLabels, const double* coordinates, int nTris,
                              const int* triangleLabels, const int* triangleNodes) = 0;
    virtual void setInactiveEntities(const std::set<int>& nodes, const std::vector<std::pair<int, int>>& edges) = 0;
    virtual void setFixedFeatureEdges(const std::vector<int>& pairs) = 0;
    virtual void setBeamFeatureEdges(const std::vector<int>& pairs, const std::vector<int>& values) = 0;
    virtual int run(double cosFeatureDA, double cosLowerBoundDA, double featureNodeTA, bool bfKeepInternalEdges,
                    bool unused) = 0;

    // Queries.  An index outside its count query's answer writes nothing
    // and answers 0.
    virtual void queryPartitionFreeEdges(int& freeEdges, int& nonManifoldEdges) = 0;
    virtual int queryNumberOfVirtualFeatureEdges() = 0;
    virtual void queryVirtualFeatureEdgeNodepair(int index, int* nodes) = 0;
    virtual int queryNumberOfVirtualVolumes() = 0;
    virtual int queryNumberOfManifoldGroups() = 0;
    virtual int queryNumberOfVirtualVolumeNodes(int volume) = 0;
    virtual void queryVirtualVolumeNode(int volume, int node, int& label, double* coordinates) = 0;
    virtual int queryNumberVirtualEdges(int volume) = 0;
    virtual void queryVirtualEdge(int volume, int edge, int& id, int& nodeCount) = 0;
    virtual void queryVirtualEdgeNodes(int volume, int edge, int* nodes, int* labels) = 0;
    virtual int queryNumberOfVirtualFaces(int volume) = 0;
    virtual void queryVirtualFace(int volume, int face, int& id, int& triangles, int& localNodes, int& elements,
                                  int& interiorNodes) = 0;
    virtual void queryVirtualFaceTris(int volume, int face, int triangle, int* nodes, int* localNodes) = 0;
    virtual void queryVirtualFaceNormals(int volume, int face, int localNode, double* normal) = 0;
    virtual int queryVirtualFaceElementLabel(int volume, int face, int index) = 0;
    virtual int queryVirtualFaceInteriorNodeLabel(int volume, int face, int index) = 0;
    // The non-zero entries of the element list of virtual face f (counted
    // from 1).
    virtual std::vector<int> queryVirtualFaceElementList(int face) = 0;
    virtual int queryNumberOfVirtualFaceNodes(int volume, int face) = 0;
    virtual int queryVirtualFaceNodeLabel(int volume, int face, int index) = 0;
    virtual int queryNumberOfNonZeroGenusFaces(int volume) = 0;
    virtual void queryNonZeroGenusFaces(int volume, int* faces) = 0;
    virtual int queryNumberOfVirtualLoops(int volume, int face) = 0;
    virtual int queryNumEdgesInVirtualLoop(int volume, int face, int loop, int& globalLoop) = 0;
    virtual void queryVirtualEdgeUse(int volume, int face, int loop, int use, int& edge, int& sense) = 0;
    virtual int queryNumberOfFacesInManifoldGroup(int group) = 0;
    virtual void queryManifoldGroupFaces(int group, int* faces) = 0;
    virtual int queryNumberOfBadElemToReportBack() = 0;
    virtual void queryBadElemToReportBack(int* elements) = 0;
};

class AMeshPartitioner : public ATriangulation, public IqorMeshPartition {
public:
    static IqorMeshPartition* getInstance();
    static void deleteInstance();
    // The instance when one exists, else null (does not create one).
    static AMeshPartitioner* queryExistingInstance();

    AMeshPartitioner();
    ~AMeshPartitioner() override;

    // IqorMeshPartition
    void setEntityId(int id) override;
    int queryEntityId() override;
    void setInputMesh(int nNodes, const int* nodeLabels, const double* coordinates, int nTris,
                      const int* triangleLabels, const int* triangleNodes) override;
    void setInactiveEntities(const std::set<int>& nodes, const std::vector<std::pair<int, int>>& edges) override;
    void setFixedFeatureEdges(const std::vector<int>& pairs) override;
    void setBeamFeatureEdges(const std::vector<int>& pairs, const std::vector<int>& values) override;
    int run(double cosFeatureDA, double cosLowerBoundDA, double featureNodeTA, bool bfKeepInternalEdges,
            bool unused) override;
    void queryPartitionFreeEdges(int& freeEdges, int& nonManifoldEdges) override;
    int queryNumberOfVirtualFeatureEdges() override;
    void queryVirtualFeatureEdgeNodepair(int index, int* nodes) override;
    int queryNumberOfVirtualVolumes() override;
    int queryNumberOfManifoldGroups() override;
    int queryNumberOfVirtualVolumeNodes(int volume) override;
    void queryVirtualVolumeNode(int volume, int node, int& label, double* coordinates) override;
    int queryNumberVirtualEdges(int volume) override;
    void queryVirtualEdge(int volume, int edge, int& id, int& nodeCount) override;
    void queryVirtualEdgeNodes(int volume, int edge, int* nodes, int* labels) override;
    int queryNumberOfVirtualFaces(int volume) override;
    void queryVirtualFace(int volume, int face, int& id, int& triangles, int& localNodes, int& elements,
                          int& interiorNodes) override;
    void queryVirtualFaceTris(int volume, int face, int triangle, int* nodes, int* localNodes) override;
    void queryVirtualFaceNormals(int volume, int face, int localNode, double* normal) override;
    int queryVirtualFaceElementLabel(int volume, int face, int index) override;
    int queryVirtualFaceInteriorNodeLabel(int volume, int face, int index) override;
    std::vector<int> queryVirtualFaceElementList(int face) override;
    int queryNumberOfVirtualFaceNodes(int volume, int face) override;
    int queryVirtualFaceNodeLabel(int volume, int face, int index) override;
    int queryNumberOfNonZeroGenusFaces(int volume) override;
    void queryNonZeroGenusFaces(int volume, int* faces) override;
    int queryNumberOfVirtualLoops(int volume, int face) override;
    int queryNumEdgesInVirtualLoop(int volume, int face, int loop, int& globalLoop) override;
    void queryVirtualEdgeUse(int volume, int face, int loop, int use, int& edge, int& sense) override;
    int queryNumberOfFacesInManifoldGroup(int group) override;
    void queryManifoldGroupFaces(int group, int* faces) override;
    int queryNumberOfBadElemToReportBack() override;
    void queryBadElemToReportBack(int* elements) override;

    // Forgets the virtual topology of a failed run, so that the queries
    // answer nothing (no faces, edges, volume nodes or groups) rather than
    // what the run had built when it stopped.  The input counts (free and
    // non-manifold edges) and the elements to report back stay.
    void discardRunResults();

    // Curvature and principal axes
    void computePrincipalComponentAxis();

    // Input topology checks
    void classifyInputEdges();
    bool isEdgeOrientationConsistent(int edge);
    void markInactiveEdges();

    // Feature edges and feature nodes
    void markApplicationFeatureEdges();
    void findUnconditionallyStrongFeatureEdges();
    void buildFeatureNodes();

    // Feature paths
    double closeOpenFeatureEdgesLocallyStrong();
    void checkForShadowFeatureEdgesAtConcaveCorners();
    void seedFeatureEdgesOnSmoothClosedSurface();
    void closeApplicationFixedFeatureEdges();
    // mode 1: snapping allowed; mode 2: turning-angle criteria only.
    int findNextFeatureEdge(int edge, int node, double& cosLowerBound, int mode, int& nextEdge, int& nextNode);
    double computeTurningAngle(int node, int incomingEdge, int outgoingEdge);
    bool snapToClosestExistingFeatureNode(int previousEdge, int node, const std::vector<int>& candidates,
                                          int& nextEdge, int& nextNode);
    int findBestAvailableDASeedToStartNewFeatureEdge(int node, int& farNode);
    void startNewFeatureEdgePath(int seedEdge, int startNode);
    bool isTerminalFeatureEdge(int edge);
    bool isTerminalNode(int edge, int node);
    // axis 1, 2 or 4: X-, Y- or Z-principal axis.
    void findSeedEdgeOnPrincipalPlane(int& edge, int& startNode, int axis);
    int findBestSurrEdgeOrthogonalToSeed(int seedEdge, int startNode, const std::vector<int>& edges);
    // Feature-path bookkeeping: list sizing, new feature nodes, and the
    // registration of one path edge leaving a feature node (answers the
    // feature node the path stands on afterwards, -1 when nothing changed).
    void sizeFeatureListsForGrowth();
    void cutFeatureLists();
    int addFeatureNode(int node);
    int registerFeaturePathEdge(int edge, int featureNode, int bit);
    void ensureAngleDefects();

    // Pruning
    void pruneNonPhysicalTrianglesClosedByFeatureEdges();
    bool markUnwantedScarSeamFeatureEdges();
    bool pruneDanglingFeatureEdgeChains();
    bool measureVirtualEdgesJaggedness(const std::vector<int>& chain);
    void rebuildFeatureEdgesAfterPruning();

    // Virtual vertices and virtual edges
    void buildVirtualVerticesAndEdges();
    void findVirtualVertices();
    void buildVirtualEdges();
    void reshuffleClosedVirtualEdgeWithSoftVertexStartNode(int virtualEdge);

    // Virtual faces, loops and manifold groups
    int BuildVirtualFacesWithPolycontainer();
    void assignTriangleVirtualFaces();
    void stackPaintAllElements(int& colours);
    void rotateLoopsToSmallestEdge();
    void reportManifoldGroups();
    void writeColoredVirtualFacesDebugFile();
    void writeConvexFeatureEdgesDebugFile();
    void writeVirtualFacesDebugFile();
    void writeVirtualEdgesDebugFile();
    void writeEdgeListsDebugFile(const char* name, const std::vector<int>& edges1, const std::vector<int>& edges2);

    // Virtual-face meshes and properties
    void computeVirtualFaceMeshes();
    void computeVirtualFaceMesh(int face);
    void computeVirtualFaceFacetTolerances();
    void checkVirtualFaceGenus();
    void collectVirtualFaceNodes();
    void collectVirtualFaceElements();

    // Stage timers of the run report.
    enum StageTimer {
        TimerCurvature = 0,
        TimerCloseOpenLocallyStrong,
        TimerScarSeam,
        TimerPruning,
        TimerPcInitialise,
        TimerPcGroups,
        TimerPcTriangleGroups,
        TimerPcVirtualEdges,
        TimerPcLoops,
        TimerTotal,
        TimerFeatureEdges,
        TimerFeaturePaths,
        TimerVirtualEdges,
        TimerFaceMeshes,
        StageTimerCount
    };
    // Zeroes a stage timer and sets it running; halts it.
    void startStageTimer(StageTimer timer);
    void haltStageTimer(StageTimer timer);

    int m_nEntityId;
    double m_dCosFeatureDA;
    double m_dCosLowerBoundDA;
    double m_dFeatureNodeTA;
    std::vector<int> m_aiFixedFeatureEdgePairs;
    std::vector<int> m_aiBeamEdgePairs;
    std::vector<int> m_aiBeamEdgeValues;
    std::unordered_map<int, int> m_mapBeamEdgeValue;
    std::vector<int> m_aiTriVirtualFace;
    int m_nFeatureEdges;
    std::vector<int> m_aiFeatureEdges;
    std::map<int, int> m_mapEdgeToFeatureEdge;
    int m_nVirtualEdges;
    std::vector<std::vector<int>> m_aaiVirtualEdgeNodes;
    // virtual vertices and the feature edges of each virtual edge
    int m_nVirtualVertices;
    std::vector<int> m_aiVirtualVertices;
    std::set<int> m_setVirtualVertices;
    std::vector<std::vector<int>> m_aaiVirtualEdgeFeatureEdges;
    std::vector<int> m_aiFeatureEdgeVirtualEdge;
    std::vector<double> m_adEdgeCosDA;
    int m_nFeatureNodes;
    std::vector<int> m_aiFeatureNodes;
    std::map<int, int> m_mapNodeToFeatureNode;
    std::vector<std::vector<int>> m_aaiFeatureNodeEdges;
    int m_nVirtualFaces;
    int m_nColoredVirtualFaces;
    std::vector<std::vector<int>> m_aaiVirtualFaceTris;
    std::vector<std::vector<int>> m_aaiVirtualFaceInteriorNodes;
    std::vector<std::vector<int>> m_aaiVirtualFaceNodes;
    std::vector<std::vector<int>> m_aaiVirtualFaceElements;
    std::vector<std::vector<int>> m_aaiVirtualFaceEdges;
    std::vector<std::vector<int>> m_aaiVirtualFaceLoops;
    std::vector<int> m_aiNonZeroGenusFaces;
    std::vector<std::vector<int>> m_aaiVirtualFaceLocalTris;
    std::vector<std::vector<double>> m_aadVirtualFaceNodeNormals;
    std::vector<std::vector<std::pair<int, int>>> m_aaVirtualLoops;
    int m_nVirtualVolumes;
    std::set<int> m_setInactiveNodes;
    std::vector<std::pair<int, int>> m_aiInactiveEdgePairs;
    std::set<int> m_setSplitQuadParentElements;
    int m_nManifoldGroups;
    std::vector<std::vector<int>> m_aaiManifoldGroupTris;
    std::vector<std::vector<int>> m_aaiManifoldGroupFaces;
    bool m_bPrintVirtualFaces;
    bool m_bPruneNonPhysicalScarFeatureEdges;
    bool m_bSnapToClosestExistingFeatureNode;
    bool m_bPruneDanglingChains;
    std::array<TYX::CaeUtils::Timer, StageTimerCount> m_azStageTimers;
    qorProgressMonitor* m_pProgressMonitor;

private:
    // Set by discardRunResults: the input surface is no volume to read.
    bool m_bRunDiscarded;

    // Run steps: progress record for task 30, abort checkpoint, fatal error
    // (reported, then thrown as a plain integer), closing timing report.
    void reportRunProgress(double percentage);
    void checkRunAbort();
    [[noreturn]] void failRun(int code, int entityKind);
    void writeRunTimingReport();
    void logCharacteristicEdgeLengths();
    void printVirtualFaces();
    int runStages(double cosFeatureDA, double cosLowerBoundDA, double featureNodeTA, bool bfKeepInternalEdges);
};

#endif
