// A mesh toolkit inside the test program: the root record of function
// tables with a simple mesh store and settings tree of its own, whose
// remesher answers what the test scripted (status, report, output mesh,
// intersections) and which records what the library sent (meshes with ids
// and tags, settings written as path -> value).  One scripted toolkit is
// active at a time: the tables' entries reach the latest one constructed.
//
// Settings paths: "g<key>" a group, "o<key>" an option, a name a child by
// name, "[i]" the i-th item of a list; joined with "/" (items without):
// the remesher's element size is "g17/g36/g10/o39", the first control
// entry "g17/g36/o9[0]", its first tag "g17/g36/o9[0]/o21[0]".  A list
// entry's type key and name are recorded as "<entry>:type" and
// "<entry>:name".
#ifndef QOR_TEST_SCRIPTED_PXB_TOOLKIT_H
#define QOR_TEST_SCRIPTED_PXB_TOOLKIT_H

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../../platform/pxbtoolkit/PxbDispatchTables.h"
#include "qor/qor_supports.h"

namespace qorhost {

// A surface mesh of the scripted toolkit (also the form of a scripted
// output).
struct PxbMeshData {
    struct Vertex {
        double xyz[3];
        unsigned tag;
    };
    struct Edge {
        unsigned v[2];
        unsigned tag;
    };
    struct Face {
        unsigned v[3];
        unsigned tag;
    };
    struct Intersection {
        double location[3];
        unsigned edgeId;
        unsigned faceId;
    };
    std::map<unsigned, Vertex> vertices;
    std::map<unsigned, Edge> edges;
    std::map<unsigned, Face> faces;
    std::vector<Intersection> intersections;
    unsigned firstId = 0;
    int commits = 0;
    // Face ids in the order of their first createFace.
    std::vector<unsigned> faceOrder;

    PxbMeshData& vertex(unsigned id, double x, double y, double z, unsigned tag = 0);
    PxbMeshData& edge(unsigned id, unsigned a, unsigned b, unsigned tag);
    PxbMeshData& face(unsigned id, unsigned a, unsigned b, unsigned c, unsigned tag);
};

// What one execute answers.
struct PxbScriptedRun {
    int status = 0;
    std::string statusName;
    std::string message;
    std::vector<int> modelIds;
    // Without an output of its own the run copies the input, ids dense
    // from 0 in id order, tags kept.
    bool hasOutput = false;
    PxbMeshData output;
    // Called inside execute before anything else (e.g. to ask for an
    // abort); with pollCallback the run then asks the library's callback and
    // answers status 1 when it says stop.
    std::function<void()> during;
    bool pollCallback = false;
};

class ScriptedPxbToolkit {
public:
    ScriptedPxbToolkit();
    ~ScriptedPxbToolkit();
    ScriptedPxbToolkit(const ScriptedPxbToolkit&) = delete;
    ScriptedPxbToolkit& operator=(const ScriptedPxbToolkit&) = delete;

    // The getter of the tables (the same record every call).
    static const PxbDispatchTables* getTables();
    static ScriptedPxbToolkit* active();

    // ---- script
    // One entry per execute, in order; when empty a run answers 0 and
    // copies the input.
    std::deque<PxbScriptedRun> runs;
    // orientConsistently reverses these input faces (or all of them) and
    // answers how many it reversed.
    std::set<unsigned> facesToReverse;
    bool reverseAll = false;
    // Edits that answer false (nothing stored).
    std::set<unsigned> refusedVertices, refusedEdges, refusedFaces;
    std::string version = "scripted mesh toolkit 1.0";
    // Called with the entry's name at the start of every entry (after it
    // is counted); it may throw, as a toolkit failing inside would.
    std::function<void(const std::string&)> onEntry;

    // ---- records
    int calls(const std::string& entry) const;
    int getterCalls() const { return m_iGetterCalls; }
    // Handles created and not destroyed yet, per kind.
    int liveMeshes() const { return static_cast<int>(m_zMeshes.size()); }
    int liveSettingsTrees() const;
    int liveOperations() const { return static_cast<int>(m_zOperations.size()); }
    // Meshes in the order created (destroyed ones too, as they were then).
    const std::vector<PxbHandle>& createdMeshes() const { return m_aiCreatedMeshes; }
    // A live mesh, or the state of a destroyed one when it was destroyed.
    const PxbMeshData* mesh(PxbHandle handle) const;
    // The latest mesh created that received a vertex (the input of a
    // hand-over), null before any.
    const PxbMeshData* lastInput() const;
    // The input and the settings of each execute, in order.
    const std::vector<PxbMeshData>& executedInputs() const { return m_zExecutedInputs; }
    int executions() const { return static_cast<int>(m_zExecutedInputs.size()); }
    PxbInterruptCallback lastCallback() const { return m_pfnCallback; }

    // Settings of live and destroyed trees, as written (in order).
    const std::vector<std::pair<std::string, std::string>>& settingsLog() const { return m_zSettingsLog; }
    // The last value written at a path of the latest tree; empty when none.
    std::string setting(const std::string& path) const;
    bool hasSetting(const std::string& path) const;
    double settingDouble(const std::string& path) const;
    int settingInt(const std::string& path) const;
    // Paths of the latest tree written under a prefix (the prefix itself
    // included), in order of their first write.
    std::vector<std::string> settingsUnder(const std::string& prefix) const;
    // Number of items of a list node of the latest tree (0 when absent).
    int listLength(const std::string& path) const;

    // ---- entries (reached through the static tables)
    struct Node;
    Node* node(PxbNode handle);
    PxbNode child(PxbNode parent, const std::string& segment, bool create);
    PxbNode makeNode(PxbNode parent, const std::string& path, PxbNode root);
    void record(PxbNode handle, const std::string& value);
    PxbMeshData* liveMesh(PxbHandle handle);
    PxbHandle createMesh();
    void destroyMesh(PxbHandle handle);
    PxbNode createTree();
    void destroyTree(PxbNode root);
    PxbHandle createOperation(PxbNode settings, PxbHandle input, PxbHandle output);
    void destroyOperation(PxbHandle handle);
    void setCallback(PxbHandle operation, PxbInterruptCallback callback);
    int execute(PxbHandle operation);
    PxbNode reportOf(PxbHandle operation);
    const char* keyName(int key);
    bool isActive(PxbNode handle);
    void count(const char* entry)
    {
        ++m_zCalls[entry];
        if (onEntry)
            onEntry(entry);
    }
    void countGetter() { ++m_iGetterCalls; }

    struct Node {
        PxbNode root = 0;
        std::string path;
        bool set = false;
        enum Kind { None, Bool, Int, Double, Vector, String } kind = None;
        bool b = false;
        int i = 0;
        double d = 0.0;
        double v[3] = {0, 0, 0};
        std::string s;
        std::map<std::string, PxbNode> children;
        std::vector<PxbNode> items;
        bool alive = true;
    };

private:
    struct Operation {
        PxbNode settings = 0;
        PxbHandle input = 0;
        PxbHandle output = 0;
        PxbInterruptCallback callback = nullptr;
        PxbNode report = 0;
    };
    PxbHandle nextHandle() { return ++m_uLastHandle; }
    PxbNode latestTree() const { return m_aiTrees.empty() ? 0 : m_aiTrees.back(); }
    const Node* findNode(const std::string& path) const;

    ScriptedPxbToolkit* m_pzPrevious = nullptr;
    PxbHandle m_uLastHandle = 1000;
    std::map<std::string, int> m_zCalls;
    int m_iGetterCalls = 0;
    std::map<PxbHandle, PxbMeshData> m_zMeshes;
    std::map<PxbHandle, PxbMeshData> m_zDestroyedMeshes;
    std::vector<PxbHandle> m_aiCreatedMeshes;
    std::map<PxbNode, Node> m_zNodes;
    std::vector<PxbNode> m_aiTrees;
    std::map<PxbHandle, Operation> m_zOperations;
    std::vector<PxbMeshData> m_zExecutedInputs;
    PxbInterruptCallback m_pfnCallback = nullptr;
    std::vector<std::pair<std::string, std::string>> m_zSettingsLog;
    std::map<int, std::string> m_zKeyNames;
};

// A loader whose result and getter the test chooses; it counts its calls.
class ScriptedPxbLibraryLoader : public TYX::CaeQor::IPxbLibraryLoader {
public:
    int loadResult = 0;
    DispatchTableFunction getter = &ScriptedPxbToolkit::getTables;
    int loadCalls = 0;
    int getterCalls = 0;

    int loadLibrary() override
    {
        ++loadCalls;
        return loadResult;
    }
    DispatchTableFunction getDispatchTableFunction() override
    {
        ++getterCalls;
        return getter;
    }
};

}  // namespace qorhost

#endif
