// The output collector of the acoustic jobs and its export into the mesh
// database.
#include "KWZRuvMeshTest.h"

#include "CFeWorkSpace.h"
#include "CFemFactory.h"
#include "INode.h"
#include "qor_error.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace {

// Rotates the list to start at the first position of its smallest id and
// continues it towards the smaller neighbour of that id.
void kwzCanonicalOrder(std::vector<int>& ids)
{
    std::rotate(ids.begin(), std::min_element(ids.begin(), ids.end()), ids.end());
    if (ids.size() > 2 && ids[1] > ids.back())
        std::reverse(ids.begin() + 1, ids.end());
}

// The next free id after `last`; the export cannot go past INT_MAX.
int kwzNextId(int last)
{
    if (last >= INT_MAX)
        throw TYX::CaeQor::Error(QOR_GENERAL_FAILED);
    return last + 1;
}

}  // namespace

KWZRuvMeshTest::KWZRuvMeshTest(int count_, bool canonical)
    : count(count_), canonicalOrder(canonical), databaseIds(8)
{
    databaseIds.max_load_factor(1.0f);
}

void KWZRuvMeshTest::AddNode(KWZNodePtr node) { nodes.push_back(std::move(node)); }

void KWZRuvMeshTest::AddElement(KWZElementPtr element) { elements.push_back(std::move(element)); }

void KWZRuvMeshTest::Export()
{
    CFeWorkSpace& workspace = *CFeWorkSpace::getInstance();
    IFemFactory& factory = *CFemFactory::getInstance();

    // Nodes the host numbered keep their id; a node the database already
    // holds under that id is met, not created.
    for (const KWZNodePtr& node : nodes) {
        if (!node || node->hostId <= 0 || databaseIds.count(node))
            continue;
        const double point[3] = {node->x, node->y, node->z};
        factory.createNodeWithIdAtPoint(node->hostId, point);
        databaseIds.emplace(node, node->hostId);
        ++nodeCounter;
    }

    // The other nodes are numbered above every id the database holds now
    // (which includes the host ids), so that they never meet an earlier node.
    const int nextNodeId = workspace.queryNextNodeId();
    if (nextNodeId < 0)
        throw TYX::CaeQor::Error(QOR_GENERAL_FAILED);
    nodeCounter = std::max(nodeCounter, nextNodeId);
    for (const KWZNodePtr& node : nodes) {
        if (!node || node->hostId > 0 || databaseIds.count(node))
            continue;
        const double point[3] = {node->x, node->y, node->z};
        if (!factory.createNodeWithIdAtPoint(nodeCounter, point))
            throw TYX::CaeQor::Error(QOR_GENERAL_FAILED);
        databaseIds.emplace(node, nodeCounter);
        nodeCounter = kwzNextId(nodeCounter);
    }

    // Node id lists of the elements; an element without nodes, or one that
    // names a node that was not collected, is left out.
    std::vector<std::vector<int>> lists;
    lists.reserve(elements.size());
    for (const KWZElementPtr& element : elements) {
        if (!element || element->nodes.empty())
            continue;
        std::vector<int> ids;
        ids.reserve(element->nodes.size());
        for (const KWZNodePtr& node : element->nodes) {
            const auto it = databaseIds.find(node);
            if (it == databaseIds.end())
                break;
            ids.push_back(it->second);
        }
        if (ids.size() != element->nodes.size())
            continue;
        if (canonicalOrder)
            kwzCanonicalOrder(ids);
        lists.push_back(std::move(ids));
    }

    // Elements are numbered above every element id the database holds, the
    // first one 2 at the least.
    const int nextElementId = workspace.queryNextElementId();
    if (nextElementId < 0)
        throw TYX::CaeQor::Error(QOR_GENERAL_FAILED);
    elementCounter = std::max(elementCounter, nextElementId - 1);
    for (const std::vector<int>& ids : lists) {
        if (ids.size() != 3 && ids.size() != 4)
            continue;
        INode* found[4] = {nullptr, nullptr, nullptr, nullptr};
        bool complete = true;
        for (size_t i = 0; i < ids.size(); ++i)
            complete = (found[i] = workspace.findNode(ids[i])) != nullptr && complete;
        if (!complete)
            continue;
        const int id = kwzNextId(elementCounter);
        if (ids.size() == 3)
            factory.createTriaWithId(id, found);
        else
            factory.createQuadWithId(id, found);
        elementCounter = id;
    }
}
