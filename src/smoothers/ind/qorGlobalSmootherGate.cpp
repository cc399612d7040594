// Laplacian weights of the global mesh, the final (u, v) validity test and
// the write-back of a successful run into the mesh database.
#include "qorGlobalSmoother.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_set>
#include <utility>

#include "AElement.h"
#include "CElementEdge.h"
#include "CFeWorkSpace.h"
#include "CUtilMeshEdge.h"
#include "ERROR_assertion.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "INode.h"

namespace {

constexpr const char* kSource = "smoothers/CaeQor_GlobalSmoother";
constexpr double kEpsilon = 2.220446049250313e-16;  // 2^-52
// Weight of a pair of coincident nodes, in place of a division by zero.
constexpr double kCoincidentWeight = 4503599627370496.0;  // 2^52

// Reports a failed condition but does not stop the caller, and stays silent while the checking
// level is 0. The caller must therefore handle the failure itself, as writeBack does by skipping
// the edge.
inline void check(bool ok, int line, const char* text)
{
    if (MACH__checking_level.value() != 0 && !ok) ERROR_assertion_failed(kSource, line, text);
}

}  // namespace

// Fills mesh.weights in parallel with mesh.adjacency, each entry being 1 / d^p for the distance d
// between a node and that neighbour. powers[0] is the exponent for nodes on an open boundary,
// powers[1] the one for the rest.
void qorGlobalSmoother::computeLaplacianWeights(const double* powers)
{
    // Without exponents the weights already in the mesh stay as they are.
    if (powers == nullptr) return;
    GlobalMesh& mesh = m_globalMesh;
    // Nodes of edges with fewer than two faces in the run lie on an open
    // boundary.
    std::unordered_set<int> openBoundary;
    // The whole node list of such an edge goes in, its end nodes included, so a corner shared with
    // an inner edge also counts as open boundary.
    for (const auto& [id, edge] : m_edges)
        if (edge.adjacentFaces.size() < 2) openBoundary.insert(edge.nodeIds.begin(), edge.nodeIds.end());

    // Entries that the loop below skips or does not reach keep weight 0 and so exert no pull.
    mesh.weights.assign(mesh.adjacency.size(), 0.0);
    uint64_t r = 0;
    const uint64_t rows = std::min<uint64_t>(mesh.adjacencyCounts.size(), mesh.positions.size());
    for (uint64_t i = 0; i < rows; ++i) {
        // The exponent follows the node that owns the row, not the neighbour, so the weight of j
        // for i may differ from that of i for j when just one of them is on an open boundary.
        const double p = openBoundary.count(mesh.nodeIds[i]) != 0 ? powers[0] : powers[1];
        // Rows are packed end to end, so r is not reset per node: with counts 2 and 3, node 0 owns
        // entries 0 and 1 and node 1 owns 2 to 4. The loop header advances r even when the body
        // skips a neighbour, which keeps later rows aligned.
        for (uint64_t k = 0; k < mesh.adjacencyCounts[i] && r < mesh.adjacency.size(); ++k, ++r) {
            const uint64_t j = mesh.adjacency[r];
            if (j >= mesh.positions.size()) continue;
            const CaeUtils::MeshPoint& a = mesh.positions[i];
            const CaeUtils::MeshPoint& b = mesh.positions[j];
            const double squared =
                (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]);
            const double d = std::sqrt(squared);
            double w = 1.0;
            // The exponents 0, 1 and 2 avoid the call to pow. For d = 2 they give 1, 0.5 and 0.25,
            // while an exponent of 3 takes the last branch and gives 1 / 8.
            if (std::fabs(p) < kEpsilon)
                w = 1.0;
            else if (std::fabs(p - 1.0) < kEpsilon)
                w = d > kEpsilon ? 1.0 / d : kCoincidentWeight;
            else if (std::fabs(p - 2.0) < kEpsilon)
                w = squared > kEpsilon ? 1.0 / squared : kCoincidentWeight;
            else {
                const double dp = std::pow(d, p);
                w = dp > kEpsilon ? 1.0 / dp : kCoincidentWeight;
            }
            mesh.weights[r] = w;
        }
    }
}

// Stops at the first free face whose parameter mesh is inconsistent. Faces that are not free are
// not tested, and a run without free faces is valid.
bool qorGlobalSmoother::areFreeFacesValid()
{
    for (const auto& [id, face] : m_faces)
        if (face.isFree && !isParameterMeshConsistent(id)) return false;
    return true;
}

// Works in two phases: pending writes are collected in four lists, then applied in one go at the
// end. Each return of false lies in the first phase, so a caller that gets false finds the
// database unchanged.
bool qorGlobalSmoother::writeBack()
{
    CFeWorkSpace* database = CFeWorkSpace::getInstance();
    if (database == nullptr) return false;
    const GlobalMesh& mesh = m_globalMesh;
    // Replaces a slave node by its master and returns other ids as they are. It follows one step
    // only, so the table must map a slave straight to its final master.
    auto masterOf = [&](int nodeId) {
        const auto it = mesh.slaveToMasterNodeId.find(nodeId);
        return it == mesh.slaveToMasterNodeId.end() ? nodeId : it->second;
    };

    // Everything is looked up before the first write: a missing face, edge,
    // node, face index or element edge leaves the database as it was.
    struct ParameterWrite {
        // A node has a separate (u, v) on each face it touches, so the face belongs to the entry
        // and one node may be queued several times.
        INode* node;
        IMeshGeometry* face;
        CaeUtils::MeshUV uv;
    };
    struct CurveWrite {
        INode* node;
        double parameter;
    };
    struct CoordinateWrite {
        INode* node;
        CaeUtils::MeshPoint position;
    };
    struct MidNodeWrite {
        CElementEdge* edge;
        IMeshFace* face;
    };
    std::vector<ParameterWrite> parameters;
    std::vector<CurveWrite> curves;
    std::vector<CoordinateWrite> coordinates;
    std::vector<MidNodeWrite> midNodes;

    // (u, v) of the moved face nodes.
    for (const auto& [faceId, face] : m_faces) {
        if (!face.isFree) continue;
        IMeshFace* dbFace = database->findMeshFace(faceId);
        // The cast yields null for a null pointer too, so one test covers a face that was not
        // found and one of another type.
        IMeshGeometry* geometry = dynamic_cast<IMeshGeometry*>(dbFace);
        if (geometry == nullptr) return false;
        for (int own : face.nodeIds) {
            const int nodeId = masterOf(own);
            // Nodes on edges are left to the next loop, which writes them on each face next to a
            // free edge.
            if (mesh.IsNodeFixed(nodeId) || mesh.IsEdgeNode(nodeId)) continue;
            INode* node = database->findNode(nodeId);
            if (node == nullptr) continue;
            // The local index is searched under the master id, not under the id in the face's own
            // list.
            const auto local = face.localIndex.find(nodeId);
            if (local == face.localIndex.end() || local->second >= face.uv.size()) return false;
            parameters.push_back({node, geometry, face.uv[local->second]});
        }
    }

    // (u, v) of the nodes of free edges on each of their faces.
    for (const auto& [edgeId, edge] : m_edges) {
        if (!edge.isFree) continue;
        for (int faceId : edge.adjacentFaces) {
            const auto f = m_faces.find(faceId);
            if (f == m_faces.end()) return false;
            // This face need not be free itself: when a free edge moves, its nodes need new
            // parameters on a neighbouring locked face as well.
            const FaceMesh& face = f->second;
            IMeshGeometry* geometry = dynamic_cast<IMeshGeometry*>(database->findMeshFace(faceId));
            if (geometry == nullptr) return false;
            for (int nodeId : edge.nodeIds) {
                // Must come before the lookups, since a node listed as having no (u, v) on this
                // face is to be passed over and not to fail the write-back.
                if (face.uvMissingNodes.count(nodeId) != 0) continue;
                const auto local = face.localIndex.find(nodeId);
                INode* node = database->findNode(nodeId);
                if (local == face.localIndex.end() || local->second >= face.uv.size() || node == nullptr)
                    return false;
                parameters.push_back({node, geometry, face.uv[local->second]});
            }
        }
    }

    // Curve parameters of the interior nodes of free edges.
    for (const auto& [edgeId, edge] : m_edges) {
        // With fewer than three nodes there are only the two ends and no interior parameter to
        // write.
        if (!edge.isFree || edge.type == EdgeType::SEAM_SLAVE || edge.nodeIds.size() < 3) continue;
        IMeshEdge* dbEdge = database->findMeshEdge(edgeId);
        if (dbEdge == nullptr) return false;
        const size_t count = edge.nodeIds.size();
        // Coordinates are packed three per node, so node k occupies entries 3k to 3k + 2.
        std::vector<double> points(3 * count), values(count, 0.0);
        for (size_t k = 0; k < count; ++k) {
            const auto g = mesh.nodeIndex.find(edge.nodeIds[k]);
            if (g == mesh.nodeIndex.end() || g->second >= mesh.positions.size()) return false;
            for (int c = 0; c < 3; ++c) points[3 * k + c] = mesh.positions[g->second][c];
        }
        // The whole chain is projected, ends included. A failed projection costs only this edge
        // its new parameters; the remaining edges and the other lists still go ahead.
        if (!CUtilMeshEdge::projectPointsOntoTessellation(dbEdge, static_cast<int>(count), points.data(),
                                                          values.data(), nullptr, nullptr)) {
            check(false, 860, "0");
            continue;
        }
        // Leaves out both ends: of five nodes, 1, 2 and 3 are queued.
        for (size_t k = 1; k + 1 < count; ++k)
            if (INode* node = database->findNode(edge.nodeIds[k])) curves.push_back({node, values[k]});
    }

    // Coordinates of every node that may move.
    for (size_t g = 0; g < mesh.nodeIds.size() && g < mesh.positions.size(); ++g) {
        if (mesh.IsNodeFixed(mesh.nodeIds[g])) continue;
        if (INode* node = database->findNode(mesh.nodeIds[g])) coordinates.push_back({node, mesh.positions[g]});
    }

    // Mid-nodes of quadratic meshes, once per element side of each free face.
    if (m_elementOrder == 2) {
        for (const auto& [faceId, face] : m_faces) {
            if (!face.isFree) continue;
            IMeshFace* dbFace = database->findMeshFace(faceId);
            if (dbFace == nullptr) return false;
            // The set starts afresh for each face, so a side shared by two free faces is queued
            // once with each of them, while a side shared by two elements of one face is queued
            // once.
            std::set<std::pair<int, int>> sides;
            for (const CaeUtils::MeshElement& e : face.elements) {
                const int corners = CaeUtils::elementCornerCount(e);
                for (int k = 0; k < corners; ++k) {
                    // The modulo closes the outline: in a triangle, k = 2 joins corner 2 to corner
                    // 0.
                    const uint64_t la = e[k], lb = e[(k + 1) % corners];
                    if (la >= face.nodeIds.size() || lb >= face.nodeIds.size()) return false;
                    const int ownA = face.nodeIds[la], ownB = face.nodeIds[lb];
                    const int a = masterOf(ownA), b = masterOf(ownB);
                    // Ordering the pair makes direction irrelevant, so sides 7-3 and 3-7 both
                    // become (3, 7) and the second is dropped.
                    if (!sides.emplace(std::min(a, b), std::max(a, b)).second) continue;
                    INode* na = database->findNode(a);
                    INode* nb = database->findNode(b);
                    if (na == nullptr || nb == nullptr) return false;
                    IElementEdge* side = getElementEdgeBetweenNodes(na, nb);
                    // A side on a seam runs between the element's own nodes.
                    if (side == nullptr && (a != ownA || b != ownB)) {
                        INode* oa = database->findNode(ownA);
                        INode* ob = database->findNode(ownB);
                        if (oa != nullptr && ob != nullptr) side = getElementEdgeBetweenNodes(oa, ob);
                    }
                    // A side that was not found is still null here, and the cast keeps it null, so
                    // both failures end in the return below.
                    auto* concrete = dynamic_cast<CElementEdge*>(side);
                    if (concrete == nullptr) return false;
                    midNodes.push_back({concrete, dbFace});
                }
            }
        }
    }

    // Nothing from here on returns false, which is what makes the lookups above decide between a
    // full write and none.
    for (const ParameterWrite& w : parameters) w.node->setParametricLocation(w.face, w.uv[0], w.uv[1]);
    for (const CurveWrite& w : curves) w.node->setThirdSize(w.parameter);
    for (const CoordinateWrite& w : coordinates) w.node->setCoordinates(w.position[0], w.position[1], w.position[2]);
    for (const MidNodeWrite& w : midNodes) w.edge->updateMidNodeUV(w.face);
    return true;
}
