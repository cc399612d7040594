/*
 * Adapts the existing face meshes in place by splitting, swapping and smoothing instead of meshing
 * the faces again. remesh checks the orientation, records each face's element ids and soundness,
 * and has the size field built. Without analysis values remeshUniform then works towards one size,
 * also collapsing short edges; with them remeshWithSizeField splits edges that are long for the
 * sizes at their nodes. Both runs build the triangle maps, clear the frozen marks and fill in
 * curve parameters before they change an element, and sort the edge nodes afterwards. At the end
 * the ids before and after are compared, and the list queries answer from that result.
 */
#include "qorSurfaceAdaptiveMeshing.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

#include "CElementEdge.h"
#include "CFeWorkSpace.h"
#include "CQorUnvWrite.h"
#include "CUtilElementEdge.h"
#include "CUtilMeshFace.h"
#include "IEdge.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "INode.h"
#include "IMeshGeometry.h"
#include "ITriangleMap.h"
#include "SizeMap.h"
#include "qor3dMeshPostProcess.h"
#include "qorEdgeSizeRatio.h"
#include "qorElementOrder.h"
#include "qorErrorReport.h"
#include "qorMeshFaceAdjacency.h"
#include "qorMeshToolFactory.h"
#include "qorNodeLocation.h"
#include "qorReportChannels.h"
#include "qorRunState.h"
#include "qorSurfaceAdaptiveRemesh.h"
#include "qor_error.h"

namespace {

qorSurfaceAdaptiveMeshing* g_pzAdaptiveMeshing = nullptr;

constexpr int kNonManifoldEdge = 235;
constexpr int kUniformMeshingMode = 13;
constexpr int kMeshedState = 0;
// The two limits are inverse to each other, about 1.4142 and 0.7071. An edge of 1.5 times its size
// is above the long limit, and its halves, at 0.75, are still above the short one.
constexpr double kLongRatio = 1.4142;
const double kShortRatio = 1.0 / 1.4142;

// Ids instead of pointers, because the run deletes elements and the set taken before it is
// compared with one taken after it.
std::set<int> elementIdsOf(IMeshFace* face)
{
    std::set<int> ids;
    std::vector<IElement*> elements;
    face->getElementVector(elements);
    for (IElement* element : elements)
        if (element != nullptr)
            ids.insert(element->queryId());
    return ids;
}

// Corner nodes of all faces, each once.
std::vector<INode*> cornerNodesOfFaces(int count, IMeshFace** faces)
{
    std::vector<INode*> nodes;
    std::vector<INode*> own;
    for (int i = 0; i < count; ++i) {
        faces[i]->getCornerNodeVector(own);
        nodes.insert(nodes.end(), own.begin(), own.end());
    }
    // Sorting by address brings the nodes shared between faces together for unique; at most one
    // null is then left to remove. The resulting order has no meaning in the mesh.
    std::sort(nodes.begin(), nodes.end());
    nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
    nodes.erase(std::remove(nodes.begin(), nodes.end(), nullptr), nodes.end());
    return nodes;
}

// The whole mesh database to the debug mesh of the name (two-dimensional
// form), when the report directory is set.
void dumpWorkspace(const char* name)
{
    if (qorReportDirectory() == nullptr || !CFeWorkSpace::hasInstance())
        return;
    CQorUnvWrite writer(qorDebugUnvFileName(0, name, true), true);
    writer.writeWorkspace(CFeWorkSpace::getInstance());
}

// Goes over the mesh edges of the whole database, not just those of the remeshed faces. Both runs
// call it after their last split, and the order along a curve rests on the parameters that
// prepareEdgeNodeParameters filled in.
void sortAllMeshEdgeNodes()
{
    CFeWorkSpace* db = CFeWorkSpace::getInstance();
    std::vector<IMeshEdge*> edges(static_cast<size_t>(db->queryMeshEdgeCount()), nullptr);
    edges.resize(static_cast<size_t>(std::max(0, db->queryAllMeshEdges(edges.data()))));
    for (IMeshEdge* edge : edges)
        if (edge != nullptr)
            edge->sortNodes();
}

// An element edge along a seam: an end node that has a seam partner.
bool isSeamElementEdge(IElementEdge* edge)
{
    // One end with a partner is enough, so an edge that runs from the seam into the face counts as
    // well as one lying on it.
    INode* ends[2] = {nullptr, nullptr};
    edge->getEndNodes(ends);
    for (INode* node : ends)
        if (node != nullptr && (node->queryMasterNode() != nullptr || node->querySlaveNodes(nullptr) > 0))
            return true;
    return false;
}

// Nodes inside the faces' edges keep their curve parameter as their third
// size; a node that has none (a frozen or released edge mesh) gets the
// curve's parameter at its position, so that split nodes get parameters
// between their ends and the edge's nodes sort along the curve.
void prepareEdgeNodeParameters(int count, IMeshFace** faces)
{
    std::vector<INode*> nodes;
    for (IMeshEdge* edge : collectEdgesOfFaces(std::vector<IMeshFace*>(faces, faces + count))) {
        IEdge* curve = edge->queryGeomEdge();
        if (curve == nullptr)
            continue;
        edge->queryOwnNodes(nodes);
        for (INode* node : nodes) {
            if (node == nullptr)
                continue;
            const double t = node->queryThirdSize();
            // A parameter that is not finite or is of the order of DBL_MAX counts as unset. Any
            // ordinary value is kept, 0 included, since it may be a real place on the curve.
            if (std::isfinite(t) && std::fabs(t) < 0.5 * DBL_MAX)
                continue;
            double point[3];
            node->queryCoordinates(point);
            double found = 0.0;
            // When the curve finds no parameter, the node keeps what it had.
            if (curve->queryParameterAtPoint(point, &found) == 0 && std::isfinite(found))
                node->setThirdSize(found);
        }
    }
}

// Every node of the face's elements at a finite place and its mesh unfolded
// in the parameter plane.
bool isFaceMeshSound(IMeshFace* face)
{
    // The coordinates are tested first, and one NaN or infinite value ends the check. A face
    // without elements passes this part and is judged by the parameter plane test alone.
    std::vector<IElement*> elements;
    face->getElementVector(elements);
    for (IElement* element : elements)
        if (element != nullptr)
            for (INode* node : element->queryNodeVector()) {
                double p[3];
                node->queryCoordinates(p);
                if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
                    return false;
            }
    return CUtilMeshFace::isFinal2DMeshValid(face, false);
}

// Edges and faces the LEM modifies are no longer the frozen meshes they
// were loaded from: their remesh marks are cleared before it starts.
void clearRemeshMarks(int count, IMeshFace** faces)
{
    for (IMeshEdge* edge : collectEdgesOfFaces(std::vector<IMeshFace*>(faces, faces + count)))
        edge->resetFrozenStatus();
    for (int i = 0; i < count; ++i)
        faces[i]->clearFrozenState();
}

int raiseOrder(int count, IMeshFace** faces)
{
    qorElementOrder order;
    return order.modifyElementOrder(count, faces);
}

// The condition number is stored only after a run with a size field; a uniform run leaves the
// face's old one in place.
void storeQuality(IMeshFace* face, bool withConditionNumber)
{
    if (withConditionNumber)
        face->setConditionNumber(face->evaluateMeshConditionNumber());
    face->setMinStretch(face->evaluateMinStretch());
    face->setMaxAspectRatio(face->evaluateMaxAspectRatio());
}

// Turns a failure inside a LEM step into its result; the library's error
// passes on.
int failureResult()
{
    // To be called only from inside a catch block: both the code lookup and the bare throw need a
    // current exception, and a throw without one ends the program.
    int code = 0;
    if (qorIntegerCodeOfCurrentException(code))
        return code;
    try {
        throw;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (const std::bad_alloc&) {
        return QOR_GENERAL_NOT_ENOUGH_MEMORY;
    } catch (...) {
        return QOR_GENERAL_FAILED;
    }
}

}  // namespace

// Made on first use and kept until releaseInstance, so the element lists stay readable after
// remesh has returned. Null when the allocation fails.
qorSurfaceAdaptiveMeshing* qorSurfaceAdaptiveMeshing::getInstance()
{
    if (g_pzAdaptiveMeshing == nullptr)
        g_pzAdaptiveMeshing = new (std::nothrow) qorSurfaceAdaptiveMeshing();
    return g_pzAdaptiveMeshing;
}

// Never creates an object, unlike getInstance, so null here means that there are no lists to ask
// for.
qorSurfaceAdaptiveMeshing* qorSurfaceAdaptiveMeshing::queryInstance() { return g_pzAdaptiveMeshing; }

void qorSurfaceAdaptiveMeshing::releaseInstance()
{
    qorSurfaceAdaptiveMeshing* old = g_pzAdaptiveMeshing;
    g_pzAdaptiveMeshing = nullptr;
    delete old;
}

// ------------------------------------------------------------ lists

namespace {
// An unknown face and a face with an empty list both answer 0.
int countOf(const std::map<int, std::set<int>>& lists, int faceId)
{
    auto it = lists.find(faceId);
    return it != lists.end() ? static_cast<int>(it->second.size()) : 0;
}

// Copies the ids in ascending order without a bound; ids needs the room that countOf gives for the
// same face, or may be null to get the count.
int copyOf(const std::map<int, std::set<int>>& lists, int faceId, int* ids)
{
    auto it = lists.find(faceId);
    if (it == lists.end())
        return 0;
    if (ids != nullptr)
        std::copy(it->second.begin(), it->second.end(), ids);
    return static_cast<int>(it->second.size());
}
}  // namespace

// These two answer the removed elements: ids the face had before the run and has no longer, or all
// its old ids when the face was smoothed.
int qorSurfaceAdaptiveMeshing::queryNumFaceListItems(int faceId) { return countOf(m_zRemoved, faceId); }
int qorSurfaceAdaptiveMeshing::queryFaceListItems(int faceId, int* ids) { return copyOf(m_zRemoved, faceId, ids); }
// These two answer the new elements, with the whole present mesh of the face counted as new when
// it was smoothed.
int qorSurfaceAdaptiveMeshing::queryNumFaceExtraItems(int faceId) { return countOf(m_zNew, faceId); }
int qorSurfaceAdaptiveMeshing::queryFaceExtraItems(int faceId, int* ids) { return copyOf(m_zNew, faceId, ids); }

// ------------------------------------------------------------ checks

bool qorSurfaceAdaptiveMeshing::areFacesConsistentlyOriented(qorSurfaceAdaptiveRemesh*, int count, IMeshFace** faces,
                                                             int* code)
{
    if (code != nullptr)
        *code = 0;
    // An edge passes with one face, or with two faces that run along it in opposite senses.
    // Anything else, such as three faces or two with the same sense, is reported, and the check
    // stops at the first such edge. The count is that of the edge itself, so a face outside the
    // list takes part too.
    const std::vector<IMeshEdge*> edges = collectEdgesOfFaces(std::vector<IMeshFace*>(faces, faces + count));
    std::vector<IMeshFace*> users;
    for (IMeshEdge* edge : edges) {
        const int n = edge->queryNumFaces();
        if (n == 1)
            continue;
        if (n == 2) {
            users.assign(2, nullptr);
            edge->getFaces(users.data());
            if (users[0] != nullptr && users[1] != nullptr &&
                users[0]->queryEdgeSense(edge) != users[1]->queryEdgeSense(edge))
                continue;
        }
        REPORT_FATAL_ERROR("qorSurfaceAdaptiveMeshing::areFacesConsistentlyOriented", kNonManifoldEdge,
                           edge->queryDisplayId(), 3);
        if (code != nullptr)
            *code = kNonManifoldEdge;
        return false;
    }
    return true;
}

// With a face it tries that face's own element edges, with null those of the whole database. An
// edge that cannot be swapped is simply not counted; the result is 0 unless an exception ends the
// pass.
int qorSurfaceAdaptiveMeshing::swapEdgesIn3DSpace(IMeshFace* face)
{
    try {
        std::vector<IElementEdge*> edges;
        if (face != nullptr) {
            // The call with null only counts; the second one fills the array, which is then cut to
            // the number written.
            edges.assign(static_cast<size_t>(std::max(0, queryOwnElementEdgesOfFace(face, nullptr))), nullptr);
            edges.resize(static_cast<size_t>(std::max(0, queryOwnElementEdgesOfFace(face, edges.data()))));
        } else {
            CFeWorkSpace* db = CFeWorkSpace::getInstance();
            edges.assign(static_cast<size_t>(db->queryElementEdgeCount()), nullptr);
            edges.resize(static_cast<size_t>(std::max(0, db->queryAllElementEdges(edges.data()))));
        }
        // Ids first: a swap deletes the edge it swaps.
        std::vector<int> ids;
        ids.reserve(edges.size());
        for (IElementEdge* edge : edges)
            if (edge != nullptr)
                ids.push_back(edge->queryId());
        CFeWorkSpace* db = CFeWorkSpace::getInstance();
        std::vector<IElement*> removed;
        int swapped = 0;
        for (int id : ids) {
            // An edge that an earlier swap deleted is not found and is passed over. The list is
            // not extended by what the swaps make.
            IElementEdge* edge = db->findElementEdge(id);
            if (edge == nullptr)
                continue;
            IElement* pair[2] = {nullptr, nullptr};
            removed.clear();
            if (CUtilElementEdge::swapElementEdge3D(edge, face, pair, removed, true) == 0)
                ++swapped;
        }
        qorLogPrintf(" \t qorSurfaceAdaptiveMeshing::swapEdgesIn3DSpace - iter  %d  :  %d  successfully swapped edges \n",
                     0, swapped);
        return 0;
    } catch (...) {
        return failureResult();
    }
}

// ------------------------------------------------------------ runs

int qorSurfaceAdaptiveMeshing::remesh(int count, IMeshFace** faces, bool generateMidNodes)
{
    if (count <= 0 || faces == nullptr)
        return 0;
    dumpWorkspace("_BeforeLEM_");
    qorSurfaceAdaptiveRemesh* controller = qorSurfaceAdaptiveRemesh::getInstance();
    int code = 0;
    // Comes before anything is changed, so a refused set of faces keeps its meshes.
    if (!areFacesConsistentlyOriented(controller, count, faces, &code))
        return code;
    // Has to be recorded before the run: only a face that was sound here can make the result fail
    // below, while one already unsound is not held against the run.
    std::vector<char> soundBefore(static_cast<size_t>(count), 0);
    for (int i = 0; i < count; ++i) {
        m_zBefore[faces[i]->queryAppId()] = elementIdsOf(faces[i]);
        soundBefore[static_cast<size_t>(i)] = isFaceMeshSound(faces[i]);
    }
    if (controller != nullptr)
        controller->buildSizeField(count, faces);

    int result = 0;
    // Without values there is one size for all faces, taken from the run state, and the meshing
    // mode is switched for it; with values the sizes differ from node to node.
    if (queryAnalysisResultCount(controller) <= 0) {
        if (qorMeshToolFactory* tools = qorMeshToolFactory::getInstance())
            tools->setMeshingMode(kUniformMeshingMode);
        result = remeshUniform(count, faces, qorRunState::getAdaptiveRemeshSize(), generateMidNodes);
    } else {
        result = remeshWithSizeField(count, faces, generateMidNodes);
    }
    // A failed run returns before the comparison, so the removed and new lists are not updated.
    if (result != 0)
        return result;
    dumpWorkspace("_AfterLEM_");
    // A sound mesh the modification spoilt is no result.
    for (int i = 0; i < count; ++i)
        if (soundBefore[static_cast<size_t>(i)] && !isFaceMeshSound(faces[i])) {
            REPORT_FATAL_ERROR("qorSurfaceAdaptiveMeshing::remesh", QOR_GENERAL_FAILED, faces[i]->queryAppId(), 1);
            return QOR_GENERAL_FAILED;
        }

    for (int i = 0; i < count; ++i) {
        const int id = faces[i]->queryAppId();
        auto before = m_zBefore.find(id);
        if (before == m_zBefore.end())
            continue;
        const std::set<int> now = elementIdsOf(faces[i]);
        IdSet removed;
        IdSet added;
        // Smoothing moves nodes under elements that keep their ids, so the id difference would
        // miss them and the whole mesh counts as replaced. With ids {1, 2, 3} before and {2, 3, 7,
        // 8} now, an unsmoothed face gives removed {1} and new {7, 8}; a smoothed one gives both
        // sets in full. Only the run with a size field registers smoothed faces.
        if (m_zSmoothed.count(id) != 0) {
            removed = before->second;
            added = now;
        } else {
            std::set_difference(before->second.begin(), before->second.end(), now.begin(), now.end(),
                                std::inserter(removed, removed.end()));
            std::set_difference(now.begin(), now.end(), before->second.begin(), before->second.end(),
                                std::inserter(added, added.end()));
        }
        m_zRemoved[id] = std::move(removed);
        m_zNew[id] = std::move(added);
    }
    return 0;
}

int qorSurfaceAdaptiveMeshing::remeshUniform(int count, IMeshFace** faces, double size, bool generateMidNodes)
{
    qorLogOpen(1);
    int result = 0;
    try {
        // The local remesh creates this set to hold the border of its patches; here whole faces
        // are modified, so it is dropped before any edge is touched.
        deleteLockedElementEdgeSet();
        // The map over the current mesh, the library's own as much as a
        // frozen one: a face without one would be passed over below.
        for (int i = 0; i < count; ++i) {
            faces[i]->setElementSize(size);
            result = CUtilMeshFace::buildTriangleMapOverCurrentMesh(faces[i]);
        }
        clearRemeshMarks(count, faces);
        CUtilMeshFace::flagSharedFaceNodes(count, faces);
        prepareEdgeNodeParameters(count, faces);

        double last = 0.0;
        // The faces were all given the same size above, so the last one stands for them; this
        // needs count to be at least 1, which remesh has checked. The larger of the two sizes
        // wins: a size of 2 with a face target of 3 gives 3, with a target of 0 it gives 2.
        faces[count - 1]->queryElementSize(&last);
        const double nodeSize = std::max(qorRunState::getFaceTargetSize(), last);
        for (INode* node : cornerNodesOfFaces(count, faces)) {
            // Sizes belong to corner nodes; a mid-node gets none here.
            if (node->isMidnode() || node->isDropMidNode())
                continue;
            node->setSecondSize(0.0);
            node->setFirstSize(0.0);
            node->setSecondSize(nodeSize);
            node->setFirstSize(nodeSize);
        }

        for (int i = 0; i < count; ++i) {
            IMeshFace* face = faces[i];
            qorLogWrite(1, "\n############################# \n");
            qorLogPrintf("##### Processing Face ID : %d \n", face->queryLabel());
            qorLogWrite(1, "############################# \n");
            ITriangleMap* map = face->getTriangleMap();
            // Without a map there is nothing to project moved nodes onto, so the face keeps its
            // mesh and only gets its state and quality below.
            if (map == nullptr)
                continue;
            std::vector<INode*> corners;
            face->getCornerNodeVector(corners);
            const int trivalent = qor3dMeshPostProcess::countTrivalentNodes(corners);
            if (trivalent > 0)
                qorLogPrintf(" ##### Face %d - Started with %d tri-valent nodes in the mesh \n", face->queryLabel(),
                             trivalent);
            // At most ten passes, ended by the first one that splits and collapses nothing. Within
            // a pass the order matters: splits and collapses change the connectivity, the swaps
            // then improve it, and smoothing places the nodes for the connectivity reached.
            for (int j = 0; j < 10; ++j) {
                const int changes = qor3dMeshPostProcess::smartSplitAndCollapseEdges3D(face, j, kShortRatio, kLongRatio);
                if (changes < 1)
                    break;
                swapEdgesIn3DSpace(face);
                CUtilMeshFace::SmoothNodeSet smoothed;
                result = CUtilMeshFace::smoothAdaptiveRegion(3, face, smoothed);
                // No node moved, so there is nothing to project; the next pass still runs.
                if (smoothed.empty())
                    continue;
                std::vector<INode*> nodes(smoothed.begin(), smoothed.end());
                // Flat triples: node k has its coordinates at 3k to 3k + 2 in both arrays.
                std::vector<double> xyz(3 * nodes.size());
                std::vector<double> projected(3 * nodes.size());
                for (size_t k = 0; k < nodes.size(); ++k)
                    nodes[k]->queryCoordinates(&xyz[3 * k]);
                // Smoothing can pull nodes off the surface; they go back to the closest points of
                // the map. That map was built once, before the first pass, so the shape does not
                // drift from pass to pass. If the projection fails, the smoothed positions stand.
                if (map->ProjectPointsClosest(static_cast<int>(nodes.size()), xyz.data(), projected.data(), nullptr,
                                              nullptr) == 0)
                    for (size_t k = 0; k < nodes.size(); ++k)
                        nodes[k]->setCoordinates(&projected[3 * k]);
            }
        }
        // Done after the last face, since splits on one face can add nodes to edges it shares with
        // another.
        sortAllMeshEdgeNodes();
        for (int i = 0; i < count; ++i) {
            // State and quality are stored before the order is raised, so the figures are those of
            // the mesh without the new mid-nodes.
            faces[i]->setMeshState(kMeshedState);
            storeQuality(faces[i], false);
        }
        if (generateMidNodes)
            result = raiseOrder(count, faces);
    } catch (...) {
        result = failureResult();
    }
    qorLogClose(1);
    return result;
}

int qorSurfaceAdaptiveMeshing::remeshWithSizeField(int count, IMeshFace** faces, bool generateMidNodes)
{
    int result = 0;
    try {
        deleteLockedElementEdgeSet();
        // The map over the current mesh carries the analysis sizes to the
        // nodes the splits make inside the face.
        for (int i = 0; i < count; ++i)
            result = CUtilMeshFace::buildTriangleMapOverCurrentMesh(faces[i]);
        clearRemeshMarks(count, faces);
        CUtilMeshFace::flagSharedFaceNodes(count, faces);
        prepareEdgeNodeParameters(count, faces);

        const double ratio = queryMaxRefinementRatio(qorSurfaceAdaptiveRemesh::getInstance());
        // Each level can halve an edge once, so the number of levels is the whole part of the base
        // 2 logarithm: a ratio of 4 or 6 gives 2. A ratio below 2 gives no level, and the faces
        // are then neither split nor smoothed.
        const int levels = ratio > 0.0 ? static_cast<int>(std::log(ratio) / std::log(2.0)) : 0;
        CFeWorkSpace* db = CFeWorkSpace::getInstance();
        for (int i = 0; i < count; ++i) {
            IMeshFace* face = faces[i];
            const bool seam = face->isSeamFace() != 0;
            SizeMap* sizeMap = face->getSizeMap();
            // Cast once, so that the geometry a new node lies on can be compared with the face
            // through the same base type.
            const IMeshGeometry* faceGeometry = dynamic_cast<IMeshGeometry*>(face);
            bool changed = true;
            for (int level = 0; level < levels && changed; ++level) {
                changed = false;
                // Listed anew on each level, so that the halves of the level before can be split
                // again: at an unchanged size an edge of ratio 4 becomes 2, then 1.
                std::vector<IElementEdge*> edges = collectElementEdgesOfFace(face);
                // Edges touching the seam are left whole, because a node added on one side would
                // have no partner on the other.
                if (seam)
                    edges.erase(std::remove_if(edges.begin(), edges.end(), isSeamElementEdge), edges.end());
                // Boundary edges of the face mesh first.
                size_t front = 0;
                // Moves edges with a single element face to the front by swapping, without keeping
                // the order of the rest: with b for boundary and i for inside, i1 b1 i2 b2 becomes
                // b1 b2 i2 i1.
                for (size_t k = 0; k < edges.size(); ++k)
                    if (edges[k]->queryNumElementFaces() == 1)
                        std::swap(edges[front++], edges[k]);
                // Ids are kept because a split removes the edge it divides; each one is looked up
                // again when its turn comes.
                std::vector<int> ids;
                ids.reserve(edges.size());
                for (IElementEdge* edge : edges)
                    ids.push_back(edge->queryId());
                for (int id : ids) {
                    IElementEdge* edge = db->findElementEdge(id);
                    if (edge == nullptr || edgeLengthToSizeRatio(edge) <= kLongRatio)
                        continue;
                    INode* ends[2] = {nullptr, nullptr};
                    edge->getEndNodes(ends);
                    // Taken before the split, while the edge and its ends can still be asked. Ends
                    // of size 1 and 3 give 2, which stays the size of a new node on a face edge,
                    // or of one for which the map has no usable answer.
                    double size = 0.5 * (ends[0]->querySecondSize() + ends[1]->querySecondSize());
                    INode* node = CUtilElementEdge::splitEdgeAtMidPoint(edge, false, true, true);
                    changed = node != nullptr;
                    if (node != nullptr) {
                        // Inside the face the size map of the analysis sizes
                        // knows the size at the new node better than its
                        // two ends do.
                        if (sizeMap != nullptr && node->queryGeometry() == faceGeometry) {
                            double uv[2] = {0.0, 0.0};
                            if (get2dLocation(node, face, uv)) {
                                const double mapped = sizeMap->get2DGrading(uv[0], uv[1], 0.0, size);
                                // A mapped size that is not finite or not above 0 is dropped in
                                // favour of the mean.
                                if (std::isfinite(mapped) && mapped > 0.0)
                                    size = mapped;
                            }
                        }
                        node->setSecondSize(0.0);
                        node->setSecondSize(size);
                        node->setFirstSize(0.0);
                        node->setFirstSize(size);
                    }
                }
                if (changed) {
                    // The splits have changed the edges, so the face is asked again before the
                    // swaps, and again only ids are kept across them.
                    std::vector<IElementEdge*> own(static_cast<size_t>(std::max(0, queryOwnElementEdgesOfFace(face, nullptr))));
                    own.resize(static_cast<size_t>(std::max(0, queryOwnElementEdgesOfFace(face, own.data()))));
                    std::vector<int> ownIds;
                    for (IElementEdge* edge : own)
                        if (edge != nullptr)
                            ownIds.push_back(edge->queryId());
                    for (int id : ownIds)
                        if (IElementEdge* edge = db->findElementEdge(id))
                            CUtilElementEdge::stableSwapBridgingEdge(face, edge, 1);
                    // Success puts the face among the smoothed ones, and remesh then reports all
                    // its elements as replaced.
                    if (CUtilMeshFace::smoothTargetNodes(face) == 0)
                        m_zSmoothed.insert(face->queryAppId());
                }
            }
            // Runs for each face, including one without a split, and before the mid-node update
            // below, which needs the corner nodes at their final places.
            CUtilMeshFace::projectFaceNodesFrom2D(face);
        }
        sortAllMeshEdgeNodes();
        // Mid-nodes next to the boundary follow the moved and new corner
        // nodes in the parameter plane.
        for (int i = 0; i < count; ++i)
            result = CUtilMeshFace::updateBoundaryMidNodeUV(faces[i]);
        for (int i = 0; i < count; ++i) {
            faces[i]->setMeshState(kMeshedState);
            // Taken before raiseOrder as in the uniform run, here together with the condition
            // number.
            storeQuality(faces[i], true);
        }
        if (generateMidNodes)
            result = raiseOrder(count, faces);
    } catch (...) {
        result = failureResult();
    }
    return result;
}
