// Faces of the reference host loaded into the mesh database, with their
// host (u,v), handed to a background mesher whose face stage a test drives
// step by step.
#ifndef BG_FACE_FIXTURE_H
#define BG_FACE_FIXTURE_H

#include <algorithm>
#include <vector>

#include "IMeshFace.h"
#include "LoadedFaceTestBase.h"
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

class BGFaceTest : public LoadedFaceTestBase {
protected:
    // Loads every face of the model (host (u,v) kept) and answers their
    // database ids in the model's order.
    std::vector<int> loadModel(qorhost::ReferenceGeometry geometry)
    {
        use(std::move(geometry));
        std::vector<int> ids;
        for (const qorhost::ReferenceGeometry::Face& f : model.faces()) {
            IMeshFace* face = factory().getMeshSurface(f.id, 0, 0);
            EXPECT_NE(face, nullptr);
            if (!face)
                continue;
            face->load();
            // Nodes on the vertices, as edge meshing leaves them.
            vertexNodes(face);
            EXPECT_NE(face->getTriangleMap(), nullptr) << "face " << f.id;
            ids.push_back(face->queryId());
        }
        return ids;
    }
};

#endif
