// The toolkit's output mesh written into the mesh database as the faces'
// own mesh: one node per output vertex, on the mesh vertex, mesh edge or
// mesh face that its tag (or its first triangle) leads to, and one triangle
// per output face on the face its tag leads to.
#include <cstdint>
#include <map>
#include <stdexcept>

#include "CFeWorkSpace.h"
#include "CFemFactory.h"
#include "IEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "qorDebugWrappers.h"
#include "qorReportChannels.h"
#include "qorVorbRemesherDriver.h"
#include "qor_error.h"

namespace {

// Results of collectOutputMesh other than 0: 27 when an abort is pending on entry, 1 when there is
// no output mesh, 289 when the write-back throws something other than a TYX::CaeQor::Error.
constexpr int kAbortCode = 27;
constexpr int kNoOutputCode = 1;
constexpr int kRemeshingFailedCode = 289;

// A step of the write-back that cannot be done.
struct WriteBackFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Ends the write-back by throwing, so the passes need no error returns. The exception is caught by
// the catch-all in collectOutputMesh, which turns it into 289.
void require(bool condition, const char* what)
{
    if (!condition)
        throw WriteBackFailure(what);
}

}  // namespace

// Works in three passes over one node array indexed by output vertex id: tagged vertices, then
// tagged feature edges, then triangles. A slot that is filled is not replaced, so the order of the
// passes decides the owner: mesh vertex before mesh edge before mesh face. An empty output mesh
// counts as success and returns 0.
int qorVorbRemesherDriver::collectOutputMesh(const std::vector<IMeshFace*>& faces)
{
    if (m_bTimingEnabled) {
        m_zOutputTimer.Reset();
        m_zOutputTimer.Start();
    }
    // No destructor stops the timer, so each way out, including both catch blocks, has to call
    // this.
    const auto stopTimer = [this] {
        if (m_bTimingEnabled)
            m_zOutputTimer.Stop();
    };
    if (qorDebugIsAbortRequested()) {
        stopTimer();
        return kAbortCode;
    }
    if (!m_pzOutputMesh) {
        stopTimer();
        return kNoOutputCode;
    }
    const PXB_MeshToolkit::SurfaceMesh& mesh = *m_pzOutputMesh;
    const unsigned count = mesh.numVertices();
    if (count == 0) {
        stopTimer();
        return 0;
    }

    try {
        // Vertex ids index the node array: the output must be dense.
        const unsigned maxVertexId = mesh.maxVertexId();
        // With 5 vertices the largest id must be 4. The sum is done in 64 bits because the largest
        // unsigned id plus 1 would wrap to 0.
        require(static_cast<uint64_t>(count) == static_cast<uint64_t>(maxVertexId) + 1,
                "the number of vertices is not the largest vertex id + 1");

        // Read once, before a node is made, because the ids below are offsets from it: with base
        // 101, output vertex 4 becomes node 105.
        const int base = CFeWorkSpace::getInstance()->queryNextNodeId();

        // Keyed by id, so an edge shared by two faces, or a vertex shared by several edges, is
        // entered once.
        std::map<int, IMeshEdge*> edges;
        std::map<int, IMeshVertex*> vertices;
        std::vector<IMeshEdge*> faceEdges;
        for (IMeshFace* face : faces) {
            if (face == nullptr)
                continue;
            faceEdges.clear();
            face->getEdgeVector(faceEdges);
            for (IMeshEdge* edge : faceEdges) {
                if (edge == nullptr)
                    continue;
                edges[edge->queryId()] = edge;
                for (IMeshVertex* vertex : {edge->queryStartVertex(), edge->queryEndVertex()})
                    if (vertex != nullptr)
                        vertices[vertex->queryId()] = vertex;
            }
        }

        require(CFemFactory::getInstance() != nullptr, "no element factory");

        std::vector<INode*> nodes(static_cast<size_t>(count), nullptr);
        const auto nodeId = [base](uint64_t vertex) {
            const int64_t id = static_cast<int64_t>(base) + static_cast<int64_t>(vertex);
            require(id <= INT32_MAX, "a node id beyond the id range");
            return static_cast<int>(id);
        };

        // Vertices tagged with a host vertex become that vertex's node.
        for (uint64_t v = 0; v <= maxVertexId; ++v) {
            double xyz[3] = {0.0, 0.0, 0.0};
            unsigned tag = 0;
            require(mesh.getVertex(static_cast<unsigned>(v), xyz, &tag), "an output vertex cannot be read");
            if (tag == 0)
                continue;
            const int topologyId = topologyIdOfTag(tag);
            // A vertex whose tag leads to no vertex of the given faces is not an error: its slot
            // stays empty for the edge or face pass to fill.
            const auto found = vertices.find(topologyId);
            if (topologyId < 0 || found == vertices.end())
                continue;
            // No coordinates are passed here, unlike for the edge and face nodes below.
            INode* node = found->second->createNodeWithLabel(nodeId(v));
            require(node != nullptr, "a vertex node cannot be made");
            nodes[static_cast<size_t>(v)] = node;
        }

        // Vertices of tagged feature edges become nodes of that mesh edge,
        // at their position along its geometry edge.
        const uint64_t lastEdge = mesh.maxEdgeId();
        // The counter is 64 bits wide so that the test with <= still ends when the largest id is
        // the largest unsigned value. Edge ids may have gaps: an id that cannot be read is
        // skipped.
        for (uint64_t e = 0; e <= lastEdge; ++e) {
            unsigned ends[2] = {0, 0};
            unsigned tag = 0;
            if (!mesh.getEdge(static_cast<unsigned>(e), ends, &tag) || tag == 0)
                continue;
            const int topologyId = topologyIdOfTag(tag);
            require(topologyId >= 0, "a feature edge tag without an edge");
            const auto found = edges.find(topologyId);
            require(found != edges.end(), "a feature edge tag naming an edge of no given face");
            IMeshEdge* edge = found->second;
            IEdge* geometry = edge->queryGeomEdge();
            require(geometry != nullptr, "a mesh edge without geometry");
            for (unsigned u : ends) {
                require(u <= maxVertexId, "a feature edge names a vertex beyond the largest id");
                // Keeps a node made for a tagged vertex or by an earlier feature edge, so two
                // segments that meet at a vertex share one node.
                if (nodes[u] != nullptr)
                    continue;
                double xyz[3] = {0.0, 0.0, 0.0};
                unsigned vertexTag = 0;
                require(mesh.getVertex(u, xyz, &vertexTag), "an output vertex cannot be read");
                INode* node = edge->createNodeOnEdgeWithId(nodeId(u), xyz);
                require(node != nullptr, "an edge node cannot be made");
                double fraction = 0.0;
                require(geometry->queryParameterAtPoint(xyz, &fraction) == 0, "no position along the edge");
                node->setThirdSize(fraction);
                nodes[u] = node;
            }
        }
        // Waits until the edge pass is over, since nodes are added in the order of output edge
        // ids, which need not follow the mesh edge.
        for (const auto& entry : edges)
            entry.second->sortNodes();

        // Triangles on the faces their tags lead to; a vertex without a node
        // yet becomes a node of the first face that uses it.
        const uint64_t lastFace = mesh.maxFaceId();
        for (uint64_t f = 0; f <= lastFace; ++f) {
            unsigned v[3] = {0, 0, 0};
            unsigned tag = 0;
            if (!mesh.getFace(static_cast<unsigned>(f), v, &tag))
                continue;
            // Every input face carries a tag of at least 1.
            require(tag != 0, "an output face without a tag");
            const int topologyId = topologyIdOfTag(tag);
            require(topologyId >= 0, "a face tag without a face");
            // Looked up in the member map, whereas the edges above come from the faces argument;
            // the two must describe the same faces.
            const auto found = m_zFacesByTopologyId.find(topologyId);
            require(found != m_zFacesByTopologyId.end() && found->second != nullptr,
                    "a face tag naming no given face");
            IMeshFace* face = found->second;
            face->setMeshState(0);
            INode* corners[3] = {nullptr, nullptr, nullptr};
            for (int k = 0; k < 3; ++k) {
                const unsigned u = v[k];
                require(u <= maxVertexId, "a face names a vertex beyond the largest id");
                if (nodes[u] == nullptr) {
                    double xyz[3] = {0.0, 0.0, 0.0};
                    unsigned vertexTag = 0;
                    require(mesh.getVertex(u, xyz, &vertexTag), "an output vertex cannot be read");
                    nodes[u] = face->createNodeWithId(nodeId(u), xyz);
                    require(nodes[u] != nullptr, "a face node cannot be made");
                }
                corners[k] = nodes[u];
            }
            // Swapping the first and last corner reverses the orientation: a, b, c becomes c, b,
            // a.
            if (m_bNormalsSwitched)
                std::swap(corners[0], corners[2]);
            require(face->createTriangle(corners, false) != nullptr, "a triangle cannot be made");
        }

        if (mesh.numFaces() > 0) {
            for (IMeshFace* face : faces) {
                if (face == nullptr || !face->isMeshed())
                    continue;
                face->setMeshState(0);
                faceEdges.clear();
                face->getEdgeVector(faceEdges);
                for (IMeshEdge* edge : faceEdges)
                    if (edge != nullptr)
                        edge->setFrozenDataLoaded(true);
            }
        }
    } catch (const TYX::CaeQor::Error&) {
        // The library's own error goes on to the caller unchanged; it needs this handler ahead of
        // the catch-all, which would turn it into 289.
        stopTimer();
        throw;
    } catch (...) {
        qorLogPrintf("ERROR: an unknown error occured when trying to collect the output mesh from the remesher\n");
        stopTimer();
        return kRemeshingFailedCode;
    }
    stopTimer();
    return 0;
}
