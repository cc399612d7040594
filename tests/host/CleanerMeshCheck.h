// Consistency check of a cleaner mesh for the cleaner's tests: every edge
// has one or two elements that list it, every element's sides are edges of
// the mesh between its consecutive corners, nodes and edges list each other,
// no two edges join the same nodes, and (given the input loops) every loop
// node still sits where its loop record put it.  Header-only: it needs the
// library's internal cleaner types.
#ifndef QOR_TEST_CLEANER_MESH_CHECK_H
#define QOR_TEST_CLEANER_MESH_CHECK_H

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "MeshRequest2D.h"
#include "fmuCleanMesh.h"

namespace qorhost {

// Empty when consistent, else one line per fault (at most 20).
inline std::string checkCleanerMesh(const fmuCleanMesh& mesh, int loopCount = 0, const LoopRecord2D* loops = nullptr)
{
    std::ostringstream faults;
    int faultCount = 0;
    // Counts every fault but writes only the first 20, so the total stays known for the closing
    // line: 25 faults give 20 lines and then "5 further faults".
    auto fault = [&](const std::string& text) {
        if (faultCount++ < 20)
            faults << text << "\n";
    };
    // An element counts as listed only when the slot named by its own index holds that very
    // pointer, so a stale element whose slot was emptied or reused is caught. The corner count
    // decides which of the two lists is searched.
    auto elementListed = [&](const elmBase* e) {
        if (e->nodeCount() == 4)
            return mesh.quads.get(static_cast<unsigned>(e->index)) == e;
        return mesh.trias.get(static_cast<unsigned>(e->index)) == e;
    };

    std::vector<std::pair<const nodClass*, const nodClass*>> pairs;
    // Slots may be empty, so the count here bounds the slots, not the live edges; the slot number
    // i is what each edge's index has to equal.
    for (unsigned i = 0; i < mesh.edges.count(); ++i) {
        const fmuEdge* edge = mesh.edges.get(i);
        if (!edge)
            continue;
        std::ostringstream name;
        name << "edge " << i << " (" << edge->node1->id << "-" << edge->node2->id << ")";
        if (edge->index != i)
            fault(name.str() + ": index " + std::to_string(edge->index));
        if (edge->elmCount < 1 || edge->elmCount > 2)
            fault(name.str() + ": " + std::to_string(edge->elmCount) + " elements");
        // The second clause catches what the sum misses: with a count of 1, an empty elm1 and a
        // filled elm2 add up correctly but break the rule that elm1 is filled first.
        if ((edge->elm1 != nullptr) + (edge->elm2 != nullptr) != static_cast<int>(edge->elmCount) ||
            (edge->elm2 && !edge->elm1))
            fault(name.str() + ": element slots disagree with the count");
        for (const elmBase* e : {edge->elm1, edge->elm2}) {
            if (!e)
                continue;
            if (!elementListed(e))
                fault(name.str() + ": element not in the mesh");
            // Four entries serve both shapes; the search stops at the element's own corner count,
            // so a triangle's unused fourth entry is not looked at.
            fmuEdge* sides[4] = {};
            e->getEdges(sides);
            if (std::find(sides, sides + e->nodeCount(), edge) == sides + e->nodeCount())
                fault(name.str() + ": element does not list it");
        }
        if (edge->node1 == edge->node2)
            fault(name.str() + ": joins a node to itself");
        if (!edge->node1->edges.contains(edge) || !edge->node2->edges.contains(edge))
            fault(name.str() + ": missing from an end node's edge list");
        // Ordering the two ends by address makes a-b and b-a the same pair, so after sorting,
        // duplicates lie side by side whichever way each edge runs.
        pairs.emplace_back(std::min(edge->node1, edge->node2), std::max(edge->node1, edge->node2));
    }
    std::sort(pairs.begin(), pairs.end());
    // Reported once for the whole mesh, however many pairs repeat.
    if (std::adjacent_find(pairs.begin(), pairs.end()) != pairs.end())
        fault("two edges join the same nodes");

    // Filled by checkElement as it visits each element, so the node checks further down must come
    // after both element loops and see only nodes that are a corner of some element.
    std::vector<const nodClass*> corners;
    auto checkElement = [&](const elmBase* e, unsigned i) {
        nodClass* nodes[4] = {};
        fmuEdge* sides[4] = {};
        e->getNodes(nodes);
        e->getEdges(sides);
        const int n = e->nodeCount();
        const std::string name = (n == 4 ? "quad " : "tria ") + std::to_string(i);
        if (e->index != static_cast<int>(i))
            fault(name + ": index " + std::to_string(e->index));
        for (int k = 0; k < n; ++k) {
            const fmuEdge* side = sides[k];
            // Recorded before the side is tested, so a corner next to a missing side still gets
            // its node checks.
            corners.push_back(nodes[k]);
            if (!side || mesh.edges.get(side->index) != side) {
                fault(name + ": side " + std::to_string(k) + " not in the mesh");
                // The checks below dereference the side, which may be null here.
                continue;
            }
            const nodClass* a = nodes[k];
            // Side k runs from corner k to the next one, wrapping at the end: side 2 of a triangle
            // joins corners 2 and 0. Either direction of the edge is accepted.
            const nodClass* b = nodes[(k + 1) % n];
            if (!((side->node1 == a && side->node2 == b) || (side->node1 == b && side->node2 == a)))
                fault(name + ": side " + std::to_string(k) + " does not join its corners");
            if (side->elm1 != e && side->elm2 != e)
                fault(name + ": side " + std::to_string(k) + " does not know the element");
        }
    };
    for (unsigned i = 0; i < mesh.quads.count(); ++i)
        if (mesh.quads.get(i))
            checkElement(mesh.quads.get(i), i);
    for (unsigned i = 0; i < mesh.trias.count(); ++i)
        if (mesh.trias.get(i))
            checkElement(mesh.trias.get(i), i);
    // A node shared by four quads was recorded four times; sorting and removing repeats leaves it
    // once, so its faults are not repeated per element.
    std::sort(corners.begin(), corners.end());
    corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
    // The reverse of the edge loop's test: there each edge had to be in its end nodes' lists, here
    // each list entry must be a live edge ending at this node. The null test comes first because
    // the others dereference the edge.
    for (const nodClass* node : corners)
        for (const fmuEdge* edge : node->edges)
            if (!edge || (edge->node1 != node && edge->node2 != node) || mesh.edges.get(edge->index) != edge)
                fault("node " + std::to_string(node->id) + ": lists an edge that is not its own or not in the mesh");

    if (loops) {
        std::unordered_map<int, std::pair<double, double>> where;
        // An id that occurs more than once in the loops keeps the position of its first
        // occurrence, since emplace does not overwrite.
        for (int i = 0; i < loopCount; ++i)
            for (int j = 0; j < loops[i].iNodeCount; ++j)
                where.emplace(loops[i].piIds[j], std::make_pair(loops[i].pdU[j], loops[i].pdV[j]));
        for (const nodClass* node : corners) {
            // Only nodes tagged 7 are held to the loop records; others may have moved.
            if (node->tag != 7)
                continue;
            const auto it = where.find(node->id);
            // Coordinates are compared bit by bit with no tolerance, so even a change in the last
            // digit, or 0.0 turning into -0.0, counts as moved.
            if (it == where.end())
                fault("loop node " + std::to_string(node->id) + ": not in the loops");
            else if (std::memcmp(&node->x, &it->second.first, sizeof(double)) != 0 ||
                     std::memcmp(&node->y, &it->second.second, sizeof(double)) != 0 || !node->isFixed)
                fault("loop node " + std::to_string(node->id) + ": moved or not fixed");
        }
    }
    if (faultCount > 20)
        faults << (faultCount - 20) << " further faults\n";
    return faults.str();
}

}  // namespace qorhost

#endif
