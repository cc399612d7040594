/*
 * Collects the mesh a caller sends piece by piece into one store, and reads generated edges and
 * faces back out by index. The per-entity calls act on the entity last chosen with
 * SetCurrentEntity, so that call has to come first; edges and faces are kept apart from the
 * entities, under their own ids. A call that cannot be taken raises the shared badInput flag
 * instead of answering an error, and nothing here lowers it again. The indexed readers check their
 * bounds and answer zeros when out of range.
 */
#include "BLMM_Input.h"

#include <cmath>

// The pointer leads into the entities vector, so it holds only until SetCurrentEntity appends
// another entity, which may move them all.
BLMMEntity* BLMMInputStore::currentEntity()
{
    if (current < 0 || static_cast<size_t>(current) >= entities.size()) {
        badInput = true;
        return nullptr;
    }
    return &entities[static_cast<size_t>(current)];
}

std::set<int64_t> BLMMInputStore::allFrozen() const
{
    std::set<int64_t> ids;
    for (const BLMMEntity& e : entities)
        ids.insert(e.frozen.begin(), e.frozen.end());
    return ids;
}

std::set<int64_t> BLMMInputStore::allUserNodes() const
{
    std::set<int64_t> ids;
    for (const BLMMEntity& e : entities)
        ids.insert(e.userNodes.begin(), e.userNodes.end());
    return ids;
}

int64_t BLMMInputStore::largestNodeId() const
{
    // The map is ordered by id, so its last key is the largest. If only negative ids were sent,
    // the answer is negative too.
    return points.empty() ? 0 : points.rbegin()->first;
}

int BLMMInputObject::GetRevision()
{
    return 1;
}

void BLMMInputObject::SetCurrentEntity(int64_t id)
{
    auto found = m_zInput.entityIndex.find(id);
    if (found == m_zInput.entityIndex.end()) {
        // The size is read before the entity is appended, so it is the position the entity is
        // about to take: with two stored, the third gets index 2.
        found = m_zInput.entityIndex.emplace(id, m_zInput.entities.size()).first;
        m_zInput.entities.emplace_back();
        m_zInput.entities.back().id = id;
    }
    m_zInput.current = static_cast<long>(found->second);
}

void BLMMInputObject::AddNode(int64_t id, double x, double y, double z)
{
    BLMMEntity* entity = m_zInput.currentEntity();
    if (entity == nullptr)
        return;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) {
        m_zInput.badInput = true;
        return;
    }
    // An id already present keeps its first coordinates, while the node still joins the current
    // entity's own list below.
    m_zInput.points.emplace(id, BLMMPoint{x, y, z});
    if (entity->nodeSet.insert(id).second)
        entity->nodes.push_back(id);
}

void BLMMInputObject::AddEdge(int64_t edgeId, int64_t nodeA, int64_t nodeB)
{
    if (nodeA == nodeB) {
        m_zInput.badInput = true;
        return;
    }
    // The lookup creates an empty list for a new id, so emptiness marks the first segment and the
    // edge enters edgeOrder once.
    auto& segments = m_zInput.edges[edgeId];
    if (segments.empty())
        m_zInput.edgeOrder.push_back(edgeId);
    segments.emplace_back(nodeA, nodeB);
}

namespace {

void addFaceElement(BLMMInputStore& input, int64_t faceId, std::initializer_list<int64_t> nodes)
{
    // Built apart from the store, so a repeated node rejects the element before its face gets an
    // entry: for 5, 8, 5 the third node matches the first.
    BLMMFaceElement element;
    for (int64_t id : nodes) {
        for (int k = 0; k < element.count; ++k)
            if (element.nodes[static_cast<size_t>(k)] == id) {
                input.badInput = true;
                return;
            }
        element.nodes[static_cast<size_t>(element.count++)] = id;
    }
    auto& list = input.faces[faceId];
    if (list.empty())
        input.faceOrder.push_back(faceId);
    list.push_back(element);
}

}  // namespace

void BLMMInputObject::AddTriangle(int64_t faceId, int64_t a, int64_t b, int64_t c)
{
    addFaceElement(m_zInput, faceId, {a, b, c});
}

void BLMMInputObject::AddQuad(int64_t faceId, int64_t a, int64_t b, int64_t c, int64_t d)
{
    addFaceElement(m_zInput, faceId, {a, b, c, d});
}

void BLMMInputObject::SetFrozen(int64_t id)
{
    if (BLMMEntity* entity = m_zInput.currentEntity())
        entity->frozen.insert(id);
}

void BLMMInputObject::AddPersistentNode(int64_t id)
{
    if (BLMMEntity* entity = m_zInput.currentEntity())
        entity->persistentNodes.insert(id);
}

void BLMMInputObject::AddUserDefinedNode(int64_t id)
{
    if (BLMMEntity* entity = m_zInput.currentEntity())
        entity->userNodes.insert(id);
}

void BLMMInputObject::AddFrozenFaceNode(int64_t id)
{
    if (BLMMEntity* entity = m_zInput.currentEntity())
        entity->frozenFaceNodes.insert(id);
}

void BLMMInputObject::SetQuadraticLayers(bool quadratic)
{
    m_zInput.quadraticLayers = quadratic;
}

void BLMMInputObject::SetBoolOption(uint64_t index, bool value)
{
    m_zInput.boolOptions[index] = value;
}

void BLMMInputObject::SetDoubleOption(uint64_t index, double value)
{
    m_zInput.doubleOptions[index] = value;
}

uint64_t BLMMInputObject::GetNumErrorFaces()
{
    return m_zErrorFaces.size();
}

int64_t BLMMInputObject::GetErrorFace(uint64_t i)
{
    return i < m_zErrorFaces.size() ? m_zErrorFaces[i] : 0;
}

uint64_t BLMMInputObject::GetNumNewEdges()
{
    return m_zNewEdges.size();
}

void BLMMInputObject::GetNewEdge(uint64_t i, int64_t& edgeTag, uint64_t& numNodes)
{
    edgeTag = i < m_zNewEdges.size() ? m_zNewEdges[i].tag : 0;
    numNodes = i < m_zNewEdges.size() ? m_zNewEdges[i].nodes.size() : 0;
}

namespace {

void readNode(const std::vector<BLMMOutputEntity>& list, uint64_t i, uint64_t j, int64_t& tag, double& x,
              double& y, double& z)
{
    // Zeroed first, so an index out of range still leaves defined values. Below, i is tested
    // before j because list[i] is needed for the node count.
    tag = 0;
    x = y = z = 0.0;
    if (i >= list.size() || j >= list[i].nodes.size())
        return;
    const BLMMOutputNode& node = list[i].nodes[j];
    tag = node.tag;
    x = node.point.x;
    y = node.point.y;
    z = node.point.z;
}

}  // namespace

void BLMMInputObject::GetNewEdgeNode(uint64_t i, uint64_t j, int64_t& tag, double& x, double& y, double& z)
{
    readNode(m_zNewEdges, i, j, tag, x, y, z);
}

uint64_t BLMMInputObject::GetNumNewFaces()
{
    return m_zNewFaces.size();
}

void BLMMInputObject::GetNewFace(uint64_t i, int64_t& faceTag, uint64_t& numNodes)
{
    faceTag = i < m_zNewFaces.size() ? m_zNewFaces[i].tag : 0;
    numNodes = i < m_zNewFaces.size() ? m_zNewFaces[i].nodes.size() : 0;
}

void BLMMInputObject::GetNewFaceNode(uint64_t i, uint64_t j, int64_t& tag, double& x, double& y, double& z)
{
    readNode(m_zNewFaces, i, j, tag, x, y, z);
}

// The input store stays as it is, badInput included.
void BLMMInputObject::clearOutput()
{
    m_zErrorFaces.clear();
    m_zNewEdges.clear();
    m_zNewFaces.clear();
}
