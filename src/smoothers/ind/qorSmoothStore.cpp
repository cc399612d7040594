/*
 * Converts between flat arrays of ids and coordinates and the keyed containers used while
 * smoothing. Node records must exist before vs_StoreElements runs, since it looks up each corner
 * and adds the element to that node's record; vs_StoreNodesAndElements creates missing records as
 * it goes. The edge stores need neither map and work from the connectivity alone. Bad input ends a
 * call with 1 and nothing is rolled back, so a container may be left partly filled.
 */
#include "qorSmoothStore.h"

#include <cstdio>
#include <memory>
#include <new>

#include "qor_error.h"

namespace vs_store {

namespace {

// A node may sit in this many elements at most (the neighbour cache rows of
// its record).
constexpr int kMaxElementsPerNode = 20;

// The failure answer of the stores that catch: exhausted memory is printed
// and answered 1, the integer error 28 goes on, as do a gap and an abort;
// anything else is answered 1.
int storeFailure(const char* name)
{
    // Rethrowing the exception in flight lets one function sort the failures of several stores by
    // type. It may be called only from inside a catch handler: with no active exception, a bare
    // throw ends the program through std::terminate.
    try {
        throw;
    } catch (const std::bad_alloc& error) {
        std::printf("Error: in vs_store::%s ..\n", name);
        std::printf("... catch(bad_alloc&) ...\n");
        std::printf("... exception: %s\n", error.what());
        std::fflush(stdout);
        return 1;
    } catch (...) {
        // Both rethrow checks have to come before the plain return, or these errors would be
        // flattened to 1. Callers must therefore expect exceptions as well as a return code.
        int code = 0;
        if (qorIntegerCodeOfCurrentException(code) && code == QOR_GENERAL_NOT_ENOUGH_MEMORY)
            throw;
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
}

ElementRecord makeElement(int id, int count, const int* nodeIds)
{
    ElementRecord record;
    record.id = id;
    record.count = count;
    // Slots past the node count read 0, whatever the caller's array held.
    for (int k = 0; k < count && k < 4; ++k)
        record.nodes[k] = nodeIds[k];
    return record;
}

// Called after the whole input has been stored, so a call that fails leaves the 0 written at its
// start. Null is accepted from a caller that does not need the kind.
void setMeshKind(int* meshKind, bool triangles, bool quads)
{
    if (meshKind)
        *meshKind = quads ? (triangles ? 2 : 1) : 0;
}

// The sides of one linear element into the edge map; 1 for a zero id or a
// node count other than 3 or 4.
int storeElementSides(int id, int count, const int* nodeIds, EdgeMultimap& edges)
{
    if (id == 0 || (count != 3 && count != 4))
        return 1;
    // The modulo closes the loop: nodes 7, 8, 9 give the sides 7-8, 8-9 and 9-7.
    for (int j = 0; j < count; ++j)
        edgeMapAddEdgeElement(edges, nodeIds[j], nodeIds[(j + 1) % count], id);
    return 0;
}

}  // namespace

int vs_StoreNodes(int count, const int* ids, const int* kinds, const double* x, const double* y, const double* z,
                  SmoothNodeMap& nodes)
{
    // There is no handler here, unlike in the element and edge stores, so exhausted memory reaches
    // the caller as an exception and not as 1.
    for (int i = 0; i < count; ++i) {
        if (ids[i] == 0)
            return 1;
        if (nodes.find(ids[i]) != nodes.end())
            continue;  // the first record of a repeated id stays
        const double position[3] = {x[i], y[i], z[i]};
        // The record is owned from its creation, so a failed insertion
        // deletes it.
        auto record = std::make_unique<nodesmooth>(ids[i], kinds[i], position);
        nodes.emplace(ids[i], std::move(record));
    }
    return 0;
}

int vs_StoreElements(int count, const int* ids, const int* nodeCounts, const int* nodeIds, SmoothNodeMap& nodes,
                     SmoothElementMap& elements, int* meshKind)
{
    if (meshKind)
        *meshKind = 0;
    try {
        bool triangles = false;
        bool quads = false;
        for (int i = 0; i < count; ++i) {
            const int n = nodeCounts[i];
            if (ids[i] == 0 || (n != 3 && n != 4))
                return 1;
            // Triangles take four slots too, so the element at index 2 starts at slot 8 whatever
            // came before it; a triangle's fourth slot is not read.
            const int* elementNodes = nodeIds + 4 * i;
            for (int k = 0; k < n; ++k) {
                const auto it = nodes.find(elementNodes[k]);
                if (it == nodes.end())
                    return 1;
                // The limit is tested after the element has been added: a count of 20 passes, and
                // at 21 the call answers 1 with the element already in the record.
                it->second->addElement(ids[i]);
                if (it->second->getElementCount() > kMaxElementsPerNode)
                    return 1;
            }
            // Reached only when every corner had a record, so this call adds no element to the map
            // with an unknown corner.
            elements.try_emplace(ids[i], makeElement(ids[i], n, elementNodes));
            (n == 3 ? triangles : quads) = true;
        }
        setMeshKind(meshKind, triangles, quads);
        return 0;
    } catch (...) {
        return storeFailure("vs_StoreElements");
    }
}

int vs_StoreEdges(int count, const int* ids, const int* nodeCounts, const int* nodeIds, EdgeMultimap& edges)
{
    try {
        // The id and count of an element are checked before its first side goes in, so a rejected
        // element leaves no sides behind, while the sides of earlier elements stay.
        for (int i = 0; i < count; ++i)
            if (storeElementSides(ids[i], nodeCounts[i], nodeIds + 4 * i, edges) != 0)
                return 1;
        return 0;
    } catch (...) {
        return storeFailure("vs_StoreEdges");
    }
}

int vs_StoreGenericEdges(int count, const int* ids, int order, const int* nodeCounts, const int* nodeIds,
                         EdgeMultimap& edges)
{
    // An empty input answers 0 before the order is looked at, so the arrays are not touched and
    // may be null.
    if (count <= 0)
        return 0;
    if (order == 1)
        return vs_StoreEdges(count, ids, nodeCounts, nodeIds, edges);
    try {
        // Quadratic elements: eight slots each, the corners then the
        // mid-nodes, the mid-node k + j sitting on the side from corner j.
        for (int i = 0; i < count; ++i) {
            const int n = nodeCounts[i];
            if (ids[i] == 0 || (n != 6 && n != 8))
                return 1;
            const int* elementNodes = nodeIds + 8 * i;
            // With six nodes there are 3 corners: side j = 2 runs from slot 2 back to slot 0 and
            // its mid-node is in slot 5. The stride stays eight, so slots 6 and 7 of such an
            // element are not read.
            const int corners = n / 2;
            for (int j = 0; j < corners; ++j)
                edgeMapAddEdgeElementMidNode(edges, elementNodes[j], elementNodes[(j + 1) % corners],
                                             elementNodes[corners + j], ids[i]);
        }
        return 0;
    } catch (...) {
        return storeFailure("vs_StoreGenericEdges");
    }
}

int vs_StoreNodesAndElements(int count, const int* ids, const int* nodeCounts, const int* nodeIds,
                             SmoothNodeMap& nodes, SmoothElementMap& elements, int* meshKind)
{
    if (meshKind)
        *meshKind = 0;
    try {
        bool triangles = false;
        bool quads = false;
        const double origin[3] = {0.0, 0.0, 0.0};
        for (int i = 0; i < count; ++i) {
            const int n = nodeCounts[i];
            if (ids[i] == 0 || (n != 3 && n != 4))
                return 1;
            const int* elementNodes = nodeIds + 4 * i;
            for (int k = 0; k < n; ++k) {
                auto it = nodes.find(elementNodes[k]);
                if (it == nodes.end()) {
                    // Id 0 is refused before a record would be made, so this call never creates a
                    // node 0.
                    if (elementNodes[k] == 0)
                        return 1;
                    // The connectivity carries no coordinates, so the origin only fills the field.
                    // Real positions have to be set before any geometry is computed from these
                    // records.
                    auto record = std::make_unique<nodesmooth>(elementNodes[k], SmoothNodeFree, origin);
                    it = nodes.emplace(elementNodes[k], std::move(record)).first;
                }
                it->second->addElement(ids[i]);
            }
            elements.try_emplace(ids[i], makeElement(ids[i], n, elementNodes));
            (n == 3 ? triangles : quads) = true;
        }
        setMeshKind(meshKind, triangles, quads);
        return 0;
    } catch (...) {
        return storeFailure("vs_StoreNodesAndElements");
    }
}

int vs_RetrieveNodes(int count, const int* ids, double* x, double* y, double* z, const SmoothNodeMap& nodes)
{
    // Coordinates written before a failure stay in the arrays, so after an answer of 1 they can
    // hold a mix of retrieved and earlier values.
    for (int i = 0; i < count; ++i) {
        if (ids[i] == 0)
            return 1;
        const auto it = nodes.find(ids[i]);
        if (it == nodes.end() || !it->second)
            return 1;
        double position[3];
        it->second->getPosition(position);
        x[i] = position[0];
        y[i] = position[1];
        z[i] = position[2];
    }
    return 0;
}

int vs_RetrieveElements(int count, const int* ids, const int* nodeCounts, int* nodeIds,
                        const SmoothElementMap& elements)
{
    for (int i = 0; i < count; ++i) {
        if (ids[i] == 0)
            return 1;
        // The count must agree because the caller reads its slots by its own nodeCounts; a
        // triangle stored under an id the caller holds as a quad would leave one slot stale.
        const auto it = elements.find(ids[i]);
        if (it == elements.end() || it->second.count != nodeCounts[i])
            return 1;
        // Only the used slots are written: for a triangle the fourth entry keeps what the caller
        // had there.
        for (int k = 0; k < it->second.count && k < 4; ++k)
            nodeIds[4 * i + k] = it->second.nodes[k];
    }
    return 0;
}

}  // namespace vs_store
