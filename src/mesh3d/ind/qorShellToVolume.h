// The base of the shell converters: a closed triangle shell given as plain
// arrays (3 or 6 nodes per triangle) turned into a volume mesh returned as
// plain arrays.  It keeps the shell in linear form, the table of edge
// mid-node labels, the result arrays and the run's failure report, and it
// answers the result queries.
//
// Node labels of every connectivity it returns: an input node keeps its
// 0-based input index (corner and mid-side nodes alike); created corner
// nodes (interior points and hard points) follow all input nodes, created
// mid-nodes follow them; -1 marks a mid-node position without a node.
#ifndef QOR_SHELL_TO_VOLUME_H
#define QOR_SHELL_TO_VOLUME_H

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "qor/qor_values.h"

class CHshTblFix;
class qor_InpMesh_Tria;
struct qorTetMeshTempObject;
struct qorTetraParameters;
class qorTetFailureReport;

class qorShellToVolume {
public:
    // Copies the shell (nodeCount nodes of 3 doubles, triangleCount
    // triangles of 3 or 6 labels) and the bounding volumes.  The labels are
    // checked by the caller (validateShellLabels).
    qorShellToVolume(int id, bool quadraticInput, bool quadraticOutput, const qorTetraParameters* parameters,
                     int nodeCount, int triangleCount, const int* triangles, const double* coordinates,
                     const std::list<TYX::CaeQor::qorBoundingVolumeData>& boundingVolumes);
    virtual ~qorShellToVolume();
    qorShellToVolume(const qorShellToVolume&) = delete;
    qorShellToVolume& operator=(const qorShellToVolume&) = delete;

    // 0 when counts and arrays describe a shell: positive counts, arrays
    // given, every label within 0 .. nodeCount - 1; 1 otherwise.
    static int validateShellLabels(bool quadraticInput, int nodeCount, int triangleCount, const int* triangles,
                                   const double* coordinates);
    // The number of converters made in this process.
    static int queryVirtualVolumeCounter();

    // ---- the conversion and its element kinds
    virtual int generateTetMesh(const char* timerName) = 0;
    virtual int numPyramids() { return 0; }
    virtual int numHexas() { return 0; }
    virtual int copyPyramids(int* /*out*/) { return 0; }
    virtual int copyHexas(int* /*out*/) { return 0; }
    virtual int copyPyramidComponents(int* /*out*/) { return 0; }
    virtual int copyHexaComponents(int* /*out*/) { return 0; }
    // The failure report's nodes as host labels (see above) in ascending
    // order; their number.
    virtual int copyFailedNodes(int* out);
    virtual int generateLinear3DMesh() = 0;
    virtual int storeLinearMesh() = 0;
    virtual int storeLinearNodes() = 0;
    virtual int storeLinearTetConnectivity() = 0;
    virtual int storeComponentTags() = 0;
    // Labels and coordinates of the tetrahedra's mid-nodes (quadratic
    // output only): 0 or 1.
    virtual int generateMidNodes();

    // ---- result queries
    int queryNumTetElements() const { return m_nTets; }
    int copyTetElements(int* out) const;
    int copyTetComponents(int* out) const;
    int queryNumInteriorNodes() const { return m_nNewLinPts + m_nNewParaPts; }
    int copyInteriorNodes(int* ids, double* coordinates) const;
    int queryNumFailedNodes() const;
    int queryNumFailedElements();
    int copyFailedElements(int* out);
    int queryComponentCount() const { return m_nComponents; }
    int queryId() const { return m_iId; }

    // ---- steps common to the converters
    // Quadratic input: mid-nodes found, corners renumbered into the linear
    // arrays.  0, or 1 for a shell whose mid-nodes do not pair with edges.
    int lineariseInput();
    int collectBoundaryMidNodes();
    int assignTetMidNodeLabels();
    int computeNewMidNodeCoordinates();

protected:
    // The input node count: the quadratic shell's, else the linear one.
    int inputNodeCount() const { return m_bQuadraticInput ? m_nTotalNodes : m_nLinPoin; }
    // The label of a node of the run's output: skin vertices keep their
    // input label, the others follow every input node.
    int outputVertexLabel(int vertex) const;
    // Mid-node table entries: (smaller label, larger label) -> label.
    int64_t* findEdgeLabel(int a, int b) const;
    int insertEdgeLabel(int a, int b, int64_t label);

    int m_iId = 0;
    bool m_bQuadraticInput = false;
    bool m_bQuadraticOutput = false;
    // The caller's run parameters, copied: the converter outlives the
    // request that made it.
    std::unique_ptr<qorTetraParameters> m_pzParameters;
    int m_nTriangles = 0;
    int m_nTotalNodes = 0;
    std::vector<int> m_aiQuadTriangles;
    std::vector<double> m_adInputCoordinates;
    int m_nLinPoin = 0;
    std::vector<int> m_aiLinearTriangles;
    std::vector<double> m_adLinearCoordinates;
    std::vector<uint8_t> m_abMidNodeFlags;
    std::unique_ptr<qor_InpMesh_Tria> m_pzSkin;
    int m_nBdryMidNodes = 0;
    std::vector<int> m_aiLinearToInput;
    std::unique_ptr<CHshTblFix> m_pInputToLinear;
    std::unique_ptr<CHshTblFix> m_pHshEdge2MidNodeLabel;
    int m_nDropMidNodes = 0;
    int m_nTets = 0;
    int m_nComponents = 1;
    int m_nNodesPerTet = 4;
    std::vector<int> m_aiTetConnectivity;
    std::vector<int> m_aiTetComponents;
    std::unique_ptr<qorTetMeshTempObject> m_pzOutput;
    int m_nNewLinPts = 0;
    std::vector<double> m_adNewLinearCoordinates;
    int m_nNewParaPts = 0;
    std::vector<double> m_adNewMidCoordinates;
    std::vector<int> m_aiFailedElements;
    bool m_bFailedElementsKnown = false;
    std::unique_ptr<qorTetFailureReport> m_pzFailureReport;
    std::vector<TYX::CaeQor::qorBoundingVolumeData> m_zBoundingVolumes;
};

#endif
