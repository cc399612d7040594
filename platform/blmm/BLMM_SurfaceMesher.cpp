/*
 * Keeps the surface mesher's settings and hands out its finished faces. The setters fill
 * containers keyed by face, or by edge and face, and GenerateLayers wraps generate() and passes on
 * its code. The getters read m_zOutputFaces by index; that list is emptied before each run and
 * again after a run that does not end in BLMM_GENERATED.
 */
#include "BLMM_SurfaceMesher.h"

#include <cmath>

void BLMMSurfaceMesher::SetBoundaryLayerEdge(int64_t edgeId, int64_t faceId, bool /*typeIsOne*/, int64_t layers,
                                             double first, double other)
{
    // A second call for the same edge and face replaces the first; the same edge may hold other
    // values in another face.
    m_zLayerEdges[{edgeId, faceId}] = LayerEdge{layers, first, other};
}

void BLMMSurfaceMesher::MarkFace(int64_t faceId)
{
    m_zMarkedFaces.insert(faceId);
}

void BLMMSurfaceMesher::SetFaceElementSize(int64_t faceId, int /*kind*/, double size)
{
    m_zFaceSizes[faceId] = size;
}

int BLMMSurfaceMesher::GenerateLayers()
{
    clearOutput();
    m_zOutputFaces.clear();
    const int code = generate();
    // Whatever a failed run has already stored is thrown away, so the getters do not serve
    // half-built faces.
    if (code != BLMM_GENERATED) {
        clearOutput();
        m_zOutputFaces.clear();
    }
    return code;
}


void BLMMSurfaceMesher::GetOutputFace(uint64_t i, int64_t& faceTag)
{
    faceTag = i < m_zOutputFaces.size() ? m_zOutputFaces[i].tag : 0;
}

void BLMMSurfaceMesher::GetOutputCounts(uint64_t i, uint64_t& triangles1, uint64_t& quads1, uint64_t& triangles2,
                                        uint64_t& quads2)
{
    // Zeroed first, so an index past the end reads as a face without elements.
    triangles1 = quads1 = triangles2 = quads2 = 0;
    if (i >= m_zOutputFaces.size())
        return;
    const OutputFace& face = m_zOutputFaces[i];
    triangles1 = face.triangles1.size();
    quads1 = face.quads1.size();
    triangles2 = face.triangles2.size();
    quads2 = face.quads2.size();
}

namespace {

template <size_t N>
void copyTags(const std::vector<std::array<int64_t, N>>& list, uint64_t k, int64_t* tags)
{
    // A null target or an index past the end leaves the caller's array untouched.
    if (tags == nullptr || k >= list.size())
        return;
    for (size_t c = 0; c < N; ++c)
        tags[c] = list[k][c];
}

}  // namespace

void BLMMSurfaceMesher::GetTriangle1(uint64_t i, uint64_t k, int64_t tags[3])
{
    if (i < m_zOutputFaces.size())
        copyTags(m_zOutputFaces[i].triangles1, k, tags);
}

void BLMMSurfaceMesher::GetQuad1(uint64_t i, uint64_t k, int64_t tags[4])
{
    if (i < m_zOutputFaces.size())
        copyTags(m_zOutputFaces[i].quads1, k, tags);
}

void BLMMSurfaceMesher::GetTriangle2(uint64_t i, uint64_t k, int64_t tags[3])
{
    if (i < m_zOutputFaces.size())
        copyTags(m_zOutputFaces[i].triangles2, k, tags);
}

void BLMMSurfaceMesher::GetQuad2(uint64_t i, uint64_t k, int64_t tags[4])
{
    if (i < m_zOutputFaces.size())
        copyTags(m_zOutputFaces[i].quads2, k, tags);
}
