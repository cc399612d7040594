// Post-mesh improvement of a face's finished planar quad-dominant mesh held
// in a qorMesh: merges the nodes of interior sides much shorter than the
// target minimum element length (MEL), and replaces a face of three
// quadrilaterals around one interior node by one quadrilateral and two
// triangles when a side is below the MEL.  Positions are (u, v); lengths are
// measured in space through the face's triangle map when one is given.
#ifndef QOR_MESH_IMPROVE_H
#define QOR_MESH_IMPROVE_H

#include <cstdint>
#include <vector>

class qorMesh;
class ITriangleMap;

class qorMeshImprove {
public:
    qorMeshImprove(qorMesh* mesh, double melTarget, double maxElementSize);
    virtual ~qorMeshImprove() = default;
    qorMeshImprove(const qorMeshImprove&) = delete;
    qorMeshImprove& operator=(const qorMeshImprove&) = delete;

    void setFaceGeometry(ITriangleMap* geometry) { faceGeometry = geometry; }
    // The face's application id, written in the log message.
    void setFaceId(int id) { faceId = id; }

    // Marks boundary nodes, queues and collapses short interior sides.  0.
    int removeShortEdges();
    // Status of the last evaluation on the face (0 when none was made).
    int replaceThreeQuads();
    // Remeshes five-quad patches around interior nodes of valence three.
    bool remeshValenceThreeNodes();

    // Both nodes of every side with exactly one element get the boundary flag.
    void markBoundaryNodes();
    // Distance in space through the face geometry, else (or when an
    // evaluation fails) in the (u, v) plane.
    double edgeLength(const double p[2], const double q[2]);
    void queueShortEdges();
    void collapseShortEdges();
    // Merges node remove into node keep (positions unchanged); false, with
    // nothing changed, when an element would invert or flatten.
    bool collapseEdge(int keep, int remove);

private:
    struct ShortEdge {
        int32_t a;
        int32_t b;
        double length;
    };
    void pushShortEdge(int a, int b, double length);
    // Evaluates (u, v) on the face; the map's status, 0 on success.
    int evaluate(const double p[2], double xyz[3]);

    qorMesh* mesh;
    std::vector<ShortEdge> shortEdgeQueue;  // min-heap on length
    double melTarget;
    double maxElementSize;
    int32_t faceId = 0;
    ITriangleMap* faceGeometry = nullptr;
};

#endif
