// Smoother records filled by hand for the sweep tests: a chain of edge
// nodes, and a planar grid face with its four boundary edges, without the
// mesh database.
#ifndef GLOBAL_SMOOTH_SWEEP_MESHES_H
#define GLOBAL_SMOOTH_SWEEP_MESHES_H

#include <algorithm>
#include <set>
#include <vector>

#include "CElementEdge.h"
#include "CFeWorkSpace.h"
#include "CFemFactory.h"
#include "INode.h"
#include "MeshFaceAdapter.h"
#include "MeshGeometryAdapter.h"
#include "qorGlobalSmoother.h"

namespace sweep_meshes {

// Global nodes with ids 1..n at the points; neighbours along the chain.
inline void fillChain(qorGlobalSmoother& smoother, const std::vector<CaeUtils::MeshPoint>& points)
{
    GlobalMesh& mesh = smoother.globalMesh();
    const size_t n = points.size();
    mesh.positions = points;
    mesh.nodeIds.clear();
    mesh.nodeIndex.clear();
    mesh.adjacencyCounts.assign(n, 0);
    mesh.adjacency.clear();
    for (size_t k = 0; k < n; ++k) {
        mesh.nodeIds.push_back(static_cast<int>(k + 1));
        mesh.nodeIndex[static_cast<int>(k + 1)] = k;
        if (k > 0) {
            mesh.adjacency.push_back(k - 1);
            ++mesh.adjacencyCounts[k];
        }
        if (k + 1 < n) {
            mesh.adjacency.push_back(k + 1);
            ++mesh.adjacencyCounts[k];
        }
    }
    mesh.weights = {-1.0};
    mesh.updateAdjacencyStart();
}

// An edge record over the node ids, free, with its mean squared segment
// length from the global positions.
inline EdgeMesh& addEdge(qorGlobalSmoother& smoother, int edgeId, const std::vector<int>& nodeIds,
                         std::set<int> faces = {1})
{
    EdgeMesh& edge = smoother.edgeRecords()[edgeId];
    edge.nodeIds = nodeIds;
    edge.adjacentFaces = std::move(faces);
    edge.isFree = true;
    const GlobalMesh& mesh = smoother.globalMesh();
    double sum = 0.0;
    for (size_t k = 0; k + 1 < nodeIds.size(); ++k) {
        const auto& a = mesh.positions[mesh.nodeIndex.at(nodeIds[k])];
        const auto& b = mesh.positions[mesh.nodeIndex.at(nodeIds[k + 1])];
        sum += (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]);
    }
    edge.meanSquaredSegmentLength = nodeIds.empty() ? 0.0 : sum / static_cast<double>(nodeIds.size());
    return edge;
}

// A free face (id 1) of n x n unit quads in the plane z = 0 with (u, v) =
// (x, y); node (i, j) has id 1 + j (n + 1) + i and global index id - 1.
// Edges 1 to 4 are the bottom, right, top and left sides; their nodes are
// edge nodes and the four corners are fixed.
struct GridFace {
    int n;
    qorGlobalSmoother smoother;

    explicit GridFace(int cells) : n(cells)
    {
        GlobalMesh& mesh = smoother.globalMesh();
        FaceMesh& face = smoother.faceRecords()[1];
        const int side = n + 1;
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                const int nodeId = id(i, j);
                mesh.positions.push_back({double(i), double(j), 0.0});
                mesh.nodeIds.push_back(nodeId);
                mesh.nodeIndex[nodeId] = static_cast<uint64_t>(nodeId - 1);
                face.nodeIds.push_back(nodeId);
                face.localIndex[nodeId] = static_cast<uint64_t>(nodeId - 1);
                face.uv.push_back({double(i), double(j)});
            }
        int elementId = 1;
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const CaeUtils::MeshElement e{uint64_t(id(i, j) - 1), uint64_t(id(i + 1, j) - 1),
                                              uint64_t(id(i + 1, j + 1) - 1), uint64_t(id(i, j + 1) - 1)};
                mesh.elements.push_back(e);
                mesh.elementIds.push_back(elementId);
                face.elements.push_back(e);
                face.elementIds.push_back(elementId++);
            }
        const auto rows = CaeUtils::buildNodeToNodeAdjacency(static_cast<uint64_t>(side * side), mesh.elements);
        for (const auto& row : rows) {
            mesh.adjacencyCounts.push_back(row.size());
            mesh.adjacency.insert(mesh.adjacency.end(), row.begin(), row.end());
        }
        mesh.weights = {-1.0};
        mesh.updateAdjacencyStart();
        face.isFree = true;
        face.size = n * 1.4142135623730951;
        face.meanSquaredSize = 1.0;
        face.edgeIds = {1, 2, 3, 4};

        std::vector<int> sides[4];
        for (int k = 0; k <= n; ++k) {
            sides[0].push_back(id(k, 0));
            sides[1].push_back(id(n, k));
            sides[2].push_back(id(n - k, n));
            sides[3].push_back(id(0, n - k));
        }
        for (int s = 0; s < 4; ++s) {
            addEdge(smoother, s + 1, sides[s]);
            for (int nodeId : sides[s]) mesh.edgeNodeIds.insert(nodeId);
        }
        for (int nodeId : {id(0, 0), id(n, 0), id(n, n), id(0, n)}) mesh.fixedNodeIds.insert(nodeId);
    }

    int id(int i, int j) const { return 1 + j * (n + 1) + i; }
    FaceMesh& face() { return smoother.faceRecords().at(1); }
    GlobalMesh& mesh() { return smoother.globalMesh(); }

    // The node ids of the face's local node list, ascending.
    std::vector<int> listedIds()
    {
        std::vector<int> ids;
        for (uint64_t local : face().localNodeList) ids.push_back(face().nodeIds[local]);
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};

}  // namespace sweep_meshes


// ---------------------------------------------------------------------------
// The grid filed in the mesh database: a flat face double (its (u, v) map
// onto (u, v, 0)) and factory nodes and quads with the grid's ids.


namespace sweep_meshes {

struct FlatFace : qorhost::MeshFaceAdapter, qorhost::MeshGeometryAdapter {
    explicit FlatFace(int id) : m_iId(id) {}
    int queryId() const override { return m_iId; }
    int queryAppId() const override { return m_iId; }
    int queryDimension() const override { return 2; }
    ITriangleMap* getLoadedTriangleMap() override { return nullptr; }
    ISpaceStrategy* getSpaceStrategy() override { return nullptr; }
    int queryMeshingMethod() override { return 0; }
    int removeNode(INode*) override { return 0; }
    int removeElement(IElement*) override { return 0; }
    int deleteNode(INode*) override { return 0; }
    int deleteElement(IElement*) override { return 0; }
    int m_iId;
};

// Files face 1 and the grid's nodes (coordinates and (u, v) on the face from
// the records); with elements, the quads too.
inline FlatFace* fileGrid(GridFace& grid, bool withElements)
{
    auto* face = new FlatFace(1);
    CFeWorkSpace::getInstance()->addMeshFace(face);
    CFemFactory* factory = CFemFactory::getInstance();
    const FaceMesh& record = grid.face();
    for (size_t k = 0; k < record.nodeIds.size(); ++k) {
        INode* node = factory->createNodeWithId(record.nodeIds[k], record.uv[k][0], record.uv[k][1], face);
        node->setCoordinates(grid.mesh().positions[k].data());
        node->setParametricLocation(face, record.uv[k][0], record.uv[k][1]);
    }
    if (withElements) {
        for (size_t e = 0; e < record.elements.size(); ++e) {
            INode* nodes[4];
            for (int c = 0; c < 4; ++c)
                nodes[c] = CFeWorkSpace::getInstance()->findNode(record.nodeIds[record.elements[e][c]]);
            factory->createQuadWithId(record.elementIds[e], nodes);
        }
    }
    return face;
}

}  // namespace sweep_meshes

#endif
