// The hybrid shell converter: a closed triangle shell becomes hexahedra
// (from the hybrid-hex module's shell route), pyramids around them and
// tetrahedra filling every envelope the module leaves.
#ifndef QOR_SHELL_TO_HYBRID_H
#define QOR_SHELL_TO_HYBRID_H

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "qorShellToVolume.h"

class qorHybridHexMesher;

// What one component holds between meshing and storing. The vectors run in parallel, indexed by
// envelope. generateLinear3DMesh fills all but inputSideMaps and newPointMaps, which
// storeLinearNodes builds.
struct qorHybridComponentRecord {
    int envelopeCount = 0;
    // How many leading nodes of each envelope belong to the core's side.
    std::vector<int> hexSideCounts;
    std::vector<std::map<int, int64_t>> envelopeNodeMaps;  // local position -> library number
    // Kept after the run because the node count marks where the mesher's own points begin.
    std::vector<std::unique_ptr<qor_InpMesh_Tria>> tetInputs;
    std::vector<std::unique_ptr<qorTetMeshTempObject>> tetResults;
    std::vector<std::map<int, int64_t>> inputSideMaps;     // local position -> shell node
    std::vector<std::map<int, int>> newPointMaps;          // local position -> new point
    int tetCount = 0;
    int pyramidCount = 0;
    int hexaCount = 0;
};

// Replaces the base class's meshing and storing steps with ones that also handle core cells. Call
// generateTetMesh before the counts and copy methods, which only read what it stored.
class qorShellToHybrid : public qorShellToVolume {
public:
    qorShellToHybrid(int id, bool quadraticInput, bool quadraticOutput, const qorTetraParameters* parameters,
                     int nodeCount, int triangleCount, const int* triangles, const double* coordinates,
                     const std::list<TYX::CaeQor::qorBoundingVolumeData>& boundingVolumes);
    ~qorShellToHybrid() override;

    int generateTetMesh(const char* timerName) override;
    int numPyramids() override { return m_nPyramids; }
    int numHexas() override { return m_nHexas; }
    int copyPyramids(int* out) override;
    int copyHexas(int* out) override;
    int copyPyramidComponents(int* out) override;
    int copyHexaComponents(int* out) override;
    int copyFailedNodes(int* out) override;
    int generateLinear3DMesh() override;
    int storeLinearMesh() override;
    int storeLinearNodes() override;
    int storeLinearTetConnectivity() override;
    // Both core stores return the number of rows and need storeLinearNodes to have run.
    int storeLinearPyraConnectivty();
    int storeLinearHexaConnectivty();
    int storeComponentTags() override;
    int generateMidNodes() override;

    int queryPyramidNodeCount() const { return m_nPyramidNodes; }
    int queryHexaNodeCount() const { return m_nHexaNodes; }

private:
    int numberEdges(std::vector<int>& rows, int count, int rowLength, const int (*edges)[2], int firstEdge,
                    int edgeCount, int firstPosition, int& next);

    // Row lengths set by the constructor; they are the stride of m_aiPyramids and m_aiHexas.
    int m_nPyramidNodes = 0;
    int m_nHexaNodes = 0;
    int m_nPyramids = 0;
    int m_nHexas = 0;
    std::vector<int> m_aiPyramids;
    std::vector<int> m_aiHexas;
    std::vector<int> m_aiPyramidComponents;
    std::vector<int> m_aiHexaComponents;
    // Comes from getInstance and is not deleted here.
    qorHybridHexMesher* m_pzHybrid = nullptr;
    bool m_bLinearHexas = false;
    // Shared by all components, so a core node on several envelopes stays one point.
    std::map<int64_t, int> m_zNewNodes;  // library number -> new point
    std::vector<qorHybridComponentRecord> m_zComponents;
};

#endif
