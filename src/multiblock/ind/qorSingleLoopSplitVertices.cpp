/*
 * Gives faces with at most one loop their split vertices and reduces each vertex's partners to the
 * best chord. Corner split pairs are created first and entered in the face's two split lists. The
 * boundary is then discretised so that vertices can be matched to positions on a polygon, on which
 * the chords are compared. Pruning changes the partner links, not the lists, and the temporary
 * mesh is deleted before the loop is checked again. A face that raises an exception ends the whole
 * pass.
 */
#include "qorSingleLoopSplitVertices.h"

#include <map>
#include <vector>

#include "CUtilMeshFace.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshVertex.h"
#include "mutSplitLineCost.h"
#include "qorMeshFaceAdjacency.h"
#include "qorNodeVertices.h"
#include "qorOptionCache.h"
#include "qorPassFaceTests.h"
#include "qorReflexCornerPairing.h"
#include "qorSmartBoundarySeeder.h"
#include "qor_error.h"

namespace {

// Faces below this quality are left out; a face at exactly 0.3 is still taken.
constexpr double kMinFlatteningQuality = 0.3;
constexpr int kDiscretisationFailed = 129;

using namespace qorPassFaceTests;

bool isSingleLoopCandidate(IMeshFace* face)
{
    // Bead, annular and circular faces have cuts of their own from the shape pre-passes, so they
    // are refused here. The loop test refuses only more than one loop.
    if (face->isBlockDecomposed() || CUtilMeshFace::hasMappedHoleLoop(face) || face->hasEdgeRecordsWithoutSeams() ||
        face->hasFlaggedLoopEdge() || face->queryNumLoops() > 1 || face->isBead() ||
        face->queryNumInteriorHardPoints() > 0 || hasCylindricalGeometry(face) || face->isAnnular() ||
        face->isCircular() || face->isFlange())
        return false;
    // A retry state of 0 or more also excludes the face; only a negative one passes.
    if (flatteningQuality(face) < kMinFlatteningQuality || CUtilMeshFace::hasNodeSizeControl(face, nullptr, nullptr) ||
        CUtilMeshFace::hasFrozenEdge(face) || meshRetryState(face) >= 0 || face->isCylindricalAnalytic() ||
        qorOptionCache::getMesherOption() == 1)
        return false;
    return true;
}

void mergeSubEdges(IMeshFace* face)
{
    IMeshFace* one[1] = {face};
    qorSmartBoundarySeeder::mergeSubEdgesOfFaces(1, one);
}

// Returns a separate list, so prunePartners can remove partners from the vertex while it walks
// through them. A negative count is treated as none.
std::vector<IMeshVertex*> partnersOf(IMeshVertex* vertex)
{
    std::vector<IMeshVertex*> out(static_cast<size_t>(std::max(vertex->queryNumPartnerVertices(), 0)), nullptr);
    out.resize(static_cast<size_t>(out.empty() ? 0 : std::max(vertex->getPartnerVertices(out.data()), 0)));
    return out;
}

// The chord choice on the located boundary: 0 when done, 1 on an error.
int prunePartners(int vertexCount, IMeshVertex* const* vertices, const std::vector<double>& polygon,
                  const std::map<IMeshVertex*, int>& positionOf, const std::map<int, IMeshVertex*>& vertexAt)
{
    try {
        // The polygon holds two coordinates per boundary node.
        const int n = static_cast<int>(polygon.size() / 2);
        for (int i = 0; i < vertexCount; ++i) {
            IMeshVertex* x = vertices[i];
            if (x == nullptr)
                continue;
            // A vertex that was not located on the boundary has no chord to compare, so its
            // partners stay as they are.
            auto own = positionOf.find(x);
            if (own == positionOf.end())
                continue;
            const std::vector<IMeshVertex*> partners = partnersOf(x);
            if (partners.empty())
                continue;
            // Runs parallel to partners. A partner without a position keeps its slot as -1.
            std::vector<int> candidates;
            candidates.reserve(partners.size());
            for (IMeshVertex* p : partners) {
                auto at = positionOf.find(p);
                candidates.push_back(at == positionOf.end() ? -1 : at->second - 1);
            }
            int best = -1;
            // The maps store positions from 1, the chord choice counts from 0. A vertex stored at
            // 5 is passed as 4, and an answer of 7 is looked up as 8.
            const int status = mutBestSplitPartnerFromList2D(n, polygon.data(), own->second - 1,
                                                             static_cast<int>(candidates.size()), candidates.data(),
                                                             &best);
            // Without an acceptable chord the vertex loses all its partners, so no split starts
            // from it.
            if (status != 0 || best < 0) {
                for (IMeshVertex* p : partners)
                    x->removePartnerVertex(p);
                continue;
            }
            auto chosen = vertexAt.find(best + 1);
            // If no vertex is recorded at the chosen position, the first partner is kept.
            IMeshVertex* keep = chosen != vertexAt.end() ? chosen->second : partners.front();
            for (IMeshVertex* p : partners)
                if (p != keep)
                    x->removePartnerVertex(p);
        }
        return 0;
    } catch (...) {
        return 1;
    }
}

}  // namespace

// The boundary must be discretised first, because the positions of the vertices are taken from its
// nodes. A failure there is thrown, not returned.
int pruneSplitPartners(IMeshFace* face, int vertexCount, IMeshVertex* const* vertices)
{
    if (face == nullptr)
        return 1;
    if (qorSmartBoundarySeeder::discretizeFaceBoundary(face, true, 0) != 0)
        throw TYX::CaeQor::Error(kDiscretisationFailed);
    // Stays 1 unless the vertices are located and prunePartners delivers its own result.
    int result = 1;
    if (face->queryNumLoopNodes() > 0) {
        std::vector<IMeshVertex*> entities = collectVerticesOfFace(face);
        if (!entities.empty()) {
            IMeshFace* one[1] = {face};
            // Vertices attached to nodes are added to the face's own, so partners created along an
            // edge can be located too. The same vertex may now appear twice.
            for (IMeshVertex* v : queryNodeVerticesOfFacesById(1, one))
                entities.push_back(v);
            std::vector<IMeshGeometry*> asGeometry;
            asGeometry.reserve(entities.size());
            for (IMeshVertex* v : entities)
                asGeometry.push_back(dynamic_cast<IMeshGeometry*>(v));
            std::vector<INode*> nodes;
            std::vector<double> uv;
            // Parallel to entities; -1 marks a vertex that was not located.
            std::vector<int> positions(entities.size(), -1);
            const int located = qorSmartBoundarySeeder::collectBoundaryNodes(
                face, nodes, uv, static_cast<int>(entities.size()), asGeometry.data(), positions.data());
            if (located == 0) {
                std::map<IMeshVertex*, int> positionOf;
                std::map<int, IMeshVertex*> vertexAt;
                for (size_t k = 0; k < entities.size(); ++k) {
                    // The first vertex at a node wins, which keeps the two maps inverse to each
                    // other. A second vertex at the same node counts as not located: it keeps its
                    // partners and is a -1 candidate for others.
                    if (positions[k] < 0 || vertexAt.count(positions[k] + 1) != 0 ||
                        positionOf.count(entities[k]) != 0)
                        continue;
                    vertexAt.emplace(positions[k] + 1, entities[k]);
                    positionOf.emplace(entities[k], positions[k] + 1);
                }
                result = prunePartners(vertexCount, vertices, uv, positionOf, vertexAt);
            }
        }
    }
    // The mesh served only to find the positions, so it goes whether or not the pruning worked.
    face->deleteMesh(true);
    mergeSubEdges(face);
    return result;
}

int multiblockFindSingleLoopSplitVertices(int faceCount, IMeshFace** faces)
{
    try {
        for (int f = 0; f < faceCount && faces != nullptr; ++f) {
            IMeshFace* face = faces[f];
            if (face == nullptr || !isSingleLoopCandidate(face))
                continue;
            // The extra slot keeps the buffer from being empty when the face reports no vertices.
            std::vector<IMeshVertex*> found(static_cast<size_t>(std::max(countVerticesOfFace(face), 0)) + 1,
                                            nullptr);
            int n = 0;
            if (CUtilMeshFace::createCornerSplitPairs(face, &n, found.data()) != 0 || n <= 0)
                continue;
            // Both lists receive the vertices before pruning, which needs only their partner
            // links.
            face->addSplitEdges(n, found.data());
            face->addLatestSplitEdges(n, found.data());
            // The boundary is checked only after successful pruning, and sub-edges are merged once
            // more when it passes.
            if (pruneSplitPartners(face, n, found.data()) == 0 && checkSingleLoopBoundary(face, n) == 0)
                mergeSubEdges(face);
        }
        return 0;
    } catch (...) {
        // Reached also by the discretisation error thrown in pruneSplitPartners, so that code
        // arrives at the caller as 1.
        return 1;
    }
}
