// Adaptive surface meshing, the local element modification (LEM): adapts an
// existing triangle mesh in place to the node size field (splits, collapses,
// swaps, smoothing) and records per face which elements went and which are
// new.
#ifndef QOR_QOR_SURFACE_ADAPTIVE_MESHING_H
#define QOR_QOR_SURFACE_ADAPTIVE_MESHING_H

#include <map>
#include <set>

#include "IqorAdaptiveMesher.h"

class IElementEdge;
class qorSurfaceAdaptiveRemesh;

class qorSurfaceAdaptiveMeshing : public IqorAdaptiveMesher {
public:
    // The process-wide object: made on first request; null while none exists;
    // deleted with the mesh data query's release.
    static qorSurfaceAdaptiveMeshing* getInstance();
    static qorSurfaceAdaptiveMeshing* queryInstance();
    static void releaseInstance();

    ~qorSurfaceAdaptiveMeshing() override = default;

    int remesh(int count, IMeshFace** faces, bool generateMidNodes) override;

    // Per face (host id): the ids of the elements the last run removed from
    // it, and of those it added; counts, then copies in ascending id order
    // answering the number written.  0 for an unknown face.
    int queryNumFaceListItems(int faceId);
    int queryFaceListItems(int faceId, int* elementIds);
    int queryNumFaceExtraItems(int faceId);
    int queryFaceExtraItems(int faceId, int* elementIds);

    // True when every mesh edge of the faces is used by one face, or by two
    // faces in opposite senses; otherwise a fatal report on the edge, code
    // 235 and false.
    static bool areFacesConsistentlyOriented(qorSurfaceAdaptiveRemesh* controller, int count, IMeshFace** faces,
                                             int* code);
    // One pass of three-dimensional edge swapping over the element edges
    // owned by the face (all element edges without one); 0, or the failure.
    static int swapEdgesIn3DSpace(IMeshFace* face);

    // Steps of remesh, open for tests.
    int remeshUniform(int count, IMeshFace** faces, double size, bool generateMidNodes);
    int remeshWithSizeField(int count, IMeshFace** faces, bool generateMidNodes);

private:
    using IdSet = std::set<int>;
    // Keyed by the face's host id.
    std::map<int, IdSet> m_zBefore;
    std::map<int, IdSet> m_zRemoved;
    std::map<int, IdSet> m_zNew;
    std::set<int> m_zSmoothed;
};

#endif
