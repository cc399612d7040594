// The toolkit's dispatch tables: handle tables for surface meshes, settings
// trees and remesher operations, the C entries behind every slot and the
// exported getter.
#include "PxbToolkitInternal.h"

#include <exception>
#include <memory>
#include <mutex>
#include <new>

#ifndef QOR_PXBTOOLKIT_VERSION
#define QOR_PXBTOOLKIT_VERSION "0"
#endif

namespace pxb {
namespace {

// Handles carry a kind, a generation and an index, so a stale, foreign or
// made-up handle is recognised and ignored instead of dereferenced.
constexpr uint64_t kKindMesh = 1;
constexpr uint64_t kKindNode = 2;
constexpr uint64_t kKindOperation = 3;

// Objects by slot with a generation per slot; a freed slot's generation moves
// on, so handles to the old object stop resolving.
template <class T>
class HandleTable {
public:
    // Answers (index, generation) of the new object; generations start at 1.
    bool add(std::unique_ptr<T> object, uint32_t maxIndex, uint32_t generationMask, uint32_t& index,
             uint32_t& generation)
    {
        if (!m_free.empty()) {
            index = m_free.back();
            m_free.pop_back();
        } else {
            if (m_slots.size() > maxIndex)
                return false;
            index = static_cast<uint32_t>(m_slots.size());
            m_slots.emplace_back();
        }
        Slot& s = m_slots[index];
        s.generation = (s.generation + 1) & generationMask;
        if (s.generation == 0)
            s.generation = 1;
        s.object = std::move(object);
        generation = s.generation;
        return true;
    }
    T* get(uint32_t index, uint32_t generation) const
    {
        if (index >= m_slots.size() || m_slots[index].generation != generation)
            return nullptr;
        return m_slots[index].object.get();
    }
    bool remove(uint32_t index, uint32_t generation)
    {
        if (get(index, generation) == nullptr)
            return false;
        m_slots[index].object.reset();
        m_free.push_back(index);
        return true;
    }
    std::size_t live() const { return m_slots.size() - m_free.size(); }

private:
    struct Slot {
        std::unique_ptr<T> object;
        uint32_t generation = 0;
    };
    std::vector<Slot> m_slots;
    std::vector<uint32_t> m_free;
};

// Mesh and operation handles: kind (8 bits), generation (24), index (32).
constexpr uint32_t kObjectGenerationMask = 0xffffffu;
inline PxbHandle objectHandle(uint64_t kind, uint32_t index, uint32_t generation)
{
    return (kind << 56) | (static_cast<uint64_t>(generation) << 32) | index;
}
inline bool splitObjectHandle(PxbHandle h, uint64_t kind, uint32_t& index, uint32_t& generation)
{
    if ((h >> 56) != kind)
        return false;
    generation = static_cast<uint32_t>((h >> 32) & kObjectGenerationMask);
    index = static_cast<uint32_t>(h & 0xffffffffu);
    return true;
}

// Node handles: kind (8 bits), tree generation (16), tree index (16), node (24).
constexpr uint32_t kTreeGenerationMask = 0xffffu;
constexpr uint32_t kMaxTreeIndex = 0xffffu;
constexpr uint32_t kMaxNodes = 0xffffffu;
inline PxbNode nodeHandle(uint32_t treeIndex, uint32_t treeGeneration, uint32_t node)
{
    return (kKindNode << 56) | (static_cast<uint64_t>(treeGeneration) << 40) |
           (static_cast<uint64_t>(treeIndex) << 24) | node;
}

struct Tree {
    SettingsTree tree;
    bool ownedByOperation = false;  // status reports: freed with their operation
};

struct Operation {
    PxbNode settingsRoot = 0;
    PxbSurfaceMeshHandle input = 0;
    PxbSurfaceMeshHandle output = 0;
    PxbInterruptCallback callback = nullptr;
    void* callbackUserData = nullptr;
    PxbNode report = 0;  // root of the last status report
};

struct Registry {
    std::mutex mutex;
    HandleTable<SurfaceMeshStore> meshes;
    HandleTable<Tree> trees;
    HandleTable<Operation> operations;
};

Registry& registry()
{
    static Registry r;
    return r;
}

using Lock = std::lock_guard<std::mutex>;

SurfaceMeshStore* findMesh(PxbSurfaceMeshHandle h)
{
    uint32_t index = 0, generation = 0;
    if (!splitObjectHandle(h, kKindMesh, index, generation))
        return nullptr;
    return registry().meshes.get(index, generation);
}

Operation* findOperation(PxbOperationHandle h)
{
    uint32_t index = 0, generation = 0;
    if (!splitObjectHandle(h, kKindOperation, index, generation))
        return nullptr;
    return registry().operations.get(index, generation);
}

// A node handle resolved: its tree, the tree's handle parts and the node.
struct NodeRef {
    Tree* tree = nullptr;
    uint32_t treeIndex = 0;
    uint32_t treeGeneration = 0;
    uint32_t node = 0;
    explicit operator bool() const { return tree != nullptr; }
    PxbNode handleOf(uint32_t other) const
    {
        return (tree == nullptr || other == SettingsTree::npos || other > kMaxNodes)
                   ? 0
                   : nodeHandle(treeIndex, treeGeneration, other);
    }
};

NodeRef findNode(PxbNode h)
{
    NodeRef r;
    if ((h >> 56) != kKindNode)
        return r;
    r.treeGeneration = static_cast<uint32_t>((h >> 40) & kTreeGenerationMask);
    r.treeIndex = static_cast<uint32_t>((h >> 24) & 0xffffu);
    r.node = static_cast<uint32_t>(h & kMaxNodes);
    Tree* t = registry().trees.get(r.treeIndex, r.treeGeneration);
    if (t != nullptr && t->tree.valid(r.node))
        r.tree = t;
    return r;
}

PxbNode newTree(bool ownedByOperation)
{
    auto t = std::make_unique<Tree>();
    t->ownedByOperation = ownedByOperation;
    uint32_t index = 0, generation = 0;
    if (!registry().trees.add(std::move(t), kMaxTreeIndex, kTreeGenerationMask, index, generation))
        return 0;
    return nodeHandle(index, generation, 0);
}

void freeTree(PxbNode root)
{
    const NodeRef r = findNode(root);
    if (r && r.node == 0)
        registry().trees.remove(r.treeIndex, r.treeGeneration);
}

// ---- surface meshes ----

PxbSurfaceMeshHandle meshCreate(void*)
{
    Lock lock(registry().mutex);
    uint32_t index = 0, generation = 0;
    try {
        if (!registry().meshes.add(std::make_unique<SurfaceMeshStore>(), 0xfffffffeu, kObjectGenerationMask, index,
                                   generation))
            return 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return objectHandle(kKindMesh, index, generation);
}

void meshDestroy(PxbSurfaceMeshHandle h)
{
    Lock lock(registry().mutex);
    uint32_t index = 0, generation = 0;
    if (splitObjectHandle(h, kKindMesh, index, generation))
        registry().meshes.remove(index, generation);
}

unsigned meshFirstId(PxbSurfaceMeshHandle h)
{
    Lock lock(registry().mutex);
    const SurfaceMeshStore* m = findMesh(h);
    return m != nullptr ? m->firstId() : 0;
}

unsigned meshNumIntersections(PxbSurfaceMeshHandle h)
{
    Lock lock(registry().mutex);
    const SurfaceMeshStore* m = findMesh(h);
    return m != nullptr ? static_cast<unsigned>(m->intersections().size()) : 0;
}

int meshGetIntersection(PxbSurfaceMeshHandle h, unsigned index, double location[3], unsigned* edgeId,
                        unsigned* faceId)
{
    Lock lock(registry().mutex);
    const SurfaceMeshStore* m = findMesh(h);
    if (m == nullptr || index >= m->intersections().size())
        return 0;
    const StoreIntersection& x = m->intersections()[index];
    if (location != nullptr) {
        location[0] = x.location[0];
        location[1] = x.location[1];
        location[2] = x.location[2];
    }
    if (edgeId != nullptr)
        *edgeId = x.edgeId;
    if (faceId != nullptr)
        *faceId = x.faceId;
    return 1;
}

int meshOrientConsistently(PxbSurfaceMeshHandle h)
{
    Lock lock(registry().mutex);
    SurfaceMeshStore* m = findMesh(h);
    if (m == nullptr)
        return 0;
    try {
        return m->orientConsistently();
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

void meshCommit(PxbSurfaceMeshHandle h)
{
    Lock lock(registry().mutex);
    if (SurfaceMeshStore* m = findMesh(h))
        m->commit();
}

template <unsigned (SurfaceMeshStore::*count)() const>
unsigned meshCount(PxbSurfaceMeshHandle h)
{
    Lock lock(registry().mutex);
    const SurfaceMeshStore* m = findMesh(h);
    return m != nullptr ? (m->*count)() : 0;
}

bool meshGetVertex(PxbSurfaceMeshHandle h, unsigned id, double xyz[3], unsigned* tag)
{
    Lock lock(registry().mutex);
    const SurfaceMeshStore* m = findMesh(h);
    const StoreVertex* v = m != nullptr ? m->vertex(id) : nullptr;
    if (v == nullptr)
        return false;
    if (xyz != nullptr) {
        xyz[0] = v->xyz[0];
        xyz[1] = v->xyz[1];
        xyz[2] = v->xyz[2];
    }
    if (tag != nullptr)
        *tag = v->tag;
    return true;
}

bool meshGetEdge(PxbSurfaceMeshHandle h, unsigned id, unsigned vertexIds[2], unsigned* tag)
{
    Lock lock(registry().mutex);
    const SurfaceMeshStore* m = findMesh(h);
    const StoreEdge* e = m != nullptr ? m->edge(id) : nullptr;
    if (e == nullptr)
        return false;
    if (vertexIds != nullptr) {
        vertexIds[0] = e->vertexIds[0];
        vertexIds[1] = e->vertexIds[1];
    }
    if (tag != nullptr)
        *tag = e->tag;
    return true;
}

bool meshGetFace(PxbSurfaceMeshHandle h, unsigned id, unsigned numCorners, unsigned, unsigned vertexIds[3],
                 unsigned* tag)
{
    if (numCorners != 3)
        return false;
    Lock lock(registry().mutex);
    const SurfaceMeshStore* m = findMesh(h);
    const StoreFace* f = m != nullptr ? m->face(id) : nullptr;
    if (f == nullptr)
        return false;
    if (vertexIds != nullptr) {
        vertexIds[0] = f->vertexIds[0];
        vertexIds[1] = f->vertexIds[1];
        vertexIds[2] = f->vertexIds[2];
    }
    if (tag != nullptr)
        *tag = f->tag;
    return true;
}

bool meshCreateVertex(PxbSurfaceMeshHandle h, unsigned id, const double xyz[3], unsigned tag)
{
    Lock lock(registry().mutex);
    SurfaceMeshStore* m = findMesh(h);
    try {
        return m != nullptr && m->createVertex(id, xyz, tag);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool meshCreateFeatureEdge(PxbSurfaceMeshHandle h, unsigned id, const unsigned vertexIds[2], unsigned tag)
{
    Lock lock(registry().mutex);
    SurfaceMeshStore* m = findMesh(h);
    try {
        return m != nullptr && m->createFeatureEdge(id, vertexIds, tag);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool meshCreateFace(PxbSurfaceMeshHandle h, unsigned id, const unsigned vertexIds[3], unsigned tag)
{
    Lock lock(registry().mutex);
    SurfaceMeshStore* m = findMesh(h);
    try {
        return m != nullptr && m->createFace(id, vertexIds, tag);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// ---- settings trees and status reports ----

PxbNode settingsCreate()
{
    Lock lock(registry().mutex);
    try {
        return newTree(false);
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

void settingsDestroy(PxbNode root)
{
    Lock lock(registry().mutex);
    const NodeRef r = findNode(root);
    // A status report belongs to its operation.
    if (r && r.node == 0 && !r.tree->ownedByOperation)
        registry().trees.remove(r.treeIndex, r.treeGeneration);
}

bool settingsIsActive(PxbNode node)
{
    Lock lock(registry().mutex);
    const NodeRef r = findNode(node);
    return r && r.tree->tree.node(r.node).active;
}

template <class Edit>
void editValue(PxbNode node, Edit edit)
{
    Lock lock(registry().mutex);
    const NodeRef r = findNode(node);
    if (!r)
        return;
    try {
        edit(r.tree->tree, r.node);
    } catch (const std::bad_alloc&) {
    }
}

void settingsSetBool(PxbNode node, bool value)
{
    editValue(node, [&](SettingsTree& t, uint32_t n) { t.setBool(n, value); });
}

void settingsSetInt(PxbNode node, int value)
{
    editValue(node, [&](SettingsTree& t, uint32_t n) { t.setInt(n, value); });
}

void settingsSetDouble(PxbNode node, double value)
{
    editValue(node, [&](SettingsTree& t, uint32_t n) { t.setDouble(n, value); });
}

void settingsSetVector(PxbNode node, const double xyz[3])
{
    editValue(node, [&](SettingsTree& t, uint32_t n) { t.setVector(n, xyz); });
}

void settingsSetString(PxbNode node, const char* text)
{
    editValue(node, [&](SettingsTree& t, uint32_t n) { t.setString(n, text); });
}

bool settingsGetInt(PxbNode node, int* value)
{
    Lock lock(registry().mutex);
    const NodeRef r = findNode(node);
    int v = 0;
    if (!r || !r.tree->tree.node(r.node).getInt(v))
        return false;
    if (value != nullptr)
        *value = v;
    return true;
}

bool settingsGetString(PxbNode node, const char** text)
{
    Lock lock(registry().mutex);
    const NodeRef r = findNode(node);
    const bool held = r && r.tree->tree.node(r.node).valueType == SettingsNode::ValueType::String;
    if (text != nullptr)
        *text = held ? r.tree->tree.node(r.node).stringValue.c_str() : nullptr;
    return held;
}

int settingsListSize(PxbNode list)
{
    Lock lock(registry().mutex);
    const NodeRef r = findNode(list);
    return r ? r.tree->tree.listSize(r.node) : 0;
}

PxbNode settingsListItem(PxbNode list, int index)
{
    Lock lock(registry().mutex);
    const NodeRef r = findNode(list);
    return r ? r.handleOf(r.tree->tree.listItem(r.node, index)) : 0;
}

// Runs a find-or-create edit; a full tree only finds.
template <class Create, class Find>
PxbNode reach(PxbNode node, Create create, Find find)
{
    Lock lock(registry().mutex);
    const NodeRef r = findNode(node);
    if (!r)
        return 0;
    SettingsTree& t = r.tree->tree;
    try {
        return r.handleOf(t.size() < kMaxNodes ? create(t, r.node) : find(t, r.node));
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

PxbNode settingsAppendItem(PxbNode list)
{
    return reach(
        list, [](SettingsTree& t, uint32_t n) { return t.appendItem(n); },
        [](SettingsTree&, uint32_t) { return SettingsTree::npos; });
}

PxbNode settingsOption(PxbNode node, int key)
{
    return reach(
        node, [&](SettingsTree& t, uint32_t n) { return t.option(n, key); },
        [&](SettingsTree& t, uint32_t n) { return t.findOption(n, key); });
}

PxbNode settingsGroup(PxbNode node, int key)
{
    return reach(
        node, [&](SettingsTree& t, uint32_t n) { return t.group(n, key); },
        [&](SettingsTree& t, uint32_t n) { return t.findGroup(n, key); });
}

PxbNode settingsChildByName(PxbNode node, const char* name)
{
    if (name == nullptr)
        return 0;
    const std::string text(name);
    return reach(
        node, [&](SettingsTree& t, uint32_t n) { return t.childByName(n, text); },
        [&](SettingsTree& t, uint32_t n) { return t.findChildByName(n, text); });
}

PxbNode settingsFindChildByName(PxbNode node, const char* name)
{
    if (name == nullptr)
        return 0;
    Lock lock(registry().mutex);
    const NodeRef r = findNode(node);
    return r ? r.handleOf(r.tree->tree.findChildByName(r.node, name)) : 0;
}

PxbNode settingsAddListEntry(PxbNode list, int typeKey, const char* nameOrNull)
{
    return reach(
        list, [&](SettingsTree& t, uint32_t n) { return t.addListEntry(n, typeKey, nameOrNull); },
        [](SettingsTree&, uint32_t) { return SettingsTree::npos; });
}

const char* settingsKeyName(PxbNode, int key)
{
    return keyName(key);
}

// ---- remesher operations ----

// Writes a status report into a tree: "status", "status_name", "message" and
// the list "model_ids".
class TreeReportWriter final : public StatusReportWriter {
public:
    explicit TreeReportWriter(SettingsTree& tree) : m_tree(tree)
    {
        setStatus(PxbStatusSuccess);
        setMessage("");
        m_modelIds = m_tree.childByName(m_tree.root(), "model_ids");
    }
    void setStatus(int status) override
    {
        m_tree.setInt(m_tree.childByName(m_tree.root(), "status"), status);
        m_tree.setString(m_tree.childByName(m_tree.root(), "status_name"), statusName(status));
    }
    void setMessage(const std::string& message) override
    {
        m_tree.setString(m_tree.childByName(m_tree.root(), "message"), message.c_str());
    }
    void addModelId(int tag) override
    {
        if (m_tree.size() < kMaxNodes)
            m_tree.setInt(m_tree.appendItem(m_modelIds), tag);
    }

private:
    SettingsTree& m_tree;
    uint32_t m_modelIds;
};

// The status a run answers when the remesher itself fails (out of memory, a
// geometry kernel error): not one of the remesher's own statuses.
constexpr int kStatusInternalError = 2;

const PxbDispatchTables& toolkitTables();

const char* toolkitVersion()
{
    return "qor mesh toolkit " QOR_PXBTOOLKIT_VERSION;
}

int forwardedSlot2(int, void*)
{
    return 0;
}

int forwardedSlot3(void*, void*, void*)
{
    return 0;
}

int operationSlot4(PxbOperationHandle, void*, void*)
{
    return 0;
}

int operationSlot7(PxbOperationHandle, void*, void*)
{
    return 0;
}

PxbOperationHandle operationCreate(PxbNode settingsRoot, PxbSurfaceMeshHandle input, PxbSurfaceMeshHandle output)
{
    Lock lock(registry().mutex);
    const NodeRef settings = findNode(settingsRoot);
    // The remesher clears its output, so one mesh cannot be both.
    if (!settings || settings.node != 0 || settings.tree->ownedByOperation || findMesh(input) == nullptr ||
        findMesh(output) == nullptr || input == output)
        return 0;
    try {
        auto op = std::make_unique<Operation>();
        op->settingsRoot = settingsRoot;
        op->input = input;
        op->output = output;
        op->report = newTree(true);
        if (op->report == 0)
            return 0;
        const PxbNode report = op->report;
        uint32_t index = 0, generation = 0;
        if (!registry().operations.add(std::move(op), 0xfffffffeu, kObjectGenerationMask, index, generation)) {
            freeTree(report);
            return 0;
        }
        TreeReportWriter writer(findNode(report).tree->tree);
        return objectHandle(kKindOperation, index, generation);
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

void operationDestroy(PxbOperationHandle h)
{
    Lock lock(registry().mutex);
    Operation* op = findOperation(h);
    if (op == nullptr)
        return;
    freeTree(op->report);
    uint32_t index = 0, generation = 0;
    splitObjectHandle(h, kKindOperation, index, generation);
    registry().operations.remove(index, generation);
}

void operationSetCallback(PxbOperationHandle h, PxbInterruptCallback callback, void* userData)
{
    Lock lock(registry().mutex);
    if (Operation* op = findOperation(h)) {
        op->callback = callback;
        op->callbackUserData = userData;
    }
}

int operationExecute(PxbOperationHandle h)
{
    std::unique_lock<std::mutex> lock(registry().mutex);
    Operation* op = findOperation(h);
    if (op == nullptr)
        return PxbStatusInvalidSettings;
    // A fresh report for this run.
    freeTree(op->report);
    op->report = newTree(true);
    const NodeRef reportRef = findNode(op->report);
    if (!reportRef)
        return kStatusInternalError;
    TreeReportWriter report(reportRef.tree->tree);

    const NodeRef settings = findNode(op->settingsRoot);
    const SurfaceMeshStore* input = findMesh(op->input);
    SurfaceMeshStore* output = findMesh(op->output);
    if (!settings || input == nullptr || output == nullptr) {
        report.setStatus(PxbStatusInvalidSettings);
        report.setMessage("the settings or a mesh of the operation was destroyed");
        return PxbStatusInvalidSettings;
    }
    output->clear();
    RemeshContext context{settings.tree->tree, *input, *output, op->callback, op->callbackUserData, report};
    // The remesher runs without the lock so that the interrupt callback may call
    // back into the tables; the host keeps the operation's objects alive meanwhile.
    lock.unlock();
    int status = kStatusInternalError;
    try {
        status = pxbRunRemesh(context);
    } catch (const std::exception& e) {
        status = kStatusInternalError;
        report.setMessage(std::string("remesher failure: ") + e.what());
    } catch (...) {
        status = kStatusInternalError;
        report.setMessage("remesher failure");
    }
    lock.lock();
    report.setStatus(status);
    return status;
}

PxbStatusReport* operationStatusReport(PxbStatusReport* result, PxbOperationHandle h)
{
    if (result == nullptr)
        return nullptr;
    Lock lock(registry().mutex);
    const Operation* op = findOperation(h);
    result->tables = &toolkitTables();
    result->node = op != nullptr ? op->report : 0;
    return result;
}

const PxbSurfaceMeshQueries kMeshQueries = {
    meshCount<&SurfaceMeshStore::numVertices>,
    nullptr,
    nullptr,
    meshCount<&SurfaceMeshStore::numEdges>,
    meshCount<&SurfaceMeshStore::numFaces>,
    meshCount<&SurfaceMeshStore::maxVertexId>,
    meshCount<&SurfaceMeshStore::maxEdgeId>,
    meshCount<&SurfaceMeshStore::maxFaceId>,
    meshGetVertex,
    meshGetEdge,
    nullptr,
    meshGetFace,
};

const PxbSurfaceMeshEdits kMeshEdits = {
    meshCreateVertex,
    meshCreateFeatureEdge,
    meshCreateFace,
};

const PxbSurfaceMeshFunctions kMeshFunctions = {
    nullptr,
    meshCreate,
    meshDestroy,
    meshFirstId,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    meshNumIntersections,
    meshGetIntersection,
    meshOrientConsistently,
    meshCommit,
    &kMeshQueries,
    &kMeshEdits,
};

const PxbSettingsFunctions kSettingsFunctions = {
    nullptr,
    settingsCreate,
    settingsDestroy,
    nullptr,
    nullptr,
    settingsIsActive,
    nullptr,
    nullptr,
    nullptr,
    settingsSetBool,
    nullptr,
    nullptr,
    settingsGetInt,
    settingsSetInt,
    nullptr,
    settingsSetDouble,
    nullptr,
    settingsSetVector,
    settingsGetString,
    settingsSetString,
    settingsListSize,
    nullptr,
    settingsListItem,
    settingsAppendItem,
    nullptr,
    nullptr,
    settingsOption,
    settingsFindChildByName,
    settingsChildByName,
    settingsGroup,
    settingsAddListEntry,
    settingsKeyName,
};

const PxbRemesherFunctions kRemesherFunctions = {
    nullptr,
    operationCreate,
    operationDestroy,
    operationSetCallback,
    operationSlot4,
    operationExecute,
    operationStatusReport,
    operationSlot7,
};

const PxbDispatchTables kTables = {
    nullptr,
    toolkitVersion,
    forwardedSlot2,
    forwardedSlot3,
    &kMeshFunctions,
    &kSettingsFunctions,
    &kRemesherFunctions,
};

const PxbDispatchTables& toolkitTables()
{
    return kTables;
}

}  // namespace
}  // namespace pxb

// The library's one entry point: the same record every time.
extern "C" __attribute__((visibility("default"))) const PxbDispatchTables* PxbGetDispatchTables()
{
    return &pxb::toolkitTables();
}
