// Post-mesh improvement of a face's finished planar quad-dominant mesh held
// in a qorMesh: merges the nodes of interior sides much shorter than the
// target minimum element length (MEL), and replaces a face of three
// quadrilaterals around one interior node by one quadrilateral and two
// triangles when a side is below the MEL.  Positions are (u, v); lengths are
// measured in space through the face's triangle map when one is given.
#ifndef QOR_MESH_IMPROVE_H
#define QOR_MESH_IMPROVE_H

#include <array>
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
    // Replaces five-quadrilateral patches around interior nodes of valence
    // three by two quadrilaterals and two triangles on the same eight
    // boundary nodes.  True when an element it created is still in the mesh.
    bool remeshValenceThreeNodes();

    // Five element indices: the node's third quad, the pair, and the two
    // outside quads that meet at the pair's shared node.
    using Patch = std::array<int, 5>;
    // Valid interior nodes with exactly three elements, all of them valid
    // quadrilaterals of a tag other than 2, in index order.
    std::vector<int> findValenceThreeNodes(qorMesh& mesh);
    // Up to three patches around the node.
    std::vector<Patch> findPatches(int node, qorMesh& mesh);
    // The corner diagonally opposite the node in a quadrilateral; false when
    // the node is not a corner of it.
    bool oppositeCorner(int element, int node, int& corner, qorMesh& mesh);
    // The patch's boundary loop, starting at first, and its interior nodes.
    void patchBoundaryLoop(int first, const Patch& patch, qorMesh& mesh, std::vector<int>& loop,
                           std::vector<int>& interior);
    // The four new elements of template 0 or 1 as loop positions (a
    // triangle's fourth is -1); empty for other numbers.
    static std::vector<std::array<int, 4>> patchTemplate(int templateNumber);
    // False when a triangle outside the patch lies on the side or uses
    // either of its nodes.
    bool checkTriangleSide(int a, int b, const Patch& patch, qorMesh& mesh);
    // Smooths the loop with the ring of elements around the patch, the
    // template's elements in place of the patch.  True, with the eight
    // smoothed (u, v) in loop order, when the number of sides outside
    // [minLength, maxLength] does not grow.
    bool smoothPatch(int templateNumber, const std::vector<int>& loop, const Patch& patch, double minLength,
                     double maxLength, qorMesh& mesh, double smoothed[16]);
    // Smallest shape quality of the template's elements at the positions,
    // at most 1; an element turned against the (u, v) orientation gets -1.
    static double patchQuality(int templateNumber, const double positions[16]);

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

    // Whether the node is one remeshValenceThreeNodes treats.
    bool isValenceThreeNode(int node, qorMesh& mesh) const;

    qorMesh* mesh;
    std::vector<ShortEdge> shortEdgeQueue;  // min-heap on length
    // Buffers of smoothPatch, kept between candidates.
    std::vector<int> ringElements;
    std::vector<int> localNodes;
    std::vector<uint8_t> localFixed;
    std::vector<double> localUV;
    std::vector<uint64_t> localElements;
    std::vector<uint64_t> localMoved;
    std::vector<uint64_t> sideKeys;
    double melTarget;
    double maxElementSize;
    int32_t faceId = 0;
    ITriangleMap* faceGeometry = nullptr;
};

#endif
