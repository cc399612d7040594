// A temporary sample mesh of one face, made to measure the face (its medial
// axis) and removed again: the face's edge count requests, sizes and mesher
// state are changed for the sample and given back by restore().
#ifndef QOR_FACE_SAMPLE_MESH_H
#define QOR_FACE_SAMPLE_MESH_H

#include <utility>
#include <vector>

class IMeshEdge;
class IMeshFace;
class INode;
class IqorSurfaceMesher;

class qorFaceSampleMesh {
public:
    explicit qorFaceSampleMesh(IMeshFace* face) : m_pzFace(face) {}

    // Remembers and drops the positive element-count requests of the face's
    // edges, resets the edge and vertex values, scales the face's element
    // size by sizeFactor and offers every edge the edge size.
    void prepare(double sizeFactor, double edgeSize);
    // Discretises the face's boundary, once more after a failure: true when
    // one of the two succeeded.
    bool discretizeBoundary();
    // Meshes the face alone with the sampler at the face's own size (mesher
    // state 2, surface meshing context 2): the sampler's code.
    int mesh(IqorSurfaceMesher* sampler);
    // Removes the sample mesh with the meshes of the unfrozen edges that had
    // none before the sample (an edge meshed before keeps its mesh), sets
    // the size factor, resets the edge and vertex values, returns to the
    // facet triangle map, resets the mesher state (7), mesher option and
    // meshing state (-1) and raises the remembered count requests again.
    void restore(double sizeFactor);

private:
    IMeshFace* m_pzFace;
    std::vector<std::pair<IMeshEdge*, int>> m_zCounts;
    std::vector<IMeshEdge*> m_zMeshedEdges;  // edges with interior nodes before the sample
};

#endif
