// The local patch mesher: the remesh sequence, the split points of the
// patch borders, the degenerate edge reset, the inner-loop sizes and the
// final meshing of the patch virtual faces.
#include "qorSurfaceLocalPatchMesher.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "AElement.h"
#include "AbsPolyContainer.h"
#include "CFeWorkSpace.h"
#include "IElement.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "IqorSurfaceMesher.h"
#include "TimerFactory.h"
#include "qorCurveFreeMesher.h"
#include "qorDriverFrames.h"
#include "qorErrorReport.h"
#include "qorLoopTests.h"
#include "qorMeshFaceAdjacency.h"
#include "qorMeshToolFactory.h"
#include "qorReportChannels.h"
#include "qorRunReports.h"
#include "qorRunState.h"
#include "qorSurfaceMesherAdaptor.h"
#include "qor_error.h"

namespace {

using namespace TYX::PolyContainer;

constexpr double kPatchTolerance = 1.19e-7;
constexpr int kFreeSurfaceMesher = 2;
constexpr int kSurfaceKind = 1;
constexpr int kNoPolyContainer = 218;
// "Failed to map 2D node to 3D space".
constexpr int kUnplacedNode = 71;
constexpr const char* kRemeshText = "qorSurfaceLocalPatchMesher::remesh";

std::vector<IMeshFace*> virtualFacesOf(IMeshFace* face)
{
    std::vector<IMeshFace*> out;
    const int n = face != nullptr ? face->queryNumVirtualFaces() : 0;
    if (n <= 0)
        return out;
    out.assign(static_cast<size_t>(n), nullptr);
    out.resize(static_cast<size_t>(std::clamp(face->getVirtualFaces(out.data()), 0, n)));
    return out;
}

std::vector<IMeshLoop*> loopsOfFace(IMeshFace* face)
{
    std::vector<IMeshLoop*> out;
    const int n = face->queryNumLoops();
    if (n <= 0)
        return out;
    out.assign(static_cast<size_t>(n), nullptr);
    out.resize(static_cast<size_t>(std::clamp(face->getLoops(out.data()), 0, n)));
    return out;
}

// The nodes a patch face has placed: those of its border loops, there
// before the remesh, and those it lists, as only those are carried back
// from the plane onto the face.
void collectPlacedNodes(IMeshFace* virtualFace, std::unordered_set<const INode*>& placed)
{
    const int own = virtualFace->queryNumNodes();
    if (own > 0) {
        std::vector<INode*> nodes(static_cast<size_t>(own), nullptr);
        nodes.resize(static_cast<size_t>(std::clamp(virtualFace->getNodes(nodes.data()), 0, own)));
        placed.insert(nodes.begin(), nodes.end());
    }
    std::vector<IMeshEdge*> edges;
    std::vector<INode*> edgeNodes;
    for (IMeshLoop* loop : loopsOfFace(virtualFace)) {
        const int m = loop != nullptr ? loop->queryNumEdges() : 0;
        if (m <= 0)
            continue;
        edges.assign(static_cast<size_t>(m), nullptr);
        edges.resize(static_cast<size_t>(std::clamp(loop->getEdges(edges.data()), 0, m)));
        for (IMeshEdge* edge : edges) {
            const int k = edge != nullptr ? edge->queryNumNodes() : 0;
            if (k <= 0)
                continue;
            edgeNodes.assign(static_cast<size_t>(k), nullptr);
            edgeNodes.resize(static_cast<size_t>(std::clamp(edge->getNodes(edgeNodes.data()), 0, k)));
            placed.insert(edgeNodes.begin(), edgeNodes.end());
        }
    }
}

// Whether every element the face gained uses placed nodes only (the
// face's elements before the final meshing are the kept ones).
bool newElementsUsePlacedNodes(IMeshFace* face, const std::unordered_set<const IElement*>& kept,
                               const std::unordered_set<const INode*>& placed)
{
    std::vector<IElement*> elements;
    face->getElementVector(elements);
    for (const IElement* element : elements) {
        if (element == nullptr || kept.count(element) != 0)
            continue;
        for (const INode* node : element->queryNodeVector())
            if (node == nullptr || placed.count(node) == 0)
                return false;
    }
    return true;
}

// The patch size the run state holds for the edge's label, 0 when none.
double storedPatchSize(IMeshEdge* edge)
{
    const auto& map = qorRunState::getPatchEdgeValueMap();
    const auto it = map.find(edge->queryAppId());
    return it == map.end() ? 0.0 : it->second;
}

// The dimension of the geometry a border node lies on, -1 when the node or
// its geometry is unknown.
int borderNodeDimension(INode* node, IMeshGeometry** geometry)
{
    *geometry = node != nullptr ? node->queryGeometry() : nullptr;
    return *geometry != nullptr ? (*geometry)->queryDimension() : -1;
}

// Whether the node stands on one of the two end vertices of the edge.
bool isEndVertexNodeOf(IMeshGeometry* edgeGeometry, INode* node)
{
    auto* edge = dynamic_cast<IMeshEdge*>(edgeGeometry);
    if (edge == nullptr || node == nullptr)
        return false;
    IMeshVertex* ends[2] = {nullptr, nullptr};
    edge->queryVertices(ends);
    for (IMeshVertex* vertex : ends)
        if (vertex != nullptr && vertex->queryNode() == node)
            return true;
    return false;
}

// The split points of one border loop chain, classified pair by pair.  A
// node without geometry takes the dimension found at the same position of
// the previous pair (0 at the start of the chain).
void addSplitPointsOfChain(CFeWorkSpace* db, const std::vector<int>& chain,
                           qorSurfaceLocalPatchMesher::SplitPointSet& splitPoints)
{
    int previousA = 0;
    int previousB = 0;
    for (size_t k = 0; k + 1 < chain.size(); ++k) {
        const int a = chain[k];
        const int b = chain[k + 1];
        INode* nodeA = db->findNode(a);
        INode* nodeB = db->findNode(b);
        IMeshGeometry* geometryA = nullptr;
        IMeshGeometry* geometryB = nullptr;
        int da = borderNodeDimension(nodeA, &geometryA);
        int db2 = borderNodeDimension(nodeB, &geometryB);
        if (da < 0)
            da = previousA;
        if (db2 < 0)
            db2 = previousB;
        previousA = da;
        previousB = db2;

        if (da <= 1 && db2 >= 2) {
            splitPoints.insert(a);
        } else if (da >= 2 && db2 <= 1) {
            splitPoints.insert(b);
        } else if ((da >= 2 && db2 >= 2) || (da == 0 && db2 == 0) || geometryA == geometryB) {
            continue;
        } else if (da == 1 && db2 == 1) {
            splitPoints.insert(a);
            splitPoints.insert(b);
        } else if (da == 1 && db2 == 0) {
            if (!isEndVertexNodeOf(geometryA, nodeB))
                splitPoints.insert(a);
        } else if (da == 0 && db2 == 1) {
            if (!isEndVertexNodeOf(geometryB, nodeA))
                splitPoints.insert(b);
        }
    }
}

// The elements of an earlier patch stand in the list of that patch's
// virtual face as well as in the face's own: the virtual faces forget those
// the host lists again, so that they leave with the face's own.
void forgetPatchElementsInVirtualFaces(IMeshFace* face)
{
    if (!CFeWorkSpace::hasInstance())
        return;
    const int n = face->queryNumPatchElements();
    if (n <= 0)
        return;
    std::vector<int> labels(static_cast<size_t>(n), 0);
    labels.resize(static_cast<size_t>(std::clamp(face->getPatchElements(labels.data()), 0, n)));
    CFeWorkSpace* db = CFeWorkSpace::getInstance();
    std::unordered_set<IElement*> listed;
    for (int label : labels)
        if (IElement* element = db->findElement(label))
            listed.insert(element);
    std::vector<IElement*> elements;
    for (IMeshFace* virtualFace : virtualFacesOf(face)) {
        auto* geometry = dynamic_cast<IMeshGeometry*>(virtualFace);
        if (geometry == nullptr)
            continue;
        virtualFace->getElementVector(elements);
        for (IElement* element : elements)
            if (listed.count(element) != 0)
                geometry->removeElement(element);
    }
}

// Releases a container when the scope ends, also on an exception.
class PatchContainerGuard {
public:
    explicit PatchContainerGuard(IPolyContainer* container) : m_pzContainer(container) {}
    ~PatchContainerGuard()
    {
        if (m_pzContainer != nullptr)
            m_pzContainer->release(1);
    }
    PatchContainerGuard(const PatchContainerGuard&) = delete;
    PatchContainerGuard& operator=(const PatchContainerGuard&) = delete;

private:
    IPolyContainer* m_pzContainer;
};

}  // namespace

qorSurfaceLocalPatchMesher* qorSurfaceLocalPatchMesher::m_pzInstance = nullptr;

qorSurfaceLocalPatchMesher* qorSurfaceLocalPatchMesher::getInstance()
{
    if (m_pzInstance == nullptr)
        m_pzInstance = new qorSurfaceLocalPatchMesher();
    return m_pzInstance;
}

void qorSurfaceLocalPatchMesher::releaseInstance()
{
    delete m_pzInstance;
    m_pzInstance = nullptr;
}

int qorSurfaceLocalPatchMesher::remesh(int count, IMeshFace* const* faces)
{
    int result = 0;
    try {
        if (faces == nullptr || count < 0)
            count = 0;
        // Without a poly container no patch can be cut out: the mesh must
        // stay as it is rather than lose the patch with nothing to fill it.
        IAbsPolyContainerAccess* access = qorQueryPolyContainerAccess();
        IPolyContainer* probe = access != nullptr ? access->createContainer() : nullptr;
        if (probe == nullptr)
            result = kNoPolyContainer;
        else
            probe->release(1);
        if (result == 0)
            result = remeshSlaveEdges();
        SplitPointSet splitPoints;
        if (result == 0)
            result = collectTheSplitPoints(count, faces, splitPoints);
        for (int i = 0; result == 0 && i < count; ++i) {
            IMeshFace* one = faces[i];
            if (one == nullptr)
                continue;
            result = buildPatchVirtualFaces(1, &one, splitPoints);
            if (result != 0)
                REPORT_FATAL_ERROR(kRemeshText, result, one->queryAppId(), kSurfaceKind);
        }
        if (result == 0) {
            for (int i = 0; i < count; ++i)
                if (faces[i] != nullptr)
                    faces[i]->remapNodesToParameterPlane();
            // A patch with holes: the meshers take a virtual face's outer
            // loop first, so it must be known (the largest by area).
            for (int i = 0; i < count; ++i)
                for (IMeshFace* virtualFace : virtualFacesOf(faces[i]))
                    if (virtualFace != nullptr)
                        virtualFace->ensureOuterLoops();
            for (int i = 0; i < count; ++i) {
                if (faces[i] == nullptr)
                    continue;
                forgetPatchElementsInVirtualFaces(faces[i]);
                faces[i]->deletePatchElements(true);
            }
            if (CFeWorkSpace::hasInstance())
                CFeWorkSpace::getInstance()->removeOrphanNodes();

            resetDegenerateEdgeMeshes(count, faces);
            qorSurfaceMesherAdaptor::setMinimumEdgeElementCounts();
            setInnerLoopEdgeSizes(std::vector<IMeshFace*>(faces, faces + count));
            // The old patch elements are gone by now: a failed final meshing
            // leaves a hole, so its code is the result.
            result = meshPatchVirtualFaces(count, faces);
        }
    } catch (...) {
        int code = 0;
        result = qorKnownCodeOfCurrentException(code) ? code : 1;
    }
    qorPrintPerformanceSummary();
    return result;
}

int qorSurfaceLocalPatchMesher::remeshSlaveEdges()
{
    try {
        if (!CFeWorkSpace::hasInstance())
            return 0;
        CFeWorkSpace* db = CFeWorkSpace::getInstance();
        const int n = db->queryMeshEdgeCount();
        if (n <= 0)
            return 0;
        std::vector<IMeshEdge*> edges(static_cast<size_t>(n), nullptr);
        edges.resize(static_cast<size_t>(std::clamp(db->queryAllMeshEdges(edges.data()), 0, n)));
        qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
        qorCurveFreeMesher* mesher = tools != nullptr ? tools->get1DMesher(0) : nullptr;
        if (mesher == nullptr)
            return 0;
        for (IMeshEdge* edge : edges)
            if (edge != nullptr && edge->isNodeCopySlave())
                mesher->copyMasterMesh(edge, false);
        return 0;
    } catch (...) {
        int code = 0;
        return qorKnownCodeOfCurrentException(code) ? code : 0;
    }
}

int qorSurfaceLocalPatchMesher::collectTheSplitPoints(int count, IMeshFace* const* faces,
                                                      SplitPointSet& splitPoints)
{
    IAbsPolyContainerAccess* access = qorQueryPolyContainerAccess();
    IPolyContainer* container = access != nullptr ? access->createContainer() : nullptr;
    if (container == nullptr || !CFeWorkSpace::hasInstance())
        return 0;
    PatchContainerGuard guard(container);
    try {
        CFeWorkSpace* db = CFeWorkSpace::getInstance();
        IPolyContainerPolygons* polygons = access->getPolygons(container);
        if (polygons == nullptr)
            return 0;
        std::vector<int> labels;
        std::vector<int> nodeCounts;
        std::vector<int> nodeIds;
        INode* nodes[8] = {};
        for (int i = 0; faces != nullptr && i < count; ++i) {
            IMeshFace* face = faces[i];
            if (face == nullptr)
                continue;
            const int n = face->queryNumPatchElements();
            labels.assign(static_cast<size_t>(std::max(n, 0)), 0);
            if (n > 0)
                labels.resize(static_cast<size_t>(std::clamp(face->getPatchElements(labels.data()), 0, n)));
            nodeCounts.clear();
            nodeIds.clear();
            std::vector<IElement*> elementsOfFace;
            face->getElementVector(elementsOfFace);
            const std::unordered_set<IElement*> own(elementsOfFace.begin(), elementsOfFace.end());
            for (int label : labels) {
                IElement* element = db->findElement(label);
                if (element == nullptr)
                    throw std::logic_error(" Frozen element label : " + std::to_string(label) + " not found\n");
                // Only the face's own elements can be taken out of it (an
                // element of an earlier patch is listed by that patch's
                // virtual face).
                if (own.count(element) == 0)
                    throw std::logic_error(" Frozen element label : " + std::to_string(label) +
                                           " not an element of its face\n");
                // Corner nodes only: the polygons of second-order elements
                // are those of their corners.
                if (element->queryNumKeyNodes() > 8)
                    throw std::logic_error(" Frozen element label : " + std::to_string(label) + " not a shell\n");
                const int m = std::clamp(element->queryKeyNodes(nodes), 0, 8);
                nodeCounts.push_back(m);
                for (int k = 0; k < m; ++k)
                    nodeIds.push_back(nodes[k] != nullptr ? nodes[k]->queryId() : -1);
            }
            if (!labels.empty())
                polygons->addPolygons(static_cast<int>(labels.size()), labels.data(), nodeCounts.data(),
                                      nodeIds.data());
        }
        runContainerBuildSequence(container, polygons);

        std::vector<int> chain;
        const int groups = container->queryNumGroups();
        for (int g = 0; g < groups; ++g) {
            IPolyContainerGroup* group = access->getGroup(container, g, 0);
            if (group == nullptr)
                continue;
            const int loops = group->queryNumLoops();
            for (int l = 0; l < loops; ++l) {
                const int loopId = group->queryLoopId(l);
                const int length = polygons->queryNumLoopNodes(loopId, true);
                if (length < 2)
                    continue;
                chain.assign(static_cast<size_t>(length), 0);
                const int got = polygons->getLoopNodes(loopId, length, true, chain.data());
                chain.resize(static_cast<size_t>(std::clamp(got, 0, length)));
                addSplitPointsOfChain(db, chain, splitPoints);
            }
        }
        return 0;
    } catch (const std::logic_error& error) {
        qorLogPrintf(" qorSurfaceLocalPatchMesher::collectTheSplitPoints : Logic error - %s\n", error.what());
    } catch (const std::exception& error) {
        qorLogPrintf(" qorSurfaceLocalPatchMesher::collectTheSplitPoints Exception thrown - %s\n", error.what());
    } catch (...) {
        // A part not built yet is no failure of the patch: its code goes on.
        qorRethrowIfNotBuilt();
    }
    return 1;
}

void qorSurfaceLocalPatchMesher::resetDegenerateEdgeMeshes(int count, IMeshFace* const* faces)
{
    if (faces == nullptr || count <= 0)
        return;
    const int n = countEdgesOfFaces(count, faces);
    if (n <= 0)
        return;
    std::vector<IMeshEdge*> edges(static_cast<size_t>(n), nullptr);
    edges.resize(static_cast<size_t>(std::clamp(queryEdgesOfFaces(count, faces, edges.data()), 0, n)));
    INode* ends[2] = {nullptr, nullptr};
    for (IMeshEdge* edge : edges) {
        if (edge == nullptr || !edge->isFrozenDataLoaded())
            continue;
        const int nodes = edge->queryNumNodes();
        bool broken = false;
        if (nodes <= 0) {
            broken = true;
        } else if (nodes == 1) {
            broken = edge->queryShortEdgeStatus() == 0;
        } else if (nodes == 2) {
            ends[0] = ends[1] = nullptr;
            edge->getNodes(ends);
            broken = getElementEdgeBetweenNodes(ends[0], ends[1]) == nullptr;
        }
        if (broken)
            edge->setFrozenDataLoaded(false);
    }
}

void qorSurfaceLocalPatchMesher::setInnerLoopEdgeSizes(std::vector<IMeshFace*> faces)
{
    QOR_TzLocalMappedHoleData target{};
    qorRunState::getLocalPatchRemeshTarget(target);
    auto& values = qorRunState::getPatchEdgeValueMap();
    std::vector<IMeshEdge*> edges;
    for (IMeshFace* face : faces) {
        for (IMeshFace* virtualFace : virtualFacesOf(face)) {
            if (virtualFace == nullptr)
                continue;
            const std::vector<IMeshLoop*> loops = loopsOfFace(virtualFace);
            if (loops.size() <= 1)
                continue;
            double own = 0.0;
            double base = 0.0;
            virtualFace->queryElementSize(&own);
            if (IMeshFace* baseFace = virtualFace->queryBaseFace())
                baseFace->queryElementSize(&base);
            int outer = -1;
            findLargestLoop2D(loops, &outer, nullptr);
            for (size_t l = 0; l < loops.size(); ++l) {
                IMeshLoop* loop = loops[l];
                if (static_cast<int>(l) == outer || loop == nullptr || !isLoopConvex2D(loop))
                    continue;
                const int m = loop->queryNumEdges();
                if (m <= 0)
                    continue;
                edges.assign(static_cast<size_t>(m), nullptr);
                edges.resize(static_cast<size_t>(std::clamp(loop->getEdges(edges.data()), 0, m)));
                if (std::find(edges.begin(), edges.end(), nullptr) != edges.end())
                    continue;
                double length = 0.0;
                double size = 0.0;
                for (IMeshEdge* edge : edges) {
                    length += edge->queryLength();
                    if (size == 0.0)
                        size = storedPatchSize(edge);
                }
                if (!(length >= kPatchTolerance))
                    continue;
                // A stored size equal to the base face's own does not count.
                if (size > kPatchTolerance && base > kPatchTolerance && std::fabs(size - base) < 0.001 * base)
                    size = 0.0;
                if (target.iSecondCount >= 1)
                    size = length / target.iSecondCount;
                else if (!(size > 0.0))
                    size = own;
                for (IMeshEdge* edge : edges)
                    values[edge->queryAppId()] = size;
            }
        }
    }
}

int qorSurfaceLocalPatchMesher::meshPatchVirtualFaces(int count, IMeshFace* const* faces)
{
    std::vector<IMeshFace*> list;
    int result = 0;
    try {
        qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
        IqorSurfaceMesher* mesher = tools != nullptr ? tools->getSurfaceMesher(kFreeSurfaceMesher) : nullptr;
        if (mesher == nullptr)
            throw TYX::CaeQor::Error(3);
        for (int i = 0; faces != nullptr && i < count; ++i)
            for (IMeshFace* virtualFace : virtualFacesOf(faces[i]))
                if (virtualFace != nullptr)
                    list.push_back(virtualFace);
        for (IMeshFace* virtualFace : list)
            virtualFace->setLayerLoopIntervals();
        // The elements each face keeps from before: the rest are the patch's.
        std::vector<std::unordered_set<const IElement*>> kept(static_cast<size_t>(std::max(count, 0)));
        std::vector<IElement*> elements;
        for (int i = 0; faces != nullptr && i < count; ++i) {
            if (faces[i] == nullptr)
                continue;
            faces[i]->getElementVector(elements);
            kept[static_cast<size_t>(i)].insert(elements.begin(), elements.end());
        }
        IMeshFace** array = list.empty() ? nullptr : list.data();
        const int n = static_cast<int>(list.size());
        result = mesher->mesh(n, array);
        // The mesher answers 0 also when a face of the list failed; a patch
        // face left without elements is a hole, no success.
        for (IMeshFace* virtualFace : list) {
            if (result != 0)
                break;
            if (virtualFace->queryNumElements() <= 0) {
                const int state = virtualFace->queryMeshState();
                result = state > 0 ? state : 1;
            }
        }
        // A node left in the plane would stand where it was made, folding
        // the elements round it: the patch is no success then.
        for (int i = 0; result == 0 && faces != nullptr && i < count; ++i) {
            if (faces[i] == nullptr)
                continue;
            std::unordered_set<const INode*> placed;
            for (IMeshFace* virtualFace : virtualFacesOf(faces[i]))
                if (virtualFace != nullptr)
                    collectPlacedNodes(virtualFace, placed);
            if (!newElementsUsePlacedNodes(faces[i], kept[static_cast<size_t>(i)], placed)) {
                REPORT_FATAL_ERROR(kRemeshText, kUnplacedNode, faces[i]->queryAppId(), kSurfaceKind);
                result = kUnplacedNode;
            }
        }
        if (result == 0) {
            qorPrintSurfaceMeshReport(n, array);
            result = qorSurfaceMesherAdaptor::generateFaceMidNodes(n, array);
            if (CFeWorkSpace::hasInstance())
                CFeWorkSpace::getInstance()->removeOrphanNodes();
        }
    } catch (...) {
        int code = 0;
        if (!qorKnownCodeOfCurrentException(code)) {
            qorRunState::clearPatchEdgeValueMap();
            throw;
        }
        result = code;
    }
    qorRunState::clearPatchEdgeValueMap();
    return result;
}
