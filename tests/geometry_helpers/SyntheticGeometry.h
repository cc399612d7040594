// Small stand-ins for the entities around the geometry edges that are not
// built yet or need a host: vertices at fixed points, a triangle map of
// nodes with (u,v) and normals, a mesh face over such a map, a mesh edge
// with a size, and a volume over given faces.
#ifndef SYNTHETIC_GEOMETRY_H
#define SYNTHETIC_GEOMETRY_H

#include <array>
#include <cmath>
#include <vector>

#include "IEdge.h"
#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "ITriangleMap.h"
#include "TriangleMapAdapter.h"
#include "IVertex.h"
#include "IVolume.h"
#include "SM_alloc.h"
#include "MeshEdgeAdapter.h"
#include "MeshFaceAdapter.h"

// Answers the geometry and mesh interfaces from values that a test hands in, so that edge code can
// run without a real model. The classes are independent of each other and are combined by pointer:
// a mesh face refers to a triangle map and optionally to a geometry face, and a volume refers to
// faces. Nothing here owns what it points to, so the test must keep those objects alive. Array
// outputs are sized by the caller, usually after asking for the matching count.
class PointVertex : public IVertex {
public:
    PointVertex(int nodeId, double x, double y, double z) : m_iNode(nodeId), m_adP{x, y, z} {}
    int queryId() const override { return m_iNode; }
    int queryAppId() const override { return m_iNode; }
    int queryUserId() override { return m_iNode; }
    void queryNodeIdAndPoint(int* nodeId, double* xyz) override
    {
        *nodeId = m_iNode;
        queryCoordinates(xyz);
    }
    void queryCoordinates(double* xyz) override
    {
        for (int k = 0; k < 3; ++k)
            xyz[k] = m_adP[k];
    }
    // Appends without a duplicate check, so an edge added twice is counted twice. Tests rely on
    // this to see how often an edge registers itself.
    void addEdge(IEdge* edge) override { edges.push_back(edge); }
    int queryNumEdges() override { return static_cast<int>(edges.size()); }
    int queryEdges(IEdge** out) override
    {
        for (size_t i = 0; i < edges.size(); ++i)
            out[i] = edges[i];
        return static_cast<int>(edges.size());
    }
    int queryNumFaces() override { return 0; }
    int queryFaces(IFace**) override { return 0; }

    std::vector<IEdge*> edges;

private:
    int m_iNode;
    double m_adP[3];
};

class NodeMap : public qorhost::TriangleMapAdapter {
public:
    struct Node {
        int id;
        std::array<double, 3> xyz;
        std::array<double, 2> uv;
        std::vector<std::array<double, 3>> normals;
    };
    std::vector<Node> nodes;
    // Set independently of the nodes; no triangle connectivity is stored.
    int triangles = 1;

    int GetNumNodes() override { return static_cast<int>(nodes.size()); }
    int GetNumTriangles() override { return triangles; }
    // Searches by id, or by position when nodeId is -1; with an id the point is not read. A
    // position matches when the absolute differences in x, y and z sum to less than 1e-12. Several
    // nodes may match, for example one point stored with two (u,v) pairs, and their indices are
    // returned in list order. The search stops at 20, so a buffer of 20 ints is enough.
    int FindNodes3d(int nodeId, const double point[3], int* matches) override
    {
        int n = 0;
        for (size_t i = 0; i < nodes.size() && n < 20; ++i) {
            const Node& node = nodes[i];
            bool same = nodeId != -1 ? node.id == nodeId
                                     : std::fabs(node.xyz[0] - point[0]) + std::fabs(node.xyz[1] - point[1]) +
                                               std::fabs(node.xyz[2] - point[2]) <
                                           1e-12;
            if (same)
                matches[n++] = static_cast<int>(i);
        }
        return n;
    }
    int GetNodeNormals(int node, int* count, const double*** normals) override
    {
        const Node& n = nodes[static_cast<size_t>(node)];
        *count = static_cast<int>(n.normals.size());
        // A null argument asks for the count alone. Otherwise the pointer array comes from
        // SM_alloc and passes to the caller, while its entries point into the node's own vectors:
        // they must not be freed, and they become invalid if the node's normals are reallocated.
        if (normals) {
            *normals = static_cast<const double**>(SM_alloc(sizeof(double*) * n.normals.size()));
            for (size_t k = 0; k < n.normals.size(); ++k)
                (*normals)[k] = n.normals[k].data();
        }
        return 0;
    }
    // The ids come in list order, and count must not exceed the number of nodes because the index
    // is not checked.
    void GetNodeIds(int count, std::vector<int>& out) override
    {
        out.clear();
        for (int i = 0; i < count; ++i)
            out.push_back(nodes[static_cast<size_t>(i)].id);
    }
    void GetNodeParam(int node, double out[2]) override
    {
        out[0] = nodes[static_cast<size_t>(node)].uv[0];
        out[1] = nodes[static_cast<size_t>(node)].uv[1];
    }
};

class MapFace : public qorhost::MeshFaceAdapter {
public:
    MapFace(int appId, ITriangleMap* map, IFace* geom = nullptr) : m_iAppId(appId), m_pMap(map), m_pGeom(geom) {}
    int queryId() const override { return m_iAppId; }
    int queryAppId() const override { return m_iAppId; }
    IFace* queryGeomFace() override { return m_pGeom; }
    ITriangleMap* getTriangleMap() override { return m_pMap; }
    // This face offers no choice among boundary copies or seam sides: both selections answer -1
    // whatever the arguments.
    int selectBoundaryCopy(int, IMeshEdge*, const int*) override { return -1; }
    int selectSeamSide(int, IMeshEdge*, int, const int*) override { return -1; }

private:
    int m_iAppId;
    ITriangleMap* m_pMap;
    IFace* m_pGeom;
};

class SizedMeshEdge : public qorhost::MeshEdgeAdapter {
public:
    SizedMeshEdge(int appId, double size) : m_iAppId(appId), m_dSize(size) {}
    int queryId() const override { return m_iAppId; }
    int queryAppId() const override { return m_iAppId; }
    double queryElementSize() override { return m_dSize; }

private:
    int m_iAppId;
    double m_dSize;
};

class FaceListVolume : public IVolume {
public:
    // The vector is taken by value and moved in, so later changes to the test's own list do not
    // reach the volume.
    explicit FaceListVolume(std::vector<IFace*> faces) : m_apFaces(std::move(faces)) {}
    int queryId() const override { return 1; }
    int queryAppId() const override { return 1; }
    int queryUserId() override { return 1; }
    int queryNumFaces() override { return static_cast<int>(m_apFaces.size()); }
    int queryFaces(IFace** out) override
    {
        for (size_t i = 0; i < m_apFaces.size(); ++i)
            out[i] = m_apFaces[i];
        return static_cast<int>(m_apFaces.size());
    }
    void addFace(IFace* face) override { m_apFaces.push_back(face); }

private:
    std::vector<IFace*> m_apFaces;
};

#endif
