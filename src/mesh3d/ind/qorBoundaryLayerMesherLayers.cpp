// The layer library's output turned into the mesh database: its node tags,
// the nodes it made on faces, edges and inside volumes, the re-meshed faces,
// the layer elements, and the dropped mid-nodes that linear layers need next
// to a quadratic volume mesh.
#include <algorithm>
#include <exception>
#include <map>
#include <stdexcept>
#include <vector>

#include "BLMM_Interfaces.h"
#include "CFemFactory.h"
#include "IEdge.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IHardPoint.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "qorBoundaryLayerMesher.h"

namespace {

// Keyed by 64-bit ids because the library hands its face tags back in that width; the tags are the
// ids SendInputFaces sent.
std::map<std::int64_t, IMeshFace*> facesById(IMeshVolume* volume)
{
    std::map<std::int64_t, IMeshFace*> faces;
    for (IMeshFace* face : volume->getFaceVector())
        if (face != nullptr)
            faces.emplace(face->queryId(), face);
    return faces;
}

// A tag outside this volume's faces throws, so a face mesh can't end up on a wrong face.
IMeshFace* faceWithTag(const std::map<std::int64_t, IMeshFace*>& faces, std::int64_t tag)
{
    const auto found = faces.find(tag);
    if (found == faces.end())
        throw std::logic_error("Could not find face with tag");
    return found->second;
}

int hardPointIdOfNode(INode* node)
{
    const auto* point = dynamic_cast<IHardPoint*>(node);
    return point != nullptr ? point->queryId() : 0;
}

}  // namespace

// Nodes were sent under their own ids, so each surviving node is entered with its id as tag. After
// this, input nodes and nodes the library made are found the same way, through GetNodeWithTag. It
// has to run after the deletions and before CreateNewNodes.
void qorBoundaryLayerMesher::MapAllRemainingNodes()
{
    std::vector<INode*> nodes;
    for (size_t c = 0; c < m_zVolumes.size(); ++c) {
        if (!m_zHasBL[c])
            continue;
        IMeshVolume* volume = m_zVolumes[c];
        // assign() refills the reused vector with nulls, so nothing from the volume before is left
        // in it.
        nodes.assign(static_cast<size_t>(std::max(volume->queryNumMeshNodes(), 0)), nullptr);
        if (!nodes.empty())
            nodes.resize(static_cast<size_t>(std::clamp(volume->getMeshNodes(nodes.data()), 0,
                                                        static_cast<int>(nodes.size()))));
        print("BLMM: MapAllRemainingNodes: volume %d has %d nodes -- mapping them...\n", volume->queryId(),
              static_cast<int>(nodes.size()));
        for (INode* node : nodes)
            if (node != nullptr)
                MapNodeTag(node->queryId(), node);
    }
}

// The first node entered for a tag wins, since emplace doesn't overwrite; a node on a face between
// two volumes is offered twice and stored once. A null node is not stored, so a later lookup
// throws and doesn't return null.
void qorBoundaryLayerMesher::MapNodeTag(std::int64_t tag, INode* node)
{
    if (node != nullptr)
        m_zNodeTags.emplace(tag, TaggedNode{node, node->queryId()});
}

// Doesn't return for an unknown tag, which lets callers use the result without a null check. The
// exception ends as code 250 or 251, depending on the stage.
INode* qorBoundaryLayerMesher::GetNodeWithTag(std::int64_t tag) const
{
    const auto found = m_zNodeTags.find(tag);
    if (found == m_zNodeTags.end())
        throw std::logic_error("qorBoundaryLayerMesher::GetNodeWithTag() -- nodeTag could not be found");
    return found->second.node;
}

// Makes the library's new nodes in the mesh database and enters their tags, which
// CreateFaceElements and AddSolidElementsToVolume need to find corners. Tags are shared by all
// volumes, so a node made for one volume is used again by its neighbour. The volume must be the
// library's current entity.
void qorBoundaryLayerMesher::CreateNewNodes(IMeshVolume* volume)
{
    IBLMMVolumeMesher* library = m_pzVolumeMesher;
    const std::map<std::int64_t, IMeshFace*> faces = facesById(volume);
    std::map<std::int64_t, IMeshEdge*> edges;
    for (const auto& [id, face] : faces) {
        std::vector<IMeshEdge*> list;
        face->getEdgeVector(list);
        for (IMeshEdge* edge : list)
            if (edge != nullptr && edge->queryNumChainNodes() != 0)
                edges.emplace(edge->queryId(), edge);
    }

    // Nodes on faces: a tag already known keeps its node.
    const std::uint64_t numFaces = library->GetNumNewFaces();
    print("BLMM:   Creating nodes on %d faces (num faces: %d) for volume ID %d\n", static_cast<int>(numFaces),
          static_cast<int>(faces.size()), volume->queryId());
    std::uint64_t onFaces = 0;
    for (std::uint64_t i = 0; i < numFaces; ++i) {
        std::int64_t faceTag = 0;
        std::uint64_t count = 0;
        library->GetNewFace(i, faceTag, count);
        IMeshFace* face = faceWithTag(faces, faceTag);
        for (std::uint64_t j = 0; j < count; ++j) {
            std::int64_t tag = 0;
            double x = 0.0;
            double y = 0.0;
            double z = 0.0;
            library->GetNewFaceNode(i, j, tag, x, y, z);
            // Tested before createNode() is called, so no second node is made at the same place
            // for a face that two volumes share.
            if (m_zNodeTags.count(tag) == 0)
                MapNodeTag(tag, face->createNode(x, y, z));
        }
        // Counts what the library reported, nodes already known included.
        onFaces += count;
    }
    print("BLMM:     Created a total of %d nodes on faces\n", static_cast<int>(onFaces));

    // Nodes on edges, with their curve parameters.
    const std::uint64_t numEdges = library->GetNumNewEdges();
    print("BLMM:   Creating nodes on %d edges for volume ID %d\n", static_cast<int>(numEdges), volume->queryId());
    std::uint64_t onEdges = 0;
    for (std::uint64_t j = 0; j < numEdges; ++j) {
        std::int64_t edgeTag = 0;
        std::uint64_t count = 0;
        library->GetNewEdge(j, edgeTag, count);
        const auto found = edges.find(edgeTag);
        // An edge is known only if it belongs to one of this volume's faces and has chain nodes.
        if (found == edges.end())
            throw std::logic_error("Could not find meshEdge with tag");
        IMeshEdge* edge = found->second;
        IEdge* geometry = edge->queryGeomEdge();
        // On a closed curve the start and the end are one point, so that point alone doesn't
        // settle its parameter. Such edges go through the mesh edge's projection below.
        const bool closed = geometry != nullptr && geometry->isClosed();
        for (std::uint64_t k = 0; k < count; ++k) {
            std::int64_t tag = 0;
            double p[3] = {0.0, 0.0, 0.0};
            library->GetNewEdgeNode(j, k, tag, p[0], p[1], p[2]);
            INode* node = nullptr;
            const auto known = m_zNodeTags.find(tag);
            // A node known from a neighbouring volume is not made again, but it still gets its
            // parameter below.
            if (known != m_zNodeTags.end()) {
                node = known->second.node;
            } else {
                node = edge->createNodeOnEdge(p);
                if (node != nullptr)
                    MapNodeTag(tag, node);
            }
            if (node == nullptr)
                throw std::logic_error("Could not find or create node on meshEdge");
            double t = 0.0;
            // Without geometry there is no curve to ask, so the mesh edge's projection has to
            // supply t here too.
            if (closed || geometry == nullptr) {
                double closest[3];
                double distance = 0.0;
                edge->projectPointOnEdge(p, closest, &t, &distance, false);
            } else {
                geometry->queryParameterAtPoint(p, &t);
            }
            // The curve parameter is kept in the node's third size.
            node->setThirdSize(t);
        }
        // Sorted once per edge, after its last node was added and given a parameter.
        edge->sortNodes();
        onEdges += count;
    }
    print("BLMM:     Created a total of %d nodes on edges\n", static_cast<int>(onEdges));

    // Nodes inside the volume: each reported node is made; a tag already
    // known keeps its earlier node, so the new one is not made either.
    print("BLMM:   Creating nodes in volume ID %d\n", volume->queryId());
    std::uint64_t inside = 0;
    const std::uint64_t numVolumes = library->GetNumNewVolumes();
    for (std::uint64_t i = 0; i < numVolumes; ++i) {
        std::int64_t ignored = 0;
        std::uint64_t count = 0;
        library->GetNewVolume(i, ignored, count);
        for (std::uint64_t k = 0; k < count; ++k) {
            std::int64_t tag = 0;
            double x = 0.0;
            double y = 0.0;
            double z = 0.0;
            library->GetNewVolumeNode(i, k, tag, x, y, z);
            if (m_zNodeTags.count(tag) == 0)
                MapNodeTag(tag, volume->createNode(x, y, z));
        }
        inside += count;
    }
    print("BLMM:     Created a total of %d nodes in volume\n", static_cast<int>(inside));
    print("BLMM:   Created a total of %d nodes\n", static_cast<int>(onFaces + onEdges + inside));
}

// Builds the new mesh of each output face and, for a transition volume, notes the edges that must
// stay linear. All corners are looked up by tag, so CreateNewNodes has to come first.
void qorBoundaryLayerMesher::CreateFaceElements(IMeshVolume* volume)
{
    IBLMMVolumeMesher* library = m_pzVolumeMesher;
    const int index = volumeIndexOf(volume, "BLMM: Could not find the index for the mesh volume");
    const std::map<std::int64_t, IMeshFace*> faces = facesById(volume);
    const bool transition = isTransitionVolume(volume);
    // The number ModifyMeshingVolumes gave this volume when it was sent, counting layered volumes
    // only.
    const std::uint64_t handle = m_zHandles[static_cast<size_t>(index)];

    std::uint64_t numFaces = 0;
    library->GetNumOutputFaces(handle, numFaces);
    for (std::uint64_t k = 0; k < numFaces; ++k) {
        std::int64_t faceTag = 0;
        std::uint64_t faceHandle = 0;
        std::uint64_t triangles = 0;
        std::uint64_t quads = 0;
        library->GetOutputFace(handle, k, faceTag, faceHandle, triangles, quads);
        IMeshFace* face = faceWithTag(faces, faceTag);
        // The same test by which RemoveNonPersistentNodes left a face alone. Such a face still has
        // its elements, and adding the library's would double them.
        const bool keep = face->isFrozen() || IsHostConstrainedFace(face);
        for (std::uint64_t t = 0; t < triangles; ++t) {
            std::int64_t tags[3] = {0, 0, 0};
            bool linearEdges = false;
            library->GetOutputTriangle(faceHandle, t, tags, linearEdges);
            INode* nodes[3] = {GetNodeWithTag(tags[0]), GetNodeWithTag(tags[1]), GetNodeWithTag(tags[2])};
            if (!keep)
                face->addTria(nodes, true);
            // Edges are noted for kept faces as well. The modulo closes the ring: a triangle gives
            // the pairs 0-1, 1-2 and 2-0.
            if (linearEdges && transition)
                for (int e = 0; e < 3; ++e)
                    m_zLinearEdges.insert(makePair(nodes[e], nodes[(e + 1) % 3]));
        }
        for (std::uint64_t q = 0; q < quads; ++q) {
            std::int64_t tags[4] = {0, 0, 0, 0};
            bool linearEdges = false;
            library->GetOutputQuad(faceHandle, q, tags, linearEdges);
            INode* nodes[4] = {GetNodeWithTag(tags[0]), GetNodeWithTag(tags[1]), GetNodeWithTag(tags[2]),
                               GetNodeWithTag(tags[3])};
            if (!keep)
                face->addQuad(nodes, true);
            // The quad's pairs are 0-1, 1-2, 2-3 and 3-0; its diagonals are not edges.
            if (linearEdges && transition)
                for (int e = 0; e < 4; ++e)
                    m_zLinearEdges.insert(makePair(nodes[e], nodes[(e + 1) % 4]));
        }
        print("BLMM:      Generated %d elems on face %d \n", face->queryNumElements(), face->queryId());
        // Both calls work on the finished face, after its last element was added, and also run for
        // kept faces.
        face->projectBoundaryNodes(true);
        face->remapNodesToParameterPlane();
    }
}

// Looks at all hard points and not at those of one volume, hence the unused parameter. It may only
// run once all layered volumes have their face meshes, because having no elements is the sign that
// a point is out of use.
void qorBoundaryLayerMesher::RemoveInactiveHardPoints(IMeshVolume* /*volume*/)
{
    // Collected first and removed afterwards, because erasing from m_zHardPoints while looping
    // over it would invalidate the loop's iterator.
    std::vector<INode*> inactive;
    for (INode* node : m_zHardPoints)
        if (node->queryNumElements() == 0)
            inactive.push_back(node);
    for (INode* node : inactive) {
        // Still held elsewhere, so the node lives on and stays among the hard points.
        if (node->release() != 0)
            continue;
        // The node leaves both containers, and its ids are read, before it is deleted; neither may
        // keep a pointer to it.
        m_zHardPoints.erase(node);
        print("BLMM:     Hard point with ID %d no more active due to BL imprints\n", hardPointIdOfNode(node));
        const auto tag = m_zNodeTags.find(node->queryId());
        if (tag != m_zNodeTags.end() && tag->second.node == node)
            m_zNodeTags.erase(tag);
        delete node;
    }
}

// Needs the tags and linear edges that ModifyMeshingVolumes left behind. With no library the
// volumes are passed over. A std::exception in here leaves as code 251.
void qorBoundaryLayerMesher::AddLayersToVolumes()
{
    try {
        for (size_t c = 0; c < m_zVolumes.size(); ++c) {
            if (!m_zHasBL[c] || m_pzVolumeMesher == nullptr)
                continue;
            // The element counts and getters used next name no volume; they answer for the current
            // entity.
            m_pzVolumeMesher->SetCurrentEntity(m_zVolumes[c]->queryId());
            AddSolidElementsToVolume(m_zVolumes[c]);
        }
        if (m_pzVolumeMesher != nullptr)
            printSeparator();
        // Comes after all volumes have their layer elements, because it searches for element edges
        // between nodes.
        CreateDropMidNodes();
    } catch (const std::exception& error) {
        if (m_pzVolumeMesher != nullptr)
            print("BLMM: Exception caught in AddLayersToVolumes() - %s\n", error.what());
        throw 251;
    }
}

// Copies the library's tetrahedra, pyramids, wedges and hexahedra into the volume. One unknown tag
// or one element that can't be made stops the whole stage by an exception.
void qorBoundaryLayerMesher::AddSolidElementsToVolume(IMeshVolume* volume)
{
    IBLMMVolumeMesher* library = m_pzVolumeMesher;
    if (library == nullptr)
        return;
    const bool transition = isTransitionVolume(volume);
    const int index =
        volumeIndexOf(volume, "qorBoundaryLayerMesher::AddSolidElementsToVolume(): could not find volume to add elements");
    std::uint64_t tets = 0;
    std::uint64_t pyramids = 0;
    std::uint64_t wedges = 0;
    std::uint64_t hexas = 0;
    library->GetElementCounts(tets, pyramids, wedges, hexas);
    print("BLMM: Adding %d tets, %d pyras, %d wedges, and %d hexas to volume %d...\n", static_cast<int>(tets),
          static_cast<int>(pyramids), static_cast<int>(wedges), static_cast<int>(hexas), volume->queryId());
    std::vector<IElement*>& list = m_zLayerElements[static_cast<size_t>(index)];

    // Sized for the eight corners of a hexahedron and reused for each element. Smaller kinds use
    // only the first entries, so what an earlier element left behind them is not read.
    std::int64_t tags[8] = {};
    INode* nodes[8] = {};
    // Does the common part for the four kinds: looks up the first `corners` tags, then calls the
    // volume's create method passed as a member pointer. A wedge, for example, comes as 6 with
    // createPenta.
    const auto add = [&](int corners, IElement* (IMeshVolume::*create)(INode* const*)) {
        for (int k = 0; k < corners; ++k)
            nodes[k] = GetNodeWithTag(tags[k]);
        IElement* element = (volume->*create)(nodes);
        // A layer element the volume could not make leaves a hole in the mesh.
        if (element == nullptr)
            throw std::logic_error("qorBoundaryLayerMesher::AddSolidElementsToVolume(): could not create a layer element");
        // Set on every layer element, while the list below is kept only for transition volumes.
        element->setFlag2();
        if (transition)
            list.push_back(element);
    };
    std::int64_t ignored = 0;
    for (std::uint64_t i = 0; i < tets; ++i) {
        library->GetTetra(i, ignored, tags);
        add(4, &IMeshVolume::createTetra);
    }
    for (std::uint64_t i = 0; i < pyramids; ++i) {
        library->GetPyramid(i, ignored, tags);
        add(5, &IMeshVolume::createPyramid);
    }
    for (std::uint64_t i = 0; i < wedges; ++i) {
        library->GetWedge(i, ignored, tags);
        add(6, &IMeshVolume::createPenta);
    }
    for (std::uint64_t i = 0; i < hexas; ++i) {
        library->GetHexa(i, ignored, tags);
        add(8, &IMeshVolume::createHexa);
    }
    // Sorted by address, so the list can be searched by bisection. std::less is used because it
    // orders unrelated pointers reliably, which a plain < doesn't promise.
    if (transition)
        std::sort(list.begin(), list.end(), std::less<IElement*>());
}

// Gives each noted linear edge a mid-node halfway between its ends, so that the quadratic elements
// beside it find one while the edge stays straight.
void qorBoundaryLayerMesher::CreateDropMidNodes()
{
    print("BLMM: Going through %d drop midnodes to create...\n", static_cast<int>(m_zLinearEdges.size()));
    int count = 0;
    IFemFactory* factory = CFemFactory::getInstance();
    for (const NodePair& pair : m_zLinearEdges) {
        // A pair that no element edge joins is skipped without being counted.
        IElementEdge* edge = FindElementEdge(pair.first, pair.second);
        if (edge == nullptr)
            continue;
        ++count;
        // The edge has its mid-node already and keeps it; it is still part of the printed count.
        if (edge->queryMidNode() != nullptr)
            continue;
        INode* ends[2] = {nullptr, nullptr};
        edge->getEndNodes(ends);
        if (ends[0] == nullptr || ends[1] == nullptr)
            continue;
        double a[3];
        double b[3];
        ends[0]->queryCoordinates(a);
        ends[1]->queryCoordinates(b);
        // The plain average of both ends: (0, 0, 0) and (2, 0, 4) give (1, 0, 2).
        const double mid[3] = {0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1]), 0.5 * (a[2] + b[2])};
        INode* node = factory != nullptr ? factory->createDropMidNode(mid) : nullptr;
        // With no factory, or no node from it, the edge is left without a mid-node and the loop
        // goes on.
        if (node == nullptr)
            continue;
        edge->setMidNode(node);
        // Kept with both end nodes, so the edge a drop mid-node belongs to can be told later.
        m_zDropMidNodes.push_back({ends[0], ends[1], node});
    }
    print("BLMM: Created %d drop midnodes\n", count);
    // The pairs are used up; a further call makes nothing until CreateFaceElements has noted new
    // ones.
    m_zLinearEdges.clear();
}

// Searches only the element edges at `a`, which is enough because an edge between the two nodes
// hangs on both. The result is null when there is none or when a node is null.
IElementEdge* qorBoundaryLayerMesher::FindElementEdge(INode* a, INode* b)
{
    if (a == nullptr || b == nullptr)
        return nullptr;
    for (auto it = a->beginElementEdges(); it != a->endElementEdges(); ++it) {
        IElementEdge* edge = *it;
        if (edge == nullptr)
            continue;
        INode* ends[2] = {nullptr, nullptr};
        edge->getEndNodes(ends);
        // The edge may have been made in either direction, so both orders of its ends match.
        if ((ends[0] == a && ends[1] == b) || (ends[0] == b && ends[1] == a))
            return edge;
    }
    return nullptr;
}
