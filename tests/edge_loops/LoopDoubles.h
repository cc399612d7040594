// Stand-ins for faces, loops, edges and vertices whose answers a test sets
// directly, in a flat face whose triangle map takes (x, y) as (u, v).
// Operations a test does not set fail with code 3, as the interfaces do.
#ifndef EDGE_LOOPS_LOOP_DOUBLES_H
#define EDGE_LOOPS_LOOP_DOUBLES_H

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "ITriangleMap.h"
#include "TriangleMapAdapter.h"
#include "MeshEdgeAdapter.h"
#include "MeshFaceAdapter.h"
#include "MeshLoopAdapter.h"
#include "MeshVertexAdapter.h"

namespace loops {

using Point = std::array<double, 3>;

// Only the projection gives useful answers. The map reports no nodes and no triangles, so code
// under test must get along with ProjectPointTo2D alone.
struct FlatMap : qorhost::TriangleMapAdapter {
    int GetNumNodes() override { return 0; }
    int GetNumTriangles() override { return 0; }
    int FindNodes3d(int, const double*, int*) override { return 0; }
    int GetNodeNormals(int, int*, const double***) override { return 1; }
    void GetNodeIds(int, std::vector<int>&) override {}
    void GetNodeParam(int, double* out) override { out[0] = out[1] = 0.0; }
    int ProjectPointTo2D(const double* point, double* uv, int) override
    {
        // z is dropped, which loses nothing because the vertices all have z = 0. The result 0
        // means success.
        uv[0] = point[0];
        uv[1] = point[1];
        return 0;
    }
};

struct Vertex : qorhost::MeshVertexAdapter {
    Vertex(int id, double x, double y) : id(id), point{x, y, 0.0} {}
    int queryId() const override { return id; }
    int queryAppId() const override { return id; }
    int queryDisplayId() const override { return id; }
    bool isVirtual() const override { return false; }
    INode* queryNode() const override { return nullptr; }
    int queryNumEdges() const override { return static_cast<int>(edges.size()); }
    int getEdges(IMeshEdge** out) const override
    {
        // The caller must provide room for queryNumEdges() pointers; nothing here checks the size
        // of the array. The other array getters below work the same way.
        std::copy(edges.begin(), edges.end(), out);
        return static_cast<int>(edges.size());
    }
    void queryCoordinates(double* xyz) const override { std::copy(point.begin(), point.end(), xyz); }

    int id;
    Point point;
    // Filled by the Edge constructor and not owned. Entries are not removed when an edge is
    // destroyed, so a vertex should not be asked for its edges after that.
    std::vector<IMeshEdge*> edges;
};

struct Edge : qorhost::MeshEdgeAdapter {
    // Registers itself with its end vertices.
    Edge(int id, Vertex* start, Vertex* end) : id(id), start(start), end(end)
    {
        start->edges.push_back(this);
        // A closed edge has one vertex at both ends and is registered there only once, so the
        // vertex does not count it twice.
        if (end != start)
            end->edges.push_back(this);
    }
    int queryId() const override { return id; }
    int queryAppId() const override { return id; }
    // A nonzero tag replaces the id for display only; queryId and queryAppId keep returning the
    // id.
    int queryDisplayId() override { return tag != 0 ? tag : id; }
    void queryVertices(IMeshVertex** pair) override
    {
        pair[0] = start;
        pair[1] = end;
    }
    IMeshVertex* queryStartVertex() override { return start; }
    IMeshVertex* queryEndVertex() override { return end; }
    // Only -1 reverses the edge. Any other sense, 0 included, is taken as forward.
    IMeshVertex* queryFirstVertex(int sense) override { return sense == -1 ? end : start; }
    IMeshVertex* queryLastVertex(int sense) override { return sense == -1 ? start : end; }
    int queryNumFaces() override { return static_cast<int>(faces.size()); }
    // This overwrites the caller's vector instead of adding to it.
    void queryFaces(std::vector<IMeshFace*>& out) override { out = faces; }
    int getFaces(IMeshFace** out) override
    {
        std::copy(faces.begin(), faces.end(), out);
        return static_cast<int>(faces.size());
    }
    bool isUsedByFace(const IMeshFace* face) override
    {
        return std::find(faces.begin(), faces.end(), face) != faces.end();
    }
    // An edge without pieces counts as its own single sub-edge. getSubEdges follows the same rule,
    // so the count and the filled array agree.
    int queryNumSubEdges() override { return pieces.empty() ? 1 : static_cast<int>(pieces.size()); }
    int getSubEdges(IMeshEdge** out) override
    {
        if (pieces.empty()) {
            out[0] = this;
            return 1;
        }
        std::copy(pieces.begin(), pieces.end(), out);
        return static_cast<int>(pieces.size());
    }
    bool isSubEdge() override { return parent != nullptr; }
    IMeshEdge* queryParentEdge() override { return parent; }
    double querySplitParameter() override { return -1.0; }
    bool isVirtual() override { return virtualEdge; }
    // Closure means the same vertex object at both ends. Two different vertices at equal
    // coordinates leave the edge open.
    bool isClosed() override { return start == end; }
    int queryEdgeFlags() const override { return flags; }
    int queryPointAtParameter(double t, double* xyz) override
    {
        // The edge is the straight line between its vertices: t = 0.1 on an edge from (0, 0) to
        // (1, 0) gives (0.1, 0). On a closed edge each t gives the vertex itself.
        for (size_t k = 0; k < 3; ++k)
            xyz[k] = (1.0 - t) * start->point[k] + t * end->point[k];
        return 0;
    }
    bool hasSlaveEdge() override { return slave != nullptr; }
    // Master and slave are separate fields, and setting one does not set the matching field on the
    // partner edge. A test that needs both directions must set both.
    bool hasMasterEdge() override { return master != nullptr; }
    IMeshEdge* queryMasterEdge() override { return master; }
    IMeshEdge* querySlaveEdge() override { return slave; }
    bool isNodeCopySlave() override { return master != nullptr; }
    bool isFrozen() override { return frozen; }

    int id;
    Vertex* start;
    Vertex* end;
    int tag = 0;
    std::vector<IMeshFace*> faces;
    std::vector<IMeshEdge*> pieces;
    // Setting the parent is what makes an edge a sub-edge. It is independent of pieces, so a
    // parent does not list the edge unless the test adds it there.
    IMeshEdge* parent = nullptr;
    bool virtualEdge = false;
    int flags = 0;
    IMeshEdge* master = nullptr;
    IMeshEdge* slave = nullptr;
    bool frozen = false;
};

struct Loop : qorhost::MeshLoopAdapter {
    int queryNumEdges() override { return static_cast<int>(edges.size()); }
    int getEdges(IMeshEdge** out) override
    {
        std::copy(edges.begin(), edges.end(), out);
        return static_cast<int>(edges.size());
    }
    int getEdgesAndSenses(IMeshEdge** out, int* s) override
    {
        for (size_t i = 0; i < edges.size(); ++i) {
            out[i] = edges[i];
            // Without senses each edge counts as forward. Once there are any, there must be at
            // least one for each edge, since the index is not checked.
            s[i] = senses.empty() ? 1 : senses[i];
        }
        return static_cast<int>(edges.size());
    }
    bool isOuterLoop() override { return outer; }
    bool hasFrozenEdge() override { return false; }
    // A negative size means that the edges carry no host intervals, so a size of 0 already counts
    // as having them.
    bool hasEdgeWithHostIntervals() override { return hostSize >= 0.0; }
    double queryHostSize() override { return hostSize; }
    double queryLength() override { return length; }
    using IMeshLoop::getLoopPoints;
    int getLoopPoints(int mode, std::vector<int>*, std::vector<double>* out, std::vector<double>*) override
    {
        // Points are only available for mode 0; other modes report none and leave the output
        // alone.
        if (mode != 0)
            return 0;
        if (out != nullptr)
            *out = uv;
        // uv holds u, v pairs, so four numbers make two points. The count is returned even when no
        // output is given, which lets a caller ask for it first.
        return static_cast<int>(uv.size() / 2);
    }
    int queryNumClusterPoints() override { return static_cast<int>(cluster.size() / 2); }
    using IMeshLoop::getClusterPoints;
    int getClusterPoints(int* ids, int* vertexIds, int* edgeIds, double* out, double*) override
    {
        // Each output is optional. Point ids count from 1, edge ids are 0, and vertex ids come
        // from marks, or are 1 when marks is empty. Nonempty marks need an entry for each cluster
        // point.
        for (size_t i = 0; i < cluster.size() / 2; ++i) {
            if (ids)
                ids[i] = static_cast<int>(i) + 1;
            if (vertexIds)
                vertexIds[i] = marks.empty() ? 1 : marks[i];
            if (edgeIds)
                edgeIds[i] = 0;
            if (out) {
                out[2 * i] = cluster[2 * i];
                out[2 * i + 1] = cluster[2 * i + 1];
            }
        }
        return 0;
    }
    using IMeshLoop::buildPointCluster;
    int buildPointCluster(IMeshFace*, double size, int) override
    {
        // Attempts are counted whether or not they succeed, and the requested size is kept so that
        // a test can check it.
        ++builds;
        buildSize = size;
        // The cluster becomes a copy of pending, which stays as it is, so a build after clearing
        // gives the same points again. With pending empty the build fails with 1 and any earlier
        // cluster is lost.
        cluster = pending;
        return cluster.empty() ? 1 : 0;
    }
    void clearPointCluster() override
    {
        // Counts each call, even when there is no cluster to clear.
        ++clears;
        cluster.clear();
    }
    int getHoleBoxLinks(CBoxCorner** links) override
    {
        // Four pointers are written in each case, null where a test set no box side, so the
        // caller's array needs four slots.
        std::copy(boxSides.begin(), boxSides.end(), links);
        return 0;
    }
    void add(Edge* edge, int sense = 1)
    {
        // Keeps edges and senses the same length. It does not put the edge on a face; that takes
        // Face::use.
        edges.push_back(edge);
        senses.push_back(sense);
    }

    std::vector<IMeshEdge*> edges;
    std::vector<int> senses;
    bool outer = false;
    double hostSize = -1.0;
    double length = 0.0;
    std::vector<double> uv;
    std::vector<double> cluster;
    std::vector<int> marks;
    std::vector<double> pending;
    int builds = 0;
    int clears = 0;
    double buildSize = 0.0;
    std::array<CBoxCorner*, 4> boxSides{nullptr, nullptr, nullptr, nullptr};
};

struct Face : qorhost::MeshFaceAdapter {
    explicit Face(int id) : id(id) {}
    int queryId() const override { return id; }
    int queryAppId() const override { return id; }
    bool isVirtual() override { return virtualFace; }
    // A face without a base set is its own base, so the result is not null.
    IMeshFace* queryBaseFace() override { return base != nullptr ? base : this; }
    int queryNumEdges() override { return static_cast<int>(edges.size()); }
    int getEdges(IMeshEdge** out) override
    {
        std::copy(edges.begin(), edges.end(), out);
        return static_cast<int>(edges.size());
    }
    int queryNumLoops() override { return static_cast<int>(loops.size()); }
    int getLoops(IMeshLoop** out) override
    {
        std::copy(loops.begin(), loops.end(), out);
        return static_cast<int>(loops.size());
    }
    // Null until a test sets a map, which lets a test check how callers treat a face without one.
    ITriangleMap* getTriangleMap() override { return map; }
    IFace* queryGeomFace() override { return nullptr; }
    int queryNumVirtualFaces() override { return static_cast<int>(virtualFaces.size()); }
    int getVirtualFaces(IMeshFace** out) override
    {
        std::copy(virtualFaces.begin(), virtualFaces.end(), out);
        return static_cast<int>(virtualFaces.size());
    }
    int queryElementSize(double* size) override
    {
        *size = elementSize;
        return 0;
    }
    bool hasDecompositionMark() override { return false; }
    bool isAnnular() override { return annular; }

    // The edge lies on this face.
    void use(Edge* edge)
    {
        // Both directions are recorded together, because the face answers getEdges from its own
        // list while isUsedByFace looks in the edge's list. Calling this twice for one edge would
        // list it twice in both.
        edges.push_back(edge);
        edge->faces.push_back(this);
    }

    int id;
    bool virtualFace = false;
    IMeshFace* base = nullptr;
    std::vector<IMeshEdge*> edges;
    // Set separately from edges: using an edge on the face does not add it to a loop here.
    std::vector<IMeshLoop*> loops;
    std::vector<IMeshFace*> virtualFaces;
    ITriangleMap* map = nullptr;
    double elementSize = 1.0;
    bool annular = false;
};

// A vertex at polar angle degrees and radius r around (cx, cy).
inline Point polar(double degrees, double r = 1.0, double cx = 0.0, double cy = 0.0)
{
    // acos(-1) is pi, so this converts degrees to radians. With the default radius and centre, 270
    // degrees gives (0, -1) up to rounding, which is why tests compare with a tolerance.
    const double a = degrees * std::acos(-1.0) / 180.0;
    return {cx + r * std::cos(a), cy + r * std::sin(a), 0.0};
}

}  // namespace loops

#endif
