/*
 * Grows boundary layers on surfaces that already have a mesh, by sending that mesh to the layer
 * library and rebuilding the faces from what it returns. Callers register faces with AddMeshFace,
 * then let CollectBoundaryLayerFaces pick the affected ones, then call reportErrorCode, which runs
 * the generation. The old mesh is sent first and removed afterwards, so a failure before the
 * removal leaves the faces as they were. The node tag map ties both halves together: it is seeded
 * with the nodes that survive the removal, extended with each new node, and read when elements are
 * built. Failures travel as thrown int codes, while a missing library is only a returned warning
 * code.
 */
#include "qorSurfaceBoundaryLayerMesher.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "BLMM_Interfaces.h"
#include "IElement.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "INode.h"
#include "ISpaceStrategy.h"
#include "qorBLMMLibrary.h"
#include "qorNodeLocation.h"
#include "qorOptionCache.h"
#include "qorProgressMonitor.h"
#include "qorReportChannels.h"
#include "qorRunState.h"
#include "qorServices.h"
#include "qor/qor_supports.h"
#include "qor_error.h"

namespace {

qorSurfaceBoundaryLayerMesher* g_pzInstance = nullptr;

// Codes of the layer step.
constexpr int kLayersNotMade = 248;
// Thrown as a plain int, like the code above, so the std::exception handler in reportErrorCode
// does not stop it and the caller has to catch it.
constexpr int kQuadOnlyGotTriangles = 253;
// Elements of one output group beyond this are not believed.
constexpr uint64_t kMostElements = 100000000;

// One log line of the layer meshers to report channel 1 (cut at 1 KB).
void blmmPrint(const char* format, ...)
{
    // vsnprintf ends the text within the buffer, so a longer line keeps its first 1023 characters
    // and loses its newline.
    char buffer[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    qorLogWrite(1, buffer);
}

void blmmSeparator()
{
    qorLogWrite(1, (std::string(85, '=') + "\n").c_str());
}

// Node tags from the library are 64 bits wide, but the node map is keyed by 32-bit ids. Only the
// low half counts: 4294967301 (2^32 + 5) gives 5, and 4294967295 gives -1.
int32_t lowBits(int64_t tag)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(tag) & 0xffffffffu));
}

std::vector<INode*> allNodesOf(IMeshFace* face)
{
    // A negative count is raised to 0 before the cast, since as size_t it would ask for a huge
    // vector. The second call then shrinks the list to the number of nodes really written.
    std::vector<INode*> nodes(static_cast<size_t>(std::max(face->queryNumAllNodes(), 0)));
    if (!nodes.empty())
        nodes.resize(static_cast<size_t>(std::max(face->getAllNodes(nodes.data()), 0)));
    return nodes;
}

std::vector<INode*> ownNodesOf(IMeshFace* face)
{
    // Sized in the same two steps as allNodesOf. The result is a separate list, so
    // removeNonPersistentNodes can delete nodes while walking it.
    std::vector<INode*> nodes(static_cast<size_t>(std::max(face->queryNumNodes(), 0)));
    if (!nodes.empty())
        nodes.resize(static_cast<size_t>(std::max(face->getNodes(nodes.data()), 0)));
    return nodes;
}

// An edge that takes its nodes from another edge keeps them.
bool takesNodesFromMaster(IMeshEdge* edge)
{
    return edge->hasMasterEdge() || edge->isNodeSharingSlave() || edge->isNodeCopySlave();
}

}  // namespace

qorSurfaceBoundaryLayerMesher* qorSurfaceBoundaryLayerMesher::getInstance()
{
    if (g_pzInstance == nullptr)
        g_pzInstance = new qorSurfaceBoundaryLayerMesher();
    return g_pzInstance;
}

void qorSurfaceBoundaryLayerMesher::releaseInstance()
{
    delete g_pzInstance;
    // Cleared so that the next getInstance builds a new mesher; faces, tags and the warning code
    // of the old one go with it.
    g_pzInstance = nullptr;
}

qorSurfaceBoundaryLayerMesher::qorSurfaceBoundaryLayerMesher() : m_pzOptions(qorServices::getBLOptionsSupport()) {}

qorSurfaceBoundaryLayerMesher::~qorSurfaceBoundaryLayerMesher()
{
    // Balances getLoadedFor2D in loadLibrary; an instance that never got that far has nothing to
    // give back.
    if (m_bHolderTaken)
        qorBLMMLibrary::release();
}

void qorSurfaceBoundaryLayerMesher::AddMeshFace(IMeshFace* face)
{
    if (face == nullptr)
        return;
    m_zFacesById.emplace(face->queryId(), face);
    // The index is the face's position in m_zFaces, so it must be taken before the push_back.
    m_zFaceIndices.emplace(face, static_cast<int>(m_zFaces.size()));
    m_zFaces.push_back(face);
    registerFaceEdges(face);
}

void qorSurfaceBoundaryLayerMesher::registerFaceEdges(IMeshFace* face)
{
    std::vector<IMeshEdge*> edges;
    face->getEdgeVector(edges);
    for (IMeshEdge* edge : edges) {
        if (edge == nullptr)
            continue;
        // Every edge is recorded, with or without layers, because createNewNodes looks up the edge
        // tags of the output here.
        m_zEdgesById.emplace(edge->queryId(), edge);
        int type = 0, layers = 0;
        double first = 0.0, other = 0.0;
        if (queryEdgeLayer(edge, face, &type, &layers, &first, &other))
            m_zLayerEdges.emplace(edge->queryId(), std::make_pair(edge, face));
    }
}

// The host gives an edge's layer settings for a face through the edge's
// extended settings: the face's host id first, then type, layer count,
// first height and the further value.
bool qorSurfaceBoundaryLayerMesher::queryEdgeLayer(IMeshEdge* edge, IMeshFace* face, int* type, int* layers,
                                                   double* first, double* other)
{
    *type = 0;
    *layers = 0;
    *first = 0.0;
    *other = 0.0;
    // The settings are looked up by the face's host id, not by the workspace id that keys the
    // maps. The outputs are zeroed first, so they hold defined values even if nothing is written.
    return edge->getEdgeSettingsEx(face->queryAppId(), type, layers, first, other);
}

// Takes each face with a layer edge, plus registered neighbours across edges that meet an end of
// that layer edge. For a layer edge A-B on face F, edge B-C shared with G brings in G, because
// layers starting at B can put nodes on B-C; an edge C-D of F brings in nobody. Must run after all
// faces are added, and before reportErrorCode, which does nothing on an empty set.
bool qorSurfaceBoundaryLayerMesher::CollectBoundaryLayerFaces()
{
    std::vector<IMeshEdge*> faceEdges;
    std::vector<IMeshFace*> edgeFaces;
    for (const auto& entry : m_zLayerEdges) {
        IMeshEdge* layerEdge = entry.second.first;
        IMeshFace* face = entry.second.second;
        m_zParticipatingFaces.emplace(face->queryId(), face);
        IMeshVertex* start = layerEdge->queryStartVertex();
        IMeshVertex* end = layerEdge->queryEndVertex();
        faceEdges.clear();
        face->getEdgeVector(faceEdges);
        for (IMeshEdge* edge : faceEdges) {
            if (edge == nullptr || edge == layerEdge)
                continue;
            IMeshVertex* a = edge->queryStartVertex();
            IMeshVertex* b = edge->queryEndVertex();
            if (a != start && a != end && b != start && b != end)
                continue;
            edgeFaces.clear();
            edge->queryFaces(edgeFaces);
            // Neighbours that were not registered stay out; sendEdge then freezes the shared edge
            // if such a face is meshed.
            for (IMeshFace* other : edgeFaces)
                if (other != nullptr && other != face && m_zFaceIndices.count(other) != 0)
                    m_zParticipatingFaces.emplace(other->queryId(), other);
        }
    }
    // A separate pass, since the set of faces is complete only now and the edges of the added
    // neighbours are needed too.
    for (const auto& entry : m_zParticipatingFaces) {
        faceEdges.clear();
        entry.second->getEdgeVector(faceEdges);
        for (IMeshEdge* edge : faceEdges)
            if (edge != nullptr)
                m_zParticipatingEdges.emplace(edge->queryId(), edge);
    }
    return !m_zParticipatingFaces.empty();
}

int qorSurfaceBoundaryLayerMesher::reportErrorCode()
{
    // Only std::exception is caught. Before any mesh is removed, for instance when
    // sendFaceElements meets an element without 3 or 4 corners, the error is just logged and the
    // warning code returned. After a removal it becomes kLayersNotMade. Int codes from below pass
    // straight through.
    try {
        GenerateLayersOnFaces();
    } catch (const std::exception& error) {
        blmmPrint("BLMM: Exception caught while generating layers on faces - %s\n", error.what());
        // Faces whose meshes were taken away are not left looking meshed.
        if (m_bMeshesRemoved)
            throw kLayersNotMade;
    }
    return m_iWarningCode;
}

void qorSurfaceBoundaryLayerMesher::loadLibrary()
{
    // An earlier warning suppresses a new load attempt; the pointer from before, if there is one,
    // is used as it is.
    if (m_iWarningCode == 0) {
        try {
            qorBLMMLibrary::getLoadedFor2D();
            // Set before the mesher is requested, so the destructor still releases the library if
            // getSurfaceMesher throws.
            m_bHolderTaken = true;
            m_pzLibrary = qorBLMMLibrary::getSurfaceMesher();
            if (m_pzProgressMonitor != nullptr)
                m_pzProgressMonitor->reportPercent28(10.0);
        } catch (const std::exception&) {
            m_pzLibrary = nullptr;
        }
    }
    if (m_pzLibrary != nullptr) {
        blmmPrint("BLMM: Library loaded, revision number is %d\n", m_pzLibrary->GetRevision());
        blmmSeparator();
    } else {
        // A missing library counts as a warning: GenerateLayersOnFaces returns before sendInput,
        // so the existing meshes remain.
        m_iWarningCode = kLibraryMissing;
        blmmPrint("BLMM: library could not be loaded, setting warning code to %d\n", m_iWarningCode);
        blmmPrint("BLMM: No boundary layers will be generated\n");
    }
}

void qorSurfaceBoundaryLayerMesher::GenerateLayersOnFaces()
{
    if (m_zParticipatingFaces.empty())
        return;
    loadLibrary();
    if (m_iWarningCode == kLibraryMissing || m_pzLibrary == nullptr)
        return;
    sendInput();
    const int code = m_pzLibrary->GenerateLayers();
    if (code != 0) {
        blmmPrint("BLMM: ** Returned error code %d! **\n", code);
        // By now sendInput has removed the old meshes, so this cannot be passed off as a warning.
        throw kLayersNotMade;
    }
    const uint64_t faces = m_pzLibrary->GetNumNewFaces();
    // The order within a face matters: elements look up their nodes by tag, so the nodes come
    // first, and the projection compares element normals, so the elements must exist before it.
    for (uint64_t i = 0; i < faces; ++i) {
        int64_t tag = 0;
        uint64_t count = 0;
        m_pzLibrary->GetNewFace(i, tag, count);
        m_pzLibrary->SetCurrentEntity(tag);
        createNewNodes(i);
        createFaceElements(i);
        projectNewNodes(i);
    }
}

void qorSurfaceBoundaryLayerMesher::sendInput()
{
    // Nodes, elements and edge chains are all read from the live mesh, so these loops have to
    // finish before removeNonPersistentNodes runs.
    for (const auto& entry : m_zParticipatingFaces) {
        IMeshFace* face = entry.second;
        m_pzLibrary->SetCurrentEntity(face->queryId());
        for (INode* node : allNodesOf(face)) {
            double p[3];
            node->queryCoordinates(p);
            m_pzLibrary->AddNode(node->queryId(), p[0], p[1], p[2]);
        }
        sendFaceElements(face);
        if (qorRunState::classifyFaceMesherCode(face) != 0)
            m_pzLibrary->MarkFace(face->queryId());
        double size = 0.0;
        face->queryElementSize(&size);
        m_pzLibrary->SetFaceElementSize(face->queryId(), 0, size);
    }
    for (const auto& entry : m_zParticipatingEdges)
        sendEdge(entry.second);
    for (const auto& entry : m_zLayerEdges) {
        IMeshEdge* edge = entry.second.first;
        IMeshFace* face = entry.second.second;
        m_pzLibrary->SetCurrentEntity(face->queryId());
        int type = 0, layers = 0;
        double first = 0.0, other = 0.0;
        if (queryEdgeLayer(edge, face, &type, &layers, &first, &other))
            m_pzLibrary->SetBoundaryLayerEdge(edge->queryId(), face->queryId(), type == 1, layers, first, other);
    }
    sendOptions();
    // All faces are stripped before any survivor is recorded. In a single loop, stripping a later
    // face could delete a shared edge node already stored in m_zNodeTags and leave a dangling
    // pointer there.
    for (const auto& entry : m_zParticipatingFaces)
        removeNonPersistentNodes(entry.second);
    for (const auto& entry : m_zParticipatingFaces) {
        // What is still attached to the faces is what the new mesh must reuse. Each such node is
        // stored under its own id, so the same tag in the output leads back to it rather than to a
        // duplicate.
        for (INode* node : allNodesOf(entry.second)) {
            const int id = node->queryId();
            m_zNodeTags.emplace(id, node);
            if (m_zHardPoints.count(id) != 0)
                m_pzLibrary->AddUserDefinedNode(id);
            else
                m_pzLibrary->AddPersistentNode(id);
        }
    }
}

void qorSurfaceBoundaryLayerMesher::sendFaceElements(IMeshFace* face)
{
    std::vector<IElement*> elements;
    face->getElementVector(elements);
    for (IElement* element : elements) {
        if (element == nullptr)
            continue;
        // Only the key nodes are sent, and their number alone decides between triangle and quad.
        // Any other number throws, which at this point happens before any mesh is removed.
        const std::vector<INode*> corners = element->queryKeyNodeVector();
        if (corners.size() == 3)
            m_pzLibrary->AddTriangle(face->queryId(), corners[0]->queryId(), corners[1]->queryId(),
                                     corners[2]->queryId());
        else if (corners.size() == 4)
            m_pzLibrary->AddQuad(face->queryId(), corners[0]->queryId(), corners[1]->queryId(),
                                 corners[2]->queryId(), corners[3]->queryId());
        else
            throw std::logic_error("Only linear tri and quad elements are supported as face elements");
    }
}

void qorSurfaceBoundaryLayerMesher::sendEdge(IMeshEdge* edge)
{
    // An edge is sent as frozen too when a meshed face of it stays out of
    // the layers: new nodes on it would not be in that face's mesh.
    bool keep = edge->isFrozen();
    std::vector<IMeshFace*> faces;
    edge->queryFaces(faces);
    for (IMeshFace* face : faces)
        if (face != nullptr && m_zParticipatingFaces.count(face->queryId()) == 0 && face->queryNumElements() > 0)
            keep = true;
    if (keep)
        m_pzLibrary->SetFrozen(edge->queryId());
    std::vector<INode*> chain;
    edge->queryNodeChain(chain);
    // A chain of four nodes gives three segments. Writing i + 1 < size() keeps an empty chain out
    // of the loop, where size() - 1 would wrap around. A null entry drops the segments on both
    // sides of it.
    for (size_t i = 0; i + 1 < chain.size(); ++i)
        if (chain[i] != nullptr && chain[i + 1] != nullptr)
            m_pzLibrary->AddEdge(edge->queryId(), chain[i]->queryId(), chain[i + 1]->queryId());
}

void qorSurfaceBoundaryLayerMesher::sendOptions()
{
    if (m_pzOptions == nullptr || m_pzLibrary == nullptr)
        return;
    // The switches are sent even when off, so a value set in the library by an earlier run does
    // not linger. The doubles 0 to 3 are sent only when the switch they belong to is on.
    m_pzLibrary->SetQuadraticLayers(m_pzOptions->queryBoundaryLayerElementOrder() == 2);
    double a = 0.0, b = 0.0;
    const bool first = m_pzOptions->queryBoolOption0(&a, &b);
    m_pzLibrary->SetBoolOption(0, first);
    if (first) {
        m_pzLibrary->SetDoubleOption(0, a);
        m_pzLibrary->SetDoubleOption(1, b);
    }
    double c = 0.0;
    if (m_pzOptions->queryBoolOption1(&c)) {
        m_pzLibrary->SetBoolOption(1, true);
        m_pzLibrary->SetDoubleOption(2, c);
    } else {
        m_pzLibrary->SetBoolOption(1, false);
    }
    double d = 0.0;
    if (m_pzOptions->queryBoolOption2(&d)) {
        m_pzLibrary->SetBoolOption(2, true);
        m_pzLibrary->SetDoubleOption(3, d);
    } else {
        m_pzLibrary->SetBoolOption(2, false);
    }
    m_pzLibrary->SetDoubleOption(4, m_pzOptions->queryDoubleOption4());
    m_pzLibrary->SetDoubleOption(5, m_pzOptions->queryDoubleOption5());
    m_pzLibrary->SetDoubleOption(6, m_pzOptions->queryDoubleOption6());
    // Switch 3 and double 7 are fixed here and do not come from the host's options.
    m_pzLibrary->SetBoolOption(3, true);
    m_pzLibrary->SetDoubleOption(7, 2.0);
    m_pzLibrary->SetBoolOption(5, m_pzOptions->queryBoolOption5());
}

void qorSurfaceBoundaryLayerMesher::removeNonPersistentNodes(IMeshFace* face)
{
    // A frozen face keeps its whole mesh; createFaceElements leaves out the same faces when it
    // adds elements.
    if (face->isFrozen())
        return;
    face->deleteMesh(false);
    // From here on reportErrorCode turns a caught exception into a thrown code, because the face
    // no longer has its old mesh.
    m_bMeshesRemoved = true;
    auto walk = [this](const std::vector<INode*>& nodes) {
        for (INode* node : nodes) {
            if (node == nullptr)
                continue;
            // Hard points are kept and remembered, so sendInput can declare them as user-defined
            // nodes. Other nodes are deleted only when release answers 0; a node still held
            // elsewhere lives on.
            if (node->isHardPoint())
                m_zHardPoints.emplace(node->queryId(), node);
            else if (node->release() == 0)
                delete node;
        }
    };
    std::vector<IMeshEdge*> edges;
    face->getEdgeVector(edges);
    std::vector<INode*> nodes;
    for (IMeshEdge* edge : edges) {
        // The nodes of such an edge are governed by the edge it takes them from, so they are not
        // released through this one.
        if (edge == nullptr || takesNodesFromMaster(edge))
            continue;
        nodes.clear();
        edge->queryOwnNodes(nodes);
        walk(nodes);
    }
    walk(ownNodesOf(face));
}

IMeshFace* qorSurfaceBoundaryLayerMesher::registeredFace(int64_t tag) const
{
    // Unlike node tags, face tags are not truncated: 4294967297 would wrap to 1 and pick an
    // unrelated face. Out of range or unknown gives null, and callers skip the face.
    if (tag < INT32_MIN || tag > INT32_MAX)
        return nullptr;
    const auto found = m_zFacesById.find(static_cast<int>(tag));
    return found != m_zFacesById.end() ? found->second : nullptr;
}

INode* qorSurfaceBoundaryLayerMesher::nodeWithTag(int64_t tag) const
{
    // at() throws std::out_of_range for an unknown tag; reportErrorCode catches it and, with the
    // meshes gone, throws kLayersNotMade.
    return m_zNodeTags.at(lowBits(tag));
}

void qorSurfaceBoundaryLayerMesher::createNewNodes(uint64_t index)
{
    // The module's edges come first: their nodes are made on the mesh
    // edges at the points' projections.  Later faces find them made.
    const uint64_t edges = m_pzLibrary->GetNumNewEdges();
    // The edge list belongs to the whole output, not to one face, so it is handled only for index
    // 0. With three faces and five edges the body runs five times in the first call and not at all
    // in the other two. It comes before the face lookup, so it happens even if face 0 is not
    // registered.
    for (uint64_t j = 0; index == 0 && j < edges; ++j) {
        int64_t edgeTag = 0;
        uint64_t count = 0;
        m_pzLibrary->GetNewEdge(j, edgeTag, count);
        const auto found = edgeTag >= INT32_MIN && edgeTag <= INT32_MAX ? m_zEdgesById.find(static_cast<int>(edgeTag))
                                                                         : m_zEdgesById.end();
        // An edge that belongs to no registered face is passed over.
        if (found == m_zEdgesById.end())
            continue;
        IMeshEdge* edge = found->second;
        // The edge in the type that queryGeometry returns, so the two pointers can be compared
        // below.
        IMeshGeometry* self = dynamic_cast<IMeshGeometry*>(edge);
        for (uint64_t k = 0; k < count; ++k) {
            int64_t tag = 0;
            double point[3] = {0.0, 0.0, 0.0};
            m_pzLibrary->GetNewEdgeNode(j, k, tag, point[0], point[1], point[2]);
            double closest[3] = {0.0, 0.0, 0.0};
            double parameter = 0.0, distance = 0.0;
            // A failed projection or a parameter that is not finite ends the run, since the
            // parameter is stored on the node.
            if (edge->projectPointOnEdge(point, closest, &parameter, &distance, false) <= 0 ||
                !std::isfinite(parameter))
                throw std::logic_error("Could not find or create node on meshEdge");
            const int32_t key = lowBits(tag);
            const auto known = m_zNodeTags.find(key);
            // A tag already in the map means the node survived the removal or was made for an
            // earlier edge; making another would split the mesh at that point.
            INode* node = known != m_zNodeTags.end() ? known->second : edge->createNodeOnEdge(closest);
            if (node == nullptr)
                throw std::logic_error("Could not find or create node on meshEdge");
            m_zNodeTags.emplace(key, node);
            // Nodes of the vertices (and of other geometry) keep their place.
            if (node->queryGeometry() == self) {
                node->setThirdSize(parameter);
                node->setCoordinates(closest);
            }
        }
        // Sorted once, after all nodes of this edge have their parameter and position.
        edge->sortNodes();
    }

    int64_t faceTag = 0;
    uint64_t count = 0;
    m_pzLibrary->GetNewFace(index, faceTag, count);
    IMeshFace* face = registeredFace(faceTag);
    if (face == nullptr)
        return;
    for (uint64_t j = 0; j < count; ++j) {
        int64_t tag = 0;
        double x = 0.0, y = 0.0, z = 0.0;
        m_pzLibrary->GetNewFaceNode(index, j, tag, x, y, z);
        const int32_t key = lowBits(tag);
        // Corner, edge and hard point nodes are already known by now, so only nodes that are new
        // to the face are created in it.
        if (m_zNodeTags.count(key) != 0)
            continue;
        INode* node = face->createNode(x, y, z);
        if (node == nullptr)
            throw std::logic_error("Could not create node on face");
        m_zNodeTags.emplace(key, node);
    }
}

void qorSurfaceBoundaryLayerMesher::createFaceElements(uint64_t index)
{
    int64_t faceTag = 0;
    m_pzLibrary->GetOutputFace(index, faceTag);
    uint64_t t1 = 0, q1 = 0, t2 = 0, q2 = 0;
    m_pzLibrary->GetOutputCounts(index, t1, q1, t2, q2);
    IMeshFace* face = registeredFace(faceTag);
    // A frozen face still has its old elements, and adding the output would cover it twice.
    if (face == nullptr || face->isFrozen())
        return;
    // Only the first triangle group is tested. The code is stored on the face as well as thrown,
    // and the remaining faces are not processed.
    if (t1 > 0 && qorOptionCache::getEffectiveQuadOnlyOption() == 1) {
        face->setMeshState(kQuadOnlyGotTriangles);
        throw kQuadOnlyGotTriangles;
    }
    // Exactly 100000000 still passes; one more in any group throws before a single element is
    // made.
    if (t1 > kMostElements || q1 > kMostElements || t2 > kMostElements || q2 > kMostElements)
        throw std::logic_error("Too many elements for a face");
    // One loop serves all four groups: the reader is passed as a member function pointer, and
    // corners decides how many of the four tags are used and which add call is made.
    auto make = [&](uint64_t n, int corners, void (IBLMMSurfaceMesher::*read)(uint64_t, uint64_t, int64_t*)) {
        for (uint64_t k = 0; k < n; ++k) {
            int64_t tags[4] = {0, 0, 0, 0};
            (m_pzLibrary->*read)(index, k, tags);
            INode* nodes[4] = {nullptr, nullptr, nullptr, nullptr};
            for (int c = 0; c < corners; ++c)
                nodes[c] = nodeWithTag(tags[c]);
            IElement* element = corners == 3 ? face->addTria(nodes, true) : face->addQuad(nodes, true);
            if (element == nullptr)
                throw std::logic_error("Could not create element on face");
        }
    };
    make(t1, 3, &IBLMMSurfaceMesher::GetTriangle1);
    make(q1, 4, &IBLMMSurfaceMesher::GetQuad1);
    make(t2, 3, &IBLMMSurfaceMesher::GetTriangle2);
    make(q2, 4, &IBLMMSurfaceMesher::GetQuad2);
    // Reached only when all four groups were built, since every failure above throws.
    face->setMeshState(0);
}

void qorSurfaceBoundaryLayerMesher::projectNewNodes(uint64_t index)
{
    int64_t faceTag = 0;
    uint64_t count = 0;
    m_pzLibrary->GetNewFace(index, faceTag, count);
    IMeshFace* face = registeredFace(faceTag);
    if (face == nullptr)
        return;
    // Boundary nodes are placed and the face's nodes mapped to the parameter plane first, because
    // the loop below reads each node's uv location.
    face->projectBoundaryNodes(true);
    face->remapNodesToParameterPlane();
    ISpaceStrategy* strategy = face->getSpaceStrategy();
    if (strategy == nullptr)
        return;
    const int interpolation = qorOptionCache::getInterpolationOption();
    for (INode* node : allNodesOf(face)) {
        IMeshGeometry* geometry = node->queryGeometry();
        double uv[2] = {0.0, 0.0};
        // Only nodes lying on a surface are moved. Nodes of edges and vertices keep the position
        // their own geometry gave them, as neighbouring faces share it.
        if (geometry == nullptr || geometry->queryDimension() != 2 || !get2dLocation(node, face, uv))
            continue;
        // Taken before the move, since ElementNormalsAtNode reads the current coordinates.
        const std::vector<std::array<double, 3>> before = ElementNormalsAtNode(node);
        double x = 0.0, y = 0.0, z = 0.0;
        // A nonzero answer means there is no usable point, and the node stays where the library
        // put it.
        if (strategy->mapToSpace(uv[0], uv[1], &x, &y, &z, interpolation) != 0)
            continue;
        double old[3];
        node->queryCoordinates(old);
        node->setCoordinates(x, y, z);
        // The new position is undone when it would turn over an element at this node.
        if (isReversingMove(before, ElementNormalsAtNode(node)))
            node->setCoordinates(old);
    }
}

std::vector<std::array<double, 3>> qorSurfaceBoundaryLayerMesher::ElementNormalsAtNode(INode* node)
{
    // Elements are skipped by shape and connectivity, never by position. The lists made before and
    // after a move therefore match entry by entry, as isReversingMove requires.
    std::vector<std::array<double, 3>> normals;
    double n[3];
    node->queryCoordinates(n);
    for (IElement* element : node->queryElementVector()) {
        if (element == nullptr)
            continue;
        const std::vector<INode*> corners = element->queryKeyNodeVector();
        double a[3], b[3], c[3];
        if (element->queryShape() == 3 && corners.size() == 3) {
            corners[0]->queryCoordinates(a);
            corners[1]->queryCoordinates(b);
            corners[2]->queryCoordinates(c);
        } else if (element->queryShape() == 4 && corners.size() == 4) {
            // A quad is judged by the triangle at this node's corner. In the unit square (0,0),
            // (1,0), (1,1), (0,1) with the node at (0,0), b is (0,1) and c is (1,0), giving z =
            // -0.5. That sign is opposite to a triangle's with the same winding, which is harmless
            // because an element is compared only with itself.
            size_t at = 0;
            while (at < 4 && corners[at] != node)
                ++at;
            if (at == 4)
                continue;
            for (int k = 0; k < 3; ++k)
                a[k] = n[k];
            corners[(at + 3) % 4]->queryCoordinates(b);
            corners[(at + 1) % 4]->queryCoordinates(c);
        } else {
            continue;
        }
        const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        // Half the cross product, so the vector's length is the triangle's area and its direction
        // the normal.
        normals.push_back({0.5 * (u[1] * v[2] - u[2] * v[1]), 0.5 * (u[2] * v[0] - u[0] * v[2]),
                           0.5 * (u[0] * v[1] - u[1] * v[0])});
    }
    return normals;
}

bool qorSurfaceBoundaryLayerMesher::isReversingMove(const std::vector<std::array<double, 3>>& before,
                                                    const std::vector<std::array<double, 3>>& after)
{
    const size_t n = std::min(before.size(), after.size());
    for (size_t i = 0; i < n; ++i) {
        const auto& p = before[i];
        const auto& q = after[i];
        const double lengthBefore = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        const double lengthAfter = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
        // A zero length before the move has no ratio and counts as an unlimited change; its dot
        // product is 0, though, so it cannot block a move.
        const double change = lengthBefore > 0.0 ? std::fabs(lengthAfter / lengthBefore - 1.0) : HUGE_VAL;
        // Both tests must hold. From (0,0,0.5) to (0,0,-0.1) the change is |0.2 - 1| = 0.8 and the
        // dot product -0.05, so the move is refused; shrinking to (0,0,0.1) gives the same change
        // but a positive product, and is accepted.
        if (change > 0.5 && p[0] * q[0] + p[1] * q[1] + p[2] * q[2] < 0.0)
            return true;
    }
    return false;
}
