// Virtual face: orphan nodes left after meshing a block, and the outer loop
// chosen by the 3-D perimeter of the loops' nodes.
#include <algorithm>
#include <cmath>
#include <exception>
#include <unordered_set>
#include <vector>

#include "CMeshVirtualFace.h"
#include "IElement.h"
#include "IMeshLoop.h"
#include "IMeshLoopFamily.h"
#include "INode.h"
#include "qorDebugWrappers.h"
#include "qorLoopTraversal.h"
#include "qorReportChannels.h"
#include "qor_error.h"

// Every node of the block that no element of the block uses is detached
// from whatever owns it, released from the mesh database and, once
// released, deleted.  A node that another part of the mesh still holds is
// only detached.
void CMeshVirtualFace::removeStrayNodesUsingHashTable()
{
    const char* searching = "Searching for orphan nodes in CMeshVirtualFace::removeStrayNodesUsingHashTable ...\n";
    qorLogWrite(1, searching);
    qorDebugWriteProgressText(searching);
    if (m_zElements.empty())
        return;

    std::vector<INode*> deleted;
    std::exception_ptr pending;
    try {
        std::unordered_set<int> used;
        used.reserve(m_zNodes.size() + 3 * m_zElements.size());
        for (const IElement* element : m_zElements)
            if (element != nullptr)
                for (const INode* node : element->queryNodeVector())
                    if (node != nullptr)
                        used.insert(node->queryId());

        const int numAll = queryNumAllNodes();
        if (numAll > 0) {
            std::vector<INode*> nodes(static_cast<size_t>(numAll), nullptr);
            nodes.resize(static_cast<size_t>(std::clamp(getAllNodes(nodes.data()), 0, numAll)));
            nodes.erase(std::remove(nodes.begin(), nodes.end(), nullptr), nodes.end());
            std::sort(nodes.begin(), nodes.end(),
                      [](const INode* a, const INode* b) { return a->queryId() < b->queryId(); });
            for (INode* node : nodes) {
                if (used.count(node->queryId()) != 0)
                    continue;
                IMeshGeometry* owner = node->queryGeometry();
                if (owner == nullptr)
                    continue;
                node->detachFromGeometry(owner);
                if (node->release() != 0)
                    continue;
                if (AMeshGeometry::deleteNode(node) == 0)
                    deleted.push_back(node);
            }
        }
    } catch (...) {
        // The nodes not reached yet stay; a part not built yet is passed on
        // once the deleted ones are gone.
        try {
            qorRethrowIfNotBuilt();
        } catch (...) {
            pending = std::current_exception();
        }
    }
    // The block forgets the deleted nodes in one pass, then they go.
    std::sort(deleted.begin(), deleted.end());
    m_zNodes.erase(std::remove_if(m_zNodes.begin(), m_zNodes.end(),
                                  [&deleted](INode* n) { return std::binary_search(deleted.begin(), deleted.end(), n); }),
                   m_zNodes.end());
    for (INode* node : deleted)
        delete node;
    if (pending)
        std::rethrow_exception(pending);
}

// For each own family without an outer loop, the loop whose nodes have the
// largest 3-D perimeter (closing segment included) becomes outer; the first
// loop when none has a positive perimeter.
void CMeshVirtualFace::setOuterLoopByPerimeter()
{
    try {
        std::vector<INode*> nodes;
        for (IMeshLoopFamily* family : m_zLoopFamilies) {
            if (family == nullptr || family->queryOuterLoop() != nullptr)
                continue;
            const std::vector<IMeshLoop*> loops = collectFamilyLoops(family);
            if (loops.empty())
                continue;
            size_t best = 0;
            double bestPerimeter = 0.0;
            for (size_t i = 0; i < loops.size(); ++i) {
                const int count = countLoopNodes(loops[i], false);
                if (count <= 0)
                    continue;
                nodes.assign(static_cast<size_t>(count), nullptr);
                const int got = std::min(getLoopNodesFiltered(loops[i], nodes.data()), count);
                if (got <= 0)
                    throw 28;
                double perimeter = 0.0;
                double previous[3];
                double first[3];
                nodes[0]->queryCoordinates(first);
                std::copy(first, first + 3, previous);
                for (int k = 1; k <= got; ++k) {
                    double point[3];
                    if (k < got)
                        nodes[static_cast<size_t>(k)]->queryCoordinates(point);
                    else
                        std::copy(first, first + 3, point);
                    perimeter += std::hypot(point[0] - previous[0], point[1] - previous[1], point[2] - previous[2]);
                    std::copy(point, point + 3, previous);
                }
                if (perimeter > bestPerimeter) {
                    bestPerimeter = perimeter;
                    best = i;
                }
            }
            loops[best]->setOuterLoop(1);
        }
    } catch (...) {
        qorRethrowIfNotBuilt();
    }
}
