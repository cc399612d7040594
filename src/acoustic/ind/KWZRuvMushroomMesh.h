// The mushroom mesh model of the open-duct job: the ring of the opening
// (nodes, edges and the edges of each node), the parameters of the run, the
// input checks and the generated surface.
#ifndef QOR_KWZRUVMUSHROOMMESH_H
#define QOR_KWZRUVMUSHROOMMESH_H

#include "KWZNIB3DElement.h"
#include "KWZNIB3DPlane.h"

#include <cstdint>
#include <map>
#include <set>

class KWZRuvMushroomProgressReporter;

// Failures of the open-duct job, raised by value; each is the job's result.
enum qor_Te_OPEN_DUCT_ErrorType : int32_t {
    QOR_OPEN_DUCT_NOT_A_RING = 274,
    QOR_OPEN_DUCT_NOT_PLANAR = 275,
    QOR_OPEN_DUCT_FOLD_BACK_RADIUS_TOO_LARGE = 277,
    QOR_OPEN_DUCT_RADIUS_TOO_SMALL = 278,
    QOR_OPEN_DUCT_FOLD_BACK_DISTANCE_TOO_SHORT = 279,
    // A generated surface that is not one conforming, consistently oriented
    // surface open only along the ring (the general code "Failed to surface
    // mesh in 3D").
    QOR_OPEN_DUCT_SURFACE_NOT_CLOSED = 89,
};

// Edges under the edge order: two edges over the same two nodes count once.
using KWZRuvEdgeSet = std::set<KWZEdgePtr, KWZEdgeLess>;

// The edges of one node: each edge over two given nodes once, iterated in
// insertion order.
class KWZRuvNodeEdges {
public:
    // False (and nothing kept) when an edge over the same nodes is held.
    bool Insert(const KWZEdgePtr& edge);
    const KWZEdgeList& Edges() const { return m_zOrder; }
    std::size_t size() const { return m_zOrder.size(); }

private:
    KWZEdgeList m_zOrder;
    KWZRuvEdgeSet m_zSeen;
};

using KWZRuvNodeEdgeMap = std::map<KWZNodePtr, KWZRuvNodeEdges, KWZNodeSerialLess>;
using KWZRuvNodeElementMap = std::map<KWZNodePtr, KWZElementSet, KWZNodeSerialLess>;
using KWZRuvNodeNodeMap = std::map<KWZNodePtr, KWZNodePtr, KWZNodeSerialLess>;

// A point in the plane of the opening (section check only).
class KWZRuvPoint2D {
public:
    KWZRuvPoint2D(double dx, double dy) : x(dx), y(dy) {}
    virtual ~KWZRuvPoint2D() = default;
    KWZRuvPoint2D(const KWZRuvPoint2D&) = default;
    KWZRuvPoint2D& operator=(const KWZRuvPoint2D&) = default;

    double x;
    double y;
};

class KWZRuvMushroomMesh {
public:
    // Takes over the three containers (the caller's are left empty).
    KWZRuvMushroomMesh(KWZNodeSet&& inputNodes, KWZRuvEdgeSet&& inputEdges, KWZRuvNodeEdgeMap&& inputNodeEdges);
    virtual ~KWZRuvMushroomMesh();
    KWZRuvMushroomMesh(const KWZRuvMushroomMesh&) = delete;
    KWZRuvMushroomMesh& operator=(const KWZRuvMushroomMesh&) = delete;

    // Stores the parameters (the plane is copied) and the mean length of
    // the input edges (0 without edges).
    void SetParameters(double dFoldBackDistance, double dFoldBackRadius, const KWZVec3& zNormal,
                       const KWZNIB3DPlane& zPlane, double dRadius, double dElementSize);

    // Each returns true or raises a qor_Te_OPEN_DUCT_ErrorType; a message
    // goes to the reporter only when one is given.
    // The nodes and edges form one closed ring (else 274).
    bool CheckRing(KWZRuvMushroomProgressReporter* pzReporter);
    // Projects the ring onto the plane, fixes the centre, the mean ring
    // radius and the fold-back offset; no node farther than 4 % of the mean
    // radius from the plane (else 275).
    bool CheckPlane(const double* centrePoint, KWZRuvMushroomProgressReporter* pzReporter, double tol);
    // Finite coordinates (and centre point), nodes spanning a plane, and the
    // ring seen along the normal winding once round the centre (the given
    // point, else the mean of the nodes) with each node turning further in
    // one sense: no coincident neighbours, no crossing edges, no node at the
    // centre.  Else 274, with the reason on log channel 1.
    bool CheckRingShape(const double* centrePoint, KWZRuvMushroomProgressReporter* pzReporter);
    // Circle or ellipse; a warning only, sets the largest ring radius.
    bool CheckSection(KWZRuvMushroomProgressReporter* pzReporter, double tol);
    // Plane coordinates of a ring point P against the axis ends A, A' (at
    // distance a from the centre) and B, B' (at distance b).
    static KWZRuvPoint2D SectionPoint(const KWZVec3& zP, const KWZVec3& zA, const KWZVec3& zAOpposite,
                                      const KWZVec3& zB, const KWZVec3& zBOpposite, double a, double b, double tol);
    // The fold-back radius within its maximum (else 277).
    bool CheckFoldBackRadius(KWZRuvMushroomProgressReporter* pzReporter);

    // Parameters that cannot give a surface, each with a line on log
    // channel 1: a radius not finite or not positive (278); a fold-back
    // radius not finite or pulling the tube's ring onto the centre (277,
    // with a message to the reporter); a fold-back distance or element size
    // not finite or not positive, or an element size that leaves a ring of
    // the cylinder or the spheres fewer than three nodes (279).
    bool CheckSizes(KWZRuvMushroomProgressReporter* pzReporter);

    // Builds the mushroom surface into nodes, elements and nodeElements;
    // raises 278 or 279.  The reporter is not used.
    void Generate(KWZRuvMushroomProgressReporter* pzReporter, double tol);

    // The input nodes in walking order from `first`, following the input
    // edges; stops early when the walk cannot go on.
    KWZNodeList WalkRing(const KWZNodePtr& first) const;
    // The projections of the walked ring, the first ring node first.
    KWZNodeList OrderedRing() const;

    // Turns the elements so that each shared edge is run once in each
    // direction, with the normals pointing out of the region the surface
    // and the opening enclose.
    void OrientSurface();
    // The generated surface is one conforming, consistently oriented
    // surface of non-degenerate elements whose only free edges are the
    // input ring's and which uses every node it holds; else raises
    // QOR_OPEN_DUCT_SURFACE_NOT_CLOSED with a message to the reporter.
    void CheckSurface(KWZRuvMushroomProgressReporter* pzReporter) const;

    KWZNodeSet nodes;
    KWZRuvEdgeSet edges;
    KWZElementList elements;
    KWZRuvNodeEdgeMap nodeEdges;
    KWZRuvNodeElementMap nodeElements;
    KWZRuvNodeNodeMap projectedOf;
    KWZRuvNodeNodeMap originalOf;
    double foldBackDistance = 0.0;
    double foldBackRadius = 0.0;
    KWZVec3 normal{0.0, 0.0, 0.0};
    KWZNIB3DPlane plane;
    double radius = 0.0;
    double elementSize = 0.0;
    double meanEdgeLength = 0.0;
    double foldBackOffset = 0.0;
    KWZNodePtr centre;
    KWZNodeList ringNodes;
    double largestRingRadius = 0.0;
    double meanRingRadius = 0.0;
};

#endif
