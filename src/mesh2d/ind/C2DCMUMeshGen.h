// The Delaunay generator: fills the region between an outer loop and its
// inner loops with triangles through the triangulator (a constrained
// Delaunay triangulation of the loops' points and segments, one hole point
// per inner loop), in plain mode or with quality refinement (an angle bound,
// and an area bound from the element size handed in).  It neither
// paves, cleans nor smooths.  A loop that runs along an open curve and back
// (a scar loop) is collapsed into a tree of segments.
#ifndef QOR_C2D_CMU_MESH_GEN_H
#define QOR_C2D_CMU_MESH_GEN_H

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "A2DMeshGeneration.h"
#include "INode.h"

struct TriangulatorRecord;

class C2DCMUMeshGen : public A2DMeshGeneration {
public:
    C2DCMUMeshGen();
    ~C2DCMUMeshGen() override;
    C2DCMUMeshGen(const C2DCMUMeshGen&) = delete;
    C2DCMUMeshGen& operator=(const C2DCMUMeshGen&) = delete;

    void setFaceId(int faceId) override;
    // 0 on success, 1 for a set-up failure, else the triangulator's code.
    int Generate() override;
    // A value above 1 turns quality refinement on; other values change nothing.
    void setQualityMode(int mode) override;
    // Starts a fresh loop set.  The slaved-edge switch marks a scar loop.
    int setOuterLoop(int n, INode* const* nodes, double* u, double* v, double* sizes, unsigned char scarLoop = 0,
                     unsigned char singleLoop = 0, int patternMode = 0) override;
    int setNumInnerLoops(int n) override;
    // The first trailing switch marks a scar loop: its points and segments
    // are kept, but it makes no hole.
    int addInnerLoop(int n, INode* const* nodes, double* u, double* v, double* sizes, int entityId = 0,
                     int softPointId = 0, unsigned char scarLoop = 0, unsigned char loopFlag = 0,
                     unsigned char keepOrientation2 = 0) override;
    // which: 0 points, 1 triangles, 2 points handed to the triangulator.
    int queryMeshCount(int which, int* count) override;
    int queryNodes(const int* n, const int* first, double* uv) override;
    int queryElements(const int* n, const int* first, int* nodeCounts, int* marks, int* nodes) override;
    // Node number of each input point handed in with a node object.
    int* queryBoundaryNodeIds() override;
    GeneratorNodeMap* queryNodeMap() override;
    void copyMeshOut(std::vector<MeshNode2D>* nodes, std::vector<MeshElement2D>* elements) override;

protected:
    // Node objects ordered by their id.
    struct NodeIdLess {
        bool operator()(const INode* a, const INode* b) const { return a->queryId() < b->queryId(); }
    };

    // Keeps the loop's points (scar traversals collapsed) in m_LoopPoints and
    // its kept node objects in m_LoopNodes; appends its segments.
    int prepareLoop(int n, INode* const* nodes, const double* u, const double* v, int scarFlag);
    // Records a loop of `kept` points (fewer than 2: one loop less expected).
    void recordLoop(int kept);
    // The triangulator's area switch for the element size of the request
    // ("a" and the bound), or nothing without a finite positive size.
    std::string areaSwitch();
    // Adds the lengths of a closed loop of node objects, in the plane and
    // in space, to the loop set's boundary lengths.
    void addBoundaryLengths(int n, INode* const* nodes, const double* u, const double* v);
    // A point inside recorded inner loop `loop` (1 and up), for the
    // triangulator's hole list; reads the coordinate work arrays of Generate.
    bool getPointInsideHole(int loop, double& holeU, double& holeV) const;
    // An outer loop that runs over a seam forth and back encloses holes of
    // its own (an annulus cut open along a radius): their segments close a
    // cycle that the collapse keeps, so each such cycle gets a hole point.
    void addSeamHolePoints(int n, INode* const* nodes, const double* u, const double* v);

    int32_t m_nTriangulatorPoints = 0;
    int32_t m_nPoints = 0;
    int32_t m_nLoops = 0;
    std::vector<int32_t> m_LoopFirstPoint;
    std::vector<int32_t> m_LoopSize;
    std::vector<double> m_Points;  // (u, v) per point
    std::vector<std::pair<int32_t, int32_t>> m_Segments;
    std::vector<int32_t> m_Triangles;  // three 1-based point numbers each
    std::vector<int32_t> m_PointNodeNumbers;
    GeneratorNodeMap m_NodeMap;
    std::map<INode*, int32_t, NodeIdLess> m_ScarNodeIndex;
    int32_t m_nTriangles = 0;
    unsigned char m_bPointsAdded = 0;
    int32_t m_nQualityMode = 0;
    // Boundary lengths of the loops handed in with node objects, in the
    // plane and in space.
    double m_dBoundaryLengthUV = 0.0;
    double m_dBoundaryLength3D = 0.0;
    int32_t m_nFaceId = 0;
    int32_t m_LastLoopIndex = 0;
    unsigned char m_bDumpInput = 0;  // writes the triangulator's input files

private:
    void startLoopSet();
    void restoreInputPoints();
    void appendLoopPoints();
    int takeLoop(int n, INode* const* nodes, const double* u, const double* v, int scarFlag, bool outer);
    void triangulate(TriangulatorRecord& in, TriangulatorRecord& out, int& triangulatorCode);
    void writeInputDumps(const TriangulatorRecord& in) const;

    int32_t m_nDeclaredInnerLoops = 0;
    int32_t m_nLastNodeNumber = 0;
    // Work buffers reused from loop to loop.
    std::vector<double> m_LoopPoints;
    std::vector<INode*> m_LoopNodes;
    std::vector<int> m_LoopIds;
    std::vector<double> m_WorkU;  // u and v of every input point
    std::vector<double> m_WorkV;
    // Hole points of the seam loop's own holes, (u, v) pairs, handed to the
    // triangulator after those of the inner loops.
    std::vector<double> m_SeamHoles;
    std::vector<int> m_CycleStack;
    std::vector<int> m_CyclePlace;
    std::vector<double> m_CycleU;
    std::vector<double> m_CycleV;
};

#endif
