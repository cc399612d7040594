// Merging the zones of the Cartesian attempt: the strip into the grid, the
// grid into the paved rows, the optional cleaning, and the final numbering.
#include "C2DCartesianMeshGen.h"

#include <algorithm>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Mesh2DContext.h"
#include "MeshRequest2D.h"
#include "PlanarDebugDisplay.h"
#include "qor_cleanmesh.h"
#include "qor_error.h"

namespace {

std::unordered_set<int> nodeIdSet(const std::vector<MeshNode2D>& nodes)
{
    std::unordered_set<int> ids;
    ids.reserve(nodes.size() * 2 + 1);
    for (const MeshNode2D& node : nodes)
        ids.insert(node.id);
    return ids;
}

}  // namespace

// The first node with an id wins: ids already in destination, repeats within source, and ids of
// zero or below are skipped, so a node shared by two zones is listed once.
void appendNodes2D(std::vector<MeshNode2D>& destination, const std::vector<MeshNode2D>& source)
{
    try {
        std::unordered_set<int> present = nodeIdSet(destination);
        for (const MeshNode2D& node : source) {
            if (node.id <= 0 || !present.insert(node.id).second)
                continue;
            MeshNode2D copy = node;
            copy.work = 0;
            destination.push_back(copy);
        }
    } catch (const std::bad_alloc&) {
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    }
}

// Element ids move up by the number of elements already present: with 10 in destination, source
// element 3 becomes 13. Corner ids are copied as they are, so both lists must already share one
// node numbering.
void appendElements2D(std::vector<MeshElement2D>& destination, const std::vector<MeshElement2D>& source)
{
    const int base = static_cast<int>(destination.size());
    try {
        destination.reserve(destination.size() + source.size());
    } catch (const std::bad_alloc&) {
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    }
    for (const MeshElement2D& element : source) {
        MeshElement2D copy = element;
        copy.id = base + element.id;
        copy.kind = -1;
        destination.push_back(copy);
    }
}

// Tagged strip nodes take the id that idMap pairs them with; untagged ones get a fresh id, which
// is added to idMap for mergeStripElements to use.
void mergeStripNodes(std::vector<MeshNode2D>& gridNodes, const std::vector<MeshNode2D>& stripNodes,
                     EdgeMultimap& idMap)
{
    try {
        std::unordered_set<int> present = nodeIdSet(gridNodes);
        // Fresh ids follow every id the merged list can hold: the grid's and
        // the partners of the strip's boundary nodes.
        int next = 0;
        // If the grid's highest id is 40 and the highest partner is 52, the first fresh id is 53.
        // Counting from the grid alone would give 41, which could collide with a partner added
        // later.
        for (const MeshNode2D& node : gridNodes)
            next = std::max(next, node.id);
        for (const MeshNode2D& node : stripNodes)
            if (node.tag != 0)
                next = std::max(next, edgeMapFirstPartner(idMap, node.id));
        ++next;
        for (const MeshNode2D& node : stripNodes) {
            if (node.tag != 0) {
                const int partner = edgeMapFirstPartner(idMap, node.id);
                // When the partner is already in the grid, the grid's own node stands and the
                // strip's copy is dropped. A tagged node without a partner is passed over too;
                // mergeStripElements answers 1 if an element uses it.
                if (partner <= 0 || !present.insert(partner).second)
                    continue;
                MeshNode2D copy = node;
                copy.id = partner;
                copy.work = 0;
                gridNodes.push_back(copy);
                continue;
            }
            const int id = next++;
            edgeMapAddEdge(idMap, node.id, id);
            present.insert(id);
            MeshNode2D fresh;
            fresh.id = id;
            fresh.tag = 0;
            fresh.u = node.u;
            fresh.v = node.v;
            fresh.size = node.size;
            gridNodes.push_back(fresh);
        }
    } catch (const std::bad_alloc&) {
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    }
}

// Corners are translated through idMap, so mergeStripNodes must have run first. The first corner
// without a partner ends the merge with 1, and elements appended before it stay in gridElements.
int mergeStripElements(std::vector<MeshElement2D>& gridElements, const std::vector<MeshElement2D>& stripElements,
                       const EdgeMultimap& idMap)
{
    const int base = static_cast<int>(gridElements.size());
    try {
        gridElements.reserve(gridElements.size() + stripElements.size());
    } catch (const std::bad_alloc&) {
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    }
    for (const MeshElement2D& element : stripElements) {
        MeshElement2D copy = element;
        copy.id = base + element.id;
        copy.kind = -1;
        const int corners = std::clamp(element.nodeCount, 0, 4);
        for (int k = 0; k < corners; ++k) {
            const int partner = edgeMapFirstPartner(idMap, element.nodes[k]);
            if (partner <= 0)
                return 1;
            copy.nodes[k] = partner;
        }
        gridElements.push_back(copy);
    }
    return 0;
}

int cleanCartesianMesh(MeshRequest2D* request, int loopCount, int trianglesAllowed,
                       const std::vector<MeshNode2D>& nodes, const std::vector<MeshElement2D>& elements,
                       const LoopRecord2D* loops, std::vector<MeshNode2D>& outNodes,
                       std::vector<MeshElement2D>& outElements)
{
    try {
        if (request == nullptr || loops == nullptr)
            return 1;
        std::vector<MeshNode2D> interior;
        int status = 0;
        collectInteriorNodes2D(nodes, interior, &status);
        if (status != 0)
            return 1;
        int hi = 0;
        for (int k = 0; k < loopCount; ++k)
            for (int i = 0; i < loops[k].iNodeCount && loops[k].piIds != nullptr; ++i)
                hi = std::max(hi, loops[k].piIds[i]);
        int interiorHighest = 0;
        for (const MeshNode2D& node : interior)
            interiorHighest = std::max(interiorHighest, node.id);
        // With loop ids up to 20 and 15 interior nodes whose highest id is 30, d is max(35, 30) =
        // 35. The shift below is then 35 - 20 - 1 = 14, so cleaned node 21 becomes 35.
        const long long d = std::max<long long>(static_cast<long long>(hi) + static_cast<long long>(interior.size()),
                                                interiorHighest);
        if (qor_cleanmesh(request->iFaceId, loopCount, loops, trianglesAllowed, planarSizeFunction(request), interior,
                          elements, outNodes, outElements) != 0)
            return 1;
        displayMesh2D(outElements, outNodes);
        if (hi + 1LL < d) {
            const int shift = static_cast<int>(d - hi - 1);
            // Ids up to hi are the range the loops use and stay put, so piIds still match. Node
            // ids and element corners above hi must move by the same amount.
            for (MeshNode2D& node : outNodes)
                if (node.id > hi)
                    node.id += shift;
            for (MeshElement2D& element : outElements)
                for (int k = 0; k < std::clamp(element.nodeCount, 0, 4); ++k)
                    if (element.nodes[k] > hi)
                        element.nodes[k] += shift;
            displayMesh2D(outElements, outNodes);
        }
        return 0;
    } catch (int code) {
        return code;
    } catch (qor_TeGeneralErrorType code) {
        return static_cast<int>(code);
    } catch (const std::bad_alloc&) {
        return QOR_GENERAL_NOT_ENOUGH_MEMORY;
    } catch (const TYX::CaeQor::Error& error) {
        // These two codes go on to the caller: a rethrow here leaves the function and is not
        // caught by the catch-all below. Other errors of this type become 1.
        if (error.queryCode() == QOR_GENERAL_NOT_IMPLEMENTED || error.queryCode() == QOR_GENERAL_PROCESS_ABORTED)
            throw;
        return 1;
    } catch (...) {
        return 1;
    }
}

// Numbers nodes from 1 in list order, keeping the first keepCount positions even when no element
// uses them. For ids 1, 2, 5, 7 with keepCount 2 and node 5 unused, 5 is dropped and 7 becomes 3
// in nodes, elements and loops.
int compactMesh2D(std::vector<MeshNode2D>& nodes, std::vector<MeshElement2D>& elements, int keepCount,
                  LoopRecord2D* loops, int loopCount)
{
    try {
        std::unordered_set<int> used;
        used.reserve(4 * elements.size() + 1);
        for (const MeshElement2D& element : elements)
            for (int k = 0; k < std::clamp(element.nodeCount, 0, 4); ++k)
                used.insert(element.nodes[k]);
        std::unordered_map<int, int> renumber;
        renumber.reserve(2 * nodes.size() + 1);
        std::vector<MeshNode2D> kept;
        kept.reserve(nodes.size());
        bool changed = false;
        for (size_t p = 0; p < nodes.size(); ++p) {
            const MeshNode2D& node = nodes[p];
            const bool keep = static_cast<long long>(p) < keepCount || used.count(node.id) != 0;
            // A repeated id is dropped even within the first keepCount positions; corners using it
            // then point to the first node with that id.
            if (!keep || renumber.count(node.id) != 0) {
                changed = true;
                continue;
            }
            const int id = static_cast<int>(kept.size()) + 1;
            changed = changed || id != node.id;
            renumber.emplace(node.id, id);
            kept.push_back(node);
            kept.back().id = id;
        }
        // Checked before anything is written, so an answer of 1 leaves nodes, elements and loops
        // untouched. It also means the renumber lookups for corners below find an entry instead of
        // inserting a zero.
        for (const MeshElement2D& element : elements)
            for (int k = 0; k < std::clamp(element.nodeCount, 0, 4); ++k)
                if (renumber.count(element.nodes[k]) == 0)
                    return 1;
        if (!changed)
            return 0;
        for (MeshElement2D& element : elements)
            for (int k = 0; k < std::clamp(element.nodeCount, 0, 4); ++k)
                element.nodes[k] = renumber[element.nodes[k]];
        for (int l = 0; loops != nullptr && l < loopCount; ++l)
            for (int i = 0; i < loops[l].iNodeCount && loops[l].piIds != nullptr; ++i) {
                const auto found = renumber.find(loops[l].piIds[i]);
                if (found != renumber.end())
                    loops[l].piIds[i] = found->second;
            }
        nodes.swap(kept);
        return 0;
    } catch (const std::bad_alloc&) {
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    }
}
