// Loads the layer module, sends skins to its volume object and reads back
// everything it answers for one volume.
#ifndef LAYER_MODULE_DRIVER_H
#define LAYER_MODULE_DRIVER_H

#include "BLMM_Interfaces.h"
#include "LDR_loader.h"
#include "LayerModuleShapes.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace layer_driver {

// Wraps the module's volume mesher so that a test can feed it a skin and compare plain containers
// afterwards. Module loads the library and takes one mesher from it; send passes a volume's skin
// and its LayerDef entries on, and read collects the answer into a VolumeAnswer. The caller works
// the mesher between the two through operator-> or get, and supplies the handle that read needs.
// Coordinates and kept node ids from send are remembered in the object, because read starts its
// position table from them.
struct LayerDef {
    std::int64_t face;
    std::int64_t layers;
    double first, other;
};

// One face mesh as the module answers it.
struct Face {
    std::int64_t tag = 0;
    std::vector<std::array<std::int64_t, 3>> triangles;
    std::vector<std::array<std::int64_t, 4>> quads;
    // Runs parallel to triangles and quads, same index, for output faces; for envelope faces both
    // lists stay empty, as those are read without a flag.
    std::vector<bool> triangleLinear, quadLinear;
};

// Everything one volume answers.
struct VolumeAnswer {
    // A sent node that was not kept is missing here unless the module answers it as a new one.
    std::map<std::int64_t, std::array<double, 3>> position;  // sent nodes and new ones
    // Keyed by edge or face tag, in the order of the answer. One without new nodes has no key, so
    // look it up with find or count.
    std::map<std::int64_t, std::vector<std::int64_t>> edgeNodes, faceNodes;
    std::vector<std::int64_t> volumeNodes;
    std::vector<Face> output, envelope;
    std::vector<std::array<std::int64_t, 6>> wedges;
    std::vector<std::array<std::int64_t, 8>> hexas;
    // Counts alone; the corner nodes of these elements are not read.
    std::uint64_t tets = 0, pyramids = 0;
};

// Owns the loaded library and one mesher. Loading can fail quietly and leave the mesher null, so
// check get() before using operator->, send or read, which all rely on it.
class Module {
public:
    Module()
    {
        m_module = LDR_LoadModule("TESK_BLMM.dll", QOR_TEST_BLMM_DIR, LDR_LOAD_NOW | LDR_LOAD_LOCAL);
        // The members keep their null defaults, which the destructor tests for.
        if (!m_module)
            return;
        auto get = reinterpret_cast<BLMM_GetMesher3DFunction>(LDR_find_symbol(m_module, BLMM_GET_MESHER_3D));
        m_release = reinterpret_cast<BLMM_ReleaseMesher3DFunction>(LDR_find_symbol(m_module, BLMM_RELEASE_MESHER_3D));
        // A missing entry point ends in the same state as a failed load: a null mesher.
        m_mesher = get ? get() : nullptr;
    }
    ~Module()
    {
        // The mesher goes back before the unload, because the release function and the object's
        // own code live inside the module.
        if (m_mesher && m_release)
            m_release(m_mesher);
        if (m_module)
            LDR_unload_image(m_module, LDR_UNLOAD_NOW);
    }
    // A copy would hold the same pointers and release the mesher and unload the module a second
    // time.
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    IBLMMVolumeMesher* operator->() const { return m_mesher; }
    IBLMMVolumeMesher* get() const { return m_mesher; }

    // Sends one volume as the library does: nodes, edges, faces (frozen
    // ones marked), layer faces, then the nodes it keeps.
    void send(std::int64_t volume, const layer_shapes::Skin& skin, const std::vector<LayerDef>& layers,
              const std::set<std::int64_t>& frozen = {}, const std::vector<std::int64_t>& userNodes = {})
    {
        // The Add calls below carry no volume id, so the current entity has to be set before them.
        m_mesher->SetCurrentEntity(volume);
        for (const auto& n : skin.nodes)
            m_mesher->AddNode(n.id, n.x, n.y, n.z);
        for (const auto& s : skin.segments)
            m_mesher->AddEdge(s.edge, s.a, s.b);
        for (std::int64_t f : frozen)
            m_mesher->SetFrozen(f);
        for (const auto& e : skin.elements) {
            // Triangles fill three of the four node slots; the last is padding and is not sent.
            if (e.corners == 3)
                m_mesher->AddTriangle(e.face, e.nodes[0], e.nodes[1], e.nodes[2]);
            else
                m_mesher->AddQuad(e.face, e.nodes[0], e.nodes[1], e.nodes[2], e.nodes[3]);
        }
        for (const LayerDef& d : layers)
            m_mesher->SetBoundaryLayerFace(d.face, true, d.layers, d.first, d.other);
        // Kept are the vertex nodes and the corners of frozen faces. Neighbouring elements share
        // corners, and the set makes sure that a shared id is sent once.
        std::set<std::int64_t> kept(skin.vertexNodes.begin(), skin.vertexNodes.end());
        for (const auto& e : skin.elements)
            if (frozen.count(e.face))
                kept.insert(e.nodes.begin(), e.nodes.begin() + e.corners);
        for (std::int64_t id : userNodes)
            m_mesher->AddUserDefinedNode(id);
        for (std::int64_t id : kept)
            m_mesher->AddPersistentNode(id);
        for (const auto& n : skin.nodes)
            m_sent[n.id] = {n.x, n.y, n.z};
        // Both collections grow over several sends and are not cleared, so read also lists kept
        // nodes of volumes sent earlier. An id sent again takes its latest coordinates.
        m_kept.insert(kept.begin(), kept.end());
        m_kept.insert(userNodes.begin(), userNodes.end());
    }

    // Reads what the module answers for a volume (its handle and id).
    VolumeAnswer read(std::uint64_t handle, std::int64_t volume) const
    {
        VolumeAnswer a;
        // Starts with the sent nodes that were kept. A box with 2 intervals a side has 26 skin
        // nodes but 8 vertex nodes, so without frozen faces or user nodes 8 positions are entered
        // here.
        for (const auto& [id, p] : m_sent)
            if (m_kept.count(id))
                a.position[id] = p;
        // The queries for new edges, faces and volumes take no handle; they depend on the current
        // entity, which a later send may have moved on.
        m_mesher->SetCurrentEntity(volume);
        // Assigns rather than inserts, so a position answered by the module replaces the sent one
        // under the same tag.
        auto node = [&](std::int64_t tag, double x, double y, double z) { a.position[tag] = {x, y, z}; };
        for (std::uint64_t i = 0; i < m_mesher->GetNumNewEdges(); ++i) {
            std::int64_t tag = 0;
            std::uint64_t n = 0;
            m_mesher->GetNewEdge(i, tag, n);
            for (std::uint64_t j = 0; j < n; ++j) {
                std::int64_t t;
                double x, y, z;
                m_mesher->GetNewEdgeNode(i, j, t, x, y, z);
                node(t, x, y, z);
                // The first push makes the list for this tag, and nodes follow in index order j.
                a.edgeNodes[tag].push_back(t);
            }
        }
        for (std::uint64_t i = 0; i < m_mesher->GetNumNewFaces(); ++i) {
            std::int64_t tag = 0;
            std::uint64_t n = 0;
            m_mesher->GetNewFace(i, tag, n);
            for (std::uint64_t j = 0; j < n; ++j) {
                std::int64_t t;
                double x, y, z;
                m_mesher->GetNewFaceNode(i, j, t, x, y, z);
                node(t, x, y, z);
                a.faceNodes[tag].push_back(t);
            }
        }
        for (std::uint64_t i = 0; i < m_mesher->GetNumNewVolumes(); ++i) {
            std::int64_t ignored;
            std::uint64_t n = 0;
            // The volume's tag is dropped and the nodes go into one flat list.
            m_mesher->GetNewVolume(i, ignored, n);
            for (std::uint64_t j = 0; j < n; ++j) {
                std::int64_t t;
                double x, y, z;
                m_mesher->GetNewVolumeNode(i, j, t, x, y, z);
                node(t, x, y, z);
                a.volumeNodes.push_back(t);
            }
        }
        std::uint64_t faces = 0;
        // From here on faces are reached through the volume handle, and each face returns its own
        // handle fh for its triangles and quads.
        m_mesher->GetNumOutputFaces(handle, faces);
        for (std::uint64_t i = 0; i < faces; ++i) {
            Face f;
            std::uint64_t fh, nt, nq;
            m_mesher->GetOutputFace(handle, i, f.tag, fh, nt, nq);
            for (std::uint64_t k = 0; k < nt; ++k) {
                std::array<std::int64_t, 3> t{};
                bool linear = false;
                m_mesher->GetOutputTriangle(fh, k, t.data(), linear);
                f.triangles.push_back(t);
                f.triangleLinear.push_back(linear);
            }
            for (std::uint64_t k = 0; k < nq; ++k) {
                std::array<std::int64_t, 4> q{};
                bool linear = false;
                m_mesher->GetOutputQuad(fh, k, q.data(), linear);
                f.quads.push_back(q);
                f.quadLinear.push_back(linear);
            }
            a.output.push_back(f);
        }
        // The same walk for the envelope, whose element calls return nodes without a linear flag.
        m_mesher->GetNumEnvelopeFaces(handle, faces);
        for (std::uint64_t i = 0; i < faces; ++i) {
            Face f;
            std::uint64_t fh, nt, nq;
            m_mesher->GetEnvelopeFace(handle, i, f.tag, fh, nt, nq);
            for (std::uint64_t k = 0; k < nt; ++k) {
                std::array<std::int64_t, 3> t{};
                m_mesher->GetEnvelopeTriangle(fh, k, t.data());
                f.triangles.push_back(t);
            }
            for (std::uint64_t k = 0; k < nq; ++k) {
                std::array<std::int64_t, 4> q{};
                m_mesher->GetEnvelopeQuad(fh, k, q.data());
                f.quads.push_back(q);
            }
            a.envelope.push_back(f);
        }
        std::uint64_t wedges = 0, hexas = 0;
        // Tets and pyramids go straight into the answer; the other two counts bound the loops
        // below. The call takes no handle.
        m_mesher->GetElementCounts(a.tets, a.pyramids, wedges, hexas);
        for (std::uint64_t i = 0; i < wedges; ++i) {
            std::array<std::int64_t, 6> w{};
            std::int64_t ignored;
            // The array must have room for all six corners, as the module writes through the bare
            // pointer; GetHexa needs eight in the same way.
            m_mesher->GetWedge(i, ignored, w.data());
            a.wedges.push_back(w);
        }
        for (std::uint64_t i = 0; i < hexas; ++i) {
            std::array<std::int64_t, 8> h{};
            std::int64_t ignored;
            m_mesher->GetHexa(i, ignored, h.data());
            a.hexas.push_back(h);
        }
        return a;
    }

    // Every node passed to send, kept or not, so a test can look up skin positions that read
    // leaves out.
    const std::map<std::int64_t, std::array<double, 3>>& sent() const { return m_sent; }

private:
    LDR_module* m_module = nullptr;
    IBLMMVolumeMesher* m_mesher = nullptr;
    // Fetched at load time and kept for the destructor, so the mesher is returned through the
    // module that made it.
    BLMM_ReleaseMesher3DFunction m_release = nullptr;
    std::map<std::int64_t, std::array<double, 3>> m_sent;
    std::set<std::int64_t> m_kept;
};

}  // namespace layer_driver

#endif
