// What the layer library is told about a volume: its mesh edges and face
// meshes with their layer settings and frozen state, which nodes must stay,
// and the host's layer options.  The face meshes the library re-meshes are
// deleted here.
#include <algorithm>
#include <map>
#include <stdexcept>
#include <vector>

#include "BLMM_Interfaces.h"
#include "IElement.h"
#include "IHardPoint.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "qorBoundaryLayerMesher.h"
#include "qorFaceDependencyRecord.h"
#include "qorServices.h"

namespace {

// The face's elements, or none.
std::vector<IElement*> faceElementsOf(IMeshFace* face)
{
    // Sized by the announced count and then cut to what getElements() really returned, so no
    // unfilled null entries stay at the end.
    std::vector<IElement*> elements(static_cast<size_t>(std::max(face->queryNumElements(), 0)));
    if (!elements.empty())
        elements.resize(static_cast<size_t>(std::clamp(face->getElements(elements.data()), 0,
                                                       static_cast<int>(elements.size()))));
    return elements;
}

// The face's mesh edges ordered by id, without repeats, added to `edges`.
void addFaceEdges(IMeshFace* face, std::map<int, IMeshEdge*>& edges)
{
    std::vector<IMeshEdge*> list;
    face->getEdgeVector(list);
    // emplace keeps the first entry of an id, so an edge between two faces of the volume is held
    // once. The map also makes the order of sending follow the ids.
    for (IMeshEdge* edge : list)
        if (edge != nullptr)
            edges.emplace(edge->queryId(), edge);
}

// The nodes a volume's mesh holds now (its faces' nodes before it has
// elements).
std::vector<INode*> meshNodesOf(IMeshVolume* volume)
{
    std::vector<INode*> nodes(static_cast<size_t>(std::max(volume->queryNumMeshNodes(), 0)));
    if (!nodes.empty())
        nodes.resize(static_cast<size_t>(std::clamp(volume->getMeshNodes(nodes.data()), 0,
                                                    static_cast<int>(nodes.size()))));
    return nodes;
}

// Gives 0 for a node that is not an IHardPoint object; the id is only used for printing.
int hardPointIdOf(INode* node)
{
    const auto* point = dynamic_cast<IHardPoint*>(node);
    return point != nullptr ? point->queryId() : 0;
}

}  // namespace

// Each mesh edge is sent once as a row of straight segments between corner nodes, all under the
// edge's id.
void qorBoundaryLayerMesher::SendInputEdges(IMeshVolume* volume)
{
    std::map<int, IMeshEdge*> edges;
    // Faces without elements are left out here just as SendInputFaces leaves them out.
    for (IMeshFace* face : volume->getFaceVector())
        if (face != nullptr && face->queryNumElements() > 0)
            addFaceEdges(face, edges);
    print("BLMM:   Sending %d edges as input...\n", static_cast<int>(edges.size()));
    std::vector<INode*> chain;
    for (const auto& [id, edge] : edges) {
        edge->queryNodeChain(chain);
        INode* previous = nullptr;
        for (INode* node : chain) {
            // Mid-nodes are stepped over without touching `previous`, so a segment joins the
            // corners on both sides. A chain 1, m, 2, n, 3 with mid-nodes m and n sends (1, 2) and
            // (2, 3).
            if (node == nullptr || node->isMidnode() || node->isDropMidNode())
                continue;
            if (previous != nullptr)
                m_pzVolumeMesher->AddEdge(id, previous->queryId(), node->queryId());
            previous = node;
        }
    }
}

// For each meshed face the frozen state goes first, then the elements, then the layer settings.
// Needs the shared ids from FindBoundaryLayerFaces.
void qorBoundaryLayerMesher::SendInputFaces(IMeshVolume* volume)
{
    const std::vector<IMeshFace*> faces = volume->getFaceVector();
    print("BLMM:   Sending %d faces as input...\n", static_cast<int>(faces.size()));
    const int hostId = volume->queryAppId();
    for (IMeshFace* face : faces) {
        if (face == nullptr)
            continue;
        const int faceId = face->queryId();
        if (face->queryNumElements() <= 0) {
            print("BLMM:      Face %d skipped because it has NO elements...\n", faceId);
            continue;
        }
        int type = 0;
        int layers = 0;
        double first = 0.0;
        double other = 0.0;
        // Asked for this volume only; a shared face can have layers on one side and none on the
        // other.
        const bool isBL = face->queryBoundaryLayer(hostId, &type, &layers, &first, &other);

        const bool frozen = face->isFrozen();
        const bool shared = m_zSharedFaceIds.count(faceId) != 0;
        const bool hostFrozen = face->queryBoundaryLayerFaceFlag();
        // The host's flag freezes a face only if no other volume shares it, while the face's own
        // frozen state counts in any case. The dependency record is read only if neither has
        // settled the matter.
        bool sendFrozen = frozen || (hostFrozen && !shared);
        if (!sendFrozen)
            sendFrozen = IsHostConstrainedFace(face);
        if (sendFrozen) {
            m_pzVolumeMesher->SetFrozen(faceId);
            print("BLMM:    Setting face %d as frozen\n", faceId);
            // Has to happen before the elements are read below, so that the library is sent the
            // triangles. It changes the face's own mesh too.
            if (face->queryElementType() == 4 && !isBL)
                face->splitQuadsToTrias(0);
        }

        for (IElement* element : faceElementsOf(face)) {
            if (element == nullptr)
                continue;
            // Only key nodes are taken, and their number tells triangle from quad. Another number
            // throws, which ModifyMeshingVolumes turns into code 247.
            const std::vector<INode*> corners = element->queryKeyNodeVector();
            if (corners.size() == 3)
                m_pzVolumeMesher->AddTriangle(faceId, corners[0]->queryId(), corners[1]->queryId(),
                                              corners[2]->queryId());
            else if (corners.size() == 4)
                m_pzVolumeMesher->AddQuad(faceId, corners[0]->queryId(), corners[1]->queryId(),
                                          corners[2]->queryId(), corners[3]->queryId());
            else
                throw std::logic_error("Only linear tri and quad elements are supported as face elements");
        }

        if (isBL) {
            m_pzVolumeMesher->SetBoundaryLayerFace(faceId, type == 1, layers, first, other);
            m_zLayerFaceIds.insert(faceId);
            print("BLMM:    Setting face %d as a face with a BL...\n", faceId);
            print("BLMM:      (Type: %d  NumLayers: %d  FirstLayer: %f  OtherValue: %f\n", type, layers, first, other);
        }
    }
}

// A face counts only if it is a dependent target and its record is in mapping mode. Sending,
// clearing and rebuilding all use this test and must agree: a face cleared in one step but taken
// as kept in another would end without elements.
bool qorBoundaryLayerMesher::IsHostConstrainedFace(IMeshFace* face)
{
    int source = 0;
    if (!isTargetDependentFace(face, &source))
        return false;
    qorFaceDependency dependency;
    dependency.reset(0, false);
    face->getDependencyRecord(dependency.host());
    return dependency.record().bMappingMode;
}

// Clears the faces the library will mesh anew, then deletes the nodes nobody holds any more. Hard
// points are set aside in m_zHardPoints, which SetPersistentNodes and RemoveInactiveHardPoints
// read later.
void qorBoundaryLayerMesher::RemoveNonPersistentNodes(IMeshVolume* volume)
{
    std::map<int, IMeshEdge*> edges;
    std::vector<IMeshFace*> cleared;
    for (IMeshFace* face : volume->getFaceVector()) {
        if (face == nullptr || face->isFrozen() || IsHostConstrainedFace(face))
            continue;
        // All faces lose their elements before any node is walked, because nodes on an edge are
        // shared by neighbouring faces.
        face->deleteMesh(false);
        addFaceEdges(face, edges);
        cleared.push_back(face);
    }

    int deleted = 0;
    const auto walk = [&](const std::vector<INode*>& nodes) {
        for (INode* node : nodes) {
            if (node == nullptr)
                continue;
            if (node->isHardPoint()) {
                m_zHardPoints.insert(node);
            } else if (node->release() == 0) {
                // The tag entry goes before the node, while its id can still be read; otherwise
                // GetNodeWithTag could hand out a deleted node. The pointer is compared so that
                // another node's entry under the same id stays.
                const auto tag = m_zNodeTags.find(node->queryId());
                if (tag != m_zNodeTags.end() && tag->second.node == node)
                    m_zNodeTags.erase(tag);
                delete node;
                ++deleted;
            }
        }
    };
    std::vector<INode*> nodes;
    for (const auto& [id, edge] : edges) {
        // This edge shares its nodes with a master edge, so they are not released through it as
        // well.
        if (edge->hasMasterEdge() && edge->isNodeSharingSlave())
            continue;
        edge->queryOwnNodes(nodes);
        walk(nodes);
    }
    for (IMeshFace* face : cleared) {
        // The vector is reused, so it is filled with nulls again and then cut to the count
        // getNodes() returned.
        nodes.assign(static_cast<size_t>(std::max(face->queryNumNodes(), 0)), nullptr);
        if (!nodes.empty())
            nodes.resize(static_cast<size_t>(std::clamp(face->getNodes(nodes.data()), 0,
                                                        static_cast<int>(nodes.size()))));
        walk(nodes);
    }
    print("BLMM:   %d nodes have been deleted on the envelope of vol %d \n", deleted, volume->queryId());
    for (INode* node : m_zHardPoints) {
        double p[3];
        node->queryCoordinates(p);
        print("BLMM:   Found a hard point for node %d at (%f %f %f)\n", node->queryId(), p[0], p[1], p[2]);
        print("BLMM:     Hard point ID is %d\n", hardPointIdOf(node));
    }
}

// Tells the library which nodes must stay. It relies on RemoveNonPersistentNodes having run for
// every layered volume, since m_zHardPoints decides how a node is announced.
void qorBoundaryLayerMesher::SetPersistentNodes(IMeshVolume* volume)
{
    const int order = GetBoundaryLayerElementOrder();
    for (IMeshFace* face : volume->getFaceVector()) {
        // Only faces frozen at another element order than the layers' pass this test, for example
        // a face frozen at order 2 when the layers have order 1. All their nodes are sent, not
        // just the corners.
        if (face == nullptr || !face->isFrozen() || face->queryFrozenOrder() == order)
            continue;
        std::vector<INode*> nodes(static_cast<size_t>(std::max(face->queryNumAllNodes(), 0)));
        if (!nodes.empty())
            nodes.resize(static_cast<size_t>(std::clamp(face->getAllNodes(nodes.data()), 0,
                                                        static_cast<int>(nodes.size()))));
        for (INode* node : nodes)
            if (node != nullptr)
                m_pzVolumeMesher->AddFrozenFaceNode(node->queryId());
    }
    const std::vector<INode*> nodes = meshNodesOf(volume);
    print("BLMM:  Setting %d persistent/user-defined nodes...\n", static_cast<int>(nodes.size()));
    for (INode* node : nodes) {
        if (node == nullptr)
            continue;
        // A node is announced as one kind or the other, never both.
        if (m_zHardPoints.count(node) != 0)
            m_pzVolumeMesher->AddUserDefinedNode(node->queryId());
        else
            m_pzVolumeMesher->AddPersistentNode(node->queryId());
    }
}

// Bool and double options are numbered separately: bool 0 brings doubles 0 and 1, bool 1 brings
// double 2, and bool 2 brings double 3. The doubles are sent only when their bool is on.
void qorBoundaryLayerMesher::SendOptions()
{
    if (m_pzOptions == nullptr || m_pzVolumeMesher == nullptr)
        return;
    IBLMMVolumeMesher* library = m_pzVolumeMesher;
    library->SetQuadraticLayers(m_pzOptions->queryBoundaryLayerElementOrder() == 2);
    double a = 0.0;
    double b = 0.0;
    const bool angles = m_pzOptions->queryBoolOption0(&a, &b);
    library->SetBoolOption(0, angles);
    if (angles) {
        library->SetDoubleOption(0, a);
        library->SetDoubleOption(1, b);
    }
    double c = 0.0;
    if (m_pzOptions->queryBoolOption1(&c)) {
        library->SetBoolOption(1, true);
        library->SetDoubleOption(2, c);
    } else {
        library->SetBoolOption(1, false);
    }
    double d = 0.0;
    if (m_pzOptions->queryBoolOption2(&d)) {
        library->SetBoolOption(2, true);
        library->SetDoubleOption(3, d);
    } else {
        library->SetBoolOption(2, false);
    }
    library->SetDoubleOption(4, m_pzOptions->queryDoubleOption4());
    library->SetDoubleOption(5, m_pzOptions->queryDoubleOption5());
    library->SetDoubleOption(6, m_pzOptions->queryDoubleOption6());
    // Bool option 3 and double option 7 are fixed here and don't come from the host's options.
    library->SetBoolOption(3, true);
    library->SetDoubleOption(7, 2.0);
    library->SetBoolOption(5, m_pzOptions->queryBoolOption5());
}
