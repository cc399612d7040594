// Inside the mesh toolkit library: the surface-mesh store, the settings tree,
// the status-report writer and the remesher entry that the operation runs.
// Nothing here leaves the library; hosts see only the dispatch tables.
#ifndef QOR_PXB_TOOLKIT_INTERNAL_H
#define QOR_PXB_TOOLKIT_INTERNAL_H

#include "PxbDispatchTables.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace pxb {

// Open-addressing map from a caller's id to a slot in a store's array.  Ids
// are arbitrary unsigned values, so no array is ever sized by an id.
class IdIndex {
public:
    static constexpr uint32_t npos = 0xffffffffu;
    uint32_t find(unsigned id) const;
    // Inserts id -> slot; the id must not be present.
    void insert(unsigned id, uint32_t slot);
    void clear();
    void reserve(std::size_t count);
    std::size_t size() const { return m_count; }

private:
    void grow(std::size_t minCapacity);
    std::vector<unsigned> m_keys;
    std::vector<uint32_t> m_slots;  // npos = empty bucket
    std::size_t m_count = 0;
};

struct StoreVertex {
    double xyz[3];
    unsigned id;
    unsigned tag;
};

struct StoreEdge {
    unsigned vertexIds[2];
    unsigned id;
    unsigned tag;
};

struct StoreFace {
    unsigned vertexIds[3];
    unsigned id;
    unsigned tag;
};

struct StoreIntersection {
    double location[3];
    unsigned edgeId;
    unsigned faceId;
};

// A surface mesh: vertices, feature edges and triangles, each with the id and
// tag the caller gave.  Items are kept in creation order; ids reach them
// through an index.  Vertex, edge and face ids are separate ranges.
class SurfaceMeshStore {
public:
    // The lowest id a reader starts from: every unsigned id is accepted, so 0.
    unsigned firstId() const { return 0; }

    // False (nothing changes) for a non-finite coordinate or an id in use.
    bool createVertex(unsigned id, const double xyz[3], unsigned tag);
    // False for an id in use, an unknown vertex or both ends the same vertex.
    bool createFeatureEdge(unsigned id, const unsigned vertexIds[2], unsigned tag);
    // An id in use gets the new tag (its corners stay).  A new face is refused
    // for an unknown vertex or a corner named twice.
    bool createFace(unsigned id, const unsigned vertexIds[3], unsigned tag);

    // Marks the end of the input; edits after it are still accepted.
    void commit() { m_committed = true; }
    bool committed() const { return m_committed; }

    // Makes the face orientation consistent over each connected component
    // (faces joined through edges shared by exactly two faces) and answers
    // the number of faces reversed.  Each component keeps the orientation
    // most of its faces have; on a tie, that of its first-created face.
    int orientConsistently();

    unsigned numVertices() const { return static_cast<unsigned>(m_vertices.size()); }
    unsigned numEdges() const { return static_cast<unsigned>(m_edges.size()); }
    unsigned numFaces() const { return static_cast<unsigned>(m_faces.size()); }
    // 0 for an empty range.
    unsigned maxVertexId() const { return m_maxVertexId; }
    unsigned maxEdgeId() const { return m_maxEdgeId; }
    unsigned maxFaceId() const { return m_maxFaceId; }

    // Lookups by id: null when absent.
    const StoreVertex* vertex(unsigned id) const;
    const StoreEdge* edge(unsigned id) const;
    const StoreFace* face(unsigned id) const;

    // Everything in creation order (slots, not ids).
    const std::vector<StoreVertex>& vertices() const { return m_vertices; }
    const std::vector<StoreEdge>& edges() const { return m_edges; }
    const std::vector<StoreFace>& faces() const { return m_faces; }

    // Intersections the last remesh found (on the mesh they refer to).
    void addIntersection(const double location[3], unsigned edgeId, unsigned faceId);
    const std::vector<StoreIntersection>& intersections() const { return m_intersections; }

    // Empties the mesh, its intersections included.
    void clear();
    void reserve(std::size_t numVertices, std::size_t numEdges, std::size_t numFaces);

private:
    std::vector<StoreVertex> m_vertices;
    std::vector<StoreEdge> m_edges;
    std::vector<StoreFace> m_faces;
    IdIndex m_vertexIndex;
    IdIndex m_edgeIndex;
    IdIndex m_faceIndex;
    unsigned m_maxVertexId = 0;
    unsigned m_maxEdgeId = 0;
    unsigned m_maxFaceId = 0;
    std::vector<StoreIntersection> m_intersections;
    bool m_committed = false;
};

// One node of a settings tree or a status report.  A node is reached from its
// parent as an option or a group by an integer key (the same key may name
// both), as a child by name, or as an item of the node's list.  A node may
// hold one value; `isSet` says whether one was written.
struct SettingsNode {
    enum class Kind : uint8_t { Root, Option, Group, Named, Item };
    enum class ValueType : uint8_t { None, Bool, Int, Double, Vector, String };

    Kind kind = Kind::Root;
    ValueType valueType = ValueType::None;
    bool active = false;        // set, or a descendant set
    bool boolValue = false;
    int key = 0;                // option or group key
    int typeKey = -1;           // list entries made by addListEntry; -1 otherwise
    int intValue = 0;
    double doubleValue = 0.0;
    double vectorValue[3] = {0.0, 0.0, 0.0};
    std::string stringValue;
    std::string name;           // named children and named list entries
    uint32_t parent = 0xffffffffu;
    std::vector<uint32_t> children;  // options, groups and named children
    std::vector<uint32_t> items;     // the list, in order

    bool isSet() const { return valueType != ValueType::None; }
    // Typed reads: false when the node holds no value of a fitting type.
    // Numbers convert between bool, int and double; a vector reads as a vector only.
    bool getBool(bool& value) const;
    bool getInt(int& value) const;
    bool getDouble(double& value) const;
    bool getVector(double xyz[3]) const;
    bool getString(std::string& value) const;
};

// A tree of settings nodes; node 0 is the root.  Edits create nodes on first
// use; the read side (used by the remesher) never creates anything and
// answers null for what was never written.
class SettingsTree {
public:
    SettingsTree();

    uint32_t root() const { return 0; }
    std::size_t size() const { return m_nodes.size(); }
    bool valid(uint32_t node) const { return node < m_nodes.size(); }
    const SettingsNode& node(uint32_t node) const { return m_nodes[node]; }

    // Edits: find or create.
    uint32_t option(uint32_t parent, int key);
    uint32_t group(uint32_t parent, int key);
    uint32_t childByName(uint32_t parent, const std::string& name);
    uint32_t appendItem(uint32_t list);
    uint32_t addListEntry(uint32_t list, int typeKey, const char* nameOrNull);
    void setBool(uint32_t node, bool value);
    void setInt(uint32_t node, int value);
    void setDouble(uint32_t node, double value);
    void setVector(uint32_t node, const double xyz[3]);
    void setString(uint32_t node, const char* text);

    // Reads: npos when absent.
    static constexpr uint32_t npos = 0xffffffffu;
    uint32_t findOption(uint32_t parent, int key) const;
    uint32_t findGroup(uint32_t parent, int key) const;
    uint32_t findChildByName(uint32_t parent, const std::string& name) const;
    int listSize(uint32_t list) const;
    uint32_t listItem(uint32_t list, int index) const;  // npos when out of range
    // Follows group keys from `from`; npos when one is missing.
    uint32_t findGroupPath(uint32_t from, std::initializer_list<int> keys) const;

private:
    uint32_t findChild(uint32_t parent, SettingsNode::Kind kind, int key, const std::string* name) const;
    uint32_t addNode(uint32_t parent, SettingsNode::Kind kind);
    void markSet(uint32_t node);
    std::vector<SettingsNode> m_nodes;
};

// A text naming a key of the settings tree; the text lives as long as the
// library.  Known keys have names, others read "key_<n>".
const char* keyName(int key);

// The outcome of a remesh: status code, its name, a message and the tags of
// faces where errors were found.  Written by the remesher, read by the host
// through the settings entries of the dispatch tables.
class StatusReportWriter {
public:
    virtual ~StatusReportWriter() = default;
    virtual void setStatus(int status) = 0;   // also sets the matching status name
    virtual void setMessage(const std::string& message) = 0;
    virtual void addModelId(int tag) = 0;
};

// Status codes the remesher answers.
enum PxbStatus : int {
    PxbStatusSuccess = 0,
    PxbStatusInterrupted = 1,
    PxbStatusInvalidSettings = 3,
    PxbStatusDuplicatedFacets = 7,
    PxbStatusInconsistentNormals = 8,
    PxbStatusInvalidOutputElements = 9,
    PxbStatusIntersectionsFound = 10,
};
// The name a status report gives a status ("success", "interrupted", ...).
const char* statusName(int status);

// What one execute of a remesher operation hands the remesher.  The output
// store arrives empty (its intersections too).
struct RemeshContext {
    const SettingsTree& settings;
    const SurfaceMeshStore& input;
    SurfaceMeshStore& output;
    PxbInterruptCallback callback;   // may be null
    void* callbackUserData;
    StatusReportWriter& report;

    // True when the host asks the run to stop (the callback answers true).
    bool interruptRequested() const { return callback != nullptr && callback(); }
};

// The remesher: reads the settings and the input, writes the output densely
// from id 0 and the report; answers the status (also written to the report).
int pxbRunRemesh(RemeshContext& context);

}  // namespace pxb

#endif
