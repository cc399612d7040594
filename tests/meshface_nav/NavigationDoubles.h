// Small mesh vertices, edges, loops and faces whose relations a test sets
// directly: for the kinds of entities (virtual faces over a base face,
// repair and sub-edges, sweep roles, pair loops) that the reference host
// cannot make yet.
#ifndef NAVIGATION_DOUBLES_H
#define NAVIGATION_DOUBLES_H

#include <algorithm>
#include <vector>

#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "MeshEdgeAdapter.h"
#include "MeshFaceAdapter.h"
#include "MeshLoopAdapter.h"
#include "MeshVertexAdapter.h"

namespace nav_test {

template <class T>
int copyTo(const std::vector<T*>& list, T** out)
{
    if (out)
        std::copy(list.begin(), list.end(), out);
    return static_cast<int>(list.size());
}

// One id serves as mesh, host and display id. The edge list is filled by the constructor of Edge,
// and the pointers in it are not owned.
struct Vertex : qorhost::MeshVertexAdapter {
    explicit Vertex(int id) : id(id) {}
    int queryId() const override { return id; }
    int queryAppId() const override { return id; }
    int queryDisplayId() const override { return id; }
    int queryNumEdges() const override { return static_cast<int>(edges.size()); }
    int getEdges(IMeshEdge** out) const override { return copyTo(edges, out); }
    bool isVirtual() const override { return isVirtualVertex; }
    INode* queryNode() const override { return node; }

    int id;
    bool isVirtualVertex = false;
    INode* node = nullptr;
    std::vector<IMeshEdge*> edges;
};

// Constructing an edge stores its address in its end vertices, so it must stay where it was built;
// a copied or moved edge is not registered with them. Vertices and edges have to outlive any query
// that follows these pointers.
struct Edge : qorhost::MeshEdgeAdapter {
    // A host id of 0 means "same as id": Edge(7, a, b) answers 7 to both queries, Edge(7, a, b, 3)
    // answers 7 and 3. A host id of 0 itself can be had by setting the field afterwards.
    Edge(int id, Vertex* start, Vertex* end, int hostId = 0) : id(id), hostId(hostId ? hostId : id), start(start), end(end)
    {
        if (start)
            start->edges.push_back(this);
        // An edge that starts and ends at the same vertex is listed there once, so that vertex
        // counts one edge, not two.
        if (end && end != start)
            end->edges.push_back(this);
    }
    int queryId() const override { return id; }
    int queryAppId() const override { return hostId; }
    IMeshVertex* queryStartVertex() override { return start; }
    IMeshVertex* queryEndVertex() override { return end; }
    int queryNumFaces() override { return static_cast<int>(faces.size()); }
    void queryFaces(std::vector<IMeshFace*>& out) override { out = faces; }
    int getFaces(IMeshFace** out) override { return copyTo(faces, out); }
    bool isVirtual() override { return isVirtualEdge; }
    bool isRepairEdge() const override { return isRepair; }
    bool isSubEdge() override { return isSub; }
    bool queryHostFlagB() override { return flagB; }
    bool isClosed() override { return closed; }
    void queryNodeChain(std::vector<INode*>& out) override { out = chain; }
    int queryElementOrder() override { return order; }

    int id;
    int hostId;
    Vertex* start;
    Vertex* end;
    std::vector<IMeshFace*> faces;
    // These flags are independent of the relations: an edge whose two ends are the same vertex
    // still answers not closed until the test sets it.
    bool isVirtualEdge = false, isRepair = false, isSub = false, flagB = false, closed = false;
    std::vector<INode*> chain;
    int order = 1;
};

struct Loop : qorhost::MeshLoopAdapter {
    int queryNumEdges() override { return static_cast<int>(edges.size()); }
    int getEdges(IMeshEdge** out) override { return copyTo(edges, out); }
    int getEdgesAndSenses(IMeshEdge** out, int* outSenses) override
    {
        // The senses are copied without a null check or a length check, so outSenses needs room
        // for the whole list, and the test must keep senses as long as edges. The returned count
        // is that of the edges.
        std::copy(senses.begin(), senses.end(), outSenses);
        return copyTo(edges, out);
    }
    bool isOuterLoop() override { return outer; }
    bool isEdgePairLoop() override { return pair; }

    std::vector<IMeshEdge*> edges;
    std::vector<int> senses;
    bool outer = false;
    bool pair = false;
};

struct Face : qorhost::MeshFaceAdapter {
    explicit Face(int id, int hostId = 0) : id(id), hostId(hostId ? hostId : id) {}
    int queryId() const override { return id; }
    int queryAppId() const override { return hostId; }
    int queryNumEdges() override { return static_cast<int>(edges.size()); }
    int getEdges(IMeshEdge** out) override { return copyTo(edges, out); }
    void getEdgeVector(std::vector<IMeshEdge*>& out) override { out = edges; }
    int queryNumLoops() override { return static_cast<int>(loops.size()); }
    int getLoops(IMeshLoop** out) override { return copyTo(loops, out); }
    // Builds no loops; it counts the calls so that a test can check whether the code under test
    // asked for them.
    int ensureOuterLoops() override
    {
        ++outerLoopRuns;
        return 0;
    }
    bool isVirtual() override { return isVirtualFace; }
    bool isRepairFace() override { return isRepair; }
    // Without a base the face answers itself, as a real face does. Setting base does not make
    // isVirtual true; that flag is set separately.
    IMeshFace* queryBaseFace() override { return base ? base : this; }
    // One role field drives both answers: 1 is source, 2 is target, any other value neither, so a
    // face cannot be both at once.
    bool isSweepSource() override { return role == 1; }
    bool isSweepTarget() override { return role == 2; }
    int queryWallState() override { return wall; }
    int queryNumVirtualFaces() override { return static_cast<int>(virtualFaces.size()); }
    int getVirtualFaces(IMeshFace** out) override { return copyTo(virtualFaces, out); }
    int queryNumVirtualEdges() override { return static_cast<int>(virtualEdges.size()); }
    int getVirtualEdges(IMeshEdge** out) override { return copyTo(virtualEdges, out); }

    // The face uses the edge (both sides of the relation).
    void use(Edge* edge)
    {
        // Calling this twice for one edge lists it twice on both sides. Loops are not touched; a
        // test that needs them fills them itself.
        edges.push_back(edge);
        edge->faces.push_back(this);
    }

    int id;
    int hostId;
    // Pushing here directly leaves the edge unaware of the face, which gives a one-sided relation.
    std::vector<IMeshEdge*> edges;
    std::vector<IMeshLoop*> loops;
    std::vector<IMeshFace*> virtualFaces;
    std::vector<IMeshEdge*> virtualEdges;
    IMeshFace* base = nullptr;
    bool isVirtualFace = false, isRepair = false;
    int role = 0;
    int wall = 0;
    int outerLoopRuns = 0;
};

}  // namespace nav_test

#endif
