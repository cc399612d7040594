// Stand-ins for loops, edges, vertices, faces and super edges whose answers
// a test sets directly, for the loop walks, curvature radii and vertex
// helpers.  Operations a test does not set fail with code 3, as the
// interfaces do.  Nodes are real nodes (CNode).
#ifndef EDGEUTIL_B_WALK_DOUBLES_H
#define EDGEUTIL_B_WALK_DOUBLES_H

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "CNode.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "ISuperMeshEdge.h"
#include "ITriangleMap.h"
#include "MeshEdgeAdapter.h"
#include "MeshFaceAdapter.h"
#include "MeshGeometryAdapter.h"
#include "MeshLoopAdapter.h"
#include "MeshVertexAdapter.h"
#include "SuperMeshEdgeAdapter.h"

namespace walks {

using Point = std::array<double, 3>;

// The fields are public and a test sets them directly; the overrides read them back. The pointers
// are not owned, so whatever they point to must outlive the calls that use them.
struct Vertex : qorhost::MeshVertexAdapter {
    explicit Vertex(int id) : id(id) {}
    int queryId() const override { return id; }
    int queryAppId() const override { return id; }
    int queryDisplayId() const override { return id; }
    bool isVirtual() const override { return virtualVertex; }
    INode* queryNode() const override { return node; }
    int queryNumEdges() const override { return static_cast<int>(edges.size()); }
    // The array must have room for queryNumEdges() entries. Null entries are passed on as they
    // are, which lets a test give a helper a broken edge.
    int getEdges(IMeshEdge** out) const override
    {
        for (size_t i = 0; i < edges.size(); ++i)
            out[i] = edges[i];
        return static_cast<int>(edges.size());
    }
    void queryCoordinates(double* xyz) const override
    {
        for (size_t k = 0; k < 3; ++k)
            xyz[k] = point[k];
    }
    int queryNumLinkedVertices() const override { return static_cast<int>(linked.size()); }
    int getLinkedVertices(IMeshVertex** out) const override
    {
        for (size_t i = 0; i < linked.size(); ++i)
            out[i] = linked[i];
        return static_cast<int>(linked.size());
    }

    int id;
    Point point{0.0, 0.0, 0.0};
    bool virtualVertex = false;
    // Null by default, which for a virtual vertex means it has no place on a face or edge.
    INode* node = nullptr;
    std::vector<IMeshEdge*> edges;
    std::vector<IMeshVertex*> linked;
};

// An edge that also owns nodes (nodes may stand on it as their geometry).
struct Edge : qorhost::MeshEdgeAdapter, qorhost::MeshGeometryAdapter {
    Edge(int id, IMeshVertex* start, IMeshVertex* end) : id(id), start(start), end(end) {}
    int queryId() const override { return id; }
    int queryAppId() const override { return id; }
    // Answers tag and not id, so a split edge and its pieces can share one display id. Edges whose
    // tag is not set all answer 0.
    int queryDisplayId() override { return tag; }
    IMeshVertex* queryStartVertex() override { return start; }
    IMeshVertex* queryEndVertex() override { return end; }
    void queryVertices(IMeshVertex** pair) override
    {
        pair[0] = start;
        pair[1] = end;
    }
    // Only -1 turns the edge round; any other sense, 0 included, gives the start. For an edge a-b,
    // sense -1 gives b here and a from queryLastVertex.
    IMeshVertex* queryFirstVertex(int sense) override { return sense == -1 ? end : start; }
    IMeshVertex* queryLastVertex(int sense) override { return sense == -1 ? start : end; }
    IEdge* queryGeomEdge() override { return nullptr; }
    int queryNumChainNodes() override { return static_cast<int>(chain.size()); }
    int getNodeChain(INode** out) override
    {
        for (size_t i = 0; i < chain.size(); ++i)
            out[i] = chain[i];
        return static_cast<int>(chain.size());
    }
    int queryShortEdgeStatus() const override { return shortStatus; }
    // With a master set, exactly one of this and isNodeCopySlave is true, chosen by copySlave;
    // without a master both are false.
    bool isNodeSharingSlave() override { return master != nullptr && !copySlave; }
    bool isNodeCopySlave() override { return master != nullptr && copySlave; }
    bool hasSlaveEdge() override { return hasSlave; }
    bool hasMasterEdge() override { return master != nullptr; }
    IMeshEdge* queryMasterEdge() override { return master; }
    // Stays null even when hasSlave is set, so code that follows the slave has to cope with that
    // pair of answers.
    IMeshEdge* querySlaveEdge() override { return nullptr; }
    int queryEdgeFlags() const override { return flags; }
    // Callers size their arrays by this number, while the ids and curvatures are copied at their
    // own lengths; a test should keep them no longer than tess.
    int queryNumTessPoints() override { return static_cast<int>(tess.size()); }
    int getTessPointIds(int* ids) override
    {
        // Counted so that a test can tell a stored answer from a fresh read; getTessPoints does
        // not add to it.
        ++tessIdReads;
        std::copy(tessIds.begin(), tessIds.end(), ids);
        return static_cast<int>(tessIds.size());
    }
    bool isFrozenDataLoaded() override { return meshed; }
    int getTessPoints(int* ids, double* xyz) override
    {
        for (size_t i = 0; i < tess.size(); ++i) {
            // The ids may be left out by passing null. Without tessIds the points are numbered 0,
            // 1, 2 and so on; otherwise tessIds must be at least as long as tess.
            if (ids)
                ids[i] = tessIds.empty() ? static_cast<int>(i) : tessIds[i];
            for (size_t k = 0; k < 3; ++k)
                xyz[3 * i + k] = tess[i][k];
        }
        return static_cast<int>(tess.size());
    }
    int getSurfCurvatureAtTessPoints(double* values) override
    {
        for (size_t i = 0; i < curvatures.size(); ++i)
            values[i] = curvatures[i];
        return static_cast<int>(curvatures.size());
    }
    // An unsplit edge counts as one piece, itself. This must agree with getSubEdges, which writes
    // that one entry.
    int queryNumSubEdges() override { return pieces.empty() ? 1 : static_cast<int>(pieces.size()); }
    int getSubEdges(IMeshEdge** out) override
    {
        if (pieces.empty()) {
            out[0] = this;
            return 1;
        }
        for (size_t i = 0; i < pieces.size(); ++i)
            out[i] = pieces[i];
        return static_cast<int>(pieces.size());
    }
    // Depends on parent alone. Filling pieces of the split edge does not set it, so a test that
    // needs both directions sets both.
    bool isSubEdge() override { return parent != nullptr; }
    IMeshEdge* queryParentEdge() override { return parent; }
    bool isVirtual() override { return false; }
    // Looks in the edge's own faces list and not in Face::edges, so the two can disagree if a test
    // fills just one.
    bool isUsedByFace(const IMeshFace* face) override
    {
        for (IMeshFace* f : faces)
            if (f == face)
                return true;
        return false;
    }
    double queryLength() override { return length; }
    double queryMinAdjacentFaceSize() override { return minFaceSize; }
    bool queryHostFlagA() override { return true; }
    bool queryHostFlagB() override { return false; }
    // IMeshGeometry
    int queryDimension() const override { return 1; }
    // Removing or deleting does nothing here, and chain keeps its nodes.
    int removeNode(INode*) override { return 0; }
    int removeElement(IElement*) override { return 0; }
    int deleteNode(INode*) override { return 0; }
    int deleteElement(IElement*) override { return 0; }

    int id;
    IMeshVertex* start;
    IMeshVertex* end;
    int tag = 0;
    std::vector<INode*> chain;
    // -1 stands for an ordinary edge; the tests set 1 to make it short.
    int shortStatus = -1;
    IMeshEdge* master = nullptr;
    bool copySlave = false;
    bool hasSlave = false;
    int flags = 0;
    std::vector<Point> tess;
    std::vector<int> tessIds;
    int tessIdReads = 0;
    bool meshed = false;
    std::vector<double> curvatures;
    std::vector<IMeshEdge*> pieces;
    IMeshEdge* parent = nullptr;
    std::vector<IMeshFace*> faces;
    // A set value, not measured from the vertices or points: moving the ends leaves it at 1.0.
    double length = 1.0;
    double minFaceSize = 0.0;
};

// The order of adding is the order of the walk. Whether the loop is connected or closed is not
// worked out from the vertices; both are flags that start as true and must be cleared by the test.
struct Loop : qorhost::MeshLoopAdapter {
    int queryNumEdges() override { return static_cast<int>(edges.size()); }
    int getEdges(IMeshEdge** out) override
    {
        for (size_t i = 0; i < edges.size(); ++i)
            out[i] = edges[i];
        return static_cast<int>(edges.size());
    }
    int getEdgesAndSenses(IMeshEdge** out, int* s) override
    {
        for (size_t i = 0; i < edges.size(); ++i) {
            out[i] = edges[i];
            s[i] = senses[i];
        }
        return static_cast<int>(edges.size());
    }
    // Gives 0 for an edge the loop does not use. If an edge is added twice, as on a seam, the
    // first sense wins: 1 then -1 answers 1.
    int queryEdgeSense(IMeshEdge* edge) override
    {
        for (size_t i = 0; i < edges.size(); ++i)
            if (edges[i] == edge)
                return senses[i];
        return 0;
    }
    bool isConnected() override { return connected; }
    bool isClosed() override { return closed; }
    // Edges are best added through here, since edges and senses must keep the same length for
    // senses[i] to belong to edges[i].
    void add(IMeshEdge* edge, int sense = 1)
    {
        edges.push_back(edge);
        senses.push_back(sense);
    }

    std::vector<IMeshEdge*> edges;
    std::vector<int> senses;
    bool connected = true;
    bool closed = true;
};

struct Face : qorhost::MeshFaceAdapter, qorhost::MeshGeometryAdapter {
    explicit Face(int id) : id(id) {}
    int queryId() const override { return id; }
    int queryAppId() const override { return id; }
    bool isVirtual() override { return false; }
    IMeshFace* queryBaseFace() override { return this; }
    int queryNumEdges() override { return static_cast<int>(edges.size()); }
    int getEdges(IMeshEdge** out) override
    {
        for (size_t i = 0; i < edges.size(); ++i)
            out[i] = edges[i];
        return static_cast<int>(edges.size());
    }
    // Replaces what the caller's vector held instead of adding to it.
    void getEdgeVector(std::vector<IMeshEdge*>& out) override { out = edges; }
    ITriangleMap* getTriangleMap() override { return map; }
    int queryDimension() const override { return 2; }
    int removeNode(INode*) override { return 0; }
    int removeElement(IElement*) override { return 0; }
    int deleteNode(INode*) override { return 0; }
    int deleteElement(IElement*) override { return 0; }

    int id;
    std::vector<IMeshEdge*> edges;
    // Null unless set, and without it the curve mesher refuses the face.
    ITriangleMap* map = nullptr;
};

struct SuperEdge : qorhost::SuperMeshEdgeAdapter {
    int queryId() const override { return id; }
    int queryNumEdges() override { return static_cast<int>(members.size()); }
    int getEdges(IMeshEdge** out) override
    {
        for (size_t i = 0; i < members.size(); ++i)
            out[i] = members[i];
        return static_cast<int>(members.size());
    }
    // Returns no count and writes as many entries as senses has, so a test must fill senses to the
    // same length as members.
    void getEdgeSenses(int* out) override
    {
        for (size_t i = 0; i < senses.size(); ++i)
            out[i] = senses[i];
    }
    bool isClosed() override { return false; }
    double queryLength() override { return length; }
    bool areAllMasterTopoEdges() override { return allMasters; }
    bool areAllSeamSlaveTopoEdges() override { return false; }

    int id = 9;
    std::vector<IMeshEdge*> members;
    std::vector<int> senses;
    double length = 1.0;
    bool allMasters = true;
};

// A pool of real nodes at the origin, owned by the test.
struct Nodes {
    // Ids run 1, 2, 3 within one pool, so two pools repeat them, and the coordinates are all
    // alike; tell nodes apart by address.
    INode* make()
    {
        static const double origin[3] = {0.0, 0.0, 0.0};
        owned.push_back(std::make_unique<CNode>(static_cast<int>(owned.size()) + 1, origin));
        return owned.back().get();
    }
    std::vector<INode*> make(int n)
    {
        std::vector<INode*> out;
        for (int i = 0; i < n; ++i)
            out.push_back(make());
        return out;
    }
    // Holding each node by pointer keeps its address fixed while the vector grows. The nodes go
    // away with the pool, so it must outlive the chains that refer to them.
    std::vector<std::unique_ptr<CNode>> owned;
};

}  // namespace walks

#endif
