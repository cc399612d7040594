// Improvement of the smallest and largest corner angles of triangle face
// meshes after face meshing: failing edges are split, the face smoothed in
// its parameter plane, edges swapped and interior trivalent nodes removed,
// for at most five iterations; a high-water mark of each face's smallest
// angle flags unacceptable drops.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "CAppWorkSpace.h"
#include "CFeWorkSpace.h"
#include "CQorUnvWrite.h"
#include "CUtilMeshEdge.h"
#include "CUtilMeshFace.h"
#include "CUtilMeshFaceKind.h"
#include "ERROR_assertion.h"
#include "IElement.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "INode.h"
#include "qor/qor_records.h"
#include "qor/qor_supports.h"
#include "qor3dMeshPostProcess.h"
#include "qorDebugResults.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorQualityStatistics.h"
#include "qorReportChannels.h"
#include "qorServices.h"
#include "qorSurfaceMesherAdaptor.h"

namespace {

// Raises the worst corner angles of triangulated faces, then gathers quality statistics on the
// faces passed in. improveTrisMesh drives the work: collectFacesToImprove picks the faces, and
// each face with failing edges is split, smoothed, swapped and cleared of trivalent nodes until a
// pass makes no split (or, with splitting off, no swap) or the iteration limit is reached. Two
// containers outlive a pass: the marks, against which checkMinAngleHighWaterMark judges each
// result, and the modified faces, which the closing cleanup and reports walk. A report directory
// turns on validity checks between the steps. collectFailingTriangles stands apart and only lists
// bad elements.
constexpr const char* kSourceFile = "mesh3d/ind/qor3dMeshPostProcessTri";
constexpr int kMaxIterations = 5;
constexpr const char* kRule = "=======================================================================\n";

// A failed condition is reported only while the checking level is nonzero. Otherwise this returns
// silently, so a caller still has to handle the bad case itself, as checkMinAngleHighWaterMark
// does for a missing mark.
void check(bool ok, int line, const char* text)
{
    if (MACH__checking_level.value() != 0 && !ok)
        ERROR_assertion_failed(kSourceFile, line, text);
}

// Orders faces by id instead of by address, so walks over the modified set, and the face at its
// begin(), do not vary with memory layout. Two faces with the same id would share one entry.
struct FaceByIdLess {
    bool operator()(const IMeshFace* a, const IMeshFace* b) const { return a->queryId() < b->queryId(); }
};

// The face's nodes without mid-side and drop mid-nodes.
void cornerNodesOfFace(IMeshFace* face, std::vector<INode*>& out)
{
    // The vector is sized by the face's node count so that getNodes has room to write, then cut to
    // the number it reports. Null entries are dropped together with the mid-nodes.
    out.assign(static_cast<size_t>(face->queryNumNodes()), nullptr);
    out.resize(static_cast<size_t>(face->getNodes(out.data())));
    std::erase_if(out, [](const INode* n) { return !n || n->isMidnode() || n->isDropMidNode(); });
}

std::vector<IMeshEdge*> edgesOfFace(IMeshFace* face)
{
    // Returned as a copy, so callers can flag the edges while walking the list.
    std::vector<IMeshEdge*> edges(static_cast<size_t>(face->queryNumEdges()), nullptr);
    edges.resize(static_cast<size_t>(face->getEdges(edges.data())));
    return edges;
}

double elementSizeOf(IMeshFace* face)
{
    double size = 0.0;
    face->queryElementSize(&size);
    return size;
}

// Validity of the face's two-dimensional mesh, logged when it is invalid.
bool validOrLogged(IMeshFace* face, const char* line)
{
    const bool valid = CUtilMeshFace::isFinal2DMeshValid(face, false);
    if (!valid)
        qorLogPrintf("%s", line);
    return valid;
}

}  // namespace

int qor3dMeshPostProcess::improveTrisMeshEntry(int count, IMeshFace** faces)
{
    return improveTrisMesh(count, faces);
}

int qor3dMeshPostProcess::improveTrisMesh(int count, IMeshFace** faces)
{
    // Only a triangle surface-meshing request is improved; any other call
    // leaves the mesh alone (the long-edge split included).
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    if (!tools || tools->getMeshingMode() != 0)
        return 0;
    // Runs before the angle options are read, so this step takes place even when neither option is
    // on.
    CUtilMeshFace::splitLongElementEdges(count, faces);
    double minTarget = 20.0;
    double maxTarget = 140.0;
    const bool minOn = qorOptionCache::getMinTriAngleThreshold(&minTarget);
    const bool maxOn = qorOptionCache::getMaxTriAngleThreshold(&maxTarget);
    // An option that is off still takes part in the comparisons below, so its default is put back
    // whatever the getter left in the variable.
    if (!minOn)
        minTarget = 20.0;
    if (!maxOn)
        maxTarget = 140.0;
    const char* reportDir = qorReportDirectory();
    const bool reporting = reportDir != nullptr;

    // With both options off no face is improved and control goes straight to the quality
    // statistics at the end.
    if (minOn || maxOn) {
        // Targets no stricter than the defaults leave the edges unsplit.
        const bool splitDisabled = (maxOn && maxTarget <= 140.0) || (minOn && minTarget >= 20.0);
        if (splitDisabled)
            qorLogPrintf("\n\n=====> EDGE SPLIT OPERATOR DISABLED; Targets : Min angle = %g, Max. angle = %g \n",
                         minTarget, maxTarget);
        else
            qorLogPrintf("\n\n=====> Running with Targets :  Min angle = %g, Max. angle = %g \n", minTarget,
                         maxTarget);
        qorLogPrintf("\n=====> SMOOTHER ALGORITHM : %s\n\n", "QOR_SMO_2D_VARIATIONAL");

        if (reporting) {
            const char* model = nullptr;
            if (TYX::CaeQor::IDebugSupport* debug = qorServices::getDebugSupport())
                model = debug->queryModelName(0);
            const std::string name = std::string(model && *model ? model : "qor") + "-BeforeImproveTrisMesh.unv";
            CQorUnvWrite writer(name, true);
            writer.writeWorkspace(CFeWorkSpace::getInstance());
        }

        std::vector<IMeshFace*> list;
        // Besides filling the list this flags edges through markSliverFaceMatchEdges, so those
        // flags are in place before the first split or swap.
        collectFacesToImprove(count, faces, list);
        // Faces of a dependency, of the node-loop and facet methods, and
        // faces whose flattening score is 0.1 or less are left as they are.
        qorLogPrintf("=====> Faces to improve : %d of %d \n", static_cast<int>(list.size()), count);
        // Faces of the list that still hold triangles outside the targets
        // after the last iteration.
        int remaining = 0;
        // Declared outside the iteration loop because a mark has to survive from pass to pass;
        // otherwise a slow loss spread over several passes would go unnoticed.
        MinAngleHighWaterMarkMap marks;
        std::set<IMeshFace*, FaceByIdLess> modified;
        ElementEdgeIdSet failing;
        std::vector<INode*> faceNodes;
        for (int iteration = 1; iteration <= kMaxIterations; ++iteration) {
            int splits = 0;
            int swaps = 0;
            remaining = 0;
            for (IMeshFace* face : list) {
                failing.clear();
                // Slot 0 holds the smallest angle and slot 1 the largest. They start at the
                // opposite ends, 180 and 0, so that a running minimum and maximum can be taken
                // from them.
                double extremes[2] = {180.0, 0.0};
                char flag = 0;
                CUtilMeshFace::FindFailingMinMaxAngle(face, failing, extremes, &flag, false);
                if (failing.empty()) {
                    // Failing triangles the search leaves out (pinned in a
                    // corner, two boundary edges) remain failing.
                    if (flag) {
                        // The face is not measured again after this swap, so it counts as
                        // remaining even if the swap cured it; the search of the next pass
                        // decides. On this path it gets no mark and does not join the modified
                        // set.
                        swaps += CUtilMeshFace::swapOwnElementEdges(face);
                        ++remaining;
                    }
                    continue;
                }
                const double previous = extremes[0];
                // The mark is taken once, before the face's first split, and kept for later
                // passes. Only checkMinAngleHighWaterMark changes it afterwards, and only upwards.
                if (marks.find(face) == marks.end()) {
                    ElementEdgeIdSet unused;
                    double now[2] = {180.0, 0.0};
                    char unusedFlag = 0;
                    CUtilMeshFace::FindFailingMinMaxAngle(face, unused, now, &unusedFlag, true);
                    marks[face].dMinAngle = now[0];
                }
                modified.insert(face);

                if (!splitDisabled) {
                    splits += splitFailingElementEdges(failing, face->queryMeshFaceStatus(), 1);
                    if (reporting)
                        validOrLogged(face, "-----> invalid mesh after edge split \n");
                }
                // Without reporting the || stops before the validity test, so ordinary runs skip
                // its cost. The dump below needs a mesh that was valid here and is invalid after
                // smoothing, which separates tangles made by the smoother from those it was
                // handed.
                const bool validBefore =
                    !reporting || validOrLogged(face, "-----> Starting invalid mesh before smoothing \n");
                CUtilMeshFace::SmoothNodeSet none;
                CUtilMeshFace::SmoothFace(2, face, none, true, true, 0);
                if (reporting && !validOrLogged(face, "-----> Ending invalid mesh after smoothing \n") && validBefore)
                    qorDumpFaceMeshUnv(face, "Tangled_smoothed2D", 2, iteration - 1);
                swaps += CUtilMeshFace::swapOwnElementEdges(face);
                if (reporting && !validOrLogged(face, "-----> invalid mesh after CUtilMeshFace::swapEdges2D \n"))
                    qorDumpFaceMeshUnv(face, "Invalid_SwapEdges2D", 2, iteration - 1);

                cornerNodesOfFace(face, faceNodes);
                // Removing one node can leave another with three edges, so the nodes are fetched
                // and counted again after each round. The break matters: a counted node may resist
                // removal, and the loop would then never end.
                while (countTrivalentNodes(faceNodes) > 0) {
                    if (qor3dMeshPostProcessLEM::removeTrivalentNodes(faceNodes, face, 2) == 0)
                        break;
                    cornerNodesOfFace(face, faceNodes);
                }
                if (reporting)
                    validOrLogged(face, "-----> Ending invalid mesh after collapsing tri-valent nodes \n");

                // Measures the face once its edits are done. The edges collected here are dropped,
                // since the next pass runs its own search.
                ElementEdgeIdSet unused;
                double after[2] = {180.0, 0.0};
                char unusedFlag = 0;
                CUtilMeshFace::FindFailingMinMaxAngle(face, unused, after, &unusedFlag, true);
                // The answer is not used: an unacceptable drop is logged, but the face keeps its
                // new mesh and the iteration goes on.
                checkMinAngleHighWaterMark(face, previous, after[0], marks);
                // Both targets count here even if only one option is on. With just a minimum of 15
                // set, a triangle with a 150 degree corner still fails against the default maximum
                // of 140.
                if (after[0] < minTarget || after[1] > maxTarget)
                    ++remaining;
            }
            // Success is logged only when no face is left with triangles
            // outside the targets.
            if (splitDisabled) {
                // With splitting off, swaps are the measure of progress, including those made on
                // faces that were only flagged. Smoothing alone does not earn another pass.
                if (swaps == 0) {
                    if (remaining == 0)
                        qorLogPrintf("\t SUCCESS : All element edges swapped successfully  \n");
                    else
                        qorLogPrintf("\t STOPPED : No element edge swapped; %d face(s) still hold triangles outside "
                                     "the angle targets \n",
                                     remaining);
                    break;
                }
                qorLogPrintf("Iteration %d : Number of element edges swaps successfully = %d \n\n", iteration, swaps);
            } else {
                // Here only splits keep the loop alive; a pass that swapped edges but split none
                // is the last one.
                if (splits == 0) {
                    if (remaining == 0)
                        qorLogPrintf("\t SUCCESS : All elements PASS the quality check thresholds \n");
                    else
                        qorLogPrintf("\t STOPPED : No element edge split; %d face(s) still hold triangles outside "
                                     "the angle targets \n",
                                     remaining);
                    break;
                }
                qorLogPrintf("Iteration %d : Number of element edges split successfully = %d \n\n", iteration,
                             splits);
            }
            // Reached on the last pass only if that pass still split or swapped something, because
            // an idle pass has already left the loop.
            if (iteration == kMaxIterations && remaining > 0)
                qorLogPrintf("\t STOPPED after %d iterations; %d face(s) still hold triangles outside the angle "
                             "targets \n",
                             kMaxIterations, remaining);
        }

        if (!modified.empty()) {
            // One such edge on any modified face is enough, and the || stops the edge tests once
            // it is found. The kind of the modified face with the lowest id then decides for the
            // whole set.
            bool pairedFreeMatch = false;
            for (IMeshFace* face : modified)
                for (IMeshEdge* edge : edgesOfFace(face))
                    pairedFreeMatch = pairedFreeMatch || CUtilMeshEdge::isPairedFreeMatchEdge(edge);
            // The kind is asked only when it can matter.
            if (pairedFreeMatch && queryFaceKind(*modified.begin()) == 2)
                for (IMeshFace* face : modified)
                    face->removeStrayNodesUsingHashTable();
        }

        if (reporting) {
            int invalid = 0;
            for (IMeshFace* face : modified) {
                if (!CUtilMeshFace::isFinal2DMeshValid(face, false)) {
                    // The banner is printed once, ahead of the first invalid face.
                    if (invalid == 0)
                        qorLogPrintf("%s                   REPORTING 2D INVALID MESHES - INVERTED TRIS        \n%s",
                                     kRule, kRule);
                    ++invalid;
                    qorLogPrintf(" ^^^^^ Modified Face %d - Final 2D mesh is invalid ^^^^^ \n", face->queryLabel());
                }
                cornerNodesOfFace(face, faceNodes);
                // Lists what the removal loop could not clear, or what later edits brought back.
                if (const int trivalent = countTrivalentNodes(faceNodes))
                    qorLogPrintf(" ^^^^^ Modified Face %d - Has %d Tri-valent internal Key nodes \n",
                                 face->queryLabel(), trivalent);
            }
            if (invalid > 0)
                if (TYX::CaeQor::IDebugSupport* debug = qorServices::getDebugSupport())
                    debug->printReportValue(invalid,
                                            "Number of Faces with final 2D mesh invalid (inverted elements)");
            qorLogPrintf("%s                   MESH QUALITY -  MIN/MAX ANGLE IMPROVED        \n%s", kRule, kRule);
            qorSurfaceMesherAdaptor::evaluateUnvSurfaceMeshQuality(count > 0 ? elementSizeOf(faces[0]) : 0.0);
        }
    }

    // The statistics cover each face passed in, including those left out of the improvement list.
    qorQualityStatsReset();
    // Ends up holding the answer for the last face in the array, or 0 when count is 0.
    int result = 0;
    for (int i = 0; i < count; ++i)
        result = qorCheckFaceQuality(faces[i]);
    qorPrintFacesFailingQuality();
    qorPrintQualityStatistics(count > 0 ? elementSizeOf(faces[0]) : 0.0);
    return result;
}

// Works in two sweeps because a master may stand in the array before the face that depends on it.
// A single sweep would already have accepted that master by the time the dependency is read.
void qor3dMeshPostProcess::collectFacesToImprove(int count, IMeshFace** faces, std::vector<IMeshFace*>& out)
{
    // Faces of a dependency (target and source) follow their source's mesh.
    std::set<IMeshFace*> marked;
    for (int i = 0; i < count; ++i) {
        IMeshFace* face = faces[i];
        int source = 0;
        if (!face->queryDependencySource(&source))
            continue;
        QOR_TzFaceDependency record{};
        record.iCsysKind = 3;
        face->getDependencyRecord(&record);
        check(record.iTargetFaceId == face->queryAppId(), __LINE__,
              "zFaceDependency.iTargetFaceId == pMFace->appFaceId()");
        // The master need not be in the array; marking it then has no effect, as the second sweep
        // tests only the faces passed in.
        marked.insert(face);
        if (IMeshFace* master = CAppWorkSpace::getInstance()->findMeshFace(record.iMasterFaceId))
            marked.insert(master);
    }
    for (int i = 0; i < count; ++i) {
        IMeshFace* face = faces[i];
        if ((face->queryMeshFaceStatus() & 0x200) != 0 || marked.count(face) != 0)
            continue;
        const int method = face->queryMeshingMethod();
        if (method == 5 || method == 7 || method == 9)
            continue;
        // Starting at 0.0 means a face whose query writes no score is left out, just like one
        // scoring exactly 0.1.
        double flattening = 0.0;
        face->queryFlatteningResult(&flattening);
        if (flattening > 0.1)
            out.push_back(face);
    }
    markSliverFaceMatchEdges(out);
}

// Seeds are faces with status bit 0x400 and a paired free match edge; all their edges get the
// flag. Other 0x400 faces that share a flagged edge then have all their own edges flagged too. The
// second sweep sees flags it has just set, so list order matters: with seed A touching B and B
// touching C, the order B, C flags both, while C, B flags only B.
void qor3dMeshPostProcess::markSliverFaceMatchEdges(std::vector<IMeshFace*>& faces)
{
    constexpr int kSliverMatchEdge = 0x200000;
    std::set<IMeshFace*> seeds;
    for (IMeshFace* face : faces)
        if ((face->queryMeshFaceStatus() & 0x400) != 0 && CUtilMeshFace::hasPairedFreeMatchEdge(face)) {
            for (IMeshEdge* edge : edgesOfFace(face))
                edge->addEdgeFlags(kSliverMatchEdge);
            seeds.insert(face);
        }
    if (seeds.empty())
        return;
    for (IMeshFace* face : faces) {
        if ((face->queryMeshFaceStatus() & 0x400) == 0 || seeds.count(face) != 0)
            continue;
        const std::vector<IMeshEdge*> edges = edgesOfFace(face);
        bool touched = false;
        for (const IMeshEdge* edge : edges)
            touched = touched || (edge->queryEdgeFlags() & kSliverMatchEdge) != 0;
        if (touched)
            for (IMeshEdge* edge : edges)
                edge->addEdgeFlags(kSliverMatchEdge);
    }
}

// Answers whether the new smallest angle is acceptable, and raises the mark when it is matched or
// beaten. It only judges and logs; the mesh is not touched. The face must already have a mark,
// otherwise the answer is false.
bool qor3dMeshPostProcess::checkMinAngleHighWaterMark(IMeshFace* face, double previous, double current,
                                                      MinAngleHighWaterMarkMap& marks)
{
    const auto it = marks.find(face);
    check(it != marks.end(), __LINE__, "itMap != mapFaceToMinAngleHighWaterMark.end()");
    if (it == marks.end())
        return false;
    double& mark = it->second.dMinAngle;
    if (mark <= current) {
        mark = current;
        return true;
    }
    // Still below the mark, but better than before this pass, so the face is recovering and the
    // drop tests are skipped.
    if (current > previous)
        return true;
    // Guards the division below: an earlier angle at or under about 1.2e-7 degrees gives no
    // meaningful ratio and goes to the last message.
    if (previous > std::ldexp(1.0, -23)) {
        // From 10 to 7.5 is a drop of 0.25 and is refused; from 10 to 8.5 is 0.15 and goes on to
        // the cumulative test.
        const double relative = std::abs(previous - current) / previous;
        if (relative > 0.2) {
            qorLogPrintf("+++++ Face ID %i Min Angle Change Unacceptable : from %g to %g - dMinAngRelError = %g \n",
                         face->queryLabel(), previous, current, relative);
            return false;
        }
        // Catches losses that are small per pass but add up. With a mark of 12, a step from 10 to
        // 9 loses only 0.1, yet (12 - 9) / 12 is 0.25 and is refused. The mark exceeds the current
        // angle here, so it is not zero for nonnegative angles.
        const double cumulative = std::abs(mark - current) / mark;
        if (cumulative > 0.2) {
            qorLogPrintf("+++++ Face ID %i Min Angle Change Unacceptable : from High water mark %g to %g - "
                         "dMinAngCumulativeRelError = %g \n",
                         face->queryLabel(), mark, current, cumulative);
            return false;
        }
        return true;
    }
    qorLogPrintf("+++++ Face ID %i Min Angle Change Unacceptable : from %g to %g - both angles too low  \n",
                 face->queryLabel(), previous, current);
    return false;
}

// Uses the same two options as improveTrisMesh but falls back to much looser limits, 5 and 175
// degrees, so without options it lists only extreme elements. The result follows the order of the
// faces and their elements.
std::vector<IElement*> qor3dMeshPostProcess::collectFailingTriangles(int count, IMeshFace** faces)
{
    double maxLimit = 175.0;
    double minLimit = 5.0;
    if (!qorOptionCache::getMaxTriAngleThreshold(&maxLimit))
        maxLimit = 175.0;
    if (!qorOptionCache::getMinTriAngleThreshold(&minLimit))
        minLimit = 5.0;
    std::vector<IElement*> listed;
    std::vector<IElement*> elements;
    for (int i = 0; i < count; ++i) {
        elements.clear();
        faces[i]->getElementVector(elements);
        for (IElement* element : elements) {
            // Slot 0 is tested against the minimum and slot 3 against the maximum. With the zeros
            // left in place the minimum test fails under the default limit, so an element that
            // yields no angles is listed.
            double angles[4] = {0.0, 0.0, 0.0, 0.0};
            element->checkQuality(7, angles);
            bool fails = angles[0] < minLimit || angles[3] > maxLimit;
            if (!fails) {
                // Asked only of elements whose angles pass, so a badly angled element costs one
                // quality query.
                double ratio[4] = {0.0, 0.0, 0.0, 0.0};
                element->checkQuality(5, ratio);
                fails = ratio[0] > 10.0;
            }
            if (fails)
                listed.push_back(element);
        }
    }
    return listed;
}

// Three edges alone are not enough: a node on the face's boundary with three edges has just two
// triangles between them, while an interior one is ringed by three. The element count keeps
// boundary nodes out.
int qor3dMeshPostProcess::countTrivalentNodes(const std::vector<INode*>& nodes)
{
    int count = 0;
    for (const INode* node : nodes)
        if (node && node->queryNumElementEdges() == 3 && node->queryNumElements() > 2)
            ++count;
    return count;
}
