/*
 * Collects face elements, edge segments and layer settings under the volume that is current in
 * m_zInput, hands each volume with a layer face to BuildVolumeLayers as one VolumeSkin, and serves
 * the results through index-based getters. m_zVolumes, m_zOutputs and m_zInput.entities share one
 * index, which is also the volume handle. Input calls come first, then GenerateLayers, then the
 * getters. New nodes and elements are read for the current volume, faces by volume handle and then
 * by face handle. A refusal in one volume drops the output of all of them.
 */
#include "BLMM_VolumeMesher.h"

#include <cstdint>
#include <limits>
#include <map>

// Gives the record that the input calls write to. With no valid current volume it marks the whole
// input as bad, and GenerateLayers later refuses on that mark, so the void input calls need no
// error answer of their own.
BLMMVolumeMesher::VolumeInput* BLMMVolumeMesher::currentInput()
{
    if (m_zInput.current < 0 || static_cast<size_t>(m_zInput.current) >= m_zInput.entities.size()) {
        m_zInput.badInput = true;
        return nullptr;
    }
    // Records are made on demand, up to the number of entities known now. Growing can move them,
    // so the returned pointer is for immediate use and must not be kept across input calls.
    if (m_zVolumes.size() < m_zInput.entities.size())
        m_zVolumes.resize(m_zInput.entities.size());
    return &m_zVolumes[static_cast<size_t>(m_zInput.current)];
}

// Volume handles count from 0. Null covers a handle past the end, a volume that got no layers, and
// any handle while m_zOutputs is empty, as it is after a refusal.
const BLMMVolumeMesher::VolumeOutput* BLMMVolumeMesher::outputOf(uint64_t volumeHandle) const
{
    return volumeHandle < m_zOutputs.size() && m_zOutputs[volumeHandle].built ? &m_zOutputs[volumeHandle] : nullptr;
}

const BLMMVolumeMesher::VolumeOutput* BLMMVolumeMesher::currentOutput() const
{
    return m_zInput.current < 0 ? nullptr : outputOf(static_cast<uint64_t>(m_zInput.current));
}

// Face handles count from 1, which leaves 0 free to mean no face: handle 1 reads
// m_zFaceHandles[0], and 0 gives null.
const blmm::FaceMesh* BLMMVolumeMesher::faceOf(uint64_t faceHandle) const
{
    return faceHandle >= 1 && faceHandle <= m_zFaceHandles.size() ? m_zFaceHandles[faceHandle - 1] : nullptr;
}

// The face handles point into the meshes held by m_zOutputs, so the two lists must be emptied
// together. m_zRefusal is left alone, which lets a caller set the reason first and clear
// afterwards.
void BLMMVolumeMesher::clearLayers()
{
    clearOutput();
    m_zOutputs.clear();
    m_zFaceHandles.clear();
}

// ------------------------------------------------------------------ input

void BLMMVolumeMesher::AddEdge(int64_t edgeId, int64_t nodeA, int64_t nodeB)
{
    BLMMInputObject::AddEdge(edgeId, nodeA, nodeB);
    // A segment with equal ends has no length and is left out of the volume's list. currentInput
    // still runs first, so a missing current volume is noted even then.
    if (VolumeInput* volume = currentInput(); volume != nullptr && nodeA != nodeB)
        volume->segments.push_back({edgeId, nodeA, nodeB});
}

void BLMMVolumeMesher::AddTriangle(int64_t faceId, int64_t a, int64_t b, int64_t c)
{
    BLMMInputObject::AddTriangle(faceId, a, b, c);
    // The fourth node is only filler; the corner count 3 tells readers to ignore it.
    if (VolumeInput* volume = currentInput())
        volume->elements.push_back({faceId, 3, {a, b, c, 0}});
}

void BLMMVolumeMesher::AddQuad(int64_t faceId, int64_t a, int64_t b, int64_t c, int64_t d)
{
    BLMMInputObject::AddQuad(faceId, a, b, c, d);
    if (VolumeInput* volume = currentInput())
        volume->elements.push_back({faceId, 4, {a, b, c, d}});
}

void BLMMVolumeMesher::SetBoundaryLayerFace(int64_t faceId, bool, int64_t layers, double first, double other)
{
    // A second call for the same face in the same volume replaces the earlier values.
    if (VolumeInput* volume = currentInput())
        volume->layerFaces[faceId] = {layers, first, other};
}

// ------------------------------------------------------------------ layers

int BLMMVolumeMesher::GenerateLayers()
{
    clearLayers();
    m_zRefusal.clear();
    if (m_zInput.badInput) {
        m_zRefusal = "a call before could not be taken (bad input)";
        return BLMM_BAD_INPUT;
    }
    const size_t count = m_zInput.entities.size();
    // Trailing volumes that received no input call have no record yet; they get an empty one here,
    // so that v can index both lists.
    m_zVolumes.resize(count);
    // All outputs are made at full size before any is filled. The list must not grow afterwards,
    // because m_zFaceHandles will hold addresses inside it.
    m_zOutputs.assign(count, VolumeOutput{});
    blmm::TagSource tags;
    // One tag source serves all volumes, so their new nodes cannot collide. With a largest id of
    // 120 the first new tag is 121; with no positive id it is 1.
    tags.next = std::max<int64_t>(m_zInput.largestNodeId(), 0) + 1;
    bool any = false;
    // Which volumes hold each face, and which volume changed it.
    std::map<int64_t, int> holders;
    std::map<int64_t, size_t> changedBy;
    for (size_t v = 0; v < count; ++v) {
        VolumeInput& input = m_zVolumes[v];
        std::set<int64_t> faces;
        for (const auto& element : input.elements)
            faces.insert(element.face);
        // The set makes a face count once per volume however many elements it has. This runs
        // before volumes without layers are skipped, since they hold their faces too.
        for (int64_t f : faces)
            ++holders[f];
        if (input.layerFaces.empty())
            continue;
        any = true;
        const BLMMEntity& entity = m_zInput.entities[v];
        blmm::VolumeSkin skin;
        skin.nodes.reserve(entity.nodes.size());
        for (int64_t id : entity.nodes) {
            const BLMMPoint& p = m_zInput.points.at(id);
            skin.nodes.push_back({id, {p.x, p.y, p.z}});
        }
        skin.elements = input.elements;
        skin.segments = input.segments;
        skin.frozenFaces.insert(entity.frozen.begin(), entity.frozen.end());
        skin.keptNodes.insert(entity.persistentNodes.begin(), entity.persistentNodes.end());
        skin.keptNodes.insert(entity.userNodes.begin(), entity.userNodes.end());
        skin.userNodes.insert(entity.userNodes.begin(), entity.userNodes.end());
        skin.layerFaces = input.layerFaces;
        // The answer is returned unchanged on refusal, so the blmm codes and the BLMM_ codes
        // returned elsewhere here must keep matching numbers.
        const int code = blmm::BuildVolumeLayers(skin, m_zInput.quadraticLayers, tags, m_zOutputs[v].layers, m_zRefusal);
        if (code != blmm::kLayersBuilt) {
            m_zRefusal = "volume " + std::to_string(entity.id) + ": " + m_zRefusal;
            // Volumes already built in this run are dropped too, so the host never sees a partly
            // layered model.
            clearLayers();
            return code;
        }
        m_zOutputs[v].built = true;
        for (int64_t f : m_zOutputs[v].layers.changedFaces)
            changedBy.emplace(f, v);
    }
    if (!any) {
        m_zRefusal = "no volume has a layer face";
        clearLayers();
        return BLMM_BAD_INPUT;
    }
    // A face two volumes share must stay as it was: each volume builds its
    // own layers against it.
    for (const auto& [face, volume] : changedBy) {
        (void)volume;
        // This must wait until the loop has ended, as a later volume can still add a holder. If
        // volume 0 changes face 7 and volume 1 also has it, holders[7] is 2 and the run is
        // refused.
        if (holders[face] > 1) {
            m_zRefusal = "face " + std::to_string(face) + " is shared by two volumes and would change";
            clearLayers();
            return BLMM_UNSUPPORTED_GEOMETRY;
        }
    }
    // Tags are counted in 64 bits, so passing the 32-bit range does not wrap and one check after
    // the last volume is enough.
    if (tags.next > std::numeric_limits<int32_t>::max()) {
        m_zRefusal = "too many new nodes for the tag range";
        clearLayers();
        return BLMM_BAD_INPUT;
    }
    // Handles; a face shared by two layer volumes is given out by the first.
    std::set<int64_t> given;
    for (VolumeOutput& out : m_zOutputs) {
        if (!out.built)
            continue;
        for (const blmm::FaceMesh& f : out.layers.outputFaces)
            if (given.insert(f.face).second) {
                m_zFaceHandles.push_back(&f);
                // The size after the push is the 1-based handle. If volume 0 has output faces 5
                // and 6 and envelope face 5, they get handles 1, 2 and 3; a next volume with
                // output faces 6 and 8 skips 6 and gives 8 handle 4.
                out.outputHandles.push_back(m_zFaceHandles.size());
            }
        // Envelope faces are not checked against the given set, because each volume needs its own
        // complete envelope even where a face is shared.
        for (const blmm::FaceMesh& f : out.layers.envelopeFaces) {
            m_zFaceHandles.push_back(&f);
            out.envelopeHandles.push_back(m_zFaceHandles.size());
        }
    }
    return BLMM_GENERATED;
}

// ------------------------------------------------------------------ new nodes

namespace {

// The results are zeroed first, so a null list (no output for the current volume) or an index past
// the end reads as owner 0 with no nodes.
void readGroup(const std::vector<blmm::NodeGroup>* groups, uint64_t i, int64_t& owner, uint64_t& numNodes)
{
    owner = 0;
    numNodes = 0;
    if (groups && i < groups->size()) {
        owner = (*groups)[i].owner;
        numNodes = (*groups)[i].nodes.size();
    }
}

void readNodeOut(const std::vector<blmm::NodeOut>* nodes, uint64_t j, int64_t& tag, double& x, double& y, double& z)
{
    tag = 0;
    x = y = z = 0.0;
    if (nodes && j < nodes->size()) {
        const blmm::NodeOut& n = (*nodes)[j];
        tag = n.tag;
        x = n.xyz[0];
        y = n.xyz[1];
        z = n.xyz[2];
    }
}

// Passes a missing group on as null, which readNodeOut turns into a zero node, so the two-index
// getters need no checks of their own.
const std::vector<blmm::NodeOut>* groupNodes(const std::vector<blmm::NodeGroup>* groups, uint64_t i)
{
    return groups && i < groups->size() ? &(*groups)[i].nodes : nullptr;
}

}  // namespace

uint64_t BLMMVolumeMesher::GetNumNewEdges()
{
    const VolumeOutput* out = currentOutput();
    return out ? out->layers.edgeNodes.size() : 0;
}

void BLMMVolumeMesher::GetNewEdge(uint64_t i, int64_t& edgeTag, uint64_t& numNodes)
{
    const VolumeOutput* out = currentOutput();
    readGroup(out ? &out->layers.edgeNodes : nullptr, i, edgeTag, numNodes);
}

void BLMMVolumeMesher::GetNewEdgeNode(uint64_t i, uint64_t j, int64_t& tag, double& x, double& y, double& z)
{
    const VolumeOutput* out = currentOutput();
    readNodeOut(groupNodes(out ? &out->layers.edgeNodes : nullptr, i), j, tag, x, y, z);
}

uint64_t BLMMVolumeMesher::GetNumNewFaces()
{
    const VolumeOutput* out = currentOutput();
    return out ? out->layers.faceNodes.size() : 0;
}

void BLMMVolumeMesher::GetNewFace(uint64_t i, int64_t& faceTag, uint64_t& numNodes)
{
    const VolumeOutput* out = currentOutput();
    readGroup(out ? &out->layers.faceNodes : nullptr, i, faceTag, numNodes);
}

void BLMMVolumeMesher::GetNewFaceNode(uint64_t i, uint64_t j, int64_t& tag, double& x, double& y, double& z)
{
    const VolumeOutput* out = currentOutput();
    readNodeOut(groupNodes(out ? &out->layers.faceNodes : nullptr, i), j, tag, x, y, z);
}

uint64_t BLMMVolumeMesher::GetNumNewVolumes()
{
    // The current volume is its own single entry, so the volume getters below accept only index 0.
    return currentOutput() ? 1 : 0;
}

void BLMMVolumeMesher::GetNewVolume(uint64_t i, int64_t& ignored, uint64_t& numNodes)
{
    const VolumeOutput* out = currentOutput();
    ignored = 0;
    numNodes = out && i == 0 ? out->layers.volumeNodes.size() : 0;
}

void BLMMVolumeMesher::GetNewVolumeNode(uint64_t i, uint64_t j, int64_t& tag, double& x, double& y, double& z)
{
    const VolumeOutput* out = currentOutput();
    readNodeOut(out && i == 0 ? &out->layers.volumeNodes : nullptr, j, tag, x, y, z);
}

uint64_t BLMMVolumeMesher::GetNumMeshingVolumes()
{
    return currentOutput() ? 1 : 0;
}

// ------------------------------------------------------------------ faces

namespace {

// The handle is echoed only when it names a face; otherwise all four results are 0.
void readFace(const blmm::FaceMesh* face, uint64_t faceHandle, int64_t& faceTag, uint64_t& handle,
              uint64_t& numTriangles, uint64_t& numQuads)
{
    faceTag = face ? face->face : 0;
    handle = face ? faceHandle : 0;
    numTriangles = face ? face->triangles.size() : 0;
    numQuads = face ? face->quads.size() : 0;
}

// N comes from the element kind, and the caller's array must have room for N tags. On false the
// array is left untouched, so callers without a result flag must stay within the counts given.
template <size_t N>
bool readTags(const std::vector<std::array<int64_t, N>>* list, uint64_t i, int64_t* tags)
{
    if (!list || i >= list->size() || !tags)
        return false;
    for (size_t k = 0; k < N; ++k)
        tags[k] = (*list)[i][k];
    return true;
}

}  // namespace

void BLMMVolumeMesher::GetNumEnvelopeFaces(uint64_t volumeHandle, uint64_t& numFaces)
{
    const VolumeOutput* out = outputOf(volumeHandle);
    numFaces = out ? out->envelopeHandles.size() : 0;
}

void BLMMVolumeMesher::GetEnvelopeFace(uint64_t volumeHandle, uint64_t i, int64_t& faceTag, uint64_t& faceHandle,
                                       uint64_t& numTriangles, uint64_t& numQuads)
{
    const VolumeOutput* out = outputOf(volumeHandle);
    const uint64_t handle = out && i < out->envelopeHandles.size() ? out->envelopeHandles[i] : 0;
    // An index past the end became handle 0 above, which faceOf answers with null, so the results
    // are zeros.
    readFace(faceOf(handle), handle, faceTag, faceHandle, numTriangles, numQuads);
}

void BLMMVolumeMesher::GetEnvelopeTriangle(uint64_t faceHandle, uint64_t i, int64_t tags[3])
{
    const blmm::FaceMesh* face = faceOf(faceHandle);
    readTags<3>(face ? &face->triangles : nullptr, i, tags);
}

void BLMMVolumeMesher::GetEnvelopeQuad(uint64_t faceHandle, uint64_t i, int64_t tags[4])
{
    const blmm::FaceMesh* face = faceOf(faceHandle);
    readTags<4>(face ? &face->quads : nullptr, i, tags);
}

void BLMMVolumeMesher::GetNumOutputFaces(uint64_t volumeHandle, uint64_t& numFaces)
{
    const VolumeOutput* out = outputOf(volumeHandle);
    numFaces = out ? out->outputHandles.size() : 0;
}

void BLMMVolumeMesher::GetOutputFace(uint64_t volumeHandle, uint64_t i, int64_t& faceTag, uint64_t& faceHandle,
                                     uint64_t& numTriangles, uint64_t& numQuads)
{
    const VolumeOutput* out = outputOf(volumeHandle);
    const uint64_t handle = out && i < out->outputHandles.size() ? out->outputHandles[i] : 0;
    readFace(faceOf(handle), handle, faceTag, faceHandle, numTriangles, numQuads);
}

void BLMMVolumeMesher::GetOutputTriangle(uint64_t faceHandle, uint64_t i, int64_t tags[3], bool& linearEdges)
{
    const blmm::FaceMesh* face = faceOf(faceHandle);
    // The order matters: readTags is true only if the face exists and i is in range, and only then
    // is the flag read. triangleLinear must therefore hold one entry per triangle.
    linearEdges = readTags<3>(face ? &face->triangles : nullptr, i, tags) && face->triangleLinear[i];
}

void BLMMVolumeMesher::GetOutputQuad(uint64_t faceHandle, uint64_t i, int64_t tags[4], bool& linearEdges)
{
    const blmm::FaceMesh* face = faceOf(faceHandle);
    linearEdges = readTags<4>(face ? &face->quads : nullptr, i, tags) && face->quadLinear[i];
}

// ------------------------------------------------------------------ elements

void BLMMVolumeMesher::GetElementCounts(uint64_t& tets, uint64_t& pyramids, uint64_t& wedges, uint64_t& hexas)
{
    const VolumeOutput* out = currentOutput();
    // Layers consist of wedges and hexahedra only, so these two counts stay 0 and GetTetra and
    // GetPyramid have nothing to deliver.
    tets = pyramids = 0;
    wedges = out ? out->layers.wedges.size() : 0;
    hexas = out ? out->layers.hexas.size() : 0;
}

void BLMMVolumeMesher::GetTetra(uint64_t, int64_t& ignored, int64_t*)
{
    ignored = 0;
}

void BLMMVolumeMesher::GetPyramid(uint64_t, int64_t& ignored, int64_t*)
{
    ignored = 0;
}

void BLMMVolumeMesher::GetWedge(uint64_t i, int64_t& ignored, int64_t tags[6])
{
    const VolumeOutput* out = currentOutput();
    ignored = 0;
    readTags<6>(out ? &out->layers.wedges : nullptr, i, tags);
}

void BLMMVolumeMesher::GetHexa(uint64_t i, int64_t& ignored, int64_t tags[8])
{
    const VolumeOutput* out = currentOutput();
    ignored = 0;
    readTags<8>(out ? &out->layers.hexas : nullptr, i, tags);
}
