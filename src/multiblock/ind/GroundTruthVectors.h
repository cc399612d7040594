// Point-location record of a face over its (u,v) plane: a small planar mesh
// whose cells carry the id of the element each was built from and preferred
// mesh directions: two per cell, two pairs per node (the primary pair and
// the cross pair, whose second direction is the first turned by +90 degrees).
#ifndef GROUND_TRUTH_VECTORS_H
#define GROUND_TRUTH_VECTORS_H

#include <cstddef>
#include <deque>
#include <map>
#include <vector>

#include "Mesh2DRecords.h"

// Ids of a node's adjacent cells: the first 20 held in place, further ones
// in a list that grows, so that a node of many cells keeps them all.
class GroundTruthCellIds {
public:
    size_t size() const { return m_nCount; }
    bool empty() const { return m_nCount == 0; }
    int operator[](size_t i) const { return i < kInline ? m_aiInline[i] : m_zMore[i - kInline]; }
    void push_back(int id)
    {
        if (m_nCount < kInline)
            m_aiInline[m_nCount] = id;
        else
            m_zMore.push_back(id);
        ++m_nCount;
    }
    template <typename F>
    void forEach(F&& f) const
    {
        for (size_t i = 0; i < m_nCount; ++i)
            f((*this)[i]);
    }

private:
    static constexpr size_t kInline = 20;
    size_t m_nCount = 0;
    int m_aiInline[kInline] = {};
    std::vector<int> m_zMore;
};

struct GroundTruthNode {
    int id = 0;
    int valence = 0;
    double primary[4] = {0.0, 0.0, 0.0, 0.0};
    double cross[4] = {0.0, 0.0, 0.0, 0.0};
    int sourceId = 0;
    int tag = 0;
    double u = 0.0, v = 0.0;
    double size = 0.0;
    int cellCount = 0;
    // Adjacent cells in the order they were built.
    GroundTruthCellIds cellIds;
    int attribute = 0;
};

// The first field is the id of the element the cell was built from.
struct GroundTruthCell {
    int id = 0;
    int cornerCount = 0;
    int cornerIds[4] = {0, 0, 0, 0};
    double corners[8] = {};
    double box[8] = {};
    double first[2] = {0.0, 0.0};
    double second[2] = {0.0, 0.0};
    double secondPair[4] = {0.0, 0.0, 0.0, 0.0};
    double centre[2] = {0.0, 0.0};
    double centreCopy[2] = {0.0, 0.0};
    double firstTip[2] = {0.0, 0.0};
    double secondTip[2] = {0.0, 0.0};
};

class GroundTruthVectors {
public:
    GroundTruthVectors() = default;
    GroundTruthVectors(const GroundTruthVectors&) = delete;
    GroundTruthVectors& operator=(const GroundTruthVectors&) = delete;
    ~GroundTruthVectors() { release(); }

    // Frees every node and cell record and empties the containers.
    void release();
    // Fills an empty record from a planar mesh.
    void buildFromMesh2D(const std::vector<Mesh2DElement>& elements, const std::vector<Mesh2DNode>& nodes);
    // Sets every cell's bounding box (completes a build for point location).
    void computeCellBoundingBoxes();
    // The first cell that contains the point (outline included), or null.
    GroundTruthCell* findQuadContainingPoint(const double uv[2]);
    // Appends the valences of the cell's corner nodes (4 for a regular node).
    void queryCellCornerValences(const GroundTruthCell& cell, std::vector<int>& out);
    // The directions interpolated at a point of the cell: the cross pair and
    // the primary pair (first direction, second direction), each optional; 0.
    int interpolateAtPoint(const GroundTruthCell* cell, const double uv[2], double* crossOut, double* primaryOut);

    // Neighbours of a node over its recorded cells (repeats kept); 0 or the
    // code of an exception.
    int collectNeighbourNodes(int nodeId, std::vector<GroundTruthNode*>& out);
    // Turns every cell's directions clockwise by the angle; 1 without cells.
    int rotateCellDirections(double angleDegrees);
    // Turns the nodes clockwise by twice the angle (each node is turned once
    // from the node map and once from the node list) and refreshes the cell
    // corners and centres; 1 without cells.
    int rotateMesh(double angleDegrees);

    // Direction field: the cell frames, the node averages, the irregular
    // nodes, the smoothing of the primary pair, the cross pair and its
    // smoothing, in this order.
    int computeCellDirections();
    static int computeCellFrame(const double corners[8], double centre[2], double firstDir[2], double secondDir[2],
                                double* h);
    void averageCellDirectionsAtNodes(bool recordCells);
    int fillIrregularNodeDirections();
    int smoothNodeDirections();
    int initNodeCross();
    int smoothNodeCross();

    // Debug displays of the mesh and of the node directions (length 0: the
    // scale).
    void displayMesh();
    void displayNodeDirections(int draw, int showMesh, double length);

    const std::vector<GroundTruthCell*>& cells() const { return m_zCells; }
    const std::vector<GroundTruthNode*>& nodes() const { return m_zNodes; }
    GroundTruthNode* findNode(int id) const;
    GroundTruthCell* findCell(int id) const;
    double queryMeanU() const { return m_dMeanU; }
    double queryMeanV() const { return m_dMeanV; }

    double queryScale() const { return m_dScale; }
    void setScale(double scale) { m_dScale = scale; }

private:
    double m_dMeanU = 0.0;
    double m_dMeanV = 0.0;
    std::vector<GroundTruthCell*> m_zCells;
    std::vector<GroundTruthNode*> m_zNodes;
    // The records themselves, allocated in blocks (addresses stay).
    std::deque<GroundTruthCell> m_zCellStore;
    std::deque<GroundTruthNode> m_zNodeStore;
    std::map<int, GroundTruthNode*> m_zNodeMap;
    std::map<int, GroundTruthCell*> m_zCellMap;
    double m_dScale = 0.0;

    // Buckets of cell positions over the cells' boxes for point location,
    // built on the first query after the boxes were set: the cells whose box
    // overlaps a bucket, ascending, and the cells listed everywhere (boxes
    // too large for the buckets or not finite).
    bool cellBox(const GroundTruthCell& cell, double box[4]) const;
    bool cellQualifies(const GroundTruthCell& cell, const double uv[2]) const;
    void buildLocator();
    int columnOf(double u) const;
    int rowOf(double v) const;
    bool m_bLocatorValid = false;
    int m_iLocatorColumns = 0, m_iLocatorRows = 0;
    double m_adLocatorBox[4] = {0.0, 0.0, 0.0, 0.0};
    std::vector<int> m_zLocatorStart;
    std::vector<int> m_zLocatorCells;
    std::vector<int> m_zLocatorEverywhere;
};

#endif
