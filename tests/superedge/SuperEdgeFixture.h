// Super-edge tests: a reference host with one model installed, fresh
// geometry and mesh-geometry factories, and small doubles for the members,
// vertices and faces whose own behaviour is not built yet (nodes,
// projection, faces of an edge, map sides of a face).
#ifndef SUPER_EDGE_TEST_FIXTURE_H
#define SUPER_EDGE_TEST_FIXTURE_H

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "CFemFactory.h"
#include "CSuperMeshEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ISuperMeshEdge.h"
#include "MeshGeometryTestBase.h"
#include "ReferenceSuperEdgeFixtures.h"
#include "MeshEdgeAdapter.h"
#include "MeshFaceAdapter.h"
#include "MeshVertexAdapter.h"

namespace superedge_test {

// A vertex with a label and a point.
struct FakeVertex : qorhost::MeshVertexAdapter {
    FakeVertex(int id, std::array<double, 3> p) : m_iId(id), m_aPoint(p) {}
    int queryId() const override { return m_iId; }
    int queryAppId() const override { return m_iId; }
    // Differs from the other two ids on purpose of checking: vertex 1 displays as 5001, so mixing
    // up the ids changes the number seen.
    int queryDisplayId() const override { return m_iId + 5000; }
    void queryCoordinates(double* xyz) const override
    {
        for (int k = 0; k < 3; ++k)
            xyz[k] = m_aPoint[static_cast<size_t>(k)];
    }
    int m_iId;
    std::array<double, 3> m_aPoint;
};

// A face that answers its map sides and its size and mapping attributes.
struct FakeFace : qorhost::MeshFaceAdapter {
    explicit FakeFace(int id) : m_iId(id) {}
    int queryId() const override { return m_iId; }
    int queryAppId() const override { return m_iId; }
    // Writes every entry of sides without a size check, so the caller's array must be large
    // enough. The order matters, because neighbours are found by position.
    int getMapSides(ISuperMeshEdge** out) override
    {
        for (size_t i = 0; i < sides.size(); ++i)
            out[i] = sides[i];
        return static_cast<int>(sides.size());
    }
    bool isFillet() override { return fillet; }
    bool isVirtual() override { return isVirtualFace; }
    int queryNumVirtualFaces() override { return virtualFaces; }
    // Answers 0 even when no size was given, so a face without a size shows only through the value
    // 0.0.
    int queryElementSize(double* size) override
    {
        *size = elementSize;
        return 0;
    }
    // The kind that areFacesOfKind2 looks at reaches the side through this call.
    int queryWallState() override { return mappingKind; }

    int m_iId;
    std::vector<ISuperMeshEdge*> sides;
    // This flag is what makes a face count as map-meshable in the tests of face sizes.
    bool fillet = false;
    bool isVirtualFace = false;
    // Independent of isVirtualFace: this count decides usesFaceSize, while isVirtualFace makes a
    // side take the size of its face. A test sets the one it needs.
    int virtualFaces = 0;
    double elementSize = 0.0;
    int mappingKind = 0;
};

// A member edge with scripted answers: length, end vertices, nodes, faces,
// projection and the link and mark predicates.
struct ScriptedEdge : qorhost::MeshEdgeAdapter {
    // End vertices are optional and are kept as plain pointers, so the vertices must outlive the
    // edge's use.
    explicit ScriptedEdge(int id, double length = 1.0, IMeshVertex* start = nullptr, IMeshVertex* end = nullptr)
        : m_iId(id), length(length), start(start), end(end)
    {
    }
    int queryId() const override { return m_iId; }
    int queryAppId() const override { return m_iId; }
    IMeshVertex* queryStartVertex() override { return start; }
    IMeshVertex* queryEndVertex() override { return end; }
    // Sense -1 swaps the ends; any other value, 0 included, reads the edge from start to end.
    IMeshVertex* queryFirstVertex(int sense) override { return sense == -1 ? end : start; }
    IMeshVertex* queryLastVertex(int sense) override { return sense == -1 ? start : end; }
    // There is no curve behind this edge, so its length and projections come from the fields
    // below.
    IEdge* queryGeomEdge() override { return nullptr; }
    double queryLength() override { return length; }
    bool isVirtual() override { return virtualEdge; }
    bool isSubEdge() override { return false; }
    bool isClosed() override { return false; }
    int queryNumSuperEdges() override { return static_cast<int>(superEdges.size()); }
    // Count and list come from the same vector, so an array sized by the count call fits, provided
    // no side is added in between.
    int getSuperEdges(ISuperMeshEdge** out) override
    {
        for (size_t i = 0; i < superEdges.size(); ++i)
            out[i] = superEdges[i];
        return static_cast<int>(superEdges.size());
    }
    // Keeps the sides in the order of the calls and does not filter duplicates.
    void addSuperEdge(ISuperMeshEdge* superEdge) override { superEdges.push_back(superEdge); }
    int queryNumNodes() override { return static_cast<int>(nodes.size()); }
    int getNodes(INode** out) override
    {
        for (size_t i = 0; i < nodes.size(); ++i)
            out[i] = nodes[i];
        return static_cast<int>(nodes.size());
    }
    // Served from chain, not from nodes. A test that needs both kinds of answer must fill both
    // lists.
    int queryNumChainNodes() override { return static_cast<int>(chain.size()); }
    int getNodeChain(INode** out) override
    {
        for (size_t i = 0; i < chain.size(); ++i)
            out[i] = chain[i];
        return static_cast<int>(chain.size());
    }
    int queryNumFaces() override { return static_cast<int>(faces.size()); }
    int getFaces(IMeshFace** out) override
    {
        for (size_t i = 0; i < faces.size(); ++i)
            out[i] = faces[i];
        return static_cast<int>(faces.size());
    }
    // Without a script the edge is the segment from x = 0 to x = length:
    // the parameter is x / length, the distance the rest of the point.
    int projectPointOnEdge(const double* p, double* closest, double* t, double* dist, bool) override
    {
        // A script takes over the whole answer, including the return value; the segment below is
        // used only when none is set.
        if (project)
            return project(p, closest, t, dist);
        *t = p[0] / length;
        // Nothing is clamped to the segment: a point at x = 1.5 on an edge of length 1 gives
        // parameter 1.5 and distance 0. The clamping test for node fractions relies on this. The
        // length must not be 0, since the parameter is divided by it.
        closest[0] = p[0];
        closest[1] = closest[2] = 0.0;
        *dist = std::sqrt(p[1] * p[1] + p[2] * p[2]);
        return 2;
    }
    int queryElementOrder() override { return order; }
    // Frozen state, frozen order and plain order are set separately, so a test can give the two
    // orders different values.
    bool isFrozen() override { return frozen; }
    int queryFrozenElementOrder() override { return frozenOrder; }
    bool isNodeCopySlave() override { return copySlave; }
    bool hasSlaveEdge() override { return slaveEdge; }
    bool hasMasterEdge() override { return masterEdge; }
    bool hasEdgeMark() override { return marked; }

    int m_iId;
    double length;
    IMeshVertex* start;
    IMeshVertex* end;
    bool virtualEdge = false;
    std::vector<ISuperMeshEdge*> superEdges;
    std::vector<INode*> nodes;
    std::vector<INode*> chain;
    std::vector<IMeshFace*> faces;
    // Receives the point and writes the closest point, the parameter and the distance. Left empty,
    // the edge acts as a straight segment.
    std::function<int(const double*, double*, double*, double*)> project;
    int order = 1;
    bool frozen = false;
    int frozenOrder = 0;
    bool copySlave = false;
    bool slaveEdge = false;
    bool masterEdge = false;
    bool marked = false;
};

// Common base of the super edge tests. A test installs a model with use(), fetches members by host
// id or builds ScriptedEdge objects, and passes them to side(), which goes through the real
// factory. The sides are therefore filed in the mesh database and made known to their members as
// in normal use.
class SuperEdgeTest : public MeshGeometryTestBase {
protected:
    IMeshEdge* edge(int hostId) { return factory().getMeshEdge(hostId); }
    IMeshVertex* vertex(int hostId) { return factory().getMeshVertex(hostId); }

    // A side over the given members, with the given end vertices when set.
    ISuperMeshEdge* side(std::vector<IMeshEdge*> members, IMeshVertex* start = nullptr, IMeshVertex* end = nullptr,
                         IMeshFace* face = nullptr)
    {
        // The factory may refuse and answer null, for instance for an empty member list, and null
        // is then passed on to the test.
        ISuperMeshEdge* made = factory().createSuperMeshEdge(static_cast<int>(members.size()), members.data(), face);
        // With neither end given the side keeps its ends unset and derives them on request. With
        // just one given, the other is passed on as null.
        if (made && (start || end)) {
            IMeshVertex* ends[2] = {start, end};
            made->setEndVertices(ends);
        }
        return made;
    }

    static INode* nodeAt(double x, double y, double z)
    {
        const double p[3] = {x, y, z};
        // Nodes come from the shared factory instance, so this helper needs no fixture state and
        // can be static.
        return CFemFactory::getInstance()->createNodeAtPoint(p);
    }
};

}  // namespace superedge_test

#endif
