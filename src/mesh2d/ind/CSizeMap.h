// Size map over a background triangulation of a face's parameter plane whose
// nodes carry size values; built from a request's size samples.
#ifndef QOR_CSIZEMAP_H
#define QOR_CSIZEMAP_H

#include <vector>

#include "ISizeMap.h"

struct MeshRequest2D;
struct SizeSampleSet;

class CSizeMap : public ISizeMap {
public:
    // Builds the background triangulation of the samples (owner: the request
    // the samples belong to, or none for standalone samples).  Without an
    // owner, or with standalone samples, the triangulation spans the samples'
    // bounding square enlarged by a tenth of its diagonal, whose corners carry
    // the element size; otherwise it spans the owner's loops, whose nodes
    // carry the owner's node sizes.  A failed build leaves no triangles
    // (buildResult() tells why) and every point then answers -1.
    CSizeMap(MeshRequest2D* owner, SizeSampleSet* samples, const double* u, const double* v, const double* values,
             double elementSize);
    ~CSizeMap() override = default;
    CSizeMap(const CSizeMap&) = delete;
    CSizeMap& operator=(const CSizeMap&) = delete;

    // The size at (u, v) interpolated over the triangle holding it, or -1
    // (with a "NOT FOUND" line on standard output) when no triangle holds it.
    // The two further arguments are not read.
    double get2DGrading(double u, double v, double extra, double defaultSize) override;
    void writeFieldData(int format, const char* name, int dimension, int fieldType) override;

    // Walks from triangle start across neighbours towards (u, v); the
    // triangle holding the point (tolerance 1e-6 in barycentric
    // coordinates), or -1 when the walk leaves the triangulation, comes back
    // to a triangle it passed, or takes more moves than there are triangles.
    int locateTriangle(double u, double v, int start);

    // The two builders; 0 on success, else the failure code.
    int buildFromSamples(int n, const double* u, const double* v, const double* values);
    int buildFromRequest(MeshRequest2D* owner, int n, const double* u, const double* v, const double* values);

    // Answer of the builder the constructor ran (0: the map is usable).
    int buildResult() const { return m_buildResult; }
    int triangleCount() const { return nElem; }
    int nodeCount() const { return nPoin; }
    int edgeCount() const { return nEdge; }
    int boundaryEdgeCount() const { return nBdryEdge; }
    int boundaryNodeCount() const { return nBdryPts; }
    double elementSize() const { return m_elementSize; }
    int lastFoundTriangle() const { return m_lastFound; }
    // Node k's (u, v) and value; triangle t's nodes and neighbours (-99 across the boundary).
    const std::vector<double>& nodeCoordinates() const { return m_coords; }
    const std::vector<double>& nodeValues() const { return m_values; }
    const std::vector<int>& triangles() const { return m_triangles; }
    const std::vector<int>& neighbours() const { return m_neighbours; }

private:
    // Barycentric coordinates of (u, v) in triangle t.
    void barycentric(int t, double u, double v, double& l0, double& l1, double& l2) const;
    // locateTriangle, also handing back the point's barycentric coordinates
    // in the triangle found.
    int locateWithWeights(double u, double v, int start, double weights[3]);
    // Takes the nodes and elements of a finished background mesh.
    int storeMesh(int nodeCount, const double* uv, const double* values, int elementCount, const int* nodes);
    void buildTopology();

    int nElem = 0;
    int nPoin = 0;
    int nodesPerElement = 3;
    int nEdge = 0;
    int nBdryEdge = 0;
    int nBdryPts = 0;
    double m_elementSize = 0.0;
    std::vector<int> m_triangles;   // 3 per triangle, 0-based
    std::vector<double> m_coords;   // u, v per node
    std::vector<int> m_neighbours;  // 3 per triangle, across the edge opposite corner k
    std::vector<double> m_values;
    std::vector<int> m_edgeNodes;      // 2 per edge, lower first
    std::vector<int> m_edgeTriangles;  // 2 per edge, -99 for a missing side
    std::vector<int> m_edgeLocal;      // 2 per edge
    int m_lastFound = 0;
    int m_buildResult = 0;
    // Visit marks of the walk: triangle t is visited when m_visit[t] equals the stamp.
    std::vector<unsigned> m_visit;
    unsigned m_stamp = 0;
};

#endif
