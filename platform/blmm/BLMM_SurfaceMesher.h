// The module's surface object: rows of quadrilaterals along the layer
// edges inside planar faces, the rest of each changed face triangulated
// again in its plane.
#ifndef QOR_BLMM_SURFACEMESHER_H
#define QOR_BLMM_SURFACEMESHER_H

#include "BLMM_Input.h"

#include <array>
#include <map>
#include <set>
#include <vector>

class BLMMSurfaceMesher final : public IBLMMSurfaceMesher, public BLMMInputObject {
public:
    BLMMSurfaceMesher() = default;
    ~BLMMSurfaceMesher() = default;

    int GenerateLayers() override;

    void SetBoundaryLayerEdge(int64_t edgeId, int64_t faceId, bool typeIsOne, int64_t layers, double first,
                              double other) override;
    void MarkFace(int64_t faceId) override;
    void ReservedSurfaceA() override {}
    void SetFaceElementSize(int64_t faceId, int kind, double size) override;
    void ReservedSurfaceB() override {}
    void GetOutputFace(uint64_t i, int64_t& faceTag) override;
    void GetOutputCounts(uint64_t i, uint64_t& triangles1, uint64_t& quads1, uint64_t& triangles2,
                         uint64_t& quads2) override;
    void GetTriangle1(uint64_t i, uint64_t k, int64_t tags[3]) override;
    void GetQuad1(uint64_t i, uint64_t k, int64_t tags[4]) override;
    void GetTriangle2(uint64_t i, uint64_t k, int64_t tags[3]) override;
    void GetQuad2(uint64_t i, uint64_t k, int64_t tags[4]) override;

    // A layer definition along an edge inside a face.
    struct LayerEdge {
        int64_t layers = 0;
        double first = 0.0;
        double other = 1.0;
    };
    // One output face: its elements in two groups.
    struct OutputFace {
        int64_t tag = 0;
        std::vector<std::array<int64_t, 3>> triangles1;
        std::vector<std::array<int64_t, 4>> quads1;
        std::vector<std::array<int64_t, 3>> triangles2;
        std::vector<std::array<int64_t, 4>> quads2;
    };

private:
    int generate();

    std::map<std::pair<int64_t, int64_t>, LayerEdge> m_zLayerEdges;  // (edge, face)
    std::map<int64_t, double> m_zFaceSizes;
    std::set<int64_t> m_zMarkedFaces;
    std::vector<OutputFace> m_zOutputFaces;
};

#endif
