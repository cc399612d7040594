// The module's volume object: layers grown from the layer faces of each
// volume sent, the envelope left inside them and the layer elements.
#ifndef QOR_BLMM_VOLUMEMESHER_H
#define QOR_BLMM_VOLUMEMESHER_H

#include "BLMM_Input.h"

class BLMMVolumeMesher final : public IBLMMVolumeMesher, public BLMMInputObject {
public:
    BLMMVolumeMesher() = default;
    ~BLMMVolumeMesher() = default;

    int GenerateLayers() override;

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
};

#endif
