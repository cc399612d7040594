// The module's volume object: layers grown from the layer faces of each
// volume sent, the envelope left inside them and the layer elements.
//
// Each volume (entity) keeps the face elements and edge segments sent while
// it was current; GenerateLayers builds the layers of every volume that has
// a layer face (BLMM_VolumeLayers.h tells how) and answers 0, or one of the
// BLMM_TeGenerateCode reasons with no output at all.  The boundary-layer
// type of SetBoundaryLayerFace is not used: every layer face grows
// (layers, first, other) as the contract's heights say.  Quadratic layers
// only mark the layer faces' elements as not linear; the module never makes
// mid-nodes.
//
// Per volume: new face, edge and volume nodes (of the current volume), the
// output faces (every face of the volume that is not already given by an
// earlier volume), the envelope faces and the wedges and hexahedra.  Face
// handles are 1-based positions in one list of all output and envelope
// faces.
#ifndef QOR_BLMM_VOLUMEMESHER_H
#define QOR_BLMM_VOLUMEMESHER_H

#include "BLMM_Input.h"
#include "BLMM_VolumeLayers.h"

#include <string>
#include <vector>

class BLMMVolumeMesher final : public IBLMMVolumeMesher, public BLMMInputObject {
public:
    BLMMVolumeMesher() = default;
    ~BLMMVolumeMesher() = default;

    // Face elements and edges are kept per volume as well.
    void AddEdge(int64_t edgeId, int64_t nodeA, int64_t nodeB) override;
    void AddTriangle(int64_t faceId, int64_t a, int64_t b, int64_t c) override;
    void AddQuad(int64_t faceId, int64_t a, int64_t b, int64_t c, int64_t d) override;

    int GenerateLayers() override;

    // New nodes of the current volume.
    uint64_t GetNumNewEdges() override;
    void GetNewEdge(uint64_t i, int64_t& edgeTag, uint64_t& numNodes) override;
    void GetNewEdgeNode(uint64_t i, uint64_t j, int64_t& tag, double& x, double& y, double& z) override;
    uint64_t GetNumNewFaces() override;
    void GetNewFace(uint64_t i, int64_t& faceTag, uint64_t& numNodes) override;
    void GetNewFaceNode(uint64_t i, uint64_t j, int64_t& tag, double& x, double& y, double& z) override;

    void SetBoundaryLayerFace(int64_t faceId, bool typeIsOne, int64_t layers, double first,
                              double other) override;
    uint64_t GetNumNewVolumes() override;
    void GetNewVolume(uint64_t i, int64_t& ignored, uint64_t& numNodes) override;
    void GetNewVolumeNode(uint64_t i, uint64_t j, int64_t& tag, double& x, double& y, double& z) override;
    uint64_t GetNumMeshingVolumes() override;
    void ReservedVolumeA() override {}
    void GetNumEnvelopeFaces(uint64_t volumeHandle, uint64_t& numFaces) override;
    void GetEnvelopeFace(uint64_t volumeHandle, uint64_t i, int64_t& faceTag, uint64_t& faceHandle,
                         uint64_t& numTriangles, uint64_t& numQuads) override;
    void GetEnvelopeTriangle(uint64_t faceHandle, uint64_t i, int64_t tags[3]) override;
    void GetEnvelopeQuad(uint64_t faceHandle, uint64_t i, int64_t tags[4]) override;
    void ReservedVolumeB() override {}
    void GetNumOutputFaces(uint64_t volumeHandle, uint64_t& numFaces) override;
    void GetOutputFace(uint64_t volumeHandle, uint64_t i, int64_t& faceTag, uint64_t& faceHandle,
                       uint64_t& numTriangles, uint64_t& numQuads) override;
    void GetOutputTriangle(uint64_t faceHandle, uint64_t i, int64_t tags[3], bool& linearEdges) override;
    void GetOutputQuad(uint64_t faceHandle, uint64_t i, int64_t tags[4], bool& linearEdges) override;
    void GetElementCounts(uint64_t& tets, uint64_t& pyramids, uint64_t& wedges, uint64_t& hexas) override;
    void GetTetra(uint64_t i, int64_t& ignored, int64_t tags[4]) override;
    void GetPyramid(uint64_t i, int64_t& ignored, int64_t tags[5]) override;
    void GetWedge(uint64_t i, int64_t& ignored, int64_t tags[6]) override;
    void GetHexa(uint64_t i, int64_t& ignored, int64_t tags[8]) override;

    // Why the last GenerateLayers made no layers (empty after success).
    const std::string& lastRefusal() const { return m_zRefusal; }

private:
    struct VolumeInput {
        std::vector<blmm::VolumeSkin::Element> elements;
        std::vector<blmm::VolumeSkin::Segment> segments;
        std::unordered_map<blmm::Tag, blmm::LayerFaceSpec> layerFaces;
    };
    struct VolumeOutput {
        bool built = false;
        blmm::VolumeLayers layers;
        std::vector<uint64_t> outputHandles;
        std::vector<uint64_t> envelopeHandles;
    };

    VolumeInput* currentInput();
    const VolumeOutput* currentOutput() const;
    const VolumeOutput* outputOf(uint64_t volumeHandle) const;
    const blmm::FaceMesh* faceOf(uint64_t faceHandle) const;
    void clearLayers();

    std::vector<VolumeInput> m_zVolumes;
    std::vector<VolumeOutput> m_zOutputs;
    std::vector<const blmm::FaceMesh*> m_zFaceHandles;
    std::string m_zRefusal;
};

#endif
