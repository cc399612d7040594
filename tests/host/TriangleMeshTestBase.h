// A test base that builds a reference triangle mesh (ReferenceTriangleMeshes.h)
// in the library as a face mesher leaves one: the model's mesh faces loaded
// through the mesh-geometry factory, nodes made by the vertices, edges and
// faces they lie on with their (u,v) stored per face, seam clones as slave
// scar nodes on their master's vertex or edge, and triangles owned by their
// face (made over the masters of clones) with their element edges.
#ifndef TRIANGLE_MESH_TEST_BASE_H
#define TRIANGLE_MESH_TEST_BASE_H

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "CAppWorkSpace.h"
#include "CFemFactory.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "MeshGeometryTestBase.h"
#include "ReferenceTriangleMeshes.h"

class TriangleMeshTestBase : public MeshGeometryTestBase {
protected:
    using Mesh = qorhost::ReferenceTriangleMesh;

    // Installs the mesh's model and builds the mesh; false (with a test
    // failure) when an entity, node or triangle could not be made.
    bool build(Mesh meshToBuild)
    {
        mesh = std::move(meshToBuild);
        use(mesh.model);
        nodes.clear();
        trias.clear();
        for (const auto& f : model.faces()) {
            IMeshFace* meshFace = factory().getMeshSurface(f.id, 0, 0);
            EXPECT_NE(meshFace, nullptr) << "face " << f.id;
            if (!meshFace)
                return false;
        }
        for (const Mesh::Node& n : mesh.nodes) {
            INode* node = makeNode(n);
            EXPECT_NE(node, nullptr) << "node " << nodes.size();
            if (!node)
                return false;
            for (const auto& [faceId, uv] : n.uv)
                node->setParametricLocation(geometryOf(face(faceId)), uv[0], uv[1]);
            nodes.push_back(node);
        }
        for (const Mesh::Tria& t : mesh.trias) {
            INode* corners[3] = {nodes[static_cast<size_t>(t.corners[0])], nodes[static_cast<size_t>(t.corners[1])],
                                 nodes[static_cast<size_t>(t.corners[2])]};
            IElement* tria = face(t.face)->addTria(corners, false);
            EXPECT_NE(tria, nullptr) << "triangle " << trias.size();
            if (!tria)
                return false;
            trias.push_back(tria);
        }
        return true;
    }

    // A side x side plate of unit squares in the plane z = 0: corner nodes on
    // the plate's vertices, other boundary nodes on its edges, inner nodes
    // on its face; node (i, j) has index j (side + 1) + i.  Each square is
    // two counter-clockwise triangles cut from (i, j) to (i + 1, j + 1)
    // (lower right first), or one quadrilateral; `elements` lists them
    // square by square along x, then y.
    void buildGridPlate(int side, bool quads, std::vector<IElement*>& elements)
    {
        const auto at = [side](int i, int j) { return j * (side + 1) + i; };
        const double length = side;
        Mesh m;
        m.model = qorhost::ReferenceGeometry::planarPolygon({{0, 0}, {length, 0}, {length, length}, {0, length}},
                                                            side);
        const int faceId = m.model.faces().front().id;
        const auto& vertices = m.model.vertices();
        const auto& edges = m.model.edges();
        for (int j = 0; j <= side; ++j)
            for (int i = 0; i <= side; ++i) {
                const qorhost::Point3 p{double(i), double(j), 0.0};
                const bool onX = i == 0 || i == side, onY = j == 0 || j == side;
                if (onX && onY) {
                    const size_t corner = j == 0 ? (i == 0 ? 0 : 1) : (i == side ? 2 : 3);
                    m.addNode(p, Mesh::On::Vertex, vertices[corner].id, {faceId});
                } else if (onX || onY) {
                    const size_t edgeIndex = j == 0 ? 0 : i == side ? 1 : j == side ? 2 : 3;
                    m.addNode(p, Mesh::On::Edge, edges[edgeIndex].id, {faceId});
                } else {
                    m.addNode(p, Mesh::On::Face, faceId, {faceId});
                }
            }
        if (!quads)
            for (int j = 0; j < side; ++j)
                for (int i = 0; i < side; ++i) {
                    m.addTria(faceId, at(i, j), at(i + 1, j), at(i + 1, j + 1));
                    m.addTria(faceId, at(i, j), at(i + 1, j + 1), at(i, j + 1));
                }
        ASSERT_TRUE(build(m));
        elements = trias;
        if (quads)
            for (int j = 0; j < side; ++j)
                for (int i = 0; i < side; ++i) {
                    INode* corners[4] = {node(at(i, j)), node(at(i + 1, j)), node(at(i + 1, j + 1)),
                                         node(at(i, j + 1))};
                    IElement* quad = face(faceId)->addQuad(corners, false);
                    ASSERT_NE(quad, nullptr);
                    elements.push_back(quad);
                }
    }

    IMeshFace* face(int hostId) { return CAppWorkSpace::getInstance()->findMeshFace(hostId); }
    IMeshEdge* edge(int hostId) { return factory().getMeshEdge(hostId); }
    IMeshVertex* vertex(int hostId) { return factory().getMeshVertex(hostId); }
    INode* node(int index) { return nodes[static_cast<size_t>(index)]; }
    IElement* tria(int index) { return trias[static_cast<size_t>(index)]; }

    // A mesh face, edge or vertex seen as the geometry that owns nodes.
    template <class T>
    static IMeshGeometry* geometryOf(T* entity)
    {
        return dynamic_cast<IMeshGeometry*>(entity);
    }

    // The element edge joining two nodes (by index), or null.
    IElementEdge* edgeBetween(int a, int b) { return edgeJoining(node(a), node(b)); }
    static IElementEdge* edgeJoining(INode* a, INode* b)
    {
        if (!a || !b)
            return nullptr;
        for (IElementEdge* e : a->queryElementEdgeVector())
            if (e && e->hasNode(b))
                return e;
        return nullptr;
    }

    Mesh mesh;
    std::vector<INode*> nodes;
    std::vector<IElement*> trias;

private:
    INode* makeNode(const Mesh::Node& n)
    {
        const double p[3] = {n.p[0], n.p[1], n.p[2]};
        if (n.cloneOf >= 0) {
            // The clone lies on its master's geometry without joining its
            // node list, as a vertex's clone node does.
            INode* master = nodes[static_cast<size_t>(n.cloneOf)];
            INode* clone = CFemFactory::getInstance()->createNodeAtPoint(p);
            if (!clone)
                return nullptr;
            clone->setMasterScarNode(master);
            clone->setGeometry(master->queryGeometry());
            return clone;
        }
        switch (n.on) {
        case Mesh::On::Vertex: {
            IMeshVertex* v = vertex(n.hostId);
            return v ? v->createNode(p) : nullptr;
        }
        case Mesh::On::Edge: {
            IMeshEdge* e = edge(n.hostId);
            return e ? e->createNodeOnEdge(p) : nullptr;
        }
        case Mesh::On::Face:
            break;
        }
        IMeshFace* f = face(n.hostId);
        return f ? f->createNodeAtPoint(p) : nullptr;
    }
};

#endif
