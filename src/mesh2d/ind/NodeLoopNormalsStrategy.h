// The space strategy of a node-loop family with a single loop whose nodes
// carry normals: the closed 3-D loop is unrolled into a planar polygon that
// keeps its edge lengths and its turning angles about the node normals.
// Only the loop's own nodes map: a point is found among the loop positions
// (or polygon points) and answered with its partner.
#ifndef NODELOOPNORMALSSTRATEGY_H
#define NODELOOPNORMALSSTRATEGY_H

#include <vector>

#include "ISpaceStrategy.h"

class IMeshNodeLoopFamily;

class NodeLoopNormalsStrategy : public ISpaceStrategy {
public:
    // Unrolls the family's loop and gives each loop node its polygon point
    // as its (u, v).  A family that is not a normals family, or any failure
    // on the way, leaves the strategy invalid: its mappings then answer 1.
    explicit NodeLoopNormalsStrategy(IMeshNodeLoopFamily* family);

    int mapToPlane(double x, double y, double z, double* u, double* v) override;
    int mapToSpace(double u, double v, double* x, double* y, double* z, int interpolation) override;

    bool isValid() const { return m_bValid; }

private:
    void unfold();
    // The polygon of the edge lengths and turning angles; true when its
    // last edge comes back to the first point.
    bool buildPolygon(const std::vector<double>& lengths, const std::vector<double>& turns);

    std::vector<double> m_zPositions;
    std::vector<double> m_zNormals;
    std::vector<double> m_zPoints2D;
    bool m_bValid = false;

public:
    // An exact mapping.
    double queryFidelity() override { return 1.0; }
};

#endif
