// Mesh faces, edges and vertices whose answers a test sets directly, for the
// node location, mid-node and movability tests.  Nodes are real nodes filed
// in the mesh database.
#ifndef NODE_LOCATION_DOUBLES_H
#define NODE_LOCATION_DOUBLES_H

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include "CFeWorkSpace.h"
#include "CNode.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshVertex.h"
#include "ITriangleMap.h"
#include "TriangleMapDoubles.h"
#include "MeshGeometryAdapter.h"
#include "MeshEdgeAdapter.h"
#include "MeshFaceAdapter.h"
#include "MeshVertexAdapter.h"

namespace loc_test {

// Common part of the face, edge and vertex doubles: Primary brings the interface of the entity,
// and this layer adds identity, dimension and a node list. The list holds plain pointers and
// nothing here deletes them. Nodes keep the address of their owner, so a double must stay in place
// while its nodes are in use.
template <class Primary>
struct Owner : Primary, qorhost::MeshGeometryAdapter {
    Owner(int id, int dimension) : id(id), dimension(dimension) {}
    int queryId() const override { return id; }
    // Zero means no separate application id: with id 12 the answer is 12 until appId is set to,
    // say, 40.
    int queryAppId() const override { return appId ? appId : id; }
    int queryDimension() const override { return dimension; }
    int removeNode(INode* node) override
    {
        // Drops every entry for this node and does nothing if it is absent. The node's own
        // geometry pointer is left as it was.
        nodes.erase(std::remove(nodes.begin(), nodes.end(), node), nodes.end());
        return 0;
    }
    int removeElement(IElement*) override { return 0; }
    int deleteNode(INode*) override { return 0; }
    int deleteElement(IElement*) override { return 0; }
    // Links both directions, from node to geometry and from geometry to node. Duplicates are not
    // checked, so owning a node twice lists it twice.
    void own(INode* node)
    {
        node->setGeometry(this);
        nodes.push_back(node);
    }
    INode* createNodeAtPoint(const double* point) override
    {
        // The new node is filed in the database before it is attached, so code under test can find
        // it from either side.
        auto* n = new CNode(CFeWorkSpace::getInstance()->queryNextNodeId(), point);
        CFeWorkSpace::getInstance()->addNode(n);
        own(n);
        return n;
    }
    int id;
    int appId = 0;
    int dimension;
    std::vector<INode*> nodes;
};

// A face that answers from its public fields, which a test sets directly. The defaults describe an
// ordinary face: not virtual, not meshed, without edges, children or triangle map. Nothing keeps
// related fields consistent, so a test must set each one it relies on.
struct Face : Owner<qorhost::MeshFaceAdapter> {
    explicit Face(int id) : Owner<qorhost::MeshFaceAdapter>(id, 2) {}
    // One field drives both this answer and isVirtual: setting base makes the face virtual, and
    // without it the face is its own base.
    IMeshFace* queryBaseFace() override { return base ? base : this; }
    bool isVirtual() override { return base != nullptr; }
    bool isRepairFace() override { return repair; }
    int queryRepairKind() override { return repairKind; }
    int queryMeshingMethod() override { return method; }
    int projectBoundaryNodes(bool) override
    {
        // Counted before the callback runs, so onProject already sees the new number. The callback
        // is tested first because calling an empty std::function throws.
        ++projections;
        if (onProject)
            onProject();
        return 0;
    }
    int queryNumChildFaces() override { return static_cast<int>(children.size()); }
    int getChildFaces(IMeshFace** out) override
    {
        // Counts reads of the list, so a test can tell whether the children were fetched at all;
        // queryNumChildFaces does not count. The caller must provide room for that many pointers.
        ++childReads;
        std::copy(children.begin(), children.end(), out);
        return static_cast<int>(children.size());
    }
    bool isPeriodic() override { return periodic; }
    int queryLabel() override { return label; }
    ITriangleMap* getTriangleMap() override { return map; }
    bool isFrozen() override { return frozen; }
    bool isFillet() override { return fillet; }
    bool isBead() override { return bead; }
    // The code is written even when the answer is false, in which case it is 0.
    bool queryHostShape(int* code) override
    {
        *code = hostKind;
        return hostKind != 0;
    }
    double queryTargetSize() override { return targetSize; }
    // Only appends to the list. Unlike own, it does not point the node back at this face.
    void addNode(INode* node) override { nodes.push_back(node); }
    bool hasEdge(IMeshEdge* edge) override { return std::find(edges.begin(), edges.end(), edge) != edges.end(); }
    int queryNumEdges() override { return static_cast<int>(edges.size()); }
    int getEdges(IMeshEdge** out) override
    {
        std::copy(edges.begin(), edges.end(), out);
        return static_cast<int>(edges.size());
    }
    // Replaces whatever the caller's vector held instead of appending to it.
    void getEdgeVector(std::vector<IMeshEdge*>& out) override { out = edges; }
    bool isMeshed() override { return meshed; }
    bool isFlange() override { return flange; }
    // The host's ridge-curve definitions; the face's ridge-curve edges are
    // made only while it is meshed.
    int queryNumRidgeCurveDefs() override { return ridgeCurves; }
    // Independent of ridgeCurves and of meshed, so a test for an unmeshed face leaves this at 0
    // while setting the number of definitions.
    int queryNumRidgeCurves() override { return ridgeCurveEdges; }
    int queryMesherUsed() override { return mesherUsed; }
    int queryFilletMeshKind() override { return filletMeshKind; }
    bool hasHostMarker() override { return hostMarker; }
    bool hasNeighbourMarker() override { return neighbourMarker; }

    // Borrowed, like the map, children and edges below: the test keeps these objects alive for as
    // long as the face is used.
    IMeshFace* base = nullptr;
    bool repair = false;
    int repairKind = 0;
    int method = 0;
    int projections = 0;
    std::function<void()> onProject;
    std::vector<IMeshFace*> children;
    int childReads = 0;
    bool periodic = false;
    int label = 0;
    ITriangleMap* map = nullptr;
    bool frozen = false;
    bool fillet = false;
    bool bead = false;
    int hostKind = 0;
    double targetSize = 0.0;
    std::vector<IMeshEdge*> edges;
    bool meshed = false;
    bool flange = false;
    int ridgeCurves = 0;
    int ridgeCurveEdges = 0;
    int mesherUsed = 0;
    // Starts at -1, so 0 remains a value that a test has to choose on purpose.
    int filletMeshKind = -1;
    bool hostMarker = false;
    bool neighbourMarker = false;
};

// A vertex of dimension 0, whose answers also come from fields. Its edges list is not filled when
// an Edge is built on it, so a test that walks from vertex to edge must add the entry itself.
struct Vertex : Owner<qorhost::MeshVertexAdapter> {
    explicit Vertex(int id) : Owner<qorhost::MeshVertexAdapter>(id, 0) {}
    int queryDisplayId() const override { return id; }
    double queryValue() const override { return tolerance; }
    bool isFrozen() override { return frozen; }
    bool isVirtual() const override { return virtualVertex; }
    // Reads the single node field, not the inherited nodes list. Attaching a node with own or
    // createNodeAtPoint leaves this null until the test sets it too.
    INode* queryNode() const override { return node; }
    int queryNumEdges() const override { return static_cast<int>(edges.size()); }
    int getEdges(IMeshEdge** out) const override
    {
        std::copy(edges.begin(), edges.end(), out);
        return static_cast<int>(edges.size());
    }
    // Reports success whatever the values are, so a caller sees the default pair of -1 as the
    // sizes and not as an error.
    int queryHostSize(double* a, double* b) override
    {
        *a = hostValues[0];
        *b = hostValues[1];
        return 0;
    }
    bool hasClone() const override { return false; }
    bool isCloneOf(const IMeshVertex*) const override { return false; }

    double tolerance = 0.0;
    bool frozen = false;
    bool virtualVertex = false;
    INode* node = nullptr;
    std::vector<IMeshEdge*> edges;
    std::array<double, 2> hostValues{-1.0, -1.0};
};

// An edge of dimension 1 between two vertices that it borrows. The links are one-way: faces here
// and edges in Face are separate lists, and a test that needs both directions must fill both.
struct Edge : Owner<qorhost::MeshEdgeAdapter> {
    Edge(int id, IMeshVertex* start, IMeshVertex* end) : Owner<qorhost::MeshEdgeAdapter>(id, 1), start(start), end(end) {}
    IMeshVertex* queryStartVertex() override { return start; }
    IMeshVertex* queryEndVertex() override { return end; }
    void queryVertices(IMeshVertex** pair) override
    {
        pair[0] = start;
        pair[1] = end;
    }
    int queryNumFaces() override { return static_cast<int>(faces.size()); }
    void queryFaces(std::vector<IMeshFace*>& out) override { out = faces; }
    int getFaces(IMeshFace** out) override
    {
        // A null argument asks for the count alone. With a buffer, the caller must have room for
        // queryNumFaces() pointers.
        if (out)
            std::copy(faces.begin(), faces.end(), out);
        return static_cast<int>(faces.size());
    }
    bool isFrozen() override { return frozen; }
    bool isVirtual() override { return false; }
    bool isSubEdge() override { return false; }
    bool queryHostFlagB() override { return false; }
    // Only the yes or no answer can be set. querySlaveEdge stays null even when this is true, so
    // the double suits code that asks the question without following the link.
    bool hasSlaveEdge() override { return seamMaster; }
    IMeshEdge* querySlaveEdge() override { return nullptr; }
    bool isClosed() override { return closedCurve; }
    IEdge* queryGeomEdge() override { return nullptr; }

    IMeshVertex* start;
    IMeshVertex* end;
    std::vector<IMeshFace*> faces;
    bool frozen = false;
    bool seamMaster = false;
    bool closedCurve = false;
};

// A node filed in the mesh database at (x, y, z).
inline CNode* makeNode(double x, double y, double z = 0.0)
{
    CFeWorkSpace* db = CFeWorkSpace::getInstance();
    // The coordinates are gathered into an array because the node constructor takes a pointer to
    // them. The new node belongs to no geometry yet; pass it to own on a double to attach it.
    const double p[3] = {x, y, z};
    auto* n = new CNode(db->queryNextNodeId(), p);
    db->addNode(n);
    return n;
}

// A triangle map whose projection answers a fixed (u, v) and counts calls.
struct ProjectingMap : EmptyTriangleMap {
    int ProjectPointTo2D(const double*, double* uv, int flag) override
    {
        ++calls;
        // Keeps the flag of the latest call for the test to check; it reads -1 until the first
        // call. The point itself is ignored, so every call yields the same u and v.
        lastFlag = flag;
        uv[0] = u;
        uv[1] = v;
        return 0;
    }
    double u = 0.25;
    double v = 0.75;
    int calls = 0;
    int lastFlag = -1;
};

// A triangle map that lifts (u, v) to (u, v, 7), or writes (u, v, -7) and
// answers -1 when set to fail.
struct LiftingMap : EmptyTriangleMap {
    int Interpolate2d(double u, double v, int type, double* values, int curvedType) override
    {
        // Failed calls are counted and their arguments recorded as well.
        ++calls;
        lastType = type;
        lastCurved = curvedType;
        values[0] = u;
        values[1] = v;
        // The values are written even on failure, and the sign tells the cases apart: a -7 that
        // turns up in a result shows that the caller used the output of a failed call.
        values[2] = fail ? -7.0 : 7.0;
        return fail ? -1 : 0;
    }
    bool fail = false;
    int calls = 0;
    int lastType = -1;
    int lastCurved = -1;
};

}  // namespace loc_test

#endif
