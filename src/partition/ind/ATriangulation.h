// A triangle surface given as flat arrays (node coordinates, triangle node
// triples) and the edge topology and adjacency derived from it, with the
// per-node and per-triangle geometric arrays the partitioning passes fill
// and read.  All indices are 0-based internal indices; host labels travel
// beside them only for reports and host queries.
#ifndef QOR_ATRIANGULATION_H
#define QOR_ATRIANGULATION_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class CHshTblFix;

// Rotated node triple of a triangle (smallest node first, orientation kept).
using ATriangleKey = std::array<int, 3>;

struct ATriangleKeyHash {
    size_t operator()(const ATriangleKey& key) const noexcept
    {
        uint64_t h = static_cast<uint32_t>(key[0]);
        h = h * 0x9E3779B97F4A7C15ull + static_cast<uint32_t>(key[1]);
        h = h * 0x9E3779B97F4A7C15ull + static_cast<uint32_t>(key[2]);
        return static_cast<size_t>(h ^ (h >> 29));
    }
};

class ATriangulation {
public:
    // Empty surface: counts 0, no arrays, no holes computed (-1).
    ATriangulation();
    // Copies nNodes coordinate triples and nTris node triples.  Throws the
    // general error 28 when memory is exhausted.
    ATriangulation(int nNodes, const double* coordinates, int nTris, const int* triangleNodes);
    virtual ~ATriangulation();
    ATriangulation(const ATriangulation&) = delete;
    ATriangulation& operator=(const ATriangulation&) = delete;

    // Edge table, edge nodes, triangle edges and edge triangles (appends:
    // runs once per surface); logs the edge count.
    void buildEdges();
    // Triangles and distinct neighbour nodes of every node.
    void buildNodeAdjacency();
    // Rotated node triple of every triangle to the triangle (first wins).
    void buildTriangleKeyMap();
    // The triangle with exactly this oriented node triple, or -1 (needs
    // buildTriangleKeyMap).
    int findTriangleByNodes(const int* triple) const;
    // The rotation used as key: smallest node first, cyclic order kept.
    static ATriangleKey makeTriangleKey(int a, int b, int c);

    // Ascending ids of the edges incident to a node (builds the node
    // adjacency when it is missing).
    std::vector<int> queryNodeEdges(int node);
    // The single edge joining two nodes, or -1.
    int findEdgeBetweenNodes(int a, int b);

    int queryNodeFlags(int node) const;
    // ORs bits into the node's flag word (sizes the words when needed).
    void setNodeFlags(int node, int bits);

    void countFreeAndNonManifoldEdges();
    int computeEulerCharacteristic() const;

    // Unit normals and areas; true when a triangle is degenerate (each one
    // logged with its node labels).
    bool computeTriangleNormals();
    // Corner angles in degrees; 0, or 1 when anything failed.
    int computeTriangleAngles();

    // Curvature invariants of every node; 0, or 1 when an exception ended
    // the computation.  Computes only once.
    int computeDiscreteInvariantCurvature(bool writeDebugFile);
    // Crease direction of every node from its medial quadric (once).
    void computeMedialQuadricCreaseDirections();
    // Convexity of an edge against a dihedral cosine bound.
    bool isEdgeConvex(int edge, double cosineBound);

    // Address of y (axis 1), z (axis 2) or x (any other axis) of a 3-vector.
    static double* getCoordinateByAxis(double* point, int axis);
    static const double* getCoordinateByAxis(const double* point, int axis);
    // Length of v; v is scaled to unit length when the length is positive.
    static double normaliseVector(double* v);
    static std::array<double, 3> scaleVector(const double* v, double s);

    // Node label for reports: the host label, else index + 1.
    int reportNodeLabel(int node) const;

    int m_nNodes;
    int m_nTris;
    int* m_aiTriNodes;
    double* m_adNodeCoords;
    std::vector<int> m_aiNodeLabels;
    std::vector<int> m_aiTriLabels;
    std::vector<int> m_aiNodeFlags;
    std::vector<int> m_aiEdgeFlags;
    double* m_adTriNormals;
    std::vector<double> m_adTriAreas;
    int m_nEdges;
    std::vector<std::vector<int>> m_aaiEdgeNodes;
    std::vector<std::vector<int>> m_aaiTriEdges;
    std::vector<std::vector<int>> m_aaiEdgeTris;
    std::vector<std::vector<int>> m_aaiNodeTris;
    std::vector<std::vector<int>> m_aaiNodeNeighbours;
    int m_nFreeEdges;
    int m_nNonManifoldEdges;
    int m_nHoles;
    int m_nNonManifoldVertices;
    std::vector<std::array<double, 3>> m_adNodeCreaseDirection;
    std::vector<std::vector<double>> m_aadTriAngles;
    std::vector<double> m_adAngleDefect;
    std::vector<double> m_adMeanCurvature;
    std::vector<double> m_adAbsCurvature;
    std::vector<double> m_adInvGaussCurvature;
    std::vector<double> m_adInvMeanCurvature;
    std::vector<double> m_adInvAbsCurvature;
    std::unordered_map<ATriangleKey, int, ATriangleKeyHash> m_mapTriKeyToTri;
    std::array<double, 3> m_adPrincipalCentre;
    std::array<double, 3> m_adPrincipalAxisX;
    std::array<double, 3> m_adPrincipalAxisY;
    std::array<double, 3> m_adPrincipalAxisZ;
    bool m_bDebugFiles;
    bool m_bDebugCurvatureFiles;
    std::unique_ptr<CHshTblFix> m_pEdgeTable;

protected:
    // Copies the surface arrays (used by the constructor from arrays and by
    // the partitioner's input).
    void copySurface(int nNodes, const double* coordinates, int nTris, const int* triangleNodes);
    void releaseSurface();
};

#endif
