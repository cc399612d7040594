// Two-dimensional cross-field solver: a field of N-fold symmetric
// directions over a triangulation of a face's parameter plane, aligned with
// the boundary, smooth inside, with the triangles where it is singular.
#ifndef CAEQOR_CFMESHER_CROSS_FIELD_SOLVER_2D_H
#define CAEQOR_CFMESHER_CROSS_FIELD_SOLVER_2D_H

#include <memory>

namespace TYX::CaeQor::CFMesher {

class ICrossFieldSolver2d {
public:
    virtual ~ICrossFieldSolver2d() = default;

    // nodeCount nodes with two doubles (u, v) each; triangles as three
    // 0-based node indices; edgeCount boundary chains, the number of nodes
    // of each in edgeNodeCounts and their node indices, chain after chain,
    // in edgeNodes.  alignment is the angle (radians) between the boundary
    // tangent and the field there; symmetry the order of the field (4: a
    // cross).  False (nothing kept) for input that is not a triangulation
    // of those nodes.
    virtual bool initialise(int nodeCount, const double* uv, int triangleCount, const int* triangles,
                            int edgeCount, const int* edgeNodeCounts, const int* edgeNodes, double alignment,
                            int symmetry) = 0;
    // With enable, solve appends its report to the file (append false: the
    // file is started anew by the first report).
    virtual void setLogFile(bool enable, const char* fileName, bool append) = 0;
    virtual bool solve() = 0;
    // Finds the singular triangles of the solved field.
    virtual void locateSingularities() = 0;
    // One angle per node (radians from the u axis): a direction of the field.
    virtual void getNodeAngles(double* angles) const = 0;
    virtual void getNumSingularElements(int* count) const = 0;
    // The singular triangles (0-based) and the turn of the field around
    // each, in 1/symmetry turns, counter-clockwise in (u, v) positive.
    virtual void getSingularElements(int* elementIndices, int* values) const = 0;
};

class CrossFieldSolver2dFactory {
public:
    static std::unique_ptr<ICrossFieldSolver2d> Create();
};

}  // namespace TYX::CaeQor::CFMesher

#endif
