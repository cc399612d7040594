// The linear (bilinear) quadrilateral strategy with its element record,
// point-on-element and edge-proximity queries, and ray intersection by
// recursive subdivision of the natural domain.
#ifndef QOR_TYPE_LINEAR_QUAD_STRATEGY_H
#define QOR_TYPE_LINEAR_QUAD_STRATEGY_H

#include "CaeUtils_BoundingBox.h"
#include "typeElemStrategy.h"

// Cached geometry of one quadrilateral element.
struct quadElementRecord {
    double meanSideLength = 0.0;  // mean of |node2 - node1| and |node4 - node3|
    double elementFrame[16] = {};  // world -> element frame (centroid, unit normal as third axis)
    TYX::CaeUtils::BoundingBox worldBox;
    TYX::CaeUtils::BoundingBox localBox;
    double perimeter = 0.0;
    double worldNodes[4][3] = {};
    double localNodes[4][3] = {};
};

class typeLinearQuadStrategy : public typeElemStrategy {
public:
    // Deepest level of the ray search's subdivision.
    static constexpr int kMaxRayDepth = 150;

    int32_t shapeFunctions(const double natural[3], double* weights) const override;
    int32_t naturalFromWeights(double natural[3], const double* weights) const override;
    int32_t initCentroid() override;
    int32_t initNaturalRange() override;
    int32_t clampToElement(double natural[3]) const override;
    int32_t shapeDerivativesEta(const double natural[3], double* derivatives) const override;
    int32_t shapeDerivativesXi(const double natural[3], double* derivatives) const override;

    // Fills the record of the element with the four nodes (12 doubles).
    // Returns 0.
    virtual int32_t buildQuadRecord(const double nodes[12], quadElementRecord& record) const;
    // 0 when the point lies within the tolerance of the element (position,
    // normal and natural point written), 1 when not.
    virtual int32_t isPointOnQuad(const quadElementRecord& record, double tolerance, const double point[3],
                                  double position[3], double normal[3], double natural[3]) const;
    // Ray search in one natural rectangle.  nodes are in the ray frame (the
    // ray runs along +z from the origin); corners in the order (min, min),
    // (max, min), (max, max), (min, max).  1 hit, 0 none, -1 too deep or a
    // bad side.
    virtual int32_t intersectRaySubpatch(const double* rayNodes, int32_t searchType, const double naturalMin[2],
                                         const double naturalMax[2], const double cornerPositions[12],
                                         const double cornerNormals[12], double tolerance, int32_t side,
                                         int32_t depth, double natural[3], double maxRayParameter) const;
    // 0 no hit, 1 hit (natural written), 2 solve directly, 3 subdivide.
    virtual int32_t classifyRaySubpatch(const double* rayNodes, const double cornerPositions[12],
                                        const double naturalMin[2], const double naturalMax[2], double tolerance,
                                        double natural[3], double maxRayParameter, double flatness) const;
    // Whether the segment comes within the tolerance of edge 0 (node1-node2),
    // 1 (node2-node3), 2 (node4-node3) or 3 (node1-node4); parameters
    // receives the closest points' fractions (edge, segment).
    virtual bool isSegmentNearQuadEdge(const quadElementRecord& record, int32_t edge, double parameters[2],
                                       const double segmentStart[3], const double segmentEnd[3],
                                       double tolerance) const;
    // Whether the point lies within the tolerance of edge k (node k+1 to node
    // k+2, edge 3 node4 to node1); edgeParameter (may be null) receives the
    // fraction along the edge.
    virtual bool isPointNearQuadEdge(const quadElementRecord& record, const double point[3], int32_t edge,
                                     double tolerance, double* edgeParameter) const;
    // Front (bit 1) and back (bit 2) hits of the ray with the element; the
    // hit outputs may be null to skip that search.  A negative maximum ray
    // parameter means unbounded.
    virtual int32_t intersectRay(const double nodes[12], const double origin[3], const double direction[3],
                                 double tolerance, double* frontHit, double frontNatural[3], double* backHit,
                                 double backNatural[3], double maxRayParameter) const;
    // Visits the four quarters of a rectangle in the search type's order;
    // grids are 3 x 3 (index 3 * etaIndex + xiIndex) of positions and normals.
    virtual int32_t searchRaySubpatches(const double* rayNodes, int32_t searchType, const double naturalMin[2],
                                        const double naturalMid[2], const double naturalMax[2],
                                        const double gridPositions[27], const double gridNormals[27],
                                        double tolerance, int32_t side, int32_t depth, double natural[3],
                                        double maxRayParameter) const;
};

QOR_ELEM_STRATEGY_LEAF(typePSSLQStrategy, typeLinearQuadStrategy);
QOR_ELEM_STRATEGY_LEAF(typePSTLQStrategy, typeLinearQuadStrategy);
QOR_ELEM_STRATEGY_LEAF(typePLTLQStrategy, typeLinearQuadStrategy);
QOR_ELEM_STRATEGY_LEAF(typeTNLQStrategy, typeLinearQuadStrategy);

#endif
