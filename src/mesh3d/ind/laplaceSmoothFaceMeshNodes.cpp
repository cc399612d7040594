#include "laplaceSmoothFaceMeshNodes.h"

#include <algorithm>
#include <unordered_map>

#include "IElementEdge.h"
#include "INode.h"
#include "qorLaplaceKernels.h"
#include "qorRunState.h"
#include "qor_error.h"

namespace {

constexpr int kSmoothAllCoordinates = 3;
constexpr int kPassLimit = 100;
// In this surface-meshing context the smoother runs to its own default limit.
constexpr int kDefaultLimitContext = 5;

// The end of an element edge that a movable node is linked to: the first
// end unless that is the node itself, else the second.
INode* linkedEnd(IElementEdge* edge, const INode* node)
{
    INode* ends[2] = {nullptr, nullptr};
    edge->getEndNodes(ends);
    return ends[0] != node ? ends[0] : ends[1];
}

}  // namespace

int laplaceSmoothFaceMeshNodes(const std::vector<INode*>& nodes)
{
    if (nodes.empty())
        return 0;
    try {
        // Working index by node id: the movable nodes first, in input order.
        std::unordered_map<int, int> index;
        index.reserve(nodes.size() * 4);
        std::vector<INode*> movable;
        movable.reserve(nodes.size());
        for (INode* node : nodes)
            if (node && index.emplace(node->queryId(), static_cast<int>(movable.size())).second)
                movable.push_back(node);
        const int n = static_cast<int>(movable.size());
        if (n == 0)
            return 0;

        // Adjacency of the movable nodes as end nodes; the fixed ones are
        // collected to be numbered after them.
        std::vector<int> offsets(static_cast<size_t>(n) + 1, 0);
        std::vector<INode*> linked;
        std::vector<INode*> fixed;
        for (int i = 0; i < n; ++i) {
            INode* node = movable[static_cast<size_t>(i)];
            for (IElementEdge* edge : node->queryElementEdgeVector()) {
                INode* end = edge ? linkedEnd(edge, node) : nullptr;
                if (!end)
                    continue;
                linked.push_back(end);
                if (index.find(end->queryId()) == index.end()) {
                    index.emplace(end->queryId(), -1);
                    fixed.push_back(end);
                }
            }
            offsets[static_cast<size_t>(i) + 1] = static_cast<int>(linked.size());
        }
        std::sort(fixed.begin(), fixed.end(),
                  [](const INode* a, const INode* b) { return a->queryId() < b->queryId(); });
        for (size_t k = 0; k < fixed.size(); ++k)
            index[fixed[k]->queryId()] = n + static_cast<int>(k);

        std::vector<double> points(3 * (static_cast<size_t>(n) + fixed.size()), 0.0);
        for (int i = 0; i < n; ++i)
            movable[static_cast<size_t>(i)]->queryCoordinates(&points[3 * static_cast<size_t>(i)]);
        for (size_t k = 0; k < fixed.size(); ++k)
            fixed[k]->queryCoordinates(&points[3 * (static_cast<size_t>(n) + k)]);
        std::vector<int> neighbours(linked.size(), 0);
        for (size_t k = 0; k < linked.size(); ++k)
            neighbours[k] = index.at(linked[k]->queryId());

        const int passes = qorRunState::getSurfaceMeshingContext() == kDefaultLimitContext ? 0 : kPassLimit;
        const int result = laplaceSmoothAdjacency(kSmoothAllCoordinates, n, points.data(), offsets.data(),
                                                  neighbours.data(), passes, false);
        for (int i = 0; i < n; ++i)
            movable[static_cast<size_t>(i)]->setCoordinates(&points[3 * static_cast<size_t>(i)]);
        return result;
    } catch (...) {
        qorRethrowIfNotBuilt();
        return 1;
    }
}
