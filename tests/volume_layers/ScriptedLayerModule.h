// A layer library whose answers a test writes in advance and whose input it
// reads back afterwards.  It is built as a module of its own, found and
// loaded as the real one is; the test reaches the script through the
// module's ScriptedLayerScript entry point.
#ifndef QOR_SCRIPTED_LAYER_MODULE_H
#define QOR_SCRIPTED_LAYER_MODULE_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace scriptedlayers {

struct Node {
    std::int64_t tag = 0;
    double x = 0.0, y = 0.0, z = 0.0;
};

// New nodes on one face, edge or volume (by its tag).
struct NodeGroup {
    std::int64_t tag = 0;
    std::vector<Node> nodes;
};

// A face of an envelope or of the re-meshed output.
struct Face {
    std::int64_t tag = 0;
    std::vector<std::vector<std::int64_t>> triangles;
    std::vector<std::vector<std::int64_t>> quads;
    bool linearEdges = false;
};

// What the library answers while a volume (by id) is the current entity.
struct VolumeAnswers {
    std::vector<NodeGroup> newFaces;
    std::vector<NodeGroup> newEdges;
    std::vector<NodeGroup> newVolumes;
    std::vector<std::vector<std::int64_t>> tets, pyramids, wedges, hexas;
};

struct Script {
    int revision = 7;
    int generateCode = 0;
    std::vector<std::int64_t> errorFaces;
    std::uint64_t meshingVolumes = 1;
    std::map<std::int64_t, VolumeAnswers> volumes;
    // By library volume handle.
    std::map<std::uint64_t, std::vector<Face>> envelopes;
    std::map<std::uint64_t, std::vector<Face>> outputs;

    // Recorded: one line per input call ("AddNode 12", "SetFrozen 3",
    // "SetBoolOption 1 0", ...) and the object's life.
    std::vector<std::string> calls;
    int created = 0;
    int released = 0;

    int count(const std::string& prefix) const
    {
        int n = 0;
        for (const std::string& call : calls)
            if (call.compare(0, prefix.size(), prefix) == 0)
                ++n;
        return n;
    }
    bool has(const std::string& call) const
    {
        for (const std::string& c : calls)
            if (c == call)
                return true;
        return false;
    }
};

using ScriptEntry = Script* (*)();

}  // namespace scriptedlayers

#endif
