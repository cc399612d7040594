// Orphan nodes of a face: nodes of the face that no element uses any more
// after meshing, remeshing or cleaning.  One pass deletes them over a table
// of the node ids the face's elements use, the other only detaches them from
// their owning geometry.
#include "AMeshSurface.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "CHshTbl.h"
#include "IElement.h"
#include "IMeshEdge.h"
#include "INode.h"
#include "SM_alloc.h"
#include "qorDebugWrappers.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorReportChannels.h"
#include "qor_error.h"

namespace {

template <class T>
using ScratchArray = std::vector<T, TYX::Memory::SMAlloc<T>>;

uint64_t nodeKey(int id) { return static_cast<uint64_t>(static_cast<int64_t>(id)); }

void insertId(CHshTblFix& table, int id)
{
    const uint64_t item = nodeKey(id);
    if (table.insertItem(&item) < 0)
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
}

// A triangle or quadrilateral among the elements reached from the node.
bool usedByFaceElement(const INode* node, ScratchArray<IElement*>& buffer)
{
    const int count = node->queryNumElements();
    if (count <= 0)
        return false;
    buffer.resize(static_cast<size_t>(count));
    const int got = std::clamp(node->queryElements(buffer.data()), 0, count);
    for (int i = 0; i < got; ++i) {
        const IElement* element = buffer[static_cast<size_t>(i)];
        if (element && (element->queryNeutralType() == 1 || element->queryNeutralType() == 2))
            return true;
    }
    return false;
}

}  // namespace

void AMeshSurface::removeStrayNodesUsingHashTable()
{
    const char* searching = "Searching for orphan nodes ...\n";
    qorLogWrite(1, searching);
    qorDebugWriteProgressText(searching);
    if (queryNumElements() <= 0)
        return;

    CHshTblFix* table = nullptr;
    try {
        const int numAll = queryNumAllNodes();
        table = new CHshTblFix(static_cast<uint64_t>(std::max(numAll, 1)), 1, sizeof(uint64_t));

        // Node ids used by the face's elements.
        const int numElements = queryNumElements();
        ScratchArray<IElement*> elements(static_cast<size_t>(numElements), nullptr);
        const int gotElements = std::clamp(getElements(elements.data()), 0, numElements);
        for (int i = 0; i < gotElements; ++i)
            if (const IElement* element = elements[static_cast<size_t>(i)])
                for (const INode* node : element->queryNodeVector())
                    if (node)
                        insertId(*table, node->queryId());

        // ... and by the locked node pairs of its edges.
        const int numEdges = queryNumEdges();
        if (numEdges > 0) {
            ScratchArray<IMeshEdge*> edges(static_cast<size_t>(numEdges), nullptr);
            const int gotEdges = std::clamp(getEdges(edges.data()), 0, numEdges);
            ScratchArray<int> pairs;
            for (int i = 0; i < gotEdges; ++i) {
                IMeshEdge* edge = edges[static_cast<size_t>(i)];
                const int numPairs = edge ? edge->queryNumLockedNodePairs() : 0;
                if (numPairs <= 0)
                    continue;
                pairs.assign(2 * static_cast<size_t>(numPairs), 0);
                const int gotPairs = std::clamp(edge->getLockedNodePairs(pairs.data()), 0, numPairs);
                for (int k = 0; k < 2 * gotPairs; ++k)
                    insertId(*table, pairs[static_cast<size_t>(k)]);
            }
        }

        // Nodes of edges and of the face that nothing uses go.  Vertex nodes
        // and nodes still registered with element edges stay.
        if (numAll > 0) {
            ScratchArray<INode*> nodes(static_cast<size_t>(numAll), nullptr);
            const int gotNodes = std::clamp(getAllNodes(nodes.data()), 0, numAll);
            for (int i = 0; i < gotNodes; ++i) {
                INode* node = nodes[static_cast<size_t>(i)];
                if (!node)
                    continue;
                const uint64_t key = nodeKey(node->queryId());
                if (table->findItem(&key))
                    continue;
                IMeshGeometry* owner = node->queryGeometry();
                if (!owner || owner->queryDimension() <= 0 || node->queryNumElementEdges() >= 1)
                    continue;
                node->detachFromGeometry(owner);
                if (node->release() != 0)
                    continue;
                // Out of the database and of its owner's list; the base
                // deletion also drops a hard-point entry.  Then nothing holds
                // the node any more.
                if (AMeshGeometry::deleteNode(node) == 0)
                    delete node;
            }
        }
    } catch (...) {
    }
    if (table) {
        table->clear();
        delete table;
    }
}

void AMeshSurface::findOrphanNodes()
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    const int mode = tools ? tools->getMeshingMode() : 0;
    if (mode != 0 && mode != 3 && mode != 6 && mode != 7)
        return;
    const int numAll = queryNumAllNodes();
    if (numAll <= 0)
        return;
    const int featureAbstraction = qorOptionCache::getFeatureAbstraction();
    const int mesherOption = qorOptionCache::getMesherOption();

    ScratchArray<INode*> nodes(static_cast<size_t>(numAll), nullptr);
    const int got = std::clamp(getAllNodes(nodes.data()), 0, numAll);
    ScratchArray<IElement*> buffer;
    int detached = 0;
    for (int i = 0; i < got; ++i) {
        INode* node = nodes[static_cast<size_t>(i)];
        // Linked nodes (slave partners, or slaves of a master) are left alone.
        if (!node || node->hasSlaveNodes() || node->queryMasterNode())
            continue;
        if (usedByFaceElement(node, buffer))
            continue;
        if (IMeshGeometry* owner = node->queryGeometry()) {
            node->detachFromGeometry(owner);
            ++detached;
        }
    }
    if (detached == 0 && featureAbstraction == 0 && mesherOption != 1)
        qorLogWrite(1, "No orphan nodes found\n");
    qorLogClose(1);
}
