// Faces of the reference host loaded into the mesh database, with their
// host (u,v), handed to a background mesher whose face stage a test drives
// step by step.
#ifndef BG_FACE_FIXTURE_H
#define BG_FACE_FIXTURE_H

#include <algorithm>
#include <vector>

#include "IMeshFace.h"
#include "BackgroundMeshHost.h"
#include "CFeWorkSpace.h"
#include "IMeshEdge.h"
#include "IMeshVertex.h"
#include "qorBackgroundMesher.h"

// The mesher with its containers open to the tests.
class BGFaceStageMesher : public qorBackgroundMesher {
public:
    using qorBackgroundMesher::m_breakVertices;
    using qorBackgroundMesher::m_edgeNodes;
    using qorBackgroundMesher::m_edgeSubEdges;
    using qorBackgroundMesher::m_faceMeshes;
    using qorBackgroundMesher::m_faceNodes;
    using qorBackgroundMesher::m_faceTriangles;
    using qorBackgroundMesher::m_nextNodeId;
    using qorBackgroundMesher::m_nodes;
    using qorBackgroundMesher::m_subEdges;
    using qorBackgroundMesher::m_vertexNodes;

    // The options that the face stage reads.
    void setFaceOptions(double elementSize, bool allowInteriorNodes, double minTriaAngle)
    {
        m_elementSize = elementSize;
        m_allowInteriorNodes = allowInteriorNodes;
        m_minTriaAngle = minTriaAngle;
    }

    // A node on every loop vertex and one element on every edge (no
    // interior edge node): the boundary as the edge stage leaves it for
    // edges of one element.
    void bareBoundary()
    {
        for (int v : getVertexIds())
            createVertexNode(v);
        for (int e : getEdgeIds())
            m_edgeNodes.emplace(e, std::vector<int>());
    }

    // Interior nodes of an edge at the given points and fractions, as the
    // edge stage makes them.
    std::vector<int> addEdgeNodes(int edgeId, const std::vector<qorBGPoint>& points,
                                  const std::vector<double>& fractions)
    {
        std::vector<int> ids;
        for (size_t i = 0; i < points.size(); ++i) {
            qorBGNode node;
            node.id = m_nextNodeId++;
            node.point = points[i];
            node.uv = {fractions[i], 0.0};
            node.kind = QOR_BG_EDGE_NODE;
            node.sourceId = edgeId;
            m_nodes.emplace(node.id, node);
            ids.push_back(node.id);
        }
        m_edgeNodes[edgeId] = ids;
        return ids;
    }

    qorBGFaceMesh& record(int faceId) { return m_faceMeshes.at(faceId); }
};

class BGFaceTest : public qorhost::BackgroundMeshHostTest {
protected:
    // Starts the library over the model and loads its faces, with a node
    // on every vertex as edge meshing leaves it; answers their database ids
    // in the model's order.
    std::vector<int> loadModel(qorhost::ReferenceGeometry geometry)
    {
        EXPECT_EQ(start(std::move(geometry), 0.5), 0);
        faces = loadedFaces();
        for (IMeshFace* f : faces) {
            EXPECT_NE(f, nullptr);
            if (!f)
                continue;
            std::vector<IMeshEdge*> edges(static_cast<size_t>(f->queryNumEdges()), nullptr);
            f->getEdges(edges.data());
            for (IMeshEdge* e : edges) {
                IMeshVertex* ends[2] = {nullptr, nullptr};
                e->queryVertices(ends);
                for (IMeshVertex* v : ends)
                    v->createNode(nullptr);
            }
        }
        return workspaceIds(faces);
    }

    // Re-makes the face's map with every parameter point at (0, 0): a face
    // of zero parametric area.
    static void collapseParameters(IMeshFace* face)
    {
        MapCopy c = copyOf(face->getTriangleMap());
        std::fill(c.uv.begin(), c.uv.end(), 0.0);
        replaceMap(face, c);
    }

    // Loads the faces into the mesher and runs the edge stage with element
    // size 0.5, MEL 0.05, no splitting at corners, linear node placement,
    // and the given triangulation options.
    static void prepare(BGFaceStageMesher& m, const std::vector<int>& ids, bool allowInteriorNodes,
                        double minTriaAngle)
    {
        ASSERT_TRUE(m.loadFaces(ids));
        ASSERT_TRUE(m.meshEdges(0.5, 0.05, 0.3, 1.2, false, -1.0, allowInteriorNodes, minTriaAngle, false));
    }

    std::vector<IMeshFace*> faces;
};

#endif
