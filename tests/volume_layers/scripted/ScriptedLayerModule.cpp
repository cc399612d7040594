// The scripted layer library: its volume object records the input calls and
// answers from the script the test wrote.
#include <cstdint>
#include <string>
#include <vector>

#include "BLMM_Interfaces.h"
#include "ScriptedLayerModule.h"

namespace {

// Plays a volume mesher from one global script: input calls are appended to its log as text, and
// getters read answers prepared in it. SetCurrentEntity selects the volume whose new nodes and
// elements are read, so it must come before those getters. Envelope and output faces go by handle
// instead, and error faces belong to the script as a whole. The exported C functions hand out the
// script and create and release meshers; the script outlives each mesher, so log and counters run
// on from one object to the next.
scriptedlayers::Script g_zScript;

// Ids arrive here as double, so they are exact only up to 2^53, and each value must fit long long
// for the cast to be defined.
std::string line(const char* name, std::initializer_list<double> values)
{
    std::string text = name;
    for (double value : values) {
        const auto whole = static_cast<long long>(value);
        text += ' ';
        // Whole values print without decimals and others with six: 12.0 gives "12", 0.25 gives
        // "0.250000". A test has to spell its expected line the same way; 1e-7 would read
        // "0.000000".
        text += static_cast<double>(whole) == value ? std::to_string(whole) : std::to_string(value);
    }
    return text;
}

class ScriptedVolumeMesher : public IBLMMVolumeMesher {
public:
    scriptedlayers::Script& s = g_zScript;
    // Until SetCurrentEntity is called, answers come from the entry for id 0.
    std::int64_t current = 0;

    // The map lookup adds an empty entry for an id the test left out, so its counts read 0. The
    // indexed getters check no bounds: an index must stay below the count reported for the same
    // volume.
    scriptedlayers::VolumeAnswers& answers() { return s.volumes[current]; }
    // Face handles: volume handle * 1000 + face index; outputs add 500.
    const scriptedlayers::Face& face(std::uint64_t handle)
    {
        // Handle 3002 is envelope face 2 of volume 3, while 3502 is output face 2 of the same
        // volume. The scheme therefore holds at most 500 faces in each list of a volume.
        const bool output = handle % 1000 >= 500;
        auto& map = output ? s.outputs : s.envelopes;
        // The face index is unchecked, so pass only handles obtained from GetEnvelopeFace or
        // GetOutputFace.
        return map[handle / 1000][handle % 1000 - (output ? 500 : 0)];
    }
    // Writes as many tags as the scripted entry holds and reports no length, so the caller's array
    // must have room for all of them.
    static void copy(const std::vector<std::int64_t>& from, std::int64_t* to)
    {
        for (size_t k = 0; k < from.size(); ++k)
            to[k] = from[k];
    }

    // The reserved calls leave no line in the log, so a test cannot observe them.
    void ReservedInputA() override {}
    void ReservedInputB() override {}
    void ReservedVolumeA() override {}
    void ReservedVolumeB() override {}
    int GetRevision() override { return s.revision; }
    void SetCurrentEntity(std::int64_t id) override
    {
        current = id;
        s.calls.push_back(line("SetCurrentEntity", {double(id)}));
    }
    void AddNode(std::int64_t id, double x, double y, double z) override
    {
        s.calls.push_back(line("AddNode", {double(id), x, y, z}));
    }
    void AddEdge(std::int64_t edge, std::int64_t a, std::int64_t b) override
    {
        s.calls.push_back(line("AddEdge", {double(edge), double(a), double(b)}));
    }
    void AddTriangle(std::int64_t face, std::int64_t a, std::int64_t b, std::int64_t c) override
    {
        s.calls.push_back(line("AddTriangle", {double(face), double(a), double(b), double(c)}));
    }
    void AddQuad(std::int64_t face, std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t d) override
    {
        s.calls.push_back(line("AddQuad", {double(face), double(a), double(b), double(c), double(d)}));
    }
    void SetFrozen(std::int64_t id) override { s.calls.push_back(line("SetFrozen", {double(id)})); }
    void AddPersistentNode(std::int64_t id) override { s.calls.push_back(line("AddPersistentNode", {double(id)})); }
    void AddUserDefinedNode(std::int64_t id) override { s.calls.push_back(line("AddUserDefinedNode", {double(id)})); }
    void AddFrozenFaceNode(std::int64_t id) override { s.calls.push_back(line("AddFrozenFaceNode", {double(id)})); }
    // Flags are logged as 1 or 0, so switching this on records "SetQuadraticLayers 1".
    void SetQuadraticLayers(bool on) override { s.calls.push_back(line("SetQuadraticLayers", {on ? 1.0 : 0.0})); }
    void SetBoolOption(std::uint64_t index, bool on) override
    {
        s.calls.push_back(line("SetBoolOption", {double(index), on ? 1.0 : 0.0}));
    }
    void SetDoubleOption(std::uint64_t index, double value) override
    {
        s.calls.push_back(line("SetDoubleOption", {double(index), value}));
    }
    // Computes nothing: the result code is the scripted one, and the getters answer the same
    // before and after this call.
    int GenerateLayers() override
    {
        s.calls.push_back("GenerateLayers");
        return s.generateCode;
    }
    std::uint64_t GetNumErrorFaces() override { return s.errorFaces.size(); }
    std::int64_t GetErrorFace(std::uint64_t i) override { return s.errorFaces[i]; }
    std::uint64_t GetNumNewEdges() override { return answers().newEdges.size(); }
    void GetNewEdge(std::uint64_t i, std::int64_t& tag, std::uint64_t& n) override
    {
        tag = answers().newEdges[i].tag;
        n = answers().newEdges[i].nodes.size();
    }
    void GetNewEdgeNode(std::uint64_t i, std::uint64_t j, std::int64_t& tag, double& x, double& y, double& z) override
    {
        const scriptedlayers::Node& node = answers().newEdges[i].nodes[j];
        tag = node.tag, x = node.x, y = node.y, z = node.z;
    }
    std::uint64_t GetNumNewFaces() override { return answers().newFaces.size(); }
    void GetNewFace(std::uint64_t i, std::int64_t& tag, std::uint64_t& n) override
    {
        tag = answers().newFaces[i].tag;
        n = answers().newFaces[i].nodes.size();
    }
    void GetNewFaceNode(std::uint64_t i, std::uint64_t j, std::int64_t& tag, double& x, double& y, double& z) override
    {
        const scriptedlayers::Node& node = answers().newFaces[i].nodes[j];
        tag = node.tag, x = node.x, y = node.y, z = node.z;
    }

    void SetBoundaryLayerFace(std::int64_t face, bool typeIsOne, std::int64_t layers, double first,
                              double other) override
    {
        // Face 5 with typeIsOne set, 3 layers and values 0.1 and 1.2 is logged as
        // "SetBoundaryLayerFace 5 1 3 0.100000 1.200000".
        s.calls.push_back(line("SetBoundaryLayerFace", {double(face), typeIsOne ? 1.0 : 0.0, double(layers), first, other}));
    }
    std::uint64_t GetNumNewVolumes() override { return answers().newVolumes.size(); }
    void GetNewVolume(std::uint64_t i, std::int64_t& ignored, std::uint64_t& n) override
    {
        // Despite the parameter's name, the scripted tag is passed out here; the element getters
        // below write 0 instead.
        ignored = answers().newVolumes[i].tag;
        n = answers().newVolumes[i].nodes.size();
    }
    void GetNewVolumeNode(std::uint64_t i, std::uint64_t j, std::int64_t& tag, double& x, double& y, double& z) override
    {
        const scriptedlayers::Node& node = answers().newVolumes[i].nodes[j];
        tag = node.tag, x = node.x, y = node.y, z = node.z;
    }
    // Set by the script on its own, not derived from the envelope or output maps, so the test must
    // keep them in step.
    std::uint64_t GetNumMeshingVolumes() override { return s.meshingVolumes; }
    void GetNumEnvelopeFaces(std::uint64_t handle, std::uint64_t& n) override
    {
        // The one getter that is logged, which lets a test see for which volume handles the
        // envelope was asked.
        s.calls.push_back(line("GetNumEnvelopeFaces", {double(handle)}));
        n = s.envelopes[handle].size();
    }
    void GetEnvelopeFace(std::uint64_t handle, std::uint64_t i, std::int64_t& tag, std::uint64_t& faceHandle,
                         std::uint64_t& triangles, std::uint64_t& quads) override
    {
        const scriptedlayers::Face& f = s.envelopes[handle][i];
        // Face 3 of volume 2 gets handle 2003, which face() splits again.
        tag = f.tag, faceHandle = handle * 1000 + i, triangles = f.triangles.size(), quads = f.quads.size();
    }
    void GetEnvelopeTriangle(std::uint64_t faceHandle, std::uint64_t i, std::int64_t* tags) override
    {
        copy(face(faceHandle).triangles[i], tags);
    }
    void GetEnvelopeQuad(std::uint64_t faceHandle, std::uint64_t i, std::int64_t* tags) override
    {
        copy(face(faceHandle).quads[i], tags);
    }
    void GetNumOutputFaces(std::uint64_t handle, std::uint64_t& n) override { n = s.outputs[handle].size(); }
    void GetOutputFace(std::uint64_t handle, std::uint64_t i, std::int64_t& tag, std::uint64_t& faceHandle,
                       std::uint64_t& triangles, std::uint64_t& quads) override
    {
        const scriptedlayers::Face& f = s.outputs[handle][i];
        // The added 500 marks an output face: face 3 of volume 2 gets handle 2503.
        tag = f.tag, faceHandle = handle * 1000 + 500 + i, triangles = f.triangles.size(), quads = f.quads.size();
    }
    void GetOutputTriangle(std::uint64_t faceHandle, std::uint64_t i, std::int64_t* tags, bool& linearEdges) override
    {
        copy(face(faceHandle).triangles[i], tags);
        // The flag is stored per face, so all triangles and quads of one face report the same
        // value.
        linearEdges = face(faceHandle).linearEdges;
    }
    void GetOutputQuad(std::uint64_t faceHandle, std::uint64_t i, std::int64_t* tags, bool& linearEdges) override
    {
        copy(face(faceHandle).quads[i], tags);
        linearEdges = face(faceHandle).linearEdges;
    }
    void GetElementCounts(std::uint64_t& tets, std::uint64_t& pyramids, std::uint64_t& wedges,
                          std::uint64_t& hexas) override
    {
        tets = answers().tets.size(), pyramids = answers().pyramids.size(), wedges = answers().wedges.size(),
        hexas = answers().hexas.size();
    }
    void GetTetra(std::uint64_t i, std::int64_t& ignored, std::int64_t* tags) override
    {
        // Gives the out parameter a defined value, as the script holds no tag for elements.
        ignored = 0;
        copy(answers().tets[i], tags);
    }
    void GetPyramid(std::uint64_t i, std::int64_t& ignored, std::int64_t* tags) override
    {
        ignored = 0;
        copy(answers().pyramids[i], tags);
    }
    void GetWedge(std::uint64_t i, std::int64_t& ignored, std::int64_t* tags) override
    {
        ignored = 0;
        copy(answers().wedges[i], tags);
    }
    void GetHexa(std::uint64_t i, std::int64_t& ignored, std::int64_t* tags) override
    {
        ignored = 0;
        copy(answers().hexas[i], tags);
    }
};

}  // namespace

extern "C" {

// C linkage and default visibility keep the plain name findable by symbol lookup. The pointer
// refers to the module's own static object: it must not be deleted and is valid only while the
// module stays loaded.
__attribute__((visibility("default"))) scriptedlayers::Script* ScriptedLayerScript() { return &g_zScript; }

__attribute__((visibility("default"))) IBLMMVolumeMesher* GetBoundaryLayerMesher3D()
{
    ++g_zScript.created;
    // The caller owns the object until it hands it to ReleaseBoundaryLayerMesher3D.
    return new ScriptedVolumeMesher();
}

// No surface mesher is offered, so the matching release function has nothing to free.
__attribute__((visibility("default"))) IBLMMSurfaceMesher* GetBoundaryLayerMesher2D() { return nullptr; }

__attribute__((visibility("default"))) void ReleaseBoundaryLayerMesher3D(IBLMMVolumeMesher* mesher)
{
    // Counts each release call, even one with a null pointer; comparing it with created shows
    // whether meshers were given back.
    ++g_zScript.released;
    // Deleting through the concrete type runs the right destructor without relying on a virtual
    // one in the interface.
    delete static_cast<ScriptedVolumeMesher*>(mesher);
}

__attribute__((visibility("default"))) void ReleaseBoundaryLayerMesher2D(IBLMMSurfaceMesher*) {}
}
