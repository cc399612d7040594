// The toolkit's settings tree: nodes by key or name, lists, typed values.
#include "PxbToolkitInternal.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace pxb {

// Settings live in one array of nodes that refer to each other by index, with the root at index 0.
// Building calls such as option, group and childByName return the existing child or add one, so
// repeating a path leads to the same node. The setters then store a value together with its type
// and mark the node and its ancestors active. Reading goes through the find functions, which add
// nothing and answer npos for a missing node, and the typed getters, which return false and leave
// the caller's variable untouched when the stored type doesn't fit.
bool SettingsNode::getBool(bool& value) const
{
    switch (valueType) {
    case ValueType::Bool: value = boolValue; return true;
    case ValueType::Int: value = intValue != 0; return true;
    case ValueType::Double: value = doubleValue != 0.0; return true;
    default: return false;
    }
}

// Numbers and booleans convert into each other here, while an unset, vector or string value reads
// as nothing, so a caller can preload a default and ignore the result.
bool SettingsNode::getInt(int& value) const
{
    switch (valueType) {
    case ValueType::Bool: value = boolValue ? 1 : 0; return true;
    case ValueType::Int: value = intValue; return true;
    case ValueType::Double:
        // Only values an int holds; a NaN or a huge double reads as nothing.
        if (!(doubleValue >= -2147483648.0 && doubleValue < 2147483648.0))
            return false;
        // The cast drops the fraction towards zero: 2.9 reads as 2 and -2.9 as -2. The range test
        // has to come first, because converting a double that an int can't hold is undefined.
        value = static_cast<int>(doubleValue);
        return true;
    default: return false;
    }
}

bool SettingsNode::getDouble(double& value) const
{
    switch (valueType) {
    case ValueType::Bool: value = boolValue ? 1.0 : 0.0; return true;
    case ValueType::Int: value = intValue; return true;
    case ValueType::Double: value = doubleValue; return true;
    default: return false;
    }
}

// Vectors and strings have no conversions: the stored type must match exactly.
bool SettingsNode::getVector(double xyz[3]) const
{
    if (valueType != ValueType::Vector)
        return false;
    xyz[0] = vectorValue[0];
    xyz[1] = vectorValue[1];
    xyz[2] = vectorValue[2];
    return true;
}

bool SettingsNode::getString(std::string& value) const
{
    if (valueType != ValueType::String)
        return false;
    value = stringValue;
    return true;
}

SettingsTree::SettingsTree()
{
    // The root must exist before anything else, since every other node is added under a parent.
    m_nodes.emplace_back();
}

// Linear search in insertion order. The kind is part of the match, so an option and a group under
// one parent may share a key. A non-null name replaces the key comparison entirely. Only children
// are searched, so list items are not found this way.
uint32_t SettingsTree::findChild(uint32_t parent, SettingsNode::Kind kind, int key, const std::string* name) const
{
    if (!valid(parent))
        return npos;
    for (uint32_t c : m_nodes[parent].children) {
        const SettingsNode& n = m_nodes[c];
        if (n.kind != kind)
            continue;
        if (name != nullptr ? n.name == *name : n.key == key)
            return c;
    }
    return npos;
}

// Sets only the upward link. The caller must enter the returned index in the parent's children or
// items, or the node can't be reached from above.
uint32_t SettingsTree::addNode(uint32_t parent, SettingsNode::Kind kind)
{
    const uint32_t index = static_cast<uint32_t>(m_nodes.size());
    m_nodes.emplace_back();
    m_nodes.back().kind = kind;
    m_nodes.back().parent = parent;
    return index;
}

// Find or create: a second call with the same key returns the same index. A new node stays
// inactive until a setter reaches it or something below it.
uint32_t SettingsTree::option(uint32_t parent, int key)
{
    uint32_t c = findChild(parent, SettingsNode::Kind::Option, key, nullptr);
    if (c == npos && valid(parent)) {
        c = addNode(parent, SettingsNode::Kind::Option);
        m_nodes[c].key = key;
        m_nodes[parent].children.push_back(c);
    }
    return c;
}

uint32_t SettingsTree::group(uint32_t parent, int key)
{
    uint32_t c = findChild(parent, SettingsNode::Kind::Group, key, nullptr);
    if (c == npos && valid(parent)) {
        c = addNode(parent, SettingsNode::Kind::Group);
        m_nodes[c].key = key;
        m_nodes[parent].children.push_back(c);
    }
    return c;
}

uint32_t SettingsTree::childByName(uint32_t parent, const std::string& name)
{
    uint32_t c = findChildByName(parent, name);
    if (c == npos && valid(parent)) {
        c = addNode(parent, SettingsNode::Kind::Named);
        m_nodes[c].name = name;
        m_nodes[parent].children.push_back(c);
    }
    return c;
}

// Unlike option and group, this adds a new node on each call, so equal entries can sit side by
// side and are told apart by position.
uint32_t SettingsTree::appendItem(uint32_t list)
{
    if (!valid(list))
        return npos;
    const uint32_t c = addNode(list, SettingsNode::Kind::Item);
    m_nodes[list].items.push_back(c);
    return c;
}

// The type key and name only describe the entry. Duplicates are accepted, and childByName won't
// find the entry by its name because items are kept apart from children.
uint32_t SettingsTree::addListEntry(uint32_t list, int typeKey, const char* nameOrNull)
{
    const uint32_t c = appendItem(list);
    if (c == npos)
        return npos;
    m_nodes[c].typeKey = typeKey;
    if (nameOrNull != nullptr)
        m_nodes[c].name = nameOrNull;
    return c;
}

// Climbs from the node towards the root and stops at the first node already active, because the
// walk that marked it has also marked everything above it. Setting many values in one group
// therefore costs one full climb and then short ones.
void SettingsTree::markSet(uint32_t node)
{
    for (uint32_t n = node; n != npos && !m_nodes[n].active; n = m_nodes[n].parent)
        m_nodes[n].active = true;
}

// As in the other setters, a new value replaces the old one even if the type differs: the getters
// look at the value type first, so a leftover in another field is never read.
void SettingsTree::setBool(uint32_t node, bool value)
{
    if (!valid(node))
        return;
    SettingsNode& n = m_nodes[node];
    n.valueType = SettingsNode::ValueType::Bool;
    n.boolValue = value;
    markSet(node);
}

void SettingsTree::setInt(uint32_t node, int value)
{
    if (!valid(node))
        return;
    SettingsNode& n = m_nodes[node];
    n.valueType = SettingsNode::ValueType::Int;
    n.intValue = value;
    markSet(node);
}

void SettingsTree::setDouble(uint32_t node, double value)
{
    if (!valid(node))
        return;
    SettingsNode& n = m_nodes[node];
    n.valueType = SettingsNode::ValueType::Double;
    n.doubleValue = value;
    markSet(node);
}

void SettingsTree::setVector(uint32_t node, const double xyz[3])
{
    if (!valid(node) || xyz == nullptr)
        return;
    SettingsNode& n = m_nodes[node];
    n.valueType = SettingsNode::ValueType::Vector;
    n.vectorValue[0] = xyz[0];
    n.vectorValue[1] = xyz[1];
    n.vectorValue[2] = xyz[2];
    markSet(node);
}

void SettingsTree::setString(uint32_t node, const char* text)
{
    if (!valid(node) || text == nullptr)
        return;
    SettingsNode& n = m_nodes[node];
    n.valueType = SettingsNode::ValueType::String;
    n.stringValue = text;
    markSet(node);
}

uint32_t SettingsTree::findOption(uint32_t parent, int key) const
{
    return findChild(parent, SettingsNode::Kind::Option, key, nullptr);
}

uint32_t SettingsTree::findGroup(uint32_t parent, int key) const
{
    return findChild(parent, SettingsNode::Kind::Group, key, nullptr);
}

uint32_t SettingsTree::findChildByName(uint32_t parent, const std::string& name) const
{
    // The key 0 is only a placeholder, ignored because a name is passed.
    return findChild(parent, SettingsNode::Kind::Named, 0, &name);
}

int SettingsTree::listSize(uint32_t list) const
{
    return valid(list) ? static_cast<int>(m_nodes[list].items.size()) : 0;
}

uint32_t SettingsTree::listItem(uint32_t list, int index) const
{
    if (!valid(list) || index < 0 || static_cast<std::size_t>(index) >= m_nodes[list].items.size())
        return npos;
    return m_nodes[list].items[static_cast<std::size_t>(index)];
}

// Follows groups only, one key per level, and gives up at the first missing one. An empty key list
// returns the starting node itself.
uint32_t SettingsTree::findGroupPath(uint32_t from, std::initializer_list<int> keys) const
{
    uint32_t n = from;
    for (int key : keys) {
        n = findGroup(n, key);
        if (n == npos)
            return npos;
    }
    return n;
}

const char* keyName(int key)
{
    switch (key) {
    case 8: return "size_control";
    case 33: return "surface_control";
    case 40: return "bounding_volume_control";
    default: break;
    }
    // Other keys get a generated name, made once and kept for the library's life.
    static std::mutex mutex;
    // A map keeps its elements in place as it grows, so a pointer returned earlier stays usable
    // after the lock is released and more names are added.
    static std::map<int, std::string> names;
    std::lock_guard<std::mutex> lock(mutex);
    auto it = names.find(key);
    if (it == names.end()) {
        // The longest result, for -2147483648, takes 15 characters and the terminator, so 32 bytes
        // suffice.
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "key_%d", key);
        it = names.emplace(key, buffer).first;
    }
    return it->second.c_str();
}

// A status without a case of its own reads as "error", so the result is never null.
const char* statusName(int status)
{
    switch (status) {
    case PxbStatusSuccess: return "success";
    case PxbStatusInterrupted: return "interrupted";
    case PxbStatusInvalidSettings: return "invalid_settings";
    case PxbStatusDuplicatedFacets: return "duplicated_facets";
    case PxbStatusInconsistentNormals: return "inconsistent_normals";
    case PxbStatusInvalidOutputElements: return "invalid_output_elements";
    case PxbStatusIntersectionsFound: return "intersections_found";
    default: return "error";
    }
}

}  // namespace pxb
