/*
 * Creates split vertices on faces from a temporary boundary seeding, in two separate passes over a
 * list of faces. Each pass filters the face, sets a size scale, seeds the boundary, derives the
 * split vertices and then calls undoSeeding, so the order of these steps matters. The medial pass
 * also sample meshes the face and gathers pairs of triangle-map node indices, first from reflex
 * corners and then from the medial object, with a set of used indices keeping a node out of a
 * second pair. Those indices become boundary nodes only at the end, through the node map filled
 * right after the sample mesh.
 */
#include "qorMedialCurvaturePasses.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "AMedialObject.h"
#include "CUtilMeshFace.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "INode.h"
#include "ITriangleMap.h"
#include "IqorSurfaceMesher.h"
#include "mutAngles.h"
#include "mutPlanarPolygonKernels.h"
#include "mutPolygonOrientation.h"
#include "qorCurvedFaceSize.h"
#include "qorDebugWrappers.h"
#include "qorFaceEntityLists.h"
#include "qorLoopTraversal.h"
#include "qorMeshToolFactory.h"
#include "qorNodeLocation.h"
#include "qorOptionCache.h"
#include "qorPassFaceTests.h"
#include "qorReflexCornerPairing.h"
#include "qorRunState.h"
#include "qorSmartBoundarySeeder.h"
#include "qorSplitVertexPairs.h"
#include "qor_error.h"

namespace {

using namespace qorPassFaceTests;

constexpr int kSamplerMesher = 4;
constexpr double kMinFlatteningQuality = 0.3;
constexpr double kMedialSeedingScale = 0.25;
// Degrees below 270 that still count as a reflex corner, so the lowest accepted angle is 230.
constexpr double kCornerTolerance = 40.0;
constexpr int kMaxMedialPairs = 250;
constexpr int kSampleShapeCode = 2;
constexpr int kDefaultShapeCode = 7;
constexpr double kEps23 = 1.0 / 8388608.0;

// A nonzero code from the first discretisation is answered by one more call with the same
// arguments; the face counts as seeded when either call returns 0.
bool seedBoundary(IMeshFace* face)
{
    if (qorSmartBoundarySeeder::discretizeFaceBoundary(face, true, 0) == 0)
        return true;
    return qorSmartBoundarySeeder::discretizeFaceBoundary(face, true, 0) == 0;
}

// Takes the face back to its state before the seeding.
void undoSeeding(IMeshFace* face)
{
    face->deleteMesh(true);
    IMeshFace* one[1] = {face};
    qorSmartBoundarySeeder::mergeSubEdgesOfFaces(1, one);
    // Needed here as well as in the callers, because a failed seeding comes straight to this
    // function with the reduced or enlarged scale still on the face.
    face->setSizeScale(1.0);
    CUtilMeshFace::resetEdgeAndVertexValues(face);
    face->resetTriangleMap();
    // The mesher type goes to a fixed default, not to a value saved before the pass, so an earlier
    // setting of the face is not brought back.
    face->set2DMesherType(kDefaultShapeCode);
    face->setMesherUsed(-1);
    face->setMeshState(-1);
}

// Filters faces for the medial pass. A face that already has split vertices is turned down, so the
// pass does not add a second set to it.
bool isMedialCandidate(IMeshFace* face, int meshingMode)
{
    if (face->isBlockDecomposed() || CUtilMeshFace::hasMappedHoleLoop(face) || face->queryNumSplitEdges() > 0)
        return false;
    // Only one-loop faces depend on the meshing mode: in mode 7 with the multiblock option at 0
    // such a face is refused, while a face with two loops goes on to the next tests in the same
    // mode.
    if (face->queryNumLoops() == 1 &&
        !(meshingMode == 6 || (meshingMode == 7 && qorOptionCache::getMapMeshMultiblockOption() != 0)))
        return false;
    if (face->queryNumInteriorHardPoints() >= 1 || face->isBead() || hasCylindricalGeometry(face) ||
        isMapMeshRequested(face) || face->hasEdgeRecordsWithoutSeams() || face->hasFlaggedLoopEdge() ||
        CUtilMeshFace::hasScarEdges(face) || face->isAnnular() || face->isCircular() || face->isFlange())
        return false;
    // The quality test is a negated less-than, so a face at exactly 0.3 is still accepted. The
    // retry state must be negative.
    return !CUtilMeshFace::hasNodeSizeControl(face, nullptr, nullptr) && !CUtilMeshFace::hasFrozenEdge(face) &&
           qorOptionCache::getMesherOption() != 1 && !(flatteningQuality(face) < kMinFlatteningQuality) &&
           meshRetryState(face) < 0 && !face->isCylindricalAnalytic();
}

// The reflex corners of the face's loops (within 270 +- 40 degrees or
// above) as triangle-map nodes (-1 where none lies): 0, or the classifier's
// failure.
int collectReflexCorners(IMeshFace* face, ITriangleMap* map, std::set<int>& corners)
{
    std::vector<INode*> nodes;
    std::vector<double> u, v;
    std::vector<int> listed;
    for (IMeshLoop* loop : qorFaceLists::withoutNulls(qorFaceLists::loops(face))) {
        const int n = countLoopNodes(loop, false);
        if (n <= 0)
            continue;
        nodes.assign(static_cast<size_t>(n), nullptr);
        const int got = getLoopNodes(loop, nodes.data());
        if (got <= 0)
            continue;
        nodes.resize(static_cast<size_t>(got));
        u.assign(nodes.size(), 0.0);
        v.assign(nodes.size(), 0.0);
        for (size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i] != nullptr)
                get2dLocationUV(nodes[i], face, u[i], v[i]);
        // Outer loops must run counter-clockwise and holes clockwise, so that the face lies on the
        // left and the angles below are measured inside it. A loop running the other way is
        // reversed from its second node on, which keeps the first node in place: 0 1 2 3 becomes 0
        // 3 2 1. Nodes and both coordinate arrays are turned together to stay in step.
        const bool ccw = mutIsPolygonCCW(got, u.data(), v.data());
        if (loop->isOuterLoop() != ccw) {
            std::reverse(nodes.begin() + 1, nodes.end());
            std::reverse(u.begin() + 1, u.end());
            std::reverse(v.begin() + 1, v.end());
        }
        // Corner angles with the face on the left.
        listed.assign(static_cast<size_t>(got), 0);
        int count = 0;
        // A failure on one loop ends the whole collection. Corners of earlier loops may already be
        // in the set, but the caller goes by the code and does not use them.
        if (mutClassifyPolygonCorners2D(got, u.data(), v.data(), kCornerTolerance, 0.0, &count, listed.data(),
                                        nullptr, nullptr) != 0)
            return 1;
        for (int k = 0; k < count; ++k) {
            const int i = listed[static_cast<size_t>(k)];
            // Neighbours wrap around the closed loop: with 5 nodes, corner 0 has 4 before it and 1
            // after it.
            const int p = (i + got - 1) % got, q = (i + 1) % got;
            const double P[2] = {u[static_cast<size_t>(p)], v[static_cast<size_t>(p)]};
            const double C[2] = {u[static_cast<size_t>(i)], v[static_cast<size_t>(i)]};
            const double Q[2] = {u[static_cast<size_t>(q)], v[static_cast<size_t>(q)]};
            double bisector[2] = {0.0, 0.0};
            // The classifier's list is narrowed to angles of 230 degrees or more, so a corner of
            // 300 is kept and a straight 180 is not. Being a set, corners holds a triangle-map
            // node once even if two loop nodes are found at it.
            if (mutAngleAndBisector2D(P, C, Q, bisector) >= 270.0 - kCornerTolerance)
                corners.insert(map->FindNode2d(C[0], C[1]));
        }
    }
    return 0;
}

// The medial-axis pairs of the face, added to the pairs where both nodes
// are free; the face's result through code.  False when the face ends here.
bool addMedialPairs(IMeshFace* face, bool anyCorner, std::set<int>& used, std::map<int, int>& pairs, int* code)
{
    AMedialObject* medial = nullptr;
    try {
        // If the medial object cannot be built, the answer is still true, so the corner pairs
        // found earlier go on to become split vertices.
        medial = new AMedialObject(face, false);
    } catch (const TYX::CaeQor::Error&) {
        return true;
    }
    // From here on the face holds the medial object, also on the early returns below, so it must
    // not be deleted here.
    face->setMedialObject(medial);
    medial->compute2DMedialObject();
    double widths[3] = {0.0, 0.0, 0.0};
    *code = computeMedialRecord(face, &widths[0], &widths[1], &widths[2]);
    AMedialObject::IntListMap opposed;
    const int count = medial->computeJunctionCuts(opposed, used);
    // A count of 250 is accepted and 251 ends the face. The caller then makes no split vertices at
    // all, so the corner pairs are given up too.
    if (count > kMaxMedialPairs)
        return false;
    // Without a reflex corner the cuts are the only evidence for a split: none at all, or a single
    // one on a face with two loops, is not enough. With a corner the face goes on even when the
    // count is 0.
    if (!anyCorner && (count == 0 || (face->queryNumLoops() == 2 && count == 1)))
        return false;
    for (const auto& entry : opposed) {
        const std::vector<int>& nodes = entry.second;
        // Each list is read two entries at a time, and an odd last entry is ignored: 4, 9, 12
        // gives the pair 4-9 and leaves 12 alone.
        for (size_t k = 0; k + 1 < nodes.size(); k += 2) {
            const int a = nodes[k], b = nodes[k + 1];
            // Both ends must be free, and they are marked as soon as they are paired, so a node
            // has one partner at most. As the caller put all nodes of the corner pairs into used,
            // emplace cannot meet a key that is already there.
            if (used.count(a) != 0 || used.count(b) != 0)
                continue;
            pairs.emplace(a, b);
            used.insert(a);
            used.insert(b);
        }
    }
    return true;
}

// One face of the medial pairing pass; its result.
int pairFaceByMedialAxis(IMeshFace* face, IqorSurfaceMesher* sampler)
{
    int result = 0;
    face->setSizeScale(kMedialSeedingScale);
    // A face that cannot be seeded is passed over with 0, not reported as a failure.
    if (!seedBoundary(face)) {
        undoSeeding(face);
        return 0;
    }
    // The quarter scale is meant for the boundary seeding alone; the sample mesh is made with the
    // scale back at 1.0.
    face->setSizeScale(1.0);
    face->set2DMesherType(kSampleShapeCode);
    qorRunState::setSurfaceMeshingContext(2);
    IMeshFace* one[1] = {face};
    result = sampler->mesh(1, one);
    // The map stays null when sample meshing fails, and the steps below test both result and map.
    // A null map with result 0 therefore skips to undoSeeding and returns 0.
    ITriangleMap* map = result == 0 ? face->getTriangleMap() : nullptr;
    std::map<int, INode*> nodeMap;
    std::map<int, int> pairs;
    if (result == 0 && map != nullptr) {
        // Must run while the sample mesh exists, since undoSeeding deletes the mesh and resets the
        // triangle map.
        result = mapEdgeNodesToTriangleMapIndices(face, nodeMap);
        if (result == 0 && qorDebugDisplayFlag())
            qorDebugUpdateDisplay();
    }
    std::set<int> corners;
    if (result == 0 && map != nullptr)
        result = collectReflexCorners(face, map, corners);
    if (result == 0 && map != nullptr && !corners.empty())
        result = pairReflexCorners(corners, face, pairs);
    bool goOn = result == 0 && map != nullptr;
    if (goOn) {
        std::set<int> used;
        for (const auto& p : pairs) {
            used.insert(p.first);
            used.insert(p.second);
        }
        // On false, result holds the code of computeMedialRecord and becomes the face's result; on
        // true, createSplitVertexPairs sets it below.
        goOn = addMedialPairs(face, !corners.empty(), used, pairs, &result);
    }
    if (goOn) {
        std::vector<std::pair<INode*, INode*>> nodePairs;
        const int mapped = static_cast<int>(nodeMap.size());
        for (const auto& p : pairs) {
            // A pair survives only if both indices lie in the mapped range and have a node: with
            // 40 mapped nodes, 12-57 is dropped whole, as half a pair is of no use.
            if (p.first < 0 || p.second < 0 || p.first >= mapped || p.second >= mapped)
                continue;
            auto a = nodeMap.find(p.first), b = nodeMap.find(p.second);
            if (a == nodeMap.end() || b == nodeMap.end() || a->second == nullptr || b->second == nullptr)
                continue;
            nodePairs.emplace_back(a->second, b->second);
        }
        // The nodes belong to the temporary seeding, so the split vertices have to be made before
        // undoSeeding.
        result = createSplitVertexPairs(face, static_cast<int>(nodePairs.size()), nodePairs.data());
    }
    undoSeeding(face);
    return result;
}

// Applies the tests of isMedialCandidate without those on loop count and existing split vertices,
// and also refuses a face next to a flagged one.
bool isCurvatureCandidate(IMeshFace* face)
{
    if (face->isBlockDecomposed() || CUtilMeshFace::hasMappedHoleLoop(face) ||
        face->queryNumInteriorHardPoints() >= 1 || face->isBead() || hasCylindricalGeometry(face) ||
        isMapMeshRequested(face) || face->hasEdgeRecordsWithoutSeams() || face->hasFlaggedLoopEdge() ||
        CUtilMeshFace::hasScarEdges(face) || face->isAnnular() || face->isCircular() || face->isFlange() ||
        CUtilMeshFace::isFaceAdjacentToFlaggedFace(face))
        return false;
    return !CUtilMeshFace::hasNodeSizeControl(face, nullptr, nullptr) && !CUtilMeshFace::hasFrozenEdge(face) &&
           qorOptionCache::getMesherOption() != 1 && !(flatteningQuality(face) < kMinFlatteningQuality) &&
           meshRetryState(face) < 0 && !face->isCylindricalAnalytic();
}

}  // namespace

int pairSplitVerticesByMedialAxis(int faceCount, IMeshFace** faces)
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    IqorSurfaceMesher* sampler = tools != nullptr ? tools->getSurfaceMesher(kSamplerMesher) : nullptr;
    if (sampler == nullptr)
        return 1;
    const int meshingMode = tools->getMeshingMode();
    try {
        int result = 0;
        for (int f = 0; f < faceCount && faces != nullptr; ++f) {
            // An error code from one face does not stop the loop, and the next face starts again
            // from 0. An exception does stop it, and later faces are not visited.
            result = 0;
            IMeshFace* face = faces[f];
            if (face == nullptr || !isMedialCandidate(face, meshingMode))
                continue;
            result = pairFaceByMedialAxis(face, sampler);
        }
        return result;
    } catch (...) {
        return 1;
    }
}

// Reads the discretisation the face carries at the time of the call, so the curvature pass calls
// it between seedBoundary and undoSeeding. Exceptions are turned into a code here, which lets that
// pass go on to its undo step.
int findBoundarySplitVertices(IMeshFace* face)
{
    try {
        if (CUtilMeshFace::isFourCornerOutline(face, 5.0, 150.0))
            return 0;
        return CUtilMeshFace::addContourSplitVertices(face);
    } catch (...) {
        return qorCodeOfCurrentException();
    }
}

int findCurvatureSizedSplitVertices(int faceCount, IMeshFace** faces)
{
    try {
        double scale = 1.0;
        int result = 0;
        for (int f = 0; f < faceCount && faces != nullptr; ++f) {
            result = 0;
            IMeshFace* face = faces[f];
            if (face == nullptr || !isCurvatureCandidate(face))
                continue;
            const double curved = estimateCurvedFaceElementSize(face);
            const double size = elementSizeOf(face);
            // Guards the division against a zero or tiny element size.
            if (size > kEps23) {
                const double ratio = curved / size;
                // The ratio is held between 1/3 and 3. With an element size of 2, a curved size of
                // 10 gives 5 and is cut to 3, a curved size of 3 gives 1.5, and 0.5 gives 0.25,
                // raised to 1/3.
                scale = ratio > 3.0 ? 3.0 : std::max(1.0 / 3.0, ratio);
            }
            face->setSizeScale(scale);
            if (seedBoundary(face)) {
                face->setSizeScale(1.0);
                if (qorDebugDisplayFlag())
                    qorDebugUpdateDisplay();
                result = findBoundarySplitVertices(face);
            }
            // Also runs when the seeding failed, since the scale set above must be taken off the
            // face in that case too.
            undoSeeding(face);
        }
        return result;
    } catch (...) {
        return 1;
    }
}
