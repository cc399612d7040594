// The sampler's boundary parity: even segment counts for quad meshing.
//
// After the boundary discretisation the faces of the list are walked: an odd
// face takes one more element on one of its edges, is rediscretised, and the
// walk moves on to a neighbour, so that a change made for one face is
// absorbed by the faces still to come.  Faces still odd after the walks go
// through a global pass that decides the extra elements layer by layer from
// the inside out.
#include "qorSurfaceSampler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "CFeWorkSpace.h"
#include "CUtilMeshEdge.h"
#include "CUtilMeshFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "qorDebugWrappers.h"
#include "qorMeshFaceAdjacency.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorProgressMonitor.h"
#include "qorReportChannels.h"
#include "qorSurfaceSamplerRules.h"
#include "qor_error.h"

namespace {

constexpr double kShareTolerance = 1.1920928955078125e-7;
constexpr int kMaxChecks = 20;
// The boundary-discretisation mark of a face still to be discretised.
constexpr int kRediscretize = -99;

// The visit marks of the running walk.  The faces' own visit mark cannot be
// cleared through the face interface, so the walk keeps its marks here, for
// the duration of the parity driver only (the sampler keeps no state).
thread_local std::unordered_set<IMeshFace*>* tVisited = nullptr;

bool isVisited(IMeshFace* face) { return tVisited != nullptr && tVisited->count(face) != 0; }

int meshingMode()
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    return tools != nullptr ? tools->getMeshingMode() : 3;
}

bool isOdd(IMeshFace* face) { return (face->queryNumBoundaryNodes() & 1) != 0; }

// A face's boundary count adds up its edges' interval marks; an edge the
// boundary discretisation meshed without a mark gets the segment count of
// its node chain, so that the count the parity is read from is that of the
// edge meshes.  Marks already given (raised by a parity fix) stay.
void recordIntervalMarks(int count, IMeshFace** faces)
{
    std::vector<IMeshEdge*> edges;
    for (int i = 0; i < count; ++i) {
        if (faces[i] == nullptr)
            continue;
        faces[i]->getEdgeVector(edges);
        for (IMeshEdge* edge : edges) {
            if (edge == nullptr || edge->queryIntervalMark() != 0)
                continue;
            const int segments = edge->queryNumChainNodes() - 1;
            if (segments > 0)
                edge->setIntervalMark(segments);
        }
    }
}

class Timer {
public:
    explicit Timer(int slot) : m_iSlot(slot) { qorProgressMonitor::getInstance()->startTimer(slot); }
    ~Timer() { stop(); }
    void stop()
    {
        if (m_iSlot >= 0)
            qorProgressMonitor::getInstance()->stopTimer(m_iSlot);
        m_iSlot = -1;
    }
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

private:
    int m_iSlot;
};

std::vector<IMeshEdge*> edgesOf(IMeshFace* face)
{
    std::vector<IMeshEdge*> edges;
    face->getEdgeVector(edges);
    return edges;
}

// The faces of the list as a set ordered by workspace id.
struct ByFaceId {
    bool operator()(IMeshFace* a, IMeshFace* b) const { return a->queryId() < b->queryId(); }
};
using FaceSet = std::set<IMeshFace*, ByFaceId>;

// The candidate choice of pickFirstParityFace over the faces offered, with
// the list's faces as the set of known faces.
IMeshFace* pickFrom(const std::vector<IMeshFace*>& offered, const FaceSet& listed)
{
    double bestConstrained = 0.0, bestFree = 0.0;
    IMeshFace* constrainedPick = nullptr;
    IMeshFace* freePick = nullptr;
    std::vector<IMeshFace*> around;
    for (IMeshFace* face : offered) {
        if (face == nullptr || face->isFrozen() || face->isMeshed() || isVisited(face))
            continue;
        if (CUtilMeshFace::queryEdgeMeshState(face) == 1 && !isOdd(face))
            continue;
        int n = 0, k = 0, g = 0;
        for (IMeshEdge* edge : edgesOf(face)) {
            if (edge == nullptr || CUtilMeshEdge::isShort(edge))
                continue;
            ++n;
            const bool pending = qorSamplerRules::hasPendingRequest(edge);
            // The mapped-face mark: the edge lies on a face given free-map
            // status 4.
            if (edge->queryUniformSpacing() != 0 || edge->isFrozen() ||
                qorSamplerRules::constrainedCount(edge) > 0)
                ++k;
            if (pending)
                ++k;
            if (!pending && edge->queryNumFaces() > 1) {
                edge->queryFaces(around);
                const bool touched = std::any_of(around.begin(), around.end(), [&](IMeshFace* other) {
                    return other != nullptr && listed.count(other) != 0 && isVisited(other);
                });
                if (!touched)
                    ++g;
            }
        }
        if (k >= n)
            continue;
        const double h = static_cast<double>(g) / n;
        if (k == 0) {
            if (h > kShareTolerance && h - bestFree > kShareTolerance) {
                freePick = face;
                bestFree = h;
            }
        } else {
            const double m = static_cast<double>(k) / n;
            if (m - bestConstrained > kShareTolerance ||
                (std::fabs(m - bestConstrained) < kShareTolerance && h - bestFree > kShareTolerance)) {
                constrainedPick = face;
                bestFree = h;
                bestConstrained = m;
            }
        }
    }
    return constrainedPick != nullptr ? constrainedPick : freePick;
}

// The boundary discretisation works only on faces marked to be discretised;
// a face whose edge a parity change cleared is marked again first.
void rediscretize(qorSurfaceSampler& sampler, IMeshFace* face)
{
    face->setSamplingMark(kRediscretize);
    sampler.discretizeBoundary(face);
}

void walk(qorSurfaceSampler& sampler, IMeshFace* first, int count, IMeshFace** faces)
{
    for (IMeshFace* face = first; face != nullptr;) {
        CUtilMeshFace::fixBoundaryParity(face);
        rediscretize(sampler, face);
        tVisited->insert(face);
        face = sampler.pickNextParityFace(face, count, faces);
    }
}

}  // namespace

int qorSurfaceSampler::modifyBoundaryDiscretizationForParity(int count, IMeshFace** faces)
{
    if (qorOptionCache::getEffectiveQuadOnlyOption() != 1 || count <= 0 || faces == nullptr)
        return 0;
    const int mode = meshingMode();
    if (mode == 5)
        for (int i = 0; i < count; ++i)
            if (faces[i] != nullptr && !faces[i]->isSweepSource())
                return 0;
    if ((mode != 3 && mode != 10 && mode != 5) || qorOptionCache::getMultiblockOption() > 0)
        return 0;

    Timer outer(23);
    Timer inner(24);
    recordIntervalMarks(count, faces);
    std::unordered_set<IMeshFace*> visited;
    std::unordered_set<IMeshFace*>* previous = tVisited;
    tVisited = &visited;
    try {
        walk(*this, pickFirstParityFace(count, faces), count, faces);
        std::vector<IMeshFace*> odd;
        for (int check = 0;; ++check) {
            odd.clear();
            for (int i = 0; i < count; ++i)
                if (faces[i] != nullptr && isOdd(faces[i]))
                    odd.push_back(faces[i]);
            visited.clear();
            if (odd.empty() || check > kMaxChecks)
                break;
            walk(*this, odd.front(), count, faces);
        }
        clearSatisfiedRequests(count, faces);
        inner.stop();
        tVisited = previous;
        if (!odd.empty())
            solveGlobalParity(count, faces);
    } catch (...) {
        tVisited = previous;
        throw;
    }
    return 0;
}

IMeshFace* qorSurfaceSampler::pickFirstParityFace(int count, IMeshFace** faces)
{
    if (count <= 0 || faces == nullptr)
        return nullptr;
    FaceSet listed;
    for (int i = 0; i < count; ++i)
        if (faces[i] != nullptr)
            listed.insert(faces[i]);
    return pickFrom(std::vector<IMeshFace*>(faces, faces + count), listed);
}

IMeshFace* qorSurfaceSampler::pickNextParityFace(IMeshFace* face, int count, IMeshFace** faces)
{
    if (face == nullptr || count <= 0 || faces == nullptr)
        return nullptr;
    const std::unordered_set<IMeshFace*> inList(faces, faces + count);
    std::vector<IMeshFace*> adjacent(static_cast<size_t>(std::max(0, queryAdjacentFaces(face, nullptr))), nullptr);
    if (!adjacent.empty())
        adjacent.resize(static_cast<size_t>(std::max(0, queryAdjacentFaces(face, adjacent.data()))));
    std::vector<IMeshFace*> offered;
    for (IMeshFace* other : adjacent)
        if (other != nullptr && inList.count(other) != 0)
            offered.push_back(other);
    if (!offered.empty())
        if (IMeshFace* next = pickFirstParityFace(static_cast<int>(offered.size()), offered.data()))
            return next;
    return pickFirstParityFace(count, faces);
}

int qorSurfaceSampler::solveGlobalParity(int count, IMeshFace** faces)
{
    if (meshingMode() != 3)
        return 0;
    if (!CFeWorkSpace::hasInstance())
        return 1;
    CFeWorkSpace* workspace = CFeWorkSpace::getInstance();
    Timer timer(25);
    try {
        // Faces of the pass: the whole database when the list lacks exactly
        // the faces that failed to flatten.
        std::vector<IMeshFace*> pass(faces, faces + std::max(0, count));
        const int numDatabaseFaces = workspace->queryMeshFaceCount();
        if (numDatabaseFaces != count) {
            std::vector<IMeshFace*> all(static_cast<size_t>(numDatabaseFaces), nullptr);
            all.resize(static_cast<size_t>(std::max(0, workspace->queryAllMeshFaces(all.data()))));
            const auto unflattened = std::count_if(all.begin(), all.end(), [](IMeshFace* f) {
                return f != nullptr && f->queryMeshState() == 14;
            });
            if (numDatabaseFaces == count + unflattened)
                pass = all;
        }
        pass.erase(std::remove(pass.begin(), pass.end(), nullptr), pass.end());

        // Edge arrays over every mesh edge of the database.
        std::vector<IMeshEdge*> allEdges(static_cast<size_t>(workspace->queryMeshEdgeCount()), nullptr);
        allEdges.resize(static_cast<size_t>(std::max(0, workspace->queryAllMeshEdges(allEdges.data()))));
        std::unordered_map<int, size_t> position;
        std::vector<double> length(allEdges.size(), 0.0);
        std::vector<int> elements(allEdges.size(), 0), kind(allEdges.size(), 0);
        for (size_t k = 0; k < allEdges.size(); ++k) {
            IMeshEdge* edge = allEdges[k];
            if (edge == nullptr)
                continue;
            position[edge->queryId()] = k;
            length[k] = edge->queryLength();
            const bool isShort = CUtilMeshEdge::isShort(edge);
            const int constrained = qorSamplerRules::constrainedCount(edge);
            elements[k] = isShort ? 0 : (constrained > 0 ? constrained : std::max(0, edge->queryNumNodes() - 1));
            qorMeshControlRecord control{};
            if (edge->isFrozen())
                kind[k] = -1;
            else if (isShort)
                kind[k] = -2;
            else if (edge->hasSlaveEdge())
                kind[k] = -3;
            else if (edge->hasMasterEdge())
                kind[k] = -4;
            else if (constrained > 0)
                kind[k] = -5;
            else if (edge->queryUniformSpacing() != 0)
                kind[k] = -6;
            else if (edge->queryMeshControl(&control))
                kind[k] = -7;
            else
                kind[k] = edge->queryNumFaces() == 1 ? 1 : 2;
        }
        // Each face's edge positions; an edge outside the database ends the
        // pass without a change.
        std::vector<std::vector<size_t>> faceEdges(pass.size());
        for (size_t f = 0; f < pass.size(); ++f)
            for (IMeshEdge* edge : edgesOf(pass[f])) {
                if (edge == nullptr)
                    continue;
                const auto found = position.find(edge->queryId());
                if (found == position.end())
                    return 0;
                faceEdges[f].push_back(found->second);
            }

        // Layering from the outside in.
        std::vector<int> level(pass.size(), 2);
        std::vector<size_t> working(pass.size());
        for (size_t f = 0; f < pass.size(); ++f)
            working[f] = f;
        int H = 2;
        for (;;) {
            for (size_t f : working)
                if (std::none_of(faceEdges[f].begin(), faceEdges[f].end(), [&](size_t e) { return kind[e] == 1; }))
                    ++level[f];
            std::vector<size_t> next;
            int changed = 0;
            for (size_t f : working) {
                if (level[f] != H) {
                    next.push_back(f);
                    continue;
                }
                for (size_t e : faceEdges[f])
                    if (kind[e] != -1 && kind[e] != 1) {
                        kind[e] = 1;
                        ++changed;
                    }
            }
            if (next.empty())
                break;
            ++H;
            if (next.size() < 2 || changed == 0)
                break;
            working.swap(next);
        }

        // Processing from the deepest layer out.
        std::vector<size_t> changedEdges;
        std::vector<size_t> rediscretise;
        int j = H;
        size_t processed = 0;
        // Levels 2 to H hold the unprocessed faces; level 1 marks the
        // processed ones, which are never taken again.
        while (j >= 2 && processed < pass.size()) {
            std::vector<size_t> layer;
            for (size_t f = 0; f < pass.size(); ++f)
                if (level[f] == j)
                    layer.push_back(f);
            const size_t v = layer.size();
            if (v == 0) {
                --j;
                continue;
            }
            size_t w = layer.front();
            int mostFrozen = -1;
            for (size_t f : layer) {
                const int frozen = static_cast<int>(
                    std::count_if(faceEdges[f].begin(), faceEdges[f].end(), [&](size_t e) { return kind[e] == -1; }));
                if (frozen > mostFrozen) {
                    mostFrozen = frozen;
                    w = f;
                }
            }
            long sum = 0;
            for (size_t e : faceEdges[w])
                sum += std::abs(elements[e]);
            if ((sum & 1) != 0) {
                size_t longest = SIZE_MAX;
                for (size_t e : faceEdges[w])
                    if (kind[e] != -1 && (longest == SIZE_MAX || length[e] > length[longest]))
                        longest = e;
                if (longest != SIZE_MAX && elements[longest] >= 0) {
                    ++elements[longest];
                    changedEdges.push_back(longest);
                    rediscretise.push_back(w);
                }
            }
            level[w] = 1;
            for (size_t e : faceEdges[w])
                kind[e] = -1;
            ++processed;
            if (v <= 1)
                --j;
        }

        for (size_t e : changedEdges) {
            IMeshEdge* edge = allEdges[e];
            edge->deleteNodes(true);
            int target = elements[e];
            edge->raiseIntervals(&target);
            // The face counts read the new count, as after a parity fix.
            edge->setIntervalMark(target);
        }
        for (size_t f : rediscretise) {
            rediscretize(*this, pass[f]);
            qorDebugAbortCheckpoint();
        }
    } catch (const TYX::CaeQor::Error& error) {
        if (error.queryCode() == QOR_GENERAL_PROCESS_ABORTED || error.queryCode() == QOR_GENERAL_NOT_IMPLEMENTED)
            throw;
    } catch (...) {
    }
    return 0;
}

int qorSurfaceSampler::reportParity(int count, IMeshFace** faces)
{
    char line[400];
    std::snprintf(line, sizeof line, " \t FINAL RESULTS AFTER RE-DISCRETISATION (CHECKING) \n");
    qorLogWrite(3, line);
    int failed = 0;
    for (int i = 0; i < count && faces != nullptr; ++i) {
        IMeshFace* face = faces[i];
        if (face != nullptr && ((CUtilMeshFace::sumEdgeElementCounts(face) & 1) != 0 || isOdd(face)))
            ++failed;
    }
    if (failed > 0)
        std::snprintf(line, sizeof line, " \t FAILURE : %d FACES FAILED PARITY  \n", failed);
    else
        std::snprintf(line, sizeof line, " \t SUCCESS : NO FACES FAILED PARITY  \n");
    qorLogWrite(3, line);
    return 0;
}

int qorSurfaceSampler::makeInteriorEdgeCountsEven(int count, IMeshFace** faces)
{
    if (count <= 0 || faces == nullptr)
        return 0;
    std::vector<IMeshEdge*> edges(static_cast<size_t>(countEdgesOfFaces(count, faces)), nullptr);
    if (!edges.empty())
        edges.resize(static_cast<size_t>(std::max(0, queryEdgesOfFaces(count, faces, edges.data()))));
    for (IMeshEdge* edge : edges) {
        if (edge == nullptr || edge->queryNumFaces() <= 1 || edge->queryUniformSpacing() != 0 ||
            edge->isFrozen() || CUtilMeshEdge::isShort(edge))
            continue;
        const int interior = edge->queryNumOwnNodes();
        if ((interior & 1) == 0) {
            edge->deleteNodes(false);
            int target = interior + 2;
            edge->raiseIntervals(&target);
        }
    }
    for (int i = 0; i < count; ++i) {
        if (faces[i] != nullptr)
            discretizeBoundary(faces[i]);
        qorDebugAbortCheckpoint();
    }
    return 0;
}
