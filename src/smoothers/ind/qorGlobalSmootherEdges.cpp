// Edge sweeps of the global smoother: constrained Laplacian smoothing of the
// interior nodes of free edges, projection back onto the edge curves, and
// relaxation of edges with segments shorter than the target size.
#include "qorGlobalSmoother.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <unordered_map>

#include "CFeWorkSpace.h"
#include "CUtilMeshEdge.h"
#include "ERROR_assertion.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "QuadPatch_VariationalSmooth.h"
#include "mutPolylineSampling.h"
#include "qorEdgeTessellation.h"

namespace {

namespace QP = TYX::CaeQor::QuadPatch::Geom;

// Every failed check reports this text as its origin; the line number beside it is a literal given
// at the call, so it doesn't follow edits to this file.
constexpr const char* kSource = "smoothers/CaeQor_GlobalSmoother";
// Serves as a bound on plain lengths in unitDirection and on squared lengths in
// normaliseOutsideWindow, where it corresponds to a length of about 1.5e-8.
constexpr double kEpsilon = 2.220446049250313e-16;  // 2^-52
// Outside local mode no edge batch holds more nodes than this.
constexpr uint64_t kBatchNodeLimit = 9999;
// Per-node factor handed to the Laplacian solve.
constexpr double kNodeFactor = 5e-4;
// Cosine below which a node ends a piece of an edge.
constexpr double kCornerCosine = 0.17;
// Run length that one relaxation piece aims at.
constexpr double kPieceLength = 20.0;

// flat() hands the solver a pointer to the first coordinate and lets it run over the whole vector,
// so padding or an extra member in MeshPoint would shift every position after the first.
static_assert(sizeof(CaeUtils::MeshPoint) == 3 * sizeof(double), "positions are read as a flat array");

// The condition is evaluated by the caller before the checking level is looked at, so it runs even
// with checking off and should be cheap and free of side effects.
inline void check(bool ok, int line, const char* text)
{
    if (MACH__checking_level.value() != 0 && !ok) ERROR_assertion_failed(kSource, line, text);
}

// Left squared so that callers compare with squared sizes and need no square root.
inline double squaredDistance(const CaeUtils::MeshPoint& a, const CaeUtils::MeshPoint& b)
{
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

inline CaeUtils::MeshPoint crossProduct(const CaeUtils::MeshPoint& a, const CaeUtils::MeshPoint& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// Normalises v unless its squared length already lies strictly inside
// (1 - 2^-52, 1 + 2^-52) or is below 2^-52.
inline void normaliseOutsideWindow(CaeUtils::MeshPoint& v)
{
    const double squared = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    // A vector this short is left as it is, because dividing by its length would blow up rounding
    // noise.
    if (squared < kEpsilon || (squared > 1.0 - kEpsilon && squared < 1.0 + kEpsilon)) return;
    const double length = std::sqrt(squared);
    for (double& c : v) c /= length;
}

// Unit direction from a to b; false when they are not more than 2^-52 apart.
inline bool unitDirection(const CaeUtils::MeshPoint& a, const CaeUtils::MeshPoint& b, CaeUtils::MeshPoint& d)
{
    d = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // Written as a negated comparison so that a NaN length fails as well. On failure d holds the
    // unscaled difference, so callers must test the result before using it.
    if (!(length > kEpsilon)) return false;
    for (double& c : d) c /= length;
    return true;
}

// Indexing an empty vector is undefined, so an empty list becomes a null pointer, which goes with
// a count of zero.
inline double* flat(std::vector<CaeUtils::MeshPoint>& points) { return points.empty() ? nullptr : points[0].data(); }
inline const double* flat(const std::vector<CaeUtils::MeshPoint>& points)
{
    return points.empty() ? nullptr : points[0].data();
}

// The window of squared lengths of the local smoothing variants.
inline std::array<double, 4> lengthWindow(double targetSize)
{
    // The bounds are squared lengths: for a target size of 2 the window is 0, 1, 4 and the largest
    // double, so the second entry stands for half the target size.
    const double t2 = targetSize * targetSize;
    return {0.0, 0.25 * t2, t2, std::numeric_limits<double>::max()};
}

}  // namespace

// ---------------------------------------------------------------------------
// Slide constraints

void EdgeMesh::buildSlideConstraints(const GlobalMesh& mesh)
{
    // A slave keeps whatever constraints it had, since its nodes are never solved; their locations
    // are derived from the master in projectEdgesToGeometry.
    if (type == EdgeType::SEAM_SLAVE) return;
    const size_t count = nodeIds.size();
    // One entry per node, cleared on each call, so that entry i belongs to nodeIds[i]. The two end
    // nodes keep an empty entry because they have no neighbour on one side.
    slideConstraints.assign(count, {});
    if (count < 3) return;
    // A node the global mesh does not hold gets no vectors; the edge sweep
    // then refuses the edge.
    auto position = [&](size_t i, CaeUtils::MeshPoint& p) {
        const auto it = mesh.nodeIndex.find(nodeIds[i]);
        if (it == mesh.nodeIndex.end() || it->second >= mesh.positions.size()) return false;
        p = mesh.positions[it->second];
        return true;
    };
    for (size_t i = 1; i + 1 < count; ++i) {
        CaeUtils::MeshPoint before{}, after{};
        if (!position(i - 1, before) || !position(i + 1, after)) continue;
        // The tangent at a node is the chord between its two neighbours, so the node's own
        // position has no influence on it.
        CaeUtils::MeshPoint d{after[0] - before[0], after[1] - before[1], after[2] - before[2]};
        const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        // Coinciding neighbours give no direction; an arbitrary axis still yields two vectors,
        // which smoothEdgeBatch requires of each node it moves.
        if (length < kEpsilon)
            d = {1.0, 0.0, 0.0};
        else
            normaliseOutsideWindow(d);
        // The coordinate axis of the tangent's smallest component (the first
        // on a tie) is never parallel to it.
        int axis = 0;
        for (int c = 1; c < 3; ++c)
            if (std::fabs(d[c]) < std::fabs(d[axis])) axis = c;
        CaeUtils::MeshPoint a{0.0, 0.0, 0.0};
        a[axis] = 1.0;
        CaeUtils::MeshPoint p = crossProduct(d, a);
        normaliseOutsideWindow(p);
        // The two vectors span the plane across the tangent, which leaves the tangent as the
        // direction to slide along. With neighbours at (0,0,0) and (2,0,0) the tangent is (1,0,0),
        // the tie picks the y axis, and the vectors become (0,0,1) and (0,-1,0).
        slideConstraints[i] = {p, crossProduct(d, p)};
    }
}

// ---------------------------------------------------------------------------
// Edge sweeps

bool qorGlobalSmoother::runSmoothingPasses(int iterations)
{
    // Both lists are built once, before the first pass. An edge that converges in a later pass
    // stays in its list and is dropped inside smoothEdgeNodes instead.
    std::vector<int> edgeIds, faceIds;
    for (const auto& [id, edge] : m_edges)
        if (edge.isFree && !edge.nodeIds.empty() && !edge.converged && edge.type != EdgeType::SEAM_SLAVE)
            edgeIds.push_back(id);
    for (const auto& [id, face] : m_faces)
        if (face.isFree && !face.converged) faceIds.push_back(id);
    // Edges go before faces in each pass, because projecting the edge nodes also refreshes their
    // (u, v) on the faces that are smoothed next. A failure ends the run at once and keeps what
    // earlier passes did.
    for (int i = 0; i < iterations; ++i) {
        if (!smoothEdgeNodes(edgeIds)) return false;
        if (!smoothFaces(faceIds)) return false;
    }
    return true;
}

// Drops converged edges and hands the rest to smoothEdgeBatch, either whole or in groups. Groups
// are solved one after the other, so a later one starts from positions that earlier ones have
// already moved.
bool qorGlobalSmoother::smoothEdgeNodes(const std::vector<int>& edgeIds)
{
    std::vector<int> work;
    uint64_t total = 0;
    for (int id : edgeIds) {
        const auto it = m_edges.find(id);
        if (it == m_edges.end()) return false;
        if (it->second.converged) continue;
        work.push_back(id);
        // Counts all nodes of the edge, including fixed ones and the ends, so the number of
        // unknowns in the solve is smaller than this sum.
        total += it->second.nodeIds.size();
    }
    // Local mode ignores the node limit and solves everything in one batch, even when the list is
    // empty.
    if (m_localMode) return smoothEdgeBatch(work);
    if (total == 0) return true;
    if (total <= kBatchNodeLimit) return smoothEdgeBatch(work);

    // Batches in list order; an edge that would take the running sum past
    // the limit closes the batch before it and opens the next one.
    std::vector<int> batch;
    uint64_t running = 0;
    for (int id : work) {
        const uint64_t count = m_edges.find(id)->second.nodeIds.size();
        running += count;
        // With edges of 6000, 3000 and 2000 nodes the sum reaches 11000 at the third, so the first
        // two are solved together and the third starts a new batch at 2000. An edge that exceeds
        // the limit by itself is not split; it goes through as a batch of one.
        if (running > kBatchNodeLimit) {
            // An empty batch has nothing to solve.
            if (!batch.empty() && !smoothEdgeBatch(batch)) return false;
            batch.clear();
            running = count;
        }
        batch.push_back(id);
    }
    // The loop solves a batch only when a later edge closes it, so the last one is still pending
    // here.
    return batch.empty() || smoothEdgeBatch(batch);
}

// Collects the free interior nodes of the given edges, moves them all in a single solve, projects
// them back onto their curves and then decides for each edge whether it has converged.
bool qorGlobalSmoother::smoothEdgeBatch(const std::vector<int>& edgeIds)
{
    GlobalMesh& mesh = m_globalMesh;
    const uint64_t nodeCount = mesh.nodeCount();
    // The solve reads one weight per adjacency entry and one position per node.
    if (mesh.weights.size() != mesh.adjacency.size() || mesh.positions.size() != nodeCount ||
        mesh.adjacencyCounts.size() != nodeCount)
        return false;

    std::vector<uint64_t> movable, constraintCounts;
    std::vector<double> constraintVectors;
    std::vector<EdgeMesh*> batch;
    batch.reserve(edgeIds.size());
    for (int id : edgeIds) {
        const auto it = m_edges.find(id);
        if (it == m_edges.end()) return false;
        EdgeMesh& edge = it->second;
        check(edge.type != EdgeType::SEAM_SLAVE, 160, "edgeMesh.type != EdgeType::SEAM_SLAVE");
        // Seam slaves follow their masters and are never solved.
        if (edge.type == EdgeType::SEAM_SLAVE) continue;
        batch.push_back(&edge);
        edge.buildSlideConstraints(mesh);
        for (size_t i = 1; i + 1 < edge.nodeIds.size(); ++i) {
            const int nodeId = edge.nodeIds[i];
            if (mesh.IsNodeFixed(nodeId)) continue;
            const auto at = mesh.nodeIndex.find(nodeId);
            // Refuses the whole batch before anything has moved. The test also guarantees that the
            // convergence loop below finds each free node in nodeIndex.
            if (at == mesh.nodeIndex.end() || edge.slideConstraints[i].size() != 2) return false;
            // The three lists run in parallel: each movable node adds one index, a count of 2 and
            // six doubles. Adding to one without the others would give nodes the constraints of
            // their neighbours.
            movable.push_back(at->second);
            constraintCounts.push_back(2);
            for (const CaeUtils::MeshPoint& v : edge.slideConstraints[i])
                constraintVectors.insert(constraintVectors.end(), v.begin(), v.end());
        }
    }
    const std::vector<double> factors(movable.size(), kNodeFactor);
    // The copy has two uses: it restores the mesh after a failed solve, and it is the reference
    // from which the convergence test measures movement.
    const std::vector<CaeUtils::MeshPoint> saved = mesh.positions;

    bool solved = false;
    if (m_localMode) {
        const std::array<double, 4> window = lengthWindow(m_targetSize);
        solved = QP::LaplacianSmooth_local(3, nodeCount, mesh.adjacencyCounts.data(), mesh.adjacency.data(),
                                           movable.size(), movable.data(), constraintCounts.data(),
                                           constraintVectors.data(), mesh.weights.data(), factors.data(),
                                           flat(mesh.positions), 1, 1, 2, window.data());
    } else {
        solved = QP::LaplacianSmooth(3, nodeCount, mesh.adjacencyCounts.data(), mesh.adjacency.data(),
                                     movable.size(), movable.data(), constraintCounts.data(),
                                     constraintVectors.data(), mesh.weights.data(), factors.data(),
                                     flat(mesh.positions));
    }
    if (!solved) {
        mesh.positions = saved;
        return false;
    }
    // Projection has to come before the convergence test, so that movement is measured between the
    // old positions and the final ones on the curve rather than the solver's raw output.
    if (!projectEdgesToGeometry(edgeIds)) return false;

    for (EdgeMesh* edge : batch) {
        // Edges without a free interior node have nothing to move and count as converged straight
        // away, which keeps them out of later passes.
        bool converged = true;
        if (edge->nodeIds.size() >= 3) {
            for (size_t i = 1; i + 1 < edge->nodeIds.size() && converged; ++i) {
                const int nodeId = edge->nodeIds[i];
                if (mesh.IsNodeFixed(nodeId)) continue;
                const uint64_t g = mesh.nodeIndex.find(nodeId)->second;
                const double moved = squaredDistance(saved[g], mesh.positions[g]);
                // Squared movement is divided by a squared length, so the tolerance is a squared
                // ratio. A move of 0.2 on an edge whose mean squared segment length is 4 gives
                // 0.04 / 4 = 0.01. One node above the tolerance keeps the whole edge active.
                if (moved / edge->meanSquaredSegmentLength > m_convergenceTolerance) converged = false;
            }
        }
        edge->converged = converged;
    }
    return true;
}

// Works in two stages. The first moves the free nodes of each listed edge onto its curve and
// records where they landed; the second turns those records into (u, v) on the adjacent faces, for
// the edges themselves and for the slaves of seam masters.
bool qorGlobalSmoother::projectEdgesToGeometry(const std::vector<int>& edgeIds)
{
    CFeWorkSpace* database = CFeWorkSpace::getInstance();
    if (database == nullptr) return false;
    GlobalMesh& mesh = m_globalMesh;

    // Curve location of each node of a projected edge: the tessellation ids
    // of its segment and the fraction along it; (-1, -1) and -1 for nodes
    // that were not projected.
    struct Locations {
        std::vector<std::pair<int, int>> pairs;
        std::vector<double> fractions;
    };
    std::unordered_map<int, Locations> recorded;
    std::vector<int> updates(edgeIds.begin(), edgeIds.end());

    for (int id : edgeIds) {
        const auto it = m_edges.find(id);
        if (it == m_edges.end()) return false;
        EdgeMesh& edge = it->second;
        check(edge.type != EdgeType::SEAM_SLAVE, 0, "0");
        if (edge.type == EdgeType::SEAM_SLAVE) continue;
        Locations& at = recorded[id];
        const size_t count = edge.nodeIds.size();
        // Indexed by position on the edge, ends included. Entries of end nodes and fixed nodes
        // keep the -1 marks, which the second stage reads as nothing to update.
        at.pairs.assign(count, {-1, -1});
        at.fractions.assign(count, -1.0);
        // The database edge is needed only by an edge with a node to project.
        IMeshEdge* dbEdge = nullptr;
        for (size_t i = 1; i + 1 < count; ++i) {
            const int nodeId = edge.nodeIds[i];
            if (mesh.IsNodeFixed(nodeId)) continue;
            const auto g = mesh.nodeIndex.find(nodeId);
            if (g == mesh.nodeIndex.end()) return false;
            if (dbEdge == nullptr && (dbEdge = database->findMeshEdge(id)) == nullptr) return false;
            CaeUtils::MeshPoint projected{};
            int first = -1, second = -1;
            double fraction = 0.0;
            if (!findNearestTessellationPoint(dbEdge, mesh.positions[g->second].data(), projected.data(), nullptr,
                                              &first, &second, &fraction))
                return false;
            mesh.positions[g->second] = projected;
            at.pairs[i] = {first, second};
            at.fractions[i] = fraction;
        }
        // The slave has no projection of its own, so it is queued here to have its (u, v)
        // refreshed from the master's record.
        if (edge.type == EdgeType::SEAM_MASTER) updates.push_back(edge.partnerEdge);
    }

    for (int id : updates) {
        const auto it = m_edges.find(id);
        if (it == m_edges.end()) return false;
        const EdgeMesh& edge = it->second;
        const bool slave = edge.type == EdgeType::SEAM_SLAVE;
        const auto source = recorded.find(slave ? edge.partnerEdge : id);
        // Reached by a slave whose master was not among the projected edges: there is no new
        // location to pass on.
        if (source == recorded.end()) continue;
        const size_t count = edge.nodeIds.size();
        if (count < 3) continue;

        // Interior locations in this edge's node order.  A slave takes each
        // node's location from the position of its master on the master
        // edge, so that slave and master may run either way.
        std::vector<std::pair<int, int>> pairs(count - 2, {-1, -1});
        std::vector<double> fractions(count - 2, -1.0);
        // For a slave this holds the id of the master node, so whether a node counts as fixed is
        // decided on the master side.
        std::vector<int> fixedTestIds(count - 2, 0);
        if (slave) {
            const auto master = m_edges.find(edge.partnerEdge);
            if (master == m_edges.end()) return false;
            // Maps a node id to its position on the master. With master nodes 1, 10, 11, 2 and
            // slave nodes 5, 21, 20, 6, where 21 belongs to 11, slave position 1 takes the
            // location recorded at master position 2.
            std::unordered_map<int, size_t> masterPosition;
            for (size_t k = 0; k < master->second.nodeIds.size(); ++k)
                masterPosition.emplace(master->second.nodeIds[k], k);
            for (size_t i = 1; i + 1 < count; ++i) {
                const auto m = mesh.slaveToMasterNodeId.find(edge.nodeIds[i]);
                if (m == mesh.slaveToMasterNodeId.end()) return false;
                fixedTestIds[i - 1] = m->second;
                const auto k = masterPosition.find(m->second);
                // A master node that isn't on this master edge leaves the -1 marks in place, so
                // the slave node keeps its (u, v); a slave node with no master at all is an error
                // instead.
                if (k == masterPosition.end() || k->second >= source->second.pairs.size()) continue;
                pairs[i - 1] = source->second.pairs[k->second];
                fractions[i - 1] = source->second.fractions[k->second];
            }
        } else {
            for (size_t i = 1; i + 1 < count; ++i) {
                fixedTestIds[i - 1] = edge.nodeIds[i];
                pairs[i - 1] = source->second.pairs[i];
                fractions[i - 1] = source->second.fractions[i];
            }
        }

        // Without any projected node there is nothing to interpolate, and the database lookup is
        // skipped.
        if (std::none_of(pairs.begin(), pairs.end(), [](const std::pair<int, int>& p) { return p.first >= 0; }))
            continue;
        IMeshEdge* dbEdge = database->findMeshEdge(id);
        if (dbEdge == nullptr) return false;
        // The new (u, v) are needed on the smoothed faces of the edge only:
        // a face of the edge outside the run (a source or target face, a
        // face without a triangle map) takes no part.
        const int numEdgeFaces = dbEdge->queryNumFaces();
        std::vector<IMeshFace*> edgeFaces(static_cast<size_t>(std::max(numEdgeFaces, 0)), nullptr);
        // The returned count is clamped to the size of the buffer, so a negative or larger value
        // can neither wrap around nor add entries that were never filled.
        edgeFaces.resize(static_cast<size_t>(
            std::clamp(numEdgeFaces > 0 ? dbEdge->getFaces(edgeFaces.data()) : 0, 0, std::max(numEdgeFaces, 0))));
        for (IMeshFace* dbFace : edgeFaces) {
            if (dbFace == nullptr) return false;
            if (dbFace->isVirtual()) continue;
            const auto f = m_faces.find(dbFace->queryId());
            if (f == m_faces.end()) continue;
            FaceMesh& face = f->second;
            for (size_t i = 1; i + 1 < count; ++i) {
                // Nodes that were not projected keep their (u, v).
                if (pairs[i - 1].first < 0 || pairs[i - 1].second < 0) continue;
                if (mesh.IsNodeFixed(fixedTestIds[i - 1])) continue;
                const auto local = face.localIndex.find(edge.nodeIds[i]);
                if (local == face.localIndex.end() || local->second >= face.uv.size()) continue;
                std::array<double, 2> uv{0.0, 0.0};
                // dbEdge is the edge being updated, so a slave's (u, v) are evaluated on the
                // slave's own edge, using the segment ids and fraction found on its master.
                if (!CUtilMeshEdge::interpolateUVOnFace(dbEdge, dbFace, pairs[i - 1], fractions[i - 1], uv.data()))
                    return false;
                face.uv[local->second] = uv;
            }
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Short-segment relaxation

bool qorGlobalSmoother::relaxShortEdges(int iterations, std::vector<int>& edgeIds)
{
    // Tries every edge and leaves the choice to relaxShortEdgeList; edgeIds is purely an output
    // and receives the edges that were picked.
    std::vector<int> all;
    all.reserve(m_edges.size());
    for (const auto& entry : m_edges) all.push_back(entry.first);
    return relaxShortEdgeList(all, iterations, edgeIds);
}

// Cuts an edge into index ranges, both ends inclusive, where each range starts on the node that
// ended the one before. A range ends at each fixed node, at each corner and at the last node, so
// the interior of a piece holds free nodes only; the relaxation relies on this and doesn't test
// for fixed nodes again.
void qorGlobalSmoother::splitEdgeIntoPieces(const EdgeMesh& edge, std::vector<std::pair<uint64_t, uint64_t>>& pieces)
{
    pieces.clear();
    const std::vector<int>& ids = edge.nodeIds;
    const uint64_t count = ids.size();
    if (count < 2) return;
    check(m_globalMesh.IsNodeFixed(ids.front()), 420, "m_globalMesh.IsNodeFixed(edgeMesh.nodeIds.front())");
    check(m_globalMesh.IsNodeFixed(ids.back()), 421, "m_globalMesh.IsNodeFixed(edgeMesh.nodeIds.back())");
    const GlobalMesh& mesh = m_globalMesh;
    auto position = [&](uint64_t k, CaeUtils::MeshPoint& p) {
        const auto it = mesh.nodeIndex.find(ids[k]);
        if (it == mesh.nodeIndex.end() || it->second >= mesh.positions.size()) return false;
        p = mesh.positions[it->second];
        return true;
    };

    uint64_t i = 0;
    for (uint64_t j = 1; j < count; ++j) {
        bool corner = false;
        if (j + 1 < count) {
            CaeUtils::MeshPoint pi{}, pj{}, pn{}, d0{}, d1{};
            // The first direction runs from the start of the current run to node j, not from the
            // node before j, so a steady curve also ends a run once it has turned far enough. The
            // cosine limit is about 80 degrees; a right angle gives 0 and is a corner. Missing or
            // coinciding positions count as no corner.
            if (position(i, pi) && position(j, pj) && position(j + 1, pn) && unitDirection(pi, pj, d0) &&
                unitDirection(pj, pn, d1))
                corner = d0[0] * d1[0] + d0[1] * d1[1] + d0[2] * d1[2] < kCornerCosine;
        }
        if (!mesh.IsNodeFixed(ids[j]) && !corner && j + 1 != count) continue;
        const uint64_t c = j - i + 1;
        // A run of 50 nodes from index 0 gives 50 / 20 = 2.5, rounded to 3 pieces, and a step of
        // 17: (0,17), (17,34) and (34,49). The last piece ends at j and takes up the rounding.
        // Runs under 30 nodes stay whole.
        const auto f = static_cast<uint64_t>(std::round(static_cast<double>(c) / kPieceLength));
        if (f > 1) {
            const auto g = static_cast<uint64_t>(std::round(static_cast<double>(c) / static_cast<double>(f)));
            for (uint64_t p = 0; p + 1 < f; ++p) pieces.emplace_back(i + p * g, i + (p + 1) * g);
            pieces.emplace_back(i + (f - 1) * g, j);
        } else {
            pieces.emplace_back(i, j);
        }
        i = j;
    }
}

// For each edge with a short segment, spreads the nodes of its pieces evenly, relaxes them one at
// a time, and writes the result to the mesh. All picked edges are projected onto their curves
// together at the end.
bool qorGlobalSmoother::relaxShortEdgeList(const std::vector<int>& edgeIds, int iterations,
                                           std::vector<int>& relaxedEdgeIds)
{
    relaxedEdgeIds.clear();
    GlobalMesh& mesh = m_globalMesh;
    const double t = m_targetSize;
    const double t2 = t * t;
    // Relaxation only reads weights that were computed.
    const bool haveWeights = mesh.weights.size() == mesh.adjacency.size();
    // Running sums of the neighbour counts: counts 2, 3, 1 give 0, 2, 5, 6, so the neighbours of
    // node g sit in adjacency from rowStart[g] up to, but not including, rowStart[g + 1].
    std::vector<uint64_t> rowStart(mesh.adjacencyCounts.size() + 1, 0);
    for (size_t k = 0; k < mesh.adjacencyCounts.size(); ++k) rowStart[k + 1] = rowStart[k] + mesh.adjacencyCounts[k];
    if (rowStart.back() != mesh.adjacency.size()) return false;

    std::vector<std::pair<uint64_t, uint64_t>> pieces;
    for (int id : edgeIds) {
        const auto it = m_edges.find(id);
        if (it == m_edges.end()) return false;
        EdgeMesh& edge = it->second;
        if (edge.type == EdgeType::SEAM_SLAVE || !edge.isFree || edge.nodeIds.size() < 3) continue;

        const size_t count = edge.nodeIds.size();
        std::vector<uint64_t> global(count);
        for (size_t k = 0; k < count; ++k) {
            const auto g = mesh.nodeIndex.find(edge.nodeIds[k]);
            if (g == mesh.nodeIndex.end() || g->second >= mesh.positions.size()) return false;
            global[k] = g->second;
        }
        bool qualifies = false;
        // A short segment between two fixed nodes can't be lengthened, so by itself it doesn't
        // make the edge worth relaxing.
        for (size_t k = 0; k + 1 < count && !qualifies; ++k)
            qualifies = squaredDistance(mesh.positions[global[k]], mesh.positions[global[k + 1]]) < t2 &&
                        (!mesh.IsNodeFixed(edge.nodeIds[k]) || !mesh.IsNodeFixed(edge.nodeIds[k + 1]));
        if (!qualifies) continue;
        if (!haveWeights) return false;

        // The edge is listed before any piece has been accepted, so it is projected at the end
        // even if none of its nodes move here.
        relaxedEdgeIds.push_back(id);
        splitEdgeIntoPieces(edge, pieces);
        // initial stays untouched as the reference shape, while working collects accepted changes.
        // Pieces that are rejected keep their initial positions in working.
        std::vector<CaeUtils::MeshPoint> initial(count), working(count);
        for (size_t k = 0; k < count; ++k) initial[k] = working[k] = mesh.positions[global[k]];

        auto hasShortSegment = [&](const std::vector<CaeUtils::MeshPoint>& chain, size_t s, size_t e) {
            for (size_t k = s; k < e; ++k)
                if (squaredDistance(chain[k], chain[k + 1]) < t2) return true;
            return false;
        };

        // Redistribution: a piece with a short segment is resampled evenly
        // by arc length (once more from the resampled chain when needed) and
        // kept only when no segment stays short.
        std::vector<std::pair<uint64_t, uint64_t>> kept;
        for (const auto& [s, e] : pieces) {
            // A piece of two nodes has no interior node to move.
            if (e <= s + 1 || e >= count) continue;
            const int k = static_cast<int>(e - s - 1);
            if (!hasShortSegment(initial, s, e)) continue;
            std::vector<CaeUtils::MeshPoint> chain(initial.begin() + static_cast<std::ptrdiff_t>(s),
                                                   initial.begin() + static_cast<std::ptrdiff_t>(e) + 1);
            bool accepted = false;
            // Even spacing along the polyline can still leave a short straight distance across a
            // bend, so the result is measured again. If a chain of length 10 has 5 interior nodes,
            // its six segments average at most 1.67, so it can't be accepted for a target size of
            // 2.
            for (int attempt = 0; attempt < 2 && !accepted; ++attempt) {
                std::vector<CaeUtils::MeshPoint> points(static_cast<size_t>(k));
                if (!resamplePolylineUniform(static_cast<int>(chain.size()), flat(chain), k, flat(points))) break;
                std::copy(points.begin(), points.end(), chain.begin() + 1);
                accepted = !hasShortSegment(chain, 0, chain.size() - 1);
            }
            if (!accepted) continue;
            // Only interior nodes are copied. The ends are shared with the neighbouring pieces and
            // have to stay in place.
            std::copy(chain.begin() + 1, chain.end() - 1, working.begin() + static_cast<std::ptrdiff_t>(s) + 1);
            kept.emplace_back(s, e);
        }

        // Relaxation of each kept piece by single-node solves over the piece
        // and its neighbours, each step kept on the piece's first polyline
        // and away from the node's neighbours on the edge.
        for (const auto& [s, e] : kept) {
            check(e > s, 520, "startEnd[1] > startEnd[0]");
            const size_t pieceCount = e - s + 1;
            std::vector<uint64_t> localGlobal(global.begin() + static_cast<std::ptrdiff_t>(s),
                                              global.begin() + static_cast<std::ptrdiff_t>(e) + 1);
            // Renumbers nodes for a small system: piece nodes take 0 to pieceCount - 1 in edge
            // order, and neighbours outside the piece follow as they are met. In a piece of 5
            // nodes the first outside neighbour becomes 5.
            std::unordered_map<uint64_t, uint64_t> localOf;
            for (size_t k = 0; k < pieceCount; ++k) localOf.emplace(localGlobal[k], k);
            std::vector<std::vector<uint64_t>> adjNodeIds(pieceCount);
            std::vector<std::vector<double>> alphas(pieceCount);
            double smallest = std::numeric_limits<double>::max(), largest = 0.0;
            for (size_t k = 0; k < pieceCount; ++k) {
                const uint64_t g = localGlobal[k];
                for (uint64_t r = rowStart[g]; r < rowStart[g + 1]; ++r) {
                    const uint64_t n = mesh.adjacency[r];
                    auto [where, added] = localOf.emplace(n, localGlobal.size());
                    if (added) localGlobal.push_back(n);
                    adjNodeIds[k].push_back(where->second);
                    alphas[k].push_back(mesh.weights[r]);
                    smallest = std::min(smallest, mesh.weights[r]);
                    largest = std::max(largest, mesh.weights[r]);
                }
                check(adjNodeIds[k].size() == alphas[k].size(), 540, "adjNodeIds.size() == alphas.size()");
            }
            // Weights within a factor of 1000 of each other are all replaced by 1. Weights of 0.01
            // and 2 give 0.005 and become uniform, while 0.001 and 2 give 0.0005 and are kept as
            // computed.
            const bool uniform = largest > 0.0 && smallest / largest > 0.001;
            const size_t localCount = localGlobal.size();
            // Outside neighbours keep a count of zero: they take part as neighbours of piece nodes
            // but have no row of their own and are never moved.
            std::vector<uint64_t> counts(localCount, 0), adjacency;
            std::vector<double> weights;
            for (size_t k = 0; k < pieceCount; ++k) {
                counts[k] = adjNodeIds[k].size();
                adjacency.insert(adjacency.end(), adjNodeIds[k].begin(), adjNodeIds[k].end());
                for (double w : alphas[k]) weights.push_back(uniform ? 1.0 : w);
            }
            std::vector<CaeUtils::MeshPoint> local(localCount);
            // Piece nodes start from their redistributed positions, the others from the mesh,
            // which doesn't yet hold the changes made to other pieces of this edge.
            for (size_t k = 0; k < localCount; ++k)
                local[k] = k < pieceCount ? working[s + k] : mesh.positions[localGlobal[k]];
            // The piece's polyline before redistribution.
            const std::vector<CaeUtils::MeshPoint> polyline(initial.begin() + static_cast<std::ptrdiff_t>(s),
                                                            initial.begin() + static_cast<std::ptrdiff_t>(e) + 1);

            double largestMove = 0.0;
            for (int iteration = 0; iteration < iterations; ++iteration) {
                // The tangents are taken from mesh.positions, which is written only after all
                // pieces are done, so they describe the edge as it was before redistribution.
                edge.buildSlideConstraints(mesh);
                for (size_t v = 1; v + 1 < pieceCount; ++v) {
                    const std::vector<CaeUtils::MeshPoint>& vectors = edge.slideConstraints[s + v];
                    if (vectors.size() != 2) continue;
                    const CaeUtils::MeshPoint x = local[v];
                    // Just one node is free in each solve, and its result is stored before the
                    // next one starts, so node v sees the new position of v - 1 and the old
                    // position of v + 1.
                    const uint64_t movable = v;
                    const uint64_t constraintCount = 2;
                    const double factor = kNodeFactor;
                    const double constraint[6] = {vectors[0][0], vectors[0][1], vectors[0][2],
                                                  vectors[1][0], vectors[1][1], vectors[1][2]};
                    if (!QP::LaplacianSmooth(3, localCount, counts.data(), adjacency.data(), 1, &movable,
                                             &constraintCount, constraint, weights.data(), &factor, flat(local))) {
                        // A failed solve leaves the node where it was.
                        local[v] = x;
                        continue;
                    }
                    const CaeUtils::MeshPoint& a = local[v - 1];
                    const CaeUtils::MeshPoint& b = local[v + 1];
                    CaeUtils::MeshPoint candidate = local[v];
                    bool usable = true;
                    // The limit is 20 percent above the squared target size, about 1.095 times the
                    // size in length. It leaves room for the projection below, which can bring the
                    // node closer to a neighbour and is then held to the plain target size.
                    const double near = 1.2 * t2;
                    if (squaredDistance(candidate, a) < near || squaredDistance(candidate, b) < near) {
                        usable = false;
                        // Tries shorter steps from the old position x towards the solver's result:
                        // half, a quarter, then a tenth. The first that clears both neighbours is
                        // taken; if none does, the node stays at x.
                        for (double f : {0.5, 0.25, 0.1}) {
                            const CaeUtils::MeshPoint blend{x[0] * (1.0 - f) + candidate[0] * f,
                                                            x[1] * (1.0 - f) + candidate[1] * f,
                                                            x[2] * (1.0 - f) + candidate[2] * f};
                            if (squaredDistance(blend, a) >= near && squaredDistance(blend, b) >= near) {
                                candidate = blend;
                                usable = true;
                                break;
                            }
                        }
                    }
                    // The old position is the fallback for each way a step can fail: no usable
                    // blend, a failed projection, or a projected point too close to a neighbour.
                    CaeUtils::MeshPoint next = x;
                    if (usable) {
                        CaeUtils::MeshPoint projected{};
                        double squared = 0.0, parameter = 0.0;
                        int segment = -1;
                        if (projectPointsToPolyline(static_cast<int>(polyline.size()), flat(polyline), 1,
                                                    candidate.data(), projected.data(), &squared, &segment,
                                                    &parameter) &&
                            squaredDistance(projected, a) >= t2 && squaredDistance(projected, b) >= t2)
                            next = projected;
                    }
                    // Overwrites the solver's output in any case, so a rejected step doesn't
                    // remain in local for the following nodes to use.
                    local[v] = next;
                    largestMove = std::max(largestMove, squaredDistance(next, x));
                }
                if (m_convergenceTolerance > largestMove / edge.meanSquaredSegmentLength) break;
            }
            for (size_t k = 1; k + 1 < pieceCount; ++k) working[s + k] = local[k];
        }

        // Writes the edge back as a whole, so the edges that follow in the list see the new
        // positions of nodes they share as neighbours.
        for (size_t k = 0; k < count; ++k) mesh.positions[global[k]] = working[k];
    }
    // Relaxed nodes lie on the old polyline, which only approximates the curve. This step moves
    // them onto the curve and refreshes their (u, v) on the faces, including those of seam slaves.
    return projectEdgesToGeometry(relaxedEdgeIds);
}
