// The background mesher over faces of the reference host, with its
// containers open to the tests, and the faces' mesh edges by id.
#ifndef BG_MODEL_FIXTURE_H
#define BG_MODEL_FIXTURE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "BackgroundMeshHost.h"
#include "CFeWorkSpace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "qorBackgroundMesher.h"

// The mesher with its containers reachable.
class OpenBackgroundMesher : public qorBackgroundMesher {
public:
    using qorBackgroundMesher::m_edgeNodes;
    using qorBackgroundMesher::m_edgeSubEdges;
    using qorBackgroundMesher::m_faceMeshes;
    using qorBackgroundMesher::m_faceNodes;
    using qorBackgroundMesher::m_faceTriangles;
    using qorBackgroundMesher::m_nextBreakVertexId;
    using qorBackgroundMesher::m_nextNodeId;
    using qorBackgroundMesher::m_nodes;
    using qorBackgroundMesher::m_subEdges;
    using qorBackgroundMesher::m_triangles;
    using qorBackgroundMesher::m_verbose;
    using qorBackgroundMesher::m_vertexNodes;
    using qorBackgroundMesher::m_elementSize;
    using qorBackgroundMesher::m_minTriaAngle;
    using qorBackgroundMesher::m_allowInteriorNodes;
    using qorBackgroundMesher::m_smoothNodeInterpolation;

    qorBGFaceMesh& record(int faceId) { return m_faceMeshes.at(faceId); }

    // A node of the given kind at a point.
    int addNode(const qorBGPoint& p, int kind, int source)
    {
        qorBGNode n;
        n.id = m_nextNodeId++;
        n.point = p;
        n.kind = kind;
        n.sourceId = source;
        m_nodes[n.id] = n;
        return n.id;
    }
};

class BGModelTest : public qorhost::BackgroundMeshHostTest {
protected:
    // Starts the library over the model and loads its faces; answers their
    // workspace ids in model order.
    std::vector<int> loadModel(qorhost::ReferenceGeometry geometry)
    {
        EXPECT_EQ(start(std::move(geometry), 0.5), 0);
        faces = loadedFaces();
        for (IMeshFace* f : faces)
            EXPECT_NE(f, nullptr);
        return workspaceIds(faces);
    }

    // The mesh edges of a face's loops, in loop order, with their senses.
    static std::vector<std::pair<IMeshEdge*, int>> usesOf(IMeshFace* face)
    {
        std::vector<std::pair<IMeshEdge*, int>> out;
        std::vector<IMeshLoop*> loops(static_cast<size_t>(face->queryNumLoops()), nullptr);
        face->getLoops(loops.data());
        for (IMeshLoop* loop : loops) {
            std::vector<IMeshEdge*> edges(static_cast<size_t>(loop->queryNumEdges()), nullptr);
            std::vector<int> senses(edges.size(), 1);
            loop->getEdgesAndSenses(edges.data(), senses.data());
            for (size_t i = 0; i < edges.size(); ++i)
                out.emplace_back(edges[i], senses[i]);
        }
        return out;
    }

    // The seam's two sides of the (only) face: first side, second side.
    static std::pair<IMeshEdge*, IMeshEdge*> seamSidesOf(IMeshFace* face)
    {
        IMeshEdge* first = nullptr;
        IMeshEdge* second = nullptr;
        for (const auto& use : usesOf(face)) {
            if (use.first->hasSlaveEdge())
                first = use.first;
            if (use.first->hasMasterEdge())
                second = use.first;
        }
        return {first, second};
    }

    static std::pair<int, int> vertexIdsOf(IMeshEdge* edge)
    {
        IMeshVertex* v[2] = {nullptr, nullptr};
        edge->queryVertices(v);
        return {v[0]->queryId(), v[1]->queryId()};
    }

    // Runs f and answers the message of the out-of-range error it raised
    // ("" when it raised none).
    template <class F>
    static std::string outOfRangeText(F f)
    {
        try {
            f();
        } catch (const std::out_of_range& e) {
            return e.what();
        }
        return "";
    }

    std::vector<IMeshFace*> faces;
};

#endif
