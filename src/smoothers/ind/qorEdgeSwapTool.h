// Diagonal swaps of adjacent triangles on the smoothing step's containers:
// the node map, the element map and the edge multimap.
#ifndef QOR_EDGE_SWAP_TOOL_H
#define QOR_EDGE_SWAP_TOOL_H

#include "qorEdgeMultimap.h"
#include "qorNodeSmooth.h"

class IMeshFace;

class triaedgeswaptool {
public:
    triaedgeswaptool(SmoothNodeMap* nodes, SmoothElementMap* elements, EdgeMultimap* edges);
    virtual ~triaedgeswaptool() = default;

    virtual void setFace(IMeshFace* face) { m_face = face; }
    virtual IMeshFace* getFace() const { return m_face; }

    // Whether swapping the diagonal a-b of its two triangles is possible and
    // improves them by criterion type (1, 2 heights; 3 radius quality and
    // normals; 4 areas).  0 accepted with p, q the apexes of the first and
    // second triangle; 1 rejected, p and q 0.  Type 4 writes the two new
    // areas to newAreas when given.
    int checkSwap(int a, int b, int& p, int& q, int type, double* newAreas = nullptr) const;

    // Smallest and largest height of a triangle from the initial positions
    // (mode 3: evaluated on the face when there is one).  1 without touching
    // the outputs for a non-triangle or a missing node.
    int triangleHeights(int count, const int* nodes, int mode, double& hMin, double& hMax) const;
    // 2 sqrt(3) inradius / longest side of the current (mode 2) or 3-D (mode 3)
    // positions; 1.0 for a non-triangle or a missing node.
    double triangleRadiusQuality(int count, const int* nodes, int mode) const;
    // Signed (u, v) area of the current positions (mode 2) or the 3-D area
    // (mode 3); 1.0 for a non-triangle or a missing node.
    double triangleArea(int count, const int* nodes, int mode) const;
    // Dot product of the unit 3-D normals of two triangles; 1.0 for a
    // non-triangle or a missing node.
    double normalsCosine(const ElementRecord& first, const ElementRecord& second) const;

protected:
    const nodesmooth* node(int id) const;
    // Current (mode 2) or 3-D (mode 3) positions of three nodes; false when
    // one is missing.
    bool cornerPoints(const int* nodes, int mode, double points[3][3]) const;

    SmoothNodeMap* m_nodeMap = nullptr;
    SmoothElementMap* m_elementMap = nullptr;
    EdgeMultimap* m_edgeMap = nullptr;
    IMeshFace* m_face = nullptr;
};

// Point of the face at parameter (u, v); 0 on success.
int evaluateFacePoint(IMeshFace* face, double u, double v, double point[3]);

#endif
