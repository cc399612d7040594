// The volume base's work on a finished mesh: tiny edges marked before volume
// meshing, and the tetrahedra that lie on the surface mesh, which are
// removed (the surface takes their other faces) or whose surrounding faces
// are marked for remeshing.
#include <algorithm>
#include <exception>
#include <new>
#include <vector>

#include "AMeshVolume.h"
#include "CUtilMeshEdge.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "qorBoundaryLayerMesher.h"
#include "qorMeshFaceAdjacency.h"
#include "qorReportChannels.h"
#include "qorServices.h"
#include "qorVolumeMesherOptions.h"
#include "qor_error.h"

namespace {

constexpr int kTetraType = 3;
constexpr int kTriangleType = 1;
// A ratio from which a tetrahedron counts as collapsed or badly shaped.
constexpr double kBadRatio = 100.0;

// Dimension of the geometry that owns the node, -1 for none.
int geometryDimension(const INode* node)
{
    // A missing node and a node without an owner both give -1, which keeps them apart from
    // dimension 0, a vertex.
    const IMeshGeometry* geometry = node ? node->queryGeometry() : nullptr;
    return geometry ? geometry->queryDimension() : -1;
}

bool isSkinNode(const INode* node)
{
    // Vertices, edges and faces (0, 1, 2) count as skin. A node owned by a volume (3) or by
    // nothing (-1) does not.
    const int dimension = geometryDimension(node);
    return dimension >= 0 && dimension <= 2;
}

bool hasShortEdge(const IMeshVertex* vertex)
{
    const int n = vertex->queryNumEdges();
    if (n <= 0)
        return false;
    // The array is sized from the announced count, then cut to the number getEdges returns. A
    // negative return is raised to 0 and leaves no edges to test.
    std::vector<IMeshEdge*> edges(static_cast<size_t>(n), nullptr);
    edges.resize(static_cast<size_t>(std::max(0, vertex->getEdges(edges.data()))));
    return std::any_of(edges.begin(), edges.end(), [](const IMeshEdge* e) { return CUtilMeshEdge::isShort(e); });
}

// A vertex without a node next to a short edge: its collapse is under way,
// so the edge is left to it.
bool isHeldByShortNeighbour(const IMeshVertex* vertex)
{
    return vertex && !vertex->queryNode() && hasShortEdge(vertex);
}

// The face's mesh is to be redone, unless it is already or the face is sized
// so fine that remeshing would not help.
void markFace(IMeshFace* face)
{
    if (face && face->queryMeshState() != 1 && face->querySizeScale() > 0.1)
        face->setMeshState(1);
}

// The edge may be null because callers pass the result of a dynamic_cast straight in. Only the
// vertex case of markFacesAround asks for frozen faces to be skipped.
void markFacesOfEdge(IMeshEdge* edge, bool skipFrozen)
{
    if (!edge)
        return;
    std::vector<IMeshFace*> faces;
    edge->queryFaces(faces);
    for (IMeshFace* face : faces)
        if (face && !(skipFrozen && face->isFrozen()))
            markFace(face);
}

// Marks the faces around the element's nodes: a face node its face, an edge
// node the faces of its edge, a vertex node the faces of the vertex's edges
// that are not frozen.
void markFacesAround(const IElement* element)
{
    // Several nodes of one element often lead to the same face. That is harmless, since markFace
    // passes over a face whose mesh state is already 1.
    for (INode* node : element->queryNodeVector()) {
        IMeshGeometry* geometry = node ? node->queryGeometry() : nullptr;
        if (!geometry)
            continue;
        switch (geometry->queryDimension()) {
        case 2:
            markFace(dynamic_cast<IMeshFace*>(geometry));
            break;
        case 1:
            markFacesOfEdge(dynamic_cast<IMeshEdge*>(geometry), false);
            break;
        case 0:
            if (IMeshVertex* vertex = dynamic_cast<IMeshVertex*>(geometry)) {
                const int n = vertex->queryNumEdges();
                // This break leaves the switch, not the loop, so the element's remaining nodes are
                // still handled.
                if (n <= 0)
                    break;
                std::vector<IMeshEdge*> edges(static_cast<size_t>(n), nullptr);
                edges.resize(static_cast<size_t>(std::max(0, vertex->getEdges(edges.data()))));
                for (IMeshEdge* edge : edges)
                    markFacesOfEdge(edge, true);
            }
            break;
        default:
            break;
        }
    }
}

// Corner nodes of the element: every order-th node of its node list.
std::vector<INode*> cornerNodes(const IElement* element)
{
    const ElementNodeList& nodes = element->queryNodeVector();
    // An order below 1 is raised to 1, which prevents a division by zero in the reserve and an
    // endless loop below. A four-node element of order 1 gives back all four nodes.
    const size_t stride = static_cast<size_t>(std::max(1, element->queryOrder()));
    std::vector<INode*> corners;
    corners.reserve(nodes.size() / stride + 1);
    for (size_t i = 0; i < nodes.size(); i += stride)
        corners.push_back(nodes[i]);
    return corners;
}

bool contains(const std::vector<INode*>& nodes, const INode* node)
{
    return std::find(nodes.begin(), nodes.end(), node) != nodes.end();
}

// Ordering by id puts repeated elements side by side, which std::unique needs in canDeleteSkinTet.
bool byId(const IElement* a, const IElement* b) { return a->queryId() < b->queryId(); }

// The two free faces have one owner and it is a mesh face: that face.
IMeshFace* commonMeshFace(const std::vector<IElement*>& freeFaces)
{
    // Only the first two entries are compared. Null also comes back when an entry is missing, when
    // the owners differ, or when the shared owner is not a mesh face.
    if (freeFaces.size() < 2 || !freeFaces[0] || !freeFaces[1])
        return nullptr;
    IMeshGeometry* owner = freeFaces[0]->queryOwner();
    if (!owner || owner != freeFaces[1]->queryOwner())
        return nullptr;
    return dynamic_cast<IMeshFace*>(owner);
}

void reportFeatureEdgeRefusal(int id, int freeFaceCount)
{
    qorLogPrintf(" Tet %d cannot Be deleted - nElementFreeFaces = %d\n", id, freeFaceCount);
}

bool isNotYetBuilt(const TYX::CaeQor::Error& error) { return error.queryCode() == QOR_GENERAL_NOT_IMPLEMENTED; }

}  // namespace

// ---- tiny edges

void AMeshVolume::MarkTinyEdges()
{
    for (IMeshEdge* edge : collectEdgesOfVolume(this)) {
        // Edges that follow a master edge or are already short are left alone. An edge stays a
        // candidate with at most one chain node.
        if (!edge || edge->hasMasterEdge() || CUtilMeshEdge::isShort(edge) || edge->queryNumChainNodes() > 1)
            continue;
        if (isHeldByShortNeighbour(edge->queryStartVertex()) || isHeldByShortNeighbour(edge->queryEndVertex()))
            continue;
        qorLogPrintf("MarkTinyEdges: marking edge %d with only one node\n", edge->queryDisplayId());
        edge->setShortEdgeStatus(1);
    }
}

// ---- tetrahedron quality

bool AMeshVolume::reportTetQuality(bool collapse, bool aspect, int, int* deleted)
{
    // The count is cleared before any work, so the caller reads a valid number even when an error
    // is thrown later.
    if (deleted)
        *deleted = 0;
    int removed = 0;
    bool kept = false;
    // The worst ratios start at -1, so the summary prints -1 when no element was measured.
    double worstCollapse = -1.0;
    double worstAspect = -1.0;
    std::exception_ptr notBuilt;
    try {
        TYX::CaeQor::IElementSupport* support = qorServices::getElementSupport();
        // The loop runs over a copy because removeOrMarkSkinTet can delete the element in hand,
        // and the volume's own list must not change under the iteration.
        const MeshElementList elements(m_zElements);
        for (IElement* element : elements) {
            if (!element)
                break;
            // An element passes with the tetra type or with 4 or 10 nodes. The first one that has
            // none of these ends the whole pass, as a null entry does.
            const int nodeCount = element->queryNumNodes();
            if (element->queryNeutralType() != kTetraType && nodeCount != 10 && nodeCount != 4)
                break;

            double collapseRatio = 0.0;
            double aspectRatio = 0.0;
            element->computeTetraMeasures(collapseRatio, aspectRatio);
            worstCollapse = std::max(worstCollapse, collapseRatio);
            worstAspect = std::max(worstAspect, aspectRatio);

            if (support) {
                INode* corners[20] = {};
                // The upper bound keeps the key nodes within the 20 slots of corners, and the
                // lower one ensures there are four corners to read.
                if (element->queryNumKeyNodes() < 4 || element->queryNumKeyNodes() > 20)
                    continue;
                element->queryKeyNodes(corners);
                double xyz[12];
                bool complete = true;
                // Corner i fills xyz[3i] to xyz[3i + 2], so corner 2 goes to 6, 7 and 8. The first
                // missing corner stops the copying and the element is skipped.
                for (int i = 0; i < 4 && complete; ++i) {
                    complete = corners[i] != nullptr;
                    if (complete)
                        corners[i]->queryCoordinates(xyz + 3 * i);
                }
                if (!complete || !support->checkTet(xyz))
                    continue;
            }

            SkinTetRecord record;
            record.element = element;
            // With the support service, every element that passed checkTet is handled, and the
            // ratio only picks the mode. A ratio of 120 gives mode 2, which may delete, while 40
            // gives mode 3, which only marks. Without the service, 40 is not handled at all.
            if (collapse && (support || collapseRatio >= kBadRatio)) {
                const int result = removeOrMarkSkinTet(&record, collapseRatio >= kBadRatio ? 2 : 3);
                if (result == 0)
                    kept = true;
                else if (result == 1 && deleted)
                    *deleted = ++removed;
            }
            // The record's element is null once the collapse step has deleted it, so this test
            // prevents use of a freed element. Mode 3 never removes, so the deleted count cannot
            // change here.
            if (aspect && record.element && (support || aspectRatio >= kBadRatio))
                if (removeOrMarkSkinTet(&record, 3) == 0)
                    kept = true;
        }
    } catch (const TYX::CaeQor::Error& error) {
        // A service not built yet is not a finished check: it goes on to the
        // caller once the summary is written.
        if (isNotYetBuilt(error))
            notBuilt = std::current_exception();
    } catch (...) {
    }

    // This point is also reached after a caught exception, in which case the ratios cover only the
    // elements measured before it.
    qorLogPrintf(" ---------------------------------------------------------------------------- \n");
    qorLogPrintf(" #### application call back : worst Tet. Collapse Ratio = %g  worst Aspect Ratio = %g \n",
                 worstCollapse, worstAspect);
    qorLogPrintf(" ---------------------------------------------------------------------------- \n");
    // The return value is lost on this path, but the count in deleted keeps the removals already
    // made.
    if (notBuilt)
        std::rethrow_exception(notBuilt);
    return kept;
}

// ---- skin tetrahedra

int AMeshVolume::removeOrMarkSkinTet(SkinTetRecord* record, int mode)
{
    if (!record || !record->element)
        return -1;
    // Either singleton may be null, and a null one does not block the work. The result -1 means
    // the tetrahedron was not considered, as opposed to 0 for kept and 1 for removed.
    qorVolumeMesherOptions* options = qorVolumeMesherOptions::getInstance();
    if (options && options->queryAcceptFrozenQuads())
        return -1;
    const qorBoundaryLayerMesher* layers = qorBoundaryLayerMesher::getInstance();
    if (layers && layers->queryGlobalBoundaryLayer())
        return -1;
    return removeOrMarkApplicableSkinTet(record, mode);
}

// Mode 0 leaves a skin tetrahedron alone, 1 removes it without regard to the checks, 2 removes it
// only if canDeleteSkinTet agrees, and 3 marks the faces around it. A removal that is refused ends
// in marking as well.
int AMeshVolume::removeOrMarkApplicableSkinTet(SkinTetRecord* record, int mode)
{
    if (!record || !record->element)
        return -1;
    IElement* tet = record->element;
    if (tet->queryNeutralType() != kTetraType && tet->queryNumNodes() != 4)
        return -1;
    try {
        const ElementNodeList& nodes = tet->queryNodeVector();
        const bool onSkin = std::all_of(nodes.begin(), nodes.end(), isSkinNode);
        std::vector<IElement*> freeFaces;
        bool remove = false;
        // The skin test comes before the mode, so a tetrahedron with an interior node has its
        // surroundings marked and returns 0 whatever the mode.
        if (!onSkin) {
            qorLogPrintf(" Tet %d cannot Be deleted - All nodes are not on the skin \n", tet->queryId());
        } else if (mode == 0) {
            return 0;
        } else if (mode == 2) {
            remove = canDeleteSkinTet(tet, freeFaces);
        } else if (mode == 1) {
            // The answer is ignored here; the call is made to fill freeFaces. With fewer than two
            // free faces the list stays empty and replaceFreeFacesOfTet does nothing.
            canDeleteSkinTet(tet, freeFaces);
            remove = true;
        } else if (mode != 3) {
            return -1;
        }

        // The element is dismantled first; only a released element is
        // deleted and its place on the surface taken by its other faces.
        // Nodes it leaves unused stay for the orphan-node check.
        if (remove && tet->release(false) == 0) {
            // This call still reads the tetrahedron's nodes, so the delete has to come after it.
            replaceFreeFacesOfTet(tet, freeFaces);
            delete tet;
            // The null tells the caller that the element is gone; reportTetQuality relies on it
            // before its aspect step.
            record->element = nullptr;
            if (queryOrphanCheck() != 1)
                setOrphanCheck(1);
            return 1;
        }
        // Kept (also when its dismantle refused): the faces around it are
        // remeshed.
        markFacesAround(tet);
        return 0;
    } catch (const std::bad_alloc&) {
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    }
}

// Decides from the surface triangles on the tetrahedron's own corners. The faces found are
// appended to freeFaces once there are at least two, even if a feature edge then leads to a
// refusal, so a filled list does not mean consent.
bool canDeleteSkinTet(IElement* tet, std::vector<IElement*>& freeFaces)
{
    if (!tet || tet->queryNeutralType() != kTetraType || tet->queryNumNodes() != 4)
        return false;
    const std::vector<INode*> corners = cornerNodes(tet);

    // Surface triangles at the corners, each once.
    std::vector<IElement*> triangles;
    for (INode* corner : corners) {
        if (!corner)
            continue;
        for (IElement* element : corner->queryElementVector())
            if (element && element->queryDimension() == 2 && element->queryNeutralType() == kTriangleType)
                triangles.push_back(element);
    }
    std::sort(triangles.begin(), triangles.end(), byId);
    // A triangle that uses three of the corners was collected three times, once from each, and
    // must count as one free face.
    triangles.erase(std::unique(triangles.begin(), triangles.end(),
                                [](const IElement* a, const IElement* b) { return a->queryId() == b->queryId(); }),
                    triangles.end());

    std::vector<IElement*> faces;
    for (IElement* triangle : triangles) {
        const ElementNodeList& nodes = triangle->queryNodeVector();
        // A surface triangle whose nodes are all corners of the tetrahedron coincides with one of
        // its four faces.
        if (std::all_of(nodes.begin(), nodes.end(), [&](const INode* n) { return contains(corners, n); }))
            faces.push_back(triangle);
    }
    const int f = static_cast<int>(faces.size());
    if (f <= 1) {
        qorLogPrintf(" Tet %d cannot Be deleted  - nElementFreeFaces = %d\n", tet->queryId(), f);
        return false;
    }
    freeFaces.insert(freeFaces.end(), faces.begin(), faces.end());

    // Every pair of free faces is asked for its common edge, and each edge is kept once by id. Two
    // faces give one edge. Three faces of a tetrahedron give three different edges, so the feature
    // edge test below is not reached.
    std::vector<IElementEdge*> shared;
    for (size_t i = 0; i < faces.size(); ++i)
        for (size_t j = i + 1; j < faces.size(); ++j)
            if (IElementEdge* edge = faces[i]->queryCommonElementEdge(faces[j]))
                if (std::none_of(shared.begin(), shared.end(),
                                 [&](const IElementEdge* e) { return e->queryId() == edge->queryId(); }))
                    shared.push_back(edge);
    if (shared.size() != 1)
        return true;
    if (commonMeshFace(faces))
        return true;

    // Where the shared element edge lies.
    INode* ends[2] = {nullptr, nullptr};
    shared[0]->getEndNodes(ends);
    std::vector<IMeshVertex*> vertices;
    std::vector<IMeshEdge*> edges;
    int onVertices = 0;
    int onEdges = 0;
    for (INode* node : ends) {
        IMeshGeometry* geometry = node ? node->queryGeometry() : nullptr;
        const int dimension = geometry ? geometry->queryDimension() : -1;
        // An end node inside a face means the element edge does not run along a mesh edge, so it
        // cannot lie on a feature edge.
        if (dimension == 2)
            return true;
        if (dimension == 0) {
            // The counters count end nodes while the lists hold distinct owners. Two ends on the
            // same vertex give onVertices 2 but only one entry in vertices.
            ++onVertices;
            IMeshVertex* vertex = dynamic_cast<IMeshVertex*>(geometry);
            if (vertex && std::find(vertices.begin(), vertices.end(), vertex) == vertices.end())
                vertices.push_back(vertex);
        } else if (dimension == 1) {
            ++onEdges;
            IMeshEdge* edge = dynamic_cast<IMeshEdge*>(geometry);
            if (edge && std::find(edges.begin(), edges.end(), edge) == edges.end())
                edges.push_back(edge);
        }
    }

    // With no end on a mesh edge, only an edge joining two different vertices could contain the
    // element edge, so that one is looked up.
    if (onEdges == 0) {
        if (onVertices == 2 && vertices.size() == 2) {
            IMeshEdge* edge = findEdgeBetweenVertices(vertices[0], vertices[1]);
            if (edge && CUtilMeshEdge::isFeatureEdge(edge)) {
                reportFeatureEdgeRefusal(tet->queryId(), f);
                qorLogPrintf(" Tet %d interior element edge is on feature edge - nNodesOnVertices = %d\n",
                             tet->queryId(), 2);
                return false;
            }
        }
        return true;
    }
    // One entry means both ends lie on the same mesh edge, or one does and the other does not lie
    // on any edge. Ends on two different mesh edges do not refuse the removal.
    if (edges.size() == 1 && CUtilMeshEdge::isFeatureEdge(edges[0])) {
        reportFeatureEdgeRefusal(tet->queryId(), f);
        qorLogPrintf(" Tet %d - interior element edge is on feature edge  \n", tet->queryId());
        return false;
    }
    return true;
}

void replaceFreeFacesOfTet(IElement* tet, const std::vector<IElement*>& freeFaces)
{
    // The swap is two triangles for two, so any other number of free faces leaves the surface
    // unchanged.
    if (!tet || freeFaces.size() != 2)
        return;
    const std::vector<INode*> corners = cornerNodes(tet);
    if (corners.size() < 4)
        return;
    // Row t leaves out corner t. When corners 0, 1, 2 run counterclockwise seen from corner 3, all
    // four rows have normals pointing into the tetrahedron, which is away from the mesh that
    // remains once it is gone. Changing the order within a row would flip that triangle.
    static constexpr int kFaces[4][3] = {{2, 1, 3}, {0, 2, 3}, {1, 0, 3}, {0, 1, 2}};

    bool taken[4] = {false, false, false, false};
    for (const IElement* free : freeFaces) {
        if (!free)
            continue;
        const ElementNodeList& nodes = free->queryNodeVector();
        for (int t = 0; t < 4; ++t) {
            const bool covered = std::all_of(std::begin(kFaces[t]), std::end(kFaces[t]), [&](int k) {
                return std::find(nodes.begin(), nodes.end(), corners[static_cast<size_t>(k)]) != nodes.end();
            });
            // If the free faces leave out corners 1 and 2, rows 1 and 2 are taken, and rows 0 and
            // 3 become the new triangles.
            if (covered) {
                taken[t] = true;
                break;
            }
        }
    }

    // The new triangles need one owner. If the free faces belong to different mesh faces, nothing
    // is added or removed here.
    IMeshFace* face = commonMeshFace(freeFaces);
    if (!face)
        return;
    std::vector<IElement*> made;
    bool complete = true;
    for (int t = 0; t < 4; ++t) {
        if (taken[t])
            continue;
        INode* triangle[3] = {corners[static_cast<size_t>(kFaces[t][0])], corners[static_cast<size_t>(kFaces[t][1])],
                              corners[static_cast<size_t>(kFaces[t][2])]};
        IElement* element = face->addTria(triangle, true);
        if (element)
            made.push_back(element);
        else
            complete = false;
    }
    // The new triangles cover what the free faces covered: the free faces
    // leave, or the surface would hold that part twice.  When a triangle
    // could not be made the surface stays as it was.
    const std::vector<IElement*>& leaving = complete ? freeFaces : made;
    // A triangle that refuses its release is not deleted. After a complete swap the pointers in
    // freeFaces may refer to deleted elements, so the caller must not use them again.
    for (IElement* element : leaving)
        if (element && element->release(false) == 0)
            delete element;
}
