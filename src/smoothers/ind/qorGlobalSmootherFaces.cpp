// Face sweeps of the global smoother: the nodes each face moves, variational
// smoothing in the face's (u, v) plane and evaluation on the face.
#include "qorGlobalSmoother.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

#include "CFeWorkSpace.h"
#include "CUtilMeshFace.h"
#include "ERROR_assertion.h"
#include "IMeshFace.h"
#include "QuadPatch_VariationalSmooth.h"

namespace {

namespace QP = TYX::CaeQor::QuadPatch::Geom;

constexpr const char* kSource = "smoothers/CaeQor_GlobalSmoother";

// The face's element vector is handed to the smoother as one uint64_t pointer with a stride of 4,
// so any padding or extra member in the element type would shift every index after the first
// element.
static_assert(sizeof(CaeUtils::MeshElement) == 4 * sizeof(uint64_t), "elements are read as a flat array");
static_assert(sizeof(CaeUtils::MeshUV) == 2 * sizeof(double), "(u, v) are read as a flat array");

// The condition is ignored while the checking level is zero, so callers can't rely on this to stop
// bad data.
inline void check(bool ok, int line, const char* text)
{
    if (MACH__checking_level.value() != 0 && !ok) ERROR_assertion_failed(kSource, line, text);
}

}  // namespace

// An unknown face id is ignored. The node list depends on ringCount, so it is rebuilt here from
// the face's current elements, node ids and edges, which must therefore be filled in first.
void qorGlobalSmoother::setFaceSettings(int faceId, const qorGlobalSmoothFaceSettings& settings)
{
    const auto it = m_faces.find(faceId);
    if (it == m_faces.end()) return;
    it->second.settings = settings;
    buildLocalNodeList(faceId, settings.ringCount);
}

// Collects the nodes the face may move, as local indices that address both nodeIds and uv. A
// negative ringCount takes every node that is not fixed, on an edge or blocked; otherwise only
// nodes within ringCount element-neighbour steps of the face's edges are taken, so 0 gives an
// empty list.
void qorGlobalSmoother::buildLocalNodeList(int faceId, int ringCount)
{
    const auto it = m_faces.find(faceId);
    if (it == m_faces.end()) return;
    FaceMesh& face = it->second;
    const GlobalMesh& mesh = m_globalMesh;
    face.localNodeList.clear();

    // A face with an element on a node without (u, v) moves none of its
    // element nodes.
    bool blockedAll = false;
    for (const CaeUtils::MeshElement& e : face.elements) {
        for (int k = 0; k < 4 && !blockedAll; ++k)
            blockedAll = e[k] < face.nodeIds.size() && face.uvMissingNodes.count(face.nodeIds[e[k]]) != 0;
        if (blockedAll) break;
    }
    // Holds global node ids, not local indices, because both branches below test by id.
    std::unordered_set<int> blocked;
    if (blockedAll)
        for (const CaeUtils::MeshElement& e : face.elements)
            for (int k = 0; k < 4; ++k)
                if (e[k] < face.nodeIds.size()) blocked.insert(face.nodeIds[e[k]]);

    if (ringCount < 0) {
        for (uint64_t local = 0; local < face.nodeIds.size(); ++local) {
            const int o = face.nodeIds[local];
            const auto slave = mesh.slaveToMasterNodeId.find(o);
            // For a slave node the fixed and edge state is looked up on its master, while the
            // blocked test uses the slave's own id, since missing (u, v) belongs to this face's
            // copy.
            if (slave != mesh.slaveToMasterNodeId.end()) {
                const int m = slave->second;
                if (mesh.IsNodeFixed(m) || mesh.IsEdgeNode(m) || blocked.count(o) != 0) continue;
                check(false, 640, "isFixed");
            } else if (mesh.IsNodeFixed(o) || mesh.IsEdgeNode(o) || blocked.count(o) != 0) {
                continue;
            }
            face.localNodeList.push_back(local);
        }
    } else {
        std::unordered_set<int> boundary;
        for (int edgeId : face.edgeIds) {
            const auto e = m_edges.find(edgeId);
            if (e == m_edges.end() || e->second.type == EdgeType::SEAM_SLAVE) continue;
            boundary.insert(e->second.nodeIds.begin(), e->second.nodeIds.end());
        }
        std::vector<int> front(boundary.begin(), boundary.end()), next;
        std::unordered_set<int> inFront(boundary.begin(), boundary.end()), collected, inNext;
        // Row starts of the compressed neighbour rows.
        std::vector<uint64_t> ownStarts;
        const std::vector<uint64_t>* starts = &mesh.adjacencyStart;
        // When the stored row starts don't match the counts, they are rebuilt as a running sum:
        // counts {3, 2, 4} give {0, 3, 5, 9}, so row 1 covers entries 3 and 4.
        if (starts->size() != mesh.adjacencyCounts.size() + 1) {
            ownStarts.assign(mesh.adjacencyCounts.size() + 1, 0);
            for (size_t k = 0; k < mesh.adjacencyCounts.size(); ++k)
                ownStarts[k + 1] = ownStarts[k] + mesh.adjacencyCounts[k];
            starts = &ownStarts;
        }
        // If the last start runs past the adjacency array, no row is usable and the walk collects
        // nothing instead of reading out of bounds.
        const uint64_t rows = starts->back() <= mesh.adjacency.size() ? mesh.adjacencyCounts.size() : 0;
        // Breadth-first walk: each pass replaces the front with its unvisited neighbours, so with
        // ringCount 2 the first pass takes the nodes next to the boundary and the second takes the
        // nodes next to those.
        for (int ring = 0; ring < ringCount && !front.empty(); ++ring) {
            next.clear();
            inNext.clear();
            for (int nodeId : front) {
                const auto g = mesh.nodeIndex.find(nodeId);
                if (g == mesh.nodeIndex.end() || g->second >= rows) continue;
                for (uint64_t r = (*starts)[g->second]; r < (*starts)[g->second + 1]; ++r) {
                    if (mesh.adjacency[r] >= mesh.nodeIds.size()) continue;
                    const int j = mesh.nodeIds[mesh.adjacency[r]];
                    // The insert has to stay last: it has a side effect, and only a node that
                    // passed the other tests may enter inNext. It also drops a node reached from
                    // two front nodes. The localIndex test keeps the walk on this face, although
                    // the adjacency covers the global mesh.
                    if (face.localIndex.count(j) == 0 || mesh.IsNodeFixed(j) || blocked.count(j) != 0 ||
                        inFront.count(j) != 0 || boundary.count(j) != 0 || collected.count(j) != 0 ||
                        !inNext.insert(j).second)
                        continue;
                    next.push_back(j);
                }
            }
            collected.insert(next.begin(), next.end());
            front.swap(next);
            inFront.swap(inNext);
        }
        std::vector<int> ids(collected.begin(), collected.end());
        // Sorting by id makes the list order independent of hash set iteration. The lookup below
        // can't fail, as the walk admitted only ids present in localIndex.
        std::sort(ids.begin(), ids.end());
        for (int id : ids) face.localNodeList.push_back(face.localIndex.find(id)->second);
    }

    // A list made mostly of nodes with fewer than four elements is too sparse
    // to smooth.
    if (face.localNodeList.empty()) return;
    const std::vector<std::vector<uint64_t>> nodeElements =
        CaeUtils::buildNodeToElementAdjacency(face.nodeIds.size(), face.elements);
    uint64_t sparse = 0;
    for (uint64_t local : face.localNodeList)
        if (local >= nodeElements.size() || nodeElements[local].size() < 4) ++sparse;
    // With 10 listed nodes, 5 sparse ones keep the list (10 < 10 is false) and 6 clear it (10 <
    // 12).
    if (face.localNodeList.size() < 2 * sparse) face.localNodeList.clear();
}

// Smooths each unconverged face in (u, v), then writes the new 3D positions to the global mesh. A
// false return stops at once and leaves earlier faces, and possibly part of the current one,
// already changed. A smoother that reports failure doesn't count as an error here: that face is
// skipped.
bool qorGlobalSmoother::smoothFaces(const std::vector<int>& faceIds)
{
    CFeWorkSpace* database = CFeWorkSpace::getInstance();
    if (database == nullptr) return false;
    GlobalMesh& mesh = m_globalMesh;
    const double t2 = m_targetSize * m_targetSize;
    // Ascending bounds in squared length: a target size of 2 gives 0, 1, 4 and the largest double,
    // that is, splits at half the target size and at the full size.
    const double window[4] = {0.0, 0.25 * t2, t2, std::numeric_limits<double>::max()};

    for (int faceId : faceIds) {
        const auto it = m_faces.find(faceId);
        if (it == m_faces.end()) return false;
        FaceMesh& face = it->second;
        if (face.converged) continue;
        IMeshFace* dbFace = database->findMeshFace(faceId);
        if (dbFace == nullptr) return false;

        const qorGlobalSmoothFaceSettings& settings = face.settings;
        QP::SmootherPrincipleWeights weights = settings.weights;
        // Scaling works on a copy, so repeated calls don't compound the factor in the stored
        // settings.
        weights.Scale(settings.weightScale / face.size);
        const int rounds = weights.GetLastIndex() != 0 ? settings.variationalCount : 1;
        // Serves both as the rollback state and as the reference for measuring how far nodes
        // moved.
        const std::vector<CaeUtils::MeshUV> saved = face.uv;

        const uint64_t* elements = face.elements.empty() ? nullptr : face.elements[0].data();
        // The smoother writes through this pointer straight into face.uv, so the vector must not
        // be resized until the calls below are done.
        double* uv = face.uv.empty() ? nullptr : face.uv[0].data();
        const uint64_t* list = face.localNodeList.empty() ? nullptr : face.localNodeList.data();
        auto runLocal = [&]() {
            return QP::VariationalSmooth_local(4, face.elements.size(), elements, face.localNodeList.size(), list,
                                               face.uv.size(), uv, rounds, weights,
                                               std::max(settings.localWindowA, 1),
                                               std::max(settings.localWindowB, 1), 2, window);
        };
        bool smoothed = false;
        // An inconsistent parameter mesh first gets a pass with uniformity as its only weight.
        // That pass's result is not checked; the local pass that follows decides whether the face
        // counts as smoothed.
        if (settings.untangleFirst && !isParameterMeshConsistent(faceId)) {
            QP::SmootherPrincipleWeights untangle;
            untangle.TurnOffAll();
            untangle[QP::SmootherPrinciple::Uniformity] = 1.0;
            QP::VariationalSmooth(4, face.elements.size(), elements, face.localNodeList.size(), list, face.uv.size(),
                                  uv, rounds, untangle);
            smoothed = runLocal();
        } else if (settings.useLocal == 0) {
            smoothed = QP::VariationalSmooth(4, face.elements.size(), elements, face.localNodeList.size(), list,
                                             face.uv.size(), uv, rounds, weights);
        } else {
            smoothed = runLocal();
        }
        if (!smoothed) {
            // The converged flag stays false, so a later call tries this face again.
            face.uv = saved;
            continue;
        }

        bool moving = false;
        for (uint64_t local : face.localNodeList) {
            if (local >= face.uv.size()) continue;
            const double du = face.uv[local][0] - saved[local][0];
            const double dv = face.uv[local][1] - saved[local][1];
            // Squared movement is compared relative to the mean squared size, so the tolerance is
            // a squared ratio: a move of (0.03, 0.04) with a mean squared size of 0.25 gives
            // 0.0025 / 0.25 = 0.01, a tenth of the size.
            if ((du * du + dv * dv) / face.meanSquaredSize > m_convergenceTolerance) {
                moving = true;
                break;
            }
        }
        // One node over the tolerance is enough to clear the converged flag on all the face's
        // edges.
        if (moving) {
            for (int edgeId : face.edgeIds) {
                const auto e = m_edges.find(edgeId);
                if (e == m_edges.end()) return false;
                e->second.converged = false;
            }
        }
        face.converged = !moving;

        // Positions are updated even when the face has just converged, because moves below the
        // tolerance have still changed its (u, v).
        for (uint64_t local : face.localNodeList) {
            if (local >= face.uv.size() || local >= face.nodeIds.size()) return false;
            double xyz[3] = {0.0, 0.0, 0.0};
            if (CUtilMeshFace::mapPointFrom2D(dbFace, face.uv[local][0], face.uv[local][1], xyz) != 0) return false;
            int nodeId = face.nodeIds[local];
            const auto master = mesh.slaveToMasterNodeId.find(nodeId);
            // The global position is stored under the master id, so a move of a slave node is
            // written to its master.
            if (master != mesh.slaveToMasterNodeId.end()) nodeId = master->second;
            // The face never overwrites the position of a fixed or edge node, even if its (u, v)
            // was in the list.
            if (mesh.IsNodeFixed(nodeId) || mesh.IsEdgeNode(nodeId)) continue;
            const auto g = mesh.nodeIndex.find(nodeId);
            if (g == mesh.nodeIndex.end() || g->second >= mesh.positions.size()) return false;
            mesh.positions[g->second] = {xyz[0], xyz[1], xyz[2]};
        }
    }
    return true;
}
