// Asleep match edges and target-dependent faces: before the faces of a
// request are meshed, each host match-edge pair gets corresponding nodes and
// each target-dependent face is meshed from its source face.
#include <cstddef>
#include <cstring>
#include <exception>
#include <new>
#include <stdexcept>
#include <vector>

#include "CAppWorkSpace.h"
#include "CUtilMeshEdge.h"
#include "CUtilMeshFace.h"
#include "ERROR_assertion.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "INode.h"
#include "qorCurveFreeMesher.h"
#include "qorMeshFaceAdjacency.h"
#include "qorMeshToolFactory.h"
#include "qorReportChannels.h"
#include "qorFaceDependencyRecord.h"
#include "qorSurfaceDependencyMesher.h"
#include "qorSurfaceMesherAdaptor.h"
#include "qorSurfaceSampler.h"
#include "qor_error.h"

namespace {

// Gives matching edges corresponding nodes and derives dependent faces from their sources. One
// entry collects the dependent faces and asleep edges of a request, and the other works through
// those lists: edges first, then faces, and last the locking of dependent quadratic meshes. For an
// edge pair, a source is chosen, its nodes are paired with those of the target in a node map, and
// the map is walked once to place the target nodes. For a face pair, the source is meshed if
// needed before the target is built from it.
constexpr const char* kSourceFile = "mesh3d/ind/qorSurfaceMesherAdaptor";

// Silent at checking level 0. The callers then carry on with the values they have, so a check here
// does not guard the lines after it.
void check(bool ok, int line, const char* text)
{
    if (MACH__checking_level.value() != 0 && !ok)
        ERROR_assertion_failed(kSourceFile, line, text);
}

// For this code an edge counts as meshed once its frozen data is loaded, which is why
// collectFaceDependencies loads that data before any pair is looked at.
bool isMeshed(IMeshEdge* edge)
{
    return edge->isFrozenDataLoaded();
}

// The edge's match edge with its sense flag and dependency record; false when
// the host names none or the match edge is not handed out.
bool queryMatchEdge(IMeshEdge* edge, IMeshEdge** match, bool* sameSense, qorEdgeDependencyRecord& record)
{
    // All three outputs are cleared first, so a failed query leaves no record from an earlier pair
    // behind.
    record = qorEdgeDependencyRecord{};
    *match = nullptr;
    *sameSense = false;
    // The query writes into the record through an int pointer, so the record's layout must stay
    // what the query expects.
    const bool found = edge->queryMatchEdge(match, sameSense, reinterpret_cast<int*>(&record));
    return found && *match != nullptr;
}

// The dependency record the match edge's own query gives.
qorEdgeDependencyRecord recordOfMatch(IMeshEdge* match)
{
    // Needed whenever the match takes the role of source: the record used for the transform is
    // that of the source edge, and the one read from the other side belongs to the opposite
    // direction.
    qorEdgeDependencyRecord record;
    IMeshEdge* other = nullptr;
    bool sameSense = false;
    match->queryMatchEdge(&other, &sameSense, reinterpret_cast<int*>(&record));
    return record;
}

// A quadratic frozen source mapped onto a linear target.
bool isQuadraticOntoLinear(IMeshEdge* source, IMeshEdge* target)
{
    // An unfrozen source gives false whatever its order.
    return source->isFrozen() && source->queryFrozenElementOrder() == 2 && target->queryElementOrder() == 1;
}

// Meshes an unmeshed source edge: with the host's density data when it gives
// some, else in the ordinary way.
int meshSourceEdge(IMeshEdge* source)
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    qorCurveFreeMesher* mesher = tools != nullptr ? tools->get1DMesher(0) : nullptr;
    if (mesher == nullptr)
        return 0;
    qorMeshControlRecord density;
    // The query both answers whether there is density data and fills the record that the mesher
    // then receives.
    if (source->queryMeshControl(&density))
        return mesher->meshWithDensity(source, &density);
    return mesher->meshEdge(source);
}

// Resolves one asleep pair: chooses source and target, pairs or creates the
// target's nodes and moves them through the pair's coordinate system.
int processAsleepPair(IMeshEdge* edge)
{
    // Returns 0 for a pair left alone as well as for one resolved; otherwise the code of the node
    // transform. The source and target roles start as edge and match and are swapped together
    // wherever the match has to lead.
    IMeshEdge* match = nullptr;
    bool sameSense = false;
    qorEdgeDependencyRecord record;
    if (!queryMatchEdge(edge, &match, &sameSense, record))
        return 0;
    const bool edgeMeshed = isMeshed(edge);
    const bool matchMeshed = isMeshed(match);
    // An unmeshed edge is left alone if either partner lies on such a face. When the edge already
    // has its mesh the test is not made, even if the match is unmeshed.
    if (!edgeMeshed &&
        (CUtilMeshEdge::isOnMappedOrSizedFace(edge) || CUtilMeshEdge::isOnMappedOrSizedFace(match)))
        return 0;
    const bool reversed = !sameSense;
    NodeToNodeMap map;
    IMeshEdge* source = edge;
    IMeshEdge* target = match;
    if (edgeMeshed && matchMeshed) {
        const bool edgeFrozen = edge->isFrozen();
        const bool matchFrozen = match->isFrozen();
        // Two frozen edges are both fixed, so neither may be moved onto the other.
        if (edgeFrozen && matchFrozen)
            return 0;
        // Also covers the case where neither is frozen, in which the edge leads. Only a frozen
        // match facing an unfrozen edge reverses the roles, and then the record is fetched anew
        // from the match.
        if (!matchFrozen) {
            CUtilMeshEdge::mapFrozenEdgeNodes(edge, match, reversed, map, false);
        } else {
            source = match;
            target = edge;
            CUtilMeshEdge::mapFrozenEdgeNodes(source, target, reversed, map, isQuadraticOntoLinear(source, target));
            record = recordOfMatch(match);
        }
    } else {
        const bool neitherMeshed = !edgeMeshed && !matchMeshed;
        // With exactly one edge meshed, that edge is the source. Only when both are bare does
        // findSourceEdge decide, and it may seed the edge it picks, hence the second look at
        // whether the source is meshed.
        if (neitherMeshed) {
            if (qorSurfaceMesherAdaptor::findSourceEdge(edge, match) == 1) {
                source = match;
                target = edge;
            }
            // A source that could not be meshed has nothing to hand on.
            if (!isMeshed(source) && meshSourceEdge(source) != 0)
                return 0;
        } else if (matchMeshed) {
            source = match;
            target = edge;
        }
        const bool quadraticOntoLinear = isQuadraticOntoLinear(source, target);
        // The target was unmeshed when this branch was entered, so its nodes are normally created
        // from the source. Pairing with existing nodes serves a target that got its mesh in the
        // meantime.
        if (isMeshed(target))
            CUtilMeshEdge::mapFrozenEdgeNodes(source, target, reversed, map, quadraticOntoLinear);
        else
            CUtilMeshEdge::copyEdgeNodesByParameter(source, target, reversed, map, quadraticOntoLinear ? 1 : 0, false);
        if (source != edge)
            record = recordOfMatch(match);
        qorLogPrintf(neitherMeshed ? "  Source Edge ID : %d Target edge ID %d - Both not meshed \n"
                                   : "  Source Edge ID : %d Target edge ID %d - source is already meshed \n",
                     source->queryAppId(), target->queryAppId());
    }
    // Must precede the transform, which walks this same map and is the last step for the pair.
    CUtilMeshEdge::mapFrozenEdgeMidNodes(source, target, map);
    return qorSurfaceMesherAdaptor::transformDependentEdgeNodes(map, record);
}

// Whether some edge of the face is unmeshed, lies on a map-meshed or sized
// face and has no positive interval count.
bool hasUncountedMappedEdge(IMeshFace* face)
{
    std::vector<IMeshEdge*> edges;
    // The count sizes the buffer and the second call fills it, so both must see the same face. The
    // loop trusts the number actually delivered, and a face without edges gives false.
    const int n = countEdgesOfFaces(1, &face);
    edges.resize(static_cast<size_t>(n));
    const int got = n > 0 ? queryEdgesOfFaces(1, &face, edges.data()) : 0;
    for (int i = 0; i < got; ++i) {
        // An interval count of 0 or below is uncounted. processDependentFace leaves a mapped pair
        // alone while either face has such an edge.
        IMeshEdge* edge = edges[static_cast<size_t>(i)];
        if (edge != nullptr && !isMeshed(edge) && CUtilMeshEdge::isOnMappedOrSizedFace(edge) &&
            edge->queryIntervals() < 1)
            return true;
    }
    return false;
}

bool isInList(const std::vector<IMeshFace*>& faces, const IMeshFace* face)
{
    for (const IMeshFace* f : faces)
        if (f == face)
            return true;
    return false;
}

// Meshes one target-dependent face (and its unmeshed source first).  The
// code of the last mid-node or dependent-face step, else `result` unchanged.
int processDependentFace(IMeshFace* target, const std::vector<IMeshFace*>& dependentFaces, int mode, int result)
{
    target->queryElementOrder();
    int n = 0;
    const bool dependent = isTargetDependentFace(target, &n);
    check(dependent, __LINE__, "true == bIsTargetDependentFace");
    qorFaceDependency dependency;
    dependency.readFrom(target, n, true);
    check(dependency.record().iTargetFaceId == target->queryAppId(), __LINE__,
          "zFaceDependency.iTargetFaceId == pTargetMeshFace->appFaceId()");
    CAppWorkSpace* workspace = CAppWorkSpace::getInstance();
    // The master is looked up by the id in the record; if it cannot be found the target is left as
    // it is and the incoming result is handed back.
    IMeshFace* source = workspace != nullptr ? workspace->findMeshFace(dependency.record().iMasterFaceId) : nullptr;
    if (source == nullptr)
        return result;
    if (dependency.record().bMappingMode) {
        if (source->isMeshed() && target->isMeshed())
            return result;
        if (hasUncountedMappedEdge(source) || hasUncountedMappedEdge(target))
            return result;
        // Roles may be exchanged only if the named source is neither meshed nor itself a dependent
        // face of this request.
        if (!isInList(dependentFaces, source) && !source->isMeshed()) {
            IMeshFace* first = CUtilMeshFace::chooseMasterFace(source, target);
            if (first != nullptr && first != source) {
                IMeshFace* former = source;
                source = first;
                target = former;
                int formerEntries = 0;
                isTargetDependentFace(former, &formerEntries);
                // After the exchange the former source is the target, so the record must be read
                // again from it; the old one describes the opposite direction.
                dependency.readFrom(former, formerEntries, true);
            }
            std::vector<IMeshEdge*> constrained;
            // Tested on the source as it stands after a possible exchange. Without constrained
            // edges neither face is meshed here.
            if (CUtilMeshFace::collectConstrainedEdges(constrained, source).empty())
                return result;
        }
    }
    if (!source->isMeshed()) {
        qorLogPrintf(" \n \t Meshing Source Face ID %d\n\n", source->queryAppId());
        qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
        // Edges are seeded before the face mesher runs on them. The cast relies on surface mesher
        // 4 being a qorSurfaceSampler, so that index and this type must change together.
        static_cast<qorSurfaceSampler*>(tools->getSurfaceMesher(4))->seedFaceEdges(1, &source);
        tools->getSurfaceMesher(2)->mesh(1, &source);
        // Mid nodes are made on the source before the target copies its mesh; in the mapping case
        // this step is skipped.
        if (dependency.record().bDuplicateMesh && mode != 4 && mode != 5)
            result = qorSurfaceMesherAdaptor::generateFaceMidNodes(1, &source);
    }
    if (!target->isMeshed()) {
        qorLogPrintf(" \t Meshing Target Dependent Face ID %d\n", target->queryAppId());
        // The record is set on the mesher itself: the request's meshing mode
        // stays what it is for the faces still to come.
        qorSurfaceDependencyMesher* mesher = qorMeshToolFactory::getInstance()->getSurfaceDependencyMesher();
        // The mesher (and its record) goes however the derivation ends.
        struct Release {
            ~Release() { qorSurfaceDependencyMesher::releaseInstance(); }
        } release;
        // The record comes from the local dependency object. That object is declared outside this
        // block, so the mesher is released before the record goes away.
        qorSurfaceDependencyMesher::setDependencyObject(dependency.host());
        result = dependency.record().bDuplicateMesh ? mesher->DuplicateMasterMeshOntoTargetFace()
                                                    : mesher->buildSourceTargetMaps();
    }
    return result;
}

// Locks the element edges of quadratic dependent faces that duplicate their
// master or map through a coordinate system.
void lockDependentFaceMeshes(int count, IMeshFace** faces)
{
    // One object serves all faces and is refilled for each. Linear faces are passed over.
    qorFaceDependency dependency;
    for (int i = 0; i < count; ++i) {
        IMeshFace* face = faces[i];
        if (face == nullptr || face->queryElementOrder() == 1)
            continue;
        int n = 0;
        if (!isTargetDependentFace(face, &n) || n <= 0)
            continue;
        // The arrays are given although unused: a host writes the edge pairs.
        dependency.readFrom(face, n, true);
        const QOR_TzFaceDependency& record = dependency.record();
        // Kind 3 is the value for which transformDependentEdgeNodes moves nothing. A mapped face
        // of that kind is locked only if it also duplicates its master.
        if (record.bDuplicateMesh || (record.bMappingMode && record.iCsysKind != 3))
            CUtilMeshFace::lockFaceElementEdges(face);
    }
}

}  // namespace

namespace qorSurfaceMesherAdaptor {

// Both lists are expected to be filled already, as collectFaceDependencies does. Null entries are
// skipped. Edges are settled before faces, so that a dependent face is meshed on boundaries that
// already correspond.
int processAsleepMatchEdges(int count, IMeshFace** faces, std::vector<IMeshFace*>& dependentFaces,
                            std::vector<IMeshEdge*>& asleepEdges)
{
    int result = 0;
    // Holds an Error until the locking below has run; rethrowing inside the handler would skip it.
    std::exception_ptr passOn;
    try {
        qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
        const int mode = tools->getMeshingMode();
        // In these modes the match edges are still processed, but the dependent faces are not
        // meshed here.
        const bool sweepOrMapMode = mode == 5 || mode == 6 || mode == 7;
        // The check only warns; an empty list is consistent.
        if (!dependentFaces.empty())
            qorSurfaceDependencyMesher::getInstance()->checkFaceDependencies(dependentFaces);
        if (!asleepEdges.empty()) {
            qorLogPrintf(" \t ................................... \n");
            qorLogPrintf(" \t Start Processing Asleep Match Edges \n");
            qorLogPrintf(" \t ....................................\n");
            for (IMeshEdge* edge : asleepEdges)
                if (edge != nullptr)
                    processAsleepPair(edge);
            qorLogPrintf(" \t ................................... \n");
            qorLogPrintf(" \t End Processing Asleep Match Edges \n");
            qorLogPrintf(" \t ....................................\n");
        }
        if (!dependentFaces.empty() && !sweepOrMapMode) {
            qorLogPrintf(" \t ....................................... \n");
            qorLogPrintf(" \t Start Processing Target Dependent Faces \n");
            qorLogPrintf(" \t ....................................... \n");
            for (IMeshFace* target : dependentFaces)
                if (target != nullptr)
                    result = processDependentFace(target, dependentFaces, mode, result);
            qorLogPrintf(" \t ..................................... \n");
            qorLogPrintf(" \t End Processing Target Dependent Faces \n");
            qorLogPrintf(" \t ..................................... \n");
        }
    } catch (int code) {
        result = code;
    } catch (const TYX::CaeQor::Error&) {
        // An abort or a missing service is not this step's to swallow.
        passOn = std::current_exception();
    } catch (const std::bad_alloc&) {
        result = QOR_GENERAL_NOT_ENOUGH_MEMORY;
    } catch (...) {
    }
    // Covers the whole request rather than the dependent list, and also runs after a failure.
    lockDependentFaceMeshes(count, faces);
    if (passOn)
        std::rethrow_exception(passOn);
    return result;
}

// Returns 0 if the edge leads and 1 if the match does. The tests are ordered by strength: frozen
// mesh, node size control, hard points, then host id. It is not a pure query, since a
// size-controlled winner is seeded on the spot.
int findSourceEdge(IMeshEdge* edge, IMeshEdge* match)
{
    if (edge->isFrozen())
        return 0;
    if (match->isFrozen())
        return 1;
    if (CUtilMeshEdge::hasNodeSizeControl(edge)) {
        seedSubEdgesFromVertexSizes(edge);
        return 0;
    }
    if (CUtilMeshEdge::hasNodeSizeControl(match)) {
        seedSubEdgesFromVertexSizes(match);
        return 1;
    }
    const int edgeHardPoints = edge->queryNumHostHardPoints();
    const int matchHardPoints = match->queryNumHostHardPoints();
    // More hard points win and a tie goes to the match: 3 against 1 gives 0, 2 against 2 gives 1.
    if (edgeHardPoints > 0 || matchHardPoints > 0)
        return edgeHardPoints > matchHardPoints ? 0 : 1;
    try {
        // The lower host id is preferred, provided that edge has a face. With edge 12 and match 8
        // the match is asked first and gives 1; if it has no faces but the edge does, the answer
        // is 0.
        const bool edgeFirst = edge->queryAppId() <= match->queryAppId();
        IMeshEdge* preferred = edgeFirst ? edge : match;
        IMeshEdge* other = edgeFirst ? match : edge;
        if (preferred->queryNumFaces() > 0)
            return edgeFirst ? 0 : 1;
        if (other->queryNumFaces() > 0)
            return edgeFirst ? 1 : 0;
        // Caught just below, so it only serves to log the case; the edge then leads by default.
        throw std::logic_error(" no valid source edge found : missing loaded neighbor face");
    } catch (const std::logic_error& error) {
        qorLogPrintf(" findSourceEdge : logic_error - %s\n", error.what());
    }
    return 0;
}

// Reads each source node and overwrites the position of its partner; source nodes are not moved.
// Kind 3 returns success without touching the map.
int transformDependentEdgeNodes(NodeToNodeMap& map, const qorEdgeDependencyRecord& record)
{
    if (record.iCsysKind == 3)
        return 0;
    double sourceAnchor[3] = {0.0, 0.0, 0.0};
    double targetAnchor[3] = {0.0, 0.0, 0.0};
    // The anchors are a pair of corresponding positions that the transform is built on, so without
    // them no node is moved and the code is returned.
    const int anchor = findTransformAnchorPair(map, sourceAnchor, targetAnchor);
    if (anchor != 0)
        return anchor;
    TYX::CaeUtils::TransformDependentLocations* transform = nullptr;
    try {
        transform = new TYX::CaeUtils::TransformDependentLocations(
            record.zCsys, static_cast<TYX::CaeUtils::CsysType>(record.iCsysKind), sourceAnchor, targetAnchor);
    } catch (...) {
        return 1;
    }
    int result = 0;
    try {
        double source[3];
        double target[3];
        for (const auto& [sourceNode, targetNode] : map) {
            // An incomplete pair is skipped and does not count as a failure.
            if (sourceNode == nullptr || targetNode == nullptr)
                continue;
            sourceNode->queryCoordinates(source);
            transform->GetTransformedLoc(source, target);
            targetNode->setCoordinates(target);
        }
    } catch (...) {
        // A walk cut short leaves nodes unplaced: a failure, not a success.
        result = 1;
    }
    // Reached after a failed walk too, because the handler above catches everything. Nodes placed
    // before the failure keep their new positions.
    delete transform;
    return result;
}

// Fills both lists, then prepares what they refer to. The edges' frozen data must be loaded here,
// or processAsleepPair would take a frozen edge for an unmeshed one.
void collectFaceDependencies(int count, IMeshFace** faces, std::vector<IMeshFace*>& dependentFaces,
                             std::vector<IMeshEdge*>& asleepEdges)
{
    CUtilMeshFace::collectTargetDependentFaces(count, faces, dependentFaces, asleepEdges);
    if (!dependentFaces.empty())
        CUtilMeshFace::createSourceFacesOfDependentFaces(dependentFaces);
    if (!asleepEdges.empty())
        CUtilMeshEdge::loadFrozenDataOfEdges(asleepEdges);
}

}  // namespace qorSurfaceMesherAdaptor
