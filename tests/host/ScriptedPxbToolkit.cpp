/*
 * Stands in for a mesh toolkit behind a table of plain function pointers, so tests can script its
 * answers and inspect what it was sent. Each table entry goes through tk(), which finds the active
 * toolkit and counts the call, and then works on that object's meshes, settings nodes or
 * operations. Meshes and settings are filled first, an operation ties their handles together,
 * execute() consumes one scripted run, and the report is then read as an ordinary node tree.
 * Destroyed meshes and trees are kept aside, so the record queries still work after the caller has
 * cleaned up.
 */
#include "ScriptedPxbToolkit.h"

#include <cstdio>
#include <cstdlib>

namespace qorhost {

namespace {

// The table entries are plain functions with no object argument, so this pointer is their only way
// to a toolkit. The constructor and destructor maintain it as a stack linked through m_pzPrevious.
ScriptedPxbToolkit* g_pzActiveToolkit = nullptr;

// Seventeen significant digits are enough for a double to survive the trip to text and back, which
// settingDouble relies on. The text is not the shortest form: 0.1 becomes "0.10000000000000001".
std::string doubleText(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// ---- the entries: each reaches the active toolkit; without one they answer
// nothing.
ScriptedPxbToolkit* tk(const char* entry)
{
    // Counting comes before any work of the entry. If the onEntry hook throws here, the call is
    // already counted but no mesh, node or operation has changed yet.
    if (g_pzActiveToolkit != nullptr)
        g_pzActiveToolkit->count(entry);
    return g_pzActiveToolkit;
}

const char* pxbVersion()
{
    ScriptedPxbToolkit* t = tk("getVersion");
    return t != nullptr ? t->version.c_str() : "";
}

// Surface meshes.
PxbSurfaceMeshHandle pxbMeshCreate(void*)
{
    ScriptedPxbToolkit* t = tk("mesh.create");
    return t != nullptr ? t->createMesh() : 0;
}
void pxbMeshDestroy(PxbSurfaceMeshHandle h)
{
    if (ScriptedPxbToolkit* t = tk("mesh.destroy"))
        t->destroyMesh(h);
}
// Counts the entry and resolves the handle in one step. Only live meshes are found, so an unknown
// or destroyed handle gives null and the callers answer 0 or false.
PxbMeshData* meshOf(const char* entry, PxbSurfaceMeshHandle h)
{
    ScriptedPxbToolkit* t = tk(entry);
    return t != nullptr ? t->liveMesh(h) : nullptr;
}
unsigned pxbFirstId(PxbSurfaceMeshHandle h)
{
    PxbMeshData* m = meshOf("firstId", h);
    return m != nullptr ? m->firstId : 0;
}
unsigned pxbNumIntersections(PxbSurfaceMeshHandle h)
{
    PxbMeshData* m = meshOf("numIntersections", h);
    return m != nullptr ? static_cast<unsigned>(m->intersections.size()) : 0;
}
int pxbGetIntersection(PxbSurfaceMeshHandle h, unsigned index, double location[3], unsigned* edgeId, unsigned* faceId)
{
    PxbMeshData* m = meshOf("getIntersection", h);
    // The outputs are written only on success; an index equal to the size is already out of range.
    if (m == nullptr || index >= m->intersections.size())
        return 0;
    const PxbMeshData::Intersection& x = m->intersections[index];
    for (int k = 0; k < 3; ++k)
        location[k] = x.location[k];
    *edgeId = x.edgeId;
    *faceId = x.faceId;
    return 1;
}
// Changes the stored faces in place, so a later getFace sees the new winding. The result counts
// the faces reversed, not the faces visited.
int pxbOrientConsistently(PxbSurfaceMeshHandle h)
{
    PxbMeshData* m = meshOf("orientConsistently", h);
    if (m == nullptr)
        return 0;
    int reversed = 0;
    for (auto& [id, f] : m->faces)
        if (g_pzActiveToolkit->reverseAll || g_pzActiveToolkit->facesToReverse.count(id) != 0) {
            // Swapping the last two corners flips the winding and keeps the first corner: (1, 2,
            // 3) becomes (1, 3, 2).
            std::swap(f.v[1], f.v[2]);
            ++reversed;
        }
    return reversed;
}
void pxbCommit(PxbSurfaceMeshHandle h)
{
    if (PxbMeshData* m = meshOf("commit", h))
        ++m->commits;
}
unsigned pxbNumVertices(PxbSurfaceMeshHandle h)
{
    PxbMeshData* m = meshOf("numVertices", h);
    return m != nullptr ? static_cast<unsigned>(m->vertices.size()) : 0;
}
unsigned pxbNumEdges(PxbSurfaceMeshHandle h)
{
    PxbMeshData* m = meshOf("numEdges", h);
    return m != nullptr ? static_cast<unsigned>(m->edges.size()) : 0;
}
unsigned pxbNumFaces(PxbSurfaceMeshHandle h)
{
    PxbMeshData* m = meshOf("numFaces", h);
    return m != nullptr ? static_cast<unsigned>(m->faces.size()) : 0;
}
// The maps are ordered by id, so the last key is the largest. Ids may have gaps: faces 3 and 7
// give a maximum of 7 but a count of 2. An empty map answers 0, the same as a map holding only id
// 0.
template <class Map>
unsigned maxIdOf(const Map& map)
{
    return map.empty() ? 0 : map.rbegin()->first;
}
unsigned pxbMaxVertexId(PxbSurfaceMeshHandle h)
{
    PxbMeshData* m = meshOf("maxVertexId", h);
    return m != nullptr ? maxIdOf(m->vertices) : 0;
}
unsigned pxbMaxEdgeId(PxbSurfaceMeshHandle h)
{
    PxbMeshData* m = meshOf("maxEdgeId", h);
    return m != nullptr ? maxIdOf(m->edges) : 0;
}
unsigned pxbMaxFaceId(PxbSurfaceMeshHandle h)
{
    PxbMeshData* m = meshOf("maxFaceId", h);
    return m != nullptr ? maxIdOf(m->faces) : 0;
}
bool pxbGetVertex(PxbSurfaceMeshHandle h, unsigned id, double xyz[3], unsigned* tag)
{
    PxbMeshData* m = meshOf("getVertex", h);
    if (m == nullptr || m->vertices.count(id) == 0)
        return false;
    const PxbMeshData::Vertex& v = m->vertices.at(id);
    for (int k = 0; k < 3; ++k)
        xyz[k] = v.xyz[k];
    *tag = v.tag;
    return true;
}
bool pxbGetEdge(PxbSurfaceMeshHandle h, unsigned id, unsigned ids[2], unsigned* tag)
{
    PxbMeshData* m = meshOf("getEdge", h);
    if (m == nullptr || m->edges.count(id) == 0)
        return false;
    const PxbMeshData::Edge& e = m->edges.at(id);
    ids[0] = e.v[0];
    ids[1] = e.v[1];
    *tag = e.tag;
    return true;
}
bool pxbGetFace(PxbSurfaceMeshHandle h, unsigned id, unsigned numCorners, unsigned reserved, unsigned ids[3],
                unsigned* tag)
{
    PxbMeshData* m = meshOf("getFace", h);
    // Only triangles are stored, so any corner count other than 3 is refused, as is a nonzero
    // reserved argument. On refusal ids and tag stay untouched.
    if (m == nullptr || numCorners != 3 || reserved != 0 || m->faces.count(id) == 0)
        return false;
    const PxbMeshData::Face& f = m->faces.at(id);
    for (int k = 0; k < 3; ++k)
        ids[k] = f.v[k];
    *tag = f.tag;
    return true;
}
// A refused id leaves the mesh as it was. An accepted id that already exists is overwritten,
// because the store assigns by id.
bool pxbCreateVertex(PxbSurfaceMeshHandle h, unsigned id, const double xyz[3], unsigned tag)
{
    PxbMeshData* m = meshOf("createVertex", h);
    if (m == nullptr || g_pzActiveToolkit->refusedVertices.count(id) != 0)
        return false;
    m->vertex(id, xyz[0], xyz[1], xyz[2], tag);
    return true;
}
bool pxbCreateFeatureEdge(PxbSurfaceMeshHandle h, unsigned id, const unsigned ids[2], unsigned tag)
{
    PxbMeshData* m = meshOf("createFeatureEdge", h);
    if (m == nullptr || g_pzActiveToolkit->refusedEdges.count(id) != 0)
        return false;
    m->edge(id, ids[0], ids[1], tag);
    return true;
}
bool pxbCreateFace(PxbSurfaceMeshHandle h, unsigned id, const unsigned ids[3], unsigned tag)
{
    PxbMeshData* m = meshOf("createFace", h);
    if (m == nullptr || g_pzActiveToolkit->refusedFaces.count(id) != 0)
        return false;
    m->face(id, ids[0], ids[1], ids[2], tag);
    return true;
}

// Settings.
PxbNode pxbSettingsCreate()
{
    ScriptedPxbToolkit* t = tk("settings.create");
    return t != nullptr ? t->createTree() : 0;
}
void pxbSettingsDestroy(PxbNode root)
{
    if (ScriptedPxbToolkit* t = tk("settings.destroy"))
        t->destroyTree(root);
}
// Settings counterpart of meshOf: counts the entry, then gives null for an unknown node or one
// whose tree was destroyed, which turns the setters into no-ops.
ScriptedPxbToolkit::Node* nodeOf(const char* entry, PxbNode n)
{
    ScriptedPxbToolkit* t = tk(entry);
    return t != nullptr ? t->node(n) : nullptr;
}
bool pxbIsActive(PxbNode n)
{
    ScriptedPxbToolkit* t = tk("isActive");
    return t != nullptr && t->isActive(n);
}
// Like the other setters, this stores the typed value and then calls record(), which marks the
// node as set and logs the text form. The kind follows the latest write, so a node may change
// type.
void pxbSetBool(PxbNode n, bool value)
{
    if (ScriptedPxbToolkit::Node* x = nodeOf("setBool", n)) {
        x->kind = ScriptedPxbToolkit::Node::Bool;
        x->b = value;
        g_pzActiveToolkit->record(n, value ? "true" : "false");
    }
}
bool pxbGetInt(PxbNode n, int* value)
{
    ScriptedPxbToolkit::Node* x = nodeOf("getInt", n);
    // There is no conversion between kinds: a node last written as a double or bool answers false,
    // and the caller's value is left alone.
    if (x == nullptr || x->kind != ScriptedPxbToolkit::Node::Int)
        return false;
    *value = x->i;
    return true;
}
void pxbSetInt(PxbNode n, int value)
{
    if (ScriptedPxbToolkit::Node* x = nodeOf("setInt", n)) {
        x->kind = ScriptedPxbToolkit::Node::Int;
        x->i = value;
        g_pzActiveToolkit->record(n, std::to_string(value));
    }
}
void pxbSetDouble(PxbNode n, double value)
{
    if (ScriptedPxbToolkit::Node* x = nodeOf("setDouble", n)) {
        x->kind = ScriptedPxbToolkit::Node::Double;
        x->d = value;
        g_pzActiveToolkit->record(n, doubleText(value));
    }
}
void pxbSetVector(PxbNode n, const double xyz[3])
{
    if (ScriptedPxbToolkit::Node* x = nodeOf("setVector", n)) {
        x->kind = ScriptedPxbToolkit::Node::Vector;
        for (int k = 0; k < 3; ++k)
            x->v[k] = xyz[k];
        g_pzActiveToolkit->record(n, "(" + doubleText(xyz[0]) + ", " + doubleText(xyz[1]) + ", " +
                                         doubleText(xyz[2]) + ")");
    }
}
// The pointer refers to the node's own string. It holds until that node is written again or the
// toolkit goes away; destroying the tree only marks nodes dead and does not free them.
bool pxbGetString(PxbNode n, const char** text)
{
    ScriptedPxbToolkit::Node* x = nodeOf("getString", n);
    if (x == nullptr || x->kind != ScriptedPxbToolkit::Node::String) {
        *text = nullptr;
        return false;
    }
    *text = x->s.c_str();
    return true;
}
void pxbSetString(PxbNode n, const char* text)
{
    if (ScriptedPxbToolkit::Node* x = nodeOf("setString", n)) {
        x->kind = ScriptedPxbToolkit::Node::String;
        x->s = text != nullptr ? text : "";
        g_pzActiveToolkit->record(n, x->s);
    }
}
int pxbListSize(PxbNode n)
{
    ScriptedPxbToolkit::Node* x = nodeOf("listSize", n);
    return x != nullptr ? static_cast<int>(x->items.size()) : 0;
}
PxbNode pxbListItem(PxbNode n, int index)
{
    ScriptedPxbToolkit::Node* x = nodeOf("listItem", n);
    if (x == nullptr || index < 0 || static_cast<size_t>(index) >= x->items.size())
        return 0;
    return x->items[static_cast<size_t>(index)];
}
// Adds an unnamed item to a list. Unlike addListEntry it records nothing, so the item counts as
// set only once a value is written to it.
PxbNode pxbAppendItem(PxbNode n)
{
    ScriptedPxbToolkit* t = tk("appendItem");
    ScriptedPxbToolkit::Node* x = t != nullptr ? t->node(n) : nullptr;
    if (x == nullptr)
        return 0;
    // The index is the size before the item is added, so the first item of "g17/g36/o9" gets
    // "g17/g36/o9[0]" and the next one "[1]".
    const std::string path = x->path + "[" + std::to_string(x->items.size()) + "]";
    // Creating a node inserts into a std::map, which leaves pointers to other nodes valid, so x
    // may still be used afterwards. Passing x->root puts the item in the same tree, which
    // destroyTree and findNode depend on.
    const PxbNode item = t->makeNode(n, path, x->root);
    t->node(n)->items.push_back(item);
    return item;
}
// The "o" prefix keeps option 17 apart from group 17, which becomes "g17". The node is created on
// first access, and later calls return the same handle.
PxbNode pxbOption(PxbNode n, int key)
{
    ScriptedPxbToolkit* t = tk("option");
    return t != nullptr ? t->child(n, "o" + std::to_string(key), true) : 0;
}
// Pure lookup: a missing child answers 0 and is not created, whereas pxbChildByName creates it.
PxbNode pxbFindChildByName(PxbNode n, const char* name)
{
    ScriptedPxbToolkit* t = tk("findChildByName");
    return t != nullptr && name != nullptr ? t->child(n, name, false) : 0;
}
PxbNode pxbChildByName(PxbNode n, const char* name)
{
    ScriptedPxbToolkit* t = tk("childByName");
    return t != nullptr && name != nullptr ? t->child(n, name, true) : 0;
}
PxbNode pxbGroup(PxbNode n, int key)
{
    ScriptedPxbToolkit* t = tk("group");
    return t != nullptr ? t->child(n, "g" + std::to_string(key), true) : 0;
}
PxbNode pxbAddListEntry(PxbNode list, int typeKey, const char* name)
{
    ScriptedPxbToolkit* t = tk("addListEntry");
    ScriptedPxbToolkit::Node* x = t != nullptr ? t->node(list) : nullptr;
    if (x == nullptr)
        return 0;
    const std::string path = x->path + "[" + std::to_string(x->items.size()) + "]";
    const PxbNode entry = t->makeNode(list, path, x->root);
    t->node(list)->items.push_back(entry);
    // Recording an empty value marks the entry itself as set, so hasSetting and isActive see it
    // even before any of its options are written.
    t->record(entry, "");
    // The type and name as pseudo-paths of the entry.
    const PxbNode type = t->makeNode(entry, path + ":type", x->root);
    // The type and name nodes are linked into neither children nor items. They can be found by
    // path, for example setting("g17/g36/o9[0]:type"), but do not show up when the list is walked.
    t->node(type)->kind = ScriptedPxbToolkit::Node::Int;
    t->node(type)->i = typeKey;
    t->record(type, std::to_string(typeKey));
    const PxbNode named = t->makeNode(entry, path + ":name", x->root);
    t->node(named)->kind = ScriptedPxbToolkit::Node::String;
    t->node(named)->s = name != nullptr ? name : "";
    // A null name is stored as an empty string but logged as "(null)", so the settings log can
    // tell a null from an empty name while setting() cannot.
    t->record(named, name != nullptr ? name : "(null)");
    return entry;
}
const char* pxbKeyName(PxbNode, int key)
{
    ScriptedPxbToolkit* t = tk("keyName");
    return t != nullptr ? t->keyName(key) : "";
}

// Remesher.
PxbOperationHandle pxbRemesherCreate(PxbNode settings, PxbSurfaceMeshHandle input, PxbSurfaceMeshHandle output)
{
    ScriptedPxbToolkit* t = tk("remesher.create");
    return t != nullptr ? t->createOperation(settings, input, output) : 0;
}
void pxbRemesherDestroy(PxbOperationHandle h)
{
    if (ScriptedPxbToolkit* t = tk("remesher.destroy"))
        t->destroyOperation(h);
}
void pxbRemesherSetCallback(PxbOperationHandle h, PxbInterruptCallback callback, void*)
{
    if (ScriptedPxbToolkit* t = tk("setCallback"))
        t->setCallback(h, callback);
}
int pxbRemesherExecute(PxbOperationHandle h)
{
    ScriptedPxbToolkit* t = tk("execute");
    // Without an active toolkit the answer is 2, the same status execute() gives for an unknown
    // operation.
    return t != nullptr ? t->execute(h) : 2;
}
// Fills the caller's record and returns that same pointer. The node is 0 until the operation has
// been executed once.
PxbStatusReport* pxbRemesherStatusReport(PxbStatusReport* result, PxbOperationHandle h)
{
    ScriptedPxbToolkit* t = tk("statusReport");
    // This goes through getTables(), so each status report also raises getterCalls() by one when a
    // toolkit is active.
    result->tables = ScriptedPxbToolkit::getTables();
    result->node = t != nullptr ? t->reportOf(h) : 0;
    return result;
}

// The tables are filled by position, so each function must stand at the place of its member in the
// struct. A nullptr marks an entry this toolkit does not provide; calling one would jump through a
// null pointer.
const PxbSurfaceMeshQueries g_zQueries = {pxbNumVertices, nullptr,       nullptr,       pxbNumEdges,
                                          pxbNumFaces,    pxbMaxVertexId, pxbMaxEdgeId, pxbMaxFaceId,
                                          pxbGetVertex,   pxbGetEdge,    nullptr,       pxbGetFace};
const PxbSurfaceMeshEdits g_zEdits = {pxbCreateVertex, pxbCreateFeatureEdge, pxbCreateFace};
const PxbSurfaceMeshFunctions g_zMeshFunctions = {nullptr,
                                                  pxbMeshCreate,
                                                  pxbMeshDestroy,
                                                  pxbFirstId,
                                                  nullptr,
                                                  nullptr,
                                                  nullptr,
                                                  nullptr,
                                                  pxbNumIntersections,
                                                  pxbGetIntersection,
                                                  pxbOrientConsistently,
                                                  pxbCommit,
                                                  &g_zQueries,
                                                  &g_zEdits};
const PxbSettingsFunctions g_zSettingsFunctions = {
    nullptr,       pxbSettingsCreate, pxbSettingsDestroy, nullptr,       nullptr,         pxbIsActive,
    nullptr,       nullptr,           nullptr,            pxbSetBool,    nullptr,         nullptr,
    pxbGetInt,     pxbSetInt,         nullptr,            pxbSetDouble,  nullptr,         pxbSetVector,
    pxbGetString,  pxbSetString,      pxbListSize,        nullptr,       pxbListItem,     pxbAppendItem,
    nullptr,       nullptr,           pxbOption,          pxbFindChildByName, pxbChildByName, pxbGroup,
    pxbAddListEntry, pxbKeyName};
const PxbRemesherFunctions g_zRemesherFunctions = {nullptr,
                                                   pxbRemesherCreate,
                                                   pxbRemesherDestroy,
                                                   pxbRemesherSetCallback,
                                                   nullptr,
                                                   pxbRemesherExecute,
                                                   pxbRemesherStatusReport,
                                                   nullptr};
const PxbDispatchTables g_zTables = {nullptr, pxbVersion, nullptr, nullptr,
                                     &g_zMeshFunctions, &g_zSettingsFunctions, &g_zRemesherFunctions};

}  // namespace

// ---- mesh data
PxbMeshData& PxbMeshData::vertex(unsigned id, double x, double y, double z, unsigned tag)
{
    // Assigning by id replaces an earlier vertex with the same id. Returning the mesh lets tests
    // chain calls when they build a scripted output.
    vertices[id] = Vertex{{x, y, z}, tag};
    return *this;
}

PxbMeshData& PxbMeshData::edge(unsigned id, unsigned a, unsigned b, unsigned tag)
{
    edges[id] = Edge{{a, b}, tag};
    return *this;
}

PxbMeshData& PxbMeshData::face(unsigned id, unsigned a, unsigned b, unsigned c, unsigned tag)
{
    // The order is noted only for a new id, so creating faces 5, 2, 5 leaves faceOrder as 5, 2
    // while face 5 holds the corners of the last call.
    if (faces.count(id) == 0)
        faceOrder.push_back(id);
    faces[id] = Face{{a, b, c}, tag};
    return *this;
}

// ---- the toolkit
ScriptedPxbToolkit::ScriptedPxbToolkit() : m_pzPrevious(g_pzActiveToolkit)
{
    g_pzActiveToolkit = this;
}

// Only the active toolkit restores its predecessor. Destroying toolkits in reverse order of
// construction brings each earlier one back in turn.
ScriptedPxbToolkit::~ScriptedPxbToolkit()
{
    if (g_pzActiveToolkit == this)
        g_pzActiveToolkit = m_pzPrevious;
}

const PxbDispatchTables* ScriptedPxbToolkit::getTables()
{
    if (g_pzActiveToolkit != nullptr)
        g_pzActiveToolkit->countGetter();
    return &g_zTables;
}

ScriptedPxbToolkit* ScriptedPxbToolkit::active()
{
    return g_pzActiveToolkit;
}

int ScriptedPxbToolkit::calls(const std::string& entry) const
{
    const auto it = m_zCalls.find(entry);
    return it != m_zCalls.end() ? it->second : 0;
}

// Destroyed roots stay in m_aiTrees, so the list size would be too high; the alive flag of each
// root decides. Report trees are not in the list and are not counted.
int ScriptedPxbToolkit::liveSettingsTrees() const
{
    int n = 0;
    for (PxbNode root : m_aiTrees) {
        const auto it = m_zNodes.find(root);
        if (it != m_zNodes.end() && it->second.alive)
            ++n;
    }
    return n;
}

// Handles only count upwards and are not reused, so a handle is in at most one of the two maps and
// the lookup order cannot mix up two meshes.
const PxbMeshData* ScriptedPxbToolkit::mesh(PxbHandle handle) const
{
    auto it = m_zMeshes.find(handle);
    if (it != m_zMeshes.end())
        return &it->second;
    it = m_zDestroyedMeshes.find(handle);
    return it != m_zDestroyedMeshes.end() ? &it->second : nullptr;
}

const PxbMeshData* ScriptedPxbToolkit::lastInput() const
{
    for (auto it = m_aiCreatedMeshes.rbegin(); it != m_aiCreatedMeshes.rend(); ++it) {
        const PxbMeshData* m = mesh(*it);
        // A mesh qualifies once it has a vertex or has been committed, so a newer mesh that is
        // still empty is passed over.
        if (m != nullptr && (!m->vertices.empty() || m->commits > 0))
            return m;
    }
    return nullptr;
}

PxbMeshData* ScriptedPxbToolkit::liveMesh(PxbHandle handle)
{
    const auto it = m_zMeshes.find(handle);
    return it != m_zMeshes.end() ? &it->second : nullptr;
}

PxbHandle ScriptedPxbToolkit::createMesh()
{
    const PxbHandle h = nextHandle();
    m_zMeshes[h];
    m_aiCreatedMeshes.push_back(h);
    return h;
}

void ScriptedPxbToolkit::destroyMesh(PxbHandle handle)
{
    const auto it = m_zMeshes.find(handle);
    if (it == m_zMeshes.end())
        return;
    // The contents move to the destroyed map so that mesh() can still show them, while liveMesh()
    // no longer finds the handle. An unknown or repeated destroy does nothing.
    m_zDestroyedMeshes[handle] = std::move(it->second);
    m_zMeshes.erase(it);
}

// Dead nodes remain in the map but are hidden here, so entries treat handles of a destroyed tree
// as unknown. findNode deliberately bypasses this check.
ScriptedPxbToolkit::Node* ScriptedPxbToolkit::node(PxbNode handle)
{
    const auto it = m_zNodes.find(handle);
    if (it == m_zNodes.end() || !it->second.alive)
        return nullptr;
    return &it->second;
}

// Creates the node without linking it: the caller must add the handle to the parent's children or
// items. A root of 0 makes the node the root of a new tree.
PxbNode ScriptedPxbToolkit::makeNode(PxbNode parent, const std::string& path, PxbNode root)
{
    (void)parent;
    const PxbNode h = nextHandle();
    Node& n = m_zNodes[h];
    n.root = root != 0 ? root : h;
    n.path = path;
    return h;
}

PxbNode ScriptedPxbToolkit::child(PxbNode parent, const std::string& segment, bool create)
{
    Node* p = node(parent);
    if (p == nullptr)
        return 0;
    const auto it = p->children.find(segment);
    if (it != p->children.end())
        return it->second;
    if (!create)
        return 0;
    // The root has an empty path, so its children get no leading slash: "g17" under the root, then
    // "g17/g36" below that.
    const std::string path = p->path.empty() ? segment : p->path + "/" + segment;
    const PxbNode root = p->root;
    const PxbNode h = makeNode(parent, path, root);
    node(parent)->children[segment] = h;
    return h;
}

// Every write adds a log line, so a path written twice appears twice in the log, while the node
// keeps only the latest value.
void ScriptedPxbToolkit::record(PxbNode handle, const std::string& value)
{
    Node* n = node(handle);
    if (n == nullptr)
        return;
    n->set = true;
    m_zSettingsLog.emplace_back(n->path, value);
}

// A node is active when it, or anything below it, has been written. Setting "g17/g36/g10/o39"
// therefore activates all three groups above it, while merely creating nodes activates nothing.
bool ScriptedPxbToolkit::isActive(PxbNode handle)
{
    Node* n = node(handle);
    if (n == nullptr)
        return false;
    if (n->set)
        return true;
    const std::map<std::string, PxbNode> children = n->children;
    const std::vector<PxbNode> items = n->items;
    for (const auto& c : children)
        if (isActive(c.second))
            return true;
    for (PxbNode item : items)
        if (isActive(item))
            return true;
    return false;
}

PxbNode ScriptedPxbToolkit::createTree()
{
    const PxbNode root = makeNode(0, "", 0);
    m_aiTrees.push_back(root);
    return root;
}

// Marks the nodes dead instead of erasing them, so setting() and its relatives can still read a
// tree after its owner has destroyed it.
void ScriptedPxbToolkit::destroyTree(PxbNode root)
{
    for (auto& [h, n] : m_zNodes)
        if (n.root == root)
            n.alive = false;
}

// The handles are stored unchecked and looked up when execute() runs, so a mesh destroyed in
// between counts as absent then.
PxbHandle ScriptedPxbToolkit::createOperation(PxbNode settings, PxbHandle input, PxbHandle output)
{
    const PxbHandle h = nextHandle();
    Operation& op = m_zOperations[h];
    op.settings = settings;
    op.input = input;
    op.output = output;
    return h;
}

void ScriptedPxbToolkit::destroyOperation(PxbHandle handle)
{
    const auto it = m_zOperations.find(handle);
    if (it == m_zOperations.end())
        return;
    // The report tree belongs to the operation and ends with it; 0 means there was no execute yet.
    if (it->second.report != 0)
        destroyTree(it->second.report);
    m_zOperations.erase(it);
}

void ScriptedPxbToolkit::setCallback(PxbHandle operation, PxbInterruptCallback callback)
{
    // Kept on the toolkit as well as on the operation, so lastCallback() still answers after the
    // operation is destroyed.
    m_pfnCallback = callback;
    const auto it = m_zOperations.find(operation);
    if (it != m_zOperations.end())
        it->second.callback = callback;
}

int ScriptedPxbToolkit::execute(PxbHandle operation)
{
    // An unknown operation answers 2 before a scripted run is taken, so the queue and the
    // execution records stay unchanged.
    const auto it = m_zOperations.find(operation);
    if (it == m_zOperations.end())
        return 2;
    Operation& op = it->second;
    PxbScriptedRun run;
    // Each execute takes one run from the front. With none left, the default run applies: status
    // 0, empty texts and a copy of the input.
    if (!runs.empty()) {
        run = std::move(runs.front());
        runs.pop_front();
    }
    const PxbMeshData* input = liveMesh(op.input);
    // The input is copied now, before the during hook and before the output is written, so later
    // changes do not alter the record. A missing input still adds an empty mesh, which keeps
    // executions() correct.
    m_zExecutedInputs.push_back(input != nullptr ? *input : PxbMeshData());
    if (run.during)
        run.during();
    int status = run.status;
    // An interrupt only replaces the status with 1. The output and the report are still filled,
    // and status_name keeps the scripted text.
    if (run.pollCallback && op.callback != nullptr && op.callback())
        status = 1;
    if (PxbMeshData* output = liveMesh(op.output)) {
        if (run.hasOutput) {
            *output = run.output;
        } else if (input != nullptr) {
            // The result is built in a separate mesh and moved over at the end, so the input stays
            // intact while it is read, even if input and output share a handle.
            PxbMeshData copy;
            std::map<unsigned, unsigned> dense;
            for (const auto& [id, v] : input->vertices) {
                // The size before the insertion is the next free id. Input vertices 5, 9 and 12
                // become 0, 1 and 2, so a face (9, 12, 5) is written as (1, 2, 0).
                const unsigned k = static_cast<unsigned>(dense.size());
                dense[id] = k;
                copy.vertex(k, v.xyz[0], v.xyz[1], v.xyz[2], v.tag);
            }
            // A corner that names no input vertex keeps its original id instead of being given a
            // made-up one.
            const auto at = [&dense](unsigned id) {
                const auto d = dense.find(id);
                return d != dense.end() ? d->second : id;
            };
            unsigned e = 0;
            for (const auto& [id, x] : input->edges)
                copy.edge(e++, at(x.v[0]), at(x.v[1]), x.tag);
            unsigned f = 0;
            for (const auto& [id, x] : input->faces)
                copy.face(f++, at(x.v[0]), at(x.v[1]), at(x.v[2]), x.tag);
            // Intersections come from the script even when hasOutput is false, so a test can
            // report some without supplying a whole mesh.
            copy.intersections = run.output.intersections;
            *output = std::move(copy);
        }
    }
    // The report: status, its name, the message and the model ids.
    if (op.report != 0)
        destroyTree(op.report);
    const PxbNode report = createTree();
    // Leaving the report in the list would make it the latest tree, and setting() would then
    // search the report instead of the caller's settings.
    m_aiTrees.pop_back();  // not a settings tree
    op.report = report;
    // Writes to the node directly and not through record(), which keeps report values out of the
    // settings log. The node must exist, as it does for the handles just created here.
    const auto set = [this](PxbNode n, Node::Kind kind, int i, const std::string& s) {
        Node* x = node(n);
        x->kind = kind;
        x->i = i;
        x->s = s;
        x->set = true;
    };
    set(child(report, "status", true), Node::Int, status, "");
    set(child(report, "status_name", true), Node::String, 0, run.statusName);
    set(child(report, "message", true), Node::String, 0, run.message);
    const PxbNode ids = child(report, "model_ids", true);
    for (int id : run.modelIds) {
        // The items are reached through the list and not by path, so they need none. Passing the
        // report as root makes them die with it.
        const PxbNode item = makeNode(ids, "", report);
        set(item, Node::Int, id, "");
        node(ids)->items.push_back(item);
    }
    return status;
}

PxbNode ScriptedPxbToolkit::reportOf(PxbHandle operation)
{
    const auto it = m_zOperations.find(operation);
    return it != m_zOperations.end() ? it->second.report : 0;
}

const char* ScriptedPxbToolkit::keyName(int key)
{
    // The name is stored in the map so that the returned pointer stays valid as long as the
    // toolkit lives. An empty string means first use; key 17 then becomes "key_17".
    std::string& name = m_zKeyNames[key];
    if (name.empty())
        name = "key_" + std::to_string(key);
    return name.c_str();
}

// Searches the most recently created settings tree, alive or destroyed. Before any tree exists the
// root is 0, which no node carries because handles start at 1001, so the result is null.
const ScriptedPxbToolkit::Node* ScriptedPxbToolkit::findNode(const std::string& path) const
{
    const PxbNode root = latestTree();
    for (const auto& [h, n] : m_zNodes)
        if (n.root == root && n.path == path)
            return &n;
    return nullptr;
}

// Formats the node's current value and does not read the log. An empty result may mean absent,
// unset or an empty string; hasSetting tells whether anything was written.
std::string ScriptedPxbToolkit::setting(const std::string& path) const
{
    const Node* n = findNode(path);
    if (n == nullptr || !n->set)
        return std::string();
    switch (n->kind) {
    case Node::Bool:
        return n->b ? "true" : "false";
    case Node::Int:
        return std::to_string(n->i);
    case Node::Double:
        return doubleText(n->d);
    case Node::Vector:
        return "(" + doubleText(n->v[0]) + ", " + doubleText(n->v[1]) + ", " + doubleText(n->v[2]) + ")";
    case Node::String:
        return n->s;
    // A list entry from addListEntry is set but has no kind, so it ends up here and yields an
    // empty string.
    case Node::None:
        break;
    }
    return std::string();
}

bool ScriptedPxbToolkit::hasSetting(const std::string& path) const
{
    const Node* n = findNode(path);
    return n != nullptr && n->set;
}

// Parses the text from setting(), so an absent path, a bool or a vector gives 0.
double ScriptedPxbToolkit::settingDouble(const std::string& path) const
{
    return std::strtod(setting(path).c_str(), nullptr);
}

// Parsing stops at the first character that is not part of an integer, so a setting stored as the
// double 2.5 reads as 2.
int ScriptedPxbToolkit::settingInt(const std::string& path) const
{
    return static_cast<int>(std::strtol(setting(path).c_str(), nullptr, 10));
}

std::vector<std::string> ScriptedPxbToolkit::settingsUnder(const std::string& prefix) const
{
    // The log is in write order; paths of the latest tree only.
    std::vector<std::string> out;
    std::set<std::string> seen;
    for (const auto& [path, value] : m_zSettingsLog) {
        // The prefix is compared as plain text, not by path segment: "g17/g3" also matches
        // "g17/g36/o9".
        if (path.compare(0, prefix.size(), prefix) != 0 || seen.count(path) != 0)
            continue;
        // The log mixes all trees, so a path that has no node in the latest one is dropped here.
        const Node* n = findNode(path);
        if (n == nullptr)
            continue;
        seen.insert(path);
        out.push_back(path);
    }
    return out;
}

int ScriptedPxbToolkit::listLength(const std::string& path) const
{
    const Node* n = findNode(path);
    return n != nullptr ? static_cast<int>(n->items.size()) : 0;
}

}  // namespace qorhost
