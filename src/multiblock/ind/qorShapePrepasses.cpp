/*
 * Prepares strip-like, two-loop and circular faces for multiblock meshing by finding pairs of
 * opposite boundary nodes and splitting the faces there. The strip and two-loop detections seed
 * the boundary finely, triangulate the face, build a medial object and ask it for cuts; the
 * circular one needs only the seeded loop and a reflection through the centre. Each pre-pass then
 * marks the face, stores the pairs on it and applies the split, taking the data back if that
 * fails. The pairs point to sample nodes, so they must be used before the closing reset deletes
 * the sample mesh. Separately, a two-loop face can be tested as a candidate without being marked.
 */
#include "qorShapePrepasses.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "AMedialObject.h"
#include "CUtilMeshFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ITriangleMap.h"
#include "IqorSurfaceMesher.h"
#include "mutCountDistribution.h"
#include "qorFaceEntityLists.h"
#include "qorLoopTests.h"
#include "qorLoopTraversal.h"
#include "qorMeshToolFactory.h"
#include "qorMultiblockShapes.h"
#include "qorNodeLocation.h"
#include "qorOptionCache.h"
#include "qorPassFaceTests.h"
#include "qorRunState.h"
#include "qorSmartBoundarySeeder.h"
#include "qorSplitVertexPairs.h"
#include "qor_error.h"

namespace {

using namespace qorPassFaceTests;

constexpr int kSurfaceMode = 3;
constexpr int kSamplerMesher = 4;
constexpr int kSampleShapeCode = 2;
constexpr int kDefaultShapeCode = 7;
constexpr int kSamplingContext = 2;
constexpr int kFailedToFlatten = 14;
constexpr unsigned kNoMultiblockStatus = 0x40;
// 2 to the power -23, about 1.2e-7; widths and ratios below it are treated as not set.
constexpr double kEps23 = 1.0 / 8388608.0;
constexpr double kSampleScale = 0.125;
constexpr double kCandidateSampleScale = 0.25;
constexpr int kSubSurfaceMode = 5;
constexpr double kCircleSampleScale = 0.05;
constexpr int kMinCircleLoopNodes = 12;

// Gate shared by the pre-passes and their detections: outside this mode and option the passes
// return 0 without touching a face, and the detections answer false.
bool isMultiblockSurfaceRun(qorMeshToolFactory* tools)
{
    return tools != nullptr && tools->getMeshingMode() == kSurfaceMode && qorOptionCache::getMultiblockOption() == 1;
}

IqorSurfaceMesher* samplerOf(qorMeshToolFactory* tools)
{
    return tools != nullptr ? tools->getSurfaceMesher(kSamplerMesher) : nullptr;
}

// The face's state after a detection: the sample's shape code, mesher and
// meshing state are put back.
void restoreDetectionState(IMeshFace* face)
{
    face->set2DMesherType(kDefaultShapeCode);
    face->setMesherUsed(-1);
    face->setMeshState(-1);
}

// What every pre-pass does to a face it looked at: the sample mesh, the
// sample's sub-edges and seeded values go, the base triangle map returns.
void resetAfterPrepass(IMeshFace* face)
{
    face->deleteMesh(true);
    IMeshFace* one[1] = {face};
    qorSmartBoundarySeeder::mergeSubEdgesOfFaces(1, one);
    CUtilMeshFace::resetEdgeAndVertexValues(face);
    face->set2DMesherType(kDefaultShapeCode);
    face->resetTriangleMap();
}

// The coarse sample mesh of the face alone: the boundary at the scaled
// size, then the sampler's triangulation.  True when it was made.
bool makeSampleMesh(IMeshFace* face, IqorSurfaceMesher* sampler, double scale, bool wholeFaceSeeding)
{
    face->setSizeScale(scale);
    const int seeded = wholeFaceSeeding ? qorSmartBoundarySeeder::discretizeFaceBoundary(face, true, 0)
                                        : qorSmartBoundarySeeder::discretizeBoundary(face, 0);
    // The scale goes back to 1.0 before the result is tested, so a failed seeding does not leave
    // the face with a reduced element size.
    face->setSizeScale(1.0);
    if (seeded != 0)
        return false;
    face->set2DMesherType(kSampleShapeCode);
    qorRunState::setSurfaceMeshingContext(kSamplingContext);
    IMeshFace* one[1] = {face};
    return sampler->mesh(1, one) == 0;
}

// The distinct vertices of the face's edges.
std::vector<IMeshVertex*> faceVertices(IMeshFace* face)
{
    std::vector<IMeshVertex*> out;
    for (IMeshEdge* edge : qorFaceLists::withoutNulls(qorFaceLists::edges(face)))
        for (IMeshVertex* v : {edge->queryStartVertex(), edge->queryEndVertex()})
            if (v != nullptr && std::find(out.begin(), out.end(), v) == out.end())
                out.push_back(v);
    return out;
}

// The face's vertices located in its triangle map: node index -> the
// node's parameter point.  The cut queries keep their cuts clear of them.
// Without a triangle map the detection ends (thrown 0).
AMedialObject::DoubleListMap buildCornerMap(IMeshFace* face)
{
    ITriangleMap* map = face->getTriangleMap();
    // The thrown 0 lands in the catch (int) of the calling detection, which turns it into a plain
    // "not found".
    if (map == nullptr)
        throw 0;
    AMedialObject::DoubleListMap corners;
    for (IMeshVertex* vertex : faceVertices(face)) {
        INode* node = vertex->queryNode();
        if (node == nullptr)
            continue;
        double point[3] = {0.0, 0.0, 0.0};
        node->queryCoordinates(point);
        int index = map->FindNode3d(point);
        // The lookup by space point comes first. If it finds no map node, the node's parameter
        // position on the face is tried, and a vertex that fails both is left out of the map.
        if (index < 0) {
            double uv[2] = {0.0, 0.0};
            if (get2dLocation(node, face, uv))
                index = map->FindNode2d(uv[0], uv[1]);
        }
        if (index < 0)
            continue;
        double uv[2] = {0.0, 0.0};
        map->GetNodeParam(index, uv);
        // Values are appended, not replaced: two vertices that land on the same map node give that
        // index a list of four numbers, u, v, u, v.
        std::vector<double>& list = corners[index];
        list.push_back(uv[0]);
        list.push_back(uv[1]);
    }
    return corners;
}

// A medial object over the face, handed to the face, with its axis built;
// null when it cannot be made or the axis does not build.
AMedialObject* buildMedialAxis(IMeshFace* face)
{
    AMedialObject* medial = nullptr;
    try {
        medial = new AMedialObject(face, false);
    } catch (int) {
        return nullptr;
    } catch (const TYX::CaeQor::Error& error) {
        qorRethrowIfNotBuiltOrAborted();
        (void)error;
        return nullptr;
    }
    face->setMedialObject(medial);
    return medial;
}

// The face's medial width record, computed from the medial object when it
// has no largest width yet.  The three values.
void refreshMedialRecord(IMeshFace* face, double record[3])
{
    record[0] = record[1] = record[2] = 0.0;
    if (face->getMedialWidths(record) != 0)
        record[0] = record[1] = record[2] = 0.0;
    // record[1] decides whether the stored record is usable. When the recomputation fails or gives
    // no width above the tolerance, the record keeps what it had, which is all zeros if the face
    // could not deliver one.
    if (record[1] >= kEps23)
        return;
    double fresh[3] = {0.0, 0.0, 0.0};
    if (computeMedialRecord(face, &fresh[0], &fresh[1], &fresh[2]) == 0 && fresh[1] > kEps23) {
        face->setFeatureSizes(fresh);
        std::copy(fresh, fresh + 3, record);
    }
}

// Pair j of the pair data from the cut's node indices 2j and 2j + 1.
void fillPairs(IMeshFace* face, const std::vector<int>& indices, int endCount, qorShapeSplitPairs& pairs)
{
    pairs.endCount = endCount;
    // The arrays get their full length before the first early return, so a caller may read
    // endCount entries in any case. Ends that could not be resolved remain null with a zero point.
    pairs.points.assign(static_cast<size_t>(3 * endCount), 0.0);
    pairs.nodes.assign(static_cast<size_t>(endCount), nullptr);
    pairs.ends.assign(static_cast<size_t>(endCount), nullptr);
    std::map<int, INode*> nodeMap;
    if (mapEdgeNodesToTriangleMapIndices(face, nodeMap) != 0)
        return;
    for (int j = 0; 2 * j + 1 < endCount && 2 * j + 1 < static_cast<int>(indices.size()); ++j) {
        INode* a = lookupIndexMap(indices[static_cast<size_t>(2 * j)], nodeMap);
        INode* b = lookupIndexMap(indices[static_cast<size_t>(2 * j + 1)], nodeMap);
        // A pair is filled in completely or not at all; one missing node leaves both ends null.
        if (a == nullptr || b == nullptr)
            continue;
        for (int k = 0; k < 2; ++k) {
            INode* node = k == 0 ? a : b;
            const size_t end = static_cast<size_t>(2 * j + k);
            pairs.nodes[end] = node;
            pairs.ends[end] = node->queryGeometry();
            node->queryCoordinates(&pairs.points[3 * end]);
        }
    }
}

// The sampler test belongs to this list so that the detection can pass the sampler on without
// checking it again.
bool rejectsBead(IMeshFace* face, qorMeshToolFactory* tools)
{
    return face->queryNumLoops() > 1 || CUtilMeshFace::hasMappedHoleLoop(face) || hasCylindricalGeometry(face) ||
           face->hasEdgeRecordsWithoutSeams() || CUtilMeshFace::hasScarEdges(face) || face->hasHardPoints(1) ||
           face->isAnnular() || face->hasHostMarker() || CUtilMeshFace::hasNodeSizeControl(face, nullptr, nullptr) ||
           CUtilMeshFace::hasFrozenEdge(face) || samplerOf(tools) == nullptr;
}

// The first list of the cut map.
const std::vector<int>* firstGroup(const AMedialObject::IntListMap& cuts)
{
    return cuts.empty() ? nullptr : &cuts.begin()->second;
}

// A kind of 1 writes the annular record, any other value the circular one. The pointers are copied
// into void* arrays because an array of typed pointers cannot be passed as an array of void*.
void storePairs(IMeshFace* face, const qorShapeSplitPairs& pairs, int kind)
{
    const int n = pairs.endCount;
    std::vector<void*> nodes(static_cast<size_t>(n)), ends(static_cast<size_t>(n));
    for (size_t k = 0; k < static_cast<size_t>(n); ++k) {
        nodes[k] = pairs.nodes[k];
        ends[k] = pairs.ends[k];
    }
    if (kind == 1)
        face->setAnnularRecord(n, pairs.points.data(), nodes.data(), ends.data());
    else
        face->setCircularRecord(n, pairs.points.data(), nodes.data(), ends.data());
}

// Loop lengths of a two-loop face: the longer one, the sort key.
double longerLoopLength(IMeshFace* face)
{
    double key = 0.0;
    for (IMeshLoop* loop : qorFaceLists::withoutNulls(qorFaceLists::loops(face)))
        key = std::max(key, loop->queryLength());
    return key;
}

}  // namespace

// Expects keys numbered densely from 0, since an index at or above the number of entries is
// refused before the search. With three entries only 0, 1 and 2 can be found.
INode* lookupIndexMap(int index, const std::map<int, INode*>& map)
{
    if (index < 0 || static_cast<size_t>(index) >= map.size())
        return nullptr;
    auto it = map.find(index);
    return it != map.end() ? it->second : nullptr;
}

bool detectBeadFaceSplitPairs(IMeshFace* face, qorShapeSplitPairs& pairs)
{
    pairs = qorShapeSplitPairs();
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    if (face == nullptr || !isMultiblockSurfaceRun(tools) || rejectsBead(face, tools))
        return false;
    const double size = elementSizeOf(face);
    double area = 0.0, perimeter = 0.0;
    const double ratio = CUtilMeshFace::computeAreaPerimeterRatio(face, &area, &perimeter);
    // Written as a negation so that a NaN size is refused along with zero and negative ones, and
    // before the division. With size 5 a perimeter of 50 gives exactly 10 and is refused, while 51
    // gives 10.2 and passes.
    if (!(size > 0.0) || perimeter / size <= 10.0)
        return false;
    // Refuses faces too narrow for their element size: at size 5 a ratio of 2.5 is refused and 2.6
    // goes on. A ratio at or below the tolerance is not judged here.
    if (ratio > kEps23 && ratio <= 0.5 * size)
        return false;
    bool found = false;
    try {
        double window[2] = {70.0, 110.0};
        // A face that can already be map meshed needs no split. This return bypasses the end of
        // the function, so the detection state is restored here too.
        if (CUtilMeshFace::isFaceMapMeshable(face, window, 0, 0.0)) {
            restoreDetectionState(face);
            return false;
        }
        if (makeSampleMesh(face, samplerOf(tools), kSampleScale, true) && face->getTriangleMap() != nullptr) {
            AMedialObject* medial = buildMedialAxis(face);
            if (medial != nullptr) {
                const AMedialObject::DoubleListMap corners = buildCornerMap(face);
                const double minLength = face->queryMinElementSize();
                bool blocked = medial->compute2DMedialObject() != 0;
                if (!blocked) {
                    double record[3];
                    refreshMedialRecord(face, record);
                    // In host patch mode a fillet must have record[2] above twice the element
                    // size, so at size 5 a value of 10 is still blocked. A record left at zero
                    // blocks the fillet as well.
                    blocked = qorRunState::isHostPatchMode() && face->isFillet() && record[2] <= 2.0 * size;
                }
                AMedialObject::IntListMap cuts;
                if (!blocked && medial->computeStripCuts(cuts, corners, minLength) == 1) {
                    const std::vector<int>* group = firstGroup(cuts);
                    // A strip is cut exactly twice, and each cut has two ends, hence four node
                    // indices. Another number means the face is not treated as a strip.
                    if (group != nullptr && group->size() == 4) {
                        // The answer rests on the number of indices; whether each index leads to a
                        // node shows only in the null entries of pairs.
                        found = true;
                        fillPairs(face, *group, 4, pairs);
                    }
                }
            }
        }
    } catch (int) {
        found = false;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        found = false;
    }
    restoreDetectionState(face);
    return found;
}

int multiblockPrepareBeadFaces(int faceCount, IMeshFace** faces)
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    if (tools == nullptr)
        return 1;
    if (!isMultiblockSurfaceRun(tools))
        return 0;
    try {
        // Faces skipped by the test below keep their mesh and values, as they never reach
        // resetAfterPrepass at the end of the loop body.
        for (int i = 0; i < faceCount && faces != nullptr; ++i) {
            IMeshFace* face = faces[i];
            if (face == nullptr || hasCylindricalGeometry(face) || face->isFlange() || face->hasHostMarker() ||
                face->queryMeshState() == kFailedToFlatten)
                continue;
            qorShapeSplitPairs pairs;
            if (detectBeadFaceSplitPairs(face, pairs)) {
                // Mark and data go onto the face first, because applyBeadFaceSplitPairs receives
                // nothing but the face. If it reports a failure, the data is cleared again.
                face->setBead();
                double nodes[4] = {0.0, 0.0, 0.0, 0.0}, ends[4] = {0.0, 0.0, 0.0, 0.0};
                // The fixed count of 4 relies on the detection: it answers true only with four
                // indices, and fillPairs has then sized the arrays to 4.
                for (size_t k = 0; k < 4; ++k) {
                    nodes[k] = beadRecordValueOf(pairs.nodes[k]);
                    ends[k] = beadRecordValueOf(pairs.ends[k]);
                }
                face->setBeadData(4, pairs.points.data(), nodes, ends);
                if (applyBeadFaceSplitPairs(face) != 0)
                    face->clearBeadData();
            }
            // Needed after a negative answer too, since the detection may have seeded and meshed
            // the face before giving up.
            resetAfterPrepass(face);
        }
        return 0;
    } catch (...) {
        // The try block encloses the loop, so an exception from one face ends the pass with 1. The
        // remaining faces are not looked at, and earlier ones keep their records.
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
}

bool detectAnnularFaceSplitPairs(IMeshFace* face, qorShapeSplitPairs& pairs, int pairCount)
{
    pairs = qorShapeSplitPairs();
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    if (face == nullptr || !isMultiblockSurfaceRun(tools))
        return false;
    if (face->queryNumLoops() != 2 || CUtilMeshFace::hasMappedHoleLoop(face) || hasCylindricalGeometry(face) ||
        face->hasEdgeRecordsWithoutSeams() || face->hasFlaggedLoopEdge() || CUtilMeshFace::hasFreeMatchedEdge(face) ||
        CUtilMeshFace::hasScarEdges(face) || face->hasHardPoints(1))
        return false;
    // A face already annular whose loops carry equal interval counts keeps
    // its cuts.
    bool equalCounts = false;
    if (face->isAnnular()) {
        const std::vector<IMeshLoop*> loops = qorFaceLists::withoutNulls(qorFaceLists::loops(face));
        if (loops.size() == 2 && loops[0]->queryNumIntervals() > 0)
            equalCounts = loops[0]->queryNumIntervals() == loops[1]->queryNumIntervals();
    }
    if (face->isBead() || CUtilMeshFace::hasFrozenEdge(face) || samplerOf(tools) == nullptr)
        return false;
    bool found = false;
    try {
        if (makeSampleMesh(face, samplerOf(tools), kSampleScale, false) && face->getTriangleMap() != nullptr) {
            AMedialObject* medial = buildMedialAxis(face);
            if (medial != nullptr) {
                const AMedialObject::DoubleListMap corners = buildCornerMap(face);
                const double minLength = face->queryMinElementSize();
                const double size = elementSizeOf(face);
                // The number of cuts is the caller's choice, and fewer than two cannot divide a
                // ring into blocks, so such a request ends as not found.
                if (medial->compute2DMedialObject() == 0 && pairCount > 1) {
                    double record[3];
                    refreshMedialRecord(face, record);
                    const bool blocked = qorRunState::isHostPatchMode() && face->isFillet() && record[2] <= 2.0 * size;
                    // Answers true with pairs left empty. That is possible only for a face that
                    // was annular beforehand, and the pre-pass stores pairs only for faces that
                    // were not.
                    if (equalCounts) {
                        found = true;
                    } else if (!blocked) {
                        AMedialObject::IntListMap cuts;
                        if (medial->computeLoopCuts(cuts, corners, minLength, pairCount) == 1) {
                            const std::vector<int>* group = firstGroup(cuts);
                            // Each cut delivers one node on either end, so 3 pairs need exactly 6
                            // indices; a shorter or longer list is not used.
                            if (group != nullptr && static_cast<int>(group->size()) == 2 * pairCount) {
                                found = true;
                                fillPairs(face, *group, 2 * pairCount, pairs);
                            }
                        }
                    }
                }
            }
        }
    } catch (int) {
        found = false;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        found = false;
    }
    restoreDetectionState(face);
    return found;
}

// Marks a two-loop face when the edges of at least one loop are free throughout: 4 free edges of 4
// mark it, 3 of 4 do not. The return value is 0 in every case, so the mark on the face is the only
// result.
int markFreeLoopAnnulus(IMeshFace* face)
{
    if (face == nullptr)
        return 0;
    const std::vector<IMeshLoop*> loops = qorFaceLists::withoutNulls(qorFaceLists::loops(face));
    // Both counts are tested because withoutNulls may have dropped a loop that queryNumLoops still
    // counts.
    if (face->queryNumLoops() != 2 || loops.size() != 2)
        return 0;
    for (IMeshLoop* loop : loops) {
        const int edges = loop->queryNumEdges();
        if (edges > 0 && countLoopFreeEdges(loop) == edges) {
            face->markFreeLoopFace();
            break;
        }
    }
    return 0;
}

// Runs the two-loop detection as a mere question: the sample is made at a quarter of the element
// size, examined and removed, and no pairs are kept. Unlike the pre-passes it also accepts meshing
// mode 5 and does not look at the multiblock option.
bool isAnnularSplitCandidate(IMeshFace* face, int pairCount)
{
    // The sample mesh below meshes the face again; a face asked while its
    // own candidate test runs is no candidate.
    static thread_local bool s_bInside = false;
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    if (face == nullptr || tools == nullptr || s_bInside)
        return false;
    const int mode = tools->getMeshingMode();
    if (mode != kSurfaceMode && mode != kSubSurfaceMode)
        return false;
    if (face->queryNumLoops() != 2 || hasCylindricalGeometry(face) || face->isFillet() || face->isMeshed() ||
        face->isFrozen() || face->hasEdgeRecordsWithoutSeams() || face->hasFlaggedLoopEdge() ||
        CUtilMeshFace::hasScarEdges(face) || face->hasHardPoints(1))
        return false;
    // An annular face is accepted without a sample, whatever pairCount asks for.
    if (face->isAnnular())
        return true;
    if (face->isBead() || CUtilMeshFace::hasFreeMatchedEdge(face) || CUtilMeshFace::hasPairedFreeMatchEdge(face))
        return false;
    IqorSurfaceMesher* sampler = samplerOf(tools);
    if (sampler == nullptr)
        return false;
    s_bInside = true;
    bool found = false;
    try {
        face->setSizeScale(kCandidateSampleScale);
        if (!qorRunState::isBoundarySeedingRunning())
            qorRunState::setBoundarySeedingState(1);
        const int seeded = qorSmartBoundarySeeder::discretizeBoundary(face, 0);
        face->setSizeScale(1.0);
        if (seeded == 0) {
            face->set2DMesherType(kSampleShapeCode);
            qorRunState::setSurfaceMeshingContext(kSamplingContext);
            IMeshFace* one[1] = {face};
            if (sampler->mesh(1, one) == 0 && face->getTriangleMap() != nullptr) {
                AMedialObject* medial = buildMedialAxis(face);
                if (medial != nullptr) {
                    const AMedialObject::DoubleListMap corners = buildCornerMap(face);
                    if (medial->compute2DMedialObject() == 0) {
                        // With fewer than two pairs requested, a medial object that computes is
                        // enough. From two on, the cuts must also be found, though their indices
                        // are not used here.
                        found = true;
                        if (pairCount >= 2) {
                            AMedialObject::IntListMap cuts;
                            found = medial->computeLoopCuts(cuts, corners, face->queryMinElementSize(),
                                                            pairCount) == 1;
                        }
                    }
                }
            }
        }
    } catch (int) {
        found = false;
    } catch (...) {
        // Guard and scale are put back before the rethrow helper runs, since it may leave the
        // function. A guard left set would make later calls on this thread answer false.
        s_bInside = false;
        face->setSizeScale(1.0);
        qorRethrowIfNotBuiltOrAborted();
        found = false;
    }
    s_bInside = false;
    // From the moment sampling starts, every normal way out passes here. The face was not meshed
    // on entry, so what is deleted is the sample; the mesh state ends at 0, not at the -1 used by
    // restoreDetectionState.
    face->deleteMesh(true);
    CUtilMeshFace::resetEdgeAndVertexValues(face);
    face->set2DMesherType(kDefaultShapeCode);
    face->resetTriangleMap();
    face->setMeshState(0);
    if (qorRunState::isBoundarySeedingRunning())
        qorRunState::setBoundarySeedingState(0);
    return found;
}

int multiblockPrepareAnnularFaces(int faceCount, IMeshFace** faces, int maxPairs)
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    if (tools == nullptr)
        return 1;
    if (!isMultiblockSurfaceRun(tools))
        return 0;
    try {
        // Shortest longer loop first.
        std::vector<std::pair<double, IMeshFace*>> order;
        for (int i = 0; i < faceCount && faces != nullptr; ++i)
            if (faces[i] != nullptr && faces[i]->queryNumLoops() == 2)
                order.emplace_back(longerLoopLength(faces[i]), faces[i]);
        // Being stable, the sort keeps the input order of faces with equal lengths, so the result
        // does not vary between runs. Keys 30, 12 and 20 are handled as 12, 20, 30.
        std::stable_sort(order.begin(), order.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& entry : order) {
            IMeshFace* face = entry.second;
            if (face->queryMeshState() == kFailedToFlatten || CUtilMeshFace::isUnmeshable(face) ||
                hasCylindricalGeometry(face) || face->isFlange() || face->queryNumInteriorHardPoints() >= 1 ||
                CUtilMeshFace::hasNodeSizeControl(face, nullptr, nullptr))
                continue;
            const int pairCount = computeAnnularPairCount(face, maxPairs);
            // Must be read before setAnnular below, or a newly detected face would look like an
            // old one and its pairs would not be stored.
            const bool wasAnnular = face->isAnnular();
            qorShapeSplitPairs pairs;
            if (detectAnnularFaceSplitPairs(face, pairs, pairCount)) {
                double record[3] = {0.0, 0.0, 0.0};
                // The free loop mark depends on a positive record[2] below the largest element
                // size, and it is also given to faces that were annular already.
                if (face->getMedialWidths(record) == 0 && record[2] > 0.0 &&
                    record[2] < qorOptionCache::getMaxElementSize())
                    markFreeLoopAnnulus(face);
                if (!wasAnnular) {
                    face->setAnnular();
                    storePairs(face, pairs, 1);
                    // Such a fillet stays in one piece to suit its map meshable neighbour. It
                    // keeps the annular mark and pairs, because the test below then neither splits
                    // the face nor clears its data.
                    const bool keepWhole = qorRunState::isHostPatchMode() && face->isFillet() &&
                                           CUtilMeshFace::hasAdjacentMapMeshableFillet(face, false);
                    if (!keepWhole && applyAnnularFaceSplitPairs(face) != 0)
                        face->clearAnnularData();
                }
            }
            resetAfterPrepass(face);
        }
        return 0;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
}

// Finds two opposite nodes on a single circular loop and, unlike the other detections, already
// changes the boundary by creating corner vertices on it. A caller therefore has to reset the face
// whatever the answer is.
bool detectCircularFaceSplitPairs(IMeshFace* face, qorShapeSplitPairs& pairs, int maxPairs)
{
    (void)maxPairs;
    pairs = qorShapeSplitPairs();
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    if (face == nullptr || !isMultiblockSurfaceRun(tools))
        return false;
    if (face->queryNumLoops() != 1 || CUtilMeshFace::hasMappedHoleLoop(face) || hasCylindricalGeometry(face) ||
        face->hasEdgeRecordsWithoutSeams() || face->hasFlaggedLoopEdge() || CUtilMeshFace::hasScarEdges(face) ||
        face->hasHardPoints(1) || CUtilMeshFace::hasFreeMatchedEdge(face) ||
        CUtilMeshFace::hasPairedFreeMatchEdge(face) || CUtilMeshFace::hasFrozenEdge(face) || face->isBead() ||
        face->hasHostMarker())
        return false;
    double centre[2] = {0.0, 0.0};
    double radius = 0.0;
    if (!CUtilMeshFace::detectCircularLoop(face, centre, &radius))
        return false;
    bool found = false;
    try {
        // The boundary is seeded at a twentieth of the element size, so that some node lies close
        // to the point opposite the first one. No triangulation follows, as only loop nodes are
        // used.
        face->setSizeScale(kCircleSampleScale);
        const int seeded = qorSmartBoundarySeeder::discretizeBoundary(face, 0);
        face->setSizeScale(1.0);
        IMeshLoop* loop = nullptr;
        if (seeded == 0 && face->queryNumLoops() == 1 && face->getLoops(&loop) == 1 && loop != nullptr) {
            const int n = countLoopNodes(loop, false);
            if (n >= kMinCircleLoopNodes) {
                std::vector<INode*> nodes(static_cast<size_t>(n), nullptr);
                const int got = std::clamp(getLoopNodesFiltered(loop, nodes.data()), 0, n);
                nodes.resize(static_cast<size_t>(got));
                double first[2] = {0.0, 0.0};
                if (got >= kMinCircleLoopNodes && nodes[0] != nullptr && get2dLocation(nodes[0], face, first)) {
                    // The second end: the node nearest to the first one
                    // reflected through the centre.
                    const double target[2] = {2.0 * centre[0] - first[0], 2.0 * centre[1] - first[1]};
                    INode* second = nullptr;
                    double best = std::numeric_limits<double>::max();
                    // Starts at 1 so that the first node cannot become its own partner. Nodes
                    // without a parameter position are passed over.
                    for (size_t k = 1; k < nodes.size(); ++k) {
                        double uv[2] = {0.0, 0.0};
                        if (nodes[k] == nullptr || !get2dLocation(nodes[k], face, uv))
                            continue;
                        const double d = std::hypot(uv[0] - target[0], uv[1] - target[1]);
                        if (d < best) {
                            best = d;
                            second = nodes[k];
                        }
                    }
                    // Six segments; the loop corners at the ends of the
                    // first, second, fourth and fifth.
                    static const double kFractions[7] = {0.0, 0.167, 0.333, 0.5, 0.667, 0.833, 1.0};
                    int counts[6] = {0, 0, 0, 0, 0, 0};
                    const int segments = 6;
                    if (second != nullptr && mutDistributeCounts(&got, &segments, kFractions, counts) == 0) {
                        int sum = 0;
                        bool made = true;
                        // If 24 nodes are distributed as 4 per segment, sum runs through 4, 8, 12,
                        // 16 and 20, and vertices are made at nodes 4, 8, 16 and 20. Node 12 is
                        // passed over because on an evenly spaced circle it lies opposite node 0,
                        // where the second cut end is. The bounds on sum keep the index inside the
                        // list.
                        for (int s = 0; s < 5 && made; ++s) {
                            sum += counts[s];
                            if (s == 2 || sum <= 0 || sum >= got)
                                continue;
                            INode* node = nodes[static_cast<size_t>(sum)];
                            // A node that already sits on a vertex needs no split and is left
                            // unmarked; this does not count as a failure.
                            if (node == nullptr || dynamic_cast<IMeshVertex*>(node->queryGeometry()) != nullptr)
                                continue;
                            IMeshVertex* vertex = createSplitVertexAtNode(node, 0.0);
                            if (vertex == nullptr)
                                made = false;
                            else
                                markBlockCornerVertex(vertex);
                        }
                        if (made) {
                            // Built separately and assigned last, so pairs stays empty unless
                            // every corner was made. The ends are queried after the splits and
                            // thus name the geometry the nodes belong to by then.
                            qorShapeSplitPairs out;
                            out.endCount = 2;
                            out.points.assign(6, 0.0);
                            out.nodes = {nodes[0], second};
                            out.ends = {nodes[0]->queryGeometry(), second->queryGeometry()};
                            nodes[0]->queryCoordinates(&out.points[0]);
                            second->queryCoordinates(&out.points[3]);
                            pairs = out;
                            found = true;
                        }
                    }
                }
            }
        }
    } catch (int) {
        found = false;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        found = false;
    }
    restoreDetectionState(face);
    return found;
}

int multiblockPrepareCircularFaces(int faceCount, IMeshFace** faces, int maxPairs)
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    if (tools == nullptr)
        return 1;
    if (!isMultiblockSurfaceRun(tools))
        return 0;
    try {
        for (int i = 0; i < faceCount && faces != nullptr; ++i) {
            IMeshFace* face = faces[i];
            if (face == nullptr || hasCylindricalGeometry(face) || face->isFlange() || face->hasHostMarker() ||
                face->queryNumInteriorHardPoints() >= 1 || CUtilMeshFace::hasNodeSizeControl(face, nullptr, nullptr) ||
                CUtilMeshFace::hasFrozenEdge(face))
                continue;
            qorShapeSplitPairs pairs;
            // The detection creates vertices even when it ends with false, which is why the reset
            // below is not tied to its answer.
            if (detectCircularFaceSplitPairs(face, pairs, maxPairs)) {
                face->setCircular();
                storePairs(face, pairs, 2);
                if (applyCircularFaceSplitPairs(face) != 0)
                    face->clearCircularData();
                // Asked again because the data may just have been cleared after a failed split.
                // When bit 0x40 is set, the whole status word is zeroed, not that bit alone.
                if (face->isCircular() && (face->queryMeshFaceStatus() & kNoMultiblockStatus) != 0)
                    face->setMeshFaceStatus(0);
            }
            resetAfterPrepass(face);
        }
        return 0;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
}
