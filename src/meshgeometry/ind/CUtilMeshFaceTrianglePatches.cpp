// Triangle patches of a face: the connected groups of its three-node
// elements, neighbours through sides that exactly two of them share.
#include <algorithm>
#include <cstdint>
#include <tuple>
#include <vector>

#include "CUtilMeshFace.h"
#include "IElement.h"
#include "IMeshFace.h"
#include "INode.h"
#include "qorFaceEntityLists.h"
#include "qor_error.h"

namespace {

// One side of one triangle: the side's two node ids (smaller first) and
// the triangle's id.
struct SideUse {
    int low;
    int high;
    int triangle;
    bool operator<(const SideUse& other) const
    {
        return std::tie(low, high, triangle) < std::tie(other.low, other.high, other.triangle);
    }
    bool operator==(const SideUse& other) const
    {
        return low == other.low && high == other.high && triangle == other.triangle;
    }
    bool sameSide(const SideUse& other) const { return low == other.low && high == other.high; }
};

}  // namespace

int CUtilMeshFace::findTrianglePatches(IMeshFace* face, std::map<int, std::set<int>>& patches,
                                       std::unordered_map<int, std::set<int>>& adjacency)
{
    try {
        // Every side of every triangle, sorted so that the uses of one side
        // lie together (a side a triangle names twice counts once).
        std::vector<SideUse> uses;
        const std::vector<IElement*> elements = qorFaceLists::elements(face);
        uses.reserve(3 * elements.size());
        for (IElement* element : elements) {
            if (element == nullptr || element->queryNumNodes() != 3)
                continue;
            INode* nodes[3] = {nullptr, nullptr, nullptr};
            element->queryNodes(nodes);
            if (nodes[0] == nullptr || nodes[1] == nullptr || nodes[2] == nullptr)
                continue;
            const int id = element->queryLabel();
            for (int k = 0; k < 3; ++k) {
                const int a = nodes[k]->queryLabel();
                const int b = nodes[(k + 1) % 3]->queryLabel();
                uses.push_back({std::min(a, b), std::max(a, b), id});
            }
        }
        std::sort(uses.begin(), uses.end());
        uses.erase(std::unique(uses.begin(), uses.end()), uses.end());

        // A side of exactly two triangles makes them neighbours; a boundary
        // side (one) or a non-manifold side (three or more) joins nothing.
        for (size_t first = 0; first < uses.size();) {
            size_t end = first + 1;
            while (end < uses.size() && uses[end].sameSide(uses[first]))
                ++end;
            if (end - first == 2) {
                const int a = uses[first].triangle;
                const int b = uses[first + 1].triangle;
                adjacency[a].insert(b);
                adjacency[b].insert(a);
            }
            first = end;
        }

        // The patches are the connected components of the adjacency, each
        // grown breadth-first from a triangle no patch holds yet.  Visits are
        // marked by the triangle's rank among the ids that have neighbours.
        std::vector<int> ids;
        ids.reserve(adjacency.size());
        for (const auto& entry : adjacency)
            ids.push_back(entry.first);
        std::sort(ids.begin(), ids.end());
        std::vector<char> visited(ids.size(), 0);
        auto firstVisit = [&](int id) {
            const auto at = std::lower_bound(ids.begin(), ids.end(), id);
            char& mark = visited[static_cast<size_t>(at - ids.begin())];
            const bool first = mark == 0;
            mark = 1;
            return first;
        };
        std::vector<int> queue;
        queue.reserve(ids.size());
        int next = 0;
        for (const auto& entry : adjacency) {
            if (!firstVisit(entry.first))
                continue;
            std::set<int> patch{entry.first};
            queue.assign(1, entry.first);
            for (size_t head = 0; head < queue.size(); ++head)
                for (int neighbour : adjacency.at(queue[head]))
                    if (firstVisit(neighbour)) {
                        patch.insert(neighbour);
                        queue.push_back(neighbour);
                    }
            if (patch.size() > 1)
                patches[next++] = std::move(patch);
        }
        return 0;
    } catch (...) {
        qorRethrowIfNotBuilt();
        return 1;
    }
}
